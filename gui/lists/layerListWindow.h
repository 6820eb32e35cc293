// What the layer list asks of the document window it is bound to: the
// window's document, its edit guard, the window's layer commands (each one
// recorded operation of the document followed by the window's refresh) and
// the refresh steps the list runs itself after the moves it makes on the
// document directly. The document window implements it; the list never
// owns the window.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/raster/geomRecords.h"

class TPaper;

class ILayerListWindow {
 public:
  virtual ~ILayerListWindow() = default;

  // The window's document; nullptr while it has none.
  [[nodiscard]] virtual TPaper* paper() const = 0;

  // Whether a document command may run now (no stroke drawn, no file saved
  // or loaded, no object drag, no record playing, as the switches say).
  [[nodiscard]] virtual bool canAcceptEditCmd(bool netOK = false, bool playOK = false,
                                              bool needPause = true,
                                              bool ACheckStroking = true) = 0;

  // Opens the layer properties dialog of the active layer and applies what
  // changed as recorded commands; whether it applied.
  virtual bool doLayerInfoWin() = 0;

  // ---- The window's refresh steps

  // Completes a pending object drag (nothing when none is pending).
  virtual void dragMoveObjectExecute() = 0;
  // Refreshes the cursor feedback for the pointer's place.
  virtual void UpdateControls() = 0;
  // Sets the document's modified flag; answers the previous one.
  virtual bool setModified(bool AModified) = 0;
  // Recomposites the view box (the whole view for nullptr) and redraws it;
  // with AUpdateAnts the marching ants too.
  virtual void UpdatePaperView(const sRect* AViewBox, bool AUpdateAnts) = 0;
  // Queues a merge of the document rectangle.
  virtual void StartMergeThread(const sRect& ARect, bool AUpdateLists, int32_t AUnused) = 0;
  // Schedules a repaint of the whole window.
  virtual void Invalidate() = 0;

  // ---- The window's layer commands (recorded when AUndo or as said)

  // One layer shown or hidden.
  virtual bool doLayerVisible(int32_t AIndex, bool AVisible, bool AMouseDown, bool AUndo) = 0;
  // Every layer marked in ATargetList (one byte per stack index) shown or
  // hidden as one operation; ABackup is the visibility before the change
  // (TPaper::GetVisibleBackup), which the recorded step takes.
  virtual bool doLayersVisible(bool AVisible, std::span<const uint8_t> ATargetList,
                               std::vector<uint8_t>& ABackup, bool AUndo) = 0;
  // Only that layer stays shown; recorded.
  virtual bool doVisibleOnlyOneLayer(int32_t AIndex) = 0;
  // Every layer shown or hidden; recorded.
  virtual bool doLayerVisAll(bool AVisible) = 0;
  // A selection made from the layer's opacity (from the whole set for a set
  // end marker); recorded.
  virtual bool doSelectLayerOpacity(int32_t ALayerIndex, bool AInvert) = 0;
  // The layer deleted; recorded.
  virtual bool deleteLayer(int32_t AIndex) = 0;
};
