/*
 * Tests the preset folder helpers: where the user's preset folder lies according to XDG_DATA_HOME
 * and HOME, the shipped folder fixed at build time, making a folder, and copying a preset into the
 * user folder only when none is there yet. ScopedEnv sets each variable for one case and restores
 * it afterwards. The file tests run inside a CFileTestDir and take their locations from Path.
 */
#include "main/presets/presetFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/fileTestDir.h"

namespace preset_folder_test {
namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  // Saves any old value before changing it, so the destructor can put it back or unset the
  // variable if it had none; name is kept as a pointer and must outlive the object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PresetFolderFiles : public testsupport::CFileTestDir {};

// Writes the bytes to path, truncating any file already there.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PresetFolder, TheUserFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* data;
    const char* home;
    const char* want;
  } cases[] = {
      {"/d", "/h", "/d/quillorama/preset/"},
      {"/d/", "/h", "/d/quillorama/preset/"},
      {nullptr, "/h", "/h/.local/share/quillorama/preset/"},
      {"relative", "/h", "/h/.local/share/quillorama/preset/"},
      {"", "/h/", "/h/.local/share/quillorama/preset/"},
      {nullptr, nullptr, ""},
  };
  // An absolute XDG_DATA_HOME wins, with or without a trailing slash; an unset, relative or empty
  // one falls back to HOME/.local/share; with neither set, the path is empty.
  for (const Case& c : cases) {
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultPresetPath(), c.want) << (c.data ? c.data : "(unset)");
  }
}

TEST(PresetFolder, TheShippedFolderIsFixedAtBuildTime) {
  const std::string shipped = ShippedPresetPath();
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped.back(), '/');
}

TEST_F(PresetFolderFiles, ACopyMakesTheFolderAndNeverOverwrites) {
  const std::string from = Path("shipped") + "/";
  const std::string to = Path("user") + "/a/b/";
  ASSERT_TRUE(ForcePresetFolder(from));
  WriteFile(from + "default.psh", "shipped bytes");

  // The destination folder a/b/ does not exist yet, and the copy creates it.
  ASSERT_TRUE(CopyPresetIfMissing(from, to, "default.psh"));
  EXPECT_EQ(ReadFile(to + "default.psh"), "shipped bytes");

  WriteFile(to + "default.psh", "the user's own");
  EXPECT_FALSE(CopyPresetIfMissing(from, to, "default.psh"));
  EXPECT_EQ(ReadFile(to + "default.psh"), "the user's own");

  EXPECT_FALSE(CopyPresetIfMissing(from, to, "missing.pmt"));
  struct stat st {};
  // A missing source leaves no file behind.
  EXPECT_NE(::stat((to + "missing.pmt").c_str(), &st), 0);
}

TEST_F(PresetFolderFiles, AFolderThatCannotBeMadeFails) {
  WriteFile(Path("plain"), "x");
  // A path that runs through a plain file cannot be made, and neither can an empty path.
  EXPECT_FALSE(ForcePresetFolder(Path("plain") + "/sub/"));
  EXPECT_FALSE(ForcePresetFolder(""));
}

}  // namespace
}  // namespace preset_folder_test
