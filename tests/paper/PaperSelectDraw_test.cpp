// Drawn selections, select all, deselect, invert and text into a selection:
// one event and one undo record each, exact undo and redo, replay without
// recording, the flow channel left clear, and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/layers/mask2.h"
#include "main/layers/undoCmd.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/vclUtil.h"
#include "tests/paper/paperTestHost.h"
#include "tests/paper/selectEventCheck.h"

namespace paper_select_draw_test {
namespace {

using testsupport::CheckRecordedMaskEvent;
using testsupport::EventKinds;
using testsupport::FlowChannelClear;
using testsupport::MaskList;
using testsupport::NewestUndoCommand;
using testsupport::SMaskListPicture;
using testsupport::SMaskPaper;

using TOperation = std::function<bool(SMaskPaper&, bool)>;

// A five-pointed star drawn in one stroke: its outline crosses itself.
const std::vector<sFPos> kStar = {{20, 2}, {32, 38}, {2, 16}, {38, 16}, {8, 38}};

// The text tool's coverage of a 6 x 5 box at (4, 4) of layer 0.
bool TextCoverage(SMaskPaper& f) {
  (void)f.paper.SetFlow(*f.Flow(), 0, false);
  return f.Flow()->Alpha().fillBox(4, 4, 6, 5, 255);
}

TEST(PaperSelectDraw, EachOperationRecordsUndoesRedoesAndReplays) {
  struct Case {
    const char* name;
    std::function<void(SMaskPaper&)> setup;
    TOperation operation;
    std::vector<std::string> kinds;
  };
  const auto current = [](int32_t AIndex) {
    return [AIndex](SMaskPaper& f) { f.paper.__getMaskMngr()->setCurIndex(AIndex); };
  };
  const Case cases[] = {
      {"rectangle", nullptr,
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectRect(*f.Flow(), 0, sFPos{2, 3}, sFPos{10, 12}, matNew, r);
       },
       {"10,16"}},
      {"rectangle added to a selection", current(1),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectRect(*f.Flow(), 0, sFPos{2, 3}, sFPos{10, 12}, matAdd, r);
       },
       {"10,16"}},
      {"polygon", nullptr,
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectPolygon(*f.Flow(), 0, kStar, matNew, false, r);
       },
       {"10,28"}},
      {"ellipse", nullptr,
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectEllipse(*f.Flow(), 0, true, sFPos{3, 4}, sFPos{30, 20},
                                           matNew, true, r);
       },
       {"10,27"}},
      {"select all", nullptr,
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectAll(*f.Flow(), 0, r); },
       {"10,20"}},
      {"deselect", current(2),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectDelete(*f.Flow(), 0, r);
       },
       {"10,1"}},
      {"invert inside the paper", current(1),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectInvert(*f.Flow(), 0, r);
       },
       {"10,3"}},
      {"invert reaching outside the paper", current(3),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectInvert(*f.Flow(), 0, r);
       },
       {"10,3"}},
      // The text tool writes the text event; the selection only its undo.
      {"text", nullptr,
       [](SMaskPaper& f, bool r) {
         return TextCoverage(f) &&
                f.paper.eventSelectText(*f.Flow(), 0, sBox{0, 0, 1, 1}, matNew, r);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRecordedMaskEvent<SMaskPaper>(c.setup, c.operation, c.kinds);
    SMaskPaper f;
    if (c.setup) c.setup(f);
    ASSERT_TRUE(c.operation(f, true));
    EXPECT_TRUE(FlowChannelClear(f));
  }
}

TEST(PaperSelectDraw, ShapesLandOnTheLayerImage) {
  SMaskPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventSelectRect(*f.Flow(), 0, sFPos{2, 3}, sFPos{10, 12}, matNew, true));
  const CMaskData& rect = *p.getActiveMaskData();
  EXPECT_EQ(rect.Image()->Width(), 64);
  EXPECT_EQ(rect.Image()->Height(), 48);
  EXPECT_EQ(rect.getMaskValue(2, 3), 255);
  EXPECT_EQ(rect.getMaskValue(10, 12), 255);
  EXPECT_EQ(rect.getMaskValue(11, 12), 0);
  EXPECT_EQ(rect.getMaskValue(1, 5), 0);
  EXPECT_TRUE(p.isMaskEnable());
  EXPECT_TRUE(p.isMaskVisible());

  // Even-odd: the star's centre stays out of the selection.
  ASSERT_TRUE(p.eventSelectPolygon(*f.Flow(), 0, kStar, matNew, false, true));
  const CMaskData& star = *p.getActiveMaskData();
  EXPECT_EQ(star.getMaskValue(20, 20), 0);
  EXPECT_EQ(star.getMaskValue(20, 8), 255);

  // Select all takes the layer's area.
  ASSERT_TRUE(p.eventSelectAll(*f.Flow(), 0, true));
  sRect used;
  ASSERT_TRUE(p.getActiveMaskData()->getMaskEnbRect(used));
  EXPECT_EQ(used.x0, 0);
  EXPECT_EQ(used.y1, 48);
  EXPECT_EQ(used.x1, 64);
}

// Inverting a mask inside the paper is undone by inverting again; one that
// reaches outside is enlarged, and its undo puts the former mask back.
TEST(PaperSelectDraw, InvertRecordsTheKindOfUndoItNeeds) {
  struct Case {
    int32_t mask;
    udCmdName undo;
  };
  for (const Case c : {Case{1, udcnMaskInvert}, Case{3, udcnMaskReplace}}) {
    SCOPED_TRACE(c.mask);
    SMaskPaper f;
    f.paper.__getMaskMngr()->setCurIndex(c.mask);
    ASSERT_TRUE(f.paper.eventSelectInvert(*f.Flow(), 0, true));
    EXPECT_EQ(NewestUndoCommand(f), c.undo);
  }
}

// Shift with Alt (the new scheme) intersects with the selection; with no
// mask image the same keys make a new selection.
TEST(PaperSelectDraw, HeldKeysChooseHowTheRectangleCombines) {
  TestShell shell;
  TStroke stroke;
  shell.stroke = &stroke;
  shell.heldKeys = ssShift | ssAlt;
  struct Case {
    int32_t current;
    int32_t at2, at6, at10;
  };
  for (const Case c : {Case{1, 0, 255, 0}, Case{0, 0, 255, 255}}) {
    SCOPED_TRACE(c.current);
    SMaskPaper f;
    TPaper& p = f.paper;
    p.__getMaskMngr()->setCurIndex(c.current);
    ASSERT_TRUE(p.eventSelectRect(*f.Flow(), 0, sFPos{4, 4}, sFPos{12, 12}, p.getMaskAddType(),
                                  true));
    const CMaskData& m = *p.getActiveMaskData();
    EXPECT_EQ(std::max(m.getMaskValue(2, 2), 0), c.at2);
    EXPECT_EQ(m.getMaskValue(6, 6), c.at6);
    EXPECT_EQ(std::max(m.getMaskValue(10, 10), 0), c.at10);
  }
}

TEST(PaperSelectDraw, RefusalsLeaveMasksAndHistory) {
  struct Case {
    const char* name;
    std::function<bool(SMaskPaper&)> operation;
  };
  const Case cases[] = {
      {"rectangle on a missing layer",
       [](SMaskPaper& f) {
         return f.paper.eventSelectRect(*f.Flow(), 5, sFPos{1, 1}, sFPos{4, 4}, matNew, true);
       }},
      {"rectangle beside the layer",
       [](SMaskPaper& f) {
         return f.paper.eventSelectRect(*f.Flow(), 0, sFPos{100, 100}, sFPos{120, 120}, matNew,
                                        true);
       }},
      {"polygon of two points",
       [](SMaskPaper& f) {
         const sFPos two[] = {{1, 1}, {30, 30}};
         return f.paper.eventSelectPolygon(*f.Flow(), 0, two, matNew, true, true);
       }},
      {"taking away from an empty mask",
       [](SMaskPaper& f) {
         return f.paper.eventSelectRect(*f.Flow(), 0, sFPos{1, 1}, sFPos{4, 4}, matSub, true);
       }},
      {"deselect without a mask image",
       [](SMaskPaper& f) { return f.paper.eventSelectDelete(*f.Flow(), 0, true); }},
      {"invert without a mask image",
       [](SMaskPaper& f) { return f.paper.eventSelectInvert(*f.Flow(), 0, true); }},
      {"select all on a missing layer",
       [](SMaskPaper& f) { return f.paper.eventSelectAll(*f.Flow(), -1, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMaskPaper f;
    ASSERT_TRUE(f.paper.eventSelectActivate(*f.Flow(), 0, 0, true));
    const SMaskListPicture before = MaskList(f.paper);
    const uint32_t from = f.Mark();
    EXPECT_FALSE(c.operation(f));
    EXPECT_EQ(MaskList(f.paper), before);
    EXPECT_TRUE(f.KindsSince(from).empty());
    EXPECT_EQ(f.Undo().getUndoCnt(), 1) << "the history is kept";
    EXPECT_TRUE(FlowChannelClear(f));
  }
}

// Replayed, a deselection leaves no record that could restore the selection.
TEST(PaperSelectDraw, UnrecordedDeselectClearsTheHistory) {
  SMaskPaper f;
  ASSERT_TRUE(f.paper.eventSelectActivate(*f.Flow(), 0, 1, true));
  ASSERT_EQ(f.Undo().getUndoCnt(), 1);
  ASSERT_TRUE(f.paper.eventSelectDelete(*f.Flow(), 0, false));
  EXPECT_FALSE(CMaskData::hasMask(f.paper.getActiveMaskData()));
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
}

// The document seen by the writers as at the oldest paint level, where a
// stroke's opacity reads as 1.
class CAtOldestLevel final : public IPixelWriterDocument {
 public:
  explicit CAtOldestLevel(const IPixelWriterDocument& ADocument) : FDocument(ADocument) {}
  CToneMngr* toneMngr() const override { return FDocument.toneMngr(); }
  bool masksEnabled() const override { return FDocument.masksEnabled(); }
  const ICoverageMask* activeMask() const override { return FDocument.activeMask(); }
  bool hasLayers() const override { return FDocument.hasLayers(); }
  TPoint activeLayerViewPos() const override { return FDocument.activeLayerViewPos(); }
  bool activeLayerLockTransparent() const override {
    return FDocument.activeLayerLockTransparent();
  }
  bool isPlayingEvents() const override { return FDocument.isPlayingEvents(); }
  bool isPaintLevelQr1() const override { return true; }
  Cardinal calcGradColor(int32_t x, int32_t y) const override {
    return FDocument.calcGradColor(x, y);
  }

 private:
  const IPixelWriterDocument& FDocument;
};

// A drawn shape becomes the selection as it is, whichever window holds the
// writers' role and whatever is selected there: not cut to the selection
// it replaces, nor patterned by the pen's tone. The stroke keeps its opacity
// and the writers it had selected.
TEST(PaperSelectDraw, AShapeIsDrawnWholeWhateverTheWritersWindowSelects) {
  enum EWindow { kNone, kDocument, kDocumentAtOldestLevel };
  for (const EWindow w : {kNone, kDocument, kDocumentAtOldestLevel}) {
    SCOPED_TRACE(int(w));
    TestShell shell;
    TStroke stroke;
    stroke.setOpaque(0.5f);
    stroke.m_bUseTone = true;
    shell.stroke = &stroke;
    SMaskPaper f;
    TPaper& p = f.paper;
    // Selected: the 8 x 8 square at (0, 0).
    p.__getMaskMngr()->setCurIndex(1);
    p.EnableSelection();
    const TPaperPixelWriterDocument document(p);
    const CAtOldestLevel oldest(document);
    const IPixelWriterDocument* window =
        w == kNone ? nullptr : w == kDocument ? static_cast<const IPixelWriterDocument*>(&document)
                                              : &oldest;
    SetPixelWriterWindow(window);
    SetupStrokePixelWriters(stroke, window);
    const fptrPixelWriter8 writer8 = GetStrokePixelWriter8();
    const fptrPixelWriter32 writer32 = GetStrokePixelWriter32();
    if (w != kNone) ASSERT_EQ(writer8, &PutPixel8MaskTone);

    ASSERT_TRUE(p.eventSelectRect(*f.Flow(), 0, sFPos{4, 4}, sFPos{12, 12}, matNew, true));
    EXPECT_EQ(p.getActiveMaskData()->getMaskValue(10, 10), 255);
    EXPECT_EQ(p.getActiveMaskData()->getMaskValue(4, 4), 255);
    ASSERT_TRUE(p.eventSelectEllipse(*f.Flow(), 0, true, sFPos{20, 20}, sFPos{30, 30}, matAdd,
                                     true, true));
    EXPECT_EQ(p.getActiveMaskData()->getMaskValue(10, 10), 255);
    EXPECT_EQ(p.getActiveMaskData()->getMaskValue(25, 25), 255);

    EXPECT_EQ(stroke.m_opaque, 0.5f);
    EXPECT_EQ(GetStrokePixelWriter8(), writer8);
    EXPECT_EQ(GetStrokePixelWriter32(), writer32);
    EXPECT_FALSE(GetPixelWriterLock());
    EXPECT_EQ(GetPixelWriterWindow(), window);
    SetPixelWriterWindow(nullptr);
    ResetStrokePixelWriters();
  }
}

}  // namespace
}  // namespace paper_select_draw_test
