#include "main/toolwindow/documentViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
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
  void UpdateOptionView(bool) override {}
  Single brushEffectiveRadius() const override { return 10.0f; }
  void ExecuteAction(std::string_view AAction) override { actions.emplace_back(AAction); }
  int32_t ConfirmYesNoCancel(std::string_view AText) override {
    questions.emplace_back(AText);
    return answer;
  }

  bool useGrabCtrl = true;
  bool alt = false;
  bool play = false;
  int dispatches = 0;
  TToolDetail mode = tdPencil5;
  TToolSubKind sub = tskDrawLocus;
  std::vector<std::string> actions;
  std::vector<std::string> questions;
  int32_t answer = 6;
};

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
  void PlaceGrabber(IDocViewsWindow&, int32_t, int32_t, bool v) override { grabberShown = v; }
  void MoveGrabber(int32_t x, int32_t y) override { grabberPos = TPoint{x, y}; }
  Single grabberScale() const override { return gScale; }
  void SetGrabberScale(Single v) override { gScale = v; }
  Single grabberRotation() const override { return gRot; }
  void SetGrabberRotation(Single v) override { gRot = v; }
  void SetGrabberMirror(bool) override {}
  TLoupeView& Loupe() override { return loupe; }
  void ShowInfomation(const SInfomationViewState& s) override { info = s; }
  void ShowLayerView(const SLayerViewState& s) override { layer = s; }
  void AttachDocumentLists(IDocViewsWindow* w) override { lists = w; }
  void ShowMaskView(const SMaskViewState&) override {}
  void ShowRulerView(const SRulerViewState&) override {}
  int32_t rulerListSelectedIndex() const override { return -1; }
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
  bool ExecuteImageSizeDialog(TImageSizeValue& v, int32_t) override {
    v = size;
    return true;
  }
  TPaper& paper() { return *window->paper(); }
  uint8_t opacity() { return paper().getLayerData(paper().ActiveLayer())->Opacity(); }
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

class DocumentViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SetToolWindowView(&views), nullptr); }
  void TearDown() override { SetToolWindowView(nullptr); }

  FakeHost host;
  FakeControls controls;
  TPaletteStatus palStat;
  TDocumentViewsState views{host, controls, palStat};
  RealWindow real;
  TDrawWindowDocViews bound{*real.window};
};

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

TEST_F(DocumentViews, NavigatorTakesTheDocumentSizeAtOpenAndAfterACanvasResize) {
  ASSERT_TRUE(bound.documentReady());
  views.SetWindow(&bound);
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 64);
  EXPECT_EQ(controls.preview.GetDisplaySize().y, 48);
  EXPECT_EQ(controls.lists, &bound);
  EXPECT_EQ(host.dispatches, 1);

  // The canvas grows; the merge pass that follows tells the navigator.
  real.size = TImageSizeValue{100, 80, 4};
  ASSERT_TRUE(real.window->resizePaper());
  real.window->SetDisplaySize();
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 100);
  EXPECT_EQ(controls.preview.GetDisplaySize().y, 80);

  // Another document's size is not this navigator's.
  RealWindow other;
  EXPECT_FALSE(SetDisplaySize(other.paper(), 7, 7));
  EXPECT_EQ(controls.preview.GetDisplaySize().x, 100);

  // Without a tool window installed nobody is told.
  SetToolWindowView(nullptr);
  EXPECT_FALSE(SetDisplaySize(real.paper(), 5, 5));
}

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
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();

  views.LayerDensityStart();
  for (double v : {45.0, 52.0, 61.0, 70.0}) views.LayerDensityChange(v);
  EXPECT_EQ(real.opacity(), 179) << "the drag shows at once";
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events) << "live steps are not recorded";
  views.LayerDensityEnd(70);
  EXPECT_FALSE(palStat.Contains(psLayerDensityUpdate));
  EXPECT_EQ(real.opacity(), 179);
  EXPECT_EQ(controls.layer.OpacityPercent, 70);
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events + 1);

  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102) << "one undo goes back to before the drag";
}

TEST_F(DocumentViews, OpacityResetUndoneRestoresTheOpacityBeforeTheDoubleClick) {
  views.SetWindow(&bound);
  ASSERT_TRUE(real.window->doLayerOpacity(real.paper().ActiveLayer(), PercentToOpacity(40), true));

  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
  EXPECT_EQ(controls.layer.OpacityPercent, 100);
  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102);

  // The first click of the double click began a label drag that already
  // moved the opacity: the opacity before that drag comes back.
  views.LayerDensityStart();
  views.LayerDensityChange(20);
  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
  views.LayerDensityEnd(100);
  ASSERT_TRUE(real.undo());
  EXPECT_EQ(real.opacity(), 102);
}

TEST_F(DocumentViews, OpacityHandlersDoNothingWhilePlaying) {
  views.SetWindow(&bound);
  host.play = true;
  views.LayerDensityChange(10);
  views.LayerDensityReset();
  EXPECT_EQ(real.opacity(), 255);
}

TEST_F(DocumentViews, ZoomIsClampedAndOnlySentBackToOthersThanTheWindow) {
  views.SetWindow(&bound);
  const double before = real.window->zoom();

  // From the window itself: shown clamped, nothing sent back.
  views.SetDisplayScale(TDocViewSender::Window, 0.01f);
  EXPECT_DOUBLE_EQ(controls.zoomValue, 3.125);
  EXPECT_FLOAT_EQ(controls.gScale, 0.03125f);
  EXPECT_DOUBLE_EQ(real.window->zoom(), before);

  // From the grabber: clamped to 32 and the window zooms to 32 x 36000.
  views.SetDisplayScale(TDocViewSender::Grabber, 50.0f);
  EXPECT_DOUBLE_EQ(controls.zoomValue, 3200.0);
  EXPECT_EQ(int32_t(32.0 * 36000.0), 1152000);
  EXPECT_NEAR(real.window->zoom(), 32.0, 1e-6);
  EXPECT_EQ(controls.ghost, 320);
  EXPECT_FALSE(palStat.Contains(psDisplayScaleUpdate));
}

TEST_F(DocumentViews, InformationViewShowsAPickedColour) {
  views.SetInfomationColor(0xFF102030u);
  EXPECT_TRUE(controls.info.ColorValid);
  EXPECT_EQ(controls.info.ColR, "16");
  EXPECT_EQ(controls.info.ColG, "32");
  EXPECT_EQ(controls.info.ColB, "48");

  views.SetInfomationColor(0x00102030u);
  EXPECT_FALSE(controls.info.ColorValid);
  EXPECT_EQ(controls.info.ColR, "");

  views.UpdateInfomationView(&bound, 3.0f, 4.5f, iuoSelectStart);
  EXPECT_EQ(controls.info.SelX, "3.0");
  EXPECT_EQ(controls.info.SelY, "4.5");
  views.UpdateInfomationView(&bound, 1.0f, 2.0f, iuoOffsetUV);
  EXPECT_EQ(controls.info.OptCaption1, "U");
  EXPECT_EQ(controls.info.OptValue2, "2.0");
  views.UpdateInfomationView(nullptr, 0, 0, iuoStandard);
  EXPECT_EQ(controls.info.SelX, "");
  EXPECT_FALSE(controls.info.ColorValid);
}

TEST_F(DocumentViews, BlendModeAlreadySetRecordsNothingAndThePreviewIsTakenBack) {
  views.SetWindow(&bound);
  const uint32_t events = real.paper().__getEventMngr()->getEventCnt();
  views.LayerBlendChange(LayerModeToBlendMode(LM_STD));
  EXPECT_EQ(real.paper().__getEventMngr()->getEventCnt(), events);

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

TEST_F(DocumentViews, RulerSnappingNotBuiltYet) {
  EXPECT_FALSE(bound.changeSnapRuler());
  EXPECT_FALSE(bound.rulerSnapOn());
}

}  // namespace documentViews_test
