/*
 * Runs the lighting filter's dialog. It shows a top view of the light over a scaled copy of the
 * filter area, a side view for distance, tilt and spread, two colour cells, and number rows.
 * ReadControls fills FCurData, the SFltLight that FCurParam.data points at, and puts the ambient
 * colour and lightness into data0 and data1. NeedsUpdate compares these with the copies
 * StorePreParam keeps. SyncControl passes each sender's change on to the other views and returns
 * when the filter should refresh. The last confirmed values live in a function-local static, so
 * loadLastLighting4Params can rebuild parameters without the dialog.
 */
#include "gui/filters/lighting4Dialog.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "main/filters/lightingFilter.h"
#include "main/layers/Layer.h"
#include "main/paper/flowImage.h"
#include "main/raster/blocks.h"
#include "main/raster/imkit.h"
#include "main/ui/appearance.h"
#include "main/ui/color32.h"

namespace lighting4_dialog {

// Degrees to radians: the record holds tilt and heading in radians, while the boxes and views work
// in degrees.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr uint32_t kDefaultAmbient = 0xFFFFFEC7u;
constexpr uint32_t kGreyClear = 0xFF808080u;

// The defaults of each kind: colour, Z, intensity, range, heading, tilt,
// spread.
struct SLightKindDefaults {
  uint32_t color;
  int32_t z, intensity, range;
  float heading, tilt, spread;
};
// Indexed directly by TLightKind in LoadKindDefaults, so the rows must follow the kinds' values.
// The point light has intensity 300, range 100 and no direction; warm and spot share intensity
// 180, range 200, heading 120, tilt 30 and spread 10.
constexpr SLightKindDefaults kKindDefaults[3] = {
    {0xFFFCF9E9u, 50, 300, 100, 0, 0, 0},
    {0xFFFCF9E9u, 50, 180, 200, 120, 30, 10},
    {0xFFFCF9E9u, 50, 180, 200, 120, 30, 10},
};

// Any index other than warm or spot maps to a point light, including -1 from a combo box with
// nothing chosen.
TLightKind KindOf(int32_t AIndex) {
  return AIndex == lkWarm ? lkWarm : (AIndex == lkSpot ? lkSpot : lkPoint);
}

uint32_t CellColor(const TPickerColorCell& ACell) {
  // The cell's colour is taken with full alpha and returned packed as a BGRA word, the form the
  // record and the preview store.
  return PickerColorToColor32(ACell.GetSelectColor(), 255).bgra();
}

void SetCellColor(TPickerColorCell& ACell, uint32_t AColor) {
  ACell.SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(AColor)));
}

// The label is 44 wide, the edit sits right after it and is 48 wide, and the unit follows at +96.
// A row at left 240 therefore puts its edit at 284 and its unit at 336.
void SetupEditRow(TFormFilter& AForm, TLightEditRow& ARow, QWidget* AParent, const char* ACaption,
                  const char* AUnit, int32_t ALeft, int32_t ATop, float AMin, float AMax) {
  ARow.Label = MakeFilterCaption(AParent, ACaption, ALeft, ATop, 44);
  ARow.Edit = MakeFilterNumEdit(AParent, 5);
  ARow.Edit->setGeometry(ALeft + 44, ATop, 48, 20);
  ARow.Label->setBuddy(ARow.Edit);
  ARow.Unit = MakeFilterCaption(AParent, AUnit, ALeft + 96, ATop, 16);
  (void)ARow.Num.SetValues(0, AMin, AMax);
  ARow.Num.SetAmount(1);
  ARow.Edit->SetAssociate(&ARow.Num);
  // Binding sends the value's changes to the form, so SyncControl sees &ARow.Num as the sender, as
  // its checks expect.
  AForm.BindChange(ARow.Num);
}

void EnableEditRow(TLightEditRow& ARow, bool AEnabled) {
  ARow.Label->setEnabled(AEnabled);
  ARow.Edit->setEnabled(AEnabled);
  ARow.Unit->setEnabled(AEnabled);
}

// Draws a handle: a disc of radius 2 in the highlight colour holding one of
// radius 1 in the highlight-text colour.
void DrawLightHandle(TMemoryGraphic& AImage, TPointSingle AAt) {
  (void)AImage.FillCircle(AAt, 2.0f, SysColor32Highlight, LerpByteSingle, LerpByteSingle);
  (void)AImage.FillCircle(AAt, 1.0f, SysColor32HighlightText, LerpByteSingle, LerpByteSingle);
}

// The light's centre: a 5-pixel disc in the highlight colour holding a
// 3-pixel one in the highlight-text colour.
void DrawLightCentre(TMemoryGraphic& AImage, TPoint AAt) {
  (void)AImage.FillCircle(TPoint{AAt.x - 2, AAt.y - 2}, 5, SysColor32Highlight, LerpByteSingle,
                          LerpByteSingle);
  (void)AImage.FillCircle(TPoint{AAt.x - 1, AAt.y - 1}, 3, SysColor32HighlightText, LerpByteSingle,
                          LerpByteSingle);
}

// Two one-pixel rings: the outer one in the grey-text colour, the inner one in the window colour
// just inside it.
void DrawViewFrames(TMemoryGraphic& AImage) {
  const int32_t w = AImage.Width();
  const int32_t h = AImage.Height();
  (void)AImage.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32GrayText, BlendCopy, BlendCopy);
  (void)AImage.DrawRectangle(sRect{1, 1, w - 1, h - 1}, 1, SysColor32Window, BlendCopy, BlendCopy);
}

void CopyPicture(TMemoryGraphic& AImage, int32_t AX, int32_t AY, const TMTC& APicture) {
  // An empty picture, such as before Attach sized the surfaces, copies nothing.
  if (APicture.Width() <= 0 || APicture.Height() <= 0) return;
  (void)AImage.Copy(AX, AY, APicture.Width(), APicture.Height(),
                    reinterpret_cast<const TColor32*>(APicture.pixelAt(0, 0)), 0, 0,
                    APicture.Width(), APicture.Height());
}

}  // namespace lighting4_dialog

SLighting4Last& Lighting4Last() {
  // One record for the life of the process, shared by the dialog's StoreLastParams and by
  // loadLastLighting4Params.
  static SLighting4Last last;
  return last;
}

// ---- TLightPreview

TLightPreview::TLightPreview(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  // The grey fill is what Clear leaves behind the picture.
  FImage.SetColor(TColor32::FromBGRA(lighting4_dialog::kGreyClear));
  TColor32 clear = SysColor32Highlight;
  // The marker surface is cleared to a fully transparent colour, so only the drawn rings, lines
  // and handles blend over the picture.
  clear.a = 0;
  FPosImage.SetColor(clear);
  (void)FPosImage.SetSize(kLightMarkerSize, kLightMarkerSize);
}

bool TLightPreview::Attach(const CFlt4Core& AMngr) {
  // The picture is sized from the mask rectangle. Attach fails without a flow image or when
  // LightPictureSize finds no fitting size.
  const sRect& r = AMngr.MaskRect();
  const int32_t w = r.x1 - r.x0;
  const int32_t h = r.y1 - r.y0;
  sSize picture{};
  if (AMngr.FlowImage() == nullptr || !LightPictureSize(w, h, picture)) return false;
  FSrcSize = sSize{w, h};
  FTargetSize = picture;
  // The picture is centred in the control; for example, a 208-wide control and a 160-wide picture
  // give x 24.
  FTargetPos = TPoint{(width() - picture.x) / 2, (height() - picture.y) / 2};
  // Both surfaces take the picture's size: FSrcTC holds the scaled source, and FWork receives each
  // render.
  if (!FSrcTC.Resize(picture.x, picture.y) || !FWork.Resize(picture.x, picture.y)) return false;
  sBox from{};
  from.x = r.x0;
  from.y = r.y0;
  from.w = w;
  from.h = h;
  sBox to{};
  to.w = picture.x;
  to.h = picture.y;
  // The mask rectangle of the flow image is scaled into FSrcTC at its origin.
  CScaleImageTMTC scaler(AMngr.FlowImage()->Image(), &FSrcTC);
  if (!scaler.scale(from, to)) return false;
  // The marker position depends on the target size, which has just changed.
  FPos = LightMarkerPos(ControlSize(), FTargetSize, FRelativePos.x, FRelativePos.y);
  DrawImages();
  return true;
}

void TLightPreview::SetParams(const SFltLight& AParam, uint32_t AAmbient, int32_t ALightness,
                              bool AUpdate) {
  FKind = lighting4_dialog::KindOf(AParam.kind);
  // The record's positions carry a 0.5 offset. For example, posx 1.0 gives a relative x of 0.5,
  // the value ReadControls produces from an X position of 0.75.
  FRelativePos = sFPos{std::clamp(AParam.posx - 0.5f, -1.5f, 1.5f),
                       std::clamp(AParam.posy - 0.5f, -1.5f, 1.5f)};
  FZ = AParam.posz;
  // The record's theta is the negated heading in radians; theta of -π/2 gives a heading of 90.
  FHeading = float(-double(AParam.theta) / lighting4_dialog::kRadPerDeg);
  FPitch = float(double(AParam.phi) / lighting4_dialog::kRadPerDeg);
  FDiffuse = float(AParam.wide);
  FSourceColor = AParam.color.all;
  FIntensity = AParam.power;
  FRange = AParam.range;
  FAmbientColor = AAmbient;
  FLightness = ALightness;
  FPos = LightMarkerPos(ControlSize(), FTargetSize, FRelativePos.x, FRelativePos.y);
  FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
  // With AUpdate false the values are only stored: no OnChange fires and nothing is redrawn. This
  // lets loading avoid a round trip through SyncControl.
  if (!AUpdate) return;
  Changed();
}

void TLightPreview::SetX(float AValue) {
  // Unlike the other setters, SetX and SetY do no equality check; every call fires OnChange and
  // redraws.
  FRelativePos.x = std::clamp(AValue, -1.5f, 1.5f);
  FPos = LightMarkerPos(ControlSize(), FTargetSize, FRelativePos.x, FRelativePos.y);
  Changed();
}

void TLightPreview::SetY(float AValue) {
  FRelativePos.y = std::clamp(AValue, -1.5f, 1.5f);
  FPos = LightMarkerPos(ControlSize(), FTargetSize, FRelativePos.x, FRelativePos.y);
  Changed();
}

void TLightPreview::SetHeading(float AValue) {
  if (AValue == FHeading) return;
  FHeading = AValue;
  FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
  Changed();
}

void TLightPreview::SetPitch(float AValue) {
  // Tilt is held to 0..90 before the comparison, so an out-of-range value equal to the clamped one
  // changes nothing.
  AValue = std::clamp(AValue, 0.0f, 90.0f);
  if (AValue == FPitch) return;
  FPitch = AValue;
  FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
  Changed();
}

void TLightPreview::SetDiffuse(float AValue) {
  // Spread never goes below 3 here; LoadKindDefaults gives cone kinds the same lower limit on the
  // box.
  AValue = std::clamp(AValue, 3.0f, 180.0f);
  if (AValue == FDiffuse) return;
  FDiffuse = AValue;
  FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
  Changed();
}

void TLightPreview::SetKind(TLightKind AValue) {
  if (AValue == FKind) return;
  FKind = AValue;
  Changed();
}

void TLightPreview::SetZ(int32_t AValue) {
  // Z, colours, intensity, range, ambient colour and lightness only affect the rendered picture,
  // not the marker. Their setters therefore redraw without firing OnChange.
  if (AValue == FZ) return;
  FZ = AValue;
  DrawImages();
}

void TLightPreview::SetSourceColor(uint32_t AValue) {
  if (AValue == FSourceColor) return;
  FSourceColor = AValue;
  DrawImages();
}

void TLightPreview::SetIntensity(int32_t AValue) {
  if (AValue == FIntensity) return;
  FIntensity = AValue;
  DrawImages();
}

void TLightPreview::SetRange(int32_t AValue) {
  if (AValue == FRange) return;
  FRange = AValue;
  DrawImages();
}

void TLightPreview::SetAmbientColor(uint32_t AValue) {
  if (AValue == FAmbientColor) return;
  FAmbientColor = AValue;
  DrawImages();
}

void TLightPreview::SetLightness(int32_t AValue) {
  if (AValue == FLightness) return;
  FLightness = AValue;
  DrawImages();
}

void TLightPreview::Changed() {
  // OnChange runs first, so the form's boxes follow before the marker and picture are redrawn.
  if (OnChange) OnChange(*this);
  DrawMarker();
  DrawImages();
}

void TLightPreview::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  (void)FImage.SetSize(std::max(4, width()), std::max(4, height()));
  FPos = LightMarkerPos(ControlSize(), FTargetSize, FRelativePos.x, FRelativePos.y);
  DrawImages();
}

void TLightPreview::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  // The hit part depends on the kind; when the pointer misses every part, lppNull makes the later
  // moves do nothing.
  FDragPart = LightPreviewPartAt(FKind, FPos, p.x(), p.y());
  DragTo(p.x(), p.y());
}

void TLightPreview::mouseMoveEvent(QMouseEvent* Event) {
  // Moves are not filtered by button; the drag ends only when the left-button release clears
  // FDragPart.
  if (FDragPart == lppNull) return;
  const QPoint p = Event->position().toPoint();
  DragTo(p.x(), p.y());
}

void TLightPreview::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FDragPart = lppNull;
}

void TLightPreview::DragTo(int32_t AX, int32_t AY) {
  switch (FDragPart) {
    case lppPos: {
      // A position drag yields both the marker's pixel position and the relative coordinates the
      // boxes show.
      const SLightPositionDrag d = LightDragPosition(ControlSize(), FTargetSize, AX, AY);
      FPos = d.Marker;
      FRelativePos = sFPos{d.RelX, d.RelY};
      Changed();
      break;
    }
    case lppAngle: {
      const SLightAngleDrag d = LightDragAngle(FPos, AX, AY);
      FHeading = d.Heading;
      FPitch = d.Pitch;
      FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
      Changed();
      break;
    }
    case lppDiffuse:
      // The spread is measured against the current heading, so the two spread handles stay
      // symmetric about it.
      FDiffuse = LightDragSpread(FHeading, FPos, AX, AY);
      FHandles = LightMarkerHandles(FHeading, FPitch, FDiffuse);
      Changed();
      break;
    case lppNull:
      break;
  }
}

void TLightPreview::DrawMarker() {
  // Without a prepared surface there is nothing to draw on.
  if (!FPosImage.GetPrepared()) return;
  (void)FPosImage.Clear();
  constexpr float c = float(kLightMarkerCentre);
  (void)FPosImage.DrawCircle(TPoint{2, 2}, 65, 1, SysColor32Highlight, LerpByteSingle,
                             LerpByteSingle);
  // A point light has no direction, so it gets only the outer ring and the centre.
  if (FKind != lkPoint) {
    (void)FPosImage.DrawCircle(TPoint{10, 10}, 49, 1, SysColor32Highlight, LerpByteSingle,
                               LerpByteSingle);
    const TPointSingle centre{c, c};
    // The handle offsets are relative to the marker's centre, so c shifts them into the marker
    // surface.
    const TPointSingle d0{c + FHandles.Diffuse0.x, c + FHandles.Diffuse0.y};
    const TPointSingle d1{c + FHandles.Diffuse1.x, c + FHandles.Diffuse1.y};
    (void)FPosImage.DrawLine(centre, d0, SysColor32Highlight, LerpByteSingle, LerpByteSingle);
    (void)FPosImage.DrawLine(centre, d1, SysColor32Highlight, LerpByteSingle, LerpByteSingle);
    lighting4_dialog::DrawLightHandle(FPosImage, d0);
    lighting4_dialog::DrawLightHandle(FPosImage, d1);
    lighting4_dialog::DrawLightHandle(FPosImage,
                                      TPointSingle{c + FHandles.Angle.x, c + FHandles.Angle.y});
  }
  lighting4_dialog::DrawLightCentre(FPosImage, TPoint{kLightMarkerCentre, kLightMarkerCentre});
}

void TLightPreview::DrawImages() {
  // A hidden control gets its resize only when shown; its surface follows
  // its size here as well.
  (void)FImage.SetSize(std::max(4, width()), std::max(4, height()));
  // An unprepared surface skips all drawing and the repaint.
  if (!FImage.GetPrepared()) return;
  (void)FImage.Clear();
  // The picture is rendered only after Attach has sized both surfaces.
  if (FWork.Width() > 0 && FSrcTC.Width() > 0) {
    const SFltLight light =
        LightPictureLight(FKind, FIntensity, FSourceColor, FRange, FPos, FTargetPos, FTargetSize,
                          FZ, FHeading, FPitch, FDiffuse);
    // If rendering fails, the picture area stays at the cleared grey.
    if (RenderLightPicture(FWork, FSrcTC, light, FAmbientColor, FLightness))
      lighting4_dialog::CopyPicture(FImage, FTargetPos.x, FTargetPos.y, FWork);
  }
  // The marker is drawn afresh and blended so that its centre lands on FPos.
  if (FPosImage.GetPrepared() && FPosImage.Image() != nullptr) {
    DrawMarker();
    (void)FImage.BlendImage(FPos.x - kLightMarkerCentre, FPos.y - kLightMarkerCentre,
                            kLightMarkerSize, kLightMarkerSize, FPosImage, 0, 0, LerpByteSingle,
                            BlendKeep);
  }
  // The frames are drawn last so they sit over both the picture and the marker.
  lighting4_dialog::DrawViewFrames(FImage);
  update();
}

// ---- TLightControl

TLightControl::TLightControl(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  FImage.SetColor(TColor32::FromBGRA(lighting4_dialog::kGreyClear));
}

void TLightControl::EnsureSurfaces() {
  (void)FImage.SetSize(std::max(4, width()), std::max(4, height()));
  // The side view's picture leaves a 2-pixel border on each side; an 88 x 208 control gives an 84
  // x 204 picture, copied at (2, 2).
  const int32_t w = std::max(1, width() - 4);
  const int32_t h = std::max(1, height() - 4);
  if (FWork.Width() != w || FWork.Height() != h) (void)FWork.Resize(w, h);
}

void TLightControl::SetParams(float ADistance, float AIntensity, float ARange, float APitch,
                              float ADiffuse) {
  // A point light has no direction, so tilt and spread are zeroed before the comparison and the
  // handle layout.
  if (FKind == lkPoint) {
    APitch = 0;
    ADiffuse = 0;
  }
  // Identical values fire nothing and draw nothing.
  if (ADistance == FDistance && AIntensity == FIntensity && ARange == FRange && APitch == FPitch &&
      ADiffuse == FDiffuse)
    return;
  FDistance = ADistance;
  FIntensity = AIntensity;
  FRange = ARange;
  FPitch = APitch;
  FDiffuse = ADiffuse;
  // The handle layout depends on the control's size as well as on distance, tilt and spread.
  FHandles = LightControlHandles(width(), height(), FDistance, FPitch, FDiffuse);
  if (OnChange) OnChange(*this);
  DrawPreview();
  DrawImages();
}

void TLightControl::SetKind(TLightKind AValue) {
  if (AValue == FKind) return;
  FKind = AValue;
  DrawPreview();
  DrawImages();
}

void TLightControl::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  EnsureSurfaces();
  FHandles = LightControlHandles(width(), height(), FDistance, FPitch, FDiffuse);
  DrawPreview();
  DrawImages();
}

void TLightControl::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  FDragPart = LightControlPartAt(FKind, FHandles.Light, p.x(), p.y());
  DragTo(p.x(), p.y());
}

void TLightControl::mouseMoveEvent(QMouseEvent* Event) {
  if (FDragPart == lcpNull) return;
  const QPoint p = Event->position().toPoint();
  DragTo(p.x(), p.y());
}

void TLightControl::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FDragPart = lcpNull;
}

void TLightControl::DragTo(int32_t AX, int32_t AY) {
  switch (FDragPart) {
    case lcpDistance:
      // Each drag turns the pointer into a single value and hands it to the matching setter.
      SetDistance(LightControlDragDistance(height(), AY));
      break;
    case lcpPitch:
      SetPitch(LightControlDragPitch(FHandles.Light, AX, AY));
      break;
    case lcpDiffuse:
      SetDiffuse(LightControlDragSpread(FPitch, FHandles.Light, AX, AY));
      break;
    case lcpNull:
      break;
  }
}

void TLightControl::DrawPreview() {
  EnsureSurfaces();
  // An empty work surface leaves the previous profile in place.
  if (FWork.Width() <= 0) return;
  (void)RenderLightProfile(FWork, FKind, height(), FHandles.Light, FIntensity, FRange, FPitch,
                           FDiffuse);
}

void TLightControl::DrawImages() {
  EnsureSurfaces();
  if (!FImage.GetPrepared()) return;
  (void)FImage.Clear();
  const int32_t w = FImage.Width();
  // The ground line runs along the bottom of the inner area, 10 pixels in from each side, and the
  // axis line runs down the middle.
  const int32_t inner = LightControlInnerHeight(height());
  const int32_t bottom = kLightControlInnerTop + inner;
  lighting4_dialog::CopyPicture(FImage, 2, 2, FWork);
  (void)FImage.FillRectangle(sRect{10, bottom, w - 10, bottom + 1}, Color32Black, BlendCopy,
                             BlendCopy);
  (void)FImage.FillRectangle(sRect{w / 2, kLightControlInnerTop, w / 2 + 1, bottom}, Color32Black,
                             BlendCopy, BlendCopy);
  lighting4_dialog::DrawViewFrames(FImage);
  const TPoint l = FHandles.Light;
  (void)FImage.DrawCircle(TPoint{l.x - 32, l.y - 32}, 65, 1, SysColor32Highlight, LerpByteSingle,
                          BlendKeep);
  if (FKind != lkPoint) {
    (void)FImage.DrawCircle(TPoint{l.x - 24, l.y - 24}, 49, 1, SysColor32Highlight, LerpByteSingle,
                            BlendKeep);
    const TPointSingle centre{float(l.x), float(l.y)};
    const TPointSingle d0{FHandles.Diffuse0.x, FHandles.Diffuse0.y};
    const TPointSingle d1{FHandles.Diffuse1.x, FHandles.Diffuse1.y};
    (void)FImage.DrawLine(centre, d0, SysColor32Highlight, LerpByteSingle, BlendKeep);
    (void)FImage.DrawLine(centre, d1, SysColor32Highlight, LerpByteSingle, BlendKeep);
    lighting4_dialog::DrawLightHandle(FImage, d0);
    lighting4_dialog::DrawLightHandle(FImage, d1);
    lighting4_dialog::DrawLightHandle(FImage, TPointSingle{FHandles.Pitch.x, FHandles.Pitch.y});
  }
  lighting4_dialog::DrawLightCentre(FImage, l);
  update();
}

// ---- TFormLighting4

TFormLighting4::TFormLighting4(QWidget* AOwner)
    : TFormFilter(AOwner),
      CmbK(new QComboBox(this)),
      FPreview(new TLightPreview(this)),
      FLight(new TLightControl(this)),
      FCell1(new TPickerColorCell(this)),
      FCell2(new TPickerColorCell(this)),
      ButtonD(new QPushButton(QString::fromUtf8("初期値(&D)"), this)) {
  // The Japanese captions stand as given and are decoded from UTF-8.
  setWindowTitle(QString::fromUtf8("照明"));
  resize(448, 380);
  PlaceButtonColumn(344);
  ButtonD->setGeometry(344, 104, 88, 20);
  FPreview->setGeometry(16, 8, 208, 208);
  FLight->setGeometry(240, 8, 88, 208);

  // FCurParam.data points into this form's own FCurData; showLighting4Dialog points its returned
  // copy at AParam.light instead.
  InitFltObjComplex(FCurParam, 1, kFltLightSize);
  InitFltObjComplex(FPreParam, 1, kFltLightSize);
  FCurParam.data = reinterpret_cast<const uint8_t*>(&FCurData);
  FPreParam.data = reinterpret_cast<const uint8_t*>(&FPreData);

  // The light: kind, colour, intensity and range.
  auto* kindLabel = new QLabel(QString::fromUtf8("種類(&K)"), this);
  kindLabel->setGeometry(16, 226, 64, 16);
  CmbK->setGeometry(84, 224, 140, 20);
  CmbK->addItem(QString::fromUtf8("点光源"));
  CmbK->addItem(QString::fromUtf8("ウォーム"));
  CmbK->addItem(QString::fromUtf8("スポット"));
  CmbK->setCurrentIndex(0);
  kindLabel->setBuddy(CmbK);
  auto* colorLabel = new QLabel(QString::fromUtf8("光源色"), this);
  colorLabel->setGeometry(16, 252, 64, 16);
  FCell1->SetBounds(84, 250, 40, 20);
  // The 300 and 100 here equal the point light's intensity and range in kKindDefaults.
  SetupFilterNumRow(*this, I, this, "強さ(&I)", "%", 16, 276, 208, 1, 500, 300, 3);
  SetupFilterNumRow(*this, R, this, "範囲(&R)", "", 16, 316, 208, 1, 500, 100, 3);

  // The ambient term, under the buttons.
  auto* ambientLabel = new QLabel(QString::fromUtf8("環境色"), this);
  ambientLabel->setGeometry(344, 140, 88, 16);
  FCell2->SetBounds(344, 158, 40, 20);
  SetupFilterNumRow(*this, L, this, "明度(&L)", "%", 344, 186, 88, -100, 100, 0, 4);
  // The lightness row is laid out again into the narrow column under the buttons.
  L.Label->setGeometry(344, 186, 88, 16);
  L.Edit->setGeometry(344, 204, 48, 20);
  L.Unit->setGeometry(396, 206, 24, 16);
  L.Track->setGeometry(344, 228, 88, 12);
  // Lightness runs from -100 to 100, so the track marks its middle.
  L.Track->SetCenterLine(true);

  // The place, height and direction of the light.
  lighting4_dialog::SetupEditRow(*this, X, this, "&X", "", 240, 224, -1, 1);
  lighting4_dialog::SetupEditRow(*this, Y, this, "&Y", "", 240, 248, -1, 1);
  lighting4_dialog::SetupEditRow(*this, D, this, "&Z", "", 240, 272, 0, 300);
  lighting4_dialog::SetupEditRow(*this, H, this, "角度(&H)", "°", 240, 296, -999, 999);
  (void)H.Num.SetWraps(nullptr, true, -180, 180);
  lighting4_dialog::SetupEditRow(*this, P, this, "傾斜(&T)", "°", 240, 320, 0, 90);
  lighting4_dialog::SetupEditRow(*this, F, this, "拡散(&F)", "°", 240, 344, 0, 180);

  // The preview, the side view and both cells report through ValueChange with their own address,
  // which SyncControl matches.
  BindChange(*CmbK);
  BindChange(*ButtonD);
  FPreview->OnChange = [this](TLightPreview& ASender) { ValueChange(&ASender); };
  FLight->OnChange = [this](TLightControl& ASender) { ValueChange(&ASender); };
  FCell1->OnChange = [this](TCustomColorCell& ASender) { ValueChange(&ASender); };
  FCell2->OnChange = [this](TCustomColorCell& ASender) { ValueChange(&ASender); };
}

TFormLighting4::~TFormLighting4() {
  // The children outlive this destructor's body, because the QWidget base deletes them later.
  // Clearing the handlers keeps a late change from calling into the form after it is gone.
  FPreview->OnChange = nullptr;
  FLight->OnChange = nullptr;
  FCell1->OnChange = nullptr;
  FCell2->OnChange = nullptr;
}

bool TFormLighting4::Attach(CFlt4Core& ACore) {
  // The preview must scale the source first; if it cannot, the dialog refuses to attach.
  if (!ACore.CheckParams() || !FPreview->Attach(ACore)) return false;
  return TFormFilter::Attach(ACore);
}

void TFormLighting4::StorePreParam(const void* AParam) {
  const auto& head = *static_cast<const sFltObjComplex*>(AParam);
  // The light record is copied only when the header carries one; the eight header words are always
  // copied.
  if (head.data != nullptr) std::memcpy(&FPreData, head.data, sizeof FPreData);
  FPreParam.data0 = head.data0;
  FPreParam.data1 = head.data1;
  FPreParam.data2 = head.data2;
  FPreParam.data3 = head.data3;
  FPreParam.data4 = head.data4;
  FPreParam.data5 = head.data5;
  FPreParam.data6 = head.data6;
  FPreParam.data7 = head.data7;
}

bool TFormLighting4::NeedsUpdate() {
  // A change to the ambient colour, the lightness or any field of the light record counts as
  // needing a refresh.
  return TFormFilter::NeedsUpdate() || FCurParam.data0.all != FPreParam.data0.all ||
         FCurParam.data1.all != FPreParam.data1.all || !SameFltLight(FCurData, FPreData);
}

void TFormLighting4::ReadControls() {
  // The record is reset first, so a point light leaves tilt, heading and spread at the record's
  // defaults.
  FCurData = SFltLight{};
  // Both colours are forced opaque before they are stored.
  FCurParam.data0.all = int32_t(lighting4_dialog::CellColor(*FCell2) | 0xFF000000u);
  FCurParam.data1.all = FilterRoundNum(L.Num.GetValue());
  FCurData.kind = lighting4_dialog::KindOf(CmbK->currentIndex());
  FCurData.power = FilterRoundNum(I.Num.GetValue());
  FCurData.color.all = lighting4_dialog::CellColor(*FCell1) | 0xFF000000u;
  FCurData.range = FilterRoundNum(R.Num.GetValue());
  // The position 0..1 maps to -0.5..1.5; for example, 0.75 gives 1.0.
  FCurData.posx = 2 * X.Num.GetPosition() - 0.5f;
  FCurData.posy = 2 * Y.Num.GetPosition() - 0.5f;
  FCurData.posz = FilterRoundNum(D.Num.GetValue());
  if (FCurData.kind != lkPoint) {
    FCurData.phi = Single(double(P.Num.GetValue()) * lighting4_dialog::kRadPerDeg);
    // The heading is negated into radians: a heading of 90 gives a theta of -π/2.
    FCurData.theta = Single(-double(H.Num.GetValue()) * lighting4_dialog::kRadPerDeg);
    FCurData.wide = FilterRoundNum(F.Num.GetValue());
  }
}

void TFormLighting4::ViewsFollowIntensityRange() {
  FPreview->SetIntensity(FilterRoundNum(I.Num.GetValue()));
  FPreview->SetRange(FilterRoundNum(R.Num.GetValue()));
  // The side view takes intensity and range as fractions of 100, so 300 becomes 3.0.
  FLight->SetParams(FLight->Distance(), I.Num.GetValue() / 100, R.Num.GetValue() / 100,
                    FLight->Pitch(), FLight->Diffuse());
}

void TFormLighting4::LoadKindDefaults(TLightKind AKind, bool AUpdate) {
  const lighting4_dialog::SLightKindDefaults& d = lighting4_dialog::kKindDefaults[AKind];
  // Cone kinds may not spread below 3, the same limit as TLightPreview::SetDiffuse; a point light
  // allows 0.
  F.Num.SetValueMin(AKind == lkPoint ? 0 : 3);
  lighting4_dialog::SetCellColor(*FCell1, d.color);
  D.Num.SetValue(float(d.z));
  SetFilterNumRow(I, float(d.intensity));
  SetFilterNumRow(R, float(d.range));
  H.Num.SetValue(d.heading);
  P.Num.SetValue(d.tilt);
  F.Num.SetValue(d.spread);
  // The record is read only after the boxes hold the kind's values, so the preview gets the new
  // light.
  ReadControls();
  FPreview->SetParams(FCurData, uint32_t(FCurParam.data0.all), FCurParam.data1.all, AUpdate);
  FLight->SetKind(AKind);
  // The side view takes distance as D's 0..1 position, not its value.
  FLight->SetParams(D.Num.GetPosition(), I.Num.GetValue() / 100, R.Num.GetValue() / 100,
                    P.Num.GetValue(), F.Num.GetValue());
  // Heading, tilt and spread mean nothing for a point light, so their rows are disabled.
  const bool cone = AKind != lkPoint;
  lighting4_dialog::EnableEditRow(H, cone);
  lighting4_dialog::EnableEditRow(P, cone);
  lighting4_dialog::EnableEditRow(F, cone);
}

void TFormLighting4::LoadLastParams() {
  const CLayerData* layer = FltMngr != nullptr ? FltMngr->LayerData() : nullptr;
  // X and Y may span plus or minus the layer's size; without a layer or image they span -1..1.
  const float w =
      layer != nullptr && layer->Image() != nullptr ? float(layer->Image()->Width()) : 1;
  const float h =
      layer != nullptr && layer->Image() != nullptr ? float(layer->Image()->Height()) : 1;
  (void)X.Num.SetValues(0, -w, w);
  (void)Y.Num.SetValues(0, -h, h);
  lighting4_dialog::SetCellColor(*FCell2, lighting4_dialog::kDefaultAmbient);
  SetFilterNumRow(L, 0);
  CmbK->setCurrentIndex(lkPoint);
  // With AUpdate false, loading the defaults fires no change while the dialog is being prepared.
  LoadKindDefaults(lkPoint, false);
  ReadControls();
  FPreview->SetParams(FCurData, uint32_t(FCurParam.data0.all), FCurParam.data1.all, false);
  // The lightness track is moved to match the box that was reset to 0.
  L.Track->SetPosition(L.Num.GetPosition());
  SetPreviewChecked(Lighting4Last().preview);
}

int32_t TFormLighting4::SyncControl(const void* ASender) {
  // The preview's relative position maps back to 0..1; a relative x of 0.5 becomes 0.75.
  if (ASender == FPreview) {
    X.Num.SetPosition(FPreview->X() / 2 + 0.5f);
    Y.Num.SetPosition(FPreview->Y() / 2 + 0.5f);
    H.Num.SetValue(FPreview->Heading());
    P.Num.SetValue(FPreview->Pitch());
    F.Num.SetValue(FPreview->Diffuse());
    FLight->SetParams(FLight->Distance(), I.Num.GetValue() / 100, R.Num.GetValue() / 100,
                      P.Num.GetValue(), F.Num.GetValue());
    // Continuous edits return kFilterUpdateLater; the kind, the colours and the defaults button
    // return kFilterUpdateNow.
    return kFilterUpdateLater;
  }
  if (ASender == &X.Num) {
    FPreview->SetX((X.Num.GetPosition() - 0.5f) * 2);
    return kFilterUpdateLater;
  }
  if (ASender == &Y.Num) {
    FPreview->SetY((Y.Num.GetPosition() - 0.5f) * 2);
    return kFilterUpdateLater;
  }
  if (ASender == &H.Num) {
    FPreview->SetHeading(H.Num.GetValue());
    return kFilterUpdateLater;
  }
  if (ASender == &L.Num || ASender == L.Track) {
    (void)SyncFilterNumRow(ASender, L);
    FPreview->SetLightness(FilterRoundNum(L.Num.GetValue()));
    return kFilterUpdateLater;
  }
  if (ASender == &D.Num) {
    FPreview->SetZ(FilterRoundNum(D.Num.GetValue()));
    // Z drives both views: the rounded value goes to the preview, and the 0..1 position goes to
    // the side view.
    FLight->SetDistance(D.Num.GetPosition());
    return kFilterUpdateLater;
  }
  if (ASender == &I.Num || ASender == I.Track) {
    (void)SyncFilterNumRow(ASender, I);
    ViewsFollowIntensityRange();
    return kFilterUpdateLater;
  }
  if (ASender == &R.Num || ASender == R.Track) {
    (void)SyncFilterNumRow(ASender, R);
    ViewsFollowIntensityRange();
    return kFilterUpdateLater;
  }
  if (ASender == &P.Num) {
    FPreview->SetPitch(P.Num.GetValue());
    FLight->SetPitch(P.Num.GetValue());
    return kFilterUpdateLater;
  }
  if (ASender == &F.Num) {
    FPreview->SetDiffuse(F.Num.GetValue());
    FLight->SetDiffuse(F.Num.GetValue());
    return kFilterUpdateLater;
  }
  if (ASender == FLight) {
    // Drags on the side view write distance, tilt and spread back into their boxes. The record is
    // then read again and pushed into the preview with an update.
    D.Num.SetPosition(FLight->Distance());
    P.Num.SetValue(FLight->Pitch());
    F.Num.SetValue(FLight->Diffuse());
    I.Track->SetPosition(I.Num.GetPosition());
    R.Track->SetPosition(R.Num.GetPosition());
    ReadControls();
    FPreview->SetParams(FCurData, uint32_t(FCurParam.data0.all), FCurParam.data1.all, true);
    return kFilterUpdateLater;
  }
  if (ASender == CmbK) {
    LoadKindDefaults(lighting4_dialog::KindOf(CmbK->currentIndex()), true);
    return kFilterUpdateNow;
  }
  if (ASender == FCell1) {
    FPreview->SetSourceColor(lighting4_dialog::CellColor(*FCell1) | 0xFF000000u);
    return kFilterUpdateNow;
  }
  if (ASender == FCell2) {
    FPreview->SetAmbientColor(lighting4_dialog::CellColor(*FCell2) | 0xFF000000u);
    return kFilterUpdateNow;
  }
  if (ASender == ButtonD) {
    // Setting the box's index comes first, so it shows the point light that the defaults load.
    CmbK->setCurrentIndex(lkPoint);
    LoadKindDefaults(lkPoint, true);
    return kFilterUpdateNow;
  }
  // Any other sender needs no refresh.
  return kFilterUpdateNone;
}

void TFormLighting4::StoreLastParams() {
  SLighting4Last& last = Lighting4Last();
  last.ambient = uint32_t(FCurParam.data0.all);
  last.lightness = FCurParam.data1.all;
  last.kind = FCurData.kind;
  last.intensity = FCurData.power;
  last.color = FCurData.color.all;
  last.range = FCurData.range;
  last.posx = FCurData.posx;
  last.posy = FCurData.posy;
  last.z = FCurData.posz;
  const bool cone = FCurData.kind != lkPoint;
  // The heading is stored negated and rounded, so loadLastLighting4Params can multiply it straight
  // into theta. A heading of 90 is stored as -90 and gives a theta of -π/2.
  last.heading = cone ? FilterRoundNum(-H.Num.GetValue()) : 0;
  last.tilt = cone ? FilterRoundNum(P.Num.GetValue()) : 0;
  // Point lights store zeros for all three direction values.
  last.spread = cone ? FCurData.wide : 0;
  last.preview = GetPreviewChecked();
}

bool showLighting4Dialog(SFilterLightParams& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormLighting4>(ACore, [&AParam](TFormLighting4& AForm) {
    // The copied header still points into the form, which is about to close, so it is repointed at
    // the caller's own light record.
    AParam.head = AForm.FCurParam;
    AParam.light = AForm.FCurData;
    AParam.head.data = reinterpret_cast<const uint8_t*>(&AParam.light);
  });
}

bool loadLastLighting4Params(SFilterLightParams& AParam, CFlt4Core&) {
  const SLighting4Last& last = Lighting4Last();
  // The record starts from its defaults; the direction fields are filled only for warm and spot
  // lights.
  AParam.light = SFltLight{};
  InitFltObjComplex(AParam.head, 1, kFltLightSize);
  AParam.head.data = reinterpret_cast<const uint8_t*>(&AParam.light);
  AParam.head.data0.all = int32_t(last.ambient);
  AParam.head.data1.all = last.lightness;
  SFltLight& l = AParam.light;
  l.kind = last.kind;
  l.power = last.intensity;
  l.color.all = last.color;
  l.range = last.range;
  l.posx = last.posx;
  l.posy = last.posy;
  l.posz = last.z;
  if (last.kind == lkWarm || last.kind == lkSpot) {
    l.phi = Single(double(last.tilt) * lighting4_dialog::kRadPerDeg);
    l.theta = Single(double(last.heading) * lighting4_dialog::kRadPerDeg);
    l.wide = last.spread;
  }
  // Rebuilding from the stored values cannot fail, so the result is always true.
  return true;
}
