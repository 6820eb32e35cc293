// The records the fill, selection, image and alpha-image events carry, filled
// by the document from its own objects and handed to the recorder's writers:
// the packet groups and data kinds, and the colour-range description a
// colour-range selection records ahead of its coverage image.
#pragma once

#include <cstdint>

#include "main/raster/colorRec.h"

// Packet groups of the fills, selections, pasted images and alpha images.
inline constexpr uint8_t kEvGroupFill = 6;
inline constexpr uint8_t kEvGroupSelect = 10;
inline constexpr uint8_t kEvGroupImage = 12;
inline constexpr uint8_t kEvGroupAlpha = 13;

// The fill codes.
inline constexpr uint8_t kEvFillAll = 0;
inline constexpr uint8_t kEvFillRect = 1;
inline constexpr uint8_t kEvFillGradation = 2;
inline constexpr uint8_t kEvFillPolygonOld = 4;
inline constexpr uint8_t kEvFillDeleteWithMask = 5;
inline constexpr uint8_t kEvFillFlood = 7;
inline constexpr uint8_t kEvFillFloodErase = 8;
inline constexpr uint8_t kEvFillMagicWand = 9;
inline constexpr uint8_t kEvFillEllipse = 10;
inline constexpr uint8_t kEvFillPolygon = 11;

// The selection codes that take their own writer.
inline constexpr uint8_t kEvSelectName = 15;
inline constexpr uint8_t kEvSelectRect = 16;
inline constexpr uint8_t kEvSelectPolygonOld = 18;
inline constexpr uint8_t kEvSelectEllipse = 27;
inline constexpr uint8_t kEvSelectPolygon = 28;
inline constexpr uint8_t kEvSelectFreeTransform = 32;

// The alpha-image codes.
inline constexpr uint8_t kEvAlphaSeedFill = 0;
inline constexpr uint8_t kEvAlphaMagicWand = 1;
inline constexpr uint8_t kEvAlphaSeedFillEx = 2;
inline constexpr uint8_t kEvAlphaMagicWandEx = 3;
inline constexpr uint8_t kEvAlphaSeedErase = 4;
inline constexpr uint8_t kEvAlphaSeedEraseEx = 5;
inline constexpr uint8_t kEvAlphaTextFill = 16;
inline constexpr uint8_t kEvAlphaTextSelect = 17;
inline constexpr uint8_t kEvAlphaColorRange = 32;
inline constexpr uint8_t kEvAlphaPasteMask = 33;

// The layer header a pasted image may carry, stored as it is.
inline constexpr uint32_t kEvImageHeaderSize = 72;

// The colour-range command's parameters as recorded (20 bytes): the count of
// picked colours that follow, whether they were picked from the merged view
// image rather than the layer, and the mode.
struct SEvColorMask {
  static constexpr uint32_t kSize = 20;
  int32_t cnt = 0;
  uint8_t isVRAM = 0;
  uint8_t resv0 = 0;
  uint16_t resv1 = 0;
  int32_t mode = 0;
  uint32_t resv2 = 0;
  uint32_t resv3 = 0;
};

// One picked colour as recorded (8 bytes): the colour, whether it adds to the
// selection (1) or takes away from it (0), and its range.
struct SEvPicCol {
  static constexpr uint32_t kSize = 8;
  sBGRA col{};
  uint8_t sign = 0;
  uint8_t range = 0;
  uint16_t resv2 = 0;
};
