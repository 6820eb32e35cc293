// The filter core: one object per filter run, replayed event or dialog. It
// binds a window, the document's flow image and one raster layer, computes the
// rectangle the filter may change (the layer, or the part of it under the
// selection), copies the layer before anything is touched, hands the filter
// callback its block, and then either puts the layer back (after previews)
// or commits the result: the layer's reduced levels, preview and flow image,
// one filter event, one undo record owning the copy, the merge thread on
// what changed and the modified mark.
//
// Runs on the main thread only; a threaded filter blocks it inside the
// callback until its bands are done.
#pragma once

#include <cstdint>
#include <memory>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CEventMngr;
class CLayerData;
class CMaskData;
class IFilterWindow;
class TFlowImage;
class TPaper;

class CFlt4Core {
 public:
  // An empty core (InitParams).
  CFlt4Core();
  // An empty core, then SetParams: test CheckParams afterwards.
  CFlt4Core(IFilterWindow& ADrawWindow, TFlowImage& AFlow, int32_t AIndex, fptrFilter4 AFilter,
            bool AUndo);
  ~CFlt4Core();
  CFlt4Core(const CFlt4Core&) = delete;
  CFlt4Core& operator=(const CFlt4Core&) = delete;

  // Everything unset, the layer index -1, Push on, not dirty; a backup still
  // owned is freed.
  void InitParams();
  // Window, flow image, layer, mask and callback set, the index not negative
  // and the backup there.
  [[nodiscard]] bool CheckParams() const;
  // Binds the core to layer AIndex of the window's document: its mask, the
  // filter rectangle and a copy of the whole layer. False when the index names
  // no raster layer, the selection leaves nothing of the layer or the copy
  // cannot be made.
  bool SetParams(IFilterWindow& ADrawWindow, TFlowImage& AFlow, int32_t AIndex,
                 fptrFilter4 AFilter, bool AUndo);
  void AttachFilter(fptrFilter4 AFilter) { fnFilter = AFilter; }

  // The callback on AViewRect (unclipped) or, without one, on the filter
  // rectangle, with the record and its byte size. False without calling it
  // when the block cannot be built. Lets std::bad_alloc through: the public
  // steps below catch it.
  bool Filter(const void* AArgp, int32_t AArgs, const sRect* AViewRect = nullptr);
  // One live-preview step: the layer put back, then filtered anew. The view is
  // the dialog's to redraw; the flow image keeps the unfiltered pixels. A
  // filter that fails or runs short of memory leaves the layer as it was.
  bool Updates(const void* AArgp, int32_t AArgs);
  // Puts the layer back from the copy when a preview changed it; whether it
  // had to. ARect, when given, receives the filter rectangle (layer image).
  bool Recovery(sRect* ARect = nullptr);
  bool Revert(bool AUpdate = false);

  // Filters the layer on the filter rectangle and commits the result (see the
  // header comment); with Push off (a replay) nothing is recorded, no undo
  // record is made, no merge thread started and the modified mark is left.
  // False when the filter failed: nothing recorded, the layer as it was; a
  // shortage of memory or another failure inside the filter is also reported
  // through the window.
  bool EventFilter(uint8_t ACode);
  bool EventFilter(uint8_t ACode, const sFltObj2& AObj);
  bool EventFilter(uint8_t ACode, const sFltObj4& AObj);
  bool EventFilter(uint8_t ACode, const sFltObj6& AObj);
  bool EventFilter(uint8_t ACode, const sFltObjComplex& AObj);
  bool EventFilter(const SFltFloor& AObj);
  // The filter with a record of its own (AArgp, AArgs bytes) while the event
  // carries the block AEvent: the gradient map records its gradation.
  bool EventFilter(uint8_t ACode, const sFltObjComplex& AEvent, const void* AArgp, int32_t AArgs);

  // The filter event through the document's recorder, with the core's layer
  // and the active mask. True also when the recorder takes no packets now;
  // false when it refused the packet (a code outside the record's group
  // included).
  bool PushEvent(uint8_t ACode);
  bool PushEvent(uint8_t ACode, const sFltObj2& AObj);
  bool PushEvent(uint8_t ACode, const sFltObj4& AObj);
  bool PushEvent(uint8_t ACode, const sFltObj6& AObj);
  bool PushEvent(uint8_t ACode, const sFltObjComplex& AObj);
  bool PushEvent(const SFltFloor& AObj);
  // The undo record of the whole layer image, which takes the copy; on
  // success the core no longer owns it. False, the copy still the core's,
  // when the document keeps no undo or the record could not be pushed.
  bool PushUndo();
  // Frees the copy unless an undo record took it.
  void Destroy();

  [[nodiscard]] IFilterWindow* DrawWindow() const { return FDrawWindow; }
  [[nodiscard]] TFlowImage* FlowImage() const { return FFlowImage; }
  [[nodiscard]] CLayerData* LayerData() const { return FLayerData; }
  [[nodiscard]] int32_t LayerIndex() const { return FLayerIndex; }
  [[nodiscard]] const CMaskData* MaskData() const { return FMaskData; }
  [[nodiscard]] const sRect& MaskRect() const { return FMaskRect; }
  [[nodiscard]] const CBlockVMTC* BkupTC() const { return FBkupTC.get(); }
  [[nodiscard]] bool IsDirty() const { return FDirty; }

  // Record an event and an undo record when the filter is applied.
  bool Push = true;

 private:
  friend bool MakeFlt4Params(const CFlt4Core& ACore, const sRect* AViewRect,
                             sFlt4Params& AParams);

  // The filter run inside the hourglass and the change lock; a filter that
  // fails (answers false, runs short of memory or throws) leaves the layer
  // put back, and an exception is reported.
  bool RunFilter(const void* AArgp, int32_t AArgs);
  // The shared end of the six EventFilter forms; APush records the event.
  template <class FPush>
  bool Apply(const void* AArgp, int32_t AArgs, FPush&& APush);
  // The shared start of the PushEvent forms: false without a window, true
  // when the recorder takes no packets now, else APush(recorder, document).
  template <class FPush>
  bool PushWith(FPush&& APush);
  // The whole copy back into the layer, its reduced levels and preview.
  void RestoreLayer();
  void RefreshLayer();

  IFilterWindow* FDrawWindow = nullptr;
  TFlowImage* FFlowImage = nullptr;
  int32_t FLayerIndex = -1;
  CLayerData* FLayerData = nullptr;
  const CMaskData* FMaskData = nullptr;
  sRect FMaskRect{};
  std::unique_ptr<CBlockVMTC> FBkupTC;
  bool FDirty = false;
  fptrFilter4 fnFilter = nullptr;
};

// The block for a call of the core's callback: the layer, its mode, place and
// lock, the mask and filter rectangle, the copy, the flow image and its
// coverage, AViewRect (unclipped) or the filter rectangle as the rectangle to
// compute, and the weight function the mask calls for. False unless the core
// is ready.
bool MakeFlt4Params(const CFlt4Core& ACore, const sRect* AViewRect, sFlt4Params& AParams);

// The rectangle a filter may change, in layer-image coordinates: the layer
// image when the mask has no image, else the tight bounds of the mask's
// non-zero values moved onto the layer and clipped to it. False when nothing
// is left.
bool GetFilterRect(const CLayerData& ALayer, const CMaskData* AMask, sRect& ARect);
// The same in document coordinates.
bool GetFilterRectLocal(const CLayerData& ALayer, const CMaskData* AMask, sRect& ARect);
// A new tiled image of the layer's size holding a copy of all its tiles,
// stored in ABackup as soon as it exists. False when it cannot be made or
// filled (a shortage of memory included).
bool makeLayerBackup(std::unique_ptr<CBlockVMTC>& ABackup, const CLayerData& ALayer);
// After a filter outside the core's commit: the layer's reduced levels and
// preview, the flow image from the layer, the whole view rendered and the
// window repainted. Starts no merge thread and leaves the modified mark.
void refreshAfterFilter(TFlowImage& AFlow, IFilterWindow& ADrawWindow, int32_t AIndex);
