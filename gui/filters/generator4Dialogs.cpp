/*
 * Runs the dialogs of three pattern filters (tiles, clouds/rocks and plasma), which share small
 * row, cell and percentage helpers. Every form follows the same cycle. LoadLastParams fills the
 * controls from a function-local static. SyncControl maps the sending control to an update kind,
 * re-enabling rows or renewing the seed on the way. ReadControls packs the controls into the
 * record's bytes, 16-bit words and BGRA colour words. StoreLastParams writes the confirmed values
 * back into the static. The loadLast*Params functions build the same record straight from the
 * static without the dialog, and the clouds and plasma versions take a fresh clock seed.
 */
#include "gui/filters/generator4Dialogs.h"

#include <QLabel>
#include <QString>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "gui/filters/filterRowShapes.h"
#include "main/brush/toolModel.h"
#include "main/filters/filterCommands.h"
#include "main/raster/vtc.h"
#include "main/ui/uiClock.h"

namespace generator4_dialogs {

// round(APercent x AScale / 100), halves away from zero: a percentage as the
// record's byte or 8.8 fixed-point word.
int32_t PercentToRecord(double APercent, double AScale) {
  // Examples: PercentToRecord(50, 255) = lround(127.5) = 128, and PercentToRecord(150, 256) = 384,
  // which is 1.5 in 8.8 fixed point.
  return int32_t(std::lround(APercent * AScale / 100.0));
}

// The row's caption, edit and unit moved (the unit 20 wide), the trackbar
// under them ATrackWidth wide.
void PlaceRow(TFilterNumRow& ARow, int32_t ALeft, int32_t ATop, int32_t ALabelWidth,
              int32_t AEditWidth, int32_t ATrackWidth) {
  PlaceFilterNumRow(ARow, ALeft, ATop, ALabelWidth, AEditWidth, 20, ATrackWidth);
}

// All four widgets of a row change together, so the caption and unit grey out with the edit and
// trackbar.
void SetRowEnabled(TFilterNumRow& ARow, bool AEnabled) {
  ARow.Label->setEnabled(AEnabled);
  ARow.Edit->setEnabled(AEnabled);
  ARow.Unit->setEnabled(AEnabled);
  ARow.Track->setEnabled(AEnabled);
}

// A colour cell in place of the form's placeholder, its change bound to the
// form's change handler with the cell as the sender.
TPickerColorCell* MakeCell(TFormFilter& AForm, QWidget* AParent, int32_t ALeft, int32_t ATop,
                           int32_t AWidth) {
  auto* cell = new TPickerColorCell(AParent);
  cell->SetBounds(ALeft, ATop, AWidth, 20);
  cell->SetDrawInitialColor(false);
  // AForm is captured by reference. Every call here passes the form itself as AParent, so the cell
  // cannot outlive the form it reports to.
  cell->OnChange = [&AForm, cell](TCustomColorCell&) { AForm.ValueChange(cell); };
  return cell;
}

}  // namespace generator4_dialogs

namespace g4 = generator4_dialogs;

SFilterToolPickerColors FilterToolPickerColors() {
  // The tool colours come as BGRA words and are converted to picker values.
  const SFilterToolColors colors = FilterToolColors();
  return {Color32ToPickerColor(TColor32::FromBGRA(colors.fore)),
          Color32ToPickerColor(TColor32::FromBGRA(colors.back))};
}

int32_t FilterCellColorWord(const TPickerColorCell& ACell, uint8_t AAlpha) {
  // The cell's colour is packed as a BGRA word with AAlpha as the top byte, then reinterpreted as
  // int32_t.
  return int32_t(PickerColorToColor32(ACell.GetSelectColor(), AAlpha).bgra());
}

// ---- Tiles

STiles4Last& Tiles4Last() {
  static STiles4Last last;
  return last;
}

TFormTiles4::TFormTiles4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      GrpShape(new QGroupBox(QString::fromUtf8("形状"), this)),
      RadS(new QRadioButton(QString::fromUtf8("正方形(&S)"), GrpShape)),
      RadT(new QRadioButton(QString::fromUtf8("三角形(&T)"), GrpShape)),
      Color1(g4::MakeCell(*this, this, 72, 284, 40)),
      Color2(g4::MakeCell(*this, this, 72, 324, 40)),
      Chk3(new QCheckBox(QString::fromUtf8("色3(&C)"), this)),
      Color3(g4::MakeCell(*this, this, 72, 364, 40)) {
  setWindowTitle(QString::fromUtf8("タイル"));
  resize(344, 444);
  GrpShape->setGeometry(240, 104, 96, 64);
  RadS->setGeometry(8, 18, 84, 20);
  RadT->setGeometry(8, 40, 84, 20);
  // RadS stands for 1 and RadT for 0, the same values that ReadControls writes to data0.b0.
  BindChoice(FShapeGroup, {{RadS, 1}, {RadT, 0}});

  SetupFilterNumRow(*this, W, this, "幅(&W)", "px", 16, 244, 208, 8, 512, 8, 4);
  g4::PlaceRow(W, 16, 244, 52, 48, 208);
  FLabelColor1 = new QLabel(QString::fromUtf8("色1"), this);
  FLabelColor1->setGeometry(16, 286, 52, 16);
  FLabelColor2 = new QLabel(QString::fromUtf8("色2"), this);
  FLabelColor2->setGeometry(16, 326, 52, 16);
  Chk3->setGeometry(16, 364, 56, 20);
  // Checked here so that UpdateThirdColorEnabled at the end of the constructor leaves the third
  // colour enabled; LoadLastParams overrides this later.
  Chk3->setChecked(true);
  BindChange(*Chk3);
  SetupFilterNumRow(*this, O1, this, "不透明度&1", "%", 120, 284, 104, 0, 100, 100, 4);
  SetupFilterNumRow(*this, O2, this, "不透明度&2", "%", 120, 324, 104, 0, 100, 100, 4);
  SetupFilterNumRow(*this, O3, this, "不透明度&3", "%", 120, 364, 104, 0, 100, 100, 4);
  // Each opacity row keeps its own vertical position and is narrowed to a 56 px caption and a 32
  // px edit.
  for (TFilterNumRow* row : {&O1, &O2, &O3}) g4::PlaceRow(*row, 120, row->Edit->y(), 56, 32, 104);
  UpdateThirdColorEnabled();
}

void TFormTiles4::UpdateThirdColorEnabled() {
  const bool on = Chk3->isChecked();
  Color3->setEnabled(on);
  g4::SetRowEnabled(O3, on);
}

void TFormTiles4::ReadControls() {
  FCurParam = sFltObj4{};
  FCurParam.data0.b0 = RadS->isChecked() ? 1 : 0;
  FCurParam.data0.b1 = Chk3->isChecked() ? 1 : 0;
  FCurParam.data0.w1 = uint16_t(FilterRoundNum(W.Num.GetValue()));
  const std::pair<TPickerColorCell*, TFilterNumRow*> colours[3] = {
      {Color1, &O1}, {Color2, &O2}, {Color3, &O3}};
  // In each colour word, b0..b2 come from the cell and b3 is then overwritten with the opacity
  // byte; for example, 50 % gives 128.
  LDATA* words[3] = {&FCurParam.data1, &FCurParam.data2, &FCurParam.data3};
  for (int32_t i = 0; i < 3; ++i) {
    words[i]->all = FilterCellColorWord(*colours[i].first);
    words[i]->b3 = uint8_t(g4::PercentToRecord(colours[i].second->Num.GetValue(), 255));
  }
}

void TFormTiles4::LoadLastParams() {
  const STiles4Last& last = Tiles4Last();
  RadS->setChecked(last.square);
  RadT->setChecked(!last.square);
  SetFilterNumRow(W, float(last.width));
  TFilterNumRow* rows[3] = {&O1, &O2, &O3};
  // The stored bytes are turned back into percent: 128 becomes about 50.2 %.
  for (int32_t i = 0; i < 3; ++i) SetFilterNumRow(*rows[i], float(last.opacities[i]) * 100.0f / 255.0f);
  // The first two colours are always the drawing colours of the moment.
  const SFilterToolPickerColors tool = FilterToolPickerColors();
  Color1->SetSelectColor(tool.foreground);
  Color2->SetSelectColor(tool.background);
  // Only the third colour comes from the remembered values, because the first two always follow
  // the tool colours.
  Color3->SetSelectColor(Color32ToPickerColor(last.colors[2]));
  Chk3->setChecked(last.third);
  UpdateThirdColorEnabled();
  SetPreviewChecked(last.preview);
}

// Shape and colour changes redraw at once. Chk3 also re-enables the third colour. All numeric rows
// go to the shared row helper.
int32_t TFormTiles4::SyncControl(const void* ASender) {
  if (ASender == RadS || ASender == RadT || ASender == Color1 || ASender == Color2 ||
      ASender == Color3)
    return kFilterUpdateNow;
  if (ASender == Chk3) {
    UpdateThirdColorEnabled();
    return kFilterUpdateNow;
  }
  return SyncFilterNumRows(ASender, {&W, &O1, &O2, &O3});
}

void TFormTiles4::StoreLastParams() {
  STiles4Last& last = Tiles4Last();
  // The shape counts as square only when the byte is exactly 1, matching the value RadS is bound
  // to.
  last.square = FCurParam.data0.b0 == 1;
  last.third = FCurParam.data0.b1 != 0;
  last.width = FCurParam.data0.w1;
  const LDATA words[3] = {FCurParam.data1, FCurParam.data2, FCurParam.data3};
  for (int32_t i = 0; i < 3; ++i) {
    // The colours are stored opaque, with their opacity kept separately, so the word can be
    // rebuilt later.
    last.colors[i] = MakeColor32(words[i].b0, words[i].b1, words[i].b2, 255);
    last.opacities[i] = words[i].b3;
  }
  last.preview = GetPreviewChecked();
}

bool showTiles4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormTiles4>(AParam, ACore);
}

// Unlike the dialog, which starts colours 1 and 2 from the tool, a repeat reuses all three
// remembered colours.
bool loadLastTiles4Params(sFltObj4& AParam, CFlt4Core&) {
  const STiles4Last& last = Tiles4Last();
  AParam = sFltObj4{};
  AParam.data0.b0 = last.square ? 1 : 0;
  AParam.data0.b1 = last.third ? 1 : 0;
  AParam.data0.w1 = uint16_t(last.width);
  LDATA* words[3] = {&AParam.data1, &AParam.data2, &AParam.data3};
  for (int32_t i = 0; i < 3; ++i) {
    words[i]->all = int32_t(last.colors[i].bgra());
    words[i]->b3 = last.opacities[i];
  }
  return true;
}

// ---- Clouds and rocks

SClouds4Last& Clouds4Last() {
  static SClouds4Last last;
  return last;
}

namespace generator4_dialogs {

inline constexpr int32_t kCloudsMinSize = 20;
inline constexpr int32_t kCloudsMaxSize = 10000;
inline constexpr int32_t kCloudsDefaultContrast = 100;
inline constexpr int32_t kCloudsDefaultSoftness = 50;
inline constexpr int32_t kCloudsDefaultSize = 256;

// A size model limited to 20 .. the layer's extent, its value the remembered
// one held into that range; a layer narrower than 20 keeps the form's range
// and value.
void LimitCloudsSize(TFilterNumRow& ARow, int32_t ALayerExtent, int32_t ARemembered) {
  // Example: a layer 800 wide with 2000 remembered gives the range 20..800 and the value 800,
  // while 10 remembered gives 20. A layer 15 wide returns early, keeping 20..10000.
  if (ALayerExtent < kCloudsMinSize) return;
  (void)ARow.Num.SetValues(float(std::clamp(ARemembered, kCloudsMinSize, ALayerExtent)),
                           float(kCloudsMinSize), float(ALayerExtent));
  // The trackbar is set explicitly to follow the model's new value and range.
  ARow.Track->SetPosition(ARow.Num.GetPosition());
}

}  // namespace generator4_dialogs

TFormClouds4::TFormClouds4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      GrpKind(new QGroupBox(QString::fromUtf8("種類"), this)),
      RadC(new QRadioButton(QString::fromUtf8("雲模様(&C)"), GrpKind)),
      RadR(new QRadioButton(QString::fromUtf8("岩模様(&O)"), GrpKind)),
      FCell1(g4::MakeCell(*this, this, 48, 128, 60)),
      FCell2(g4::MakeCell(*this, this, 156, 128, 60)),
      CheckA(new QCheckBox(QString::fromUtf8("ラップアラウンド(&W)"), this)),
      GrpSize(new QWidget(this)),
      ButtonD(new QPushButton(QString::fromUtf8("初期値(&D)"), this)),
      ButtonR(new QPushButton(QString::fromUtf8("再作成(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("雲模様・岩模様"));
  resize(344, 232);
  GrpKind->setGeometry(8, 4, 224, 40);
  RadC->setGeometry(12, 16, 96, 20);
  RadR->setGeometry(112, 16, 96, 20);
  BindChoice(FKindGroup, {{RadC, kClouds4Clouds}, {RadR, kClouds4Rocks}});

  SetupFilterNumRow(*this, C, this, "コントラスト(&N)", "", 16, 48, 208, 1, 1000, 100, 4);
  g4::PlaceRow(C, 16, 48, 96, 48, 208);
  // The contrast trackbar's middle stands for 100, not for the middle of 1..1000.
  MakeFilterCentredRow(C, 100);
  SetupFilterNumRow(*this, S, this, "柔らかさ(&S)", "", 16, 88, 208, 1, 100, 10, 4);
  g4::PlaceRow(S, 16, 88, 96, 48, 208);

  auto* label1 = new QLabel(QString::fromUtf8("色1"), this);
  label1->setGeometry(16, 130, 30, 16);
  auto* label2 = new QLabel(QString::fromUtf8("色2"), this);
  label2->setGeometry(124, 130, 30, 16);

  ButtonD->setGeometry(16, 160, 100, 22);
  ButtonR->setGeometry(124, 160, 100, 22);
  BindChange(*ButtonD);
  BindChange(*ButtonR);

  CheckA->setGeometry(16, 200, 208, 20);
  CheckA->setChecked(false);
  BindChange(*CheckA);
  GrpSize->setGeometry(240, 104, 100, 124);
  // The size rows are children of GrpSize, so their coordinates are relative to that widget.
  SetupFilterNumRow(*this, NumW, GrpSize, "幅(&I)", "px", 0, 4, 96, g4::kCloudsMinSize,
                    g4::kCloudsMaxSize, g4::kCloudsDefaultSize, 5);
  g4::PlaceRow(NumW, 0, 4, 34, 40, 96);
  SetupFilterNumRow(*this, NumH, GrpSize, "高さ(&H)", "px", 0, 48, 96, g4::kCloudsMinSize,
                    g4::kCloudsMaxSize, g4::kCloudsDefaultSize, 5);
  g4::PlaceRow(NumH, 0, 48, 34, 40, 96);
  UpdateKindEnabled();
  UpdateSizeEnabled();
}

void TFormClouds4::UpdateKindEnabled() { g4::SetRowEnabled(S, Kind() == kClouds4Rocks); }

void TFormClouds4::UpdateSizeEnabled() {
  const bool on = CheckA->isChecked();
  g4::SetRowEnabled(NumW, on);
  g4::SetRowEnabled(NumH, on);
}

void TFormClouds4::ReadControls() {
  FCurParam = sFltObj6{};
  // The record's first colour word comes from FCell2 and the second from FCell1, the same order as
  // colorA and colorB in SClouds4Last.
  FCurParam.data0.all = FilterCellColorWord(*FCell2);
  FCurParam.data1.all = FilterCellColorWord(*FCell1);
  FCurParam.data2.all = int32_t(FSeed);
  // Without wrap-around the pattern is the layer's size (the models' maxima).
  const bool wrap = CheckA->isChecked();
  // Without wrap-around, the size is each model's maximum. For example, an 800 x 600 layer gives
  // 800 and 600, and with no layer the constructor's limit of 10000 applies.
  FCurParam.data3.w0 =
      uint16_t(wrap ? FilterRoundNum(NumW.Num.GetValue()) : FilterRoundNum(NumW.Num.ValueMax()));
  FCurParam.data3.w1 =
      uint16_t(wrap ? FilterRoundNum(NumH.Num.GetValue()) : FilterRoundNum(NumH.Num.ValueMax()));
  FCurParam.data4.w0 = uint16_t(FilterRoundNum(C.Num.GetValue()));
  // Softness is sent only for rocks; clouds get 0.
  FCurParam.data4.w1 =
      Kind() == kClouds4Rocks ? uint16_t(FilterRoundNum(S.Num.GetValue())) : uint16_t(0);
}

void TFormClouds4::LoadLastParams() {
  const SClouds4Last& last = Clouds4Last();
  // A new seed at every opening makes each session start with a different pattern.
  FSeed = UIClockMs();
  RadC->setChecked(last.kind != kClouds4Rocks);
  RadR->setChecked(last.kind == kClouds4Rocks);
  // FShownKind is recorded before the contrast is loaded, so that the per-kind slot being shown is
  // known.
  FShownKind = Kind();
  UpdateKindEnabled();
  SetFilterNumRow(C, float(last.contrast[size_t(FShownKind)]));
  SetFilterNumRow(S, float(last.softness));
  // Without a backup layer, the size rows keep the constructor's range and the 256 default instead
  // of the remembered size.
  const CBlockVMTC* layer = FltMngr != nullptr ? FltMngr->BkupTC() : nullptr;
  if (layer != nullptr) {
    g4::LimitCloudsSize(NumW, layer->Width(), last.width);
    g4::LimitCloudsSize(NumH, layer->Height(), last.height);
  }
  CheckA->setChecked(last.wrap);
  UpdateSizeEnabled();
  const SFilterToolPickerColors tool = FilterToolPickerColors();
  FCell2->SetSelectColor(tool.background);
  FCell1->SetSelectColor(tool.foreground);
  SetPreviewChecked(last.preview);
}

int32_t TFormClouds4::SyncControl(const void* ASender) {
  // Example: with clouds showing contrast 300, switching to rocks stores 300 in contrast[0] and
  // then shows contrast[1].
  if (ASender == RadC || ASender == RadR) {
    // The contrast of the kind being left is kept at once, also when the
    // dialog is cancelled later.
    Clouds4Last().contrast[size_t(FShownKind)] = FilterRoundNum(C.Num.GetValue());
    FShownKind = Kind();
    UpdateKindEnabled();
    SetFilterNumRow(C, float(Clouds4Last().contrast[size_t(FShownKind)]));
    return kFilterUpdateNow;
  }
  if (ASender == CheckA) {
    UpdateSizeEnabled();
    return kFilterUpdateNow;
  }
  if (ASender == ButtonD) {
    const SFilterToolPickerColors tool = FilterToolPickerColors();
    FCell2->SetSelectColor(tool.background);
    FCell1->SetSelectColor(tool.foreground);
    SetFilterNumRow(C, float(g4::kCloudsDefaultContrast));
    SetFilterNumRow(S, float(g4::kCloudsDefaultSoftness));
    SetFilterNumRow(NumW, float(g4::kCloudsDefaultSize));
    SetFilterNumRow(NumH, float(g4::kCloudsDefaultSize));
    // The defaults turn wrap-around on, so the 256 x 256 size becomes active.
    CheckA->setChecked(true);
    UpdateSizeEnabled();
    return kFilterUpdateNow;
  }
  if (ASender == ButtonR) {
    FSeed = UIClockMs();
    return kFilterUpdateNow;
  }
  if (ASender == FCell1 || ASender == FCell2) return kFilterUpdateNow;
  return SyncFilterNumRows(ASender, {&C, &S, &NumW, &NumH});
}

void TFormClouds4::StoreLastParams() {
  SClouds4Last& last = Clouds4Last();
  last.colorA = PickerColorToColor32(FCell2->GetSelectColor(), 255);
  last.colorB = PickerColorToColor32(FCell1->GetSelectColor(), 255);
  last.kind = Kind();
  // The size is read from the rows rather than from the record, so the chosen size survives even
  // when the record held the layer's size.
  last.width = FilterRoundNum(NumW.Num.GetValue());
  last.height = FilterRoundNum(NumH.Num.GetValue());
  last.contrast[size_t(last.kind)] = FilterRoundNum(C.Num.GetValue());
  last.wrap = CheckA->isChecked();
  last.preview = GetPreviewChecked();
  // Softness is updated only for rocks; confirming clouds keeps the last rocks softness.
  if (last.kind == kClouds4Rocks) last.softness = FilterRoundNum(S.Num.GetValue());
}

bool showClouds4Dialog(sFltObj6& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormClouds4>(AParam, ACore);
}

bool loadLastClouds4Params(sFltObj6& AParam, CFlt4Core& ACore) {
  const SClouds4Last& last = Clouds4Last();
  AParam = sFltObj6{};
  AParam.data0.all = int32_t(last.colorA.bgra());
  AParam.data1.all = int32_t(last.colorB.bgra());
  // Every repeat draws a new seed from the clock.
  AParam.data2.all = int32_t(UIClockMs());
  const CBlockVMTC* layer = ACore.BkupTC();
  // Without wrap-around, the layer's size is used; with no layer at all, the remembered size is
  // used.
  if (last.wrap || layer == nullptr) {
    AParam.data3.w0 = uint16_t(last.width);
    AParam.data3.w1 = uint16_t(last.height);
  } else {
    AParam.data3.w0 = uint16_t(layer->Width());
    AParam.data3.w1 = uint16_t(layer->Height());
  }
  AParam.data4.w0 = uint16_t(last.contrast[size_t(last.kind)]);
  AParam.data4.w1 = last.kind == kClouds4Rocks ? uint16_t(last.softness) : uint16_t(0);
  return true;
}

// ---- Plasma

SPlasma4Last& Plasma4Last() {
  static SPlasma4Last last;
  return last;
}

TFormPlasma4::TFormPlasma4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      GrpKind(new QGroupBox(QString::fromUtf8("種類"), this)),
      RadC(new QRadioButton(QString::fromUtf8("カラー(&C)"), GrpKind)),
      RadG(new QRadioButton(QString::fromUtf8("モノクロ(&G)"), GrpKind)),
      CmbM(new QComboBox(this)),
      BtnR(new QPushButton(QString::fromUtf8("再作成(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("プラズマ"));
  resize(344, 148);
  GrpKind->setGeometry(8, 4, 224, 40);
  RadC->setGeometry(12, 16, 96, 20);
  RadG->setGeometry(112, 16, 96, 20);
  BindChoice(FKindGroup, {{RadC, 0}, {RadG, 1}});

  SetupFilterNumRow(*this, C, this, "コントラスト(&N)", "", 16, 48, 208, 1, 1000, 100, 4);
  g4::PlaceRow(C, 16, 48, 96, 48, 208);
  MakeFilterCentredRow(C, 100);

  auto* modeLabel = new QLabel(QString::fromUtf8("演算モード(&M)"), this);
  modeLabel->setGeometry(16, 88, 84, 16);
  modeLabel->setBuddy(CmbM);
  CmbM->setGeometry(104, 86, 120, 20);
  // The list holds one entry per mode in order from bmStandard to bmLuminosity. The record and the
  // static hold the list index plus 1.
  for (int32_t mode = bmStandard; mode <= bmLuminosity; ++mode) {
    const std::string_view name = GetBlendModeName(TBlendMode(mode));
    CmbM->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
  CmbM->setCurrentIndex(0);
  BindChange(*CmbM);

  SetupFilterNumRow(*this, O, this, "不透明度(&O)", "%", 16, 110, 208, 1, 100, 10, 4);
  g4::PlaceRow(O, 16, 110, 84, 48, 208);
  // The opacity trackbar is moved under the edit, at y 132 and 10 px high.
  O.Track->setGeometry(16, 132, 208, 10);

  BtnR->setGeometry(240, 104, 88, 22);
  BindChange(*BtnR);
}

void TFormPlasma4::ReadControls() {
  FCurParam = sFltObj4{};
  FCurParam.data0.all = int32_t(FSeed);
  FCurParam.data1.b0 = RadG->isChecked() ? 1 : 0;
  // Contrast in 8.8 fixed point: 100 % gives 256, 1000 % gives 2560, and 1 % gives lround(2.56) =
  // 3.
  FCurParam.data1.w1 = uint16_t(g4::PercentToRecord(C.Num.GetValue(), 256));
  FCurParam.data2.b0 = uint8_t(CmbM->currentIndex() + 1);
  // Opacity as a byte: 100 % gives 255, and 1 % gives lround(2.55) = 3.
  FCurParam.data2.b1 = uint8_t(g4::PercentToRecord(O.Num.GetValue(), 255));
}

void TFormPlasma4::LoadLastParams() {
  const SPlasma4Last& last = Plasma4Last();
  RadC->setChecked(!last.mono);
  RadG->setChecked(last.mono);
  SetFilterNumRow(C, float(last.contrast));
  // The stored mode is the list index plus 1, so the default 1 selects the first entry.
  CmbM->setCurrentIndex(last.mode - 1);
  SetFilterNumRow(O, float(last.opacity));
  SetPreviewChecked(last.preview);
  FSeed = UIClockMs();
}

int32_t TFormPlasma4::SyncControl(const void* ASender) {
  if (ASender == RadC || ASender == RadG) return kFilterUpdateNow;
  if (ASender == BtnR) {
    FSeed = UIClockMs();
    return kFilterUpdateNow;
  }
  // A blend-mode change asks for a later update rather than an immediate one.
  if (ASender == CmbM) return kFilterUpdateLater;
  return SyncFilterNumRows(ASender, {&C, &O});
}

void TFormPlasma4::StoreLastParams() {
  SPlasma4Last& last = Plasma4Last();
  last.mono = RadG->isChecked();
  // Contrast and opacity are stored as rounded percentages and converted again on each repeat.
  last.contrast = FilterRoundNum(C.Num.GetValue());
  last.mode = CmbM->currentIndex() + 1;
  last.opacity = FilterRoundNum(O.Num.GetValue());
  last.preview = GetPreviewChecked();
}

bool showPlasma4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormPlasma4>(AParam, ACore);
}

bool loadLastPlasma4Params(sFltObj4& AParam, CFlt4Core&) {
  const SPlasma4Last& last = Plasma4Last();
  AParam = sFltObj4{};
  AParam.data0.all = int32_t(UIClockMs());
  AParam.data1.b0 = last.mono ? 1 : 0;
  AParam.data1.w1 = uint16_t(g4::PercentToRecord(last.contrast, 256));
  AParam.data2.b0 = uint8_t(last.mode);
  AParam.data2.b1 = uint8_t(g4::PercentToRecord(last.opacity, 255));
  return true;
}
