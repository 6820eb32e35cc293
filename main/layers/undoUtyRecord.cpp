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

constexpr const char* kMakeImageOutOfMemory = "CUndoData::makeImage: out of memory!";

// The whole-picture commands 12..15 act as 7..10.
udCmdName baseLayerCmd(udCmdName cmd) {
  return IsWholePictureCmd(cmd) ? udCmdName(cmd - 5) : cmd;
}

sBox wholeImageBox(const CLayerData& layer) {
  const CBlockVMTC* image = layer.Image();
  return image == nullptr ? sBox{0, 0, 0, 0} : sBox{0, 0, image->Width(), image->Height()};
}

}  // namespace

// ---------------------------------------------------------------------------
// DoLayerCmd

bool DoLayerCmd(CLayerData& ALayer, udCmdName ACmdName, sBox ABox) {
  const udCmdName cmd = baseLayerCmd(ACmdName);
  if (cmd < udcnCmdFlipLR || cmd > udcnCmdNotAlpha) return false;

  switch (ALayer.LayerType()) {
    case ltRaster: {
      CBlockVMTC* image = ALayer.Image();
      if (image == nullptr) return false;
      const int32_t w = image->Width();
      const int32_t h = image->Height();
      const sBox changed = ABox;
      sBox box = ABox;
      bool ok = true;
      switch (cmd) {
        case udcnCmdFlipLR:
          ALayer.viewPos.x = w - ALayer.viewPos.x - ALayer.viewSize.x;
          ok = image->flipLR(box);
          break;
        case udcnCmdFlipTB:
          ALayer.viewPos.y = h - ALayer.viewPos.y - ALayer.viewSize.y;
          ok = image->flipTB(box);
          break;
        case udcnCmdNot:
          ok = image->effectXor(box, 0x00FFFFFFu);
          break;
        case udcnCmdRot180:
          ALayer.viewPos.x = w - ALayer.viewPos.x - ALayer.viewSize.x;
          ALayer.viewPos.y = h - ALayer.viewPos.y - ALayer.viewSize.y;
          ok = image->rot180(box);
          break;
        default:  // udcnCmdNotAlpha
          ok = image->effectXor(box, 0xFF000000u);
          break;
      }
      ALayer.updateMipmapCaches(changed);
      ALayer.updatePreview();
      return ok;
    }
    case ltText: {
      const int32_t vw = ALayer.viewSize.x;
      const int32_t vh = ALayer.viewSize.y;
      sBox tb = ALayer.textBox();
      TPoint org = ALayer.textDstPos();
      const bool mirrorX = cmd == udcnCmdFlipLR || cmd == udcnCmdRot180;
      const bool mirrorY = cmd == udcnCmdFlipTB || cmd == udcnCmdRot180;
      if (cmd == udcnCmdNot) return false;
      if (mirrorX) {
        tb.x = vw - tb.x - tb.w;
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
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// CUndoData

CUndoData::CUndoData(int32_t ALayerID) : layerID(ALayerID) {}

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
  return image != nullptr || (getUpdateType() & udutHeavy) != 0;
}

void CUndoData::setBox(const sBox& ABox) {
  pos = TPoint{ABox.x, ABox.y};
  size = sSize{ABox.w, ABox.h};
}

sBox CUndoData::getBox() const {
  if (image != nullptr) return sBox{pos.x, pos.y, image->Width(), image->Height()};
  return sBox{pos.x, pos.y, size.x, size.y};
}

std::unique_ptr<CBlockVMTC> CUndoData::setImage(std::unique_ptr<CBlockVMTC> AImage) {
  std::swap(image, AImage);
  return AImage;
}

void CUndoData::swapValue01() {
  std::swap(dataVal0, dataVal1);
  std::swap(dataValObj[0], dataValObj[1]);
}

int32_t CUndoData::__replaceLayerID(int32_t AID) {
  return std::exchange(layerID, AID);
}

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
  if (!AImage.isEnable()) return false;
  sBox box = ABox;
  if (!AImage.clipping(box)) return false;
  SByteRect plane;
  ByteRectInit(plane);
  if (!ByteRectSaveAlpha(plane, AImage, box)) {
    ByteRectFree(plane);
    return false;
  }
  TUndoBlock bytes;
  try {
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
  src.convToBlockBound(box);
  return dst.simpleCopy(src, TPoint{0, 0}, box);
}

bool copyTilesBack(const CBlockVMTC& saved, CBlockVMTC& dst, TPoint at) {
  return dst.simpleCopy(saved, at, sBox{0, 0, saved.Width(), saved.Height()});
}

bool makeImageOf(std::unique_ptr<CBlockVMTC>& slot, int32_t w, int32_t h, const CBlockVMTC& src,
                 sBox& box) {
  slot.reset();
  std::unique_ptr<CBlockVMTC> made;
  bool copied = false;
  int32_t commitFailures = 0;
  try {
    made = std::make_unique<CBlockVMTC>(w, h);
    if (made->isEnable()) {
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
  if (!copied) return false;
  slot = std::move(made);
  return true;
}

}  // namespace

bool CUndoData::copy(const CBlockVMTC& ASource, sBox& ABox) {
  enable = true;
  if (image == nullptr) return false;
  return copyTiles(*image, ASource, ABox);
}

bool CUndoData::copyTo(CBlockVMTC& ADest) const {
  if (image == nullptr) return false;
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
  const std::unordered_set<int32_t> ids =
      named != nullptr ? ReadIDBlock(*named) : std::unordered_set<int32_t>{};
  bool ok = true;
  for (const auto& layer : ALayerList) {
    if (layer == nullptr) continue;
    if (named != nullptr && ids.count(layer->getUniqueID()) == 0) continue;
    if (!DoLayerCmd(*layer, cmdName, wholeImageBox(*layer))) ok = false;
  }
  return ok;
}

bool CUndoData::doCmd() const {
  CLayerData* layer = dataObj.get<CLayerData>();
  if (layer == nullptr) return false;
  return DoLayerCmd(*layer, cmdName, sBox{pos.x, pos.y, size.x, size.y});
}

bool CUndoData::doAlpha(CBlockVMTC& AImage) const {
  if (!enable || dataType != uddtAlpha) return false;
  TUndoBlock* plane = dataPtr.get<TUndoBlock>();
  if (plane == nullptr || uint64_t(plane->size()) != uint64_t(size.x) * uint64_t(size.y) ||
      size.x <= 0 || size.y <= 0)
    return false;
  const SByteRect r{size.x, size.y, plane->data()};
  return ByteRectRestoreAlpha(r, AImage, sBox{pos.x, pos.y, size.x, size.y});
}

uint64_t CUndoData::getUsedMemSize() const {
  if (!enable) return 0;
  uint64_t n = 0;
  if (image != nullptr) n += image->getImageDataBytes();
  if (dataImage != nullptr) n += dataImage->getImageDataBytes();
  switch (dataType) {
    case uddtAlpha:
      if (dataPtr.get<TUndoBlock>() != nullptr) n += uint64_t(size.x) * uint64_t(size.y);
      break;
    case uddtComplex:
      switch (cmdName) {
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
