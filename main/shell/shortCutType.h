// The vocabulary of keyboard shortcuts: the commands a key can be bound to,
// their groups and display names. A command's groups follow from its position
// in ShortCutCommandTable, so the table's order is part of the contract (the
// shortcut file and the setup dialog rely on it).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "main/brush/toolModel.h"

enum TShortCutMainType : uint8_t {
  smMenu,
  smTool,
  smEtc,
  smOther,  // a binding whose groups are not set yet
};

enum TShortCutSubType : uint8_t {
  sbFile,
  sbEdit,
  sbImage,
  sbLayer,
  sbSelect,
  sbFilter,
  sbView,
  sbRuler,
  sbWindow,
  sbHelp,
  sbPencil,
  sbEraser,
  sbWaterColor,
  sbAirBrush,
  sbBlur,
  sbBurn,
  sbFillRect,
  sbFill,
  sbSelectRect,
  sbMagicWand,
  sbMoveLayer,
  sbType,
  sbRulerEdit,
  sbCrop,
  sbSpuit,
  sbHand,
  sbZoom,
  sbExchange,
  sbOther,
};
inline constexpr int32_t kShortCutSubTypeCount = 29;

struct SShortCutSet {
  uint16_t command;
  std::string_view value;
};

inline constexpr int32_t kShortCutCommandCount = 267;
inline constexpr int32_t kShortCutCommandCount100 = 255;

extern const std::array<std::string_view, 4> ShortCutMainTypeNames;
extern const std::array<std::string_view, kShortCutSubTypeCount> ShortCutSubTypeNames;
// Entry 0 is empty and never shown.
extern const std::array<SShortCutSet, kShortCutCommandCount> ShortCutCommandTable;
// The commands of shortcut files of version 1.0, in their order; only the ids
// are used.
extern const std::array<SShortCutSet, kShortCutCommandCount100> ShortCutCommandTable100;

// For each tool kind, the sub type of its tool group.
extern const std::array<TShortCutSubType, kToolKindCount> ToolKindShortCutGroup;
// For each tool variant, the command that selects it.
extern const std::array<uint16_t, kToolDetailCount> ToolDetailCommand;

// Groups of a command-table position; smOther / sbOther outside the table or
// the sub ranges.
[[nodiscard]] TShortCutMainType ShortCutMainTypeOf(int32_t tableIndex);
[[nodiscard]] TShortCutSubType ShortCutSubTypeOf(int32_t tableIndex);
// The inclusive command-table range of a group; false when the group has
// none (smOther, or smMenu with a sub type that is not a menu).
[[nodiscard]] bool GetCommandRange(TShortCutMainType mainType, TShortCutSubType subType,
                                   int32_t& first, int32_t& last);
