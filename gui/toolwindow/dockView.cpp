/*
 * Docks views as tabs of panes and draws each pane's tab strip; the pane sits in a floating form's
 * client area and is the parent's parent of its views. A TCustomDockView renders its caption into
 * two tab images, inactive and active. A TDockViewManager keeps the ordered tab list, picks the
 * active tab, and hands layout back to its form through ClearAligns and SetAligns. The view's
 * FManager and the pane's FTabs are kept in step by InsertTab, RemoveTab and AttachToPane. Both
 * classes copy their state into dock:: geometry snapshots, and only the fields copied back
 * (collapsed, visible, tab left) take effect. A tab dragged past the drag distance starts the
 * manager's dock drag, and DoEndDock or FloatView ends it.
 */
#include "gui/toolwindow/dockView.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "gui/toolwindow/dockDrag.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"

namespace {

// Shared by the measuring pass (with DT_CALCRECT added) and the drawing pass, so the measured size
// fits the drawn text.
constexpr uint32_t kTabTextFormat = DT_SINGLELINE | DT_VCENTER;

// Qt's "no maximum" is the arithmetic's 0.
int MaxOrZero(int Value) {
  return Value >= QWIDGETSIZE_MAX ? 0 : Value;
}

// Copies the edges as they are, Right and Bottom included, into x0, y0, x1, y1.
sRect ToSRect(const TRect& R) {
  return sRect{{{R.Left, R.Top, R.Right, R.Bottom}}};
}

// Turns edges into a size, e.g. {10, 20, 110, 70} gives QRect(10, 20, 100, 50).
QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

}  // namespace

// ---- TCustomDockView ----

TCustomDockView::TCustomDockView(QWidget* AParent) : QWidget(AParent) {
  setMinimumSize(210, 96);
  resize(210, 96);
  setAutoFillBackground(true);
  // With autoFillBackground set, the palette's Window role is what fills the view, here the button
  // face colour.
  QPalette pal = palette();
  const TColor32 face = SysColor32BtnFace;
  pal.setColor(QPalette::Window, QColor(face.r, face.g, face.b));
  setPalette(pal);
  for (TMemoryGraphic& g : FImage)
    g.SetColor(Color32Clear);
  // The inactive image is not yet prepared, so SetCaption's early return cannot skip this first
  // rendering.
  SetCaption(QStringLiteral("CustomDockView"));
}

TCustomDockView::~TCustomDockView() {
  // A pane never holds a view that is gone.
  if (FManager != nullptr) (void)FManager->RemoveTab(*this);
}

void TCustomDockView::SetCaption(const QString& Value) {
  // The inactive image is checked too, so a caption whose rendering failed is rendered again on
  // the next call.
  if (Value == FCaption && FImage[0].GetPrepared()) return;
  FCaption = Value;
  const std::u16string text = Value.toStdU16String();
  // FImage[0] holds the inactive tab and FImage[1] the active one.
  for (TTabState state : {tsDeactive, tsActive}) {
    TMemoryGraphic& g = FImage[state == tsActive ? 1 : 0];
    sRect r{{{0, 0, 0, 0}}};
    // Measuring needs a surface with pixels.
    if (!g.SetSize(1, 1) || !g.DrawTabImage(text, r, kTabTextFormat | DT_CALCRECT, state) ||
        !g.SetSize(r.x1 - r.x0, r.y1 - r.y0) || !g.Clear() ||
        !g.DrawTabImage(text, r, kTabTextFormat, state)) {
      // Any failed step leaves a fresh Color32Clear image instead of a half-drawn one.
      g = TMemoryGraphic(Color32Clear);
    }
  }
  // The tab's width may have changed, so the pane lays out and draws its strip again.
  if (FManager != nullptr) {
    FManager->RenderStrip();
    FManager->update();
  }
}

// The strip draws the arrow glyph disabled when the active view has no menu, so a change of menu
// redraws it.
void TCustomDockView::SetPopupMenu(QMenu* AMenu) {
  if (AMenu == FPopupMenu) return;
  FPopupMenu = AMenu;
  if (FManager != nullptr) {
    FManager->RenderStrip();
    FManager->update();
  }
}

// A width of 0 also makes Geom pass no tab image to the arithmetic.
int32_t TCustomDockView::GetTabWidth() const {
  const TMemoryGraphic& g = TabImage(FTabState);
  return g.GetPrepared() ? g.Width() : 0;
}

TDockViewDisplayState TCustomDockView::GetDisplayState() const {
  const QWidget* parent = parentWidget();
  const QWidget* form = FloatForm();
  // A docked view goes by its form's hidden state, not by the client area it is parented to.
  const bool parentVisible =
      form != nullptr ? !form->isHidden() : (parent != nullptr && !parent->isHidden());
  return dock::GetDisplayState(parent != nullptr, parentVisible, FCollapsed, !isHidden());
}

void TCustomDockView::SetDisplay(bool Value) {
  FDisplay = Value;
  if (FManager == nullptr) return;
  // Revealing shows the pane's tab and its form. Concealing selects the nearest displayed tab,
  // hides a single-pane form, or collapses the pane.
  if (Value) {
    FManager->RevealView(*this);
    return;
  }
  FManager->ConcealView(*this);
  // The hiding is then carried by the collapsed pane or the hidden form.
  if (FManager != nullptr && !FManager->ActiveDisplayed()) FDisplay = true;
}

// dock::ChangeTabState works on a snapshot; only its Collapsed and Visible results are copied
// back.
void TCustomDockView::ChangeTabState(TTabState Value) {
  FTabState = Value;
  dock::TDockViewGeom g = Geom();
  // The pane is shown before the active view is made visible inside it.
  if (Value == tsActive && FManager != nullptr) FManager->show();
  dock::ChangeTabState(g, Value == tsActive);
  FCollapsed = g.Collapsed;
  // An undocked view is no window of its own: it is never shown.
  if (parentWidget() != nullptr) setVisible(g.Visible);
}

void TCustomDockView::ChangeCollapsed(bool Value) {
  dock::TDockViewGeom g = Geom();
  // False from the arithmetic means nothing changes, so neither state nor visibility is touched.
  if (!dock::ChangeCollapsed(g, FTabState == tsActive, Value)) return;
  FCollapsed = g.Collapsed;
  if (parentWidget() != nullptr) setVisible(g.Visible);
}

// Reparenting hides a widget in Qt, which is why callers set visibility afterwards. Without a pane
// the view loses its parent.
void TCustomDockView::AttachToPane(TDockViewManager* Pane) {
  FManager = Pane;
  QWidget* parent = Pane != nullptr ? &Pane->ParentForm().ClientArea() : nullptr;
  // Skipped when the parent is already right, so a view does not flicker while it stays in the
  // same form.
  if (parentWidget() != parent) setParent(parent);
}

TDockFloatForm* TCustomDockView::FloatForm() const {
  return FManager != nullptr ? &FManager->ParentForm() : nullptr;
}

TDockFloatManager* TCustomDockView::FloatManager() const {
  TDockFloatForm* form = FloatForm();
  return form != nullptr ? form->Manager() : nullptr;
}

// Qt's unset maximums become 0 here, and the tab image is passed only when a prepared one has
// width.
dock::TDockViewGeom TCustomDockView::Geom() const {
  dock::TDockViewGeom g;
  g.TabWidth = GetTabWidth();
  g.TabLeft = FTabLeft;
  g.TabImage = g.TabWidth > 0 ? &TabImage(FTabState) : nullptr;
  g.Display = FDisplay;
  g.Collapsed = FCollapsed;
  g.Visible = !isHidden();
  g.HasPopupMenu = FPopupMenu != nullptr;
  g.Height = height();
  g.MinWidth = minimumWidth();
  g.MaxWidth = MaxOrZero(maximumWidth());
  g.MinHeight = minimumHeight();
  g.MaxHeight = MaxOrZero(maximumHeight());
  return g;
}

void TCustomDockView::DockTrackNoTarget(TDockDragObject& Source, QPoint ScreenPos) {
  // The view's own outline first, held by the press point ...
  const QPoint origin = ScreenPos - Source.GrabOffset;
  // E.g. grab offset (5, 8) and cursor (100, 200) give an outline whose top-left is (95, 192).
  Source.DockRect = {origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
  // ... then the floating window around it, as a moving palette snaps.
  TDockFloatManager* manager = FloatManager();
  if (manager == nullptr) return;
  // The view's present palette index goes along with the window system, so the outline is snapped
  // as FloatBounds decides.
  Source.DockRect = dock::FloatBounds(width(), height(), TPoint{origin.x(), origin.y()},
                                      manager->IndexOf(FloatForm()), manager->WindowSystem());
}

// Makes a palette at the drag outline and drops the view into it at the cursor. True even when the
// new palette is taken away again.
bool TCustomDockView::FloatView(TDockDragObject& Source, QPoint ScreenPos) {
  TDockFloatManager* manager = FloatManager();
  TDockFloatForm* form = manager != nullptr ? manager->AddForm() : nullptr;
  if (form == nullptr) return false;
  form->setGeometry(ToQRect(Source.DockRect));
  Source.DragTarget = form;
  const QPoint p = form->ScreenToClient(ScreenPos);
  // DoEndDock may free forms, so the new one is reached only through a guard.
  QPointer<TDockFloatForm> guard(form);
  DoEndDock(form, p.x(), p.y());
  // A form that got no pane (the view could not move) does not stay.
  if (guard && guard->PaneCount() == 0) manager->RemoveForm(guard);
  return true;
}

void TCustomDockView::DoEndDock(TDockFloatForm* Target, int32_t X, int32_t Y) {
  if (Target == nullptr) return;
  TDockFloatForm* old = FloatForm();
  // Ends the tab drag state on the pane the view leaves.
  if (FManager != nullptr) FManager->SetDragPart(dtspNone);
  // The only view of a single-pane palette dropped on its own palette.
  if (Target == old && old->PaneCount() == 1 && old->PaneAt(0)->TabCount() == 1) {
    old->PaneAt(0)->SetCollapsed(false);
    return;
  }
  TRect unused{};
  const int32_t code = Target->CalcDockRect(unused, QPoint(X, Y));
  // E.g. with 3 panes, code 4 gives InsertPane(1), a new pane before pane 1. Code -1 gives
  // InsertPane(-4), which is not a valid index, so the pane is appended.
  TDockViewManager* pane = Target->IsValidIndex(code)
                               ? Target->PaneAt(code)
                               : Target->InsertPane(code - Target->PaneCount());
  if (pane == nullptr) return;
  // A drop on the view's own pane only expands that pane.
  if (pane == FManager) {
    pane->SetCollapsed(false);
    return;
  }
  // Undocking may free the old pane, and the old form too.
  if (old != nullptr) (void)old->UnDockView(*this);
  // Looked up only now: the removal may have taken a pane above it away.
  (void)Target->DockView(Target->IndexOf(pane), *this);
  Target->ShowMM();
}

void TCustomDockView::DragCanceled() {
  // A cancelled drag only clears the strip's drag state; the view stays where it was.
  if (FManager != nullptr) FManager->SetDragPart(dtspNone);
}

int32_t TCustomDockView::PerformMouseWheel(const TDockWheelMessage& /*Message*/) {
  // Takes no wheel turn, so Performs offers it to the next view.
  return 0;
}

void TCustomDockView::paintEvent(QPaintEvent* Event) {
  QWidget::paintEvent(Event);
  // The OnPaint hook draws after the base class has painted the background.
  DoPaint();
}

void TCustomDockView::DoPaint() {
  if (OnPaint) OnPaint(*this);
}

// ---- TDockViewManager ----

TDockViewManager::TDockViewManager(TDockFloatForm& Form)
    : TQrGraphicControl(&Form.ClientArea()), FForm(Form), FImage(SysColor32BtnFace) {
  // The minimum and maximum heights match, so the strip has a fixed height; new panes start as a
  // first pane.
  setMinimumSize(200, dock::kStripHeightFirst);
  setMaximumHeight(dock::kStripHeightFirst);
  resize(200, dock::kStripHeightFirst);
  RenderStrip();
}

TDockViewManager::~TDockViewManager() {
  // Views are only detached, never destroyed with the pane.
  DetachViews();
}

void TDockViewManager::DetachViews() {
  // The list is emptied before detaching. A view now held by another pane is left alone.
  std::vector<TCustomDockView*> views;
  views.swap(FTabs);
  for (TCustomDockView* v : views) {
    if (v->Manager() == this) v->AttachToPane(nullptr);
  }
  FActiveIndex = -1;
}

bool TDockViewManager::IsValidIndex(int32_t Index) const {
  // A null entry counts as no tab.
  return Index >= 0 && Index < TabCount() && FTabs[size_t(Index)] != nullptr;
}

int32_t TDockViewManager::IndexOf(const TCustomDockView* View) const {
  const auto it = std::find(FTabs.begin(), FTabs.end(), View);
  return it == FTabs.end() ? -1 : int32_t(it - FTabs.begin());
}

TCustomDockView* TDockViewManager::ViewAt(int32_t Index) const {
  return IsValidIndex(Index) ? FTabs[size_t(Index)] : nullptr;
}

// Docking into the pane that already holds the view only selects it. Otherwise the view leaves its
// old pane first, which may free that pane and its form.
int32_t TDockViewManager::InsertTab(int32_t Index, TCustomDockView& View) {
  // A view lives in one tab list only.
  if (const int32_t own = IndexOf(&View); own >= 0) {
    SelectTab(own);
    return own;
  }
  if (View.Manager() != nullptr) (void)View.Manager()->RemoveTab(View);
  // E.g. with 2 tabs, Index 0 inserts in front, while Index 2 or -1 appends at 2.
  if (IsValidIndex(Index)) {
    FTabs.insert(FTabs.begin() + Index, &View);
  } else {
    FTabs.push_back(&View);
    Index = TabCount() - 1;
  }
  View.AttachToPane(this);
  SelectTab(Index);
  return Index;
}

int32_t TDockViewManager::RemoveTab(TCustomDockView& View) {
  const int32_t index = IndexOf(&View);
  if (index < 0) return -1;
  FTabs.erase(FTabs.begin() + index);
  View.AttachToPane(nullptr);
  if (!FTabs.empty()) {
    // The active index is clamped, e.g. active 2 of 3 becomes 1 once a tab is gone. An emptied
    // pane takes itself out of its form.
    SelectTab(std::min(std::max(FActiveIndex, 0), TabCount() - 1));
  } else {
    FActiveIndex = -1;
    (void)FForm.RemovePane(this);
  }
  return index;
}

// Any Index is stored, and an invalid one leaves every tab inactive. Hiding every view first makes
// the active tab the only one shown.
void TDockViewManager::SelectTab(int32_t Index) {
  FForm.ClearAligns();
  for (TCustomDockView* v : FTabs)
    v->hide();
  FActiveIndex = Index;
  for (int32_t i = 0; i < TabCount(); ++i)
    FTabs[size_t(i)]->ChangeTabState(i == Index ? tsActive : tsDeactive);
  // Selecting a tab whose view was hidden by SetDisplay(false) displays it again.
  if (TCustomDockView* active = ActiveView(); active != nullptr && !active->Display()) {
    active->SetDisplay(true);
  }
  (void)FForm.SetAligns(true);
  RenderStrip();
  update();
}

bool TDockViewManager::IsCollapsed() const {
  return dock::IsCollapsed(Geom());
}

void TDockViewManager::SetCollapsed(bool Value) {
  // Every tab's view is collapsed or expanded together before the form stacks its panes again.
  FForm.ClearAligns();
  for (TCustomDockView* v : FTabs)
    v->ChangeCollapsed(Value);
  (void)FForm.SetAligns(true);
}

bool TDockViewManager::ActiveDisplayed() const {
  return dock::ActiveDisplayed(Geom());
}

int32_t TDockViewManager::DisplayedCount() const {
  return dock::DisplayedCount(Geom());
}

int32_t TDockViewManager::NearestDisplayed(int32_t Index) const {
  return dock::NearestDisplayed(Geom(), Index);
}

void TDockViewManager::RevealView(TCustomDockView& View) {
  const int32_t index = IndexOf(&View);
  if (index >= 0) FForm.ShowPaneTab(this, index);
}

void TDockViewManager::ConcealView(TCustomDockView& View) {
  if (IndexOf(&View) < 0) return;
  // With no displayed tab, a lone pane takes its form away, while one of several panes collapses.
  if (DisplayedCount() > 0) {
    SelectTab(NearestDisplayed(FActiveIndex));
  } else if (FForm.PaneCount() == 1) {
    FForm.hide();
  } else {
    SetCollapsed(true);
  }
}

// The first pane's strip draws no splitter groove (see RenderStrip) and has its own height.
void TDockViewManager::MarkFirst(bool Value) {
  if (Value == FFirst) return;
  FFirst = Value;
  // The order keeps the minimum at or below the maximum.
  if (Value) {
    setMinimumHeight(dock::kStripHeightFirst);
    setMaximumHeight(dock::kStripHeightFirst);
  } else {
    setMaximumHeight(dock::kStripHeightOther);
    setMinimumHeight(dock::kStripHeightOther);
  }
  RenderStrip();
  update();
}

int32_t TDockViewManager::TabIndexAt(QPoint Pos) const {
  return dock::TabIndexAt(Geom(), TPoint{Pos.x(), Pos.y()});
}

dock::TDockPaneGeom TDockViewManager::Geom() const {
  dock::TDockPaneGeom g;
  g.Tabs.reserve(FTabs.size());
  for (const TCustomDockView* v : FTabs)
    g.Tabs.push_back(v->Geom());
  g.ActiveIndex = FActiveIndex;
  g.First = FFirst;
  g.Last = FLast;
  g.Left = x();
  g.Top = y();
  g.Width = width();
  g.Height = height();
  g.MinWidth = minimumWidth();
  g.MaxWidth = MaxOrZero(maximumWidth());
  return g;
}

QRect TDockViewManager::ArrowRect() const {
  return ToQRect(dock::ArrowRect(width(), height(), FFirst));
}

void TDockViewManager::RenderStrip() {
  const int W = width(), H = height();
  // The image is resized only when its size differs or it is not prepared yet.
  if ((FImage.Width() != W || FImage.Height() != H || !FImage.GetPrepared()) &&
      !FImage.SetSize(W, H)) {
    return;
  }
  if (!FImage.Clear()) return;
  // A failed step leaves what was drawn so far.
  if (!FFirst && !FImage.DrawRectangle(ToSRect(dock::SplitterGroove(W)), 1, SysColor32BtnShadow,
                                       SysColor32BtnHighlight, LerpByteSingle, LerpByteSingle)) {
    return;
  }
  const sRect frame = ToSRect(dock::StripFrame(W, H, FFirst));
  if (!FImage.DrawRectangle(frame, 1, SysColor32BtnShadow, SysColor32BtnHighlight, LerpByteSingle,
                            LerpByteSingle) ||
      !FImage.DrawRectangle(sRect{{{frame.x0 + 1, frame.y0 + 1, frame.x1 - 1, frame.y1 - 1}}}, 1,
                            SysColor32WindowFrame, LerpByteSingle, LerpByteSingle)) {
    return;
  }
  // Without a valid active tab only the groove and frame are drawn.
  if (!IsValidIndex(FActiveIndex)) return;
  dock::TDockPaneGeom geom = Geom();
  dock::ArrangeTabs(geom.Tabs, W);
  for (size_t i = 0; i < FTabs.size(); ++i)
    FTabs[i]->SetTabLeft(geom.Tabs[i].TabLeft);
  const int32_t top = dock::TabRowY(FFirst);
  for (int32_t i : dock::TabDrawOrder(geom)) {
    const TCustomDockView& v = *FTabs[size_t(i)];
    const TMemoryGraphic& img = v.TabImage(v.TabState());
    if (!img.GetPrepared()) continue;
    if (!FImage.BlendImage(v.TabLeft(), top, img.Width(), img.Height(), img, 0, 0, LerpByteSingle,
                           BlendKeep)) {
      return;
    }
  }
  // The arrow is drawn disabled when the active view has no menu.
  const TGlyphState arrow = ActiveView()->PopupMenu() != nullptr ? FArrowState : gsDisabled;
  const TMemoryGraphic& glyph = AppearanceManager().GetMenuImage(arrow);
  const TPoint at = dock::ArrowGlyphPos(W, H, FFirst);
  (void)FImage.BlendImage(at.x, at.y, glyph.Width(), glyph.Height(), glyph, 0, 0, LerpByteSingle,
                          BlendKeep);
}

void TDockViewManager::SetArrowState(TGlyphState Value) {
  FArrowState = Value;
  RenderStrip();
  update();
}

void TDockViewManager::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  RenderStrip();
}

void TDockViewManager::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !Usable()) return;
  // Only left presses reach the strip, and only while it is usable.
  LeftButtonDown(Event->position().toPoint());
}

void TDockViewManager::LeftButtonDown(QPoint P) {
  // The press point is kept for the drag threshold, the grab offset and the splitter's distance.
  FLButtonDownPos = P;
  const dock::TDockStripHit hit = dock::StripPressAt(Geom(), TPoint{P.x(), P.y()});
  switch (hit.Part) {
    case dock::TDockStripPress::Arrow:
      if (QMenu* menu = ActiveView()->PopupMenu(); menu != nullptr) PopUpArrowMenu(*menu);
      break;
    case dock::TDockStripPress::Splitter:
      FDragPart = dtspSplitter;
      break;
    case dock::TDockStripPress::Tab:
      FDragPart = dtspTab;
      if (hit.Tab != FActiveIndex) SelectTab(hit.Tab);
      break;
    case dock::TDockStripPress::None:
      break;
  }
}

void TDockViewManager::PopUpArrowMenu(QMenu& Menu) {
  SetArrowState(gsActive);
  QPointer<TDockViewManager> self(this);
  // exec blocks, showing the menu below the strip at the arrow's left edge.
  Menu.exec(mapToGlobal(QPoint(ArrowRect().left(), height())));
  // A command of the menu may have taken the pane away.
  if (!self) return;
  // The arrow lights or dims after the menu by where the cursor is now.
  SetArrowState(ArrowRect().contains(mapFromGlobal(QCursor::pos())) ? gsActive : gsNone);
}

void TDockViewManager::mouseMoveEvent(QMouseEvent* Event) {
  if (!Usable()) return;
  const QPoint p = Event->position().toPoint();
  if (FDragPart == dtspTab) {
    if (dock::DragThresholdExceeded(TPoint{p.x(), p.y()},
                                    TPoint{FLButtonDownPos.x(), FLButtonDownPos.y()},
                                    QApplication::startDragDistance())) {
      TCustomDockView* view = ActiveView();
      TDockFloatManager* manager = FForm.Manager();
      if (view != nullptr && manager != nullptr) {
        (void)manager->BeginDockDrag(*view, FLButtonDownPos, Event->globalPosition().toPoint());
      }
      return;
    }
  } else if (FDragPart == dtspSplitter) {
    SplitterMove(p);
  }
  const bool inside = ArrowRect().contains(p);
  if (inside && FArrowState != gsActive) {
    SetArrowState(gsActive);
  } else if (!inside && FArrowState != gsNone) {
    SetArrowState(gsNone);
  }
}

void TDockViewManager::SplitterMove(QPoint P) {
  // The splitter sizes the active view of the pane ViewAbove gives; without one nothing moves.
  const int32_t above = dock::ViewAbove(FForm.Geom(), FForm.IndexOf(this));
  TDockViewManager* pane = FForm.PaneAt(above);
  TCustomDockView* view = pane != nullptr ? pane->ActiveView() : nullptr;
  if (view == nullptr) return;
  FForm.ClearAligns();
  // The view grows by the cursor's distance from the press, e.g. a press at y 2 and a move to y 12
  // adds 10.
  view->resize(view->width(), view->height() + P.y() - FLButtonDownPos.y());
  FForm.AlignPanes(true);
  FForm.repaint();
}

void TDockViewManager::mouseReleaseEvent(QMouseEvent* Event) {
  // Releasing the left button ends a tab or splitter drag.
  if (Event->button() == Qt::LeftButton) FDragPart = dtspNone;
}

void TDockViewManager::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !Usable()) return;
  const QPoint p = Event->position().toPoint();
  // A double click on a tab toggles the collapse of the whole pane.
  if (IsValidIndex(TabIndexAt(p))) SetCollapsed(!IsCollapsed());
  // The second press of the double click is a press as well.
  LeftButtonDown(p);
}

void TDockViewManager::MouseEnter() {
  // Ignored while any widget holds the mouse grab, so a drag or menu keeps the arrow's state.
  if (QWidget::mouseGrabber() != nullptr) return;
  if (Usable() && ArrowRect().contains(mapFromGlobal(QCursor::pos()))) {
    // The arrow lights when the cursor enters over it.
    FArrowState = gsActive;
    RenderStrip();
  }
  update();
}

void TDockViewManager::MouseLeave() {
  if (QWidget::mouseGrabber() != nullptr) return;
  // Leaving always dims the arrow and redraws the strip.
  FArrowState = gsNone;
  RenderStrip();
  update();
}
