// The text editor's marks over the view: selected characters, clause
// underlines, the bounding box and the caret, each inverted so that the
// same drawing again restores the picture.
#include "main/docwindow/textMarks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "main/docwindow/paperView.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/text/textEditor.h"

namespace textmarks {

// The colour of the caret, the selected characters and the bounding box.
constexpr sBGRA kMarkColour{{0xC8, 0xC8, 0xC8, 0}};
// The bounding box lies this far outside the display rectangle (paper
// pixels).
constexpr int32_t kBoundingMargin = 8;

using TQuad = std::array<sFPos, 4>;

// The box clipped to the image; empty when nothing is left.
sBox ClipToImage(const TMTC& AImage, const sBox& ABox) {
  const sSize* size = AImage.PSZ();
  if (size == nullptr) return sBox{{{0, 0, 0, 0}}};
  const int32_t x0 = std::max(ABox.x, 0), y0 = std::max(ABox.y, 0);
  const int32_t x1 = std::min(ABox.x + ABox.w, size->x);
  const int32_t y1 = std::min(ABox.y + ABox.h, size->y);
  return sBox{{{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)}}};
}

void XorPixel(TMTC& AImage, int32_t x, int32_t y, sBGRA AColour) {
  sBGRA* p = AImage.pixelAt(x, y);
  p->B ^= AColour.B;
  p->G ^= AColour.G;
  p->R ^= AColour.R;
}

// Nonzero winding of the quadrilateral about the point.
bool InsideQuad(const TQuad& AQuad, double x, double y) {
  int32_t winding = 0;
  for (size_t i = 0; i < 4; ++i) {
    const sFPos& a = AQuad[i];
    const sFPos& b = AQuad[(i + 1) % 4];
    const double cross = (double(b.x) - a.x) * (y - a.y) - (x - a.x) * (double(b.y) - a.y);
    if (a.y <= y) {
      if (b.y > y && cross > 0) ++winding;
    } else if (b.y <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The pixels (centres) inside any of the quadrilaterals (view pixels), each
// once, within the box. One flag a pixel of the box, made on the first
// quadrilateral: a mark over a large part of the view is drawn on every
// paint.
class TRegion {
 public:
  TRegion(const TMTC& AImage, const sBox& ABox) : FBox(ClipToImage(AImage, ABox)) {}
  void Add(const TQuad& AQuad) {
    double l = AQuad[0].x, r = l, t = AQuad[0].y, b = t;
    for (const sFPos& p : AQuad) {
      l = std::min(l, double(p.x));
      r = std::max(r, double(p.x));
      t = std::min(t, double(p.y));
      b = std::max(b, double(p.y));
    }
    if (!(l <= r && t <= b)) return;  // a corner that is not a number
    // Bounds beyond the box are held to it before they become integers.
    const double bx0 = FBox.x, by0 = FBox.y;
    const double bx1 = double(FBox.x) + FBox.w, by1 = double(FBox.y) + FBox.h;
    const int32_t x0 = int32_t(std::clamp(std::floor(l), bx0, bx1));
    const int32_t x1 = int32_t(std::clamp(std::ceil(r) + 1, bx0, bx1));
    const int32_t y0 = int32_t(std::clamp(std::floor(t), by0, by1));
    const int32_t y1 = int32_t(std::clamp(std::ceil(b) + 1, by0, by1));
    if (x0 >= x1 || y0 >= y1) return;
    if (FInside.empty()) FInside.assign(size_t(FBox.w) * size_t(FBox.h), 0);
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (InsideQuad(AQuad, x + 0.5, y + 0.5)) FInside[Index(x, y)] = 1;
  }
  [[nodiscard]] bool Contains(int32_t x, int32_t y) const {
    return !FInside.empty() && x >= FBox.x && y >= FBox.y && x < FBox.x + FBox.w &&
           y < FBox.y + FBox.h && FInside[Index(x, y)] != 0;
  }
  // Every pixel of the region inverted; false when it has none.
  bool Fill(TMTC& AImage, sBGRA AColour) const {
    bool drawn = false;
    ForEach([&](int32_t x, int32_t y) {
      XorPixel(AImage, x, y, AColour);
      drawn = true;
    });
    return drawn;
  }
  // The region's inner edge (a pixel with a 4-neighbour outside) inverted.
  bool Frame(TMTC& AImage, sBGRA AColour) const {
    bool drawn = false;
    ForEach([&](int32_t x, int32_t y) {
      if (Contains(x - 1, y) && Contains(x + 1, y) && Contains(x, y - 1) && Contains(x, y + 1))
        return;
      XorPixel(AImage, x, y, AColour);
      drawn = true;
    });
    return drawn;
  }

 private:
  [[nodiscard]] size_t Index(int32_t x, int32_t y) const {
    return size_t(y - FBox.y) * size_t(FBox.w) + size_t(x - FBox.x);
  }
  template <typename F>
  void ForEach(F AVisit) const {
    if (FInside.empty()) return;
    for (int32_t y = FBox.y; y < FBox.y + FBox.h; ++y)
      for (int32_t x = FBox.x; x < FBox.x + FBox.w; ++x)
        if (FInside[Index(x, y)] != 0) AVisit(x, y);
  }
  sBox FBox;
  std::vector<uint8_t> FInside;
};

const TFontTextEditor* EditorOf(const TPaperView& AView) {
  const TPaper* paper = AView.Paper();
  return paper != nullptr && paper->hasCustomTextEditor() ? paper->CtmTextEditor() : nullptr;
}

TQuad ToView(const TPaperView& AView, const TQuad& APaper) {
  TQuad q;
  for (size_t i = 0; i < 4; ++i) q[i] = AView.Geometry().PaperPos2ViewPos(APaper[i]);
  return q;
}

TQuad RectQuad(Single l, Single t, Single r, Single b) {
  return TQuad{sFPos{l, t}, sFPos{r, t}, sFPos{r, b}, sFPos{l, b}};
}

}  // namespace textmarks

using namespace textmarks;

bool drawFontSelectRgn(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  const TFontTextEditor* editor = EditorOf(AView);
  if (editor == nullptr) return false;
  TRegion region(AVRAM, ABox);
  for (const TQuad& q : editor->getSelectRect()) region.Add(ToView(AView, q));
  return region.Fill(AVRAM, kMarkColour);
}

bool drawImeClauseLine(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  const TFontTextEditor* editor = EditorOf(AView);
  if (editor == nullptr) return false;
  bool drawn = false;
  for (const STextClauseLine& line : editor->getImeClauseLine()) {
    const sRect& r = line.rect;
    const int32_t bottom = std::max(r.y1, r.y0 + 2);
    TRegion region(AVRAM, ABox);
    region.Add(ToView(AView, RectQuad(Single(r.x0), Single(r.y0), Single(r.x1), Single(bottom))));
    drawn = region.Fill(AVRAM, line.color) || drawn;
  }
  return drawn;
}

bool drawTextBoundingBox(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  const TFontTextEditor* editor = EditorOf(AView);
  if (editor == nullptr) return false;
  const sRect& r = editor->FDisplayRect;
  if (r.x0 == r.x1 && r.y0 == r.y1) return false;
  TRegion region(AVRAM, ABox);
  region.Add(ToView(AView, RectQuad(Single(r.x0 - kBoundingMargin), Single(r.y0 - kBoundingMargin),
                                    Single(r.x1 + kBoundingMargin),
                                    Single(r.y1 + kBoundingMargin))));
  return region.Frame(AVRAM, kMarkColour);
}

bool drawTextCaret(TPaperView& AView, const sFPos& AStart, const sFPos& AEnd) {
  TTC& screen = AView.ScreenBuffer();
  const sSize port = AView.ViewportSize();
  const sBox clip = ClipToImage(screen, sBox{{{0, 0, port.x, port.y}}});
  if (clip.w <= 0 || clip.h <= 0) return false;
  const sFPos a = AView.Geometry().PaperPos2ViewPos(AStart);
  const sFPos b = AView.Geometry().PaperPos2ViewPos(AEnd);
  TPoint p{int32_t(a.x), int32_t(a.y)};
  const TPoint e{int32_t(b.x), int32_t(b.y)};
  // A pen of width 2: the line doubled across its direction.
  const int32_t dx = std::abs(e.x - p.x), dy = -std::abs(e.y - p.y);
  const TPoint across = dx >= -dy ? TPoint{0, 1} : TPoint{1, 0};
  const int32_t sx = p.x < e.x ? 1 : -1, sy = p.y < e.y ? 1 : -1;
  std::set<int64_t> pixels;
  const auto plot = [&](int32_t x, int32_t y) {
    for (const TPoint q : {TPoint{x, y}, TPoint{x + across.x, y + across.y}})
      if (q.x >= clip.x && q.y >= clip.y && q.x < clip.x + clip.w && q.y < clip.y + clip.h)
        pixels.insert((int64_t(q.y) << 32) | uint32_t(q.x));
  };
  int32_t err = dx + dy;
  while (p.x != e.x || p.y != e.y) {
    plot(p.x, p.y);
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  plot(e.x, e.y);
  if (pixels.empty()) return false;
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, btm = INT32_MIN;
  for (const int64_t k : pixels) {
    const int32_t x = int32_t(uint32_t(k & 0xFFFFFFFF)), y = int32_t(k >> 32);
    XorPixel(screen, x, y, kMarkColour);
    l = std::min(l, x);
    t = std::min(t, y);
    r = std::max(r, x);
    btm = std::max(btm, y);
  }
  AView.Host().CopyToScreen(screen, sBox{{{l, t, r - l + 1, btm - t + 1}}});
  return true;
}
