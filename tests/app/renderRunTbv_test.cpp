// "-render" of version 1.1 records (.tbv): played to the end, the pictures
// written, and a protected copy of the record beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "events/ev11TestStream.h"
#include "main/app/renderRun.h"
#include "main/events/eventPacket11.h"
#include "support/fileTestDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SEv11Stream;
using testsupport::WriteFile;

// A 32 x 32 record of a stroke and n rectangle fills in changing colours.
SEv11Stream Record(int32_t n) {
  SEv11Stream s;
  s.create(32, 32).stroke(kEv11StrokePen, {{20, 20, 1024}, {28, 4, 1024}});
  for (int32_t i = 0; i < n; ++i) {
    s.code(kEv11LayerRectFill).u8(0).i16(int16_t(i % 28)).i16(int16_t((i * 7) % 28)).i16(4).i16(4);
    s.u8(uint8_t(i * 40)).u8(uint8_t(255 - i * 3)).u8(uint8_t(i * 11));
  }
  return s.end();
}

class RenderRunTbv : public testsupport::CFileTestDir {
 protected:
  std::vector<std::string> Names(const fs::path& d) const {
    std::vector<std::string> out;
    if (!fs::exists(d)) return out;
    for (const auto& e : fs::directory_iterator(d))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  int32_t Render(const std::vector<uint8_t>& record) {
    WriteFile(dir_ / "rec.tbv", record);
    fs::create_directories(dir_ / "out");
    const std::vector<std::string> args{"-render", "-png", "-o" + (dir_ / "out").string(),
                                        (dir_ / "rec.tbv").string()};
    return RunProgram(args);
  }
  static bool LoadsProtected(const fs::path& path) {
    TEventPacket packet;
    TEventChecker checker;
    bool protect = false;
    return packet.LoadFromFile(path.string(), checker, protect) && protect;
  }
};

TEST_F(RenderRunTbv, ARecordRendersWithALockedCopy) {
  EXPECT_EQ(Render(Record(60).bytes), 8);
  EXPECT_EQ(Names(dir_ / "out"), (std::vector<std::string>{"rec.png", "rec.tbv"}));
  EXPECT_TRUE(LoadsProtected(dir_ / "out" / "rec.tbv"));
  EXPECT_FALSE(LoadsProtected(dir_ / "rec.tbv")) << "the played record stays as it was";
}

// A record of fewer than 48 instructions cannot carry the markers: its
// picture is the run's result (8), and no copy is written.
TEST_F(RenderRunTbv, AShortRecordRendersWithoutACopy) {
  EXPECT_EQ(Render(Record(3).bytes), 8);
  EXPECT_EQ(Names(dir_ / "out"), std::vector<std::string>{"rec.png"});
}

TEST_F(RenderRunTbv, ProtectedAndDamagedRecordsEndTheRunWithTheirMarker) {
  TEventPacket packet;
  TMyMemory memory(0x10000);
  testsupport::FillMemory(memory, Record(60).bytes);
  TEventChecker checker;
  bool protect = true;
  ASSERT_TRUE(packet.LoadFromMemory(memory, checker, protect));
  ASSERT_TRUE(packet.SaveToFile((dir_ / "locked.tbv").string(), true));
  const std::vector<uint8_t> locked = testsupport::ReadFile(dir_ / "locked.tbv");

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t code;
    const char* marker;
  } cases[] = {
      {"protected", locked, 11, "rec.prt"},
      {"cut short", {0x00, 0x02, 0x10}, 10, "rec.bad"},
      {"no end", SEv11Stream{}.create(8, 8).bytes, 10, "rec.bad"},
      {"first record not a document", SEv11Stream{}.code(kEv11LayerAdd).u8(0).end().bytes, 10,
       "rec.bad"},
      {"huge document", SEv11Stream{}.create(10001, 8).end().bytes, 10, "rec.bad"},
      {"empty document", SEv11Stream{}.create(0, 8).end().bytes, 10, "rec.bad"},
      // The stream takes a second kind of document record the player has no
      // instruction for: nothing can be made of it.
      {"second document record", SEv11Stream{}.code(kEv11EditCreate2).u16(8).u16(8).end().bytes, 10,
       "rec.bad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(Render(c.bytes), c.code);
    EXPECT_EQ(Names(dir_ / "out"), std::vector<std::string>{c.marker});
  }
}

}  // namespace
