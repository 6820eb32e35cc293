/*
 * Turns the classic layout's per-group state into per-control flags. A constant table pairs each
 * group with the controls it covers, and ClassicControlStates walks that table, copying each
 * group's Visible and Enabled onto every control listed under it.
 */
#include "main/toolwindow/classicGroups.h"

#include <initializer_list>

namespace {

using C = TClassicControl;
using G = TClassicGroup;

// One group and the controls that follow its state.
struct TGroupControls {
  G Group;
  std::initializer_list<C> Controls;
};

// A group with no row here, such as the tool-window controls, leaves its controls untouched by the
// loop. If a control were listed in two rows, the later row would decide its flags.
const TGroupControls kGroups[] = {
    {G::ToolDens, {C::FLblOptDens, C::LblOptDensUnit, C::EdtOptDens}},
    {G::SmoothLevel, {C::FLblSmoothLevel, C::EdtSmoothLevel}},
    {G::ToolName, {C::EdtToolName}},
    {G::ToolNew, {C::FBtnToolNew}},
    {G::ToolDel, {C::FBtnToolDel}},
    {G::ToolAA, {C::FBtnToolAA}},
    {G::Transform,
     {C::FLblOptDat, C::EdtOptDatXRange, C::EdtOptDatYRange, C::FLblOptScale, C::EdtOptScaleWRange,
      C::FBtnScaleFix, C::EdtOptScaleHRange, C::FLblOptRot, C::EdtOptRotRange}},
    {G::TransformApply, {C::BtnTransformApply}},
    {G::TransformCancel, {C::BtnTransformCancel}},
    {G::PenMtd, {C::FDrpPenMtd}},
    {G::SubMode, {C::FDrpSubMode}},
    {G::PresDens, {C::FBtnPresDens}},
    {G::ToolSave, {C::FBtnToolSave}},
    {G::AirMap, {C::FDrpAirMap}},
    {G::NibGauge, {C::FAspRot}},
    {G::PrsGamma, {C::FPrsGam}},
    {G::Space, {C::FLblBrushSpace, C::LblBrushSpaceUnit, C::EdtBrushSpace}},
    {G::Effect1, {C::FLblBrushEfct1, C::EdtBrushEfct1}},
    {G::Effect2, {C::FLblBrushEfct2, C::EdtBrushEfct2}},
    {G::Effect3, {C::FLblBrushEfct3, C::EdtBrushEfct3}},
    {G::RadiusLabel, {C::FLblNibRadius, C::LblNibRadiusUnit}},
    {G::NibRadius, {C::EdtNibRadius}},
    {G::NibShpScl, {C::EdtNibShpScl}},
    {G::MinRadius, {C::FLblNibMinRad, C::LblNibMinRadUnit, C::EdtNibMinRad}},
    {G::PresSize, {C::FBtnPresSize}},
    {G::OtherPages,
     {C::FDrpGrad, C::FPrevGrad, C::FBtnGradLine, C::FBtnGradRad, C::FBtnGradCir, C::FBtnGradRet,
      C::FBtnGradInf, C::FBtnGradRemind, C::FLblGradRep, C::EdtGradRep, C::EdtSeedRange,
      C::ChkSeedUseAll, C::CheckAspectRock, C::CheckCenter, C::ComboOptGrabberSize, C::BtnMove,
      C::CheckBSplineEnable}},
};

}  // namespace

TClassicControlStates ClassicControlStates(const TClassicLayout& ALayout) {
  TClassicControlStates s;
  // Every control starts enabled and, since Visible is left at its default, hidden. So a control
  // of no row ends hidden but enabled.
  s.Enabled.set();
  for (const TGroupControls& g : kGroups) {
    const TClassicGroupState& state = ALayout[g.Group];
    for (C c : g.Controls) {
      s.Visible[size_t(c)] = state.Visible;
      s.Enabled[size_t(c)] = state.Enabled;
    }
  }
  return s;
}
