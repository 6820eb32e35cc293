// Value records (commands 17 to 29): the old value of one attribute of a
// layer or of the document. One handler serves undo and redo: it applies the
// stored value and keeps the replaced one in the record, so the record moves
// between the lists as the same object.
#include <memory>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoTable.h"
#include "main/text/textData.h"

namespace {

bool IsValueCmd(udCmdName cmd) {
  return cmd >= udcnValuePaperColor && cmd <= udcnValueLayerClipping;
}

int32_t PackBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  LDATA v;
  v.b0 = b0;
  v.b1 = b1;
  v.b2 = b2;
  v.b3 = b3;
  return v.all;
}

sBox FullBox(const CLayerData& layer) {
  const CBlockVMTC* image = layer.Image();
  return image == nullptr ? sBox{0, 0, 0, 0} : sBox{0, 0, image->Width(), image->Height()};
}

// The mode and opacity, the dither pair, the sheet colour and the title of a
// layer, in the packing of the properties record.
struct SLayerProperties {
  int32_t modeOpacity;
  int32_t dither;
  int32_t sheetColor;
  int32_t customColor;

  static SLayerProperties Of(const CLayerData& layer) {
    return {PackBytes(uint8_t(layer.Mode()), 0, layer.Opacity(), 0),
            PackBytes(layer.ditherEnable ? 1 : 0, 0, layer.dither, 0), int32_t(layer.SheetColor()),
            int32_t(layer.CustomSheetColor())};
  }
  void applyTo(CLayerData& layer) const {
    const LDATA mo{modeOpacity};
    const LDATA di{dither};
    layer.SetMode(TLayerMode(mo.b0));
    layer.SetOpacity(mo.b2);
    layer.ditherEnable = di.w0 != 0;
    layer.dither = di.b2;
    layer.SetSheetColor(TLayerSheetColor(sheetColor), Cardinal(customColor));
  }
};

}  // namespace

bool detail::BuildValueRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const udCmdName cmd = AArgs.cmdName;
  if (!IsValueCmd(cmd)) return false;

  // The paper colour and the properties come through the general form: the
  // document, resp. the layer, is O.
  CLayerData* layer = AArgs.layer;
  if (cmd == udcnValuePaperColor) {
    if (AArgs.object.get<TPaper>() != &APaper) return false;
    layer = APaper.getActiveLayerData();
  } else if (cmd == udcnValueLayerProperties) {
    if (AArgs.object.owns()) return false;
    layer = AArgs.object.get<CLayerData>();
  }
  if (layer == nullptr) return false;

  const int32_t v1 = AArgs.p0.value;
  const int32_t v2 = AArgs.p1.value;
  int32_t val0 = 0;
  int32_t val1 = v1;
  int32_t val2 = v2;
  int32_t val3 = 0;
  switch (cmd) {
    case udcnValuePaperColor:
      val0 = int32_t(APaper.CanvasColor());
      val2 = 0;
      break;
    case udcnValueLayerTrans:
    case udcnValueLayerGroupTrans:
      val0 = layer->Opacity();
      break;
    case udcnValueLayerDither:
      val0 = PackBytes(layer->ditherEnable ? 1 : 0, layer->dither, 0, 0);
      break;
    case udcnValueLayerMode:
      val0 = int32_t(layer->Mode());
      break;
    case udcnValueLayerVisible:
      val0 = layer->Visible() ? 1 : 0;
      break;
    case udcnValueLayerPos:
      val0 = layer->getIndex();
      break;
    case udcnValueLayerSelectPos: {
      // The selection that moves with the layer is the active mask.
      const CMaskMngr* masks = APaper.__getMaskMngr();
      const CMaskData* mask = masks != nullptr ? masks->getActiveMask() : nullptr;
      if (mask == nullptr) return false;
      // The layer is named by the record's layerID and layerIdx. The mask's
      // index and its whole ID: a part of the ID would let another mask that
      // took its index pass for it.
      val0 = masks->getCurIndex();
      val3 = mask->getUniqueID();
      break;
    }
    case udcnValueLayerName:
      // The titles before and after, copies the record takes.
      if (AArgs.object.get<TUndoText>() == nullptr || AArgs.pointer.get<TUndoText>() == nullptr)
        return false;
      val1 = 0;
      val2 = 0;
      break;
    case udcnValueLayerMaskProtected:
      val0 = layer->MaskProtected() ? 1 : 0;
      break;
    case udcnValueLayerRasterizeText: {
      const TPoint origin = layer->textDstPos();
      val0 = int32_t(layer->LayerType());
      val1 = origin.x;
      val2 = origin.y;
      break;
    }
    case udcnValueLayerProperties: {
      if (AArgs.pointer.get<TUndoText>() == nullptr) return false;
      const SLayerProperties p = SLayerProperties::Of(*layer);
      val0 = p.modeOpacity;
      val1 = p.dither;
      val2 = p.sheetColor;
      val3 = p.customColor;
      break;
    }
    default:  // udcnValueLayerClipping
      val0 = layer->isClipped() ? 1 : 0;
      break;
  }

  // Everything is checked; only now does the record take what it keeps.
  if (cmd == udcnValueLayerRasterizeText) {
    auto texts = std::make_unique<TFontList>();
    texts->copyAll(layer->textList());
    AData.dataObj = TUndoObject(std::move(texts));
  }
  AData.setValue(layer->getUniqueID(), cmd, val0, val1, val2, val3);
  AData.setIndex(layer->getIndex());
  switch (cmd) {
    case udcnValuePaperColor:
      AData.dataObj = std::move(AArgs.object);
      break;
    case udcnValueLayerName:
      AData.dataValObj[0] = std::move(AArgs.object);
      AData.dataValObj[1] = std::move(AArgs.pointer);
      break;
    case udcnValueLayerRasterizeText:
      AData.setBox(layer->textBox());
      break;
    case udcnValueLayerProperties:
      AData.dataPtr = std::move(AArgs.pointer);
      break;
    default:
      break;
  }
  return true;
}

bool detail::StepValueRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord,
                             CLayerData* ALayer, sBox& ABox, int32_t&) {
  if (ARecord == nullptr || ALayer == nullptr) return false;
  CUndoData& r = *ARecord;
  CLayerData& layer = *ALayer;
  if (r.dataType != uddtValue || layer.getUniqueID() != r.layerID) return false;

  switch (r.cmdName) {
    case udcnValuePaperColor:
      if (r.dataObj.get<TPaper>() != &APaper) return false;
      APaper.changePaperColor(uint32_t(r.dataVal0.all));
      r.swapValue01();
      break;
    case udcnValueLayerTrans:
    case udcnValueLayerGroupTrans:
      layer.SetOpacity(r.dataVal0.b0);
      r.swapValue01();
      break;
    case udcnValueLayerDither:
      layer.ditherEnable = r.dataVal0.b0 != 0;
      layer.dither = r.dataVal0.b1;
      r.swapValue01();
      break;
    case udcnValueLayerMode:
      layer.SetMode(TLayerMode(r.dataVal0.b0));
      r.swapValue01();
      break;
    case udcnValueLayerVisible:
      layer.SetVisible(r.dataVal0.all != 0);
      r.swapValue01();
      break;
    case udcnValueLayerPos: {
      const TPoint now = layer.viewPos;
      layer.viewPos = TPoint{r.dataVal1.all, r.dataVal2.all};
      r.dataVal1.all = now.x;
      r.dataVal2.all = now.y;
      break;
    }
    case udcnValueLayerSelectPos: {
      // The layer was found by its whole ID; the mask must still be the one
      // that moved, by its whole ID too.
      CMaskMngr* masks = APaper.__getMaskMngr();
      CMaskData* mask = masks != nullptr ? masks->getMask(r.dataVal0.all) : nullptr;
      if (mask == nullptr || mask->getUniqueID() != r.dataVal3.all) return false;
      // Undo takes the move back, redo makes it again.
      const int32_t sign = r.bNowRedo ? -1 : 1;
      const TPoint delta{sign * r.dataVal1.all, sign * r.dataVal2.all};
      layer.viewPos = TPoint{layer.viewPos.x + delta.x, layer.viewPos.y + delta.y};
      mask->viewPos = TPoint{mask->viewPos.x + delta.x, mask->viewPos.y + delta.y};
      masks->updatePreview(mask);
      break;
    }
    case udcnValueLayerName: {
      const TUndoText* title = r.dataValObj[0].get<TUndoText>();
      if (title == nullptr) return false;
      layer.SetCaption(*title);
      r.swapValue01();
      break;
    }
    case udcnValueLayerMaskProtected:
      layer.SetLockTransparent(r.dataVal0.all != 0);
      r.swapValue01();
      break;
    case udcnValueLayerRasterizeText: {
      const int32_t kind = r.dataVal0.all;
      if (kind != ltRaster && kind != ltText) return false;
      const TFontList* texts = r.dataObj.get<TFontList>();
      if (texts == nullptr) return false;
      auto copy = std::make_unique<TFontList>();
      copy->copyAll(texts);
      r.dataVal0.all = int32_t(layer.LayerType());
      layer.setTextLayer(kind == ltText);
      layer.setTextDstPos(TPoint{r.dataVal1.all, r.dataVal2.all});
      layer.setTextBox(sBox{r.pos.x, r.pos.y, r.size.x, r.size.y});
      (void)layer.setTextList(std::move(copy));
      break;
    }
    case udcnValueLayerProperties: {
      TUndoText* title = r.dataPtr.get<TUndoText>();
      if (title == nullptr) return false;
      const SLayerProperties now = SLayerProperties::Of(layer);
      SLayerProperties{r.dataVal0.all, r.dataVal1.all, r.dataVal2.all, r.dataVal3.all}.applyTo(
          layer);
      r.dataVal0.all = now.modeOpacity;
      r.dataVal1.all = now.dither;
      r.dataVal2.all = now.sheetColor;
      r.dataVal3.all = now.customColor;
      std::string previous = layer.Caption();
      layer.SetCaption(std::move(*title));
      *title = std::move(previous);
      break;
    }
    case udcnValueLayerClipping:
      layer.ChangeUnderLyrClip(r.dataVal0.all != 0);
      r.swapValue01();
      break;
    default:
      return false;
  }
  r.bNowRedo = !r.bNowRedo;
  ABox = FullBox(layer);
  return true;
}
