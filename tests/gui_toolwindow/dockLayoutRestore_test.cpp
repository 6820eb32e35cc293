// The tool window's palettes saved into the layout records and made again
// from them, with damaged records, and the panel menus bound to actions.
#include "gui/toolwindow/dockLayoutRestore.h"

#include <QAction>
#include <QMenu>
#include <map>

#include "dockTestSupport.h"
#include "gui/toolwindow/toolViews.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/dockLayoutPlan.h"
#include "main/toolwindow/toolSettings.h"

namespace dockLayoutRestore_test {

using docktest::DockTest;
using docktest::FreeRemoved;

class DockLayoutRestoreTest : public DockTest {
 protected:
  std::unique_ptr<TToolViews> tool;

  void Make() { tool = CreateToolForm(mainWindow); }
  ~DockLayoutRestoreTest() override {
    FreeToolForm(tool);
    FreeRemoved();
  }
  static QRect Client() { return QRect(20, 10, 1000, 700); }

  // The tags of each palette's panes, after the tool window.
  std::vector<std::vector<std::vector<int32_t>>> Tabs() const {
    std::vector<std::vector<std::vector<int32_t>>> forms;
    const TDockFloatManager& m = tool->PalMngr();
    for (int32_t f = 1; f < m.FormCount(); ++f) {
      std::vector<std::vector<int32_t>> panes;
      for (int32_t p = 0; p < m.FormAt(f)->PaneCount(); ++p) {
        const TDockViewManager& pane = *m.FormAt(f)->PaneAt(p);
        std::vector<int32_t> tags;
        for (int32_t t = 0; t < pane.TabCount(); ++t)
          tags.push_back(static_cast<TQrDockView*>(pane.ViewAt(t))->Tag());
        panes.push_back(tags);
      }
      forms.push_back(panes);
    }
    return forms;
  }

  // Three palettes of five panes, moved and sized by hand.
  void ArrangeThreeForms() {
    TDockFloatManager& m = tool->PalMngr();
    const auto Dock = [this](TDockFloatForm& Form, int32_t Pane, int32_t Tag) {
      (void)Form.DockView(Pane, *tool->FindViewByTag(Tag));
    };
    TDockFloatForm& a = *m.AddForm();
    for (int32_t tag : {dvtNavigator, dvtLoupe, dvtInfomation, dvtEvent}) Dock(a, 0, tag);
    for (int32_t tag : {dvtColor, dvtSwatch}) Dock(a, 1, tag);
    TDockFloatForm& b = *m.AddForm();
    Dock(b, 0, dvtRuler);
    for (int32_t tag : {dvtLayer, dvtMask}) Dock(b, 1, tag);
    TDockFloatForm& c = *m.AddForm();
    for (int32_t tag : {dvtPenMtd, dvtPenNib, dvtOption}) Dock(c, 0, tag);
    a.PaneAt(0)->SelectTab(2);
    a.PaneAt(1)->SelectTab(1);
    b.PaneAt(1)->SetCollapsed(true);
    c.PaneAt(0)->SelectTab(1);
    a.setGeometry(700, 40, 240, 420);
    b.setGeometry(700, 480, 240, 300);
    c.setGeometry(430, 40, 250, 600);
    for (TDockFloatForm* f : {&a, &b, &c}) f->ShowMM();
    tool->ToolWindow().move(33, 77);
    tool->ToolWindow().show();
  }
};

TEST_F(DockLayoutRestoreTest, ALayoutOfThreeFormsAndFivePanesComesBackInPlace) {
  Make();
  ArrangeThreeForms();
  std::vector<QRect> bounds;
  for (int32_t f = 1; f < 4; ++f) bounds.push_back(tool->PalMngr().FormAt(f)->geometry());
  const auto tabs = Tabs();
  const QSize toolSize = tool->ToolWindow().size();

  CAppProfile profile;
  SaveDockLayout(*tool, profile);
  EXPECT_EQ(profile.FloatFormCount, 3);
  EXPECT_EQ(profile.FloatForms[1].PaneCount, 2);
  EXPECT_TRUE(profile.FloatPanes[3].Collapse);
  EXPECT_EQ(profile.FloatPanes[0].ActiveView, 2);
  EXPECT_EQ(profile.MaskViewParam.ParentForm, 1);
  EXPECT_EQ(profile.MaskViewParam.ParentPane, 1);
  EXPECT_EQ(profile.MaskViewParam.ViewIndex, 1);

  // A new start: the same views, undocked, beside a tool window elsewhere.
  FreeToolForm(tool);
  FreeRemoved();
  Make();
  tool->ToolWindow().resize(toolSize + QSize(9, 9));
  RestoreDockLayout(*tool, profile, Client());
  FreeRemoved();

  TDockFloatManager& m = tool->PalMngr();
  ASSERT_EQ(m.FormCount(), 4);
  EXPECT_EQ(Tabs(), tabs);
  for (int32_t f = 1; f < 4; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(m.FormAt(f)->geometry(), bounds[size_t(f - 1)]);
    EXPECT_TRUE(m.FormAt(f)->isVisible());
  }
  EXPECT_EQ(m.FormAt(1)->PaneAt(0)->ActiveIndex(), 2);
  EXPECT_EQ(m.FormAt(1)->PaneAt(1)->ActiveIndex(), 1);
  EXPECT_TRUE(m.FormAt(2)->PaneAt(1)->IsCollapsed());
  EXPECT_FALSE(m.FormAt(2)->PaneAt(0)->IsCollapsed());
  EXPECT_EQ(m.FormAt(3)->PaneAt(0)->ActiveIndex(), 1);
  // The tool window's place, not its size.
  EXPECT_EQ(tool->ToolWindow().pos(), QPoint(33, 77));
  EXPECT_EQ(tool->ToolWindow().size(), toolSize + QSize(9, 9));
  // The records read back the same.
  CAppProfile again;
  SaveDockLayout(*tool, again);
  for (int32_t tag : dockplan::kSearchOrder) {
    const TDockFloatViewParam &a = *dockplan::ViewParamOf(profile, tag),
                              &b = *dockplan::ViewParamOf(again, tag);
    EXPECT_EQ(std::tie(a.ParentForm, a.ParentPane, a.ViewIndex, a.Visible),
              std::tie(b.ParentForm, b.ParentPane, b.ViewIndex, b.Visible))
        << tag;
  }
}

TEST_F(DockLayoutRestoreTest, DamagedRecordsGiveAUsableLayout) {
  struct Case {
    const char* name;
    void (*damage)(CAppProfile&);
    int32_t forms;  // after the tool window
    // Views whose palette ends its column at the client's bottom.
    std::vector<int32_t> toBottom;
  };
  const Case cases[] = {
      // The default layout's six palettes.
      {"no layout saved", [](CAppProfile& P) { P.FloatFormCount = 0; }, 6,
       {dvtLayer, dvtOption}},
      // The layer and mask go to a palette of their default group.
      {"a pane of a missing form", [](CAppProfile& P) { P.FloatPanes[3].ParentForm = 7; }, 4,
       {dvtLayer}},
      // Form 0 keeps its two panes; the rest go to their default groups:
      // ruler, layer and mask, brush and nib lists, option.
      {"counts of 40",
       [](CAppProfile& P) {
         P.FloatFormCount = 40;
         P.FloatForms[0].PaneCount = 40;
       },
       5, {dvtLayer, dvtOption}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    ArrangeThreeForms();
    CAppProfile profile;
    SaveDockLayout(*tool, profile);
    c.damage(profile);
    FreeToolForm(tool);
    FreeRemoved();
    Make();
    RestoreDockLayout(*tool, profile, Client());
    FreeRemoved();
    EXPECT_EQ(tool->PalMngr().FormCount() - 1, c.forms);
    // Every view docked once, in a shown palette.
    int32_t docked = 0;
    for (const auto& form : Tabs())
      for (const auto& pane : form) docked += int32_t(pane.size());
    EXPECT_EQ(docked, 12);
    for (TQrDockView* v : tool->Views()) {
      ASSERT_NE(v->Manager(), nullptr) << v->Tag();
      EXPECT_TRUE(v->FloatForm()->isVisible()) << v->Tag();
    }
    for (int32_t tag : c.toBottom) {
      const QRect g = tool->FindViewByTag(tag)->FloatForm()->geometry();
      EXPECT_EQ(g.y() + g.height(), Client().y() + Client().height()) << tag;
      EXPECT_GT(g.height(), 150) << tag;
    }
    FreeToolForm(tool);
    FreeRemoved();
  }
}

TEST_F(DockLayoutRestoreTest, AttachMenuActionBindsItemsToTheMainWindowsActions) {
  QMenu layer, mask;
  std::map<std::string, std::unique_ptr<QAction>> actions;
  std::vector<std::string> run;
  for (const SMenuActionLink& link : MenuActionTable()) {
    QMenu& menu = link.menu == tpmLayer ? layer : mask;
    QAction* item = menu.addAction(QString::fromUtf8(link.caption.data(), qsizetype(link.caption.size())));
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    auto action = std::make_unique<QAction>();
    const std::string name(link.action);
    QObject::connect(action.get(), &QAction::triggered, [&run, name] { run.push_back(name); });
    actions[name] = std::move(action);
  }
  // One action the main window does not have.
  actions.erase("ActMaskDup");
  const int32_t bound = AttachMenuAction(layer, mask, [&](std::string_view Name) -> QAction* {
    const auto it = actions.find(std::string(Name));
    return it != actions.end() ? it->second.get() : nullptr;
  });
  EXPECT_EQ(bound, 37);
  QAction* hideAll = layer.actions()[26];
  EXPECT_TRUE(hideAll->shortcut().isEmpty());
  hideAll->trigger();
  EXPECT_EQ(run, (std::vector<std::string>{"ActViewNoLyr"}));
  // The item follows its action's state.
  actions["ActViewNoLyr"]->setEnabled(false);
  EXPECT_FALSE(hideAll->isEnabled());
  actions["ActLyrProtectA"]->setCheckable(true);
  actions["ActLyrProtectA"]->setChecked(true);
  const auto item = [](QMenu& AMenu, const char* ACaption) -> QAction* {
    for (QAction* a : AMenu.actions())
      if (a->text() == QString::fromUtf8(ACaption)) return a;
    return nullptr;
  };
  QAction* protect = item(layer, "透明部分を保護(&L)");
  ASSERT_NE(protect, nullptr);
  EXPECT_TRUE(protect->isChecked());
  // The unbound item keeps its own shortcut.
  QAction* dup = item(mask, "マスクを複製");
  ASSERT_NE(dup, nullptr);
  EXPECT_FALSE(dup->shortcut().isEmpty());
}

}  // namespace dockLayoutRestore_test
