/*
 * Tests TPaintParamDispatch against fakes that each append a short string to one shared log, so
 * the order in which a change reaches the stroke, the document's stroke manager and the two
 * renderers can be compared as a plain list. Fixture links a dispatch to a fake working copy, push
 * targets, host and document window. Any write to the fake working copy comes back to the dispatch
 * as an FDrpPenMtd change, as a brush list's change event would. The guards live in one shared
 * TPaletteStatus, and several tests check that a handler stops on a guard held elsewhere and drops
 * its own guard on return. The last test runs the same push through the production stroke objects
 * and a real document window.
 */
#include "main/toolwindow/paintDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "tests/toolwindow/paintDispatchFakes.h"

namespace paintDispatch_test {

using TLog = std::vector<std::string>;

// Each renderer call is logged under the renderer's name ("r5" or "r4"), so kOnePush can tell the
// two renderers apart. changeRenderAttr also logs its group mask, and setPenShapeObj logs only
// whether a nib was passed.
class FakeRender final : public IPenRenderTarget {
 public:
  FakeRender(TLog& ALog, std::string AName) : FLog(ALog), FName(std::move(AName)) {}
  void changePenAttr(const SPenAttr&) override { FLog.push_back(FName + ".changePenAttr"); }
  void changePenParam(const SPenParam&) override { FLog.push_back(FName + ".changePenParam"); }
  void changeRenderAttr(const SPenRenderAttr&, uint32_t AGroups) override {
    FLog.push_back(FName + ".changeRenderAttr(" + std::to_string(AGroups) + ")");
  }
  void changeGradeParam(const SGradeMapParam&) override {
    FLog.push_back(FName + ".changeGradeParam");
  }
  void setPenShapeObj(CPenShapeObj* ANib) override {
    FLog.push_back(FName + (ANib != nullptr ? ".setPenShapeObj(nib)" : ".setPenShapeObj(none)"));
  }

 private:
  TLog& FLog;
  std::string FName;
};

// Push targets that log stroke calls and hand out the two named renderers. PenNibObj returns the
// fake's own nib, which is why both renderers log "setPenShapeObj(nib)".
class FakeTargets final : public IPaintPushTargets {
 public:
  explicit FakeTargets(TLog& ALog) : FLog(ALog), F5(ALog, "r5"), F4(ALog, "r4") {}
  void WriteStroke(const TPaintParam& AParam) override {
    FLog.push_back("stroke.Write");
    // The last density the stroke received is kept so tests can tell whether an edit reached the
    // stroke; the initial -1 means WriteStroke was never called.
    LastDensity = AParam.FDensity;
  }
  void switchGradation(bool AOn) override {
    FLog.push_back(std::string("stroke.switchGradation(") + (AOn ? "1)" : "0)"));
  }
  void switchScreenTone(bool AOn) override {
    FLog.push_back(std::string("stroke.switchScreenTone(") + (AOn ? "1)" : "0)"));
  }
  CPenShapeObj* PenNibObj() override { return &FNib; }
  IPenRenderTarget& PenRender5() override { return F5; }
  IPenRenderTarget& PenRender() override { return F4; }
  Single LastDensity = -1;

 private:
  TLog& FLog;
  FakeRender F5;
  FakeRender F4;
  CPenShapeObj FNib;
};

// The document window link. Playing, HasMngr and Level are set per test, and only UpdateControls,
// updateEventProcs and the two manager calls are logged.
class FakeWindow final : public IPaintDispatchWindow {
 public:
  explicit FakeWindow(TLog& ALog) : FLog(ALog) {}
  bool EventPlaying() const override { return Playing; }
  bool HasStrokeMngr() const override { return HasMngr; }
  ePaintLevel ActPaintLevel() const override { return Level; }
  void SetStrokeMngr4Param(const SStrokeParam&) override { FLog.push_back("mngr4.setParam"); }
  void SetStrokeMngr5Param(const SStrokeParam&) override { FLog.push_back("mngr5.setParam"); }
  void UpdateControls() override { FLog.push_back("window.UpdateControls"); }
  void updateEventProcs(bool AForceEnd) override {
    FLog.push_back(std::string("window.updateEventProcs(") + (AForceEnd ? "1)" : "0)"));
  }
  bool Playing = false;
  bool HasMngr = true;
  // PAINT_LEVEL_Qr5 with a manager present is the default, which is why a default push logs
  // "mngr5.setParam".
  ePaintLevel Level = PAINT_LEVEL_Qr5;

 private:
  TLog& FLog;
};

// The brush drop-down's working copy: each write stores, then the list's
// change event reaches the dispatch as FDrpPenMtd.
class FakeWorking final : public IBrushWorkingCopy {
 public:
  // Param starts as pmPencil5, the same mode as ListMode and the host's tdPencil5 tool, so the
  // first brush-list change finds the brush, the list and the tool in agreement.
  explicit FakeWorking(TLog& ALog) : Param(pmPencil5), FLog(ALog) {}
  TPaintParam* AliasParam() override { return &Param; }
  bool IsEmpty() const override { return Empty; }
  void SetAliasParam(TPaintParamType AType, Single AValue) override {
    paintDispatchFakes::StoreValue(Param, AType, AValue);
    Written(AType);
  }
  void SetAliasParam(TPaintParamType AType, bool AValue) override {
    paintDispatchFakes::StoreValue(Param, AType, AValue);
    Written(AType);
  }
  void SetAliasParam(TPaintParamType AType, TInterpolateType AValue) override {
    Param.SetInterpolateType(AValue);
    Written(AType);
  }
  void SetAliasParam(TPaintParamType AType, TPaintAirMap AValue) override {
    Param.SetAirMap(AValue);
    Written(AType);
  }
  void SetAliasParam(TPaintParamType AType, const std::u16string& AValue) override {
    Param.SetItemName(AValue);
    Written(AType);
  }
  // A new nib shape is recorded as a ppRadius write, and the nib-choice test expects exactly that
  // single entry in Writes.
  void SetAliasShape(const CPenShapeObj&) override { Written(ppRadius); }
  // Saving is only logged and always reports success, so tests count saves by the number of
  // "SaveAlias" entries.
  bool SaveAlias() override {
    FLog.push_back("SaveAlias");
    return true;
  }
  void ChangePaintMode(TPaintMode AMode) override {
    ListMode = AMode;
    FLog.push_back("list.ChangePaintMode");
  }
  TPaintMode PaintModeOf() const override { return ListMode; }
  void ReselectIndex() override {}
  void UpdateLayout() override {}

  TPaintParamDispatch* Dispatch = nullptr;
  TPaintParam Param;
  TPaintMode ListMode = pmPencil5;
  bool Empty = false;
  std::vector<TPaintParamType> Writes;

 private:
  // The type is recorded before the change event is raised, so the dispatch reacts to a store that
  // is already in Param. While Dispatch is null, writes are recorded and raise no event.
  void Written(TPaintParamType AType) {
    Writes.push_back(AType);
    if (Dispatch != nullptr) Dispatch->PaintParamChange(TBrushControl::FDrpPenMtd);
  }
  TLog& FLog;
};

// A host whose tool, sub mode and gradation attributes are stored and readable by tests. Frames
// switches the dispatch to option frames, Play switches it to the host-playback path, and the
// gradation and tone counts of 1 give those handlers a set to work on.
class FakeHost final : public IPaintDispatchHost {
 public:
  explicit FakeHost(TLog& ALog) : FLog(ALog) {}
  TToolDetail ToolMode() const override { return Tool; }
  void ChangeToolMode(TToolDetail ATool) override {
    Tool = ATool;
    FLog.push_back("host.ChangeToolMode");
  }
  void SetToolSubMode(TToolSubKind ASubKind) override {
    SubMode = ASubKind;
    FLog.push_back("host.SetToolSubMode");
    // When a status is linked, this records whether psToolModeUpdate is held at the moment the sub
    // mode is stored.
    if (Stat != nullptr) SubModeGuarded.push_back(Stat->Contains(psToolModeUpdate));
  }
  bool IsPlay() const override { return Play; }
  bool UseOptionFrames() const override { return Frames; }
  void OptionFrameValueChange(TBrushControl) override {
    FLog.push_back("host.OptionFrameValueChange");
  }
  void UpdateOptionView(bool) override {}
  void UpdatePenNibView() override {}
  void UpdatePenMtdView() override {}
  Single NibGaugeDisplayScale() const override { return 1; }
  bool DrawToolAutoSave() const override { return AutoSave; }
  // Counted rather than logged, so the nib-control test can check each sender for 0 or 1 clears.
  void ClearNibListSelection() override { ++NibSelectionCleared; }
  void ShowBrushControls() override {}
  bool GradationChecked() const override { return false; }
  bool ToneChecked() const override { return false; }
  int32_t GradationCount() const override { return 1; }
  int32_t ToneCount() const override { return 1; }
  SGradAttr LoadAliasAttributes() const override { return Attr; }
  void StoreAliasAttributes(const SGradAttr& AAttr) override { Attr = AAttr; }
  void SyncGradationSelection(TBrushControl) override {}
  bool IsUsingSpecialGrad() const override { return false; }
  void ShowGradAttr(const SGradAttr&, bool) override {}
  bool PenMtdVisible() const override { return true; }
  bool GradVisible() const override { return false; }
  std::u16string SelectedGradationName() const override { return u""; }
  void SetSelectedGradationName(const std::u16string&) override {}
  void InitBrushFrame() override {}
  void SetFrameSubmode(TSubPaintMode) override { FLog.push_back("host.SetFrameSubmode"); }
  TNumMngr* FrameNibModel(TNibModelKind) override { return nullptr; }
  bool TurnFrameNibGauge(Single) override { return false; }

  TToolDetail Tool = tdPencil5;
  TToolSubKind SubMode = tskDrawLocus;
  bool Play = false;
  bool Frames = false;
  bool AutoSave = true;
  int32_t NibSelectionCleared = 0;
  // The stored gradation is gtRot with repeat count 3. ReadGradAttr shows it with FBtnGradRad
  // down, and the attribute test checks that these two values survive.
  SGradAttr Attr{false, gtRot, gmNormal, grTimes, 3};
  // The tool window's guards, to see what a handler holds while it calls out.
  const TPaletteStatus* Stat = nullptr;
  std::vector<bool> SubModeGuarded;

 private:
  TLog& FLog;
};

// A classic-layout tool window with the pencil, a brush loaded into the
// controls and a document window at PAINT_LEVEL_Qr5 attached.
struct Fixture {
  TLog Log;
  FakeTargets Targets{Log};
  FakeWorking Working{Log};
  FakeHost Host{Log};
  FakeWindow Window{Log};
  TPaletteStatus PalStat;
  TPaintParamDispatch Dispatch{PalStat, Targets, Working, Host};
  // The dispatch is linked to the working copy before the first brush-list change, so that change
  // reads the brush into the controls. It runs before SetWindow, and clearing Log and Writes
  // afterwards leaves each test with only its own calls.
  Fixture() {
    Working.Dispatch = &Dispatch;
    Dispatch.PaintParamChange(TBrushControl::FDrpPenMtd);
    Dispatch.SetWindow(&Window);
    Log.clear();
    Working.Writes.clear();
  }
};

// One full push in the order the dispatch performs it: the stroke write, gradation and screen tone
// switched off (the host reports neither checked), the Qr5 manager, then the same five calls on r5
// and on r4, each render attribute call with group mask 7.
const TLog kOnePush = {
    "stroke.Write",           "stroke.switchGradation(0)", "stroke.switchScreenTone(0)",
    "mngr5.setParam",         "r5.changePenAttr",          "r5.changePenParam",
    "r5.changeRenderAttr(7)", "r5.changeGradeParam",       "r5.setPenShapeObj(nib)",
    "r4.changePenAttr",       "r4.changePenParam",         "r4.changeRenderAttr(7)",
    "r4.changeGradeParam",    "r4.setPenShapeObj(nib)",
};

// With every default in place, DispatchPaintParam produces exactly kOnePush.
TEST(PaintDispatch, OnePushWritesTheStrokeThenTheDocumentThenBothRenderers) {
  Fixture f;
  f.Dispatch.DispatchPaintParam();
  EXPECT_EQ(f.Log, kOnePush);
}

// Each paint level sends the parameters to its own manager: Qr5 to mngr5 and Qr4 to mngr4. Qr2,
// Qr1, and a window without a manager send to none.
TEST(PaintDispatch, TheStrokeManagerOfThePaintLevelTakesTheParameters) {
  struct Case {
    ePaintLevel Level;
    bool HasMngr;
    const char* Expected;  // nullptr: no manager call
  };
  const Case cases[] = {
      {PAINT_LEVEL_Qr5, true, "mngr5.setParam"}, {PAINT_LEVEL_Qr4, true, "mngr4.setParam"},
      {PAINT_LEVEL_Qr2, true, nullptr},          {PAINT_LEVEL_Qr1, true, nullptr},
      {PAINT_LEVEL_Qr5, false, nullptr},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Window.Level = c.Level;
    f.Window.HasMngr = c.HasMngr;
    f.Dispatch.ApplyPaintParam();
    const auto mngr = std::find_if(f.Log.begin(), f.Log.end(),
                                   [](const std::string& s) { return s.rfind("mngr", 0) == 0; });
    if (c.Expected == nullptr) {
      EXPECT_EQ(mngr, f.Log.end()) << int(c.Level);
      // Without a manager call the push is kOnePush minus one entry; for example, 14 calls become
      // 13.
      EXPECT_EQ(f.Log.size(), kOnePush.size() - 1);
    } else {
      ASSERT_NE(mngr, f.Log.end()) << int(c.Level);
      EXPECT_EQ(*mngr, c.Expected);
      // Index 3 places the manager call after "stroke.Write" and the two switch calls, before any
      // renderer call.
      EXPECT_EQ(mngr - f.Log.begin(), 3);
    }
  }
}

// With no window, or while the window plays events, none of the three push methods logs anything.
// Without a window DispatchOpaque still stores the density in the working copy, but during
// playback it stores nothing.
TEST(PaintDispatch, NothingIsPushedWithoutAWindowOrDuringPlayback) {
  {
    Fixture f;
    f.Dispatch.SetWindow(nullptr);
    f.Dispatch.DispatchPaintParam();
    f.Dispatch.ApplyPaintParam();
    f.Dispatch.DispatchGradToneParam();
    EXPECT_TRUE(f.Log.empty());
    // The opacity still reaches the working copy without a window.
    f.Dispatch.DispatchOpaque(0.25f);
    EXPECT_FLOAT_EQ(f.Working.Param.FDensity, 0.25f);
    EXPECT_TRUE(std::none_of(f.Log.begin(), f.Log.end(),
                             [](const std::string& s) { return s == "stroke.Write"; }));
  }
  {
    Fixture f;
    f.Window.Playing = true;
    const Single before = f.Working.Param.FDensity;
    f.Dispatch.DispatchPaintParam();
    f.Dispatch.ApplyPaintParam();
    f.Dispatch.DispatchGradToneParam();
    f.Dispatch.DispatchOpaque(0.25f);
    EXPECT_TRUE(f.Log.empty());
    EXPECT_EQ(f.Working.Param.FDensity, before);
    // An edit of the opacity while events play changes the working copy, the
    // stroke keeps the replayed brush.
    f.Dispatch.NumToolDens.SetValue(40);
    EXPECT_FLOAT_EQ(f.Working.Param.FDensity, 0.4f);
    EXPECT_EQ(f.Targets.LastDensity, -1);
  }
}

// An opacity edit of 50 writes only ppDensity, saves once (FakeHost has AutoSave on) and writes
// the stroke once with 0.5.
TEST(PaintDispatch, OpacityEditWritesSavesAndPushesOnce) {
  Fixture f;
  f.Dispatch.NumToolDens.SetValue(50);
  EXPECT_FLOAT_EQ(f.Working.Param.FDensity, 0.5f);
  EXPECT_EQ(f.Working.Writes, std::vector<TPaintParamType>{ppDensity});
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "SaveAlias"), 1);
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "stroke.Write"), 1);
  EXPECT_FLOAT_EQ(f.Targets.LastDensity, 0.5f);
  // DispatchOpaque goes the same way through the list's change event.
  f.Log.clear();
  // DispatchOpaque takes the same route through the working copy's change event and also moves the
  // control: 0.75 shows as 75.
  f.Dispatch.DispatchOpaque(0.75f);
  EXPECT_FLOAT_EQ(f.Targets.LastDensity, 0.75f);
  EXPECT_EQ(f.Dispatch.NumToolDens.GetValue(), 75);
}

// Every sender forgets the remembered nib row (index -1), but only the nib-shape controls clear
// the host's nib list selection. FAspRot clears it while NumNibRot does not.
TEST(PaintDispatch, NibControlsClearTheNibListSelection) {
  struct Case {
    TBrushControl Sender;
    bool Clears;
  };
  const Case cases[] = {
      {TBrushControl::FAspRot, true},        {TBrushControl::FDrpAirMap, true},
      {TBrushControl::NumNibRadius, true},   {TBrushControl::NumNibShpScl, true},
      {TBrushControl::NumNibMinRad, true},   {TBrushControl::FBtnToolAA, true},
      {TBrushControl::NumBrushSpace, false}, {TBrushControl::NumBrushEfct1, false},
      {TBrushControl::FBtnPresDens, false},  {TBrushControl::NumNibRot, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    CPenShapeObj nib;
    // Choosing row 3 first makes sure there is a remembered index for the sender to drop.
    f.Dispatch.FLstPenNibChange(3, &nib);
    ASSERT_EQ(f.Dispatch.OldNibIndex(), 3);
    f.Host.NibSelectionCleared = 0;
    f.Dispatch.PaintParamChange(c.Sender);
    EXPECT_EQ(f.Host.NibSelectionCleared, c.Clears ? 1 : 0) << int(c.Sender);
    EXPECT_EQ(f.Dispatch.OldNibIndex(), -1) << int(c.Sender);
  }
}

// With option frames on, or with a tool that has no paint mode (tdZoom), a control edit is only
// forwarded to the host and nothing is written to the brush.
TEST(PaintDispatch, FramesOrAToolWithoutPaintModeForwardEveryChange) {
  for (const bool frames : {true, false}) {
    Fixture f;
    f.Host.Frames = frames;
    if (!frames) f.Host.Tool = tdZoom;
    f.Dispatch.NumBrushSpace.SetValue(50);
    EXPECT_EQ(f.Log, TLog{"host.OptionFrameValueChange"});
    EXPECT_TRUE(f.Working.Writes.empty());
  }
}

// While the host plays, a control edit is neither forwarded, written nor logged.
TEST(PaintDispatch, PlaybackOfTheToolWindowIgnoresControlChanges) {
  Fixture f;
  f.Host.Play = true;
  f.Dispatch.NumBrushSpace.SetValue(50);
  EXPECT_TRUE(f.Log.empty());
  EXPECT_TRUE(f.Working.Writes.empty());
}

// Stroke-method values outside 0..6 (here 7 and -1) are dropped without any call, and FDrpSubMode
// keeps spmDrawLocus.
TEST(PaintDispatch, StrokeMethodAboveSixIsIgnored) {
  Fixture f;
  f.Dispatch.SetStrokeOpt(7);
  f.Dispatch.SetStrokeOpt(-1);
  EXPECT_TRUE(f.Log.empty());
  EXPECT_EQ(f.Dispatch.FDrpSubMode, spmDrawLocus);

  f.Dispatch.SetStrokeOpt(spmDrawLine);
  // A valid method sets the host's tool sub mode, refreshes the window's controls and ends event
  // processing with the force flag set.
  EXPECT_EQ(f.Log,
            (TLog{"host.SetToolSubMode", "window.UpdateControls", "window.updateEventProcs(1)"}));
  EXPECT_EQ(f.Host.SubMode, SubPaintModeToSubKind(spmDrawLine));

  f.Log.clear();
  // With option frames the frame's sub mode is set instead, and the window's controls are not
  // refreshed.
  f.Host.Frames = true;
  f.Dispatch.SetStrokeOpt(spmDrawPolygon);
  EXPECT_EQ(f.Log, (TLog{"host.SetFrameSubmode", "window.updateEventProcs(1)"}));
}

// Starting at 30 degrees, one clockwise step gives exactly 45 and one anticlockwise step returns
// exactly 30. Exact equality shows that no rounding builds up. Each step writes the stroke once.
TEST(PaintDispatch, OneRotationStepTurnsTheNibByExactlyFifteenDegrees) {
  Fixture f;
  f.Dispatch.FAspRot.Values.Rotation = 30;
  f.Dispatch.SetPenNibRotCW();
  EXPECT_EQ(f.Dispatch.FAspRot.Values.Rotation, 45.0f);
  EXPECT_EQ(f.Working.Param.FRotation, 45.0f);
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "stroke.Write"), 1);
  f.Dispatch.SetPenNibRotACW();
  EXPECT_EQ(f.Dispatch.FAspRot.Values.Rotation, 30.0f);
  EXPECT_EQ(f.Working.Param.FRotation, 30.0f);
}

// At ValueMax the next-size step still returns true but stays at the maximum. The previous-size
// step lowers the radius and writes the new value into the brush.
TEST(PaintDispatch, NibSizeStepsStayInsideTheModel) {
  Fixture f;
  f.Dispatch.NumNibRadius.SetValue(f.Dispatch.NumNibRadius.ValueMax());
  EXPECT_TRUE(f.Dispatch.SetPenNibSizeNext(false));
  EXPECT_EQ(f.Dispatch.NumNibRadius.GetValue(), f.Dispatch.NumNibRadius.ValueMax());
  const float top = f.Dispatch.NumNibRadius.GetValue();
  EXPECT_TRUE(f.Dispatch.SetPenNibSizePrev(false));
  EXPECT_LT(f.Dispatch.NumNibRadius.GetValue(), top);
  EXPECT_EQ(f.Working.Param.FRadius, f.Dispatch.NumNibRadius.GetValue());
  // Shift steps the minimum radius by ten of its steps.
  f.Dispatch.NumNibMinRad.SetValue(20);
  EXPECT_TRUE(f.Dispatch.SetPenNibSizeNext(true));
  EXPECT_EQ(f.Dispatch.NumNibMinRad.GetValue(), 30);
}

// Once the brush carries a bitmap nib shape, a radius edit writes no ppRadius.
TEST(PaintDispatch, BitmapNibRadiusEditWritesNothing) {
  Fixture f;
  const uint8_t ink[4] = {255, 255, 255, 255};
  // The image is set on Param directly, which raises no change event.
  f.Working.Param.SetShapeImage(ink, sSize{2, 2});
  f.Working.Writes.clear();
  f.Dispatch.NumNibRadius.SetValue(42);
  EXPECT_TRUE(std::find(f.Working.Writes.begin(), f.Working.Writes.end(), ppRadius) ==
              f.Working.Writes.end());
}

// With no type button down the gradation keeps its stored type; the count
// gtMaxNum is no type a gradation or a gradation set file can hold.
TEST(PaintDispatch, GradAttrChangeWithNoTypeDownKeepsTheStoredType) {
  // Releasing every type button keeps the stored gtRot and repeat count 3. Pressing the circle and
  // endless buttons then stores gtGrade with grEndless repetition.
  Fixture f;
  f.Dispatch.ReadGradAttr();
  EXPECT_TRUE(f.Dispatch.GradAttr.FBtnGradRad);
  f.Dispatch.GradAttr.FBtnGradRad = false;
  f.Dispatch.GradAttrChange();
  EXPECT_EQ(f.Host.Attr.gradType, gtRot);
  EXPECT_EQ(f.Host.Attr.gradRepCnt, 3);
  f.Dispatch.GradAttr.FBtnGradCir = true;
  f.Dispatch.GradAttr.FBtnGradInf = true;
  f.Dispatch.GradAttrChange();
  EXPECT_EQ(f.Host.Attr.gradType, gtGrade);
  EXPECT_EQ(f.Host.Attr.gradRep, grEndless);
}

// A rename is applied only while FSupportParams carries the ppItemName bit; without the bit the
// name stays as it was.
TEST(PaintDispatch, RenamingAnUnsupportedNameChangesNothing) {
  Fixture f;
  f.Working.Param.FSupportParams &= ~ParamBit(ppItemName);
  const std::u16string before = f.Working.Param.FItemName;
  f.Dispatch.EdtToolName = u"renamed";
  f.Dispatch.ToolNameChange(TBrushControl::EdtToolName);
  EXPECT_EQ(f.Working.Param.FItemName, before);
  f.Working.Param.FSupportParams |= ParamBit(ppItemName);
  f.Dispatch.ToolNameChange(TBrushControl::EdtToolName);
  EXPECT_EQ(f.Working.Param.FItemName, u"renamed");
}

// Choosing a nib writes it into the brush, and that write comes back as a
// brush change that forgets the remembered nib; the nib just chosen stays
// remembered all the same (the nib pop-up opens on it), until a nib control
// is edited.
TEST(PaintDispatch, AChosenNibStaysRememberedAfterItsShapeIsTaken) {
  // Choosing nib row 4 writes the shape once and leaves two stroke writes in the log, yet index 4
  // stays remembered. Only the later minimum-radius edit drops it to -1.
  Fixture f;
  CPenShapeObj nib;
  f.Dispatch.FLstPenNibChange(4, &nib);
  EXPECT_EQ(f.Working.Writes, std::vector<TPaintParamType>{ppRadius});
  EXPECT_EQ(f.Dispatch.OldNibIndex(), 4);
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "stroke.Write"), 2);
  f.Dispatch.NumNibMinRad.SetValue(40);
  EXPECT_EQ(f.Dispatch.OldNibIndex(), -1);

  // A tool without a paint mode remembers the row and takes no nib.
  Fixture g;
  // For a tool without a paint mode, the row is remembered but nothing is written.
  g.Host.Tool = tdZoom;
  g.Dispatch.FLstPenNibChange(2, &nib);
  EXPECT_TRUE(g.Working.Writes.empty());
  EXPECT_EQ(g.Dispatch.OldNibIndex(), 2);
}

// The tool follows the brush list's own paint mode: to the chosen brush's
// when it can be read, else the list, and so the tool, stay as they were.
TEST(PaintDispatch, AChosenBrushBringsTheToolOfTheListsPaintMode) {
  // Only a readable mode switches the list and the tool (pmAirBrush4 to tdAirBrush4). An
  // unreadable one leaves the list at pmWaterColor5 and the tool at tdWaterColor5, whatever value
  // brushMode holds, and no guard is left held.
  struct Case {
    const char* name;
    bool hasMode;
    TPaintMode brushMode;  // as the caller read it, or a stale value
    TToolDetail tool;
    bool listSwitched;
  };
  const Case cases[] = {
      {"readable", true, pmAirBrush4, tdAirBrush4, true},
      {"unreadable", false, pmBlur4, tdWaterColor5, false},
      {"unreadable, default value", false, TPaintMode{}, tdWaterColor5, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Working.ListMode = pmWaterColor5;
    f.Host.Tool = tdWaterColor5;
    f.Dispatch.FLstPenMtdChange(c.hasMode, c.brushMode);
    EXPECT_EQ(f.Host.Tool, c.tool) << c.name;
    EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "list.ChangePaintMode"), c.listSwitched ? 1 : 0)
        << c.name;
    EXPECT_TRUE(f.PalStat.Empty()) << c.name;
  }
}

// The handlers hold their guards in the tool window's one set: a guard held
// by another part (the tool change, the option view) stops the handler, the
// handler leaves it held, and a handler drops its own on the way out.
TEST(PaintDispatch, GuardsLiveInTheToolWindowsSharedStatus) {
  CPenShapeObj nib;
  // Each case pairs a handler with the guard it takes and a check that shows whether it acted. The
  // tone and gradation checks count any log entry as acting.
  struct Case {
    const char* name;
    TPaletteState state;
    std::function<void(Fixture&)> act;
    std::function<bool(const Fixture&)> acted;
  };
  const Case cases[] = {
      {"brush control", psPaintParamChange,
       [](Fixture& f) { f.Dispatch.NumBrushSpace.SetValue(73); },
       [](const Fixture& f) { return !f.Working.Writes.empty(); }},
      {"brush choice", psPenMtdUpdate,
       [](Fixture& f) { f.Dispatch.FLstPenMtdChange(true, pmAirBrush4); },
       [](const Fixture& f) { return f.Host.Tool == tdAirBrush4; }},
      {"nib choice", psNibShapeUpdate, [&nib](Fixture& f) { f.Dispatch.FLstPenNibChange(3, &nib); },
       [](const Fixture& f) { return f.Dispatch.OldNibIndex() == 3; }},
      {"stroke method", psToolModeUpdate,
       [](Fixture& f) { f.Dispatch.FDrpSubModeChange(spmDrawLine); },
       [](const Fixture& f) { return f.Host.SubMode == SubPaintModeToSubKind(spmDrawLine); }},
      {"tone", psToneUpdate, [](Fixture& f) { f.Dispatch.ToneChange(TBrushControl::FChkTone); },
       [](const Fixture& f) { return !f.Log.empty(); }},
      {"gradation", psGradientUpdate,
       [](Fixture& f) { f.Dispatch.GradientChange(TBrushControl::FChkGrad); },
       [](const Fixture& f) { return !f.Log.empty(); }},
      {"gradation attributes", psGradAttrUpdate,
       [](Fixture& f) {
         f.Dispatch.GradAttr.FBtnGradLine = true;
         f.Dispatch.GradAttrChange();
       },
       [](const Fixture& f) { return f.Host.Attr.gradType == gtLinear; }},
      {"name", psToolNameUpdate,
       [](Fixture& f) {
         f.Working.Param.FSupportParams |= ParamBit(ppItemName);
         f.Dispatch.EdtToolName = u"renamed";
         f.Dispatch.ToolNameChange(TBrushControl::EdtToolName);
       },
       [](const Fixture& f) { return f.Working.Param.FItemName == u"renamed"; }},
  };
  // First with the case's guard already held, the handler must do nothing and leave the guard in
  // place. Then on a fresh fixture it must act and leave the status empty.
  for (const Case& c : cases) {
    {
      Fixture f;
      f.PalStat.Include(c.state);
      c.act(f);
      EXPECT_FALSE(c.acted(f)) << c.name;
      EXPECT_TRUE(f.PalStat.Contains(c.state)) << c.name;
    }
    Fixture f;
    c.act(f);
    EXPECT_TRUE(c.acted(f)) << c.name;
    EXPECT_TRUE(f.PalStat.Empty()) << c.name;
  }

  // The stroke-method change holds psToolModeUpdate while it stores the
  // pointer mode, as a tool change does.
  Fixture f;
  // Linking the status lets FakeHost record whether psToolModeUpdate is held when the sub mode is
  // stored. The single true shows that it is held during the one store.
  f.Host.Stat = &f.PalStat;
  f.Dispatch.FDrpSubModeChange(spmDrawCurve);
  EXPECT_EQ(f.Host.SubModeGuarded, std::vector<bool>{true});
  // A brush edit during a tool change writes but does not count as changed:
  // nothing is saved.
  f.PalStat.Include(psToolModeUpdate);
  f.Dispatch.NumToolDens.SetValue(30);
  EXPECT_FLOAT_EQ(f.Working.Param.FDensity, 0.3f);
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "SaveAlias"), 0);
}

// The gauge's drop arrow opens the nib pop-up at the nib chosen last, once
// at a time; its close keeps the row picked only when it was accepted.
TEST(PaintDispatch, TheGaugesDropArrowOpensOneNibPopupAtTheNibChosenLast) {
  // A pop-up host whose Open follows Makes after each show, so a pop-up that could not be made
  // also leaves it closed.
  struct FakePopups final : IPenNibPopupHost {
    bool Open = false;
    bool Makes = true;
    std::vector<std::pair<TPoint, int32_t>> Shown;
    [[nodiscard]] bool PenNibPopupOpen() const override { return Open; }
    bool ShowPenNibPopup(TPoint APos, int32_t AIndex) override {
      Shown.emplace_back(APos, AIndex);
      Open = Makes;
      return Makes;
    }
  } popups;
  Fixture f;
  // With no pop-up host linked, the drop arrow opens nothing and returns false.
  EXPECT_FALSE(f.Dispatch.FAspRotShowPopup(TPoint{0, 0}));
  f.Dispatch.SetPenNibPopupHost(&popups);
  // Choosing row 3 with no nib object is enough to set the index the pop-up opens on.
  f.Dispatch.FLstPenNibChange(3, nullptr);
  ASSERT_TRUE(f.Dispatch.FAspRotShowPopup(TPoint{40, 50}));
  ASSERT_EQ(popups.Shown.size(), 1u);
  EXPECT_EQ(popups.Shown[0].first.x, 40);
  EXPECT_EQ(popups.Shown[0].first.y, 50);
  EXPECT_EQ(popups.Shown[0].second, 3);
  // A second press while it is open opens none.
  EXPECT_FALSE(f.Dispatch.FAspRotShowPopup(TPoint{40, 50}));
  EXPECT_EQ(popups.Shown.size(), 1u);
  // Cancelled: the index it opened with; accepted: the row picked.
  f.Dispatch.FPopPenNibPopupClose(false, 5, 3);
  EXPECT_EQ(f.Dispatch.OldNibIndex(), 3);
  f.Dispatch.FPopPenNibPopupClose(true, 5, 3);
  EXPECT_EQ(f.Dispatch.OldNibIndex(), 5);
  // A pop-up that could not be made: false.
  popups.Open = false;
  popups.Makes = false;
  // Creation is still attempted, at the new remembered row 5, and the failure is returned as
  // false.
  EXPECT_FALSE(f.Dispatch.FAspRotShowPopup(TPoint{0, 0}));
  EXPECT_EQ(popups.Shown.back().second, 5);
}

// The production links: the tool window's own stroke and renderers, and a
// document window at PAINT_LEVEL_Qr5 whose stroke manager takes the brush.
TEST(PaintDispatch, ThePushReachesTheRealStrokeAndTheDocumentsStrokeManager) {
  TLog log;
  // TToolPaintObjects stands in for the push targets here, so the stroke and renderers are the
  // tool window's own.
  TToolPaintObjects objects;
  FakeWorking working(log);
  FakeHost host(log);
  TPaletteStatus palStat;
  TPaintParamDispatch dispatch(palStat, objects, working, host);
  working.Dispatch = &dispatch;

  SRenderSettings settings;
  TDrawWindow window(settings);
  TPaper& paper = *window.paper();
  // A 40×30 paper at 72 put into QR5 paint mode is what gives the link a stroke manager and
  // PAINT_LEVEL_Qr5.
  ASSERT_TRUE(paper.eventEditCreate("doc", paper.FlowImage(), 40, 30, 72, false, false) &&
              paper.startPaintModeQR5());
  TDrawWindowPaintLink link(window, nullptr);
  EXPECT_FALSE(link.EventPlaying());
  EXPECT_TRUE(link.HasStrokeMngr());
  EXPECT_EQ(link.ActPaintLevel(), PAINT_LEVEL_Qr5);
  dispatch.SetWindow(&link);

  dispatch.DispatchOpaque(0.5f);
  EXPECT_FLOAT_EQ(objects.Stroke().getOpaque(), 0.5f);
  // The expected manager parameters come from the working copy's own Write, so the comparison does
  // not repeat the conversion. The last check pins the result: an opacity of 0.5 arrives as 500.
  SStrokeParam expected{};
  ASSERT_TRUE(working.Param.Write(expected));
  ASSERT_NE(paper.StrokeMngr5(), nullptr);
  EXPECT_EQ(paper.StrokeMngr5()->param().opaque, expected.opaque);
  EXPECT_EQ(expected.opaque, 500);
}

}  // namespace paintDispatch_test
