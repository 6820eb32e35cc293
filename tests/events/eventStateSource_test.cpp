#include "main/events/eventStateSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/events/eventState.h"

namespace {

class FixedSource final : public IEventStateSource {
 public:
  bool gatherBasicState(SEvBasicState& s) const override {
    ++calls;
    s = state;
    return answer;
  }

  SEvBasicState state;
  bool answer = true;
  mutable int calls = 0;
};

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
  EXPECT_EQ(source.calls, 1);

  CEventMngr reference(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(reference.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(writeBasicStatus(reference, source.state));
  EXPECT_EQ(StreamOf(mngr), StreamOf(reference));
}

TEST(EventStateSource, ARefusingSourceOrNoneWritesNothing) {
  FixedSource source;
  source.answer = false;
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
  const uint32_t length = mngr.getCurLength();
  EXPECT_FALSE(mngr.writeBasicStatus()) << "no source";
  mngr.stateSource = &source;
  EXPECT_FALSE(mngr.writeBasicStatus());
  EXPECT_EQ(mngr.getCurLength(), length);

  // Not recording: true at once, the source not asked.
  CEventMngr idle(nullptr, 1 << 20, 65536);
  idle.stateSource = &source;
  source.calls = 0;
  EXPECT_TRUE(idle.writeBasicStatus());
  EXPECT_EQ(source.calls, 0);
}

}  // namespace
