// The main window's road for documents: every way a file reaches the program
// (the open dialog, a drop, the recent files, the command line, a second
// start, Revert) ends in TFileDispatch::openFile, which picks the reader by
// the extension and gives the result a document window. It also makes new
// documents (blank or from the clipboard's picture), saves the active one,
// and keeps the recent-files and window lists.
//
// It runs without a screen: what it needs of the main window (document
// windows made, found, focused and closed, the message boxes, the wait
// cursor, the tool window) goes through IFileDispatchHost, which the main
// window implements and the tests fake. No Qt in this header.
//
// Paths are compared as this system names files: two paths are the same
// document when their canonical forms are equal byte for byte ("A.QRI" and
// "a.qri" are two files); the kind of a file is still read from its
// extension in any case. A path may be of any length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/ui/modalResult.h"
#include "main/ui/mruList.h"

class TDrawWindow;
class TPaper;
class TFlowImage;
class TEventPacket;
class TMTC;
class IClipboard;

// What file dispatch asks of the main window.
class IFileDispatchHost {
 public:
  virtual ~IFileDispatchHost() = default;

  // ---- Document windows
  // A new document window in the frame (no caption yet), with its document
  // empty; nullptr when none can be made.
  [[nodiscard]] virtual TDrawWindow* CreateMDIChild() = 0;
  // The document windows in the frame's order (the window list's order).
  [[nodiscard]] virtual std::vector<TDrawWindow*> DrawWindows() const = 0;
  // The active document window; nullptr when there is none.
  [[nodiscard]] virtual TDrawWindow* ActiveDrawWindow() const = 0;
  // The window gets the focus; a minimised one is restored to normal.
  virtual void FocusWindow(TDrawWindow& AWindow) = 0;
  // The window closed as the user closes it (its own close question, a
  // playback's refusal); false when it stayed open.
  virtual bool CloseWindow(TDrawWindow& AWindow) = 0;
  // The window closed and released at once, without any question: a window
  // whose document could not be read.
  virtual void ReleaseWindow(TDrawWindow& AWindow) = 0;
  // The window's caption shows its document's name and state again.
  virtual void UpdateCaption(TDrawWindow& AWindow) = 0;
  // The window's cursor and controls re-evaluated at the pointer.
  virtual void UpdateControls(TDrawWindow& AWindow) = 0;
  // The caption the window list shows for the window.
  [[nodiscard]] virtual std::string WindowCaption(const TDrawWindow& AWindow) const = 0;

  // ---- The tool window
  // The tool window shows this window (nullptr: none).
  virtual void ToolWindowSetWindow(TDrawWindow* AWindow) = 0;
  // The layer, mask and ruler views refreshed before a document is read.
  virtual void UpdateToolLists() = 0;
  // The layer and mask views' display positions laid out again after a
  // failed read.
  virtual void RelayoutToolLists() = 0;
  // A record opened for playback: the navigator refreshed, the last colour
  // taken from the played stroke, the window's playback start time now, the
  // playback controls enabled.
  virtual void EventPlayStarted(TDrawWindow& AWindow) = 0;

  // ---- The main window
  // UTF-8 texts.
  virtual void ShowWarning(std::string_view AText) = 0;
  virtual void ShowInformation(std::string_view AText) = 0;
  // The Yes / No question; mrYes or mrNo (any other answer counts as No).
  [[nodiscard]] virtual TModalResult ConfirmYesNo(std::string_view AText) = 0;
  // The status bar's hint panel.
  virtual void ShowStatusHint(std::string_view AText) = 0;
  virtual void SetWaitCursor(bool AWait) = 0;
  // The main window brought to the foreground (after a drop).
  virtual void BringToFront() = 0;
  // The program's clipboard.
  [[nodiscard]] virtual IClipboard& Clipboard() = 0;
  // A render or viewer run found nothing to play: it ends with the code.
  virtual void RenderQuit(const std::string& APath, int32_t ACode) = 0;

  // ---- Preferences
  // Save overwrites without asking and reports in the status bar.
  [[nodiscard]] virtual bool silentFileIO() const = 0;
  // New documents are named by the date.
  [[nodiscard]] virtual bool UseDateFileName() const = 0;
};

// The readers of each kind; the real ones by default, replaced by tests.
// Each reads into the window's fresh document.
struct SFileReaders {
  // The native document: 0 on success, else the reader's error code.
  std::function<int32_t(const std::string&, TPaper&)> LoadDocFile;
  // A PSD file: 0 on success, else the reader's error code.
  std::function<int32_t(const std::string&, TPaper&)> LoadPsdFile;
  // A BMP, JPEG or PNG file decoded into a 32-bit image with its resolution;
  // nullptr when it cannot be decoded.
  std::function<std::unique_ptr<TMTC>(const std::string&, int32_t*)> LoadImageFile;
  // The two version 1.1 document readers ("TBI " and "TBI2" files).
  std::function<bool(TPaper&, TFlowImage&, const std::string&)> LoadFromFile;
  std::function<bool(TPaper&, TFlowImage&, const std::string&, TEventPacket&)> LoadFromFile2;
  // A record opened in the window for playback (.qvs .. .qv5, .tbv).
  std::function<bool(TDrawWindow&, const std::string&)> openQVS;
  std::function<bool(TDrawWindow&, const std::string&)> openTBV;

  [[nodiscard]] static SFileReaders Real();
};

// The values of the new-image dialog.
struct TNewDocumentValue {
  std::string Name;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t DPI = 0;
  bool Transparent = false;
};

// The new-image dialog (gui/mainwindow/formNew.h), opening on AValue.Name
// and on the clipboard's picture size when it holds one. True on OK with the
// name (without the characters \ / : * ? " < > |), the size in pixels, the
// resolution and the background; false, AValue unchanged, when cancelled.
[[nodiscard]] bool ExecuteNewDocumentDialog(TNewDocumentValue& AValue,
                                            const IClipboard& AClipboard);

// A free name for a dated bitmap in AFolder: today's date as
// "%d-%.2d-%.2d" plus ".bmp", or "%s(%d).bmp" of the date with n = 2, 3, ...
// up to the first name no file has.
void MakeDatedBitmapName(const std::string& AFolder, std::string& APath);

// Two paths name the same file: their canonical forms (symbolic links,
// "." and ".." resolved as far as the path exists) are equal, case counting.
[[nodiscard]] bool SameFilePath(const std::string& A, const std::string& B);

class TFileDispatch {
 public:
  // The recent-files list is the main window's (loaded and stored by it).
  TFileDispatch(IFileDispatchHost& AHost, TMRUPathList& AFileMRUList);

  // The readers, replaceable for tests.
  [[nodiscard]] SFileReaders& Readers() { return FReaders; }

  // ---- Opening
  // The document window that shows the file, or nullptr. An open file's
  // window is focused (and, when modified, may be read again after the
  // question); otherwise the reader of the path's kind fills a new window.
  TDrawWindow* openFile(const std::string& APath);
  // Whether the file exists; when it does not and AWarn is set, the warning
  // "ファイルが見つかりません" with the path.
  bool CheckFileExists(const std::string& APath, bool AWarn);
  // No file command while the active window takes keys only.
  [[nodiscard]] bool canAcceptFileCmd() const;
  // One document only in a render or viewer run; else canAcceptFileCmd.
  [[nodiscard]] bool canAcceptOpenFile() const;
  // The first document window, in the frame's order, whose filePath names
  // the same file as APath (SameFilePath); nullptr otherwise.
  [[nodiscard]] TDrawWindow* findDrawWindow(const std::string& APath) const;

  // The open routines by kind: each makes a new window and reads into it;
  // nullptr, the window gone and the failure reported, when that fails.
  TDrawWindow* openTBI(const std::string& APath);
  TDrawWindow* openTBV(const std::string& APath);
  TDrawWindow* openQRI(const std::string& APath);
  TDrawWindow* openQVS(const std::string& APath, bool APaused);
  TDrawWindow* openImage(const std::string& APath);
  TDrawWindow* openPSD(const std::string& APath);

  // A record from the event dialog (APaused: it opens paused): records
  // only, the recent files and the window's file path untouched. Whether a
  // window resulted.
  bool openEventRecord(const std::string& APath, bool APaused);

  // ---- New documents
  // A blank document of AWidth x AHeight at AResolution: ATransparent, its
  // first layer is transparent over the canvas colour; AFlag, the canvas
  // colour is hidden. It starts with the default rulers a replay of its
  // record makes. False, after a warning, when no window or document could
  // be made.
  bool newDocument(int32_t AWidth, int32_t AHeight, const std::string& AName, bool ATransparent,
                   bool AFlag, int32_t AResolution);
  // The new-image dialog, then newDocument; false when cancelled.
  bool newDocumentDialog();
  // A new document from the clipboard's picture; false without one.
  bool newFromClipboard();
  // A new window without a file name holding a copy of AImage as its
  // document (a scanned picture); false when none was made.
  bool newFromImage(const TMTC& AImage);

  // ---- Saving and closing
  // File > Save: overwrites the active window's file after the question
  // (none with silentFileIO); a window without a file runs Save As. False
  // without an active window or when the save failed; true when it is busy
  // (a stroke, a load or a save under way) or the question was not answered
  // Yes.
  bool saveFile();
  // Whether there was an active window to close.
  bool closeActiveWindow();

  // ---- Drops
  // Each dropped path opened in order (paths of any length); a path that
  // exists but opens no window warns "画像ファイルを開くことができませんでした".
  void WMDropFiles(const std::vector<std::string>& APaths);

  // ---- The recent files and the window list
  // The recent file opened; an entry that gives no window leaves the list.
  TDrawWindow* fileMRUListMRUItemClick(const std::string& APath);
  [[nodiscard]] TMRUPathList& fileMRUList() { return FFileMRUList; }

  // The Window menu's document entries: the captions of the document
  // windows in the frame's order (at most kWindowListMax), the active one's
  // entry checked (-1: none).
  static constexpr size_t kWindowListMax = 9;
  struct SWindowList {
    std::vector<std::string> Captions;
    int32_t Checked = -1;
  };
  void updateWindowMRU();
  void Window1Click() { updateWindowMRU(); }
  [[nodiscard]] const SWindowList& windowMRUList() const { return FWindowList; }
  // The window of the first entry equal to ACaption (case counting) focused;
  // false when there is none.
  bool windowMRUListMRUItemClick(const std::string& ACaption);

 private:
  // The common start and end of the document open routines.
  TDrawWindow* CreateWindowForRead();
  void FailRead(TDrawWindow& AWindow, const std::string& APath, int32_t ACode);
  // A layered document read by ALoad (0 or its error code). A native
  // document is also ungrouped and starts with an empty undo, and its
  // failure lays the tool lists out again.
  TDrawWindow* openLayeredDoc(const std::string& APath,
                              const std::function<int32_t(TPaper&)>& ALoad,
                              bool ANative);
  TDrawWindow* openRecord(const std::string& APath, bool APaused, bool ATbv);

  IFileDispatchHost& FHost;
  TMRUPathList& FFileMRUList;
  SFileReaders FReaders;
  SWindowList FWindowList;
};
