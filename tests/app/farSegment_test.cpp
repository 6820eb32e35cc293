// A record with eight bytes damaged inside a valid block: one stroke segment
// runs about a million pixels off the canvas, and a later packet no longer
// reads. The record plays to that packet with the picture it always gave,
// and the dabs far off the canvas are walked without being drawn or boxed,
// so the playback costs about what the intact record costs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "main/brush/strokeMngr5.h"
#include "main/docwindow/drawWindow.h"
#include "main/files/imageFile.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"

namespace {

namespace fs = std::filesystem;

class DabCounter final : public IDabObserver {
 public:
  DabCounter() : previous_(SetDabObserver(this)) {}
  ~DabCounter() override { SetDabObserver(previous_); }
  DabCounter(const DabCounter&) = delete;
  DabCounter& operator=(const DabCounter&) = delete;

  void onDab(const SDabRecord& dab) override {
    ++all;
    if (!dab.farOff) ++drawn;
  }

  int64_t all = 0;
  int64_t drawn = 0;

 private:
  IDabObserver* previous_;
};

// The picture is kept in tests/app/data; QR_UPDATE_GOLDENS=1 writes it anew.
TEST(FarSegment, ADamagedRecordPlaysToItsPictureWithoutDrawingFarOffDabs) {
  const fs::path data = fs::path(QR_SOURCE_DIR) / "tests" / "app" / "data";
  const fs::path out = fs::path(::testing::TempDir()) / ("far_segment_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);

  DabCounter dabs;
  WarningCollector warnings;
  SRenderSettings settings;
  TDrawWindow window(settings);
  ASSERT_TRUE(window.openQVS((data / "farSegment.qv5").string()));
  eEvPlayStat st = epsContinue;
  while ((st = window.playEventQVS()) == epsContinue) {
  }
  EXPECT_EQ(st, epsError) << "the damaged packet after the long segment";
  // The walk still passes every dab of the long segment...
  EXPECT_GT(dabs.all, 1000000);
  // ...but draws and boxes only those near the canvas.
  EXPECT_LT(dabs.drawn, 50000);

  ASSERT_TRUE(window.savePaper((out / "played.png").string(), false));
  const char* update = std::getenv("QR_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    fs::copy_file(out / "played.png", data / "farSegment.png", fs::copy_options::overwrite_existing);
  }
  const std::unique_ptr<TMTC> kept = LoadImageFile((data / "farSegment.png").string());
  const std::unique_ptr<TMTC> played = LoadImageFile((out / "played.png").string());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(played, nullptr);
  ASSERT_EQ(played->Width(), kept->Width());
  ASSERT_EQ(played->Height(), kept->Height());
  for (int32_t y = 0; y < kept->Height(); ++y)
    for (int32_t x = 0; x < kept->Width(); ++x)
      ASSERT_EQ(played->getColor(x, y), kept->getColor(x, y)) << x << ", " << y;
  fs::remove_all(out);
}

}  // namespace
