/*
 * Works out the preset pop-ups' rules from plain values: preview heights, the item and set nouns
 * of each kind, the starting list type, the menu's captions and states, the gradation attributes
 * read off the buttons, the tone scale's range and the profile fields each kind keeps. The menu
 * builder takes both nouns of a kind and builds every caption through the local Caption helper, so
 * a kind's nouns change all its captions together. The set host is a single file-wide pointer that
 * SetPresetSetHost swaps and PresetSetHost reads; nothing here locks it.
 */
#include "main/toolwindow/presetPopupRules.h"

#include <algorithm>

#include "main/shell/appProfile.h"

int32_t PopupPreviewPixels(TPopupPreviewHeight AHeight) {
  switch (AHeight) {
    case pphNone: return -4;
    case pphSmall: return 48;
    case pphDefault: return 96;
    case pphLarge: return 192;
  }
  // Reached only for a value outside the four named heights; it falls back to the default 96.
  return 96;
}

bool PopupPreviewHeightFromStored(int32_t AStored, TPopupPreviewHeight& AHeight) {
  // The range check comes before the cast, so a stored -1 or 7 leaves AHeight untouched and
  // returns false.
  if (AStored < pphNone || AStored > pphLarge) return false;
  AHeight = TPopupPreviewHeight(AStored);
  return true;
}

std::string_view PresetPopupItemNoun(TPresetPopupKind AKind) {
  switch (AKind) {
    case ppkBrush: return "ブラシ";
    case ppkPenNib: return "ペン先";
    case ppkSwatch: return "色";
    case ppkGradient: return "グラデーション";
    case ppkTone: return "トーン";
    case ppkOther: break;
  }
  return "アイテム";
}

std::string_view PresetPopupSetNoun(TPresetPopupKind AKind) {
  switch (AKind) {
    case ppkBrush: return "ブラシ集";
    case ppkPenNib: return "ペン先集";
    case ppkSwatch: return "色見本";
    case ppkGradient: return "グラデーション集";
    case ppkTone: return "トーン集";
    case ppkOther: break;
  }
  return "セット";
}

bool PresetPopupTypeApplies(int32_t AStored, TListViewTypes ASupported) {
  // Bounds are checked before the cast so that QrSetHas only sees a value up to lvDropMulti; a
  // stored -1 answers false.
  if (AStored < 0 || AStored > lvDropMulti) return false;
  return QrSetHas(ASupported, TListViewType(AStored));
}

TListViewType PresetPopupInitialType(TPresetPopupKind AKind, int32_t AStored,
                                     TListViewTypes ASupported) {
  // The swatch pop-up ignores both the stored type and the supported set.
  if (AKind == ppkSwatch) return lvIconS;
  if (PresetPopupTypeApplies(AStored, ASupported)) return TListViewType(AStored);
  // A stored type the list lacks falls back here; for example, a brush pop-up gets lvListS and a
  // gradation pop-up gets lvIconM.
  return AKind == ppkBrush ? lvListS : lvIconM;
}

namespace {

// The caption formats take the noun, then "..." or nothing.
std::string Caption(std::string_view Before, std::string_view Noun, std::string_view After,
                    bool Dots) {
  std::string s;
  s.append(Before).append(Noun).append(After);
  // The dots come after After, so they follow the accelerator text.
  if (Dots) s.append("...");
  return s;
}

}  // namespace

TPresetPopupMenuState PresetPopupMenuStates(const TPresetPopupMenuQuery& AQuery) {
  TPresetPopupMenuState m;
  const std::string_view item = PresetPopupItemNoun(AQuery.Kind);
  const std::string_view set = PresetPopupSetNoun(AQuery.Kind);
  m.Append = {Caption("新規", item, "(&N)", true), AQuery.CanPut};
  m.Duplicate = {Caption("", item, "を複製(&D)", false), AQuery.CanDuplicate};
  m.Delete = {Caption("", item, "を削除(&R)", true), AQuery.CanDelete};
  m.Edit = {Caption("", item, "を編集(&E)", true), AQuery.CanEdit};
  // Revert needs both an existing set file and unsaved changes; save and replace are always
  // enabled.
  m.SetRevert = {Caption("", set, "を復帰(&V)", true), AQuery.SetFileExists && AQuery.Modified};
  m.SetAppend = {Caption("", set, "を追加(&A)", true), AQuery.CanAppend};
  m.SetSave = {Caption("", set, "を保存(&S)", true), true};
  m.SetOpen = {Caption("", set, "を置き換え(&O)", true), true};
  m.DispAllVisible = AQuery.UseDispAll;
  m.DispAllChecked = AQuery.DispAll;
  // Slots are indexed by the type's own value, so DispVisible and DispChecked line up with
  // TListViewType.
  for (int32_t t = lvIconS; t <= lvText; ++t) {
    m.DispVisible[t] = QrSetHas(AQuery.Supported, TListViewType(t));
    m.DispChecked[t] = AQuery.Type == t;
  }
  for (int32_t h = pphNone; h <= pphLarge; ++h) {
    m.PreviewVisible[h] = AQuery.SupportPreview;
    m.PreviewChecked[h] = AQuery.Preview == h;
  }
  return m;
}

std::string PresetPopupDeleteQuestion(TPresetPopupKind AKind) {
  return Caption("選択された", PresetPopupItemNoun(AKind), "を削除してよろしいですか？", false);
}

SGradAttr GradAttrFromButtons(const TGradAttrButtons& AButtons, eGradType APrevious) {
  SGradAttr a{};
  a.enbAttr = AButtons.Remind;
  // Truncated toward zero; the number's range keeps it at 1 to 500.
  a.gradRepCnt = int32_t(AButtons.Repeat);
  a.gradRep = AButtons.Infinity ? grEndless : grTimes;
  if (AButtons.Linear) {
    a.gradType = gtLinear;
  } else if (AButtons.Radial) {
    a.gradType = gtRot;
  } else if (AButtons.Circular) {
    a.gradType = gtGrade;
  } else {
    // With no type button down, a previous type below gtMaxNum is kept; gtMaxNum or beyond becomes
    // linear.
    a.gradType = APrevious < gtMaxNum ? APrevious : gtLinear;
  }
  a.gradMap = AButtons.Return ? gmReturn : gmNormal;
  return a;
}

sRange ToneScaleRange(const sRange& AZoomRange) {
  // For example, a zoom range of 50..400 gives 50..200, and 120..150 gives 100..150.
  return sRange{std::min(AZoomRange.min, 100), std::min(std::max(AZoomRange.max, 100), 200)};
}

TPresetPopupProfile PresetPopupProfile(CAppProfile& AProfile, TPresetPopupKind AKind) {
  switch (AKind) {
    // The brush and pen-nib pop-ups keep no preview type, so PreviewType stays nullptr.
    case ppkBrush: return {&AProfile.PopBrushListSize, &AProfile.PopBrushListType, nullptr};
    case ppkPenNib: return {&AProfile.PopPenNibListSize, &AProfile.PopPenNibListType, nullptr};
    case ppkGradient:
      return {&AProfile.PopGradListSize, &AProfile.PopGradListType, &AProfile.PopGradPrevType};
    case ppkTone:
      return {&AProfile.PopToneListSize, &AProfile.PopToneListType, &AProfile.PopTonePrevType};
    case ppkSwatch:
    case ppkOther: break;
  }
  // Swatch and other kinds get every pointer as nullptr.
  return {};
}

namespace {
IPresetSetHost* g_presetSetHost = nullptr;
}  // namespace

IPresetSetHost* SetPresetSetHost(IPresetSetHost* AHost) {
  // The replaced host is returned so the caller can reinstall it when it removes its own.
  IPresetSetHost* old = g_presetSetHost;
  g_presetSetHost = AHost;
  return old;
}

IPresetSetHost* PresetSetHost() {
  return g_presetSetHost;
}
