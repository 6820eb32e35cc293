/*
 * Tests the reader for files that begin with a TBI2 tag: a 32-byte head, then for each layer an
 * 8-byte attribute head, a run length and colour runs, and an optional event block at the end.
 * MakeTbi builds such files from an STbiPlan. Each fixture test writes the file to doc.tbi and
 * passes it to LoadFromFile2 with a fresh document and an empty event packet. The tests cover run
 * decoding, layer attributes and row order, damaged files that leave the document uncreated, and
 * how an event block sets the document's event locks.
 */
#include "bench/support/paperBuilder.h"
#include "main/docfiles/tbiFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPacket11.h"
#include "main/raster/layerMode.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "events/ev11TestStream.h"
#include "support/fileTestDir.h"

namespace tbi_file_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::WriteFile;

// These are the exact texts the WarningCollector must hold: the first for any file refused as a
// whole, the second when the layers load but the event block does not.
constexpr const char* kUnknownFormat = "未知の形式です";
constexpr const char* kEventBlockDamaged = "イベントデータ部が壊れています イベント出力は無効です...";

// A document with its managers, not yet created, as the open command hands
// it to the reader.
struct SFreshPaper {
  // Only the managers are installed, so the paper starts with no layers and size 0, which the
  // refusal tests compare against afterwards.
  SFreshPaper() {
    EXPECT_TRUE(papersupport::InstallManagers(paper));
  }
  TPaper paper;
};

// One stored layer: mode, opacity and visible byte, followed by its colour runs as DecodeTbiRuns
// reads them.
struct STbiLayerPlan {
  uint8_t mode = uint8_t(LM_STD);
  uint8_t opacity = 255;
  uint8_t visible = 1;
  Bytes runs;
};

// Appends v little-endian, low byte first, so 0x00C08040 becomes 40 80 C0 00.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The fields of the 32-byte file head in stored order, then the layers and the raw event block;
// the defaults give a 1 x 1 head with a white canvas and no layers.
struct STbiPlan {
  const char* magic = "TBI2";
  uint32_t noImage = 0;
  uint32_t width = 1;
  uint32_t height = 1;
  uint32_t canvas = 0x00FFFFFF;
  uint8_t active = 0;
  uint8_t lock = 0;
  std::vector<STbiLayerPlan> layers;
  Bytes events;
};

// Head offsets: tag 0, no-image flag 4, width 8, height 12, canvas 16, layer count 20, active 21,
// lock 22, event block size 24, a zero word at 28. The first layer starts at 32 with its run
// length at 32 + 8, which the damage cases below patch directly.
Bytes MakeTbi(const STbiPlan& s) {
  Bytes b(s.magic, s.magic + 4);
  Put32(b, s.noImage);
  Put32(b, s.width);
  Put32(b, s.height);
  Put32(b, s.canvas);
  // The count is stored minus one, so two layers give 1; an empty list also gives 0, which
  // announces one layer while none is present.
  b.push_back(uint8_t(s.layers.empty() ? 0 : s.layers.size() - 1));
  b.push_back(s.active);
  b.push_back(s.lock);
  b.push_back(0);
  Put32(b, uint32_t(s.events.size()));
  Put32(b, 0);
  for (const STbiLayerPlan& l : s.layers) {
    b.insert(b.end(), {l.mode, l.opacity, l.visible, 0, 0, 0, 0, 0});
    Put32(b, uint32_t(l.runs.size()));
    b.insert(b.end(), l.runs.begin(), l.runs.end());
  }
  // The event block goes last; its size was already written at offset 24.
  b.insert(b.end(), s.events.begin(), s.events.end());
  return b;
}

Cardinal Pixel(const TPaper& paper, int32_t layer, int32_t x, int32_t y) {
  return paper.getLayerData(layer)->Image()->PixelGet(x, y);
}

class TbiFile : public testsupport::CFileTestDir {
 protected:
  // Each call overwrites doc.tbi, so a case in a loop never sees the previous case's file.
  bool Load(const Bytes& file, TPaper& paper, TEventPacket& events) {
    WriteFile(Path("doc.tbi"), file);
    return LoadFromFile2(paper, paper.FlowImage(), Path("doc.tbi"), events);
  }
};

// As the cases show, a count byte in the literal range takes 255 minus its value in triples (253
// gives 2, 200 gives 55, 255 gives none), while a small count repeats the single triple after it
// that many times; triples are stored red, green, blue.
TEST(TbiRuns, DecodesCountBytes) {
  const Bytes red{0xFF, 0, 0}, green{0, 0xFF, 0}, blue{0, 0, 0xFF};
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  // $00RRGGBB with alpha 0; 0x11 marks a pixel the runs never reached.
  const Cardinal R = 0x00FF0000, G = 0x0000FF00, B = 0x000000FF, U = 0x11111111;
  struct Case {
    const char* name;
    Bytes runs;
    size_t count;
    std::vector<Cardinal> want;
  };
  const Case cases[] = {
      {"253 takes two literal triples", cat({{253}, red, blue}), 3, {R, B, U}},
      {"3 repeats one triple", cat({{3}, green}), 4, {G, G, G, U}},
      {"0 consumes a triple, writes nothing", cat({{0}, red, {1}, blue}), 2, {B, U}},
      {"255 is an empty literal run", cat({{255}, {2}, green}), 3, {G, G, U}},
      {"200 takes 55 triples", [&] {
         // Byte 200, then 55 red triples, then a one-pixel blue run: 56 pixels, all of them
         // written.
         Bytes b{200};
         for (int i = 0; i < 55; ++i) b.insert(b.end(), red.begin(), red.end());
         return cat({b, {1}, blue});
       }(), 56, [&] {
         std::vector<Cardinal> w(55, R);
         w.push_back(B);
         return w;
       }()},
      {"a run is cut at the pixel count", cat({{5}, red, {1}, blue}), 3, {R, R, R}},
      {"a literal run cut at the count", cat({{252}, red, green, blue}), 2, {R, G}},
      {"data ending inside a literal run", cat({{252}, red, {0, 0xFF}}), 3, {R, U, U}},
      {"data ending inside a repeat triple", cat({{4}, {0xFF, 0}}), 2, {U, U}},
      {"no data", {}, 2, {U, U}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<sBGRA> px(c.count);
    // Every pixel starts as the sentinel U, so any pixel the decoder leaves alone is visible in
    // the result.
    for (sBGRA& p : px) p.all = U;
    size_t written = 0;
    // The expected return value is the number of wanted entries that differ from U; for a run of 5
    // cut to 3 pixels that is 3.
    for (Cardinal w : c.want) written += w != U;
    EXPECT_EQ(DecodeTbiRuns(c.runs, px), written);
    std::vector<Cardinal> got;
    for (const sBGRA& p : px) got.push_back(p.all);
    EXPECT_EQ(got, c.want);
  }
}

// Two 3 x 2 layers, each filled by one run of 6 copies of 10 20 30; the lock byte of 1 is expected
// back as NoEventAddMode.
TEST_F(TbiFile, ReadsLayersWithTheirModesAndAttributes) {
  WarningCollector warnings;
  STbiPlan plan;
  plan.width = 3;
  plan.height = 2;
  plan.canvas = 0x00C08040;
  plan.active = 1;
  plan.lock = 1;
  plan.layers = {{uint8_t(LM_ADD), 200, 1, {6, 0x10, 0x20, 0x30}},
                 {uint8_t(LM_STD), 90, 0, {6, 0x10, 0x20, 0x30}}};
  SFreshPaper f;
  TEventPacket events;
  ASSERT_TRUE(Load(MakeTbi(plan), f.paper, events));
  EXPECT_TRUE(warnings.messages().empty());
  TPaper& p = f.paper;
  EXPECT_EQ(p.PaperSize().x, 3);
  EXPECT_EQ(p.PaperSize().y, 2);
  EXPECT_EQ(p.CanvasColor(), 0x00C08040u);
  ASSERT_EQ(p.getLayerCount(), 2);
  EXPECT_EQ(p.ActiveLayer(), 1);
  EXPECT_TRUE(p.NoEventAddMode());
  struct Want {
    TLayerMode mode;
    uint8_t opacity;
    bool visible;
    const char* caption;
    Cardinal pixel;
  };
  // Captions are numbered from 1 by layer position, and the add layer's pixels are expected with
  // alpha 0xFF but the standard layer's with alpha 0, though both runs hold the same triple.
  const Want want[] = {{LM_ADD, 200, true, "レイヤー1", 0xFF102030},
                       {LM_STD, 90, false, "レイヤー2", 0x00102030}};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CLayerData& layer = *p.getLayerData(i);
    EXPECT_EQ(layer.Mode(), want[i].mode);
    EXPECT_EQ(layer.Opacity(), want[i].opacity);
    EXPECT_EQ(layer.Visible(), want[i].visible);
    EXPECT_EQ(layer.Caption(), want[i].caption);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel(p, i, x, y), want[i].pixel);
  }
}

// With width 1 and height 2, each stored pixel is a whole row: layer 0 stores red then blue, and
// blue is expected at y 0.
TEST_F(TbiFile, FirstStoredRowIsTheBottomRow) {
  STbiPlan plan;
  plan.width = 1;
  plan.height = 2;
  // Layer 1's runs end after one pixel: the rest keeps what the work image
  // held, which is the layer below turned upside down.
  plan.layers = {{uint8_t(LM_STD), 255, 1, {253, 0xFF, 0, 0, 0, 0, 0xFF}},
                 {uint8_t(LM_STD), 255, 1, {1, 0, 0xFF, 0}}};
  SFreshPaper f;
  TEventPacket events;
  ASSERT_TRUE(Load(MakeTbi(plan), f.paper, events));
  EXPECT_EQ(Pixel(f.paper, 0, 0, 0), 0x000000FFu);  // blue on top
  EXPECT_EQ(Pixel(f.paper, 0, 0, 1), 0x00FF0000u);
  // Layer 1's only decoded pixel, green, lands on the bottom row, y 1.
  EXPECT_EQ(Pixel(f.paper, 1, 0, 1), 0x0000FF00u);
  EXPECT_EQ(Pixel(f.paper, 1, 0, 0), 0x00FF0000u);
}

// A 4 x 3 document: layer 0's run of 12 fills all 12 pixels with 01 02 03, and layer 1's literal
// run of one triple fills a single pixel. The tests below start from this plan.
STbiPlan SoundPlan() {
  STbiPlan plan;
  plan.width = 4;
  plan.height = 3;
  plan.layers = {{uint8_t(LM_MUL), 255, 1, {12, 1, 2, 3}}, {uint8_t(LM_STD), 128, 1, {254, 9, 9, 9}}};
  // A document creation cut short: an event block the stream refuses.
  plan.events = {0x00, 0x02, 0x10, 0x00};
  return plan;
}

TEST_F(TbiFile, DamagedFilesAreRefusedBeforeAnythingIsMade) {
  std::vector<std::pair<std::string, Bytes>> cases;
  // Every prefix of the sound file, from zero bytes up to one byte short of the whole file, must
  // be refused.
  const Bytes sound = MakeTbi(SoundPlan());
  for (size_t n = 0; n < sound.size(); ++n)
    cases.emplace_back("truncated at " + std::to_string(n), Bytes(sound.begin(), sound.begin() + n));
  auto edited = [](const char* name, auto edit) {
    STbiPlan s = SoundPlan();
    edit(s);
    return std::make_pair(std::string(name), MakeTbi(s));
  };
  cases.push_back(edited("magic TBI1", [](STbiPlan& s) { s.magic = "TBI1"; }));
  cases.push_back(edited("magic TBI space", [](STbiPlan& s) { s.magic = "TBI "; }));
  cases.push_back(edited("width 10001", [](STbiPlan& s) { s.width = 10001; }));
  cases.push_back(edited("height 0", [](STbiPlan& s) { s.height = 0; }));
  cases.push_back(edited("width 2^31", [](STbiPlan& s) { s.width = 0x80000000u; }));
  cases.push_back(edited("mode 23", [](STbiPlan& s) { s.layers[1].mode = 23; }));
  {
    Bytes b = sound;
    b[32 + 8] = 0xFF;  // layer 0's n: far past the end
    // With both bytes set, the run length reads 0xFF0000FF.
    b[32 + 11] = 0xFF;
    cases.emplace_back("layer past the end", b);
  }
  {
    Bytes b = sound;
    b[24] = 5;  // the event block one byte longer than the file
    cases.emplace_back("event block past the end", b);
  }
  {
    Bytes b = sound;
    b[24] = b[25] = b[26] = b[27] = 0xFF;
    cases.emplace_back("event block of 4 GiB", b);
  }
  {
    STbiPlan s = SoundPlan();
    // Without the event block, the announced third layer's head would start exactly at the end of
    // the file.
    s.events.clear();
    Bytes b = MakeTbi(s);
    b[20] = 2;  // three layers announced, two present
    cases.emplace_back("layer head past the end", b);
  }
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WarningCollector warnings;
    SFreshPaper f;
    // The length is taken before the load, so a refused file can be shown to add no event to the
    // record.
    const uint32_t recorded = f.paper.__getEventMngr()->getCurLength();
    TEventPacket events;
    EXPECT_FALSE(Load(bytes, f.paper, events));
    // Each refusal must leave only this one warning, no layers, a width of 0 and the record length
    // as it was.
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{kUnknownFormat});
    EXPECT_EQ(f.paper.getLayerCount(), 0);
    EXPECT_EQ(f.paper.PaperSize().x, 0);
    EXPECT_EQ(f.paper.__getEventMngr()->getCurLength(), recorded);
  }
}

// A file that cannot be opened gives the same warning as a damaged one.
TEST_F(TbiFile, AMissingFileIsRefused) {
  WarningCollector warnings;
  SFreshPaper f;
  TEventPacket events;
  EXPECT_FALSE(LoadFromFile2(f.paper, f.paper.FlowImage(), Path("none.tbi"), events));
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kUnknownFormat});
  EXPECT_EQ(f.paper.getLayerCount(), 0);
}

// The cut-short event block forces NoEventAddMode even when the lock byte is 0; without a block,
// the lock byte alone sets it. In every case the layers load and the event packet stays empty.
TEST_F(TbiFile, EventBlockTheStreamRefusesKeepsTheLayers) {
  struct Case {
    const char* name;
    bool withEvents;
    uint8_t lock;
  };
  const Case cases[] = {{"with an event block", true, 0}, {"without one, unlocked", false, 0},
                        {"without one, locked", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STbiPlan plan = SoundPlan();
    plan.lock = c.lock;
    if (!c.withEvents) plan.events.clear();
    WarningCollector warnings;
    SFreshPaper f;
    TEventPacket events;
    EXPECT_TRUE(Load(MakeTbi(plan), f.paper, events));
    EXPECT_EQ(f.paper.getLayerCount(), 2);
    // The bottom-right pixel is the last of layer 0's run of 12, expected with alpha 0xFF.
    EXPECT_EQ(Pixel(f.paper, 0, 3, 2), 0xFF010203u);
    EXPECT_EQ(events.EventNum(), 0);
    if (c.withEvents) {
      EXPECT_EQ(warnings.messages(), std::vector<std::string>{kEventBlockDamaged});
      EXPECT_TRUE(f.paper.NoEventAddMode());
    } else {
      EXPECT_TRUE(warnings.messages().empty());
      EXPECT_EQ(f.paper.NoEventAddMode(), c.lock != 0);
    }
    EXPECT_FALSE(f.paper.LockedMode());
  }
}

// With the no-image flag, the head's size and canvas are applied and one layer exists, yet the
// load returns false without a warning.
TEST_F(TbiFile, NoImageFlagGivesThePaperAndFalse) {
  STbiPlan plan;
  plan.noImage = 1;
  plan.width = 5;
  plan.height = 4;
  plan.canvas = 0x00123456;
  WarningCollector warnings;
  SFreshPaper f;
  TEventPacket events;
  EXPECT_FALSE(Load(MakeTbi(plan), f.paper, events));
  EXPECT_TRUE(warnings.messages().empty());
  EXPECT_EQ(f.paper.PaperSize().x, 5);
  EXPECT_EQ(f.paper.CanvasColor(), 0x00123456u);
  EXPECT_EQ(f.paper.getLayerCount(), 1);
}

// LoadFromFile and SaveToFile2 each warn once and do nothing: the paper keeps no layers, and
// doc.tbi stays the only file in the directory.
TEST_F(TbiFile, OlderVariantAndWritingAreRefused) {
  WarningCollector warnings;
  SFreshPaper f;
  TEventPacket events;
  WriteFile(Path("doc.tbi"), MakeTbi(SoundPlan()));
  EXPECT_FALSE(LoadFromFile(f.paper, f.paper.FlowImage(), Path("doc.tbi")));
  EXPECT_FALSE(SaveToFile2(f.paper, Path("out.tbi"), 2, events));
  EXPECT_EQ(warnings.messages(), (std::vector<std::string>{"not implemented!", "not implemented!"}));
  EXPECT_EQ(f.paper.getLayerCount(), 0);
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(TbiFile, EventBlockLoadsForAppending) {
  using testsupport::SEv11Stream;
  // A stream that creates a 4 x 3 document followed by a layer clear, without an end marker,
  // shared by every case.
  const SEv11Stream body = SEv11Stream().create(4, 3).code(kEv11LayerClear).u8(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> events;
    bool loads;
    bool locked;
  };
  // A block with its end marker loads; all 16 markers before it also lock the document, 15 get the
  // block refused, and so does a document of 10001 x 3.
  const Case cases[] = {
      {"a sound block", SEv11Stream(body).end().bytes, true, false},
      {"a protected block", SEv11Stream().allMarkers().append(body).end().bytes, true, true},
      {"15 of the 16 markers", [&] {
         SEv11Stream s;
         for (int32_t i = 0; i < 15; ++i) s.marker(i);
         return s.append(body).end().bytes;
       }(), false, false},
      {"a document of 10001 x 3", SEv11Stream().create(10001, 3).end().bytes, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STbiPlan plan = SoundPlan();
    plan.events = c.events;
    WarningCollector warnings;
    SFreshPaper f;
    TEventPacket events;
    EXPECT_TRUE(Load(MakeTbi(plan), f.paper, events));
    EXPECT_EQ(f.paper.getLayerCount(), 2);
    EXPECT_EQ(f.paper.LockedMode(), c.locked);
    EXPECT_EQ(f.paper.NoEventAddMode(), !c.loads);
    if (c.loads) {
      EXPECT_TRUE(warnings.messages().empty());
      EXPECT_EQ(events.EventNum(), 3);
      // The write end stands on the end marker, so what is appended follows
      // the loaded records and the marker written again closes the stream.
      EXPECT_EQ(events.Stream().m_writed, int32_t(c.events.size()) - 2);
      // Writing the end marker again must reproduce the loaded bytes exactly, which shows the
      // write end stood two bytes before the end, where the marker begins.
      EXPECT_TRUE(events.PushEventFin());
      EXPECT_EQ(std::vector<uint8_t>(events.Stream().m_buffer,
                                     events.Stream().m_buffer + events.Stream().m_writed),
                c.events);
    } else {
      EXPECT_EQ(warnings.messages(), std::vector<std::string>{kEventBlockDamaged});
      // A refused block leaves the packet's stream empty, and NoEventAddMode is set, as checked
      // above.
      EXPECT_EQ(events.Stream().m_writed, 0);
    }
  }
}

}  // namespace
}  // namespace tbi_file_test
