// The decisions of the pop-up number buttons that need no window: the
// button's look from its state, the parts of the label-edit with an arrow,
// where the trackbar pop-up opens and how large it is.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/trackbarLayout.h"

// The look of a pop-up number button.
enum eNUDStatus : uint8_t { nudInactive, nudNone, nudHot, nudPushed };

// Inactive without a model or when disabled; else pushed while the pop-up is
// open, hot while hovered, none otherwise.
[[nodiscard]] eNUDStatus NumPopupStatus(bool HasModel, bool Enabled, bool PopupOpen, bool Hover);

// The parts of a label-edit with an arrow of Width x Height (corners, right
// and bottom exclusive): the number at (2, 2), Width - Height wide and
// Height - 4 high; the arrow the square of side Height - 4 at
// (Width - Height + 2, 2).
struct TNumPopupParts {
  sRect LabelRect;
  sRect ButtonRect;
};
[[nodiscard]] TNumPopupParts NumLabelEditPopupParts(int32_t Width, int32_t Height);

// Where a button of Width x Height anchors its pop-up, in its own
// coordinates: a vertical slider opens beside the pointer, at
// (Width - Height + 2, PressY); the others under the button, at (0, Height).
[[nodiscard]] TPoint NumPopupAnchor(TGraphicTrackbarOrientation O, int32_t Width, int32_t Height,
                                    int32_t PressY);

// The frame the pop-up draws around its client area, as a dialog frame.
inline constexpr int32_t kTrackPopupFrame = 3;

// The trackbar's rectangle (corners) in the pop-up's client area:
// horizontal 109 x 14 at (2, 4), vertical 14 x 109 at (2, 2), a dial
// 32 x 32 at (2, 2).
[[nodiscard]] sRect TrackPopupTrackbarRect(TGraphicTrackbarOrientation O);
// The pop-up's whole size: the trackbar's plus 10 each way.
[[nodiscard]] sSize TrackPopupSize(TGraphicTrackbarOrientation O);
// How far a vertical pop-up opens above the pressed point so that the thumb
// of position P (as the slider stores it) lies under it:
// trunc((1 - P) * 102 + 0.5) + 8, P taken into 0..1.
[[nodiscard]] int32_t TrackPopupRaise(float P);
