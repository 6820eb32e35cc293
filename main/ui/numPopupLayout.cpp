#include "main/ui/numPopupLayout.h"

eNUDStatus NumPopupStatus(bool HasModel, bool Enabled, bool PopupOpen, bool Hover) {
  if (!HasModel || !Enabled) return nudInactive;
  if (PopupOpen) return nudPushed;
  return Hover ? nudHot : nudNone;
}

TNumPopupParts NumLabelEditPopupParts(int32_t Width, int32_t Height) {
  TNumPopupParts parts;
  parts.LabelRect = sRect{2, 2, 2 + (Width - Height), 2 + (Height - 4)};
  const int32_t left = Width - Height + 2;
  parts.ButtonRect = sRect{left, 2, left + (Height - 4), 2 + (Height - 4)};
  return parts;
}

TPoint NumPopupAnchor(TGraphicTrackbarOrientation O, int32_t Width, int32_t Height,
                      int32_t PressY) {
  if (O == gtVertical) return TPoint{Width - Height + 2, PressY};
  return TPoint{0, Height};
}

sRect TrackPopupTrackbarRect(TGraphicTrackbarOrientation O) {
  switch (O) {
    case gtHorizontal:
      return sRect{2, 4, 2 + 109, 4 + 14};
    case gtVertical:
      return sRect{2, 2, 2 + 14, 2 + 109};
    case gtClockWise:
    case gtCounterClockWise:
      break;
  }
  return sRect{2, 2, 2 + 32, 2 + 32};
}

sSize TrackPopupSize(TGraphicTrackbarOrientation O) {
  const sRect r = TrackPopupTrackbarRect(O);
  return sSize{r.x1 - r.x0 + 10, r.y1 - r.y0 + 10};
}

int32_t TrackPopupRaise(float P) {
  const float p = ClampTrackPosition(P);
  // The slider's travel is its height less the thumb (109 - 7); the thumb's
  // middle lies 8 pixels below the pop-up's top at position 1: the frame (3),
  // the slider's place in the client area (2) and half the thumb (3).
  return int32_t((1.0f - p) * 102.0f + 0.5f) + 8;
}
