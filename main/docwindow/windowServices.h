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

// NOT BUILT YET: the JPEG options dialog needs the shell's windows; it
// answers false (cancelled), so a JPEG save by extension writes nothing.
[[nodiscard]] bool ExecuteJpegOptionDialog(TJpegSaveOption& option);
