// What the application's events do to an open pop-up panel, apart from its
// window: the panel's state between events, and one decision per hook. The
// window (gui/widgets/baseForms) asks the clock, the modal state and its own
// bounds, passes them in, and closes itself when the answer says so.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/appHooks.h"
#include "main/ui/modalResult.h"

struct TPopupState {
  // A modal form was showing when the last hooked event arrived; while it
  // shows, the pop-up lets everything pass.
  bool InModal = false;
  // mrNone while open or undecided, mrOk accepted, mrCancel cancelled.
  TModalResult PopupResult = mrNone;
  bool Down = false;  // open
  // Set by the owner before showing: the pop-up was opened by a press that
  // may end as a drag, whose release then closes it.
  bool DragClose = false;
  bool Dragging = false;  // a drag-close showing is in progress
  // How long the press must have lasted for its release to close.
  uint32_t DragCloseTime = 1000;
  TPoint LastPos{0, 0};           // cursor where the drag-close showing began
  uint32_t LastTime = UINT32_MAX;  // clock when it began; all bits before the first
};

enum class TPopupReaction : uint8_t { Stay, Close };

// Opening: a drag-close showing starts its timing at the cursor; then the
// panel is open with no result.
void PopupOpening(TPopupState& State, const TPoint& Cursor, uint32_t Now);

// A message while open. Bounds is the panel's rectangle on the screen. A
// press of the left or right button outside it accepts and closes; the
// release that ends a drag-close press held at least DragCloseTime accepts
// and closes, any other release ends drag-close for this showing; Tab,
// Enter and Space accept and close, Escape cancels and closes. While a modal
// form shows nothing happens. The message itself is never consumed.
TPopupReaction PopupMessage(TPopupState& State, const TAppMessage& Msg, const sRect& Bounds,
                            bool ModalShowing, uint32_t Now);

// The application lost the activation: accept and close, unless a modal form
// shows.
TPopupReaction PopupDeactivate(TPopupState& State, bool ModalShowing);

// Whether a shortcut is swallowed: every one while the panel is open, so no
// menu command runs under it, except while a modal form shows.
[[nodiscard]] bool PopupSwallowsShortCut(TPopupState& State, bool ModalShowing);
