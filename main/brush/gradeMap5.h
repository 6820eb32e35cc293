// The density map and the bitmap nib of the version-5 renderer.
//
// CGradeMapObj5 maps a normalised distance from the dab centre (0 at the
// centre, 1 at the rim) to a density 0..255 through one of six cumulative
// curves: 254 density levels spaced along the distance axis by the curve, a
// flat core of full density (flatRate) and a raised floor (addRate).
//
// CPenBitmapShape5 rasterises a nib's 8-bit image, zoomed, squashed and
// rotated, into an array of 16.16 coverage-times-density cells, supersampled
// for small nibs, that the renderer reads once per pixel by nearest cell.
#pragma once

#include <cstdint>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/raster/geomRecords.h"

class CPenShapeObj;

namespace brush5_detail {

// Nearest integer, ties to even, for 0 <= v < 2^22: adding and taking away 2^23
// rounds the float under the default rounding mode exactly as nearbyint does,
// without a library call in the per-pixel loops.
inline int32_t RoundTiesEvenSmall(Single v) {
  return int32_t((v + 8388608.0f) - 8388608.0f);
}

}  // namespace brush5_detail

class CGradeMapObj5 {
 public:
  // max entries (the renderer uses 1024; at least 2), built from GMAP_LINEAR
  // with both rates 0.
  explicit CGradeMapObj5(int32_t max = 1024);

  // Copies and rebuilds when any of the three values differs; true then.
  bool setParam(const SGradeMapParam& prm);
  [[nodiscard]] const SGradeMapParam& getParam() const { return FMapParam; }
  void buildMap();

  // FMapTable[round(FMaxIndex * ratio)], ties to even. A ratio outside 0..1
  // (or NaN) reads the nearest end instead of leaving the table.
  void getAlpha(int32_t& alpha, Single ratio) const { alpha = getAlpha(ratio); }
  [[nodiscard]] int32_t getAlpha(Single ratio) const {
    const Single v = Single(FMaxIndex) * ratio;
    if (!(v > 0.0f)) return FMapTable[0];
    if (v >= Single(FMaxIndex)) return FMapTable[size_t(FMaxIndex)];
    return FMapTable[size_t(brush5_detail::RoundTiesEvenSmall(v))];
  }

  // The rate as whole percent; remainder the tenths left over.
  [[nodiscard]] int32_t getFlatRate(int32_t& remainder) const;
  [[nodiscard]] int32_t getAddRate(int32_t& remainder) const;

  [[nodiscard]] int32_t getMaxIndex() const { return FMaxIndex; }
  [[nodiscard]] int32_t entry(int32_t i) const { return FMapTable[size_t(i)]; }
  // The FMaxIndex + 1 entries, for loops that read several at a time.
  [[nodiscard]] const int32_t* entries() const { return FMapTable.data(); }

 private:
  std::vector<int32_t> FMapTable;
  SGradeMapParam FMapParam{};
  int32_t FMaxIndex = 0;
};

// The 254-entry curve of a map type (low seven bits), increasing from the
// centre outwards.
void BuildGradeCurve5(uint8_t mapType, Single (&c)[254]);

// Supersampling factor (cells per pixel along each axis) for an array whose
// larger side is m pixels.
[[nodiscard]] int32_t CalcBitmapShapeRate5(int32_t m);

class CPenBitmapShape5 {
 public:
  // An empty nib (flat rate 100, no rotation, factor 1) reading map, which
  // must outlive it.
  explicit CPenBitmapShape5(const CGradeMapObj5& map);

  // Builds the array for a nib with an image; false (and not enabled) when the
  // nib is not enabled, has no image or the array cannot be allocated. Unless
  // init is set nothing is done when the array is valid for the same nib
  // identity, zoom, flat rate and angle. The nib is borrowed.
  bool buildImage(CPenShapeObj* obj, bool init);
  // Recomputes the array from the nib's image at the nib's current zoom.
  bool makeShape();
  // The cell for the pixel whose centre lies (dx, dy) (16.16) from the dab
  // position; 0 outside the array or when not enabled.
  [[nodiscard]] int32_t getCenterValue(int32_t dx, int32_t dy) const;

  // The next makeShape rebuilds (the density map changed).
  void invalidate() { FEnable = false; }

  [[nodiscard]] bool isEnable() const { return FEnable; }
  [[nodiscard]] const sFXSize& BitmapRect() const { return FBitmapRect; }
  [[nodiscard]] const sFXSize& RotateRect() const { return FRotateRect; }
  [[nodiscard]] const sFXPos& Center() const { return FCenter; }
  [[nodiscard]] int32_t Rate() const { return FRate; }
  [[nodiscard]] const sSize& RotateSize() const { return FRotateSize; }
  [[nodiscard]] const sSize& ShapeSize() const { return FShapeSize; }
  [[nodiscard]] int32_t cell(int32_t col, int32_t row) const {
    return FPenShapeArray[size_t(row) * size_t(FShapeSize.x) + size_t(col)];
  }

 private:
  // Sizes the array for the half size (hx, hy) (16.16); with rotate the half
  // sizes are zoomed and rotated first. False when it cannot be allocated.
  bool setupSize(int32_t hx, int32_t hy, bool rotate);

  bool FEnable = false;
  int32_t FRadius = 100 << 16;
  int32_t FFlatRate = 100;
  int32_t FDegree = 0;
  Single FRadian = 0;
  int32_t FSin = 0;
  int32_t FCos = 0x10000;
  sFXSize FBitmapRect{0, 0};
  sFXSize FRotateRect{0, 0};
  sFXPos FCenter{0x8000, 0x8000};
  sRect FPenRect{};
  const CGradeMapObj5* FMapObj;
  CPenShapeObj* FShapeObj = nullptr;
  std::vector<int32_t> FPenShapeArray;
  int32_t FRate = 1;
  sSize FRotateSize{0, 0};
  sSize FShapeSize{0, 0};
  // What the array was built for, so that a dab at an unchanged zoom does not
  // rebuild it.
  int32_t FBuiltId = -1;
  int32_t FBuiltZoom = 0;
};
