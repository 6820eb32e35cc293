// Value records every part of the raster core passes around: positions, sizes,
// rectangles and boxes, fixed-point points, and the reproducible generator.
#pragma once

#include <cstdint>

using Single = float;
using Cardinal = uint32_t;

// Window-system point and rectangle records; rectangles are overlaid on them.
struct TPoint {
  int32_t x, y;
};

struct TRect {
  int32_t Left, Top, Right, Bottom;
};

struct sSize {
  int32_t x, y;
};

// Rectangle by corners: x0, y0 inclusive, x1, y1 exclusive.
struct sRect {
  union {
    struct {
      int32_t x0, y0, x1, y1;
    };
    struct {
      TPoint _p0, _p1;
    };
    TRect _r;
  };
};

// Box by origin and size.
struct sBox {
  union {
    struct {
      int32_t x, y, w, h;
    };
    struct {
      TPoint _pos;
      sSize _size;
    };
  };
};

// Both ends inclusive.
struct sRange {
  int32_t min, max;
};

struct sFRange {
  Single min, max;
};

struct sFPos {
  Single x, y;
};

struct sFSize {
  Single x, y;
};

struct sFRect {
  union {
    struct {
      Single x0, y0, x1, y1;
    };
    struct {
      sFPos _p0, _p1;
    };
  };
};

// 16.16 fixed point: 65536 is one pixel.
struct sFXPos {
  int32_t x, y;
};

struct sFXSize {
  int32_t x, y;
};

// Bit-level view of one 32-bit cell.
union LDATA {
  int32_t all;
  struct {
    uint16_t w0, w1;
  };
  struct {
    int16_t s0, s1;
  };
  struct {
    uint8_t b0, b1, b2, b3;
  };
  Single _float;
};

struct TFraction {
  int32_t Numerator, Denominator;
};

// The generator whose sequence a replay depends on: range.min inclusive,
// range.max exclusive.
struct SRand {
  uint32_t seed;
  sRange range;
  uint32_t cnt;
  uint32_t val;
};

using psPos = TPoint*;
using psSize = sSize*;
using psRect = sRect*;
using psBox = sBox*;
using psRange = sRange*;
using psFPos = sFPos*;
using psFSize = sFSize*;
using psFXPos = sFXPos*;
using psFXSize = sFXSize*;
using PSingle = Single*;

using paInt = int32_t*;
using paBYTE = uint8_t*;
using fixp = int32_t;
using pfixp = fixp*;
using PAfixp = fixp*;
using pasPos = TPoint*;
using pasFPos = sFPos*;

static_assert(sizeof(sRect) == 16 && sizeof(sBox) == 16 && sizeof(LDATA) == 4);
static_assert(sizeof(SRand) == 20);

enum TSupportSIMDType : int32_t {
  stNoCPUID,
  stNoSIMD,
  stMMX,
  stSSE,
  stSSE2,
  stSSE3,
  stSSSE3,
  stSSE41,
  stSSE42,
  stAVX,
  stAVX2,
};
