/*
 * Builds the tool window's panel popup menus from static row tables and keeps a per-item state
 * (caption, enabled, checked, visible) for each one. Each Pop…Popup handler recomputes that state
 * from the host's lists, window and profile just before its menu opens, and each Menu…Click
 * handler turns a chosen item into list edits, preset loads and saves, or preview settings.
 * MenuClick sends an item to its menu's handler by its enum range, so the order of TPanelMenuItem,
 * kItemNames and the row tables must agree. The list buttons and drop targets reuse the same list
 * queries, and ListDrop always checks ListDropAccepts before it acts.
 */
#include "main/toolwindow/panelMenus.h"

#include <algorithm>
#include <cmath>

#include "main/presets/presetSetFile.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolListMenus.h"
#include "main/toolwindow/toolWindowActions.h"
#include "main/ui/zoomSteps.h"

namespace {

using enum TPanelMenuItem;
using R = SPanelMenuRow;

// A plain command row: it has no parent, is not a submenu head, is not a display-type row, and
// carries no action name; the list type is only a filler.
constexpr R Item(TPanelMenuItem AItem, std::string_view ACaption, bool ACheckable = false) {
  return R{AItem, ACaption, None, false, ACheckable, false, lvIconS, {}};
}
// A submenu head: the fourth field is set, and In rows name this item as their parent.
constexpr R Sub(TPanelMenuItem AItem, std::string_view ACaption) {
  return R{AItem, ACaption, None, true, false, false, lvIconS, {}};
}
// A row placed under the submenu AParent; it is neither checkable nor a display row.
constexpr R In(TPanelMenuItem AParent, TPanelMenuItem AItem, std::string_view ACaption) {
  return R{AItem, ACaption, AParent, false, false, false, lvIconS, {}};
}
// A separator has no caption; it may still carry an item (N15) so that its visibility can be set.
constexpr R Sep(TPanelMenuItem AItem = None) {
  return R{AItem, {}, None, false, false, false, lvIconS, {}};
}
// A display-type row: checkable and flagged as display, with the list view type that
// SetDisplayItems compares against and ClickDisplayItem applies.
constexpr R Disp(TPanelMenuItem AItem, std::string_view ACaption, TListViewType AType) {
  return R{AItem, ACaption, None, false, true, true, AType, {}};
}
// A row bound to a main window action by name; its item is None, so it gets no entry in the
// per-item state and click dispatch never reaches it.
constexpr R Act(std::string_view ACaption, std::string_view AAction,
                TPanelMenuItem AParent = None) {
  return R{None, ACaption, AParent, false, false, false, lvIconS, AAction};
}

// The static captions are only defaults: PopOptionPopup rewrites the item and set captions with
// the current tool's words each time the menu opens.
constexpr R kOptionRows[] = {
    Item(MenuOptItemNew, "新規アイテム(&N)..."),
    Item(MenuOptItemDuplicate, "アイテムを複製(&D)"),
    Item(MenuOptItemDelete, "アイテムを削除(&R)..."),
    Sep(),
    Item(MenuOptItemEdit, "アイテムを編集(&E)..."),
    Sep(),
    Item(MenuOptSetRevert, "セットを復帰(&V)..."),
    Item(MenuOptSetAppend, "セットを追加(&A)..."),
    Item(MenuOptSetSaveAs, "セットを保存(&S)..."),
    Item(MenuOptSetOpen, "セットの置き換え(&O)..."),
    Sep(N15),
    Item(MenuOptDblClick, "リストのダブルクリックでエディタを起動(&L)", true),
};

// The seven Disp rows are checked and enabled from the brush list by SetDisplayItems; clicking one
// of them reaches ClickDisplayItem through the default case of MenuBrushClick.
constexpr R kBrushRows[] = {
    Item(MenuBrushNew, "新規ブラシ(&N)..."),
    Item(MenuBrushDuplicate, "ブラシを複製(&D)"),
    Item(MenuBrushDelete, "ブラシを削除(&R)..."),
    Sep(),
    Item(MenuBrushEdit, "ブラシを編集(&E)..."),
    Sep(),
    Disp(MenuBrushDispText, "テキストを表示(&1)", lvText),
    Disp(MenuBrushDispIconS, "アイコン(小)を表示(&2)", lvIconS),
    Disp(MenuBrushDispIconM, "アイコンを表示(&3)", lvIconM),
    Disp(MenuBrushDispIconL, "アイコン(大)を表示(&4)", lvIconL),
    Disp(MenuBrushDispListS, "リスト(小)を表示(&5)", lvListS),
    Disp(MenuBrushDispListM, "リストを表示(&6)", lvListM),
    Disp(MenuBrushDispListL, "リスト(大)を表示(&7)", lvListL),
    Item(MenuBrushShowAll, "すべてのブラシを表示(&L)", true),
    Sep(),
    Item(MenuPMTRevert, "ブラシ集を復帰(&V)..."),
    Item(MenuPMTAppend, "ブラシ集を追加(&A)..."),
    Item(MenuPMTSaveAs, "ブラシ集を保存(&S)..."),
    Item(MenuPMTOpen, "ブラシ集の置き換え(&O)..."),
};

// PenNibCommandOf maps each item here to a TPenNibMenuCommand; the separators have no command.
constexpr R kPenNibRows[] = {
    Item(MenuPenNibNew, "新規ペン先(&N)..."),
    Item(MenuPenNibDuplicate, "ペン先を複製(&D)..."),
    Item(MenuPenNibDelete, "ペン先を削除(&R)..."),
    Sep(),
    Item(MenuPenNibEdit, "ペン先を編集(&E)..."),
    Sep(),
    Disp(MenuPenNibDispIconM, "アイコンを表示(&1)...", lvIconM),
    Disp(MenuPenNibDispIconL, "アイコン(大)を表示(&2)...", lvIconL),
    Disp(MenuPenNibDispListM, "リストを表示(&3)...", lvListM),
    Disp(MenuPenNibDispListL, "リスト(大)を表示(&4)...", lvListL),
    Sep(),
    Item(MenuPSHRevert, "ペン先集を復帰(&V)..."),
    Item(MenuPSHAppend, "ペン先集を追加(&A)..."),
    Item(MenuPSHSaveAs, "ペン先集を保存(&S)..."),
    Item(MenuPSHOpen, "ペン先集の置き換え(&O)..."),
};

// RulerClickIndexOf numbers these rows 0 to 10, skipping the two submenu heads and the separators,
// so adding or moving a row means changing that table too.
constexpr R kRulerRows[] = {
    Sub(MenuRulerNew, "新規定規(&R)"),
    In(MenuRulerNew, MenuRulerParallel, "平行線(&R)"),
    In(MenuRulerNew, MenuRulerRadiant, "放射線(&A)"),
    In(MenuRulerNew, MenuRulerCircle, "同心円(&C)"),
    Sub(MenuRulerPers, "新規パース(&P)"),
    In(MenuRulerPers, MenuRulerPersOne, "1点透視(&O)"),
    In(MenuRulerPers, MenuRulerPersTwo, "2点透視(&T)"),
    In(MenuRulerPers, MenuRulerPersThree, "3点透視(&H)"),
    Sep(),
    Item(MenuRulerDuplicate, "複製(&D)"),
    Item(MenuRulerDelete, "削除(&E)"),
    Item(MenuRulerProperty, "プロパティ(&O)..."),
    Sep(),
    Disp(MenuRulerIconM, "アイコンを表示(&1)", lvIconM),
    Disp(MenuRulerListM, "リストを表示(&2)", lvListM),
};

// MenuSwatchClick handles the append and set rows itself; the Disp rows fall to its default case.
constexpr R kSwatchRows[] = {
    Item(MenuSwatchAppend, "新規カラー(&N)..."),
    Sep(),
    Disp(MenuSwatchDispText, "テキストを表示(&1)", lvText),
    Disp(MenuSwatchDispIconS, "アイコン(小)を表示(&2)", lvIconS),
    Disp(MenuSwatchDispIconM, "アイコンを表示(&3)", lvIconM),
    Disp(MenuSwatchDispIconL, "アイコン(大)を表示(&4)", lvIconL),
    Disp(MenuSwatchDispListS, "リストを表示(&5)", lvListS),
    Sep(),
    Item(MenuQPTRevert, "色見本を復帰(&R)..."),
    Item(MenuQPTAppend, "色見本を追加(&A)..."),
    Item(MenuQPTSaveAs, "色見本を保存(&S)..."),
    Item(MenuQPTOpen, "色見本の置き換え(&O)..."),
};

// The document items carry the captions by which AttachMenuAction binds
// them to the main window's actions.
constexpr R kLayerRows[] = {
    Act("新規レイヤ(&N)...", "ActLyrNew"),
    Act("レイヤを複製(&D)", "ActLyrDup"),
    Act("レイヤを削除(E)", "ActLyrDel"),
    Sep(),
    Act("選択部分を分離(&C)", "ActLyrSelDup"),
    Act("選択部分を複製(&W)", "ActLyrSelNew"),
    Sep(),
    Act("下のレイヤーでクリッピング", "ActLyrClipUnder"),
    Act("クリッピンググループの解除", "ActLyrReleaseClipGroup"),
    Act("クリッピンググループの結合", "ActLyrMergeClipGroup"),
    Sep(),
    Sub(MenuLayerAlpha, "透明部分(&A)"),
    Act("すべて透明化(&H)", "ActLyrClearA", MenuLayerAlpha),
    Act("すべて不透明化(&R)", "ActLyrFillA", MenuLayerAlpha),
    Act("透明部分を反転(&I)", "ActLyrInvertA", MenuLayerAlpha),
    Act("選択範囲で置き換え(&S)", "ActLyrSel2A", MenuLayerAlpha),
    Act("透明部分を保護(&L)", "ActLyrProtectA", MenuLayerAlpha),
    Sep(),
    Act("下のレイヤと結合(&M)", "ActLyrMergeD"),
    Act("表示レイヤと背景を統合(&F)", "ActLyrMergeV"),
    Act("表示レイヤの結合(&S)", "ActLyrMergeV2"),
    Sep(),
    Sub(MenuLayerArrange, "変形(&T)"),
    Act("左右反転(&H)", "actLyrFlipLR", MenuLayerArrange),
    Act("上下反転(&V)", "actLyrFlipTB", MenuLayerArrange),
    Act("90度回転(時計回り)(&9)", "ActLyrRot90", MenuLayerArrange),
    Act("90度回転(反時計回り)(&0)", "ActLyrRot270", MenuLayerArrange),
    Act("180度回転(&1)", "actLyrRot180", MenuLayerArrange),
    Act("回転(&R)...", "ActLyrRot", MenuLayerArrange),
    Act("拡大縮小(&S)...", "ActLyrScale", MenuLayerArrange),
    Act("自由変形(&T)...", "ActLyrTrans", MenuLayerArrange),
    Sub(MenuLayerVisible, "表示(&V)"),
    Act("選択レイヤ以外隠す(&A)", "ActViewCurLyr", MenuLayerVisible),
    Act("すべて表示(&S)", "ActViewAllLyr", MenuLayerVisible),
    Act("すべて隠す(&H)", "ActViewNoLyr", MenuLayerVisible),
    Act("表示状態を反転(&R)", "ActViewFlipLyr", MenuLayerVisible),
    Sep(),
    Act("レイヤーのラスタライズ(&I)", "ActLyrRasterize"),
    Act("表示範囲外を削除(&R)", "ActLyrTrimOut"),
    Act("レイヤのプロパティ(&P)...", "ActLyrOpt"),
    Sep(),
    Disp(MenuLayerDispText, "テキストを表示(&1)", lvText),
    Disp(MenuLayerDispListS, "リスト(小)を表示(&2)", lvListS),
    Disp(MenuLayerDispListM, "リストを表示(&3)", lvListM),
    Disp(MenuLayerDispListL, "リスト(大)を表示(&4)", lvListL),
};

// All seven mask commands are action rows; only the Disp rows are handled by this component.
constexpr R kMaskRows[] = {
    Act("新規マスク", "ActMaskNew"),
    Act("レイヤの濃度から新規作成", "ActMaskNewFromLyrD"),
    Act("レイヤの透明部分から新規作成", "ActMaskNewFromLyrA"),
    Act("マスクを複製", "ActMaskDup"),
    Act("マスクを削除...", "ActMaskDel"),
    Act("表示範囲外を削除", "ActMaskTrimOut"),
    Act("マスクのプロパティ...", "ActMaskOption"),
    Sep(),
    Disp(MenuMaskDispText, "テキストを表示(&1)", lvText),
    Disp(MenuMaskDispIconS, "アイコン(小)を表示(&2)", lvIconS),
    Disp(MenuMaskDispIconM, "アイコンを表示(&3)", lvIconM),
    Disp(MenuMaskDispIconL, "アイコン(大)を表示(&4)", lvIconL),
    Disp(MenuMaskDispListS, "リスト(小)を表示(&5)", lvListS),
    Disp(MenuMaskDispListM, "リストを表示(&6)", lvListM),
    Disp(MenuMaskDispListL, "リスト(大)を表示(&7)", lvListL),
};

// PopNavigatorPopup checks exactly one of the six size rows: Free when no size is forced,
// otherwise the matching square or Custom.
constexpr R kNavigatorRows[] = {
    Item(MenuNavigatorConterRot, "プレビューでの回転を反転する(&R)", true),
    Sep(),
    Item(MenuNavigatorFree, "最大サイズを指定しない(&0)", true),
    Item(MenuNavigator32, "最大サイズ 32 × 32(&1)", true),
    Item(MenuNavigator64, "最大サイズ 64 × 64(&2)", true),
    Item(MenuNavigator96, "最大サイズ 96 × 96(&3)", true),
    Item(MenuNavigator128, "最大サイズ 128 × 128(&4)", true),
    Item(MenuNavigatorCustom, "最大サイズの指定...(&C)", true),
};

// Indexed by the TPanelMenuItem value; entry 0 is None's empty name, and each later entry must
// stay in enum order for PanelMenuItemName to answer correctly.
constexpr std::string_view kItemNames[kPanelMenuItemCount] = {
    "",
    "MenuOptItemNew", "MenuOptItemDuplicate", "MenuOptItemDelete", "MenuOptItemEdit",
    "MenuOptSetRevert", "MenuOptSetAppend", "MenuOptSetSaveAs", "MenuOptSetOpen", "N15",
    "MenuOptDblClick",
    "MenuBrushNew", "MenuBrushDuplicate", "MenuBrushDelete", "MenuBrushEdit",
    "MenuBrushDispText", "MenuBrushDispIconS", "MenuBrushDispIconM", "MenuBrushDispIconL",
    "MenuBrushDispListS", "MenuBrushDispListM", "MenuBrushDispListL", "MenuBrushShowAll",
    "MenuPMTRevert", "MenuPMTAppend", "MenuPMTSaveAs", "MenuPMTOpen",
    "MenuPenNibNew", "MenuPenNibDuplicate", "MenuPenNibDelete", "MenuPenNibEdit",
    "MenuPenNibDispIconM", "MenuPenNibDispIconL", "MenuPenNibDispListM", "MenuPenNibDispListL",
    "MenuPSHRevert", "MenuPSHAppend", "MenuPSHSaveAs", "MenuPSHOpen",
    "MenuRulerNew", "MenuRulerParallel", "MenuRulerRadiant", "MenuRulerCircle", "MenuRulerPers",
    "MenuRulerPersOne", "MenuRulerPersTwo", "MenuRulerPersThree", "MenuRulerDuplicate",
    "MenuRulerDelete", "MenuRulerProperty", "MenuRulerIconM", "MenuRulerListM",
    "MenuSwatchAppend", "MenuSwatchDispText", "MenuSwatchDispIconS", "MenuSwatchDispIconM",
    "MenuSwatchDispIconL", "MenuSwatchDispListS", "MenuQPTRevert", "MenuQPTAppend",
    "MenuQPTSaveAs", "MenuQPTOpen",
    "MenuLayerAlpha", "MenuLayerArrange", "MenuLayerVisible", "MenuLayerDispText",
    "MenuLayerDispListS", "MenuLayerDispListM", "MenuLayerDispListL",
    "MenuMaskDispText", "MenuMaskDispIconS", "MenuMaskDispIconM", "MenuMaskDispIconL",
    "MenuMaskDispListS", "MenuMaskDispListM", "MenuMaskDispListL",
    "MenuNavigatorConterRot", "MenuNavigatorFree", "MenuNavigator32", "MenuNavigator64",
    "MenuNavigator96", "MenuNavigator128", "MenuNavigatorCustom",
};

// Indexed by the TListDropButton value, in that enum's order; ListButtonHint answers an empty view
// past the end.
constexpr std::string_view kHints[kListDropButtonCount] = {
    "新規カラー|クリック: 現在のカラーをスウォッチに追加, ドロップ: ドラッグした色を複製",
    "カラー削除|ドロップ: ドラッグした色を削除",
    "新規レイヤー|クリック: 標準レイヤーを作成, Alt + クリック: 新規レイヤーダイアログを開く, "
    "ドロップ: ドラッグしたレイヤーを複製",
    "新規レイヤーセット|クリック: レイヤーセットを作成",
    "レイヤー削除|クリック: レイヤーを削除, ドロップ: ドラッグしたレイヤーを削除",
    "新規マスク|クリック: 新規マスクを作成, ドロップ: ドラッグしたマスクを複製",
    "マスク削除|クリック: マスクを削除, ドロップ: ドラッグしたマスクを削除",
    "定規作成|クリック: 定規を作成, ドロップ: ドラッグした定規を複製",
    "定規削除|クリック: 定規を削除, ドロップ: ドラッグした定規を削除",
    "新規ブラシ|クリック: 新規ブラシを作成, ドロップ: ドラッグしたブラシを複製",
    "ブラシ削除|クリック: ブラシを削除, Alt + クリック: ブラシを削除( 警告なし ), "
    "ドロップ: ドラッグしたブラシを削除",
    "新規ペン先|クリック: 新規ペン先を作成, ドロップ: ドラッグしたペン先を複製",
    "ペン先削除|クリック: ペン先を削除, Alt + クリック: ペン先を削除( 警告なし ), "
    "ドロップ: ドラッグしたペン先を削除",
};

// Appended to captions that open a dialog or ask a question.
constexpr std::string_view kEllipsis = "...";

// The caption pattern "<word><rest>" with the rest's "%s" (if any) the
// ellipsis; the patterns all start with the word.
std::string Caption(std::string_view AWord, std::string_view ARest, bool AEllipsis) {
  // Builds the caption by plain concatenation, e.g. "ブラシ" + "を削除(&R)" + "..." gives
  // "ブラシを削除(&R)...".
  std::string s(AWord);
  s += ARest;
  if (AEllipsis) s += kEllipsis;
  return s;
}

// AFound reports whether the item is a pen nib menu item; when it is not, pnmNew is returned only
// as a filler and callers must test AFound first.
TPenNibMenuCommand PenNibCommandOf(TPanelMenuItem AItem, bool& AFound) {
  AFound = true;
  switch (AItem) {
    case MenuPenNibNew: return pnmNew;
    case MenuPenNibDuplicate: return pnmDuplicate;
    case MenuPenNibDelete: return pnmDelete;
    case MenuPenNibEdit: return pnmEdit;
    case MenuPenNibDispIconM: return pnmIconM;
    case MenuPenNibDispIconL: return pnmIconL;
    case MenuPenNibDispListM: return pnmListM;
    case MenuPenNibDispListL: return pnmListL;
    case MenuPSHRevert: return pnmReload;
    case MenuPSHSaveAs: return pnmSave;
    case MenuPSHAppend: return pnmAppend;
    case MenuPSHOpen: return pnmReplace;
    default: break;
  }
  AFound = false;
  return pnmNew;
}

// The index of the ruler list menu's click table (RulerMenuItems()); -1 for
// a submenu item.
int32_t RulerClickIndexOf(TPanelMenuItem AItem) {
  // The numbers follow the order of the clickable rows in kRulerRows, e.g. MenuRulerDuplicate is 6
  // because three parallel/radiant/circle rows and three perspective rows come before it.
  switch (AItem) {
    case MenuRulerParallel: return 0;
    case MenuRulerRadiant: return 1;
    case MenuRulerCircle: return 2;
    case MenuRulerPersOne: return 3;
    case MenuRulerPersTwo: return 4;
    case MenuRulerPersThree: return 5;
    case MenuRulerDuplicate: return 6;
    case MenuRulerDelete: return 7;
    case MenuRulerProperty: return 8;
    case MenuRulerIconM: return 9;
    case MenuRulerListM: return 10;
    default: return -1;
  }
}

// Linear search that returns the first row whose item matches; for None this is a separator or
// action row, which is never a display row, so ClickDisplayItem then refuses it.
const SPanelMenuRow* FindRow(TPanelMenu AMenu, TPanelMenuItem AItem) {
  for (const SPanelMenuRow& row : PanelMenuRows(AMenu))
    if (row.item == AItem) return &row;
  return nullptr;
}

}  // namespace

// Out-of-range values give an empty view instead of reading past the table.
std::string_view PanelMenuItemName(TPanelMenuItem AItem) {
  const auto i = size_t(AItem);
  return i < std::size(kItemNames) ? kItemNames[i] : std::string_view{};
}

// Every TPanelMenu value has a case; the empty span after the switch covers a value outside the
// enum.
std::span<const SPanelMenuRow> PanelMenuRows(TPanelMenu AMenu) {
  switch (AMenu) {
    case TPanelMenu::Option: return kOptionRows;
    case TPanelMenu::Brush: return kBrushRows;
    case TPanelMenu::PenNib: return kPenNibRows;
    case TPanelMenu::Ruler: return kRulerRows;
    case TPanelMenu::Swatch: return kSwatchRows;
    case TPanelMenu::Layer: return kLayerRows;
    case TPanelMenu::Mask: return kMaskRows;
    case TPanelMenu::Navigator: return kNavigatorRows;
  }
  return {};
}

// Relies on TPanelMenuItem being grouped by menu in the order Option, Brush, PenNib, Ruler,
// Swatch, Layer, Mask, Navigator; each test compares with the first item of a group. None and N15
// fall into Option, which is why the option handler rejects them itself.
TPanelMenu PanelMenuOfItem(TPanelMenuItem AItem) {
  if (AItem >= MenuNavigatorConterRot) return TPanelMenu::Navigator;
  if (AItem >= MenuMaskDispText) return TPanelMenu::Mask;
  if (AItem >= MenuLayerAlpha) return TPanelMenu::Layer;
  if (AItem >= MenuSwatchAppend) return TPanelMenu::Swatch;
  if (AItem >= MenuRulerNew) return TPanelMenu::Ruler;
  if (AItem >= MenuPenNibNew) return TPanelMenu::PenNib;
  if (AItem >= MenuBrushNew) return TPanelMenu::Brush;
  return TPanelMenu::Option;
}

// Same bounds rule as PanelMenuItemName.
std::string_view ListButtonHint(TListDropButton AButton) {
  const auto i = size_t(AButton);
  return i < std::size(kHints) ? kHints[i] : std::string_view{};
}

// Gradient mode edits the gradient list; any tool detail that maps to a paint mode edits the brush
// drop list; any other mode has no option presets and the option menu and buttons do nothing.
bool OptionPresetTarget(TToolDetail ADetail, SOptionPresetTarget& ATarget) {
  if (ADetail == tdGradient) {
    ATarget = {TPanelList::ChkGrad, "グラデーション", "グラデーション集", pkGradient};
    return true;
  }
  // Only the success of the mapping is used; the paint mode it writes is discarded.
  TPaintMode pm{};
  if (ToolDetailToPaintMode(ADetail, pm)) {
    ATarget = {TPanelList::DrpPenMtd, "ブラシ", "ブラシ集", pkPenMethod};
    return true;
  }
  return false;
}

// The answer text is built around the item word, e.g. "ブラシ" gives "選択されたブラシを削除してよろしいですか？".
std::string DeleteItemQuestion(std::string_view AItemWord) {
  return "選択された" + std::string(AItemWord) + "を削除してよろしいですか？";
}

// Converts a display percentage to zoom-table units, steps one table entry in or out, and converts
// back; for example, 100 percent is exactly kZoomScale100 units, so ceil and floor leave it
// unchanged and the step moves to the neighbouring entry.
double ZoomButtonStep(double APercent, bool AIn) {
  const double units = APercent * kZoomScale100 / 100;
  // The edit's range keeps the value far inside Integer; a value that is
  // not a number stays where the table ends.
  const double clamped = std::isnan(units) ? kZoomSteps.front() : std::clamp(units, -1e9, 1e9);
  // Rounding toward the direction of travel keeps a value between two entries from being stepped
  // twice; zooming in rounds up and zooming out rounds down before NextZoomStep or PrevZoomStep
  // adjusts s in place.
  auto s = int32_t(AIn ? std::ceil(clamped) : std::floor(clamped));
  if (AIn)
    NextZoomStep(s);
  else
    PrevZoomStep(s);
  // The same scale factor as above, inverted, so a table entry of kZoomScale100 comes back as 100
  // percent.
  return double(s) * 100 / kZoomScale100;
}

// ---- The component

TPanelMenus::TPanelMenus(CAppProfile& AProfile, IPanelMenuHost& AHost)
    : FProfile(AProfile), FHost(AHost) {
  // Seeds the per-item state with each row's static caption; action rows and unnamed separators
  // have item None and are skipped.
  for (int32_t m = 0; m < kPanelMenuCount; ++m)
    for (const SPanelMenuRow& row : PanelMenuRows(TPanelMenu(m)))
      if (row.item != None) St(row.item).caption = row.caption;
}

// With no window attached, edits count as allowed; otherwise a free transform, an open text edit,
// or a window refusing edit commands blocks them.
bool TPanelMenus::EditsAllowed() {
  IPanelMenuWindow* w = FHost.Window();
  if (w == nullptr) return true;
  return !w->isFreeTransform() && !w->hasTextEdit() && w->canAcceptEditCmd(false);
}

// Revert needs both a last-used preset file that still exists and unsaved changes for that kind;
// without changes there is nothing to revert.
bool TPanelMenus::RevertAllowed(TPresetKind AKind) const {
  return PresetFileExists(FHost.PresetLastPath(AKind)) && FHost.PresetModified(AKind);
}

void TPanelMenus::SetDisplayItems(TPanelMenu AMenu, IPanelList* AList, bool AEnabled,
                                  bool AByType) {
  // Only display rows are touched. A row is checked when the list is showing its view type. With
  // AByType, it is also enabled only when the list supports that type; a null list leaves every
  // display row unchecked.
  for (const SPanelMenuRow& row : PanelMenuRows(AMenu)) {
    if (!row.display) continue;
    SPanelMenuItemState& s = St(row.item);
    s.checked = AList != nullptr && AList->ListType() == row.listType;
    s.enabled = AEnabled && (!AByType || (AList != nullptr && AList->SupportsListType(row.listType)));
  }
}

// Answers false for any item that is not a display row of AMenu, so callers can pass items from a
// default case without filtering them first.
bool TPanelMenus::ClickDisplayItem(TPanelMenu AMenu, TPanelMenuItem AItem, IPanelList& AList) {
  const SPanelMenuRow* row = FindRow(AMenu, AItem);
  if (row == nullptr || !row->display) return false;
  AList.SetListType(row->listType);
  return true;
}

// ---- Opening handlers

void TPanelMenus::PopOptionPopup() {
  // When the current tool has no option presets, the menu keeps whatever state it last had.
  SOptionPresetTarget t;
  if (!OptionPresetTarget(FHost.ToolMode(), t)) return;
  IPanelList* list = FHost.List(t.list);
  const std::string_view W = t.itemWord;
  const std::string_view S = t.setWord;
  // Append, save and replace are always offered; revert depends on the file and modified check.
  St(MenuOptSetRevert).enabled = RevertAllowed(t.kind);
  St(MenuOptSetAppend).enabled = true;
  St(MenuOptSetSaveAs).enabled = true;
  St(MenuOptSetOpen).enabled = true;
  // Each edit item asks the list itself; duplicate takes the item count as the insert position and
  // the selection as the source.
  if (list != nullptr) {
    const int32_t count = list->ItemCount();
    const int32_t sel = list->SelectIndex();
    St(MenuOptItemNew).enabled = list->CanPutItem(count);
    St(MenuOptItemEdit).enabled = list->CanEditItem(sel);
    St(MenuOptItemDuplicate).enabled = list->CanDuplicateItem(count, sel);
    St(MenuOptItemDelete).enabled = list->CanDeleteItem(sel);
  } else {
    for (TPanelMenuItem i : {MenuOptItemNew, MenuOptItemEdit, MenuOptItemDuplicate, MenuOptItemDelete})
      St(i).enabled = false;
  }
  // Captions are rebuilt on every opening so they name the current tool's item and set words, e.g.
  // in gradient mode the new item reads "新規グラデーション(&N)...".
  St(MenuOptItemNew).caption = Caption("新規", std::string(W) + "(&N)", true);
  St(MenuOptItemDuplicate).caption = Caption(W, "を複製(&D)", false);
  St(MenuOptItemDelete).caption = Caption(W, "を削除(&R)", true);
  St(MenuOptItemEdit).caption = Caption(W, "を編集(&E)", true);
  St(MenuOptSetRevert).caption = Caption(S, "を復帰(&V)", true);
  St(MenuOptSetAppend).caption = Caption(S, "を追加(&A)", true);
  St(MenuOptSetSaveAs).caption = Caption(S, "を保存(&S)", true);
  St(MenuOptSetOpen).caption = Caption(S, "を置き換え(&O)", true);
  // The double-click option and its separator N15 are shown only with the old option view or in
  // gradient mode; visible and enabled always match.
  const bool gradient = FHost.ToolMode() == tdGradient;
  const bool dblClick = FProfile.UseOldOptionView || gradient;
  for (TPanelMenuItem i : {N15, MenuOptDblClick}) {
    St(i).visible = dblClick;
    St(i).enabled = dblClick;
  }
  St(MenuOptDblClick).checked = FProfile.OptionListDblClick;
}

void TPanelMenus::PopBrushPopup() {
  // Every brush edit and every set command additionally needs EditsAllowed; the display rows are
  // gated only by the list's supported types.
  IPanelList* list = FHost.List(TPanelList::LstPenMtd);
  const bool edits = EditsAllowed();
  if (list != nullptr) {
    const int32_t count = list->ItemCount();
    const int32_t sel = list->SelectIndex();
    St(MenuBrushNew).enabled = list->CanPutItem(count) && edits;
    St(MenuBrushDuplicate).enabled = list->CanDuplicateItem(count, sel) && edits;
    St(MenuBrushDelete).enabled = list->CanDeleteItem(sel) && edits;
    St(MenuBrushEdit).enabled = list->CanEditItem(sel) && edits;
  } else {
    for (TPanelMenuItem i : {MenuBrushNew, MenuBrushDuplicate, MenuBrushDelete, MenuBrushEdit})
      St(i).enabled = false;
  }
  SetDisplayItems(TPanelMenu::Brush, list, true, true);
  St(MenuBrushShowAll).checked = FHost.BrushListShowsAll();
  St(MenuPMTRevert).enabled = RevertAllowed(pkPenMethod) && edits;
  for (TPanelMenuItem i : {MenuPMTSaveAs, MenuPMTAppend, MenuPMTOpen}) St(i).enabled = edits;
}

void TPanelMenus::PopPenNibPopup() {
  IPanelList* list = FHost.List(TPanelList::LstPenNib);
  // busy blocks only a free transform or a text edit. New uses it alone, while duplicate, delete
  // and edit also need EditsAllowed and the list's select preview.
  IPanelMenuWindow* w = FHost.Window();
  const bool busy = w != nullptr && (w->isFreeTransform() || w->hasTextEdit());
  const bool edits = EditsAllowed();
  if (list != nullptr) {
    const int32_t count = list->ItemCount();
    const int32_t sel = list->SelectIndex();
    const bool preview = list->UseSelectPreview();
    St(MenuPenNibNew).enabled = list->CanPutItem(count) && !busy;
    St(MenuPenNibDuplicate).enabled = list->CanDuplicateItem(count, sel) && edits && preview;
    St(MenuPenNibDelete).enabled = list->CanDeleteItem(sel) && edits && preview;
    St(MenuPenNibEdit).enabled = list->CanEditItem(sel) && edits && preview;
  } else {
    for (TPanelMenuItem i : {MenuPenNibNew, MenuPenNibDuplicate, MenuPenNibDelete, MenuPenNibEdit})
      St(i).enabled = false;
  }
  SetDisplayItems(TPanelMenu::PenNib, list, true, true);
  St(MenuPSHRevert).enabled = RevertAllowed(pkPenShape) && edits;
  for (TPanelMenuItem i : {MenuPSHSaveAs, MenuPSHAppend, MenuPSHOpen}) St(i).enabled = edits;
}

void TPanelMenus::PopRulerPopup() {
  // a and b stay false with no window, which disables every ruler command; the display rows stay
  // enabled either way.
  bool a = false;
  bool b = false;
  if (IPanelMenuWindow* w = FHost.Window()) {
    const bool idle = !w->isFreeTransform() && !w->hasTextEdit();
    // Creating rulers needs an idle window that takes edit commands; duplicate, delete and
    // properties also need canUseRuler.
    a = idle && w->canAcceptEditCmd(true);
    b = idle && w->canUseRuler();
  }
  for (TPanelMenuItem i : {MenuRulerNew, MenuRulerParallel, MenuRulerRadiant, MenuRulerCircle,
                           MenuRulerPers, MenuRulerPersOne, MenuRulerPersTwo, MenuRulerPersThree})
    St(i).enabled = a;
  for (TPanelMenuItem i : {MenuRulerDuplicate, MenuRulerDelete, MenuRulerProperty})
    St(i).enabled = a && b;
  SetDisplayItems(TPanelMenu::Ruler, FHost.List(TPanelList::LstRuler), true, false);
}

void TPanelMenus::PopSwatchPopup() {
  IPanelList* list = FHost.List(TPanelList::LstSwt);
  IPanelMenuWindow* w = FHost.Window();
  // T tests a free transform of the selection. It blocks append, display, revert and set commands,
  // while an open text edit (X) blocks all of these except append.
  const bool T = w != nullptr && w->isFreeTransformSelection();
  const bool X = w != nullptr && w->hasTextEdit();
  // -1 is the position passed to CanPutItem here and to PutItem in FBtnSwtNewClick.
  St(MenuSwatchAppend).enabled = list != nullptr && list->CanPutItem(-1) && !T;
  SetDisplayItems(TPanelMenu::Swatch, list, !T && !X, false);
  St(MenuQPTRevert).enabled = RevertAllowed(pkSwatch) && !T && !X;
  for (TPanelMenuItem i : {MenuQPTSaveAs, MenuQPTAppend, MenuQPTOpen}) St(i).enabled = !T && !X;
}

void TPanelMenus::PopLayerPopup() {
  IPanelMenuWindow* w = FHost.Window();
  // Only the three submenu heads are gated here; the action rows take their state from the actions
  // they are bound to.
  const bool ok = w != nullptr && w->canAcceptEditCmd(true);
  for (TPanelMenuItem i : {MenuLayerAlpha, MenuLayerArrange, MenuLayerVisible}) St(i).enabled = ok;
  SetDisplayItems(TPanelMenu::Layer, FHost.List(TPanelList::LstLyr), true, true);
}

void TPanelMenus::PopMaskPopup() {
  SetDisplayItems(TPanelMenu::Mask, FHost.List(TPanelList::LstMask), true, true);
}

// Only check marks are set; every navigator item stays enabled.
void TPanelMenus::PopNavigatorPopup() {
  St(MenuNavigatorConterRot).checked = FHost.PreviewCounterRotate();
  const bool U = FHost.PreviewForceSize();
  const sSize size = FHost.PreviewForcedSize();
  // A size counts as a preset square only while forcing is on, so a remembered 64 × 64 with
  // forcing off leaves only Free checked.
  const auto Square = [&](int32_t n) { return U && size.x == n && size.y == n; };
  St(MenuNavigatorFree).checked = !U;
  St(MenuNavigator32).checked = Square(32);
  St(MenuNavigator64).checked = Square(64);
  St(MenuNavigator96).checked = Square(96);
  St(MenuNavigator128).checked = Square(128);
  // Any other forced size, e.g. 64 × 96, checks Custom.
  St(MenuNavigatorCustom).checked =
      U && !Square(32) && !Square(64) && !Square(96) && !Square(128);
}

// Each opener writes only its own menu's item state, so it must run before that menu is shown.
void TPanelMenus::Popup(TPanelMenu AMenu) {
  switch (AMenu) {
    case TPanelMenu::Option: PopOptionPopup(); return;
    case TPanelMenu::Brush: PopBrushPopup(); return;
    case TPanelMenu::PenNib: PopPenNibPopup(); return;
    case TPanelMenu::Ruler: PopRulerPopup(); return;
    case TPanelMenu::Swatch: PopSwatchPopup(); return;
    case TPanelMenu::Layer: PopLayerPopup(); return;
    case TPanelMenu::Mask: PopMaskPopup(); return;
    case TPanelMenu::Navigator: PopNavigatorPopup(); return;
  }
}

// ---- Click handlers

bool TPanelMenus::MenuOptionClick(TPanelMenuItem AItem) {
  // Answers false only for items outside the option menu and for None and N15; every other path
  // answers true, meaning the click was handled.
  if (PanelMenuOfItem(AItem) != TPanelMenu::Option || AItem == None || AItem == N15) return false;
  SOptionPresetTarget t;
  if (!OptionPresetTarget(FHost.ToolMode(), t)) return true;
  // The toggle is saved in the profile and passed on to the host before the list is looked up, so
  // it takes effect even when the target list is missing.
  if (AItem == MenuOptDblClick) {
    FProfile.OptionListDblClick = !FProfile.OptionListDblClick;
    FHost.SetListEditDialog(FProfile.OptionListDblClick);
  }
  IPanelList* list = FHost.List(t.list);
  if (list == nullptr) return true;
  // The list calls pass true as their last argument, as the brush handler does; revert reloads
  // from the last path with false, and append and replace both open a file dialog, differing only
  // in the append flag.
  switch (AItem) {
    case MenuOptItemNew:
      (void)list->CreateItem(true);
      break;
    case MenuOptItemDuplicate:
      (void)list->DuplicateItem(list->ItemCount(), list->SelectIndex(), true);
      break;
    case MenuOptItemDelete:
      // Deletion happens only after the user answers Yes.
      if (FHost.ConfirmYesNo(DeleteItemQuestion(t.itemWord)))
        (void)list->DeleteItem(list->SelectIndex(), true);
      break;
    case MenuOptItemEdit:
      (void)list->EditItemValue(list->SelectIndex());
      break;
    case MenuOptSetRevert:
      (void)FHost.LoadPreset(t.kind, FHost.PresetLastPath(t.kind), false);
      break;
    case MenuOptSetAppend:
      (void)FHost.LoadPresetByDialog(t.kind, true);
      break;
    case MenuOptSetOpen:
      (void)FHost.LoadPresetByDialog(t.kind, false);
      break;
    case MenuOptSetSaveAs:
      (void)FHost.SavePresetByDialog(t.kind);
      break;
    default:
      break;
  }
  (void)list->SelectItem(list->SelectIndex(), true);
  return true;
}

bool TPanelMenus::MenuBrushClick(TPanelMenuItem AItem) {
  // The brush list is fixed, unlike the option menu, which follows the tool mode.
  if (PanelMenuOfItem(AItem) != TPanelMenu::Brush) return false;
  IPanelList* list = FHost.List(TPanelList::LstPenMtd);
  if (list == nullptr) return true;
  switch (AItem) {
    case MenuBrushNew:
      (void)list->CreateItem(true);
      break;
    case MenuBrushDuplicate:
      (void)list->DuplicateItem(list->ItemCount(), list->SelectIndex(), true);
      break;
    case MenuBrushDelete:
      if (FHost.ConfirmYesNo(DeleteItemQuestion("ブラシ")))
        (void)list->DeleteItem(list->SelectIndex(), true);
      break;
    case MenuBrushEdit:
      (void)list->EditItemValue(list->SelectIndex());
      break;
    // The new value is the negation of what the list shows now, not of the stored profile value;
    // it is stored in the profile and then applied to the list.
    case MenuBrushShowAll:
      FProfile.ShowAllBrushes = !FHost.BrushListShowsAll();
      FHost.SetBrushListShowAll(FProfile.ShowAllBrushes);
      break;
    case MenuPMTRevert:
      (void)FHost.LoadPreset(pkPenMethod, FHost.PresetLastPath(pkPenMethod), false);
      break;
    case MenuPMTSaveAs:
      (void)FHost.SavePresetByDialog(pkPenMethod);
      break;
    case MenuPMTAppend:
      (void)FHost.LoadPresetByDialog(pkPenMethod, true);
      break;
    case MenuPMTOpen:
      (void)FHost.LoadPresetByDialog(pkPenMethod, false);
      break;
    // The display rows land here; any other brush item is refused by ClickDisplayItem and changes
    // nothing.
    default:
      (void)ClickDisplayItem(TPanelMenu::Brush, AItem, *list);
      break;
  }
  (void)list->SelectItem(list->SelectIndex(), true);
  return true;
}

bool TPanelMenus::MenuPenNibClick(TPanelMenuItem AItem) {
  bool found = false;
  const TPenNibMenuCommand c = PenNibCommandOf(AItem, found);
  // Items that are not pen nib items answer false without touching the host's target.
  return found && ::MenuPenNibClick(c, FHost.PenNibMenuTarget());
}

bool TPanelMenus::MenuRulerClick(TPanelMenuItem AItem) {
  const int32_t index = RulerClickIndexOf(AItem);
  // Submenu heads and items of other menus give -1 and answer false.
  return index >= 0 && ::MenuRulerClick(index, FHost.RulerMenuTarget());
}

bool TPanelMenus::MenuSwatchClick(TPanelMenuItem AItem) {
  if (PanelMenuOfItem(AItem) != TPanelMenu::Swatch) return false;
  switch (AItem) {
    case MenuSwatchAppend: {
      // The swatch stores the stroke colour made fully opaque, whatever alpha it had.
      TColor32 c = FHost.StrokeDrawColor();
      c.a = 255;
      (void)FHost.CreateSwatchItem(c);
      return true;
    }
    case MenuQPTRevert:
      (void)FHost.LoadPreset(pkSwatch, FHost.PresetLastPath(pkSwatch), false);
      return true;
    case MenuQPTSaveAs:
      (void)FHost.SavePresetByDialog(pkSwatch);
      return true;
    case MenuQPTAppend:
      (void)FHost.LoadPresetByDialog(pkSwatch, true);
      return true;
    case MenuQPTOpen:
      (void)FHost.LoadPresetByDialog(pkSwatch, false);
      return true;
    default:
      // Without a swatch list, display items are still reported as handled.
      if (IPanelList* list = FHost.List(TPanelList::LstSwt))
        return ClickDisplayItem(TPanelMenu::Swatch, AItem, *list);
      return true;
  }
}

bool TPanelMenus::MenuLayerClick(TPanelMenuItem AItem) {
  // None is let through: ClickDisplayItem then finds no display row, but the layer view is still
  // refreshed and the click counts as handled.
  if (AItem != None && PanelMenuOfItem(AItem) != TPanelMenu::Layer) return false;
  if (IPanelList* list = FHost.List(TPanelList::LstLyr))
    (void)ClickDisplayItem(TPanelMenu::Layer, AItem, *list);
  // Runs after every accepted layer item, including those that change nothing.
  FHost.UpdateLayerView();
  return true;
}

bool TPanelMenus::MenuMaskClick(TPanelMenuItem AItem) {
  // Unlike the layer handler, None is refused here.
  if (PanelMenuOfItem(AItem) != TPanelMenu::Mask || AItem == None) return false;
  if (IPanelList* list = FHost.List(TPanelList::LstMask))
    (void)ClickDisplayItem(TPanelMenu::Mask, AItem, *list);
  return true;
}

bool TPanelMenus::MenuNavigatorClick(TPanelMenuItem AItem) {
  int32_t n = 0;
  switch (AItem) {
    case MenuNavigatorConterRot:
      FHost.SetPreviewCounterRotate(!FHost.PreviewCounterRotate());
      return true;
    case MenuNavigatorFree:
      FHost.SetPreviewForceSize(false);
      return true;
    case MenuNavigator32: n = 32; break;
    case MenuNavigator64: n = 64; break;
    case MenuNavigator96: n = 96; break;
    case MenuNavigator128: n = 128; break;
    // Forcing is switched on before the dialog, so cancelling leaves forcing on with the previous
    // size; only a confirmed dialog stores the new size.
    case MenuNavigatorCustom: {
      FHost.SetPreviewForceSize(true);
      sSize size = FHost.PreviewForcedSize();
      if (FHost.ShowForceDialog(size)) FHost.SetPreviewForcedSize(size);
      return true;
    }
    default:
      return false;
  }
  // The four preset sizes share this tail; e.g. MenuNavigator96 forces a 96 × 96 preview.
  FHost.SetPreviewForceSize(true);
  FHost.SetPreviewForcedSize(sSize{n, n});
  return true;
}

bool TPanelMenus::MenuClick(TPanelMenuItem AItem) {
  // None is refused here, since PanelMenuOfItem would send it to the option handler.
  if (AItem == None) return false;
  switch (PanelMenuOfItem(AItem)) {
    case TPanelMenu::Option: return MenuOptionClick(AItem);
    case TPanelMenu::Brush: return MenuBrushClick(AItem);
    case TPanelMenu::PenNib: return MenuPenNibClick(AItem);
    case TPanelMenu::Ruler: return MenuRulerClick(AItem);
    case TPanelMenu::Swatch: return MenuSwatchClick(AItem);
    case TPanelMenu::Layer: return MenuLayerClick(AItem);
    case TPanelMenu::Mask: return MenuMaskClick(AItem);
    case TPanelMenu::Navigator: return MenuNavigatorClick(AItem);
  }
  return false;
}

// ---- Buttons

void TPanelMenus::FBtnToolNewClick() {
  // Appends at the end of the list (position count) when the list allows it; the option view is
  // refreshed whether or not an item was added.
  SOptionPresetTarget t;
  if (!OptionPresetTarget(FHost.ToolMode(), t)) return;
  if (IPanelList* list = FHost.List(t.list)) {
    const int32_t count = list->ItemCount();
    if (list->CanPutItem(count)) (void)list->PutItem(count, true);
  }
  FHost.UpdateOptionView(true);
}

// Holding Alt deletes without asking; a declined question still refreshes the option view before
// returning.
void TPanelMenus::FBtnToolDelClick(bool AAltHeld) {
  SOptionPresetTarget t;
  if (!OptionPresetTarget(FHost.ToolMode(), t)) return;
  IPanelList* list = FHost.List(t.list);
  if (list != nullptr && list->CanDeleteItem(list->SelectIndex())) {
    if (!AAltHeld && !FHost.ConfirmYesNo(DeleteItemQuestion(t.itemWord))) {
      FHost.UpdateOptionView(true);
      return;
    }
    (void)list->DeleteItem(list->SelectIndex(), true);
  }
  FHost.UpdateOptionView(true);
}

void TPanelMenus::FBtnSwtNewClick() {
  // Puts at position -1 without first asking CanPutItem.
  if (IPanelList* list = FHost.List(TPanelList::LstSwt)) (void)list->PutItem(-1, true);
}

void TPanelMenus::FLstSwtStartDrag() {
  IPanelList* list = FHost.List(TPanelList::LstSwt);
  // The swatch delete drop target is enabled only while a drag of a deletable item is in progress;
  // FLstSwtEndDrag always disables it again.
  FHost.SetSwatchDeleteEnabled(list != nullptr && list->CanDeleteItem(list->LastIndex()));
}

void TPanelMenus::FLstSwtEndDrag() { FHost.SetSwatchDeleteEnabled(false); }

void TPanelMenus::FBtnZoomClick(bool AIn) {
  // One click moves the display scale by exactly one zoom table step.
  FHost.SetDispScalePercent(ZoomButtonStep(FHost.DispScalePercent(), AIn));
}

void TPanelMenus::FBtnFlipHorizontalClick() {
  IPanelMenuWindow* w = FHost.Window();
  if (w == nullptr) return;
  // Without a window the click does nothing; otherwise the view is mirrored, repainted, and the
  // navigator preview updated to match.
  w->dispatchReverse(true);
  w->Repaint();
  FHost.UpdateNavigatorView();
}

// ---- Drop targets

bool TPanelMenus::ListDropAccepts(TListDropButton AButton, IPanelList& ASource,
                                  bool ASourceIsOwnList) {
  using enum TListDropButton;
  // Only the swatch new button takes a list other than its own.
  if (AButton == FBtnSwtNew)
    return ASource.CanDuplicateItem(-1, ASource.LastIndex());
  // Every other button accepts drops only from its own list.
  if (!ASourceIsOwnList) return false;
  // The queries use the source's item count and selection, e.g. duplication would append at count;
  // swatch buttons use the last index instead.
  const int32_t count = ASource.ItemCount();
  const int32_t sel = ASource.SelectIndex();
  switch (AButton) {
    case FBtnSwtDel:
      return ASource.CanDeleteItem(ASource.LastIndex());
    case FBtnSetNew: {
      // The layer set button ignores the dragged item and depends only on the window accepting
      // edit commands.
      IPanelMenuWindow* w = FHost.Window();
      return w != nullptr && w->canAcceptEditCmd(true);
    }
    case FBtnRulerNew:
      // A ruler duplicate goes right after the selection, at sel + 1.
      return ASource.CanDuplicateItem(sel + 1, sel);
    case FBtnLyrNew:
    case FBtnMskNew:
    case FBtnBrushNew:
    case FBtnPenNibNew:
      return ASource.CanDuplicateItem(count, sel);
    case FBtnLyrDel:
    case FBtnMskDel:
    case FBtnRulerDel:
    case FBtnBrushDel:
    case FBtnPenNibDel:
      return ASource.CanDeleteItem(sel);
    case FBtnSwtNew:
      // Already answered before the own-list test; listed so that every button has a case.
      break;
  }
  return false;
}

bool TPanelMenus::ListDrop(TListDropButton AButton, IPanelList& ASource, bool ASourceIsOwnList) {
  using enum TListDropButton;
  // Repeats the acceptance check, so every case below may rely on it; in particular FBtnSetNew is
  // reached only with a non-null window.
  if (!ListDropAccepts(AButton, ASource, ASourceIsOwnList)) return false;
  const int32_t count = ASource.ItemCount();
  const int32_t sel = ASource.SelectIndex();
  switch (AButton) {
    case FBtnSwtNew: {
      IPanelList* swatches = FHost.List(TPanelList::LstSwt);
      if (swatches == nullptr) return false;
      // Copies the dragged item (the source's last index) to the end of the swatch list, whichever
      // list it came from.
      return ASource.DuplicateItemInto(*swatches, swatches->ItemCount(), ASource.LastIndex(), true);
    }
    case FBtnSwtDel:
      return ASource.DeleteItem(ASource.LastIndex(), true);
    case FBtnLyrNew:
      // Layer, mask and ruler drops run the main window's actions, which work on the document's
      // current item, not on count or sel.
      return FHost.ExecuteAction(tool_action::kLyrDup);
    case FBtnSetNew:
      (void)FHost.Window()->doLayersetCreateFromSelectedLayers(false);
      FHost.UpdateLayerView();
      return true;
    case FBtnLyrDel:
      return FHost.ExecuteAction(tool_action::kLyrDel);
    case FBtnMskNew:
      return FHost.ExecuteAction(tool_action::kMaskDup);
    case FBtnMskDel:
      return FHost.ExecuteAction(tool_action::kMaskDel);
    case FBtnRulerNew:
      return FHost.ExecuteAction(tool_action::kRlrDup);
    case FBtnRulerDel:
      return FHost.ExecuteAction(tool_action::kRlrDel);
    case FBtnBrushNew:
    case FBtnPenNibNew:
      // Brushes and pen nibs are duplicated or deleted directly in their own list at the same
      // positions ListDropAccepts tested.
      return ASource.DuplicateItem(count, sel, true);
    case FBtnBrushDel:
    case FBtnPenNibDel:
      return ASource.DeleteItem(sel, true);
  }
  return false;
}
