// The preset pop-ups' rules apart from their windows: the preview row's
// heights, the menu's captions, enabling, ticks and visibility as the menu
// opens, which stored presentation a pop-up takes, the gradation attributes
// read off the attribute buttons and the tone scale's range. The pop-up form
// (gui/lists/presetPopupForm.h) asks its list and passes the answers in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/brush/gradation.h"
#include "main/raster/geomRecords.h"
#include "main/ui/qrType.h"

class CAppProfile;

// The preview's height in pixels: -4, 48, 96, 192. Hiding the preview also
// takes away the 4-pixel gap above it, hence -4 and not 0.
[[nodiscard]] int32_t PopupPreviewPixels(TPopupPreviewHeight AHeight);
// A stored preview height is taken only when it is 0 to 3.
[[nodiscard]] bool PopupPreviewHeightFromStored(int32_t AStored, TPopupPreviewHeight& AHeight);

// The kinds of preset pop-up, by the list they show.
enum TPresetPopupKind : uint8_t { ppkBrush, ppkPenNib, ppkSwatch, ppkGradient, ppkTone, ppkOther };

// "ブラシ", "ペン先", "色", "グラデーション", "トーン"; "アイテム" for another list.
[[nodiscard]] std::string_view PresetPopupItemNoun(TPresetPopupKind AKind);
// "ブラシ集", "ペン先集", "色見本", "グラデーション集", "トーン集"; "セット".
[[nodiscard]] std::string_view PresetPopupSetNoun(TPresetPopupKind AKind);

// The list type a new pop-up starts with: the stored one when the list
// supports it, else the kind's own (brush lvListS, swatch always lvIconS,
// the others lvIconM).
[[nodiscard]] TListViewType PresetPopupInitialType(TPresetPopupKind AKind, int32_t AStored,
                                                   TListViewTypes ASupported);
// Whether a stored list type is one the list supports (-1 and values past
// the types never are).
[[nodiscard]] bool PresetPopupTypeApplies(int32_t AStored, TListViewTypes ASupported);

// What the menu needs to know of the list as it opens.
struct TPresetPopupMenuQuery {
  TPresetPopupKind Kind = ppkOther;
  bool CanPut = false;        // CanPutItem after the last item
  bool CanDuplicate = false;  // CanDuplicateItem after the last item, of the selection
  bool CanDelete = false;     // CanDeleteItem of the selection
  bool CanEdit = false;       // CanEditItem of the selection
  bool CanAppend = false;     // CanAppendItem of the selection
  bool SetFileExists = false;
  bool Modified = false;
  bool UseDispAll = false;
  bool DispAll = false;
  bool SupportPreview = false;
  TListViewTypes Supported = 0;
  TListViewType Type = lvIconS;
  TPopupPreviewHeight Preview = pphDefault;
};

// The menu's rewritten items and states (captions in UTF-8).
struct TPresetPopupMenuState {
  struct TItem {
    std::string Caption;
    bool Enabled = false;
  };
  TItem Append, Duplicate, Delete, Edit;
  TItem SetRevert, SetAppend, SetSave, SetOpen;
  bool DispAllVisible = false;
  bool DispAllChecked = false;
  // By TListViewType lvIconS .. lvText.
  bool DispVisible[7] = {};
  bool DispChecked[7] = {};
  // By TPopupPreviewHeight.
  bool PreviewVisible[4] = {};
  bool PreviewChecked[4] = {};
};

[[nodiscard]] TPresetPopupMenuState PresetPopupMenuStates(const TPresetPopupMenuQuery& AQuery);

// The confirmation before a delete: "選択された%sを削除してよろしいですか？".
[[nodiscard]] std::string PresetPopupDeleteQuestion(TPresetPopupKind AKind);

// The attribute row of the gradation pop-up as the buttons and the repeat
// number stand.
struct TGradAttrButtons {
  bool Linear = false;
  bool Radial = false;
  bool Circular = false;
  bool Return = false;
  bool Infinity = false;
  bool Remind = false;
  float Repeat = 1;
};
// The attributes the buttons say. With no type button down (one is let go
// before another goes down) the type stays APrevious; a previous type that
// names none reads as linear, so no gradation ever gets the count of types.
[[nodiscard]] SGradAttr GradAttrFromButtons(const TGradAttrButtons& AButtons,
                                            eGradType APrevious);

// The scale range of the tone pop-up for a tone's zoom range: the minimum at
// most 100, the maximum at least 100 and at most 200.
[[nodiscard]] sRange ToneScaleRange(const sRange& AZoomRange);

// The preferences a pop-up kind keeps (section "window"); all nullptr for
// the swatch pop-up and any other list, which keep nothing.
struct TPresetPopupProfile {
  sSize* Size = nullptr;
  int32_t* ListType = nullptr;
  int32_t* PreviewType = nullptr;  // gradation and tone pop-ups only
};
[[nodiscard]] TPresetPopupProfile PresetPopupProfile(CAppProfile& AProfile,
                                                     TPresetPopupKind AKind);

// The set commands of the pop-up menus run on the tool window's set files:
// for a kind, the collection's last set file (UTF-8, empty without one), the
// loader with a path, the loader that asks for a file and the saver that
// asks for one. The loaders and savers report their own failures. A kind
// the host has no operations for (HasSetCommands false) takes no set
// command.
class IPresetSetHost {
 public:
  virtual ~IPresetSetHost() = default;
  [[nodiscard]] virtual bool HasSetCommands(TPresetPopupKind AKind) = 0;
  [[nodiscard]] virtual std::string SetPath(TPresetPopupKind AKind) = 0;
  virtual bool LoadSet(TPresetPopupKind AKind, const std::string& APath, bool AAppend) = 0;
  virtual bool LoadSetByDialog(TPresetPopupKind AKind, bool AAppend) = 0;
  virtual bool SaveSetByDialog(TPresetPopupKind AKind) = 0;
};

// The tool window installs its set loaders and savers here while it lives;
// without a host the pop-ups' set commands do nothing. Installs a host
// (nullptr removes it) and answers the one it replaces.
IPresetSetHost* SetPresetSetHost(IPresetSetHost* AHost);
[[nodiscard]] IPresetSetHost* PresetSetHost();
