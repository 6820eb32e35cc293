/*
 * Reshapes a number row already built by SetupFilterNumRow: its model folded into -180..180, its
 * trackbar turned into a dial, its slider centred on a value, or its controls placed anew. Each
 * reshaping that moves the model ends in FollowModelQuietly, so the trackbar shows the model's new
 * position while the form's change handler stays silent.
 */
#include "gui/filters/filterRowShapes.h"

#include <utility>

namespace filter_row_shapes {

// The trackbar moved to the model's position without telling its owner: the
// row's shape changed, not its value.
void FollowModelQuietly(TFilterNumRow& ARow) {
  // The handler is moved out and put back afterwards, so that SetPosition cannot reach the form's
  // ValueChange and start a recomputation.
  auto onChange = std::move(ARow.Track->OnChange);
  ARow.Track->OnChange = nullptr;
  ARow.Track->SetPosition(ARow.Num.GetPosition());
  ARow.Track->OnChange = std::move(onChange);
}

}  // namespace filter_row_shapes

void MakeFilterWrappingRow(TFilterNumRow& ARow) {
  (void)ARow.Num.SetWraps(nullptr, true, -180, 180);
  filter_row_shapes::FollowModelQuietly(ARow);
}

void MakeFilterAngleRow(TFilterNumRow& ARow, int32_t ALeft, int32_t ATop, int32_t ASize) {
  ARow.Track->SetOrientation(gtClockWise);
  ARow.Track->SetAlignRot(gtRight);
  ARow.Track->setGeometry(ALeft, ATop, ASize, ASize);
  MakeFilterWrappingRow(ARow);
}

void MakeFilterCentredRow(TFilterNumRow& ARow, float ACenter) {
  ARow.Num.SetValueCenter(ACenter);
  ARow.Num.SetUseCenter(true);
  filter_row_shapes::FollowModelQuietly(ARow);
}

void PlaceFilterNumRow(TFilterNumRow& ARow, int32_t ALeft, int32_t ATop, int32_t ALabelWidth,
                       int32_t AEditWidth, int32_t AUnitWidth, int32_t ATrackWidth) {
  ARow.Label->setGeometry(ALeft, ATop + 2, ALabelWidth, 16);
  ARow.Edit->setGeometry(ALeft + ALabelWidth + 2, ATop, AEditWidth, 20);
  ARow.Unit->setGeometry(ALeft + ALabelWidth + AEditWidth + 4, ATop + 2, AUnitWidth, 16);
  ARow.Track->setGeometry(ALeft, ATop + 22, ATrackWidth, 12);
}
