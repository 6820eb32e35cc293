// Blending a layer through its blend mode into an image or into another layer,
// by the document's layer bind version, and the refresh of a layer's reduced
// levels. The pixel work is the raster core's: the tiled blits of vtc.h, the
// mode functions of layerMode.h, the dissolve put of pixelMix.h and the tile
// halving of ripmap.h. What lives here is the choice of routine and put for
// each version, and the old per-pixel mix of the 5.4 documents, which the
// raster core does not have.
//
// Opacity arithmetic: "a * b div 255" of two bytes is MulDiv255 (pixelMix.h);
// the effective alpha of a layer under an outer opacity is LayerEffectiveAlpha
// (layerBlend.h).
//
// Dissolve: a dithered layer primes the calling thread's dither state with a
// copy of a generator (the layer's own, the destination layer's when merging,
// or a fresh one) right before its blit, so the layer's stored generator never
// advances and a composite of the same layer repeats the same pattern.
#include "main/layers/layerBlend.h"

#include <algorithm>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/replayRandom.h"
#include "main/raster/ripmap.h"
#include "main/raster/vtc.h"
#include "main/system/system.h"

// ---------------------------------------------------------------------------
// Tables.

const std::array<fptrPixelPut4core, LM_MAX_NUM> LayerMergeFunctionTable{{
    MixPixelMulAlpha,       // LM_MUL
    MixPixelAddAlpha,       // LM_ADD
    MixPixelAddAlpha,       // LM_SUB
    MixPixelAlphaOverSrc,   // LM_STD
    LayerMergeScreen,       // LM_SCR
    LayerMergeOverlay,      // LM_OVLY
    LayerMergeHardLight,    // LM_HARDLIGHT
    LayerMergeSoftLight,    // LM_SOFTLIGHT
    LayerMergeDifference,   // LM_DIF
    LayerMergeExclusion,    // LM_EXCLUSION
    LayerMergeDarken,       // LM_DARK
    LayerMergeLighten,      // LM_LIGHT
    LayerMergeColorBurn,    // LM_BURN
    LayerMergeColorDodge,   // LM_DODGE
    LayerMergeHue,          // LM_HUE
    LayerMergeSaturation,   // LM_SATURATION
    LayerMergeColor,        // LM_COLOR
    LayerMergeLuminosity,   // LM_LUMINOSITY
    LayerMergeSubNeg,       // LM_SUBNEG
    LayerMergeLinearLight,  // LM_LINEARLIGHT
    LayerMergeVividLight,   // LM_VIVIDLIGHT
    LayerMergePinLight,     // LM_PINLIGHT
    MixPixelAlphaOverSrc,   // LM_PASSTHROUGH
}};

const std::array<SOldLayerMixPair, 6> OldLayerMixPairs{{
    {LM_MUL, LM_MUL, MixPixelMulAlpha},
    {LM_SUB, LM_SUB, MixPixelAddAlpha},
    {LM_STD, LM_MUL, MixPixelMulAlpha},
    {LM_MUL, LM_STD, MixPixelAlphaOverSrc},
    {LM_STD, LM_STD, MixPixelAlphaOverSrc},
    {LM_ADD, LM_ADD, MixPixelAddAlpha},
}};

fptrPixelPut4core FindOldLayerMixFunc(uint32_t dstMode, uint32_t srcMode, uint32_t minor) {
  const int32_t count = OldLayerMixPairCount(minor);
  for (int32_t i = 0; i < count; ++i) {
    const SOldLayerMixPair& pair = OldLayerMixPairs[size_t(i)];
    if (pair.dstMode == dstMode && pair.srcMode == srcMode) return pair.fn;
  }
  return nullptr;
}

sTCMixParam MakeOldLayerMixParam(uint32_t dstMode, uint32_t srcMode, uint32_t version) {
  const SLayerParam& dst = GetLayerParam(dstMode);
  const SLayerParam& src = GetLayerParam(srcMode);
  sTCMixParam mix{};
  mix.c0 = dst.c0.all >= src.c0.all ? dst.c0 : src.c0;
  mix.flags = src.flags;
  if (LayerBindMajorIsOdd(version)) mix.flags |= mtfNopSrcTP;
  mix.fnPut1 = dst.fnPut;
  mix.fnPut2 = src.fnPut;
  return mix;
}

namespace detail {
namespace {

// A piece of a tiled image moved into its tile.
sBox TileBox(const CBlockImage& image, const sBox& piece) {
  const int32_t m = image.BlockMask();
  return sBox{piece.x & m, piece.y & m, piece.w, piece.h};
}

// The old mix of one source pixel s into a destination pixel d with alpha,
// for a mode without an old pair. aLayer is the layer's effective alpha, f the
// mode's fnPut, c0 the starting colour, initSrc the mode's mtfInitSrc.
//   a = sA * aLayer div 255; outA = dA + a - dA * a div 255 (/255 products).
//   dA = 255: f (d, s, a) in place, alpha 255.
//   outA > 0: t := s or c0; PixelPutCoverage (t, d, dA); f (t, s, a); each
//   colour of d := min (255, t * 255 div outA), truncating; alpha := outA.
//   outA = 0: d unchanged.
// Every product stays below 2^31: 255 * 255 * 32897 < 2^31.
inline void OldMixPixel(psBGRA d, Cardinal s, Cardinal aLayer, fptrPixelPut4core f, Cardinal c0,
                        bool initSrc) {
  const Cardinal a = ((s >> 24) * aLayer * 32897u) >> 23;
  const Cardinal dA = d->A;
  if (dA == 255) {
    f(d, s, a);
    d->A = 255;
    return;
  }
  const Cardinal outA = dA + a - ((dA * a * 32897u) >> 23);
  if (outA == 0) return;
  sBGRA t;
  t.all = initSrc ? s : c0;
  PixelPutCoverage(&t, d->all, dA);
  f(&t, s, a);
  d->B = uint8_t(std::min<Cardinal>(255u, Cardinal(t.B) * 255u / outA));
  d->G = uint8_t(std::min<Cardinal>(255u, Cardinal(t.G) * 255u / outA));
  d->R = uint8_t(std::min<Cardinal>(255u, Cardinal(t.R) * 255u / outA));
  d->A = uint8_t(outA);
}

// OldMixPixel over box of the level placed at dpos of dst, tile by tile:
// committed tiles only where the source alpha is not 0; uncommitted tiles
// whose background has alpha with the background; transparent uncommitted
// tiles passed over. False when the boxes clip to nothing.
bool OldMixLevelInto(const CBlockVMTC& level, TMTC& dst, TPoint& dpos, sBox& box, Cardinal aLayer,
                     fptrPixelPut4core f, Cardinal c0, bool initSrc) {
  return level.effectAreaTo(
      dst, dpos, box, [&](CDibCore&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
        const SBlockPack& pack = *level.seekBlock(piece.x, piece.y);
        if (!pack.commit && pack.bgCol.A == 0) return;
        const sBox tb = TileBox(level, piece);
        const TVMTC& view = CBlockVMTC::tileView(pack);
        for (int32_t r = 0; r < piece.h; ++r) {
          psBGRA d = dst.pixelAt(pos.x, pos.y + r);
          if (!pack.commit) {
            for (int32_t i = 0; i < piece.w; ++i)
              OldMixPixel(d + i, pack.bgCol.all, aLayer, f, c0, initSrc);
            continue;
          }
          const sBGRA* s = view.pixelAt(tb.x, tb.y + r);
          for (int32_t i = 0; i < piece.w; ++i) {
            if (s[i].A != 0) OldMixPixel(d + i, s[i].all, aLayer, f, c0, initSrc);
          }
        }
      });
}

// Multiplies the alpha of every pixel of the image by opacity div 255 (the
// /255 product): the whole memory of committed tiles, the background of the
// others. Used before a merge makes a layer's opacity 255, so that the layer
// looks the same everywhere, not only where the merged source lies.
void ScaleAlphaAll(CBlockVMTC& image, Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 255) return;
  SBlockPack* packs = image.getBlockBase();
  const int32_t count = image.getBlockCount();
  const Cardinal o = opacity * 32897u;
  for (int32_t i = 0; i < count; ++i) {
    SBlockPack& pack = packs[i];
    if (!pack.commit) {
      pack.bgCol.A = uint8_t((pack.bgCol.A * o) >> 23);
      continue;
    }
    auto* px = reinterpret_cast<Cardinal*>(pack.vAddr);
    const size_t n = pack.vLength / sizeof(Cardinal);
    for (size_t j = 0; j < n; ++j) {
      const Cardinal v = px[j];
      px[j] = (v & 0x00FFFFFFu) | ((((v >> 24) * o) >> 23) << 24);
    }
  }
}

// The put of a layer under its dissolve: fn itself, or DitheredPut primed with
// fn, a copy of the generator and the density.
fptrPixelPut4core DissolvePut(fptrPixelPut4core fn, bool dithered, const SRand& rand,
                              uint8_t density) {
  if (!dithered) return fn;
  SetDitherMixParams(fn, rand, density);
  return DitheredPut;
}

// The tile rectangle (right and bottom exclusive) of a rectangle of level-0
// pixels, already clipped to the level and not empty.
sRect TileRangeOf(const sRect& r, int32_t tileShift) {
  return sRect{r.x0 >> tileShift, r.y0 >> tileShift, ((r.x1 - 1) >> tileShift) + 1,
               ((r.y1 - 1) >> tileShift) + 1};
}

}  // namespace
}  // namespace detail

// ---------------------------------------------------------------------------
// Text images and the flow image, blended as a layer.

bool LayerBltImageToEx(TMTC& dst, const TMTC& src, TPoint& destPos, sBox& srcBox,
                       const CLayerData& layer, uint32_t version, Cardinal opacity,
                       bool freshSeed) {
  const Cardinal alpha = LayerEffectiveAlpha(layer.Opacity(), opacity);
  const SLayerParam& param = GetLayerParam(layer.Mode());
  const bool before55 = IsLayerBindBefore55(version);
  fptrPixelPut4core put = before55 ? param.fnPutA : param.fnBlt;
  if (layer.ditherEnable) {
    SRand rand = layer.DitherState();
    if (freshSeed) SRandInit(rand, platform::MillisecondClock(), 0, 255);
    put = detail::DissolvePut(put, true, rand, layer.dither);
  }
  if (before55) return src.bltPartEx2(dst, destPos, srcBox, alpha, put);
  return src.bltToEx(dst, destPos, srcBox, alpha, put);
}

bool LayerMixImageToEx(TMTC& dst, const TMTC& src, const CLayerData& layer, TPoint& destPos,
                       sBox& srcBox, uint32_t version, Cardinal opacity) {
  if (layer.Opacity() == 0) return true;
  if (!ClipBlitBox(*dst.PSZ(), *src.PSZ(), destPos, srcBox)) return true;
  if (IsLayerBindBefore55(version))
    return LayerMixImageToEx_Before55(dst, src, layer, destPos, srcBox, version, opacity);
  const Cardinal alpha = LayerEffectiveAlpha(layer.Opacity(), opacity);
  const SLayerParam& param = GetLayerParam(layer.Mode());
  if (param.mode == LM_PASSTHROUGH) return src.blendToEx(dst, destPos, srcBox, alpha, param.fnMix);
  return src.bltToEx(dst, destPos, srcBox, alpha, param.fnMix);
}

bool LayerMixImageToEx_Before55(TMTC& dst, const TMTC& src, const CLayerData& layer,
                                TPoint& destPos, sBox& srcBox, uint32_t version, Cardinal opacity) {
  if (layer.Opacity() == 0) return true;
  if (!ClipBlitBox(*dst.PSZ(), *src.PSZ(), destPos, srcBox)) return true;
  const Cardinal alpha = LayerEffectiveAlpha(layer.Opacity(), opacity);
  if (const fptrPixelPut4core f =
          FindOldLayerMixFunc(LM_STD, layer.Mode(), LayerBindMinor(version)))
    return dst.mixWith(src, destPos, srcBox, 255, alpha, f);
  return dst.mixWithEx(src, destPos, srcBox, 255, alpha,
                       MakeOldLayerMixParam(LM_STD, layer.Mode(), version));
}

// ---------------------------------------------------------------------------
// A layer level into a view image.

bool CLayerData::bltToEx(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                         uint32_t version, Cardinal opacity) const {
  if (IsLayerBindBefore55(version))
    return bltToEx_Before55(ADst, ALevel, ADstPos, ASrcBox, opacity);
  const CBlockVMTC* level = GetImage(ALevel);
  if (level == nullptr || !level->isEnable() || !ADst.isEnable()) return false;
  const Cardinal alpha = LayerEffectiveAlpha(FOpacity, opacity);
  if (alpha == 0 || !ClipBlitBox(*ADst.PSZ(), *level->PSZ(), ADstPos, ASrcBox)) return false;
  const SLayerParam& param = GetLayerParam(FLayerMode);
  if (param.fnBlt == &LayerBltStd && !ditherEnable) {
    // The normal put at coverage alpha * sA div 255 is MixPixelSourceAlpha at
    // alpha, byte for byte; the layer blit runs it along whole rows.
    const SLayerBlendInfo normal{LM_STD, uint8_t(alpha), false, 255, dizRand};
    level->layerBltTo(ADst, normal, ADstPos, ASrcBox, false);
    return true;
  }
  const fptrPixelPut4core put = detail::DissolvePut(param.fnBlt, ditherEnable, dizRand, dither);
  level->bltToEx(ADst, ADstPos, ASrcBox, alpha, put);
  return true;
}

bool CLayerData::mixToEx(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                         uint32_t version, Cardinal opacity) const {
  if (IsLayerBindBefore55(version))
    return mixToEx_Before55(ADst, ALevel, ADstPos, ASrcBox, version, opacity);
  const CBlockVMTC* level = GetImage(ALevel);
  if (level == nullptr || !level->isEnable() || !ADst.isEnable()) return false;
  const Cardinal alpha = LayerEffectiveAlpha(FOpacity, opacity);
  if (alpha == 0 || !ClipBlitBox(*ADst.PSZ(), *level->PSZ(), ADstPos, ASrcBox)) return false;
  const SLayerParam& param = GetLayerParam(FLayerMode);
  if (ditherEnable) {
    level->bltToEx(ADst, ADstPos, ASrcBox, alpha,
                   detail::DissolvePut(param.fnMix, true, dizRand, dither));
  } else if (param.mode == LM_PASSTHROUGH) {
    level->blendToEx(ADst, ADstPos, ASrcBox, alpha, param.fnMix);
  } else {
    level->bltToEx(ADst, ADstPos, ASrcBox, alpha, param.fnMix);
  }
  return true;
}

bool CLayerData::bltToEx_Before55(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                                  Cardinal opacity) const {
  const CBlockVMTC* level = GetImage(ALevel);
  if (FOpacity == 0 || level == nullptr || !level->isEnable() || !ADst.isEnable()) return false;
  const Cardinal alpha = LayerEffectiveAlpha(FOpacity, opacity);
  if (alpha == 0 || !ClipBlitBox(*ADst.PSZ(), *level->PSZ(), ADstPos, ASrcBox)) return false;
  // The raster core's layer blit is this walk: the mode's fnPutA (or the
  // dissolve over it, from a copy of the layer's generator) at the given
  // alpha over committed tiles and over backgrounds that have alpha.
  const SLayerBlendInfo info{FLayerMode, uint8_t(alpha), ditherEnable, dither, dizRand};
  return level->layerBltTo(ADst, info, ADstPos, ASrcBox, false);
}

bool CLayerData::mixToEx_Before55(TMTC& ADst, int32_t ALevel, TPoint& ADstPos, sBox& ASrcBox,
                                  uint32_t version, Cardinal opacity) const {
  const CBlockVMTC* level = GetImage(ALevel);
  if (level == nullptr || !level->isEnable() || !ADst.isEnable()) return false;
  const Cardinal aLayer = LayerEffectiveAlpha(FOpacity, opacity);
  if (aLayer == 0 || !ClipBlitBox(*ADst.PSZ(), *level->PSZ(), ADstPos, ASrcBox)) return false;
  if (const fptrPixelPut4core f =
          FindOldLayerMixFunc(LM_STD, FLayerMode, LayerBindMinor(version))) {
    // The tiled blend is this walk: f (destination, source, aLayer) over every
    // pixel of a committed tile, over the background of an uncommitted tile
    // whose background has alpha; transparent uncommitted tiles are skipped.
    level->blendToEx(ADst, ADstPos, ASrcBox, aLayer, f);
    return true;
  }
  const SLayerParam& stdParam = GetLayerParam(LM_STD);
  const SLayerParam& param = GetLayerParam(FLayerMode);
  const Cardinal c0 = std::max(stdParam.c0.all, param.c0.all);
  return detail::OldMixLevelInto(*level, ADst, ADstPos, ASrcBox, aLayer, param.fnPut, c0,
                                 (param.flags & mtfInitSrc) != 0);
}

// ---------------------------------------------------------------------------
// A layer into this layer (merging).
//
// The merges that end with this layer's opacity at 255 first multiply it into
// the alpha of the whole of level 0 and then mix with a destination alpha of
// 255. Inside the merged box this gives exactly the bytes of a mix that scales
// the destination alpha by the opacity (A * 255 div 255 = A); outside it, and
// when the source adds nothing (opacity 0, nothing left after clipping), the
// layer keeps its look instead of turning more opaque.

bool CLayerData::mixWith(const CLayerData& src) {
  const CBlockVMTC* s = src.Image();
  if (s == nullptr) return false;
  TPoint dpos{0, 0};
  sBox box = SBoxFromSize(*s->PSZ());
  return mixWith(src, dpos, box);
}

bool CLayerData::mixWith(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox) {
  CBlockVMTC* d = Image();
  const CBlockVMTC* s = src.Image();
  if (d == nullptr || s == nullptr || !d->isEnable() || !s->isEnable()) return false;
  detail::ScaleAlphaAll(*d, FOpacity);
  FOpacity = 255;
  const fptrPixelPut4core fn = LayerMergeFunctionTable[GetLayerParam(src.FLayerMode).mode];
  return d->mixWith(*s, ADstPos, ASrcBox, 255, src.FOpacity, fn);
}

bool CLayerData::bltWithEx(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox,
                           uint32_t version) {
  if (IsLayerBindBefore55(version)) return mixWithEx_Before55(src, ADstPos, ASrcBox, version);
  CBlockVMTC* d = Image();
  const CBlockVMTC* s = src.Image();
  if (d == nullptr || s == nullptr) return false;
  const fptrPixelPut4core put =
      detail::DissolvePut(GetLayerParam(src.FLayerMode).fnBlt,
                          src.ditherEnable && IsLayerBindDitherMerge(version), dizRand, src.dither);
  return d->bltWithEx(*s, ADstPos, ASrcBox, src.FOpacity, put);
}

bool CLayerData::mixWithEx(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox,
                           uint32_t version) {
  if (IsLayerBindBefore55(version)) return mixWithEx_Before55(src, ADstPos, ASrcBox, version);
  CBlockVMTC* d = Image();
  const CBlockVMTC* s = src.Image();
  if (d == nullptr || s == nullptr) return false;
  const SLayerParam& param = GetLayerParam(src.FLayerMode);
  if (src.ditherEnable && IsLayerBindDitherMerge(version)) {
    return d->bltWithEx(*s, ADstPos, ASrcBox, src.FOpacity,
                        detail::DissolvePut(param.fnMix, true, dizRand, src.dither));
  }
  if (param.mode == LM_PASSTHROUGH)
    return d->blendWithEx(*s, ADstPos, ASrcBox, src.FOpacity, param.fnMix);
  return d->bltWithEx(*s, ADstPos, ASrcBox, src.FOpacity, param.fnMix);
}

bool CLayerData::mixWithEx_Before55(const CLayerData& src, TPoint& ADstPos, sBox& ASrcBox,
                                    uint32_t version) {
  CBlockVMTC* d = Image();
  const CBlockVMTC* s = src.Image();
  if (d == nullptr || s == nullptr || !d->isEnable() || !s->isEnable()) return false;
  detail::ScaleAlphaAll(*d, FOpacity);
  FOpacity = 255;
  bool result;
  if (const fptrPixelPut4core f =
          FindOldLayerMixFunc(FLayerMode, src.FLayerMode, LayerBindMinor(version))) {
    result = d->mixWith(*s, ADstPos, ASrcBox, 255, src.FOpacity, f);
  } else {
    result = d->mixWithEx(*s, ADstPos, ASrcBox, 255, src.FOpacity,
                          MakeOldLayerMixParam(FLayerMode, src.FLayerMode, version));
  }
  if ((GetLayerParam(FLayerMode).flags & mtfNega) != 0) d->FilterXor(0x00FFFFFFu);
  return result;
}

// ---------------------------------------------------------------------------
// Plain blits of level 0.

bool CLayerData::bltTo(TMTC& AImage, int32_t x, int32_t y) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  TPoint dpos{x, y};
  sBox box = SBoxFromSize(*level->PSZ());
  return level->layerBltTo(AImage, getBlendInfo(), dpos, box, false);
}

bool CLayerData::bltPartTo(TMTC& AImage, int32_t x, int32_t y, int32_t width,
                           int32_t height) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  TPoint dpos{x, y};
  sBox box{x, y, width, height};
  return level->layerBltTo(AImage, getBlendInfo(), dpos, box, true);
}

bool CLayerData::oldBltTo(TMTC& AImage, int32_t x, int32_t y) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  TPoint dpos{x, y};
  sBox box = SBoxFromSize(*level->PSZ());
  return level->layerOldBltTo(AImage, getBlendInfo(), dpos, box);
}

bool CLayerData::oldBltPartTo(TMTC& AImage, int32_t x, int32_t y, int32_t width,
                              int32_t height) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  TPoint dpos{x, y};
  sBox box{x, y, width, height};
  return level->layerOldBltTo(AImage, getBlendInfo(), dpos, box);
}

bool CLayerData::oldBltTo(CBlockVMTC& AImage, int32_t x, int32_t y) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  TPoint dpos{x, y};
  sBox box = SBoxFromSize(*level->PSZ());
  return level->oldBltTo(AImage, getBlendInfo(), dpos, box);
}

// ---------------------------------------------------------------------------
// Level 0, or a reduced level, into an image with alpha (the selection view
// images). These use the old pairs at every version.

namespace detail {
namespace {

bool OldMixTo(const CBlockVMTC& level, TLayerMode mode, TMTC& dst, TPoint& dpos, sBox& box,
              uint32_t version, Cardinal alpha) {
  if (const fptrPixelPut4core f = FindOldLayerMixFunc(LM_STD, mode, LayerBindMinor(version)))
    return level.mixTo(dst, dpos, box, 255, alpha, f);
  return level.mixToEx(dst, dpos, box, 255, alpha, MakeOldLayerMixParam(LM_STD, mode, version));
}

}  // namespace
}  // namespace detail

bool CLayerData::mixToEx(TMTC& AImage, TPoint& ADstPos, sBox& ASrcBox, uint32_t version) const {
  const CBlockVMTC* level = Image();
  if (level == nullptr) return false;
  return detail::OldMixTo(*level, FLayerMode, AImage, ADstPos, ASrcBox, version, FOpacity);
}

bool CLayerData::mipmapMixToEx(TMTC& AImage, TPoint ADstPos, int32_t ALevel,
                               uint32_t version) const {
  const CBlockVMTC* level = GetImage(ALevel);
  if (FOpacity == 0 || level == nullptr) return false;
  const TPoint origin = GetMipmapOriginPos(ALevel);
  sBox box{origin.x + ADstPos.x, origin.y + ADstPos.y, level->Width(), level->Height()};
  return detail::OldMixTo(*level, FLayerMode, AImage, ADstPos, box, version, FOpacity);
}

bool CLayerData::mipmapMixToEx(TMTC& AImage, int32_t ALevel, uint32_t version) const {
  return mipmapMixToEx(AImage, TPoint{0, 0}, ALevel, version);
}

bool CLayerData::mipmapMixToEx(TMTC& AImage, int32_t ALevel, uint32_t version,
                               Cardinal parentAlpha) const {
  const CBlockVMTC* level = GetImage(ALevel);
  if (parentAlpha == 0 || FOpacity == 0 || level == nullptr) return false;
  const Cardinal alpha = std::min<Cardinal>(parentAlpha, 255u) * FOpacity / 255u;
  TPoint dpos = GetMipmapOriginPos(ALevel);
  sBox box = SBoxFromSize(*level->PSZ());
  return detail::OldMixTo(*level, FLayerMode, AImage, dpos, box, version, alpha);
}

// ---------------------------------------------------------------------------
// Reduced levels.

void CLayerData::updateMipmapCaches() {
  const CBlockVMTC* level0 = Image();
  if (level0 == nullptr) return;
  updateMipmapCaches(SRectFromSize(*level0->PSZ()));
}

void CLayerData::updateMipmapCaches(const sBox& ABox) {
  updateMipmapCaches(SBoxToSRect(ABox));
}

void CLayerData::updateMipmapCaches(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  updateMipmapCaches(sRect{x0, y0, x1, y1});
}

// All levels share level 0's tile grid, so the tiles under the rectangle have
// the same indices on every level: each reduced tile is made from the tile
// of the same index one level up, and uniform results are released (with
// transparent tiles of any colour released to $00FFFFFF).
void CLayerData::updateMipmapCaches(const sRect& ARect) {
  const CBlockVMTC* level0 = Image();
  if (level0 == nullptr || !level0->isEnable()) return;
  sRect r = ARect;
  if (!SRectClipToSize(r, *level0->PSZ())) return;
  const sRect tiles = detail::TileRangeOf(r, level0->BlockShift());
  for (int32_t k = 0; k + 1 < kLevelCount; ++k) {
    CBlockVMTC* upper = FImages[size_t(k)].get();
    CBlockVMTC* lower = FImages[size_t(k) + 1].get();
    if (upper == nullptr || lower == nullptr) return;
    HalveLevelTilesVMTC(*lower, *upper, tiles);
    const int32_t shift = lower->BlockShift();
    const sRect refreshed{tiles.x0 << shift, tiles.y0 << shift, tiles.x1 << shift,
                          tiles.y1 << shift};
    lower->shrinkMemory(&refreshed, true);
  }
}

bool CLayerData::findRect(sRect* ARect) const {
  const CBlockVMTC* level0 = Image();
  const CBlockVMTC* level1 = GetImage(1);
  if (ARect == nullptr || level0 == nullptr || level1 == nullptr) return false;
  sRect used;
  if (!level1->findBlockRect(used)) return false;
  const sRect search{used.x0 * 2, used.y0 * 2, used.x1 * 2, used.y1 * 2};
  return level0->findRect(&search, ARect);
}

// ---------------------------------------------------------------------------
// The layer list.

void CLayerMngr::makeAllLayersMipmap() {
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    if (CLayerData* layer = getLayer(i)) layer->updateMipmapCaches();
  }
}
