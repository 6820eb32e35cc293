/*
 * Rasterises boxes, axis-aligned ellipses and polygons into a layer as anti-aliased horizontal
 * spans. CFillMngr holds the shared span state: each shape sets scanIY, the fractional ends
 * scanFX0 and scanFX1, the edge slopes scanDY0 and scanDY1, and the row coverage scanFA, then
 * calls fillSpan. fillSpan clips the span, builds per-pixel edge coverage in efctArray and writes
 * through the stroke's pixel writer in colour or alpha mode. Each filler's init call sets
 * fillFRect, clips it, sizes efctArray and records initOk_; it must come before the fill call,
 * which hands the target to prepareFill. CEllipseFiller feeds rows from MakeEllipsePoints, and
 * CPolygonFiller keeps an active edge list.
 */
#include "main/fill/shapeFill.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toneMngr.h"
#include "main/raster/colorRec.h"

namespace {

// The floor matters for negative values: -0.5 gives -1, where int32_t truncation would give 0.
int32_t FloorI(Single v) {
  return int32_t(std::floor(v));
}
int32_t CeilI(Single v) {
  return int32_t(std::ceil(v));
}

// The float rectangle of two points, each covering its pixel: least x and y,
// greatest plus 1.
sFRect PointRect(const sFPos& p, const sFPos& q) {
  // Example: p (3,5) and q (1,2) give (1,2,4,6).
  return sFRect{{{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1.0f,
                  std::max(p.y, q.y) + 1.0f}}};
}

// Shapes far off the paper are clamped before they become integers.
bool FiniteAndSane(const sFRect& r) {
  const Single lim = 1e8f;
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) &&
         std::isfinite(r.y1) && std::fabs(r.x0) < lim && std::fabs(r.y0) < lim &&
         std::fabs(r.x1) < lim && std::fabs(r.y1) < lim;
}

// Example: (1.5,2.2,4.1,6) gives x 1, y 2, w 4, h 4.
sBox IntegerBox(const sFRect& r) {
  const int32_t x0 = FloorI(r.x0), y0 = FloorI(r.y0);
  return sBox{{{x0, y0, CeilI(r.x1) - x0, CeilI(r.y1) - y0}}};
}

}  // namespace

sRect MakeFillClip(const sSize& layerImageSize, bool useSelection, bool maskActive,
                   const sRect* maskEnabledRect, const sSize& paperSize,
                   const TPoint& layerViewPos) {
  sRect clip{{{0, 0, layerImageSize.x, layerImageSize.y}}};
  if (!useSelection || !maskActive) return clip;
  // The selection is in use but has no enabled rectangle, so the clip is empty and nothing is
  // filled.
  if (maskEnabledRect == nullptr) {
    clip.x1 = 0;
    clip.y1 = 0;
    return clip;
  }
  const sRect& m = *maskEnabledRect;
  // The mask rectangle is clamped to the paper, then moved into layer coordinates. Example: m.x0
  // -10 with layerViewPos.x 20 gives 20.
  clip.x0 = std::clamp(m.x0, 0, paperSize.x) + layerViewPos.x;
  clip.y0 = std::clamp(m.y0, 0, paperSize.y) + layerViewPos.y;
  clip.x1 = std::clamp(m.x1, 0, paperSize.x) + layerViewPos.x;
  clip.y1 = std::clamp(m.y1, 0, paperSize.y) + layerViewPos.y;
  return clip;
}

// ---- CFillMngr

CFillMngr::CFillMngr(const sRect& clip, bool antiAlias, TStroke& s,
                     const IPixelWriterDocument* doc)
    : stroke(s), document(doc), clipRect(clip), FAntiAlias(antiAlias) {
  clipFRect = sFRect{{{Single(clip.x0), Single(clip.y0), Single(clip.x1), Single(clip.y1)}}};
  SetupStrokePixelWriters(stroke, document);
}

void CFillMngr::dispatchMode() {
  if (stroke.m_bUseTone) {
    if (CToneMngr* tones = GetPixelWriterToneMngr()) setPattern(tones->getActiveTone());
  }
  alphaMode = false;
  SetupStrokePixelWriters(stroke, document);
}

void CFillMngr::setAlphaMode(uint8_t level) {
  color = level;
  alphaMode = true;
}

void CFillMngr::setPattern(CPatObj* pattern) {
  pat = pattern;
  alphaMode = false;
}

bool CFillMngr::prepareCoverage(int64_t entries) {
  // Non-positive counts and counts above 2^28 are refused.
  if (entries <= 0 || entries > (int64_t(1) << 28)) return false;
  try {
    efctArray.assign(size_t(entries), 0.0f);
    return true;
  } catch (const std::bad_alloc&) {
    // The emptied array makes BuildEdgeCoverage fail, so no span is written.
    efctArray = {};
    return false;
  }
}

bool CFillMngr::clipShape() {
  if (!FiniteAndSane(fillFRect)) return false;
  fillFRect.x0 = std::max(fillFRect.x0, clipFRect.x0);
  fillFRect.y0 = std::max(fillFRect.y0, clipFRect.y0);
  fillFRect.x1 = std::min(fillFRect.x1, clipFRect.x1);
  fillFRect.y1 = std::min(fillFRect.y1, clipFRect.y1);
  // A span of points may have no width (an ellipse one pixel wide), so only
  // a rectangle turned inside out is empty.
  initOk_ = fillFRect.x0 <= fillFRect.x1 && fillFRect.y0 <= fillFRect.y1;
  missedClip_ = !initOk_;
  if (initOk_) fillBox = IntegerBox(fillFRect);
  return initOk_;
}

bool CFillMngr::initBoxFill(const sFPos& p, const sFPos& q) {
  fillFRect = PointRect(p, q);
  if (!clipShape()) return false;
  // The +5 gives headroom; BuildEdgeCoverage still grows the array when a span needs more.
  initOk_ = prepareCoverage(int64_t(fillBox.w) + 5);
  return initOk_;
}

int32_t CFillMngr::boxFill(CDibCore& target) {
  if (!initOk_) return 0;
  prepareFill(target);
  scanFX0 = fillFRect.x0;
  scanFX1 = fillFRect.x1;
  for (int32_t i = 0; i < fillBox.h; ++i) {
    scanIY = fillBox.y + i;
    // Example: y0 2.25 and y1 5.5 give four rows from y 2, with coverage 0.75, 1, 1 and 0.5. With
    // a single row, only the top fraction applies.
    if (i == 0)
      scanFA = Single(fillBox.y + 1) - fillFRect.y0;
    else if (i == fillBox.h - 1)
      scanFA = 1.0f - (std::ceil(fillFRect.y1) - fillFRect.y1);
    else
      scanFA = 1.0f;
    (void)fillSpan();
  }
  return fillBox.h;
}

int32_t CFillMngr::fillSpan() {
  return alphaMode ? FillSpanAlpha() : FillSpanColor();
}

// A ramp for a boundary that runs s = 1 / |dx/dy| rows per pixel (s < 1: a
// shallow boundary): pixel j covers t = j s .. t + s of the step, and its
// value is the area under the boundary within the pixel, v / 2 with
// v = t + (t + s), less the part past the step's top when t + s > 1.
bool CFillMngr::BuildEdgeCoverage() {
  if (efctArray.empty()) return false;
  // This counts the pixels from floor (scanFX0) to ceil (scanFX1), both included.
  const int64_t count64 = int64_t(CeilI(scanFX1)) - FloorI(scanFX0) + 1;
  if (count64 <= 0) return true;
  if (count64 > int64_t(efctArray.size()) && !prepareCoverage(count64)) return false;
  const int32_t count = int32_t(count64);
  std::fill(efctArray.begin(), efctArray.begin() + count, 1.0f);
  auto ramp = [&](Single dy, int32_t j, int32_t step) {
    // Only slopes with |dy| > 1 get a ramp; a vertical edge (dy 0) takes s 1000 and gets none.
    // Example: dy 4 gives s 0.25, and the ramp values are 0.125, 0.375, 0.625 and 0.875.
    const Single s = dy == 0.0f ? 1000.0f : 1.0f / std::fabs(dy);
    if (!(s < 1.0f)) return;
    Single t = 0.0f;
    while (j >= 0 && j < count && t < 1.0f) {
      const Single h = t + s;
      Single v = t + h;
      if (h > 1.0f) v = v - (h - 1.0f) * (h - 1.0f) / s;
      efctArray[size_t(j)] = std::clamp(v / 2.0f, 0.0f, 1.0f);
      t = t + s;
      j += step;
    }
  };
  // The left ramp runs rightward from the first entry and the right one leftward from the last; on
  // a narrow span the second overwrites the first where they meet.
  ramp(scanDY0, 0, 1);
  ramp(scanDY1, count - 1, -1);
  return true;
}

bool CFillMngr::clipSpan(SSpan& span) {
  // The negated test also rejects a NaN coverage.
  if (!(scanFA > 0.0f) || scanIY < clipRect.y0 || scanIY >= clipRect.y1) return false;
  int32_t xs = FloorI(scanFX0), xe = CeilI(scanFX1);
  if (xe < clipRect.x0 || xs >= clipRect.x1 || !BuildEdgeCoverage()) return false;
  // Example: scanFX0 3.25 and scanFX1 7.5 give xs 3, xe 8, fl 0.75, fr 0.5 and five pixels.
  span.fl = Single(xs + 1) - scanFX0;
  span.fr = 1.0f - (Single(xe) - scanFX1);
  span.skip = 0;
  if (xs < clipRect.x0) {
    // skip keeps efctArray aligned with the unclipped span, and the cut end counts as fully
    // covered.
    span.skip = clipRect.x0 - xs;
    xs = clipRect.x0;
    span.fl = 1.0f;
  }
  if (xe > clipRect.x1) {
    xe = clipRect.x1;
    span.fr = 1.0f;
  }
  span.xs = xs;
  span.n = xe - xs;
  if (span.n <= 0 || imageTC == nullptr) return false;
  return scanIY < imageTC->Height() && xe <= imageTC->Width() && xs >= 0 && scanIY >= 0;
}

// The span's pixels from floor (scanFX0) to ceil (scanFX1) - 1, clipped. The
// end pixels take the fraction of them the span covers; opacity and the row's
// coverage apply only with anti-aliasing, alpha being truncated toward zero.
int32_t CFillMngr::FillSpanColor() {
  SSpan span;
  if (!clipSpan(span)) return 0;
  const int32_t xs = span.xs, n = span.n, skip = span.skip;
  const Single fl = span.fl, fr = span.fr;
  Single op = stroke.getOpaque();
  const fptrPixelWriter32 put = GetStrokePixelWriter32();
  auto* px = reinterpret_cast<psBGRA>(imageTC->seek(xs, scanIY));
  const Cardinal col = stroke.m_drawColor;
  // Row coverage scales opacity. Example: op 1, scanFA 0.5, fl 0.75 and c 1 give int (0.375 * 255)
  // = 95 for the first pixel.
  op = op * scanFA;
  const Single t = op * 255.0f;
  for (int32_t i = 0; i < n; ++i) {
    const Single c = efctArray[size_t(skip + i)];
    Cardinal a = 255;
    if (FAntiAlias) {
      if (i == 0)
        a = Cardinal(int32_t(op * fl * c * 255.0f));
      else if (i == n - 1)
        a = Cardinal(int32_t(op * fr * c * 255.0f));
      else
        a = Cardinal(int32_t(t * c));
    }
    put(px + i, xs + i, scanIY, col, a);
  }
  return n;
}

int32_t CFillMngr::FillSpanAlpha() {
  SSpan span;
  if (!clipSpan(span)) return 0;
  const int32_t xs = span.xs, n = span.n, skip = span.skip;
  const Single fl = span.fl, fr = span.fr;
  Single op = stroke.getOpaque();
  const fptrPixelWriter8 put = GetStrokePixelWriter8();
  uint8_t* px = imageTC->seek(xs, scanIY);
  op = op * scanFA;
  // Middle pixels here start from the truncated T: op 0.5 gives T 127.
  const int32_t T = int32_t(op * 255.0f);
  for (int32_t i = 0; i < n; ++i) {
    const Single c = efctArray[size_t(skip + i)];
    int32_t a = 255;
    if (FAntiAlias) {
      if (i == 0)
        a = int32_t(op * fl * c * 255.0f);
      else if (i == n - 1)
        a = int32_t(op * fr * c * 255.0f);
      else
        a = int32_t(Single(T) * c);
    }
    put(px + i, xs + i, scanIY, color, uint8_t(std::clamp(a, 0, 255)));
  }
  return n;
}

// ---- CEllipseFiller

CEllipseFiller::CEllipseFiller(const sRect& clip, bool antiAlias, int32_t v, TStroke& s,
                               const IPixelWriterDocument* doc)
    : CFillMngr(clip, antiAlias, s, doc), version(v) {
  fillBoxNC = fillBox;
  ClearRotEllipse(re);
}

bool CEllipseFiller::initEllipseFill(const sFPos& p, const sFPos& q) {
  initOk_ = false;
  const sFRect r = PointRect(p, q);
  // The diameter ends are the box's left and right mid-edge points, and c0 is its top middle.
  // Example: p (0,0) and q (3,1) give (0,1), (4,1) and (2,0), so the semi-axes are 2 and 1.
  pos0 = sFPos{r.x0, (r.y0 + r.y1) / 2.0f};
  pos1 = sFPos{r.x1, pos0.y};
  pos2 = sFPos{(r.x0 + r.x1) / 2.0f, r.y0};
  if (!MakeEllipsePoints(re, fposArray, pos0, pos1, pos2, false, dots) || dots <= 0) return false;
  GetPointsXRange(rngX, fposArray.data(), dots);
  fillFRect = sFRect{{{rngX.min, re.rngFY.min, rngX.max, re.rngFY.max}}};
  if (!FiniteAndSane(fillFRect)) return false;
  // fillBoxNC is the unclipped box that calcEdgeSlope measures from; version 0 replaces it with
  // the clipped box.
  fillBoxNC = IntegerBox(fillFRect);
  if (!clipShape()) return false;
  if (version == 0) fillBoxNC = fillBox;
  initOk_ = prepareCoverage(int64_t(CeilI(rngX.max)) - FloorI(rngX.min) + 5);
  return initOk_;
}

void CEllipseFiller::calcEdgeSlope() {
  // The box is treated as an ellipse with half sizes hw and hh, and the row's |dx/dy| is hw d /
  // (hh sqrt (hh^2 - d^2)). Example: hw = hh = 10 and d 6 give 0.75, so no ramp, while d 9 gives
  // about 2.06.
  const Single hw = Single(fillBoxNC.w) / 2.0f, hh = Single(fillBoxNC.h) / 2.0f;
  const Single d = Single(scanIY - fillBoxNC.y) - hh;
  Single g = hh * hh - d * d;
  // Beyond the top or bottom the root is replaced by 0.1, and the centre row's slope by 0.1, so no
  // NaN or zero reaches the ramp.
  g = g > 0.0f ? std::sqrt(g) : 0.1f;
  const Single den = hh * g;
  Single l = den == 0.0f ? 10.0f : hw * d / den;
  if (l == 0.0f) l = 0.1f;
  scanDY0 = -l;
  scanDY1 = l;
}

int32_t CEllipseFiller::ellipseFill(CDibCore& target) {
  if (!initOk_ || dots <= 0) return 0;
  prepareFill(target);
  const sFPos* pts = fposArray.data();
  int32_t i = 0, rows = 0;
  // scanIY then advances by one for each call of row.
  scanIY = FloorI(pts[0].y);
  auto row = [&](bool first) {
    const int32_t left = dots - i;
    // left counts the points not yet consumed, including the current one.
    const bool last = !first && left <= 2;
    scanFX0 = pts[i].x;
    if (left >= 2 && pts[i + 1].y == pts[i].y) {
      scanFX1 = pts[i + 1].x;
      i += 2;
    } else {
      // A lone point, or (in the middle) the next point on the next row.
      scanFX1 = (first || last || left < 2) ? pts[i].x : pts[i + 1].x;
      i += 1;
    }
    if (first)
      scanFA = std::floor(re.rngFY.min) + 1.0f - re.rngFY.min;
    else if (last)
      scanFA = 1.0f - (std::ceil(re.rngFY.max) - re.rngFY.max);
    else
      scanFA = 1.0f;
    calcEdgeSlope();
    (void)fillSpan();
    ++rows;
    ++scanIY;
  };
  row(true);
  while (i < dots) row(false);
  return rows;
}

// ---- CPolygonFiller

CPolygonFiller::CPolygonFiller(const sRect& clip, bool antiAlias, TStroke& s,
                               const IPixelWriterDocument* doc)
    : CFillMngr(clip, antiAlias, s, doc) {}

bool CPolygonFiller::initPolygonFill(const sFPos* points, int32_t count) {
  initOk_ = false;
  // Fewer than three points cannot enclose an area.
  if (points == nullptr || count < 3) return false;
  try {
    idxYArray.assign(size_t(count), 0);
    fPosArray.assign(points, points + count);
    edgeArray.clear();
    edgeArray.reserve(size_t(count));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  nump = count;
  // The bounding rectangle gives each point its whole pixel, as PointRect does.
  fillFRect = PointRect(points[0], points[1]);
  for (int32_t k = 2; k < count; ++k) {
    const sFPos& p = points[k];
    if (p.x < fillFRect.x0)
      fillFRect.x0 = p.x;
    else if (p.x >= fillFRect.x1)
      fillFRect.x1 = p.x + 1.0f;
    if (p.y < fillFRect.y0)
      fillFRect.y0 = p.y;
    else if (p.y >= fillFRect.y1)
      fillFRect.y1 = p.y + 1.0f;
  }
  if (!FiniteAndSane(fillFRect)) return false;
  xRng = sRange{FloorI(fillFRect.x0), CeilI(fillFRect.x1)};
  if (!prepareCoverage(int64_t(xRng.max) - xRng.min + 5)) return false;
  return clipShape();
}

void CPolygonFiller::addEdge(int32_t key, int32_t y) {
  const sFPos& a = fPosArray[size_t(key)];
  const sFPos& b = fPosArray[size_t((key + 1) % nump)];
  const sFPos& top = a.y < b.y ? a : b;
  const sFPos& bottom = a.y < b.y ? b : a;
  const Single dxdy = (bottom.x - top.x) / (bottom.y - top.y);
  // The edge's x is taken at the row's centre line, measured from its upper end. Example: top
  // (0,0), bottom (4,8) and y 2 give dxdy 0.5 and x 1.25. Callers add only edges whose ends differ
  // in y, so the division never sees 0.
  const Single x = ((Single(y) + 0.5f) - top.y) * dxdy + top.x;
  edgeArray.push_back(SPolyEdge{x, dxdy, key});
}

// A key that is not listed is ignored.
void CPolygonFiller::removeEdge(int32_t key) {
  for (size_t k = 0; k < edgeArray.size(); ++k) {
    if (edgeArray[k].key == key) {
      edgeArray.erase(edgeArray.begin() + ptrdiff_t(k));
      return;
    }
  }
}

// Rows are sampled on their centre line y + 0.5. A vertex is handled on the
// first row whose centre line is at or below it: each of its two edges either
// ends there (its other end lies above the row's top) or starts there (its
// other end lies below the centre line); horizontal edges never start.
int32_t CPolygonFiller::polygonFill(CDibCore& target) {
  if (!initOk_) return 0;
  prepareFill(target);
  const std::vector<sFPos>& v = fPosArray;
  for (int32_t k = 0; k < nump; ++k) idxYArray[size_t(k)] = k;
  // The sort is stable, so vertices of equal y keep index order.
  std::stable_sort(idxYArray.begin(), idxYArray.end(),
                   [&](int32_t a, int32_t b) { return v[size_t(a)].y < v[size_t(b)].y; });
  const Single minY = v[size_t(idxYArray.front())].y, maxY = v[size_t(idxYArray.back())].y;
  // Example: minY 2.3 gives row 2, whose centre 2.5 is the first at or below it; maxY 7.5 gives
  // last row 7.
  const int32_t a = std::max(CeilI(minY - 0.5f), clipRect.y0);
  const int32_t b = std::min(FloorI(maxY - 0.5f), clipRect.y1);
  edgeArray.clear();
  // An empty range returns zero or less.
  if (b < a) return b - a + 1;
  size_t next = 0;
  for (int32_t y = a; y <= b; ++y) {
    const Single fy = Single(y);
    while (next < idxYArray.size() && fy + 0.5f >= v[size_t(idxYArray[next])].y) {
      const int32_t vi = idxYArray[next++];
      // Edge key k joins vertex k to vertex k + 1. The edge before vi therefore has key prev and
      // far end prev, and the edge after has key vi and far end after.
      const int32_t prev = (vi + nump - 1) % nump, after = (vi + 1) % nump;
      const struct {
        int32_t key, other;
      } edges[2] = {{prev, prev}, {vi, after}};
      for (const auto& e : edges) {
        const Single wy = v[size_t(e.other)].y;
        if (fy - 0.5f >= wy)
          removeEdge(e.key);
        else if (wy > fy + 0.5f)
          addEdge(e.key, y);
      }
    }
    if (edgeArray.empty()) continue;
    std::stable_sort(edgeArray.begin(), edgeArray.end(),
                     [](const SPolyEdge& l, const SPolyEdge& r) { return l.x < r.x; });
    // Sorted edges are paired first with second, third with fourth, which is the even-odd rule.
    for (size_t k = 0; k + 1 < edgeArray.size(); k += 2) {
      scanFX0 = edgeArray[k].x;
      scanDY0 = edgeArray[k].dxdy;
      scanFX1 = edgeArray[k + 1].x;
      scanDY1 = edgeArray[k + 1].dxdy;
      scanIY = y;
      scanFA = 1.0f;
      if (scanFX0 < scanFX1) (void)fillSpan();
    }
    // Every active edge moves on to the next row's centre line.
    for (SPolyEdge& e : edgeArray) e.x = e.x + e.dxdy;
  }
  // The count includes rows that had no active edges.
  return b - a + 1;
}
