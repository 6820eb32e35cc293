// Merging layers into one raster layer: binding a layer into the one below,
// binding onto a new layer, clipping groups, layer sets and the rasterising
// of text layers.
//
// Positions: a merged layer's pixel p + viewPos lies over paper pixel p, so a
// source layer's level 0 lands at (destination viewPos - source viewPos) and
// a text image, which sits at its text box on the paper, at (destination
// viewPos + text box origin).
//
// A blend that cannot commit a tile fails the whole merge: a merged layer
// with a hole in it would be handed on as if it were whole.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/layer2Detail.h"
#include "main/layers/layerBlend.h"
#include "main/raster/blocks.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"
#include "main/system/bugCheck.h"

using detail::layer2::IsPassThrough;
using detail::layer2::kMsgLayerInitFailed;

namespace {

constexpr std::string_view kMsgBindResizeFailed =
    "レイヤーのサイズ変更失敗により、レイヤー結合ができませんでした";

// The highest minor version number bindLayer knows.
constexpr uint32_t kBindMinorMax = 3;
// Versions up to this one merge sets through the old form.
constexpr uint32_t kLayerBindVersionOldSetMerge = 0x40000u;

// Saturates instead of wrapping, so Offset sums clamp: INT32_MAX + 1 stays INT32_MAX.
int32_t ClampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

TPoint Offset(TPoint a, TPoint b, int32_t sign) {
  return TPoint{ClampToInt32(int64_t{a.x} + sign * int64_t{b.x}),
                ClampToInt32(int64_t{a.y} + sign * int64_t{b.y})};
}

// Where level 0 of src lands in level 0 of dst.
TPoint LayerPosIn(const CLayerData& dst, const CLayerData& src) {
  // dst.viewPos - src.viewPos: dst at (10,0) and src at (4,3) give (6,-3).
  return Offset(dst.viewPos, src.viewPos, -1);
}

// Where a text layer's text image lands in level 0 of dst.
TPoint TextPosIn(const CLayerData& dst, const CLayerData& text) {
  return Offset(dst.viewPos, text.textBoxOrg(), +1);
}

sBox WholeBox(const CBlockVMTC& image) {
  return SBoxFromSize(*image.PSZ());
}

// All of src blended into dst at its place there: mixed, or for a member of a
// clipping group put through dst's alpha.
bool MixLayerIn(CLayerData& dst, const CLayerData& src, uint32_t version) {
  TPoint dpos = LayerPosIn(dst, src);
  sBox box = WholeBox(*src.Image());
  return dst.mixWithEx(src, dpos, box, version);
}
bool BltLayerIn(CLayerData& dst, const CLayerData& src, uint32_t version) {
  TPoint dpos = LayerPosIn(dst, src);
  sBox box = WholeBox(*src.Image());
  return dst.bltWithEx(src, dpos, box, version);
}

// The paper rectangle a layer contributes: a raster layer's level 0, a text
// layer's text box; markers contribute none.
std::optional<sBox> PaperBoxOf(const CLayerData& L) {
  // A raster layer with no image contributes nothing, just like a marker.
  if (L.LayerType() == ltRaster && L.Image() != nullptr) return SRectToSBox(L.getLayerRect());
  if (L.LayerType() == ltText) return L.textBox();
  return std::nullopt;
}

// The union of two boxes; an empty box adds nothing (by its corners it would
// pull in a pixel beside its origin).
void UniteBox(sBox& acc, const sBox& other) {
  // An empty acc takes the other box whole instead of being joined to it.
  if (other.w <= 0 || other.h <= 0) return;
  if (acc.w <= 0 || acc.h <= 0) {
    acc = other;
    return;
  }
  SBoxUnion(acc, other);
}

// Text image 0 of text into level 0 of dst at its paper position, the box
// (0, 0, box w, box h) of the image, through fnPut at alpha. True when
// nothing is there to blend.
bool BlendTextImage(CLayerData& dst, const CLayerData& text, sSize boxSize, Cardinal alpha,
                    fptrPixelPut4core fnPut) {
  // A missing or disabled text image counts as success, so an empty text layer does not fail a
  // merge.
  const TMTC* image = text.GetTextImage(0);
  if (image == nullptr || !image->isEnable()) return true;
  TPoint dpos = TextPosIn(dst, text);
  sBox box{0, 0, boxSize.x, boxSize.y};
  return dst.bltFromEx(0, *image, dpos, box, alpha, fnPut);
}

sSize BoxSizeOf(const sBox& box) {
  return sSize{box.w, box.h};
}

// Frees uniform tiles, refreshes the reduced levels and sizes the thumbnail.
void FinishMergedLayer(CLayerData& L, sSize thumbnail) {
  (void)L.Image()->shrinkMemory(false);
  L.updateMipmapCaches();
  (void)L.resizePreview(thumbnail.x, thumbnail.y);
}

// The empty layer a set is merged into: the set's area, the end marker's
// attributes, the set's mode (LM_STD for a pass-through set).
std::unique_ptr<CLayerData> NewMergedSetLayer(const CLayerMngr& m, int32_t begin, int32_t end) {
  // The set's area may start left of or above the paper, so viewPos is its negated origin: box.x
  // -20 gives viewPos.x 20. Type and mode are set after copyAttr, so the result is a raster layer
  // in the chosen mode whatever copyAttr copied.
  const CLayerData& E = *m.getLayer(end);
  const sBox box = m.calcLayersetArea(begin);
  const TLayerMode mode = IsPassThrough(E) ? LM_STD : E.Mode();
  auto R = std::make_unique<CLayerData>(begin, false);
  if (!R->createLayer(box.w, box.h, mode, ltRaster)) return nullptr;
  R->copyAttr(E, true);
  R->viewPos = TPoint{ClampToInt32(-int64_t{box.x}), ClampToInt32(-int64_t{box.y})};
  R->viewSize = m.getLayer(begin)->viewSize;
  R->SetLayerType(ltRaster);
  R->SetMode(mode);
  return R;
}

// Gives a layer of the list another opacity for the length of a scope.
class ScopedOpacity {
 public:
  // The destructor puts the saved opacity back on every way out, early return or exception alike.
  ScopedOpacity(CLayerData& layer, uint8_t opacity) : layer_(layer), saved_(layer.Opacity()) {
    layer_.SetOpacity(opacity);
  }
  ~ScopedOpacity() { layer_.SetOpacity(saved_); }
  ScopedOpacity(const ScopedOpacity&) = delete;
  ScopedOpacity& operator=(const ScopedOpacity&) = delete;

 private:
  CLayerData& layer_;
  uint8_t saved_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The layers merges start from.

std::unique_ptr<CLayerData> CLayerData::getBindBaseLayer(sSize ASize, TPoint AShift) const {
  // Builds a new raster of ASize that holds this layer drawn at AShift, with its opacity already
  // blended in. A layer of any other type returns an empty layer. Any failed tile commit gives
  // nullptr.
  try {
    auto L = std::make_unique<CLayerData>(index, undoMngr != nullptr);
    if (!L->createLayer(ASize.x, ASize.y, FLayerMode, ltRaster)) return nullptr;
    if (FLayerType == ltRaster) {
      const CBlockVMTC* level0 = Image();
      if (level0 == nullptr) return nullptr;
      L->viewPos = Offset(viewPos, AShift, +1);
      L->viewSize = viewSize;
      CCommitWarningScope commits;
      TPoint dpos = AShift;
      sBox box = WholeBox(*level0);
      if (!L->Image()->bltWithEx(*level0, dpos, box, FOpacity, BlendPutNormal) ||
          commits.failures() != 0)
        return nullptr;
      // copyAttr runs after the blit, and opacity is then set to 255: the blit already applied
      // FOpacity, so keeping it would apply it twice.
      L->copyAttr(*this, true);
      L->SetOpacity(255);
    } else if (FLayerType == ltText) {
      // A text layer's viewPos is AShift itself; its image is placed at AShift plus the text box
      // origin.
      L->viewPos = AShift;
      L->viewSize = viewSize;
      CCommitWarningScope commits;
      if (const TMTC* image = GetTextImage(0); image != nullptr && image->isEnable()) {
        TPoint dpos = Offset(AShift, textBoxOrg(), +1);
        sBox box = SBoxFromSize(*image->PSZ());
        if (!L->bltFromEx(0, *image, dpos, box, FOpacity, BlendPutNormal)) return nullptr;
      }
      if (commits.failures() != 0) return nullptr;
      L->copyAttr(*this, false);
      L->SetLayerType(ltRaster);
      L->SetOpacity(255);
    }
    return L;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Only text layers rasterize. The new layer covers the view area united with the text box, and the
// text is drawn at full strength.
std::unique_ptr<CLayerData> CLayerData::getRasterizeLayer() const {
  if (FLayerType != ltText) return nullptr;
  try {
    sBox box = SBoxFromSize(viewSize);
    UniteBox(box, FTextBox);
    if (box.w <= 0 || box.h <= 0) return nullptr;
    auto L = std::make_unique<CLayerData>(index, false);
    if (!L->createLayer(box.w, box.h, FLayerMode, ltRaster)) return nullptr;
    L->copyAttr(*this, true);
    L->SetLayerType(ltRaster);
    L->viewSize = viewSize;
    // A text box reaching left of or above the view moves the view right or down: FTextBox.x -15
    // gives viewPos.x 15.
    L->viewPos = TPoint{std::max(0, -FTextBox.x), std::max(0, -FTextBox.y)};
    CCommitWarningScope commits;
    if (!BlendTextImage(*L, *this, BoxSizeOf(FTextBox), 255, BlendPutNormal) ||
        commits.failures() != 0)
      return nullptr;
    const TPoint org = TextPosIn(*L, *this);
    // The reduced levels are refreshed only over the rectangle the text was drawn into.
    L->updateMipmapCaches(sBox{org.x, org.y, FTextBox.w, FTextBox.h});
    return L;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Binding a layer into the one below.

bool CLayerMngr::bindLayer(int32_t lower, int32_t upper, uint32_t version,
                           std::unique_ptr<CLayerData>* keepOld) {
  // Blends upper into a resized copy of lower, and that copy replaces lower. The upper layer stays
  // in the list. The old lower layer goes to keepOld when it is given.
  CLayerData* L = getLayer(lower);
  CLayerData* U = getLayer(upper);
  if (L == nullptr || U == nullptr || lower == upper) return false;
  const CBlockVMTC* upperImage = U->Image();
  if (upperImage == nullptr || L->Image() == nullptr) return false;
  // A clipped upper over an unclipped lower goes through the lower's alpha, and this path does not
  // depend on the minor version.
  const bool clippedBlit = U->isClipped() && !L->isClipped();
  const uint32_t minor = LayerBindMinor(version);
  // Checked before anything changes: an unknown version merges nothing.
  if (!clippedBlit && minor > kBindMinorMax) return false;

  const sRect lowerRect = L->getLayerRect();
  const sRect upperRect = U->getLayerRect();
  sRect f = lowerRect;
  // The result spans both rectangles. For lower x 0 to 100 and upper x -20 to 50, it spans -20 to
  // 100 (fw 120), and lower's image sits 20 in.
  SRectExtendByCorners(f, upperRect);
  const int64_t fw = int64_t{f.x1} - f.x0;
  const int64_t fh = int64_t{f.y1} - f.y0;
  std::unique_ptr<CLayerData> N;
  // An empty or over-wide span leaves N null, which is reported as a failed resize.
  if (fw > 0 && fh > 0 && fw <= INT32_MAX && fh <= INT32_MAX)
    N = L->createResizeLayer(sSize{int32_t(fw), int32_t(fh)},
                             TPoint{lowerRect.x0 - f.x0, lowerRect.y0 - f.y0});
  if (N == nullptr) {
    ShowWarning(kMsgBindResizeFailed);
    return false;
  }
  (void)N->resizePreview(prevSize.x, prevSize.y);
  N->__setUniqueID(L->getUniqueID());
  // Bit 1 of the version's high half selects a full copyAttr; otherwise only the title, opacity
  // and type are carried over.
  if (((version >> 16) & 2u) != 0) {
    N->copyAttr(*L, true);
  } else {
    N->title = L->title;
    N->SetOpacity(L->Opacity());
    N->SetLayerType(L->LayerType());
  }

  bool ok;
  {
    // When upper sits deeper than lower in the old-style groups, lower's opacity scales it: 128
    // and 128 give about 64.
    const uint8_t upperOpacity = L->getGroupLevel() < U->getGroupLevel()
                                     ? uint8_t(MulDiv255(U->Opacity(), L->Opacity()))
                                     : U->Opacity();
    // The block scope restores U's own opacity before the result is checked.
    ScopedOpacity groupOpacity(*U, upperOpacity);
    CCommitWarningScope commits;
    TPoint dpos{upperRect.x0 - f.x0, upperRect.y0 - f.y0};
    sBox box = WholeBox(*upperImage);
    if (clippedBlit) {
      // At opacity 0 the clipped layer adds nothing, which is no failure.
      ok = U->Opacity() == 0 ||
           N->Image()->clipBltBlkTCToLyr(*upperImage, U->getBlendInfo(), dpos, box, false);
    } else if (minor == 0) {
      // Minor version 0 uses the plain mix; others pass the version on.
      ok = N->mixWith(*U, dpos, box);
    } else {
      ok = N->mixWithEx(*U, dpos, box, version);
    }
    ok = ok && commits.failures() == 0;
  }
  if (!ok) return false;

  (void)N->Image()->shrinkMemory(false);
  N->updateMipmapCaches();
  N->updatePreview();
  // renumberIndex runs after the swap so the list's numbering covers the new layer.
  std::unique_ptr<CLayerData> old = __replaceLayerData(lower, std::move(N));
  if (keepOld != nullptr) *keepOld = std::move(old);
  renumberIndex();
  return true;
}

// ---------------------------------------------------------------------------
// Binding onto a new layer.

std::unique_ptr<CLayerData> CLayerMngr::getBindLayer(int32_t base, int32_t bind,
                                                     uint32_t version) const {
  // Leaves the stack untouched. Both layers must be raster or text. The result covers base's view
  // area and both paper boxes. shift puts the result's viewPos at the negated box origin: box.x
  // -10 with B.viewPos.x 5 gives shift.x 5, and getBindBaseLayer sets viewPos.x to 5 + 5 = 10.
  const CLayerData* B = getLayer(base);
  const CLayerData* X = getLayer(bind);
  if (B == nullptr || X == nullptr) return nullptr;
  const std::optional<sBox> baseBox = PaperBoxOf(*B);
  const std::optional<sBox> bindBox = PaperBoxOf(*X);
  if (!baseBox || !bindBox) return nullptr;
  try {
    sBox box = SBoxFromSize(B->viewSize);
    UniteBox(box, *baseBox);
    UniteBox(box, *bindBox);
    const TPoint shift = Offset(TPoint{-box.x, -box.y}, B->viewPos, -1);
    std::unique_ptr<CLayerData> R = B->getBindBaseLayer(BoxSizeOf(box), shift);
    if (R == nullptr) return nullptr;
    R->__setUniqueID(B->getUniqueID());

    // bind goes through base's alpha only when it is clipped and base is not.
    const bool clipped = X->isClipped() && !B->isClipped();
    CCommitWarningScope commits;
    bool ok;
    if (X->LayerType() == ltRaster) {
      ok = clipped ? BltLayerIn(*R, *X, version) : MixLayerIn(*R, *X, version);
    } else {
      // A text layer is blended through its mode's pixel functions at its own opacity.
      const SLayerParam& param = GetLayerParam(X->Mode());
      ok = BlendTextImage(*R, *X, BoxSizeOf(X->textBox()), X->Opacity(),
                          clipped ? param.fnBlt : param.fnMix);
    }
    if (!ok || commits.failures() != 0) return nullptr;
    FinishMergedLayer(*R, prevSize);
    return R;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Clipping groups.

std::unique_ptr<CLayerData> CLayerMngr::bindClipGroup(int32_t index) const {
  // Copies the base, then puts each visible member with an image through the base's alpha. k walks
  // every layer countClipMember covers, including set markers, which have no image to draw.
  const CLayerData* P = getLayer(index);
  if (P == nullptr || P->Image() == nullptr) return nullptr;
  try {
    auto R = std::make_unique<CLayerData>(index, false);
    if (!R->createLayer(P->Image()->Width(), P->Image()->Height(), P->Mode(), ltRaster) ||
        !R->copy(*P)) {
      ShowWarning(kMsgLayerInitFailed);
      return nullptr;
    }
    const int32_t n = countClipMember(index);
    for (int32_t k = 1; k <= n; ++k) {
      const CLayerData* M = getLayer(index + k);
      if (M == nullptr || !M->Visible() || M->Image() == nullptr) continue;
      TPoint dpos = R->viewPos;
      sBox box{M->viewPos.x, M->viewPos.y, M->viewSize.x, M->viewSize.y};
      (void)R->Image()->clipBltBlkTCToLyr(*M->Image(), M->getBlendInfo(), dpos, box, false);
    }
    return R;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The base is drawn first: a raster or text base through getBindBaseLayer at no shift, or a
// non-pass-through set through getMergedLayerSet. Each visible member is then put through the
// base's alpha, and a member set is merged first. Invisible members are skipped, and a
// pass-through or begin-marker base gives nullptr.
std::unique_ptr<CLayerData> CLayerMngr::getBindClippingGroupLayer(int32_t index,
                                                                  uint32_t version) {
  if (!chkIndex(index) || !isClippingGroup(index)) return nullptr;
  const int32_t parent = getClipParent(index);
  const int32_t n = countClipMember(parent);
  const CLayerData& P = *getLayer(parent);
  try {
    std::unique_ptr<CLayerData> R;
    if (P.LayerType() == ltRaster || P.LayerType() == ltText) {
      if (P.Image() == nullptr) return nullptr;
      R = P.getBindBaseLayer(sSize{P.Image()->Width(), P.Image()->Height()}, TPoint{0, 0});
    } else if (P.LayerType() == ltSetEnd && !IsPassThrough(P)) {
      R = getMergedLayerSet(parent, version);
    }
    if (R == nullptr) return nullptr;

    CCommitWarningScope commits;
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t i = parent + k;
      const CLayerData& M = *getLayer(i);
      int32_t last = i;
      if (M.LayerType() == ltSetBegin) {
        last = pairIndex(i);
        if (QR_BUG_IF(last < 0)) return nullptr;
      }
      if (M.Visible()) {
        bool ok = true;
        if (M.LayerType() == ltSetBegin) {
          std::unique_ptr<CLayerData> S = getMergedLayerSet(last, version);
          if (S == nullptr) return nullptr;
          ok = BltLayerIn(*R, *S, version);
        } else if (M.LayerType() == ltRaster && M.Image() != nullptr) {
          ok = BltLayerIn(*R, M, version);
        } else if (M.LayerType() == ltText) {
          ok = BlendTextImage(*R, M, BoxSizeOf(M.textBox()), M.Opacity(),
                              GetLayerParam(M.Mode()).fnBlt);
        }
        if (!ok || commits.failures() != 0) return nullptr;
      }
      // k jumps to the member's last layer, so a set's inner layers are not visited again. For
      // parent 3 and a set from 4 to 7, k becomes 4 and the next member is 8.
      k = last - parent;
    }
    return R;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Layer sets.

sBox CLayerMngr::calcLayersetArea(int32_t beginIndex) const {
  // Starts from the begin marker's view area and adds each layer's paper box, or each nested set's
  // area by recursion. Clipping members above a layer are skipped via c, so they add nothing. A
  // non-begin index or a begin with no end gives an empty box.
  if (!isType(beginIndex, ltSetBegin)) return sBox{0, 0, 0, 0};
  const int32_t end = pairIndex(beginIndex);
  if (end < 0) return sBox{0, 0, 0, 0};
  sBox box = SBoxFromSize(getLayer(beginIndex)->viewSize);
  for (int32_t i = beginIndex + 1; i < end;) {
    const CLayerData& L = *getLayer(i);
    const int32_t c = countClipMember(i);
    int32_t last = i;
    if (L.LayerType() == ltSetBegin) {
      last = pairIndex(i);
      if (QR_BUG_IF(last < 0)) break;
      UniteBox(box, calcLayersetArea(i));
    } else if (const std::optional<sBox> r = PaperBoxOf(L)) {
      UniteBox(box, *r);
    }
    i = last + c + 1;
  }
  return box;
}

std::unique_ptr<CLayerData> CLayerMngr::getMergedLayerSet(int32_t endIndex, uint32_t version) {
  if (!isType(endIndex, ltSetEnd)) return nullptr;
  // Versions up to kLayerBindVersionOldSetMerge use the opacity-product form.
  if (version <= kLayerBindVersionOldSetMerge) return MergeLayerSetOldForm(endIndex, version);
  const int32_t begin = pairIndex(endIndex);
  if (begin < 0) return nullptr;
  try {
    std::unique_ptr<CLayerData> R = NewMergedSetLayer(*this, begin, endIndex);
    if (R == nullptr) return nullptr;

    // The layers below each open pass-through set; the layer drawn on is a
    // copy of the top one.
    std::vector<std::unique_ptr<CLayerData>> below;
    std::unique_ptr<CLayerData> cur = std::move(R);
    CCommitWarningScope commits;
    for (int32_t i = begin + 1; i < endIndex;) {
      const CLayerData& L = *getLayer(i);
      const int32_t c = countClipMember(i);
      int32_t last = i;
      bool ok = true;
      // Other sets are jumped over, so an end marker met here closes a pass-through set opened
      // above. Its copy is blended into the layer below at the set's opacity, in pass-through
      // mode, and that layer becomes the one drawn on again.
      if (L.LayerType() == ltSetEnd) {
        if (QR_BUG_IF(below.empty())) return nullptr;
        cur->SetOpacity(L.Opacity());
        cur->SetMode(LM_PASSTHROUGH);
        TPoint dpos{0, 0};
        sBox sbox = WholeBox(*cur->Image());
        ok = below.back()->mixWithEx(*cur, dpos, sbox, version);
        cur = std::move(below.back());
        below.pop_back();
      } else if (L.LayerType() == ltSetBegin) {
        last = pairIndex(i);
        if (QR_BUG_IF(last < 0)) return nullptr;
        // An invisible or fully transparent set keeps last at its end, so the whole set is
        // skipped, its end marker included. Otherwise that marker would pop an unopened level.
        if (L.Visible() && L.Opacity() != 0) {
          if (IsPassThrough(L)) {
            auto copy = std::make_unique<CLayerData>(begin, false);
            if (!copy->createLayer(*cur)) return nullptr;
            below.push_back(std::move(cur));
            cur = std::move(copy);
            // last = i steps into the pass-through set's layers; its own end marker later closes
            // it.
            last = i;
          } else {
            // A set with clipping members is merged as a clipping group; that call locates the
            // group from the end marker.
            std::unique_ptr<CLayerData> S = c > 0 ? getBindClippingGroupLayer(last, version)
                                                  : getMergedLayerSet(last, version);
            if (S == nullptr) return nullptr;
            ok = MixLayerIn(*cur, *S, version);
          }
        }
      } else if (L.Visible() && L.Opacity() != 0) {
        if (c > 0) {
          std::unique_ptr<CLayerData> G = getBindClippingGroupLayer(i, version);
          if (G == nullptr) return nullptr;
          ok = MixLayerIn(*cur, *G, version);
        } else if (L.LayerType() == ltRaster && L.Image() != nullptr) {
          ok = MixLayerIn(*cur, L, version);
        } else if (L.LayerType() == ltText) {
          ok = BlendTextImage(*cur, L, BoxSizeOf(L.textBox()), L.Opacity(),
                              GetLayerParam(L.Mode()).fnMix);
        }
      }
      if (!ok || commits.failures() != 0) return nullptr;
      // Clipping members are already inside the merged group, so they are stepped over.
      i = last + c + 1;
    }
    // Every pass-through set opened in the loop must have been closed by its end marker.
    if (QR_BUG_IF(!below.empty())) return nullptr;
    FinishMergedLayer(*cur, prevSize);
    cur->updatePreview();
    return cur;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The old form keeps one layer and multiplies the opacity of each nested
// pass-through set into the layers inside it: x * y * 32897 >> 23, the /255
// product.
std::unique_ptr<CLayerData> CLayerMngr::MergeLayerSetOldForm(int32_t endIndex, uint32_t version) {
  // One layer is kept, and groupOpacity holds the product for each open pass-through set. Each
  // layer is blended at its own opacity times that product: a pass-through set at 128 inside
  // another at 128 gives 64. Opacity-0 layers are not skipped here. An invisible pass-through set
  // is skipped whole, end marker included.
  const int32_t begin = pairIndex(endIndex);
  if (begin < 0) return nullptr;
  try {
    std::unique_ptr<CLayerData> R = NewMergedSetLayer(*this, begin, endIndex);
    if (R == nullptr) return nullptr;

    std::vector<Cardinal> groupOpacity{255};
    CCommitWarningScope commits;
    for (int32_t i = begin + 1; i < endIndex;) {
      CLayerData& L = *getLayer(i);
      const int32_t c = countClipMember(i);
      const auto scaled = [&](Cardinal opacity) {
        return uint8_t(MulDiv255(groupOpacity.back(), opacity));
      };
      int32_t last = i;
      bool ok = true;
      if (L.LayerType() == ltSetEnd) {
        if (QR_BUG_IF(groupOpacity.size() < 2)) return nullptr;
        groupOpacity.pop_back();
      } else if (L.LayerType() == ltSetBegin) {
        last = pairIndex(i);
        if (QR_BUG_IF(last < 0)) return nullptr;
        if (L.Visible()) {
          if (IsPassThrough(L)) {
            groupOpacity.push_back(scaled(L.Opacity()));
            last = i;
          } else {
            std::unique_ptr<CLayerData> S = c > 0 ? getBindClippingGroupLayer(last, version)
                                                  : MergeLayerSetOldForm(last, version);
            if (S == nullptr) return nullptr;
            ok = MixLayerIn(*R, *S, version);
          }
        }
      } else if (L.Visible()) {
        if (c > 0) {
          std::unique_ptr<CLayerData> G = getBindClippingGroupLayer(i, version);
          if (G == nullptr) return nullptr;
          // The merged group's own opacity is replaced by the member-scaled value before it is
          // mixed.
          G->SetOpacity(scaled(L.Opacity()));
          ok = MixLayerIn(*R, *G, version);
        } else if (L.LayerType() == ltRaster && L.Image() != nullptr) {
          // The stack's layer carries the scaled opacity only for this blend; ScopedOpacity puts
          // the old value back.
          ScopedOpacity opacity(L, scaled(L.Opacity()));
          ok = MixLayerIn(*R, L, version);
        } else if (L.LayerType() == ltText) {
          ok = BlendTextImage(*R, L, BoxSizeOf(L.textBox()), scaled(L.Opacity()),
                              GetLayerParam(L.Mode()).fnMix);
        }
      }
      if (!ok || commits.failures() != 0) return nullptr;
      i = last + c + 1;
    }
    FinishMergedLayer(*R, prevSize);
    R->updatePreview();
    return R;
  } catch (const std::exception&) {
    return nullptr;
  }
}
