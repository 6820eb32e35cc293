// The view grabber's icons: draws the eight pictures of 21 x 21 pixels with
// alpha into PNG files of resources/ui, and turns those files into the table
// the program is built with.
//
//   grabberIcons draw DIR          draws the eight files anew into DIR
//   grabberIcons embed OUT DIR     the files' bytes as a C++ table in OUT,
//                                  after checking that each decodes to what
//                                  draw gives (the build runs this)
//
// The pictures: zoom to 100 % (a framed "1:1"), fit to the window (a frame
// with its four corners pointing out), mirror (two arrow heads facing away
// from a dashed middle line) and the mirror switched on (the heads filled
// and the line solid). Each in dark ink, and highlighted in blue ink. Every
// pixel is sampled 8 x 8 times; the last shape that covers a sample gives
// its colour, so edges are smooth.
#include <algorithm>
#include <cstdint>

#include "resources/ui/iconTool.h"

namespace {

using icontool::Inside;
using icontool::Picture;
using icontool::Rgba;
using icontool::Stroke;
using icontool::Triangle;

constexpr int kSide = 21;

Inside Box(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Inside Frame(float x0, float y0, float x1, float y1, float w) {
  return [=](float x, float y) {
    const bool out = x >= x0 && x < x1 && y >= y0 && y < y1;
    const bool in = x >= x0 + w && x < x1 - w && y >= y0 + w && y < y1 - w;
    return out && !in;
  };
}

Inside Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
}

Inside Outlined(Inside Outer, Inside Inner) {
  return [=](float x, float y) { return Outer(x, y) && !Inner(x, y); };
}

// 0 zoom to 100 %, 1 fit to the window, 2 mirror, 3 mirror switched on.
void Draw(Picture& P, int kind, Rgba ink) {
  const Rgba paper{255, 255, 255, 255};
  switch (kind) {
    case 0:
      P.Paint(Box(2, 4, 19, 17), paper);
      P.Paint(Frame(2, 4, 19, 17, 1.2f), ink);
      P.Paint(Box(6, 7, 8, 14), ink);
      P.Paint(Box(13, 7, 15, 14), ink);
      P.Paint(Stroke(5, 8, 7, 7, 1.2f), ink);
      P.Paint(Stroke(12, 8, 14, 7, 1.2f), ink);
      P.Paint(Disc(10.5f, 9, 1.1f), ink);
      P.Paint(Disc(10.5f, 12.5f, 1.1f), ink);
      break;
    case 1:
      P.Paint(Box(7, 7, 14, 14), paper);
      P.Paint(Frame(7, 7, 14, 14, 1.2f), ink);
      for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        const float cx = 10.5f + sx * 8.5f, cy = 10.5f + sy * 8.5f;
        P.Paint(Triangle(cx, cy, cx - sx * 4, cy, cx, cy - sy * 4), ink);
        P.Paint(Stroke(cx - sx * 2, cy - sy * 2, 10.5f + sx * 4.5f, 10.5f + sy * 4.5f, 1.3f), ink);
      }
      break;
    case 2:
    case 3: {
      const bool on = kind == 3;
      const Inside left = Triangle(9, 4, 9, 17, 1.5f, 10.5f);
      const Inside right = Triangle(12, 4, 12, 17, 19.5f, 10.5f);
      if (on) {
        P.Paint(left, ink);
        P.Paint(right, ink);
        P.Paint(Box(10, 1, 11, 20), ink);
      } else {
        P.Paint(left, ink);
        P.Paint(right, paper);
        P.Paint(Outlined(right, Triangle(12.9f, 6.2f, 12.9f, 14.8f, 17.6f, 10.5f)), ink);
        for (int y = 1; y < 20; y += 4)
          P.Paint(Box(10, float(y), 11, float(y + 2)), ink);
      }
      break;
    }
    default:
      break;
  }
}

// In the program's order: the four normal pictures, then the highlighted;
// icon k draws picture k % 4.
const icontool::IconSet kIcons = {
    "grabberIcons",
    "// Made by grabberIcons from the PNG files of resources/ui; do not edit.\n"
    "// The grabber's icons as the files' bytes, under their resource names.\n",
    "TEmbeddedPng",
    "kGrabberIconPngs",
    "kGrabberIconPng",
    {
        {"grabberZoom100.png", "Grabber_ZoomCancel_normal", kSide},
        {"grabberFit.png", "Grabber_ActualPixel_normal", kSide},
        {"grabberMirror.png", "Grabber_FlipHorizon_normal", kSide},
        {"grabberMirrorOn.png", "Grabber_FlipHorizon_Press_normal", kSide},
        {"grabberZoom100Lit.png", "Grabber_ZoomCancel_active", kSide},
        {"grabberFitLit.png", "Grabber_ActualPixel_active", kSide},
        {"grabberMirrorLit.png", "Grabber_FlipHorizon_active", kSide},
        {"grabberMirrorOnLit.png", "Grabber_FlipHorizon_Press_active", kSide},
    },
    [](size_t k) {
      Picture p(kSide, false);
      const bool lit = k >= 4;
      Draw(p, int(k % 4), lit ? Rgba{0, 84, 200, 255} : Rgba{56, 56, 56, 255});
      return p.Bgra();
    },
};

}  // namespace

int main(int argc, char** argv) {
  return icontool::Run(kIcons, argc, argv);
}
