/*
 * Tests TDocumentViewsState, which fills the tool window's navigator, layer, information, ruler
 * and brush views from a bound document window and sends edits back to it. The views reach the
 * tool window only through FakeHost and FakeControls, which record what they are told. The
 * document is a real TDrawWindow built by RealWindow and wrapped by RecordingWindow, which counts
 * zoom and modified calls and can replace colour picking and the ruler. The DocumentViews fixture
 * installs the state as the tool window view for each test and removes it afterwards. Tests bind a
 * window with SetWindow and mostly check the paper's event count and undo, so that each edit is
 * recorded exactly once or not at all.
 */
#include "main/toolwindow/documentViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/docwindow/windowView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/toolwindow/documentViewsWindow.h"
#include "main/ui/loupeView.h"
#include "main/ui/navigatorView.h"

namespace documentViews_test {

// ---------------------------------------------------------------------------
// Fakes of the tool window and of the views' controls

class FakeHost : public IDocViewsHost {
 public:
  bool UseGrabCtrl() const override { return useGrabCtrl; }
  bool BrushGhost() const override { return false; }
  int32_t LoupeStroking() const override { return 0; }
  bool altHeld() const override { return alt; }
  bool isPlay() const override { return play; }
  void SetPlayMode(bool AOn) override { play = AOn; }
  void DispatchPaintParam() override { ++dispatches; }
  bool psOptionUpdate() const override { return false; }
  TToolDetail toolMode() const override { return mode; }
  TToolSubKind toolSubMode() const override { return sub; }
  void SetToolModes(TToolDetail AMode, TToolSubKind ASub) override {
    mode = AMode;
    sub = ASub;
  }
  bool rulerEditDown() const override { return rulerDown; }
  void SetRulerEditDown(bool ADown) override { rulerDown = ADown; }
  void UpdateOptionView(bool) override {}
  Single brushEffectiveRadius() const override { return 10.0f; }
  // Each action name is recorded. The return tells the views whether the main window ran it.
  bool ExecuteAction(std::string_view AAction) override {
    actions.emplace_back(AAction);
    return actionRuns;
  }
  int32_t ConfirmYesNoCancel(std::string_view AText) override {
    questions.emplace_back(AText);
    return answer;
  }

  bool useGrabCtrl = true;
  bool alt = false;
  bool play = false;
  // Counts DispatchPaintParam calls; binding a window makes exactly one.
  int dispatches = 0;
  TToolDetail mode = tdPencil5;
  TToolSubKind sub = tskDrawLocus;
  // The tool state's ruler-edit button.
  bool rulerDown = false;
  std::vector<std::string> actions;
  // What ExecuteAction answers (false: the main window ran nothing).
  bool actionRuns = true;
  std::vector<std::string> questions;
  // The ConfirmYesNoCancel answer: with 6 the brush deletion goes ahead, and with 7 the pen-nib
  // deletion is refused.
  int32_t answer = 6;
};

// Item 2 is always selected, creating and deleting are always allowed, and each deleted index is
// recorded.
class FakeList : public IDocViewsPresetList {
 public:
  bool canCreateItem() const override { return true; }
  int32_t selectedIndex() const override { return 2; }
  bool canDeleteItem(int32_t) const override { return true; }
  bool CreateItem() override { return ++created, true; }
  bool DeleteItem(int32_t AIndex) override { return deleted.push_back(AIndex), true; }
  int created = 0;
  std::vector<int32_t> deleted;
};

class FakeControls : public IDocViewsControls {
 public:
  // The preview has a 120 x 100 control before any window is bound.
  FakeControls() { preview.SetControlSize(120, 100); }
  TNavigatorView& Preview() override { return preview; }
  void ShowNavigator(const SNavigatorViewState& s) override { navigator = s; }
  void SetZoomValue(double v) override { zoomValue = v; }
  void SetRotationValue(double v) override { rotationValue = v; }
  void SetNibGaugeScale(Single) override {}
  void SetGhostSize(int32_t s) override { ghost = s; }
  bool grabberVisible() const override { return grabberShown; }
  sSize grabberSize() const override { return sSize{40, 30}; }
  void HideGrabber() override { grabberShown = false; }
  // Only records whether the grabber was asked to be shown.
  void PlaceGrabber(IDocViewsWindow&, int32_t, int32_t, bool v) override { grabberShown = v; }
  void MoveGrabber(int32_t x, int32_t y) override { grabberPos = TPoint{x, y}; }
  Single grabberScale() const override { return gScale; }
  void SetGrabberScale(Single v) override { gScale = v; }
  Single grabberRotation() const override { return gRot; }
  void SetGrabberRotation(Single v) override { gRot = v; }
  void SetGrabberMirror(bool) override {}
  TLoupeView& Loupe() override { return loupe; }
  void ShowInfomation(const SInfomationViewState& s) override { info = s; }
  void ShowLayerView(const SLayerViewState& s) override {
    layer = s;
    ++layerShows;
  }
  // Holds the window the document lists are attached to, or null once detached.
  void AttachDocumentLists(IDocViewsWindow* w) override { lists = w; }
  void ShowMaskView(const SMaskViewState&) override {}
  void ShowRulerView(const SRulerViewState& s) override {
    ruler = s;
    ++rulerShows;
  }
  // Indexed updates land here instead of in the Show methods, so the order of lists laid out can
  // be checked.
  void RelayoutList(TDocViewsList AList) override { relayouts.push_back(AList); }
  int32_t rulerListSelectedIndex() const override { return rulerSelected; }
  void PopupRulerNew(const std::vector<std::pair<std::string, std::string>>&) override {}
  IDocViewsPresetList& BrushList() override { return brushes; }
  IDocViewsPresetList& NibList() override { return nibs; }
  bool brushListIsPl2() const override { return false; }
  void ShowPenMtdView(const SPenListViewState&) override {}
  void ShowPenNibView(const SPenListViewState&) override {}

  TNavigatorView preview;
  TLoupeView loupe;
  SNavigatorViewState navigator;
  SInfomationViewState info;
  SLayerViewState layer;
  SRulerViewState ruler;
  int layerShows = 0, rulerShows = 0;
  int32_t rulerSelected = -1;
  std::vector<TDocViewsList> relayouts;
  IDocViewsWindow* lists = nullptr;
  double zoomValue = 0, rotationValue = 0;
  int32_t ghost = 0;
  bool grabberShown = false;
  TPoint grabberPos{0, 0};
  Single gScale = 1, gRot = 0;
  FakeList brushes, nibs;
};

// A real document window: a 64 x 48 document with a second layer.
class RealWindow : public IPaperCommandHost {
 public:
  // Each EXPECT fails the test if the 64 x 48 document, painting mode, recording or the added
  // standard layer could not be set up.
  RealWindow() {
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(host);
    window->SetPaperCommandHost(*this);
    TPaper& p = *window->paper();
    EXPECT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 64, 48, 72, false, false));
    EXPECT_TRUE(p.startPaintModeQR5());
    EXPECT_TRUE(p.eventBeginRecording());
    EXPECT_TRUE(window->createLayer(LM_STD));
  }
  // resizePaper takes its new size from here: whatever a test stored in size, always accepted.
  bool ExecuteImageSizeDialog(TImageSizeValue& v, int32_t) override {
    v = size;
    return true;
  }
  TPaper& paper() { return *window->paper(); }
  // The active layer's opacity byte, from 0 to 255.
  uint8_t opacity() { return paper().getLayerData(paper().ActiveLayer())->Opacity(); }
  // One undo step; the update kind it reports is ignored.
  bool undo() {
    udUpdateType ut{};
    return window->Undo(ut);
  }

  class Host : public IPaperViewHost {
   public:
    sSize ClientSize() const override { return sSize{160, 120}; }
  } host;
  SRenderSettings settings;
  TImageSizeValue size{};
  std::unique_ptr<TDrawWindow> window;
};

// The real window's adapter, recording the zoom it is asked for and, when
// told to, picking colours from a made-up merged image.
class RecordingWindow : public TDrawWindowDocViews {
 public:
  using TDrawWindowDocViews::TDrawWindowDocViews;
  // Records the requested scale, then lets the real window zoom.
  void ChangeZoom(int32_t AScale) override {
    zooms.push_back(AScale);
    TDrawWindowDocViews::ChangeZoom(AScale);
  }
  // With fakePick set, pickable alone decides whether a colour can be taken.
  bool canPickupColor(TPoint APaper) const override {
    if (!fakePick) return TDrawWindowDocViews::canPickupColor(APaper);
    return pickable;
  }
  // Records the paper point asked for; picked is mutable because this method is const.
  uint32_t pickUpColor(TPoint APaper) const override {
    if (!fakePick) return TDrawWindowDocViews::pickUpColor(APaper);
    picked.push_back(APaper);
    return colour;
  }
  sFPos paperCursorPos() const override {
    return fakePick ? cursor : TDrawWindowDocViews::paperCursorPos();
  }
  // One parallel ruler, active, shown or not.
  int32_t rulerCount() const override { return fakeRuler ? 1 : TDrawWindowDocViews::rulerCount(); }
  int32_t activeRulerIndex() const override {
    return fakeRuler ? 0 : TDrawWindowDocViews::activeRulerIndex();
  }
  int32_t activeRulerKind() const override {
    return fakeRuler ? 0 : TDrawWindowDocViews::activeRulerKind();
  }
  bool activeRulerVisible() const override {
    return fakeRuler ? rulerVisible : TDrawWindowDocViews::activeRulerVisible();
  }
  // With fakeRuler set, activation only stores the requested visibility, so a test can see ruler
  // editing show the ruler.
  bool eventRulerActivate(int32_t AIndex, bool AVisible) override {
    if (!fakeRuler) return TDrawWindowDocViews::eventRulerActivate(AIndex, AVisible);
    rulerVisible = AVisible;
    return true;
  }

  // Counts calls before marking the real window, so tests can check that an edit marked the
  // document once or never.
  void SetModified() override {
    ++modifiedCalls;
    TDrawWindowDocViews::SetModified();
  }

  std::vector<int32_t> zooms;
  int32_t modifiedCalls = 0;
  bool fakePick = false;
  bool pickable = true;
  uint32_t colour = 0;
  sFPos cursor{0, 0};
  mutable std::vector<TPoint> picked;
  bool fakeRuler = false;
  bool rulerVisible = false;
};

class DocumentViews : public ::testing::Test {
 protected:
  // SetToolWindowView must answer nullptr here; TearDown installs nullptr again so the next test
  // starts the same way.
  void SetUp() override { ASSERT_EQ(SetToolWindowView(&views), nullptr); }
  void TearDown() override { SetToolWindowView(nullptr); }

  FakeHost host;
  FakeControls controls;
  TPaletteStatus palStat;
  // host, controls and palStat are declared above views, so they exist before it is built.
  TDocumentViewsState views{host, controls, palStat};
  RealWindow real;
  // bound wraps real's window, so it is declared after real and destroyed before it.
  RecordingWindow bound{*real.window};
};

// 50 % is 127.5 bytes, rounded to 128, and 128 bytes are 50.2 %, shown as 50. 70 % is 178.5,
// giving 179. Percents outside 0 to 100 clamp to bytes 0 and 255.
TEST(DocumentViewsOpacity, PercentAndByteConvertBothWays) {
  EXPECT_EQ(PercentToOpacity(50), 128);
  EXPECT_EQ(OpacityToPercent(128), 50);
  const struct {
    double percent;
    int32_t byte;
  } cases[] = {{0, 0}, {40, 102}, {70, 179}, {100, 255}, {-5, 0}, {150, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(PercentToOpacity(c.percent), c.byte);
  }
  EXPECT_EQ(OpacityToPercent(0), 0);
  EXPECT_EQ(OpacityToPercent(102), 40);
  EXPECT_EQ(OpacityToPercent(255), 100);
}

// Binding sizes the navigator to the 64 x 48 document, attaches the document lists and dispatches
// the paint parameters once.
TEST_F(DocumentViews, NavigatorTakesTheDocumentSizeAtOpenAndAfterACanvasResize) {
  ASSERT_TRUE(bound.documentReady());
  views.SetWindow(&bound);
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 64);
  EXPECT_EQ(controls.preview.GetDisplaySize().y, 48);
  EXPECT_EQ(controls.lists, &bound);
  EXPECT_EQ(host.dispatches, 1);

  // The canvas grows; the merge pass that follows tells the navigator.
  real.size = TImageSizeValue{100, 80, 4};
  // The new 100 x 80 size comes from RealWindow's dialog answer.
  ASSERT_TRUE(real.window->resizePaper());
  real.window->SetDisplaySize();
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 100);
  EXPECT_EQ(controls.preview.GetDisplaySize().y, 80);

  // Another document's size is not this navigator's.
  RealWindow other;
  // A paper that is not the bound window's is refused, and the preview keeps 100.
  EXPECT_FALSE(SetDisplaySize(other.paper(), 7, 7));
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 100);

  // Without a tool window installed nobody is told.
  SetToolWindowView(nullptr);
  EXPECT_FALSE(SetDisplaySize(real.paper(), 5, 5));
}

// Unbinding ends play mode, detaches the lists, disables the navigator, and leaves the layer view
// at 100 % with delete disabled.
TEST_F(DocumentViews, UnboundWindowDetachesListsAndEndsPlayMode) {
  views.SetWindow(&bound);
  host.play = true;
  views.SetWindow(nullptr);
  EXPECT_FALSE(host.play);
  EXPECT_EQ(controls.lists, nullptr);
  EXPECT_FALSE(controls.navigator.Enabled);
  EXPECT_EQ(controls.layer.OpacityPercent, 100);
  EXPECT_FALSE(controls.layer.DeleteEnabled);
}

TEST_F(DocumentViews, OpacityDragIsOneUndoableChange) {
  views.SetWindow(&bound);
  ASSERT_TRUE(real.window->doLayerOpacity(real.paper().ActiveLayer(), PercentToOpacity(40), true));
  ASSERT_EQ(real.opacity(), 102);
  // The event count before the drag; only the drag's end may add to it.
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();

  // Start marks the edit as running. Each Change applies at once without recording. End records a
  // single event from the opacity before the drag and clears psLayerDensityUpdate.
  views.LayerDensityStart();
  for (double v : {45.0, 52.0, 61.0, 70.0}) views.LayerDensityChange(v);
  EXPECT_EQ(real.opacity(), 179) << "the drag shows at once";
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events) << "live steps are not recorded";
  views.LayerDensityEnd(70);
  EXPECT_FALSE(palStat.Contains(psLayerDensityUpdate));
  EXPECT_EQ(real.opacity(), 179);
  EXPECT_EQ(views.layerView().OpacityPercent, 70);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);

  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102) << "one undo goes back to before the drag";
}

// Focus in and out of the opacity edit with nothing typed: the shown percent
// is rounded (byte 30 shows 11 %, 101 shows 39 %), so applying it would
// rewrite the selected layers' bytes and record an event.
TEST_F(DocumentViews, OpacityEditLeftUnchangedRewritesNothing) {
  views.SetWindow(&bound);
  for (uint8_t byte : {uint8_t(30), uint8_t(101)}) {
    SCOPED_TRACE(int(byte));
    ASSERT_TRUE(real.window->doLayerOpacity(real.paper().ActiveLayer(), byte, true));
    // Refreshes the layer view, so OpacityPercent holds the rounded percent of the new byte.
    views.UpdateLayerView();
    const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
    // Reset before the edit, so any SetModified it makes is counted.
    bound.modifiedCalls = 0;
    views.LayerDensityStart();
    views.LayerDensityEnd(views.layerView().OpacityPercent);
    EXPECT_EQ(real.opacity(), byte);
    EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events);
    EXPECT_EQ(bound.modifiedCalls, 0);
    EXPECT_FALSE(palStat.Contains(psLayerDensityUpdate));
  }
  // A typed value still applies, as one event.
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
  views.LayerDensityStart();
  views.LayerDensityChange(50);
  views.LayerDensityEnd(50);
  EXPECT_EQ(real.opacity(), 128);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);
}

// Another window bound while the opacity edit runs: the edit ends on the
// window it began on, one undoable change there; the new window is untouched.
TEST_F(DocumentViews, BindingAnotherWindowEndsTheOpacityEditOnTheOldOne) {
  views.SetWindow(&bound);
  ASSERT_TRUE(real.window->doLayerOpacity(real.paper().ActiveLayer(), PercentToOpacity(40), true));
  RealWindow other;
  RecordingWindow otherBound{*other.window};
  const uint8_t otherBefore = other.opacity();
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
  views.LayerDensityStart();
  views.LayerDensityChange(70);
  // Binding another window ends the running edit on the old window first, as one event.
  views.SetWindow(&otherBound);
  EXPECT_FALSE(palStat.Contains(psLayerDensityUpdate));
  EXPECT_EQ(real.opacity(), 179);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);
  EXPECT_EQ(other.opacity(), otherBefore);
  // The edit's late leave finds nothing running.
  views.LayerDensityEnd(70);
  EXPECT_EQ(other.opacity(), otherBefore);
  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102);
}

// The reset sets full opacity, byte 255 and 100 %, as one undoable change.
TEST_F(DocumentViews, OpacityResetUndoneRestoresTheOpacityBeforeTheDoubleClick) {
  views.SetWindow(&bound);
  ASSERT_TRUE(real.window->doLayerOpacity(real.paper().ActiveLayer(), PercentToOpacity(40), true));

  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
  EXPECT_EQ(controls.layer.OpacityPercent, 100);
  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102);

  // The first click of the double click began a label drag that already
  // moved the opacity: the reset ends that drag, and is its one undoable
  // change; one undo brings back the opacity before the drag.
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
  views.LayerDensityStart();
  views.LayerDensityChange(20);
  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
  EXPECT_FALSE(palStat.Contains(psLayerDensityUpdate));
  EXPECT_EQ(controls.layer.OpacityPercent, 100);
  views.LayerDensityEnd(100);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);
  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102);
}

// While playing, change and reset leave the layer at the 255 it already had.
TEST_F(DocumentViews, OpacityHandlersDoNothingWhilePlaying) {
  views.SetWindow(&bound);
  host.play = true;
  views.LayerDensityChange(10);
  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
}

// Scales are clamped to 0.03125 to 32. The zoom box shows percent and the grabber the bare scale.
TEST_F(DocumentViews, ZoomIsClampedAndOnlySentBackToOthersThanTheWindow) {
  views.SetWindow(&bound);
  const double before = real.window->zoom();

  // From the window itself: shown clamped, nothing sent back.
  views.SetDisplayScale(TDocViewSender::Window, 0.01f);
  EXPECT_DOUBLE_EQ(controls.zoomValue, 3.125);
  EXPECT_FLOAT_EQ(controls.gScale, 0.03125f);
  EXPECT_TRUE(bound.zooms.empty());
  EXPECT_DOUBLE_EQ(real.window->zoom(), before);

  // From the grabber: clamped to 32 and the window zooms to 32 x 36000.
  views.SetDisplayScale(TDocViewSender::Grabber, 50.0f);
  EXPECT_DOUBLE_EQ(controls.zoomValue, 3200.0);
  EXPECT_EQ(bound.zooms, (std::vector<int32_t>{1152000}));
  EXPECT_NEAR(real.window->zoom(), 32.0, 1e-6);
  // A grabber change also updates the ghost size and leaves psDisplayScaleUpdate cleared.
  EXPECT_EQ(controls.ghost, 320);
  EXPECT_FALSE(palStat.Contains(psDisplayScaleUpdate));
}

// Alpha is the top byte and red, green and blue follow, so 0xFF102030 shows 16, 32 and 48. A zero
// alpha makes the colour invalid and blanks the fields.
TEST_F(DocumentViews, InformationViewShowsAPickedColour) {
  views.SetInfomationColor(0xFF102030u);
  EXPECT_TRUE(controls.info.ColorValid);
  EXPECT_EQ(controls.info.ColR, "16");
  EXPECT_EQ(controls.info.ColG, "32");
  EXPECT_EQ(controls.info.ColB, "48");

  views.SetInfomationColor(0x00102030u);
  EXPECT_FALSE(controls.info.ColorValid);
  EXPECT_EQ(controls.info.ColR, "");

  // The option chooses what the extra fields show: iuoSelectStart fills the selection start with
  // one decimal, and iuoOffsetUV captions the first value U and puts y in the second.
  views.UpdateInfomationView(&bound, 3.0f, 4.5f, iuoSelectStart);
  EXPECT_EQ(controls.info.SelX, "3.0");
  EXPECT_EQ(controls.info.SelY, "4.5");
  views.UpdateInfomationView(&bound, 1.0f, 2.0f, iuoOffsetUV);
  EXPECT_EQ(controls.info.OptCaption1, "U");
  EXPECT_EQ(controls.info.OptValue2, "2.0");
  // With no window, every field is blanked.
  views.UpdateInfomationView(nullptr, 0, 0, iuoStandard);
  EXPECT_EQ(controls.info.SelX, "");
  EXPECT_FALSE(controls.info.ColorValid);
}

TEST_F(DocumentViews, InformationViewPicksTheColourAtTheRoundedPoint) {
  bound.fakePick = true;
  bound.colour = 0xFF0A141Eu;
  bound.cursor = sFPos{12.3f, -3.5f};
  // The integer part of x + 0.5 truncates toward zero, left of and above
  // the paper too.
  const struct {
    Single x, y;
    TPoint at;
  } cases[] = {
      {3.4f, 4.6f, {3, 5}},
      {-1.7f, -0.2f, {-1, 0}},
      {-0.6f, 2.5f, {0, 3}},
  };
  // -1.7 + 0.5 is -1.2, truncated to -1; -0.6 + 0.5 is -0.1, truncated to 0; 2.5 + 0.5 is 3. The
  // colour 0xFF0A141E reads as 10, 20 and 30.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    bound.picked.clear();
    views.UpdateInfomationView(&bound, c.x, c.y, iuoStandard);
    ASSERT_EQ(bound.picked.size(), 1u);
    EXPECT_EQ(bound.picked[0].x, c.at.x);
    EXPECT_EQ(bound.picked[0].y, c.at.y);
    EXPECT_TRUE(controls.info.ColorValid);
    EXPECT_EQ(controls.info.Color, 0xFF0A141Eu);
    EXPECT_EQ(controls.info.ColR, "10");
    EXPECT_EQ(controls.info.ColG, "20");
    EXPECT_EQ(controls.info.ColB, "30");
    // The position shown is the window's cursor on the paper.
    EXPECT_EQ(controls.info.PosX, "12.3");
    EXPECT_EQ(controls.info.PosY, "-3.5");
  }

  // Where the window cannot pick, the colour goes.
  bound.pickable = false;
  bound.picked.clear();
  views.UpdateInfomationView(&bound, 1.0f, 1.0f, iuoStandard);
  EXPECT_TRUE(bound.picked.empty());
  EXPECT_FALSE(controls.info.ColorValid);
  EXPECT_EQ(controls.info.ColR, "");
}

// Indexed updates only ask the list control to lay out again, and only while a window is bound.
// The full Show calls do not run an extra time.
TEST_F(DocumentViews, IndexedUpdatesOnlyRelayTheListOutWithABoundWindow) {
  views.UpdateLayerView(0);
  views.UpdateMaskView(0);
  views.UpdateRulerViewAt(0);
  EXPECT_TRUE(controls.relayouts.empty()) << "no window, nothing to lay out";

  // The fake ruler gives one active ruler, selected in the list, so the ruler buttons act on index
  // 0.
  bound.fakeRuler = true;
  controls.rulerSelected = 0;
  views.SetWindow(&bound);
  const int layerShows = controls.layerShows;
  const int rulerShows = controls.rulerShows;
  views.UpdateLayerView(1);
  views.UpdateMaskView(0);
  views.UpdateRulerViewAt(0);
  EXPECT_EQ(controls.relayouts,
            (std::vector<TDocViewsList>{TDocViewsList::Layer, TDocViewsList::Mask,
                                        TDocViewsList::Ruler}));
  EXPECT_EQ(controls.layerShows, layerShows);
  EXPECT_EQ(controls.rulerShows, rulerShows);

  // Ruler editing with the display button up: the full update ends it, the
  // indexed one leaves it running.
  views.BtnRulerClick(rbEdit);
  ASSERT_EQ(host.mode, tdRuler);
  ASSERT_TRUE(bound.rulerVisible) << "editing shows the ruler";
  bound.rulerVisible = false;
  views.UpdateRulerViewAt(0);
  EXPECT_EQ(host.mode, tdRuler);
  EXPECT_TRUE(host.rulerDown);
  views.UpdateRulerView(false);
  EXPECT_EQ(host.mode, tdPencil5);
  EXPECT_FALSE(host.rulerDown);
}

// Pressing edit switches the host to the ruler tool and sub-mode and keeps the earlier tool to
// return to. It also presses the tool state's button and sets the view's Down flag.
TEST_F(DocumentViews, RulerEditButtonIsTheToolStatesButton) {
  bound.fakeRuler = true;
  controls.rulerSelected = 0;
  views.SetWindow(&bound);
  views.BtnRulerClick(rbEdit);
  EXPECT_EQ(host.mode, tdRuler);
  EXPECT_EQ(host.sub, tskRuler);
  EXPECT_TRUE(host.rulerDown);
  EXPECT_TRUE(controls.ruler.Down[rbEdit]);

  // The ruler-edit key toggles the tool state's button, then runs the
  // handler: editing ends, back to the tool from before.
  host.rulerDown = false;
  views.BtnRulerClick(rbEdit);
  EXPECT_EQ(host.mode, tdPencil5);
  EXPECT_EQ(host.sub, tskDrawLocus);
  EXPECT_FALSE(host.rulerDown);
  EXPECT_FALSE(views.rulerView().Down[rbEdit]);

  // The tool state released its button and another tool is current: a
  // transform's endRulerEdit has nothing to end and starts nothing.
  views.BtnRulerClick(rbEdit);
  ASSERT_TRUE(host.rulerDown);
  host.rulerDown = false;
  host.mode = tdEraser5;
  views.endRulerEdit();
  EXPECT_EQ(host.mode, tdEraser5);
  EXPECT_FALSE(host.rulerDown);

  // A button left down under another tool only goes up.
  host.rulerDown = true;
  views.endRulerEdit();
  EXPECT_EQ(host.mode, tdEraser5);
  EXPECT_FALSE(host.rulerDown);
  EXPECT_FALSE(controls.ruler.Down[rbEdit]);

  // In ruler editing, endRulerEdit leaves it.
  views.BtnRulerClick(rbEdit);
  ASSERT_EQ(host.mode, tdRuler);
  views.endRulerEdit();
  // Editing ends back in the tool that was current when it began: the eraser set above.
  EXPECT_EQ(host.mode, tdEraser5);
  EXPECT_FALSE(host.rulerDown);
}

// Choosing the blend mode the layer already has records nothing. A popup preview is taken back
// when the popup ends, also unrecorded, and a real change records one event.
TEST_F(DocumentViews, BlendModeAlreadySetRecordsNothingAndThePreviewIsTakenBack) {
  views.SetWindow(&bound);
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
  views.LayerBlendChange(LayerModeToBlendMode(LM_STD));
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events);

  // The mode after standard must map to a layer mode other than LM_STD for the change below to be
  // a real change.
  const TLayerMode other = BlendModeToLayerMode(TBlendMode(bmStandard + 1));
  ASSERT_NE(other, LM_STD);
  views.LayerBlendPopupStart();
  views.LayerBlendPreview(TBlendMode(bmStandard + 1));
  views.LayerBlendPopupEnd();
  EXPECT_EQ(bound.activeLayerMode(), LM_STD);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events);

  views.LayerBlendChange(TBlendMode(bmStandard + 1));
  EXPECT_EQ(bound.activeLayerMode(), other);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);
}

// A layer or mask button whose main-window action runs nothing (a name the
// main window does not know) leaves the document unmarked.
TEST_F(DocumentViews, AButtonWhoseActionDoesNotRunMarksNothingModified) {
  views.SetWindow(&bound);
  ASSERT_TRUE(bound.canLayerDelete());
  // press sets whether the action runs, clicks, expects exactly one action sent, and returns how
  // often the document was marked modified.
  const auto press = [&](bool ARuns, auto AClick) {
    host.actionRuns = ARuns;
    host.actions.clear();
    bound.modifiedCalls = 0;
    AClick();
    EXPECT_EQ(host.actions.size(), 1u);
    return bound.modifiedCalls;
  };
  EXPECT_EQ(press(false, [&] { views.BtnLyrDelClick(); }), 0);
  EXPECT_EQ(press(false, [&] { views.BtnMskNewClick(); }), 0);
  // With alt held, the new-layer button still sends one action and marks the document only when
  // that action runs.
  host.alt = true;
  EXPECT_EQ(press(false, [&] { views.BtnLyrNewClick(); }), 0);
  EXPECT_EQ(press(true, [&] { views.BtnLyrNewClick(); }), 1);
  host.alt = false;
  EXPECT_EQ(press(true, [&] { views.BtnLyrDelClick(); }), 1);
  // Each press clears actions, so only the delete button's action name remains.
  EXPECT_EQ(host.actions, std::vector<std::string>{"ActLyrDel"});
}

// Item 2 is selected, so each deletion removes index 2. The brush deletion asks and goes ahead on
// 6; the pen-nib deletion is refused on 7; with alt held the brush is deleted without a question.
TEST_F(DocumentViews, BrushDeletionAsksUnlessAltIsHeld) {
  views.BtnBrushDelClick();
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "選択されたブラシを削除してよろしいですか？");
  host.answer = 7;
  views.BtnPenNibDelClick();
  EXPECT_EQ(host.questions[1], "選択されたペン先を削除してよろしいですか？");
  EXPECT_TRUE(controls.nibs.deleted.empty());
  host.alt = true;
  views.BtnBrushDelClick();
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(controls.brushes.deleted, (std::vector<int32_t>{2, 2}));
}

// The snap button switches the window's ruler snapping and shows it down
// while snapping is on with the ruler selected.
TEST_F(DocumentViews, RulerSnapButtonFollowsTheWindowsRulerSnapping) {
  TWindowInput& input = real.window->Input();
  EXPECT_FALSE(bound.rulerSnapOn());
  EXPECT_TRUE(bound.changeSnapRuler());
  EXPECT_TRUE(input.bSnap);
  EXPECT_TRUE(input.isSnapRuler());
  EXPECT_TRUE(bound.rulerSnapOn());
  // Turning grid snapping off is enough for rulerSnapOn to read false, and the next change turns
  // ruler snapping on again.
  input.setSnapGrid(false);
  EXPECT_FALSE(bound.rulerSnapOn());
  EXPECT_TRUE(bound.changeSnapRuler());
  EXPECT_TRUE(bound.rulerSnapOn());
  // A third change turns snapping off entirely, bSnap included.
  EXPECT_TRUE(bound.changeSnapRuler());
  EXPECT_FALSE(input.bSnap);
  EXPECT_FALSE(bound.rulerSnapOn());
}

}  // namespace documentViews_test
