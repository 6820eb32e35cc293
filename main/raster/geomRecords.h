// Value records every part of the raster core passes around: positions, sizes,
// rectangles and boxes, in integers, Singles and 16.16 fixed point.
#pragma once

#include <cstdint>
#include <vector>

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

struct TFraction {
  int32_t Numerator, Denominator;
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

using TBoolArray = std::vector<bool>;

static_assert(sizeof(sRect) == 16 && sizeof(sBox) == 16);
