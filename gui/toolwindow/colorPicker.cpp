/*
 * Qt controls for four picker kinds (area, slider, triangle and circle) built on one base class.
 * The base owns a TColorManager holding the current colour, the marker picture FPos and two
 * surfaces. Subclasses draw the static picture into FWork in RebuildImage; Paint composes FWork
 * and the markers into FImage, which paintEvent draws at FMargin. A setter or a drag stores new
 * values in the manager, and Changed then raises OnChange, rebuilds and paints. A press picks the
 * part under the pointer, moves keep applying to that part, and the release ends the drag and may
 * raise OnClick. ChangeColorPickerKind detaches the manager to replace a picker with another kind.
 */
#include "gui/toolwindow/colorPicker.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "gui/base/ttcQt.h"
#include "main/ui/appearance.h"

namespace {

// The most markers any kind reports: the slider picker reports three, the others two.
constexpr int32_t kMaxMarkers = 3;

// With a margin of (4, 2), a press at (10, 10) becomes picture point (6, 8).
TPoint PicturePoint(const QPoint& APos, const QPoint& AMargin) {
  return TPoint{APos.x() - AMargin.x(), APos.y() - AMargin.y()};
}

}  // namespace

// ---- TCustomColorPicker ----

TCustomColorPicker::TCustomColorPicker(QWidget* AOwner, TColorPickerSpace ADefault,
                                       int32_t APosIndex)
    : TQrGraphicControl(AOwner),
      FType(ADefault),
      FManager(std::make_unique<TColorManager>()),
      FPos(AppearanceManager().GetPosImage(APosIndex)),
      FImage(SysColor32BtnFace),
      // The static picture is cleared to the button face without alpha: a
      // pixel of it with alpha belongs to a drawn part, which is how the disc
      // picker tells its disc and bar from the empty corners.
      FWork(SysColor32BtnFaceClear) {}

TCustomColorPicker::~TCustomColorPicker() = default;

void TCustomColorPicker::SetColorSpace(TColorPickerSpace ASpace) {
  // An unchanged or unsupported space is ignored.
  if (ASpace == FType || !ColorPickerSpaceIn(GetSupportSpaces(), ASpace)) return;
  if (FManager) {
    // The colour is stored again with only its space tag changed, and no OnChange is raised.
    TColorPickerValue v = FManager->GetColors();
    v.space = ASpace;
    FManager->SetColors(v);
  }
  // RebuildImage is virtual, so the subclass draws its picture in the new space.
  FType = ASpace;
  (void)RebuildImage();
  Paint();
}

void TCustomColorPicker::SetSliderColorChange(bool AValue) { FSliderColorChange = AValue; }

void TCustomColorPicker::SetColors(const TColorPickerValue& AValue) {
  if (!FManager) return;
  // A result of 0 means the colours are equal, so nothing happens. A result of 2 rebuilds the
  // static picture before OnChange. Any other result stores and reports the colour without
  // redrawing here.
  const int32_t eq = IsEqualPickerColor(FManager->GetColors(), AValue);
  if (eq == 0) return;
  FManager->SetColors(AValue);
  if (eq == 2) {
    (void)RebuildImage();
    Paint();
  }
  if (OnChange) OnChange(*this);
}

TColorPickerValue TCustomColorPicker::GetColors() const { return CurrentColor(); }

int32_t TCustomColorPicker::GetPickerKind() const {
  // Checked by dynamic type: a TColorPicker, or any other subclass, counts as the area kind.
  if (dynamic_cast<const TSliderColorPicker*>(this) != nullptr) return kColorPickerKindSlider;
  if (dynamic_cast<const TTriangleColorPicker*>(this) != nullptr) return kColorPickerKindTriangle;
  if (dynamic_cast<const TCircleColorPicker*>(this) != nullptr) return kColorPickerKindCircle;
  return kColorPickerKindArea;
}

void TCustomColorPicker::AttachManager(std::unique_ptr<TColorManager> AManager) {
  // Replacing the manager does not redraw; the caller rebuilds and paints.
  FManager = std::move(AManager);
}

// Leaves the picker detached: FManager is null, and every colour path tests for that.
std::unique_ptr<TColorManager> TCustomColorPicker::DetachManager() { return std::move(FManager); }

void TCustomColorPicker::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The picture is rebuilt now rather than in resizeEvent, which a hidden control receives only
  // when shown.
  setGeometry(ALeft, ATop, AWidth, AHeight);
  (void)RebuildImage();
  Paint();
}

void TCustomColorPicker::Paint() {
  // A control hidden on purpose does nothing; one merely not shown yet (a
  // child of a parent still hidden) prepares its picture for the first show.
  if (parentWidget() == nullptr ||
      (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
    return;
  }
  // Sized for the kind with the most markers.
  TPickerMarker markers[kMaxMarkers];
  // A detached picker composes its static picture with no markers.
  const int32_t n = FManager ? CollectMarkers(markers) : 0;
  (void)ComposePickerImage(FImage, FWork, FPos, markers, n);
  update();
}

void TCustomColorPicker::SetPopupMenu(QMenu* AMenu) { FPopupMenu = AMenu; }

QMenu* TCustomColorPicker::GetPopupMenu() const { return FPopupMenu.data(); }

TColorPickerValue TCustomColorPicker::CurrentColor() const {
  // A detached picker answers a default-constructed colour.
  return FManager ? FManager->GetColors() : TColorPickerValue{};
}

void TCustomColorPicker::StoreTriple(const TPickerTriple& ATriple) {
  // The triple is read as components of the picker's current space, FType.
  if (FManager) FManager->SetValues(FType, ATriple.v[0], ATriple.v[1], ATriple.v[2]);
}

void TCustomColorPicker::Changed() {
  // A detached picker holds no colour: its setters store nothing and report
  // nothing.
  if (!FManager) return;
  if (OnChange) OnChange(*this);
  (void)RebuildImage();
  Paint();
}

bool TCustomColorPicker::PrepareSurfaces(int32_t AWidth, int32_t AHeight) {
  // A zero or negative size prepares nothing; the subclass's RebuildImage then draws nothing and
  // returns false.
  if (AWidth <= 0 || AHeight <= 0) return false;
  // At the same size only FWork is cleared, since the next composition overwrites all of FImage.
  if (FWork.Width() == AWidth && FWork.Height() == AHeight && FWork.GetPrepared() &&
      FImage.GetPrepared()) {
    return FWork.Clear();
  }
  // A new size resizes both surfaces. If FWork fails, FImage keeps its old size.
  return FWork.SetSize(AWidth, AHeight) && FImage.SetSize(AWidth, AHeight);
}

void TCustomColorPicker::paintEvent(QPaintEvent* /*Event*/) {
  // Nothing is drawn before the first successful preparation.
  if (!FImage.GetPrepared()) return;
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)FImage.Draw(dc, FMargin.x(), FMargin.y(), FImage.Width(), FImage.Height(), 0, 0);
}

void TCustomColorPicker::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  (void)RebuildImage();
  Paint();
}

void TCustomColorPicker::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // Only a left press arms a click and starts a drag.
  FClickArmed = true;
  MouseDownAt(Event->position().toPoint());
}

void TCustomColorPicker::mouseMoveEvent(QMouseEvent* Event) {
  // Moves arrive with any buttons held; subclasses act only while a part is being dragged.
  MouseMoveAt(Event->position().toPoint());
}

void TCustomColorPicker::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const QPoint pos = Event->position().toPoint();
  MouseUpAt(pos);
  // A click is an armed press released inside the control. A release outside still ends the drag
  // but raises no OnClick.
  const bool click = FClickArmed && rect().contains(pos);
  FClickArmed = false;
  if (click && OnClick) OnClick(*this);
}

void TCustomColorPicker::contextMenuEvent(QContextMenuEvent* Event) {
  bool handled = false;
  // The handler may set handled to keep the menu from opening.
  if (OnContextPopup) OnContextPopup(*this, Event->pos(), handled);
  if (!handled && FPopupMenu) FPopupMenu->popup(Event->globalPos());
}

// ---- TColorPicker ----

TColorPicker::TColorPicker(QWidget* AOwner)
    : TCustomColorPicker(AOwner, ColorPickerKindDefaultSpace(kColorPickerKindArea), 0) {}

bool TColorPicker::RebuildImage() {
  // The layout follows the control size and the marker width, and the margin centres the picture
  // in the control.
  FLayout = CalcAreaPickerLayout(width(), height(), FPos.Width());
  if (!PrepareSurfaces(FLayout.width, FLayout.height)) return false;
  const TPoint m = PickerMargin(width(), height(), FLayout.width, FLayout.height);
  FMargin = QPoint(m.x, m.y);
  // The result is false when drawing fails.
  return DrawAreaPicker(FWork, FLayout, FType, CurrentColor(), FSliderColorChange);
}

TColorPickerSpaces TColorPicker::GetSupportSpaces() const {
  return ColorPickerKindSpaces(kColorPickerKindArea);
}

void TColorPicker::SetColorSpace(TColorPickerSpace ASpace) {
  // Runs after the base even when the base ignored the space, so the picture is always redrawn
  // here.
  TCustomColorPicker::SetColorSpace(ASpace);
  (void)RebuildImage();
  Paint();
}

void TColorPicker::SetSliderColorChange(bool AValue) {
  // The flag changes the drawn picture, so the area picker redraws at once.
  TCustomColorPicker::SetSliderColorChange(AValue);
  (void)RebuildImage();
  Paint();
}

void TColorPicker::SetColors(const TColorPickerValue& AValue) {
  TCustomColorPicker::SetColors(AValue);
  // The components are read back and stored again through the setters below.
  ResendComponents();
}

void TColorPicker::SetBarValue(float AValue) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // Axis 0 maps the bar to a component index of the triple for the current space.
  t.v[ColorPickerAxisComponent(FType, 0)] = AValue;
  // Unlike the triangle and circle setters, this has no equality test: the value is stored and
  // reported even when unchanged.
  StoreTriple(t);
  Changed();
}

void TColorPicker::SetAreaValues(float AHorizontal, float AVertical) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  t.v[ColorPickerAxisComponent(FType, 1)] = AHorizontal;
  t.v[ColorPickerAxisComponent(FType, 2)] = AVertical;
  StoreTriple(t);
  Changed();
}

void TColorPicker::ResendComponents() {
  const TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // SetBarValue and SetAreaValues each run Changed, so one resend raises OnChange twice.
  SetBarValue(t.v[ColorPickerAxisComponent(FType, 0)]);
  SetAreaValues(t.v[ColorPickerAxisComponent(FType, 1)], t.v[ColorPickerAxisComponent(FType, 2)]);
}

void TColorPicker::ApplyPart(const QPoint& APos) {
  const TPoint p = PicturePoint(APos, FMargin);
  // With cpNone, a press outside both parts, nothing changes.
  if (FDragPart == cpSquare) {
    const TPickerPair v = AreaPickerSquareValues(FLayout, FType, p.x, p.y);
    SetAreaValues(v.a, v.b);
  } else if (FDragPart == cpBar) {
    SetBarValue(AreaPickerBarValue(FLayout, FType, p.y));
  }
}

void TColorPicker::MouseDownAt(const QPoint& APos) {
  if (!FManager) return;
  const TPoint p = PicturePoint(APos, FMargin);
  // The part is chosen once, at the press, and later moves keep to it even outside it.
  FDragPart = AreaPickerPartAt(FLayout, p.x, p.y);
  // Applied at once, so a click without a move already sets the value.
  ApplyPart(APos);
}

void TColorPicker::MouseMoveAt(const QPoint& APos) {
  if (FDragPart != cpNone && FManager) ApplyPart(APos);
}

void TColorPicker::MouseUpAt(const QPoint& /*APos*/) { FDragPart = cpNone; }

int32_t TColorPicker::CollectMarkers(TPickerMarker* AOut) const {
  const TAreaPickerMarkers m = AreaPickerMarkers(FLayout, FType, CurrentColor(), FPos.Width());
  AOut[0] = m.area;
  AOut[1] = m.bar;
  // The area marker comes first, then the bar's.
  return 2;
}

// ---- TSliderColorPicker ----

TSliderColorPicker::TSliderColorPicker(QWidget* AOwner)
    : TCustomColorPicker(AOwner, ColorPickerKindDefaultSpace(kColorPickerKindSlider), 3) {}

bool TSliderColorPicker::RebuildImage() {
  FLayout = CalcSliderPickerLayout(width(), height(), FPos.Width(), FPos.Height());
  if (!PrepareSurfaces(FLayout.width, FLayout.height)) return false;
  // The sliders read the mouse in control coordinates, so the picture stands
  // at the control's corner. It is never smaller than the control, so
  // centring it would give a margin of 0 or below; below 0 (a control under
  // 57 pixels high) the sliders would be drawn above the rows that take
  // their clicks. Kept at 0, the picture is cut at the bottom instead.
  const TPoint m = PickerMargin(width(), height(), FLayout.width, FLayout.height);
  FMargin = QPoint(std::max(m.x, 0), std::max(m.y, 0));
  return DrawSliderPicker(FWork, FLayout, FType, CurrentColor(), FSliderColorChange);
}

TColorPickerSpaces TSliderColorPicker::GetSupportSpaces() const {
  return ColorPickerKindSpaces(kColorPickerKindSlider);
}

void TSliderColorPicker::SetColorSpace(TColorPickerSpace ASpace) {
  TCustomColorPicker::SetColorSpace(ASpace);
  (void)RebuildImage();
  Paint();
}

void TSliderColorPicker::SetSliderColorChange(bool AValue) {
  TCustomColorPicker::SetSliderColorChange(AValue);
  (void)RebuildImage();
  Paint();
}

void TSliderColorPicker::SetColors(const TColorPickerValue& AValue) {
  TCustomColorPicker::SetColors(AValue);
  ResendComponents();
}

void TSliderColorPicker::SetSliderValue(int32_t AIndex, float AValue) {
  // Only components 0 to 2 have sliders.
  if (AIndex < 0 || AIndex > 2) return;
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // An unchanged value stores and reports nothing, so resending the current colour raises no
  // OnChange.
  if (t.v[AIndex] == AValue) return;
  t.v[AIndex] = AValue;
  StoreTriple(t);
  Changed();
}

void TSliderColorPicker::ResendComponents() {
  const TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  for (int32_t i = 0; i < 3; ++i)
    SetSliderValue(i, t.v[i]);
}

void TSliderColorPicker::ApplyIndex(const QPoint& APos) {
  if (FDragIndex >= 0 && FDragIndex <= 2) {
    // A slider takes its value from the x position alone.
    SetSliderValue(FDragIndex, SliderPickerValue(FLayout, FType, FDragIndex, APos.x()));
    return;
  }
  // Index 3 is the colour field; -1, set on release, does nothing.
  if (FDragIndex != 3) return;
  const TPoint p = SliderPickerClampToField(FLayout, APos.x(), APos.y());
  // The pixel is read from FWork, the static picture without markers, at a point clamped into the
  // field.
  const TColor32 c = FWork.GetPixelClamped(p.x, p.y);
  // Stored as RGB fractions whatever the picker's space: a channel of 255 becomes 1.0 and 128
  // about 0.502. MouseDownAt and MouseMoveAt have checked FManager before this runs.
  FManager->SetValues(cpRGB, float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f);
  Changed();
}

void TSliderColorPicker::MouseDownAt(const QPoint& APos) {
  if (!FManager) return;
  // Rows are hit-tested in control coordinates, not picture coordinates, which matches the margin
  // kept at 0.
  FDragIndex = SliderPickerIndexAt(FLayout, APos.x(), APos.y());
  ApplyIndex(APos);
}

void TSliderColorPicker::MouseMoveAt(const QPoint& APos) {
  if (FDragIndex >= 0 && FManager) ApplyIndex(APos);
}

void TSliderColorPicker::MouseUpAt(const QPoint& /*APos*/) { FDragIndex = -1; }

int32_t TSliderColorPicker::CollectMarkers(TPickerMarker* AOut) const {
  const TColorPickerValue v = CurrentColor();
  // One marker per component, in component order.
  for (int32_t i = 0; i < 3; ++i)
    AOut[i] = SliderPickerMarker(FLayout, FType, v, i, FPos.Width(), FPos.Height());
  return 3;
}

// ---- TTriangleColorPicker ----

TTriangleColorPicker::TTriangleColorPicker(QWidget* AOwner)
    : TCustomColorPicker(AOwner, ColorPickerKindDefaultSpace(kColorPickerKindTriangle), 0) {}

bool TTriangleColorPicker::RebuildImage() {
  // The HSV flag selects one layout variant; any other space uses the other.
  FLayout = CalcTrianglePickerLayout(width(), height(), FPos.Width(), FType == cpHSV);
  // The picture is square, width by width.
  if (!PrepareSurfaces(FLayout.width, FLayout.width)) return false;
  const TPoint m = PickerMargin(width(), height(), FLayout.width, FLayout.width);
  FMargin = QPoint(m.x, m.y);
  return DrawTrianglePicker(FWork, FLayout, FType == cpHSV, CurrentColor());
}

TColorPickerSpaces TTriangleColorPicker::GetSupportSpaces() const {
  return ColorPickerKindSpaces(kColorPickerKindTriangle);
}

void TTriangleColorPicker::SetColorSpace(TColorPickerSpace ASpace) {
  TCustomColorPicker::SetColorSpace(ASpace);
  (void)RebuildImage();
  Paint();
}

void TTriangleColorPicker::SetSliderColorChange(bool AValue) {
  TCustomColorPicker::SetSliderColorChange(AValue);
  (void)RebuildImage();
  Paint();
}

void TTriangleColorPicker::SetColors(const TColorPickerValue& AValue) {
  TCustomColorPicker::SetColors(AValue);
  ResendComponents();
}

void TTriangleColorPicker::SetHue(float AHue) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // Hue is component 0; an unchanged hue does nothing.
  if (t.v[0] == AHue) return;
  t.v[0] = AHue;
  StoreTriple(t);
  Changed();
}

void TTriangleColorPicker::SetAreaValues(float ASaturation, float AValueOrLightness) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // The store is skipped only when both components are unchanged.
  if (t.v[1] == ASaturation && t.v[2] == AValueOrLightness) return;
  t.v[1] = ASaturation;
  t.v[2] = AValueOrLightness;
  StoreTriple(t);
  Changed();
}

void TTriangleColorPicker::ResendComponents() {
  const TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // Saturation and value or lightness go first, then hue; each stores only on a change.
  SetAreaValues(t.v[1], t.v[2]);
  SetHue(t.v[0]);
}

void TTriangleColorPicker::ApplyPart(const QPoint& APos) {
  const TPoint p = PicturePoint(APos, FMargin);
  if (FDragPart == tcpCircle) {
    // The ring gives a hue from the point's position.
    SetHue(TrianglePickerRingHue(FLayout, p.x, p.y));
  } else if (FDragPart == tcpArea) {
    const TPickerPair v = TrianglePickerAreaValues(FLayout, FType == cpHSV, p.x, p.y);
    SetAreaValues(v.a, v.b);
  }
}

void TTriangleColorPicker::MouseDownAt(const QPoint& APos) {
  if (!FManager) return;
  const TPoint p = PicturePoint(APos, FMargin);
  // With tcpNone, off both the ring and the triangle, later moves do nothing.
  FDragPart = TrianglePickerPartAt(FLayout, p.x, p.y);
  ApplyPart(APos);
}

void TTriangleColorPicker::MouseMoveAt(const QPoint& APos) {
  if (FDragPart != tcpNone && FManager) ApplyPart(APos);
}

void TTriangleColorPicker::MouseUpAt(const QPoint& /*APos*/) { FDragPart = tcpNone; }

int32_t TTriangleColorPicker::CollectMarkers(TPickerMarker* AOut) const {
  const TTrianglePickerMarkers m =
      TrianglePickerMarkers(FLayout, FType == cpHSV, CurrentColor(), FPos.Width(), FPos.Height());
  AOut[0] = m.ring;
  AOut[1] = m.area;
  return 2;
}

// ---- TCircleColorPicker ----

TCircleColorPicker::TCircleColorPicker(QWidget* AOwner)
    : TCustomColorPicker(AOwner, ColorPickerKindDefaultSpace(kColorPickerKindCircle), 0) {}

bool TCircleColorPicker::RebuildImage() {
  FLayout = CalcCirclePickerLayout(width(), height(), FPos.Width());
  if (!PrepareSurfaces(FLayout.width, FLayout.height)) return false;
  const TPoint m = PickerMargin(width(), height(), FLayout.width, FLayout.height);
  FMargin = QPoint(m.x, m.y);
  return DrawCirclePicker(FWork, FLayout, FType, CurrentColor(), FSliderColorChange);
}

TColorPickerSpaces TCircleColorPicker::GetSupportSpaces() const {
  return ColorPickerKindSpaces(kColorPickerKindCircle);
}

void TCircleColorPicker::SetColorSpace(TColorPickerSpace ASpace) {
  TCustomColorPicker::SetColorSpace(ASpace);
  (void)RebuildImage();
  Paint();
}

void TCircleColorPicker::SetSliderColorChange(bool AValue) {
  TCustomColorPicker::SetSliderColorChange(AValue);
  (void)RebuildImage();
  Paint();
}

void TCircleColorPicker::SetColors(const TColorPickerValue& AValue) {
  TCustomColorPicker::SetColors(AValue);
  ResendComponents();
}

void TCircleColorPicker::SetBarValue(float AValue) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // Axis 0 selects which component the bar edits in the current space.
  const int32_t bar = ColorPickerAxisComponent(FType, 0);
  if (t.v[bar] == AValue) return;
  t.v[bar] = AValue;
  StoreTriple(t);
  Changed();
}

void TCircleColorPicker::SetCircleValues(float AHue, float ARadius) {
  TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  // The disc sets hue in component 0 and uses the component of axis 2 as its radius.
  const int32_t radius = ColorPickerAxisComponent(FType, 2);
  if (t.v[0] == AHue && t.v[radius] == ARadius) return;
  t.v[0] = AHue;
  t.v[radius] = ARadius;
  StoreTriple(t);
  Changed();
}

void TCircleColorPicker::ResendComponents() {
  const TPickerTriple t = PickerModelTriple(CurrentColor(), FType);
  SetBarValue(t.v[ColorPickerAxisComponent(FType, 0)]);
  SetCircleValues(t.v[0], t.v[ColorPickerAxisComponent(FType, 2)]);
}

void TCircleColorPicker::ApplyPart(const QPoint& APos) {
  const TPoint p = PicturePoint(APos, FMargin);
  if (FDragPart == ccpCircle) {
    // The disc's values are worked out with the marker width.
    const TPickerPair v = CirclePickerDiscValues(FLayout, FPos.Width(), p.x, p.y);
    SetCircleValues(v.a, v.b);
  } else if (FDragPart == ccpBar) {
    SetBarValue(CirclePickerBarValue(FLayout, p.y));
  }
}

void TCircleColorPicker::MouseDownAt(const QPoint& APos) {
  if (!FManager) return;
  const TPoint p = PicturePoint(APos, FMargin);
  // The part test reads FWork: only pixels with alpha, the disc and the bar, count as parts, since
  // the empty corners were cleared without alpha.
  FDragPart = CirclePickerPartAt(FLayout, FWork, p.x, p.y);
  ApplyPart(APos);
}

void TCircleColorPicker::MouseMoveAt(const QPoint& APos) {
  if (FDragPart != ccpNone && FManager) ApplyPart(APos);
}

void TCircleColorPicker::MouseUpAt(const QPoint& /*APos*/) { FDragPart = ccpNone; }

int32_t TCircleColorPicker::CollectMarkers(TPickerMarker* AOut) const {
  const TCirclePickerMarkers m =
      CirclePickerMarkers(FLayout, FType, CurrentColor(), FPos.Width(), FPos.Height());
  AOut[0] = m.disc;
  AOut[1] = m.bar;
  return 2;
}

// ---- Changing the kind ----

bool ChangeColorPickerKind(TCustomColorPicker*& APicker, int32_t AKind, TColorPickerSpace ASpace) {
  // Without a picker nothing changes.
  if (APicker == nullptr) return false;
  // A picker already of that kind returns true without a rebuild.
  if (APicker->GetPickerKind() == AKind) return true;
  TCustomColorPicker* old = APicker;
  QWidget* parent = old->parentWidget();
  TCustomColorPicker* next = nullptr;
  switch (AKind) {
    case kColorPickerKindArea: next = new TColorPicker(parent); break;
    case kColorPickerKindSlider: next = new TSliderColorPicker(parent); break;
    case kColorPickerKindTriangle: next = new TTriangleColorPicker(parent); break;
    case kColorPickerKindCircle: next = new TCircleColorPicker(parent); break;
    // An unknown kind returns false before the old picker is touched.
    default: return false;
  }
  // The old picker leaves its parent and hides, and the new one is hidden too, so the setters
  // below only rebuild: Paint returns early on an explicitly hidden control.
  old->setParent(nullptr);
  old->hide();
  next->hide();
  // The colour moves with the manager, leaving the old picker detached.
  next->AttachManager(old->DetachManager());
  // An unsupported space leaves the new picker on its kind's default space.
  if (ColorPickerSpaceIn(next->GetSupportSpaces(), ASpace)) next->SetColorSpace(ASpace);
  next->SetSliderColorChange(old->GetSliderColorChange());
  const QRect bounds = old->geometry();
  // The new picker takes the old one's place and size.
  next->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  next->SetPopupMenu(old->GetPopupMenu());
  // Handlers are moved, not copied, so the old picker keeps none.
  next->OnClick = std::move(old->OnClick);
  next->OnChange = std::move(old->OnChange);
  next->OnContextPopup = std::move(old->OnContextPopup);
  // The caller's pointer changes before the old picker is deleted.
  APicker = next;
  delete old;
  // Shown first, so the rebuild and Paint below compose the markers for the first time.
  next->show();
  (void)next->RebuildImage();
  next->Paint();
  return true;
}
