// The recorded merges: every layer seen in the picture merged into a new
// bottom layer, a layer merged with the one below it, in place or into a
// new layer, and an old-style group merged into one layer.
//
// The merged layer is made in full before the stack changes; the stack then
// changes under the change lock, and only then are the packet and the undo
// record written. A merge that cannot be made therefore leaves every layer
// as it was and records nothing.
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/lyrGrpTbl.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/blocks.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/system/bugCheck.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

// Layer command codes (group 4) and global codes (group 2).
constexpr uint8_t kCmdCombLower = 5;
// Written as the packet code of eventLayerBindBelow. BindWithLower writes the short packet only
// for kCmdCombLower, so this code always goes out in the extended packet that carries the bind
// version.
constexpr uint8_t kCmdBindBelow = 10;
// Written by eventLayerBindBelowEx, the form that builds a new merged layer and puts it in place
// of both layers.
constexpr uint8_t kCmdBindBelowNew = 85;
// Written as a global packet by MergeVisibleLayers, together with the canvas-fill flag and the
// bind version.
constexpr uint8_t kGlobalVisibleMerge = 13;
// Old-style group code (layer group packets).
constexpr uint8_t kGroupBind = 12;

// Above this bind version pass-through sets are composited on their own.
constexpr uint32_t kOldMergeLastVersion = 0x40000u;

// Every mode value from LM_PASSTHROUGH upward counts, so the test depends on the order of the mode
// values.
bool IsPassThroughSet(const CLayerData& L) {
  return L.Mode() >= LM_PASSTHROUGH;
}

// The pair of a marker in the stack, -1 when it has none there.
int32_t PairOf(const CLayerMngr& ALayers, int32_t AIndex) {
  // A missing layer and a layer without a pair both give -1, so callers compare the result with
  // AIndex before using it as the end of a range.
  const CLayerData* L = ALayers.getLayer(AIndex);
  if (L == nullptr || L->LayerSetPair() == nullptr) return -1;
  return ALayers.indexOf(L->LayerSetPair());
}

// The part of src over the paper blended into the paper-sized dst.
bool MixPaperPart(CLayerData& ADst, const CLayerData& ASrc, sSize APaper, uint32_t AVersion) {
  TPoint dpos{0, 0};
  // The source box starts at src's viewPos and spans the paper, and dpos is the origin, so dst
  // must be paper-sized with viewPos zero, as R and its pass-through copies are.
  sBox box{ASrc.viewPos.x, ASrc.viewPos.y, APaper.x, APaper.y};
  return ADst.mixWithEx(ASrc, dpos, box, AVersion);
}

// A text layer's text image blended into the paper-sized dst at its box,
// through its mode's mix at AOpacity.
bool MixTextImage(CLayerData& ADst, const CLayerData& AText, uint8_t AOpacity) {
  const TMTC* image = AText.GetTextImage(0);
  // A text layer with no text image, or one that is not enabled, adds nothing and is not a
  // failure, so the merge goes on.
  if (image == nullptr || !image->isEnable()) return true;
  const sBox text = AText.textBox();
  // The text box is shifted by dst's own viewPos. That is zero for the paper-sized visible merge
  // and the negated group origin in eventLayerGroupBind.
  TPoint dpos{ADst.viewPos.x + text.x, ADst.viewPos.y + text.y};
  sBox box{0, 0, text.w, text.h};
  // The whole text image is blitted with the mode's own mix function, so the opacity passed in is
  // what counts, not the layer's own.
  return ADst.bltFromEx(0, *image, dpos, box, AOpacity, GetLayerParam(AText.Mode()).fnMix);
}

// The title of the merged layer: that of the lowest layer seen (a set by its
// end marker), else the next default caption.
std::string MergedTitle(const CLayerMngr& ALayers) {
  for (int32_t i = 0; i < ALayers.getLayerCount(); ++i) {
    const CLayerData& L = *ALayers.getLayer(i);
    // Example: with a hidden set at 0..2 and a visible raster at 3, i jumps to 2, the loop moves
    // on to 3, and the caption of layer 3 is returned.
    if (L.LayerType() == ltSetBegin) {
      const int32_t end = PairOf(ALayers, i);
      if (!L.Visible()) {
        if (end > i) i = end;
        continue;
      }
      // A visible set names the result by its end marker's caption, even when nothing inside it is
      // visible.
      if (end > i) return ALayers.getLayer(end)->Caption();
      continue;
    }
    // Only visible raster and text layers can give the title; markers of other types and hidden
    // layers are passed over.
    if ((L.LayerType() == ltRaster || L.LayerType() == ltText) && L.Visible()) return L.Caption();
  }
  // Reached when no visible set, raster or text layer is found, for example in an empty stack.
  return ALayers.getNextCaption();
}

// Gives a layer another opacity for the length of a scope.
class ScopedMergeOpacity {
 public:
  ScopedMergeOpacity(CLayerData& ALayer, uint8_t AOpacity)
      : layer_(ALayer), saved_(ALayer.Opacity()) {
    layer_.SetOpacity(AOpacity);
  }
  // Restoring in the destructor means an early return after a failed blend still gives the layer
  // back its own opacity.
  ~ScopedMergeOpacity() { layer_.SetOpacity(saved_); }
  ScopedMergeOpacity(const ScopedMergeOpacity&) = delete;
  ScopedMergeOpacity& operator=(const ScopedMergeOpacity&) = delete;

 private:
  // A reference, so the layer must outlive the scope object.
  CLayerData& layer_;
  uint8_t saved_;
};

// Blends the whole stack into R bottom up. The current form composites a
// pass-through set onto a copy of what lies below it and blends that copy
// back at the set's opacity; the old form multiplies the opacity of every
// enclosing pass-through set into each layer instead (the /255 product).
class CVisibleMerge {
 public:
  CVisibleMerge(CLayerMngr& ALayers, sSize APaper, uint32_t AVersion, bool AOld)
      : layers_(ALayers), paper_(APaper), version_(AVersion), old_(AOld) {}

  // R comes in holding the canvas and on success leaves holding the result. On failure it may hold
  // a partial image or a pass-through copy, which the caller throws away.
  bool Run(std::unique_ptr<CLayerData>& R) {
    // Commit failures counted by this scope during any blend end the merge at the check after each
    // step.
    CCommitWarningScope commits;
    // One saved result per pass-through set entered in the current form. The top entry is where
    // the set's copy is blended back.
    std::vector<std::unique_ptr<CLayerData>> below;
    // Old form only: a stack of effective opacities starting at full. Its top is the product of
    // all enclosing pass-through sets.
    std::vector<Cardinal> opacity{255};
    const int32_t n = layers_.getLayerCount();
    for (int32_t i = 0; i < n;) {
      CLayerData& L = *layers_.getLayer(i);
      // The clipping members that follow index i are consumed together with it and skipped by the
      // loop.
      const int32_t c = layers_.countClipMember(i);
      // Example in the old form: inside a pass-through set at 128, a layer at 255 blends at 128. A
      // nested set at 128 pushes about 64. In the current form the opacity passes unchanged.
      const auto scaled = [&](Cardinal o) { return uint8_t(old_ ? MulDiv255(opacity.back(), o) : o); };
      // last is the final index this step consumes. The next step starts after last and the c
      // clipping members.
      int32_t last = i;
      bool ok = true;
      if (L.LayerType() == ltSetBegin) {
        last = PairOf(layers_, i);
        // A set begin whose pair is missing or not above it means a broken stack, so the merge
        // stops.
        if (QR_BUG_IF(last <= i)) return false;
        // A hidden or fully transparent set keeps last at its end marker, so the set and all its
        // content are skipped.
        if (L.Visible() && L.Opacity() != 0) {
          if (IsPassThroughSet(L)) {
            if (old_) {
              opacity.push_back(scaled(L.Opacity()));
            } else {
              // The running result is saved and a copy of it becomes the target, so the set's
              // members blend onto what lies below them.
              auto copy = std::make_unique<CLayerData>(0, false);
              if (!copy->createLayer(*R)) return false;
              below.push_back(std::move(R));
              R = std::move(copy);
            }
            // last goes back to i so the set's members are visited one by one and its end marker
            // is met later.
            last = i;
          } else {
            // A normal set is flattened into one layer by the layer manager, through its clipping
            // group when members clip to it, and then blended once. last stays at the end marker,
            // so its content is skipped.
            std::unique_ptr<CLayerData> S = c > 0 ? layers_.getBindClippingGroupLayer(last, version_)
                                                  : layers_.getMergedLayerSet(last, version_);
            if (S == nullptr) return false;
            S->SetOpacity(scaled(S->Opacity()));
            ok = MixPaperPart(*R, *S, paper_, version_);
          }
        }
      } else if (L.LayerType() == ltSetEnd) {
        // Only the end of a pass-through set entered above is met here.
        if (old_) {
          // Fewer than two entries means an end marker with no entered set, which the initial full
          // entry would otherwise hide.
          if (QR_BUG_IF(opacity.size() < 2)) return false;
          opacity.pop_back();
        } else {
          if (QR_BUG_IF(below.empty())) return false;
          // The copy takes the set's mode and opacity from the end marker, so blending it back
          // applies the set as a whole.
          R->SetMode(L.Mode());
          R->SetOpacity(L.Opacity());
          TPoint dpos{0, 0};
          // The copy is paper-sized, so its whole image is blended at the origin.
          sBox box = SBoxFromSize(*R->Image()->PSZ());
          ok = below.back()->mixWithEx(*R, dpos, box, version_);
          // The saved result becomes the target again and the copy is freed.
          R = std::move(below.back());
          below.pop_back();
        }
      } else if (L.Visible() && L.Opacity() != 0) {
        if (c > 0) {
          // The layer is first merged with the members that clip to it, and the group is blended
          // as one.
          std::unique_ptr<CLayerData> G = layers_.getBindClippingGroupLayer(i, version_);
          if (G == nullptr) return false;
          G->SetOpacity(scaled(G->Opacity()));
          ok = MixPaperPart(*R, *G, paper_, version_);
        } else if (L.LayerType() == ltRaster && L.Image() != nullptr) {
          ScopedMergeOpacity o(L, scaled(L.Opacity()));
          ok = MixPaperPart(*R, L, paper_, version_);
        } else if (L.LayerType() == ltText) {
          ok = MixTextImage(*R, L, scaled(L.Opacity()));
        }
      }
      // A failed blend or any counted commit failure stops the merge at once.
      if (!ok || commits.failures() != 0) return false;
      // Example: a raster at 3 with two clipping members gives c = 2, so the next step starts at
      // 6.
      i = last + c + 1;
    }
    // At the end, every entered pass-through set must have been closed.
    return !QR_BUG_IF(!below.empty() || opacity.size() != 1);
  }

 private:
  CLayerMngr& layers_;
  sSize paper_;
  uint32_t version_;
  // Chooses the old opacity-product form over compositing pass-through sets on their own.
  bool old_;
};

// Declared here so the TPaper members below can call it; it is defined after them.
bool MergeVisibleLayers(TPaper& APaper, TFlowImage& AFlowImage, bool AFillCanvas, uint32_t AVersion,
                        bool AOld, bool ARecord);

}  // namespace

// ---------------------------------------------------------------------------
// Checks

bool TPaper::CanLayerCombLower(int32_t AIndex) const {
  // At the Qr1 level, any existing index above the bottom qualifies. Other levels leave the
  // decision to the layer manager.
  if (actPaintLevel == PAINT_LEVEL_Qr1) return AIndex > 0 && isIndexValid(AIndex);
  return layerMngr->canBindBelow(AIndex);
}

bool TPaper::canBindLayerAll(int32_t& ABottom, bool AKeepTransparency, int32_t AVersion) const {
  // ABottom gets the index of the lowest visible raster or text layer, or -1 when there is none.
  ABottom = -1;
  int32_t shown = 0;
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    if (!layerMngr->isLayerVisible(i)) continue;
    const eLayerType t = getLayerData(i)->LayerType();
    if (t != ltRaster && t != ltText) continue;
    if (ABottom < 0) ABottom = i;
    ++shown;
  }
  // Example: visible rasters at 1 and 2 give ABottom 1 and false. The merge needs two such layers
  // with the lowest at index 0.
  if (shown < 2 || ABottom != 0) return false;
  // When transparency is kept, the bottom layer's mode does not matter.
  if (AKeepTransparency) return true;
  const TLayerMode mode = getLayerData(0)->Mode();
  // A non-zero version accepts only LM_MUL and LM_STD at the bottom. Version zero refuses only
  // LM_ADD and LM_SUB.
  if (AVersion != 0) return mode == LM_MUL || mode == LM_STD;
  return mode != LM_ADD && mode != LM_SUB;
}

// ---------------------------------------------------------------------------
// Every layer seen, merged into a new bottom layer

bool TPaper::eventAllVisibleLayerMerge(TFlowImage& AFlowImage, bool AFillCanvas, int32_t AVersion,
                                       bool ARecord) {
  // Example: versions up to 0x40000 take the old opacity-product form, and 0x40001 and above
  // composite pass-through sets on their own.
  if (uint32_t(AVersion) <= kOldMergeLastVersion)
    return eventAllVisibleLayerMerge_Old(AFlowImage, AFillCanvas, AVersion, ARecord);
  return MergeVisibleLayers(*this, AFlowImage, AFillCanvas, uint32_t(AVersion), false, ARecord);
}

bool TPaper::eventAllVisibleLayerMerge_Old(TFlowImage& AFlowImage, bool AFillCanvas,
                                           int32_t AVersion, bool ARecord) {
  return MergeVisibleLayers(*this, AFlowImage, AFillCanvas, uint32_t(AVersion), true, ARecord);
}

namespace {

bool MergeVisibleLayers(TPaper& APaper, TFlowImage& AFlowImage, bool AFillCanvas, uint32_t AVersion,
                        bool AOld, bool ARecord) {
  // Set before any early return, so even a failed merge leaves the whole paper marked for redraw.
  APaper.SetLastUpdateRect(WholePaperRect(APaper));
  if (APaper.PaperSize().x <= 0 || APaper.PaperSize().y <= 0) return false;
  WaitCursorScope wait;
  CLayerMngr& layers = *APaper.__getLayerMngr();
  // The active index and its unique ID are read before the stack changes, for the undo record.
  // With no active layer, the ID is 0.
  const int32_t active = APaper.ActiveLayer();
  const CLayerData* activeLayer = APaper.getActiveLayerData();
  const int32_t activeID = activeLayer != nullptr ? activeLayer->getUniqueID() : 0;
  try {
    // The result is built off the stack and enters it only after it is complete.
    auto R = std::make_unique<CLayerData>(0, false);
    if (!R->createLayer(APaper.PaperSize().x, APaper.PaperSize().y, LM_STD, ltRaster)) return false;
    R->viewPos = TPoint{0, 0};
    R->viewSize = APaper.PaperSize();
    // The title is chosen while the layers it looks at are still in the stack.
    R->SetCaption(MergedTitle(layers));
    // The colour of the canvas, which becomes part of the result only when
    // it is filled in.
    if (!R->Image()->fillImageAll(APaper.CanvasColor() & 0x00FFFFFFu)) return false;
    // The fill above leaves the top byte zero. With AFillCanvas, every alpha is set to 255, so the
    // canvas colour becomes part of the result.
    if (AFillCanvas && !R->Image()->setAlphaAll(255)) return false;
    {
      CVisibleMerge merge(layers, APaper.PaperSize(), AVersion, AOld);
      if (!merge.Run(R)) return false;
    }
    (void)R->Image()->shrinkMemory(false);
    R->updateMipmapCaches();
    // The preview is redrawn only when it could be resized.
    if (R->resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) R->updatePreview();

    const int32_t count = APaper.getLayerCount();
    std::vector<bool> away(size_t(count), false);
    // Each layer that isLayerVisible reports is marked to go; the others stay and end up above the
    // new bottom layer.
    for (int32_t i = 0; i < count; ++i)
      away[size_t(i)] = layers.isLayerVisible(i);
    auto removed = std::make_unique<TUndoLayerList>();
    // One undo slot per old index, filled only where a layer was taken, so undo can put each layer
    // back at its own index.
    removed->entries.resize(size_t(count));
    // Room for the new layer is reserved before the lock, so the insert is not left needing memory
    // after layers are gone.
    if (!layers.reserveLayers(1)) return false;
    {
      TPaperWriteLock change = APaper.lockForChange();
      // Taking layers from the top down keeps the lower indexes valid while the loop runs.
      for (int32_t i = count - 1; i >= 0; --i)
        if (away[size_t(i)]) removed->entries[size_t(i)] = TUndoObject(layers.popAt(i));
      (void)layers.insertLayer(0, std::move(R));
    }
    if (ARecord)
      (void)RecordChange(
          APaper,
          [&] {
            // With no recorder taking packets, the packet step counts as done.
            CEventMngr* recorder = TakingRecorder(APaper);
            return recorder == nullptr || recorder->pushEventGlobalData2(
                                              MakeBasicState(APaper), kGlobalVisibleMerge, active,
                                              AFillCanvas ? 1 : 0, AVersion, AFillCanvas ? 1 : 0);
          },
          [&] {
            // The undo record owns the removed layers along with the old active index and ID, so
            // it can restore both the stack and the selection of the active layer.
            return paperundo::PushAllMerged(APaper, TUndoObject(std::move(removed)), active,
                                            activeID);
          });
    (void)APaper.EventLayerActive(&AFlowImage, 0);
    // The update rect is set to the whole paper again, since the merge may have changed any part
    // of it.
    APaper.SetLastUpdateRect(WholePaperRect(APaper));
    return true;
  } catch (const std::bad_alloc&) {
    // Memory failures before the stack changes leave every layer as it was.
    APaper.err_memHandler();
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// A layer merged with the one below

bool TPaper::EventLayerCombLower(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  if (!CanLayerCombLower(AIndex)) return false;
  // The Qr1 level skips the layer manager's merge and writes neither a packet nor an undo record.
  if (actPaintLevel == PAINT_LEVEL_Qr1) {
    // The oldest level keeps no document record: the layer goes onto the
    // one below through the old blit and is gone.
    WaitCursorScope wait;
    CLayerData& upper = *getLayerData(AIndex);
    CLayerData& lower = *getLayerData(AIndex - 1);
    // The blit needs the lower layer's image as its target.
    if (lower.Image() == nullptr) return false;
    {
      TPaperWriteLock change = lockForChange();
      // The blit and the delete share one lock, so no reader sees the upper layer both painted in
      // and still present.
      if (!upper.oldBltTo(*lower.Image(), upper.viewPos.x - lower.viewPos.x,
                          upper.viewPos.y - lower.viewPos.y))
        return false;
      (void)layerMngr->deleteLayer(AIndex);
    }
    lower.updateMipmapCaches();
    lower.updatePreview();
    (void)EventLayerActive(&AFlow, AIndex - 1);
    sRect r{};
    // Falls back to the whole paper when the merged layer's rect cannot be had.
    FLastUpdateRect = calcLayerRect(AIndex - 1, r, false) ? r : WholePaperRect(*this);
    return true;
  }
  // Other levels use the version-0 merge and the short packet.
  return BindWithLower(AFlow, AIndex, 0, kCmdCombLower, ARecord);
}

bool TPaper::eventLayerBindBelow(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion,
                                 bool ARecord) {
  // Unlike CanLayerCombLower, the layer manager decides at every level.
  if (!layerMngr->canBindBelow(AIndex)) return false;
  return BindWithLower(AFlow, AIndex, uint32_t(AVersion), kCmdBindBelow, ARecord);
}

bool TPaper::BindWithLower(TFlowImage& AFlow, int32_t AIndex, uint32_t AVersion, uint8_t ACode,
                           bool ARecord) {
  WaitCursorScope wait;
  const int32_t lower = AIndex - 1;
  sRect before{};
  sRect r{};
  // The rects of both layers are taken before the merge, so the redraw also covers where the upper
  // layer used to be.
  if (calcLayerRect(AIndex, r, false)) before = r;
  if (calcLayerRect(lower, r, false)) SRectUnion(before, r);
  try {
    auto kept = std::make_unique<TUndoLayerList>();
    // Two slots: the old lower layer, then the removed upper one.
    kept->entries.reserve(2);
    std::unique_ptr<CLayerData> oldLower;
    std::unique_ptr<CLayerData> upper;
    {
      TPaperWriteLock change = lockForChange();
      // The merged lower layer is made in full before anything changes; a
      // failure leaves both layers as they were.
      if (!layerMngr->bindLayer(lower, AIndex, AVersion, &oldLower)) return false;
      // The stack shrinks by one and the lower layer keeps its index.
      upper = layerMngr->removeAt(AIndex);
    }
    const int32_t upperID = upper->getUniqueID();
    // Read after the merge, so this is the ID of the merged layer now at the lower index.
    const int32_t lowerID = getLayerData(lower)->getUniqueID();
    // Without a record, oldLower and upper are freed when the try block ends.
    if (ARecord) {
      kept->addOwned(std::move(oldLower));
      kept->addOwned(std::move(upper));
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            if (recorder == nullptr) return true;
            const SEvBasicState st = MakeBasicState(*this);
            // kCmdCombLower writes the short packet without a version. Any other code writes the
            // extended packet with AVersion.
            return ACode == kCmdCombLower ? recorder->pushEventLayerCmd(st, AIndex, lower, ACode)
                                          : recorder->pushEventLayerCmdEx(
                                                st, AIndex, lower, int32_t(AVersion), 0, ACode);
          },
          [&] {
            // Undo gets both originals with their indexes and the IDs needed to find the layers
            // again.
            return paperundo::PushMergedBelow(*this, TUndoObject(std::move(kept)), AIndex, upperID,
                                              lower, lowerID);
          });
    }
    FLastUpdateRect = before;
    if (calcLayerRect(lower, r, false)) SRectUnion(FLastUpdateRect, r);
    (void)EventLayerActive(&AFlow, lower);
    return true;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}

bool TPaper::eventLayerBindBelowEx(TFlowImage& AFlowImage, int32_t AIndex, uint32_t ABindVersion,
                                   bool ARecord) {
  // This form is refused at the Qr1 level, which has no record for it.
  if (actPaintLevel == PAINT_LEVEL_Qr1 || !CanLayerCombLower(AIndex)) return false;
  WaitCursorScope wait;
  const int32_t lower = AIndex - 1;
  sRect before{};
  sRect r{};
  if (calcLayerRect(AIndex, r, false)) before = r;
  if (calcLayerRect(lower, r, false)) SRectUnion(before, r);
  try {
    // The merged layer is built from both layers before either is taken out, so a null result
    // leaves the stack unchanged.
    std::unique_ptr<CLayerData> merged = layerMngr->getBindLayer(lower, AIndex, ABindVersion);
    if (merged == nullptr) return false;
    auto kept = std::make_unique<TUndoLayerList>();
    kept->entries.reserve(2);
    // Both IDs are of the original layers, read before they leave. In BindWithLower, lowerID is
    // the merged layer's.
    const int32_t upperID = getLayerData(AIndex)->getUniqueID();
    const int32_t lowerID = getLayerData(lower)->getUniqueID();
    std::unique_ptr<CLayerData> upperLayer;
    std::unique_ptr<CLayerData> lowerLayer;
    {
      TPaperWriteLock change = lockForChange();
      // The upper layer is popped first, so the lower index still points at the lower layer.
      upperLayer = layerMngr->popAt(AIndex);
      lowerLayer = layerMngr->popAt(lower);
      (void)layerMngr->insertLayer(lower, std::move(merged));
    }
    if (ARecord) {
      // Same slot order as BindWithLower: lower first, then upper.
      kept->addOwned(std::move(lowerLayer));
      kept->addOwned(std::move(upperLayer));
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr ||
                   recorder->pushEventLayerCmdEx(MakeBasicState(*this), AIndex, lower,
                                                 int32_t(ABindVersion), 0, kCmdBindBelowNew);
          },
          [&] {
            // The same undo push as BindWithLower, but lowerID names the replaced layer rather
            // than the merged one.
            return paperundo::PushMergedBelow(*this, TUndoObject(std::move(kept)), AIndex, upperID,
                                              lower, lowerID);
          });
    }
    (void)EventLayerActive(&AFlowImage, lower);
    (void)updatePreview(lower);
    // The update rect joins the old rects of both layers with the merged layer's rect.
    FLastUpdateRect = before;
    if (calcLayerRect(lower, r, false)) SRectUnion(FLastUpdateRect, r);
    return true;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}

// ---------------------------------------------------------------------------
// An old-style group merged into one layer

bool TPaper::eventLayerGroupBind(TFlowImage& AFlow, int32_t AIndex, int32_t ACount, bool ARecord) {
  // The run must hold at least two layers and lie inside the stack. The 64-bit sum keeps a large
  // ACount from wrapping.
  if (ACount <= 1 || !isIndexValid(AIndex) || int64_t(AIndex) + ACount > getLayerCount())
    return false;
  // A set marker merged away would leave its pair alone in the stack.
  for (int32_t i = AIndex; i < AIndex + ACount; ++i) {
    // Only raster and text layers may be in the run.
    const eLayerType t = getLayerData(i)->LayerType();
    if (t != ltRaster && t != ltText) return false;
  }
  WaitCursorScope wait;
  sRect before{};
  if (calcLayerGroupRect(AIndex, before)) FLastUpdateRect = before;
  try {
    const CLayerData& head = *getLayerData(AIndex);
    const int32_t headID = head.getUniqueID();
    const int32_t headLevel = head.getGroupLevel();
    // The stack size before the merge is written into the packet.
    const int32_t count = getLayerCount();
    SEvBasicState basic;
    // The state is taken before anything changes, for the packet.
    if (ARecord) basic = MakeBasicState(*this);

    sRect R{};
    (void)findMaxVisRect(AIndex, ACount, R, true);
    const int32_t w = R.x1 - R.x0;
    const int32_t h = R.y1 - R.y0;
    auto L = std::make_unique<CLayerData>(AIndex, false);
    if (w <= 0 || h <= 0 || !L->createLayer(w, h, LM_STD, ltRaster)) return false;
    // Example: bounds starting at x 10 give viewPos.x -10.
    L->viewPos = TPoint{-R.x0, -R.y0};
    L->viewSize = m_paperSize;
    L->SetCaption(head.Caption());
    (void)L->setGroupLevel(headLevel);
    // The new image is cleared for the head layer's mode.
    if (!L->Image()->clearImage(head.Mode())) return false;

    // Each layer blends at its opacity times those of the group layers
    // below it, but the levels up to the head's count as opaque: what the
    // group sits in stays outside the merged layer.
    TLyrGrpTbl table{};
    // The table is built up through every layer below the group, so the group levels are known at
    // AIndex.
    for (int32_t i = 0; i < AIndex; ++i)
      (void)updtGrpLyrTbl(i, table);
    for (int32_t g = 0; g <= headLevel && g < int32_t(table.size()); ++g)
      table[size_t(g)].trans = 255;
    {
      CCommitWarningScope commits;
      for (int32_t i = AIndex; i < AIndex + ACount; ++i) {
        // e is layer i's effective opacity from the table; zero or less skips the layer.
        const int32_t e = updtGrpLyrTbl(i, table);
        CLayerData& M = *getLayerData(i);
        if (e <= 0 || !M.Visible()) continue;
        bool ok = true;
        if (M.LayerType() == ltText) {
          ok = MixTextImage(*L, M, uint8_t(e));
        } else if (M.Image() != nullptr) {
          ScopedMergeOpacity o(M, uint8_t(e));
          // Example: bounds starting at x 10 (viewPos -10) and a layer at x 30 (viewPos -30) give
          // dpos.x 20.
          TPoint dpos{L->viewPos.x - M.viewPos.x, L->viewPos.y - M.viewPos.y};
          sBox box = SBoxFromSize(*M.Image()->PSZ());
          // The paper's FLayerBindVersion is used here, since this event carries no version of its
          // own.
          ok = L->mixWithEx(M, dpos, box, FLayerBindVersion);
        }
        // Commit failures end the merge before the stack changes.
        if (!ok || commits.failures() != 0) return false;
      }
    }
    (void)L->Image()->shrinkMemory(false);
    L->updateMipmapCaches();
    if (L->resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) L->updatePreview();

    auto removed = std::make_unique<TUndoLayerList>();
    removed->entries.reserve(size_t(ACount));
    // Popped top down into their own slots, so taken keeps stack order and undo receives the
    // layers bottom first.
    std::vector<std::unique_ptr<CLayerData>> taken(static_cast<size_t>(ACount));
    {
      TPaperWriteLock change = lockForChange();
      for (int32_t k = ACount - 1; k >= 0; --k)
        taken[size_t(k)] = layerMngr->popAt(AIndex + k);
      (void)layerMngr->insertLayer(AIndex, std::move(L));
    }
    for (auto& layer : taken)
      removed->addOwned(std::move(layer));
    if (ARecord)
      (void)RecordChange(
          *this,
          [&] {
            // Example: head level 2 with a 7-layer stack packs into 0x00070002, the level in the
            // low half and the count in the high half.
            const uint32_t value = uint32_t(headLevel & 0xFFFF) | (uint32_t(count & 0xFFFF) << 16);
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr || recorder->pushEventGroupData2(basic, kGroupBind, AIndex,
                                                                        uint16_t(ACount), value, 0);
          },
          [&] {
            // getLayerCount here is the size after the merge.
            return paperundo::PushGroupBound(*this, TUndoObject(std::move(removed)), AIndex, ACount,
                                             getLayerCount(), headID);
          });
    (void)EventLayerActive(&AFlow, AIndex);
    sRect r{};
    FLastUpdateRect = before;
    // The update rect joins the group's old rect with the new layer's rect.
    if (calcLayerRect(AIndex, r, false)) SRectUnion(FLastUpdateRect, r);
    return true;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}
