// Blits to, from and between tiled 32-bit images, and the per-area effects.
//
// Every operation runs on one of the area walkers of CBlockImage (or, for the
// clipping-group blit, its own walk in the same order) and handles one piece
// at a time, a piece never crossing a tile edge. Inside a piece the work is
// handed to the TMTC operation of the tile view, so the per-pixel rules are
// those of the plain image.
//
// What sets these operations apart from plain pixel loops:
// - An uncommitted tile is read as its background value and is never given
//   memory to be read.
// - The background shortcut: when the source piece is uncommitted, the
//   destination tile is uncommitted too and the piece covers every valid
//   pixel of the destination tile, the per-pixel rule is applied once to the
//   destination's background value and the tile stays without memory.
// - A destination tile that cannot be committed is not written; the walkers
//   group the failures so that the memory warning is shown once per
//   operation.
//
// Coverage arithmetic: "a * b div 255" of two bytes is MulDiv255 (pixelMix.h).
#include <algorithm>
#include <cstring>

#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/vtc.h"

namespace {

constexpr Cardinal kAlphaMask = 0xFF000000u;
constexpr Cardinal kColorMask = 0x00FFFFFFu;

// A piece or point in whole-image coordinates, moved into its tile.
sBox TileBox(const CBlockImage& image, const sBox& piece) {
  const int32_t m = image.BlockMask();
  return sBox{piece.x & m, piece.y & m, piece.w, piece.h};
}

TPoint TilePos(const CBlockImage& image, const TPoint& pos) {
  const int32_t m = image.BlockMask();
  return TPoint{pos.x & m, pos.y & m};
}

// The destination piece of a piece pair: dpos with the source piece's size.
sBox DstBox(const TPoint& pos, const sBox& piece) {
  return sBox{pos.x, pos.y, piece.w, piece.h};
}

// The put of a layer blit: the mode's fnPutA, or DitheredPut primed with it.
// The generator is copied into the calling thread's dither state, so the
// layer's own dizRand never advances and every blit of the layer starts its
// dissolve pattern from the same state.
fptrPixelPut4core PrepareLayerPut(const SLayerBlendInfo& layer) {
  const SLayerParam param = GetLayerParam(layer.FLayerMode);
  if (!layer.ditherEnable) return param.fnPutA;
  SetDitherMixParams(param.fnPutA, layer.dizRand, layer.dither);
  return DitheredPut;
}

// The row form of a layer blit's put, nullptr where it has none: every mode's
// fnPutA (d, c, opacity) is its fnPut (d, c, opacity * cA div 255), which is what
// the row of fnPut gives each pixel. A dithered put draws its generator pixel by
// pixel and keeps its per-pixel loop.
fptrBlendRow LayerPutRow(const SLayerBlendInfo& layer, fptrPixelPut4core put) {
  const SLayerParam& param = GetLayerParam(layer.FLayerMode);
  return put == param.fnPutA ? FindSourceAlphaRow(param.fnPut) : nullptr;
}

// fnPut (destination, source pixel, alpha) over box of the tile view placed at
// dpos of dst, both inside their images. The normal layer put, the most
// common by far, runs through its rectangle form, and a put with a row form
// (row) through that row once per tile row, except within one tile, where the
// image blit orders overlapping rows.
void LayerPutPiece(const TMTC& view, TMTC& dst, const TPoint& dpos, const sBox& box, Cardinal alpha,
                   fptrPixelPut4core fnPut, fptrBlendRow row) {
  const bool normal = fnPut == MixPixelSourceAlpha;
  if ((!normal && row == nullptr) || view.Buffer() == dst.Buffer()) {
    view.bltPartEx2NC(dst, dpos, box, alpha, fnPut);
    return;
  }
  // Image rows lie a fixed distance apart (the row table is linear).
  psBGRA d = dst.pixelAt(dpos.x, dpos.y);
  const sBGRA* s = view.pixelAt(box.x, box.y);
  const ptrdiff_t dstStride = box.h > 1 ? dst.pixelAt(dpos.x, dpos.y + 1) - d : 0;
  const ptrdiff_t srcStride = box.h > 1 ? view.pixelAt(box.x, box.y + 1) - s : 0;
  // Tiles are walked one after another along a band, so each tile writes a few
  // cache lines of each of its destination rows, 16 KiB apart at 4096 pixels:
  // a pattern the processor does not prefetch. Each row asks for the same row
  // two tiles ahead (one near the right edge): one tile ahead is not early
  // enough for a 32-pixel tile row to arrive before it is needed.
  const int32_t right = dst.Width() - dpos.x;
  const ptrdiff_t ahead = 3 * box.w <= right ? 2 * box.w : 2 * box.w <= right ? box.w : 0;
  if (!normal) {
    for (int32_t r = 0; r < box.h; ++r) {
      psBGRA to = d + r * dstStride;
      if (ahead != 0) detail::PrefetchForWrite(to + ahead, size_t(box.w));
      row(to, s + r * srcStride, size_t(box.w), alpha);
    }
    return;
  }
  MixSourceAlphaRect(d, dstStride, s, srcStride, box.w, box.h, alpha, ahead);
}

// fnPut (destination, colour, alpha) over box of dst (inside it), the piece of a
// uniform source tile: the colour staged into a short row, so that the normal
// put's rectangle form or another put's row form does the work, once per
// destination row, with the bytes of the per-pixel put. A put without a row
// form (a dithered one) keeps its per-pixel fill.
void LayerPutUniform(TMTC& dst, const sBox& box, Cardinal colour, Cardinal alpha,
                     fptrPixelPut4core fnPut, fptrBlendRow row) {
  const bool normal = fnPut == MixPixelSourceAlpha;
  if ((!normal && row == nullptr) || !SBoxInsideSize(box, *dst.PSZ()) || !dst.isEnable()) {
    dst.fillBoxNC(box, colour, alpha, fnPut);
    return;
  }
  constexpr int32_t kStage = 64;
  sBGRA stage[kStage];
  for (sBGRA& p : stage) p.all = colour;
  psBGRA d = dst.pixelAt(box.x, box.y);
  const ptrdiff_t stride = box.h > 1 ? dst.pixelAt(box.x, box.y + 1) - d : 0;
  for (int32_t x = 0; x < box.w; x += kStage) {
    const int32_t n = std::min(kStage, box.w - x);
    if (normal) {
      MixSourceAlphaRect(d + x, stride, stage, 0, n, box.h, alpha, 0);
    } else {
      for (int32_t r = 0; r < box.h; ++r) row(d + x + r * stride, stage, size_t(n), alpha);
    }
  }
}

// fn (destination, source pixel, opacity * sA div 255) over box of the tile view
// placed at dpos of dst, as the image blit does. The normal mode's mix, which a
// layer's composite onto a view with alpha runs, goes through its tile form with
// the prefetch of LayerPutPiece and of nextRows (nullptr: none), the first of
// the same rows in the source tile the walk takes next; except within one
// tile, where the image blit orders overlapping rows.
void BlendPieceSourceAlpha(const TMTC& view, TMTC& dst, TPoint& dpos, sBox& box, Cardinal alpha,
                           fptrPixelPut4core fn, const sBGRA* nextRows) {
  if (fn != &BlendPutNormal || view.Buffer() == dst.Buffer()) {
    view.bltToEx(dst, dpos, box, alpha, fn);
    return;
  }
  const int32_t right = dst.Width() - dpos.x;
  const ptrdiff_t ahead = 3 * box.w <= right ? 2 * box.w : 2 * box.w <= right ? box.w : 0;
  psBGRA d = dst.pixelAt(dpos.x, dpos.y);
  const sBGRA* s = view.pixelAt(box.x, box.y);
  const ptrdiff_t dstStride = box.h > 1 ? dst.pixelAt(dpos.x, dpos.y + 1) - d : 0;
  const ptrdiff_t srcStride = box.h > 1 ? view.pixelAt(box.x, box.y + 1) - s : 0;
  BlendNormalSourceAlphaTile(d, dstStride, s, srcStride, box.w, box.h, alpha, ahead, nextRows);
}

// The part blit of an old mix pair, from box of src into target at dpos.
void RunOldPartBlit(TMixPartBlit kind, const TMTC& src, TMTC& target, const TPoint& dpos,
                    const sBox& box, Cardinal alpha) {
  switch (kind) {
    case mpbMul:
      src.BltMulPart(target, box.x, box.y, box.w, box.h, dpos.x, dpos.y, alpha);
      break;
    case mpbAdd:
      src.BltAddPart(target, box.x, box.y, box.w, box.h, dpos.x, dpos.y, alpha);
      break;
    case mpbSub:
      src.BltSubPart(target, box.x, box.y, box.w, box.h, dpos.x, dpos.y, alpha);
      break;
    case mpbSourceAlpha:
      src.bltPartEx2(target, box.x, box.y, box.w, box.h, dpos.x, dpos.y, alpha,
                     MixPixelSourceAlpha);
      break;
  }
}

// Union of coverages over a box of a channel with the constant value s:
// d = d + s - d * s div 255.
void UnionChannelBox(TChannel& ch, const sBox& box, Cardinal s) {
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    uint8_t* c = ch.seek(box.x, y);
    for (int32_t i = 0; i < box.w; ++i) {
      const Cardinal d = c[i];
      c[i] = uint8_t(d + s - MulDiv255(d, s));
    }
  }
}

// Byte lane t of a pixel value.
uint8_t ByteOf(Cardinal v, TChannelType t) {
  return uint8_t(v >> (8 * int(t)));
}

bool ValidChannelType(TChannelType t) {
  return t >= ctBlue && t <= ctAlpha;
}

// Reads n pixels of row sy of src from column sx on, positions clamped into
// the image as PixelGet clamps them; sx >= 0. Runs inside one source tile are
// copied at once instead of being looked up pixel by pixel.
void ReadClampedRun(const CBlockVMTC& src, int64_t sx, int64_t sy, int32_t n, Cardinal* out) {
  const int32_t w = src.Width();
  const int32_t y = int32_t(std::clamp<int64_t>(sy, 0, src.Height() - 1));
  const int32_t unit = src.BlockUnitSize();
  const int32_t mask = src.BlockMask();
  int32_t i = 0;
  while (i < n) {
    const int64_t x = sx + i;
    if (x >= w) {
      std::fill(out + i, out + n, src.getColor(w - 1, y));
      return;
    }
    const int32_t xi = int32_t(x);
    const int32_t run = std::min({n - i, w - xi, unit - (xi & mask)});
    const SBlockPack& pack = *src.seekBlock(xi, y);
    if (pack.commit) {
      std::memcpy(out + i, CBlockVMTC::tileView(pack).pixelAt(xi & mask, y & mask),
                  size_t(run) * sizeof(Cardinal));
    } else {
      std::fill(out + i, out + i + run, pack.bgCol.all);
    }
    i += run;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Into a plain image. Nothing here commits: this image is only read.

// An uncommitted tile goes through the rule of TMTC::bltEx like a committed
// one: alpha 255 stores the background plainly, 0 leaves the destination,
// anything between puts the colour with that coverage. Storing the background
// plainly at every alpha would make a uniform tile cover the destination
// where the same pixels in memory are blended into it.
bool CBlockVMTC::bltTo(TMTC& dst, TPoint& dpos, sBox& box, Cardinal alpha, bool fast) const {
  if (!isEnable() || !dst.isEnable()) return false;
  const Cardinal a = alpha & 0xFFu;
  return EachSourcePiece(
      dst, dpos, box, [&](const TVMTC& view, TPoint& p, sBox& b) { view.bltEx(dst, p, b, a); },
      [&](const sBox& b, sBGRA bg) {
        if (fast && bg.A == 0) return;  // a transparent uniform tile is passed over
        if (a == 255) {
          dst.fillBoxNC(b, bg.all);
        } else if (a != 0) {
          dst.fillBoxNC(b, bg.all, a, PixelPutCoverage);
        }
      });
}

bool CBlockVMTC::bltTo(TMTC& dst, int32_t dx, int32_t dy, Cardinal alpha, bool fast) const {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(imageSize);
  return bltTo(dst, dpos, box, alpha, fast);
}

bool CBlockVMTC::mixTo(TMTC& dst, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                       fptrPixelPut4core fnPut) const {
  if (fnPut == nullptr || !isEnable() || !dst.isEnable()) return false;
  return EachSourcePiece(
      dst, dpos, box,
      [&](const TVMTC& view, TPoint& p, sBox& b) { dst.mixWith(view, p, b, dA, sA, fnPut); },
      [&](sBox b, sBGRA bg) { dst.mixFill(b, bg.all, dA, sA, fnPut); });
}

bool CBlockVMTC::mixToEx(TMTC& dst, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                         const sTCMixParam& mix) const {
  if (!isEnable() || !dst.isEnable()) return false;
  return EachSourcePiece(
      dst, dpos, box,
      [&](const TVMTC& view, TPoint& p, sBox& b) { dst.mixWithEx(view, p, b, dA, sA, mix); },
      [&](sBox b, sBGRA bg) { dst.mixFillEx(b, bg.all, dA, sA, mix); });
}

bool CBlockVMTC::layerBltTo(TMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos, sBox& box,
                            bool /*part*/) const {
  if (layer.FOpacity == 0 || !isEnable() || !dst.isEnable()) return false;
  const fptrPixelPut4core put = PrepareLayerPut(layer);
  const fptrBlendRow row = LayerPutRow(layer, put);
  const Cardinal opacity = layer.FOpacity;
  return EachSourcePiece(
      dst, dpos, box,
      [&](const TVMTC& view, TPoint& p, sBox& b) {
        LayerPutPiece(view, dst, p, b, opacity, put, row);
      },
      [&](const sBox& b, sBGRA bg) {
        if (bg.A != 0) LayerPutUniform(dst, b, bg.all, opacity, put, row);
      });
}

bool CBlockVMTC::layerOldBltTo(TMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos,
                               sBox& box) const {
  if (!isEnable() || !dst.isEnable()) return false;
  const SMixFunctionPair pair = GetMixFunction(layer.FLayerMode);
  const Cardinal opacity = layer.FOpacity;
  return EachSourcePiece(
      dst, dpos, box,
      [&](const TVMTC& view, TPoint& p, sBox& b) {
        RunOldPartBlit(pair.partBlit, view, dst, p, b, opacity);
      },
      [&](sBox b, sBGRA bg) {
        if (bg.A != 0) dst.fillBox(b, bg.all, opacity, pair.fnPut);
      });
}

void CBlockVMTC::bltToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                         fptrPixelPut4core ABlendFunc) const {
  const Cardinal a = AAlpha & 0xFFu;
  if (a == 0 || ABlendFunc == nullptr || !isEnable() || !ADstImage.isEnable()) return;
  // The walk goes along a band of tiles, each tile's memory on a page of its
  // own: the normal mix is handed the rows of the next piece's tile, to the
  // right in the same band, when that tile has memory.
  const bool normal = ABlendFunc == &BlendPutNormal;
  EachSourcePiece(
      ADstImage, ADstPos, ASrcBox,
      [&](const TVMTC& view, TPoint& p, sBox& b) {
        const sBGRA* nextRows = nullptr;
        const int32_t nextX = p.x - ADstPos.x + ASrcBox.x + b.w;
        if (normal && nextX < ASrcBox.x + ASrcBox.w) {
          const SBlockPack* next = seekBlock(nextX, p.y - ADstPos.y + ASrcBox.y);
          if (next != nullptr && next->commit) nextRows = tileView(*next).pixelAt(0, b.y);
        }
        BlendPieceSourceAlpha(view, ADstImage, p, b, a, ABlendFunc, nextRows);
      },
      [&](const sBox& b, sBGRA bg) {
        if (bg.A != 0) ADstImage.fillBoxNC(b, bg.all, MulDiv255(a, bg.A), ABlendFunc);
      });
}

void CBlockVMTC::blendToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                           fptrPixelPut4core ABlendFunc) const {
  const Cardinal a = AAlpha & 0xFFu;
  if (a == 0 || ABlendFunc == nullptr || !isEnable() || !ADstImage.isEnable()) return;
  EachSourcePiece(
      ADstImage, ADstPos, ASrcBox,
      [&](const TVMTC& view, TPoint& p, sBox& b) {
        view.blendToEx(ADstImage, p, b, a, ABlendFunc);
      },
      [&](const sBox& b, sBGRA bg) {
        if (bg.A != 0) ADstImage.fillBoxNC(b, bg.all, a, ABlendFunc);
      });
}

void CBlockVMTC::CopyToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox) const {
  if (!isEnable() || !ADstImage.isEnable()) return;
  EachSourcePiece(
      ADstImage, ADstPos, ASrcBox,
      [&](const TVMTC& view, TPoint& p, sBox& b) { ADstImage.copyArea(view, p, b); },
      [&](const sBox& b, sBGRA bg) { ADstImage.fillBoxNC(b, bg.all); });
}

// ---------------------------------------------------------------------------
// Into an 8-bit channel.

bool CBlockVMTC::bltToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                              TChannelType AType) const {
  if (!ValidChannelType(AType) || !isEnable() || !ADstChannel.isEnable()) return false;
  return EachSourcePiece(
      ADstChannel, ADstPos, ASrcBox,
      [&](const TVMTC& view, TPoint& p, sBox& b) { view.bltToChannel(ADstChannel, p, b, AType); },
      [&](const sBox& b, sBGRA bg) {
        if (bg.A != 0) UnionChannelBox(ADstChannel, b, ByteOf(bg.all, AType));
      });
}

bool CBlockVMTC::bltToChannelBefore5504(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                                        TChannelType AType) const {
  if (!ValidChannelType(AType) || !isEnable() || !ADstChannel.isEnable()) return false;
  return EachSourcePiece(
      ADstChannel, ADstPos, ASrcBox,
      [&](const TVMTC& view, TPoint& p, sBox& b) { view.bltToChannel(ADstChannel, p, b, AType); },
      [&](sBox b, sBGRA bg) {
        if (bg.A != 0) ADstChannel.fillBox(b, ByteOf(bg.all, AType));
      });
}

bool CBlockVMTC::copyToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                               TChannelType /*AType*/) const {
  return isEnable() && ClipBlitBox(*ADstChannel.PSZ(), imageSize, ADstPos, ASrcBox);
}

// ---------------------------------------------------------------------------
// From a plain image into this one. Each destination tile is committed first;
// a piece whose tile cannot be committed is skipped. A blit that cannot
// change a pixel (alpha 0) commits nothing.

bool CBlockVMTC::bltFrom(const TMTC& src, TPoint& dpos, sBox& box, Cardinal alpha) {
  if (!isEnable() || !src.isEnable()) return false;
  if ((alpha & 0xFFu) == 0) return ClipBlitBox(imageSize, *src.PSZ(), dpos, box);
  return EachDestinationTile(src, dpos, box, [&](TVMTC& view, TPoint& p, sBox& b) {
    src.bltEx(view, p, b, alpha);
  });
}

bool CBlockVMTC::bltFrom(const TMTC& src, int32_t dx, int32_t dy, Cardinal alpha) {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(*src.PSZ());
  return bltFrom(src, dpos, box, alpha);
}

bool CBlockVMTC::mixFrom(const TMTC& src, TPoint& dpos, sBox& box, Cardinal alpha) {
  if (!isEnable() || !src.isEnable()) return false;
  if ((alpha & 0xFFu) == 0) return ClipBlitBox(imageSize, *src.PSZ(), dpos, box);
  return EachDestinationTile(src, dpos, box, [&](TVMTC& view, TPoint& p, sBox& b) {
    src.bltPartEx2(view, p, b, alpha, MixPixelAlphaOverSrc);
  });
}

bool CBlockVMTC::bltFromCH(const TChannel& src, TPoint& dpos, sBox& box, Cardinal col,
                           fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !isEnable() || !src.isEnable()) return false;
  return EachDestinationTile(src, dpos, box, [&](TVMTC& view, TPoint& p, sBox& b) {
    view.copyArea(src, p, b, col, fnPut);
  });
}

bool CBlockVMTC::bltFromEx(const TMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                           fptrPixelPut4core ABlendFunc) {
  const Cardinal a = AAlpha & 0xFFu;
  if (a == 0) return true;
  if (ABlendFunc == nullptr || !isEnable() || !ASrcImage.isEnable()) return false;
  // The walk cannot be left early; after a failed commit the remaining pieces
  // are passed over, which is the same as stopping there.
  bool ok = true;
  effectAreaFrom(ASrcImage, ADstPos, ASrcBox,
                 [&](CBlockImage&, const CDibCore&, const TPoint& pos, const sBox& piece) {
                   if (!ok) return;
                   SBlockPack* pack = seekBlock(pos.x, pos.y, true);
                   if (pack == nullptr || !pack->commit) {
                     ok = false;
                     return;
                   }
                   TPoint p = TilePos(*this, pos);
                   sBox b = piece;
                   ASrcImage.bltToEx(tileView(*pack), p, b, a, ABlendFunc);
                 });
  return ok;
}

// ---------------------------------------------------------------------------
// From another tiled image into this one. Pieces follow the source's tiles
// and are cut again at this image's tile edges, so every piece lies in one
// source tile and one destination tile; the two images may have different
// tile edges.

namespace {

// The two tiles of a piece and the piece in each tile's coordinates.
struct SPiecePair {
  const SBlockPack& src;
  SBlockPack& dst;
  TPoint dstPos;  // in the destination tile
  sBox srcBox;    // in the source tile
  sBox dstBox;    // in the destination tile
  sBox dstPiece;  // in the destination image, for blkpkCheckAll
};

SPiecePair MakePiecePair(CBlockVMTC& dst, const CBlockVMTC& src, const TPoint& pos,
                         const sBox& piece) {
  SBlockPack& d = *dst.seekBlock(pos.x, pos.y, false);
  const SBlockPack& s = *src.seekBlock(piece.x, piece.y);
  const TPoint dp = TilePos(dst, pos);
  return SPiecePair{
      s, d, dp, TileBox(src, piece), sBox{dp.x, dp.y, piece.w, piece.h}, DstBox(pos, piece)};
}

}  // namespace

bool CBlockVMTC::copyArea(const CBlockVMTC& src, TPoint& dpos, sBox& box) {
  if (!isEnable() || !src.isEnable()) return false;
  return effectArea(
      src, dpos, box, [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
        SPiecePair pp = MakePiecePair(*this, src, pos, piece);
        if (pp.src.commit) {
          if (!commitBlock(pp.dst)) return;
          TPoint p = pp.dstPos;
          sBox b = pp.srcBox;
          tileView(pp.dst).copyArea(tileView(pp.src), p, b);
          return;
        }
        const bool whole =
            blkpkCheckAll(pp.dst, pp.dstPiece) || (piece.w == BLOCK_UNIT && piece.h == BLOCK_UNIT);
        if (!pp.dst.commit && whole) {
          pp.dst.bgCol = pp.src.bgCol;
          return;
        }
        if (!commitBlock(pp.dst)) return;
        tileView(pp.dst).fillBoxNC(pp.dstBox, pp.src.bgCol.all);
      });
}

bool CBlockVMTC::copyArea(const CBlockVMTC& src) {
  TPoint dpos{0, 0};
  sBox box = SBoxFromSize(*src.PSZ());
  return copyArea(src, dpos, box);
}

bool CBlockVMTC::copyArea(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox,
                          Cardinal ASrcAlpha) {
  return bltWithEx(ASrcImage, ADstPos, ASrcBox, ASrcAlpha, BlendPutNormal);
}

bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const SLayerBlendInfo& layer, TPoint& dpos,
                          sBox& box) {
  if (!isEnable() || !src.isEnable()) return false;
  const fptrPixelPut4core put = GetLayerParam(layer.FLayerMode).fnPutA;
  const fptrBlendRow row = LayerPutRow(layer, put);
  const Cardinal opacity = layer.FOpacity;
  return effectArea(
      src, dpos, box, [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
        // Opacity 0 changes no pixel, so no tile is committed for it.
        if (opacity == 0) return;
        SPiecePair pp = MakePiecePair(*this, src, pos, piece);
        if (pp.src.commit) {
          if (!commitBlock(pp.dst)) return;
          LayerPutPiece(tileView(pp.src), tileView(pp.dst), pp.dstPos, pp.srcBox, opacity, put,
                        row);
          return;
        }
        if (pp.src.bgCol.A == 0) return;
        if (!pp.dst.commit && blkpkCheckAll(pp.dst, pp.dstPiece)) {
          put(&pp.dst.bgCol, pp.src.bgCol.all, opacity);
          return;
        }
        if (!commitBlock(pp.dst)) return;
        tileView(pp.dst).fillBoxNC(pp.dstBox, pp.src.bgCol.all, opacity, put);
      });
}

bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const SLayerBlendInfo& layer, int32_t dx,
                          int32_t dy) {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(*src.PSZ());
  return layerBlt(src, layer, dpos, box);
}

bool CBlockVMTC::mixWith(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                         fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !isEnable() || !src.isEnable()) return false;
  dA &= 0xFFu;
  sA &= 0xFFu;
  if (sA == 0) return ClipBlitBox(imageSize, src.imageSize, dpos, box);
  return EachPiecePair(
      src, dpos, box,
      [&](TVMTC& dst, const TVMTC& s, TPoint& p, sBox& b) { dst.mixWith(s, p, b, dA, sA, fnPut); },
      [&](sBGRA& bg, sBGRA color) {
        bg.A = uint8_t(MulDiv255(bg.A, dA));
        fnPut(&bg, color.all, sA);
      },
      [&](TVMTC& dst, sBox& b, sBGRA color) { dst.mixFill(b, color.all, dA, sA, fnPut); });
}

bool CBlockVMTC::mixWithEx(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                           const sTCMixParam& mix) {
  if (mix.fnPut1 == nullptr || mix.fnPut2 == nullptr || !isEnable() || !src.isEnable())
    return false;
  dA &= 0xFFu;
  sA &= 0xFFu;
  if (sA == 0) return ClipBlitBox(imageSize, src.imageSize, dpos, box);
  return EachPiecePair(
      src, dpos, box,
      [&](TVMTC& dst, const TVMTC& s, TPoint& p, sBox& b) { dst.mixWithEx(s, p, b, dA, sA, mix); },
      [&](sBGRA& bg, sBGRA color) {
        bg.A = MulTable[size_t(dA) * 256 + bg.A];
        MixPixelComplex(&bg, color.all, sA, mix);
      },
      [&](TVMTC& dst, sBox& b, sBGRA color) { dst.mixFillEx(b, color.all, dA, sA, mix); });
}

bool CBlockVMTC::bltWithEx(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox,
                           Cardinal AAlpha, fptrPixelPut4core ABlendFunc) {
  if (ABlendFunc == nullptr || !isEnable() || !ASrcImage.isEnable()) return false;
  const Cardinal a = AAlpha & 0xFFu;
  if (a == 0) return true;
  bool ok = true;
  const bool any =
      effectArea(ASrcImage, ADstPos, ASrcBox,
                 [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
                   if (!ok) return;
                   SPiecePair pp = MakePiecePair(*this, ASrcImage, pos, piece);
                   if (pp.src.commit) {
                     if (!commitBlock(pp.dst)) {
                       ok = false;
                       return;
                     }
                     TPoint p = pp.dstPos;
                     sBox b = pp.srcBox;
                     tileView(pp.src).bltToEx(tileView(pp.dst), p, b, a, ABlendFunc);
                     return;
                   }
                   const Cardinal coverage = MulDiv255(a, pp.src.bgCol.A);
                   if (coverage == 0) return;
                   if (!commitBlock(pp.dst)) {
                     ok = false;
                     return;
                   }
                   tileView(pp.dst).fillBoxNC(pp.dstBox, pp.src.bgCol.all, coverage, ABlendFunc);
                 });
  return !any || ok;
}

bool CBlockVMTC::blendWithEx(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox,
                             Cardinal AAlpha, fptrPixelPut4core ABlendFunc) {
  if (ABlendFunc == nullptr || !isEnable() || !ASrcImage.isEnable()) return false;
  const Cardinal a = AAlpha & 0xFFu;
  if (a == 0) return true;
  bool ok = true;
  const bool any =
      effectArea(ASrcImage, ADstPos, ASrcBox,
                 [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
                   if (!ok) return;
                   SPiecePair pp = MakePiecePair(*this, ASrcImage, pos, piece);
                   if (!commitBlock(pp.dst)) {
                     ok = false;
                     return;
                   }
                   if (pp.src.commit) {
                     TPoint p = pp.dstPos;
                     sBox b = pp.srcBox;
                     tileView(pp.src).blendToEx(tileView(pp.dst), p, b, a, ABlendFunc);
                   } else {
                     tileView(pp.dst).fillBoxNC(pp.dstBox, pp.src.bgCol.all, a, ABlendFunc);
                   }
                 });
  return !any || ok;
}

// Every written piece ends with alpha 255, also when the whole destination
// tile is handled through its background: leaving that background's alpha as
// it was would make the result depend on whether the tile was committed (a
// transparent empty tile would stay transparent where a partly covered one
// becomes opaque).
bool CBlockVMTC::oldBltTo(CBlockVMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos,
                          sBox& box) const {
  if (!isEnable() || !dst.isEnable()) return false;
  const SMixFunctionPair pair = GetMixFunction(layer.FLayerMode);
  const Cardinal opacity = layer.FOpacity;
  return dst.effectArea(
      *this, dpos, box,
      [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
        SPiecePair pp = MakePiecePair(dst, *this, pos, piece);
        if (pp.src.commit) {
          if (!dst.commitBlock(pp.dst)) return;
          TVMTC& view = tileView(pp.dst);
          RunOldPartBlit(pair.partBlit, tileView(pp.src), view, pp.dstPos, pp.srcBox, opacity);
          sBox b = pp.dstBox;
          view.setAlphaPart(b, 255);
          return;
        }
        if (pp.src.bgCol.A == 0) return;
        if (!pp.dst.commit && dst.blkpkCheckAll(pp.dst, pp.dstPiece)) {
          pair.fnPut(&pp.dst.bgCol, pp.src.bgCol.all, opacity);
          pp.dst.bgCol.A = 255;
          return;
        }
        if (!dst.commitBlock(pp.dst)) return;
        TVMTC& view = tileView(pp.dst);
        view.fillBoxNC(pp.dstBox, pp.src.bgCol.all, opacity, pair.fnPut);
        sBox b = pp.dstBox;
        view.setAlphaPart(b, 255);
      });
}

// ---------------------------------------------------------------------------
// Clipping groups: src is put only where this (the base) image has alpha.

bool CBlockVMTC::clipBltBlkTCToLyr(const CBlockVMTC& src, const SLayerBlendInfo& layer,
                                   TPoint& dpos, sBox& box, bool /*part*/) {
  if (layer.FOpacity == 0 || !isEnable() || !src.isEnable()) return false;
  const fptrPixelPut4core put = PrepareLayerPut(layer);
  return clipBltBlkTCFrom(src, dpos, box, layer.FOpacity, put);
}

bool CBlockVMTC::clipBltBlkTCFrom(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal alpha,
                                  fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !isEnable() || !src.isEnable()) return false;
  // Neither the destination point nor the box origin may be negative: the
  // part before 0 of either is cut from both. In 64 bits, so that extreme
  // values are refused instead of wrapping around.
  int64_t dx = dpos.x, dy = dpos.y, sx = box.x, sy = box.y, w = box.w, h = box.h;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (w <= 0 || h <= 0 || dx > INT32_MAX || dy > INT32_MAX || sx > INT32_MAX || sy > INT32_MAX)
    return false;
  dpos = TPoint{int32_t(dx), int32_t(dy)};
  box = sBox{int32_t(sx), int32_t(sy), int32_t(std::min<int64_t>(w, INT32_MAX)),
             int32_t(std::min<int64_t>(h, INT32_MAX))};

  // The right and bottom edges are not clipped beyond the tile grid: tiles
  // outside it are skipped, and source positions past the source's edge
  // repeat its edge pixels.
  const int64_t col0 = dx >> BLOCK_SHIFT;
  const int64_t row0 = dy >> BLOCK_SHIFT;
  const int64_t col1 = std::min<int64_t>((dx + w - 1) >> BLOCK_SHIFT, repSize.x - 1);
  const int64_t row1 = std::min<int64_t>((dy + h - 1) >> BLOCK_SHIFT, repSize.y - 1);
  CCommitWarningScope oneWarning;
  for (int64_t row = row0; row <= row1; ++row) {
    for (int64_t col = col0; col <= col1; ++col) {
      SBlockPack& tile = *seekBlockBP(int32_t(col), int32_t(row), false);
      if (tile.commit)
        clipBltBlkTCToBlk(tile, src, dpos, box, alpha, fnPut);
      else if (tile.bgCol.A != 0)
        bltBlkTCToBlk(tile, src, dpos, box, alpha, fnPut);
    }
  }
  return true;
}

namespace {

// The part of the area (dpos, box size) inside the memory of tile; false when
// they do not meet. Positions are whole-image coordinates of the destination.
bool AreaInTile(const SBlockPack& tile, const TPoint& dpos, const sBox& box, sBox& out) {
  const int64_t tx0 = int64_t(tile.bpos.x) * tile.size.x;
  const int64_t ty0 = int64_t(tile.bpos.y) * tile.size.y;
  const int64_t x0 = std::max<int64_t>(dpos.x, tx0);
  const int64_t y0 = std::max<int64_t>(dpos.y, ty0);
  const int64_t x1 = std::min<int64_t>(int64_t(dpos.x) + box.w, tx0 + tile.size.x);
  const int64_t y1 = std::min<int64_t>(int64_t(dpos.y) + box.h, ty0 + tile.size.y);
  if (x0 >= x1 || y0 >= y1) return false;
  out = sBox{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
  return true;
}

// fnPut (tile pixel, corresponding source pixel, alpha) over the part of the
// area inside the committed tile; with maskedByAlpha only where the tile
// pixel's alpha is not 0. Source rows are read in runs, clamped like PixelGet.
template <bool maskedByAlpha>
void PutSourceIntoTile(SBlockPack& tile, const CBlockVMTC& src, const TPoint& dpos, const sBox& box,
                       Cardinal alpha, fptrPixelPut4core fnPut) {
  sBox part;
  if (!AreaInTile(tile, dpos, box, part)) return;
  TVMTC& view = CBlockVMTC::tileView(tile);
  const int32_t mask = tile.size.x - 1;
  constexpr int32_t kChunk = 64;
  Cardinal row[kChunk];
  for (int32_t y = part.y; y < part.y + part.h; ++y) {
    const int64_t sy = int64_t(box.y) + (y - dpos.y);
    psBGRA d = view.pixelAt(part.x & mask, y & mask);
    for (int32_t done = 0; done < part.w;) {
      const int32_t n = std::min(kChunk, part.w - done);
      const int64_t sx = int64_t(box.x) + (part.x + done - dpos.x);
      ReadClampedRun(src, sx, sy, n, row);
      for (int32_t i = 0; i < n; ++i) {
        if (maskedByAlpha && d[done + i].A == 0) continue;
        fnPut(d + done + i, row[i], alpha);
      }
      done += n;
    }
  }
}

}  // namespace

void CBlockVMTC::clipBltBlkTCToBlk(SBlockPack& tile, const CBlockVMTC& src, const TPoint& dpos,
                                   const sBox& box, Cardinal alpha, fptrPixelPut4core fnPut) {
  if (!tile.commit || fnPut == nullptr) return;
  PutSourceIntoTile<true>(tile, src, dpos, box, alpha, fnPut);
}

void CBlockVMTC::bltBlkTCToBlk(SBlockPack& tile, const CBlockVMTC& src, const TPoint& dpos,
                               const sBox& box, Cardinal alpha, fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !commitBlock(tile)) return;
  PutSourceIntoTile<false>(tile, src, dpos, box, alpha, fnPut);
}

// ---------------------------------------------------------------------------
// Per-area effects. A piece that covers a whole uncommitted tile changes only
// the tile's background; any other piece commits its tile and changes the
// pixels.

bool CBlockVMTC::maskImage(sBox& box, Cardinal mask, Cardinal data) {
  if (!isEnable()) return false;
  const Cardinal set = data & mask;
  return EachTilePiece(
      box, [&](TVMTC& view, sBox& b) { view.maskImage(b, mask, data); },
      [&](sBGRA& bg) { bg.all = set | (bg.all & ~mask); });
}

bool CBlockVMTC::fillImage(sBox& box, Cardinal color) {
  return maskImage(box, kColorMask, color);
}

bool CBlockVMTC::fillImageAll(Cardinal color) {
  sBox box = SBoxFromSize(imageSize);
  return fillImage(box, color);
}

bool CBlockVMTC::setAlpha(sBox& box, uint8_t val) {
  return maskImage(box, kAlphaMask, Cardinal(val) << 24);
}

bool CBlockVMTC::setAlphaAll(uint8_t val) {
  sBox box = SBoxFromSize(imageSize);
  return setAlpha(box, val);
}

bool CBlockVMTC::clearImage(sBox& box, TLayerMode lm) {
  return maskImage(box, kColorMask, GetLayerModeBackColor(lm));
}

bool CBlockVMTC::clearImage(TLayerMode lm) {
  sBox box = SBoxFromSize(imageSize);
  return clearImage(box, lm);
}

bool CBlockVMTC::effectXor(sBox& box, Cardinal mask) {
  if (!isEnable()) return false;
  return EachTilePiece(
      box, [&](TVMTC& view, sBox& b) { view.effectXor(b, mask); },
      [&](sBGRA& bg) { bg.all ^= mask; });
}

void CBlockVMTC::FilterXor(Cardinal mask) {
  sBox box = SBoxFromSize(imageSize);
  effectXor(box, mask);
}
