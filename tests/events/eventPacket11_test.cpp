/*
 * Tests how TEventPacket loads a version-11 event stream from memory, checks it record by record
 * and then hands the records back. Each case builds bytes with SEv11Stream, and Load copies them
 * into a TMyMemory and passes them to LoadFromMemory with a fresh TEventChecker and a protect
 * flag. Held copies out what the packet kept, so a test can compare it with the input. The reader
 * tests pop records in stream order: PopInstruction returns a record's code and the matching
 * PopEvent reader must come next, because each reader consumes that record's body.
 */
#include "main/events/eventPacket11.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/ev11TestStream.h"
#include "main/brush/stroke.h"

namespace event_packet11_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::FillMemory;
using testsupport::SEv11Stream;

// Builds a stream that opens with a creation record of the given sides. A record must not come
// before the creation, so most cases append to this.
SEv11Stream Doc(uint16_t w = 64, uint16_t h = 48) { return SEv11Stream().create(w, h); }

// The result of one load: whether LoadFromMemory accepted the stream, the protect flag as the load
// left it, and the checker it filled.
struct SLoad {
  bool ok = false;
  bool protect = false;
  TEventChecker checker;
};

// Copies the bytes into a new memory, moves the read position to position, and loads from there.
SLoad Load(TEventPacket& events, const Bytes& bytes, int32_t position = 0) {
  TMyMemory memory(256);
  FillMemory(memory, bytes);
  memory.SetPosition(position);
  SLoad r;
  // Protect starts true, so a case that expects false shows that the load itself cleared it.
  r.protect = true;
  r.ok = events.LoadFromMemory(memory, r.checker, r.protect);
  return r;
}

// The held stream is the first m_writed bytes of the packet's buffer. Bytes past the end marker
// are not included.
Bytes Held(const TEventPacket& events) {
  const TMyMemory& s = events.Stream();
  return Bytes(s.m_buffer, s.m_buffer + s.m_writed);
}

TEST(EventPacket11, HandBuiltStreams) {
  // Markers 0..14 and 15 spread through an otherwise sound stream.
  SEv11Stream fifteen = Doc();
  // Markers 0 to 14, each followed by a combine record. The copy is taken before the end, so
  // spread and fifteen share these fifteen pairs.
  for (int32_t i = 0; i < 15; ++i) fifteen.marker(i).code(kEv11LayerCombine);
  SEv11Stream spread = fifteen;
  spread.marker(15).end();
  fifteen.end();

  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    bool protect;
    int32_t eventNum;  // when ok
  };
  // Protect comes back true only where every marker was read: all of them in front of the
  // creation, or all sixteen spread through the stream. A single marker, or fifteen of them,
  // refuses the whole stream. For "all sixteen markers spread", the count of 17 is the creation,
  // fifteen combine records and the end: markers add no events.
  const Case cases[] = {
      {"a document and the end", Doc().end().bytes, true, false, 2},
      {"code 520 creates too", SEv11Stream().code(kEv11EditCreate2).u16(5).u16(6).end().bytes, true,
       false, 2},
      {"only the end marker", SEv11Stream().end().bytes, false, false, 0},
      {"empty", {}, false, false, 0},
      {"one byte", {0x00}, false, false, 0},
      {"515 first", SEv11Stream().code(kEv11EditReso).u16(72).u16(72).end().bytes, false, false, 0},
      {"515 after the creation", Doc().code(kEv11EditReso).u16(72).u16(72).end().bytes, true,
       false, 3},
      {"a layer instruction first", SEv11Stream().code(kEv11LayerAdd).u8(0).append(Doc()).end().bytes,
       false, false, 0},
      {"all markers before the first", SEv11Stream().allMarkers().append(Doc()).end().bytes, true,
       true, 2},
      {"one marker before the first", SEv11Stream().marker(3).append(Doc()).end().bytes, false,
       false, 0},
      {"all sixteen markers spread", spread.bytes, true, true, 17},
      {"15 of the 16 markers", fifteen.bytes, false, false, 0},
      {"a marker after the end is not read", Doc().end().marker(0).bytes, true, false, 2},
      {"a visibility byte of 2", Doc().code(kEv11LayerVisible).u8(0).u8(2).end().bytes, true,
       false, 3},
      {"a stroke of 0 points", Doc().stroke(kEv11StrokePen, {}).end().bytes, true, false, 3},
      {"a stroke of 2 points", Doc().stroke(kEv11StrokeBlur2, {{1, 2, 3}, {4, 5, 6}}).end().bytes,
       true, false, 3},
      {"polygons of 0 and 2 points",
       Doc().code(kEv11LayerPolyCut).u8(0).u16(0)
           .code(kEv11LayerPolyFill).raw({0, 1, 2, 3}).u16(2).i16(1).i16(1).i16(-2).i16(3)
           .end().bytes,
       true, false, 4},
      {"an unknown code 262", Doc().code(262).end().bytes, false, false, 0},
      {"an unknown code 0x310 next to the markers", Doc().code(0x310).end().bytes, false, false, 0},
      {"an unknown code 5 next to the strokes", Doc().code(5).end().bytes, false, false, 0},
      {"no end marker", Doc().code(kEv11LayerCombine).bytes, false, false, 0},
      {"an end marker cut in half", Doc().u8(0xFF).bytes, false, false, 0},
      {"a record cut short", Doc().code(kEv11LayerRectFill).raw({0, 1, 0, 1, 0}).bytes, false,
       false, 0},
      {"stroke points past the end", [] {
         // Two points and the end marker. Cutting the last four bytes leaves the point list
         // shorter than its count, so the stream is refused.
         SEv11Stream s = Doc().stroke(kEv11StrokePen, {{1, 1, 1}, {2, 2, 2}}).end();
         s.bytes.erase(s.bytes.end() - 4, s.bytes.end());  // the end marker and part of the last point
         return s.bytes;
       }(), false, false, 0},
      {"a stroke count of 65535 with no points",
       Doc().code(kEv11StrokeWC).settings(0, 0, 0, 0, 0, {}).i16(0).i16(0).i16(0).u16(0xFFFF)
           .end().bytes,
       false, false, 0},
      {"a polygon count past the end", Doc().code(kEv11LayerPolyCut).u8(0).u16(3).i16(1).end().bytes,
       false, false, 0},
  };
  // An accepted stream is held rewound to position 0 with no stroke open. A refused one leaves
  // nothing written and no events.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEventPacket events;
    const SLoad r = Load(events, c.bytes);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.protect, c.protect);
    if (c.ok) {
      EXPECT_EQ(events.EventNum(), c.eventNum);
      EXPECT_EQ(events.Stream().m_position, 0);
      EXPECT_FALSE(events.IfStroking());
    } else {
      EXPECT_EQ(events.EventNum(), 0);
      EXPECT_EQ(events.Stream().m_writed, 0);
    }
  }
}

// The sides of a document are checked before the stream is taken, so no
// player ever makes a document of them.
TEST(EventPacket11, DocumentSizesOutsideOneToTenThousandAreRefused) {
  struct Case {
    uint16_t code;
    uint16_t w, h;
    bool ok;
  };
  // Sides from 1 to 10000 are accepted for both creation codes and for a resize, and anything
  // outside that is refused. A resolution record has no such check, so 20000 by 0 passes.
  const Case cases[] = {
      {kEv11EditCreate, 1, 1, true},          {kEv11EditCreate, 10000, 10000, true},
      {kEv11EditCreate, 0, 5, false},         {kEv11EditCreate, 5, 0, false},
      {kEv11EditCreate, 10001, 5, false},     {kEv11EditCreate, 5, 65535, false},
      {kEv11EditCreate2, 10000, 1, true},     {kEv11EditCreate2, 10001, 1, false},
      {kEv11EditCreate2, 1, 0, false},        {kEv11EditResize, 10000, 10000, true},
      {kEv11EditResize, 0, 10, false},        {kEv11EditResize, 10, 10001, false},
      {kEv11EditReso, 20000, 0, true},  // a resolution, not a size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.w << " x " << c.h);
    // Only a creation may start a stream, so resize and resolution records follow a 7 by 9
    // document.
    const bool creates = c.code == kEv11EditCreate || c.code == kEv11EditCreate2;
    SEv11Stream s = creates ? SEv11Stream() : Doc(7, 9);
    s.code(c.code).u16(c.w).u16(c.h);
    // A resize record carries one more byte after its two sides.
    if (c.code == kEv11EditResize) s.u8(4);
    s.end();
    TEventPacket events;
    const SLoad r = Load(events, s.bytes);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
      // The checker keeps the largest sides seen. A creation alone gives its own sides. After the
      // 7 by 9 document, a resize of 10 by 10001 is refused, while the resolution 20000 by 0 gives
      // 20000 and max(0, 9) = 9.
      EXPECT_EQ(r.checker.m_maxX, creates ? c.w : std::max<int32_t>(c.w, 7));
      EXPECT_EQ(r.checker.m_maxY, creates ? c.h : std::max<int32_t>(c.h, 9));
    }
  }
}

// The document is 30 by 20, and the resize to 40 by 10 raises only the width. So m_maxX is 40 and
// m_maxY stays 20.
TEST(EventPacket11, CheckerCountsCriticalRecords) {
  // Six records and the end; the stroke, the activation and the visibility
  // flip are not critical, the marker is read and counted.
  const Bytes bytes = Doc(30, 20)
                          .code(kEv11EditResize).u16(40).u16(10).u8(0)
                          .stroke(kEv11StrokePen, {{1, 1, 1}})
                          .code(kEv11LayerActive).u8(0)
                          .allMarkers()
                          .code(kEv11LayerVisibleFlip).u8(0)
                          .code(kEv11LayerClear).u8(0)
                          .end()
                          .bytes;
  TEventPacket events;
  const SLoad r = Load(events, bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.checker.m_maxX, 40);
  EXPECT_EQ(r.checker.m_maxY, 20);
  // Seven events plus one for each marker, less the three records that are not critical. EventNum
  // counts no markers, so it stays 7.
  EXPECT_EQ(r.checker.m_criticalEvent, 7 + kEv11MarkerCount - 3);
  EXPECT_EQ(events.EventNum(), 7);
}

TEST(EventPacket11, TakesTheRecordsFromThePositionThroughTheEndMarker) {
  const Bytes body = Doc().code(kEv11LayerCombine).end().bytes;
  // Three bytes before the stream and three after it. Loading starts at position 3 and must stop
  // at the end marker.
  Bytes bytes{0xAA, 0xBB, 0xCC};
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.insert(bytes.end(), {0x01, 0x02, 0x03});  // not part of the stream
  TEventPacket events;
  ASSERT_TRUE(Load(events, bytes, 3).ok);
  // Only the records from the position through the end marker are kept.
  EXPECT_EQ(Held(events), body);
  // Appending replaces the end marker, not the bytes that followed it.
  events.AddModeProcedure();
  // AddModeProcedure drops the two-byte end marker so that new records can follow the last one.
  EXPECT_EQ(events.Stream().m_writed, int32_t(body.size()) - 2);
}

// After a sound load and one popped instruction, each refused load leaves the held bytes, the
// count of 3 and the read position of 2 untouched. It still clears protect.
TEST(EventPacket11, RefusedStreamLeavesTheHeldOneAsItWas) {
  TEventPacket events;
  const Bytes sound = Doc().code(kEv11LayerCombine).end().bytes;
  ASSERT_TRUE(Load(events, sound).ok);
  (void)events.PopInstruction();
  for (const Bytes& bad : {SEv11Stream().allMarkers().bytes, Doc().marker(0).end().bytes,
                           Doc().code(999).end().bytes}) {
    const SLoad r = Load(events, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.protect);
    EXPECT_EQ(Held(events), sound);
    EXPECT_EQ(events.EventNum(), 3);
    EXPECT_EQ(events.Stream().m_position, 2);
  }
}

TEST(EventPacket11, ReadersTakeEachRecordInOrder) {
  // Every point starts as -9, so the test can see which ones a reader wrote.
  std::vector<TPoint> points(4, TPoint{-9, -9});
  const Bytes bytes = Doc(300, 200)
                          .code(kEv11LayerAdd).u8(2)
                          .code(kEv11LayerAdd).u8(4)
                          .code(kEv11LayerInsert).u8(1).u8(3)
                          .code(kEv11LayerVisible).u8(1).u8(1)
                          .code(kEv11LayerVisible).u8(1).u8(2)
                          .code(kEv11LayerVisible).u8(1).u8(0)
                          .code(kEv11LayerTrans).u8(2).u8(128)
                          .code(kEv11LayerMode).u8(2).u8(3)
                          .code(kEv11LayerFill).u8(1).u8(0x12).u8(0x34).u8(0x56)
                          .code(kEv11LayerMove).u8(1).i16(-3).i16(40)
                          .code(kEv11LayerRectFill).u8(0).i16(-1).i16(2).i16(30).i16(40).raw({7, 8, 9})
                          .code(kEv11LayerPolyFill).u8(1).raw({4, 5, 6}).u16(3)
                              .i16(1).i16(-2).i16(3).i16(4).i16(-5).i16(6)
                          .code(kEv11LayerPolyCut).u8(0).u16(5)
                              .i16(1).i16(1).i16(2).i16(2).i16(3).i16(3).i16(4).i16(4).i16(5).i16(5)
                          .code(kEv11EditResize).u16(640).u16(480).u8(8)
                          .code(kEv11EditPC).raw({0xAB, 0xCD, 0xEF})
                          .end()
                          .bytes;
  TEventPacket events;
  ASSERT_TRUE(Load(events, bytes).ok);
  int32_t a = -1, b = -1, c = -1, d = -1, e = -1;
  uint8_t c1 = 0, c2 = 0, c3 = 0;
  bool visible = false;

  EXPECT_EQ(events.PopInstruction(), kEv11EditCreate);
  events.PopEventEditCreate(a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(300, 200));

  EXPECT_EQ(events.PopInstruction(), kEv11LayerAdd);
  int32_t mode = -1;
  events.PopEventLayerAdd(mode);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(events.PopInstruction(), kEv11LayerAdd);
  events.PopEventLayerAdd(mode);
  EXPECT_EQ(mode, 2) << "a mode above 3 leaves the value";

  EXPECT_EQ(events.PopInstruction(), kEv11LayerInsert);
  events.PopEventLayerInsert(a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(1, 3));

  // Visibility bytes 1, 2 and 0 read as true, false and false: only 1 means visible.
  for (bool want : {true, false, false}) {
    EXPECT_EQ(events.PopInstruction(), kEv11LayerVisible);
    events.PopEventLayerVisible(a, visible);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(visible, want);
  }

  EXPECT_EQ(events.PopInstruction(), kEv11LayerTrans);
  events.PopEventLayerTrans(a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(2, 128));
  EXPECT_EQ(events.PopInstruction(), kEv11LayerMode);
  events.PopEventLayerMode(a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(2, 3));

  EXPECT_EQ(events.PopInstruction(), kEv11LayerFill);
  events.PopEventLayerFill(a, c1, c2, c3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ((std::vector<int>{c1, c2, c3}), (std::vector<int>{0x12, 0x34, 0x56}));

  EXPECT_EQ(events.PopInstruction(), kEv11LayerMove);
  events.PopEventLayerMove(a, b, c);
  EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{1, -3, 40}));

  EXPECT_EQ(events.PopInstruction(), kEv11LayerRectFill);
  events.PopEventLayerRectFill(a, b, c, d, e, c1, c2, c3);
  EXPECT_EQ((std::vector<int32_t>{a, b, c, d, e, c1, c2, c3}),
            (std::vector<int32_t>{0, -1, 2, 30, 40, 7, 8, 9}));

  EXPECT_EQ(events.PopInstruction(), kEv11LayerPolyFill);
  // The record lists three points, so only points 0 to 2 are written.
  events.PopEventLayerPolyFill(a, c1, c2, c3, b, points);
  EXPECT_EQ((std::vector<int32_t>{a, c1, c2, c3, b}), (std::vector<int32_t>{1, 4, 5, 6, 3}));
  EXPECT_EQ(points[2].x, -5);
  EXPECT_EQ(points[2].y, 6);
  EXPECT_EQ(points[3].x, -9) << "only the record's points are written";

  // A buffer shorter than the list takes what fits; the whole record is read.
  EXPECT_EQ(events.PopInstruction(), kEv11LayerPolyCut);
  // The span holds two points, but all five are consumed from the stream. The next instruction is
  // still read at the right place, and points[2] keeps -5 from the previous record.
  events.PopEventLayerPolyCut(a, b, std::span(points).first(2));
  EXPECT_EQ(b, 5);
  EXPECT_EQ(points[1].x, 2);
  EXPECT_EQ(points[2].x, -5);

  EXPECT_EQ(events.PopInstruction(), kEv11EditResize);
  events.PopEventEditResize(a, b, c);
  EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{640, 480, 8}));
  EXPECT_EQ(events.PopInstruction(), kEv11EditPC);
  events.PopEventEditPC(c1, c2, c3);
  EXPECT_EQ((std::vector<int>{c1, c2, c3}), (std::vector<int>{0xAB, 0xCD, 0xEF}));

  // NextRecord only peeks: PopInstruction still returns the end code after it.
  EXPECT_EQ(events.NextRecord().code, kEv11End);
  EXPECT_EQ(events.PopInstruction(), kEv11End);
  // Once the end is popped, the position has reached the written length, and progress reports 100.
  EXPECT_EQ(events.Stream().m_position, events.Stream().m_writed);
  EXPECT_FLOAT_EQ(events.Progress(), 100.0f);
}

TEST(EventPacket11, StrokeSettingsAndLineModeGoIntoTheStroke) {
  // The six settings values come out divided by 256: 128 gives 0.5, 2560 gives 10 and 16 gives
  // 0.0625. The flag byte 0x5 sets the size and edge flags but not trans, and mode 2 picks
  // DM_BLUR. The colour bytes 0x11, 0x22, 0x33 pack into 0x112233.
  const Bytes bytes = Doc()
                          .code(kEv11LayerLine)
                          .settings(3, 0x11, 0x22, 0x33, 0x5, {128, 2560, 512, 64, 32, 16})
                          .i16(2).i16(-10).i16(20).i16(30).i16(-40)
                          .code(kEv11LayerLine)
                          .settings(1, 0, 0, 0xFF, 0x2, {0, 0, 0, 0, 0, 0})
                          .i16(9).i16(0).i16(0).i16(0).i16(0)
                          .end()
                          .bytes;
  TEventPacket events;
  ASSERT_TRUE(Load(events, bytes).ok);
  (void)events.PopInstruction();
  int32_t w, h;
  events.PopEventEditCreate(w, h);
  TStroke stroke(0);
  int32_t x1, y1, x2, y2;
  ASSERT_EQ(events.PopInstruction(), kEv11LayerLine);
  events.PopEventLayerLine(stroke, x1, y1, x2, y2);
  EXPECT_EQ(stroke.m_drawLayer, 3);
  EXPECT_EQ(stroke.m_drawColor, 0x112233u);
  EXPECT_TRUE(stroke.m_penIfSize);
  EXPECT_FALSE(stroke.m_penIfTrans);
  EXPECT_TRUE(stroke.m_penIfEdge);
  EXPECT_FLOAT_EQ(stroke.m_penMin, 0.5f);
  EXPECT_FLOAT_EQ(stroke.m_penWidth, 10.0f);
  EXPECT_FLOAT_EQ(stroke.m_penGamma, 2.0f);
  EXPECT_FLOAT_EQ(stroke.m_penEffect, 0.25f);
  EXPECT_FLOAT_EQ(stroke.m_penEnv, 0.125f);
  EXPECT_FLOAT_EQ(stroke.m_penSpeed, 0.0625f);
  EXPECT_EQ(stroke.m_drawMode, DM_BLUR);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{-10, 20, 30, -40}));
  // Mode 9 names no draw mode: the stroke keeps its own.
  ASSERT_EQ(events.PopInstruction(), kEv11LayerLine);
  events.PopEventLayerLine(stroke, x1, y1, x2, y2);
  EXPECT_EQ(stroke.m_drawMode, DM_BLUR);
  // Flags 0x2 set trans only, and colour bytes 0, 0, 0xFF give 0x0000FF.
  EXPECT_EQ(stroke.m_drawColor, 0x0000FFu);
  EXPECT_FALSE(stroke.m_penIfSize);
  EXPECT_TRUE(stroke.m_penIfTrans);
  EXPECT_EQ(events.PopInstruction(), kEv11End);
}

TEST(EventPacket11, StrokeStateFollowsItsPoints) {
  // Point pressures are read divided by 1024, so 1024 gives 1.0 and -512 gives -0.5.
  const Bytes bytes = Doc()
                          .stroke(kEv11StrokePen, {{10, 20, 1024}, {-11, 21, -512}, {12, 22, 0}})
                          .stroke(kEv11StrokeErase, {})
                          .code(kEv11LayerClear).u8(0)
                          .end()
                          .bytes;
  TEventPacket events;
  ASSERT_TRUE(Load(events, bytes).ok);
  int32_t x, y;
  Single p;
  (void)events.PopInstruction();
  events.PopEventEditCreate(x, y);

  TStroke stroke(0);
  EXPECT_EQ(events.PopInstruction(), kEv11StrokePen);
  // Beginning a stroke reads its point count, 3 here, and marks a stroke as open.
  events.PopEventStrokeBegin(stroke, x, y, p);
  EXPECT_TRUE(events.IfStroking());
  EXPECT_EQ(events.StrokeCount(), 3);
  struct Point {
    int32_t x, y;
    Single p;
    bool last;
  };
  for (const Point& want : {Point{10, 20, 1.0f, false}, Point{-11, 21, -0.5f, false},
                            Point{12, 22, 0.0f, true}}) {
    // PopEventStroke returns true only for the last point. After it the stroke is closed and the
    // count is 0.
    EXPECT_EQ(events.PopEventStroke(x, y, p), want.last);
    EXPECT_EQ(x, want.x);
    EXPECT_EQ(y, want.y);
    EXPECT_EQ(p, want.p);
  }
  EXPECT_FALSE(events.IfStroking());
  EXPECT_EQ(events.StrokeCount(), 0);

  // A stroke of 0 points begins and ends at once: the next record is read as
  // an instruction, not as points.
  EXPECT_EQ(events.PopInstruction(), kEv11StrokeErase);
  events.PopEventStrokeBegin(stroke, x, y, p);
  EXPECT_FALSE(events.IfStroking());
  EXPECT_EQ(events.StrokeCount(), 0);
  const int32_t at = events.Stream().m_position;
  // With no stroke open, PopEventStroke returns true at once and leaves the position where it was.
  EXPECT_TRUE(events.PopEventStroke(x, y, p));
  EXPECT_EQ(events.Stream().m_position, at) << "no open stroke: nothing is read";
  EXPECT_EQ(events.PopInstruction(), kEv11LayerClear);

  // EventReset rewinds to the start and leaves no stroke open.
  events.EventReset();
  EXPECT_EQ(events.Stream().m_position, 0);
  EXPECT_FALSE(events.IfStroking());
}

TEST(EventPacket11, ClearAppendAndEndMarker) {
  TEventPacket events;
  ASSERT_TRUE(Load(events, Doc().end().bytes).ok);
  // The creation record is six bytes, so removing the two-byte end marker leaves 6. The event
  // count stays at 2.
  events.AddModeProcedure();
  EXPECT_EQ(events.Stream().m_writed, 6);
  EXPECT_EQ(events.EventNum(), 2);
  // PushEventFin writes the end marker back, which restores the loaded bytes, and counts it as a
  // third event.
  EXPECT_TRUE(events.PushEventFin());
  EXPECT_EQ(Held(events), Doc().end().bytes);
  EXPECT_EQ(events.EventNum(), 3);
  EXPECT_EQ(events.EventSize(), 0);

  // EventClear empties the stream, the position and the count.
  events.EventClear();
  EXPECT_EQ(events.Stream().m_writed, 0);
  EXPECT_EQ(events.Stream().m_position, 0);
  EXPECT_EQ(events.EventNum(), 0);
  events.AddModeProcedure();  // nothing to take back
  EXPECT_EQ(events.Stream().m_writed, 0);
}

}  // namespace
}  // namespace event_packet11_test
