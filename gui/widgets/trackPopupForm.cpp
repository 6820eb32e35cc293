#include "gui/widgets/trackPopupForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

#include "gui/widgets/appearanceQt.h"
#include "main/ui/appearance.h"
#include "main/ui/numPopupLayout.h"

namespace {

// A slider that lets the mouse go when the button comes up: the pop-up hands
// it the mouse while the press that opened the pop-up is still held.
class TPopupTrackbar final : public TGraphicTrackbar {
 public:
  using TGraphicTrackbar::TGraphicTrackbar;

 protected:
  void TrackMouseUp(Qt::MouseButton Button, const QPoint& APos) override {
    TGraphicTrackbar::TrackMouseUp(Button, APos);
    if (Button == Qt::LeftButton && QWidget::mouseGrabber() == this) releaseMouse();
  }
};

QColor ToQColor(TColor32 C) {
  return QColor(C.r, C.g, C.b);
}

}  // namespace

TTrackPopupForm::TTrackPopupForm(QWidget* AOwner)
    : TPopupBaseForm(AOwner), FTrackBar(new TPopupTrackbar(this)) {
  setWindowTitle(QStringLiteral("TrackPopupForm"));
  SetDragClose(true);
  FTrackBar->OnChange = [this](QWidget&) { TrackBarChange(); };
  FTrackBar->OnMouseMove = [this](QWidget&, Qt::KeyboardModifiers, int32_t, int32_t Y) {
    TrackBarMouseMove(Y);
  };
}

TTrackPopupForm::~TTrackPopupForm() {
  FAssociate = nullptr;
  if (QWidget::mouseGrabber() == FTrackBar) FTrackBar->releaseMouse();
}

void TTrackPopupForm::ShowPopUp(int32_t X, int32_t Y, const sRect* Exclude) {
  if (Down()) return;
  FTrackBar->SetOrientation(FOrientation);
  FTrackBar->SetCenterLine(FCenterLine);
  FTrackBar->SetAlignRot(FAlignRot);
  const sRect bar = TrackPopupTrackbarRect(FOrientation);
  FTrackBar->setGeometry(kTrackPopupFrame + bar.x0, kTrackPopupFrame + bar.y0, bar.x1 - bar.x0,
                         bar.y1 - bar.y0);
  int32_t y = Y;
  if (FOrientation == gtVertical) {
    float p = FAssociate != nullptr ? FAssociate->GetPosition() : 0.0f;
    if (FTrackBar->OnInFilter) FTrackBar->OnInFilter(*FTrackBar, p);
    y = int32_t(std::max<int64_t>(int64_t{Y} - TrackPopupRaise(p), INT32_MIN));
  }
  const sSize size = TrackPopupSize(FOrientation);
  setFixedSize(size.x, size.y);
  TPopupBaseForm::ShowPopUp(X, y, Exclude);
  // The press that opened the pop-up goes on as a drag of the slider.
  if (FState.Dragging && (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0) {
    FTrackBar->grabMouse();
  }
  if (FOrientation != gtVertical) UpdateValues();
}

void TTrackPopupForm::UpdateValues() {
  if (FAssociate == nullptr) return;
  // Reading the model's position into the slider must not write it back: a
  // position that does not come back to the same value exactly (or filters
  // that are not each other's exact inverse) would move the value.
  FUpdating = true;
  FTrackBar->SetPosition(FAssociate->GetPosition());
  FUpdating = false;
}

void TTrackPopupForm::ClosePopup() {
  if (QWidget::mouseGrabber() == FTrackBar) FTrackBar->releaseMouse();
  FTrackBar->SetDown(false);
  TPopupBaseForm::ClosePopup();
}

void TTrackPopupForm::TrackBarChange() {
  if (FUpdating || FAssociate == nullptr) return;
  FAssociate->SetPosition(FTrackBar->GetPosition());
}

void TTrackPopupForm::TrackBarMouseMove(int32_t Y) {
  if (!FState.Dragging || !FState.DragClose || Y < 0) return;
  // Only while the press is held; a pop-up opened without one has no drag.
  if ((QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) return;
  FTrackBar->SetDown(true);
}

void TTrackPopupForm::paintEvent(QPaintEvent* Event) {
  TPopupBaseForm::paintEvent(Event);
  QPainter painter(this);
  // A dialog frame of kTrackPopupFrame pixels: two raised bevels and a row of
  // button face.
  DrawDoubleBevel(painter, rect(), ToQColor(SysColor32Light), ToQColor(SysColor32BtnHighlight),
                  ToQColor(SysColor32BtnShadow), ToQColor(SysColor32DkShadow),
                  ToQColor(SysColor32BtnFace));
}
