// The shipped default tone and gradation sets are the built-in sets as the
// set writers store them; QR_UPDATE_GOLDENS=1 writes them anew into the
// shipped sets' folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "main/brush/gradMngr.h"
#include "main/brush/toneMngr.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/presetFolder.h"
#include "main/presets/toneSetFile.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::ReadFile;

bool UpdateGoldens() {
  const char* v = std::getenv("QR_UPDATE_GOLDENS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

class DefaultToneGradSets : public testsupport::CFileTestDir {
 protected:
  // Writes the set through save into the test folder (or the shipped folder
  // when updating) and compares it with the shipped file.
  template <class Save>
  void Check(const char* name, Save save) {
    const std::string shipped = ShippedPresetPath() + name;
    if (UpdateGoldens()) {
      ASSERT_TRUE(ForcePresetFolder(ShippedPresetPath()));
      ASSERT_EQ(save(shipped), frSuccess);
    }
    ASSERT_EQ(save(Path(name)), frSuccess);
    const auto want = ReadFile(shipped);
    ASSERT_FALSE(want.empty()) << "no shipped " << name << " (QR_UPDATE_GOLDENS=1 writes it)";
    EXPECT_EQ(ReadFile(Path(name)), want) << name;
  }
};

TEST_F(DefaultToneGradSets, TheShippedTonesAreTheBuiltInSet) {
  CToneMngr tones;
  ASSERT_TRUE(tones.makeDefault());
  Check("default.qtn", [&](const std::string& p) { return WriteToneSet(tones, p); });
}

TEST_F(DefaultToneGradSets, TheShippedGradationsAreTheBuiltInSet) {
  CGradMngr grads(false);
  ASSERT_TRUE(grads.makeDefault());
  Check("default.qgd", [&](const std::string& p) { return WriteGradSet(grads, p); });
}

}  // namespace
