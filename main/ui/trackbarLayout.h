// The geometry of the toolkit's sliders, without a window: where the groove
// or dial lies in a control of a given size, where the thumb is drawn, how
// far the labelled bar is filled, and which position a point of the control
// stands for. The plain trackbar and the labelled one differ only in the
// horizontal form; vertical and dial forms are the same for both.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"

enum TGraphicTrackbarOrientation : uint8_t {
  gtHorizontal,
  gtVertical,
  gtClockWise,
  gtCounterClockWise
};
// The side of a dial on which position 0.5 lies.
enum TGraphicTrackbarAlignRot : uint8_t { gtTop, gtRight, gtBottom, gtLeft };
enum TLabelAlign : uint8_t { laLeft, laRight };
// GradVertical: the bar's colour changes from left to right; GradHorizontal:
// from top to bottom.
enum TGradationType : uint8_t { GradHorizontal, GradVertical };
// Type1: the bar in the lower half of an open frame; Type2: a framed gradient
// bar; Type3: a framed hatched bar.
enum class TQrTrackbarType : uint8_t { Type1, Type2, Type3 };

[[nodiscard]] constexpr bool IsDialOrientation(TGraphicTrackbarOrientation O) {
  return O == gtClockWise || O == gtCounterClockWise;
}

// A position brought into 0..1; NaN reads as 0.
[[nodiscard]] float ClampTrackPosition(float P);

// The groove or dial area of a control of W x H pixels (corners, right and
// bottom exclusive): horizontal (3, 0) and W - 6 wide, 8 high, or for the
// labelled bar W - 10 wide and H - 5 high; vertical 8 wide centred
// ((W - 8) div 2), from y 2 and H - 4 high; a dial the square at (1, 1) of
// side min(W, H) - 2. Sides may come out negative for tiny controls; the
// drawing then clips them away.
[[nodiscard]] sRect TrackbarInnerRect(TGraphicTrackbarOrientation O, int32_t W, int32_t H,
                                      bool Labeled);

// The position a point (X, Y) of a control of W x H pixels stands for,
// clamped to 0..1.
// Plain horizontal: 0 when W < 10 or X < 4, 1 from X - 3 >= W - 9 on, else
// (X - 3) / (W - 9).
// Labelled horizontal: with s = 16 without an icon and 0 with one, span =
// W + s - MinimumWidth - 25 and offset = X + s - MinimumWidth - 19: 0 when
// either is not above 0, 1 from offset >= span on, else offset / span.
// Vertical: 1 when H < 8 or Y < 4, else (H - Y - 4) / (H - 7) while
// Y - 3 < H - 7, then 0.
// Dial (both directions alike): the angle of the point about (W / 2, H / 2)
// turned by AlignRot, so that with gtTop straight down is 0, left 0.25, up
// 0.5 and right 0.75.
[[nodiscard]] float TrackbarPositionAt(TGraphicTrackbarOrientation O,
                                       TGraphicTrackbarAlignRot AlignRot, int32_t W, int32_t H,
                                       int32_t X, int32_t Y);
[[nodiscard]] float LabeledTrackbarPositionAt(TGraphicTrackbarOrientation O,
                                              TGraphicTrackbarAlignRot AlignRot, int32_t W,
                                              int32_t H, int32_t MinimumWidth, bool HasIcon,
                                              int32_t X, int32_t Y);

// The thumb's top-left for position P (as stored) and a thumb of ThumbW x
// ThumbH: horizontal trunc((W - ThumbW) * P + 0.5), 2; vertical
// (W - 10) div 2, trunc((1 - P) * (H - ThumbH) + 0.5), so 1 is at the top.
[[nodiscard]] TPoint HorizontalThumbPos(int32_t W, int32_t ThumbW, float P);
[[nodiscard]] TPoint VerticalThumbPos(int32_t W, int32_t H, int32_t ThumbH, float P);

// The dial's pointer: from (W / 2, H / 2) to the point at radius
// min(W / 2, H / 2) - 2 and angle 2 pi P + the turn of AlignRot.
struct TDialPointer {
  TPointSingle From;
  TPointSingle To;
};
[[nodiscard]] TDialPointer DialPointer(TGraphicTrackbarAlignRot AlignRot, int32_t W, int32_t H,
                                       float P);

// The labelled bar's fill level in the bar area B (corners) for position P:
// B.x0 + MinimumWidth + floor((B width - MinimumWidth) * P + 0.5).
[[nodiscard]] int32_t LabeledBarLevel(const sRect& B, int32_t MinimumWidth, float P);

// The four corner colours of the labelled bar's gradient.
struct TBarCornerColors {
  TColor32 TopLeft;
  TColor32 TopRight;
  TColor32 BottomLeft;
  TColor32 BottomRight;
};
// GradVertical: Color1 on the left corners, Color2 on the right ones;
// GradHorizontal: Color1 on the top corners, Color2 on the bottom ones.
[[nodiscard]] TBarCornerColors BarCornerColors(TGradationType G, TColor32 Color1, TColor32 Color2);
