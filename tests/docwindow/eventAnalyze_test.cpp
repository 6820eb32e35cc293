#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "events/ev11TestStream.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/newFileName.h"
#include "main/docwindow/windowView.h"
#include "main/imaging/imkImage.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"

namespace {

using testsupport::SEv11Stream;
using testsupport::WriteFile;

// A hand-made record and where each playback step is to leave the read
// position: after every record, and inside a stroke after its start and
// each of its points.
struct SRecord {
  SEv11Stream s;
  std::vector<int32_t> stops;
  std::vector<uint16_t> insts;

  SRecord& add(uint16_t code, const SEv11Stream& params) {
    s.code(code).append(params);
    stops.push_back(int32_t(s.bytes.size()));
    insts.push_back(code);
    return *this;
  }
  SRecord& add(uint16_t code) { return add(code, SEv11Stream{}); }
  // A stroke of draw code c on layer, 3 pixels wide, through the points.
  SRecord& stroke(uint16_t c, uint8_t layer, uint8_t c1, uint8_t c2, uint8_t c3,
                  const std::vector<std::array<int16_t, 2>>& points) {
    s.code(c).settings(layer, c1, c2, c3, 0x1, {256, 3 * 256, 256, 0, 0, 0});
    s.i16(points[0][0]).i16(points[0][1]).i16(1024).u16(uint16_t(points.size() - 1));
    stops.push_back(int32_t(s.bytes.size()));
    insts.push_back(c);
    for (size_t i = 1; i < points.size(); ++i) {
      s.i16(points[i][0]).i16(points[i][1]).i16(1024);
      stops.push_back(int32_t(s.bytes.size()));
      insts.push_back(c);
    }
    return *this;
  }
};

SEv11Stream P() {
  return SEv11Stream{};
}

// Markers 1 to 15, which with marker 0 make a stream the loader takes.
SEv11Stream OtherMarkers() {
  SEv11Stream s;
  for (int32_t i = 1; i < kEv11MarkerCount; ++i)
    s.marker(i);
  return s;
}

// The merged picture's pixels, FNV-1a.
uint64_t Checksum(const TTC& image) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const Cardinal c = image.PixelGet(x, y);
      for (int k = 0; k < 4; ++k) {
        h ^= (c >> (8 * k)) & 0xFF;
        h *= 1099511628211ull;
      }
    }
  return h;
}

class EventAnalyze : public testsupport::CFileTestDir {
 protected:
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }
  // The window plays the record from a file; its first record is played.
  void Open(const SEv11Stream& record) {
    WriteFile(dir_ / "rec.tbv", record.bytes);
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_TRUE(window_->openTBV(Path("rec.tbv")));
  }
  struct SStep {
    bool result;
    bool refresh;
    uint16_t inst;
    int32_t position;
  };
  SStep Step() {
    SStep st{false, true, 0xEEEE, 0};
    st.result =
        window_->EventAnalyze(window_->eventPacket, *window_->eventStroke(), st.refresh, st.inst);
    st.position = window_->eventPacket.Stream().m_position;
    return st;
  }
  TPaper& paper() { return *window_->paper(); }
  CLayerData& Layer(int32_t i) { return *paper().getLayerData(i); }

  SRenderSettings settings_;
  std::unique_ptr<TDrawWindow> window_;
};

// Every instruction of the player once, strokes of each draw mode, a resize
// with each anchor: one instruction (or one stroke point) per step, then the
// end. The picture it leaves is pinned by its checksum; QR_WRITE_PNG=path
// writes it for a look.
TEST_F(EventAnalyze, EveryInstructionTakesOneStepAndThePictureIsPinned) {
  SRecord r;
  r.add(kEv11EditCreate, P().u16(192).u16(144));
  r.add(kEv11EditPC, P().u8(0xF0).u8(0xE8).u8(0xD0));
  r.add(kEv11LayerAdd, P().u8(0));
  r.add(kEv11LayerActive, P().u8(1));
  // Layers added in the multiply mode, as records of that version mostly
  // have them: a new layer of the normal mode is opaque white and would
  // hide everything below. An orange block in the top left corner that the
  // document-wide edits carry about.
  r.add(kEv11LayerRectFill, P().u8(1).i16(10).i16(10).i16(40).i16(20).u8(0xFF).u8(0x90).u8(0));
  for (uint8_t anchor = 0; anchor < 9; ++anchor) {
    // Growing and shrinking in turn, so that every anchor moves the picture.
    r.add(kEv11EditResize,
          P().u16(anchor % 2 == 0 ? 204 : 192).u16(anchor % 2 == 0 ? 153 : 144).u8(anchor));
  }
  r.add(kEv11EditReso, P().u16(240).u16(180));
  r.add(kEv11EditRotateRight);
  r.add(kEv11EditRotateLeft);
  r.add(kEv11EditUpsideDown);
  r.add(kEv11EditMirror);
  r.add(kEv11Edit180);
  r.add(kEv11EditNegaPosi);
  r.add(kEv11EditNegaPosi);
  r.add(kEv11EditUndoDispose);
  r.add(kEv11EditUndoDisposeIndex, P().u8(0));
  // Then the layers, on a 240 x 180 paper.
  r.stroke(kEv11StrokePen, 1, 0x20, 0x40, 0xC0, {{12, 150}, {90, 120}, {150, 160}, {230, 100}});
  r.stroke(kEv11StrokeWC, 1, 0xC0, 0x20, 0x20, {{15, 60}, {60, 90}, {100, 70}});
  r.stroke(kEv11StrokeBlur, 1, 0, 0, 0, {{30, 130}, {90, 136}});
  r.stroke(kEv11StrokeErase, 1, 0, 0, 0, {{120, 40}, {132, 90}});
  r.stroke(kEv11StrokeBlur2, 1, 0, 0, 0, {{60, 60}, {66, 90}});
  r.add(kEv11LayerCopy, P().u8(1));
  r.add(kEv11LayerInsert, P().u8(2).u8(1));
  r.add(kEv11LayerVisible, P().u8(2).u8(2));
  r.add(kEv11LayerVisible, P().u8(2).u8(1));
  r.add(kEv11LayerTrans, P().u8(1).u8(200));
  r.add(kEv11LayerMode, P().u8(1).u8(0));
  // The eye click hides the layer and shows every other; then it is shown.
  r.add(kEv11LayerVisibleFlip, P().u8(2));
  r.add(kEv11LayerVisible, P().u8(2).u8(1));
  r.add(kEv11LayerUpsideDown, P().u8(2));
  r.add(kEv11LayerMirror, P().u8(2));
  r.add(kEv11Layer180, P().u8(2));
  r.add(kEv11LayerNegaposi, P().u8(2));
  r.add(kEv11LayerMove, P().u8(2).i16(9).i16(6));
  r.add(kEv11LayerRectCut, P().u8(2).i16(24).i16(24).i16(30).i16(18));
  r.add(kEv11LayerPolyCut, P().u8(2).u16(3).i16(90).i16(90).i16(180).i16(90).i16(90).i16(138));
  r.add(kEv11LayerAdd, P().u8(0));
  r.add(kEv11LayerFill, P().u8(3).u8(0x10).u8(0x80).u8(0x10));
  r.add(kEv11LayerRectCut, P().u8(3).i16(0).i16(0).i16(240).i16(150));
  r.add(
      kEv11LayerPolyFill,
      P().u8(1).u8(0).u8(0x60).u8(0x60).u16(3).i16(160).i16(20).i16(230).i16(20).i16(160).i16(80));
  r.add(kEv11LayerLine, P().settings(1, 0x80, 0, 0x80, 0x1, {256, 4 * 256, 256, 0, 0, 0})
                            .i16(0)
                            .i16(20)
                            .i16(170)
                            .i16(200)
                            .i16(170));
  r.add(kEv11LayerClear, P().u8(2));
  r.add(kEv11LayerUndo, P().u8(2));
  r.add(kEv11LayerCombLower, P().u8(2));
  r.add(kEv11LayerAdd, P().u8(0));
  r.add(kEv11LayerDelete, P().u8(3));
  r.add(kEv11LayerCombine);
  r.s.end();

  WarningCollector warnings;
  ASSERT_NO_FATAL_FAILURE(Open(r.s));
  ASSERT_EQ(window_->eventPacket.Stream().m_position, r.stops[0]);
  for (size_t i = 1; i < r.stops.size(); ++i) {
    SCOPED_TRACE(i);
    const SStep st = Step();
    ASSERT_TRUE(st.result);
    EXPECT_EQ(st.position, r.stops[i]);
    EXPECT_EQ(st.inst, r.insts[i]);
  }
  const SStep end = Step();
  EXPECT_FALSE(end.result);
  EXPECT_TRUE(end.refresh);
  EXPECT_EQ(end.inst, kEv11End);
  EXPECT_EQ(warnings.count(), 0);

  EXPECT_EQ(paper().PaperSize().x, 240);
  EXPECT_EQ(paper().PaperSize().y, 180);
  // The last merge takes every visible layer into the lowest.
  EXPECT_EQ(paper().getLayerCount(), 1);
  paper().UpdateVRAM(false, true);
  const TTC& merged = paper().GetVRAM();
  if (const char* png = std::getenv("QR_WRITE_PNG")) {
    BITMAPINFOHEADER info{};
    uint8_t* bits = nullptr;
    ASSERT_TRUE(merged.makeBMP24(0, info, bits));
    EXPECT_EQ(pngSaveImage(png, info, bits, -1), IMKDLLERR_NOTHING);
    FreeMem(bits);
  }
  // Looked at: the paper colour with a strip of green below, the orange
  // block and its inverted copy top left, the inverted copy of the layer
  // darkening all but a margin where it moved away, a triangle cut out of it,
  // the inverted strokes.
  EXPECT_EQ(Checksum(merged), 15358434672213801217ull);
}

// A protection marker is passed over: the layer instruction after it
// applies in the same step, and the step reports the marker's code.
TEST_F(EventAnalyze, AMarkerBeforeALayerInstructionAppliesItInTheSameStep) {
  // The loader takes markers only when all sixteen are there: the other
  // fifteen stand together before the end.
  SEv11Stream record = SEv11Stream{}.create(16, 16).marker(5).code(kEv11LayerAdd).u8(3);
  for (int32_t i = 0; i < kEv11MarkerCount; ++i)
    if (i != 5) record.marker(i);
  ASSERT_NO_FATAL_FAILURE(Open(record.end()));
  ASSERT_EQ(paper().getLayerCount(), 1);
  const SStep st = Step();
  EXPECT_TRUE(st.result);
  EXPECT_TRUE(st.refresh);
  EXPECT_EQ(st.inst, kEv11MarkerFirst + 5);
  EXPECT_EQ(st.position, 6 + 2 + 3);
  EXPECT_EQ(paper().getLayerCount(), 2);
  EXPECT_EQ(Layer(1).Mode(), LM_STD);
  EXPECT_FALSE(Step().result);
}

// In network mode the structural instructions are read and left undone; the
// layer's own attributes still apply.
TEST_F(EventAnalyze, NetworkModeReadsALayerAddAndSkipsIt) {
  ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}
                                   .create(16, 16)
                                   .code(kEv11LayerAdd)
                                   .u8(3)
                                   .code(kEv11LayerTrans)
                                   .u8(0)
                                   .u8(100)
                                   .end()));
  paper().SetPaperMode(PM_NETWORK);
  SStep st = Step();
  EXPECT_TRUE(st.result);
  EXPECT_EQ(st.inst, kEv11LayerAdd);
  EXPECT_EQ(st.position, 6 + 3);
  EXPECT_EQ(paper().getLayerCount(), 1);
  st = Step();
  EXPECT_TRUE(st.result);
  EXPECT_EQ(Layer(0).Opacity(), 100);
}

// A stream whose tail is not whole yet (its end marker and two bytes of its
// last record gone): the step reads nothing, asks for no refresh and is
// tried again. Outside a stroke, a marker before the record waits with it;
// inside one, the next point.
TEST_F(EventAnalyze, AStreamWithoutItsEndStopsAdvancingWithoutARefresh) {
  const struct {
    const char* name;
    SEv11Stream tail;
    int32_t wholeSteps;
  } cases[] = {
      {"record",
       SEv11Stream{}.code(kEv11LayerRectFill).u8(0).i16(1).i16(1).i16(4).i16(4).raw({1, 2, 3}), 0},
      {"markers and record",
       OtherMarkers()
           .marker(0)
           .code(kEv11LayerRectFill)
           .u8(0)
           .i16(1)
           .i16(1)
           .i16(4)
           .i16(4)
           .raw({1, 2, 3}),
       0},
      {"stroke point", SEv11Stream{}.stroke(kEv11StrokePen, {{3, 3, 1024}, {9, 9, 1024}}), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}.create(16, 16).append(c.tail).end()));
    window_->eventPacket.AddModeProcedure();
    window_->eventPacket.AddModeProcedure();
    for (int32_t i = 0; i < c.wholeSteps; ++i)
      ASSERT_TRUE(Step().result);
    const int32_t position = window_->eventPacket.Stream().m_position;
    const Cardinal before = Layer(0).Image()->getColor(2, 2);
    for (int i = 0; i < 3; ++i) {
      const SStep st = Step();
      EXPECT_TRUE(st.result);
      EXPECT_FALSE(st.refresh);
      EXPECT_EQ(st.position, position);
    }
    EXPECT_EQ(Layer(0).Image()->getColor(2, 2), before);
    window_.reset();
  }
}

// A stroke of no points begins and ends in its own step; the next step
// reads the next record.
TEST_F(EventAnalyze, AStrokeOfNoPointsEndsInItsOwnStep) {
  ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}
                                   .create(16, 16)
                                   .stroke(kEv11StrokePen, {})
                                   .code(kEv11LayerTrans)
                                   .u8(0)
                                   .u8(90)
                                   .end()));
  SStep st = Step();
  EXPECT_TRUE(st.result);
  EXPECT_EQ(st.inst, kEv11StrokePen);
  EXPECT_FALSE(window_->eventPacket.IfStroking());
  st = Step();
  EXPECT_EQ(st.inst, kEv11LayerTrans);
  EXPECT_EQ(Layer(0).Opacity(), 90);
}

// A polygon fill of 3 points merges the points' bounds widened by 2 on each
// side, and nothing beyond: a change the document was not told of shows
// inside that box only.
TEST_F(EventAnalyze, APolygonFillRefreshesItsBoundsPlusTwo) {
  ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}
                                   .create(40, 40)
                                   .code(kEv11LayerPolyFill)
                                   .u8(0)
                                   .u8(0xFF)
                                   .u8(0)
                                   .u8(0)
                                   .u16(3)
                                   .i16(10)
                                   .i16(10)
                                   .i16(20)
                                   .i16(10)
                                   .i16(10)
                                   .i16(20)
                                   .end()));
  paper().UpdateVRAM(false, true);
  // Behind the document's back: a row of blue across the whole layer.
  for (int32_t x = 0; x < 40; ++x)
    Layer(0).Image()->setPixel(x, 15, 0xFF0000FFu);
  const SStep st = Step();
  ASSERT_TRUE(st.result);
  EXPECT_FALSE(st.refresh);
  const TTC& merged = paper().GetVRAM();
  const auto blue = [&](int32_t x) { return (merged.PixelGet(x, 15) & 0xFFFFFF) == 0x0000FF; };
  // The bounds x 10 to 20, from 2 before to 2 past: pixels 8 to 21.
  EXPECT_FALSE(blue(7));
  EXPECT_TRUE(blue(8));
  EXPECT_TRUE(blue(21));
  EXPECT_FALSE(blue(22));
  EXPECT_EQ(merged.PixelGet(12, 12) & 0xFFFFFF, 0xFF0000u);
}

// The anchor of a version 1.1 resize reads the 3 x 3 grid row by row: a
// 4 x 4 paper grown to 10 x 10 puts its corner pixel 3 steps along x per
// column and 3 along y per row.
TEST_F(EventAnalyze, ResizeAnchorsReadTheGridRowByRow) {
  for (uint8_t anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE(int(anchor));
    ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}
                                     .create(4, 4)
                                     .code(kEv11LayerRectFill)
                                     .u8(0)
                                     .i16(0)
                                     .i16(0)
                                     .i16(1)
                                     .i16(1)
                                     .u8(0xFF)
                                     .u8(0)
                                     .u8(0)
                                     .code(kEv11EditResize)
                                     .u16(10)
                                     .u16(10)
                                     .u8(anchor)
                                     .end()));
    ASSERT_TRUE(Step().result);
    ASSERT_TRUE(Step().result);
    ASSERT_EQ(paper().PaperSize().x, 10);
    const int32_t ox = 3 * (anchor % 3), oy = 3 * (anchor / 3);
    EXPECT_EQ(Layer(0).Image()->getColor(ox, oy) & 0xFFFFFF, 0xFF0000u);
    window_.reset();
  }
}

TEST(DrawWindowTbv, CurrentRecordStepsWaitTheSetWait) {
  SRenderSettings settings;
  TDrawWindow window(settings);
  // Without a wait nothing is ever held back.
  window.eventWait = 0;
  EXPECT_FALSE(window.checkEventPlayWait(0));
  EXPECT_FALSE(window.checkEventPlayWait(1));

  const struct {
    uint32_t time;
    bool held;
  } current[] = {{1000, false}, {1049, true}, {1050, false}, {1060, true}, {1100, false}};
  window.eventWait = 50;
  window.m_eventThen = 950;
  for (const auto& c : current)
    EXPECT_EQ(window.checkEventPlayWait(c.time), c.held) << c.time;
}

TEST_F(EventAnalyze, VersionOneStepsWaitEightMs) {
  ASSERT_NO_FATAL_FAILURE(Open(SEv11Stream{}.create(8, 8).end()));
  window_->eventWait = 50;
  window_->m_eventThen = 100;
  const struct {
    uint32_t time;
    bool held;
  } cases[] = {{107, true}, {108, false}, {115, true}, {116, false}};
  for (const auto& c : cases)
    EXPECT_EQ(window_->checkEventPlayWait(c.time), c.held) << c.time;
}

TEST(DrawWindowTbv, NewDocumentNamesCountUpOrCarryTheDate) {
  const std::string first = MakeNewFileName(false);
  const std::string second = MakeNewFileName(false);
  std::smatch m1, m2;
  const std::regex counted("名称未設定 ([0-9]+)");
  ASSERT_TRUE(std::regex_match(first, m1, counted)) << first;
  ASSERT_TRUE(std::regex_match(second, m2, counted)) << second;
  EXPECT_EQ(std::stoi(m2[1]), std::stoi(m1[1]) + 1);
  EXPECT_TRUE(std::regex_match(MakeNewFileName(true), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
}

}  // namespace
