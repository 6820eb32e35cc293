/*
 * Keeps the swatch palette as a list of owned items and reads and writes it through the palette
 * file functions. Every insert or delete goes through SetModified, so each one raises the change
 * event. Load and Save without a path first ask for a file in a dialog that opens at the last
 * path, then call the path forms. Those forms call LoadSwatchFile and SaveSwatchFile, which reach
 * the private list and sizes directly. LoadDefault tries the default file first and falls back to
 * the built-in colours.
 */
#include "main/toolwindow/swatch.h"

#include <new>

#include "main/presets/fileDialog.h"
#include "main/presets/presetSetFile.h"
#include "main/shell/appProfile.h"

namespace {

constexpr char kUndefinedName[] = "Undefined";
constexpr char kSwatchCaption[] = "色見本";

// The eight levels of a 3-bit channel: the bits repeated over the byte.
constexpr uint8_t ExpandLevel(int32_t v) {
  // Spreads the three bits of v over eight bits, so that 0 gives 0 and 7 gives 255. For v = 5 this
  // is 160 | 20 | 2 = 182.
  return uint8_t((v << 5) | (v << 2) | (v >> 1));
}

}  // namespace

TSwatchMngr::~TSwatchMngr() {
  FOnChange = nullptr;
  FList.clear();
}

bool TSwatchMngr::InsertItem(int32_t AIndex, TColor32 Item) {
  return InsertItem(AIndex, TSwatchItem(Item, kUndefinedName));
}

bool TSwatchMngr::InsertItem(int32_t AIndex, const TSwatchItem& Item) {
  bool added = false;
  try {
    // The item is copied, so the list owns every swatch it holds and the caller's item is not
    // shared.
    auto copy = std::make_unique<TSwatchItem>(Item.Color(), Item.Name());
    if (IsValidIndex(AIndex))
      FList.insert(FList.begin() + AIndex, std::move(copy));
    else
      FList.push_back(std::move(copy));
    added = true;
  } catch (const std::bad_alloc&) {
    added = false;
  }
  // This runs on the failure path as well, so a failed insert still raises the change event.
  SetModified(true);
  return added;
}

bool TSwatchMngr::DeleteItem(int32_t AIndex) {
  if (!IsValidIndex(AIndex)) return false;
  FList.erase(FList.begin() + AIndex);
  SetModified(true);
  return true;
}

bool TSwatchMngr::MakeDefault() {
  // Gives 4 x 8 x 8 = 256 colours. The first byte takes 0, 85, 170 and 255. k is the innermost
  // loop, so the third byte changes fastest.
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 8; ++j)
      for (int32_t k = 0; k < 8; ++k)
        if (!InsertItem(-1, TColor32{uint8_t(i * 85), ExpandLevel(j), ExpandLevel(k), 255}))
          return false;
  // Set directly rather than through SetModified, so clearing the flag raises no event.
  FModified = false;
  return true;
}

void TSwatchMngr::SetModified(bool Value) {
  FModified = Value;
  DoChange();
}

void TSwatchMngr::SetLastPath(const std::string& Value) {
  if (FLastPath == Value) return;
  FLastPath = Value;
  DoChange();
}

void TSwatchMngr::DoChange() {
  if (FOnChange) FOnChange(this);
}

bool TSwatchMngr::Load(const std::string& Path, bool Append) {
  const TFileResult code = LoadSwatchFile(Path, *this, Append);
  if (code != srSuccess) ShowPresetLoadFailed(kSwatchCaption, code);
  return code == srSuccess;
}

bool TSwatchMngr::Load(bool Append) {
  std::string path;
  if (!ExecuteFileDialogFrom(FLastPath, ofColorPalettesR, path)) return false;
  return Load(path, Append);
}

bool TSwatchMngr::LoadDefault(bool Make) {
  return LoadDefault(Make, AppProfile());
}

bool TSwatchMngr::LoadDefault(bool Make, CAppProfile& Profile) {
  const std::string path = FindDefaultPresetSet(Profile.palFile, "default.qpt", Profile);
  // An empty path means no default file was found. In that case Load is never called, so no
  // failure message is shown.
  if (!path.empty() && Load(path, false)) return true;
  const bool result = Make && MakeDefault();
  // These are cleared even when Make is false or MakeDefault fails.
  Profile.palFile.clear();
  SetLastPath(std::string());
  return result;
}

bool TSwatchMngr::Save(const std::string& Path) {
  return SaveSwatchFile(Path, *this) == srSuccess;
}

bool TSwatchMngr::Save() {
  std::string path;
  if (!ExecuteFileDialogFrom(FLastPath, ofColorPalettesW, path)) return false;
  return Save(path);
}

TFileResult LoadSwatchFile(const std::string& path, TSwatchMngr& mngr, bool append) {
  try {
    if (!PresetFileExists(path)) return srNotExist;
    if (PaletteKindOfFile(path) == pkNone) return srBadKind;
    // The file's sizes are taken only with its colours, so that a file that
    // cannot be loaded leaves the palette wholly as it was.
    int32_t kind = pkNone;
    std::vector<TColor32> colours;
    TPaletteSize repeatSize = mngr.FRepeatSize;
    TPaletteSize itemSize = mngr.FItemSize;
    const int32_t count = LoadPaletteFile(path, kind, colours, repeatSize, itemSize);
    // This check and the two above return before anything is changed, so the palette keeps its
    // list and its sizes.
    if (count <= 0) return srEmpty;
    mngr.FRepeatSize = repeatSize;
    mngr.FItemSize = itemSize;
    // From here on a failure leaves the list partly replaced.
    if (!append) mngr.FList.clear();
    for (int32_t i = 0; i < count; ++i)
      if (!mngr.InsertItem(-1, colours[size_t(i)])) return srInsertFailed;
    mngr.FLastPath = path;
    // An appended palette no longer matches any one file, so it is marked modified. A replaced one
    // matches the file and is marked unmodified. The path is stored directly, so the only event
    // after the inserts comes from this call.
    mngr.SetModified(append);
    return srSuccess;
  } catch (const std::bad_alloc&) {
    return srException;
  }
}

TFileResult SaveSwatchFile(const std::string& path, TSwatchMngr& mngr) {
  const int32_t kind = PaletteKindOfFile(path);
  if (kind == pkNone) return srBadKind;
  const int32_t count = mngr.ItemCount();
  if (count <= 0) return srEmpty;
  std::vector<TColor32> colours;
  try {
    colours.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return srNoMemory;
  }
  try {
    for (int32_t i = 0; i < count; ++i)
      colours[size_t(i)] = mngr.GetItem(i).Color();
    bool written = false;
    // pkQpt and the two text kinds have their own writers. pkTxt and pkPcs differ only in the flag
    // passed. Any other kind but pkNone is written by the Aco writer, which takes no sizes.
    switch (kind) {
      case pkQpt:
        written = SavePaletteQpt(path, colours.data(), count, mngr.FRepeatSize, mngr.FItemSize);
        break;
      case pkPcs:
      case pkTxt:
        written = SavePaletteText(path, colours.data(), count, kind == pkTxt, mngr.FRepeatSize,
                                  mngr.FItemSize);
        break;
      default:
        written = SavePaletteAco(path, colours.data(), count);
        break;
    }
    if (!written) return srWriteFailed;
    mngr.FLastPath = path;
    mngr.SetModified(false);
    return srSuccess;
  } catch (const std::bad_alloc&) {
    return srException;
  }
}
