// The undo record CUndoData and the self-inverse layer commands it replays.
#include "main/layers/undoUty.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/undoUtyDetail.h"
#include "main/raster/ringBuf.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"
#include "main/system/system.h"

using detail::undo::IsWholePictureCmd;
using detail::undo::ReadIDBlock;

namespace {

// Written through platform::DebugWrite by makeImageOf when the new image cannot be had or a tile
// of it could not be committed.
constexpr const char* kMakeImageOutOfMemory = "CUndoData::makeImage: out of memory!";

// The whole-picture commands 12..15 act as 7..10.
udCmdName baseLayerCmd(udCmdName cmd) {
  // IsWholePictureCmd gates the subtraction, so every other command passes through unchanged; 13,
  // for example, becomes 8.
  return IsWholePictureCmd(cmd) ? udCmdName(cmd - 5) : cmd;
}

bool FlipImageLR(CBlockVMTC& image, sBox& box) {
  return image.flipLR(box);
}
bool FlipImageTB(CBlockVMTC& image, sBox& box) {
  return image.flipTB(box);
}
bool InvertImageColours(CBlockVMTC& image, sBox& box) {
  // XOR with 0x00FFFFFF flips every bit of the low three bytes and leaves the top byte as it is;
  // the alpha variant below flips only the top byte.
  return image.effectXor(box, 0x00FFFFFFu);
}
bool TurnImage180(CBlockVMTC& image, sBox& box) {
  return image.rot180(box);
}
bool InvertImageAlpha(CBlockVMTC& image, sBox& box) {
  return image.effectXor(box, 0xFF000000u);
}

// What each self-inverse layer command does: the pixels of a raster layer,
// and which way its offset (a raster layer) or its text box and anchor (a
// text layer) mirror so that the paper maps onto itself.
struct SLayerCmd {
  udCmdName cmd;
  bool mirrorX;
  bool mirrorY;
  bool (*raster)(CBlockVMTC&, sBox&);
};

// findLayerCmd indexes this table by the command's offset from udcnCmdFlipLR, so the rows must
// follow the command numbering. The stored cmd of each row is checked against the lookup, so a
// mismatched row yields nullptr rather than a wrong action.
constexpr SLayerCmd kLayerCmds[] = {
    {udcnCmdFlipLR, true, false, &FlipImageLR},         {udcnCmdFlipTB, false, true, &FlipImageTB},
    {udcnCmdNot, false, false, &InvertImageColours},    {udcnCmdRot180, true, true, &TurnImage180},
    {udcnCmdNotAlpha, false, false, &InvertImageAlpha},
};

// The entry of a command (7 to 15); nullptr for any other.
const SLayerCmd* findLayerCmd(udCmdName cmd) {
  // Whole-picture commands are folded onto their per-layer command first, so both share one row.
  const udCmdName base = baseLayerCmd(cmd);
  if (getUndoCmdListClass(base) != udListClass::LayerCmd) return nullptr;
  // Only reached for commands of the LayerCmd list class; the row is taken by position and then
  // confirmed by its cmd field.
  const SLayerCmd& entry = kLayerCmds[base - udcnCmdFlipLR];
  return entry.cmd == base ? &entry : nullptr;
}

sBox wholeImageBox(const CLayerData& layer) {
  const CBlockVMTC* image = layer.Image();
  // A layer without an image gets an empty box at the origin.
  return image == nullptr ? sBox{0, 0, 0, 0} : sBox{0, 0, image->Width(), image->Height()};
}

}  // namespace

// ---------------------------------------------------------------------------
// DoLayerCmd

bool DoLayerCmd(CLayerData& ALayer, udCmdName ACmdName, sBox ABox) {
  // An unknown command is refused before the layer is touched.
  const SLayerCmd* cmd = findLayerCmd(ACmdName);
  if (cmd == nullptr) return false;

  switch (ALayer.LayerType()) {
    case ltRaster: {
      CBlockVMTC* image = ALayer.Image();
      if (image == nullptr) return false;
      const int32_t w = image->Width();
      const int32_t h = image->Height();
      // The raster functions take the box by reference and may change it; the reduced levels are
      // refreshed over the box as it was asked for.
      const sBox changed = ABox;
      sBox box = ABox;
      // Mirrors the view window inside the image so it maps onto itself: with w = 100, viewPos.x =
      // 10 and viewSize.x = 30, the new x is 100 - 10 - 30 = 60.
      if (cmd->mirrorX) ALayer.viewPos.x = w - ALayer.viewPos.x - ALayer.viewSize.x;
      if (cmd->mirrorY) ALayer.viewPos.y = h - ALayer.viewPos.y - ALayer.viewSize.y;
      const bool ok = cmd->raster(*image, box);
      // The reduced levels and preview are refreshed even when the raster step failed, so they
      // match whatever the pixels now hold.
      ALayer.updateMipmapCaches(changed);
      ALayer.updatePreview();
      return ok;
    }
    case ltText: {
      const int32_t vw = ALayer.viewSize.x;
      const int32_t vh = ALayer.viewSize.y;
      sBox tb = ALayer.textBox();
      TPoint org = ALayer.textDstPos();
      // The colours live in the characters: the text is drawn again.
      if (cmd->cmd == udcnCmdNot) return ALayer.invertTextColor();
      if (cmd->mirrorX) {
        // The text box mirrors within the view width: vw = 200, tb.x = 20, tb.w = 50 gives 130.
        // The origin mirrors with the box's width, so the text keeps its place inside the box.
        tb.x = vw - tb.x - tb.w;
        org.x = vw - org.x - tb.w;
      }
      if (cmd->mirrorY) {
        tb.y = vh - tb.y - tb.h;
        org.y = vh - org.y - tb.h;
      }
      ALayer.setTextBox(tb);
      ALayer.setTextDstPos(org);
      return true;
    }
    // Layers of any other type accept the command with no change.
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// CUndoData

CUndoData::CUndoData(int32_t ALayerID) : layerID(ALayerID) {}

// ABox is aligned to 32-pixel tiles in place, so the caller sees the grown box. An empty box
// leaves the record without an image. A made image is kept only when isEnable reports it usable.
CUndoData::CUndoData(int32_t ALayerID, sBox& ABox, udCmdName ACmdName)
    : layerID(ALayerID), cmdName(ACmdName) {
  CBlockImage::AlignBoxTo32(ABox);
  setBox(ABox);
  if (ABox.w <= 0 || ABox.h <= 0) return;
  try {
    auto made = std::make_unique<CBlockVMTC>(ABox.w, ABox.h);
    if (made->isEnable()) image = std::move(made);
  } catch (const std::bad_alloc&) {
    // Left without an image: the push that asked reports the shortage.
  }
}

// Returns nullptr rather than a partial copy whenever any part cannot be copied. The half-built
// copy is then freed by its unique_ptr.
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
    // The block or object behind dataPtr and each dataValObj slot must clone for the copy to be
    // usable.
    if (!ASource.dataPtr.cloneInto(copy->dataPtr)) return nullptr;
    for (size_t i = 0; i < ASource.dataValObj.size(); ++i)
      if (!ASource.dataValObj[i].cloneInto(copy->dataValObj[i])) return nullptr;
    if (ASource.image != nullptr) {
      // A copy whose tiles could not be had reports isEnable false and is dropped.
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

bool CUndoData::isHeavy() const {
  // A record counts as heavy when it owns an image, or when its update type carries the udutHeavy
  // bit.
  return image != nullptr || (getUpdateType() & udutHeavy) != 0;
}

void CUndoData::setBox(const sBox& ABox) {
  pos = TPoint{ABox.x, ABox.y};
  size = sSize{ABox.w, ABox.h};
}

sBox CUndoData::getBox() const {
  // With an image, the image's own dimensions give the size; the stored size is used only without
  // one.
  if (image != nullptr) return sBox{pos.x, pos.y, image->Width(), image->Height()};
  return sBox{pos.x, pos.y, size.x, size.y};
}

std::unique_ptr<CBlockVMTC> CUndoData::setImage(std::unique_ptr<CBlockVMTC> AImage) {
  // The previous image is handed back to the caller, who decides its fate.
  std::swap(image, AImage);
  return AImage;
}

void CUndoData::swapValue01() {
  // The scalar values and the object slots 0 and 1 swap together, so each value stays paired with
  // its object.
  std::swap(dataVal0, dataVal1);
  std::swap(dataValObj[0], dataValObj[1]);
}

int32_t CUndoData::__replaceLayerID(int32_t AID) {
  // Returns the ID the record had before.
  return std::exchange(layerID, AID);
}

// The record takes the image over. This is the only setter shown that stores the layer index.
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
  // A command record holds no pixels; any previous image is freed.
  image.reset();
  enable = true;
  layerID = ALayerID;
  cmdName = ACmdName;
  dataType = uddtCmd;
  setBox(ABox);
}

void CUndoData::setValue(int32_t ALayerID, udCmdName ACmdName, int32_t AVal0, int32_t AVal1,
                         int32_t AVal2, int32_t AVal3) {
  // The box is left as it was; only the four values describe the record.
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
  // Nothing of the record changes until the plane has been saved and copied, so a failure leaves
  // the record as it was. ABox receives the clipped box only on success.
  if (!AImage.isEnable()) return false;
  sBox box = ABox;
  // The box is clipped on a copy; a box entirely off the image is refused.
  if (!AImage.clipping(box)) return false;
  SByteRect plane;
  ByteRectInit(plane);
  // The plane is freed on every path once its bytes are taken or abandoned.
  if (!ByteRectSaveAlpha(plane, AImage, box)) {
    ByteRectFree(plane);
    return false;
  }
  TUndoBlock bytes;
  try {
    // doAlpha later expects exactly width x height bytes in this block.
    bytes.assign(plane.data, plane.data + ByteRectByteSize(plane));
  } catch (const std::bad_alloc&) {
    ByteRectFree(plane);
    return false;
  }
  ByteRectFree(plane);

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
  // The image and box are left as they are.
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
  // The box is widened to whole tiles in place, so the caller sees the tile-aligned box that was
  // saved.
  src.convToBlockBound(box);
  return dst.simpleCopy(src, TPoint{0, 0}, box);
}

bool copyTilesBack(const CBlockVMTC& saved, CBlockVMTC& dst, TPoint at) {
  // The whole saved image goes back at the given point, with no clipping against its source box.
  return dst.simpleCopy(saved, at, sBox{0, 0, saved.Width(), saved.Height()});
}

bool makeImageOf(std::unique_ptr<CBlockVMTC>& slot, int32_t w, int32_t h, const CBlockVMTC& src,
                 sBox& box) {
  // The slot is emptied first, so a failure leaves no stale image behind.
  slot.reset();
  std::unique_ptr<CBlockVMTC> made;
  bool copied = false;
  int32_t commitFailures = 0;
  try {
    made = std::make_unique<CBlockVMTC>(w, h);
    if (made->isEnable()) {
      // Counts tiles that could not be committed during the copy; any such failure is treated like
      // a shortage.
      CCommitWarningScope commits;
      TPoint at{0, 0};
      copied = made->copyArea(src, at, box);
      commitFailures = commits.failures();
    }
  } catch (const std::bad_alloc&) {
    made.reset();
  }
  // The commit scope has closed and given its own warning first.
  if (made == nullptr || !made->isEnable() || commitFailures > 0) {
    platform::DebugWrite(kMakeImageOutOfMemory);
    return false;
  }
  // A copy that failed for another reason returns false without the out-of-memory message.
  if (!copied) return false;
  slot = std::move(made);
  return true;
}

}  // namespace

bool CUndoData::copy(const CBlockVMTC& ASource, sBox& ABox) {
  // enable is set before the check, so it holds even when false is returned for a record without
  // an image.
  enable = true;
  if (image == nullptr) return false;
  return copyTiles(*image, ASource, ABox);
}

bool CUndoData::copyTo(CBlockVMTC& ADest) const {
  if (image == nullptr) return false;
  // Restored at the record's stored position.
  return copyTilesBack(*image, ADest, pos);
}

bool CUndoData::makeImage(int32_t w, int32_t h, const CBlockVMTC& ASource, sBox& ABox) {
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
  if (dataType != uddtCmd) return false;
  const TUndoBlock* named = dataPtr.get<TUndoBlock>();
  // A record with an ID block acts only on the layers whose uniqueID is listed; a record without
  // one acts on every layer.
  const std::unordered_set<int32_t> ids =
      named != nullptr ? ReadIDBlock(*named) : std::unordered_set<int32_t>{};
  bool ok = true;
  for (const auto& layer : ALayerList) {
    if (layer == nullptr) continue;
    if (named != nullptr && ids.count(layer->getUniqueID()) == 0) continue;
    // A failing layer does not stop the loop; the result is false when any layer failed.
    if (!DoLayerCmd(*layer, cmdName, wholeImageBox(*layer))) ok = false;
  }
  return ok;
}

bool CUndoData::doCmd() const {
  CLayerData* layer = dataObj.get<CLayerData>();
  if (layer == nullptr) return false;
  // Replays on the layer object the record holds, over the record's stored box.
  return DoLayerCmd(*layer, cmdName, sBox{pos.x, pos.y, size.x, size.y});
}

bool CUndoData::doAlpha(CBlockVMTC& AImage) const {
  if (!enable || dataType != uddtAlpha) return false;
  TUndoBlock* plane = dataPtr.get<TUndoBlock>();
  // The product is taken in 64 bits so large sizes cannot overflow. A 64 x 32 record needs a block
  // of exactly 2048 bytes.
  if (plane == nullptr || uint64_t(plane->size()) != uint64_t(size.x) * uint64_t(size.y) ||
      size.x <= 0 || size.y <= 0)
    return false;
  const SByteRect r{size.x, size.y, plane->data()};
  return ByteRectRestoreAlpha(r, AImage, sBox{pos.x, pos.y, size.x, size.y});
}

uint64_t CUndoData::getUsedMemSize() const {
  // A disabled record counts nothing.
  if (!enable) return 0;
  uint64_t n = 0;
  if (image != nullptr) n += image->getImageDataBytes();
  if (dataImage != nullptr) n += dataImage->getImageDataBytes();
  // What else a record holds is read as its command's kind keeps it.
  if (dataType == getUndoCmdKind(cmdName)) n += getUndoCmdOps(cmdName).memSize(*this);
  return n;
}

// ---------------------------------------------------------------------------
// The memory functions of the command table

namespace detail::undo {

uint64_t MemNone(const CUndoData&) {
  return 0;
}

uint64_t MemAlphaPlane(const CUndoData& AData) {
  if (AData.dataPtr.get<TUndoBlock>() == nullptr) return 0;
  // One byte per pixel, counted only while the block exists.
  return uint64_t(AData.size.x) * uint64_t(AData.size.y);
}

uint64_t MemObject(const CUndoData& AData) {
  return AData.dataObj.memSize();
}

uint64_t MemObjectOnRedoSide(const CUndoData& AData) {
  // The object is counted only while the record is on the redo side; the next function counts the
  // opposite side.
  return AData.bNowRedo ? AData.dataObj.memSize() : 0;
}

uint64_t MemObjectOnUndoSide(const CUndoData& AData) {
  return AData.bNowRedo ? 0 : AData.dataObj.memSize();
}

uint64_t MemObjectAndMaskList(const CUndoData& AData) {
  // The object plus the list held in the first value slot.
  return AData.dataObj.memSize() + AData.dataValObj[0].memSize();
}

uint64_t MemSplit(const CUndoData& AData) {
  // The source's alpha plane, one byte per pixel.
  const uint64_t plane = AData.dataPtr.memSize();
  return AData.bNowRedo ? AData.dataObj.memSize() + plane : plane;
}

uint64_t MemKeptMask(const CUndoData& AData) {
  // Only a kept mask object is counted; any other kind counts 0.
  return AData.dataObj.kind() == TUndoObjectKind::Mask ? AData.dataObj.memSize() : 0;
}

}  // namespace detail::undo
