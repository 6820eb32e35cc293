/*
 * Reads and writes the nib sets of a CPenShapeMngr and the brush sets of a CPenMethodMngr, each
 * from a given path, from a path chosen in a file dialog, or at start-up. The path functions show
 * a warning with the set's caption on any result other than frSuccess. The dialog functions split
 * the manager's last path into the folder and name the dialog opens with, then hand the chosen
 * path to the path function. The start-up functions find the file through FindStartupSet, which
 * may rewrite the profile's file entry, and can fall back to the manager's makeDefault.
 */
#include "main/brush/presets/penPresets.h"

#include <sys/stat.h>

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/presets/brushSetFile.h"
#include "main/brush/presets/fileDialog.h"
#include "main/brush/presets/nibSetFile.h"
#include "main/brush/presets/penSetFile.h"
#include "main/brush/presets/presetFolder.h"
#include "main/brush/presets/presetProfile.h"
#include "main/raster/utfText.h"

namespace {

// True only for an existing regular file; an empty path, a folder or a failed stat gives false.
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The set to load at start-up: prefFile when it names a file; otherwise
// prefFile becomes name in the preset folder, copied there first from the
// shipped sets when it is missing and the program was installed. Empty when
// there is none.
std::string FindStartupSet(std::string& prefFile, const CAppProfile& profile,
                           const std::string& name) {
  if (IsFile(prefFile)) return prefFile;
  const std::string folder = profile.presetPath.empty() ? DefaultPresetPath() : profile.presetPath;
  if (folder.empty()) return {};
  prefFile = folder + name;
  if (IsFile(prefFile)) return prefFile;
  if (profile.UseInstaller && !profile.appPath.empty() && IsFile(profile.appPath + name)) {
    // An existing target is never overwritten; a copy that fails leaves
    // nothing to load.
    (void)CopyPresetIfMissing(profile.appPath, folder, name);
    if (IsFile(prefFile)) return prefFile;
  }
  return {};
}

// The folder and name of a last path, for the file dialog.
void SplitLastPath(const std::u16string& lastPath, std::string& folder, std::string& name) {
  const std::string path = Utf16ToUtf8(lastPath);
  // Only '/' separates folders. For "/sets/pens.psh" the folder is "/sets/", slash kept, and the
  // name is "pens.psh"; without a slash the whole path is the name and the folder is empty.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

template <class Mngr, class Action>
bool RunSetDialog(Mngr& mngr, TFileDialogKind kind, Action action) {
  std::string folder, name;
  SplitLastPath(mngr.getLastPath(), folder, name);
  std::string path;
  // When ExecuteFileDialog returns false the action never runs and the result is false.
  if (!ExecuteFileDialog(path, kind, name, folder)) return false;
  return action(path);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nibs

bool LoadPenShapeMngr(CPenShapeMngr& mngr, const std::string& path, bool append) {
  const TFileResult r = ReadNibSet(path, mngr, append);
  if (r != frSuccess) ShowPenSetLoadFailed(kNibSetCaption, r);
  return r == frSuccess;
}

bool SavePenShapeMngr(CPenShapeMngr& mngr, const std::string& path) {
  const TFileResult r = WriteNibSet(path, mngr);
  if (r != frSuccess) ShowPenSetSaveFailed(kNibSetCaption, r);
  return r == frSuccess;
}

bool LoadPenShapeMngrByDialog(CPenShapeMngr& mngr, bool append) {
  return RunSetDialog(mngr, fdkNibSetOpen,
                      [&](const std::string& p) { return LoadPenShapeMngr(mngr, p, append); });
}

bool SavePenShapeMngrByDialog(CPenShapeMngr& mngr) {
  return RunSetDialog(mngr, fdkNibSetSave,
                      [&](const std::string& p) { return SavePenShapeMngr(mngr, p); });
}

bool LoadDefaultPenShapeMngr(CPenShapeMngr& mngr, CAppProfile& profile, bool make) {
  const std::string path = FindStartupSet(profile.nibFile, profile, kDefaultNibSetName);
  // On any failure the nib file entry and the last path are cleared, so a set that could not be
  // loaded is not offered again; makeDefault runs only when make is set.
  if (!path.empty() && LoadPenShapeMngr(mngr, path, false)) return true;
  bool result = false;
  if (make) result = mngr.makeDefault();
  profile.nibFile.clear();
  mngr.SetLastPath(u"");
  return result;
}

// ---------------------------------------------------------------------------
// Brushes

bool LoadPenMethodMngr(CPenMethodMngr& mngr, const std::string& path, bool append) {
  const TFileResult r = ReadBrushSet(path, mngr, append);
  if (r != frSuccess) ShowPenSetLoadFailed(kBrushSetCaption, r);
  // A failed read has already been reported; the collection is kept whenever check passes, even
  // after that failure, and is rebuilt by makeDefault otherwise.
  if (mngr.check()) return true;
  return mngr.makeDefault();
}

bool SavePenMethodMngr(CPenMethodMngr& mngr, const std::string& path) {
  const TFileResult r = WriteBrushSet(path, mngr);
  if (r != frSuccess) ShowPenSetSaveFailed(kBrushSetCaption, r);
  return r == frSuccess;
}

bool LoadPenMethodMngrByDialog(CPenMethodMngr& mngr, bool append) {
  return RunSetDialog(mngr, fdkBrushSetOpen,
                      [&](const std::string& p) { return LoadPenMethodMngr(mngr, p, append); });
}

bool SavePenMethodMngrByDialog(CPenMethodMngr& mngr) {
  return RunSetDialog(mngr, fdkBrushSetSave,
                      [&](const std::string& p) { return SavePenMethodMngr(mngr, p); });
}

bool LoadDefaultPenMethodMngr(CPenMethodMngr& mngr, CAppProfile& profile, bool make) {
  const std::string path = FindStartupSet(profile.brushFile, profile, kDefaultBrushSetName);
  // A failure here leaves profile.brushFile and the last path as they are, unlike the nib set.
  if (!path.empty()) return LoadPenMethodMngr(mngr, path, false) && mngr.check();
  if (make) return mngr.makeDefault();
  return false;
}
