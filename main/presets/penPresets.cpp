/*
 * Connects the nib and brush collections to their set files. Each load or save calls the set
 * reader or writer, warns with the set's caption and the result code when that code is not 0, and
 * answers whether it succeeded. The dialog variants ask for a path starting from the collection's
 * last path, then run the same load or save. The default loaders find the start-up set through the
 * profile. Brush loads differ from nib loads: their answer comes from the collection's check, with
 * makeDefault as the fallback.
 */
#include "main/presets/penPresets.h"

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/fileDialog.h"
#include "main/presets/nibSetFile.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/utfText.h"

namespace {

// The collection keeps its last path in UTF-16, so it is converted for the dialog. A cancelled
// dialog returns false without calling action, so nothing is read, written or warned about.
template <class Mngr, class Action>
bool RunSetDialog(Mngr& mngr, TOpenFilterType kind, Action action) {
  std::string path;
  if (!ExecuteFileDialogFrom(Utf16ToUtf8(mngr.getLastPath()), kind, path)) return false;
  return action(path);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nibs

bool LoadPenShapeMngr(CPenShapeMngr& mngr, const std::string& path, bool append) {
  const TFileResult r = ReadNibSet(path, mngr, append);
  if (r != frSuccess) ShowPresetLoadFailed(kNibSetCaption, r);
  return r == frSuccess;
}

bool SavePenShapeMngr(CPenShapeMngr& mngr, const std::string& path) {
  const TFileResult r = WriteNibSet(path, mngr);
  if (r != frSuccess) ShowPresetSaveFailed(kNibSetCaption, r);
  return r == frSuccess;
}

bool LoadPenShapeMngrByDialog(CPenShapeMngr& mngr, bool append) {
  return RunSetDialog(mngr, ofPenShapesR,
                      [&](const std::string& p) { return LoadPenShapeMngr(mngr, p, append); });
}

bool SavePenShapeMngrByDialog(CPenShapeMngr& mngr) {
  return RunSetDialog(mngr, ofPenShapesW,
                      [&](const std::string& p) { return SavePenShapeMngr(mngr, p); });
}

bool LoadDefaultPenShapeMngr(CPenShapeMngr& mngr, TPresetProfile& profile, bool make) {
  const bool done = LoadDefaultPresetSet(
      profile.nibFile, kDefaultNibSetName, profile, make,
      [&](const std::string& p) { return LoadPenShapeMngr(mngr, p, false); },
      [&] { return mngr.makeDefault(); });
  // LoadDefaultPresetSet clears nibFile whenever nothing was loaded. The last path is emptied in
  // that case too, so it stays in step with the profile entry.
  if (profile.nibFile.empty()) mngr.SetLastPath(u"");
  return done;
}

// ---------------------------------------------------------------------------
// Brushes

bool LoadPenMethodMngr(CPenMethodMngr& mngr, const std::string& path, bool append) {
  const TFileResult r = ReadBrushSet(path, mngr, append);
  if (r != frSuccess) ShowPresetLoadFailed(kBrushSetCaption, r);
  // The read's code only decides the warning. If the collection passes check, the answer is true
  // even after a nonzero code; otherwise makeDefault decides the answer.
  if (mngr.check()) return true;
  return mngr.makeDefault();
}

bool SavePenMethodMngr(CPenMethodMngr& mngr, const std::string& path) {
  const TFileResult r = WriteBrushSet(path, mngr);
  if (r != frSuccess) ShowPresetSaveFailed(kBrushSetCaption, r);
  return r == frSuccess;
}

bool LoadPenMethodMngrByDialog(CPenMethodMngr& mngr, bool append) {
  return RunSetDialog(mngr, ofPenMethodsR,
                      [&](const std::string& p) { return LoadPenMethodMngr(mngr, p, append); });
}

bool SavePenMethodMngrByDialog(CPenMethodMngr& mngr) {
  return RunSetDialog(mngr, ofPenMethodsW,
                      [&](const std::string& p) { return SavePenMethodMngr(mngr, p); });
}

bool LoadDefaultPenMethodMngr(CPenMethodMngr& mngr, TPresetProfile& profile, bool make) {
  const std::string path = FindDefaultPresetSet(profile.brushFile, kDefaultBrushSetName, profile);
  // This does not go through LoadDefaultPresetSet, so brushFile keeps whatever
  // FindDefaultPresetSet stored. A load that fails returns false without trying makeDefault, even
  // when make is set.
  if (!path.empty()) return LoadPenMethodMngr(mngr, path, false) && mngr.check();
  if (make) return mngr.makeDefault();
  return false;
}
