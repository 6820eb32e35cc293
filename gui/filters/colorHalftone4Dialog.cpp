/*
 * Builds and runs the colour halftone dialog over an sFltObj4, remembering its last confirmed
 * values in a function-local static that starts at diameter 8 and angles 18, 72 and 0. The
 * diameter row sits above a group box that holds one angle row with a dial for each channel.
 * ReadControls packs the diameter into data0 and the red, green and blue angles into data1 to
 * data3. StoreLastParams copies them back, and loadLastColorHalftone4Params rebuilds the
 * parameters from the static without the dialog.
 */
#include "gui/filters/colorHalftone4Dialog.h"

#include <QString>

#include "gui/filters/filterRowShapes.h"

SColorHalftone4Last& ColorHalftone4Last() {
  static SColorHalftone4Last last;
  return last;
}

TFormColorHalftone4::TFormColorHalftone4(QWidget* AOwner)
    : TFormFilterOf(AOwner), GroupAngle(new QGroupBox(QString::fromUtf8("角度"), this)) {
  setWindowTitle(QString::fromUtf8("カラーハーフトーン"));
  resize(344, 432);
  SetupFilterNumRow(*this, D, this, "直径(&D)", "px", 16, 244, 208, 3, 255, 8, 4);
  GroupAngle->setGeometry(16, 284, 208, 140);
  const char* const captions[] = {"&R", "&G", "&B"};
  TFilterNumRow* const rows[] = {&R, &G, &B};
  for (int32_t i = 0; i < 3; ++i) {
    // The channel rows are 38 pixels apart inside the group, with tops at 24, 62 and 100.
    const int32_t top = 24 + i * 38;
    SetupFilterNumRow(*this, *rows[i], GroupAngle, captions[i], "°", 8, top + 6, 192, -999, 999, 0,
                      4);
    // Each angle row gets its dial at x 170 beside it.
    MakeFilterAngleRow(*rows[i], 170, top, 32);
  }
}

void TFormColorHalftone4::ReadControls() {
  FCurParam = sFltObj4{};
  FCurParam.data0.all = FilterRoundNum(D.Num.GetValue());
  FCurParam.data1.all = FilterRoundNum(R.Num.GetValue());
  FCurParam.data2.all = FilterRoundNum(G.Num.GetValue());
  FCurParam.data3.all = FilterRoundNum(B.Num.GetValue());
}

void TFormColorHalftone4::LoadLastParams() {
  // The preview switch is not restored here, though StoreLastParams records it.
  SetFilterNumRow(D, float(ColorHalftone4Last().diameter));
  SetFilterNumRow(R, float(ColorHalftone4Last().red));
  SetFilterNumRow(G, float(ColorHalftone4Last().green));
  SetFilterNumRow(B, float(ColorHalftone4Last().blue));
}

int32_t TFormColorHalftone4::SyncControl(const void* ASender) {
  // All four rows sync the same way; there are no extra buttons.
  return SyncFilterNumRows(ASender, {&D, &R, &G, &B});
}

void TFormColorHalftone4::StoreLastParams() {
  ColorHalftone4Last().diameter = FCurParam.data0.all;
  ColorHalftone4Last().red = FCurParam.data1.all;
  ColorHalftone4Last().green = FCurParam.data2.all;
  ColorHalftone4Last().blue = FCurParam.data3.all;
  // Recorded, but LoadLastParams does not read it back.
  ColorHalftone4Last().preview = GetPreviewChecked();
}

bool showColorHalftone4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormColorHalftone4>(AParam, ACore);
}

bool loadLastColorHalftone4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  // Reset first, so the unused fields of the parameters are zero.
  AParam = sFltObj4{};
  AParam.data0.all = ColorHalftone4Last().diameter;
  AParam.data1.all = ColorHalftone4Last().red;
  AParam.data2.all = ColorHalftone4Last().green;
  AParam.data3.all = ColorHalftone4Last().blue;
  return true;
}
