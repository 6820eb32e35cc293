/*
 * Tests the pen preset files: saving and reloading brush sets, the startup loaders that copy
 * shipped default nib and brush sets into the user's preset folder, saves that fail, and the file
 * dialog calls when no dialog is installed. The fixture gives each test a folder with user/ and
 * shipped/ below it. Ship serialises a nib set and a brush set into shipped/ under the default
 * names, so the startup loaders have files to copy. Tests that change XDG_DATA_HOME put it back
 * afterwards, either by hand or through a scoped guard, so later tests see the original
 * environment.
 */
#include "main/presets/penPresets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/fileDialog.h"
#include "main/presets/nibSetFile.h"
#include "main/presets/presetFolder.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"
#include "support/scopedEnv.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class PenPresetFiles : public testsupport::CFileTestDir {
 protected:
  // A profile whose preset folder is user/ and whose shipped sets are in
  // shipped/ of the test folder.
  TPresetProfile Profile() const {
    TPresetProfile p;
    // The trailing slash matters because the tests build file paths by plain string concatenation,
    // e.g. profile.presetPath + kDefaultNibSetName.
    p.presetPath = (dir_ / "user").string() + "/";
    p.shippedPath = (dir_ / "shipped").string() + "/";
    p.UseInstaller = true;
    return p;
  }
  void Ship(const CPenShapeMngr& nibs, const CPenMethodMngr& brushes) {
    // shipped/ must exist before WriteFile can place the two set files in it.
    std::filesystem::create_directories(dir_ / "shipped");
    TMemoryStream s;
    ASSERT_EQ(WriteNibSetStream(s, nibs), frSuccess);
    WriteFile(dir_ / "shipped" / kDefaultNibSetName, Bytes(s));
    TMemoryStream t;
    ASSERT_EQ(WriteBrushSetStream(t, brushes), frSuccess);
    WriteFile(dir_ / "shipped" / kDefaultBrushSetName, Bytes(t));
  }
  // Copies the stream's whole buffer, from its memory start up to GetSize, whatever its current
  // position.
  static std::vector<uint8_t> Bytes(TMemoryStream& s) {
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return std::vector<uint8_t>(p, p + s.GetSize());
  }
};

// Only pencils: one of each engine version.
void AppendPencils(CPenMethodMngr& mngr) {
  // One brush per pencil engine version, so the saved set holds exactly three entries.
  for (TPaintMode pm : {pmPencil3, pmPencil4, pmPencil5}) {
    SPenMethodData d{};
    d.strokeParam.reset();
    ASSERT_TRUE(PaintModeToRenderAttr(pm, d.renderAttr));
    SPenShapeData nib{};
    nib.param.reset(3.0f);
    const std::u16string name = u"mine";
    // Every entry gets the same name and a 3.0 nib, which lets the reload test pick out these
    // entries by name.
    mngr.appendMethod(d, &nib, &name);
  }
}

}  // namespace

TEST_F(PenPresetFiles, AllPencilSetLoadsThemFirstThenTheOtherDefaults) {
  CPenMethodMngr mine;
  AppendPencils(mine);
  ASSERT_TRUE(SavePenMethodMngr(mine, Path("p.pmt")));
  EXPECT_FALSE(mine.isModified());
  CPenMethodMngr back;
  ASSERT_TRUE(LoadPenMethodMngr(back, Path("p.pmt"), false));
  // The three saved pencils come back first, followed by 18 further entries; entry 3 being the
  // version 3 eraser marks where those start.
  ASSERT_EQ(back.count(), 3 + 18);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.getObj(i)->getName(), u"mine");
  TPaintMode pm;
  ASSERT_TRUE(back.getObj(3)->getPaintMode(pm));
  EXPECT_EQ(pm, pmEraser3);
  EXPECT_TRUE(back.check());
}

TEST_F(PenPresetFiles, StartupCopiesTheShippedSetsAndNeverOverAUsersFile) {
  CPenShapeMngr nibs;
  nibs.makeDefault();
  CPenMethodMngr brushes;
  ASSERT_TRUE(brushes.makeDefault());
  Ship(nibs, brushes);

  TPresetProfile profile = Profile();
  CPenShapeMngr n;
  ASSERT_TRUE(LoadDefaultPenShapeMngr(n, profile, true));
  // 7 and 21 match the sizes of the sets that makeDefault built and Ship wrote.
  EXPECT_EQ(n.count(), 7);
  EXPECT_EQ(profile.nibFile, profile.presetPath + kDefaultNibSetName);
  CPenMethodMngr b;
  ASSERT_TRUE(LoadDefaultPenMethodMngr(b, profile, true));
  EXPECT_EQ(b.count(), 21);
  EXPECT_EQ(ReadFile(profile.presetPath + kDefaultBrushSetName),
            ReadFile(profile.shippedPath + kDefaultBrushSetName));

  // A user's own default set stays as it is and is what loads.
  CPenMethodMngr mine;
  AppendPencils(mine);
  // The reload below expects entry 0 to be named "mine", so the appended pencils must stay in
  // front after makeDefault.
  ASSERT_TRUE(mine.makeDefault());
  ASSERT_TRUE(SavePenMethodMngr(mine, profile.presetPath + kDefaultBrushSetName));
  const auto user = ReadFile(profile.presetPath + kDefaultBrushSetName);
  TPresetProfile fresh = Profile();
  CPenMethodMngr again;
  ASSERT_TRUE(LoadDefaultPenMethodMngr(again, fresh, true));
  EXPECT_EQ(again.getObj(0)->getName(), u"mine");
  EXPECT_EQ(ReadFile(profile.presetPath + kDefaultBrushSetName), user);
}

TEST_F(PenPresetFiles, StartupFollowsXdgDataHome) {
  CPenShapeMngr nibs;
  nibs.makeDefault();
  CPenMethodMngr brushes;
  ASSERT_TRUE(brushes.makeDefault());
  Ship(nibs, brushes);
  const std::string data = (dir_ / "xdg").string();
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied now because setenv may overwrite the string that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  TPresetProfile profile = Profile();
  // With no preset folder in the profile, the loader has to derive the folder from XDG_DATA_HOME.
  profile.presetPath.clear();
  CPenShapeMngr n;
  // The result is kept and the variable restored before any check runs, so no failing check can
  // leave the environment changed.
  const bool loaded = LoadDefaultPenShapeMngr(n, profile, true);
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(loaded);
  // The folder is XDG_DATA_HOME plus /quillorama/preset/, e.g. <dir>/xdg/quillorama/preset/
  // followed by the default nib set name.
  EXPECT_EQ(profile.nibFile, data + "/quillorama/preset/" + kDefaultNibSetName);
  EXPECT_TRUE(std::filesystem::exists(profile.nibFile));
}

// Without a program folder in the profile (as the program itself runs) the
// shipped sets come from the folder fixed at build time.
TEST_F(PenPresetFiles, StartupCopiesFromTheBuiltInShippedFolder) {
  // A default profile has no shippedPath, so the files compared below come from
  // ShippedPresetPath().
  testsupport::ScopedEnv xdg("XDG_DATA_HOME", Path("data").c_str());
  TPresetProfile profile;
  CPenShapeMngr n;
  ASSERT_TRUE(LoadDefaultPenShapeMngr(n, profile, true));
  const std::string folder = Path("data") + "/quillorama/preset/";
  EXPECT_EQ(profile.nibFile, folder + kDefaultNibSetName);
  EXPECT_EQ(ReadFile(profile.nibFile), ReadFile(ShippedPresetPath() + kDefaultNibSetName));
  CPenMethodMngr b;
  ASSERT_TRUE(LoadDefaultPenMethodMngr(b, profile, true));
  EXPECT_EQ(profile.brushFile, folder + kDefaultBrushSetName);
  EXPECT_EQ(ReadFile(profile.brushFile), ReadFile(ShippedPresetPath() + kDefaultBrushSetName));
}

TEST_F(PenPresetFiles, UnwritableFolderFallsBackToTheBuiltInSets) {
  CPenShapeMngr nibs;
  nibs.makeDefault();
  CPenMethodMngr brushes;
  ASSERT_TRUE(brushes.makeDefault());
  Ship(nibs, brushes);
  // A folder below a plain file can never be made, whoever runs the test.
  WriteFile(dir_ / "locked", {1});
  TPresetProfile profile = Profile();
  // The preset folder sits below the plain file written above, so creating it must fail.
  profile.presetPath = (dir_ / "locked" / "user").string() + "/";
  CPenShapeMngr n;
  const bool nibsOk = LoadDefaultPenShapeMngr(n, profile, true);
  CPenMethodMngr b;
  const bool brushesOk = LoadDefaultPenMethodMngr(b, profile, true);
  EXPECT_TRUE(nibsOk);
  EXPECT_EQ(n.count(), 7);
  // An empty nibFile and an empty last path show the sets came from the built-in defaults rather
  // than from a file.
  EXPECT_TRUE(profile.nibFile.empty());
  EXPECT_TRUE(n.getLastPath().empty());
  EXPECT_TRUE(brushesOk);
  EXPECT_EQ(b.count(), 21);
}

// A save that fails after some items were written leaves the old file byte
// for byte and the collection modified, with its last path unchanged.
TEST_F(PenPresetFiles, FailedSaveKeepsTheOldFile) {
  CPenShapeMngr nibs;
  nibs.makeDefault();
  ASSERT_TRUE(SavePenShapeMngr(nibs, Path("n.psh")));
  const auto before = ReadFile(Path("n.psh"));
  nibs.getObj(5)->shapeType = ePenShapeType(7);  // a kind no writer knows
  // Marked modified so the test can check that the flag is still set after the failed save.
  nibs.SetModified(true);
  WarningCollector warnings;
  EXPECT_FALSE(SavePenShapeMngr(nibs, Path("n.psh")));
  EXPECT_EQ(ReadFile(Path("n.psh")), before);
  EXPECT_TRUE(nibs.isModified());
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "ペン先集の保存に失敗しました (err=20)");
  // Only n.psh is in the folder, so the failed save left no temporary file behind.
  EXPECT_EQ(FileCount(), 1u);

  // An empty collection writes nothing and leaves the file alone.
  CPenMethodMngr none;
  // The brush writer reports an empty set before touching the path, even though that path holds a
  // nib file.
  EXPECT_EQ(WriteBrushSet(Path("n.psh"), none), frPresetEmpty);
  EXPECT_EQ(ReadFile(Path("n.psh")), before);
}

// Without an installed dialog (render runs) every call answers cancelled.
TEST(PenPresetDialog, WithoutInstalledDialogCancels) {
  // Installing null must give null back here; every call below then runs without a dialog.
  ASSERT_EQ(InstallFileDialog(nullptr), nullptr);
  std::string path = "keep", folder = "f/";
  EXPECT_FALSE(ExecuteFileDialog(path, ofPenMethodsR, "a.pmt", folder));
  // A cancelled dialog leaves both the path and the folder arguments as they were.
  EXPECT_EQ(path, "keep");
  EXPECT_EQ(folder, "f/");
  CPenMethodMngr brushes;
  EXPECT_FALSE(LoadPenMethodMngrByDialog(brushes, false));
  EXPECT_EQ(brushes.count(), 0);
  CPenShapeMngr nibs;
  EXPECT_FALSE(SavePenShapeMngrByDialog(nibs));
}
