// The lists' icons: draws the layer-set icons (a closed folder for a
// collapsed set, an open one for an expanded set) and the text-layer icon (a
// sheet with a "T"), each at the four sides the layer list shows them (17,
// 25, 41 and 11 pixels), and the ruler list's icon of each ruler kind (25
// pixels: one, two and three vanishing points with their converging lines,
// parallel lines, lines radiating from a centre, a circle), with alpha, into
// PNG files of resources/ui; and turns those files into the table the
// program is built with.
//
//   layerListIcons draw DIR          draws the eighteen files anew into DIR
//   layerListIcons embed OUT DIR     the files' bytes as a C++ table in OUT,
//                                    after checking that each decodes to what
//                                    draw gives (the build runs this)
//
// The shapes are laid out on a unit square and scaled to the side. Every
// pixel is sampled 8 x 8 times; the last shape that covers a sample gives
// its colour, so edges are smooth at every size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "resources/ui/iconTool.h"

namespace {

// Shapes are tests on unit-square coordinates.
using icontool::Inside;
using icontool::Picture;
using icontool::Rgba;

Inside Box(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// The quadrilateral a, b, c, d (convex, either winding).
Inside Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  return [=](float x, float y) {
    const auto side = [&](float px, float py, float qx, float qy) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy);
    const float s3 = side(cx, cy, dx, dy), s4 = side(dx, dy, ax, ay);
    const bool neg = s1 < 0 || s2 < 0 || s3 < 0 || s4 < 0;
    const bool pos = s1 > 0 || s2 > 0 || s3 > 0 || s4 > 0;
    return !(neg && pos);
  };
}

// A straight stroke from a to b, Half wide on each side, with round ends.
Inside Segment(float ax, float ay, float bx, float by, float Half) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = ax + t * dx - x, ey = ay + t * dy - y;
    return ex * ex + ey * ey <= Half * Half;
  };
}

Inside Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// The circle of radius r around c, Half wide on each side of it.
Inside Ring(float cx, float cy, float r, float Half) {
  return [=](float x, float y) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::fabs(d - r) <= Half;
  };
}

// A shape grown by w on every side, as the outline under it.
Inside Grown(float x0, float y0, float x1, float y1, float w) {
  return Box(x0 - w, y0 - w, x1 + w, y1 + w);
}

constexpr Rgba kInk{92, 70, 24, 255};
constexpr Rgba kFolderBack{214, 168, 58, 255};
constexpr Rgba kFolderFront{244, 206, 102, 255};
constexpr Rgba kSheet{255, 255, 255, 255};
constexpr Rgba kSheetInk{48, 48, 48, 255};
constexpr Rgba kLetter{32, 64, 160, 255};

// The outline is one pixel wide at every side.
void DrawFolder(Picture& P, int Side, bool Open) {
  const float w = 1.0f / float(Side);
  // The tab and the back of the folder.
  P.Paint(Grown(0.08f, 0.16f, 0.44f, 0.30f, w), kInk);
  P.Paint(Box(0.08f, 0.16f, 0.44f, 0.30f), kFolderBack);
  P.Paint(Grown(0.06f, 0.26f, 0.94f, 0.86f, w), kInk);
  P.Paint(Box(0.06f, 0.26f, 0.94f, 0.86f), kFolderBack);
  if (!Open) {
    // The front lies flat on the back.
    P.Paint(Box(0.06f, 0.38f, 0.94f, 0.38f + w), kInk);
    P.Paint(Box(0.06f, 0.38f + w, 0.94f, 0.86f), kFolderFront);
    return;
  }
  // A sheet shows inside, and the front folds down and out.
  P.Paint(Box(0.16f, 0.32f, 0.84f, 0.62f), kSheet);
  P.Paint(Quad(0.02f - w, 0.48f - w, 0.98f + w, 0.48f - w, 0.92f + w, 0.88f + w, 0.06f - w,
               0.88f + w),
          kInk);
  P.Paint(Quad(0.02f + w, 0.48f + w, 0.98f - w, 0.48f + w, 0.92f - w, 0.88f - w, 0.06f + w,
               0.88f - w),
          kFolderFront);
}

void DrawText(Picture& P, int Side) {
  const float w = 1.0f / float(Side);
  P.Paint(Grown(0.12f, 0.08f, 0.88f, 0.92f, w), kSheetInk);
  P.Paint(Box(0.12f, 0.08f, 0.88f, 0.92f), kSheet);
  const float stem = std::max(0.14f, 1.6f * w);
  P.Paint(Box(0.24f, 0.20f, 0.76f, 0.20f + stem), kLetter);
  P.Paint(Box(0.5f - stem / 2, 0.20f, 0.5f + stem / 2, 0.80f), kLetter);
}

constexpr Rgba kCard{250, 250, 246, 255};
constexpr Rgba kCardEdge{120, 120, 120, 255};
constexpr Rgba kGuide{40, 72, 150, 255};
constexpr Rgba kPoint{208, 40, 32, 255};

enum class Kind {
  SetClosed,
  SetOpen,
  Text,
  RulerPersOne,
  RulerPersTwo,
  RulerPersThree,
  RulerParallel,
  RulerRadiation,
  RulerCircle,
};

// A ruler icon is a light card with a grey edge, so that its lines read on
// every row colour, selected or not.
void DrawRulerCard(Picture& P, int Side) {
  const float w = 1.0f / float(Side);
  P.Paint(Box(0.04f, 0.04f, 0.96f, 0.96f), kCardEdge);
  P.Paint(Box(0.04f + w, 0.04f + w, 0.96f - w, 0.96f - w), kCard);
}

// Lines about 1.3 pixels wide; a vanishing point a dot of about 4 pixels.
void DrawRuler(Picture& P, int Side, Kind K) {
  const float half = 0.65f / float(Side);
  const float dot = 2.1f / float(Side);
  DrawRulerCard(P, Side);
  const auto line = [&](float ax, float ay, float bx, float by) {
    P.Paint(Segment(ax, ay, bx, by, half), kGuide);
  };
  switch (K) {
    case Kind::RulerPersOne: {
      // A horizon and four lines running into its one point.
      const float vx = 0.5f, vy = 0.38f;
      line(0.12f, vy, 0.88f, vy);
      for (float x : {0.12f, 0.38f, 0.62f, 0.88f}) line(vx, vy, x, 0.88f);
      P.Paint(Disc(vx, vy, dot), kPoint);
      break;
    }
    case Kind::RulerPersTwo: {
      // Two points at the ends of the horizon and the near corner of a box
      // below it, its edges running into both.
      const float y = 0.34f;
      line(0.12f, y, 0.88f, y);
      line(0.5f, 0.56f, 0.5f, 0.88f);
      for (float ty : {0.56f, 0.88f}) {
        line(0.12f, y, 0.5f, ty);
        line(0.88f, y, 0.5f, ty);
      }
      P.Paint(Disc(0.12f, y, dot), kPoint);
      P.Paint(Disc(0.88f, y, dot), kPoint);
      break;
    }
    case Kind::RulerPersThree: {
      // Two points on the horizon and a third far below the middle.
      const float y = 0.22f;
      line(0.12f, y, 0.88f, y);
      line(0.12f, y, 0.5f, 0.5f);
      line(0.88f, y, 0.5f, 0.5f);
      line(0.5f, 0.88f, 0.34f, 0.4f);
      line(0.5f, 0.88f, 0.66f, 0.4f);
      P.Paint(Disc(0.12f, y, dot), kPoint);
      P.Paint(Disc(0.88f, y, dot), kPoint);
      P.Paint(Disc(0.5f, 0.88f, dot), kPoint);
      break;
    }
    case Kind::RulerParallel:
      // Three parallel slanted lines.
      line(0.14f, 0.58f, 0.58f, 0.14f);
      line(0.18f, 0.82f, 0.82f, 0.18f);
      line(0.42f, 0.86f, 0.86f, 0.42f);
      break;
    case Kind::RulerRadiation: {
      // Eight lines out of one centre (the diagonals by 1/sqrt 2 written
      // out, so that the drawing does not hang on a library's sine).
      constexpr float kD = 0.70710678f;
      constexpr std::array<std::array<float, 2>, 8> kDirs = {
          {{1, 0}, {kD, kD}, {0, 1}, {-kD, kD}, {-1, 0}, {-kD, -kD}, {0, -1}, {kD, -kD}}};
      for (const auto& d : kDirs) {
        line(0.5f + 0.14f * d[0], 0.5f + 0.14f * d[1], 0.5f + 0.38f * d[0], 0.5f + 0.38f * d[1]);
      }
      P.Paint(Disc(0.5f, 0.5f, dot), kPoint);
      break;
    }
    case Kind::RulerCircle:
      // A circle around its centre.
      P.Paint(Ring(0.5f, 0.5f, 0.33f, half), kGuide);
      P.Paint(Disc(0.5f, 0.5f, dot * 0.75f), kPoint);
      break;
    default:
      break;
  }
}

struct IconFile {
  const char* file;
  const char* resource;
  int side;
  Kind kind;
};

// In the program's order: the set icons by presentation (collapsed, then
// expanded), the text icons, then the ruler icons by ruler kind 1 to 6.
constexpr std::array<IconFile, 18> kIcons = {{
    {"layerSetClosedS.png", "Layerset_c_s", 17, Kind::SetClosed},
    {"layerSetOpenS.png", "Layerset_e_s", 17, Kind::SetOpen},
    {"layerSetClosedM.png", "Layerset_c_m", 25, Kind::SetClosed},
    {"layerSetOpenM.png", "Layerset_e_m", 25, Kind::SetOpen},
    {"layerSetClosedB.png", "Layerset_c_b", 41, Kind::SetClosed},
    {"layerSetOpenB.png", "Layerset_e_b", 41, Kind::SetOpen},
    {"layerSetClosedT.png", "Layerset_c_t", 11, Kind::SetClosed},
    {"layerSetOpenT.png", "Layerset_e_t", 11, Kind::SetOpen},
    {"textLayerS.png", "Text_s", 17, Kind::Text},
    {"textLayerM.png", "Text_m", 25, Kind::Text},
    {"textLayerB.png", "Text_b", 41, Kind::Text},
    {"textLayerT.png", "Text_t", 11, Kind::Text},
    {"rulerPersOne.png", "Ruler_Pers1_m", 25, Kind::RulerPersOne},
    {"rulerPersTwo.png", "Ruler_Pers2_m", 25, Kind::RulerPersTwo},
    {"rulerPersThree.png", "Ruler_Pers3_m", 25, Kind::RulerPersThree},
    {"rulerParallel.png", "Ruler_Parallel_m", 25, Kind::RulerParallel},
    {"rulerRadiation.png", "Ruler_Radiant_m", 25, Kind::RulerRadiation},
    {"rulerCircle.png", "Ruler_Circle_m", 25, Kind::RulerCircle},
}};

std::vector<uint8_t> DrawIcon(const IconFile& f) {
  Picture p(f.side, true);
  switch (f.kind) {
    case Kind::SetClosed:
    case Kind::SetOpen:
      DrawFolder(p, f.side, f.kind == Kind::SetOpen);
      break;
    case Kind::Text:
      DrawText(p, f.side);
      break;
    default:
      DrawRuler(p, f.side, f.kind);
      break;
  }
  return p.Bgra();
}

const icontool::IconSet kIconSet = {
    "layerListIcons",
    "// Made by layerListIcons from the PNG files of resources/ui; do not edit.\n"
    "// The lists' icons as the files' bytes, under their resource names.\n",
    "TLayerListPng",
    "kLayerListIconPngs",
    "kLayerListIconPng",
    [] {
      std::vector<icontool::IconEntry> entries;
      for (const IconFile& f : kIcons) entries.push_back({f.file, f.resource, f.side});
      return entries;
    }(),
    [](size_t k) { return DrawIcon(kIcons[k]); },
};

}  // namespace

int main(int argc, char** argv) {
  return icontool::Run(kIconSet, argc, argv);
}
