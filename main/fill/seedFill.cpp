/*
 * A scan-line seed fill over a pending-point store. CSeedFillCore::start takes points one at a
 * time with unshift and widens each into a run of open pixels. The subclass writes the run, and
 * the left end of each open run on the rows above and below is queued. Subclasses supply the tests
 * and the writing. CSeedFillTC compares colours with the seed's and writes graded coverage that
 * later blocks revisits. The alpha variant compares colours laid over a background, and the mask
 * variant also blocks unselected pixels. RunSeedFill wraps start and discards an overflowed fill.
 */
#include "main/fill/seedFill.h"

#include <algorithm>

#include "main/raster/color.h"
#include "main/raster/vch.h"
#include "main/raster/warning.h"

namespace detail {

sBGRA LayOver(sBGRA s, sBGRA b, uint32_t a) {
  // With a 255, c is 8388735, so b gets weight 0 and each channel comes out as s's. With a 0, c is
  // 0 and the result is b's channel, because bc * 8388735 >> 23 equals bc for any byte.
  const uint64_t c = uint64_t(a) * 32897u;
  auto mix = [&](uint8_t sc, uint8_t bc) {
    return uint8_t((uint64_t(sc) * c + uint64_t(bc) * (8388735u - c)) >> 23);
  };
  sBGRA r;
  r.B = mix(s.B, b.B);
  r.G = mix(s.G, b.G);
  r.R = mix(s.R, b.R);
  r.A = b.A;
  return r;
}

}  // namespace detail

namespace {

Cardinal SquaredRgbDistance(sBGRA p, sBGRA k) {
  // The greatest possible result is 3 * 255^2 = 195075.
  const int32_t db = int32_t(p.B) - k.B, dg = int32_t(p.G) - k.G, dr = int32_t(p.R) - k.R;
  return Cardinal(db * db + dg * dg + dr * dr);
}

bool Inside(const sRect& r, int32_t x, int32_t y) {
  // Right and bottom edges are exclusive.
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

}  // namespace

// ---- CSeedFillCore

CSeedFillCore::CSeedFillCore(int32_t capacity) : CDynStack(int32_t(sizeof(TPoint)), capacity) {}

bool CSeedFillCore::IsFillable(int32_t x, int32_t y) const {
  // The limit is inclusive: with limitVal 10, a difference of (3,0,0), distance 9, is fillable,
  // and (2,2,2), distance 12, is not.
  return ColorDistance(x, y) <= Cardinal(limitVal);
}

bool CSeedFillCore::PrepareSeed(const TPoint&) {
  return true;
}

int32_t CSeedFillCore::ExtendSpan(TPoint& seed, sRange& span) {
  const int32_t y = seed.y;
  // A queued point may have been filled by another run since it was queued; the blocked test
  // rejects it here, and this is what stops pixels from being filled twice.
  if (!open(seed.x, y)) return 0;
  int32_t r = seed.x;
  while (r < clipRect.x1 - 1 && open(r + 1, y)) ++r;
  int32_t l = seed.x;
  while (l > clipRect.x0 && open(l - 1, y)) --l;
  span = sRange{l, r};
  seed.x = l;
  return r - l + 1;
}

void CSeedFillCore::PushRowSpans(int32_t y, const sRange& span) {
  // ExtendSpan keeps the span inside the clip's x range, so this mainly rejects rows above or
  // below the clip.
  if (!Inside(clipRect, span.min, y)) return;
  bool inRun = false;
  for (int32_t x = span.min; x <= span.max; ++x) {
    const bool o = open(x, y);
    // Only the first pixel of each open run is queued; ExtendSpan later widens it, possibly beyond
    // this span.
    if (o && !inRun) {
      const TPoint p{x, y};
      (void)push(&p);  // a full store sets the overflow flag
    }
    inRun = o;
  }
}

bool CSeedFillCore::start(const TPoint& seed, int32_t limit) {
  if (limit > 0) limitVal = limit;
  // Failure here means the store has no memory.
  if (!resetStack()) return false;
  if (!Inside(clipRect, seed.x, seed.y)) return false;
  // PrepareSeed runs before the first IsFillable, because subclasses set keyColor in it.
  if (!PrepareSeed(seed)) return false;
  (void)push(&seed);
  TPoint p;
  // The loop stops as soon as overflow is flagged, leaving a partial fill.
  while (!chkOverflow() && unshift(&p)) {
    sRange span{};
    const int32_t n = ExtendSpan(p, span);
    if (n <= 0) continue;
    FillSpan(span.min, p.y, n);
    PushRowSpans(p.y - 1, span);
    PushRowSpans(p.y + 1, span);
  }
  // An overflow still answers true; the caller must check chkOverflow, as RunSeedFill does.
  if (chkOverflow()) return true;
  return FinishFill();
}

// ---- CSeedFillTC

CSeedFillTC::CSeedFillTC(int32_t capacity, const sRect& clip, TChannel& target, const TMTC& image)
    : CSeedFillCore(capacity), imageTC(image), maskTC(target) {
  // The clip is clamped so that every read and write stays within both image and target. Example:
  // clip (-5,-5,1000,1000) with a 640x480 image and target becomes (0,0,640,480).
  clipRect = sRect{{{std::max(clip.x0, 0), std::max(clip.y0, 0),
                     std::min({clip.x1, image.Width(), target.Width()}),
                     std::min({clip.y1, image.Height(), target.Height()})}}};
}

bool CSeedFillTC::IsBlocked(int32_t x, int32_t y) const {
  return maskTC.getColor(x, y) != 0;
}

int32_t CSeedFillTC::FillSpan(int32_t x, int32_t y, int32_t n) {
  const uint64_t lim = Cardinal(limitVal);
  uint8_t* t = maskTC.seek(x, y);
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t d = ColorDistance(x + i, y);
    // d <= limitVal here: only fillable pixels reach FillSpan.
    const uint64_t v = lim == 0 ? 0 : (lim - std::min(d, lim)) * 255 / lim;
    t[i] = uint8_t(std::max<uint64_t>(v, 1));
  }
  return n;
}

Cardinal CSeedFillTC::ColorDistance(int32_t x, int32_t y) const {
  return SquaredRgbDistance(*imageTC.pixelAt(x, y), keyColor);
}

bool CSeedFillTC::FinishFill() {
  if (useAntiAlias)
    maskTC.makeInflateAA(255);
  else
    maskTC.makeInflateNA(255);
  sRect r;
  return maskTC.findRect(r);
}

bool CSeedFillTC::PrepareSeed(const TPoint& seed) {
  // The seed's distance to itself is 0, so it passes IsFillable whenever it is not blocked.
  keyColor = *imageTC.pixelAt(seed.x, seed.y);
  return true;
}

// ---- CSeedFillTCWithAlpha

CSeedFillTCWithAlpha::CSeedFillTCWithAlpha(int32_t capacity, const sRect& clip, TChannel& target,
                                           const TMTC& image)
    : CSeedFillTC(capacity, clip, target, image) {
  bgColor.all = 0x00FFFFFFu;
}

bool CSeedFillTCWithAlpha::PrepareSeed(const TPoint& seed) {
  const sBGRA s = *imageTC.pixelAt(seed.x, seed.y);
  keyColor = s;
  // A fully transparent seed keeps its raw colour as key; ColorDistance then looks at alpha alone.
  bAlpha = s.A == 0;
  if (!bAlpha) {
    if (GetLuminance(s) > 128) bgColor.all = 0;
    keyColor = detail::LayOver(s, bgColor, s.A);
  }
  return true;
}

Cardinal CSeedFillTCWithAlpha::ColorDistance(int32_t x, int32_t y) const {
  const sBGRA p = *imageTC.pixelAt(x, y);
  const Cardinal a = p.A;
  // With limit 10, alpha values 0 to 2 qualify (2*4 = 8), and alpha 3 gives 18.
  if (bAlpha) return a * a * 2;
  if (a == 0) return 0x30000;  // beyond any limit a preference can give
  // An opaque pixel skips LayOver, which would return its red, green and blue unchanged, and alpha
  // does not enter the distance.
  if (a == 255) return SquaredRgbDistance(p, keyColor);
  return SquaredRgbDistance(detail::LayOver(p, bgColor, a), keyColor);
}

// ---- CSeedFillTCWithMask

CSeedFillTCWithMask::CSeedFillTCWithMask(int32_t capacity, const CBlockVCH& selection,
                                         const TPoint& selectOffset, const sRect& clip,
                                         TChannel& target, const TMTC& image)
    : CSeedFillTCWithAlpha(capacity, clip, target, image),
      selectOfs(selectOffset),
      selectTC(selection) {}

bool CSeedFillTCWithMask::IsBlocked(int32_t x, int32_t y) const {
  // The selection is read only where the target byte is still 0.
  return CSeedFillTC::IsBlocked(x, y) ||
         selectTC.pixelGet2(x + selectOfs.x, y + selectOfs.y) == 0;
}

// ---- The document's way of running it

bool RunSeedFill(CSeedFillTC& filler, const TPoint& seed, int32_t limit) {
  const bool ok = filler.start(seed, limit);
  // A true answer with overflow set means a partial fill. The target's whole clip rectangle is
  // zeroed and false is returned, so that fill is never taken.
  if (ok && filler.chkOverflow()) {
    ShowWarning(kMsgSeedFillTooComplex);
    sRect r = filler.clipRect;
    if (r.x1 > r.x0 && r.y1 > r.y0) {
      sBox box{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
      (void)filler.target().fillBox(box, 0);
    }
    return false;
  }
  return ok;
}
