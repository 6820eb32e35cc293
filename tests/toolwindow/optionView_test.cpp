/*
 * Tests TOptionViewState against hand-written fakes of its tool, panel, host, document window and
 * brush working copy. Each fake records calls either in one shared string log or in plain fields.
 * A test sets a pointer mode, a control value or a status flag, then calls one entry point of the
 * view. It then checks which frames the panel shows, what bounds it was given, what was written to
 * the brush, saved or dispatched, and which palette-status guards remain. The classic layout
 * calculator is also checked directly, as a pure function of its input.
 */
#include "main/toolwindow/optionView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/rulers/rulerData.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/shell/appProfile.h"
#include "tests/toolwindow/paintDispatchFakes.h"

namespace {

using TLog = std::vector<std::string>;
using paintDispatchFakes::QuietDispatchHost;

// The bool comparison adds one per exact match, so a test can assert that a call happened exactly
// once or not at all.
[[nodiscard]] int Count(const TLog& ALog, const std::string& AEntry) {
  int n = 0;
  for (const std::string& e : ALog)
    n += e == AEntry;
  return n;
}

// A sender missing from a map reads as 0, false or item 0, so a test only fills in the controls it
// cares about.
class FakeValues final : public IOptionFrameValues {
 public:
  double Value(TOptionSender AControl) const override {
    const auto it = Values.find(AControl);
    return it == Values.end() ? 0 : it->second;
  }
  bool Checked(TOptionSender AControl) const override {
    const auto it = Checks.find(AControl);
    return it != Checks.end() && it->second;
  }
  int32_t ItemIndex(TOptionSender AControl) const override {
    const auto it = Items.find(AControl);
    return it == Items.end() ? 0 : it->second;
  }
  std::map<TOptionSender, double> Values;
  std::map<TOptionSender, bool> Checks;
  std::map<TOptionSender, int32_t> Items;
};

// Tool state the view reads and changes. The defaults are a pencil in the locus sub mode, no
// playback, the frame layout and a pencil as the last tool.
class FakeTool final : public IOptionViewTool {
 public:
  explicit FakeTool(TLog& ALog) : FLog(ALog) {}
  TToolDetail ToolMode() const override { return Mode; }
  TToolSubKind ToolSubMode() const override { return SubMode; }
  void SetToolSubMode(TToolSubKind ASubKind) override { SubMode = ASubKind; }
  TPaletteStatus& PalStat() override { return Stat; }
  bool IsPlay() const override { return Play; }
  bool UseOldOptionView() const override { return UseOld; }
  void SetUseOldOptionView(bool AUseOld) override { UseOld = AUseOld; }
  TToolKind CurrentLastTool() const override { return LastTool; }
  // Marks the entry when psChangeOptionView is set at the moment of the call, so a test can see
  // whether the view raised that guard around re-applying the tool.
  void ChangeToolMode(TToolDetail) override {
    FLog.push_back(Stat.Contains(psChangeOptionView) ? "ChangeToolMode(guarded)"
                                                     : "ChangeToolMode");
  }
  TToolDetail Mode = tdPencil5;
  TToolSubKind SubMode = tskDrawLocus;
  TPaletteStatus Stat;
  bool Play = false;
  bool UseOld = false;
  TToolKind LastTool = tkPencil;

 private:
  TLog& FLog;
};

// Document window. ActiveRuler and FreeTransform decide the ruler and transform cases, and the two
// logged calls show when the view refreshes controls or finishes a drag move.
class FakeWindow final : public IOptionViewWindow {
 public:
  explicit FakeWindow(TLog& ALog) : FLog(ALog) {}
  bool isFreeTransform() const override { return FreeTransform; }
  bool HasCustomTextEditor() const override { return TextEditor; }
  bool EventPlaying() const override { return Playing; }
  TRulerData* ActiveRuler() const override { return Ruler; }
  sSize ClientSize() const override { return Client; }
  void UpdateControls() override { FLog.push_back("UpdateControls"); }
  void dragMoveObjectExecute() override { FLog.push_back("dragMoveObjectExecute"); }
  bool FreeTransform = false;
  bool TextEditor = false;
  bool Playing = false;
  TRulerData* Ruler = nullptr;
  // The grabber test derives the centred control position from this 801 by 600 client area.
  sSize Client{801, 600};

 private:
  TLog& FLog;
};

// Panel that holds the frames and the classic controls. Frame visibility, bounds, caption and
// classic layout are kept in fields; fills and brush-frame updates go to the log.
class FakePanel final : public IOptionViewPanel {
 public:
  explicit FakePanel(TLog& ALog) : FLog(ALog) {}
  sSize ViewSize() const override { return Size; }
  // Each bounds request is recorded and its size adopted, so a later ViewSize read sees the size
  // the view last asked for, as a real resize would.
  void SetViewBounds(const TOptionViewBounds& ABounds) override {
    Size = ABounds.Size;
    Bounds.push_back(ABounds);
  }
  void SetCaption(std::string_view ACaption) override { Caption = ACaption; }
  void SetOptionPopup(bool AOn) override { Popup = AOn; }
  void ShowFrame(TOptionFrame AFrame, bool AVisible) override {
    Visible[size_t(AFrame)] = AVisible;
  }
  bool FrameVisible(TOptionFrame AFrame) const override { return Visible[size_t(AFrame)]; }
  // Every frame reads the same value store, so a sender's value is set once whichever frame
  // reports it.
  const IOptionFrameValues* FrameValues(TOptionFrame) const override { return &Values; }
  void InitBrushFrame(TPaintMode AMode, TToolSubKind ASubKind, TPaintParam&) override {
    // The paint mode and sub kind are logged as plain integers, which is the form the fill strings
    // in the frame table use.
    FLog.push_back("InitBrushFrame(" + std::to_string(AMode) + "," + std::to_string(ASubKind) +
                   ")");
  }
  void InitGradationFrame(const SGradAttr&, bool AAllowed) override {
    FLog.push_back(AAllowed ? "InitGradationFrame(allowed)" : "InitGradationFrame");
  }
  void InitFillFigureFrame(TToolSubKind) override { FLog.push_back("InitFillFigureFrame"); }
  void InitSeedFillFrame(TToolSubKind) override { FLog.push_back("InitSeedFillFrame"); }
  void InitSelectFrame(TToolSubKind) override { FLog.push_back("InitSelectFrame"); }
  void InitRulerFrame(TRulerData&, bool) override { FLog.push_back("InitRulerFrame"); }
  void InitEyedropperFrame(bool) override { FLog.push_back("InitEyedropperFrame"); }
  void InitGrabberFrame(int32_t, bool) override { FLog.push_back("InitGrabberFrame"); }
  void SetBrushFrameParam(TPaintParam&) override { FLog.push_back("setParam"); }
  void ChangeBrushMaxRadius(TPaintParam&) override { FLog.push_back("changeBrushMaxRadius"); }
  void SetBrushFrameShapeImage(TPaintParam&, bool) override { FLog.push_back("setShapeImage"); }
  void SetBrushFrameToolName(const std::u16string&) override { FLog.push_back("setToolName"); }
  bool BrushFrameChangeDisplay() const override { return ChangeDisplay; }
  void SetBrushFrameRadius(Single ARadius, Single AMinimum) override {
    FLog.push_back("SetBrushFrameRadius(" + std::to_string(int(ARadius)) + "," +
                   std::to_string(int(AMinimum)) + ")");
  }
  void SetFrameToolDens(TOptionFrame AFrame, int32_t APercent) override {
    FLog.push_back("setToolDens(" + std::to_string(int(AFrame)) + "," + std::to_string(APercent) +
                   ")");
  }
  void SetExecuteEnabled(TOptionFrame AFrame, bool AEnabled) override {
    FLog.push_back("SetExecuteEnabled(" + std::to_string(int(AFrame)) + "," +
                   (AEnabled ? "true" : "false") + ")");
  }
  void ShowClassicControls(bool AVisible) override { ClassicVisible = AVisible; }
  void ApplyClassicLayout(const TClassicLayout& ALayout) override {
    FLog.push_back("ApplyClassicLayout");
    Layout = ALayout;
  }
  void SetClassicGroupVisible(TClassicGroup AControl, bool AVisible) override {
    // Writes into the stored layout, so tests read group visibility through Layout after
    // ApplyClassicLayout.
    Layout[AControl].Visible = AVisible;
  }
  void LoadClassicBrushControls() override {
    FLog.push_back("LoadClassicBrushControls");
    // OnLoad lets a test fire a control change in the middle of loading the classic brush
    // controls.
    if (OnLoad) OnLoad();
  }
  void SetClassicToolDensity(int32_t APercent) override {
    FLog.push_back("SetClassicToolDensity(" + std::to_string(APercent) + ")");
  }
  Single ClassicAirMapFlat() const override { return Flat; }
  void SetClassicAirMapFlat(Single APercent) override { Flat = APercent; }
  Single ClassicAirMapAdd() const override { return Add; }
  void SetClassicAirMapAdd(Single APercent) override { Add = APercent; }
  void CopyPlaybackToFrame() override { FLog.push_back("CopyPlaybackToFrame"); }
  void CopyPlaybackToClassic() override { FLog.push_back("CopyPlaybackToClassic"); }

  // Lists the visible frames in frame order, which is the order the expected vectors are built in.
  [[nodiscard]] std::vector<TOptionFrame> Shown() const {
    std::vector<TOptionFrame> r;
    for (int i = 0; i < kOptionFrameCount; ++i)
      if (Visible[size_t(i)]) r.push_back(TOptionFrame(i));
    return r;
  }

  sSize Size{230, 300};
  std::vector<TOptionViewBounds> Bounds;
  std::string Caption;
  bool Popup = false;
  // Indexed by frame number; all frames start hidden.
  std::array<bool, kOptionFrameCount> Visible{};
  FakeValues Values;
  bool ChangeDisplay = false;
  bool ClassicVisible = false;
  TClassicLayout Layout;
  Single Flat = 0;
  Single Add = 0;
  std::function<void()> OnLoad;

 private:
  TLog& FLog;
};

// Host services. Opacity and stored gradation attributes are kept in vectors so their order can be
// checked, and the grabber control's size and position are fixed or recorded.
class FakeHost final : public IOptionViewHost {
 public:
  explicit FakeHost(TLog& ALog) : Win(ALog), FLog(ALog) {}
  // With HasWindow false the view gets no document window, the case the ruler, grabber and
  // play-mode tests use.
  IOptionViewWindow* Window() override { return HasWindow ? &Win : nullptr; }
  void DispatchPaintParam() override { FLog.push_back("DispatchPaintParam"); }
  void DispatchOpaque(Single AOpacity) override { Opaque.push_back(AOpacity); }
  void UpdateGhostSize() override { FLog.push_back("UpdateGhostSize"); }
  bool CanAddBrush() const override { return true; }
  bool CanDeleteBrush() const override { return false; }
  SGradAttr LoadAliasAttributes() const override { return Grad; }
  void StoreAliasAttributes(const SGradAttr& AAttr) override { Stored.push_back(AAttr); }
  bool IsUsingSpecialGrad() const override { return false; }
  bool HasGrabberControl() const override { return Grabber; }
  // Reports a change for every index except GrabberIndex (1 by default), so index 1 plays a size
  // the control did not take.
  bool ChangeGrabberSize(int32_t AIndex) override { return AIndex != GrabberIndex; }
  sSize GrabberControlSize() const override { return {100, 51}; }
  void MoveGrabberControl(TPoint APos) override { GrabberPos = APos; }

  FakeWindow Win;
  bool HasWindow = true;
  std::vector<Single> Opaque;
  // These are the attributes LoadAliasAttributes returns. The gradation test expects their gtRot
  // back when the type box has no selection.
  SGradAttr Grad{false, gtRot, gmNormal, grTimes, 3};
  std::vector<SGradAttr> Stored;
  bool Grabber = true;
  int32_t GrabberIndex = 1;
  TPoint GrabberPos{-1, -1};

 private:
  TLog& FLog;
};

// The working copy: writes are stored and logged; a write can be made to
// fail like a setter that raises.
class FakeWorking final : public IBrushWorkingCopy {
 public:
  // The brush starts as a pencil parameter set. Tests widen FSupportParams themselves when they
  // need every parameter supported.
  explicit FakeWorking(TLog& ALog) : Param(pmPencil5), FLog(ALog) {}
  TPaintParam* AliasParam() override { return &Param; }
  bool IsEmpty() const override { return false; }
  // Single and bool writes land in Param through StoreValue so tests can read the resulting
  // fields; the other overloads only record which type was written.
  void SetAliasParam(TPaintParamType AType, Single AValue) override {
    Written(AType);
    paintDispatchFakes::StoreValue(Param, AType, AValue);
  }
  void SetAliasParam(TPaintParamType AType, bool AValue) override {
    Written(AType);
    paintDispatchFakes::StoreValue(Param, AType, AValue);
  }
  void SetAliasParam(TPaintParamType AType, TInterpolateType) override { Written(AType); }
  void SetAliasParam(TPaintParamType AType, TPaintAirMap) override { Written(AType); }
  void SetAliasParam(TPaintParamType AType, const std::u16string&) override { Written(AType); }
  void SetAliasShape(const CPenShapeObj&) override {}
  bool SaveAlias() override {
    FLog.push_back("SaveAlias");
    return true;
  }
  void ChangePaintMode(TPaintMode) override {}
  TPaintMode PaintModeOf() const override { return pmPencil5; }
  void ReselectIndex() override {}
  void UpdateLayout() override { FLog.push_back("UpdateLayout"); }

  TPaintParam Param;
  std::vector<TPaintParamType> Writes;
  bool Raise = false;
  // Runs after each write, as the list's change event would.
  std::function<void()> OnWrite;

 private:
  // Throws before recording, so a failed write leaves Writes unchanged. OnWrite runs only once a
  // write is recorded.
  void Written(TPaintParamType AType) {
    if (Raise) throw std::runtime_error("write failed");
    Writes.push_back(AType);
    if (OnWrite) OnWrite();
  }
  TLog& FLog;
};

// Fixture that wires one view to fresh fakes for every test.
class OptionViewTest : public ::testing::Test {
 protected:
  // log is declared before the fakes that keep a reference to it, and view after all of them. That
  // member order is what makes these initialisations valid.
  OptionViewTest() : tool(log), panel(log), host(log), working(log) {}
  CAppProfile profile;
  TLog log;
  FakeTool tool;
  FakePanel panel;
  FakeHost host;
  FakeWorking working;
  TOptionViewState view{profile, tool, panel, host, working};

  void Mode(TToolDetail ADetail, TToolSubKind ASubKind) {
    tool.Mode = ADetail;
    tool.SubMode = ASubKind;
  }
  // True when minimum, maximum and size agree on both axes, so the user cannot resize. A restored
  // free size has a zero maximum and is never fixed.
  [[nodiscard]] bool Fixed(const TOptionViewBounds& B) const {
    return B.MinSize.x == B.Size.x && B.MaxSize.x == B.Size.x && B.MinSize.y == B.Size.y &&
           B.MaxSize.y == B.Size.y;
  }
};

// ---- Which frame shows

TEST_F(OptionViewTest, EachPointerModeShowsItsFrameFilledAsItsToolNeeds) {
  // A parallel ruler is made active so that the ruler row gets a filled frame.
  TRulerData parallel(typeRulerParallel, false);
  host.Win.Ruler = &parallel;
  struct Row {
    TToolDetail detail;
    TToolSubKind subKind;
    TOptionFrame frame;
    const char* fill;  // nullptr: shown without a fill
  };
  const Row rows[] = {
      {tdPencil5, tskDrawLocus, TOptionFrame::Brush, "InitBrushFrame(18,0)"},
      {tdAirBrush4, tskDrawPolygon, TOptionFrame::Brush, "InitBrushFrame(12,6)"},
      {tdPencil5, tskChangePenSize, TOptionFrame::Brush, "InitBrushFrame(18,7)"},
      {tdGradient, tskGradient, TOptionFrame::Gradation, "InitGradationFrame(allowed)"},
      {tdFillRectangle, tskFillRectangle, TOptionFrame::FillFigure, "InitFillFigureFrame"},
      {tdFillLasso, tskFillLasso, TOptionFrame::FillFigure, "InitFillFigureFrame"},
      {tdSeedFill, tskSeedFill, TOptionFrame::SeedFill, "InitSeedFillFrame"},
      {tdSeedEraser, tskSeedErase, TOptionFrame::SeedFill, "InitSeedFillFrame"},
      {tdMagicWand, tskMagicWand, TOptionFrame::SeedFill, "InitSeedFillFrame"},
      {tdSelectRectangle, tskSelectRectangle, TOptionFrame::Select, "InitSelectFrame"},
      {tdSelectLasso, tskSelectDragMove, TOptionFrame::Select, "InitSelectFrame"},
      {tdSelectRectangle, tskTransformSelection, TOptionFrame::FreeTransform, nullptr},
      {tdLayerMove, tskTransformLayer, TOptionFrame::FreeTransform, nullptr},
      {tdLayerMove, tskTransformSelectionWithLayer, TOptionFrame::FreeTransform, nullptr},
      {tdLayerMove, tskLayerDragMove, TOptionFrame::LayerMove, nullptr},
      {tdLayerMoveWithSelection, tskLayerDragMoveWithSelection, TOptionFrame::LayerMove, nullptr},
      {tdRuler, tskRuler, TOptionFrame::Ruler, "InitRulerFrame"},
      {tdSpuit, tskSpuitForeground, TOptionFrame::Eyedropper, "InitEyedropperFrame"},
      {tdGrabberPosition, tskGrabberPosition, TOptionFrame::Grabber, "InitGrabberFrame"},
      {tdGrabberRotation, tskGrabberRotation, TOptionFrame::Grabber, "InitGrabberFrame"},
      {tdFillText, tskFillText, TOptionFrame::None, nullptr},
      {tdSelectText, tskSelectText, TOptionFrame::None, nullptr},
      {tdTrim, tskTrim, TOptionFrame::None, nullptr},
      {tdZoom, tskZoomIn, TOptionFrame::None, nullptr},
      {tdZoom, tskZoomOut, TOptionFrame::None, nullptr},
  };
  // Every frame starts visible, so each row also proves that the update hides all the frames but
  // its own.
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.subKind));
    panel.Visible.fill(true);
    log.clear();
    Mode(r.detail, r.subKind);
    view.UpdateOptionView(true);
    // The pure mapping from sub kind to frame must agree with what the update actually shows.
    EXPECT_EQ(OptionFrameOfSubKind(r.subKind), r.frame);
    const std::vector<TOptionFrame> expected = r.frame == TOptionFrame::None
                                                   ? std::vector<TOptionFrame>{}
                                                   : std::vector<TOptionFrame>{r.frame};
    EXPECT_EQ(panel.Shown(), expected);
    // Each fill string must appear exactly once; for the brush rows it carries the paint mode and
    // sub kind as integers.
    if (r.fill != nullptr) EXPECT_EQ(Count(log, r.fill), 1);
    // The update must not leave psOptionUpdate set behind it.
    EXPECT_FALSE(tool.Stat.Contains(psOptionUpdate));
  }
}

// Without an active ruler the ruler mode shows nothing. An unknown ruler type shows the frame but
// does not fill it, and losing the window hides it again.
TEST_F(OptionViewTest, RulerFrameNeedsAnActiveRulerAndIsFilledOnlyForTheSixKinds) {
  Mode(tdRuler, tskRuler);
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Shown().empty());

  TRulerData unknown(typeRulerUnknown, false);
  host.Win.Ruler = &unknown;
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Shown(), std::vector<TOptionFrame>{TOptionFrame::Ruler});
  EXPECT_EQ(Count(log, "InitRulerFrame"), 0);

  host.HasWindow = false;
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Shown().empty());
}

TEST_F(OptionViewTest, APointerModePastTheLastHidesOnlyTheRulerAndEventFrames) {
  panel.Visible.fill(true);
  // A sub kind one past the last valid one. The view is expected to hide only the Ruler and Event
  // frames, leave the rest as they were, and set neither bounds nor caption.
  Mode(tdPencil5, TToolSubKind(kToolSubKindCount));
  view.UpdateOptionView(true);
  std::vector<TOptionFrame> expected;
  for (int i = 0; i < kOptionFrameCount; ++i)
    if (TOptionFrame(i) != TOptionFrame::Ruler && TOptionFrame(i) != TOptionFrame::Event)
      expected.push_back(TOptionFrame(i));
  EXPECT_EQ(panel.Shown(), expected);
  EXPECT_TRUE(panel.Bounds.empty());
  EXPECT_TRUE(panel.Caption.empty());
}

// The caption follows the tool's display name, and the popup is on for the pencil and gradient but
// off for selection.
TEST_F(OptionViewTest, CaptionAndPopupFollowTheToolAndARunningFreeTransform) {
  Mode(tdPencil5, tskDrawLocus);
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Caption, GetToolDisplayName(tdPencil5));
  EXPECT_TRUE(panel.Popup);

  Mode(tdSelectRectangle, tskSelectRectangle);
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Caption, GetToolDisplayName(tdSelectRectangle));
  EXPECT_FALSE(panel.Popup);

  Mode(tdGradient, tskGradient);
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Popup);

  // While a free transform runs, the caption becomes a fixed string instead of the tool's name and
  // the popup is off.
  host.Win.FreeTransform = true;
  Mode(tdLayerMove, tskTransformLayer);
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Caption, "自由変形");
  EXPECT_FALSE(panel.Popup);
}

TEST_F(OptionViewTest, UpdateIsSkippedWhilePlayingOrAnotherUpdateRuns) {
  Mode(tdFillRectangle, tskFillRectangle);
  // Any one of these four palette states blocks the update, and the view must leave that guard as
  // it found it.
  for (TPaletteState s : {psOptionUpdate, psToolModeUpdate, psPaintParamChange, psPenMtdUpdate}) {
    SCOPED_TRACE(int(s));
    tool.Stat = TPaletteStatus{};
    tool.Stat.Include(s);
    view.UpdateOptionView(true);
    EXPECT_TRUE(panel.Shown().empty());
    EXPECT_TRUE(tool.Stat.Contains(s));
  }
  tool.Stat = TPaletteStatus{};
  tool.Play = true;
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Shown().empty());
  tool.Play = false;
  // With the flag false and no guard, the test expects nothing shown and no status left behind.
  view.UpdateOptionView(false);
  EXPECT_TRUE(panel.Shown().empty());
  EXPECT_TRUE(tool.Stat.Empty());
}

// ---- The view's two fixed sizes

TEST_F(OptionViewTest, FreeSizeIsSavedOnceAcrossTransformModesAndRestoredOnce) {
  // Entering a transform mode fixes the view at 210 by 340, with minimum, maximum and size equal,
  // and raises psChangeOptionViewSize while that fixed size holds.
  panel.Size = {250, 400};
  Mode(tdLayerMove, tskTransformLayer);
  view.UpdateOptionView(true);
  ASSERT_EQ(panel.Bounds.size(), 1u);
  EXPECT_EQ(panel.Bounds[0].Size.x, 210);
  EXPECT_EQ(panel.Bounds[0].Size.y, 340);
  EXPECT_TRUE(Fixed(panel.Bounds[0]));
  EXPECT_TRUE(tool.Stat.Contains(psChangeOptionViewSize));

  // A second transform sub mode sends no new bounds. FreeViewSize still holds the 250 by 400 saved
  // before the first switch, not the fixed 210 by 340.
  tool.SubMode = tskTransformSelectionWithLayer;
  view.UpdateOptionView(true);
  EXPECT_EQ(view.FreeViewSize().x, 250);
  EXPECT_EQ(view.FreeViewSize().y, 400);

  // Leaving transform restores 250 by 400 with a minimum of 210 by 162 and a zero maximum, and
  // drops psChangeOptionViewSize.
  Mode(tdLayerMove, tskLayerDragMove);
  view.UpdateOptionView(true);
  const TOptionViewBounds& free = panel.Bounds.back();
  EXPECT_EQ(free.Size.x, 250);
  EXPECT_EQ(free.Size.y, 400);
  EXPECT_EQ(free.MinSize.x, 210);
  EXPECT_EQ(free.MinSize.y, 162);
  EXPECT_EQ(free.MaxSize.x, 0);
  EXPECT_EQ(free.MaxSize.y, 0);
  EXPECT_FALSE(tool.Stat.Contains(psChangeOptionViewSize));

  // A further mode change that needs no resize must send no bounds at all.
  const size_t calls = panel.Bounds.size();
  Mode(tdPencil5, tskDrawLocus);
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Bounds.size(), calls);
}

// While a record plays the view stays at the playback size through every
// layout switch, the free size saved once; the rebuild at playback's end
// gives it back.
TEST_F(OptionViewTest, PlaybackHoldsThePlaybackSizeInBothLayoutsUntilItEnds) {
  // Switching to the classic layout during playback fixes the view at 260 by 420 and copies the
  // playback settings into the classic controls once.
  panel.Size = {240, 500};
  tool.Play = true;
  view.SwitchOptionLayout(true);
  ASSERT_FALSE(panel.Bounds.empty());
  EXPECT_EQ(panel.Bounds.back().Size.x, 260);
  EXPECT_EQ(panel.Bounds.back().Size.y, 420);
  EXPECT_TRUE(Fixed(panel.Bounds.back()));
  EXPECT_EQ(Count(log, "CopyPlaybackToClassic"), 1);

  // The frame layout keeps the same fixed 260 by 420 and copies playback into the frames. The size
  // guard stays up for as long as playback holds.
  view.SwitchOptionLayout(false);
  EXPECT_EQ(panel.Bounds.back().Size.x, 260);
  EXPECT_EQ(panel.Bounds.back().Size.y, 420);
  EXPECT_TRUE(Fixed(panel.Bounds.back())) << "the event frame keeps its whole size";
  EXPECT_EQ(Count(log, "CopyPlaybackToFrame"), 1);
  EXPECT_TRUE(tool.Stat.Contains(psChangeOptionViewSize));

  // More switches during playback must not overwrite the saved 240 by 500 with the fixed playback
  // size.
  view.SwitchOptionLayout(true);
  view.SwitchOptionLayout(false);
  EXPECT_EQ(view.FreeViewSize().x, 240) << "the free size saved once";
  EXPECT_EQ(view.FreeViewSize().y, 500);

  // The first update after playback stops restores the saved free size as resizable bounds and
  // drops the size guard.
  tool.Play = false;
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Bounds.back().Size.x, 240);
  EXPECT_EQ(panel.Bounds.back().Size.y, 500);
  EXPECT_FALSE(Fixed(panel.Bounds.back()));
  EXPECT_FALSE(tool.Stat.Contains(psChangeOptionViewSize));
}

// ---- The layouts

TEST_F(OptionViewTest, SwitchingLayoutsBackAndForthWritesNothingIntoTheBrush) {
  // Every parameter is made supported and three fields are set, so any write a layout switch made
  // would show up as a changed value.
  working.Param.FSupportParams = ~0u;
  working.Param.SetDensity(0.37f);
  working.Param.SetRadius(12.5f);
  working.Param.SetSpace(0.21f);
  const Single density = working.Param.FDensity, radius = working.Param.FRadius,
               space = working.Param.FSpace;
  // A control moved by the classic load reports a change: it must not flow
  // back into the brush.
  panel.OnLoad = [this] {
    panel.Values.Values[TOptionSender::BrushDens] = 80;
    view.OptionFrameValueChange(TOptionSender::BrushDens);
  };

  // The classic layout shows its controls, hides every frame and loads the classic brush controls
  // once.
  view.SwitchOptionLayout(true);
  EXPECT_TRUE(panel.ClassicVisible);
  EXPECT_TRUE(panel.Shown().empty());
  EXPECT_EQ(Count(log, "LoadClassicBrushControls"), 1);

  // Back in the frame layout every frame is visible, and the brush frame is reloaded once: max
  // radius, shape image and tool name.
  view.SwitchOptionLayout(false);
  EXPECT_FALSE(panel.ClassicVisible);
  EXPECT_EQ(panel.Shown().size(), size_t(kOptionFrameCount));
  EXPECT_EQ(Count(log, "changeBrushMaxRadius"), 1);
  EXPECT_EQ(Count(log, "setShapeImage"), 1);
  EXPECT_EQ(Count(log, "setToolName"), 1);

  // A second round trip writes, saves and dispatches nothing, even though OnLoad reports density
  // 80 on every classic load.
  view.SwitchOptionLayout(true);
  view.SwitchOptionLayout(false);
  EXPECT_TRUE(working.Writes.empty());
  EXPECT_EQ(working.Param.FDensity, density);
  EXPECT_EQ(working.Param.FRadius, radius);
  EXPECT_EQ(working.Param.FSpace, space);
  EXPECT_EQ(Count(log, "SaveAlias"), 0);
  EXPECT_EQ(Count(log, "DispatchPaintParam"), 0);
  EXPECT_TRUE(tool.Stat.Empty());

  // The same shown sets again: nothing happens.
  log.clear();
  view.SwitchOptionLayout(false);
  EXPECT_TRUE(log.empty());
}

// A fill tool in the classic layout shows neither layout. A pencil under a running free transform
// does not load the classic brush controls.
TEST_F(OptionViewTest, ClassicControlsShowOnlyForAPaintToolWithoutAFreeTransform) {
  Mode(tdFillRectangle, tskFillRectangle);
  view.SwitchOptionLayout(true);
  EXPECT_FALSE(view.FOldOptionViewVisible());
  EXPECT_FALSE(view.FOptionViewVisible());

  Mode(tdPencil5, tskDrawLocus);
  host.Win.FreeTransform = true;
  view.SwitchOptionLayout(true);
  EXPECT_FALSE(view.FOldOptionViewVisible());
  EXPECT_EQ(Count(log, "LoadClassicBrushControls"), 0);
}

// The classic preference only replaces the frame for paint tools. A figure fill still gets its
// frame and no classic layout.
TEST_F(OptionViewTest, ClassicPreferenceStillShowsFramesForNonPaintTools) {
  tool.UseOld = true;
  Mode(tdFillEllipse, tskFillEllipse);
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Shown(), std::vector<TOptionFrame>{TOptionFrame::FillFigure});
  EXPECT_EQ(Count(log, "ApplyClassicLayout"), 0);

  // For the pencil the classic layout replaces every frame, and the caption still names the tool.
  Mode(tdPencil5, tskDrawLocus);
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Shown().empty());
  EXPECT_TRUE(panel.ClassicVisible);
  EXPECT_EQ(Count(log, "ApplyClassicLayout"), 1);
  EXPECT_EQ(panel.Caption, GetToolDisplayName(tdPencil5));
}

TEST_F(OptionViewTest, ClassicLayoutUnderAFreeTransformHoldsTheTransformSizeOnce) {
  tool.UseOld = true;
  panel.Size = {222, 333};
  host.Win.FreeTransform = true;
  // The first update fixes the size once and shows only the FreeTransform frame, with the classic
  // Transform group visible.
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Shown(), std::vector<TOptionFrame>{TOptionFrame::FreeTransform});
  EXPECT_EQ(panel.Bounds.size(), 1u);
  EXPECT_TRUE(panel.Layout[TClassicGroup::Transform].Visible);
  // A repeated update during the same transform must not send the bounds again.
  view.UpdateOptionView(true);
  EXPECT_EQ(panel.Bounds.size(), 1u);

  // When the transform ends, the saved 222 by 333 comes back and the size guard is dropped.
  host.Win.FreeTransform = false;
  view.UpdateOptionView(true);
  EXPECT_TRUE(panel.Shown().empty());
  EXPECT_EQ(panel.Bounds.back().Size.x, 222);
  EXPECT_EQ(panel.Bounds.back().Size.y, 333);
  EXPECT_FALSE(tool.Stat.Contains(psChangeOptionViewSize));
}

TEST_F(OptionViewTest, ChangingTheLayoutPreferenceRebuildsAndReappliesTheTool) {
  // Turning the preference on stores it in the tool, re-applies the tool mode last with
  // psChangeOptionView raised, and builds the classic layout once; the status ends empty.
  view.setUseOldOptionView(true);
  EXPECT_TRUE(tool.UseOld);
  EXPECT_EQ(log.back(), "ChangeToolMode(guarded)");
  EXPECT_TRUE(panel.ClassicVisible);
  EXPECT_EQ(Count(log, "ApplyClassicLayout"), 1);
  EXPECT_TRUE(tool.Stat.Empty());

  log.clear();
  // Setting the same value again must do nothing at all.
  view.setUseOldOptionView(true);
  EXPECT_TRUE(log.empty());

  // Turning it off hides the classic controls and shows the pencil's Brush frame.
  view.setUseOldOptionView(false);
  EXPECT_FALSE(panel.ClassicVisible);
  EXPECT_EQ(panel.Shown(), std::vector<TOptionFrame>{TOptionFrame::Brush});
}

TEST(ClassicOptionLayoutTest, VisibilityAndEnablingFollowTheBrushTransformAndTextEditor) {
  using C = TClassicGroup;
  // A brush that supports density, radius, spacing, anti-alias, the second effect and a minimum
  // radius, in a 230 wide view, with adding allowed and auto-save on.
  TClassicLayoutInput in;
  in.Support = ParamBit(ppDensity) | ParamBit(ppRadius) | ParamBit(ppSpace) | ParamBit(ppDigitize) |
               ParamBit(ppEffect2) | ParamBit(ppMinRadius);
  in.ViewWidth = 230;
  in.CanAddItem = true;
  in.DrawToolAutoSave = true;

  TClassicLayout l = ClassicOptionLayout(in);
  struct Row {
    C control;
    bool visible;
    bool enabled;
  };
  // Expected visibility and enabling for each group. Groups whose parameter or condition is absent
  // are hidden, and ToolName, ToolDel and ToolSave are shown disabled.
  const Row plain[] = {
      {C::ToolDens, true, true},
      {C::SmoothLevel, false, true},
      {C::ToolName, true, false},
      {C::ToolNew, true, true},
      {C::ToolDel, true, false},
      {C::ToolAA, true, true},
      {C::Transform, false, true},
      {C::TransformApply, false, false},
      {C::ToolWindowControls, true, true},
      {C::PenMtd, true, true},
      {C::ToolSave, true, false},
      {C::AirMap, true, false},
      {C::NibGauge, true, true},
      {C::PrsGamma, false, true},
      {C::Space, true, true},
      {C::Effect1, false, true},
      {C::Effect2, true, true},
      {C::RadiusLabel, true, true},
      {C::NibRadius, true, true},
      {C::NibShpScl, false, true},
      {C::MinRadius, true, true},
      {C::PresSize, false, true},
      {C::OtherPages, false, true},
  };
  for (const Row& r : plain) {
    SCOPED_TRACE(int(r.control));
    EXPECT_EQ(l[r.control].Visible, r.visible);
    EXPECT_EQ(l[r.control].Enabled, r.enabled);
  }
  // The radius unit and the box positions are asserted for this 230 wide view.
  EXPECT_EQ(l.RadiusUnit, "px");
  EXPECT_EQ(l.ToolDensBox.x, 161);
  EXPECT_EQ(l.ToolDensBox.w, 37);
  EXPECT_EQ(l.ToolAABox.x, 212);
  EXPECT_EQ(l.ToolAABox.y, 54);

  // A bitmap nib: the scale edit instead of the radius edit, unit "%".
  in.Support |= ParamBit(ppShapeImage);
  in.ShapeImage = true;
  in.Level5 = true;
  in.SupportAirMaps = pamt4;
  l = ClassicOptionLayout(in);
  EXPECT_FALSE(l[C::NibRadius].Visible);
  EXPECT_TRUE(l[C::NibShpScl].Visible);
  EXPECT_EQ(l.RadiusUnit, "%");
  EXPECT_TRUE(l[C::SmoothLevel].Visible);
  EXPECT_TRUE(l[C::AirMap].Enabled);

  // A text editor: the brush rows go, the opacity and name stay.
  in.TextEditor = true;
  l = ClassicOptionLayout(in);
  for (C c : {C::SmoothLevel, C::ToolNew, C::ToolAA, C::PenMtd, C::NibGauge, C::Space, C::Effect2,
              C::RadiusLabel, C::NibShpScl, C::MinRadius})
    EXPECT_FALSE(l[c].Visible) << int(c);
  EXPECT_TRUE(l[C::ToolDens].Visible);
  EXPECT_TRUE(l[C::ToolName].Visible);
  EXPECT_FALSE(l[C::ToolWindowControls].Enabled);

  // A free transform: only the transform group.
  in.TextEditor = false;
  in.FreeTransform = true;
  l = ClassicOptionLayout(in);
  for (int i = 0; i < kClassicGroupCount; ++i) {
    const C c = C(i);
    const bool transform = c == C::Transform || c == C::TransformApply || c == C::TransformCancel ||
                           c == C::ToolWindowControls;
    EXPECT_EQ(l[c].Visible, transform) << i;
  }
  EXPECT_TRUE(l[C::TransformApply].Enabled);
  EXPECT_FALSE(l[C::ToolWindowControls].Enabled);
}

// ---- Brush frame values

TEST_F(OptionViewTest, ABrushValueIsWrittenAndAutoSavedOnlyWhenAllowed) {
  // Each row gives the sender and its value, the supported parameters, the tool-change guard, the
  // auto-save setting and the last tool, then whether the brush is written, saved and dispatched.
  struct Row {
    const char* name;
    TOptionSender sender;
    TPaintParamTypes support;
    double value;
    bool checked;
    bool toolChange;
    bool autoSave;
    TToolKind lastTool;
    bool written;
    bool saved;
    bool pushed;
  };
  const TPaintParamTypes all = ~0u;
  // Saving needs auto-save on, no tool change in progress and a brush as the last tool, and
  // tkBurnDodge counts as one. An unsupported parameter is not written but is still dispatched.
  const Row rows[] = {
      {"density", TOptionSender::BrushDens, all, 40, false, false, true, tkPencil, true, true,
       true},
      {"density, same", TOptionSender::BrushDens, all, 100, false, false, true, tkPencil, false,
       false, true},
      {"density in a tool change", TOptionSender::BrushDens, all, 40, false, true, true, tkPencil,
       true, false, true},
      {"density, auto-save off", TOptionSender::BrushDens, all, 40, false, false, false, tkPencil,
       true, false, true},
      {"density, last tool not a brush", TOptionSender::BrushDens, all, 40, false, false, true,
       tkFillFigure, true, false, true},
      {"density unsupported", TOptionSender::BrushDens, all & ~ParamBit(ppDensity), 40, false,
       false, true, tkPencil, false, false, true},
      {"size change unsupported", TOptionSender::PrsSize, all & ~ParamBit(ppPrsRadius), 0, true,
       false, true, tkPencil, false, false, true},
      {"size change", TOptionSender::PrsSize, all, 0, true, false, true, tkBurnDodge, true, true,
       true},
      {"anti-alias, same value", TOptionSender::BrushAntiAlias, all, 0, true, false, true, tkPencil,
       true, true, true},
      {"anti-alias unsupported", TOptionSender::BrushAntiAlias, all & ~ParamBit(ppDigitize), 0,
       true, false, true, tkPencil, false, false, true},
      {"spacing", TOptionSender::BrushSpace, all, 25, false, false, true, tkPencil, true, true,
       true},
      {"no control of the brush frame", TOptionSender::FillDens, all, 25, false, false, true,
       tkPencil, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    log.clear();
    working.Writes.clear();
    // Density is reset to 1.0 before each row, so the "same" row's 100 matches it and writes
    // nothing, yet the parameters are still pushed.
    working.Param.FSupportParams = r.support;
    working.Param.SetDensity(1.0f);
    working.Param.SetDigitize(false);
    working.Param.SetPrsRadius(false);
    panel.Values.Values[r.sender] = r.value;
    panel.Values.Checks[r.sender] = r.checked;
    tool.Stat = TPaletteStatus{};
    if (r.toolChange) tool.Stat.Include(psToolModeUpdate);
    profile.DrawToolAutoSave = r.autoSave;
    tool.LastTool = r.lastTool;

    view.OptionFrameValueChange(r.sender);
    EXPECT_EQ(!working.Writes.empty(), r.written);
    EXPECT_EQ(Count(log, "SaveAlias"), r.saved ? 1 : 0);
    EXPECT_EQ(Count(log, "DispatchPaintParam"), r.pushed ? 1 : 0);
    EXPECT_EQ(Count(log, "setParam"), r.pushed ? 1 : 0);
    // UpdateControls runs once for every report, even for a sender that no brush control owns.
    EXPECT_EQ(Count(log, "UpdateControls"), 1);
    // The brush-change guard is raised only for the duration of the report.
    EXPECT_FALSE(tool.Stat.Contains(psPaintParamChange));
  }
  // The spacing row's 25 ends up in the brush as 0.25.
  EXPECT_EQ(working.Param.FSpace, 0.25f);
}

TEST_F(OptionViewTest, BrushValuesAreIgnoredWhilePlayingOrWhileTheBrushIsWritten) {
  working.Param.FSupportParams = ~0u;
  panel.Values.Values[TOptionSender::BrushDens] = 40;
  tool.Play = true;
  view.OptionFrameValueChange(TOptionSender::BrushDens);
  tool.Play = false;
  tool.Stat.Include(psPaintParamChange);
  view.OptionFrameValueChange(TOptionSender::BrushDens);
  EXPECT_TRUE(working.Writes.empty());
  // Neither report reaches UpdateControls: playback and psPaintParamChange both stop it before any
  // logged call.
  EXPECT_TRUE(log.empty());
}

TEST_F(OptionViewTest, AFailedWriteStillPushesAndDropsTheGuard) {
  working.Param.FSupportParams = ~0u;
  working.Raise = true;
  panel.Values.Values[TOptionSender::BrushSpace] = 30;
  // The write's exception reaches the caller, but the guard is still dropped and the parameters
  // are still dispatched and the controls refreshed.
  EXPECT_THROW(view.OptionFrameValueChange(TOptionSender::BrushSpace), std::runtime_error);
  EXPECT_FALSE(tool.Stat.Contains(psPaintParamChange));
  EXPECT_EQ(Count(log, "DispatchPaintParam"), 1);
  EXPECT_EQ(Count(log, "UpdateControls"), 1);
}

TEST_F(OptionViewTest, BrushDropDownReloadsTheBrushFrameAndPushes) {
  // The pen-method drop-down reloads the brush frame, refreshes the working copy's layout and
  // dispatches, without saving.
  view.OptionFrameValueChange(TBrushControl::FDrpPenMtd);
  EXPECT_EQ(Count(log, "changeBrushMaxRadius"), 1);
  EXPECT_EQ(Count(log, "setToolName"), 1);
  EXPECT_EQ(Count(log, "UpdateLayout"), 1);
  EXPECT_EQ(Count(log, "DispatchPaintParam"), 1);
  EXPECT_EQ(Count(log, "SaveAlias"), 0);

  // Another classic control is no control of the frames.
  log.clear();
  // A classic control the frames do not own only refreshes the controls.
  view.OptionFrameValueChange(TBrushControl::NumToolDens);
  EXPECT_EQ(log, TLog{"UpdateControls"});
}

TEST_F(OptionViewTest, NibGaugeWritesWhatDiffersByIntegerPartsAndMovesTheRadiusValues) {
  TPaintParam& p = working.Param;
  p.FSupportParams = ~0u;
  p.SetRadius(10);
  p.SetMinRadius(0.29f);  // 28.99999... as the gauge compares it
  p.SetAspect(0.5f);
  p.SetRotation(30);
  FakeValues& v = panel.Values;
  // Every gauge value matches the brush by integer part: radius 10, minimum 28.7 against 28.999
  // (both 28), aspect 50.9 against 0.5 (both 50), rotation 30. So nothing is written and the
  // radius row is not moved.
  v.Values[TOptionSender::NibGaugeRadius] = 10;
  v.Values[TOptionSender::NibGaugeMinimum] = 28.7;
  v.Values[TOptionSender::NibGaugeAspect] = 50.9;
  v.Values[TOptionSender::NibGaugeRotation] = 30;
  view.OptionFrameValueChange(TOptionSender::NibGauge);
  EXPECT_TRUE(working.Writes.empty());
  EXPECT_EQ(Count(log, "SetBrushFrameRadius(10,28)"), 0);

  // Radius 14 and aspect 20 differ, so only those two are written, in that order. The aspect 20 is
  // stored as 0.8, the radius row moves to 14 with minimum 28, and one save follows.
  v.Values[TOptionSender::NibGaugeRadius] = 14;
  v.Values[TOptionSender::NibGaugeAspect] = 20;
  view.OptionFrameValueChange(TOptionSender::NibGauge);
  EXPECT_EQ(working.Writes, (std::vector<TPaintParamType>{ppRadius, ppAspect}));
  EXPECT_EQ(p.FRadius, 14);
  EXPECT_FLOAT_EQ(p.FAspect, 0.8f);
  EXPECT_EQ(Count(log, "SetBrushFrameRadius(14,28)"), 1);
  EXPECT_EQ(Count(log, "SaveAlias"), 1);

  // A bitmap nib writes its scale, never the radius.
  working.Writes.clear();
  // With a bitmap nib, the gauge radius of 99 is ignored. A scale of 150.6 matches 1.5 as 150 and
  // writes nothing, while 220 is written as ppShapeImage with scale 2.2.
  p.FUseShapeImage = true;
  p.SetShapeImageScale(1.5f);
  v.Values[TOptionSender::NibGaugeRadius] = 99;
  v.Values[TOptionSender::NibGaugeScale] = 150.6;
  view.OptionFrameValueChange(TOptionSender::NibGauge);
  EXPECT_TRUE(working.Writes.empty());
  v.Values[TOptionSender::NibGaugeScale] = 220;
  view.OptionFrameValueChange(TOptionSender::NibGauge);
  EXPECT_EQ(working.Writes, std::vector<TPaintParamType>{ppShapeImage});
  EXPECT_FLOAT_EQ(p.FShapeImageScale, 2.2f);
}

TEST_F(OptionViewTest, RadiusRowsWaitWhileTheFrameRearrangesAndFollowTheNibKind) {
  TPaintParam& p = working.Param;
  p.FSupportParams = ~0u;
  p.SetRadius(5);
  panel.Values.Values[TOptionSender::BrushMaxRadius] = 8;
  // While the brush frame is rearranging its display, a max-radius report is not taken.
  panel.ChangeDisplay = true;
  view.OptionFrameValueChange(TOptionSender::BrushMaxRadius);
  EXPECT_TRUE(working.Writes.empty());

  // Once the display settles, radius 8 is written and the ghost size is refreshed.
  panel.ChangeDisplay = false;
  view.OptionFrameValueChange(TOptionSender::BrushMaxRadius);
  EXPECT_EQ(p.FRadius, 8);
  EXPECT_EQ(Count(log, "UpdateGhostSize"), 1);

  working.Writes.clear();
  // With a bitmap nib, a max-radius report writes nothing, and a scale of 50 is written as
  // ppShapeImage with scale 0.5.
  p.FUseShapeImage = true;
  panel.Values.Values[TOptionSender::BrushMaxRadius] = 12;
  view.OptionFrameValueChange(TOptionSender::BrushMaxRadius);
  panel.Values.Values[TOptionSender::BrushScale] = 50;
  view.OptionFrameValueChange(TOptionSender::BrushScale);
  EXPECT_EQ(working.Writes, std::vector<TPaintParamType>{ppShapeImage});
  EXPECT_FLOAT_EQ(p.FShapeImageScale, 0.5f);
}

TEST_F(OptionViewTest, StrokeMethodSetsThePointerModeAndDistributionGoesThroughTheDropDown) {
  working.Param.FSupportParams = ~0u & ~ParamBit(ppAdd);
  // The stroke method sets the tool's sub mode directly and writes no brush parameter.
  panel.Values.Items[TOptionSender::StrokeMethod] = tskDrawEllipse;
  view.OptionFrameValueChange(TOptionSender::StrokeMethod);
  EXPECT_EQ(tool.SubMode, tskDrawEllipse);
  EXPECT_TRUE(working.Writes.empty());
  // Item 9 is not taken, so the sub mode stays at ellipse.
  panel.Values.Items[TOptionSender::StrokeMethod] = 9;
  view.OptionFrameValueChange(TOptionSender::StrokeMethod);
  EXPECT_EQ(tool.SubMode, tskDrawEllipse);

  // Flat 35 goes to the classic drop-down as 35 and into the brush as 0.35.
  panel.Values.Values[TOptionSender::Flat] = 35;
  view.OptionFrameValueChange(TOptionSender::Flat);
  EXPECT_EQ(panel.Flat, 35);
  EXPECT_FLOAT_EQ(working.Param.FFlat, 0.35f);

  // Lift without ppAdd: the drop-down takes it, the brush does not, and it
  // still counts as a change.
  log.clear();
  panel.Values.Values[TOptionSender::Add] = 20;
  view.OptionFrameValueChange(TOptionSender::Add);
  EXPECT_EQ(panel.Add, 20);
  EXPECT_EQ(working.Param.FAdd, 0);
  EXPECT_EQ(Count(log, "SaveAlias"), 1);
}

// ---- The other frames

TEST_F(OptionViewTest, ToolFramesWriteTheirPreferences) {
  struct Row {
    TToolDetail tool;
    TOptionSender sender;
    void (*report)(TOptionViewState&, TOptionSender);
    // Member pointer to the profile flag the row's check box is expected to set.
    bool CAppProfile::*field;
  };
  // Adapters that let one table call the different frame handlers through a plain function
  // pointer.
  const auto fill = [](TOptionViewState& v, TOptionSender s) { v.FillFigureFrameChange(s); };
  const auto select = [](TOptionViewState& v, TOptionSender s) { v.SelectFrameChange(s); };
  const auto move = [](TOptionViewState& v, TOptionSender s) { v.LayerMoveFrameChange(s); };
  const auto seed = [](TOptionViewState& v, TOptionSender s) { v.SeedFillFrameChange(s); };
  const auto eye = [](TOptionViewState& v, TOptionSender s) { v.EyedropperFrameChange(s); };
  // The seed-fill anti-alias check goes to the bucket flag for fill and eraser, and to the wand
  // flag for the magic wand.
  const Row rows[] = {
      {tdFillRectangle, TOptionSender::FillFixRatio, fill, &CAppProfile::fillAspectRock},
      {tdFillRectangle, TOptionSender::FillCenter, fill, &CAppProfile::fillCenter},
      {tdFillRectangle, TOptionSender::FillAntiAlias, fill, &CAppProfile::fillFigureAntiAlias},
      {tdSelectEllipse, TOptionSender::SelectFixRatio, select, &CAppProfile::selectAspectRock},
      {tdSelectEllipse, TOptionSender::SelectCenter, select, &CAppProfile::selectCenter},
      {tdSelectEllipse, TOptionSender::SelectAntiAlias, select, &CAppProfile::selectAntiAlias},
      {tdLayerMove, TOptionSender::LayerMoveClickSelect, move, &CAppProfile::layerMoveClickSelect},
      {tdLayerMove, TOptionSender::LayerMoveWithKey, move, &CAppProfile::layerMoveWithCtrlKey},
      {tdSeedFill, TOptionSender::SeedAntiAlias, seed, &CAppProfile::fillAntiAlias},
      {tdSeedEraser, TOptionSender::SeedAntiAlias, seed, &CAppProfile::fillAntiAlias},
      {tdMagicWand, TOptionSender::SeedAntiAlias, seed, &CAppProfile::wandAntiAlias},
      {tdSpuit, TOptionSender::EyedropperDrag, eye, &CAppProfile::colorPickupWhileDragging},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.sender));
    tool.Mode = r.tool;
    // Ticking then clearing proves both directions and leaves every field false, so the check
    // below can see a tick that must not land.
    for (bool ticked : {true, false}) {
      panel.Values.Checks[r.sender] = ticked;
      r.report(view, r.sender);
      EXPECT_EQ(profile.*r.field, ticked);
    }
    // Ignored while playing.
    tool.Play = true;
    panel.Values.Checks[r.sender] = true;
    r.report(view, r.sender);
    EXPECT_FALSE(profile.*r.field);
    tool.Play = false;
    EXPECT_TRUE(tool.Stat.Empty());
  }
}

TEST_F(OptionViewTest, SeedFillSplitsBucketAndWandSettingsAndOpacityIsDispatched) {
  // With the bucket tool, 42.9 truncates to 42 in the fill limit and the display check sets
  // fillTarget to 1, while the wand limit keeps 60.
  panel.Values.Values[TOptionSender::SeedColorDiff] = 42.9;
  panel.Values.Checks[TOptionSender::SeedDispImage] = true;
  tool.Mode = tdSeedFill;
  view.SeedFillFrameChange(TOptionSender::SeedColorDiff);
  view.SeedFillFrameChange(TOptionSender::SeedDispImage);
  EXPECT_EQ(profile.fillLimit, 42);
  EXPECT_EQ(profile.fillTarget, 1);
  EXPECT_EQ(profile.wandLimit, 60);
  // With the magic wand, the same control writes the wand limit and leaves the fill limit alone.
  tool.Mode = tdMagicWand;
  panel.Values.Values[TOptionSender::SeedColorDiff] = 7;
  view.SeedFillFrameChange(TOptionSender::SeedColorDiff);
  EXPECT_EQ(profile.wandLimit, 7);
  EXPECT_EQ(profile.fillLimit, 42);

  // Each opacity percent is dispatched as a fraction, in report order: 55, 30 and 70 become 0.55,
  // 0.3 and 0.7.
  panel.Values.Values[TOptionSender::SeedDens] = 55;
  panel.Values.Values[TOptionSender::FillDens] = 30;
  panel.Values.Values[TOptionSender::GradDens] = 70;
  view.SeedFillFrameChange(TOptionSender::SeedDens);
  view.FillFigureFrameChange(TOptionSender::FillDens);
  view.GradationFrameChange(TOptionSender::GradDens);
  EXPECT_EQ(host.Opaque, (std::vector<Single>{0.55f, 0.3f, 0.7f}));

  // Under the option-update guard nothing is taken.
  tool.Stat.Include(psOptionUpdate);
  view.SeedFillFrameChange(TOptionSender::SeedDens);
  EXPECT_EQ(host.Opaque.size(), 3u);
}

TEST_F(OptionViewTest, ExecuteButtonsFinishTheMoveAndAreEnabledByPointerMode) {
  // Both execute buttons finish the drag move through the window.
  view.SelectFrameChange(TOptionSender::SelectExecute);
  view.LayerMoveFrameChange(TOptionSender::LayerMoveExecute);
  EXPECT_EQ(Count(log, "dragMoveObjectExecute"), 2);

  log.clear();
  // Only the two drag-move sub modes report an enable, one per frame in call order logged as frame
  // integers; the locus sub mode adds nothing.
  tool.SubMode = tskSelectDragMove;
  view.setDragObjectMode(true);
  tool.SubMode = tskLayerDragMoveWithSelection;
  view.setDragObjectMode(false);
  tool.SubMode = tskDrawLocus;
  view.setDragObjectMode(true);
  EXPECT_EQ(log, (TLog{"SetExecuteEnabled(3,true)", "SetExecuteEnabled(4,false)"}));
}

TEST_F(OptionViewTest, GrabberSizeIsKeptAndTheControlCentredOnlyWhenItChanged) {
  // Item 2 differs from GrabberIndex, so the size is kept. The 100 by 51 control is centred at
  // (801 - 100) / 2 = 350 and (600 - 51) / 2 = 274 by integer division.
  panel.Values.Checks[TOptionSender::GrabberDblClickReset] = false;
  panel.Values.Items[TOptionSender::GrabberSize] = 2;
  view.GrabberFrameChange(TOptionSender::GrabberSize);
  EXPECT_FALSE(profile.actualPixelsWithHandDoubleClick);
  EXPECT_EQ(profile.GrabberSize, 2);
  EXPECT_EQ(host.GrabberPos.x, (801 - 100) / 2);
  EXPECT_EQ(host.GrabberPos.y, (600 - 51) / 2);

  // No change reported by the control, or no document window: size kept.
  host.GrabberPos = {-1, -1};
  // Item 1 is refused by ChangeGrabberSize, so the profile keeps 2 and the control is not moved.
  panel.Values.Items[TOptionSender::GrabberSize] = 1;
  view.GrabberFrameChange(TOptionSender::GrabberSize);
  EXPECT_EQ(profile.GrabberSize, 2);
  // Without a document window, item 0 is not taken and the position stays at its -1 marker.
  host.HasWindow = false;
  panel.Values.Items[TOptionSender::GrabberSize] = 0;
  view.GrabberFrameChange(TOptionSender::GrabberSize);
  EXPECT_EQ(profile.GrabberSize, 2);
  EXPECT_EQ(host.GrabberPos.x, -1);

  // A combo box without a selection is no size.
  host.HasWindow = true;
  // Item -1 means the combo box has no selection and is not taken as a size.
  panel.Values.Items[TOptionSender::GrabberSize] = -1;
  view.GrabberFrameChange(TOptionSender::GrabberSize);
  EXPECT_EQ(profile.GrabberSize, 2);

  // Without the grabber control nothing is taken.
  host.Grabber = false;
  panel.Values.Checks[TOptionSender::GrabberDblClickReset] = true;
  view.GrabberFrameChange(TOptionSender::GrabberDblClickReset);
  EXPECT_FALSE(profile.actualPixelsWithHandDoubleClick);
}

TEST_F(OptionViewTest, GradationAttributesAreStoredAndAMissingTypeKeepsThePreviousOne) {
  FakeValues& v = panel.Values;
  v.Checks[TOptionSender::GradRemind] = true;
  v.Items[TOptionSender::GradType] = gtGrade;
  v.Checks[TOptionSender::GradReturn] = true;
  v.Checks[TOptionSender::GradInfinit] = false;
  v.Values[TOptionSender::GradRepeat] = 12.8;
  tool.Play = true;  // the gradation frame is taken also while playing
  view.GradationFrameChange(TOptionSender::GradType);
  ASSERT_EQ(host.Stored.size(), 1u);
  // GradRemind gives enbAttr, a ticked GradReturn gives gmReturn, an unticked GradInfinit leaves
  // grTimes, and 12.8 truncates to a repeat count of 12.
  const SGradAttr a = host.Stored[0];
  EXPECT_TRUE(a.enbAttr);
  EXPECT_EQ(a.gradType, gtGrade);
  EXPECT_EQ(a.gradMap, gmReturn);
  EXPECT_EQ(a.gradRep, grTimes);
  EXPECT_EQ(a.gradRepCnt, 12);

  // With no type selected, the type comes from LoadAliasAttributes, gtRot here, rather than the
  // gtGrade stored just before.
  v.Items[TOptionSender::GradType] = -1;
  view.GradationFrameChange(TOptionSender::GradType);
  EXPECT_EQ(host.Stored.back().gradType, gtRot);

  // Under psGradAttrUpdate no attributes are stored, so the count stays at two.
  tool.Stat.Include(psGradAttrUpdate);
  view.GradationFrameChange(TOptionSender::GradRepeat);
  EXPECT_EQ(host.Stored.size(), 2u);
}

// ---- Small accessors

TEST_F(OptionViewTest, ToolDensityGoesToTheFirstVisibleFrameUnlessTheClassicLayoutShowsAPaintTool) {
  // In the frame layout the classic density is set first, then the first of the two visible frames
  // in frame order, logged as its integer.
  panel.Visible[size_t(TOptionFrame::SeedFill)] = true;
  panel.Visible[size_t(TOptionFrame::Gradation)] = true;
  view.SetToolDensity(30);
  EXPECT_EQ(log, (TLog{"SetClassicToolDensity(30)", "setToolDens(2,30)"}));

  log.clear();
  // In the classic layout with a paint tool, only the classic density is set.
  tool.UseOld = true;
  view.SetToolDensity(40);
  EXPECT_EQ(log, TLog{"SetClassicToolDensity(40)"});

  log.clear();
  // With a non-paint tool the frame density is set again, even with the classic preference on.
  tool.Mode = tdSeedFill;
  view.SetToolDensity(50);
  EXPECT_EQ(log, (TLog{"SetClassicToolDensity(50)", "setToolDens(2,50)"}));
}

TEST_F(OptionViewTest, PlayModeIsTheWindowsAndTheFigureFlagsAreAlwaysOff) {
  // The play mode is the document window's; without a window it is false.
  EXPECT_FALSE(view.GetPlayMode());
  host.Win.Playing = true;
  EXPECT_TRUE(view.GetPlayMode());
  host.HasWindow = false;
  EXPECT_FALSE(view.GetPlayMode());
  // The four figure flags stay false even when the profile fields are set.
  profile.selectCenter = profile.fillAspectRock = true;
  EXPECT_FALSE(TOptionViewState::IsSelectCenter());
  EXPECT_FALSE(TOptionViewState::IsSelectAspectRock());
  EXPECT_FALSE(TOptionViewState::IsFillCenter());
  EXPECT_FALSE(TOptionViewState::IsFillAspectRock());
}

// The classic brush change and the frames' reports share the tool window's
// psPaintParamChange: a frame report that a classic brush edit provokes
// (here from the working copy's change) is ignored instead of writing the
// frame's stale value over the edit.
TEST_F(OptionViewTest, AFrameReportIsIgnoredWhileAClassicBrushChangeRuns) {
  // The dispatch shares the tool's status with the view, so its classic spacing edit raises the
  // same psPaintParamChange that the view's report checks.
  tool.UseOld = true;
  Mode(tdPencil5, tskDrawLocus);
  TToolPaintObjects objects;
  QuietDispatchHost dispatchHost;
  TPaintParamDispatch dispatch(tool.Stat, objects, working, dispatchHost);
  ASSERT_TRUE(working.Param.FSupportParams & ParamBit(ppSpace));
  panel.Values.Values[TOptionSender::BrushSpace] = 20;
  // Each write re-enters the view with the frame's stale 20, as the list's change event would.
  working.OnWrite = [this] { view.OptionFrameValueChange(TOptionSender::BrushSpace); };
  log.clear();

  // The classic edit writes 73 as 0.73. The re-entered report neither overwrites it nor
  // dispatches, and the shared status ends empty.
  dispatch.NumBrushSpace.SetValue(73);
  EXPECT_EQ(working.Writes, std::vector<TPaintParamType>{ppSpace});
  EXPECT_FLOAT_EQ(working.Param.FSpace, 0.73f);
  EXPECT_EQ(Count(log, "setParam"), 0);
  EXPECT_EQ(Count(log, "DispatchPaintParam"), 0);
  EXPECT_TRUE(tool.Stat.Empty());

  // The same report on its own writes the frame's value.
  working.OnWrite = nullptr;
  view.OptionFrameValueChange(TOptionSender::BrushSpace);
  EXPECT_FLOAT_EQ(working.Param.FSpace, 0.2f);
  EXPECT_EQ(Count(log, "DispatchPaintParam"), 1);
}

}  // namespace
