// Whole-document edits: flips of all or the shown layers, quarter turns,
// canvas resize, crop and resolution change, with their records, their undo
// and what a failure or a cancelled question leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/blocks.h"
#include "main/raster/warning.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/text/textData.h"
#include "main/text/textRender.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"
#include "tests/support/fontText.h"

namespace paper_document_edits_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

// The window's answer to the OK/Cancel question, and what it was asked.
class AnsweringWindow final : public IDocumentWindow {
 public:
  // The window reports no event being played back, so each edit below runs as a fresh user action
  // rather than as a replay.
  [[nodiscard]] bool isEventPlaying() const override { return false; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  // Records every question it is asked and gives the fixed answer, so a test can check both
  // whether the OK/Cancel question came up and its exact text.
  bool confirmWarning(std::string_view utf8) override {
    asked.emplace_back(utf8);
    return answer;
  }
  bool answer = false;
  std::vector<std::string> asked;
};

// A small recording document: two raster layers, the upper one hidden, and
// a mask.
struct SDocPaper : SEventPaper {
  // Layer 0 holds a red box at (2..11, 3..8), and layer 1 holds a blue box at (30..37, 20..27) and
  // is then hidden. The flips below rely on these pixels to tell shown layers from hidden ones.
  SDocPaper() : SEventPaper(64, 48) {
    // The window must be the owner before any edit runs, because the resize question is asked
    // through it.
    paper.setOwner(&window);
    EXPECT_TRUE(paper.eventLayerAdd(Flow(), 1, 64, 48, LM_STD, 255, true, false));
    Paint(0, sBox{2, 3, 10, 6}, kRed);
    Paint(1, sBox{30, 20, 8, 8}, kBlue);
    Layer(1).SetVisible(false);
    // A mask is inserted so that resize, crop and resolution also have a mask list to replace and
    // give back.
    EXPECT_GE(paper.__getMaskMngr()->insertMask(0), 0);
  }
  // The number of undo records in the document's history. Tests compare it before and after a
  // failed edit to show that nothing was pushed.
  int32_t Records() { return Undo().getUndoCnt(); }
  AnsweringWindow window;
};

// The document packets written since the mark, without the state packets
// ahead of them.
std::vector<std::string> EventsSince(SEventPaper& f, uint32_t AMark) {
  // Only group 0 packets are left out, so the result holds just the document edits, such as "2,4".
  std::vector<std::string> out;
  for (const std::string& kind : f.KindsSince(AMark))
    if (kind.rfind("0,", 0) != 0) out.push_back(kind);
  return out;
}

// Builds a bare text layer with no characters, sized to the paper; viewSize is set by hand to
// match.
std::unique_ptr<CLayerData> TextLayer(int32_t w, int32_t h) {
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(layer->createLayer(w, h, LM_STD, ltText));
  layer->viewSize = sSize{w, h};
  return layer;
}

// ---- Anchors and quarter turns

TEST(PaperDocumentEdits, AnchorOffsetPlacesTheOldPaperByColumnAndRow) {
  // Each case lists the new size first and the old size second. calcAnchorOffset takes its
  // arguments in that same order.
  struct Case {
    sSize from, to;
    int32_t anchor;
    TPoint expected;
  };
  // Worked numbers, from 200x100 to 251x140: anchor 4 gives half of each difference (51/2
  // truncates to 25, 40/2 is 20). Anchor 8 gives the whole difference (51, 40), anchor 2 gives x 0
  // and the whole y, and anchor 9 gives 0 for both. Shrinking 101x50 to 98x47 under anchor 4 gives
  // -3/2, which truncates toward zero to -1.
  const Case cases[] = {
      {{200, 100}, {251, 140}, 4, {25, 20}}, {{200, 100}, {251, 140}, 8, {51, 40}},
      {{200, 100}, {251, 140}, 2, {0, 40}},  {{200, 100}, {251, 140}, 9, {0, 0}},
      {{101, 50}, {98, 47}, 4, {-1, -1}},    {{101, 50}, {100, 50}, 4, {0, 0}},
      {{101, 50}, {100, 50}, 8, {-1, 0}},
  };
  for (const Case& c : cases) {
    // The offset starts at 7,7 so that a case expecting 0 proves the call wrote the value, rather
    // than the start value simply being left in place.
    TPoint offset{7, 7};
    TPaper::calcAnchorOffset(c.to, c.from, offset, c.anchor);
    EXPECT_EQ(offset.x, c.expected.x) << c.anchor;
    EXPECT_EQ(offset.y, c.expected.y) << c.anchor;
  }
}

TEST(PaperDocumentEdits, QuarterTurnsMoveLayersAndTextBoxesAboutThePaper) {
  struct Case {
    bool right;
    TPoint viewPos, textBox;
  };
  // The right turn is checked first and then the left turn, each with the raster layer's view
  // position and the text box origin it should reach.
  for (const Case& c : {Case{true, {6, 5}, {105, 40}}, Case{false, {4, 14}, {15, 260}}}) {
    SEventPaper f(301, 120);
    CLayerData& raster = f.Layer(0);
    // The raster layer is larger than the 301x120 paper (320x130) and placed at 5,4. Worked
    // numbers: a right turn gives x = (130-120)-4 = 6 and y = 5. A left turn gives x = 4 and y =
    // (320-301)-5 = 14.
    ASSERT_TRUE(raster.Resize(320, 130));
    raster.viewPos = TPoint{5, 4};
    // One red pixel marks the corner at the view position. After the undo, the pixel comparison
    // catches any layer that was turned the wrong way.
    raster.Image()->setPixel(5, 4, kRed);
    raster.updateMipmapCaches();
    auto text = TextLayer(301, 120);
    text->setTextBox(sBox{40, 15, 30, 10});
    text->setTextDstPos(TPoint{42, 18});
    CLayerMngr& list = *f.paper.__getLayerMngr();
    ASSERT_EQ(list.insertAt(1, std::move(text)), 1);
    // The indices are renumbered after the insert, so that Layer(1) finds the text layer.
    list.renumberIndex();
    const SStackPicture before = Picture(f.paper);
    const uint32_t mark = f.Mark();

    ASSERT_TRUE(f.paper.EventEditRotate(*f.Flow(), c.right, true));
    EXPECT_EQ(f.paper.PaperSize().x, 120);
    EXPECT_EQ(f.paper.PaperSize().y, 301);
    // The merged view image must be rebuilt at the turned paper width as well, not only the paper
    // size.
    EXPECT_EQ(TPaperTestHooks::Views(f.paper).FMergedImageList[0]->Width(), 120);
    EXPECT_EQ(f.Layer(0).Image()->Width(), 130);
    EXPECT_EQ(f.Layer(0).Image()->Height(), 320);
    EXPECT_EQ(f.Layer(0).viewPos.x, c.viewPos.x);
    EXPECT_EQ(f.Layer(0).viewPos.y, c.viewPos.y);
    EXPECT_EQ(f.Layer(1).textBoxOrg().x, c.textBox.x);
    EXPECT_EQ(f.Layer(1).textBoxOrg().y, c.textBox.y);
    // The destination point keeps its offset of -2 from the box origin after the turn; the test
    // checks only this x offset.
    EXPECT_EQ(f.Layer(1).textDstPos().x - f.Layer(1).textBoxOrg().x, -2);
    EXPECT_EQ(EventsSince(f, mark), (std::vector<std::string>{c.right ? "2,4" : "2,5"}));

    // One undo must restore the paper size and the text box, and reproduce the raster layer and
    // merged picture exactly.
    ASSERT_TRUE(f.Undo1());
    // The raster layer and the picture come back exactly; the text layer
    // (whose reduced levels are sized by the layer, not by its text) keeps
    // its box.
    const SStackPicture back = Picture(f.paper);
    EXPECT_EQ(back.layers[0], before.layers[0]);
    EXPECT_EQ(back.merged, before.merged);
    EXPECT_EQ(f.Layer(1).textBoxOrg().x, 40);
    EXPECT_EQ(f.Layer(1).textBoxOrg().y, 15);
    EXPECT_EQ(f.Layer(1).textDstPos().x, 42);
    EXPECT_EQ(f.Layer(1).textDstPos().y, 18);
    EXPECT_EQ(f.paper.PaperSize().x, 301);
  }
}

// A turn that runs out of memory part way turns back what it turned.
TEST(PaperDocumentEdits, AQuarterTurnThatFailsChangesAndRecordsNothing) {
  // The failure point moves forward 3 allocations at a time, so the loop samples failures across
  // the whole turn. It stops at the first run in which no allocation failed, and that run must
  // then succeed.
  for (int64_t failAt = 1;; failAt += 3) {
    SDocPaper f;
    const SStackPicture before = Picture(f.paper);
    const uint32_t mark = f.Mark();
    const int32_t records = f.Records();
    bool ok = false, failed = false;
    {
      FailingNewScope scope(failAt);
      ok = f.paper.EventEditRotate(*f.Flow(), true, true);
      failed = scope.failed();
    }
    // Only a failed turn is checked here: the pixels, position, paper size, packet mark and record
    // count must all be exactly as before.
    if (!ok) {
      // Level 0 of every layer, its place and the picture come back.
      const SStackPicture now = Picture(f.paper);
      ASSERT_EQ(now.layers.size(), before.layers.size());
      for (size_t i = 0; i < now.layers.size(); ++i)
        EXPECT_EQ(now.layers[i].pixels, before.layers[i].pixels) << failAt << " " << i;
      EXPECT_EQ(now.merged, before.merged) << failAt;
      // Layer 0 of SDocPaper starts at view position 0, so a value of 0 here shows its place was
      // put back.
      EXPECT_EQ(f.Layer(0).viewPos.x, 0) << failAt;
      EXPECT_EQ(f.paper.PaperSize().x, 64) << failAt;
      EXPECT_EQ(f.Mark(), mark) << failAt;
      EXPECT_EQ(f.Records(), records) << failAt;
    }
    if (!failed) {
      EXPECT_TRUE(ok);
      break;
    }
  }
}

// Refuses the n-th request for tile memory from now and grants every other.
class TileRefusedAt {
 public:
  // The request counter and the refusal number are reset before the gate is installed. A refusal
  // number of 0 is never matched, because the counter is raised before each comparison and so is
  // at least 1; the test uses this to count requests without refusing any.
  explicit TileRefusedAt(int64_t n) {
    gRequests = 0;
    gRefused = n;
    // The gate has to be a plain function pointer, so the lambda captures nothing and reads only
    // the static counters. For the same reason only one instance can be active at a time.
    previous_ = detail::SetTileMemoryGate([](uint64_t) { return ++gRequests != gRefused; });
  }
  // Puts the previous gate back, so a refusal cannot reach later tests.
  ~TileRefusedAt() { detail::SetTileMemoryGate(previous_); }
  // Copying is forbidden, because two copies would each restore the previous gate in their
  // destructors.
  TileRefusedAt(const TileRefusedAt&) = delete;
  TileRefusedAt& operator=(const TileRefusedAt&) = delete;
  [[nodiscard]] static int64_t requests() { return gRequests; }

 private:
  static inline std::atomic<int64_t> gRequests{0};
  static inline std::atomic<int64_t> gRefused{0};
  detail::fptrTileMemoryGate previous_ = nullptr;
};

// Each tile of a turned image refused in turn: the layer it was meant for
// stays as it was, the layers below it are turned back, and the warning says
// why. No refusal leaves a layer half turned.
TEST(PaperDocumentEdits, AQuarterTurnShortOfTileMemoryLeavesEveryLayerAsItWas) {
  // First pass: a turn with nothing refused counts how many tile requests a whole turn makes. The
  // second pass then refuses each of those requests in turn.
  int64_t total = 0;
  {
    SDocPaper f;
    TileRefusedAt counting(0);
    ASSERT_TRUE(f.paper.EventEditRotate(*f.Flow(), true, true));
    total = TileRefusedAt::requests();
  }
  ASSERT_GT(total, 0);
  int32_t failures = 0;
  for (int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE(::testing::Message() << "tile request " << k);
    SDocPaper f;
    const SStackPicture before = Picture(f.paper);
    const uint32_t mark = f.Mark();
    const int32_t records = f.Records();
    WarningCollector warnings;
    bool ok = true;
    {
      TileRefusedAt refused(k);
      ok = f.paper.EventEditRotate(*f.Flow(), true, true);
    }
    // Some refusals may still let the turn succeed; only the runs that fail are checked.
    if (ok) continue;
    ++failures;
    const SStackPicture now = Picture(f.paper);
    ASSERT_EQ(now.layers.size(), before.layers.size());
    for (size_t i = 0; i < now.layers.size(); ++i) {
      EXPECT_EQ(now.layers[i].pixels, before.layers[i].pixels) << i;
      // Every layer of the 64x48 document must keep its width of 64, its view position and its
      // view size. A value of 48 here would mean the layer was left turned.
      EXPECT_EQ(f.Layer(int32_t(i)).Image()->Width(), 64) << i;
      EXPECT_EQ(f.Layer(int32_t(i)).viewPos.x, 0) << i;
      EXPECT_EQ(f.Layer(int32_t(i)).viewSize.x, 64) << i;
    }
    EXPECT_EQ(now.merged, before.merged);
    EXPECT_EQ(f.paper.PaperSize().x, 64);
    EXPECT_EQ(f.Mark(), mark);
    EXPECT_EQ(f.Records(), records);
    ASSERT_FALSE(warnings.messages().empty());
    // The last warning must be the exact memory-shortage message for the turn.
    EXPECT_EQ(warnings.messages().back(), "メモリ不足により回転の実行に失敗しました");
  }
  // At least the first tile of each of the two layers' turned images.
  EXPECT_GE(failures, 2);
}

// ---- Flips of all or the shown layers

TEST(PaperDocumentEdits, ShownLayerCommandsLeaveHiddenLayersAndUndoOnTheSameLayers) {
  SDocPaper f;
  const SStackPicture before = Picture(f.paper);
  // Both layer commands are expected to be refused with the arguments given here, and the picture
  // must not change.
  EXPECT_FALSE(f.paper.eventVisLayerCmd(*f.Flow(), udcnCmdFlipLR, true));
  EXPECT_FALSE(f.paper.eventAllLayerCmd(*f.Flow(), udcnCmdNotAlpha, false));
  EXPECT_EQ(Picture(f.paper), before);

  const uint32_t mark = f.Mark();
  // The false argument limits the flip to shown layers. Worked numbers: the red column at x = 2
  // moves to 63-2 = 61, while the hidden blue box stays at (30, 20).
  ASSERT_TRUE(f.paper.EventEditMirror(*f.Flow(), false));
  EXPECT_EQ(EventsSince(f, mark), (std::vector<std::string>{"2,16"}));
  EXPECT_EQ(f.Layer(0).Image()->getColor(64 - 3, 3), kRed);
  EXPECT_EQ(f.Layer(1).Image()->getColor(30, 20), kBlue);
  // The hidden layer shown before the undo does not take part in it.
  f.Layer(1).SetVisible(true);
  ASSERT_TRUE(f.Undo1());
  f.Layer(1).SetVisible(false);
  EXPECT_EQ(Picture(f.paper), before);

  const uint32_t afterUndo = f.Mark();
  // With true the flip reaches the hidden layer as well. Worked numbers: blue row 20 moves to
  // 47-20 = 27, which is 48-21.
  ASSERT_TRUE(f.paper.EventEditUpsideDown(*f.Flow(), true));
  EXPECT_EQ(f.Layer(1).Image()->getColor(30, 48 - 21), kBlue);
  EXPECT_EQ(EventsSince(f, afterUndo), (std::vector<std::string>{"2,33"}));
}

// A text layer holding a character without a font: its glyphs cannot be
// built, so neither inversion nor rescaling can draw it again.
std::unique_ptr<CLayerData> UnbuildableTextLayer(int32_t w, int32_t h) {
  auto text = TextLayer(w, h);
  auto chars = std::make_unique<TFontList>();
  // The single item is an empty TEditTextData, which gives a text list whose glyphs cannot be
  // built.
  chars->Add(std::make_unique<TEditTextData>());
  (void)text->setTextList(std::move(chars));
  return text;
}

TEST(PaperDocumentEdits, InvertingATextLayerThatCannotBeDrawnIsRefusedBeforeAnyLayerChanges) {
  SDocPaper f;
  CLayerMngr& list = *f.paper.__getLayerMngr();
  // The text layer goes above the two raster layers, at index 2.
  ASSERT_EQ(list.insertAt(2, UnbuildableTextLayer(64, 48)), 2);
  list.renumberIndex();
  const SStackPicture before = Picture(f.paper);
  const uint32_t mark = f.Mark();
  // The inversion is refused before any layer changes: the picture and packet mark stay as they
  // were, even for the raster layers below.
  EXPECT_FALSE(f.paper.EventEditNegaPosi(*f.Flow(), true));
  EXPECT_EQ(Picture(f.paper), before);
  EXPECT_EQ(f.Mark(), mark);
  // Flips only move the text box and go ahead.
  EXPECT_TRUE(f.paper.EventEdit180(*f.Flow(), true));
}

TEST(PaperDocumentEdits, InvertingInvertsATextLayerWithoutCharactersAlong) {
  SDocPaper f;
  CLayerMngr& list = *f.paper.__getLayerMngr();
  ASSERT_EQ(list.insertAt(2, TextLayer(64, 48)), 2);
  list.renumberIndex();
  ASSERT_TRUE(f.paper.EventEditNegaPosi(*f.Flow(), true));
  // Inverting the colour channels of red 0xFFFF0000 gives 0xFF00FFFF, with alpha left at 0xFF. An
  // empty text layer in the stack does not block the inversion.
  EXPECT_EQ(f.Layer(0).Image()->getColor(2, 3), 0xFF00FFFFu);
}

// ---- Canvas resize, crop and resolution

TEST(PaperDocumentEdits, UndoOfResizeCropAndResolutionPutsTheVeryOldListsBack) {
  // Each edit replaces the whole layer, mask and ruler managers. The check is by pointer: the undo
  // must bring back the very same objects, and the redo the ones the edit made.
  const std::vector<std::pair<const char*, std::function<bool(SDocPaper&)>>> edits = {
      {"resize", [](SDocPaper& f) { return f.paper.eventEditResize2(*f.Flow(), 80, 40, 4, 1, true); }},
      {"crop", [](SDocPaper& f) {
         return f.paper.eventEditCrop2(*f.Flow(), 0, sBox{4, 2, 30, 20}, true, 1);
       }},
      {"resolution", [](SDocPaper& f) {
         return f.paper.eventEditResolutionHQ3(*f.Flow(), 32, 24, 1, true, true);
       }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    SDocPaper f;
    (void)f.paper.__getRulerMngr()->createRadiantRuler(sRect{{{0, 0, 64, 48}}}, false);
    const CLayerMngr* layers = f.paper.__getLayerMngr();
    const CMaskMngr* masks = f.paper.__getMaskMngr();
    const TRulerMngr* rulers = f.paper.__getRulerMngr();
    const SStackPicture before = Picture(f.paper);
    const TPoint maskPos = f.paper.__getMaskMngr()->getMask(0)->viewPos;
    ASSERT_TRUE(edit(f));
    const CLayerMngr* newLayers = f.paper.__getLayerMngr();
    EXPECT_NE(newLayers, layers);
    EXPECT_NE(f.paper.__getRulerMngr(), rulers);
    // Each edit leaves one record in the history, because SDocPaper starts with none.
    EXPECT_EQ(f.Records(), 1);

    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(f.paper.__getLayerMngr(), layers);
    EXPECT_EQ(f.paper.__getMaskMngr(), masks);
    EXPECT_EQ(f.paper.__getRulerMngr(), rulers);
    EXPECT_EQ(f.paper.__getMaskMngr()->getMask(0)->viewPos.x, maskPos.x);
    EXPECT_EQ(f.paper.__getMaskMngr()->getMask(0)->viewPos.y, maskPos.y);
    EXPECT_EQ(f.paper.PaperSize().x, 64);
    EXPECT_EQ(Picture(f.paper), before);
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(f.paper.__getLayerMngr(), newLayers);
  }
}

TEST(PaperDocumentEdits, CancelChangesNothingAndOkResizesWithoutHistoryRecordingOnce) {
  // Each answer is tried under every allocation failure point, stepping 1 at a time, until a run
  // completes without a failure.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool askedAndDone = false;
    for (int64_t failAt = 1;; ++failAt) {
      SDocPaper f;
      f.window.answer = ok;
      // The document is marked as modified before the edit, in the same state a user's document
      // would be in when the question appears.
      f.paper.SetModified(true);
      // This recorded layer add gives the history content that the OK answer then throws away.
      ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), 2, 64, 48, LM_STD, 255, true, true));
      const SStackPicture before = Picture(f.paper);
      const uint32_t mark = f.Mark();
      const int32_t records = f.Records();
      bool done = false, failed = false;
      {
        FailingNewScope scope(failAt);
        done = f.paper.eventEditResize2(*f.Flow(), 70, 50, 0, 1, true);
        failed = scope.failed();
      }
      // A resize that is not done must leave the picture and packet mark as they were. With Cancel
      // the history is untouched as well; with OK the record count is not checked here.
      if (!done) {
        EXPECT_EQ(Picture(f.paper), before) << failAt;
        EXPECT_EQ(f.Mark(), mark) << failAt;
        if (!ok) {
          EXPECT_EQ(f.Records(), records) << failAt;
        }
      } else if (!f.window.asked.empty()) {
        askedAndDone = true;
        EXPECT_EQ(f.window.asked[0],
                  "メモリ不足のためアンドゥは実行できませんがよろしいですか?\r"
                  "* 実行前にファイルを保存しておくことをおすすめします *");
        EXPECT_EQ(f.paper.PaperSize().x, 70);
        EXPECT_EQ(f.Records(), 0);
        EXPECT_EQ(EventsSince(f, mark), (std::vector<std::string>{"2,37"}));
      }
      if (!failed) {
        EXPECT_TRUE(done);
        break;
      }
    }
    // A run that was both asked and done must happen under OK and must never happen under Cancel.
    EXPECT_EQ(askedAndDone, ok);
  }
}

// Fails the structural record of a resolution change only.
class FailingResolutionRecords final : public IUndoHandler {
 public:
  explicit FailingResolutionRecords(IUndoHandler& AInner) : inner(AInner) {}
  // Every call is passed through to the wrapped handler, except the one in makeComplexData.
  bool makeValueData(CUndoData& d, TUndoPushArgs& a) override {
    return inner.makeValueData(d, a);
  }
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override {
    // The check short-circuits: for udcnComplexReso the wrapped handler is never called and the
    // push fails. Every other command reaches the wrapped handler unchanged.
    return a.cmdName != udcnComplexReso && inner.makeComplexData(d, a);
  }
  bool makeMaskData(CUndoData& d, TUndoPushArgs& a) override { return inner.makeMaskData(d, a); }
  bool makeRulerData(CUndoData& d, TUndoPushArgs& a) override {
    return inner.makeRulerData(d, a);
  }
  bool undoValue(std::unique_ptr<CUndoData>& r, CLayerData* l, sBox& b, int32_t& i) override {
    return inner.undoValue(r, l, b, i);
  }
  bool undoComplex(std::unique_ptr<CUndoData>& r, CLayerData* l, sBox& b, int32_t& i) override {
    return inner.undoComplex(r, l, b, i);
  }
  bool undoMask(std::unique_ptr<CUndoData>& r, CLayerData* l, sBox& b, int32_t& i) override {
    return inner.undoMask(r, l, b, i);
  }
  bool undoRuler(std::unique_ptr<CUndoData>& r, CLayerData* l, sBox& b, int32_t& i) override {
    return inner.undoRuler(r, l, b, i);
  }
  IUndoHandler& inner;
};

TEST(PaperDocumentEdits, EveryResolutionChangeMadeWhileRecordingWritesItsPacket) {
  {
    SCOPED_TRACE("push fails");
    SDocPaper f;
    FailingResolutionRecords failing(TPaperTestHooks::UndoHandler(f.paper));
    // Only this document's undo manager uses the failing handler.
    f.Undo().setHandler(&failing);
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), 2, 64, 48, LM_STD, 255, true, true));
    const uint32_t mark = f.Mark();
    // The edit still succeeds and writes its packet, but leaves no undo record.
    ASSERT_TRUE(f.paper.eventEditResolutionHQ3(*f.Flow(), 32, 24, 1, true, true));
    EXPECT_EQ(f.paper.PaperSize().x, 32);
    EXPECT_EQ(EventsSince(f, mark), (std::vector<std::string>{"2,39"}));
    EXPECT_EQ(f.Records(), 0);
    // The original handler is put back before the end of the block, because failing is destroyed
    // before f.
    f.Undo().setHandler(&TPaperTestHooks::UndoHandler(f.paper));
  }
  {
    SCOPED_TRACE("undo off");
    SDocPaper f;
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), 2, 64, 48, LM_STD, 255, true, true));
    // Replaces the undo manager with one built with the arguments 0, 0, 32, under which undo
    // reports as disabled.
    TPaperTestHooks::UndoMngr(f.paper) = std::make_unique<CUndoMngrEx>(&f.paper, f.paper.__getLayerMngr(), 0, 0, 32);
    ASSERT_FALSE(f.paper.isUndoEnable());
    const uint32_t mark = f.Mark();
    // With undo off, the resolution change is made without asking any question and writes one
    // packet.
    ASSERT_TRUE(f.paper.eventEditResolutionHQ(*f.Flow(), 128, 96, 0, true));
    EXPECT_EQ(f.paper.PaperSize().y, 96);
    EXPECT_TRUE(f.window.asked.empty());
    EXPECT_EQ(EventsSince(f, mark), (std::vector<std::string>{"2,9"}));
  }
}

TEST(PaperDocumentEdits, ResolutionChangeScalesViewPosAndRefusesTextThatCannotBeDrawn) {
  SDocPaper f;
  // Worked numbers: halving 64x48 to 32x24 scales the view position 3,5 to 1.5,2.5, which comes
  // out as 2,3.
  f.Layer(0).viewPos = TPoint{3, 5};
  ASSERT_TRUE(f.Layer(0).Resize(80, 60));
  ASSERT_TRUE(f.paper.eventEditResolutionHQ2(*f.Flow(), 32, 24, 0, false));
  EXPECT_EQ(f.Layer(0).viewPos.x, 2);
  EXPECT_EQ(f.Layer(0).viewPos.y, 3);
  // Records stays at 0, because this edit was made with recording off.
  EXPECT_EQ(f.Records(), 0);
  // A width of 0 is refused. The resize and crop calls that follow are refused with the arguments
  // given here.
  EXPECT_FALSE(f.paper.eventEditResolutionHQ3(*f.Flow(), 0, 24, 0, false, true));
  EXPECT_FALSE(f.paper.eventEditResize2(*f.Flow(), 40, 24, 0, 4, true));
  EXPECT_FALSE(f.paper.eventEditCrop2(*f.Flow(), 0, sBox{0, 0, 0, 5}, true, 0));

  // The forms that keep text layers draw their text again: one whose glyphs
  // cannot be built refuses them at once; a canvas resize only moves the
  // text.
  auto text = UnbuildableTextLayer(32, 24);
  CLayerMngr& list = *f.paper.__getLayerMngr();
  ASSERT_EQ(list.insertAt(2, std::move(text)), 2);
  list.renumberIndex();
  const SStackPicture before = Picture(f.paper);
  const uint32_t mark = f.Mark();
  // Both resolution forms that keep text layers refuse the unbuildable layer at once: the picture
  // and packet mark do not change, and no question is asked.
  EXPECT_FALSE(f.paper.eventEditResolutionHQ3(*f.Flow(), 64, 48, 0, true, true));
  EXPECT_FALSE(f.paper.eventEditResolutionHQ2(*f.Flow(), 64, 48, 0, true));
  EXPECT_EQ(Picture(f.paper), before);
  EXPECT_EQ(f.Mark(), mark);
  EXPECT_TRUE(f.window.asked.empty());
  // A canvas resize only moves the text, so it goes ahead.
  EXPECT_TRUE(f.paper.eventEditResize2(*f.Flow(), 40, 30, 8, 2, true));
}

TEST(PaperDocumentEdits, ResolutionChangeRescalesTextLayersAndUndoPutsThemBack) {
  SDocPaper f;
  auto text = TextLayer(64, 48);
  auto chars = testsupport::FontTextList(u"Txt", 14, 0xFF000000u);
  ASSERT_NE(chars, nullptr);
  (void)text->setTextList(std::move(chars));
  text->setTextDstPos(TPoint{9, 31});
  // The text is drawn once at scale 1, so that the layer's box is set before the test stores it as
  // oldBox.
  ASSERT_TRUE(text->resizeText(false, false, 1.0f, 1.0f));
  CLayerMngr& list = *f.paper.__getLayerMngr();
  ASSERT_EQ(list.insertAt(2, std::move(text)), 2);
  list.renumberIndex();
  const sBox oldBox = f.Layer(2).textBox();
  const SStackPicture before = Picture(f.paper);
  for (const bool resizeText : {false, true}) {
    SCOPED_TRACE(resizeText);
    // Doubling 64x48 to 128x96 moves the destination point 9,31 to 18,62. The font size goes from
    // 14 to 28 only when resizeText is true.
    ASSERT_TRUE(f.paper.eventEditResolutionHQ3(*f.Flow(), 128, 96, 1, resizeText, true));
    const CLayerData& scaled = f.Layer(2);
    ASSERT_TRUE(scaled.isTextLayer());
    EXPECT_EQ(scaled.textList()->getText(), "Txt");
    EXPECT_EQ(scaled.textDstPos().x, 18);
    EXPECT_EQ(scaled.textDstPos().y, 62);
    EXPECT_EQ(scaled.textList()->GetItem(0)->FFontData->FFont->Size, resizeText ? 28 : 14);
    sRect r{};
    // The box is checked against the rectangle measured for the scaled text at the new destination
    // point.
    ASSERT_TRUE(CalcTextLayerRect(*scaled.textList(), TPoint{18, 62}, r));
    EXPECT_EQ(scaled.textBox().x, r.x0);
    EXPECT_EQ(scaled.textBox().w, r.x1 - r.x0);
    if (resizeText) {
      EXPECT_GT(scaled.textBox().w, oldBox.w);
    }
    // The undo restores the old point, box width, font size and picture. Each loop pass therefore
    // starts from the same document.
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(f.Layer(2).textDstPos().x, 9);
    EXPECT_EQ(f.Layer(2).textBox().w, oldBox.w);
    EXPECT_EQ(f.Layer(2).textList()->GetItem(0)->FFontData->FFont->Size, 14);
    EXPECT_EQ(Picture(f.paper), before);
  }
}

// ---- Rulers

// Where a ruler stands: the centre, the eye level's handle, or for the
// parallel ruler (which has no place) its angle.
sFPos RulerProbe(const TRulerData& r) {
  // The probes are tried in order. The last one returns the angle in x, and anything unmatched
  // returns -1000,-1000.
  if (const auto* radiant = dynamic_cast<const TRadiantData*>(&r)) return radiant->FRulerData.pos;
  if (const auto* circle = dynamic_cast<const TCircleRulerData*>(&r))
    return circle->FRulerData.ctrlCenter.pos;
  if (const auto* pers = dynamic_cast<const TPerspectiveData*>(&r))
    return pers->FEyeLevel.movePoint.pos;
  if (const auto* parallel = dynamic_cast<const TParallelData*>(&r))
    return sFPos{parallel->FRulerData.angle, 0};
  return sFPos{-1000, -1000};
}

TEST(PaperDocumentEdits, RulersMoveWithResizeAndCropScaleWithResolutionAndStayWithOldCrop) {
  struct Case {
    const char* name;
    std::function<bool(SDocPaper&)> edit;
    sFPos scale, shift;
  };
  // Worked numbers: growing 64x48 to 80x60 under anchor 8 shifts the rulers by the whole
  // difference, 16,12. A crop at 4,2 shifts them by -4,-2. The resolution change to 32x96 scales
  // them by 0.5 and 2. The old crop form leaves them where they were.
  const Case cases[] = {
      {"resize", [](SDocPaper& f) { return f.paper.eventEditResize2(*f.Flow(), 80, 60, 8, 0, true); },
       {1, 1}, {16, 12}},
      {"crop", [](SDocPaper& f) {
         return f.paper.eventEditCrop2(*f.Flow(), 0, sBox{4, 2, 30, 20}, false, 0);
       }, {1, 1}, {-4, -2}},
      {"resolution", [](SDocPaper& f) {
         return f.paper.eventEditResolutionHQ3(*f.Flow(), 32, 96, 0, false, true);
       }, {0.5f, 2}, {0, 0}},
      {"old crop", [](SDocPaper& f) {
         return f.paper.eventEditCrop(*f.Flow(), 0, sBox{4, 2, 30, 20}, true, 0);
       }, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDocPaper f;
    TRulerMngr& rulers = *f.paper.__getRulerMngr();
    const sRect paper{{{0, 0, 64, 48}}};
    // One ruler of each kind is made. Each ruler's position is compared with its own value from
    // before the edit.
    ASSERT_NE(rulers.createParallelRuler(false), nullptr);
    ASSERT_NE(rulers.createRadiantRuler(paper, false), nullptr);
    ASSERT_NE(rulers.createCircleRuler(paper, false), nullptr);
    ASSERT_NE(rulers.createOnePointPers(paper, false), nullptr);
    ASSERT_NE(rulers.createTwoPointPers(paper, false), nullptr);
    ASSERT_NE(rulers.createThreePointPers(paper, false), nullptr);
    std::vector<sFPos> before;
    for (int32_t i = 0; i < rulers.Count(); ++i) before.push_back(RulerProbe(*rulers.getRulerData(i)));
    ASSERT_TRUE(c.edit(f));
    const TRulerMngr& after = *f.paper.__getRulerMngr();
    ASSERT_EQ(after.Count(), int32_t(before.size()));
    for (int32_t i = 0; i < after.Count(); ++i) {
      const sFPos p = RulerProbe(*after.getRulerData(i));
      // A parallel ruler has no position, so its angle must stay the same under every edit.
      const bool parallel = dynamic_cast<const TParallelData*>(after.getRulerData(i)) != nullptr;
      // The comparison allows 1e-3 of slack, because the ruler positions are floats and the scaled
      // ones come from multiplication.
      EXPECT_NEAR(p.x, parallel ? before[i].x : before[i].x * c.scale.x + c.shift.x, 1e-3) << i;
      EXPECT_NEAR(p.y, parallel ? before[i].y : before[i].y * c.scale.y + c.shift.y, 1e-3) << i;
    }
  }
}

}  // namespace
}  // namespace paper_document_edits_test
