// The view grabber control joined up: the tool window lays it over the
// canvas of the document window it shows for the hand tool, centred, and the
// window composites it into its view; a drag on its zoom knob zooms the
// window and one on its ring turns it; the grabber frame's size combo sizes
// it and centres it again; a double click with the control shown puts the
// zoom back to 100 %; playback hides it; the window going away takes it off.
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <memory>

#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolFormDocViews.h"
#include "gui/toolwindow/toolFormPlayback.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/numEdit.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/undoSaveHost.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowInput.h"
#include "main/docwindow/windowView.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/playbackPanel.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/viewGrabber.h"
#include "toolWindowJoin.h"

namespace grabberJoin_test {

// A canvas widget the document window's view shows on, as the window's own
// widget is: its client area is the widget's.
class CanvasHost final : public QWidget, public IPaperViewHost {
 public:
  CanvasHost() { resize(240, 200); }
  [[nodiscard]] sSize ClientSize() const override { return sSize{width(), height()}; }
  void Repaint() override { ++repaints; }
  int32_t repaints = 0;
};

class GrabberJoinTest : public toolwindowjoin::ToolWindowJoinTest {
 protected:
  void SetUp() override {
    AppProfile().UseGrabCtrl = true;
    AppProfile().UseOldOptionView = false;
    AppProfile().GrabberSize = 1;
    ToolWindowJoinTest::SetUp();
  }
  void TearDown() override {
    if (tool != nullptr) tool->SetWindow(nullptr);
    if (window != nullptr) window->FormDestroy();
    ToolWindowJoinTest::TearDown();
    canvas.reset();
  }

  TGrabberControl& G() const { return Grabber(); }
  TGrabberControl& Grabber() const { return *tool->Options().GrabberControl(); }

  // A document of 120 x 90 at 100 % in a window on the canvas, with the
  // tool window's tool ATool, shown by the tool window.
  void OpenOnCanvas(TToolDetail ATool) {
    shell = std::make_unique<toolwindowjoin::ToolShell>(*tool);
    previousShell = SetAppShell(shell.get());
    canvas = std::make_unique<CanvasHost>();
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(static_cast<IPaperViewHost&>(*canvas));
    window->SetSurface(surface);
    window->SetTools(*tool);
    window->SetInputServices(*tool, mainServices);
    TPaper& p = *window->paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 120, 90, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    window->View().FormResize();
    window->View().ZoomReset(false);
    ASSERT_EQ(window->zoom(), 1.0);
    ASSERT_TRUE(tool->SelectTool(ATool));
    tool->SetWindow(window.get());
    window->Input().updateEventProcs(false);
  }

  // The control's place when centred on the canvas.
  QPoint Centred() const {
    return QPoint((canvas->width() - G().width()) / 2, (canvas->height() - G().height()) / 2);
  }

  std::unique_ptr<CanvasHost> canvas;
};

// The hand tool shows the control on the canvas, centred, and the view
// composites its picture; other tools and the preference off hide it.
TEST_F(GrabberJoinTest, TheHandToolShowsTheControlCentredOverTheCanvas) {
  OpenOnCanvas(tdGrabberPosition);
  EXPECT_EQ(G().parentWidget(), canvas.get());
  EXPECT_FALSE(G().isHidden());
  EXPECT_TRUE(GrabberControlVisible());
  EXPECT_TRUE(tool->grabberControlVisible());
  EXPECT_EQ(G().pos(), Centred());

  // Painted into the view image: the control's pixels differ from the view
  // beneath, and only where it lies.
  window->View().FormPaint();
  const TTC& vram = window->View().VRAMImage();
  const TTC& under = window->View().PaperViewImage();
  const TGrabberLayout& L = G().Model().Layout();
  const QPoint button = G().pos() + QPoint((L.ButtonRect[5].x0 + L.ButtonRect[5].x1) / 2,
                                           (L.ButtonRect[5].y0 + L.ButtonRect[5].y1) / 2);
  EXPECT_NE(vram.getColor(button.x(), button.y()), under.getColor(button.x(), button.y()));
  EXPECT_EQ(vram.getColor(1, 1), under.getColor(1, 1));
  TMTC image(canvas->width(), canvas->height());
  EXPECT_TRUE(paintGrabberControl(window->View(), image));

  // A pencil hides it at the next pointer move; the hand shows it again.
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  window->UpdateControls(10, 10);
  EXPECT_TRUE(G().isHidden());
  EXPECT_FALSE(paintGrabberControl(window->View(), image));
  ASSERT_TRUE(tool->SelectTool(tdGrabberPosition));
  window->UpdateControls(10, 10);
  EXPECT_FALSE(G().isHidden());
  EXPECT_EQ(G().pos(), Centred());
  // Without the preference the hand has no control.
  AppProfile().UseGrabCtrl = false;
  window->UpdateControls(12, 12);
  EXPECT_TRUE(G().isHidden());
}

// A held key's hand shows the control centred on the pointer.
TEST_F(GrabberJoinTest, AHeldKeysHandShowsTheControlOnThePointer) {
  OpenOnCanvas(tdPencil5);
  EXPECT_TRUE(G().isHidden());
  EXPECT_EQ(G().parentWidget(), canvas.get());
  // The hook updates the window's controls at the cursor, (0, 0) here.
  tool->HookSysMode(SYSMODE_GRABBER, 0);
  EXPECT_FALSE(G().isHidden());
  EXPECT_EQ(G().pos(), QPoint(-G().width() / 2, -G().height() / 2));
  G().hide();
  window->UpdateControls(150, 120);
  EXPECT_FALSE(G().isHidden());
  EXPECT_EQ(G().pos(), QPoint(150 - G().width() / 2, 120 - G().height() / 2));
  tool->UnhookSysMode(true);
  window->UpdateControls(150, 120);
  EXPECT_TRUE(G().isHidden());
}

// A resize of the canvas centres the control in the new viewport.
TEST_F(GrabberJoinTest, ACanvasResizeCentresTheControl) {
  OpenOnCanvas(tdGrabberPosition);
  G().move(3, 4);
  canvas->resize(300, 260);
  window->View().FormResize();
  const sSize v = window->View().ViewportSize();
  EXPECT_EQ(G().pos(), QPoint((v.x - G().width()) / 2, (v.y - G().height()) / 2));
}

// Dragging the zoom knob zooms the window through the tool window's
// navigator, which shows the new zoom; dragging the ring's knob turns it.
TEST_F(GrabberJoinTest, DraggingTheKnobsZoomsAndTurnsTheWindow) {
  OpenOnCanvas(tdGrabberPosition);
  const TGrabberLayout& L = G().Model().Layout();
  const int32_t half = L.KnobSide / 2;
  const TPoint knob = GrabberBarKnobPos(L, G().GetScale());
  const QPoint from(knob.x + half, knob.y + half);
  ASSERT_EQ(G().GetAreaType(from.x(), from.y()), gcRoundScale);
  QTest::mousePress(&G(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&G(), QPoint(L.BarRect.x1 - 2, from.y()));
  const float scale = G().GetScale();
  EXPECT_GT(scale, 1.0f);
  QTest::mouseRelease(&G(), Qt::LeftButton, Qt::NoModifier, QPoint(L.BarRect.x1 - 2, from.y()));
  EXPECT_FALSE(window->View().isZooming());
  EXPECT_NEAR(window->zoom(), double(std::min(scale, 32.0f)), 1e-3);
  EXPECT_NEAR(tool->DocViews().dispScale(), double(scale) * 100.0, 1e-3);

  // The ring's knob, dragged a quarter turn.
  const TPoint ring = GrabberRingKnobPos(L, G().GetRotation(), G().GetReverse());
  const QPoint at(ring.x + half, ring.y + half);
  ASSERT_EQ(G().GetAreaType(at.x(), at.y()), gcRoundRotation);
  const QPoint centre(L.Size.x / 2, L.Size.y / 2);
  const QPoint quarter(centre.x() + (centre.y() - at.y()), centre.y());
  QTest::mousePress(&G(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(&G(), quarter);
  QTest::mouseRelease(&G(), Qt::LeftButton, Qt::NoModifier, quarter);
  EXPECT_NE(G().GetRotation(), 0.0f);
  EXPECT_NEAR(window->View().Geometry().FViewDegree, -double(G().GetRotation()), 1e-3);
}

// The grabber frame's size combo sizes the control, keeps the size and
// centres the control on the canvas again.
TEST_F(GrabberJoinTest, TheGrabberFramesSizeComboSizesAndCentresTheControl) {
  OpenOnCanvas(tdGrabberPosition);
  const int32_t middle = G().width();
  TFrameOptGrabber& f = V().FrameOptGrabber();
  f.cmbSize->setCurrentIndex(2);
  EXPECT_EQ(G().GetSizeType(), gsLarge);
  EXPECT_GT(G().width(), middle);
  EXPECT_EQ(AppProfile().GrabberSize, 2);
  EXPECT_EQ(G().pos(), Centred());
  f.cmbSize->setCurrentIndex(0);
  EXPECT_EQ(G().GetSizeType(), gsSmall);
  EXPECT_EQ(AppProfile().GrabberSize, 0);
  EXPECT_EQ(G().pos(), Centred());
  // The classic layout's combo sizes and centres it too (the preference is
  // the frame's).
  QComboBox& classic = V().ClassicOptions().ComboOptGrabberSize();
  classic.setCurrentIndex(classic.currentIndex() == 1 ? 2 : 1);
  EXPECT_EQ(int(G().GetSizeType()), classic.currentIndex());
  EXPECT_EQ(G().pos(), Centred());
  EXPECT_EQ(AppProfile().GrabberSize, 0);
}

// A double click of the zoom tool (or a figure tool) while the control shows
// puts the control's scale, and with it the window's zoom, back to 100 %.
TEST_F(GrabberJoinTest, ADoubleClickWithTheControlShownResetsTheZoom) {
  OpenOnCanvas(tdGrabberPosition);
  G().SetScale(2.0f);
  EXPECT_NEAR(window->zoom(), 2.0, 1e-6);
  window->Input().zoomLDoubleClick(0, TPoint{20, 20});
  EXPECT_EQ(G().GetScale(), 1.0f);
  EXPECT_NEAR(window->zoom(), 1.0, 1e-6);
  G().SetScale(4.0f);
  window->Input().figureDblClk(0, TPoint{20, 20});
  EXPECT_NEAR(window->zoom(), 1.0, 1e-6);
}

// Playback hides the control; the window going away takes it off its
// canvas, and the tool window freed uninstalls it.
TEST_F(GrabberJoinTest, PlaybackHidesTheControlAndTheWindowReleasesIt) {
  OpenOnCanvas(tdGrabberPosition);
  ASSERT_FALSE(G().isHidden());
  (void)tool->Playback().Panel().SetPlayMode(true);
  EXPECT_TRUE(G().isHidden());
  (void)tool->Playback().Panel().SetPlayMode(false);
  window->FormDestroy();
  EXPECT_EQ(G().parentWidget(), nullptr);
  EXPECT_FALSE(GrabberControlVisible());
  tool->SetWindow(nullptr);
  window.reset();
  FreeToolForm(tool);
  EXPECT_FALSE(GrabberControlVisible());
  EXPECT_FALSE(RedrawGrabberControl());
}

}  // namespace grabberJoin_test
