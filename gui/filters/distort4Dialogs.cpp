/*
 * Builds the polar-coordinates, wave and twirl dialogs, which all use one pattern. Each keeps its
 * remembered values in a function-local static. Its constructor lays out the controls,
 * ReadControls packs them into an sFltObj2, and LoadLastParams writes the remembered values back
 * into the controls. SyncControl tells ValueChange whether to update now, later or not at all, and
 * StoreLastParams keeps the confirmed values. The paired free functions either open the form
 * through ShowFilterForm or fill a record straight from the remembered values.
 */
#include "gui/filters/distort4Dialogs.h"

#include <QString>

#include "gui/filters/filterRowShapes.h"

// ---- Polar coordinates

SPolarCoordinates4Last& PolarCoordinates4Last() {
  static SPolarCoordinates4Last last;
  return last;
}

TFormPolarCoordinates4::TFormPolarCoordinates4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      RadM(new QGroupBox(QString::fromUtf8("モード"), this)),
      RadRectToPolar(new QRadioButton(QString::fromUtf8("直交座標を極座標に(&R)"), RadM)),
      RadPolarToRect(new QRadioButton(QString::fromUtf8("極座標を直交座標に(&O)"), RadM)) {
  setWindowTitle(QString::fromUtf8("極座標"));
  resize(344, 320);
  RadM->setGeometry(16, 244, 208, 68);
  RadRectToPolar->setGeometry(12, 18, 190, 20);
  RadPolarToRect->setGeometry(12, 42, 190, 20);
  // BindChoice gives the two buttons ids 0 and 1 in FGroup, checks the first one and binds both to
  // ValueChange.
  BindChoice(FGroup, {{RadRectToPolar, 0}, {RadPolarToRect, 1}});
}

// QButtonGroup::checkedId gives -1 when no button is checked.
int32_t TFormPolarCoordinates4::ItemIndex() const { return FGroup.checkedId(); }

void TFormPolarCoordinates4::SetItemIndex(int32_t AIndex) {
  // button() returns null for an id that was never added, e.g. the remembered 255.
  QAbstractButton* item = FGroup.button(AIndex);
  if (item != nullptr) {
    item->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; none is checked only with
  // the group open for a moment.
  FGroup.setExclusive(false);
  RadRectToPolar->setChecked(false);
  RadPolarToRect->setChecked(false);
  FGroup.setExclusive(true);
}

void TFormPolarCoordinates4::ReadControls() {
  FCurParam = sFltObj2{};
  const int32_t index = ItemIndex();
  // Only 0 and 1 pass through; -1 from an empty group becomes 255, which SetItemIndex later shows
  // as no item checked.
  FCurParam.data0.b0 = index == 0 || index == 1 ? uint8_t(index) : uint8_t(255);
  // The lock byte comes from the core bound in Attach, so it matches the layer being filtered.
  FCurParam.data0.b1 = uint8_t(FilterLayerLock(FltMngr));
}

void TFormPolarCoordinates4::LoadLastParams() {
  SetItemIndex(PolarCoordinates4Last().mode);
  SetPreviewChecked(PolarCoordinates4Last().preview);
}

int32_t TFormPolarCoordinates4::SyncControl(const void* ASender) {
  // Any other sender gets no update; this form has no number rows.
  if (ASender == RadRectToPolar || ASender == RadPolarToRect) return kFilterUpdateNow;
  return kFilterUpdateNone;
}

void TFormPolarCoordinates4::StoreLastParams() {
  // The byte is kept as packed, including 255.
  PolarCoordinates4Last().mode = FCurParam.data0.b0;
  PolarCoordinates4Last().preview = GetPreviewChecked();
}

bool showPolarCoordinates4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormPolarCoordinates4>(AParam, ACore);
}

bool loadLastPolarCoordinates4Params(sFltObj2& AParam, CFlt4Core& ACore) {
  AParam = sFltObj2{};
  AParam.data0.b0 = PolarCoordinates4Last().mode;
  // A repeat reads the lock from the current core rather than remembering it.
  AParam.data0.b1 = uint8_t(FilterLayerLock(&ACore));
  return true;
}

// ---- Wave

SWave4Last& Wave4Last() {
  static SWave4Last last;
  return last;
}

TFormWave4::TFormWave4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("波"));
  resize(344, 448);
  SetupFilterNumRow(*this, V, this, "縦波の数(&N)", "", 16, 244, 208, 1, 50, 1, 4);
  SetupFilterNumRow(*this, E, this, "縦波の強さ(&S)", "", 16, 284, 208, 0, 100, 10, 4);
  SetupFilterNumRow(*this, H, this, "横波の数(&U)", "", 16, 324, 208, 1, 50, 1, 4);
  SetupFilterNumRow(*this, O, this, "横波の強さ(&T)", "", 16, 364, 208, 0, 100, 10, 4);
  SetupFilterNumRow(*this, A, this, "位相(&H)", "", 16, 404, 208, -999, 999, 0, 4);
  // SetupFilterNumRow gives 64 px labels with edits at 16+68=84 and units at 16+120=136; these
  // captions are longer, so labels widen to 84, edits move to 104 and units to 156.
  for (TFilterNumRow* row : {&V, &E, &H, &O, &A}) row->Label->setGeometry(16, row->Label->y(), 84, 16);
  for (TFilterNumRow* row : {&V, &E, &H, &O, &A}) {
    row->Edit->move(104, row->Edit->y());
    row->Unit->setGeometry(156, row->Unit->y(), 20, 16);
  }
  // The phase folds into one turn and is set on a dial beside its edit.
  MakeFilterAngleRow(A, 184, 404, 32);
  A.Track->SetCenterLine(true);
}

void TFormWave4::ReadControls() {
  FCurParam = sFltObj2{};
  // The record's byte order differs from the screen: b0 horizontal count, b1 vertical count, b2
  // horizontal strength, b3 vertical strength. The ranges (counts up to 50, strengths up to 100)
  // fit in a byte.
  FCurParam.data0.b0 = uint8_t(FilterRoundNum(H.Num.GetValue()));
  FCurParam.data0.b1 = uint8_t(FilterRoundNum(V.Num.GetValue()));
  FCurParam.data0.b2 = uint8_t(FilterRoundNum(O.Num.GetValue()));
  FCurParam.data0.b3 = uint8_t(FilterRoundNum(E.Num.GetValue()));
  // The phase is entered in degrees and packed as a float in radians, e.g. 90 becomes about
  // 1.5708.
  FCurParam.data1._float = Single(double(A.Num.GetValue()) * kWaveDegToRad);
}

void TFormWave4::LoadLastParams() {
  const SWave4Last& last = Wave4Last();
  SetFilterNumRow(V, float(last.vcount));
  SetFilterNumRow(E, float(last.vstrength));
  SetFilterNumRow(H, float(last.hcount));
  SetFilterNumRow(O, float(last.hstrength));
  // The remembered radians turn back into degrees for the row, e.g. 1.5708 shows as about 90.
  SetFilterNumRow(A, float(double(last.phase) * kWaveRadToDeg));
  SetPreviewChecked(last.preview);
}

int32_t TFormWave4::SyncControl(const void* ASender) {
  return SyncFilterNumRows(ASender, {&V, &E, &H, &O, &A});
}

void TFormWave4::StoreLastParams() {
  SWave4Last& last = Wave4Last();
  last.hcount = FCurParam.data0.b0;
  last.vcount = FCurParam.data0.b1;
  last.hstrength = FCurParam.data0.b2;
  last.vstrength = FCurParam.data0.b3;
  // The phase stays in radians, as the record holds it.
  last.phase = FCurParam.data1._float;
  last.preview = GetPreviewChecked();
}

bool showWave4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormWave4>(AParam, ACore);
}

// The core is unused because the wave record has no lock byte.
bool loadLastWave4Params(sFltObj2& AParam, CFlt4Core&) {
  const SWave4Last& last = Wave4Last();
  AParam = sFltObj2{};
  AParam.data0.b0 = uint8_t(last.hcount);
  AParam.data0.b1 = uint8_t(last.vcount);
  AParam.data0.b2 = uint8_t(last.hstrength);
  AParam.data0.b3 = uint8_t(last.vstrength);
  AParam.data1._float = last.phase;
  return true;
}

// ---- Twirl

STwirl4Last& Twirl4Last() {
  static STwirl4Last last;
  return last;
}

// The record's sampler switch: every record made now takes the current one.
static constexpr uint8_t kTwirlCurrentSampler = 1;

TFormTwirl4::TFormTwirl4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("渦巻き"));
  SetupFilterNumRow(*this, A, this, "回転角(&A)", "°", 16, 244, 208, -999, 999, 0, 4);
  A.Track->SetCenterLine(true);
}

void TFormTwirl4::ReadControls() {
  FCurParam = sFltObj2{};
  // Rounded degrees go into a 16-bit field; -999 to 999 fits.
  FCurParam.data0.s0 = int16_t(FilterRoundNum(A.Num.GetValue()));
  FCurParam.data0.b2 = kTwirlCurrentSampler;
}

void TFormTwirl4::LoadLastParams() {
  SetFilterNumRow(A, float(Twirl4Last().angle));
  SetPreviewChecked(Twirl4Last().preview);
}

int32_t TFormTwirl4::SyncControl(const void* ASender) { return SyncFilterNumRow(ASender, A); }

void TFormTwirl4::StoreLastParams() {
  // Reads the row rather than FCurParam; FilterRoundNum gives the same value ReadControls packed.
  Twirl4Last().angle = FilterRoundNum(A.Num.GetValue());
  Twirl4Last().preview = GetPreviewChecked();
}

bool showTwirl4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormTwirl4>(AParam, ACore);
}

bool loadLastTwirl4Params(sFltObj2& AParam, CFlt4Core&) {
  AParam = sFltObj2{};
  AParam.data0.s0 = int16_t(Twirl4Last().angle);
  // Both paths write the same sampler switch, so a repeat matches a confirmed run.
  AParam.data0.b2 = kTwirlCurrentSampler;
  return true;
}
