/*
 * Tests TSettingsStore, which holds typed int, float and str values under named sections and
 * converts them to and from a text form. Round trips through ToText and LoadFromText check that
 * awkward names and values, escapes and double bit patterns come back exactly, and that a value
 * read as another type counts as missing. Lines that are damaged on load are invisible to reads,
 * names and writes, yet are written back where they stood, with new values going to sound
 * sections. The file tests use a directory fixture to check that a save creates folders, that
 * unreadable files and failed saves are handled, and how the config path follows XDG_CONFIG_HOME
 * and HOME.
 */
#include "main/ui/settingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/fileSizeLimit.h"
#include "support/fileTestDir.h"
#include "support/scopedEnv.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Copies the characters into bytes so they can be compared with what ReadFile returns.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Texts that a line-based file could lose or misread.
const char* const kAwkwardTexts[] = {
    "",
    "plain",
    "two\nlines",
    "crlf\r\n",
    "a=b=c",
    "[not a section]",
    "]",
    "  leading blanks",
    "trailing blank ",
    " ",
    "\\n is not a newline",
    "tab\there",
    "\x01\x1f\x7f",
    "/home/ユーザー/絵/最近の作品.qri",
    "\xff\xfe not UTF-8",
    "str:int:5",
    "#;comment-like",
};

TEST(SettingsStore, AnyTextReadsBackAsSectionNameAndValue) {
  for (const char* raw : kAwkwardTexts) {
    const std::string text = raw;
    SCOPED_TRACE(text);
    TSettingsStore store;
    // The empty name is the top-level section, the one written with no header, so an empty text
    // uses "s" as its section instead.
    const std::string section = text.empty() ? "s" : text;
    store.WriteString(section, text, text);
    // A second name, the first with "#" appended, so ValueNames must list both names in the order
    // they were written.
    store.WriteInteger(section, text + "#", 7);
    TSettingsStore back;
    back.LoadFromText(store.ToText());
    std::string value = "untouched";
    int32_t number = 0;
    ASSERT_TRUE(back.ReadString(section, text, value));
    EXPECT_EQ(value, text);
    ASSERT_TRUE(back.ReadInteger(section, text + "#", number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(back.ValueNames(section), (std::vector<std::string>{text, text + "#"}));
  }
  // A NUL inside a string is kept too.
  const std::string withNul("a\0b", 3);
  TSettingsStore store;
  store.WriteString("s", "v", withNul);
  TSettingsStore back;
  back.LoadFromText(store.ToText());
  std::string value;
  ASSERT_TRUE(back.ReadString("s", "v", value));
  EXPECT_EQ(value, withNul);
}

// The expected text shows the format: name=type:value lines; top-level values come first with no
// header, and each section header follows a blank line. In a value, "=" is escaped as \=, a
// leading blank as \x20 and a newline as \n, and -0.0 is written as -0.
TEST(SettingsStore, TheFileIsReadableText) {
  TSettingsStore store;
  store.WriteInteger("", "Version", 5);
  store.WriteString("fileMRU", "path0", "/home/a b/x=1.qri");
  store.WriteString("fileMRU", "path1", " two\nlines");
  store.WriteFloat("View", "Zoom", 1.5);
  store.WriteFloat("View", "Tiny", -0.0);
  store.WriteInteger("View", "Shift", -12);
  EXPECT_EQ(store.ToText(),
            "Version=int:5\n"
            "\n"
            "[fileMRU]\n"
            "path0=str:/home/a b/x\\=1.qri\n"
            "path1=str:\\x20two\\nlines\n"
            "\n"
            "[View]\n"
            "Zoom=float:1.5\n"
            "Tiny=float:-0\n"
            "Shift=int:-12\n");
}

TEST(SettingsStore, AValueOfAnotherTypeIsMissing) {
  TSettingsStore store;
  store.WriteInteger("s", "int", 3);
  store.WriteFloat("s", "float", 2.5);
  store.WriteString("s", "str", "5");
  int32_t i = -1;
  double d = -1;
  std::string s = "untouched";
  // Each read of a value with another type, or from an unknown section, returns false and leaves
  // its output untouched.
  EXPECT_FALSE(store.ReadInteger("s", "str", i));
  EXPECT_FALSE(store.ReadInteger("s", "float", i));
  EXPECT_FALSE(store.ReadFloat("s", "int", d));
  EXPECT_FALSE(store.ReadString("s", "int", s));
  EXPECT_FALSE(store.ReadInteger("other", "int", i));
  EXPECT_EQ(i, -1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(s, "untouched");
  // A write of another type replaces the value in its place.
  store.WriteString("s", "int", "now text");
  EXPECT_FALSE(store.ReadInteger("s", "int", i));
  EXPECT_TRUE(store.ReadString("s", "int", s));
  // The retyped "int" keeps its place as the first name.
  EXPECT_EQ(store.ValueNames("s"), (std::vector<std::string>{"int", "float", "str"}));
}

TEST(SettingsStore, DamagedLinesReadAsMissingAndTheRestLoads) {
  // Lines that are skipped: one without "=", an unknown type tag, text after the digits,
  // 2147483648 out of int32 range, a leading "+", an empty value, two points, a hex float, a NaN
  // with a zero payload, the unknown escape \q, the cut-off \x4 and a backslash in a name. An
  // unclosed header, a header with a bad escape and an empty "[]" lose the lines under them up to
  // the next good header. The second [Good] adds to the first, and the CRLF line and the final
  // line with no newline both load.
  const std::string text =
      "Top=int:1\n"
      "[Good]\n"
      "First=int:10\n"
      "NoEquals\n"
      "Unknown=dword:5\n"
      "Word=int:12px\n"
      "Big=int:2147483648\n"
      "Plus=int:+3\n"
      "Empty=int:\n"
      "Frac=float:1.5.2\n"
      "Hex=float:0x1p3\n"
      "ZeroNan=float:nan(0x0)\n"
      "BadEscape=str:a\\qb\n"
      "CutEscape=str:a\\x4\n"
      "Back\\Name=int:4\n"
      "\x01raw=str:control bytes pass as they are\n"
      "Last=int:-2147483648\r\n"
      "[Broken\n"
      "Lost=int:7\n"
      "[Bad\\zName]\n"
      "AlsoLost=int:8\n"
      "[]\n"
      "StillLost=int:9\n"
      "[Good]\n"
      "Again=str:ok\n"
      "[Tail]\n"
      "NoNewline=int:3";
  TSettingsStore store;
  store.LoadFromText(text);
  // Only the value before the first header belongs to the top-level section.
  EXPECT_EQ(store.ValueNames(""), (std::vector<std::string>{"Top"}));
  EXPECT_EQ(store.ValueNames("Good"),
            (std::vector<std::string>{"First", "\x01raw", "Last", "Again"}));
  int32_t v = 0;
  EXPECT_TRUE(store.ReadInteger("Good", "Last", v));
  // INT32_MIN is in range and parses even with "\r" before the newline.
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_FALSE(store.SectionExists("Broken"));
  EXPECT_FALSE(store.SectionExists("Bad\\zName"));
  EXPECT_EQ(store.ValueNames("Tail"), (std::vector<std::string>{"NoNewline"}));
  for (const char* missing : {"NoEquals", "Unknown", "Word", "Big", "Plus", "Empty", "Frac", "Hex",
                              "ZeroNan", "BadEscape", "CutEscape", "Back\\Name", "Lost",
                              "AlsoLost", "StillLost"})
    EXPECT_FALSE(store.ValueExists("Good", missing)) << missing;
}

// Lines that did not parse are kept where they stood and written back as
// they were; reads, names and writes never see them.
TEST(SettingsStore, DamagedLinesSurviveAWriteBack) {
  const std::string text =
      "Top=int:1\n"
      "TopBad\n"
      "\n"
      "[Prefs\n"
      "Size=int:3\n"
      "\n"
      "[Other]\n"
      "x=bin:00\n"
      "y=int:2\n"
      "\n"
      "[Bad\\zName]\n"
      "z=int:1\n";
  TSettingsStore store;
  store.LoadFromText(text);
  // Loading and writing back with no change gives the text byte for byte.
  EXPECT_EQ(store.ToText(), text);
  int32_t v = 0;
  EXPECT_FALSE(store.SectionExists("Prefs"));
  EXPECT_FALSE(store.ReadInteger("Prefs", "Size", v));
  EXPECT_FALSE(store.ValueExists("Other", "x"));
  EXPECT_EQ(store.ValueNames(""), (std::vector<std::string>{"Top"}));
  EXPECT_EQ(store.ValueNames("Other"), (std::vector<std::string>{"y"}));
  // Writes and erases go to the sound sections only.
  store.WriteInteger("Prefs", "Size", 4);
  store.WriteInteger("Other", "w", 5);
  EXPECT_TRUE(store.DeleteValue("Other", "y"));
  // The damaged x cannot be deleted, and a section whose header is damaged cannot be erased.
  EXPECT_FALSE(store.DeleteValue("Other", "x"));
  EXPECT_FALSE(store.EraseSection("Bad\\zName"));
  EXPECT_TRUE(store.ReadInteger("Prefs", "Size", v));
  EXPECT_EQ(v, 4);
  const std::string written = store.ToText();
  EXPECT_EQ(written,
            "Top=int:1\n"
            "TopBad\n"
            "\n"
            "[Prefs\n"
            "Size=int:3\n"
            "\n"
            "[Other]\n"
            "x=bin:00\n"
            "w=int:5\n"
            "\n"
            "[Bad\\zName]\n"
            "z=int:1\n"
            "\n"
            "[Prefs]\n"
            "Size=int:4\n");
  TSettingsStore again;
  // Reloading the written text reproduces it, so the damaged lines stay put through repeated
  // saves.
  again.LoadFromText(written);
  EXPECT_EQ(again.ToText(), written);
}

TEST(SettingsStore, SectionsAreErasedWithTheirValues) {
  TSettingsStore store;
  store.WriteString("a", "x", "1");
  store.CreateSection("empty");
  store.WriteString("b", "y", "2");
  EXPECT_TRUE(store.SectionExists("empty"));
  EXPECT_TRUE(store.EraseSection("a"));
  EXPECT_FALSE(store.EraseSection("a"));
  EXPECT_FALSE(store.SectionExists("a"));
  EXPECT_TRUE(store.ValueNames("a").empty());
  // Erasing "a" drops its header and values; the empty section made by CreateSection is still
  // written as a header followed by a blank line.
  EXPECT_EQ(store.ToText(), "[empty]\n\n[b]\ny=str:2\n");
  EXPECT_TRUE(store.DeleteValue("b", "y"));
  EXPECT_FALSE(store.DeleteValue("b", "y"));
  // Deleting the last value leaves its section in place.
  EXPECT_TRUE(store.SectionExists("b"));
}

// Bit patterns tell -0.0 from 0.0 and keep NaNs with different payloads apart.
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

double FromBits(uint64_t b) { return std::bit_cast<double>(b); }

TEST(SettingsStore, EveryDoubleReadsBackBitForBit) {
  const double special[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            -1.0 / 3,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            FromBits(0x000FFFFFFFFFFFFF),  // the largest denormal
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            FromBits(0x7FF0000000000001),  // signalling, the smallest payload
                            FromBits(0xFFF8000000000000),  // negative quiet
                            FromBits(0xFFFFFFFFFFFFFFFF),
                            FromBits(0x7FF4000000000000),
                            double(std::numeric_limits<float>::max()),
                            double(std::numeric_limits<float>::denorm_min())};
  for (double d : special) {
    const std::string text = detail::FormatSettingsFloat(d);
    double back = 42;
    ASSERT_TRUE(detail::ParseSettingsFloat(text, back)) << text;
    EXPECT_EQ(Bits(back), Bits(d)) << text;
  }
  // A spread of bit patterns over every exponent and sign.
  uint64_t b = 0x0123456789ABCDEF;
  // A 64-bit linear congruential step over 200,000 rounds yields patterns of every sign and
  // exponent, NaNs with any payload included, and each one must come back exactly.
  for (int i = 0; i < 200000; ++i) {
    b = b * 6364136223846793005u + 1442695040888963407u;
    const std::string text = detail::FormatSettingsFloat(FromBits(b));
    double back = 0;
    ASSERT_TRUE(detail::ParseSettingsFloat(text, back)) << text;
    ASSERT_EQ(Bits(back), b) << text;
  }
  // A negative NaN is written with a minus sign and its whole 52-bit fraction in hex, quiet bit
  // included.
  EXPECT_EQ(detail::FormatSettingsFloat(FromBits(0xFFF8000000000001)), "-nan(0x8000000000001)");
}

TEST(SettingsStore, FloatTextsThatAreNotADouble) {
  // Refused: empty text, a lone sign, an extra point, a bare exponent, a hex float, surrounding
  // blanks, a zero payload (which would be infinity's bits), a payload of 2^52 that does not fit
  // in 52 bits, empty or non-hex payloads, a doubled or leading plus sign, and values that
  // underflow or overflow a double.
  for (const char* text : {"", "-", "1.5.2", "1e", "0x1p3", " 1", "1 ", "nan(0x0)",
                           "nan(0x10000000000000)", "nan(0x)", "nan(0xg)", "--1", "+1",
                           "1e-400", "1e400"}) {
    double v = 42;
    EXPECT_FALSE(detail::ParseSettingsFloat(text, v)) << text;
    // A refused parse leaves the output as it was.
    EXPECT_EQ(v, 42) << text;
  }
  // What a hand might write is taken.
  for (const char* text : {"inf", "-inf", "nan", "nan(12)", "1E3"}) {
    double v = 42;
    EXPECT_TRUE(detail::ParseSettingsFloat(text, v)) << text;
  }
}

// Path and FileCount, used below, come from this directory fixture.
class SettingsFile : public testsupport::CFileTestDir {};

TEST_F(SettingsFile, SavesMakeTheFolderAndReadBack) {
  TSettingsStore store;
  store.WriteString("fileMRU", "path0", "/x.qri");
  store.WriteFloat("View", "Zoom", 0.1);
  // The nested folders do not exist yet, so the save has to create them.
  const std::string path = Path("config/quillorama/quillorama.conf");
  ASSERT_TRUE(store.SaveToFile(path));
  TSettingsStore back;
  // This stale value shows that a load replaces the whole store and does not merge into it.
  back.WriteInteger("stale", "v", 1);
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_FALSE(back.SectionExists("stale"));
  EXPECT_EQ(back.ToText(), store.ToText());
  // A missing file is an empty store.
  ASSERT_TRUE(back.LoadFromFile(Path("none.conf")));
  EXPECT_EQ(back.ToText(), "");
  ASSERT_TRUE(back.LoadFromFile(Path("config/quillorama/quillorama.conf/below")));
}

TEST_F(SettingsFile, AFileThatCannotBeReadLoadsNothing) {
  std::filesystem::create_directories(Path("folder.conf"));
  TSettingsStore store;
  store.WriteInteger("s", "v", 1);
  // A folder cannot be read as a file, so the load returns false, and the store still ends up
  // empty.
  EXPECT_FALSE(store.LoadFromFile(Path("folder.conf")));
  EXPECT_FALSE(store.SectionExists("s"));
  // A pipe without a writer is refused, not waited on.
  ASSERT_EQ(::mkfifo(Path("pipe.conf").c_str(), 0600), 0);
  EXPECT_FALSE(store.LoadFromFile(Path("pipe.conf")));
}

TEST_F(SettingsFile, AFailedSaveKeepsTheOldFile) {
  TSettingsStore old;
  old.WriteString("s", "v", "old");
  const std::string path = Path("quillorama.conf");
  ASSERT_TRUE(old.SaveToFile(path));
  const std::vector<uint8_t> before = ReadFile(path);

  TSettingsStore big;
  big.WriteString("s", "v", std::string(8192, 'x'));
  {
    // The limit holds only inside this block, and the 8192-byte value cannot be written under a
    // 1024-byte limit.
    testsupport::FileSizeLimit limit(1024);
    EXPECT_FALSE(big.SaveToFile(path));
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(FileCount(), 1u);  // no temporary file left

  // A folder that cannot be made, whoever runs the test.
  WriteFile(Path("plain"), Bytes("x"));
  // The regular file "plain" blocks the folder the save would need, and an empty path fails as
  // well; in both cases "plain" keeps its bytes.
  EXPECT_FALSE(big.SaveToFile(Path("plain/quillorama/quillorama.conf")));
  EXPECT_FALSE(big.SaveToFile(""));
  EXPECT_EQ(ReadFile(Path("plain")), Bytes("x"));
}

TEST(SettingsStore, TheShellFileLivesInTheUsersConfigFolder) {
  struct Case {
    const char* config;
    const char* home;
    const char* expected;
  };
  // An absolute XDG_CONFIG_HOME is used, and a trailing slash makes no difference. If it is unset,
  // empty or relative, HOME/.config is used instead, and with neither one usable the path is
  // empty.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/quillorama/quillorama.conf"},
      {"/cfg/", "/home/u", "/cfg/quillorama/quillorama.conf"},
      {nullptr, "/home/u", "/home/u/.config/quillorama/quillorama.conf"},
      {"", "/home/u", "/home/u/.config/quillorama/quillorama.conf"},
      {"relative/cfg", "/home/u", "/home/u/.config/quillorama/quillorama.conf"},
      {"/cfg", nullptr, "/cfg/quillorama/quillorama.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", c.config);
    testsupport::ScopedEnv home("HOME", c.home);
    // Both sides are normalised, so "/cfg/" and "/cfg" compare as the same path.
    EXPECT_EQ(std::filesystem::path(ShellSettingsPath()).lexically_normal().string(),
              std::filesystem::path(c.expected).lexically_normal().string())
        << (c.config ? c.config : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
