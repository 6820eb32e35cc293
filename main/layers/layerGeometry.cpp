// Single layers rebuilt under a geometric change, and the tiled-image scaler
// they share with the list builders.
#include "main/layers/layerGeometry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "main/layers/layerGeometryDetail.h"
#include "main/layers/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rounding.h"

namespace detail::layerGeometry {

// Null when FitsSide rejects either side or createLayer fails; otherwise an empty layer with src's
// index and blend mode, of the given type and size.
std::unique_ptr<CLayerData> NewLayerLike(const CLayerData& src, int64_t width, int64_t height,
                                         eLayerType type) {
  if (!FitsSide(width) || !FitsSide(height)) return nullptr;
  auto layer = std::make_unique<CLayerData>(src.getIndex(), false);
  if (!layer->createLayer(int32_t(width), int32_t(height), src.Mode(), type)) return nullptr;
  return layer;
}

// Shrinks the image's memory and rebuilds its mipmap caches first, so that the preview is redrawn
// from current levels. The preview is redrawn only when resizePreview returns true.
void RefreshLayer(CLayerData& layer, sSize preview) {
  (void)layer.Image()->shrinkMemory(false);
  layer.updateMipmapCaches();
  if (layer.resizePreview(preview.x, preview.y)) layer.updatePreview();
}

// Copies the whole of src's image into layer's image with src's origin at dpos. Success is judged
// by the commit failures counted in this scope, not by copyArea's result. False when src has no
// image.
bool CopyLevel0(CLayerData& layer, const CLayerData& src, TPoint dpos) {
  const CBlockVMTC* from = src.Image();
  if (from == nullptr) return false;
  CCommitWarningScope oneWarning;
  sBox box = SBoxFromSize(*from->PSZ());
  (void)layer.Image()->copyArea(*from, dpos, box);
  return oneWarning.failures() == 0;
}

void CopyTextContent(CLayerData& layer, const CLayerData& src) {
  // Only between two text layers; otherwise layer keeps its own text state.
  if (!src.isTextLayer() || !layer.isTextLayer()) return;
  // The font list is copied entry by entry and then handed to layer, so the two layers never share
  // one list.
  auto list = std::make_unique<TFontList>();
  list->copyAll(src.textList());
  (void)layer.setTextList(std::move(list));
  layer.setTextDstPos(src.textDstPos());
  layer.setTextBox(src.textBox());
  layer.copyTextImage(src);
}

}  // namespace detail::layerGeometry

using namespace detail::layerGeometry;

namespace {

// The thumbnail bound every single-layer builder here uses; makeMovedLayer takes its preview size
// from the caller instead.
constexpr sSize kListPreview{kLayerListPreviewMax, kLayerListPreviewMax};

// The finishing steps every single-layer builder shares: viewPos and
// viewSize, the levels, the thumbnail and all attributes of src.
void FinishLayer(CLayerData& layer, const CLayerData& src, TPoint viewPos, sSize viewSize) {
  layer.viewPos = viewPos;
  layer.viewSize = viewSize;
  // The levels and preview are rebuilt after the new view is set, and the attributes of src are
  // copied last.
  RefreshLayer(layer, kListPreview);
  layer.copyAttr(src, true);
}

// Rounds up to whole level-0 tiles: with a tile of T pixels, T pixels give 1 and T + 1 give 2.
int64_t CeilTiles(int64_t pixels) {
  return (pixels + CLayerData::kLevel0Tile - 1) / CLayerData::kLevel0Tile;
}

}  // namespace

// ===========================================================================
// CScaleLayerImage

CScaleLayerImage::CScaleLayerImage(const CBlockVMTC& src, CBlockVMTC& dst)
    : srcImg(&src), dstImg(&dst) {
  // Both sizes are cached, so a change to either image's size after construction is not seen.
  srcSize = sSize{src.Width(), src.Height()};
  dstSize = sSize{dst.Width(), dst.Height()};
}

// Clamps (x, y) into the source, so reads past an edge repeat the edge pixel. The last tile looked
// up is cached in FSrcCol, FSrcRow and FSrcPack.
const uint8_t* CScaleLayerImage::SeekSrc(int32_t x, int32_t y) {
  TPoint p{x, y};
  ClampPointToSize(p, srcSize);
  const int32_t col = p.x >> srcImg->BlockShift();
  const int32_t row = p.y >> srcImg->BlockShift();
  if (col != FSrcCol || row != FSrcRow) {
    FSrcCol = col;
    FSrcRow = row;
    FSrcPack = srcImg->seekBlockBP(col, row);
  }
  const SBlockPack* pack = FSrcPack;
  // A missing or uncommitted tile yields a pointer to FSrcBackground, holding its background
  // colour (kInitColor when missing); that pointer is only good until the next call.
  if (pack == nullptr || !pack->commit) {
    FSrcBackground = pack != nullptr ? pack->bgCol.all : CBlockVMTC::kInitColor;
    return reinterpret_cast<const uint8_t*>(&FSrcBackground);
  }
  // Byte offset inside the tile: (row in tile * pixels per tile row + column in tile) * 4 bytes
  // per pixel.
  const int32_t mask = srcImg->BlockMask();
  return pack->vAddr +
         (size_t(p.y & mask) * size_t(srcImg->BlockUnitSize()) + size_t(p.x & mask)) * 4u;
}

void* CScaleLayerImage::SeekDst(int32_t x, int32_t y) {
  // Null outside the destination; callers must skip those pixels.
  if (!InBounds(x, y, dstSize.x, dstSize.y)) return nullptr;
  return dstImg->seekPixelPtr(x, y, true);
}

namespace {

bool ScaleTiles(const CBlockVMTC& src, CBlockVMTC& dst, bool alphaWeighted) {
  // False at once when either image is not enabled or both are the same object, since scaling
  // needs a separate target.
  if (!src.isEnable() || !dst.isEnable() || &src == &dst) return false;
  CCommitWarningScope oneWarning;
  CScaleLayerImage scaler(src, dst);
  const sBox from = SBoxFromSize(*src.PSZ());
  const sBox to = SBoxFromSize(*dst.PSZ());
  // The whole source is fitted onto the whole destination; scale2 is the alpha-weighted form.
  const bool ok = alphaWeighted ? scaler.scale2(from, to) : scaler.scale(from, to);
  (void)dst.shrinkMemory(false);
  return ok && oneWarning.failures() == 0;
}

}  // namespace

bool scaleLayerTiles(const CBlockVMTC& src, CBlockVMTC& dst) {
  // Plain scaling of every channel.
  return ScaleTiles(src, dst, false);
}

bool scaleLayerTiles2(const CBlockVMTC& src, CBlockVMTC& dst) {
  // Alpha-weighted scaling through scale2.
  return ScaleTiles(src, dst, true);
}

// ===========================================================================
// Moves and crops

std::unique_ptr<CLayerData> makeMovedLayer(const CLayerData& src, sSize size, sSize previewSize,
                                           sSize paper, TPoint viewPos, TPoint dpos,
                                           int32_t attrs) {
  // attrs picks what is carried over: nonzero copies all attributes of src, zero only opacity,
  // visibility and title; positive attrs also fits the image to its content afterwards. Any
  // std::exception yields null.
  if (src.Image() == nullptr) return nullptr;
  try {
    auto layer = NewLayerLike(src, size.x, size.y, ltRaster);
    if (layer == nullptr || !CopyLevel0(*layer, src, dpos)) return nullptr;
    layer->viewPos = viewPos;
    // The view size is src's, not the given paper size, which only bounds shrinkLayerToContent.
    layer->viewSize = src.viewSize;
    RefreshLayer(*layer, previewSize);
    if (attrs != 0) {
      layer->copyAttr(src, true);
    } else {
      layer->SetOpacity(src.Opacity());
      layer->SetVisible(src.Visible());
      layer->title = src.title;
    }
    // Failure here is ignored: layer then keeps its full size.
    if (attrs > 0) (void)shrinkLayerToContent(paper, layer);
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Rebuilds the image to the union of the paper rectangle (viewPos to viewPos + paper) and the
// visible content, which can shrink or grow it. Example: viewPos (100, 50), paper 800 x 600,
// content (120, 40)-(500, 300) give the union (100, 40)-(900, 650), a 800 x 610 image copied at
// (-100, -40), and viewPos (0, 10).
bool shrinkLayerToContent(sSize paper, std::unique_ptr<CLayerData>& layer) {
  if (layer == nullptr || layer->Image() == nullptr) return false;
  const CLayerData& old = *layer;
  const CBlockVMTC& img = *old.Image();
  const int64_t px0 = old.viewPos.x;
  const int64_t py0 = old.viewPos.y;
  int64_t x0 = px0, y0 = py0, x1 = px0 + paper.x, y1 = py0 + paper.y;
  sRect visible;
  if (img.findVisibleRect(visible)) {
    x0 = std::min<int64_t>(x0, visible.x0);
    y0 = std::min<int64_t>(y0, visible.y0);
    x1 = std::max<int64_t>(x1, visible.x1);
    y1 = std::max<int64_t>(y1, visible.y1);
  }
  // When the union needs as many tiles per axis as the image's RepeatSize, a rebuild gains nothing
  // and layer is left as it is.
  if (CeilTiles(x1 - x0) == img.RepeatSize().x && CeilTiles(y1 - y0) == img.RepeatSize().y)
    return false;
  // These values go into 32-bit points below.
  if (!FitsInt32(x0) || !FitsInt32(y0) || !FitsInt32(px0 - x0) || !FitsInt32(py0 - y0))
    return false;
  try {
    auto copy = NewLayerLike(old, x1 - x0, y1 - y0, ltRaster);
    if (copy == nullptr || !CopyLevel0(*copy, old, TPoint{int32_t(-x0), int32_t(-y0)}))
      return false;
    FinishLayer(*copy, old, TPoint{int32_t(px0 - x0), int32_t(py0 - y0)}, old.viewSize);
    // The same layer in a smaller image: it keeps its identity.
    copy->__setUniqueID(old.getUniqueID());
    // The caller's old layer is destroyed here, so old must not be used after this line.
    layer = std::move(copy);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<CLayerData> makeCropLayer(const CLayerData& src, sSize size, int32_t x, int32_t y) {
  if (src.Image() == nullptr) return nullptr;
  // Image pixel (x + viewPos.x, y + viewPos.y) lands at (0, 0). Example: viewPos (10, 20) and crop
  // at (30, 40) copy at (-40, -60).
  const int64_t dx = -(int64_t{x} + src.viewPos.x);
  const int64_t dy = -(int64_t{y} + src.viewPos.y);
  if (!FitsInt32(dx) || !FitsInt32(dy)) return nullptr;
  try {
    auto layer = NewLayerLike(src, size.x, size.y, ltRaster);
    if (layer == nullptr || !CopyLevel0(*layer, src, TPoint{int32_t(dx), int32_t(dy)}))
      return nullptr;
    // The crop is its own paper: viewPos 0 and viewSize the crop size.
    FinishLayer(*layer, src, TPoint{0, 0}, size);
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ===========================================================================
// Quarter turns

std::unique_ptr<CLayerData> makeRotate90Layer(sSize paper, const CLayerData& src, bool right) {
  const CBlockVMTC* img = src.Image();
  if (img == nullptr || paper.x <= 0 || paper.y <= 0) return nullptr;
  const int64_t srcW = img->Width();
  const int64_t srcH = img->Height();
  // The layer rectangle on the paper is (-viewPos, size - viewPos).
  int64_t vx, vy;
  // Turning right maps the paper's far bottom edge onto the new left edge, turning left the far
  // right edge onto the new top.
  if (right) {
    vx = srcH - src.viewPos.y - paper.y;
    vy = src.viewPos.x;
  } else {
    vx = src.viewPos.y;
    vy = srcW - src.viewPos.x - paper.x;
  }
  // Corrects for non-square paper, so the turned paper keeps its centre.
  vx += paper.y / 2 - paper.x / 2;
  vy += paper.x / 2 - paper.y / 2;
  // A negative view becomes an offset for the turned image instead, and the view is clamped to 0.
  // Example: a 100 x 80 image at viewPos (0, 0) with paper 100 x 80, turned right: vx = 0 - 10 =
  // -10 and vy = 0 + 10 = 10, so ox = 10, view (0, 10), and w = max(90, 100, 100) = 100, h =
  // max(100, 80, 90) = 100.
  const int64_t ox = vx < 0 ? -vx : 0;
  const int64_t oy = vy < 0 ? -vy : 0;
  vx = std::max<int64_t>(vx, 0);
  vy = std::max<int64_t>(vy, 0);
  // The image must hold the turned picture at its offset and the paper at the view.
  const int64_t w = std::max({srcH + ox, int64_t{paper.x}, paper.x + vx});
  const int64_t h = std::max({srcW + oy, int64_t{paper.y}, paper.y + vy});
  if (!FitsSide(w) || !FitsSide(h)) return nullptr;
  try {
    auto layer = NewLayerLike(src, w, h, ltRaster);
    if (layer == nullptr) return nullptr;
    CCommitWarningScope oneWarning;
    // The turned source is drawn into the new image at (ox, oy).
    img->rot90(TPoint{int32_t(ox), int32_t(oy)}, *layer->Image(), right);
    if (oneWarning.failures() != 0) return nullptr;
    // viewSize is the unswapped paper size.
    FinishLayer(*layer, src, TPoint{int32_t(vx), int32_t(vy)}, paper);
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ===========================================================================
// Turns by any angle

namespace {

// The product of two 16.16 values as the turns compute it: (a >> 8) * (b >> 8),
// in 64 bits so that layers beyond 32767 pixels do not wrap.
constexpr int64_t TurnMul(int64_t a, int64_t b) {
  // Each factor loses its low 8 bits, and the product of two 16.16 values stays 16.16: 1.0 (65536)
  // times 2.0 (131072) gives 256 * 512 = 131072, i.e. 2.0.
  return (a >> 8) * (b >> 8);
}

// Pascal's div: the quotient truncated toward zero.
constexpr int64_t TruncDiv(int64_t a, int64_t b) {
  // C++ integer division already truncates toward zero: -3 / 2 is -1, not -2.
  return a / b;
}

struct STurn {
  int64_t sin;
  int64_t cos;
};

// sin and cos of the angle in 16.16, rounded: 90 degrees gives sin 65536 and cos 0.
STurn MakeTurn(Single degrees) {
  const double rad = double(degrees) * std::numbers::pi / 180.0;
  return STurn{::detail::RoundToInt32(std::sin(rad) * 65536.0),
               ::detail::RoundToInt32(std::cos(rad) * 65536.0)};
}

// One axis of the turned layer's placement: the image extent and viewPos.
struct SAxis {
  int64_t size;
  int64_t view;
};

// lo and hi bound the turned corners relative to the paper centre (16.16),
// half is half the paper side (16.16). The image covers the paper and the
// turned layer. A layer whose turned rectangle lies wholly past the paper
// centre still starts at the paper's edge: the paper never leaves the image.
SAxis PlaceAxis(int64_t lo, int64_t hi, int64_t side, int64_t half) {
  // When half + lo > 0 the turned rectangle starts inside the paper, so the image starts at the
  // paper's edge with view 0. Else it starts at the turned corner, -lo - half pixels before the
  // paper. Example: side 100, lo -70 and hi 70 pixels (16.16) give size 140 and view 20.
  SAxis a;
  if (half + lo > 0) {
    a.size = std::max(side, TruncDiv(hi + half, 65536));
    a.view = 0;
  } else {
    a.size = std::max(side, TruncDiv(hi - lo, 65536));
    a.view = TruncDiv(-lo - half, 65536);
  }
  // Keeps the whole paper inside the image past the view.
  a.size = std::max(a.size, side + a.view);
  return a;
}

// The source position (16.16) sampled for a destination position: the
// sample column or row, its weight (16.16, 1 for a whole position) and the
// neighbour's.
struct SSample {
  int64_t index;
  int64_t weight;
};

// For t >= 0 the index is t's whole part and the weight is 1 minus its fraction, the index pixel's
// share: t = 1.25 gives index 1, weight 0.75. A whole t gives weight 1. Negative t rounds the
// index toward zero.
SSample SplitSample(int64_t t) {
  const int64_t index = t >= 0 ? t >> 16 : (t + 0xFFFF) >> 16;
  const int64_t ceil = ((t + 0xFFFF) >> 16) << 16;
  const int64_t weight = (t & 0xFFFF) == 0 ? 0x10000 : ceil - t;
  return SSample{index, weight};
}

// Clamped into 0 .. n - 1.
int32_t ClampIndex(int64_t v, int32_t n) {
  // n must be at least 1.
  return int32_t(std::clamp<int64_t>(v, 0, n - 1));
}

// Reads the 2 x 2 pixels at (c, r) .. (c + 1, r + 1) with the coordinates
// clamped into the image: from the tile's memory when all four lie in one
// tile, else pixel by pixel.
class CQuadSampler {
 public:
  explicit CQuadSampler(const CBlockVMTC& img)
      : img_(img),
        w_(img.Width()),
        h_(img.Height()),
        mask_(img.BlockMask()),
        shift_(img.BlockShift()),
        stride_(size_t(img.BlockUnitSize())) {}

  // Fills out with (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1). The fast path needs c and r not
  // at their tile's last column or row, so that the neighbours share the tile.
  void read(int64_t c, int64_t r, Cardinal (&out)[4]) {
    if (c >= 0 && r >= 0 && c + 1 < w_ && r + 1 < h_ && (c & mask_) != mask_ &&
        (r & mask_) != mask_) {
      const SBlockPack* pack = tileOf(int32_t(c), int32_t(r));
      if (pack != nullptr) {
        // An uncommitted tile has no memory: all four take its background colour.
        if (!pack->commit) {
          out[0] = out[1] = out[2] = out[3] = pack->bgCol.all;
          return;
        }
        const Cardinal* p = reinterpret_cast<const Cardinal*>(pack->vAddr) +
                            size_t(r & mask_) * stride_ + size_t(c & mask_);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[stride_];
        out[3] = p[stride_ + 1];
        return;
      }
    }
    // Missing tiles and edge or tile-crossing quads read each pixel through getColor2, with
    // coordinates clamped so that edge pixels repeat.
    const int32_t c0 = ClampIndex(c, w_);
    const int32_t c1 = ClampIndex(c + 1, w_);
    const int32_t r0 = ClampIndex(r, h_);
    const int32_t r1 = ClampIndex(r + 1, h_);
    out[0] = img_.getColor2(c0, r0);
    out[1] = img_.getColor2(c1, r0);
    out[2] = img_.getColor2(c0, r1);
    out[3] = img_.getColor2(c1, r1);
  }

 private:
  // Caches the last tile; col_ and row_ start at -1 so the first call always seeks.
  const SBlockPack* tileOf(int32_t c, int32_t r) {
    const int32_t col = c >> shift_;
    const int32_t row = r >> shift_;
    if (col != col_ || row != row_) {
      col_ = col;
      row_ = row;
      pack_ = img_.seekBlockBP(col, row);
    }
    return pack_;
  }

  const CBlockVMTC& img_;
  const int32_t w_, h_, mask_, shift_;
  const size_t stride_;
  int32_t col_ = -1, row_ = -1;
  const SBlockPack* pack_ = nullptr;
};

inline Cardinal Channel(Cardinal c, int shift) {
  return (c >> shift) & 0xFFu;
}

// The four-pixel blend of makeRotateLayer: channel sums with 16.16 weights.
Cardinal BlendPlain(const Cardinal (&px)[4], const int64_t (&w)[4]) {
  Cardinal out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int64_t sum = 0;
    for (int k = 0; k < 4; ++k)
      sum += w[k] * Channel(px[k], shift);
    out |= Cardinal(std::clamp<int64_t>(sum, 0, 0xFF0000) >> 16) << shift;
  }
  return out;
}

// makeRotateLayer2: colours premultiplied by alpha / 255 (Single, truncated),
// then divided by the alpha sum again.
Cardinal BlendAlphaWeighted(const Cardinal (&px)[4], const int64_t (&w)[4]) {
  int64_t sumA = 0;
  int64_t sums[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const Cardinal a = px[k] >> 24;
    const Single f = Single(a) / 255.0f;
    sumA += w[k] * a;
    for (int c = 0; c < 3; ++c)
      sums[c] += w[k] * int64_t(Single(Channel(px[k], c * 8)) * f);
  }
  Cardinal out = Cardinal(std::clamp<int64_t>(sumA, 0, 0xFF0000) >> 16) << 24;
  for (int c = 0; c < 3; ++c) {
    int64_t v = sums[c];
    if (sumA != 0) v = int64_t(Single(sums[c]) / Single(sumA) * 255.0f);
    out |= Cardinal(std::clamp<int64_t>(v, 0, 255)) << (c * 8);
  }
  return out;
}

// The layer's four corners, relative to the paper centre, are turned to bound the new image. Each
// destination pixel centre is then turned back by the opposite angle into the source and blended
// from its 2 x 2 neighbours.
template <bool AlphaWeighted>
std::unique_ptr<CLayerData> MakeTurnedLayer(sSize paper, const CLayerData& src, Single degrees) {
  const CBlockVMTC* img = src.Image();
  // A non-finite angle gives null.
  if (img == nullptr || paper.x <= 0 || paper.y <= 0 || !std::isfinite(degrees)) return nullptr;
  const STurn turn = MakeTurn(degrees);
  // Half the paper side in 16.16: paper.x / 2 * 65536.
  const int64_t hw = int64_t{paper.x} * 32768;
  const int64_t hh = int64_t{paper.y} * 32768;
  // The layer's edges relative to the paper's origin.
  const int64_t rx[2] = {-int64_t{src.viewPos.x}, int64_t{img->Width()} - src.viewPos.x};
  const int64_t ry[2] = {-int64_t{src.viewPos.y}, int64_t{img->Height()} - src.viewPos.y};
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const int64_t cx : rx) {
    for (const int64_t cy : ry) {
      const int64_t x = cx * 65536 - hw;
      const int64_t y = cy * 65536 - hh;
      const int64_t tx = TurnMul(turn.cos, x) - TurnMul(turn.sin, y);
      const int64_t ty = TurnMul(turn.sin, x) + TurnMul(turn.cos, y);
      minX = std::min(minX, tx);
      maxX = std::max(maxX, tx);
      minY = std::min(minY, ty);
      maxY = std::max(maxY, ty);
    }
  }
  const SAxis ax = PlaceAxis(minX, maxX, paper.x, hw);
  const SAxis ay = PlaceAxis(minY, maxY, paper.y, hh);
  if (!FitsSide(ax.size) || !FitsSide(ay.size) || !FitsInt32(ax.view) || !FitsInt32(ay.view))
    return nullptr;
  try {
    auto layer = NewLayerLike(src, ax.size, ay.size, ltRaster);
    if (layer == nullptr) return nullptr;
    CBlockVMTC& dst = *layer->Image();
    // The paper centre in the new image and in the source, both 16.16; they map onto each other.
    const int64_t dstCx = ax.view * 65536 + hw;
    const int64_t dstCy = ay.view * 65536 + hh;
    const int64_t srcCx = int64_t{src.viewPos.x} * 65536 + hw;
    const int64_t srcCy = int64_t{src.viewPos.y} * 65536 + hh;
    const int64_t negSin = -turn.sin;
    CQuadSampler sampler(*img);
    CCommitWarningScope oneWarning;
    sBox all = SBoxFromSize(*dst.PSZ());
    (void)dst.filterArea(all, [&](CBlockImage&, const sBox& piece) {
      SBlockPack* pack = dst.seekBlock(piece.x, piece.y, true);
      // Only committed destination tiles are written; the others keep their background.
      if (pack == nullptr || !pack->commit) return;
      const int32_t mask = dst.BlockMask();
      // Along a row px grows by whole pixels, so px >> 8 grows by 256 and
      // each product by its factor >> 8 times 256, exactly.
      const int64_t stepX = (turn.cos >> 8) * 256;
      const int64_t stepY = (negSin >> 8) * 256;
      // The first column's pixel centre relative to the paper centre.
      const int64_t px0 = int64_t{piece.x} * 65536 + 32768 - dstCx;
      for (int32_t y = piece.y; y < piece.y + piece.h; ++y) {
        const int64_t py = int64_t{y} * 65536 + 32768 - dstCy;
        Cardinal* row = reinterpret_cast<Cardinal*>(pack->vAddr) +
                        size_t(y & mask) * size_t(dst.BlockUnitSize());
        // The inverse turn: (cos, sin; -sin, cos) undoes the forward (cos, -sin; sin, cos).
        int64_t sx = TurnMul(turn.cos, px0) + TurnMul(turn.sin, py) + srcCx;
        int64_t sy = TurnMul(negSin, px0) + TurnMul(turn.cos, py) + srcCy;
        for (int32_t x = piece.x; x < piece.x + piece.w; ++x, sx += stepX, sy += stepY) {
          // Subtracting half a pixel turns the centre back into corner coordinates, so index names
          // the top-left of the 2 x 2.
          const SSample u = SplitSample(sx - 0x8000);
          const SSample v = SplitSample(sy - 0x8000);
          Cardinal pxs[4];
          sampler.read(u.index, v.index, pxs);
          int64_t w[4];
          // w[3] takes the remainder so the four weights sum to exactly 0x10000. Example: u.weight
          // 0.75 and v.weight 0.5 give 0.375, 0.125, 0.375, 0.125.
          w[0] = (u.weight * v.weight) >> 16;
          w[1] = ((0x10000 - u.weight) * v.weight) >> 16;
          w[2] = (u.weight * (0x10000 - v.weight)) >> 16;
          w[3] = 0x10000 - w[0] - w[1] - w[2];
          row[x & mask] = AlphaWeighted ? BlendAlphaWeighted(pxs, w) : BlendPlain(pxs, w);
        }
      }
    });
    // Any commit failure discards the whole layer.
    if (oneWarning.failures() != 0) return nullptr;
    FinishLayer(*layer, src, TPoint{int32_t(ax.view), int32_t(ay.view)}, paper);
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<CLayerData> makeRotateLayer(sSize paper, const CLayerData& src, Single degrees) {
  // Plain blending of all four channels.
  return MakeTurnedLayer<false>(paper, src, degrees);
}

std::unique_ptr<CLayerData> makeRotateLayer2(sSize paper, const CLayerData& src, Single degrees) {
  // Alpha-weighted blending.
  return MakeTurnedLayer<true>(paper, src, degrees);
}

// ===========================================================================
// Scaling

namespace {

std::unique_ptr<CLayerData> MakeScaledLayer(sSize paper, const CLayerData& src, int32_t w,
                                            int32_t h, bool alphaWeighted) {
  const CBlockVMTC* img = src.Image();
  if (img == nullptr || w <= 0 || h <= 0 || paper.x <= 0 || paper.y <= 0) return nullptr;
  // The view is scaled in proportion and truncated. Example: a 200 wide source at viewPos.x 50
  // scaled to w 100 with paper 80 gives vx 25 and width 25 + max(75, 80) = 105.
  const int64_t vx = int64_t{w} * src.viewPos.x / img->Width();
  const int64_t vy = int64_t{h} * src.viewPos.y / img->Height();
  const int64_t width = vx + std::max<int64_t>(w - vx, paper.x);
  const int64_t height = vy + std::max<int64_t>(h - vy, paper.y);
  if (!FitsInt32(vx) || !FitsInt32(vy)) return nullptr;
  try {
    auto layer = NewLayerLike(src, width, height, ltRaster);
    if (layer == nullptr) return nullptr;
    CBlockVMTC& dst = *layer->Image();
    CCommitWarningScope oneWarning;
    CScaleLayerImage scaler(*img, dst);
    const sBox from = SBoxFromSize(*img->PSZ());
    // The source fills (0, 0, w, h); the rest of the image, kept for the paper, is left blank.
    const sBox to{0, 0, w, h};
    if (!(alphaWeighted ? scaler.scale2(from, to) : scaler.scale(from, to))) return nullptr;
    if (oneWarning.failures() != 0) return nullptr;
    const TPoint view{int32_t(vx), int32_t(vy)};
    // The alpha-weighted form skips RefreshLayer: its mipmap caches and preview are not rebuilt
    // here.
    if (alphaWeighted) {
      layer->viewPos = view;
      layer->viewSize = paper;
      (void)dst.shrinkMemory(false);
      layer->copyAttr(src, true);
    } else {
      FinishLayer(*layer, src, view, paper);
    }
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<CLayerData> makeScaleLayer(sSize paper, const CLayerData& src, int32_t w,
                                           int32_t h) {
  // Plain scaling through scale.
  return MakeScaledLayer(paper, src, w, h, false);
}

std::unique_ptr<CLayerData> makeScaleLayer2(sSize paper, const CLayerData& src, int32_t w,
                                            int32_t h) {
  // Alpha-weighted scaling through scale2.
  return MakeScaledLayer(paper, src, w, h, true);
}
