// Value records (commands 17 to 29): the old value of one attribute of a
// layer or of the document. One handler serves undo and redo: it applies the
// stored value and keeps the replaced one in the record, so the record moves
// between the lists as the same object.
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoTable.h"
#include "main/text/textData.h"

namespace {

int32_t PackBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  LDATA v;
  v.b0 = b0;
  v.b1 = b1;
  v.b2 = b2;
  v.b3 = b3;
  return v.all;
}

sBox ValueFullBox(const CLayerData& layer) {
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

// The four values a record starts with; the pushed V1 and V2 as val1 and val2
// unless the command reads them otherwise.
struct SValues {
  int32_t val0, val1, val2, val3;
};

// What one value command does.
struct SValueRow {
  udCmdName command;
  // The layer the record is of; nullptr refuses the push.
  CLayerData* (*layer)(TPaper& APaper, TUndoPushArgs& AArgs);
  // Reads the values before the edit; false refuses the push.
  bool (*read)(TPaper& APaper, const CLayerData& ALayer, const TUndoPushArgs& AArgs,
               SValues& AValues);
  // Takes what the record keeps besides its values, once everything is
  // checked; nullptr when it keeps nothing more.
  void (*keep)(CUndoData& AData, const CLayerData& ALayer, TUndoPushArgs& AArgs);
  // Applies the record to the layer and keeps the replaced value in it;
  // false with the layer as it was.
  bool (*step)(TPaper& APaper, CUndoData& r, CLayerData& ALayer);
};

// ---- The record's layer

CLayerData* PushedLayer(TPaper&, TUndoPushArgs& AArgs) {
  return AArgs.layer;
}

// The paper colour comes through the general form with the document as O.
CLayerData* ActiveLayerOfPaper(TPaper& APaper, TUndoPushArgs& AArgs) {
  return AArgs.object.get<TPaper>() == &APaper ? APaper.getActiveLayerData() : nullptr;
}

// The properties come through the general form with the layer as O.
CLayerData* LayerReferred(TPaper&, TUndoPushArgs& AArgs) {
  return AArgs.object.owns() ? nullptr : AArgs.object.get<CLayerData>();
}

// ---- Reading the values before the edit

bool ReadCanvasColor(TPaper& APaper, const CLayerData&, const TUndoPushArgs&, SValues& v) {
  v.val0 = int32_t(APaper.CanvasColor());
  v.val2 = 0;
  return true;
}

bool ReadOpacity(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = ALayer.Opacity();
  return true;
}

bool ReadDither(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = PackBytes(ALayer.ditherEnable ? 1 : 0, ALayer.dither, 0, 0);
  return true;
}

bool ReadMode(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = int32_t(ALayer.Mode());
  return true;
}

bool ReadVisible(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = ALayer.Visible() ? 1 : 0;
  return true;
}

bool ReadIndex(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = ALayer.getIndex();
  return true;
}

bool ReadActiveMask(TPaper& APaper, const CLayerData&, const TUndoPushArgs&, SValues& v) {
  // The selection that moves with the layer is the active mask.
  const CMaskMngr* masks = APaper.__getMaskMngr();
  const CMaskData* mask = masks != nullptr ? masks->getActiveMask() : nullptr;
  if (mask == nullptr) return false;
  // The layer is named by the record's layerID and layerIdx. The mask's
  // index and its whole ID: a part of the ID would let another mask that
  // took its index pass for it.
  v.val0 = masks->getCurIndex();
  v.val3 = mask->getUniqueID();
  return true;
}

bool ReadTitles(TPaper&, const CLayerData&, const TUndoPushArgs& AArgs, SValues& v) {
  // The titles before and after, copies the record takes.
  if (AArgs.object.get<TUndoText>() == nullptr || AArgs.pointer.get<TUndoText>() == nullptr)
    return false;
  v.val1 = 0;
  v.val2 = 0;
  return true;
}

bool ReadTransparencyLock(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = ALayer.MaskProtected() ? 1 : 0;
  return true;
}

bool ReadTextKind(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  const TPoint origin = ALayer.textDstPos();
  v.val0 = int32_t(ALayer.LayerType());
  v.val1 = origin.x;
  v.val2 = origin.y;
  return true;
}

bool ReadProperties(TPaper&, const CLayerData& ALayer, const TUndoPushArgs& AArgs, SValues& v) {
  if (AArgs.pointer.get<TUndoText>() == nullptr) return false;
  const SLayerProperties p = SLayerProperties::Of(ALayer);
  v = SValues{p.modeOpacity, p.dither, p.sheetColor, p.customColor};
  return true;
}

bool ReadClipping(TPaper&, const CLayerData& ALayer, const TUndoPushArgs&, SValues& v) {
  v.val0 = ALayer.isClipped() ? 1 : 0;
  return true;
}

// ---- What the record keeps besides its values

void KeepPaper(CUndoData& AData, const CLayerData&, TUndoPushArgs& AArgs) {
  AData.dataObj = std::move(AArgs.object);
}

void KeepTitles(CUndoData& AData, const CLayerData&, TUndoPushArgs& AArgs) {
  AData.dataValObj[0] = std::move(AArgs.object);
  AData.dataValObj[1] = std::move(AArgs.pointer);
}

void KeepTexts(CUndoData& AData, const CLayerData& ALayer, TUndoPushArgs&) {
  auto texts = std::make_unique<TFontList>();
  texts->copyAll(ALayer.textList());
  AData.dataObj = TUndoObject(std::move(texts));
  AData.setBox(ALayer.textBox());
}

void KeepTitle(CUndoData& AData, const CLayerData&, TUndoPushArgs& AArgs) {
  AData.dataPtr = std::move(AArgs.pointer);
}

// ---- Steps

bool StepCanvasColor(TPaper& APaper, CUndoData& r, CLayerData&) {
  if (r.dataObj.get<TPaper>() != &APaper) return false;
  APaper.changePaperColor(uint32_t(r.dataVal0.all));
  r.swapValue01();
  return true;
}

bool StepOpacity(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.SetOpacity(r.dataVal0.b0);
  r.swapValue01();
  return true;
}

bool StepDither(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.ditherEnable = r.dataVal0.b0 != 0;
  layer.dither = r.dataVal0.b1;
  r.swapValue01();
  return true;
}

bool StepMode(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.SetMode(TLayerMode(r.dataVal0.b0));
  r.swapValue01();
  return true;
}

bool StepVisible(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.SetVisible(r.dataVal0.all != 0);
  r.swapValue01();
  return true;
}

bool StepPosition(TPaper&, CUndoData& r, CLayerData& layer) {
  const TPoint now = layer.viewPos;
  layer.viewPos = TPoint{r.dataVal1.all, r.dataVal2.all};
  r.dataVal1.all = now.x;
  r.dataVal2.all = now.y;
  return true;
}

bool StepPositionWithMask(TPaper& APaper, CUndoData& r, CLayerData& layer) {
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
  return true;
}

bool StepTitle(TPaper&, CUndoData& r, CLayerData& layer) {
  const TUndoText* title = r.dataValObj[0].get<TUndoText>();
  if (title == nullptr) return false;
  layer.SetCaption(*title);
  r.swapValue01();
  return true;
}

bool StepTransparencyLock(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.SetLockTransparent(r.dataVal0.all != 0);
  r.swapValue01();
  return true;
}

bool StepTextKind(TPaper&, CUndoData& r, CLayerData& layer) {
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
  return true;
}

bool StepProperties(TPaper&, CUndoData& r, CLayerData& layer) {
  TUndoText* title = r.dataPtr.get<TUndoText>();
  if (title == nullptr) return false;
  const SLayerProperties now = SLayerProperties::Of(layer);
  SLayerProperties{r.dataVal0.all, r.dataVal1.all, r.dataVal2.all, r.dataVal3.all}.applyTo(layer);
  r.dataVal0.all = now.modeOpacity;
  r.dataVal1.all = now.dither;
  r.dataVal2.all = now.sheetColor;
  r.dataVal3.all = now.customColor;
  std::string previous = layer.Caption();
  layer.SetCaption(std::move(*title));
  *title = std::move(previous);
  return true;
}

bool StepClipping(TPaper&, CUndoData& r, CLayerData& layer) {
  layer.ChangeUnderLyrClip(r.dataVal0.all != 0);
  r.swapValue01();
  return true;
}

// Commands 17 to 29, each at its own offset from the first.
constexpr SValueRow kValueRows[] = {
    {udcnValuePaperColor, &ActiveLayerOfPaper, &ReadCanvasColor, &KeepPaper, &StepCanvasColor},
    {udcnValueLayerTrans, &PushedLayer, &ReadOpacity, nullptr, &StepOpacity},
    {udcnValueLayerGroupTrans, &PushedLayer, &ReadOpacity, nullptr, &StepOpacity},
    {udcnValueLayerDither, &PushedLayer, &ReadDither, nullptr, &StepDither},
    {udcnValueLayerMode, &PushedLayer, &ReadMode, nullptr, &StepMode},
    {udcnValueLayerVisible, &PushedLayer, &ReadVisible, nullptr, &StepVisible},
    {udcnValueLayerPos, &PushedLayer, &ReadIndex, nullptr, &StepPosition},
    {udcnValueLayerSelectPos, &PushedLayer, &ReadActiveMask, nullptr, &StepPositionWithMask},
    {udcnValueLayerName, &PushedLayer, &ReadTitles, &KeepTitles, &StepTitle},
    {udcnValueLayerMaskProtected, &PushedLayer, &ReadTransparencyLock, nullptr,
     &StepTransparencyLock},
    {udcnValueLayerRasterizeText, &PushedLayer, &ReadTextKind, &KeepTexts, &StepTextKind},
    {udcnValueLayerProperties, &LayerReferred, &ReadProperties, &KeepTitle, &StepProperties},
    {udcnValueLayerClipping, &PushedLayer, &ReadClipping, nullptr, &StepClipping},
};

constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kValueRows); ++i)
    if (kValueRows[i].command != udcnValuePaperColor + int32_t(i)) return false;
  return kValueRows[std::size(kValueRows) - 1].command == udcnValueLayerClipping;
}
static_assert(RowsInOrder(), "one row per value command, in command order");

// The row of a value command; nullptr for any other.
const SValueRow* ValueRow(udCmdName ACmd) {
  if (ACmd < udcnValuePaperColor || ACmd > udcnValueLayerClipping) return nullptr;
  return &kValueRows[size_t(ACmd - udcnValuePaperColor)];
}

}  // namespace

bool detail::BuildValueRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const SValueRow* row = ValueRow(AArgs.cmdName);
  if (row == nullptr) return false;
  CLayerData* layer = row->layer(APaper, AArgs);
  if (layer == nullptr) return false;
  SValues v{0, AArgs.p0.value, AArgs.p1.value, 0};
  if (!row->read(APaper, *layer, AArgs, v)) return false;

  // Everything is checked; only now does the record take what it keeps.
  if (row->keep != nullptr) row->keep(AData, *layer, AArgs);
  AData.setValue(layer->getUniqueID(), row->command, v.val0, v.val1, v.val2, v.val3);
  AData.setIndex(layer->getIndex());
  return true;
}

bool detail::StepValueRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord,
                             CLayerData* ALayer, sBox& ABox, int32_t&) {
  if (ARecord == nullptr || ALayer == nullptr) return false;
  CUndoData& r = *ARecord;
  CLayerData& layer = *ALayer;
  if (r.dataType != uddtValue || layer.getUniqueID() != r.layerID) return false;
  const SValueRow* row = ValueRow(r.cmdName);
  if (row == nullptr || !row->step(APaper, r, layer)) return false;
  r.bNowRedo = !r.bNowRedo;
  ABox = ValueFullBox(layer);
  return true;
}
