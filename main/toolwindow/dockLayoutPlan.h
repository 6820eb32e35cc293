// The docking layout the preferences keep, read as a plan before any window
// moves: which floating forms to make, the panes of each with their views as
// tabs, and the views whose records name no form or pane that exists. The
// records come from the settings file, so nothing in them is trusted: the
// counts are held to the 16 entries the profile keeps, a pane record must
// name the form and place it is read for, and a record naming a missing
// form or pane is dropped; its views then go where the default layout puts
// them. A layout whose tabs cannot all be filled is not restored at all.
//
// The views are named by their panel tags (option 1 .. pen-nib list 12), the
// numbers gui/toolwindow/qrDockView.h gives them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/ui/qrType.h"

class CAppProfile;

namespace dockplan {

inline constexpr int32_t kOption = 1, kNavigator = 2, kInfomation = 3, kEvent = 4, kSwatch = 5,
                         kColor = 6, kPenMtd = 7, kLayer = 8, kMask = 9, kRuler = 10, kLoupe = 11,
                         kPenNib = 12;
// The order views are searched in for a place, and docked alone when they
// have none.
inline constexpr std::array<int32_t, 12> kSearchOrder = {
    kOption, kNavigator, kInfomation, kColor, kSwatch, kPenMtd,
    kPenNib, kLayer,     kMask,       kRuler, kEvent,  kLoupe};
// The palettes of the default layout, their tabs in order.
inline constexpr int32_t kDefaultGroupCount = 6;
[[nodiscard]] const std::vector<int32_t>& DefaultGroup(int32_t AGroup);
// The default palette a view belongs to; -1 for another tag.
[[nodiscard]] int32_t DefaultGroupOf(int32_t ATag);

// The record a view's place is kept in; nullptr for another tag.
[[nodiscard]] TDockFloatViewParam* ViewParamOf(CAppProfile& AProfile, int32_t ATag);
[[nodiscard]] const TDockFloatViewParam* ViewParamOf(const CAppProfile& AProfile, int32_t ATag);
// ParentForm, ParentPane and ViewIndex not negative, Width and Height at
// least 1.
[[nodiscard]] bool IsValidDockViewParam(const TDockFloatViewParam& AParam);

struct SPlanPane {
  std::vector<int32_t> tabs;  // tags, in tab order
  int32_t activeView = 0;     // a valid tab index
  bool collapse = false;
};
struct SPlanForm {
  bool visible = true;
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::vector<SPlanPane> panes;  // never empty
};
struct SDockLayoutPlan {
  // The default layout replaces everything (no valid layout saved, or a
  // tab no view fills).
  bool reset = true;
  bool toolFormVisible = true;
  int32_t toolFormX = 0, toolFormY = 0;
  std::vector<SPlanForm> forms;
  // Views that get no place from the records, in search order: each goes
  // to a palette of its default group, one per group.
  std::vector<int32_t> unplaced;
};

// The plan of the profile's layout records.
[[nodiscard]] SDockLayoutPlan PlanDockLayout(const CAppProfile& AProfile);

}  // namespace dockplan
