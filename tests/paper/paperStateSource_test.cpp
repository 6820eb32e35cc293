/*
 * Tests the paper's event state source, which gathers the pen, basic and brush states from the
 * shell's stroke, renderers, stroke managers and nib. It also tests the event manager's
 * writePenStatus and writeAllStatus, which record those states as packets. Packets are compared by
 * (group, code), or whole streams byte for byte, against a separate reference manager written by
 * the free functions from the gathered state. Most tests use a fixture that points the shell at
 * its own stroke and renderers and then changes them directly. The writers record a group only
 * when it differs from the last one written.
 */
#include "main/paper/paperStateSource.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "main/brush/gradeMap5.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/channel.h"
#include "tests/paper/paperTestHost.h"

namespace paper_state_source_test {
namespace {

// The (group, code) of every packet in [from, end of stream).
std::vector<std::pair<uint8_t, uint8_t>> PacketsFrom(const CEventMngr& m, uint32_t from) {
  std::vector<std::pair<uint8_t, uint8_t>> out;
  const uint32_t to = m.getCurLength();
  // Each packet is decoded where the previous one ended. An unreadable packet records a failure
  // and ends the walk, since its end position cannot be trusted.
  for (uint32_t pos = from; pos < to;) {
    SEventPacket pkt;
    if (!m.readPacketAt(pos, to, pkt)) {
      ADD_FAILURE() << "unreadable packet at " << pos;
      break;
    }
    out.emplace_back(pkt.hdr.group, pkt.hdr.code);
    pos = pkt.endPos();
  }
  return out;
}

// The whole stream is copied, and readData must deliver every byte asked for; an empty stream
// skips the read.
std::vector<uint8_t> StreamOf(const CEventMngr& m) {
  std::vector<uint8_t> b(m.getCurLength());
  if (!b.empty()) {
    EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  }
  return b;
}

using Packets = std::vector<std::pair<uint8_t, uint8_t>>;

// ---------------------------------------------------------------------------
// The headless shell's stroke and renderers

TEST(PaperStateSource, AHeadlessDocumentRecordsEveryStateGroup) {
  const auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  CEventMngr& events = *paper->__getEventMngr();
  ASSERT_TRUE(events.isRecording());
  EXPECT_TRUE(events.writePenStatus());
  // The pen states are written first, so the packets counted from start are those added by
  // writeAllStatus, and the last of them must be engine 5's stroke parameters.
  const uint32_t start = events.getCurLength();
  EXPECT_TRUE(events.writeAllStatus());
  const Packets written = PacketsFrom(events, start);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), std::make_pair(uint8_t(0), uint8_t(escPen5StrokeParam)));
}

// ---------------------------------------------------------------------------
// The pen states

class PaperPenStates : public ::testing::Test {
 protected:
  // The shell points at the fixture's stroke and renderers, which the tests change directly. The
  // reference manager records on its own, so that the free writers can be compared with the
  // document's.
  void SetUp() override {
    shell.stroke = &stroke;
    shell.penRender = &render4;
    shell.penRender5 = &render5;
    paper = TPaper::Create(nullptr);
    ASSERT_NE(paper, nullptr);
    events = paper->__getEventMngr();
    ASSERT_TRUE(events->isRecording());
    ASSERT_TRUE(reference.startRecording(nullptr, nullptr, 8, 8));
  }

  TestShell shell;
  TStroke stroke;
  // The stroke is declared before the renderers, so it is constructed before the renderers take
  // its address.
  CPenRender render4{&stroke, false};
  CPenRender5 render5{&stroke, false};
  std::unique_ptr<TPaper> paper;
  CEventMngr* events = nullptr;
  CEventMngr reference{nullptr, 0x100000, 0x10000};
};

TEST_F(PaperPenStates, TheStrokesPenSettingsAreGathered) {
  stroke.m_penIfSize = true;
  stroke.m_penIfEdge = true;
  stroke.SetDrawColor(0x00A1B2C3);
  stroke.m_drawMode = DM_AIRBRUSH;
  stroke.setOpaque(0.5f);
  stroke.m_penWidth = 12.5f;
  stroke.m_penMin = 2.0f;
  stroke.SetPenEffect(0.25f);
  stroke.SetPenEnv(0.5f);
  stroke.SetPenSpeed(0.75f);
  stroke.SetPenGamma(2.0f);
  stroke.m_abMap = ABMAP_ROUNDTOP;

  // Values that the setters may convert (opacity, effect, environment, speed, gamma, spacing) are
  // compared with the stroke's own getters or fields, not with the numbers set. penIfTrans was
  // never set and must come back false.
  SEvPenState s;
  ASSERT_TRUE(paper->EventStateSource().gatherPenState(s));
  EXPECT_TRUE(s.penIfSize);
  EXPECT_FALSE(s.penIfTrans);
  EXPECT_TRUE(s.penIfEdge);
  EXPECT_EQ(s.drawColor.all, 0x00A1B2C3u);
  EXPECT_EQ(s.drawMode, uint8_t(DM_AIRBRUSH));
  EXPECT_EQ(s.opaque, stroke.getOpaque());
  EXPECT_EQ(s.size, 12.5f);
  EXPECT_EQ(s.minSize, 2.0f);
  EXPECT_EQ(s.effect, stroke.m_penEffect);
  EXPECT_EQ(s.env, stroke.m_penEnv);
  EXPECT_EQ(s.speed, stroke.m_penSpeed);
  EXPECT_EQ(s.gamma, stroke.m_penGamma);
  EXPECT_EQ(s.spacing, stroke.getPenSpacing());
  EXPECT_EQ(s.gradMap, uint8_t(ABMAP_ROUNDTOP));

  // The whole streams are compared, so the document's stream may hold nothing before this write
  // that the reference's lacks.
  ASSERT_TRUE(events->writePenStatus());
  ASSERT_TRUE(writePenStatus(reference, s));
  EXPECT_EQ(StreamOf(*events), StreamOf(reference));
}

TEST_F(PaperPenStates, PenStatesAreWrittenOnceAndOnlyWhenChanged) {
  const uint32_t start = events->getCurLength();
  // A first write emits one packet for each of the four pen groups, in this order.
  ASSERT_TRUE(events->writePenStatus());
  EXPECT_EQ(PacketsFrom(*events, start),
            (Packets{{0, escPenFlags}, {0, escPenAttr}, {0, escPenSize}, {0, escPenEffect}}));

  const uint32_t again = events->getCurLength();
  ASSERT_TRUE(events->writePenStatus());
  // A repeated write with nothing changed still succeeds but appends no bytes.
  EXPECT_EQ(events->getCurLength(), again) << "nothing changed";

  struct SCase {
    const char* name;
    void (*change)(TStroke&);
    uint8_t code;
  };
  const SCase cases[] = {
      {.name = "pressure switch",
       .change = [](TStroke& t) { t.m_penIfTrans = !t.m_penIfTrans; },
       .code = escPenFlags},
      {.name = "draw colour",
       .change = [](TStroke& t) { t.SetDrawColor(t.m_drawColor ^ 0x00FF00); },
       .code = escPenAttr},
      {.name = "width", .change = [](TStroke& t) { t.m_penWidth += 1.0f; }, .code = escPenSize},
      {.name = "air-brush profile",
       .change =
           [](TStroke& t) { t.m_abMap = t.m_abMap == ABMAP_FLAT90 ? ABMAP_CIRCLE : ABMAP_FLAT90; },
       .code = escPenEffect},
  };
  // The changes add up from case to case, but each write is compared with the write before it, so
  // only the group just changed is emitted.
  for (const SCase& c : cases) {
    c.change(stroke);
    const uint32_t from = events->getCurLength();
    ASSERT_TRUE(events->writePenStatus()) << c.name;
    EXPECT_EQ(PacketsFrom(*events, from), (Packets{{0, c.code}})) << c.name;
  }
}

TEST_F(PaperPenStates, WithoutAStrokeNothingIsRecorded) {
  // Without a stroke every gather and every write fails, and the stream keeps its length.
  shell.stroke = nullptr;
  const uint32_t start = events->getCurLength();
  SEvPenState pen;
  SEvAllState all;
  EXPECT_FALSE(paper->EventStateSource().gatherPenState(pen));
  EXPECT_FALSE(paper->EventStateSource().gatherAllState(all));
  EXPECT_FALSE(events->writePenStatus());
  EXPECT_FALSE(events->writeAllStatus());
  EXPECT_EQ(events->getCurLength(), start);
}

TEST_F(PaperPenStates, WithoutEitherRendererTheBrushStatesAreNotRecorded) {
  // Missing either renderer makes the full gather and write fail without writing anything.
  // writePenStatus still returns true, and in the second pass it has nothing new to write, so true
  // does not mean that a packet was added.
  for (const bool without4 : {true, false}) {
    shell.penRender = without4 ? nullptr : &render4;
    shell.penRender5 = without4 ? &render5 : nullptr;
    const uint32_t start = events->getCurLength();
    SEvAllState all;
    EXPECT_FALSE(paper->EventStateSource().gatherAllState(all)) << without4;
    EXPECT_FALSE(events->writeAllStatus()) << without4;
    EXPECT_EQ(events->getCurLength(), start) << without4;
    EXPECT_TRUE(events->writePenStatus()) << "the pen states need only the stroke";
  }
}

// ---------------------------------------------------------------------------
// The brush states

TEST_F(PaperPenStates, EachEngineIsGatheredFromItsOwnRendererAndStrokeManager) {
  // The stroke's gradation flag must reach both engines as useGrad.
  stroke.m_bUseGradation = true;
  ASSERT_TRUE(render4.changePenParam({1500, 300, 700, 450}));
  ASSERT_TRUE(render4.changePenAttr({1}));
  ASSERT_TRUE(render4.changePenColor({0x00112233, 0x00445566}));
  ASSERT_TRUE(render5.changePenParam({2500, 100, 800, 900}));
  ASSERT_TRUE(render5.changeGradeParam({GMAP_ROUNDTOP, 0, 0}));
  SPenRenderAttr mode5 = render5.getRenderAttr();
  mode5.renderMode = PRMODE_WC;
  ASSERT_TRUE(render5.changeRenderMode(mode5));

  SStrokeParam param4;
  param4.reset();
  param4.everyFreqR = 7;
  // Stroke managers are installed through the test hooks, each on the shared stroke and its own
  // renderer. They get different parameters (everyFreqR 7 against smooth 9), so an engine gathered
  // from the wrong manager would fail.
  TPaperTestHooks::Strokes(*paper).strokeMngr4 = std::make_unique<CStrokeMngr>(&stroke, &render4);
  TPaperTestHooks::Strokes(*paper).strokeMngr4->setParam(param4);
  SStrokeParam param5;
  param5.reset();
  param5.smooth = 9;
  param5.strokeVersion = 2;
  TPaperTestHooks::Strokes(*paper).strokeMngr5 = std::make_unique<CStrokeMngr5>(&stroke, &render5);
  TPaperTestHooks::Strokes(*paper).strokeMngr5->setParam(param5);

  SEvAllState s;
  ASSERT_TRUE(paper->EventStateSource().gatherAllState(s));
  SEvBasicState basic;
  ASSERT_TRUE(paper->EventStateSource().gatherBasicState(basic));
  SEvPenState pen;
  ASSERT_TRUE(paper->EventStateSource().gatherPenState(pen));
  // The basic and pen parts of the full state must equal what the separate gathers return.
  EXPECT_EQ(s.basic.activeLayer, basic.activeLayer);
  EXPECT_EQ(s.basic.useGrad, basic.useGrad);
  EXPECT_EQ(s.pen.drawColor.all, pen.drawColor.all);

  struct SEngine {
    const char* name;
    const SEvPenEngineState& got;
    SGradeMapParam map;
    SPenColor color;
    SPenParam param;
    SPenAttr attr;
    SPenRenderAttr render;
    SStrokeParam stroke;
  };
  // The fields set above are expected as literals, and the rest come from each renderer's getters,
  // so only the set fields tell the two engines apart.
  const SEngine engines[] = {
      {.name = "engine 4",
       .got = s.pen4,
       .map = render4.getGradeParam(),
       .color = {0x00112233, 0x00445566},
       .param = {1500, 300, 700, 450},
       .attr = {1},
       .render = render4.getRenderAttr(),
       .stroke = param4},
      {.name = "engine 5",
       .got = s.pen5,
       .map = {GMAP_ROUNDTOP, 0, 0},
       .color = render5.getPenColor(),
       .param = {2500, 100, 800, 900},
       .attr = render5.getPenAttr(),
       .render = mode5,
       .stroke = param5},
  };
  for (const SEngine& e : engines) {
    EXPECT_EQ(e.got.mapParam, e.map) << e.name;
    EXPECT_EQ(e.got.fgCol, e.color.fgCol) << e.name;
    EXPECT_EQ(e.got.bgCol, e.color.bgCol) << e.name;
    EXPECT_EQ(e.got.penParam, e.param) << e.name;
    EXPECT_EQ(e.got.penAttr, e.attr) << e.name;
    EXPECT_EQ(e.got.renderAttr, e.render) << e.name;
    EXPECT_EQ(e.got.strokeParam, e.stroke) << e.name;
    EXPECT_TRUE(e.got.useGrad) << e.name;
    EXPECT_FALSE(e.got.useTone) << e.name;
    // No nib is installed on the shell, so the shape type is 0 and there is no image.
    EXPECT_EQ(e.got.shapeType, 0) << e.name << ": no nib";
    EXPECT_FALSE(e.got.nibHasImage) << e.name;
  }
}

TEST_F(PaperPenStates, WithoutStrokeManagersTheirStartingParametersAreRecorded) {
  // Without stroke managers, each engine records a freshly reset SStrokeParam.
  SEvAllState s;
  ASSERT_TRUE(paper->EventStateSource().gatherAllState(s));
  SStrokeParam fresh;
  fresh.reset();
  EXPECT_EQ(s.pen4.strokeParam, fresh);
  EXPECT_EQ(s.pen5.strokeParam, fresh);
}

TEST_F(PaperPenStates, AllStatesAreWrittenOnceThenOnlyTheTarget) {
  const uint32_t start = events->getCurLength();
  // The first full write must match, packet for packet, what the free writer makes from the
  // gathered state.
  ASSERT_TRUE(events->writeAllStatus());
  const Packets first = PacketsFrom(*events, start);
  SEvAllState s;
  ASSERT_TRUE(paper->EventStateSource().gatherAllState(s));
  const uint32_t refStart = reference.getCurLength();
  ASSERT_TRUE(writeAllStatus(reference, s));
  EXPECT_EQ(first, PacketsFrom(reference, refStart));

  const uint32_t again = events->getCurLength();
  // Nothing has changed, yet the target packet is written again on every call.
  ASSERT_TRUE(events->writeAllStatus());
  EXPECT_EQ(PacketsFrom(*events, again), (Packets{{0, escTrgtObj}}));

  // Changing engine 5's pen parameters adds only its parameter packet after the target.
  ASSERT_TRUE(render5.changePenParam({3000, 100, 1000, 0}));
  const uint32_t changed = events->getCurLength();
  ASSERT_TRUE(events->writeAllStatus());
  EXPECT_EQ(PacketsFrom(*events, changed), (Packets{{0, escTrgtObj}, {0, escPen5Param}}));
}

TEST_F(PaperPenStates, ANibWithAnImageIsHandedToTheBrushStates) {
  CPenShapeObj nib;
  nib.enable = true;
  TChannel image(4, 4);
  // Setting a 4 x 4 image must make the nib an image shape; the shell is then given the nib.
  ASSERT_TRUE(nib.setImage(image, true));
  ASSERT_EQ(nib.shapeType, pstImage);
  shell.penShape = &nib;

  SEvAllState s;
  ASSERT_TRUE(paper->EventStateSource().gatherAllState(s));
  EXPECT_TRUE(s.pen4.nibHasImage);
  EXPECT_TRUE(s.pen5.nibHasImage);
  EXPECT_EQ(s.pen4.shapeType, uint8_t(pstImage));
  EXPECT_EQ(s.pen4.nib, &nib);
  EXPECT_EQ(s.pen5.nib, &nib);
  const uint32_t from = events->getCurLength();
  EXPECT_TRUE(events->writeAllStatus());
  const auto written = PacketsFrom(*events, from);
  // The image goes once, with the version-4 set; the version-5 set names it.
  for (uint8_t code : {uint8_t(escPen4ShapeImage), uint8_t(escPen5ShapeID)})
    EXPECT_EQ(std::count(written.begin(), written.end(), std::make_pair(uint8_t(0), code)), 1)
        << int(code);

  // A disabled nib clears nibHasImage and the nib pointer, but the shape type still comes from the
  // nib; writing still succeeds.
  nib.enable = false;
  ASSERT_TRUE(paper->EventStateSource().gatherAllState(s));
  EXPECT_FALSE(s.pen4.nibHasImage) << "a disabled nib is not recorded";
  EXPECT_EQ(s.pen4.nib, nullptr);
  EXPECT_EQ(s.pen4.shapeType, uint8_t(pstImage));
  EXPECT_TRUE(events->writeAllStatus());
}

}  // namespace
}  // namespace paper_state_source_test
