// A document window's record played again in a fresh headless window, and
// the merged picture it ends with, to compare with what the recording
// window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"

namespace testsupport {

struct SPicture {
  int32_t w = 0, h = 0;
  std::vector<Cardinal> pixels;
  bool operator==(const SPicture&) const = default;
};

// Any image with Width, Height and PixelGet: a merged picture, a layer's.
template <typename TImage>
SPicture PictureOf(const TImage& AImage) {
  SPicture p;
  p.w = AImage.Width();
  p.h = AImage.Height();
  for (int32_t y = 0; y < p.h; ++y)
    for (int32_t x = 0; x < p.w; ++x)
      p.pixels.push_back(AImage.PixelGet(x, y));
  return p;
}

// The record at APath opened in AWindow and played headlessly to its end.
inline void PlayToEnd(TDrawWindow& AWindow, const std::string& APath) {
  EXPECT_TRUE(AWindow.openQVS(APath));
  for (int32_t n = 0; AWindow.isEventPlaying() && n < 100000; ++n)
    (void)AWindow.playEventQVS();
}

// The merged picture of the record at APath, played headlessly to its end;
// empty when the window has no document.
inline SPicture Replayed(const std::string& APath) {
  SRenderSettings settings;
  TDrawWindow w(settings);
  PlayToEnd(w, APath);
  if (w.paper() == nullptr) return {};
  TPaper& p = *w.paper();
  p.UpdateMergedImage(0, nullptr);
  return PictureOf(p.GetVRAM());
}

}  // namespace testsupport
