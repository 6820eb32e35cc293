// The development host's side of the document windows' undo, save and
// export commands: message boxes, the wait cursor, the folder preferences
// (taken from the preferences when the host starts, kept for the session),
// the PSD file version (read from the preferences at each save) and the
// recent-files list, which the host's file menu shows.
#pragma once

#include <string>
#include <vector>

#include "main/docwindow/undoSaveHost.h"

class TDocViewUndoSave final : public IUndoSaveHost {
 public:
  TDocViewUndoSave();

  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override;
  [[nodiscard]] TModalResult ConfirmOkCancel(std::string_view AText) override;
  void ShowInformation(std::string_view AText) override;
  void SetWaitCursor(bool AWait) override;
  void AddRecentFile(const std::string& APath) override;
  [[nodiscard]] int32_t PsdSaveVersion() override;

  // Newest first, without repeats, at most kRecentCount.
  [[nodiscard]] const std::vector<std::string>& RecentFiles() const { return FRecent; }
  static constexpr size_t kRecentCount = 10;

 private:
  std::vector<std::string> FRecent;
};
