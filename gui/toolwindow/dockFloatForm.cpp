/*
 * Floating palettes drawn without the system frame: their own raised border and caption surround a
 * client area holding panes stacked top to bottom. Layout sums are left to the dock functions,
 * which are fed from Geom(); PlaceChildren turns the places they return into widget geometry, and
 * ClearAligns followed by SetAligns is the sequence after panes change. TDockFloatManager keeps
 * the list of palettes, creates them, and removes them with a deferred delete. It also routes
 * unclaimed wheel turns to views, snaps moving windows and creates the drag tracker on demand.
 * TQtDockWindowSystem answers the dock functions from live Qt screens and windows unless a
 * replacement system is set.
 */
#include "gui/toolwindow/dockFloatForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "gui/toolwindow/dockDrag.h"
#include "gui/toolwindow/dockView.h"
#include "main/ui/appearance.h"

namespace {

// TRect keeps exclusive right and bottom edges, so {10, 20, 110, 70} becomes QRect(10, 20, 100,
// 50); ToTRect is its inverse.
QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

TRect ToTRect(const QRect& R) {
  return TRect{R.x(), R.y(), R.x() + R.width(), R.y() + R.height()};
}

QColor ToQColor(TColor32 C) {
  return QColor(C.r, C.g, C.b);
}

// The desktop as the live windows tell it.
class TQtDockWindowSystem final : public dock::IDockWindowSystem {
 public:
  explicit TQtDockWindowSystem(const TDockFloatManager& Manager) : FManager(Manager) {}

  // One entry per screen, using the screen's full geometry.
  [[nodiscard]] std::vector<dock::TDockMonitor> Monitors() const override {
    std::vector<dock::TDockMonitor> list;
    for (const QScreen* s : QGuiApplication::screens())
      list.push_back({ToTRect(s->geometry())});
    return list;
  }

  // A QMainWindow's central widget counts as the client, otherwise the whole owner window; the
  // rectangle is in screen coordinates. The answer is false without an owner, or when the owner is
  // not a top-level window.
  [[nodiscard]] bool MainClientRect(TRect& Rect) const override {
    const QWidget* owner = FManager.Owner();
    if (owner == nullptr || !owner->isWindow()) return false;
    const QWidget* client = owner;
    if (const auto* main = qobject_cast<const QMainWindow*>(owner);
        main != nullptr && main->centralWidget() != nullptr) {
      client = main->centralWidget();
    }
    Rect = ToTRect(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
    return true;
  }

  [[nodiscard]] int FormCount() const override { return FManager.FormCount(); }

  // A hidden palette keeps its rectangle and is snapped to like a shown one.
  [[nodiscard]] bool FormWindowRect(int FormIndex, TRect& Rect) const override {
    const TDockFloatForm* form = FManager.FormAt(FormIndex);
    if (form == nullptr) return false;
    Rect = ToTRect(form->geometry());
    return true;
  }

  // Every palette reports the same frame extent; only the index is checked.
  [[nodiscard]] bool FrameExtent(int FormIndex, dock::TDockFrameExtent& Frame) const override {
    if (FManager.FormAt(FormIndex) == nullptr) return false;
    Frame = TDockFloatForm::FrameExtent();
    return true;
  }

 private:
  const TDockFloatManager& FManager;
};

}  // namespace

// ---- TDockFloatForm ----

TDockFloatForm::TDockFloatForm(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Tool | Qt::FramelessWindowHint), FClient(new QWidget(this)) {
  const dock::TDockFrameExtent f = FrameExtent();
  // Default client of 196 by 91 pixels, with the frame added around it.
  resize(196 + f.Width(), 91 + f.Height());
  FClient->setGeometry(f.Left, f.Top, 196, 91);
  setMouseTracking(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(SysColor32BtnFace));
  setPalette(pal);
  setAutoFillBackground(true);
}

TDockFloatForm::~TDockFloatForm() {
  // The views belong to whoever made them, not to the window.
  for (TDockViewManager* pane : FPanes)
    pane->DetachViews();
  // Drops this palette from the manager's list so no dangling pointer stays there. The manager's
  // destructor clears FManager before deleting, so this is skipped in that case.
  if (FManager != nullptr) {
    auto& forms = FManager->FForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  }
}

QSize TDockFloatForm::ClientSize() const {
  const dock::TDockFrameExtent f = FrameExtent();
  // Clamped to zero when the window is smaller than its frame.
  return QSize(std::max(0, width() - f.Width()), std::max(0, height() - f.Height()));
}

void TDockFloatForm::SetClientHeight(int Height) {
  resize(width(), Height + FrameExtent().Height());
  PlaceChildren();
}

QPoint TDockFloatForm::ClientToScreen(QPoint Pos) const {
  const dock::TDockFrameExtent f = FrameExtent();
  // Client coordinates start inside the frame, at its left and top extents; ScreenToClient undoes
  // this offset.
  return mapToGlobal(Pos + QPoint(f.Left, f.Top));
}

QPoint TDockFloatForm::ScreenToClient(QPoint Pos) const {
  const dock::TDockFrameExtent f = FrameExtent();
  return mapFromGlobal(Pos) - QPoint(f.Left, f.Top);
}

bool TDockFloatForm::IsValidIndex(int32_t Index) const {
  return Index >= 0 && Index < PaneCount();
}

int32_t TDockFloatForm::IndexOf(const TDockViewManager* Pane) const {
  const auto it = std::find(FPanes.begin(), FPanes.end(), Pane);
  return it == FPanes.end() ? -1 : int32_t(it - FPanes.begin());
}

int32_t TDockFloatForm::IndexOf(const TCustomDockView* View) const {
  for (int32_t i = 0; i < PaneCount(); ++i) {
    // The index of the first pane holding the view, or -1 when no pane holds it.
    if (FPanes[size_t(i)]->IndexOf(View) >= 0) return i;
  }
  return -1;
}

TDockViewManager* TDockFloatForm::PaneAt(int32_t Index) const {
  return IsValidIndex(Index) ? FPanes[size_t(Index)] : nullptr;
}

TDockViewManager* TDockFloatForm::InsertPane(int32_t Index) {
  auto* pane = new TDockViewManager(*this);
  // An index outside 0..PaneCount()-1, -1 included, appends the pane at the end.
  if (IsValidIndex(Index)) {
    FPanes.insert(FPanes.begin() + Index, pane);
  } else {
    FPanes.push_back(pane);
  }
  pane->show();
  // Repositions the panes without changing the window height.
  AlignPanes(false);
  return pane;
}

// Returns the pane's former index, or -1 when it is not here. The views are detached before the
// pane is queued for deletion, and removing the last pane removes the whole palette through the
// manager. A palette without a manager stays open with no panes.
int32_t TDockFloatForm::RemovePane(TDockViewManager* Pane) {
  const int32_t index = IndexOf(Pane);
  if (index < 0) return -1;
  Pane->DetachViews();
  Pane->hide();
  Pane->setParent(nullptr);
  FPanes.erase(FPanes.begin() + index);
  // Removing may run inside the pane's own handlers.
  Pane->deleteLater();
  if (!FPanes.empty()) {
    AlignPanes(true);
  } else if (FManager != nullptr) {
    FManager->RemoveForm(this);
  }
  return index;
}

TCustomDockView* TDockFloatForm::DockView(int32_t Index, TCustomDockView& View) {
  // An invalid index docks the view into a new pane from AddPane.
  TDockViewManager* pane = IsValidIndex(Index) ? PaneAt(Index) : AddPane();
  (void)pane->AddTab(View);
  return &View;
}

TCustomDockView* TDockFloatForm::UnDockView(TCustomDockView& View) {
  const int32_t index = IndexOf(&View);
  if (index < 0) return nullptr;
  // The first and last marks are refreshed before the tab goes.
  ClearAligns();
  (void)PaneAt(index)->RemoveTab(View);
  return &View;
}

void TDockFloatForm::ShowPaneTab(TDockViewManager* Pane, int32_t Index) {
  if (IndexOf(Pane) < 0) return;
  ClearAligns();
  Pane->show();
  Pane->SelectTab(Index);
  ShowMM();
}

// The rectangle taken before show() is set again after it, so the palette stands where it was, and
// the children are then laid out for that size.
void TDockFloatForm::ShowMM() {
  const QRect bounds = geometry();
  show();
  setGeometry(bounds);
  PlaceChildren();
}

int32_t TDockFloatForm::PointToIndex(QPoint Pos) const {
  return dock::PointToIndex(Geom(), Pos.y());
}

int32_t TDockFloatForm::CalcDockRect(TRect& DockRect, QPoint Pos) const {
  const QPoint origin = ClientToScreen(QPoint(0, 0));
  return dock::CalcDockRect(Geom(), DockRect, TPoint{Pos.x(), Pos.y()},
                            TPoint{origin.x(), origin.y()});
}

// Pane 0 is marked first and the last pane last: with three panes, pane 0 is first, pane 2 is
// last, and pane 1 is neither.
void TDockFloatForm::ClearAligns() {
  for (int32_t i = PaneCount() - 1; i >= 0; --i) {
    TDockViewManager* pane = FPanes[size_t(i)];
    pane->MarkFirst(i == 0);
    pane->SetLast(i == PaneCount() - 1);
  }
}

// Returns the bottom of the last pane's shown active view, else the bottom of that pane, or 0 when
// there are no panes. With Adjust, the client height is set to the calculated height first.
int32_t TDockFloatForm::SetAligns(bool Adjust) {
  const int32_t h = CalcClientHeight();
  if (Adjust) SetClientHeight(h);
  PlaceChildren();
  if (FPanes.empty()) return 0;
  const TDockViewManager& last = *FPanes.back();
  const TCustomDockView* view = last.ActiveView();
  if (view != nullptr && !view->isHidden()) return view->y() + view->height();
  return last.y() + last.height();
}

void TDockFloatForm::AlignPanes(bool Adjust) {
  ClearAligns();
  (void)SetAligns(Adjust);
}

// The window takes the view's width and the calculated client height, each with the frame added;
// views that are not here change nothing.
bool TDockFloatForm::FitToView(const TCustomDockView& View) {
  if (IndexOf(&View) < 0) return false;
  const dock::TDockFrameExtent f = FrameExtent();
  resize(View.width() + f.Width(), CalcClientHeight() + f.Height());
  ClearAligns();
  PlaceChildren();
  return true;
}

// Every pane spans the full client width. Panes beyond the places the dock layout returns are left
// where they were, and an active view is placed only when its place is marked shown.
void TDockFloatForm::PlaceChildren() {
  const dock::TDockFrameExtent f = FrameExtent();
  const QSize client = ClientSize();
  FClient->setGeometry(f.Left, f.Top, client.width(), client.height());
  const std::vector<dock::TDockPanePlace> places = dock::PlacePanes(Geom(), client.height());
  for (size_t i = 0; i < places.size() && i < FPanes.size(); ++i) {
    const dock::TDockPanePlace& p = places[i];
    TDockViewManager* pane = FPanes[i];
    const QSize before = pane->size();
    pane->setGeometry(0, p.PaneTop, client.width(), p.PaneHeight);
    // A hidden pane hears of its new size only when shown.
    if (pane->size() != before || pane->Image().Width() != pane->width()) pane->RenderStrip();
    if (TCustomDockView* v = pane->ActiveView(); v != nullptr && p.ViewShown) {
      v->setGeometry(0, p.ViewTop, client.width(), p.ViewHeight);
    }
  }
}

// The minimum starts at the bare frame and the maximum is unlimited, then the dock limits narrow
// them. Without a manager, a fixed one-palette system at index 0 with this frame stands in for the
// desktop.
dock::TDockTrackSizes TDockFloatForm::TrackSizes() const {
  const dock::TDockFrameExtent f = FrameExtent();
  dock::TDockTrackSizes sizes{f.Width(), f.Height(), QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  if (FManager != nullptr) {
    (void)dock::GetMinMaxInfo(Geom(), FManager->IndexOf(this), FManager->WindowSystem(), sizes);
  } else {
    dock::TDockFixedWindowSystem own;
    own.Frames = {f};
    (void)dock::GetMinMaxInfo(Geom(), 0, own, sizes);
  }
  return sizes;
}

bool TDockFloatForm::AllCollapsed() const {
  return dock::AllCollapsed(Geom());
}

void TDockFloatForm::CollapseAll(bool Value) {
  // Nothing happens when every pane is already in the asked state, on a palette that is not a dock
  // site, or with no panes. Otherwise every view in every pane changes, and the height follows.
  if (Value == AllCollapsed() || !FDockSite || FPanes.empty()) return;
  ClearAligns();
  for (TDockViewManager* pane : FPanes) {
    for (int32_t i = 0; i < pane->TabCount(); ++i)
      pane->ViewAt(i)->ChangeCollapsed(Value);
  }
  (void)SetAligns(true);
}

dock::TDockFormGeom TDockFloatForm::Geom() const {
  dock::TDockFormGeom g;
  g.DockSite = FDockSite;
  g.Panes.reserve(FPanes.size());
  for (const TDockViewManager* pane : FPanes)
    g.Panes.push_back(pane->Geom());
  return g;
}

// Refuses when the view is gone or this palette is not a dock site. A point outside the window
// hands the outline back to the view's floating shape. The palette accepts only a view that has a
// manager, and then marks where the view would land in DockRect.
bool TDockFloatForm::DockOver(TDockDragObject& Source, QPoint Pos) {
  TCustomDockView* view = Source.Control.data();
  if (view == nullptr || !FDockSite) return false;
  const QPoint screen = ClientToScreen(Pos);
  if (!geometry().contains(screen)) {
    view->DockTrackNoTarget(Source, screen);
    return false;
  }
  const bool accept = view->Manager() != nullptr;
  if (accept) (void)CalcDockRect(Source.DockRect, Pos);
  return accept;
}

// A drop inside this window docks the view at the client point. Outside it, a new palette takes
// DockRect's rectangle, becomes the drag's target, is shown, and receives the view at the same
// screen point in its own client coordinates.
void TDockFloatForm::DockDrop(TDockDragObject& Source, QPoint Pos) {
  TCustomDockView* view = Source.Control.data();
  if (view == nullptr) return;
  const QPoint screen = ClientToScreen(Pos);
  if (geometry().contains(screen)) {
    view->DoEndDock(this, Pos.x(), Pos.y());
    return;
  }
  TDockFloatForm* form = FManager != nullptr ? FManager->AddForm() : nullptr;
  if (form == nullptr) return;
  form->setGeometry(ToQRect(Source.DockRect));
  Source.DragTarget = form;
  form->ShowMM();
  const QPoint p = form->ScreenToClient(screen);
  view->DoEndDock(form, p.x(), p.y());
}

// Corners win over edges: a point in both the top and the left band is TopLeft. The caption is the
// band of kCaptionHeight pixels just below the top border, and the rest of the window is None.
TDockFloatForm::TFramePart TDockFloatForm::FramePartAt(QPoint Pos) const {
  if (!rect().contains(Pos)) return TFramePart::None;
  const bool left = Pos.x() < kBorder, right = Pos.x() >= width() - kBorder;
  const bool top = Pos.y() < kBorder, bottom = Pos.y() >= height() - kBorder;
  if (top && left) return TFramePart::TopLeft;
  if (top && right) return TFramePart::TopRight;
  if (bottom && left) return TFramePart::BottomLeft;
  if (bottom && right) return TFramePart::BottomRight;
  if (left) return TFramePart::Left;
  if (right) return TFramePart::Right;
  if (top) return TFramePart::Top;
  if (bottom) return TFramePart::Bottom;
  if (Pos.y() < kBorder + kCaptionHeight) return TFramePart::Caption;
  return TFramePart::None;
}

// Highlight on the top and left lines and dark shadow on the bottom and right lines give the
// raised border. The caption colours follow whether the palette is active, and the title is cut
// with an ellipsis to fit.
void TDockFloatForm::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, ToQColor(SysColor32BtnFace));
  // A raised sizing border.
  p.setPen(ToQColor(SysColor32BtnHighlight));
  p.drawLine(0, 0, all.right(), 0);
  p.drawLine(0, 0, 0, all.bottom());
  p.setPen(ToQColor(SysColor32DkShadow));
  p.drawLine(0, all.bottom(), all.right(), all.bottom());
  p.drawLine(all.right(), 0, all.right(), all.bottom());
  const bool active = isActiveWindow();
  const QRect caption(kBorder, kBorder, width() - 2 * kBorder, kCaptionHeight);
  p.fillRect(caption, ToQColor(active ? SysColor32ActiveCaption : SysColor32InactiveCaption));
  p.setPen(ToQColor(active ? SysColor32CaptionText : SysColor32InactiveCaptionText));
  const QRect text = caption.adjusted(3, 0, -3, 0);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             fontMetrics().elidedText(windowTitle(), Qt::ElideRight, text.width()));
}

void TDockFloatForm::resizeEvent(QResizeEvent* Event) {
  TBaseForm::resizeEvent(Event);
  PlaceChildren();
}

void TDockFloatForm::changeEvent(QEvent* Event) {
  TBaseForm::changeEvent(Event);
  // The caption's colours and text depend on these two changes, so it is repainted.
  if (Event->type() == QEvent::ActivationChange || Event->type() == QEvent::WindowTitleChange) {
    update();
  }
}

// Records the part pressed, the window rectangle and the cursor at the press; the move and size
// steps work from these values, not from the last move.
void TDockFloatForm::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const TFramePart part = FramePartAt(Event->position().toPoint());
  if (part == TFramePart::None) return;
  FFrameDrag = part;
  FFrameDragStart = geometry();
  FFrameDragCursor = Event->globalPosition().toPoint();
  // Where the cursor holds the window while it moves.
  FMovingPosition = FFrameDragCursor - FFrameDragStart.topLeft();
}

void TDockFloatForm::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint cursor = Event->globalPosition().toPoint();
  // While a frame drag runs, the caption moves the window and any other part sizes it. With no
  // drag, only the cursor shape follows the part under the pointer.
  if (FFrameDrag == TFramePart::Caption) {
    MoveTo(cursor);
    return;
  }
  if (FFrameDrag != TFramePart::None) {
    SizeTo(cursor);
    return;
  }
  switch (FramePartAt(Event->position().toPoint())) {
    case TFramePart::Left:
    case TFramePart::Right:
      setCursor(Qt::SizeHorCursor);
      break;
    case TFramePart::Top:
    case TFramePart::Bottom:
      setCursor(Qt::SizeVerCursor);
      break;
    case TFramePart::TopLeft:
    case TFramePart::BottomRight:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case TFramePart::TopRight:
    case TFramePart::BottomLeft:
      setCursor(Qt::SizeBDiagCursor);
      break;
    default:
      unsetCursor();
      break;
  }
}

void TDockFloatForm::mouseReleaseEvent(QMouseEvent* Event) {
  // Ends the frame drag; a release of any other button leaves it running.
  if (Event->button() == Qt::LeftButton) FFrameDrag = TFramePart::None;
}

void TDockFloatForm::mouseDoubleClickEvent(QMouseEvent* Event) {
  // A palette is never maximised: its caption folds or unfolds every pane.
  if (Event->button() == Qt::LeftButton &&
      FramePartAt(Event->position().toPoint()) == TFramePart::Caption) {
    CollapseAll(!AllCollapsed());
    return;
  }
  TBaseForm::mouseDoubleClickEvent(Event);
}

// A turn the palette leaves unaccepted is offered to every view through the manager. If none takes
// it, the turn is resent to the active child, but only when the widget under the pointer is that
// child or lies inside it. The event is accepted only when someone took it.
void TDockFloatForm::wheelEvent(QWheelEvent* Event) {
  TBaseForm::wheelEvent(Event);
  // A sideways turn is no wheel message for the views.
  if (Event->isAccepted() || FManager == nullptr || Event->angleDelta().y() == 0) return;
  TDockWheelMessage message;
  message.WheelDelta = Event->angleDelta().y();
  message.Modifiers = Event->modifiers();
  message.Buttons = Event->buttons();
  message.ScreenPos = Event->globalPosition().toPoint();
  FManager->Performs(message);
  if (message.Result == 0) {
    QWidget* child = FManager->ActiveChild();
    const QWidget* under = QApplication::widgetAt(message.ScreenPos);
    if (child != nullptr && under != nullptr && (under == child || child->isAncestorOf(under))) {
      QWheelEvent turn(child->mapFromGlobal(Event->globalPosition()), Event->globalPosition(),
                       Event->pixelDelta(), Event->angleDelta(), Event->buttons(),
                       Event->modifiers(), Event->phase(), Event->inverted(), Event->source());
      QCoreApplication::sendEvent(child, &turn);
      if (turn.isAccepted()) message.Result = 1;
    }
  }
  Event->setAccepted(message.Result != 0);
}

void TDockFloatForm::MoveTo(QPoint Cursor) {
  // Keeps the grab offset from the press, then lets the manager snap the rectangle against the
  // other windows, leaving this palette out.
  const QPoint topLeft = Cursor - FMovingPosition;
  TRect r{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
  if (FManager != nullptr) FManager->SnapFloatRect(r, this, true);
  move(r.Left, r.Top);
}

// Each moving edge is set from the starting rectangle plus the cursor's travel, with the size
// clamped to the track sizes and the opposite edge held. With the Right part, a start width of
// 200, a travel of -180 and a MinWidth of 50, the width becomes 50 and right becomes left + 50.
void TDockFloatForm::SizeTo(QPoint Cursor) {
  const QPoint d = Cursor - FFrameDragCursor;
  const dock::TDockTrackSizes limits = TrackSizes();
  const QRect s = FFrameDragStart;
  int left = s.left(), top = s.top(), right = s.x() + s.width(), bottom = s.y() + s.height();
  const TFramePart part = FFrameDrag;
  const bool movesLeft =
      part == TFramePart::Left || part == TFramePart::TopLeft || part == TFramePart::BottomLeft;
  const bool movesRight =
      part == TFramePart::Right || part == TFramePart::TopRight || part == TFramePart::BottomRight;
  const bool movesTop =
      part == TFramePart::Top || part == TFramePart::TopLeft || part == TFramePart::TopRight;
  const bool movesBottom = part == TFramePart::Bottom || part == TFramePart::BottomLeft ||
                           part == TFramePart::BottomRight;
  const auto held = [](int size, int lo, int hi) { return std::max(lo, std::min(size, hi)); };
  if (movesLeft) left = right - held(right - (left + d.x()), limits.MinWidth, limits.MaxWidth);
  if (movesRight) right = left + held(right + d.x() - left, limits.MinWidth, limits.MaxWidth);
  if (movesTop) top = bottom - held(bottom - (top + d.y()), limits.MinHeight, limits.MaxHeight);
  if (movesBottom) {
    bottom = top + held(bottom + d.y() - top, limits.MinHeight, limits.MaxHeight);
  }
  setGeometry(left, top, right - left, bottom - top);
}

// ---- TDockFloatManager ----

TDockFloatManager::TDockFloatManager(QWidget* AOwner)
    : QObject(AOwner), FOwner(AOwner), FLiveSystem(std::make_unique<TQtDockWindowSystem>(*this)) {}

TDockFloatManager::~TDockFloatManager() {
  // The drag is cancelled first, so the grabs are released and the view is told, before its
  // tracker is deleted.
  if (FDrag != nullptr) {
    FDrag->Cancel();
    delete FDrag;
  }
  std::vector<TDockFloatForm*> forms;
  // The list is swapped out and each form is unlinked before deletion, so a form's destructor
  // finds neither the manager nor itself in FForms.
  forms.swap(FForms);
  for (TDockFloatForm* form : forms) {
    form->FManager = nullptr;
    delete form;
  }
}

bool TDockFloatManager::IsValidIndex(int32_t Index) const {
  return Index >= 0 && Index < FormCount();
}

int32_t TDockFloatManager::IndexOf(const TDockFloatForm* Form) const {
  const auto it = std::find(FForms.begin(), FForms.end(), Form);
  return it == FForms.end() ? -1 : int32_t(it - FForms.begin());
}

TDockFloatForm* TDockFloatManager::FormAt(int32_t Index) const {
  return IsValidIndex(Index) ? FForms[size_t(Index)] : nullptr;
}

// The new palette is a child of the owner window; if it cannot be registered, it is deleted and
// nullptr is returned.
TDockFloatForm* TDockFloatManager::AddForm() {
  auto* form = new TDockFloatForm(FOwner.data());
  if (AddForm(*form) == nullptr) {
    delete form;
    return nullptr;
  }
  return form;
}

TDockFloatForm* TDockFloatManager::AddForm(TDockFloatForm& Form) {
  // A palette belongs to at most one manager; one already attached is refused.
  if (Form.FManager != nullptr) return nullptr;
  FForms.push_back(&Form);
  Form.FManager = this;
  return &Form;
}

// Out of the list, unlinked and hidden at once; only the delete waits for the event loop.
void TDockFloatManager::RemoveForm(TDockFloatForm* Form) {
  const int32_t index = IndexOf(Form);
  if (index < 0) return;
  FForms.erase(FForms.begin() + index);
  Form->FManager = nullptr;
  Form->hide();
  // Removing may run inside the form's own handlers.
  Form->deleteLater();
}

// Only a view whose palette is in this manager's list is undocked.
bool TDockFloatManager::RemoveView(TCustomDockView& View) {
  TDockFloatForm* form = View.FloatForm();
  if (IndexOf(form) < 0) return false;
  (void)form->UnDockView(View);
  return true;
}

bool TDockFloatManager::HasWindow(WId Wnd) const {
  return std::any_of(FForms.begin(), FForms.end(), [Wnd](const TDockFloatForm* f) {
    // A palette whose native window has not been created never matches, whatever Wnd is.
    return f->internalWinId() != 0 && f->internalWinId() == Wnd;
  });
}

// The per-palette states line up with FForms by index. dock::Minimize decides the new visibility
// and the visibility to restore; palettes without a native window are left untouched.
void TDockFloatManager::Minimize() {
  std::vector<dock::TDockFloatFormState> states;
  for (const TDockFloatForm* f : FForms)
    states.push_back({f->internalWinId() != 0, f->isVisible(), f->FRestoreVisible});
  dock::Minimize(states, FMinimized);
  for (size_t i = 0; i < FForms.size(); ++i) {
    if (!states[i].HandleAllocated) continue;
    FForms[i]->FRestoreVisible = states[i].RestoreVisible;
    if (!states[i].Visible) FForms[i]->hide();
  }
}

void TDockFloatManager::Restore() {
  std::vector<dock::TDockFloatFormState> states;
  for (const TDockFloatForm* f : FForms)
    states.push_back({f->internalWinId() != 0, f->isVisible(), f->FRestoreVisible});
  // The indices dock::Restore returns refer to the list as it stood when the states were taken, so
  // they index a copy. The owner window is activated afterwards.
  const std::vector<TDockFloatForm*> forms = FForms;
  for (int index : dock::Restore(states, FMinimized))
    forms[size_t(index)]->ShowMM();
  if (FOwner != nullptr) FOwner->activateWindow();
}

void TDockFloatManager::SetPalettesMinimized(bool Value) {
  if (Value) {
    Minimize();
  } else {
    Restore();
  }
}

QWidget* TDockFloatManager::ActiveChild() const {
  // nullptr when no callback is set.
  return FActiveChild ? FActiveChild() : nullptr;
}

void TDockFloatManager::Performs(TDockWheelMessage& Message) const {
  // Indexed walks: a view's answer may change the lists.
  for (int32_t f = 0; f < FormCount(); ++f) {
    const TDockFloatForm* form = FormAt(f);
    if (form == nullptr || form->internalWinId() == 0) continue;
    for (int32_t p = 0; p < form->PaneCount(); ++p) {
      const TDockViewManager* pane = form->PaneAt(p);
      if (pane == nullptr) continue;
      for (int32_t v = 0; v < pane->TabCount(); ++v) {
        TCustomDockView* view = pane->ViewAt(v);
        if (view == nullptr || !view->testAttribute(Qt::WA_WState_Created)) continue;
        Message.Result = view->PerformMouseWheel(Message);
        if (Message.Result != 0) return;
      }
    }
  }
}

void TDockFloatManager::SnapFloatRect(TRect& Rect, const TDockFloatForm* Form,
                                      bool ExcludeSelf) const {
  dock::SnapFloatRect(Rect, IndexOf(Form), ExcludeSelf, WindowSystem());
}

const dock::IDockWindowSystem& TDockFloatManager::WindowSystem() const {
  // A replacement system, when set, is used instead of the live Qt one.
  return FSystemOverride != nullptr ? *FSystemOverride : *FLiveSystem;
}

bool TDockFloatManager::BeginDockDrag(TCustomDockView& View, QPoint GrabOffset, QPoint ScreenPos) {
  return DragTracker().Begin(View, GrabOffset, ScreenPos);
}

TDockDragTracker& TDockFloatManager::DragTracker() {
  // Created on the first drag and kept until the manager's destructor deletes it.
  if (FDrag == nullptr) FDrag = new TDockDragTracker(*this);
  return *FDrag;
}

// Only the palette whose window is the top-level window at the point counts, and only when it is
// visible and a dock site. Another window in front gives nullptr.
TDockFloatForm* TDockFloatManager::DockTargetAt(QPoint ScreenPos) const {
  const QWindow* window = WindowAt(ScreenPos);
  if (window == nullptr) return nullptr;
  for (TDockFloatForm* f : FForms) {
    if (f->windowHandle() == window) {
      return f->isVisible() && f->DockSite() ? f : nullptr;
    }
  }
  return nullptr;
}

const QWindow* TDockFloatManager::WindowAt(QPoint ScreenPos) const {
  // A set lookup function replaces the Qt lookup entirely.
  if (FWindowAt) return FWindowAt(ScreenPos);
  const QWindow* outline = FDrag != nullptr ? FDrag->windowHandle() : nullptr;
  const QWindow* top = QGuiApplication::topLevelAt(ScreenPos);
  if (top == nullptr || top != outline) return top;
  // A window system that does not see through the outline names it: look
  // for the window under it, front to back as the application lists them.
  const QWindowList windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    const QWindow* w = *it;
    if (w != outline && w->isVisible() && w->geometry().contains(ScreenPos)) return w;
  }
  return nullptr;
}
