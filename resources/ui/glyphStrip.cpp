// The toolkit's tool glyphs: draws the 102 pictures of 24 x 24 pixels into
// the strip resources/ui/glyphStrip.png, and turns that file into the pixel
// table the program is built with.
//
//   glyphStrip draw OUT.png          draws the strip anew
//   glyphStrip check STRIP.png       exit 1 unless STRIP.png is what draw gives
//   glyphStrip embed STRIP.png OUT   the strip's pixels as a C++ table, after
//                                    the check (the build runs this)
//
// The strip is 24 pixels wide and 102 x 24 high, glyph k in rows 24k to
// 24k + 23 in the order of main/ui/QrGlyphType.h. It is not a colour picture:
// a pixel's green byte is the inverse ink weight (0 full ink, 255 none) and
// its red byte the opacity; blue is 0. The program tints the glyphs in its
// theme colours when it starts.
//
// Every picture is made of a few shapes painted one over the other in ink
// (weight 1), paper (weight 0, the opaque background colour) or a grey
// between; each pixel is sampled 8 x 8 times, so edges are smooth.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"

namespace {

constexpr int kSide = 24;
constexpr int kGlyphCount = 102;
constexpr int kSub = 8;
constexpr int kSubSide = kSide * kSub;
constexpr float kPi = 3.14159265f;

struct Pt {
  float x;
  float y;
};

using Inside = std::function<bool(float, float)>;
using ToneAt = std::function<float(float, float)>;

// One picture being drawn: each sub-sample holds the ink weight of the last
// shape that covered it, or -1 while nothing has.
class Glyph {
 public:
  Glyph() : sub_(size_t(kSubSide) * kSubSide, -1.0f) {}

  void Paint(const Inside& In, const ToneAt& Tone) {
    for (int sy = 0; sy < kSubSide; ++sy) {
      const float y = (float(sy) + 0.5f) / kSub;
      for (int sx = 0; sx < kSubSide; ++sx) {
        const float x = (float(sx) + 0.5f) / kSub;
        if (In(x, y)) sub_[size_t(sy) * kSubSide + size_t(sx)] = std::clamp(Tone(x, y), 0.0f, 1.0f);
      }
    }
  }
  void Paint(const Inside& In, float Tone) {
    Paint(In, [Tone](float, float) { return Tone; });
  }
  void Ink(const Inside& In) { Paint(In, 1.0f); }
  void Paper(const Inside& In) { Paint(In, 0.0f); }

  // The strip's bytes of pixel (X, Y).
  void Pixel(int X, int Y, uint8_t& Red, uint8_t& Green) const {
    int covered = 0;
    float ink = 0;
    for (int j = 0; j < kSub; ++j) {
      for (int i = 0; i < kSub; ++i) {
        const float t = sub_[size_t(Y * kSub + j) * kSubSide + size_t(X * kSub + i)];
        if (t < 0) continue;
        ++covered;
        ink += t;
      }
    }
    Red = uint8_t((covered * 255 + kSub * kSub / 2) / (kSub * kSub));
    Green = covered == 0 ? 255 : uint8_t(255 - std::lround(ink / float(covered) * 255.0f));
  }

 private:
  std::vector<float> sub_;
};

// ---- Shapes ----

float DistToSegment(float X, float Y, Pt A, Pt B, float* Along = nullptr) {
  const float dx = B.x - A.x;
  const float dy = B.y - A.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((X - A.x) * dx + (Y - A.y) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  if (Along != nullptr) *Along = t * std::sqrt(len2);
  const float px = A.x + dx * t - X;
  const float py = A.y + dy * t - Y;
  return std::sqrt(px * px + py * py);
}

Inside Seg(Pt A, Pt B, float W) {
  return [=](float x, float y) { return DistToSegment(x, y, A, B) <= W / 2; };
}

// A stroke along the points, round joints; with Dash set only the first
// Dash[0] of every Dash[0] + Dash[1] of its length.
Inside Line(std::vector<Pt> P, float W, bool Closed = false, std::array<float, 2> Dash = {0, 0}) {
  if (Closed) P.push_back(P.front());
  return [=](float x, float y) {
    float start = 0;
    for (size_t i = 0; i + 1 < P.size(); ++i) {
      float along = 0;
      const float d = DistToSegment(x, y, P[i], P[i + 1], &along);
      if (d <= W / 2) {
        if (Dash[0] <= 0) return true;
        if (std::fmod(start + along, Dash[0] + Dash[1]) < Dash[0]) return true;
      }
      start += std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
    }
    return false;
  };
}

// Even-odd fill of the polygon.
Inside Poly(std::vector<Pt> P) {
  return [=](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
      if ((P[i].y > y) != (P[j].y > y) &&
          x < (P[j].x - P[i].x) * (y - P[i].y) / (P[j].y - P[i].y) + P[i].x)
        in = !in;
    }
    return in;
  };
}

Inside Disc(Pt C, float R) {
  return [=](float x, float y) { return std::hypot(x - C.x, y - C.y) <= R; };
}

Inside Ring(Pt C, float R, float W) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - C.x, y - C.y) - R) <= W / 2; };
}

Inside Box(float X0, float Y0, float X1, float Y1) {
  return [=](float x, float y) { return x >= X0 && x < X1 && y >= Y0 && y < Y1; };
}

// The edge of the box, W wide inside it.
Inside Frame(float X0, float Y0, float X1, float Y1, float W) {
  return [=](float x, float y) {
    return x >= X0 && x < X1 && y >= Y0 && y < Y1 &&
           !(x >= X0 + W && x < X1 - W && y >= Y0 + W && y < Y1 - W);
  };
}

Inside Union(std::vector<Inside> Parts) {
  return [=](float x, float y) {
    return std::any_of(Parts.begin(), Parts.end(), [&](const Inside& p) { return p(x, y); });
  };
}

// Points of the ellipse, clockwise on the screen from the right.
std::vector<Pt> EllipsePts(Pt C, float Rx, float Ry, float From = 0, float To = 360, int N = 64) {
  std::vector<Pt> p;
  for (int i = 0; i <= N; ++i) {
    const float a = (From + (To - From) * float(i) / float(N)) * kPi / 180.0f;
    p.push_back({C.x + Rx * std::cos(a), C.y + Ry * std::sin(a)});
  }
  if (To - From >= 360) p.pop_back();
  return p;
}

std::vector<Pt> Bezier(Pt A, Pt B, Pt C, Pt D, int N = 32) {
  std::vector<Pt> p;
  for (int i = 0; i <= N; ++i) {
    const float t = float(i) / float(N);
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    p.push_back({a * A.x + b * B.x + c * C.x + d * D.x, a * A.y + b * B.y + c * C.y + d * D.y});
  }
  return p;
}

// A filled arrowhead with its tip at Tip, pointing away from From.
Inside Head(Pt Tip, Pt From, float Len, float Half) {
  const float dx = Tip.x - From.x;
  const float dy = Tip.y - From.y;
  const float l = std::hypot(dx, dy);
  const float ux = dx / l, uy = dy / l;
  const Pt base{Tip.x - ux * Len, Tip.y - uy * Len};
  return Poly(
      {Tip, {base.x - uy * Half, base.y + ux * Half}, {base.x + uy * Half, base.y - ux * Half}});
}

// A shaft from A to B with a head at B (and at A too when Both).
void Arrow(Glyph& G, Pt A, Pt B, float W, bool Both = false, float Len = 4.5f, float Half = 3.5f) {
  const float l = std::hypot(B.x - A.x, B.y - A.y);
  const Pt ab{(B.x - A.x) / l, (B.y - A.y) / l};
  const Pt a2 = Both ? Pt{A.x + ab.x * (Len - 1), A.y + ab.y * (Len - 1)} : A;
  G.Ink(Seg(a2, {B.x - ab.x * (Len - 1), B.y - ab.y * (Len - 1)}, W));
  G.Ink(Head(B, A, Len, Half));
  if (Both) G.Ink(Head(A, B, Len, Half));
}

// A frame along an axis: the point T along it and S across it.
struct Axis {
  Pt o;
  Pt u;
  [[nodiscard]] Pt At(float T, float S) const {
    return {o.x + u.x * T - u.y * S, o.y + u.y * T + u.x * S};
  }
  [[nodiscard]] std::vector<Pt> Quad(float T0, float T1, float Half) const {
    return {At(T0, -Half), At(T1, -Half), At(T1, Half), At(T0, Half)};
  }
};

Axis AxisFrom(Pt O, float DegreesUp) {
  const float a = DegreesUp * kPi / 180.0f;
  return {O, {std::cos(a), -std::sin(a)}};
}

// A shape in ink with a paper inside: Outer painted in ink, Inner in paper.
void Outlined(Glyph& G, const Inside& Outer, const Inside& Inner) {
  G.Ink(Outer);
  G.Paper(Inner);
}

void OutlinedPoly(Glyph& G, const std::vector<Pt>& P, float W = 1.3f) {
  G.Paper(Poly(P));
  G.Ink(Line(P, W, true));
}

// ---- Variant digits: 3 x 5 pixels at the bottom right, on a paper ground ----

// The digits 1, 4 and 5 side by side, three columns each.
constexpr std::array<const char*, 5> kDigits = {" # # ####",  //
                                                "## # ##  ",  //
                                                " # ######",  //
                                                " #   #  #",  //
                                                "###  ####"};

void Digit(Glyph& G, int D) {
  const int column = D == 1 ? 0 : D == 4 ? 3 : 6;
  constexpr float x0 = 20, y0 = 18;
  G.Paper(Box(x0 - 1, y0 - 1, x0 + 4, y0 + 6));
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (kDigits[size_t(r)][column + c] == '#') {
        G.Ink(Box(x0 + float(c), y0 + float(r), x0 + float(c) + 1, y0 + float(r) + 1));
      }
    }
  }
}

// ---- The tools' pictures ----

// A pencil with its tip at Tip, pointing down-left, Len long.
void Pencil(Glyph& G, Pt Tip, float Len, float Half = 3.0f) {
  const Axis a = AxisFrom(Tip, 45);
  OutlinedPoly(G, a.Quad(6, Len, Half));
  OutlinedPoly(G, {a.At(0, 0), a.At(6, -Half), a.At(6, Half)});
  G.Ink(Poly({a.At(-0.5f, 0), a.At(2.6f, -Half * 0.45f), a.At(2.6f, Half * 0.45f)}));
  G.Ink(Seg(a.At(Len - 3.5f, -Half), a.At(Len - 3.5f, Half), 1.2f));
}

void Eraser(Glyph& G, Pt Tip, float Len, float Half = 4.0f) {
  const Axis a = AxisFrom(Tip, 45);
  G.Ink(Poly(a.Quad(0, 6, Half)));
  OutlinedPoly(G, a.Quad(0, Len, Half));
  G.Ink(Poly(a.Quad(0, 5.5f, Half)));
}

void WaterBrush(Glyph& G) {
  const Axis a = AxisFrom({3.5f, 20.5f}, 45);
  G.Ink(Poly({a.At(0, 0), a.At(2.5f, -2.2f), a.At(6, -2.6f), a.At(7.5f, -2.2f), a.At(7.5f, 2.2f),
              a.At(6, 2.6f), a.At(2.5f, 2.2f)}));
  OutlinedPoly(G, a.Quad(7.5f, 11, 2.2f), 1.2f);
  G.Ink(Seg(a.At(11, 0), a.At(22, 0), 2.4f));
  // A drop of water.
  Outlined(G, Union({Disc({6.5f, 8}, 3.1f), Poly({{3.7f, 7}, {9.3f, 7}, {6.5f, 1.5f}})}),
           Union({Disc({6.5f, 8}, 1.9f), Poly({{4.8f, 7.2f}, {8.2f, 7.2f}, {6.5f, 3.6f}})}));
}

void AirBrush(Glyph& G) {
  const Axis a = AxisFrom({8, 16}, 45);
  OutlinedPoly(G, {a.At(0, 0), a.At(3, -2.8f), a.At(15, -2.8f), a.At(15, 2.8f), a.At(3, 2.8f)});
  G.Ink(Seg(a.At(6, -2.8f), a.At(9, -6.5f), 2.2f));
  const std::array<Pt, 9> dots = {Pt{5, 19}, {3, 17},       {6.5f, 21.5f}, {2.5f, 21},   {4.5f, 15},
                                  {2, 14},   {8.5f, 21.5f}, {1.8f, 18.5f}, {4.5f, 22.5f}};
  for (const Pt& p : dots)
    G.Ink(Disc(p, 0.85f));
}

void Blur(Glyph& G) {
  G.Paint(Disc({10.5f, 11}, 8.5f), [](float x, float y) {
    const float d = std::hypot(x - 10.5f, y - 11) / 8.5f;
    return 1.0f - d * d * 0.85f;
  });
}

void Finger(Glyph& G) {
  // The smudge the finger leaves.
  G.Paint(Line(Bezier({2, 21.5f}, {6, 18}, {9, 24}, {14, 20.5f}, 16), 2.2f), 0.5f);
  const Pt a{7, 15}, b{23, -1};
  G.Ink(Seg(a, b, 10.0f));
  G.Paper(Seg(a, b, 7.4f));
  G.Ink(Seg({6.6f, 12.6f}, {8.9f, 10.3f}, 2.8f));
}

void Flame(Glyph& G) {
  const auto shape = [](float cx, float cy, float r, float top) {
    return Union({Disc({cx, cy}, r), Poly({{cx - r * 0.97f, cy - r * 0.25f},
                                           {cx + r * 0.97f, cy - r * 0.25f},
                                           {cx + r * 0.3f, top}})});
  };
  G.Ink(shape(10, 15.5f, 6.5f, 1.5f));
  G.Paper(shape(10, 17.5f, 3, 10));
}

void Lollipop(Glyph& G) {
  G.Ink(Seg({6, 14}, {2.5f, 21.5f}, 2.2f));
  Outlined(G, Disc({11, 9}, 6.5f), Disc({11, 9}, 5));
  G.Paint(Disc({11, 9}, 3), 0.35f);
}

void Knife(Glyph& G) {
  G.Ink(Seg({14.5f, 9.5f}, {21, 3}, 3.2f));
  G.Ink(Seg({14.5f, 9.5f}, {12, 14}, 1.4f));
  OutlinedPoly(G, {{3, 21}, {11, 13}, {14, 15}, {6, 22.5f}});
}

void Bucket(Glyph& G) {
  const Axis a = AxisFrom({4.5f, 9}, -30);
  OutlinedPoly(G, {a.At(0, -1), a.At(12, -2), a.At(12, 9), a.At(0, 10)}, 1.4f);
  G.Ink(Line(EllipsePts(a.At(-1, 4.5f), 3.5f, 5.0f, 90, 270, 16), 1.3f));
  Outlined(G,
           Union({Disc({19.5f, 18.5f}, 2.8f), Poly({{16.9f, 17.5f}, {22.1f, 17.5f}, {19.5f, 12}})}),
           Disc({19.5f, 18.8f}, 1.3f));
}

std::vector<Pt> Blob() {
  std::vector<Pt> p;
  for (int i = 0; i < 64; ++i) {
    const float a = float(i) * 2 * kPi / 64;
    const float r = 8.2f + 1.6f * std::sin(3 * a + 0.6f);
    p.push_back({12 + r * std::cos(a), 12 + r * 0.85f * std::sin(a)});
  }
  return p;
}

const std::vector<Pt> kPolygon = {
    {12, 2.5f}, {21.5f, 10}, {17.5f, 21.5f}, {5.5f, 20.5f}, {2.5f, 9}};
constexpr std::array<float, 2> kDash = {2.0f, 2.0f};

std::vector<Pt> Rect(float X0, float Y0, float X1, float Y1) {
  return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

void Magnifier(Glyph& G) {
  G.Ink(Seg({15, 15}, {21, 21}, 3.6f));
  Outlined(G, Disc({10, 10}, 7.5f), Disc({10, 10}, 5.5f));
}

void Padlock(Glyph& G, float X0, float Y0, float X1, float Y1) {
  const float cx = (X0 + X1) / 2;
  const float w = X1 - X0;
  G.Ink(Line(EllipsePts({cx, Y0}, w * 0.3f, w * 0.38f, 180, 360, 16), 1.8f));
  G.Ink(Seg({cx - w * 0.3f, Y0}, {cx - w * 0.3f, Y0 + 1}, 1.8f));
  G.Ink(Seg({cx + w * 0.3f, Y0}, {cx + w * 0.3f, Y0 + 1}, 1.8f));
  G.Ink(Box(X0, Y0 + 1, X1, Y1));
  G.Paper(Disc({cx, Y0 + 1 + (Y1 - Y0 - 1) * 0.4f}, 1.2f));
}

// A bar of Tone across a box with an ink edge.
void ToneBox(Glyph& G, float X0, float Y0, float X1, float Y1, const ToneAt& Tone) {
  G.Paint(Box(X0, Y0, X1, Y1), Tone);
  G.Ink(Frame(X0, Y0, X1, Y1, 1));
}

ToneAt Across(float X0, float X1) {
  return [=](float x, float) { return (x - X0) / (X1 - X0); };
}

void Screen(Glyph& G, float X0, float Y0, float X1, float Y1) {
  for (float y = Y0 + 2; y < Y1 - 1; y += 3) {
    for (float x = X0 + 2; x < X1 - 1; x += 3) {
      G.Ink(Disc({x, y}, 0.4f + 1.1f * (x - X0) / (X1 - X0)));
    }
  }
}

// A small graph: the base line and the curve through the points.
void Graph(Glyph& G, const std::vector<Pt>& Curve) {
  G.Ink(Box(2, 20, 22, 21));
  G.Ink(Box(2, 3, 3, 21));
  G.Ink(Line(Curve, 1.7f));
}

// The pictures, in strip order.
void Draw(Glyph& G, int K) {
  switch (K) {
    case 0:
    case 1:
    case 2:  // pencils
      Pencil(G, {2.5f, 21.5f}, 23);
      Digit(G, K == 0 ? 5 : K == 1 ? 4 : 1);
      break;
    case 3:
    case 5:
    case 6:  // erasers
      Eraser(G, {4, 20}, 19);
      Digit(G, K == 3 ? 5 : K == 5 ? 4 : 1);
      break;
    case 4:  // the eraser that clears what is joined to the pressed point
      Eraser(G, {8, 16}, 14, 3.5f);
      Outlined(G, Union({Disc({5, 19.5f}, 3), Poly({{2.2f, 18.5f}, {7.8f, 18.5f}, {5, 13}})}),
               Disc({5, 19.8f}, 1.4f));
      break;
    case 7:
    case 8:
    case 9:
      WaterBrush(G);
      Digit(G, K == 7 ? 5 : K == 8 ? 4 : 1);
      break;
    case 10:
    case 11:
    case 12:
      AirBrush(G);
      Digit(G, K == 10 ? 5 : K == 11 ? 4 : 1);
      break;
    case 13:
    case 14:
      Blur(G);
      Digit(G, K == 13 ? 4 : 1);
      break;
    case 15:
    case 16:
      Finger(G);
      Digit(G, K == 15 ? 4 : 1);
      break;
    case 17:
      Knife(G);
      Digit(G, 4);
      break;
    case 18:
    case 19:
      Flame(G);
      Digit(G, K == 18 ? 4 : 1);
      break;
    case 20:
    case 21:
      Lollipop(G);
      Digit(G, K == 20 ? 4 : 1);
      break;
    case 22: {  // free hand
      std::vector<Pt> p;
      for (int i = 0; i <= 36; ++i) {
        const float x = 3 + float(i) * 0.5f;
        p.push_back({x, 13 - (x - 12) * 0.35f + 4.5f * std::sin((x - 3) * 0.55f)});
      }
      G.Ink(Line(p, 1.8f));
      break;
    }
    case 23:
      G.Ink(Seg({4, 20}, {20, 4}, 1.7f));
      G.Ink(Disc({4, 20}, 2));
      G.Ink(Disc({20, 4}, 2));
      break;
    case 24:
      G.Paint(Seg({4, 20}, {5, 5}, 1), 0.5f);
      G.Paint(Seg({20, 4}, {19, 19}, 1), 0.5f);
      G.Ink(Line(Bezier({4, 20}, {5, 5}, {19, 19}, {20, 4}), 1.8f));
      G.Ink(Box(3.5f, 3.5f, 6.5f, 6.5f));
      G.Ink(Box(17.5f, 17.5f, 20.5f, 20.5f));
      break;
    case 25: {
      const std::vector<Pt> p = {{3, 19}, {8, 6}, {14, 17}, {21, 5}};
      G.Ink(Line(p, 1.7f));
      for (const Pt& q : p)
        G.Ink(Box(q.x - 1.5f, q.y - 1.5f, q.x + 1.5f, q.y + 1.5f));
      break;
    }
    case 26:
      G.Ink(Frame(3, 5, 21, 19, 2));
      break;
    case 27:
      G.Ink(Line(EllipsePts({12, 12}, 9, 6.5f), 1.9f, true));
      break;
    case 28:
      G.Ink(Line(kPolygon, 1.8f, true));
      break;
    case 29:
      G.Ink(Box(3, 5, 21, 19));
      break;
    case 30:
      G.Ink(Poly(EllipsePts({12, 12}, 9.5f, 7)));
      break;
    case 31:
      G.Ink(Poly(kPolygon));
      break;
    case 32:
      G.Ink(Poly(Blob()));
      break;
    case 33:
      Bucket(G);
      break;
    case 34:  // the gradation tool: a ramp and the drag that lays it
      ToneBox(G, 2, 4, 22, 20, [](float x, float y) { return (x + (20 - y)) / 40; });
      G.Paper(Seg({6, 16}, {16, 8}, 3.6f));
      G.Ink(Disc({6, 16}, 1.8f));
      Arrow(G, {6, 16}, {18, 6.5f}, 1.4f, false, 4, 2.8f);
      break;
    case 35:
      G.Ink(Line(Rect(3.5f, 5.5f, 20.5f, 18.5f), 1, true, kDash));
      break;
    case 36:
      G.Ink(Line(EllipsePts({12, 12}, 9, 6.5f), 1.1f, true, kDash));
      break;
    case 37:
      G.Ink(Line(kPolygon, 1.1f, true, kDash));
      break;
    case 38: {
      std::vector<Pt> loop = EllipsePts({13, 9}, 8.5f, 6, 100, 440, 48);
      G.Ink(Line(loop, 1.1f, false, kDash));
      G.Ink(Line(Bezier(loop.back(), {9, 19}, {5, 14}, {3, 22}, 12), 1.2f));
      break;
    }
    case 39: {  // wand and sparkle
      G.Ink(Seg({3, 21}, {13, 11}, 3.2f));
      G.Paper(Seg({11.2f, 12.8f}, {13, 11}, 1.4f));
      std::vector<Pt> star;
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4;
        const float r = i % 2 == 0 ? 5.5f : 1.6f;
        star.push_back({17 + r * std::cos(a), 7 + r * std::sin(a)});
      }
      G.Ink(Poly(star));
      break;
    }
    case 40:
      Arrow(G, {2, 12}, {22, 12}, 1.8f, true);
      Arrow(G, {12, 2}, {12, 22}, 1.8f, true);
      break;
    case 41:
      G.Ink(Line(Rect(1.5f, 1.5f, 22.5f, 22.5f), 1, true, kDash));
      Arrow(G, {5, 12}, {19, 12}, 1.6f, true, 3.5f, 2.8f);
      Arrow(G, {12, 5}, {12, 19}, 1.6f, true, 3.5f, 2.8f);
      break;
    case 42:  // a letter A
      G.Ink(Line({{4.5f, 21}, {12, 3}, {19.5f, 21}}, 3.4f));
      G.Ink(Seg({7.5f, 15}, {16.5f, 15}, 2.4f));
      break;
    case 43:
      G.Ink(Line(Rect(1.5f, 1.5f, 22.5f, 22.5f), 1, true, kDash));
      G.Ink(Line({{6.5f, 19}, {12, 5}, {17.5f, 19}}, 1.8f));
      G.Ink(Seg({8.7f, 14}, {15.3f, 14}, 1.6f));
      break;
    case 44:  // crop marks
      G.Ink(Line({{7, 1}, {7, 17}, {23, 17}}, 2.2f));
      G.Ink(Line({{1, 7}, {17, 7}, {17, 23}}, 2.2f));
      break;
    case 45: {  // pipette
      const Axis a = AxisFrom({3, 21}, 45);
      G.Ink(Seg(a.At(0, 0), a.At(3, 0), 1.4f));
      OutlinedPoly(G, a.Quad(2.5f, 14, 1.8f), 1.2f);
      G.Ink(Seg(a.At(14, -3.8f), a.At(14, 3.8f), 2));
      G.Ink(Seg(a.At(15, 0), a.At(21, 0), 6));
      break;
    }
    case 46: {  // an open hand
      std::vector<Inside> outer, inner;
      const std::array<Pt, 4> tips = {Pt{7.5f, 6}, {11, 3.5f}, {14.5f, 4.5f}, {18, 7.5f}};
      for (const Pt& t : tips) {
        outer.push_back(Seg(t, {t.x, 15}, 3.8f));
        inner.push_back(Seg(t, {t.x, 15}, 1.6f));
      }
      outer.push_back(Seg({4, 12.5f}, {8, 18}, 3.8f));
      inner.push_back(Seg({4, 12.5f}, {8, 18}, 1.6f));
      outer.push_back(Seg({9, 16}, {16, 16}, 9.6f));
      inner.push_back(Seg({9, 16}, {16, 16}, 7.4f));
      G.Ink(Union(outer));
      G.Paper(Union(inner));
      for (const Pt& t : {Pt{9.25f, 11.5f}, {12.75f, 11.5f}, {16.25f, 11.5f}}) {
        G.Ink(Seg({t.x, t.y - 1}, {t.x, t.y + 1.5f}, 0.9f));
      }
      break;
    }
    case 47: {  // turning
      const std::vector<Pt> arc = EllipsePts({12, 12}, 8, 8, -200, 70, 40);
      G.Ink(Line(arc, 2));
      G.Ink(Head({arc.back().x - 1.2f, arc.back().y + 2.5f}, arc[arc.size() - 3], 5, 4));
      G.Ink(Disc({12, 12}, 1.6f));
      break;
    }
    case 48:
      Magnifier(G);
      break;
    case 49:  // density steps
      for (int i = 0; i < 4; ++i)
        G.Paint(Box(3 + float(i) * 4.5f, 5, 7.5f + float(i) * 4.5f, 19), 0.25f * float(i + 1));
      G.Ink(Frame(2, 4, 22, 20, 1));
      break;
    case 50:  // a new page
      OutlinedPoly(G, {{4.5f, 2.5f}, {13, 2.5f}, {18.5f, 8}, {18.5f, 21.5f}, {4.5f, 21.5f}}, 1.2f);
      G.Ink(Line({{13, 2.5f}, {13, 8}, {18.5f, 8}}, 1.1f));
      G.Paper(Box(12, 13, 24, 24));
      G.Ink(Box(14, 17, 23, 19.5f));
      G.Ink(Box(17.25f, 13.75f, 19.75f, 22.75f));
      break;
    case 51:  // a bin
      G.Ink(Seg({3.5f, 6}, {20.5f, 6}, 2));
      G.Ink(Frame(9, 2, 15, 6, 1.5f));
      OutlinedPoly(G, {{5.5f, 8}, {18.5f, 8}, {17, 21.5f}, {7, 21.5f}}, 1.4f);
      for (float x : {9.5f, 12.0f, 14.5f})
        G.Ink(Seg({x, 10.5f}, {x, 19}, 1.1f));
      break;
    case 52:  // a floppy disk
      G.Ink(Poly({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
      G.Paper(Box(7, 3, 16, 9));
      G.Ink(Box(12.5f, 4, 14.5f, 8));
      G.Paper(Box(6, 12, 18, 21));
      G.Ink(Box(8, 15, 16, 16));
      G.Ink(Box(8, 18, 16, 19));
      break;
    case 53:  // a stepped edge softened
      for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
          const float d = float(i + j) - 5.0f;
          const float t = std::clamp(0.5f + d * 0.5f, 0.0f, 1.0f);
          G.Paint(Box(3 + float(i) * 3, 3 + float(j) * 3, 6 + float(i) * 3, 6 + float(j) * 3), t);
        }
      }
      G.Ink(Frame(2, 2, 22, 22, 1));
      break;
    case 54:  // dabs and their spacing
      for (int i = 0; i < 4; ++i)
        G.Ink(Disc({4.5f + float(i) * 5, 10}, 2.5f));
      Arrow(G, {4.5f, 18}, {9.5f, 18}, 1.2f, true, 2.6f, 2.2f);
      G.Ink(Seg({4.5f, 15}, {4.5f, 21}, 1));
      G.Ink(Seg({9.5f, 15}, {9.5f, 21}, 1));
      break;
    case 55:  // pressure to density
      Arrow(G, {5, 2}, {5, 10}, 1.6f, false, 3.5f, 3);
      ToneBox(G, 2, 12, 22, 21, Across(2, 22));
      break;
    case 56:  // pressure to size
      Arrow(G, {5, 2}, {5, 10}, 1.6f, false, 3.5f, 3);
      G.Ink(Poly({{2, 17}, {22, 11}, {22, 22}}));
      break;
    case 57:
      G.Ink(Ring({12, 12}, 9, 1.7f));
      G.Ink(Seg({12, 12}, {18.4f, 5.6f}, 1.5f));
      G.Ink(Disc({12, 12}, 1.8f));
      break;
    case 58:
      G.Ink(Line(EllipsePts({12, 12}, 9, 9), 1.2f, true, kDash));
      G.Ink(Disc({12, 12}, 3.8f));
      break;
    case 59:
    case 60:
    case 61:  // gradation off, on, not used
      if (K == 59) {
        G.Ink(Line(Rect(2.5f, 6.5f, 21.5f, 17.5f), 1, true, kDash));
        G.Ink(Line({{6, 14.5f}, {18, 14.5f}, {18, 9.5f}}, 1.2f, true));
      } else {
        ToneBox(G, 2, 6, 22, 18,
                [K](float x, float) { return (x - 2) / 20 * (K == 60 ? 1.0f : 0.45f); });
      }
      if (K == 61) G.Ink(Seg({4, 21}, {20, 3}, 2));
      break;
    case 62:
    case 63:
    case 64:  // screen tone off, on, not used
      if (K == 62) {
        G.Ink(Line(Rect(2.5f, 6.5f, 21.5f, 17.5f), 1, true, kDash));
        for (float x : {7.0f, 12.0f, 17.0f})
          G.Ink(Ring({x, 12}, 1.6f, 1));
      } else {
        G.Paper(Box(2, 6, 22, 18));
        if (K == 63) Screen(G, 2, 6, 22, 18);
        if (K == 64) {
          for (float y = 8; y < 17; y += 3) {
            for (float x = 4; x < 21; x += 3)
              G.Paint(Disc({x, y}, 0.4f + 1.1f * (x - 2) / 20), 0.45f);
          }
        }
        G.Ink(Frame(2, 6, 22, 18, 1));
      }
      if (K == 64) G.Ink(Seg({4, 21}, {20, 3}, 2));
      break;
    case 65:
      ToneBox(G, 3, 3, 21, 21, Across(3, 21));
      break;
    case 66:
      G.Paint(Disc({12, 12}, 9.5f),
              [](float x, float y) { return std::hypot(x - 12, y - 12) / 9.5f; });
      G.Ink(Ring({12, 12}, 9.5f, 1.2f));
      break;
    case 67:
      G.Paint(Disc({12, 12}, 9.5f),
              [](float x, float y) { return (std::atan2(y - 12, x - 12) + kPi) / (2 * kPi); });
      G.Ink(Ring({12, 12}, 9.5f, 1.2f));
      break;
    case 68:  // there and back
      ToneBox(G, 3, 3, 21, 21, [](float x, float) { return 1 - std::fabs(x - 12) / 9; });
      break;
    case 69:  // repeated
      ToneBox(G, 3, 3, 21, 21, [](float x, float) { return std::fmod(x - 3, 6) / 6; });
      break;
    case 70:  // endless
      G.Ink(Ring({7.5f, 12}, 4.3f, 2));
      G.Ink(Ring({16.5f, 12}, 4.3f, 2));
      break;
    case 71:  // the last colour goes on past the end
      ToneBox(G, 2, 6, 22, 18, [](float x, float) { return std::min(1.0f, (x - 2) / 11); });
      G.Paper(Seg({13, 7}, {13, 17}, 1));
      break;
    case 72:
    case 73:
      Magnifier(G);
      G.Ink(Seg({6.5f, 10}, {13.5f, 10}, 2));
      if (K == 72) G.Ink(Seg({10, 6.5f}, {10, 13.5f}, 2));
      break;
    case 74:
      for (float v : {2.0f, 9.0f, 15.0f, 21.0f}) {
        G.Ink(Box(v, 2, v + 1, 22));
        G.Ink(Box(2, v, 22, v + 1));
      }
      break;
    case 75:  // a square sampling area
      G.Ink(Frame(4, 4, 20, 20, 1.5f));
      G.Ink(Box(10, 10, 14, 14));
      break;
    case 76:  // a round area, averaged
      G.Paint(Disc({12, 12}, 8), 0.5f);
      G.Ink(Ring({12, 12}, 8, 1.5f));
      break;
    case 77:  // a round area, its middle
      G.Ink(Ring({12, 12}, 8, 1.5f));
      G.Ink(Disc({12, 12}, 2));
      break;
    case 78:
      G.Ink(Seg({2.5f, 12}, {21.5f, 12}, 2));
      OutlinedPoly(G, Rect(9.5f, 5.5f, 14.5f, 18.5f), 1.3f);
      break;
    case 79:
      Graph(G, {{4, 19}, {8, 6}, {16, 6}, {20, 19}});
      break;
    case 80: {
      std::vector<Pt> p;
      for (int i = 0; i <= 32; ++i) {
        const float x = 4 + float(i) * 0.5f;
        p.push_back({x, 14 - 9 * std::exp(-(x - 12) * (x - 12) / 12)});
      }
      G.Paint(Box(3, 14, 22, 20), 0.4f);
      Graph(G, p);
      break;
    }
    case 81:
      Arrow(G, {2, 12}, {22, 12}, 2, true);
      G.Ink(Box(11, 5, 13, 19));
      break;
    case 82:
      Arrow(G, {12, 2}, {12, 22}, 2, true);
      G.Ink(Box(5, 11, 19, 13));
      break;
    case 83:
      G.Paper(Disc({12, 12}, 9));
      G.Ink(Union({Box(0, 0, 12, 24)}));
      G.Paper(Box(0, 0, 2.5f, 24));
      G.Paper(Union({Box(0, 0, 12, 2.5f), Box(0, 21.5f, 12, 24)}));
      G.Ink(Ring({12, 12}, 9, 1.6f));
      break;
    case 84:  // alpha kept: a chequer under a lock
      for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
          G.Paint(Box(2 + float(i) * 3, 2 + float(j) * 3, 5 + float(i) * 3, 5 + float(j) * 3),
                  (i + j) % 2 == 0 ? 0.45f : 0.0f);
        }
      }
      G.Ink(Frame(1, 1, 18, 18, 1));
      G.Paper(Box(10, 9, 24, 24));
      Padlock(G, 12, 14, 22, 22);
      break;
    case 85:  // outwards
      G.Ink(Frame(9, 9, 15, 15, 1.5f));
      Arrow(G, {8, 8}, {2, 2}, 1.6f, false, 4, 3);
      Arrow(G, {16, 8}, {22, 2}, 1.6f, false, 4, 3);
      Arrow(G, {8, 16}, {2, 22}, 1.6f, false, 4, 3);
      Arrow(G, {16, 16}, {22, 22}, 1.6f, false, 4, 3);
      break;
    case 86:
      G.Ink(Line({{3.5f, 12.5f}, {9.5f, 18.5f}, {20.5f, 5}}, 3.2f));
      break;
    case 87:
      Padlock(G, 5, 10, 19, 21);
      break;
    case 88:
      G.Ink(Poly({{6, 3.5f}, {19.5f, 12}, {6, 20.5f}}));
      break;
    case 89:
      G.Ink(Box(6, 4, 10.5f, 20));
      G.Ink(Box(13.5f, 4, 18, 20));
      break;
    case 90:
      G.Ink(Poly({{4, 4}, {15, 12}, {4, 20}}));
      G.Ink(Box(16, 4, 19.5f, 20));
      break;
    case 91:
      G.Ink(Box(5, 5, 19, 19));
      break;
    case 92:
      for (float y : {6.0f, 11.0f, 16.0f})
        G.Ink(Box(3, y, 21, y + 2.2f));
      break;
    case 93:  // a sheet of data
      OutlinedPoly(G, Rect(4.5f, 2.5f, 19.5f, 21.5f), 1.2f);
      for (float y : {7.0f, 10.0f, 13.0f, 16.0f})
        G.Ink(Box(7.5f, y, y == 16 ? 13 : 16.5f, y + 1));
      break;
    case 94:
    case 95:  // scaling, free or with the sides kept in proportion
      G.Ink(Line(Rect(2.5f, 2.5f, 21.5f, 21.5f), 1, true, kDash));
      G.Ink(Frame(2, 12, 12, 22, 1.5f));
      Arrow(G, {8, 16}, {19.5f, 4.5f}, 1.6f, K == 95, 4, 3);
      if (K == 95) G.Ink(Seg({11, 9}, {15, 13}, 1.6f));
      break;
    case 96:  // a target
      G.Ink(Ring({12, 12}, 7, 1.6f));
      G.Ink(Box(11.25f, 1, 12.75f, 8));
      G.Ink(Box(11.25f, 16, 12.75f, 23));
      G.Ink(Box(1, 11.25f, 8, 12.75f));
      G.Ink(Box(16, 11.25f, 23, 12.75f));
      G.Ink(Disc({12, 12}, 1.4f));
      break;
    case 97: {  // a ruler
      const Axis a = AxisFrom({1.5f, 17}, 45);
      OutlinedPoly(G, a.Quad(0, 22, 4), 1.3f);
      for (int i = 1; i < 11; ++i) {
        const float t = float(i) * 2;
        G.Ink(Seg(a.At(t, -4), a.At(t, i % 2 == 0 ? -0.5f : -2), 1));
      }
      break;
    }
    case 98:
      G.Ink(Line(Rect(1.5f, 1.5f, 22.5f, 22.5f), 1, true, kDash));
      Pencil(G, {5, 19}, 17, 2.6f);
      break;
    case 99:
      G.Ink(Line(Rect(1.5f, 1.5f, 22.5f, 22.5f), 1, true, kDash));
      Eraser(G, {6, 18}, 14, 3.4f);
      break;
    case 100:  // mirrored about the middle
      G.Ink(Line({{12, 1}, {12, 23}}, 1, false, kDash));
      G.Ink(Poly({{10, 5}, {10, 19}, {2, 19}}));
      OutlinedPoly(G, {{14, 5}, {14, 19}, {22, 19}}, 1.4f);
      break;
    case 101:  // clipped to the layer below
      OutlinedPoly(G, Rect(9.5f, 13.5f, 21.5f, 21.5f), 1.3f);
      G.Paint(Box(9, 3, 22, 10), 0.5f);
      G.Ink(Frame(9, 3, 22, 10, 1.2f));
      G.Ink(Line({{4, 6}, {4, 17.5f}, {6, 17.5f}}, 1.8f));
      G.Ink(Head({9, 17.5f}, {4, 17.5f}, 4, 3));
      break;
    default:
      break;
  }
}

// The whole strip: per pixel the green and red bytes, top row first.
std::vector<std::array<uint8_t, 2>> DrawStrip() {
  std::vector<std::array<uint8_t, 2>> strip(size_t(kSide) * kSide * kGlyphCount);
  for (int k = 0; k < kGlyphCount; ++k) {
    Glyph g;
    Draw(g, k);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        auto& p = strip[(size_t(k) * kSide + size_t(y)) * kSide + size_t(x)];
        g.Pixel(x, y, p[1], p[0]);
      }
    }
  }
  return strip;
}

bool ReadStrip(const std::string& Path, std::vector<sBGRA>& Pixels) {
  CImkBlock image, second;
  BITMAPINFOHEADER header{};
  if (pngGetImage(Path, image, second) != IMKDLLERR_NOTHING || !ImkGetImageHeader(image, header)) {
    std::fprintf(stderr, "glyphStrip: cannot read %s\n", Path.c_str());
    return false;
  }
  if (header.biWidth != kSide || header.biHeight != kSide * kGlyphCount) {
    std::fprintf(stderr, "glyphStrip: %s is %d x %d, not %d x %d\n", Path.c_str(),
                 int(header.biWidth), int(header.biHeight), kSide, kSide * kGlyphCount);
    return false;
  }
  Pixels.assign(size_t(kSide) * kSide * kGlyphCount, sBGRA{});
  return bmpConv32(image, second, kSide, kSide * kGlyphCount, Pixels.data()) == IMKDLLERR_NOTHING;
}

int DrawTo(const std::string& Path) {
  const auto strip = DrawStrip();
  std::vector<uint8_t> rows(strip.size() * 3);
  for (size_t i = 0; i < strip.size(); ++i) {
    rows[i * 3 + 0] = 0;
    rows[i * 3 + 1] = strip[i][0];
    rows[i * 3 + 2] = strip[i][1];
  }
  SPngPicture picture;
  picture.width = kSide;
  picture.height = kSide * kGlyphCount;
  picture.sourceBytes = 3;
  picture.row = [&rows](int32_t y) { return rows.data() + size_t(y) * kSide * 3; };
  if (pngSavePicture(Path, picture, 9) != IMKDLLERR_NOTHING) {
    std::fprintf(stderr, "glyphStrip: cannot write %s\n", Path.c_str());
    return 1;
  }
  return 0;
}

int Check(const std::string& Path) {
  std::vector<sBGRA> pixels;
  if (!ReadStrip(Path, pixels)) return 1;
  const auto strip = DrawStrip();
  for (size_t i = 0; i < strip.size(); ++i) {
    if (pixels[i].G != strip[i][0] || pixels[i].R != strip[i][1] || pixels[i].B != 0) {
      std::fprintf(stderr,
                   "glyphStrip: %s differs from the drawing in glyph %d; run glyphStrip draw\n",
                   Path.c_str(), int(i / (kSide * kSide)));
      return 1;
    }
  }
  return 0;
}

// The picture is embedded only when it is the current drawing, so the
// program never carries glyphs that the source no longer draws.
int Embed(const std::string& Path, const std::string& Out) {
  if (Check(Path) != 0) return 1;
  std::vector<sBGRA> pixels;
  if (!ReadStrip(Path, pixels)) return 1;
  std::string text =
      "// Made by glyphStrip from resources/ui/glyphStrip.png; do not edit.\n"
      "// The strip's pixels, top row first, as 0xAARRGGBB.\n"
      "constexpr int32_t kGlyphStripWidth = 24;\n"
      "constexpr int32_t kGlyphStripHeight = 2448;\n"
      "constexpr uint32_t kGlyphStripPixels[] = {\n";
  char cell[16];
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::snprintf(cell, sizeof cell, "0x%08x,%s", unsigned(pixels[i].all),
                  (i + 1) % 8 == 0 ? "\n" : " ");
    text += cell;
  }
  text += "};\n";
  std::ofstream out(Out, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "glyphStrip: cannot write %s\n", Out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "draw" && argc == 3) return DrawTo(argv[2]);
  if (mode == "check" && argc == 3) return Check(argv[2]);
  if (mode == "embed" && argc == 4) return Embed(argv[2], argv[3]);
  std::fprintf(stderr, "usage: glyphStrip draw OUT.png | check STRIP.png | embed STRIP.png OUT\n");
  return 2;
}
