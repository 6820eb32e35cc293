// Small 32-bit images written out as rows of $AARRGGBB values, top row first,
// so a test's expected picture reads like the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/raster/tmtc.h"

namespace testsupport {

using Pixels = std::vector<std::vector<Cardinal>>;

inline void Load(TMTC& img, const Pixels& rows) {
  ASSERT_TRUE(img.Resize(int32_t(rows[0].size()), int32_t(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x)
      img.pixelAt(int32_t(x), int32_t(y))->all = rows[y][x];
  }
}

inline Pixels Dump(const TMTC& img) {
  Pixels rows(size_t(img.Height()), std::vector<Cardinal>(size_t(img.Width())));
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x)
      rows[size_t(y)][size_t(x)] = img.getColor(x, y);
  }
  return rows;
}

// Two images of one size with the same pixels (TMTC, TChannel, tiled
// images: anything with Width, Height and getColor). A failure names the
// first pixel that differs, rows top to bottom, and both values.
template <class ImageA, class ImageB>
::testing::AssertionResult SameImage(const ImageA& a, const ImageB& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "sizes " << a.Width() << " x " << a.Height() << " and "
                                         << b.Width() << " x " << b.Height();
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      const auto pa = uint32_t(a.getColor(x, y));
      const auto pb = uint32_t(b.getColor(x, y));
      if (pa != pb)
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y
                                             << "): " << std::hex << pa << " and " << pb;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
