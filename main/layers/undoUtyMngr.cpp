// The undo managers: CUndoMngr for one layer's image records and
// CUndoMngrEx for a document's records of every kind.
#include "main/layers/undoUty.h"

#include <algorithm>
#include <new>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/undoUtyDetail.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"

using detail::undo::IsWholePictureCmd;
using detail::undo::MakeIDBlock;

namespace {

constexpr const char* kUndoMemoryWarning = "メモリ不足によりアンドゥ情報の保存に失敗しました";

// A push that ran out of memory warns and fails.
bool undoMemoryShort() {
  ShowWarning(kUndoMemoryWarning);
  return false;
}

// The record that takes an image or alpha record's place on the opposite
// list, made by build from the pixels about to be replaced: same layer, the
// other side. nullptr when build fails or memory runs out; that step is then
// lost while this one still runs.
template <class Build>
std::unique_ptr<CUndoData> makeOppositeRecord(const CUndoData& ARecord, Build build) {
  try {
    std::unique_ptr<CUndoData> opposite = build();
    if (opposite == nullptr) return nullptr;
    opposite->layerIdx = ARecord.layerIdx;
    opposite->bNowRedo = !ARecord.bNowRedo;
    return opposite;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CUndoMngr

CUndoMngr::CUndoMngr(int32_t AUndoMax, int32_t ARedoMax)
    : undoMaxCnt(AUndoMax),
      redoMaxCnt(ARedoMax),
      undoList(AUndoMax, false),
      redoList(ARedoMax, false) {}

CUndoMngr::~CUndoMngr() = default;

// Drops records from the bottom of the undo list until no more than undoMaxCnt remain, and returns
// how many went; a negative maximum counts as 0 and empties the list. Example: maximum 3 with 5
// records deletes 2 and returns 2.
int32_t CUndoMngr::cleanUndoLimit() {
  int32_t n = 0;
  while (undoList.Count() > std::max(undoMaxCnt, 0)) {
    undoList.deleteBottom();
    ++n;
  }
  return n;
}

// Copying onto itself returns true and changes nothing.
bool CUndoMngr::copy(const CUndoMngr& AOther) {
  if (&AOther == this) return true;
  CUndoList undo(0, false);
  CUndoList redo(0, false);
  // Both lists are copied into local lists first, so if either copy fails this manager keeps its
  // old records and limits.
  if (!undo.copy(AOther.undoList) || !redo.copy(AOther.redoList)) return false;
  // Both copies are complete; only now does this manager change.
  undoList.swap(undo);
  redoList.swap(redo);
  undoMaxCnt = AOther.undoMaxCnt;
  redoMaxCnt = AOther.redoMaxCnt;
  return true;
}

// The plain manager adds with no limit here; pushUndo applies the count limit afterwards through
// cleanUndoLimit.
bool CUndoMngr::addUndo(std::unique_ptr<CUndoData>&& ARecord) {
  return undoList.addTop(std::move(ARecord));
}

bool CUndoMngr::addRedo(std::unique_ptr<CUndoData>&& ARecord) {
  return redoList.addTop(std::move(ARecord));
}

void CUndoMngr::cleanUndoAll() {
  undoList.deleteAll();
}

void CUndoMngr::cleanRedoAll() {
  redoList.deleteAll();
}

void CUndoMngr::cleanAll() {
  cleanUndoAll();
  cleanRedoAll();
}

// Hands the top record and its ownership to the caller; popImage treats a nullptr from extract as
// an empty list.
std::unique_ptr<CUndoData> CUndoMngr::popUndoData() {
  return undoList.extract(0);
}

std::unique_ptr<CUndoData> CUndoMngr::popRedoData() {
  return redoList.extract(0);
}

bool CUndoMngr::pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox) {
  return pushUndo(AIndex, ALayerID, AImage, ABox, udcnNothing);
}

bool CUndoMngr::pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox,
                         udCmdName ACmdName) {
  // These refusals return false without a warning; only a shortage of memory warns.
  if (!isUndoEnable() || !AImage.isEnable()) return false;
  // Only the part on the image can be saved and put back; a box reaching
  // past the image would otherwise come back shifted.
  sBox box = ABox;
  // The box is clipped on a copy, so a box that misses the image fails here and the caller's ABox
  // is left untouched.
  if (!AImage.clipping(box)) return false;
  try {
    auto record = std::make_unique<CUndoData>(ALayerID, box, ACmdName);
    // A record that came out without an image buffer counts as a memory shortage.
    if (!record->hasImage()) return undoMemoryShort();
    record->setIndex(AIndex);
    // copy gets its own box, so whatever it does with that box never reaches ABox; ABox receives
    // the clipped box instead.
    sBox tiles = box;
    if (!record->copy(AImage, tiles)) return undoMemoryShort();
    // ABox is set before addUndo, so if adding fails the caller's box is already clipped even
    // though false is returned.
    ABox = box;
    if (!addUndo(std::move(record))) return undoMemoryShort();
    // Every successful push trims the oldest records past the limit and clears the redo list.
    cleanUndoLimit();
    cleanRedoAll();
    return true;
  } catch (const std::bad_alloc&) {
    return undoMemoryShort();
  }
}

bool CUndoMngr::popImage(bool ARedo, CBlockVMTC& AImage, sBox& ABox) {
  // The top record leaves its list before anything is checked, so a record without an image is
  // dropped and the call returns false.
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  if (record == nullptr || !record->hasImage()) return false;
  ABox = record->getBox();

  // The pixels about to be replaced, for the opposite step.
  std::unique_ptr<CUndoData> opposite = makeOppositeRecord(*record, [&] {
    sBox box = ABox;
    auto made = std::make_unique<CUndoData>(record->layerID, box, record->cmdName);
    return made->hasImage() && made->copy(AImage, box) ? std::move(made) : nullptr;
  });

  const bool ok = record->copyTo(AImage);
  // The record is freed before the opposite record is added; the opposite record goes to the other
  // list only when the restore worked, and if it could not be built the step still runs but cannot
  // be reversed.
  record.reset();
  if (ok && opposite != nullptr) addTo(!ARedo, std::move(opposite));
  return ok;
}

bool CUndoMngr::popUndo(CBlockVMTC& AImage, sBox& ABox) {
  return popImage(false, AImage, ABox);
}

bool CUndoMngr::popRedo(CBlockVMTC& AImage, sBox& ABox) {
  return popImage(true, AImage, ABox);
}

uint64_t CUndoMngr::getUsedMemSize() const {
  return undoList.getUsedMemSize() + redoList.getUsedMemSize();
}

// ---------------------------------------------------------------------------
// CUndoMngrEx

CUndoMngrEx::CUndoMngrEx(TPaper* APaper, CLayerMngr* ALayerList, int32_t AUndoMax, int32_t ARedoMax,
                         int32_t AExtension)
    : CUndoMngr(AUndoMax, ARedoMax),
      ownerPaper(APaper),
      ownerObj(ALayerList),
      autoExtCnt(AExtension) {
  undoList.changeLimit(AUndoMax, true);
  redoList.changeLimit(ARedoMax, true);
}

CUndoMngrEx::~CUndoMngrEx() = default;

// The document manager's limits count only records whose isHeavy is true, not all records.
int32_t CUndoMngrEx::getHeavyCount(const CUndoList& AList) {
  int32_t n = 0;
  for (int32_t i = 0; i < AList.Count(); ++i)
    if (AList.getAt(i)->isHeavy()) ++n;
  return n;
}

bool CUndoMngrEx::addTopLimited(CUndoList& AList, int32_t ALimit,
                                std::unique_ptr<CUndoData>&& ARecord) {
  if (ARecord == nullptr) return false;
  // A list that cannot extend takes the record with a plain addTop and no heavy trimming.
  if (!AList.canExtend()) return AList.addTop(std::move(ARecord));
  // The record goes in first so that a list that cannot grow keeps its old
  // records; the limit then applies to the records below the new one.
  if (!AList.addTop(std::move(ARecord))) return false;
  // Counts the heavy records below the new top, then drops from the bottom while that count is at
  // least the limit, never removing the new record. Example: limit 2, new heavy top over heavy,
  // light, heavy: the count is 2, so the bottom heavy goes, the count drops to 1 and the loop
  // stops. With limit 0, only the new record remains.
  int32_t heavy = getHeavyCount(AList) - (AList.getAt(0)->isHeavy() ? 1 : 0);
  while (AList.Count() > 1 && heavy >= ALimit) {
    if (AList.getAt(AList.Count() - 1)->isHeavy()) --heavy;
    AList.deleteBottom();
  }
  return true;
}

// Drops the oldest records, light ones included, until at most ALimit heavy records remain.
// Example: limit 1 with H, L, H from top to bottom: the count is 2, so the bottom H goes and H, L
// is left. The test is > rather than >= because no new record is set apart here.
void CUndoMngrEx::trimHeavy(CUndoList& AList, int32_t ALimit) {
  int32_t heavy = getHeavyCount(AList);
  while (AList.Count() > 0 && heavy > ALimit) {
    if (AList.getAt(AList.Count() - 1)->isHeavy()) --heavy;
    AList.deleteBottom();
  }
}

// Unlike the plain manager, the document manager's lists are bounded by their count of heavy
// records when a record is added.
bool CUndoMngrEx::addUndo(std::unique_ptr<CUndoData>&& ARecord) {
  return addTopLimited(undoList, undoMaxCnt, std::move(ARecord));
}

bool CUndoMngrEx::addRedo(std::unique_ptr<CUndoData>&& ARecord) {
  return addTopLimited(redoList, redoMaxCnt, std::move(ARecord));
}

// The total cap is undoMaxCnt plus autoExtCnt, summed in 64 bits so two large int32 values cannot
// overflow; a negative sum counts as 0. Example: maximum 10 and extension 5 give a cap of 15.
int32_t CUndoMngrEx::cleanUndoLimit() {
  const int64_t cap = std::max<int64_t>(int64_t(undoMaxCnt) + autoExtCnt, 0);
  int32_t n = 0;
  while (undoList.Count() > cap) {
    undoList.deleteBottom();
    ++n;
  }
  return n;
}

bool CUndoMngrEx::copy(const CUndoMngr& AOther) {
  if (!CUndoMngr::copy(AOther)) return false;
  // Only ownerObj is taken from another document manager; ownerPaper and autoExtCnt stay as they
  // were.
  if (const auto* other = dynamic_cast<const CUndoMngrEx*>(&AOther)) ownerObj = other->ownerObj;
  return true;
}

// Returns the previous owner so the caller can put it back.
CLayerMngr* CUndoMngrEx::__replaceOwner(CLayerMngr* ALayerList) {
  return std::exchange(ownerObj, ALayerList);
}

bool CUndoMngrEx::changeLimit(int32_t AUndoMax, int32_t ARedoMax) {
  // A non-positive undo maximum forces both limits to 0, and the redo maximum is then clamped into
  // 0..undo maximum. Example: (5, 8) gives (5, 5); (-1, 3) gives (0, 0).
  if (AUndoMax <= 0) {
    AUndoMax = 0;
    ARedoMax = 0;
  }
  ARedoMax = std::clamp(ARedoMax, 0, AUndoMax);
  bool changed = false;
  // Only a limit that changed trims its list; the return value tells whether either limit changed.
  if (AUndoMax != undoMaxCnt) {
    undoMaxCnt = AUndoMax;
    trimHeavy(undoList, undoMaxCnt);
    changed = true;
  }
  if (ARedoMax != redoMaxCnt) {
    redoMaxCnt = ARedoMax;
    trimHeavy(redoList, redoMaxCnt);
    changed = true;
  }
  return changed;
}

// Looks at the top record without removing it; false and a nullptr result when the list is empty.
bool CUndoMngrEx::getTopUndo(CUndoData*& ARecord) const {
  ARecord = undoList.getAt(0);
  return ARecord != nullptr;
}

bool CUndoMngrEx::getTopRedo(CUndoData*& ARecord) const {
  ARecord = redoList.getAt(0);
  return ARecord != nullptr;
}

// -1 stands for an empty list.
int32_t CUndoMngrEx::getTopUndoLayerID() const {
  const CUndoData* top = undoList.getAt(0);
  return top == nullptr ? -1 : top->layerID;
}

int32_t CUndoMngrEx::getTopRedoLayerID() const {
  const CUndoData* top = redoList.getAt(0);
  return top == nullptr ? -1 : top->layerID;
}

// Discards the top record without applying it.
bool CUndoMngrEx::popUndo() {
  return undoList.deleteAt(0);
}

bool CUndoMngrEx::popRedo() {
  return redoList.deleteAt(0);
}

// ---- Pushes

bool CUndoMngrEx::commitPush(std::unique_ptr<CUndoData>& ARecord, bool ACapTotal) {
  if (!addUndo(std::move(ARecord))) return false;
  // ACapTotal is false for mask and ruler records, so they skip the total cap and only the heavy
  // limit applies; the redo list is cleared either way once the record is in.
  if (ACapTotal) cleanUndoLimit();
  cleanRedoAll();
  return true;
}

bool CUndoMngrEx::pushImageRecord(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  const CBlockVMTC* image = ALayer.Image();
  // A layer without an image cannot be recorded.
  if (image == nullptr) return false;
  return CUndoMngr::pushUndo(ALayer.getIndex(), ALayer.getUniqueID(), *image, ABox, ACmdName);
}

bool CUndoMngrEx::pushAlphaData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  // setAlpha also fails for a box off the image; only the shortage of
  // memory after this check warns.
  sBox onImage = ABox;
  // Checked before setAlpha so that a box off the image fails quietly instead of being reported as
  // a memory shortage.
  if (!image->isEnable() || !image->clipping(onImage)) return false;
  try {
    auto record = std::make_unique<CUndoData>(ALayer.getUniqueID());
    if (!record->setAlpha(ALayer.getUniqueID(), *image, ABox, ACmdName)) return undoMemoryShort();
    record->setIndex(ALayer.getIndex());
    // undoMemoryShort runs only when commitPush fails, and its false becomes the result.
    return commitPush(record, true) || undoMemoryShort();
  } catch (const std::bad_alloc&) {
    return undoMemoryShort();
  }
}

bool CUndoMngrEx::pushCmdData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                              const std::vector<int32_t>* ALayerIDs) {
  try {
    auto record = std::make_unique<CUndoData>(ALayer.getUniqueID());
    record->setCmd(ALayer.getUniqueID(), ABox, ACmdName);
    record->setIndex(ALayer.getIndex());
    // The record keeps a reference to the layer, not a copy of it.
    record->dataObj = TUndoObject::reference(ALayer);
    if (IsWholePictureCmd(ACmdName)) {
      // The whole-picture commands of the visible layers and of all layers are
      // the same commands: the record names the layers that take part, so
      // that undo touches exactly those.
      std::vector<int32_t> ids;
      // An explicit ID list is stored as given; without one, every non-null layer of the owner is
      // named; with neither, the block is empty. Example: layers with IDs 4 and 7 give an 8-byte
      // block.
      if (ALayerIDs != nullptr) {
        ids = *ALayerIDs;
      } else if (ownerObj != nullptr) {
        for (const auto& layer : *ownerObj)
          if (layer != nullptr) ids.push_back(layer->getUniqueID());
      }
      record->dataPtr = TUndoObject::block(MakeIDBlock(ids));
    }
    return commitPush(record, true) || undoMemoryShort();
  } catch (const std::bad_alloc&) {
    return undoMemoryShort();
  }
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  if (!isUndoEnable()) return false;
  // The kind table chooses the push; kinds that take no layer push use an entry that returns
  // false.
  return getUndoKindOps(getUndoCmdKind(ACmdName)).pushLayer(*this, ALayer, ABox, ACmdName, nullptr);
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                           const std::vector<int32_t>& ALayerIDs) {
  // The ID-list form accepts only whole-picture commands.
  if (!isUndoEnable() || !IsWholePictureCmd(ACmdName)) return false;
  return pushCmdData(ALayer, ABox, ACmdName, &ALayerIDs);
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, int32_t AV1, int32_t AV2, udCmdName ACmdName) {
  // The integer form carries empty objects so that both forms share one path.
  TUndoObject none1;
  TUndoObject none2;
  return pushValueForm(ALayer, none1, none2, AV1, AV2, ACmdName);
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, TUndoObject&& AV1, TUndoObject&& AV2,
                           udCmdName ACmdName) {
  return pushValueForm(ALayer, AV1, AV2, 0, 0, ACmdName);
}

bool CUndoMngrEx::pushValueForm(CLayerData& ALayer, TUndoObject& AV1Obj, TUndoObject& AV2Obj,
                                int32_t AV1, int32_t AV2, udCmdName ACmdName) {
  // Only commands of the value kind are accepted here.
  if (!isUndoEnable() || getUndoCmdKind(ACmdName) != uddtValue) return false;
  TUndoPushArgs args{ACmdName, &ALayer, AV1Obj, AV2Obj, AV1, AV2, 0, 0, nullptr};
  return getUndoKindOps(uddtValue).pushGeneral(*this, args);
}

bool CUndoMngrEx::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                           TUndoParam p2, TUndoParam p3, TUndoObject&& APointer) {
  return pushGeneral(AObject, ACmdName, p0, p1, p2, p3, nullptr, APointer);
}

bool CUndoMngrEx::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                           TUndoParam p2, TUndoParam p3, const sBox& ABox, TUndoObject&& APointer) {
  return pushGeneral(AObject, ACmdName, p0, p1, p2, p3, &ABox, APointer);
}

bool CUndoMngrEx::pushGeneral(TUndoObject& AObject, udCmdName ACmdName, TUndoParam p0,
                              TUndoParam p1, TUndoParam p2, TUndoParam p3, const sBox* ABox,
                              TUndoObject& APointer) {
  if (!isUndoEnable()) return false;
  // This form names no layer; the command's kind alone picks the builder.
  TUndoPushArgs args{ACmdName, nullptr, AObject, APointer, p0, p1, p2, p3, ABox};
  return getUndoKindOps(getUndoCmdKind(ACmdName)).pushGeneral(*this, args);
}

bool CUndoMngrEx::pushImageData(TUndoPushArgs& AArgs) {
  const CBlockVMTC* image = AArgs.object.get<CBlockVMTC>();
  // The record takes over the image, so the object must own it.
  if (image == nullptr || !AArgs.object.owns()) return false;
  std::unique_ptr<CUndoData> record;
  // The list could not take the record: the image goes back to the caller.
  auto fail = [&] {
    if (record != nullptr && !AArgs.object.owns())
      AArgs.object = TUndoObject(record->setImage(std::unique_ptr<CBlockVMTC>()));
    return undoMemoryShort();
  };
  try {
    record = std::make_unique<CUndoData>(AArgs.p1.value);
    const sBox box =
        AArgs.box != nullptr ? *AArgs.box : sBox{0, 0, image->Width(), image->Height()};
    record->setImage(AArgs.p0.value, AArgs.p1.value, AArgs.object.release<CBlockVMTC>(), box,
                     AArgs.cmdName);
    return commitPush(record, true) || fail();
  } catch (const std::bad_alloc&) {
    return fail();
  }
}

namespace {

// A builder that failed was to leave the arguments as they came; whatever of
// them it had already moved into the record goes back to the caller all the
// same, so that freeing the record frees nothing of theirs.
void giveBack(CUndoData& record, TUndoObject& arg, const void* address) {
  // Nothing to return when the argument had no object, or when it still holds one, meaning the
  // builder did not take it.
  if (address == nullptr || !arg.empty()) return;
  TUndoObject* slots[] = {&record.dataObj,       &record.dataPtr,       &record.dataValObj[0],
                          &record.dataValObj[1], &record.dataValObj[2], &record.dataValObj[3]};
  for (TUndoObject* slot : slots) {
    // The slot is matched by the address the object had before the build, and its object is moved
    // back into the argument.
    if (slot->address() == address) {
      arg = std::move(*slot);
      return;
    }
  }
}

}  // namespace

bool CUndoMngrEx::pushByHandler(TUndoPushArgs& AArgs, udDataType AKind,
                                bool (IUndoHandler::*ABuild)(CUndoData&, TUndoPushArgs&),
                                bool ACapTotal) {
  // Without handlers the push fails without a warning.
  if (FHandler == nullptr) return false;
  // The addresses are taken before the build, since the builder may move the objects out of the
  // arguments.
  const void* objectAddress = AArgs.object.address();
  const void* pointerAddress = AArgs.pointer.address();
  auto rescue = [&](CUndoData& record) {
    giveBack(record, AArgs.object, objectAddress);
    giveBack(record, AArgs.pointer, pointerAddress);
  };

  std::unique_ptr<CUndoData> record;
  try {
    record = std::make_unique<CUndoData>(-1);
    record->dataType = AKind;
    record->cmdName = AArgs.cmdName;
    // A builder's refusal gives back what it took and returns false without a warning.
    if (!(FHandler->*ABuild)(*record, AArgs)) {
      rescue(*record);
      return false;
    }
    // enable is set only once the builder has filled the record.
    record->enable = true;
    if (AArgs.box != nullptr) record->setBox(*AArgs.box);
    if (commitPush(record, ACapTotal)) return true;
    // The list refused the record: the caller's objects are taken back out of it before it is
    // freed.
    rescue(*record);
    return undoMemoryShort();
  } catch (const std::bad_alloc&) {
    if (record != nullptr) rescue(*record);
    return undoMemoryShort();
  }
}

// ---- Pops

bool CUndoMngrEx::popUndo(int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox) {
  return popRecord(false, ALayerIndex, ALayer, ABox);
}

bool CUndoMngrEx::popRedo(int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox) {
  return popRecord(true, ALayerIndex, ALayer, ABox);
}

bool CUndoMngrEx::popRecord(bool ARedo, int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox) {
  // Looks at the top record only to pick its kind; the kind's step removes it or moves it.
  const CUndoData* top = listOf(ARedo).getAt(0);
  if (top == nullptr) return false;
  return getUndoKindOps(top->dataType).step(*this, ARedo, ALayerIndex, ALayer, ABox);
}

bool CUndoMngrEx::stepImage(bool ARedo, CLayerData* ALayer, sBox& ABox) {
  if (ALayer == nullptr || ALayer->Image() == nullptr) {
    // A record whose layer or image is missing is dropped, so the list does not stay stuck on it.
    listOf(ARedo).deleteAt(0);
    return false;
  }
  if (!popImage(ARedo, *ALayer->Image(), ABox)) return false;
  // Only the restored region's caches are refreshed.
  ALayer->updateMipmapCaches(ABox);
  ALayer->updatePreview();
  return true;
}

bool CUndoMngrEx::stepByHandler(bool ARedo, int32_t& ALayerIndex, CLayerData* ALayer, sBox& ABox,
                                bool (IUndoHandler::*AStep)(std::unique_ptr<CUndoData>&,
                                                            CLayerData*, sBox&, int32_t&)) {
  // Without the document's handlers nothing can restore the record: it stays
  // where it is and the step fails.
  if (FHandler == nullptr) return false;
  // The record leaves its list before the handler runs; if the handler fails or throws, the record
  // is freed here and the step is lost. If the handler succeeds but releases the record, nothing
  // goes to the other list.
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  bool ok = false;
  try {
    ok = (FHandler->*AStep)(record, ALayer, ABox, ALayerIndex);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok && record != nullptr) addTo(!ARedo, std::move(record));
  return ok;
}

bool CUndoMngrEx::undoAlpha(bool ARedo, CLayerData& ALayer, sBox& ABox) {
  if (ALayer.Image() == nullptr) {
    // A record for a layer without an image is dropped.
    listOf(ARedo).deleteAt(0);
    return false;
  }
  CBlockVMTC& image = *ALayer.Image();
  // popRecord has already found a top record, so this extract is relied on to return it.
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  ABox = sBox{record->pos.x, record->pos.y, record->size.x, record->size.y};

  // The plane about to be replaced, for the opposite step.
  std::unique_ptr<CUndoData> opposite = makeOppositeRecord(*record, [&] {
    sBox box = ABox;
    auto made = std::make_unique<CUndoData>(record->layerID);
    return made->setAlpha(record->layerID, image, box, record->cmdName) ? std::move(made) : nullptr;
  });

  const bool ok = record->doAlpha(image);
  record.reset();
  // When doAlpha fails, the record and the opposite record are both freed and the caches are not
  // refreshed.
  if (!ok) return false;
  if (opposite != nullptr) addTo(!ARedo, std::move(opposite));
  ALayer.updateMipmapCaches(ABox);
  ALayer.updatePreview();
  return true;
}

bool CUndoMngrEx::undoCmd(bool ARedo, CLayerData* ALayer, sBox& ABox) {
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  ABox = record->getBox();
  bool ok = false;
  if (IsWholePictureCmd(record->cmdName)) {
    // Whole-picture records act on the owner's layer list, and the layers are chosen from the ID
    // block stored at push time.
    ok = ownerObj != nullptr && record->doCmd(*ownerObj);
  } else {
    // The layer found by the record's ID is the record's layer; it is used
    // rather than the stored reference, which cannot be checked.
    ok = ALayer != nullptr && DoLayerCmd(*ALayer, record->cmdName, ABox);
  }
  // On failure the extracted record is freed here, so it leaves both lists.
  if (!ok) return false;
  // The same record, flagged for the other side, serves as the opposite step.
  record->bNowRedo = !ARedo;
  addTo(!ARedo, std::move(record));
  return true;
}

// ---------------------------------------------------------------------------
// The kind table's operations

namespace detail::undo {

// Entries for kinds that do not accept this form of push; they refuse with no warning.
bool TRecordKinds::refuseLayerPush(CUndoMngrEx&, CLayerData&, sBox&, udCmdName,
                                   const std::vector<int32_t>*) {
  return false;
}

bool TRecordKinds::refuseGeneralPush(CUndoMngrEx&, TUndoPushArgs&) {
  return false;
}

bool TRecordKinds::pushImage(CUndoMngrEx& m, CLayerData& layer, sBox& box, udCmdName cmd,
                             const std::vector<int32_t>*) {
  return m.pushImageRecord(layer, box, cmd);
}

bool TRecordKinds::pushImageObject(CUndoMngrEx& m, TUndoPushArgs& args) {
  return m.pushImageData(args);
}

bool TRecordKinds::pushAlpha(CUndoMngrEx& m, CLayerData& layer, sBox& box, udCmdName cmd,
                             const std::vector<int32_t>*) {
  return m.pushAlphaData(layer, box, cmd);
}

bool TRecordKinds::pushCmd(CUndoMngrEx& m, CLayerData& layer, sBox& box, udCmdName cmd,
                           const std::vector<int32_t>* ids) {
  return m.pushCmdData(layer, box, cmd, ids);
}

bool TRecordKinds::pushValue(CUndoMngrEx& m, TUndoPushArgs& args) {
  // Value and complex records are held to the total cap; mask and ruler records below are not.
  return m.pushByHandler(args, uddtValue, &IUndoHandler::makeValueData, true);
}

bool TRecordKinds::pushComplex(CUndoMngrEx& m, TUndoPushArgs& args) {
  return m.pushByHandler(args, uddtComplex, &IUndoHandler::makeComplexData, true);
}

bool TRecordKinds::pushMask(CUndoMngrEx& m, TUndoPushArgs& args) {
  return m.pushByHandler(args, uddtMask, &IUndoHandler::makeMaskData, false);
}

bool TRecordKinds::pushRuler(CUndoMngrEx& m, TUndoPushArgs& args) {
  return m.pushByHandler(args, uddtRuler, &IUndoHandler::makeRulerData, false);
}

bool TRecordKinds::dropRecord(CUndoMngrEx& m, bool redo, int32_t&, CLayerData*, sBox&) {
  // For kinds that have no step, the record is dropped and the call reports failure.
  m.listOf(redo).deleteAt(0);
  return false;
}

bool TRecordKinds::stepImage(CUndoMngrEx& m, bool redo, int32_t&, CLayerData* layer, sBox& box) {
  return m.stepImage(redo, layer, box);
}

bool TRecordKinds::stepAlpha(CUndoMngrEx& m, bool redo, int32_t&, CLayerData* layer, sBox& box) {
  // Without a layer, the alpha record is dropped rather than left at the top.
  if (layer == nullptr) {
    m.listOf(redo).deleteAt(0);
    return false;
  }
  return m.undoAlpha(redo, *layer, box);
}

bool TRecordKinds::stepCmd(CUndoMngrEx& m, bool redo, int32_t&, CLayerData* layer, sBox& box) {
  return m.undoCmd(redo, layer, box);
}

bool TRecordKinds::stepValue(CUndoMngrEx& m, bool redo, int32_t& index, CLayerData* layer,
                             sBox& box) {
  return m.stepByHandler(redo, index, layer, box, &IUndoHandler::undoValue);
}

bool TRecordKinds::stepComplex(CUndoMngrEx& m, bool redo, int32_t& index, CLayerData* layer,
                               sBox& box) {
  return m.stepByHandler(redo, index, layer, box, &IUndoHandler::undoComplex);
}

bool TRecordKinds::stepMask(CUndoMngrEx& m, bool redo, int32_t& index, CLayerData* layer,
                            sBox& box) {
  return m.stepByHandler(redo, index, layer, box, &IUndoHandler::undoMask);
}

bool TRecordKinds::stepRuler(CUndoMngrEx& m, bool redo, int32_t& index, CLayerData* layer,
                             sBox& box) {
  return m.stepByHandler(redo, index, layer, box, &IUndoHandler::undoRuler);
}

}  // namespace detail::undo
