/*
 * Checks the ruler event writers of CEventMngr against expected packet bytes. Each dispatcher call
 * (pushEventRuler and its Pers, Parallel, Radiant and circle variants) runs on a fresh recorder
 * from RulerRecorder with the same Ruler() record, and the packets it adds after the recorder's
 * starting length are compared as hex; in most cases the ruler's attribute packet comes first. The
 * per-packet writers must then give the same last packet alone, and further tests cover writing
 * while not recording, the attribute packet's state cache, refused codes and titles, and pastes
 * with their type record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"
#include "main/events/eventRulerRecords.h"

namespace event_ruler_writers_test {
namespace {

using namespace writertest;

// Each color is a distinct repeated byte so it is easy to find in the OptionPers packet;
// vanishingVisible[1] and wall2Visible stay false so the visibility flags mix set and clear
// values.
SEvRuler Ruler() {
  SEvRuler r;
  r.index = 2;
  r.rulerType = 4;
  r.dens = 0x99;
  r.visible = true;
  r.title = u"R";
  SEvRulerPersOption& o = r.persOption;
  o.eyeLevelColor = 0x11111111;
  o.vanishingColor[0] = 0x22222222;
  o.vanishingColor[1] = 0x33333333;
  o.vanishingColor[2] = 0x44444444;
  o.floorColor = 0x55555555;
  o.wall1Color = 0x66666666;
  o.wall2Color = 0x77777777;
  o.eyeLevelVisible = true;
  o.vanishingVisible[0] = true;
  o.vanishingVisible[2] = true;
  o.wall1Visible = true;
  return r;
}

// The ruler's attributes as Ruler() records them.
const char* const kAttrPacket = "00 50 | 02 00 04 00 99 01 00 00 00 00";

// A recorder that is recording and has committed its application state.
std::unique_ptr<CEventMngr> RulerRecorder() {
  // Tests take their start offset from getCurLength after this, so they see only the packets their
  // own call adds.
  auto m = std::make_unique<CEventMngr>(nullptr, 1 << 20, 65536);
  EXPECT_TRUE(m->startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m->commitEvent());
  return m;
}

using Writer = std::function<bool(CEventMngr&, const SEvRuler&)>;

// The four corners of a unit square, passed in this order to the floor edit writers.
const sFPos kFloor[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct SRulerCase {
  const char* name;
  Writer write;
  std::string packet;
  // Cases with attr false write only their own packet.
  bool attr = true;  // the ruler's attributes go first
};

const SRulerCase kRulerCases[] = {
    {.name = "Create",
     .write =
         [](CEventMngr& m, auto& r) {
           // The matching named writer takes only the rect and r.title, so the leading 9 leaves no
           // trace in this packet.
           return m.pushEventRuler(9, r, 0, sRect{{{1, 2, 3, 4}}});
         },
     .packet = "0E 00 | 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 | 04 00 | 00 00 00 00 | "
               "52 00 00 00"},
    {.name = "Duplicate",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 1, 0, 0); },
     .packet = "0E 01 | 05 00 04 00 00 01 00 00 00 00",
     .attr = false},
    {.name = "Remove",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 2, 0, 0); },
     .packet = "0E 02 | 05 00 04 00 00 01 00 00 00 00",
     .attr = false},
    {.name = "Move",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 3, 3, 1); },
     .packet = "0E 03 | 03 00 01 00 00 00 00 00",
     .attr = false},
    {.name = "ActivateTakesTheVisibilityFromParam0",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 4, 0, 7); },
     .packet = "0E 04 | 05 00 04 00 00 00 00 00 00 00",
     .attr = false},
    {.name = "Name",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 5, 0, 0); },
     .packet = "0E 05 | 04 00 | 52 00 00 00"},
    {.name = "Dens",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 6, 0x80, 0); },
     .packet = "0E 06 | 05 00 80 00 00 00 00 00",
     .attr = false},
    {.name = "Visible",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 7, 0, 0); },
     .packet = "0E 07 | 05 00 04 00 00 01 00 00 00 00",
     .attr = false},
    {.name = "OptionPers",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRuler(5, r, 19, 0, 0); },
     .packet = "0E 13 | 11 11 11 11 22 22 22 22 33 33 33 33 44 44 44 44 55 55 55 55 66 66 66 66 "
               "77 77 77 77 | 01 01 00 01 00 01 00 | 00"},
    {.name = "EditPers",
     .write =
         [](CEventMngr& m, auto& r) {
           // The 2, the 1 and the point reach the packet, as writeRulerEditPers(2, 1, point)
           // shows; 16 is the code.
           return m.pushEventRulerPers(r, 2, 1, sFPos{1.0f, -2.0f}, 16);
         },
     .packet = "0E 10 | 01 00 02 00 | 00 00 80 3F 00 00 00 C0 | 00 00 00 00"},
    {.name = "EditPersFloor",
     .write =
         [](CEventMngr& m, auto& r) {
           // Code 17 selects the floor form, with the corners in kFloor order.
           return m.pushEventRulerPers(r, 3, kFloor[0], kFloor[1], kFloor[2], kFloor[3], 17);
         },
     .packet = "0E 11 | 03 00 | 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00 | "
               "00 00 80 3F 00 00 80 3F | 00 00 00 00 00 00 80 3F | 00 00 00 00"},
    {.name = "RotPers",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRulerPers(r, 2, 0.5f, 18); },
     .packet = "0E 12 | 02 00 | 00 00 00 3F | 00 00"},
    {.name = "EditParallel",
     .write = [](CEventMngr& m,
                 auto& r) { return m.pushEventRulerParallel(r, 1.0f, 0, 0, 0, 0, 33); },
     .packet = "0E 21 | 00 00 80 3F | 00 00"},
    {.name = "OptParallelAlphaIsTheDensity",
     .write = [](CEventMngr& m,
                 auto& r) { return m.pushEventRulerParallel(r, 0, 0xFF102030, 0x80, 12, 2, 34); },
     .packet = "0E 22 | 30 20 10 FF | 80 00 | 0C 00 | 00 00"},
    {.name = "EditParallel2",
     .write = [](CEventMngr& m, auto& r) { return m.pushEventRulerParallel(r, 0, 0, 0, 0, 2, 37); },
     .packet = "0E 25 | 02 00"},
    {.name = "MoveRadiant",
     .write =
         [](CEventMngr& m, auto& r) {
           // Only the point reaches the packet, as writeRulerMoveRadiant(point) gives the same
           // bytes; 35 is the code.
           return m.pushEventRulerRadiant(r, sFPos{2.0f, 4.0f}, 0, 0, 0, 35);
         },
     .packet = "0E 23 | 00 00 00 40 00 00 80 40 | 00 00"},
    {.name = "OptRadiant",
     .write = [](CEventMngr& m,
                 auto& r) { return m.pushEventRulerRadiant(r, sFPos{}, 0x00ABCDEF, 0x40, 8, 36); },
     .packet = "0E 24 | EF CD AB 00 | 40 00 | 08 00 | 00 00"},
    {.name = "MoveCircle",
     .write =
         [](CEventMngr& m, auto& r) {
           return m.pushEventRulerMoveCircle(r, 1, sFSize{0.5f, 0.25f}, 38);
         },
     .packet = "0E 26 | 01 00 | 00 00 00 3F 00 00 80 3E | 00 00 00 00"},
    {.name = "OptCircle",
     .write =
         [](CEventMngr& m, auto& r) {
           // Codes 39 and 40 share the size argument but differ in the first: a float here, a
           // color word in OptCircle2.
           return m.pushEventRulerOptCircle(r, -1.0f, sFSize{3.0f, 2.0f}, 39);
         },
     .packet = "0E 27 | 00 00 80 BF | 00 00 40 40 00 00 00 40 | 00 00 00 00"},
    {.name = "OptCircle2",
     .write =
         [](CEventMngr& m, auto& r) {
           return m.pushEventRulerOptCircle2(r, 0x80112233, sFSize{3.0f, 2.0f}, 40);
         },
     .packet = "0E 28 | 33 22 11 80 | 00 00 40 40 00 00 00 40 | 00 00 00 00"},
};

TEST(EventRulerWriters, GoldenPackets) {
  const SEvRuler r = Ruler();
  for (const SRulerCase& c : kRulerCases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder per case keeps earlier cases' packets out of the slice being checked.
    auto m = RulerRecorder();
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();

    ASSERT_TRUE(c.write(*m, r));

    // Only the bytes this call added are split into packets.
    const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
    ASSERT_EQ(pkts.size(), c.attr ? 2u : 1u);
    if (c.attr) {
      EXPECT_EQ(pkts.front().hex, Norm(kAttrPacket));
      // Writing the attribute packet also records enbRulerAttr in evEnbStat.
      EXPECT_TRUE(m->evEnbStat.contains(enbRulerAttr));
    }
    EXPECT_EQ(pkts.back().hex, Norm(c.packet));
    // The attribute packet and the ruler packet together count as one event, and that event ends
    // at the stream's end.
    EXPECT_EQ(m->getEventCnt(), events + 1);
    EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
  }
}

// Each packet's own writer writes that packet alone, without the attributes,
// byte for byte as its dispatcher does.
struct SNamedWriterCase {
  const char* dispatched;  // the name of the dispatcher's case in kRulerCases
  Writer write;
};

const SNamedWriterCase kNamedWriters[] = {
    {"Create",
     [](CEventMngr& m, auto& r) {
       return m.writeRulerCreate({{{1, 2, 3, 4}}}, r.title);
     }},
    {"Duplicate", [](CEventMngr& m, auto&) { return m.writeRulerDuplicate(5, 4, true); }},
    {"Remove", [](CEventMngr& m, auto&) { return m.writeRulerRemove(5, 4, true); }},
    {"Move", [](CEventMngr& m, auto&) { return m.writeRulerMove(3, 1); }},
    {"ActivateTakesTheVisibilityFromParam0",
     [](CEventMngr& m, auto&) { return m.writeRulerActivate(5, 4, false); }},
    {"Name", [](CEventMngr& m, auto& r) { return m.writeRulerName(r.title); }},
    {"Dens", [](CEventMngr& m, auto&) { return m.writeRulerDens(5, 4, 0x80); }},
    {"Visible", [](CEventMngr& m, auto&) { return m.writeRulerVisible(5, 4, true); }},
    {"OptionPers", [](CEventMngr& m, auto& r) { return m.writeRulerOptionPers(5, r); }},
    {"EditPers",
     [](CEventMngr& m, auto&) {
       return m.writeRulerEditPers(2, 1, sFPos{1.0f, -2.0f});
     }},
    {"EditPersFloor",
     [](CEventMngr& m, auto&) {
       return m.writeRulerEditPersFloor(3, kFloor[0], kFloor[1], kFloor[2], kFloor[3]);
     }},
    {"RotPers", [](CEventMngr& m, auto&) { return m.writeRulerRotPers(2, 0.5f); }},
    {"EditParallel", [](CEventMngr& m, auto&) { return m.writeRulerEditParallel(1.0f); }},
    {"OptParallelAlphaIsTheDensity",
     [](CEventMngr& m, auto&) { return m.writeRulerOptParallel(0xFF102030, 0x80, 12); }},
    {"EditParallel2", [](CEventMngr& m, auto&) { return m.writeRulerEditParallel2(2); }},
    {"MoveRadiant",
     [](CEventMngr& m, auto&) {
       return m.writeRulerMoveRadiant(sFPos{2.0f, 4.0f});
     }},
    {"OptRadiant",
     [](CEventMngr& m, auto&) { return m.writeRulerOptRadiant(0x00ABCDEF, 0x40, 8); }},
};

TEST(EventRulerWriters, EachPacketsWriterWritesItAloneAsItsDispatcherDoes) {
  const SEvRuler r = Ruler();
  for (const SNamedWriterCase& c : kNamedWriters) {
    SCOPED_TRACE(c.dispatched);
    // Linear search by name; the ASSERT below catches a name that matches no case.
    const SRulerCase* golden = nullptr;
    for (const SRulerCase& d : kRulerCases)
      if (std::string(d.name) == c.dispatched) golden = &d;
    ASSERT_NE(golden, nullptr);
    auto m = RulerRecorder();
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();
    ASSERT_TRUE(c.write(*m, r));
    const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
    ASSERT_EQ(pkts.size(), 1u);
    EXPECT_EQ(pkts.front().hex, Norm(golden->packet));
    // Named writers skip the attribute packet and leave enbRulerAttr unset.
    EXPECT_FALSE(m->evEnbStat.contains(enbRulerAttr));
    EXPECT_EQ(m->getEventCnt(), events + 1);
  }
}

TEST(EventRulerWriters, NothingIsWrittenWhileNotRecording) {
  const SEvRuler r = Ruler();
  for (const SRulerCase& c : kRulerCases) {
    SCOPED_TRACE(c.name);
    CEventMngr m(nullptr, 1 << 20, 65536);
    // start, unlike startRecording, leaves the manager not recording.
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    // The writers that begin with the ruler's attributes answer false.
    EXPECT_EQ(c.write(m, r), !c.attr);
    // Whatever the writer answers, the stream stays empty.
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_FALSE(m.evEnbStat.contains(enbRulerAttr));
  }
}

TEST(EventRulerWriters, TheAttributesAreWrittenForEveryEventEvenUnchanged) {
  const SEvRuler r = Ruler();
  auto m = RulerRecorder();
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventRulerParallel(r, 1.0f, 0, 0, 0, 0, 33));
  // Same r both times, yet the second call writes the attributes again; Kinds gives each header in
  // decimal, so 0,80 is the attribute packet and 14,33 is EditParallel.
  ASSERT_TRUE(m->pushEventRulerParallel(r, 2.0f, 0, 0, 0, 0, 33));
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,80", "14,33", "0,80", "14,33"}));
}

TEST(EventRulerWriters, WriteRulerAttrKeepsTheRecordInTheCache) {
  SEvRuler r = Ruler();
  r.index = 0x1234;
  auto m = RulerRecorder();
  const uint32_t start = m->getCurLength();
  // Index 0x1234 appears low byte first, as 34 12.
  ASSERT_TRUE(m->writeRulerAttr(r));
  EXPECT_EQ(Packets(*m, start, m->getCurLength()).back().hex,
            Norm("00 50 | 34 12 04 00 99 01 00 00 00 00"));
  // The attribute writer fills the state cache, whose rulerAttr carries the record's index and
  // type.
  const SEvStateCache* c = getStateCache(*m);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rulerAttr.index, 0x1234);
  EXPECT_EQ(c->rulerAttr.rulerType, 4);
  // A state packet, not an event.
  EXPECT_EQ(m->getTopEventPos(), start);
}

// ---------------------------------------------------------------------------
// Refusals

struct SRefusalCase {
  const char* name;
  Writer write;
};

// Each case calls a dispatcher with a code outside its form, a title too long, or a kind it cannot
// paste; every one must return false.
const SRefusalCase kRefusals[] = {
    {"RectFormCode1", [](CEventMngr& m, auto& r) { return m.pushEventRuler(0, r, 1, sRect{}); }},
    {"ParamFormCode0", [](CEventMngr& m, auto& r) { return m.pushEventRuler(0, r, 0, 0, 0); }},
    {"ParamFormCode9", [](CEventMngr& m, auto& r) { return m.pushEventRuler(0, r, 9, 0, 0); }},
    {"ParamFormCode16", [](CEventMngr& m, auto& r) { return m.pushEventRuler(0, r, 16, 0, 0); }},
    {"PersMoveCode17",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerPers(r, 0, 0, sFPos{}, 17); }},
    {"PersFloorCode16",
     [](CEventMngr& m, auto& r) {
       return m.pushEventRulerPers(r, 0, kFloor[0], kFloor[1], kFloor[2], kFloor[3], 16);
     }},
    {"PersRotCode19", [](CEventMngr& m, auto& r) { return m.pushEventRulerPers(r, 0, 0.0f, 19); }},
    {"ParallelCode35",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerParallel(r, 0, 0, 0, 0, 0, 35); }},
    // The radiant writer tests its code before the attributes like the others.
    {"RadiantCode34",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerRadiant(r, sFPos{}, 0, 0, 0, 34); }},
    {"RadiantCode37",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerRadiant(r, sFPos{}, 0, 0, 0, 37); }},
    {"MoveCircleCode39",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerMoveCircle(r, 0, sFSize{}, 39); }},
    {"OptCircleCode40",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerOptCircle(r, 0, sFSize{}, 40); }},
    {"OptCircle2Code38",
     [](CEventMngr& m, auto& r) { return m.pushEventRulerOptCircle2(r, 0, sFSize{}, 38); }},
    {"CreateTitleTooLong",
     [](CEventMngr& m, auto& r) {
       SEvRuler longTitle = r;
       // A title of 0x7FFF characters is refused for create, and for rename below.
       longTitle.title = std::u16string(0x7FFF, u'x');
       return m.pushEventRuler(0, longTitle, 0, sRect{});
     }},
    {"NameTooLong",
     [](CEventMngr& m, auto& r) {
       SEvRuler longTitle = r;
       longTitle.title = std::u16string(0x7FFF, u'x');
       return m.pushEventRuler(0, longTitle, 5, 0, 0);
     }},
    {"PasteOfAnUnknownKind",
     [](CEventMngr& m, auto& r) {
       SEvRuler unknown = r;
       unknown.rulerType = 7;
       // Kind 7, for which RulerTypeRecordSize gives 0, cannot be pasted.
       return m.pushEventRuler(0, unknown, 8, 0, 0);
     }},
};

TEST(EventRulerWriters, RefusedCallsWriteNothing) {
  const SEvRuler r = Ruler();
  for (const SRefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    auto m = RulerRecorder();
    const uint32_t len = m->getCurLength();
    // Nothing is written and enbRulerAttr stays unset, so each refusal happens before the
    // attribute packet.
    EXPECT_FALSE(c.write(*m, r));
    EXPECT_EQ(m->getCurLength(), len);
    EXPECT_FALSE(m->evEnbStat.contains(enbRulerAttr));
  }
}

TEST(EventRulerWriters, TypeRecordSizes) {
  // Indexed by kind: 1 to 3 share 248 bytes, 4 and 5 share 14, 6 takes 60, and 0 and 7 have none.
  const uint32_t expected[] = {0, 248, 248, 248, 14, 14, 60, 0};
  for (uint16_t kind = 0; kind < 8; ++kind)
    EXPECT_EQ(RulerTypeRecordSize(kind), expected[kind]) << kind;
}

// A paste carries the title and the type record the document made with the
// kind's builder; without a record of the kind's length it records nothing.
TEST(EventRulerWriters, PasteCarriesTheTypeRecordOrRecordsNothing) {
  SEvRuler r = Ruler();
  // 14 bytes, the size RulerTypeRecordSize gives kind 4, the type Ruler() sets.
  r.typeRecord = {0x00, 0x00, 0xC0, 0x3F, 0x44, 0x33, 0x22,
                  0x11, 0x23, 0x01, 0x02, 0x00, 0x00, 0x00};
  // The leading byte shows AppendRulerTypeRecord appends rather than replaces: 1 + 14 = 15.
  std::vector<uint8_t> record = {0xEE};
  ASSERT_TRUE(AppendRulerTypeRecord(r, record));
  EXPECT_EQ(record.size(), 15u);
  auto m = RulerRecorder();
  const uint32_t start = m->getCurLength();
  // Code 8 pastes, writing the attribute packet and then the paste with title and type record.
  ASSERT_TRUE(m->pushEventRuler(0, r, 8, 0, 0));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 2u);
  EXPECT_EQ(pkts.back().hex, Norm("0E 08 | 04 00 0E 00 00 00 00 00 | 52 00 00 00 |"
                                  " 00 00 C0 3F 44 33 22 11 23 01 02 00 00 00"));

  for (uint16_t kind = 1; kind <= 7; ++kind) {
    SCOPED_TRACE(kind);
    SEvRuler wrong = r;
    wrong.rulerType = kind;
    // Dropping a byte for kinds 4 and 5 makes the record 13 bytes, so every kind from 1 to 7 lacks
    // a record of its length: 248, 60 and 0 also differ from 14.
    if (kind == 4 || kind == 5) wrong.typeRecord.pop_back();
    std::vector<uint8_t> none;
    EXPECT_FALSE(AppendRulerTypeRecord(wrong, none));
    // A failed append adds nothing to the output.
    EXPECT_TRUE(none.empty());
    auto n = RulerRecorder();
    const uint32_t len = n->getCurLength();
    EXPECT_FALSE(n->pushEventRuler(0, wrong, 8, 0, 0));
    // The named paste writer refuses the same records, and neither call writes anything.
    EXPECT_FALSE(n->writeRulerPaste(wrong));
    EXPECT_EQ(n->getCurLength(), len);
  }

  // The packet's own writer: the same packet, alone.
  auto w = RulerRecorder();
  const uint32_t wStart = w->getCurLength();
  ASSERT_TRUE(w->writeRulerPaste(r));
  const std::vector<SPacketDump> alone = Packets(*w, wStart, w->getCurLength());
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone.front().hex, pkts.back().hex);
}

}  // namespace
}  // namespace event_ruler_writers_test
