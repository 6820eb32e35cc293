// What the two composites of the document share: the whole-level one
// (PaperCompose.cpp) and the colour of one paper point (paperPointColour.cpp)
// walk the layer stack by the same rules.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/system/bugCheck.h"

// Shared hold of the change lock for one composite; nothing when the calling
// thread holds the lock exclusively already.
class TPaper::TComposeReadLock {
 public:
  explicit TComposeReadLock(const TPaper& APaper) : lock_(APaper.changeLock_, std::defer_lock) {
    if (APaper.changeOwner_.load(std::memory_order_acquire) != std::this_thread::get_id())
      lock_.lock();
  }

 private:
  std::shared_lock<std::shared_mutex> lock_;
};

namespace paperwalk {

constexpr Cardinal kClear = TPaper::kTransparentColor;

[[nodiscard]] inline bool IsVisible(const CLayerData& L) {
  return L.Visible() && L.Opacity() > 0;
}

[[nodiscard]] inline bool IsSetBegin(const CLayerData& L) {
  return L.LayerType() == ltSetBegin;
}

[[nodiscard]] inline bool IsPassThrough(const CLayerData& L) {
  return L.Mode() == LM_PASSTHROUGH;
}

// The index of the end marker of the set beginning at AIndex. A begin marker
// without its partner in the stack stands for itself, so every walk still
// moves on.
[[nodiscard]] inline int32_t SetEndOf(const CLayerMngr& layers, int32_t AIndex) {
  const CLayerData* pair = layers.getLayer(AIndex)->LayerSetPair();
  const int32_t e = pair != nullptr ? pair->getIndex() : -1;
  if (QR_BUG_IF(e <= AIndex || layers.getLayer(e) != pair)) return AIndex;
  return e;
}

// Moves i past what adds nothing by itself and answers whether it did: an
// invisible layer (a set with all its members) with the c layers clipped to
// it, and, with enterPassThrough, the begin marker of a pass-through set at
// full opacity, whose members then composite as if they stood outside it.
inline bool PassOver(const CLayerMngr& layers, int32_t& i, int32_t c, bool enterPassThrough) {
  const CLayerData& L = *layers.getLayer(i);
  if (!IsVisible(L)) {
    if (IsSetBegin(L)) i = SetEndOf(layers, i);
    i += c + 1;
    return true;
  }
  if (enterPassThrough && IsSetBegin(L) && IsPassThrough(L) && L.Opacity() == 255) {
    ++i;
    return true;
  }
  return false;
}

// The layer the flow image stands in for, -1 when it stands in for none.
[[nodiscard]] inline int32_t FlowLayerOf(const TPaper& paper, const TFlowImage* flow) {
  if (!paper.UseFlowImage() || paper.MergeFlowImageLast() || flow == nullptr) return -1;
  return flow->LayerIndex();
}

}  // namespace paperwalk
