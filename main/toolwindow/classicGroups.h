// The classic option layout's rules (TOptionViewState's 27 groups) applied
// to the controls the layout is made of (classicOptionLayout.h's identities):
// a group's label, edit and unit show and enable together; the playback
// panel and the pages no rule names stay hidden.
#pragma once

#include "main/toolwindow/classicOptionLayout.h"
#include "main/toolwindow/optionView.h"

struct TClassicControlStates {
  TClassicControlSet Visible;
  TClassicControlSet Enabled;
};

// The controls of each group shown and enabled as the group is; a control of
// no group hidden and enabled. The tool-window controls outside the view
// (TClassicGroup::ToolWindowControls) map to none.
[[nodiscard]] TClassicControlStates ClassicControlStates(const TClassicLayout& ALayout);
