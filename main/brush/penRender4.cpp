/*
 * Draws single version-4 brush dabs. prepareDab turns a stroke sample and a radius into a 16.16
 * centre, a coverage map built in CPenShape and a clipped pixel rectangle, all kept in
 * renderParam. forEachDabRow then reads that map row by row, scales each cell by the dab pressure
 * and hands byte values to a writer: either a plain row writer or the stroke's per-pixel writer.
 * render picks a path by render mode: plain colour, watercolour mixing, blur of the reference
 * layer, erase, the two rub carries, or the gamma mix. startRender runs before a stroke's dabs and
 * setBlurParam before blur dabs; endRender afterwards restores the bitmap nib zoom that each dab
 * changes.
 */
#include "main/brush/penRender4.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "main/brush/penShape.h"
#include "main/brush/penTC.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channel.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/numeric.h"
#include "main/raster/numericSafe.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

// Rounding in this unit: 16.16 values from floats are rounded to nearest, ties
// to even; >> of a negative 16.16 value is the floor; integer division
// truncates.

namespace {

// 1.0 in 16.16. kFull below is 255.0 in 16.16, the largest cell value a full coverage map holds.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kFull = 0xFF0000;
// 0.1 pixel, the smallest half size of a dab.
constexpr int32_t kMinHalfSize = 6554;
// The watercolour's pressure factor 0.35 in 16.16.
constexpr int32_t kWaterColorPressure = 22937;
// The editors' largest blur strength; a damaged effect 1 above it would make
// the window larger than the dab and the work per pixel grow without end.
constexpr int32_t kMaxBlurEffect = 100;
// Position-exact pencil dabs from 0.5 up to 3 pixels are drawn twice, by rows
// and by columns, so that both chord directions reach the channel.
constexpr Single kTwoPassMin = 0.5f;
constexpr Single kTwoPassMax = 3.0f;

// Pressure to 16.16, clamped to 0..1.0. The negated test also sends NaN to 0, and 0 makes
// prepareDab report an empty dab. Example: 0.5 gives 32768.
int32_t PresToFixed(Single p) {
  if (!(p > 0.0f)) return 0;
  if (p >= 1.0f) return kOne;
  return detail::RoundToInt32(p * 65536.0f);
}

}  // namespace

// ---------------------------------------------------------------------------
// Row kernels

namespace pen4_detail {

// Example: cell 128.0 (0x800000) with pres 0.5 (0x8000) gives q = 64.0, so the byte is 64. Any q
// below 1.0 is written as 0, so a faint edge leaves no trace. Columns outside the row read as 0,
// which keeps a map narrower than the rectangle from reading out of bounds.
void DabRowValues_scalar(const int32_t* cells, int32_t cellCount, int64_t col0, int32_t stride,
                         int32_t n, uint32_t pres, int32_t antiOff, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    const int64_t col = col0 + int64_t(i) * stride;
    int32_t v = col >= 0 && col < cellCount ? cells[col] : 0;
    // With anti-aliasing off, each cell becomes either nothing or full, which gives the dab a hard
    // edge.
    if (antiOff != 0) v = v < antiOff ? 0 : kFull;
    const int64_t q = (int64_t(v) * pres) >> 16;
    // The 255 cap only matters for cells above 255.0.
    out[i] = q >= kOne ? uint8_t(std::min<int64_t>(q >> 16, 255)) : 0;
  }
}

// v * pres >> 32 with v = vh * 2^16 + vl: (vh * pres + (vl * pres >> 16)) >>
// 16, each product below 2^32 for pres <= 2^16 and v <= 255.0.
void DabRowValues_contig(const int32_t* cells, int32_t n, uint32_t pres, uint8_t* out) {
  // No bound check and no threshold here, so callers must guarantee the conditions in the header.
  // Example: v 128.0 with pres 0x8000 gives hi 4194304 and lo 0, and (hi + lo) >> 16 is 64, the
  // same as the scalar form.
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = uint32_t(cells[i]);
    const uint32_t hi = (v >> 16) * pres;
    const uint32_t lo = ((v & 0xFFFFu) * pres) >> 16;
    out[i] = uint8_t((hi + lo) >> 16);
  }
}

}  // namespace pen4_detail

// ---------------------------------------------------------------------------
// Set-up

CPenRender::CPenRender(TStroke* strk, bool AUseStdOnly)
    : Fstroke(strk),
      mapObj(std::make_unique<CGradeMapObj>(2048)),
      shapeMap(std::make_unique<CPenShape>(*mapObj)),
      FUseStdOnly(AUseStdOnly) {
  // Until the first prepareDab, sizeR holds the smallest half size, so the renderParam is never
  // zero-sized.
  penParam.reset(10.0f);
  penAttr.clear();
  renderAttr.reset();
  renderAttr.renderVersion = prVersion4;
  shapeMap->switchAreaMap(true);
  shapeMap->switchRadiusMap(true);
  shapeMap->switchGradeMap(true);
  renderParam.sizeR = {kMinHalfSize, kMinHalfSize};
}

CPenRender::~CPenRender() = default;

// Returns the previous stroke; neither stroke is owned.
TStroke* CPenRender::setStroke(TStroke* strk) {
  TStroke* old = Fstroke;
  Fstroke = strk;
  return old;
}

// The change-reporting setters assign only when the value differs, so callers can rebuild caches
// only when true comes back.
bool CPenRender::changePenParam(const SPenParam& prm) {
  if (penParam == prm) return false;
  penParam = prm;
  return true;
}

bool CPenRender::changePenAttr(const SPenAttr& prm) {
  if (penAttr == prm) return false;
  penAttr = prm;
  return true;
}

// Only the two colours are compared. When either differs, the whole record is copied.
bool CPenRender::changePenColor(const SPenColor& prm) {
  if (penColor.fgCol == prm.fgCol && penColor.bgCol == prm.bgCol) return false;
  penColor = prm;
  return true;
}

// The tip map rebuild is skipped when setParam reports no change.
bool CPenRender::changeGradeParam(const SGradeMapParam& prm) {
  if (!mapObj->setParam(prm)) return false;
  shapeMap->updateGradeMap();
  return true;
}

// Each change runs into its own variable, so all three setters run; a short-circuit || would skip
// the later ones.
bool CPenRender::setPenShapeData(const SPenShapeData& data) {
  const bool a = changePenParam(data.param);
  const bool b = changePenAttr(data.attr);
  const bool c = changeGradeParam(data.map);
  return a || b || c;
}

void CPenRender::getPenShapeData(SPenShapeData& data) const {
  data.map = mapObj->getParam();
  data.param = penParam;
  data.attr = penAttr;
}

// The nib's records are copied even when it has no image. changed also catches a switch between
// nibs or between bitmap and round tips.
bool CPenRender::setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) {
  bool changed;
  if (obj != nullptr && obj->hasImage()) {
    changed = shapeObj != obj || !bShapeImg;
    shapeObj = obj;
    bShapeImg = true;
    shapeMap->buildImage(obj, true);
  } else {
    changed = shapeObj != nullptr || bShapeImg;
    shapeObj = nullptr;
    bShapeImg = false;
    // shapeImgR is cleared so getPenRadius stops reporting a bitmap zoom.
    shapeImgR = 0;
  }
  if (obj != nullptr) {
    if (prm && changePenParam(obj->penParam)) changed = true;
    if (atr && changePenAttr(obj->penAttr)) changed = true;
    if (map && changeGradeParam(obj->gradMap)) changed = true;
  }
  return changed;
}

bool CPenRender::changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype) {
  return ChangeRenderModeOf(renderAttr, ren, shp, sub, rentype);
}

bool CPenRender::changeRenderMode(const SPenRenderAttr& attr) {
  return changeMode(attr.renderMode, attr.shapeMode, attr.subRenderMode, attr.renderType);
}

bool CPenRender::changeRenderParam(const SPenRenderAttr& attr, uint32_t f) {
  return ChangeRenderParamOf(renderAttr, attr, f);
}

bool CPenRender::changeRenderAttr(const SPenRenderAttr& attr, uint32_t f) {
  // Both steps run before the results are combined, for the same reason as in setPenShapeData.
  const bool a = changeRenderMode(attr);
  const bool b = changeRenderParam(attr, f);
  return a || b;
}

bool CPenRender::updatePenColor() {
  // The colours are copied from the stroke at call time; later changes to the stroke need another
  // call.
  if (Fstroke == nullptr) return false;
  penColor.fgCol = Fstroke->m_drawColor;
  penColor.bgCol = Fstroke->m_bgCol;
  return true;
}

// ---------------------------------------------------------------------------
// Queries

Single CPenRender::getPenRadius() const {
  // shapeImgR is set by startRender, so before a stroke starts a bitmap nib reports 0.
  if (bShapeImg) return Single(shapeImgR);
  return penParam.getRadiusSingleClamped();
}

Single CPenRender::getPenMinRadius(Single r) const {
  if (bShapeImg && shapeObj != nullptr) {
    const int32_t mn = shapeObj->zoomRng.min;
    // Interpolates between the nib's smallest zoom and the saved zoom. Example: min 20, shapeImgR
    // 100 and 50 percent give 20 + 50 * 80 / 100 = 60.
    return Single(mn + penParam.getRadiusMinPercent() * (shapeImgR - mn) / 100);
  }
  return penParam.getRadiusMinSingle() * r;
}

Single CPenRender::calcPenSpacing(Single r, Single spc) const {
  if (bShapeImg && shapeObj != nullptr)
    return spc * Single(shapeObj->imageRadius) * Single(ClampNibZoom(shapeObj->zoomRate)) * 0.01f;
  return spc * r;
}

void CPenRender::calcEffectivePenSize(Single r, sSize& sz) const {
  if (bShapeImg) {
    sz.x = FixedCeilToInt(shapeMap->getSizeR().x);
    sz.y = FixedCeilToInt(shapeMap->getSizeR().y);
    return;
  }
  // Example: r 2.3 gives 3 by 3. A negative r gives 0.
  const int32_t c = std::max(0, detail::CeilToInt32(r));
  sz = {c, c};
}

bool CPenRender::protectsAlpha() const {
  return Fstroke != nullptr && Fstroke->m_bProtectMask;
}

// ---------------------------------------------------------------------------
// Stroke

void CPenRender::startRender(TMTC* dst, Single x, Single y, Single p, Cardinal AEraseColor) {
  // Saved here because prepareDab rezooms the nib for every dab; endRender puts this zoom back.
  shapeImgR = bShapeImg && shapeObj != nullptr ? ClampNibZoom(shapeObj->zoomRate) : 0;
  switch (renderAttr.renderMode) {
    case PRMODE_WC:
      // The start colour is sampled only with a stroke to store it in, a valid image and a finite
      // position.
      if (Fstroke != nullptr && CDibCore::IsValid(dst) && std::isfinite(x) && std::isfinite(y))
        pickStartColor(*dst, x, y);
      break;
    case PRMODE_Blur: {
      // Pre-grows the blur column buffer. A failure is ignored here because blurDab resizes again
      // and shows the warning.
      const size_t need = size_t(std::max(0, int32_t(getPenRadius()))) + 1;
      if (sumAry.size() < need) {
        try {
          sumAry.resize(need);
        } catch (const std::bad_alloc&) {
          // The dab grows the window again and reports there.
        }
      }
      break;
    }
    case PRMODE_RubSingle:
    case PRMODE_RubDouble:
      if (Fstroke != nullptr && CDibCore::IsValid(dst)) {
        const Single nib = bShapeImg && shapeObj != nullptr ? shapeObj->GetRealRadius()
                                                            : penParam.getRadiusSingleClamped();
        // The rub pen starts from the real nib radius: the bitmap nib's own, otherwise the clamped
        // round radius.
        Fstroke->initRubPen(*dst, x, y, p, nib);
      }
      break;
    case PRMODE_GammaL: {
      // Example: effect 100 gives k = 1.2, and sub mode 1 builds the table with 1 / 1.2.
      const Single k = 1.0f + Single(renderAttr.getEffect(1)) * 0.002f;
      BuildGammaTable(renderAttr.subRenderMode == 1 ? 1.0f / k : k);
      break;
    }
    default:
      break;
  }
  // Kept for the erase dabs, which write this colour instead of the stroke colour.
  FEraseColor = AEraseColor;
}

void CPenRender::setBlurParam(Single r, const CBlockVMTC* img) {
  // Example: effect 50 and r 8 (inside ClampPenRadius) give len 4.0 and blurLen 4, which blurDab
  // turns into a 9 by 9 window.
  const int32_t effect = std::min<int32_t>(renderAttr.getEffect(1), kMaxBlurEffect);
  const Single len = Single(effect) * ClampPenRadius(r) / 100.0f;
  blurLen = detail::RoundToInt32(len);
  refImage = img;
}

void CPenRender::endRender() {
  if (bShapeImg && shapeObj != nullptr) shapeObj->changeZoom(shapeImgR);
}

// The start colour: the plain mean of the 11 x 11 pixels around the start;
// effect 1 (0..100) says how much of it stays in the brush.
void CPenRender::pickStartColor(const TMTC& tc, Single x, Single y) {
  // Coordinates saturate, and each sample is clamped to the image, so starts near or beyond an
  // edge repeat edge pixels instead of reading outside.
  const int32_t cx = detail::TruncSat32(x);
  const int32_t cy = detail::TruncSat32(y);
  uint32_t sb = 0, sg = 0, sr = 0;
  for (int32_t j = -5; j <= 5; ++j) {
    for (int32_t i = -5; i <= 5; ++i) {
      sBGRA px;
      px.all = tc.getColor(ClampInt(detail::WrapAdd(cx, i), 0, tc.Width() - 1),
                           ClampInt(detail::WrapAdd(cy, j), 0, tc.Height() - 1));
      sb += px.B;
      sg += px.G;
      sr += px.R;
    }
  }
  sBGRA fg;
  fg.all = penColor.fgCol;
  SWaterColorWork& wc = Fstroke->m_wcWork;
  // 121 is the sample count. The sums stay below 121 * 255, well inside 32 bits.
  wc.firstCol.B = uint8_t(sb / 121);
  wc.firstCol.G = uint8_t(sg / 121);
  wc.firstCol.R = uint8_t(sr / 121);
  // The start colour keeps the foreground's alpha, not the canvas alpha.
  wc.firstCol.A = fg.A;
  wc.penCol = {Single(wc.firstCol.R), Single(wc.firstCol.G), Single(wc.firstCol.B),
               Single(wc.firstCol.A)};
  // keep is the coverage given to the foreground colour over the start colour. Effect 0 gives 255,
  // effect 100 gives 0, and effect 40 gives 255 - 102 = 153.
  const int32_t keep = ClampInt(255 - int32_t(renderAttr.getEffect(1)) * 255 / 100, 0, 255);
  sBGRA blend = wc.firstCol;
  PixelPutCoverage(&blend, penColor.fgCol, Cardinal(keep));
  // Both slots start equal. Later dabs read slot 0 and overwrite only slot 1.
  wc.blendCol[0] = blend.all;
  wc.blendCol[1] = blend.all;
}

Cardinal CPenRender::waterColorDab(const TMTC& tc, Cardinal col) {
  SWaterColorWork& wc = Fstroke->m_wcWork;
  const int32_t effect2 = renderAttr.getEffect(2);
  const int32_t effect3 = renderAttr.getEffect(3);
  // The dab colour fades from the blend colour to the stroke colour over
  // effect 3 nib diameters of path.
  const Single nib = bShapeImg && shapeObj != nullptr ? shapeObj->GetRealRadius()
                                                      : penParam.getRadiusSingleClamped();
  // Example: effect 3 of 2 and nib radius 5 give g = 20. After 10 pixels of progress q is 0.5, so
  // coverage is 127. With effect 3 at 0, q stays 1 and col applies at once.
  const Single g = Single(effect3) * nib * 2.0f;
  Single q = 1.0f;
  if (g != 0.0f) q = std::min(1.0f, Fstroke->m_penProgress / g);
  // Also catches NaN or negative progress.
  if (!(q > 0.0f)) q = 0.0f;
  sBGRA dab;
  dab.all = wc.blendCol[0];
  PixelPutCoverage(&dab, col, Cardinal(q * 255.0f));

  // Four canvas pixels just inside the dab's rim, plain colours.
  const int32_t px = renderParam.pos.x;
  const int32_t py = renderParam.pos.y;
  const int32_t w = renderParam.sizeR.x;
  const int32_t h = renderParam.sizeR.y;
  uint32_t sb = 0, sg = 0, sr = 0;
  auto sample = [&](int64_t x, int64_t y) {
    sBGRA c;
    c.all = tc.getColor(ClampInt(int32_t(std::clamp<int64_t>(x >> 16, INT32_MIN, INT32_MAX)), 0,
                                 tc.Width() - 1),
                        ClampInt(int32_t(std::clamp<int64_t>(y >> 16, INT32_MIN, INT32_MAX)), 0,
                                 tc.Height() - 1));
    sb += c.B;
    sg += c.G;
    sr += c.R;
  };
  sample(px, int64_t(py) - h + 1);
  sample(px, int64_t(py) + h + 1);
  sample(int64_t(px) - w + 1, py);
  sample(int64_t(px) + w + 1, py);

  // The pen colour follows the canvas by at most effect 2 / 10 per dab.
  const Single step = Single(effect2) / 10.0f;
  auto follow = [step](Single& c, Single target) {
    const Single d = target - c;
    if (std::fabs(d) < step) {
      c = target;
    } else if (d > 0.0f) {
      c += step;
    } else if (d < 0.0f) {
      c -= step;
    }
  };
  // The integer division truncates the mean of the four samples.
  follow(wc.penCol.r, Single(sr / 4));
  follow(wc.penCol.g, Single(sg / 4));
  follow(wc.penCol.b, Single(sb / 4));
  auto toByte = [](Single c) { return Cardinal(std::clamp(c, 0.0f, 255.0f)); };
  // The result is packed A, R, G, B from high byte to low; alpha comes from the faded dab colour.
  const Cardinal pen = (Cardinal(dab.A) << 24) | (toByte(wc.penCol.r) << 16) |
                       (toByte(wc.penCol.g) << 8) | toByte(wc.penCol.b);
  // A damaged effect 2 above 100 takes the pen colour fully instead of
  // wrapping the weight in the byte.
  PixelPutCoverage(&dab, pen, std::min(Cardinal(Single(effect2) * 2.55f), Cardinal(255)));
  // Slot 1 records this dab; slot 0, the base of the fade, is left as set at stroke start.
  wc.blendCol[1] = dab.all;
  return dab.all;
}

// ---------------------------------------------------------------------------
// Dabs

bool CPenRender::prepareDab(const SStrokeData& locus, Single r, const sSize& target,
                            Cardinal col) {
  // The negated pressure test also rejects NaN.
  if (!(locus.p > 0.0f) || !std::isfinite(locus.x) || !std::isfinite(locus.y)) return false;
  // A 16.16 position holds +-32767 pixels; a dab beyond that lies outside
  // every image this engine paints.
  if (std::fabs(locus.x) > 32000.0f || std::fabs(locus.y) > 32000.0f) return false;
  // A negative or NaN radius becomes 0; the minimum half size below still gives the dab 0.1 pixel.
  if (!(r >= 0.0f)) r = 0.0f;
  const sFXPos pos{FloatToFixed(locus.x), FloatToFixed(locus.y)};
  sFXSize half;
  if (bShapeImg) {
    if (shapeObj == nullptr) return false;
    // Rounds to the nearest whole zoom. Values below 1 or absurdly large pass 0 to changeZoom.
    const Single z = std::trunc(r + 0.5f);
    shapeObj->changeZoom(z >= 1.0f && z < 1.0e6f ? int32_t(z) : 0);
    if (!shapeMap->buildImage(shapeObj, false)) return false;
    half = shapeMap->getSizeR();
  } else {
    // Round tips above 512 pixels of radius are refused rather than built.
    if (r > 512.0f) return false;
    const int32_t R = FloatToFixed(r);
    half = {R, R};
    // flatRate and degree are stored in tenths. A flatness of 100 or more means a circle, and the
    // angle is negated before it reaches the map builders.
    const int32_t f = penParam.flatRate / 10;
    const int32_t a = penParam.degree / 10;
    const bool exact = renderAttr.shapeMode == PSMODE_RealTimeXY;
    bool ok;
    if (f >= 100) {
      ok = exact ? shapeMap->makeCircleMap(pos.x, pos.y, R, bShapeDirX) : shapeMap->buildRound(R);
    } else {
      ok = exact ? shapeMap->makeEllipseMap(pos.x, pos.y, R, f, -a, bShapeDirX)
                 : shapeMap->buildEllipse(R, f, -a);
    }
    if (!ok) return false;
  }
  renderParam.pos = pos;
  renderParam.pres = PresToFixed(locus.p);
  renderParam.sizeR = {std::max(half.x, kMinHalfSize), std::max(half.y, kMinHalfSize)};
  renderParam.color.all = col;
  sRect rc;
  // Left and top are floored, and right and bottom are rounded up with + 0xFFFF. Example: centre
  // 10.5 (0xA8000) with half size 2.0 gives x0 = 8 and x1 = 13, so pixels 8 to 12.
  rc.x0 = int32_t((int64_t(pos.x) - renderParam.sizeR.x) >> 16);
  rc.y0 = int32_t((int64_t(pos.y) - renderParam.sizeR.y) >> 16);
  rc.x1 = int32_t((int64_t(pos.x) + renderParam.sizeR.x + 0xFFFF) >> 16);
  rc.y1 = int32_t((int64_t(pos.y) + renderParam.sizeR.y + 0xFFFF) >> 16);
  // The origin is taken before clipping; ofs then records how far clipping moved it, which
  // paintCarry adds to its carry offset.
  const TPoint origin = rc._p0;
  if (!SRectClipToSize(rc, target)) return false;
  renderParam.rect = rc;
  renderParam.ofs = {rc.x0 - origin.x, rc.y0 - origin.y};
  // The rectangle is still stored when the pressure is 0, but the dab reports that it draws
  // nothing.
  return renderParam.pres > 0;
}

template <class Put>
void CPenRender::forEachDabPixel(Put&& put) const {
  // Zero values are skipped, so put sees only pixels the dab actually covers.
  forEachDabRow([&put](int32_t x0, int32_t y, int32_t n, const uint8_t* vals) {
    for (int32_t i = 0; i < n; ++i)
      if (vals[i] != 0) put(x0 + i, y, vals[i]);
  });
}

template <class PutRow>
void CPenRender::forEachDabRow(PutRow&& putRow) const {
  const CPenShape& shape = *shapeMap;
  const sRect& rc = renderParam.rect;
  const int32_t n = rc.x1 - rc.x0;
  if (n <= 0) return;
  const int32_t rate = shape.getRate();
  const sSize zs = shape.getMapSize();
  const sFXPos c = shape.getCenter();
  const uint32_t pres = uint32_t(renderParam.pres);
  const int32_t antiOff = penAttr.antiOff;
  // + 0x8000 samples each pixel's centre. Example: rate 1, centre 10.5, rc.x0 8 and map centre 2.0
  // give dx0 = -2.0 and col0 = 0.
  const int64_t dx0 = (int64_t(rc.x0) << 16) - renderParam.pos.x + 0x8000;
  const int64_t col0 = ((dx0 + c.x) * rate) >> 16;
  // The vector-friendly kernel is used only when the whole row lies inside the map, with no stride
  // and no threshold.
  const bool contig = rate == 1 && antiOff == 0 && col0 >= 0 && col0 + n <= zs.x;
  // The buffer is kept per thread and only grows, so repeated dabs do not allocate.
  thread_local std::vector<uint8_t> gRowValues;
  if (gRowValues.size() < size_t(n)) gRowValues.resize(size_t(n));
  uint8_t* vals = gRowValues.data();
  for (int32_t y = rc.y0; y < rc.y1; ++y) {
    const int64_t dy = (int64_t(y) << 16) - renderParam.pos.y + 0x8000;
    const int64_t row = ((dy + c.y) * rate) >> 16;
    // Rows outside the map are skipped entirely, so putRow is not called for them.
    if (row < 0 || row >= zs.y) continue;
    const int32_t* cells = shape.dataCells() + size_t(row) * size_t(zs.x);
    if (contig) {
      pen4_detail::DabRowValues_contig(cells + col0, n, pres, vals);
    } else {
      pen4_detail::DabRowValues_scalar(cells, zs.x, col0, rate, n, pres, antiOff, vals);
    }
    putRow(rc.x0, y, n, vals);
  }
}

void CPenRender::standard4(TMTC& tc, Cardinal colour) {
  // FUseStdOnly forces the plain writer. A missing stroke writer also falls back to it.
  fptrPixelWriter32 fn = FUseStdOnly ? PutPixel32Plain : GetStrokePixelWriter32();
  if (fn == nullptr) fn = PutPixel32Plain;
  const TCDataStruct& d = *tc.TCDS();
  // Only the plain writer has a row form, so any other writer goes pixel by pixel.
  if (fn == &PutPixel32Plain) {
    // The plain writer's row form: the bytes of its calls for the pixels of
    // values above 0. Nothing changes the mix while the dab is drawn, so it
    // is read once.
    const fptrPixelPut4core mix = GetCurrentPixelMix32();
    forEachDabRow([&d, colour, mix](int32_t x0, int32_t y, int32_t n, const uint8_t* vals) {
      PutRow32PlainUnder(mix, DibPixelAddr32(d, x0, y), size_t(n), colour, vals);
    });
    return;
  }
  forEachDabPixel([fn, &d, colour](int32_t x, int32_t y, uint8_t v) {
    fn(DibPixelAddr32(d, x, y), x, y, colour, v);
  });
}

bool CPenRender::render1(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col) {
  if (!CDibCore::IsValid(&ch)) return false;
  if (!prepareDab(locus, r, sSize{ch.Width(), ch.Height()}, col)) return false;
  fptrPixelWriter8 fn = FUseStdOnly ? PutPixel8Plain : GetStrokePixelWriter8();
  if (fn == nullptr) fn = PutPixel8Plain;
  const TCDataStruct& d = *ch.TCDS();
  // Only the low byte of col is written into the one-channel image.
  const uint8_t value = uint8_t(col);
  if (fn == &PutPixel8Plain) {
    const fptrPixelMix8 mix = GetCurrentPixelMix8();
    forEachDabRow([&d, value, mix](int32_t x0, int32_t y, int32_t n, const uint8_t* vals) {
      PutRow8PlainUnder(mix, DibPixelAddr8(d, x0, y), size_t(n), value, vals);
    });
    return true;
  }
  forEachDabPixel([fn, &d, value](int32_t x, int32_t y, uint8_t v) {
    fn(DibPixelAddr8(d, x, y), x, y, value, v);
  });
  return true;
}

bool CPenRender::renderPen1(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col) {
  const ePenShapeMode savedMode = renderAttr.shapeMode;
  const bool savedDir = bShapeDirX;
  // Pencil dabs always use the position-exact map. The caller's mode and direction are restored
  // before returning.
  renderAttr.shapeMode = PSMODE_RealTimeXY;
  bool drawn;
  if (r >= kTwoPassMin && r < kTwoPassMax) {
    bShapeDirX = true;
    (void)render1(ch, locus, r, col);
    bShapeDirX = false;
    drawn = render1(ch, locus, r, col);
  } else {
    drawn = render1(ch, locus, r, col);
  }
  bShapeDirX = savedDir;
  renderAttr.shapeMode = savedMode;
  return drawn;
}

bool CPenRender::render(TMTC& tc, const SStrokeData& locus, Single r, Cardinal col) {
  if (!CDibCore::IsValid(&tc)) return false;
  const ePenRenderMode mode = renderAttr.renderMode;
  // Modes outside the enum are refused before any dab set-up.
  if (mode >= PRMODE_MAX_NUM) return false;
  if (mode == PRMODE_WC && Fstroke == nullptr) return false;
  if (!prepareDab(locus, r, sSize{tc.Width(), tc.Height()}, col)) return false;
  switch (mode) {
    case PRMODE_Std:
      standard4(tc, col);
      return true;
    case PRMODE_WC: {
      const Cardinal colour = waterColorDab(tc, col);
      // Example: full pressure, or full opacity when not transparent, gives a base of 1.0, and the
      // watercolour pressure becomes 22937, that is 0.35.
      const int32_t base = Fstroke->m_penIfTrans ? renderParam.pres
                                                 : PresToFixed(Fstroke->getOpaque());
      renderParam.pres = int32_t((int64_t(kWaterColorPressure) * base) >> 16);
      renderParam.color.all = colour;
      standard4(tc, colour);
      return true;
    }
    case PRMODE_Blur:
      return blurDab(tc);
    case PRMODE_Erase: {
      renderParam.color.all = FEraseColor;
      // With alpha protection the current mix is used. Otherwise the mix is swapped to the erase
      // mix for this dab.
      if (protectsAlpha()) {
        standard4(tc, FEraseColor);
      } else {
        const ScopedPixelMix32 erase(PixelEraseAlpha);
        standard4(tc, FEraseColor);
      }
      return true;
    }
    case PRMODE_RubSingle: {
      if (Fstroke == nullptr) return false;
      // Single rub paints the carried image first and then advances it; double rub advances first
      // and paints the newest carry. Swapping either order shifts the smudge by one dab.
      const bool drawn = paintCarry(tc, Fstroke->getPenTC(0), r);
      Fstroke->nextSingleRubPen(tc, locus.x, locus.y, r);
      return drawn;
    }
    case PRMODE_RubDouble:
      if (Fstroke == nullptr) return false;
      Fstroke->nextDoubleRubPen(tc, locus.x, locus.y, r);
      return paintCarry(tc, Fstroke->getLastPenTC(), r);
    case PRMODE_GammaL: {
      const ScopedPixelMix32 gamma(MixPixelGamma);
      standard4(tc, col);
      return true;
    }
    default:
      return false;
  }
}

// The carry offset plus the clip shift must keep the whole rectangle inside the carry; otherwise
// nothing is drawn, so the colour reads below stay in bounds.
bool CPenRender::paintCarry(TMTC& tc, const CPenTC* carry, Single r) {
  if (carry == nullptr || renderParam.pres <= 0) return false;
  TPoint off{0, 0};
  if (!carry->getOffset(off, r)) return false;
  off.x += renderParam.ofs.x;
  off.y += renderParam.ofs.y;
  const sRect& rc = renderParam.rect;
  if (off.x < 0 || off.y < 0 || !CDibCore::IsValid(carry)) return false;
  if (int64_t(off.x) + (rc.x1 - rc.x0) > carry->Width() ||
      int64_t(off.y) + (rc.y1 - rc.y0) > carry->Height())
    return false;
  fptrPixelWriter32 fn = FUseStdOnly ? PutPixel32Plain : GetStrokePixelWriter32();
  if (fn == nullptr) fn = PutPixel32Plain;
  const TCDataStruct& d = *tc.TCDS();
  const Cardinal fallback = renderParam.color.all;
  auto draw = [&] {
    forEachDabPixel([&](int32_t x, int32_t y, uint8_t v) {
      Cardinal c = carry->getColor(off.x + (x - rc.x0), off.y + (y - rc.y0));
      // Fully transparent carry pixels take the dab colour instead.
      if ((c >> 24) == 0) c = fallback;
      fn(DibPixelAddr32(d, x, y), x, y, c, v);
    });
  };
  if (protectsAlpha()) {
    draw();
  } else {
    const ScopedPixelMix32 combine(MixPixelAlphaCombine);
    draw();
  }
  return true;
}

bool CPenRender::blurDab(TMTC& tc) {
  if (refImage == nullptr || !refImage->isEnable()) return false;
  // A window half size of at least 1 gives at least a 3 by 3 window. Example: a 4 gives n 9 and
  // area 81.
  const int32_t a = std::max(blurLen, 1);
  const size_t n = size_t(2 * a + 1);
  if (sumAry.size() < n) {
    try {
      sumAry.resize(n);
    } catch (const std::bad_alloc&) {
      ShowWarning(kBlurMemoryWarning);
      return false;
    }
  }
  fptrPixelWriter32 fn = GetStrokePixelWriter32();
  if (fn == nullptr) fn = PutPixel32Plain;
  const bool protect = protectsAlpha();
  const TCDataStruct& d = *tc.TCDS();
  const CBlockVMTC& img = *refImage;
  const uint64_t area = uint64_t(n) * n;
  SBlurColumnSum* sums = sumAry.data();
  uint32_t lastAlpha = 0;

  // The sums of column x over rows y - a .. y + a.
  auto columnSum = [&](int32_t x, int32_t y) {
    SBlurColumnSum s{0, 0, 0, 0};
    for (int32_t j = -a; j <= a; ++j) {
      sBGRA p;
      p.all = img.PixelGet(x, detail::WrapAdd(y, j));
      if (protect) {
        s.b += p.B;
        s.g += p.G;
        s.r += p.R;
      } else {
        s.b += p.A * p.B * 32897u >> 23;
        s.g += p.A * p.G * 32897u >> 23;
        s.r += p.A * p.R * 32897u >> 23;
      }
      s.a += p.A;
      lastAlpha = p.A;
    }
    return s;
  };

  // The window is filled when the row's first covered pixel is reached. After that, each step
  // replaces the oldest column in the ring with column x + a, even over uncovered pixels, so the
  // window stays centred. Example: a 1 at x covers x - 1 .. x + 1; at x + 1, slot 0 (x - 1)
  // becomes x + 2.
  auto row = [&](int32_t y, const uint8_t* vals, int32_t x0, int32_t count) {
    bool started = false;
    size_t head = 0;
    uint64_t tb = 0, tg = 0, tr = 0, ta = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t x = x0 + i;
      if (!started) {
        if (vals[i] == 0) continue;
        for (size_t k = 0; k < n; ++k) {
          sums[k] = columnSum(x - a + int32_t(k), y);
          tb += sums[k].b;
          tg += sums[k].g;
          tr += sums[k].r;
          ta += sums[k].a;
        }
        head = 0;
        started = true;
      } else {
        SBlurColumnSum& old = sums[head];
        tb -= old.b;
        tg -= old.g;
        tr -= old.r;
        ta -= old.a;
        old = columnSum(x + a, y);
        tb += old.b;
        tg += old.g;
        tr += old.r;
        ta += old.a;
        head = head + 1 == n ? 0 : head + 1;
      }
      if (vals[i] == 0) continue;
      Cardinal colour;
      if (protect) {
        // Protected alpha: the mean of each channel, with the alpha taken from lastAlpha.
        colour = (lastAlpha << 24) | Cardinal(tr / area) << 16 | Cardinal(tg / area) << 8 |
                 Cardinal(tb / area);
      } else {
        // Otherwise, the weighted sums are divided by the alpha sum, capped at 255, and the alpha
        // is the window's mean. A window with no alpha leaves the pixel alone.
        if (ta == 0) continue;
        auto ch = [ta](uint64_t s) { return Cardinal(std::min<uint64_t>(s * 255 / ta, 255)); };
        colour = Cardinal(ta / area) << 24 | ch(tr) << 16 | ch(tg) << 8 | ch(tb);
      }
      fn(DibPixelAddr32(d, x, y), x, y, colour, vals[i]);
    }
  };

  // The dab values row by row, then the window walk over each row.
  const sRect& rc = renderParam.rect;
  const int32_t count = rc.x1 - rc.x0;
  // All dab values are gathered before any write, because the walk needs each whole row at once.
  std::vector<uint8_t> rowVals;
  try {
    rowVals.assign(size_t(count) * size_t(rc.y1 - rc.y0), 0);
  } catch (const std::bad_alloc&) {
    ShowWarning(kBlurMemoryWarning);
    return false;
  }
  int32_t k = 0;
  forEachDabPixel([&](int32_t x, int32_t y, uint8_t v) {
    rowVals[size_t(y - rc.y0) * size_t(count) + size_t(x - rc.x0)] = v;
    ++k;
  });
  // A dab with no covered pixel counts as drawn but writes nothing.
  if (k == 0) return true;
  if (protect) {
    for (int32_t y = rc.y0; y < rc.y1; ++y)
      row(y, &rowVals[size_t(y - rc.y0) * size_t(count)], rc.x0, count);
  } else {
    // Outside alpha protection, the alpha-combine mix is set for this dab only.
    const ScopedPixelMix32 combine(MixPixelAlphaCombine);
    for (int32_t y = rc.y0; y < rc.y1; ++y)
      row(y, &rowVals[size_t(y - rc.y0) * size_t(count)], rc.x0, count);
  }
  return true;
}
