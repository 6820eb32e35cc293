// The floating palettes on Qt. A TDockFloatForm is a frameless top-level
// window that draws its own caption and sizing border and stacks panes
// (gui/toolwindow/dockView.h) in its client area from top to bottom, sizing
// itself to them. TDockFloatManager owns every palette, the tool window
// first, hides and shows them with the main window, snaps a moving palette
// and runs the dock drag. The arithmetic (stacking, limits, drop codes,
// snapping) is main/toolwindow/dockGeometry.h and dockFloat.h; what it reads
// of the desktop comes through dock::IDockWindowSystem, which the manager
// answers from the live windows unless a test installs its own.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gui/widgets/baseForms.h"
#include "main/toolwindow/dockFloat.h"
#include "main/toolwindow/dockGeometry.h"

class TCustomDockView;
class TDockDragObject;
class TDockDragTracker;
class TDockFloatManager;
class TDockViewManager;
struct TDockWheelMessage;

class TDockFloatForm : public TBaseForm {
 public:
  // The frame the form draws around its client: a sizing border on every
  // side and a caption bar above the client.
  static constexpr int kBorder = 3;
  static constexpr int kCaptionHeight = 15;
  [[nodiscard]] static dock::TDockFrameExtent FrameExtent() {
    return {kBorder, kBorder + kCaptionHeight, kBorder, kBorder};
  }

  // A dock site with a client of 196 x 91; Owner (the main window) keeps
  // the palette above it.
  explicit TDockFloatForm(QWidget* AOwner = nullptr);
  // The views still docked are detached first: a form never destroys one.
  ~TDockFloatForm() override;
  TDockFloatForm(const TDockFloatForm&) = delete;
  TDockFloatForm& operator=(const TDockFloatForm&) = delete;

  [[nodiscard]] TDockFloatManager* Manager() const { return FManager; }
  // The tool window is no dock site: it holds no panes, accepts no view and
  // never collapses.
  [[nodiscard]] bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  [[nodiscard]] bool RestoreVisible() const { return FRestoreVisible; }

  // The parent of the panes and docked views.
  [[nodiscard]] QWidget& ClientArea() const { return *FClient; }
  [[nodiscard]] QSize ClientSize() const;
  // Resizes the window so that its client gets Height.
  void SetClientHeight(int Height);
  [[nodiscard]] QPoint ClientToScreen(QPoint Pos) const;
  [[nodiscard]] QPoint ScreenToClient(QPoint Pos) const;

  // ---- Panes ----

  [[nodiscard]] bool IsValidIndex(int32_t Index) const;
  [[nodiscard]] int32_t IndexOf(const TDockViewManager* Pane) const;
  [[nodiscard]] int32_t IndexOf(const TCustomDockView* View) const;
  [[nodiscard]] TDockViewManager* PaneAt(int32_t Index) const;
  [[nodiscard]] int32_t PaneCount() const { return int32_t(FPanes.size()); }
  // A new pane at Index (appended when Index is not valid), the panes laid
  // out anew.
  TDockViewManager* InsertPane(int32_t Index);
  TDockViewManager* AddPane() { return InsertPane(-1); }
  // Takes Pane out and frees it (once control returns to the event loop);
  // its former index, -1 for a foreign pane. With the last pane gone the
  // manager removes this form, which must not be touched afterwards.
  int32_t RemovePane(TDockViewManager* Pane);
  // View as a tab of pane Index (a new last pane when Index is not valid).
  TCustomDockView* DockView(int32_t Index, TCustomDockView& View);
  // View out of its pane (which may free the pane and the form); nullptr
  // when no pane here holds it.
  TCustomDockView* UnDockView(TCustomDockView& View);
  // Shows Pane, its tab Index and the form, keeping the form's bounds.
  void ShowPaneTab(TDockViewManager* Pane, int32_t Index);
  // Makes the form visible without moving or resizing it.
  void ShowMM();
  [[nodiscard]] int32_t PointToIndex(QPoint Pos) const;
  // Where a view dropped at Pos (client) lands (a drop code: a pane index,
  // pane count + i for a new pane before pane i, -1 for a new last pane) and
  // the screen rectangle that marks it.
  int32_t CalcDockRect(TRect& DockRect, QPoint Pos) const;

  // ---- Layout ----

  // Marks the first and last panes (their strip heights follow).
  void ClearAligns();
  [[nodiscard]] int32_t CalcClientHeight() const { return dock::CalcClientHeight(Geom()); }
  // Stacks the panes and their active views from the top; with Adjust the
  // client takes the stack's height. The last pane's view (or the last pane)
  // takes any height left. Returns the stack's bottom.
  int32_t SetAligns(bool Adjust);
  void AlignPanes(bool Adjust);
  // The form fitted around View, one of its docked views, at the size View
  // has now: the client takes View's width and the panes' stacked height.
  // False, nothing changed, when View is not docked here.
  bool FitToView(const TCustomDockView& View);
  [[nodiscard]] int32_t CalcMinClientWidth() const { return dock::CalcMinClientWidth(Geom()); }
  [[nodiscard]] int32_t CalcMaxClientWidth() const { return dock::CalcMaxClientWidth(Geom()); }
  [[nodiscard]] int32_t CalcMinClientHeight() const { return dock::CalcMinClientHeight(Geom()); }
  [[nodiscard]] int32_t CalcMaxClientHeight() const { return dock::CalcMaxClientHeight(Geom()); }
  // The window sizes a user's resize stays within (frame included).
  [[nodiscard]] dock::TDockTrackSizes TrackSizes() const;
  [[nodiscard]] bool AllCollapsed() const;
  void CollapseAll(bool Value);

  [[nodiscard]] dock::TDockFormGeom Geom() const;

  // ---- The dock drag ----

  // Source's view over the client point Pos: whether the form takes it; when
  // it does Source's rectangle marks where it would land.
  bool DockOver(TDockDragObject& Source, QPoint Pos);
  // Source's view dropped at the client point Pos.
  void DockDrop(TDockDragObject& Source, QPoint Pos);

  // ---- The window's own frame ----

  // What a press at a window point grabs: the caption moves the window, the
  // border's edges and corners size it.
  enum class TFramePart : uint8_t {
    None,
    Caption,
    Left,
    Top,
    Right,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
  };
  [[nodiscard]] TFramePart FramePartAt(QPoint Pos) const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  // A wheel turn the child under the cursor left: offered to every dock view
  // of the manager's palettes, then, when none took it and the cursor is
  // over the active document window, to that window.
  void wheelEvent(QWheelEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  friend class TDockFloatManager;

  // Puts the panes and views where the stack says, for the client's height.
  void PlaceChildren();
  void MoveTo(QPoint Cursor);
  void SizeTo(QPoint Cursor);

  TDockFloatManager* FManager = nullptr;
  std::vector<TDockViewManager*> FPanes;
  QPoint FMovingPosition;
  bool FRestoreVisible = false;
  bool FDockSite = true;
  QWidget* FClient;
  // The running move or size of the window by its own frame.
  TFramePart FFrameDrag = TFramePart::None;
  QRect FFrameDragStart;
  QPoint FFrameDragCursor;
};

// Every floating palette, the tool window first; owns them.
class TDockFloatManager : public QObject {
 public:
  // Owner is the main window: new palettes stay above it and snap to its
  // client area.
  explicit TDockFloatManager(QWidget* AOwner = nullptr);
  // Frees every palette, the tool window included.
  ~TDockFloatManager() override;
  TDockFloatManager(const TDockFloatManager&) = delete;
  TDockFloatManager& operator=(const TDockFloatManager&) = delete;

  [[nodiscard]] QWidget* Owner() const { return FOwner; }
  [[nodiscard]] bool IsValidIndex(int32_t Index) const;
  [[nodiscard]] int32_t IndexOf(const TDockFloatForm* Form) const;
  [[nodiscard]] TDockFloatForm* FormAt(int32_t Index) const;
  [[nodiscard]] int32_t FormCount() const { return int32_t(FForms.size()); }

  // A new, empty palette appended to the list.
  TDockFloatForm* AddForm();
  // Takes Form into the list (and ownership); nullptr when it already
  // belongs to a manager.
  TDockFloatForm* AddForm(TDockFloatForm& Form);
  // Takes Form out of the list and frees it (once control returns to the
  // event loop).
  void RemoveForm(TDockFloatForm* Form);
  // Undocks View when its form is one of this list.
  bool RemoveView(TCustomDockView& View);
  [[nodiscard]] bool HasWindow(WId Wnd) const;

  // Hides every palette with a window, remembering which were shown.
  void Minimize();
  // Shows again those Minimize hid, keeping their bounds, and gives the
  // keyboard focus to the main window.
  void Restore();
  void SetPalettesMinimized(bool Value);
  [[nodiscard]] bool Minimized() const { return FMinimized; }

  // The main window's active document window, or nullptr.
  // The main window's active document window, which takes a wheel turn over
  // it that no dock view took; nullptr without one (or before the main
  // window has said how to find it).
  [[nodiscard]] QWidget* ActiveChild() const;
  using TActiveChild = std::function<QWidget*()>;
  void SetActiveChild(TActiveChild Answer) { FActiveChild = std::move(Answer); }
  // Offers Message to every view with a window of every pane of every
  // palette with a window, in list order, until one answers with a result
  // that is not 0; Message's result is the last answer.
  void Performs(TDockWheelMessage& Message) const;

  // Rect (screen) snapped to the monitors, the main window's client area and
  // the other palettes; ExcludeSelf leaves Form itself out.
  void SnapFloatRect(TRect& Rect, const TDockFloatForm* Form, bool ExcludeSelf) const;

  // What the arithmetic reads of the desktop: the live windows, or the
  // answers a test installed (nullptr goes back to the live ones; the
  // installed object must outlive its use).
  [[nodiscard]] const dock::IDockWindowSystem& WindowSystem() const;
  void SetWindowSystem(const dock::IDockWindowSystem* System) { FSystemOverride = System; }

  // Starts dragging View (a tab of a palette of this list) with the program's
  // own mouse grab; GrabOffset is the press point from the top-left of the
  // floating window the view would get. False when a drag already runs.
  bool BeginDockDrag(TCustomDockView& View, QPoint GrabOffset, QPoint ScreenPos);
  [[nodiscard]] TDockDragTracker& DragTracker();
  // The palette a dragged view is over: the window the window system shows
  // on top at the point, when that is a shown dock site of this list;
  // nullptr for any other window or none.
  [[nodiscard]] TDockFloatForm* DockTargetAt(QPoint ScreenPos) const;
  // The top-level window at a screen point, seen through the drag's outline;
  // nullptr over no window of the program.
  [[nodiscard]] const QWindow* WindowAt(QPoint ScreenPos) const;
  // Who answers WindowAt: the window system, or a test's own answer (an
  // empty function goes back to the window system).
  using TWindowAtPoint = std::function<const QWindow*(QPoint ScreenPos)>;
  void SetWindowAt(TWindowAtPoint Answer) { FWindowAt = std::move(Answer); }

 private:
  friend class TDockFloatForm;

  QPointer<QWidget> FOwner;
  std::vector<TDockFloatForm*> FForms;
  bool FMinimized = false;
  std::unique_ptr<dock::IDockWindowSystem> FLiveSystem;
  const dock::IDockWindowSystem* FSystemOverride = nullptr;
  TWindowAtPoint FWindowAt;
  TActiveChild FActiveChild;
  TDockDragTracker* FDrag = nullptr;
};
