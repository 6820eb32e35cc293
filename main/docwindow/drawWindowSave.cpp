// The document window's saving around the by-extension writer: the merge
// wait, the messages and the recent files, Save As, the quick dated bitmap,
// a single layer saved, and a new document made from an image.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <new>
#include <thread>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/newFileName.h"
#include "main/events/eventState.h"
#include "main/files/fileFormat.h"
#include "main/imaging/imkImage.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/raster/warning.h"

namespace fs = std::filesystem;

namespace {

// The longest side of a layer made from an image.
constexpr int32_t kMaxAttachSide = 10000;
// The image record of a new document: the picture into the bottom layer.
constexpr uint8_t kImageIntoBottom = 5;

// Fields of the copied layer's header that SClipLayerAttr names no
// accessor for: the header's version and the paper size.
constexpr uint32_t kAttrVersionAt = 54;
constexpr uint32_t kAttrPaperSizeAt = 40;

// Writes AValue into the header at AAt as four little-endian bytes, so 1000 (0x3E8) becomes E8 03
// 00 00. AAt + 3 must lie inside the header, and nothing here checks it.
void PutAttr32(SClipLayerAttr& AAttr, uint32_t AAt, int32_t AValue) {
  for (uint32_t i = 0; i < 4; ++i) AAttr.header[AAt + i] = uint8_t(uint32_t(AValue) >> (8 * i));
}

// Reads the four little-endian bytes back as a signed value, so FF FF FF FF gives -1.
int32_t GetAttr32(const SClipLayerAttr& AAttr, uint32_t AAt) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) v |= uint32_t(AAttr.header[AAt + i]) << (8 * i);
  return int32_t(v);
}

// The message shown whenever an allocation fails while saving the paper, saving a layer or making
// a document from an image.
constexpr std::string_view kNoMemory = "メモリ不足のため実行できませんでした";

// The step of the wait for the merge thread, in milliseconds.
constexpr uint32_t kMergeIdleStepMs = 5;

// An empty or bare file name yields an empty folder.
std::string ParentFolderOf(const std::string& APath) {
  return fs::path(APath).parent_path().string();
}

// The error code keeps a failing lookup from throwing, and such a lookup reads as no folder.
bool FolderExists(const std::string& AFolder) {
  std::error_code ec;
  return !AFolder.empty() && fs::is_directory(AFolder, ec);
}

struct SToday {
  int32_t year, month, day;
};

// Today's local date in calendar numbers. tm_year counts from 1900 and tm_mon from zero, hence the
// offsets.
SToday Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  (void)localtime_r(&now, &local);
  return SToday{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The saving state, cleared also when an exception passes.
class CSavingScope {
 public:
  // Sets the flag, refreshes the layer, selection and ruler lists, then shows the wait cursor. The
  // destructor undoes these in reverse and then updates the controls for the cursor position, so
  // the lists are refreshed once with the flag set and once with it cleared.
  CSavingScope(TDrawWindow& AWindow, bool& AFlag) : FWindow(AWindow), FFlag(AFlag) {
    FFlag = true;
    RefreshLists();
    FWindow.UndoSaveHost().SetWaitCursor(true);
  }
  ~CSavingScope() {
    FWindow.UndoSaveHost().SetWaitCursor(false);
    FFlag = false;
    RefreshLists();
    FWindow.UpdateControls(FWindow.cursorPos());
  }
  // Copying would let two destructors clear the same flag and cursor.
  CSavingScope(const CSavingScope&) = delete;
  CSavingScope& operator=(const CSavingScope&) = delete;

 private:
  void RefreshLists() {
    IUndoSaveHost& host = FWindow.UndoSaveHost();
    host.UpdateLayerWin();
    host.UpdateSelectWin();
    host.UpdateRulerWin();
  }
  TDrawWindow& FWindow;
  bool& FFlag;
};

}  // namespace

SFolderPreferences& IUndoSaveHost::Folders() { return FFolders; }

// One shared host for callers that have none; it is built on the first call and kept until exit.
IUndoSaveHost& NoUndoSaveHost() {
  static IUndoSaveHost host;
  return host;
}

// Builds a bitmap name in the given folder from the date, with month and day padded to two digits
// (month 3 becomes 03). If that file exists it tries name(2).bmp, then name(3).bmp and so on,
// returning the first free one. A failing existence check counts as free.
std::string MakeDatedBitmapName(const std::string& AFolder, int32_t AYear, int32_t AMonth,
                                int32_t ADay) {
  char dated[32];
  (void)std::snprintf(dated, sizeof dated, "%d-%.2d-%.2d", AYear, AMonth, ADay);
  const fs::path folder(AFolder);
  fs::path name = folder / (std::string(dated) + ".bmp");
  std::error_code ec;
  for (int32_t n = 2; fs::exists(name, ec); ++n) {
    name = folder / (std::string(dated) + "(" + std::to_string(n) + ").bmp");
  }
  return name.string();
}

// Bit 1 of FileIODir prefers the open document's folder while it still exists. Otherwise bit 2
// picks the separate folder the caller passes, and with neither bit the shared load folder is
// used.
std::string TDrawWindow::StartFolder(const std::string& ASeparate) const {
  const SFolderPreferences& f = FUndoSaveHost->Folders();
  if ((f.FileIODir & 1) != 0 && FPaper != nullptr) {
    const std::string own = ParentFolderOf(FPaper->Filename());
    if (FolderExists(own)) return own;
  }
  return (f.FileIODir & 2) != 0 ? ASeparate : f.loadPath;
}

// With bit 2 set, the folder goes to the event or save path, chosen by AEvent. Without it, one
// shared load path serves every dialog.
void TDrawWindow::StoreFolder(const std::string& AFolder, bool AEvent) {
  SFolderPreferences& f = FUndoSaveHost->Folders();
  if ((f.FileIODir & 2) != 0) {
    (AEvent ? f.eventPath : f.savePath) = AFolder;
  } else {
    f.loadPath = AFolder;
  }
}

// Saves the whole paper through the by-extension writer after finishing any pending drag move. dlg
// controls only the messages; a successful save enters the recent files either way.
bool TDrawWindow::savePaper(const std::string& path, bool dlg) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The merged picture is complete only once the merge thread is idle; a
  // playback drives the merges itself.
  if (!m_eventPlaying) WaitMergeIdle();
  bool ok = false;
  {
    // The inner block ends the saving state, wait cursor and list refresh before the return. The
    // scope's destructor also runs if an exception other than bad_alloc leaves SavePaperByFormat.
    const CSavingScope saving(*this, FSavingToFile);
    std::string message;
    bool cancelled = false;
    try {
      ok = SavePaperByFormat(path, message, cancelled);
    } catch (const std::bad_alloc&) {
      ok = false;
      message = kNoMemory;
    }
    // A cancelled save shows nothing. A failure with no message from the writer shows the path
    // with a generic failure text.
    if (dlg && !cancelled) {
      if (ok) {
        FUndoSaveHost->ShowInformation(message);
      } else {
        ShowWarning(message.empty() ? path + "\rの保存に失敗しました" : message);
      }
    }
    if (ok) FUndoSaveHost->AddRecentFile(path);
  }
  return ok;
}

// Waits in 5 ms steps until the merge thread's idle event is set and no start request is pending;
// a pending request yields the processor and the wait goes on. Window messages are handled every
// round and may remove the merge object, hence the check after them. If the merge never goes idle,
// this never returns.
void TDrawWindow::WaitMergeIdle() {
  if (FMerge == nullptr) return;
  // Idle with no request left for the thread to take: a request not taken
  // yet would start a pass over the levels the save is about to read.
  for (;;) {
    if (FMerge->ThreadUpdateEvent().Wait(kMergeIdleStepMs)) {
      if (!FMerge->Thread().StartMergeEvent().IsSet()) return;
      std::this_thread::yield();
    }
    ProcessMessages();
    if (FMerge == nullptr) return;
  }
}

// Refused while a stroke is in progress. The dialog opens on the current file name and the start
// folder. Only a successful save adopts the new path and remembers the folder, while the caption
// is refreshed whenever the dialog was accepted.
bool TDrawWindow::doSaveAs() {
  if (FPaper == nullptr || isStrokingNow()) return false;
  const std::string initialName = fs::path(FPaper->Filename()).filename().string();
  std::string folder = StartFolder(FUndoSaveHost->Folders().savePath);
  std::string path;
  if (!ExecuteFileDialog(path, ofAllImagesW, initialName, folder)) return false;
  const bool ok = savePaper(path, true);
  if (ok) {
    filePath = path;
    FPaper->SetFilename(path);
    StoreFolder(folder, false);
  }
  ViewHost().UpdateCaption();
  return ok;
}

// Saves without a dialog under a dated bitmap name. It uses the document's folder, or, if that is
// gone, the save or load folder chosen by bit 2.
bool TDrawWindow::saveAutoBmp() {
  if (!canSave()) return false;
  std::string folder = ParentFolderOf(FPaper->Filename());
  if (!FolderExists(folder)) {
    const SFolderPreferences& f = FUndoSaveHost->Folders();
    folder = (f.FileIODir & 2) != 0 ? f.savePath : f.loadPath;
  }
  const SToday today = Today();
  const std::string name = MakeDatedBitmapName(folder, today.year, today.month, today.day);
  const bool ok = savePaper(name, true);
  if (ok) StoreFolder(folder, false);
  return ok;
}

// Opens a dialog for saving one layer, proposing the file's stem plus index and caption: layer 2
// captioned Ink of pic.png gives pic[2](Ink). An untitled document uses a fixed untitled prefix
// instead of the stem.
bool TDrawWindow::saveLayer(int32_t idx) {
  if (!canSave() || idx < 0 || idx >= FPaper->getLayerCount()) return false;
  const CLayerData* layer = FPaper->getLayerData(idx);
  if (layer == nullptr) return false;
  const std::string suffix = "[" + std::to_string(idx) + "](" + layer->Caption() + ")";
  const std::string name = FPaper->Filename().empty()
                               ? "名称未設定" + suffix
                               : fs::path(FPaper->Filename()).stem().string() + suffix;
  std::string folder = ParentFolderOf(FPaper->Filename());
  if (!FolderExists(folder)) {
    const SFolderPreferences& f = FUndoSaveHost->Folders();
    folder = (f.FileIODir & 2) != 0 ? f.savePath : f.loadPath;
  }
  std::string path;
  if (!ExecuteFileDialog(path, ofLayerImagesW, name, folder)) return false;
  const bool ok = saveLayer(path, idx);
  if (ok) StoreFolder(folder, false);
  return ok;
}

// Binds the active flow image to layer idx, turns its whole image into a 32-bit bitmap at the
// paper's DPI, and writes it as BMP or PNG by the path's extension. Any other extension fails with
// a message naming it. A message is shown in every outcome.
bool TDrawWindow::saveLayer(const std::string& path, int32_t idx) {
  if (FPaper == nullptr || idx < 0 || idx >= FPaper->getLayerCount() ||
      FPaper->getLayerData(idx) == nullptr) {
    return false;
  }
  std::string message;
  bool ok = false;
  TFlowImage& flow = FPaper->getActiveFlow();
  // Read before SetFlow rebinds the flow, so the binding can be restored afterwards.
  const int32_t bound = flow.LayerIndex();
  try {
    if (FPaper->SetFlow(flow, idx, true)) {
      const TMTC& image = flow.Image();
      sBox box{0, 0, image.Width(), image.Height()};
      BITMAPINFOHEADER info{};
      uint8_t* bits = nullptr;
      if (!image.makeBMP32(FPaper->PaperDPI(), box, info, bits)) {
        message = kNoMemory;
      } else {
        switch (FormatFromExtension(path)) {
          case frmtBMP:
            ok = bmpSaveImage(path, info, bits) == IMKDLLERR_NOTHING;
            break;
          case frmtPNG:
            ok = pngSaveImage(path, info, bits, -1) == IMKDLLERR_NOTHING;
            break;
          default:
            message = fs::path(path).extension().string() + " は未対応の形式です";
            break;
        }
        // Freed whether or not the write succeeded.
        FreeMem(bits);
      }
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    message = kNoMemory;
  }
  // The flow image goes back to the layer strokes paint on.
  if (bound >= 0 && bound != idx) (void)FPaper->SetFlow(flow, bound, true);
  if (ok) {
    FUndoSaveHost->ShowInformation("レイヤーを保存しました");
  } else {
    ShowWarning(message.empty() ? std::string("レイヤーの保存に失敗しました") : message);
  }
  return ok;
}

// Makes a new document from tc, each side clamped to 10000 pixels. With lyr, the clipboard's layer
// record supplies attributes and view position; otherwise a default visible standard-mode record
// is built. With clp, the clipboard's clip box narrows the paper. The creation is recorded for
// playback when recording is on, the picture goes into the active layer, previews and the merged
// image are rebuilt, and a nonempty path becomes the file name.
void TDrawWindow::attachFile(const std::string& path, const TMTC& tc, int32_t dpi, bool lyr,
                             bool clp) {
  if (FPaper == nullptr || !tc.isEnable() || tc.Width() < 1 || tc.Height() < 1) return;
  // A 12000 by 800 image gives a 10000 by 800 layer.
  const int32_t lw = std::min(tc.Width(), kMaxAttachSide);
  const int32_t lh = std::min(tc.Height(), kMaxAttachSide);
  // With no path a generated name is used, and the file name stays unset below.
  const std::string name = path.empty() ? MakeNewFileName(UseDateFileName) : path;

  SClipLayerAttr attr;
  bool hasAttr = lyr && GetClipboardLayerAttr(*FClipboard, attr);
  if (!hasAttr) {
    attr = SClipLayerAttr{};
    attr.header[kAttrVersionAt] = 1;
    attr.header[SClipLayerAttr::kModeAt] = uint8_t(LM_STD);
    attr.header[SClipLayerAttr::kTransAt] = 255;
    // Visible: a clip box makes this record count as the layer's attributes,
    // and a zeroed flag would hide the pasted picture.
    attr.header[SClipLayerAttr::kFlagsAt] = uint8_t(SClipLayerAttr::kFlagVisible);
    PutAttr32(attr, SClipLayerAttr::kImgSizeAt, lw);
    PutAttr32(attr, SClipLayerAttr::kImgSizeAt + 4, lh);
    PutAttr32(attr, kAttrPaperSizeAt, lw);
    PutAttr32(attr, kAttrPaperSizeAt + 4, lh);
    PutAttr32(attr, SClipLayerAttr::kBgColAt, int32_t(GetLayerModeBackColor(LM_STD)));
  }
  // The paper size comes from the record: either the clipboard's or the layer size just written.
  sSize paperSize{GetAttr32(attr, kAttrPaperSizeAt), GetAttr32(attr, kAttrPaperSizeAt + 4)};
  const TPoint origin = hasAttr ? attr.viewPos() : TPoint{0, 0};
  sBox clip{};
  // With clip {x -20, y 10, w 100, h 50}, origin (0,0) and a 60 by 40 layer: x0 0, y0 10, x1
  // min(80,60)=60, y1 min(60,40)=40, so the paper becomes 60 by 30 with view position (0,10).
  if (clp && GetClipboardClipBox(*FClipboard, clip)) {
    clip.x += origin.x;
    clip.y += origin.y;
    const int32_t x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int32_t x1 = std::min(clip.x + clip.w, lw), y1 = std::min(clip.y + clip.h, lh);
    // A clip box wholly outside the layer leaves the record and paper size as they were.
    if (x1 > x0 && y1 > y0) {
      paperSize = sSize{x1 - x0, y1 - y0};
      PutAttr32(attr, SClipLayerAttr::kViewPosAt, x0);
      PutAttr32(attr, SClipLayerAttr::kViewPosAt + 4, y0);
      PutAttr32(attr, kAttrPaperSizeAt, paperSize.x);
      PutAttr32(attr, kAttrPaperSizeAt + 4, paperSize.y);
      hasAttr = true;
    }
  }
  // A size from the clipboard that is empty or past the limit falls back to the layer size.
  if (paperSize.x < 1 || paperSize.y < 1 || paperSize.x > kMaxAttachSide ||
      paperSize.y > kMaxAttachSide) {
    paperSize = sSize{lw, lh};
  }

  TFlowImage& flow = FPaper->getActiveFlow();
  // Any failure here is reported as lack of memory.
  if (!FPaper->eventEditCreate(name, flow, paperSize.x, paperSize.y, lw, lh, dpi, false, true)) {
    ShowWarning(kNoMemory);
    return;
  }
  const int32_t active = FPaper->ActiveLayer();
  // The full state is gathered for the record. If that fails, a zeroed state with only the basic
  // part filled is used instead.
  if (CEventMngr* recorder = FPaper->__getEventMngr(); recorder != nullptr && recorder->canRecord()) {
    SEvAllState state{};
    if (!FPaper->EventStateSource().gatherAllState(state)) {
      state = SEvAllState{};
      (void)FPaper->EventStateSource().gatherBasicState(state.basic);
    }
    std::optional<std::u16string_view> title;
    // The view refers to attr.title, which lives until the function returns.
    if (hasAttr) title = std::u16string_view(attr.title);
    try {
      (void)recorder->pushEventImage(
          state, active, tc,
          hasAttr ? std::span<const uint8_t>(attr.header) : std::span<const uint8_t>(), title,
          kImageIntoBottom);
    } catch (const std::bad_alloc&) {
      // The document is made all the same; the record lacks its picture.
    }
  }
  (void)FPaper->bltToLayer(active, tc, 0, 0, 255);
  // The layer is activated and given the record's attributes only if it exists. The record's
  // title, when nonempty, is passed on in UTF-8.
  if (CLayerData* layer = FPaper->getLayerData(active)) {
    (void)FPaper->EventLayerActive(&flow, active);
    if (hasAttr) {
      std::optional<std::string> title;
      if (!attr.title.empty()) title = Utf16ToUtf8(attr.title);
      ApplyLayerAttr(*layer, attr, title);
    }
  }
  // Previews are rebuilt, then the merged image, before afterLoadFile runs.
  FPaper->updatePreviewAll();
  FPaper->makeMergedImage();
  afterLoadFile();
  if (!path.empty()) {
    filePath = path;
    FPaper->SetFilename(path);
  }
  ViewHost().UpdateCaption();
}
