/*
 * Keeps a paint document's undo and redo history. CUndoData is one record: saved image tiles, a
 * saved alpha plane, a layer command, or a value, complex, mask or ruler record whose content the
 * document's IUndoHandler builds and restores. TUndoObject pairs a payload pointer with its kind
 * and an owned flag, so a record either frees its payload or only refers to it. CUndoList holds
 * records newest first at index 0. CUndoMngr pushes and pops image records; CUndoMngrEx adds
 * heavy-record and total limits, typed pushes, and pops that route each kind to its restorer.
 * Every successful push clears the redo list, and a successful pop puts a record for the opposite
 * step on the other list.
 */
#include "main/document/undoUty.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <unordered_set>
#include <utility>

#include "main/document/Layer.h"
#include "main/document/layer2.h"
#include "main/document/mask2.h"
#include "main/raster/ringBuf.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"
#include "platform/system/system.h"

namespace {

// Shown through ShowWarning whenever a push or a pop's opposite step fails for lack of memory.
constexpr const char* kUndoMemoryWarning = "メモリ不足によりアンドゥ情報の保存に失敗しました";
// Written to the debug output by makeImageOf when allocating or committing the copied image fails.
constexpr const char* kMakeImageOutOfMemory = "CUndoData::makeImage: out of memory!";

// Optional gate that addTop consults before every insertion; when one is set and it returns false,
// addTop throws bad_alloc as if the list could not grow. It is set through
// detail::SetUndoListGate.
std::atomic<detail::fptrUndoListGate> gUndoListGate{nullptr};

// Deletes p as the concrete type its kind names, so the right destructor runs; None and Paper are
// never owned and are skipped. Only reset calls it, and only when the object owns p.
void destroyObject(TUndoObjectKind kind, void* p) noexcept {
  switch (kind) {
    case TUndoObjectKind::None:
    case TUndoObjectKind::Paper:
      break;
    case TUndoObjectKind::Block:
      delete static_cast<TUndoBlock*>(p);
      break;
    case TUndoObjectKind::Text:
      delete static_cast<TUndoText*>(p);
      break;
    case TUndoObjectKind::Image:
      delete static_cast<CBlockVMTC*>(p);
      break;
    case TUndoObjectKind::TextImages:
      delete static_cast<TUndoTextImages*>(p);
      break;
    case TUndoObjectKind::Layer:
      delete static_cast<CLayerData*>(p);
      break;
    case TUndoObjectKind::LayerList:
      delete static_cast<TUndoLayerList*>(p);
      break;
    case TUndoObjectKind::LayerMngr:
      delete static_cast<CLayerMngr*>(p);
      break;
    case TUndoObjectKind::Mask:
      delete static_cast<CMaskData*>(p);
      break;
    case TUndoObjectKind::MaskMngr:
      delete static_cast<CMaskMngr*>(p);
      break;
    case TUndoObjectKind::Ruler:
      delete static_cast<TRulerData*>(p);
      break;
    case TUndoObjectKind::RulerMngr:
      delete static_cast<TRulerMngr*>(p);
      break;
    case TUndoObjectKind::FontList:
      delete static_cast<TFontList*>(p);
      break;
  }
}

// The whole-picture commands 12..15 act as 7..10.
udCmdName baseLayerCmd(udCmdName cmd) {
  // For example the first whole-picture command, 12, maps to 7, so DoLayerCmd needs only one case
  // per operation.
  if (cmd >= udcnCmdVisFlipLR && cmd <= udcnCmdVisRot180) return udCmdName(cmd - 5);
  return cmd;
}

bool isWholePictureCmd(udCmdName cmd) {
  return cmd >= udcnCmdVisFlipLR && cmd <= udcnCmdVisRot180;
}

// Box covering the whole raster image at the origin, such as {0, 0, 800, 600} for an 800 by 600
// image; a layer without an image gives an empty box.
sBox wholeImageBox(const CLayerData& layer) {
  const CBlockVMTC* image = layer.Image();
  return image == nullptr ? sBox{0, 0, 0, 0} : sBox{0, 0, image->Width(), image->Height()};
}

// A table of 32-bit values in a block, in the machine's byte order.
TUndoBlock makeIDBlock(const std::vector<int32_t>& ids) {
  // Two ids give an 8-byte block. An empty list gives an empty block, which still differs from
  // having no block: doCmd then matches no layer at all, while a record without a block applies to
  // every layer.
  TUndoBlock block(ids.size() * sizeof(int32_t));
  if (!ids.empty())
    std::copy_n(reinterpret_cast<const uint8_t*>(ids.data()), block.size(), block.data());
  return block;
}

// Reads only whole 4-byte groups, so a 10-byte block yields two ids and its last 2 bytes are
// ignored; repeated ids collapse into one entry.
std::unordered_set<int32_t> readIDBlock(const TUndoBlock& block) {
  std::unordered_set<int32_t> ids;
  for (size_t i = 0; i + sizeof(int32_t) <= block.size(); i += sizeof(int32_t)) {
    int32_t id;
    std::copy_n(block.data() + i, sizeof(int32_t), reinterpret_cast<uint8_t*>(&id));
    ids.insert(id);
  }
  return ids;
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
    // The opposite record restores the same layer slot, and its flipped bNowRedo marks it for the
    // other list.
    opposite->layerIdx = ARecord.layerIdx;
    opposite->bNowRedo = !ARecord.bNowRedo;
    return opposite;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TUndoObject

TUndoObject TUndoObject::block(TUndoBlock ABlock) {
  // The block is moved into a new heap object that the result owns, so it is freed on reset.
  return TUndoObject(std::make_unique<TUndoBlock>(std::move(ABlock)));
}

TUndoObject TUndoObject::text(std::string_view ATitle) {
  return TUndoObject(std::make_unique<TUndoText>(ATitle));
}

// The source is left empty and not owning, so only one of the two objects will ever free the
// payload.
TUndoObject::TUndoObject(TUndoObject&& AOther) noexcept
    : FObject(std::exchange(AOther.FObject, nullptr)),
      FKind(std::exchange(AOther.FKind, TUndoObjectKind::None)),
      FOwned(std::exchange(AOther.FOwned, false)) {}

// Frees what this object owned before taking over the other's payload; self-assignment is a no-op.
TUndoObject& TUndoObject::operator=(TUndoObject&& AOther) noexcept {
  if (this != &AOther) {
    reset();
    FObject = std::exchange(AOther.FObject, nullptr);
    FKind = std::exchange(AOther.FKind, TUndoObjectKind::None);
    FOwned = std::exchange(AOther.FOwned, false);
  }
  return *this;
}

TUndoObject::~TUndoObject() {
  reset();
}

// Makes an object that was only referred to owned from now on. Refused, with false, for an empty
// object or a paper, because destroyObject never deletes a paper.
bool TUndoObject::adopt() noexcept {
  if (FObject == nullptr || FKind == TUndoObjectKind::Paper) return false;
  FOwned = true;
  return true;
}

// Frees the payload only when owned; a reference is simply forgotten and the object it named stays
// alive.
void TUndoObject::reset() noexcept {
  if (FOwned) destroyObject(FKind, FObject);
  FObject = nullptr;
  FKind = TUndoObjectKind::None;
  FOwned = false;
}

// View into a block's bytes or a text's characters, valid only while this object still holds them;
// any other kind gives an empty view.
std::string_view TUndoObject::bytes() const noexcept {
  if (const TUndoBlock* b = get<TUndoBlock>())
    return std::string_view(reinterpret_cast<const char*>(b->data()), b->size());
  if (const TUndoText* t = get<TUndoText>()) return *t;
  return {};
}

// Bytes counted toward undo memory: papers and ruler kinds count 0, image collections skip null
// entries, and a layer list sums its entries recursively, whether owned or referenced.
uint64_t TUndoObject::memSize() const {
  switch (FKind) {
    case TUndoObjectKind::None:
    case TUndoObjectKind::Paper:
    case TUndoObjectKind::Ruler:
    case TUndoObjectKind::RulerMngr:
      return 0;
    case TUndoObjectKind::Block:
      return get<TUndoBlock>()->size();
    case TUndoObjectKind::Text:
      return get<TUndoText>()->size();
    case TUndoObjectKind::Image:
      return get<CBlockVMTC>()->getImageDataBytes();
    case TUndoObjectKind::TextImages: {
      uint64_t n = 0;
      for (const auto& image : *get<TUndoTextImages>())
        if (image != nullptr) n += image->getImageDataBytes();
      return n;
    }
    case TUndoObjectKind::Layer:
      return get<CLayerData>()->calcMemSize();
    case TUndoObjectKind::LayerList: {
      uint64_t n = 0;
      for (const TUndoObject& entry : get<TUndoLayerList>()->entries)
        n += entry.memSize();
      return n;
    }
    case TUndoObjectKind::LayerMngr:
      return get<CLayerMngr>()->calcMemSize();
    case TUndoObjectKind::Mask:
      return get<CMaskData>()->calcMemSize();
    case TUndoObjectKind::MaskMngr:
      return get<CMaskMngr>()->calcMemSize();
    case TUndoObjectKind::FontList:
      return get<TFontList>()->calcMemSize();
  }
  return 0;
}

// Blocks and texts are copied into new owned objects, and an empty object empties the copy. Any
// other kind cannot be duplicated: an owned one makes this return false with ACopy untouched,
// while a reference is shared, so the copy points at the same object without owning it.
bool TUndoObject::cloneInto(TUndoObject& ACopy) const {
  if (FObject == nullptr) {
    ACopy.reset();
    return true;
  }
  if (const TUndoBlock* b = get<TUndoBlock>()) {
    ACopy = block(*b);
    return true;
  }
  if (const TUndoText* t = get<TUndoText>()) {
    ACopy = text(*t);
    return true;
  }
  if (FOwned) return false;
  ACopy.reset();
  ACopy.FObject = FObject;
  ACopy.FKind = FKind;
  return true;
}

// ---------------------------------------------------------------------------
// TUndoLayerList

CLayerData* TUndoLayerList::getLayer(int32_t AIndex) const {
  // Null for an index outside the list or for an entry that holds something other than a layer.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return entries[size_t(AIndex)].get<CLayerData>();
}

void TUndoLayerList::addOwned(std::unique_ptr<CLayerData> ALayer) {
  // The list owns this layer and frees it with the list.
  entries.emplace_back(std::move(ALayer));
}

void TUndoLayerList::addReference(CLayerData& ALayer) {
  // The list only refers to this layer; it must outlive the list's use of it.
  entries.push_back(TUndoObject::reference(ALayer));
}

// ---------------------------------------------------------------------------
// DoLayerCmd

bool DoLayerCmd(CLayerData& ALayer, udCmdName ACmdName, sBox ABox) {
  // Applies a flip, invert or rotate-by-180 command to one layer. Each of these undoes itself when
  // applied a second time, which is why undoCmd runs the very same command to undo and to redo.
  // Commands outside the range give false; layer kinds other than raster and text are left
  // unchanged and report success.
  const udCmdName cmd = baseLayerCmd(ACmdName);
  if (cmd < udcnCmdFlipLR || cmd > udcnCmdNotAlpha) return false;

  switch (ALayer.LayerType()) {
    case ltRaster: {
      CBlockVMTC* image = ALayer.Image();
      if (image == nullptr) return false;
      const int32_t w = image->Width();
      const int32_t h = image->Height();
      // The image operations work on their own copy, box, and the mipmap caches are refreshed from
      // the untouched caller's box.
      const sBox changed = ABox;
      sBox box = ABox;
      bool ok = true;
      switch (cmd) {
        case udcnCmdFlipLR:
          // The view is mirrored within the image width so it keeps covering the same pixels:
          // width 1000, view at x 100 with width 300 moves to 1000 - 100 - 300 = 600, and pixels
          // 100..400 now sit at 600..900.
          ALayer.viewPos.x = w - ALayer.viewPos.x - ALayer.viewSize.x;
          ok = image->flipLR(box);
          break;
        case udcnCmdFlipTB:
          ALayer.viewPos.y = h - ALayer.viewPos.y - ALayer.viewSize.y;
          ok = image->flipTB(box);
          break;
        case udcnCmdNot:
          // XOR with this mask flips the low 24 bits of each pixel in the box; a second XOR with
          // the same mask restores them.
          ok = image->effectXor(box, 0x00FFFFFFu);
          break;
        case udcnCmdRot180:
          ALayer.viewPos.x = w - ALayer.viewPos.x - ALayer.viewSize.x;
          ALayer.viewPos.y = h - ALayer.viewPos.y - ALayer.viewSize.y;
          ok = image->rot180(box);
          break;
        default:  // udcnCmdNotAlpha
          // Here the XOR flips only the top 8 bits, again restored by repeating it.
          ok = image->effectXor(box, 0xFF000000u);
          break;
      }
      // The caches and preview are refreshed even when the image operation reported failure.
      ALayer.updateMipmapCaches(changed);
      ALayer.updatePreview();
      return ok;
    }
    case ltText: {
      // Text is mirrored within the view size, not the image size: view width 500 and a text box
      // at x 50 with width 100 gives 500 - 50 - 100 = 350.
      const int32_t vw = ALayer.viewSize.x;
      const int32_t vh = ALayer.viewSize.y;
      sBox tb = ALayer.textBox();
      TPoint org = ALayer.textDstPos();
      const bool mirrorX = cmd == udcnCmdFlipLR || cmd == udcnCmdRot180;
      const bool mirrorY = cmd == udcnCmdFlipTB || cmd == udcnCmdRot180;
      if (cmd == udcnCmdNot) {
        // Inverting the text colours rebuilds the glyphs, which needs the text
        // tool; until it exists the command cannot be applied to a text layer.
        return false;
      }
      if (mirrorX) {
        tb.x = vw - tb.x - tb.w;
        // The destination point is mirrored with the text box's width, so it keeps the same offset
        // from the box.
        org.x = vw - org.x - tb.w;
      }
      if (mirrorY) {
        tb.y = vh - tb.y - tb.h;
        org.y = vh - org.y - tb.h;
      }
      ALayer.setTextBox(tb);
      ALayer.setTextDstPos(org);
      return true;
    }
    // Other layer kinds have nothing these commands change, so they count as done.
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// CUndoData

CUndoData::CUndoData(int32_t ALayerID) : layerID(ALayerID) {}

// The box is aligned in place with CBlockImage::AlignBoxTo32, so the caller's box changes too, and
// the image is sized to the aligned box. An empty box or a failed allocation leaves the record
// without an image, which callers detect through hasImage.
CUndoData::CUndoData(int32_t ALayerID, sBox& ABox, udCmdName ACmdName)
    : layerID(ALayerID), cmdName(ACmdName) {
  CBlockImage::AlignBoxTo32(ABox);
  setBox(ABox);
  if (ABox.w <= 0 || ABox.h <= 0) return;
  try {
    auto made = std::make_unique<CBlockVMTC>(ABox.w, ABox.h);
    // An image that comes out disabled is discarded, so a record never holds an unusable image.
    if (made->isEnable()) image = std::move(made);
  } catch (const std::bad_alloc&) {
    // Left without an image: the push that asked reports the shortage.
  }
}

// Returns null whenever any part cannot be duplicated or memory runs out, so CUndoList::copy can
// abandon a whole copy rather than keep a partial one.
std::unique_ptr<CUndoData> CUndoData::clone(const CUndoData& ASource) {
  // A record cannot duplicate what it owns beside blocks; dropping it would
  // leave a copy that cannot restore what the source restores.
  if (ASource.dataObj.owns()) return nullptr;
  try {
    auto copy = std::make_unique<CUndoData>(ASource.layerID);
    copy->enable = ASource.enable;
    copy->pos = ASource.pos;
    copy->size = ASource.size;
    copy->dataType = ASource.dataType;
    copy->cmdName = ASource.cmdName;
    copy->dataVal0 = ASource.dataVal0;
    copy->dataVal1 = ASource.dataVal1;
    copy->dataVal2 = ASource.dataVal2;
    copy->dataVal3 = ASource.dataVal3;
    if (!ASource.dataPtr.cloneInto(copy->dataPtr)) return nullptr;
    for (size_t i = 0; i < ASource.dataValObj.size(); ++i)
      if (!ASource.dataValObj[i].cloneInto(copy->dataValObj[i])) return nullptr;
    if (ASource.image != nullptr) {
      // A copied image that comes out disabled counts as a failed copy.
      copy->image = std::make_unique<CBlockVMTC>(*ASource.image);
      if (!copy->image->isEnable()) return nullptr;
    }
    if (ASource.dataImage != nullptr) {
      copy->dataImage = std::make_unique<CBlockVMTC>(*ASource.dataImage);
      if (!copy->dataImage->isEnable()) return nullptr;
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CUndoData::~CUndoData() = default;

// Heavy records are the ones CUndoMngrEx limits by count: any record holding an image, or one
// whose update type carries the udutHeavy flag.
bool CUndoData::isHeavy() const {
  return image != nullptr || (getUpdateType() & udutHeavy) != 0;
}

void CUndoData::setBox(const sBox& ABox) {
  pos = TPoint{ABox.x, ABox.y};
  size = sSize{ABox.w, ABox.h};
}

sBox CUndoData::getBox() const {
  // With an image, the image's size, which is the aligned size, overrides the stored size.
  if (image != nullptr) return sBox{pos.x, pos.y, image->Width(), image->Height()};
  return sBox{pos.x, pos.y, size.x, size.y};
}

std::unique_ptr<CBlockVMTC> CUndoData::setImage(std::unique_ptr<CBlockVMTC> AImage) {
  // The previous image, null if none, goes back to the caller; pushImageData relies on this to
  // take its image back out.
  std::swap(image, AImage);
  return AImage;
}

void CUndoData::swapValue01() {
  std::swap(dataVal0, dataVal1);
  std::swap(dataValObj[0], dataValObj[1]);
}

int32_t CUndoData::__replaceLayerID(int32_t AID) {
  // Returns the ID the record had before.
  return std::exchange(layerID, AID);
}

// Turns the record into an image record that owns AImage and places it at ABox's corner, keeping
// the layer's index for the pop.
void CUndoData::setImage(int32_t AIndex, int32_t ALayerID, std::unique_ptr<CBlockVMTC> AImage,
                         const sBox& ABox, udCmdName ACmdName) {
  image = std::move(AImage);
  enable = true;
  layerID = ALayerID;
  cmdName = ACmdName;
  dataType = uddtImage;
  setBox(ABox);
  layerIdx = AIndex;
}

void CUndoData::setCmd(int32_t ALayerID, const sBox& ABox, udCmdName ACmdName) {
  // A command record carries no pixels, so any saved image is freed.
  image.reset();
  enable = true;
  layerID = ALayerID;
  cmdName = ACmdName;
  dataType = uddtCmd;
  setBox(ABox);
}

void CUndoData::setValue(int32_t ALayerID, udCmdName ACmdName, int32_t AVal0, int32_t AVal1,
                         int32_t AVal2, int32_t AVal3) {
  image.reset();
  enable = true;
  layerID = ALayerID;
  cmdName = ACmdName;
  dataType = uddtValue;
  dataVal0.all = AVal0;
  dataVal1.all = AVal1;
  dataVal2.all = AVal2;
  dataVal3.all = AVal3;
}

bool CUndoData::setAlpha(int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox,
                         udCmdName ACmdName) {
  // Returns false, leaving the record unchanged, when the image is disabled or the clipped box
  // misses it. The plane holds one byte per pixel of the clipped box, which doAlpha checks against
  // width times height.
  if (!AImage.isEnable()) return false;
  sBox box = ABox;
  if (!AImage.clipping(box)) return false;
  SByteRect plane;
  ByteRectInit(plane);
  if (!ByteRectSaveAlpha(plane, AImage, box)) {
    ByteRectFree(plane);
    // Failing to save the plane is treated as running out of memory, so the pushing caller shows
    // the memory warning.
    throw std::bad_alloc();
  }
  TUndoBlock bytes;
  try {
    // Copying into the block may throw; the plane is freed on that path before the exception goes
    // on, and also after a successful copy.
    bytes.assign(plane.data, plane.data + ByteRectByteSize(plane));
  } catch (...) {
    ByteRectFree(plane);
    throw;
  }
  ByteRectFree(plane);

  // The record's fields change only once the bytes are ready, so a throw above leaves the record
  // as it was; ABox is updated to the clipped box only on success.
  image.reset();
  enable = true;
  layerID = ALayerID;
  cmdName = ACmdName;
  dataType = uddtAlpha;
  setBox(box);
  dataPtr = TUndoObject::block(std::move(bytes));
  ABox = box;
  return true;
}

void CUndoData::setAttr(bool AEnable, int32_t ALayerID, udDataType ADataType, udCmdName ACmdName,
                        int32_t AVal0, int32_t AVal1, int32_t AVal2, int32_t AVal3) {
  // Image, box and objects are left untouched.
  enable = AEnable;
  layerID = ALayerID;
  dataType = ADataType;
  cmdName = ACmdName;
  dataVal0.all = AVal0;
  dataVal1.all = AVal1;
  dataVal2.all = AVal2;
  dataVal3.all = AVal3;
}

namespace {

// The tiles of the box of src into dst at (0, 0).
bool copyTiles(CBlockVMTC& dst, const CBlockVMTC& src, sBox& box) {
  // The box is widened to block boundaries in place, so the caller's box reports what was really
  // copied; the copy lands at dst's origin, which therefore stands for the box's corner.
  src.convToBlockBound(box);
  return dst.simpleCopy(src, TPoint{0, 0}, box);
}

bool copyTilesBack(const CBlockVMTC& saved, CBlockVMTC& dst, TPoint at) {
  // The whole saved image goes back with its origin at at, the inverse of copyTiles.
  return dst.simpleCopy(saved, at, sBox{0, 0, saved.Width(), saved.Height()});
}

bool makeImageOf(std::unique_ptr<CBlockVMTC>& slot, int32_t w, int32_t h, const CBlockVMTC& src,
                 sBox& box) {
  // The old image is freed first, so on any failure the slot is left empty.
  slot.reset();
  try {
    auto made = std::make_unique<CBlockVMTC>(w, h);
    if (!made->isEnable()) throw std::bad_alloc();
    bool copied = false;
    {
      // The scope counts commit failures during the copy; any failure is handled like an
      // allocation failure, while a plain false from copyArea returns false without the debug
      // message.
      CCommitWarningScope commits;
      TPoint at{0, 0};
      copied = made->copyArea(src, at, box);
      if (commits.failures() > 0) throw std::bad_alloc();
    }
    if (!copied) return false;
    slot = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    platform::DebugWrite(kMakeImageOutOfMemory);
    return false;
  }
}

}  // namespace

bool CUndoData::copy(const CBlockVMTC& ASource, sBox& ABox) {
  // The record is marked enabled even when there is no image to copy into.
  enable = true;
  if (image == nullptr) return false;
  return copyTiles(*image, ASource, ABox);
}

bool CUndoData::copyTo(CBlockVMTC& ADest) const {
  if (image == nullptr) return false;
  return copyTilesBack(*image, ADest, pos);
}

bool CUndoData::makeImage(int32_t w, int32_t h, const CBlockVMTC& ASource, sBox& ABox) {
  // The record is enabled only when the new image was made and filled.
  if (!makeImageOf(image, w, h, ASource, ABox)) return false;
  enable = true;
  return true;
}

bool CUndoData::makeOptImage(int32_t w, int32_t h, const CBlockVMTC& ASource, sBox& ABox) {
  if (!makeImageOf(dataImage, w, h, ASource, ABox)) return false;
  enable = true;
  return true;
}

bool CUndoData::copyOptImage(const CBlockVMTC& ASource, sBox& ABox) {
  enable = true;
  if (dataImage == nullptr) return false;
  return copyTiles(*dataImage, ASource, ABox);
}

bool CUndoData::copyOptImageTo(CBlockVMTC& ADest) const {
  if (dataImage == nullptr) return false;
  return copyTilesBack(*dataImage, ADest, pos);
}

bool CUndoData::doCmd(CLayerMngr& ALayerList) const {
  // Applies the command to every layer of the list, or only to layers named in the record's ID
  // block, using each layer's whole image box. A failing layer does not stop the loop, so every
  // named layer is tried; any failure makes the result false.
  if (dataType != uddtCmd) return false;
  const TUndoBlock* named = dataPtr.get<TUndoBlock>();
  const std::unordered_set<int32_t> ids =
      named != nullptr ? readIDBlock(*named) : std::unordered_set<int32_t>{};
  bool ok = true;
  for (const auto& layer : ALayerList) {
    if (layer == nullptr) continue;
    if (named != nullptr && ids.count(layer->getUniqueID()) == 0) continue;
    if (!DoLayerCmd(*layer, cmdName, wholeImageBox(*layer))) ok = false;
  }
  return ok;
}

bool CUndoData::doCmd() const {
  // Uses the layer held in dataObj and the record's own box.
  CLayerData* layer = dataObj.get<CLayerData>();
  if (layer == nullptr) return false;
  return DoLayerCmd(*layer, cmdName, sBox{pos.x, pos.y, size.x, size.y});
}

bool CUndoData::doAlpha(CBlockVMTC& AImage) const {
  if (!enable || dataType != uddtAlpha) return false;
  TUndoBlock* plane = dataPtr.get<TUndoBlock>();
  // The plane must hold exactly width times height bytes, computed in 64 bits so no product
  // overflows: a 64 by 32 plane needs 2048 bytes. An empty size or a missing block fails before
  // any pixel changes.
  if (plane == nullptr || uint64_t(plane->size()) != uint64_t(size.x) * uint64_t(size.y) ||
      size.x <= 0 || size.y <= 0)
    return false;
  const SByteRect r{size.x, size.y, plane->data()};
  return ByteRectRestoreAlpha(r, AImage, sBox{pos.x, pos.y, size.x, size.y});
}

uint64_t CUndoData::getUsedMemSize() const {
  // A disabled record counts nothing. Images always count; the rest depends on the record's kind.
  if (!enable) return 0;
  uint64_t n = 0;
  if (image != nullptr) n += image->getImageDataBytes();
  if (dataImage != nullptr) n += dataImage->getImageDataBytes();
  switch (dataType) {
    case uddtAlpha:
      // One byte per pixel of the saved alpha box.
      if (dataPtr.get<TUndoBlock>() != nullptr) n += uint64_t(size.x) * uint64_t(size.y);
      break;
    case uddtComplex:
      switch (cmdName) {
        // For these adding commands the payload counts only while bNowRedo is set; for the
        // deleting commands below only while it is clear; the other listed commands always count
        // theirs.
        case udcnComplexAddLayer:
        case udcnComplexDupLayer:
        case udcnComplexPasteLayer:
        case udcnComplexPasteTextLayer:
        case udcnComplexAddTextLayer:
          if (bNowRedo) n += dataObj.memSize();
          break;
        case udcnComplexMoveLayerPos:
        case udcnComplexMoveLayerSelectPos:
        case udcnComplexReplaceLayer:
        case udcnComplexRasterizeTextLayer:
          n += dataObj.memSize();
          break;
        case udcnComplexDelLayer:
        case udcnComplexDelLayerGroup:
          if (!bNowRedo) n += dataObj.memSize();
          break;
        case udcnComplexLayerBindClippingGroup:
        case udcnComplexBindLayer:
        case udcnComplexBindAllLayers:
        case udcnComplexBindLayerGroup:
        case udcnComplexDelGroupLayers:
        case udcnComplexMoveLayerGroupPos:
        case udcnComplexMoveLayerGroupSelPos:
        case udcnComplexMoveLayerLinkPos:
        case udcnComplexMoveLayerLinkSelPos:
        case udcnComplexEditTextLayer:
        case udcnComplexResize:
        case udcnComplexCrop:
          n += dataObj.memSize();
          break;
        case udcnComplexReso:
          // This command also counts the object in the first value slot.
          n += dataObj.memSize() + dataValObj[0].memSize();
          break;
        case udcnComplexSplitWithMask:
          if (bNowRedo) n += dataObj.memSize();
          n += dataPtr.memSize();  // the source's alpha plane, one byte per pixel
          break;
        default:
          break;
      }
      break;
    case uddtMask:
      if (cmdName == udcnMaskInsert2 || cmdName == udcnMaskPaste)
        if (dataObj.get<CMaskData>() != nullptr) n += dataObj.memSize();
      break;
    default:
      break;
  }
  return n;
}

// ---------------------------------------------------------------------------
// CUndoList

CUndoList::CUndoList(int32_t ALimit, bool ACanExtend)
    : FCapacity(std::max(ALimit, 4)), bCanExtend(ACanExtend) {}

// Destroying the list destroys every record it still owns.
CUndoList::~CUndoList() {
  deleteAll();
}

void CUndoList::changeLimit(int32_t ALimit, bool ACanExtend) {
  FCapacity = std::max(ALimit, 4);
  bCanExtend = ACanExtend;
}

bool CUndoList::deleteAt(int32_t AIndex) {
  // An index out of range gives false; otherwise the record is destroyed before the call returns.
  if (AIndex < 0 || AIndex >= Count()) return false;
  auto it = FItems.begin() + AIndex;
  std::unique_ptr<CUndoData> gone = std::move(*it);
  FItems.erase(it);
  return true;
}

std::unique_ptr<CUndoData> CUndoList::extract(int32_t AIndex) {
  // Hands the record to the caller and removes it; null for an index out of range.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  auto it = FItems.begin() + AIndex;
  std::unique_ptr<CUndoData> record = std::move(*it);
  FItems.erase(it);
  return record;
}

CUndoData* CUndoList::getAt(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[size_t(AIndex)].get();
}

int32_t CUndoList::deleteAll() {
  // Returns how many records were removed.
  const int32_t n = Count();
  while (!FItems.empty())
    FItems.pop_back();
  return n;
}

void CUndoList::deleteBottom() {
  // The oldest record sits at the back of the deque.
  if (!FItems.empty()) FItems.pop_back();
}

void CUndoList::addTop(std::unique_ptr<CUndoData>&& ARecord) {
  // A null record is ignored. New records go to the front, so index 0 is always the newest. A
  // fixed list at capacity drops its oldest record first; an extendable list never drops anything
  // here and leaves its limits to CUndoMngrEx.
  if (ARecord == nullptr) return;
  if (!bCanExtend && Count() >= FCapacity) deleteBottom();
  const detail::fptrUndoListGate gate = gUndoListGate.load(std::memory_order_acquire);
  if (gate != nullptr && !gate()) throw std::bad_alloc();
  // Inserting at an end of a deque changes nothing when it throws, so a
  // record that does not fit is still the caller's.
  FItems.push_front(std::move(ARecord));
}

detail::fptrUndoListGate detail::SetUndoListGate(fptrUndoListGate gate) {
  // Returns the gate set before, so the caller can put it back.
  return gUndoListGate.exchange(gate, std::memory_order_acq_rel);
}

bool CUndoList::copy(const CUndoList& AOther) {
  // All or nothing: records are cloned into a separate deque, and this list changes only once
  // every record cloned; on failure it keeps its old contents. Capacity and extendability are
  // copied along with the records.
  if (&AOther == this) return true;
  std::deque<std::unique_ptr<CUndoData>> items;
  for (const auto& record : AOther.FItems) {
    std::unique_ptr<CUndoData> copy = CUndoData::clone(*record);
    if (copy == nullptr) return false;
    items.push_back(std::move(copy));
  }
  deleteAll();
  FItems = std::move(items);
  FCapacity = AOther.FCapacity;
  bCanExtend = AOther.bCanExtend;
  return true;
}

void CUndoList::swap(CUndoList& AOther) noexcept {
  // Swaps records and limits without copying any record.
  FItems.swap(AOther.FItems);
  std::swap(FCapacity, AOther.FCapacity);
  std::swap(bCanExtend, AOther.bCanExtend);
}

uint64_t CUndoList::getUsedMemSize() const {
  uint64_t n = 0;
  for (const auto& record : FItems)
    n += record->getUsedMemSize();
  return n;
}

// ---------------------------------------------------------------------------
// CUndoMngr

CUndoMngr::CUndoMngr(int32_t AUndoMax, int32_t ARedoMax)
    : undoMaxCnt(AUndoMax),
      redoMaxCnt(ARedoMax),
      undoList(AUndoMax, false),
      redoList(ARedoMax, false) {}

// The lists were made fixed with capacity max(limit, 4), so addTop drops the oldest record once a
// list is full.
CUndoMngr::~CUndoMngr() = default;

int32_t CUndoMngr::cleanUndoLimit() {
  // Trims the undo list to undoMaxCnt records, a negative limit counting as 0, and returns how
  // many were dropped. A limit of 2 trims even though the list itself can hold 4.
  int32_t n = 0;
  while (undoList.Count() > std::max(undoMaxCnt, 0)) {
    undoList.deleteBottom();
    ++n;
  }
  return n;
}

bool CUndoMngr::copy(const CUndoMngr& AOther) {
  // Copies into temporary lists first, so a failed copy leaves this manager unchanged.
  if (&AOther == this) return true;
  CUndoList undo(0, false);
  CUndoList redo(0, false);
  if (!undo.copy(AOther.undoList) || !redo.copy(AOther.redoList)) return false;
  // Both copies are complete; only now does this manager change.
  undoList.swap(undo);
  redoList.swap(redo);
  undoMaxCnt = AOther.undoMaxCnt;
  redoMaxCnt = AOther.redoMaxCnt;
  return true;
}

void CUndoMngr::addUndo(std::unique_ptr<CUndoData>&& ARecord) {
  // New records go to the front of the undo list, which is the end that popUndoData takes from.
  undoList.addTop(std::move(ARecord));
}

void CUndoMngr::addRedo(std::unique_ptr<CUndoData>&& ARecord) {
  redoList.addTop(std::move(ARecord));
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

std::unique_ptr<CUndoData> CUndoMngr::popUndoData() {
  // Hands the newest undo record to the caller and removes it; null when the list is empty.
  return undoList.extract(0);
}

std::unique_ptr<CUndoData> CUndoMngr::popRedoData() {
  return redoList.extract(0);
}

bool CUndoMngr::pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox) {
  // Same as the overload below with no command name.
  return pushUndo(AIndex, ALayerID, AImage, ABox, udcnNothing);
}

bool CUndoMngr::pushUndo(int32_t AIndex, int32_t ALayerID, const CBlockVMTC& AImage, sBox& ABox,
                         udCmdName ACmdName) {
  // Saves the pixels of a box before an edit. The record's constructor aligns box in place, so the
  // tiles copied and the box handed back in ABox are the clipped, aligned box. Any bad_alloc,
  // including one from the list gate, shows the warning and returns false with the lists
  // unchanged.
  if (!isUndoEnable() || !AImage.isEnable()) return false;
  // Only the part on the image can be saved and put back; a box reaching
  // past the image would otherwise come back shifted.
  sBox box = ABox;
  if (!AImage.clipping(box)) return false;
  try {
    auto record = std::make_unique<CUndoData>(ALayerID, box, ACmdName);
    if (!record->hasImage()) throw std::bad_alloc();
    record->setIndex(AIndex);
    sBox tiles = box;
    if (!record->copy(AImage, tiles)) throw std::bad_alloc();
    ABox = box;
    addUndo(std::move(record));
    // A new edit ends the redo branch, so the redo list is cleared after the total is trimmed.
    cleanUndoLimit();
    cleanRedoAll();
    return true;
  } catch (const std::bad_alloc&) {
    ShowWarning(kUndoMemoryWarning);
    return false;
  }
}

bool CUndoMngr::popImage(bool ARedo, CBlockVMTC& AImage, sBox& ABox) {
  // The newest record of the chosen list is taken out; if it holds no image it is discarded and
  // the step fails.
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  if (record == nullptr || !record->hasImage()) return false;
  ABox = record->getBox();

  // The pixels about to be replaced, for the opposite step.
  std::unique_ptr<CUndoData> opposite = makeOppositeRecord(*record, [&] {
    sBox box = ABox;
    auto made = std::make_unique<CUndoData>(record->layerID, box, record->cmdName);
    // The opposite record uses the same box as the record being restored, so it saves exactly the
    // pixels that will be overwritten.
    return made->hasImage() && made->copy(AImage, box) ? std::move(made) : nullptr;
  });

  const bool ok = record->copyTo(AImage);
  // The restored record is freed before the opposite record is added; the opposite record goes to
  // the other list only when the restore succeeded.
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
  // Sum over both lists, each record counted by CUndoData::getUsedMemSize.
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
  // Both lists become extendable, so addTop never drops records by capacity; instead addTopLimited
  // caps heavy records and cleanUndoLimit caps the total.
  undoList.changeLimit(AUndoMax, true);
  redoList.changeLimit(ARedoMax, true);
}

CUndoMngrEx::~CUndoMngrEx() = default;

int32_t CUndoMngrEx::getHeavyCount(const CUndoList& AList) {
  // Visits every record, so the cost grows with the list's length.
  int32_t n = 0;
  for (int32_t i = 0; i < AList.Count(); ++i)
    if (AList.getAt(i)->isHeavy()) ++n;
  return n;
}

void CUndoMngrEx::addTopLimited(CUndoList& AList, int32_t ALimit,
                                std::unique_ptr<CUndoData>&& ARecord) {
  // A null record is ignored; a fixed list falls back to addTop's capacity rule.
  if (ARecord == nullptr) return;
  if (!AList.canExtend()) {
    AList.addTop(std::move(ARecord));
    return;
  }
  // Drops oldest records, light ones included, until fewer than ALimit heavy remain, so after the
  // push the list holds at most ALimit heavy ones when the new record is heavy. With limit 2 and,
  // newest first, heavy, light, heavy, only the bottom heavy record goes. A limit of 0 or less
  // empties the list.
  int32_t heavy = getHeavyCount(AList);
  while (AList.Count() > 0 && heavy >= ALimit) {
    if (AList.getAt(AList.Count() - 1)->isHeavy()) --heavy;
    AList.deleteBottom();
  }
  AList.addTop(std::move(ARecord));
}

void CUndoMngrEx::trimHeavy(CUndoList& AList, int32_t ALimit) {
  // Used when a limit changes: unlike addTopLimited it keeps up to ALimit heavy records, since
  // nothing is added afterwards.
  int32_t heavy = getHeavyCount(AList);
  while (AList.Count() > 0 && heavy > ALimit) {
    if (AList.getAt(AList.Count() - 1)->isHeavy()) --heavy;
    AList.deleteBottom();
  }
}

void CUndoMngrEx::addUndo(std::unique_ptr<CUndoData>&& ARecord) {
  addTopLimited(undoList, undoMaxCnt, std::move(ARecord));
}

void CUndoMngrEx::addRedo(std::unique_ptr<CUndoData>&& ARecord) {
  addTopLimited(redoList, redoMaxCnt, std::move(ARecord));
}

int32_t CUndoMngrEx::cleanUndoLimit() {
  // Total cap is undoMaxCnt plus the extension count, summed in 64 bits so it cannot overflow and
  // clamped at 0: 50 plus 10 allows 60 records.
  const int64_t cap = std::max<int64_t>(int64_t(undoMaxCnt) + autoExtCnt, 0);
  int32_t n = 0;
  while (undoList.Count() > cap) {
    undoList.deleteBottom();
    ++n;
  }
  return n;
}

bool CUndoMngrEx::copy(const CUndoMngr& AOther) {
  // The owner layer list is copied as well when the source is also a CUndoMngrEx.
  if (!CUndoMngr::copy(AOther)) return false;
  if (const auto* other = dynamic_cast<const CUndoMngrEx*>(&AOther)) ownerObj = other->ownerObj;
  return true;
}

CLayerMngr* CUndoMngrEx::__replaceOwner(CLayerMngr* ALayerList) {
  // Returns the owner list set before.
  return std::exchange(ownerObj, ALayerList);
}

bool CUndoMngrEx::changeLimit(int32_t AUndoMax, int32_t ARedoMax) {
  // An undo limit of 0 or less switches off both lists, and redo never exceeds undo: (10, 20)
  // becomes (10, 10) and (0, 5) becomes (0, 0). Only a list whose limit changed is trimmed, and
  // the result tells whether anything changed.
  if (AUndoMax <= 0) {
    AUndoMax = 0;
    ARedoMax = 0;
  }
  ARedoMax = std::clamp(ARedoMax, 0, AUndoMax);
  bool changed = false;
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

bool CUndoMngrEx::getTopUndo(CUndoData*& ARecord) const {
  // Points at the newest record without removing it; null and false when the list is empty.
  ARecord = undoList.getAt(0);
  return ARecord != nullptr;
}

bool CUndoMngrEx::getTopRedo(CUndoData*& ARecord) const {
  ARecord = redoList.getAt(0);
  return ARecord != nullptr;
}

int32_t CUndoMngrEx::getTopUndoLayerID() const {
  // -1 when the list is empty.
  const CUndoData* top = undoList.getAt(0);
  return top == nullptr ? -1 : top->layerID;
}

int32_t CUndoMngrEx::getTopRedoLayerID() const {
  const CUndoData* top = redoList.getAt(0);
  return top == nullptr ? -1 : top->layerID;
}

bool CUndoMngrEx::popUndo() {
  // Discards the newest record without applying it; false when there is none.
  return undoList.deleteAt(0);
}

bool CUndoMngrEx::popRedo() {
  return redoList.deleteAt(0);
}

// ---- Pushes

void CUndoMngrEx::commitPush(std::unique_ptr<CUndoData>& ARecord, bool ACapTotal) {
  // Moves the record out, so ARecord is null afterwards. ACapTotal decides whether the total cap
  // is applied; the redo list is cleared either way.
  addUndo(std::move(ARecord));
  if (ACapTotal) cleanUndoLimit();
  cleanRedoAll();
}

bool CUndoMngrEx::pushImageRecord(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  // A layer without an image cannot be saved; otherwise the base push records the layer's index
  // and ID.
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  return CUndoMngr::pushUndo(ALayer.getIndex(), ALayer.getUniqueID(), *image, ABox, ACmdName);
}

bool CUndoMngrEx::pushAlphaData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  try {
    auto record = std::make_unique<CUndoData>(ALayer.getUniqueID());
    // setAlpha gives false for a disabled image or a box off the image; that fails quietly,
    // without the memory warning.
    if (!record->setAlpha(ALayer.getUniqueID(), *image, ABox, ACmdName)) return false;
    record->setIndex(ALayer.getIndex());
    commitPush(record, true);
    return true;
  } catch (const std::bad_alloc&) {
    ShowWarning(kUndoMemoryWarning);
    return false;
  }
}

bool CUndoMngrEx::pushCmdData(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                              const std::vector<int32_t>* ALayerIDs) {
  try {
    auto record = std::make_unique<CUndoData>(ALayer.getUniqueID());
    record->setCmd(ALayer.getUniqueID(), ABox, ACmdName);
    record->setIndex(ALayer.getIndex());
    record->dataObj = TUndoObject::reference(ALayer);
    if (isWholePictureCmd(ACmdName)) {
      // The whole-picture commands of the visible layers and of all layers are
      // the same commands: the record names the layers that take part, so
      // that undo touches exactly those.
      std::vector<int32_t> ids;
      if (ALayerIDs != nullptr) {
        ids = *ALayerIDs;
      } else if (ownerObj != nullptr) {
        for (const auto& layer : *ownerObj)
          if (layer != nullptr) ids.push_back(layer->getUniqueID());
      }
      record->dataPtr = TUndoObject::block(makeIDBlock(ids));
    }
    commitPush(record, true);
    return true;
  } catch (const std::bad_alloc&) {
    ShowWarning(kUndoMemoryWarning);
    return false;
  }
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  // The command's kind, from getUndoCmdKind, chooses the record type; value, complex, mask and
  // ruler commands need the overloads further down and give false here.
  if (!isUndoEnable()) return false;
  switch (getUndoCmdKind(ACmdName)) {
    case uddtImage:
      return pushImageRecord(ALayer, ABox, ACmdName);
    case uddtAlpha:
      return pushAlphaData(ALayer, ABox, ACmdName);
    case uddtCmd:
      return pushCmdData(ALayer, ABox, ACmdName, nullptr);
    default:
      return false;
  }
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                           const std::vector<int32_t>& ALayerIDs) {
  // Only whole-picture commands accept an explicit layer list.
  if (!isUndoEnable() || !isWholePictureCmd(ACmdName)) return false;
  return pushCmdData(ALayer, ABox, ACmdName, &ALayerIDs);
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, int32_t AV1, int32_t AV2, udCmdName ACmdName) {
  // Plain numbers travel with empty objects, so the builder sees no payload.
  TUndoObject none1;
  TUndoObject none2;
  return pushValueForm(ALayer, none1, none2, AV1, AV2, ACmdName);
}

bool CUndoMngrEx::pushUndo(CLayerData& ALayer, TUndoObject&& AV1, TUndoObject&& AV2,
                           udCmdName ACmdName) {
  // The objects travel with zero numbers; the handler may take them, and if building fails they
  // are given back.
  return pushValueForm(ALayer, AV1, AV2, 0, 0, ACmdName);
}

bool CUndoMngrEx::pushValueForm(CLayerData& ALayer, TUndoObject& AV1Obj, TUndoObject& AV2Obj,
                                int32_t AV1, int32_t AV2, udCmdName ACmdName) {
  // Only value commands pass; the arguments name the layer so the value builder can read from it.
  if (!isUndoEnable() || getUndoCmdKind(ACmdName) != uddtValue) return false;
  TUndoPushArgs args{ACmdName, &ALayer, AV1Obj, AV2Obj, AV1, AV2, 0, 0, nullptr};
  return pushByHandler(uddtValue, args);
}

bool CUndoMngrEx::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                           TUndoParam p2, TUndoParam p3, TUndoObject&& APointer) {
  // No box: the record keeps the box the builder sets, if any.
  return pushGeneral(AObject, ACmdName, p0, p1, p2, p3, nullptr, APointer);
}

bool CUndoMngrEx::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                           TUndoParam p2, TUndoParam p3, const sBox& ABox, TUndoObject&& APointer) {
  // The box overrides whatever box the builder sets.
  return pushGeneral(AObject, ACmdName, p0, p1, p2, p3, &ABox, APointer);
}

bool CUndoMngrEx::pushGeneral(TUndoObject& AObject, udCmdName ACmdName, TUndoParam p0,
                              TUndoParam p1, TUndoParam p2, TUndoParam p3, const sBox* ABox,
                              TUndoObject& APointer) {
  // No layer is passed here; image commands are saved directly, and command and alpha kinds give
  // false.
  if (!isUndoEnable()) return false;
  TUndoPushArgs args{ACmdName, nullptr, AObject, APointer, p0, p1, p2, p3, ABox};
  const udDataType kind = getUndoCmdKind(ACmdName);
  switch (kind) {
    case uddtImage:
      return pushImageData(args);
    case uddtValue:
    case uddtComplex:
    case uddtMask:
    case uddtRuler:
      return pushByHandler(kind, args);
    default:
      return false;
  }
}

bool CUndoMngrEx::pushImageData(TUndoPushArgs& AArgs) {
  // The object must own its image, because the record takes that ownership over. p0 is the layer
  // index and p1 the layer ID; without a box the whole image is covered.
  const CBlockVMTC* image = AArgs.object.get<CBlockVMTC>();
  if (image == nullptr || !AArgs.object.owns()) return false;
  std::unique_ptr<CUndoData> record;
  try {
    record = std::make_unique<CUndoData>(AArgs.p1.value);
    const sBox box =
        AArgs.box != nullptr ? *AArgs.box : sBox{0, 0, image->Width(), image->Height()};
    record->setImage(AArgs.p0.value, AArgs.p1.value, AArgs.object.release<CBlockVMTC>(), box,
                     AArgs.cmdName);
    commitPush(record, true);
    return true;
  } catch (const std::bad_alloc&) {
    // The list could not take the record: the image goes back to the caller.
    if (record != nullptr && !AArgs.object.owns())
      AArgs.object = TUndoObject(record->setImage(std::unique_ptr<CBlockVMTC>()));
    ShowWarning(kUndoMemoryWarning);
    return false;
  }
}

namespace {

// A builder that failed was to leave the arguments as they came; whatever of
// them it had already moved into the record goes back to the caller all the
// same, so that freeing the record frees nothing of theirs.
void giveBack(CUndoData& record, TUndoObject& arg, const void* address) {
  // Nothing is returned when no object came in or the argument still holds its object. Otherwise
  // the record's six object slots are searched for the address the argument held before building,
  // and that slot moves back.
  if (address == nullptr || !arg.empty()) return;
  TUndoObject* slots[] = {&record.dataObj,       &record.dataPtr,       &record.dataValObj[0],
                          &record.dataValObj[1], &record.dataValObj[2], &record.dataValObj[3]};
  for (TUndoObject* slot : slots) {
    if (slot->address() == address) {
      arg = std::move(*slot);
      return;
    }
  }
}

}  // namespace

bool CUndoMngrEx::pushByHandler(udDataType AKind, TUndoPushArgs& AArgs) {
  if (FHandler == nullptr) return false;
  // Addresses are captured before building, because the builder may move the objects out of the
  // arguments into the record.
  const void* objectAddress = AArgs.object.address();
  const void* pointerAddress = AArgs.pointer.address();
  auto rescue = [&](CUndoData& record) {
    giveBack(record, AArgs.object, objectAddress);
    giveBack(record, AArgs.pointer, pointerAddress);
  };

  std::unique_ptr<CUndoData> record;
  try {
    // The record starts with layer ID -1, the kind and the command; the handler fills in
    // everything else.
    record = std::make_unique<CUndoData>(-1);
    record->dataType = AKind;
    record->cmdName = AArgs.cmdName;
    bool built = false;
    switch (AKind) {
      case uddtValue:
        built = FHandler->makeValueData(*record, AArgs);
        break;
      case uddtComplex:
        built = FHandler->makeComplexData(*record, AArgs);
        break;
      case uddtMask:
        built = FHandler->makeMaskData(*record, AArgs);
        break;
      default:
        built = FHandler->makeRulerData(*record, AArgs);
        break;
    }
    if (!built) {
      rescue(*record);
      return false;
    }
    record->enable = true;
    // A box passed by the caller overrides whatever box the builder set.
    if (AArgs.box != nullptr) record->setBox(*AArgs.box);
    // Mask and ruler pushes leave the total alone.
    commitPush(record, AKind == uddtValue || AKind == uddtComplex);
    return true;
  } catch (const std::bad_alloc&) {
    if (record != nullptr) rescue(*record);
    ShowWarning(kUndoMemoryWarning);
    return false;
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
  // The newest record of the chosen list decides how the step is restored; it is only looked at
  // here and taken out by the branch that handles it.
  CUndoList& from = listOf(ARedo);
  const CUndoData* top = from.getAt(0);
  if (top == nullptr) return false;

  switch (top->dataType) {
    case uddtImage: {
      // An image or alpha record whose layer has no image cannot be restored, so it is discarded
      // and the step fails.
      if (ALayer == nullptr || ALayer->Image() == nullptr) {
        from.deleteAt(0);
        return false;
      }
      // On failure popImage has already removed the record.
      if (!popImage(ARedo, *ALayer->Image(), ABox)) return false;
      // The caches are refreshed over the box the record restored.
      ALayer->updateMipmapCaches(ABox);
      ALayer->updatePreview();
      return true;
    }
    case uddtAlpha:
      if (ALayer == nullptr || ALayer->Image() == nullptr) {
        from.deleteAt(0);
        return false;
      }
      return undoAlpha(ARedo, *ALayer, ABox);
    case uddtCmd:
      return undoCmd(ARedo, ALayer, ABox);
    case uddtValue:
    case uddtComplex:
    case uddtMask:
    case uddtRuler: {
      // Without the document's handlers nothing can restore the record: it
      // stays where it is and the step fails.
      if (FHandler == nullptr) return false;
      const udDataType kind = top->dataType;
      // The record leaves the list before the handler runs, and the handler gets the pointer
      // itself. If it succeeds and leaves the record in place, the record goes to the other list;
      // if it fails or throws, the record is dropped.
      std::unique_ptr<CUndoData> record = from.extract(0);
      bool ok = false;
      try {
        switch (kind) {
          case uddtValue:
            ok = FHandler->undoValue(record, ALayer, ABox, ALayerIndex);
            break;
          case uddtComplex:
            ok = FHandler->undoComplex(record, ALayer, ABox, ALayerIndex);
            break;
          case uddtMask:
            ok = FHandler->undoMask(record, ALayer, ABox, ALayerIndex);
            break;
          default:
            ok = FHandler->undoRuler(record, ALayer, ABox, ALayerIndex);
            break;
        }
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      if (ok && record != nullptr) addTo(!ARedo, std::move(record));
      return ok;
    }
    default:
      // A record of any other kind cannot be restored; it is discarded.
      from.deleteAt(0);
      return false;
  }
}

bool CUndoMngrEx::undoAlpha(bool ARedo, CLayerData& ALayer, sBox& ABox) {
  // popRecord checked that the top record is an alpha record and the layer has an image, so
  // neither the record nor the image is null here.
  CBlockVMTC& image = *ALayer.Image();
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  // The stored position and size are the clipped box that setAlpha saved.
  ABox = sBox{record->pos.x, record->pos.y, record->size.x, record->size.y};

  // The plane about to be replaced, for the opposite step.
  std::unique_ptr<CUndoData> opposite = makeOppositeRecord(*record, [&] {
    sBox box = ABox;
    auto made = std::make_unique<CUndoData>(record->layerID);
    // The opposite plane is saved from the image as it is now, before doAlpha overwrites it.
    return made->setAlpha(record->layerID, image, box, record->cmdName) ? std::move(made) : nullptr;
  });

  const bool ok = record->doAlpha(image);
  record.reset();
  // On failure both the record and the opposite plane are discarded.
  if (!ok) return false;
  if (opposite != nullptr) addTo(!ARedo, std::move(opposite));
  ALayer.updateMipmapCaches(ABox);
  ALayer.updatePreview();
  return true;
}

bool CUndoMngrEx::undoCmd(bool ARedo, CLayerData* ALayer, sBox& ABox) {
  // The command undoes itself, so undo and redo both apply it again; ABox reports the record's
  // box.
  std::unique_ptr<CUndoData> record = listOf(ARedo).extract(0);
  ABox = record->getBox();
  bool ok = false;
  if (isWholePictureCmd(record->cmdName)) {
    ok = ownerObj != nullptr && record->doCmd(*ownerObj);
  } else {
    // The layer found by the record's ID is the record's layer; it is used
    // rather than the stored reference, which cannot be checked.
    ok = ALayer != nullptr && DoLayerCmd(*ALayer, record->cmdName, ABox);
  }
  if (!ok) return false;
  // The same record moves to the other list with its direction flipped: one popped from the undo
  // list becomes a redo record.
  record->bNowRedo = !ARedo;
  addTo(!ARedo, std::move(record));
  return true;
}
