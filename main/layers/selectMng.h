// The selection store of the oldest documents (TSelectMng): up to 32 slots,
// each an 8-bit channel of the paper's size with a small preview, a
// marching-ants object and a disabled flag. Masks replaced it; it stays for
// the polygon cut and fill events of the oldest records, which draw a polygon
// into the active slot and fill a layer through it.
//
// Slots 0..m_maxSelect are in use and always have a channel of the store's
// size and a preview; every slot has an ants object. An index outside the
// slots in use is refused (false, nothing changed): old records feed these
// operations, so an index is input, not a promise.
//
// Every operation that allocates makes its new images before it changes
// anything, so a shortage of memory answers false with the store as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/layers/ants.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/ttc.h"

// How a drawing operation would combine with the slot. Every drawing
// operation replaces the slot's values whatever the mode; the modes stay
// because the old records carry them.
enum TBoolMode : int32_t { BM_EQL, BM_ADD, BM_SUB, BM_XOR, BM_AND };

// One slot.
struct TSelect {
  std::unique_ptr<TChannel> image;  // the selection values, paper size
  std::unique_ptr<TTC> preview;     // at most 48 pixels on its longer side
  std::unique_ptr<TAnts> ants;
  bool disabled = true;  // the slot holds no selection
};

class TSelectMng {
 public:
  static constexpr int32_t kSlotCount = 32;
  static constexpr int32_t kPreviewSide = 48;
  static constexpr Cardinal kPreviewWhite = 0xFFFFFFFFu;
  static constexpr Cardinal kPreviewBlack = 0xFF000000u;

  // The images of a resize, made before the store changes (PrepareResize) and
  // put in place without failing (CommitResize), so that the document can
  // resize the store together with its other images.
  class TPendingResize {
   public:
    TPendingResize() = default;
    [[nodiscard]] bool Ready() const { return ready_; }

   private:
    friend class TSelectMng;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<std::unique_ptr<TChannel>> channels_;  // slots 0..m_maxSelect
    std::unique_ptr<TTC> preview_;                     // the active slot's
    std::unique_ptr<TAnts> ants_;
    bool ready_ = false;
  };

  // A store for a paper of width x height: slot 0 active and the only one in
  // use, disabled, its channel all 0 and its preview opaque white. nullptr
  // for a size that is not positive and when memory runs out.
  [[nodiscard]] static std::unique_ptr<TSelectMng> Create(int32_t width, int32_t height);

  TSelectMng(const TSelectMng&) = delete;
  TSelectMng& operator=(const TSelectMng&) = delete;
  ~TSelectMng();

  // The store takes the size width x height: every slot in use gets a channel
  // of that size, all 0; then the active slot gets a fresh preview and ants
  // object and is disabled. The other slots keep their flag and preview.
  // False, nothing changed, for a size that is not positive or when memory
  // runs out.
  [[nodiscard]] bool Resize(int32_t width, int32_t height);
  [[nodiscard]] bool PrepareResize(int32_t width, int32_t height, TPendingResize& pending) const;
  // Puts a prepared resize in place; nothing for one that is not ready or
  // was prepared for another number of slots.
  void CommitResize(TPendingResize&& pending);

  // ---- Drawing into a slot. Each draws into a scratch channel of slot 0's
  // size, cleared to 0, puts it in place of the slot's channel, fills the
  // slot's preview opaque black and enables the slot. The mode has no effect.

  // The closed polygon of the count points with 255. The points are read,
  // never written: the closing point goes into a copy. False for a count
  // below 1 or no points.
  [[nodiscard]] bool EventSelectPoly(int32_t index, const TPoint* points, TBoolMode mode,
                                     int32_t count);
  // The box between the two corners, taken in either order, far edges
  // excluded, with 255.
  [[nodiscard]] bool EventSelectRect(int32_t index, TBoolMode mode, int32_t x0, int32_t y0,
                                     int32_t x1, int32_t y1);
  // A disc of radius r around (x, y) with 255, the old-style disc of the
  // channel without smoothing.
  [[nodiscard]] bool EventSelectCircle(int32_t index, TBoolMode mode, float x, float y, float r);
  // A line of width w from (x1, y1) to (x2, y2) with 255.
  [[nodiscard]] bool EventSelectLine(int32_t index, TBoolMode mode, float x1, float y1, float x2,
                                     float y2, float w);

  // ---- Whole slots

  // Channel all 255, preview opaque white, enabled.
  bool EventSelectAll(int32_t index);
  // Disabled, channel all 0, preview opaque white.
  bool EventSelectDisabled(int32_t index);
  // Slot m_maxSelect + 1 becomes a copy of slot index (channel, preview,
  // flag); then slot index is disabled and made active. False, nothing
  // changed, when all 32 slots are in use.
  [[nodiscard]] bool EventSelectStock(int32_t index);
  bool EventSelectActive(int32_t index);
  // Moving and clearing a selection have no effect on this store.
  void EventSelectMove(int32_t index, int32_t dx, int32_t dy);
  void ClearSelect();

  // ---- Reading

  [[nodiscard]] const TSelect& Select() const { return m_select[m_activeSelect]; }
  [[nodiscard]] TChannel* SelectImage() const { return Select().image.get(); }
  [[nodiscard]] TAnts* SelectAnts() const { return Select().ants.get(); }
  // nullptr for a slot not in use.
  [[nodiscard]] TTC* SelectPreview(int32_t index) const;
  // True for a slot not in use: it holds no selection.
  [[nodiscard]] bool SelectDisabled(int32_t index) const;
  // The active slot's value at (x, y) is not 0; false outside the channel.
  [[nodiscard]] bool SelectOn(int32_t x, int32_t y) const;
  [[nodiscard]] uint32_t GetUsedMemory() const { return 0; }

  // The slot's preview becomes (48, trunc(height * (48 / width)) + 1) when
  // height < width, else (trunc(width * (48 / height)) + 1, 48), the ratio a
  // Single and the product exact, filled opaque white. False for a slot not
  // in use, a size that is not positive, or no memory.
  bool ResizeSelectPreview(int32_t index, int32_t width, int32_t height);
  // The preview size above.
  [[nodiscard]] static sSize SelectPreviewSize(int32_t width, int32_t height);

  [[nodiscard]] int32_t Width() const { return m_width; }
  [[nodiscard]] int32_t Height() const { return m_height; }
  [[nodiscard]] uint32_t MaxSelect() const { return m_maxSelect; }
  [[nodiscard]] uint32_t ActiveSelect() const { return m_activeSelect; }

 private:
  TSelectMng() = default;

  [[nodiscard]] bool InUse(int32_t index) const {
    return index >= 0 && int64_t(index) <= int64_t(m_maxSelect);
  }
  // The scratch channel of the drawing operations, drawn by draw (channel),
  // put in place of slot index's channel.
  template <class Draw>
  bool DrawSlot(int32_t index, Draw&& draw);

  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_maxSelect = 0;
  uint32_t m_activeSelect = 0;
  std::array<TSelect, kSlotCount> m_select;
};
