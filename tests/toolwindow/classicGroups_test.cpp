// The classic layout's rules reach its controls: each group's label, edit
// and unit follow the group, what no rule names stays hidden.
#include "main/toolwindow/classicGroups.h"

#include <gtest/gtest.h>

namespace classicGroups_test {

using C = TClassicControl;
using G = TClassicGroup;

// Space is shown and enabled, tool save is shown but disabled, and transform is hidden but
// enabled; controls of groups the layout never names come out hidden with Enabled true.
TEST(ClassicGroups, EachGroupsControlsFollowItAndTheRestStayHidden) {
  TClassicLayout l;
  l[G::Space] = TClassicGroupState{true, true};
  l[G::ToolSave] = TClassicGroupState{true, false};
  l[G::Transform] = TClassicGroupState{false, true};
  const TClassicControlStates s = ClassicControlStates(l);
  struct Case {
    C Control;
    bool Visible;
    bool Enabled;
  };
  const Case cases[] = {
      {C::FLblBrushSpace, true, true},   {C::LblBrushSpaceUnit, true, true},
      {C::EdtBrushSpace, true, true},    {C::FBtnToolSave, true, false},
      {C::EdtOptDatXRange, false, true}, {C::FBtnScaleFix, false, true},
      {C::EdtNibRadius, false, true},    {C::FPlayProgress, false, true},
      {C::FBtnUseGrad, false, true},     {C::CheckBSplineEnable, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Visible[size_t(c.Control)], c.Visible) << int(c.Control);
    EXPECT_EQ(s.Enabled[size_t(c.Control)], c.Enabled) << int(c.Control);
  }
  // Four shown controls: the space label, unit and edit, plus the tool save button.
  EXPECT_EQ(s.Visible.count(), 4u);
}

// ClassicOptionLayout turns the supported parameter bits and the view width into group states,
// which then go through ClassicControlStates as in the test above.
TEST(ClassicGroups, APaintBrushOutsideATransformShowsTheBrushPageOnly) {
  TClassicLayoutInput in;
  in.Support = ParamBit(ppDensity) | ParamBit(ppRadius) | ParamBit(ppMinRadius) |
               ParamBit(ppSpace) | ParamBit(ppItemName);
  in.ViewWidth = 210;
  const TClassicControlStates brush = ClassicControlStates(ClassicOptionLayout(in));
  for (C c : {C::FDrpPenMtd, C::FAspRot, C::EdtOptDens, C::EdtNibRadius, C::EdtNibMinRad,
              C::EdtBrushSpace, C::EdtToolName, C::FBtnToolSave})
    EXPECT_TRUE(brush.Visible[size_t(c)]) << int(c);
  // Controls for parameters outside Support stay hidden, as do the transform controls while
  // FreeTransform is false.
  for (C c : {C::EdtNibShpScl, C::EdtBrushEfct1, C::FBtnToolAA, C::EdtOptDatXRange,
              C::BtnTransformApply, C::FDrpGrad})
    EXPECT_FALSE(brush.Visible[size_t(c)]) << int(c);

  // Setting FreeTransform swaps the brush page for the transform page: its range edits and the
  // apply and cancel buttons become shown and enabled while the brush controls hide.
  in.FreeTransform = true;
  const TClassicControlStates t = ClassicControlStates(ClassicOptionLayout(in));
  for (C c : {C::EdtOptDatXRange, C::EdtOptScaleHRange, C::EdtOptRotRange, C::BtnTransformApply,
              C::BtnTransformCancel}) {
    EXPECT_TRUE(t.Visible[size_t(c)]) << int(c);
    EXPECT_TRUE(t.Enabled[size_t(c)]) << int(c);
  }
  for (C c : {C::FDrpPenMtd, C::FAspRot, C::EdtOptDens, C::EdtToolName})
    EXPECT_FALSE(t.Visible[size_t(c)]) << int(c);
}

}  // namespace classicGroups_test
