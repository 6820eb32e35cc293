// The parameter records of the filters. Their 32-bit words (LDATA) are what
// the filter events carry, in field order; what each word means is the
// filter's own. The floor filter's records and the texture flags live with
// the recorder (main/events/eventFilterRecords.h), the colour-range records
// with the colour-range selection (main/fill/colorMask.h), the gradient
// map's with its algorithm (gradientMap.h).
#pragma once

#include <cstdint>

#include "main/events/eventFilterRecords.h"
#include "main/fill/colorMask.h"
#include "main/raster/cellBits.h"
#include "main/raster/colorRec.h"

// The byte sizes a callback is handed with a record of two, four and six
// words, a parameter block and a floor record.
inline constexpr int32_t kFltObj2Size = 8;
inline constexpr int32_t kFltObj4Size = 16;
inline constexpr int32_t kFltObj6Size = 24;
inline constexpr int32_t kFltObjComplexSize = 50;
inline constexpr int32_t kFltFloorSize = 87;
// The recorded lengths of one light and of one user kernel.
inline constexpr uint16_t kFltLightSize = 56;
inline constexpr uint16_t kFltCustomSize = 108;

struct sFltObj2 {
  LDATA data0, data1;
};
struct sFltObj4 {
  LDATA data0, data1, data2, data3;
};
struct sFltObj6 {
  LDATA data0, data1, data2, data3, data4, data5;
};
// Callbacks read these as consecutive words.
static_assert(sizeof(sFltObj2) == kFltObj2Size && sizeof(sFltObj4) == kFltObj4Size &&
              sizeof(sFltObj6) == kFltObj6Size);

// A parameter block of variable size: allLen bytes at data, count items of
// eachLen bytes each, and eight words of the filter's own. The bytes at data
// are recorded, not the pointer.
struct sFltObjComplex {
  uint16_t allLen;
  uint16_t count;
  uint16_t eachLen;
  uint32_t resv0;
  uint32_t resv1;
  LDATA data0, data1, data2, data3, data4, data5, data6, data7;
  const uint8_t* data;
};

// The kinds of light of the lighting filter; flkMaxNum is their count.
enum eFltLightKind : int32_t { flkPoint = 0, flkWarm = 1, flkSpot = 2, flkMaxNum = 3 };

// One light, recorded byte for byte as one 56-byte item of a block.
struct SFltLight {
  int32_t kind;
  int32_t power;
  sBGRA color;
  int32_t range;
  Single posx;
  Single posy;
  int32_t posz;
  Single theta;
  Single phi;
  int32_t wide;
  uint32_t resv1, resv2, resv3, resv4;
};

// The custom filter's 5 x 5 kernel, row by row, its divisor and the offset
// added after the division; recorded as one 108-byte item.
using AMatrix = int32_t[25];
struct SFltCustom {
  AMatrix matrix;
  int32_t scale;
  int32_t offset;
};

void InitFltObj2(sFltObj2& obj);
void InitFltObj4(sFltObj4& obj);
void InitFltObj6(sFltObj6& obj);
void InitFltLight(SFltLight& light);
// count and eachLen as given, allLen their product in 16 bits, the words and
// data cleared; resv0 and resv1 keep what they held.
void InitFltObjComplex(sFltObjComplex& obj, uint16_t count, uint16_t eachLen);
// Every weight 0, scale 1, offset 0.
void InitFltCustom(SFltCustom& obj);
// Every byte 0, then maxfar 30 and drawfar on.
void InitFltFloorParam(SFltFloorParam& param);
void InitFltTexture(SFltTexture& tex);
void InitFltFloor(SFltFloor& floor);
void ClearColorMaskParam(SColorMask& mask);

// Every word equal as an integer.
[[nodiscard]] bool SameFltObj2(const sFltObj2& a, const sFltObj2& b);
[[nodiscard]] bool SameFltObj4(const sFltObj4& a, const sFltObj4& b);
[[nodiscard]] bool SameFltObj6(const sFltObj6& a, const sFltObj6& b);
// The integers equal and the four angles and positions equal as numbers; the
// reserved words do not count.
[[nodiscard]] bool SameFltLight(const SFltLight& a, const SFltLight& b);
