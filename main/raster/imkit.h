// The program's resampler and the samplers built around it.
//
// CScaleImage is an area-averaging (box) scaler: every destination pixel is
// the average of the source footprint it covers, with whole pixels weighing 1
// and the cut pixels at the footprint's four edges weighing their covered
// fraction. Coordinates are 16.16 fixed point, sums are Singles. The class
// holds the geometry and the loops; a descendant binds it to a kind of image
// through two addresses (SeekSrc, SeekDst) and may replace the channel kernels.
// Replays depend on these results, so the order of every addition below is
// part of the contract:
//
// Footprint [fx0, fx1) x [fy0, fy1) in 16.16:
// 1. fx1 and fy1 are limited to the source size.
// 2. Per axis, the whole pixels run from ceil(f0) to floor(f1) (count =
//    floor(f1) - ceil(f0)); the leading cut pixel weighs ceil(f0) - f0 and the
//    trailing one f1 - floor(f1), both 16.16 fractions turned into Singles.
//    The axis spans f1 - f0 (as a Single, / 65536).
// 3. An axis whose count is negative lies inside one pixel: that pixel alone,
//    weight 1, span 1. So does an axis left empty by step 1 (the footprint
//    starts at or past the source's end), with the last source pixel: the
//    footprint never reads outside the source and the area is never 0.
// 4. A row sums, into its accumulator, the leading cut pixel x its weight,
//    the whole pixels x 1, the trailing cut pixel x its weight (AccumulateRow).
//    The footprint's accumulator receives the top cut row summed on its own
//    and multiplied by its weight, then every whole row summed directly into
//    it, then the bottom cut row summed on its own and multiplied by its
//    weight.
// 5. area = x span * y span; the store kernel divides by it.
//
// The kernels (sums and products in Single; Trunc is truncation toward zero,
// every result clamped to 0..255):
// - 32-bit plain: every channel summed; channel = Trunc((sum + 0.01) / area).
// - 32-bit alpha-weighted: R, G, B summed as c * A, alpha as A; channel =
//   Trunc(sum_c / sum_A + 0.01), alpha = Trunc(sum_A / area + 0.01); sum_A = 0
//   gives $00FFFFFF. A weighted pixel adds w * (c * A) and w * A.
// - 8-bit: value = Trunc(sum / area).
// - 8-bit to grey 32-bit: the 8-bit value into B, G and R, alpha 255.
// - 8-bit to 16.16: clamp(FloatToFixed(sum / (area * 255)), 0, 65536) stored
//   as a 32-bit integer.
// An 8-bit image has no alpha: its alpha-weighted kernels are its plain ones.
#pragma once

#include <cstdint>
#include <memory>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class TMTC;

// The accumulator of one footprint: R, G, B, A for the 32-bit kernels; the
// 8-bit kernels use r alone.
using TScaleAcc = sfRGBA;

namespace detail {

// One axis of a footprint (step 2 and 3 above): pixel `first` is the leading
// cut pixel when leftWeight > 0, else the first whole pixel; count whole
// pixels follow, then the trailing cut pixel when rightWeight > 0.
struct ScaleSpan {
  int32_t first;
  int32_t leftWeight;   // 16.16, 0..65535
  int32_t rightWeight;  // 16.16, 0..65535
  int32_t count;
  Single span;
};

// The axis [f0, f1) of a source `size` pixels long (size >= 1, f0 >= 0).
ScaleSpan MakeScaleSpan(int64_t f0, int64_t f1, int32_t size);

}  // namespace detail

class CScaleImage {
 public:
  sSize srcSize{};                // the whole source image
  sSize dstSize{};                // the whole destination image
  sBox srcBox{};                  // the source box being scaled
  sBox dstBox{};                  // the destination box being filled
  sFXPos rate{0x10000, 0x10000};  // source pixels per destination pixel, 16.16

  CScaleImage() = default;
  CScaleImage(const CScaleImage&) = delete;
  CScaleImage& operator=(const CScaleImage&) = delete;
  virtual ~CScaleImage() = default;

  // ---- Kernels. src and dst are pixel addresses from SeekSrc and SeekDst.
  virtual void AddPixel(TScaleAcc& acc, const uint8_t* src);
  virtual void AddPixelWeighted(TScaleAcc& acc, const uint8_t* src, Single w);
  virtual void StorePixel(void* dst, const TScaleAcc& acc, Single area);
  virtual void AddPixelAlpha(TScaleAcc& acc, const uint8_t* src);
  virtual void AddPixelAlphaWeighted(TScaleAcc& acc, const uint8_t* src, Single w);
  virtual void StorePixelAlpha(void* dst, const TScaleAcc& acc, Single area);
  // The address of source pixel (x, y), which lies inside srcSize.
  virtual const uint8_t* SeekSrc(int32_t x, int32_t y) = 0;
  // The address of destination pixel (x, y), inside dstSize; nullptr when
  // there is no destination to write (scale then stops with false).
  virtual void* SeekDst(int32_t x, int32_t y) = 0;

  // Clips srcBox to srcSize and dstBox to dstSize, sets rate and fills every
  // pixel of the clipped destination box with the plain kernels. False when a
  // box clips to nothing, when the rate does not fit 16.16 (a reduction by
  // 32768 or more), when the destination cannot be written or when a kernel
  // throws.
  bool scale(const sBox& srcBox, const sBox& dstBox);
  // The same with the alpha-weighted kernels.
  bool scale2(const sBox& srcBox, const sBox& dstBox);

  // The plain average of the 16.16 source rectangle r stored at dst. r is
  // clipped to the source first; false, nothing stored, when it is empty.
  bool calcSrcRect(void* dst, const sRect& r);
  // Without clipping r to the source's left and top: pixels left of or above
  // the source are fetched through SeekSrc as they are (a descendant whose
  // SeekSrc answers for them may use this). Right and bottom are limited by
  // the footprint rule. False, nothing stored, for an empty r.
  bool calcSrcRectNC(void* dst, const sRect& r);
  // The same two with the alpha-weighted kernels.
  bool calcSrcRect2(void* dst, const sRect& r);
  bool calcSrcRectNC2(void* dst, const sRect& r);

  // One row of a footprint added into acc: when leftWeight > 0 the pixel
  // (x, y) with weight leftWeight / 65536 and x moves on; then count pixels
  // with weight 1; then, when rightWeight > 0, the pixel at the current x with
  // weight rightWeight / 65536. AccumulateRow2 uses the alpha-weighted kernels.
  void AccumulateRow(int32_t x, int32_t y, TScaleAcc& acc, int32_t leftWeight, int32_t rightWeight,
                     int32_t count);
  void AccumulateRow2(int32_t x, int32_t y, TScaleAcc& acc, int32_t leftWeight, int32_t rightWeight,
                      int32_t count);

 protected:
  // The sizes the loops may really address: srcSize and dstSize, or less when
  // a descendant knows its images are smaller.
  virtual sSize validSrcSize() const { return srcSize; }
  virtual sSize validDstSize() const { return dstSize; }
  // Fills the clipped dstBox from srcBox at rate (both clipped, rate set).
  // The base runs the footprint rule through the virtual kernels and
  // addresses; a descendant that addresses its images directly may run the
  // same arithmetic inline, giving the same pixels.
  virtual bool fillDstBox(bool alphaWeighted);
  // Sums the footprint (f0 >= 0 on both axes, f1 > f0) and stores it at dst.
  virtual void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                              bool alphaWeighted);

 private:
  bool runScale(const sBox& sb, const sBox& db, bool alphaWeighted);
  bool runCalc(void* dst, const sRect& r, bool clipLeftTop, bool alphaWeighted);
};

// The image classes below address their own pixels. Their SeekSrc clamps the
// position into the source, so calcSrcRectNC reaching left of or above it
// repeats the edge pixels; their SeekDst gives nullptr outside the
// destination. Their sizes are limited to those of the bound images.
//
// Each runs its own inline loops (the same arithmetic as the virtual path)
// only when the object is of exactly that class, so that a descendant that
// replaces a kernel is honoured.

namespace detail {

// Whether an object is of class TOwn itself and not of a descendant. The
// dynamic type is fixed once the object is built, so it is asked once.
template <class TOwn>
class TExactClass {
 public:
  bool Of(const TOwn& object);

 private:
  int8_t answer_ = -1;
};

// What the scalers bound to a TMTC or TChannel share: the two images, the
// sizes the loops may address and the two addresses. TOwn is the scaler
// itself, TBase the class with its kernels.
template <class TOwn, class TBase, class TSrc, class TDst>
class TBoundScaleImage : public TBase {
 public:
  const TSrc* srcImg = nullptr;
  TDst* dstImg = nullptr;

  const uint8_t* SeekSrc(int32_t x, int32_t y) override;
  void* SeekDst(int32_t x, int32_t y) override;

 protected:
  // Binds the images and takes their sizes; dst may be absent for a scaler
  // used only through calcSrcRect.
  void reset(const TSrc& src, TDst* dst);
  sSize validSrcSize() const override;
  sSize validDstSize() const override;
  // Whether TOwn's inline loops may run: the object is a TOwn itself.
  bool RunsOwnLoops() { return ownClass_.Of(static_cast<const TOwn&>(*this)); }

 private:
  TExactClass<TOwn> ownClass_;
};

}  // namespace detail

// 32-bit to 32-bit with the base's kernels.
class CScaleImageTMTC
    : public detail::TBoundScaleImage<CScaleImageTMTC, CScaleImage, TMTC, TMTC> {
 public:
  explicit CScaleImageTMTC(const TMTC& src, TMTC* dst = nullptr);
  // Binds other images and takes their sizes.
  using TBoundScaleImage::reset;

 protected:
  bool fillDstBox(bool alphaWeighted) override;
  void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                      bool alphaWeighted) override;
};

// The 8-bit kernels; descendants bind the images.
class CScaleImage8 : public CScaleImage {
 public:
  void AddPixel(TScaleAcc& acc, const uint8_t* src) override;
  void AddPixelWeighted(TScaleAcc& acc, const uint8_t* src, Single w) override;
  void StorePixel(void* dst, const TScaleAcc& acc, Single area) override;
  void AddPixelAlpha(TScaleAcc& acc, const uint8_t* src) override;
  void AddPixelAlphaWeighted(TScaleAcc& acc, const uint8_t* src, Single w) override;
  void StorePixelAlpha(void* dst, const TScaleAcc& acc, Single area) override;
};

// 8-bit channel to an opaque grey 32-bit image: the 8-bit kernels but for
// the store.
class CScaleImageCH2TMTC
    : public detail::TBoundScaleImage<CScaleImageCH2TMTC, CScaleImage8, TChannel, TMTC> {
 public:
  explicit CScaleImageCH2TMTC(const TChannel& src, TMTC* dst = nullptr);
  using TBoundScaleImage::reset;

  void StorePixel(void* dst, const TScaleAcc& acc, Single area) override;

 protected:
  bool fillDstBox(bool alphaWeighted) override;
  void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                      bool alphaWeighted) override;
};

// 8-bit channel to 8-bit channel.
class CScaleImageCH
    : public detail::TBoundScaleImage<CScaleImageCH, CScaleImage8, TChannel, TChannel> {
 public:
  explicit CScaleImageCH(const TChannel& src, TChannel* dst = nullptr);

 protected:
  bool fillDstBox(bool alphaWeighted) override;
  void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                      bool alphaWeighted) override;
};

// The average of an 8-bit channel as a 16.16 fraction (65536 for 255), for
// calcSrcRect into an int32_t. Its results are not pixels: it has no
// destination, and scale and scale2 return false.
class CScaleImageCH_fixp : public CScaleImageCH {
 public:
  explicit CScaleImageCH_fixp(const TChannel& src) : CScaleImageCH(src, nullptr) {}

  void StorePixel(void* dst, const TScaleAcc& acc, Single area) override;
  void* SeekDst(int32_t x, int32_t y) override;

 protected:
  void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                      bool alphaWeighted) override;

 private:
  detail::TExactClass<CScaleImageCH_fixp> fixpClass_;
};

// Raw byte images whose rows are size.x bytes long, the first row first.
class CScaleImageBYTE : public CScaleImage8 {
 public:
  const uint8_t* srcImg = nullptr;
  uint8_t* dstImg = nullptr;

  // src holds srcSize.x * srcSize.y bytes and dst (may be null)
  // dstSize.x * dstSize.y bytes.
  CScaleImageBYTE(const uint8_t* src, uint8_t* dst, const sSize& srcSize, const sSize& dstSize);

  const uint8_t* SeekSrc(int32_t x, int32_t y) override;
  void* SeekDst(int32_t x, int32_t y) override;

 protected:
  sSize validSrcSize() const override;
  sSize validDstSize() const override;
  bool fillDstBox(bool alphaWeighted) override;
  void storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                      bool alphaWeighted) override;

 private:
  detail::TExactClass<CScaleImageBYTE> ownClass_;
};

// ---------------------------------------------------------------------------
// Ready-made operations.

// Fills dst with fill, then scales the whole of src into the whole of dst or,
// with fit, into CenterOrFitBox of src's size in dst's size. False when
// either image has no pixels, and (nothing changed) when they are one image.
bool StretchTMTC(TMTC& dst, const TMTC& src, bool fit, Cardinal fill);
// The same from an 8-bit channel into a display image (grey, opaque).
bool StretchTTCToChannel(TMTC& dst, const TChannel& src, bool fit, Cardinal fill);
// A new image holding src scaled into FitAspectBox (enlarge) or
// CenterOrFitBox of src in size; with crop the image has the box's size,
// otherwise the requested size, the rest filled with fill. nullptr when src
// has no pixels, size is empty or memory runs out.
std::unique_ptr<TMTC> MakeScaledTMTC(const sSize& size, const TMTC& src, bool crop, bool enlarge,
                                     Cardinal fill);
// Rotates and scales an 8-bit bitmap (rows of size.x bytes, first row first)
// about centre: destination pixel (i, j) averages the source footprint
// 1/scaleX by 1/scaleY pixels wide centred on its turned position; pixels
// whose footprint misses the source get outside. False, dst filled with
// outside, when a scale is not a positive number whose inverse fits 16.16;
// false, nothing written, for null rows with pixels to write.
bool ScaleBytes(uint8_t* dst, const uint8_t* src, const sSize& dstSize, const sSize& srcSize,
                const TPoint& centre, Single angle, Single scaleX, Single scaleY, uint8_t outside);

// The alpha-weighted 2 x 2 average: A = (sum A + 3) >> 2; when sum A > 0 each
// colour channel = sum (c * A) div sum A, else dst's colour is kept. dst may
// be one of the four.
void Average4Pixels(psBGRA dst, const sBGRA* p1, const sBGRA* p2, const sBGRA* p3, const sBGRA* p4);
// Each colour channel = sum c >> 2; alpha untouched.
void Average4PixelsPlain(psBGRA dst, const sBGRA* p1, const sBGRA* p2, const sBGRA* p3,
                         const sBGRA* p4);
// Reduces src into box (x, y, w, h) of dst, the view level below it: pixel
// (x, y) averages the 2 x 2 block of src at (2x - 1 or 2x, 2y - 1 or 2y)
// (the odd flag of that axis chooses), with Average4Pixels when
// alphaWeighted, else Average4PixelsPlain. Source pixels outside src count as
// all zero. The box is clipped to dst; false when nothing remains.
bool ScaleTTCRect(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted, bool oddCols,
                  bool oddRows);

// ---------------------------------------------------------------------------
// Free-transform samplers. Each sums over a source footprint the values
// (B * A, G * A, R * A, A) of every covered pixel times its covered area.
// Footprints are clipped to the image; the area is that of the clipped
// footprint. The results are true when out was written.

// Footprint in pixels, summed in long double; columns and rows weigh
// min(i + 1, end) - max(i, start). S is the alpha sum and abar = S / area.
// When S > 0 the average is put over out: with out's alpha d_A > 0,
//   colour = Trunc(d * (255 - abar) / 255 + sum_c / area / 255 + 0.001),
//   alpha  = Trunc(abar + (255 - abar) * d_A / 255 + 0.001);
// with d_A = 0, colour = Trunc(sum_c / S + 0.001), alpha = Trunc(abar + 0.001);
// clamped to 0..255.
bool ScaleTMTCToBuffer(psBGRA out, const TMTC& src, const sFRect& footprint);

// The footprints below are in 64ths of a pixel; a column or row weighs its
// covered 64ths (1..64) as a Single and a pixel wx * wy. Sums are Singles,
// pixel by pixel, rows top first. The store: nothing when the alpha sum is 0,
// else B, G, R = RoundFloat(sum_c / sum_A) and A = RoundFloat(sum_A / area),
// clamped to 0..255. A footprint inside one pixel copies that pixel.

// Each alpha A is first multiplied by the mask value m at the same pixel,
// A * m * 32897 >> 23; a footprint inside one pixel copies it with that
// alpha. The footprint is clipped to both images.
bool ScaleTMTCWithChannel(psBGRA out, const TMTC& src, const TChannel& mask,
                          const sRect& footprint);
bool ScaleTMTCToBufferEx(psBGRA out, const TMTC& src, const sRect& footprint);
// Raw pixels the caller guarantees to cover the footprint: along the row at
// pixels (footprint.x0, x1 only, pixel 0 at pixels); down the column at
// pixels, stride pixels per row (y0, y1 only); over rows stride pixels apart.
bool ScalePixelsToBuffer(psBGRA out, const sBGRA* pixels, const sRect& footprint);
bool ScalePixelsToBuffer2(psBGRA out, const sBGRA* pixels, int32_t stride, const sRect& footprint);
bool ScalePixelsToBuffer3(psBGRA out, const sBGRA* pixels, int32_t stride, const sRect& footprint);
// The plain weighted average of the footprint's values, Single sums:
// out = RoundFloat(sum / total weight) when the sum is above 0, else out is
// left unchanged.
bool ScaleChannelToBuffer(uint8_t& out, const TChannel& src, const sRect& footprint);
