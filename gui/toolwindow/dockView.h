// The docking framework's panel and pane on Qt. A dock view is one panel
// with a caption shown as a tab; a pane (TDockViewManager) is a tab strip
// that holds one or more views and shows only the active one, right below
// itself. A docked view's parent is the client area of the pane's floating
// form, not the pane: the pane and its active view are siblings stacked by
// the form (gui/toolwindow/dockFloatForm.h). The strip's geometry and hit
// tests are the headless functions of main/toolwindow/dockGeometry.h; the
// classes here describe themselves in its records and apply the answers.
//
// Invariants: every view of a pane's tab list names that pane as its
// manager; at most one view of a pane is visible, the active one.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gui/widgets/qrControl.h"
#include "main/toolwindow/dockGeometry.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

class TDockDragObject;
class TDockFloatForm;
class TDockFloatManager;
class TDockViewManager;

enum TDockTabSplitterPart : uint8_t { dtspNone, dtspTab, dtspSplitter };
using dock::TDockViewDisplayState;

// A turn of the mouse wheel offered to the dock views
// (TDockFloatManager::Performs).
struct TDockWheelMessage {
  int32_t WheelDelta = 0;  // 120 a notch, positive away from the user
  Qt::KeyboardModifiers Modifiers;
  Qt::MouseButtons Buttons;
  QPoint ScreenPos;    // the cursor on the screen
  int32_t Result = 0;  // not 0 once a view took the turn
};

// One panel. It is created undocked (no pane, no parent) and owned by whoever
// made it; a pane or form never destroys a view, and a view that goes
// removes itself from its pane first.
class TCustomDockView : public QWidget {
 public:
  using TNotifyEvent = std::function<void(TCustomDockView& Sender)>;

  // 210 x 96, at least that big, caption "CustomDockView", displayed, not
  // collapsed, its tab inactive.
  explicit TCustomDockView(QWidget* AParent = nullptr);
  ~TCustomDockView() override;
  TCustomDockView(const TCustomDockView&) = delete;
  TCustomDockView& operator=(const TCustomDockView&) = delete;

  [[nodiscard]] const QString& Caption() const { return FCaption; }
  // A different caption is stored and both tab images are drawn anew (the
  // caption's width plus 21 by 18); a docked view's pane is drawn again.
  void SetCaption(const QString& Value);
  // The menu the pane's arrow opens; not owned. The arrow is drawn disabled
  // without one.
  [[nodiscard]] QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* AMenu);

  // The width of the image of the current tab state (0 without one).
  [[nodiscard]] int32_t GetTabWidth() const;
  [[nodiscard]] const TMemoryGraphic& TabImage(TTabState State) const {
    return FImage[State == tsActive ? 1 : 0];
  }
  [[nodiscard]] TDockViewDisplayState GetDisplayState() const;

  [[nodiscard]] bool Display() const { return FDisplay; }
  // Shows (the pane reveals it, with its form) or hides the view; when the
  // pane then shows no displayed view, Display stays true and the hiding is
  // carried by the collapsed pane or the hidden form. Docked views only.
  void SetDisplay(bool Value);
  [[nodiscard]] bool Collapsed() const { return FCollapsed; }
  [[nodiscard]] TTabState TabState() const { return FTabState; }
  // An inactive tab's view is hidden; an active one shows its pane, expands
  // and shows.
  void ChangeTabState(TTabState Value);
  // An inactive tab's view is hidden; the active tab's view is visible
  // exactly when displayed and not collapsed.
  void ChangeCollapsed(bool Value);

  [[nodiscard]] int32_t TabLeft() const { return FTabLeft; }
  void SetTabLeft(int32_t Value) { FTabLeft = Value; }

  // The pane holding the view, or nullptr while undocked.
  [[nodiscard]] TDockViewManager* Manager() const { return FManager; }
  // Joins Pane (the view's parent becomes the pane's parent) or, with
  // nullptr, leaves any pane and parent.
  void AttachToPane(TDockViewManager* Pane);
  [[nodiscard]] TDockFloatForm* FloatForm() const;
  [[nodiscard]] TDockFloatManager* FloatManager() const;

  // The view as the strip's arithmetic sees it.
  [[nodiscard]] dock::TDockViewGeom Geom() const;

  // ---- The dock drag (driven by TDockDragTracker) ----

  // Over no dock site: Source's rectangle becomes the outline of the
  // floating form the view would get (the view's client plus a strip,
  // grown by its form's frame, snapped as a moving palette snaps).
  virtual void DockTrackNoTarget(TDockDragObject& Source, QPoint ScreenPos);
  // Dropped over no dock site: a new floating form at Source's rectangle
  // becomes the target and the drag ends on it. False when no form could
  // be made (the view stays where it was).
  bool FloatView(TDockDragObject& Source, QPoint ScreenPos);
  // The end of the drag on Target; X, Y in Target's client: see the .cpp.
  virtual void DoEndDock(TDockFloatForm* Target, int32_t X, int32_t Y);
  virtual void DragCanceled();

  // A wheel turn the palettes offer every view in turn: the message's
  // result, not 0 when the view took it (the offer then ends). A plain view
  // takes none.
  virtual int32_t PerformMouseWheel(const TDockWheelMessage& Message);

  // Fired after the view paints.
  TNotifyEvent OnPaint;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  virtual void DoPaint();

 private:
  std::array<TMemoryGraphic, 2> FImage;
  QString FCaption;
  TDockViewManager* FManager = nullptr;
  int32_t FTabLeft = 0;
  TTabState FTabState = tsDeactive;
  bool FDisplay = true;
  bool FCollapsed = false;
  QPointer<QMenu> FPopupMenu;
};

// A pane: the tab strip, 200 x 19 at creation, at least 200 wide; 19 high as
// the first pane of its form, 23 (with a splitter zone on top) otherwise.
class TDockViewManager : public TQrGraphicControl {
 public:
  // Made by Form (InsertPane), which owns it.
  explicit TDockViewManager(TDockFloatForm& Form);
  // Detaches any view still in the list; frees no view.
  ~TDockViewManager() override;
  TDockViewManager(const TDockViewManager&) = delete;
  TDockViewManager& operator=(const TDockViewManager&) = delete;

  [[nodiscard]] bool IsValidIndex(int32_t Index) const;
  [[nodiscard]] int32_t IndexOf(const TCustomDockView* View) const;
  [[nodiscard]] TCustomDockView* ViewAt(int32_t Index) const;
  [[nodiscard]] int32_t TabCount() const { return int32_t(FTabs.size()); }
  [[nodiscard]] int32_t ActiveIndex() const { return FActiveIndex; }
  [[nodiscard]] TCustomDockView* ActiveView() const { return ViewAt(FActiveIndex); }
  [[nodiscard]] TDockFloatForm& ParentForm() const { return FForm; }

  // Inserts View at Index (appended when Index is not valid), docks it and
  // selects it; the tab's index.
  int32_t InsertTab(int32_t Index, TCustomDockView& View);
  int32_t AddTab(TCustomDockView& View) { return InsertTab(-1, View); }
  // Undocks View; -1 when it is not a tab here. When no tab remains the form
  // removes this pane, which must not be touched afterwards.
  int32_t RemoveTab(TCustomDockView& View);
  // Index becomes the active tab (-1: none) and the form lays itself out.
  void SelectTab(int32_t Index);

  [[nodiscard]] bool IsCollapsed() const;
  void SetCollapsed(bool Value);
  [[nodiscard]] bool ActiveDisplayed() const;
  [[nodiscard]] int32_t DisplayedCount() const;
  [[nodiscard]] int32_t NearestDisplayed(int32_t Index) const;
  // Shows View's tab with the pane and the form.
  void RevealView(TCustomDockView& View);
  // Hides View: another displayed tab becomes active; without one the form
  // hides (single pane) or the pane collapses.
  void ConcealView(TCustomDockView& View);

  [[nodiscard]] bool First() const { return FFirst; }
  [[nodiscard]] bool Last() const { return FLast; }
  // The strip height follows: 19 for the first pane, 23 for the others.
  void MarkFirst(bool Value);
  void SetLast(bool Value) { FLast = Value; }

  [[nodiscard]] int32_t GetPaneHeight() const { return dock::GetPaneHeight(Geom()); }
  [[nodiscard]] int32_t GetMinPaneWidth() const { return dock::GetMinPaneWidth(Geom()); }
  [[nodiscard]] int32_t GetMaxPaneWidth() const { return dock::GetMaxPaneWidth(Geom()); }
  [[nodiscard]] int32_t GetMinPaneHeight() const { return dock::GetMinPaneHeight(Geom()); }
  [[nodiscard]] int32_t GetMaxPaneHeight() const { return dock::GetMaxPaneHeight(Geom()); }
  // In the form's client coordinates.
  [[nodiscard]] TRect GetDockRect(int32_t Diff) const { return dock::GetDockRect(Geom(), Diff); }
  // The tab under a pane client point, -1 where none.
  [[nodiscard]] int32_t TabIndexAt(QPoint Pos) const;

  // The pane and its views as the strip's arithmetic sees them.
  [[nodiscard]] dock::TDockPaneGeom Geom() const;

  // Draws the strip into Image(): splitter groove and frame, the tabs
  // arranged and stacked with the active one on top, the menu arrow.
  void RenderStrip();
  [[nodiscard]] const TMemoryGraphic& Image() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  [[nodiscard]] TDockTabSplitterPart DragPart() const { return FDragPart; }
  void SetDragPart(TDockTabSplitterPart Value) { FDragPart = Value; }
  [[nodiscard]] TGlyphState ArrowState() const { return FArrowState; }
  [[nodiscard]] QRect ArrowRect() const;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  friend class TDockFloatForm;

  // Lets every view go without touching the form (the pane or form goes).
  void DetachViews();
  void LeftButtonDown(QPoint P);
  void PopUpArrowMenu(QMenu& Menu);
  void SplitterMove(QPoint P);
  void SetArrowState(TGlyphState Value);
  [[nodiscard]] bool Usable() const { return isVisible() && isEnabled(); }

  TDockFloatForm& FForm;
  std::vector<TCustomDockView*> FTabs;
  TMemoryGraphic FImage;
  int32_t FActiveIndex = -1;
  bool FFirst = true;
  bool FLast = true;
  TDockTabSplitterPart FDragPart = dtspNone;
  QPoint FLButtonDownPos;
  TGlyphState FArrowState = gsNone;
};
