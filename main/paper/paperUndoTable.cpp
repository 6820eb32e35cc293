// The document's undo table and its handler: the handler looks each command
// up in the table and calls its builder or step.
#include "main/paper/paperUndoTable.h"

#include <array>
#include <utility>

#include "main/paper/Paper.h"
#include "main/paper/paperUndoComplexDetail.h"
#include "main/paper/paperUndoHandler.h"
#include "main/system/bugCheck.h"

namespace {

// The builder for every entry of kind uddtNothing and for kNoEntry. It answers false without
// touching the record or the push arguments, so a refused push leaves both as they came.
bool RefuseBuild(TPaper&, CUndoData&, TUndoPushArgs&) {
  return false;
}

// The step for every entry of kind uddtNothing and for kNoEntry. It answers false and leaves the
// record, the box and the layer index untouched, so the record stays where it was.
bool RefuseStep(TPaper&, std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) {
  return false;
}

// A structural builder over the document's layer list.
template <bool (*Build)(detail::TComplexBuild&)>
bool Built(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  // A document without a layer manager refuses every structural push here, before the builder is
  // reached, so this wrapper fills nothing.
  if (APaper.__getLayerMngr() == nullptr) return false;
  // TComplexBuild bundles the document, its layer manager, the fresh record and the push
  // arguments, so every structural builder takes one argument. The template parameter picks the
  // builder at compile time, and each instantiation has the same signature as RefuseBuild, so it
  // fits the table's build column.
  detail::TComplexBuild b{APaper, *APaper.__getLayerMngr(), AData, AArgs};
  // The builder's answer is passed on unchanged; on false the caller gets no record for this
  // command.
  return Build(b);
}

// A structural step; the record changes sides unless the step says it is
// its own inverse.
template <bool (*Step)(detail::TComplexStep&)>
bool Stepped(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord, CLayerData*, sBox& ABox,
             int32_t& ALayerIndex) {
  // A null record or a missing layer manager refuses the step before anything is read. The layer
  // argument is unnamed and ignored: structural steps reach their layers through the layer manager
  // in TComplexStep.
  if (QR_BUG_IF(ARecord == nullptr) || APaper.__getLayerMngr() == nullptr) return false;
  CUndoData& r = *ARecord;
  // The step is told the record's current direction through bNowRedo, so one function serves both
  // undo and redo. The box and layer index it gets are the caller's, for the step to fill.
  detail::TComplexStep s{APaper, *APaper.__getLayerMngr(), r, r.bNowRedo, ABox, ALayerIndex};
  // On failure bNowRedo is left as it was, so the record keeps its side and a retry runs in the
  // same direction.
  if (!Step(s)) return false;
  // Example: a record pushed with bNowRedo false is undone by a step that sets flip; bNowRedo
  // becomes true, so the next call through Stepped runs it as redo. A step that leaves flip false
  // is run in the same direction again next time.
  if (s.flip) r.bNowRedo = !r.bNowRedo;
  return true;
}

// 81 (links of several layers) has no record.
constexpr std::array<SPaperUndoOps, kUndoCmdCount> kPaperUndoTable{{
    {udcnNothing, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImageBox, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImageAll, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImageStroke, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImageFont, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImagePaste, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnImageFilter, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdFlipLR, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdFlipTB, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdNot, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdRot180, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdNotAlpha, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdVisFlipLR, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdVisFlipTB, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdVisNot, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnCmdVisRot180, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnAlphaFill, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnValuePaperColor, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerTrans, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerGroupTrans, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerDither, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerMode, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerVisible, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerPos, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerSelectPos, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerName, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerMaskProtected, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerRasterizeText, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerProperties, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnValueLayerClipping, uddtValue, &detail::BuildValueRecord, &detail::StepValueRecord},
    {udcnComplexLayerBindClippingGroup, uddtComplex, &Built<detail::BuildBindGroup>,
     &Stepped<detail::StepBindGroup>},
    {udcnComplexLayerReleaseClippingGroup, uddtComplex, &Built<detail::BuildReleaseClipping>,
     &Stepped<detail::StepReleaseClipping>},
    {udcnComplexBindClippingGroupEx, uddtComplex, &Built<detail::BuildBindClippingGroupEx>,
     &Stepped<detail::StepBindClippingGroupEx>},
    {udcnComplexTransformLayer, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnMaskTransform, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnComplexAddLayer, uddtComplex, &Built<detail::BuildAdded>, &Stepped<detail::StepAdded>},
    {udcnComplexDelLayer, uddtComplex, &Built<detail::BuildDeleted>, &Stepped<detail::StepDeleted>},
    {udcnComplexDupLayer, uddtComplex, &Built<detail::BuildAdded>, &Stepped<detail::StepAdded>},
    {udcnComplexPasteLayer, uddtComplex, &Built<detail::BuildAdded>, &Stepped<detail::StepAdded>},
    {udcnComplexPasteTextLayer, uddtComplex, &Built<detail::BuildAdded>,
     &Stepped<detail::StepAdded>},
    {udcnComplexMoveLayer, uddtComplex, &Built<detail::BuildMoved>, &Stepped<detail::StepMoved>},
    {udcnComplexBindLayer, uddtComplex, &Built<detail::BuildBindBelow>,
     &Stepped<detail::StepBindBelow>},
    {udcnComplexBindAllLayers, uddtComplex, &Built<detail::BuildBindAll>,
     &Stepped<detail::StepBindAll>},
    {udcnComplexMoveLayerPos, uddtComplex, &Built<detail::BuildReplaced>,
     &Stepped<detail::StepReplaced>},
    {udcnComplexMoveLayerSelectPos, uddtComplex, &Built<detail::BuildReplaced>,
     &Stepped<detail::StepReplaced>},
    {udcnComplexMoveLayersPos, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexMoveLayersSelectPos, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexMoveLayersSelectArea, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexReplaceLayer, uddtComplex, &Built<detail::BuildReplaced>,
     &Stepped<detail::StepReplaced>},
    {udcnComplexSplitWithMask, uddtComplex, &Built<detail::BuildSplit>,
     &Stepped<detail::StepSplit>},
    {udcnComplexLayerGroup, uddtComplex, &Built<detail::BuildGroupLevels>,
     &Stepped<detail::StepGroupLevels>},
    {udcnComplexDelLayerGroup, uddtComplex, &Built<detail::BuildDelGroupHead>,
     &Stepped<detail::StepDelGroupHead>},
    {udcnComplexBindLayerGroup, uddtComplex, &Built<detail::BuildBindGroup>,
     &Stepped<detail::StepBindGroup>},
    {udcnComplexDelGroupLayers, uddtComplex, &Built<detail::BuildDelGroupLayers>,
     &Stepped<detail::StepDelGroupLayers>},
    {udcnComplexMoveLayerGroup, uddtComplex, &Built<detail::BuildMovedLayerGroup>,
     &Stepped<detail::StepMovedLayerGroup>},
    {udcnComplexMoveLayerGroupPos, uddtComplex, &Built<detail::BuildMovedGroup>,
     &Stepped<detail::StepMovedGroup>},
    {udcnComplexMoveLayerGroupSelPos, uddtComplex, &Built<detail::BuildMovedGroup>,
     &Stepped<detail::StepMovedGroup>},
    {udcnComplexRasterizeTextLayer, uddtComplex, &Built<detail::BuildReplaced>,
     &Stepped<detail::StepReplaced>},
    {udcnComplexCutOutsideLayer, uddtComplex, &Built<detail::BuildSwapped>,
     &Stepped<detail::StepSwapped>},
    {udcnComplexClearWithMask, uddtComplex, &Built<detail::BuildClearWithMask>,
     &Stepped<detail::StepClearWithMask>},
    {udcnComplexProperties, uddtComplex, &Built<detail::BuildSwapped>,
     &Stepped<detail::StepSwapped>},
    {udcnComplexAddLayerset, uddtComplex, &Built<detail::BuildSetWithEmptyList>,
     &Stepped<detail::StepAddLayerset>},
    {udcnComplexInsertLayerset, uddtComplex, &Built<detail::BuildWithParams>,
     &Stepped<detail::StepInsertLayerset>},
    {udcnComplexDuplicateLayerset, uddtComplex, &Built<detail::BuildSetWithEmptyList>,
     &Stepped<detail::StepDuplicateLayerset>},
    {udcnComplexDeleteLayerset, uddtComplex, &Built<detail::BuildDeletedSet>,
     &Stepped<detail::StepDeleteLayerset>},
    {udcnComplexMergeLayerset, uddtComplex, &Built<detail::BuildMergedSet>,
     &Stepped<detail::StepMergeLayerset>},
    {udcnComplexCutOutsideLayerset, uddtComplex, &Built<detail::BuildCutOutsideSet>,
     &Stepped<detail::StepCutOutsideSet>},
    {udcnComplexAddLayersetFromSelectedLayers, uddtComplex, &Built<detail::BuildSetFromSelected>,
     &Stepped<detail::StepSetFromSelected>},
    {udcnComplexLinkLayer, uddtComplex, &Built<detail::BuildWithParams>,
     &Stepped<detail::StepLink>},
    {udcnComplexMoveLayerLinkPos, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLinked>},
    {udcnComplexMoveLayerLinkSelPos, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLinked>},
    {udcnComplexAddTextLayer, uddtComplex, &Built<detail::BuildAdded>, &Stepped<detail::StepAdded>},
    {udcnComplexEditTextLayer, uddtComplex, &Built<detail::BuildEditText>,
     &Stepped<detail::StepEditText>},
    {udcnComplexMoveTextLayer, uddtComplex, &Built<detail::BuildMoveText>,
     &Stepped<detail::StepMoveText>},
    {udcnComplexInsertLayers, uddtComplex, &Built<detail::BuildInsertLayers>,
     &Stepped<detail::StepInsertLayers>},
    {udcnComplexDeleteLayers, uddtComplex, &Built<detail::BuildOwnedList>,
     &Stepped<detail::StepListed>},
    {udcnComplexDuplicateLayers, uddtComplex, &Built<detail::BuildListInStack>,
     &Stepped<detail::StepListed>},
    {udcnComplexPasteLayers, uddtComplex, &Built<detail::BuildListInStack>,
     &Stepped<detail::StepListed>},
    {udcnComplexOpacity, uddtComplex, &Built<detail::BuildValues>, &Stepped<detail::StepOpacities>},
    {udcnComplexMaskprotect, uddtComplex, &Built<detail::BuildValues>,
     &Stepped<detail::StepTransparencyLocks>},
    {udcnComplexClippingLayers, uddtComplex, &Built<detail::BuildValues>,
     &Stepped<detail::StepClippings>},
    {udcnComplexLinkLayers, uddtNothing, &RefuseBuild, &RefuseStep},
    {udcnComplexMoveSelectedLayers, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexMoveSelectedLayersMask, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexMoveSelectedLayersSelectedArea, uddtComplex, &Built<detail::BuildMovedLayers>,
     &Stepped<detail::StepMovedLayers>},
    {udcnComplexFlipSelectedLayersHorizontally, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnComplexFlipSelectedLayersVertically, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnComplexRotateSelectedLayers90, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnComplexRotateSelectedLayers180, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnComplexRotateSelectedLayers270, uddtComplex, &Built<detail::BuildExchange>,
     &Stepped<detail::StepExchange>},
    {udcnComplexVisible, uddtComplex, &Built<detail::BuildVisibility>,
     &Stepped<detail::StepVisibility>},
    {udcnComplexVisOnlyLayer, uddtComplex, &Built<detail::BuildVisibility>,
     &Stepped<detail::StepVisibility>},
    {udcnComplexVisAllLayer, uddtComplex, &Built<detail::BuildVisibility>,
     &Stepped<detail::StepVisibility>},
    {udcnComplexVisFlipLayer, uddtComplex, &Built<detail::BuildVisibility>,
     &Stepped<detail::StepVisibility>},
    {udcnComplexVisLayerGroup, uddtComplex, &Built<detail::BuildVisibility>,
     &Stepped<detail::StepVisibility>},
    {udcnComplexRot90All, uddtComplex, &Built<detail::BuildRot90>, &Stepped<detail::StepRot90>},
    {udcnComplexResize, uddtComplex, &Built<detail::BuildResized>, &Stepped<detail::StepResized>},
    {udcnComplexReso, uddtComplex, &Built<detail::BuildResolution>,
     &Stepped<detail::StepResolution>},
    {udcnComplexCrop, uddtComplex, &Built<detail::BuildCropped>, &Stepped<detail::StepCropped>},
    {udcnMaskInsert, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskInsert2, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskPaste, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskRemove, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskReplace, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskActivate, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskMove, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskInvert, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskMovePos, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskState, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskBind, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnMaskName, uddtMask, &detail::BuildMaskRecord, &detail::StepMaskRecord},
    {udcnRulerInsert, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerDuplicate, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerRemove, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerMove, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerActivate, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerName, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerOption, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerDens, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerVisible, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerPersEdit, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerParallelEdit, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerRadiantEdit, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
    {udcnRulerCircleEdit, uddtRuler, &detail::BuildRulerRecord, &detail::StepRulerRecord},
}};

// Checks at compile time the two rules the lookups rely on. Entry i holds command i, so
// PaperUndoOps can index by the command number. Every entry whose kind is not uddtNothing has the
// kind getUndoCmdKind gives its command, so the kind filter in OpsOfKind agrees with the layers'
// table. uddtNothing entries are exempt from the second rule, so a command may be refused here
// whatever its kind elsewhere.
constexpr bool InOrderAndOfTheirKind() {
  for (int32_t i = 0; i < kUndoCmdCount; ++i) {
    const SPaperUndoOps& ops = kPaperUndoTable[size_t(i)];
    // Example: inserting a new command in the middle of the list without a row shifts every later
    // row by one. Entry i then holds command i+1 and this check fails.
    if (ops.command != i) return false;
    // getUndoCmdKind must be usable in a constant expression for this check to compile.
    if (ops.kind != uddtNothing && ops.kind != getUndoCmdKind(udCmdName(i))) return false;
  }
  return true;
}
// A row list shorter than kUndoCmdCount leaves its trailing entries zero-filled. Their command 0
// differs from their index, so that fails here too; a longer list does not compile at all.
static_assert(InOrderAndOfTheirKind(), "every entry at its own index and of its command's kind");

// The entry returned for a command outside the table and for a kind mismatch. It has static
// storage, so the reference the lookups return stays valid for the whole run.
constexpr SPaperUndoOps kNoEntry{udcnNothing, uddtNothing, &RefuseBuild, &RefuseStep};

// The entry of the record's command when it serves that kind; the refusing
// entry otherwise.
const SPaperUndoOps& OpsOfKind(udCmdName ACmd, udDataType AKind) {
  // The lookup already turns an out-of-range command into kNoEntry; this function adds the kind
  // check.
  const SPaperUndoOps& ops = PaperUndoOps(ACmd);
  // Example: asking for uddtValue with udcnMaskMove finds an entry of kind uddtMask, so kNoEntry
  // is returned and the push is refused. An entry of kind uddtNothing never matches the four real
  // kinds the handler asks for, but its functions refuse as well.
  return ops.kind == AKind ? ops : kNoEntry;
}

bool BuildOfKind(TPaper& APaper, udDataType AKind, CUndoData& AData, TUndoPushArgs& AArgs) {
  // The command is read from the push arguments, not from AData, since the record being filled is
  // still fresh.
  return OpsOfKind(AArgs.cmdName, AKind).build(APaper, AData, AArgs);
}

bool StepOfKind(TPaper& APaper, udDataType AKind, std::unique_ptr<CUndoData>& ARecord,
                CLayerData* ALayer, sBox& ABox, int32_t& ALayerIndex) {
  // A null record is refused here because its command must be read to find the entry. Stepped
  // checks for null again, but only once the lookup has already used the record.
  if (ARecord == nullptr) return false;
  // The command comes from the record itself, so a record is stepped by the entry of the command
  // it was built for, provided the kind the caller names matches.
  return OpsOfKind(ARecord->cmdName, AKind).step(APaper, ARecord, ALayer, ABox, ALayerIndex);
}

}  // namespace

// Both lookups go through here; external code can also read the table this way.
const SPaperUndoOps& PaperUndoOps(udCmdName ACmd) {
  // A number that isUndoCmd rejects gets kNoEntry instead of an index outside the array.
  return isUndoCmd(ACmd) ? kPaperUndoTable[size_t(ACmd)] : kNoEntry;
}

// Each handler method names its kind, so a command reaches only the builder of that kind. Example:
// makeComplexData with udcnValueLayerTrans finds an entry of kind uddtValue, gets kNoEntry and
// answers false.
bool TPaperUndoHandler::makeValueData(CUndoData& AData, TUndoPushArgs& AArgs) {
  return BuildOfKind(FPaper, uddtValue, AData, AArgs);
}

// Structural records go through Built, which needs the document's layer manager before any builder
// runs.
bool TPaperUndoHandler::makeComplexData(CUndoData& AData, TUndoPushArgs& AArgs) {
  return BuildOfKind(FPaper, uddtComplex, AData, AArgs);
}

// Mask records all share BuildMaskRecord; the table only checks that the command is of kind
// uddtMask.
bool TPaperUndoHandler::makeMaskData(CUndoData& AData, TUndoPushArgs& AArgs) {
  return BuildOfKind(FPaper, uddtMask, AData, AArgs);
}

// Ruler records all share BuildRulerRecord after the same kind check.
bool TPaperUndoHandler::makeRulerData(CUndoData& AData, TUndoPushArgs& AArgs) {
  return BuildOfKind(FPaper, uddtRuler, AData, AArgs);
}

// The value step reads the record's bNowRedo and flips it itself after success. Which way it goes
// therefore depends on the record, not on this method, and this one entry point serves both
// directions.
bool TPaperUndoHandler::undoValue(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                  sBox& ABox, int32_t& ALayerIndex) {
  // The layer argument is passed through unchanged; StepValueRecord refuses a null layer or one
  // whose unique ID is not the record's layerID.
  return StepOfKind(FPaper, uddtValue, ARecord, ALayer, ABox, ALayerIndex);
}

bool TPaperUndoHandler::undoComplex(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                    sBox& ABox, int32_t& ALayerIndex) {
  // Structural steps ignore the layer argument; the box and layer index are passed through for the
  // step to fill.
  return StepOfKind(FPaper, uddtComplex, ARecord, ALayer, ABox, ALayerIndex);
}

bool TPaperUndoHandler::undoMask(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                 sBox& ABox, int32_t& ALayerIndex) {
  // Mask records are stepped by StepMaskRecord with the same arguments, once the command is found
  // to be of kind uddtMask.
  return StepOfKind(FPaper, uddtMask, ARecord, ALayer, ABox, ALayerIndex);
}

bool TPaperUndoHandler::undoRuler(std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                                  sBox& ABox, int32_t& ALayerIndex) {
  // Ruler records are stepped by StepRulerRecord after the same kind check; a command of any other
  // kind returns false with the record untouched.
  return StepOfKind(FPaper, uddtRuler, ARecord, ALayer, ABox, ALayerIndex);
}
