// The progress snapshots of a render run composite only what changed since
// the last one. Whatever the record, the view they read (and the end's
// pictures read) must be the picture a composite of the whole document gives
// at that moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "main/docwindow/drawWindow.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/warning.h"
#include "sampleRecord.h"

namespace {

namespace fs = std::filesystem;

// The first differing pixel of two views, or "" when they are equal.
std::string FirstDifference(const TTC& a, const TTC& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "the sizes differ";
  for (int32_t y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.pixelAt(0, y), b.pixelAt(0, y), size_t(a.Width()) * 4) == 0) continue;
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.getColor(x, y) != b.getColor(x, y)) {
        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return "";
}

// Plays the record in a render run twice side by side: the run as it goes,
// and a twin whose view is composited whole after every step. At every
// step that took a snapshot, and at the end, the run's view must equal the
// twin's. Answers the number of snapshots compared.
int32_t CompareSnapshotsWithWholeComposites(const std::string& record) {
  const ScopedRunMode render(RunMode::kRender);
  WarningCollector warnings;
  SRenderSettings runSettings;
  SRenderSettings twinSettings;
  TDrawWindow run(runSettings);
  TDrawWindow twin(twinSettings);
  EXPECT_TRUE(run.openQVS(record));
  EXPECT_TRUE(twin.openQVS(record));
  if (run.paper() == nullptr || twin.paper() == nullptr) return 0;
  int32_t compared = 0;
  for (int32_t step = 0; step < 1000000; ++step) {
    std::array<bool, 10> had{};
    for (size_t i = 0; i < had.size(); ++i) had[i] = run.FIndexImages[i] != nullptr;
    const eEvPlayStat st = run.playEventQVS();
    EXPECT_EQ(twin.playEventQVS(), st) << "step " << step;
    twin.paper()->UpdateVRAM(false, true);
    bool snapshot = st == epsEnd;
    for (size_t i = 0; i < had.size(); ++i) snapshot |= !had[i] && run.FIndexImages[i] != nullptr;
    if (snapshot) {
      ++compared;
      EXPECT_EQ(FirstDifference(run.paper()->GetVRAM(), twin.paper()->GetVRAM()), "")
          << "at step " << step << (st == epsEnd ? " (the end)" : "");
    }
    if (st != epsContinue) {
      EXPECT_EQ(st, epsEnd);
      break;
    }
  }
  EXPECT_EQ(warnings.count(), 0);
  // Every slot taken, and the end.
  int32_t taken = 0;
  for (const auto& shot : run.FIndexImages) taken += shot != nullptr ? 1 : 0;
  EXPECT_EQ(compared, taken + 1);
  return compared;
}

TEST(RenderSnapshots, EverySnapshotAndTheEndSeeTheWholeComposite) {
  // The bundled sample changes layers' modes and opacities and makes a set
  // between its strokes; the made record paints a stack of every blend mode
  // with strokes of every paint level, most snapshots following strokes
  // alone.
  const fs::path dir = fs::path(::testing::TempDir()) / ("render_snapshots_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string made = (dir / "stack.qv5").string();
  SLongRecord shape;
  shape.width = 160;
  shape.height = 120;
  shape.layers = 6;
  shape.samples = 600;
  shape.samplesPerStroke = 40;
  ASSERT_TRUE(MakeLongRecord(made, shape));
  const std::string records[] = {
      (fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5").string(), made};
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    // A tenth of a record may pass within one step, so some slots stay
    // empty; most do not.
    EXPECT_GE(CompareSnapshotsWithWholeComposites(record), 8);
  }
  fs::remove_all(dir);
}

}  // namespace
