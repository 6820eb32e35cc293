// The vocabulary the list views, the preset pop-ups and the docking layout
// share: presentations, per-item locks, the commands a view allows, item
// states and preview heights, and the saved places of palette windows and
// dock views. A set is a bit set, one bit per value (bit n for the value n).
#pragma once

#include <cstdint>
#include <type_traits>

enum TListViewType : uint8_t {
  lvIconS,
  lvIconM,
  lvIconL,
  lvListS,
  lvListM,
  lvListL,
  lvText,
  lvDrop,
  lvCheckDrop,
  lvDropMulti,
};
using TListViewTypes = uint16_t;

// Locks of one item.
enum TListViewItemType : uint8_t {
  lviDisableDrag,
  lviFixedIndex,
  lviFixedName,
  lviFixedValue,
};
using TListViewItemTypes = uint8_t;

// What the user may do in a view.
enum TListViewCommandType : uint8_t {
  lvcSelect,
  lvcMove,
  lvcAppend,
  lvcInsert,
  lvcReplace,
  lvcDuplicate,
  lvcDelete,
  lvcDrag,
  lvcDrop,
  lvcEditDialog,
};
using TListViewCommandTypes = uint16_t;

enum TListViewDirection : uint8_t { lvdTopDown, lvdBottomUp };

enum TListViewItemState : uint8_t { lviNone, lviSelect, lviDragTarget, lviDropTarget };
using TListViewItemStatus = uint8_t;

enum TPopupPreviewHeight : uint8_t { pphNone, pphSmall, pphDefault, pphLarge };

// The bit of a value in its set.
template <class E>
  requires std::is_enum_v<E>
[[nodiscard]] constexpr uint32_t QrSetBit(E Value) {
  return uint32_t(1) << uint32_t(Value);
}

template <class S, class E>
  requires std::is_enum_v<E>
[[nodiscard]] constexpr bool QrSetHas(S Set, E Value) {
  return (uint32_t(Set) & QrSetBit(Value)) != 0;
}

// Every set holds all the values of its enumeration.
static_assert(lvDropMulti < 8 * sizeof(TListViewTypes));
static_assert(lviFixedValue < 8 * sizeof(TListViewItemTypes));
static_assert(lvcEditDialog < 8 * sizeof(TListViewCommandTypes));
static_assert(lviDropTarget < 8 * sizeof(TListViewItemStatus));

// One floating palette window of the saved docking layout.
struct TDockFloatFormParam {
  int32_t PaneCount = 0;
  bool Visible = false;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// The place of one dock view in the saved docking layout.
struct TDockFloatViewParam {
  int32_t ParentForm = 0;
  int32_t ParentPane = 0;
  int32_t ViewIndex = 0;
  bool Visible = false;
  int32_t Width = 0;
  int32_t Height = 0;
};
