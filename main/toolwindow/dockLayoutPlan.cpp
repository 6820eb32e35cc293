/*
 * Turns a saved profile into a plan of floating forms, each holding panes of view tags in tab
 * order, with an active tab and a collapse flag for each pane. Every view's saved place must pass
 * IsValidDockViewParam, or the default-constructed plan comes back. Form records are read in
 * order, and their pane records are taken one after another from a single shared list. Each pane's
 * views are found by their (form, pane, index) place. Views no pane claimed are listed in
 * unplaced.
 */
#include "main/toolwindow/dockLayoutPlan.h"

#include <algorithm>

#include "main/shell/appProfile.h"

namespace dockplan {

namespace {

struct SViewRecord {
  int32_t tag;
  // A pointer to member, so one table can read or write the matching field of any profile.
  TDockFloatViewParam CAppProfile::*field;
};
constexpr SViewRecord kRecords[] = {
    {kOption, &CAppProfile::OptionViewParam},     {kNavigator, &CAppProfile::NavigatorViewParam},
    {kInfomation, &CAppProfile::InfomationViewParam}, {kColor, &CAppProfile::ColorViewParam},
    {kSwatch, &CAppProfile::SwatchViewParam},     {kPenMtd, &CAppProfile::BrushListViewParam},
    {kPenNib, &CAppProfile::PenNibListViewParam}, {kLayer, &CAppProfile::LayerViewParam},
    {kMask, &CAppProfile::MaskViewParam},         {kRuler, &CAppProfile::RulerViewParam},
    {kEvent, &CAppProfile::EventViewParam},       {kLoupe, &CAppProfile::LoupeViewParam},
};

// In search order (kSearchOrder).
static_assert(std::size(kRecords) == kSearchOrder.size());

// The most tabs a pane can hold: every view once.
constexpr int32_t kMaxTabs = int32_t(std::size(kRecords));

}  // namespace

const std::vector<int32_t>& DefaultGroup(int32_t AGroup) {
  // Built once on first call and kept for the life of the program, so returned references stay
  // valid.
  static const std::vector<int32_t> kGroups[kDefaultGroupCount] = {
      {kNavigator, kLoupe, kInfomation, kEvent}, {kColor, kSwatch}, {kRuler},
      {kLayer, kMask},                           {kPenMtd, kPenNib}, {kOption}};
  static const std::vector<int32_t> kNone;
  // An out-of-range group gets an empty list, not an error.
  return AGroup >= 0 && AGroup < kDefaultGroupCount ? kGroups[AGroup] : kNone;
}

int32_t DefaultGroupOf(int32_t ATag) {
  for (int32_t g = 0; g < kDefaultGroupCount; ++g) {
    const std::vector<int32_t>& tags = DefaultGroup(g);
    // Gives the first group that contains the tag.
    if (std::find(tags.begin(), tags.end(), ATag) != tags.end()) return g;
  }
  return -1;
}

TDockFloatViewParam* ViewParamOf(CAppProfile& AProfile, int32_t ATag) {
  for (const SViewRecord& r : kRecords)
    if (r.tag == ATag) return &(AProfile.*r.field);
  return nullptr;
}

const TDockFloatViewParam* ViewParamOf(const CAppProfile& AProfile, int32_t ATag) {
  return ViewParamOf(const_cast<CAppProfile&>(AProfile), ATag);
}

bool IsValidDockViewParam(const TDockFloatViewParam& AParam) {
  return AParam.ParentForm >= 0 && AParam.ParentPane >= 0 && AParam.ViewIndex >= 0 &&
         AParam.Width >= 1 && AParam.Height >= 1;
}

SDockLayoutPlan PlanDockLayout(const CAppProfile& AProfile) {
  SDockLayoutPlan plan;
  bool valid = AProfile.FloatFormCount > 0;
  // A single invalid view record rejects the whole saved layout.
  for (const SViewRecord& r : kRecords) valid = valid && IsValidDockViewParam(AProfile.*r.field);
  if (!valid) return plan;

  // Marks claimed views, so when two records name the same place each one is used only once.
  std::array<bool, kMaxTabs> placed{};
  // The view whose record holds the place, not placed yet; -1 for none.
  const auto FindDockViewByPlace = [&](int32_t AForm, int32_t APane, int32_t AIndex) {
    for (size_t i = 0; i < std::size(kRecords); ++i) {
      const TDockFloatViewParam& p = AProfile.*kRecords[i].field;
      if (!placed[i] && p.ParentForm == AForm && p.ParentPane == APane && p.ViewIndex == AIndex) {
        placed[i] = true;
        return kRecords[i].tag;
      }
    }
    return int32_t(-1);
  };

  // The clamp keeps the form loop inside the FloatForms array.
  const int32_t forms = std::clamp(AProfile.FloatFormCount, 0, kFloatFormMax);
  int32_t paneCounter = 0;
  for (int32_t i = 0; i < forms; ++i) {
    const TDockFloatFormParam& f = AProfile.FloatForms[size_t(i)];
    // paneCounter walks FloatPanes across all forms and also advances past dropped records. The
    // clamp keeps the total within kFloatPaneMax.
    const int32_t paneCount = std::clamp(f.PaneCount, 0, kFloatPaneMax - paneCounter);
    SPlanForm form{f.Visible, f.X, f.Y, f.Width, f.Height, {}};
    for (int32_t j = 0; j < paneCount; ++j) {
      const TDockFloatPaneParam& p = AProfile.FloatPanes[size_t(paneCounter++)];
      // A pane record read for another form or place is dropped; the views
      // that name it are left for the default layout.
      if (p.ParentForm != i || p.PaneIndex != j) continue;
      SPlanPane pane;
      const int32_t viewCount = std::clamp(p.ViewCount, 0, kMaxTabs);
      for (int32_t k = 0; k < viewCount; ++k) {
        const int32_t tag = FindDockViewByPlace(i, j, k);
        // A missing view at any index of a pane discards the entire plan.
        if (tag < 0) return SDockLayoutPlan{};
        pane.tabs.push_back(tag);
      }
      // A pane with no views is skipped and never placed.
      if (pane.tabs.empty()) continue;
      // An out-of-range saved active tab falls back to the first tab.
      pane.activeView = p.ActiveView >= 0 && p.ActiveView < int32_t(pane.tabs.size()) ? p.ActiveView : 0;
      pane.collapse = p.Collapse;
      form.panes.push_back(std::move(pane));
    }
    // Forms left without panes are dropped from the plan.
    if (!form.panes.empty()) plan.forms.push_back(std::move(form));
  }

  plan.reset = false;
  plan.toolFormVisible = AProfile.ToolFormParam.Visible;
  plan.toolFormX = AProfile.ToolFormParam.X;
  plan.toolFormY = AProfile.ToolFormParam.Y;
  // These views stay in kRecords order, which is the search order.
  for (size_t i = 0; i < std::size(kRecords); ++i)
    if (!placed[i]) plan.unplaced.push_back(kRecords[i].tag);
  return plan;
}

}  // namespace dockplan
