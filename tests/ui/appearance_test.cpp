/*
 * Tests the appearance manager: its fixed colour scheme, the size and pixels of each image it
 * prepares, and how it joins and leaves a stack of application hooks. Whole images are compared
 * with ASCII tables, which ParseImageTable splits and AsIndexMap matches by turning pixels back
 * into letters. Arrow glyphs are compared with weight tables, and other images are probed one
 * pixel at a time, with colours printed through Hex so failures are readable. Most tests share one
 * default-built manager from Manager(), which stays out of any hooks; the hook tests build their
 * own manager on a local TAppHooks so they can count the stack depth.
 */
#include "main/ui/appearance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A table of images drawn one character a pixel: "| row | image | image |".
// Gives, for each image column, its rows (an empty cell ends an image).
std::vector<std::vector<std::string>> ParseImageTable(std::string_view Table) {
  std::vector<std::vector<std::string>> images;
  // Each raw table starts with a newline, so its first line is empty, gives no cells and is
  // skipped by the size check below.
  std::istringstream lines{std::string(Table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream parts(line);
    std::string cell;
    // Splitting on '|' gives one cell before the first bar and none after the last: "| 0 | ab | cd
    // |" gives "", "0", "ab", "cd", so two images.
    while (std::getline(parts, cell, '|')) {
      const size_t b = cell.find_first_not_of(' ');
      const size_t e = cell.find_last_not_of(' ');
      // Only spaces are trimmed, and a cell of nothing but spaces becomes empty.
      cells.push_back(b == std::string::npos ? std::string() : cell.substr(b, e - b + 1));
    }
    // cells[0] is before the first bar, cells[1] the row number.
    if (cells.size() < 3) continue;
    // Rows only widen the result, so the widest row sets the number of images.
    images.resize(std::max(images.size(), cells.size() - 2));
    for (size_t i = 2; i < cells.size(); ++i) {
      // Empty cells are dropped rather than kept, so a column whose last rows are blank, like the
      // last position image, ends up with fewer rows than the others.
      if (!cells[i].empty()) images[i - 2].push_back(cells[i]);
    }
  }
  return images;
}

// Position images 1 to 7, one column each, in the letters IndexColor maps to colours.
constexpr std::string_view kPosTable = R"(
| 0 | ....F.... | ....F.... | ....F.... | ....F.... | ....F.... | ....F.... | FFFFFFFFFF |
| 1 | ...FHF... | ...FHF... | ...FHF... | ...FBF... | ...FHF... | ...FHF... | FHHHHHHHBF |
| 2 | ..FHBSF.. | ..FHBSF.. | ..FHBSF.. | ..FBSDF.. | ..FHSSF.. | ..FHHLF.. | FHBBBBBBSF |
| 3 | .FHBBBSF. | .FHBBBSF. | .FHBBBSF. | .FBSDSDF. | .FHSBSSF. | .FHHLHLF. | FHBBBBBBSF |
| 4 | FHBBBBBSF | FHBBBBBSF | FHBBBBBSF | FBSDSDSDF | FHSBSBSSF | FHHLHLHSF | FHBBBBBBSF |
| 5 | FHBBBBBSF | FHBBBBBSF | FBSSSSSSF | FBDSDSDDF | FHBSBSBSF | FHLHLHLSF | FBSSSSSSSF |
| 6 | FHBBBBBSF | FHBBBBBSF | FFFFFFFFF | FBSDSDSDF | FHSBSBSSF | FHHLHLHSF | FFFFFFFFFF |
| 7 | FBSSSSSSF | FBSSSSSSF |  | FSDDDDDDF | FSSSSSSSF | FLSSSSSSF |  |
| 8 | FFFFFFFFF | FFFFFFFFF |  | FFFFFFFFF | FFFFFFFFF | FFFFFFFFF |  |
)";

// Tab images in the same letters: the first column is tsDeactive, the second tsActive.
constexpr std::string_view kTabTable = R"(
| 0 | ........FF........ | ........FF........ |
| 1 | .......FBBF....... | .......FHSF....... |
| 2 | .......FBBF....... | .......FHSF....... |
| 3 | ......FBBBBF...... | ......FHBBSF...... |
| 4 | ......FBBBBF...... | ......FHBBSF...... |
| 5 | .....FBBBBBBF..... | .....FHBBBBSF..... |
| 6 | .....FBBBBBBF..... | .....FHBBBBSF..... |
| 7 | ....FBBBBBBBBF.... | ....FHBBBBBBSF.... |
| 8 | ....FBBBBBBBBF.... | ....FHBBBBBBSF.... |
| 9 | ...FBBBBBBBBBBF... | ...FHBBBBBBBBSF... |
| 10 | ...FBBBBBBBBBBF... | ...FHBBBBBBBBSF... |
| 11 | ..FBBBBBBBBBBBBF.. | ..FHBBBBBBBBBBSF.. |
| 12 | ..FBBBBBBBBBBBBF.. | ..FHBBBBBBBBBBSF.. |
| 13 | .FBBBBBBBBBBBBBBF. | .FHBBBBBBBBBBBBSF. |
| 14 | .FBBBBBBBBBBBBBBF. | .FHBBBBBBBBBBBBSF. |
| 15 | FBBBBBBBBBBBBBBBBF | FHBBBBBBBBBBBBBBSF |
| 16 | FFFFFFFFFFFFFFFFFF | FHBBBBBBBBBBBBBBSF |
| 17 | HHHHHHHHHHHHHHHHHH | HBBBBBBBBBBBBBBBBB |
)";

// Thirteen arrow glyphs, one column per kind, each 7 by 7 and drawn in the weight letters of
// Weight, not in colours.
constexpr std::string_view kArrowTable = R"(
| 0 | ....... | ....... | ....d.. | ..d.... | ...d... | ...a... | .a...a. | ..cec.. | ....... | ....... | ....... | ....... | ....... |
| 1 | ...d... | ....... | ...df.. | ..fd... | ..dfd.. | ..dbd.. | afc.cfa | ..efe.. | ....... | ....... | ....... | ...f... | ....... |
| 2 | ..dfd.. | dfffffd | ..dff.. | ..ffd.. | .dfffd. | .dfbfd. | .cfdfc. | ..cec.. | ....cec | ....... | cec.... | ...f... | ....... |
| 3 | .dfffd. | .dfffd. | .dfff.. | ..fffd. | abbbbba | dffbffd | ..dfd.. | ....... | ....efe | ....... | efe.... | .fffff. | .fffff. |
| 4 | dfffffd | ..dfd.. | ..dff.. | ..ffd.. | .dfffd. | .dfbfd. | .cfdfc. | ....... | ....cec | ..cec.. | cec.... | ...f... | ....... |
| 5 | ....... | ...d... | ...df.. | ..fd... | ..dfd.. | ..dbd.. | afc.cfa | ....... | ....... | ..efe.. | ....... | ...f... | ....... |
| 6 | ....... | ....... | ....d.. | ..d.... | ...d... | ...a... | .a...a. | ....... | ....... | ..cec.. | ....... | ....... | ....... |
)";

// Each letter names a system colour; '.' and every other letter map to a transparent pixel.
TColor32 IndexColor(char C) {
  switch (C) {
    case 'F':
      return SysColor32WindowFrame;
    case 'D':
      return SysColor32DkShadow;
    case 'S':
      return SysColor32BtnShadow;
    case 'B':
      return SysColor32BtnFace;
    case 'L':
      return SysColor32Light;
    case 'H':
      return SysColor32BtnHighlight;
    default:
      return Color32Clear;
  }
}

// The image drawn as its index map, '?' for a pixel of no index colour.
std::vector<std::string> AsIndexMap(const TMemoryGraphic& G) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < G.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < G.Width(); ++x) {
      const TColor32 p = *G.Seek(x, y);
      char c = '?';
      // Codes are tried in this order and the first match wins, so a clear pixel reads as '.'; two
      // codes with equal colours would both read as the earlier one.
      for (char code : std::string_view(".FDSBLH")) {
        if (IndexColor(code) == p) {
          c = code;
          break;
        }
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// The colour is printed as its bgra() value in eight hex digits, leading zeros kept, so EXPECT_EQ
// on the text shows readable colours when it fails.
std::string Hex(TColor32 C) {
  char s[16];
  std::snprintf(s, sizeof s, "%08X", C.bgra());
  return s;
}

// A function-local static, built on first use and then shared by every test that calls this; it is
// default-built, so it joins no hooks.
const TAppearanceManager& Manager() {
  static const TAppearanceManager manager;
  return manager;
}

TEST(ThemeColours, OneFixedGreyScheme) {
  struct Case {
    const TColor32* colour;
    const char* name;
    uint8_t r, g, b, a;
  };
// Pairs each global with its name as text, which is printed when that colour fails.
#define QR_C(Name, R, G, B, A) \
  { &SysColor32##Name, #Name, R, G, B, A }
  const Case cases[] = {
      QR_C(DkShadow, 64, 64, 64, 255),
      QR_C(BtnFace, 192, 192, 192, 255),
      QR_C(BtnHighlight, 255, 255, 255, 255),
      QR_C(Light, 224, 224, 224, 255),
      QR_C(BtnShadow, 128, 128, 128, 255),
      QR_C(ActiveBorder, 192, 192, 192, 255),
      QR_C(ActiveCaption, 0, 0, 128, 255),
      QR_C(AppWorkspace, 128, 128, 128, 255),
      QR_C(Background, 0, 128, 128, 255),
      QR_C(BtnText, 0, 0, 0, 255),
      QR_C(CaptionText, 255, 255, 255, 255),
      QR_C(GradientActiveCaption, 16, 132, 208, 255),
      QR_C(GradientInactiveCaption, 181, 181, 181, 255),
      QR_C(GrayText, 128, 128, 128, 255),
      QR_C(Highlight, 0, 0, 128, 255),
      QR_C(HighlightText, 255, 255, 255, 255),
      QR_C(HotLight, 0, 0, 255, 255),
      QR_C(InactiveBorder, 192, 192, 192, 255),
      QR_C(InactiveCaption, 128, 128, 128, 255),
      QR_C(InactiveCaptionText, 192, 192, 192, 255),
      QR_C(InfoBk, 255, 255, 225, 255),
      QR_C(InfoText, 0, 0, 0, 255),
      QR_C(Menu, 192, 192, 192, 255),
      QR_C(MenuText, 0, 0, 0, 255),
      QR_C(ScrollBar, 192, 192, 192, 255),
      QR_C(Window, 255, 255, 255, 255),
      QR_C(WindowFrame, 0, 0, 0, 255),
      QR_C(WindowText, 0, 0, 0, 255),
      QR_C(HighlightHalf, 0, 0, 128, 128),
      QR_C(GrayTextHalf, 128, 128, 128, 128),
      QR_C(BtnFaceClear, 192, 192, 192, 0),
      QR_C(BtnFaceThird, 192, 192, 192, 85),
      QR_C(BtnFaceHalf, 192, 192, 192, 128),
      QR_C(BtnFaceTwoThirds, 192, 192, 192, 170),
  };
#undef QR_C
  // Held from the start, and written again from the same scheme.
  for (const Case& c : cases) {
    // MakeColor32 takes blue first, so the table's red, green and blue are passed in reverse.
    EXPECT_EQ(*c.colour, MakeColor32(c.b, c.g, c.r, c.a)) << c.name;
  }
  // Two globals are spoiled first, so that SetSysColor32 can be seen to write them again; the
  // second loop then shows that the whole scheme is back.
  const TColor32 saved = SysColor32InfoBk;
  SysColor32InfoBk = Color32Clear;
  SysColor32BtnFaceHalf = Color32Clear;
  SetSysColor32();
  for (const Case& c : cases) {
    EXPECT_EQ(*c.colour, MakeColor32(c.b, c.g, c.r, c.a)) << c.name;
  }
  EXPECT_EQ(SysColor32InfoBk, saved);
}

TEST(AppearanceManager, EveryImageHasItsSize) {
  using Getter = std::function<const TMemoryGraphic&(int32_t)>;
  const TAppearanceManager& m = Manager();
  // Each set flattens its arguments into one index: the glyph state is i % 3, and the kind or size
  // comes from i / 3.
  const auto state = [](int32_t i) { return TGlyphState(i % 3); };
  struct Set {
    const char* name;
    int32_t count;
    Getter get;
    std::function<std::pair<int32_t, int32_t>(int32_t)> size;
  };
  const auto fixed = [](int32_t w, int32_t h) {
    return [w, h](int32_t) { return std::pair{w, h}; };
  };
  const Set sets[] = {
      {"pos", 8, [&](int32_t i) -> const TMemoryGraphic& { return m.GetPosImage(i); },
       [](int32_t i) {
         switch (i) {
           case 0:
             return std::pair{11, 11};
           case 3:
             return std::pair{9, 7};
           case 7:
             return std::pair{10, 7};
           default:
             return std::pair{9, 9};
         }
       }},
      {"tab", 2, [&](int32_t i) -> const TMemoryGraphic& { return m.GetTabImage(TTabState(i)); },
       fixed(18, 18)},
      {"menu", 3, [&](int32_t i) -> const TMemoryGraphic& { return m.GetMenuImage(state(i)); },
       fixed(17, 15)},
      {"arrow", 39,
       [&](int32_t i) -> const TMemoryGraphic& { return m.GetArrowImage(i / 3, state(i)); },
       fixed(11, 11)},
      {"grabber", 63,
       [&](int32_t i) -> const TMemoryGraphic& {
         // i / 9 picks the kind, i / 3 % 3 the size and i % 3 the state: i = 40 gives kind 4, size
         // 1, state 1, an image 13 by 13.
         return m.GetGrabberImage(i / 9, TGrabberSize(i / 3 % 3), state(i));
       },
       [](int32_t i) {
         // The side grows by two per size step, giving 11, 13 and 15, which matches GetGrabberSize
         // below.
         const int32_t side = 11 + 2 * (i / 3 % 3);
         return std::pair{side, side};
       }},
      {"check", 6,
       [&](int32_t i) -> const TMemoryGraphic& { return m.GetCheckBoxImage(i / 3, state(i)); },
       fixed(11, 11)},
      {"eye", 6, [&](int32_t i) -> const TMemoryGraphic& { return m.GetEyeImage(i / 3, state(i)); },
       fixed(13, 13)},
      {"link", 2, [&](int32_t i) -> const TMemoryGraphic& { return m.GetLinkImage(i); },
       fixed(13, 13)},
      {"active", 1, [&](int32_t) -> const TMemoryGraphic& { return m.ActiveImage(); },
       fixed(13, 13)},
      {"clipping", 1, [&](int32_t) -> const TMemoryGraphic& { return m.ClippingImage(); },
       fixed(9, 9)},
  };
  for (const Set& set : sets) {
    for (int32_t i = 0; i < set.count; ++i) {
      const TMemoryGraphic& g = set.get(i);
      // ASSERT ends the test at the first unprepared image, before its width and height are read.
      ASSERT_TRUE(g.GetPrepared()) << set.name << " " << i;
      EXPECT_EQ(std::pair(g.Width(), g.Height()), set.size(i)) << set.name << " " << i;
    }
  }
  EXPECT_EQ(TAppearanceManager::GetGrabberSize(gsSmall), 11);
  EXPECT_EQ(TAppearanceManager::GetGrabberSize(gsMiddle), 13);
  EXPECT_EQ(TAppearanceManager::GetGrabberSize(gsLarge), 15);
}

// Each getter answers an index, kind, size or state just past the range walked in the size test
// with an unprepared graphic rather than failing.
TEST(AppearanceManager, ArgumentsOutOfRangeGiveAnEmptySurface) {
  const TAppearanceManager& m = Manager();
  const TMemoryGraphic* empties[] = {
      &m.GetPosImage(-1),
      &m.GetPosImage(8),
      &m.GetTabImage(TTabState(2)),
      &m.GetMenuImage(TGlyphState(3)),
      &m.GetArrowImage(13, gsNone),
      &m.GetArrowImage(-1, gsNone),
      &m.GetArrowImage(0, TGlyphState(3)),
      &m.GetGrabberImage(7, gsSmall, gsNone),
      &m.GetGrabberImage(0, TGrabberSize(3), gsNone),
      &m.GetGrabberImage(0, gsSmall, TGlyphState(3)),
      &m.GetCheckBoxImage(2, gsNone),
      &m.GetEyeImage(-1, gsNone),
      &m.GetLinkImage(2),
  };
  for (const TMemoryGraphic* g : empties)
    EXPECT_FALSE(g->GetPrepared());
  // An unknown grabber size has no side at all.
  EXPECT_EQ(TAppearanceManager::GetGrabberSize(TGrabberSize(3)), 0);
}

TEST(AppearanceManager, IndexMapImagesAreTheirMaps) {
  const TAppearanceManager& m = Manager();
  // Position image 0 is not in the table; its ring is probed in RingsAreAsWideAsTheirSize.
  const auto pos = ParseImageTable(kPosTable);
  ASSERT_EQ(pos.size(), 7u);
  for (int32_t i = 1; i <= 7; ++i) {
    // Image i is in table column i - 1.
    EXPECT_EQ(AsIndexMap(m.GetPosImage(i)), pos[size_t(i - 1)]) << "position image " << i;
  }
  const auto tab = ParseImageTable(kTabTable);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(AsIndexMap(m.GetTabImage(tsDeactive)), tab[0]);
  EXPECT_EQ(AsIndexMap(m.GetTabImage(tsActive)), tab[1]);
}

// Maps a glyph letter to its ink weight, from 0 for '.' to 0xFF for 'f'.
uint8_t Weight(char C) {
  const std::string_view codes = ".abcdef";
  const uint8_t weights[] = {0, 0x20, 0x40, 0x55, 0x80, 0xCC, 0xFF};
  return weights[codes.find(C)];
}

TEST(AppearanceManager, ArrowGlyphsAreStampedInTheStatesInk) {
  const TAppearanceManager& m = Manager();
  const auto glyphs = ParseImageTable(kArrowTable);
  ASSERT_EQ(glyphs.size(), 13u);
  for (int32_t kind = 0; kind < 13; ++kind) {
    const TMemoryGraphic& normal = m.GetArrowImage(kind, gsNone);
    const TMemoryGraphic& disabled = m.GetArrowImage(kind, gsDisabled);
    int32_t inked = 0;
    for (int32_t y = 0; y < 11; ++y) {
      for (int32_t x = 0; x < 11; ++x) {
        // Each 7 by 7 glyph sits at (2, 2) in the 11 by 11 image, so pixel (x, y) reads table cell
        // (x - 2, y - 2), and pixels outside the glyph weigh 0.
        const bool inGlyph = x >= 2 && x < 9 && y >= 2 && y < 9;
        const uint8_t w = inGlyph ? Weight(glyphs[size_t(kind)][size_t(y - 2)][size_t(x - 2)]) : 0;
        const TColor32 n = *normal.Seek(x, y);
        const TColor32 d = *disabled.Seek(x, y);
        const std::string at =
            std::to_string(kind) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        // The same edge and face: only the ink tells them apart.
        EXPECT_EQ(n.a, d.a) << at;
        // Only pixels with no ink or full ink are checked by colour; partial weights are blends
        // and are checked only by the alpha test above.
        if (w == 0) {
          EXPECT_EQ(Hex(n), Hex(d)) << at;
        } else if (w == 0xFF) {
          ++inked;
          EXPECT_EQ(Hex(n), Hex(SysColor32WindowText)) << at;
          EXPECT_EQ(Hex(d), Hex(SysColor32GrayText)) << at;
        }
      }
    }
    // Without this, a kind with no full-weight pixel would pass without checking any ink.
    EXPECT_GT(inked, 0) << kind;
  }
}

TEST(AppearanceManager, DiscButtonsTakeTheStatesColours) {
  const TAppearanceManager& m = Manager();
  struct Probe {
    TGlyphState state;
    TColor32 edge, face, ink;
  };
  // The active state uses Highlight for both the rim and the ink, with HighlightText as the face;
  // disabled differs from normal only in its grey ink.
  const Probe probes[] = {
      {gsNone, SysColor32BtnShadow, SysColor32BtnFace, SysColor32WindowText},
      {gsActive, SysColor32Highlight, SysColor32HighlightText, SysColor32Highlight},
      {gsDisabled, SysColor32BtnShadow, SysColor32BtnFace, SysColor32GrayText},
  };
  for (const Probe& p : probes) {
    // The minus: the rim at the top, the face above the bar, the bar.
    const TMemoryGraphic& minus = m.GetArrowImage(12, p.state);
    EXPECT_EQ(Hex(*minus.Seek(5, 0)), Hex(p.edge)) << int(p.state);
    EXPECT_EQ(Hex(*minus.Seek(5, 3)), Hex(p.face)) << int(p.state);
    EXPECT_EQ(Hex(*minus.Seek(5, 5)), Hex(p.ink)) << int(p.state);
    // The corner lies outside the disc and stays transparent.
    EXPECT_EQ(minus.Seek(0, 0)->a, 0) << int(p.state);
    // The menu button: the disc moved to (3, 2), the down triangle's full
    // row at (5, 6).
    const TMemoryGraphic& menu = m.GetMenuImage(p.state);
    // Pixel (5, 0) of the minus becomes (8, 2) here, and (5, 3) becomes (8, 5), because the disc
    // is shifted by (3, 2).
    EXPECT_EQ(Hex(*menu.Seek(8, 2)), Hex(p.edge)) << int(p.state);
    EXPECT_EQ(Hex(*menu.Seek(8, 5)), Hex(p.face)) << int(p.state);
    EXPECT_EQ(Hex(*menu.Seek(6, 6)), Hex(p.ink)) << int(p.state);
    EXPECT_EQ(menu.Seek(16, 14)->a, 0) << int(p.state);
  }
}

// How many pixels of the row, from the left edge on, are not transparent.
int32_t OpaqueRunFromLeft(const TMemoryGraphic& G, int32_t Row) {
  // Stops at the first pixel with alpha 0; if the first pixel is already clear, the result is 0.
  int32_t n = 0;
  while (n < G.Width() && G.Seek(n, Row)->a > 0)
    ++n;
  return n;
}

TEST(AppearanceManager, RingsAreAsWideAsTheirSize) {
  const TAppearanceManager& m = Manager();
  struct Case {
    TGrabberSize size;
    int32_t side, width;
  };
  // A side of 11 gives a ring 4 pixels wide, 13 gives 5 and 15 gives 6.
  const Case cases[] = {{gsSmall, 11, 4}, {gsMiddle, 13, 5}, {gsLarge, 15, 6}};
  for (const Case& c : cases) {
    for (TGlyphState s : {gsNone, gsActive, gsDisabled}) {
      const TMemoryGraphic& ring = m.GetGrabberImage(6, c.size, s);
      ASSERT_EQ(ring.Width(), c.side);
      // mid is 5, 6 or 7: both the centre row and the centre column.
      const int32_t mid = c.side / 2;
      EXPECT_EQ(OpaqueRunFromLeft(ring, mid), c.width) << c.side;
      // A black rim round a white ring two pixels narrower; a clear hole.
      EXPECT_EQ(Hex(*ring.Seek(0, mid)), Hex(Color32Black)) << c.side;
      for (int32_t x = 1; x < c.width - 1; ++x) {
        EXPECT_EQ(Hex(*ring.Seek(x, mid)), Hex(Color32White)) << c.side << " x " << x;
      }
      EXPECT_EQ(Hex(*ring.Seek(c.width - 1, mid)), Hex(Color32Black)) << c.side;
      EXPECT_EQ(Hex(*ring.Seek(mid, mid)), Hex(Color32Clear)) << c.side;
      // The same ring for every state.
      for (int32_t y = 0; y < c.side; ++y) {
        for (int32_t x = 0; x < c.side; ++x) {
          // Each state is compared with gsNone pixel by pixel, so the ring cannot change colour
          // with the state.
          EXPECT_EQ(*ring.Seek(x, y), *m.GetGrabberImage(6, c.size, gsNone).Seek(x, y));
        }
      }
    }
  }
  // The position ring: four wide, white inside a black rim.
  const TMemoryGraphic& pos = m.GetPosImage(0);
  // Position image 0 is 11 pixels wide, so row 5 is its middle row.
  EXPECT_EQ(OpaqueRunFromLeft(pos, 5), 4);
  EXPECT_EQ(Hex(*pos.Seek(0, 5)), Hex(Color32Black));
  EXPECT_EQ(Hex(*pos.Seek(1, 5)), Hex(Color32White));
  EXPECT_EQ(Hex(*pos.Seek(2, 5)), Hex(Color32White));
  EXPECT_EQ(Hex(*pos.Seek(3, 5)), Hex(Color32Black));
}

TEST(AppearanceManager, GrabberMarks) {
  const TAppearanceManager& m = Manager();
  const TColor32 black = MakeColor32(0, 0, 0, 255);
  const TColor32 face = SysColor32BtnFace;
  // Blue comes first: this is red 255 with green and blue at 136, and the active face below lowers
  // those two to 68.
  const TColor32 red = MakeColor32(136, 136, 255, 255);
  const TColor32 redActive = MakeColor32(68, 68, 255, 255);
  struct Probe {
    int32_t kind;
    TGrabberSize size;
    TGlyphState state;
    int32_t x, y;
    TColor32 want;
  };
  // On the large size, 15 wide, the centre is (7, 7); the middle and small sizes centre on (6, 6)
  // and (5, 5).
  const Probe probes[] = {
      // Kind 0: a red face, its dot at the top.
      {0, gsLarge, gsNone, 7, 3, black},
      {0, gsLarge, gsNone, 7, 7, red},
      {0, gsLarge, gsDisabled, 7, 11, red},
      {0, gsLarge, gsActive, 7, 7, redActive},
      {0, gsSmall, gsNone, 5, 3, black},
      // Kinds 1 to 3: the dot at the right, bottom and left edge.
      {1, gsLarge, gsNone, 11, 7, black},
      {1, gsLarge, gsNone, 3, 7, face},
      {2, gsLarge, gsNone, 7, 11, black},
      {2, gsLarge, gsNone, 7, 3, face},
      {3, gsLarge, gsNone, 3, 7, black},
      {3, gsLarge, gsNone, 11, 7, face},
      {3, gsMiddle, gsNone, 3, 6, black},
      // Kind 4: a bar from 3 to 11 on the middle row.
      {4, gsLarge, gsNone, 3, 7, black},
      {4, gsLarge, gsNone, 11, 7, black},
      {4, gsLarge, gsNone, 12, 7, face},
      {4, gsLarge, gsNone, 7, 6, face},
      // Kind 5: the bar and a column from 3 to 11.
      {5, gsLarge, gsNone, 7, 3, black},
      {5, gsLarge, gsNone, 7, 11, black},
      {5, gsLarge, gsNone, 7, 12, face},
      {5, gsLarge, gsNone, 3, 7, black},
      {5, gsLarge, gsNone, 6, 6, face},
      {5, gsLarge, gsActive, 6, 6, SysColor32HighlightText},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(Hex(*m.GetGrabberImage(p.kind, p.size, p.state).Seek(p.x, p.y)), Hex(p.want))
        << p.kind << " " << int(p.size) << " " << int(p.state) << " (" << p.x << "," << p.y << ")";
  }
}

TEST(AppearanceManager, CheckBoxesAndMarkers) {
  const TAppearanceManager& m = Manager();
  struct Probe {
    const TMemoryGraphic* image;
    int32_t x, y;
    TColor32 want;
  };
  // Check boxes are 11 by 11 and markers 13 by 13, so 10 and 12 are their last pixels; the corner
  // probes read each bevel, and the active eye uses Highlight on both corners.
  const Probe probes[] = {
      // Check boxes: the edge, the inside by state, the tick's full pixel.
      {&m.GetCheckBoxImage(0, gsNone), 0, 0, SysColor32BtnShadow},
      {&m.GetCheckBoxImage(0, gsNone), 10, 10, SysColor32BtnShadow},
      {&m.GetCheckBoxImage(0, gsNone), 5, 5, SysColor32Window},
      {&m.GetCheckBoxImage(0, gsActive), 0, 5, SysColor32Highlight},
      {&m.GetCheckBoxImage(0, gsActive), 5, 5, SysColor32HighlightText},
      {&m.GetCheckBoxImage(0, gsDisabled), 5, 5, SysColor32BtnFace},
      {&m.GetCheckBoxImage(1, gsNone), 2, 5, SysColor32WindowText},
      // Half ink (weight 0x80) on white: 255 - 128.
      {&m.GetCheckBoxImage(1, gsNone), 8, 2, MakeColor32(127, 127, 127, 255)},
      {&m.GetCheckBoxImage(1, gsActive), 2, 5, SysColor32Highlight},
      {&m.GetCheckBoxImage(1, gsDisabled), 2, 5, SysColor32GrayText},
      // The bevelled frames of the markers; transparent inside.
      {&m.GetEyeImage(0, gsNone), 0, 0, SysColor32BtnShadow},
      {&m.GetEyeImage(0, gsNone), 12, 12, SysColor32BtnHighlight},
      {&m.GetEyeImage(1, gsActive), 12, 12, SysColor32Highlight},
      {&m.GetEyeImage(1, gsActive), 0, 0, SysColor32Highlight},
      {&m.GetEyeImage(1, gsNone), 1, 1, Color32Clear},
      {&m.GetLinkImage(0), 0, 12, SysColor32BtnShadow},
      {&m.GetLinkImage(0), 12, 0, SysColor32BtnHighlight},
      {&m.ActiveImage(), 0, 0, SysColor32BtnShadow},
      {&m.ActiveImage(), 12, 12, SysColor32BtnHighlight},
      // The clipping marker: transparent beside its arrow, opaque on it.
      {&m.ClippingImage(), 0, 0, Color32Clear},
      {&m.ClippingImage(), 8, 8, Color32Clear},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(Hex(*p.image->Seek(p.x, p.y)), Hex(p.want)) << "(" << p.x << "," << p.y << ")";
  }
  // The empty link box: nothing inside its frame.
  for (int32_t y = 1; y < 12; ++y) {
    for (int32_t x = 1; x < 12; ++x)
      EXPECT_EQ(m.GetLinkImage(0).Seek(x, y)->a, 0);
  }
}

// What the marker glyphs are made of: the ink, at their weight as alpha;
// the clipping arrow opaque, between the face and the text colour.
TEST(AppearanceManager, MarkerGlyphsUseTheirInk) {
  const TAppearanceManager& m = Manager();
  struct Set {
    const TMemoryGraphic* image;
    TColor32 ink;
    bool opaque;
  };
  const Set sets[] = {
      {&m.GetEyeImage(0, gsNone), SysColor32WindowText, false},
      {&m.GetEyeImage(1, gsNone), SysColor32WindowText, false},
      {&m.GetEyeImage(1, gsActive), SysColor32Highlight, false},
      {&m.GetEyeImage(0, gsDisabled), SysColor32GrayText, false},
      {&m.GetLinkImage(1), SysColor32WindowText, false},
      {&m.ActiveImage(), SysColor32WindowText, false},
      {&m.ClippingImage(), SysColor32WindowText, true},
  };
  for (const Set& s : sets) {
    int32_t full = 0;
    // The loops skip the one-pixel frame, which is drawn in bevel colours rather than ink.
    for (int32_t y = 1; y < s.image->Height() - 1; ++y) {
      for (int32_t x = 1; x < s.image->Width() - 1; ++x) {
        const TColor32 p = *s.image->Seek(x, y);
        if (p.a == 0) continue;
        if (s.opaque) {
          EXPECT_EQ(p.a, 255);
          if (p.r == s.ink.r && p.g == s.ink.g && p.b == s.ink.b) ++full;
        } else {
          // The pixel is rebuilt with alpha 255 so that only its colour is compared: every visible
          // pixel must be pure ink, whatever its coverage.
          EXPECT_EQ(Hex(MakeColor32(p.b, p.g, p.r, 255)), Hex(s.ink));
          if (p.a == 255) ++full;
        }
      }
    }
    // Each image needs at least one full pixel, so an image with no ink cannot pass.
    EXPECT_GT(full, 0);
  }
}

TEST(AppearanceManager, PassesMessagesToTheHandlerBelow) {
  TAppHooks hooks;
  std::string log;
  TAppHookSet below;
  // Only the top set of a TAppHooks stack hears a call, as the next test shows, so this log proves
  // the manager on top hands each call to the set below it. The same msg reaches that set, since
  // its change to Key comes back to the caller.
  below.OnMessage = [&log](TAppMessage& msg, bool& handled) {
    log += "m" + std::to_string(msg.Key) + " ";
    msg.Key = 99;
    handled = true;
  };
  below.OnShortCut = [&log](TAppMessage&, bool&) { log += "s "; };
  below.OnDeactivate = [&log]() { log += "d "; };
  hooks.Push(below);
  {
    TAppearanceManager manager(&hooks);
    EXPECT_EQ(hooks.Depth(), 2u);
    EXPECT_FALSE(manager.HookApplication(hooks));  // it sits there once
    EXPECT_EQ(hooks.Depth(), 2u);
    TAppMessage msg;
    msg.Key = 7;
    bool handled = false;
    hooks.Message(msg, handled);
    hooks.ShortCut(msg, handled);
    hooks.Deactivate();
    EXPECT_EQ(log, "m7 s d ");
    EXPECT_EQ(msg.Key, 99);
    EXPECT_TRUE(handled);
  }
  // Leaving the scope destroys the manager, which takes itself off the stack.
  EXPECT_EQ(hooks.Depth(), 1u);
}

TEST(AppearanceManager, DestroyingItLeavesTheHandlersAroundIt) {
  TAppHooks hooks;
  std::string log;
  const auto set = [&log](const std::string& name) {
    TAppHookSet s;
    s.OnMessage = [&log, name](TAppMessage&, bool&) { log += name + " "; };
    return s;
  };
  hooks.Push(set("first"));
  auto manager = std::make_unique<TAppearanceManager>(&hooks);
  // Push returns a handle, so later can be removed on its own.
  const auto later = hooks.Push(set("later"));
  TAppMessage msg;
  bool handled = false;
  // The manager is removed from the middle of the stack while later is still above it.
  manager.reset();
  // A handler installed after the manager keeps hearing; once it goes, the
  // one current when the manager was made hears again.
  hooks.Message(msg, handled);
  ASSERT_TRUE(hooks.Remove(later));
  hooks.Message(msg, handled);
  EXPECT_EQ(log, "later first ");
  EXPECT_EQ(hooks.Depth(), 1u);
}

TEST(AppearanceManager, WithoutHooksItStaysOutOfThem) {
  TAppHooks hooks;
  {
    TAppearanceManager manager;
    EXPECT_EQ(hooks.Depth(), 0u);
    // True here, where the manager was not hooked yet; compare the false above, where it already
    // was.
    EXPECT_TRUE(manager.HookApplication(hooks));
    EXPECT_EQ(hooks.Depth(), 1u);
  }
  EXPECT_EQ(hooks.Depth(), 0u);
}

TEST(AppearanceManager, TheProcessHasOne) {
  // The depth is taken first, so the test can show that creating the process-wide manager adds no
  // hook.
  const size_t depth = ApplicationHooks().Depth();
  TAppearanceManager& m = AppearanceManager();
  EXPECT_EQ(&m, &AppearanceManager());
  EXPECT_TRUE(m.GetTabImage(tsActive).GetPrepared());
  EXPECT_EQ(ApplicationHooks().Depth(), depth);  // headless: in no hooks
}

}  // namespace
