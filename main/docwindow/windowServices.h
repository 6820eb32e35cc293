// What the document window takes from parts of the program that do not run
// here yet: the shell's JPEG options dialog, and the native and PSD document
// writers.
#pragma once

#include <cstdint>
#include <string>

class TPaper;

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

// NOT BUILT YET: the native layered document writer; answers 1 and writes
// nothing.
[[nodiscard]] int32_t SaveDocFile(const std::string& path, TPaper& paper);

// NOT BUILT YET: the PSD writer; answers 1 and writes nothing.
[[nodiscard]] int32_t SavePsdFile(const std::string& path, TPaper& paper);
