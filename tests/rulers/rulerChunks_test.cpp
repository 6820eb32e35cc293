/*
 * Exercises the ruler chunk writer and reader end to end. SaveRulers writes one "QRLR" chunk per
 * ruler and reports through SRulerSetWritten what SaveRulerSetHeader later needs for the "QRLI"
 * set header. ReadOne stands in for the document reader: it reads a chunk head, then hands the set
 * header to LoadRulerSetHeader and a ruler chunk to LoadRulers. Round trips compare every plain
 * kind's values, golden bytes pin the layout, and chunks built by hand with RulerChunk probe the
 * checks on version, kind, size and record length, each followed by a good chunk to show where the
 * reader stops. Further tests cover progress reports, truncated input, clamping in the set header,
 * failed writes being cut back to the chunk start, and the per-kind record builders and appliers.
 */
#include "main/rulers/rulerChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/files/myFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersRecords.h"
#include "main/system/leBytes.h"
#include "tests/support/bytes.h"

namespace ruler_chunks_test {
namespace {

using testsupport::Bytes;
using testsupport::Hex;
using ByteList = std::vector<uint8_t>;

// The 800 by 600 document handed to every reader and every initial construction; a radiant record
// too new to read comes back centred at (400, 300), the middle of this rect.
const sRect kDocument{{{0, 0, 800, 600}}};

// A memory stream whose writes stop after a budget of bytes, as a full disk
// does.
class TLimitedStream : public TMemoryStream {
 public:
  // Bytes still accepted; INT64_MAX leaves writes unlimited until a test lowers it.
  int64_t writeBudget = INT64_MAX;
  int64_t Write(const void* Buffer, int64_t Count) override {
    // A write is cut partway rather than refused whole: with 3 bytes left, a 5-byte write stores 3
    // and returns 3, and the next write returns 0, so the writer sees a short count.
    const int64_t n = std::min(Count, writeBudget);
    if (n <= 0) return 0;
    writeBudget -= n;
    return TMemoryStream::Write(Buffer, n);
  }
};

// Copies the stream's whole content, from the start of its memory up to its size, whatever the
// current position.
ByteList StreamBytes(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return ByteList(p, p + s.GetSize());
}

// Rewinds after writing so that the reader starts at the first byte of the chunk.
std::unique_ptr<TMemoryStream> StreamOf(const ByteList& b) {
  auto s = std::make_unique<TMemoryStream>();
  EXPECT_TRUE(s->WriteBuffer(b.data(), int64_t(b.size())));
  EXPECT_TRUE(s->SetPosition(0));
  return s;
}

// insertData at Count() appends; it returns -1 on refusal, which the assertion turns into a
// failure.
void Append(TRulerMngr& list, std::unique_ptr<TRulerData> ruler, const std::string& title) {
  ruler->setTitle(title);
  ASSERT_GE(list.insertData(list.Count(), ruler), 0);
}

// Reads the chunk at the stream position the way the document reader does:
// its head, then the ruler reader with the size field.
uint8_t ReadOne(TStream& s, TRulerMngr& list) {
  SChunkHead head;
  // 255 marks a head that could not be read and stays apart from the codes the tests expect (0, 9,
  // 67, 68).
  if (ReadChunkHead(s, head) != frSuccess) return 255;
  // The set header needs only the list; a ruler chunk also takes the head's size field, which the
  // reader checks, and the document rect for any ruler it must build from scratch.
  if (head.tag == ChunkTag("QRLI")) return LoadRulerSetHeader(s, &list);
  EXPECT_EQ(head.tag, ChunkTag("QRLR"));
  return LoadRulers(s, &list, head.size, kDocument);
}

// FIndex agrees because every caller compares rulers that are first in their list or that were
// never put in one.
void ExpectSameBase(const TRulerData& a, const TRulerData& b) {
  EXPECT_EQ(a.FTitle, b.FTitle);
  EXPECT_EQ(a.FRulerType, b.FRulerType);
  EXPECT_EQ(a.FDens, b.FDens);
  EXPECT_EQ(a.FVisible, b.FVisible);
  EXPECT_EQ(a.FIndex, b.FIndex);
}

// Values shift with variant, so different variants give different records: the parallel snap way
// cycles through variant % 3, and the radiant and circle values take variant into one field each.
// The default branch builds a circle for any other kind, and typeRulerPersTwo takes its two-point
// initial construction over the document.
std::unique_ptr<TRulerData> SampleRuler(int kind, int variant) {
  switch (kind) {
    case typeRulerPersTwo: {
      auto p = std::make_unique<TPerspectiveData>(false);
      p->initTwoPointParam(kDocument);
      return p;
    }
    case typeRulerParallel: {
      auto p = std::make_unique<TParallelData>(false);
      p->FRulerData = {-2.5f + float(variant), 0x80FF0102u, uint16_t(33 + variant),
                       TParallelRulerSnapWay(variant % 3)};
      return p;
    }
    case typeRulerRadiation: {
      auto r = std::make_unique<TRadiantData>(kDocument, false);
      r->FRulerData = {{-12.25f, 1e6f + float(variant)}, 0x01020304u, uint16_t(variant)};
      return r;
    }
    default: {
      auto c = std::make_unique<TCircleRulerData>(kDocument, false);
      SCircleRulerData d;
      d.radius = {123.5f, 7.25f + float(variant)};
      d.angle = -1.25f;
      d.ctrlCenter.pos = {10.5f, -20};
      PlaceCircleHandles(d);
      d.color = 0x7F00FF00u;
      c->FRulerData = d;
      return c;
    }
  }
}

// Besides comparing records, checks that the reader filled b's working copies: FTmpRulerData for
// parallel and radiant, and both FTmpRulerData and FViewRulerData for circle. Any class that is
// neither parallel nor radiant is taken to be a circle, so callers pass only those three kinds.
void ExpectSameValues(const TRulerData& a, const TRulerData& b) {
  ExpectSameBase(a, b);
  if (const auto* p = dynamic_cast<const TParallelData*>(&a)) {
    const auto* q = dynamic_cast<const TParallelData*>(&b);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p->FRulerData, q->FRulerData);
    EXPECT_EQ(q->FTmpRulerData, q->FRulerData);
  } else if (const auto* r = dynamic_cast<const TRadiantData*>(&a)) {
    const auto* s = dynamic_cast<const TRadiantData*>(&b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(r->FRulerData, s->FRulerData);
    EXPECT_EQ(s->FTmpRulerData, s->FRulerData);
  } else {
    const auto* c = dynamic_cast<const TCircleRulerData*>(&a);
    const auto* d = dynamic_cast<const TCircleRulerData*>(&b);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(c->FRulerData, d->FRulerData);
    EXPECT_EQ(d->FTmpRulerData, d->FRulerData);
    EXPECT_EQ(d->FViewRulerData, d->FRulerData);
  }
}

// For each kind, variant and title length, one ruler is saved, its head checked and the chunk read
// back. The size field counts 26 head bytes plus the title area, so 30, 30, 34 and 42 mean areas
// of 4, 4, 8 and 16 bytes. The record lies outside the size, so the chunk totals 8 + size + record
// bytes.
TEST(RulerChunks, EveryKindAndTitleLengthReadsBackEqual) {
  const std::string titles[] = {"", "a", "定規", "平行線の定規a"};
  const uint32_t sizes[] = {30, 30, 34, 42};
  const uint16_t titleFields[] = {1, 3, 5, 15};
  for (int kind : {typeRulerParallel, typeRulerRadiation, typeRulerCircle}) {
    for (int variant = 0; variant < 3; ++variant) {
      for (size_t t = 0; t < std::size(titles); ++t) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(variant) + " " + titles[t]);
        TRulerMngr list;
        Append(list, SampleRuler(kind, variant), titles[t]);
        // Density 1, 8 or 15 by variant, with variant 1 hidden, so that both head fields vary
        // across cases.
        list.getRulerData(0)->setDens(uint8_t(7 * variant + 1));
        list.getRulerData(0)->setVisible(variant != 1);
        TMemoryStream s;
        SRulerSetWritten written;
        ASSERT_EQ(SaveRulers(s, &list, nullptr, &written), 1);
        const ByteList bytes = StreamBytes(s);
        // 34 bytes is the fixed head before the title area: 8 for tag and size, then the 26 that
        // the size field counts.
        ASSERT_GE(bytes.size(), 34u);
        EXPECT_EQ(le::Load32(&bytes[4]), sizes[t]);
        EXPECT_EQ(le::Load16(&bytes[20]), titleFields[t]);
        EXPECT_EQ(bytes.size(), 8 + sizes[t] + RulerRecordSize(kind));

        TRulerMngr back;
        ASSERT_TRUE(s.SetPosition(0));
        ASSERT_EQ(ReadOne(s, back), 0);
        // The reader must take the record as well, leaving the stream at its end.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        ASSERT_EQ(back.Count(), 1);
        ExpectSameValues(*list.getRulerData(0), *back.getRulerData(0));
      }
    }
  }
}

// Golden chunks assembled from the layout tables byte by byte.
TEST(RulerChunks, GoldenBytesOfEachKind) {
  struct Case {
    const char* what;
    std::unique_ptr<TRulerData> ruler;
    std::string title;
    uint8_t dens;
    bool visible;
    std::string hex;
  };
  auto parallel = std::make_unique<TParallelData>(false);
  parallel->FRulerData = {1.5f, 0x11223344u, 0x0123, proWay3};
  auto radiant = std::make_unique<TRadiantData>(false);
  radiant->FRulerData = {{12.5f, -3}, 0xFFFF8080u, 7};
  auto circle = std::make_unique<TCircleRulerData>(false);
  SCircleRulerData d;
  d.radius = {100, 50};
  d.ctrlCenter.pos = {200, 150};
  PlaceCircleHandles(d);
  d.color = 0xFF010203u;
  circle->FRulerData = d;
  Case cases[] = {
      {"parallel", std::move(parallel), "Ab", 0x40, true,
       "51 52 4C 52 22 00 00 00 | 00 00 00 00 04 00 00 00 40 00 01 00 05 00 02 00 0E 00"
       " 00 00 00 00 00 00 00 00 | 41 00 62 00 00 00 00 00 |"
       " 00 00 C0 3F 44 33 22 11 23 01 02 00 00 00"},
      {"radiant", std::move(radiant), "定", 0x99, false,
       "51 52 4C 52 1E 00 00 00 | 00 00 00 00 05 00 00 00 99 00 00 00 03 00 01 00 0E 00"
       " 00 00 00 00 00 00 00 00 | 9A 5B 00 00 |"
       " 00 00 48 41 00 00 40 C0 80 80 FF FF 07 00"},
      {"circle", std::move(circle), "", 0xFF, true,
       "51 52 4C 52 1E 00 00 00 | 00 00 00 00 06 00 00 00 FF 00 01 00 01 00 01 00 3C 00"
       " 00 00 00 00 00 00 00 00 | 00 00 00 00 |"
       " 00 00 C8 42 00 00 48 42 00 00 00 00 | 00 00 48 43 00 00 16 43 |"
       " 00 00 48 43 00 00 C8 42 | 00 00 48 43 00 00 48 43 | 00 00 96 43 00 00 16 43 |"
       " 00 00 C8 42 00 00 16 43 | 03 02 01 FF 00 00 00 00"},
  };
  // Each case is written and compared as Hex text against its golden string, and then the golden
  // bytes alone are parsed to show that the reader accepts them as written.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRulerMngr list;
    c.ruler->setDens(c.dens);
    c.ruler->setVisible(c.visible);
    // Density and visibility are set before Append, so they are already on the ruler when the
    // chunk head is written.
    Append(list, std::move(c.ruler), c.title);
    TMemoryStream s;
    ASSERT_EQ(SaveRulers(s, &list, nullptr), 1);
    EXPECT_EQ(Hex(StreamBytes(s)), Hex(Bytes(c.hex)));
    // And the golden bytes read back into the same ruler.
    const auto in = StreamOf(Bytes(c.hex));
    TRulerMngr back;
    ASSERT_EQ(ReadOne(*in, back), 0);
    ExpectSameValues(*list.getRulerData(0), *back.getRulerData(0));
  }
}

// A "QRLR" chunk of the given head fields, title area and record bytes.
ByteList RulerChunk(int32_t kind, uint16_t version, uint16_t recordLength, const ByteList& area,
                    const ByteList& record, int64_t sizeField = -1) {
  ByteList b(34, 0);
  le::Store32(&b[0], ChunkTag("QRLR"));
  le::Store32(&b[4], uint32_t(sizeField >= 0 ? sizeField : 26 + int64_t(area.size())));
  le::Store32(&b[12], uint32_t(kind));
  le::Store16(&b[16], 200);
  le::Store16(&b[18], 1);
  le::Store16(&b[20], 1);
  le::Store16(&b[22], version);
  le::Store16(&b[24], recordLength);
  b.insert(b.end(), area.begin(), area.end());
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

ByteList Zeros(size_t n) {
  return ByteList(n, 0);
}

// 24 bytes: tag, size 16, count at 8, active index at 12, then 8 zero bytes that the size also
// covers.
ByteList SetHeader(int32_t count, int32_t active) {
  ByteList b(24, 0);
  le::Store32(&b[0], ChunkTag("QRLI"));
  le::Store32(&b[4], 16);
  le::Store32(&b[8], uint32_t(count));
  le::Store32(&b[12], uint32_t(active));
  return b;
}

ByteList Join(std::initializer_list<ByteList> parts) {
  ByteList out;
  for (const ByteList& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A good parallel chunk titled "ok" follows every case, and must still read.
TEST(RulerChunks, ReadingEdgeCasesAndDamagedChunks) {
  // A 10-byte version 1 parallel record holding a float, a 32-bit word and a 16-bit value, read
  // back below as SParallelData{0.5f, 0xFF00FF00u, 12, proWay1}; the snap way comes from nowhere
  // in the record.
  ByteList v1(10, 0);
  le::StoreF32(&v1[0], 0.5f);
  le::Store32(&v1[4], 0xFF00FF00u);
  le::Store16(&v1[8], 12);
  // The version 2 record is 14 bytes; byte 10 set to 1 reads back as proWay2.
  ByteList v2 = Zeros(14);
  le::Store16(&v2[8], 3);
  v2[10] = 1;
  v2[11] = 0x7F;  // only the low byte of the snap way is taken
  // The title "ok" as two 16-bit units followed by zero padding, eight bytes in all.
  const ByteList okArea = {'o', 0, 'k', 0, 0, 0, 0, 0};
  // Appended after every case; reading it proves that the damaged chunk before it left the stream
  // where the next read can start.
  const ByteList good = RulerChunk(typeRulerParallel, 2, 14, okArea, Zeros(14));

  struct Case {
    const char* what;
    ByteList chunk;
    uint8_t result;
    int rulers;
    int warnings;
    bool atNext;  // the stream stands at the next chunk afterwards
  };
  // Kind 4 reads as parallel, 5 as radiant and 1 to 3 as the perspective kinds, as the reads below
  // show. A version too new is accepted whatever its record length (0, 3, 7 or 20 here), adds a
  // ruler and warns once. An unknown kind adds nothing but warns. A size under 26, a negative
  // size, or a record length other than the kind's length for that version (parallel 10 or 14,
  // radiant 14, circle 60, perspective 214 or 248) returns 9 and may leave the stream short of the
  // next chunk.
  const Case cases[] = {
      {"parallel version 1", RulerChunk(4, 1, 10, Zeros(4), v1), 0, 1, 0, true},
      {"parallel version 2", RulerChunk(4, 2, 14, Zeros(4), v2), 0, 1, 0, true},
      {"parallel version 3 is too new", RulerChunk(4, 3, 20, Zeros(4), Zeros(20)), 0, 1, 1, true},
      {"radiant version 2 is too new", RulerChunk(5, 2, 3, Zeros(4), Zeros(3)), 0, 1, 1, true},
      {"circle version 2 is too new", RulerChunk(6, 2, 0, Zeros(4), {}), 0, 1, 1, true},
      {"kind 7 adds nothing", RulerChunk(7, 1, 5, Zeros(4), Zeros(5)), 0, 0, 1, true},
      {"kind 0 adds nothing", RulerChunk(0, 1, 14, Zeros(4), Zeros(14)), 0, 0, 1, true},
      {"size below 26", RulerChunk(4, 2, 14, Zeros(4), Zeros(14), 25), 9, 0, 0, false},
      {"negative size", RulerChunk(4, 2, 14, Zeros(4), Zeros(14), 0xFFFFFFF0), 9, 0, 0, false},
      {"record length not the kind's", RulerChunk(4, 2, 16, Zeros(4), Zeros(16)), 9, 0, 0, false},
      {"version 1 length on version 2", RulerChunk(4, 2, 10, Zeros(4), Zeros(10)), 9, 0, 0, false},
      {"circle length on radiant", RulerChunk(5, 1, 60, Zeros(4), Zeros(60)), 9, 0, 0, false},
      {"perspective version 2", RulerChunk(2, 2, 248, Zeros(4), Zeros(248)), 0, 1, 0, true},
      {"perspective version 1", RulerChunk(3, 1, 214, Zeros(4), Zeros(214)), 0, 1, 0, true},
      {"perspective version 3 is too new", RulerChunk(1, 3, 7, Zeros(4), Zeros(7)), 0, 1, 1, true},
      {"two-point version 3 is too new", RulerChunk(2, 3, 248, Zeros(4), Zeros(248)), 0, 1, 1,
       true},
      {"three-point version 3 is too new", RulerChunk(3, 3, 0, Zeros(4), {}), 0, 1, 1, true},
      {"perspective version 0 takes the current record", RulerChunk(1, 0, 248, Zeros(4), Zeros(248)),
       0, 1, 0, true},
      {"perspective version 1 length on version 2", RulerChunk(1, 2, 214, Zeros(4), Zeros(214)), 9,
       0, 0, false},
      {"perspective version 2 length on version 1", RulerChunk(2, 1, 248, Zeros(4), Zeros(248)), 9,
       0, 0, false},
      {"parallel length on perspective", RulerChunk(3, 2, 14, Zeros(4), Zeros(14)), 9, 0, 0, false},
      {"perspective length on circle", RulerChunk(6, 1, 248, Zeros(4), Zeros(248)), 9, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WarningCollector warnings;
    const auto s = StreamOf(Join({c.chunk, good}));
    TRulerMngr list;
    EXPECT_EQ(ReadOne(*s, list), c.result);
    EXPECT_EQ(list.Count(), c.rulers);
    EXPECT_EQ(warnings.count(), c.warnings);
    // Where the good chunk starts.
    const int64_t next = int64_t(c.chunk.size());
    // Nothing of the next chunk is ever taken.
    EXPECT_LE(s->GetPosition(), next);
    if (c.atNext) {
      EXPECT_EQ(s->GetPosition(), next);
    }
    // Seeks to the good chunk whatever position the failure left behind.
    ASSERT_TRUE(s->SetPosition(next));
    EXPECT_EQ(ReadOne(*s, list), 0);
    ASSERT_EQ(list.Count(), c.rulers + 1);
    EXPECT_EQ(list.getRulerData(c.rulers)->FTitle, "ok");
  }

  // What the cases read.
  TRulerMngr list;
  // Reads four chunks in a row to see what each case actually yields: the two too-new records fall
  // back to initial values instead of their zero bytes.
  const auto s = StreamOf(
      Join({RulerChunk(4, 1, 10, Zeros(4), v1), RulerChunk(4, 2, 14, Zeros(4), v2),
            RulerChunk(4, 3, 20, Zeros(4), Zeros(20)), RulerChunk(5, 2, 3, Zeros(4), Zeros(3))}));
  WarningCollector warnings;
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(ReadOne(*s, list), 0);
  const auto* p1 = dynamic_cast<const TParallelData*>(list.getRulerData(0));
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->FRulerData, (SParallelData{0.5f, 0xFF00FF00u, 12, proWay1}));
  EXPECT_EQ(p1->FDens, 200);
  EXPECT_TRUE(p1->FVisible);
  const auto* p2 = dynamic_cast<const TParallelData*>(list.getRulerData(1));
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->FRulerData.snapWay, proWay2);
  const auto* p3 = dynamic_cast<const TParallelData*>(list.getRulerData(2));
  ASSERT_NE(p3, nullptr);
  // The too-new parallel takes initial values, not the zeros of its 20-byte record.
  EXPECT_EQ(p3->FRulerData, (SParallelData{0, 0xFFFF8080u, 50, proWay1}));
  const auto* r = dynamic_cast<const TRadiantData*>(list.getRulerData(3));
  ASSERT_NE(r, nullptr);
  // The too-new radiant is rebuilt over kDocument, so its first pair is the middle of the 800 by
  // 600 rect.
  EXPECT_EQ(r->FRulerData, (SRadiantData{{400, 300}, 0xFFFF8080u, 10}));
  // Only the two too-new records warn; the first message carries err=12.
  ASSERT_EQ(warnings.count(), 2);
  EXPECT_EQ(warnings.messages()[0], "定規読み込み中にエラーが検出されました (err=12)");

  // A perspective record too new to read: the kind's initial construction
  // over the document, with the head's values.
  for (int kind : {typeRulerPersOne, typeRulerPersTwo, typeRulerPersThree}) {
    SCOPED_TRACE(kind);
    TRulerMngr back;
    // A 5-byte version 3 record with the "ok" title area, read for each of the three perspective
    // kinds.
    const auto t = StreamOf(RulerChunk(kind, 3, 5, okArea, Zeros(5)));
    ASSERT_EQ(ReadOne(*t, back), 0);
    ASSERT_EQ(back.Count(), 1);
    const auto* p = dynamic_cast<const TPerspectiveData*>(back.getRulerData(0));
    ASSERT_NE(p, nullptr);
    TPerspectiveData fresh(false);
    if (kind == typeRulerPersOne) fresh.initOnePointParam(kDocument);
    if (kind == typeRulerPersTwo) fresh.initTwoPointParam(kDocument);
    if (kind == typeRulerPersThree) fresh.initThreePointParam(kDocument);
    EXPECT_EQ(p->FRulerType, kind);
    // The kind number matches the count of vanishing points: 1, 2 or 3.
    EXPECT_EQ(p->VanishingCount(), kind);
    EXPECT_EQ(p->FEyeLevel, fresh.FEyeLevel);
    EXPECT_EQ(p->FVanishingPoints, fresh.FVanishingPoints);
    EXPECT_EQ(p->FGridPoint, fresh.FGridPoint);
    EXPECT_EQ(p->FTitle, "ok");
    EXPECT_EQ(p->FDens, 200);
    EXPECT_TRUE(p->FVisible);
  }
}

// The progress dialog hears of every ruler saved and loaded.
class ProgressLog final : public IRulerChunkReport {
 public:
  void Progress(const std::string& text) override { log += text + "|"; }
  void Step() override { log += "+|"; }
  std::string log;
};

TEST(RulerChunks, ProgressNamesEveryRuler) {
  TRulerMngr list;
  Append(list, SampleRuler(typeRulerParallel, 0), "一");
  Append(list, SampleRuler(typeRulerCircle, 0), "two");
  ProgressLog save;
  TMemoryStream s;
  ASSERT_EQ(SaveRulers(s, &list, &save), 2);
  // For each ruler in list order, the save reports a text containing its title, then a step.
  EXPECT_EQ(save.log, "一を保存しています...|+|twoを保存しています...|+|");
  ProgressLog load;
  ASSERT_TRUE(s.SetPosition(0));
  TRulerMngr back;
  for (int i = 0; i < 2; ++i) {
    SChunkHead head;
    ASSERT_EQ(ReadChunkHead(s, head), frSuccess);
    // Calls LoadRulers directly, bypassing ReadOne, so that the report object can be passed.
    ASSERT_EQ(LoadRulers(s, &back, head.size, kDocument, &load), 0);
  }
  EXPECT_EQ(load.log, "一をロードしています...|+|twoをロードしています...|+|");
}

// The full chunk is 34 + 8 + 60 = 102 bytes. Every cut from 34 to 101 bytes returns 9 with the
// stream left at 34, right after the fixed head, so the title area and record are checked against
// the stream's length before any of them is read.
TEST(RulerChunks, TitleAndRecordPastTheStreamEndAreRefusedBeforeReading) {
  const ByteList full = RulerChunk(6, 1, 60, Zeros(8), Zeros(60));
  for (size_t cut = 34; cut < full.size(); ++cut) {
    const auto s = StreamOf(ByteList(full.begin(), full.begin() + ptrdiff_t(cut)));
    TRulerMngr list;
    ASSERT_EQ(ReadOne(*s, list), 9) << cut;
    EXPECT_EQ(s->GetPosition(), 34) << cut;
    EXPECT_EQ(list.Count(), 0);
  }
  // A title area claimed far past the end.
  const auto s = StreamOf(RulerChunk(6, 1, 60, Zeros(4), Zeros(60), 0x7FFFFFF0));
  TRulerMngr list;
  EXPECT_EQ(ReadOne(*s, list), 9);
  // No list: 67.
  const auto t = StreamOf(RulerChunk(6, 1, 60, Zeros(4), Zeros(60)));
  SChunkHead head;
  ASSERT_EQ(ReadChunkHead(*t, head), frSuccess);
  EXPECT_EQ(LoadRulers(*t, nullptr, head.size, kDocument), 67);
}

// Three rulers with no active one. The header's active index 9 clamps to 2 and -4 to 0; a count of
// 2 or 4 against three rulers returns 68, yet the header's active index 1 is still applied.
TEST(RulerChunks, TheSetHeaderClampsTheActiveIndexAndChecksTheCount) {
  struct Case {
    int32_t count, active;
    uint8_t result;
    int32_t expectedActive;
  };
  for (const Case c : {Case{3, 9, 0, 2}, Case{3, -4, 0, 0}, Case{2, 1, 68, 1}, Case{4, 1, 68, 1}}) {
    TRulerMngr list;
    for (int i = 0; i < 3; ++i)
      Append(list, std::make_unique<TParallelData>(false), "p");
    const auto s = StreamOf(SetHeader(c.count, c.active));
    EXPECT_EQ(ReadOne(*s, list), c.result) << c.count << " " << c.active;
    EXPECT_EQ(list.FActiveIndex, c.expectedActive);
  }
  TRulerMngr list;
  // One byte short of the 24-byte set header returns 9.
  ByteList cut = SetHeader(0, 0);
  cut.pop_back();
  const auto shortHeader = StreamOf(cut);
  EXPECT_EQ(ReadOne(*shortHeader, list), 9);
  const auto s = StreamOf(SetHeader(0, 0));
  SChunkHead head;
  ASSERT_EQ(ReadChunkHead(*s, head), frSuccess);
  // Without a list the set header reader returns 67.
  EXPECT_EQ(LoadRulerSetHeader(*s, nullptr), 67);
}

// An empty list writes no ruler chunk and leaves written.activeIndex at -1, so the set header
// records count 0 and active -1. Without a list the header writer writes nothing, returns false
// and warns once with err=67.
TEST(RulerChunks, ADocumentWithoutRulersWritesOnlyTheSetHeader) {
  TRulerMngr list;
  TMemoryStream s;
  SRulerSetWritten written;
  EXPECT_EQ(SaveRulers(s, &list, nullptr, &written), 0);
  ASSERT_TRUE(SaveRulerSetHeader(s, &list, written));
  EXPECT_EQ(Hex(StreamBytes(s)), Hex(SetHeader(0, -1)));
  TMemoryStream t;
  WarningCollector warnings;
  EXPECT_FALSE(SaveRulerSetHeader(t, nullptr, written));
  EXPECT_EQ(t.GetSize(), 0);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "定規の保存に失敗しました (err=67)");
}

// Every byte offset at which the stream may stop accepting writes: the chunk
// is cut back to its start, the earlier bytes stay, the code is 8.
TEST(RulerChunks, AStreamFailingAtEveryOffsetIsCutToTheChunkStart) {
  for (int kind : {typeRulerParallel, typeRulerRadiation, typeRulerCircle, typeRulerPersTwo}) {
    TRulerMngr list;
    Append(list, SampleRuler(kind, 1), "定規a");
    TMemoryStream whole;
    ASSERT_EQ(SaveRulers(whole, &list, nullptr), 1);
    const int64_t length = whole.GetSize();
    const ByteList before = {1, 2, 3, 4};
    // Each budget from 0 up to one less than the chunk's full length stops the writer somewhere
    // inside the chunk.
    for (int64_t budget = 0; budget < length; ++budget) {
      TLimitedStream s;
      ASSERT_TRUE(s.WriteBuffer(before.data(), 4));
      s.writeBudget = budget;
      WarningCollector warnings;
      SRulerSetWritten written;
      EXPECT_EQ(SaveRulers(s, &list, nullptr, &written), 0) << budget;
      // Only the 4 bytes written before the chunk remain; the partial chunk is gone.
      EXPECT_EQ(StreamBytes(s), before) << kind << " at " << budget;
      // No ruler was written, so there is no active ruler for the set header.
      EXPECT_EQ(written.activeIndex, -1);
      ASSERT_EQ(warnings.count(), 1);
      EXPECT_EQ(warnings.messages()[0], "定規 (\"定規a\") の保存に失敗しました (err=8)");
    }
  }
}

// A ruler of the parallel kind that is not of the parallel class: its builder
// refuses it.
class Impostor final : public TRulerData {
 public:
  Impostor() : TRulerData(typeRulerParallel, false) {}
};

// The impostor in the middle is refused with err=3 while the other two are written, so SaveRulers
// returns 2. The set header counts the 2 chunks written, not the 3 rulers in the list, so reading
// three chunks back avoids the 68 count error. Active 0 stays 0, active 1 (the impostor) falls
// back to 0, and active 2 becomes 1.
TEST(RulerChunks, AListWhoseSecondRulerFailsReloadsWithoutACountMismatch) {
  for (int32_t active : {0, 1, 2}) {
    TRulerMngr list;
    Append(list, SampleRuler(typeRulerCircle, 0), "one");
    Append(list, std::make_unique<Impostor>(), "two");
    Append(list, SampleRuler(typeRulerRadiation, 0), "three");
    list.setActiveIndex(active);
    TMemoryStream s;
    WarningCollector warnings;
    SRulerSetWritten written;
    EXPECT_EQ(SaveRulers(s, &list, nullptr, &written), 2);
    ASSERT_TRUE(SaveRulerSetHeader(s, &list, written));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], "定規 (\"two\") の保存に失敗しました (err=3)");

    TRulerMngr back;
    ASSERT_TRUE(s.SetPosition(0));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ReadOne(s, back), 0) << i;
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.getRulerData(0)->FTitle, "one");
    EXPECT_EQ(back.getRulerData(1)->FTitle, "three");
    // The active ruler keeps its place among the rulers written; one that was
    // not written leaves the first active.
    EXPECT_EQ(back.FActiveIndex, active == 2 ? 1 : 0);
  }
}

TEST(RulerChunks, PerspectiveRecordsRefuseOtherClassesAndKinds) {
  Impostor other;
  TPersRulerRecord record{};
  // Building or applying a perspective record refuses a non-perspective class with 3; applying
  // with kind 4, which is not a perspective kind, returns 71 instead.
  EXPECT_EQ(PerspectiveRulerToRecord(other, record), 3);
  EXPECT_EQ(ApplyPerspectiveRulerRecord(other, 2, record), 3);
  EXPECT_EQ(ApplyPerspectiveRulerRecord(other, 4, record), 71);
  // No ruler comes from kind 4 or kind 0.
  EXPECT_EQ(NewPerspectiveRulerFromRecord(4, 2, record.data(), kDocument), nullptr);
  EXPECT_EQ(NewPerspectiveRulerFromRecord(0, 2, record.data(), kDocument), nullptr);
  // A record too new to read: the kind's initial construction over the
  // document.
  const std::unique_ptr<TRulerData> fresh = NewPerspectiveRulerFromRecord(3, 9, nullptr, kDocument);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->FRulerType, typeRulerPersThree);
}

TEST(RulerChunks, BuildersRefuseARulerOfAnotherClassAndAppliersFillEveryCopy) {
  Impostor other;
  TParallelRulerRecord p{};
  TRadiantRulerRecord r{};
  TCircleRulerRecord c{};
  EXPECT_EQ(ParallelRulerToRecord(other, p), 3);
  EXPECT_EQ(RadiantRulerToRecord(other, r), 3);
  EXPECT_EQ(CircleRulerToRecord(other, c), 3);
  // A refused builder leaves the record as it was, all zero.
  EXPECT_EQ(Hex(p), Hex(TParallelRulerRecord{}));

  for (int kind : {typeRulerParallel, typeRulerRadiation, typeRulerCircle}) {
    SCOPED_TRACE(kind);
    const std::unique_ptr<TRulerData> source = SampleRuler(kind, 2);
    // An array of the perspective record's size holds the record of any of these kinds; length
    // reports how many bytes that kind used.
    std::array<uint8_t, kPersRecordSize> bytes;
    uint16_t length = 0;
    ASSERT_EQ(RulerToRecord(*source, bytes, length), 0);
    EXPECT_EQ(length, RulerRecordSize(kind));
    // The target starts as variant 0 and the source is variant 2, so their equality afterwards
    // shows that the applier replaced the target's values.
    std::unique_ptr<TRulerData> target = SampleRuler(kind, 0);
    if (auto* t = dynamic_cast<TParallelData*>(target.get())) {
      std::copy_n(bytes.begin(), p.size(), p.begin());
      ASSERT_EQ(ApplyParallelRulerRecord(*t, p), 0);
    } else if (auto* u = dynamic_cast<TRadiantData*>(target.get())) {
      std::copy_n(bytes.begin(), r.size(), r.begin());
      ASSERT_EQ(ApplyRadiantRulerRecord(*u, r), 0);
    } else if (auto* v = dynamic_cast<TCircleRulerData*>(target.get())) {
      // Marks a handle active in the target before applying, so the comparison below also covers
      // that flag.
      v->FRulerData.ctrlTop.isActive = true;
      std::copy_n(bytes.begin(), c.size(), c.begin());
      ASSERT_EQ(ApplyCircleRulerRecord(*v, c), 0);
    }
    ExpectSameValues(*source, *target);
  }
}

}  // namespace
}  // namespace ruler_chunks_test
