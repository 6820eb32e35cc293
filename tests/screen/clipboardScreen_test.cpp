// A layer copied in one document window of the main window and pasted
// as a new layer in another, through the window system's clipboard: the
// second window shows the pasted pixels multiplied onto its picture where
// the view's geometry puts them, and the new layer keeps the title and the
// blend mode.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/docwindow/qtClipboard.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace clipboardScreen_test {
namespace {

constexpr int kW = 160;
constexpr int kH = 120;
// The second window's picture and the colour painted in the first window's
// layer, in the box below.
const QColor kUnder(200, 160, 240);
const QColor kPaint(64, 192, 128);
constexpr int kBoxX = 40, kBoxY = 30, kBoxW = 70, kBoxH = 50;

bool Activate(TMainForm& AForm, TDrawWindowWidget& AWidget) {
  AForm.Area().setActiveSubWindow(AWidget.SubWindow());
  QCoreApplication::processEvents();
  return AForm.AC() == &AWidget;
}

// A multiplied channel, as 8-bit arithmetic gives it (within a step).
int Mul(int a, int b) { return (a * b + 127) / 255; }

TEST(ClipboardScreen, CopyInOneWindowPasteAsNewLayerInAnother) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kW, kH, QImage::Format_RGB32);
  picture.fill(kUnder);
  const QString path = dir.filePath("under.png");
  ASSERT_TRUE(picture.save(path));

  TMainForm form{SMainFormStart{}};
  form.setWindowState(Qt::WindowNoState);
  form.resize(900, 700);
  ASSERT_TRUE(testsupport::ShowAndWait(form));

  // The first window, a new document: its layer white with a coloured box,
  // titled and multiplying.
  ASSERT_TRUE(form.FileDispatch().newDocument(kW, kH, "from", false, false, 350));
  ASSERT_EQ(form.DocumentWindows().size(), 1u);
  TDrawWindowWidget* from = form.DocumentWindows().front();
  ASSERT_NE(from, nullptr);
  TPaper& source = *from->Window().paper();
  CLayerData& layer = *source.getLayerData(source.ActiveLayer());
  sBox box{kBoxX, kBoxY, kBoxW, kBoxH};
  ASSERT_TRUE(layer.Image()->fillImage(box, 0xFF000000u | kPaint.rgb()));
  layer.updateMipmapCaches();
  layer.SetMode(LM_MUL);
  layer.SetCaption("写し");

  // The second window holds a picture: a window the main window makes for
  // an attached image reads the window system's clipboard.
  TDrawWindowWidget* to = form.openFile(path.toStdString());
  ASSERT_NE(to, nullptr);
  EXPECT_NE(dynamic_cast<TQtClipboard*>(&to->Window().Clipboard()), nullptr);
  to->SubWindow()->resize(420, 340);
  from->SubWindow()->move(440, 0);
  QCoreApplication::processEvents();

  // The Edit menu's "コピー(&C)" and "貼り付け(&P)", each run when its
  // rule enables it.
  TMainActionList& actions = form.Actions();
  EXPECT_TRUE(actions.Action(TMainAction::ActEditCopyLayer).text().startsWith(QStringLiteral("コピー(&C)")));
  EXPECT_TRUE(actions.Action(TMainAction::ActEditPasteNew).text().startsWith(QStringLiteral("貼り付け(&P)")));
  ASSERT_TRUE(Activate(form, *from));
  ASSERT_TRUE(actions.Execute(TMainAction::ActEditCopyLayer));
  ASSERT_TRUE(Activate(form, *to));
  ASSERT_TRUE(actions.Execute(TMainAction::ActEditPasteNew));

  TPaper& target = *to->Window().paper();
  ASSERT_EQ(target.getLayerCount(), 2);
  const CLayerData& pasted = *target.getLayerData(1);
  EXPECT_EQ(target.ActiveLayer(), 1);
  EXPECT_EQ(pasted.Caption(), "写し");
  EXPECT_EQ(pasted.Mode(), LM_MUL);
  ASSERT_EQ(pasted.Image()->Width(), layer.Image()->Width());
  ASSERT_EQ(pasted.Image()->Height(), layer.Image()->Height());
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      ASSERT_EQ(pasted.Image()->PixelGet(x, y), layer.Image()->PixelGet(x, y)) << x << "," << y;

  to->Window().View().UpdateAll();
  QTest::qWait(150);
  QCoreApplication::processEvents();
  const QImage shot = testsupport::GrabScreenOver(*to);
  ASSERT_FALSE(shot.isNull());
  const TViewGeometry& g = to->Window().View().Geometry();
  const sSize port = to->Window().View().ViewportSize();
  const TPoint origin = pasted.viewPos;
  const QColor product(Mul(kUnder.red(), kPaint.red()), Mul(kUnder.green(), kPaint.green()),
                       Mul(kUnder.blue(), kPaint.blue()));
  int inBox = 0, outside = 0;
  // Points away from the box's edges, where the view's smoothing blends.
  for (int py = 6; py < kH - 4; py += 13) {
    for (int px = 6; px < kW - 4; px += 17) {
      const int lx = px + origin.x, ly = py + origin.y;
      const bool inside = lx >= kBoxX && lx < kBoxX + kBoxW && ly >= kBoxY && ly < kBoxY + kBoxH;
      const bool nearEdge = std::abs(lx - kBoxX) < 4 || std::abs(lx - (kBoxX + kBoxW)) < 4 ||
                            std::abs(ly - kBoxY) < 4 || std::abs(ly - (kBoxY + kBoxH)) < 4;
      if (nearEdge) continue;
      const TPoint v = g.PaperPos2ViewPosInt(sFPos{Single(px) + 0.5f, Single(py) + 0.5f});
      if (v.x < 2 || v.y < 2 || v.x >= port.x - 2 || v.y >= port.y - 2) continue;
      ++(inside ? inBox : outside);
      // Multiplied: the paint times the picture inside the box, the
      // layer's white leaving the picture as it was elsewhere.
      EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(v.x, v.y), inside ? product : kUnder, 3))
          << "paper " << px << "," << py;
    }
  }
  EXPECT_GE(inBox, 4);
  EXPECT_GE(outside, 4);
}

}  // namespace
}  // namespace clipboardScreen_test
