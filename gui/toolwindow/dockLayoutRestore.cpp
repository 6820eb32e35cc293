#include "gui/toolwindow/dockLayoutRestore.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "gui/toolwindow/toolViews.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/dockLayoutPlan.h"
#include "main/toolwindow/toolSettings.h"

static_assert(dockplan::kOption == dvtOption && dockplan::kNavigator == dvtNavigator &&
              dockplan::kInfomation == dvtInfomation && dockplan::kEvent == dvtEvent &&
              dockplan::kSwatch == dvtSwatch && dockplan::kColor == dvtColor &&
              dockplan::kPenMtd == dvtPenMtd && dockplan::kLayer == dvtLayer &&
              dockplan::kMask == dvtMask && dockplan::kRuler == dvtRuler &&
              dockplan::kLoupe == dvtLoupe && dockplan::kPenNib == dvtPenNib);

namespace {

// A palette shown, or hidden only while the palettes are minimised.
bool KeptVisible(const TDockFloatForm& AForm) {
  return AForm.isVisible() || AForm.RestoreVisible();
}

// The views taken out of wherever they are, so that each lands once.
TQrDockView& Undocked(TToolViews& AViews, int32_t ATag) {
  TQrDockView& view = *AViews.FindViewByTag(ATag);
  (void)AViews.PalMngr().RemoveView(view);
  return view;
}

// The palette a default group's left-over views get, one pane with them as
// tabs in the group's order: the right-hand column (navigator to layer
// groups) at the client's right edge, the others left of it, stacked from
// the top as the default layout stacks them. The layer and the option
// palettes end their columns and reach the client's bottom, as there.
void DockDefaultGroups(TToolViews& AViews, const std::vector<int32_t>& AUnplaced,
                       const QRect& AMainClient) {
  const int right = AMainClient.x() + AMainClient.width();
  const int bottom = AMainClient.y() + AMainClient.height();
  int columnTop[2] = {AMainClient.y(), AMainClient.y()};
  int columnLeft = right;
  // 0: down to the client's bottom.
  constexpr int kHeights[dockplan::kDefaultGroupCount] = {150, 150, 150, 0, 200, 0};
  const int frameHeight = TDockFloatForm::FrameExtent().Height();
  for (int32_t g = 0; g < dockplan::kDefaultGroupCount; ++g) {
    TDockFloatForm* form = nullptr;
    for (int32_t tag : dockplan::DefaultGroup(g)) {
      if (std::find(AUnplaced.begin(), AUnplaced.end(), tag) == AUnplaced.end()) continue;
      if (form == nullptr) form = AViews.PalMngr().AddForm();
      (void)form->DockView(0, Undocked(AViews, tag));
    }
    if (form == nullptr) continue;
    form->PaneAt(0)->SelectTab(0);
    const int column = g < 4 ? 0 : 1;
    const int height = kHeights[g] > 0 ? kHeights[g] : bottom - columnTop[column];
    form->SetClientHeight(std::max(height - frameHeight, 0));
    if (column == 0) columnLeft = std::min(columnLeft, right - form->width());
    const int left = column == 0 ? right - form->width() : columnLeft - form->width();
    form->move(left, columnTop[column]);
    columnTop[column] += form->height();
    form->ShowMM();
  }
}

}  // namespace

void SaveDockLayout(const TToolViews& AViews, CAppProfile& AProfile) {
  const TDockFloatManager& manager = AViews.PalMngr();
  AProfile.FloatForms.fill(TDockFloatFormParam{});
  AProfile.FloatPanes.fill(TDockFloatPaneParam{});
  const int32_t forms = std::clamp(manager.FormCount() - 1, 0, kFloatFormMax);
  AProfile.FloatFormCount = forms;
  int32_t paneCounter = 0;
  for (int32_t j = 0; j < forms; ++j) {
    const TDockFloatForm& form = *manager.FormAt(j + 1);
    const int32_t panes = std::min(form.PaneCount(), kFloatPaneMax - paneCounter);
    const QRect g = form.geometry();
    AProfile.FloatForms[size_t(j)] =
        TDockFloatFormParam{panes, KeptVisible(form), g.x(), g.y(), g.width(), g.height()};
    for (int32_t k = 0; k < panes; ++k) {
      const TDockViewManager& pane = *form.PaneAt(k);
      AProfile.FloatPanes[size_t(paneCounter++)] = TDockFloatPaneParam{
          j, k, pane.TabCount(), pane.ActiveIndex(), pane.IsCollapsed()};
    }
  }
  const TDockFloatForm& tool = AViews.ToolWindow();
  const QRect t = tool.geometry();
  AProfile.ToolFormParam =
      TDockFloatFormParam{0, KeptVisible(tool), t.x(), t.y(), t.width(), t.height()};
  for (int32_t tag : dockplan::kSearchOrder)
    AViews.FindViewByTag(tag)->GetViewParam(*dockplan::ViewParamOf(AProfile, tag));
}

void RestoreDockLayout(TToolViews& AViews, const CAppProfile& AProfile, const QRect& AMainClient) {
  const dockplan::SDockLayoutPlan plan = dockplan::PlanDockLayout(AProfile);
  if (plan.reset) {
    AViews.ResetPosition(AMainClient);
    return;
  }
  TDockFloatForm& tool = AViews.ToolWindow();
  tool.setVisible(plan.toolFormVisible);
  tool.move(plan.toolFormX, plan.toolFormY);

  for (const dockplan::SPlanForm& saved : plan.forms) {
    TDockFloatForm& form = *AViews.PalMngr().AddForm();
    const QRect bounds(saved.x, saved.y, saved.width, saved.height);
    for (int32_t p = 0; p < int32_t(saved.panes.size()); ++p) {
      const dockplan::SPlanPane& pane = saved.panes[size_t(p)];
      for (int32_t tag : pane.tabs) {
        TQrDockView& view = Undocked(AViews, tag);
        // Pane p does not exist before its first tab: a new last pane.
        (void)form.DockView(p, view);
        view.SetViewParam(*dockplan::ViewParamOf(AProfile, tag));
      }
      TDockViewManager& docked = *form.PaneAt(p);
      docked.SelectTab(pane.activeView);
      docked.SetCollapsed(pane.collapse);
    }
    // Docking sized the form to its panes; it takes its saved bounds back
    // (a damaged size keeps the one docking gave).
    if (saved.width >= 1 && saved.height >= 1) {
      form.setGeometry(bounds);
    } else {
      form.move(bounds.topLeft());
    }
    if (saved.visible) {
      form.ShowMM();
    } else {
      form.hide();
    }
  }

  DockDefaultGroups(AViews, plan.unplaced, AMainClient);
  // Whatever still has no palette gets one of its own.
  for (int32_t tag : dockplan::kSearchOrder) {
    TQrDockView& view = *AViews.FindViewByTag(tag);
    if (view.Manager() != nullptr) continue;
    TDockFloatForm& form = *AViews.PalMngr().AddForm();
    (void)form.DockView(0, view);
    form.ShowMM();
  }
}

namespace {

QAction* FindItem(const QMenu& AMenu, const QString& ACaption) {
  for (QAction* item : AMenu.actions()) {
    if (item->text() == ACaption) return item;
    if (QMenu* sub = item->menu(); sub != nullptr)
      if (QAction* found = FindItem(*sub, ACaption)) return found;
  }
  return nullptr;
}

void AttachMenuItemAction(QAction& AItem, QAction& AAction) {
  AItem.setShortcut(QKeySequence());
  const auto Follow = [&AItem, &AAction] {
    AItem.setEnabled(AAction.isEnabled());
    AItem.setCheckable(AAction.isCheckable());
    AItem.setChecked(AAction.isChecked());
  };
  Follow();
  QObject::connect(&AAction, &QAction::changed, &AItem, Follow);
  QObject::connect(&AItem, &QAction::triggered, &AAction, [&AAction] { AAction.trigger(); });
}

}  // namespace

int32_t AttachMenuAction(QMenu& ALayerMenu, QMenu& AMaskMenu,
                         const std::function<QAction*(std::string_view)>& AFindAction) {
  int32_t bound = 0;
  for (const SMenuActionLink& link : MenuActionTable()) {
    QMenu& menu = link.menu == tpmLayer ? ALayerMenu : AMaskMenu;
    QAction* item = FindItem(menu, QString::fromUtf8(link.caption.data(), qsizetype(link.caption.size())));
    QAction* action = AFindAction ? AFindAction(link.action) : nullptr;
    if (item == nullptr || action == nullptr || item == action) continue;
    AttachMenuItemAction(*item, *action);
    ++bound;
  }
  return bound;
}
