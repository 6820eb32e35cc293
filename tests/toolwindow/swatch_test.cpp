/*
 * Exercises the swatch manager: inserting and deleting colours and the change events each raises,
 * the modified flag and last path, the built-in 256-colour palette, loading and saving several
 * palette formats through both the member functions and the result codes of LoadSwatchFile and
 * SaveSwatchFile, and how LoadDefault picks between the preferences file, the user's preset
 * folder, the shipped folder and the built-in colours. SCounted counts every OnChange call so a
 * test can check exactly how many events an operation raised. The file tests run in a per-test
 * folder from CFileTestDir and write each input with WriteFile before loading it.
 */
#include "main/toolwindow/swatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/raster/warning.h"
#include "main/shell/appProfile.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// The braces list blue, green, red and alpha, which the text cases bear out: "R:9" loads as {0, 0,
// 9, 0}.
constexpr TColor32 kRed{0, 0, 255, 255};
constexpr TColor32 kGreen{0, 255, 0, 255};
constexpr TColor32 kBlue{255, 0, 0, 255};

// Copies the colours in index order so whole palettes can be compared with one EXPECT_EQ.
std::vector<TColor32> Colours(const TSwatchMngr& m) {
  std::vector<TColor32> out;
  for (int32_t i = 0; i < m.ItemCount(); ++i)
    out.push_back(m.GetItem(i).Color());
  return out;
}

// A manager that counts its change events.
struct SCounted {
  SCounted() {
    // Registered in the constructor, so every event from then on is counted, and each must name
    // this manager as its sender.
    m.SetOnChange([this](TSwatchMngr* sender) {
      EXPECT_EQ(sender, &m);
      ++changes;
    });
  }
  TSwatchMngr m;
  int changes = 0;
};

// Lays out the signature, a little-endian length of 12 plus 4 per colour (3 colours give 24), the
// bytes w, w, cols and 2, the colour count, a zero word, then each colour as bgra; the load test
// shows w, w read back as the item size and cols, 2 as the repeat size.
std::vector<uint8_t> QptFile(const std::vector<TColor32>& colours, uint8_t w, uint8_t cols) {
  std::vector<uint8_t> b{'Q', 'P', 'A', 'L'};
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(uint8_t(v >> (8 * i)));
  };
  le32(12 + 4 * uint32_t(colours.size()));
  b.insert(b.end(), {w, w, cols, 2});
  le32(uint32_t(colours.size()));
  le32(0);
  for (const TColor32& c : colours)
    le32(c.bgra());
  return b;
}

// -1, an index equal to the count, and 99 past the end all append, while 0 inserts first: red,
// then red green, then blue red green, then the named red last; an item inserted without a name
// reads "Undefined".
TEST(SwatchMngrTest, InsertDeleteAndTheirChangeEvents) {
  SCounted s;
  EXPECT_EQ(s.m.ItemCount(), 0);
  EXPECT_FALSE(s.m.Modified());
  EXPECT_TRUE(s.m.InsertItem(-1, kRed));
  EXPECT_TRUE(s.m.InsertItem(1, kGreen));  // the count appends
  EXPECT_TRUE(s.m.InsertItem(0, kBlue));   // 0 puts it first
  EXPECT_TRUE(s.m.InsertItem(99, TSwatchItem(kRed, "mine")));
  EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{kBlue, kRed, kGreen, kRed}));
  EXPECT_EQ(s.m.GetItem(0).Name(), "Undefined");
  EXPECT_EQ(s.m.GetItem(3).Name(), "mine");
  EXPECT_EQ(s.changes, 4);
  EXPECT_TRUE(s.m.Modified());

  // SetModified raises an event even here; out-of-range deletes then must raise none and leave the
  // flag off.
  s.m.SetModified(false);
  EXPECT_EQ(s.changes, 5);
  for (const int32_t bad : {-1, 4, 1000})
    EXPECT_FALSE(s.m.DeleteItem(bad)) << bad;
  EXPECT_EQ(s.changes, 5);
  EXPECT_FALSE(s.m.Modified());
  EXPECT_TRUE(s.m.DeleteItem(1));
  EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{kBlue, kGreen, kRed}));
  EXPECT_EQ(s.changes, 6);
  EXPECT_TRUE(s.m.Modified());
}

// SetModified raises on every call, even when the value is unchanged, while SetLastPath raises
// only when the text differs; the new manager's path already equals "", so that call raises
// nothing.
TEST(SwatchMngrTest, SetModifiedAlwaysRaisesSetLastPathOnlyOnChange) {
  SCounted s;
  s.m.SetModified(false);
  s.m.SetModified(false);
  EXPECT_EQ(s.changes, 2);
  s.m.SetLastPath("");
  EXPECT_EQ(s.changes, 2);
  s.m.SetLastPath("/a.qpt");
  s.m.SetLastPath("/a.qpt");
  EXPECT_EQ(s.changes, 3);
  s.m.SetLastPath("/A.qpt");  // exact comparison
  EXPECT_EQ(s.changes, 4);
  EXPECT_EQ(s.m.LastPath(), "/A.qpt");
}

// MakeDefault appends after the existing red and raises one event per colour without setting
// Modified, hence the index offset of one below.
TEST(SwatchMngrTest, BuiltInPalette) {
  SCounted s;
  ASSERT_TRUE(s.m.InsertItem(-1, kRed));
  s.changes = 0;
  ASSERT_TRUE(s.m.MakeDefault());  // appends without clearing
  ASSERT_EQ(s.m.ItemCount(), 257);
  EXPECT_EQ(s.changes, 256);
  EXPECT_FALSE(s.m.Modified());
  const struct {
    int32_t index;
    TColor32 colour;
  } cases[] = {
      {0, {0, 0, 0, 255}},
      {1, {0, 0, 36, 255}},
      {2, {0, 0, 73, 255}},
      {8, {0, 36, 0, 255}},
      {64, {85, 0, 0, 255}},
      {7 + 8 * 4, {0, 146, 255, 255}},
      {128 + 63, {170, 255, 255, 255}},
      {255, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.m.GetItem(c.index + 1).Color(), c.colour) << c.index;
    EXPECT_EQ(s.m.GetItem(c.index + 1).Name(), "Undefined");
  }
}

// SetUp leaves two colours, item size 20, repeat 5, path "/old.qpt", Modified off and the counter
// at zero, the state ExpectUntouched checks.
class SwatchFileTest : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    for (const TColor32& c : {kRed, kGreen})
      ASSERT_TRUE(s.m.InsertItem(-1, c));
    s.m.SetItemSize({20, 20});
    s.m.SetRepeatSize({5, 5});
    s.m.SetLastPath("/old.qpt");
    s.m.SetModified(false);
    s.changes = 0;
  }
  // The palette is as SetUp left it, sizes included.
  void ExpectUntouched(const char* what) {
    EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{kRed, kGreen})) << what;
    EXPECT_EQ(s.m.ItemSize(), (TPaletteSize{20, 20})) << what;
    EXPECT_EQ(s.m.RepeatSize(), (TPaletteSize{5, 5})) << what;
    EXPECT_EQ(s.m.LastPath(), "/old.qpt") << what;
    EXPECT_FALSE(s.m.Modified()) << what;
    EXPECT_EQ(s.changes, 0) << what;
  }
  SCounted s;
};

// Each file is tried both replacing and appending, first with Load, whose warnings must arrive in
// the listed order, then with LoadSwatchFile for its code; none.qpt is never written. Since
// changes must stay at zero, a failed load may raise no event at all.
TEST_F(SwatchFileTest, FailedLoadsLeaveEverythingAsItWas) {
  WriteFile(Path("x.bmp"), {1, 2, 3});
  // A valid header with no colours: the sizes it names are not taken.
  WriteFile(Path("empty.qpt"), QptFile({}, 40, 9));
  WriteFile(Path("bad.qpt"), {'Q', 'P', 'A'});
  WriteFile(Path("v0.aco"), {0, 0, 0, 1});
  WriteFile(Path("cmyk.aco"), {0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
  const struct {
    const char* name;
    TFileResult code;
    std::vector<std::string> warned;
  } cases[] = {
      {"none.qpt", 4, {"色見本の読み込みに失敗しました (err=4)"}},
      {"x.bmp", 15, {"色見本の読み込みに失敗しました (err=15)"}},
      {"empty.qpt",
       37,
       {"扱えないパレットデータ形式でした", "色見本の読み込みに失敗しました (err=37)"}},
      {"bad.qpt",
       37,
       {"パレットファイルのロードに失敗しました", "色見本の読み込みに失敗しました (err=37)"}},
      {"v0.aco",
       37,
       {"Invalid ACO version!", "扱えないパレットデータ形式でした",
        "色見本の読み込みに失敗しました (err=37)"}},
  };
  for (const auto& c : cases) {
    for (const bool append : {false, true}) {
      WarningCollector collect;
      EXPECT_FALSE(s.m.Load(Path(c.name), append)) << c.name;
      EXPECT_EQ(collect.messages(), c.warned) << c.name;
      ExpectUntouched(c.name);
      EXPECT_EQ(LoadSwatchFile(Path(c.name), s.m, append), c.code) << c.name;
    }
  }
  // All colours CMYK, and the user drops them: nothing is left to load.
  const TPaletteConfirm old =
      InstallPaletteConfirm([](std::string_view, uint32_t) -> TModalResult { return mrYes; });
  WarningCollector collect;
  EXPECT_EQ(LoadSwatchFile(Path("cmyk.aco"), s.m, false), 37);
  InstallPaletteConfirm(old);
  ExpectUntouched("cmyk");
}

// Appending keeps the two existing colours, sets Modified and the path, and takes the file's
// sizes, raising 4 events for 3 colours.
TEST_F(SwatchFileTest, LoadReplacingAndAppending) {
  WriteFile(Path("p.qpt"), QptFile({kBlue, kBlue, kRed}, 30, 7));
  ASSERT_EQ(LoadSwatchFile(Path("p.qpt"), s.m, true), 0);
  EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{kRed, kGreen, kBlue, kBlue, kRed}));
  EXPECT_TRUE(s.m.Modified());
  EXPECT_EQ(s.m.LastPath(), Path("p.qpt"));
  EXPECT_EQ(s.m.ItemSize(), (TPaletteSize{30, 30}));
  EXPECT_EQ(s.m.RepeatSize(), (TPaletteSize{7, 2}));
  EXPECT_EQ(s.changes, 4);  // once per colour, once at the end

  s.changes = 0;
  WriteFile(Path("q.txt"), {'R', ':', '9', '\n'});
  // Replacing from a text file leaves Modified off, resets the item size to 8 by 8 and raises 2
  // events.
  ASSERT_TRUE(s.m.Load(Path("q.txt"), false));
  EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{{0, 0, 9, 0}}));
  EXPECT_EQ(s.m.GetItem(0).Name(), "Undefined");
  EXPECT_FALSE(s.m.Modified());
  EXPECT_EQ(s.m.LastPath(), Path("q.txt"));
  EXPECT_EQ(s.m.ItemSize(), (TPaletteSize{8, 8}));
  EXPECT_EQ(s.changes, 2);

  // ".aco" keeps the sizes.
  WriteFile(Path("r.aco"), {0, 1, 0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  // Set just before the load, so a size that survives can only have been kept by it.
  s.m.SetItemSize({33, 33});
  ASSERT_TRUE(s.m.Load(Path("r.aco"), false));
  EXPECT_EQ(s.m.ItemSize(), (TPaletteSize{33, 33}));
  EXPECT_EQ(Colours(s.m), (std::vector<TColor32>{{0, 0, 255, 0}}));
}

// On failure Modified stays on, no event is raised and no file is created; on success Modified
// clears, the path is set and exactly one event is raised. A fresh manager reads each file back:
// only qpt keeps alpha, and every format but aco keeps both sizes.
TEST_F(SwatchFileTest, SaveCodesAndReadBack) {
  const struct {
    const char* name;
    TFileResult code;
  } cases[] = {{"s.qpt", 0}, {"s.PCS", 0},  {"s.txt", 0},
               {"s.aco", 0}, {"x.bmp", 15}, {"no/such/folder/s.qpt", 64}};
  for (const auto& c : cases) {
    SCounted back;
    s.m.SetModified(true);
    s.changes = 0;
    EXPECT_EQ(SaveSwatchFile(Path(c.name), s.m), c.code) << c.name;
    if (c.code != 0) {
      EXPECT_TRUE(s.m.Modified()) << c.name;
      EXPECT_EQ(s.changes, 0) << c.name;
      EXPECT_FALSE(std::filesystem::exists(Path(c.name))) << c.name;
      continue;
    }
    EXPECT_FALSE(s.m.Modified());
    EXPECT_EQ(s.m.LastPath(), Path(c.name));
    EXPECT_EQ(s.changes, 1);
    ASSERT_EQ(LoadSwatchFile(Path(c.name), back.m, false), 0) << c.name;
    const bool keepsFourth = PaletteKindOfFile(c.name) == pkQpt;
    ASSERT_EQ(back.m.ItemCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      TColor32 want = s.m.GetItem(i).Color();
      if (!keepsFourth) want.a = 0;
      EXPECT_EQ(back.m.GetItem(i).Color(), want) << c.name;
    }
    if (PaletteKindOfFile(c.name) != pkAco) {
      EXPECT_EQ(back.m.ItemSize(), (TPaletteSize{20, 20})) << c.name;
      EXPECT_EQ(back.m.RepeatSize(), (TPaletteSize{5, 5})) << c.name;
    }
  }
  // The member Save reports success as a bool; the bmp extension is refused.
  EXPECT_TRUE(s.m.Save(Path("again.qpt")));
  EXPECT_FALSE(s.m.Save(Path("again.bmp")));

  // An empty palette: 37 and no file.
  TSwatchMngr empty;
  // Saving an empty palette fails with 37 and creates no file.
  EXPECT_EQ(SaveSwatchFile(Path("empty.qpt"), empty), 37);
  EXPECT_FALSE(std::filesystem::exists(Path("empty.qpt")));
}

// With no file dialog installed both calls return false and leave the palette untouched.
TEST_F(SwatchFileTest, DialogsWithoutAnInstalledDialogAnswerFalse) {
  EXPECT_FALSE(s.m.Load(false));
  EXPECT_FALSE(s.m.Save());
  ExpectUntouched("dialogs");
}

// Both paths end in a slash because LoadDefault's file names are joined straight onto them; only
// the shipped folder is created here.
class SwatchDefaultTest : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    profile.presetPath = (dir_ / "user").string() + "/";
    profile.shippedPath = (dir_ / "shipped").string() + "/";
    profile.UseInstaller = true;
    std::filesystem::create_directories(dir_ / "shipped");
  }
  CAppProfile profile;
  TSwatchMngr m;
};

// The user folder was never created, yet the copy exists afterwards, and the copied path is stored
// in palFile and as LastPath.
TEST_F(SwatchDefaultTest, CopiedFromTheShippedFolderWhenMissing) {
  const std::vector<uint8_t> shipped = QptFile({kBlue, kGreen}, 16, 4);
  WriteFile(dir_ / "shipped" / "default.qpt", shipped);
  ASSERT_TRUE(m.LoadDefault(false, profile));
  const std::string copied = profile.presetPath + "default.qpt";
  EXPECT_EQ(profile.palFile, copied);
  EXPECT_EQ(ReadFile(copied), shipped);
  EXPECT_EQ(Colours(m), (std::vector<TColor32>{kBlue, kGreen}));
  EXPECT_EQ(m.LastPath(), copied);
  EXPECT_FALSE(m.Modified());
}

// A user's own default wins over the shipped one.
TEST_F(SwatchDefaultTest, NeverOverAUsersFile) {
  WriteFile(dir_ / "shipped" / "default.qpt", QptFile({kBlue}, 16, 4));
  std::filesystem::create_directories(dir_ / "user");
  const std::vector<uint8_t> mine = QptFile({kRed, kRed, kRed}, 16, 4);
  WriteFile(dir_ / "user" / "default.qpt", mine);
  ASSERT_TRUE(m.LoadDefault(false, profile));
  EXPECT_EQ(Colours(m), (std::vector<TColor32>{kRed, kRed, kRed}));

  // A damaged file of the user's: warned, the built-in colours instead, and
  // the file stays as it is.
  const std::vector<uint8_t> damaged{'Q', 'P'};
  WriteFile(dir_ / "user" / "default.qpt", damaged);
  TSwatchMngr other;
  WarningCollector collect;
  // With the first argument true a load that fails falls back to the 256 built-in colours; both
  // palFile and LastPath are cleared, and the damaged file is left as it was.
  ASSERT_TRUE(other.LoadDefault(true, profile));
  EXPECT_EQ(other.ItemCount(), 256);
  EXPECT_EQ(collect.count(), 2);
  EXPECT_EQ(profile.palFile, "");
  EXPECT_EQ(other.LastPath(), "");
  EXPECT_EQ(ReadFile(dir_ / "user" / "default.qpt"), damaged);
}

// The preferences file is tried before any default, accepts a carriage return as the line end,
// stays in palFile, and nothing is copied to the user folder.
TEST_F(SwatchDefaultTest, ThePreferencesFileComesFirst) {
  WriteFile(Path("own.pcs"), {'G', ':', '1', '\r'});
  WriteFile(dir_ / "shipped" / "default.qpt", QptFile({kBlue}, 16, 4));
  profile.palFile = Path("own.pcs");
  ASSERT_TRUE(m.LoadDefault(false, profile));
  EXPECT_EQ(Colours(m), (std::vector<TColor32>{{0, 1, 0, 0}}));
  EXPECT_EQ(profile.palFile, Path("own.pcs"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "user" / "default.qpt"));
}

// With a missing palFile and no fallback, LoadDefault returns false, loads nothing and clears both
// paths; the single event comes from the path change.
TEST_F(SwatchDefaultTest, NothingToLoad) {
  int changes = 0;
  m.SetLastPath("/before.qpt");
  m.SetOnChange([&](TSwatchMngr*) { ++changes; });
  profile.palFile = Path("gone.qpt");
  EXPECT_FALSE(m.LoadDefault(false, profile));
  EXPECT_EQ(m.ItemCount(), 0);
  EXPECT_EQ(profile.palFile, "");
  EXPECT_EQ(m.LastPath(), "");
  EXPECT_EQ(changes, 1);

  // Not installed: nothing is copied.
  WriteFile(dir_ / "shipped" / "default.qpt", QptFile({kBlue}, 16, 4));
  // With UseInstaller off the shipped file is neither copied nor loaded, so the built-in palette
  // is used.
  profile.UseInstaller = false;
  changes = 0;
  ASSERT_TRUE(m.LoadDefault(true, profile));
  EXPECT_EQ(m.ItemCount(), 256);
  EXPECT_FALSE(m.Modified());
  EXPECT_EQ(changes, 256);  // the path was already empty
  EXPECT_FALSE(std::filesystem::exists(dir_ / "user" / "default.qpt"));
}

}  // namespace
