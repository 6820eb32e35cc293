/*
 * Answers the document windows' undo, save and export requests with the program's message boxes
 * and the application-wide wait cursor, and keeps the recent-files list. The constructor copies
 * the folder entries from the loaded profile once, while the PSD version is read from the profile
 * at each call.
 */
#include "gui/docwindow/docViewUndoSave.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "gui/forms/messageDlgs.h"
#include "main/shell/appProfile.h"

namespace {

QString ToQString(std::string_view AText) {
  return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}

}  // namespace

TDocViewUndoSave::TDocViewUndoSave() {
  const auto& profile = AppProfile();
  SFolderPreferences& f = Folders();
  f.FileIODir = int32_t(profile.FileIODir);
  f.loadPath = profile.loadPath;
  f.savePath = profile.savePath;
  f.eventPath = profile.eventPath;
}

TModalResult TDocViewUndoSave::ConfirmYesNo(std::string_view AText) {
  return ConfirmWithButtons(ToQString(AText), cbYes | cbNo);
}

TModalResult TDocViewUndoSave::ConfirmOkCancel(std::string_view AText) {
  return ConfirmWithButtons(ToQString(AText), cbOK | cbCancel);
}

void TDocViewUndoSave::ShowInformation(std::string_view AText) {
  ::ShowInformation(ToQString(AText));
}

void TDocViewUndoSave::SetWaitCursor(bool AWait) {
  if (AWait) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TDocViewUndoSave::AddRecentFile(const std::string& APath) {
  // A path already listed is removed first, so reopening it moves it to the front: with ten
  // entries and the fifth reopened, the list stays at ten with that path first.
  FRecent.erase(std::remove(FRecent.begin(), FRecent.end(), APath), FRecent.end());
  FRecent.insert(FRecent.begin(), APath);
  if (FRecent.size() > kRecentCount) FRecent.resize(kRecentCount);
}

int32_t TDocViewUndoSave::PsdSaveVersion() { return AppProfile().psdSaveVer; }
