// Records of every colour filter and the gradient map, of the neighbourhood
// filters, and of the generating and distorting filters, the lighting and the
// floor, rendered by the render run, give the picture of the document they
// were recorded on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/docfiles/paperEventFile.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "support/eventPackets.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/generateSession.h"
#include "tests/filters/neighbourSession.h"

namespace {

namespace fs = std::filesystem;

// The document saved as a record, rendered by the render run: the PNG holds
// the document's merged picture, pixel for pixel. With ARecordKinds, the
// saved record read back from its file: its packets' "group,code" in order.
void ExpectRenderGivesThePicture(TPaper& APaper, const char* AName,
                                 std::vector<std::string>* ARecordKinds = nullptr) {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       (std::string(AName) + "_render_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string record = (dir / (std::string(AName) + ".qv5")).string();
  ASSERT_TRUE(SaveEventFile(record, APaper, true, true, -1, -1));
  if (ARecordKinds != nullptr) {
    const std::unique_ptr<TPaper> reader = TPaper::Create(nullptr);
    ASSERT_NE(reader, nullptr);
    CEventMngr& m = *reader->__getEventMngr();
    ASSERT_EQ(LoadEventFile(record, m), kEventFileLoaded);
    *ARecordKinds = testsupport::Kinds(m, 0, m.getCurLength());
  }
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

// The session records each code once per layer and pass, the floor twice
// (file textures, then the layer's), each file texture as an image ahead of
// its floor; a code the session's runs silently left out shows here.
TEST(FilterRenderRun, GeneratingAndDistortingFiltersRenderToThePictureTheyWereRecordedOn) {
  using filtertest::CGenerateSession;
  CGenerateSession session;
  ASSERT_TRUE(session.Record()) << session.failure;
  ASSERT_EQ(session.filtered, session.runs) << "first refused: run " << session.firstRefused;
  std::vector<std::string> kinds;
  ExpectRenderGivesThePicture(session.paper(), "generate", &kinds);
  const int32_t each = CGenerateSession::kLayers * CGenerateSession::kPasses;
  struct SCode {
    const char* name;
    const char* kind;
    int32_t count;
  };
  const SCode codes[] = {
      {"twirl", "33,68", each},
      {"clouds", "34,70", each},
      {"plasma", "34,71", each},
      {"clouds and rocks", "35,72", each},
      {"lighting", "38,74", each},
      {"wave", "33,85", each},
      {"polar coordinates", "33,98", each},
      {"floor", "38,99", 2 * each},
      {"ceiling texture", "0,128", each},
      {"floor texture", "0,129", each},
  };
  for (const SCode& c : codes)
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), c.kind), c.count) << c.name;
  // Every image packet is followed by its partner, then its floor.
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] != "0,128") continue;
    ASSERT_LT(i + 2, kinds.size());
    EXPECT_EQ(kinds[i + 1], "0,129") << i;
    EXPECT_EQ(kinds[i + 2], "38,99") << i;
  }
}

}  // namespace
