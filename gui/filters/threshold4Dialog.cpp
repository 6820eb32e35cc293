/*
 * Builds the threshold form around a histogram of the pixels to be filtered. The constructor
 * places the histogram, the threshold row with its slider stretched to the histogram's 258-pixel
 * width, and two buttons in the button column at x 280. LoadLastParams restores the threshold,
 * feeds the histogram the flow image, view position and mask when the manager has an image and
 * layer, then restores the preview switch. SyncControl answers the default and automatic buttons
 * before the row.
 */
#include "gui/filters/threshold4Dialog.h"

#include <QString>

#include "main/filters/histogram.h"
#include "main/layers/Layer.h"
#include "main/paper/flowImage.h"

SThreshold4Last& Threshold4Last() {
  static SThreshold4Last last;
  return last;
}

TFormThreshold4::TFormThreshold4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("モノクロ 2 階調"));
  // The histogram is 258 wide: the buttons stand right of it.
  resize(376, 164);
  PlaceButtonColumn(280);
  _HistogramY = new QWidget(this);
  _HistogramY->setGeometry(8, 8, 258, 102);
  HistogramY = CHistogram::CreateLocated(this, *_HistogramY);
  SetupFilterNumRow(*this, T, this, "しきい値(&T)", "", 8, 116, 258, 1, 255, 128, 4);
  T.Track->setGeometry(8, 140, 258, 11);
  ButtonD = new QPushButton(QString::fromUtf8("初期値(&D)"), this);
  ButtonD->setGeometry(280, 108, 88, 20);
  ButtonA = new QPushButton(QString::fromUtf8("自動調整(&A)"), this);
  ButtonA->setGeometry(280, 136, 88, 20);
  BindChange(*ButtonD);
  BindChange(*ButtonA);
}

void TFormThreshold4::ReadControls() {
  FCurParam = sFltObj2{};
  FCurParam.data0.b0 = uint8_t(FilterRoundNum(T.Num.GetValue()));
  // loadLastThreshold4Params writes only b0, so b1 here is the one byte the dialog record and the
  // repeated record do not share.
  FCurParam.data0.b1 = 1;
}

void TFormThreshold4::LoadLastParams() {
  SetFilterNumRow(T, float(Threshold4Last().threshold));
  // Without a manager, flow image or layer, the histogram gets no pixels, yet the automatic button
  // still reads its MinY and MaxY.
  if (FltMngr != nullptr && FltMngr->FlowImage() != nullptr && FltMngr->LayerData() != nullptr)
    (void)HistogramY->SetParams(&FltMngr->FlowImage()->Image(), FltMngr->LayerData()->viewPos,
                                FltMngr->MaskData(), FltMngr->MaskRect());
  SetPreviewChecked(Threshold4Last().preview);
}

int32_t TFormThreshold4::SyncControl(const void* ASender) {
  if (ASender == ButtonD) {
    // 128 is the row's starting value in the constructor and the threshold SThreshold4Last holds
    // at start.
    SetFilterNumRow(T, 128);
    return kFilterUpdateNow;
  }
  if (ASender == ButtonA) {
    // ThresholdAutoValue receives the histogram's lowest and highest Y; the row then takes that
    // value and the preview is asked to update at once.
    SetFilterNumRow(T, float(ThresholdAutoValue(HistogramY->MinY(), HistogramY->MaxY())));
    return kFilterUpdateNow;
  }
  return SyncFilterNumRow(ASender, T);
}

void TFormThreshold4::StoreLastParams() {
  Threshold4Last().threshold = FCurParam.data0.b0;
  Threshold4Last().preview = GetPreviewChecked();
}

bool showThreshold4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormThreshold4>(AParam, ACore);
}

bool loadLastThreshold4Params(sFltObj2& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj2{};
  AParam.data0.b0 = uint8_t(Threshold4Last().threshold);
  return true;
}
