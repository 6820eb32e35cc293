/*
 * Shows a nib preview and edits its radius, minimum radius, flatness and rotation. Flatness and
 * rotation live in two value models, and the other nib values live in plain fields; every write
 * goes through SetParams. A model's change reaches ModelChanged, which recomputes the handle
 * ellipses, fires OnChange and redraws. DrawShape clears the work bitmap and lets the owner paint
 * the nib into it. DrawImages then builds the whole picture in FImage: frame, bottom band, labels,
 * nib, handles and arrows. A mouse press picks a part with GetAreaType: drag parts act on each
 * move through DragTo, while buttons and labels act at once, and a label opens the in-place edit
 * that EditExit closes.
 */
#include "gui/widgets/aspectRotationGauge.h"

#include <QFont>
#include <QFontInfo>
#include <QMouseEvent>
#include <QResizeEvent>
#include <string>

#include "gui/widgets/captureEdit.h"
#include "main/ui/appearance.h"

namespace {

// The same flags serve both uses: DT_CALCRECT is added when measuring and DT_RIGHT when drawing,
// so measured and drawn text are laid out alike.
constexpr uint32_t kLabelFormat = DT_SINGLELINE | DT_NOPREFIX;

std::u16string U16(const QString& S) {
  return S.toStdU16String();
}

// The size Str takes in Font; 0 x 0 when nothing can measure it.
sSize MeasureTextSize(const TUIFont& Font, const QString& Str) {
  // With no text layer, or a failed measurement, the size falls back to 0 x 0, so the layout gets
  // no room for the labels rather than failing.
  const TUITextLayer* layer = UITextLayer();
  if (layer == nullptr) return sSize{0, 0};
  sRect r{0, 0, 0, 0};
  if (!layer->MeasureText(Font, U16(Str), kLabelFormat | DT_CALCRECT, r)) return sSize{0, 0};
  return sSize{r.x1 - r.x0, r.y1 - r.y0};
}

// Half-open: the right and bottom edges are outside, so with R = {0, 0, 10, 10} the point (10, 5)
// misses.
bool InRect(const sRect& R, const QPoint& P) {
  return P.x() >= R.x0 && P.x() < R.x1 && P.y() >= R.y0 && P.y() < R.y1;
}

// Builds a colour from C's b, g and r channels with alpha A; used for the half-transparent ellipse
// and spoke.
TColor32 WithAlpha(TColor32 C, uint8_t A) {
  return MakeColor32(C.b, C.g, C.r, A);
}

}  // namespace

// The models' ranges and defaults are set before their OnChange hooks are attached, so none of
// those setup calls can reach ModelChanged on a half-built control.
TAspectRotation::TAspectRotation(QWidget* AOwner)
    : TQrGraphicControl(AOwner),
      FImage(SysColor32BtnFace),
      FWork(Color32White),
      FBorderColor(SysColor32HighlightText),
      FBorderEdge(SysColor32Highlight),
      FAspectUnit(QStringLiteral("%")),
      FRotationUnit(QString::fromUtf8("°")) {
  (void)FAspect.SetValues(0, 0, 99);
  FAspect.SetValueDefault(0);
  FAspect.SetAmount(1);
  (void)FRotation.SetValues(0, -999, 999);
  FRotation.SetValueDefault(0);
  FRotation.SetAmount(1);
  (void)FRotation.SetWraps(nullptr, true, -180, 180);
  FAspect.OnChange = [this](TNumMngr&) { ModelChanged(); };
  FRotation.OnChange = [this](TNumMngr&) { ModelChanged(); };

  // The label font takes the widget's family at height 12; the labels are measured only after it
  // is selected, since their sizes depend on it.
  FFont.Name = QFontInfo(font()).family().toStdU16String();
  FFont.Height = 12;
  (void)SelectUIFont(FFont, SHIFTJIS_CHARSET);
  MeasureLabels();

  // The edit starts hidden, and IsEditing relies on that: it reports an open edit only while the
  // edit is visible.
  FEdit = new TCaptureNumEdit(this);
  FEdit->hide();
  setMouseTracking(true);
  // ResizeImages returns early when FImage already has the given size, so the ellipses are
  // computed here first; CalcPoints falls back to the widget size while the image has none.
  CalcPoints();
  ResizeImages(width(), height());
}

TAspectRotation::~TAspectRotation() {
  // An edit still open is closed as cancelled, so the hooks it holds are
  // given back before the models go.
  if (IsEditing()) {
    // OnExit is cleared first so that DoExit does not run EditExit, which would write the old
    // value back and move focus during destruction.
    FEdit->OnExit = nullptr;
    FEdit->SetAssociate(nullptr);
    FEdit->DoExit();
  }
  // The lambdas capture this; clearing them leaves no path from the models back into the control.
  FAspect.OnChange = nullptr;
  FRotation.OnChange = nullptr;
}

void TAspectRotation::MeasureLabels() {
  // "999" and "-999" are the widest texts the two ranges can need.
  FAspectLabelSize = MeasureTextSize(FFont, QStringLiteral("999"));
  FRotationLabelSize = MeasureTextSize(FFont, QStringLiteral("-999"));
  FAspectUnitWidth = MeasureTextSize(FFont, FAspectUnit).x;
  FRotationUnitWidth = MeasureTextSize(FFont, FRotationUnit).x;
  // The layout takes only the aspect unit's width, which is why SetRotationUnit can skip a new
  // layout.
  FLayout = AspectRotationLayout(width(), height(), FAspectLabelSize, FRotationLabelSize,
                                 FAspectUnitWidth);
}

void TAspectRotation::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The images are resized before setGeometry, so the resizeEvent that follows finds equal sizes
  // and returns at once.
  ResizeImages(AWidth, AHeight);
  setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TAspectRotation::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  ResizeImages(Event->size().width(), Event->size().height());
}

// The work area is inset by 2 pixels on the left, right and top, and leaves the bottom band free:
// at 120 x 100, the work is 116 x 81 at (2, 2), ending at y 83, and the band starts at y 84.
void TAspectRotation::ResizeImages(int AWidth, int AHeight) {
  if (AWidth == FImage.Width() && AHeight == FImage.Height()) return;
  (void)FImage.SetSize(AWidth, AHeight);
  (void)FWork.SetSize(AWidth - 4, AHeight - 19);
  // The order matters: the layout first, then the nib, so DrawImages blends the new nib rather
  // than the old one.
  FLayout =
      AspectRotationLayout(AWidth, AHeight, FAspectLabelSize, FRotationLabelSize, FAspectUnitWidth);
  DrawShape();
  CalcPoints();
  DrawImages();
}

void TAspectRotation::CalcPoints() {
  const int32_t w = FImage.Width() > 0 ? FImage.Width() : width();
  const int32_t h = FImage.Height() > 0 ? FImage.Height() : height();
  const TPointSingle c = AspectRotationCenter(w, h);
  const float r = AspectRotationHandleRadius(w, h);
  const float a = r;
  // The minor axis shrinks with flatness: with r = 40 and a flatness of 75, b = 25 * 40 / 100 =
  // 10; a flatness of 0 gives a circle.
  const float b = (100.0f - FAspect.GetValue()) * r / 100.0f;
  const float rot = FRotation.GetValue();
  CalcAspectRotationEllipse(FPoints.data(), kAspectRotationPoints, c, a, b, rot);
  // The minimum ellipse is the same shape at half size; element 0 of each array is the handle
  // drawn there.
  CalcAspectRotationEllipse(FMinPoints.data(), kAspectRotationMinPoints, c, a / 2.0f, b / 2.0f,
                            rot);
}

void TAspectRotation::ModelChanged() {
  // The points come before Change so that an OnChange handler reading GetPoints sees the new
  // ellipse.
  CalcPoints();
  Change();
  DrawShape();
  DrawImages();
}

void TAspectRotation::Change() {
  if (OnChange) OnChange(*this);
}

void TAspectRotation::SetParams(bool AAntiAlias, float AAdd, float AFlat, float ARotation,
                                float AAspect, float AMinRadius, float ARadius) {
  TNibValues in;
  in.AntiAlias = AAntiAlias;
  in.Add = AAdd;
  in.Flat = AFlat;
  in.Rotation = ARotation;
  in.Aspect = AAspect;
  in.MinRadius = AMinRadius;
  in.Radius = ARadius;
  // Values are compared after clamping, so a repeat that clamps to the stored value counts as no
  // change.
  const TNibValues v = ClampNibValues(in, FMaxRadius);
  bool changed = false;
  // The comma expressions store the value and mark the change in one statement.
  if (v.AntiAlias != FAntiAlias) FAntiAlias = v.AntiAlias, changed = true;
  if (v.Radius != FRadius) FRadius = v.Radius, changed = true;
  if (v.MinRadius != FMinRadius) FMinRadius = v.MinRadius, changed = true;
  if (v.Flat != FFlat) FFlat = v.Flat, changed = true;
  if (v.Add != FAdd) FAdd = v.Add, changed = true;
  bool turned = false;
  if (v.Aspect != FAspect.GetValue()) {
    FAspect.SetValue(v.Aspect);
    turned = true;
  }
  if (v.Rotation != FRotation.GetValue()) {
    FRotation.SetValue(v.Rotation);
    turned = true;
  }
  // The models' own hooks may have recomputed the points already; this keeps them current in
  // either case.
  if (turned) CalcPoints();
  if (changed || turned || FUseShapeImage) {
    Change();
    DrawShape();
    DrawImages();
  }
}

// Each setter resends all seven values, so each runs the full ClampNibValues against the current
// FMaxRadius.
void TAspectRotation::SetRadius(float AValue) {
  SetParams(FAntiAlias, FAdd, FFlat, GetRotation(), GetAspect(), FMinRadius, AValue);
}
void TAspectRotation::SetMinRadius(float AValue) {
  SetParams(FAntiAlias, FAdd, FFlat, GetRotation(), GetAspect(), AValue, FRadius);
}
void TAspectRotation::SetAspect(float AValue) {
  SetParams(FAntiAlias, FAdd, FFlat, GetRotation(), AValue, FMinRadius, FRadius);
}
void TAspectRotation::SetRotation(float AValue) {
  SetParams(FAntiAlias, FAdd, FFlat, AValue, GetAspect(), FMinRadius, FRadius);
}
void TAspectRotation::SetAspectRotation(float ARotation, float AAspect) {
  SetParams(FAntiAlias, FAdd, FFlat, ARotation, AAspect, FMinRadius, FRadius);
}
void TAspectRotation::SetFlat(float AValue) {
  SetParams(FAntiAlias, FAdd, AValue, GetRotation(), GetAspect(), FMinRadius, FRadius);
}
void TAspectRotation::SetAdd(float AValue) {
  SetParams(FAntiAlias, AValue, FFlat, GetRotation(), GetAspect(), FMinRadius, FRadius);
}
void TAspectRotation::SetAntiAlias(bool AValue) {
  SetParams(AValue, FAdd, FFlat, GetRotation(), GetAspect(), FMinRadius, FRadius);
}

void TAspectRotation::SetShapeImage(bool AUseShapeImage, sSize ASize, float AScale) {
  FUseShapeImage = AUseShapeImage;
  FShapeSize = AUseShapeImage ? ASize : sSize{0, 0};
  FShapeScale = AUseShapeImage ? AScale : 100.0f;
  // Taking up or dropping a bitmap nib changes which parts can be hit and disables the gradient
  // toggle, so the hover state is re-evaluated at the cursor.
  UpdateHover(mapFromGlobal(QCursor::pos()));
  Change();
}

void TAspectRotation::SetShapeScale(float AValue) {
  // Compared after clamping, so an out-of-range request that clamps to the current scale does
  // nothing.
  const float v = ClampShapeScale(AValue, FShapeSize);
  if (v == FShapeScale) return;
  FShapeScale = v;
  Change();
  DrawShape();
  DrawImages();
}

void TAspectRotation::SetMaxRadius(float AValue) {
  // Only the limit is stored; a radius above it stays until the next SetParams clamps it.
  FMaxRadius = ClampNibMaxRadius(AValue);
}

void TAspectRotation::SetGradient(bool AValue) {
  if (AValue == FGradient) return;
  FGradient = AValue;
  DrawShape();
  DrawImages();
}

void TAspectRotation::SetDisplayScale(float AValue) {
  if (AValue == FDisplayScale) return;
  FDisplayScale = AValue;
  // While hidden the value is kept but nothing is drawn; the next draw picks it up.
  if (!isVisible()) return;
  DrawShape();
  DrawImages();
}

void TAspectRotation::SetBodyHeavy(TColor32 AValue) {
  if (AValue == FBodyHeavy) return;
  FBodyHeavy = AValue;
  DrawShape();
  DrawImages();
}

void TAspectRotation::SetBodyLight(TColor32 AValue) {
  if (AValue == FBodyLight) return;
  FBodyLight = AValue;
  DrawShape();
  DrawImages();
}

void TAspectRotation::SetBorderColor(TColor32 AValue) {
  if (AValue == FBorderColor) return;
  FBorderColor = AValue;
  // Only the handles use this colour, so the nib needs no redraw.
  DrawImages();
}

void TAspectRotation::SetSupportAspect(bool AValue) {
  if (AValue == FSupportAspect) return;
  FSupportAspect = AValue;
  DrawImages();
}

void TAspectRotation::SetSupportDrop(bool AValue) {
  if (AValue == FSupportDrop) return;
  FSupportDrop = AValue;
  DrawImages();
}

void TAspectRotation::SetAspectUnit(const QString& AValue) {
  if (AValue == FAspectUnit) return;
  FAspectUnit = AValue;
  // The aspect unit's width feeds the layout, so both the measurements and the layout are redone.
  MeasureLabels();
  DrawImages();
}

void TAspectRotation::SetRotationUnit(const QString& AValue) {
  if (AValue == FRotationUnit) return;
  FRotationUnit = AValue;
  // The rotation unit only widens its label's drawing box, so its width alone is refreshed.
  FRotationUnitWidth = MeasureTextSize(FFont, FRotationUnit).x;
  DrawImages();
}

void TAspectRotation::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  SetStandardMouseEvents(!AValue);
  // Turning read-only on cancels any drag in progress.
  if (AValue) FDragPart = arNone;
}

void TAspectRotation::DrawShape() {
  // Without a prepared work bitmap there is nothing to clear, and the owner is not asked to draw.
  if (!FWork.GetPrepared()) return;
  FWork.SetColor(Color32White);
  (void)FWork.Clear();
  if (OnDrawPreview) OnDrawPreview(*this);
}

void TAspectRotation::DrawImages() {
  const int32_t w = FImage.Width();
  const int32_t h = FImage.Height();
  // Without a prepared picture only a repaint is requested.
  if (!FImage.GetPrepared()) {
    update();
    return;
  }
  (void)FImage.FillRectangle(sRect{0, 0, w, h}, SysColor32Window, BlendCopy, BlendCopy);
  (void)FImage.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32GrayText, BlendCopy, BlendCopy);
  (void)FImage.FillRectangle(sRect{2, h - 16, w - 2, h - 2}, SysColor32BtnFace, BlendCopy,
                             BlendCopy);

  // Both labels are greyed when flatness is not supported.
  const TColor32 ink = FSupportAspect ? SysColor32WindowText : SysColor32GrayText;
  const auto drawLabel = [&](const sRect& ALabel, int32_t AUnitWidth, float AValue,
                             const QString& AUnit) {
    // The box is widened by the unit's width, and the text is right-aligned, so the number keeps
    // its column and the unit trails it: a flatness of 37 with "%" reads "37%".
    sRect box = ALabel;
    box.x1 += AUnitWidth;
    const QString text = QString::fromStdString(FormatNumber("%1.0f", AValue)) + AUnit;
    (void)FImage.DrawText(U16(text), box, FFont, ink, kLabelFormat | DT_RIGHT);
  };
  drawLabel(FLayout.AspectLabel, FAspectUnitWidth, GetAspect(), FAspectUnit);
  drawLabel(FLayout.RotationLabel, FRotationUnitWidth, GetRotation(), FRotationUnit);

  // The owner's nib is copied inside the frame at (2, 2), matching the inset chosen in
  // ResizeImages.
  if (FWork.GetPrepared())
    (void)FImage.BlendImage(2, 2, FWork.Width(), FWork.Height(), FWork, 0, 0, BlendCopy, BlendCopy);

  // The ellipse and handles appear only while the pointer is over the control or a drag is
  // running.
  if (FHover || FDragPart != arNone) {
    const TColor32 edgeHalf = WithAlpha(FBorderEdge, 128);
    (void)FImage.DrawPolyLine(FPoints.data(), kAspectRotationPoints, edgeHalf, LerpByteSingle,
                              BlendKeep);
    (void)FImage.DrawLine(FMinPoints[0], FPoints[0], edgeHalf, LerpByteSingle, BlendKeep);
    // Each handle is an edge-coloured disc of radius 2.25 with a border-coloured disc of radius
    // 1.25 on top.
    const auto handle = [&](TPointSingle P) {
      (void)FImage.FillCircle(P, 2.25f, FBorderEdge, LerpByteSingle, BlendKeep);
      (void)FImage.FillCircle(P, 1.25f, FBorderColor, LerpByteSingle, BlendKeep);
    };
    handle(FPoints[0]);
    handle(FMinPoints[0]);
    if (FSupportAspect) handle(FPoints[kAspectRotationHandlePoint]);
  }

  const auto blendArrow = [&](const sRect& At, int32_t Kind, TGlyphState State) {
    const TMemoryGraphic& arrow = AppearanceManager().GetArrowImage(Kind, State);
    (void)FImage.BlendImage(At.x0, At.y0, arrow.Width(), arrow.Height(), arrow, 0, 0,
                            LerpByteSingle, BlendKeep);
  };
  // The drop arrow appears only when supported; the gradient toggle's arrow is always drawn.
  if (FSupportDrop) blendArrow(FLayout.DropArrow, 1, FDropArrowState);
  blendArrow(FLayout.Gradient, 5, FGradientState);
  update();
}

TAspectRotationPart TAspectRotation::GetAreaType(const QPoint& APos) const {
  // Hit testing works on a snapshot of the layout, the current handle points and the flags, so it
  // reflects the last CalcPoints.
  TAspectRotationHitState s;
  s.Layout = FLayout;
  s.RadiusHandle = FPoints[0];
  s.MinRadiusHandle = FMinPoints[0];
  s.AspectHandle = FPoints[kAspectRotationHandlePoint];
  s.UseShapeImage = FUseShapeImage;
  s.SupportAspect = FSupportAspect;
  s.SupportDrop = FSupportDrop;
  s.GradientDisabled = FGradientState == gsDisabled;
  return GetAspectRotationPart(s, TPoint{APos.x(), APos.y()});
}

bool TAspectRotation::HitTest(const QPoint& APos) const {
  return isEnabled() && GetAreaType(APos) != arNone;
}

bool TAspectRotation::IsEditing() const {
  return FEdit != nullptr && !FEdit->isHidden();
}

void TAspectRotation::UpdateHover(const QPoint& APos) {
  const TAspectRotationPart under = GetAreaType(APos);
  // During a drag, the dragged part keeps its hint and cursor even when the pointer leaves it.
  const TAspectRotationPart part = FDragPart != arNone ? FDragPart : under;
  if (part == arNone) {
    SetHint(QString());
    FHintArea = arNone;
  } else if (part != FHintArea || GetHint().isEmpty()) {
    SetHint(QString::fromUtf8(AspectRotationPartHint(part)));
    FHintArea = part;
  }
  switch (AspectRotationPartCursor(part)) {
    case TAspectRotationCursor::Hand:
      setCursor(Qt::PointingHandCursor);
      break;
    case TAspectRotationCursor::Text:
      setCursor(Qt::IBeamCursor);
      break;
    case TAspectRotationCursor::Default:
      unsetCursor();
      break;
  }
  // The button states follow the part under the pointer, not the dragged part.
  const TGlyphState drop = under == arDrop ? gsActive : gsNone;
  const TGlyphState toggle = FUseShapeImage ? gsDisabled : under == arGradient ? gsActive : gsNone;
  // A redraw happens only when a button state actually changes.
  if (drop != FDropArrowState || toggle != FGradientState) {
    FDropArrowState = drop;
    FGradientState = toggle;
    DrawImages();
  }
}

void TAspectRotation::MouseEnter() {
  if (!HotTrackEnter(this)) return;
  FHover = true;
  UpdateHover(mapFromGlobal(QCursor::pos()));
  DrawImages();
}

void TAspectRotation::MouseLeave() {
  if (!HotTrackCheck(this)) return;
  FHover = false;
  // The point passed lies far outside the control instead of at the cursor.
  UpdateHover(QPoint(-65536, -65536));
  DrawImages();
}

void TAspectRotation::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  // FLastPos is the reference for the first drag step and for a later double click.
  FLastPos = p;
  FDragPart = GetAreaType(p);
  switch (FDragPart) {
    case arDrop:
      // FPopupForm is a QPointer, so it reads as null again once the opened list is destroyed.
      if (FPopupForm.isNull() && OnShowPopupForm) {
        // The list is placed at the top-left corner of the bottom band, in screen coordinates.
        const QPoint at = mapToGlobal(QPoint(0, height() - 16));
        OnShowPopupForm(*this, at.x(), at.y());
      }
      break;
    case arGradient:
      SetGradient(!FGradient);
      break;
    case arAspectLabel:
    case arRotationLabel:
      StartEdit(FDragPart);
      break;
    default:
      break;
  }
}

void TAspectRotation::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // Without a drag part or a held left button, a move only updates the hover state.
  if (FDragPart == arNone || !Event->buttons().testFlag(Qt::LeftButton)) {
    UpdateHover(p);
    if (!FHover) {
      FHover = true;
      DrawImages();
    }
    return;
  }
  // A read-only or hidden control keeps its drag part but ignores the motion.
  if (!isVisible() || !isEnabled() || FReadOnly) return;
  (void)HotTrackEnterAnyCapture(this);
  DragTo(p, Event->modifiers());
  FLastPos = p;
}

void TAspectRotation::DragTo(const QPoint& APos, Qt::KeyboardModifiers AModifiers) {
  // Radius-type parts step by the horizontal motion since the last event, while flatness and
  // rotation are read from the pointer's absolute place relative to the centre.
  const int32_t dx = APos.x() - FLastPos.x();
  const bool shift = AModifiers.testFlag(Qt::ShiftModifier);
  switch (FDragPart) {
    case arRadius:
      SetRadius(NibRadiusDragStep(FRadius, dx, false));
      break;
    case arShapeScale:
      SetShapeScale(NibRadiusDragStep(FShapeScale, dx, true));
      break;
    case arMinRadius:
      SetMinRadius(NibMinRadiusDragStep(FMinRadius, dx, shift));
      break;
    case arAspectRotation: {
      float aspect = 0;
      float rotation = 0;
      NibAspectRotationAt(TPointSingle{float(APos.x()), float(APos.y())},
                          AspectRotationCenter(width(), height()),
                          AspectRotationHandleRadius(width(), height()), shift, aspect, rotation);
      // Ctrl changes flatness alone, Alt changes rotation alone, and otherwise both change.
      if (AModifiers.testFlag(Qt::ControlModifier)) {
        SetAspect(aspect);
      } else if (AModifiers.testFlag(Qt::AltModifier)) {
        SetRotation(rotation);
      } else {
        SetAspectRotation(rotation, aspect);
      }
      break;
    }
    default:
      break;
  }
}

void TAspectRotation::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || FReadOnly) return;
  // Ending the drag lets UpdateHover return to the part under the pointer.
  FDragPart = arNone;
  UpdateHover(Event->position().toPoint());
  DrawImages();
}

void TAspectRotation::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const QPoint p = Event->position().toPoint();
  // The check on FLastPos, which the first click stored, keeps double clicks on the gradient
  // toggle from also resetting flatness and rotation.
  if (!FReadOnly && InRect(FLayout.Preview, p) && !InRect(FLayout.Gradient, FLastPos)) {
    SetRotation(0);
    SetAspect(0);
  }
  // The second click also acts as a press, so a double click on the toggle flips it back, and one
  // on a label opens the edit.
  mousePressEvent(Event);
}

void TAspectRotation::StartEdit(TAspectRotationPart APart) {
  if (FReadOnly || IsEditing()) return;
  TNumMngr& model = APart == arAspectLabel ? FAspect : FRotation;
  const sRect r = APart == arAspectLabel ? FLayout.AspectLabel : FLayout.RotationLabel;
  // The old value is kept so that EditExit can restore it when the edit is not accepted.
  FOldValue = model.GetValue();
  FEditModel = &model;
  FEdit->setFrame(false);
  FEdit->SetFormatString("%1.0f");
  QFont editFont(QString::fromStdU16String(FFont.Name));
  // A non-positive font height falls back to 12 pixels.
  editFont.setPixelSize(FFont.Height > 0 ? FFont.Height : 12);
  FEdit->setFont(editFont);
  FEdit->OnExit = [this](TCustomEditEx&) { EditExit(); };
  FEdit->SetAssociate(&model);
  FEdit->setGeometry(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  FEdit->show();
  FEdit->raise();
  FEdit->setFocus();
  FEdit->selectAll();
  // Any mouse grab is released so that the edit, not the gauge, receives the next clicks.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  FEdit->DoEnter();
}

void TAspectRotation::EditExit() {
  // Esc (or any end but acceptance) puts the value back.
  if (FEdit->EditResult() != mrOk && FEditModel != nullptr) FEditModel->SetValue(FOldValue);
  // The model itself was already written through the edit's associate; here only the link is
  // dropped.
  FEditModel = nullptr;
  FEdit->OnExit = nullptr;
  FEdit->hide();
  FEdit->SetAssociate(nullptr);
  if (QWidget* parent = parentWidget()) parent->setFocus();
  // The press on the label had set the drag part; clearing it keeps later moves from counting as a
  // drag.
  FDragPart = arNone;
}
