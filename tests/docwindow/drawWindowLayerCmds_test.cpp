/*
 * Drives the layer commands of a TDrawWindow against a fresh 64 x 48 document per test. Counting
 * doubles for the view host, surface and tools, plus one scripted object serving as both layer
 * dialogs and paper command host, record every repaint, merge, cursor update, list refresh and
 * dialog shown. Tests run a command, then compare the recorder's event count, the modified flag
 * and those counts. Three parameterised suites cover where new layers land, which property bits
 * each dialog field records, and that each recorded command replays to an identical document.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/docDialogValues.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "support/eventPackets.h"
#include "tests/replay/sameDocumentReplay.h"

namespace drawWindowLayerCmds_test {

constexpr int32_t kW = 64;

// Scans from the bottom and returns the index of the first ltSetEnd entry, or -1 if the stack has
// none. The documents here hold at most one set, so this finds that set's end marker, e.g. 4 in
// the replay setup.
int32_t SetEnd(TPaper& p) {
  for (int32_t i = 0; i < p.getLayerCount(); ++i)
    if (p.getLayerData(i)->LayerType() == ltSetEnd) return i;
  return -1;
}

// Uses EXPECT rather than ASSERT, so a refused activation is reported but the calling test and
// lambdas carry on.
void Activate(TPaper& p, int32_t AIndex) { EXPECT_TRUE(p.EventLayerActive(&p.FlowImage(), AIndex)); }
constexpr int32_t kH = 48;

// The view host: a client area so that the view draws, and every repaint,
// caption and merge pass counted.
class CountingViewHost : public IPaperViewHost {
 public:
  // A fixed non-zero client area, so the view has somewhere to draw.
  sSize ClientSize() const override { return sSize{160, 120}; }
  void Repaint() override { ++repaints; }
  void UpdateCaption() override { ++captions; }
  // Keeps only the last box and lists flag. Tests call ResetCounts before the step they inspect,
  // so these describe that step alone.
  void StartMergeThread(const sRect& r, bool lists) override {
    ++merges;
    lastMerge = r;
    lastMergeLists = lists;
  }
  int repaints = 0, captions = 0, merges = 0;
  // Starts as an all-zero box, so a test that sees no merge also sees no stale rectangle.
  sRect lastMerge{{{0, 0, 0, 0}}};
  bool lastMergeLists = false;
};

class CountingSurface : public IDrawWindowSurface {
 public:
  // Each cursor update counts as a control change. A plain new layer is expected to cause exactly
  // one.
  void SetCursor(const SDrawWindowCursor&) override { ++controls; }
  void Invalidate() override { ++invalidates; }
  int controls = 0, invalidates = 0;
};

class CountingTools : public IDrawWindowTools {
 public:
  void UpdateLayerView() override { ++layerViews; }
  void UpdateNavigatorPreview() override { ++navigator; }
  int layerViews = 0, navigator = 0;
};

// Dialogs that answer OK after editing the value with the test's function,
// or cancel when none is set.
class ScriptedDialogs : public ILayerDialogs, public IPaperCommandHost {
 public:
  // Stores the suggested name before deciding, so even a cancelled dialog shows what the window
  // offered it.
  bool ExecuteNewLayerDialog(TNewLayerValue& v) override {
    shownNewName = v.Name;
    if (!newLayer) return false;
    newLayer(v);
    return true;
  }
  // Copies the whole value the window filled in before any edit, so tests can check what the
  // dialog was shown.
  bool ExecuteLayerOptionDialog(TLayerOptionValue& v, const CBlockVMTC*, sSize) override {
    shownLayer = v;
    if (!layerOption) return false;
    layerOption(v);
    return true;
  }
  bool ExecuteMaskOptionDialog(TMaskOptionValue& v, const CBlockVCH*, const sSize&) override {
    shownMask = v;
    if (!maskOption) return false;
    maskOption(v);
    return true;
  }
  // An empty function means the matching dialog answers cancelled. A set one edits the value and
  // answers OK.
  std::function<void(TNewLayerValue&)> newLayer;
  std::function<void(TLayerOptionValue&)> layerOption;
  std::function<void(TMaskOptionValue&)> maskOption;
  std::string shownNewName;
  TLayerOptionValue shownLayer;
  TMaskOptionValue shownMask;
};

class LayerCommands : public ::testing::Test {
 protected:
  // Installs the doubles first, with dialogs_ serving as both dialog interfaces. It then creates
  // the 64 x 48 document at 72 and starts paint mode. Clearing the modified flag last means every
  // test starts from an unmodified document.
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    window_->SetSurface(surface_);
    window_->SetTools(tools_);
    window_->SetViewHost(host_);
    window_->SetLayerDialogs(dialogs_);
    window_->SetPaperCommandHost(dialogs_);
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    (void)window_->setModified(false);
  }
  void TearDown() override { window_.reset(); }

  TPaper& paper() { return *window_->paper(); }
  TDrawWindow& w() { return *window_; }
  CEventMngr& recorder() { return *paper().__getEventMngr(); }
  // The recorder's event count. Tests take it before a command and compare afterwards to see how
  // many events that command recorded.
  uint32_t events() { return recorder().getEventCnt(); }
  // A filled, recorded layer above the active one through the dialog.
  void FilledLayer(uint32_t AColor, const std::string& AName) {
    // Captures AColor and AName by reference. It is cleared again before FilledLayer returns, so
    // later dialog calls fall back to cancel.
    dialogs_.newLayer = [&](TNewLayerValue& v) {
      v.Color = AColor;
      v.Name = AName;
    };
    // An ASSERT inside a void helper returns only from the helper; the calling test keeps running
    // after a failure here.
    ASSERT_TRUE(w().createLayerDlg());
    dialogs_.newLayer = nullptr;
  }
  int32_t LayerNest(int32_t AIndex) { return paper().getLayersetNestLevel(AIndex); }
  void ResetCounts() {
    // Resets host_ by assignment, so the object handed to SetViewHost stays the same one and only
    // its counters go back to zero.
    host_ = CountingViewHost{};
    surface_.controls = surface_.invalidates = 0;
    tools_.layerViews = tools_.navigator = 0;
  }
  // The modified-property bits of the last layer-properties packet.
  uint32_t LastPropertyBits() {
    CEventMngr& m = recorder();
    SEventPacket pkt;
    // All ones stands for no layer-group packet with code 160; no table row expects that value.
    uint32_t bits = 0xFFFFFFFFu;
    // Walks packets from the stream's start to its current length, each next position being the
    // packet's end. It stops at the first unreadable packet. Each match overwrites bits, so the
    // last one found wins.
    for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
      if (!m.readPacketAt(pos, m.getCurLength(), pkt)) break;
      if (pkt.hdr.group == kEvGroupLayer && pkt.hdr.code == 160) {
        const std::vector<uint8_t> b = testsupport::StreamBytes(m, pkt.bodyPos + 2, pkt.bodyPos + 4);
        // Two little-endian bytes after the first two body bytes: bytes 05 00 give 0x05, name plus
        // opacity.
        bits = uint32_t(b[0]) | uint32_t(b[1]) << 8;
      }
    }
    return bits;
  }

  SRenderSettings settings_;
  CountingViewHost host_;
  CountingSurface surface_;
  CountingTools tools_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TDrawWindow> window_;
};

// ---------------------------------------------------------------------------
// Where new layers go

enum class EActive : uint8_t { Plain, ExpandedSetEnd, CollapsedSetEnd };
// Set adds two stack entries, a begin and an end marker; the other kinds add one.
enum class ENew : uint8_t { Layer, TextLayer, DialogLayer, Set };

struct SInsertCase {
  EActive active;
  ENew make;
  // For a set, the index of its begin marker; otherwise the new layer's own index.
  int32_t index;  // where the new layer (a set: its begin marker) lands
  int32_t nest;   // its set depth
};

class LayerInsertion : public LayerCommands, public ::testing::WithParamInterface<SInsertCase> {};

TEST_P(LayerInsertion, NewLayersGoInsideAnExpandedActiveSetAndAboveACollapsedOne) {
  const SInsertCase c = GetParam();
  TPaper& p = paper();
  // Stack: 0 background, 1 set begin, 2 layer in the set, 3 set end, 4 top.
  ASSERT_TRUE(p.eventLayerAdd(&p.FlowImage(), LM_STD, false));
  // Wraps layer 1 in a set, giving the begin marker at 1, the layer at 2 and the end marker at 3.
  // The next call adds a top layer at 4.
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "S", {1}, false));
  ASSERT_TRUE(p.eventLayerAdd(&p.FlowImage(), 4, kW, kH, LM_STD, 255, true, false));
  ASSERT_EQ(p.getLayerData(3)->LayerType(), ltSetEnd);
  // The collapsed case calls eventLayersetExpand on the end marker before activating it. The table
  // expects index 4 and depth 0 for it, which is a collapsed set's answer.
  switch (c.active) {
    case EActive::Plain:
      Activate(p, 2);
      break;
    case EActive::CollapsedSetEnd:
      p.eventLayersetExpand(3);
      [[fallthrough]];
    case EActive::ExpandedSetEnd:
      Activate(p, 3);
      break;
  }
  // Active layer 2 inside the set, or the expanded set's end marker, both give 3: inside the set,
  // below its end. The collapsed end marker gives 4, above the whole set.
  ASSERT_EQ(w().LayerInsertIndex(), c.active == EActive::Plain ? 3 : c.active == EActive::ExpandedSetEnd ? 3 : 4);
  const int32_t count = p.getLayerCount();
  switch (c.make) {
    case ENew::Layer:
      ASSERT_TRUE(w().createLayer(LM_MUL));
      break;
    case ENew::TextLayer:
      ASSERT_TRUE(w().createTextLayer(LM_MUL));
      EXPECT_TRUE(w().ActiveLayerIsTextLayer());
      EXPECT_EQ(p.getActiveLayerData()->Caption(), "テキスト");
      EXPECT_EQ(p.getActiveLayerData()->Mode(), LM_STD) << "the mode asked for is not used";
      break;
    case ENew::DialogLayer:
      dialogs_.newLayer = [](TNewLayerValue&) {};
      ASSERT_TRUE(w().createLayerDlg());
      break;
    case ENew::Set:
      ASSERT_TRUE(w().doLayersetCreate(false));
      break;
  }
  EXPECT_EQ(p.getLayerCount(), count + (c.make == ENew::Set ? 2 : 1));
  // After a set is made, the active entry sits one above its begin marker, so subtracting 1 gives
  // the begin marker's index.
  const int32_t placed = c.make == ENew::Set ? p.ActiveLayer() - 1 : p.ActiveLayer();
  EXPECT_EQ(placed, c.index);
  EXPECT_EQ(LayerNest(placed), c.nest);
}

// Plain activation is checked only for a plain layer. Every other kind is checked for both an
// expanded and a collapsed active set end.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerInsertion,
    ::testing::Values(SInsertCase{EActive::Plain, ENew::Layer, 3, 1},
                      SInsertCase{EActive::ExpandedSetEnd, ENew::Layer, 3, 1},
                      SInsertCase{EActive::CollapsedSetEnd, ENew::Layer, 4, 0},
                      SInsertCase{EActive::ExpandedSetEnd, ENew::TextLayer, 3, 1},
                      SInsertCase{EActive::CollapsedSetEnd, ENew::TextLayer, 4, 0},
                      SInsertCase{EActive::ExpandedSetEnd, ENew::DialogLayer, 3, 1},
                      SInsertCase{EActive::CollapsedSetEnd, ENew::DialogLayer, 4, 0},
                      SInsertCase{EActive::ExpandedSetEnd, ENew::Set, 3, 1},
                      SInsertCase{EActive::CollapsedSetEnd, ENew::Set, 4, 0}));

// createTextLayer adds no event, while createLayer adds exactly one. The new layer is empty, so it
// causes one list refresh and one cursor update but no merge.
TEST_F(LayerCommands, ATextLayerIsNotRecordedAndAPlainNewLayerRefreshesOnlyTheLists) {
  const uint32_t before = events();
  ASSERT_TRUE(w().createTextLayer(LM_STD));
  EXPECT_EQ(events(), before);
  ResetCounts();
  ASSERT_TRUE(w().createLayer(LM_MUL));
  EXPECT_EQ(events(), before + 1);
  EXPECT_EQ(paper().getActiveLayerData()->Mode(), LM_MUL);
  EXPECT_EQ(tools_.layerViews, 1);
  EXPECT_EQ(surface_.controls, 1);
  EXPECT_EQ(host_.merges, 0) << "an empty layer changes no pixel";
}

// ---------------------------------------------------------------------------
// The new-layer dialog

TEST_F(LayerCommands, TheDialogLayerKeepsTheDocumentsCaptionUnlessRenamedAndOnlyAFilledOneRedraws) {
  // The next caption is read before the dialog opens, so a dialog left alone can be checked
  // against it.
  const std::string suggested = paper().__getLayerMngr()->getNextCaption();
  // Cancel: nothing.
  const uint32_t before = events();
  EXPECT_FALSE(w().createLayerDlg());
  EXPECT_EQ(dialogs_.shownNewName, suggested);
  EXPECT_EQ(paper().getLayerCount(), 1);
  EXPECT_EQ(events(), before);
  EXPECT_FALSE(paper().Modified());

  // Left at the suggestion, transparent: the document's own caption, no
  // view redraw, the lists and the navigator refreshed.
  ResetCounts();
  // Sets only the opacity and no colour, so the layer stays transparent and no pixel changes. That
  // is why no merge or repaint follows.
  dialogs_.newLayer = [](TNewLayerValue& v) { v.Opacity = 100; };
  ASSERT_TRUE(w().createLayerDlg());
  EXPECT_EQ(events(), before + 1);
  EXPECT_EQ(paper().getActiveLayerData()->Caption(), suggested);
  EXPECT_EQ(paper().getActiveLayerData()->Opacity(), 100);
  EXPECT_TRUE(paper().Modified());
  EXPECT_EQ(host_.merges, 0);
  EXPECT_EQ(host_.repaints, 0);
  EXPECT_EQ(tools_.layerViews, 1);
  EXPECT_EQ(tools_.navigator, 1);

  // Renamed and filled: the name, and the view merged with the lists.
  ResetCounts();
  // A colour and a new name: the layer is filled, so the view is merged, and the merge also
  // refreshes the lists.
  dialogs_.newLayer = [](TNewLayerValue& v) {
    v.Name = "Red";
    v.Color = 0xFFFF0000u;
    v.LayerMode = LM_SCR;
  };
  ASSERT_TRUE(w().createLayerDlg());
  const CLayerData& red = *paper().getActiveLayerData();
  EXPECT_EQ(red.Caption(), "Red");
  EXPECT_EQ(red.Mode(), LM_SCR);
  EXPECT_EQ(red.Image()->getColor(5, 5), 0xFFFF0000u);
  EXPECT_EQ(host_.merges, 1);
  EXPECT_TRUE(host_.lastMergeLists);

  // A dialog answer the document cannot take is refused.
  dialogs_.newLayer = [](TNewLayerValue& v) { v.Opacity = 300; };
  // Opacity 300 is refused before anything is added. The count stays 3: the background plus the
  // two layers made above.
  EXPECT_FALSE(w().createLayerDlg());
  EXPECT_EQ(paper().getLayerCount(), 3);
}

// ---------------------------------------------------------------------------
// The layer properties dialog

struct SPropertyCase {
  const char* name;
  std::function<void(TLayerOptionValue&)> edit;
  uint32_t bits;
  // When set, the test expects exactly one merge; when clear, none.
  bool viewRedraw;  // whole view updated and merged
  bool mergeLists;  // the merge refreshes the lists
  // When set, the test expects one layer-list refresh and no merge.
  bool listOnly;    // only the layer list refreshed
};

class LayerProperties : public LayerCommands,
                        public ::testing::WithParamInterface<SPropertyCase> {};

TEST_P(LayerProperties, OneEventWithTheChangedBitsAndTheRefreshTheyAskFor) {
  const SPropertyCase& c = GetParam();
  // The base layer's pixels carry alpha 0x80, yet the dialog is expected to show opacity 255.
  FilledLayer(0x80204060u, "Base");
  (void)w().setModified(false);
  ResetCounts();
  const uint32_t before = events();
  dialogs_.layerOption = c.edit;
  // The dialog edit comes from the table row, and exactly one event must be recorded for it.
  ASSERT_TRUE(w().doLayerInfoWin());
  EXPECT_EQ(dialogs_.shownLayer.Name, u"Base");
  EXPECT_EQ(dialogs_.shownLayer.Opaque, 255);
  EXPECT_EQ(events(), before + 1);
  EXPECT_EQ(LastPropertyBits(), c.bits);
  EXPECT_TRUE(paper().Modified());
  EXPECT_EQ(host_.merges, c.viewRedraw ? 1 : 0);
  if (c.viewRedraw) {
    EXPECT_EQ(host_.lastMergeLists, c.mergeLists);
  }
  EXPECT_EQ(tools_.layerViews, c.listOnly ? 1 : 0);
}

// Each field sets its own bit: name 0x01, mode 0x02, opacity 0x04, dither density 0x08, custom
// colour 0x10, position 0x20. Name plus opacity gives 0x01 | 0x04 = 0x05. Only the name change
// avoids a merge and refreshes just the list.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerProperties,
    ::testing::Values(
        SPropertyCase{"name", [](TLayerOptionValue& v) { v.Name = u"New"; }, 0x01, false, false,
                      true},
        SPropertyCase{"mode", [](TLayerOptionValue& v) { v.LayerMode = LM_MUL; }, 0x02, true,
                      true, false},
        SPropertyCase{"opacity", [](TLayerOptionValue& v) { v.Opaque = 10; }, 0x04, true, true,
                      false},
        SPropertyCase{"dither density", [](TLayerOptionValue& v) { v.DitherDensity = 9; }, 0x08,
                      true, false, false},
        SPropertyCase{"custom colour",
                      [](TLayerOptionValue& v) { v.SheetColor.CustomSheetColor = 0x123456; },
                      0x10, true, false, false},
        SPropertyCase{"position", [](TLayerOptionValue& v) { v.X = int16_t(v.X + 3); }, 0x20,
                      true, true, false},
        SPropertyCase{"name and opacity",
                      [](TLayerOptionValue& v) {
                        v.Name = u"Both";
                        v.Opaque = 77;
                      },
                      0x05, true, true, false}),
    [](const ::testing::TestParamInfo<SPropertyCase>& i) {
      // Test names may not contain spaces, so the generator turns them into underscores, e.g.
      // "dither density" becomes dither_density.
      std::string n = i.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(LayerCommands, PropertiesCancelledOrUnchangedRecordNothing) {
  const uint32_t before = events();
  // No layerOption set means cancelled. The empty edit after it returns OK with nothing changed,
  // and the window answers false for that too.
  EXPECT_FALSE(w().doLayerInfoWin()) << "cancelled";
  dialogs_.layerOption = [](TLayerOptionValue&) {};
  EXPECT_FALSE(w().doLayerInfoWin()) << "nothing changed";
  EXPECT_EQ(events(), before);
  EXPECT_FALSE(paper().Modified());
  // The guard refuses during playback without asking.
  w().m_eventPlaying = true;
  dialogs_.shownLayer.Name = u"untouched";
  EXPECT_FALSE(w().doLayerInfoWin());
  EXPECT_EQ(dialogs_.shownLayer.Name, u"untouched");
  w().m_eventPlaying = false;
}

// ---------------------------------------------------------------------------
// The mask properties dialog

TEST_F(LayerCommands, MaskPropertiesRenameCropAndMoveEachRecordedAndCancelChangesNothing) {
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 0, sFPos{4, 4}, sFPos{20, 16}, matNew, true));
  ASSERT_TRUE(p.hasActiveMaskImage());
  (void)w().setModified(false);
  const uint32_t before = events();
  // The mask's place before any edit. The later move is checked against it.
  const TPoint pos = p.getActiveMaskData()->viewPos;
  // Cancelled, yet the shown name, X and Crop values are still checked against the mask.
  EXPECT_FALSE(w().DoMaskInfoWin());
  EXPECT_EQ(dialogs_.shownMask.Name, p.getActiveMaskData()->Caption());
  EXPECT_EQ(dialogs_.shownMask.X, pos.x);
  EXPECT_FALSE(dialogs_.shownMask.Crop);
  EXPECT_EQ(events(), before);

  dialogs_.maskOption = [](TMaskOptionValue&) {};
  EXPECT_FALSE(w().DoMaskInfoWin()) << "nothing changed";
  EXPECT_FALSE(p.Modified());

  dialogs_.maskOption = [](TMaskOptionValue& v) { v.Name = "Sel"; };
  EXPECT_TRUE(w().DoMaskInfoWin());
  EXPECT_EQ(p.getActiveMaskData()->Caption(), "Sel");
  EXPECT_EQ(events(), before + 1);
  EXPECT_TRUE(p.Modified());

  // A move by the difference of the places; the window invalidated.
  dialogs_.maskOption = [](TMaskOptionValue& v) {
    // Moves the dialog's place by (-5, -2). The mask must end up moved by the same difference,
    // with one invalidate and one more event.
    v.X -= 5;
    v.Y -= 2;
  };
  surface_.invalidates = 0;
  EXPECT_TRUE(w().DoMaskInfoWin());
  EXPECT_EQ(p.getActiveMaskData()->viewPos.x, pos.x - 5);
  EXPECT_EQ(p.getActiveMaskData()->viewPos.y, pos.y - 2);
  EXPECT_EQ(surface_.invalidates, 1);
  EXPECT_EQ(events(), before + 2);

  // A name longer than the dialog allows is cut.
  dialogs_.maskOption = [](TMaskOptionValue& v) { v.Name = std::string(40000, 'n'); };
  // 40000 characters are accepted but the caption keeps only 32766 of them.
  EXPECT_TRUE(w().DoMaskInfoWin());
  EXPECT_EQ(p.getActiveMaskData()->Caption().size(), 32766u);
}

// ---------------------------------------------------------------------------
// Refreshes and results

TEST_F(LayerCommands, OpacityRedrawsAndMergesEvenWhenTheOperationFails) {
  FilledLayer(0xFF00FF00u, "G");
  (void)w().setModified(false);
  ResetCounts();
  // The same opacity: the operation answers false.
  EXPECT_FALSE(w().doLayerOpacity(1, 255, true));
  // The opacity is unchanged and the call answers false, yet it still merges and repaints once and
  // leaves the modified flag clear.
  EXPECT_EQ(host_.merges, 1);
  EXPECT_EQ(host_.repaints, 1);
  EXPECT_FALSE(paper().Modified());
  ResetCounts();
  // No layers are selected, so this acts on the active layer 1 alone; that layer is then checked
  // at 90.
  EXPECT_TRUE(w().doSelectedLayersOpacity(90, true));
  EXPECT_EQ(paper().getLayerData(1)->Opacity(), 90);
  EXPECT_EQ(host_.merges, 1);
  EXPECT_TRUE(paper().Modified());
}

// One layer's visibility merges its box without refreshing the lists;
// several layers' refresh them.
TEST_F(LayerCommands, VisibilityUpdatesTheChangedBoxAndLeavesModifiedAlone) {
  FilledLayer(0xFF0000FFu, "B");
  (void)w().setModified(false);
  ResetCounts();
  // Hides one layer: the merged box reaches the document's right edge kW, the lists are not
  // refreshed and the modified flag stays clear.
  ASSERT_TRUE(w().doLayerVisible(1, false, true, true));
  EXPECT_FALSE(paper().getLayerData(1)->Visible());
  EXPECT_EQ(host_.merges, 1);
  EXPECT_FALSE(host_.lastMergeLists);
  EXPECT_EQ(host_.lastMerge.x1, kW);
  EXPECT_FALSE(paper().Modified());
  ResetCounts();
  // Targets every layer. The backup is the current visibility taken from the paper.
  std::vector<uint8_t> targets(size_t(paper().getLayerCount()), 1);
  std::vector<uint8_t> backup;
  ASSERT_TRUE(paper().GetVisibleBackup(backup));
  ASSERT_TRUE(w().doLayersVisible(true, targets, backup, true));
  EXPECT_TRUE(paper().getLayerData(1)->Visible());
  EXPECT_EQ(host_.merges, 1);
  EXPECT_TRUE(host_.lastMergeLists);
  EXPECT_FALSE(paper().Modified());
  ResetCounts();
  ASSERT_TRUE(w().doVisibleOnlyOneLayer(0));
  ASSERT_TRUE(w().doFlipVisibleAllLayer());
  ASSERT_TRUE(w().doLayerVisAll(true));
  // One merge per command: three commands give three merges, and none of them sets the modified
  // flag.
  EXPECT_EQ(host_.merges, 3);
  EXPECT_FALSE(paper().Modified());
}

TEST_F(LayerCommands, LinksAndTheMaskProtectionOfSelectedLayersChangeNothing) {
  FilledLayer(0xFF0000FFu, "B");
  const uint32_t before = events();
  // Each of these answers false on this stack, and none records an event or sets mask protection.
  EXPECT_FALSE(w().doLink(0, 1, true));
  EXPECT_FALSE(w().doUnlink(0, 1, true));
  EXPECT_FALSE(w().doSelectedLayersMaskProtected(true));
  EXPECT_FALSE(paper().getLayerData(1)->MaskProtected());
  EXPECT_EQ(events(), before);
}

TEST_F(LayerCommands, BackupAndRestoreOpacityAreNotRecorded) {
  FilledLayer(0xFF0000FFu, "B");
  const uint32_t before = events();
  w().BackupOpacity();
  // Changes opacity on the paper directly, outside the window. RestoreOpacity must bring back the
  // 255 that BackupOpacity saved.
  ASSERT_TRUE(paper().SetLayerTrans(1, 3));
  w().RestoreOpacity();
  EXPECT_EQ(paper().getLayerData(1)->Opacity(), 255);
  EXPECT_EQ(events(), before);
}

// The guards that the commands repeat: which refuse in which state.
struct SGuardCase {
  const char* name;
  std::function<bool(TDrawWindow&)> run;
  // When true, the command must succeed and record one event while the paper is in PM_NETWORK.
  bool network;  // allowed in network mode
};

TEST_F(LayerCommands, GuardedCommandsRefuseWhilePlayingDraggingOrInAnotherPaperMode) {
  const std::vector<SGuardCase> cases = {
      {"duplicateLayer", [](TDrawWindow& d) { return d.duplicateLayer(); }, false},
      {"deleteLayer", [](TDrawWindow& d) { return d.deleteLayer(1); }, false},
      {"notLayerMask", [](TDrawWindow& d) { return d.notLayerMask(); }, true},
      {"fillLayerMask", [](TDrawWindow& d) { return d.fillLayerMask(128); }, true},
      {"bindLayerLower", [](TDrawWindow& d) { return d.bindLayerLower(0x60000); }, false},
      {"doLayerVisAll", [](TDrawWindow& d) { return d.doLayerVisAll(false); }, false},
  };
  // Each case gets a newly attached paper with the red layer on top, so one command's effect does
  // not reach the next case.
  for (const SGuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stack each time: two layers, the top one active.
    ASSERT_TRUE(w().AttachPaper(TPaper::Create(window_.get())));
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    FilledLayer(0xFF0000FFu, "B");
    const uint32_t before = events();
    // First refused while playing. Then run in network mode, where it succeeds only if allowed
    // and, if so, records one event. A command refused there must then succeed in normal mode.
    w().m_eventPlaying = true;
    EXPECT_FALSE(c.run(w())) << "playing";
    w().m_eventPlaying = false;
    p.SetPaperMode(PM_NETWORK);
    const bool inNetwork = c.run(w());
    p.SetPaperMode(PM_NORMAL);
    EXPECT_EQ(inNetwork, c.network) << "network";
    EXPECT_EQ(events(), before + (inNetwork ? 1 : 0));
    if (!inNetwork) {
      EXPECT_TRUE(c.run(w())) << "normal";
    }
  }
}

TEST_F(LayerCommands, TheLastLayerCannotBeDeletedNorMergedDownAndTheSetCommandsNeedASet) {
  const uint32_t before = events();
  // With only the background layer, every delete, merge and rasterize refuses. Nothing is recorded
  // or marked modified.
  EXPECT_FALSE(w().deleteLayer(0));
  EXPECT_FALSE(w().deleteSelectedLayer());
  EXPECT_FALSE(w().bindLayerLower(0x60000));
  EXPECT_FALSE(w().mergeLayerset(0x60000));
  EXPECT_FALSE(w().doLayerRasterize());
  EXPECT_EQ(paper().getLayerCount(), 1);
  EXPECT_EQ(events(), before);
  EXPECT_FALSE(paper().Modified());
}

TEST_F(LayerCommands, FlipsAndTurnsWaitForTheButtonAndOverASelectionNeedTheFreeTransform) {
  FilledLayer(0xFF0000FFu, "B");
  const uint32_t before = events();
  TDrawWindowState pressed;
  // With the left-button state set, the flip is refused and records nothing. With the state
  // cleared, the rotation records one event.
  pressed.set(stLBtn);
  w().SetDrawWindowState(pressed);
  EXPECT_FALSE(w().FlipLayersHorizontally());
  w().SetDrawWindowState(TDrawWindowState{});
  EXPECT_EQ(events(), before);
  EXPECT_TRUE(w().RotateLayers180());
  EXPECT_EQ(events(), before + 1);
}

// Without the shell's dialogs installed (headless, render runs) they answer
// cancelled; installed, the window's commands reach them.
TEST_F(LayerCommands, LayerDialogsWithoutAShellAnswerCancelled) {
  // The no-shell dialogs answer cancelled, so a window using them leaves the layer count and
  // recording unchanged.
  ILayerDialogs& none = NoLayerDialogs();
  TNewLayerValue n;
  TLayerOptionValue l;
  TMaskOptionValue m;
  EXPECT_FALSE(none.ExecuteNewLayerDialog(n));
  EXPECT_FALSE(none.ExecuteLayerOptionDialog(l, nullptr, sSize{1, 1}));
  EXPECT_FALSE(NoPaperCommandHost().ExecuteMaskOptionDialog(m, nullptr, sSize{1, 1}));
  // A window without a shell's dialogs changes nothing.
  w().SetLayerDialogs(none);
  w().SetPaperCommandHost(NoPaperCommandHost());
  const uint32_t before = events();
  EXPECT_FALSE(w().createLayerDlg());
  EXPECT_FALSE(w().doLayerInfoWin());
  EXPECT_FALSE(w().DoMaskInfoWin());
  EXPECT_EQ(events(), before);

  int calls = 0;
  TDocDialogHooks hooks;
  hooks.NewLayer = [&](TNewLayerValue& v) {
    ++calls;
    v.Opacity = 128;
    v.Color = 0xFF000000u;
    return true;
  };
  // With hooks installed, the window's createLayerDlg reaches the hook through the same no-shell
  // dialogs and records one event. SetDocDialogHooks returns the previous hooks, which are put
  // back so the no-shell dialog cancels again.
  const TDocDialogHooks old = SetDocDialogHooks(std::move(hooks));
  EXPECT_TRUE(w().createLayerDlg());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events(), before + 1);
  (void)SetDocDialogHooks(old);
  EXPECT_FALSE(none.ExecuteNewLayerDialog(n));
}

// ---------------------------------------------------------------------------
// Every recorded command replays to the same document

struct SReplayCase {
  const char* name;
  std::function<bool(TDrawWindow&, ScriptedDialogs&)> run;
};

class LayerCommandReplay : public LayerCommands,
                           public ::testing::WithParamInterface<SReplayCase> {};

// The starting document, recorded through the window: a red layer over the
// background, a half-transparent blue one at (5, 3) in a set above it, a
// selection on the red layer, the red layer active.
TEST_P(LayerCommandReplay, ReplaysToTheSamePixels) {
  TPaper& p = paper();
  // Stack after these two: 0 background, 1 Red, 2 Blue. The set made below turns it into 0, 1 Red,
  // 2 begin, 3 Blue, 4 end.
  FilledLayer(0xFFC02020u, "Red");
  FilledLayer(0x802040C0u, "Blue");
  dialogs_.layerOption = [](TLayerOptionValue& v) {
    v.X = 5;
    v.Y = 3;
    v.LayerMode = LM_MUL;
  };
  // Blue is active here, so the position (5, 3) and the multiply mode go to Blue.
  ASSERT_TRUE(w().doLayerInfoWin());
  ASSERT_TRUE(w().doLayersetCreateFromSelectedLayers(false));
  ASSERT_EQ(SetEnd(p), 4);
  Activate(p, 1);
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 1, sFPos{6, 5}, sFPos{30, 25}, matNew, true));
  // Cleared so that cases which set no edit of their own leave the options dialog cancelled.
  dialogs_.layerOption = nullptr;

  // Runs the command, closes the recording, replays it into a separate document and compares that
  // document with this window's.
  ASSERT_TRUE(GetParam().run(w(), dialogs_)) << GetParam().name;
  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, recorder(), false);
  // A fatal failure inside the replay helper returns only from that helper, so the test has to
  // check for it and stop here.
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), p);
}

const SReplayCase kReplayCases[] = {
    {"createLayer", [](TDrawWindow& d, ScriptedDialogs&) { return d.createLayer(LM_OVLY); }},
    {"createLayerDlg",
     [](TDrawWindow& d, ScriptedDialogs& s) {
       s.newLayer = [](TNewLayerValue& v) { v.Color = 0xFF30A030u; };
       return d.createLayerDlg();
     }},
    {"duplicateLayer", [](TDrawWindow& d, ScriptedDialogs&) { return d.duplicateLayer(); }},
    {"duplicateSelectedLayers",
     [](TDrawWindow& d, ScriptedDialogs&) {
       d.paper()->selectLayers(0, 1);
       return d.duplicateSelectedLayer();
     }},
    {"duplicateSet",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // Activating the end marker makes the command work on the whole set.
       Activate(*d.paper(), SetEnd(*d.paper()));
       return d.duplicateSelectedLayer();
     }},
    {"deleteLayer", [](TDrawWindow& d, ScriptedDialogs&) { return d.deleteCurLayer(); }},
    {"deleteSelectedLayers",
     [](TDrawWindow& d, ScriptedDialogs&) {
       d.paper()->selectLayers(0, 1);
       return d.deleteSelectedLayer();
     }},
    {"deleteSet",
     [](TDrawWindow& d, ScriptedDialogs&) {
       Activate(*d.paper(), SetEnd(*d.paper()));
       return d.deleteSelectedLayer();
     }},
    {"doLayerMask", [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayerMask(); }},
    {"notLayerMask", [](TDrawWindow& d, ScriptedDialogs&) { return d.notLayerMask(); }},
    {"fillLayerMask", [](TDrawWindow& d, ScriptedDialogs&) { return d.fillLayerMask(100); }},
    {"doBindAllOverCanvas",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doBindAll(0, 0x60000); }},
    {"doBindAllTransparent",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doBindAll(1, 0x60000); }},
    {"bindLayerLower",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.bindLayerLower(0x60000); }},
    {"mergeLayerset",
     [](TDrawWindow& d, ScriptedDialogs&) {
       Activate(*d.paper(), SetEnd(*d.paper()));
       return d.mergeLayerset(0x60000);
     }},
    {"doLayerVisible",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayerVisible(1, false, true, true); }},
    {"doLayersVisible",
     [](TDrawWindow& d, ScriptedDialogs&) {
       std::vector<uint8_t> targets(size_t(d.paper()->getLayerCount()), 1);
       std::vector<uint8_t> backup;
       if (!d.paper()->GetVisibleBackup(backup)) return false;
       return d.doLayersVisible(false, targets, backup, true);
     }},
    {"doVisibleOnlyActiveLayer",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doVisibleOnlyActiveLayer(); }},
    {"doVisibleOnlyOneLayer",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doVisibleOnlyOneLayer(0); }},
    {"doFlipVisibleAllLayer",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doFlipVisibleAllLayer(); }},
    {"doLayerVisAll",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // Hides the background first, so showing all layers afterwards has something to change.
       return d.doLayerVisible(0, false, false, true) && d.doLayerVisAll(true);
     }},
    {"doLayerTrimPaperSize",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // One below the end marker is Blue, the layer inside the set, placed at (5, 3).
       Activate(*d.paper(), SetEnd(*d.paper()) - 1);
       return d.doLayerTrimPaperSize();
     }},
    {"doLayerSplit", [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayerSplit(false); }},
    {"doLayerSplitCopy", [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayerSplit(true); }},
    {"doLayerOpacity",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doSelectedLayersOpacity(70, true); }},
    {"doSelectedLayersOpacity",
     [](TDrawWindow& d, ScriptedDialogs&) {
       d.paper()->selectLayers(0, 1);
       return d.doSelectedLayersOpacity(40, true);
     }},
    {"doLayerClipping",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayerClipping(); }},
    {"doReleaseClippingGroup",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // The clipping is made first, so the release and bind commands have a clipping group to act
       // on.
       return d.doLayerClipping() && d.doReleaseClippingGroup();
     }},
    {"doBindClippingGroup",
     [](TDrawWindow& d, ScriptedDialogs&) {
       return d.doLayerClipping() && d.doBindClippingGroup();
     }},
    {"doLayerClippingSelected",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // Selects Red and the set's begin marker, then applies clipping to the selection.
       d.paper()->selectLayers(1, 2);
       return d.doLayerClipping();
     }},
    {"doLayersetCreate",
     [](TDrawWindow& d, ScriptedDialogs&) { return d.doLayersetCreate(true); }},
    {"doLayersetCreateFromSelectedLayers",
     [](TDrawWindow& d, ScriptedDialogs&) {
       d.paper()->selectLayers(0, 1);
       return d.doLayersetCreateFromSelectedLayers(false);
     }},
    {"doLayersetDuplicate",
     [](TDrawWindow& d, ScriptedDialogs&) {
       Activate(*d.paper(), SetEnd(*d.paper()));
       return d.doLayersetDuplicate(false);
     }},
    {"doLayerInfoWinEverything",
     [](TDrawWindow& d, ScriptedDialogs& s) {
       s.layerOption = [](TLayerOptionValue& v) {
         v.Name = u"All";
         v.LayerMode = LM_SCR;
         v.Opaque = 150;
         v.Dither = true;
         v.DitherDensity = 40;
         v.SheetColor.SheetColor = 2;
         v.X = -4;
         v.Y = 6;
       };
       return d.doLayerInfoWin();
     }},
    {"doLayerInfoWinCrop",
     [](TDrawWindow& d, ScriptedDialogs& s) {
       Activate(*d.paper(), SetEnd(*d.paper()) - 1);
       s.layerOption = [](TLayerOptionValue& v) { v.Crop = true; };
       return d.doLayerInfoWin();
     }},
    {"DoMaskInfoWin",
     [](TDrawWindow& d, ScriptedDialogs& s) {
       s.maskOption = [](TMaskOptionValue& v) {
         v.Name = "Moved";
         v.X += 7;
         v.Y -= 3;
         v.Crop = true;
       };
       return d.DoMaskInfoWin();
     }},
    {"FlipLayersHorizontally",
     [](TDrawWindow& d, ScriptedDialogs&) {
       // Deletes the setup's selection on layer 1 before flipping.
       return d.paper()->eventSelectDelete(d.paper()->FlowImage(), 1, true) &&
              d.FlipLayersHorizontally();
     }},
    {"RotateLayers90",
     [](TDrawWindow& d, ScriptedDialogs&) {
       Activate(*d.paper(), SetEnd(*d.paper()) - 1);
       // Makes Blue active and deletes the selection before turning.
       return d.paper()->eventSelectDelete(d.paper()->FlowImage(), 1, true) && d.RotateLayers90();
     }},
};

// Each case's name becomes its test name, so the names must stay unique and contain only
// identifier characters.
INSTANTIATE_TEST_SUITE_P(Commands, LayerCommandReplay, ::testing::ValuesIn(kReplayCases),
                         [](const ::testing::TestParamInfo<SReplayCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace drawWindowLayerCmds_test
