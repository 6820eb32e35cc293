// The rules of the preset file manager dialog that need no window: its five
// pages, the display mode each kind of list takes from the one remembered
// for its side, which display items its menu offers and which of its
// commands are enabled.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/ui/qrType.h"

// The kinds of preset in the order of the page list.
enum TPresetType : uint8_t { ptPenMtd, ptPenNib, ptSwatch, ptGrad, ptTone };
inline constexpr int32_t kPresetTypeCount = 5;

// "ブラシ", "ペン先", "色見本", "グラデーション", "トーン"; empty for another
// value.
[[nodiscard]] std::string_view PresetPageCaption(TPresetType AType);

// The display mode a page's list takes from the remembered one: nib lists
// show small icons as the middle list, swatch lists small and middle icons
// as the large list.
[[nodiscard]] TListViewType PresetFileListType(TPresetType AType, TListViewType ARemembered);

// Whether the menu offers the display item of AMode for a list of the kind
// that supports ASupported: only supported modes, and never small or middle
// icons for swatches.
[[nodiscard]] bool PresetFileOffersListType(TPresetType AType, TListViewTypes ASupported,
                                            TListViewType AMode);

// What the menu's enabling is computed from, for the side whose menu opens.
struct TPresetFileMenuQuery {
  bool CanDuplicate = false;  // the list can duplicate its selected item to its end
  bool CanDelete = false;     // the list can delete its selected item
  bool SetFileExists = false;  // the set's last path names an existing file
  bool Modified = false;       // the list reports a change
  int32_t ItemCount = 0;
};
struct TPresetFileMenuState {
  bool Duplicate = false;
  bool Delete = false;
  bool Revert = false;
  bool Append = true;
  bool Save = false;
  bool Open = true;
};
[[nodiscard]] TPresetFileMenuState PresetFileMenuState(const TPresetFileMenuQuery& AQuery);
