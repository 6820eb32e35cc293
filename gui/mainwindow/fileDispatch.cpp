/*
 * Turns every way of opening, creating, saving or closing a document into work on document
 * windows, asking the main window for all screen work through IFileDispatchHost and reading files
 * through the swappable SFileReaders. openFile first reuses a window already showing the same
 * canonical path, then picks an open routine by the extension. Each routine makes a window with
 * CreateWindowForRead and reads under CLoadingScope. On failure it releases the window and clears
 * the tool window; on success it usually builds the merged image and hands the window to the tool
 * window. The window list kept by updateWindowMRU is what windowMRUListMRUItemClick looks captions
 * up in, so it must be rebuilt before its entries are clicked.
 */
#include "gui/mainwindow/fileDispatch.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "main/docfiles/psdFile.h"
#include "main/docfiles/qriFile.h"
#include "main/docfiles/tbiFile.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/newFileName.h"
#include "main/docwindow/undoSaveHost.h"
#include "main/events/runMode.h"
#include "main/files/fileFormat.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"

namespace fs = std::filesystem;

namespace {

// Message texts passed to the host as UTF-8; a \r inside a text separates its parts.
constexpr std::string_view kFileNotFound = "ファイルが見つかりません";
constexpr std::string_view kNewWindowFailed = "新規ウインドウの作成に失敗しました";
constexpr std::string_view kNotAnEventFile = "イベントファイルとして開くことができません";
constexpr std::string_view kUnknownFormat = "未知の形式です";
constexpr std::string_view kTbiEventsIgnored =
    "Qr1.1 のイベントに追記することは出来ません\rイベントデータは無視されます...";
constexpr std::string_view kOverwriteFailed = "上書き保存に失敗しました";
// A TBI read that fails reports this code.
constexpr int32_t kTbiReadError = 1;
// A render or viewer run that could open nothing ends with this code.
constexpr int32_t kRenderErrorCode = 10;

// The path comes first, then a \r and the question; openFile asks it only for an already open,
// modified document.
std::string RevertQuestion(const std::string& APath) {
  return APath + "\rに加えられた変更を破棄して再読込していいですか?";
}

// Resolves as much of the path as exists; if that fails it falls back to the absolute, lexically
// normalised path, and if that fails too the input is returned unchanged, so comparison never
// throws.
std::string Canonical(const std::string& APath) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(APath), ec);
  if (ec) p = fs::absolute(fs::path(APath), ec).lexically_normal();
  return ec ? APath : p.string();
}

// Shows the wait cursor for a scope, also when it is left by an exception.
class CWaitCursorScope {
 public:
  // Turning the cursor off in the destructor also covers early returns inside openFile's switch
  // and WMDropFiles' loop.
  explicit CWaitCursorScope(IFileDispatchHost& AHost) : FHost(AHost) { FHost.SetWaitCursor(true); }
  ~CWaitCursorScope() { FHost.SetWaitCursor(false); }
  CWaitCursorScope(const CWaitCursorScope&) = delete;
  CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

 private:
  IFileDispatchHost& FHost;
};

// The window's busy flag while a reader runs.
class CLoadingScope {
 public:
  // While set, saveFile ignores the window (it returns early on FLoadingFromFile), so no save can
  // start mid-read.
  explicit CLoadingScope(TDrawWindow& AWindow) : FWindow(AWindow) { FWindow.FLoadingFromFile = true; }
  ~CLoadingScope() { FWindow.FLoadingFromFile = false; }
  CLoadingScope(const CLoadingScope&) = delete;
  CLoadingScope& operator=(const CLoadingScope&) = delete;

 private:
  TDrawWindow& FWindow;
};

}  // namespace

// Each reader forwards to the free function or window method of the same name; LoadDocFile's
// result is converted to int32_t so 0 still means success.
SFileReaders SFileReaders::Real() {
  SFileReaders r;
  r.LoadDocFile = [](const std::string& APath, TPaper& APaper) {
    return int32_t(::LoadDocFile(APath, APaper));
  };
  r.LoadPsdFile = [](const std::string& APath, TPaper& APaper) {
    return ::LoadPsdFile(APath, APaper);
  };
  r.LoadImageFile = [](const std::string& APath, int32_t* ADpi) {
    return ::LoadImageFile(APath, ADpi);
  };
  r.LoadFromFile = [](TPaper& APaper, TFlowImage& AFlow, const std::string& APath) {
    return ::LoadFromFile(APaper, AFlow, APath);
  };
  r.LoadFromFile2 = [](TPaper& APaper, TFlowImage& AFlow, const std::string& APath,
                       TEventPacket& AEvents) {
    return ::LoadFromFile2(APaper, AFlow, APath, AEvents);
  };
  r.openQVS = [](TDrawWindow& AWindow, const std::string& APath) { return AWindow.openQVS(APath); };
  r.openTBV = [](TDrawWindow& AWindow, const std::string& APath) { return AWindow.openTBV(APath); };
  return r;
}

// tm_year counts from 1900 and tm_mon from 0, so the additions give the calendar year and a month
// of 1 to 12 for the overload that builds the name.
void MakeDatedBitmapName(const std::string& AFolder, std::string& APath) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  (void)localtime_r(&now, &t);
  APath = MakeDatedBitmapName(AFolder, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// An empty path never matches anything, so windows without a file name are never found by
// findDrawWindow.
bool SameFilePath(const std::string& A, const std::string& B) {
  if (A.empty() || B.empty()) return false;
  return Canonical(A) == Canonical(B);
}

TFileDispatch::TFileDispatch(IFileDispatchHost& AHost, TMRUPathList& AFileMRUList)
    : FHost(AHost), FFileMRUList(AFileMRUList), FReaders(SFileReaders::Real()) {}

// ---------------------------------------------------------------------------
// Opening

bool TFileDispatch::CheckFileExists(const std::string& APath, bool AWarn) {
  std::error_code ec;
  // The non-throwing overload is used: an empty path or a filesystem error counts as a missing
  // file.
  if (!APath.empty() && fs::exists(fs::path(APath), ec)) return true;
  if (AWarn) FHost.ShowWarning(std::string(kFileNotFound) + "\r    path = " + APath);
  return false;
}

bool TFileDispatch::canAcceptFileCmd() const {
  const TDrawWindow* active = FHost.ActiveDrawWindow();
  // With no active window every file command is accepted.
  return active == nullptr || !active->isInKeyOnly();
}

bool TFileDispatch::canAcceptOpenFile() const {
  // In headless run mode a second document is refused once any document window exists.
  if (IsHeadlessRunMode() && !FHost.DrawWindows().empty()) return false;
  return canAcceptFileCmd();
}

// Windows are checked in the host's order; null entries are skipped.
TDrawWindow* TFileDispatch::findDrawWindow(const std::string& APath) const {
  for (TDrawWindow* w : FHost.DrawWindows()) {
    if (w != nullptr && SameFilePath(w->filePath, APath)) return w;
  }
  return nullptr;
}

// Missing files warn and return nullptr before the refusal check runs.
TDrawWindow* TFileDispatch::openFile(const std::string& APath) {
  if (!CheckFileExists(APath, true) || !canAcceptOpenFile()) return nullptr;
  // An open document's path moves to the top of the recent files and its window is focused. An
  // unmodified one is returned as is, and so is a modified one whose revert question was not
  // answered Yes. On Yes the modified mark is cleared and the window closed, and the file is then
  // read into a new window below.
  if (TDrawWindow* open = findDrawWindow(APath)) {
    (void)FFileMRUList.InsertItem(0, APath);
    FHost.FocusWindow(*open);
    if (!open->documentModified()) return open;
    if (FHost.ConfirmYesNo(RevertQuestion(APath)) != mrYes) return open;
    (void)open->setModified(false);
    // A window that refuses to close now (a playback step under way) stays
    // the one that shows the file.
    if (!FHost.CloseWindow(*open)) return open;
  }

  TDrawWindow* window = nullptr;
  {
    const CWaitCursorScope wait(FHost);
    // The reader is chosen from the extension alone; any kind not listed warns with the path and
    // leaves window null.
    const frmtType kind = FormatFromExtension(APath);
    switch (kind) {
      case frmtTBI:
        window = openTBI(APath);
        break;
      case frmtTBV:
        window = openTBV(APath);
        break;
      case frmtQRI:
        window = openQRI(APath);
        break;
      case frmtQVS:
      case frmtQV3:
      case frmtQV4:
      case frmtQV5:
        // Records opened through openFile always start playing, never paused.
        window = openQVS(APath, false);
        break;
      case frmtBMP:
      case frmtJPEG:
      case frmtPNG:
        window = openImage(APath);
        break;
      case frmtPSD:
        window = openPSD(APath);
        break;
      default:
        FHost.ShowWarning(APath + " は未対応の形式です");
        break;
    }
    if (window != nullptr) {
      // Only TBI and TBV windows keep the filePath their own loading left; every other kind gets
      // APath here.
      if (kind != frmtTBI && kind != frmtTBV) window->filePath = APath;
      if (TPaper* paper = window->paper()) {
        paper->SetFilename(APath);
        // Paint mode is not started while the window is playing a record.
        if (!window->isEventPlaying()) (void)paper->startPaintModeQR5();
      }
      FHost.UpdateCaption(*window);
      (void)FFileMRUList.InsertItem(0, APath);
      FHost.UpdateControls(*window);
    } else if (IsHeadlessRunMode()) {
      // A viewer run shows this one file: without it nothing would end it.
      FHost.RenderQuit(APath, kRenderErrorCode);
    }
  }
  return window;
}

// A host window that came without a document is released at once, so callers only need to test for
// nullptr.
TDrawWindow* TFileDispatch::CreateWindowForRead() {
  TDrawWindow* window = FHost.CreateMDIChild();
  if (window != nullptr && window->paper() == nullptr) {
    FHost.ReleaseWindow(*window);
    return nullptr;
  }
  return window;
}

// Releases first and clears the tool window, then warns with the path and the reader's code
// (kTbiReadError for TBI).
void TFileDispatch::FailRead(TDrawWindow& AWindow, const std::string& APath, int32_t ACode) {
  FHost.ReleaseWindow(AWindow);
  FHost.ToolWindowSetWindow(nullptr);
  FHost.ShowWarning(APath + "\rのオープンに失敗しました  (err=" + std::to_string(ACode) + ")");
}

TDrawWindow* TFileDispatch::openTBI(const std::string& APath) {
  char magic[4] = {};
  {
    std::ifstream f(fs::path(APath), std::ios::binary);
    // A file that cannot be opened or is shorter than 4 bytes returns nullptr without a warning of
    // its own.
    if (!f || !f.read(magic, 4)) return nullptr;
  }
  const std::string_view head(magic, 4);
  // "TBI " is read by LoadFromFile; "TBI2" by LoadFromFile2, which also fills the window's event
  // packet.
  const bool first = head == "TBI ";
  if (!first && head != "TBI2") {
    FHost.ShowWarning(kUnknownFormat);
    return nullptr;
  }
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return nullptr;
  }
  TPaper& paper = *window->paper();
  bool ok = false;
  {
    const CLoadingScope loading(*window);
    ok = first ? FReaders.LoadFromFile(paper, paper.FlowImage(), APath)
               : FReaders.LoadFromFile2(paper, paper.FlowImage(), APath, window->eventPacket);
  }
  if (!ok) {
    FailRead(*window, APath, kTbiReadError);
    return nullptr;
  }
  // After any successful read the events are cleared and recording stopped, so the loaded events
  // are never replayed or extended.
  FHost.ShowWarning(kTbiEventsIgnored);
  window->eventPacket.EventClear();
  (void)window->eventStopRecording(false);
  paper.makeMergedImage();
  window->afterLoadFile();
  (void)paper.startPaintModeQR5();
  FHost.ToolWindowSetWindow(window);
  return window;
}

// Shared by the QRI and PSD routines; ALoad returns 0 or an error code that FailRead shows.
TDrawWindow* TFileDispatch::openLayeredDoc(const std::string& APath,
                                           const std::function<int32_t(TPaper&)>& ALoad,
                                           bool ANative) {
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return nullptr;
  }
  TPaper& paper = *window->paper();
  // The tool lists are refreshed and recording stopped before the read, not after.
  FHost.UpdateToolLists();
  (void)window->eventStopRecording(false);
  int32_t code = 0;
  {
    const CLoadingScope loading(*window);
    code = ALoad(paper);
  }
  if (code != 0) {
    FailRead(*window, APath, code);
    // Only a native document's failure lays the tool lists out again.
    if (ANative) FHost.RelayoutToolLists();
    return nullptr;
  }
  // Native documents lose their layer groups and start with an empty undo history before the
  // merged image is made.
  if (ANative) {
    (void)paper.ungroupAllLayers();
    paper.disposeUndoAll();
  }
  paper.makeMergedImage();
  window->afterLoadFile();
  (void)paper.startPaintModeQR5();
  FHost.ToolWindowSetWindow(window);
  return window;
}

TDrawWindow* TFileDispatch::openQRI(const std::string& APath) {
  return openLayeredDoc(
      APath, [&](TPaper& APaper) { return FReaders.LoadDocFile(APath, APaper); }, true);
}

TDrawWindow* TFileDispatch::openPSD(const std::string& APath) {
  return openLayeredDoc(
      APath, [&](TPaper& APaper) { return FReaders.LoadPsdFile(APath, APaper); }, false);
}

TDrawWindow* TFileDispatch::openImage(const std::string& APath) {
  int32_t dpi = 0;
  // A decode failure returns nullptr before any window is made, so nothing needs releasing.
  std::unique_ptr<TMTC> image = FReaders.LoadImageFile(APath, &dpi);
  if (image == nullptr) return nullptr;
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return nullptr;
  }
  {
    const CLoadingScope loading(*window);
    window->attachFile(APath, *image, dpi, false, false);
  }
  // The decoded image is dropped right after attachFile returns, before the layer check.
  image.reset();
  // attachFile warns itself when the document cannot be made.
  if (window->paper()->getLayerCount() == 0) {
    FHost.ReleaseWindow(*window);
    FHost.ToolWindowSetWindow(nullptr);
    return nullptr;
  }
  (void)window->paper()->startPaintModeQR5();
  FHost.ToolWindowSetWindow(window);
  return window;
}

TDrawWindow* TFileDispatch::openRecord(const std::string& APath, bool APaused, bool ATbv) {
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return nullptr;
  }
  // The window's own openTBV or openQVS does the reading; this function only handles the window
  // around it.
  const bool ok = ATbv ? FReaders.openTBV(*window, APath) : FReaders.openQVS(*window, APath);
  if (!ok) {
    FHost.ReleaseWindow(*window);
    FHost.ToolWindowSetWindow(nullptr);
    // The window's own open reports a current record's failure.
    if (ATbv) FHost.ShowWarning(kNotAnEventFile);
    return nullptr;
  }
  FHost.EventPlayStarted(*window);
  // APaused applies to QVS-family records only; TBV records always start playing.
  if (APaused && !ATbv) window->pauseEventPlay(true);
  FHost.ToolWindowSetWindow(window);
  return window;
}

TDrawWindow* TFileDispatch::openTBV(const std::string& APath) {
  return openRecord(APath, false, true);
}

TDrawWindow* TFileDispatch::openQVS(const std::string& APath, bool APaused) {
  return openRecord(APath, APaused, false);
}

bool TFileDispatch::openEventRecord(const std::string& APath, bool APaused) {
  // The refusal check runs before the existence check here, the reverse of openFile, so a refused
  // request gives no missing-file warning.
  if (!canAcceptOpenFile() || !CheckFileExists(APath, true)) return false;
  TDrawWindow* window = nullptr;
  switch (FormatFromExtension(APath)) {
    case frmtTBV:
      window = openTBV(APath);
      break;
    case frmtQVS:
    case frmtQV3:
    case frmtQV4:
    case frmtQV5:
      window = openQVS(APath, APaused);
      break;
    default:
      break;
  }
  // Any extension other than the record kinds also ends here with the same warning.
  if (window == nullptr) FHost.ShowWarning(kNotAnEventFile);
  return window != nullptr;
}

// ---------------------------------------------------------------------------
// New documents

bool TFileDispatch::newDocument(int32_t AWidth, int32_t AHeight, const std::string& AName,
                                bool ATransparent, bool AFlag, int32_t AResolution) {
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return false;
  }
  bool made = false;
  // Building the document may throw bad_alloc; it is treated like a failed eventEditCreate.
  try {
    TPaper& paper = *window->paper();
    (void)paper.startPaintModeQR5();
    TFlowImage& flow = paper.FlowImage();
    if (paper.eventEditCreate(AName, flow, AWidth, AHeight, AResolution, AFlag, ATransparent)) {
      // The rulers the replay of the creation event sets up, so that ruler
      // indices recorded later mean the same rulers when replayed.
      paper.setInitialtRuler(1);
      (void)paper.EventLayerActive(&flow, 0);
      paper.makeMergedImage();
      window->afterLoadFile();
      FHost.UpdateCaption(*window);
      made = true;
    }
  } catch (const std::bad_alloc&) {
    made = false;
  }
  if (!made) {
    FHost.ShowWarning(kNewWindowFailed);
    FHost.ReleaseWindow(*window);
    FHost.ToolWindowSetWindow(nullptr);
    return false;
  }
  FHost.ToolWindowSetWindow(window);
  return true;
}

bool TFileDispatch::newDocumentDialog() {
  // The generated name seeds the dialog and is reused when the dialog returns an empty name.
  const std::string name = MakeNewFileName(FHost.UseDateFileName());
  TNewDocumentValue value;
  value.Name = name;
  if (!ExecuteNewDocumentDialog(value, FHost.Clipboard())) return false;
  if (value.Name.empty()) value.Name = name;
  return newDocument(value.Width, value.Height, value.Name, value.Transparent, false, value.DPI);
}

bool TFileDispatch::newFromClipboard() {
  std::unique_ptr<TMTC> image = GetClipboardImage(FHost.Clipboard());
  if (image == nullptr) return false;
  return newFromImage(*image);
}

bool TFileDispatch::newFromImage(const TMTC& AImage) {
  TDrawWindow* window = CreateWindowForRead();
  if (window == nullptr) {
    FHost.ShowWarning(kNewWindowFailed);
    return false;
  }
  // The window gets no file path, so a later saveFile goes to Save As.
  window->attachFile(std::string(), AImage, 0, true, true);
  if (window->paper()->getLayerCount() == 0) {
    FHost.ReleaseWindow(*window);
    FHost.ToolWindowSetWindow(nullptr);
    return false;
  }
  (void)window->paper()->startPaintModeQR5();
  FHost.ToolWindowSetWindow(window);
  return true;
}

// ---------------------------------------------------------------------------
// Saving and closing

bool TFileDispatch::saveFile() {
  TDrawWindow* window = FHost.ActiveDrawWindow();
  if (window == nullptr) return false;
  // A window busy stroking, loading or saving makes this return true without saving anything.
  if (window->isStrokingNow() || window->FLoadingFromFile || window->isSavingToFile()) return true;
  if (!window->hasFileName()) return window->doSaveAs();
  const std::string path = window->filePath;
  const bool silent = FHost.silentFileIO();
  if (!silent &&
      FHost.ConfirmYesNo("上書き保存してよろしいですか？\r    path = " + path) != mrYes)
    return true;
  // Both the silent and the asking path write to the window's current filePath.
  const bool ok = window->savePaper(path, false);
  if (ok) {
    const std::string done = "上書き保存しました (" + path + ")";
    // Silent mode reports success in the status bar, otherwise in an information box.
    if (silent) {
      FHost.ShowStatusHint(done);
    } else {
      FHost.ShowInformation(done);
    }
    FHost.UpdateCaption(*window);
  } else {
    FHost.ShowWarning(kOverwriteFailed);
  }
  return ok;
}

bool TFileDispatch::closeActiveWindow() {
  TDrawWindow* window = FHost.ActiveDrawWindow();
  if (window == nullptr) return false;
  (void)FHost.CloseWindow(*window);
  return true;
}

// ---------------------------------------------------------------------------
// Drops, recent files, the window list

void TFileDispatch::WMDropFiles(const std::vector<std::string>& APaths) {
  // Declared before the wait cursor so it is destroyed after it: the cursor is restored first,
  // then the main window comes to the front, also if an open throws.
  struct CFront {
    IFileDispatchHost& host;
    ~CFront() { host.BringToFront(); }
  } front{FHost};
  const CWaitCursorScope wait(FHost);
  for (const std::string& path : APaths) {
    // Missing files warn only once, here, because the && skips openFile; only existing files that
    // open no window get the second warning.
    if (CheckFileExists(path, true) && openFile(path) == nullptr)
      FHost.ShowWarning("画像ファイルを開くことができませんでした\r    path = " + path);
  }
}

TDrawWindow* TFileDispatch::fileMRUListMRUItemClick(const std::string& APath) {
  // A copy: the list may drop the entry the caller's reference points into.
  const std::string path = APath;
  TDrawWindow* window = openFile(path);
  // Any nullptr from openFile drops the entry, whatever the reason the file gave no window.
  if (window == nullptr) (void)FFileMRUList.RemoveItem(path);
  return window;
}

void TFileDispatch::updateWindowMRU() {
  // The list is rebuilt from scratch each time, so Checked starts again at -1.
  FWindowList = SWindowList{};
  const TDrawWindow* active = FHost.ActiveDrawWindow();
  for (const TDrawWindow* w : FHost.DrawWindows()) {
    // After kWindowListMax (9) captions the remaining windows are skipped.
    if (w == nullptr || FWindowList.Captions.size() >= kWindowListMax) continue;
    // Checked is the index the active window's caption is about to get; it stays -1 if the active
    // window is null or past the ninth entry.
    if (w == active) FWindowList.Checked = int32_t(FWindowList.Captions.size());
    FWindowList.Captions.push_back(FHost.WindowCaption(*w));
  }
}

bool TFileDispatch::windowMRUListMRUItemClick(const std::string& ACaption) {
  const std::vector<std::string>& captions = FWindowList.Captions;
  size_t index = 0;
  while (index < captions.size() && captions[index] != ACaption) ++index;
  // A caption not in the last built list returns false.
  if (index == captions.size()) return false;
  const std::vector<TDrawWindow*> windows = FHost.DrawWindows();
  // The caption's index is used into the host's current window list; if that list has become
  // shorter or holds null there, nothing is focused and false is returned.
  if (index >= windows.size() || windows[index] == nullptr) return false;
  FHost.FocusWindow(*windows[index]);
  return true;
}
