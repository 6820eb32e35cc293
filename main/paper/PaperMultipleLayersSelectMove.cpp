// The recorded move of the selected area of several layers: each listed
// raster layer is replaced by a new one, rendered by the move engine, that
// holds its pixels with the selected part moved (or copied) by the offset;
// the old layers go to the undo record, and the selection moves with the
// pixels.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperScratchLayerDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/transform/selectMove.h"

using detail::BoxOf;
using detail::IsRasterWithImage;
using detail::kScratchFill;
using detail::LayerFromScratch;
using detail::MakeScratch;
using detail::layerEvents::AllLayerIndexes;
using detail::layerEvents::IndexList16;
using detail::layerMove::RebindFlowAfterMove;

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

sRect Shifted(const sRect& r, int32_t dx, int32_t dy) {
  return sRect{int32_t(int64_t(r.x0) + dx), int32_t(int64_t(r.y0) + dy),
               int32_t(int64_t(r.x1) + dx), int32_t(int64_t(r.y1) + dy)};
}

}  // namespace

bool TPaper::EventMultipleLayersMoveSelectedArea(TFlowImage& AFlowImage,
                                                 const std::vector<int32_t>& AIndexList,
                                                 int32_t AMaskIndex, int32_t ADX, int32_t ADY,
                                                 bool ACopy, bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  if (!AllLayerIndexes(*this, AIndexList) || maskMngr == nullptr) return false;
  const CMaskData* mask = maskMngr->getMask(AMaskIndex);
  if (mask == nullptr) return false;
  // The window's engine comes with the mask already moved by the drags that
  // made its offset; only an engine of our own leaves the mask to move here.
  const bool ownEngine = SelectSplitter() == nullptr;
  if (ownEngine) {
    if (!startMoveLayerSelectArea(ACopy)) return false;
    SelectSplitter()->addOffset(ADX, ADY);
  }
  TSelectMove& engine = *SelectSplitter();
  const WaitCursorScope wait;
  const TPoint offset{ADX, ADY};
  const int32_t active = ActiveLayer();

  sRect all = WholePaperRect(*this);
  sRect selected{0, 0, 0, 0};
  if (mask->getMaskEnbRect(selected))
    SRectUnion(all, ownEngine ? Shifted(selected, ADX, ADY) : selected);

  bool ok = true;
  sBox box{};
  std::vector<std::pair<int32_t, std::unique_ptr<CLayerData>>> made;
  // One slot per stack index: the old layer where a new one took its place.
  std::unique_ptr<TUndoLayerList> olds;
  SEvBasicState basic;
  TUndoBlock indexBlock;
  std::vector<uint16_t> packetList;
  try {
    std::vector<int32_t> indexes = AIndexList;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int32_t i : indexes) {
      sRect moving;
      if (calcMoveLayerRect(i, moving)) SRectUnion(all, moving);
    }
    olds = std::make_unique<TUndoLayerList>();
    olds->entries.resize(size_t(getLayerCount()));
    if (AUndo) {
      basic = MakeBasicState(*this);
      indexBlock = TUndoBlock(indexes.size() * sizeof(int32_t));
      if (!indexes.empty())
        std::memcpy(indexBlock.data(), indexes.data(), indexBlock.size());
      packetList = IndexList16(AIndexList);
    }
    std::unique_ptr<TMTC> scratch;
    ok = BoxOf(all, box) && (scratch = MakeScratch(box)) != nullptr;
    for (size_t k = 0; ok && k < indexes.size(); ++k) {
      const CLayerData* source = getLayerData(indexes[k]);
      if (!IsRasterWithImage(source)) continue;
      scratch->PixelFill(kScratchFill);
      engine.CopyMoveImage(*scratch, *source, sBox{0, 0, box.w, box.h}, box.x, box.y, 0);
      std::unique_ptr<CLayerData> layer =
          LayerFromScratch(*source, *scratch, box, m_paperSize, layerMngr->PreviewSize());
      ok = layer != nullptr;
      if (ok) made.emplace_back(indexes[k], std::move(layer));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  } catch (const std::length_error&) {
    ok = false;
  }
  if (!ok) {
    // Nothing was swapped in. The window's engine stays until the window
    // ends the move.
    if (ownEngine) SetSelectSplitter(nullptr);
    return false;
  }

  for (auto& [index, layer] : made)
    olds->entries[size_t(index)] = TUndoObject(layerMngr->__replaceLayerData(index, std::move(layer)));
  if (ownEngine) (void)moveSelect(AMaskIndex, offset, true);
  FLastUpdateRect = all;
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersMoveSelectedArea(basic, packetList, AMaskIndex, ADX,
                                                           ADY, ACopy);
        },
        [&] {
          return paperundo::PushSelectedAreaOffset(*this, TUndoObject(std::move(olds)), active,
                                                   offset, AMaskIndex, box,
                                                   TUndoObject::block(std::move(indexBlock)));
        });
  if (IsRasterWithImage(getActiveLayerData()))
    RebindFlowAfterMove(*this, AFlowImage, ActiveLayer());
  SetSelectSplitter(nullptr);
  return true;
}
