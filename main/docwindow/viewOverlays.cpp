/*
 * Collects each overlay figure's pixels in a set, then inverts them in the screen buffer, one
 * figure at a time. TXorFigure gathers points through Plot, Line, Rect and Circle, and Draw then
 * XORs them within the clipped box and empties the set. drawTransformFrame uses it to draw the
 * free-transform anchor, frame and handles at their view positions. drawGlyphOutline hands a
 * canvas over AVRAM to the view's outline callback.
 */
#include "main/docwindow/viewOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "main/docwindow/figureTools.h"
#include "main/docwindow/paperView.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/transform/selectTransform.h"

namespace {

// The pixels of one figure, each once, XORed with the pen's colour inside
// the box.
class TXorFigure {
 public:
  TXorFigure(TMTC& AImage, const sBox& ABox) : FImage(AImage), FBox(ABox) {
    const sSize* size = AImage.PSZ();
    // With no image size the box stays empty, so Draw changes nothing.
    if (size == nullptr) {
      FBox = sBox{0, 0, 0, 0};
      return;
    }
    const int32_t x0 = std::max(FBox.x, 0), y0 = std::max(FBox.y, 0);
    const int32_t x1 = std::min(FBox.x + FBox.w, size->x);
    const int32_t y1 = std::min(FBox.y + FBox.h, size->y);
    // The box is cut to the image, and a negative width or height becomes 0.
    FBox = sBox{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  }
  // y goes in the high 32 bits and x as unsigned in the low bits, so a negative x cannot spill
  // into y. The set keeps a pixel plotted twice by one figure from cancelling itself.
  void Plot(int32_t x, int32_t y) { FPoints.insert((int64_t(y) << 32) | uint32_t(x)); }
  // A line without its last pixel.
  void Line(TPoint a, TPoint b) {
    int32_t x = a.x, y = a.y;
    const int32_t dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int32_t sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int32_t err = dx + dy;
    // From (0,0) to (3,1) this plots (0,0), (1,0) and (2,1), then stops on reaching b.
    while (x != b.x || y != b.y) {
      Plot(x, y);
      const int32_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  // The outline of [l, r) x [t, b).
  void Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t x = l; x < r; ++x) {
      Plot(x, t);
      Plot(x, b - 1);
    }
    for (int32_t y = t; y < b; ++y) {
      Plot(l, y);
      Plot(r - 1, y);
    }
  }
  // The outline of the circle inscribed in [l, r) x [t, b).
  void Circle(int32_t l, int32_t t, int32_t r, int32_t b) {
    // For the 8-pixel handles, l = a.x-4 and r = a.x+4 give a centre at a.x-0.5 and a radius of
    // 3.5.
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const double radius = (r - l - 1) / 2.0;
    for (int32_t y = t; y < b; ++y) {
      for (int32_t x = l; x < r; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::fabs(d - radius) < 0.5) Plot(x, y);
      }
    }
  }
  // Inverts the figure's pixels and forgets them.
  void Draw() {
    for (const int64_t key : FPoints) {
      const int32_t x = int32_t(uint32_t(key & 0xFFFFFFFF));
      const int32_t y = int32_t(key >> 32);
      if (x < FBox.x || y < FBox.y || x >= FBox.x + FBox.w || y >= FBox.y + FBox.h) continue;
      sBGRA* p = FImage.pixelAt(x, y);
      // Alpha is left alone, and inverting the same pixels again restores them.
      p->B ^= 0xAA;
      p->G ^= 0xAA;
      p->R ^= 0xAA;
    }
    FPoints.clear();
  }

 private:
  TMTC& FImage;
  sBox FBox;
  std::set<int64_t> FPoints;
};

}  // namespace

bool drawTransformFrame(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  const TPaper* paper = AView.Paper();
  const TSelectTransform* engine = paper != nullptr ? paper->FreeTransformer() : nullptr;
  if (engine == nullptr) return false;
  const TViewGeometry& geometry = AView.Geometry();
  const auto at = [&](eMarkerType m) {
    return geometry.PaperPos2ViewPosInt(engine->getMarkerPoints(m));
  };
  TXorFigure figure(AVRAM, ABox);
  const TPoint a = at(mtAnchor);
  figure.Circle(a.x - 4, a.y - 4, a.x + 4, a.y + 4);
  // Each figure is drawn by itself, so a pixel shared by two figures, such as where the cross
  // meets the circle, is inverted twice and keeps its colour.
  figure.Draw();
  figure.Line(TPoint{a.x - 4, a.y}, TPoint{a.x + 4, a.y});
  figure.Draw();
  figure.Line(TPoint{a.x, a.y - 4}, TPoint{a.x, a.y + 4});
  figure.Draw();
  const eMarkerType corners[4] = {mtTopLeft, mtTopRight, mtBottomRight, mtBottomLeft};
  // Starting from the bottom-left corner makes the first edge run to the top-left, which closes
  // the frame.
  TPoint last = at(mtBottomLeft);
  for (const eMarkerType m : corners) {
    const TPoint p = at(m);
    figure.Line(last, p);
    figure.Draw();
    figure.Rect(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
    figure.Draw();
    last = p;
  }
  for (const eMarkerType m : {mtTop, mtRight, mtBottom, mtLeft}) {
    const TPoint p = at(m);
    figure.Rect(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
    figure.Draw();
  }
  return true;
}

bool drawGlyphOutline(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  if (!AView.FigureOutline()) return false;
  TImageGlyphCanvas canvas(AVRAM, ABox);
  return AView.FigureOutline()(canvas);
}

