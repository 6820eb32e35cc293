/*
 * Gives each preset kind its page caption, fits a remembered list display mode to what the kind
 * can show, and works out which file menu commands are enabled from a query.
 */
#include "main/shell/presetFileRules.h"

std::string_view PresetPageCaption(TPresetType AType) {
  switch (AType) {
    case ptPenMtd: return "ブラシ";
    case ptPenNib: return "ペン先";
    case ptSwatch: return "色見本";
    case ptGrad: return "グラデーション";
    case ptTone: return "トーン";
  }
  return {};
}

TListViewType PresetFileListType(TPresetType AType, TListViewType ARemembered) {
  // Any other remembered mode passes through unchanged.
  if (AType == ptPenNib && ARemembered == lvIconS) return lvListM;
  if (AType == ptSwatch && (ARemembered == lvIconS || ARemembered == lvIconM)) return lvListL;
  return ARemembered;
}

bool PresetFileOffersListType(TPresetType AType, TListViewTypes ASupported, TListViewType AMode) {
  if (AType == ptSwatch && (AMode == lvIconS || AMode == lvIconM)) return false;
  return QrSetHas(ASupported, AMode);
}

TPresetFileMenuState PresetFileMenuState(const TPresetFileMenuQuery& AQuery) {
  TPresetFileMenuState s;
  s.Duplicate = AQuery.CanDuplicate;
  s.Delete = AQuery.CanDelete;
  // Revert needs both an existing set file and a reported change; a modified list with no file
  // keeps it disabled.
  s.Revert = AQuery.SetFileExists && AQuery.Modified;
  s.Append = true;
  s.Open = true;
  // An empty list cannot be saved.
  s.Save = AQuery.ItemCount > 0;
  return s;
}
