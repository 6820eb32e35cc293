// The document's undo history: pushes, limits, undo and redo in step with the
// recorder, failures, and the value records.
#include "bench/support/paperBuilder.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/raster/vtc.h"
#include "main/text/textData.h"
#include "main/raster/warning.h"
#include "main/system/system.h"
#include "tests/layers/undoUtyTestHandler.h"

namespace paper_undo_test {
namespace {

constexpr const char* kMsgUndoFailed = "アンドゥに失敗しました\rすべてのアンドゥはクリアされます";
constexpr const char* kMsgEventStateFixed = "イベント状態の問題を修正しました";
constexpr const char* kMsgEventRecordProblem = "イベント記録に問題が検出されました";
constexpr const char* kMsgUndoCountFailed = "アンドゥ回数の変更に失敗しました";

// The preferences the document reads; undoMax as a test sets it.
class UndoShell final : public IAppShell {
 public:
  explicit UndoShell(int32_t AUndoMax) : undoCount(AUndoMax), previous_(SetAppShell(this)) {}
  ~UndoShell() override { SetAppShell(previous_); }
  UndoShell(const UndoShell&) = delete;
  UndoShell& operator=(const UndoShell&) = delete;

  TStroke* GetStroke() const override { return nullptr; }
  CPenRender* GetPenRender() const override { return nullptr; }
  CPenRender5* GetPenRender5() const override { return nullptr; }
  CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  CToneMngr* GetMainToneMngr() const override { return nullptr; }
  ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  int32_t undoMax() const override { return undoCount; }
  bool titleFullpath() const override { return false; }
  int32_t documentWindowCounter() const override { return 0; }

  int32_t undoCount;

 private:
  IAppShell* previous_;
};

// The debug lines written while it exists.
class DebugLines {
 public:
  DebugLines()
      : previous_(platform::SetDebugSink(
            [this](std::string_view line) { lines.emplace_back(line); })) {}
  ~DebugLines() { platform::SetDebugSink(previous_); }
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;

  std::vector<std::string> lines;

 private:
  platform::DebugSink previous_;
};

// A document of raster layers with the managers the document makes: the
// undo manager with the handler installed and the recorder, recording.
class PaperUndo : public ::testing::Test {
 protected:
  void Build(int32_t AUndoMax, int32_t ALayers, int32_t AW = 64, int32_t AH = 64) {
    ASSERT_TRUE(papersupport::MakeBarePaper(
        paper, AW, AH,
        {.layers = ALayers, .undoMax = AUndoMax, .history = std::max(AUndoMax + 34, 8)}));
    PaintLayers(ALayers);
    ASSERT_TRUE(paper.SetFlow(paper.FlowImage(), 0, true));
  }
  // Back to an empty document without managers.
  void Reset() {
    TPaperTestHooks::UndoMngr(paper).reset();
    TPaperTestHooks::EventMngr(paper).reset();
    TPaperTestHooks::MaskMngr(paper).reset();
    paper.__getLayerMngr()->deleteAll();
    TPaperTestHooks::SelectedLayers(paper).clear();
  }
  // The lowest paint level: each layer keeps its own image records.
  void BuildLowestLevel(int32_t ALayers, int32_t AW = 64, int32_t AH = 64) {
    // At this level the layers keep their own undo and the document none.
    TPaperTestHooks::ActPaintLevel(paper) = PAINT_LEVEL_Qr1;
    TPaperTestHooks::UndoMngr(paper).reset();
    ASSERT_TRUE(
        papersupport::MakeBarePaper(paper, AW, AH, {.layers = ALayers, .layerUndo = true}));
    PaintLayers(ALayers);
  }
  // Every layer painted, the first current.
  void PaintLayers(int32_t ALayers) {
    for (int32_t i = 0; i < ALayers; ++i) PaintAll(*Layer(i).Image());
    paper.__getLayerMngr()->setCurIndex(0);
  }

  CLayerData& Layer(int32_t i) { return *paper.getLayerData(i); }
  CUndoMngrEx& Undo() { return *paper.__getUndoMngr(); }
  CEventMngr& Recorder() { return *paper.__getEventMngr(); }

  // One recorded edit's event.
  void RecordEvent() { ASSERT_TRUE(Recorder().pushEventLayerLink(64, 0, 0)); }
  // A recorded opacity change of a layer: its event, its record, the change.
  void ChangeOpacity(int32_t AIndex, uint8_t AOpacity) {
    RecordEvent();
    ASSERT_TRUE(paper.pushUndo(Layer(AIndex), AOpacity, 0, udcnValueLayerTrans));
    Layer(AIndex).SetOpacity(AOpacity);
  }
  // A recorded stroke on a layer: every pixel of a tile changed.
  void Stroke(int32_t AIndex, Cardinal AColor) {
    RecordEvent();
    sBox box{0, 0, 32, 32};
    ASSERT_TRUE(paper.undoStockPart(AIndex, box, udcnImageStroke));
    FillBox(*Layer(AIndex).Image(), box, AColor);
  }
  static void FillBox(CBlockVMTC& AImage, const sBox& ABox, Cardinal AColor) {
    for (int32_t y = ABox.y; y < ABox.y + ABox.h; ++y)
      for (int32_t x = ABox.x; x < ABox.x + ABox.w; ++x)
        AImage.setPixel(x, y, AColor);
  }

  // Value records of the test handler, each with its event; the handler's
  // answer decides how their undo and redo go.
  void PushHandlerRecords(TestHandler& AHandler, int32_t ACount) {
    Undo().setHandler(&AHandler);
    for (int32_t i = 0; i < ACount; ++i) {
      RecordEvent();
      ASSERT_TRUE(PushValue(Undo(), Layer(0), Layer(0).getUniqueID()));
    }
  }

  bool StepUndo() { return paper.eventLayerUndo(paper.FlowImage(), 0, rect, updateType); }
  bool StepRedo() { return paper.eventLayerRedo(paper.FlowImage(), 0, rect, updateType); }

  TPaper paper;
  TRect rect{0, 0, 0, 0};
  udUpdateType updateType = 0;
};

// ---------------------------------------------------------------------------
// Limits

TEST_F(PaperUndo, ValueRecordsAreCappedAtTheLimitPlusThirtyTwo) {
  Build(5, 1);
  for (int32_t i = 0; i < 40; ++i)
    ASSERT_TRUE(paper.pushUndo(Layer(0), i, 0, udcnValueLayerTrans));
  EXPECT_EQ(Undo().getUndoCnt(), 37);
  // The newest stay: the top record holds the last new opacity.
  EXPECT_EQ(Undo().getUndoList().getAt(0)->getValue1().all, 39);
  EXPECT_EQ(Undo().getUndoList().getAt(36)->getValue1().all, 3);
}

TEST_F(PaperUndo, ImageRecordsBeyondTheLimitDropTheOldestFirst) {
  Build(3, 4);
  for (int32_t i = 0; i < 4; ++i)
    ASSERT_TRUE(paper.pushUndo(i, udcnImageAll));
  EXPECT_EQ(Tags(Undo().getUndoList()),
            (std::vector<int32_t>{Layer(3).getUniqueID(), Layer(2).getUniqueID(),
                                  Layer(1).getUniqueID()}));
}

// Value records lying between image records go only with an image record
// above them: the heavy count below a new record decides.
TEST_F(PaperUndo, ValueRecordsGoOnlyWithAnImageRecordAboveThem) {
  Build(2, 1);
  const int32_t id = Layer(0).getUniqueID();
  struct Case {
    const char* pushes;      // I: an image record, V: a value record
    const char* remaining;   // newest first
  };
  const Case cases[] = {
      {.pushes = "IVI", .remaining = "IVI"},
      {.pushes = "IVIVI", .remaining = "IVIV"},
      {.pushes = "IVIVII", .remaining = "IIV"},
      {.pushes = "VVIII", .remaining = "II"},
      {.pushes = "VIVVI", .remaining = "IVVIV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushes);
    Undo().cleanAll();
    for (const char* p = c.pushes; *p != '\0'; ++p) {
      if (*p == 'I') {
        ASSERT_TRUE(paper.pushUndo(0, udcnImageAll));
      } else {
        ASSERT_TRUE(paper.pushUndo(Layer(0), 7, 0, udcnValueLayerTrans));
      }
    }
    std::string kinds;
    for (int32_t i = 0; i < Undo().getUndoCnt(); ++i) {
      const CUndoData* r = Undo().getUndoList().getAt(i);
      EXPECT_EQ(r->getLayerID(), id);
      kinds += r->getDataType() == uddtImage ? 'I' : 'V';
    }
    EXPECT_EQ(kinds, c.remaining);
  }
}

TEST_F(PaperUndo, WithAnUndoLimitOfZeroNothingIsPushed) {
  Build(0, 1);
  EXPECT_FALSE(paper.isUndoEnable());
  EXPECT_TRUE(paper.isUsingNewUndo());
  sBox box{0, 0, 8, 8};
  EXPECT_FALSE(paper.pushUndo(0, udcnImageAll));
  EXPECT_FALSE(paper.undoStockPart(0, box, udcnImageStroke));
  EXPECT_FALSE(paper.pushUndo(Layer(0), 1, 0, udcnValueLayerTrans));
  EXPECT_FALSE(paper.pushUndo(Layer(0), box, udcnCmdFlipLR));
  EXPECT_FALSE(paper.pushUndo(TUndoObject::reference(paper), udcnValuePaperColor, 0, 0, 0, 0,
                              TUndoObject()));
  EXPECT_EQ(Undo().getUndoCnt(), 0);
  EXPECT_FALSE(paper.CanLayerUndo(0));
}

TEST_F(PaperUndo, LoweringTheUndoCountDropsHeavyRecordsAndResizesTheHistory) {
  UndoShell shell(30);
  Build(30, 1);
  ASSERT_TRUE(paper.dispatchUndoCount());
  EXPECT_EQ(Recorder().getRing().getBackMax(), 64);
  for (int32_t i = 0; i < 20; ++i) {
    ASSERT_TRUE(paper.pushUndo(0, udcnImageAll));
    ASSERT_TRUE(paper.pushUndo(Layer(0), i, 0, udcnValueLayerTrans));
  }
  ASSERT_EQ(CUndoMngrEx::getHeavyCount(Undo().getUndoList()), 20);

  shell.undoCount = 5;
  EXPECT_TRUE(paper.dispatchUndoCount());
  EXPECT_LE(CUndoMngrEx::getHeavyCount(Undo().getUndoList()), 5);
  EXPECT_EQ(Undo().getUndoMax(), 5);
  EXPECT_EQ(Undo().getRedoMax(), 5);
  EXPECT_EQ(Recorder().getRing().getBackMax(), 39);
  EXPECT_EQ(Recorder().getRing().getForeMax(), 39);

  // The history never goes below 8 steps.
  shell.undoCount = 0;
  EXPECT_TRUE(paper.dispatchUndoCount());
  EXPECT_EQ(Recorder().getRing().getBackMax(), 34);
  shell.undoCount = -40;
  EXPECT_TRUE(paper.dispatchUndoCount());
  EXPECT_EQ(Recorder().getRing().getBackMax(), 8);
  EXPECT_FALSE(paper.isUndoEnable());
}

// A push that fails on a full list keeps the history it found: the record
// goes in before the oldest ones go out, and the redo list is cleared only
// after a push that succeeded.
TEST_F(PaperUndo, AFailedPushIntoAFullListKeepsBothLists) {
  Build(4, 4);
  for (int32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(paper.pushUndo(i, udcnImageAll));
  ASSERT_TRUE(paper.pushUndo(Layer(3), 9, 0, udcnValueLayerTrans));
  int32_t index = 0;
  sBox box{};
  ASSERT_TRUE(Undo().popUndo(index, &Layer(3), box));
  // Three heavy records at a limit of three: the next push makes room.
  Undo().changeLimit(3, 3);
  const std::vector<int32_t> undoBefore = Tags(Undo().getUndoList());
  ASSERT_EQ(undoBefore.size(), 3u);
  ASSERT_EQ(Undo().getRedoCnt(), 1);

  auto* previous = detail::SetUndoListGate([] { return false; });
  WarningCollector warnings;
  EXPECT_FALSE(paper.pushUndo(3, udcnImageAll));
  EXPECT_FALSE(paper.pushUndo(Layer(2), 1, 0, udcnValueLayerTrans));
  detail::SetUndoListGate(previous);

  EXPECT_EQ(Tags(Undo().getUndoList()), undoBefore);
  EXPECT_EQ(Undo().getRedoCnt(), 1);
  EXPECT_EQ(warnings.count(), 2);
}

// The per-layer manager of the lowest level holds eight records; a ninth
// that cannot be stored leaves all eight.
TEST_F(PaperUndo, AFailedPushIntoAFullLayerListKeepsItsRecords) {
  BuildLowestLevel(1);
  for (int32_t i = 0; i < CLayerData::kLayerUndoMax; ++i)
    ASSERT_TRUE(paper.UndoStock(0, udcnImageAll));
  const uint64_t held = paper.UndoBufferSize(0);
  ASSERT_GT(held, 0u);

  auto* previous = detail::SetUndoListGate([] { return false; });
  WarningCollector warnings;
  EXPECT_FALSE(paper.UndoStock(0, udcnImageAll));
  detail::SetUndoListGate(previous);
  EXPECT_EQ(paper.UndoBufferSize(0), held);
  EXPECT_EQ(warnings.count(), 1);

  // With room again a ninth push keeps eight: the oldest goes.
  EXPECT_TRUE(paper.UndoStock(0, udcnImageAll));
  EXPECT_EQ(paper.UndoBufferSize(0), held);
}

// ---------------------------------------------------------------------------
// Stepping

TEST_F(PaperUndo, AnEmptyHistoryStepsNowhere) {
  Build(5, 1);
  TPaperTestHooks::LastUpdateRect(paper) = sRect{{{1, 2, 3, 4}}};
  EXPECT_FALSE(StepUndo());
  EXPECT_FALSE(StepRedo());
  EXPECT_EQ(paper.LastUpdateRect().x0, 1);
  EXPECT_EQ(paper.LastUpdateRect().y1, 4);
  EXPECT_FALSE(TPaperTestHooks::NowUndoOrRedo(paper));
}

TEST_F(PaperUndo, WhileRecordingEachStepMovesTheRecorderByOne) {
  Build(5, 1);
  for (int32_t i = 1; i <= 3; ++i)
    ChangeOpacity(0, uint8_t(i * 10));
  ASSERT_EQ(Recorder().getUndoCnt(), 3);
  ASSERT_EQ(Undo().getUndoCnt(), 3);

  WarningCollector warnings;
  struct Step {
    bool redo;
    int32_t undoCnt, redoCnt;
    uint8_t opacity;
  };
  const Step steps[] = {{false, 2, 1, 20}, {false, 1, 2, 10}, {true, 2, 1, 20},
                        {false, 1, 2, 10}, {false, 0, 3, 255}, {true, 1, 2, 10}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.redo ? "redo to " : "undo to ") << s.undoCnt);
    ASSERT_TRUE(s.redo ? StepRedo() : StepUndo());
    EXPECT_EQ(Undo().getUndoCnt(), s.undoCnt);
    EXPECT_EQ(Undo().getRedoCnt(), s.redoCnt);
    EXPECT_EQ(Recorder().getUndoCnt(), s.undoCnt);
    EXPECT_EQ(Recorder().getRedoCnt(), s.redoCnt);
    EXPECT_EQ(Layer(0).Opacity(), s.opacity);
    EXPECT_NE(updateType & udutLayer, 0);
  }
  EXPECT_EQ(warnings.count(), 0);
}

TEST_F(PaperUndo, WhilePlayingOnlyTheUndoManagerMoves) {
  Build(5, 1);
  ChangeOpacity(0, 10);
  ChangeOpacity(0, 20);
  Recorder().curStatus = esPlaying;
  const int32_t events = Recorder().getUndoCnt();
  const uint32_t length = Recorder().getCurLength();

  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(0).Opacity(), 10);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Layer(0).Opacity(), 20);
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Undo().getUndoCnt(), 1);
  EXPECT_EQ(Undo().getRedoCnt(), 1);
  EXPECT_EQ(Recorder().getUndoCnt(), events);
  EXPECT_EQ(Recorder().getRedoCnt(), 0);
  EXPECT_EQ(Recorder().getCurLength(), length);
  // The recorder's history does not speak for the records while it plays.
  EXPECT_TRUE(paper.canLayerRedo(0));
}

// Writing an event after an undo overwrites the undone events: their redo
// records go with them.
TEST_F(PaperUndo, AnEventWrittenAfterAnUndoDropsTheRedoRecords) {
  Build(5, 1);
  ChangeOpacity(0, 10);
  ChangeOpacity(0, 20);
  ASSERT_TRUE(StepUndo());
  ASSERT_TRUE(paper.canLayerRedo(0));

  RecordEvent();
  EXPECT_FALSE(paper.canLayerRedo(0));
  EXPECT_FALSE(StepRedo());
  EXPECT_EQ(Undo().getRedoCnt(), 0);
  EXPECT_EQ(Layer(0).Opacity(), 10);

  // An undo drops them first: the record it moves is the only one to redo.
  ChangeOpacity(0, 30);
  ASSERT_TRUE(StepUndo());
  RecordEvent();
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(0).Opacity(), 255);
  EXPECT_EQ(Undo().getRedoCnt(), 1);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Layer(0).Opacity(), 10);
  EXPECT_FALSE(StepRedo());
}

TEST_F(PaperUndo, ALayerMoveUndoesToPaperCoordinates) {
  Build(5, 2);
  Layer(1).viewPos = TPoint{-5, -7};
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(Layer(1), -5, -7, udcnValueLayerPos));
  Layer(1).viewPos = TPoint{-20, -30};

  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(1).viewPos.x, -5);
  EXPECT_EQ(Layer(1).viewPos.y, -7);
  // The layer's whole box, shifted by its offset to the paper.
  EXPECT_EQ(rect.Left, 5);
  EXPECT_EQ(rect.Top, 7);
  EXPECT_EQ(rect.Right, 69);
  EXPECT_EQ(rect.Bottom, 71);
  EXPECT_EQ(updateType, udUpdateType(udutAll | udutLayer));
  // The restored layer is the active one, selected alone.
  EXPECT_EQ(paper.ActiveLayer(), 1);
  EXPECT_EQ(paper.selectedLayerIndexList(), std::vector<int32_t>{1});

  // Undo, redo, undo: the same offset as the first undo.
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Layer(1).viewPos.x, -20);
  EXPECT_EQ(Layer(1).viewPos.y, -30);
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(1).viewPos.x, -5);
  EXPECT_EQ(Layer(1).viewPos.y, -7);
}

TEST_F(PaperUndo, AnImageUndoAndRedoRestoreTheTilesAndTheFlowImage) {
  Build(5, 1);
  const std::vector<Cardinal> before = Pixels(*Layer(0).Image());
  Stroke(0, 0xFF123456u);
  const std::vector<Cardinal> after = Pixels(*Layer(0).Image());
  ASSERT_NE(before, after);

  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Pixels(*Layer(0).Image()), before);
  EXPECT_EQ(paper.FlowImage().Image().getColor(3, 3), Layer(0).Image()->getColor(3, 3));
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Right, 32);
  EXPECT_EQ(paper.LastUpdateRect().x1, 32);
  EXPECT_EQ(paper.LastUpdateRect().y1, 32);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Pixels(*Layer(0).Image()), after);
  EXPECT_EQ(paper.FlowImage().Image().getColor(3, 3), 0xFF123456u);
}

// A record whose refresh set has udutCanvas returns the whole paper and
// rebuilds the flow image for the paper's size, both ways.
TEST_F(PaperUndo, ACanvasCropUndoReturnsTheWholePaperAndRebuildsTheFlowImage) {
  Build(5, 2, 64, 64);
  TPaperTestHooks::MaskMngr(paper) = std::make_unique<CMaskMngr>(&paper, 16);
  auto cropped = std::make_unique<CLayerMngr>(24);
  cropped->setPaperSize(32, 16);
  ASSERT_EQ(cropped->addLayer(32, 16, LM_STD, false, 255, true), 0);
  const sRect box{{{8, 4, 40, 20}}};
  RecordEvent();
  std::unique_ptr<CLayerMngr> old = paper.__replaceLayerMngr(32, 16, std::move(cropped));
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(paper.pushUndo(TUndoObject(std::move(old)), udcnComplexCrop, 0, &box, 0, 0,
                             TUndoObject()));
  paper.dispatchCanvasSize(paper.FlowImage(), 0);
  ASSERT_EQ(paper.FlowImage().Image().Width(), 32);

  struct Step {
    bool redo;
    int32_t w, h;
  };
  for (const Step s : {Step{false, 64, 64}, Step{true, 32, 16}, Step{false, 64, 64}}) {
    SCOPED_TRACE(s.redo ? "redo" : "undo");
    rect = TRect{1, 1, 2, 2};
    ASSERT_TRUE(s.redo ? StepRedo() : StepUndo());
    EXPECT_NE(updateType & udutCanvas, 0);
    EXPECT_EQ(paper.PaperSize().x, s.w);
    EXPECT_EQ(paper.PaperSize().y, s.h);
    EXPECT_EQ(rect.Left, 0);
    EXPECT_EQ(rect.Top, 0);
    EXPECT_EQ(rect.Right, s.w);
    EXPECT_EQ(rect.Bottom, s.h);
    EXPECT_EQ(paper.LastUpdateRect().x1, s.w);
    EXPECT_EQ(paper.LastUpdateRect().y1, s.h);
    // The flow image covers the paper in whole tiles.
    EXPECT_EQ(paper.FlowImage().Image().Width(), (s.w + 31) / 32 * 32);
    EXPECT_EQ(paper.FlowImage().Image().Height(), (s.h + 31) / 32 * 32);
  }
}

// The whole-picture commands of the visible layers name the layers they
// changed; a hidden layer keeps its tiles through undo and redo.
TEST_F(PaperUndo, AWholePictureUndoLeavesAHiddenLayerAlone) {
  Build(5, 3, 64, 64);
  Layer(1).SetVisible(false);
  const std::vector<Cardinal> hidden = Pixels(*Layer(1).Image());
  for (const udCmdName cmd : {udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisNot, udcnCmdVisRot180}) {
    SCOPED_TRACE(int(cmd));
    const std::vector<Cardinal> bottom = Pixels(*Layer(0).Image());
    const std::vector<Cardinal> top = Pixels(*Layer(2).Image());
    std::vector<int32_t> changed;
    for (int32_t i : {0, 2}) {
      ASSERT_TRUE(DoLayerCmd(Layer(i), cmd, sBox{0, 0, 64, 64}));
      changed.push_back(Layer(i).getUniqueID());
    }
    RecordEvent();
    sBox box{0, 0, 64, 64};
    ASSERT_TRUE(paper.pushUndo(*paper.getActiveLayerData(), box, cmd, changed));
    ASSERT_NE(Pixels(*Layer(0).Image()), bottom);

    ASSERT_TRUE(StepUndo());
    EXPECT_EQ(Pixels(*Layer(0).Image()), bottom);
    EXPECT_EQ(Pixels(*Layer(2).Image()), top);
    EXPECT_EQ(Pixels(*Layer(1).Image()), hidden);
    ASSERT_TRUE(StepRedo());
    EXPECT_NE(Pixels(*Layer(0).Image()), bottom);
    EXPECT_EQ(Pixels(*Layer(1).Image()), hidden);
    ASSERT_TRUE(StepUndo());
    EXPECT_EQ(Pixels(*Layer(0).Image()), bottom);
    EXPECT_EQ(Pixels(*Layer(1).Image()), hidden);
  }
}

TEST_F(PaperUndo, AtTheLowestLevelUndoRestoresTheActiveLayersOwnRecord) {
  BuildLowestLevel(2);
  EXPECT_FALSE(paper.isUsingNewUndo());
  EXPECT_FALSE(paper.isUndoEnable());
  std::vector<std::vector<Cardinal>> before;
  for (int32_t i = 0; i < 2; ++i) {
    before.push_back(Pixels(*Layer(i).Image()));
    sBox box{5, 5, 3, 3};
    ASSERT_TRUE(paper.undoStockPart(i, box, udcnImageStroke));
    // The box is grown to the tile grid.
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.w, 32);
    FillBox(*Layer(i).Image(), sBox{5, 5, 3, 3}, 0xFF00FF00u);
  }
  const std::vector<Cardinal> bottomAfter = Pixels(*Layer(0).Image());
  paper.__getLayerMngr()->setCurIndex(1);
  ASSERT_TRUE(paper.CanLayerUndo(1));
  EXPECT_FALSE(paper.canLayerRedo(1));

  ASSERT_TRUE(paper.eventLayerUndo(paper.FlowImage(), 1, rect, updateType));
  EXPECT_EQ(Pixels(*Layer(1).Image()), before[1]);
  EXPECT_EQ(Pixels(*Layer(0).Image()), bottomAfter);
  EXPECT_TRUE(Layer(0).canUndo());
  EXPECT_FALSE(paper.CanLayerUndo(1));
  EXPECT_TRUE(paper.canLayerRedo(1));
  EXPECT_EQ(rect.Right, 32);
  EXPECT_EQ(paper.FlowImage().Image().getColor(6, 6), Layer(1).Image()->getColor(6, 6));
  // Redo goes through the document manager only.
  EXPECT_FALSE(paper.eventLayerRedo(paper.FlowImage(), 1, rect, updateType));
  EXPECT_FALSE(paper.dispatchUndoCount());

  paper.EventEditUndoDispose();
  EXPECT_FALSE(Layer(0).canUndo());
  EXPECT_FALSE(paper.canLayerRedo(1));
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(PaperUndo, AHandlerFailingOnUndoClearsTheHistory) {
  Build(5, 1);
  TestHandler handler;
  PushHandlerRecords(handler, 3);
  ASSERT_TRUE(StepUndo());
  ASSERT_EQ(Undo().getRedoCnt(), 1);

  handler.undoResult = false;
  WarningCollector warnings;
  EXPECT_FALSE(StepUndo());
  EXPECT_EQ(Undo().getUndoCnt(), 0);
  EXPECT_EQ(Undo().getRedoCnt(), 0);
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kMsgUndoFailed});
  EXPECT_FALSE(TPaperTestHooks::NowUndoOrRedo(paper));
}

TEST_F(PaperUndo, AHandlerFailingOnRedoDropsOnlyThatRecord) {
  Build(5, 1);
  TestHandler handler;
  PushHandlerRecords(handler, 3);
  ASSERT_TRUE(StepUndo());
  ASSERT_TRUE(StepUndo());

  handler.undoResult = false;
  WarningCollector warnings;
  EXPECT_FALSE(StepRedo());
  EXPECT_EQ(Undo().getUndoCnt(), 1);
  EXPECT_EQ(Undo().getRedoCnt(), 1);
  EXPECT_EQ(warnings.count(), 0);
}

TEST_F(PaperUndo, ARecordWhoseLayerIsGoneIsDropped) {
  Build(5, 2);
  Stroke(0, 0xFF010203u);
  Stroke(1, 0xFF040506u);
  ASSERT_TRUE(paper.__getLayerMngr()->deleteLayer(1));

  WarningCollector warnings;
  EXPECT_FALSE(StepUndo());
  EXPECT_EQ(Undo().getUndoCnt(), 1);
  EXPECT_EQ(warnings.count(), 0);
  // The next record's layer is there.
  EXPECT_TRUE(StepUndo());
}

// The recorder refuses to step along: the record's change stays made, the
// record moves to the other list, and the step answers false with a warning.
TEST_F(PaperUndo, ARecorderThatCannotStepLeavesTheRestoredState) {
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    Reset();
    Build(5, 1);
    const std::vector<Cardinal> before = Pixels(*Layer(0).Image());
    const uint32_t start = Recorder().getTopEventPos();
    Stroke(0, 0xFF0A0B0Cu);
    const std::vector<Cardinal> stroked = Pixels(*Layer(0).Image());
    if (redo) {
      ASSERT_TRUE(StepUndo());
      // A byte written where the undone event lies, outside any event: the
      // recorder no longer finds that event's start to step from.
      const uint8_t stray = 0;
      ASSERT_EQ(Recorder().writeDataEx(&stray, 1), 1u);
    } else {
      // A damaged event: the recorder refuses to step over it.
      const uint8_t badGroup = 0xEE;
      ASSERT_EQ(Recorder().writeAt(start, &badGroup, 1), 1u);
    }
    const int32_t events = redo ? Recorder().getRedoCnt() : Recorder().getUndoCnt();
    ASSERT_EQ(events, 1);

    WarningCollector warnings;
    EXPECT_FALSE(redo ? StepRedo() : StepUndo());
    EXPECT_EQ(Pixels(*Layer(0).Image()), redo ? stroked : before);
    EXPECT_EQ(Undo().getUndoCnt(), redo ? 1 : 0);
    EXPECT_EQ(Undo().getRedoCnt(), redo ? 0 : 1);
    EXPECT_EQ(redo ? Recorder().getRedoCnt() : Recorder().getUndoCnt(), events);
    EXPECT_EQ(warnings.messages(),
              std::vector<std::string>{redo ? "failed to redo event!" : "failed to undo event!"});
    EXPECT_EQ(paper.LastUpdateRect().x1, 32);
    EXPECT_FALSE(TPaperTestHooks::NowUndoOrRedo(paper));
  }
}

TEST_F(PaperUndo, AnEventRingThatCannotBeResizedKeepsTheLimits) {
  UndoShell shell(600000000);  // a ring of that many steps does not fit 32 bits
  Build(5, 1);
  const int32_t ring = Recorder().getRing().getBackMax();
  WarningCollector warnings;
  EXPECT_FALSE(paper.dispatchUndoCount());
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kMsgUndoCountFailed});
  EXPECT_EQ(Undo().getUndoMax(), 5);
  EXPECT_EQ(Undo().getRedoMax(), 5);
  EXPECT_EQ(Recorder().getRing().getBackMax(), ring);
}

// Records pushed without their events: the history is trimmed to its cap,
// and a warning says whether that was enough.
TEST_F(PaperUndo, FewerEventsThanRecordsAreReportedAndTrimmed) {
  struct Case {
    const char* name;
    int32_t records;   // mask records, which pushes do not trim
    int32_t events;
    std::vector<std::string> warnings;
    int32_t undoCntAfter;
  };
  const Case cases[] = {
      {.name = "trimming fixes it",
       .records = 40,
       .events = 40,
       .warnings = {kMsgEventStateFixed},
       .undoCntAfter = 32},
      {.name = "too few events",
       .records = 3,
       .events = 1,
       .warnings = {kMsgEventStateFixed, kMsgEventRecordProblem},
       .undoCntAfter = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(1, 1);  // 33 records at most, 35 steps of history
    TestHandler handler;
    Undo().setHandler(&handler);
    for (int32_t i = 0; i < c.records; ++i) {
      if (i < c.events) RecordEvent();
      ASSERT_TRUE(paper.pushUndo(TUndoObject(), udcnMaskState, Layer(0).getUniqueID(), 0, 0, 0,
                                 TUndoObject()));
    }
    WarningCollector warnings;
    DebugLines debug;
    StepUndo();
    EXPECT_EQ(warnings.messages(), c.warnings);
    EXPECT_EQ(Undo().getUndoCnt(), c.undoCntAfter);
  }
}

// Fewer redoable events than redo records: the problem is reported and the
// redo goes on; once the recorder has nothing left to redo, the records
// without events go.
TEST_F(PaperUndo, FewerRedoableEventsThanRecordsAreReportedAndTheRedoGoesOn) {
  Build(5, 1);
  ChangeOpacity(0, 10);
  ChangeOpacity(0, 20);
  ASSERT_TRUE(StepUndo());
  ASSERT_TRUE(StepUndo());
  // The recorder alone steps forward: one redoable event for two records.
  ASSERT_TRUE(Recorder().redoEvent());
  ASSERT_EQ(Recorder().getRedoCnt(), 1);

  WarningCollector warnings;
  EXPECT_TRUE(StepRedo());
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kMsgEventRecordProblem});
  EXPECT_EQ(Layer(0).Opacity(), 10);
  EXPECT_EQ(Undo().getRedoCnt(), 1);
  EXPECT_EQ(Recorder().getRedoCnt(), 0);

  EXPECT_FALSE(StepRedo());
  EXPECT_EQ(Undo().getRedoCnt(), 0);
  EXPECT_EQ(Layer(0).Opacity(), 10);
}

// ---------------------------------------------------------------------------
// Value records

struct ValueCase {
  const char* name;
  udCmdName cmd;
  int32_t v1 = 0;
  int32_t v2 = 0;
  std::function<int32_t(const CLayerData&)> get;
  std::function<void(CLayerData&, int32_t)> set;
  int32_t newValue;
};

TEST_F(PaperUndo, ValueRecordsRestoreTheOldValueBothWays) {
  const ValueCase cases[] = {
      {.name = "opacity",
       .cmd = udcnValueLayerTrans,
       .v1 = 40,
       .get = [](const CLayerData& l) { return int32_t(l.Opacity()); },
       .set = [](CLayerData& l, int32_t v) { l.SetOpacity(uint8_t(v)); },
       .newValue = 40},
      {.name = "group opacity",
       .cmd = udcnValueLayerGroupTrans,
       .v1 = 90,
       .v2 = 3,
       .get = [](const CLayerData& l) { return int32_t(l.Opacity()); },
       .set = [](CLayerData& l, int32_t v) { l.SetOpacity(uint8_t(v)); },
       .newValue = 90},
      {.name = "dither",
       .cmd = udcnValueLayerDither,
       .v1 = (77 << 8) | 1,
       .v2 = 12345,
       .get = [](const CLayerData& l) { return (l.dither << 8) | (l.ditherEnable ? 1 : 0); },
       .set =
           [](CLayerData& l, int32_t v) {
             l.ditherEnable = (v & 1) != 0;
             l.dither = uint8_t(v >> 8);
           },
       .newValue = (77 << 8) | 1},
      {.name = "mode",
       .cmd = udcnValueLayerMode,
       .v1 = LM_MUL,
       .get = [](const CLayerData& l) { return int32_t(l.Mode()); },
       .set = [](CLayerData& l, int32_t v) { l.SetMode(TLayerMode(v)); },
       .newValue = LM_MUL},
      {.name = "visible",
       .cmd = udcnValueLayerVisible,
       .get = [](const CLayerData& l) { return int32_t(l.Visible()); },
       .set = [](CLayerData& l, int32_t v) { l.SetVisible(v != 0); },
       .newValue = 0},
      {.name = "transparency lock",
       .cmd = udcnValueLayerMaskProtected,
       .v1 = 1,
       .get = [](const CLayerData& l) { return int32_t(l.MaskProtected()); },
       .set = [](CLayerData& l, int32_t v) { l.SetLockTransparent(v != 0); },
       .newValue = 1},
      {.name = "clipping",
       .cmd = udcnValueLayerClipping,
       .v1 = 1,
       .get = [](const CLayerData& l) { return int32_t(l.isClipped()); },
       .set = [](CLayerData& l, int32_t v) { l.ChangeUnderLyrClip(v != 0); },
       .newValue = 1},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(5, 2);
    const int32_t old = c.get(Layer(1));
    ASSERT_NE(old, c.newValue);
    RecordEvent();
    ASSERT_TRUE(paper.pushUndo(Layer(1), c.v1, c.v2, c.cmd));
    c.set(Layer(1), c.newValue);
    const CUndoData& r = *Undo().getUndoList().getAt(0);
    EXPECT_EQ(r.getLayerID(), Layer(1).getUniqueID());
    EXPECT_EQ(r.getLayerIdx(), 1);
    const LDATA v0 = r.getValue0();
    const LDATA v1 = r.getValue1();
    const LDATA v2 = r.getValue2();

    ASSERT_TRUE(StepUndo());
    EXPECT_EQ(c.get(Layer(1)), old);
    EXPECT_EQ(paper.ActiveLayer(), 1);
    ASSERT_TRUE(StepRedo());
    EXPECT_EQ(c.get(Layer(1)), c.newValue);
    // Back on the undo side, the record holds what it held after the push.
    const CUndoData& back = *Undo().getUndoList().getAt(0);
    EXPECT_FALSE(back.NowRedo());
    EXPECT_EQ(back.getValue0().all, v0.all);
    EXPECT_EQ(back.getValue1().all, v1.all);
    EXPECT_EQ(back.getValue2().all, v2.all);
    ASSERT_TRUE(StepUndo());
    EXPECT_EQ(c.get(Layer(1)), old);
  }
}

TEST_F(PaperUndo, ARenameUndoRestoresAnEmptyTitle) {
  Build(5, 1);
  Layer(0).SetCaption("");
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(Layer(0), TUndoObject::text(""), TUndoObject::text("Sky"),
                             udcnValueLayerName));
  Layer(0).SetCaption("Sky");
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(0).Caption(), "");
  EXPECT_EQ(updateType, udUpdateType(udutLayer | udutNoChgView));
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Layer(0).Caption(), "Sky");
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(0).Caption(), "");

  // Without the title copies there is nothing to restore: no record.
  EXPECT_FALSE(paper.pushUndo(Layer(0), 1, 2, udcnValueLayerName));
  TUndoObject block = TUndoObject::block(TUndoBlock{1, 2});
  TUndoObject title = TUndoObject::text("x");
  EXPECT_FALSE(paper.pushUndo(Layer(0), std::move(block), std::move(title), udcnValueLayerName));
  EXPECT_EQ(block.bytes().size(), 2u);
  EXPECT_EQ(title.bytes(), "x");
}

// Rasterizing a text layer keeps a copy of its characters, origin and text
// box; undo and redo exchange only the layer's kind and set the rest from the
// record, which keeps its copy on both sides.
TEST_F(PaperUndo, ARasterizedTextLayerTakesBackItsKindAndText) {
  Build(5, 1);
  CLayerData& l = Layer(0);
  l.setTextLayer(true);
  auto list = std::make_unique<TFontList>();
  for (const char16_t c : {u'a', u'b'}) {
    auto ch = std::make_unique<TEditTextData>();
    ch->FCharacter = c;
    list->Add(std::move(ch));
  }
  (void)l.setTextList(std::move(list));
  l.setTextDstPos(TPoint{4, 5});
  l.setTextBox(sBox{2, 3, 20, 10});
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(l, 0, 0, udcnValueLayerRasterizeText));
  const CUndoData& r = *Undo().getUndoList().getAt(0);
  ASSERT_NE(r.dataObj.get<TFontList>(), nullptr);
  EXPECT_NE(r.dataObj.get<TFontList>(), l.textList());
  // The edit: a raster layer without its text.
  l.setTextLayer(false);
  (void)l.setTextList(nullptr);
  l.setTextDstPos(TPoint{0, 0});
  l.setTextBox(sBox{0, 0, 0, 0});

  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(StepUndo());
    EXPECT_TRUE(l.isTextLayer());
    ASSERT_NE(l.textList(), nullptr);
    EXPECT_EQ(l.textList()->getText(), "ab");
    EXPECT_EQ(l.textDstPos().x, 4);
    EXPECT_EQ(l.textDstPos().y, 5);
    EXPECT_EQ(l.textBox().x, 2);
    EXPECT_EQ(l.textBox().w, 20);
    EXPECT_EQ(l.textBox().h, 10);
    ASSERT_TRUE(StepRedo());
    EXPECT_EQ(l.LayerType(), ltRaster);
    ASSERT_NE(Undo().getUndoList().getAt(0)->dataObj.get<TFontList>(), nullptr);
  }
}

TEST_F(PaperUndo, ThePaperColourIsAValueOfTheDocument) {
  Build(5, 1);
  TPaperTestHooks::CanvasColor(paper) = 0x00FFFFFF;
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(TUndoObject::reference(paper), udcnValuePaperColor, 0x00336699, 0, 0,
                             0, TUndoObject()));
  TPaperTestHooks::CanvasColor(paper) = 0x00336699;
  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(paper.CanvasColor(), 0x00FFFFFFu);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(paper.CanvasColor(), 0x00336699u);

  // Another object than the document is refused.
  EXPECT_FALSE(paper.pushUndo(TUndoObject::reference(Layer(0)), udcnValuePaperColor, 1, 0, 0, 0,
                              TUndoObject()));
}

TEST_F(PaperUndo, LayerPropertiesAreExchangedAsAWhole) {
  Build(5, 1);
  CLayerData& l = Layer(0);
  l.SetCaption("old");
  l.SetMode(LM_STD);
  l.SetOpacity(200);
  l.ditherEnable = false;
  l.dither = 10;
  l.SetSheetColor(lscCustomRGB, 0x123456);
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(TUndoObject::reference(l), udcnValueLayerProperties, 0, 0, 0, 0,
                             sBox{0, 0, 64, 64}, TUndoObject::text(l.Caption())));
  l.SetCaption("new name");
  l.SetMode(LM_MUL);
  l.SetOpacity(50);
  l.ditherEnable = true;
  l.dither = 99;
  l.SetSheetColor(lscBlue, 0);

  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(l.Caption(), "old");
  EXPECT_EQ(l.Mode(), LM_STD);
  EXPECT_EQ(l.Opacity(), 200);
  EXPECT_FALSE(l.ditherEnable);
  EXPECT_EQ(l.dither, 10);
  EXPECT_EQ(l.SheetColor(), lscCustomRGB);
  EXPECT_EQ(l.CustomSheetColor(), 0x123456u);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(l.Caption(), "new name");
  EXPECT_EQ(l.Mode(), LM_MUL);
  EXPECT_EQ(l.Opacity(), 50);
  EXPECT_TRUE(l.ditherEnable);
  EXPECT_EQ(l.dither, 99);
  EXPECT_EQ(l.SheetColor(), lscBlue);
}

// The layer and the selection move together; the record names both, and a
// mask that is no longer the one that moved makes the undo fail.
TEST_F(PaperUndo, ALayerAndSelectionMoveIsTakenBackTogether) {
  Build(5, 1);
  TPaperTestHooks::MaskMngr(paper) = std::make_unique<CMaskMngr>(&paper, 16);
  CMaskData& mask = *paper.__getMaskMngr()->getActiveMask();
  // IDs beyond 16 bits still find their layer and mask.
  Layer(0).__setUniqueID(0x12345);
  mask.__setUniqueID(0x54321);
  RecordEvent();
  ASSERT_TRUE(paper.pushUndo(Layer(0), 4, 6, udcnValueLayerSelectPos));
  Layer(0).viewPos = TPoint{-4, -6};
  mask.viewPos = TPoint{-4, -6};

  ASSERT_TRUE(StepUndo());
  EXPECT_EQ(Layer(0).viewPos.x, 0);
  EXPECT_EQ(Layer(0).viewPos.y, 0);
  EXPECT_EQ(mask.viewPos.x, 0);
  EXPECT_EQ(mask.viewPos.y, 0);
  // A mask record's box is not shifted.
  EXPECT_NE(updateType & udutMask, 0);
  EXPECT_EQ(updateType & udutLayer, udutLayer);
  ASSERT_TRUE(StepRedo());
  EXPECT_EQ(Layer(0).viewPos.x, -4);
  EXPECT_EQ(mask.viewPos.y, -6);

  // Another mask at that index, its ID 65,536 from the one that moved: the
  // same low 16 bits do not make it that mask.
  mask.__setUniqueID(0x54321 + 0x10000);
  WarningCollector warnings;
  EXPECT_FALSE(StepUndo());
  EXPECT_EQ(Layer(0).viewPos.x, -4);
  EXPECT_EQ(mask.viewPos.x, -4);
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{kMsgUndoFailed});

  // Without a selection there is nothing to record.
  TPaperTestHooks::MaskMngr(paper).reset();
  EXPECT_FALSE(paper.pushUndo(Layer(0), 1, 1, udcnValueLayerSelectPos));
}

TEST_F(PaperUndo, ValueBuildersRefuseOtherCommands) {
  Build(5, 1);
  for (const udCmdName cmd :
       {udcnImageAll, udcnCmdFlipLR, udcnComplexAddLayer, udcnMaskState, udCmdName(200)}) {
    CUndoData record(0);
    TUndoObject object;
    TUndoObject pointer;
    TUndoPushArgs args{cmd, &Layer(0), object, pointer, 0, 0, 0, 0, nullptr};
    EXPECT_FALSE(TPaperTestHooks::UndoHandler(paper).makeValueData(record, args)) << int(cmd);
  }
}

// ---------------------------------------------------------------------------
// Clearing

TEST_F(PaperUndo, ClearingTheHistoryClearsTheRecorderSideToo) {
  Build(5, 1);
  for (int32_t i = 1; i <= 3; ++i)
    ChangeOpacity(0, uint8_t(i));
  ASSERT_TRUE(StepUndo());
  ASSERT_TRUE(StepUndo());

  paper.disposeRedo();
  EXPECT_EQ(Undo().getRedoCnt(), 0);
  EXPECT_EQ(Recorder().getRedoCnt(), 0);
  EXPECT_EQ(Undo().getUndoCnt(), 1);

  ASSERT_TRUE(StepUndo());
  paper.disposeUndoAll();
  EXPECT_FALSE(paper.CanLayerUndo(0));
  EXPECT_FALSE(paper.canLayerRedo(0));
  EXPECT_EQ(Recorder().getRedoCnt(), 0);

  ChangeOpacity(0, 9);
  paper.EventEditUndoDispose();
  EXPECT_EQ(Undo().getUndoCnt(), 0);
}

TEST_F(PaperUndo, NoStepStartsWhileOneRuns) {
  Build(5, 1);
  ChangeOpacity(0, 1);
  ChangeOpacity(0, 2);
  ASSERT_TRUE(StepUndo());
  TPaperTestHooks::NowUndoOrRedo(paper) = true;
  EXPECT_FALSE(paper.CanLayerUndo(0));
  EXPECT_FALSE(paper.canLayerRedo(0));
  EXPECT_FALSE(StepUndo());
  TPaperTestHooks::NowUndoOrRedo(paper) = false;
  EXPECT_TRUE(StepUndo());
}

}  // namespace
}  // namespace paper_undo_test
