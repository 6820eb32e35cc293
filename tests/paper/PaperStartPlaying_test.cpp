// Starting the playback of a record file on a document: the loader's and the
// recorder's results as the document answers them, and the protection the
// document takes from the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/system/leBytes.h"
#include "support/fileTestDir.h"
#include "tests/events/fakeEventPlayers.h"

namespace {

using testsupport::FakeEventPlayers;
using testsupport::PlayRecord;

constexpr uint16_t kProtected = 0x8000;

// The plain form of a record: the 40-byte head, then the stream. Only the
// first kept bytes of the stream are written, so a short file can be made.
std::vector<uint8_t> PlainFile(const PlayRecord& r, uint16_t version, uint32_t kept) {
  const uint32_t len = r.size();
  const uint32_t padded = (len + 3) / 4 * 4;
  std::vector<uint8_t> b(kEventPlainHeadSize, 0);
  le::Store32(&b[0], kTagQEVS);
  le::Store32(&b[4], 32 + padded);
  le::Store32(&b[8], 64);
  le::Store32(&b[12], 48);
  le::Store16(&b[16], version);
  le::Store16(&b[20], 5);
  le::Store16(&b[22], 521);
  le::Store32(&b[24], r.events);
  le::Store32(&b[28], len);
  b.insert(b.end(), r.bytes.begin(), r.bytes.begin() + kept);
  if (kept == len) b.resize(b.size() + (padded - len), 0);
  return b;
}

class PaperStartPlaying : public testsupport::CFileTestDir {};

TEST_F(PaperStartPlaying, AnswersTheLoadersAndTheRecordersResults) {
  const PlayRecord plain = PlayRecord().creation().layerEvent().fin();
  const PlayRecord guarded = PlayRecord().creation(kProtected).layerEvent().fin();
  // A record whose first action creates no document.
  const PlayRecord headless = PlayRecord().layerEvent().fin();

  struct Case {
    const char* name;
    const PlayRecord* record;  // nullptr: no file at all
    uint16_t version = kEventFileVersion;
    bool truncated = false;
    RunMode mode = RunMode::kWindow;
    int32_t result;
    bool lockedBefore;
    bool lockedAfter;
  };
  const Case cases[] = {
      {.name = "a record plays and clears the protection",
       .record = &plain, .result = ersOK, .lockedBefore = true, .lockedAfter = false},
      {.name = "a protected record plays and protects the document",
       .record = &guarded, .result = ersOK, .lockedBefore = false, .lockedAfter = true},
      {.name = "a protected record in the render mode",
       .record = &guarded, .mode = RunMode::kRender, .result = ersErrProtected,
       .lockedBefore = false, .lockedAfter = false},
      {.name = "a record that creates no document",
       .record = &headless, .result = ersErrOther, .lockedBefore = true, .lockedAfter = true},
      {.name = "a newer record version",
       .record = &plain, .version = uint16_t(kEventFileVersion + 1), .result = 4,
       .lockedBefore = true, .lockedAfter = true},
      {.name = "a file shorter than its head says",
       .record = &plain, .truncated = true, .result = 2, .lockedBefore = true,
       .lockedAfter = true},
      {.name = "no file", .record = nullptr, .result = 2, .lockedBefore = true,
       .lockedAfter = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("record.qv5");
    std::filesystem::remove(path);
    if (c.record != nullptr) {
      const uint32_t kept = c.truncated ? c.record->size() / 2 : c.record->size();
      testsupport::WriteFile(path, PlainFile(*c.record, c.version, kept));
    }
    const ScopedRunMode mode(c.mode);
    const auto paper = TPaper::Create(nullptr);
    ASSERT_NE(paper, nullptr);
    CEventMngr& recorder = *paper->__getEventMngr();
    FakeEventPlayers players(recorder);
    paper->SetLockedMode(c.lockedBefore);

    EXPECT_EQ(paper->StartEventPlaying(path), c.result);
    EXPECT_EQ(paper->LockedMode(), c.lockedAfter);
    if (c.result == ersOK) {
      EXPECT_TRUE(recorder.isPlaying());
    } else if (c.result == 2 || c.result == 4) {
      // A record that cannot be loaded leaves the recorder recording.
      EXPECT_TRUE(recorder.isRecording());
      EXPECT_EQ(players.created, 0);
    }
  }
}

}  // namespace
