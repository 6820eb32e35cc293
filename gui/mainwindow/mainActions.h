// The main window's action catalogue as far as it runs without a screen:
// every menu and tool-bar command with its command id, caption, category,
// own key, menu place and the rule that enables it (and, for switches,
// checks it, or changes its caption). The rules read the main window and its
// active document window through IActionState, so an update pass is a pure
// function of that state; TMainActionList (mainActionList.h) applies the
// results to the window's QActions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CShortCutMngr;

// Every action, in the order of the main window's action list (shortcut
// dispatch executes the first action whose id matches, so the order is part
// of the contract).
enum class TMainAction : uint16_t {
  ActFileNew,
  ActFileNewFromCB,
  ActFileOpen,
  ActEventOpen,
  ActFileClose,
  ActFileSave,
  ActFileSaveAs,
  ActEventSaveAs,
  ActFileRevert,
  ActFileNewFromTwain32,
  ActLyrSaveAs,
  ActFilePrinterSetup,
  ActFilePrintPreview,
  ActFilePrint,
  ActEventUpload,
  ActFileExit,
  ActEditUndo,
  ActEditRedo,
  ActEditCut,
  ActEditCopyLayer,
  ActEditCopyImage,
  ActEditPasteNew,
  ActEditFill,
  ActEditDelete,
  ActEditDens2A,
  ActEditUndoClear,
  ActEventRecStop,
  ActEditShortCutOpt,
  ActEditPresetFile,
  ActEditOpt,
  ActImgSize,
  ActImgTrim,
  ActImgReso,
  ActImgCanvasCol,
  ActImgFlipH,
  ActImgFlipV,
  ActImgRot90,
  ActImgRot270,
  ActImgRot180,
  ActImgInvert,
  ActLyrNew,
  ActLyrsetNew,
  ActLyrDup,
  ActLyrDel,
  ActLyrSelDup,
  ActLyrSelNew,
  ActLyrClipUnder,
  ActLyrReleaseClipGroup,
  ActLyrMergeClipGroup,
  ActLyrClearA,
  ActLyrFillA,
  ActLyrInvertA,
  ActLyrSel2A,
  ActLyrProtectA,
  ActLyrMergeD,
  ActLyrMergeV2,
  ActLyrMergeV,
  actLyrFlipLR,
  actLyrFlipTB,
  ActLyrRot90,
  ActLyrRot270,
  actLyrRot180,
  ActLyrRot,
  ActLyrScale,
  ActLyrDistort,
  ActLyrTrans,
  ActViewCurLyr,
  ActViewAllLyr,
  ActViewNoLyr,
  ActViewFlipLyr,
  ActLyrRasterize,
  ActLyrTrimOut,
  ActLyrOpt,
  ActSelAll,
  ActSelCancel,
  ActSelInvert,
  ActSelColorRange,
  ActSelExp1,
  ActSelCol1,
  ActSelExp,
  ActSelCol2,
  ActSelTrans,
  ActMaskNew,
  ActMaskNewFromLyrD,
  ActMaskNewFromLyrA,
  ActMaskDup,
  ActMaskDel,
  ActSelEnable,
  ActMaskTrimOut,
  ActMaskOption,
  ActFilterRepeat,
  actFilterLevels4,
  actFilterGamma4,
  actFilterContrast4,
  actFilterHLS4,
  actFilterMono,
  actFilterNega,
  actFilterSolarization,
  actFilterMonotone,
  actFilterPoster4,
  actFilterGradateMap,
  actFilterBlur,
  actFilterBlurStrong,
  actFilterBlurMove4,
  actFilterBlurZoom,
  actFilterGauss,
  actFilterSharp4,
  actFilterSharpStrong4,
  actFilterSharpCustom4,
  actFilterCloud,
  actFilterCloud2,
  actFilterRock,
  actFilterPlasma,
  actFilterTile,
  actFilterFloor,
  actFilterLighting,
  actFilterTwist,
  actFilterWave,
  actFilterPolar,
  actFilterNoise4,
  actFilterDifuse,
  actFilterMosaic4,
  actFilterMedian4,
  actFilterEmboss4,
  actFilterFindEdge,
  actFilterHalftone,
  actFilterCustom55,
  ActViewZoomI,
  ActViewZoomO,
  ActViewZoomCancel,
  ActViewAtcualPixel,
  ActViewSizeFit,
  ActViewReset,
  ActViewRotateCW,
  ActViewRotateCCW,
  ActViewRot0,
  ActViewRot90,
  ActViewRot270,
  ActViewRot180,
  ActViewFlipHor,
  ActViewBGPat,
  ActViewSel,
  ActViewGrid,
  ActViewAA,
  ActViewSnap,
  ActViewSnapGrid,
  ActViewSnapRuler,
  ActEventPause,
  ActEventStep,
  ActEventWait0,
  ActEventWait1,
  ActEventWait2,
  ActEventWait3,
  ActEventWait4,
  ActEventWait5,
  ActEventStop,
  actRlrParallel,
  actRlrRadiant,
  actRlrCircle,
  actRlrOnePointPers,
  actRlrTwoPointPers,
  actRlrThreePointPers,
  actRlrDup,
  actRlrDel,
  actRlrProperty,
  actWindowCascade,
  actWindowTileVertical,
  actWindowTileHorizontal,
  actWindowArrange,
  actWindowMinimizeAll,
  actShowToolBox,
  actShowCtrlWindow,
  actShowPreviewWindow,
  ActShowInfomationView,
  ActShowEventView,
  actShowToolBar,
  actShowColorWindow,
  actShowPalWindow,
  actShowPenMtdList,
  actShowLayerWindow,
  actShowSelectWindow,
  actShowRulerWindow,
  ActShowLoupeWindow,
  actShowPenNibList,
  actWindowInitAllPos,
  actWebHelp,
  actWebHomePage,
  actAboutBox,
  actOpenHtmlHelp,
};
inline constexpr size_t kMainActionCount = size_t(TMainAction::actOpenHtmlHelp) + 1;

// The main menu's top-level entries; mmNone for an action in no menu.
enum class TMainMenu : uint8_t {
  mmFile, mmEdit, mmImage, mmLayer, mmSelect, mmFilter, mmView, mmRuler, mmWindow, mmHelp, mmNone,
};
// "ファイル(&F)" .. "ヘルプ(&H)".
extern const std::array<std::string_view, 10> kMainMenuCaptions;

// The views the Window menu's switches show and hide.
enum class TDockView : uint8_t {
  dvToolBox, dvCtrl, dvPreview, dvInformation, dvEvent, dvToolBar, dvColor, dvPal, dvPenMtd,
  dvLayer, dvSelect, dvRuler, dvLoupe, dvPenNib,
};

// One enabling rule per update handler (actions that share a handler, or
// whose handlers say the same, share a rule).
enum class TActionRule : uint8_t {
  Always, FileOnly, Modal, FileModal, FileNewFromCB, FileClose, Save, EventSave, FileRevert,
  FilePrint, G1Modal, G2Modal, DocG1Modal, M1Modal, M2Modal,
  EditUndo, EditRedo, EditCut, EditCopyLayer, EditCopyImage, EditPasteNew, EditFill, EditDelete,
  EditDens2A, EditUndoClear, EventRecStop, ImgCanvasCol,
  LyrNew, LyrsetNew, LyrDup, LyrDel, LyrSelDup, LyrSelNew, LyrClipUnder, LyrReleaseClipGroup,
  LyrMergeClipGroup, LyrAlpha, LyrSel2A, LyrProtectA, LyrMergeD, LyrTransform, ViewCurLyr,
  ViewAllLyr, ViewNoLyr, LyrRasterize, LyrTrimOut,
  SelAll, SelCancel, MaskNewFromLyrD, MaskNewFromLyrA, MaskDup, MaskDel, SelEnable, MaskTrimOut,
  MaskOption, FilterRepeat, Filter,
  DocView, ViewZoomAuto, ViewSizeFit, ViewFlipHor, ViewBGPat, ViewSel, ViewGrid, ViewAA, ViewSnap,
  ViewSnapGrid, ViewSnapRuler, EventPause, EventStep, EventWait, EventStop,
  RulerNew, RulerEdit, WindowArrange, WindowMinimizeAll, ShowView,
};

// An action's own key: a virtual key (main/system/virtualKeys.h) and its ss
// modifier bits (ssShift, ssAlt, ssCtrl); key 0 for none. It works only while
// the shortcut list is empty.
struct SDesignKey {
  uint16_t key = 0;
  uint32_t shift = 0;
};

struct SActionEntry {
  TMainAction action;
  std::string_view name;
  // The command id (the action's Tag); 0 for the three actions no key can be
  // bound to.
  uint16_t id;
  std::string_view category;
  std::string_view caption;
  SDesignKey key;
  TMainMenu menu;
  // The submenu's caption, empty for an item placed directly in its menu.
  std::string_view submenu;
  TActionRule rule;
  // The rule's argument: the TDockView of a view switch, the speed level
  // (0..5) of a playback speed.
  uint8_t param;
};

extern const std::array<SActionEntry, kMainActionCount> kMainActions;

[[nodiscard]] inline const SActionEntry& ActionEntry(TMainAction AAction) {
  return kMainActions[size_t(AAction)];
}
// The first action in list order with this command id; none for 0 and ids
// of no action.
[[nodiscard]] std::optional<TMainAction> FindActionById(uint16_t AId);
[[nodiscard]] std::optional<TMainAction> FindActionByName(std::string_view AName);
// Whether the rule computes a checked state (the action is a switch).
[[nodiscard]] bool RuleChecks(TActionRule ARule);

// ---- The state the rules read
//
// The main window's part is asked at any time; the document window's part
// (from canAcceptEditCmd down) only while hasDocument() is true: every
// window predicate counts as false without a window. The edit guards are
// asked at most once per switch set and update pass.
class IActionState {
 public:
  virtual ~IActionState() = default;

  // -- the main window
  // A document window is active (TMainForm.AC).
  [[nodiscard]] virtual bool hasDocument() = 0;
  // Document child windows of the main window.
  [[nodiscard]] virtual int32_t documentCount() = 0;
  // A modal form shows through TMainForm.doShowModal.
  [[nodiscard]] virtual bool isModalFormShowing() = 0;
  // canAcceptFileCmd: false only while the active window takes keys only.
  [[nodiscard]] virtual bool canAcceptFileCmd() = 0;
  // The document's text editor is open (isEditTextLayer).
  [[nodiscard]] virtual bool isEditTextLayer() = 0;
  // The text editor's undo steps, redo steps and selected characters.
  [[nodiscard]] virtual int32_t textUndoCount() = 0;
  [[nodiscard]] virtual int32_t textRedoCount() = 0;
  [[nodiscard]] virtual int32_t textSelectCount() = 0;
  [[nodiscard]] virtual bool clipboardHasImage() = 0;
  [[nodiscard]] virtual bool clipboardHasText() = 0;
  [[nodiscard]] virtual bool hasPrinter() = 0;
  [[nodiscard]] virtual bool hasLastFilter() = 0;
  // Empty when the last filter has no name.
  [[nodiscard]] virtual std::string lastFilterName() = 0;
  // The preference eventWait: milliseconds a playback step waits.
  [[nodiscard]] virtual int32_t eventWait() = 0;
  [[nodiscard]] virtual bool isViewDisplayed(TDockView AView) = 0;

  // -- the active document window (asked only with one)
  [[nodiscard]] virtual bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause,
                                              bool ACheckStroking) = 0;
  [[nodiscard]] virtual bool canAcceptMaskCmd(bool netOK, bool playOK, bool needPause,
                                              bool ACheckStroking) = 0;
  [[nodiscard]] virtual bool canChangeView() = 0;
  [[nodiscard]] virtual bool canSave() = 0;
  [[nodiscard]] virtual bool canSaveEvent() = 0;
  [[nodiscard]] virtual bool isFreeTransform() = 0;
  [[nodiscard]] virtual bool isEventPlaying() = 0;
  [[nodiscard]] virtual bool isEventPlayPaused() = 0;
  [[nodiscard]] virtual bool supportEventPlayPause() = 0;
  [[nodiscard]] virtual bool isEventRecording() = 0;
  [[nodiscard]] virtual bool isEventProtected() = 0;
  [[nodiscard]] virtual bool canUndo() = 0;
  [[nodiscard]] virtual bool canRedo() = 0;
  // isMaskEnable(-1): the active mask is enabled and has an image.
  [[nodiscard]] virtual bool isActiveMaskEnable() = 0;
  [[nodiscard]] virtual bool canDeleteWithSelect() = 0;
  [[nodiscard]] virtual bool SelectedMultipleLayers() = 0;
  [[nodiscard]] virtual bool ActiveLayerIsLayerset() = 0;
  [[nodiscard]] virtual bool ActiveLayerIsRasterLayer() = 0;
  [[nodiscard]] virtual bool ActiveLayerIsTextLayer() = 0;
  [[nodiscard]] virtual bool canEditActiveLayerAlpha() = 0;
  [[nodiscard]] virtual bool canMaskProtect() = 0;
  [[nodiscard]] virtual bool SelectedLayersIsClipped() = 0;
  [[nodiscard]] virtual bool SelectedLayersIsProtectedMask() = 0;
  [[nodiscard]] virtual bool hasFileName() = 0;
  [[nodiscard]] virtual bool isModified() = 0;
  [[nodiscard]] virtual bool CanZoomAuto() = 0;
  [[nodiscard]] virtual bool isMaximized() = 0;
  [[nodiscard]] virtual bool canUseRuler() = 0;
  [[nodiscard]] virtual bool isViewMirrored() = 0;
  [[nodiscard]] virtual bool isGridVisible() = 0;
  // The window draws zoomed views smoothly.
  [[nodiscard]] virtual bool isZoomAntialias() = 0;
  [[nodiscard]] virtual bool isSnap() = 0;
  [[nodiscard]] virtual bool isSnapToGrid() = 0;
  [[nodiscard]] virtual bool isSnapToRuler() = 0;
  // -- its document
  [[nodiscard]] virtual bool isNetworkPaper() = 0;
  [[nodiscard]] virtual bool CanLayerAdd() = 0;  // with -1
  [[nodiscard]] virtual bool CanLayerDelete() = 0;
  [[nodiscard]] virtual bool CanLayerCombLower() = 0;  // of the active layer
  [[nodiscard]] virtual bool canSplitLayerWithMask() = 0;
  [[nodiscard]] virtual bool isClippingGroup() = 0;  // of the active layer
  [[nodiscard]] virtual int32_t getVisibleLayerCount() = 0;
  [[nodiscard]] virtual int32_t layerCount() = 0;  // MaxLayerIndex + 1
  [[nodiscard]] virtual bool isActiveLayerVisible() = 0;
  [[nodiscard]] virtual bool ActiveLayerHasExtendSize() = 0;
  [[nodiscard]] virtual int32_t getMaskCount() = 0;
  [[nodiscard]] virtual bool hasActiveMask() = 0;  // getActiveMaskData
  [[nodiscard]] virtual bool isActiveMaskExtend() = 0;
  [[nodiscard]] virtual int32_t getRulerCount() = 0;
  [[nodiscard]] virtual bool bEnbMask() = 0;
  [[nodiscard]] virtual bool bVisMask() = 0;
  [[nodiscard]] virtual bool bVisCanvasCol() = 0;
};

// ---- The edit guards
enum class TEditGuard : uint8_t { G1, G2, G3, G4, G5, G6 };
struct SEditGuardSwitches {
  bool netOK;           // other paper modes than 0 allowed
  bool playOK;          // allowed during event playback ...
  bool needPause;       // ... only while it is paused
  bool ACheckStroking;  // refused while a stroke is drawn
};
[[nodiscard]] SEditGuardSwitches EditGuardSwitches(TEditGuard AGuard);

// ---- One update pass
struct SActionUpdate {
  bool enabled = false;
  bool checked = false;
  // Set for the actions whose rule replaces the caption; the whole caption
  // is replaced (a key text bound to it goes with it).
  std::optional<std::string> caption;
};

// The rules of one update pass over one state: the guards and the shared
// predicates are asked once and kept for the pass.
class TActionRules {
 public:
  explicit TActionRules(IActionState& AState) : FState(AState) {}

  [[nodiscard]] SActionUpdate Evaluate(TMainAction AAction);

  // canModalAction: none for the filters' call without an action. Never
  // while a modal form shows: the main window starts no command behind it.
  [[nodiscard]] bool canModalAction(std::optional<TMainAction> AAction);
  [[nodiscard]] bool canTextAction(std::optional<TMainAction> AAction);
  [[nodiscard]] bool canFilter();
  [[nodiscard]] bool canFreeTransform();
  [[nodiscard]] bool isEditTextLayer();
  [[nodiscard]] bool EditGuard(TEditGuard AGuard);
  // M1 (the switches of G1) and M2 (of G2).
  [[nodiscard]] bool MaskGuard(TEditGuard AGuard);

 private:
  [[nodiscard]] bool Doc();
  [[nodiscard]] bool ModalFormShowing();
  [[nodiscard]] bool Single();
  [[nodiscard]] bool View();
  [[nodiscard]] bool Playing();

  IActionState& FState;
  std::optional<bool> FDoc, FText, FTransform, FModalForm, FSingle, FView, FPlaying;
  std::array<std::optional<bool>, 6> FEdit{};
  std::array<std::optional<bool>, 2> FMask{};
};

// ---- Captions
// The caption with its first bound key: the caption up to its first tab, a
// tab, and the key text of the manager's first binding of AId with a key
// ("Ctrl+S"). Without such a binding the tab stays with nothing after it,
// which keeps a menu from showing the item's own key.
[[nodiscard]] std::string BoundCaption(std::string_view ACaption, const CShortCutMngr& AMngr,
                                       uint16_t AId);
// The caption ActFilterRepeat takes for the last filter's name: "%s(&L)".
[[nodiscard]] std::string FilterRepeatCaption(std::string_view AFilterName);
// The Layer menu's switched captions.
inline constexpr std::string_view kCaptionClipRelease = "クリッピング解除(&R)";
inline constexpr std::string_view kCaptionClipUnder = "下のレイヤーでクリッピング(&C)";
inline constexpr std::string_view kCaptionMergeLayerset = "レイヤーセットを結合(&M)";
inline constexpr std::string_view kCaptionMergeDown = "下のレイヤーと結合(&M)";
inline constexpr std::string_view kCaptionDupLayerset = "レイヤーセットを複製(&D)";
inline constexpr std::string_view kCaptionDupLayer = "レイヤーを複製(&D)";
inline constexpr std::string_view kCaptionDelLayerset = "レイヤーセットを削除(&E)";
inline constexpr std::string_view kCaptionDelLayer = "レイヤーを削除(&E)";
