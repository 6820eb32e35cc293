// The tables that map destination pixels back into the source rectangle:
// grid-point positions for area integration, per-level pixel centres for the
// nearest-neighbour and anisotropic previews, and the footprint tables of the
// anisotropic method. All of them read the snapshot of the view points.
//
// A homography that cannot be built (coinciding or collinear corners) maps
// nothing: every position that would need it has no source, so such a frame
// gives an empty, repeatable result instead of one made from stale
// coefficients.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "main/raster/boxBands.h"
#include "main/raster/numeric.h"
#include "main/system/bandPool.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

constexpr Single kNaN = std::numeric_limits<Single>::quiet_NaN();

// The centre table is filled in bands of this many rows.
constexpr int32_t kTableBandRows = 16;

// The three linear forms of a homography along one row, grown by their x
// coefficients from one point to the next.
struct THomographyRow {
  Single nx, ny, nd, ax, dx, gx;
  THomographyRow(const THomography& h, Single numeratorScale, Single X, Single Y)
      : nx((h.A * numeratorScale) * X + (h.B * numeratorScale) * Y + h.C * numeratorScale),
        ny((h.D * numeratorScale) * X + (h.E * numeratorScale) * Y + h.F * numeratorScale),
        nd(h.G * X + h.H * Y + 1),
        ax(h.A * numeratorScale),
        dx(h.D * numeratorScale),
        gx(h.G) {}
  [[nodiscard]] sFPos value() const { return sFPos{nx / nd, ny / nd}; }
  void step() {
    nx += ax;
    ny += dx;
    nd += gx;
  }
};

// A value in 1/64 pixel that is a whole number inside the 32-bit range; NaN,
// infinities and values beyond the range are no source.
bool ToSourcePos(Single v, int32_t& out) {
  if (!(v >= -2147483520.0f && v <= 2147483520.0f)) return false;
  out = static_cast<int32_t>(v);
  return out != kNoSourcePos;
}

bool SetCentre(TTransformInfo& t, Single x, Single y) {
  int32_t ix, iy;
  if (ToSourcePos(x, ix) && ToSourcePos(y, iy)) {
    t.tiTransformCenter = TPoint{ix, iy};
    return true;
  }
  t.tiTransformCenter = TPoint{kNoSourcePos, kNoSourcePos};
  return false;
}

bool InsideLoose(Single u, Single v) {
  return u >= -0.01f && u <= 1.01f && v >= -0.01f && v <= 1.01f;
}

struct TCornerBounds {
  Single x0, y0, x1, y1;
};

TCornerBounds CornerBounds(const TStdTransformPoints& p) {
  TCornerBounds b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int32_t i = 1; i < 4; ++i) {
    b.x0 = std::min(b.x0, p[i].x), b.x1 = std::max(b.x1, p[i].x);
    b.y0 = std::min(b.y0, p[i].y), b.y1 = std::max(b.y1, p[i].y);
  }
  return b;
}

// A table of n entries for the next pass. Memory is kept from pass to pass
// while the frame's box stays of a like size; a table more than twice as
// large as needed is given back first, so that one large frame of a drag
// does not hold its memory for the rest of the transform. The entries keep
// whatever they held: every pass writes each entry of its box.
template <typename T>
bool SizeTable(std::vector<T>& v, uint64_t n) {
  try {
    if (n > v.max_size()) return false;
    if (v.capacity() / 2 > n) std::vector<T>().swap(v);
    v.resize(size_t(n));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

template <typename T>
void FreeTable(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

uint64_t BoxCount(int64_t w, int64_t h) {
  return uint64_t(std::max<int64_t>(w, 0)) * uint64_t(std::max<int64_t>(h, 0));
}

}  // namespace

platform::BandPool& TSelectTransform::bandPool() const {
  return FBandPool != nullptr ? *FBandPool : platform::SharedBandPool();
}

bool TSelectTransform::transformPointsIsConvex() const {
  const TStdTransformPoints s = snapViewPoints();
  return IsFrameConvex(s.data());
}

bool TSelectTransform::calcHomographyParam(int32_t AImageIndex, THomography& h) const {
  if (AImageIndex < 0 || AImageIndex > 30) return false;
  const TStdTransformPoints s = snapViewPoints();
  return calcHomographyCoefficients(FFirstPoints.data(), s.data(), AImageIndex, h);
}

const TTransformInfo* TSelectTransform::transformInfoAt(int64_t x, int64_t y) const {
  const sRect& b = FTransformInfoBox;
  if (!IsInside(b, x, y)) return nullptr;
  const uint64_t i = uint64_t(y - b.y0) * uint64_t(int64_t(b.x1) - b.x0) + uint64_t(x - b.x0);
  return i < FTransformInfoArray.size() ? &FTransformInfoArray[size_t(i)] : nullptr;
}

bool TSelectTransform::calcPosCorners(int64_t x, int64_t y, sFPos* c) const {
  const sRect& b = FCalcPosBox;
  if (x < b.x0 || y < b.y0 || x >= b.x1 || y >= b.y1) return false;
  const uint64_t stride = uint64_t(int64_t(b.x1) - b.x0 + 1);
  const uint64_t i = uint64_t(y - b.y0) * stride + uint64_t(x - b.x0);
  if (i + stride + 1 >= FCalcPosArray.size()) return false;
  const sFPos* row0 = FCalcPosArray.data() + i;
  const sFPos* row1 = row0 + stride;
  c[0] = row0[0], c[1] = row0[1], c[2] = row1[0], c[3] = row1[1];
  return true;
}

void TSelectTransform::releasePreviewTables() {
  if (!FCalcPosIsApply) {
    FreeTable(FCalcPosArray);
    FCalcPosBox = sRect{};
  }
  if (!FTransformInfoIsApply) {
    FreeTable(FTransformInfoArray);
    FTransformInfoBox = sRect{};
  }
  FPosCalculated.store(false);
}

void TSelectTransform::releaseTables() {
  FreeTable(FCalcPosArray);
  FreeTable(FTransformInfoArray);
  FCalcPosBox = FTransformInfoBox = sRect{};
  FCalcPosIsApply = FTransformInfoIsApply = false;
  FPosCalculated.store(false);
  FAllPosCalculated.store(false);
}

sRect TSelectTransform::ApplyPixelBox() const {
  const TCornerBounds b = CornerBounds(snapViewPoints());
  sRect r;
  r.x0 = detail::FloorToInt32(b.x0);
  r.y0 = detail::FloorToInt32(b.y0);
  r.x1 = detail::CeilToInt32(b.x1);
  r.y1 = detail::CeilToInt32(b.y1);
  return r;
}

bool TSelectTransform::meshPosition(const sFPos* corners, sFPos q, int32_t level,
                                    sFPos& out) const {
  Single u, v;
  if (!ChooseBilinearRoot(solveInverseBilinear(MakeBilinearFrame(corners, q)), u, v)) {
    return false;
  }
  const Single s = Single(1u << level);
  Single wf = Single(FFirstWidth), hf = Single(FFirstHeight);
  if (level >= 1) {
    wf = Single(TruncToInt((FFirstPoints[mtTopRight].x - FFirstPoints[mtTopLeft].x) / s));
    hf = Single(TruncToInt((FFirstPoints[mtBottomRight].y - FFirstPoints[mtTopRight].y) / s));
  }
  out = sFPos{FFirstPoints[mtTopLeft].x / s + u * wf, FFirstPoints[mtTopLeft].y / s + v * hf};
  return true;
}

bool TSelectTransform::calcIntegrationPos(int32_t level, bool applyForm) {
  const TStdTransformPoints snap = snapViewPoints();
  const Single s = Single(1u << level);
  TCornerBounds b = CornerBounds(snap);
  if (!applyForm) {
    b.x0 = std::clamp(b.x0, 0.0f, Single(FPaperSize.x));
    b.x1 = std::clamp(b.x1, 0.0f, Single(FPaperSize.x));
    b.y0 = std::clamp(b.y0, 0.0f, Single(FPaperSize.y));
    b.y1 = std::clamp(b.y1, 0.0f, Single(FPaperSize.y));
  }
  const int64_t gx0 = detail::FloorToInt32(b.x0 / s), gx1 = detail::CeilToInt32(b.x1 / s);
  const int64_t gy0 = detail::FloorToInt32(b.y0 / s), gy1 = detail::CeilToInt32(b.y1 / s);
  // A grid without a whole pixel gives no pixel its four corners.
  const bool empty = gx1 <= gx0 || gy1 <= gy0;
  const int64_t stride = gx1 - gx0 + 1;
  if (!SizeTable(FCalcPosArray, empty ? 0 : BoxCount(stride, gy1 - gy0 + 1))) return false;
  FCalcPosIsApply = applyForm;
  FCalcPosBox = empty ? sRect{} : sRect{int32_t(gx0), int32_t(gy0), int32_t(gx1), int32_t(gy1)};
  if (empty) return true;
  sFPos corners[4];
  for (int32_t i = 0; i < 4; ++i) corners[i] = sFPos{snap[i].x / s, snap[i].y / s};
  const uint32_t ratio = FPerspectiveRatio.load();
  const bool meshOnly = !IsFrameConvex(snap.data()) || ratio == 0;
  const bool homOnly = !meshOnly && ratio == 100;
  const Single r = Single(ratio) / 100;
  THomography h;
  const bool hasH = !meshOnly && calcHomographyParam(level, h);
  for (int64_t y = gy0; y <= gy1; ++y) {
    if (!applyForm && FStopMergeFlag.load(std::memory_order_relaxed)) return true;
    THomographyRow row(h, 1, Single(gx0), Single(y));
    sFPos* out = FCalcPosArray.data() + (y - gy0) * stride;
    for (int64_t x = gx0; x <= gx1; ++x, row.step()) {
      sFPos p{kNaN, kNaN};
      sFPos mesh;
      const bool hasMesh =
          !homOnly && meshPosition(corners, sFPos{Single(x), Single(y)}, level, mesh);
      if (meshOnly) {
        if (hasMesh) p = mesh;
      } else if (hasH) {
        const sFPos hp = row.value();
        p = homOnly || !hasMesh ? hp
                                : sFPos{hp.x * r + mesh.x * (1 - r), hp.y * r + mesh.y * (1 - r)};
      }
      out[x - gx0] = p;
    }
  }
  return true;
}

bool TSelectTransform::calcTransformCenter(int32_t level) {
  const TStdTransformPoints snap = snapViewPoints();
  const int32_t scale = 1 << level;
  const Single s = Single(scale);
  const TCornerBounds b = CornerBounds(snap);
  const int32_t x0 = detail::FloorToInt32(std::max(0.0f, b.x0) / s);
  const int32_t x1 = std::max(x0, detail::CeilToInt32(std::min(Single(FPaperSize.x), b.x1) / s));
  const int32_t y0 = detail::FloorToInt32(std::max(0.0f, b.y0) / s);
  const int32_t y1 = std::max(y0, detail::CeilToInt32(std::min(Single(FPaperSize.y), b.y1) / s));
  const int64_t w = int64_t(x1) - x0;
  if (!SizeTable(FTransformInfoArray, BoxCount(w, int64_t(y1) - y0))) return false;
  FTransformInfoIsApply = false;
  FTransformInfoBox = sRect{x0, y0, x1, y1};
  if (!IsFrameConvex(snap.data())) {
    // A frame that is not convex maps nothing; centres of an earlier frame
    // left in the region would be drawn as if they were this frame's.
    const TTransformInfo none{{kNoSourcePos, kNoSourcePos}, 0, 0, 0, 0};
    std::fill(FTransformInfoArray.begin(), FTransformInfoArray.end(), none);
    return true;
  }
  sFPos corners[4];
  for (int32_t i = 0; i < 4; ++i) corners[i] = sFPos{snap[i].x / s, snap[i].y / s};
  const uint32_t ratio = FPerspectiveRatio.load();
  const Single r = Single(ratio) / 100;
  THomography h;
  const bool hasH = ratio != 0 && calcHomographyParam(level, h);
  const Single wf0 = Single(FFirstWidth), hf0 = Single(FFirstHeight);
  const sFPos tl = FFirstPoints[mtTopLeft];
  // Every row starts its homography afresh from x0, so a row's entries are
  // the same whichever band computes it.
  auto fillRows = [&](const sBox& band) {
    for (int32_t y = band.y; y < band.y + band.h; ++y) {
      if (FStopMergeFlag.load(std::memory_order_relaxed)) return;
      THomographyRow row(h, 64, Single(x0) + 0.5f, Single(y) + 0.5f);
      TTransformInfo* out = FTransformInfoArray.data() + int64_t(y - y0) * w;
      for (int32_t x = x0; x < x1; ++x, row.step()) {
        TTransformInfo& t = out[x - x0];
        Single u = kNaN, v = kNaN;
        const bool hasMesh =
            ratio != 100 &&
            SolveBilinearInline(
                MakeBilinearFrame(corners, sFPos{Single(x) + 0.5f, Single(y) + 0.5f}), u, v);
        if (ratio == 0) {
          if (!hasMesh || std::isnan(u) || std::isinf(v)) {
            SetCentre(t, kNaN, kNaN);
          } else {
            SetCentre(t, std::floor(64 * wf0 * u + 64 * tl.x),
                      std::floor(64 * hf0 * v + 64 * tl.y));
          }
          continue;
        }
        if (!hasH) {
          SetCentre(t, kNaN, kNaN);
          continue;
        }
        const sFPos hp = row.value();
        const Single hx = hp.x * s, hy = hp.y * s;
        if (ratio == 100) {
          SetCentre(t, NearbyIntTiesEven(hx), NearbyIntTiesEven(hy));
        } else if (hasMesh && InsideLoose(u, v)) {
          SetCentre(t, std::floor(hx * r + (64 * wf0 * u + 64 * tl.x) * (1 - r)),
                    std::floor(hy * r + (64 * hf0 * v + 64 * tl.y) * (1 - r)));
        } else {
          SetCentre(t, std::floor(hx), std::floor(hy));
        }
      }
    }
  };
  (void)RunBoxBands(bandPool(), sBox{x0, y0, int32_t(w), y1 - y0}, kTableBandRows, fillRows);
  return true;
}

bool TSelectTransform::CalcTransformPos(int32_t AImageIndex) {
  if (AImageIndex < 0 || AImageIndex > 4 || !FIsSetFirstParam) return false;
  FPosCalculated.store(false);
  // The fill takes over the table an apply may have filled, also when it
  // fails for memory half way.
  FAllPosCalculated.store(false);
  const bool filled = FMappingType.load() == mmIntegration ? calcIntegrationPos(AImageIndex, false)
                                                           : calcTransformCenter(AImageIndex);
  if (!filled) return false;
  if (FStopMergeFlag.load()) return false;
  FCalcPosIndex.store(AImageIndex);
  FPosCalculated.store(true);
  return true;
}

bool TSelectTransform::CalcAllTransformPos(int32_t AImageIndex) {
  if (AImageIndex < 0 || AImageIndex > 4 || !FIsSetFirstParam) return false;
  FAllPosCalculated.store(false);
  releasePreviewTables();
  if (!calcIntegrationPos(AImageIndex, true)) return false;
  FCalcPosIndex.store(AImageIndex);
  FAllPosCalculated.store(true);
  return true;
}

bool TSelectTransform::fillTransformInfo(bool applyForm, int32_t& maxULevel,
                                         int32_t& maxVLevel) {
  // Whatever form this fills, the table an apply may have filled is taken.
  FAllPosCalculated.store(false);
  maxULevel = maxVLevel = 0;
  TStdTransformPoints snap;
  uint32_t snapRatio;
  {
    std::lock_guard lock(viewPointsLock_);
    snap = FSnapViewPoints;
    snapRatio = FSnapPerspectiveRatio;
  }
  TCornerBounds b = CornerBounds(snap);
  if (!applyForm) {
    b.x0 = std::clamp(b.x0, 0.0f, Single(FPaperSize.x));
    b.x1 = std::clamp(b.x1, 0.0f, Single(FPaperSize.x));
    b.y0 = std::clamp(b.y0, 0.0f, Single(FPaperSize.y));
    b.y1 = std::clamp(b.y1, 0.0f, Single(FPaperSize.y));
  }
  const int32_t x0 = detail::FloorToInt32(b.x0), x1 = detail::CeilToInt32(b.x1);
  const int32_t y0 = detail::FloorToInt32(b.y0), y1 = detail::CeilToInt32(b.y1);
  const int64_t w = std::max<int64_t>(int64_t(x1) - x0, 0);
  const int64_t hgt = std::max<int64_t>(int64_t(y1) - y0, 0);
  const bool convex = IsFrameConvex(snap.data());
  // A frame that is not convex leaves the preview table as it was.
  if (!applyForm && !convex) return true;
  if (!SizeTable(FTransformInfoArray, BoxCount(w, hgt))) return false;
  FTransformInfoIsApply = applyForm;
  FTransformInfoBox = sRect{x0, y0, int32_t(x0 + w), int32_t(y0 + hgt)};
  // The apply form always describes the current frame: a table of an
  // earlier frame never survives, and pixels this pass leaves have no source.
  if (applyForm) {
    const TTransformInfo none{{kNoSourcePos, kNoSourcePos}, 0, 0, 0, 0};
    std::fill(FTransformInfoArray.begin(), FTransformInfoArray.end(), none);
  }
  if (!convex || w == 0 || hgt == 0) return true;

  const uint32_t ratio = FPerspectiveRatio.load();
  const Single r = Single(applyForm ? ratio : snapRatio) / 100;
  THomography h;
  const bool hasH = ratio != 0 && calcHomographyParam(0, h);
  const Single wf = Single(FFirstWidth), hf = Single(FFirstHeight);
  const sFPos tl = FFirstPoints[mtTopLeft];

  struct TGridPoint {
    sFPos p;     // the corner's source position (NaN when none)
    sFPos mesh;  // the mesh position
    bool hasMesh, meshInside;
  };
  std::vector<TGridPoint> rowA(size_t(w + 1)), rowB(size_t(w + 1));
  auto fillRow = [&](int32_t y, std::vector<TGridPoint>& row) {
    THomographyRow hr(h, 1, Single(x0), Single(y));
    for (int64_t i = 0; i <= w; ++i, hr.step()) {
      TGridPoint& g = row[size_t(i)];
      const sFPos q{Single(x0 + i), Single(y)};
      Single u = kNaN, v = kNaN;
      g.hasMesh = ratio != 100 && SolveBilinearInline(MakeBilinearFrame(snap.data(), q), u, v);
      g.mesh = sFPos{tl.x + u * wf, tl.y + v * hf};
      g.meshInside = g.hasMesh && InsideLoose(u, v);
      if (ratio == 0) {
        g.p = g.hasMesh ? g.mesh : sFPos{kNaN, kNaN};
      } else if (!hasH) {
        g.p = sFPos{kNaN, kNaN};
      } else {
        const sFPos hp = hr.value();
        g.p = ratio == 100 || !g.hasMesh
                  ? hp
                  : sFPos{hp.x * r + g.mesh.x * (1 - r), hp.y * r + g.mesh.y * (1 - r)};
      }
    }
  };
  fillRow(y0, rowA);
  for (int32_t y = y0; y < y1; ++y) {
    fillRow(y + 1, rowB);
    THomographyRow hc(h, 64, Single(x0) + 0.5f, Single(y) + 0.5f);
    TTransformInfo* out = FTransformInfoArray.data() + int64_t(y - y0) * w;
    for (int64_t i = 0; i < w; ++i, hc.step()) {
      if (!applyForm && FStopMergeFlag.load(std::memory_order_relaxed)) return false;
      const TGridPoint& g00 = rowA[size_t(i)];
      const TGridPoint& g10 = rowA[size_t(i + 1)];
      const TGridPoint& g01 = rowB[size_t(i)];
      const TGridPoint& g11 = rowB[size_t(i + 1)];
      TTransformInfo& t = out[i];
      bool has;
      if (ratio == 0) {
        has = SetCentre(t, std::floor(16 * (g00.p.x + g10.p.x + g01.p.x + g11.p.x)),
                        std::floor(16 * (g00.p.y + g10.p.y + g01.p.y + g11.p.y)));
      } else if (!hasH) {
        has = SetCentre(t, kNaN, kNaN);
      } else if (ratio == 100) {
        const sFPos c = hc.value();
        has = SetCentre(t, NearbyIntTiesEven(c.x), NearbyIntTiesEven(c.y));
      } else {
        const sFPos c = hc.value();
        if (g11.meshInside && g00.hasMesh && g10.hasMesh && g01.hasMesh) {
          const Single mx = (g00.mesh.x + g10.mesh.x + g01.mesh.x + g11.mesh.x) / 4;
          const Single my = (g00.mesh.y + g10.mesh.y + g01.mesh.y + g11.mesh.y) / 4;
          has = SetCentre(t, std::floor(64 * (mx * (1 - r) + c.x / 64 * r)),
                          std::floor(64 * (my * (1 - r) + c.y / 64 * r)));
        } else {
          has = SetCentre(t, std::floor(c.x), std::floor(c.y));
        }
      }
      const Single ux = g10.p.x - g00.p.x, uy = g10.p.y - g00.p.y;
      const Single vx = g01.p.x - g00.p.x, vy = g01.p.y - g00.p.y;
      const Single lu2 = ux * ux + uy * uy + 1.0f / 256;
      const Single lv2 = vx * vx + vy * vy + 1.0f / 256;
      if (!has || !std::isfinite(lu2) || !std::isfinite(lv2)) {
        if (has) SetCentre(t, kNaN, kNaN);
        t.tiURipmapLevel = t.tiVRipmapLevel = 0;
        t.tiURipmapInterpolate = t.tiVRipmapInterpolate = 0;
        continue;
      }
      const int32_t lu = FloatExponent(lu2) >> 1, lv = FloatExponent(lv2) >> 1;
      t.tiURipmapLevel = int8_t(lu);
      t.tiVRipmapLevel = int8_t(lv);
      t.tiURipmapInterpolate = calcRipmapInterpolate(lu2);
      t.tiVRipmapInterpolate = calcRipmapInterpolate(lv2);
      maxULevel = std::max(maxULevel, lu);
      maxVLevel = std::max(maxVLevel, lv);
    }
    rowA.swap(rowB);
  }
  return true;
}

bool TSelectTransform::calcTransformInfo(int32_t& maxULevel, int32_t& maxVLevel) {
  FPosCalculated.store(false);
  if (!FIsSetFirstParam) return false;
  bool done;
  try {
    done = fillTransformInfo(false, maxULevel, maxVLevel);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (!done) return false;
  FMaxXRipmapLevel = maxULevel;
  FMaxYRipmapLevel = maxVLevel;
  FCalcPosIndex.store(0);
  FPosCalculated.store(true);
  return true;
}

bool TSelectTransform::calcAllTransformInfo(int32_t& maxULevel, int32_t& maxVLevel) {
  FAllPosCalculated.store(false);
  if (!FIsSetFirstParam) return false;
  releasePreviewTables();
  try {
    // The apply form never stops early: false is memory running out.
    if (!fillTransformInfo(true, maxULevel, maxVLevel)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  FMaxXRipmapLevel = maxULevel;
  FMaxYRipmapLevel = maxVLevel;
  FCalcPosIndex.store(0);
  FAllPosCalculated.store(true);
  return true;
}
