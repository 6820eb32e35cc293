/*
 * Tests the palette reader and writers for the kinds chosen by file extension: binary ".qpt", text
 * ".pcs" and ".txt", and ".aco". Small byte builders lay out each format's fields, so a read can
 * be checked field by field and a write compared byte for byte. Loads go through the fixture's
 * Load, which writes the bytes into a test folder, collects the warnings raised and resets kind.
 * The -5 size sentinel shows which loads leave the sizes untouched. ScopedConfirm installs Answer
 * as the confirmation hook, to drive the CMYK question and count it.
 */
#include "main/toolwindow/palFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/raster/warning.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Little-endian, low byte first: 0x11223344 is pushed as 44 33 22 11.
void Le32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}
// Big-endian, high byte first, keeping only the low 16 bits: 0x0102 is pushed as 01 02.
void Be16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// A ".qpt" file by its table: magic, size, cell w/h, columns, rows, count,
// reserved, the colours.
std::vector<uint8_t> QptBytes(uint8_t w, uint8_t h, uint8_t cols, uint8_t rows, int32_t count,
                              const std::vector<uint32_t>& colours) {
  std::vector<uint8_t> b{'Q', 'P', 'A', 'L'};
  // The size field counts the bytes after it: 4 size bytes, 4 count bytes and 4 reserved bytes
  // make 12, plus 4 per colour, so three colours give 24. The whole header before the colours is
  // 20 bytes.
  Le32(b, 12 + 4 * uint32_t(colours.size()));
  b.insert(b.end(), {w, h, cols, rows});
  Le32(b, uint32_t(count));
  Le32(b, 0);
  for (uint32_t c : colours)
    Le32(b, c);
  return b;
}

// One ".aco" entry: a colour space word and four channel words, 10 bytes in the file.
struct SAcoEntry {
  uint16_t space, w, x, y, z;
};
// Version, count and entries, all big-endian 16-bit words, so the header is 4 bytes. The count is
// written as given, even when it does not match the entries.
std::vector<uint8_t> AcoBytes(uint16_t version, uint16_t count,
                              const std::vector<SAcoEntry>& entries) {
  std::vector<uint8_t> b;
  Be16(b, version);
  Be16(b, count);
  for (const SAcoEntry& e : entries)
    for (uint16_t v : {e.space, e.w, e.x, e.y, e.z})
      Be16(b, v);
  return b;
}

std::vector<uint8_t> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

// Answers every question with one button and counts the questions.
TModalResult gAnswer = mrNo;
int gAsked = 0;
std::string gQuestion;
TModalResult Answer(std::string_view text, uint32_t buttons) {
  // Each question is counted and its text kept. Every question must offer exactly the Yes and No
  // buttons.
  ++gAsked;
  gQuestion = std::string(text);
  EXPECT_EQ(buttons, kPaletteConfirmYes | kPaletteConfirmNo);
  return gAnswer;
}
// Installs Answer for the life of the scope and restores the previous hook on destruction. It also
// resets the counters, so each scope sees only its own questions.
class ScopedConfirm {
 public:
  explicit ScopedConfirm(TModalResult answer) : old_(InstallPaletteConfirm(&Answer)) {
    gAnswer = answer;
    gAsked = 0;
    gQuestion.clear();
  }
  ~ScopedConfirm() { InstallPaletteConfirm(old_); }

 private:
  TPaletteConfirm old_;
};

class PaletteFileTest : public testsupport::CFileTestDir {
 protected:
  // LoadPaletteFile on the bytes under name; the warnings land in warned.
  int32_t Load(const char* name, const std::vector<uint8_t>& bytes) {
    WriteFile(Path(name), bytes);
    WarningCollector collect;
    // kind is reset before each load so that a load which never sets it stays visible as -1.
    kind = -1;
    const int32_t n = LoadPaletteFile(Path(name), kind, colours, repeat, item);
    warned = collect.messages();
    return n;
  }
  int32_t kind = -1;
  std::vector<TColor32> colours;
  // Sizes start at -5 so a test can tell a size that was read or clamped from one that was never
  // written.
  TPaletteSize repeat{-5, -5}, item{-5, -5};
  std::vector<std::string> warned;
};

// Only the final extension counts, in any case. A dot in a folder name or a further extension such
// as ".bak" gives pkNone.
TEST(PaletteKindTest, ExtensionWithoutRegardToCase) {
  const struct {
    const char* path;
    int32_t kind;
  } cases[] = {
      {"a/b.qpt", pkQpt},       {"b.QPT", pkQpt},      {"c.pcs", pkPcs},  {"c.PCS", pkPcs},
      {"d.Txt", pkTxt},         {"e.aco", pkAco},      {"x.bmp", pkNone}, {"noext", pkNone},
      {"dir.qpt/file", pkNone}, {"f.qpt.bak", pkNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaletteKindOfFile(c.path), c.kind) << c.path;
}

TEST_F(PaletteFileTest, QptBytesReadBackAndWrittenAsTheTableSays) {
  const std::vector<uint32_t> raw{0x11223344u, 0xFF0000FFu, 0x00000000u};
  ASSERT_EQ(Load("p.qpt", QptBytes(16, 24, 10, 3, 3, raw)), 3);
  EXPECT_TRUE(warned.empty());
  EXPECT_EQ(kind, pkQpt);
  // The colour word 0x11223344 is stored as its file bytes in order: 44, 33, 22, 11.
  EXPECT_EQ(colours[0], (TColor32{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(colours[1], (TColor32{0xFF, 0, 0, 0xFF}));
  EXPECT_EQ(item, (TPaletteSize{16, 24}));
  EXPECT_EQ(repeat, (TPaletteSize{10, 3}));
  // The writer gives the very bytes, fourth bytes included.
  ASSERT_TRUE(SavePaletteQpt(Path("w.qpt"), colours.data(), 3, repeat, item));
  EXPECT_EQ(ReadFile(Path("w.qpt")), QptBytes(16, 24, 10, 3, 3, raw));
}

// Cell sizes are clamped to 8..64 and column and row counts to 1..64. For example, width 4 becomes
// 8, height 200 becomes 64, 0 columns become 1, 65 rows become 64, and 255 becomes 64.
TEST_F(PaletteFileTest, QptSizesAreClamped) {
  const struct {
    uint8_t w, h, cols, rows;
    TPaletteSize item, repeat;
  } cases[] = {
      {4, 200, 0, 65, {8, 64}, {1, 64}},
      {8, 64, 1, 64, {8, 64}, {1, 64}},
      {255, 0, 255, 0, {64, 8}, {64, 1}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load("s.qpt", QptBytes(c.w, c.h, c.cols, c.rows, 1, {1})), 1);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(repeat, c.repeat);
  }
}

// A negative count, even INT32_MIN, or a wrong magic fails with -1 and leaves the sizes untouched.
// A count beyond the colours present reads those present and warns with the shortfall: 5 against 2
// gives 3, and INT32_MAX gives INT32_MAX - 2. A zero count reads nothing and raises the no-data
// warning.
TEST_F(PaletteFileTest, QptDamagedHeadersAndCounts) {
  const std::vector<uint32_t> two{1, 2};
  struct SCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t result;
    std::vector<std::string> warned;
  };
  std::vector<uint8_t> magic = QptBytes(8, 8, 1, 1, 2, two);
  magic[0] = 'X';
  const SCase cases[] = {
      {"negative count",
       QptBytes(8, 8, 1, 1, -1, two),
       -1,
       {"パレットファイルのロードに失敗しました"}},
      {"most negative",
       QptBytes(8, 8, 1, 1, INT32_MIN, two),
       -1,
       {"パレットファイルのロードに失敗しました"}},
      {"huge count",
       QptBytes(8, 8, 1, 1, INT32_MAX, two),
       2,
       {std::to_string(INT32_MAX - 2) + "個のパレットが読み込めませんでした"}},
      {"count beyond the file",
       QptBytes(8, 8, 1, 1, 5, two),
       2,
       {"3個のパレットが読み込めませんでした"}},
      {"zero count", QptBytes(8, 8, 1, 1, 0, two), 0, {"扱えないパレットデータ形式でした"}},
      {"other magic", magic, -1, {"パレットファイルのロードに失敗しました"}},
  };
  for (const SCase& c : cases) {
    // Load does not reset the sizes, so each case restores the sentinel itself.
    repeat = item = {-5, -5};
    EXPECT_EQ(Load("d.qpt", c.bytes), c.result) << c.what;
    EXPECT_EQ(warned, c.warned) << c.what;
    if (c.result < 0) {
      EXPECT_EQ(item, (TPaletteSize{-5, -5})) << c.what;
    }
  }
}

// Any cut below the 20-byte header fails with -1. From 20 bytes on, each whole 4-byte word is one
// colour. For example, 27 bytes give (27 - 20) / 4 = 1 colour and a warning counting 2 missing.
TEST_F(PaletteFileTest, QptTruncatedAtEveryByte) {
  const std::vector<uint8_t> whole = QptBytes(8, 8, 1, 1, 3, {1, 2, 3});
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
    const int32_t got = Load("t.qpt", cut);
    if (n < 20) {
      EXPECT_EQ(got, -1) << n;
      EXPECT_EQ(warned, std::vector<std::string>{"パレットファイルのロードに失敗しました"}) << n;
    } else {
      const int32_t complete = int32_t((n - 20) / 4);
      EXPECT_EQ(got, complete) << n;
      ASSERT_EQ(warned.size(), 1u) << n;
      EXPECT_EQ(warned[0],
                complete == 0 ? std::string("扱えないパレットデータ形式でした")
                              : std::to_string(3 - complete) + "個のパレットが読み込めませんでした")
          << n;
    }
  }
}

// One collector spans all three loads. A missing file fails with -1 whatever its kind, while an
// unknown extension returns 0, reports pkNone and raises a different warning.
TEST_F(PaletteFileTest, MissingFileAndUnknownKind) {
  int32_t k = -1;
  WarningCollector collect;
  EXPECT_EQ(LoadPaletteFile(Path("none.qpt"), k, colours, repeat, item), -1);
  EXPECT_EQ(LoadPaletteFile(Path("none.aco"), k, colours, repeat, item), -1);
  WriteFile(Path("x.bmp"), {1, 2, 3});
  EXPECT_EQ(LoadPaletteFile(Path("x.bmp"), k, colours, repeat, item), 0);
  EXPECT_EQ(k, pkNone);
  EXPECT_EQ(collect.messages(),
            (std::vector<std::string>{"パレットファイルのロードに失敗しました",
                                      "パレットファイルのロードに失敗しました",
                                      "読み込むことのできないパレット形式です"}));
}

TEST_F(PaletteFileTest, TextWrittenAsTheTableSaysAndReadBack) {
  const TColor32 c[] = {{255, 0, 36, 255}, {7, 8, 9, 0}};
  for (const bool crlf : {false, true}) {
    const char* name = crlf ? "w.txt" : "w.pcs";
    // Lines end in CR LF when crlf is set, otherwise in a lone CR. ROWS and COLS come from
    // repeat's second and first values, and WIDTH and HEIGHT from item.
    ASSERT_TRUE(SavePaletteText(Path(name), c, 2, crlf, {5, 6}, {20, 30}));
    const std::string e = crlf ? "\r\n" : "\r";
    // Each channel is written as three digits, R from the colour's third byte and B from its
    // first: {255, 0, 36} becomes "R:036, G:000, B:255".
    const std::string expected = "ROWS 6" + e + "COLS 5" + e + "WIDTH 20" + e + "HEIGHT 30" + e +
                                 "TEXTHEIGHT 0" + e + "SPACING 1" + e + "R:036, G:000, B:255" + e +
                                 "R:009, G:008, B:007" + e;
    EXPECT_EQ(ReadFile(Path(name)), Text(expected));
    int32_t declared = 0;
    ASSERT_EQ(ReadPaletteText(Path(name), colours, declared, repeat, item), 2);
    EXPECT_EQ(declared, 2);
    // The text form carries no fourth byte, so it reads back as 0.
    EXPECT_EQ(colours[0], (TColor32{255, 0, 36, 0}));  // fourth byte 0
    EXPECT_EQ(colours[1], (TColor32{7, 8, 9, 0}));
    EXPECT_EQ(repeat, (TPaletteSize{5, 6}));
    EXPECT_EQ(item, (TPaletteSize{20, 30}));
  }
}

// Keywords are matched in any case and spaces around values are allowed. Missing size lines
// default to repeat {1, 1} and item {8, 8}. Oversized numbers keep their low bits: a blue of 300
// is stored as 44, and a red of 4294967297 as 1. A width that is out of range clamps to 64 and
// ROWS 0 to 1. A tab after a keyword leaves it empty, a word that does not parse is skipped, and a
// later keyword on the same line fills the same colour, so a line gives at most one colour.
TEST_F(PaletteFileTest, TextStatements) {
  const struct {
    const char* what;
    const char* text;
    std::vector<TColor32> colours;
    TPaletteSize repeat, item;
  } cases[] = {
      {"lower case, spaces, a blue of 300",
       "rows 2\ncols 3\nwidth 10\nheight 12\n"
       "r: 1 , g:  2 ,b:300\n",
       {{44, 2, 1, 0}},
       {3, 2},
       {10, 12}},
      {"no size lines", "R:1, G:2, B:3\n", {{3, 2, 1, 0}}, {1, 1}, {8, 8}},
      {"last line without a break",
       "R:1, G:2, B:3\nR:4, G:5, B:6",
       {{3, 2, 1, 0}, {6, 5, 4, 0}},
       {1, 1},
       {8, 8}},
      {"a tab is no space, bad words skipped",
       "R:\t5 G:x7 G:9 B:1 junk R:2\r\n",
       {{1, 9, 2, 0}},
       {1, 1},
       {8, 8}},
      {"a keyword without digits before another", "R: G:5,B:\n", {{0, 5, 0, 0}}, {1, 1}, {8, 8}},
      {"partial colours, empty lines, CR LF",
       "G:5\r\n\r\n\r\nB:6\r\nTEXTHEIGHT 3\r\nSPACING 9",
       {{0, 5, 0, 0}, {6, 0, 0, 0}},
       {1, 1},
       {8, 8}},
      {"huge numbers",
       "WIDTH 99999999999999999999\nROWS 0\nR:4294967297\n",
       {{0, 0, 1, 0}},
       {1, 1},
       {64, 8}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load("t.pcs", Text(c.text)), int32_t(c.colours.size())) << c.what;
    EXPECT_TRUE(warned.empty()) << c.what;
    EXPECT_EQ(colours, c.colours) << c.what;
    EXPECT_EQ(repeat, c.repeat) << c.what;
    EXPECT_EQ(item, c.item) << c.what;
  }
}

// 1000 colour lines must all be kept, so the array has to grow. Red keeps the low byte: 999 is
// stored as 231 and 256 as 0.
TEST_F(PaletteFileTest, TextManyColoursGrowTheArray) {
  std::string s;
  for (int i = 0; i < 1000; ++i)
    s += "R:" + std::to_string(i) + "\n";
  ASSERT_EQ(Load("m.txt", Text(s)), 1000);
  EXPECT_EQ(colours[999].r, uint8_t(999));
  EXPECT_EQ(colours[256].r, 0);
}

// Size lines without any colour give 0 colours and the no-data warning, and the sizes are not
// stored.
TEST_F(PaletteFileTest, TextWithoutColoursKeepsTheSizes) {
  EXPECT_EQ(Load("e.txt", Text("ROWS 3\nCOLS 4\n")), 0);
  EXPECT_EQ(warned, std::vector<std::string>{"扱えないパレットデータ形式でした"});
  EXPECT_EQ(repeat, (TPaletteSize{-5, -5}));
}

TEST_F(PaletteFileTest, AcoBytesReadBackAndRoundTrip) {
  // Each entry is converted according to its space word, of which only the low byte counts. The
  // fourth byte of the result records the kind: 0 for RGB, 1 for HSB, 2 for grey, 3 for CMYK. RGB
  // channels are divided down by 257 into the colour's third, second and first bytes, so 32896
  // becomes 128. Grey runs on 0..10000, so 10000 gives 255 and 5000 gives 127.
  const SAcoEntry entries[] = {
      {0, 65535, 0, 32896, 0},      // RGB
      {0x0100, 257 * 10, 0, 0, 0},  // only the low byte of the space counts
      {8, 10000, 0, 0, 0},          // grey
      {8, 5000, 0, 0, 0},
      {1, 0, 0, 65535, 0},              // HSB: no saturation, full brightness
      {1, 0, 65535, 65535, 0},          // red
      {1, 21846, 65535, 65535, 0},      // 120 degrees: green
      {2, 65535, 65535, 65535, 65535},  // no ink: white
      {2, 0, 65535, 65535, 65535},      // full cyan
  };
  ASSERT_EQ(Load("a.aco", AcoBytes(1, 9, {std::begin(entries), std::end(entries)})), 9);
  EXPECT_TRUE(warned.empty());
  const std::vector<TColor32> expected{
      {128, 0, 255, 0}, {0, 0, 10, 0},  {255, 255, 255, 2}, {127, 127, 127, 2}, {255, 255, 255, 1},
      {0, 0, 255, 1},   {0, 255, 0, 1}, {255, 255, 255, 3}, {255, 255, 0, 3},
  };
  EXPECT_EQ(colours, expected);
  EXPECT_EQ(repeat, (TPaletteSize{-5, -5}));  // ".aco" carries no sizes

  const TColor32 c[] = {{1, 2, 3, 255}, {0, 128, 255, 9}};
  // The writer scales each byte by 257 and always writes space 0, so the colours read back as RGB
  // with fourth byte 0.
  ASSERT_TRUE(SavePaletteAco(Path("w.aco"), c, 2));
  EXPECT_EQ(ReadFile(Path("w.aco")),
            AcoBytes(1, 2, {{0, 3 * 257, 2 * 257, 257, 0}, {0, 255 * 257, 128 * 257, 0, 0}}));
  int32_t declared = 0;
  ASSERT_EQ(ReadPaletteAco(Path("w.aco"), colours, declared), 2);
  EXPECT_EQ(colours, (std::vector<TColor32>{{1, 2, 3, 0}, {0, 128, 255, 0}}));
}

TEST_F(PaletteFileTest, AcoLabSkippedAndVersionZero) {
  // A Lab entry (space 7) is skipped and counted as one colour not read. Version 0 raises its own
  // warning, then the no-data warning, and yields 0 colours.
  EXPECT_EQ(Load("l.aco", AcoBytes(1, 2, {{7, 1, 2, 3, 0}, {0, 0, 0, 0, 0}})), 1);
  EXPECT_EQ(warned, std::vector<std::string>{"1個のパレットが読み込めませんでした"});
  EXPECT_EQ(Load("v.aco", AcoBytes(0, 1, {{0, 0, 0, 0, 0}})), 0);
  EXPECT_EQ(warned,
            (std::vector<std::string>{"Invalid ACO version!", "扱えないパレットデータ形式でした"}));
}

TEST_F(PaletteFileTest, AcoTruncatedAtEveryByte) {
  const std::vector<uint8_t> whole = AcoBytes(1, 2, {{0, 1, 2, 3, 0}, {8, 100, 0, 0, 0}});
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
    // The header is 4 bytes and each entry 10. For example, a 17-byte cut holds one whole entry
    // and warns of one missing; below 14 bytes no entry is whole.
    const int32_t complete = n < 4 ? 0 : int32_t((n - 4) / 10);
    EXPECT_EQ(Load("t.aco", cut), complete) << n;
    ASSERT_EQ(warned.size(), 1u) << n;
    EXPECT_EQ(warned[0], complete == 0 ? std::string("扱えないパレットデータ形式でした")
                                       : std::string("1個のパレットが読み込めませんでした"))
        << n;
  }
  // A count far beyond the entries there.
  EXPECT_EQ(Load("h.aco", AcoBytes(1, 65535, {{0, 1, 2, 3, 0}})), 1);
  EXPECT_EQ(warned, std::vector<std::string>{"65534個のパレットが読み込めませんでした"});
}

TEST_F(PaletteFileTest, CmykQuestionYesDropsNoKeeps) {
  const std::vector<uint8_t> bytes =
      AcoBytes(1, 3, {{2, 0, 65535, 65535, 65535}, {0, 65535, 0, 0, 0}, {2, 0, 0, 0, 0}});
  // The question carries the total number of colours and the number of CMYK colours, here 3 and 2.
  const std::string question =
      "CMYKパレットは正常に色を変換できません\rCMYKパレットは破棄してよいですか？ (3色中2色)";
  {
    // Yes drops both CMYK colours and keeps only the RGB one, with red at 255.
    ScopedConfirm answer(mrYes);
    EXPECT_EQ(Load("c.aco", bytes), 1);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(gQuestion, question);
    EXPECT_EQ(colours, (std::vector<TColor32>{{0, 0, 255, 0}}));
  }
  {
    ScopedConfirm answer(mrNo);
    EXPECT_EQ(Load("c.aco", bytes), 3);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(colours.size(), 3u);
  }
  // Headless (no confirmation installed) the colours are kept.
  const TPaletteConfirm none = InstallPaletteConfirm(nullptr);
  EXPECT_EQ(Load("c.aco", bytes), 3);
  InstallPaletteConfirm(none);
  // No CMYK colour: no question.
  ScopedConfirm answer(mrYes);
  EXPECT_EQ(Load("r.aco", AcoBytes(1, 1, {{0, 1, 1, 1, 0}})), 1);
  EXPECT_EQ(gAsked, 0);
}

// The 16-bit count field caps a file at 65535 colours. 65536 are refused with no file created, and
// 65535 are written and read back in full.
TEST_F(PaletteFileTest, AcoRefusesMoreThan65535Colours) {
  std::vector<TColor32> many(65536, TColor32{1, 2, 3, 4});
  EXPECT_FALSE(SavePaletteAco(Path("big.aco"), many.data(), 65536));
  EXPECT_EQ(FileCount(), 0u);
  ASSERT_TRUE(SavePaletteAco(Path("max.aco"), many.data(), 65535));
  int32_t declared = 0;
  EXPECT_EQ(ReadPaletteAco(Path("max.aco"), colours, declared), 65535);
  EXPECT_EQ(declared, 65535);
}

// Writers refuse a negative count and a path whose folder does not exist, and no file is left
// behind in either case.
TEST_F(PaletteFileTest, WritersRefuseBadCountsAndFolders) {
  const TColor32 c{1, 2, 3, 4};
  const std::string inMissing = Path("no/such/x");
  EXPECT_FALSE(SavePaletteQpt(Path("n.qpt"), &c, -1, {1, 1}, {8, 8}));
  EXPECT_FALSE(SavePaletteText(Path("n.txt"), &c, -1, true, {1, 1}, {8, 8}));
  EXPECT_FALSE(SavePaletteAco(Path("n.aco"), &c, -1));
  EXPECT_FALSE(SavePaletteQpt(inMissing + ".qpt", &c, 1, {1, 1}, {8, 8}));
  EXPECT_FALSE(SavePaletteText(inMissing + ".pcs", &c, 1, false, {1, 1}, {8, 8}));
  EXPECT_FALSE(SavePaletteAco(inMissing + ".aco", &c, 1));
  EXPECT_EQ(FileCount(), 0u);
}

}  // namespace
