// What the tests of the event writers share: packet dumps of a recorder's
// stream, the basic states the events record, a recorder whose basic states
// are recorded already, and the records the layer events are built from.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/raster/layerMode.h"
#include "main/text/textData.h"
#include "support/bytes.h"
#include "support/eventPackets.h"

namespace writertest {

using testsupport::Bytes;
using testsupport::Hex;

using testsupport::Kinds;
using testsupport::Norm;
using testsupport::Packets;
using testsupport::SPacketDump;
using testsupport::StreamBytes;

// n zero bytes as hex.
inline std::string ZeroBytes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += " 00";
  return s + " ";
}

inline SEvBasicState Basic() {
  SEvBasicState s;
  s.layerBindVersion = 0x60000;
  s.paperColor.R = 0xFF;
  s.paperColor.G = 0xFF;
  s.paperColor.B = 0xFF;
  s.activeLayer = 3;
  s.activeMask = 1;
  return s;
}

// A recorder that is recording and has recorded the basic states once, so
// that an event writes only the target state ahead of its own packets.
inline std::unique_ptr<CEventMngr> PrimedRecorder(const SEvBasicState& st) {
  auto m = std::make_unique<CEventMngr>(nullptr, 1 << 20, 65536);
  EXPECT_TRUE(m->startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(writeBasicStatus(*m, st));
  EXPECT_TRUE(m->commitEvent());
  return m;
}

// A recorder that is recording and has recorded every state once (the basic
// and pen states and the brush records of both engines), so that a filter or
// a stroke writes only the target state ahead of its own packets.
inline std::unique_ptr<CEventMngr> AllStatesPrimedRecorder(const SEvAllState& st) {
  auto m = std::make_unique<CEventMngr>(nullptr, 1 << 20, 65536);
  EXPECT_TRUE(m->startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(writeAllStatus(*m, st));
  EXPECT_TRUE(m->commitEvent());
  return m;
}

inline SEvLayerAttrEx AttrEx() {
  SEvLayerAttrEx a;
  a.index = 1;
  a.mode = LM_STD;
  a.opacity = 255;
  a.flags = kEvLayerVisible;
  a.ditherDensity = 0x80;
  a.layerType = 1;
  a.ditherSeed = 0x11223344;
  return a;
}

// A text of two characters, right-aligned, with a character record for each.
struct STextFixture {
  STextFixture() {
    for (char16_t c : {u'a', u'b'}) {
      auto item = std::make_unique<TEditTextData>();
      item->FCharacter = c;
      list.Add(std::move(item));
      SEvTextChar ch;
      ch.character = c;
      chars.push_back(ch);
    }
    list.FAlign = taRight;
  }
  TFontList list;
  std::vector<SEvTextChar> chars;
};

}  // namespace writertest
