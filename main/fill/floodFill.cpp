/*
 * Fills the 4-connected region of matching colour with a scanline queue and records it in the
 * FPixelsChecked mark array; the target gets 255 only after the fill succeeds, followed by the
 * optional anti-alias pass. RunFill seeds one horizontal run with lineFill. Each dequeued run
 * probes the rows above and below it, and every fillable pixel found starts a new run. fillable
 * combines the range bounds, the marks, the tolerance test and, for the selection-bound filler,
 * FMaskJudge, which prepareJudge must build before RunFill. The anti-alias pass reads only the
 * marks and the target's bounding box, and writes ramps through targetAt.
 */
#include "main/fill/floodFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "main/raster/vch.h"

// ---- CFloodFillRangeQueue

CFloodFillRangeQueue::CFloodFillRangeQueue(uint32_t initialSize)
    : FLength(std::max<uint32_t>(initialSize, 1)) {}

// Runs are written at FHead + FSize. Example: FLength 4, FHead 2, FSize 2 moves both runs to slots
// 0 and 1 and writes slot 2. FHead 0, FSize 4 leaves them in place, doubles to 8 and writes slot
// 4.
void CFloodFillRangeQueue::Enqueue(const SFloodFillRange& range) {
  // The array is taken on the first run so that making a queue never fails.
  if (FArrayFd.size() < FLength) FArrayFd.resize(FLength);
  if (FHead + FSize > FLength - 1) {
    std::copy(FArrayFd.begin() + FHead, FArrayFd.begin() + FHead + FSize, FArrayFd.begin());
    FHead = 0;
  }
  // Doubling only happens after compaction has set FHead to 0, so the write index FSize lies
  // inside the grown array.
  if (FSize >= FLength) {
    // resize either succeeds or leaves the array as it was.
    FArrayFd.resize(size_t(FLength) * 2);
    FLength *= 2;
  }
  FArrayFd[FHead + FSize] = range;
  ++FSize;
}

SFloodFillRange CFloodFillRangeQueue::Dequeue() {
  if (FSize == 0) return {};
  const SFloodFillRange r = FArrayFd[FHead];
  FArrayFd[FHead] = {};
  ++FHead;
  --FSize;
  return r;
}

SFloodFillRange CFloodFillRangeQueue::first() const {
  if (FSize == 0) return {};
  return FArrayFd[FHead];
}

// ---- CAbstractFloodFiller

CAbstractFloodFiller::CAbstractFloodFiller(const TMTC& image, uint8_t tolerance,
                                           const TPoint& layerOffset, TChannel& target)
    : FImageTC(image),
      FImageWidth(image.Width()),
      FImageHeight(image.Height()),
      FMaskCH(target),
      FLyrViewPos(layerOffset),
      FRanges(uint32_t(std::max(0, image.Width()) + std::max(0, image.Height())) * 5),
      FFillRange{{{0, 0, image.Width() - 1, image.Height() - 1}}},
      FTolerance(tolerance) {}

// The bounds test comes first because the marks and the image are indexed only inside the fill
// range. The marked test keeps every pixel to at most one run.
bool CAbstractFloodFiller::fillable(int32_t x, int32_t y) const {
  if (x < FFillRange.x0 || x > FFillRange.x1 || y < FFillRange.y0 || y > FFillRange.y1)
    return false;
  if (FPixelsChecked[size_t(x) + size_t(y) * size_t(FImageWidth)] != 0) return false;
  const sBGRA p = detail::PremultipliedForMatch(*FImageTC.pixelAt(x, y));
  // With tolerance 0 only an identical premultiplied pixel passes; seed R 100 against pixel R 101
  // fails.
  const int32_t t = FTolerance;
  if (std::abs(int32_t(p.A) - FStartColor.A) > t || std::abs(int32_t(p.R) - FStartColor.R) > t ||
      std::abs(int32_t(p.G) - FStartColor.G) > t || std::abs(int32_t(p.B) - FStartColor.B) > t)
    return false;
  // Image (x, y) is selection (x + sx, y + sy), and FMaskJudge (0, 0) is selection FJudgeOrigin,
  // hence the subtraction. Any non-zero selection value lets the fill through.
  if (FHasJudge)
    return FMaskJudge.getColor(x + FMskViewPos.x - FJudgeOrigin.x,
                               y + FMskViewPos.y - FJudgeOrigin.y) > 0;
  return true;
}

// Marks (x, y) without testing it, then grows left and right while neighbours are fillable,
// marking each pixel as it goes. The run is queued so RunFill can probe the rows beside it.
void CAbstractFloodFiller::lineFill(int32_t x, int32_t y) {
  uint8_t* row = FPixelsChecked.data() + size_t(y) * size_t(FImageWidth);
  row[x] = 1;
  int32_t l = x;
  while (fillable(l - 1, y)) row[--l] = 1;
  int32_t r = x;
  while (fillable(r + 1, y)) row[++r] = 1;
  FRanges.Enqueue(SFloodFillRange{l, r, y, 0});
}

uint8_t* CAbstractFloodFiller::targetAt(int32_t x, int32_t y) const {
  // The offset is added in 64 bits so the sum cannot wrap before the bounds test. Null drops the
  // write.
  const int64_t tx = int64_t(x) + FLyrViewPos.x;
  const int64_t ty = int64_t(y) + FLyrViewPos.y;
  if (tx < 0 || ty < 0 || tx >= FMaskCH.Width() || ty >= FMaskCH.Height()) return nullptr;
  return FMaskCH.seek(int32_t(tx), int32_t(ty));
}

// The fill marks pixels only in FPixelsChecked; the target is written once the
// fill has succeeded, so a fill that runs out of memory leaves it untouched.
// Nothing reads the target while filling, so the result is the same.
void CAbstractFloodFiller::writeFilled() {
  for (int32_t y = FFillRange.y0; y <= FFillRange.y1; ++y) {
    const uint8_t* row = FPixelsChecked.data() + size_t(y) * size_t(FImageWidth);
    for (int32_t x = FFillRange.x0; x <= FFillRange.x1; ++x) {
      if (row[x] == 0) continue;
      if (uint8_t* t = targetAt(x, y)) *t = 255;
    }
  }
}

// An empty range (a zero-width image gives x1 = -1) or a seed outside it fails before anything is
// allocated.
bool CAbstractFloodFiller::RunFill(const TPoint& seed) {
  if (!CDibCore::IsValid(&FImageTC) || FFillRange.x0 > FFillRange.x1 ||
      FFillRange.y0 > FFillRange.y1)
    return false;
  if (seed.x < FFillRange.x0 || seed.x > FFillRange.x1 || seed.y < FFillRange.y0 ||
      seed.y > FFillRange.y1)
    return false;
  try {
    // assign also clears marks from an earlier run; it is the first step that can throw.
    FPixelsChecked.assign(size_t(FImageWidth) * size_t(FImageHeight), 0);
    const sBGRA s = *FImageTC.pixelAt(seed.x, seed.y);
    // The seed's colour is premultiplied once and used for every tolerance test. lineFill marks
    // the seed itself without a test.
    FStartColor = detail::PremultipliedForMatch(s);
    lineFill(seed.x, seed.y);
    while (!FRanges.empty()) {
      const SFloodFillRange r = FRanges.Dequeue();
      // fillable rejects marked pixels, so each lineFill starts on a fresh pixel, and the loop
      // ends once no run finds any.
      for (int32_t x = r.startX; x <= r.endX; ++x) {
        if (r.y > FFillRange.y0 && fillable(x, r.y - 1)) lineFill(x, r.y - 1);
        if (r.y < FFillRange.y1 && fillable(x, r.y + 1)) lineFill(x, r.y + 1);
      }
    }
  } catch (const std::bad_alloc&) {
    // Dropping the marks leaves no partial result; the target has not been written yet.
    FPixelsChecked = {};
    return false;
  } catch (const std::length_error&) {
    FPixelsChecked = {};
    return false;
  }
  writeFilled();
  if (FIsAntiAlias) antiAlias();
  return true;
}

// ---- The anti-alias pass

bool CAbstractFloodFiller::filledAt(int32_t px, int32_t py, int32_t nx, int32_t ny) const {
  // A neighbour outside the fill range reads, per axis, as the pixel itself.
  if (nx < FFillRange.x0 || nx > FFillRange.x1) nx = px;
  // On the range border the missing neighbour reads as the pixel's own state rather than as an
  // unfilled pixel.
  if (ny < FFillRange.y0 || ny > FFillRange.y1) ny = py;
  return FPixelsChecked[size_t(nx) + size_t(ny) * size_t(FImageWidth)] != 0;
}

namespace {

uint8_t ClampFloorByte(float v) {
  const float f = std::floor(v);
  if (!(f > 0.0f)) return 0;
  if (f >= 255.0f) return 255;
  return uint8_t(f);
}

}  // namespace

// Ramps: a value v is a Single; each write stores clamp(floor(v), 0, 255), and
// a ramp of k pixels steps by 255 / k (255 when k < 2), starting half a step
// in from its end value.
void CAbstractFloodFiller::applyRange(const SFloodFillRange& r, TFillState s) {
  // Vertical runs pass row positions of column r.y, so they go through targetAt(r.y, pos).
  const bool alongX = s == stToLeft || s == stToRight || s == stConvexX || s == stDentX ||
                      s == stSinglarX;
  auto pixel = [&](int32_t pos) -> uint8_t* {
    return alongX ? targetAt(pos, r.y) : targetAt(r.y, pos);
  };
  auto put = [&](int32_t pos, float v, bool keepLarger) {
    uint8_t* t = pixel(pos);
    if (t == nullptr) return;
    const uint8_t b = ClampFloorByte(v);
    *t = keepLarger ? std::max(*t, b) : b;
  };
  auto stepFor = [](int32_t k) { return k < 2 ? 255.0f : 255.0f / float(k); };
  const int32_t n = r.endX - r.startX + 1;
  switch (s) {
    case stToLeft:
    case stToUp:
    case stToRight:
    case stToDown: {
      // A run of 4 steps by 63.75 from 31.875. stToLeft and stToUp write 31, 95, 159, 223, rising
      // toward endX; stToRight and stToDown write 223, 159, 95, 31.
      const float step = stepFor(n);
      const bool up = s == stToLeft || s == stToUp;
      float v = up ? step / 2.0f : 255.0f - step / 2.0f;
      for (int32_t p = r.startX; p <= r.endX; ++p) {
        put(p, v, false);
        v = up ? v + step : v - step;
      }
      break;
    }
    case stConvexX:
    case stConvexY:
    case stDentX:
    case stDentY: {
      // Both loops write the middle pixel start + h. Example, convex with n = 5: h = 2 and step
      // 127.5. The rise writes 63, 191, 255; the fall then writes 191, 63, 0 from the middle,
      // giving 63, 191, 191, 63, 0.
      const int32_t h = n / 2;
      const float step = stepFor(h);
      const bool convex = s == stConvexX || s == stConvexY;
      float v = convex ? step / 2.0f : 255.0f - step / 2.0f;
      for (int32_t p = r.startX; p <= r.startX + h; ++p) {
        // Dents keep the larger of the new and the existing target value; convex runs overwrite.
        put(p, v, !convex);
        v = convex ? v + step : v - step;
      }
      v = convex ? 255.0f - step / 2.0f : step / 2.0f;
      for (int32_t p = r.startX + h; p <= r.endX; ++p) {
        put(p, v, !convex);
        v = convex ? v - step : v + step;
      }
      break;
    }
    case stSinglarX:
    case stSinglarY: {
      const int32_t x = alongX ? r.startX : r.y;
      const int32_t y = alongX ? r.y : r.startX;
      // Each filled 4-neighbour adds 64; four give 256, capped at 255.
      const int32_t count = int32_t(filledAt(x, y, x - 1, y)) + int32_t(filledAt(x, y, x + 1, y)) +
                            int32_t(filledAt(x, y, x, y - 1)) + int32_t(filledAt(x, y, x, y + 1));
      if (uint8_t* t = targetAt(x, y)) *t = uint8_t(std::min(64 * count, 255));
      break;
    }
  }
}

void CAbstractFloodFiller::antiAlias() {
  sRect box;
  // An empty target means nothing was filled and there is no edge.
  if (!FMaskCH.findRect(box)) return;
  // Turns the target box into image coordinates, grown one pixel left and top. The exclusive right
  // and bottom ends already add one on those sides. The result is clipped to the fill range.
  const int32_t xs = std::max(box.x0 - FLyrViewPos.x - 1, FFillRange.x0);
  const int32_t ys = std::max(box.y0 - FLyrViewPos.y - 1, FFillRange.y0);
  const int32_t xe = std::min(box.x1 - FLyrViewPos.x, FFillRange.x1);
  const int32_t ye = std::min(box.y1 - FLyrViewPos.y, FFillRange.y1);
  auto filled = [&](int32_t x, int32_t y) { return filledAt(x, y, x, y); };

  // Horizontal runs: unfilled pixels with filled pixels above or below (not
  // both).
  for (int32_t y = ys; y <= ye; ++y) {
    bool inRun = false, A = false, L = false;
    int32_t n = 0, s = 0;
    for (int32_t x = xs; x <= xe; ++x) {
      if (!inRun && !filled(x, y)) {
        A = filledAt(x, y, x, y - 1);
        const bool B = filledAt(x, y, x, y + 1);
        // A run starts only on an unfilled pixel with exactly one of its upper and lower
        // neighbours filled. A records which one.
        if (A != B) {
          s = x;
          inRun = true;
          n = 1;
          L = filledAt(x, y, x - 1, y);
        }
      }
      if (!inRun) continue;
      const int32_t e = A ? y - 1 : y + 1;
      const bool edgeNext = filledAt(x, y, x + 1, e);
      // The run grows while the edge row stays filled and the next pixel on this row is unfilled,
      // and it stops at xe.
      if (edgeNext && !filledAt(x, y, x + 1, y) && x < xe) {
        ++n;
        continue;
      }
      // If the edge still continues when the run ends, a filled left end (L) makes a dent and an
      // open left end makes a rise (stToLeft). If the edge stops, L gives stToRight, otherwise
      // convex. A single pixel is scored by its neighbours.
      TFillState st;
      if (edgeNext)
        st = n == 1 ? stSinglarX : L ? stDentX : stToLeft;
      else
        st = n == 1 ? stSinglarX : L ? stToRight : stConvexX;
      applyRange(SFloodFillRange{s, x, y, FillStatesWith(0, st)}, st);
      inRun = false;
    }
  }

  // Vertical runs, after every horizontal one: their plain stores win.
  for (int32_t x = xs; x <= xe; ++x) {
    bool inRun = false, Lf = false, T = false, D = false;
    int32_t n = 0, s = 0;
    for (int32_t y = ys; y <= ye; ++y) {
      // Mirrors the horizontal scan over columns. Lf picks the filled side; T and D record filled
      // pixels above and below the run's first pixel.
      if (!inRun && !filled(x, y)) {
        Lf = filledAt(x, y, x - 1, y);
        const bool Rt = filledAt(x, y, x + 1, y);
        if (Lf != Rt) {
          s = y;
          inRun = true;
          n = 1;
          T = filledAt(x, y, x, y - 1);
          D = filledAt(x, y, x, y + 1);
        }
      }
      if (!inRun) continue;
      const int32_t c = Lf ? x - 1 : x + 1;
      const bool edgeNext = filledAt(x, y, c, y + 1);
      if (edgeNext && !filledAt(x, y, x, y + 1) && y < ye) {
        ++n;
        continue;
      }
      inRun = false;
      // A single-pixel run touching filled pixels above or below keeps what the horizontal pass
      // wrote.
      if (n == 1 && (T || D)) continue;
      TFillState st;
      if (edgeNext)
        st = n == 1 ? stSinglarY : T ? stDentY : stToUp;
      else
        st = n == 1 ? stSinglarY : T ? stToDown : stConvexY;
      // startX..endX hold rows s..y and the y field holds column x.
      applyRange(SFloodFillRange{s, y, x, FillStatesWith(0, st)}, st);
    }
  }
}

// ---- The fillers

CQLFloodFiller::CQLFloodFiller(const TMTC& image, uint8_t tolerance, const TPoint& layerOffset,
                               TChannel& target)
    : CAbstractFloodFiller(image, tolerance, layerOffset, target) {}

bool CQLFloodFiller::FloodFill(const TPoint& seed) {
  return RunFill(seed);
}

CQLFloodFillerWithMask::CQLFloodFillerWithMask(const TMTC& image, const CBlockVCH& selection,
                                               uint8_t tolerance, const sRect& paperRect,
                                               const TPoint& selectionOffset,
                                               const TPoint& layerOffset, TChannel& target)
    : CQLFloodFiller(image, tolerance, layerOffset, target), FSelection(selection) {
  // FHasJudge makes fillable consult FMaskJudge, which FloodFill builds before filling.
  FMskViewPos = selectionOffset;
  FHasJudge = true;
  sRect r;
  // A disabled or empty selection leaves an empty range, so FloodFill returns false.
  if (!selection.isEnable() || !selection.findRect(r)) {
    FFillRange = sRect{{{0, 0, -1, -1}}};
    return;
  }
  // The bounding box is right and bottom exclusive; taken as inclusive bounds
  // it reaches one column and one row past the selection.
  sRect f{{{r.x0 - selectionOffset.x, r.y0 - selectionOffset.y, r.x1 - selectionOffset.x,
            r.y1 - selectionOffset.y}}};
  // Clipped to the paper, whose right and bottom are exclusive (hence - 1), and to the image.
  f.x0 = std::max({f.x0, paperRect.x0, 0});
  f.y0 = std::max({f.y0, paperRect.y0, 0});
  f.x1 = std::min({f.x1, paperRect.x1 - 1, FImageWidth - 1});
  f.y1 = std::min({f.y1, paperRect.y1 - 1, FImageHeight - 1});
  FFillRange = f;
}

bool CQLFloodFillerWithMask::prepareJudge() {
  // The copy covers exactly the selection pixels the fill range reaches,
  // including those past the selection image, which read as 0.
  const int32_t w = FFillRange.x1 - FFillRange.x0 + 1;
  const int32_t h = FFillRange.y1 - FFillRange.y0 + 1;
  if (!FMaskJudge.Resize(w, h)) return false;
  FMaskJudge.PixelFill(0);
  FJudgeOrigin = TPoint{FFillRange.x0 + FMskViewPos.x, FFillRange.y0 + FMskViewPos.y};
  TPoint dpos{0, 0};
  sBox box{{{FJudgeOrigin.x, FJudgeOrigin.y, w, h}}};
  // The part before the selection image is skipped in the source and shifted in the destination.
  // Example: origin x -3 and width 10 copy selection columns from 0, width 7, into FMaskJudge
  // column 3. Pixels not copied stay 0.
  if (box.x < 0) {
    dpos.x = -box.x;
    box.w += box.x;
    box.x = 0;
  }
  if (box.y < 0) {
    dpos.y = -box.y;
    box.h += box.y;
    box.y = 0;
  }
  box.w = std::min(box.w, FSelection.Width() - box.x);
  box.h = std::min(box.h, FSelection.Height() - box.y);
  if (box.w > 0 && box.h > 0) FSelection.copyTo(FMaskJudge, dpos, box, false);
  return true;
}

bool CQLFloodFillerWithMask::FloodFill(const TPoint& seed) {
  // Range and seed are checked here so that prepareJudge never sizes a copy for a fill that cannot
  // start.
  if (FFillRange.x0 > FFillRange.x1 || FFillRange.y0 > FFillRange.y1) return false;
  if (seed.x < FFillRange.x0 || seed.x > FFillRange.x1 || seed.y < FFillRange.y0 ||
      seed.y > FFillRange.y1)
    return false;
  if (!prepareJudge()) return false;
  return RunFill(seed);
}
