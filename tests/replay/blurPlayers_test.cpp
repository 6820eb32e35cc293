// The blurs recorded and replayed: each code gives back the recorded layer
// byte for byte; codes 0 and 1 replay the older kernels and 67 the older
// Gaussian, which differ from 64, 65 and 112 on the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/filters/blurReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/recordedSession.h"
#include "tests/replay/filterReplayKit.h"

namespace blur_players_test {
namespace {

using filtertest::LayerPixels;
using filtertest::Replayed;

// A 320 x 240 document with a pasted pattern on layer 0 (locked when asked),
// after AFilter filtered it with recording on.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const filtertest::FFilterRun& AFilter) {
  return filtertest::RecordPattern(
      {.path = "/pictures/blur.qvs", .seed = 11, .locked = ALocked}, AFilter);
}

// The older codes are written by the core, as older versions did.
template <class FRecord>
auto ByCore(fptrFilter4 AFilter, uint8_t ACode, const FRecord& ARecord) {
  return [=](IFilterWindow& w, TFlowImage& flow) {
    CFlt4Core core(w, flow, 0, AFilter, true);
    if (!core.CheckParams()) return false;
    if constexpr (std::is_same_v<FRecord, sFltObj2>) {
      return core.EventFilter(ACode, ARecord);
    } else {
      return core.EventFilter(ACode);
    }
  };
}

TEST(BlurPlayers, EveryCodeReplaysToTheRecordedLayer) {
  sFltObj2 gauss{};
  gauss.data0._float = 2.7f;
  gauss.data1.all = 5;  // not read
  struct Pair {
    const char* name;
    std::function<bool(IFilterWindow&, TFlowImage&)> current, older;
  };
  const Pair pairs[] = {
      {"blur: 64 and 0", [](IFilterWindow& w, TFlowImage& f) { return runFilterBlur(w, f, 0); },
       ByCore(&FilterBlur4_Old, kFltCodeBlurOld, 0)},
      {"strong blur: 65 and 1",
       [](IFilterWindow& w, TFlowImage& f) { return runFilterBlurMore(w, f, 0); },
       ByCore(&FilterBlurMore4_Old, kFltCodeBlurMoreOld, 0)},
      {"gaussian: 112 and 67",
       [&](IFilterWindow& w, TFlowImage& f) { return runFilterGaussianBlur(w, f, 0, gauss); },
       ByCore(&FilterGaussianBlur4_Old, kFltCodeGaussianBlurOld, gauss)},
  };
  for (bool locked : {false, true})
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(std::string(pair.name) + (locked ? " locked" : ""));
      std::unique_ptr<TPaper> before =
          RecordOne(locked, [](IFilterWindow&, TFlowImage&) { return true; });
      std::unique_ptr<TPaper> current = RecordOne(locked, pair.current);
      std::unique_ptr<TPaper> older = RecordOne(locked, pair.older);
      ASSERT_NE(before, nullptr);
      ASSERT_NE(current, nullptr);
      ASSERT_NE(older, nullptr);
      const std::vector<Cardinal> want = LayerPixels(*current);
      const std::vector<Cardinal> wantOld = LayerPixels(*older);
      // Both changed the layer, each in its own way.
      EXPECT_NE(want, LayerPixels(*before));
      EXPECT_NE(wantOld, LayerPixels(*before));
      EXPECT_NE(want, wantOld);
      EXPECT_EQ(Replayed(*current->__getEventMngr()), want);
      EXPECT_EQ(Replayed(*older->__getEventMngr()), wantOld);
    }
}

}  // namespace
}  // namespace blur_players_test
