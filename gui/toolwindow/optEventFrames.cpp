/*
 * Builds two frames of the option view. TFrameOptEvent shows a recorded event's brush as read-only
 * labels, disabled check boxes and gauges, with the colour cell and the play buttons; the tool
 * window hands it the brush image frame through setBrushImageFrame, then calls initView to choose
 * the rows and updateParam to fill them. TFrameOptRuler is a scroll area of ruler rows: angle,
 * opacity, lock height, snap direction and two diameters. Its initView moves and shows those rows
 * by the layout that RulerOptionRows picks. Each TNumMngr model is kept in step with its trackbar
 * and value label through ValueChange, which reports one TOptionSender through FOnChange, and
 * Value, Checked and ItemIndex read the controls back.
 */
#include "gui/toolwindow/optEventFrames.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <cmath>

#include "gui/base/qtText.h"
#include "gui/widgets/qrControl.h"
#include "main/toolwindow/optEventRules.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/glyphManager.h"

namespace {

// ---- The replay frame's places

constexpr QRect kBoxColorCell{6, 3, 32, 32};
// The play-brush button sits in the colour cell's 32-pixel column, 6 pixels below it (3 + 32 + 6 =
// 41).
constexpr QRect kBoxPlayBrush{6, 41, 32, 32};
// Only the placeholder made in the constructor gets this size; a frame handed over by
// setBrushImageFrame keeps its own size and is only moved to kBrushImagePos.
constexpr QSize kBrushImageSize{210, 76};

// Each group starts 2 pixels below the bottom of the one above: 80 + 134 = 214 gives 216, 216 + 66
// = 282 gives 284, and 284 + 50 = 334 gives 336.
constexpr QRect kGroupBrush{4, 80, 252, 134};
constexpr QRect kGroupStroke{4, 216, 252, 66};
constexpr QRect kGroupPressure{4, 284, 252, 50};
constexpr QRect kGroupAirMap{4, 336, 252, 50};
// The progress bar and the play buttons share the top 394, 8 pixels below the density-distribution
// group's bottom (336 + 50 = 386). The bar ends at 181, 5 pixels before the first button.
constexpr QRect kBoxProgressBar{6, 394, 175, 18};
constexpr int kPlayButtonsTop = 394;
// The buttons are 18 pixels wide at 22-pixel steps, which leaves 4 pixels between them.
constexpr int kPlayButtonLefts[3] = {186, 208, 230};
constexpr int kPlayButtonSize = 18;
// The label rows of the groups: 16 pixels each below the group's caption.
constexpr int kRowTop = 18;
// The row height is also the step between rows, so row n of a group sits at kRowTop + n * 16. For
// example, the effect row (n = 6) sits at 18 + 96 = 114, inside the brush group's 134-pixel
// height.
constexpr int kEventRowHeight = 16;
// MakeRow puts the caption, value and unit columns side by side, so a row's unit starts at ALeft +
// 90 + 50 + 4.
constexpr int kCaptionWidth = 90;
constexpr int kValueWidth = 50;
constexpr int kUnitWidth = 24;

// The gamma gauge and the air map control take the same square at the left of their groups. The
// rows beside them start at kBesideBoxLeft, 8 pixels past the square's right edge (8 + 30 + 8 =
// 46).
constexpr QRect kBoxGamma{8, 16, 30, 30};
constexpr QRect kBoxAirMap{8, 16, 30, 30};
constexpr int kBesideBoxLeft = 46;

// ---- The ruler frame's places (design positions; initView moves the
// opacity, snap and diameter rows by the ruler's kind)

constexpr int kRotLabelTop = 8;
// Worked through: the opacity track sits at 36 and its label at 39, the rows below opacity at 39 +
// 15 + 10 = 64, and the second diameter row at 64 + 20 + 6 = 90. initView computes the same
// offsets again from the widgets' current positions.
constexpr int kLabelHeight = 15;
constexpr int kTrackHeight = 20;
constexpr int kEventTrackLeft = 8;
constexpr int kEventTrackWidth = 130;
constexpr int kValueLeft = 142;
constexpr int kRulerValueWidth = 36;
constexpr int kEventUnitLeft = 180;
constexpr int kOpacityTrackTop = kRotLabelTop + 28;
constexpr int kOpacityLabelTop = kRotLabelTop + 31;
constexpr int kBelowOpacityTop = kOpacityLabelTop + kLabelHeight + 10;
constexpr int kDiameterYTop = kBelowOpacityTop + kTrackHeight + 6;

// The box only displays a value: it is disabled and takes no focus, so a click or a key cannot
// change it, and updateParam sets it with setChecked.
QCheckBox* MakeStateBox(QWidget& AParent, const char* ACaption, const QRect& ARect) {
  auto* box = new QCheckBox(Utf8ToQString(ACaption), &AParent);
  box->setGeometry(ARect);
  box->setTristate(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setEnabled(false);
  return box;
}

// Every play button lies on the same line at kPlayButtonsTop, as an 18-pixel square.
TQrGlyphButton* MakePlayButton(QWidget& AParent, TQrGlyphType AGlyph, int ALeft) {
  auto* button = new TQrGlyphButton(&AParent);
  button->setGeometry(ALeft, kPlayButtonsTop, kPlayButtonSize, kPlayButtonSize);
  button->SetGlyphType(AGlyph);
  return button;
}

// The unit label is touched only when it exists, because MakeRow leaves it null for a row made
// without a unit.
void ShowRow(const TFrameOptEvent::TLabelRow& ARow, bool AShown) {
  ARow.Caption->setVisible(AShown);
  ARow.Value->setVisible(AShown);
  if (ARow.Unit != nullptr) ARow.Unit->setVisible(AShown);
}

// An empty optional leaves the label's previous text as it was. Only the rows whose values
// EventBrushValues returns as optional go through here.
void SetRowValue(const TFrameOptEvent::TLabelRow& ARow, const std::optional<int32_t>& AValue) {
  if (AValue) ARow.Value->setText(QString::number(*AValue));
}

// Vertical centring is always added to the requested horizontal alignment.
QLabel* MakeRulerLabel(QWidget& AParent, const char* AText, const QRect& ARect,
                       Qt::Alignment AAlign = Qt::AlignLeft) {
  auto* label = new QLabel(Utf8ToQString(AText), &AParent);
  label->setGeometry(ARect);
  label->setAlignment(AAlign | Qt::AlignVCenter);
  return label;
}

// Every labelled track gets the same left and width. The value labels at kValueLeft therefore
// start 4 pixels past the track's end (8 + 130 = 138).
TLabeledGraphicTrackbar* MakeLabeledTrack(QWidget& AParent, const char* ACaption, int ATop) {
  auto* track = new TLabeledGraphicTrackbar(&AParent);
  track->setGeometry(kEventTrackLeft, ATop, kEventTrackWidth, kTrackHeight);
  track->SetCaption(Utf8ToQString(ACaption));
  return track;
}

// Both diameters start at 300 within 1 .. 5000, with a step of 1 and a centre of 300 that the
// model uses.
void SetupDiameter(TNumMngr& AModel) {
  (void)AModel.SetValues(300, 1, 5000);
  AModel.SetValueDefault(300);
  AModel.SetAmount(1);
  AModel.SetValueCenter(300);
  AModel.SetUseCenter(true);
}

// Passes the float through FormatNumber with a printf-style format, so "%1.0f" shows 299.6 as 300.
QString Formatted(const char* AFormat, float AValue) {
  return Utf8ToQString(FormatNumber(AFormat, AValue));
}

}  // namespace

// ---- TFrameOptEvent

TFrameOptEvent::TFrameOptEvent(QWidget* AParent)
    : QFrame(AParent),
      FColorCell(new TTwinColorCell(this)),
      FBrushImage(new QWidget(this)),
      FBtnPlayBrush(new TQrGlyphButton(this)) {
  // The frame cannot be resized, so the fixed places above stay valid.
  setFixedSize(kWidth, kHeight);

  FColorCell->SetBounds(kBoxColorCell.x(), kBoxColorCell.y(), kBoxColorCell.width(),
                        kBoxColorCell.height());
  // The colour cell only shows colours; setPlayColor fills it.
  FColorCell->setEnabled(false);

  // The place of the brush image frame until the tool window hands it over.
  FBrushImage->setGeometry(QRect(kBrushImagePos, kBrushImageSize));

  // The button is pressed and read-only, so it shows the replayed brush's tool glyph as a down
  // button that clicks do not change. initView sets its glyph and hint.
  FBtnPlayBrush->setGeometry(kBoxPlayBrush);
  FBtnPlayBrush->SetGroupIndex(324);
  FBtnPlayBrush->SetDown(true);
  FBtnPlayBrush->SetReadOnly(true);

  auto* groupBrush = new QGroupBox(Utf8ToQString("ブラシ設定"), this);
  groupBrush->setGeometry(kGroupBrush);
  // The rows of the brush group stack at 16-pixel steps from kRowTop. Which of them are visible is
  // decided later by initView.
  FRowMaxRadius = MakeRow(*groupBrush, "最大半径", kRowTop, 8, "px");
  FRowMinRadius = MakeRow(*groupBrush, "最小半径", kRowTop + kEventRowHeight, 8, "%");
  FRowDensity = MakeRow(*groupBrush, "不透明度", kRowTop + 2 * kEventRowHeight, 8, "%");
  FRowSpace = MakeRow(*groupBrush, "ブラシ間隔", kRowTop + 3 * kEventRowHeight, 8, "%");
  FRowExtend = MakeRow(*groupBrush, "のばし効果", kRowTop + 4 * kEventRowHeight, 8, nullptr);
  // Blur strength and exposure share the extend row: no mode shows two of
  // the three.
  FRowBlurStrength = MakeRow(*groupBrush, "ぼかし強度", kRowTop + 4 * kEventRowHeight, 8, nullptr);
  FRowExposure = MakeRow(*groupBrush, "露出量", kRowTop + 4 * kEventRowHeight, 8, nullptr);
  // The blur row takes slot 5 (top 98), one below the slot shared by the extend, blur strength and
  // exposure rows.
  FRowBlur = MakeRow(*groupBrush, "ぼかし効果", kRowTop + 5 * kEventRowHeight, 8, nullptr);
  FRowEffect = MakeRow(*groupBrush, "影響距離", kRowTop + 6 * kEventRowHeight, 8, nullptr);

  auto* groupStroke = new QGroupBox(Utf8ToQString("ストローク設定"), this);
  groupStroke->setGeometry(kGroupStroke);
  // A margin of 8 pixels is left on both sides: 252 - 16 = 236.
  const int boxWidth = kGroupStroke.width() - 16;
  // The three state boxes stack at 16-pixel steps under the group caption (16, 32, 48).
  FChkAntiAlias = MakeStateBox(*groupStroke, "アンチエイリアス有効", {8, 16, boxWidth, 16});
  FChkGradation = MakeStateBox(*groupStroke, "グラデーション有効", {8, 32, boxWidth, 16});
  FChkTone = MakeStateBox(*groupStroke, "トーン有効", {8, 48, boxWidth, 16});

  auto* groupPressure = new QGroupBox(Utf8ToQString("筆圧"), this);
  groupPressure->setGeometry(kGroupPressure);
  // The gauge is read-only because it only displays the recorded gamma that updateParam passes in.
  FPrsGamma = new TPressureGamma(groupPressure);
  FPrsGamma->SetBounds(kBoxGamma.x(), kBoxGamma.y(), kBoxGamma.width(), kBoxGamma.height());
  FPrsGamma->SetReadOnly(true);
  // The boxes fill the group's width beside the gamma gauge: 252 - 46 - 8 = 198.
  const int besideWidth = kGroupPressure.width() - kBesideBoxLeft - 8;
  FChkDens = MakeStateBox(*groupPressure, "濃度変化有効", {kBesideBoxLeft, 16, besideWidth, 16});
  FChkSize = MakeStateBox(*groupPressure, "サイズ変化有効", {kBesideBoxLeft, 32, besideWidth, 16});

  auto* groupAirMap = new QGroupBox(Utf8ToQString("濃度分布"), this);
  groupAirMap->setGeometry(kGroupAirMap);
  // The air map control is read-only here; initView only enables or disables it and sets its type.
  FAirMapControl = new TAirMapControl(groupAirMap);
  FAirMapControl->setGeometry(kBoxAirMap);
  FAirMapControl->SetReadOnly(true);
  // The flat and add rows sit beside the air map control, one 16-pixel row apart.
  FRowFlat = MakeRow(*groupAirMap, "平坦", 16, kBesideBoxLeft, "%");
  FRowAdd = MakeRow(*groupAirMap, "底上げ", 32, kBesideBoxLeft, "%");

  FPlayProgress = new TGraphicProgressBar(this);
  FPlayProgress->setGeometry(kBoxProgressBar);
  // Play starts with the pause glyph and is read-only, while step and stop take clicks.
  // setEventType enables or disables play and step.
  FBtnPlay = MakePlayButton(*this, qgPause, kPlayButtonLefts[0]);
  FBtnPlay->SetReadOnly(true);
  FBtnStep = MakePlayButton(*this, qgStep, kPlayButtonLefts[1]);
  FBtnStop = MakePlayButton(*this, qgStop, kPlayButtonLefts[2]);
}

// Builds a caption, right-aligned value and optional unit label inside AGroup at ATop. The unit is
// created only for a non-null AUnit, and ShowRow and initView rely on that.
TFrameOptEvent::TLabelRow TFrameOptEvent::MakeRow(QWidget& AGroup, const char* ACaption, int ATop,
                                                  int ALeft, const char* AUnit) {
  TLabelRow row;
  row.Caption = new QLabel(Utf8ToQString(ACaption), &AGroup);
  row.Caption->setGeometry(ALeft, ATop, kCaptionWidth, kEventRowHeight);
  row.Value = new QLabel(&AGroup);
  row.Value->setGeometry(ALeft + kCaptionWidth, ATop, kValueWidth, kEventRowHeight);
  row.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (AUnit != nullptr) {
    row.Unit = new QLabel(Utf8ToQString(AUnit), &AGroup);
    row.Unit->setGeometry(ALeft + kCaptionWidth + kValueWidth + 4, ATop, kUnitWidth,
                          kEventRowHeight);
  }
  return row;
}

// The callbacks are stored even when the frame is null or already in place. After that, a null
// frame or the frame already held changes nothing else.
void TFrameOptEvent::setBrushImageFrame(QWidget* AFrame, IEventBrushImage* ACalls) {
  FBrushImageCalls = ACalls;
  if (AFrame == nullptr || AFrame == FBrushImage) return;
  // The widget now in the place, whether the placeholder or a frame handed over earlier, is
  // deleted only after the new frame has taken its place.
  QWidget* place = FBrushImage;
  AFrame->setParent(this);
  AFrame->move(kBrushImagePos);
  // In Qt, setParent hides a widget, so the frame has to be shown again after it is moved.
  AFrame->show();
  FBrushImage = AFrame;
  delete place;
}

// Does nothing while the frame has no parent. Otherwise it sets the play-brush glyph and hint and
// lets the image frame prepare the brush. It then shows rows and boxes by the flags from
// EventBrushLabels; values are left for updateParam.
void TFrameOptEvent::initView(const TPaintParam& ABrush) {
  if (parentWidget() == nullptr) return;
  FBtnPlayBrush->SetGlyphType(ToolGlyphIndex(ABrush.FMode));
  FBtnPlayBrush->SetHint(Utf8ToQString(PlayBrushHint(ABrush.FMode)));
  if (FBrushImageCalls != nullptr) FBrushImageCalls->PrepareReplayedBrush(ABrush);

  const TEventBrushLabels l = EventBrushLabels(ABrush);
  ShowRow(FRowMaxRadius, l.MaxRadius);
  // The max-radius row always has a unit label, because it is built with "px", so the unit can
  // switch between % and px here.
  FRowMaxRadius.Unit->setText(Utf8ToQString(l.MaxRadiusPercent ? "%" : "px"));
  ShowRow(FRowMinRadius, l.MinRadius);
  ShowRow(FRowDensity, l.Density);
  ShowRow(FRowSpace, l.Space);
  ShowRow(FRowExtend, l.Extend);
  ShowRow(FRowBlur, l.Blur);
  ShowRow(FRowEffect, l.Effect);
  ShowRow(FRowBlurStrength, l.BlurStrength);
  ShowRow(FRowExposure, l.Exposure);
  FChkAntiAlias->setVisible(l.AntiAlias);
  FPrsGamma->setVisible(l.Gamma);
  FChkDens->setVisible(l.PrsDensity);
  FChkSize->setVisible(l.PrsRadius);

  FAirMapControl->SetAirMapType(ABrush.FSupportAirMaps);
  FAirMapControl->setEnabled(l.AirMap);
  // Read-only is set again together with the enabled state, so the control stays display-only
  // whichever air map type it gets.
  FAirMapControl->SetReadOnly(true);
  // A new view puts the play button back to the pause glyph.
  FBtnPlay->SetGlyphType(qgPause);
}

// Does nothing without a parent, or when called again while an update runs. QScopedValueRollback
// resets FUpdateParam on every return path, so a call that re-enters from ShowReplayedBrush stops
// here.
void TFrameOptEvent::updateParam(const TPaintParam& ABrush) {
  if (parentWidget() == nullptr || FUpdateParam) return;
  const QScopedValueRollback updating(FUpdateParam, true);
  if (FBrushImageCalls != nullptr) FBrushImageCalls->ShowReplayedBrush(ABrush);

  const TEventBrushValues v = EventBrushValues(ABrush);
  // The max-radius value comes as text, not as a number, so its formatting, such as the % or px
  // case, is left to EventBrushValues.
  FRowMaxRadius.Value->setText(Utf8ToQString(v.MaxRadius));
  FRowMinRadius.Value->setText(QString::number(v.MinRadius));
  FRowDensity.Value->setText(QString::number(v.Density));
  FRowSpace.Value->setText(QString::number(v.Space));
  SetRowValue(FRowBlurStrength, v.BlurStrength);
  SetRowValue(FRowExtend, v.Extend);
  SetRowValue(FRowBlur, v.Blur);
  SetRowValue(FRowEffect, v.Effect);
  SetRowValue(FRowExposure, v.Exposure);

  FChkAntiAlias->setChecked(v.AntiAlias);
  FPrsGamma->SetGamma(v.PrsGamma);
  FChkDens->setChecked(v.PrsDensity);
  FChkSize->setChecked(v.PrsRadius);

  // The air map is replaced only when the values carry one; otherwise the control keeps the map it
  // shows.
  if (v.AirMap) FAirMapControl->SetAirMap(*v.AirMap);
  FRowFlat.Value->setText(QString::number(v.Flat));
  FRowAdd.Value->setText(QString::number(v.Add));
}

// Both colours arrive packed as BGRA and are turned into the colour cell's picker colours.
void TFrameOptEvent::setPlayColor(uint32_t AForeground, uint32_t ABackground) {
  FColorCell->SetForegroundColor(Color32ToPickerColor(TColor32::FromBGRA(AForeground)));
  FColorCell->SetBackgroundColor(Color32ToPickerColor(TColor32::FromBGRA(ABackground)));
}

// An event type of 0 disables play and step; stop stays as it is.
void TFrameOptEvent::setEventType(int32_t AType) {
  FBtnPlay->setEnabled(AType != 0);
  FBtnStep->setEnabled(AType != 0);
}

// ---- TFrameOptRuler

TFrameOptRuler::TFrameOptRuler(QWidget* AParent)
    : QScrollArea(AParent),
      FContent(new QWidget),
      lblRot(MakeRulerLabel(*FContent, "角度", {8, kRotLabelTop, 36, kLabelHeight})),
      tbrRot(new TGraphicTrackbar(FContent)),
      lblRotValue(
          MakeRulerLabel(*FContent, "0.0", {76, kRotLabelTop, 40, kLabelHeight}, Qt::AlignRight)),
      lblRotDeg(MakeRulerLabel(*FContent, "°", {118, kRotLabelTop, 12, kLabelHeight})),
      tbrOpacity(MakeLabeledTrack(*FContent, "不透明度", kOpacityTrackTop)),
      lblOpacityValue(MakeRulerLabel(*FContent, "80",
                                     {kValueLeft, kOpacityLabelTop, kRulerValueWidth, kLabelHeight},
                                     Qt::AlignRight)),
      lblOpacityPercent(
          MakeRulerLabel(*FContent, "%", {kEventUnitLeft, kOpacityLabelTop, 16, kLabelHeight})),
      chkLockHeight(new QCheckBox(Utf8ToQString("高さを固定"), FContent)),
      lblSnapWay(
          MakeRulerLabel(*FContent, "スナップ方向", {8, kBelowOpacityTop, 80, kLabelHeight})),
      cmbSnapWay(new QComboBox(FContent)),
      tbrDiameterX(MakeLabeledTrack(*FContent, "直径 1", kBelowOpacityTop)),
      lblDiameterX(MakeRulerLabel(
          *FContent, "300", {kValueLeft, kBelowOpacityTop + 2, kRulerValueWidth, kLabelHeight},
          Qt::AlignRight)),
      lblDiameterXPx(MakeRulerLabel(*FContent, "px",
                                    {kEventUnitLeft, kBelowOpacityTop + 2, 20, kLabelHeight})),
      tbrDiameterY(MakeLabeledTrack(*FContent, "直径 2", kDiameterYTop)),
      lblDiameterY(MakeRulerLabel(*FContent, "300",
                                  {kValueLeft, kDiameterYTop + 2, kRulerValueWidth, kLabelHeight},
                                  Qt::AlignRight)),
      lblDiameterYPx(
          MakeRulerLabel(*FContent, "px", {kEventUnitLeft, kDiameterYTop + 2, 20, kLabelHeight})),
      edtRot(new TNumEdit(FContent)),
      edtOpacity(new TNumEdit(FContent)) {
  // The content keeps its design size and the scroll area is not widget-resizable, so a view
  // smaller than kWidth by kHeight scrolls instead of squeezing the rows.
  FContent->resize(kWidth, kHeight);
  // The rotation dial is a 26-pixel square between the angle caption and its value label, starting
  // 6 pixels above the caption's top.
  tbrRot->setGeometry(46, kRotLabelTop - 6, 26, 26);
  tbrRot->SetOrientation(gtClockWise);
  tbrRot->SetAlignRot(gtTop);
  tbrOpacity->SetHint(Utf8ToQString("不透明度"));
  chkLockHeight->setGeometry(8, kBelowOpacityTop, 190, 17);
  chkLockHeight->setFocusPolicy(Qt::ClickFocus);
  cmbSnapWay->setGeometry(90, kBelowOpacityTop - 3, 100, 22);
  // The three items give ItemIndex a range of 0 .. 2.
  cmbSnapWay->addItems({Utf8ToQString("1方向"), Utf8ToQString("2方向"), Utf8ToQString("3方向")});
  cmbSnapWay->setCurrentIndex(0);
  // The two edits lie over the value labels at the same place. They start hidden, and eventFilter
  // handles their focus and their Enter key.
  edtRot->setGeometry(76, kRotLabelTop - 3, 40, 21);
  edtOpacity->setGeometry(kValueLeft, kOpacityLabelTop - 3, kRulerValueWidth, 21);

  // Angle: -180 .. 180 wrapping there; opacity 1 .. 100 from 80.
  (void)numRot.SetValues(0, -180, 180);
  (void)numRot.SetWraps(nullptr, true, -180, 180);
  numRot.SetValueDefault(0);
  numRot.SetAmount(1);
  (void)numOpacity.SetValues(80, 1, 100);
  numOpacity.SetValueDefault(80);
  numOpacity.SetAmount(1);
  SetupDiameter(numDiameterX);
  SetupDiameter(numDiameterY);
  // Both edits show whole numbers. The angle label still shows one decimal once ValueChange
  // rewrites it.
  edtRot->SetFormatString("%1.0f");
  edtRot->SetAssociate(&numRot);
  edtOpacity->SetFormatString("%1.0f");
  edtOpacity->SetAssociate(&numOpacity);
  edtRot->hide();
  edtOpacity->hide();

  // Each model and trackbar passes its own source, so ValueChange knows which side to copy from
  // and which to copy to.
  numRot.OnChange = [this](TNumMngr&) { ValueChange(TSource::RotMngr); };
  numOpacity.OnChange = [this](TNumMngr&) { ValueChange(TSource::OpacityMngr); };
  numDiameterX.OnChange = [this](TNumMngr&) { ValueChange(TSource::DiameterXMngr); };
  numDiameterY.OnChange = [this](TNumMngr&) { ValueChange(TSource::DiameterYMngr); };
  tbrRot->OnChange = [this](QWidget&) { ValueChange(TSource::RotTrack); };
  tbrOpacity->OnChange = [this](QWidget&) { ValueChange(TSource::OpacityTrack); };
  tbrDiameterX->OnChange = [this](QWidget&) { ValueChange(TSource::DiameterXTrack); };
  tbrDiameterY->OnChange = [this](QWidget&) { ValueChange(TSource::DiameterYTrack); };
  connect(chkLockHeight, &QCheckBox::toggled, this, [this] { ValueChange(TSource::LockHeight); });
  // activated fires only on a user's choice, not on setCurrentIndex, so initView setting the index
  // does not go through ValueChange.
  connect(cmbSnapWay, &QComboBox::activated, this, [this] { ValueChange(TSource::SnapWay); });

  // The trackbars follow their models' design values without a report.
  {
    // With FValueUpdate set, the trackbars' OnChange calls return early in ValueChange, so this
    // first sync reports nothing. The rollback clears the flag at the end of the block.
    const QScopedValueRollback syncing(FValueUpdate, true);
    tbrRot->SetPosition(numRot.GetPosition());
    tbrOpacity->SetPosition(numOpacity.GetPosition());
    tbrDiameterX->SetPosition(numDiameterX.GetPosition());
    tbrDiameterY->SetPosition(numDiameterY.GetPosition());
  }

  // The filter watches these objects for trackbar mouse callbacks and the Shift snap, edit start
  // and end, Enter in the edits, the check box's space bar, and clicks that move the focus.
  for (QObject* watched :
       std::initializer_list<QObject*>{tbrRot, tbrOpacity, tbrDiameterX, tbrDiameterY, edtRot,
                                       edtOpacity, chkLockHeight, lblRot, FContent}) {
    watched->installEventFilter(this);
  }

  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setWidget(FContent);
  setFocusPolicy(Qt::ClickFocus);
  resize(kWidth, kHeight);
  // The ruler starts with every row hidden, until initView gets a ruler.
  HideRows();
}

// Hides every row control. The two edits are not in the list because they are hidden on their own.
void TFrameOptRuler::HideRows() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           lblRot, tbrRot, lblRotValue, lblRotDeg, tbrOpacity, lblOpacityValue, lblOpacityPercent,
           chkLockHeight, lblSnapWay, cmbSnapWay, tbrDiameterX, lblDiameterX, lblDiameterXPx,
           tbrDiameterY, lblDiameterY, lblDiameterYPx}) {
    w->hide();
  }
}

// A null ruler leaves the view unchanged. Repaints are held off while rows move and restored to
// their earlier state afterwards.
void TFrameOptRuler::initView(const TRulerData* ARuler, bool AUseEditData) {
  if (ARuler == nullptr) return;
  const bool updates = FContent->updatesEnabled();
  FContent->setUpdatesEnabled(false);
  HideRows();
  const TRulerOptionRows r = RulerOptionRows(*ARuler, AUseEditData);

  const int angleTop = lblRot->y();
  // For the radiation layout, opacity shares the angle row: with angleTop 8 its track goes to 4
  // and its label to 8. For other layouts, the track goes to 36 and the label to 39.
  const bool opacityInAngleRow = r.Layout == TRulerOptionLayout::Radiation;
  const int opacityTrackTop = opacityInAngleRow ? angleTop - 4 : angleTop + 28;
  const int opacityLabelTop = opacityInAngleRow ? angleTop : angleTop + 31;
  tbrOpacity->move(tbrOpacity->x(), opacityTrackTop);
  lblOpacityValue->move(lblOpacityValue->x(), opacityLabelTop);
  lblOpacityPercent->move(lblOpacityPercent->x(), opacityLabelTop);
  edtOpacity->move(edtOpacity->x(), opacityLabelTop - 3);
  // Gives 39 + 15 + 10 = 64 in the usual case and 33 for radiation. Only the snap row (for
  // parallel) and the diameter rows (for circle) follow it.
  const int belowOpacity = opacityLabelTop + lblOpacityValue->height() + 10;
  if (r.Layout == TRulerOptionLayout::Parallel) {
    lblSnapWay->move(lblSnapWay->x(), belowOpacity);
    cmbSnapWay->move(cmbSnapWay->x(), belowOpacity - 3);
  }
  if (r.Layout == TRulerOptionLayout::Circle) {
    // The second diameter row goes one track height plus 6 below the first: 64 + 20 + 6 = 90.
    const int topY = belowOpacity + tbrDiameterX->height() + 6;
    tbrDiameterX->move(tbrDiameterX->x(), belowOpacity);
    lblDiameterX->move(lblDiameterX->x(), belowOpacity + 2);
    lblDiameterXPx->move(lblDiameterXPx->x(), belowOpacity + 2);
    tbrDiameterY->move(tbrDiameterY->x(), topY);
    lblDiameterY->move(lblDiameterY->x(), topY + 2);
    lblDiameterYPx->move(lblDiameterYPx->x(), topY + 2);
  }

  for (QWidget* w : {static_cast<QWidget*>(lblRot), static_cast<QWidget*>(tbrRot),
                     static_cast<QWidget*>(lblRotValue), static_cast<QWidget*>(lblRotDeg)}) {
    w->setVisible(r.Angle);
  }
  for (QWidget* w : {static_cast<QWidget*>(tbrOpacity), static_cast<QWidget*>(lblOpacityValue),
                     static_cast<QWidget*>(lblOpacityPercent)}) {
    w->setVisible(r.Opacity);
  }
  chkLockHeight->setVisible(r.LockHeight);
  lblSnapWay->setVisible(r.SnapWay);
  cmbSnapWay->setVisible(r.SnapWay);
  for (QWidget* w : {static_cast<QWidget*>(tbrDiameterX), static_cast<QWidget*>(lblDiameterX),
                     static_cast<QWidget*>(lblDiameterXPx), static_cast<QWidget*>(tbrDiameterY),
                     static_cast<QWidget*>(lblDiameterY), static_cast<QWidget*>(lblDiameterYPx)}) {
    w->setVisible(r.Diameters);
  }

  // Values are loaded only for a layout other than None. Radiation keeps the angle model's current
  // value.
  if (r.Layout != TRulerOptionLayout::None) {
    if (r.Layout != TRulerOptionLayout::Radiation) numRot.SetValue(float(r.AngleDegrees));
    numOpacity.SetValue(float(r.OpacityPercent));
    switch (r.Layout) {
      case TRulerOptionLayout::Perspective:
        chkLockHeight->setChecked(r.LockHeightChecked);
        break;
      case TRulerOptionLayout::Parallel:
        cmbSnapWay->setCurrentIndex(r.SnapWayIndex);
        break;
      case TRulerOptionLayout::Circle:
        numDiameterX.SetValue(float(r.DiameterX));
        numDiameterY.SetValue(float(r.DiameterY));
        break;
      default:
        break;
    }
    // Both labels show the value truncated toward zero, so -12.7 shows as -12 and 79.9 as 79.
    lblRotValue->setText(QString::number(int32_t(std::trunc(numRot.GetValue()))));
    lblOpacityValue->setText(QString::number(int32_t(std::trunc(numOpacity.GetValue()))));
  }
  FContent->setUpdatesEnabled(updates);
}

// Syncs one side from the other: a model change rewrites its label and moves its trackbar, and a
// trackbar change sets its model and label. The flag set here makes the changes this causes return
// early, so each user change reports one sender.
void TFrameOptRuler::ValueChange(TSource ASender) {
  if (FValueUpdate) return;
  const QScopedValueRollback updating(FValueUpdate, true);
  TOptionSender sender = TOptionSender::None;
  switch (ASender) {
    case TSource::RotMngr:
      lblRotValue->setText(Formatted("%1.1f", numRot.GetValue()));
      tbrRot->SetPosition(numRot.GetPosition());
      sender = TOptionSender::RulerRot;
      break;
    case TSource::RotTrack: {
      float p = tbrRot->GetPosition();
      // FRotShift was taken from the Shift key in eventFilter before the dial handled the mouse,
      // so a Shift-drag snaps the position and moves the dial onto it.
      if (FRotShift) {
        p = SnapRulerAnglePosition(p);
        tbrRot->SetPosition(p);
      }
      numRot.SetPosition(p);
      lblRotValue->setText(Formatted("%1.1f", numRot.GetValue()));
      sender = TOptionSender::RulerRot;
      break;
    }
    case TSource::OpacityMngr:
      lblOpacityValue->setText(QString::number(int32_t(std::trunc(numOpacity.GetValue()))));
      tbrOpacity->SetPosition(numOpacity.GetPosition());
      sender = TOptionSender::RulerOpacity;
      break;
    case TSource::OpacityTrack:
      numOpacity.SetPosition(tbrOpacity->GetPosition());
      lblOpacityValue->setText(QString::number(int32_t(std::trunc(numOpacity.GetValue()))));
      sender = TOptionSender::RulerOpacity;
      break;
    case TSource::DiameterXMngr:
      lblDiameterX->setText(Formatted("%1.0f", numDiameterX.GetValue()));
      tbrDiameterX->SetPosition(numDiameterX.GetPosition());
      sender = TOptionSender::RulerDiameterX;
      break;
    case TSource::DiameterXTrack:
      numDiameterX.SetPosition(tbrDiameterX->GetPosition());
      lblDiameterX->setText(Formatted("%1.0f", numDiameterX.GetValue()));
      sender = TOptionSender::RulerDiameterX;
      break;
    case TSource::DiameterYMngr:
      lblDiameterY->setText(Formatted("%1.0f", numDiameterY.GetValue()));
      tbrDiameterY->SetPosition(numDiameterY.GetPosition());
      sender = TOptionSender::RulerDiameterY;
      break;
    case TSource::DiameterYTrack:
      numDiameterY.SetPosition(tbrDiameterY->GetPosition());
      lblDiameterY->setText(Formatted("%1.0f", numDiameterY.GetValue()));
      sender = TOptionSender::RulerDiameterY;
      break;
    case TSource::LockHeight:
      sender = TOptionSender::RulerLockHeight;
      break;
    case TSource::SnapWay:
      sender = TOptionSender::RulerSnapWay;
      break;
  }
  // The check box and the combo box pass straight to the report. The report is skipped when no
  // FOnChange is bound.
  if (sender != TOptionSender::None && FOnChange) FOnChange(sender);
}

// Gives the option sender of a watched trackbar; any other object gives None.
TOptionSender TFrameOptRuler::TrackbarSender(const QObject* AWatched) const {
  if (AWatched == tbrRot) return TOptionSender::RulerRot;
  if (AWatched == tbrOpacity) return TOptionSender::RulerOpacity;
  if (AWatched == tbrDiameterX) return TOptionSender::RulerDiameterX;
  if (AWatched == tbrDiameterY) return TOptionSender::RulerDiameterY;
  return TOptionSender::None;
}

// Qt calls the filter before the watched widget's own handler, so the Shift state and the press
// callback come before the trackbar moves. Trackbar mouse events are never consumed, so the
// trackbar still gets them.
bool TFrameOptRuler::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  const TOptionSender track = TrackbarSender(AWatched);
  if (track != TOptionSender::None &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
       type == QEvent::MouseMove)) {
    const auto* mouse = static_cast<QMouseEvent*>(AEvent);
    // A release does not change FRotShift, so the Shift state of the last press or move stays in
    // force.
    if (AWatched == tbrRot && type != QEvent::MouseButtonRelease) {
      FRotShift = mouse->modifiers().testFlag(Qt::ShiftModifier);
    }
    // For a mouse move, button() is NoButton, so only the left button's press and release reach
    // the callbacks.
    if (mouse->button() == Qt::LeftButton) {
      if (type == QEvent::MouseButtonPress && FOnMouseDownTrackBar) FOnMouseDownTrackBar(track);
      if (type == QEvent::MouseButtonRelease && FOnMouseUpTrackBar) FOnMouseUpTrackBar(track);
    }
    return false;
  }
  if (AWatched == edtRot || AWatched == edtOpacity) {
    const TOptionSender edit =
        AWatched == edtRot ? TOptionSender::RulerRot : TOptionSender::RulerOpacity;
    // FIsEditing pairs each end with a start, so a focus loss without a prior focus gain reports
    // no end. After the end, the ruler takes the focus when it is visible.
    if (type == QEvent::FocusIn) {
      FIsEditing = true;
      if (FOnEditStart) FOnEditStart(edit);
    } else if (type == QEvent::FocusOut && FIsEditing) {
      if (FOnEditEnd) FOnEditEnd(edit);
      FIsEditing = false;
      if (isVisible()) setFocus(Qt::OtherFocusReason);
    } else if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(AEvent)->key();
      // Enter is consumed after the focus moves. The FocusOut that follows reports the edit's end.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // To the parent; the edit's losing the focus then ends the edit.
        QWidget* parent = parentWidget();
        (parent != nullptr ? parent : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
        return true;
      }
    }
    return false;
  }
  // The lock-height box ignores the space bar; a click still toggles it.
  if (AWatched == chkLockHeight && IsCheckBoxSpaceKey(AWatched, AEvent)) return true;
  // A click on the angle caption or the empty content moves the focus to the ruler, and the click
  // still goes on.
  if ((AWatched == lblRot || AWatched == FContent) && type == QEvent::MouseButtonPress) {
    setFocus(Qt::MouseFocusReason);
    return false;
  }
  return QScrollArea::eventFilter(AWatched, AEvent);
}

// Clicks on the frame itself also take the focus.
void TFrameOptRuler::mousePressEvent(QMouseEvent* AEvent) {
  setFocus(Qt::MouseFocusReason);
  QScrollArea::mousePressEvent(AEvent);
}

// Reads the model's value, not the label, so the result keeps the decimals the labels drop. Other
// senders give 0.
double TFrameOptRuler::Value(TOptionSender AControl) const {
  switch (AControl) {
    case TOptionSender::RulerRot:
      return numRot.GetValue();
    case TOptionSender::RulerOpacity:
      return numOpacity.GetValue();
    case TOptionSender::RulerDiameterX:
      return numDiameterX.GetValue();
    case TOptionSender::RulerDiameterY:
      return numDiameterY.GetValue();
    default:
      return 0;
  }
}

// True only for the lock-height sender while the box is ticked.
bool TFrameOptRuler::Checked(TOptionSender AControl) const {
  return AControl == TOptionSender::RulerLockHeight && chkLockHeight->isChecked();
}

// Senders other than the snap direction give 0, the same as the first snap item.
int32_t TFrameOptRuler::ItemIndex(TOptionSender AControl) const {
  return AControl == TOptionSender::RulerSnapWay ? cmbSnapWay->currentIndex() : 0;
}
