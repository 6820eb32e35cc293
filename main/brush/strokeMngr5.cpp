#include "main/brush/strokeMngr5.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeBoxes.h"
#include "main/raster/channel.h"
#include "main/raster/numericSafe.h"
#include "main/raster/rectClip.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

thread_local constinit IDabObserver* gDabObserver = nullptr;

// Segments shorter than this count as a pen held still: one dab, residue kept.
constexpr Single kShortSegment = 1.0f / 128.0f;
// Half-size of the box that marks the start of every walked segment.
constexpr int32_t kPointBoxHalf5 = 8;
// Refinement of the B-spline: stop below this parameter step, or when the
// chord midpoint lies within 0.5 pixel (squared: 0.25) of the curve.
constexpr Single kMinParamStep = 1.0f / 16.0f;
constexpr Single kFlatnessSq = 0.5f * 0.5f;
// Largest smoothing level whose window is allocated; the editors offer 0..24.
// Larger levels only come from damaged records and fail like an allocation.
constexpr int32_t kMaxSmoothLevel = 4096;
// No document is anywhere near this long: a longer segment (or one of
// infinite or NaN length) only comes from damaged samples and is skipped, so
// that the walk cannot run for billions of dabs.
constexpr Single kMaxSegmentLength5 = 1048576.0f;

// Pressure after the gamma curve, kept within 0..1 (NaN from a negative
// pressure or a damaged gamma gives 0). Valid pressures and gammas stay
// unchanged.
Single ClampPressure5(Single p) {
  if (!(p >= 0.0f)) return 0.0f;
  return p > 1.0f ? 1.0f : p;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSmoother

bool CSmoother::start(const SStrokeData& first) {
  dataCount = 0;
  isFirstCalc = true;
  prevXSum = 0;
  prevYSum = 0;
  if (sampleCount > kMaxSmoothLevel) {
    strokeDataArray.clear();
    return false;
  }
  try {
    strokeDataArray.assign(size_t(sampleCount) * 2 + 1, first);
  } catch (const std::bad_alloc&) {
    strokeDataArray.clear();
    return false;
  } catch (const std::length_error&) {
    strokeDataArray.clear();
    return false;
  }
  return true;
}

const SStrokeData& CSmoother::center() const {
  static constexpr SStrokeData kNone{0, 0, 0};
  if (strokeDataArray.empty()) return kNone;
  return strokeDataArray[strokeDataArray.size() / 2];
}

void CSmoother::add(const SStrokeData& sample) {
  if (strokeDataArray.empty()) return;
  std::vector<SStrokeData>& w = strokeDataArray;
  for (size_t i = w.size() - 1; i > 0; --i)
    w[i] = w[i - 1];
  w[0] = sample;
  ++dataCount;
  // The level of the window, which a later setLevel does not change.
  const size_t n = w.size() / 2;
  if (n == 0) return;

  // Running sums of the window without its centre.
  Single sx, sy;
  if (isFirstCalc) {
    sx = 0;
    sy = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      if (i == n) continue;
      sx += w[i].x;
      sy += w[i].y;
    }
    isFirstCalc = false;
  } else {
    sx = prevXSum + sample.x;
    sy = prevYSum + sample.y;
  }
  const Single count = Single(2 * n);
  w[n].x = sx / count;
  w[n].y = sy / count;
  // Next time: the oldest drops out, the next centre leaves the sum and the
  // centre just smoothed joins the older half.
  prevXSum = sx - w[2 * n].x - w[n - 1].x + w[n].x;
  prevYSum = sy - w[2 * n].y - w[n - 1].y + w[n].y;
}

// ---------------------------------------------------------------------------
// CInterpolater

CInterpolater::CInterpolater(eInterpolateType type) : iptType(type) {
  interpolateDataArray.reserve(kPointCapacity);
}

void CInterpolater::start(const SStrokeData& first) {
  strokeDataArray.fill(first);
  dataCount = 1;
}

void CInterpolater::add(const SStrokeData& sample) {
  for (size_t i = strokeDataArray.size() - 1; i > 0; --i)
    strokeDataArray[i] = strokeDataArray[i - 1];
  strokeDataArray[0] = sample;
  ++dataCount;
}

SStrokeData CInterpolater::evalBSpline(Single t) const {
  const SStrokeData& p0 = strokeDataArray[0];
  const SStrokeData& p1 = strokeDataArray[1];
  const SStrokeData& p2 = strokeDataArray[2];
  const SStrokeData& p3 = strokeDataArray[3];
  const Single s = 1.0f - t;
  const Single t2 = t * t;
  const Single t3 = t2 * t;
  const Single b3 = s * s * s;
  const Single b2 = 3.0f * t3 - 6.0f * t2 + 4.0f;
  const Single b1 = -3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f;
  const Single b0 = t3;
  return SStrokeData{(b3 * p3.x + b2 * p2.x + b1 * p1.x + b0 * p0.x) / 6.0f,
                     (b3 * p3.y + b2 * p2.y + b1 * p1.y + b0 * p0.y) / 6.0f, t * p0.p + s * p1.p};
}

// Appends the points strictly between a and b in path order. Every point is a
// pure function of its parameter, so the order of evaluation does not change
// a value.
void CInterpolater::refine(Single ta, Single tb, const SStrokeData& a, const SStrokeData& b) {
  if (tb - ta < kMinParamStep) return;
  const Single tm = (ta + tb) / 2.0f;
  const SStrokeData m = evalBSpline(tm);
  const Single ex = m.x - (a.x + b.x) / 2.0f;
  const Single ey = m.y - (a.y + b.y) / 2.0f;
  if (ex * ex + ey * ey < kFlatnessSq) return;
  refine(ta, tm, a, m);
  // The storage holds far more than the 33 points a call can make; if it
  // were ever full the refinement would stop here.
  if (interpolateDataArray.size() >= interpolateDataArray.capacity()) return;
  interpolateDataArray.push_back(m);
  refine(tm, tb, m, b);
}

const std::vector<SStrokeData>& CInterpolater::interpolate() {
  interpolateDataArray.clear();
  if (iptType == iptLinear) {
    interpolateDataArray.push_back(strokeDataArray[1]);
    interpolateDataArray.push_back(strokeDataArray[0]);
    return interpolateDataArray;
  }
  if (dataCount < 4) return interpolateDataArray;
  const SStrokeData a = evalBSpline(0.0f);
  const SStrokeData b = evalBSpline(1.0f);
  interpolateDataArray.push_back(a);
  refine(0.0f, 1.0f, a, b);
  interpolateDataArray.push_back(b);
  return interpolateDataArray;
}

// ---------------------------------------------------------------------------
// CStrokeMngr5

IDabObserver* SetDabObserver(IDabObserver* observer) {
  return std::exchange(gDabObserver, observer);
}

CStrokeMngr5::CStrokeMngr5(TStroke* stroke, CPenRender5* render)
    : Fstroke(stroke), FPenRender(render) {
  strokeParam.reset();
}

CStrokeMngr5::~CStrokeMngr5() = default;

void CStrokeMngr5::setObject(TStroke* stroke, bool /*inDraw*/) {
  Fstroke = stroke;
  if (FPenRender != nullptr) FPenRender->setStroke(stroke);
}

void CStrokeMngr5::SetTarget(TMTC* image, TChannel* channel) {
  FTargetImage = image;
  FTargetChannel = channel;
}

void CStrokeMngr5::SetPenShapeObj(CPenShapeObj* obj) {
  if (FPenRender != nullptr) FPenRender->setPenShapeObj(obj, false, false, false);
}

bool CStrokeMngr5::setSmoothLevel(int32_t level) {
  if (level < 0 || level == strokeParam.smooth) return false;
  strokeParam.smooth = level;
  return true;
}

bool CStrokeMngr5::setInterpolateType(eInterpolateType type) {
  if (type == strokeParam.interpolateType) return false;
  strokeParam.interpolateType = type;
  return true;
}

bool CStrokeMngr5::InitStroke(int32_t layer, TMTC* image, TChannel* channel, TStroke* stroke) {
  SetTarget(image, channel);
  ResetStroke(layer);
  setObject(stroke, true);
  return true;
}

void CStrokeMngr5::ResetStroke(int32_t layer) {
  penPutCount = 0;
  FResidueDist = 0;
  // A walk the renderer left by an exception hands nothing to the next stroke.
  FFarDabPending = false;
  FInterpolater.resetCount();
  updtRect = sRect{0, 0, 0, 0};
  updtRectAll = sRect{0, 0, 0, 0};
  layerIdx = Fstroke != nullptr ? Fstroke->m_drawLayer : layer;
}

bool CStrokeMngr5::start(const SStrokeData& first, const ICoverageMask* mask, int32_t maskOffsetX,
                         int32_t maskOffsetY, Cardinal eraseColor) {
  FSmoother.setLevel(strokeParam.smooth);
  FInterpolater.setType(strokeParam.interpolateType);
  if (!FSmoother.start(first)) return false;
  FInterpolater.start(first);
  if (Fstroke != nullptr) Fstroke->setPenProgress(0);
  syncStroke();
  if (FPenRender != nullptr)
    FPenRender->startRender(FTargetImage, first.x, first.y, first.p, mask, maskOffsetX, maskOffsetY,
                            eraseColor);
  return true;
}

void CStrokeMngr5::add(const SStrokeData& sample) {
  if (!FSmoother.isEnabled()) return;
  FSmoother.add(sample);
  FInterpolater.add(FSmoother.center());
}

void CStrokeMngr5::stroker() {
  if (!FSmoother.isEnabled()) return;
  const std::vector<SStrokeData>& pts = FInterpolater.interpolate();
  if (pts.size() < 2) return;
  isFirst = true;
  if (FInterpolater.getType() == iptLinear) {
    stepSegment(pts[0], pts[1]);
    return;
  }
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    stepSegment(pts[i], pts[i + 1]);
}

bool CStrokeMngr5::getRadiusRange(Single& rmin, Single& dr) const {
  if (FPenRender == nullptr) return false;
  const Single r = FPenRender->getRadius();
  if (!(r > 0.0f)) return false;
  if (strokeParam.enbPrsRadius) {
    rmin = FPenRender->getMinRadius();
    dr = r - rmin;
  } else {
    rmin = r;
    dr = 0.0f;
  }
  return true;
}

void CStrokeMngr5::stepSegment(SStrokeData a, SStrokeData b) {
  addUpdateRect(detail::RoundToInt32(a.x), detail::RoundToInt32(a.y), kPointBoxHalf5,
                kPointBoxHalf5, isFirst);

  const Single g = strokeParam.getPrsGammaSingle();
  a.p = ClampPressure5(std::pow(a.p, g));
  b.p = ClampPressure5(std::pow(b.p, g));
  const Single dx = b.x - a.x;
  const Single dy = b.y - a.y;
  const Single dp = b.p - a.p;
  const Single len = std::sqrt(dx * dx + dy * dy);

  Single rmin = 0, dr = 0;
  if (len < kShortSegment) {
    // A pen held still: one dab where it stands on every step call.
    if (!getRadiusRange(rmin, dr)) return;
    const Single s = putDab(a, rmin, dr);
    addDabRect(a);
    if (Fstroke != nullptr) Fstroke->AddPenProgress(s);
    return;
  }
  if (!(len <= kMaxSegmentLength5)) return;

  const Single ux = dx / len;
  const Single uy = dy / len;
  const Single up = dp / len;
  if (FResidueDist > len) {
    FResidueDist -= len;
    return;
  }
  SStrokeData cur = a;
  if (FResidueDist > kShortSegment) {
    cur.x += FResidueDist * ux;
    cur.y += FResidueDist * uy;
    cur.p += FResidueDist * up;
  }
  Single t = FResidueDist;
  if (!getRadiusRange(rmin, dr)) return;

  Single reach = 0;
  sSize target{0, 0};
  const bool mayBeFar = farDabReach(rmin, dr, reach, target);
  const Single left = -reach;
  const Single top = -reach;
  const Single right = Single(target.x) + reach;
  const Single bottom = Single(target.y) + reach;
  while (len > t) {
    const bool farOff =
        mayBeFar && (cur.x < left || cur.x > right || cur.y < top || cur.y > bottom);
    const Single s = putDab(cur, rmin, dr, farOff);
    const Single next = t + s;
    if (farOff) {
      isFirst = false;
    } else {
      addDabRect(cur);
    }
    if (Fstroke != nullptr) Fstroke->AddPenProgress(s);
    // putDab never returns a spacing <= 0; this only stops a walk whose
    // spacing vanishes in the rounding of a huge travelled length.
    if (!(next > t)) break;
    t = next;
    cur.x += s * ux;
    cur.y += s * uy;
    cur.p = ClampPressure5(cur.p + s * up);
  }
  settleFarDabs();
  FResidueDist = t - len;
}

bool CStrokeMngr5::farDabReach(Single rmin, Single dr, Single& reach, sSize& target) const {
  if (FPenRender == nullptr) return false;
  // A bitmap nib's footprint is known only once its shape is built; a
  // watercolour dab picks up the canvas at its rim wherever it lies, and
  // the colour it leaves carries into the next dab.
  if (FPenRender->isUseBitmap()) return false;
  const bool pencil = FPenRender->isEnbRender1();
  if (!pencil && FPenRender->getRenderMode() == PRMODE_WC) return false;
  const CDibCore* dst = pencil ? static_cast<const CDibCore*>(FTargetChannel)
                               : static_cast<const CDibCore*>(FTargetImage);
  if (!CDibCore::IsValid(dst)) return false;
  target = {dst->Width(), dst->Height()};
  // The radius is linear in the pressure (0..1), so the range's ends bound
  // it. An ellipse's box reaches about as far from its centre as its longer
  // axis, the radius times the flat rate when a damaged rate is above 1 (the
  // single-precision form of a slanted one up to 1.5 times that).
  const Single rmax = std::max(ClampPenRadius(rmin), ClampPenRadius(rmin + dr));
  const int64_t flatPercent = std::abs(int64_t(FPenRender->getPenParam().flatRate) / 10);
  const Single flat = std::max(1.0f, Single(flatPercent) / 100.0f);
  // Twice that, and the box's margin and rounding: a dab is skipped only
  // where no rounding can bring it near.
  reach = 2.0f * rmax * flat + 8.0f;
  return reach < kMaxSegmentLength5;
}

void CStrokeMngr5::settleFarDabs() {
  if (!FFarDabPending) return;
  FFarDabPending = false;
  // Every dab the renderer draws rebuilds all it keeps of a dab from that
  // dab alone (the watercolour, which also keeps a colour, never skips), so
  // drawing the last far-off dab leaves what drawing all of them would. It
  // lies beyond the reach and draws no pixel.
  renderDab(FFarDabLocus, FFarDabRadius);
}

Single CStrokeMngr5::putDab(const SStrokeData& pos, Single rmin, Single dr, bool farOff) {
  const Single alpha = strokeParam.enbPrsOpaque ? pos.p : 1.0f;
  const Single r = ClampPenRadius(dr * pos.p + rmin);

  // The spacing enters at its editor minimum (1 percent of the radius), so a
  // damaged record with spacing 0 cannot stop the walk.
  Single s = FPenRender->calcPenSpace(r, strokeParam.getSpacingSingleClamped());
  if (r <= 1.0f && s < r / 2.0f) s = r / 2.0f;
  // A bitmap nib whose image radius is 0 (damaged nib) still gives 0: step by
  // the editor minimum of the radius instead.
  if (!(s > 0.0f)) s = r * (Single(kMinStrokeSpacing) / 1000.0f);

  const SStrokeData locus{pos.x, pos.y, Single(strokeParam.opaque) * alpha / 1000.0f};
  if (gDabObserver != nullptr) gDabObserver->onDab({penPutCount, pos, locus.p, r, s, farOff});
  if (farOff) {
    // The renderer turns down a dab without pressure before it keeps
    // anything of it.
    if (locus.p > 0.0f) {
      FFarDabPending = true;
      FFarDabLocus = locus;
      FFarDabRadius = r;
    }
  } else {
    settleFarDabs();
    renderDab(locus, r);
  }
  ++penPutCount;
  return s;
}

void CStrokeMngr5::renderDab(const SStrokeData& locus, Single r) {
  const PenIfTransScope trans(Fstroke, FPenRender->getRenderMode() == PRMODE_WC,
                              strokeParam.enbPrsOpaque);
  if (FPenRender->isEnbRender1()) {
    if (FTargetChannel != nullptr) FPenRender->render1chPen(*FTargetChannel, locus, r, 255);
  } else if (FTargetImage != nullptr) {
    FPenRender->render4chPen(*FTargetImage, locus, r, FPenRender->getFgColor());
  }
}

void CStrokeMngr5::addDabRect(const SStrokeData& pos) {
  sSize half{0, 0};
  if (FPenRender != nullptr) FPenRender->getRenderingSize(half);
  addUpdateRect(detail::RoundToInt32(pos.x), detail::RoundToInt32(pos.y), half.x, half.y, isFirst);
  isFirst = false;
}

void CStrokeMngr5::addUpdateRect(int32_t cx, int32_t cy, int32_t sx, int32_t sy, bool replace) {
  AddStrokeUpdateRect(updtRect, updtRectAll, penPutCount == 0, cx, cy, sx, sy, replace);
}

void CStrokeMngr5::getUpdateBox(sBox& box) const {
  EvenUpdateBox(updtRect, box);
}
void CStrokeMngr5::getUpdateAllBox(sBox& box) const {
  EvenUpdateBox(updtRectAll, box);
}

void CStrokeMngr5::clearFlowAlpha(const sBox* box, bool force) {
  if (FTargetChannel == nullptr) return;
  if (!force && !(FPenRender != nullptr && FPenRender->isEnbRender1())) return;
  ClearFlowChannel(*FTargetChannel, box);
}

void CStrokeMngr5::endStroke() {
  if (FPenRender != nullptr) FPenRender->endRender();
}

void CStrokeMngr5::syncStroke() {
  if (Fstroke != nullptr) strokeParam.setOpaqueSingle(Fstroke->getOpaque());
  if (FPenRender != nullptr) FPenRender->updatePenColor();
}
