// Records of every colour filter and the gradient map, and of the
// neighbourhood filters, rendered by the render run, give the picture of the
// document they were recorded on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/docfiles/paperEventFile.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/neighbourSession.h"

namespace {

namespace fs = std::filesystem;

// The document saved as a record, rendered by the render run: the PNG holds
// the document's merged picture, pixel for pixel.
void ExpectRenderGivesThePicture(TPaper& APaper, const char* AName) {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       (std::string(AName) + "_render_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string record = (dir / (std::string(AName) + ".qv5")).string();
  ASSERT_TRUE(SaveEventFile(record, APaper, true, true, -1, -1));
  APaper.makeMergedImage();
  const TTC& want = APaper.GetVRAM();

  const std::vector<std::string> args = {"-render", "-png", "-o" + (dir / "out").string(), record};
  ASSERT_EQ(RunProgram(args), 8);
  const std::unique_ptr<TMTC> got =
      LoadImageFile((dir / "out" / (std::string(AName) + ".png")).string());
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->Width(), want.Width());
  ASSERT_EQ(got->Height(), want.Height());
  std::set<Cardinal> colours;
  for (int32_t y = 0; y < got->Height(); y += 3)
    for (int32_t x = 0; x < got->Width(); x += 3)
      colours.insert(got->getColor(x, y) & 0xFFFFFFu);
  EXPECT_GT(colours.size(), 100u) << "a picture worth comparing";
  int32_t differing = 0;
  for (int32_t y = 0; y < got->Height(); ++y)
    for (int32_t x = 0; x < got->Width(); ++x)
      if ((got->getColor(x, y) & 0xFFFFFFu) != (want.getColor(x, y) & 0xFFFFFFu)) ++differing;
  EXPECT_EQ(differing, 0);
  if (!std::getenv("QR_KEEP")) fs::remove_all(dir);
}

TEST(FilterRenderRun, TheRecordRendersToThePictureItWasRecordedOn) {
  filtertest::CFilterSession session;
  ASSERT_TRUE(session.Record(false)) << session.failure;
  ASSERT_EQ(session.filtered, session.runs);
  ExpectRenderGivesThePicture(session.paper(), "filters");
}

TEST(FilterRenderRun, NeighbourhoodFiltersRenderToThePictureTheyWereRecordedOn) {
  filtertest::CNeighbourSession session;
  ASSERT_TRUE(session.Record()) << session.failure;
  ASSERT_EQ(session.filtered, session.runs) << "first refused: run " << session.firstRefused;
  ExpectRenderGivesThePicture(session.paper(), "neighbours");
}

}  // namespace
