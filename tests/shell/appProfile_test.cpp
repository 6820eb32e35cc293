/*
 * Tests how the application profile is loaded from and saved to its settings file. Start values
 * come from the environment (XDG folders, TMPDIR, locale variables, the monitors). Values in the
 * file are clamped or fall back to defaults, and damaged lines are kept. The floating forms and
 * panes are capped at sixteen, and two processes saving at once never leave a torn file. Most
 * tests use the AppProfileFile fixture's folder: they write a file as raw text or through
 * TSettingsStore, call LoadAppProfile into a fresh CAppProfile and check its fields, then call
 * SaveAppProfile and read the file back through TSettingsStore.
 */
#include "main/shell/appProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "main/presets/presetFolder.h"
#include "main/presets/presetSetFile.h"
#include "main/ui/monitors.h"
#include "support/fileTestDir.h"
#include "support/scopedEnv.h"
#include "support/scopedLayers.h"

using testsupport::ScopedEnv;

namespace {

// The whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Creates or truncates the file; binary mode writes the text byte for byte, with no newline
// translation.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// File() is the profile's path inside the fixture's folder, so each test starts without a profile
// file.
class AppProfileFile : public testsupport::CFileTestDir {
 protected:
  std::string File() const { return Path("quillorama.conf"); }
};

TEST_F(AppProfileFile, AMissingFileGivesTheStartValuesAndWritesNothing) {
  CAppProfile p;
  // A missing file is not an error: the load returns true and leaves the start values.
  ASSERT_TRUE(LoadAppProfile(p, File()));
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(FileCount(), 0u);
  // A first run.
  EXPECT_EQ(p.appVerID, 0);
  EXPECT_EQ(p.undoMax, 100);
  EXPECT_TRUE(p.silentFileIO);
  EXPECT_EQ(p.gridSize.x, 32);
  EXPECT_EQ(p.gridSize.y, 32);
  // Every entry of the paper size table gets the same 640 x 480, 72 DPI, transparent default.
  for (const TDocumentSizeInfo& d : p.paperSizeTbl) {
    EXPECT_EQ(d.Unit, 0);
    EXPECT_EQ(d.DPI, 72);
    EXPECT_EQ(d.Width, 640.0f);
    EXPECT_EQ(d.Height, 480.0f);
    EXPECT_TRUE(d.Transparent);
  }
  EXPECT_TRUE(p.mainWinMax);
  EXPECT_EQ(p.mainWinSize.x, -1);
  EXPECT_EQ(p.mainWinSize.y, -1);
  EXPECT_EQ(p.FloatFormCount, 0);
  // The last code page and locale default to the current ones, so a first run sees no change of
  // locale.
  EXPECT_EQ(p.lastCP, int32_t(p.curCP));
  EXPECT_EQ(p.lastLCID, int32_t(p.localeID));
  EXPECT_EQ(p.psdSaveVer, 6);
  EXPECT_EQ(p.colorFG, 0u);
  EXPECT_EQ(p.colorBG, 16777215u);
  EXPECT_EQ(p.GridColor, 0x80000000u);
  EXPECT_EQ(p.ColorSampler, 131075);
  EXPECT_EQ(p.NavigatorContains.cx, -1);
  EXPECT_EQ(p.NavigatorContains.cy, -1);
  EXPECT_EQ(p.fontCharset, -1);
  EXPECT_EQ(p.opaqueFont, 1.0f);
  EXPECT_TRUE(p.EventViewParam.Visible);
  EXPECT_EQ(p.EventViewParam.ParentForm, -1);
  // Folders default to the documents and preset folders.
  EXPECT_EQ(p.loadPath, p.documentPath);
  EXPECT_EQ(p.eventPath, p.documentPath);
  EXPECT_EQ(p.palPath, p.presetPath);
  EXPECT_EQ(p.penPath, p.presetPath);
  EXPECT_EQ(p.gradAttr.gradRepCnt, 1);
}

TEST(AppProfileStart, ValuesFromTheSystem) {
  // The pid in the folder name keeps test processes running in parallel from sharing one folder.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("appProfileStart_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "config");
  // The documents entry ends in a slash and uses $HOME; the expected path has $HOME expanded to
  // dir and no trailing slash.
  WriteText((dir / "config" / "user-dirs.dirs").string(),
            "# the user's folders\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Papers/\"\n");
  const ScopedEnv home("HOME", dir.c_str());
  const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  const ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
  // The trailing slash here is dropped too: tmpPath becomes "/var/tmp/q".
  const ScopedEnv tmp("TMPDIR", "/var/tmp/q/");
  // Two monitors in the list give monitorNum 2.
  const TFixedMonitors two({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
  const testsupport::ScopedMonitors monitors(two);

  CAppProfile p;
  InitAppProfileStartValues(p);
  EXPECT_EQ(p.documentPath, (dir / "Papers").string());
  EXPECT_EQ(p.tmpPath, "/var/tmp/q");
  EXPECT_EQ(p.monitorNum, 2);
  // appName is the running test binary's file name, and appPath its folder without a trailing
  // slash, so the join below names the binary.
  EXPECT_EQ(p.appName, "shell_tests");
  EXPECT_FALSE(p.appPath.empty());
  EXPECT_NE(p.appPath.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(p.appPath + "/" + p.appName));
  EXPECT_TRUE(p.platformNT);
  EXPECT_GT(p.osVersion, 0);
  // The collections' preset folder, the shipped sets copied into it.
  EXPECT_EQ(p.presetPath, DefaultPresetPath());
  // The preset folder lies under XDG_DATA_HOME and, unlike the other folders, keeps its trailing
  // slash.
  EXPECT_EQ(p.presetPath, (dir / "data").string() + "/quillorama/preset/");
  EXPECT_TRUE(p.UseInstaller);
  EXPECT_TRUE(p.shippedPath.empty());

  // Without a documents folder in the list, the home folder; without
  // TMPDIR /tmp.
  std::filesystem::remove(dir / "config" / "user-dirs.dirs");
  // A null value unsets the variable for this scope.
  const ScopedEnv noTmp("TMPDIR", nullptr);
  // The same profile is initialised again, so each start value is recomputed from the changed
  // environment.
  InitAppProfileStartValues(p);
  EXPECT_EQ(p.documentPath, dir.string());
  EXPECT_EQ(p.tmpPath, "/tmp");
  std::filesystem::remove_all(dir);
}

TEST(AppProfileStart, LocaleAndLanguage) {
  const struct {
    const char* lcAll;
    const char* lang;
    uint32_t lcid, cp;
    eLangType type;
  } cases[] = {
      {nullptr, "ja_JP.UTF-8", 1041, 932, ltJapanese},
      {nullptr, "ko_KR.UTF-8", 1042, 949, ltKorean},
      {nullptr, "en_US.UTF-8", 1033, 1252, ltEnglish},
      {nullptr, "zh_TW.UTF-8", 1028, 950, ltEnglish},
      {nullptr, "C", 127, 1252, ltEnglish},
      {nullptr, nullptr, 127, 1252, ltEnglish},
      {"ja_JP.eucJP", "en_US.UTF-8", 1041, 932, ltJapanese},  // LC_ALL wins
      {nullptr, "jav_ID", 127, 1252, ltEnglish},              // not Japanese
  };
  // LC_MESSAGES and LC_CTYPE are unset, so only LC_ALL and LANG decide the cases.
  const ScopedEnv messages("LC_MESSAGES", nullptr);
  const ScopedEnv ctype("LC_CTYPE", nullptr);
  for (const auto& c : cases) {
    // These scopes end with each pass, so every case starts from the same environment.
    const ScopedEnv all("LC_ALL", c.lcAll);
    const ScopedEnv lang("LANG", c.lang);
    CAppProfile p;
    InitAppProfileStartValues(p);
    const std::string what = c.lang ? c.lang : "(none)";
    EXPECT_EQ(p.localeID, c.lcid) << what;
    EXPECT_EQ(p.curCP, c.cp) << what;
    EXPECT_EQ(p.langType, c.type) << what;
  }
  // A Korean code page with another language's messages is Korean.
  const ScopedEnv all("LC_ALL", nullptr);
  const ScopedEnv lang("LANG", "en_US.UTF-8");
  // LANG gives the English locale ID 1033, while LC_CTYPE alone sets the Korean code page 949, and
  // that code page decides the language type.
  const ScopedEnv koCtype("LC_CTYPE", "ko_KR.UTF-8");
  CAppProfile p;
  InitAppProfileStartValues(p);
  EXPECT_EQ(p.localeID, 1033u);
  EXPECT_EQ(p.curCP, 949u);
  EXPECT_EQ(p.langType, ltKorean);
}

// Every value of a file changed from its default to another valid value.
TSettingsStore Changed(const TSettingsStore& defaults) {
  // Integers are tried first, then floats, then strings. Each mapped value stays valid after the
  // load's clamping. For example, colorBG 16777215 becomes 16777214. GridColor 0x80000000 is
  // INT32_MIN as an int32 and becomes 7.
  TSettingsStore out = defaults;
  for (const char* section : {kFileIOSection, kConfigSection, kColorSection, kPaperSection,
                              kWindowSection, kFontSection}) {
    for (const std::string& name : defaults.ValueNames(section)) {
      int32_t i = 0;
      double d = 0;
      std::string s;
      if (defaults.ReadInteger(section, name, i)) {
        // 0 and 1 swap (Booleans, small kinds); -1 (nothing stored) becomes a
        // window side any screen takes; the rest one less.
        const int32_t v = i == 0 || i == 1 ? 1 - i : i == -1 ? 300 : i == INT32_MIN ? 7 : i - 1;
        // -1 becomes 300, which later shows up as mainWinSize.x.
        out.WriteInteger(section, name, v);
      } else if (defaults.ReadFloat(section, name, d)) {
        // Adding a quarter is exact in binary, so the float compares equal after the round trip:
        // opaqueLine 1.0 becomes 1.25.
        out.WriteFloat(section, name, d + 0.25);
      } else if (defaults.ReadString(section, name, s)) {
        // The suffix adds a slash, non-ASCII bytes, a space and an '=' to check that strings
        // survive the file's quoting.
        out.WriteString(section, name, s + "/\xE3\x81\x82 x=y");
      } else {
        ADD_FAILURE() << section << "/" << name << " has no value";
      }
    }
  }
  return out;
}

TEST_F(AppProfileFile, EveryValueRoundTrips) {
  CAppProfile defaults;
  ASSERT_TRUE(LoadAppProfile(defaults, File()));
  // Saving the defaults over a missing file produces a file with every value, which the counts and
  // Changed below rely on.
  ASSERT_TRUE(SaveAppProfile(defaults, File()));
  TSettingsStore first;
  ASSERT_TRUE(first.LoadFromFile(File()));
  // Every section is there with its values.
  EXPECT_EQ(first.ValueNames(kFileIOSection).size(), 28u);
  EXPECT_EQ(first.ValueNames(kConfigSection).size(), 72u);
  EXPECT_EQ(first.ValueNames(kColorSection).size(), 2u);
  EXPECT_EQ(first.ValueNames(kPaperSection).size(), 30u);
  EXPECT_EQ(first.ValueNames(kFontSection).size(), 12u);

  // Changed file → load into p → save to another file → compare, so every value passes through
  // CAppProfile's fields.
  const TSettingsStore changed = Changed(first);
  ASSERT_TRUE(changed.SaveToFile(File()));
  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  const std::string other = Path("again.conf");
  ASSERT_TRUE(SaveAppProfile(p, other));
  TSettingsStore second;
  ASSERT_TRUE(second.LoadFromFile(other));

  // Written from start values, not from the file.
  const std::vector<std::string> fromStart = {"appPath", "lastCP", "lastLCID", "psdSaveVer"};
  for (const char* section : {kFileIOSection, kConfigSection, kColorSection, kPaperSection,
                              kWindowSection, kFontSection}) {
    for (const std::string& name : first.ValueNames(section)) {
      // These four are written from the start values and not from what the file held, so they can
      // differ.
      if (std::find(fromStart.begin(), fromStart.end(), name) != fromStart.end()) continue;
      std::string sa, sb;
      int32_t ia = 0, ib = 0;
      double da = 0, db = 0;
      // The type each value has in the changed file decides how the second file is read and
      // compared.
      if (changed.ReadInteger(section, name, ia)) {
        EXPECT_TRUE(second.ReadInteger(section, name, ib)) << name;
        EXPECT_EQ(ia, ib) << section << "/" << name;
      } else if (changed.ReadFloat(section, name, da)) {
        EXPECT_TRUE(second.ReadFloat(section, name, db)) << name;
        EXPECT_EQ(da, db) << section << "/" << name;
      } else if (changed.ReadString(section, name, sa)) {
        EXPECT_TRUE(second.ReadString(section, name, sb)) << name;
        EXPECT_EQ(sa, sb) << section << "/" << name;
      }
    }
  }
  // A few by their fields: the names that differ from the fields', the
  // values the collections share, the halves of one value.
  EXPECT_EQ(p.gradPath, defaults.gradPath + "/\xE3\x81\x82 x=y");
  // Each of these comes from Changed's mapping: false 0 becomes 1, gradRepCnt 1 becomes 0, a 480
  // height becomes 480.25, a -1 width becomes 300.
  EXPECT_EQ(p.UseOldShortCut, true);
  EXPECT_EQ(p.EnbAutoSize, 1u);
  EXPECT_EQ(p.GridColor, 7u);
  EXPECT_EQ(p.gradAttr.gradMap, gmReturn);
  EXPECT_EQ(p.gradAttr.gradRepCnt, 0);
  EXPECT_EQ(p.colorBG, 16777214u);
  EXPECT_EQ(p.opaqueLine, 1.25f);
  EXPECT_EQ(p.paperSizeTbl[5].Height, 480.25f);
  EXPECT_EQ(p.NavigatorContains.cx, 300);
  EXPECT_EQ(p.NavigatorContains.cy, 0);
  EXPECT_EQ(p.mainWinSize.x, 300);
}

TEST_F(AppProfileFile, ClampsAtBothEnds) {
  // The primary monitor bounds the window sides.
  const TFixedMonitors screen({{0, 0, 1600, 900}});
  // The primary monitor's 1600 x 900 is the upper bound for the main window's sides.
  const testsupport::ScopedMonitors monitors(screen);
  // Each case stores one value and reads one field. mainWinW 50 rises to the minimum 200 and 1601
  // falls to 1600. -1 stays as "nothing stored", and -7 also reads as -1. An unknown gradType 3
  // does not clamp: it falls back to 0.
  const struct {
    const char* section;
    const char* name;
    int32_t stored;
    std::function<int32_t(const CAppProfile&)> field;
    int32_t expected;
  } cases[] = {
      {kFileIOSection, "jpegValSmooth", -1, [](auto& p) { return p.jpegValSmooth; }, 0},
      {kFileIOSection, "jpegValSmooth", 101, [](auto& p) { return p.jpegValSmooth; }, 100},
      {kFileIOSection, "jpegQType", -3, [](auto& p) { return p.jpegQType; }, 0},
      {kFileIOSection, "jpegQType", 5, [](auto& p) { return p.jpegQType; }, 4},
      {kFileIOSection, "jpegQType", 4, [](auto& p) { return p.jpegQType; }, 4},
      {kFileIOSection, "jpegQuality", INT32_MIN, [](auto& p) { return p.jpegQuality; }, 0},
      {kFileIOSection, "jpegQuality", 100, [](auto& p) { return p.jpegQuality; }, 100},
      {kFileIOSection, "jpegQVHigh", 1000, [](auto& p) { return p.jpegQVHigh; }, 100},
      {kFileIOSection, "jpegQHigh", -1, [](auto& p) { return p.jpegQHigh; }, 0},
      {kFileIOSection, "jpegQStd", 0, [](auto& p) { return p.jpegQStd; }, 0},
      {kFileIOSection, "jpegQLow", INT32_MAX, [](auto& p) { return p.jpegQLow; }, 100},
      {kConfigSection, "mouseMBtnFunc", 25, [](auto& p) { return p.mouseMBtnFunc; }, 10},
      {kConfigSection, "mouseMBtnFunc", -1, [](auto& p) { return p.mouseMBtnFunc; }, 0},
      {kConfigSection, "mouseMBtnFunc", 10, [](auto& p) { return p.mouseMBtnFunc; }, 10},
      {kWindowSection, "mainWinW", 50, [](auto& p) { return p.mainWinSize.x; }, 200},
      {kWindowSection, "mainWinW", 0, [](auto& p) { return p.mainWinSize.x; }, 200},
      {kWindowSection, "mainWinW", -1, [](auto& p) { return p.mainWinSize.x; }, -1},
      {kWindowSection, "mainWinW", -7, [](auto& p) { return p.mainWinSize.x; }, -1},
      {kWindowSection, "mainWinW", 1601, [](auto& p) { return p.mainWinSize.x; }, 1600},
      {kWindowSection, "mainWinH", 199, [](auto& p) { return p.mainWinSize.y; }, 200},
      {kWindowSection, "mainWinH", 5000, [](auto& p) { return p.mainWinSize.y; }, 900},
      {kWindowSection, "FloatFormCount", -2, [](auto& p) { return p.FloatFormCount; }, 0},
      {kWindowSection, "FloatFormCount", 17, [](auto& p) { return p.FloatFormCount; }, 16},
      // A kind the gradation does not have reads as the default.
      {kConfigSection, "gradType", 3, [](auto& p) { return int32_t(p.gradAttr.gradType); }, 0},
      {kConfigSection, "gradType", 2, [](auto& p) { return int32_t(p.gradAttr.gradType); }, 2},
      {kConfigSection, "gradRep", -1, [](auto& p) { return int32_t(p.gradAttr.gradRep); }, 0},
      {kConfigSection, "gradMap", 2, [](auto& p) { return int32_t(p.gradAttr.gradMap); }, 0},
  };
  // Each file holds only the case's value, so every other field loads its default and cannot
  // affect the one checked.
  for (const auto& c : cases) {
    TSettingsStore store;
    store.WriteInteger(c.section, c.name, c.stored);
    ASSERT_TRUE(store.SaveToFile(File()));
    CAppProfile p;
    ASSERT_TRUE(LoadAppProfile(p, File()));
    EXPECT_EQ(c.field(p), c.expected) << c.name << " = " << c.stored;
  }
}

TEST_F(AppProfileFile, OddValuesAndDamagedLinesLoadTheRest) {
  // Each damaged line costs only its own value. A string where an integer belongs keeps undoMax at
  // 100. "12x" rejects fillLimit, leaving 60. A float for the integer point leaves 12. 1e300
  // cannot fit a float, so the default width 640 stays. The cut-off "dp" is ignored.
  const std::string text =
      "[config]\n"
      "undoMax=str:lots\n"  // another type: the default
      "gridW=int:16\n"
      "#### scribbled by hand\n"  // kept, read as nothing
      "fillLimit=int:12x\n"
      "wandLimit=int:77\n"
      "opaqueLine=int:1\n"  // an integer where a float belongs
      "opaqueDraw=float:0.5\n"
      "[font]\n"
      "face=str:Mincho\n"
      "point=float:9\n"
      "bold=int:7\n"
      "[paper]\n"
      "w0=float:1e300\n"  // beyond a float
      "dpi1=int:350\n"
      "h1=float:210.5\n"
      "unit2=int:2\n"
      "dp";  // cut off mid-line
  WriteText(File(), text);
  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  EXPECT_EQ(p.undoMax, 100);
  EXPECT_EQ(p.gridSize.x, 16);
  EXPECT_EQ(p.gridSize.y, 32);
  EXPECT_EQ(p.fillLimit, 60);
  EXPECT_EQ(p.wandLimit, 77);
  EXPECT_EQ(p.opaqueLine, 1.0f);
  EXPECT_EQ(p.opaqueDraw, 0.5f);
  EXPECT_EQ(p.fontFace, "Mincho");
  EXPECT_EQ(p.fontPoint, 12);
  EXPECT_TRUE(p.fontBold);
  EXPECT_EQ(p.paperSizeTbl[0].Width, 640.0f);
  EXPECT_EQ(p.paperSizeTbl[1].DPI, 350);
  EXPECT_EQ(p.paperSizeTbl[1].Height, 210.5f);
  EXPECT_EQ(p.paperSizeTbl[2].Unit, 2);
  // The loads looked and wrote nothing.
  EXPECT_EQ(ReadText(File()), text);
  EXPECT_EQ(FileCount(), 1u);

  // The save writes the values over and keeps the lines it cannot read.
  p.undoMax = 64;
  // The save replaces the values it knows but keeps the unreadable comment line.
  ASSERT_TRUE(SaveAppProfile(p, File()));
  const std::string saved = ReadText(File());
  EXPECT_NE(saved.find("#### scribbled by hand"), std::string::npos);
  EXPECT_NE(saved.find("undoMax=int:64"), std::string::npos);
  CAppProfile back;
  ASSERT_TRUE(LoadAppProfile(back, File()));
  EXPECT_EQ(back.undoMax, 64);
  EXPECT_EQ(back.wandLimit, 77);
}

TEST_F(AppProfileFile, SaveKeepsTheFileOtherSectionsAndRefusesAnUnreadableOne) {
  // A section the profile does not know, plus one known value.
  WriteText(File(), "[recent]\npath0=str:/a.qri\n[fileIO]\npsdSaveFlags=int:3\n");
  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  EXPECT_EQ(p.psdSaveFlags, 3);
  ASSERT_TRUE(SaveAppProfile(p, File()));
  TSettingsStore store;
  ASSERT_TRUE(store.LoadFromFile(File()));
  std::string path;
  EXPECT_TRUE(store.ReadString("recent", "path0", path));
  EXPECT_EQ(path, "/a.qri");
  int32_t flags = 0;
  // Read but never written: the file keeps what it had.
  EXPECT_TRUE(store.ReadInteger(kFileIOSection, "psdSaveFlags", flags));
  EXPECT_EQ(flags, 3);
  int32_t ver = 0;
  // psdSaveVer was not in the file, yet the save writes it from the start value 6.
  EXPECT_TRUE(store.ReadInteger(kFileIOSection, "psdSaveVer", ver));
  EXPECT_EQ(ver, 6);

  // A file the save cannot read stays as it is.
  if (::geteuid() != 0) {
    // Skipped as root, since root reads a file whatever its mode.
    const std::string before = ReadText(File());
    // Mode 0200 lets the owner write but not read; the save must fail rather than overwrite what
    // it could not read.
    ASSERT_EQ(::chmod(File().c_str(), 0200), 0);
    EXPECT_FALSE(SaveAppProfile(p, File()));
    // The readable mode comes back so the file can be compared and removed afterwards.
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);
    EXPECT_EQ(ReadText(File()), before);
  }
}

TEST_F(AppProfileFile, TheLayoutOfFloatingFormsAndPanes) {
  // An earlier run left four forms and ten panes.
  {
    CAppProfile earlier;
    earlier.FloatFormCount = 4;
    // Fields by position: pane count (3, 3, 2, 2, so ten panes), visible, X, then three more.
    for (int f = 0; f < 4; ++f)
      earlier.FloatForms[size_t(f)] = {f < 2 ? 3 : 2, true, f, f, 100, 50};
    ASSERT_TRUE(SaveAppProfile(earlier, File()));
  }
  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  ASSERT_EQ(p.FloatFormCount, 4);
  EXPECT_EQ(p.FloatForms[3].PaneCount, 2);
  // This run ends with a form of three panes and one of two.
  p.FloatFormCount = 2;
  p.FloatForms[0] = {3, true, 10, 20, 300, 400};
  p.FloatForms[1] = {2, false, -5, 7, 250, 260};
  for (int k = 0; k < 5; ++k)
    p.FloatPanes[size_t(k)] = {k < 3 ? 0 : 1, k, k + 1, k % 2, k == 4};
  ASSERT_TRUE(SaveAppProfile(p, File()));
  TSettingsStore store;
  ASSERT_TRUE(store.LoadFromFile(File()));
  // Panes are written only for the 3 + 2 = 5 panes the kept forms own; the earlier run's extra
  // pane keys are gone.
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(store.ValueExists(kWindowSection, "FloatPane" + std::to_string(k) + "ParentForm"),
              k < 5)
        << k;
  for (int f = 0; f < 16; ++f)
    EXPECT_EQ(store.ValueExists(kWindowSection, "FloatForm" + std::to_string(f) + "PaneCount"),
              f < 2)
        << f;
  CAppProfile back;
  ASSERT_TRUE(LoadAppProfile(back, File()));
  ASSERT_EQ(back.FloatFormCount, 2);
  EXPECT_EQ(back.FloatForms[1].X, -5);
  EXPECT_FALSE(back.FloatForms[1].Visible);
  // Forms past the count load as empty, and panes past the owned ones have no parent form (-1).
  EXPECT_EQ(back.FloatForms[2].PaneCount, 0);
  EXPECT_EQ(back.FloatPanes[4].ParentForm, 1);
  EXPECT_EQ(back.FloatPanes[4].ViewCount, 5);
  EXPECT_TRUE(back.FloatPanes[4].Collapse);
  EXPECT_EQ(back.FloatPanes[5].ParentForm, -1);
}

TEST_F(AppProfileFile, FormsAndPanesBeyondSixteenAreDropped) {
  // Twenty forms of two panes each, and a form without its pane count.
  TSettingsStore store;
  store.WriteInteger(kWindowSection, "FloatFormCount", 20);
  for (int f = 0; f < 20; ++f) {
    // Form 1 gets no pane count, so it is not a form the load keeps.
    if (f == 1) continue;
    const std::string n = "FloatForm" + std::to_string(f);
    store.WriteInteger(kWindowSection, n + "PaneCount", 2);
    store.WriteInteger(kWindowSection, n + "X", 1000 + f);
  }
  for (int k = 0; k < 40; ++k)
    store.WriteInteger(kWindowSection, "FloatPane" + std::to_string(k) + "ViewCount", 100 + k);
  // What lies after the arrays in the profile.
  store.WriteInteger(kWindowSection, "ToolFormX", 77);
  ASSERT_TRUE(store.SaveToFile(File()));

  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  EXPECT_EQ(p.FloatFormCount, 16);
  EXPECT_EQ(p.ToolFormParam.X, 77);
  // The form without a count is skipped with its panes.
  EXPECT_EQ(p.FloatForms[1].PaneCount, 0);
  // The skipped form keeps no X either, not even the one written for it.
  EXPECT_EQ(p.FloatForms[1].X, 0);
  // Forms 0, 2..8 take two panes each: sixteen. Form 8 and on have none left.
  int panes = 0;
  for (int f = 0; f < 16; ++f) {
    EXPECT_EQ(p.FloatForms[size_t(f)].X, f == 1 ? 0 : 1000 + f) << f;
    EXPECT_EQ(p.FloatForms[size_t(f)].PaneCount, f == 1 || f > 8 ? 0 : 2) << f;
    panes += p.FloatForms[size_t(f)].PaneCount;
  }
  EXPECT_EQ(panes, 16);
  // The kept panes are the file's first sixteen, in file order, whatever form was skipped.
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(p.FloatPanes[size_t(k)].ViewCount, 100 + k) << k;

  // Written back as kept: sixteen forms and sixteen panes at most.
  p.FloatFormCount = 40;
  p.FloatForms[0].PaneCount = 30;
  ASSERT_TRUE(SaveAppProfile(p, File()));
  CAppProfile back;
  ASSERT_TRUE(LoadAppProfile(back, File()));
  EXPECT_EQ(back.FloatFormCount, 16);
  EXPECT_EQ(back.FloatForms[0].PaneCount, 16);
  for (int f = 1; f < 16; ++f)
    EXPECT_EQ(back.FloatForms[size_t(f)].PaneCount, 0) << f;
}

TEST_F(AppProfileFile, TwoProcessesSavingAtOnceLeaveOneWholeFile) {
  CAppProfile a;
  CAppProfile b;
  ASSERT_TRUE(LoadAppProfile(a, File()));
  b = a;
  b.undoMax = 7;
  // A much longer file makes a half-written state more likely to be seen by the reader.
  b.fontFace = std::string(20000, 'b');  // a file many times longer
  // Each alone, onto a missing file: the two files a save can leave (the
  // same values in the same order, so a save over the other's file writes
  // the same text).
  ASSERT_TRUE(SaveAppProfile(a, Path("a.conf")));
  ASSERT_TRUE(SaveAppProfile(b, Path("b.conf")));
  const std::string textA = ReadText(Path("a.conf"));
  const std::string textB = ReadText(Path("b.conf"));
  ASSERT_NE(textA, textB);

  constexpr int kSaves = 60;
  std::vector<pid_t> children;
  // Two children each save their profile sixty times over the same file; _exit ends the child
  // without running the test framework's teardown.
  for (const CAppProfile* p : {&a, &b}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i)
        failed += SaveAppProfile(*p, File()) ? 0 : 1;
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Whatever a reader finds meanwhile is one of the two whole files.
  int seen = 0;
  bool running = true;
  // The loop polls until no child is still running. waitpid with WNOHANG returns 0 for a running
  // child and reaps one that has ended. Every pass reads the file if it exists and checks it is
  // one of the two whole texts.
  while (running) {
    running = false;
    for (pid_t pid : children)
      if (::waitpid(pid, nullptr, WNOHANG) == 0) running = true;
    // Before the first save finishes, the file may not exist yet.
    if (!std::filesystem::exists(File())) continue;
    const std::string now = ReadText(File());
    EXPECT_TRUE(now == textA || now == textB) << "a torn file of " << now.size() << " bytes";
    ++seen;
  }
  // The number of reads is recorded to show how many states the reader actually saw.
  RecordProperty("reads", seen);
  // The children were reaped above; their answers are in the files.
  const std::string last = ReadText(File());
  // The last save wins, so the final file and its undoMax must come from one of the two profiles.
  EXPECT_TRUE(last == textA || last == textB);
  CAppProfile back;
  ASSERT_TRUE(LoadAppProfile(back, File()));
  EXPECT_TRUE(back.undoMax == 100 || back.undoMax == 7);
  // No temporary file is left behind.
  EXPECT_EQ(FileCount(), 3u);
}

TEST_F(AppProfileFile, TheProfileIsWhatThePresetCollectionsTake) {
  const ScopedEnv data("XDG_DATA_HOME", dir_.c_str());
  CAppProfile p;
  ASSERT_TRUE(LoadAppProfile(p, File()));
  // CAppProfile converts to the TPresetProfile the preset collections take, and shares its preset
  // fields.
  const TPresetProfile& presets = p;
  EXPECT_EQ(presets.presetPath, (dir_ / "quillorama/preset/").string());
  // A set the collections find where the preferences say.
  std::filesystem::create_directories(dir_ / "quillorama/preset");
  WriteText((dir_ / "quillorama/preset/mine.qtn").string(), "x");
  // With toneFile cleared, FindDefaultPresetSet looks the set up by name in the preset folder.
  p.toneFile.clear();
  std::string file = p.toneFile;
  EXPECT_EQ(FindDefaultPresetSet(file, "mine.qtn", p),
            (dir_ / "quillorama/preset/mine.qtn").string());
  // The set files the collections loaded are kept between runs.
  p.toneFile = file;
  // Values the collections change are saved with the profile and read back.
  p.gradAttr.gradRepCnt = 9;
  p.colorFG = 0x123456;
  ASSERT_TRUE(SaveAppProfile(p, File()));
  CAppProfile back;
  ASSERT_TRUE(LoadAppProfile(back, File()));
  EXPECT_EQ(back.toneFile, file);
  EXPECT_EQ(back.gradAttr.gradRepCnt, 9);
  EXPECT_EQ(back.colorFG, 0x123456u);
}

}  // namespace

namespace {

TEST_F(AppProfileFile, TheProgramsProfileLivesInTheSettingsFile) {
  const ScopedEnv config("XDG_CONFIG_HOME", dir_.c_str());
  const std::string file = (dir_ / "quillorama" / "quillorama.conf").string();
  // The program's own profile path is quillorama/quillorama.conf under XDG_CONFIG_HOME.
  ASSERT_EQ(ShellSettingsPath(), file);
  ASSERT_TRUE(LoadAppProfile());
  // Loading a missing profile does not create its folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quillorama"));
  AppProfile().undoMax = 33;
  ASSERT_TRUE(SaveAppProfile());
  // Zeroing the field shows that the next load reads the saved 33 back from the file.
  AppProfile().undoMax = 0;
  ASSERT_TRUE(LoadAppProfile());
  EXPECT_EQ(AppProfile().undoMax, 33);
  // AppProfile() returns the same object on every call.
  EXPECT_EQ(&AppProfile(), &AppProfile());
}

}  // namespace
