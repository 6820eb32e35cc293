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
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"

namespace {

constexpr int kSide = 21;
constexpr int kSub = 8;

struct Rgba {
  uint8_t r, g, b, a;
};

using Inside = std::function<bool(float, float)>;

class Picture {
 public:
  Picture() : sub_(size_t(kSide * kSub) * (kSide * kSub), Rgba{0, 0, 0, 0}) {}

  void Paint(const Inside& In, Rgba C) {
    for (int sy = 0; sy < kSide * kSub; ++sy) {
      const float y = (float(sy) + 0.5f) / kSub;
      for (int sx = 0; sx < kSide * kSub; ++sx) {
        const float x = (float(sx) + 0.5f) / kSub;
        if (In(x, y)) sub_[size_t(sy) * kSide * kSub + size_t(sx)] = C;
      }
    }
  }

  // Straight alpha: the colour is the mean of the covered samples, the
  // alpha the mean of all of them.
  void Pixel(int x, int y, uint8_t* bgra) const {
    uint32_t r = 0, g = 0, b = 0, a = 0, n = 0;
    for (int j = 0; j < kSub; ++j)
      for (int i = 0; i < kSub; ++i) {
        const Rgba& s = sub_[size_t(y * kSub + j) * kSide * kSub + size_t(x * kSub + i)];
        a += s.a;
        if (s.a == 0) continue;
        r += s.r;
        g += s.g;
        b += s.b;
        ++n;
      }
    const uint32_t all = kSub * kSub;
    bgra[0] = n ? uint8_t((b + n / 2) / n) : 0;
    bgra[1] = n ? uint8_t((g + n / 2) / n) : 0;
    bgra[2] = n ? uint8_t((r + n / 2) / n) : 0;
    bgra[3] = uint8_t((a + all / 2) / all);
  }

 private:
  std::vector<Rgba> sub_;
};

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

// The segment from a to b, w wide, with round ends.
Inside Stroke(float ax, float ay, float bx, float by, float w) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py < w * w / 4.0f;
  };
}

// The triangle a, b, c (either winding).
Inside Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  };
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

struct IconFile {
  const char* file;
  const char* resource;
  int kind;
  bool lit;
};

// In the program's order: the four normal pictures, then the highlighted.
constexpr std::array<IconFile, 8> kIcons = {{
    {"grabberZoom100.png", "Grabber_ZoomCancel_normal", 0, false},
    {"grabberFit.png", "Grabber_ActualPixel_normal", 1, false},
    {"grabberMirror.png", "Grabber_FlipHorizon_normal", 2, false},
    {"grabberMirrorOn.png", "Grabber_FlipHorizon_Press_normal", 3, false},
    {"grabberZoom100Lit.png", "Grabber_ZoomCancel_active", 0, true},
    {"grabberFitLit.png", "Grabber_ActualPixel_active", 1, true},
    {"grabberMirrorLit.png", "Grabber_FlipHorizon_active", 2, true},
    {"grabberMirrorOnLit.png", "Grabber_FlipHorizon_Press_active", 3, true},
}};

std::vector<uint8_t> DrawIcon(const IconFile& f) {
  Picture p;
  Draw(p, f.kind, f.lit ? Rgba{0, 84, 200, 255} : Rgba{56, 56, 56, 255});
  std::vector<uint8_t> bgra(size_t(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      p.Pixel(x, y, &bgra[(size_t(y) * kSide + size_t(x)) * 4]);
  return bgra;
}

int DrawAll(const std::string& Dir) {
  for (const IconFile& f : kIcons) {
    const std::vector<uint8_t> bgra = DrawIcon(f);
    SPngPicture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.sourceBytes = 4;
    picture.alpha = true;
    picture.row = [&bgra](int32_t y) { return bgra.data() + size_t(y) * kSide * 4; };
    const std::string path = Dir + "/" + f.file;
    if (pngSavePicture(path, picture, 9) != IMKDLLERR_NOTHING) {
      std::fprintf(stderr, "grabberIcons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Whether the file decodes to the drawing: colour only where there is alpha.
bool Matches(const std::string& Path, const IconFile& f) {
  CImkBlock image, second;
  BITMAPINFOHEADER header{};
  if (pngGetImage(Path, image, second) != IMKDLLERR_NOTHING || !ImkGetImageHeader(image, header) ||
      header.biWidth != kSide || header.biHeight != kSide) {
    return false;
  }
  std::vector<sBGRA> pixels(size_t(kSide) * kSide);
  if (bmpConv32(image, second, kSide, kSide, pixels.data()) != IMKDLLERR_NOTHING) return false;
  const std::vector<uint8_t> want = DrawIcon(f);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const sBGRA& p = pixels[i];
    if (p.A != want[i * 4 + 3]) return false;
    if (p.A != 0 && (p.B != want[i * 4] || p.G != want[i * 4 + 1] || p.R != want[i * 4 + 2])) {
      return false;
    }
  }
  return true;
}

int Embed(const std::string& Out, const std::string& Dir) {
  std::string text =
      "// Made by grabberIcons from the PNG files of resources/ui; do not edit.\n"
      "// The grabber's icons as the files' bytes, under their resource names.\n";
  std::string table = "constexpr TEmbeddedPng kGrabberIconPngs[] = {\n";
  char cell[16];
  for (size_t k = 0; k < kIcons.size(); ++k) {
    const std::string path = Dir + "/" + kIcons[k].file;
    if (!Matches(path, kIcons[k])) {
      std::fprintf(stderr, "grabberIcons: %s is not the current drawing; run grabberIcons draw\n",
                   path.c_str());
      return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    text += "constexpr uint8_t kGrabberIconPng" + std::to_string(k) + "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::snprintf(cell, sizeof cell, "%s%u,", i % 16 == 0 ? "\n    " : "",
                    unsigned(uint8_t(bytes[i])));
      text += cell;
    }
    text += "\n};\n";
    table += std::string("    {\"") + kIcons[k].resource + "\", kGrabberIconPng" +
             std::to_string(k) + ", sizeof(kGrabberIconPng" + std::to_string(k) + ")},\n";
  }
  text += table + "};\n";
  std::ofstream out(Out, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "draw" && argc == 3) return DrawAll(argv[2]);
  if (mode == "embed" && argc == 4) return Embed(argv[2], argv[3]);
  std::fprintf(stderr, "usage: grabberIcons draw DIR | embed OUT DIR\n");
  return 2;
}
