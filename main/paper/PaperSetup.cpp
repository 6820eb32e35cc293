/*
 * Sets up and maintains a paper: creating it with its first layer, resizing it, starting event
 * recording, the paper colour and the transparent-background display, the caption, the preview
 * thumbnail and memory accounting. Creation passes through changePaperSize. That method waits for
 * the merge thread, prepares the selection store's resize and resizes the view images before it
 * commits the new size under the write lock. Most methods that change what is shown end by setting
 * FLastUpdateRect to the whole paper, so the caller repaints everything. Recording begins only
 * after creation has pushed its create event, and its time can come from a replaceable clock.
 */
#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/selectMng.h"
#include "main/layers/undoUty.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/blocks.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/system/manualResetEvent.h"
#include "main/system/winRecords.h"

using detail::MakeBasicState;
using detail::WholePaperRect;

namespace {

// Length of one wait step in waitMergeThreadIdle. The loop repeats until the event is set, so this
// bounds a single step, not the whole wait.
constexpr uint32_t kMergeIdleWaitStepMs = 50;

// switchVisCanvasColor compares only the low 24 bits of the canvas colour with this value. It is
// also the fill used for the transparent background when the checker pattern is off.
constexpr uint32_t kWhiteCanvas = 0xFFFFFFu;
constexpr Cardinal kCheckerLight = 0xE0E0E0u;
constexpr Cardinal kCheckerDark = 0xC8C8C8u;
// Checker cells are 8 by 8 pixels, so a 16-pixel run from the origin crosses two cells.
constexpr int32_t kCheckerCell = 8;
// The ruler data version a new record carries.
constexpr uint16_t kRulerDataVersion = 1;
// View, clipping scratch and layer-set scratch bytes per paper pixel.
constexpr uint64_t kViewBytesPerPixel = 17;

// Caption prefix for a network paper. Its trailing space separates it from kCaptionProtected when
// both apply.
constexpr std::string_view kCaptionNetwork = "ネットワーク ";
constexpr std::string_view kCaptionProtected = "保護";

// The file-name part of a path.
std::string_view FileNamePart(std::string_view APath) {
  // Only '/' is searched for. A path without one is returned whole, for example "a/b.png" gives
  // "b.png" and "b.png" gives "b.png".
  const size_t slash = APath.find_last_of('/');
  return slash == std::string_view::npos ? APath : APath.substr(slash + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

bool TPaper::eventEditCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t APaperWidth,
                             int32_t APaperHeight, int32_t ALayerWidth, int32_t ALayerHeight,
                             int32_t ADPI, bool ACanvasTransparent, bool ALayerTransparent) {
  // The write lock is held for the whole call, so both the create lambda and the final
  // FLastUpdateRect run under it.
  const TPaperWriteLock change = lockForChange();
  // Returns false at the first failed step. Steps already done before that step are not undone.
  const auto create = [&] {
    m_filename = AFileName;
    m_paperDPI = ADPI;
    bVisCanvasCol = !ACanvasTransparent;
    if (!changePaperSize(AFlow, APaperWidth, APaperHeight)) return false;

    // At the oldest level the layer is made through the LM_MUL overload without a size, so
    // ALayerWidth and ALayerHeight are not used there.
    const bool oldest = actPaintLevel == PAINT_LEVEL_Qr1;
    const int32_t index = oldest ? CreateLayer(0, LM_MUL, 255, true)
                                 : CreateLayer(0, ALayerWidth, ALayerHeight, LM_STD, 255, true);
    // A negative index means the layer manager refused the new layer.
    if (index < 0) return false;
    layerMngr->setDefaultCaption(index, 1);
    CLayerData& layer = *getLayerData(index);
    // At the oldest level the layer is always opaque, whatever ALayerTransparent asks. initPreview
    // is told whether the layer starts transparent.
    const bool opaque = oldest || !ALayerTransparent;
    layer.fillAlpha(opaque ? 255 : 0);
    layer.initPreview(!opaque);

    (void)EventLayerActive(&AFlow, index);
    // The gradation runs along the top edge. For example, a width of 800 gives the points (0,0)
    // and (800,0).
    setGradation(TPoint{0, 0}, TPoint{APaperWidth, 0});

    // The create event carries both the paper and layer sizes and the ruler data version. The
    // begin event that follows captures the state just set up.
    if (eventMngr != nullptr) {
      eventMngr->pushEventCreatePaperEx(APaperWidth, APaperHeight, ALayerWidth, ALayerHeight, ADPI,
                                        ACanvasTransparent, ALayerTransparent, kRulerDataVersion);
      eventBeginRecording();
    }
    // The paper is marked ready only after every step has succeeded.
    m_ready = true;
    DoChangeReadyState(true);
    return true;
  };
  bool created = false;
  // Only bad_alloc is turned into a false result. Other exceptions propagate, with the lock
  // released as the scope unwinds.
  try {
    created = create();
  } catch (const std::bad_alloc&) {
    created = false;
  }
  // Set whether or not creation succeeded, so the whole paper is repainted in both cases.
  FLastUpdateRect = WholePaperRect(*this);
  return created;
}

// Layer size equals paper size.
bool TPaper::eventEditCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t AWidth,
                             int32_t AHeight, int32_t ADPI, bool ACanvasTransparent,
                             bool ALayerTransparent) {
  return eventEditCreate(AFileName, AFlow, AWidth, AHeight, AWidth, AHeight, ADPI,
                         ACanvasTransparent, ALayerTransparent);
}

// Installs a selection store of the new size before creating the paper. The old store is kept in
// previous so it can be restored if creation fails before the paper has taken the new size.
bool TPaper::LayerCreate(const std::string& AFileName, TFlowImage& AFlow, int32_t AWidth,
                         int32_t AHeight) {
  std::unique_ptr<TSelectMng> store = TSelectMng::Create(AWidth, AHeight);
  if (store == nullptr) return false;
  std::unique_ptr<TSelectMng> previous = std::exchange(m_select, std::move(store));
  // DPI 0, canvas colour shown, layer transparent.
  const bool created = eventEditCreate(AFileName, AFlow, AWidth, AHeight, 0, false, true);
  // The store has the paper's size: a paper that kept its old size keeps the
  // store it had.
  if (!created && (m_paperSize.x != AWidth || m_paperSize.y != AHeight))
    m_select = std::move(previous);
  FLastUpdateRect = WholePaperRect(*this);
  return created;
}

// ---------------------------------------------------------------------------
// Paper size

bool TPaper::changePaperSize(TFlowImage& AFlow, int32_t AWidth, int32_t AHeight) {
  // A zero or negative size is refused before anything is touched.
  if (AWidth <= 0 || AHeight <= 0) return false;
  // During playback the merge thread is not waited on.
  const bool playing = eventMngr != nullptr && eventMngr->getStatus() == esPlaying;
  if (!playing && !waitMergeThreadIdle()) return false;
  TSelectMng::TPendingResize storeResize;
  // The store is resized in two phases. PrepareResize can fail without changing the store, and
  // CommitResize runs only after the view images are resized, so an earlier failure leaves the
  // store at its old size.
  if (m_select != nullptr && !m_select->PrepareResize(AWidth, AHeight, storeResize)) return false;
  if (!resizeViewImages(AWidth, AHeight)) return false;

  // The size fields, the layer manager and the selection store change together under the write
  // lock.
  TPaperWriteLock change = lockForChange();
  m_paperSize = sSize{AWidth, AHeight};
  layerMngr->setPaperSize(AWidth, AHeight);
  if (m_select != nullptr) m_select->CommitResize(std::move(storeResize));
  updateMaskPreview();
  // The flow image keeps its size when no layer asks for more.
  (void)AFlow.changeSize(false);
  return true;
}

// Returns true at once when there is no update event, or when the calling thread already owns the
// change. Otherwise it blocks until the event is set and then always returns true.
bool TPaper::waitMergeThreadIdle() {
  if (views_.FThreadUpdateEvent == nullptr) return true;
  if (changeOwner_.load(std::memory_order_acquire) == std::this_thread::get_id()) return true;
  // Short steps, so that a window can let its messages run between them.
  while (!views_.FThreadUpdateEvent->Wait(kMergeIdleWaitStepMs)) {
  }
  return true;
}

// ---------------------------------------------------------------------------
// Recording

bool TPaper::eventBeginRecording() {
  // Without an event manager nothing is pushed and the result is false.
  if (eventMngr == nullptr) return false;
  SYSTEMTIME now;
  // A clock set through SetRecordClock replaces the system time for the begin event's timestamp.
  if (recordClock_ != nullptr)
    recordClock_(now);
  else
    GetSystemTime(now);
  return eventMngr->pushEventBegin(MakeBasicState(*this), now);
}

// Passing a null clock makes eventBeginRecording use GetSystemTime again.
void TPaper::SetRecordClock(TRecordClock AClock) {
  recordClock_ = AClock;
}

SEvBasicState detail::MakeBasicState(const TPaper& APaper) {
  SEvBasicState st;
  (void)APaper.EventStateSource().gatherBasicState(st);
  return st;
}

// For example, a 640x480 paper gives {0,0,640,480}.
sRect detail::WholePaperRect(const TPaper& APaper) {
  const sSize& size = APaper.PaperSize();
  return sRect{{{0, 0, size.x, size.y}}};
}

// ---------------------------------------------------------------------------
// Paper colour and the transparent background

void TPaper::changePaperColor(uint32_t AColor) {
  // Unlike EventEditPC, this neither records nor pushes undo nor sets an update rectangle.
  const TPaperWriteLock change = lockForChange();
  m_canvascolor = AColor;
}

bool TPaper::EventEditPC(uint32_t AColor, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // The undo record reads m_canvascolor before the assignment below, so it stores the old colour
  // next to the new one.
  if (ARecord) {
    if (eventMngr != nullptr) eventMngr->pushEventPaperColor(MakeBasicState(*this), AColor);
    if (undoMngrEx != nullptr) (void)paperundo::PushPaperColor(*this, m_canvascolor, AColor);
  }
  m_canvascolor = AColor;
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}

bool TPaper::switchVisCanvasColor(bool AShow, bool APattern, bool AUpdate) {
  // Only a white canvas, with the top byte ignored, can switch its background display.
  if ((m_canvascolor & 0xFFFFFFu) != kWhiteCanvas) return false;
  // An unchanged pair of flags returns false and skips the remerge.
  if (AShow == bVisCanvasCol && APattern == bVisBGPat) return false;
  {
    // The lock is released before makeMergedImage runs.
    TPaperWriteLock change = lockForChange();
    bVisCanvasCol = AShow;
    bVisBGPat = APattern;
  }
  if (AUpdate) makeMergedImage();
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}

// Keeps the pattern flag and always remerges.
bool TPaper::switchVisCanvasColor(bool AShow) {
  return switchVisCanvasColor(AShow, bVisBGPat, true);
}

// Keeps the canvas flag and always remerges.
bool TPaper::switchVisBGPattern(bool APattern) {
  return switchVisCanvasColor(bVisCanvasCol, APattern, true);
}

bool TPaper::fillTransparentBackground(TMTC& AImage, sRect& ARect, const TPoint& AOrigin) const {
  // Returns false and draws nothing while the canvas colour is shown. Otherwise it mixes the
  // checker pattern, aligned to AOrigin, or plain white into ARect.
  if (bVisCanvasCol) return false;
  if (bVisBGPat)
    AImage.mixInvCheckBoard(ARect, AOrigin, sSize{kCheckerCell, kCheckerCell}, kCheckerLight,
                            kCheckerDark);
  else
    AImage.mixInvFill(ARect, kWhiteCanvas);
  return true;
}

// ---------------------------------------------------------------------------
// Caption and preview

std::string TPaper::GetCaption() const {
  // For example, a locked network paper named "dir/a.qrc" without the full-path setting gives
  // "a.qrc( " followed by both prefixes and " )".
  std::string prefix;
  if (m_paperMode == PM_NETWORK) prefix = kCaptionNetwork;
  if (m_lockedMode) prefix += kCaptionProtected;
  const std::string name =
      GetAppShell().titleFullpath() ? m_filename : std::string(FileNamePart(m_filename));
  if (prefix.empty()) return name;
  return name + "( " + prefix + " )";
}

void TPaper::makePreviewImage(const sBox& ABox) {
  if (views_.m_preview == nullptr || !views_.m_preview->isEnable()) return;
  int32_t level = 0;
  // Scans from the highest level down and takes the first merged view at least as wide as the
  // preview. If none is wide enough, level 0 is used.
  for (int32_t k = kViewLevelCount - 1; k >= 0; --k) {
    const TTC* view = views_.FMergedImageList[k].get();
    if (view != nullptr && view->Width() >= views_.m_preview->Width()) {
      level = k;
      break;
    }
  }
  // Brings the chosen level up to date before it is shrunk into the preview.
  SettleMergedImage(level);
  const TTC* source = views_.FMergedImageList[level].get();
  if (source == nullptr || !source->isEnable()) return;
  source->FilterSmallenPart(*views_.m_preview, ABox.x, ABox.y, ABox.w, ABox.h);
  if (!bVisCanvasCol) {
    sRect area = SBoxToSRect(ABox);
    // The background is filled with origin (0,0), so the checker pattern lines up with the
    // preview's corner.
    fillTransparentBackground(*views_.m_preview, area, TPoint{0, 0});
  }
}

// ---------------------------------------------------------------------------
// Memory

uint64_t TPaper::UsedMemory(uint64_t& ALayerBytes, uint64_t& AUndoBytes) const {
  const TTC* view = views_.FMergedImageList[0].get();
  // The sides are widened to 64 bits before multiplying, so a large view cannot overflow.
  const uint64_t pixels =
      view != nullptr ? uint64_t(uint32_t(view->Width())) * uint32_t(view->Height()) : 0;
  const uint64_t views = pixels * kViewBytesPerPixel;
  ALayerBytes = layerMngr->calcMemSize();
  AUndoBytes = calcUndoMemSize();
  const uint64_t masks = maskMngr != nullptr ? maskMngr->calcMemSize() : 0;
  // A third of the view bytes is added on top. For example, a 1000x1000 level-0 view gives
  // 17,000,000 plus 5,666,666 bytes before layers, masks and undo.
  return views + views / 3 + ALayerBytes + masks + AUndoBytes;
}

uint64_t TPaper::calcUndoMemSize() const {
  // The extended undo manager is counted when present; otherwise the layer manager's own undo is
  // counted.
  if (undoMngrEx != nullptr) return undoMngrEx->getUsedMemSize();
  return layerMngr->calcUndoMemSize();
}
