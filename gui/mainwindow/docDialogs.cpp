/*
 * Builds the Qt dialogs that document code asks for (new layer, layer and mask properties,
 * selection amount, JPEG options and the playback report) and registers them as document dialog
 * hooks. Each Execute function creates its form with MakeForm and returns false if that fails. It
 * then shows the form modally and copies results to the caller only when the result is mrOk, so a
 * cancelled dialog leaves the caller's value as it was. Percent rows pair a TNumMngr with its edit
 * and a slider, kept in step by callbacks. InstallDocDialogs and RemoveDocDialogs must come in
 * nested pairs, because each removal restores the hooks saved by the latest install.
 */
#include "gui/mainwindow/docDialogs.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "gui/base/qtText.h"
#include "main/brush/toolModel.h"
#include "main/layers/Layer.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/shell/appProfile.h"
#include "main/ui/appearance.h"

namespace {

// Alpha is dropped: the QColor is built from red, green and blue only, so it is opaque.
QColor Color32(TColor32 c) {
  return QColor(c.r, c.g, c.b);
}

// A row "label edit % " with the slider below it from (ALeft, ATrackTop).
void MakePercentRow(QWidget* AParent, TPercentRow& Row, std::string_view ACaption, int ALeft,
                    int ATop, int AEditLeft, int ATrackWidth) {
  // All row widgets are children of AParent, which owns them; Row itself must outlive them,
  // because both callbacks below capture it by reference.
  Row.Label = new QLabel(Utf8ToQString(ACaption), AParent);
  Row.Edit = new TNumEdit(AParent);
  Row.Unit = new QLabel(QStringLiteral("%"), AParent);
  Row.Box = new QWidget(AParent);
  Row.Track = new TGraphicTrackbar(AParent);
  // Layout example: with ALeft 8, ATop 64 and AEditLeft 88, the label is 76 wide at y 68, the edit
  // sits at x 88, the % sign at x 140 and the slider at y 88.
  Row.Label->setGeometry(ALeft, ATop + 4, AEditLeft - ALeft - 4, 14);
  Row.Edit->setGeometry(AEditLeft, ATop, 48, 20);
  Row.Unit->setGeometry(AEditLeft + 52, ATop + 4, 16, 14);
  Row.Box->setGeometry(ALeft, ATop + 24, ATrackWidth, 12);
  // The box is never shown; it only holds the rectangle the slider copies, so a caller that moves
  // the slider sets both, as the dither row does.
  Row.Box->setVisible(false);
  Row.Track->setGeometry(Row.Box->geometry());
  Row.Label->setBuddy(Row.Edit);
  (void)Row.Num.SetValues(100, 0, 100);
  Row.Num.SetValueDefault(100);
  Row.Num.SetAmount(1);
  Row.Edit->SetFormatString("%1.0f");
  Row.Edit->SetAssociate(&Row.Num);
  Row.Num.OnChange = [&Row](TNumMngr&) {
    // Changing marks a slider move caused by the number, so the slider's own OnChange does not
    // write the position back and loop.
    Row.Changing = true;
    Row.Track->SetPosition(Row.Num.GetPosition());
    Row.Changing = false;
  };
  Row.Track->OnChange = [&Row](QWidget&) {
    if (!Row.Changing) Row.Num.SetPosition(Row.Track->GetPosition());
  };
  // Sets the slider to the starting value once, since OnChange has not fired yet.
  Row.Track->SetPosition(Row.Num.GetPosition());
}

void SetRowVisible(TPercentRow& Row, bool AVisible) {
  // The hidden Box is left out because it stays invisible in every state.
  for (QWidget* w : {static_cast<QWidget*>(Row.Label), static_cast<QWidget*>(Row.Edit),
                     static_cast<QWidget*>(Row.Unit), static_cast<QWidget*>(Row.Track)})
    w->setVisible(AVisible);
}

void SetRowEnabled(TPercentRow& Row, bool AEnabled) {
  for (QWidget* w : {static_cast<QWidget*>(Row.Label), static_cast<QWidget*>(Row.Edit),
                     static_cast<QWidget*>(Row.Unit), static_cast<QWidget*>(Row.Track)})
    w->setEnabled(AEnabled);
}

QLabel* TextAt(QWidget* AParent, std::string_view AText, int x, int y, int w) {
  // Every static text is 14 pixels high and is owned by AParent.
  auto* label = new QLabel(Utf8ToQString(AText), AParent);
  label->setGeometry(x, y, w, 14);
  return label;
}

// The swatch icon of a tag (none for lscNone).
QIcon SwatchIcon(int32_t ATag, int ASide) {
  // lscNone gives a null icon; any other tag indexes kSheetColorSwatches directly and must lie
  // within that table.
  if (ATag == lscNone) return {};
  QPixmap pix(ASide, ASide);
  pix.fill(QColor::fromRgb(kSheetColorSwatches[size_t(ATag)]));
  QPainter p(&pix);
  p.setPen(Qt::black);
  // The black border lies on the outermost pixels: a side of 14 gives a rectangle from 0 to 13.
  p.drawRect(0, 0, ASide - 1, ASide - 1);
  return QIcon(pix);
}

// A TMTC's pixels as a QImage; AOpaque sets every alpha to 255.
QImage ToQImage(const TMTC& AImage, bool AOpaque) {
  QImage out(AImage.Width(), AImage.Height(), QImage::Format_ARGB32);
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    // Each TMTC pixel's 32-bit word is copied unchanged, so its channel order must match the
    // ARGB32 word order of QImage.
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int32_t x = 0; x < AImage.Width(); ++x) {
      const uint32_t c = AImage.pixelAt(x, y)->all;
      // Setting the top byte makes alpha 255 and leaves the colour bytes as they are.
      dst[x] = AOpaque ? (c | 0xFF000000u) : c;
    }
  }
  return out;
}

void DrawChecker(QPainter& p, const QRect& r) {
  p.save();
  p.setClipRect(r);
  // Squares are 8 pixels, counted from the top-left of r, and the clip trims the last row and
  // column to r. Example: the square at r.left()+8, r.top() has index 1+0, which is odd, so it is
  // grey.
  for (int y = r.top(); y <= r.bottom(); y += 8)
    for (int x = r.left(); x <= r.right(); x += 8)
      p.fillRect(
          x, y, 8, 8,
          ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 == 0 ? Qt::white : QColor(204, 204, 204));
  p.restore();
}

QRect ToQRect(const sRect& r) {
  // Width is x1 - x0, so x1 and y1 lie one past the last pixel: x0 2 and x1 10 give a width of 8.
  return QRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

// The layer or mask preview: the reduced picture over its background, its
// frame and bevel, the paper outlined.
QImage MakePreview(const QImage* APicture, const TLayerPreviewPlace& APlace, bool ALayer) {
  QImage image(kLayerPreviewSide, kLayerPreviewSide, QImage::Format_ARGB32);
  // The preview starts as button face, and the picture goes into the image rect that
  // LayerPreviewPlace chose.
  image.fill(Color32(SysColor32BtnFace));
  QPainter p(&image);
  const QRect r = ToQRect(APlace.Image);
  if (APicture != nullptr) {
    // Only layers get the checkerboard, because a layer's picture keeps its alpha while the mask's
    // picture is made opaque.
    if (ALayer) DrawChecker(p, r);
    p.drawImage(r.topLeft(), *APicture);
  } else {
    // With no picture, the image area is filled with the window colour.
    p.fillRect(r, Color32(SysColor32Window));
  }
  p.setPen(Color32(SysColor32DkShadow));
  // A 1-pixel outline is one pixel wider and taller than its rect, so adjusted(-1,-1,0,0) frames
  // the image exactly one pixel outside on all four sides.
  p.drawRect(r.adjusted(-1, -1, 0, 0));
  p.setPen(Color32(SysColor32BtnShadow));
  // Shadow on the top and left edges and highlight on the bottom and right edges form a sunken
  // bevel.
  p.drawLine(0, 0, kLayerPreviewSide - 1, 0);
  p.drawLine(0, 0, 0, kLayerPreviewSide - 1);
  p.setPen(Color32(SysColor32BtnHighlight));
  p.drawLine(kLayerPreviewSide - 1, 0, kLayerPreviewSide - 1, kLayerPreviewSide - 1);
  p.drawLine(0, kLayerPreviewSide - 1, kLayerPreviewSide - 1, kLayerPreviewSide - 1);
  if (APicture != nullptr) {
    p.setPen(Color32(SysColor32Highlight));
    // The paper outline lies on the paper rect's own border pixels, hence the -1 on its right and
    // bottom.
    p.drawRect(ToQRect(APlace.Paper).adjusted(0, 0, -1, -1));
  }
  return image;
}

void FillBlendModes(QComboBox& ABox, int AFirst) {
  // Combo index 0 is AFirst, so a caller turns an index back into a blend mode by adding AFirst's
  // offset.
  for (int m = AFirst; m < kBlendModeCount; ++m)
    ABox.addItem(Utf8ToQString(GetBlendModeName(TBlendMode(m))));
}

}  // namespace

// ---------------------------------------------------------------------------
// New layer

TFormNewLayer::TFormNewLayer(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      StaticName(TextAt(this, "レイヤ名(&N)", 8, 12, 76)),
      EdtName(new QLineEdit(this)),
      StaticMode(TextAt(this, "モード(&M)", 8, 40, 76)),
      CmbMode(new QComboBox(this)),
      StaticColor(TextAt(this, "初期色(&C)", 8, 116, 76)),
      CmbColor(new QComboBox(this)),
      ChkTransparent(new QCheckBox(Utf8ToQString("透明(&T)"), this)),
      FLayerParam(&GetLayerParam(LM_STD)) {
  setWindowTitle(Utf8ToQString(kNewLayerCaption));
  resize(320, 144);
  EdtName->setGeometry(88, 8, 120, 20);
  StaticName->setBuddy(EdtName);
  CmbMode->setGeometry(88, 36, 120, 20);
  StaticMode->setBuddy(CmbMode);
  // The list starts at bmStandard, and Store and ModeChange read index k as TBlendMode(k + 1).
  FillBlendModes(*CmbMode, bmStandard);
  CmbMode->setCurrentIndex(0);
  MakePercentRow(this, Opaque, "不透明度(&O)", 8, 64, 88, 200);
  CmbColor->setGeometry(88, 112, 120, 20);
  StaticColor->setBuddy(CmbColor);
  for (std::string_view name : kNewLayerColorNames)
    CmbColor->addItem(Utf8ToQString(name));
  CmbColor->setCurrentIndex(0);
  ChkTransparent->setGeometry(216, 114, 96, 16);
  // New layers start transparent; NewLayerColor receives this flag together with the chosen
  // colour.
  ChkTransparent->setChecked(true);
  // Connected after index 0 was selected above, so that initial selection does not run ModeChange.
  connect(CmbMode, &QComboBox::currentIndexChanged, this, [this] { ModeChange(); });
}

void TFormNewLayer::ModeChange() {
  // An index of -1 means nothing is selected.
  const int k = CmbMode->currentIndex();
  if (k < 0) return;
  const SLayerParam& param = GetLayerParam(BlendModeToLayerMode(TBlendMode(k + 1)));
  // FLayerParam starts as the LM_STD parameters; when the new mode yields the same parameter
  // record, the colour list is left as it is.
  if (&param == FLayerParam) return;
  FLayerParam = &param;
  // The first three names are restored before any neutral marking, so a mark left by an earlier
  // mode does not linger.
  for (int i = 0; i < 3; ++i)
    CmbColor->setItemText(i, Utf8ToQString(kNewLayerColorNames[size_t(i)]));
  const int32_t neutral = NeutralColorEntry(param);
  // A mode with no neutral entry falls back to the first colour.
  if (neutral < 0) {
    CmbColor->setCurrentIndex(0);
    return;
  }
  // The neutral entry's text is replaced by NeutralColorText of its name, and that entry is
  // selected.
  CmbColor->setItemText(neutral, Utf8ToQString(NeutralColorText(kNewLayerColorNames[size_t(neutral)])));
  CmbColor->setCurrentIndex(neutral);
}

void TFormNewLayer::Load(const TNewLayerValue& AValue) {
  // Only the name is loaded; mode, opacity and colour keep the form's defaults.
  EdtName->setText(Utf8ToQString(AValue.Name));
}

void TFormNewLayer::Store(TNewLayerValue& AValue) const {
  AValue.Name = EdtName->text().toStdString();
  // std::max maps an empty selection (-1) to the first entry.
  AValue.LayerMode = BlendModeToLayerMode(TBlendMode(std::max(CmbMode->currentIndex(), 0) + 1));
  // Opacity goes from the percent row's 0 to 100 to a byte through PercentToByte.
  AValue.Opacity = PercentToByte(Opaque.Num.GetValue());
  AValue.Color = NewLayerColor(std::max(CmbColor->currentIndex(), 0), ChkTransparent->isChecked());
}

bool ExecuteNewLayerForm(TNewLayerValue& AValue) {
  // A failed MakeForm or a cancel returns false with AValue untouched; Store runs only on mrOk.
  const std::unique_ptr<TFormNewLayer> form = MakeForm<TFormNewLayer>();
  if (form == nullptr) return false;
  form->Load(AValue);
  if (form->ShowModal() != mrOk) return false;
  form->Store(AValue);
  return true;
}

// ---------------------------------------------------------------------------
// Layer and mask properties

namespace {
// The General group starts at y 152 and is 188 high with the dither controls, 138 without them.
constexpr int kGeneralTop = 152;
constexpr int kGeneralHeight = 138;
constexpr int kGeneralDitherHeight = 188;
}  // namespace

TFormLayerOption::TFormLayerOption(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      GrpPosition(new QGroupBox(Utf8ToQString("表示位置と保持サイズ"), this)),
      BoxPreview(new QLabel(GrpPosition)),
      StaticX(TextAt(GrpPosition, "左(&L)", 128, 22, 36)),
      EdtX(new TNumEdit(GrpPosition)),
      StaticY(TextAt(GrpPosition, "上(&T)", 128, 48, 36)),
      EdtY(new TNumEdit(GrpPosition)),
      StaticWidth(TextAt(GrpPosition, "幅", 128, 74, 36)),
      LblWidth(TextAt(GrpPosition, "", 168, 74, 64)),
      StaticHeight(TextAt(GrpPosition, "高さ", 128, 94, 36)),
      LblHeight(TextAt(GrpPosition, "", 168, 94, 64)),
      ChkCrop(new QCheckBox(Utf8ToQString("表示範囲外を削除(&R)"), GrpPosition)),
      GrpGeneral(new QGroupBox(Utf8ToQString("一般"), this)),
      StaticName(TextAt(GrpGeneral, "レイヤ名(&N)", 8, 22, 76)),
      EdtName(new QLineEdit(GrpGeneral)),
      StaticMode(TextAt(GrpGeneral, "モード(&M)", 8, 48, 76)),
      CmbMode(new QComboBox(GrpGeneral)),
      StaticColor(TextAt(GrpGeneral, "カラー(&C)", 8, 114, 76)),
      CmbColor(new QComboBox(GrpGeneral)),
      ChkDither(new QCheckBox(Utf8ToQString("ディザ合成(&D)"), GrpGeneral)) {
  setWindowTitle(Utf8ToQString(kLayerOptionCaption));
  // Full height with dither: 152 + 188 + 8 = 348.
  resize(360, kGeneralTop + kGeneralDitherHeight + 8);
  GrpPosition->setGeometry(8, 8, 240, 136);
  BoxPreview->setGeometry(8, 18, kLayerPreviewSide, kLayerPreviewSide);
  EdtX->setGeometry(168, 18, 56, 20);
  EdtY->setGeometry(168, 44, 56, 20);
  StaticX->setBuddy(EdtX);
  StaticY->setBuddy(EdtY);
  for (TNumMngr* n : {&NumX, &NumY})
    n->SetAmount(1);
  EdtX->SetFormatString("%1.0f");
  EdtY->SetFormatString("%1.0f");
  EdtX->SetAssociate(&NumX);
  EdtY->SetAssociate(&NumY);
  ChkCrop->setGeometry(128, 114, 108, 16);
  GrpGeneral->setGeometry(8, kGeneralTop, 240, kGeneralDitherHeight);
  EdtName->setGeometry(88, 18, 144, 20);
  StaticName->setBuddy(EdtName);
  CmbMode->setGeometry(88, 44, 144, 20);
  StaticMode->setBuddy(CmbMode);
  // This list starts at bmPassThrough, and LoadLayer and StoreLayer use the index as the blend
  // mode itself, with no offset.
  FillBlendModes(*CmbMode, bmPassThrough);
  MakePercentRow(GrpGeneral, Opaque, "不透明度(&O)", 8, 70, 88, 224);
  // Opacity's slider lies at 94; the colour list below it.
  CmbColor->setGeometry(88, 110, 144, 20);
  StaticColor->setBuddy(CmbColor);
  for (size_t i = 0; i < kSheetColorNames.size(); ++i)
    CmbColor->addItem(SwatchIcon(int32_t(i), 14), Utf8ToQString(kSheetColorNames[i]));
  ChkDither->setGeometry(8, 142, 96, 16);
  // The density row shares the checkbox line; its slider is then moved below both and across the
  // group's width.
  MakePercentRow(GrpGeneral, Dither, "濃度(&E)", 108, 140, 156, 120);
  Dither.Box->setGeometry(8, 164, 224, 12);
  Dither.Track->setGeometry(Dither.Box->geometry());
  // Disabled until the dither box is checked; DitherChange ties the row to the box from then on.
  SetRowEnabled(Dither, false);
  connect(ChkDither, &QCheckBox::toggled, this, [this] { DitherChange(); });
}

void TFormLayerOption::DitherChange() {
  SetRowEnabled(Dither, ChkDither->isChecked());
}

void TFormLayerOption::LoadPosition(int32_t AX, int32_t AY, sSize AImage, sSize APaper,
                                    bool AEnabled) {
  // The X and Y ranges come from LayerPositionRange, using the current position and the image size
  // on each axis.
  const auto rx = LayerPositionRange(AX, AImage.x);
  const auto ry = LayerPositionRange(AY, AImage.y);
  (void)NumX.SetValues(float(AX), float(rx.first), float(rx.second));
  (void)NumY.SetValues(float(AY), float(ry.first), float(ry.second));
  LblWidth->setText(QString::asprintf("%d", AImage.x));
  LblHeight->setText(QString::asprintf("%d", AImage.y));
  // Crop is offered only when the controls are enabled and LayerCanCrop allows it for this image
  // and paper.
  ChkCrop->setEnabled(AEnabled && LayerCanCrop(AImage, APaper));
  for (QWidget* w : {static_cast<QWidget*>(StaticX), static_cast<QWidget*>(EdtX),
                     static_cast<QWidget*>(StaticY), static_cast<QWidget*>(EdtY),
                     static_cast<QWidget*>(StaticWidth), static_cast<QWidget*>(LblWidth),
                     static_cast<QWidget*>(StaticHeight), static_cast<QWidget*>(LblHeight)})
    w->setEnabled(AEnabled);
  if (!AEnabled) ChkCrop->setEnabled(false);
}

bool TFormLayerOption::LoadLayer(const TLayerOptionValue& AValue, const CBlockVMTC* AImage,
                                 sSize APaper) {
  // A missing or empty image fails the load, so the dialog is never shown.
  if (AImage == nullptr || AImage->Width() <= 0 || AImage->Height() <= 0) return false;
  const sSize size{AImage->Width(), AImage->Height()};
  const TLayerPreviewPlace place =
      LayerPreviewPlace(size, APaper, AValue.X, AValue.Y, kLayerPreviewSide);
  const QRect r = ToQRect(place.Image);
  TMTC reduced;
  // The reduced bitmap takes the size LayerPreviewPlace chose for the image; if it cannot be
  // resized, the load fails.
  if (!reduced.Resize(r.width(), r.height())) return false;
  // The whole source, from 0,0 to its full size, is reduced into the preview bitmap.
  AImage->FilterSmallenPart(reduced, 0, 0, r.width(), r.height(), 0, 0, size.x, size.y);
  const QImage picture = ToQImage(reduced, false);
  FImage = MakePreview(&picture, place, true);
  BoxPreview->setPixmap(QPixmap::fromImage(FImage));

  LoadPosition(AValue.X, AValue.Y, size, APaper, true);
  ChkCrop->setChecked(AValue.Crop);
  EdtName->setText(QString::fromStdU16String(AValue.Name));
  CmbMode->setCurrentIndex(int(LayerModeToBlendMode(AValue.LayerMode)));
  Opaque.Num.SetValue(ByteToPercent(AValue.Opaque));
  // A sheet colour beyond the named entries shows as entry 0; the custom colour is carried through
  // unchanged in FCustomSheetColor.
  CmbColor->setCurrentIndex(AValue.SheetColor.SheetColor < kSheetColorNames.size()
                                ? int(AValue.SheetColor.SheetColor)
                                : 0);
  FCustomSheetColor = AValue.SheetColor.CustomSheetColor;
  ChkDither->setChecked(AValue.Dither);
  Dither.Num.SetValue(ByteToPercent(AValue.DitherDensity));
  // Called directly because toggled is not emitted when setChecked leaves the state unchanged, so
  // the density row would otherwise keep its old enabled state.
  DitherChange();

  const auto type = eLayerType(AValue.LayerType);
  // The name of a text layer cannot be edited.
  EdtName->setEnabled(type != ltText);
  // Text and set-end layers have no position or dither, so those parts are hidden and the group
  // and the dialog shrink.
  if (type == ltText || type == ltSetEnd) {
    GrpPosition->setVisible(false);
    ChkDither->setVisible(false);
    SetRowVisible(Dither, false);
    GrpGeneral->setGeometry(8, 8, 240, kGeneralHeight);
    resize(width(), 148);
  }
  return true;
}

void TFormLayerOption::StoreLayer(TLayerOptionValue& AValue) const {
  // Positions are rounded half away from zero and stored in 16 bits.
  AValue.X = int16_t(RoundHalfAway(NumX.GetValue()));
  AValue.Y = int16_t(RoundHalfAway(NumY.GetValue()));
  AValue.Crop = ChkCrop->isChecked();
  AValue.Name = EdtName->text().toStdU16String();
  // No offset is added, unlike TFormNewLayer, because this list is counted from bmPassThrough.
  AValue.LayerMode =
      uint8_t(BlendModeToLayerMode(TBlendMode(std::max(CmbMode->currentIndex(), 0))));
  AValue.Opaque = uint8_t(PercentToByte(Opaque.Num.GetValue()));
  AValue.Dither = ChkDither->isChecked();
  AValue.DitherDensity = uint8_t(PercentToByte(Dither.Num.GetValue()));
  // Stores the chosen list entry, so a colour that was loaded as entry 0 because it was out of
  // range is saved back as 0.
  AValue.SheetColor.SheetColor = uint8_t(std::max(CmbColor->currentIndex(), 0));
  AValue.SheetColor.CustomSheetColor = FCustomSheetColor;
}

bool TFormLayerOption::LoadMask(const TMaskOptionValue& AValue, const CBlockVCH* AMask,
                                sSize APaper) {
  setWindowTitle(Utf8ToQString(kMaskOptionCaption));
  // An empty or missing mask still opens the dialog: its preview shows only the window colour and
  // its position controls are disabled.
  const bool has = AMask != nullptr && AMask->Width() > 0 && AMask->Height() > 0;
  const sSize size = has ? sSize{AMask->Width(), AMask->Height()} : sSize{0, 0};
  const TLayerPreviewPlace place =
      LayerPreviewPlace(size, APaper, AValue.X, AValue.Y, kLayerPreviewSide);
  if (has) {
    const QRect r = ToQRect(place.Image);
    TMTC reduced;
    if (!reduced.Resize(r.width(), r.height())) return false;
    AMask->FilterSmallenPart(reduced, 0, 0, r.width(), r.height(), 0, 0, size.x, size.y);
    // The mask's reduced picture is made opaque, and no checkerboard is drawn behind it.
    const QImage picture = ToQImage(reduced, true);
    FImage = MakePreview(&picture, place, false);
  } else {
    FImage = MakePreview(nullptr, place, false);
  }
  BoxPreview->setPixmap(QPixmap::fromImage(FImage));
  LoadPosition(AValue.X, AValue.Y, size, APaper, has);
  ChkCrop->setChecked(AValue.Crop);
  EdtName->setText(Utf8ToQString(AValue.Name));
  // Masks keep only position, crop and name; the rest is hidden and the group is cut to 60 pixels
  // high.
  for (QWidget* w : {static_cast<QWidget*>(StaticMode), static_cast<QWidget*>(CmbMode),
                     static_cast<QWidget*>(StaticColor), static_cast<QWidget*>(CmbColor),
                     static_cast<QWidget*>(ChkDither)})
    w->setVisible(false);
  SetRowVisible(Opaque, false);
  SetRowVisible(Dither, false);
  GrpGeneral->setGeometry(8, kGeneralTop, 240, 60);
  resize(width(), 230);
  return true;
}

void TFormLayerOption::StoreMask(TMaskOptionValue& AValue) const {
  // Rounded half away from zero, as in the layer case.
  AValue.X = RoundHalfAway(NumX.GetValue());
  AValue.Y = RoundHalfAway(NumY.GetValue());
  AValue.Crop = ChkCrop->isChecked();
  AValue.Name = EdtName->text().toStdString();
}

bool ExecuteLayerOptionForm(TLayerOptionValue& AValue, const CBlockVMTC* AImage, sSize APaper) {
  const std::unique_ptr<TFormLayerOption> form = MakeForm<TFormLayerOption>();
  if (form == nullptr || !form->LoadLayer(AValue, AImage, APaper)) return false;
  if (form->ShowModal() != mrOk) return false;
  form->StoreLayer(AValue);
  return true;
}

bool ExecuteMaskOptionForm(TMaskOptionValue& AValue, const CBlockVCH* AMask, sSize APaper) {
  const std::unique_ptr<TFormLayerOption> form = MakeForm<TFormLayerOption>();
  if (form == nullptr || !form->LoadMask(AValue, AMask, APaper)) return false;
  if (form->ShowModal() != mrOk) return false;
  form->StoreMask(AValue);
  return true;
}

// ---------------------------------------------------------------------------
// Selection amount

namespace {
// Whole pixels from kSelectAmountMin to kSelectAmountMax in steps of 1; the last value given is
// the midpoint of those two bounds.
constexpr TValueDialogForm kFormSelExtForm{"選択範囲の拡張",
                                           "値(&V)",
                                           "px",
                                           "%1.0f",
                                           float(kSelectAmountMin),
                                           float(kSelectAmountMax),
                                           1.0f,
                                           float(kSelectAmountMin + kSelectAmountMax) / 2};
}  // namespace

TFormSelExt::TFormSelExt(QWidget* AOwner) : TFormValue(AOwner, kFormSelExtForm) {}

bool ExecuteSelectAmountForm(int32_t& AAmount, bool AExpand) {
  const std::unique_ptr<TFormSelExt> form = MakeForm<TFormSelExt>();
  if (form == nullptr) return false;
  // One form serves both expanding and contracting; only its title differs.
  form->setWindowTitle(Utf8ToQString(AExpand ? kSelectExpandCaption : kSelectContractCaption));
  form->NumValue.SetValue(float(AAmount));
  if (form->ShowModal() != mrOk) return false;
  // DialogValueToInt converts the result back to an integer; on cancel, AAmount is not touched.
  AAmount = DialogValueToInt(form->NumValue.GetValue());
  return true;
}

// ---------------------------------------------------------------------------
// JPEG options

TFormJpegOption::TFormJpegOption(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      StaticQuality(TextAt(this, "品質(&Q)", 8, 12, 68)),
      EdtQuality(new TNumEdit(this)),
      CmbQuality(new QComboBox(this)),
      BoxQuality(new QWidget(this)),
      TrackQuality(new TGraphicTrackbar(this)),
      LblQualityLow(TextAt(this, "最低", 8, 50, 32)),
      LblQualityStd(TextAt(this, "標準", 90, 50, 32)),
      LblQualityHigh(TextAt(this, "最高", 176, 50, 32)),
      LblSmoothNone(TextAt(this, "なし", 8, 114, 32)),
      LblSmoothMax(TextAt(this, "最大", 176, 114, 32)),
      ChkGrayscale(new QCheckBox(Utf8ToQString("モノクロ(&G)"), this)),
      ChkProgressive(new QCheckBox(Utf8ToQString("プログレッシブ(&P)"), this)) {
  setWindowTitle(Utf8ToQString(kJpegOptionCaption));
  resize(320, 156);
  const CAppProfile& prof = AppProfile();
  // The profile's quality presets, from the highest to the lowest.
  FSteps = {prof.jpegQVHigh, prof.jpegQHigh, prof.jpegQStd, prof.jpegQLow};
  EdtQuality->setGeometry(80, 8, 48, 20);
  StaticQuality->setBuddy(EdtQuality);
  CmbQuality->setGeometry(136, 8, 72, 20);
  for (std::string_view name : kJpegStepNames)
    CmbQuality->addItem(Utf8ToQString(name));
  BoxQuality->setGeometry(8, 36, 200, 12);
  BoxQuality->setVisible(false);
  TrackQuality->setGeometry(BoxQuality->geometry());
  TrackQuality->SetCenterLine(true);
  LblQualityStd->setAlignment(Qt::AlignHCenter);
  LblQualityHigh->setAlignment(Qt::AlignRight);
  LblSmoothMax->setAlignment(Qt::AlignRight);
  (void)NumQuality.SetValues(float(prof.jpegQuality), float(kJpegQualityMin),
                             float(kJpegQualityMax));
  NumQuality.SetAmount(1);
  EdtQuality->SetFormatString("%1.0f");
  EdtQuality->SetAssociate(&NumQuality);
  MakePercentRow(this, Smooth, "スムーズ(&S)", 8, 72, 80, 200);
  // Smoothness reuses the percent row but hides its % sign.
  Smooth.Unit->setVisible(false);
  ChkGrayscale->setGeometry(8, 134, 96, 16);
  ChkProgressive->setGeometry(108, 134, 120, 16);

  // JpegStartValues picks the starting preset and quality from the saved quality type and quality.
  const TJpegStart start = JpegStartValues(FSteps, prof.jpegQType, prof.jpegQuality);
  // FUpdateNow stays set while the controls are filled, so the change handlers ignore these
  // programmatic updates.
  FUpdateNow = true;
  CmbQuality->setCurrentIndex(start.Step);
  NumQuality.SetValue(float(start.Quality));
  TrackQuality->SetPosition(float(JpegTrackFromLinear(NumQuality.GetPosition())));
  // A saved smoothness outside 0 to 100 is clamped into that range.
  Smooth.Num.SetValue(float(std::clamp(prof.jpegValSmooth, 0, 100)));
  ChkProgressive->setChecked(prof.jpegUseProgressive);
  // Grayscale always starts off and is not read from the profile.
  ChkGrayscale->setChecked(false);
  FUpdateNow = false;
  // FCurValue is computed once every control holds its start value.
  UpdateCurValue();

  connect(CmbQuality, &QComboBox::currentIndexChanged, this, [this] { StepChange(); });
  NumQuality.OnChange = [this](TNumMngr&) { QualityChange(); };
  TrackQuality->OnChange = [this](QWidget&) { QualityTrackChange(); };
  // The row's own slider-sync callback is kept and runs first, and the current value is updated
  // after it.
  auto smoothChange = Smooth.Num.OnChange;
  Smooth.Num.OnChange = [this, smoothChange](TNumMngr& n) {
    smoothChange(n);
    UpdateCurValue();
  };
  connect(ChkGrayscale, &QCheckBox::toggled, this, [this] { UpdateCurValue(); });
  connect(ChkProgressive, &QCheckBox::toggled, this, [this] { UpdateCurValue(); });
}

void TFormJpegOption::StepChange() {
  // FUpdateNow blocks re-entry: setting the quality and the slider here would otherwise fire
  // QualityChange and QualityTrackChange in turn.
  if (FUpdateNow) return;
  FUpdateNow = true;
  NumQuality.SetValue(float(JpegStepQuality(FSteps, CmbQuality->currentIndex())));
  TrackQuality->SetPosition(float(JpegTrackFromLinear(NumQuality.GetPosition())));
  FUpdateNow = false;
  UpdateCurValue();
}

void TFormJpegOption::QualityChange() {
  if (FUpdateNow) return;
  FUpdateNow = true;
  // Adding 0.5 and truncating rounds a non-negative value to the nearest integer: 74.6 becomes 75.
  const int32_t q = int32_t(NumQuality.GetValue() + 0.5f);
  // The preset list follows the typed quality through JpegQualityStep.
  CmbQuality->setCurrentIndex(JpegQualityStep(FSteps, q));
  TrackQuality->SetPosition(float(JpegTrackFromLinear(NumQuality.GetPosition())));
  FUpdateNow = false;
  UpdateCurValue();
}

void TFormJpegOption::QualityTrackChange() {
  if (FUpdateNow) return;
  FUpdateNow = true;
  // The slider position is mapped back to the linear position with JpegLinearFromTrack before the
  // preset list is updated.
  NumQuality.SetPosition(float(JpegLinearFromTrack(TrackQuality->GetPosition())));
  const int32_t q = int32_t(NumQuality.GetValue() + 0.5f);
  CmbQuality->setCurrentIndex(JpegQualityStep(FSteps, q));
  FUpdateNow = false;
  UpdateCurValue();
}

void TFormJpegOption::UpdateCurValue() {
  FCurValue = JpegCurrentValue(FSteps, CmbQuality->currentIndex(), NumQuality.GetValue(),
                               Smooth.Num.GetValue(), ChkGrayscale->isChecked(),
                               ChkProgressive->isChecked());
}

void TFormJpegOption::ButtonOKClick() {
  // The base handler runs first; FCurValue is then recomputed and written into the profile.
  TDialogBaseForm::ButtonOKClick();
  UpdateCurValue();
  CAppProfile& prof = AppProfile();
  prof.jpegQType = FCurValue.QualityType;
  prof.jpegQuality = FCurValue.Quality;
  prof.jpegValSmooth = FCurValue.Smooth;
  // Smoothing counts as in use whenever the smoothness is above 0.
  prof.jpegUseSmooth = FCurValue.Smooth > 0;
  prof.jpegUseProgressive = FCurValue.Progressive;
}

bool ExecuteJpegOptionForm(TJpegSaveOption& AOption) {
  const std::unique_ptr<TFormJpegOption> form = MakeForm<TFormJpegOption>();
  if (form == nullptr) return false;
  if (form->ShowModal() != mrOk) return false;
  // CurValue is the value recomputed when OK was clicked.
  AOption = form->CurValue();
  return true;
}

// ---------------------------------------------------------------------------
// Playback report

TFormEventReport::TFormEventReport(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      BoxIndex(new QLabel(this)),
      LblState(TextAt(this, "", 0, 214, kEventReportIndexWidth)),
      LblFile(TextAt(this, "", 0, 234, kEventReportIndexWidth)),
      StaticTime(TextAt(this, "再生時間", 16, 258, 72)),
      LblTime(TextAt(this, "", 96, 258, 200)),
      StaticStep(TextAt(this, "ステップ数", 16, 278, 72)),
      LblStep(TextAt(this, "", 96, 278, 200)) {
  setWindowTitle(Utf8ToQString(kEventReportCaption));
  SetDialogMode(dmOK);
  ButtonOK->setText(Utf8ToQString(kEventReportClose));
  resize(kEventReportIndexWidth, 304);
  // The OK button serves as the close button and is moved to the bottom row.
  ButtonOK->move(ButtonOK->x(), 274);
  BoxIndex->setGeometry(0, 0, kEventReportIndexWidth, kEventReportIndexHeight);
  LblState->setAlignment(Qt::AlignHCenter);
  LblFile->setAlignment(Qt::AlignHCenter);
  FIndexImage = QImage(kEventReportIndexWidth, kEventReportIndexHeight, QImage::Format_ARGB32);
  FIndexImage.fill(Color32(SysColor32BtnFace));
}

void TFormEventReport::Load(const TEventReportParam& AReport) {
  LblState->setText(Utf8ToQString(EventReportStateText(AReport.Reason)));
  LblFile->setText(Utf8ToQString(EventReportFileLine(AReport.FileName, AReport.Continue)));
  LblTime->setText(Utf8ToQString(EventReportTimeText(AReport.Time)));
  LblStep->setText(Utf8ToQString(EventReportStepText(AReport.Step)));
  // The index image is cleared on every Load, so thumbnails from an earlier report do not remain.
  FIndexImage.fill(Color32(SysColor32BtnFace));
  if (AReport.Image != nullptr) {
    QPainter p(&FIndexImage);
    QColor frame = Color32(SysColor32BtnShadow);
    frame.setAlpha(0x99);
    // Ten thumbnail slots are read, so AReport.Image must hold at least ten entries; missing or
    // empty ones are skipped.
    for (int32_t k = 0; k < 10; ++k) {
      const TMTC* thumb = (*AReport.Image)[size_t(k)].get();
      if (thumb == nullptr || thumb->Width() <= 0 || thumb->Height() <= 0) continue;
      const TPoint at = EventReportThumbPlace(k, sSize{thumb->Width(), thumb->Height()});
      // The colours only: the index image keeps its own alpha.
      const QImage picture = ToQImage(*thumb, true);
      p.drawImage(at.x, at.y, picture);
      p.setPen(frame);
      // A translucent frame drawn one pixel outside each thumbnail.
      p.drawRect(at.x - 1, at.y - 1, thumb->Width() + 1, thumb->Height() + 1);
    }
  }
  BoxIndex->setPixmap(QPixmap::fromImage(FIndexImage));
}

bool ShowEventReportForm(const TEventReportParam& AReport) {
  const std::unique_ptr<TFormEventReport> form = MakeForm<TFormEventReport>();
  if (form == nullptr) return false;
  form->Load(AReport);
  (void)form->ShowModal();
  // The dialog's result is ignored; true means only that the form could be made.
  return true;
}

// ---------------------------------------------------------------------------

namespace {
std::vector<TDocDialogHooks>& SavedHooks() {
  // Function-local static: a stack of the hooks that each InstallDocDialogs replaced.
  static std::vector<TDocDialogHooks> saved;
  return saved;
}
}  // namespace

void InstallDocDialogs() {
  TDocDialogHooks hooks;
  hooks.NewLayer = [](TNewLayerValue& v) { return ExecuteNewLayerForm(v); };
  hooks.LayerOption = [](TLayerOptionValue& v, const CBlockVMTC* image, sSize size) {
    return ExecuteLayerOptionForm(v, image, size);
  };
  hooks.MaskOption = [](TMaskOptionValue& v, const CBlockVCH* mask, const sSize& size) {
    return ExecuteMaskOptionForm(v, mask, size);
  };
  hooks.SelectAmount = [](int32_t& amount, bool expand) {
    return ExecuteSelectAmountForm(amount, expand);
  };
  hooks.JpegOption = [](TJpegSaveOption& option) { return ExecuteJpegOptionForm(option); };
  // The report hook returns nothing, so the result of ShowEventReportForm is dropped.
  hooks.EventReport = [](const TEventReportParam& report) { (void)ShowEventReportForm(report); };
  // The hooks that SetDocDialogHooks returns are pushed here for RemoveDocDialogs to restore.
  SavedHooks().push_back(SetDocDialogHooks(std::move(hooks)));
}

void RemoveDocDialogs() {
  // Does nothing when no hooks are saved; otherwise it restores and pops the last saved hooks,
  // undoing the latest install.
  if (SavedHooks().empty()) return;
  (void)SetDocDialogHooks(std::move(SavedHooks().back()));
  SavedHooks().pop_back();
}
