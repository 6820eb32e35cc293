/*
 * Checks the panel menu tables and the TPanelMenus controller by driving it against recording
 * fakes of its host, lists, window, nib target and ruler target. Each fixture test builds a
 * CAppProfile, a FakeHost holding one FakeList per panel list, and a TPanelMenus bound to both. A
 * test sets fields on the fakes and calls a Pop...Popup, click, button or drop handler. It then
 * reads the resulting item states through State, or compares the logs the fakes kept. Expected log
 * strings come from each fake's own formatting, so the numbers in them are the indexes, counts and
 * enum values the fakes print.
 */
#include "main/toolwindow/panelMenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "main/shell/appProfile.h"
#include "main/toolwindow/toolListMenus.h"
#include "main/ui/zoomSteps.h"

namespace panel_menus_test {

using enum TPanelMenuItem;

// A list that answers its permissions from fields and logs its commands.
class FakeList : public IPanelList {
 public:
  // These defaults keep logged calls apart. Three items, selection 1 and last index 2 show up as
  // "CanDup 3 1", "CanDel 1" or "CanDel 2", depending on which index the handler passes.
  int32_t count = 3;
  int32_t select = 1;
  int32_t last = 2;
  TListViewType type = lvIconM;
  // Bit N set means list type N is supported. 0x7f sets bits 0 through 6, so any type value in
  // that range passes SupportsListType by default.
  TListViewTypes supported = 0x7f;
  bool selectPreview = true;
  bool canPut = true, canDup = true, canDel = true, canEdit = true;
  // Every call, whether a question or a command, appends one formatted entry here in call order.
  std::vector<std::string> log;

  int32_t ItemCount() const override { return count; }
  int32_t SelectIndex() const override { return select; }
  int32_t LastIndex() const override { return last; }
  TListViewType ListType() const override { return type; }
  // Shifts the mask right by the type value and tests the low bit, so a test removes one type by
  // clearing that single bit.
  bool SupportsListType(TListViewType A) const override { return (supported >> A) & 1; }
  bool UseSelectPreview() const override { return selectPreview; }
  // The comma operator logs the query first and then yields the field. A refusal therefore still
  // leaves a "Can..." entry showing which index was asked.
  bool CanPutItem(int32_t D) override { return Log("CanPut", D), canPut; }
  bool CanDuplicateItem(int32_t D, int32_t S) override { return Log("CanDup", D, S), canDup; }
  bool CanDeleteItem(int32_t D) override { return Log("CanDel", D), canDel; }
  bool CanEditItem(int32_t D) override { return Log("CanEdit", D), canEdit; }
  // Returns false, yet the option-menu tests still expect the selection to be shown again
  // afterwards, so the follow-up Select does not depend on this result.
  bool CreateItem(bool) override { return Log("Create"), false; }
  bool PutItem(int32_t D, bool) override { return Log("Put", D), true; }
  bool DuplicateItem(int32_t D, int32_t S, bool) override { return Log("Dup", D, S), true; }
  // Logs a different word when the target list is this same object, so a test can tell a
  // cross-list copy from a copy into itself.
  bool DuplicateItemInto(IPanelList& V, int32_t D, int32_t S, bool) override {
    Log(&V == this ? "DupIntoSelf" : "DupInto", D, S);
    return true;
  }
  bool DeleteItem(int32_t D, bool) override { return Log("Del", D), true; }
  bool EditItemValue(int32_t I) override { return Log("Edit", I), false; }
  bool SelectItem(int32_t D, bool) override { return Log("Select", D), true; }
  // Changes type as well as logging, so tests can read the list's new view type directly.
  void SetListType(TListViewType A) override {
    type = A;
    Log("Type", A);
  }
  // Only the commands (not the questions), in order.
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    // rfind with position 0 only matches at the very start, so this is a prefix test. It drops
    // every "Can..." query and keeps commands such as "Select 1" or "Del 1".
    for (const std::string& s : log)
      if (s.rfind("Can", 0) != 0) out.push_back(s);
    return out;
  }

 private:
  // -99 marks an omitted argument, and only supplied values are appended, giving entries like
  // "Create", "Del 1" or "Dup 3 1".
  void Log(const char* A, int32_t X = -99, int32_t Y = -99) {
    std::string s = A;
    if (X != -99) s += " " + std::to_string(X);
    if (Y != -99) s += " " + std::to_string(Y);
    log.push_back(s);
  }
};

// Window whose transform, text-edit and guard answers come from fields; it records reverse,
// repaint and layer-set requests.
class FakeWindow : public IPanelMenuWindow {
 public:
  bool transform = false, transformSelection = false, textEdit = false;
  bool acceptStrict = true, acceptNet = true, useRuler = true;
  std::vector<std::string> log;
  bool isFreeTransform() const override { return transform; }
  bool isFreeTransformSelection() const override { return transformSelection; }
  bool hasTextEdit() const override { return textEdit; }
  // Answers from one of two fields depending on the flag, so a test can refuse the strict guard
  // while accepting the net one, and the other way round.
  bool canAcceptEditCmd(bool ANetOK) override { return ANetOK ? acceptNet : acceptStrict; }
  bool canUseRuler() override { return useRuler; }
  void dispatchReverse(bool A) override { log.push_back(A ? "reverse first" : "reverse"); }
  void Repaint() override { log.push_back("repaint"); }
  // Logs whether the dialog variant was requested; the drop test expects the plain one.
  bool doLayersetCreateFromSelectedLayers(bool A) override {
    log.push_back(A ? "layerset dialog" : "layerset");
    return true;
  }
};

// Nib menu target that records each command as a short word. ConfirmDelete always agrees, so
// deletes go through.
class FakeNibTarget : public IPenNibMenuTarget {
 public:
  std::vector<std::string> log;
  void NewNib() override { log.push_back("new"); }
  void DuplicateNib() override { log.push_back("dup"); }
  bool ConfirmDelete(const std::string&) override { return true; }
  void DeleteNib() override { log.push_back("del"); }
  void EditNib() override { log.push_back("edit"); }
  // Prints the numeric enum value, so expected entries such as "type 5" carry list-type values.
  void SetListType(TListViewType A) override { log.push_back("type " + std::to_string(A)); }
  void ReloadNibSet() override { log.push_back("reload"); }
  void SaveNibSet() override { log.push_back("save"); }
  void AppendNibSet() override { log.push_back("append"); }
  void ReplaceNibSet() override { log.push_back("replace"); }
};

// Ruler menu target that records executed action names and list-type changes, and ignores
// direction and view updates.
class FakeRulerTarget : public IRulerMenuTarget {
 public:
  std::vector<std::string> log;
  bool ExecuteAction(std::string_view A) override {
    log.emplace_back(A);
    return true;
  }
  void SetListType(TListViewType A) override { log.push_back("type " + std::to_string(A)); }
  void SetListDirection(TListViewDirection) override {}
  void UpdateRulerView(bool) override {}
};

// Host that keeps all panel state in public fields and records every action, preset load or save,
// question and view update.
class FakeHost : public IPanelMenuHost {
 public:
  TToolDetail tool = tdPencil3;
  bool hasWindow = true;
  FakeWindow window;
  // Only lists present in this map exist for the controller; List returns null for any other key.
  std::map<TPanelList, FakeList> lists;
  std::map<TPresetKind, std::string> lastPath;
  std::set<TPresetKind> modified;
  // The answer given to every ConfirmYesNo; the question text is kept in questions either way.
  bool answerYes = true;
  std::vector<std::string> questions;
  std::vector<std::string> log;
  bool showAll = false;
  TColor32 drawColor{10, 20, 30, 0};
  bool counterRotate = false, forceSize = false;
  sSize forced{100, 50};
  bool dialogOk = false;
  sSize dialogSize{77, 77};
  double scale = 100;
  FakeNibTarget nib;
  FakeRulerTarget ruler;

  // Returns null when hasWindow is false, which is how tests model having no open document window.
  IPanelMenuWindow* Window() override { return hasWindow ? &window : nullptr; }
  TToolDetail ToolMode() const override { return tool; }
  IPanelList* List(TPanelList A) override {
    auto it = lists.find(A);
    return it == lists.end() ? nullptr : &it->second;
  }
  // Yields an empty path for a kind that has no entry.
  std::string PresetLastPath(TPresetKind A) const override {
    auto it = lastPath.find(A);
    return it == lastPath.end() ? std::string() : it->second;
  }
  bool PresetModified(TPresetKind A) const override { return modified.count(A) != 0; }
  bool LoadPreset(TPresetKind A, const std::string& P, bool App) override {
    // Prints the numeric preset kind. As the tests pair them, "load 0 b.qbr" is the pen-method
    // kind and "load 3 g.qgd" the gradient kind.
    log.push_back("load " + std::to_string(A) + " " + P + (App ? " append" : ""));
    return true;
  }
  bool LoadPresetByDialog(TPresetKind A, bool App) override {
    log.push_back("open " + std::to_string(A) + (App ? " append" : ""));
    return true;
  }
  bool SavePresetByDialog(TPresetKind A) override {
    log.push_back("save " + std::to_string(A));
    return true;
  }
  bool ConfirmYesNo(const std::string& Q) override {
    questions.push_back(Q);
    return answerYes;
  }
  bool ExecuteAction(std::string_view A) override {
    log.emplace_back(A);
    return true;
  }
  void UpdateOptionView(bool) override { log.push_back("UpdateOptionView"); }
  void UpdateLayerView() override { log.push_back("UpdateLayerView"); }
  void UpdateNavigatorView() override { log.push_back("UpdateNavigatorView"); }
  void SetListEditDialog(bool A) override { log.push_back(A ? "editdlg on" : "editdlg off"); }
  bool BrushListShowsAll() const override { return showAll; }
  void SetBrushListShowAll(bool A) override { showAll = A; }
  TColor32 StrokeDrawColor() const override { return drawColor; }
  bool CreateSwatchItem(TColor32 C) override {
    // Logs the colour's bgra() value, so the swatch test can check the alpha the controller
    // passed.
    log.push_back("swatch " + std::to_string(C.bgra()));
    return true;
  }
  void SetSwatchDeleteEnabled(bool A) override { log.push_back(A ? "swtdel on" : "swtdel off"); }
  bool PreviewCounterRotate() const override { return counterRotate; }
  void SetPreviewCounterRotate(bool A) override { counterRotate = A; }
  bool PreviewForceSize() const override { return forceSize; }
  void SetPreviewForceSize(bool A) override { forceSize = A; }
  sSize PreviewForcedSize() const override { return forced; }
  void SetPreviewForcedSize(sSize S) override { forced = S; }
  // Logs the size it was opened with, then overwrites it only when dialogOk is true. On cancel the
  // caller's size is left as it was.
  bool ShowForceDialog(sSize& S) override {
    log.push_back("force dialog " + std::to_string(S.x) + "x" + std::to_string(S.y));
    if (dialogOk) S = dialogSize;
    return dialogOk;
  }
  double DispScalePercent() const override { return scale; }
  void SetDispScalePercent(double P) override { scale = P; }
  IPenNibMenuTarget& PenNibMenuTarget() override { return nib; }
  IRulerMenuTarget& RulerMenuTarget() override { return ruler; }
};

class PanelMenusTest : public ::testing::Test {
 protected:
  // Creates a default FakeList for each panel list through map operator[], so List finds every
  // list the controller asks for.
  PanelMenusTest() {
    for (TPanelList l : {TPanelList::DrpPenMtd, TPanelList::ChkGrad, TPanelList::LstPenMtd,
                         TPanelList::LstPenNib, TPanelList::LstRuler, TPanelList::LstSwt,
                         TPanelList::LstLyr, TPanelList::LstMask})
      host.lists[l];
  }
  // Also uses operator[], so naming a list not set up above would quietly add a new default one.
  FakeList& L(TPanelList A) { return host.lists[A]; }
  // Reads the state that the last Pop...Popup left for the item.
  const SPanelMenuItemState& S(TPanelMenuItem I) const { return menus.State(I); }

  CAppProfile profile;
  FakeHost host;
  // Declared after profile and host, so both are constructed before menus binds references to
  // them.
  TPanelMenus menus{profile, host};
};

// ---- The rows

TEST(PanelMenuRows, EveryNamedItemStandsOnceInItsOwnMenu) {
  // Counts each named item across all menus; rows holding None are skipped because they carry no
  // item.
  std::map<TPanelMenuItem, int> seen;
  for (int m = 0; m < kPanelMenuCount; ++m) {
    for (const SPanelMenuRow& row : PanelMenuRows(TPanelMenu(m))) {
      if (row.item == None) continue;
      ++seen[row.item];
      // Each item must report the menu it was found in and must have a non-empty name.
      EXPECT_EQ(PanelMenuOfItem(row.item), TPanelMenu(m)) << PanelMenuItemName(row.item);
      EXPECT_FALSE(PanelMenuItemName(row.item).empty());
    }
  }
  // Every item value except None must appear, and the loop below demands exactly one occurrence of
  // each.
  EXPECT_EQ(int(seen.size()), kPanelMenuItemCount - 1);
  for (const auto& [item, n] : seen) EXPECT_EQ(n, 1) << PanelMenuItemName(item);
}

TEST(PanelMenuRows, CaptionsAndListTypesOfSampleItems) {
  struct Case {
    TPanelMenu menu;
    TPanelMenuItem item;
    std::string_view caption;
  };
  const Case cases[] = {
      {TPanelMenu::Option, MenuOptItemNew, "新規アイテム(&N)..."},
      {TPanelMenu::Option, MenuOptSetOpen, "セットの置き換え(&O)..."},
      {TPanelMenu::Option, MenuOptDblClick, "リストのダブルクリックでエディタを起動(&L)"},
      {TPanelMenu::Brush, MenuBrushShowAll, "すべてのブラシを表示(&L)"},
      {TPanelMenu::Brush, MenuPMTOpen, "ブラシ集の置き換え(&O)..."},
      {TPanelMenu::Ruler, MenuRulerPersThree, "3点透視(&H)"},
      {TPanelMenu::Swatch, MenuSwatchDispListS, "リストを表示(&5)"},
      {TPanelMenu::Swatch, MenuQPTRevert, "色見本を復帰(&R)..."},
      {TPanelMenu::Layer, MenuLayerAlpha, "透明部分(&A)"},
      {TPanelMenu::Mask, MenuMaskDispListL, "リスト(大)を表示(&7)"},
      {TPanelMenu::Navigator, MenuNavigator128, "最大サイズ 128 × 128(&4)"},
      {TPanelMenu::Navigator, MenuNavigatorCustom, "最大サイズの指定...(&C)"},
  };
  for (const Case& c : cases) {
    // found catches an item missing from its menu, which the caption check alone would silently
    // pass.
    bool found = false;
    for (const SPanelMenuRow& row : PanelMenuRows(c.menu))
      if (row.item == c.item) {
        found = true;
        EXPECT_EQ(row.caption, c.caption);
      }
    EXPECT_TRUE(found) << PanelMenuItemName(c.item);
  }
  // The swatch menu's "リストを表示" is the small list.
  for (const SPanelMenuRow& row : PanelMenuRows(TPanelMenu::Swatch))
    if (row.item == MenuSwatchDispListS) {
      // Only this one row's list type is pinned here; other display rows are not checked in this
      // test.
      EXPECT_EQ(row.listType, lvListS);
    }
}

TEST(PanelMenuRows, PenNibAndRulerCaptionsAreThoseOfTheirClickTables) {
  std::vector<std::string_view> nib;
  // Separator rows (None) are dropped before the captions are compared.
  for (const SPanelMenuRow& row : PanelMenuRows(TPanelMenu::PenNib))
    if (row.item != None) nib.push_back(row.caption);
  std::vector<std::string_view> clicks;
  for (const SPenNibMenuItem& i : PenNibMenuItems()) clicks.push_back(i.caption);
  // Sorting both sides means only the caption sets must match, not their order.
  std::sort(nib.begin(), nib.end());
  std::sort(clicks.begin(), clicks.end());
  EXPECT_EQ(nib, clicks);

  std::vector<std::string_view> ruler;
  for (const SPanelMenuRow& row : PanelMenuRows(TPanelMenu::Ruler))
    if (row.item != None && !row.submenu) ruler.push_back(row.caption);
  std::vector<std::string_view> rulerClicks;
  for (const SRulerMenuItem& i : RulerMenuItems()) rulerClicks.push_back(i.caption);
  EXPECT_EQ(ruler, rulerClicks);
}

TEST(PanelMenuRows, LayerAndMaskDocumentItemsAreTheBoundActions) {
  std::map<std::string_view, std::string_view> rows;
  for (TPanelMenu m : {TPanelMenu::Layer, TPanelMenu::Mask})
    for (const SPanelMenuRow& row : PanelMenuRows(m))
      if (!row.action.empty()) {
        // emplace returns false for a repeated caption, so two action rows sharing a caption
        // anywhere in the layer and mask menus fail here.
        EXPECT_TRUE(rows.emplace(row.caption, row.action).second);
      }
  // ASSERT stops on a size mismatch before the lookups below, which would otherwise insert empty
  // entries for absent captions.
  ASSERT_EQ(rows.size(), MenuActionTable().size());
  for (const SMenuActionLink& link : MenuActionTable()) EXPECT_EQ(rows[link.caption], link.action);
}

TEST(ListButtonHint, ShortAndLongParts) {
  EXPECT_EQ(ListButtonHint(TListDropButton::FBtnSwtDel), "カラー削除|ドロップ: ドラッグした色を削除");
  EXPECT_EQ(ListButtonHint(TListDropButton::FBtnPenNibDel),
            "ペン先削除|クリック: ペン先を削除, Alt + クリック: ペン先を削除( 警告なし ), "
            "ドロップ: ドラッグしたペン先を削除");
  // Each hint must hold a '|' that separates its short part from its long part.
  for (int b = 0; b < kListDropButtonCount; ++b)
    EXPECT_NE(ListButtonHint(TListDropButton(b)).find('|'), std::string_view::npos);
}

// ---- Opening handlers

TEST_F(PanelMenusTest, OptionMenuCaptionsFollowTheToolsPresetTarget) {
  struct Case {
    TToolDetail tool;
    const char* newCaption;
    const char* dupCaption;
    const char* openCaption;
  };
  const Case cases[] = {
      {tdPencil3, "新規ブラシ(&N)...", "ブラシを複製(&D)", "ブラシ集を置き換え(&O)..."},
      {tdGradient, "新規グラデーション(&N)...", "グラデーションを複製(&D)",
       "グラデーション集を置き換え(&O)..."},
  };
  // The loop ends on the gradient tool, so the captions checked after it are those of the gradient
  // preset target.
  for (const Case& c : cases) {
    host.tool = c.tool;
    menus.PopOptionPopup();
    EXPECT_EQ(S(MenuOptItemNew).caption, c.newCaption);
    EXPECT_EQ(S(MenuOptItemDuplicate).caption, c.dupCaption);
    EXPECT_EQ(S(MenuOptSetOpen).caption, c.openCaption);
  }
  EXPECT_EQ(S(MenuOptItemDelete).caption, "グラデーションを削除(&R)...");
  EXPECT_EQ(S(MenuOptItemEdit).caption, "グラデーションを編集(&E)...");
  EXPECT_EQ(S(MenuOptSetRevert).caption, "グラデーション集を復帰(&V)...");
  EXPECT_EQ(S(MenuOptSetSaveAs).caption, "グラデーション集を保存(&S)...");
  // The gradation tool asks the gradation list.
  EXPECT_FALSE(L(TPanelList::ChkGrad).log.empty());
}

// A tool with no preset target must leave the previous captions in place but disable the items.
TEST_F(PanelMenusTest, OptionMenuWithoutPresetTargetKeepsItsItems) {
  host.tool = tdPencil3;
  // Delete is first disabled by the list and then allowed again, so the later disabled state can
  // only come from the tool having no target.
  L(TPanelList::DrpPenMtd).canDel = false;
  menus.PopOptionPopup();
  const SPanelMenuItemState before = S(MenuOptItemDelete);
  L(TPanelList::DrpPenMtd).canDel = true;
  host.tool = tdSelectRectangle;
  menus.PopOptionPopup();
  EXPECT_FALSE(S(MenuOptItemDelete).enabled);
  EXPECT_EQ(S(MenuOptItemDelete).caption, before.caption);
  // Nor does a click do anything.
  EXPECT_TRUE(menus.MenuOptionClick(MenuOptItemDelete));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(L(TPanelList::DrpPenMtd).Commands().empty());
}

TEST_F(PanelMenusTest, OptionMenuEnablingAndDoubleClickItem) {
  struct Case {
    TToolDetail tool;
    bool classic;
    bool dblVisible;
  };
  // With the frame layout only the gradation tool offers the double-click
  // item.
  const Case cases[] = {{tdPencil3, false, false}, {tdGradient, false, true},
                        {tdPencil3, true, true},   {tdGradient, true, true}};
  // The item is shown for the gradient tool or the classic option view. It is ticked from
  // OptionListDblClick, which each case sets equal to classic.
  for (const Case& c : cases) {
    host.tool = c.tool;
    profile.UseOldOptionView = c.classic;
    profile.OptionListDblClick = c.classic;
    menus.PopOptionPopup();
    EXPECT_EQ(S(MenuOptDblClick).visible, c.dblVisible);
    // N15 is shown and hidden together with the double-click item.
    EXPECT_EQ(S(N15).visible, c.dblVisible);
    EXPECT_EQ(S(MenuOptDblClick).enabled, c.dblVisible);
    EXPECT_EQ(S(MenuOptDblClick).checked, c.classic);
  }
  // The loop ended on the gradient tool, so these permission changes act on the gradient list.
  FakeList& l = L(TPanelList::ChkGrad);
  l.canPut = false;
  l.canEdit = false;
  menus.PopOptionPopup();
  EXPECT_FALSE(S(MenuOptItemNew).enabled);
  EXPECT_FALSE(S(MenuOptItemEdit).enabled);
  EXPECT_TRUE(S(MenuOptItemDuplicate).enabled);
  EXPECT_TRUE(S(MenuOptItemDelete).enabled);
  EXPECT_TRUE(S(MenuOptSetOpen).enabled);
  // The list is asked with the item count and the selection.
  EXPECT_NE(std::find(l.log.begin(), l.log.end(), "CanPut 3"), l.log.end());
  EXPECT_NE(std::find(l.log.begin(), l.log.end(), "CanDup 3 1"), l.log.end());
  EXPECT_NE(std::find(l.log.begin(), l.log.end(), "CanDel 1"), l.log.end());
}

TEST_F(PanelMenusTest, RevertNeedsAnExistingModifiedFile) {
  // A real file is needed because revert is enabled only when the remembered path exists on disk.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "panelMenus_revert_test.qpt";
  { std::ofstream(file) << "x"; }
  struct Case {
    const char* path;
    bool modified;
    bool enabled;
  };
  const std::string existing = file.string();
  // Only the last case, an existing file whose set is also modified, enables revert. An empty
  // path, a missing file or an unmodified set each keep it disabled.
  const Case cases[] = {{"", true, false},
                        {"/nonexistent/panelMenus.qpt", true, false},
                        {existing.c_str(), false, false},
                        {existing.c_str(), true, true}};
  for (const Case& c : cases) {
    // All three preset kinds get the same path and modified flag, so the swatch, brush and nib
    // revert items can be checked together.
    for (TPresetKind k : {pkSwatch, pkPenMethod, pkPenShape}) {
      host.lastPath[k] = c.path;
      if (c.modified)
        host.modified.insert(k);
      else
        host.modified.erase(k);
    }
    menus.PopSwatchPopup();
    menus.PopBrushPopup();
    menus.PopPenNibPopup();
    EXPECT_EQ(S(MenuQPTRevert).enabled, c.enabled) << c.path;
    EXPECT_EQ(S(MenuPMTRevert).enabled, c.enabled) << c.path;
    EXPECT_EQ(S(MenuPSHRevert).enabled, c.enabled) << c.path;
  }
  std::filesystem::remove(file);
}

TEST_F(PanelMenusTest, BrushAndNibItemsFollowEditsAllowed) {
  // {no window, transform, text edit, guard refuses, all well}
  struct Case {
    bool window, transform, textEdit, accept;
    bool edits;
    bool nibNew;
  };
  // Editing is allowed with no window at all. A transform or a text edit blocks everything, nib
  // New included. A refusing strict guard blocks the edits but leaves nib New enabled.
  const Case cases[] = {
      {false, false, false, false, true, true},  {true, true, false, true, false, false},
      {true, false, true, true, false, false},   {true, false, false, false, false, true},
      {true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    host.hasWindow = c.window;
    host.window.transform = c.transform;
    host.window.textEdit = c.textEdit;
    host.window.acceptStrict = c.accept;
    menus.PopBrushPopup();
    menus.PopPenNibPopup();
    for (TPanelMenuItem i : {MenuBrushNew, MenuBrushDuplicate, MenuBrushDelete, MenuBrushEdit,
                             MenuPMTSaveAs, MenuPMTAppend, MenuPMTOpen, MenuPenNibDuplicate,
                             MenuPenNibDelete, MenuPenNibEdit, MenuPSHSaveAs})
      EXPECT_EQ(S(i).enabled, c.edits) << PanelMenuItemName(i);
    EXPECT_EQ(S(MenuPenNibNew).enabled, c.nibNew);
  }
  // The nib list's items also need its selection preview.
  L(TPanelList::LstPenNib).selectPreview = false;
  menus.PopPenNibPopup();
  EXPECT_FALSE(S(MenuPenNibDelete).enabled);
  EXPECT_TRUE(S(MenuPenNibNew).enabled);
}

TEST_F(PanelMenusTest, DisplayItemsTickTheListsType) {
  L(TPanelList::LstPenMtd).type = lvListS;
  // Clears only the large-icon bit, so the brush menu's large-icon item must be disabled while the
  // others stay enabled.
  L(TPanelList::LstPenMtd).supported = TListViewTypes(0x7f & ~(1u << lvIconL));
  L(TPanelList::LstLyr).type = lvText;
  L(TPanelList::LstMask).type = lvIconL;
  L(TPanelList::LstPenNib).type = lvListL;
  L(TPanelList::LstRuler).type = lvListM;
  menus.PopBrushPopup();
  menus.PopLayerPopup();
  menus.PopMaskPopup();
  menus.PopPenNibPopup();
  menus.PopRulerPopup();
  // Each menu ticks exactly the display row that matches its list's current type, and no other.
  const std::set<TPanelMenuItem> ticked = {MenuBrushDispListS, MenuLayerDispText,
                                           MenuMaskDispIconL, MenuPenNibDispListL, MenuRulerListM};
  for (TPanelMenu m : {TPanelMenu::Brush, TPanelMenu::Layer, TPanelMenu::Mask, TPanelMenu::PenNib,
                       TPanelMenu::Ruler})
    for (const SPanelMenuRow& row : PanelMenuRows(m))
      if (row.display) {
        EXPECT_EQ(S(row.item).checked, ticked.count(row.item) != 0) << PanelMenuItemName(row.item);
      }
  EXPECT_FALSE(S(MenuBrushDispIconL).enabled);
  EXPECT_TRUE(S(MenuBrushDispIconM).enabled);
}

TEST_F(PanelMenusTest, RulerSwatchAndLayerEnabling) {
  struct Case {
    bool window, transform, transformSel, textEdit, acceptNet, useRuler;
    bool rulerNew, rulerEdit, swatchNew, swatchOther, layerSub;
  };
  // The columns after the six inputs are the expected enables. With no window, rulers and layer
  // items are off but swatches stay on. Without the ruler, only ruler edits go off. A refusing net
  // guard blocks rulers and layer items. A layer transform blocks rulers, and a selection
  // transform blocks swatches as well. A text edit blocks rulers and every swatch item except
  // append.
  const Case cases[] = {
      {false, false, false, false, true, true, false, false, true, true, false},
      {true, false, false, false, true, true, true, true, true, true, true},
      {true, false, false, false, true, false, true, false, true, true, true},
      {true, false, false, false, false, true, false, false, true, true, false},
      // A layer transform blocks the rulers, a selection transform the
      // swatches too.
      {true, true, false, false, true, true, false, false, true, true, true},
      {true, true, true, false, true, true, false, false, false, false, true},
      {true, false, false, true, true, true, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    host.hasWindow = c.window;
    host.window.transform = c.transform;
    host.window.transformSelection = c.transformSel;
    host.window.textEdit = c.textEdit;
    host.window.acceptNet = c.acceptNet;
    host.window.useRuler = c.useRuler;
    menus.PopRulerPopup();
    menus.PopSwatchPopup();
    menus.PopLayerPopup();
    for (TPanelMenuItem i : {MenuRulerNew, MenuRulerParallel, MenuRulerPers, MenuRulerPersThree})
      EXPECT_EQ(S(i).enabled, c.rulerNew) << PanelMenuItemName(i);
    for (TPanelMenuItem i : {MenuRulerDuplicate, MenuRulerDelete, MenuRulerProperty})
      EXPECT_EQ(S(i).enabled, c.rulerEdit) << PanelMenuItemName(i);
    EXPECT_EQ(S(MenuSwatchAppend).enabled, c.swatchNew);
    for (TPanelMenuItem i : {MenuSwatchDispText, MenuSwatchDispListS, MenuQPTSaveAs, MenuQPTOpen})
      EXPECT_EQ(S(i).enabled, c.swatchOther) << PanelMenuItemName(i);
    for (TPanelMenuItem i : {MenuLayerAlpha, MenuLayerArrange, MenuLayerVisible})
      EXPECT_EQ(S(i).enabled, c.layerSub) << PanelMenuItemName(i);
  }
  // The swatch list is asked whether it takes one more at the end.
  EXPECT_EQ(L(TPanelList::LstSwt).log.back(), "CanPut -1");
}

TEST_F(PanelMenusTest, NavigatorTicks) {
  struct Case {
    bool force;
    sSize size;
    TPanelMenuItem ticked;
  };
  // Free is ticked when the size is not forced. A forced square size of 32 or 128 ticks its
  // preset, and a non-square size or one with no preset ticks Custom.
  const Case cases[] = {{false, {64, 64}, MenuNavigatorFree},
                        {true, {32, 32}, MenuNavigator32},
                        {true, {128, 128}, MenuNavigator128},
                        {true, {64, 96}, MenuNavigatorCustom},
                        {true, {100, 100}, MenuNavigatorCustom}};
  for (const Case& c : cases) {
    host.forceSize = c.force;
    host.forced = c.size;
    // Counter-rotation follows force here only so that its tick varies across the cases.
    host.counterRotate = c.force;
    menus.PopNavigatorPopup();
    EXPECT_EQ(S(MenuNavigatorConterRot).checked, c.force);
    for (TPanelMenuItem i : {MenuNavigatorFree, MenuNavigator32, MenuNavigator64, MenuNavigator96,
                             MenuNavigator128, MenuNavigatorCustom})
      EXPECT_EQ(S(i).checked, i == c.ticked) << PanelMenuItemName(i);
  }
}

// ---- Click handlers

TEST_F(PanelMenusTest, MenuDeleteAlwaysAsksAndTheButtonAsksUnlessAlt) {
  host.tool = tdPencil3;
  FakeList& l = L(TPanelList::DrpPenMtd);
  // With No answered, the menu click still asks, deletes nothing and only shows selection 1 again.
  host.answerYes = false;
  menus.MenuOptionClick(MenuOptItemDelete);
  EXPECT_EQ(host.questions, std::vector<std::string>{"選択されたブラシを削除してよろしいですか？"});
  EXPECT_EQ(l.Commands(), std::vector<std::string>{"Select 1"});
  l.log.clear();
  host.answerYes = true;
  menus.MenuOptionClick(MenuOptItemDelete);
  // With Yes the selected item is deleted and then the selection shown again, in that order.
  EXPECT_EQ(l.Commands(), (std::vector<std::string>{"Del 1", "Select 1"}));

  // The delete button: No ends with the view rebuilt, Alt deletes at once.
  l.log.clear();
  host.questions.clear();
  host.log.clear();
  host.answerYes = false;
  // The delete button with No asks once, deletes nothing and only rebuilds the option view.
  menus.FBtnToolDelClick(false);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_TRUE(l.Commands().empty());
  EXPECT_EQ(host.log, std::vector<std::string>{"UpdateOptionView"});
  // Alt skips the question, so the count stays at one while the item is deleted.
  menus.FBtnToolDelClick(true);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(l.Commands(), std::vector<std::string>{"Del 1"});
  // The gradation list is asked about with its own word.
  host.tool = tdGradient;
  menus.FBtnToolDelClick(false);
  EXPECT_EQ(host.questions.back(), "選択されたグラデーションを削除してよろしいですか？");
  // A selection nothing may delete: no question, the view rebuilt.
  L(TPanelList::ChkGrad).canDel = false;
  host.questions.clear();
  menus.FBtnToolDelClick(false);
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(PanelMenusTest, OptionClicksReachTheTargetsListAndSet) {
  struct Case {
    TToolDetail tool;
    TPanelMenuItem item;
    std::vector<std::string> listCommands;
    std::vector<std::string> hostLog;
  };
  host.lastPath[pkPenMethod] = "b.qbr";
  host.lastPath[pkGradient] = "g.qgd";
  // The numbers come from the list defaults: duplicate is asked and done with count 3 and
  // selection 1. Every case ends by selecting 1 again, even after Create and Edit return false.
  const Case cases[] = {
      {tdPencil3, MenuOptItemNew, {"Create", "Select 1"}, {}},
      {tdPencil3, MenuOptItemDuplicate, {"Dup 3 1", "Select 1"}, {}},
      {tdPencil3, MenuOptItemEdit, {"Edit 1", "Select 1"}, {}},
      {tdPencil3, MenuOptSetRevert, {"Select 1"}, {"load 0 b.qbr"}},
      {tdGradient, MenuOptSetRevert, {"Select 1"}, {"load 3 g.qgd"}},
      {tdGradient, MenuOptSetAppend, {"Select 1"}, {"open 3 append"}},
      {tdGradient, MenuOptSetOpen, {"Select 1"}, {"open 3"}},
      {tdGradient, MenuOptSetSaveAs, {"Select 1"}, {"save 3"}},
  };
  for (const Case& c : cases) {
    host.tool = c.tool;
    // The gradient tool works on the gradient list; any other tool here works on the brush
    // drop-down list.
    FakeList& l = L(c.tool == tdGradient ? TPanelList::ChkGrad : TPanelList::DrpPenMtd);
    l.log.clear();
    host.log.clear();
    EXPECT_TRUE(menus.MenuOptionClick(c.item));
    EXPECT_EQ(l.Commands(), c.listCommands) << PanelMenuItemName(c.item);
    EXPECT_EQ(host.log, c.hostLog) << PanelMenuItemName(c.item);
  }
  // An item that belongs to another menu is not handled by the option click.
  EXPECT_FALSE(menus.MenuOptionClick(MenuBrushNew));
}

TEST_F(PanelMenusTest, DoubleClickItemTogglesTheEditDialogCommand) {
  host.tool = tdGradient;
  profile.OptionListDblClick = false;
  // Each click flips the profile flag and tells the host the matching edit-dialog state.
  menus.MenuOptionClick(MenuOptDblClick);
  EXPECT_TRUE(profile.OptionListDblClick);
  menus.MenuOptionClick(MenuOptDblClick);
  EXPECT_FALSE(profile.OptionListDblClick);
  EXPECT_EQ(host.log, (std::vector<std::string>{"editdlg on", "editdlg off"}));
}

TEST_F(PanelMenusTest, BrushMenuClicks) {
  FakeList& l = L(TPanelList::LstPenMtd);
  host.lastPath[pkPenMethod] = "b.qbr";
  // Display items set the brush list's view type directly.
  menus.MenuBrushClick(MenuBrushDispIconL);
  EXPECT_EQ(l.type, lvIconL);
  menus.MenuBrushClick(MenuBrushDispText);
  EXPECT_EQ(l.type, lvText);
  // Show-all flips the host setting and the profile together.
  menus.MenuBrushClick(MenuBrushShowAll);
  EXPECT_TRUE(host.showAll);
  EXPECT_TRUE(profile.ShowAllBrushes);
  menus.MenuBrushClick(MenuBrushShowAll);
  EXPECT_FALSE(host.showAll);
  EXPECT_FALSE(profile.ShowAllBrushes);
  menus.MenuBrushClick(MenuBrushDelete);
  EXPECT_EQ(host.questions.back(), "選択されたブラシを削除してよろしいですか？");
  menus.MenuBrushClick(MenuPMTRevert);
  menus.MenuBrushClick(MenuPMTOpen);
  // Revert loads the remembered pen-method path, while Open goes through the dialog without
  // append.
  EXPECT_EQ(host.log, (std::vector<std::string>{"load 0 b.qbr", "open 0"}));
  // Every click ends with the brush list's selection shown again.
  EXPECT_EQ(l.Commands().back(), "Select 1");
}

TEST_F(PanelMenusTest, PenNibAndRulerClicksGoToTheirListMenus) {
  // MenuClick routes nib and ruler items to their targets. The display item passes its list type
  // (printed as 5), revert reloads the nib set, and delete deletes.
  menus.MenuClick(MenuPenNibDispListL);
  menus.MenuClick(MenuPSHRevert);
  menus.MenuClick(MenuPenNibDelete);
  EXPECT_EQ(host.nib.log, (std::vector<std::string>{"type 5", "reload", "del"}));
  menus.MenuClick(MenuRulerPersTwo);
  menus.MenuClick(MenuRulerDelete);
  menus.MenuClick(MenuRulerListM);
  EXPECT_EQ(host.ruler.log, (std::vector<std::string>{"actRlrTwoPointPers", "actRlrDel", "type 4"}));
  // A submenu item has no click of its own.
  EXPECT_FALSE(menus.MenuClick(MenuRulerNew));
}

TEST_F(PanelMenusTest, SwatchLayerAndMaskClicks) {
  // The stroke colour has zero alpha, yet the created swatch is expected with alpha 255.
  host.drawColor = TColor32{10, 20, 30, 0};
  host.lastPath[pkSwatch] = "p.qpt";
  menus.MenuSwatchClick(MenuSwatchAppend);
  menus.MenuSwatchClick(MenuQPTRevert);
  menus.MenuSwatchClick(MenuQPTAppend);
  EXPECT_EQ(host.log, (std::vector<std::string>{"swatch " + std::to_string(TColor32{10, 20, 30, 255}.bgra()),
                                                 "load 2 p.qpt", "open 2 append"}));
  menus.MenuSwatchClick(MenuSwatchDispListS);
  EXPECT_EQ(L(TPanelList::LstSwt).type, lvListS);

  host.log.clear();
  menus.MenuLayerClick(MenuLayerDispListL);
  EXPECT_EQ(L(TPanelList::LstLyr).type, lvListL);
  menus.MenuLayerClick(MenuLayerAlpha);
  // The display change and the transparency item each refresh the layer view once.
  EXPECT_EQ(host.log, (std::vector<std::string>{"UpdateLayerView", "UpdateLayerView"}));
  menus.MenuMaskClick(MenuMaskDispIconS);
  EXPECT_EQ(L(TPanelList::LstMask).type, lvIconS);
}

TEST_F(PanelMenusTest, NavigatorClicks) {
  host.forceSize = false;
  host.forced = {100, 50};
  // Counter-rotation only toggles its own flag.
  menus.MenuNavigatorClick(MenuNavigatorConterRot);
  EXPECT_TRUE(host.counterRotate);
  EXPECT_FALSE(host.forceSize);  // the size mode is left alone
  // A preset turns on the forced size and sets both sides to its value.
  menus.MenuNavigatorClick(MenuNavigator96);
  EXPECT_TRUE(host.forceSize);
  EXPECT_EQ(host.forced.x, 96);
  EXPECT_EQ(host.forced.y, 96);
  menus.MenuNavigatorClick(MenuNavigatorFree);
  EXPECT_FALSE(host.forceSize);
  // Custom, cancelled: the mode goes on with the previous size.
  host.dialogOk = false;
  // The dialog opens with the current forced size (96x96). On cancel, forced mode is turned on
  // anyway and that size is left unchanged.
  menus.MenuNavigatorClick(MenuNavigatorCustom);
  EXPECT_TRUE(host.forceSize);
  EXPECT_EQ(host.forced.x, 96);
  EXPECT_EQ(host.log.back(), "force dialog 96x96");
  host.dialogOk = true;
  // On OK the dialog's size (77) becomes the forced size.
  menus.MenuNavigatorClick(MenuNavigatorCustom);
  EXPECT_EQ(host.forced.x, 77);
}

// ---- Buttons

TEST_F(PanelMenusTest, NewButtonsAppend) {
  host.tool = tdPencil3;
  menus.FBtnToolNewClick();
  // The new button puts at index 3, the item count, which appends.
  EXPECT_EQ(L(TPanelList::DrpPenMtd).Commands(), std::vector<std::string>{"Put 3"});
  L(TPanelList::DrpPenMtd).canPut = false;
  menus.FBtnToolNewClick();
  // When the list refuses, nothing is put, yet the option view is updated both times.
  EXPECT_EQ(L(TPanelList::DrpPenMtd).Commands().size(), 1u);
  EXPECT_EQ(host.log, (std::vector<std::string>{"UpdateOptionView", "UpdateOptionView"}));
  host.tool = tdSelectRectangle;
  host.log.clear();
  // With a tool that has no preset target, the button does nothing, not even a view update.
  menus.FBtnToolNewClick();
  EXPECT_TRUE(host.log.empty());
  menus.FBtnSwtNewClick();
  // The swatch new button puts at -1, the end.
  EXPECT_EQ(L(TPanelList::LstSwt).Commands(), std::vector<std::string>{"Put -1"});
}

TEST_F(PanelMenusTest, SwatchDeleteButtonIsEnabledOnlyDuringADragOfADeletableSwatch) {
  // Drag start asks CanDel about the last index (4), not the selection.
  L(TPanelList::LstSwt).last = 4;
  menus.FLstSwtStartDrag();
  EXPECT_EQ(L(TPanelList::LstSwt).log.back(), "CanDel 4");
  menus.FLstSwtEndDrag();
  L(TPanelList::LstSwt).canDel = false;
  menus.FLstSwtStartDrag();
  // Delete is enabled while a deletable swatch is dragged and disabled at drag end. It stays
  // disabled when the next dragged swatch may not be deleted.
  EXPECT_EQ(host.log, (std::vector<std::string>{"swtdel on", "swtdel off", "swtdel off"}));
}

TEST(ZoomButtonStep, StepsToTheNeighbouringTableValue) {
  struct Case {
    double percent;
    bool in;
    double expected;
  };
  // Each case maps a current percent and direction to the expected neighbour. At 3.125 stepping
  // out, and at 3200 stepping in, the value comes back unchanged. A value just off an entry, such
  // as 66.7 going out or 66.6 going in, lands on 66.666....
  const Case cases[] = {
      {100, true, 133.33333333333334}, {100, false, 75},   {80, true, 100}, {80, false, 75},
      {3.125, false, 3.125},           {3.125, true, 4.1666666666666670},
      {3200, true, 3200},              {3200, false, 2400}, {66.7, false, 66.66666666666667},
      {66.6, true, 66.66666666666667},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ZoomButtonStep(c.percent, c.in), c.expected) << c.percent << " " << c.in;
}

TEST_F(PanelMenusTest, ZoomAndFlipButtons) {
  host.scale = 100;
  menus.FBtnZoomClick(true);
  // 48000 * 100 / 36000 is 133.33..., the same step in from 100 that the ZoomButtonStep table
  // gives.
  EXPECT_DOUBLE_EQ(host.scale, 48000.0 * 100 / 36000);
  menus.FBtnZoomClick(false);
  // Two steps out from 133.33... end at 75.
  menus.FBtnZoomClick(false);
  EXPECT_DOUBLE_EQ(host.scale, 75);
  // Flip asks the window to reverse with the first flag set, repaints it and refreshes the
  // navigator.
  menus.FBtnFlipHorizontalClick();
  EXPECT_EQ(host.window.log, (std::vector<std::string>{"reverse first", "repaint"}));
  EXPECT_EQ(host.log, std::vector<std::string>{"UpdateNavigatorView"});
  host.hasWindow = false;
  // Without a window the flip does nothing, so the host log keeps its single entry.
  menus.FBtnFlipHorizontalClick();
  EXPECT_EQ(host.log.size(), 1u);
}

// ---- Drop targets

TEST_F(PanelMenusTest, DropOnDeleteDeletesWithoutAsking) {
  FakeList& brushes = L(TPanelList::LstPenMtd);
  // Dropping on a delete button deletes the selection at once, without a question.
  EXPECT_TRUE(menus.ListDrop(TListDropButton::FBtnBrushDel, brushes, true));
  EXPECT_EQ(brushes.Commands(), std::vector<std::string>{"Del 1"});
  // Dropping on the nib New button duplicates the selection to the end (count 3, source 1).
  EXPECT_TRUE(menus.ListDrop(TListDropButton::FBtnPenNibNew, L(TPanelList::LstPenNib), true));
  EXPECT_EQ(L(TPanelList::LstPenNib).Commands(), std::vector<std::string>{"Dup 3 1"});
  EXPECT_TRUE(host.questions.empty());
  // A list other than the button's own is refused.
  brushes.log.clear();
  // The same list passed with false is refused, so here the flag, not the list object, decides.
  EXPECT_FALSE(menus.ListDropAccepts(TListDropButton::FBtnBrushDel, brushes, false));
  EXPECT_FALSE(menus.ListDrop(TListDropButton::FBtnBrushDel, brushes, false));
  EXPECT_TRUE(brushes.Commands().empty());
  // So is an item the list may not delete.
  brushes.canDel = false;
  EXPECT_FALSE(menus.ListDrop(TListDropButton::FBtnBrushDel, brushes, true));
}

TEST_F(PanelMenusTest, DropTargetsTable) {
  struct Case {
    TListDropButton button;
    TPanelList source;
    std::string question;       // what the source is asked
    std::vector<std::string> listCommands;
    std::vector<std::string> hostLog;
  };
  // Swatch delete asks about the last index (2); the others ask about the selection (1). Layer,
  // mask and ruler buttons act through host action names, and brush and nib buttons through the
  // list. Layer-set New asks nothing and updates the layer view.
  const Case cases[] = {
      {TListDropButton::FBtnSwtDel, TPanelList::LstSwt, "CanDel 2", {"Del 2"}, {}},
      {TListDropButton::FBtnLyrNew, TPanelList::LstLyr, "CanDup 3 1", {}, {"ActLyrDup"}},
      {TListDropButton::FBtnLyrDel, TPanelList::LstLyr, "CanDel 1", {}, {"ActLyrDel"}},
      {TListDropButton::FBtnMskNew, TPanelList::LstMask, "CanDup 3 1", {}, {"ActMaskDup"}},
      {TListDropButton::FBtnMskDel, TPanelList::LstMask, "CanDel 1", {}, {"ActMaskDel"}},
      {TListDropButton::FBtnRulerNew, TPanelList::LstRuler, "CanDup 2 1", {}, {"actRlrDup"}},
      {TListDropButton::FBtnRulerDel, TPanelList::LstRuler, "CanDel 1", {}, {"actRlrDel"}},
      {TListDropButton::FBtnBrushNew, TPanelList::LstPenMtd, "CanDup 3 1", {"Dup 3 1"}, {}},
      {TListDropButton::FBtnPenNibDel, TPanelList::LstPenNib, "CanDel 1", {"Del 1"}, {}},
      {TListDropButton::FBtnSetNew, TPanelList::LstLyr, "", {}, {"UpdateLayerView"}},
  };
  for (const Case& c : cases) {
    FakeList& l = L(c.source);
    l.log.clear();
    host.log.clear();
    EXPECT_TRUE(menus.ListDrop(c.button, l, true)) << int(c.button);
    // An empty question marks a button whose source list is not queried.
    if (!c.question.empty()) {
      ASSERT_FALSE(l.log.empty());
      EXPECT_EQ(l.log.front(), c.question) << int(c.button);
    }
    EXPECT_EQ(l.Commands(), c.listCommands) << int(c.button);
    EXPECT_EQ(host.log, c.hostLog) << int(c.button);
  }
  // The layer-set drop asked the window for the plain variant, not the dialog.
  EXPECT_EQ(host.window.log, std::vector<std::string>{"layerset"});
  // The layer-set button wants a window whose guard agrees.
  host.window.acceptNet = false;
  EXPECT_FALSE(menus.ListDropAccepts(TListDropButton::FBtnSetNew, L(TPanelList::LstLyr), true));
  host.hasWindow = false;
  EXPECT_FALSE(menus.ListDropAccepts(TListDropButton::FBtnSetNew, L(TPanelList::LstLyr), true));
}

TEST_F(PanelMenusTest, SwatchNewTakesAnySwatchList) {
  // A list the host does not know is still accepted by swatch New, which copies from it.
  FakeList other;
  other.last = 5;
  EXPECT_TRUE(menus.ListDrop(TListDropButton::FBtnSwtNew, other, false));
  // The source is asked whether its last item (5) can be duplicated to the end (-1). It then
  // copies into another list (DupInto, not DupIntoSelf) at 3 from 5.
  EXPECT_EQ(other.log, (std::vector<std::string>{"CanDup -1 5", "DupInto 3 5"}));
  other.canDup = false;
  // If the source refuses the copy, the drop fails.
  EXPECT_FALSE(menus.ListDrop(TListDropButton::FBtnSwtNew, other, false));
  // The delete button refuses it.
  EXPECT_FALSE(menus.ListDropAccepts(TListDropButton::FBtnSwtDel, other, false));
}

}  // namespace panel_menus_test
