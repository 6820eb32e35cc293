#include "main/brush/penRender5.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "main/brush/coverageMask.h"
#include "main/brush/gradeMap5.h"
#include "main/brush/penEllipse5Draw.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channel.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/numeric.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rounding in this unit: "round" is to nearest with ties to even
// (std::nearbyint under the default rounding mode), "trunc" toward zero, and
// integer division truncates. Geometry is single precision.

namespace {

using brush5_detail::DrawLargeEllipse;
using brush5_detail::DrawSmallEllipse;
using brush5_detail::SEllipseDraw;

constexpr Single kPi = 3.14159265358979323846f;

// The watercolour's stored pressure factor, 0.35 as the 16.16 value 22937.
constexpr Single kWaterColorPressure = 22937.0f / 65536.0f;

// Built by the first renderer that draws a large dab, not at start-up: most
// renderers (the tools of a render run) never draw one. Every entry is
// written once, so the memory is not cleared first.
const Single* SharedDistanceTable() {
  static const std::unique_ptr<Single[]> table = [] {
    auto t = std::make_unique_for_overwrite<Single[]>(size_t(kPenDistanceTableSize) *
                                                       kPenDistanceTableSize);
    for (int32_t i = 0; i < kPenDistanceTableSize; ++i) {
      Single* row = t.get() + size_t(i) * kPenDistanceTableSize;
      int32_t j = 0;
#if defined(__SSE2__)
      // Four entries at a time: the square root is correctly rounded in both
      // forms, and the sum is exact in a single, so the entries are the same.
      const __m128 ii = _mm_set1_ps(Single(i));
      for (; j + 4 <= kPenDistanceTableSize; j += 4) {
        const __m128 jj = _mm_add_ps(_mm_set1_ps(Single(j)), _mm_setr_ps(0, 1, 2, 3));
        _mm_storeu_ps(row + j, brush5_detail::rows_detail::Distance4(ii, jj));
      }
#endif
      for (; j < kPenDistanceTableSize; ++j) row[j] = std::sqrt(Single(i * i + j * j)) / 512.0f;
    }
    return t;
  }();
  return table.get();
}

}  // namespace

const Single* brush5_detail::PenDistanceTable() {
  return SharedDistanceTable();
}

// ---------------------------------------------------------------------------
// Ellipse form

SPenEllipseForm5 CalcPenEllipseForm5(int32_t flatRate, int32_t degree) {
  const int32_t a = flatRate / 10;
  int32_t b = degree / 10;
  if (b > 180) b -= 360;
  const int32_t ab = b < 0 ? -b : b;
  SPenEllipseForm5 f{};
  f.columns = (ab < 45 || ab > 135) && a < 100;
  if (b % 90 == 0 || a == 100) {
    f.scaled = false;
    f.minorAcross = b % 180 != 0;
    f.flatPercent = a;
    f.shear = 0.0f;
    return f;
  }
  f.scaled = true;
  const Single B = Single(a) / 100.0f;
  const Single theta = Single(b) * kPi / 180.0f;
  const Single sn = std::sin(theta);
  const Single cn = std::cos(theta);
  if (f.columns) {
    const Single T = std::tan(Single(90 - b) * kPi / 180.0f);
    const Single s = std::sqrt(B * B + T * T);
    const Single u = B / s;
    const Single v = u * T;
    const Single D1 = std::fabs(sn * u + cn * v);
    const Single P = T / s;
    const Single Q = T * P - s;
    Single shear = sn * P + cn * Q;
    const Single D2 = std::fabs(cn * P - sn * Q);
    shear = (b > 0 ? shear : -shear) / D2;
    f.shear = shear;
    f.unitA1 = D2;
    f.unitA2 = D1;
  } else {
    const Single T = std::tan(Single(-b) * kPi / 180.0f);
    const Single s = std::sqrt(B * B + T * T);
    const Single u = B / s;
    const Single v = u * T;
    const Single D1 = std::fabs(cn * u - sn * v);
    const Single P = T / s;
    const Single Q = T * P - s;
    Single shear = cn * P - sn * Q;
    const Single D2 = std::fabs(sn * P + cn * Q);
    shear = (ab > 90 ? shear : -shear) / D2;
    f.shear = shear;
    f.unitA1 = D1;
    f.unitA2 = D2;
  }
  return f;
}

SPenEllipse5 ScalePenEllipseForm5(const SPenEllipseForm5& form, Single r) {
  SPenEllipse5 e{};
  e.columns = form.columns;
  e.shear = form.shear;
  if (form.scaled) {
    e.A1 = form.unitA1 * r;
    e.A2 = form.unitA2 * r;
    return e;
  }
  const Single minor = Single(form.flatPercent) * r / 100.0f;
  if (form.minorAcross) {
    e.A1 = minor;
    e.A2 = r;
  } else {
    e.A1 = r;
    e.A2 = minor;
  }
  return e;
}

SPenEllipse5 CalcPenEllipse5(Single r, int32_t flatRate, int32_t degree) {
  return ScalePenEllipseForm5(CalcPenEllipseForm5(flatRate, degree), r);
}

// In the 32-bit range the conversion rounds in the current rounding mode, as
// nearbyint does (ties to even in the default one); outside it, and for NaN,
// the saturating form decides.
int32_t brush5_detail::RoundSingleToInt32(Single v) {
#if defined(__SSE2__)
  if (v >= -2147483648.0f && v < 2147483648.0f) return _mm_cvtss_si32(_mm_set_ss(v));
#endif
  return detail::RoundToInt32(v);
}

// In the 32-bit range the truncation is exact, and so is its conversion back:
// below 2^24 every whole number is a Single, above it v is whole already and t
// equals it. One step down (up) when the truncation went the wrong way.
int32_t brush5_detail::FloorSingleToInt32(Single v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) {
    const auto t = static_cast<int32_t>(v);
    return t - static_cast<int32_t>(Single(t) > v);
  }
  return detail::FloorToInt32(v);
}

int32_t brush5_detail::CeilSingleToInt32(Single v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) {
    const auto t = static_cast<int32_t>(v);
    return t + static_cast<int32_t>(Single(t) < v);
  }
  return detail::CeilToInt32(v);
}

// ---------------------------------------------------------------------------
// CPenRender5: set-up

CPenRender5::CPenRender5(TStroke* stroke, bool AUseStdOnly)
    : FStroke(stroke),
      FMapObj(std::make_unique<CGradeMapObj5>(1024)),
      FUseStdOnly(AUseStdOnly) {
  FBitmapShape = std::make_unique<CPenBitmapShape5>(*FMapObj);
  FPenParam.reset(1.0f);
  FPenAttr.clear();
  FRenderAttr = SPenRenderAttr{};
  FRenderAttr.renderVersion = prVersion5;
  FRenderParam.size = {0.1f, 0.1f};
}

CPenRender5::~CPenRender5() = default;

TStroke* CPenRender5::setStroke(TStroke* stroke) {
  TStroke* old = FStroke;
  FStroke = stroke;
  return old;
}

bool CPenRender5::setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) {
  bool changed = false;
  if (obj != nullptr && obj->hasImage()) {
    changed = FShapeObj != obj || !FUseBitmap;
    FShapeObj = obj;
    FUseBitmap = true;
    FBitmapShape->buildImage(obj, true);
  } else {
    changed = FShapeObj != nullptr || FUseBitmap;
    FShapeObj = nullptr;
    FUseBitmap = false;
    FBitmapZoom = 0;
  }
  if (obj != nullptr) {
    if (prm && changePenParam(obj->penParam)) changed = true;
    if (atr && changePenAttr(obj->penAttr)) changed = true;
    if (map && changeGradeParam(obj->gradMap)) changed = true;
  }
  return changed;
}

bool CPenRender5::changePenParam(const SPenParam& prm) {
  if (FPenParam == prm) return false;
  FPenParam = prm;
  return true;
}

bool CPenRender5::changePenAttr(const SPenAttr& prm) {
  if (FPenAttr == prm) return false;
  FPenAttr = prm;
  return true;
}

bool CPenRender5::changeGradeParam(const SGradeMapParam& prm) {
  if (!FMapObj->setParam(prm)) return false;
  // The bitmap nib holds densities of the old map.
  FBitmapShape->invalidate();
  if (FUseBitmap && FShapeObj != nullptr) FBitmapShape->buildImage(FShapeObj, true);
  return true;
}

bool CPenRender5::changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype) {
  return ChangeRenderModeOf(FRenderAttr, ren, shp, sub, rentype);
}

bool CPenRender5::changeRenderMode(const SPenRenderAttr& attr) {
  return changeMode(attr.renderMode, attr.shapeMode, attr.subRenderMode, attr.renderType);
}

bool CPenRender5::changeRenderParam(const SPenRenderAttr& attr, uint32_t f) {
  return ChangeRenderParamOf(FRenderAttr, attr, f);
}

bool CPenRender5::changeRenderAttr(const SPenRenderAttr& attr, uint32_t f) {
  const bool a = changeRenderMode(attr);
  const bool b = changeRenderParam(attr, f);
  return a || b;
}

bool CPenRender5::updatePenColor() {
  if (FStroke == nullptr) return false;
  FPenColor.fgCol = FStroke->m_drawColor;
  FPenColor.bgCol = FStroke->m_bgCol;
  return true;
}

// ---------------------------------------------------------------------------
// Queries

Single CPenRender5::getRadius() const {
  if (FUseBitmap) return Single(FBitmapZoom);
  return FPenParam.getRadiusSingleClamped();
}

Single CPenRender5::getMinRadius() const {
  if (FUseBitmap && FShapeObj != nullptr) {
    const int32_t mn = FShapeObj->zoomRng.min;
    return Single(mn + FPenParam.getRadiusMinPercent() * (FBitmapZoom - mn) / 100);
  }
  return FPenParam.getRadiusMinSingle() * getRadius();
}

Single CPenRender5::calcPenSpace(Single r, Single space) const {
  if (FUseBitmap && FShapeObj != nullptr)
    return space * Single(FShapeObj->imageRadius * ClampNibZoom(FShapeObj->zoomRate)) / 100.0f;
  return space * r;
}

void CPenRender5::getRenderingSize(sSize& sz) const {
  if (FUseBitmap) {
    sz.x = FixedCeilToInt(FBitmapShape->RotateRect().x);
    sz.y = FixedCeilToInt(FBitmapShape->RotateRect().y);
    return;
  }
  sz.x = detail::CeilToInt32(FRenderParam.size.x);
  sz.y = detail::CeilToInt32(FRenderParam.size.y);
}

// ---------------------------------------------------------------------------
// Stroke

void CPenRender5::startRender(const TMTC* dst, Single x, Single y, Single p,
                              const ICoverageMask* AMaskData, int32_t AMaskOffsetX,
                              int32_t AMaskOffsetY, Cardinal AEraseColor) {
  FBitmapZoom = FUseBitmap && FShapeObj != nullptr ? ClampNibZoom(FShapeObj->zoomRate) : 0;
  FEraseColor = AEraseColor;
  FMaskData = AMaskData;
  FMaskOffset = {AMaskOffsetX, AMaskOffsetY};
  initRender(dst, x, y, p);
}

void CPenRender5::endRender() {
  if (FUseBitmap && FShapeObj != nullptr) FShapeObj->changeZoom(FBitmapZoom);
}

inline void CPenRender5::addCanvasSample(const TMTC& tc, const ICoverageMask* mask, int32_t x,
                                         int32_t y, sBGRA base, sdRGBA& sum) const {
  x = ClampInt(x, 0, tc.Width() - 1);
  y = ClampInt(y, 0, tc.Height() - 1);
  sBGRA px;
  px.all = tc.getColor(x, y);
  Cardinal a = px.A;
  if (mask != nullptr) a = mask->effectMask(x + FMaskOffset.x, y + FMaskOffset.y, a);
  const Cardinal na = 255 - a;
  sum.b += (na * base.B + a * px.B) / 255;
  sum.g += (na * base.G + a * px.G) / 255;
  sum.r += (na * base.R + a * px.R) / 255;
}

// The start colour: the 11 x 11 pixels around the start seen over the
// foreground colour; effect 1 (0..100) says how much of it stays in the brush.
void CPenRender5::initRender(const TMTC* dst, Single x, Single y, Single /*p*/) {
  if (FRenderAttr.renderMode != PRMODE_WC || FStroke == nullptr) return;
  if (!CDibCore::IsValid(dst) || dst->Width() <= 0 || dst->Height() <= 0) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  sBGRA fg;
  fg.all = FPenColor.fgCol;
  const int32_t cx = detail::RoundToInt32(std::trunc(x));
  const int32_t cy = detail::RoundToInt32(std::trunc(y));
  const ICoverageMask* mask = ICoverageMask::hasMask(FMaskData) ? FMaskData : nullptr;
  sdRGBA sum{0, 0, 0, 0};
  for (int32_t j = -5; j <= 5; ++j)
    for (int32_t i = -5; i <= 5; ++i)
      addCanvasSample(*dst, mask, cx + i, cy + j, fg, sum);
  SWaterColorWork& wc = FStroke->m_wcWork;
  wc.firstCol.B = uint8_t(sum.b / 121);
  wc.firstCol.G = uint8_t(sum.g / 121);
  wc.firstCol.R = uint8_t(sum.r / 121);
  wc.firstCol.A = fg.A;
  wc.penCol = {Single(wc.firstCol.R), Single(wc.firstCol.G), Single(wc.firstCol.B),
               Single(wc.firstCol.A)};
  const int32_t effect1 = FRenderAttr.getEffect(1);
  const int32_t keep = ClampInt(255 - effect1 * 255 / 100, 0, 255);
  sBGRA blend = wc.firstCol;
  PixelPutCoverage(&blend, FPenColor.fgCol, Cardinal(keep));
  wc.blendCol[0] = blend.all;
  wc.blendCol[1] = blend.all;
}

Cardinal CPenRender5::waterColorDab(const TMTC& tc, const SStrokeData& locus, Cardinal col) {
  SWaterColorWork& wc = FStroke->m_wcWork;
  const int32_t effect2 = FRenderAttr.getEffect(2);
  const int32_t effect3 = FRenderAttr.getEffect(3);

  // 1-2: the dab colour fades from the blend colour to the stroke colour over
  // effect 3 times the nib's diameter of path.
  const Single nibRadius = FUseBitmap && FShapeObj != nullptr ? FShapeObj->GetRealRadius()
                                                              : FPenParam.getRadiusSingleClamped();
  const Single g = Single(effect3) * nibRadius * 2.0f;
  Single q = 1.0f;
  if (g != 0.0f) q = std::min(1.0f, FStroke->m_penProgress / g);
  if (!(q > 0.0f)) q = 0.0f;
  sBGRA dab;
  dab.all = wc.blendCol[0];
  detail::PutCoverage(&dab, col, Cardinal(q * 255.0f));

  // 3: four canvas pixels at the dab's rim, seen over the dab colour.
  using brush5_detail::RoundSingleToInt32;
  const Single x = locus.x;
  const Single y = locus.y;
  const Single w = FRenderParam.size.x;
  const Single h = FRenderParam.size.y;
  const int32_t rx = RoundSingleToInt32(x);
  const int32_t ry = RoundSingleToInt32(y);
  const ICoverageMask* mask = ICoverageMask::hasMask(FMaskData) ? FMaskData : nullptr;
  sdRGBA sum{0, 0, 0, 0};
  addCanvasSample(tc, mask, rx, RoundSingleToInt32(y - h + 1.0f), dab, sum);
  addCanvasSample(tc, mask, rx, RoundSingleToInt32(y + h + 1.0f), dab, sum);
  addCanvasSample(tc, mask, RoundSingleToInt32(x - w + 1.0f), ry, dab, sum);
  addCanvasSample(tc, mask, RoundSingleToInt32(x + w + 1.0f), ry, dab, sum);
  const Single avgR = Single(sum.r / 4);
  const Single avgG = Single(sum.g / 4);
  const Single avgB = Single(sum.b / 4);

  // 4: the pen colour follows the canvas by at most effect 2 / 10 per dab.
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
  follow(wc.penCol.r, avgR);
  follow(wc.penCol.g, avgG);
  follow(wc.penCol.b, avgB);

  // 5: the dab colour takes on the pen colour by effect 2.
  auto toByte = [](Single c) { return Cardinal(std::clamp(c, 0.0f, 255.0f)); };
  const Cardinal pen = (Cardinal(dab.A) << 24) | (toByte(wc.penCol.r) << 16) |
                       (toByte(wc.penCol.g) << 8) | toByte(wc.penCol.b);
  // Effect 2 is 0..100 in the editors; a damaged larger value takes the pen
  // colour fully instead of wrapping the weight in the byte.
  detail::PutCoverage(&dab, pen, std::min(Cardinal(Single(effect2) * 2.55f), Cardinal(255)));
  wc.blendCol[1] = dab.all;
  return dab.all;
}

// ---------------------------------------------------------------------------
// Dabs

void CPenRender5::selectWriters() {
  if (FUseStdOnly) {
    FSetPixel1Function = PutPixel8Plain;
    FSetPixel4Function = PutPixel32Plain;
  } else {
    FSetPixel1Function = GetStrokePixelWriter8();
    FSetPixel4Function = GetStrokePixelWriter32();
  }
  if (FSetPixel1Function == nullptr) FSetPixel1Function = PutPixel8Plain;
  if (FSetPixel4Function == nullptr) FSetPixel4Function = PutPixel32Plain;
}

bool CPenRender5::prepareDab(const SStrokeData& locus, Single r, const sSize& target, Cardinal col,
                             SPenEllipse5& ellipse) {
  if (!(locus.p > 0.0f) || !std::isfinite(locus.x) || !std::isfinite(locus.y)) return false;
  sFSize size;
  if (FUseBitmap) {
    if (FShapeObj == nullptr) return false;
    // The radius of a bitmap dab is its zoom percentage.
    const Single z = std::trunc(r + 0.5f);
    const int32_t zoom = ClampNibZoom(z >= 1.0f ? (z < 1.0e6f ? int32_t(z) : 1000000) : 0);
    FShapeObj->changeZoom(zoom);
    if (!FBitmapShape->makeShape()) return false;
    size.x = FixedToFloat(FBitmapShape->RotateRect().x);
    size.y = FixedToFloat(FBitmapShape->RotateRect().y);
  } else {
    if (!FEllipseFormValid || FEllipseFlatRate != FPenParam.flatRate ||
        FEllipseDegree != FPenParam.degree) {
      FEllipseForm = CalcPenEllipseForm5(FPenParam.flatRate, FPenParam.degree);
      FEllipseFlatRate = FPenParam.flatRate;
      FEllipseDegree = FPenParam.degree;
      FEllipseFormValid = true;
    }
    ellipse = ScalePenEllipseForm5(FEllipseForm, r);
    if (ellipse.columns) {
      size.x = ellipse.A1;
      size.y = ellipse.A2 + std::fabs(ellipse.shear) * ellipse.A1;
    } else {
      size.x = ellipse.A1 + std::fabs(ellipse.shear) * ellipse.A2;
      size.y = ellipse.A2;
    }
  }
  size.x = std::max(size.x, 0.1f);
  size.y = std::max(size.y, 0.1f);
  FRenderParam.pos = {locus.x, locus.y};
  FRenderParam.pres = locus.p;
  FRenderParam.size = size;
  sRect rc;
  rc.x0 = brush5_detail::FloorSingleToInt32(locus.x - size.x);
  rc.y0 = brush5_detail::FloorSingleToInt32(locus.y - size.y);
  rc.x1 = brush5_detail::CeilSingleToInt32(locus.x + size.x);
  rc.y1 = brush5_detail::CeilSingleToInt32(locus.y + size.y);
  const TPoint origin = rc._p0;
  const bool inside = SRectClipToSize(rc, target);
  FRenderParam.rect = rc;
  FRenderParam.ofs = {rc.x0 - origin.x, rc.y0 - origin.y};
  FRenderParam.color.all = col;
  // A bitmap dab clipped away is skipped; the ellipse paths clip on their own.
  return inside || !FUseBitmap;
}

template <class Put, class Span, class Run>
void CPenRender5::drawDab(const SPenEllipse5& ellipse, const SStrokeData& locus, Single r,
                          Single smallLimit, const sSize& target, bool rows, Put&& put,
                          Span&& span, Run&& run) const {
  if (FUseBitmap) {
    const sRect& rc = FRenderParam.rect;
    const int32_t posX = FloatToFixed(FRenderParam.pos.x);
    const int32_t posY = FloatToFixed(FRenderParam.pos.y);
    const int64_t presFx = FloatToFixed(FRenderParam.pres);
    const bool antiOff = FPenAttr.isAntiOff();
    for (int32_t y = rc.y0; y < rc.y1; ++y) {
      const int32_t dy = int32_t((int64_t(y) << 16) - posY + 0x8000);
      for (int32_t x = rc.x0; x < rc.x1; ++x) {
        const int32_t dx = int32_t((int64_t(x) << 16) - posX + 0x8000);
        const int32_t v = FBitmapShape->getCenterValue(dx, dy);
        if (v == 0) continue;
        const int64_t dens = antiOff ? int64_t(255) << 16 : int64_t(v) * 255;
        const int64_t q = (dens * presFx) >> 16;
        if (q >= 0x10000) put(x, y, int32_t(std::min<int64_t>(q >> 16, 255)));
      }
    }
    return;
  }
  if (!(ellipse.A1 > 0.0f) || !(ellipse.A2 > 0.0f) || !std::isfinite(ellipse.shear)) return;
  SEllipseDraw e;
  e.A1 = ellipse.A1;
  e.A2 = ellipse.A2;
  e.shear = ellipse.shear;
  e.antiOff = FPenAttr.isAntiOff();
  e.pres = locus.p;
  const Single cx = locus.x + 0.5f;
  const Single cy = locus.y + 0.5f;
  if (r < smallLimit) {
    // Small dabs read the three values in row form whatever form they have.
    e.cu = cx;
    e.cv = cy;
    e.uLimit = target.x;
    e.vLimit = target.y;
    DrawSmallEllipse(e, *FMapObj, put);
  } else if (!ellipse.columns) {
    // The table is built at the first large dab of any renderer.
    const Single* dist = brush5_detail::PenDistanceTable();
    e.cu = cx;
    e.cv = cy;
    e.uLimit = target.x;
    e.vLimit = target.y;
    if (rows)
      DrawLargeEllipse<true>(e, *FMapObj, dist, put, span, run);
    else
      DrawLargeEllipse<false>(e, *FMapObj, dist, put, span, run);
  } else {
    // Column form: the row form with x and y exchanged; A1 is then the axis
    // across the chords.
    e.A1 = ellipse.A2;
    e.A2 = ellipse.A1;
    e.cu = cy;
    e.cv = cx;
    e.uLimit = target.y;
    e.vLimit = target.x;
    // The table is built at the first large dab of any renderer.
    const Single* dist = brush5_detail::PenDistanceTable();
    // A row of the exchanged form is a column of the image: pixel by pixel.
    DrawLargeEllipse<false>(
        e, *FMapObj, dist,
        [&put](int32_t u, int32_t v, int32_t value) { put(v, u, value); }, span, run);
  }
}

bool CPenRender5::render1chPen(TChannel& ch, const SStrokeData& locus, Single r, Cardinal col) {
  if (!CDibCore::IsValid(&ch)) return false;
  if (!FUseBitmap) r = ClampPenRadius(r);
  const sSize target{ch.Width(), ch.Height()};
  SPenEllipse5 ellipse{};
  if (!prepareDab(locus, r, target, col, ellipse)) return false;
  selectWriters();
  const auto fn = FSetPixel1Function;
  const TCDataStruct& d = *ch.TCDS();
  const uint8_t value = uint8_t(col);
  auto put = [fn, &d, value](int32_t x, int32_t y, int32_t v) {
    fn(DibPixelAddr8(d, x, y), x, y, value, uint8_t(v));
  };
  // The plain writer reads neither x nor y and has row forms; any other writer
  // takes the pixels one by one.
  // Nothing changes the mix while the dab is drawn, so it is read once.
  const fptrPixelMix8 mix = GetCurrentPixelMix8();
  auto span = [&d, value, mix](int32_t x, int32_t y, int32_t n, int32_t v) {
    PutSpan8PlainUnder(mix, DibPixelAddr8(d, x, y), size_t(n), value, uint8_t(v));
  };
  auto run = [&d, value, mix](int32_t x, int32_t y, int32_t n, const uint8_t* values) {
    PutRow8PlainUnder(mix, DibPixelAddr8(d, x, y), size_t(n), value, values);
  };
  drawDab(ellipse, locus, r, 2.0f, target, fn == &PutPixel8Plain, put, span, run);
  return true;
}

bool CPenRender5::render4chPen(TMTC& tc, const SStrokeData& locus, Single r, Cardinal col) {
  if (!CDibCore::IsValid(&tc)) return false;
  const ePenRenderMode mode = FRenderAttr.renderMode;
  if (mode != PRMODE_Std && mode != PRMODE_WC && mode != PRMODE_Erase) return false;
  if (mode == PRMODE_WC && FStroke == nullptr) return false;
  if (!FUseBitmap) r = ClampPenRadius(r);
  const sSize target{tc.Width(), tc.Height()};
  SPenEllipse5 ellipse{};
  if (!prepareDab(locus, r, target, col, ellipse)) return false;
  selectWriters();

  Cardinal colour = col;
  if (mode == PRMODE_WC) {
    colour = waterColorDab(tc, locus, col);
    // Only the bitmap path reads the stored pressure; the ellipse paths use
    // the sample's own, so for elliptic nibs the factor has no effect.
    FRenderParam.pres =
        kWaterColorPressure * (FStroke->m_penIfTrans ? locus.p : FStroke->getOpaque());
  } else if (mode == PRMODE_Erase) {
    colour = FEraseColor;
  }
  FRenderParam.color.all = colour;

  const auto fn = FSetPixel4Function;
  const TCDataStruct& d = *tc.TCDS();
  auto put = [fn, &d, colour](int32_t x, int32_t y, int32_t v) {
    fn(DibPixelAddr32(d, x, y), x, y, colour, Cardinal(v));
  };
  // The mix of the row writes, read once: nothing changes it while the dab is
  // drawn (the erase mix below is swapped in around the whole dab).
  fptrPixelPut4core mix = nullptr;
  auto span = [&d, colour, &mix](int32_t x, int32_t y, int32_t n, int32_t v) {
    PutSpan32PlainUnder(mix, DibPixelAddr32(d, x, y), size_t(n), colour, Cardinal(v));
  };
  auto run = [&d, colour, &mix](int32_t x, int32_t y, int32_t n, const uint8_t* values) {
    PutRow32PlainUnder(mix, DibPixelAddr32(d, x, y), size_t(n), colour, values);
  };
  const bool rows = fn == &PutPixel32Plain;
  if (mode == PRMODE_Erase && !(FStroke != nullptr && FStroke->m_bProtectMask)) {
    const ScopedPixelMix32 erase(PixelEraseAlpha);
    mix = GetCurrentPixelMix32();
    drawDab(ellipse, locus, r, 1.0f, target, rows, put, span, run);
  } else {
    mix = GetCurrentPixelMix32();
    drawDab(ellipse, locus, r, 1.0f, target, rows, put, span, run);
  }
  return true;
}
