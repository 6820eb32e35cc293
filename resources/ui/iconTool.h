// What the icon tools of resources/ui share: a picture sampled 8 x 8 times
// per pixel, where the last shape that covers a sample gives its colour so
// edges are smooth, and the two commands
//
//   TOOL draw DIR          draws the files anew into DIR
//   TOOL embed OUT DIR     the files' bytes as a C++ table in OUT, after
//                          checking that each decodes to what draw gives
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"

namespace icontool {

constexpr int kSub = 8;

struct Rgba {
  uint8_t r, g, b, a;
};

// A test on the picture's coordinates.
using Inside = std::function<bool(float, float)>;

class Picture {
 public:
  // Unit lays the shapes out on a unit square; otherwise on pixels.
  Picture(int Side, bool Unit)
      : side_(Side),
        scale_(Unit ? float(Side * kSub) : float(kSub)),
        sub_(size_t(Side * kSub) * size_t(Side * kSub), Rgba{0, 0, 0, 0}) {}

  void Paint(const Inside& In, Rgba C) {
    const int n = side_ * kSub;
    for (int sy = 0; sy < n; ++sy) {
      const float y = (float(sy) + 0.5f) / scale_;
      for (int sx = 0; sx < n; ++sx) {
        const float x = (float(sx) + 0.5f) / scale_;
        if (In(x, y)) sub_[size_t(sy) * size_t(n) + size_t(sx)] = C;
      }
    }
  }

  // Straight alpha: the colour is the mean of the covered samples, the
  // alpha the mean of all of them.
  void Pixel(int x, int y, uint8_t* bgra) const {
    const int n = side_ * kSub;
    uint32_t r = 0, g = 0, b = 0, a = 0, k = 0;
    for (int j = 0; j < kSub; ++j)
      for (int i = 0; i < kSub; ++i) {
        const Rgba& s = sub_[size_t(y * kSub + j) * size_t(n) + size_t(x * kSub + i)];
        a += s.a;
        if (s.a == 0) continue;
        r += s.r;
        g += s.g;
        b += s.b;
        ++k;
      }
    const uint32_t all = kSub * kSub;
    bgra[0] = k ? uint8_t((b + k / 2) / k) : 0;
    bgra[1] = k ? uint8_t((g + k / 2) / k) : 0;
    bgra[2] = k ? uint8_t((r + k / 2) / k) : 0;
    bgra[3] = uint8_t((a + all / 2) / all);
  }

  // The whole picture, 4 bytes a pixel in BGRA order, row by row.
  [[nodiscard]] std::vector<uint8_t> Bgra() const {
    std::vector<uint8_t> bgra(size_t(side_) * size_t(side_) * 4);
    for (int y = 0; y < side_; ++y)
      for (int x = 0; x < side_; ++x)
        Pixel(x, y, &bgra[(size_t(y) * size_t(side_) + size_t(x)) * 4]);
    return bgra;
  }

 private:
  int side_;
  float scale_;
  std::vector<Rgba> sub_;
};

struct IconEntry {
  const char* file;
  const char* resource;
  int side;
};

struct IconSet {
  const char* tool;       // the program's name, in its messages
  const char* header;     // the generated file's opening comment
  const char* tableType;  // the table's element type
  const char* tableName;  // the table
  const char* arrayName;  // each file's bytes, numbered
  std::vector<IconEntry> icons;
  // The drawing of icon k, as Picture::Bgra gives it.
  std::function<std::vector<uint8_t>(size_t)> draw;
};

// The segment from a to b, w wide, with round ends.
inline Inside Stroke(float ax, float ay, float bx, float by, float w) {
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
inline Inside Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  };
}

inline int DrawAll(const IconSet& S, const std::string& Dir) {
  for (size_t k = 0; k < S.icons.size(); ++k) {
    const IconEntry& f = S.icons[k];
    const std::vector<uint8_t> bgra = S.draw(k);
    SPngPicture picture;
    picture.width = f.side;
    picture.height = f.side;
    picture.sourceBytes = 4;
    picture.alpha = true;
    const size_t stride = size_t(f.side) * 4;
    picture.row = [&bgra, stride](int32_t y) { return bgra.data() + size_t(y) * stride; };
    const std::string path = Dir + "/" + f.file;
    if (pngSavePicture(path, picture, 9) != IMKDLLERR_NOTHING) {
      std::fprintf(stderr, "%s: cannot write %s\n", S.tool, path.c_str());
      return 1;
    }
  }
  return 0;
}

// Whether the file decodes to the drawing: colour only where there is alpha.
inline bool Matches(const std::string& Path, int Side, const std::vector<uint8_t>& Want) {
  CImkBlock image, second;
  BITMAPINFOHEADER header{};
  if (pngGetImage(Path, image, second) != IMKDLLERR_NOTHING || !ImkGetImageHeader(image, header) ||
      header.biWidth != Side || header.biHeight != Side) {
    return false;
  }
  std::vector<sBGRA> pixels(size_t(Side) * size_t(Side));
  if (bmpConv32(image, second, Side, Side, pixels.data()) != IMKDLLERR_NOTHING) return false;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const sBGRA& p = pixels[i];
    if (p.A != Want[i * 4 + 3]) return false;
    if (p.A != 0 && (p.B != Want[i * 4] || p.G != Want[i * 4 + 1] || p.R != Want[i * 4 + 2])) {
      return false;
    }
  }
  return true;
}

inline int Embed(const IconSet& S, const std::string& Out, const std::string& Dir) {
  std::string text = S.header;
  std::string table = std::string("constexpr ") + S.tableType + " " + S.tableName + "[] = {\n";
  const std::string array = S.arrayName;
  char cell[16];
  for (size_t k = 0; k < S.icons.size(); ++k) {
    const std::string path = Dir + "/" + S.icons[k].file;
    if (!Matches(path, S.icons[k].side, S.draw(k))) {
      std::fprintf(stderr, "%s: %s is not the current drawing; run %s draw\n", S.tool, path.c_str(),
                   S.tool);
      return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    text += "constexpr uint8_t " + array + std::to_string(k) + "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::snprintf(cell, sizeof cell, "%s%u,", i % 16 == 0 ? "\n    " : "",
                    unsigned(uint8_t(bytes[i])));
      text += cell;
    }
    text += "\n};\n";
    table += std::string("    {\"") + S.icons[k].resource + "\", " + array + std::to_string(k) +
             ", sizeof(" + array + std::to_string(k) + ")},\n";
  }
  text += table + "};\n";
  std::ofstream out(Out, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}

inline int Run(const IconSet& S, int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "draw" && argc == 3) return DrawAll(S, argv[2]);
  if (mode == "embed" && argc == 4) return Embed(S, argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s draw DIR | embed OUT DIR\n", S.tool);
  return 2;
}

}  // namespace icontool
