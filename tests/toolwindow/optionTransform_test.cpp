/*
 * Drives TOptionTransformState, the state behind the transform and ruler option panels, first
 * through fakes of its host, window, document, engine and frames that record every call, then
 * through a real TDrawWindow. SState wires the fakes together. The host hands out the window, the
 * window hands out the document, and the document hands out the engine only while a transform
 * runs. The fake frame reports each changed value back into FreeTransformFrameChange the way a
 * user's edit would. Including psOptionUpdate in the palette status makes value writes move
 * nothing, and most tests check that the status is empty again afterwards. The last group runs a
 * real selection transform and compares typed values, drags, apply and cancel against the engine's
 * marker points.
 */
#include "main/toolwindow/optionTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/toolwindow/optionTransformLinks.h"
#include "main/transform/selectTransform.h"

namespace optionTransform_test {

// Pi as a float, so expected radians are computed in the same precision as the code under test.
constexpr Single kPiF = 3.14159265358979323846f;

// One recorded call: the transform command, its two values and the angle in radians.
struct SCommand {
  eTransformCommand command;
  Single u, v, angle;
};

// Records each changeTransformParam call and counts the saves of start points. It keeps the last
// scale, angle and proportional flag it was given, and answers with a fixed anchor and fixed
// distortions.
class FakeEngine : public IOptionTransformEngine {
 public:
  [[nodiscard]] sFPos Anchor() const override { return anchor; }
  void changeTransformParam(eTransformCommand ACommand, Single AU, Single AV,
                            Single AAngle) override {
    commands.push_back(SCommand{ACommand, AU, AV, AAngle});
  }
  void saveTransStartPoints() override { ++saves; }
  void SetScaleW(Single AValue) override { scaleW = AValue; }
  void SetScaleH(Single AValue) override { scaleH = AValue; }
  void SetLastOptAngle(Single ARadians) override { lastOptAngle = ARadians; }
  void SetForceScaleProportionally(bool AValue) override { proportional = AValue; }
  [[nodiscard]] Single DistortionH() const override { return distH; }
  [[nodiscard]] Single DistortionV() const override { return distV; }

  sFPos anchor{12, 34};
  std::vector<SCommand> commands;
  int32_t saves = 0;
  // -1 marks a setter that was never called. The two distortions differ so that a shear case can
  // tell which of them it kept.
  Single scaleW = -1, scaleH = -1, lastOptAngle = -1, distH = 0.25f, distV = -0.5f;
  bool proportional = false;
};

// Hands out its engine only while running is true, records doTransform calls, and logs each ruler
// event as "name:index" while keeping that event's argument for later checks.
class FakeDocument : public IOptionTransformDocument {
 public:
  [[nodiscard]] IOptionTransformEngine* FreeTransformer() override {
    return running ? &engine : nullptr;
  }
  [[nodiscard]] sSize PaperSize() const override { return paper; }
  bool doTransform(eTransformCommand ACommand, Single AX, Single AY, Single AAngle) override {
    transforms.push_back(SCommand{ACommand, AX, AY, AAngle});
    return true;
  }
  // x0 = 1 of this rectangle is what appears in the logged "StartMergeThread110".
  [[nodiscard]] sRect LastUpdateRect() const override { return sRect{1, 2, 3, 4}; }
  [[nodiscard]] TRulerData* getActiveRulerData() const override { return ruler; }
  bool eventPersRot(int32_t AIndex, Single, bool) override { return Log("PersRot", AIndex); }
  bool eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool) override {
    angle = AAngle;
    return Log("ParallelRulerEdit", AIndex);
  }
  bool eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay, bool) override {
    snapWay = ASnapWay;
    return Log("ParallelChangeSnapWay", AIndex);
  }
  bool eventCircleRulerEditOpt(int32_t AIndex, Single AAngle, const sFSize& ARadius,
                               bool) override {
    angle = AAngle;
    radius = ARadius;
    return Log("CircleRulerEditOpt", AIndex);
  }
  bool eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool) override {
    dens = ADens;
    return Log("RulerChangeDens", AIndex);
  }
  bool Log(const char* AWhat, int32_t AIndex) {
    events.push_back(std::string(AWhat) + ":" + std::to_string(AIndex));
    return true;
  }

  FakeEngine engine;
  bool running = true;
  sSize paper{101, 100};
  std::vector<SCommand> transforms;
  TRulerData* ruler = nullptr;
  std::vector<std::string> events;
  Single angle = 0;
  sFSize radius{0, 0};
  // 0xFF marks a snap direction that no event has set.
  uint8_t snapWay = 0xFF, dens = 0;
};

// Appends a readable line for every call to log, so tests compare the exact order of window calls.
// Document() returns null when hasDocument is false.
class FakeWindow : public IOptionTransformWindow {
 public:
  [[nodiscard]] IOptionTransformDocument* Document() override {
    return hasDocument ? &document : nullptr;
  }
  void Update() override { log.push_back("Update"); }
  void UpdatePaperView() override { log.push_back("UpdatePaperView"); }
  void StartMergeThread(const sRect& R, bool AUpdateList, bool AForce) override {
    log.push_back("StartMergeThread" + std::to_string(R.x0) + std::to_string(AUpdateList) +
                  std::to_string(AForce));
  }
  void transformEnd(bool AApply) override {
    log.push_back(AApply ? "transformEnd(apply)" : "transformEnd(cancel)");
  }
  void setPerspectiveRatio(uint32_t ARatio) override {
    log.push_back("setPerspectiveRatio" + std::to_string(ARatio));
  }
  void TransformFlipLR() override { log.push_back("FlipLR"); }
  void TransformFlipTB() override { log.push_back("FlipTB"); }
  void changeTransformParamStart() override { log.push_back("ParamStart"); }
  void changeTransformParamEnd() override { log.push_back("ParamEnd"); }
  void setIsRulerEditing(bool AEditing) override {
    log.push_back(AEditing ? "RulerEditing(on)" : "RulerEditing(off)");
  }
  void makeRulerImage() override { log.push_back("makeRulerImage"); }
  void BltPaperView() override { log.push_back("BltPaperView"); }
  void Repaint() override { log.push_back("Repaint"); }

  FakeDocument document;
  bool hasDocument = true;
  std::vector<std::string> log;
};

class TFakeHost;

// A frame whose value writes report like a user's, as the real frame's
// models do.
class FakeTransformFrame : public IFreeTransformFrame {
 public:
  // A control that was never written reads as 0.
  [[nodiscard]] double Value(TOptionSender AControl) const override {
    auto it = values.find(AControl);
    return it != values.end() ? it->second : 0.0;
  }
  [[nodiscard]] bool Checked(TOptionSender AControl) const override {
    return AControl == TOptionSender::TransFix && fix;
  }
  [[nodiscard]] int32_t ItemIndex(TOptionSender) const override { return 0; }
  // Every write is recorded, but only a write that changes the value stores it and reports it. A
  // write equal to the shown value therefore causes no FreeTransformFrameChange, which the
  // write-back tests depend on.
  void SetValue(TOptionSender AControl, double AValue) override {
    writes.push_back(AControl);
    if (Value(AControl) == AValue) return;
    values[AControl] = AValue;
    if (report) report(AControl);
  }
  [[nodiscard]] Single FixedRatio() const override { return ratio; }
  // Records width, height, anchor Y and anchor X in the order received, then resets the controls
  // to that anchor with 100 % scale and no rotation.
  void initView(int32_t AWidth, int32_t AHeight, Single AAnchorY, Single AAnchorX) override {
    init = {double(AWidth), double(AHeight), AAnchorY, AAnchorX};
    values[TOptionSender::TransX] = AAnchorX;
    values[TOptionSender::TransY] = AAnchorY;
    values[TOptionSender::TransWidth] = 100;
    values[TOptionSender::TransHeight] = 100;
    values[TOptionSender::TransRot] = 0;
  }

  std::map<TOptionSender, double> values{{TOptionSender::TransWidth, 100},
                                         {TOptionSender::TransHeight, 100}};
  bool fix = false;
  Single ratio = 1;
  std::vector<TOptionSender> writes;
  std::vector<double> init;
  std::function<void(TOptionSender)> report;
};

// Checked answers the lock flag and ItemIndex answers snapWay whatever control is asked. initView
// records the ruler shown and whether its editing copy was requested.
class FakeRulerFrame : public IRulerFrame {
 public:
  [[nodiscard]] double Value(TOptionSender AControl) const override {
    auto it = values.find(AControl);
    return it != values.end() ? it->second : 0.0;
  }
  [[nodiscard]] bool Checked(TOptionSender) const override { return lock; }
  [[nodiscard]] int32_t ItemIndex(TOptionSender) const override { return snapWay; }
  [[nodiscard]] bool Visible() const override { return visible; }
  void SetVisible(bool AVisible) override { visible = AVisible; }
  [[nodiscard]] bool IsEditing() const override { return editing; }
  void initView(TRulerData* ARuler, bool AUseEditData) override {
    shown = ARuler;
    useEditData = AUseEditData;
  }

  std::map<TOptionSender, double> values;
  bool lock = false, visible = true, editing = false, useEditData = false;
  int32_t snapWay = 0;
  TRulerData* shown = nullptr;
};

// Answers the state's questions from public fields that each test sets before it acts.
class TFakeHost : public IOptionTransformHost {
 public:
  [[nodiscard]] bool IsPlay() const override { return play; }
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return subMode; }
  [[nodiscard]] IOptionTransformWindow* Window() override {
    // A real window adapter, once installed, takes precedence over the fake window.
    if (link != nullptr) return link;
    return hasWindow ? &window : nullptr;
  }
  [[nodiscard]] IFreeTransformFrame& FreeTransformFrame() override { return frame; }
  [[nodiscard]] IRulerFrame& RulerFrame() override { return ruler; }
  // Records true only when a redraw was asked while psOptionUpdate was absent, which shows whether
  // the state released its guard before rebuilding the view. palStat must be set first, which
  // SState does.
  void UpdateOptionView(bool ARedraw) override {
    updates.push_back(ARedraw && !palStat->Contains(psOptionUpdate));
  }
  void SetPanelEnabled(TTextEditPanel APanel, bool AEnabled) override {
    panels[int32_t(APanel)] = AEnabled ? 1 : 0;
  }

  bool play = false;
  bool hasWindow = true;
  TToolSubKind subMode = tskTransformSelection;
  FakeWindow window;
  IOptionTransformWindow* link = nullptr;
  FakeTransformFrame frame;
  FakeRulerFrame ruler;
  std::vector<bool> updates;
  // -1 marks a panel that was never set, so the text-edit test can tell that every panel was
  // written.
  std::array<int, kTextEditPanelCount> panels{-1, -1, -1, -1, -1, -1, -1};
  TPaletteStatus* palStat = nullptr;
};

// The members are initialised in declaration order, so palStat and host exist before state takes
// references to them. The constructor body then gives the host the status and routes frame reports
// into the state.
struct SState {
  SState() : state(palStat, host) {
    host.palStat = &palStat;
    host.frame.report = [this](TOptionSender s) { state.FreeTransformFrameChange(s); };
  }
  std::vector<SCommand>& engineCommands() { return host.window.document.engine.commands; }
  std::vector<SCommand>& transforms() { return host.window.document.transforms; }
  TPaletteStatus palStat;
  TFakeHost host;
  TOptionTransformState state;
};

// ---------------------------------------------------------------------------
// The classic values

TEST(OptionTransform, ClassicValuesDriveTheTransformByTheirRole) {
  // One typed value: whether width and height are linked, the model written, the command and
  // values expected, and the two scale models afterwards.
  struct SCase {
    const char* name;
    bool linked;
    TOptionSender sender;
    float typed;
    eTransformCommand command;
    Single u, v;
    float width, height;  // the two scale models afterwards
  };
  // 10° in float radians, as the skew command carries it.
  const Single shear10 = 10.0f * kPiF / 180.0f;
  const SCase cases[] = {
      {"linked width", true, TOptionSender::OptScaleW, 50, tcScale, 50, 50, 50, 50},
      {"linked height", true, TOptionSender::OptScaleH, 40, tcScale, 40, 40, 40, 40},
      {"free width", false, TOptionSender::OptScaleW, 50, tcScale, 50, 100, 50, 100},
      {"width 0", false, TOptionSender::OptScaleW, 0, tcScale, 0.1f, 100, 0.1f, 100},
      {"linked width 0", true, TOptionSender::OptScaleW, 0, tcScale, 0.1f, 0.1f, 0.1f, 0.1f},
      {"datum X keeps Y", false, TOptionSender::OptDatX, 30, tcAnchor, 30, 34, 100, 100},
      {"datum Y keeps X", false, TOptionSender::OptDatY, -7, tcAnchor, 12, -7, 100, 100},
      {"rotation", false, TOptionSender::OptRot, 90, tcRotate, 0, 0, 100, 100},
      {"shear H", false, TOptionSender::OptShrH, 10, tcSkew, shear10, -0.5f, 100, 100},
      {"shear V", false, TOptionSender::OptShrV, 10, tcSkew, 0.25f, shear10, 100, 100},
  };
  // Each case starts from a fresh SState, so the engine's fixed anchor (12, 34) and distortions
  // (0.25, -0.5) are what the datum and shear cases keep.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SState s;
    // The link is set before the write, so a linked model follows in the same step.
    s.state.SetScaleFix(c.linked);
    s.state.ClassicModel(c.sender)->SetValue(c.typed);
    // One command, also when the linked model follows or a width of 0
    // becomes 0.1.
    ASSERT_EQ(s.engineCommands().size(), 1u);
    for (const SCommand& got : s.engineCommands()) {
      EXPECT_EQ(got.command, c.command);
      EXPECT_FLOAT_EQ(got.u, c.u);
      EXPECT_FLOAT_EQ(got.v, c.v);
      // Only the rotation case carries an angle: 90° as radians. Every other command carries 0.
      EXPECT_FLOAT_EQ(got.angle, c.sender == TOptionSender::OptRot ? 90.0f * kPiF / 180.0f : 0);
    }
    EXPECT_FLOAT_EQ(s.state.NumOptScaleWRange.GetValue(), c.width);
    EXPECT_FLOAT_EQ(s.state.NumOptScaleHRange.GetValue(), c.height);
    EXPECT_EQ(s.host.window.log.back(), "UpdatePaperView");
    // An empty status shows that the guard used while the linked model followed was released.
    EXPECT_TRUE(s.palStat.Empty());
  }
}

TEST(OptionTransform, ClassicValuesDoNothingWithoutARunningTransformDuringPlaybackOrAWrite) {
  // Each block removes one precondition: no playback, a window, a document, a running engine, no
  // guard.
  const std::vector<std::function<void(SState&)>> blocks = {
      [](SState& s) { s.host.play = true; },
      [](SState& s) { s.host.hasWindow = false; },
      [](SState& s) { s.host.window.hasDocument = false; },
      [](SState& s) { s.host.window.document.running = false; },
      [](SState& s) { s.palStat.Include(psOptionUpdate); },
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    SState s;
    blocks[i](s);
    s.state.NumOptScaleWRange.SetValue(50);
    s.state.NumOptRotRange.SetValue(45);
    s.state.FreeTransformFrameChange(TOptionSender::TransRot);
    s.state.OptTransPopupClose(TOptionSender::OptScaleW);
    EXPECT_TRUE(s.engineCommands().empty());
    // The frame report and the popup close are tried too, so none of the three entry points may
    // move anything.
    EXPECT_TRUE(s.transforms().empty());
    // Taking a value over needs a running transform only.
    const bool running = i == 0 || i == 4;
    EXPECT_EQ(s.host.window.document.engine.saves, running ? 1 : 0);
    EXPECT_TRUE(s.host.window.log.empty());
  }
}

TEST(OptionTransform, ClosingAnEditTakesItsValueOverAsTheNextStart) {
  SState s;
  FakeEngine& e = s.host.window.document.engine;
  s.palStat.Include(psOptionUpdate);  // values written without moving anything
  s.state.NumOptScaleWRange.SetValue(60);
  s.state.NumOptScaleHRange.SetValue(70);
  s.state.NumOptRotRange.SetValue(-90);
  s.palStat.Exclude(psOptionUpdate);
  // Closing the width popup takes over only the width; the height still shows the unset -1.
  s.state.OptTransPopupClose(TOptionSender::OptScaleW);
  EXPECT_FLOAT_EQ(e.scaleW, 60);
  EXPECT_FLOAT_EQ(e.scaleH, -1);
  s.state.OptTransEditExit(TOptionSender::OptScaleH);
  EXPECT_FLOAT_EQ(e.scaleH, 70);
  s.state.OptTransEditExit(TOptionSender::OptRot);
  // The closed rotation is handed over in radians: -90° gives -π/2.
  EXPECT_FLOAT_EQ(e.lastOptAngle, -90.0f * kPiF / 180.0f);
  s.state.OptTransEditExit(TOptionSender::OptDatX);
  EXPECT_EQ(e.saves, 4) << "the start points saved every time";
}

TEST(OptionTransform, ApplyAndCancelEndTheTransform) {
  SState s;
  s.state.BtnTransformApplyClick();
  s.state.BtnTransformCancelClick();
  EXPECT_EQ(s.host.window.log,
            (std::vector<std::string>{"transformEnd(apply)", "transformEnd(cancel)"}));
  s.host.hasWindow = false;
  s.state.BtnTransformApplyClick();  // no window: nothing, no crash
  EXPECT_EQ(s.host.window.log.size(), 2u);
}

// Each side length is used as the paper width with a height one larger, so the Y range checks that
// it reads the height.
TEST(OptionTransform, TransPopupRangesForAnOddAndAnEvenPaper) {
  struct SCase {
    int32_t side;
    float min, max, centre;
  };
  for (const SCase& c : {SCase{101, -50, 151, 50}, SCase{100, -50, 150, 50}, SCase{1, 0, 1, 0}}) {
    SCOPED_TRACE(c.side);
    SState s;
    s.host.window.document.paper = sSize{c.side, c.side + 1};
    s.state.NumOptDatXRange.SetValue(9000);  // moves the anchor once
    const size_t before = s.engineCommands().size();
    // setTransPopup recomputes both datum ranges from the paper size and clamps the current value
    // into them.
    s.state.setTransPopup();
    const TNumMngr& x = s.state.NumOptDatXRange;
    EXPECT_FLOAT_EQ(x.ValueMin(), c.min);
    EXPECT_FLOAT_EQ(x.ValueMax(), c.max);
    EXPECT_FLOAT_EQ(x.WrapMin(), c.min);
    EXPECT_FLOAT_EQ(x.WrapMax(), c.max);
    EXPECT_FLOAT_EQ(x.ValueCenter(), c.centre);
    EXPECT_FLOAT_EQ(x.ValueDefault(), c.centre);
    EXPECT_FLOAT_EQ(x.GetValue(), c.max) << "clamped into the range";
    const int32_t h = c.side + 1;
    // For side 101 the height is 102, which gives -51 to 153.
    EXPECT_FLOAT_EQ(s.state.NumOptDatYRange.ValueMin(), float(-h / 2));
    EXPECT_FLOAT_EQ(s.state.NumOptDatYRange.ValueMax(), float(h + h / 2));
    EXPECT_EQ(s.engineCommands().size(), before) << "the clamp moved no anchor";
    EXPECT_TRUE(s.palStat.Empty());
  }
}

// Passing false disables all panels (0) and true enables them again (1). The -1 start proves each
// one was written.
TEST(OptionTransform, TextEditLocksTheDocumentPanelsAndReleasesThem) {
  SState s;
  s.state.initTextEdit(false);
  for (int v : s.host.panels) EXPECT_EQ(v, 0);
  s.state.initTextEdit(true);
  for (int v : s.host.panels) EXPECT_EQ(v, 1);
}

// ---------------------------------------------------------------------------
// The frame

TEST(OptionTransform, FrameChangesByControl) {
  // One control report: the value typed into it, whether the ratio is fixed, and the doTransform
  // calls and window log expected.
  struct SCase {
    const char* name;
    TOptionSender sender;
    double value;  // written into the frame's control before the report
    bool fix;
    std::vector<SCommand> transforms;
    std::vector<std::string> log;
  };
  // The expected merge entry spells out the rectangle's x0 (1), update list true (1) and force
  // false (0).
  const std::string merge = "StartMergeThread110";
  const Single rot30 = Single(30 * 0.017453292519943295769);
  // Every command carries the frame's 30° rotation in radians. With ratio 0.5, a width of 50
  // drives the height to 25 and a height of 50 drives the width to 25. The perspective value 42.9
  // is truncated to 42. A width of 0 and an unknown sender change nothing beyond the leading
  // "Update".
  const SCase cases[] = {
      {"X keeps the anchor's Y", TOptionSender::TransX, 5, false,
       {{tcAnchor, 5, 34, rot30}}, {"Update"}},
      {"Y keeps the anchor's X", TOptionSender::TransY, 6, false,
       {{tcAnchor, 12, 6, rot30}}, {"Update"}},
      {"width", TOptionSender::TransWidth, 50, false, {{tcScale, 50, 100, rot30}},
       {"Update", merge}},
      {"width with the ratio", TOptionSender::TransWidth, 50, true,
       {{tcScale, 50, 25, rot30}}, {"Update", merge}},
      {"height with the ratio", TOptionSender::TransHeight, 50, true,
       {{tcScale, 25, 50, rot30}}, {"Update", merge}},
      {"width 0", TOptionSender::TransWidth, 0, false, {}, {"Update"}},
      {"fixed ratio + width 0", TOptionSender::TransWidth, 0, true, {}, {"Update"}},
      {"rotation", TOptionSender::TransRot, 30, false, {{tcRotate, 0, 0, rot30}},
       {"Update", merge}},
      {"fix", TOptionSender::TransFix, 0, true, {}, {"Update"}},
      {"perspective", TOptionSender::TransPers, 42.9, false, {},
       {"Update", "setPerspectiveRatio42", merge}},
      {"flip LR", TOptionSender::TransFlipLR, 0, false, {}, {"Update", "FlipLR", merge}},
      {"flip TB", TOptionSender::TransFlipTB, 0, false, {}, {"Update", "FlipTB", merge}},
      {"apply", TOptionSender::TransOk, 0, false, {}, {"Update", "transformEnd(apply)", merge}},
      {"cancel", TOptionSender::TransCancel, 0, false, {},
       {"Update", "transformEnd(cancel)", merge}},
      {"unknown", TOptionSender::BrushDens, 0, false, {}, {"Update"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SState s;
    FakeTransformFrame& f = s.host.frame;
    f.values[TOptionSender::TransRot] = 30;
    f.fix = c.fix;
    f.ratio = 0.5f;
    // The value is placed directly in the map, so no report fires until FreeTransformFrameChange
    // is called by hand.
    f.values[c.sender] = c.value;  // what the user typed, not yet reported
    s.state.FreeTransformFrameChange(c.sender);
    ASSERT_EQ(s.transforms().size(), c.transforms.size());
    for (size_t i = 0; i < c.transforms.size(); ++i) {
      EXPECT_EQ(s.transforms()[i].command, c.transforms[i].command);
      EXPECT_FLOAT_EQ(s.transforms()[i].u, c.transforms[i].u);
      EXPECT_FLOAT_EQ(s.transforms()[i].v, c.transforms[i].v);
      EXPECT_FLOAT_EQ(s.transforms()[i].angle, c.transforms[i].angle);
    }
    EXPECT_EQ(s.host.window.log, c.log);
    // The engine's proportional flag follows the fix box on every report, not only on TransFix.
    EXPECT_EQ(s.host.window.document.engine.proportional, c.fix);
    EXPECT_TRUE(s.palStat.Empty());
    const bool ends = c.sender == TOptionSender::TransOk || c.sender == TOptionSender::TransCancel;
    // Only apply and cancel rebuild the option view, and the recorded true shows that
    // psOptionUpdate was already cleared by then.
    EXPECT_EQ(s.host.updates, ends ? std::vector<bool>{true} : std::vector<bool>{})
        << "the option view rebuilt after an end, the guard released first";
  }
}

// A width of 0 is written back as 0.1 through the frame. Its report moves nothing, and the height
// keeps 100 even with the ratio fixed.
TEST(OptionTransform, FrameWidthZeroBecomesATenthWithoutACommand) {
  SState s;
  s.host.frame.values[TOptionSender::TransWidth] = 0;
  s.host.frame.fix = true;
  s.state.FreeTransformFrameChange(TOptionSender::TransWidth);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransWidth), 0.1);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransHeight), 100) << "height untouched";
  EXPECT_TRUE(s.transforms().empty());
  EXPECT_TRUE(s.palStat.Empty());
}

// Entering and leaving an edit brackets a parameter change; entering with no running engine logs
// nothing.
TEST(OptionTransform, FrameEditsBracketTheParameterChange) {
  SState s;
  s.state.FreeTransformEditEnter();
  s.state.FreeTransformEditExit();
  s.host.window.document.running = false;
  s.state.FreeTransformEditEnter();
  EXPECT_EQ(s.host.window.log, (std::vector<std::string>{"ParamStart", "ParamEnd"}));
}

TEST(OptionTransform, DragWriteBackTouchesOnlyChangedValuesAndNeverFlowsBack) {
  SState s;
  s.state.InitTransformParam(sFPos{20.5f, 7.25f});
  FakeTransformFrame& f = s.host.frame;
  // InitTransformParam passes the paper size 101 × 100, then the anchor's Y before its X.
  EXPECT_EQ(f.init, (std::vector<double>{101, 100, 7.25, 20.5})) << "y before x";
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransX), 20.5);
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransY), 7.25);

  // A drag that turns the frame only.
  s.state.setTransDat(sFPos{20.5f, 7.25f});
  // The datum and a 100 × 100 scale equal what the frame already shows, so neither is written.
  s.state.setTransScale(100, 100);
  s.state.setTransAngle(45);
  // Only the rotation differs, so it is the one write, and its report must not turn the transform.
  EXPECT_EQ(f.writes, std::vector<TOptionSender>{TOptionSender::TransRot});
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransRot), 45);
  EXPECT_TRUE(s.transforms().empty()) << "the written value's report was ignored";
  EXPECT_TRUE(s.host.window.log.empty());

  s.state.setTransScale(80, 120);
  s.state.setTransDat(sFPos{3, 4});
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransWidth), 80);
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransHeight), 120);
  EXPECT_DOUBLE_EQ(f.Value(TOptionSender::TransY), 4);
  EXPECT_TRUE(s.transforms().empty());
  EXPECT_TRUE(s.palStat.Empty());

  // Shears are written every time, also into the classic models, without
  // moving the transform.
  s.state.setTransDist(5, -6);
  EXPECT_FLOAT_EQ(s.state.NumOptShrHRange.GetValue(), 5);
  EXPECT_FLOAT_EQ(s.state.NumOptShrVRange.GetValue(), -6);
  EXPECT_TRUE(s.engineCommands().empty());

  // A rotation set by the window (the turn commands) turns the transform.
  s.state.SetFreeTransformRotation(90);
  // Unlike a drag write-back, this setter sends a tcRotate to the document.
  EXPECT_FLOAT_EQ(s.state.FreeTransformRotation(), 90);
  ASSERT_EQ(s.transforms().size(), 1u);
  EXPECT_EQ(s.transforms()[0].command, tcRotate);
  EXPECT_FLOAT_EQ(s.transforms()[0].angle, Single(90 * 0.017453292519943295769));
}

// ---------------------------------------------------------------------------
// The ruler frame

struct SRulerState : SState {
  // The ruler indices 3 and 5 appear in the logged events, which shows which ruler an event
  // addressed.
  SRulerState() {
    host.subMode = tskRuler;
    parallel.FIndex = 3;
    circle.FIndex = 5;
    host.window.document.ruler = &parallel;
  }
  FakeRulerFrame& frame() { return host.ruler; }
  FakeDocument& doc() { return host.window.document; }
  TParallelData parallel{false};
  TCircleRulerData circle{sRect{0, 0, 200, 100}, false};
};

// The three window calls that redraw after any ruler change.
const std::vector<std::string> kRedraw = {"makeRulerImage", "BltPaperView", "Repaint"};

TEST(OptionTransform, RulerLiveChangesEditTheCopyAndRedraw) {
  SRulerState s;
  s.frame().values[TOptionSender::RulerRot] = 90;
  s.frame().values[TOptionSender::RulerOpacity] = 50;
  s.state.RulerFrameChange(TOptionSender::RulerRot);
  // A live change edits only the temporary copy, in radians: 90° becomes π/2.
  EXPECT_FLOAT_EQ(s.parallel.FTmpRulerData.angle, Single(90 * 0.017453292519943295769));
  EXPECT_FLOAT_EQ(s.parallel.FRulerData.angle, 0) << "the stored value waits for the commit";
  s.state.RulerFrameChange(TOptionSender::RulerOpacity);
  EXPECT_EQ(s.parallel.FTmpDens, 127) << "50 % of 255, truncated";
  s.frame().snapWay = 2;
  s.state.RulerFrameChange(TOptionSender::RulerSnapWay);
  EXPECT_EQ(s.doc().events, std::vector<std::string>{"ParallelChangeSnapWay:3"});
  EXPECT_EQ(s.doc().snapWay, 2);
  s.frame().snapWay = -1;  // no item selected: no direction
  s.state.RulerFrameChange(TOptionSender::RulerSnapWay);
  EXPECT_EQ(s.doc().events.size(), 1u);
  // Four changes, including the one with no item selected, redraw three calls each: 12 entries.
  EXPECT_EQ(s.host.window.log.size(), 4 * kRedraw.size());
  EXPECT_TRUE(s.palStat.Empty());

  s.doc().ruler = &s.circle;
  s.frame().values[TOptionSender::RulerDiameterX] = 300;
  s.frame().values[TOptionSender::RulerDiameterY] = 51;
  // One diameter report updates both radii from both diameters, halving them: 300 gives 150 and 51
  // gives 25.5.
  s.state.RulerFrameChange(TOptionSender::RulerDiameterY);
  EXPECT_FLOAT_EQ(s.circle.FTmpRulerData.radius.x, 150);
  EXPECT_FLOAT_EQ(s.circle.FTmpRulerData.radius.y, 25.5f);
}

// Each block removes one precondition; whichever is missing, no start, end or change may reach the
// window or the document.
TEST(OptionTransform, RulerHandlersNeedAWindowARulerAndNoPlayback) {
  const std::vector<std::function<void(SRulerState&)>> blocks = {
      [](SRulerState& s) { s.host.play = true; },
      [](SRulerState& s) { s.host.hasWindow = false; },
      [](SRulerState& s) { s.host.window.hasDocument = false; },
      [](SRulerState& s) { s.doc().ruler = nullptr; },
      [](SRulerState& s) { s.palStat.Include(psOptionUpdate); },
      [](SRulerState& s) { s.frame().visible = false; },  // start and end only
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    SRulerState s;
    blocks[i](s);
    s.frame().values[TOptionSender::RulerOpacity] = 10;
    s.frame().editing = true;
    // The hidden-frame case skips the live change and checks only the start and end handlers.
    if (i != 5) s.state.RulerFrameChange(TOptionSender::RulerOpacity);
    s.state.RulerFrameTrackStart(TOptionSender::RulerOpacity);
    s.state.RulerFrameTrackEnd(TOptionSender::RulerOpacity);
    s.state.RulerFrameEditEnd(TOptionSender::RulerOpacity);
    EXPECT_TRUE(s.host.window.log.empty());
    EXPECT_TRUE(s.doc().events.empty());
  }
}

TEST(OptionTransform, RulerCommitsRecordOnlyAChange) {
  struct SCase {
    const char* name;
    bool circle;
    TOptionSender sender;
    double value;
    bool trackbar, editing;
    std::vector<std::string> events;  // empty: nothing recorded
    bool ends;                        // ruler editing ended and redrawn
  };
  // A commit records an event only when the value differs from the stored one. Ending an edit that
  // was not editing does nothing at all. The diameter case from an edit records nothing yet still
  // ends and redraws.
  const SCase cases[] = {
      {"trackbar released without a change", false, TOptionSender::RulerOpacity, 60, true,
       false, {}, true},
      {"opacity changed", false, TOptionSender::RulerOpacity, 80, true, false,
       {"RulerChangeDens:3"}, true},
      {"parallel angle unchanged", false, TOptionSender::RulerRot, 0, true, false, {}, true},
      {"parallel angle", false, TOptionSender::RulerRot, 45, true, false,
       {"ParallelRulerEdit:3"}, true},
      {"edit left without editing", false, TOptionSender::RulerRot, 45, false, false, {}, false},
      {"edit left", false, TOptionSender::RulerRot, 45, false, true, {"ParallelRulerEdit:3"},
       true},
      {"circle diameter unchanged", true, TOptionSender::RulerDiameterX, 100, true, false, {},
       true},
      {"circle diameter", true, TOptionSender::RulerDiameterX, 120, true, false,
       {"CircleRulerEditOpt:5"}, true},
      {"circle diameter from an edit", true, TOptionSender::RulerDiameterX, 120, false, true,
       {}, true},
      {"circle angle", true, TOptionSender::RulerRot, -30, true, false,
       {"CircleRulerEditOpt:5"}, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SRulerState s;
    if (c.circle) s.doc().ruler = &s.circle;
    // 153 / 255 = 60 %, so an opacity of 60 is unchanged and 80 is a change.
    s.parallel.setDens(153);  // 60 %
    s.frame().values[TOptionSender::RulerDiameterX] = 100;  // radius 50 x 50
    s.frame().values[TOptionSender::RulerDiameterY] = 100;
    s.frame().values[c.sender] = c.value;
    s.frame().editing = c.editing;
    // The trackbar path and the edit path each start before they end, as a user's drag or typing
    // would.
    if (c.trackbar) {
      s.state.RulerFrameTrackStart(c.sender);
      s.state.RulerFrameTrackEnd(c.sender);
    } else {
      s.state.RulerFrameEditStart(c.sender);
      s.state.RulerFrameEditEnd(c.sender);
    }
    EXPECT_EQ(s.doc().events, c.events);
    // The start call always turns ruler editing on, so every expected log begins there.
    std::vector<std::string> log = {"RulerEditing(on)"};
    if (c.ends) {
      log.push_back("RulerEditing(off)");
      log.insert(log.end(), kRedraw.begin(), kRedraw.end());
    }
    EXPECT_EQ(s.host.window.log, log);
  }
  // The recorded values.
  SRulerState s;
  s.doc().ruler = &s.circle;
  s.frame().values[TOptionSender::RulerDiameterX] = 120;
  s.frame().values[TOptionSender::RulerDiameterY] = 50;
  // A track end without a start still records the current values. Diameters 120 and 50 become
  // radii 60 and 25, and the angle is the stored one unchanged.
  s.state.RulerFrameTrackEnd(TOptionSender::RulerDiameterY);
  EXPECT_FLOAT_EQ(s.doc().radius.x, 60);
  EXPECT_FLOAT_EQ(s.doc().radius.y, 25);
  EXPECT_FLOAT_EQ(s.doc().angle, s.circle.FRulerData.angle);
  s.doc().ruler = &s.parallel;
  s.frame().values[TOptionSender::RulerOpacity] = 80;
  s.state.RulerFrameTrackEnd(TOptionSender::RulerOpacity);
  // 80 % of 255 is 204, written both into the event and into the ruler's temporary density.
  EXPECT_EQ(s.doc().dens, 204);
  EXPECT_EQ(s.parallel.FTmpDens, 204);
}

TEST(OptionTransform, UpdateOptionRulerShowsTheFrameForTheRulerToolOnly) {
  SRulerState s;
  s.frame().visible = false;
  // For the ruler tool the frame becomes visible, shows the active ruler and asks for its editing
  // copy.
  s.state.updateOptionRuler(true);
  EXPECT_TRUE(s.frame().visible);
  EXPECT_EQ(s.frame().shown, &s.parallel);
  EXPECT_TRUE(s.frame().useEditData);
  EXPECT_TRUE(s.palStat.Empty());
  // Each block removes one condition: the ruler tool, no playback, a window, an active ruler. Any
  // of them hides the frame and clears the ruler shown.
  const std::vector<std::function<void(SRulerState&)>> hides = {
      [](SRulerState& r) { r.host.subMode = tskDrawLocus; },
      [](SRulerState& r) { r.host.play = true; },
      [](SRulerState& r) { r.host.hasWindow = false; },
      [](SRulerState& r) { r.doc().ruler = nullptr; },
  };
  for (size_t i = 0; i < hides.size(); ++i) {
    SCOPED_TRACE(i);
    SRulerState r;
    hides[i](r);
    r.state.updateOptionRuler(false);
    EXPECT_FALSE(r.frame().visible);
    EXPECT_EQ(r.frame().shown, nullptr);
  }
}

// ---------------------------------------------------------------------------
// A real window, its document and its engine

// The document window's calls to the tool window, as the tool window
// passes them on.
class ForwardingTools : public IDrawWindowTools {
 public:
  // Keeps a reference to the state, which must outlive these tools.
  explicit ForwardingTools(TOptionTransformState& AState) : FState(AState) {}
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return subKind; }
  void SetToolSubMode(TToolSubKind ASubKind) override { subKind = ASubKind; }
  void InitTransformParam(const sFPos& AAnchor) override { FState.InitTransformParam(AAnchor); }
  void setTransDat(const sFPos& AAnchor) override { FState.setTransDat(AAnchor); }
  void setTransScale(Single AWidth, Single AHeight) override {
    FState.setTransScale(AWidth, AHeight);
  }
  void setTransAngle(Single ADegrees) override { FState.setTransAngle(ADegrees); }
  [[nodiscard]] Single FreeTransformRotation() const override {
    return FState.FreeTransformRotation();
  }
  void SetFreeTransformRotation(Single ADegrees) override {
    FState.SetFreeTransformRotation(ADegrees);
  }
  // Starts as the selection rectangle, so a test can see the tool restored after the transform
  // ends.
  TToolSubKind subKind = tskSelectRectangle;

 private:
  TOptionTransformState& FState;
};

struct SRealWindow : SState {
  // Builds a 64 × 48 document and starts its paint mode. The adapter is installed before the layer
  // is created, then the rectangle 4,4–60,44 is selected and a transform started. Through the
  // forwarding tools that start loads the frame by InitTransformParam.
  SRealWindow() : tools(state) {
    window = std::make_unique<TDrawWindow>(settings);
    window->SetTools(tools);
    TPaper& p = *window->paper();
    EXPECT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 64, 48, 72, false, false));
    EXPECT_TRUE(p.startPaintModeQR5());
    link = std::make_unique<TDrawWindowTransformLink>(*window);
    host.link = link.get();
    EXPECT_TRUE(window->createLayer(LM_STD));
    EXPECT_TRUE(p.eventSelectRect(p.FlowImage(), 1, sFPos{4, 4}, sFPos{60, 44}, matNew, true));
    EXPECT_TRUE(window->transformSelect());
  }
  // Valid only while a transform runs; FreeTransformer returns null otherwise.
  TSelectTransform& engine() { return *window->paper()->FreeTransformer(); }
  SRenderSettings settings;
  ForwardingTools tools;
  std::unique_ptr<TDrawWindow> window;
  std::unique_ptr<TDrawWindowTransformLink> link;
};

TEST(OptionTransform, TypedScaleMovesTheRunningFrameAsADragWould) {
  SRealWindow s;
  ASSERT_NE(s.window->paper()->FreeTransformer(), nullptr);
  TSelectTransform& e = s.engine();
  const sFPos anchor = e.getMarkerPoints(mtAnchor);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransX), anchor.x) << "loaded at the start";
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransY), anchor.y);
  const sFPos tl = e.getMarkerPoints(mtTopLeft);
  const sFPos br = e.getMarkerPoints(mtBottomRight);

  // Typed: the width, then the height, as the frame reports them.
  s.host.frame.SetValue(TOptionSender::TransWidth, 50);
  s.host.frame.SetValue(TOptionSender::TransHeight, 50);
  const sFPos tl2 = e.getMarkerPoints(mtTopLeft);
  const sFPos br2 = e.getMarkerPoints(mtBottomRight);
  // Width and height at 50 % halve each corner's offset from the anchor, for example tl2.x =
  // anchor.x + (tl.x − anchor.x) / 2.
  EXPECT_NEAR(tl2.x, anchor.x + (tl.x - anchor.x) / 2, 1e-3);
  EXPECT_NEAR(tl2.y, anchor.y + (tl.y - anchor.y) / 2, 1e-3);
  EXPECT_NEAR(br2.x, anchor.x + (br.x - anchor.x) / 2, 1e-3);
  EXPECT_NEAR(br2.y, anchor.y + (br.y - anchor.y) / 2, 1e-3);

  // A typed datum moves the anchor to where a drag of the anchor puts it:
  // every point of the frame the same.
  // Far from every marker, where the anchor would snap to one.
  const sFPos to{anchor.x + 12, anchor.y + 9};
  std::array<sFPos, 10> typed{};
  std::array<sFPos, 10> dragged{};
  // Pass 0 types the datum and pass 1 drags the anchor, each on a freshly restarted transform, so
  // both start from the same frame.
  for (int32_t pass = 0; pass < 2; ++pass) {
    s.window->transformEnd(false);
    ASSERT_TRUE(s.window->transformSelect());
    TSelectTransform& fresh = s.engine();
    if (pass == 0) {
      s.host.frame.SetValue(TOptionSender::TransX, to.x);
      s.host.frame.SetValue(TOptionSender::TransY, to.y);
    } else {
      TPaper& p = *s.window->paper();
      // A drag that starts exactly on the anchor selects the anchor command, which the next line
      // confirms.
      ASSERT_TRUE(p.doTransformDragStart(anchor, csNone, 2));
      ASSERT_EQ(fresh.transformCommand(), tcAnchor);
      ASSERT_TRUE(p.doTransformDrag(to));
      ASSERT_TRUE(p.doTransformDragEnd());
    }
    // All ten marker types are kept so the typed and dragged frames can be compared point by
    // point.
    for (int32_t m = 0; m < 10; ++m)
      (pass == 0 ? typed : dragged)[m] = fresh.getMarkerPoints(eMarkerType(m));
  }
  EXPECT_FLOAT_EQ(typed[mtAnchor].x, to.x);
  EXPECT_FLOAT_EQ(typed[mtAnchor].y, to.y);
  for (int32_t m = 0; m < 10; ++m) {
    EXPECT_FLOAT_EQ(typed[m].x, dragged[m].x) << m;
    EXPECT_FLOAT_EQ(typed[m].y, dragged[m].y) << m;
  }
}

TEST(OptionTransform, AHandleDragOnTheWindowWritesBackIntoTheFrame) {
  SRealWindow s;
  TSelectTransform& e = s.engine();
  const sFPos br = e.getMarkerPoints(mtBottomRight);
  const sFPos anchor = e.getMarkerPoints(mtAnchor);
  // The bottom-right marker is converted to view coordinates and rounded to a whole pixel, where
  // the mouse drag starts.
  const TPoint a = [&] {
    const sFPos v = s.window->paperToView(br);
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }();
  const TPoint b{a.x + 8, a.y + 6};
  TDrawWindowState st = s.window->DrawWindowState();
  // The left button is marked as pressed in the window state, so the drag below moves the handle.
  st.set(stLBtn);
  s.window->SetDrawWindowState(st);
  s.window->transformDragStart(0, a);
  s.window->Input().FLastpos = a;
  s.window->transformDrag(0, b);
  s.window->transformDragEnd(0, b);
  // Dragging the bottom-right handle outward enlarges the width past 100 %, and the frame must now
  // show the engine's scale and anchor.
  EXPECT_GT(e.FScaleW, 100);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransWidth), e.FScaleW);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransHeight), e.FScaleH);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransX), e.getMarkerPoints(mtAnchor).x);
  EXPECT_DOUBLE_EQ(s.host.frame.Value(TOptionSender::TransY), e.getMarkerPoints(mtAnchor).y);
  EXPECT_NE(e.getMarkerPoints(mtAnchor).x, anchor.x) << "the anchor went with the frame";
  EXPECT_TRUE(s.palStat.Empty());
}

TEST(OptionTransform, ApplyAndCancelThroughTheFrameEndTheRealTransform) {
  for (const TOptionSender end : {TOptionSender::TransOk, TOptionSender::TransCancel}) {
    SRealWindow s;
    s.host.frame.SetValue(TOptionSender::TransWidth, 50);
    // Ending through the frame with a value already typed must end the real transform just as the
    // buttons do.
    s.state.FreeTransformFrameChange(end);
    EXPECT_EQ(s.window->paper()->FreeTransformer(), nullptr);
    EXPECT_FALSE(s.window->isFreeTransform());
    EXPECT_EQ(s.tools.subKind, tskSelectRectangle) << "the tool back";
    EXPECT_EQ(s.host.updates, std::vector<bool>{true});
    // The engine is gone: the panel's values move nothing now.
    s.state.NumOptScaleWRange.SetValue(30);
    s.host.frame.SetValue(TOptionSender::TransWidth, 70);
    EXPECT_EQ(s.window->paper()->FreeTransformer(), nullptr);
  }
}

}  // namespace optionTransform_test

namespace optionTransform_test {

// An adapter over a window without a transform still forwards the ruler editing flag, and its
// document reports no engine.
TEST(OptionTransform, RulerEditingStateReachesTheWindow) {
  // The ruler frame's live edits switch the window's overlay to the editing
  // copy and back.
  SRenderSettings settings;
  TDrawWindow window(settings);
  TDrawWindowTransformLink link(window);
  link.setIsRulerEditing(true);
  EXPECT_TRUE(window.isRulerEditing());
  link.setIsRulerEditing(false);
  EXPECT_FALSE(window.isRulerEditing());
  ASSERT_NE(link.Document(), nullptr);
  EXPECT_EQ(link.Document()->FreeTransformer(), nullptr);
}

}  // namespace optionTransform_test
