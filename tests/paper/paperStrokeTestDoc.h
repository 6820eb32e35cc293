// A recording document with the shell's stroke and both renderers, for tests
// that paint whole strokes through the document's own operations (begin, one
// add per sample, end) at a chosen paint level and with a chosen tool, the
// way the document window calls them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toolModel.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperTestHost.h"

namespace testsupport {

// The tools a test paints with. The air brush and the water colour of every
// engine put their dabs straight into the flow image; the pencil goes
// through the 8-bit coverage channel first.
enum class EStrokeTool { kPencil, kAirBrush, kWaterColour };

class SStrokeDoc {
 public:
  SStrokeDoc(int32_t AWidth, int32_t AHeight, Cardinal ALayerColour = 0xFFE0C080u)
      : render4_(&stroke, false), render5_(&stroke, false), doc_(AWidth, AHeight) {
    shell_.stroke = &stroke;
    shell_.penRender = &render4_;
    shell_.penRender5 = &render5_;
    stroke.SetDrawLayer(0);
    stroke.SetDrawColor(0xFFC02020u);
    doc_.Paint(0, sBox{{{0, 0, AWidth, AHeight}}}, ALayerColour);
    EXPECT_TRUE(paper().SetFlow(flow(), 0, true));
    EXPECT_TRUE(paper().startPaintModeQR5());
    SStrokeParam prm{};
    prm.reset();
    prm.enbPrsRadius = true;
    TPaperTestHooks::Strokes(paper()).strokeMngr4->setParam(prm);
    TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(prm);
  }

  // The paint level and the tool of the next strokes. Level 1 keeps no undo
  // from then on.
  void Use(ePaintLevel ALevel, EStrokeTool ATool) {
    EXPECT_TRUE(paper().switchPaintLevel(ALevel));
    const bool v5 = ALevel == PAINT_LEVEL_Qr5;
    TPaintMode mode = v5 ? pmPencil5 : pmPencil4;
    TDrawMode draw = DM_PEN;
    if (ATool == EStrokeTool::kAirBrush) {
      mode = v5 ? pmAirBrush5 : pmAirBrush4;
      draw = DM_AIRBRUSH;
    } else if (ATool == EStrokeTool::kWaterColour) {
      mode = v5 ? pmWaterColor5 : pmWaterColor4;
      draw = DM_WC;
    }
    stroke.SetDrawMode(draw);
    stroke.SetPenWidth(9.0f);
    stroke.SetPenIfSize(true);
    stroke.SetPenIfTrans(ATool != EStrokeTool::kPencil);
    stroke.SetPenIfEdge(true);
    stroke.SetPenMin(20.0f);
    stroke.SetPenEnv(40.0f);
    stroke.SetPenSpeed(2.0f);
    stroke.SetPenEffect(40.0f);
    Setup(render4_, v5 ? pmPencil4 : mode);
    Setup(render5_, v5 ? mode : pmPencil5);
  }

  // One recorded stroke through the samples, the pen lifted at the last.
  // False when an operation refuses.
  bool Paint(const std::vector<SStrokeData>& ASamples) {
    if (ASamples.empty()) return false;
    TPaper& p = paper();
    TFlowImage& f = flow();
    const SStrokeData& a = ASamples.front();
    sBox all{};
    switch (p.getActPaintLevel()) {
      case PAINT_LEVEL_Qr1:
        if (!p.EventStrokeBegin(f, stroke, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < ASamples.size(); ++i)
          (void)p.EventStrokeAdd(f, stroke, ASamples[i].x, ASamples[i].y, ASamples[i].p,
                                 nullptr, true, nullptr);
        return p.EventStrokeEnd(f, stroke, all, true);
      case PAINT_LEVEL_Qr2:
        if (!p.eventStrokeBegin2(f, stroke, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < ASamples.size(); ++i)
          (void)p.EventStrokeAdd2(f, stroke, ASamples[i].x, ASamples[i].y, ASamples[i].p,
                                  nullptr, true, nullptr);
        return p.EventStrokeEnd(f, stroke, all, true);
      case PAINT_LEVEL_Qr4:
        if (!p.eventStrokeBegin4(f, stroke, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < ASamples.size(); ++i)
          if (!p.eventStrokeAdd4(f, stroke, ASamples[i].x, ASamples[i].y, ASamples[i].p, true))
            return false;
        return p.eventStrokeEnd4(f, stroke, all, true);
      case PAINT_LEVEL_Qr5:
        if (!p.eventStrokeBegin5(f, stroke, a.x, a.y, a.p, true)) return false;
        for (size_t i = 1; i < ASamples.size(); ++i)
          if (!p.eventStrokeAdd5(f, stroke, ASamples[i].x, ASamples[i].y, ASamples[i].p, true))
            return false;
        return p.eventStrokeEnd5(f, stroke, all, true);
      default:
        return false;
    }
  }

  // A straight stroke from (x0, y0) to (x1, y1) in n steps, the pressure
  // rising to 1 and the pen lifted at the end.
  [[nodiscard]] static std::vector<SStrokeData> Line(Single x0, Single y0, Single x1, Single y1,
                                                     int32_t n) {
    std::vector<SStrokeData> s;
    for (int32_t i = 0; i <= n; ++i) {
      const Single t = Single(i) / Single(n);
      s.push_back(SStrokeData{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, i == n ? 0.0f : 0.3f + 0.7f * t});
    }
    return s;
  }

  TPaper& paper() { return doc_.paper; }
  TFlowImage& flow() { return *doc_.Flow(); }
  SEventPaper& doc() { return doc_; }

  TStroke stroke;

 private:
  template <class TRender>
  static void Setup(TRender& ARender, TPaintMode AMode) {
    SPenRenderAttr attr{};
    ASSERT_TRUE(PaintModeToRenderAttr(AMode, attr));
    attr.setEffect(1, 40);
    attr.setEffect(2, 30);
    ARender.changeRenderAttr(attr, 7);
    SPenParam pen{};
    pen.reset(9.0f);
    ARender.changePenParam(pen);
    SGradeMapParam map{};
    map.reset();
    ARender.changeGradeParam(map);
  }

  TestShell shell_;
  CPenRender render4_;
  CPenRender5 render5_;
  SEventPaper doc_;
};

}  // namespace testsupport
