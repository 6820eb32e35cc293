/*
 * Tests the file-stream, path, string, parsing and input-state helpers. A fixture gives each file
 * test its own temp path, built from the process id and test name, and unlinks it before and after
 * the test. The writeFile helper recreates that file with exclusive sharing and releases the
 * stream when it returns. The sharing cases hold one stream open while a second open is tried,
 * then release both before reopening to check the file size. The shift-state test installs a hook
 * that reads a static key array and puts the previous hook back at the end.
 */
#include "main/raster/vclUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "main/raster/dynArray.h"
#include "main/system/system.h"

namespace {

// A file path of its own for each test, removed afterwards.
struct FileStreamTest : ::testing::Test {
  std::string path;
  // Unlinking here as well as in TearDown removes a file left by an earlier aborted run, so tests
  // that expect opening a missing file to fail still hold; the process id keeps parallel runs from
  // sharing a path.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = ::testing::TempDir() + "vclUtil_" + std::to_string(getpid()) + "_" + info->name();
    unlink(path.c_str());
  }
  void TearDown() override { unlink(path.c_str()); }

  // The ASSERT macros return only from this helper, not from the calling test; the stream is
  // released when the helper returns, before the caller opens the file again.
  void writeFile(const char* text) {
    auto f = OpenFileStream(path, fmCreate | fmShareExclusive);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WriteStrToStream(*f, text));
  }
};

}  // namespace

TEST_F(FileStreamTest, CreateWriteAndReadBack) {
  {
    // The stream lives only in this inner block, so it is released before the read-only open
    // below.
    auto f = OpenFileStream(path, 0xFF10);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->WriteBuffer("hello, file", 11));
    EXPECT_EQ(f->GetSize(), 11);
    ASSERT_TRUE(f->SetSize(5));  // truncates and moves to the new end
    EXPECT_EQ(f->GetPosition(), 5);
    ASSERT_TRUE(f->WriteBuffer("!", 1));
  }
  auto f = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  ASSERT_NE(f, nullptr);
  // Six bytes: SetSize(5) left "hello" with the position at 5, and the one-byte write appended
  // "!".
  EXPECT_EQ(f->GetSize(), 6);
  char buf[16] = {};
  EXPECT_EQ(f->Read(buf, 16), 6);
  EXPECT_STREQ(buf, "hello!");
  // On a six-byte file, two back from the end is offset 4, the 'o' of "hello!".
  EXPECT_EQ(f->Seek(-2, soEnd), 4);
  EXPECT_EQ(f->Read(buf, 1), 1);
  EXPECT_EQ(buf[0], 'o');
  // After the one-byte read the position is 5, so -10 would land at -5 and is refused with -1.
  EXPECT_EQ(f->Seek(-10, soCurrent), -1);
  EXPECT_EQ(f->Write("x", 1), 0);  // opened for reading only
}

TEST_F(FileStreamTest, CreatingReplacesAnExistingFile) {
  writeFile("a long first content");
  // Writing the shorter text after the longer one checks that creating truncates instead of
  // overwriting in place.
  writeFile("short");
  auto f = OpenFileStream(path, 0xFF12);  // create-or-replace, read-write, no sharing
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), 0);
}

TEST_F(FileStreamTest, OpenFailuresGiveNoStream) {
  EXPECT_EQ(OpenFileStream(path, fmOpenRead), nullptr);  // does not exist
  EXPECT_EQ(OpenFileStream("", fmOpenRead), nullptr);
  // A directory must not open as a file.
  EXPECT_EQ(OpenFileStream(::testing::TempDir(), fmOpenRead), nullptr);  // a directory
  EXPECT_EQ(OpenFileStream(::testing::TempDir() + "no_such_dir/x", fmCreate), nullptr);
  // The file exists from here on, so each mode below fails because of the mode alone.
  writeFile("data");
  // Not an access value, not a sharing value, stray high bits.
  for (uint16_t mode :
       {uint16_t(3), uint16_t(0x50), uint16_t(0xF0), uint16_t(0x0100), uint16_t(0xFFFF)}) {
    EXPECT_EQ(OpenFileStream(path, mode), nullptr) << std::hex << mode;
  }
}

TEST_F(FileStreamTest, SharingModesKeepOutConflictingOpeners) {
  struct Case {
    uint16_t held, second;
    bool opens;
  };
  const Case cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmCreate | fmShareExclusive, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareExclusive, false},
      {fmOpenRead | fmShareDenyRead, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareExclusive, true},
  };
  for (const Case& c : cases) {
    // Rewritten each round so that every case starts from the same seven bytes.
    writeFile("keep me");
    auto held = OpenFileStream(path, c.held);
    ASSERT_NE(held, nullptr) << std::hex << c.held;
    auto second = OpenFileStream(path, c.second);
    EXPECT_EQ(second != nullptr, c.opens) << std::hex << c.held << " then " << c.second;
    // The second stream is released first, then the held one, so the checking open below meets no
    // holder.
    second.reset();
    held.reset();
    // A refused create must not have emptied the file.
    auto check = OpenFileStream(path, fmOpenRead);
    ASSERT_NE(check, nullptr);
    // Seven is the length of "keep me"; anything shorter means a refused or read-write open
    // changed the file.
    EXPECT_EQ(check->GetSize(), 7) << std::hex << c.held << " then " << c.second;
  }
}

TEST(VclUtil, ExtractBaseName) {
  struct Case {
    const char* path;
    const char* base;
  };
  for (Case c :
       {Case{"/home/u/pictures/cat.qri", "cat"}, Case{"cat", "cat"},
        Case{"archive.tar.gz", "archive.tar"}, Case{"/dir.d/file", "file"},
        Case{"dir/.profile", ""}, Case{"dir/", ""}, Case{"", ""}, Case{"a\\b.txt", "a\\b"}}) {
    // Only the last '.' after the last '/' is stripped; a backslash is not a delimiter, and a name
    // starting with '.' leaves an empty base.
    EXPECT_EQ(ExtractBaseName(c.path), c.base) << c.path;
  }
}

TEST(VclUtil, PathCombineAddsOneDelimiter) {
  EXPECT_EQ(PathCombine("/presets", "default.qgd"), "/presets/default.qgd");
  EXPECT_EQ(PathCombine("/presets/", "default.qgd"), "/presets/default.qgd");
  // Even an empty directory part gets the delimiter added.
  EXPECT_EQ(PathCombine("", "x"), "/x");
  EXPECT_EQ(PathCombine("rel", ""), "rel/");
}

TEST(VclUtil, StrNewWideCopiesWithATerminator) {
  // The length is given explicitly, so the embedded null is copied instead of ending the copy.
  const char16_t text[] = u"a\0bc";  // the copy keeps all four characters
  char16_t* copy = StrNewWide(std::u16string_view(text, 4));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_EQ(copy[0], u'a');
  EXPECT_EQ(copy[1], u'\0');
  EXPECT_EQ(copy[3], u'c');
  EXPECT_EQ(copy[4], u'\0');
  FreeMem(copy);

  // Empty input still yields a buffer that holds the terminator.
  copy = StrNewWide(u"");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[0], u'\0');
  FreeMem(copy);
}

TEST(VclUtil, WriteStrToStreamReportsShortWrites) {
  TMemoryStream m;
  EXPECT_TRUE(WriteStrToStream(m, "abc"));
  EXPECT_EQ(m.GetSize(), 3);  // no terminator
  EXPECT_TRUE(WriteStrToStream(m, ""));
  EXPECT_TRUE(WriteStrToStream(m, nullptr));
  EXPECT_EQ(m.GetSize(), 3);

  char block[3];
  CFixedMemStream f(block, 3);
  // The three-byte block takes "hel", the write comes up short, and the helper answers false while
  // keeping the stored prefix.
  EXPECT_FALSE(WriteStrToStream(f, "hello"));
  EXPECT_EQ(std::memcmp(block, "hel", 3), 0);
}

TEST(VclUtil, SkipSpacesAndStrIndexOfChar) {
  const char* p = "  \tx";
  // Returns the number of spaces skipped and advances the pointer passed by reference.
  EXPECT_EQ(SkipSpaces(p), 2);  // a tab is not a space here
  EXPECT_EQ(*p, '\t');
  const char* q = "x";
  EXPECT_EQ(SkipSpaces(q), 0);

  struct Case {
    const char* text;
    char c;
    int32_t index;
  };
  // A missing character gives the string length, '\0' finds the terminator, and only the first
  // match counts.
  for (Case c : {Case{"hello", 'l', 2}, Case{"hello", 'z', 5}, Case{"", 'a', 0},
                 Case{"abc", '\0', 3}, Case{"a=b=c", '=', 1}}) {
    EXPECT_EQ(StrIndexOfChar(c.text, c.c), c.index) << c.text << " " << c.c;
  }
}

TEST(VclUtil, ParseUInt) {
  struct Case {
    const char* text;
    bool ok;
    Cardinal value;
    int32_t count;
  };
  // The count is the number of characters consumed, leading spaces included: "  42a" is two spaces
  // plus two digits, 4; " -1" counts only the space; on failure the value is 0.
  const Case cases[] = {
      {"  42a", true, 42, 4},
      {"a1", false, 0, 0},
      {"", false, 0, 0},
      {"   ", false, 0, 3},
      {" -1", false, 0, 1},
      {"12 34", true, 12, 2},
      {" 007", true, 7, 4},
      {"4294967295", true, 4294967295u, 10},
      {"00000000004294967295", true, 4294967295u, 20},
      // Past 32 bits: refused rather than wrapped.
      {"4294967296", false, 0, 10},
      {"42949672950", false, 0, 11},
      {" 99999999999999999999999x", false, 0, 24},
  };
  for (const Case& c : cases) {
    // Preset to values no case expects, so the test sees that both outputs are written, on failure
    // too.
    Cardinal value = 12345;
    int32_t count = -1;
    EXPECT_EQ(ParseUInt(c.text, value, count), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(count, c.count) << '"' << c.text << '"';
  }
}

namespace {

// Key states the test hook reports: bit 7 for each held virtual key.
uint8_t heldKeys[256];

// Keys outside 0..255 read as not held, so the hook never indexes past the array.
uint8_t fakeKeyState(int32_t vk) {
  return vk >= 0 && vk < 256 ? heldKeys[vk] : 0;
}

}  // namespace

TEST(VclUtil, GetInputShiftStateMapsKeysAndButtons) {
  const platform::KeyStateHook previous = platform::SetKeyStateHook(fakeKeyState);
  struct Case {
    std::initializer_list<int32_t> keys;
    uint32_t state;
  };
  // Virtual keys: 16 Shift, 17 Ctrl, 18 Alt, 1 left, 2 right, 4 middle button.
  const Case cases[] = {
      {{}, 0},
      {{16}, ssShift},
      {{18}, ssAlt},
      {{17}, ssCtrl},
      {{1}, ssLeft},
      {{2}, ssRight},
      {{4}, ssMiddle},
      {{16, 17, 18, 1, 2, 4}, 63},
      {{3, 5, 160, 162}, 0},  // other keys and the left/right-specific modifiers
  };
  for (const Case& c : cases) {
    // Cleared each round so keys from the previous case do not carry over.
    std::memset(heldKeys, 0, sizeof heldKeys);
    for (int32_t k : c.keys)
      heldKeys[k] = 0x80;
    EXPECT_EQ(GetInputShiftState(), c.state);
  }
  // Only bit 7 means held: a toggled key (bit 0) is not down.
  std::memset(heldKeys, 0, sizeof heldKeys);
  heldKeys[16] = 0x01;
  EXPECT_EQ(GetInputShiftState(), 0u);
  platform::SetKeyStateHook(previous);
}
