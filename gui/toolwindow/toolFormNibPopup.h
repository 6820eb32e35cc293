// The nib gauge's pop-up over the real tool window: the gauge's drop arrow
// (the classic gauge or the nib-image frame's) opens the pen-nib pop-up on
// the tool window's nib collection; its list's picks reach the working
// brush live and its close keeps or restores the nib row.
#pragma once

#include <memory>

#include "main/toolwindow/paintDispatch.h"

class TAspectRotation;
class TListPopupForm;
class TToolForm;

class TToolFormNibPopup final : public IPenNibPopupHost {
 public:
  // Binds both gauges' drop arrows and installs itself as the dispatch's
  // pop-up maker; made once the views, the option view and the dispatch of
  // AForm exist.
  explicit TToolFormNibPopup(TToolForm& AForm);
  ~TToolFormNibPopup();
  TToolFormNibPopup(const TToolFormNibPopup&) = delete;
  TToolFormNibPopup& operator=(const TToolFormNibPopup&) = delete;

  [[nodiscard]] bool PenNibPopupOpen() const override { return FPopup != nullptr; }
  bool ShowPenNibPopup(TPoint APos, int32_t AIndex) override;
  // The open pop-up; nullptr while none is.
  [[nodiscard]] TListPopupForm* Popup() const { return FPopup.get(); }

 private:
  // The gauge of the layout in use: the classic one or the nib-image frame's.
  [[nodiscard]] TAspectRotation& Gauge() const;
  void PopupOpen();
  void PopupClose();

  TToolForm& F;
  std::unique_ptr<TListPopupForm> FPopup;
  TAspectRotation* FGauge = nullptr;
};
