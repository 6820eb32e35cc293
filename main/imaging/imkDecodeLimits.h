// The largest picture the decoders hand out. A file's header may claim any
// size; a few bytes of PNG or JPEG can announce gigapixels, so the size is
// held against these limits as soon as the header is read and before any
// pixel memory is asked for.
#pragma once

#include <cstdint>

inline constexpr int64_t kImkMaxDecodeSide = 30000;
inline constexpr int64_t kImkMaxDecodePixels = 100'000'000;

// Whether a width x height picture may be decoded: both sides 1 to
// kImkMaxDecodeSide and at most kImkMaxDecodePixels in all. Computed in 64
// bits, so any two 32-bit values may be given.
[[nodiscard]] constexpr bool ImkDecodeSizeFits(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kImkMaxDecodeSide && height <= kImkMaxDecodeSide &&
         width * height <= kImkMaxDecodePixels;
}
