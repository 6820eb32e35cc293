// What the window's paper and selection commands ask of the application
// around it: the dialogs that choose their values and the tool window's
// mask view. The defaults are those of a window without a shell: every
// dialog answers Cancel, nothing is shown or told.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main/raster/geomRecords.h"
#include "main/ui/editCommands.h"

class CBlockVCH;

// The canvas-size dialog's values: the new size and the anchor button,
// numbered row by row from the top left (4 is the centre).
struct TImageSizeValue {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Anchor = 4;
};

// The resolution dialog's values: the pixel size and the resolution.
struct TResolutionValue {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Dpi = 0;
};

// The mask properties dialog's values.
struct TMaskOptionValue {
  int32_t X = 0;
  int32_t Y = 0;
  bool Crop = false;
  std::string Name;
};

// The anchor place of each button of the canvas-size dialog, row by row.
inline constexpr std::array<pgType, 9> kAnchorButtonPlaces = {
    pgtTL, pgtT, pgtTR, pgtL, pgtC, pgtR, pgtBL, pgtB, pgtBR};

class IPaperCommandHost {
 public:
  virtual ~IPaperCommandHost() = default;

  // ---- Dialogs: true on OK with the values changed in place.
  // The canvas-size dialog: true only when OK was pressed and the size
  // changed. The resolution dialog: true when the size or resolution
  // changed. Both ask the installed dialog (see SetSizeDialogs).
  [[nodiscard]] virtual bool ExecuteImageSizeDialog(TImageSizeValue& AValue, int32_t ADpi);
  [[nodiscard]] virtual bool ExecuteResolutionDialog(TResolutionValue& AValue);
  // The amount dialogs of "選択範囲の拡張" and "選択範囲の縮小", and the mask
  // properties: by default the shell's dialogs (docDialogValues.h), cancelled
  // while none is installed.
  [[nodiscard]] virtual bool ExecuteSelectExpandDialog(int32_t& AAmount);
  [[nodiscard]] virtual bool ExecuteSelectContractDialog(int32_t& AAmount);
  // AMask: the mask's image (nullptr: none); ALayerSize: the active layer's.
  [[nodiscard]] virtual bool ExecuteMaskOptionDialog(TMaskOptionValue& AValue,
                                                     const CBlockVCH* AMask,
                                                     const sSize& ALayerSize);

  // ---- The application
  // The tool window's mask list shows the document's masks again.
  virtual void UpdateMaskView() {}
};

// The canvas-size and resolution dialogs the application installs at start;
// while none is installed (render runs, headless tests) each answers false,
// cancelled. SetSizeDialogs returns the pair it replaces.
struct TSizeDialogProcs {
  bool (*ImageSize)(TImageSizeValue& AValue, int32_t ADpi) = nullptr;
  bool (*Resolution)(TResolutionValue& AValue) = nullptr;
};
TSizeDialogProcs SetSizeDialogs(TSizeDialogProcs AProcs);

// The host of a window that has none installed.
[[nodiscard]] IPaperCommandHost& NoPaperCommandHost();
