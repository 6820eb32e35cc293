// Noise, colour halftone, mosaic, median and diffuse recorded through their
// runs and replayed by the player to the same layer; code 48 replays the
// older halftone; the records the replay entries rebuild; the transparency
// lock of records before 2.07.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/filters/noiseFilters.h"
#include "main/filters/noiseReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using filtertest::LayerPixels;
using filtertest::Replayed;
using testsupport::CControlReplay;
using Bytes = std::vector<uint8_t>;
using FFilter = std::function<bool(IFilterWindow&, TFlowImage&)>;

// A 640 x 480 document with a pasted pattern and an elliptic selection,
// recorded; AFilter then filters layer 0 and records.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const FFilter& AFilter, bool AFinish = true) {
  // The selection from (100, 60) to (560, 430) limits each filter to an ellipse. When AFinish is
  // false, the stream is left open so more events can be recorded after AFilter.
  return filtertest::RecordPattern({.width = 640,
                                    .height = 480,
                                    .select = true,
                                    .from = sFPos{100.0f, 60.0f},
                                    .to = sFPos{560.0f, 430.0f},
                                    .locked = ALocked,
                                    .finish = AFinish},
                                   AFilter);
}

// The recorded stream with every application state claiming version 2.AMinor.
Bytes WithMinorVersion(CEventMngr& ASource, uint16_t AMinor) {
  // WithVersion reports how many application states it rewrote. At least one must be patched, or
  // the replay would run the stream at its own version.
  int32_t patched = 0;
  Bytes bytes = filtertest::WithVersion(ASource, 2, AMinor, patched);
  EXPECT_GT(patched, 0);
  return bytes;
}

TEST(NoisePlayers, RecordedRunsReplayToTheSameLayer) {
  struct Case {
    const char* name;
    bool locked;
    FFilter run;
  };
  // The noise record holds the amount, the monochrome flag, a fixed third word and 0.
  const auto noise = [](int32_t amount, int32_t mono) -> FFilter {
    return [=](IFilterWindow& w, TFlowImage& f) {
      return runFilterNoise(w, f, 0, sFltObj4{{amount}, {mono}, {0x5EED}, {0}});
    };
  };
  // The radial flag goes in byte 0 and the lock in byte 2 of the fourth word, beside the radius,
  // mode and a fixed third word.
  const auto diffuse = [](int32_t r, int32_t mode, bool radial, bool lock) -> FFilter {
    return [=](IFilterWindow& w, TFlowImage& f) {
      sFltObj4 rec{{r}, {mode}, {987654}, {0}};
      rec.data3.b0 = radial ? 1 : 0;
      rec.data3.b2 = lock ? 1 : 0;
      return runFilterDiffuse(w, f, 0, rec);
    };
  };
  // The median radius is byte 0 and the lock is byte 1 of the first word; the second word stays 0.
  const auto median = [](uint8_t r, bool lock) -> FFilter {
    return [=](IFilterWindow& w, TFlowImage& f) {
      sFltObj2 rec{{0}, {0}};
      rec.data0.b0 = r;
      rec.data0.b1 = lock ? 1 : 0;
      return runFilterMedian(w, f, 0, rec);
    };
  };
  const Case cases[] = {
      {"noise 25", false, noise(25, 0)},
      {"mono noise 25", true, noise(60, 1)},
      {"mosaic 26", false,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterMosaic(w, f, 0, {{9}, {0}});
       }},
      {"mosaic 26 locked", true,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterMosaic(w, f, 0, {{13}, {1}});
       }},
      {"diffuse 59", false, diffuse(4, 0, false, false)},
      {"darker diffuse 59 locked", true, diffuse(3, 1, false, true)},
      {"radial lighter diffuse 59", false, diffuse(6, 2, true, false)},
      {"median 86", false, median(2, false)},
      {"median 86 locked", true, median(1, true)},
  };
  // Each case records on its own document, and the replayed layer 0 must match the recorder's
  // layer pixel for pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(c.locked, c.run);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Replayed(*p->__getEventMngr()), LayerPixels(*p));
  }
}

// The same four words are recorded twice: once through a core wrapping FilterColorHalftone4_Old
// under the halftone code, and once through the current run.
TEST(NoisePlayers, Code48ReplaysTheOlderHalftone) {
  const sFltObj4 rec{{7}, {15}, {75}, {-40}};
  std::unique_ptr<TPaper> old = RecordOne(false, [&](IFilterWindow& w, TFlowImage& f) {
    CFlt4Core core(w, f, 0, &FilterColorHalftone4_Old, true);
    return core.CheckParams() && core.EventFilter(kFltCodeColorHalftone, rec);
  });
  std::unique_ptr<TPaper> current = RecordOne(
      false, [&](IFilterWindow& w, TFlowImage& f) { return runFilterColorHalftone(w, f, 0, rec); });
  ASSERT_NE(old, nullptr);
  ASSERT_NE(current, nullptr);
  const std::vector<Cardinal> want = LayerPixels(*old);
  // The two halftones must differ on this pattern, or the replay checks below could not tell which
  // one the player ran.
  ASSERT_NE(LayerPixels(*current), want);
  // The old recording replays to its own pixels.
  EXPECT_EQ(Replayed(*old->__getEventMngr()), want);
  // The command's event, made with the threaded halftone, replays the older.
  EXPECT_EQ(Replayed(*current->__getEventMngr()), want);
}

TEST(NoisePlayers, LockOfRecordsBefore207IsOff) {
  // Mosaic on a locked layer: the lock word is 0 for a 2.06 record and the
  // layer's lock after, which keeps the alpha either way.
  std::unique_ptr<TPaper> mosaic = RecordOne(true, [](IFilterWindow& w, TFlowImage& f) {
    return runFilterMosaic(w, f, 0, {{11}, {1}});
  });
  ASSERT_NE(mosaic, nullptr);
  CEventMngr& m = *mosaic->__getEventMngr();
  // Both minor versions 6 and 7 must replay the locked mosaic to the recorder's pixels.
  for (uint16_t minor : {6, 7})
    EXPECT_EQ(Replayed(WithMinorVersion(m, minor), m.getEventCnt()), LayerPixels(*mosaic)) << minor;

  // Diffuse recorded under the lock: a 2.06 record claims no lock, which the
  // locked layer contradicts: the step fails and nothing is filtered.
  sFltObj4 rec{{3}, {0}, {31337}, {0}};
  // Byte 2 of the fourth word is diffuse's lock flag, set here to match the locked layer.
  rec.data3.b2 = 1;
  std::unique_ptr<TPaper> diffuse = RecordOne(
      true, [&](IFilterWindow& w, TFlowImage& f) { return runFilterDiffuse(w, f, 0, rec); });
  std::unique_ptr<TPaper> none = RecordOne(true, [](IFilterWindow&, TFlowImage&) { return true; });
  ASSERT_NE(diffuse, nullptr);
  ASSERT_NE(none, nullptr);
  CEventMngr& d = *diffuse->__getEventMngr();
  EXPECT_EQ(Replayed(WithMinorVersion(d, 7), d.getEventCnt()), LayerPixels(*diffuse));
  // As a 2.06 record, the step must end in epsError. The result must then equal the recording that
  // filtered nothing, so the failed step left layer 0 untouched.
  EXPECT_EQ(Replayed(WithMinorVersion(d, 6), d.getEventCnt(), epsError), LayerPixels(*none));
}

TEST(NoisePlayers, ReplayEntriesRebuildTheirRecords) {
  // Replayed with recording on, each entry's event shows the record it
  // rebuilt: the last words of the packet, little-endian.
  struct Case {
    const char* name;
    bool locked;
    std::function<bool(IFilterWindow&, TFlowImage&, CBlockVMTC*&)> play;
    std::string words;
  };
  const LDATA flags{int32_t(0xFF050302u)};  // b0 2, b1 3, b2 5, b3 255
  const Case cases[] = {
      {"noise: monochrome as 1, word 3 as 0", false,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // Here mono 7 is rebuilt as 1 and the fourth word as 0: the words 5, 1, 99 (hex 63) and 0
         // are written little-endian.
         return playFilterNoise(w, f, 0, o, true, {5}, {7}, {99});
       },
       "05 00 00 00 01 00 00 00 63 00 00 00 00 00 00 00"},
      {"mosaic: the lock word from the player", true,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // The layer is locked, yet the lock word is written as 0 because the player's lock
         // argument is false.
         return playFilterMosaic(w, f, 0, o, true, {6}, false);
       },
       "06 00 00 00 00 00 00 00"},
      {"mosaic locked", true,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterMosaic(w, f, 0, o, true, {6}, true);
       },
       "06 00 00 00 01 00 00 00"},
      {"diffuse: flags as 1, the lock from the player", false,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // From flags 0xFF050302, byte 0 (2) and byte 1 (3) become 1. Byte 2 takes the player's
         // false lock instead of 5, and byte 3 (255) becomes 0, which gives 01 01 00 00.
         return playFilterDiffuse(w, f, 0, o, true, {2}, {1}, {8}, flags, false);
       },
       "02 00 00 00 01 00 00 00 08 00 00 00 01 01 00 00"},
      {"halftone as recorded", false,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // The words are kept as given: -3 wraps to FD FF FF FF and 400, which is 0x190, is
         // written as 90 01 00 00.
         return playFilterColorHalftone(w, f, 0, o, true, sFltObj4{{5}, {-3}, {2}, {400}});
       },
       "05 00 00 00 FD FF FF FF 02 00 00 00 90 01 00 00"},
      {"median as recorded", false,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterMedian(w, f, 0, o, true, sFltObj2{{0x0101}, {0}});
       },
       "01 01 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(
        c.locked, [](IFilterWindow&, TFlowImage&) { return true; }, false);
    ASSERT_NE(p, nullptr);
    // LastFilterPacket returns the last filter packet as hex; the size assertion makes the suffix
    // comparison valid.
    const std::string hex = filtertest::LastFilterPacket(*p, c.play);
    ASSERT_GE(hex.size(), c.words.size());
    EXPECT_EQ(hex.substr(hex.size() - c.words.size()), c.words);
  }
}

}  // namespace
