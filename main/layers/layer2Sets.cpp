// Layer sets: nesting, the rows of the layer list view, and inserting,
// extracting, deleting and moving whole sets.
#include "main/layers/layer2.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "main/layers/layer2Detail.h"
#include "main/raster/warning.h"

using detail::layer2::ForEachEnclosingSet;
using detail::layer2::kMsgLayerInitFailed;
using detail::layer2::WrapAdd;

// ---------------------------------------------------------------------------
// Nesting and the list view

int32_t CLayerMngr::getNestLevel(int32_t index) const {
  if (!chkIndex(index)) return -1;
  const int32_t n = getLayerCount();
  int32_t level = 0;
  // Counts markers on whichever side of index is shorter. From the top down, an end marker above
  // opens a set that may enclose index, and a begin marker above closes one. E.g. [begin 0, raster
  // 1, end 2] at index 2: nothing is counted above, so the level is 0.
  if (index > n / 2) {
    for (int32_t i = n - 1; i > index; --i) {
      const eLayerType t = FItems[size_t(i)]->LayerType();
      if (t == ltSetBegin) --level;
      if (t == ltSetEnd) ++level;
    }
    // A begin marker's own end marker lies above it and is no enclosing set.
    if (isType(index, ltSetBegin)) --level;
  } else {
    for (int32_t i = 0; i < index; ++i) {
      const eLayerType t = FItems[size_t(i)]->LayerType();
      if (t == ltSetBegin) ++level;
      if (t == ltSetEnd) --level;
    }
    // An end marker's own begin marker lies below it and was counted. E.g. [begin, raster, end]
    // gives 1 at index 1 and 0 at index 0.
    if (isType(index, ltSetEnd)) --level;
  }
  return level;
}

int32_t CLayerMngr::getMaxNestLevel() const {
  // depth is the nest level of the innermost open set, -1 outside any set. A top-level begin
  // marker scores 0, and a raster or text layer scores one more than its set. E.g. [begin, raster,
  // end] gives 1; end markers and other types add nothing.
  int32_t depth = -1;
  int32_t result = 0;
  for (const auto& L : FItems) {
    switch (L->LayerType()) {
      case ltSetBegin:
        ++depth;
        result = std::max(result, depth);
        break;
      case ltSetEnd:
        --depth;
        break;
      case ltRaster:
      case ltText:
        result = std::max(result, depth + 1);
        break;
      default:
        break;
    }
  }
  return result;
}

int32_t CLayerMngr::getParentSet(int32_t index) const {
  const int32_t n = getLayerCount();
  if (n == 0) return -1;
  // An out-of-range index is clamped to the nearest layer. The last layer and any top-level layer
  // are returned as their own parent.
  index = std::clamp(index, 0, n - 1);
  if (index == n - 1 || getNestLevel(index) == 0) return index;
  // A begin marker starts inside its own set: its end marker is not the
  // parent.
  int32_t sum = isType(index, ltSetBegin) ? -1 : 0;
  for (int32_t i = index + 1; i < n; ++i) {
    const eLayerType t = FItems[size_t(i)]->LayerType();
    if (t == ltSetBegin) --sum;
    // Begin markers lower sum and end markers raise it, so sum first reaches 1 at the enclosing
    // set's end. E.g. [begin 0, begin 1, end 2, end 3] at index 1: sum starts at -1, is 0 at 2 and
    // 1 at 3, so the result is 3.
    if (t == ltSetEnd && ++sum == 1) return i;
  }
  // n when no such end marker lies above index.
  return n;
}

int32_t CLayerMngr::getListviewableLayerCount() const {
  int32_t rows = 0;
  // Walks from the top down, the opposite direction from forEachListviewRow, but counts the same
  // rows.
  int32_t i = getMaxIndex();
  while (i >= 0) {
    const CLayerData& L = *FItems[size_t(i)];
    if (L.LayerType() == ltSetBegin) {
      --i;
      continue;
    }
    ++rows;
    if (L.LayerType() == ltSetEnd && !L.IsExpand()) {
      // A collapsed set is one row: jump below its begin marker, or step down by one when it has
      // no pair. E.g. [raster 0, begin 1, raster 2, end 3 collapsed] counts end 3 and raster 0, so
      // 2 rows.
      const int32_t b = pairIndex(i);
      i = b >= 0 ? b - 1 : i - 1;
    } else {
      --i;
    }
  }
  return rows;
}

// Walks the rows of the list view from the bottom of the stack: f (layer
// index, row) for each, until f returns false. Begin markers are no rows; a
// collapsed set shows only its end marker. Returns the number of rows walked.
template <class F>
int32_t CLayerMngr::forEachListviewRow(F f) const {
  const int32_t n = getLayerCount();
  int32_t rows = 0;
  int32_t i = 0;
  while (i < n) {
    if (FItems[size_t(i)]->LayerType() == ltSetBegin) {
      const int32_t e = pairIndex(i);
      // Jumping to a collapsed set's end marker makes that marker the next row and passes over the
      // set's contents. Otherwise the begin marker is skipped.
      i = e >= 0 && !FItems[size_t(e)]->IsExpand() ? e : i + 1;
      continue;
    }
    if (!f(i, rows)) break;
    ++rows;
    ++i;
  }
  return rows;
}

int32_t CLayerMngr::ListviewIndex2LayerIndex(int32_t row) const {
  // A negative row maps to layer 0. A row past the last one leaves found at the layer count.
  if (row < 0) return 0;
  int32_t found = getLayerCount();
  forEachListviewRow([&](int32_t i, int32_t r) {
    if (r != row) return true;
    found = i;
    return false;
  });
  return found;
}

int32_t CLayerMngr::LayerIndex2ListviewIndex(int32_t index) const {
  if (!chkIndex(index)) return -1;
  int32_t found = -1;
  const int32_t rows = forEachListviewRow([&](int32_t i, int32_t r) {
    if (i != index) return true;
    found = r;
    return false;
  });
  // A begin marker or a layer of a collapsed set is no row.
  return found >= 0 ? found : rows;
}

TLayerSheetColorInfo CLayerMngr::GetParentLayersetSheetColorInfo(int32_t index) const {
  TLayerSheetColorInfo info;
  if (!chkIndex(index)) return info;
  // The callback returns true to keep walking, so info comes from the first enclosing set visited
  // that has a sheet colour. With none, info stays default-constructed.
  ForEachEnclosingSet(FItems, index, [&](int32_t e) {
    const CLayerData& L = *FItems[size_t(e)];
    if (L.SheetColor() == lscNone) return true;
    info = L.SheetColorInfo();
    return false;
  });
  return info;
}

bool CLayerMngr::isParentLayersetVisible(int32_t index) const {
  if (!chkIndex(index)) return false;
  bool visible = true;
  // Stops at the first hidden enclosing set. A layer in no set counts as visible.
  ForEachEnclosingSet(FItems, index, [&](int32_t e) {
    visible = FItems[size_t(e)]->Visible();
    return visible;
  });
  return visible;
}

bool CLayerMngr::isLayerVisible(int32_t index) const {
  if (!chkIndex(index) || !FItems[size_t(index)]->Visible()) return false;
  if (FItems[size_t(index)]->isClipped()) {
    // A clipped layer is hidden along with its clip parent. A null parent does not hide it.
    const CLayerData* parent = getLayer(getClipParent(index));
    if (parent != nullptr && !parent->Visible()) return false;
  }
  return isParentLayersetVisible(index);
}

// ---------------------------------------------------------------------------
// Layer sets

int32_t CLayerMngr::InsertLayerSet(int32_t index, TLayerMode mode, const std::string& caption,
                                   bool visible) {
  if (index < 0) return -1;
  try {
    auto begin = std::make_unique<CLayerData>(index, false);
    // The end marker sits just above the begin marker, so the new set starts empty.
    auto end = std::make_unique<CLayerData>(index + 1, false);
    // createLayer keeps the mode to the 23 modes.
    if (!begin->createLayer(wholeSize.x, wholeSize.y, mode, ltSetBegin) ||
        !end->createLayer(wholeSize.x, wholeSize.y, mode, ltSetEnd)) {
      ShowWarning(kMsgLayerInitFailed);
      return -1;
    }
    begin->SetLayerSetPair(end.get());
    end->SetLayerSetPair(begin.get());
    begin->title = kSetBeginTitle;
    end->title = caption;
    // With room for both markers reserved, the two insertions cannot fail.
    FItems.reserve(FItems.size() + 2);
    // B and E keep access to the markers after their unique_ptrs are moved into the list. The pair
    // pointers set above stay valid for the same reason.
    CLayerData& B = *begin;
    CLayerData& E = *end;
    const int32_t b = insertAt(index, std::move(begin));
    // Inserting at b + 1, not index + 1, keeps the end marker directly above wherever insertAt
    // placed the begin marker.
    const int32_t e = insertAt(b + 1, std::move(end));
    renumberIndex();
    B.SetVisible(visible);
    E.SetVisible(visible);
    FTotalLayerset = WrapAdd(FTotalLayerset, 1);
    return e;
  } catch (const std::exception&) {
    // Any exception, including one from reserve or make_unique, gives -1.
    return -1;
  }
}

std::unique_ptr<CLayerList> CLayerMngr::ExtractLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return nullptr;
  const int32_t b = pairIndex(endIndex);
  if (b < 0) return nullptr;
  std::unique_ptr<CLayerList> out;
  try {
    out = std::make_unique<CLayerList>();
    // Reserved up front so the push_backs below cannot throw once slots of FItems are being
    // emptied. On allocation failure FItems is untouched.
    out->reserve(size_t(endIndex - b + 1));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int32_t i = b; i <= endIndex; ++i)
    out->push_back(std::move(FItems[size_t(i)]));
  // Erases the moved-from slots, which now hold null pointers.
  FItems.erase(FItems.begin() + b, FItems.begin() + endIndex + 1);
  chkCurIndex();
  renumberIndex();
  return out;
}

bool CLayerMngr::DeleteLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return false;
  const int32_t b = pairIndex(endIndex);
  if (b < 0) return false;
  for (int32_t i = b; i <= endIndex; ++i)
    FItems[size_t(i)].reset();
  FItems.erase(FItems.begin() + b, FItems.begin() + endIndex + 1);
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CLayerMngr::MoveLayerSet(int32_t endIndex, int32_t newIndex) {
  if (!isType(endIndex, ltSetEnd)) return false;
  const int32_t b = pairIndex(endIndex);
  // A target inside the set itself is refused.
  if (b < 0 || (newIndex >= b && newIndex <= endIndex)) return false;
  // Moving the set's layers one by one to newIndex (clamped into the list)
  // keeps their order: a rotation of the range between.
  const auto it = FItems.begin();
  if (endIndex < newIndex) {
    const int32_t dst = std::min(newIndex, getMaxIndex());
    // Moving up puts the set's end at dst. E.g. with six layers and the set at 1..2, newIndex 4
    // rotates [1,5) into 0,3,4,1,2,5, leaving the set at 3..4.
    std::rotate(it + b, it + endIndex + 1, it + dst + 1);
  } else {
    const int32_t dst = std::max(newIndex, 0);
    // Moving down puts the set's start at dst. E.g. with the set at 3..4, newIndex 1 rotates [1,5)
    // into 0,3,4,1,2,5, leaving the set at 1..2.
    std::rotate(it + dst, it + b, it + endIndex + 1);
  }
  renumberIndex();
  return true;
}

void CLayerMngr::ExpandLayerSet(int32_t endIndex) {
  if (!isType(endIndex, ltSetEnd)) return;
  CLayerData& E = *FItems[size_t(endIndex)];
  // Both markers are toggled so they agree. getListviewableLayerCount reads the end marker's flag,
  // and forEachListviewRow reads it through the begin marker's pair.
  E.ChangeExpand();
  if (E.LayerSetPair() != nullptr) E.LayerSetPair()->ChangeExpand();
}

bool CLayerMngr::CanMoveLayerset(int32_t dst, int32_t src) const {
  const int32_t n = getLayerCount();
  // dst may equal the layer count, one past the top.
  if (dst < 0 || dst > n || src < 0 || src > n || dst == src || !isType(src, ltSetEnd))
    return false;
  const int32_t b = pairIndex(src);
  // The target must lie outside the set's own range b..src.
  return b >= 0 && (dst < b || dst > src);
}

bool CLayerMngr::CanDropIntoLayerset(int32_t dst, int32_t src) const {
  if (!chkIndex(dst) || !chkIndex(src) || dst == src || !isType(dst, ltSetEnd)) return false;
  // Any layer that is not a set may be dropped into a different set.
  if (!isType(src, ltSetEnd)) return true;
  const int32_t b = pairIndex(src);
  // A set may not be dropped into itself or into a set nested inside it, whose end marker lies
  // between b and src. Without a pair, the drop is allowed.
  return b < 0 || dst < b || dst > src;
}
