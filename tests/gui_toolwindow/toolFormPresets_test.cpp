// The real tool window's settings, collections, pop-up set commands and
// panel menus: its state written into the preferences and read back by the
// next tool window (through the settings file), the palettes' layout kept,
// the closing question for a modified collection, a pop-up's save command,
// a panel menu item, a drop on a delete button and a swatch click.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "dockTestSupport.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/presetPopupForm.h"
#include "gui/lists/rulerListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "gui/toolwindow/panelMenusQt.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/previewControl.h"
#include "main/presets/fileDialog.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/presetPopupRules.h"
#include "main/toolwindow/swatch.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolMode.h"
#include "main/toolwindow/toolSettings.h"
#include "support/scriptedDialogs.h"
#include "tests/support/scopedAppProfile.h"

namespace toolFormPresets_test {

namespace fs = std::filesystem;

using AppProfileScope = testsupport::ScopedAppProfile;

// A supported presentation of the list other than the one it shows.
TListViewType OtherType(const TQrListView& AList) {
  // Returns the first presentation, counting up from 0 to lvListL, that the list supports and is
  // not showing now. If the list supports no other one, its current type comes back, so the round
  // trip then checks that the type stayed the same.
  for (int32_t t = 0; t <= int32_t(lvListL); ++t) {
    const auto type = TListViewType(t);
    if (type != AList.ListType() && QrSetHas(AList.SupportType(), type)) return type;
  }
  return AList.ListType();
}

// The save dialog answers the file of the test.
std::string gSavePath;
// Ignores what the request asks: every save dialog shown while this runner is installed gets
// gSavePath as its file and true as its result.
bool AnswerSavePath(const SFileDialogRequest& /*Request*/, SFileDialogAnswer& AAnswer) {
  AAnswer.path = gSavePath;
  return true;
}

class ToolFormPresetsTest : public docktest::DockTest {
 protected:
  // Declared before tool, so at destruction the tool window goes first and the profile scope puts
  // the preferences back afterwards.
  AppProfileScope profile;
  std::unique_ptr<TToolForm> tool;
  // Created in SetUp and removed whole in TearDown, so the settings file and saved collections
  // never outlive a test.
  fs::path dir = fs::temp_directory_path() / "toolFormPresets_test";

  static QRect Client() { return QRect(20, 10, 1000, 700); }

  void SetUp() override {
    fs::create_directories(dir);
    // Set before the first Start. Restart sets it again after replacing the profile, so every tool
    // window in a test starts with it off.
    AppProfile().UseLastFile = false;
    Start();
  }
  void TearDown() override {
    Stop();
    fs::remove_all(dir);
  }
  // The tool window as the main window makes it at its first activation.
  void Start() {
    // Made, laid out in Client()'s rectangle, initialised for a first activation, and then removed
    // docking objects are freed, in that order.
    tool = CreateToolForm(mainWindow, TToolFormLinks{});
    ASSERT_NE(tool, nullptr);
    tool->SetLayoutClient(Client());
    tool->InitFirstTime();
    docktest::FreeRemoved();
  }
  void Stop() {
    FreeToolForm(tool);
    docktest::FreeRemoved();
  }
  // The settings written, through the settings file, into the preferences
  // of the next start.
  void Restart() {
    // SaveSettings writes the tool window's state into AppProfile(). The profile then goes through
    // the file, the window is freed, and the profile is reset to defaults before loading. Only
    // what survives the file reaches the next Start.
    ASSERT_TRUE(tool->SaveSettings());
    const std::string file = (dir / "settings.ini").string();
    { std::ofstream(file) << ""; }
    // The file was created or emptied just above, so the profile is saved into a file holding
    // nothing from an earlier run.
    ASSERT_TRUE(SaveAppProfile(AppProfile(), file));
    Stop();
    AppProfile() = CAppProfile();
    AppProfile().UseLastFile = false;
    ASSERT_TRUE(LoadAppProfile(AppProfile(), file));
    Start();
  }
};

TEST_F(ToolFormPresetsTest, SaveSettingsThenLoadSettingsRoundTripsThroughTheToolForm) {
  TToolViews& v = tool->Views();
  const std::array<TQrListView*, 6> lists = {&v.LstSwt(), &v.LstPenMtd(), &v.LstLyr(),
                                             &v.LstMask(), &v.LstPenNib(), &v.LstRuler()};
  std::array<TListViewType, 6> types{};
  // Each of the six lists is switched to another presentation, and the type is recorded by index
  // for the comparison after Restart.
  for (size_t i = 0; i < lists.size(); ++i) {
    types[i] = OtherType(*lists[i]);
    lists[i]->SetListType(types[i]);
  }
  v.Loupe().SetMagnification(0.25f);
  v.Loupe().SetGrid(false);
  v.Preview().SetForceSize(sSize{96, 64});
  v.Preview().SetUseForce(true);
  tool->PanelMenus();  // made
  // An eraser and a select tool are chosen before the pencil. After Restart, LastTools must still
  // give each kind's last tool, and the current mode must be the pencil.
  tool->ModeState().ChangeToolMode(tdSeedEraser);
  tool->ModeState().ChangeToolMode(tdSelectLasso);
  tool->ModeState().ChangeToolMode(tdPencil3);
  v.ColSampButton(TToolViews::ColSampButtonOfKind(1)).SetDown(true);
  ASSERT_EQ(tool->ColorState().ColSampKind(), 1);

  Restart();

  TToolViews& w = tool->Views();
  const std::array<TQrListView*, 6> again = {&w.LstSwt(), &w.LstPenMtd(), &w.LstLyr(),
                                             &w.LstMask(), &w.LstPenNib(), &w.LstRuler()};
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i]->ListType(), types[i]) << i;
  EXPECT_FLOAT_EQ(w.Loupe().GetMagnification(), 0.25f);
  EXPECT_FALSE(w.Loupe().GetGrid());
  EXPECT_TRUE(w.Preview().GetUseForce());
  EXPECT_EQ(w.Preview().GetForceSize().x, 96);
  EXPECT_EQ(w.Preview().GetForceSize().y, 64);
  EXPECT_EQ(tool->ModeState().LastTools(tkEraser), tdSeedEraser);
  EXPECT_EQ(tool->ModeState().LastTools(tkSelect), tdSelectLasso);
  EXPECT_EQ(tool->ToolMode(), tdPencil3);
  EXPECT_EQ(tool->ColorState().ColSampKind(), 1);
  EXPECT_TRUE(w.ColSampButton(TToolViews::ColSampButtonOfKind(1)).GetDown());
}

TEST_F(ToolFormPresetsTest, ALayoutMovedComesBackAtTheNextToolForm) {
  TToolViews& v = tool->Views();
  TDockFloatManager& m = v.PalMngr();
  // Loupe and event views are docked in the new form's pane 0 and the ruler in pane 1, so the
  // check after Restart can tell a shared pane from a shared form.
  TDockFloatForm& form = *m.AddForm();
  (void)form.DockView(0, v.LoupeView());
  (void)form.DockView(0, v.EventView());
  (void)form.DockView(1, v.RulerView());
  form.setGeometry(610, 120, 260, 380);
  form.ShowMM();
  v.ToolWindow().move(41, 63);
  docktest::FreeRemoved();
  // Counted after FreeRemoved, so it is compared with the next window's count on the same footing.
  const int32_t forms = m.FormCount();

  Restart();

  TToolViews& w = tool->Views();
  EXPECT_EQ(w.PalMngr().FormCount(), forms);
  EXPECT_EQ(w.ToolWindow().pos(), QPoint(41, 63));
  // Loupe and event must come back in one pane and the ruler in another. All three must sit in the
  // one float form, at the geometry set above.
  TDockViewManager* pane = w.LoupeView().Manager();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane, w.EventView().Manager());
  ASSERT_NE(w.RulerView().Manager(), nullptr);
  EXPECT_NE(w.RulerView().Manager(), pane);
  const TDockFloatForm* loupeForm = w.LoupeView().FloatForm();
  ASSERT_NE(loupeForm, nullptr);
  EXPECT_EQ(loupeForm, w.RulerView().FloatForm());
  EXPECT_EQ(loupeForm->geometry(), QRect(610, 120, 260, 380));
}

TEST_F(ToolFormPresetsTest, CanCloseAsksAboutAModifiedCollection) {
  // With 0, a modified collection makes CanClose ask. Each question is appended to boxes.Asked().
  AppProfile().PresetSaveAsQuit = 0;
  testsupport::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(tool->CanClose());
  EXPECT_TRUE(boxes.Asked().empty()) << "nothing modified";

  ASSERT_TRUE(tool->Swatches().InsertItem(-1, MakeColor32(1, 2, 3, 255)));
  ASSERT_TRUE(tool->Swatches().Modified());
  // Cancel keeps the window open. No then closes without a further question, giving two questions
  // in all.
  boxes.Answer(mrCancel);
  EXPECT_FALSE(tool->CanClose());
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_TRUE(boxes.Asked()[0].Text.contains(QStringLiteral("色見本")));
  boxes.Answer(mrNo);
  EXPECT_TRUE(tool->CanClose());
  EXPECT_EQ(boxes.Asked().size(), 2u);

  AppProfile().PresetSaveAsQuit = 2;
  EXPECT_TRUE(tool->CanClose());
  EXPECT_EQ(boxes.Asked().size(), 2u) << "2 never asks";
}

TEST_F(ToolFormPresetsTest, APopupsSaveCommandSavesTheCollection) {
  ASSERT_NE(PresetSetHost(), nullptr);
  gSavePath = (dir / "saved.qpt").string();
  // The previous runner is kept and reinstalled after the popup's scope ends, so later tests get
  // the normal dialog back.
  const TFileDialogRunner old = InstallFileDialog(&AnswerSavePath);
  ASSERT_TRUE(tool->Swatches().InsertItem(-1, MakeColor32(9, 8, 7, 255)));
  const int32_t count = tool->Swatches().ItemCount();
  {
    // The popup lives only in this block and is destroyed before the dialog runner is restored.
    auto popup = CreateSwatchPopup(tool->Views().LstSwt(), tool->Swatches());
    ASSERT_NE(popup, nullptr);
    // The save command writes to the answered path, records it as LastPath and clears Modified.
    popup->MenuItem(ppmSetSave).trigger();
  }
  (void)InstallFileDialog(old);
  EXPECT_TRUE(fs::exists(gSavePath));
  EXPECT_EQ(tool->Swatches().LastPath(), gSavePath);
  EXPECT_FALSE(tool->Swatches().Modified());

  // A separate manager loads the file, proving it holds every item, including the one inserted
  // above.
  TSwatchMngr back;
  ASSERT_TRUE(back.Load(gSavePath, false));
  EXPECT_EQ(back.ItemCount(), count);

  // Freed, the tool window takes its set commands with it.
  Stop();
  EXPECT_EQ(PresetSetHost(), nullptr);
  Start();
}

TEST_F(ToolFormPresetsTest, APanelMenuItemRuns) {
  TToolViews& v = tool->Views();
  QMenu* menu = v.SwatchView().PopupMenu();
  ASSERT_NE(menu, nullptr);
  // Looked up by its item id rather than by text. Triggering it switches the swatch list to
  // lvIconM.
  QAction* item = FindPanelMenuAction(*menu, TPanelMenuItem::MenuSwatchDispIconM);
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(v.LstSwt().ListType(), lvIconM);

  // The nib and ruler panels' menus have their items.
  for (TQrDockView* view : {&v.PenNibView(), &v.RulerView()}) {
    ASSERT_NE(view->PopupMenu(), nullptr);
    EXPECT_FALSE(view->PopupMenu()->actions().isEmpty());
  }
  QAction* nibList = FindPanelMenuAction(*v.PenNibView().PopupMenu(),
                                         TPanelMenuItem::MenuPenNibDispListM);
  ASSERT_NE(nibList, nullptr);
  nibList->trigger();
  EXPECT_EQ(v.LstPenNib().ListType(), lvListM);
}

TEST_F(ToolFormPresetsTest, ADropOnTheDeleteButtonDeletesWithoutAsking) {
  testsupport::ScriptedMessageBoxes boxes;
  TToolViews& v = tool->Views();
  TSwatchListView& list = v.LstSwt();
  const int32_t count = list.ItemCount();
  ASSERT_GT(count, 3);
  const TColor32 third = tool->Swatches().GetItem(3).Color();
  // Item 2 is selected. After the drop, the colour formerly at index 3 sits at index 2, which
  // shows the selected item was the one deleted.
  list.SetSelectIndex(2);
  TQrGlyphButton* del = v.DeleteButton(dvtSwatch);
  ASSERT_NE(del, nullptr);
  const auto targets = del->findChildren<TListButtonDropTarget*>();
  ASSERT_EQ(targets.size(), 1);
  // Starts false so that only QrDragOver can make the check pass.
  bool accept = false;
  targets[0]->QrDragOver(&list, 1, 1, dsDragEnter, accept);
  EXPECT_TRUE(accept);
  targets[0]->QrDragDrop(&list, 1, 1);
  EXPECT_EQ(list.ItemCount(), count - 1);
  EXPECT_EQ(tool->Swatches().GetItem(2).Color(), third);
  EXPECT_TRUE(boxes.Asked().empty());
}

TEST_F(ToolFormPresetsTest, ASwatchClickSetsTheColour) {
  TSwatchListView& list = tool->Views().LstSwt();
  ASSERT_GT(list.ItemCount(), 5);
  tool->Swatches().GetItem(5).SetColor(MakeColor32(0x10, 0x80, 0xF0, 255));
  // With the foreground part active, the swatch click sets the foreground colour, which the stroke
  // draws with.
  tool->Views().ToolCell().SetActivePart(tccForegroundColor);
  TRect r{};
  list.GetItemRect(5, r);
  // The centre of item 5's rectangle, e.g. Left 40, Right 60, Top 0, Bottom 20 gives (50, 10).
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
  EXPECT_EQ(list.LastIndex(), 5);
  // Blue 0x10, green 0x80, red 0xF0: the stroke's colour is red highest.
  EXPECT_EQ(tool->Stroke().m_drawColor & 0x00FFFFFFu, 0xF08010u);

  // A put inserts the selected colour.
  TColor32 put{};
  // The put handler must be set. Called with the list, it fills put with the selected swatch's
  // colour.
  ASSERT_TRUE(list.OnPutItem());
  list.OnPutItem()(list, put);
  EXPECT_EQ(put.bgra(), MakeColor32(0x10, 0x80, 0xF0, 255).bgra());
}

}  // namespace toolFormPresets_test
