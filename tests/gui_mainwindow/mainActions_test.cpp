/*
 * Checks the main-window action catalogue kMainActions, the rules that evaluate it and the QAction
 * list built on both. TActionRules evaluates each action against an IActionState, here a
 * TFakeState whose fields each case flips, and returns enabled, checked and an optional caption.
 * The named groups below are joined and subtracted to spell out exactly which actions each state
 * enables. TMainActionList then makes one QAction per entry, owned by a window, refreshes them
 * through the same rules on UpdateAll, a watched menu's aboutToShow and an idle pass, and asks the
 * rule again before running a handler.
 */
#include "gui/mainwindow/mainActions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/mainwindow/mainActionList.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/toolListMenus.h"
#include "main/toolwindow/toolWindowActions.h"
#include "tests/gui_mainwindow/actionStateFake.h"
#include "tests/support/qtApp.h"

namespace mainActions_test {

using actionStateFake::TFakeState;

using Names = std::vector<std::string>;

// Evaluates every catalogue entry once through a single TActionRules and returns the enabled names
// sorted, so the result compares directly with the sorted output of Join and Without.
Names EnabledNames(IActionState& AState) {
  TActionRules rules(AState);
  Names out;
  for (const SActionEntry& e : kMainActions) {
    if (rules.Evaluate(e.action).enabled) out.emplace_back(e.name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

Names AllNames() {
  Names out;
  for (const SActionEntry& e : kMainActions) out.emplace_back(e.name);
  return out;
}

// Concatenates the groups and sorts them; duplicates are kept, so a name listed in two joined
// groups would make the comparison fail.
Names Join(std::initializer_list<Names> AParts) {
  Names out;
  for (const Names& p : AParts) out.insert(out.end(), p.begin(), p.end());
  std::sort(out.begin(), out.end());
  return out;
}

// Drops every name found in AOut and sorts the rest; names in AOut that are not in AFrom change
// nothing.
Names Without(Names AFrom, const Names& AOut) {
  std::erase_if(AFrom, [&](const std::string& n) {
    return std::find(AOut.begin(), AOut.end(), n) != AOut.end();
  });
  std::sort(AFrom.begin(), AFrom.end());
  return AFrom;
}

// Enabled in every state without a modal form; it differs from kBehindModal only by
// actWindowInitAllPos and actWebHomePage, the two a modal form turns off.
const Names kWindowHelp = {"actShowToolBox", "actShowCtrlWindow", "actShowPreviewWindow",
                           "ActShowInfomationView", "ActShowEventView", "actShowToolBar",
                           "actShowColorWindow", "actShowPalWindow", "actShowPenMtdList",
                           "actShowLayerWindow", "actShowSelectWindow", "actShowRulerWindow",
                           "ActShowLoupeWindow", "actShowPenNibList", "actWindowInitAllPos",
                           "actWebHelp", "actWebHomePage", "actAboutBox", "actOpenHtmlHelp",
                           "ActFileExit"};
// What a modal form leaves enabled: quitting, the help that is always
// enabled and the docked views.
const Names kBehindModal = {"actShowToolBox", "actShowCtrlWindow", "actShowPreviewWindow",
                            "ActShowInfomationView", "ActShowEventView", "actShowToolBar",
                            "actShowColorWindow", "actShowPalWindow", "actShowPenMtdList",
                            "actShowLayerWindow", "actShowSelectWindow", "actShowRulerWindow",
                            "ActShowLoupeWindow", "actShowPenNibList", "actWebHelp",
                            "actAboutBox", "actOpenHtmlHelp", "ActFileExit"};
// The six playback speed levels, enabled even without a document; ChecksOfTheSwitches reaches them
// by their offset from ActEventWait0.
const Names kSpeeds = {"ActEventWait0", "ActEventWait1", "ActEventWait2",
                       "ActEventWait3", "ActEventWait4", "ActEventWait5"};
// The rules that need neither an edit guard nor modal, with a viewable window.
const Names kViews = {"ActFileClose", "ActViewZoomI", "ActViewZoomO", "ActViewZoomCancel",
                      "ActViewAtcualPixel", "ActViewSizeFit", "ActViewReset", "ActViewRotateCW",
                      "ActViewRotateCCW", "ActViewRot0", "ActViewRot90", "ActViewRot270",
                      "ActViewRot180", "ActViewFlipHor", "ActViewBGPat", "ActViewGrid",
                      "ActViewAA", "ActViewSnap", "ActViewSnapGrid", "ActViewSnapRuler",
                      "actWindowCascade", "actWindowTileVertical", "actWindowTileHorizontal",
                      "actWindowArrange", "actWindowMinimizeAll"};
// File and option commands that stay enabled whether or not a document is open, as long as no
// modal form shows.
const Names kFileModal = {"ActFileNew", "ActFileNewFromCB", "ActFileOpen", "ActEventOpen",
                          "ActFileNewFromTwain32", "ActEventUpload", "ActEditShortCutOpt",
                          "ActEditPresetFile", "ActEditOpt"};
// Layer transforms stay enabled in free transform but are removed during text editing.
const Names kLayerTransforms = {"actLyrFlipLR", "actLyrFlipTB", "ActLyrRot90",
                                "ActLyrRot270", "actLyrRot180", "ActLyrRot",
                                "ActLyrScale", "ActLyrDistort", "ActLyrTrans"};
// Enabled without modal but refused by G1.
const Names kClipGroups = {"ActLyrReleaseClipGroup", "ActLyrMergeClipGroup"};
// Enabled only while playback runs; they are removed from the document-at-rest set.
const Names kPlayback = {"ActEventPause", "ActEventStep", "ActEventStop"};

TEST(MainActionCatalogue, IdsCaptionsAndPlacesAsListed) {
  // 189 entries. Ids are unique and lie in 16..290, equal 1372 or lie in 1536..1543; only the four
  // entries listed below carry id 0.
  EXPECT_EQ(kMainActions.size(), 189u);
  std::set<uint16_t> ids;
  Names noId;
  for (const SActionEntry& e : kMainActions) {
    if (e.id == 0) {
      noId.emplace_back(e.name);
    } else {
      EXPECT_TRUE(ids.insert(e.id).second) << e.name;
      const bool inRange = (e.id >= 16 && e.id <= 290) || e.id == 1372 ||
                           (e.id >= 1536 && e.id <= 1543);
      EXPECT_TRUE(inRange) << e.name;
    }
    EXPECT_EQ(FindActionByName(e.name), e.action);
    EXPECT_EQ(e.caption.find("%s"), std::string_view::npos) << e.name;
  }
  EXPECT_EQ(noId, (Names{"ActLyrRasterize", "actRlrCircle", "actShowRulerWindow",
                         "actOpenHtmlHelp"}));
  // Gaps inside the id range, and 0 itself, find no action.
  for (uint16_t unassigned : {27, 189, 190, 193, 218, 272, 0}) {
    EXPECT_FALSE(FindActionById(unassigned)) << unassigned;
  }
  const struct {
    uint16_t id;
    std::string_view name, caption, category, submenu;
    TMainMenu menu;
  } rows[] = {
      {16, "ActFileNew", "新規作成(&N)...", "file", "", TMainMenu::mmFile},
      {23, "ActEventSaveAs", "イベントを保存(&V)...", "event", "", TMainMenu::mmFile},
      {58, "ActEventRecStop", "イベント記録の中止(&Q)...", "event", "", TMainMenu::mmEdit},
      {67, "ActImgCanvasCol", "画像背景色(&B)...", "Image", "", TMainMenu::mmImage},
      {85, "ActLyrClipUnder", "下のレイヤーでクリッピング(&G)", "layer", "", TMainMenu::mmLayer},
      {92, "ActLyrProtectA", "透明部分を保護(&L)", "layer", "透明部分(&A)", TMainMenu::mmLayer},
      {104, "ActViewCurLyr", "選択レイヤ以外隠す(&A)", "view", "表示(&V)", TMainMenu::mmLayer},
      {111, "ActLyrDistort", "自由な形(&F)", "layer", "変形(&T)", TMainMenu::mmLayer},
      {131, "ActSelColorRange", "色域指定(&G)...", "select", "", TMainMenu::mmSelect},
      {170, "actFilterGradateMap", "グラデーションマップ(&M)...", "filter", "色調補正(&A)",
       TMainMenu::mmFilter},
      {201, "actFilterCustom55", "カスタム(&C)...", "filter", "", TMainMenu::mmFilter},
      {238, "ActViewSnapRuler", "定規(&R)", "view", "スナップ先", TMainMenu::mmView},
      {228, "ActEventWait1", "&1", "event", "再生速度(&D)", TMainMenu::mmView},
      {1372, "ActViewReset", "表示をリセット(&V)", "view", "", TMainMenu::mmView},
      {1540, "actRlrThreePointPers", "3点透視(&H)", "ruler", "新規パース(&P)", TMainMenu::mmRuler},
      {258, "actWindowTileVertical", "左右に並べて表示(&V)", "window", "ドキュメント(&D)",
       TMainMenu::mmWindow},
      {289, "actWebHomePage", "Quillorama &Online...", "", "", TMainMenu::mmHelp},
      {290, "actAboutBox", "Quillorama について(&A)...", "", "", TMainMenu::mmHelp},
  };
  for (const auto& r : rows) {
    const std::optional<TMainAction> a = FindActionById(r.id);
    ASSERT_TRUE(a) << r.id;
    const SActionEntry& e = ActionEntry(*a);
    EXPECT_EQ(e.name, r.name);
    EXPECT_EQ(e.caption, r.caption) << r.name;
    EXPECT_EQ(e.category, r.category) << r.name;
    EXPECT_EQ(e.submenu, r.submenu) << r.name;
    EXPECT_EQ(e.menu, r.menu) << r.name;
  }
  // actOpenHtmlHelp sits in no menu, yet shares its key with actWebHelp.
  EXPECT_EQ(ActionEntry(TMainAction::actOpenHtmlHelp).menu, TMainMenu::mmNone);
  // F1 belongs to both help actions; the local help comes first in the list
  // and owns the window framework's key, the web help shows it as text.
  EXPECT_EQ(ActionEntry(TMainAction::actWebHelp).key.key, ActionEntry(TMainAction::actOpenHtmlHelp).key.key);
}

TEST(MainActionCatalogue, EnabledInEachState) {
  // A document at rest enables everything except the playback controls and ActLyrRasterize.
  const Names rich = Without(AllNames(), Join({kPlayback, {"ActLyrRasterize"}}));
  // Delete asks the selection or G3: a selection passes it during playback
  // and in the render mode, and its handler asks G2 again.
  const Names noModal = Join({kWindowHelp, kViews, kLayerTransforms, kClipGroups, {"ActViewSel"}});
  const struct {
    std::string_view what;
    void (*set)(TFakeState&);
    Names enabled;
  } cases[] = {
      {"no document", [](TFakeState& s) { s.doc = false; s.documents = 0; },
       Join({kWindowHelp, kFileModal, kSpeeds})},
      {"no document, no image on the clipboard",
       [](TFakeState& s) { s.doc = false; s.documents = 0; s.cbImage = false; },
       Without(Join({kWindowHelp, kFileModal, kSpeeds}), {"ActFileNewFromCB"})},
      {"a document at rest", [](TFakeState&) {}, rich},
      {"free transform", [](TFakeState& s) { s.transform = true; }, noModal},
      {"text editing", [](TFakeState& s) { s.textEdit = true; },
       Join({Without(noModal, kLayerTransforms),
             {"ActEditUndo", "ActEditCut", "ActEditCopyLayer", "ActEditPasteNew", "ActSelAll",
              "ActSelCancel"}})},
      {"text editing, nothing selected, no undo, no text on the clipboard",
       [](TFakeState& s) { s.textEdit = true; s.textSel = 0; s.textUndo = 0; s.textRedo = 1; s.cbText = false; },
       Join({Without(noModal, kLayerTransforms), {"ActEditRedo", "ActSelAll"}})},
      {"playback running", [](TFakeState& s) { s.playing = true; },
       Join({kWindowHelp, kFileModal, kSpeeds, kViews, kPlayback,
             {"ActEventSaveAs", "ActEditCopyImage", "ActEventRecStop", "ActEditDelete"}})},
      {"playback paused", [](TFakeState& s) { s.playing = true; s.paused = true; },
       Join({kWindowHelp, kFileModal, kSpeeds, kViews, kPlayback,
             {"ActEventSaveAs", "ActEditCopyImage", "ActEventRecStop", "ActEditCopyLayer",
              "ActEditDelete"}})},
      {"render mode", [](TFakeState& s) { s.renderMode = true; },
       Join({kWindowHelp, kFileModal, kSpeeds, kViews,
             {"ActFileSave", "ActFileSaveAs", "ActEventSaveAs", "ActFileRevert",
              "ActEventRecStop", "ActEditDelete"}})},
      {"a modal form", [](TFakeState& s) { s.modalForm = true; }, Join({kBehindModal})},
      {"a modal form, no document", [](TFakeState& s) { s.modalForm = true; s.doc = false; },
       Join({kBehindModal})},
  };
  // Each case starts from a default TFakeState, which the rich case shows to be a document at
  // rest, and flips only its own fields.
  for (const auto& c : cases) {
    TFakeState s;
    c.set(s);
    EXPECT_EQ(EnabledNames(s), c.enabled) << c.what;
  }
}

TEST(MainActionCatalogue, OtherPaperModesAndLayerRules) {
  TFakeState s;
  s.network = true;
  TActionRules rules(s);
  // G1, G4 and G5 refuse, G2, G3 and G6 accept.
  EXPECT_FALSE(rules.EditGuard(TEditGuard::G1));
  // The network paper mode is the only change from the default state here.
  EXPECT_TRUE(rules.EditGuard(TEditGuard::G2));
  EXPECT_TRUE(rules.EditGuard(TEditGuard::G3));
  EXPECT_FALSE(rules.EditGuard(TEditGuard::G4));
  EXPECT_FALSE(rules.EditGuard(TEditGuard::G5));
  EXPECT_TRUE(rules.EditGuard(TEditGuard::G6));
  // ActLyrNew is refused while ActLyrDup stays enabled and filters remain allowed under the same
  // guards.
  EXPECT_FALSE(rules.Evaluate(TMainAction::ActLyrNew).enabled);
  EXPECT_TRUE(rules.Evaluate(TMainAction::ActLyrDup).enabled);
  EXPECT_TRUE(rules.canFilter());

  const struct {
    TMainAction action;
    void (*set)(TFakeState&);
    bool enabled;
  } cases[] = {
      {TMainAction::ActLyrMergeV, [](TFakeState& s) { s.visible = 1; }, true},
      {TMainAction::ActLyrMergeV2, [](TFakeState& s) { s.visible = 0; }, true},
      {TMainAction::ActViewCurLyr, [](TFakeState& s) { s.visible = 1; }, false},
      {TMainAction::ActViewCurLyr, [](TFakeState& s) { s.visible = 1; s.activeVisible = false; }, true},
      {TMainAction::ActViewAllLyr, [](TFakeState& s) { s.visible = 3; }, false},
      {TMainAction::ActViewNoLyr, [](TFakeState& s) { s.visible = 0; }, false},
      {TMainAction::ActMaskDel, [](TFakeState& s) { s.masks = 1; }, false},
      {TMainAction::ActLyrMergeD, [](TFakeState& s) { s.combLower = false; }, false},
      {TMainAction::ActLyrMergeD, [](TFakeState& s) { s.combLower = false; s.layerset = true; }, true},
      {TMainAction::ActLyrMergeD, [](TFakeState& s) { s.layerset = true; s.multiple = true; s.combLower = false; }, false},
      {TMainAction::ActLyrClipUnder, [](TFakeState& s) { s.multiple = true; }, true},
      {TMainAction::ActLyrReleaseClipGroup, [](TFakeState& s) { s.transform = true; }, true},
      {TMainAction::ActLyrReleaseClipGroup, [](TFakeState& s) { s.multiple = true; }, false},
      {TMainAction::ActEditDelete, [](TFakeState& s) { s.stroking = true; }, true},
      {TMainAction::ActEditDelete, [](TFakeState& s) { s.stroking = true; s.deleteWithSelect = false; }, true},
      {TMainAction::ActEditDelete, [](TFakeState& s) { s.playing = true; s.deleteWithSelect = false; }, false},
      {TMainAction::ActEditFill, [](TFakeState& s) { s.raster = false; }, false},
      {TMainAction::actFilterBlur, [](TFakeState& s) { s.multiple = true; }, false},
      {TMainAction::ActFilterRepeat, [](TFakeState& s) { s.lastFilter = false; }, false},
      {TMainAction::ActViewSnapRuler, [](TFakeState& s) { s.view = false; }, true},
      {TMainAction::ActViewSnapRuler, [](TFakeState& s) { s.rulers = 0; }, false},
      {TMainAction::ActViewSizeFit, [](TFakeState& s) { s.maximized = true; }, false},
      {TMainAction::actWindowCascade, [](TFakeState& s) { s.documents = 1; }, false},
      {TMainAction::actRlrDup, [](TFakeState& s) { s.ruler = false; }, false},
      {TMainAction::ActFileRevert, [](TFakeState& s) { s.modified = false; }, false},
      {TMainAction::ActFileNew, [](TFakeState& s) { s.fileCmd = false; }, false},
      {TMainAction::actWebHomePage, [](TFakeState& s) { s.fileCmd = false; }, false},
      {TMainAction::ActEventPause, [](TFakeState& s) { s.playing = true; s.currentFormat = false; }, false},
      {TMainAction::ActEventStop, [](TFakeState& s) { s.playing = true; s.currentFormat = false; }, true},
  };
  // Each row builds fresh rules from its own state, so no case leaks into the next. For
  // ActLyrMergeD, combLower false disables it, a layer set enables it anyway, and a multiple
  // selection takes that back.
  for (const auto& c : cases) {
    TFakeState t;
    c.set(t);
    TActionRules r(t);
    EXPECT_EQ(r.Evaluate(c.action).enabled, c.enabled) << ActionEntry(c.action).name;
  }
}

// A nullopt caption means the rule leaves the caption as it is. ActLyrClipUnder switches its text
// only while enabled; ActFilterRepeat shows the last filter's name even without a document, but
// not once filterName is empty.
TEST(MainActionCatalogue, CaptionSwitches) {
  const struct {
    TMainAction action;
    void (*set)(TFakeState&);
    std::optional<std::string> caption;
  } cases[] = {
      {TMainAction::ActLyrDup, [](TFakeState&) {}, "レイヤーを複製(&D)"},
      {TMainAction::ActLyrDup, [](TFakeState& s) { s.layerset = true; }, "レイヤーセットを複製(&D)"},
      {TMainAction::ActLyrDup, [](TFakeState& s) { s.layerset = true; s.multiple = true; }, "レイヤーを複製(&D)"},
      {TMainAction::ActLyrDel, [](TFakeState& s) { s.layerset = true; }, "レイヤーセットを削除(&E)"},
      {TMainAction::ActLyrDel, [](TFakeState& s) { s.doc = false; }, "レイヤーを削除(&E)"},
      {TMainAction::ActLyrMergeD, [](TFakeState& s) { s.layerset = true; }, "レイヤーセットを結合(&M)"},
      {TMainAction::ActLyrMergeD, [](TFakeState&) {}, "下のレイヤーと結合(&M)"},
      {TMainAction::ActLyrClipUnder, [](TFakeState&) {}, "下のレイヤーでクリッピング(&C)"},
      {TMainAction::ActLyrClipUnder, [](TFakeState& s) { s.clipped = true; }, "クリッピング解除(&R)"},
      // Disabled: the caption stays as it was.
      {TMainAction::ActLyrClipUnder, [](TFakeState& s) { s.clipped = true; s.transform = true; }, std::nullopt},
      {TMainAction::ActLyrClipUnder, [](TFakeState& s) { s.doc = false; }, std::nullopt},
      {TMainAction::ActFilterRepeat, [](TFakeState&) {}, "ぼかし(&L)"},
      {TMainAction::ActFilterRepeat, [](TFakeState& s) { s.doc = false; }, "ぼかし(&L)"},
      {TMainAction::ActFilterRepeat, [](TFakeState& s) { s.filterName.clear(); }, std::nullopt},
      {TMainAction::ActFileSave, [](TFakeState&) {}, std::nullopt},
  };
  for (const auto& c : cases) {
    TFakeState s;
    c.set(s);
    TActionRules rules(s);
    EXPECT_EQ(rules.Evaluate(c.action).caption, c.caption) << ActionEntry(c.action).name;
  }
}

TEST(MainActionCatalogue, ChecksOfTheSwitches) {
  const int32_t waits[] = {-5, 0, 1, 2, 4, 5, 8, 9, 16, 17, 100};
  // The level checked for each wait: 0 and below give 0, 1 gives 1, 2 to 4 give 2, 5 to 8 give 3,
  // 9 to 16 give 4, 17 and above give 5; for example 8 checks level 3 and 9 checks level 4.
  const int checkedLevel[] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  for (size_t i = 0; i < std::size(waits); ++i) {
    TFakeState s;
    s.wait = waits[i];
    TActionRules rules(s);
    for (int level = 0; level < 6; ++level) {
      // The six speed actions are contiguous in TMainAction, so each level is its offset from
      // ActEventWait0.
      const auto a = TMainAction(size_t(TMainAction::ActEventWait0) + size_t(level));
      EXPECT_EQ(rules.Evaluate(a).checked, level == checkedLevel[i]) << waits[i] << " " << level;
    }
  }
  TFakeState s;
  s.playing = true;
  s.paused = true;
  s.protectedMask = true;
  {
    TActionRules rules(s);
    EXPECT_TRUE(rules.Evaluate(TMainAction::ActEventPause).checked);
    EXPECT_FALSE(rules.Evaluate(TMainAction::ActEventStep).checked);
    EXPECT_TRUE(rules.Evaluate(TMainAction::actShowLayerWindow).checked);
    EXPECT_FALSE(rules.Evaluate(TMainAction::actShowRulerWindow).checked);
    // Checked only when enabled: playback refuses G2.
    EXPECT_FALSE(rules.Evaluate(TMainAction::ActLyrProtectA).checked);
    EXPECT_TRUE(rules.Evaluate(TMainAction::ActViewFlipHor).checked);
  }
  // With playback off, ActLyrProtectA becomes enabled and so checked; visCanvasCol false checks
  // ActViewBGPat.
  s.playing = false;
  s.visCanvasCol = false;
  {
    TActionRules rules(s);
    EXPECT_TRUE(rules.Evaluate(TMainAction::ActLyrProtectA).checked);
    EXPECT_TRUE(rules.Evaluate(TMainAction::ActViewBGPat).checked);
    EXPECT_FALSE(rules.Evaluate(TMainAction::ActViewSnapRuler).checked);
  }
  // Without a document, these switches are neither enabled nor checked.
  s.doc = false;
  TActionRules rules(s);
  for (TMainAction a : {TMainAction::ActViewAA, TMainAction::ActViewGrid, TMainAction::ActSelEnable,
                        TMainAction::ActViewFlipHor, TMainAction::ActViewBGPat}) {
    const SActionUpdate u = rules.Evaluate(a);
    EXPECT_FALSE(u.enabled || u.checked) << ActionEntry(a).name;
  }
}

TEST(MainActionCatalogue, APassAsksEachGuardOnce) {
  TFakeState s;
  TActionRules rules(s);
  for (const SActionEntry& e : kMainActions) (void)rules.Evaluate(e.action);
  // A whole pass over all 189 entries calls the state for guards exactly eight times, one per
  // guard.
  EXPECT_EQ(s.guardCalls, 8);  // G1..G6, M1, M2
}

TEST(MainActionCatalogue, OnlyTheFirstBindingShowsInTheCaption) {
  CShortCutMngr mngr;
  const auto bind = [&](uint16_t command, uint16_t key, bool ctrl, bool shift) {
    auto o = std::make_unique<CShortCutObj>();
    o->FCommand = command;
    o->FKey = key;
    o->FCtrl = ctrl;
    o->FShift = shift;
    mngr.appendObj(std::move(o));
  };
  // Command 21 gets three rows; of the two with a key only the first, Ctrl+S, shows in the
  // caption, and Ctrl+Shift+W is left out.
  bind(21, 0, false, false);  // an unbound row first: passed over
  bind(21, 'S', true, false);
  bind(21, 'W', true, true);
  EXPECT_EQ(BoundCaption("上書き保存(&S)", mngr, 21), "上書き保存(&S)\tCtrl+S");
  // Binding again cuts the earlier key text first.
  EXPECT_EQ(BoundCaption("上書き保存(&S)\tCtrl+S", mngr, 21), "上書き保存(&S)\tCtrl+S");
  // Command 18 has no binding, so the old key text is cut and only the tab remains.
  EXPECT_EQ(BoundCaption("開く(&O)...\tCtrl+O", mngr, 18), "開く(&O)...\t");
}

// Makes sure a QApplication exists before any QAction or widget is created.
QApplication& App() { return testsupport::EnsureQtApp(); }

// The tool window runs main-window actions by name (its layer, mask and ruler
// buttons, the new-ruler pop-up, the ruler list's menu, the drops on its list
// buttons, the playback step): a misspelt name would run nothing.
TEST(MainActionCatalogue, EveryActionTheToolWindowRunsByNameIsInTheTable) {
  std::vector<std::string_view> names(tool_action::kAll.begin(), tool_action::kAll.end());
  for (const auto& [action, caption] : tool_action::kRulerNewItems)
    if (!action.empty()) names.push_back(action);
  for (const SRulerMenuItem& item : RulerMenuItems())
    if (!item.action.empty()) names.push_back(item.action);
  // 11 tool actions, 6 named new-ruler items and 9 named ruler menu items; entries with an empty
  // action are skipped.
  ASSERT_EQ(names.size(), 11u + 6u + 9u);
  for (std::string_view name : names) {
    const std::optional<TMainAction> action = FindActionByName(name);
    ASSERT_TRUE(action.has_value()) << name;
    EXPECT_EQ(ActionEntry(*action).name, name);
  }
  // A name absent from the table finds nothing, so a misspelt name fails the lookup rather than
  // matching loosely.
  EXPECT_FALSE(FindActionByName("ActLyrUnderLyrClip").has_value());
}

TEST(MainActionList, OneQActionPerEntryFoundByIdAndName) {
  App();
  QMainWindow owner;
  TFakeState s;
  TMainActionList list(owner, s);
  for (const SActionEntry& e : kMainActions) {
    QAction& a = list.Action(e.action);
    EXPECT_EQ(a.parent(), &owner);
    const std::string shown =
        std::string(e.caption) + (e.action == TMainAction::actWebHelp ? "\tF1" : "");
    EXPECT_EQ(a.text().toStdString(), shown);
    EXPECT_EQ(list.ActionOf(&a), e.action);
    EXPECT_EQ(list.ActionByName(e.name), &a);
    if (e.id != 0) EXPECT_EQ(list.ActionById(e.id), &a);
    // Before any rules run, every action starts enabled except ActFilterRepeat, and none is
    // checked.
    EXPECT_EQ(a.isEnabled(), e.action != TMainAction::ActFilterRepeat) << e.name;
    EXPECT_FALSE(a.isChecked());
  }
  // Id 0 finds nothing, even though four entries carry it.
  EXPECT_EQ(list.ActionById(0), nullptr);
  EXPECT_EQ(list.ActionByName("ActNothing"), nullptr);
  QAction stranger;
  EXPECT_FALSE(list.ActionOf(&stranger));
  const struct {
    TMainAction action;
    QKeySequence key;
  } keys[] = {
      {TMainAction::ActFileClose, QKeySequence(Qt::CTRL | Qt::Key_F4)},
      {TMainAction::ActEventOpen, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)},
      {TMainAction::ActEventStop, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Return)},
      {TMainAction::ActViewZoomI, QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus)},
      {TMainAction::ActViewSnap, QKeySequence(Qt::CTRL | Qt::Key_Semicolon)},
      {TMainAction::ActViewAA, QKeySequence(Qt::Key_F9)},
      {TMainAction::ActFileRevert, QKeySequence()},
      {TMainAction::actOpenHtmlHelp, QKeySequence(Qt::Key_F1)},
      {TMainAction::actWebHelp, QKeySequence()},
  };
  // ActFileRevert has no key and actWebHelp's F1 is text only, so both shortcuts are empty.
  for (const auto& k : keys) EXPECT_EQ(list.Action(k.action).shortcut(), k.key);
}

TEST(MainActionList, UpdatesAndExecutesThroughTheRules) {
  App();
  QMainWindow owner;
  TFakeState s;
  TMainActionList list(owner, s);
  // With the default state, UpdateAll enables ActFilterRepeat, gives it the last filter's caption
  // and checks the grid.
  list.UpdateAll();
  EXPECT_TRUE(list.Action(TMainAction::ActFilterRepeat).isEnabled());
  EXPECT_EQ(list.Caption(TMainAction::ActFilterRepeat), "ぼかし(&L)");
  EXPECT_TRUE(list.Action(TMainAction::ActViewGrid).isChecked());

  // No handler: nothing runs.
  EXPECT_FALSE(list.Execute(TMainAction::ActFileSave));
  int runs = 0;
  list.SetHandler(TMainAction::ActFileSave, [&] { ++runs; });
  EXPECT_TRUE(list.Execute(TMainAction::ActFileSave));
  // trigger runs the same handler as Execute, so runs reaches 2.
  list.Action(TMainAction::ActFileSave).trigger();
  EXPECT_EQ(runs, 2);
  // The rule is asked again before running: a modal form now shows.
  s.modalForm = true;
  // Execute evaluates the rule again: with a modal form it refuses, runs stays at 2 and the action
  // is disabled as well.
  EXPECT_FALSE(list.Execute(TMainAction::ActFileSave));
  EXPECT_EQ(runs, 1 + 1);
  EXPECT_FALSE(list.Action(TMainAction::ActFileSave).isEnabled());
  s.modalForm = false;

  // A bound caption stays until a switching rule replaces it.
  list.SetCaption(TMainAction::ActLyrMergeD, "下のレイヤーと結合(&M)\tCtrl+E");
  list.UpdateAll();
  // ActLyrMergeD has a switching caption, so UpdateAll replaces the bound text and drops the key;
  // ActFileSave has none, so its bound text stays.
  EXPECT_EQ(list.Caption(TMainAction::ActLyrMergeD), "下のレイヤーと結合(&M)");
  list.SetCaption(TMainAction::ActFileSave, "上書き保存(&S)\tCtrl+S");
  list.UpdateAll();
  EXPECT_EQ(list.Action(TMainAction::ActFileSave).text().toStdString(), "上書き保存(&S)\tCtrl+S");

  // Before a watched menu shows.
  QMenu menu;
  list.WatchMenu(menu);
  s.doc = false;
  s.documents = 0;
  // aboutToShow starts an update: with no document, save is disabled and the grid unchecked.
  emit menu.aboutToShow();
  EXPECT_FALSE(list.Action(TMainAction::ActFileSave).isEnabled());
  EXPECT_FALSE(list.Action(TMainAction::ActViewGrid).isChecked());
}

TEST(MainActionList, F1WithoutBoundKeysRunsTheLocalHelp) {
  App();
  QMainWindow owner;
  TFakeState s;
  TMainActionList list(owner, s);
  int local = 0;
  int web = 0;
  list.SetHandler(TMainAction::actOpenHtmlHelp, [&] { ++local; });
  list.SetHandler(TMainAction::actWebHelp, [&] { ++web; });
  // As the main menus do: every action belongs to the window.
  for (const SActionEntry& e : kMainActions) owner.addAction(&list.Action(e.action));
  owner.resize(200, 100);
  owner.show();
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  // Only actOpenHtmlHelp holds F1 as a shortcut; if both actions did, Qt would treat the key as
  // ambiguous and run neither.
  QTest::keyClick(&owner, Qt::Key_F1);
  EXPECT_EQ(local, 1);
  EXPECT_EQ(web, 0);
  // The web help still shows F1 in its caption, as text only.
  EXPECT_EQ(list.Caption(TMainAction::actWebHelp), "Webヘルプ(&W)...\tF1");
}

TEST(MainActionList, IdlePassFollowsTheState) {
  App();
  QMainWindow owner;
  TFakeState s;
  TMainActionList list(owner, s);
  s.doc = false;
  s.documents = 0;
  // The event loop running out of work starts a pass 10 ms later.
  QEventLoop loop;
  // The loop runs for a second, well past the 10 ms idle delay, so the pass has happened before
  // the check.
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(list.Action(TMainAction::ActFileSave).isEnabled());
}

}  // namespace mainActions_test
