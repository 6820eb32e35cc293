// The operations tables of the undo commands: every command and kind has its
// entry, and each entry does what the records of its kind do.
#include "main/layers/undoCmd.h"

#include <gtest/gtest.h>

#include "main/layers/undoUty.h"
#include "tests/layers/undoUtyTestHandler.h"

namespace {

// The kind of record each list class builds.
udDataType KindOfClass(udListClass c) {
  switch (c) {
    case udListClass::Image:
      return uddtImage;
    case udListClass::LayerCmd:
    case udListClass::PictureCmd:
      return uddtCmd;
    case udListClass::Alpha:
      return uddtAlpha;
    case udListClass::Value:
      return uddtValue;
    case udListClass::LayerList:
    case udListClass::LayerContent:
    case udListClass::TextLayer:
    case udListClass::LayerAttributes:
    case udListClass::Document:
      return uddtComplex;
    case udListClass::Mask:
      return uddtMask;
    case udListClass::Ruler:
      return uddtRuler;
    case udListClass::NoRecord:
      break;
  }
  return uddtNothing;
}

TEST(UndoCmdOps, EveryCommandAndKindHasAllItsOperations) {
  ASSERT_EQ(UndoCmdOpsTable.size(), size_t(kUndoCmdCount));
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    SCOPED_TRACE(n);
    const SUndoCmdOps& ops = getUndoCmdOps(udCmdName(n));
    EXPECT_EQ(ops.command, n);
    EXPECT_NE(ops.memSize, nullptr);
    // The class agrees with the command's kind; only 81 has no record.
    if (ops.listClass == udListClass::NoRecord) {
      EXPECT_EQ(n, int32_t(udcnComplexLinkLayers));
    } else {
      EXPECT_EQ(KindOfClass(ops.listClass), getUndoCmdKind(udCmdName(n)));
    }
    // The whole-picture commands, and only they, name the layers that took part.
    EXPECT_EQ(ops.listClass == udListClass::PictureCmd,
              n >= udcnCmdVisFlipLR && n <= udcnCmdVisRot180);
  }
  for (int32_t k = 0; k < kUndoKindCount; ++k) {
    SCOPED_TRACE(k);
    const SUndoKindOps& ops = getUndoKindOps(udDataType(k));
    EXPECT_EQ(ops.kind, k);
    EXPECT_NE(ops.pushLayer, nullptr);
    EXPECT_NE(ops.pushGeneral, nullptr);
    EXPECT_NE(ops.step, nullptr);
  }
  // Outside the tables: a command without records, counting nothing, and the
  // operations of no kind.
  for (const udCmdName cmd : {udCmdName(124), udCmdName(255)}) {
    EXPECT_EQ(getUndoCmdListClass(cmd), udListClass::NoRecord);
    CUndoData record(1);
    record.enable = true;
    EXPECT_EQ(getUndoCmdOps(cmd).memSize(record), 0u);
  }
  EXPECT_EQ(getUndoKindOps(udDataType(8)).kind, uddtNothing);
  EXPECT_EQ(getUndoKindOps(udDataType(255)).kind, uddtNothing);
}

// The records the manager keeps itself: for every such command a record is
// pushed by its kind's operation, undone and redone, and its memory is what
// the command's memory function adds to its image.
TEST(UndoCmdOps, LayerLevelRecordsOfEveryCommandUndoRedoAndReportTheirMemory) {
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    const udCmdName cmd = udCmdName(n);
    const udListClass c = getUndoCmdListClass(cmd);
    if (c != udListClass::Image && c != udListClass::LayerCmd && c != udListClass::PictureCmd &&
        c != udListClass::Alpha)
      continue;
    SCOPED_TRACE(n);
    CLayerMngr list(24);
    {
      auto made = MakeUndoLayer(64, 64);
      PaintAll(*made->Image());
      list.insertAt(0, std::move(made));
    }
    CLayerData& layer = *list.getLayer(0);
    const std::vector<Cardinal> before = Pixels(*layer.Image());
    CUndoMngrEx m(nullptr, &list, 5, 5, 32);
    sBox box{0, 0, 64, 64};
    ASSERT_TRUE(m.pushUndo(layer, box, cmd));
    const CUndoData& record = *m.getUndoList().getAt(0);
    EXPECT_EQ(record.getDataType(), getUndoCmdKind(cmd));
    EXPECT_EQ(record.getCmdName(), cmd);

    // The memory: tiles for an image record, the plane for an alpha record,
    // nothing for a command record.
    const uint64_t expected = c == udListClass::Image   ? uint64_t(64) * 64 * 4
                              : c == udListClass::Alpha ? uint64_t(64) * 64
                                                        : 0;
    EXPECT_EQ(record.getUsedMemSize(), expected);

    // The edit.
    if (c == udListClass::LayerCmd || c == udListClass::PictureCmd) {
      ASSERT_TRUE(DoLayerCmd(layer, cmd, box));
    } else {
      layer.Image()->setAlphaAll(0x10);
    }
    const std::vector<Cardinal> after = Pixels(*layer.Image());
    EXPECT_NE(after, before);

    int32_t index = 0;
    sBox changed{};
    ASSERT_TRUE(m.popUndo(index, &layer, changed));
    EXPECT_EQ(Pixels(*layer.Image()), before);
    ASSERT_EQ(m.getRedoCnt(), 1);
    EXPECT_EQ(m.getRedoList().getAt(0)->getUsedMemSize(), expected);
    ASSERT_TRUE(m.popRedo(index, &layer, changed));
    EXPECT_EQ(Pixels(*layer.Image()), after);
    EXPECT_EQ(m.getUndoCnt(), 1);
  }
}

// Which of the handler's builders and restorers was called last.
class KindRecorder final : public IUndoHandler {
 public:
  udDataType built = uddtNothing;
  udDataType stepped = uddtNothing;

  bool makeValueData(CUndoData& d, TUndoPushArgs& a) override { return build(uddtValue, d, a); }
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override { return build(uddtComplex, d, a); }
  bool makeMaskData(CUndoData& d, TUndoPushArgs& a) override { return build(uddtMask, d, a); }
  bool makeRulerData(CUndoData& d, TUndoPushArgs& a) override { return build(uddtRuler, d, a); }
  bool undoValue(std::unique_ptr<CUndoData>& r, CLayerData*, sBox&, int32_t&) override {
    return step(uddtValue, r);
  }
  bool undoComplex(std::unique_ptr<CUndoData>& r, CLayerData*, sBox&, int32_t&) override {
    return step(uddtComplex, r);
  }
  bool undoMask(std::unique_ptr<CUndoData>& r, CLayerData*, sBox&, int32_t&) override {
    return step(uddtMask, r);
  }
  bool undoRuler(std::unique_ptr<CUndoData>& r, CLayerData*, sBox&, int32_t&) override {
    return step(uddtRuler, r);
  }

 private:
  bool build(udDataType kind, CUndoData& d, TUndoPushArgs& a) {
    built = kind;
    d.layerID = a.p0.value;
    return true;
  }
  bool step(udDataType kind, std::unique_ptr<CUndoData>& r) {
    stepped = kind;
    r->bNowRedo = !r->bNowRedo;
    return true;
  }
};

// The document's records go to the handler's builder and restorer of their
// command's kind, and a push of a record kept by the manager never does; the
// layer form of a push refuses them.
TEST(UndoCmdOps, DocumentRecordsReachTheHandlersOperationsOfTheirKind) {
  KindRecorder handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 200, 200, 32);
  m.setHandler(&handler);
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    const udCmdName cmd = udCmdName(n);
    const udDataType kind = getUndoCmdKind(cmd);
    if (kind == uddtImage || kind == uddtCmd || kind == uddtAlpha) continue;
    SCOPED_TRACE(n);
    handler.built = uddtNothing;
    handler.stepped = uddtNothing;
    sBox box{0, 0, 8, 8};
    EXPECT_FALSE(m.pushUndo(layer, box, cmd));
    EXPECT_EQ(handler.built, uddtNothing);

    ASSERT_TRUE(m.pushUndo(TUndoObject(), cmd, n, 0, 0, 0, TUndoObject()));
    EXPECT_EQ(handler.built, kind);
    EXPECT_EQ(m.getUndoList().getAt(0)->getDataType(), kind);
    int32_t index = 0;
    ASSERT_TRUE(m.popUndo(index, &layer, box));
    EXPECT_EQ(handler.stepped, kind);
    handler.stepped = uddtNothing;
    ASSERT_TRUE(m.popRedo(index, &layer, box));
    EXPECT_EQ(handler.stepped, kind);
    EXPECT_EQ(m.getTopUndoLayerID(), n);
  }
  // An image, command or alpha command through the general form: only the
  // image kind takes an image there; none reaches the handler.
  for (const udCmdName cmd : {udcnCmdFlipLR, udcnCmdVisNot, udcnAlphaFill}) {
    SCOPED_TRACE(int(cmd));
    handler.built = uddtNothing;
    TUndoObject image(std::make_unique<CBlockVMTC>(32, 32));
    EXPECT_FALSE(m.pushUndo(std::move(image), cmd, 0, 0, 0, 0, TUndoObject()));
    EXPECT_TRUE(image.owns());
    EXPECT_EQ(handler.built, uddtNothing);
  }
}

}  // namespace
