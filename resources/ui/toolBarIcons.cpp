// The main window's tool bar images: draws the 21 pictures of 24 x 24 pixels
// with alpha, once for enabled buttons and once for disabled ones, into two
// PNG strips of resources/ui (picture k at x = 24 k), and turns those files
// into the bytes the program is built with.
//
//   toolBarIcons draw DIR          draws both strips anew into DIR
//   toolBarIcons check DIR         whether both files decode to what draw
//                                  gives
//   toolBarIcons embed OUT DIR     the files' bytes as C++ arrays in OUT,
//                                  after the same check (the build runs this)
//
// The pictures, by image number: 0 a blank sheet, 1 an open folder, 2 a
// disk, 3 the disk with a record dot, 4 and 5 hooked arrows back and
// forward, 6 two sheets, 7 a clipboard, 8 scissors, 9 a paint bucket, 10 an
// eraser, 11 a frame with handles, 12 a dashed frame filled, 13 a dashed
// frame crossed out, 14 a filled dashed frame with a hole, 15 and 16 a
// magnifier with plus and minus, 17 a screen with its centre marked, 18 and
// 19 turning arrows around a sheet, 20 a dial with its needle up. The
// disabled set is each enabled picture turned grey and lighter, with the
// same alpha. Every pixel is sampled 8 x 8 times; the last shape that covers
// a sample gives its colour, so edges are smooth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"
#include "resources/ui/iconTool.h"

namespace {

using icontool::Inside;
using icontool::Picture;
using icontool::Rgba;

constexpr int kSide = 24;
constexpr int kCount = 21;
constexpr float kPi = 3.14159265f;

constexpr Rgba kInk{48, 48, 48, 255};
constexpr Rgba kPaper{255, 255, 255, 255};
constexpr Rgba kLine{160, 160, 160, 255};
constexpr Rgba kBlue{40, 104, 192, 255};
constexpr Rgba kSky{176, 208, 240, 255};
constexpr Rgba kYellow{244, 200, 84, 255};
constexpr Rgba kAmber{204, 150, 40, 255};
constexpr Rgba kRed{208, 48, 40, 255};
constexpr Rgba kPink{236, 140, 160, 255};
constexpr Rgba kBrown{160, 110, 60, 255};
constexpr Rgba kSilver{196, 196, 196, 255};

struct Pt {
  float x, y;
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

Inside Ring(float cx, float cy, float r, float w) {
  return [=](float x, float y) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::fabs(d - r) < w / 2;
  };
}

// The part of Ring(cx, cy, r, w) from angle a0 to a1 in degrees (a0 < a1),
// measured as on the screen: 0 to the right, 90 down.
Inside Arc(float cx, float cy, float r, float w, float a0, float a1) {
  const Inside ring = Ring(cx, cy, r, w);
  return [=](float x, float y) {
    if (!ring(x, y)) return false;
    float a = std::atan2(y - cy, x - cx) * 180.0f / kPi;
    while (a < a0)
      a += 360.0f;
    while (a >= a0 + 360.0f)
      a -= 360.0f;
    return a <= a1;
  };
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

// The convex polygon of the points (either winding), shrunk by Inset on
// every side: Polygon(p, 0) in ink under Polygon(p, w) in a colour outlines
// the shape w wide.
Inside Polygon(std::vector<Pt> P, float Inset) {
  float area = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const Pt& a = P[i];
    const Pt& b = P[(i + 1) % P.size()];
    area += a.x * b.y - b.x * a.y;
  }
  const float turn = area < 0 ? -1.0f : 1.0f;
  return [=](float x, float y) {
    for (size_t i = 0; i < P.size(); ++i) {
      const Pt& a = P[i];
      const Pt& b = P[(i + 1) % P.size()];
      const float ex = b.x - a.x, ey = b.y - a.y;
      const float len = std::sqrt(ex * ex + ey * ey);
      if (len == 0) continue;
      const float dist = turn * (ex * (y - a.y) - ey * (x - a.x)) / len;
      if (dist < Inset) return false;
    }
    return true;
  };
}

// An arrow head whose base is centred on (px, py), pointing along the
// direction (tx, ty), Length long and 2 Half wide.
Inside Head(float px, float py, float tx, float ty, float Length, float Half) {
  const float len = std::sqrt(tx * tx + ty * ty);
  const float ux = tx / len, uy = ty / len;
  return Polygon({{px + ux * Length, py + uy * Length},
                  {px - uy * Half, py + ux * Half},
                  {px + uy * Half, py - ux * Half}},
                 0);
}

Inside Both(Inside A, Inside B) {
  return [=](float x, float y) { return A(x, y) && B(x, y); };
}

// Marching ants: alternate squares of Dash pixels.
Inside Ants(float Dash) {
  return [=](float x, float y) {
    return (int(std::floor(x / Dash)) + int(std::floor(y / Dash))) % 2 == 0;
  };
}

// The picture drawn mirrored left to right.
class Mirrored {
 public:
  Mirrored(Picture& P, bool On) : p_(P), on_(On) {}
  void Paint(const Inside& In, Rgba C) {
    if (!on_) {
      p_.Paint(In, C);
      return;
    }
    p_.Paint([In](float x, float y) { return In(float(kSide) - x, y); }, C);
  }

 private:
  Picture& p_;
  bool on_;
};

// A box of Fill outlined in ink.
void OutlinedBox(Picture& P, float x0, float y0, float x1, float y1, Rgba Fill, float w = 1.2f) {
  P.Paint(Box(x0, y0, x1, y1), Fill);
  P.Paint(Frame(x0, y0, x1, y1, w), kInk);
}

void OutlinedPolygon(Picture& P, const std::vector<Pt>& Points, Rgba Fill, float w = 1.2f) {
  P.Paint(Polygon(Points, 0), kInk);
  P.Paint(Polygon(Points, w), Fill);
}

// A sheet with a folded corner and a few lines of text.
void Sheet(Picture& P) {
  OutlinedPolygon(P, {{5, 2}, {14, 2}, {19, 7}, {19, 22}, {5, 22}}, kPaper);
  P.Paint(Polygon({{14, 2}, {14, 7}, {19, 7}}, 0), kInk);
  P.Paint(Polygon({{14, 2}, {14, 7}, {19, 7}}, 1.1f), kSilver);
}

// A disk, S times its full size, its top left corner at (X, Y).
void Disk(Picture& P, float X, float Y, float S) {
  const auto px = [&](float v) { return X + v * S; };
  const auto py = [&](float v) { return Y + v * S; };
  OutlinedPolygon(
      P, {{px(3), py(3)}, {px(18), py(3)}, {px(21), py(6)}, {px(21), py(21)}, {px(3), py(21)}},
      kBlue);
  OutlinedBox(P, px(7), py(3), px(17), py(10), kSilver, 1.1f);
  P.Paint(Box(px(13), py(4.5f), px(15), py(8.5f)), kInk);
  OutlinedBox(P, px(6), py(13), px(18), py(21), kPaper, 1.1f);
  P.Paint(Box(px(8), py(15.5f), px(16), py(16.5f)), kLine);
  P.Paint(Box(px(8), py(18), px(16), py(19)), kLine);
}

// An arrow turning around (12, 12.5), counter-clockwise on the screen, or
// clockwise when mirrored.
void TurnArrow(Picture& P, bool Clockwise) {
  OutlinedBox(P, 8.5f, 9, 15.5f, 16, kPaper, 1.1f);
  Mirrored m(P, Clockwise);
  const float r = 8.5f, a = 215.0f * kPi / 180.0f;
  m.Paint(Arc(12, 12.5f, r, 2.4f, 215, 495), kBlue);
  const float ex = 12 + r * std::cos(a), ey = 12.5f + r * std::sin(a);
  m.Paint(Head(ex, ey, std::sin(a), -std::cos(a), 4.5f, 4), kBlue);
}

// A hooked arrow pointing left (undo), or right when mirrored (redo).
void HookArrow(Picture& P, bool Forward) {
  Mirrored m(P, Forward);
  m.Paint(Arc(13, 13, 6, 2.6f, -90, 90), kBlue);
  m.Paint(Box(8, 5.7f, 13.2f, 8.3f), kBlue);
  m.Paint(Stroke(13, 19, 7, 19, 2.6f), kBlue);
  m.Paint(Head(9, 7, -1, 0, 6, 5), kBlue);
}

// A magnifier with a plus, a minus or nothing.
void Magnifier(Picture& P, int Sign) {
  P.Paint(Stroke(15.5f, 15.5f, 21, 21, 3.6f), kInk);
  P.Paint(Disc(10, 10, 8), kInk);
  P.Paint(Disc(10, 10, 6.3f), kSky);
  if (Sign != 0) P.Paint(Stroke(6.5f, 10, 13.5f, 10, 2.2f), kInk);
  if (Sign > 0) P.Paint(Stroke(10, 6.5f, 10, 13.5f, 2.2f), kInk);
}

void DashedFrame(Picture& P, float x0, float y0, float x1, float y1) {
  P.Paint(Frame(x0, y0, x1, y1, 1.3f), kPaper);
  P.Paint(Both(Frame(x0, y0, x1, y1, 1.3f), Ants(2.5f)), kInk);
}

void Draw(Picture& P, int Kind) {
  switch (Kind) {
    case 0:  // new
      Sheet(P);
      break;
    case 1:  // open
      OutlinedPolygon(P, {{2, 4}, {9, 4}, {11, 6}, {20, 6}, {20, 20}, {2, 20}}, kAmber);
      OutlinedPolygon(P, {{6, 10}, {23, 10}, {19, 20}, {2, 20}}, kYellow);
      break;
    case 2:  // save
      Disk(P, 0, 0, 1);
      break;
    case 3:  // save the record
      Disk(P, -1, -1, 0.85f);
      P.Paint(Disc(17, 17, 6.5f), kPaper);
      P.Paint(Disc(17, 17, 5), kRed);
      break;
    case 4:  // undo
    case 5:  // redo
      HookArrow(P, Kind == 5);
      break;
    case 6:  // copy
      OutlinedBox(P, 3, 2, 15, 17, kPaper);
      OutlinedBox(P, 9, 7, 21, 22, kPaper);
      for (float y : {11.0f, 14.0f, 17.0f})
        P.Paint(Box(11.5f, y, 18.5f, y + 1), kLine);
      break;
    case 7:  // paste
      OutlinedBox(P, 3, 4, 18, 22, kBrown);
      OutlinedBox(P, 6.5f, 2, 14.5f, 7, kSilver, 1.1f);
      OutlinedBox(P, 10, 9, 21, 23, kPaper);
      for (float y : {12.5f, 15.5f, 18.5f})
        P.Paint(Box(12.5f, y, 18.5f, y + 1), kLine);
      break;
    case 8:  // cut
      P.Paint(Stroke(15.5f, 14.5f, 8, 2.5f, 2.2f), kInk);
      P.Paint(Stroke(8.5f, 14.5f, 16, 2.5f, 2.2f), kInk);
      P.Paint(Disc(12, 9, 1.2f), kSilver);
      P.Paint(Ring(7, 18.5f, 3.5f, 2.2f), kRed);
      P.Paint(Ring(17, 18.5f, 3.5f, 2.2f), kRed);
      break;
    case 9:  // fill
      P.Paint(Arc(12.5f, 9, 6.5f, 1.6f, 180, 360), kInk);
      OutlinedPolygon(P, {{5, 9}, {20, 9}, {18, 21}, {7, 21}}, kSilver);
      P.Paint(Polygon({{6.2f, 10.2f}, {18.8f, 10.2f}, {18.4f, 13}, {6.6f, 13}}, 0), kBlue);
      P.Paint(Disc(3.5f, 17, 2.3f), kBlue);
      P.Paint(Polygon({{3.5f, 11.5f}, {5.7f, 16.5f}, {1.3f, 16.5f}}, 0), kBlue);
      break;
    case 10:  // delete
      P.Paint(Box(8, 21, 22, 22.2f), kInk);
      OutlinedPolygon(P, {{2, 15}, {11, 6}, {19, 14}, {10, 23}}, kPink);
      OutlinedPolygon(P, {{11, 6}, {15, 2}, {23, 10}, {19, 14}}, kSky);
      break;
    case 11:  // free transform
      OutlinedPolygon(P, {{4, 6}, {18, 3}, {21, 18}, {6, 21}}, kSky);
      for (const Pt& c : {Pt{4, 6}, Pt{18, 3}, Pt{21, 18}, Pt{6, 21}})
        OutlinedBox(P, c.x - 2.5f, c.y - 2.5f, c.x + 2.5f, c.y + 2.5f, kPaper, 1.1f);
      break;
    case 12:  // select all
      P.Paint(Box(2, 2, 22, 22), kSky);
      DashedFrame(P, 2, 2, 22, 22);
      break;
    case 13:  // deselect
      DashedFrame(P, 2, 2, 19, 19);
      P.Paint(Stroke(13, 13, 21, 21, 2.8f), kRed);
      P.Paint(Stroke(21, 13, 13, 21, 2.8f), kRed);
      break;
    case 14:  // invert the selection
      P.Paint(Box(2, 2, 22, 22), kSky);
      DashedFrame(P, 2, 2, 22, 22);
      P.Paint(Disc(12, 12, 6), kPaper);
      P.Paint(Both(Ring(12, 12, 5.4f, 1.3f), Ants(2.5f)), kInk);
      break;
    case 15:  // zoom in
      Magnifier(P, 1);
      break;
    case 16:  // zoom out
      Magnifier(P, -1);
      break;
    case 17:  // reset the view
      OutlinedBox(P, 2, 4, 22, 20, kPaper, 1.3f);
      P.Paint(Box(5, 11.5f, 19, 12.5f), kLine);
      P.Paint(Box(11.5f, 7, 12.5f, 17), kLine);
      P.Paint(Ring(12, 12, 3.5f, 1.3f), kBlue);
      P.Paint(Disc(12, 12, 1.5f), kBlue);
      break;
    case 18:  // rotate counter-clockwise
    case 19:  // rotate clockwise
      TurnArrow(P, Kind == 19);
      break;
    case 20:  // reset the rotation
      P.Paint(Disc(12, 12, 10), kInk);
      P.Paint(Disc(12, 12, 8.6f), kPaper);
      P.Paint(Box(18.5f, 11.4f, 20.5f, 12.6f), kInk);
      P.Paint(Box(3.5f, 11.4f, 5.5f, 12.6f), kInk);
      P.Paint(Box(11.4f, 18.5f, 12.6f, 20.5f), kInk);
      P.Paint(Stroke(12, 12, 12, 7, 2.2f), kRed);
      P.Paint(Head(12, 7.5f, 0, -1, 4.5f, 3), kRed);
      P.Paint(Disc(12, 12, 1.8f), kInk);
      break;
    default:
      break;
  }
}

// A disabled button's pixel: the grey of the enabled one's luminance,
// halfway to white, with the same alpha.
void Greyed(uint8_t* bgra) {
  const uint32_t lum =
      (uint32_t(bgra[2]) * 77 + uint32_t(bgra[1]) * 150 + uint32_t(bgra[0]) * 29 + 128) >> 8;
  const uint8_t grey = uint8_t((255 + lum + 1) / 2);
  if (bgra[3] == 0) {
    bgra[0] = bgra[1] = bgra[2] = 0;
    return;
  }
  bgra[0] = bgra[1] = bgra[2] = grey;
}

// The strip of one set: the pictures side by side, 4 bytes a pixel in BGRA
// order, row by row.
std::vector<uint8_t> Strip(bool Disabled) {
  const size_t stride = size_t(kSide) * kCount * 4;
  std::vector<uint8_t> strip(stride * kSide);
  for (int k = 0; k < kCount; ++k) {
    Picture p(kSide, false);
    Draw(p, k);
    const std::vector<uint8_t> one = p.Bgra();
    for (int y = 0; y < kSide; ++y) {
      uint8_t* dst = &strip[size_t(y) * stride + size_t(k) * kSide * 4];
      std::copy_n(&one[size_t(y) * kSide * 4], size_t(kSide) * 4, dst);
      if (Disabled)
        for (int x = 0; x < kSide; ++x)
          Greyed(dst + size_t(x) * 4);
    }
  }
  return strip;
}

struct StripFile {
  const char* file;
  const char* array;
  bool disabled;
};

constexpr StripFile kFiles[] = {
    {"toolBarEnabled.png", "kToolBarEnabledPng", false},
    {"toolBarDisabled.png", "kToolBarDisabledPng", true},
};

constexpr int kWidth = kSide * kCount;

int DrawAll(const std::string& Dir) {
  for (const StripFile& f : kFiles) {
    const std::vector<uint8_t> bgra = Strip(f.disabled);
    SPngPicture picture;
    picture.width = kWidth;
    picture.height = kSide;
    picture.sourceBytes = 4;
    picture.alpha = true;
    const size_t stride = size_t(kWidth) * 4;
    picture.row = [&bgra, stride](int32_t y) { return bgra.data() + size_t(y) * stride; };
    const std::string path = Dir + "/" + f.file;
    if (pngSavePicture(path, picture, 9) != IMKDLLERR_NOTHING) {
      std::fprintf(stderr, "toolBarIcons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Whether the file decodes to the drawing: colour only where there is alpha.
bool Matches(const std::string& Path, const std::vector<uint8_t>& Want) {
  CImkBlock image, second;
  BITMAPINFOHEADER header{};
  if (pngGetImage(Path, image, second) != IMKDLLERR_NOTHING || !ImkGetImageHeader(image, header) ||
      header.biWidth != kWidth || header.biHeight != kSide) {
    return false;
  }
  std::vector<sBGRA> pixels(size_t(kWidth) * kSide);
  if (bmpConv32(image, second, kWidth, kSide, pixels.data()) != IMKDLLERR_NOTHING) return false;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const sBGRA& p = pixels[i];
    if (p.A != Want[i * 4 + 3]) return false;
    if (p.A != 0 && (p.B != Want[i * 4] || p.G != Want[i * 4 + 1] || p.R != Want[i * 4 + 2])) {
      return false;
    }
  }
  return true;
}

int CheckAll(const std::string& Dir) {
  for (const StripFile& f : kFiles) {
    const std::string path = Dir + "/" + f.file;
    if (!Matches(path, Strip(f.disabled))) {
      std::fprintf(stderr, "toolBarIcons: %s is not the current drawing; run toolBarIcons draw\n",
                   path.c_str());
      return 1;
    }
  }
  return 0;
}

int Embed(const std::string& Out, const std::string& Dir) {
  if (CheckAll(Dir) != 0) return 1;
  std::string text =
      "// Made by toolBarIcons from the PNG files of resources/ui; do not edit.\n"
      "// The tool bar's two image strips as the files' bytes.\n";
  char cell[16];
  for (const StripFile& f : kFiles) {
    std::ifstream in(Dir + "/" + f.file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    text += std::string("constexpr uint8_t ") + f.array + "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::snprintf(cell, sizeof cell, "%s%u,", i % 16 == 0 ? "\n    " : "",
                    unsigned(uint8_t(bytes[i])));
      text += cell;
    }
    text += "\n};\n";
  }
  std::ofstream out(Out, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "draw" && argc == 3) return DrawAll(argv[2]);
  if (mode == "check" && argc == 3) return CheckAll(argv[2]);
  if (mode == "embed" && argc == 4) return Embed(argv[2], argv[3]);
  std::fprintf(stderr, "usage: toolBarIcons draw DIR | check DIR | embed OUT DIR\n");
  return 2;
}
