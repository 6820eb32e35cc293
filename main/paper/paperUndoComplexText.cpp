// Structural undo records of text layers: the text list and its images as
// they were before an edit, and the pixels under a moved text box.
//
// Every handler checks everything it needs before it changes anything, so a
// failed step leaves the document as it was.
#include <memory>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/paperUndoComplexDetail.h"
#include "main/raster/blocks.h"
#include "main/text/textData.h"

namespace detail {

// ---- Builders

// 72: a copy of the text list O and copies of the layer's text images.
bool BuildEditText(TComplexBuild& b) {
  // The text list comes in O; without it, or without layer p0 for the record, nothing is recorded.
  const TFontList* given = b.a.object.get<TFontList>();
  if (given == nullptr || !SetRecordLayer(b, b.a.p0.value)) return false;
  const CLayerData& layer = *b.layers.getLayer(b.a.p0.value);
  auto texts = std::make_unique<TFontList>();
  texts->copyAll(given);
  auto images = std::make_unique<TUndoTextImages>();
  // The record keeps either every level's image or none: a missing level empties what was copied
  // so far and ends the loop.
  for (int32_t k = 0; k < CLayerData::kLevelCount; ++k) {
    const TMTC* image = layer.GetTextImage(k);
    if (image == nullptr) {
      images->clear();
      break;
    }
    images->push_back(std::make_unique<TMTC>(*image));
  }
  SetRecordBox(b.r, layer.textBox());
  // p1 and p2 become the destination position that each step exchanges with the layer's; p3 is
  // only kept.
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  b.r.dataObj = TUndoObject(std::move(texts));
  b.r.dataPtr = TUndoObject(std::move(images));
  return true;
}

// 73: the layer's pixels under its text box, on whole tiles.
bool BuildMoveText(TComplexBuild& b) {
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  const CLayerData& layer = *b.layers.getLayer(b.a.p0.value);
  if (layer.Image() == nullptr) return false;
  sBox box = layer.textBox();
  // Only negative origins are clipped, to the image's top-left: x -10, w 50 becomes x 0, w 40.
  if (box.x < 0) {
    box.w += box.x;
    box.x = 0;
  }
  if (box.y < 0) {
    box.h += box.y;
    box.y = 0;
  }
  // A box lying wholly left of or above the image records nothing.
  if (box.w <= 0 || box.h <= 0) return false;
  sBox tiles = box;
  CUndoData saved(b.r.layerID, tiles, b.r.cmdName);
  if (saved.image == nullptr || !saved.copy(*layer.Image(), tiles)) return false;
  b.r.image = std::move(saved.image);
  SetRecordBox(b.r, box);
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  return true;
}


// ---- Steps

bool StepEditText(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  TUndoTextImages* images = s.r.dataPtr.get<TUndoTextImages>();
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || images == nullptr ||
      !s.r.dataPtr.owns() || s.r.dataObj.get<TFontList>() == nullptr || !s.r.dataObj.owns())
    return false;
  // This is allocated before the layer changes, so a failed allocation leaves the layer untouched.
  // If the layer had no text list, the record keeps this empty list in its place.
  std::unique_ptr<TFontList> missing;
  if (layer->textList() == nullptr) missing = std::make_unique<TFontList>();
  *images = layer->replaceTextImages(std::move(*images));
  std::unique_ptr<TFontList> old = layer->setTextList(s.r.dataObj.release<TFontList>());
  s.r.dataObj = TUndoObject(old != nullptr ? std::move(old) : std::move(missing));
  // textList cannot be null here, because the list just set came from the record's owned, checked
  // object.
  layer->SetCaption(layer->textList()->getText());
  const TPoint origin = layer->textDstPos();
  layer->setTextDstPos(TPoint{s.r.dataVal0.all, s.r.dataVal1.all});
  s.r.dataVal0.all = origin.x;
  s.r.dataVal1.all = origin.y;
  const sBox recordBox = RecordBox(s.r);
  SetRecordBox(s.r, layer->textBox());
  layer->setTextBox(recordBox);
  s.box = recordBox;
  s.active = s.r.layerIdx;
  return true;
}

bool StepMoveText(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || layer->Image() == nullptr ||
      s.r.image == nullptr)
    return false;
  CBlockVMTC& image = *layer->Image();
  sBox tiles = RecordBox(s.r);
  // Pixels are exchanged on 32-aligned tiles that cover the record's box.
  CBlockImage::AlignBoxTo32(tiles);
  CUndoData now(s.r.layerID, tiles, s.r.cmdName);
  // The current pixels are copied before anything is written, so a failed write loses nothing.
  // They then become the record's pixels for the next step.
  if (now.image == nullptr || !now.copy(image, tiles)) return false;
  CUndoData back(s.r.layerID);
  back.image = std::move(s.r.image);
  back.pos = TPoint{tiles.x, tiles.y};
  if (!back.copyTo(image)) {
    // The record takes its pixels back, so it stays usable after the failure.
    s.r.image = std::move(back.image);
    return false;
  }
  s.r.image = std::move(now.image);
  layer->updateMipmapCaches(tiles);
  layer->updatePreview();
  // The text box is set from the record but not exchanged; only the destination position below
  // swaps.
  layer->setTextBox(RecordBox(s.r));
  const TPoint origin = layer->textDstPos();
  layer->setTextDstPos(TPoint{s.r.dataVal0.all, s.r.dataVal1.all});
  s.r.dataVal0.all = origin.x;
  s.r.dataVal1.all = origin.y;
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

}  // namespace detail
