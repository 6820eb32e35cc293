/*
 * Draws the levels dialog's histogram and trackbar pictures into TMemoryGraphic surfaces.
 * MakeHistogramView has to size and frame the surface first. DrawHistogramView then rejects a
 * surface of any other size and repaints only the inside, so the frame stays as it is.
 * DrawLevelsTrackbar clears its surface and redraws the bar, the markers and the disabled shade
 * every time.
 */
#include "main/toolwindow/levelsPictures.h"

#include <algorithm>

#include "main/ui/appearance.h"

namespace levels_pictures {

// The bar colours as 0xRRGGBB: 0xCC5555, 0x55CC55, 0x5555CC.
constexpr TColor32 kHistogramBarColors[3] = {
    MakeColor32(0x55, 0x55, 0xCC, 255),
    MakeColor32(0x55, 0xCC, 0x55, 255),
    MakeColor32(0xCC, 0x55, 0x55, 255),
};

void DrawHistogramTable(TMemoryGraphic& AViewTC, const CHistogramCounts& AData, int32_t ATable,
                        TColor32 AColor, TBlendProc ABlend) {
  // A non-positive scale means the table has nothing to draw, so that area stays plain white.
  const float e = HistogramScale(AData, ATable);
  if (e <= 0.0f) return;
  const auto& table = AData.HistogramTable[size_t(ATable)];
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t g = HistogramBarTop(table[size_t(i)], e);
    // A top of 100 or more leaves no row to fill. Otherwise level i fills column i + 1 from row g
    // + 1 through row 100, because the rectangle's bottom of 101 is exclusive: a top of 40 fills
    // rows 41 to 100.
    if (g >= 100) continue;
    const sRect line{{{i + 1, g + 1, i + 2, 101}}};
    (void)AViewTC.FillRectangle(line, AColor, ABlend, BlendKeep);
  }
}

}  // namespace levels_pictures

bool MakeHistogramView(TMemoryGraphic& AViewTC) {
  if (!AViewTC.SetSize(kHistogramViewWidth, kHistogramViewHeight)) return false;
  const sRect all{{{0, 0, kHistogramViewWidth, kHistogramViewHeight}}};
  (void)AViewTC.FillRectangle(all, Color32White, LerpByteSingle, LerpByteSingle);
  (void)AViewTC.DrawRectangle(all, 1, SysColor32BtnShadow, SysColor32BtnHighlight, LerpByteSingle,
                              LerpByteSingle);
  return true;
}

bool DrawHistogramView(TMemoryGraphic& AViewTC, const CHistogramCounts& AData,
                       eHistogramType AType) {
  // Table drawing assumes the 256 x 100 inside at (1, 1), so a surface of any other size returns
  // false without drawing.
  if (AViewTC.Width() != kHistogramViewWidth || AViewTC.Height() != kHistogramViewHeight)
    return false;
  const sRect inside{{{1, 1, kHistogramViewWidth - 1, kHistogramViewHeight - 1}}};
  if (!AViewTC.FillRectangle(inside, Color32White, LerpByteSingle, LerpByteSingle)) return false;
  // A type outside these cases leaves the inside white and still returns true.
  switch (AType) {
    case HISTOGRAM_RGB:
      // Each channel's bar is multiplied into the earlier ones, so overlapping bars darken and all
      // three stay visible.
      for (int32_t t = kHistogramRed; t <= kHistogramBlue; ++t)
        levels_pictures::DrawHistogramTable(AViewTC, AData, t,
                                            levels_pictures::kHistogramBarColors[t], BlendMultiply);
      break;
    case HISTOGRAM_R:
    case HISTOGRAM_G:
    case HISTOGRAM_B: {
      // HISTOGRAM_R, _G and _B map to tables 0, 1 and 2 by their distance from HISTOGRAM_R, and
      // the same number picks the bar colour.
      const int32_t t = int32_t(AType) - int32_t(HISTOGRAM_R);
      levels_pictures::DrawHistogramTable(AViewTC, AData, t,
                                          levels_pictures::kHistogramBarColors[t], BlendMultiply);
      break;
    }
    case HISTOGRAM_Y:
      levels_pictures::DrawHistogramTable(AViewTC, AData, kHistogramLuminance, Color32Black,
                                          LerpByteSingle);
      break;
  }
  return true;
}

bool DrawLevelsTrackbar(TMemoryGraphic& AImage, const TLevelsHandles& AHandles,
                        TLevelsChannel AChannel, bool AEnabled) {
  if (!AImage.Clear()) return false;
  const int32_t width = AImage.Width();
  const sRect bar = LevelsInnerRect(AHandles.FType, width);
  (void)AImage.DrawRectangle(bar, 1, SysColor32BtnShadow, SysColor32BtnHighlight, LerpByteSingle,
                             LerpByteSingle);
  const sRect in1{{{bar.x0 + 1, bar.y0 + 1, bar.x1 - 1, bar.y1 - 1}}};
  if (AHandles.FType == ltInput) {
    (void)AImage.FillRectangle(in1, SysColor32WindowFrame, LerpByteSingle, LerpByteSingle);
  } else {
    (void)AImage.DrawRectangle(in1, 1, SysColor32WindowFrame, LerpByteSingle, LerpByteSingle);
    const sRect in2{{{in1.x0 + 1, in1.y0 + 1, in1.x1 - 1, in1.y1 - 1}}};
    TColor32 end = Color32White;
    // Only the three colour channels get a coloured end. Any other channel shades from black to
    // white.
    if (AChannel == lcRed) end = MakeColor32(0, 0, 255, 255);
    if (AChannel == lcGreen) end = MakeColor32(0, 255, 0, 255);
    if (AChannel == lcBlue) end = MakeColor32(255, 0, 0, 255);
    (void)AImage.FillRectangle(in2, Color32Black, end, adLeftRight, LerpByteSingle, LerpByteSingle);
  }
  const TAppearanceManager& am = AppearanceManager();
  // Markers sit one row lower on the input bar than on the output bar.
  const int32_t top = AHandles.FType == ltInput ? 3 : 2;
  auto marker = [&](int32_t AIndex, float APosition) {
    const TMemoryGraphic& m = am.GetPosImage(AIndex);
    const int32_t x = LevelsMarkerLeft(width, m.Width(), APosition);
    (void)AImage.BlendImage(x, top, m.Width(), m.Height(), m, 0, 0, LerpByteSingle, BlendKeep);
  };
  marker(4, AHandles.FPositions[ltpMin]);
  // The middle marker is drawn only on the input bar, at the position MidBarPosition gives.
  if (AHandles.FType == ltInput) marker(5, AHandles.MidBarPosition());
  marker(6, AHandles.FPositions[ltpMax]);
  // The disabled shade is drawn last, so it covers the bar and all its markers.
  if (!AEnabled) {
    const sRect all{{{0, 0, width, AImage.Height()}}};
    (void)AImage.FillRectangle(all, SysColor32BtnFaceTwoThirds, LerpByteSingle, BlendKeep);
  }
  return true;
}
