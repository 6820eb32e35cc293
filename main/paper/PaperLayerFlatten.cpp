// The flattening of older records: every shown layer blended onto a copy of
// the bottom layer, which then takes the bottom layer's place while the other
// shown layers leave the stack.
//
// The flattened layer is made in full before the stack changes; the stack
// then changes under the change lock, and only then are the packet and the
// undo record written. A flattening that cannot be made therefore leaves
// every layer as it was and records nothing.
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/previewLimits.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/blocks.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

constexpr uint8_t kGlobalBindAll = 10;
constexpr const char* kMsgFlattenMemoryShort = "メモリ不足により正常に実行できませんでした";
constexpr const char* kMsgFlattenException = "例外の発生により正常に実行できませんでした";
constexpr const char* kMsgFlattenCopyFailed = "レイヤーの初期化に失敗しました";

// Gives a layer another opacity for the length of a scope.
class ScopedOpacity {
 public:
  ScopedOpacity(CLayerData& ALayer, uint8_t AOpacity) : layer_(ALayer), saved_(ALayer.Opacity()) {
    layer_.SetOpacity(AOpacity);
  }
  ~ScopedOpacity() { layer_.SetOpacity(saved_); }
  ScopedOpacity(const ScopedOpacity&) = delete;
  ScopedOpacity& operator=(const ScopedOpacity&) = delete;

 private:
  CLayerData& layer_;
  uint8_t saved_;
};

// A raster or text layer with pixels that is seen in the picture.
bool TakesPart(const CLayerMngr& ALayers, int32_t AIndex) {
  const CLayerData* L = ALayers.getLayer(AIndex);
  return L != nullptr && (L->LayerType() == ltRaster || L->LayerType() == ltText) &&
         L->Image() != nullptr && ALayers.isLayerVisible(AIndex);
}

// Why a flattening could not be made.
enum class EFlattenFail { None, Copy, Memory };

}  // namespace

bool TPaper::eventBindLayerAll(TFlowImage& AFlow, int32_t AKeepTransparency, int32_t AVersion,
                               bool ARecord) {
  int32_t bottom = -1;
  const bool keep = AKeepTransparency != 0;
  if (!canBindLayerAll(bottom, keep, AVersion)) return false;
  WaitCursorScope wait;
  const int32_t active = ActiveLayer();
  CLayerData& base = *getLayerData(bottom);
  try {
    sRect V{};
    (void)findMaxVisRect(V, true);
    const int32_t w = V.x1 - V.x0;
    const int32_t h = V.y1 - V.y0;
    auto N = std::make_unique<CLayerData>(bottom, false);
    if (w <= 0 || h <= 0 || !N->createLayer(w, h, LM_STD, ltRaster)) {
      ShowWarning(kMsgFlattenMemoryShort);
      return false;
    }
    N->viewPos = TPoint{-V.x0, -V.y0};
    N->viewSize = m_paperSize;
    N->SetCaption(base.Caption());
    if (!N->Image()->clearImage(base.Mode())) {
      ShowWarning(kMsgFlattenMemoryShort);
      return false;
    }

    // The blends, bottom up, with each layer's opacity times its old-style
    // groups' opacities; a clipping group is first merged onto a copy of
    // its base through the base's alpha.
    const int32_t count = getLayerCount();
    std::vector<bool> away(size_t(count), false);
    EFlattenFail fail = EFlattenFail::None;
    {
      CCommitWarningScope commits;
      TLyrGrpTbl table{};
      for (int32_t i = 0; i < count && fail == EFlattenFail::None;) {
        const int32_t c = layerMngr->countClipMember(i);
        const int32_t e = updtGrpLyrTbl(i, table);
        if (!TakesPart(*layerMngr, i)) {
          i += c + 1;
          continue;
        }
        CLayerData* L = getLayerData(i);
        away[size_t(i)] = i > bottom;
        std::unique_ptr<CLayerData> T;
        if (c > 0) {
          T = std::make_unique<CLayerData>(i, false);
          if (!T->createLayer(*L)) {
            fail = EFlattenFail::Copy;
            break;
          }
          for (int32_t k = i + 1; k <= i + c; ++k) {
            if (!TakesPart(*layerMngr, k)) continue;
            const CLayerData& K = *getLayerData(k);
            away[size_t(k)] = true;
            TPoint dpos{T->viewPos.x - K.viewPos.x, T->viewPos.y - K.viewPos.y};
            sBox box = SBoxFromSize(*K.Image()->PSZ());
            (void)T->Image()->clipBltBlkTCToLyr(*K.Image(), K.getBlendInfo(), dpos, box, false);
          }
          L = T.get();
        }
        if (e != 0) {
          ScopedOpacity o(*L, uint8_t(e));
          TPoint dpos{N->viewPos.x - L->viewPos.x, N->viewPos.y - L->viewPos.y};
          sBox box = SBoxFromSize(*L->Image()->PSZ());
          if (keep)
            (void)N->mixWithEx(*L, dpos, box, uint32_t(AVersion));
          else
            (void)N->Image()->layerBlt(*L->Image(), L->getBlendInfo(), dpos, box);
        }
        if (commits.failures() != 0) fail = EFlattenFail::Memory;
        i += c + 1;
      }
    }
    if (fail == EFlattenFail::Copy) {
      ShowWarning(kMsgFlattenCopyFailed);
      return false;
    }
    if (fail == EFlattenFail::Memory) {
      ShowWarning(kMsgFlattenMemoryShort);
      return false;
    }
    if (!keep && !N->Image()->setAlphaAll(255)) {
      ShowWarning(kMsgFlattenMemoryShort);
      return false;
    }
    (void)N->Image()->shrinkMemory(false);
    N->updateMipmapCaches();
    if (N->resizePreview(kLayerListPreviewMax, kLayerListPreviewMax)) N->updatePreview();

    // One slot per index: the old bottom layer at its own index, each
    // flattened layer at its own, gaps for the layers that stay.
    auto removed = std::make_unique<TUndoLayerList>();
    removed->entries.resize(size_t(count));
    const int32_t newID = N->getUniqueID();
    {
      TPaperWriteLock change = lockForChange();
      for (int32_t i = count - 1; i > bottom; --i)
        if (away[size_t(i)]) removed->entries[size_t(i)] = TUndoObject(layerMngr->popAt(i));
      removed->entries[size_t(bottom)] = TUndoObject(layerMngr->popAt(bottom));
      (void)layerMngr->insertLayer(bottom, std::move(N));
    }
    if (ARecord)
      (void)RecordChange(
          *this,
          [&] {
            const uint32_t flags = uint32_t(AKeepTransparency & 0xFF) |
                                   (uint32_t(AVersion & 0xFF) << 8);
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr ||
                   recorder->pushEventGlobalData2(MakeBasicState(*this), kGlobalBindAll, active, 0,
                                                  flags, uint32_t(bottom));
          },
          [&] {
            return paperundo::PushAllMerged(*this, TUndoObject(std::move(removed)), bottom, newID);
          });
    (void)EventLayerActive(&AFlow, bottom);
    FLastUpdateRect = WholePaperRect(*this);
    return true;
  } catch (const std::bad_alloc&) {
    ShowWarning(kMsgFlattenMemoryShort);
    return false;
  } catch (const std::exception&) {
    ShowWarning(kMsgFlattenException);
    return false;
  }
}
