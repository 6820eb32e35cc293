// The swatch palette: an ordered list of named colours with the grid layout
// palette files carry (cell size, columns and rows), a modified flag, the
// last file and a change event. The tool window owns the application's
// palette; the preset-file manager dialog owns two more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/files/myFile.h"
#include "main/toolwindow/palFile.h"
#include "main/ui/color32.h"

class CAppProfile;

// One swatch. Every swatch the manager creates is named "Undefined".
class TSwatchItem {
 public:
  TSwatchItem() = default;
  TSwatchItem(TColor32 color, std::string name) : FColor(color), FName(std::move(name)) {}

  [[nodiscard]] TColor32 Color() const { return FColor; }
  void SetColor(TColor32 value) { FColor = value; }
  [[nodiscard]] const std::string& Name() const { return FName; }
  void SetName(std::string value) { FName = std::move(value); }

 private:
  TColor32 FColor{0, 0, 0, 0};
  std::string FName;
};

// The codes of LoadSwatchFile and SaveSwatchFile, shown as "(err=%d)".
enum : TFileResult {
  srSuccess = 0,
  srNoMemory = 1,       // save: the colour buffer cannot be had
  srException = 3,      // the operation failed unexpectedly
  srNotExist = 4,       // load: no such file
  srBadKind = 15,       // the extension names no palette kind
  srEmpty = 37,         // load: the file gave no colours; save: the palette is empty
  srInsertFailed = 48,  // load: a swatch cannot be inserted
  srWriteFailed = 64,   // save: the palette writer failed
};

class TSwatchMngr {
 public:
  using TNotifyEvent = std::function<void(TSwatchMngr* Sender)>;

  TSwatchMngr() = default;
  ~TSwatchMngr();
  TSwatchMngr(const TSwatchMngr&) = delete;
  TSwatchMngr& operator=(const TSwatchMngr&) = delete;

  [[nodiscard]] int32_t ItemCount() const { return int32_t(FList.size()); }
  [[nodiscard]] bool IsValidIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < ItemCount();
  }
  // The item itself; AIndex must be valid.
  [[nodiscard]] TSwatchItem& GetItem(int32_t AIndex) { return *FList[size_t(AIndex)]; }
  [[nodiscard]] const TSwatchItem& GetItem(int32_t AIndex) const { return *FList[size_t(AIndex)]; }

  // A new swatch of Item's colour named "Undefined", resp. a copy of Item (the
  // caller keeps Item), at AIndex when valid, else appended (-1 or the count
  // append). True when the swatch was added; the palette is marked modified
  // either way.
  bool InsertItem(int32_t AIndex, TColor32 Item);
  bool InsertItem(int32_t AIndex, const TSwatchItem& Item);
  // Removes the swatch at a valid AIndex and marks the palette modified;
  // false, and nothing happens, for an invalid one.
  bool DeleteItem(int32_t AIndex);

  // Appends the built-in 256 colours: blue in 4 steps, green and red in 8
  // (0, 36, 73, 109, 146, 182, 219, 255), red varying fastest, fourth byte 255.
  // Afterwards the palette is not modified (no change event for that).
  bool MakeDefault();

  // Loads a palette file replacing the swatches, or after them when
  // appending; a failure shows "色見本の読み込みに失敗しました (err=%d)".
  bool Load(const std::string& Path, bool Append);
  // Asks for the file first (the open dialog at LastPath); false when none
  // was chosen.
  bool Load(bool Append);
  // The default palette: the profile's palFile, else "default.qpt" in the
  // preset folder (copied there from the shipped sets when missing and the
  // program was installed, never over a user's file). When none loads, the
  // built-in colours when Make; palFile and the last path are then cleared.
  bool LoadDefault(bool Make);
  bool LoadDefault(bool Make, CAppProfile& Profile);
  // Writes the palette in the kind of Path's extension.
  bool Save(const std::string& Path);
  // Asks for the file first (the save dialog at LastPath).
  bool Save();

  [[nodiscard]] TPaletteSize ItemSize() const { return FItemSize; }
  void SetItemSize(TPaletteSize value) { FItemSize = value; }
  [[nodiscard]] TPaletteSize RepeatSize() const { return FRepeatSize; }
  void SetRepeatSize(TPaletteSize value) { FRepeatSize = value; }
  [[nodiscard]] bool Modified() const { return FModified; }
  // Stores the flag and raises OnChange, also when the value is unchanged.
  void SetModified(bool Value);
  [[nodiscard]] const std::string& LastPath() const { return FLastPath; }
  // Stores the path; raises OnChange only when it differs.
  void SetLastPath(const std::string& Value);
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  void DoChange();

 private:
  friend TFileResult LoadSwatchFile(const std::string& path, TSwatchMngr& mngr, bool append);
  friend TFileResult SaveSwatchFile(const std::string& path, TSwatchMngr& mngr);

  std::vector<std::unique_ptr<TSwatchItem>> FList;
  TPaletteSize FItemSize;
  TPaletteSize FRepeatSize;
  bool FModified = false;
  std::string FLastPath;
  TNotifyEvent FOnChange;
};

// Loads the palette file at path into mngr (a code of the table above). A
// failure before the swatches are replaced leaves everything as it was,
// sizes included; one after (48, 3) keeps the swatches inserted so far.
// Success: the last path is path, the palette modified when appended.
TFileResult LoadSwatchFile(const std::string& path, TSwatchMngr& mngr, bool append);
// Writes mngr's swatches to path (a code of the table above); an empty
// palette creates no file. Success: the last path is path, not modified.
TFileResult SaveSwatchFile(const std::string& path, TSwatchMngr& mngr);
