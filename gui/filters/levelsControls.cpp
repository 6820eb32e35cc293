/*
 * Implements the histogram view and the levels trackbar as graphic controls that each draw into a
 * surface they own and then request a repaint. CHistogram hands counting to its CHistogramCounts
 * member and redraws. When it has no parent or the counts are incomplete, it draws from an empty
 * counts object instead. TLevelsTrackbar keeps the handle positions, the grabbed part and the last
 * changed part in FHandles. A press picks a part, and moves turn the pointer's x into a position
 * through the inner rectangle. Each accepted change redraws, sets ChangePart and then calls
 * OnChange.
 */
#include "gui/filters/levelsControls.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

#include "main/toolwindow/levelsPictures.h"
#include "main/ui/appearance.h"

// ---- CHistogram ----

CHistogram::CHistogram(QWidget* AParent) : TQrGraphicControl(AParent) {
  resize(kHistogramViewWidth, kHistogramViewHeight);
  (void)MakeHistogramView(ViewTC);
}

CHistogram* CHistogram::CreateLocated(QWidget* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth,
                                      int32_t AHeight) {
  auto* h = new CHistogram(AParent);
  h->setGeometry(ALeft, ATop, AWidth, AHeight);
  return h;
}

CHistogram* CHistogram::CreateLocated(QWidget* AParent, const QWidget& APaintBox) {
  const QRect r = APaintBox.geometry();
  return CreateLocated(AParent, r.x(), r.y(), r.width(), r.height());
}

bool CHistogram::SetParams(const TMTC* ASrc, TPoint AOfs, const CMaskData* AMask, const sRect& AR) {
  // The view is redrawn whether or not counting succeeded; the returned flag only informs the
  // caller.
  const bool ok = FCounts.SetParams(ASrc, AOfs, AMask, AR);
  Redraw();
  return ok;
}

bool CHistogram::SetParams(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  const bool ok = FCounts.SetParams(AWindow, AFlow, AIndex);
  Redraw();
  return ok;
}

bool CHistogram::CheckParams() const {
  // A control without a parent, or counts lacking any of their inputs, makes Redraw fall back to
  // the empty area.
  return parentWidget() != nullptr && FCounts.CheckParams();
}

void CHistogram::SetHistogramType(eHistogramType AType) {
  FType = AType;
  Redraw();
}

void CHistogram::Redraw() {
  if (CheckParams()) {
    (void)DrawHistogramView(ViewTC, FCounts, FType);
  } else {
    // Nothing to show: the empty white area.
    (void)DrawHistogramView(ViewTC, CHistogramCounts{}, FType);
  }
  update();
}

// ---- TLevelsTrackbar ----

TLevelsTrackbar::TLevelsTrackbar(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(SysColor32BtnFace) {
  Redraw();
}

void TLevelsTrackbar::DoChange(TLevelsTrackbarPart APart) {
  // ChangePart is stored before OnChange runs, so the handler can ask which handle moved.
  FHandles.FChangePart = APart;
  if (OnChange) OnChange(*this);
}

void TLevelsTrackbar::SetPartPosition(TLevelsTrackbarPart APart, float AValue) {
  // A value equal to the part's current position stops here, so repeating a value neither redraws
  // nor fires OnChange.
  if (!FHandles.SetPartPosition(APart, AValue)) return;
  Redraw();
  DoChange(APart);
}

void TLevelsTrackbar::SetTrackbarType(TLevelsTrackbarType AType) {
  if (AType == FHandles.FType) return;
  FHandles.FType = AType;
  Redraw();
}

void TLevelsTrackbar::SetChannel(TLevelsChannel AChannel) {
  if (AChannel == FChannel) return;
  FChannel = AChannel;
  Redraw();
}

void TLevelsTrackbar::SetFocusControl(TLevelsTrackbarPart APart, QWidget* AControl) {
  if (APart == ltpNone) return;
  // The three slots are indexed by the part itself; ltpNone has no slot and is ignored, and
  // FocusControl answers null for it.
  FFocusControls[size_t(APart)] = AControl;
}

QWidget* TLevelsTrackbar::FocusControl(TLevelsTrackbarPart APart) const {
  return APart == ltpNone ? nullptr : FFocusControls[size_t(APart)].data();
}

void TLevelsTrackbar::FitToBounds() {
  FInnerRect = LevelsInnerRect(FHandles.FType, width());
  // The surface never shrinks below 4 x 4; for example, a 0 x 12 control gets a 4 x 12 image.
  const int32_t w = std::max(width(), 4), h = std::max(height(), 4);
  if (FImage.Width() != w || FImage.Height() != h) (void)FImage.SetSize(w, h);
}

void TLevelsTrackbar::DragTo(int32_t AX) {
  FitToBounds();
  const TLevelsTrackbarPart part = FHandles.FDown;
  // Moves with nothing grabbed, such as after a press that picked no handle, change nothing.
  if (part == ltpNone) return;
  SetPartPosition(part, LevelsDragPosition(FHandles, part, FInnerRect, AX));
}

void TLevelsTrackbar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const int32_t x = Event->position().toPoint().x();
  FitToBounds();
  FHandles.FDown = LevelsPickPart(FHandles, FInnerRect, x);
  // The grabbed handle's edit takes the focus before the drag begins, so the values that follow
  // belong to the part that edit shows.
  if (QWidget* focus = FocusControl(FHandles.FDown)) focus->setFocus(Qt::MouseFocusReason);
  // The press itself already moves the picked handle under the pointer, not only the later moves.
  DragTo(x);
}

void TLevelsTrackbar::mouseMoveEvent(QMouseEvent* Event) {
  // For move events button() is empty in Qt; buttons() tells whether the left button is still
  // held.
  if (!(Event->buttons() & Qt::LeftButton)) return;
  DragTo(Event->position().toPoint().x());
}

void TLevelsTrackbar::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FHandles.FDown = ltpNone;
}

void TLevelsTrackbar::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  Redraw();
}

void TLevelsTrackbar::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  // The drawing depends on isEnabled(), so enabling or disabling the control needs a new surface.
  if (Event->type() == QEvent::EnabledChange) Redraw();
}

void TLevelsTrackbar::Redraw() {
  FitToBounds();
  (void)DrawLevelsTrackbar(FImage, FHandles, FChannel, isEnabled());
  update();
}
