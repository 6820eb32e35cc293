/*
 * Turns version-4 pen samples into dabs. CCorrect keeps the three newest samples, and
 * CStrokeMngr::stroker takes its segment, applies the pressure gamma, walks it in axis-aligned
 * steps and passes each dab through putDab to the CPenRender. Each step and dab grows the update
 * rectangles through AddStrokeUpdateRect. penCount survives between stroker calls, so the dab
 * interval runs on across segments. start must succeed first, because stroker returns 0 while the
 * correcter is disabled.
 */
#include "main/brush/strokeMngr4.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "main/brush/penRender4.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeBoxes.h"
#include "main/raster/channel.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

// An optional per-thread hook that stroker calls on every walked step.
thread_local constinit IStepObserver4* gStepObserver = nullptr;

// Half-size of the box that marks the start of every walked segment.
constexpr int32_t kPointBoxHalf = 8;
// No document is anywhere near this long: a longer segment (or one of
// infinite or NaN length) only comes from damaged samples and is skipped, so
// that the walk cannot run for billions of steps.
constexpr Single kMaxSegmentLength = 1048576.0f;
// Segments of thin nibs are walked in thirds of a pixel at or below this
// radius, else in halves.
constexpr Single kThirdStepRadius = 0.7f;
// Each walked step adds this many times its length (times the pressure) to
// the stroke's pen progress.
constexpr Single kProgressScale = 4.0f;

// Pressure after the gamma curve, kept within 0..1 (NaN gives 0).
Single ClampPressure(Single p) {
  // The negated test also catches NaN.
  if (!(p >= 0.0f)) return 0.0f;
  return p > 1.0f ? 1.0f : p;
}

}  // namespace

// ---------------------------------------------------------------------------
// CCorrect

bool CCorrect::start() {
  count = 0;
  try {
    dataAry.assign(3, SStrokeData{0, 0, 0});
  } catch (const std::bad_alloc&) {
    dataAry.clear();
    return false;
  }
  return true;
}

void CCorrect::add(const SStrokeData& sample) {
  if (!isEnabled()) return;
  if (count == 0) {
    // Every slot holds the first point, so the first stroker call sees a zero-length segment and
    // puts no dab.
    std::fill(dataAry.begin(), dataAry.end(), SStrokeData{sample.x, sample.y, 0.0f});
  } else {
    dataAry[2] = dataAry[1];
    dataAry[1] = dataAry[0];
    dataAry[0] = sample;
    if (genType == corAvr) {
      // Slot 2 holds the previous corrected point, so slot 1 becomes the mean of the newest raw
      // sample and that point; raw x 4 after corrected x 0 gives 2.
      dataAry[1] = SStrokeData{(dataAry[0].x + dataAry[2].x) / 2.0f,
                               (dataAry[0].y + dataAry[2].y) / 2.0f,
                               (dataAry[0].p + dataAry[2].p) / 2.0f};
    }
  }
  // Saturates instead of wrapping.
  if (count < INT32_MAX) ++count;
}

SStrokeData CCorrect::getP0() const {
  if (!isEnabled()) return SStrokeData{0, 0, 0};
  // corRaw draws the two newest raw samples; corAvr draws from the previous to the current
  // corrected point, one sample behind.
  return genType == corRaw ? dataAry[1] : dataAry[2];
}

SStrokeData CCorrect::getP1() const {
  if (!isEnabled()) return SStrokeData{0, 0, 0};
  return genType == corRaw ? dataAry[0] : dataAry[1];
}

SStrokeData CCorrect::getLast() const {
  if (!isEnabled()) return SStrokeData{0, 0, 0};
  return dataAry[0];
}

// ---------------------------------------------------------------------------
// CStrokeMngr

IStepObserver4* SetStepObserver4(IStepObserver4* observer) {
  return std::exchange(gStepObserver, observer);
}

CStrokeMngr::CStrokeMngr(TStroke* stroke, CPenRender* render)
    : Fstroke(stroke), penRender(render) {
  strokeParam.reset();
  correcter.setType(corAvr);
}

CStrokeMngr::~CStrokeMngr() = default;

void CStrokeMngr::setObject(TStroke* stroke, bool /*inDraw*/) {
  Fstroke = stroke;
  if (penRender != nullptr) penRender->setStroke(stroke);
}

void CStrokeMngr::setTarget(TMTC* image, TChannel* channel, const CBlockVMTC* layerImage) {
  FTargetImage = image;
  FTargetChannel = channel;
  FSrcImage = layerImage;
}

void CStrokeMngr::setPenShapeObj(CPenShapeObj* obj) {
  if (penRender != nullptr) penRender->setPenShapeObj(obj, false, false, false);
}

bool CStrokeMngr::setCorrection(eCorrectType type) {
  // Returns whether the type changed.
  if (type == correcter.getType()) return false;
  correcter.setType(type);
  return true;
}

void CStrokeMngr::reset(int32_t layer, TMTC* image, TChannel* channel,
                        const CBlockVMTC* layerImage, TStroke* stroke) {
  setTarget(image, channel, layerImage);
  reset(layer);
  setObject(stroke, true);
}

void CStrokeMngr::reset(int32_t layer) {
  penCount = 0;
  penPutCount = 0;
  bDirWold = -1;
  updtRect = sRect{0, 0, 0, 0};
  updtRectAll = sRect{0, 0, 0, 0};
  layerIdx = layer;
}

bool CStrokeMngr::start(const SStrokeData& first, Cardinal eraseColor) {
  // On failure the progress, parameters and renderer are left as they were.
  if (!correcter.start()) return false;
  correcter.add(first);
  if (Fstroke != nullptr) Fstroke->setPenProgress(0);
  syncStroke();
  if (penRender != nullptr)
    penRender->startRender(FTargetImage, first.x, first.y, first.p, eraseColor);
  return true;
}

void CStrokeMngr::add(const SStrokeData& sample) {
  correcter.add(sample);
}

int32_t CStrokeMngr::stroker() {
  if (!correcter.isEnabled() || penRender == nullptr) return 0;
  SStrokeData p1 = correcter.getP1();
  SStrokeData p0 = correcter.getP0();
  // The point box goes in before the length checks, so even a skipped segment marks its start.
  addUpdateRect(detail::RoundToInt32(p0.x), detail::RoundToInt32(p0.y), kPointBoxHalf,
                kPointBoxHalf, true);

  const Single g = strokeParam.getPrsGammaSingle();
  p1.p = ClampPressure(std::pow(p1.p, g));
  p0.p = ClampPressure(std::pow(p0.p, g));
  const Single dx = p1.x - p0.x;
  const Single dy = p1.y - p0.y;
  const Single dp = p1.p - p0.p;
  const Single adx = std::fabs(dx);
  const Single ady = std::fabs(dy);
  const Single m = std::max(adx, ady);
  // A zero, NaN or over-long major length ends the call here.
  if (!(m > 0.0f) || !(m <= kMaxSegmentLength)) return 0;

  bDirW = adx >= ady;
  int64_t n = 1;
  SStrokeData step{dx, dy, dp};
  // Below one pixel the whole delta is a single step; otherwise it takes ceil(m) steps of one
  // pixel along the major axis, so m 3.2 gives 4 steps of 1/3.2 of the delta.
  if (m >= 1.0f) {
    const Single div = adx > ady ? adx : ady;
    step = SStrokeData{dx / div, dy / div, dp / div};
    n = int64_t(std::ceil(m));
  }
  SStrokeData pos{p0.x + 0.25f, p0.y + 0.25f, p0.p};
  const Single R = penRender->getPenRadius();
  // Progress per major step is the true length over the major length times 4; dx 3 and dy 4 give 5
  // per step.
  const Single inc = std::sqrt(dx * dx + dy * dy) / m * kProgressScale;

  Single rmin = R;
  Single dr = 0.0f;
  Single r1 = R;
  Single r0 = R;
  if (strokeParam.enbPrsRadius) {
    rmin = penRender->getPenMinRadius(R);
    dr = R - rmin;
    r1 = rmin + dr * p1.p;
    r0 = rmin + dr * p0.p;
  }

  // The spacing enters at its editor minimum, and a dab interval below one
  // step (a bitmap nib without image radius) puts a dab on every step.
  const Single spacing = penRender->calcPenSpacing(R, strokeParam.getSpacingSingleClamped());
  int32_t o = 1;
  // Spacing is rounded up to whole steps and capped so it fits int32; 2.3 gives a dab every 3
  // steps.
  if (spacing > 1.0f) o = spacing < 1.0e9f ? int32_t(std::ceil(spacing)) : 1000000000;
  const Single everyR = Single(strokeParam.everyFreqR);
  // Either end below everyFreqR puts a dab on every step.
  if (r1 < everyR || r0 < everyR) o = 1;
  const Single denseR = Single(strokeParam.highDensityR);
  if (r1 < denseR || r0 < denseR) {
    const int32_t k = std::min(r1, r0) <= kThirdStepRadius ? 3 : 2;
    n *= k;
    step = SStrokeData{step.x / Single(k), step.y / Single(k), step.p / Single(k)};
  }

  int32_t put = 0;
  bool firstDab = true;
  for (int64_t i = 0; i < n; ++i) {
    const bool dab = penCount % o == 0;
    Single r = 0.0f;
    if (dab) {
      r = dr * pos.p + rmin;
      putDab(pos, r, strokeParam.enbPrsOpaque ? pos.p : 1.0f);
      sSize sz{0, 0};
      penRender->calcEffectivePenSize(r, sz);
      // The first dab of the call replaces the step box, dropping the point box; later dabs grow
      // it.
      addUpdateRect(detail::RoundToInt32(pos.x), detail::RoundToInt32(pos.y), sz.x, sz.y,
                    firstDab);
      firstDab = false;
      if (penPutCount < INT32_MAX) ++penPutCount;
      ++put;
    }
    // The observer sees penCount and the position from before the step.
    if (gStepObserver != nullptr) gStepObserver->onStep({penCount, pos, dab, r});
    pos.x += step.x;
    pos.y += step.y;
    pos.p += step.p;
    bDirWold = bDirW ? 1 : 0;
    lastPos = {pos.x, pos.y};
    // The pressure is clamped after stepping, so progress never uses a pressure outside 0..1.
    pos.p = ClampPressure(pos.p);
    if (Fstroke != nullptr) Fstroke->AddPenProgress(inc * pos.p);
    // The interval restarts at a multiple of every interval when the count
    // would wrap.
    penCount = penCount == INT32_MAX ? 0 : penCount + 1;
  }
  return put;
}

void CStrokeMngr::putDab(const SStrokeData& pos, Single r, Single alpha) {
  // opaque is in thousandths, scaled by the pressure alpha.
  const SStrokeData locus{pos.x, pos.y, Single(strokeParam.opaque) * alpha / 1000.0f};
  const ePenRenderMode mode = penRender->getRenderAttr().renderMode;
  // Only watercolour with FIsInfluenceOpaque overrides the switch; the scope restores it when
  // putDab returns.
  const PenIfTransScope trans(Fstroke, mode == PRMODE_WC && FIsInfluenceOpaque,
                              strokeParam.enbPrsOpaque);
  if (mode == PRMODE_Blur) penRender->setBlurParam(r, FSrcImage);
  penRender->bShapeDirX = !bDirW;
  if (penRender->isEnbRender1()) {
    // The pencil renderer draws into the coverage channel; the others draw the foreground colour
    // into the image.
    if (FTargetChannel != nullptr) penRender->renderPen1(*FTargetChannel, locus, r, 255);
  } else if (FTargetImage != nullptr) {
    penRender->render(*FTargetImage, locus, r, penRender->getPenColor().fgCol);
  }
}

void CStrokeMngr::addUpdateRect(int32_t cx, int32_t cy, int32_t sx, int32_t sy, bool replace) {
  // While no dab has been put, every rectangle resets both boxes.
  AddStrokeUpdateRect(updtRect, updtRectAll, penPutCount == 0, cx, cy, sx, sy, replace);
}

void CStrokeMngr::getUpdateBox(sBox& box) const {
  EvenUpdateBox(updtRect, box);
}

void CStrokeMngr::getUpdateAllBox(sBox& box) const {
  EvenUpdateBox(updtRectAll, box);
}

void CStrokeMngr::clearFlowAlpha(const sBox* box, bool force) {
  if (FTargetChannel == nullptr) return;
  // Unless forced, only the pencil renderer's channel is cleared.
  if (!force && !(penRender != nullptr && penRender->isEnbRender1())) return;
  ClearFlowChannel(*FTargetChannel, box);
}

void CStrokeMngr::endStroke() {
  if (penRender != nullptr) penRender->endRender();
}

void CStrokeMngr::syncStroke() {
  if (Fstroke != nullptr) strokeParam.setOpaqueSingle(Fstroke->getOpaque());
  if (penRender != nullptr) penRender->updatePenColor();
}
