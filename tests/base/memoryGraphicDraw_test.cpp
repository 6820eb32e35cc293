#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "gui/base/ttcQt.h"
#include "main/raster/ttc.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "support/qtApp.h"

namespace {

// Every pixel different, alpha included; alpha runs through 0 and 255.
TColor32 Ground(int x, int y) {
  return MakeColor32(uint8_t(x * 20), uint8_t(y * 25), uint8_t(255 - x * 7 - y),
                     uint8_t(x * y * 9));
}
TColor32 Drawn(int x, int y) {
  static const uint8_t kAlphas[] = {0, 255, 128, 1, 77, 254};
  return MakeColor32(uint8_t(250 - x * 30), uint8_t(x * 40 + y), uint8_t(y * 50),
                     kAlphas[(x + y) % 6]);
}

TColor32 ToColor32(Cardinal v) {
  return TColor32::FromBGRA(v);
}

// Installs the Qt display layer for one test and puts back what was there.
class SurfaceOnDC : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    previous_ = SetDisplayDCFactory(nullptr);
    InstallQtDisplayLayer();
    src_.SetSize(6, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        *src_.Seek(x, y) = Drawn(x, y);
  }
  void TearDown() override { SetDisplayDCFactory(previous_); }

  // A display image (bottom-up rows) and a surface with the same pixels.
  static void MakeGround(TTC& image, TMemoryGraphic& surface) {
    ASSERT_TRUE(surface.SetSize(image.Width(), image.Height()));
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        image.pixelAt(x, y)->all = Ground(x, y).bgra();
        *surface.Seek(x, y) = Ground(x, y);
      }
  }

  fptrMakeDisplayDC previous_ = nullptr;
  TMemoryGraphic src_{Color32Clear};
};

TEST_F(SurfaceOnDC, BlendingDrawEqualsBlendImageOnTheSamePixels) {
  struct Case {
    int dx, dy, w, h, sx, sy;
    TBlendProc rgb, a;
    bool ok;
  };
  const Case cases[] = {
      {2, 1, 6, 5, 0, 0, LerpByteSingle, LerpByteSingle, true},
      {-2, 3, 8, 10, 1, 0, LerpByteSingle, BlendKeep, true},  // cut on the left and below
      {9, 7, 6, 5, 0, 0, BlendCopy, BlendCopy, true},         // cut to the context
      {0, 0, 6, 5, -2, -1, BlendKeep, LerpByteSingle, true},  // negative source position
      {3, 2, 40, 40, 4, 3, LerpByteSingle, BlendCopy, true},  // cut to the surface
      {12, 0, 6, 5, 0, 0, LerpByteSingle, LerpByteSingle, false},
      {0, 0, 6, 5, 6, 0, LerpByteSingle, LerpByteSingle, false},
  };
  for (const Case& c : cases) {
    TTC image(12, 9);
    ASSERT_NE(image.Handle(), nullptr);
    TMemoryGraphic want;
    MakeGround(image, want);
    EXPECT_EQ(src_.Draw(*image.Handle(), c.dx, c.dy, c.w, c.h, c.sx, c.sy, c.rgb, c.a), c.ok)
        << c.dx << "," << c.dy;
    EXPECT_EQ(want.BlendImage(c.dx, c.dy, c.w, c.h, src_, c.sx, c.sy, c.rgb, c.a), c.ok);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x)
        EXPECT_EQ(ToColor32(image.getColor(x, y)), *want.Seek(x, y))
            << c.dx << "," << c.dy << " at " << x << "," << y;
  }
}

TEST_F(SurfaceOnDC, PlainDrawCopiesTheBlockOpaque) {
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool ok;
    // The context's pixel (x, y) shows surface pixel (srcX, srcY) opaque;
    // -1: untouched.
    int x, y, srcX, srcY;
  };
  const Case cases[] = {
      {1, 2, 4, 3, 0, 0, true, 1, 2, 0, 0},
      {1, 2, 4, 3, 0, 0, true, 5, 2, -1, -1},
      {1, 2, 4, 3, -1, 0, true, 1, 2, -1, -1},  // negative SX moves the destination
      {1, 2, 4, 3, -1, 0, true, 2, 2, 0, 0},
      {1, 2, 4, 3, -1, 0, true, 5, 2, -1, -1},  // and shortens the block
      {0, 0, 9, 9, 4, 3, true, 1, 1, 5, 4},     // cut to the surface
      {0, 0, 9, 9, 4, 3, true, 2, 0, -1, -1},
      {-3, 0, 6, 5, 0, 0, true, 0, 0, 3, 0},  // the context clips its side
      {8, 0, 6, 5, 0, 0, true, 9, 4, 1, 4},
      {0, 0, 6, 5, 6, 0, false, 0, 0, -1, -1},
      {0, 0, 0, 5, 0, 0, false, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    TTC image(10, 6);
    ASSERT_NE(image.Handle(), nullptr);
    TMemoryGraphic ground;
    MakeGround(image, ground);
    EXPECT_EQ(src_.Draw(*image.Handle(), c.dx, c.dy, c.w, c.h, c.sx, c.sy), c.ok) << c.dx;
    TColor32 want = Ground(c.x, c.y);
    if (c.srcX >= 0) {
      want = Drawn(c.srcX, c.srcY);
      want.a = 255;
    }
    EXPECT_EQ(ToColor32(image.getColor(c.x, c.y)), want)
        << c.dx << "," << c.sx << " at " << c.x << "," << c.y;
  }
  TMemoryGraphic none;
  TTC image(2, 2);
  EXPECT_FALSE(none.Draw(*image.Handle(), 0, 0, 2, 2, 0, 0));
  EXPECT_FALSE(none.Draw(*image.Handle(), 0, 0, 2, 2, 0, 0, BlendCopy, BlendCopy));
  EXPECT_FALSE(src_.Draw(*image.Handle(), 0, 0, 2, 2, 0, 0, nullptr, BlendCopy));
}

// A display image is read upright whatever its row order; a box that leaves
// the image or an image of another size is refused.
TEST_F(SurfaceOnDC, ImageContextReadsBack) {
  TTC image(5, 4);
  TMemoryGraphic ground;
  MakeGround(image, ground);
  TTC into(3, 2, false);
  ASSERT_TRUE(image.Handle()->readPixels(sBox{{{2, 1, 3, 2}}}, *into.TCDS()));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(ToColor32(into.getColor(x, y)), Ground(x + 2, y + 1));
  EXPECT_FALSE(image.Handle()->readPixels(sBox{{{3, 1, 3, 2}}}, *into.TCDS()));
  EXPECT_FALSE(image.Handle()->readPixels(sBox{{{-1, 0, 3, 2}}}, *into.TCDS()));
  EXPECT_FALSE(image.Handle()->readPixels(sBox{{{0, 0, 2, 2}}}, *into.TCDS()));
}

// A painter reads back what it paints on when that is an image seen through
// at most a translation; copies onto it show opaque.
TEST_F(SurfaceOnDC, PainterContextReadsItsImage) {
  QImage canvas(8, 6, QImage::Format_ARGB32);
  canvas.fill(QColor(10, 20, 30, 40));
  {
    QPainter p(&canvas);
    p.translate(3, 2);
    QtPainterDC dc(p);
    TTC into(2, 2, false);
    ASSERT_TRUE(dc.readPixels(sBox{{{0, 0, 2, 2}}}, *into.TCDS()));
    EXPECT_EQ(ToColor32(into.getColor(1, 1)), MakeColor32(30, 20, 10, 40));
    EXPECT_FALSE(dc.readPixels(sBox{{{4, 0, 2, 2}}}, *into.TCDS()));  // past the image
    TMemoryGraphic one(1, 1, MakeColor32(200, 100, 50, 255));
    EXPECT_TRUE(one.Draw(dc, 1, 0, 1, 1, 0, 0, LerpByteSingle, BlendKeep));
    p.translate(0.5, 0);  // pixels no longer whole
    EXPECT_FALSE(dc.readPixels(sBox{{{0, 0, 2, 2}}}, *into.TCDS()));
    p.translate(-0.5, 0);
    p.rotate(30);
    EXPECT_FALSE(dc.readPixels(sBox{{{0, 0, 2, 2}}}, *into.TCDS()));
  }
  EXPECT_EQ(canvas.pixel(4, 2), qRgba(50, 100, 200, 255));
  EXPECT_EQ(canvas.pixel(3, 2), qRgba(10, 20, 30, 40));
}

// A control that paints an opaque ground and blends a surface over it in
// its own paint event, with the painter it is given there.
class BlendingWidget : public QWidget {
 public:
  BlendingWidget(const TMemoryGraphic& src, QWidget* parent = nullptr)
      : QWidget(parent), src_(src) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  int paints = 0;
  bool drawn = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QImage ground(width(), height(), QImage::Format_ARGB32);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        TColor32 c = Ground(x, y);
        c.a = 255;
        ground.setPixel(x, y, c.bgra());
      }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, ground);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QtPainterDC dc(p);
    ++paints;
    drawn = src_.Draw(dc, 2, 1, 6, 5, 0, 0, LerpByteSingle, LerpByteSingle);
  }

 private:
  const TMemoryGraphic& src_;
};

// The widget's pixels, from (x0, y0) of a captured image, are the opaque
// ground with the surface blended over it as BlendImage blends.
void ExpectBlendedGround(const QImage& captured, int x0, int y0, const TMemoryGraphic& src) {
  TMemoryGraphic want;
  ASSERT_TRUE(want.SetSize(10, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      TColor32 c = Ground(x, y);
      c.a = 255;
      *want.Seek(x, y) = c;
    }
  ASSERT_TRUE(want.BlendImage(2, 1, 6, 5, src, 0, 0, LerpByteSingle, LerpByteSingle));
  const QImage image = captured.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      TColor32 c = *want.Seek(x, y);
      c.a = 255;
      EXPECT_EQ(ToColor32(image.pixel(x0 + x, y0 + y)), c) << "at " << x << "," << y;
    }
}

// Inside a paint event the painter stands on the widget while the pixels
// lie in what the widget is painted into; the blend reads them there, also
// when the widget is painted at an offset (a child, a render at a point).
TEST_F(SurfaceOnDC, BlendingDrawInsideAPaintEvent) {
  {
    BlendingWidget w(src_);
    w.resize(10, 8);
    const QImage grabbed = w.grab().toImage();
    ASSERT_GT(w.paints, 0);
    EXPECT_TRUE(w.drawn);
    ExpectBlendedGround(grabbed, 0, 0, src_);
  }
  {
    BlendingWidget w(src_);
    w.resize(10, 8);
    QImage target(16, 12, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    w.render(&target, QPoint(3, 2));
    ASSERT_GT(w.paints, 0);
    EXPECT_TRUE(w.drawn);
    ExpectBlendedGround(target, 3, 2, src_);
  }
  {
    QWidget parent;
    parent.resize(20, 16);
    BlendingWidget child(src_, &parent);
    child.setGeometry(5, 4, 10, 8);
    const QImage grabbed = parent.grab().toImage();
    ASSERT_GT(child.paints, 0);
    EXPECT_TRUE(child.drawn);
    ExpectBlendedGround(grabbed, 5, 4, src_);
  }
}

TEST_F(SurfaceOnDC, WidgetContextCannotBeReadBack) {
  QWidget w;
  w.resize(8, 6);
  QtWidgetDC dc(w);
  TTC into(2, 2, false);
  EXPECT_FALSE(dc.readPixels(sBox{{{0, 0, 2, 2}}}, *into.TCDS()));
  EXPECT_FALSE(src_.Draw(dc, 0, 0, 2, 2, 0, 0, LerpByteSingle, LerpByteSingle));
}

}  // namespace
