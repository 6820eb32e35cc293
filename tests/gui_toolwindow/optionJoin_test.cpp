// The tool window's option view joined up: the frame of each pointer mode
// shows on the option view, filling it; the classic layout and back keep the
// brush's values; a radius set in the brush frame reaches the brush and the
// stroke a document window paints; a free transform started in the window
// loads the free-transform frame, and a value typed there moves it.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolMode.h"
#include "main/transform/selectTransform.h"
#include "toolWindowJoin.h"

namespace optionJoin_test {

class OptionJoinTest : public toolwindowjoin::ToolWindowJoinTest {
 protected:
  void SetUp() override {
    AppProfile().UseOldOptionView = false;
    ToolWindowJoinTest::SetUp();
  }

  bool Shown(TOptionFrame AFrame) const { return !V().OptionFrame(int32_t(AFrame)).isHidden(); }
  TOptionFrame TheShownFrame() const {
    TOptionFrame shown = TOptionFrame::None;
    for (int32_t i = 0; i < kOptionFrameCount; ++i) {
      if (!Shown(TOptionFrame(i))) continue;
      EXPECT_EQ(shown, TOptionFrame::None) << "a second frame shows: " << i;
      shown = TOptionFrame(i);
    }
    return shown;
  }
  TNumMngr& BrushRow(TOptionSender ARow) const {
    return V().FrameOptBrush().frameBrush().row(ARow)->Mngr;
  }

  TPoint ViewOf(float x, float y) const {
    const sFPos v = window->paperToView(sFPos{x, y});
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  // A stroke with the mouse along paper row ARow from column 20 to 100.
  void Stroke(float ARow) {
    TWindowInput& in = window->Input();
    const TPoint a = ViewOf(20.5f, ARow);
    in.FormMouseMove(0, a.x, a.y);
    in.FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
    for (int i = 1; i <= 16; ++i) {
      const TPoint b = ViewOf(20.5f + 5.0f * float(i), ARow);
      in.FormMouseMove(ssLeft, b.x, b.y);
    }
    const TPoint e = ViewOf(100.5f, ARow);
    in.FormMouseUp(TMouseButton::mbLeft, ssLeft, e.x, e.y);
    EXPECT_FALSE(window->isStrokingNow());
  }
  // The painted rows of column 60 between rows AFrom and ATo.
  int32_t PaintedRows(int32_t AFrom, int32_t ATo) const {
    const CBlockVMTC& img = *window->paper()->getLayerData(0)->Image();
    const Cardinal paper = img.PixelGet(2, 2);
    int32_t n = 0;
    for (int32_t y = AFrom; y < ATo; ++y) n += img.PixelGet(60, y) != paper;
    return n;
  }
};

TEST_F(OptionJoinTest, EachPointerModeShowsItsFrameFillingTheOptionView) {
  TQrDockView& view = V().OptionView();
  // The pencil's frame at the start.
  EXPECT_EQ(TheShownFrame(), TOptionFrame::Brush);
  for (int32_t i = 0; i < kOptionFrameCount; ++i) {
    EXPECT_EQ(V().OptionFrame(i).parentWidget(), &view) << i;
    // The event frame keeps its own fixed size: the view is held at it while
    // events play.
    if (TOptionFrame(i) == TOptionFrame::Event) {
      EXPECT_EQ(V().OptionFrame(i).geometry(), QRect(0, 0, 260, 420));
    } else {
      EXPECT_EQ(V().OptionFrame(i).geometry(), view.rect()) << i;
    }
  }
  EXPECT_EQ(view.Caption(), QString::fromUtf8(GetToolDisplayName(tdPencil5).data()));
  EXPECT_TRUE(V().ClassicOptions().VisibleControls().none());

  struct Case {
    TToolDetail Tool;
    TOptionFrame Frame;
  };
  const Case cases[] = {
      {tdFillRectangle, TOptionFrame::FillFigure}, {tdSeedFill, TOptionFrame::SeedFill},
      {tdMagicWand, TOptionFrame::SeedFill},       {tdSelectRectangle, TOptionFrame::Select},
      {tdLayerMove, TOptionFrame::LayerMove},      {tdGradient, TOptionFrame::Gradation},
      {tdSpuit, TOptionFrame::Eyedropper},         {tdGrabberPosition, TOptionFrame::Grabber},
      {tdZoom, TOptionFrame::None},                {tdEraser4, TOptionFrame::Brush},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tool->SelectTool(c.Tool)) << int(c.Tool);
    EXPECT_EQ(TheShownFrame(), c.Frame) << int(c.Tool);
    EXPECT_EQ(view.Caption(), QString::fromUtf8(GetToolDisplayName(c.Tool).data())) << int(c.Tool);
  }
  // A frame follows the view's size.
  view.resize(230, 200);
  EXPECT_EQ(V().FrameOptBrush().geometry(), QRect(0, 0, 230, 200));
}

TEST_F(OptionJoinTest, TheClassicLayoutAndBackKeepTheBrushsValues) {
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  BrushRow(TOptionSender::BrushMaxRadius).SetValue(17);
  TPaintParam& alias = V().LstPenMtd().AliasPaintParam();
  ASSERT_FLOAT_EQ(alias.FRadius, 17);

  tool->Options().View().setUseOldOptionView(true);
  EXPECT_TRUE(tool->ModeState().FUseOldOptionView());
  EXPECT_EQ(TheShownFrame(), TOptionFrame::None);
  TClassicOptionControls& c = V().ClassicOptions();
  EXPECT_FALSE(c.EdtNibRadius().isHidden());
  EXPECT_FALSE(c.DrpPenMtd().isHidden());
  EXPECT_FLOAT_EQ(float(tool->Dispatch().NumNibRadius.GetValue()), 17);
  EXPECT_TRUE(c.EdtOptDatXRange().isHidden());
  EXPECT_TRUE(c.PlayProgress().isHidden());

  tool->Options().View().setUseOldOptionView(false);
  EXPECT_EQ(TheShownFrame(), TOptionFrame::Brush);
  EXPECT_TRUE(c.VisibleControls().none());
  EXPECT_FLOAT_EQ(alias.FRadius, 17);
  EXPECT_DOUBLE_EQ(BrushRow(TOptionSender::BrushMaxRadius).GetValue(), 17);
}

TEST_F(OptionJoinTest, ABrushLoadedWithoutAGuardStaysAsItWasLoaded) {
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  // The frame shows one nib...
  BrushRow(TOptionSender::BrushMaxRadius).SetValue(9);
  BrushRow(TOptionSender::BrushMinRadius).SetValue(80);
  V().FrameOptBrush().frameBrushImage().aspRot().SetAspectRotation(40, 20);
  // ...and the working copy becomes another brush, loaded into the frame
  // as a tool change does, with no guard held: value by value the nib gauge
  // passes through the new radius with the old minimum, aspect and rotation,
  // none of which may be taken for a user's change.
  TPaintParam& alias = V().LstPenMtd().AliasPaintParam();
  alias.SetRadius(25);
  alias.SetMinRadius(0.3f);
  alias.SetAspect(0.6f);
  alias.SetRotation(-70);
  alias.SetDensity(0.55f);
  ASSERT_TRUE(tool->ModeState().FPalStat().Empty());
  tool->Options().LoadBrushFrame();
  EXPECT_FLOAT_EQ(alias.FRadius, 25);
  EXPECT_FLOAT_EQ(alias.FMinRadius, 0.3f);
  EXPECT_FLOAT_EQ(alias.FAspect, 0.6f);
  EXPECT_FLOAT_EQ(alias.FRotation, -70);
  EXPECT_FLOAT_EQ(alias.FDensity, 0.55f);
  EXPECT_DOUBLE_EQ(V().FrameOptBrush().Value(TOptionSender::NibGaugeRadius), 25);
  EXPECT_NEAR(V().FrameOptBrush().Value(TOptionSender::BrushDens), 55, 1e-4);
}

TEST_F(OptionJoinTest, ThePreferenceForTheClassicLayoutShowsItFromTheStart) {
  FreeToolForm(tool);
  docktest::FreeRemoved();
  AppProfile().UseOldOptionView = true;
  tool = CreateToolForm(mainWindow, TToolFormLinks{});
  ASSERT_EQ(tool->ToolMode(), tdPencil5);
  EXPECT_EQ(TheShownFrame(), TOptionFrame::None);
  TClassicOptionControls& c = V().ClassicOptions();
  EXPECT_FALSE(c.DrpPenMtd().isHidden());
  EXPECT_FALSE(c.AspRot().isHidden());
  const TPaintParam& alias = V().LstPenMtd().AliasPaintParam();
  EXPECT_EQ(c.EdtToolName().text(), QString::fromStdU16String(alias.FItemName));
  // A tool without a paint mode shows its frame.
  ASSERT_TRUE(tool->SelectTool(tdFillRectangle));
  EXPECT_EQ(TheShownFrame(), TOptionFrame::FillFigure);
  EXPECT_TRUE(c.DrpPenMtd().isHidden());
}

TEST_F(OptionJoinTest, ARadiusSetInTheBrushFrameIsTheWidthOfTheNextStroke) {
  OpenWindow(true);
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  ASSERT_EQ(tool->ToolSubMode(), tskDrawLocus);
  TPaintParam& alias = V().LstPenMtd().AliasPaintParam();

  BrushRow(TOptionSender::BrushMaxRadius).SetValue(2);
  ASSERT_FLOAT_EQ(alias.FRadius, 2);
  Stroke(20.5f);
  const int32_t thin = PaintedRows(5, 40);

  BrushRow(TOptionSender::BrushMaxRadius).SetValue(10);
  EXPECT_FLOAT_EQ(alias.FRadius, 10);
  Stroke(60.5f);
  const int32_t thick = PaintedRows(40, 88);

  // A stroke's width is its diameter, give or take the anti-aliased rims.
  EXPECT_GE(thin, 3);
  EXPECT_LE(thin, 6);
  EXPECT_GE(thick, 19);
  EXPECT_LE(thick, 22);
}

TEST_F(OptionJoinTest, AFreeTransformLoadsItsFrameAndATypedScaleMovesIt) {
  OpenWindow(true);
  TPaper& p = *window->paper();
  ASSERT_TRUE(window->createLayer(LM_STD));
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{20, 20}, sFPos{60, 50},
                                matNew, true));
  const QSize free = V().OptionView().size();
  ASSERT_TRUE(window->transformSelect());
  TSelectTransform& engine = *p.FreeTransformer();
  TFrameOptFreeTransform& frame = V().FrameOptFreeTransform();
  EXPECT_EQ(TheShownFrame(), TOptionFrame::FreeTransform);
  EXPECT_EQ(V().OptionView().size(), QSize(210, 340));
  EXPECT_EQ(V().OptionView().Caption(), QStringLiteral("自由変形"));
  const sFPos anchor = engine.getMarkerPoints(mtAnchor);
  EXPECT_DOUBLE_EQ(frame.Value(TOptionSender::TransX), anchor.x);
  EXPECT_DOUBLE_EQ(frame.Value(TOptionSender::TransY), anchor.y);
  EXPECT_FALSE(V().ToolButton(0).isEnabled());

  const sFPos br = engine.getMarkerPoints(mtBottomRight);
  frame.NumMngrWidth.SetValue(50);
  frame.NumMngrHeight.SetValue(50);
  const sFPos br2 = engine.getMarkerPoints(mtBottomRight);
  EXPECT_NEAR(br2.x, anchor.x + (br.x - anchor.x) / 2, 1e-3);
  EXPECT_NEAR(br2.y, anchor.y + (br.y - anchor.y) / 2, 1e-3);

  // Cancelled from the frame: the view gets its free size back.
  frame.btnCancel->click();
  EXPECT_EQ(p.FreeTransformer(), nullptr);
  EXPECT_NE(TheShownFrame(), TOptionFrame::FreeTransform);
  EXPECT_EQ(V().OptionView().size(), free);
  EXPECT_TRUE(V().ToolButton(0).isEnabled());
}

}  // namespace optionJoin_test
