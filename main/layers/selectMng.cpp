/*
 * Keeps the selection slots and changes them in two ways: the drawing events draw into a fresh
 * scratch channel through DrawSlot and swap it in, while the whole-slot events fill the existing
 * images in place. A resize is split so that PrepareResize makes every new channel, the preview
 * and the ants object, and CommitResize then only moves them in. The slots in use run from 0 to
 * m_maxSelect, which EventSelectStock raises, and m_activeSelect picks the slot that the reading
 * methods use. Failures answer nullptr or false before any slot is touched, with unique_ptr
 * releasing whatever was half made.
 */
#include "main/layers/selectMng.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// A channel of the size, its values undefined; nullptr when it cannot be had.
std::unique_ptr<TChannel> MakeChannel(int32_t width, int32_t height) {
  auto channel = std::make_unique<TChannel>();
  // A channel that cannot resize, or that resizes but stays disabled, is dropped here, so callers
  // only ever see a usable channel or nullptr.
  if (!channel->Resize(width, height) || !channel->isEnable()) return nullptr;
  return channel;
}

std::unique_ptr<TChannel> MakeClearChannel(int32_t width, int32_t height) {
  std::unique_ptr<TChannel> channel = MakeChannel(width, height);
  // Cleared only when the channel exists; nullptr passes straight through to the caller.
  if (channel != nullptr) channel->PixelFill(0);
  return channel;
}

// An opaque white preview for a paper of the size; nullptr when it cannot be
// had.
std::unique_ptr<TTC> MakePreview(int32_t width, int32_t height) {
  // The size comes from SelectPreviewSize, so every preview of a paper size has the same shape.
  const sSize size = TSelectMng::SelectPreviewSize(width, height);
  auto preview = std::make_unique<TTC>();
  if (!preview->Resize(size.x, size.y) || !preview->isEnable()) return nullptr;
  preview->PixelFill(TSelectMng::kPreviewWhite);
  return preview;
}

}  // namespace

std::unique_ptr<TSelectMng> TSelectMng::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  try {
    // The constructor is private, so make_unique cannot reach it and plain new is used.
    std::unique_ptr<TSelectMng> store(new TSelectMng());
    store->m_width = width;
    store->m_height = height;
    // Every one of the 32 slots gets an ants object now, even the unused ones, so stocking a slot
    // later never has to allocate one.
    for (TSelect& slot : store->m_select) slot.ants = std::make_unique<TAnts>();
    TSelect& first = store->m_select[0];
    first.image = MakeClearChannel(width, height);
    first.preview = MakePreview(width, height);
    // Returning here frees the half-built store; the caller gets no store rather than one without
    // a channel or preview.
    if (first.image == nullptr || first.preview == nullptr) return nullptr;
    first.disabled = true;
    return store;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TSelectMng::~TSelectMng() = default;

// ---------------------------------------------------------------------------
// Size

sSize TSelectMng::SelectPreviewSize(int32_t width, int32_t height) {
  // The ratio is a Single; the product is taken exactly, so 100 x (48 / 200)
  // stays just below 24 and truncates to 23.
  if (height < width) {
    const float ratio = float(kPreviewSide) / float(width);
    return sSize{kPreviewSide, int32_t(double(height) * double(ratio)) + 1};
  }
  // Square paper takes this branch: 48 / 100 as a float is just under 0.48, so 100 times it
  // truncates to 47 and the size is 48 x 48.
  const float ratio = float(kPreviewSide) / float(height);
  return sSize{int32_t(double(width) * double(ratio)) + 1, kPreviewSide};
}

bool TSelectMng::ResizeSelectPreview(int32_t index, int32_t width, int32_t height) {
  // Only the preview is replaced; the slot's channel and flag stay as they were.
  if (!InUse(index) || width <= 0 || height <= 0) return false;
  try {
    std::unique_ptr<TTC> preview = MakePreview(width, height);
    if (preview == nullptr) return false;
    m_select[size_t(index)].preview = std::move(preview);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TSelectMng::PrepareResize(int32_t width, int32_t height, TPendingResize& pending) const {
  // Reset first, so a failed prepare always leaves pending not ready and a later CommitResize on
  // it does nothing.
  pending = TPendingResize();
  if (width <= 0 || height <= 0) return false;
  try {
    TPendingResize made;
    made.width_ = width;
    made.height_ = height;
    // Every slot in use, not only those up to the active one: a stocked slot
    // above it would otherwise keep the old size and be drawn into and
    // filled through at that size.
    for (uint32_t i = 0; i <= m_maxSelect; ++i) {
      // Cleared only on commit: a resize that the document abandons never
      // touches the memory.
      made.channels_.push_back(MakeChannel(width, height));
      // A nullptr is pushed and then checked; push_back itself may throw, which the handlers below
      // catch.
      if (made.channels_.back() == nullptr) return false;
    }
    made.preview_ = MakePreview(width, height);
    if (made.preview_ == nullptr) return false;
    made.ants_ = std::make_unique<TAnts>();
    made.ready_ = true;
    // Moved out only once every part exists, so pending never holds a partial set.
    pending = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

void TSelectMng::CommitResize(TPendingResize&& pending) {
  // If a slot was stocked after the prepare, the counts differ and the commit does nothing,
  // leaving the store at its old size.
  if (!pending.ready_ || pending.channels_.size() != size_t(m_maxSelect) + 1) return;
  m_width = pending.width_;
  m_height = pending.height_;
  for (size_t i = 0; i < pending.channels_.size(); ++i) {
    // The clearing happens here rather than in PrepareResize, so the memory is only written for a
    // resize that is committed.
    pending.channels_[i]->PixelFill(0);
    m_select[i].image = std::move(pending.channels_[i]);
  }
  TSelect& active = m_select[m_activeSelect];
  active.preview = std::move(pending.preview_);
  active.ants = std::move(pending.ants_);
  active.disabled = true;
  // Emptied so the moved-from holder cannot be committed a second time.
  pending = TPendingResize();
}

bool TSelectMng::Resize(int32_t width, int32_t height) {
  TPendingResize pending;
  if (!PrepareResize(width, height, pending)) return false;
  CommitResize(std::move(pending));
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

template <class Draw>
bool TSelectMng::DrawSlot(int32_t index, Draw&& draw) {
  if (!InUse(index)) return false;
  try {
    // The scratch size comes from slot 0, which matches every slot in use because CommitResize
    // resizes them all together.
    const TChannel& first = *m_select[0].image;
    std::unique_ptr<TChannel> scratch = MakeClearChannel(first.Width(), first.Height());
    if (scratch == nullptr) return false;
    // If drawing throws, the scratch is freed and the slot keeps its old channel and preview.
    draw(*scratch);
    TSelect& slot = m_select[size_t(index)];
    slot.image = std::move(scratch);
    slot.preview->PixelFill(kPreviewBlack);
    slot.disabled = false;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool TSelectMng::EventSelectPoly(int32_t index, const TPoint* points, TBoolMode, int32_t count) {
  // Checked here because DrawSlot would otherwise clear and enable the slot even for an empty
  // polygon.
  if (points == nullptr || count < 1) return false;
  return DrawSlot(index, [&](TChannel& ch) { ch.DrawPolygon(points, count); });
}

bool TSelectMng::EventSelectRect(int32_t index, TBoolMode, int32_t x0, int32_t y0, int32_t x1,
                                 int32_t y1) {
  return DrawSlot(index, [&](TChannel& ch) {
    sRect r{};
    // Corners are ordered first: (10, 5) and (2, 8) give the box (2, 5)-(10, 8), filled 8 wide and
    // 3 high.
    r.x0 = std::min(x0, x1);
    r.y0 = std::min(y0, y1);
    r.x1 = std::max(x0, x1);
    r.y1 = std::max(y0, y1);
    // Clipped first, so the width and height below fit.
    if (ch.clipping(r)) (void)ch.fillBox(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, 255);
  });
}

bool TSelectMng::EventSelectCircle(int32_t index, TBoolMode, float x, float y, float r) {
  return DrawSlot(index,
                  [&](TChannel& ch) { ch.qr11_DrawCircle(x, y, r, 255, 1.0f, false, false); });
}

bool TSelectMng::EventSelectLine(int32_t index, TBoolMode, float x1, float y1, float x2, float y2,
                                 float w) {
  return DrawSlot(index, [&](TChannel& ch) { ch.DrawNLine(x1, y1, x2, y2, w, 255); });
}

// ---------------------------------------------------------------------------
// Whole slots

bool TSelectMng::EventSelectAll(int32_t index) {
  if (!InUse(index)) return false;
  TSelect& slot = m_select[size_t(index)];
  // Fills the existing channel in place, so this cannot fail for lack of memory.
  slot.image->PixelFill(255);
  slot.preview->PixelFill(kPreviewWhite);
  slot.disabled = false;
  return true;
}

bool TSelectMng::EventSelectDisabled(int32_t index) {
  if (!InUse(index)) return false;
  TSelect& slot = m_select[size_t(index)];
  slot.disabled = true;
  slot.image->PixelFill(0);
  slot.preview->PixelFill(kPreviewWhite);
  return true;
}

bool TSelectMng::EventSelectStock(int32_t index) {
  // The store is full once m_maxSelect is 31; the 64-bit sum avoids unsigned wrap in the
  // comparison.
  if (!InUse(index) || int64_t(m_maxSelect) + 1 >= kSlotCount) return false;
  try {
    const TSelect& source = m_select[size_t(index)];
    auto image = std::make_unique<TChannel>(*source.image);
    // The copy is checked, and a disabled copy ends the call with the store unchanged.
    if (!image->isEnable()) return false;
    auto preview = std::make_unique<TTC>();
    if (!preview->Resize(source.preview->Width(), source.preview->Height()) ||
        !preview->isEnable() || !preview->CopyFrom(*source.preview))
      return false;
    // Slot m_maxSelect + 1 is written only after both copies succeeded. It keeps the ants object
    // that Create gave it, and m_maxSelect is raised last.
    TSelect& added = m_select[m_maxSelect + 1];
    added.image = std::move(image);
    added.preview = std::move(preview);
    added.disabled = source.disabled;
    ++m_maxSelect;
  } catch (const std::bad_alloc&) {
    return false;
  }
  (void)EventSelectDisabled(index);
  m_activeSelect = uint32_t(index);
  return true;
}

bool TSelectMng::EventSelectActive(int32_t index) {
  if (!InUse(index)) return false;
  m_activeSelect = uint32_t(index);
  return true;
}

void TSelectMng::EventSelectMove(int32_t, int32_t, int32_t) {}

void TSelectMng::ClearSelect() {}

// ---------------------------------------------------------------------------
// Reading

TTC* TSelectMng::SelectPreview(int32_t index) const {
  return InUse(index) ? m_select[size_t(index)].preview.get() : nullptr;
}

bool TSelectMng::SelectDisabled(int32_t index) const {
  return !InUse(index) || m_select[size_t(index)].disabled;
}

bool TSelectMng::SelectOn(int32_t x, int32_t y) const {
  const TChannel* image = SelectImage();
  // Checked against the active channel's own size, not m_width and m_height.
  if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return false;
  return image->getColor(x, y) != 0;
}
