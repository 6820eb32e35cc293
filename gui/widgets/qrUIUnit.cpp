/*
 * Supplies the toolkit images with their PNG data. StartQrUIUnit hands LoadPngResource to
 * StartToolkitImages, which asks for each image by name. The loader finds the bytes in the
 * embedded table, decodes them, and copies the pixels into the TMTC.
 */
#include "gui/widgets/qrUIUnit.h"

#include "gui/widgets/pngLoad.h"
#include "main/ui/pngIcon.h"
#include "main/ui/toolkitImages.h"

namespace {

struct TEmbeddedPng {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};

#include "grabberIconPngs.inc"

// The resource decoded to 32-bit pixels with straight alpha, as decoded.
bool LoadPngResource(std::string_view AName, TMTC& AImage) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindQrUIResource(AName, data, size)) return false;
  TPngImage png;
  // A decode error or an image with no pixels fails before the target is resized.
  if (LoadPngImage(data, size, png) != IMKDLLERR_NOTHING || png.Empty()) return false;
  if (!AImage.Resize(png.Width, png.Height)) return false;
  for (int32_t y = 0; y < png.Height; ++y) {
    // The decoded pixels are packed rows of Width pixels. Row y starts at y times Width, computed
    // in size_t so the product cannot overflow int.
    const TColor32* src = &png.Pixels[size_t(y) * size_t(png.Width)];
    for (int32_t x = 0; x < png.Width; ++x) {
      sBGRA* dst = AImage.pixelAt(x, y);
      // The channels are copied one by one from the decoded order into the BGRA layout, with alpha
      // kept straight.
      dst->B = src[x].b;
      dst->G = src[x].g;
      dst->R = src[x].r;
      dst->A = src[x].a;
    }
  }
  return true;
}

}  // namespace

bool FindQrUIResource(std::string_view AName, const uint8_t*& AData, size_t& ASize) {
  // The outputs are written only on a match.
  for (const TEmbeddedPng& png : kGrabberIconPngs) {
    if (AName == png.Name) {
      AData = png.Data;
      ASize = png.Size;
      return true;
    }
  }
  return false;
}

bool StartQrUIUnit() {
  return StartToolkitImages(LoadPngResource);
}

void EndQrUIUnit() {
  EndToolkitImages();
}
