/*
 * Tests TToolModeState against the recording fakes: each fixture wires a fake document window,
 * host and views to one shared log and builds the state over a profile and the paint objects.
 * ChangeToolMode is the central path. It is checked for pointer mode, opacity edit, paint level,
 * button glyphs, per-key memory and the exact order of its calls into window, host and views.
 * Palette-status flags act as reentry guards and as triggers to re-apply a variant. Other tests
 * cover sub-mode changes, Alt cycling among variants bound to one key, label drags and
 * double-clicks through the value scales, and the init and destroy sequences.
 */
#include "main/toolwindow/toolMode.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "main/shell/appProfile.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/valueScales.h"
#include "toolModeFakes.h"

namespace toolMode_test {

using namespace toolModeFakes;

// Maps 'A'..'Z' to letter virtual keys by offset from kVkA; for example, Key('E') is kVkA + 4.
constexpr uint16_t Key(char c) {
  return uint16_t(kVkA + (c - 'A'));
}

// Members are built in declaration order, so the log and fakes exist before tool is made from
// them, and keys is attached to the host first.
struct Fixture {
  TLog log;
  CAppProfile profile;
  TFakeWindow window{log};
  TFakeHost host{log};
  TFakeViews views{log};
  CShortCutMngr keys;
  TToolPaintObjects paint;
  std::unique_ptr<TToolModeState> tool;

  // With false, host.window stays nullptr, which models a tool window with no document window
  // open.
  explicit Fixture(bool AWithWindow = true) {
    if (AWithWindow) host.window = &window;
    host.keys = &keys;
    tool = std::make_unique<TToolModeState>(profile, host, views, paint);
  }
};

TEST(ToolMode, StartsAtTheFieldsStartValues) {
  Fixture f;
  EXPECT_EQ(f.tool->FToolMode(), tdPencil4);
  EXPECT_EQ(f.tool->FToolSubMode(), tskDrawLocus);
  EXPECT_EQ(f.tool->FStylus(), ssNib);
  EXPECT_EQ(f.tool->LastTool(ssNib), tkPencil);
  EXPECT_EQ(f.tool->LastTool(ssTail), tkEraser);
  EXPECT_TRUE(f.tool->FIsPlay());
  EXPECT_TRUE(f.tool->FPalStat().Empty());
  // Each tool button starts on its table's first variant and glyph, with only the pencil down and
  // every tool density at 100.
  for (const SToolButtonDef& b : ToolButtonTable()) {
    EXPECT_EQ(f.tool->LastTools(b.tool), b.firstVariant) << b.field;
    EXPECT_EQ(f.tool->GetToolButton(b.tool).glyph, b.glyph) << b.field;
    EXPECT_EQ(f.tool->GetToolButton(b.tool).down, b.tool == tkPencil) << b.field;
    EXPECT_EQ(f.tool->ToolDensity(b.tool), 100);
  }
  // The ruler is also expected to start on tdRuler with the ruler glyph.
  EXPECT_EQ(f.tool->LastTools(tkRuler), tdRuler);
  EXPECT_EQ(f.tool->GetToolButton(tkRuler).glyph, ogRuler);
  ASSERT_NE(f.tool->Stroke(), nullptr);
  ASSERT_NE(f.tool->PenRender(), nullptr);
  ASSERT_NE(f.tool->PenRender5(), nullptr);
  // One stroke state: the one the brush dispatch pushes into.
  EXPECT_EQ(f.tool->Stroke(), &f.paint.Stroke());
  EXPECT_EQ(f.tool->PenRender5(), &f.paint.Render5());
  EXPECT_EQ(f.tool->PenNibObj(), f.paint.PenNibObj());
  ASSERT_NE(f.tool->PlayParam(), nullptr);
}

// Every variant chosen from another tool: pointer mode, opacity edit and
// value, the paint level and the button's glyph.
TEST(ToolMode, ChoosingEachVariantSetsPointerModeOpacityLevelAndGlyph) {
  for (const SToolVariant& v : ToolVariantTable()) {
    SCOPED_TRACE(std::string(GetToolDisplayName(v.detail)) + " " + std::to_string(v.detail));
    Fixture f;
    // From a tool that has one variant.
    const TToolDetail start = v.detail == tdZoom ? tdMagicWand : tdZoom;
    f.tool->ChangeToolMode(start);
    // Density is set to 77 after the starting change and the logs are cleared. Only the change
    // under test is then recorded, and a kept value can be told from a loaded one.
    f.views.models[NumToolDens].SetValue(77);
    f.host.levels.clear();
    f.log.calls.clear();
    f.tool->ChangeToolMode(v.detail);

    EXPECT_EQ(f.tool->FToolMode(), v.detail);
    // The stroke method in use is a line.
    EXPECT_EQ(f.tool->FToolSubMode(), v.strokeMethod ? tskDrawLine : v.pointerMode);
    EXPECT_EQ(f.views.toolDensEnabled, v.opacity);
    // Traced for a painting variant with a paint mode: ChangePaintMode loads the fake's 0.4
    // density, which shows as 40, replacing the 77 set before.
    Single expected = 100;
    if (v.opacity) {
      if (v.tool <= tkBurnDodge)
        // The working copy's density; the magic eraser loads none.
        expected = v.hasPaintMode ? 40 : 77;
      else if (v.tool == tkFillFigure || v.tool == tkFillGradient)
        expected = 63;  // the frame's
      else
        expected = 77;  // tdFillText keeps its value
    }
    EXPECT_FLOAT_EQ(f.views.models[NumToolDens].GetValue(), expected);

    if (v.hasPaintMode) {
      ASSERT_EQ(f.host.levels.size(), 1u);
      // The >= comparisons assume the paint modes are ordered by series: series 5 maps to Qr5,
      // series 4 to Qr4, and anything lower to Qr2.
      const ePaintLevel want = v.paintMode >= pmPencil5   ? PAINT_LEVEL_Qr5
                               : v.paintMode >= pmPencil4 ? PAINT_LEVEL_Qr4
                                                          : PAINT_LEVEL_Qr2;
      EXPECT_EQ(f.host.levels[0], want);
    } else {
      EXPECT_TRUE(f.host.levels.empty());
    }
    const SToolButtonState& button = f.tool->GetToolButton(v.tool);
    EXPECT_EQ(button.glyph, v.glyph);
    EXPECT_TRUE(button.down);
    if (v.tool != tkRuler) {
      EXPECT_FALSE(f.tool->GetToolButton(ToolDetailToToolKind(start)).down);
    }
    EXPECT_EQ(f.tool->LastTools(v.tool), v.detail);
    EXPECT_EQ(f.tool->LastTool(ssNib), v.tool);
    EXPECT_TRUE(f.tool->FPalStat().Empty());
  }
}

TEST(ToolMode, PaintLevelFollowsTheSeriesAndOtherVariantsLeaveIt) {
  struct Case {
    TToolDetail detail;
    bool switched;
    ePaintLevel level;
  } cases[] = {
      {tdPencil4, true, PAINT_LEVEL_Qr4},   {tdBlur4, true, PAINT_LEVEL_Qr4},
      {tdDodge3, true, PAINT_LEVEL_Qr2},    {tdWaterColor3, true, PAINT_LEVEL_Qr2},
      {tdAirBrush5, true, PAINT_LEVEL_Qr5}, {tdSeedEraser, false, PAINT_LEVEL_Qr2},
      {tdGradient, false, PAINT_LEVEL_Qr2}, {tdSpuit, false, PAINT_LEVEL_Qr2},
  };
  // Each case starts from lasso selection, which switches no level, so levels holds only the level
  // of the variant under test.
  for (const Case& c : cases) {
    Fixture f;
    f.tool->ChangeToolMode(tdSelectLasso);
    f.tool->ChangeToolMode(c.detail);
    ASSERT_EQ(f.host.levels.size(), c.switched ? 1u : 0u) << c.detail;
    if (c.switched) {
      EXPECT_EQ(f.host.levels[0], c.level) << c.detail;
    }
  }
}

// One change with a document window: the text edit is committed and the key
// move completed before anything else; the handlers end under the old
// pointer mode, then the new ones are selected; the dispatch, the option
// view and the hint come last.
TEST(ToolMode, OneChangeCallsInOrder) {
  Fixture f;
  f.tool->ChangeToolMode(tdSelectRectangle);
  // An open text edit makes the change commit it first, which is why it leads the expected
  // sequence.
  f.window.textEdit = true;
  f.log.calls.clear();
  f.tool->ChangeToolMode(tdPencil5);
  // SetAliasParam comes before DispatchPaintParam, so the density written into the working copy is
  // in place when the parameters are dispatched.
  const std::vector<std::string> want = {
      "endTextEdit(true)",  "dragMoveObjectExecute", "updateEventProcs(true)",
      "UpdateControls",     "updateEventProcs(false)", "ChangePaintMode",
      "switchPaintLevel",   "ChangeNumLimit",        "SetBrushFrameOpacity",
      "SetAliasParam",      "DispatchPaintParam",    "RefreshPenNibList",
      "LoadBrushFrame",     "UpdateOptionView",      "ClearHint",
  };
  EXPECT_EQ(f.log.calls, want);
}

TEST(ToolMode, WithoutWindowOrHandleTheToolWindowStillChangesFully) {
  // Runs once with no document window and once with a window whose handle is not allocated. Both
  // must still set the mode and sub-mode and update the option view, while the handler swap is
  // skipped.
  for (const bool attached : {false, true}) {
    Fixture f(attached);
    f.window.handle = false;
    f.tool->ChangeToolMode(tdSelectEllipse);
    EXPECT_EQ(f.tool->FToolMode(), tdSelectEllipse);
    EXPECT_EQ(f.tool->FToolSubMode(), tskSelectEllipse);
    EXPECT_EQ(f.log.Count("updateEventProcs(true)"), 0);
    EXPECT_EQ(f.log.Count("UpdateControls"), 0);
    EXPECT_EQ(f.log.Count("UpdateOptionView"), 1);
    // Only an attached window still completes the key move, even without a handle.
    EXPECT_EQ(f.log.Count("dragMoveObjectExecute"), attached ? 1 : 0);
    f.tool->ChangeToolMode(tdPencil3);
    // The selection change switched no level, so the pencil 3 change adds exactly Qr2.
    EXPECT_EQ(f.host.levels, std::vector<ePaintLevel>{PAINT_LEVEL_Qr2});
  }
}

TEST(ToolMode, TheCurrentVariantAgainDoesNothingUnlessReapplied) {
  Fixture f;
  f.tool->ChangeToolMode(tdSeedFill);
  f.log.calls.clear();
  f.tool->ChangeToolMode(tdSeedFill);
  // Neither choosing the current variant again nor this kind selection logs anything.
  f.tool->SelectToolKind(tkFillGradient, false);
  EXPECT_TRUE(f.log.calls.empty());
  // Either flag forces the current variant to be applied again, and each must refresh the option
  // view and dispatch the opacity exactly once.
  for (const TPaletteState s : {psPlayModeUpdate, psChangeOptionView}) {
    f.log.calls.clear();
    f.tool->FPalStat().Include(s);
    f.tool->ChangeToolMode(tdSeedFill);
    f.tool->FPalStat().Exclude(s);
    EXPECT_EQ(f.log.Count("UpdateOptionView"), 1) << int(s);
    EXPECT_EQ(f.log.Count("DispatchOpaque"), 1) << int(s);
  }
  // A change while one runs is ignored.
  f.log.calls.clear();
  // psToolModeUpdate marks a change already running; a change made while it is set leaves both the
  // mode and the log untouched.
  f.tool->FPalStat().Include(psToolModeUpdate);
  f.tool->ChangeToolMode(tdZoom);
  EXPECT_EQ(f.tool->FToolMode(), tdSeedFill);
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(ToolMode, AnExceptionClearsTheGuardAndSkipsTheOptionView) {
  Fixture f;
  f.views.throwOnRefresh = true;
  // The call-order test shows RefreshPenNibList comes before LoadBrushFrame, UpdateOptionView and
  // ClearHint, so the throw stops the change before those calls.
  EXPECT_THROW(f.tool->ChangeToolMode(tdEraser5), std::runtime_error);
  // The status must be empty again, or the next change would be ignored as reentrant.
  EXPECT_TRUE(f.tool->FPalStat().Empty());
  EXPECT_EQ(f.log.Count("UpdateOptionView"), 0);
  EXPECT_EQ(f.log.Count("ClearHint"), 0);
  // The next change runs.
  f.views.throwOnRefresh = false;
  f.tool->ChangeToolMode(tdZoom);
  EXPECT_EQ(f.tool->FToolMode(), tdZoom);
}

TEST(PaletteGuard, IncludesForTheScopeAndExcludesAlsoOnAnException) {
  TPaletteStatus s;
  {
    TPaletteGuard g(s, psColorUpdate);
    EXPECT_TRUE(s.Contains(psColorUpdate));
    EXPECT_FALSE(s.Contains(psToneUpdate));
  }
  EXPECT_TRUE(s.Empty());
  // Every state from 0 to kPaletteStateCount-1 is removed again when the guard's scope is left by
  // an exception.
  for (int32_t i = 0; i < kPaletteStateCount; ++i) {
    try {
      TPaletteGuard g(s, TPaletteState(i));
      EXPECT_TRUE(s.Contains(TPaletteState(i)));
      throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(s.Empty()) << i;
  }
  // A value past the last state is never a member.
  s.Include(TPaletteState(kPaletteStateCount));
  // 200 is also out of range, so neither include adds a member.
  s.Include(TPaletteState(200));
  EXPECT_TRUE(s.Empty());
}

TEST(ToolMode, ChangeToolSubModeAnswersChangedAndRespectsItsGuard) {
  Fixture f;
  EXPECT_TRUE(f.tool->ChangeToolSubMode(tskZoomOut, false));
  EXPECT_EQ(f.tool->FToolSubMode(), tskZoomOut);
  EXPECT_FALSE(f.tool->ChangeToolSubMode(tskZoomOut, false));
  // Both calls log the same three entries. Repeating tskZoomOut still ends the handlers, updates
  // the controls and installs the handlers again, even though it answers false.
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"updateEventProcs(false)", "UpdateControls",
                                                  "updateEventProcs(false)",
                                                  "updateEventProcs(false)", "UpdateControls",
                                                  "updateEventProcs(false)"}));
  f.log.calls.clear();
  // With psChangeToolMode set, the call answers true yet changes nothing, not even the log.
  f.tool->FPalStat().Include(psChangeToolMode);
  EXPECT_TRUE(f.tool->ChangeToolSubMode(tskZoomIn, true));
  EXPECT_EQ(f.tool->FToolSubMode(), tskZoomOut);
  EXPECT_TRUE(f.log.calls.empty());
  f.tool->FPalStat().Exclude(psChangeToolMode);
  // kToolSubKindCount is one past the last sub-mode, so it is rejected with false and the sub-mode
  // is kept.
  EXPECT_FALSE(f.tool->ChangeToolSubMode(TToolSubKind(kToolSubKindCount), true));
  EXPECT_EQ(f.tool->FToolSubMode(), tskZoomOut);
}

// Alt on the current tool's button moves to the next variant of its key;
// on another tool's button, or on the drop part, it does not cycle.
TEST(ToolMode, AltClickOnTheCurrentToolCyclesTheNextDetails) {
  Fixture f;
  Bind(f.keys, tdPencil5, Key('P'));
  Bind(f.keys, tdPencil4, Key('P'));
  Bind(f.keys, tdPencil3, Key('P'));
  Bind(f.keys, tdEraser5, Key('E'));
  Bind(f.keys, tdEraser4, Key('E'));
  // The variants bound to P follow each other in bind order, and the last wraps to the first,
  // giving 5 → 4 → 3 → 5. A variant with no binding maps to itself.
  f.tool->setNextDetails();
  EXPECT_EQ(f.tool->NextToolDetail(tdPencil5), tdPencil4);
  EXPECT_EQ(f.tool->NextToolDetail(tdPencil3), tdPencil5);
  EXPECT_EQ(f.tool->NextToolDetail(tdBlur4), tdBlur4);  // no key

  f.tool->ChangeToolMode(tdPencil5);
  f.tool->BtnClick(tkPencil, true, false);
  EXPECT_EQ(f.tool->FToolMode(), tdPencil4);
  f.tool->BtnClick(tkPencil, true, false);
  EXPECT_EQ(f.tool->FToolMode(), tdPencil3);
  f.tool->BtnClick(tkPencil, true, true);  // the drop part never cycles
  EXPECT_EQ(f.tool->FToolMode(), tdPencil3);
  f.tool->BtnClick(tkPencil, true, false);
  EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
  // Another tool: its remembered variant, no cycling.
  f.tool->BtnClick(tkEraser, true, false);
  EXPECT_EQ(f.tool->FToolMode(), tdEraser5);
  // Back to the pencil: the variant it was left with.
  f.tool->BtnClick(tkPencil, false, false);
  EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
}

TEST(ToolMode, NextDetailsOfWandZoomAndGrabbersAreFixed) {
  Fixture f;
  Bind(f.keys, tdGrabberPosition, Key('H'));
  Bind(f.keys, tdZoom, Key('Z'));
  f.tool->setNextDetails();
  EXPECT_EQ(f.tool->NextToolDetail(tdMagicWand), tdMagicWand);
  EXPECT_EQ(f.tool->NextToolDetail(tdZoom), tdZoom);
  EXPECT_EQ(f.tool->NextToolDetail(tdGrabberPosition), tdGrabberPosition);
  // The rotation grabber leads to the position grabber, with or without bindings, while the wand
  // and zoom stay on themselves even when bound.
  EXPECT_EQ(f.tool->NextToolDetail(tdGrabberRotation), tdGrabberPosition);
  // Without bindings every variant follows itself.
  Fixture g;
  // With no shortcut manager there is nothing to group by, so the loop expects every variant to
  // map to itself except the rotation grabber.
  g.host.keys = nullptr;
  g.tool->setNextDetails();
  for (int32_t i = 0; i < kToolDetailCount; ++i) {
    const auto td = TToolDetail(i);
    EXPECT_EQ(g.tool->NextToolDetail(td), td == tdGrabberRotation ? tdGrabberPosition : td);
  }
}

TEST(ToolMode, SetLastToolsRemembersThePerKeyVariants) {
  Fixture f;
  f.tool->ChangeToolMode(tdSelectPolygon);
  Bind(f.keys, tdEraser5, Key('E'));
  Bind(f.keys, tdEraser4, Key('E'));
  Bind(f.keys, tdGrabberPosition, Key('H'));  // the grabbers share one command
  Bind(f.keys, tdSelectRectangle, Key('M'));
  Bind(f.keys, tdSelectPolygon, Key('M'));
  Bind(f.keys, tdSelectLasso, Key('M'));
  // One variant is recorded per letter key: the later-bound eraser for E, the single grabber
  // command for H, and for M the current variant, since tdSelectPolygon is in use.
  f.tool->setLastTools();
  TToolDetail td{};
  ASSERT_TRUE(f.tool->LastToolsEx(Key('E'), td));
  EXPECT_EQ(td, tdEraser4);  // the later of the two
  ASSERT_TRUE(f.tool->LastToolsEx(Key('H'), td));
  EXPECT_EQ(td, tdGrabberPosition);
  ASSERT_TRUE(f.tool->LastToolsEx(Key('M'), td));
  EXPECT_EQ(td, tdSelectPolygon);  // the current variant's key
  // Q has no binding, so the lookup fails.
  EXPECT_FALSE(f.tool->LastToolsEx(Key('Q'), td));

  // SelectToolByKey uses the key's remembered variant rather than the tool kind's own memory.
  f.tool->SelectToolByKey(Key('E'), tkEraser, false);
  EXPECT_EQ(f.tool->FToolMode(), tdEraser4);
  f.tool->SelectToolByKey(Key('M'), tkSelect, false);
  EXPECT_EQ(f.tool->FToolMode(), tdSelectPolygon);
}

// A hand-edited shortcut file may bind a tool to a key that is no letter:
// such a key is not remembered, and the tool's own memory is used.
TEST(ToolMode, AKeyThatIsNoLetterIsNotRemembered) {
  // F5, the digit 3, one past Z and 0xFFFF are not letter keys, so none of them gets a slot.
  for (const uint16_t key : {uint16_t(kVkF1 + 4), uint16_t(kVk0 + 3), uint16_t(kVkA + 26),
                             uint16_t(0xFFFF)}) {
    SCOPED_TRACE(key);
    Fixture f;
    Bind(f.keys, tdWaterColor5, key);
    Bind(f.keys, tdWaterColor4, key);
    f.tool->setLastTools();
    TToolDetail td{};
    EXPECT_FALSE(f.tool->LastToolsEx(key, td));
    // Even after a change through tdWaterColor4 the key stays unremembered. SelectToolByKey then
    // falls back to the water-colour tool's own last variant, tdWaterColor4.
    f.tool->ChangeToolMode(tdWaterColor4);
    f.tool->ChangeToolMode(tdZoom);
    EXPECT_FALSE(f.tool->LastToolsEx(key, td));
    f.tool->SelectToolByKey(key, tkWaterColor, false);
    EXPECT_EQ(f.tool->FToolMode(), tdWaterColor4);
  }
}

TEST(ToolMode, AChangeRemembersOutgoingAndIncomingVariantsPerKey) {
  Fixture f;
  Bind(f.keys, tdBlur4, Key('B'));
  Bind(f.keys, tdFingerTip4, Key('B'));
  f.tool->setLastTools();
  // Choosing tdBlur4 stores it under B, because it is bound there.
  f.tool->ChangeToolMode(tdBlur4);
  TToolDetail td{};
  ASSERT_TRUE(f.tool->LastToolsEx(Key('B'), td));
  EXPECT_EQ(td, tdBlur4);
  f.tool->MenuClick("MenuSpread4");  // no key: the memory of 'B' stays
  ASSERT_TRUE(f.tool->LastToolsEx(Key('B'), td));
  EXPECT_EQ(td, tdBlur4);
  // The tool kind still remembers the menu's variant, even though the key memory does not.
  EXPECT_EQ(f.tool->LastTools(tkBlurFinger), tdSpread4);
}

TEST(ToolMode, DuringAPenEndSwitchTheOtherEndsToolIsRemembered) {
  Fixture f;
  f.tool->ChangeToolMode(tdPencil3);  // nib end: pencil
  f.tool->SetStylus(ssTail);          // the switch has already named the new end
  // Under psStylusSwitchUpdate, the pencil left behind stays remembered for its kind. The new tool
  // is recorded for the tail end, while the nib end keeps the pencil.
  f.tool->FPalStat().Include(psStylusSwitchUpdate);
  f.tool->ChangeToolMode(tdEraser4);
  f.tool->FPalStat().Exclude(psStylusSwitchUpdate);
  EXPECT_EQ(f.tool->LastTools(tkPencil), tdPencil3);
  EXPECT_EQ(f.tool->LastTool(ssTail), tkEraser);
  EXPECT_EQ(f.tool->LastTool(ssNib), tkPencil);
}

TEST(ToolMode, AFreeTransformIsAskedAboutBeforeAButtonChangesTheTool) {
  struct Case {
    TTransformEndAnswer answer;
    const char* call;
    TToolDetail result;
  } cases[] = {
      {TTransformEndAnswer::Cancel, nullptr, tdPencil4},
      {TTransformEndAnswer::Apply, "transformEnd(true)", tdSpuit},
      {TTransformEndAnswer::Drop, "transformEnd(false)", tdSpuit},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.window.freeTransform = true;
    f.window.answer = c.answer;
    f.tool->BtnClick(tkSpuit, false, false);
    EXPECT_EQ(f.log.Count("showTransformEndDialog"), 1);
    if (c.call != nullptr) {
      // Index 1, because the dialog is entry 0: the transform ends right after the answer, before
      // any other call of the change.
      EXPECT_EQ(f.log.IndexOf(c.call), 1);
    }
    EXPECT_EQ(f.tool->FToolMode(), c.result);
  }
}

TEST(ToolMode, TheRulerEditButtonIsReleasedBeforeTheChange) {
  Fixture f;
  f.tool->ChangeToolMode(tdRuler);
  EXPECT_TRUE(f.tool->GetToolButton(tkRuler).down);
  f.log.calls.clear();
  f.tool->ChangeToolMode(tdTrim);
  EXPECT_FALSE(f.tool->GetToolButton(tkRuler).down);
  // BtnRulerClick is the first logged call, so the ruler edit button is released before anything
  // else in the change.
  EXPECT_EQ(f.log.IndexOf("BtnRulerClick"), 0);
  EXPECT_EQ(f.tool->FToolMode(), tdTrim);
}

TEST(ToolMode, ClassicLayoutLimitsTheNibRadiusByPaintMode) {
  Fixture f;
  // In the classic layout the radius limit follows the paint mode directly: 200 with centre 20 for
  // blur 4, and 500 for pencil 5. The views' ChangeNumLimit and LoadBrushFrame are never called.
  f.tool->SetUseOldOptionView(true);
  f.tool->ChangeToolMode(tdBlur4);
  EXPECT_EQ(f.views.models[NumNibRadius].ValueMax(), 200);
  EXPECT_EQ(f.views.models[NumNibRadius].WrapMax(), 200);
  EXPECT_EQ(f.views.models[NumNibRadius].ValueCenter(), 20);
  EXPECT_EQ(f.views.nibGaugeMax, 200);
  f.tool->ChangeToolMode(tdPencil5);
  EXPECT_EQ(f.views.models[NumNibRadius].ValueMax(), 500);
  EXPECT_EQ(f.views.nibGaugeMax, 500);
  EXPECT_EQ(f.log.Count("ChangeNumLimit"), 0);
  EXPECT_EQ(f.log.Count("LoadBrushFrame"), 0);
}

TEST(ToolMode, AutoFreeHandResetsTheStrokeMethodAndTheHandlers) {
  Fixture f;
  f.profile.AutoFreeHand = true;
  f.views.strokeMethod = spmDrawCurve;
  f.tool->ChangeToolMode(tdWaterColor5);
  // AutoFreeHand replaces the curve method with locus drawing, and the sub-mode follows it.
  EXPECT_EQ(f.views.strokeMethod, spmDrawLocus);
  EXPECT_EQ(f.tool->FToolSubMode(), tskDrawLocus);
  // The free-hand handlers are the ones selected last.
  const int set = f.log.IndexOf("SetStrokeMethod");
  ASSERT_GE(set, 0);
  // The handlers are installed three calls after SetStrokeMethod, so the ones in place match the
  // locus sub-mode.
  EXPECT_EQ(f.log.calls[size_t(set) + 3], "updateEventProcs(false)");
}

TEST(ToolMode, MenuPopupChecksTheCurrentVariant) {
  Fixture f;
  // An unknown menu name answers false, while a known one selects its variant; for example,
  // MenuDodge1 selects tdDodge3.
  EXPECT_FALSE(f.tool->MenuClick("MenuNothing"));
  EXPECT_TRUE(f.tool->MenuClick("MenuDodge1"));
  EXPECT_EQ(f.tool->FToolMode(), tdDodge3);
  const auto items = f.tool->MenuPopup(tkBurnDodge);
  // The burn-dodge popup has four items with only the current variant checked, and zoom has no
  // popup items at all.
  ASSERT_EQ(items.size(), 4u);
  for (const SToolMenuItem& i : items) EXPECT_EQ(i.checked, i.detail == tdDodge3) << i.menuItem;
  EXPECT_TRUE(f.tool->MenuPopup(tkZoom).empty());
}

TEST(ToolMode, DoubleClicksOnHandAndZoom) {
  Fixture f;
  f.tool->BtnDblClick(tkZoom);
  f.tool->BtnDblClick(tkGrabber);
  f.tool->BtnDblClick(tkTrim);
  EXPECT_EQ(f.log.calls,
            (std::vector<std::string>{"SetDisplayRotation(0)", "ChangeZoom(36000)",
                                      "SetDisplayRotation(0)", "ZoomAuto", "RedrawGrabberControl"}));
  f.log.calls.clear();
  // With RotZoomDblClk off, the zoom double-click leaves the rotation alone and only sets the
  // zoom.
  f.profile.RotZoomDblClk = false;
  f.tool->BtnDblClick(tkZoom);
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"ChangeZoom(36000)"});
  // Without a document window the zoom double-click logs nothing, the rotation reset included.
  Fixture none(false);
  none.tool->BtnDblClick(tkZoom);
  EXPECT_TRUE(none.log.calls.empty());
}

TEST(ToolMode, UpdateToolViewDisablesTheStripDuringAFreeTransform) {
  Fixture f;
  f.window.freeTransform = true;
  // A free transform disables every tool button and the strip; the next update after it ends
  // enables them all again.
  f.tool->UpdateToolView();
  for (const SToolButtonDef& b : ToolButtonTable()) EXPECT_FALSE(f.tool->GetToolButton(b.tool).enabled);
  EXPECT_FALSE(f.views.stripEnabled);
  f.window.freeTransform = false;
  f.tool->UpdateToolView();
  for (const SToolButtonDef& b : ToolButtonTable()) EXPECT_TRUE(f.tool->GetToolButton(b.tool).enabled);
  EXPECT_TRUE(f.views.stripEnabled);
}

TEST(ToolMode, ValueLabelDragsGoThroughTheScalesAndTheWindow) {
  Fixture f;
  float p = 0;
  // The zoom label: the window zooms between begin and end, the position
  // goes through the zoom scale both ways.
  ASSERT_TRUE(f.tool->LblBeginDrag(FLblDispScale, p));
  // The zoom scale maps 100 % to position 0.5 and position 1.0 to the maximum of 3200.
  EXPECT_NEAR(p, 0.5, 1e-6);  // 100 %
  f.tool->LblDrag(FLblDispScale, 1.0f, false);
  EXPECT_FLOAT_EQ(f.views.models[NumDispScale].GetValue(), 3200);
  f.tool->LblEndDrag(FLblDispScale);
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"BeginZoom", "EndZoom"}));
  // The rotation snaps to 15 degrees with Shift.
  ASSERT_TRUE(f.tool->LblBeginDrag(FLblDispRot, p));
  // Position 0.5 is 0 degrees, and 1/48 of the 360-degree range is 7.5 degrees, the midpoint
  // between 0 and 15. The extra 0.001, or 0.36 degrees, puts the drag just past that midpoint, so
  // Shift snaps it to 15.
  f.tool->LblDrag(FLblDispRot, 0.5f + 1.0f / 48 + 0.001f, true);
  EXPECT_NEAR(f.views.models[NumDispRot].GetValue(), 15, 1e-3);
  f.tool->LblEndDrag(FLblDispRot);
  // The radius label moves the shape scale while its edit is shown.
  f.views.shapeScaleVisible = true;
  // While the shape-scale edit is shown, the radius label's manager is the shape-scale model.
  EXPECT_EQ(f.tool->GetNumMngr(FLblNibRadius), &f.views.models[NumNibShpScl]);
  f.views.shapeScaleVisible = false;
  ASSERT_TRUE(f.tool->LblBeginDrag(FLblNibRadius, p));
  // The radius label's start position passes through EdtNibRadiusInFilter rather than being the
  // model's raw position.
  EXPECT_NEAR(p, EdtNibRadiusInFilter(f.views.models[NumNibRadius].GetPosition()), 1e-6);
  // A drag not begun does nothing; drags off: nothing begins.
  f.tool->LblDrag(FLblBrushSpace, 1.0f, false);
  EXPECT_EQ(f.views.models[NumBrushSpace].GetValue(), 10);
  f.profile.EnbLblDrag = false;
  EXPECT_FALSE(f.tool->LblBeginDrag(FLblBrushSpace, p));
  // The layer opacity label starts and ends its drag in the layer view.
  f.profile.EnbLblDrag = true;
  f.log.calls.clear();
  ASSERT_TRUE(f.tool->LblBeginDrag(FLblLyrDens, p));
  f.tool->LblEndDrag(FLblLyrDens);
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"LayerDensityStart", "LayerDensityEnd"}));
}

TEST(ToolMode, LabelDoubleClickResetsExceptTheLayerOpacity) {
  Fixture f;
  f.tool->LblDblClick(FLblBrushSpace);
  // A double-click resets brush spacing to the default of 25 set in the fake views.
  EXPECT_EQ(f.views.models[NumBrushSpace].GetValue(), 25);
  f.views.models[NumLyrDens].SetValue(40);
  // The layer opacity is not reset, so 40 stays.
  f.tool->LblDblClick(FLblLyrDens);
  EXPECT_EQ(f.views.models[NumLyrDens].GetValue(), 40);
  f.views.models[NumBrushSpace].SetValue(10);
  f.profile.EnbLblDblClk = false;
  // With EnbLblDblClk off, nothing is reset.
  f.tool->LblDblClick(FLblBrushSpace);
  EXPECT_EQ(f.views.models[NumBrushSpace].GetValue(), 10);
  // Without a document window the zoom label drags without the window.
  Fixture none(false);
  float p = 0;
  // Without a document window, the zoom drag begins and ends with no BeginZoom or EndZoom.
  ASSERT_TRUE(none.tool->LblBeginDrag(FLblDispScale, p));
  none.tool->LblEndDrag(FLblDispScale);
  EXPECT_TRUE(none.log.calls.empty());
}

TEST(ToolMode, InitFirstTimeAndDestroyInOrder) {
  Fixture f;
  f.tool->InitFirstTime();
  // InitFirstTime calls the views' setup in this order and passes the degree sign as the nib
  // rotation unit.
  EXPECT_EQ(f.log.calls,
            (std::vector<std::string>{"AttachMenuAction", "LoadSettings", "SetNibRotationUnit(°)",
                                      "ChangeColor", "SelectFirstItems", "UpdateNavigatorView",
                                      "UpdateLayerView"}));
  f.log.calls.clear();
  f.tool->Destroy();
  // The second Destroy logs nothing more, so destroying twice is expected to be harmless.
  f.tool->Destroy();
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"DestroyControls", "DestroyCollections",
                                                  "DestroyFramesAndViews"}));
  // Afterwards the stroke, pen render and play parameter accessors answer nullptr.
  EXPECT_EQ(f.tool->Stroke(), nullptr);
  EXPECT_EQ(f.tool->PenRender(), nullptr);
  EXPECT_EQ(f.tool->PlayParam(), nullptr);
}

}  // namespace toolMode_test
