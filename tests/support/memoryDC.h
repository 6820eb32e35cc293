// A device context over a plain 32-bit image, without any window system: it
// shows images by the raster core's nearest-pixel copy and reads its pixels
// back, so that what a control composites onto a context can be checked (and
// timed) headless. Frames, triangles and text it refuses.
#pragma once

#include <cstdint>

#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"

namespace testsupport {

class MemoryDC final : public TDisplayDC {
 public:
  MemoryDC(int32_t w, int32_t h) : image_(w, h) {}

  [[nodiscard]] TMTC& Image() { return image_; }
  [[nodiscard]] uint32_t Pixel(int32_t x, int32_t y) const { return image_.getColor(x, y); }
  void Fill(uint32_t bgra) {
    for (int32_t y = 0; y < image_.Height(); ++y)
      for (int32_t x = 0; x < image_.Width(); ++x)
        image_.pixelAt(x, y)->all = bgra;
  }

  [[nodiscard]] sSize getSize() const override { return sSize{image_.Width(), image_.Height()}; }
  int32_t stretchImage(const sBox& dst, const TCDataStruct& pixels) override {
    return StretchPixels(*image_.TCDS(), dst, pixels);
  }
  bool frameRect(const sRect&, COLORREF) override { return false; }
  bool fillTriangle(const std::array<TPoint, 3>&, COLORREF) override { return false; }
  bool drawText(const TDisplayFont&, const sRect&, std::u16string_view, uint32_t) override {
    return false;
  }
  COLORREF setTextColor(COLORREF col) override {
    const COLORREF old = text_;
    text_ = col;
    return old;
  }
  [[nodiscard]] COLORREF getTextColor() const override { return text_; }
  bool readPixels(const sBox& box, const TCDataStruct& pixels) override {
    if (box.x < 0 || box.y < 0 || box.w < 1 || box.h < 1 || box.x + box.w > image_.Width() ||
        box.y + box.h > image_.Height() || pixels.m_dwWidth != box.w ||
        pixels.m_dwHeight != box.h) {
      return false;
    }
    for (int32_t y = 0; y < box.h; ++y)
      for (int32_t x = 0; x < box.w; ++x)
        *DibPixelAddr32(pixels, x, y) = *image_.pixelAt(box.x + x, box.y + y);
    return true;
  }

 private:
  TMTC image_;
  COLORREF text_ = 0;
};

}  // namespace testsupport
