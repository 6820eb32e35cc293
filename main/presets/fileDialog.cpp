#include "main/presets/fileDialog.h"

bool ExecuteFileDialog(std::string& /*path*/, TFileDialogKind /*kind*/,
                       const std::string& /*initialName*/, std::string& /*initialFolder*/,
                       void* /*reserved*/) {
  return false;
}
