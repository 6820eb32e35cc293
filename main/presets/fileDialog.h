// The program's preview open and save dialog, as the preset collections call
// it to choose a set file. The dialog belongs to the application shell's
// windows.
#pragma once

#include <cstdint>
#include <string>

// The kinds of file the dialog is run for (open and save forms). The tone
// and gradation sets' kinds are fixed by the shell; those of nib and brush
// sets are ours.
enum TFileDialogKind : int32_t {
  fdkNibSetOpen = 4,
  fdkBrushSetOpen = 5,
  fdkGradSetOpen = 6,
  fdkToneSetOpen = 7,
  fdkNibSetSave = 13,
  fdkBrushSetSave = 14,
  fdkGradSetSave = 15,
  fdkToneSetSave = 16,
};

// Runs the dialog for one kind of file, starting in initialFolder with
// initialName; true when the user chose a path, handed back in path (and its
// folder in initialFolder). reserved is passed as none.
// NOT BUILT YET: the application shell's windows. Answers false (cancelled)
// and leaves path and initialFolder as they were.
[[nodiscard]] bool ExecuteFileDialog(std::string& path, TFileDialogKind kind,
                                     const std::string& initialName, std::string& initialFolder,
                                     void* reserved = nullptr);
