// The small pop-up that holds one slider bound to a value model: it opens at
// a screen point (a vertical one so that the thumb of the model's value lies
// under that point), writes every move of the slider into the model and
// closes as any pop-up panel does. Opened by a press that is still held, it
// takes that press over: the slider holds the mouse, follows the pointer
// once it comes down onto the slider, and the release after the drag-close
// time accepts and closes the pop-up.
#pragma once

#include <cstdint>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "main/ui/numMngr.h"
#include "main/ui/trackbarLayout.h"

class TTrackPopupForm : public TPopupBaseForm {
 public:
  using TPositionFilterEvent = TTrackbarBase::TPositionFilterEvent;

  // Drag-close is on: a press that opened the pop-up and is released after
  // the drag-close time closes it, accepted.
  explicit TTrackPopupForm(QWidget* AOwner = nullptr);
  ~TTrackPopupForm() override;
  TTrackPopupForm(const TTrackPopupForm&) = delete;
  TTrackPopupForm& operator=(const TTrackPopupForm&) = delete;

  // The model the slider writes; not owned, nullptr for none.
  [[nodiscard]] TNumMngr* Associate() const { return FAssociate; }
  void SetAssociate(TNumMngr* Value) { FAssociate = Value; }

  // Taken by the slider when the pop-up opens.
  [[nodiscard]] TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TGraphicTrackbarOrientation Value) { FOrientation = Value; }
  [[nodiscard]] TGraphicTrackbarAlignRot AlignRot() const { return FAlignRot; }
  void SetAlignRot(TGraphicTrackbarAlignRot Value) { FAlignRot = Value; }
  [[nodiscard]] bool CenterLine() const { return FCenterLine; }
  void SetCenterLine(bool Value) { FCenterLine = Value; }
  // The slider's filters.
  [[nodiscard]] const TPositionFilterEvent& OnInFilter() const { return FTrackBar->OnInFilter; }
  void SetOnInFilter(TPositionFilterEvent Value) { FTrackBar->OnInFilter = std::move(Value); }
  [[nodiscard]] const TPositionFilterEvent& OnOutFilter() const { return FTrackBar->OnOutFilter; }
  void SetOnOutFilter(TPositionFilterEvent Value) { FTrackBar->OnOutFilter = std::move(Value); }

  [[nodiscard]] TGraphicTrackbar& TrackBar() const { return *FTrackBar; }

  // Lays the slider out for the orientation and sizes the pop-up around it,
  // raises a vertical one by TrackPopupRaise of the model's position (through
  // the in-filter), then opens as every pop-up panel does. When the press
  // that opened it is still held, the slider takes the mouse. Nothing when
  // already open.
  void ShowPopUp(int32_t X, int32_t Y, const sRect* Exclude = nullptr) override;
  // The slider shows the model's position (through the in-filter) without
  // writing it back; nothing without a model.
  virtual void UpdateValues();
  // The slider lets the mouse go, then the pop-up closes.
  void ClosePopup() override;

 protected:
  // The dialog frame around the client area.
  void paintEvent(QPaintEvent* Event) override;

 private:
  // The slider moved: its position (through the out-filter) to the model.
  void TrackBarChange();
  // While the press that opened the pop-up is held, the pointer coming down
  // onto the slider (y 0 or more) makes the slider follow it.
  void TrackBarMouseMove(int32_t Y);

  TNumMngr* FAssociate = nullptr;
  TGraphicTrackbar* FTrackBar;  // a child of the form
  TGraphicTrackbarOrientation FOrientation = gtVertical;
  TGraphicTrackbarAlignRot FAlignRot = gtTop;
  bool FCenterLine = false;
  // The form itself moves the slider: nothing goes back to the model.
  bool FUpdating = false;
};
