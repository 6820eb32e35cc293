// The drawing of the appearance manager's images. Every image is drawn once,
// when the manager is made, with the surface's primitives.
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "main/raster/rectConvert.h"
#include "main/ui/appearance.h"

namespace {

using TRows = std::span<const std::string_view>;

constexpr TGlyphState kStates[] = {gsNone, gsActive, gsDisabled};

// The weight code of the glyphs: one character a pixel, '.' none.
uint8_t GlyphWeight(char C) {
  switch (C) {
    case 'a':
      return 0x20;
    case 'b':
      return 0x40;
    case 'c':
      return 0x55;
    case 'd':
      return 0x80;
    case 'e':
      return 0xCC;
    case 'f':
      return 0xFF;
    default:
      return 0;
  }
}

TColor32 ImageWithAlpha(TColor32 C, uint8_t A) {
  C.a = A;
  return C;
}

// The colours of a three-state image by state: its edge, its face and the ink
// of its glyph. Disabled keeps the normal edge and face; only the ink greys.
struct TStateColors {
  TColor32 Edge;
  TColor32 Face;
  TColor32 Ink;
};

TStateColors StateColors(TGlyphState State) {
  switch (State) {
    case gsActive:
      return {SysColor32Highlight, SysColor32HighlightText, SysColor32Highlight};
    case gsDisabled:
      return {SysColor32BtnShadow, SysColor32BtnFace, SysColor32GrayText};
    case gsNone:
      break;
  }
  return {SysColor32BtnShadow, SysColor32BtnFace, SysColor32WindowText};
}

// A fresh surface filled with Clear. Without memory it stays unprepared and
// every later drawing on it answers false.
void NewSurface(TMemoryGraphic& G, int32_t W, int32_t H, TColor32 Clear) {
  G.SetColor(Clear);
  (void)G.SetSize(W, H);
}

// A round button: an anti-aliased disc in the edge colour on a surface that is
// clear in that colour (so that soft edges keep it), the face one pixel in.
void DrawDiscButton(TMemoryGraphic& G, TPoint At, int32_t Diameter, TColor32 Edge, TColor32 Face) {
  G.SetColor(ImageWithAlpha(Edge, 0));
  (void)G.Clear();
  (void)G.FillCircle(At, Diameter, Edge, BlendCopy, LerpByteSingle);
  (void)G.FillCircle(TPoint{At.x + 1, At.y + 1}, Diameter - 2, Face, LerpByteSingle, BlendKeep);
}

// Mixes the ink into the colour of each weighted pixel; alpha stays.
void StampGlyph(TMemoryGraphic& G, TPoint At, TRows Rows, TColor32 Ink) {
  for (size_t j = 0; j < Rows.size(); ++j) {
    for (size_t i = 0; i < Rows[j].size(); ++i) {
      const uint8_t w = GlyphWeight(Rows[j][i]);
      const int32_t x = At.x + int32_t(i);
      const int32_t y = At.y + int32_t(j);
      if (w == 0 || !G.GetContains(x, y)) continue;
      const float a = float(w) / 255.0f;
      TColor32& p = *G.Seek(x, y);
      p.r = LerpByteSingle(p.r, Ink.r, a);
      p.g = LerpByteSingle(p.g, Ink.g, a);
      p.b = LerpByteSingle(p.b, Ink.b, a);
    }
  }
}

// Each weighted pixel becomes Ink with the weight as its alpha.
void WriteGlyphAsAlpha(TMemoryGraphic& G, TPoint At, TRows Rows, TColor32 Ink) {
  for (size_t j = 0; j < Rows.size(); ++j) {
    for (size_t i = 0; i < Rows[j].size(); ++i) {
      const uint8_t w = GlyphWeight(Rows[j][i]);
      const int32_t x = At.x + int32_t(i);
      const int32_t y = At.y + int32_t(j);
      if (w == 0 || !G.GetContains(x, y)) continue;
      *G.Seek(x, y) = ImageWithAlpha(Ink, w);
    }
  }
}

// An index map: one character a pixel, '.' transparent, the others whole
// opaque pixels of the frame, dark shadow, shadow, face, light and highlight.
void PaintIndexMap(TMemoryGraphic& G, TRows Rows) {
  NewSurface(G, int32_t(Rows[0].size()), int32_t(Rows.size()), Color32Clear);
  for (size_t j = 0; j < Rows.size(); ++j) {
    for (size_t i = 0; i < Rows[j].size(); ++i) {
      TColor32 c;
      switch (Rows[j][i]) {
        case 'F':
          c = SysColor32WindowFrame;
          break;
        case 'D':
          c = SysColor32DkShadow;
          break;
        case 'S':
          c = SysColor32BtnShadow;
          break;
        case 'B':
          c = SysColor32BtnFace;
          break;
        case 'L':
          c = SysColor32Light;
          break;
        case 'H':
          c = SysColor32BtnHighlight;
          break;
        default:
          continue;
      }
      G.SetPixel(int32_t(i), int32_t(j), c);
    }
  }
}

// The one-pixel bevel round the whole of a 13 x 13 marker image.
void DrawMarkerFrame(TMemoryGraphic& G, TColor32 TopLeft, TColor32 BottomRight) {
  (void)G.DrawRectangle(SRectOf(0, 0, G.Width(), G.Height()), 1, TopLeft, BottomRight, BlendCopy,
                        LerpByteSingle);
}

// A ring of the given outer diameter and width: a black rim cut out of a
// transparent surface, white inside it one pixel in.
void DrawRing(TMemoryGraphic& G, int32_t Diameter, int32_t Width) {
  (void)G.DrawCircle(TPoint{0, 0}, Diameter, Width, Color32Black, BlendKeep, LerpByteSingle);
  (void)G.DrawCircle(TPoint{1, 1}, Diameter - 2, Width - 2, Color32White, LerpByteSingle,
                     BlendKeep);
}

// ---- The maps and glyphs ----

// Upward thumbs: 1 and 2 plain, 3 short, 4 to 6 with checkered faces; 7 a
// flat block.
constexpr std::string_view kPos1[] = {"....F....", "...FHF...", "..FHBSF..",
                                      ".FHBBBSF.", "FHBBBBBSF", "FHBBBBBSF",
                                      "FHBBBBBSF", "FBSSSSSSF", "FFFFFFFFF"};
constexpr std::string_view kPos3[] = {"....F....", "...FHF...", "..FHBSF..", ".FHBBBSF.",
                                      "FHBBBBBSF", "FBSSSSSSF", "FFFFFFFFF"};
constexpr std::string_view kPos4[] = {"....F....", "...FBF...", "..FBSDF..",
                                      ".FBSDSDF.", "FBSDSDSDF", "FBDSDSDDF",
                                      "FBSDSDSDF", "FSDDDDDDF", "FFFFFFFFF"};
constexpr std::string_view kPos5[] = {"....F....", "...FHF...", "..FHSSF..",
                                      ".FHSBSSF.", "FHSBSBSSF", "FHBSBSBSF",
                                      "FHSBSBSSF", "FSSSSSSSF", "FFFFFFFFF"};
constexpr std::string_view kPos6[] = {"....F....", "...FHF...", "..FHHLF..",
                                      ".FHHLHLF.", "FHHLHLHSF", "FHLHLHLSF",
                                      "FHHLHLHSF", "FLSSSSSSF", "FFFFFFFFF"};
constexpr std::string_view kPos7[] = {"FFFFFFFFFF", "FHHHHHHHBF", "FHBBBBBBSF", "FHBBBBBBSF",
                                      "FHBBBBBBSF", "FBSSSSSSSF", "FFFFFFFFFF"};

// The tab ends, inactive and active: the inactive one closes at the bottom,
// the active one stays open to join the page below.
constexpr std::string_view kTabInactive[] = {
    "........FF........", ".......FBBF.......", ".......FBBF.......", "......FBBBBF......",
    "......FBBBBF......", ".....FBBBBBBF.....", ".....FBBBBBBF.....", "....FBBBBBBBBF....",
    "....FBBBBBBBBF....", "...FBBBBBBBBBBF...", "...FBBBBBBBBBBF...", "..FBBBBBBBBBBBBF..",
    "..FBBBBBBBBBBBBF..", ".FBBBBBBBBBBBBBBF.", ".FBBBBBBBBBBBBBBF.", "FBBBBBBBBBBBBBBBBF",
    "FFFFFFFFFFFFFFFFFF", "HHHHHHHHHHHHHHHHHH"};
constexpr std::string_view kTabActive[] = {
    "........FF........", ".......FHSF.......", ".......FHSF.......", "......FHBBSF......",
    "......FHBBSF......", ".....FHBBBBSF.....", ".....FHBBBBSF.....", "....FHBBBBBBSF....",
    "....FHBBBBBBSF....", "...FHBBBBBBBBSF...", "...FHBBBBBBBBSF...", "..FHBBBBBBBBBBSF..",
    "..FHBBBBBBBBBBSF..", ".FHBBBBBBBBBBBBSF.", ".FHBBBBBBBBBBBBSF.", "FHBBBBBBBBBBBBBBSF",
    "FHBBBBBBBBBBBBBBSF", "HBBBBBBBBBBBBBBBBB"};

// The arrow glyphs by kind.
using TArrowGlyph = std::array<std::string_view, 7>;
constexpr TArrowGlyph kArrowGlyphs[13] = {
    {".......", "...d...", "..dfd..", ".dfffd.", "dfffffd", ".......", "......."},  // up
    {".......", ".......", "dfffffd", ".dfffd.", "..dfd..", "...d...", "......."},  // down
    {"....d..", "...df..", "..dff..", ".dfff..", "..dff..", "...df..", "....d.."},  // left
    {"..d....", "..fd...", "..ffd..", "..fffd.", "..ffd..", "..fd...", "..d...."},  // right
    {"...d...", "..dfd..", ".dfffd.", "abbbbba", ".dfffd.", "..dfd..", "...d..."},
    {"...a...", "..dbd..", ".dfbfd.", "dffbffd", ".dfbfd.", "..dbd..", "...a..."},
    {".a...a.", "afc.cfa", ".cfdfc.", "..dfd..", ".cfdfc.", "afc.cfa", ".a...a."},  // cross
    {"..cec..", "..efe..", "..cec..", ".......", ".......", ".......", "......."},  // top dot
    {".......", ".......", "....cec", "....efe", "....cec", ".......", "......."},
    {".......", ".......", ".......", ".......", "..cec..", "..efe..", "..cec.."},
    {".......", ".......", "cec....", "efe....", "cec....", ".......", "......."},
    {".......", "...f...", "...f...", ".fffff.", "...f...", "...f...", "......."},  // plus
    {".......", ".......", ".......", ".fffff.", ".......", ".......", "......."},  // minus
};

constexpr std::string_view kTick[] = {"......d", ".....df", "d...dfd", "fd.dfd.",
                                      "dfdfd..", ".dfd...", "..d...."};

// Eyes, 9 x 7: closed (a lid curving down, lashes below) and open.
constexpr std::string_view kEyeClosed[] = {".........", ".........", "d.......d", ".ff...ff.",
                                           "..fffff..", ".d..d..d.", "d...d...d"};
constexpr std::string_view kEyeOpen[] = {"...ccc...", ".cf...fc.", "cf.fff.fc", "f.fffff.f",
                                         "cf.fff.fc", ".cf...fc.", "...ccc..."};

// Two links of a chain, 9 x 11.
constexpr std::string_view kChainLink[] = {"..dfffd..", ".d.....d.", ".f.....f.", ".d..f..d.",
                                           "..dfffd..", "....f....", "..dfffd..", ".d..f..d.",
                                           ".f.....f.", ".d.....d.", "..dfffd.."};

// A slanted pen, 11 x 11, its tip at the bottom left.
constexpr std::string_view kPen[] = {"........df.", ".......dfff", "......dfffd", ".....dfffd.",
                                     "....dfffd..", "...dfffd...", "..dfffd....", ".dffd......",
                                     ".ffd.......", "fd.........", "..........."};

// An arrow running right, then bent down, 9 x 9.
constexpr std::string_view kBentArrow[] = {".........", "ffffd....", "fffffd...",
                                           "....dff..", ".....ff..", "...ffffff",
                                           "....ffff.", ".....ff..", "........."};

}  // namespace

void TAppearanceManager::MakePosImages() {
  // A white ring with a black rim.
  NewSurface(FPosImages[0], 11, 11, Color32Clear);
  (void)FPosImages[0].DrawCircle(TPoint{0, 0}, 11, 4, Color32Black, BlendKeep, LerpByteSingle);
  (void)FPosImages[0].DrawCircle(TPoint{1, 1}, 9, 2, Color32White, LerpByteSingle, BlendKeep);
  PaintIndexMap(FPosImages[1], kPos1);
  PaintIndexMap(FPosImages[2], kPos1);
  PaintIndexMap(FPosImages[3], kPos3);
  PaintIndexMap(FPosImages[4], kPos4);
  PaintIndexMap(FPosImages[5], kPos5);
  PaintIndexMap(FPosImages[6], kPos6);
  PaintIndexMap(FPosImages[7], kPos7);
}

void TAppearanceManager::MakeTabImages() {
  PaintIndexMap(FTabImages[tsDeactive], kTabInactive);
  PaintIndexMap(FTabImages[tsActive], kTabActive);
}

void TAppearanceManager::MakeMenuImages() {
  for (TGlyphState s : kStates) {
    const TStateColors c = StateColors(s);
    TMemoryGraphic& g = FMenuImages[s];
    NewSurface(g, 17, 15, SysColor32BtnFaceClear);
    DrawDiscButton(g, TPoint{3, 2}, 11, c.Edge, c.Face);
    StampGlyph(g, TPoint{5, 4}, kArrowGlyphs[1], c.Ink);
  }
}

void TAppearanceManager::MakeArrowImages() {
  for (size_t kind = 0; kind < std::size(kArrowGlyphs); ++kind) {
    for (TGlyphState s : kStates) {
      const TStateColors c = StateColors(s);
      TMemoryGraphic& g = FArrowImages[kind * 3 + s];
      NewSurface(g, 11, 11, Color32Clear);
      DrawDiscButton(g, TPoint{0, 0}, 11, c.Edge, c.Face);
      StampGlyph(g, TPoint{2, 2}, kArrowGlyphs[kind], c.Ink);
    }
  }
}

void TAppearanceManager::MakeGrabberImages() {
  constexpr TGrabberSize kSizes[] = {gsSmall, gsMiddle, gsLarge};
  // The ring's width: 4 at the small size, scaled by 1.2 and 1.5 above it.
  constexpr int32_t kRingWidth[] = {4, 5, 6};
  constexpr TColor32 kRedFace = MakeColor32(136, 136, 255, 255);
  constexpr TColor32 kRedFaceActive = MakeColor32(68, 68, 255, 255);
  for (int32_t kind = 0; kind < 7; ++kind) {
    for (TGrabberSize size : kSizes) {
      const int32_t d = GetGrabberSize(size);
      const int32_t g = d / 10;
      const int32_t half = d / 2;
      // A quarter of the side to the nearest whole, made odd.
      int32_t dot = int32_t(std::nearbyint(float(d) / 4.0f));
      if (dot % 2 == 0) --dot;
      for (TGlyphState s : kStates) {
        TMemoryGraphic& img = FGrabberImages[size_t(kind) * 9 + size_t(size) * 3 + s];
        NewSurface(img, d, d, Color32Clear);
        if (kind == 6) {
          DrawRing(img, d, kRingWidth[size]);
          continue;
        }
        const TStateColors c = StateColors(s);
        const TColor32 face = kind != 0 ? c.Face : (s == gsActive ? kRedFaceActive : kRedFace);
        DrawDiscButton(img, TPoint{0, 0}, d, c.Edge, face);
        TPoint dotAt{0, 0};
        switch (kind) {
          case 0:
            dotAt = TPoint{half - 1, g + 1};
            break;
          case 1:
            dotAt = TPoint{d - g - 4, half - 1};
            break;
          case 2:
            dotAt = TPoint{half - 1, d - g - 4};
            break;
          case 3:
            dotAt = TPoint{g + 1, half - 1};
            break;
          case 4:
            (void)img.FillRectangle(SRectOf(3 * g, half, d - 3 * g, half + g), Color32Black,
                                    LerpByteSingle, BlendKeep);
            break;
          case 5: {
            const int32_t mid = half - g / 2;
            (void)img.FillRectangle(SRectOf(mid, 3 * g, mid + g, d - 3 * g), Color32Black,
                                    LerpByteSingle, BlendKeep);
            (void)img.FillRectangle(SRectOf(3 * g, mid, d - 3 * g, mid + g), Color32Black,
                                    LerpByteSingle, BlendKeep);
            break;
          }
          default:
            break;
        }
        if (kind <= 3) (void)img.FillCircle(dotAt, dot, Color32Black, LerpByteSingle, BlendKeep);
      }
    }
  }
}

void TAppearanceManager::MakeCheckBoxImages() {
  const TColor32 inner[] = {SysColor32Window, SysColor32HighlightText, SysColor32BtnFace};
  for (int32_t tick = 0; tick < 2; ++tick) {
    for (TGlyphState s : kStates) {
      const TStateColors c = StateColors(s);
      TMemoryGraphic& g = FCheckBoxImages[size_t(tick) * 3 + s];
      NewSurface(g, 11, 11, ImageWithAlpha(c.Edge, 255));
      (void)g.DrawRectangle(SRectOf(0, 0, 11, 11), 1, c.Edge, BlendCopy, LerpByteSingle);
      (void)g.FillRectangle(SRectOf(1, 1, 10, 10), inner[s], LerpByteSingle, BlendKeep);
      if (tick != 0) StampGlyph(g, TPoint{2, 2}, kTick, c.Ink);
    }
  }
}

void TAppearanceManager::MakeEyeImages() {
  for (int32_t shown = 0; shown < 2; ++shown) {
    for (TGlyphState s : kStates) {
      const TStateColors c = StateColors(s);
      TMemoryGraphic& g = FEyeImages[size_t(shown) * 3 + s];
      NewSurface(g, 13, 13, Color32Clear);
      if (s == gsActive) {
        DrawMarkerFrame(g, SysColor32Highlight, SysColor32Highlight);
      } else {
        DrawMarkerFrame(g, SysColor32BtnShadow, SysColor32BtnHighlight);
      }
      WriteGlyphAsAlpha(g, TPoint{2, 3}, shown != 0 ? TRows(kEyeOpen) : TRows(kEyeClosed), c.Ink);
    }
  }
}

void TAppearanceManager::MakeLinkImages() {
  for (TMemoryGraphic& g : FLinkImages) {
    NewSurface(g, 13, 13, Color32Clear);
    DrawMarkerFrame(g, SysColor32BtnShadow, SysColor32BtnHighlight);
  }
  WriteGlyphAsAlpha(FLinkImages[1], TPoint{2, 1}, kChainLink, SysColor32WindowText);
}

void TAppearanceManager::MakeActiveImage() {
  NewSurface(FActiveImage, 13, 13, Color32Clear);
  DrawMarkerFrame(FActiveImage, SysColor32BtnShadow, SysColor32BtnHighlight);
  WriteGlyphAsAlpha(FActiveImage, TPoint{1, 1}, kPen, SysColor32WindowText);
}

void TAppearanceManager::MakeClippingImage() {
  NewSurface(FClippingImage, 9, 9, ImageWithAlpha(SysColor32BtnFace, 255));
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      if (!FClippingImage.GetContains(x, y)) continue;
      const uint8_t w = GlyphWeight(kBentArrow[y][size_t(x)]);
      TColor32& p = *FClippingImage.Seek(x, y);
      if (w == 0) {
        p = Color32Clear;
        continue;
      }
      const float a = float(w) / 255.0f;
      p.r = LerpByteSingle(p.r, SysColor32WindowText.r, a);
      p.g = LerpByteSingle(p.g, SysColor32WindowText.g, a);
      p.b = LerpByteSingle(p.b, SysColor32WindowText.b, a);
      p.a = 255;
    }
  }
}
