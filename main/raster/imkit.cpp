/*
 * Implements the area-averaging scaler and its image-bound descendants. runScale clips both boxes,
 * derives the 16.16 rate and calls fillDstBox; runCalc clips one footprint and calls
 * storeFootprint. The base versions drive ScaleLoop or StoreFootprint through lambdas that call
 * AccumulateRow or AccumulateRow2 and the virtual store kernels, so every pixel is reached through
 * SeekSrc and SeekDst. Each bound descendant swaps in direct loops over its own images only when
 * the object is exactly its own class, checked once per object through TExactClass. It falls back
 * to the base path for footprints that start left of or above the source.
 */
#include "main/raster/imkit.h"

#include <algorithm>
#include <typeinfo>

#include "main/raster/fixedPoint.h"
#include "main/raster/imkitLoops.h"
#include "main/raster/numeric.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"

using detail::ScaleSpan;
using namespace detail::imkit;

namespace {

// size, cut to the image bound to it; empty when that image has no pixels.
template <class Image>
sSize BoundSize(const sSize& size, const Image* img) {
  // An image rejected by CDibCore::IsValid gives an empty size. Otherwise the size recorded at
  // reset is capped by the image's current size, so the loops stay inside the bound image even if
  // it is smaller than that record.
  if (!CDibCore::IsValid(img)) return sSize{0, 0};
  return sSize{std::min(size.x, img->Width()), std::min(size.y, img->Height())};
}

// The pixel with (x, y) clamped into size (which is not empty).
inline TPoint ClampInto(int32_t x, int32_t y, const sSize& size) {
  // size must not be empty, or the upper bound becomes -1. Clamping repeats edge pixels: on a
  // width of 10, x = -3 reads column 0 and x = 12 reads column 9.
  return TPoint{ClampInt(x, 0, size.x - 1), ClampInt(y, 0, size.y - 1)};
}

inline bool Inside(int32_t x, int32_t y, const sSize& size) {
  return x >= 0 && y >= 0 && x < size.x && y < size.y;
}

}  // namespace

// ---------------------------------------------------------------------------

ScaleSpan detail::MakeScaleSpan(int64_t f0, int64_t f1, int32_t size) {
  // Step 1: the end is limited to the source. Then c0 = ceil(f0) and c1 = floor(f1) in pixels.
  // Example: f0 = 0x18000 (1.5), f1 = 0x48000 (4.5), size 10 gives c0 = 2 and c1 = 4, both cut
  // weights 0x8000, first = 1, count = 2 and span 3.0.
  f1 = std::min(f1, int64_t{size} << 16);
  const int64_t c0 = (f0 + 0xFFFF) >> 16;
  const int64_t c1 = f1 >> 16;
  // This covers a footprint inside one pixel, such as 1.5..1.75 where c1 = 1 < c0 = 2, and one
  // starting at or past the end, where the clamped f1 <= f0. The result is one whole pixel, f0's
  // pixel capped at size - 1, with no cut weights and span 1.
  if (f1 <= f0 || c1 < c0) {
    return ScaleSpan{static_cast<int32_t>(std::min<int64_t>(f0 >> 16, size - 1)), 0, 0, 1, 1.0f};
  }
  ScaleSpan s;
  s.leftWeight = static_cast<int32_t>((c0 << 16) - f0);
  s.rightWeight = static_cast<int32_t>(f1 - (c1 << 16));
  // When f0 is a whole number leftWeight is 0, so there is no leading cut pixel and first is the
  // first whole pixel.
  s.first = static_cast<int32_t>(s.leftWeight > 0 ? c0 - 1 : c0);
  s.count = static_cast<int32_t>(c1 - c0);
  s.span = Single(f1 - f0) * (1.0f / 65536.0f);
  return s;
}

// ---------------------------------------------------------------------------
// CScaleImage

void CScaleImage::AddPixel(TScaleAcc& acc, const uint8_t* src) {
  AddBGRA(acc, src);
}

void CScaleImage::AddPixelWeighted(TScaleAcc& acc, const uint8_t* src, Single w) {
  AddBGRAWeighted(acc, src, w);
}

void CScaleImage::StorePixel(void* dst, const TScaleAcc& acc, Single area) {
  StoreBGRA(dst, acc, area);
}

void CScaleImage::AddPixelAlpha(TScaleAcc& acc, const uint8_t* src) {
  AddBGRAAlpha(acc, src);
}

void CScaleImage::AddPixelAlphaWeighted(TScaleAcc& acc, const uint8_t* src, Single w) {
  AddBGRAAlphaWeighted(acc, src, w);
}

void CScaleImage::StorePixelAlpha(void* dst, const TScaleAcc& acc, Single area) {
  StoreBGRAAlpha(dst, acc, area);
}

bool CScaleImage::scale(const sBox& srcBox_, const sBox& dstBox_) {
  return runScale(srcBox_, dstBox_, false);
}

bool CScaleImage::scale2(const sBox& srcBox_, const sBox& dstBox_) {
  return runScale(srcBox_, dstBox_, true);
}

bool CScaleImage::runScale(const sBox& sb, const sBox& db, bool alphaWeighted) {
  // The boxes are stored before clipping because fillDstBox and its overrides read the clipped
  // members. On a false return they keep whatever clipping left.
  srcBox = sb;
  dstBox = db;
  // Anything a kernel or address override throws becomes false. Pixels already stored are not
  // undone.
  try {
    if (!SBoxClipToSize(srcBox, validSrcSize())) return false;
    if (!SBoxClipToSize(dstBox, validDstSize())) return false;
    // The rate is source pixels per destination pixel in 16.16. A 200-pixel source box into 100
    // pixels gives 0x20000.
    const int32_t rx = IntDivToFixed(srcBox.w, dstBox.w);
    const int32_t ry = IntDivToFixed(srcBox.h, dstBox.h);
    // A saturated rate would no longer cover the source box.
    if (rx == INT32_MAX || ry == INT32_MAX) return false;
    rate = sFXPos{rx, ry};
    return fillDstBox(alphaWeighted);
  } catch (...) {
    return false;
  }
}

// The store lambda returns false when SeekDst yields nullptr. That is how a scaler without a
// writable destination makes scale return false.
bool CScaleImage::fillDstBox(bool alphaWeighted) {
  const auto rows = [this, alphaWeighted](TScaleAcc& acc, const ScaleSpan& sx, int32_t y) {
    if (alphaWeighted) {
      AccumulateRow2(sx.first, y, acc, sx.leftWeight, sx.rightWeight, sx.count);
    } else {
      AccumulateRow(sx.first, y, acc, sx.leftWeight, sx.rightWeight, sx.count);
    }
  };
  const auto store = [this, alphaWeighted](int32_t x, int32_t y, const TScaleAcc& acc,
                                           Single area) {
    void* d = SeekDst(x, y);
    if (d == nullptr) return false;
    if (alphaWeighted) {
      StorePixelAlpha(d, acc, area);
    } else {
      StorePixel(d, acc, area);
    }
    return true;
  };
  return ScaleLoop(srcBox, dstBox, rate, validSrcSize(), rows, store);
}

// dst comes straight from the caller, with no SeekDst, so calcSrcRect works on a scaler that has
// no destination image.
void CScaleImage::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                                 bool alphaWeighted) {
  const auto rows = [this, alphaWeighted](TScaleAcc& acc, const ScaleSpan& sx, int32_t y) {
    if (alphaWeighted) {
      AccumulateRow2(sx.first, y, acc, sx.leftWeight, sx.rightWeight, sx.count);
    } else {
      AccumulateRow(sx.first, y, acc, sx.leftWeight, sx.rightWeight, sx.count);
    }
  };
  const auto store = [this, alphaWeighted](void* d, const TScaleAcc& acc, Single area) {
    if (alphaWeighted) {
      StorePixelAlpha(d, acc, area);
    } else {
      StorePixel(d, acc, area);
    }
  };
  StoreFootprint(rows, store, dst, validSrcSize(), fx0, fy0, fx1, fy1);
}

bool CScaleImage::calcSrcRect(void* dst, const sRect& r) {
  return runCalc(dst, r, true, false);
}

bool CScaleImage::calcSrcRectNC(void* dst, const sRect& r) {
  return runCalc(dst, r, false, false);
}

bool CScaleImage::calcSrcRect2(void* dst, const sRect& r) {
  return runCalc(dst, r, true, true);
}

bool CScaleImage::calcSrcRectNC2(void* dst, const sRect& r) {
  return runCalc(dst, r, false, true);
}

bool CScaleImage::runCalc(void* dst, const sRect& r, bool clipLeftTop, bool alphaWeighted) {
  const sSize lim = validSrcSize();
  if (lim.x <= 0 || lim.y <= 0 || dst == nullptr) return false;
  int64_t x0 = r.x0;
  int64_t y0 = r.y0;
  // Right and bottom are limited to the source end. Only with clipLeftTop does a negative start
  // become 0. Without it, e.g. x0 = -0x8000, the start stays negative and descendants send it to
  // the base path, where SeekSrc clamps.
  const int64_t x1 = std::min<int64_t>(r.x1, int64_t{lim.x} << 16);
  const int64_t y1 = std::min<int64_t>(r.y1, int64_t{lim.y} << 16);
  if (clipLeftTop) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
  }
  // A rectangle starting at or past the source's right or bottom edge ends up with x1 <= x0 here.
  // It is refused without storing anything, instead of averaging the last pixel.
  if (x1 <= x0 || y1 <= y0) return false;
  try {
    storeFootprint(dst, x0, y0, x1, y1, alphaWeighted);
  } catch (...) {
    return false;
  }
  return true;
}

void CScaleImage::AccumulateRow(int32_t x, int32_t y, TScaleAcc& acc, int32_t leftWeight,
                                int32_t rightWeight, int32_t count) {
  // The addition order is part of the result, since Single sums round. Example: first = 1, both
  // weights 0x8000, count 2 adds pixel 1 x 0.5, pixels 2 and 3, then pixel 4 x 0.5. x moves past
  // the cut pixel so the whole pixels start one column later.
  if (leftWeight > 0) {
    AddPixelWeighted(acc, SeekSrc(x, y), FixedToFloat(leftWeight));
    ++x;
  }
  for (int32_t n = 0; n < count; ++n, ++x)
    AddPixel(acc, SeekSrc(x, y));
  if (rightWeight > 0) AddPixelWeighted(acc, SeekSrc(x, y), FixedToFloat(rightWeight));
}

void CScaleImage::AccumulateRow2(int32_t x, int32_t y, TScaleAcc& acc, int32_t leftWeight,
                                 int32_t rightWeight, int32_t count) {
  // This keeps exactly the order of AccumulateRow so that the alpha-weighted path rounds the same
  // way.
  if (leftWeight > 0) {
    AddPixelAlphaWeighted(acc, SeekSrc(x, y), FixedToFloat(leftWeight));
    ++x;
  }
  for (int32_t n = 0; n < count; ++n, ++x)
    AddPixelAlpha(acc, SeekSrc(x, y));
  if (rightWeight > 0) AddPixelAlphaWeighted(acc, SeekSrc(x, y), FixedToFloat(rightWeight));
}

// ---------------------------------------------------------------------------
// Descendants. The SeekSrc of the classes below clamps into the source, so
// the virtual path never reads outside it either; footprints reaching left of
// or above the source (through calcSrcRectNC) take that path.

namespace {

// These overloads let the template SeekDst compile for both TMTC and TChannel destinations.
uint8_t* DstAddress(TMTC& img, int32_t x, int32_t y) {
  return reinterpret_cast<uint8_t*>(img.pixelAt(x, y));
}

uint8_t* DstAddress(TChannel& img, int32_t x, int32_t y) {
  return img.seek(x, y);
}

}  // namespace

template <class TOwn, class TBase, class TSrc, class TDst>
void detail::TBoundScaleImage<TOwn, TBase, TSrc, TDst>::reset(const TSrc& src, TDst* dst) {
  // The images are held by pointer, so they must outlive the scaler. A null dst gives an empty
  // dstSize, so scale fails when clipping dstBox.
  srcImg = &src;
  dstImg = dst;
  this->srcSize = sSize{src.Width(), src.Height()};
  this->dstSize = dst != nullptr ? sSize{dst->Width(), dst->Height()} : sSize{0, 0};
}

template <class TOwn, class TBase, class TSrc, class TDst>
sSize detail::TBoundScaleImage<TOwn, TBase, TSrc, TDst>::validSrcSize() const {
  return BoundSize(this->srcSize, srcImg);
}

template <class TOwn, class TBase, class TSrc, class TDst>
sSize detail::TBoundScaleImage<TOwn, TBase, TSrc, TDst>::validDstSize() const {
  return BoundSize(this->dstSize, dstImg);
}

template <class TOwn, class TBase, class TSrc, class TDst>
const uint8_t* detail::TBoundScaleImage<TOwn, TBase, TSrc, TDst>::SeekSrc(int32_t x, int32_t y) {
  const TPoint p = ClampInto(x, y, validSrcSize());
  return srcImg->seek(p.x, p.y);
}

template <class TOwn, class TBase, class TSrc, class TDst>
void* detail::TBoundScaleImage<TOwn, TBase, TSrc, TDst>::SeekDst(int32_t x, int32_t y) {
  // Outside the destination this returns nullptr, which makes the base store lambda report false.
  if (!Inside(x, y, validDstSize())) return nullptr;
  return DstAddress(*dstImg, x, y);
}

template <class TOwn>
bool detail::TExactClass<TOwn>::Of(const TOwn& object) {
  // typeid of a polymorphic reference gives its dynamic type. The answer is computed on the first
  // call and cached per object in answer_.
  if (answer_ < 0) answer_ = typeid(object) == typeid(TOwn) ? 1 : 0;
  return answer_ != 0;
}

// The template members are defined in this file, so each class that uses them is instantiated here
// for other files to link against.
template class detail::TExactClass<CScaleImageTMTC>;
template class detail::TExactClass<CScaleImageCH2TMTC>;
template class detail::TExactClass<CScaleImageCH>;
template class detail::TExactClass<CScaleImageCH_fixp>;
template class detail::TExactClass<CScaleImageBYTE>;

template class detail::TBoundScaleImage<CScaleImageTMTC, CScaleImage, TMTC, TMTC>;
template class detail::TBoundScaleImage<CScaleImageCH2TMTC, CScaleImage8, TChannel, TMTC>;
template class detail::TBoundScaleImage<CScaleImageCH, CScaleImage8, TChannel, TChannel>;

// ---- CScaleImageTMTC

CScaleImageTMTC::CScaleImageTMTC(const TMTC& src, TMTC* dst) {
  reset(src, dst);
}

bool CScaleImageTMTC::fillDstBox(bool alphaWeighted) {
  // For a descendant RunsOwnLoops is false, and the base path then honours its overridden kernels.
  if (!RunsOwnLoops()) return CScaleImage::fillDstBox(alphaWeighted);
  return ScaleBoxBGRA(*srcImg, *dstImg, srcBox, dstBox, rate, validSrcSize(), alphaWeighted);
}

void CScaleImageTMTC::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                                     bool alphaWeighted) {
  // calcSrcRectNC can pass negative starts. Only the base path, through the clamping SeekSrc,
  // handles them, so the inline loops get only footprints that start inside the source.
  if (fx0 < 0 || fy0 < 0 || !RunsOwnLoops()) {
    CScaleImage::storeFootprint(dst, fx0, fy0, fx1, fy1, alphaWeighted);
    return;
  }
  StoreFootprintBGRA(*srcImg, dst, validSrcSize(), fx0, fy0, fx1, fy1, alphaWeighted);
}

// ---- CScaleImageCH2TMTC

CScaleImageCH2TMTC::CScaleImageCH2TMTC(const TChannel& src, TMTC* dst) {
  reset(src, dst);
}

void CScaleImageCH2TMTC::StorePixel(void* dst, const TScaleAcc& acc, Single area) {
  StoreGrey(dst, acc, area);
}

bool CScaleImageCH2TMTC::fillDstBox(bool alphaWeighted) {
  if (!RunsOwnLoops()) return CScaleImage::fillDstBox(alphaWeighted);
  TMTC& d = *dstImg;
  // runScale already clipped dstBox to validDstSize, so the lambda addresses pixels directly and
  // never stops the loop.
  return ScaleLoop(srcBox, dstBox, rate, validSrcSize(), ChannelRows(*srcImg),
                   [&d](int32_t x, int32_t y, const TScaleAcc& acc, Single area) {
                     StoreGrey(d.pixelAt(x, y), acc, area);
                     return true;
                   });
}

void CScaleImageCH2TMTC::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1,
                                        int64_t fy1, bool alphaWeighted) {
  if (fx0 < 0 || fy0 < 0 || !RunsOwnLoops()) {
    CScaleImage::storeFootprint(dst, fx0, fy0, fx1, fy1, alphaWeighted);
    return;
  }
  StoreFootprint(ChannelRows(*srcImg), StoreGrey, dst, validSrcSize(), fx0, fy0, fx1, fy1);
}

// ---- CScaleImage8

void CScaleImage8::AddPixel(TScaleAcc& acc, const uint8_t* src) {
  Add8(acc, src);
}

void CScaleImage8::AddPixelWeighted(TScaleAcc& acc, const uint8_t* src, Single w) {
  Add8Weighted(acc, src, w);
}

void CScaleImage8::StorePixel(void* dst, const TScaleAcc& acc, Single area) {
  Store8(dst, acc, area);
}

void CScaleImage8::AddPixelAlpha(TScaleAcc& acc, const uint8_t* src) {
  // An 8-bit image has no alpha, so the alpha-weighted kernels forward to the virtual plain ones.
  // A descendant's override of AddPixel or AddPixelWeighted therefore also applies to scale2 and
  // calcSrcRect2.
  AddPixel(acc, src);
}

void CScaleImage8::AddPixelAlphaWeighted(TScaleAcc& acc, const uint8_t* src, Single w) {
  AddPixelWeighted(acc, src, w);
}

void CScaleImage8::StorePixelAlpha(void* dst, const TScaleAcc& acc, Single area) {
  // The call is virtual, so the grey store of CScaleImageCH2TMTC and the 16.16 store of
  // CScaleImageCH_fixp serve the alpha-weighted entry points too.
  StorePixel(dst, acc, area);
}

// ---- CScaleImageCH

CScaleImageCH::CScaleImageCH(const TChannel& src, TChannel* dst) {
  reset(src, dst);
}

bool CScaleImageCH::fillDstBox(bool alphaWeighted) {
  if (!RunsOwnLoops()) return CScaleImage::fillDstBox(alphaWeighted);
  TChannel& d = *dstImg;
  return ScaleLoop(srcBox, dstBox, rate, validSrcSize(), ChannelRows(*srcImg),
                   [&d](int32_t x, int32_t y, const TScaleAcc& acc, Single area) {
                     Store8(d.seek(x, y), acc, area);
                     return true;
                   });
}

void CScaleImageCH::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                                   bool alphaWeighted) {
  if (fx0 < 0 || fy0 < 0 || !RunsOwnLoops()) {
    CScaleImage::storeFootprint(dst, fx0, fy0, fx1, fy1, alphaWeighted);
    return;
  }
  StoreFootprint(ChannelRows(*srcImg), Store8, dst, validSrcSize(), fx0, fy0, fx1, fy1);
}

// ---- CScaleImageCH_fixp

void CScaleImageCH_fixp::StorePixel(void* dst, const TScaleAcc& acc, Single area) {
  StoreFixp(dst, acc, area);
}

void* CScaleImageCH_fixp::SeekDst(int32_t, int32_t) {
  // With no destination every SeekDst fails. Only calcSrcRect and its variants, which take dst
  // directly, produce results.
  return nullptr;
}

void CScaleImageCH_fixp::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1,
                                        int64_t fy1, bool alphaWeighted) {
  // The inherited RunsOwnLoops tests for exactly CScaleImageCH, which is false for this class. It
  // needs its own exact-class test so that StoreFixp, not Store8, runs inline.
  if (fx0 < 0 || fy0 < 0 || !fixpClass_.Of(*this)) {
    CScaleImage::storeFootprint(dst, fx0, fy0, fx1, fy1, alphaWeighted);
    return;
  }
  StoreFootprint(ChannelRows(*srcImg), StoreFixp, dst, validSrcSize(), fx0, fy0, fx1, fy1);
}

// ---- CScaleImageBYTE

CScaleImageBYTE::CScaleImageBYTE(const uint8_t* src, uint8_t* dst, const sSize& srcSize_,
                                 const sSize& dstSize_)
    : srcImg(src), dstImg(dst) {
  // The sizes are taken as given. validSrcSize and validDstSize report them only while the
  // matching pointer is non-null.
  srcSize = srcSize_;
  dstSize = dstSize_;
}

sSize CScaleImageBYTE::validSrcSize() const {
  return srcImg != nullptr ? srcSize : sSize{0, 0};
}

sSize CScaleImageBYTE::validDstSize() const {
  return dstImg != nullptr ? dstSize : sSize{0, 0};
}

const uint8_t* CScaleImageBYTE::SeekSrc(int32_t x, int32_t y) {
  const TPoint p = ClampInto(x, y, validSrcSize());
  // Row-major offset y * width + x, computed in 64 bits so that large images such as 50000 x 50000
  // do not overflow int32_t.
  return srcImg + int64_t{p.y} * srcSize.x + p.x;
}

void* CScaleImageBYTE::SeekDst(int32_t x, int32_t y) {
  if (!Inside(x, y, validDstSize())) return nullptr;
  return dstImg + int64_t{y} * dstSize.x + x;
}

bool CScaleImageBYTE::fillDstBox(bool alphaWeighted) {
  // This class is not a TBoundScaleImage, so it keeps its own exact-class check.
  if (!ownClass_.Of(*this)) return CScaleImage::fillDstBox(alphaWeighted);
  uint8_t* d = dstImg;
  const int32_t dw = dstSize.x;
  // Rows are srcSize.x bytes apart, matching SeekSrc's addressing.
  return ScaleLoop(srcBox, dstBox, rate, validSrcSize(), ByteRows(srcImg, srcSize.x),
                   [d, dw](int32_t x, int32_t y, const TScaleAcc& acc, Single area) {
                     Store8(d + int64_t{y} * dw + x, acc, area);
                     return true;
                   });
}

void CScaleImageBYTE::storeFootprint(void* dst, int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1,
                                     bool alphaWeighted) {
  // Negative starts go to the base path for the same reason as in the bound scalers: only its
  // SeekSrc clamps.
  if (fx0 < 0 || fy0 < 0 || !ownClass_.Of(*this)) {
    CScaleImage::storeFootprint(dst, fx0, fy0, fx1, fy1, alphaWeighted);
    return;
  }
  StoreFootprint(ByteRows(srcImg, srcSize.x), Store8, dst, validSrcSize(), fx0, fy0, fx1, fy1);
}
