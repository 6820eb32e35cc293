// PNG pictures as the toolkit's icons and image buttons use them: the decoded
// pixels of one file and the two ways a rectangle of them goes into a surface.
// Decoding belongs to the imaging library (gui/widgets/pngLoad.h); these
// routines only draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/ui/color32.h"

class TMemoryGraphic;

// A decoded PNG picture: Width x Height pixels, rows top-down. HasAlpha says
// that the file carried transparency (an alpha channel, transparent palette
// entries or a transparent colour), which the alpha bytes then hold; without
// it every alpha byte is 255 and only the colours count.
struct TPngImage {
  int32_t Width = 0;
  int32_t Height = 0;
  bool HasAlpha = false;
  std::vector<TColor32> Pixels;

  // No pixels: a side below 1, or fewer pixels than the sides need.
  [[nodiscard]] bool Empty() const {
    return Width < 1 || Height < 1 || Pixels.size() < size_t(Width) * size_t(Height);
  }
};

// Both routines take the H x W rectangle at (SX, SY) of Png to (DX, DY) of G.
// A negative destination coordinate moves the source start by as much and
// shortens the rectangle, a negative source coordinate moves the destination
// start likewise; the rectangle is then cut to the surface and to the
// picture. False, nothing written, when the surface is not prepared, the
// picture is empty or nothing is left.
//
// DrawPngIcon: without transparency the colours are copied and the surface's
// alpha stays; with it each colour channel becomes
// (d * (255 - a) + s * a) / 255, the division done as x * 32897 >> 23, the
// surface's alpha again unchanged.
bool DrawPngIcon(TMemoryGraphic& G, int32_t DX, int32_t DY, int32_t H, int32_t W, int32_t SY,
                 int32_t SX, const TPngImage& Png);
// CopyPngIntoGraphic: without transparency the colours are copied and the
// surface's alpha stays; with it colour and alpha replace the surface's.
bool CopyPngIntoGraphic(TMemoryGraphic& G, int32_t DX, int32_t DY, int32_t H, int32_t W, int32_t SY,
                        int32_t SX, const TPngImage& Png);
