// The tool window's palettes written into the preferences' layout records
// and made again from them at the next start, and the layer and mask panel
// menus bound to the main window's actions. What the records may hold and
// how damaged ones are read is main/toolwindow/dockLayoutPlan.h.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <string_view>

class CAppProfile;
class QAction;
class QMenu;
class TToolViews;

// The floating forms after the tool window (their bounds, shown state and
// panes), the tool window and every view's place into the profile. Forms
// past the sixteenth, and panes past the sixteenth in all, are not kept;
// their views then come back in the default layout.
void SaveDockLayout(const TToolViews& AViews, CAppProfile& AProfile);

// The palettes of the profile's records; the default layout beside
// AMainClient (screen coordinates) when the records hold none. Views the
// records give no place go to palettes of their default groups, beside
// AMainClient's right edge; in the end every view is docked.
void RestoreDockLayout(TToolViews& AViews, const CAppProfile& AProfile, const QRect& AMainClient);

// Each item of the two menus whose caption the table names follows the
// main window's action AFindAction gives for its name: a click runs the
// action, the item takes its enabled and checked states, and the item's own
// shortcut is cleared. Items and actions not found are left alone; the
// number bound.
int32_t AttachMenuAction(QMenu& ALayerMenu, QMenu& AMaskMenu,
                         const std::function<QAction*(std::string_view)>& AFindAction);
