#include "gui/docwindow/drawWindowWidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "gui/forms/messageDlgs.h"
#include "main/paper/Paper.h"

namespace {

QCursor CursorFor(const SDrawWindowCursor& ACursor) {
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
    case EDrawWindowCursor::Tool:
      break;
  }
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

TDrawWindowWidget::TDrawWindowWidget(SRenderSettings& ASettings, IDrawWindowTools& ATools,
                                     QWidget* AParent)
    : QWidget(AParent),
      FTools(ATools),
      FWindow(std::make_unique<TDrawWindow>(ASettings)),
      FHorzBar(new QScrollBar(Qt::Horizontal, this)),
      FVertBar(new QScrollBar(Qt::Vertical, this)) {
  setWindowTitle(QStringLiteral("DrawWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  FHorzBar->hide();
  FVertBar->hide();
  FHorzBar->setFocusPolicy(Qt::NoFocus);
  FVertBar->setFocusPolicy(Qt::NoFocus);
  connect(FHorzBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!FSettingBars) FWindow->View().HorzScrollBarScroll(v);
  });
  connect(FVertBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!FSettingBars) FWindow->View().VertScrollBarScroll(v);
  });
  FWindow->SetTools(FTools);
  FWindow->SetSurface(*this);
  FWindow->SetViewHost(*this);
  resize(345, 352);
}

TDrawWindowWidget::~TDrawWindowWidget() {
  FWindow->FormDestroy();
  FWindow.reset();
}

QMdiSubWindow* TDrawWindowWidget::AddToArea(QMdiArea& AArea, TDrawWindowWidget& AWidget) {
  QMdiSubWindow* sub = AArea.addSubWindow(&AWidget);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  AWidget.Window().FormCreate();
  return sub;
}

QMdiSubWindow* TDrawWindowWidget::SubWindow() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// ---------------------------------------------------------------------------
// The view's host

sSize TDrawWindowWidget::ClientSize() const { return sSize{width(), height()}; }

sSize TDrawWindowWidget::ScrollBarSize() const {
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

void TDrawWindowWidget::PlaceBars() {
  const sSize bar = ScrollBarSize();
  FHorzBar->setGeometry(0, height() - bar.y, std::max(0, width() - bar.x), bar.y);
  FVertBar->setGeometry(width() - bar.x, 0, bar.x, std::max(0, height() - bar.y));
  FHorzBar->setVisible(FBarsVisible);
  FVertBar->setVisible(FBarsVisible);
}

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
  if (AVisible != FBarsVisible || FHorzBar->isVisible() != AVisible) {
    FBarsVisible = AVisible;
    PlaceBars();
  }
}

void TDrawWindowWidget::Repaint() { update(); }

void TDrawWindowWidget::CopyToScreen(const TTC& AImage, const sBox& ABox) {
  if (FPainter == nullptr) {
    update(QRect(ABox.x, ABox.y, ABox.w, ABox.h));
    return;
  }
  if (ABox.w <= 0 || ABox.h <= 0) return;
  QImage rows(ABox.w, ABox.h, QImage::Format_RGB32);
  for (int32_t y = 0; y < ABox.h; ++y) {
    std::memcpy(rows.scanLine(y), AImage.pixelAt(ABox.x, ABox.y + y),
                size_t(ABox.w) * sizeof(sBGRA));
  }
  FPainter->drawImage(ABox.x, ABox.y, rows);
}

TPoint TDrawWindowWidget::CursorPos() const {
  const QPoint p = mapFromGlobal(QCursor::pos());
  return TPoint{p.x(), p.y()};
}

void TDrawWindowWidget::formSizeCorrect(bool AMove, bool AMaximize) {
  FWindow->formSizeCorrect(AMove, AMaximize);
}

void TDrawWindowWidget::UpdateCaption() {
  const TPaper* paper = FWindow->paper();
  const QString name = paper != nullptr ? QString::fromStdString(paper->Filename()) : QString();
  setWindowTitle(name.isEmpty() ? QStringLiteral("DrawWindow") : name);
}

bool TDrawWindowWidget::isEventPlaying() const { return FWindow->isEventPlaying(); }

bool TDrawWindowWidget::canChangeView() const { return FWindow->canChangeView(); }

bool TDrawWindowWidget::BrushGhost() const { return FTools.BrushGhost(); }

// ---------------------------------------------------------------------------
// The window's surface

void TDrawWindowWidget::SetCursor(const SDrawWindowCursor& ACursor) {
  FCursor = ACursor;
  setCursor(CursorFor(ACursor));
}

int32_t TDrawWindowWidget::ConfirmYesNoCancel(std::string_view AUtf8) {
  return ::ConfirmYesNoCancel(QString::fromUtf8(AUtf8.data(), qsizetype(AUtf8.size())));
}

SDrawWindowMetrics TDrawWindowWidget::Metrics() const {
  SDrawWindowMetrics m;
  const sSize bar = ScrollBarSize();
  m.ScrollBar = bar;
  m.HorzBarVisible = m.VertBarVisible = FBarsVisible;
  const QMdiSubWindow* sub = SubWindow();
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
  QMdiSubWindow* sub = SubWindow();
  if (sub != nullptr) {
    sub->setGeometry(ABounds.x, ABounds.y, ABounds.w, ABounds.h);
  } else {
    setGeometry(ABounds.x, ABounds.y, ABounds.w, ABounds.h);
  }
}

void TDrawWindowWidget::Invalidate() { update(); }

// ---------------------------------------------------------------------------
// Events

void TDrawWindowWidget::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xCC, 0xCC, 0xCC));
  FPainter = &painter;
  FWindow->View().FormPaint();
  FPainter = nullptr;
}

void TDrawWindowWidget::resizeEvent(QResizeEvent* /*AEvent*/) {
  PlaceBars();
  FWindow->View().FormResize();
}

void TDrawWindowWidget::closeEvent(QCloseEvent* AEvent) {
  if (FWindow->FormCloseQuery()) {
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

void TDrawWindowWidget::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) {
    FWindow->WMLButtonDown(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  }
  if (FInput == nullptr || !FInput->MousePress(*AEvent)) QWidget::mousePressEvent(AEvent);
}

void TDrawWindowWidget::mouseMoveEvent(QMouseEvent* AEvent) {
  FWindow->WMMouseMove(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  if (FInput == nullptr || !FInput->MouseMove(*AEvent)) QWidget::mouseMoveEvent(AEvent);
}

void TDrawWindowWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) {
    FWindow->WMLButtonUp(int32_t(AEvent->position().x()), int32_t(AEvent->position().y()));
  }
  if (FInput == nullptr || !FInput->MouseRelease(*AEvent)) QWidget::mouseReleaseEvent(AEvent);
}

void TDrawWindowWidget::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (FInput == nullptr || !FInput->MouseDoubleClick(*AEvent)) {
    QWidget::mouseDoubleClickEvent(AEvent);
  }
}

void TDrawWindowWidget::wheelEvent(QWheelEvent* AEvent) {
  if (FInput == nullptr || !FInput->Wheel(*AEvent)) QWidget::wheelEvent(AEvent);
}

void TDrawWindowWidget::keyPressEvent(QKeyEvent* AEvent) {
  if (FInput == nullptr || !FInput->KeyPress(*AEvent)) QWidget::keyPressEvent(AEvent);
}

void TDrawWindowWidget::keyReleaseEvent(QKeyEvent* AEvent) {
  if (FInput == nullptr || !FInput->KeyRelease(*AEvent)) QWidget::keyReleaseEvent(AEvent);
}

void TDrawWindowWidget::leaveEvent(QEvent* AEvent) {
  FWindow->WMMouseLeave();
  QWidget::leaveEvent(AEvent);
}
