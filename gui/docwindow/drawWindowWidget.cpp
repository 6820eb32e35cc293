/*
 * The Qt widget that hosts one document window: it owns the TDrawWindow, acts as its surface and
 * view host, and turns the toolkit's paint, resize, mouse, wheel, key, tablet and close events
 * into the window's calls. Drawing goes through FPainter, which is set only inside paintEvent, so
 * CopyToScreen draws directly during a paint and otherwise only marks the box dirty. AddToArea
 * puts a widget into an MDI area, wires the sub-window's state changes, system menu and event
 * filter, and then calls FormCreate. Frame drags, keyboard moves from the system menu and the
 * grow-box drag all reach the window as enter and exit size-move pairs.
 */
#include "gui/docwindow/drawWindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QCursor>
#include <QEventLoop>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <QTabletEvent>
#include <QTimer>

#include "gui/base/cursorTable.h"
#include "gui/base/qtKeys.h"
#include "gui/docwindow/tabletAdapter.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/raster/vclUtil.h"

#include "gui/forms/messageDlgs.h"
#include "main/paper/Paper.h"

namespace {

// One of the program's own cursors: the picture the main window registered
// under the number; without a main window (or for a number it has no picture
// for) the toolkit's nearest standard shape.
QCursor CursorForNumber(int32_t ANumber) {
  QCursor registered;
  if (FindRegisteredCursor(ANumber, registered)) return registered;
  switch (ANumber) {
    case CR_NO:
      return QCursor(Qt::ForbiddenCursor);
    case CR_TEXT:
      return QCursor(Qt::IBeamCursor);
    case CR_SELECT:
    case CR_SELECTPLUS:
    case CR_SELECTMINUS:
    case CR_SELECTAND:
    case CR_DETAIL:
    case CR_DETAILPLUS:
    case CR_DETAILMINUS:
    case CR_DETAILAND:
    case CR_MAGICWAND:
    case CR_MAGICWANDPLUS:
    case CR_MAGICWANDMINUS:
    case CR_MAGICWANDAND:
      return QCursor(Qt::CrossCursor);
    case CR_DRAG:
    case CR_MOVE:
    case CR_MOVESELECTAREA:
    case CR_TRANSFORMRECT:
      return QCursor(Qt::SizeAllCursor);
    case CR_TRANSFORMSCALE0:
      return QCursor(Qt::SizeHorCursor);
    case CR_TRANSFORMSCALE45:
      return QCursor(Qt::SizeBDiagCursor);
    case CR_TRANSFORMSCALE90:
      return QCursor(Qt::SizeVerCursor);
    case CR_TRANSFORMSCALE135:
      return QCursor(Qt::SizeFDiagCursor);
    case CR_TRANSFORMANCHOR:
    case CR_TRANSFORMCTRL:
      return QCursor(Qt::CrossCursor);
    default:
      // Numbers from CR_TRANSFORMROT0 to CR_TRANSFORMROT315, both ends included, are rotation
      // handles and share the pointing hand; any other number gets the arrow.
      if (ANumber >= CR_TRANSFORMROT0 && ANumber <= CR_TRANSFORMROT315)
        return QCursor(Qt::PointingHandCursor);
      return QCursor(Qt::ArrowCursor);
  }
}

// Resolved in three steps: a registered picture for a Brush or Tool request with a non-zero
// number, then a shape for each named kind, and for the Tool kind a shape chosen by the pointer
// sub-mode.
QCursor CursorFor(const SDrawWindowCursor& ACursor) {
  // A tool's own cursor, when the tool window named one that is registered.
  if ((ACursor.Kind == EDrawWindowCursor::Brush || ACursor.Kind == EDrawWindowCursor::Tool) &&
      ACursor.Number != 0) {
    QCursor registered;
    if (FindRegisteredCursor(ACursor.Number, registered)) return registered;
  }
  switch (ACursor.Kind) {
    case EDrawWindowCursor::None:
      return QCursor(Qt::BlankCursor);
    case EDrawWindowCursor::No:
      return QCursor(Qt::ForbiddenCursor);
    case EDrawWindowCursor::Text:
      return QCursor(Qt::IBeamCursor);
    case EDrawWindowCursor::Move:
      return QCursor(Qt::SizeAllCursor);
    case EDrawWindowCursor::Select:
      return QCursor(Qt::ArrowCursor);
    case EDrawWindowCursor::Brush:
      return QCursor(Qt::CrossCursor);
    case EDrawWindowCursor::SizeDiagonal:
      return QCursor(Qt::SizeFDiagCursor);
    case EDrawWindowCursor::Numbered:
      return CursorForNumber(ACursor.Number);
    case EDrawWindowCursor::Tool:
      break;
  }
  // Grabber modes show an open hand, layer and selection drags the four-way arrow, the text modes
  // the I-beam, and every other sub-mode a cross.
  switch (ACursor.SubKind) {
    case tskGrabberPosition:
    case tskGrabberRotation:
      return QCursor(Qt::OpenHandCursor);
    case tskLayerDragMove:
    case tskLayerDragMoveWithSelection:
    case tskSelectDragMove:
      return QCursor(Qt::SizeAllCursor);
    case tskFillText:
    case tskSelectText:
      return QCursor(Qt::IBeamCursor);
    default:
      return QCursor(Qt::CrossCursor);
  }
}

}  // namespace

// Creates the document window over the shared render settings and hands it this widget as surface
// and view host, along with the UI-call poster and the input-method context; the MDI wiring comes
// later, in AddToArea.
TDrawWindowWidget::TDrawWindowWidget(SRenderSettings& ASettings, IDrawWindowTools& ATools,
                                     QWidget* AParent)
    : QWidget(AParent),
      FTools(ATools),
      FWindow(std::make_unique<TDrawWindow>(ASettings)),
      FHorzBar(new QScrollBar(Qt::Horizontal, this)),
      FVertBar(new QScrollBar(Qt::Vertical, this)),
      FAutoScrollTimer(new QTimer(this)) {
  setWindowTitle(QStringLiteral("DrawWindow"));
  FWindow->SetClipboard(FClipboard);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The pen is heard in the air too, so that the brush outline follows it.
  setAttribute(Qt::WA_TabletTracking);
  // While running, the timer calls the input's auto-scroll handler every 100 ms;
  // SetAutoScrollTimer starts and stops it.
  FAutoScrollTimer->setInterval(100);
  connect(FAutoScrollTimer, &QTimer::timeout, this,
          [this] { FWindow->Input().TimerAutoScrollTimer(); });
  // The bars never take focus, so keys stay with the document widget.
  setFocusPolicy(Qt::StrongFocus);
  FHorzBar->hide();
  FVertBar->hide();
  FHorzBar->setFocusPolicy(Qt::NoFocus);
  FVertBar->setFocusPolicy(Qt::NoFocus);
  // FSettingBars is on only while SetScrollBars writes the bars, so the view's own updates do not
  // echo back as scroll commands; only user scrolling reaches the view.
  connect(FHorzBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!FSettingBars) FWindow->View().HorzScrollBarScroll(v);
  });
  connect(FVertBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!FSettingBars) FWindow->View().VertScrollBarScroll(v);
  });
  FWindow->SetTools(FTools);
  FWindow->SetSurface(*this);
  FWindow->SetViewHost(*this);
  FWindow->SetUIThread(FUICalls);
  FWindow->SetInputMethodContext(&FImContext);
  // The composition takes the window's face, 16 points at the screen's
  // resolution.
  FWindow->SetInputMethodFont(font().family().toStdU16String(), logicalDpiY());
  resize(345, 352);
}

// Queued on FContext, the call runs later from the event loop of the thread that owns that object,
// never inside Post itself.
void TQtUICalls::Post(std::function<void()> ACall) {
  QMetaObject::invokeMethod(&FContext, std::move(ACall), Qt::QueuedConnection);
}

// The user's input waits: a close or a new document handled while the
// window waits for its thread would end the thread under the wait.
void TQtUICalls::ProcessMessages() {
  // Timers, paints and queued calls still run here, so a call the thread posts can finish while
  // the window waits.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TDrawWindowWidget::~TDrawWindowWidget() {
  // FormDestroy runs while the window is still whole, before reset frees it.
  FWindow->FormDestroy();
  FWindow.reset();
}

// The sub-window deletes itself on close, and this widget filters its events to follow frame moves
// and resizes. A system-menu choice is checked on the next event-loop pass, after the menu has
// closed, because a keyboard move or size only shows then as a mouse grab.
QMdiSubWindow* TDrawWindowWidget::AddToArea(QMdiArea& AArea, TDrawWindowWidget& AWidget) {
  QMdiSubWindow* sub = AArea.addSubWindow(&AWidget);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->installEventFilter(&AWidget);
  QObject::connect(sub, &QMdiSubWindow::windowStateChanged, &AWidget,
                   [&AWidget](Qt::WindowStates AOld, Qt::WindowStates ANew) {
                     AWidget.SubWindowStateChanged(AOld, ANew);
                   });
  if (QMenu* menu = sub->systemMenu()) {
    QObject::connect(menu, &QMenu::triggered, &AWidget,
                     [&AWidget](QAction* /*AAction*/) { AWidget.CheckKeyboardSizeMoveLater(); });
  }
  // FormCreate runs only once the widget sits in the area, so Metrics can already see the
  // sub-window and the area.
  AWidget.Window().FormCreate();
  return sub;
}

void TDrawWindowWidget::SubWindowStateChanged(Qt::WindowStates AOld, Qt::WindowStates ANew) {
  // Setting the old state back below fires this slot again; the flag keeps that echo from becoming
  // a second command.
  if (FRevertingState) return;
  const bool wasMax = (AOld & Qt::WindowMaximized) != 0;
  const bool wasMin = (AOld & Qt::WindowMinimized) != 0;
  const bool isMax = (ANew & Qt::WindowMaximized) != 0;
  const bool isMin = (ANew & Qt::WindowMinimized) != 0;
  using ECmd = TDrawWindow::ESysCommand;
  ECmd cmd = ECmd::Other;
  // Entering minimized takes precedence over entering maximized; leaving both gives Restore. From
  // maximized to normal, for example, gives Restore with wasMin false, and any change that is none
  // of these sends nothing.
  if (isMin && !wasMin) {
    cmd = ECmd::Minimize;
  } else if (isMax && !wasMax) {
    cmd = ECmd::Maximize;
  } else if (!isMax && !isMin && (wasMax || wasMin)) {
    cmd = ECmd::Restore;
  } else {
    return;
  }
  // A refused command is undone by putting the sub-window back into its previous state.
  if (!FWindow->WMSysCommand(cmd, wasMin)) {
    // The view may not change now: the command did not happen.
    QMdiSubWindow* sub = SubWindow();
    if (sub != nullptr) {
      FRevertingState = true;
      sub->setWindowState(AOld);
      FRevertingState = false;
    }
    return;
  }
  // The argument is true only when the new state is normal.
  FWindow->WMSysCommandDone(!isMax && !isMin);
}

QMdiSubWindow* TDrawWindowWidget::SubWindow() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// ---------------------------------------------------------------------------
// The view's host

sSize TDrawWindowWidget::ClientSize() const { return sSize{width(), height()}; }

sSize TDrawWindowWidget::ScrollBarSize() const {
  // The style's bar extent serves as both the vertical bar's width and the horizontal bar's
  // height.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return sSize{extent, extent};
}

bool TDrawWindowWidget::IsMinimized() const {
  const QMdiSubWindow* sub = SubWindow();
  return sub != nullptr ? sub->isMinimized() : isMinimized();
}

bool TDrawWindowWidget::IsNormalState() const {
  const QMdiSubWindow* sub = SubWindow();
  const QWidget& w = sub != nullptr ? static_cast<const QWidget&>(*sub) : *this;
  return !w.isMinimized() && !w.isMaximized();
}

// The bars run along the bottom and right edges, each shortened by the other's extent to leave the
// corner box free. With a 16-pixel extent in a 400x300 widget, the horizontal bar is 384 wide at y
// 284, and max(0, …) keeps tiny widgets from getting negative sizes.
void TDrawWindowWidget::PlaceBars() {
  const sSize bar = ScrollBarSize();
  FHorzBar->setGeometry(0, height() - bar.y, std::max(0, width() - bar.x), bar.y);
  FVertBar->setGeometry(width() - bar.x, 0, bar.x, std::max(0, height() - bar.y));
  FHorzBar->setVisible(FBarsVisible);
  FVertBar->setVisible(FBarsVisible);
}

// The view gives the whole extent, while a QScrollBar's maximum is the last top position, so the
// page is subtracted: Min 0, Max 1000 and Page 200 give the range 0..800. Page and single steps
// are raised to at least 1.
void TDrawWindowWidget::SetScrollBars(bool AVisible, const TViewScrollBar& AHorz,
                                      const TViewScrollBar& AVert) {
  FSettingBars = true;
  const auto set = [](QScrollBar& bar, const TViewScrollBar& v) {
    bar.setRange(v.Min, std::max(v.Min, v.Max - v.Page));
    bar.setPageStep(std::max(1, v.Page));
    bar.setSingleStep(std::max(1, v.SmallChange));
    bar.setValue(v.Position);
  };
  set(*FHorzBar, AHorz);
  set(*FVertBar, AVert);
  FSettingBars = false;
  // Geometry is redone only when the requested visibility changes or when the horizontal bar's
  // actual visibility differs from the request.
  if (AVisible != FBarsVisible || FHorzBar->isVisible() != AVisible) {
    FBarsVisible = AVisible;
    PlaceBars();
  }
}

void TDrawWindowWidget::Repaint() { update(); }

void TDrawWindowWidget::CopyToScreen(const TTC& AImage, const sBox& ABox) {
  // With no painter only the box is marked dirty, and a later paint draws it.
  if (FPainter == nullptr) {
    update(QRect(ABox.x, ABox.y, ABox.w, ABox.h));
    return;
  }
  if (ABox.w <= 0 || ABox.h <= 0) return;
  // Each row of w sBGRA pixels is copied with one memcpy into an RGB32 image, which is then drawn
  // at the same spot.
  QImage rows(ABox.w, ABox.h, QImage::Format_RGB32);
  for (int32_t y = 0; y < ABox.h; ++y) {
    std::memcpy(rows.scanLine(y), AImage.pixelAt(ABox.x, ABox.y + y),
                size_t(ABox.w) * sizeof(sBGRA));
  }
  FPainter->drawImage(ABox.x, ABox.y, rows);
}

TPoint TDrawWindowWidget::CursorPos() const {
  // The pointer's global position mapped into widget coordinates, read at call time rather than
  // taken from an event.
  const QPoint p = mapFromGlobal(QCursor::pos());
  return TPoint{p.x(), p.y()};
}

void TDrawWindowWidget::formSizeCorrect(bool AMove, bool AMaximize) {
  FWindow->formSizeCorrect(AMove, AMaximize);
}

void TDrawWindowWidget::UpdateCaption() {
  const TPaper* paper = FWindow->paper();
  const QString name = paper != nullptr ? QString::fromStdString(paper->Filename()) : QString();
  // A paper without a file name, or no paper at all, keeps the default title.
  setWindowTitle(name.isEmpty() ? QStringLiteral("DrawWindow") : name);
}

void TDrawWindowWidget::SetCaption(const std::string& ACaption) {
  setWindowTitle(QString::fromStdString(ACaption));
}

bool TDrawWindowWidget::isEventPlaying() const { return FWindow->isEventPlaying(); }

bool TDrawWindowWidget::canChangeView() const { return FWindow->canChangeView(); }

bool TDrawWindowWidget::BrushGhost() const { return FTools.BrushGhost(); }

sSize TDrawWindowWidget::GhostSize() const { return FTools.GhostSize(); }

// ---------------------------------------------------------------------------
// The window's surface

void TDrawWindowWidget::SetCursor(const SDrawWindowCursor& ACursor) {
  FCursor = ACursor;
  setCursor(CursorFor(ACursor));
}

void TDrawWindowWidget::SetWaitCursor(bool AOn) {
  if (AOn) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

int32_t TDrawWindowWidget::ConfirmYesNoCancel(std::string_view AUtf8) {
  return ::ConfirmYesNoCancel(QString::fromUtf8(AUtf8.data(), qsizetype(AUtf8.size())));
}

int32_t TDrawWindowWidget::AskTransformEnd(const STransformEndQuestion& AQuestion) {
  return int32_t(AskWarningYesNoCancel(QString::fromStdString(AQuestion.Text),
                                       QString::fromStdString(AQuestion.YesCaption),
                                       QString::fromStdString(AQuestion.NoCaption), this));
}

void TDrawWindowWidget::contextMenuEvent(QContextMenuEvent* AEvent) {
  TDrawWindow& window = *FWindow;
  // The transform menu is built only while the window has installed it; otherwise the base class
  // handles the event.
  if (!window.TransformMenuInstalled()) {
    QWidget::contextMenuEvent(AEvent);
    return;
  }
  static const char* const kItems[] = {"拡大縮小", "回転",   "斜め",
                                       "遠近感",   "自由な形", "自由変形"};
  // The window reports whether the six items are enabled and which tag is checked. A chosen item's
  // tag goes back through PopupTransformMenuClick, and a dismissed menu sends nothing.
  const TDrawWindow::STransformMenuState state = window.PopupTransformMenuPopup();
  QMenu menu(this);
  for (int32_t tag = 0; tag < 6; ++tag) {
    QAction* item = menu.addAction(QString::fromUtf8(kItems[tag]));
    item->setData(tag);
    item->setEnabled(state.Enabled);
    item->setCheckable(true);
    item->setChecked(tag == state.Checked);
  }
  if (QAction* chosen = menu.exec(AEvent->globalPos()); chosen != nullptr)
    (void)window.PopupTransformMenuClick(chosen->data().toInt());
  AEvent->accept();
}

SDrawWindowMetrics TDrawWindowWidget::Metrics() const {
  SDrawWindowMetrics m;
  const sSize bar = ScrollBarSize();
  m.ScrollBar = bar;
  m.HorzBarVisible = m.VertBarVisible = FBarsVisible;
  const QMdiSubWindow* sub = SubWindow();
  // Without a sub-window the widget itself is the whole, frameless window.
  if (sub == nullptr) {
    m.MainClient = sSize{width(), height()};
    m.Bounds = sBox{{{x(), y(), width(), height()}}};
    return m;
  }
  const QMdiArea* area = sub->mdiArea();
  if (area != nullptr) {
    m.MainClient = sSize{area->viewport()->width(), area->viewport()->height()};
    m.ChildCount = int32_t(area->subWindowList().size());
  }
  // The frame is half the width difference and the caption is what remains of the height: a
  // 420x400 sub-window around a 400x350 widget gives frame 10 and caption 400-350-20=30.
  const int32_t frame = std::max(0, (sub->width() - width()) / 2);
  m.Frame = sSize{frame, frame};
  m.CaptionHeight = std::max(0, sub->height() - height() - 2 * frame);
  m.Maximized = sub->isMaximized();
  m.Minimized = sub->isMinimized();
  const QRect g = sub->geometry();
  m.Bounds = sBox{{{g.x(), g.y(), g.width(), g.height()}}};
  return m;
}

void TDrawWindowWidget::SetBounds(const sBox& ABounds) {
  // Bounds are those of the sub-window when there is one, since that is what moves in the area.
  QMdiSubWindow* sub = SubWindow();
  if (sub != nullptr) {
    sub->setGeometry(ABounds.x, ABounds.y, ABounds.w, ABounds.h);
  } else {
    setGeometry(ABounds.x, ABounds.y, ABounds.w, ABounds.h);
  }
}

void TDrawWindowWidget::Invalidate() { update(); }

// The toolkit holds the pointer for the widget from a press to the release
// by itself; a capture beyond that is not asked for.
void TDrawWindowWidget::SetMouseCapture(bool /*ACapture*/) {}

void TDrawWindowWidget::Beep() { QApplication::beep(); }

void TDrawWindowWidget::SetAutoScrollTimer(bool AEnabled) {
  if (AEnabled) {
    // start() on a running QTimer restarts its countdown, so it is called only when the timer is
    // idle.
    if (!FAutoScrollTimer->isActive()) FAutoScrollTimer->start();
  } else {
    FAutoScrollTimer->stop();
  }
}

bool TDrawWindowWidget::hasKeyboardFocus() const { return hasFocus(); }

TPoint TDrawWindowWidget::clientOrigin() const {
  const QPoint p = mapToGlobal(QPoint(0, 0));
  return TPoint{p.x(), p.y()};
}

uint32_t TDrawWindowWidget::heldModifiers() const {
  // The modifiers actually held right now, not those carried by the current event.
  return ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers());
}

// ---------------------------------------------------------------------------
// Events

void TDrawWindowWidget::paintEvent(QPaintEvent* /*AEvent*/) {
  SyncInputMethod();
  QPainter painter(this);
  // The whole widget is filled with grey first, so any area the view leaves undrawn shows grey.
  painter.fillRect(rect(), QColor(0xCC, 0xCC, 0xCC));
  // FPainter points at the stack painter only for the duration of FormPaint.
  FPainter = &painter;
  FWindow->View().FormPaint();
  FPainter = nullptr;
}

void TDrawWindowWidget::resizeEvent(QResizeEvent* /*AEvent*/) {
  PlaceBars();
  FWindow->View().FormResize();
}

void TDrawWindowWidget::closeEvent(QCloseEvent* AEvent) {
  // The window's close query decides; a refusal keeps the sub-window open.
  if (FWindow->FormCloseQuery()) {
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

namespace {

enum : int { kPress, kMove, kRelease, kDoubleClick };

// Held buttons are added to the keyboard modifiers. On a release the released button is no longer
// in buttons(), so it is absent from the set.
uint32_t ShiftOf(const QMouseEvent& AEvent) {
  uint32_t shift = ShiftStateFromQt(AEvent.modifiers());
  const Qt::MouseButtons held = AEvent.buttons();
  if (held & Qt::LeftButton) shift |= ssLeft;
  if (held & Qt::RightButton) shift |= ssRight;
  if (held & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// Only left, right and middle buttons map; any other button returns false and its press or release
// is dropped.
bool ButtonOf(Qt::MouseButton AButton, TMouseButton& AOut) {
  switch (AButton) {
    case Qt::LeftButton:
      AOut = TMouseButton::mbLeft;
      return true;
    case Qt::RightButton:
      AOut = TMouseButton::mbRight;
      return true;
    case Qt::MiddleButton:
      AOut = TMouseButton::mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

void TDrawWindowWidget::DeliverMouse(QMouseEvent& AEvent, int AKind) {
  // Positions are floored, not truncated, so -0.5 becomes -1 rather than 0.
  const auto x = int32_t(std::floor(AEvent.position().x()));
  const auto y = int32_t(std::floor(AEvent.position().y()));
  uint32_t shift = ShiftOf(AEvent);
  TWindowInput& input = FWindow->Input();
  TMouseButton button = TMouseButton::mbLeft;
  switch (AKind) {
    case kMove:
      input.FormMouseMove(shift, x, y);
      break;
    case kRelease:
      // The released button is no longer in the held set.
      if (ButtonOf(AEvent.button(), button)) input.FormMouseUp(button, shift, x, y);
      break;
    case kDoubleClick:
      // A double click reaches the input as a press that carries ssDouble.
      shift |= ssDouble;
      [[fallthrough]];
    case kPress:
      if (ButtonOf(AEvent.button(), button)) input.FormMouseDown(button, shift, x, y);
      break;
    default:
      break;
  }
  AEvent.accept();
}

void TDrawWindowWidget::mousePressEvent(QMouseEvent* AEvent) {
  // The box between the two scroll bars is the window's size grip.
  QMdiSubWindow* sub = SubWindow();
  // A left press on the grow box of a sub-window in normal state starts the widget's own resize
  // drag: the global start point and the sub-window size are kept, the window hears the start of a
  // size-move, and the press goes no further.
  if (AEvent->button() == Qt::LeftButton && sub != nullptr && !FGrowDrag &&
      !sub->isMaximized() && !sub->isMinimized() &&
      FWindow->HitTestGrowBox(
          TPoint{int32_t(AEvent->position().x()), int32_t(AEvent->position().y())})) {
    FGrowDrag = true;
    FGrowFrom = AEvent->globalPosition().toPoint();
    FGrowSize = sub->size();
    FWindow->WMEnterSizeMove();
    AEvent->accept();
    return;
  }
  if (AEvent->button() == Qt::LeftButton) {
    // A left press reaches the window twice: first as the raw button message, then as the form's
    // mouse-down through DeliverMouse.
    FWindow->WMLButtonDown(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  }
  DeliverMouse(*AEvent, kPress);
  SyncInputMethod();
}

void TDrawWindowWidget::mouseMoveEvent(QMouseEvent* AEvent) {
  if (FGrowDrag) {
    if (QMdiSubWindow* sub = SubWindow()) {
      const QPoint d = AEvent->globalPosition().toPoint() - FGrowFrom;
      // The new size is the start size plus the pointer's offset, kept at least at the minimum
      // hint: 300x200 dragged by (40, -250) gives 340 wide and the hint's height.
      sub->resize((FGrowSize + QSize(d.x(), d.y())).expandedTo(sub->minimumSizeHint()));
    }
    AEvent->accept();
    return;
  }
  FWindow->WMMouseMove(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  DeliverMouse(*AEvent, kMove);
}

void TDrawWindowWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (FGrowDrag) {
    // Only the left release ends the grow drag; any other release during it is swallowed.
    if (AEvent->button() == Qt::LeftButton) {
      FGrowDrag = false;
      FWindow->WMExitSizeMove();
    }
    AEvent->accept();
    return;
  }
  if (AEvent->button() == Qt::LeftButton) {
    FWindow->WMLButtonUp(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  }
  DeliverMouse(*AEvent, kRelease);
  SyncInputMethod();
}

void TDrawWindowWidget::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  DeliverMouse(*AEvent, kDoubleClick);
  SyncInputMethod();
}

void TDrawWindowWidget::wheelEvent(QWheelEvent* AEvent) {
  const QPoint g = AEvent->globalPosition().toPoint();
  // The vertical wheel delta is used, or the horizontal one when there is no vertical movement.
  const int delta = AEvent->angleDelta().y() != 0 ? AEvent->angleDelta().y() : AEvent->angleDelta().x();
  (void)FWindow->Input().FormMouseWheel(ShiftStateFromQt(AEvent->modifiers()), delta,
                                        TPoint{g.x(), g.y()});
  AEvent->accept();
}

void TDrawWindowWidget::DeliverKey(QKeyEvent& AEvent, bool APress) {
  // A space typed into an edited text holds nothing: its release may never
  // come here.
  if (AEvent.key() == Qt::Key_Space && !AEvent.isAutoRepeat())
    FSpaceHeld = APress && !FWindow->isTextEditing();
  // The toolkit does not tell the lock's state; each press turns it over.
  if (AEvent.key() == Qt::Key_CapsLock && APress && !AEvent.isAutoRepeat())
    FCapsLockOn = !FCapsLockOn;
  const uint16_t vk = VirtualKeyFromQtEvent(AEvent, CurrentKeyLayout());
  // A key with no virtual-key code is ignored, so it passes on to the parent widgets.
  if (vk == 0) {
    AEvent.ignore();
    return;
  }
  // Auto-repeat presses carry kKeyDataRepeat, so the input can tell held keys from new presses.
  const uint32_t data = AEvent.isAutoRepeat() ? kKeyDataRepeat : 0;
  // Keys with Alt held, and Alt itself, are the system's keys.
  const bool sys = (AEvent.modifiers() & Qt::AltModifier) != 0 || vk == kVkMenu;
  TWindowInput& input = FWindow->Input();
  if (APress) {
    // Presses go to the raw key handlers, while a non-system release goes to the form's key-up
    // handler.
    if (sys)
      input.WMSysKeyDown(vk, data);
    else
      input.WMKeyDown(vk, data);
  } else if (sys) {
    input.WMSysKeyUp(vk, data);
  } else {
    input.FormKeyUp(vk, data);
  }
  AEvent.accept();
}

void TDrawWindowWidget::keyPressEvent(QKeyEvent* AEvent) {
  DeliverKey(*AEvent, true);
  SendKeyText(*AEvent);
  SyncInputMethod();
}

void TDrawWindowWidget::keyReleaseEvent(QKeyEvent* AEvent) {
  DeliverKey(*AEvent, false);
  SyncInputMethod();
}

void TDrawWindowWidget::tabletEvent(QTabletEvent* AEvent) {
  // The adapter turns the event into the program's own tablet packets.
  if (FTabletAdapter != nullptr) (void)FTabletAdapter->tabletEvent(*AEvent);
  // Unaccepted: the toolkit makes the mouse event of the same move.
  AEvent->ignore();
}

// A keyboard move or size shows as the sub-window grabbing the mouse. The first check that sees
// the grab enters size-move, and the first check that finds it gone after a keyboard move leaves
// it; FKeySizeMove tells this case apart from the frame drags that the filter follows.
void TDrawWindowWidget::CheckKeyboardSizeMove() {
  QMdiSubWindow* sub = SubWindow();
  const bool grabbing = sub != nullptr && QWidget::mouseGrabber() == sub;
  if (grabbing && !FSizeMove) {
    FSizeMove = true;
    FKeySizeMove = true;
    FWindow->WMEnterSizeMove();
  } else if (!grabbing && FKeySizeMove) {
    FKeySizeMove = false;
    if (FSizeMove) {
      FSizeMove = false;
      FWindow->WMExitSizeMove();
    }
  }
}

void TDrawWindowWidget::CheckKeyboardSizeMoveLater() {
  // A zero-delay single shot defers the check until the current event has been handled.
  QTimer::singleShot(0, this, [this] { CheckKeyboardSizeMove(); });
}

bool TDrawWindowWidget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  QMdiSubWindow* sub = SubWindow();
  // First the keyboard move is followed: events that may end it re-check later.
  if (sub != nullptr && AWatched == sub && FKeySizeMove) {
    switch (AEvent->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonRelease:
      case QEvent::FocusOut:
      case QEvent::WindowDeactivate:
        CheckKeyboardSizeMoveLater();
        break;
      case QEvent::MouseButtonPress:
        // A click ends the keys' move, and may start a drag of the frame:
        // the release ends the move either way.
      case QEvent::Hide:
        // A hidden window is moved no more.
        FKeySizeMove = false;
        break;
      default:
        break;
    }
  }
  // A press that has just cleared FKeySizeMove above falls into this block in the same call, but
  // FSizeMove is still on, so no new size-move starts; the release then ends it.
  if (sub != nullptr && AWatched == sub && !FKeySizeMove) {
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress: {
        // Presses on the widget reach the widget; those the sub-window
        // hears fall on its frame or title, where a move or resize begins.
        const auto* e = static_cast<const QMouseEvent*>(AEvent);
        if (e->button() == Qt::LeftButton && !FSizeMove) {
          FSizeMove = true;
          FWindow->WMEnterSizeMove();
        }
        break;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        if (FSizeMove) {
          FSizeMove = false;
          FWindow->WMExitSizeMove();
        }
        break;
      default:
        break;
    }
  }
  // The filter only watches: every event goes on to the sub-window unchanged.
  return QWidget::eventFilter(AWatched, AEvent);
}

void TDrawWindowWidget::leaveEvent(QEvent* AEvent) {
  // The window is told the pointer has left before the base class handles the event.
  FWindow->WMMouseLeave();
  QWidget::leaveEvent(AEvent);
}
