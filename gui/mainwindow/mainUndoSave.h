// The main window's side of the document windows' undo, save and export
// commands: the message boxes, the wait cursor, the recent-files list a
// saved file goes to the top of, the folder preferences the file dialogs
// start in (taken from the preferences when the main window is made, put
// back when it closes, so that the preferences saved at exit keep them) and
// the PSD file version of the preferences, and the tool window's layer, mask
// and ruler views the commands refresh.
#pragma once

#include <functional>
#include <string>

#include "main/docwindow/undoSaveHost.h"

class TMRUPathList;
class TToolForm;

class TMainUndoSave final : public IUndoSaveHost {
 public:
  // The recent-files list is the main window's.
  explicit TMainUndoSave(TMRUPathList& AFileMRUList);

  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override;
  [[nodiscard]] TModalResult ConfirmOkCancel(std::string_view AText) override;
  void ShowInformation(std::string_view AText) override;
  void SetWaitCursor(bool AWait) override;
  void AddRecentFile(const std::string& APath) override;
  [[nodiscard]] int32_t PsdSaveVersion() override;

  // The tool window's views; nothing refreshed while the tool window is
  // not made (ATool answers nullptr) or unset.
  void SetToolWindow(std::function<TToolForm*()> ATool) { FTool = std::move(ATool); }
  void UpdateLayerWin() override;
  void UpdateSelectWin() override;
  void UpdateRulerWin() override;
  void UpdateRulerOption() override;

  // The folders as the file commands left them, into the preferences.
  void StoreFolders();

 private:
  [[nodiscard]] TToolForm* Tool() const { return FTool ? FTool() : nullptr; }

  TMRUPathList& FFileMRUList;
  std::function<TToolForm*()> FTool;
};
