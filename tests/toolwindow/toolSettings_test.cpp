// The tool window's settings: its state through the settings file and back,
// the docking layout records read with damage in them, the closing question
// over the five collections and the lists' steps after a load.
#include "main/toolwindow/toolSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/presets/fileDialog.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolVariants.h"
#include "main/ui/regAccess.h"
#include "main/ui/settingsStore.h"
#include "main/toolwindow/dockLayoutPlan.h"
#include "support/fileTestDir.h"

namespace toolSettings_test {

using namespace dockplan;

// Three forms, five panes, every view placed once.
void WriteThreeFormLayout(CAppProfile& P) {
  // Three forms holding 2, 2 and 1 panes give the five pane records below. Those panes hold 4, 2,
  // 1, 2 and 3 views, which is 12 in all, one for each Place call. Form records read {PaneCount,
  // Visible, X, Y, Width, Height}, so form 1 is the hidden one.
  P.FloatFormCount = 3;
  P.FloatForms[0] = {2, true, 900, 40, 220, 420};
  P.FloatForms[1] = {2, false, 900, 470, 220, 300};
  P.FloatForms[2] = {1, true, 660, 40, 230, 700};
  // Pane records read {ParentForm, PaneIndex, ViewCount, ActiveView, Collapse}. Pane 0 makes its
  // third tab active, and pane 1 is the collapsed one.
  P.FloatPanes[0] = {0, 0, 4, 2, false};
  P.FloatPanes[1] = {0, 1, 2, 1, true};
  P.FloatPanes[2] = {1, 0, 1, 0, false};
  P.FloatPanes[3] = {1, 1, 2, 0, false};
  P.FloatPanes[4] = {2, 0, 3, 2, false};
  // The file test checks the second and third values as X 30 and Y 60. The plan reports the same X
  // as toolFormX.
  P.ToolFormParam = {0, true, 30, 60, 62, 317};
  // Writes the record that ViewParamOf returns for the tag as {ParentForm, ParentPane, ViewIndex,
  // Visible, Width, Height}. Width is 210 + Tag and height is 100 + Tag, so no view has width 0,
  // which is one of the damage cases that resets the plan.
  const auto Place = [&](int32_t Tag, int32_t F, int32_t Pane, int32_t Tab, bool Visible = true) {
    *ViewParamOf(P, Tag) = {F, Pane, Tab, Visible, 210 + Tag, 100 + Tag};
  };
  Place(kNavigator, 0, 0, 0);
  Place(kLoupe, 0, 0, 1);
  // The view stays in its pane and tab slot even while hidden, so the pane still has its four
  // tabs.
  Place(kInfomation, 0, 0, 2, false);
  Place(kEvent, 0, 0, 3);
  Place(kColor, 0, 1, 0);
  Place(kSwatch, 0, 1, 1);
  Place(kRuler, 1, 0, 0);
  Place(kLayer, 1, 1, 0);
  Place(kMask, 1, 1, 1);
  Place(kPenMtd, 2, 0, 0);
  Place(kPenNib, 2, 0, 1);
  Place(kOption, 2, 0, 2);
}

// ---- Fakes

class FakePresets final : public IToolPresetHost {
 public:
  // Both arrays are indexed by TPresetKind. CanClose reads them through Modified and LastPath.
  std::array<bool, kPresetKindCount> modified{};
  std::array<std::string, kPresetKindCount> lastPath{};
  // ConfirmYesNoCancel consumes these from the front, so each test lists its answers in the order
  // the kinds are asked.
  std::vector<TModalResult> answers;  // in the order asked
  // Every host call appends one line here, and the tests compare the whole sequence, including the
  // Japanese prompt text.
  std::vector<std::string> log;

  bool LoadDefault(TPresetKind AKind, bool AMake) override {
    log.push_back("LoadDefault " + std::to_string(AKind) + (AMake ? " make" : ""));
    return loadResult;
  }
  bool Load(TPresetKind AKind, const std::string& APath, bool AAppend) override {
    log.push_back("Load " + std::to_string(AKind) + " " + APath + (AAppend ? " append" : ""));
    return loadResult;
  }
  bool LoadByDialog(TPresetKind AKind, bool AAppend) override {
    log.push_back("LoadByDialog " + std::to_string(AKind) + (AAppend ? " append" : ""));
    return loadResult;
  }
  bool Save(TPresetKind AKind, const std::string& APath) override {
    log.push_back("Save " + std::to_string(AKind) + " " + APath);
    return saveResult;
  }
  bool SaveByDialog(TPresetKind AKind) override {
    log.push_back("SaveByDialog " + std::to_string(AKind));
    return saveResult;
  }
  std::string LastPath(TPresetKind AKind) const override { return lastPath[AKind]; }
  bool Modified(TPresetKind AKind) const override { return modified[AKind]; }
  TModalResult ConfirmYesNoCancel(const std::string& AUtf8) override {
    log.push_back("Ask " + AUtf8);
    // Once the answers run out, every further question gets Cancel.
    if (answers.empty()) return mrCancel;
    const TModalResult r = answers.front();
    answers.erase(answers.begin());
    return r;
  }
  // Every load overload returns loadResult and every save overload returns saveResult, so one flag
  // makes a whole kind of call fail.
  bool loadResult = true;
  bool saveResult = true;
};

class FakeViews final : public IToolSettingsViews {
 public:
  // HasList answers from this set. Clearing it makes every list count as not made yet, and the
  // after-load steps then skip their relayout and select calls.
  std::set<TPresetList> lists{plDrpPenMtd, plLstPenMtd, plLstSwt, plChkGrad, plDrpGrad, plChkTone};
  std::vector<std::string> log;
  std::map<TToolKind, TToolDetail> lastTools;
  // Filled by BindToolKey. A second binding of the same letter replaces the first.
  std::map<uint16_t, TToolDetail> keys;
  std::vector<TToolDetail> toolChanges;
  bool layoutSaved = false;
  SDockLayoutPlan restoredPlan;
  bool restored = false;

  bool forced = false;
  sSize forcedSize{-1, -1};
  bool counterRotate = false;
  Cardinal fg = 0, bg = 0;
  bool editDialog = false;
  int32_t pickerKind = 0, pickerSpace = 3;
  bool sliderColorChange = false;
  // Indexed by TSettingsList. RestoreToolState may write any of the six entries, which is why one
  // test starts them all at 3.
  std::array<int32_t, 6> listTypes{-1, -1, -1, -1, 1, 1};
  int32_t eventCapacity = 5;
  double loupe = 0.5;
  bool loupeGrid = true;
  bool classicGrabberVisible = false;
  int32_t classicGrabber = 1, frameGrabber = 1;
  bool actualPixels = false;
  bool pickupWhileDragging = true;
  bool slidersVertical = false, saveBrushEnabled = false;

  // Gives every tool with a button its first variant, so LastTools finds an entry for each of
  // them.
  FakeViews() {
    for (const SToolButtonDef& b : ToolButtonTable()) lastTools[b.tool] = b.firstVariant;
  }

  bool HasList(TPresetList AList) const override { return lists.count(AList) != 0; }
  void RelayoutList(TPresetList AList) override { log.push_back("Relayout " + std::to_string(AList)); }
  void SelectListItem(TPresetList AList, int32_t AIndex) override {
    log.push_back("Select " + std::to_string(AList) + " " + std::to_string(AIndex));
  }
  void DispatchPaintParam() override { log.push_back("Dispatch"); }

  TToolDetail LastTools(TToolKind ATool) const override { return lastTools.at(ATool); }
  void SetLastTools(TToolKind ATool, TToolDetail ADetail) override { lastTools[ATool] = ADetail; }
  // Every variant but the text ones has a letter: 'A' + its number mod 26.
  uint16_t KeyOfToolDetail(TToolDetail ADetail) const override {
    // Example: a variant numbered 30 maps to 'A' + 4, which is 'E'. The two text variants return
    // 0.
    return ADetail == tdFillText || ADetail == tdSelectText ? 0 : uint16_t('A' + ADetail % 26);
  }
  void BindToolKey(uint16_t AKey, TToolDetail ADetail) override { keys[AKey] = ADetail; }
  // Also updates lastTools for the variant's tool, so a later LastTools call sees the change just
  // as it would in the window.
  void ChangeToolMode(TToolDetail ADetail) override {
    toolChanges.push_back(ADetail);
    lastTools[ToolDetailToToolKind(ADetail)] = ADetail;
  }

  // Writes the known three-form layout, so the round-trip test knows exactly what the window
  // section must hold.
  void SaveDockLayout(CAppProfile& AProfile) override {
    layoutSaved = true;
    WriteThreeFormLayout(AProfile);
  }
  // Plans from the profile it is given and keeps that plan, so the test can check forms, tabs and
  // unplaced views.
  void RestoreDockLayout(const CAppProfile& AProfile) override {
    log.push_back("RestoreDockLayout");
    restored = true;
    restoredPlan = PlanDockLayout(AProfile);
  }
  void FreeOptionViewSize() override { log.push_back("FreeOptionViewSize"); }
  void SetCursorTable() override { log.push_back("SetCursorTable"); }

  // Follows the out-parameter form: the size is always written, and the return value says whether
  // that size is forced.
  bool NavigatorForcedSize(sSize& ASize) const override {
    ASize = forcedSize;
    return forced;
  }
  void SetNavigatorForcedSize(bool AForced, sSize ASize) override {
    forced = AForced;
    forcedSize = ASize;
  }
  bool PreviewCounterRotate() const override { return counterRotate; }
  void SetPreviewCounterRotate(bool AValue) override { counterRotate = AValue; }
  void SetForegroundColor(Cardinal AColour) override { fg = AColour; }
  void SetBackgroundColor(Cardinal AColour) override { bg = AColour; }
  void SetListEditDialog(bool AOn) override { editDialog = AOn; }
  int32_t PickerKind() const override { return pickerKind; }
  int32_t PickerSpace() const override { return pickerSpace; }
  bool SliderColorChange() const override { return sliderColorChange; }
  void SetPicker(int32_t AKind, int32_t ASpace, bool ASliderColorChange) override {
    pickerKind = AKind;
    pickerSpace = ASpace;
    sliderColorChange = ASliderColorChange;
  }
  int32_t ListType(TSettingsList AList) const override { return listTypes[AList]; }
  void SetListType(TSettingsList AList, int32_t AType) override { listTypes[AList] = AType; }
  int32_t EventCapacity() const override { return eventCapacity; }
  void SetEventCapacity(int32_t ACapacity) override { eventCapacity = ACapacity; }
  double LoupeMagnification() const override { return loupe; }
  void SetLoupeMagnification(double AValue) override { loupe = AValue; }
  bool LoupeGrid() const override { return loupeGrid; }
  void SetLoupeGrid(bool AValue) override { loupeGrid = AValue; }
  bool ClassicGrabberSizeVisible() const override { return classicGrabberVisible; }
  int32_t ClassicGrabberSize() const override { return classicGrabber; }
  void SetClassicGrabberSize(int32_t AIndex) override { classicGrabber = AIndex; }
  int32_t FrameGrabberSize() const override { return frameGrabber; }
  // The log line lets the test check where the frame change happens in the load order.
  void SetGrabberFrame(int32_t ASize, bool AActualPixels) override {
    frameGrabber = ASize;
    actualPixels = AActualPixels;
    log.push_back("GrabberFrameChange");
  }
  bool EyedropperPickupWhileDragging() const override { return pickupWhileDragging; }
  void SetEyedropperFrame(bool APickup) override {
    pickupWhileDragging = APickup;
    log.push_back("EyedropperFrameChange");
  }
  void SetPopupSlidersVertical(bool AVertical) override { slidersVertical = AVertical; }
  void SetSaveBrushEnabled(bool AEnabled) override { saveBrushEnabled = AEnabled; }
};

// The settings file of a test.
class ToolSettingsFileTest : public testsupport::CFileTestDir {};

// Runs a save, then the settings file, then a load on a fresh FakeViews. That fake's defaults
// differ from the values set here, so any value that is not carried through fails a check.
TEST_F(ToolSettingsFileTest, SaveSettingsThenLoadSettingsRoundTripsEveryWindowValueThroughTheFile) {
  CAppProfile saved;
  FakePresets presets;
  presets.lastPath = {"/p/a.pmt", "/p/b.psh", "/p/c.qpt", "/p/d.qgd", "/p/e.qtn"};
  FakeViews before;
  before.lastTools[tkEraser] = tdSeedEraser;
  before.lastTools[tkBlurFinger] = tdFingerTip3;
  before.lastTools[tkFillGradient] = tdGradient;
  before.lastTools[tkText] = tdSelectText;
  before.lastTools[tkPencil] = tdPencil4;
  before.forced = true;
  before.forcedSize = {180, 140};
  before.counterRotate = true;
  before.pickerKind = 3;
  before.pickerSpace = 2;
  before.sliderColorChange = true;
  before.listTypes = {2, 0, 3, 1, 2, 0};
  before.eventCapacity = 40;
  before.loupe = 0.25;
  before.loupeGrid = false;
  before.frameGrabber = 2;
  before.pickupWhileDragging = false;
  saved.colorFG = 0x123456;
  saved.colorBG = 0xABCDEF;
  // SaveSettings also asks the views to save the dock layout, and that is what fills the window
  // section.
  TToolSettings(saved, presets, before).SaveSettings();
  EXPECT_TRUE(before.layoutSaved);
  // The burn button keeps its first variant, which has a bit of its own.
  EXPECT_EQ(saved.ToolSubMode,
            (1u << 21) | (1u << 2) | (1u << 8) | (1u << 15) | (1u << 20) | (1u << 26));
  // The picker kind 3 and space 2 set above come out as 0x30002.
  EXPECT_EQ(saved.ColorSampler, 0x30002);
  // The magnification is stored as the reciprocal of the factor: 0.25 gives 4. The edge-rule test
  // reads 8 back as 0.125.
  EXPECT_EQ(saved.LoupeMagnification, 4);
  // With the profile's default UseLastFile, the presets' last paths are copied into the file
  // preferences. Kind 0 gives the brush file and kind 4 gives the tone file.
  EXPECT_EQ(saved.brushFile, "/p/a.pmt");
  EXPECT_EQ(saved.toneFile, "/p/e.qtn");
  ASSERT_TRUE(SaveAppProfile(saved, Path("settings.ini")));

  CAppProfile loaded;
  ASSERT_TRUE(LoadAppProfile(loaded, Path("settings.ini")));
  FakeViews after;
  TToolSettings(loaded, presets, after).LoadSettings();

  // The window section as written.
  EXPECT_EQ(loaded.FloatFormCount, 3);
  // The records are compared as tuples of their fields, one record at a time, so a failure names
  // the field set that differs.
  for (int i = 0; i < 3; ++i) {
    const TDockFloatFormParam &a = saved.FloatForms[size_t(i)], &b = loaded.FloatForms[size_t(i)];
    EXPECT_EQ(std::tie(a.PaneCount, a.Visible, a.X, a.Y, a.Width, a.Height),
              std::tie(b.PaneCount, b.Visible, b.X, b.Y, b.Width, b.Height));
  }
  for (int i = 0; i < 5; ++i) {
    const TDockFloatPaneParam &a = saved.FloatPanes[size_t(i)], &b = loaded.FloatPanes[size_t(i)];
    EXPECT_EQ(std::tie(a.ParentForm, a.PaneIndex, a.ViewCount, a.ActiveView, a.Collapse),
              std::tie(b.ParentForm, b.PaneIndex, b.ViewCount, b.ActiveView, b.Collapse));
  }
  // kSearchOrder covers every view tag, so each of the twelve view records is compared.
  for (int32_t tag : kSearchOrder) {
    const TDockFloatViewParam &a = *ViewParamOf(saved, tag), &b = *ViewParamOf(loaded, tag);
    EXPECT_EQ(std::tie(a.ParentForm, a.ParentPane, a.ViewIndex, a.Visible, a.Width, a.Height),
              std::tie(b.ParentForm, b.ParentPane, b.ViewIndex, b.Visible, b.Width, b.Height))
        << tag;
  }
  EXPECT_EQ(loaded.ToolFormParam.X, 30);
  EXPECT_EQ(loaded.ToolFormParam.Y, 60);

  // The layout restored: three forms with their five panes, nothing left over.
  ASSERT_TRUE(after.restored);
  // The plan comes from the reloaded profile and not from the saved one, so this checks the layout
  // after it has passed through the file.
  const SDockLayoutPlan& plan = after.restoredPlan;
  EXPECT_FALSE(plan.reset);
  EXPECT_EQ(plan.toolFormX, 30);
  ASSERT_EQ(plan.forms.size(), 3u);
  EXPECT_EQ(plan.forms[0].panes[0].tabs, (std::vector<int32_t>{kNavigator, kLoupe, kInfomation, kEvent}));
  // Pane 0's stored ActiveView of 2 selects kInfomation. It is active even though it was written
  // as hidden.
  EXPECT_EQ(plan.forms[0].panes[0].activeView, 2);
  EXPECT_TRUE(plan.forms[0].panes[1].collapse);
  EXPECT_FALSE(plan.forms[1].visible);
  EXPECT_EQ(plan.forms[2].panes[0].tabs, (std::vector<int32_t>{kPenMtd, kPenNib, kOption}));
  EXPECT_TRUE(plan.unplaced.empty());

  // Every control value back as it was.
  for (TToolKind t : {tkEraser, tkBlurFinger, tkFillGradient, tkText, tkPencil, tkSelect})
    EXPECT_EQ(after.lastTools[t], before.lastTools[t]) << int(t);
  // The pencil's stored variant is the one made current on load. Every other tool's variant is
  // only remembered.
  EXPECT_EQ(after.toolChanges, (std::vector<TToolDetail>{tdPencil4}));
  EXPECT_TRUE(after.forced);
  EXPECT_EQ(after.forcedSize.x, 180);
  EXPECT_EQ(after.forcedSize.y, 140);
  EXPECT_TRUE(after.counterRotate);
  EXPECT_EQ(after.fg, 0x123456u);
  EXPECT_EQ(after.bg, 0xABCDEFu);
  EXPECT_EQ(after.pickerKind, 3);
  EXPECT_EQ(after.pickerSpace, 2);
  EXPECT_TRUE(after.sliderColorChange);
  EXPECT_EQ(after.listTypes, before.listTypes);
  EXPECT_EQ(after.eventCapacity, 40);
  EXPECT_DOUBLE_EQ(after.loupe, 0.25);
  EXPECT_FALSE(after.loupeGrid);
  EXPECT_EQ(after.frameGrabber, 2);
  // The single stored grabber index fills both the frame combo and the classic combo.
  EXPECT_EQ(after.classicGrabber, 2);
  EXPECT_TRUE(after.actualPixels);
  EXPECT_FALSE(after.pickupWhileDragging);
  EXPECT_EQ(loaded.brushFile, "/p/a.pmt");
  // The cursors first, then the layout, then the tool state with the
  // frames' change events.
  EXPECT_EQ(after.log, (std::vector<std::string>{"SetCursorTable", "RestoreDockLayout",
                                                 "GrabberFrameChange", "EyedropperFrameChange"}));
}

// Restores from ToolSubMode alone, with no file involved.
TEST(ToolSettings, RestoreToolStateBindsLettersAndRemembersTheStoredVariants) {
  CAppProfile p;
  p.ToolSubMode = (1u << 22) | (1u << 14) | (1u << 19) | (1u << 20);
  FakePresets presets;
  FakeViews views;
  TToolSettings(p, presets, views).RestoreToolState();
  EXPECT_EQ(views.lastTools[tkEraser], tdEraser4);
  EXPECT_EQ(views.lastTools[tkFillFigure], tdFillLasso);
  EXPECT_EQ(views.lastTools[tkLayerMove], tdLayerMoveWithSelection);
  EXPECT_EQ(views.lastTools[tkText], tdSelectText);
  EXPECT_EQ(views.lastTools[tkAirBrush], tdAirBrush5);
  // No pencil bit: the pencil stays as it is.
  EXPECT_TRUE(views.toolChanges.empty());
  // Each button's first variant has its letter, the stored variants theirs;
  // the text variants have none.
  EXPECT_EQ(views.keys['A' + tdEraser5], tdEraser5);
  // Each letter is 'A' + variant % 26, taken from the fake, so these lookups check which variants
  // were bound.
  EXPECT_EQ(views.keys['A' + tdEraser4 % 26], tdEraser4);
  EXPECT_EQ(views.keys['A' + tdFillLasso % 26], tdFillLasso);
  // Zoom has no stored bit, but its button's first variant still gets a letter.
  EXPECT_EQ(views.keys.count('A' + tdZoom % 26), 1u);
  // Two bits of one button (a hand-edited file): the first of the table.
  p.ToolSubMode = (1u << 9) | (1u << 26);
  TToolSettings(p, presets, views).RestoreToolState();
  // Bits 9 and 26 both belong to the burn button. The check shows that the variant listed first in
  // the table wins.
  EXPECT_EQ(views.lastTools[tkBurnDodge], tdBurn4);
}

// Each row sets three stored values and the grabber index, then reads back what RestoreToolState
// hands the views.
TEST(ToolSettings, StoredValuesAreReadWithTheirEdgeRules) {
  struct Case {
    const char* name;
    TSizeShort contains;
    int32_t loupe, capacity;
    bool forced;
    double factor;
    int32_t capacityShown;
    // The stored grabber index and the item both combos select.
    int32_t grabber = 1, grabberShown = 1;
  };
  // Traced from the rows: 16x16 and 200x15 are not forced, while 17x16 and 200x200 are. A
  // magnification n gives a factor of 1/n, and n of 0 or less gives 0.5. Capacities of 0, 7 and 12
  // are shown as stored, while -1 and -9 leave the view's 5. Grabber indices 0 and 2 are shown as
  // stored, while 3 and -1 show 1.
  const Case cases[] = {
      {"16 x 16 is no forced size", {16, 16}, 2, -1, false, 0.5, 5, 0, 0},
      {"17 x 16 is", {17, 16}, 1, 0, true, 1.0, 0, 2, 2},
      {"a magnification of 0 is a factor of 0.5", {-1, -1}, 0, 7, false, 0.5, 7, 3, 1},
      {"a negative one too", {200, 15}, -3, -9, false, 0.5, 5, -1, 1},
      {"8 is an eighth", {200, 200}, 8, 12, true, 0.125, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAppProfile p;
    p.NavigatorContains = c.contains;
    p.LoupeMagnification = c.loupe;
    p.EventCapacity = c.capacity;
    p.GrabberSize = c.grabber;
    FakePresets presets;
    FakeViews views;
    // A new FakeViews for each row means the defaults left untouched (event capacity 5, grabber 1)
    // are the values seen when a stored value is refused.
    TToolSettings(p, presets, views).RestoreToolState();
    EXPECT_EQ(views.forced, c.forced);
    EXPECT_DOUBLE_EQ(views.loupe, c.factor);
    EXPECT_EQ(views.eventCapacity, c.capacityShown);
    EXPECT_EQ(views.frameGrabber, c.grabberShown);
    EXPECT_EQ(views.classicGrabber, c.grabberShown);
  }
}

// A presentation outside the list view types reaches no list: each keeps
// its own.
TEST(ToolSettings, StoredListTypesOutsideTheTypesLeaveTheListsTheirOwn) {
  CAppProfile p;
  p.SwathListType = 40;
  p.BrushListType = -7;
  p.LayerListType = 9;
  p.MaskListType = 10;
  p.PenNibListType = 0;
  p.RulerListType = 255;
  FakePresets presets;
  FakeViews views;
  // Starting every list at 3 shows that each list is written, even those whose stored value is
  // refused.
  views.listTypes = {3, 3, 3, 3, 3, 3};
  TToolSettings(p, presets, views).RestoreToolState();
  // The layer's 9 and the pen nib's 0 are taken as they are. The four other stored values come out
  // as -1, not as the 3 set before.
  EXPECT_EQ(views.listTypes, (std::array<int32_t, 6>{-1, -1, 9, -1, 0, -1}));
}

// Covers all four combinations of the profile's UseOldOptionView and the classic combo's
// visibility.
TEST(ToolSettings, GrabberSizeComesFromTheClassicComboOnlyWhileItShows) {
  for (const bool classic : {false, true}) {
    for (const bool visible : {false, true}) {
      CAppProfile p;
      p.UseOldOptionView = classic;
      FakePresets presets;
      FakeViews views;
      views.classicGrabberVisible = visible;
      views.classicGrabber = 3;
      views.frameGrabber = 0;
      TToolSettings(p, presets, views).SaveSettings();
      // Only when both are true does the classic combo's 3 win. Otherwise the frame combo's 0 is
      // stored.
      EXPECT_EQ(p.GrabberSize, classic && visible ? 3 : 0) << classic << visible;
    }
  }
  // Without UseLastFile the file preferences stay.
  CAppProfile p;
  p.UseLastFile = false;
  p.gradFile = "kept.qgd";
  FakePresets presets;
  presets.lastPath[pkGradient] = "other.qgd";
  FakeViews views;
  // The preset's last path differs from the preference, so a copy would show up as other.qgd.
  TToolSettings(p, presets, views).SaveSettings();
  EXPECT_EQ(p.gradFile, "kept.qgd");
}

// ---- The layout records with damage in them

// Every view exactly once, placed or left for the default groups.
void ExpectUsable(const SDockLayoutPlan& Plan) {
  // A reset plan counts as unusable here, because the cases that expect a reset check for it
  // themselves.
  ASSERT_FALSE(Plan.reset);
  EXPECT_LE(Plan.forms.size(), size_t(kFloatFormMax));
  std::vector<int32_t> all = Plan.unplaced;
  size_t panes = 0;
  for (const SPlanForm& f : Plan.forms) {
    EXPECT_FALSE(f.panes.empty());
    panes += f.panes.size();
    for (const SPlanPane& p : f.panes) {
      EXPECT_FALSE(p.tabs.empty());
      EXPECT_GE(p.activeView, 0);
      EXPECT_LT(p.activeView, int32_t(p.tabs.size()));
      all.insert(all.end(), p.tabs.begin(), p.tabs.end());
    }
  }
  EXPECT_LE(panes, size_t(kFloatPaneMax));
  std::sort(all.begin(), all.end());
  // Tags 1 to 12 exactly once each, across the panes' tabs and the unplaced list together. A
  // duplicated or lost view fails this single comparison.
  EXPECT_EQ(all, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(DockLayoutPlan, InvalidRecordsGiveTheDefaultLayout) {
  struct Case {
    const char* name;
    void (*damage)(CAppProfile&);
  };
  const Case cases[] = {
      {"no form saved (first start)", [](CAppProfile& P) { P.FloatFormCount = 0; }},
      {"a view of width 0", [](CAppProfile& P) { P.MaskViewParam.Width = 0; }},
      {"a view without a pane", [](CAppProfile& P) { P.LoupeViewParam.ParentPane = -1; }},
      {"a tab no view fills", [](CAppProfile& P) { P.FloatPanes[2].ViewCount = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAppProfile p;
    WriteThreeFormLayout(p);
    // Checks that the layout is valid before each damage, so the reset comes from that one change.
    ASSERT_FALSE(PlanDockLayout(p).reset);
    c.damage(p);
    EXPECT_TRUE(PlanDockLayout(p).reset);
  }
  // The option view's second record is not looked at.
  CAppProfile p;
  WriteThreeFormLayout(p);
  // Even a record with no form, pane or tab and width 0 leaves the plan unreset.
  p.QR5OptionViewParam = {-1, -1, -1, true, 0, 0};
  EXPECT_FALSE(PlanDockLayout(p).reset);
}

TEST(DockLayoutPlan, DamagedRecordsGiveAUsableLayout) {
  struct Case {
    const char* name;
    void (*damage)(CAppProfile&);
    std::vector<int32_t> unplaced;
    size_t forms;
  };
  // The unplaced lists are in the order the plan gives them, which is not the order of the Place
  // calls.
  const Case cases[] = {
      {"a pane of a missing form", [](CAppProfile& P) { P.FloatPanes[3].ParentForm = 7; },
       {kLayer, kMask}, 3},
      {"a pane read for another place", [](CAppProfile& P) { P.FloatPanes[1].PaneIndex = 5; },
       {kColor, kSwatch}, 3},
      {"a view of a missing form",
       [](CAppProfile& P) {
         // With pane 2 emptied, the ruler's own record is the only damage left. Form 1 survives on
         // pane 3.
         P.RulerViewParam.ParentForm = 9;
         P.FloatPanes[2].ViewCount = 0;
       },
       {kRuler}, 3},
      {"a form whose panes are all dropped",
       [](CAppProfile& P) {
         // Panes 2 and 3 now claim places that form 0's panes already hold. They are dropped, and
         // form 1, left with no pane, is dropped too.
         P.FloatPanes[2].ParentForm = 0;
         P.FloatPanes[3].ParentForm = 0;
       },
       {kLayer, kMask, kRuler}, 2},
      {"an active tab past the last", [](CAppProfile& P) { P.FloatPanes[0].ActiveView = 12; }, {}, 3},
      {"counts of 40 in memory",
       [](CAppProfile& P) {
         // Only form 0 survives, with its two panes. The six views of forms 1 and 2 go unplaced.
         P.FloatFormCount = 40;
         P.FloatForms[0].PaneCount = 40;
       },
       {kOption, kPenMtd, kPenNib, kLayer, kMask, kRuler}, 1},
      {"a view count of 40", [](CAppProfile& P) { P.FloatPanes[4].ViewCount = 40; }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAppProfile p;
    WriteThreeFormLayout(p);
    c.damage(p);
    const SDockLayoutPlan plan = PlanDockLayout(p);
    // A form count of 0 marks the one row that expects a reset.
    if (c.forms == 0) {
      // 40 tabs asked of a pane with three views: no layout to restore.
      EXPECT_TRUE(plan.reset);
      continue;
    }
    ExpectUsable(plan);
    EXPECT_EQ(plan.unplaced, c.unplaced);
    EXPECT_EQ(plan.forms.size(), c.forms);
  }
}

// Writes the oversize counts straight into the file, so the capping on load is tested as well as
// the planning.
TEST_F(ToolSettingsFileTest, CountsOf40InTheSettingsFileGiveAUsableLayout) {
  CAppProfile saved;
  WriteThreeFormLayout(saved);
  ASSERT_TRUE(SaveAppProfile(saved, Path("settings.ini")));
  {
    TSettingsStore store;
    ASSERT_TRUE(store.LoadFromFile(Path("settings.ini")));
    const TSettingsSection r(store, kWindowSection);
    RegWriteInteger(r, "FloatFormCount", 40);
    RegWriteInteger(r, "FloatForm0PaneCount", 40);
    RegWriteInteger(r, "FloatForm2PaneCount", 40);
    ASSERT_TRUE(store.SaveToFile(Path("settings.ini")));
  }
  CAppProfile loaded;
  ASSERT_TRUE(LoadAppProfile(loaded, Path("settings.ini")));
  // The form count read from the file is capped at kFloatFormMax.
  EXPECT_EQ(loaded.FloatFormCount, kFloatFormMax);
  ExpectUsable(PlanDockLayout(loaded));
}

TEST(DockLayoutPlan, DefaultGroupsFollowTheDefaultLayout) {
  EXPECT_EQ(DefaultGroupOf(kLoupe), 0);
  EXPECT_EQ(DefaultGroupOf(kSwatch), 1);
  EXPECT_EQ(DefaultGroupOf(kRuler), 2);
  EXPECT_EQ(DefaultGroupOf(kMask), 3);
  EXPECT_EQ(DefaultGroupOf(kPenNib), 4);
  EXPECT_EQ(DefaultGroupOf(kOption), 5);
  // Tag 13 is past the twelve views, so it has no default group and no record.
  EXPECT_EQ(DefaultGroupOf(13), -1);
  EXPECT_EQ(ViewParamOf(CAppProfile{}, 13), nullptr);
}

// ---- Closing

std::string gDialogAnswer;
std::vector<std::string> gDialogShown;
// An empty answer stands for a cancelled dialog. Each call records the starting folder and file
// name, so a test can see where the dialog opened.
bool AnswerDialog(const SFileDialogRequest& Request, SFileDialogAnswer& Answer) {
  gDialogShown.push_back(Request.initialFolder + "|" + Request.fileName);
  if (gDialogAnswer.empty()) return false;
  Answer.path = gDialogAnswer;
  return true;
}

class CanCloseTest : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    // The runner this replaces is kept so TearDown can put it back. The globals are cleared for
    // each test.
    previous = InstallFileDialog(&AnswerDialog);
    gDialogAnswer.clear();
    gDialogShown.clear();
  }
  // Restores the runner before the directory fixture tears down, so later tests do not see this
  // dialog.
  void TearDown() override {
    (void)InstallFileDialog(previous);
    CFileTestDir::TearDown();
  }
  TFileDialogRunner previous = nullptr;
  CAppProfile profile;
  FakePresets presets;
  FakeViews views;
};

TEST_F(CanCloseTest, PresetSaveAsQuit2ClosesWithoutAsking) {
  profile.PresetSaveAsQuit = 2;
  // All five kinds are modified, and still no kind is asked about or saved.
  presets.modified.fill(true);
  EXPECT_TRUE(TToolSettings(profile, presets, views).CanClose());
  EXPECT_TRUE(presets.log.empty());
}

// Mode 1 saves a kind whose last file exists without asking. A kind whose file is gone is asked
// about, and a Yes opens the dialog.
TEST_F(CanCloseTest, PresetSaveAsQuit1SavesOverAnExistingFileAndAsksForAMissingOne) {
  profile.PresetSaveAsQuit = 1;
  testsupport::WriteFile(dir_ / "brushes.pmt", {1});
  presets.modified[pkPenMethod] = true;
  presets.modified[pkTone] = true;
  presets.lastPath[pkPenMethod] = Path("brushes.pmt");
  presets.lastPath[pkTone] = Path("gone.qtn");
  // One Yes is enough, since only the tone kind is asked.
  presets.answers = {mrYes};
  gDialogAnswer = Path("chosen.qtn");
  EXPECT_TRUE(TToolSettings(profile, presets, views).CanClose());
  EXPECT_EQ(presets.log,
            (std::vector<std::string>{"Save 0 " + Path("brushes.pmt"),
                                      "Ask \"トーン集\" は変更されています。\r保存しますか？",
                                      "Save 4 " + Path("chosen.qtn")}));
  // The dialog starts at the last file's folder and name.
  ASSERT_EQ(gDialogShown.size(), 1u);
  // The dialog opens on the path of the missing last file.
  EXPECT_NE(gDialogShown[0].find("gone"), std::string::npos);
  // A failed save keeps the application open.
  presets.log.clear();
  presets.saveResult = false;
  EXPECT_FALSE(TToolSettings(profile, presets, views).CanClose());
  // The first save already fails, so the other modified kind is never reached.
  EXPECT_EQ(presets.log.size(), 1u);
}

TEST_F(CanCloseTest, PresetSaveAsQuit0AsksAndACancelKeepsTheApplicationOpen) {
  profile.PresetSaveAsQuit = 0;
  // Kinds 0, 2 and 3 are modified, in the order pen method, swatch, gradient.
  presets.modified = {true, false, true, true, false};
  testsupport::WriteFile(dir_ / "b.pmt", {1});
  presets.lastPath[pkPenMethod] = Path("b.pmt");
  // No for the brushes (even over an existing file: asked), Cancel for the
  // swatches: nothing saved, the gradations never asked.
  presets.answers = {mrNo, mrCancel};
  EXPECT_FALSE(TToolSettings(profile, presets, views).CanClose());
  EXPECT_EQ(presets.log, (std::vector<std::string>{
                             "Ask \"ブラシ集\" は変更されています。\r保存しますか？",
                             "Ask \"色見本\" は変更されています。\r保存しますか？"}));
  // Yes with the dialog cancelled cancels too.
  presets.log.clear();
  presets.answers = {mrYes};
  EXPECT_FALSE(TToolSettings(profile, presets, views).CanClose());
  // The Yes is logged, but no Save follows, because the dialog answer is empty.
  EXPECT_EQ(presets.log.size(), 1u);
  // No to all three closes.
  presets.log.clear();
  presets.answers = {mrNo, mrNo, mrNo};
  EXPECT_TRUE(TToolSettings(profile, presets, views).CanClose());
  // One question for each of the three modified kinds, and no saves.
  EXPECT_EQ(presets.log.size(), 3u);
  // Nothing modified: nothing asked.
  presets.log.clear();
  presets.modified.fill(false);
  EXPECT_TRUE(TToolSettings(profile, presets, views).CanClose());
  EXPECT_TRUE(presets.log.empty());
}

TEST_F(CanCloseTest, SavePresetAnswersFalseForAnotherKind) {
  // The first two dialog kinds belong to no preset kind, so SavePreset returns false before
  // calling anything.
  EXPECT_FALSE(TToolSettings(profile, presets, views).SavePreset(ofPenMethodsR, true, false));
  EXPECT_FALSE(TToolSettings(profile, presets, views).SavePreset(ofEventsW, false, true));
  EXPECT_TRUE(presets.log.empty());
  // Neither overwrite nor confirm: straight to the dialog.
  gDialogAnswer = Path("x.qgd");
  // With neither overwrite nor confirm set, there is no question. The dialog's path goes straight
  // to Save 3, the gradient kind.
  EXPECT_TRUE(TToolSettings(profile, presets, views).SavePreset(ofGradientsW, false, false));
  EXPECT_EQ(presets.log, (std::vector<std::string>{"Save 3 " + Path("x.qgd")}));
}

// ---- After a load

TEST(ToolSettings, EachLoadRunsItsAfterLoadStepWithTheSameAppend) {
  struct Case {
    TPresetKind kind;
    bool append;
    std::vector<std::string> steps;
  };
  // The rows come in pairs for each kind, replace first and append second. The LoadDefault check
  // at the end of the loop depends on that pairing.
  const Case cases[] = {
      {pkPenShape, false, {}},
      {pkPenShape, true, {}},
      {pkSwatch, false, {"Select 2 0"}},
      {pkSwatch, true, {"Relayout 2"}},
      {pkGradient, false, {"Select 3 0", "Dispatch"}},
      {pkGradient, true, {"Relayout 3", "Relayout 4"}},
      {pkTone, false, {"Select 5 0"}},
      {pkTone, true, {"Relayout 5"}},
      // A brush load runs none.
      {pkPenMethod, false, {}},
      {pkPenMethod, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.append ? " append" : ""));
    CAppProfile p;
    FakePresets presets;
    FakeViews views;
    TToolSettings s(p, presets, views);
    // The path overload and the overload without a path must run the same after-load steps.
    EXPECT_TRUE(s.Load(c.kind, "/x", c.append));
    EXPECT_EQ(views.log, c.steps);
    views.log.clear();
    EXPECT_TRUE(s.Load(c.kind, c.append));
    EXPECT_EQ(views.log, c.steps);
    views.log.clear();
    // A default load replaces.
    (void)s.LoadDefault(c.kind, true);
    // Steps back one row for an append case to reach the replace row of the same kind. Example:
    // {pkSwatch, true} expects Select 2 0 from the row before it.
    const Case& replaced = cases[&c - cases - (c.append ? 1 : 0)];
    EXPECT_EQ(views.log, replaced.steps);
    // A failed load runs nothing.
    views.log.clear();
    // Each row has its own presets, so this failure does not carry over to the next row.
    presets.loadResult = false;
    EXPECT_FALSE(s.Load(c.kind, "/x", c.append));
    EXPECT_TRUE(views.log.empty());
  }
  // The brush step itself, and lists not made yet skipped.
  CAppProfile p;
  FakePresets presets;
  FakeViews views;
  TToolSettings s(p, presets, views);
  // An append relayouts lists 0 and 1, and a replace selects item 0 of list 0.
  s.AfterLoadPMT(true);
  s.AfterLoadPMT(false);
  EXPECT_EQ(views.log, (std::vector<std::string>{"Relayout 0", "Relayout 1", "Select 0 0"}));
  views.log.clear();
  // With no list made, the gradient step still dispatches the paint parameters, but the tone step
  // does nothing.
  views.lists.clear();
  s.AfterLoadQGD(false);
  s.AfterLoadQTN(true);
  EXPECT_EQ(views.log, (std::vector<std::string>{"Dispatch"}));
}

TEST(ToolSettings, TheMenuTableBindsThirtyOneLayerAndSevenMaskItems) {
  const auto table = MenuActionTable();
  // 38 links, of which 31 belong to the layer menu, leaving 7.
  ASSERT_EQ(table.size(), 38u);
  EXPECT_EQ(std::count_if(table.begin(), table.end(),
                          [](const SMenuActionLink& l) { return l.menu == tpmLayer; }),
            31);
  // Positions 26 and 36 pin the table's order as well as its contents.
  EXPECT_EQ(table[26].caption, "すべて隠す(&H)");
  EXPECT_EQ(table[26].action, "ActViewNoLyr");
  EXPECT_EQ(table[36].caption, "表示範囲外を削除");
  EXPECT_EQ(table[36].action, "ActMaskTrimOut");
}

}  // namespace toolSettings_test
