// What the document window takes from the application shell: its JPEG
// options dialog.
#pragma once

#include <cstdint>
#include <string>

// The choices of the JPEG options dialog.
struct TJpegSaveOption {
  int32_t QualityType = 0;
  int32_t Quality = 75;
  int32_t Smooth = 0;
  bool Grayscale = false;
  bool Progressive = false;
};

// The shell's JPEG options dialog (docDialogValues.h): true on OK with the
// options in option; false when cancelled or while no shell is installed, so
// a JPEG save by extension then writes nothing.
[[nodiscard]] bool ExecuteJpegOptionDialog(TJpegSaveOption& option);
