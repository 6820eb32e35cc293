/*
 * Builds the levels dialog. One set of five number models with two trackbars edits a single
 * channel, chosen in the combo box, while the sFltObj6 record holds all four channels: within each
 * of data0 to data4 (input black, gamma x 100, input white, output black, output white), byte b0
 * is the composite and b1 to b3 are red, green and blue; data5.b0 is the linear switch. CmbCChange
 * loads the chosen channel's bytes into the models, and ReadControls writes them back to that
 * channel only. TKeepUpdateNow holds UpdateNow true around changes the code makes itself. The
 * remembered per-channel values feed only the repeat; the dialog always opens from the defaults.
 */
#include "gui/filters/levels4Dialog.h"

#include <QLabel>
#include <QString>
#include <algorithm>
#include <utility>

#include "main/filters/levelsHandles.h"
#include "main/layers/Layer.h"
#include "main/paper/flowImage.h"

namespace levels4dlg {

// The five values of the defaults table, the same for every channel.
constexpr uint8_t kBlack = 0;
// Gamma is kept times 100, so 100 shows as 1.00 in the middle box.
constexpr uint8_t kGamma = 100;
constexpr uint8_t kWhite = 255;
constexpr uint8_t kOutBlack = 0;
constexpr uint8_t kOutWhite = 255;

// Byte AChannel of a record word: 0 the composite, 1 red, 2 green, 3 blue.
uint8_t& ChannelByte(LDATA& AWord, int32_t AChannel) {
  switch (AChannel) {
    case 1:
      return AWord.b1;
    case 2:
      return AWord.b2;
    case 3:
      return AWord.b3;
    default:
      return AWord.b0;
  }
}

// UpdateNow set for a scope and put back as it was.
class TKeepUpdateNow {
 public:
  // The old value is saved and restored in the destructor, so nested scopes each put back what
  // they found.
  explicit TKeepUpdateNow(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
  ~TKeepUpdateNow() { FFlag = FOld; }
  TKeepUpdateNow(const TKeepUpdateNow&) = delete;
  TKeepUpdateNow& operator=(const TKeepUpdateNow&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

TNumEdit* MakeEdit(QWidget* AParent, TNumMngr& ANum, int32_t ALeft, int32_t ATop,
                   const char* AFormat) {
  TNumEdit* e = MakeFilterNumEdit(AParent, 4, AFormat);
  e->setGeometry(ALeft, ATop, 48, 20);
  e->SetAssociate(&ANum);
  return e;
}

// The value starts at the default; SetValues takes the value, then the minimum and maximum.
void SetupNum(TNumMngr& ANum, float AMin, float AMax, float ADefault, float AStep) {
  (void)ANum.SetValues(ADefault, AMin, AMax);
  ANum.SetValueDefault(ADefault);
  ANum.SetAmount(AStep);
}

}  // namespace levels4dlg

SLevels4Last& Levels4Last() {
  static SLevels4Last last;
  return last;
}

TFormLevels4::TFormLevels4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("レベル補正"));
  resize(424, 240);
  PlaceButtonColumn(320);

  levels4dlg::SetupNum(NumIMin, 0, 255, levels4dlg::kBlack, 1);
  // 0.01 to 1.99 in steps of 0.01 stores as bytes 1 to 199.
  levels4dlg::SetupNum(NumIMid, 0.01f, 1.99f, 1.0f, 0.01f);
  levels4dlg::SetupNum(NumIMax, 0, 255, levels4dlg::kWhite, 1);
  levels4dlg::SetupNum(NumOMin, 0, 255, levels4dlg::kOutBlack, 1);
  levels4dlg::SetupNum(NumOMax, 0, 255, levels4dlg::kOutWhite, 1);

  GroupBoxC = new QGroupBox(this);
  GroupBoxC->setGeometry(8, 4, 296, 232);
  auto* labelC = new QLabel(QString::fromUtf8("チャンネル(&C)"), GroupBoxC);
  labelC->setGeometry(12, 22, 80, 16);
  CmbC = new QComboBox(GroupBoxC);
  CmbC->setGeometry(96, 18, 72, 20);
  CmbC->addItems(
      {QStringLiteral("RGB"), QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")});
  labelC->setBuddy(CmbC);
  _HistogramI = new QWidget(GroupBoxC);
  _HistogramI->setGeometry(15, 48, 259, 102);
  // The histogram takes the placeholder widget's place.
  HistogramI = CHistogram::CreateLocated(GroupBoxC, *_HistogramI);

  auto* labelI = new QLabel(QString::fromUtf8("入力レベル(&I)"), GroupBoxC);
  labelI->setGeometry(12, 168, 84, 16);
  EditIMin = levels4dlg::MakeEdit(GroupBoxC, NumIMin, 100, 166, "%1.0f");
  EditIMid = levels4dlg::MakeEdit(GroupBoxC, NumIMid, 164, 166, "%1.2f");
  EditIMax = levels4dlg::MakeEdit(GroupBoxC, NumIMax, 228, 166, "%1.0f");
  labelI->setBuddy(EditIMin);
  auto* labelO = new QLabel(QString::fromUtf8("出力レベル(&O)"), GroupBoxC);
  labelO->setGeometry(12, 212, 84, 16);
  EditOMin = levels4dlg::MakeEdit(GroupBoxC, NumOMin, 100, 210, "%1.0f");
  EditOMax = levels4dlg::MakeEdit(GroupBoxC, NumOMax, 228, 210, "%1.0f");
  labelO->setBuddy(EditOMin);

  TrackI = new TLevelsTrackbar(GroupBoxC);
  TrackI->setGeometry(12, 152, 264, 12);
  // Each handle focuses the edit of its own value.
  TrackI->SetFocusControl(ltpMin, EditIMin);
  TrackI->SetFocusControl(ltpMid, EditIMid);
  TrackI->SetFocusControl(ltpMax, EditIMax);
  TrackO = new TLevelsTrackbar(GroupBoxC);
  TrackO->setGeometry(12, 196, 264, 12);
  TrackO->SetTrackbarType(ltOutput);
  TrackO->SetFocusControl(ltpMin, EditOMin);
  TrackO->SetFocusControl(ltpMax, EditOMax);

  ChkL = new QCheckBox(QString::fromUtf8("リニア(&L)"), this);
  ChkL->setGeometry(320, 112, 88, 20);
  ButtonD = new QPushButton(QString::fromUtf8("初期値(&R)"), this);
  ButtonD->setGeometry(320, 144, 88, 20);
  ButtonA = new QPushButton(QString::fromUtf8("自動調整(&A)"), this);
  ButtonA->setGeometry(320, 176, 88, 20);

  for (TNumMngr* n : {&NumIMin, &NumIMid, &NumIMax, &NumOMin, &NumOMax})
    BindChange(*n);
  TrackI->OnChange = [this](TLevelsTrackbar& ASender) { ValueChange(&ASender); };
  TrackO->OnChange = [this](TLevelsTrackbar& ASender) { ValueChange(&ASender); };
  BindChange(*ChkL);
  BindChange(*ButtonD);
  BindChange(*ButtonA);
  // The channel switch does not use BindChange; it goes straight to CmbCChange.
  connect(CmbC, &QComboBox::currentIndexChanged, this, [this](int) { CmbCChange(); });
  // Leaving either input end box runs EditIExit, which can move the other end.
  EditIMin->OnExit = [this](TCustomEditEx& ASender) { EditIExit(&ASender); };
  EditIMax->OnExit = [this](TCustomEditEx& ASender) { EditIExit(&ASender); };
  MoveHandles();
}

TFormLevels4::~TFormLevels4() {
  EditIMin->OnExit = nullptr;
  EditIMax->OnExit = nullptr;
}

void TFormLevels4::ReadControls() {
  // Clamping turns an index of -1 into channel 0.
  const int32_t ch = std::clamp(CmbC->currentIndex(), 0, 3);
  levels4dlg::ChannelByte(FCurParam.data0, ch) = uint8_t(FilterRoundNum(NumIMin.GetValue()));
  // The middle value is stored times 100 and rounded, so 1.37 becomes 137.
  levels4dlg::ChannelByte(FCurParam.data1, ch) =
      uint8_t(FilterRoundNum(NumIMid.GetValue() * 100.0f));
  levels4dlg::ChannelByte(FCurParam.data2, ch) = uint8_t(FilterRoundNum(NumIMax.GetValue()));
  levels4dlg::ChannelByte(FCurParam.data3, ch) = uint8_t(FilterRoundNum(NumOMin.GetValue()));
  levels4dlg::ChannelByte(FCurParam.data4, ch) = uint8_t(FilterRoundNum(NumOMax.GetValue()));
  FCurParam.data5.b0 = ChkL->isChecked() ? 1 : 0;
}

void TFormLevels4::LoadLastParams() {
  // The histogram gets the image only when the core, its image and its layer are all present.
  if (FltMngr != nullptr && FltMngr->FlowImage() != nullptr && FltMngr->LayerData() != nullptr)
    (void)HistogramI->SetParams(&FltMngr->FlowImage()->Image(), FltMngr->LayerData()->viewPos,
                                FltMngr->MaskData(), FltMngr->MaskRect());
  {
    // Switching to the composite channel may load the record's previous bytes into the models;
    // LoadDefaults below then overwrites record and models alike.
    const levels4dlg::TKeepUpdateNow keep(UpdateNow);
    CmbC->setCurrentIndex(0);
  }
  LoadDefaults();
  SetPreviewChecked(Levels4Last().preview);
}

void TFormLevels4::LoadDefaults() {
  // All four channels are reset and data5 is cleared before the linear switch is restored from the
  // remembered value.
  FCurParam = sFltObj6{};
  for (int32_t ch = 0; ch < 4; ++ch) {
    levels4dlg::ChannelByte(FCurParam.data0, ch) = levels4dlg::kBlack;
    levels4dlg::ChannelByte(FCurParam.data1, ch) = levels4dlg::kGamma;
    levels4dlg::ChannelByte(FCurParam.data2, ch) = levels4dlg::kWhite;
    levels4dlg::ChannelByte(FCurParam.data3, ch) = levels4dlg::kOutBlack;
    levels4dlg::ChannelByte(FCurParam.data4, ch) = levels4dlg::kOutWhite;
  }
  NumIMin.SetValue(levels4dlg::kBlack);
  NumIMid.SetValue(float(levels4dlg::kGamma) / 100.0f);
  NumIMax.SetValue(levels4dlg::kWhite);
  NumOMin.SetValue(levels4dlg::kOutBlack);
  NumOMax.SetValue(levels4dlg::kOutWhite);
  MoveHandles();
  ChkL->setChecked(Levels4Last().linear);
}

void TFormLevels4::MoveHandles() {
  TrackI->SetPositionMin(NumIMin.GetPosition());
  TrackI->SetPositionMax(NumIMax.GetPosition());
  TrackI->SetPositionMid(NumIMid.GetPosition());
  TrackO->SetPositionMin(NumOMin.GetPosition());
  TrackO->SetPositionMax(NumOMax.GetPosition());
}

int32_t TFormLevels4::SyncControl(const void* ASender) {
  // The range helpers may adjust this range; when one returns true, the box and handle take the
  // adjusted value.
  SLevelsInputRange range{NumIMin.GetValue(), NumIMax.GetValue()};
  if (ASender == &NumIMin) {
    if (LevelsInputBlackChanged(range)) {
      NumIMin.SetValue(range.black);
      TrackI->SetPositionMin(NumIMin.GetPosition());
    }
    return kFilterUpdateLater;
  }
  if (ASender == &NumIMax) {
    if (LevelsInputWhiteChanged(range)) {
      NumIMax.SetValue(range.white);
      TrackI->SetPositionMax(NumIMax.GetPosition());
    }
    return kFilterUpdateLater;
  }
  if (ASender == &NumIMid) {
    TrackI->SetPositionMid(NumIMid.GetPosition());
    return kFilterUpdateLater;
  }
  if (ASender == &NumOMin) {
    TrackO->SetPositionMin(NumOMin.GetPosition());
    return kFilterUpdateLater;
  }
  if (ASender == &NumOMax) {
    TrackO->SetPositionMax(NumOMax.GetPosition());
    return kFilterUpdateLater;
  }
  // ChangePart tells which handle moved. For either end the helper derives the value from the
  // handle and, when it adjusts it, the handle is moved back onto the box's value; the middle
  // takes the handle's position directly.
  if (ASender == TrackI) {
    switch (TrackI->ChangePart()) {
      case ltpMin:
        if (LevelsInputBlackFromHandle(range, TrackI->PositionMin())) {
          NumIMin.SetValue(range.black);
          TrackI->SetPositionMin(NumIMin.GetPosition());
        } else {
          NumIMin.SetValue(range.black);
        }
        break;
      case ltpMax:
        if (LevelsInputWhiteFromHandle(range, TrackI->PositionMax())) {
          NumIMax.SetValue(range.white);
          TrackI->SetPositionMax(NumIMax.GetPosition());
        } else {
          NumIMax.SetValue(range.white);
        }
        break;
      case ltpMid:
        NumIMid.SetPosition(TrackI->PositionMid());
        break;
      case ltpNone:
        break;
    }
    return kFilterUpdateLater;
  }
  if (ASender == TrackO) {
    if (TrackO->ChangePart() == ltpMin) NumOMin.SetPosition(TrackO->PositionMin());
    if (TrackO->ChangePart() == ltpMax) NumOMax.SetPosition(TrackO->PositionMax());
    return kFilterUpdateLater;
  }
  // The linear switch alone asks for an immediate preview.
  if (ASender == ChkL) return kFilterUpdateNow;
  if (ASender == ButtonD) {
    LoadDefaults();
    return kFilterUpdateNow;
  }
  // Auto: defaults first, then input black and white for red, green and blue from the histogram's
  // limits through LevelsAutoRange; the composite keeps the defaults, and the boxes are not
  // refreshed here.
  if (ASender == ButtonA) {
    LoadDefaults();
    const std::array<std::pair<int32_t, int32_t>, 3> limits{{
        {HistogramI->MinR(), HistogramI->MaxR()},
        {HistogramI->MinG(), HistogramI->MaxG()},
        {HistogramI->MinB(), HistogramI->MaxB()},
    }};
    for (int32_t ch = 1; ch <= 3; ++ch) {
      const SLevelsAutoRange r =
          LevelsAutoRange(limits[size_t(ch - 1)].first, limits[size_t(ch - 1)].second);
      levels4dlg::ChannelByte(FCurParam.data0, ch) = uint8_t(r.black);
      levels4dlg::ChannelByte(FCurParam.data2, ch) = uint8_t(r.white);
    }
    return kFilterUpdateNow;
  }
  // Any other sender needs no update.
  return kFilterUpdateNone;
}

void TFormLevels4::CmbCChange() {
  const levels4dlg::TKeepUpdateNow keep(UpdateNow);
  const int32_t ch = std::clamp(CmbC->currentIndex(), 0, 3);
  NumIMin.SetValue(levels4dlg::ChannelByte(FCurParam.data0, ch));
  NumIMid.SetValue(float(levels4dlg::ChannelByte(FCurParam.data1, ch)) / 100.0f);
  NumIMax.SetValue(levels4dlg::ChannelByte(FCurParam.data2, ch));
  NumOMin.SetValue(levels4dlg::ChannelByte(FCurParam.data3, ch));
  NumOMax.SetValue(levels4dlg::ChannelByte(FCurParam.data4, ch));
  // The histogram type follows the same channel order as the combo box.
  constexpr eHistogramType kTypes[4] = {HISTOGRAM_RGB, HISTOGRAM_R, HISTOGRAM_G, HISTOGRAM_B};
  HistogramI->SetHistogramType(kTypes[ch]);
  TrackO->SetChannel(TLevelsChannel(ch));
  MoveHandles();
}

// When the helper for the box being left returns true, the other end's model is marked as moved.
void TFormLevels4::EditIExit(const void* ASender) {
  SLevelsInputRange range{NumIMin.GetValue(), NumIMax.GetValue()};
  TNumMngr* moved = nullptr;
  // Both at an end of the range leave nothing to push; the handles show the
  // values all the same.
  if (ASender == EditIMin && LevelsInputBlackLeft(range)) moved = &NumIMax;
  if (ASender == EditIMax && LevelsInputWhiteLeft(range)) moved = &NumIMin;
  // Senders other than the two input end boxes change nothing.
  if (ASender != EditIMin && ASender != EditIMax) return;
  {
    // Both ends and both handles are written with UpdateNow held.
    const levels4dlg::TKeepUpdateNow keep(UpdateNow);
    NumIMin.SetValue(range.black);
    NumIMax.SetValue(range.white);
    TrackI->SetPositionMin(NumIMin.GetPosition());
    TrackI->SetPositionMax(NumIMax.GetPosition());
  }
  // The pushed value reaches the record (and the delayed preview) as any
  // change of its box does.
  if (moved != nullptr) ValueChange(moved);
}

// All four channels are stored, together with the linear and preview switches.
void TFormLevels4::StoreLastParams() {
  SLevels4Last& last = Levels4Last();
  for (int32_t ch = 0; ch < 4; ++ch) {
    const size_t i = size_t(ch);
    last.black[i] = levels4dlg::ChannelByte(FCurParam.data0, ch);
    last.gamma[i] = levels4dlg::ChannelByte(FCurParam.data1, ch);
    last.white[i] = levels4dlg::ChannelByte(FCurParam.data2, ch);
    last.outBlack[i] = levels4dlg::ChannelByte(FCurParam.data3, ch);
    last.outWhite[i] = levels4dlg::ChannelByte(FCurParam.data4, ch);
  }
  last.linear = FCurParam.data5.b0 != 0;
  last.preview = GetPreviewChecked();
}

bool showLevels4Dialog(sFltObj6& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormLevels4>(AParam, ACore);
}

// The repeat builds the record from the remembered values only; the core is unused and the call
// always returns true.
bool loadLastLevels4Params(sFltObj6& AParam, CFlt4Core& /*ACore*/) {
  const SLevels4Last& last = Levels4Last();
  AParam = sFltObj6{};
  for (int32_t ch = 0; ch < 4; ++ch) {
    const size_t i = size_t(ch);
    levels4dlg::ChannelByte(AParam.data0, ch) = last.black[i];
    levels4dlg::ChannelByte(AParam.data1, ch) = last.gamma[i];
    levels4dlg::ChannelByte(AParam.data2, ch) = last.white[i];
    levels4dlg::ChannelByte(AParam.data3, ch) = last.outBlack[i];
    levels4dlg::ChannelByte(AParam.data4, ch) = last.outWhite[i];
  }
  AParam.data5.b0 = last.linear ? 1 : 0;
  return true;
}
