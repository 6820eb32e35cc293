// Recorded changes of one attribute of a layer (clipping, visibility,
// opacity, dither, blend mode), of the visibility of many layers, the cut of
// what lies outside the paper, clipping groups released or merged, and the
// clearing of a layer.
#include <algorithm>
#include <new>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerAttrDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperSelectDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"

using detail::LayerUpdateRect;

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

// Layer command codes (group 4).
constexpr uint8_t kCmdClear = 2;
// Two codes for the cut outside the paper: applyLayerCutOutside writes 8 and
// applyLayerCutOutsideEx writes 142.
constexpr uint8_t kCmdCutOutsideOld = 8;
constexpr uint8_t kCmdCutOutside = 142;
// Clipping-group codes.
constexpr uint8_t kClipRelease = 54;
// eventReleaseClippingGroup writes kClipRelease, eventBindClippingGroup writes kClipBindOld and
// eventBindClippingGroupEx writes kClipBind.
constexpr uint8_t kClipBindOld = 55;
constexpr uint8_t kClipBind = 86;
// Global visibility codes.
constexpr uint8_t kVisAll = 24;
// VisOnlyEvent picks kVisOnly or kVisOnlyInSets by its AInSets flag; eventLayerVisFlip writes
// kVisFlip and eventLayerVisAll writes kVisAll.
constexpr uint8_t kVisOnly = 25;
constexpr uint8_t kVisFlip = 26;
constexpr uint8_t kVisOnlyInSets = 27;
// Records before this version showed all layers only while two were hidden.
constexpr uint8_t kVisAllCountsAllFromVersion = 37;

// Takes the layer's attributes as they are at the moment of the call; callers build it inside
// their record step, which in EventLayersVisible runs after the change.
detail::SLayerEventAttr AttrOf(const CLayerData& ALayer, int32_t AIndex) {
  detail::SLayerEventAttr a;
  a.index = AIndex;
  a.mode = uint8_t(ALayer.Mode());
  a.opacity = ALayer.Opacity();
  a.visible = ALayer.Visible();
  a.lockTransparent = ALayer.MaskProtected();
  a.clipped = ALayer.isClipped();
  a.dither = ALayer.ditherEnable;
  a.ditherDensity = ALayer.dither;
  a.layerType = uint8_t(ALayer.LayerType());
  a.ditherSeed = ALayer.DitherState().seed;
  return a;
}

// Any mode above LM_PASSTHROUGH is stored as LM_PASSTHROUGH; EventLayerMode still records the mode
// that was asked for.
TLayerMode StoredMode(TLayerMode AMode) {
  return std::min(AMode, LM_PASSTHROUGH);
}

// The paper rectangle united with the image rectangles of the layers from
// AIndex on (ACount of them, those in the stack) that pass AWanted.
template <class F>
int32_t UniteImageRects(const CLayerMngr& ALayers, const sRect& APaper, int32_t AIndex,
                        int32_t ACount, sRect& ARect, F AWanted) {
  // ARect starts as the paper, so when no layer passes it holds the paper and the call returns 0.
  ARect = APaper;
  // The range is clamped in 64 bits so that a negative index or a large count cannot overflow; for
  // example AIndex -2 and ACount 5 on ten layers visits layers 0 to 2.
  const int64_t from = std::max<int64_t>(AIndex, 0);
  const int64_t to = std::min<int64_t>(int64_t{AIndex} + std::max(ACount, 0),
                                       ALayers.getLayerCount());
  int32_t united = 0;
  for (int64_t i = from; i < to; ++i) {
    const CLayerData& layer = *ALayers.getLayer(int32_t(i));
    // Layers without an image are skipped and not counted.
    if (layer.Image() == nullptr || !AWanted(layer)) continue;
    SRectUnion(ARect, layer.getLayerRect());
    ++united;
  }
  return united;
}

// Declared here so the member wrappers can call it before its definition in the later anonymous
// namespace.
bool VisOnlyEvent(TPaper& APaper, int32_t AIndex, bool AInSets, bool ARecord);

}  // namespace

// ---------------------------------------------------------------------------
// Queries

bool TPaper::isIndexValid(int32_t AIndex) const {
  // Valid indices run from 0 to MaxLayerIndex inclusive.
  return AIndex >= 0 && AIndex <= layerMngr->MaxLayerIndex();
}

bool TPaper::ActiveLayerHasExtendSize() const {
  return layerMngr->hasExtendSize(ActiveLayer());
}

int32_t TPaper::findMaxVisRect(int32_t AIndex, int32_t ACount, sRect& ARect, bool AVisible) const {
  return UniteImageRects(*layerMngr, WholePaperRect(*this), AIndex, ACount, ARect,
                         [AVisible](const CLayerData& L) { return L.Visible() == AVisible; });
}

int32_t TPaper::findMaxVisRect(sRect& ARect, bool AVisible) const {
  return findMaxVisRect(0, getLayerCount(), ARect, AVisible);
}

int32_t TPaper::findMaxRect(int32_t AIndex, int32_t ACount, sRect& ARect) const {
  return UniteImageRects(*layerMngr, WholePaperRect(*this), AIndex, ACount, ARect,
                         [](const CLayerData&) { return true; });
}

int32_t TPaper::findMaxRect(sRect& ARect) const {
  return findMaxRect(0, getLayerCount(), ARect);
}

int32_t TPaper::getVisibleLayerCount() const {
  return layerMngr->getVisibleCountEx();
}

bool TPaper::GetVisibleBackup(std::vector<uint8_t>& AList) const {
  return layerMngr->makeVisBackup(AList);
}

sRect detail::LayerUpdateRect(const TPaper& APaper, int32_t AIndex) {
  sRect r{};
  // An empty rectangle when calcLayerRect fails.
  return APaper.calcLayerRect(AIndex, r, false) ? r : sRect{};
}

// ---------------------------------------------------------------------------
// Cutting outside the paper

bool TPaper::eventLayerCutOutside(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return applyLayerCutOutside(AFlow, AIndex, ARecord) == eaDone;
}

bool TPaper::eventLayerCutOutsideEx(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return applyLayerCutOutsideEx(AFlow, AIndex, ARecord) == eaDone;
}

// Replaces the layer with a copy cropped to the paper at (0, 0); the replaced layer is handed to
// undo under the new copy's ID.
eEvApply TPaper::applyLayerCutOutside(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  const CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return eaRefused;
  // A layer within the paper has nothing outside it to cut.
  if (!layer->hasExtendSize()) return eaNothing;
  WaitCursorScope wait;
  std::unique_ptr<CLayerData> cropped = makeCropLayer(*layer, m_paperSize, 0, 0);
  // With an image to copy from, only memory can be missing.
  if (cropped == nullptr) {
    err_memHandler();
    return eaRefused;
  }
  // The ID is read while cropped still owns the layer, before it is moved into the manager.
  const int32_t newID = cropped->getUniqueID();
  std::unique_ptr<CLayerData> old;
  {
    TPaperWriteLock change = lockForChange();
    // The manager hands back the replaced layer; old owns it until the undo push takes it, and
    // without ARecord it is freed when old leaves scope.
    old = layerMngr->__replaceLayerData(AIndex, std::move(cropped));
  }
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // A missing recorder counts as success, so only a failed push reports failure to
          // RecordChange.
          return recorder == nullptr || recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex,
                                                                    AIndex, kCmdCutOutsideOld);
        },
        [&] {
          return paperundo::PushLayerReplaced(*this, udcnComplexReplaceLayer,
                                              TUndoObject(std::move(old)), AIndex, newID);
        });
  (void)SetFlow(AFlow, AIndex, true);
  FLastUpdateRect = WholePaperRect(*this);
  return eaDone;
}

// Three cases: a text layer or set begin marker answers eaDone untouched, a raster layer is
// cropped like applyLayerCutOutside but recorded with the newer code, and a set end marker crops
// each raster member of its set that reaches past the paper. Whether anything lies outside is
// asked of the active layer.
eEvApply TPaper::applyLayerCutOutsideEx(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  if (!isIndexValid(AIndex)) return eaRefused;
  if (!ActiveLayerHasExtendSize()) return eaNothing;
  const CLayerData& layer = *getLayerData(AIndex);
  if (layer.LayerType() == ltText || layer.LayerType() == ltSetBegin) return eaDone;

  if (layer.LayerType() == ltRaster) {
    std::unique_ptr<CLayerData> cropped = makeCropLayer(layer, m_paperSize, 0, 0);
    // The layer stays in use: without its copy nothing changes.
    if (cropped == nullptr) return eaRefused;
    // Undo here is keyed by the old layer's ID, where applyLayerCutOutside uses the new copy's.
    const int32_t oldID = layer.getUniqueID();
    std::unique_ptr<CLayerData> old;
    {
      TPaperWriteLock change = lockForChange();
      old = layerMngr->__replaceLayerData(AIndex, std::move(cropped));
    }
    if (ARecord)
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr || recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex,
                                                                      AIndex, kCmdCutOutside);
          },
          [&] {
            return paperundo::PushLayerCutOutside(*this, TUndoObject(std::move(old)), AIndex,
                                                  oldID);
          });
    (void)SetFlow(AFlow, AIndex, true);
    FLastUpdateRect = WholePaperRect(*this);
    return eaDone;
  }

  // A set's end marker: every raster member larger than the paper, or none.
  const int32_t begin = layerMngr->indexOf(layer.LayerSetPair());
  // The begin marker must lie below AIndex; a missing or misplaced pair is refused.
  if (begin < 0 || begin >= AIndex) return eaRefused;
  std::vector<std::unique_ptr<CLayerData>> copies;  // top member first
  try {
    // Example: begin 3 and end marker 7 give members 6, 5 and 4, three slots, with copies[0]
    // standing for layer 6.
    copies.reserve(size_t(AIndex - begin - 1));
    for (int32_t i = AIndex - 1; i > begin; --i) {
      const CLayerData& member = *getLayerData(i);
      if (member.LayerType() != ltRaster || !member.hasExtendSize()) {
        // A null slot marks a member left as it is, keeping slot k tied to layer AIndex - 1 - k.
        copies.emplace_back();
        continue;
      }
      std::unique_ptr<CLayerData> cropped = makeCropLayer(member, m_paperSize, 0, 0);
      // A failed crop refuses the whole set before any member has been replaced.
      if (cropped == nullptr) return eaRefused;
      copies.push_back(std::move(cropped));
    }
  } catch (const std::bad_alloc&) {
    return eaRefused;
  }
  // No member lies beyond the paper.
  if (std::all_of(copies.begin(), copies.end(), [](const auto& c) { return c == nullptr; }))
    return eaNothing;

  auto olds = std::make_unique<TUndoLayerList>();
  {
    TPaperWriteLock change = lockForChange();
    for (size_t k = 0; k < copies.size(); ++k) {
      if (copies[k] == nullptr) {
        // addNone keeps the undo list in step with the slots, one entry for each member.
        olds->addNone();
        continue;
      }
      const int32_t at = AIndex - 1 - int32_t(k);
      olds->addOwned(layerMngr->__replaceLayerData(at, std::move(copies[k])));
    }
  }
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex, AIndex, kCmdCutOutside);
        },
        [&] {
          // layer still refers to the end marker at AIndex, which this cut does not replace.
          return paperundo::PushSetCutOutside(*this, TUndoObject(std::move(olds)), AIndex,
                                              layer.getUniqueID());
        });
  // A member the flow image holds was replaced.
  const int32_t bound = AFlow.LayerIndex();
  // Only a bound index strictly between the markers can be one of the replaced members.
  if (bound > begin && bound < AIndex) (void)SetFlow(AFlow, bound, true);
  FLastUpdateRect = WholePaperRect(*this);
  return eaDone;
}

// ---------------------------------------------------------------------------
// Clipping

bool TPaper::eventLayerClipping(int32_t AIndex, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // The flag toggles, and the new value is recorded before it is applied.
  const bool clip = !layer->isClipped();
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerClippingEvent(*recorder, MakeBasicState(*this),
                                                AttrOf(*layer, AIndex), clip);
        },
        [&] { return paperundo::PushLayerClipped(*this, *layer, clip); });
  {
    TPaperWriteLock change = lockForChange();
    layer->ChangeUnderLyrClip(clip);
  }
  FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  return true;
}

bool TPaper::eventReleaseClippingGroup(int32_t AIndex, bool ARecord) {
  if (!isIndexValid(AIndex)) return false;
  // The group is worked on from its base; members counts the layers clipped onto it.
  const int32_t base = layerMngr->getClipParent(AIndex);
  CLayerData& baseLayer = *getLayerData(base);
  int32_t members = layerMngr->countClipMember(base);
  const bool baseClipped = baseLayer.isClipped();
  bool bottomReleased = false;
  // A bottom layer marked clipped with no members has its flag cleared at once, before recording,
  // and its members are counted again.
  if (members == 0 && base == 0 && baseClipped) {
    TPaperWriteLock change = lockForChange();
    baseLayer.ChangeUnderLyrClip(false);
    members = layerMngr->countClipMember(base);
    bottomReleased = true;
  }
  if (members == 0 && !bottomReleased) return false;

  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // The packet carries the member count in 16 bits and the layer count before the release.
          return recorder == nullptr || recorder->pushEventLayerClippingGroupData(
                                            MakeBasicState(*this), kClipRelease, AIndex,
                                            uint16_t(members), uint32_t(getLayerCount()), 0);
        },
        [&] { return paperundo::PushClippingReleased(*this, AIndex, base, baseClipped, members); });
  bool released = false;
  {
    TPaperWriteLock change = lockForChange();
    released = layerMngr->releaseClipGroup(base);
  }
  sRect area{};
  bool have = false;
  // The update area covers the base and each member, for example base 2 with 3 members covers
  // layers 2 to 5.
  for (int32_t i = base; i <= base + members; ++i)
    detail::AddLayerRect(*layerMngr, i, area, have);
  FLastUpdateRect = area;
  return released;
}

// Merges the base and its clipped members into one layer that takes their place at base; only a
// raster or text base is accepted.
bool TPaper::eventBindClippingGroup(int32_t AIndex, bool ARecord) {
  if (!isIndexValid(AIndex)) return false;
  const int32_t base = layerMngr->getClipParent(AIndex);
  const int32_t members = layerMngr->countClipMember(base);
  if (members <= 0) return false;
  // The old form merges plain layers; a set as base would lose its end
  // marker and leave its begin marker unpaired.
  const eLayerType baseType = getLayerData(base)->LayerType();
  if (baseType != ltRaster && baseType != ltText) return false;
  try {
    std::unique_ptr<CLayerData> merged = layerMngr->bindClipGroup(base);
    if (merged == nullptr) return false;
    merged->updateMipmapCaches();
    if (merged->resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) merged->updatePreview();
    auto removed = std::make_unique<TUndoLayerList>();
    removed->entries.reserve(size_t(members) + 1);
    // Everything the change needs is made before the packet goes, so that a
    // recorded bind is always made.
    std::vector<std::unique_ptr<CLayerData>> taken(size_t(members) + 1);
    // The packet goes before the change: it records the stack as it was.
    bool packetStored = true;
    if (ARecord) {
      CEventMngr* recorder = TakingRecorder(*this);
      packetStored = recorder == nullptr || recorder->pushEventLayerClippingGroupData(
                                                MakeBasicState(*this), kClipBindOld, AIndex,
                                                uint16_t(members), uint32_t(getLayerCount()), 0);
    }
    {
      TPaperWriteLock change = lockForChange();
      // Removed from the top down so the lower indices stay valid; taken[k] ends holding the layer
      // that was at base + k, so removed lists them bottom first.
      for (int32_t k = members; k >= 0; --k)
        taken[size_t(k)] = layerMngr->popAt(base + k);
      for (auto& layer : taken)
        removed->addOwned(std::move(layer));
      (void)layerMngr->insertLayer(base, std::move(merged));
    }
    if (ARecord)
      (void)RecordChange(
          *this, [&] { return packetStored; },
          [&] {
            return paperundo::PushClippingGroupBound(*this, TUndoObject(std::move(removed)), base,
                                                     members + 1, getLayerCount(), AIndex);
          });
    // The merged layer at base becomes the current one.
    layerMngr->setCurIndex(base);
    FLastUpdateRect = LayerUpdateRect(*this, base);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The newer bind: the manager builds the merged layer from AIndex and AVersion, and when the base
// is a set end marker the whole set from its begin marker is replaced along with the members.
bool TPaper::eventBindClippingGroupEx(int32_t AIndex, uint32_t AVersion, bool ARecord) {
  if (!isIndexValid(AIndex)) return false;
  const int32_t base = layerMngr->getClipParent(AIndex);
  const int32_t members = layerMngr->countClipMember(base);
  if (members == 0) return false;
  try {
    std::unique_ptr<CLayerData> merged = layerMngr->getBindClippingGroupLayer(AIndex, AVersion);
    if (merged == nullptr) return false;
    (void)merged->Image()->shrinkMemory(false);
    merged->updateMipmapCaches();
    if (merged->resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) merged->updatePreview();

    const CLayerData& baseLayer = *getLayerData(base);
    int32_t first = base;
    if (baseLayer.LayerType() == ltSetEnd) {
      const int32_t begin = layerMngr->indexOf(baseLayer.LayerSetPair());
      // A begin marker that is missing or not below base is ignored, and the replacement starts at
      // base.
      if (begin >= 0 && begin < base) first = begin;
    }
    const int32_t last = base + members;
    auto removed = std::make_unique<TUndoLayerList>();
    // Example: begin 2, base 5 and 2 members pop layers 7 down to 2, six in all, and the merged
    // layer goes in at 2.
    removed->entries.reserve(size_t(last - first + 1));
    {
      TPaperWriteLock change = lockForChange();
      for (int32_t i = last; i >= first; --i)
        removed->addOwned(layerMngr->popAt(i));
      (void)layerMngr->insertLayer(first, std::move(merged));
    }
    if (ARecord)
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr ||
                   recorder->pushEventLayerClippingGroupData(
                       MakeBasicState(*this), kClipBind, AIndex, uint16_t(members), AVersion, 0);
          },
          [&] {
            return paperundo::PushClippingGroupBoundEx(*this, TUndoObject(std::move(removed)),
                                                       first, AIndex, last);
          });
    layerMngr->setCurIndex(first);
    FLastUpdateRect = LayerUpdateRect(*this, first);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Visibility

bool TPaper::EventLayerVisible(int32_t AIndex, bool AVisible, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // Already in the wanted state counts as success, with nothing recorded or updated.
  if (layer->Visible() == AVisible) return true;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerVisibleEvent(*recorder, MakeBasicState(*this),
                                               AttrOf(*layer, AIndex), AVisible);
        },
        [&] { return paperundo::PushLayerVisible(*this, *layer, AVisible); });
  {
    TPaperWriteLock change = lockForChange();
    layerMngr->SetLayerVisible(AIndex, AVisible);
  }
  FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  return true;
}

bool TPaper::EventLayersVisible(bool AVisible, std::span<const uint8_t> AFlags,
                                std::vector<uint8_t>& ABackup, bool ARecord) {
  const int32_t count = getLayerCount();
  // Only flags for existing layers are read; n is the shorter of the stack and the flag list, kept
  // within int32_t.
  const int32_t n = std::min<int32_t>(count, int32_t(std::min<size_t>(AFlags.size(), INT32_MAX)));
  std::vector<int32_t> changed;
  try {
    for (int32_t i = 0; i < n; ++i) {
      const CLayerData& layer = *getLayerData(i);
      // Set begin markers are skipped, and only layers whose visibility actually changes are
      // gathered.
      if (AFlags[size_t(i)] != 0 && layer.LayerType() != ltSetBegin && layer.Visible() != AVisible)
        changed.push_back(i);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // No change answers false and records nothing.
  if (changed.empty()) return false;

  sRect area{};
  bool have = false;
  {
    TPaperWriteLock change = lockForChange();
    for (int32_t i : changed) {
      getLayerData(i)->SetVisible(AVisible);
      detail::AddLayerRect(*layerMngr, i, area, have);
    }
  }
  FLastUpdateRect = area;

  if (ARecord) {
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          if (recorder == nullptr) return true;
          // A single changed layer is recorded as a one-layer visibility event.
          if (changed.size() == 1) {
            const int32_t i = changed.front();
            return detail::PushLayerVisibleEvent(*recorder, MakeBasicState(*this),
                                                 AttrOf(*getLayerData(i), i), AVisible);
          }
          // Otherwise the flags are copied and padded with zeros to the stack size; 3 flags for 5
          // layers give those 3 followed by 0, 0.
          std::vector<uint8_t> targets(AFlags.begin(), AFlags.begin() + n);
          targets.resize(size_t(count), 0);
          return recorder->pushEventLayersVisible(MakeBasicState(*this), AVisible, targets);
        },
        // A backup of another stack cannot restore this one.
        [&] {
          if (ABackup.size() != size_t(count)) return false;
          const bool pushed = paperundo::PushVisibilities(*this, ActiveLayer(), SRectToSBox(area),
                                                          TUndoObject::block(std::move(ABackup)));
          ABackup.clear();
          return pushed;
        });
  }
  return true;
}

bool TPaper::eventLayerVisOnly(int32_t AIndex, bool ARecord) {
  return VisOnlyEvent(*this, AIndex, false, ARecord);
}

bool TPaper::eventLayerVisOnlyEx(int32_t AIndex, bool ARecord) {
  return VisOnlyEvent(*this, AIndex, true, ARecord);
}

namespace {

// Shows only the layer at AIndex; AInSets chooses the visible count and the manager call that take
// sets into account.
bool VisOnlyEvent(TPaper& APaper, int32_t AIndex, bool AInSets, bool ARecord) {
  if (!APaper.isIndexValid(AIndex)) return false;
  const CLayerData* active = APaper.getActiveLayerData();
  const int32_t shown = AInSets ? APaper.__getLayerMngr()->getVisibleCountEx()
                                : APaper.__getLayerMngr()->getVisibleCount();
  // Refused when at most one layer shows and the active layer is among the visible ones.
  if (shown <= 1 && active != nullptr && active->Visible()) return false;
  if (ARecord)
    (void)RecordChange(
        APaper,
        [&] {
          CEventMngr* recorder = TakingRecorder(APaper);
          return recorder == nullptr ||
                 recorder->pushEventGlobalVis(MakeBasicState(APaper), AIndex, 0,
                                              AInSets ? kVisOnlyInSets : kVisOnly);
        },
        [&] { return paperundo::PushVisibleOnly(APaper, AIndex); });
  bool only = false;
  {
    TPaperWriteLock change = APaper.lockForChange();
    // The manager's result is returned, whatever the record step gave.
    only = AInSets ? APaper.__getLayerMngr()->visOnlyEx(AIndex)
                   : APaper.__getLayerMngr()->visOnly(AIndex);
  }
  APaper.SetLastUpdateRect(WholePaperRect(APaper));
  return only;
}

}  // namespace

bool TPaper::eventLayerVisAll(int32_t AIndex, bool AVisible, bool ARecord) {
  if (!isIndexValid(AIndex)) return false;
  const int32_t visible = layerMngr->getVisibleCount();
  if (AVisible) {
    // Records older than version 37 measure against MaxLayerIndex instead of the layer count;
    // show-all is refused once the visible count reaches that limit, and hide-all needs at least
    // one visible layer.
    const bool oldRecord =
        eventMngr != nullptr && eventMngr->fileVersion < kVisAllCountsAllFromVersion;
    const int32_t limit = oldRecord ? layerMngr->MaxLayerIndex() : getLayerCount();
    if (visible >= limit) return false;
  } else if (visible < 1) {
    return false;
  }
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventGlobalVis(MakeBasicState(*this), AIndex,
                                                                     AVisible ? 1 : 0, kVisAll);
        },
        [&] { return paperundo::PushVisibleAll(*this, AIndex, AVisible); });
  bool set = false;
  {
    TPaperWriteLock change = lockForChange();
    set = layerMngr->visAll(AVisible);
  }
  FLastUpdateRect = WholePaperRect(*this);
  return set;
}

bool TPaper::eventLayerVisFlip(int32_t AIndex, bool ARecord) {
  if (!isIndexValid(AIndex)) return false;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGlobalVis(MakeBasicState(*this), AIndex, 0, kVisFlip);
        },
        [&] { return paperundo::PushVisibleFlipped(*this, AIndex); });
  bool flipped = false;
  {
    TPaperWriteLock change = lockForChange();
    flipped = layerMngr->visFlip();
  }
  FLastUpdateRect = WholePaperRect(*this);
  return flipped;
}

// ---------------------------------------------------------------------------
// Opacity, dither, mode

bool TPaper::EventLayerTrans(int32_t AIndex, uint8_t AOpacity, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Opacity() == AOpacity) return false;
  // One or more group members make both the undo entry and the update area cover the group.
  const int32_t groupMembers = layerMngr->countGroupMember(AIndex, true);
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerTransEvent(*recorder, MakeBasicState(*this),
                                             AttrOf(*layer, AIndex), AOpacity);
        },
        [&] {
          return groupMembers >= 1
                     ? paperundo::PushGroupOpacity(*this, *layer, AOpacity, groupMembers)
                     : paperundo::PushLayerOpacity(*this, *layer, AOpacity);
        });
  {
    TPaperWriteLock change = lockForChange();
    layer->SetOpacity(AOpacity);
  }
  sRect area{};
  if (groupMembers >= 1)
    FLastUpdateRect = calcLayerGroupRect(AIndex, area) ? area : sRect{};
  else
    FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  return true;
}

// Sets the opacity with no record, undo or update rectangle, and accepts the value the layer
// already has.
bool TPaper::SetLayerTrans(int32_t AIndex, uint8_t AOpacity) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  TPaperWriteLock change = lockForChange();
  layer->SetOpacity(AOpacity);
  return true;
}

bool TPaper::eventLayerDither(int32_t AIndex, bool AEnable, uint8_t ADensity, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // This edit does not change the seed; it is read so that the record and the undo both carry it.
  const uint32_t seed = layer->DitherState().seed;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerDitherEvent(*recorder, MakeBasicState(*this),
                                              AttrOf(*layer, AIndex), AEnable, ADensity, seed);
        },
        [&] { return paperundo::PushLayerDither(*this, *layer, ADensity, AEnable, seed); });
  {
    TPaperWriteLock change = lockForChange();
    layer->ditherEnable = AEnable;
    layer->dither = ADensity;
  }
  FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  return true;
}

bool TPaper::EventLayerMode(int32_t AIndex, TLayerMode AMode, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  const TLayerMode mode = StoredMode(AMode);
  const TLayerMode before = layer->Mode();
  if (mode == before) return false;
  // A pass-through set is no clip base: what is clipped onto the set
  // changes its look when the set turns pass-through or back.
  const bool clipBaseChanges = layer->LayerType() == ltSetEnd &&
                               (mode == LM_PASSTHROUGH) != (before == LM_PASSTHROUGH);
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 detail::PushLayerModeEvent(*recorder, MakeBasicState(*this),
                                            AttrOf(*layer, AIndex), uint8_t(AMode));
        },
        [&] { return paperundo::PushLayerMode(*this, *layer, mode); });
  {
    TPaperWriteLock change = lockForChange();
    layer->SetMode(mode);
  }
  sRect area{};
  bool have = false;
  if (clipBaseChanges) {
    detail::AddLayerAndClipMembers(*layerMngr, AIndex, area, have);
  } else {
    detail::AddLayerRect(*layerMngr, AIndex, area, have);
  }
  FLastUpdateRect = area;
  return true;
}

// ---------------------------------------------------------------------------
// Clearing

bool TPaper::EventLayerClear(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->LayerType() != ltRaster || layer->Image() == nullptr)
    return false;
  // The whole image is stocked for undo before the flow is set up and the image cleared.
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex, AIndex, kCmdClear);
        },
        [&] { return UndoStock(AIndex, udcnImageAll); });
  (void)SetFlow(AFlow, AIndex, false);
  // The layer rectangle is taken first; on the old paint level it is widened to the whole paper
  // once the mask is filled.
  FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  {
    TPaperWriteLock change = lockForChange();
    (void)layer->Image()->clearImage(layer->Mode());
    // The old paint level leaves an opaque mask (255), the newer one a clear mask (0).
    if (actPaintLevel == PAINT_LEVEL_Qr1) {
      (void)fillLayerMask(AIndex, 255);
      FLastUpdateRect = WholePaperRect(*this);
    } else {
      (void)fillLayerMask(AIndex, 0);
    }
    (void)RefreshFlow(AFlow, AIndex, false);
    // The reduced levels are rebuilt inside the lock, after the flow has been refreshed.
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  return true;
}
