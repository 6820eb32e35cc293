#include "gui/widgets/qrUIUnit.h"

#include <QImage>
#include <cstring>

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
  QImage png;
  if (!png.loadFromData(data, int(size), "PNG")) return false;
  const QImage argb = png.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull() || !AImage.Resize(argb.width(), argb.height())) return false;
  for (int y = 0; y < argb.height(); ++y) {
    std::memcpy(AImage.pixelAt(0, y), argb.constScanLine(y), size_t(argb.width()) * 4);
  }
  return true;
}

}  // namespace

bool FindQrUIResource(std::string_view AName, const uint8_t*& AData, size_t& ASize) {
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
