// What the document window's undo, save and export commands ask of the
// application around them: the questions and information boxes, the wait
// cursor, the tool window's lists, the recent files, the folder and PSD
// preferences and the JPEG options. The defaults are those of a window
// without a screen: every question answered No or Cancel, nothing shown, the
// JPEG options of the shell's dialog.
#pragma once

#include <string>
#include <string_view>

#include "main/docwindow/windowServices.h"
#include "main/raster/geomRecords.h"
#include "main/ui/modalResult.h"

class TPaperView;

// The folder preferences the file commands start their dialogs in and store
// the chosen folder back to.
struct SFolderPreferences {
  // Bit 0: start in the document's own folder when it exists; bit 1: keep
  // savePath (and eventPath for records) apart from the common loadPath.
  int32_t FileIODir = 0;
  std::string loadPath;
  std::string savePath;
  std::string eventPath;
};

class IUndoSaveHost {
 public:
  virtual ~IUndoSaveHost() = default;

  // ---- Message boxes (UTF-8 text)
  [[nodiscard]] virtual TModalResult ConfirmYesNo(std::string_view /*AText*/) { return mrNo; }
  [[nodiscard]] virtual TModalResult ConfirmOkCancel(std::string_view /*AText*/) {
    return mrCancel;
  }
  virtual void ShowInformation(std::string_view /*AText*/) {}

  // ---- The main window
  virtual void SetWaitCursor(bool /*AWait*/) {}
  // The path at the top of the recent-files list.
  virtual void AddRecentFile(const std::string& /*APath*/) {}

  // ---- The tool window
  virtual void UpdateLayerWin() {}
  virtual void UpdateSelectWin() {}
  virtual void UpdateRulerWin() {}
  // The ruler option frame.
  virtual void UpdateRulerOption() {}

  // ---- Preferences
  [[nodiscard]] virtual SFolderPreferences& Folders();
  // The file version a PSD save hands the writer (psdSaveVer); by default
  // the preference's own default.
  [[nodiscard]] virtual int32_t PsdSaveVersion() { return 6; }
  // The JPEG options; false when cancelled. By default the shell's dialog.
  [[nodiscard]] virtual bool JpegOptions(TJpegSaveOption& AOption) {
    return ExecuteJpegOptionDialog(AOption);
  }


 private:
  SFolderPreferences FFolders;
};

// The host of a window that has none installed.
[[nodiscard]] IUndoSaveHost& NoUndoSaveHost();

// The name of a quick dated bitmap in AFolder: "%d-%.2d-%.2d.bmp" of the
// date, or "%s(%d).bmp" of the dated name and 2, 3, ... while a file of that
// name exists.
[[nodiscard]] std::string MakeDatedBitmapName(const std::string& AFolder, int32_t AYear,
                                              int32_t AMonth, int32_t ADay);

// The tool window's grabber control on the canvas (TGrabberControl) that
// UpdateControls shows for the grabber tool, through the tool window
// installed with SetToolWindowGrabber (windowView.h): visible, and hidden
// or shown centred on ACentre (client pixels of AView's window). Without a
// tool window it is never visible and the requests answer false; a show is
// refused too while the control lies on another window.
[[nodiscard]] bool GrabberControlVisible();
bool ShowGrabberControl(const TPaperView& AView, bool AShow, const TPoint& ACentre);
