#include "main/brush/gradeMap5.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/numeric.h"

namespace {

constexpr Single kPi = 3.14159265358979323846f;

// More cells than any nib within its zoom range needs (the zoomed image's
// larger side stays near 512 pixels); a damaged zoom is refused, not allocated.
constexpr int64_t kMaxShapeCells = int64_t(1) << 24;

}  // namespace

// ---------------------------------------------------------------------------
// CGradeMapObj5

void BuildGradeCurve5(uint8_t mapType, Single (&c)[254]) {
  switch (mapType & 0x7F) {
    case GMAP_CIRCLE:
      for (int32_t i = 0; i < 254; ++i) {
        const Single d = Single(254 - i);
        c[i] = std::sqrt(254.0f * 254.0f - d * d);
      }
      break;
    case GMAP_SQUARE:
    case GMAP_ROUNDTOP: {
      // The running sum rises by 1 near the centre and by 100 at the rim;
      // ROUNDTOP reaches the steep part twice as early.
      const int32_t span = (mapType & 0x7F) == GMAP_SQUARE ? 506 : 253;
      Single s = 1.0f;
      c[0] = 1.0f;
      for (int32_t k = 1; k < 254; ++k) {
        s += 100.0f / (1.0f + Single(99 * (span - k)) / Single(span));
        c[k] = std::sqrt(s);
      }
      break;
    }
    case GMAP_LINEAR:
      for (int32_t i = 0; i < 254; ++i)
        c[i] = Single(i);
      break;
    case GMAP_PINTOP:
      for (int32_t i = 0; i < 254; ++i)
        c[i] = std::pow(Single(i + 1), 2.5f);
      break;
    default:  // GMAP_GAMMA and unknown types
      for (int32_t i = 0; i < 254; ++i)
        c[i] = 2.0f * (1.0f + std::sin(-Single(253 - i) * kPi / 508.0f));
      break;
  }
}

CGradeMapObj5::CGradeMapObj5(int32_t max) {
  // At least two entries, and few enough for the index rounding of getAlpha.
  max = std::clamp(max, 2, 1 << 20);
  FMapTable.assign(size_t(max), 0);
  FMaxIndex = max - 1;
  FMapParam.reset();
  buildMap();
}

bool CGradeMapObj5::setParam(const SGradeMapParam& prm) {
  if (prm == FMapParam) return false;
  FMapParam = prm;
  buildMap();
  return true;
}

// Entries 0..flat hold 255. Then 254 steps: step g ends at entry
// e_g = trunc(c[g] / c[253] * (n - flat) + flat) and writes
// add + (254 - add) * (255 - g) div 254 from the previous step's end (flat + 1
// for the first step) up to e_g. Each step starts on the entry the previous one
// ended on and overwrites it; a step ending before its start writes nothing.
void CGradeMapObj5::buildMap() {
  Single c[254];
  BuildGradeCurve5(uint8_t(FMapParam.mapType), c);
  const int32_t n = FMaxIndex;
  const int32_t flatRate = ClampInt(FMapParam.flatRate, 0, 1000);
  const int32_t addRate = ClampInt(FMapParam.addRate, 0, 1000);
  const int32_t flat = n * flatRate / 1000;
  const int32_t add = 254 * addRate / 1000;
  for (int32_t i = 0; i <= flat; ++i)
    FMapTable[size_t(i)] = 255;
  const Single c253 = c[253];
  const Single range = Single(n - flat);
  int32_t start = flat + 1;
  for (int32_t g = 0; g < 254; ++g) {
    const Single pos = c[g] / c253 * range + Single(flat);
    const int32_t end = std::min(int32_t(pos), n);
    const int32_t value = add + (254 - add) * (255 - g) / 254;
    for (int32_t i = std::max(start, 0); i <= end; ++i)
      FMapTable[size_t(i)] = value;
    start = end;
  }
}

int32_t CGradeMapObj5::getFlatRate(int32_t& remainder) const {
  remainder = FMapParam.flatRate % 10;
  return FMapParam.flatRate / 10;
}

int32_t CGradeMapObj5::getAddRate(int32_t& remainder) const {
  remainder = FMapParam.addRate % 10;
  return FMapParam.addRate / 10;
}

// ---------------------------------------------------------------------------
// CPenBitmapShape5

int32_t CalcBitmapShapeRate5(int32_t m) {
  if (m <= 2) return 2;
  if (m == 3) return 3;
  if (m <= 7) return std::min(30 / m, 5);
  if (m <= 29) return std::min(30 / m, 2);
  return 1;
}

CPenBitmapShape5::CPenBitmapShape5(const CGradeMapObj5& map) : FMapObj(&map) {}

bool CPenBitmapShape5::setupSize(int32_t hx, int32_t hy, bool rotate) {
  if (rotate) {
    const int64_t z = FRadius >> 16;
    const int64_t sx = int64_t(hx) * z / 100;
    const int64_t sy = int64_t(hy) * z / 100;
    if (sx > INT32_MAX / 2 || sy > INT32_MAX / 2) return false;
    const int32_t xc = FixedMul(int32_t(sx), FCos);
    const int32_t ys = FixedMul(int32_t(sy), FSin);
    const int32_t xs = FixedMul(int32_t(sx), FSin);
    const int32_t yc = FixedMul(int32_t(sy), FCos);
    int32_t ex = std::max(std::abs(xc - ys), std::abs(xc + ys));
    int32_t ey = std::max(std::abs(xs + yc), std::abs(yc - xs));
    ex = (ex + 7) & ~7;
    ey = (ey + 7) & ~7;
    FRotateRect = {ex, ey};
  } else {
    FRotateRect = {hx, hy};
  }
  FCenter = {0x8000, 0x8000};
  FPenRect.x0 = FCenter.x - FRotateRect.x;
  FPenRect.y0 = FCenter.y - FRotateRect.y;
  FPenRect.x1 = FCenter.x + FRotateRect.x;
  FPenRect.y1 = FCenter.y + FRotateRect.y;
  const int32_t left = FPenRect.x0 >> 16;
  const int32_t top = FPenRect.y0 >> 16;
  FRotateSize = {FixedCeilToInt(FPenRect.x1) - left, FixedCeilToInt(FPenRect.y1) - top};
  if (left < 0) {
    FCenter.x += -left << 16;
    FPenRect.x0 += -left << 16;
    FPenRect.x1 += -left << 16;
  }
  if (top < 0) {
    FCenter.y += -top << 16;
    FPenRect.y0 += -top << 16;
    FPenRect.y1 += -top << 16;
  }
  FRate = CalcBitmapShapeRate5(std::max(FRotateSize.x, FRotateSize.y));
  const int64_t w = int64_t(FRotateSize.x) * FRate;
  const int64_t h = int64_t(FRotateSize.y) * FRate;
  if (w <= 0 || h <= 0 || w * h > kMaxShapeCells) return false;
  FShapeSize = {int32_t(w), int32_t(h)};
  try {
    FPenShapeArray.assign(size_t(w * h), 0);
  } catch (const std::bad_alloc&) {
    FPenShapeArray.clear();
    return false;
  }
  return true;
}

bool CPenBitmapShape5::buildImage(CPenShapeObj* obj, bool init) {
  if (obj == nullptr || !obj->enable || !obj->hasImage()) {
    FEnable = false;
    return false;
  }
  const int32_t z = ClampNibZoom(obj->zoomRate);
  // A flat rate of 0 percent would divide by zero below; the thinnest nib the
  // arithmetic can draw is 1 percent.
  const int32_t flat = std::max(obj->penParam.flatRate / 10, 1);
  const int32_t angle = obj->penParam.degree / 10;
  if (!init && FEnable && FShapeObj == obj && FBuiltId == obj->Fid && FBuiltZoom == z &&
      FFlatRate == flat && FDegree == -angle)
    return true;
  FEnable = false;
  FShapeObj = obj;
  FRadius = z << 16;
  FFlatRate = flat;
  FDegree = -angle;
  FRadian = Single(FDegree) * kPi / 180.0f;
  FSin = FloatToFixed(std::sin(FRadian));
  FCos = FloatToFixed(std::cos(FRadian));
  const TChannel& img = *obj->shapeCH;
  FBitmapRect = {img.Width() << 15, img.Height() << 15};
  return makeShape();
}

// Each cell samples the nib image under the cell's centre, rotated back and
// squashed by the flat rate, through an area average of one canvas cell's
// footprint; dark image pixels are ink. The density map then fades the result
// radially from the centre of the array.
bool CPenBitmapShape5::makeShape() {
  if (FShapeObj == nullptr || !FShapeObj->hasImage()) {
    FEnable = false;
    return false;
  }
  const int32_t z = ClampNibZoom(FShapeObj->zoomRate);
  if (FEnable && FBuiltId == FShapeObj->Fid && FBuiltZoom == z) return true;
  FEnable = false;
  FRadius = z << 16;
  if (!setupSize(FBitmapRect.x, FBitmapRect.y, true)) return false;

  const TChannel& img = *FShapeObj->shapeCH;
  CScaleImageCH_fixp scaler(img);
  const int32_t s = (100 << 16) / z;
  const int32_t hw = s / 2;
  const int32_t q = (100 << 16) / FFlatRate;
  const int32_t hh = FixedMul(hw, q);
  const int32_t hh2 = 2 * hh;
  const int32_t ofsX = FCenter.x + FBitmapRect.x - FRotateRect.x;
  const int32_t ofsY = FCenter.y + FBitmapRect.y - FRotateRect.y;
  const int32_t W = FShapeSize.x;
  const int32_t H = FShapeSize.y;
  const Single halfDiag = std::sqrt(Single(W) * Single(W) + Single(H) * Single(H)) / 2.0f;
  const Single hwCells = Single(W) / 2.0f;
  const Single hhCells = Single(H) / 2.0f;
  const int32_t twoRate = 2 * FRate;

  for (int32_t i = 0; i < H; ++i) {
    const int32_t dy = int32_t((int64_t(2 * i + 1) << 16) / twoRate) - FCenter.y;
    const Single fy = Single(i) - hhCells + 0.5f;
    int32_t* row = FPenShapeArray.data() + size_t(i) * size_t(W);
    for (int32_t j = 0; j < W; ++j) {
      const int32_t dx = int32_t((int64_t(2 * j + 1) << 16) / twoRate) - FCenter.x;
      const int32_t X = FixedMul(dx, FCos) - FixedMul(dy, FSin);
      const int32_t Y = FixedMul(FixedMul(dx, FSin) + FixedMul(dy, FCos), q);
      const int32_t cx = FixedMul(X, s) + ofsX;
      const int32_t cy = FixedMul(Y, hh2) + ofsY;
      sRect r;
      r.x0 = cx - hw;
      r.y0 = cy - hh;
      r.x1 = cx + hw;
      r.y1 = cy + hh;
      int32_t mean = 0;
      if (!scaler.calcSrcRect(&mean, r)) {
        row[j] = 0;
        continue;
      }
      const int32_t coverage = std::clamp(0x10000 - mean, 0, 0x10000);
      const Single fx = Single(j) - hwCells + 0.5f;
      const Single ratio = std::sqrt(fx * fx + fy * fy) / halfDiag;
      const int32_t density = FMapObj->getAlpha(ratio);
      row[j] = int32_t(int64_t(coverage) * density / 255);
    }
  }
  FBuiltId = FShapeObj->Fid;
  FBuiltZoom = z;
  FEnable = true;
  return true;
}

int32_t CPenBitmapShape5::getCenterValue(int32_t dx, int32_t dy) const {
  if (!FEnable) return 0;
  const int64_t col = ((int64_t(dx) + FCenter.x) * FRate) >> 16;
  const int64_t row = ((int64_t(dy) + FCenter.y) * FRate) >> 16;
  if (col < 0 || row < 0 || col >= FShapeSize.x || row >= FShapeSize.y) return 0;
  return FPenShapeArray[size_t(row) * size_t(FShapeSize.x) + size_t(col)];
}
