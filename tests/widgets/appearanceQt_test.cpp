/*
 * Tests Qt-side drawing and window helpers against real Qt objects. Bevel rectangles and themed
 * edges are painted into small blank images, and Art turns each image into text rows so the
 * expected pixels read as a picture. Cursor and frame queries are checked against real widget
 * geometry, and tab text measurement is checked against Qt's own font metrics. Installing the
 * toolkit twice must leave the application hook chain as deep as one install did.
 */
#include "gui/widgets/appearanceQt.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "gui/widgets/toolkitQt.h"
#include "gui/widgets/uiTextQt.h"
#include "main/raster/ttc.h"
#include "main/ui/appHooks.h"
#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/uiText.h"
#include "support/qtApp.h"

namespace {

// Alpha stays at QColor's opaque default, so the result can equal colours read back from the
// opaque images the tests paint.
QColor Q(TColor32 C) {
  return QColor(C.r, C.g, C.b);
}

// The image as text, one character a pixel by the legend; '?' for another
// colour.
std::vector<std::string> Art(const QImage& Image, const std::map<char, QColor>& Legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < Image.height(); ++y) {
    std::string row;
    for (int x = 0; x < Image.width(); ++x) {
      char c = '?';
      // There is no break, so if two legend colours matched, the code latest in the map's key
      // order would win; each legend here uses distinct colours.
      for (const auto& [code, colour] : Legend) {
        if (Image.pixelColor(x, y) == colour) c = code;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

QImage Blank(int W, int H, const QColor& Colour) {
  QImage image(W, H, QImage::Format_ARGB32);
  image.fill(Colour);
  return image;
}

TEST(CanvasBevels, PaintEachBorderPixelOnce) {
  const QColor back(1, 2, 3), tl(200, 0, 0), br(0, 0, 200), fill(0, 200, 0);
  const std::map<char, QColor> legend = {{'.', back}, {'T', tl}, {'B', br}, {'f', fill}};
  struct Case {
    QRect rect;
    std::optional<QColor> fill;
    std::vector<std::string> want;
  };
  // Each expected picture is the whole 6 by 5 image. In the first picture the top-left colour
  // takes the whole left column and the top row except its last pixel, and the bottom-right colour
  // takes the rest, so no border pixel is painted twice. A 1 by 1 rect leaves one B pixel, and a
  // zero-width rect paints nothing.
  const Case cases[] = {
      {QRect(0, 0, 6, 5), fill, {"TTTTTB", "TffffB", "TffffB", "TffffB", "TBBBBB"}},
      {QRect(1, 1, 4, 3), std::nullopt, {"......", ".TTTB.", ".T..B.", ".TBBB.", "......"}},
      {QRect(2, 1, 2, 2), fill, {"......", "..TB..", "..TB..", "......", "......"}},
      {QRect(1, 2, 1, 1), fill, {"......", "......", ".B....", "......", "......"}},
      {QRect(1, 1, 0, 3), fill, {"......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    QImage image = Blank(6, 5, back);
    {
      QPainter p(&image);
      DrawBevelRect(p, c.rect, tl, br, c.fill);
    }
    // The rect's corner is printed so a failure names its case.
    EXPECT_EQ(Art(image, legend), c.want) << c.rect.x() << "," << c.rect.y();
  }
}

TEST(CanvasBevels, SunkenAndRaisedEdgesInTheThemeColours) {
  const QColor back(1, 2, 3), fill(0, 200, 0);
  const std::map<char, QColor> legend = {{'.', back},
                                         {'f', fill},
                                         {'S', Q(SysColor32BtnShadow)},
                                         {'H', Q(SysColor32BtnHighlight)},
                                         {'F', Q(SysColor32WindowFrame)}};
  QImage sunken = Blank(6, 6, back);
  QImage raised = Blank(4, 3, back);
  {
    QPainter p(&sunken);
    DrawSunkenEdge(p, QRect(0, 0, 6, 6), fill);
    QPainter q(&raised);
    DrawRaisedEdge(q, QRect(0, 0, 4, 3), std::nullopt);
  }
  // The sunken edge puts shadow top-left and highlight bottom-right, then an inner frame-coloured
  // ring around the fill. The raised edge swaps shadow and highlight, and with no fill it leaves
  // the interior as the background.
  EXPECT_EQ(Art(sunken, legend),
            (std::vector<std::string>{"SSSSSH", "SFFFFH", "SFffFH", "SFffFH", "SFFFFH", "SHHHHH"}));
  EXPECT_EQ(Art(raised, legend), (std::vector<std::string>{"HHHS", "H..S", "HSSS"}));
}

TEST(GetCursorPosInControl, RelativeToTheControlsCorner) {
  testsupport::EnsureQtApp();
  QWidget window;
  window.setGeometry(100, 50, 200, 150);
  QWidget panel(&window);
  panel.setGeometry(20, 10, 120, 100);
  QWidget control(&panel);
  control.setGeometry(7, 5, 30, 20);
  window.show();
  QCursor::setPos(160, 90);
  const QPoint cursor = QCursor::pos();
  // Everything below depends on the platform actually moving the cursor to this point.
  EXPECT_EQ(cursor, QPoint(160, 90));
  // The control's corner lies at (100 + 20 + 7, 50 + 10 + 5) on the screen.
  EXPECT_EQ(GetCursorPosInControl(control), QPoint(33, 25));
  EXPECT_EQ(GetCursorPosInControl(control), cursor - control.mapToGlobal(QPoint(0, 0)));
  // The control's corner moves to (130, 69), so the cursor at (160, 90) is at (30, 21) relative to
  // it.
  control.move(10, 9);
  EXPECT_EQ(GetCursorPosInControl(control), QPoint(30, 21));
  // A window: the screen position.
  EXPECT_EQ(GetCursorPosInControl(window), cursor);
}

TEST(GetWindowFrameExtent, OnlyForWindows) {
  testsupport::EnsureQtApp();
  QWidget window;
  window.setGeometry(40, 40, 200, 120);
  QWidget child(&window);
  window.show();
  // The -7 sentinel shows that a failed query for a child widget leaves the size untouched.
  QSize size(-7, -7);
  EXPECT_FALSE(GetWindowFrameExtent(size, child));
  EXPECT_EQ(size, QSize(-7, -7));
  ASSERT_TRUE(GetWindowFrameExtent(size, window));
  EXPECT_EQ(size, window.frameGeometry().size() - window.geometry().size());
  EXPECT_GE(size.width(), 0);
  EXPECT_GE(size.height(), 0);
}

TEST(DrawTabImage, MeasuresQtsTextWidthPlusItsEnds) {
  testsupport::EnsureQtApp();
  QtUITextLayer layer;
  TUITextLayer* const before = SetUITextLayer(&layer);
  TUIFont font;
  ASSERT_TRUE(SelectUIFont(font, SHIFTJIS_CHARSET));
  QFont qfont(QString::fromStdU16String(font.Name));
  qfont.setPixelSize(font.Height);
  const QFontMetrics metrics(qfont);
  constexpr uint32_t kSingleLine = 0x20;
  TMemoryGraphic g(8, 8);
  for (const std::u16string& text :
       {std::u16string(u"Layer 1"), std::u16string(u"\u30EC\u30A4\u30E4\u30FC"),
        std::u16string(u"W"), std::u16string()}) {
    // A huge single-line bounding box keeps Qt from clipping, so w is the full text width, or 0
    // for the empty string.
    const int w = metrics
                      .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine,
                                    QString::fromStdU16String(text))
                      .width();
    if (!text.empty()) {
      EXPECT_GT(w, 0);
    }
    sRect r{{{5, 6, 7, 8}}};
    // With the calc-rect flag the input rect's values are replaced. The test expects a rect at the
    // origin, w + 21 wide and 18 high, for every string; for the empty string that is 21 by 18.
    ASSERT_TRUE(g.DrawTabImage(text, r, kSingleLine | DT_CALCRECT, tsDeactive));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, w + 21) << QString::fromStdU16String(text).toStdString();
    EXPECT_EQ(r.y1, 18);
  }
  SetUITextLayer(before);
}

TEST(AppearanceManager, TheToolkitPutsItInTheApplicationsHooksOnce) {
  testsupport::EnsureQtApp();
  // The display DC factory is cleared while the toolkit installs and restored afterwards, leaving
  // the global state as the test found it.
  const fptrMakeDisplayDC before = SetDisplayDCFactory(nullptr);
  InstallToolkitQt();
  const size_t depth = ApplicationHooks().Depth();
  InstallToolkitQt();
  (void)SetDisplayDCFactory(before);
  // The second install must not push another hook, and the manager refuses to hook the application
  // again.
  EXPECT_EQ(ApplicationHooks().Depth(), depth);
  EXPECT_FALSE(AppearanceManager().HookApplication(ApplicationHooks()));
}

}  // namespace
