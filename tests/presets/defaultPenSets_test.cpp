// The shipped default sets resources/preset/default.psh and default.pmt are
// the built-in nib and brush collections as the set writers store them. This
// test is their generator: QR_UPDATE_GOLDENS=1 writes them anew; otherwise
// it checks that the built-in sets still give their bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/nibSetFile.h"
#include "main/raster/vclStream.h"
#include "support/fileTestDir.h"
#include "support/memoryStreams.h"

namespace {

void CheckOrWrite(const std::string& name, TMemoryStream& s) {
  const std::string path = std::string(QR_SOURCE_DIR) + "/resources/preset/" + name;
  const std::vector<uint8_t> bytes = testsupport::StreamBytes(s);
  if (const char* update = std::getenv("QR_UPDATE_GOLDENS"); update && *update == '1') {
    testsupport::WriteFile(path, bytes);
  }
  EXPECT_EQ(testsupport::ReadFile(path), bytes) << path;
}

}  // namespace

TEST(DefaultPenSets, BuiltInSetsGiveTheShippedBytes) {
  CPenShapeMngr nibs;
  ASSERT_TRUE(nibs.makeDefault());
  TMemoryStream n;
  ASSERT_EQ(WriteNibSetStream(n, nibs), frSuccess);
  CheckOrWrite("default.psh", n);

  CPenMethodMngr brushes;
  ASSERT_TRUE(brushes.makeDefault());
  TMemoryStream b;
  ASSERT_EQ(WriteBrushSetStream(b, brushes), frSuccess);
  CheckOrWrite("default.pmt", b);
}
