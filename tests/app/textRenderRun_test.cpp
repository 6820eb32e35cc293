// A record of text layers, a selection text and a pasted text layer,
// rendered by the render run, gives the picture of the document it was
// recorded on: the text is drawn from the characters' stored outlines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/docfiles/paperEventFile.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "support/textSession.h"

namespace {

namespace fs = std::filesystem;

TEST(TextRenderRun, TheRecordRendersToThePictureItWasRecordedOn) {
  testsupport::CTextSession session;
  ASSERT_TRUE(session.Record(false)) << session.failure;
  TPaper& paper = session.paper();
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("text_render_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string record = (dir / "text.qv5").string();
  ASSERT_TRUE(SaveEventFile(record, paper, true, true, -1, -1));
  paper.makeMergedImage();
  const TTC& want = paper.GetVRAM();

  const std::vector<std::string> args = {"-render", "-png", "-o" + (dir / "out").string(), record};
  ASSERT_EQ(RunProgram(args), 8);
  const std::unique_ptr<TMTC> got = LoadImageFile((dir / "out" / "text.png").string());
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->Width(), want.Width());
  ASSERT_EQ(got->Height(), want.Height());
  // The ground's colour everywhere but where text was drawn.
  const Cardinal ground = want.getColor(0, 0) & 0xFFFFFFu;
  int32_t differing = 0, text = 0;
  for (int32_t y = 0; y < got->Height(); ++y)
    for (int32_t x = 0; x < got->Width(); ++x) {
      const Cardinal g = got->getColor(x, y) & 0xFFFFFFu;
      if (g != (want.getColor(x, y) & 0xFFFFFFu)) ++differing;
      if (g != ground) ++text;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(text, 200) << "a picture with text worth comparing";
  if (!std::getenv("QR_KEEP")) fs::remove_all(dir);
}

}  // namespace
