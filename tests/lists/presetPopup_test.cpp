/*
 * Drives the preset pop-up form for gradations, tones, swatches, brushes and pen nibs as a user
 * would, by presses on a list view's drop button, clicks in the pop-up's list, menu triggers and
 * keys, and checks its kind, geometry, selection restore, stored preferences and set commands. The
 * fixture snapshots the ten pop-up fields of the application profile, marks them all missing for
 * the test and writes the snapshot back afterwards, so every test starts with nothing stored. A
 * gradient drop list on a default, unmodified collection is shared, and other views are built on
 * the same window. Closed pop-ups are freed by deferred delete, so FlushDeletes runs before
 * checking that one is gone and again in TearDown.
 */
#include "gui/lists/presetPopupForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "collectionListKit.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penEditors.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/lists/toneListView.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/presetPreview.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/shell/appProfile.h"
#include "main/ui/uiText.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"

namespace presetpopup_test {

using testsupport::Commands;
using testsupport::ListClick;
using testsupport::ListItemCentre;
using testsupport::ListWindow;
using testsupport::TypeKey;

// The pop-up preferences, all missing (-1).
struct TPopupPrefs {
  // List sizes in the order brush, pen nib, gradation, tone, as Take and Put map them.
  sSize Sizes[4];
  // The four list types in the same order as Sizes, then the gradation and tone preview heights.
  int32_t Types[6];
  // Take and Put use the same slot for each profile field, so Take followed by Put leaves the
  // profile as it was.
  static TPopupPrefs Take() {
    CAppProfile& p = AppProfile();
    return {{p.PopBrushListSize, p.PopPenNibListSize, p.PopGradListSize, p.PopToneListSize},
            {p.PopBrushListType, p.PopPenNibListType, p.PopGradListType, p.PopToneListType,
             p.PopGradPrevType, p.PopTonePrevType}};
  }
  void Put() const {
    CAppProfile& p = AppProfile();
    p.PopBrushListSize = Sizes[0];
    p.PopPenNibListSize = Sizes[1];
    p.PopGradListSize = Sizes[2];
    p.PopToneListSize = Sizes[3];
    p.PopBrushListType = Types[0];
    p.PopPenNibListType = Types[1];
    p.PopGradListType = Types[2];
    p.PopToneListType = Types[3];
    p.PopGradPrevType = Types[4];
    p.PopTonePrevType = Types[5];
  }
  // Compares field by field; the loop bounds must stay in step with the array sizes of Sizes (4)
  // and Types (6).
  bool operator==(const TPopupPrefs& o) const {
    for (int i = 0; i < 4; ++i)
      if (Sizes[i].x != o.Sizes[i].x || Sizes[i].y != o.Sizes[i].y) return false;
    for (int i = 0; i < 6; ++i)
      if (Types[i] != o.Types[i]) return false;
    return true;
  }
};
// Every slot is -1, the value the tests treat as no stored preference.
constexpr TPopupPrefs kMissing{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
                               {-1, -1, -1, -1, -1, -1}};

// The point of a view's drop button, in view coordinates.
QPoint DropButton(TQrListView& view) {
  // Scans rows from the top and each row from the right, returning the first pixel the view
  // reports as its drop button.
  for (int y = 0; y < view.height(); ++y) {
    for (int x = view.width() - 1; x >= 0; --x) {
      if (view.GetAreaType(x, y) == lvaDropButton) return QPoint(x, y);
    }
  }
  // A view without a drop button fails the test but goes on with the origin, so the caller sees no
  // pop-up rather than a crash.
  ADD_FAILURE() << "no drop button";
  return QPoint(0, 0);
}

// Opens the pop-up by a press on the drop button, as the user does.
TPresetPopupForm* OpenFromDrop(TQrListView& view) {
  // Both events go to the same point; the view creates the pop-up and the test reads it back
  // through PopupForm.
  testsupport::ListPress(view, DropButton(view));
  testsupport::ListRelease(view, DropButton(view));
  // The cast yields null when the view made a form of another class, and the wait for exposure is
  // then skipped.
  auto* popup = dynamic_cast<TPresetPopupForm*>(view.PopupForm());
  if (popup != nullptr) (void)QTest::qWaitForWindowExposed(popup);
  return popup;
}

void ClickCloseMark(TPresetPopupForm& popup) {
  // The close mark's rectangle is in pop-up coordinates, while the events carry a screen position,
  // hence the mapping of its centre.
  const QPoint at = popup.mapToGlobal(popup.CloseMarkRect().center());
  testsupport::SendMouse(popup, QEvent::MouseButtonPress, Qt::LeftButton, at);
  testsupport::SendMouse(popup, QEvent::MouseButtonRelease, Qt::LeftButton, at);
}

void FlushDeletes() {
  // Deleted widgets stay alive until their DeferredDelete events are sent; processEvents then
  // handles whatever the deletion posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

class PresetPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtUITextLayer();
    // The profile is snapshotted before it is blanked, so TearDown can put back what was there
    // before the test.
    saved = TPopupPrefs::Take();
    kMissing.Put();
    ASSERT_TRUE(grads.makeDefault());
    // Starting unmodified keeps the revert command disabled until a test marks the collection
    // changed.
    grads.SetModified(false);
    gradView = new TGradientListView(&window.Top());
    gradView->SetBounds(10, 10, 200, 40);
    gradView->SetSupportCommand(Commands({lvcSelect, lvcEditDialog}));
    gradView->Attach(&grads);
    // The drop presentation is what gives the view the drop button that OpenFromDrop presses.
    gradView->SetListType(lvDrop);
    // Counts owner notifications; tests reset it before the step they measure.
    gradView->SetOnChange([this](TQrListView&) { ++changes; });
    ASSERT_TRUE(window.Show());
  }
  void TearDown() override {
    // Flushing first lets pop-ups destroyed late write their preferences before the snapshot is
    // restored, so those writes cannot outlive the test.
    FlushDeletes();
    saved.Put();
  }

  TPopupPrefs saved{};
  CGradMngr grads{false};
  CToneMngr tones;
  TSwatchMngr palette;
  CPenMethodMngr brushes;
  CPenShapeMngr nibs;
  ListWindow window;
  // Created with the window's top widget as Qt parent, which owns and deletes it.
  TGradientListView* gradView = nullptr;
  int changes = 0;
};

// The gradation pop-up opens from the drop list 120 pixels taller than the
// smallest pop-up, its preview 96 high at the bottom; hiding the preview
// takes 100 pixels off the pop-up and its minimum, showing it large from
// there adds 196, and the list keeps its size throughout.
TEST_F(PresetPopupTest, GradationPopupPreviewHeights) {
  TPresetPopupForm* popup = OpenFromDrop(*gradView);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->Kind(), ppkGradient);
  EXPECT_EQ(popup->ListView()->ListType(), lvIconM);
  // The gradation pop-up opens 120 pixels above the minimum client height; the list itself keeps
  // exactly the minimum height.
  const int32_t tall = TPresetPopupForm::kMinClientHeight + 120;
  EXPECT_EQ(popup->height(), tall);
  EXPECT_EQ(popup->MinClientHeight(), tall);
  EXPECT_EQ(popup->width(), TPresetPopupForm::kMinClientWidth);
  const QRect list = popup->ListRect();
  EXPECT_EQ(list.height(), TPresetPopupForm::kMinClientHeight);
  ASSERT_NE(popup->GradPreview(), nullptr);
  // The 96-pixel preview ends 2 pixels above the pop-up's bottom: tall - 98 + 96 = tall - 2.
  EXPECT_EQ(popup->GradPreview()->geometry(), QRect(0, tall - 98, list.width(), 96));
  // The line-type button sits 3 pixels under the list's bottom row, 20 by 16 at x = 2.
  EXPECT_EQ(popup->BtnGradLine()->geometry(), QRect(2, list.bottom() + 3, 20, 16));

  // Hiding the preview removes 100 pixels, the 96 of the preview plus 4 more, from both the height
  // and the minimum.
  popup->SetPreviewHeight(pphNone);
  EXPECT_EQ(popup->height(), tall - 100);
  EXPECT_EQ(popup->MinClientHeight(), tall - 100);
  EXPECT_FALSE(popup->GradPreview()->isVisible());
  EXPECT_EQ(popup->ListRect().height(), list.height());
  // Large from hidden adds 196: tall - 100 + 196 = tall + 96, with a 192-pixel preview again
  // ending 2 pixels above the bottom.
  popup->MenuItem(ppmPreviewL).trigger();
  EXPECT_EQ(popup->PreviewHeight(), pphLarge);
  EXPECT_EQ(popup->height(), tall + 96);
  EXPECT_EQ(popup->MinClientHeight(), tall + 96);
  EXPECT_EQ(popup->GradPreview()->geometry(), QRect(0, tall + 96 - 194, list.width(), 192));
  EXPECT_EQ(popup->ListRect().height(), list.height());
  popup->MenuItem(ppmPreviewS).trigger();
  // Small gives 48 less than the medium opening height, the same kMinClientHeight + 72 that
  // SizeTypeAndPreviewAreKept expects.
  EXPECT_EQ(popup->height(), tall - 48);
}

// Esc after clicking through several gradations gives the collection back
// the one selected before; the close mark keeps the last one clicked.
TEST_F(PresetPopupTest, EscReturnsTheOldIndexTheCloseMarkKeepsTheNew) {
  // Selecting index 1 before opening makes 1 the index the pop-up records as the one to give back.
  gradView->SetSelectIndex(1);
  QPointer<TPresetPopupForm> popup = OpenFromDrop(*gradView);
  ASSERT_FALSE(popup.isNull());
  EXPECT_EQ(popup->OldIndex(), 1);
  TQrListView& list = *popup->ListView();
  // Each click in the pop-up's list moves the collection's current index and the owner's selection
  // at once, not at close.
  ListClick(list, ListItemCentre(list, 2));
  EXPECT_EQ(grads.getCurIndex(), 2);
  EXPECT_EQ(gradView->SelectIndex(), 2) << "the owner follows at once";
  ListClick(list, ListItemCentre(list, 3));
  EXPECT_EQ(grads.getCurIndex(), 3);
  // Esc gives back index 1, undoing both clicks.
  TypeKey(*popup, Qt::Key_Escape);
  EXPECT_EQ(grads.getCurIndex(), 1);
  EXPECT_EQ(gradView->SelectIndex(), 1);
  FlushDeletes();
  // The QPointer clears itself when the form is deleted, so this checks the deferred delete really
  // ran.
  EXPECT_TRUE(popup.isNull()) << "freed after the close";
  EXPECT_EQ(gradView->PopupForm(), nullptr);

  popup = OpenFromDrop(*gradView);
  ASSERT_FALSE(popup.isNull());
  ListClick(*popup->ListView(), ListItemCentre(*popup->ListView(), 3));
  // Reset just before the close so only notifications caused by the close mark are counted.
  changes = 0;
  ClickCloseMark(*popup);
  EXPECT_EQ(grads.getCurIndex(), 3);
  EXPECT_GE(changes, 1) << "the owner reports the change";
}

// Size, list type and preview height come back at the next opening; the
// type is kept by the hide and again by the destroy function.
TEST_F(PresetPopupTest, SizeTypeAndPreviewAreKept) {
  TPresetPopupForm* popup = OpenFromDrop(*gradView);
  ASSERT_NE(popup, nullptr);
  // Switching the list type by menu is what the close later stores.
  popup->MenuItem(ppmDispListM).trigger();
  EXPECT_EQ(popup->ListView()->ListType(), lvListM);
  popup->SetPreviewHeight(pphSmall);
  popup->resize(300, 330);
  // The close mark writes the preferences at once: they are checked before any deferred delete
  // runs.
  ClickCloseMark(*popup);
  CAppProfile& p = AppProfile();
  EXPECT_EQ(p.PopGradListType, lvListM);
  EXPECT_EQ(p.PopGradPrevType, pphSmall);
  EXPECT_EQ(p.PopGradListSize.x, 300);
  EXPECT_EQ(p.PopGradListSize.y, 330);
  FlushDeletes();

  popup = OpenFromDrop(*gradView);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ListView()->ListType(), lvListM);
  EXPECT_EQ(popup->PreviewHeight(), pphSmall);
  EXPECT_EQ(popup->size(), QSize(300, 330));
  // The stored small preview takes 48 off the 120 above the minimum: 120 - 48 = 72.
  EXPECT_EQ(popup->MinClientHeight(), TPresetPopupForm::kMinClientHeight + 72);
  // A stored type the list does not show and a damaged preview height are
  // passed over; a too small size gives the minimum.
  p.PopGradListType = lvDrop + 40;
  // Not one of the preview heights, so LoadSettings keeps the current one.
  p.PopGradPrevType = 9;
  // Below the minimum, so the size falls back to kMinClientWidth by the current minimum client
  // height.
  p.PopGradListSize = sSize{10, 10};
  popup->LoadSettings();
  EXPECT_EQ(popup->ListView()->ListType(), lvListM);
  EXPECT_EQ(popup->PreviewHeight(), pphSmall);
  EXPECT_EQ(popup->size(), QSize(TPresetPopupForm::kMinClientWidth, popup->MinClientHeight()));
  TypeKey(*popup, Qt::Key_Escape);
  // Closing by Esc writes the type again, and it is the valid lvListM, not the rejected value.
  EXPECT_EQ(p.PopGradListType, lvListM);
}

// The menu's captions name the kind; duplicate has no "..."; delete asks
// first and, on Yes, deletes the gradation selected when it began.
TEST_F(PresetPopupTest, MenuCaptionsDuplicateAndDelete) {
  gradView->SetSelectIndex(1);
  TPresetPopupForm* popup = OpenFromDrop(*gradView);
  ASSERT_NE(popup, nullptr);
  // Refreshes captions, visibility, checks and enabled states as the menu's opening would.
  popup->PresetPopupMenuPopup();
  EXPECT_EQ(popup->MenuItem(ppmItemDuplicate).text(), QString::fromUtf8("グラデーションを複製(&D)"));
  EXPECT_EQ(popup->MenuItem(ppmItemDelete).text(),
            QString::fromUtf8("グラデーションを削除(&R)..."));
  EXPECT_EQ(popup->MenuItem(ppmSetOpen).text(),
            QString::fromUtf8("グラデーション集を置き換え(&O)..."));
  EXPECT_TRUE(popup->MenuItem(ppmItemDelete).isEnabled());
  // Show-all belongs to brushes only; the preview-height items do show for gradations.
  EXPECT_FALSE(popup->MenuItem(ppmDispAll).isVisible());
  EXPECT_TRUE(popup->MenuItem(ppmPreviewM).isVisible());
  EXPECT_TRUE(popup->MenuItem(ppmPreviewM).isChecked());
  EXPECT_TRUE(popup->MenuItem(ppmDispIconM).isChecked());
  // No set file is on disk at this point, so revert stays disabled.
  EXPECT_FALSE(popup->MenuItem(ppmSetRevert).isEnabled()) << "no set file";

  const int32_t count = grads.count();
  CGradObj* second = grads.getGrad(1);
  // Duplicate appends the copy at the end, index count, with the source's name, and makes it
  // current.
  popup->MenuItem(ppmItemDuplicate).trigger();
  EXPECT_EQ(grads.count(), count + 1);
  EXPECT_EQ(grads.getGrad(count)->crsg->name, second->crsg->name);
  EXPECT_EQ(grads.getCurIndex(), count);

  testsupport::ScriptedMessageBoxes boxes;
  // Queues the answer given to the next message box and records each box asked.
  boxes.Answer(mrNo);
  popup->MenuItem(ppmItemDelete).trigger();
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text,
            QString::fromUtf8("選択されたグラデーションを削除してよろしいですか？"));
  // A No answer leaves the collection as it was.
  EXPECT_EQ(grads.count(), count + 1);
  (void)popup->ListView()->SelectItem(1, true);
  boxes.Answer(mrYes);
  popup->MenuItem(ppmItemDelete).trigger();
  EXPECT_EQ(grads.count(), count);
  // Compares pointers only; the item now at index 1 is another object than the one removed.
  EXPECT_NE(grads.getGrad(1), second) << "the selected gradation went";
  // Return closes the pop-up.
  TypeKey(*popup, Qt::Key_Return);
}

// The attribute row reads the working gradation and writes it back; no type
// button down keeps the type there was.
TEST_F(PresetPopupTest, GradationAttributeRow) {
  // Stores a grade type with four repeats as the view's working attributes before the pop-up is
  // made.
  SGradAttr attr = gradView->LoadAliasAttributes();
  attr.gradType = gtGrade;
  attr.gradRepCnt = 4;
  gradView->StoreAliasAttributes(attr);
  // CreateGradientPopup builds the form directly, without the drop button or showing it.
  auto popup = CreateGradientPopup(*gradView, grads);
  ASSERT_NE(popup, nullptr);
  // For gtGrade the test expects the circular button down and the line button up.
  EXPECT_TRUE(popup->BtnGradCir()->GetDown());
  EXPECT_FALSE(popup->BtnGradLine()->GetDown());
  EXPECT_EQ(popup->NumGradRep()->GetValue(), 4.0f);
  EXPECT_EQ(popup->GradPreview()->GetGradAttr().gradType, gtGrade);

  // A change on the number control is written back to the view's working attributes at once,
  // keeping the type.
  popup->NumGradRep()->SetValue(9.0f);
  EXPECT_EQ(gradView->LoadAliasAttributes().gradRepCnt, 9);
  EXPECT_EQ(gradView->LoadAliasAttributes().gradType, gtGrade);
  // Group index 0 releases the circular button from its group, leaving no type button down.
  popup->BtnGradCir()->SetGroupIndex(0);  // released, no type button down
  popup->BtnGradInf()->SetDown(true);
  popup->NumGradRep()->SetValue(10.0f);
  // With no type button down the stored type keeps its previous value while the repeat setting
  // still follows the endless button.
  EXPECT_EQ(gradView->LoadAliasAttributes().gradType, gtGrade) << "the previous type stays";
  EXPECT_EQ(gradView->LoadAliasAttributes().gradRep, grEndless);
}

TEST_F(PresetPopupTest, TonePopupReadsAndWritesTheSelectedTone) {
  ASSERT_TRUE(tones.makeDefault());
  auto* toneView = new TToneListView(&window.Top());
  toneView->SetBounds(10, 60, 200, 40);
  toneView->SetSupportCommand(Commands({lvcSelect}));
  toneView->Attach(&tones);
  toneView->SetListType(lvDrop);
  toneView->show();
  // Offset (5, 6), scale 100 and the invert flag set, which the pop-up's controls must read back.
  toneView->SetAliasAttr(TPoint{5, 6}, 100, true);
  TPresetPopupForm* popup = OpenFromDrop(*toneView);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Kind(), ppkTone);
  EXPECT_EQ(popup->height(), TPresetPopupForm::kMinClientHeight + 120);
  EXPECT_EQ(popup->NumToneX()->GetValue(), 5.0f);
  EXPECT_EQ(popup->NumToneY()->GetValue(), 6.0f);
  // The offset range tops out at 64, matching a 64 by 64 pattern.
  EXPECT_EQ(popup->NumToneX()->ValueMax(), 64.0f) << "a 64 x 64 pattern";
  EXPECT_TRUE(popup->BtnToneInvert()->GetDown());
  EXPECT_LE(popup->NumToneScl()->ValueMin(), 100.0f);
  EXPECT_GE(popup->NumToneScl()->ValueMax(), 100.0f);
  // Changing X writes into the selected tone's offset and leaves its invert flag alone.
  popup->NumToneX()->SetValue(7.0f);
  EXPECT_EQ(toneView->GetSelectItemRef()->ofs.x, 7);
  EXPECT_TRUE(toneView->GetSelectItemRef()->Fnega);
  TypeKey(*popup, Qt::Key_Return);
  // Nothing was changed, so closing stores the defaults the tone pop-up opened with.
  EXPECT_EQ(AppProfile().PopToneListType, lvIconM);
  EXPECT_EQ(AppProfile().PopTonePrevType, pphDefault);
}

// The swatch pop-up opens with small icons at the smallest size whatever is
// stored, and never writes the preferences, neither on hide nor on destroy.
TEST_F(PresetPopupTest, SwatchPopupWritesNoPreferences) {
  // Six colours so the swatch list has items to show.
  for (int32_t i = 0; i < 6; ++i)
    ASSERT_TRUE(palette.InsertItem(-1, MakeColor32(uint8_t(i * 20), 10, 10, 255)));
  auto* swatchView = new TSwatchListView(&window.Top());
  swatchView->SetBounds(10, 60, 200, 40);
  swatchView->SetSupportCommand(Commands({lvcSelect}));
  swatchView->Attach(&palette);
  swatchView->show();
  // Preferences of other kinds are set to non-missing values so that any write to the profile
  // changes the snapshot.
  AppProfile().PopGradListType = lvListL;
  AppProfile().PopBrushListSize = sSize{400, 400};
  const TPopupPrefs before = TPopupPrefs::Take();
  // The swatch list has no drop presentation: its owner opens the pop-up as
  // a drop list does.
  ASSERT_TRUE(swatchView->CreatePopupForm());
  auto* popup = dynamic_cast<TPresetPopupForm*>(swatchView->PopupForm());
  ASSERT_NE(popup, nullptr);
  // Wires open and close back to the owner the way a drop list does for its own pop-up.
  popup->SetOnPopupOpen([swatchView](TPopupBaseForm& f) { swatchView->PopupOpen(f); });
  popup->SetOnPopupClose([swatchView](TPopupBaseForm& f) { swatchView->PopupClose(f); });
  // Opens at the view's bottom-left corner in screen coordinates.
  const QPoint at = swatchView->mapToGlobal(QPoint(0, swatchView->height()));
  popup->ShowPopUp(at.x(), at.y());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  EXPECT_EQ(popup->Kind(), ppkSwatch);
  EXPECT_EQ(popup->ListView()->ListType(), lvIconS);
  EXPECT_EQ(popup->size(), QSize(TPresetPopupForm::kMinClientWidth,
                                 TPresetPopupForm::kMinClientHeight));
  // Changes that other kinds would store on close, here expected to leave no trace.
  popup->MenuItem(ppmDispListM).trigger();
  popup->resize(350, 300);
  ClickCloseMark(*popup);
  FlushDeletes();
  // The equality covers all ten fields, so any write by the swatch pop-up would fail it.
  EXPECT_TRUE(TPopupPrefs::Take() == before);
}

// The brush pop-up is not made for an empty collection; otherwise it shows
// every brush with the show-all item ticked, list rows by default, 96 pixels
// taller than the smallest pop-up until its stored size is applied.
TEST_F(PresetPopupTest, BrushAndNibPopups) {
  auto* brushView = new TPenMethodListView(&window.Top());
  brushView->SetBounds(10, 60, 200, 40);
  brushView->SetSupportCommand(Commands({lvcSelect, lvcEditDialog}));
  // With the brush collection still empty the factory returns null.
  EXPECT_EQ(CreatePenMethodPopup(*brushView, brushes), nullptr);
  ASSERT_TRUE(brushes.makeDefault());
  brushView->Attach(&brushes, nullptr);
  brushView->SetListType(lvDrop);
  brushView->show();
  brushView->SetSelectIndex(2);
  {
    auto direct = CreatePenMethodPopup(*brushView, brushes);
    ASSERT_NE(direct, nullptr);
    // Brushes open 96 pixels above the minimum, not the 120 of gradations.
    EXPECT_EQ(direct->height(), TPresetPopupForm::kMinClientHeight + 96);
  }
  TPresetPopupForm* popup = OpenFromDrop(*brushView);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Kind(), ppkBrush);
  EXPECT_EQ(popup->ListView()->ListType(), lvListS);
  EXPECT_EQ(popup->OldIndex(), brushes.getCurIndex());
  popup->PresetPopupMenuPopup();
  EXPECT_TRUE(popup->MenuItem(ppmDispAll).isVisible());
  EXPECT_TRUE(popup->MenuItem(ppmDispAll).isChecked());
  EXPECT_FALSE(popup->MenuItem(ppmPreviewM).isVisible());
  EXPECT_EQ(popup->MenuItem(ppmItemAppend).text(), QString::fromUtf8("新規ブラシ(&N)..."));
  // Toggling show-all off must reach the list view as well as the form.
  popup->MenuItem(ppmDispAll).trigger();
  EXPECT_FALSE(popup->DispAll());
  EXPECT_FALSE(static_cast<TPenMethodListView*>(popup->ListView())->IsShowingAll());
  TypeKey(*popup, Qt::Key_Escape);
  // Closing by Esc still stores the brush list type.
  EXPECT_EQ(AppProfile().PopBrushListType, lvListS);
  FlushDeletes();

  ASSERT_TRUE(nibs.makeDefault());
  auto* nibView = new TPenNibListView(&window.Top());
  nibView->SetBounds(10, 110, 200, 40);
  nibView->SetSupportCommand(Commands({lvcSelect, lvcEditDialog}));
  nibView->Attach(&nibs);
  nibView->SetListType(lvDrop);
  nibView->show();
  // Selecting index 3 gives the nib pop-up an old index to restore when Esc follows the click on
  // item 1.
  nibView->SetSelectIndex(3);
  popup = OpenFromDrop(*nibView);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Kind(), ppkPenNib);
  EXPECT_EQ(popup->ListView()->ListType(), lvIconM);
  EXPECT_EQ(popup->OldIndex(), 3);
  ListClick(*popup->ListView(), ListItemCentre(*popup->ListView(), 1));
  EXPECT_EQ(nibs.getCurIndex(), 1);
  TypeKey(*popup, Qt::Key_Escape);
  EXPECT_EQ(nibs.getCurIndex(), 3);
}

// A set-command host that records what it was asked.
class TFakeSetHost : public IPresetSetHost {
 public:
  // Only the gradation kind reports set commands.
  bool HasSetCommands(TPresetPopupKind AKind) override { return AKind == ppkGradient; }
  std::string SetPath(TPresetPopupKind) override { return Path; }
  bool LoadSet(TPresetPopupKind, const std::string& APath, bool AAppend) override {
    // Each operation appends a token to Calls, so the order of calls can be checked as one string.
    Calls += "load " + APath + (AAppend ? " append;" : ";");
    return true;
  }
  bool LoadSetByDialog(TPresetPopupKind, bool AAppend) override {
    Calls += AAppend ? "dialog append;" : "dialog;";
    return true;
  }
  bool SaveSetByDialog(TPresetPopupKind) override {
    Calls += "save;";
    return true;
  }
  std::string Path;
  std::string Calls;
};

// Each set command reaches its host's operation, and revert needs a set
// file on disk and unsaved changes.
TEST_F(PresetPopupTest, SetCommandsReachTheHost) {
  auto popup = CreateGradientPopup(*gradView, grads);
  ASSERT_NE(popup, nullptr);

  TFakeSetHost host;
  // A real file is written so the pop-up finds the set path on disk.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "presetPopupRevert.qgd";
  { std::ofstream(file) << "x"; }
  host.Path = file.string();
  // Installs the fake host and keeps the previous one, restored at the end.
  IPresetSetHost* old = SetPresetSetHost(&host);
  popup->PresetPopupMenuPopup();
  EXPECT_FALSE(popup->MenuItem(ppmSetRevert).isEnabled()) << "nothing unsaved";
  grads.SetModified(true);
  popup->PresetPopupMenuPopup();
  EXPECT_TRUE(popup->MenuItem(ppmSetRevert).isEnabled());
  // The four menu items in this order produce load of the path, dialog with append, plain dialog,
  // then save.
  for (TPresetPopupMenuItem i : {ppmSetRevert, ppmSetAppend, ppmSetOpen, ppmSetSave})
    popup->MenuItem(i).trigger();
  EXPECT_EQ(host.Calls, "load " + host.Path + ";dialog append;dialog;save;");
  // Removing the file disables revert again even though the collection is still modified.
  std::filesystem::remove(file);
  popup->PresetPopupMenuPopup();
  EXPECT_FALSE(popup->MenuItem(ppmSetRevert).isEnabled()) << "no file on disk";
  SetPresetSetHost(old);
}

}  // namespace presetpopup_test
