// Plays arbitrary bytes as a loaded event stream on a fresh document, with the
// document's players installed: the whole-stream check, the first event, then
// steps (by events, or by points in step mode) until the end, an error or a
// step limit, and finally recording resumes at the played position.
//
// The first input byte holds the options: bit 0 step mode, bit 1 a valid
// creation event put in front of the rest (so that the steps after it are
// reached often), bit 2 finishing strokes at once now and then, bit 3 resuming
// as for a loaded record (load true), bit 4 the render mode.
//
// Documents above a pixel budget are legal but not played: making one fills
// its view images at every level (about 22 million pixels for 640 x 8672),
// which under the sanitizers takes the better part of a second and would
// leave the fuzzer filling pixels instead of reading packets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/replay/paperEventPlayer.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class QuietWarnings final : public IWarningSink {
 public:
  void showWarning(std::string_view) override {}
};

constexpr int32_t kMaxSteps = 4096;
// Room for documents of the sample record's size (1024 x 768).
constexpr uint64_t kPixelBudget = 1024 * 1024;

// The document packets that set the document's size: creation (0, 8; two
// sizes first in the body) and canvas resize (2, 37; the size after the
// placement and version bytes).
constexpr uint8_t kPaperGroup = 2;
constexpr uint8_t kPaperCreate = 0;
constexpr uint8_t kPaperCreateEx = 8;
constexpr uint8_t kPaperResizeOld = 2;
constexpr uint8_t kPaperResize = 37;

bool WithinBudget(uint64_t w, uint64_t h) {
  return w * h <= kPixelBudget;
}

// False when a packet, read as the players read it, asks for a document
// above the budget. The walk stops at the first packet that cannot be read,
// where playback stops too.
bool SizesWithinBudget(const CEventMngr& m, uint32_t len) {
  SEventPacket pkt;
  for (uint32_t pos = 0; pos < len && m.readPacketAt(pos, len, pkt); pos = pkt.endPos()) {
    if (pkt.hdr.group != kPaperGroup) continue;
    const CEventPacketReader rd(m, pkt);
    const uint8_t code = pkt.hdr.code;
    if (code == kPaperCreate || code == kPaperCreateEx) {
      uint32_t v[4] = {0, 0, 0, 0};
      for (uint32_t i = 0; i < 4; ++i) (void)rd.readU32(4 * i, v[i]);
      if (!WithinBudget(v[0], v[1]) || !WithinBudget(v[2], v[3])) return false;
    } else if (code == kPaperResizeOld || code == kPaperResize) {
      uint32_t w = 0, h = 0;
      (void)rd.readU32(2, w);
      (void)rd.readU32(6, h);
      if (!WithinBudget(w, h)) return false;
    }
    if (pkt.endPos() <= pos) break;
  }
  return true;
}

// (0, 0) the application state 5.521, (0, 12) no flags, (2, 8) a 64 x 64
// document at 72 dpi (28 bytes of fixed part).
std::vector<uint8_t> CreationEvent() {
  std::vector<uint8_t> b = {0, 0, 5, 0, 0x09, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 2, 8};
  const uint32_t fields[] = {64, 64, 64, 64, 72};
  for (uint32_t v : fields) {
    for (int i = 0; i < 4; ++i)
      b.push_back(uint8_t(v >> (8 * i)));
  }
  // Both transparency switches on, the ruler version 0, four reserved bytes.
  b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static QuietWarnings quiet;
  SetWarningSink(&quiet);
  const uint8_t options = data[0];
  SetRunMode((options & 16) != 0 ? RunMode::kRender : RunMode::kWindow);

  std::vector<uint8_t> stream;
  if ((options & 2) != 0) stream = CreationEvent();
  stream.insert(stream.end(), data + 1, data + size);

  auto paper = TPaper::Create(nullptr);
  if (paper == nullptr) return 0;
  CEventMngr& m = *paper->__getEventMngr();
  CPaperEventPlayer player(*paper);
  TMemoryStream ms;
  check(ms.Write(stream.data(), int64_t(stream.size())) == int64_t(stream.size()));
  check(ms.SetPosition(0));
  const uint32_t len = uint32_t(stream.size());
  if (m.loadData(ms, len, len / 8) != len) return 0;
  check(m.getCurLength() == len && m.getStatus() == esNothing);
  if (!SizesWithinBudget(m, len)) {
    SetRunMode(RunMode::kWindow);
    return 0;
  }

  m.setPlayWait((options & 1) != 0);
  const eEvStartStat started = m.startPlaying();
  if (started != ersOK) {
    check(started == ersErrOther || started == ersErrQuery || started == ersErrProtected);
    check(started == ersErrOther || m.playTopPos == 0);
    SetRunMode(RunMode::kWindow);
    return 0;
  }
  check(m.isPlaying() && m.playEventCnt == 1);

  uint32_t events = m.playEventCnt;
  for (int32_t i = 0; i < kMaxSteps; ++i) {
    const uint32_t at = m.playTopPos;
    eEvPlayStat r = m.playEventSingle();
    if (r == epsContinue && (options & 4) != 0 && (i & 7) == 3) r = m.playStrokeToEnd();
    check(m.playTopPos <= m.getCurLength() && m.playTopPos >= at);
    check(m.playEventCnt >= events);
    events = m.playEventCnt;
    if (r == epsEnd) {
      check(m.getStatus() == esEnd);
      break;
    }
    if (r == epsError) break;
    check(r == epsContinue && m.isPlaying());
    // A size reached another way (a crop, a turn, a resolution change).
    const sSize size = paper->PaperSize();
    if (!WithinBudget(uint64_t(std::max(size.x, 0)), uint64_t(std::max(size.y, 0)))) break;
  }

  const uint32_t played = m.playTopPos;
  const bool wasPlaying = m.isPlaying();
  if (m.startRecordingContinue((options & 8) != 0)) {
    check(m.getStatus() == esRecording);
    check(m.getCurLength() <= played);
    check(wasPlaying ? m.getCurLength() == played : true);
    check(m.getEventCnt() <= events);
  }
  SetRunMode(RunMode::kWindow);
  return 0;
}
