// The cursors the document window shows for the brush tools (by paint mode)
// and for the other pointer modes, as numbers of the cursors the main window
// registers (main/docwindow/cursorNumbers.h). The preferences choose between
// the tools' own pictures, one precise cross for every tool, and a cursor
// file of the user's for every brush.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "main/brush/toolModel.h"

class CAppProfile;

class TToolCursorTables {
 public:
  // Loads the user's cursor file and registers it as cursor CR_USERFILE;
  // whether it was registered.
  using TRegisterCursorFile = std::function<bool(const std::string& APath)>;

  TToolCursorTables();

  // Both tables from the preferences DrawToolCursor, CursorFile and
  // OtherToolCursor. A cursor file that does not exist, or that does not
  // load, leaves the brushes their own pictures.
  void SetCursorTable(const CAppProfile& AProfile, const TRegisterCursorFile& ARegister);

  // The cursor of a paint mode, of a pointer mode; CR_ARROW for a value
  // that names none.
  [[nodiscard]] int32_t PaintModeCursor(TPaintMode AMode) const;
  [[nodiscard]] int32_t SubModeCursor(TToolSubKind ASubKind) const;

  [[nodiscard]] const std::array<int32_t, kPaintModeCount>& FPaintModeCursors() const {
    return FPaintModeCursors_;
  }
  [[nodiscard]] const std::array<int32_t, kToolSubKindCount>& FSubModeCursors() const {
    return FSubModeCursors_;
  }

 private:
  std::array<int32_t, kPaintModeCount> FPaintModeCursors_{};
  std::array<int32_t, kToolSubKindCount> FSubModeCursors_{};
};

// The standard rows, for the tables' users and tests.
[[nodiscard]] int32_t StandardPaintModeCursor(TPaintMode AMode);
// ADetail: the detail row (OtherToolCursor = 1).
[[nodiscard]] int32_t StandardSubModeCursor(TToolSubKind ASubKind, bool ADetail);
