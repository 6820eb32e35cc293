// What the document window's input handling works with: the window's own
// services (its surface, its view and its guards), the tool window and the
// main window. The screen window, the headless host and the tests implement
// them; the input logic holds no toolkit type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/paper/paperHost.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/system/virtualKeys.h"

class TPaper;
class TStroke;
class TViewGeometry;

// Bit 30 of a key's data: the key was already down (auto-repeat).
inline constexpr uint32_t kKeyDataRepeat = 1u << 30;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// A scroll bar of the view: position within 0 .. max - page.
struct SScrollBarState {
  int32_t pos = 0;
  int32_t max = 0;
  int32_t page = 0;
};

// Where the colour picker reads and which colour it sets.
enum TColorPickerSource : uint8_t { CPS_MERGEDIMAGE, CPS_ACTIVELAYER };
enum TColorPickerDst : uint8_t { CPD_FOREGROUND, CPD_BACKGROUND };

// A device the tools draw their glyphs on, over the view.
class IGlyphCanvas {
 public:
  virtual ~IGlyphCanvas() = default;
  // A polyline in view pixels with the given pen.
  virtual void Polyline(const std::vector<TPoint>& APoints, int32_t APen) = 0;
};

// The window itself, as its input handling uses it: the surface (repaint,
// capture, timers, keys held, the clock), the view (geometry, rendering, the
// merge thread) and the guards and states of its other parts.
class IInputWindow {
 public:
  virtual ~IInputWindow() = default;

  // ---- The document; nullptr while the window has none.
  [[nodiscard]] virtual TPaper* paper() const = 0;

  // ---- Surface
  // Milliseconds of the system's millisecond timer.
  [[nodiscard]] virtual uint32_t now() const = 0;
  virtual void Repaint() = 0;
  // The square between the scroll bars.
  virtual void RepaintScrollCorner() = 0;
  virtual void SetMouseCapture(bool ACapture) = 0;
  // MessageBeep with the exclamation sound.
  virtual void Beep() = 0;
  // The 100 ms auto-scroll timer.
  virtual void SetAutoScrollTimer(bool AEnabled) = 0;
  [[nodiscard]] virtual bool hasKeyboardFocus() const = 0;
  [[nodiscard]] virtual bool isMinimized() const = 0;
  // The viewport (client area without the scroll bars), view pixels.
  [[nodiscard]] virtual sSize viewportSize() const = 0;
  // The whole client area, scroll bars included, view pixels.
  [[nodiscard]] virtual sSize clientSize() const = 0;
  // The client area's origin on the screen.
  [[nodiscard]] virtual TPoint clientOrigin() const = 0;
  // The cursor now, in client coordinates.
  [[nodiscard]] virtual TPoint cursorPos() const = 0;
  // Keys held now: the ss bits of Shift, Alt and Ctrl; Space; Caps Lock
  // toggled on.
  [[nodiscard]] virtual uint32_t heldModifiers() const = 0;
  [[nodiscard]] virtual bool spaceHeld() const = 0;
  [[nodiscard]] virtual bool capsLockOn() const = 0;
  // The caption of the window's frame.
  virtual void SetCaption(const std::string& ACaption) = 0;

  // ---- View
  // Level-0 conversions between view pixels and paper pixels.
  [[nodiscard]] virtual sFPos viewToPaper(const sFPos& AView) const = 0;
  [[nodiscard]] virtual sFPos paperToView(const sFPos& APaper) const = 0;
  // A paper box as the view box that covers it.
  [[nodiscard]] virtual sBox paperBoxToView(const sBox& APaper) const = 0;
  // The visible part of the paper, paper pixels, clipped to the paper.
  [[nodiscard]] virtual sRect visiblePaperRect() const = 0;
  // The level-0 zoom (1.0 = 100 %).
  [[nodiscard]] virtual double zoom() const = 0;
  // One step of the zoom table about a view point; AAlt: the alternative
  // step.
  virtual void ZoomIn(const TPoint& APos, bool AAlt) = 0;
  virtual void ZoomOut(const TPoint& APos, bool AAlt) = 0;
  virtual void ZoomReset() = 0;
  // The view's smoothing as the preference wants it again after a stroke.
  virtual void RestoreSmoothZoom() = 0;
  // The view angle: radians and degrees, mirror.
  [[nodiscard]] virtual Single viewRad() const = 0;
  [[nodiscard]] virtual Single viewDegree() const = 0;
  [[nodiscard]] virtual bool viewFlipHorizontal() const = 0;
  // The view's own cosine and sine of its angle (exact at right angles).
  [[nodiscard]] virtual Single viewCos() const = 0;
  [[nodiscard]] virtual Single viewSin() const = 0;
  virtual void SetViewFlipHorizontal(bool AFlip) = 0;
  virtual void BeginRotate() = 0;
  virtual void EndRotate() = 0;
  // Sets the angle, recomputes the scroll ranges, asks the merge thread for
  // the view level when not merged yet.
  virtual void SetViewDegree(Single ADegree) = 0;
  // The marching ants' stripes moved one step along.
  virtual void AdvanceAnts() = 0;
  // The ruler image and the view image drawn again.
  virtual void RebuildRulerImage() = 0;
  virtual void RedrawViewImage() = 0;
  // The merge thread works on the view's image level again.
  virtual void SetThreadViewIndex() = 0;
  [[nodiscard]] virtual SScrollBarState scrollBar(bool AHorizontal) const = 0;
  virtual void SetScrollPos(bool AHorizontal, int32_t APos) = 0;
  // The view image moved by the scroll change; the rest drawn afresh.
  virtual void ShiftPaperView(int32_t dx, int32_t dy) = 0;
  // The view box rendered from the merged image (without ants) and copied
  // to the screen.
  virtual void UpdatePaperView(const sBox& AViewBox) = 0;
  virtual void displayClientView(const sBox& AViewBox) = 0;
  virtual void UpdateView(bool AAll) = 0;
  // The paper box handed to the merge thread.
  virtual void StartMergeThread(const sRect& APaperRect, bool ARefreshLists, bool AForce) = 0;
  // The brush outline (ghost): shown now, erase, draw at a view point.
  [[nodiscard]] virtual bool ghostVisible() const = 0;
  virtual void EraseGhost() = 0;
  virtual void DrawGhost(const TPoint& AView) = 0;
  // The level-0 view image's pixel at a paper point when the merge thread
  // has finished that level; false otherwise.
  [[nodiscard]] virtual bool viewImagePixel(const TPoint& APaper, Cardinal& AColour) const = 0;

  // ---- Guards and the window's other parts
  [[nodiscard]] virtual bool canUseTools() const = 0;
  [[nodiscard]] virtual bool canChangeView() const = 0;
  [[nodiscard]] virtual bool canAcceptEditCmd(bool ANetOK, bool APlayOK, bool ANeedPause,
                                              bool ACheckStroking) = 0;
  // The document's stroke settings brought up to date; true.
  virtual bool syncObjects() = 0;
  [[nodiscard]] virtual bool isInKeyOnly() const = 0;
  // Cursor feedback at a client point.
  virtual void UpdateControls(const TPoint& AClient) = 0;
  // m_ready: the document is loaded and shown.
  [[nodiscard]] virtual bool isReady() const = 0;
  [[nodiscard]] virtual bool isSavingOrLoading() const = 0;
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  [[nodiscard]] virtual eEventType eventType() const = 0;
  [[nodiscard]] virtual bool isEventPlayPaused() const = 0;
  // A record that could not be started: the window takes no input at all.
  [[nodiscard]] virtual bool isInputIgnored() const = 0;
  virtual void pauseEventPlay(bool APause) = 0;
  // A free transform runs; its end (apply or discard); its modifier keys.
  [[nodiscard]] virtual bool isTransforming() const = 0;
  virtual void transformEnd(bool AApply) = 0;
  virtual void transformModifierChanged() = 0;
  virtual void transformKeyUp(uint16_t AKey, uint32_t AData) = 0;
  // A text layer is edited in the window; its editor's key-up handling.
  [[nodiscard]] virtual bool isTextEditing() const = 0;
  virtual void textKeyUp(uint16_t AKey, uint32_t AData) = 0;
  // A pending object move committed as one recorded move.
  virtual void dragMoveObjectExecute() = 0;
  // A multi-point figure is being collected.
  [[nodiscard]] virtual bool inMultiSelect() const = 0;
  // Grid lines the grid display skips on each axis.
  [[nodiscard]] virtual TPoint gridCropping() const = 0;
  // Shows the grid.
  [[nodiscard]] virtual bool gridVisible() const = 0;
  // A ruler edit runs (the ruler overlay shows the editing copy); a window
  // without a ruler overlay keeps no state.
  virtual void setIsRulerEditing(bool /*AEditing*/) {}
  [[nodiscard]] virtual bool isRulerEditing() const { return false; }
  // The window's command: a new layer of mode ALayerMode above the active one.
  virtual bool createLayer(TLayerMode ALayerMode) = 0;
  // ---- Ruler editing: the view's geometry the rulers' view copies are
  // converted with (nullptr: the window has no view, and no ruler handle is
  // reached), and the tool window's ruler options showing the active ruler's
  // editing copy (AEditing) or its stored data.
  [[nodiscard]] virtual const TViewGeometry* rulerViewGeometry() const { return nullptr; }
  virtual void showRulerOptions(bool /*AEditing*/) {}

  // ---- Moving and dragging objects: what the drag mode asks of the window
  // (a window without them shows nothing and keeps no state).
  // The image level the view shows now.
  [[nodiscard]] virtual int32_t viewImageLevel() const { return 0; }
  // The view box (nullptr: the whole view) rendered from the merged image,
  // with its marching ants when AAnts.
  virtual void UpdateViewBox(const sBox* /*AViewBox*/, bool /*AAnts*/) {}
  // The ants of a view box (nullptr: the whole view) made again, the
  // selection read moved by (ADX, ADY) paper pixels.
  virtual void UpdateAntsShifted(const sBox* /*AViewBox*/, int32_t /*ADX*/, int32_t /*ADY*/) {}
  // One of the program's own cursors by number (cursorNumbers.h).
  virtual void SetNumberedCursor(int32_t /*ANumber*/) {}
  // The hourglass on (true) and the cursor before it back (false); nested.
  virtual void SetWaitCursor(bool /*AOn*/) {}
  // The document's modified flag.
  virtual void SetDocumentModified(bool /*AModified*/) {}
  [[nodiscard]] virtual bool documentModified() const { return false; }
  // The tool window: the execute button of the move frames enabled while a
  // move is pending; its layer and mask lists shown anew.
  virtual void setDragObjectMode(bool /*AOn*/) {}
  virtual void UpdateLayerAndMaskViews() {}
  // After a crop: the zoom fitted when the automatic zoom applies, and the
  // view centred; the navigator's picture made anew.
  virtual void FitViewAfterCrop() {}
  // The free transform's side of the drag mode (the window's): a press, a
  // drag and a release of a transform drag, the pointer's hover and the
  // keys while a transform runs.
  // A window without a free transform does nothing.
  virtual void transformDragStart(uint32_t /*AShift*/, TPoint /*APos*/) {}
  virtual void transformDrag(uint32_t /*AShift*/, TPoint /*APos*/) {}
  virtual void transformDragEnd(uint32_t /*AShift*/, TPoint /*APos*/) {}
  virtual void transformHover(uint32_t /*AShift*/, TPoint /*APos*/) {}
  virtual void transformKeyDown(uint16_t /*AKey*/, uint32_t /*AData*/) {}

  // ---- Text editing: the window's side of the text tools' procedures, view
  // point v, the modifier bits (ss) held (a window without a text editor
  // does nothing).
  virtual void textLDown(uint32_t /*AShift*/, TPoint /*v*/) {}
  virtual void textLHold(uint32_t /*AShift*/, TPoint /*v*/) {}
  virtual void textLUp(uint32_t /*AShift*/, TPoint /*v*/) {}
  virtual void textDblClk(uint32_t /*AShift*/, TPoint /*v*/) {}
  virtual void textMouseMove(uint32_t /*AShift*/, TPoint /*v*/) {}
  virtual void textKeyDown(uint16_t /*AKey*/, uint32_t /*AShift*/) {}
  // One step of the caret's blink (the status timer's tick).
  virtual void textCaretStep() {}

  // ---- The selection commands the keys reach (a window without them
  // changes nothing and answers false).
  // The active layer's selection filled with AColor.
  virtual bool doSelectFill(int32_t /*AIndex*/, Cardinal /*AColor*/, bool /*AUndo*/,
                            bool /*ARecord*/) {
    return false;
  }
  [[nodiscard]] virtual bool canDeleteWithSelect() const { return false; }
  // The selected part of the layer cleared; the whole active layer cleared.
  virtual bool doSelectDelete(int32_t /*AIndex*/, bool /*AUndo*/) { return false; }
  virtual bool doAllDelete() { return false; }

  // ---- What the fill, selection and single-click tools need of the window
  // (a window without a merge thread or a cursor of its own takes them as
  // done).
  // Until the merge thread is idle, the window's messages handled between
  // its polls.
  virtual void waitMergeThreadIdle() {}
};

// What the numbers shown in the tool window's information view are;
// iuoNone empties the view.
enum TInfomationViewOption : uint8_t {
  iuoStandard,
  iuoSelectStart,
  iuoSelectEnd,
  iuoOffsetUV,
  iuoOffsetAD,
  iuoNone,
};

// The pens of the tools' outlines: dotted black on a transparent
// background, and black and white dashes.
inline constexpr int32_t kGlyphPenDotted = 1;
inline constexpr int32_t kGlyphPenDashed = 2;

// The tool window, as the document window uses it.
class IToolWindowServices {
 public:
  virtual ~IToolWindowServices() = default;

  [[nodiscard]] virtual TToolSubKind FToolSubMode() const = 0;
  [[nodiscard]] virtual TToolDetail FToolMode() const = 0;
  // Whether the keys held now select a temporary tool, and which.
  [[nodiscard]] virtual bool CheckSysMode(eSYSMODE& AMode, int32_t& ASub, bool AKeysOnly) = 0;
  // Switches temporarily (remembering the tool) and makes the window
  // reinstall its procedures; the reverse.
  virtual void HookSysMode(eSYSMODE AMode, int32_t ASub) = 0;
  virtual void UnhookSysMode(bool AEnding) = 0;
  virtual void HookMouse() = 0;
  virtual void UnhookMouse() = 0;
  virtual void SetDisplayScale(double AZoom) = 0;
  virtual void SetDisplayCenter(Single x, Single y) = 0;
  virtual void SetDisplayRotation(Single ARadians) = 0;
  virtual void SetGrabberMirror(bool AMirror) = 0;
  // The view grabber control: visible, and its scale set to 1.
  [[nodiscard]] virtual bool grabberControlVisible() const = 0;
  virtual void ResetGrabberScale() = 0;
  virtual void UpdateInfomationView(Single x, Single y) = 0;
  [[nodiscard]] virtual bool loupeVisible() const = 0;
  virtual void UpdateLoupeView(Single x, Single y, bool AFix) = 0;
  virtual void SetForegroundColor(Cardinal AColour) = 0;
  virtual void SetBackgroundColor(Cardinal AColour) = 0;
  virtual void StartPickupColor(TColorPickerDst ADst) = 0;
  virtual void EndPickupColor(TColorPickerDst ADst) = 0;
  [[nodiscard]] virtual Single GetSelectNibRadius() const = 0;
  virtual void SetPenRadius(Single ARadius) = 0;
  // The current brush's real radius range.
  [[nodiscard]] virtual Single GetRealRadiusMax() const = 0;
  [[nodiscard]] virtual Single GetRealRadiusMin() const = 0;
  // The information view with what the numbers mean (press position,
  // opposite corner, offset); a tool window without the view ignores it.
  virtual void UpdateInfomationViewOption(Single /*x*/, Single /*y*/,
                                          TInfomationViewOption /*AOption*/) {}
  // The ruler view shown anew (its snap buttons follow the window's snap
  // switches); with ASelectPreview its list shows the active ruler. A tool
  // window without the view ignores it.
  virtual void UpdateRulerView(bool /*ASelectPreview*/) {}
};

// The preferences the input handling reads.
struct SInputPreferences {
  int32_t mouseMBtnFunc = 0;
  bool WheelZoomReverse = false;
  Single RotateStepAngle = 15.0f;
  bool UseOldShortCut = false;
  bool UseRBtnPicker = true;
  bool colorPickupWhileDragging = false;
  bool useAutoScroll = false;
  bool actualPixelsWithHandDoubleClick = false;
  bool BrushGhost = false;
  bool showScrollBar = true;
  sSize gridSize{16, 16};
  // The grid lines' colour, 0xAARRGGBB; the top byte is their opacity.
  uint32_t GridColor = 0x80000000u;
  // The shape fills, selections, bucket and wand.
  bool fillAspectRock = false;
  bool fillCenter = false;
  bool fillFigureAntiAlias = true;
  bool selectAspectRock = false;
  bool selectCenter = false;
  bool selectAntiAlias = true;
  bool fillAntiAlias = true;
  bool wandAntiAlias = true;
  // 1: the bucket reads the merged picture, so it waits for the merge
  // thread.
  int32_t fillTarget = 0;
  // 0: the selection tools' cursors without the detail shapes.
  int32_t OtherToolCursor = 0;
  // A layer move's press makes the topmost layer with content under it the
  // active layer.
  bool layerMoveClickSelect = false;
};

// The main window, as the document window uses it.
class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;

  [[nodiscard]] virtual const SInputPreferences& preferences() const = 0;
  // The main window's current stroke; nullptr when there is none.
  [[nodiscard]] virtual TStroke* GetStroke() const = 0;
  // The tablet is enabled and recognised (Ftablet).
  [[nodiscard]] virtual bool tabletPaints() const = 0;
  // The 250 ms status timer, off while a button is down in a document.
  virtual void SetStatusTimer(bool AEnabled) = 0;
  // csrPos (the last stroke position, paper pixels) and m_lastStroke.
  virtual void SetCursorPaperPos(const TPoint& APos) = 0;
  [[nodiscard]] virtual TPoint GetCursorPaperPos() const = 0;
  virtual void SetLastStroke(uint32_t AMillis) = 0;
  // The command bound to the key and modifiers; false when none.
  [[nodiscard]] virtual bool getCommandFromKey(uint16_t AKey, bool AShift, uint16_t& ACommand,
                                               bool AAlt, bool ACtrl) const = 0;
  virtual void ShowWarning(const std::string& AText) = 0;
  virtual void PostCloseRequest() = 0;
  virtual void RepeatLastFilter() = 0;
  virtual void ActivateNextWindow(bool ANext) = 0;
  // The captions and modified flags of the other document windows, in the
  // main window's order, and their own captions set.
  struct SOtherWindow {
    std::string caption;
    bool modified = false;
  };
  [[nodiscard]] virtual std::vector<SOtherWindow> otherWindows() const = 0;
  virtual void SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) = 0;
  // The status bar's zoom, rotation and resolution fields; empty clears.
  virtual void ShowStatus(const std::string& AZoom, const std::string& ARotation, bool AClear) = 0;
  // The status bar's rotation field alone; the other fields keep their text.
  virtual void ShowStatusRotation(const std::string& ARotation) = 0;
  // The status bar's hint field; empty clears it.
  virtual void outputStatusHint(const std::string& /*AHint*/) {}
};

// The tool window and the main window of a window that has none: the pen,
// no temporary tools, the default preferences, the application shell's
// stroke, nothing shown or told, no command bound to any key.
[[nodiscard]] IToolWindowServices& NoToolWindowServices();
[[nodiscard]] IMainWindowServices& NoMainWindowServices();
