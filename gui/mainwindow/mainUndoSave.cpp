/*
 * Serves the document windows' undo and save host on the main window's side: message boxes, the
 * wait cursor, recent files, the PSD version and the folder preferences, which the constructor
 * copies from the profile and StoreFolders writes back.
 */
#include "gui/mainwindow/mainUndoSave.h"

#include <QApplication>
#include <QCursor>

#include "gui/base/qtText.h"
#include "gui/forms/messageDlgs.h"
#include "main/shell/appProfile.h"
#include "main/ui/mruList.h"

TMainUndoSave::TMainUndoSave(TMRUPathList& AFileMRUList) : FFileMRUList(AFileMRUList) {
  const CAppProfile& profile = AppProfile();
  SFolderPreferences& f = Folders();
  f.FileIODir = int32_t(profile.FileIODir);
  f.loadPath = profile.loadPath;
  f.savePath = profile.savePath;
  f.eventPath = profile.eventPath;
}

TModalResult TMainUndoSave::ConfirmYesNo(std::string_view AText) {
  return ConfirmWithButtons(Utf8ToQString(AText), cbYes | cbNo);
}

TModalResult TMainUndoSave::ConfirmOkCancel(std::string_view AText) {
  return ConfirmWithButtons(Utf8ToQString(AText), cbOK | cbCancel);
}

void TMainUndoSave::ShowInformation(std::string_view AText) { ::ShowInformation(Utf8ToQString(AText)); }

void TMainUndoSave::SetWaitCursor(bool AWait) {
  // Override cursors stack, so each true must be matched by one false.
  if (AWait)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::restoreOverrideCursor();
}

void TMainUndoSave::AddRecentFile(const std::string& APath) {
  (void)FFileMRUList.InsertItem(0, APath);
}

int32_t TMainUndoSave::PsdSaveVersion() { return AppProfile().psdSaveVer; }

// Only the three paths go back; FileIODir is copied in by the constructor but never stored.
void TMainUndoSave::StoreFolders() {
  CAppProfile& profile = AppProfile();
  const SFolderPreferences& f = Folders();
  profile.loadPath = f.loadPath;
  profile.savePath = f.savePath;
  profile.eventPath = f.eventPath;
}
