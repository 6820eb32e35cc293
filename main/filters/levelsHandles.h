// The arithmetic of the levels dialog's handles, headless: the trackbar with
// three handles (input black, middle, white) or two (output black, white),
// which handle a press picks and where a drag puts it, and the rules that
// keep the input black below the input white.
//
// Positions run 0 to 1 over the bar; the middle handle's position is relative
// to the span between the black and the white handle.
#pragma once

#include <array>
#include <cstdint>

#include "main/raster/geomRecords.h"

enum TLevelsTrackbarType : uint8_t { ltInput, ltOutput };
enum TLevelsChannel : uint8_t { lcRGB, lcRed, lcGreen, lcBlue };
enum TLevelsTrackbarPart : uint8_t { ltpMin, ltpMax, ltpMid, ltpNone };

// The state a levels trackbar keeps beside its picture.
struct TLevelsHandles {
  TLevelsTrackbarType FType = ltInput;
  // Indexed by ltpMin, ltpMax, ltpMid.
  std::array<float, 3> FPositions{0.0f, 1.0f, 0.5f};
  TLevelsTrackbarPart FDown = ltpNone;
  TLevelsTrackbarPart FChangePart = ltpNone;

  // AValue clamped to 0..1 (a value that is no number keeps the position);
  // true when it differs from the stored position, which then takes it.
  bool SetPartPosition(TLevelsTrackbarPart APart, float AValue);
  // Where the middle handle stands on the bar: black + middle * (white -
  // black).
  [[nodiscard]] float MidBarPosition() const;
};

// The bar of a trackbar AWidth wide: x from 3 to AWidth - 3 at the top, 3
// pixels high for the input bar, 8 for the output bar.
[[nodiscard]] sRect LevelsInnerRect(TLevelsTrackbarType AType, int32_t AWidth);
// The part a press at AX picks: the handle nearest by horizontal distance
// from AX - bar left to round(bar width * its bar position); between black
// and white a tie goes to white, and the middle handle (input only) wins a
// tie with either.
[[nodiscard]] TLevelsTrackbarPart LevelsPickPart(const TLevelsHandles& AHandles, const sRect& ABar,
                                                 int32_t AX);
// The position a drag of APart to AX asks for, before SetPartPosition clamps
// it: t = (AX - bar left) / bar width; on the input bar black stays at most
// white and white at least black, and the middle handle takes (t - black) /
// (white - black) (its position as it was when black and white coincide).
[[nodiscard]] float LevelsDragPosition(const TLevelsHandles& AHandles, TLevelsTrackbarPart APart,
                                       const sRect& ABar, int32_t AX);
// The left edge of a handle marker AMarkerWidth wide at APosition on a
// trackbar AWidth wide: round((AWidth - AMarkerWidth) * APosition).
[[nodiscard]] int32_t LevelsMarkerLeft(int32_t AWidth, int32_t AMarkerWidth, float APosition);

// The input black and white as the dialog's number boxes hold them (0 to
// 255). The black may stand above the white while its edit is typed in; the
// rules below order them where the dialog does.
struct SLevelsInputRange {
  float black = 0.0f;
  float white = 255.0f;
};
// The black box changed: when white is above black, black = min(black,
// white - 1) and the black handle follows (true); otherwise nothing until the
// edit is left (false).
bool LevelsInputBlackChanged(SLevelsInputRange& ARange);
// The white box changed: when it is above black, white = max(white, black +
// 1) and the white handle follows (true); otherwise nothing (false).
bool LevelsInputWhiteChanged(SLevelsInputRange& ARange);
// The black handle moved to APosition: black takes 255 * APosition; when it
// is not below white it becomes white - 1 (held to 0..255) and the handle
// follows (true).
bool LevelsInputBlackFromHandle(SLevelsInputRange& ARange, float APosition);
// The white handle moved: white takes 255 * APosition; when black is not
// below it, it becomes black + 1 (held to 0..255) and the handle follows
// (true).
bool LevelsInputWhiteFromHandle(SLevelsInputRange& ARange, float APosition);
// The black edit was left: when white is not above black, white becomes
// black + 1 (held to 255); true when white changed.
bool LevelsInputBlackLeft(SLevelsInputRange& ARange);
// The white edit was left: when white is not above black, black becomes
// white - 1 (held to 0); true when black changed.
bool LevelsInputWhiteLeft(SLevelsInputRange& ARange);
