// The shell's dialogs the window's layer and mask commands run: the new
// layer, the layer properties and the mask properties. The window holds one
// set of them (SetLayerDialogs). By default each runs the dialog the shell
// installed (docDialogValues.h) and answers cancelled while none is.
#pragma once

#include <cstdint>
#include <string>

#include "main/events/eventLayerRecords.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"

class CBlockVMTC;
class CBlockVCH;

// The new-layer dialog's choices. Color is sBGRA: a non-zero top byte asks
// for a layer filled with the colour, 0 for a transparent one.
struct TNewLayerValue {
  std::string Name;
  TLayerMode LayerMode = LM_STD;
  int32_t Opacity = 255;
  uint32_t Color = 0;
};

class ILayerDialogs {
 public:
  virtual ~ILayerDialogs() = default;

  // Each answers true on OK with AValue holding the user's choices; on
  // cancel AValue is left as it came.
  [[nodiscard]] virtual bool ExecuteNewLayerDialog(TNewLayerValue& AValue);
  // AImage: the layer's picture for the preview (nullptr for none); ASize:
  // the layer's size.
  [[nodiscard]] virtual bool ExecuteLayerOptionDialog(TLayerOptionValue& AValue,
                                                      const CBlockVMTC* AImage, sSize ASize);
};

// The dialogs of a window without a shell.
[[nodiscard]] ILayerDialogs& NoLayerDialogs();
