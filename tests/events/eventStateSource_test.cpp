/*
 * Checks that the manager's member status writers take their state from the IEventStateSource
 * installed in stateSource, and that they write the same bytes as the free writers given that
 * state. FixedSource hands back fixed structs and counts how often it is asked. StreamOf reads a
 * manager's whole stream, so two managers can be compared byte for byte. Every test starts
 * recording first, because the member writers only ask the source while recording; a missing or
 * refusing source must fail the group without writing anything.
 */
#include "main/events/eventStateSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/events/eventState.h"

namespace {

// Each gather copies a stored struct into the caller's, counts the call and returns answer. The
// pen gather copies all.pen and not state, so pen tests fill all. calls is mutable because the
// gathers are const.
class FixedSource final : public IEventStateSource {
 public:
  bool gatherBasicState(SEvBasicState& s) const override {
    ++calls;
    s = state;
    return answer;
  }
  bool gatherPenState(SEvPenState& s) const override {
    ++calls;
    s = all.pen;
    return answer;
  }
  bool gatherAllState(SEvAllState& s) const override {
    ++calls;
    s = all;
    return answer;
  }

  SEvBasicState state;
  SEvAllState all;
  bool answer = true;
  mutable int calls = 0;
};

// Sizes the buffer to getCurLength and reads from offset 0; readData must return the full length
// or the test fails. An empty stream skips the read and yields an empty vector.
std::vector<uint8_t> StreamOf(const CEventMngr& m) {
  std::vector<uint8_t> b(m.getCurLength());
  if (!b.empty()) {
    EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  }
  return b;
}

TEST(EventStateSource, BasicStatusWritesWhatTheSourceGathers) {
  FixedSource source;
  source.state.layerBindVersion = 0x60000;
  source.state.paperColor.all = 0x00ABCDEF;
  source.state.activeLayer = 2;
  source.state.maskEnabled = true;
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  mngr.stateSource = &source;
  ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(mngr.writeBasicStatus());
  // The whole basic group costs one gather, not one per packet it writes.
  EXPECT_EQ(source.calls, 1);

  // The reference manager is built and started the same way, so both streams begin with the same
  // recording header and only the group's bytes can differ.
  CEventMngr reference(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(reference.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(writeBasicStatus(reference, source.state));
  EXPECT_EQ(StreamOf(mngr), StreamOf(reference));
}

SEvAllState SampleAll() {
  SEvAllState a;
  a.basic.layerBindVersion = 0x60000;
  a.basic.activeLayer = 1;
  a.pen.penIfSize = true;
  a.pen.drawColor.all = 0x00102030;
  a.pen.drawMode = 2;
  a.pen.opaque = 0.75f;
  a.pen.size = 8.5f;
  a.pen.spacing = 0.2f;
  a.pen.gradMap = ABMAP_LINEAR;
  a.pen4.mapParam = {GMAP_LINEAR, 900, 50};
  a.pen4.penParam = {1050, 1000, 450, 200};
  a.pen4.strokeParam.reset();
  a.pen5 = a.pen4;
  a.pen5.fgCol = 0x00AABBCC;
  return a;
}

TEST(EventStateSource, PenAndAllStatusWriteWhatTheSourceGathers) {
  using Member = bool (CEventMngr::*)();
  using Free = bool (*)(CEventMngr&, const SEvAllState&);
  // Pairs each member writer with a free writer fed the same gathered state, so one loop covers
  // the pen group and the whole-state group.
  struct SCase {
    const char* name;
    Member member;
    Free reference;
  };
  const SCase cases[] = {
      {.name = "pen",
       .member = &CEventMngr::writePenStatus,
       .reference = [](CEventMngr& m, const SEvAllState& a) { return writePenStatus(m, a.pen); }},
      {.name = "all",
       .member = &CEventMngr::writeAllStatus,
       .reference = [](CEventMngr& m, const SEvAllState& a) { return writeAllStatus(m, a); }},
  };
  for (const SCase& c : cases) {
    FixedSource source;
    source.all = SampleAll();
    CEventMngr mngr(nullptr, 1 << 20, 65536);
    mngr.stateSource = &source;
    ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8)) << c.name;
    // The length after startRecording marks where the group's packets begin.
    const uint32_t start = mngr.getCurLength();
    ASSERT_TRUE((mngr.*c.member)()) << c.name;
    EXPECT_EQ(source.calls, 1) << c.name;
    // The group must add at least one packet after the recording header.
    EXPECT_GT(mngr.getCurLength(), start) << c.name;

    CEventMngr reference(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(reference.startRecording(nullptr, nullptr, 8, 8)) << c.name;
    ASSERT_TRUE(c.reference(reference, source.all)) << c.name;
    EXPECT_EQ(StreamOf(mngr), StreamOf(reference)) << c.name;
  }
}

TEST(EventStateSource, ARefusingSourceOrNoneWritesNothing) {
  using Member = bool (CEventMngr::*)();
  // Runs the same refusal and idle checks for each of the three member writers.
  for (Member member :
       {&CEventMngr::writeBasicStatus, &CEventMngr::writePenStatus, &CEventMngr::writeAllStatus}) {
    FixedSource source;
    source.answer = false;
    CEventMngr mngr(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
    const uint32_t length = mngr.getCurLength();
    // Recording with no source installed: the group fails before writing.
    EXPECT_FALSE((mngr.*member)()) << "no source";
    mngr.stateSource = &source;
    EXPECT_FALSE((mngr.*member)());
    // Neither the missing nor the refusing source may leave partial packets behind.
    EXPECT_EQ(mngr.getCurLength(), length);

    // Not recording: true at once, the source not asked.
    CEventMngr idle(nullptr, 1 << 20, 65536);
    idle.stateSource = &source;
    // The refused call above already counted one gather, so the count is reset before checking
    // that the idle manager asks nothing.
    source.calls = 0;
    EXPECT_TRUE((idle.*member)());
    EXPECT_EQ(source.calls, 0);
  }
}

TEST(EventStateSource, TheAirBrushProfileIsRecordedAsItIs) {
  // Each airbrush map value must reach both the state cache and the stream unchanged, with no
  // mapping between them.
  for (const eAirMap map : {ABMAP_FLAT90, ABMAP_CIRCLE, ABMAP_ROUNDTOP, ABMAP_LINEAR}) {
    FixedSource source;
    source.all.pen.gradMap = map;
    CEventMngr mngr(nullptr, 1 << 20, 65536);
    mngr.stateSource = &source;
    ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
    ASSERT_TRUE(mngr.writePenStatus());
    // The cache must hold the value the pen writer just recorded, so it is checked alongside the
    // bytes.
    SEvStateCache* cache = getStateCache(mngr);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->penEffect.gradmap, map);
    // The packet's last two bytes are gradmap and the pad.
    const std::vector<uint8_t> stream = StreamOf(mngr);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[stream.size() - 2], map);
  }
}

}  // namespace
