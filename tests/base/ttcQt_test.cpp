#include "gui/base/ttcQt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/raster/rectConvert.h"
#include "support/imageRows.h"

// Fontconfig keeps its configuration until the process ends and the leak
// checker reports it; nothing of ours is hidden by this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

using testsupport::Dump;
using testsupport::Load;
using testsupport::Pixels;

// One application object for the whole program, made on first use (the tests
// are linked with gtest's own main).
void EnsureApp() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);  // lives until the program ends
}

// Installs the Qt display layer for one test and puts back what was there.
class QtDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    previous_ = SetDisplayDCFactory(nullptr);
    InstallQtDisplayLayer();
  }
  void TearDown() override { SetDisplayDCFactory(previous_); }
  fptrMakeDisplayDC previous_ = nullptr;
};

// Pixels of a QImage as $AARRGGBB (converted to ARGB32 first).
Pixels Dump(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  Pixels rows(size_t(argb.height()), std::vector<Cardinal>(size_t(argb.width())));
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      rows[size_t(y)][size_t(x)] = argb.pixel(x, y);
  return rows;
}

// Text art: one character per pixel from a legend, '?' for anything else.
std::string Art(const Pixels& rows, const std::vector<std::pair<Cardinal, char>>& legend) {
  std::string s;
  for (const auto& row : rows) {
    for (Cardinal p : row) {
      char c = '?';
      for (const auto& [value, ch] : legend)
        if (value == p) c = ch;
      s += c;
    }
    s += '\n';
  }
  return s;
}

// An ordinary upright image with img's pixels: what Qt draws on it is what img
// must show after the same drawing.
QImage UprightCopy(const TMTC& img) {
  QImage q(img.Width(), img.Height(), QImage::Format_ARGB32);
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      q.setPixel(x, y, img.getColor(x, y));
  return q;
}

// Every pixel different, so that a row or column out of place shows.
void FillGradient(TMTC& img) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      img.pixelAt(x, y)->all = 0xFF000000u | Cardinal(y * 16) << 8 | Cardinal(x * 16);
}

// A widget that runs a function from its paint handler.
class PaintWidget : public QWidget {
 public:
  std::function<void(QWidget&)> onPaint;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (onPaint) onPaint(*this);
  }
};

const Cardinal kWhite0 = 0x00FFFFFF;  // the transparent pixel
const Cardinal kRed = 0xFFFF0000;

// ---------------------------------------------------------------------------
// Wrapping pixels for Qt

// Qt has no negative row stride: it quietly takes the positive one instead,
// which is why bottom-up rows are wrapped upside down and flipped when shown.
TEST(QtPixelWrap, NegativeStrideIsNotSupported) {
  std::vector<uint32_t> buffer(6, 0xFF000000u);
  uchar* topRow = reinterpret_cast<uchar*>(buffer.data() + 4);
  const QImage image(topRow, 2, 3, -8, QImage::Format_ARGB32);
  EXPECT_EQ(image.bytesPerLine(), 8);
}

TEST(QtPixelWrap, WrapsWithoutCopying) {
  TTC bottomUp(2, 3, false);
  Load(bottomUp, {{1, 2}, {3, 4}, {5, 6}});
  const QtPixelView v = WrapPixels(*bottomUp.TCDS(), QImage::Format_ARGB32);
  ASSERT_FALSE(v.image.isNull());
  EXPECT_TRUE(v.upsideDown);
  EXPECT_EQ(v.image.constBits(), bottomUp.Buffer());
  EXPECT_EQ(v.image.pixel(0, 0), 5u);  // memory order: the bottom row first
  EXPECT_EQ(v.image.pixel(1, 2), 2u);

  TMTC topDown(2, 3);
  Load(topDown, {{1, 2}, {3, 4}, {5, 6}});
  const QtPixelView t = WrapPixels(*topDown.TCDS(), QImage::Format_ARGB32);
  ASSERT_FALSE(t.image.isNull());
  EXPECT_FALSE(t.upsideDown);
  EXPECT_EQ(t.image.pixel(0, 0), 1u);

  TTC single(3, 1, false);
  EXPECT_FALSE(WrapPixels(*single.TCDS(), QImage::Format_ARGB32).upsideDown);
  TMTC none;
  EXPECT_TRUE(WrapPixels(*none.TCDS(), QImage::Format_ARGB32).image.isNull());
}

// ---------------------------------------------------------------------------
// Drawing into a display image

TEST_F(QtDisplay, ImagesGetAMemoryContext) {
  TTC t(5, 4);
  ASSERT_NE(t.Handle(), nullptr);
  EXPECT_EQ(t.Handle()->getSize().x, 5);
  EXPECT_EQ(t.Handle()->getSize().y, 4);
  TTC noDC(5, 4, false);
  EXPECT_EQ(noDC.Handle(), nullptr);
  SetDisplayDCFactory(nullptr);
  TTC headless(2, 2);
  EXPECT_EQ(headless.Handle(), nullptr);
}

TEST_F(QtDisplay, DrawFrameIsExact) {
  struct Case {
    const char* name;
    sRect r;
    const char* art;
  };
  const Case cases[] = {
      {"inside",
       {{1, 1, 5, 4}},
       "......\n"
       ".####.\n"
       ".#..#.\n"
       ".####.\n"
       "......\n"},
      {"cut by the image",
       {{-1, -1, 3, 3}},
       "..#...\n"
       "..#...\n"
       "###...\n"
       "......\n"
       "......\n"},
      {"one pixel",
       {{5, 4, 6, 5}},
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       ".....#\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTC t(6, 5);
    t.PixelFill(kWhite0);
    EXPECT_TRUE(t.drawFrame(c.r, 0x000000FF));  // red in the window system's order
    EXPECT_EQ(Art(Dump(t), {{kWhite0, '.'}, {kRed, '#'}}), c.art);
  }
  TTC t(6, 5);
  t.PixelFill(kWhite0);
  EXPECT_TRUE(t.drawFrame(sBox{0, 0, 6, 5}, 0x00FF0000));
  EXPECT_EQ(t.getColor(0, 0), 0xFF0000FFu);
  EXPECT_EQ(t.getColor(5, 4), 0xFF0000FFu);
  EXPECT_EQ(t.getColor(1, 1), kWhite0);
}

// What a display image shows equals what Qt draws on an ordinary upright image
// through the same context operations.
TEST_F(QtDisplay, TriangleMatchesUprightDrawing) {
  const std::array<TPoint, 3> triangles[] = {
      {TPoint{1, 1}, TPoint{7, 1}, TPoint{1, 7}},
      {TPoint{8, 0}, TPoint{0, 4}, TPoint{8, 8}},
      {TPoint{-5, 2}, TPoint{4, -3}, TPoint{6, 12}},
  };
  for (const auto& tri : triangles) {
    TTC t(9, 9);
    FillGradient(t);
    QImage ref = UprightCopy(t);
    EXPECT_TRUE(t.fillTriangle(tri, 0x0000FF00));
    {
      QPainter p(&ref);
      QtPainterDC dc(p);
      EXPECT_TRUE(dc.fillTriangle(tri, 0x0000FF00));
    }
    EXPECT_EQ(Dump(t), Dump(ref));
  }
  // The first one by hand: its corners and inside are green, the far corner not.
  TTC t(9, 9);
  t.PixelFill(kWhite0);
  EXPECT_TRUE(t.fillTriangle(triangles[0], 0x0000FF00));
  for (const TPoint p : {TPoint{1, 1}, TPoint{7, 1}, TPoint{1, 7}, TPoint{3, 3}})
    EXPECT_EQ(t.getColor(p.x, p.y), 0xFF00FF00u) << p.x << "," << p.y;
  for (const TPoint p : {TPoint{0, 0}, TPoint{8, 8}, TPoint{7, 7}, TPoint{8, 0}})
    EXPECT_EQ(t.getColor(p.x, p.y), kWhite0) << p.x << "," << p.y;
}

struct ChangedArea {
  int count = 0;
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;  // inclusive
};

ChangedArea Changed(const TMTC& img, Cardinal background, int fromX = 0, int toX = INT32_MAX) {
  ChangedArea a;
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = std::max(fromX, 0); x < std::min(toX, img.Width()); ++x) {
      if (img.getColor(x, y) == background) continue;
      ++a.count;
      a.x0 = std::min(a.x0, x);
      a.y0 = std::min(a.y0, y);
      a.x1 = std::max(a.x1, x);
      a.y1 = std::max(a.y1, y);
    }
  return a;
}

const TDisplayFont kGothic{u"IPAGothic", 16};

TEST_F(QtDisplay, JapaneseFontIsInstalled) {
  EXPECT_EQ(QFontInfo(ToQFont(kGothic)).family(), QStringLiteral("IPAGothic"));
  EXPECT_TRUE(QFontMetrics(ToQFont(kGothic)).inFont(QChar(0x4E57)));  // 乗
}

TEST_F(QtDisplay, AQFontGivesTheFaceTheWindowSystemFound) {
  QFont font(QStringLiteral("No Such Face At All"));
  font.setPixelSize(15);
  font.setBold(true);
  font.setItalic(true);
  font.setUnderline(true);
  const TUIFont f = FromQFont(font);
  EXPECT_EQ(f.Name, QFontInfo(font).family().toStdU16String());
  EXPECT_NE(f.Name, u"No Such Face At All");
  EXPECT_EQ(f.Height, 15);
  EXPECT_TRUE(f.Bold && f.Italic && f.Underline);
  EXPECT_FALSE(f.StrikeOut);
  EXPECT_EQ(f.Charset, SHIFTJIS_CHARSET);
  // Back to a QFont and again: the same face.
  EXPECT_EQ(FromQFont(ToQFont(f)).Name, f.Name);
}

TEST_F(QtDisplay, TextStaysInItsBox) {
  const Cardinal white = 0xFFFFFFFF;
  struct Case {
    uint32_t frmt;
    sBox box;
  };
  const Case cases[] = {
      {0, {8, 4, 40, 24}},
      {DT_LEFT | DT_TOP | DT_SINGLELINE, {20, 10, 36, 18}},
      {DT_CENTER | DT_WORDBREAK, {2, 2, 60, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frmt);
    TTC t(64, 32);
    t.PixelFill(white);
    ASSERT_TRUE(t.drawText(kGothic, c.box, u"乗算", c.frmt));
    const ChangedArea a = Changed(t, white);
    EXPECT_GT(a.count, 40);  // two ideographs at 16 pixels
    EXPECT_GE(a.x0, c.box.x);
    EXPECT_GE(a.y0, c.box.y);
    EXPECT_LT(a.x1, c.box.x + c.box.w);
    EXPECT_LT(a.y1, c.box.y + c.box.h);
    // Black text (a new context's colour); some pixels fully covered.
    bool solid = false;
    for (int32_t y = a.y0; y <= a.y1; ++y)
      for (int32_t x = a.x0; x <= a.x1; ++x)
        solid |= t.getColor(x, y) == 0xFF000000u;
    EXPECT_TRUE(solid);

    // Upright and in the same place as on an ordinary image.
    TTC blank(64, 32);
    blank.PixelFill(white);
    QImage ref = UprightCopy(blank);
    {
      QPainter p(&ref);
      QtPainterDC dc(p);
      EXPECT_TRUE(dc.drawText(kGothic, SBoxToSRect(c.box), u"乗算",
                              c.frmt == 0 ? kTTCDefaultTextFormat : c.frmt));
    }
    EXPECT_EQ(Dump(t), Dump(ref));
  }
}

TEST_F(QtDisplay, TextPlacementFollowsFormat) {
  const Cardinal white = 0xFFFFFFFF;
  const sBox box{4, 4, 56, 24};
  const auto drawn = [&](uint32_t frmt) {
    TTC t(64, 32);
    t.PixelFill(white);
    EXPECT_TRUE(t.drawText(kGothic, box, u"乗算", frmt));
    return Changed(t, white);
  };
  const ChangedArea right = drawn(0);
  const ChangedArea left = drawn(DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  const ChangedArea top = drawn(DT_LEFT | DT_SINGLELINE | DT_TOP);
  const ChangedArea bottom = drawn(DT_LEFT | DT_SINGLELINE | DT_BOTTOM);
  EXPECT_GT(right.x0, left.x0 + 16);  // pushed to the right edge
  EXPECT_GE(right.x1, box.x + box.w - 4);
  EXPECT_LE(left.x0, box.x + 3);
  EXPECT_LT(top.y0, left.y0);
  EXPECT_GT(bottom.y1, left.y1);
}

TEST_F(QtDisplay, LongTextEndsInEllipsisAtTheRightEdge) {
  const Cardinal white = 0xFFFFFFFF;
  const sBox box{4, 4, 60, 24};
  const std::u16string text = u"乗算乗算乗算乗算乗算乗算";
  TTC t(72, 32);
  t.PixelFill(white);
  ASSERT_TRUE(t.drawText(kGothic, box, text, 0));
  const ChangedArea all = Changed(t, white);
  EXPECT_GE(all.x0, box.x);
  EXPECT_LT(all.x1, box.x + box.w);
  // The last character cell is the ellipsis: three dots on the baseline, low
  // and short, where an ideograph would fill the cell.
  const int ellipsis = QFontMetrics(ToQFont(kGothic)).horizontalAdvance(QChar(0x2026));
  ASSERT_GT(ellipsis, 4);
  const ChangedArea tail = Changed(t, white, box.x + box.w - ellipsis, box.x + box.w);
  ASSERT_GT(tail.count, 0);
  EXPECT_GE(tail.x1, box.x + box.w - ellipsis / 2);  // it reaches the box's right edge
  EXPECT_LE(tail.y1 - tail.y0 + 1, kGothic.Height / 3);
  EXPECT_GT(all.y1 - all.y0 + 1, kGothic.Height / 2);  // ideographs before it

  // Without the ellipsis flag the same text is cut off instead.
  TTC cut(72, 32);
  cut.PixelFill(white);
  ASSERT_TRUE(cut.drawText(kGothic, box, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
  EXPECT_NE(Dump(cut), Dump(t));
}

TEST_F(QtDisplay, TextUsesTheContextColour) {
  const Cardinal white = 0xFFFFFFFF;
  TTC t(40, 24);
  t.PixelFill(white);
  ASSERT_NE(t.Handle(), nullptr);
  EXPECT_EQ(t.Handle()->setTextColor(0x000000FF), 0u);
  ASSERT_TRUE(t.drawText(kGothic, sBox{0, 0, 40, 24}, u"乗算", DT_LEFT | DT_SINGLELINE));
  // Red over opaque white: fully covered pixels are red, the edges lie
  // between red and white.
  int red = 0, edge = 0, other = 0;
  for (const auto& row : Dump(t))
    for (Cardinal p : row) {
      const Cardinal g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (p == white) continue;
      if (p == kRed)
        ++red;
      else if ((p & 0xFFFF0000u) == kRed && g == b)
        ++edge;
      else
        ++other;
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(edge, 0);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(t.Handle()->getTextColor(), 0x000000FFu);
}

// ---------------------------------------------------------------------------
// Copies to windows and device contexts

TTC* MakeSample() {
  // Distinct colours; one pixel transparent, which the screen shows opaque.
  auto* t = new TTC(4, 3);
  Load(*t, {{0xFF102030, 0xFF405060, 0xFF708090, 0x00A0B0C0},
            {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC},
            {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}});
  return t;
}

Pixels Opaque(Pixels rows) {
  for (auto& row : rows)
    for (Cardinal& p : row)
      p |= 0xFF000000u;
  return rows;
}

TEST_F(QtDisplay, FlipToWidgetThroughItsPaintHandler) {
  std::unique_ptr<TTC> img(MakeSample());
  const Pixels shown = Opaque(Dump(*img));
  const Cardinal black = 0xFF000000;
  struct Case {
    const char* name;
    QSize widget;
    int32_t x, y;
    bool autosize;
    std::function<Cardinal(int, int)> expected;
  };
  const Case cases[] = {
      {"same size, autosize",
       {4, 3},
       5,
       5,
       true,
       [&](int x, int y) { return shown[size_t(y)][size_t(x)]; }},
      {"at a point",
       {8, 6},
       2,
       1,
       false,
       [&](int x, int y) {
         const bool in = x >= 2 && x < 6 && y >= 1 && y < 4;
         return in ? shown[size_t(y - 1)][size_t(x - 2)] : black;
       }},
      {"stretched twice",
       {8, 6},
       2,
       1,
       true,
       [&](int x, int y) { return shown[size_t(y / 2)][size_t(x / 2)]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintWidget w;
    w.resize(c.widget);
    bool flipped = false;
    w.onPaint = [&](QWidget& self) {
      {
        QPainter p(&self);
        p.fillRect(self.rect(), Qt::black);
      }
      QtWidgetDC dc(self);
      flipped = img->Flip2HWND(dc, c.x, c.y, c.autosize);
    };
    const QImage grabbed = w.grab().toImage();
    EXPECT_TRUE(flipped);
    ASSERT_EQ(grabbed.size(), c.widget);
    const Pixels got = Dump(grabbed);
    for (int y = 0; y < c.widget.height(); ++y)
      for (int x = 0; x < c.widget.width(); ++x)
        EXPECT_EQ(got[size_t(y)][size_t(x)], c.expected(x, y)) << x << "," << y;
  }
}

TEST_F(QtDisplay, PaintBoxAndItsRefusals) {
  std::unique_ptr<TTC> img(MakeSample());
  PaintWidget box;
  box.resize(6, 5);
  // Outside a paint event a widget cannot be painted: nothing happens.
  QtWidgetDC outside(box);
  EXPECT_FALSE(img->Flip2PAINTBOX(outside, 1, 1, false));
  EXPECT_EQ(outside.getSize().x, 6);
  EXPECT_EQ(outside.getSize().y, 5);

  bool flipped = false;
  box.onPaint = [&](QWidget& self) {
    {
      QPainter p(&self);
      p.fillRect(self.rect(), Qt::black);
    }
    QtWidgetDC dc(self);
    flipped = img->Flip2PAINTBOX(dc, 1, 1, false);
  };
  const Pixels got = Dump(box.grab().toImage());
  EXPECT_TRUE(flipped);
  EXPECT_EQ(got[1][1], 0xFF102030u);
  EXPECT_EQ(got[3][4], 0xFF000004u);
  EXPECT_EQ(got[0][0], 0xFF000000u);

  // An image without memory context shows nothing.
  TTC noDC(4, 3, false);
  QImage target(6, 5, QImage::Format_ARGB32);
  target.fill(0xFF000000u);
  QPainter p(&target);
  QtPainterDC canvas(p);
  EXPECT_FALSE(noDC.Flip2Canvas(canvas, 0, 0));
  p.end();
  EXPECT_EQ(Dump(target), Pixels(5, std::vector<Cardinal>(6, 0xFF000000u)));
  EXPECT_FALSE(img->Flip2Canvas(canvas, 0, 0));  // the painter has ended
}

TEST_F(QtDisplay, FlipToPainterAndBltDIBAreUpright) {
  std::unique_ptr<TTC> img(MakeSample());
  TMTC topDown(4, 3);
  Load(topDown, Dump(*img));
  const Pixels shown = Opaque(Dump(*img));
  struct Case {
    const char* name;
    std::function<int32_t(TDisplayDC&)> show;
    int32_t x, y;
  };
  const Case cases[] = {
      {"Flip2HDC", [&](TDisplayDC& dc) { return img->Flip2HDC(dc, 1, 2) ? 3 : 0; }, 1, 2},
      {"Flip2Canvas", [&](TDisplayDC& dc) { return img->Flip2Canvas(dc, 0, 0) ? 3 : 0; }, 0, 0},
      {"bltDIB bottom-up", [&](TDisplayDC& dc) { return bltDIB(*img, dc, 2, 0); }, 2, 0},
      {"bltDIB top-down", [&](TDisplayDC& dc) { return bltDIB(topDown, dc, 0, 3); }, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage target(7, 6, QImage::Format_RGB32);
    target.fill(0xFF000000u);
    {
      QPainter p(&target);
      QtPainterDC dc(p);
      EXPECT_EQ(dc.getSize().x, 7);
      EXPECT_EQ(c.show(dc), 3);
    }
    const Pixels got = Dump(target);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool in = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 3;
        EXPECT_EQ(got[size_t(y)][size_t(x)],
                  in ? shown[size_t(y - c.y)][size_t(x - c.x)] : 0xFF000000u)
            << x << "," << y;
      }
  }
}

TEST_F(QtDisplay, FlipOntoAnotherDisplayImageKeepsAllBytes) {
  std::unique_ptr<TTC> img(MakeSample());
  TTC dst(6, 4);
  dst.PixelFill(kWhite0);
  ASSERT_NE(dst.Handle(), nullptr);
  EXPECT_TRUE(img->Flip2HDC(*dst.Handle(), 1, 1));
  const Pixels src = Dump(*img);
  const Pixels got = Dump(dst);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool in = x >= 1 && x < 5 && y >= 1;
      EXPECT_EQ(got[size_t(y)][size_t(x)], in ? src[size_t(y - 1)][size_t(x - 1)] : kWhite0);
    }
  // Stretched over a whole display image.
  TTC big(8, 6);
  EXPECT_TRUE(img->Flip2HWND(*big.Handle(), 0, 0, true));
  EXPECT_EQ(big.getColor(7, 0), 0x00A0B0C0u);
  EXPECT_EQ(big.getColor(6, 1), 0x00A0B0C0u);
  EXPECT_EQ(big.getColor(0, 5), 0xFF000001u);
}

TEST_F(QtDisplay, CopyFromImageControl) {
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.setPixel(0, 0, 0x80112233);
  picture.setPixel(1, 0, 0xFF445566);
  picture.setPixel(0, 1, 0x00778899);
  picture.setPixel(1, 1, 0xFFAABBCC);
  TTC t(3, 3);
  t.PixelFill(kWhite0);
  EXPECT_TRUE(t.copy(QtImageControl(picture, QSize(2, 2)), TPoint{1, 1}, SRCCOPY));
  EXPECT_EQ(Dump(t), (Pixels{{kWhite0, kWhite0, kWhite0},
                             {kWhite0, 0x80112233, 0xFF445566},
                             {kWhite0, 0x00778899, 0xFFAABBCC}}));
  // A picture without alpha reads as opaque; the control's size bounds it.
  QImage rgb(2, 2, QImage::Format_RGB32);
  rgb.fill(0xFF010203u);
  EXPECT_TRUE(t.copy(QtImageControl(rgb, QSize(1, 5)), TPoint{0, 0}, SRCINVERT));
  EXPECT_EQ(t.getColor(0, 0), 0xFFFEFDFCu);  // $00FFFFFF xor $FF010203
  EXPECT_EQ(t.getColor(0, 1), 0xFFFEFDFCu);
  EXPECT_EQ(t.getColor(0, 2), kWhite0);
  EXPECT_FALSE(t.copy(QtImageControl(QImage(), QSize(2, 2)), TPoint{0, 0}, SRCCOPY));
}

}  // namespace
