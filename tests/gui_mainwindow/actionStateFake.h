// A main window and its active document window as plain fields, for the
// tests of what is built over the action list. By default a document is
// open and every command can run; the guards refuse as the document
// window's do.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "gui/mainwindow/mainActions.h"

namespace actionStateFake {

// Stands in for IActionState with one public field behind each query, so a test sets fields and
// then checks what the code over the action list enables, checks or labels. Most overrides return
// their field unchanged. The edit, mask, undo and redo queries share the refusal rule in Guard.
// canSave and supportEventPlayPause also depend on playing. guardCalls counts only the edit and
// mask command queries, so a test can see how often those were asked.
struct TFakeState final : IActionState {
  bool doc = true, modalForm = false, fileCmd = true, textEdit = false;
  int32_t documents = 2, textUndo = 1, textRedo = 0, textSel = 1;
  bool cbImage = true, cbText = true, printer = true, lastFilter = true;
  // Returned unchanged by lastFilterName, whatever hasLastFilter says.
  std::string filterName = "ぼかし";
  int32_t wait = 3;
  // These five flags feed Guard, and playing also gates canSave and supportEventPlayPause, so
  // setting playing alone changes several answers at once.
  bool renderMode = false, stroking = false, playing = false, paused = false, network = false;
  bool view = true, save = true, saveEvent = true, transform = false, currentFormat = true;
  bool recording = true, protectedRecord = false, undo = true, redo = true, maskEnable = true;
  bool deleteWithSelect = true, multiple = false, layerset = false, raster = true, text = false;
  bool alpha = true, maskProtect = true, clipped = false, protectedMask = false, fileName = true;
  bool modified = true, zoomAuto = true, maximized = false, ruler = true, mirrored = true;
  bool grid = true, antialias = true, snap = true, snapGrid = true, snapRuler = false;
  bool layerAdd = true, layerDelete = true, combLower = true, split = true, clipGroup = true;
  int32_t visible = 2, layers = 3, masks = 2, rulers = 1;
  bool activeVisible = true, extend = true, activeMask = true, maskExtend = true;
  bool enbMask = true, visMask = true, visCanvasCol = true;
  // isViewDisplayed answers by membership, so by default only the toolbox and layer views count as
  // shown and every other TDockView reports hidden.
  std::set<TDockView> displayed{TDockView::dvToolBox, TDockView::dvLayer};
  // Raised only by canAcceptEditCmd and canAcceptMaskCmd; canUndo and canRedo call Guard directly
  // and leave it unchanged.
  int32_t guardCalls = 0;

  // Checks refusals in a fixed order: render mode, then stroking when asked to check it, then
  // playback, then network. Anything not refused passes.
  bool Guard(bool netOK, bool playOK, bool needPause, bool ACheckStroking) const {
    if (renderMode) return false;
    if (ACheckStroking && stroking) return false;
    // Playback refuses when the caller disallows it, or when it needs a pause that has not
    // happened. Example: playing=true, paused=false, playOK=true, needPause=true refuses; setting
    // paused=true lets it reach the network check.
    if (playing && (!playOK || (needPause && !paused))) return false;
    // Network use refuses only commands that pass netOK=false; with network=false every remaining
    // case passes.
    return netOK || !network;
  }

  bool hasDocument() override { return doc; }
  int32_t documentCount() override { return documents; }
  bool isModalFormShowing() override { return modalForm; }
  bool canAcceptFileCmd() override { return fileCmd; }
  bool isEditTextLayer() override { return textEdit; }
  int32_t textUndoCount() override { return textUndo; }
  int32_t textRedoCount() override { return textRedo; }
  int32_t textSelectCount() override { return textSel; }
  bool clipboardHasImage() override { return cbImage; }
  bool clipboardHasText() override { return cbText; }
  bool hasPrinter() override { return printer; }
  bool hasLastFilter() override { return lastFilter; }
  std::string lastFilterName() override { return filterName; }
  int32_t eventWait() override { return wait; }
  bool isViewDisplayed(TDockView AView) override { return displayed.count(AView) != 0; }
  // The arguments map in order to netOK, playOK, needPause and ACheckStroking.
  bool canAcceptEditCmd(bool n, bool p, bool w, bool s) override {
    ++guardCalls;
    return Guard(n, p, w, s);
  }
  bool canAcceptMaskCmd(bool n, bool p, bool w, bool s) override {
    ++guardCalls;
    // Also requires activeMask, the same field hasActiveMask returns, so clearing it refuses every
    // mask command even when Guard passes.
    return Guard(n, p, w, s) && activeMask;
  }
  bool canChangeView() override { return view; }
  // Playback refuses saving whatever save holds, and no other Guard condition is consulted.
  bool canSave() override { return save && !playing; }
  bool canSaveEvent() override { return saveEvent; }
  bool isFreeTransform() override { return transform; }
  bool isEventPlaying() override { return playing; }
  bool isEventPlayPaused() override { return paused; }
  // Never true while stopped, so currentFormat matters only when playing is set.
  bool supportEventPlayPause() override { return playing && currentFormat; }
  bool isEventRecording() override { return recording; }
  bool isEventProtected() override { return protectedRecord; }
  // Allows network use, refuses any playback, and checks stroking. For example, playing=true makes
  // canUndo false even with paused=true, because playOK is false.
  bool canUndo() override { return undo && Guard(true, false, true, true); }
  bool canRedo() override { return redo && Guard(true, false, true, true); }
  bool isActiveMaskEnable() override { return maskEnable; }
  bool canDeleteWithSelect() override { return deleteWithSelect; }
  bool SelectedMultipleLayers() override { return multiple; }
  bool ActiveLayerIsLayerset() override { return layerset; }
  bool ActiveLayerIsRasterLayer() override { return raster; }
  bool ActiveLayerIsTextLayer() override { return text; }
  bool canEditActiveLayerAlpha() override { return alpha; }
  bool canMaskProtect() override { return maskProtect; }
  bool SelectedLayersIsClipped() override { return clipped; }
  bool SelectedLayersIsProtectedMask() override { return protectedMask; }
  bool hasFileName() override { return fileName; }
  bool isModified() override { return modified; }
  bool CanZoomAuto() override { return zoomAuto; }
  bool isMaximized() override { return maximized; }
  bool canUseRuler() override { return ruler; }
  bool isViewMirrored() override { return mirrored; }
  bool isGridVisible() override { return grid; }
  bool isZoomAntialias() override { return antialias; }
  bool isSnap() override { return snap; }
  bool isSnapToGrid() override { return snapGrid; }
  bool isSnapToRuler() override { return snapRuler; }
  // Reads the same network field that Guard tests, so the two answers always agree.
  bool isNetworkPaper() override { return network; }
  bool CanLayerAdd() override { return layerAdd; }
  bool CanLayerDelete() override { return layerDelete; }
  bool CanLayerCombLower() override { return combLower; }
  bool canSplitLayerWithMask() override { return split; }
  bool isClippingGroup() override { return clipGroup; }
  int32_t getVisibleLayerCount() override { return visible; }
  int32_t layerCount() override { return layers; }
  bool isActiveLayerVisible() override { return activeVisible; }
  bool ActiveLayerHasExtendSize() override { return extend; }
  int32_t getMaskCount() override { return masks; }
  bool hasActiveMask() override { return activeMask; }
  bool isActiveMaskExtend() override { return maskExtend; }
  int32_t getRulerCount() override { return rulers; }
  bool bEnbMask() override { return enbMask; }
  bool bVisMask() override { return visMask; }
  bool bVisCanvasCol() override { return visCanvasCol; }
};

}  // namespace actionStateFake
