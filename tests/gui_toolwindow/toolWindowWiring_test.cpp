// The tool window's last joins: the nib gauge's drop arrow opens the nib
// pop-up whose pick is the brush's nib; the ruler-edit key goes through the
// ruler view's button; playback keeps the tool buttons it locked through
// every refresh and the views read the tools each mode keeps from the tool
// change; the floating palette grows around the option view held for
// playback and shrinks back; the layer-set and ruler new buttons take drops
// from their lists.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/lists/layerListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/qrListView.h"
#include "gui/lists/rulerListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/panelMenusQt.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/paintParam.h"
#include "main/brush/penShape.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/optionView.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/playbackPanel.h"
#include "main/toolwindow/swatch.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolKeys.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/appHooks.h"
#include "toolWindowJoin.h"

namespace toolWindowWiring_test {

// A key no default binding uses.
constexpr uint16_t kF20 = kVkF1 + 19;

class ToolWindowWiringTest : public toolwindowjoin::ToolWindowJoinTest {
 protected:
  CShortCutMngr shortCuts;
  std::vector<std::string> actions;

  // The tool window again, with the shortcut bindings and the main window's
  // actions as the main window links them.
  void SetUp() override {
    ToolWindowJoinTest::SetUp();
    FreeToolForm(tool);
    shortCuts.initShortCutAll();
    TToolFormLinks links;
    links.ShortCuts = [this]() -> const CShortCutMngr* { return &shortCuts; };
    links.ExecuteAction = [this](std::string_view AAction) {
      actions.emplace_back(AAction);
      return true;
    };
    links.ActiveWindow = [this] { return window.get(); };
    tool = CreateToolForm(mainWindow, std::move(links));
    ASSERT_NE(tool, nullptr);
    tool->ResetPosition(QRect(20, 10, 760, 580));
    QCoreApplication::processEvents();
  }

  static void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A key as the application's message hooks hear it while a pop-up is
  // open.
  static void PopupKey(uint16_t AKey) {
    TAppMessage msg;
    msg.Kind = TAppMessageKind::KeyDown;
    msg.Key = AKey;
    bool handled = false;
    ApplicationHooks().Message(msg, handled);
  }
  // The gauge's drop arrow pressed: the gauge reports the point under its
  // left edge, as a press on the arrow does (when it shows the arrow).
  static void PressDropArrow(TAspectRotation& AGauge) {
    if (!AGauge.GetSupportDrop() || !AGauge.OnShowPopupForm) return;
    const QPoint at = AGauge.mapToGlobal(QPoint(0, AGauge.height() - 16));
    AGauge.OnShowPopupForm(AGauge, at.x(), at.y());
  }
  // A ruler in the shown document, selected in the ruler list.
  void AddRuler() {
    ASSERT_TRUE(window->paper()->eventCreateParallelRuler(false));
    tool->DocViews().UpdateRulerViewAt(0);
    ASSERT_GT(V().LstRuler().ItemCount(), 0);
    ASSERT_TRUE(V().LstRuler().SelectItem(0, true));
    tool->DocViews().UpdateRulerView(false);
  }
  bool PressKey(uint16_t AKey) {
    tool->HookKey();
    const bool taken = tool->ProcessKey(AKey, 0);
    tool->UnhookKey();
    return taken;
  }
};

TEST_F(ToolWindowWiringTest, TheNibGaugesDropArrowOpensTheNibPopupAndItsPickIsTheBrushsNib) {
  OpenWindow(true);
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  ASSERT_FALSE(tool->ModeState().FUseOldOptionView());
  {
    TAspectRotation& gauge = V().FrameOptBrush().frameBrushImage().aspRot();
    // The frame's gauge shows its drop arrow for a brush of level 4 or 5
    // only.
    TPaintParam& working = V().LstPenMtd().AliasPaintParam();
    const TPaintLevel level = working.FPaintLevel;
    for (const TPaintLevel l : {pl2, pl4, pl5}) {
      working.FPaintLevel = l;
      tool->Options().LoadBrushFrame();
      EXPECT_EQ(gauge.GetSupportDrop(), l != pl2) << int(l);
    }
    working.FPaintLevel = level;
    ASSERT_TRUE(gauge.GetSupportDrop());
    const int32_t opened = tool->Dispatch().OldNibIndex();
    PressDropArrow(gauge);
    QPointer<TListPopupForm> popup = tool->NibPopup();
    ASSERT_FALSE(popup.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->OldIndex(), opened);
    // It keeps clear of the gauge.
    const QRect gaugeRect(gauge.mapToGlobal(QPoint(0, 0)), gauge.size());
    EXPECT_FALSE(popup->frameGeometry().intersects(gaugeRect));
    // A second press while it is open opens no other.
    EXPECT_FALSE(tool->Dispatch().FAspRotShowPopup(TPoint{0, 0}));
    EXPECT_EQ(tool->NibPopup(), popup.data());

    // A nib picked in the pop-up is the brush's nib at once.
    TPaintParam& brush = V().LstPenMtd().AliasPaintParam();
    const int32_t pick = opened == 1 ? 2 : 1;
    ASSERT_GT(V().LstPenNib().ItemCount(), pick);
    const CPenShapeObj& nib = *V().LstPenNib().GetItemRef(pick);
    brush.FAspect = nib.penParam.getFlatRateSingle() + 0.25f;
    brush.FRotation = nib.penParam.getDegreeSingle() + 10;
    brush.FMinRadius = nib.penParam.getRadiusMinSingle() + 0.25f;
    ASSERT_TRUE(popup->ListView()->SelectItem(pick, true));
    EXPECT_FLOAT_EQ(brush.FAspect, nib.penParam.getFlatRateSingle());
    EXPECT_FLOAT_EQ(brush.FRotation, nib.penParam.getDegreeSingle());
    EXPECT_FLOAT_EQ(brush.FMinRadius, nib.penParam.getRadiusMinSingle());
    // Accepted: the row picked is the nib chosen last, and the pop-up goes.
    PopupKey(kVkReturn);
    FlushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(tool->NibPopup(), nullptr);
    EXPECT_EQ(tool->Dispatch().OldNibIndex(), pick);

    // Cancelled: the row it opened with stays the nib chosen last.
    PressDropArrow(gauge);
    popup = tool->NibPopup();
    ASSERT_FALSE(popup.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
    EXPECT_EQ(popup->OldIndex(), pick);
    ASSERT_TRUE(popup->ListView()->SelectItem(pick == 0 ? 1 : 0, true));
    PopupKey(kVkEscape);
    FlushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(tool->Dispatch().OldNibIndex(), pick);
  }
  // The classic gauge hides its drop arrow (its event is bound all the
  // same).
  tool->Options().View().setUseOldOptionView(true);
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  TAspectRotation& classic = V().ClassicOptions().AspRot();
  EXPECT_FALSE(classic.GetSupportDrop());
  EXPECT_TRUE(bool(classic.OnShowPopupForm));
}

TEST_F(ToolWindowWiringTest, TheRulerEditKeyPressesTheRulerViewsButton) {
  auto binding = std::make_unique<CShortCutObj>();
  binding->FCommand = kCmdRulerEdit;
  binding->FKey = kF20;
  shortCuts.appendObj(std::move(binding));
  const TToolDetail before = tool->ToolMode();
  // Without a document the key is taken and changes nothing.
  EXPECT_TRUE(PressKey(kF20));
  EXPECT_EQ(tool->ToolMode(), before);
  EXPECT_FALSE(tool->ModeState().GetToolButton(tkRuler).down);

  // With a ruler to edit the key goes into ruler editing and out again, as
  // the button does.
  OpenWindow(false);
  AddRuler();
  ASSERT_TRUE(V().BtnRuler().isEnabled());
  EXPECT_TRUE(PressKey(kF20));
  EXPECT_EQ(tool->ToolMode(), tdRuler);
  EXPECT_TRUE(tool->ModeState().GetToolButton(tkRuler).down);
  EXPECT_TRUE(V().BtnRuler().GetDown()) << "the button shows ruler editing";
  EXPECT_TRUE(PressKey(kF20));
  EXPECT_EQ(tool->ToolMode(), before);
  EXPECT_FALSE(tool->ModeState().GetToolButton(tkRuler).down);
  EXPECT_FALSE(V().BtnRuler().GetDown());
}

// The edit button is a toggle: a click goes into ruler editing and shows
// it down, the next click goes out and shows it up; the view's refresh
// keeps what it shows. The display button shows the ruler's visibility.
TEST_F(ToolWindowWiringTest, TheRulerEditButtonShowsDownWhileRulersAreEdited) {
  OpenWindow(false);
  AddRuler();
  TQrGlyphButton& edit = V().BtnRuler();
  ASSERT_TRUE(edit.isEnabled());
  const TToolDetail before = tool->ToolMode();
  const QPoint mid(edit.width() / 2, edit.height() / 2);
  const auto click = [&] {
    if (edit.isVisible()) {
      QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, mid);
    } else {
      edit.OnClick(edit);
    }
    QCoreApplication::processEvents();
  };
  click();
  EXPECT_EQ(tool->ToolMode(), tdRuler);
  EXPECT_TRUE(edit.GetDown());
  tool->DocViews().UpdateRulerView(false);
  EXPECT_TRUE(edit.GetDown()) << "a refresh keeps it down";
  click();
  EXPECT_EQ(tool->ToolMode(), before);
  EXPECT_FALSE(edit.GetDown());
  tool->DocViews().UpdateRulerView(false);
  EXPECT_FALSE(edit.GetDown());

  // The display button, a toggle too, shows whether the ruler is shown.
  TQrImageButton& display = V().RulerImageButton(1);
  const bool shown = tool->DocViews().rulerView().Down[rbDisplay];
  EXPECT_EQ(display.GetDown(), shown);
  if (display.isVisible()) {
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, mid);
  } else {
    display.OnClick(display);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(tool->DocViews().rulerView().Down[rbDisplay], !shown);
  EXPECT_EQ(display.GetDown(), !shown);
}

TEST_F(ToolWindowWiringTest, PlaybackKeepsTheToolButtonsItLockedThroughEveryRefresh) {
  OpenWindow(false);
  TQrGlyphButton& pencil = *V().GetToolButton(tkPencil);
  TQrGlyphButton& zoom = *V().GetToolButton(tkZoom);
  tool->SetPlayMode(true);
  ASSERT_TRUE(tool->ModeState().FIsPlay());
  EXPECT_FALSE(pencil.isEnabled());
  EXPECT_TRUE(zoom.isEnabled());
  // The refreshes: the strip updated, a tool chosen.
  tool->UpdateToolView();
  EXPECT_FALSE(pencil.isEnabled());
  ASSERT_TRUE(tool->SelectTool(tdZoom));
  EXPECT_FALSE(pencil.isEnabled());
  for (TToolKind locked : kPlaybackDisabledTools) {
    if (TQrGlyphButton* b = V().GetToolButton(locked)) EXPECT_FALSE(b->isEnabled()) << int(locked);
  }
  EXPECT_TRUE(zoom.isEnabled());
  EXPECT_TRUE(V().GetToolButton(tkGrabber)->isEnabled());
  // The views read the tools each mode keeps from the tool change.
  EXPECT_EQ(V().LastPlayTool(true), tool->ModeState().LastPlayTools()[1]);

  tool->SetPlayMode(false);
  EXPECT_TRUE(pencil.isEnabled());
  tool->UpdateToolView();
  EXPECT_TRUE(pencil.isEnabled());
  EXPECT_EQ(V().LastPlayTool(true), tkZoom);
  EXPECT_EQ(V().LastPlayTool(false), tool->ModeState().LastPlayTools()[0]);
}

// The playback panel holds the option view at 260 x 420 (the event frame
// on entering playback, the classic layout chosen while playing): the
// floating palette around it grows so that none of the panel is cut off,
// and gets its own size back once the view is free.
TEST_F(ToolWindowWiringTest, TheFloatingPaletteGrowsAroundTheHeldPlaybackPanel) {
  ASSERT_FALSE(tool->ModeState().FUseOldOptionView());
  QCoreApplication::processEvents();
  TQrDockView& view = V().OptionView();
  auto* form = dynamic_cast<TDockFloatForm*>(view.window());
  ASSERT_NE(form, nullptr);
  const QSize before = form->size();
  const QSize viewBefore = view.size();
  ASSERT_LT(form->ClientSize().width(), 260);
  const auto expectFits = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    EXPECT_EQ(view.size(), QSize(260, 420));
    EXPECT_EQ(form->ClientSize().width(), 260);
    const QRect inClient(view.mapTo(&form->ClientArea(), QPoint(0, 0)), view.size());
    EXPECT_TRUE(QRect(QPoint(0, 0), form->ClientSize()).contains(inClient))
        << inClient.x() << "," << inClient.y() << " " << inClient.width() << "x"
        << inClient.height() << " in " << form->ClientSize().width() << "x"
        << form->ClientSize().height();
  };

  tool->SetPlayMode(true);
  QCoreApplication::processEvents();
  ASSERT_FALSE(V().FrameOptEvent().isHidden());
  expectFits("the event frame");
  tool->SetPlayMode(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), before);
  EXPECT_EQ(view.size(), viewBefore);

  // The classic layout chosen while playing.
  tool->SetPlayMode(true);
  tool->Options().View().setUseOldOptionView(true);
  QCoreApplication::processEvents();
  expectFits("the classic playback panel");
  tool->Options().View().setUseOldOptionView(false);
  tool->SetPlayMode(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), before);
  EXPECT_EQ(view.size(), viewBefore);
}

TEST_F(ToolWindowWiringTest, TheLayerSetAndRulerNewButtonsTakeDropsFromTheirLists) {
  // The buttons become drop targets at the first start-up.
  AppProfile().UseLastFile = false;
  tool->InitFirstTime();
  docktest::FreeRemoved();
  OpenWindow(false);
  TPaper& p = *window->paper();
  AddRuler();
  struct Case {
    QWidget* button;
    TListDropButton kind;
    TQrListView* list;
  };
  for (const Case& c :
       {Case{V().NewSetButton(), TListDropButton::FBtnSetNew, &V().LstLyr()},
        Case{V().NewButton(dvtRuler), TListDropButton::FBtnRulerNew, &V().LstRuler()}}) {
    SCOPED_TRACE(int(c.kind));
    ASSERT_NE(c.button, nullptr);
    const auto targets = c.button->findChildren<TListButtonDropTarget*>();
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0]->Kind(), c.kind);
    // Another list's items are refused.
    bool accept = true;
    targets[0]->QrDragOver(
        c.list == &V().LstLyr() ? static_cast<QObject*>(&V().LstRuler()) : &V().LstLyr(), 1, 1,
        dsDragEnter, accept);
    EXPECT_FALSE(accept);
  }
  // The layer list's own items are taken by the layer-set button.
  bool accept = false;
  V().NewSetButton()->findChild<TListButtonDropTarget*>()->QrDragOver(&V().LstLyr(), 1, 1,
                                                                      dsDragEnter, accept);
  EXPECT_TRUE(accept);
  // The layer-set button's drop makes a set of the selected layers.
  const int32_t layers = p.getLayerCount();
  V().NewSetButton()->findChild<TListButtonDropTarget*>()->QrDragDrop(&V().LstLyr(), 1, 1);
  EXPECT_GT(p.getLayerCount(), layers);
}

// A colour picked in the tool window while a text is edited goes to the
// font window of the shown document window, only while it shows.
std::vector<uint32_t>* gFontColours = nullptr;

class CColourFontWindow final : public TFontWindow2 {
 public:
  void setColor(sBGRA AColor) override { gFontColours->push_back(AColor.all); }
  void Show() override { FShowing = true; }
  void Close() override { FShowing = false; }
};

std::unique_ptr<TFontWindow2> MakeColourFontWindow(IDocumentWindow*) {
  return std::make_unique<CColourFontWindow>();
}

TEST_F(ToolWindowWiringTest, APickedColourGoesToTheShowingFontWindow) {
  std::vector<uint32_t> colours;
  gFontColours = &colours;
  const TFontWindowFactory before = FontWindowFactory();
  SetFontWindowFactory(&MakeColourFontWindow);
  OpenWindow(false);
  TSwatchMngr swatches;
  ASSERT_TRUE(swatches.InsertItem(-1, TColor32{0x30, 0x20, 0x10, 0xFF}));
  ASSERT_TRUE(swatches.InsertItem(-1, TColor32{0x60, 0x50, 0x40, 0xFF}));
  tool->ColorState().FLstSwtChangeIndex(swatches, 0);
  EXPECT_TRUE(colours.empty());  // no font window yet
  window->showFontWindow();
  ASSERT_TRUE(window->fontWindowShowing());
  colours.clear();
  tool->ColorState().FLstSwtChangeIndex(swatches, 1);
  // The cell's change and the swatch pick each tell it.
  ASSERT_FALSE(colours.empty());
  for (const uint32_t c : colours) EXPECT_EQ(c, 0xFF405060u);
  window->FontWindow()->Close();
  colours.clear();
  tool->ColorState().FLstSwtChangeIndex(swatches, 0);
  EXPECT_TRUE(colours.empty());
  SetFontWindowFactory(before);
  gFontColours = nullptr;
}

}  // namespace toolWindowWiring_test
