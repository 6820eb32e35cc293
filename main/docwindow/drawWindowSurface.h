// What the document window asks of the window system it sits in and of the
// application around it, beyond what its view asks (IPaperViewHost): the
// cursor, the close prompt, the main window's client area for placing
// itself, and the tool window's and main window's state. The defaults are
// those of a window without a screen: no cursor, every question answered
// Cancel, no tool window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

class TDrawWindow;

// The cursor the window shows. Tool and Brush name the tool window's cursor
// of a pointer mode or a paint mode; SizeDiagonal is the size cursor of the
// size box between the scroll bars (its drag resizes the window from the
// lower right corner).
// Numbered: one of the program's own cursors by its number (cursorNumbers.h).
enum class EDrawWindowCursor : uint8_t {
  None,
  No,
  Text,
  Move,
  Select,
  Tool,
  Brush,
  SizeDiagonal,
  Numbered
};

struct SDrawWindowCursor {
  EDrawWindowCursor Kind = EDrawWindowCursor::Select;
  TToolSubKind SubKind = tskDrawLocus;
  TPaintMode PaintMode = TPaintMode(0);
  // The cursor's number, for Numbered; for Brush and Tool the tool
  // window's cursor of the mode (0: none).
  int32_t Number = 0;
  friend bool operator==(const SDrawWindowCursor&, const SDrawWindowCursor&) = default;
};

// The measures a window's placement is computed from (pixels).
struct SDrawWindowMetrics {
  // The main window's client area, the status bar's top (when shown) and
  // the tool bar's height (when shown).
  sSize MainClient{0, 0};
  bool StatusBarVisible = false;
  int32_t StatusBarTop = 0;
  bool ToolBarVisible = false;
  int32_t ToolBarHeight = 0;
  // The tool window's width, the number of child windows.
  int32_t ToolWindowWidth = 0;
  int32_t ChildCount = 1;
  // The frame's width and height, the caption's height, the vertical bar's
  // width and the horizontal bar's height.
  sSize Frame{0, 0};
  int32_t CaptionHeight = 0;
  sSize ScrollBar{0, 0};
  bool HorzBarVisible = false;
  bool VertBarVisible = false;
  // The edge metrics subtracted from the usable area.
  sSize Edge{0, 0};
  bool Maximized = false;
  bool Minimized = false;
  // The window's bounds now (in the main window's client area).
  sBox Bounds{};
};

class IDrawWindowSurface {
 public:
  virtual ~IDrawWindowSurface() = default;

  virtual void SetCursor(const SDrawWindowCursor& /*ACursor*/) {}
  // The hourglass over the whole application (true), and the cursor before
  // it back (false). The calls nest: every true is followed by one false.
  virtual void SetWaitCursor(bool /*AOn*/) {}
  // The question with a confirmation icon and the buttons Yes, No and
  // Cancel; 6 for Yes, 7 for No, 2 for Cancel.
  [[nodiscard]] virtual int32_t ConfirmYesNoCancel(std::string_view /*AUtf8*/) { return 2; }
  // What the placement is computed from, and the bounds it gives.
  [[nodiscard]] virtual SDrawWindowMetrics Metrics() const { return {}; }
  virtual void SetBounds(const sBox& /*ABounds*/) {}
  virtual void Invalidate() {}
  // The main window recomputes its children's sizes (CalcMDIChildrenFormSize).
  virtual void CalcMDIChildrenFormSize() {}

  // ---- What the input handling asks of the window system
  // Milliseconds of the system's millisecond timer.
  [[nodiscard]] virtual uint32_t now() const;
  virtual void SetMouseCapture(bool /*ACapture*/) {}
  virtual void Beep() {}
  // The 100 ms auto-scroll timer, which calls TWindowInput::TimerAutoScrollTimer.
  virtual void SetAutoScrollTimer(bool /*AEnabled*/) {}
  [[nodiscard]] virtual bool hasKeyboardFocus() const { return false; }
  // The client area's origin on the screen.
  [[nodiscard]] virtual TPoint clientOrigin() const { return TPoint{0, 0}; }
  // The ss bits of Shift, Alt and Ctrl held now; Space held; Caps Lock on.
  [[nodiscard]] virtual uint32_t heldModifiers() const { return 0; }
  [[nodiscard]] virtual bool spaceHeld() const { return false; }
  [[nodiscard]] virtual bool capsLockOn() const { return false; }
  // The caption of the window's frame.
  virtual void SetCaption(const std::string& /*ACaption*/) {}

  // ---- Free transform: the question whether to apply it
  // A warning box captioned with the warning caption and the application's
  // title, the text and the buttons Yes, No and Cancel captioned as given,
  // the focus on Cancel; 6 for Yes, 7 for No, 2 for Cancel (also without a
  // screen).
  struct STransformEndQuestion {
    std::string Text;
    std::string YesCaption;
    std::string NoCaption;
  };
  [[nodiscard]] virtual int32_t AskTransformEnd(const STransformEndQuestion& /*AQuestion*/) {
    return 2;
  }
};

// The tool window, the main window and the preferences as the document
// window reads them. The defaults: no tool window, the pen, the default
// preferences.
class IDrawWindowTools {
 public:
  virtual ~IDrawWindowTools() = default;

  // ---- The tool window
  // The current pointer mode (FToolSubMode) and tool variant (FToolMode).
  [[nodiscard]] virtual TToolSubKind ToolSubMode() const { return tskDrawLocus; }
  [[nodiscard]] virtual TToolDetail ToolMode() const { return tdPencil5; }
  // The temporary tool a held key has switched to; false when none.
  [[nodiscard]] virtual bool TemporaryToolSubMode(TToolSubKind& /*ASubKind*/) const {
    return false;
  }
  // The document window the tool window shows (FWindow), and SetWindow.
  [[nodiscard]] virtual TDrawWindow* ShownWindow() const { return nullptr; }
  virtual void SetWindow(TDrawWindow* /*AWindow*/) {}
  virtual void setDragObjectMode(bool /*AOn*/) {}
  virtual void updateOptionRuler(bool /*AShow*/) {}
  // The loupe's image cleared.
  virtual void ClearLoupe() {}

  // ---- The main window
  virtual void UpdateEnable(bool /*AValue*/) {}
  // The main window is itself being destroyed.
  [[nodiscard]] virtual bool MainWindowClosing() const { return false; }
  // The tablet's queued packets dropped (TWinTab32::flushPackets), so that
  // those queued while the window was moved or sized do not paint.
  virtual void flushTabletPackets() {}

  // ---- Preferences
  [[nodiscard]] virtual bool useZoomAntialias() const { return true; }
  // The tool cursors' numbers (main/docwindow/cursorNumbers.h) of a paint
  // mode and of a pointer mode; 0 for none, and the window shows its own
  // stand-in.
  [[nodiscard]] virtual int32_t PaintModeCursor(TPaintMode /*AMode*/) const { return 0; }
  [[nodiscard]] virtual int32_t SubModeCursor(TToolSubKind /*ASubKind*/) const { return 0; }
  [[nodiscard]] virtual bool BrushGhost() const { return true; }
  [[nodiscard]] virtual bool ShowGhostCenter() const { return false; }
  // Half the brush outline's width and height (FGhostSize).
  [[nodiscard]] virtual sSize GhostSize() const { return sSize{1, 1}; }
  [[nodiscard]] virtual bool UseGrabCtrl() const { return true; }
  // Records childWinMax.
  virtual void SetChildWinMax(bool /*AValue*/) {}

  // ---- What the layer commands refresh in the tool window
  // The layer list shows the document's stack anew.
  virtual void UpdateLayerView() {}
  // The navigator's picture of the document made anew.
  virtual void UpdateNavigatorPreview() {}

  // ---- Text editing: the tool window's side
  // The option panels that would change the document while a text edit
  // runs enabled (AEnabled) or locked.
  virtual void initTextEdit(bool /*AEnabled*/) {}
  // The option view shows the current tool's options anew.
  virtual void UpdateOptionView() {}

  // ---- Free transform: the tool window's side
  // The pointer mode set by the window (the transform's drag modes and back).
  virtual void SetToolSubMode(TToolSubKind /*ASubKind*/) {}
  // A ruler being edited in the tool window ends its edit.
  virtual void EndRulerEdit() {}
  // The tool window's transform parameters: started with the anchor's
  // position, then the anchor, the scale (percent of width and height) and
  // the angle (degrees) as a drag changes them.
  virtual void InitTransformParam(const sFPos& /*AAnchor*/) {}
  virtual void setTransDat(const sFPos& /*AAnchor*/) {}
  virtual void setTransScale(Single /*AWidth*/, Single /*AHeight*/) {}
  virtual void setTransAngle(Single /*ADegrees*/) {}
  // The free-transform rotation value (degrees, within (-180, 180]); the
  // tool window applies a new value to the running transform.
  [[nodiscard]] virtual Single FreeTransformRotation() const { return 0; }
  virtual void SetFreeTransformRotation(Single /*ADegrees*/) {}
  // The tool, option, layer, brush-list, nib-list and ruler views refreshed
  // (with AMask also the mask view).
  virtual void UpdateTransformViews(bool /*AMask*/) {}
  // The main window's status bar hint (empty: cleared).
  virtual void SetStatusHint(const std::string& /*AText*/) {}
};

// The tools of a window that has none installed.
[[nodiscard]] IDrawWindowTools& NoDrawWindowTools();
