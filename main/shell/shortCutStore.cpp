/*
 * Loads and saves the bindings through a file format held in gFormat. InstallShortCutFileFormat
 * swaps in its read and write functions, and the CShortCutMngr members wrap them with the preset
 * folder, file dialogs, messages and normalize. With no format installed, reads report unreadable
 * and writes report failure. The callers turn those results into the defaults or a save-failure
 * message.
 */
#include "main/shell/shortCutStore.h"

#include "main/presets/fileDialog.h"
#include "main/presets/presetFolder.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/warning.h"
#include "main/shell/shortCutManager.h"

namespace {

// Empty until a format is installed; each function is checked for null before it is called.
TShortCutFileFormat gFormat;

// The preset folder the file lies in, with its trailing '/'; empty for a
// bare file name.
std::string FolderOfPath(const std::string& path) {
  // Example: "presets/keyConfig.qsk" gives "presets/", while a bare "keyConfig.qsk" gives empty,
  // so save makes no folder.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Returns code unchanged; both missing-format failures pass through it.
TShortCutFileResult ShortCutFileFail(TShortCutFileResult code) {
  return code;
}

TShortCutFileFormat InstallShortCutFileFormat(const TShortCutFileFormat& format) {
  // Returns the format it replaces, so a caller can put it back.
  const TShortCutFileFormat old = gFormat;
  gFormat = format;
  return old;
}

TShortCutFileResult ReadShortCutFileFormat(const std::string& path, CShortCutMngr& mngr) {
  if (gFormat.read == nullptr) return ShortCutFileFail(kShortCutFileUnreadable);
  return gFormat.read(path, mngr);
}

TShortCutFileResult WriteShortCutFileFormat(const std::string& path, const CShortCutMngr& mngr) {
  if (gFormat.write == nullptr) return ShortCutFileFail(kShortCutFileWriteFailed);
  return gFormat.write(path, mngr);
}

uint8_t CShortCutMngr::load() {
  // initShortCutAll clears the list itself, so this path needs no clear.
  if (!PresetFileExists(shortCutPath)) {
    initShortCutAll();
    return kShortCutFileOk;
  }
  // The list becomes the file's, however often it is loaded.
  clear();
  const uint8_t code = load(shortCutPath, *this);
  // normalize runs on whatever the read left, including the defaults after an unreadable file.
  normalize();
  return code;
}

uint8_t CShortCutMngr::load(const std::string& path, CShortCutMngr& mngr) {
  const TShortCutFileResult code = ReadShortCutFileFormat(path, mngr);
  if (code == kShortCutFileUnreadable) {
    ShowPresetLoadFailed(kShortCutFileCaption, code);
    mngr.initShortCutAll();
  } else if (code == kShortCutFilePartlyRead) {
    ShowWarning(std::string(kShortCutFileCaption) +
                "読み込み中にエラーが検出されました (err=" + std::to_string(code) + ")");
  }
  return code;
}

uint8_t CShortCutMngr::save() {
  // A folder that cannot be made fails the write, which says so.
  const std::string folder = FolderOfPath(shortCutPath);
  if (!folder.empty()) (void)ForcePresetFolder(folder);
  return save(shortCutPath, *this);
}

uint8_t CShortCutMngr::save(const std::string& path, const CShortCutMngr& mngr) {
  const TShortCutFileResult code = WriteShortCutFileFormat(path, mngr);
  if (code != kShortCutFileOk) ShowPresetSaveFailed(kShortCutFileCaption, code);
  return code;
}

bool CShortCutMngr::doImport(CShortCutMngr& mngr) {
  // mngr is cleared before the dialog opens, so a cancelled import returns false with mngr empty.
  mngr.clear();
  std::string path;
  if (!ExecuteFileDialogFrom(shortCutPath, ofShortCutR, path)) return false;
  // A failed read leaves the defaults, which are normalized like a file.
  (void)load(path, mngr);
  mngr.normalize();
  return true;
}

bool CShortCutMngr::doExport() {
  std::string path;
  if (!ExecuteFileDialogFrom(shortCutPath, ofShortCutW, path)) return false;
  (void)save(path, *this);
  return true;
}
