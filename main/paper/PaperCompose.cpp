// Compositing the document into its five view levels. Every level is built
// from the layers' own reduced level of the same number, never by reducing
// the level above, so each level is exact for its scale.
//
// Coordinates: a box is in the pixels of the level being built. A layer's
// pixels for that box lie in its level image at the box moved by the layer's
// level origin (CLayerData::GetMipmapOriginPos); the flow image's by its own
// origin.
//
// Scratch images (per level): C, the clipping image, holds a clipping group's
// base while its clipped layers are blended onto it; S, the set image, holds
// the composite of a layer set. Both are left cleared to kTransparentColor in
// the box after each use, so the next use starts from transparency. A set's
// composite is parked in its begin marker's level image (and a pass-through
// set's backdrop and result in its two markers), which is why those images
// are only meaningful during a composite.
//
// A running free transform of the image or selection move draws, in place of
// their tiles, the raster layers that follow a drag of the selected layers
// (CanDragMove); the old routine has only the transform, for the layers that
// move with the active one, and draws it without asking for a convex frame.
//
// Two generations of the routine: MergeLayers for bind versions above
// $40000, and MergeLayersOld for older documents, which group layers by
// group level and know pass-through sets only as opacity scopes. The old one
// must stay exactly as it was: records made with it replay through it, and
// inside old sets a member's opacity counts twice (once in the opacity the
// walk passes, once more in the mix).
#include "main/paper/Paper.h"

#include <algorithm>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/paper/paperComposeDetail.h"
#include "main/raster/blocks.h"
#include "main/raster/boxBands.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "main/system/bugCheck.h"
#include "main/text/textEditor.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

using namespace paperwalk;

// ---------------------------------------------------------------------------
// Locks.

TPaperWriteLock::TPaperWriteLock(TPaper& APaper) {
  if (APaper.changeOwner_.load(std::memory_order_acquire) == std::this_thread::get_id()) return;
  APaper.changeLock_.lock();
  APaper.changeOwner_.store(std::this_thread::get_id(), std::memory_order_release);
  paper_ = &APaper;
}

TPaperWriteLock::~TPaperWriteLock() {
  if (paper_ == nullptr) return;
  paper_->changeOwner_.store(std::thread::id{}, std::memory_order_release);
  paper_->changeLock_.unlock();
}

TPaperWriteLock TPaper::lockForChange() {
  return TPaperWriteLock(*this);
}

namespace {

[[nodiscard]] sBox Moved(const sBox& box, const TPoint& by) {
  return sBox{box.x + by.x, box.y + by.y, box.w, box.h};
}

// The rows of one band of a level's composite; 0 (the whole box in one band)
// when the composite must run in one piece:
// - a free transform or a selection move draws its preview, and the engines
//   keep working state while they draw;
// - a layer has a dissolve pattern, whose generator restarts at every blit,
//   so cutting the box would change its pixels;
// - a set's cache (a marker's level image, written during the composite)
//   lies on its tile grid so that a band's rows share a tile with another
//   band's, and two threads would commit the same tile.
constexpr int32_t kComposeBandRows = 64;

[[nodiscard]] int32_t ComposeBandRows(const TPaper& paper, const CLayerMngr& layers,
                                      int32_t level) {
  if (paper.isTransformImage() || paper.SelectSplitter() != nullptr) return 0;
  for (int32_t i = 0; i <= layers.getMaxIndex(); ++i) {
    const CLayerData& L = *layers.getLayer(i);
    if (L.ditherEnable) return 0;
    if (L.LayerType() != ltSetBegin && L.LayerType() != ltSetEnd) continue;
    const CBlockVMTC* cache = L.GetImage(level);
    if (cache == nullptr) continue;
    const int32_t edge = 1 << cache->BlockShift();
    if (kComposeBandRows % edge != 0 || L.GetMipmapOriginY(level) % edge != 0) return 0;
  }
  return kComposeBandRows;
}

// Which scratch images a composite of the stack uses: the clipping image for
// a clipping group (a clipped layer), the set image for a set.
struct SScratchNeed {
  bool clipping = false;
  bool set = false;
};
[[nodiscard]] SScratchNeed ScratchNeed(const CLayerMngr& layers) {
  SScratchNeed need;
  for (int32_t i = 0; i <= layers.getMaxIndex(); ++i) {
    const CLayerData& L = *layers.getLayer(i);
    need.clipping = need.clipping || L.isClipped();
    need.set = need.set || IsSetBegin(L);
  }
  return need;
}

// One composite of one box of one level, with the level's two scratch
// images and the flow image (nullptr: none).
class LevelComposer {
 public:
  LevelComposer(TPaper& paper, TMTC& clip, TMTC& set, const TFlowImage* flow, int32_t level,
                const sBox& box, bool oldRoutine)
      : paper_(paper),
        layers_(*paper.__getLayerMngr()),
        level_(level),
        box_(box),
        version_(paper.LayerBindVersion()),
        shown_(paper.isVisCanvasColor()),
        clip_(clip),
        set_(set),
        flowLayer_(FlowLayerOf(paper, flow)),
        oldRoutine_(oldRoutine),
        activeLayer_(paper.ActiveLayer()) {
    // Decided once per composite: the merge thread renders one frame of the
    // transform (its snapshot) in the whole box.
    if (paper.isTransformImage() &&
        (oldRoutine || paper.FreeTransformer()->PreviewPointsAreConvex()))
      transform_ = paper.FreeTransformer();
    if (!oldRoutine) move_ = paper.SelectSplitter();
    // Only a flow image the composite shows is asked for its level, so that
    // a reduced level nobody shows is never made.
    if (flow != nullptr && (flowLayer_ >= 0 || paper.MergeFlowImageLast())) {
      flowImage_ = &flow->GetMipmapImage(level);
      flowOrigin_ = TPoint{flow->GetMipmapOriginX(level), flow->GetMipmapOriginY(level)};
    }
  }

  // The layers onto the view image, canvas already filled.
  void MergeLayers(TMTC& view);
  void MergeLayersOld(TMTC& view);
  // The set beginning at s composited into target over the box: onto a copy
  // of backdrop when given, else onto what target holds. With prepass every
  // visible nested set that is not pass-through is composited into its begin
  // marker's cache first. False when s begins no set.
  bool MergeLayerSet(int32_t s, TMTC& target, const TMTC* backdrop, bool prepass);
  // The old form: target cleared, then the members, each with its opacity
  // applied twice. True at once for a pass-through set.
  bool MergeLayerSetOld(int32_t s, TMTC& target);
  // The flow image over everything, each pixel at its own alpha.
  void PutFlowLast(TMTC& view, bool withAlpha);

 private:
  [[nodiscard]] const CLayerData& At(int32_t i) const { return *layers_.getLayer(i); }
  [[nodiscard]] int32_t EndOf(int32_t i) const { return SetEndOf(layers_, i); }
  [[nodiscard]] bool Stopped() const {
    return paper_.StopMergeFlag();
  }
  [[nodiscard]] TPoint Dest() const { return TPoint{box_.x, box_.y}; }
  // Which running engine draws raster layer j instead of its tiles.
  enum class TDrawnBy : uint8_t { Tiles, Transform, Move };
  [[nodiscard]] TDrawnBy DrawnBy(int32_t j) const {
    if ((transform_ == nullptr && move_ == nullptr) || At(j).LayerType() != ltRaster)
      return TDrawnBy::Tiles;
    const bool follows =
        oldRoutine_ ? layers_.canMoveTogether(activeLayer_, j) : paper_.CanDragMove(j);
    if (!follows) return TDrawnBy::Tiles;
    return transform_ != nullptr ? TDrawnBy::Transform : TDrawnBy::Move;
  }
  [[nodiscard]] sBox SourceBoxOf(const CLayerData& L) const {
    return Moved(box_, L.GetMipmapOriginPos(level_));
  }

  void Clear(TMTC& image) const {
    sBox b = box_;
    image.fillBox(b, kClear);
  }
  // src over the box into dst at the same place, all four bytes.
  void CopyImage(TMTC& dst, const TMTC& src) const {
    TPoint d = Dest();
    sBox b = box_;
    dst.copyArea(src, d, b);
  }
  // src over the box into the level image of marker M (its cache).
  void CacheInto(const CLayerData& M, const TMTC& src) const {
    CBlockVMTC* cache = M.GetImage(level_);
    if (cache == nullptr) return;
    const TPoint origin = M.GetMipmapOriginPos(level_);
    TPoint d{box_.x + origin.x, box_.y + origin.y};
    sBox b = box_;
    cache->bltFrom(src, d, b, 255);
  }
  // Layer j's own pixels (or a marker's cache) into dst as they are; tiles
  // never painted and transparent are passed over.
  void CopyLayer(TMTC& dst, int32_t j) const;
  // Layer j onto dst with its mode and opacity times `opacity`: blended
  // (dst opaque) or mixed (dst with alpha). A marker gives its cache.
  void PutLayer(TMTC& dst, int32_t j, bool mix, Cardinal opacity) const;
  // The image src (over the box) onto dst as layer L.
  void PutImage(TMTC& dst, const TMTC& src, const sBox& srcBox, const CLayerData& L, bool mix,
                Cardinal opacity) const {
    TPoint d = Dest();
    sBox b = srcBox;
    if (mix) {
      LayerMixImageToEx(dst, src, L, d, b, version_, opacity);
    } else {
      LayerBltImageToEx(dst, src, d, b, L, version_, opacity, true);
    }
  }
  // A clipping group of the current routine based at i with c clipped
  // layers, put onto target; returns the base's last index (its end marker
  // when the base is a set).
  int32_t ClipGroup(int32_t i, int32_t c, TMTC& target, bool mix, bool insideSet);
  // The old routines' clipped layers above the base (or its set's end
  // marker) at i, blended onto the clipping image at `opacity`; an end
  // marker among them closes a pass-through scope of P.
  void OldClippedLayers(int32_t i, int32_t c, Cardinal opacity, std::vector<Cardinal>& P);

  TPaper& paper_;
  CLayerMngr& layers_;
  const int32_t level_;
  const sBox box_;
  const uint32_t version_;
  const bool shown_;
  TMTC& clip_;
  TMTC& set_;
  const int32_t flowLayer_;
  const bool oldRoutine_;
  const int32_t activeLayer_;
  const TMTC* flowImage_ = nullptr;
  TPoint flowOrigin_{0, 0};
  TSelectTransform* transform_ = nullptr;
  const TSelectMove* move_ = nullptr;
};

void LevelComposer::CopyLayer(TMTC& dst, int32_t j) const {
  const CLayerData& L = At(j);
  TPoint d = Dest();
  if (j == flowLayer_ && flowImage_ != nullptr) {
    sBox b = Moved(box_, flowOrigin_);
    dst.copyArea(*flowImage_, d, b);
    return;
  }
  sBox b = SourceBoxOf(L);
  if (L.isTextLayer()) {
    if (const TMTC* text = L.GetTextImage(level_)) dst.copyArea(*text, d, b);
    return;
  }
  switch (DrawnBy(j)) {
    case TDrawnBy::Transform:
      transform_->CopyPreviewLayer(dst, L, box_, level_, 255);
      return;
    case TDrawnBy::Move:
      move_->CopyPreviewLayer(dst, L, box_, level_);
      return;
    case TDrawnBy::Tiles:
      break;
  }
  if (const CBlockVMTC* tiles = L.GetImage(level_)) tiles->bltTo(dst, d, b, 255, true);
}

void LevelComposer::PutLayer(TMTC& dst, int32_t j, bool mix, Cardinal opacity) const {
  const CLayerData& L = At(j);
  if (j == flowLayer_ && flowImage_ != nullptr) {
    PutImage(dst, *flowImage_, Moved(box_, flowOrigin_), L, mix, opacity);
    return;
  }
  if (L.isTextLayer()) {
    if (const TMTC* text = L.GetTextImage(level_))
      PutImage(dst, *text, SourceBoxOf(L), L, mix, opacity);
    return;
  }
  switch (DrawnBy(j)) {
    case TDrawnBy::Transform:
      if (mix) {
        transform_->MixPreviewLayer(dst, L, box_, level_, version_, uint8_t(opacity));
      } else {
        transform_->BltPreviewLayer(dst, L, box_, level_, uint8_t(opacity));
      }
      return;
    case TDrawnBy::Move:
      // Only the current routine draws a move, and it puts every raster
      // layer at 255: the layer's own opacity applies inside.
      if (mix) {
        move_->MixPreviewLayer(dst, L, box_, level_);
      } else {
        move_->BltPreviewLayer(dst, L, box_, level_);
      }
      return;
    case TDrawnBy::Tiles:
      break;
  }
  TPoint d = Dest();
  sBox b = SourceBoxOf(L);
  if (mix) {
    L.mixToEx(dst, level_, d, b, version_, opacity);
  } else {
    L.bltToEx(dst, level_, d, b, version_, opacity);
  }
}

int32_t LevelComposer::ClipGroup(int32_t i, int32_t c, TMTC& target, bool mix, bool insideSet) {
  const CLayerData& L = At(i);
  if (!insideSet) {
    // Clipped sets are composited once here and blended from their caches.
    const int32_t base = IsSetBegin(L) ? EndOf(i) : i;
    for (int32_t e = 1; e <= c; ++e) {
      const int32_t m = base + e;
      if (!IsSetBegin(At(m))) continue;
      MergeLayerSet(m, set_, nullptr, true);
      CacheInto(At(m), set_);
      Clear(set_);
      e = EndOf(m) - base;
    }
  }
  if (IsSetBegin(L)) {
    if (insideSet) {
      CopyLayer(clip_, i);
    } else {
      MergeLayerSet(i, set_, nullptr, true);
      CopyImage(clip_, set_);
      Clear(set_);
    }
    i = EndOf(i);
  } else if (L.LayerType() != ltSetEnd) {
    CopyLayer(clip_, i);
  }
  // Blending keeps the base's alpha: the clipped layers show only where the
  // base has coverage.
  for (int32_t f = 1; f <= c; ++f) {
    const int32_t m = i + f;
    const CLayerData& M = At(m);
    if (IsVisible(M)) PutLayer(clip_, m, false, 255);
    if (IsSetBegin(M)) f = EndOf(m) - i;
  }
  PutImage(target, clip_, box_, L, mix, 255);
  Clear(clip_);
  return i;
}

void LevelComposer::MergeLayers(TMTC& view) {
  const bool mix = !shown_;
  int32_t i = 0;
  while (i <= layers_.getMaxIndex() && !Stopped()) {
    const CLayerData& L = At(i);
    const int32_t c = layers_.countClipMember(i);
    if (PassOver(layers_, i, c, true)) continue;
    if (c > 0) {
      i = ClipGroup(i, c, view, mix, false);
    } else if (IsSetBegin(L)) {
      const TMTC* backdrop = IsPassThrough(L) ? &view : nullptr;
      if (MergeLayerSet(i, set_, backdrop, true)) PutImage(view, set_, box_, L, mix, 255);
      i = EndOf(i);
      Clear(set_);
    } else if (L.LayerType() != ltSetEnd) {
      PutLayer(view, i, mix, 255);
    }
    i += c + 1;
  }
}

bool LevelComposer::MergeLayerSet(int32_t s, TMTC& target, const TMTC* backdrop, bool prepass) {
  if (!layers_.chkIndex(s) || !IsSetBegin(At(s))) return false;
  const int32_t end = EndOf(s);
  if (prepass) {
    // Nested sets are composited before the members need them; a set's own
    // composite caches its nested sets, so the walk goes on past it.
    int32_t b = s + 1;
    while (b < end) {
      const CLayerData& N = At(b);
      if (IsSetBegin(N) && (!IsVisible(N) || !IsPassThrough(N))) {
        if (IsVisible(N)) {
          MergeLayerSet(b, target, nullptr, true);
          CacheInto(N, target);
          Clear(target);
        }
        b = EndOf(b) + 1;
        continue;
      }
      ++b;
    }
  }
  if (backdrop != nullptr) CopyImage(target, *backdrop);
  int32_t a = s + 1;
  while (a < end) {
    const CLayerData& M = At(a);
    const int32_t c = layers_.countClipMember(a);
    if (PassOver(layers_, a, c, true)) continue;
    if (c > 0) {
      a = ClipGroup(a, c, target, true, true);
    } else if (IsSetBegin(M)) {
      const int32_t e = EndOf(a);
      if (IsPassThrough(M)) {
        // The backdrop is parked in the begin marker and the members are
        // composited over it; the result, in the end marker, then passes
        // through onto the backdrop at the set's opacity.
        const CLayerData& E = At(e);
        CacheInto(M, target);
        MergeLayerSet(a, target, nullptr, false);
        CacheInto(E, target);
        Clear(target);
        CopyLayer(target, a);
        PutLayer(target, e, true, 255);
      } else {
        PutLayer(target, a, true, 255);
      }
      a = e;
    } else if (M.LayerType() != ltSetEnd) {
      PutLayer(target, a, true, 255);
    }
    a += c + 1;
  }
  return true;
}

void LevelComposer::OldClippedLayers(int32_t i, int32_t c, Cardinal opacity,
                                     std::vector<Cardinal>& P) {
  for (int32_t f = 1; f <= c; ++f) {
    const int32_t m = i + f;
    const CLayerData& M = At(m);
    if (!IsVisible(M)) {
      if (IsSetBegin(M)) f = EndOf(m) - i;
      continue;
    }
    if (IsSetBegin(M)) {
      if (IsPassThrough(M)) break;
      PutLayer(clip_, m, false, opacity);
      f = EndOf(m) - i;
    } else if (M.LayerType() == ltSetEnd) {
      if (P.size() > 1) P.pop_back();
    } else {
      PutLayer(clip_, m, false, opacity);
    }
  }
}

void LevelComposer::MergeLayersOld(TMTC& view) {
  const bool mix = !shown_;
  // Opacity by group level (G) and by pass-through depth (P).
  std::array<Cardinal, CLayerData::kMaxGroupLevel + 2> G;
  G.fill(255);
  std::vector<Cardinal> P{255};
  int32_t i = 0;
  while (i <= layers_.getMaxIndex() && !Stopped()) {
    const CLayerData& L = At(i);
    const int32_t c = layers_.countClipMember(i);
    if (PassOver(layers_, i, c, false)) continue;
    const auto g = size_t(std::clamp(L.getGroupLevel(), 0, CLayerData::kMaxGroupLevel));
    G[g + 1] = MulDiv255(G[g], L.Opacity());
    const Cardinal o = MulDiv255(G[g], P.back());
    if (c > 0) {
      const int32_t base = IsSetBegin(L) ? EndOf(i) : i;
      for (int32_t b = 1; b <= c; ++b) {
        const int32_t m = base + b;
        const CLayerData& M = At(m);
        if (!IsSetBegin(M) || IsPassThrough(M)) continue;
        MergeLayerSetOld(m, set_);
        CacheInto(M, set_);
        Clear(set_);
        b = EndOf(m) - base;
      }
      if (IsSetBegin(L)) {
        MergeLayerSetOld(i, set_);
        CopyImage(clip_, set_);
        Clear(set_);
        i = EndOf(i);
      } else if (L.LayerType() != ltSetEnd) {
        CopyLayer(clip_, i);
      }
      OldClippedLayers(i, c, P.back(), P);
      PutImage(view, clip_, box_, L, mix, o);
      Clear(clip_);
    } else if (IsSetBegin(L)) {
      if (IsPassThrough(L)) {
        P.push_back(MulDiv255(P.back(), L.Opacity()));
      } else {
        if (MergeLayerSetOld(i, set_)) PutImage(view, set_, box_, L, mix, o);
        i = EndOf(i);
        Clear(set_);
      }
    } else if (L.LayerType() == ltSetEnd) {
      if (P.size() > 1) P.pop_back();
    } else {
      PutLayer(view, i, mix, o);
    }
    i += c + 1;
  }
}

bool LevelComposer::MergeLayerSetOld(int32_t s, TMTC& target) {
  if (!layers_.chkIndex(s) || !IsSetBegin(At(s))) return false;
  // Its members are drawn by the caller, inside an opacity scope.
  if (IsPassThrough(At(s))) return true;
  const int32_t end = EndOf(s);
  for (int32_t b = s + 1; b < end; ++b) {
    const CLayerData& N = At(b);
    if (!IsSetBegin(N) || IsPassThrough(N)) continue;
    if (IsVisible(N)) {
      MergeLayerSetOld(b, target);
      CacheInto(N, target);
      Clear(target);
    }
    b = EndOf(b);
  }
  Clear(target);
  std::vector<Cardinal> P{255};
  int32_t a = s + 1;
  while (a < end && !Stopped()) {
    const CLayerData& M = At(a);
    const int32_t c = layers_.countClipMember(a);
    if (PassOver(layers_, a, c, false)) continue;
    // Mixing applies the member's opacity once more.
    const Cardinal o = MulDiv255(P.back(), M.Opacity());
    if (c > 0) {
      if (IsSetBegin(M)) {
        CopyLayer(clip_, a);
        a = EndOf(a);
      } else if (M.LayerType() != ltSetEnd) {
        CopyLayer(clip_, a);
      }
      OldClippedLayers(a, c, 255, P);
      PutImage(target, clip_, box_, M, true, o);
      Clear(clip_);
    } else if (IsSetBegin(M)) {
      if (IsPassThrough(M)) {
        P.push_back(MulDiv255(P.back(), M.Opacity()));
      } else {
        PutLayer(target, a, true, o);
        a = EndOf(a);
      }
    } else if (M.LayerType() == ltSetEnd) {
      if (P.size() > 1) P.pop_back();
    } else {
      PutLayer(target, a, true, o);
    }
    a += c + 1;
  }
  return true;
}

// Coverage of each pixel = its alpha: MixPixelSourceAlpha at 255 puts the
// colour and keeps the view's alpha; MixPixelAlphaOverSrc at 255 also grows it.
void LevelComposer::PutFlowLast(TMTC& view, bool withAlpha) {
  if (flowImage_ == nullptr) return;
  TPoint d = Dest();
  sBox b = Moved(box_, flowOrigin_);
  flowImage_->bltPartEx2(view, d, b, 255, withAlpha ? MixPixelAlphaOverSrc : MixPixelSourceAlpha);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

void TPaper::UpdateMergedImage(int32_t ALevel, const sBox* ABox) {
  TComposeReadLock hold(*this);
  UpdateMergedImageLocked(ALevel, ABox);
}

void TPaper::UpdateMergedImageLocked(int32_t ALevel, const sBox* ABox) {
  const int32_t k = std::clamp(ALevel, 0, kViewLevelCount - 1);
  TTC* view = views_.FMergedImageList[size_t(k)].get();
  if (!CDibCore::IsValid(view) || layerMngr == nullptr) return;
  sBox box = ABox != nullptr ? *ABox : SBoxFromSize(*view->PSZ());
  if (!view->clipping(box)) return;
  std::lock_guard oneAtATime(levelLocks_[size_t(k)]);
  // A reduced level is made by its first reader, over every box asked of it
  // since. A stopped composite runs at once, so that it stops where it
  // would have.
  if (k > 0 && !FStopMergeFlag.load(std::memory_order_relaxed)) {
    views_.AddPending(k, box);
    return;
  }
  SettlePendingLocked(k);
  (void)ComposeLevelLocked(k, box);
}

void TPaper::SettleMergedImage(int32_t ALevel) const {
  if (ALevel <= 0 || ALevel >= kViewLevelCount) return;
  TComposeReadLock hold(*this);
  // The views are a cache of the document: making them changes nothing a
  // reader of the document sees.
  TPaper& self = const_cast<TPaper&>(*this);
  std::lock_guard oneAtATime(self.levelLocks_[size_t(ALevel)]);
  self.SettlePendingLocked(ALevel);
}

void TPaper::SettlePendingLocked(int32_t k) {
  sBox pending{};
  bool uncleared = false;
  const bool drawn = views_.TakePending(k, pending, uncleared) && layerMngr != nullptr &&
                     ComposeLevelLocked(k, pending);
  if (uncleared && !drawn) views_.ClearLevel(k);
}

bool TPaper::ComposeLevelLocked(int32_t k, const sBox& ABox) {
  TTC* view = views_.FMergedImageList[size_t(k)].get();
  sBox box = ABox;
  if (!CDibCore::IsValid(view) || !view->clipping(box)) return false;
  // A tile that cannot be committed warns once per composite.
  CCommitWarningScope oneWarning;
  const SScratchNeed need = ScratchNeed(*layerMngr);
  // Scratch images that cannot be had leave the level as it was, with the
  // warning of memory running out.
  if (!views_.MakeScratch(k, need.clipping, need.set)) {
    NoteCommitFailures(1);
    return false;
  }
  if (need.clipping && !views_.FTmpClippingImageList[size_t(k)]->clipping(box)) return false;
  if (need.set && !views_.FTmpMergeImageList[size_t(k)]->clipping(box)) return false;
  // Bands of rows over the band workers; every band walks the whole stack
  // over its own rows of the view and of the scratch images. The stop flag is
  // left to the walks, not to the band run: a stopped composite still gives
  // every row what the routine puts down before its walk (the canvas of the
  // current one), so no band may be left out.
  // The older routine draws nothing at all when stopped before it begins.
  if (FMergeLayerFunction == &TPaper::MergeLayersOld &&
      FStopMergeFlag.load(std::memory_order_relaxed))
    return false;
  platform::BandPool& pool = composePool_ != nullptr ? *composePool_ : platform::SharedBandPool();
  const int32_t bandRows = ComposeBandRows(*this, *layerMngr, k);
  const TMergeLayerFunction merge = FMergeLayerFunction;
  auto composeBand = [this, k, merge](const sBox& band) {
    sBox b = band;
    (this->*merge)(k, &b);
  };
  // A composite in one piece (a running transform, a split) runs outside the
  // pool: inside one of its bands a running transform's preview could not
  // split its own rows over the workers.
  if (bandRows < 1) {
    composeBand(box);
  } else {
    RunBoxBands(pool, box, bandRows, composeBand);
  }
  return true;
}

void TPaper::UpdateMergedImages(const sBox* ABox) {
  TComposeReadLock hold(*this);
  sRect r = ABox != nullptr ? SBoxToSRect(*ABox) : SRectFromSize(m_paperSize);
  if (!SRectClipToSize(r, m_paperSize)) return;
  for (int32_t k = 0; k < kViewLevelCount; ++k) {
    const sBox box = SRectToSBox(r);
    UpdateMergedImageLocked(k, &box);
    r = sRect{std::max(r.x0 - 1, 0) >> 1, std::max(r.y0 - 1, 0) >> 1, (r.x1 + 1) >> 1,
              (r.y1 + 1) >> 1};
  }
}

TPaper::SComposeBands TPaper::ComposeBandsOf(int32_t ALevel) const {
  TComposeReadLock hold(*this);
  const int32_t k = std::clamp(ALevel, 0, kViewLevelCount - 1);
  const TTC* view = views_.FMergedImageList[size_t(k)].get();
  if (!CDibCore::IsValid(view) || layerMngr == nullptr) return SComposeBands{};
  return SComposeBands{view->Width(), view->Height(), ComposeBandRows(*this, *layerMngr, k)};
}

void TPaper::ComposeMergedImageNow(int32_t ALevel, const sBox& ABox) {
  const int32_t k = std::clamp(ALevel, 0, kViewLevelCount - 1);
  TComposeReadLock hold(*this);
  UpdateMergedImageLocked(k, &ABox);
  if (k == 0) return;
  std::lock_guard oneAtATime(levelLocks_[size_t(k)]);
  SettlePendingLocked(k);
}

void TPaper::makeMergedImage() {
  TComposeReadLock hold(*this);
  for (int32_t k = 0; k < kViewLevelCount; ++k)
    UpdateMergedImageLocked(k, nullptr);
}

void TPaper::makeMergedImage(int32_t ALevel) {
  UpdateMergedImage(ALevel, nullptr);
}

void TPaper::UpdateVRAM(bool /*AGrid*/, bool /*AUpdateCache*/) {
  makeMergedImage();
}

void TPaper::SetLayerBindVersion(uint32_t AValue) {
  {
    TPaperWriteLock change = lockForChange();
    if (AValue == FLayerBindVersion) return;
    FLayerBindVersion = AValue;
    FMergeLayerFunction =
        AValue > kMergeLayersOldLastVersion ? &TPaper::MergeLayers : &TPaper::MergeLayersOld;
  }
  makeMergedImage();
}

void TPaper::fillCanvasColor(TMTC& AImage, const sBox& ABox) const {
  sBox box = ABox;
  AImage.fillBox(box, bVisCanvasCol ? (m_canvascolor | 0xFF000000u) : kTransparentColor);
}

void TPaper::MergeLayers(int32_t ALevel, const sBox* ABox) {
  TTC* view = views_.FMergedImageList[size_t(ALevel)].get();
  if (ABox == nullptr || view == nullptr) return;
  sBox box = *ABox;
  if (!view->clipping(box)) return;
  fillCanvasColor(*view, box);
  LevelComposer composer(*this, *views_.FTmpClippingImageList[size_t(ALevel)],
                         *views_.FTmpMergeImageList[size_t(ALevel)], FFlowImage.get(), ALevel,
                         box, false);
  composer.MergeLayers(*view);
  if (strokes_.FMergeFlowImageLast && !FStopMergeFlag.load(std::memory_order_relaxed))
    composer.PutFlowLast(*view, useFlowImageWithTextSelect());
}

void TPaper::MergeLayersOld(int32_t ALevel, const sBox* ABox) {
  TTC* view = views_.FMergedImageList[size_t(ALevel)].get();
  if (view == nullptr) return;
  sBox box = ABox != nullptr ? *ABox : SBoxFromSize(*view->PSZ());
  // A composite stopped before it began is left out by the caller, once for
  // the whole box; a band must not decide it alone, or a stop arriving
  // between bands would leave some rows without their canvas.
  if (!view->clipping(box)) return;
  fillCanvasColor(*view, box);
  LevelComposer composer(*this, *views_.FTmpClippingImageList[size_t(ALevel)],
                         *views_.FTmpMergeImageList[size_t(ALevel)], FFlowImage.get(), ALevel,
                         box, true);
  composer.MergeLayersOld(*view);
  if (strokes_.FMergeFlowImageLast && !FStopMergeFlag.load(std::memory_order_relaxed))
    composer.PutFlowLast(*view, false);
}

bool TPaper::useFlowImageWithTextSelect() const {
  const TFontTextEditor* editor = FCustomTextEditor.get();
  return FHasCustomTextEditor && editor != nullptr && editor->FTextList != nullptr &&
         editor->FTextList->FMask;
}

void TPaper::SetFreeTransformer(std::unique_ptr<TSelectTransform> AEngine) {
  {
    TPaperWriteLock change = lockForChange();
    AEngine = FTransformRun.ReplaceFreeTransformer(std::move(AEngine));
  }
  // The engine replaced is freed here, with no composite drawing through it.
}

void TPaper::SetSelectSplitter(std::unique_ptr<TSelectMove> AEngine) {
  {
    TPaperWriteLock change = lockForChange();
    AEngine = FTransformRun.ReplaceSelectSplitter(std::move(AEngine));
  }
}

// ---------------------------------------------------------------------------
// Sizes.

bool TPaper::resizeViewImages(int32_t AWidth, int32_t AHeight) {
  // The five views are made before any is replaced, so a failure leaves the
  // document showing what it showed. The scratch images come empty: each
  // level makes its own the first time a composite needs them.
  std::array<std::unique_ptr<TTC>, kViewLevelCount> views;
  std::array<std::unique_ptr<TMTC>, kViewLevelCount> clipping;
  std::array<std::unique_ptr<TMTC>, kViewLevelCount> sets;
  try {
    // Level 0 is cleared here; the reduced levels by their first reader.
    const auto made = [](TMTC& image, int32_t w, int32_t h, bool clear) {
      if (!image.Resize(w, h) || (w > 0 && h > 0 && !image.isEnable())) return false;
      if (clear) image.fillAll(kTransparentColor);
      return true;
    };
    sSize size{std::max(AWidth, 0), std::max(AHeight, 0)};
    for (size_t k = 0; k < size_t(kViewLevelCount); ++k) {
      views[k] = std::make_unique<TTC>();
      clipping[k] = std::make_unique<TMTC>();
      sets[k] = std::make_unique<TMTC>();
      if (!made(*views[k], size.x, size.y, k == 0)) return false;
      size = sSize{HalveLevelSide(size.x), HalveLevelSide(size.y)};
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  TPaperWriteLock change = lockForChange();
  views_.Swap(views, clipping, sets);
  return true;
}
