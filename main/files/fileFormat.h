// The kind of a file by its extension, shared by opening, saving and the
// file dialogs.
#pragma once

#include <cstdint>
#include <string_view>

// The ordinals are stored in documents, events and preferences: never
// reorder.
enum frmtType : uint8_t {
  frmtUnknown,
  frmtTBI,
  frmtTBV,
  frmtQRI,
  frmtQVS,
  frmtQV3,
  frmtQV4,
  frmtQV5,
  frmtBMP,
  frmtJPEG,
  frmtPNG,
  frmtPSD,
  frmtPMT,
  frmtPSH,
  frmtQPT,
  frmtQGD,
  frmtQTN
};

// The kind of the path's extension (from the last dot of the file name, dot
// included), without regard to case; frmtUnknown for any other extension or
// none. Never a preset kind: only the file dialogs use those.
[[nodiscard]] frmtType FormatFromExtension(std::string_view path);
