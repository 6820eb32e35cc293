#include "gui/mainwindow/toolBarImages.h"

#include <cassert>
#include <cstddef>

#include "gui/widgets/pngLoad.h"
#include "main/ui/pngIcon.h"

namespace {

#include "toolBarImagePngs.inc"

// A strip decoded once. The build checked that the embedded bytes decode to
// the drawing, so a strip that does not decode stays empty and every image
// of it comes back empty.
TPngImage DecodeStrip(const uint8_t* AData, size_t ASize) {
  TPngImage png;
  const bool decoded = LoadPngImage(AData, ASize, png) == IMKDLLERR_NOTHING && !png.Empty() &&
                       png.Width == kToolBarImageSide * kToolBarImageCount &&
                       png.Height == kToolBarImageSide;
  assert(decoded);
  return decoded ? png : TPngImage{};
}

const TPngImage& Strip(TToolBarImageSet ASet) {
  static const TPngImage enabled = DecodeStrip(kToolBarEnabledPng, sizeof kToolBarEnabledPng);
  static const TPngImage disabled = DecodeStrip(kToolBarDisabledPng, sizeof kToolBarDisabledPng);
  return ASet == TToolBarImageSet::Disabled ? disabled : enabled;
}

}  // namespace

std::vector<sBGRA> ToolBarImagePixels(TToolBarImageSet ASet, int32_t AIndex) {
  if (AIndex < 0 || AIndex >= kToolBarImageCount) return {};
  const TPngImage& strip = Strip(ASet);
  if (strip.Empty()) return {};
  std::vector<sBGRA> pixels(size_t(kToolBarImageSide) * size_t(kToolBarImageSide));
  for (int32_t y = 0; y < kToolBarImageSide; ++y) {
    const TColor32* src =
        &strip.Pixels[size_t(y) * size_t(strip.Width) + size_t(AIndex) * size_t(kToolBarImageSide)];
    for (int32_t x = 0; x < kToolBarImageSide; ++x) {
      sBGRA& dst = pixels[size_t(y) * size_t(kToolBarImageSide) + size_t(x)];
      dst.B = src[x].b;
      dst.G = src[x].g;
      dst.R = src[x].r;
      dst.A = src[x].a;
    }
  }
  return pixels;
}
