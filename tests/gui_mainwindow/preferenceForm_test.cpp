// The preferences dialog: every control shows its field and writes it back
// on OK (the inverted boxes and the bit fields included), the numbers with
// their sliders and truncation, the grid colour and its opacity, the typed
// paths stored with the extension of their kind only when the file is there,
// the factory values, Cancel writing nothing, the dependent enabling, the
// browse buttons' folders (the cursor's kept apart from the temporary
// folder), and the command run from the main window handing the preferences
// to the tool window and the document window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/preferenceDialog.h"
#include "gui/mainwindow/preferenceForm.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/toolForm.h"
#include "main/docwindow/drawWindow.h"
#include "main/presets/fileDialog.h"
#include "main/shell/appProfile.h"
#include "main/shell/preferenceRules.h"
#include "main/toolwindow/toolMode.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace preferenceForm_test {

using testsupport::ScriptedModalRunner;

// ---- The value rules

TEST(PreferenceRules, GridOpacityAndAlphaBytes) {
  EXPECT_EQ(GridOpacityOfColor(0x00FFFFFFu), 50.0f);  // alpha 0 opens at 50
  // The expected bytes fit the opacity percent times 255 / 100, rounded to the nearest byte: 50
  // gives 127.5, stored as 128; 1 gives 2.55, stored as 3; 100 gives 255.
  EXPECT_EQ(GridAlphaOfOpacity(50), 128);
  EXPECT_EQ(GridAlphaOfOpacity(100), 255);
  EXPECT_EQ(GridAlphaOfOpacity(1), 3);
  // The colour's own alpha byte 0xAB is replaced by the byte of opacity 50, which is 0x80. The low
  // three bytes 0x123456 pass through unchanged.
  EXPECT_EQ(GridColorOf(0xAB123456u, 50), 0x80123456u);
  // Every stored alpha comes back as itself through the shown opacity.
  for (uint32_t a = 1; a < 256; ++a)
    EXPECT_EQ(GridAlphaOfOpacity(GridOpacityOfColor(a << 24)), a) << a;
}

// FileIODirOf packs its first flag as the value 1 and its second as 2. EnbAutoSizeOf packs its
// three flags as 1, 2 and 4, so all three set give 7.
TEST(PreferenceRules, BitFieldsAndTruncation) {
  EXPECT_EQ(FileIODirOf(false, false), 0u);
  EXPECT_EQ(FileIODirOf(true, false), 1u);
  EXPECT_EQ(FileIODirOf(false, true), 2u);
  EXPECT_EQ(FileIODirOf(true, true), 3u);
  EXPECT_EQ(EnbAutoSizeOf(true, false, false), 1u);
  EXPECT_EQ(EnbAutoSizeOf(false, true, false), 2u);
  EXPECT_EQ(EnbAutoSizeOf(false, false, true), 4u);
  EXPECT_EQ(EnbAutoSizeOf(true, true, true), 7u);
  // Numbers are truncated, not rounded: 37.9 becomes 37. A negative value is held at 0, and a
  // value beyond the int range is held at INT32_MAX instead of overflowing.
  EXPECT_EQ(PreferenceNumberToField(37.9f), 37);
  EXPECT_EQ(PreferenceNumberToField(-0.5f), 0);
  EXPECT_EQ(PreferenceNumberToField(1e20f), INT32_MAX);
}

TEST(PreferenceRules, PathsTakeTheExtensionOfTheirKindAndMustExist) {
  struct Case {
    const char* typed;
    TOpenFilterType kind;
    const char* want;
  };
  // A typed extension that already matches the kind, in any letter case, is kept. Otherwise the
  // kind's extension replaces it, or is appended when there is none. Only the last name is
  // searched for an extension. Cursors accept .ani as well as .cur, and an empty path stays empty.
  const std::vector<Case> cases = {
      {"d/brush.txt", ofPenMethodsR, "d/brush.pmt"},
      {"d/brush.PMT", ofPenMethodsR, "d/brush.PMT"},
      {"d/brush", ofPenMethodsR, "d/brush.pmt"},
      {"d.v/brush", ofPenMethodsR, "d.v/brush.pmt"},  // a dot in the folder is no extension
      {"/x/.pmt", ofPenMethodsR, "/x/.pmt.pmt"},      // nor the dot of a hidden file
      {"d/nib.pmt", ofPenShapesR, "d/nib.psh"},
      {"d/tone.qgd", ofScreenTonesR, "d/tone.qtn"},
      {"d/arrow.ani", ofCursorR, "d/arrow.ani"},
      {"d/arrow.png", ofCursorR, "d/arrow.cur"},
      {"", ofPenMethodsR, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreferencePathForKind(c.typed, c.kind), c.want) << c.typed;

  // PreferencePathToField applies the same extension rule and keeps the result only if a file, not
  // a folder, is there. So set.txt becomes set.pmt, which was just written, while other.pmt and
  // the folder itself give an empty field.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/";
  std::ofstream(base + "set.pmt") << "x";
  EXPECT_EQ(PreferencePathToField(base + "set.txt", ofPenMethodsR), base + "set.pmt");
  EXPECT_EQ(PreferencePathToField(base + "other.txt", ofPenMethodsR), "");
  EXPECT_EQ(PreferencePathToField(base, ofPenMethodsR), "");  // a folder is no file
  // FolderOf keeps the trailing slash. A bare name with no slash has no folder and gives an empty
  // string.
  EXPECT_EQ(FolderOf(base + "set.pmt"), base);
  EXPECT_EQ(FolderOf("set.pmt"), "");
  EXPECT_EQ(PreferencePathName(base + "set.pmt"), "set.pmt");
}

// ---- The dialog

// The preferences a test starts from, given back afterwards.
struct ProfileScope {
  // The global profile is copied when the scope is made and written back when it ends. A test that
  // edits AppProfile() therefore leaves it as it found it.
  CAppProfile saved = AppProfile();
  ~ProfileScope() { AppProfile() = saved; }
};

class PreferenceForm : public ::testing::Test {
 protected:
  // A Qt application must exist before any widget is made, so one is ensured for the whole suite.
  static void SetUpTestSuite() { testsupport::EnsureQtApp(); }

  // The dialog is bound to the fixture's own profile_, not to the global AppProfile(). What OK
  // writes can then be read from profile_ alone.
  std::unique_ptr<TFormPreference> Make() { return std::make_unique<TFormPreference>(profile_); }
  // The dialog made, AStep done to it, closed with OK.
  template <class TStep>
  void EditAndOK(TStep AStep) {
    // The dialog lives only for this call. It is destroyed after OK has written profile_, and the
    // result check confirms that the click accepted it.
    auto form = Make();
    AStep(*form);
    form->ButtonOK->click();
    EXPECT_EQ(form->result(), mrOk);
  }

  // This is made fresh for each test, so every test starts from the factory values unless it sets
  // fields first.
  CAppProfile profile_;
};

using TBoolField = bool CAppProfile::*;
using TCheck = QCheckBox* TFormPreference::*;
// Each entry pairs one check box with the bool field it shows. Inverted marks a box that is
// checked when its field is false. Here that holds for ToolFindNext, and for SaveConfirm over
// silentFileIO.
struct BoolBinding {
  const char* name;
  TCheck box;
  TBoolField field;
  bool inverted;
};
// The table is built once and shared by the check-box test and the factory-values test. The
// factory-values test sets every listed field away from its default.
const std::vector<BoolBinding>& BoolBindings() {
  static const std::vector<BoolBinding> table = {
      {"ShortCut", &TFormPreference::ChkShortCut, &CAppProfile::UseOldShortCut, false},
      {"RightButton", &TFormPreference::ChkRightButton, &CAppProfile::UseRBtnPicker, false},
      {"UseGrabCtrl", &TFormPreference::ChkUseGrabCtrl, &CAppProfile::UseGrabCtrl, false},
      {"ToolFindNext", &TFormPreference::ChkToolFindNext, &CAppProfile::ToolFindNext, true},
      {"DrawToolAutoSave", &TFormPreference::ChkDrawToolAutoSave, &CAppProfile::DrawToolAutoSave,
       false},
      {"AutoFreeHand", &TFormPreference::ChkAutoFreeHand, &CAppProfile::AutoFreeHand, false},
      {"ExColor", &TFormPreference::ChkExColor, &CAppProfile::CellExchange, false},
      {"GrabToolDblClk", &TFormPreference::ChkGrabToolDblClk, &CAppProfile::RotGrabDblClk, false},
      {"ZoomToolDblClk", &TFormPreference::ChkZoomToolDblClk, &CAppProfile::RotZoomDblClk, false},
      {"ToolShift", &TFormPreference::ChkToolShift, &CAppProfile::UseToolShift, false},
      {"VerticalPopup", &TFormPreference::ChkVerticalPopup, &CAppProfile::UseVertSlider, false},
      {"UseOldOptionView", &TFormPreference::ChkUseOldOptionView, &CAppProfile::UseOldOptionView,
       false},
      {"BrushGhost", &TFormPreference::ChkBrushGhost, &CAppProfile::BrushGhost, false},
      {"GhostCenter", &TFormPreference::ChkGhostCenter, &CAppProfile::ShowGhostCenter, false},
      {"DispFullPath", &TFormPreference::ChkDispFullPath, &CAppProfile::titleFullpath, false},
      {"DispScrollBar", &TFormPreference::ChkDispScrollBar, &CAppProfile::showScrollBar, false},
      {"UseAutoScroll", &TFormPreference::ChkUseAutoScroll, &CAppProfile::useAutoScroll, false},
      {"ForceDisp", &TFormPreference::ChkForceDisp, &CAppProfile::ForceDispParam, false},
      {"PlayAntiOff", &TFormPreference::ChkPlayAntiOff, &CAppProfile::PlayAntiOff, false},
      {"UseDateFilename", &TFormPreference::ChkUseDateFilename, &CAppProfile::UseDateFileName,
       false},
      {"SaveConfirm", &TFormPreference::ChkSaveConfirm, &CAppProfile::silentFileIO, true},
      {"UseLastFile", &TFormPreference::ChkUseLastFile, &CAppProfile::UseLastFile, false},
  };
  return table;
}

// Each binding is tried with its field false and then true. The box must show value XOR inverted;
// it is then flipped, and OK must store the opposite value. For example, silentFileIO true shows
// SaveConfirm unchecked; checking it stores false.
TEST_F(PreferenceForm, EachCheckBoxLoadsAndStoresItsField) {
  for (const BoolBinding& b : BoolBindings()) {
    for (const bool value : {false, true}) {
      // The profile is reset to factory values, so bindings tried earlier cannot affect this one.
      profile_ = CAppProfile{};
      profile_.*b.field = value;
      EditAndOK([&](TFormPreference& f) {
        EXPECT_EQ((f.*b.box)->isChecked(), value != b.inverted) << b.name << " " << value;
        (f.*b.box)->setChecked(!(f.*b.box)->isChecked());
      });
      EXPECT_EQ(profile_.*b.field, !value) << b.name << " stored after a click";
    }
  }
}

// Each box stands for one bit of a shared uint32 field. EnbAutoSize uses bits 1, 2 and 4;
// FileIODir uses bits 1 and 2.
TEST_F(PreferenceForm, BitBoxesLoadAndStoreTheirBits) {
  struct Bit {
    TCheck box;
    uint32_t CAppProfile::*field;
    uint32_t bit;
  };
  const std::vector<Bit> bits = {
      {&TFormPreference::ChkAutoSize, &CAppProfile::EnbAutoSize, 1},
      {&TFormPreference::ChkAutoSizeOnlyEvent, &CAppProfile::EnbAutoSize, 2},
      {&TFormPreference::ChkAutoSizeOnlyZoomOut, &CAppProfile::EnbAutoSize, 4},
      {&TFormPreference::ChkPriorityFilePath, &CAppProfile::FileIODir, 1},
      {&TFormPreference::ChkImageIOOtherPath, &CAppProfile::FileIODir, 2},
  };
  for (const Bit& b : bits) {
    profile_ = CAppProfile{};
    // Both bit fields are cleared so that exactly one bit is set below. Only the box of that bit
    // may then show checked; the boxes of both fields all read this state.
    profile_.EnbAutoSize = 0;
    profile_.FileIODir = 0;
    profile_.*b.field = b.bit;
    EditAndOK([&](TFormPreference& f) {
      for (const Bit& other : bits)
        EXPECT_EQ((f.*other.box)->isChecked(), &other == &b) << b.bit;
    });
    // With the box left as loaded, OK writes back the same single bit.
    EXPECT_EQ(profile_.*b.field, b.bit);
    // The bits outside the boxes are not kept: the field is their sum.
    profile_.*b.field = 0xF0u;
    // 0xF0 holds none of the boxes' bits, so every box loads unchecked. Checking this box and
    // pressing OK stores just its bit. The field is rebuilt from the boxes alone, and 0xF0 is not
    // carried over.
    EditAndOK([&](TFormPreference& f) { (f.*b.box)->setChecked(true); });
    EXPECT_EQ(profile_.*b.field, b.bit);
  }
}

TEST_F(PreferenceForm, NumbersListsAndRadiosLoadAndStore) {
  profile_.undoMax = 150;
  profile_.ToolShiftStartTime = 800;
  profile_.gridSize = sSize{16, 480};
  profile_.mouseMBtnFunc = 7;
  profile_.PresetSaveAsQuit = 2;
  profile_.DrawToolCursor = 1;
  profile_.OtherToolCursor = 1;
  EditAndOK([](TFormPreference& f) {
    EXPECT_EQ(f.NumUndo.GetValue(), 150);
    EXPECT_EQ(f.EdtUndo->text(), "150");
    EXPECT_EQ(f.NumToolShiftStartTime.GetValue(), 800);
    EXPECT_EQ(f.NumGridX.GetValue(), 16);
    EXPECT_EQ(f.NumGridY.GetValue(), 480);
    // The middle-button list is shown by index, so a field of 7 selects the eighth entry; its text
    // is checked as well.
    EXPECT_EQ(f.CmbMButtonProc->currentIndex(), 7);
    EXPECT_EQ(f.CmbMButtonProc->currentText(), "塗りつぶし");
    EXPECT_EQ(f.CmbSaveAsQuit->currentIndex(), 2);
    // A cursor field of 1 selects RadDrawCursorP and RadOtherCursorE. Choosing RadDrawCursorS and
    // RadOtherCursorT below stores 0 in both fields.
    EXPECT_TRUE(f.RadDrawCursorP->isChecked());
    EXPECT_TRUE(f.RadOtherCursorE->isChecked());
    // Each slider shows its number's place.
    for (const TPrefNumberRow& row : f.NumberRows())
      if (row.Track != nullptr)
        EXPECT_FLOAT_EQ(row.Track->GetPosition(), row.Number->GetPosition());
    // The number accepts fractions, but OK stores them truncated: 37.9 becomes 37 and 99.99
    // becomes 99.
    f.NumUndo.SetValue(37.9f);
    f.NumToolShiftStartTime.SetValue(99.99f);
    // Slider position 1.0 is its far end. It moves the grid number to 500, the same upper bound
    // the clamping case below shows.
    f.TrkGridX->SetPosition(1.0f);  // the slider moves its number
    EXPECT_EQ(f.NumGridX.GetValue(), 500);
    f.CmbMButtonProc->setCurrentIndex(10);
    f.CmbSaveAsQuit->setCurrentIndex(0);
    f.RadDrawCursorS->setChecked(true);
    f.RadOtherCursorT->setChecked(true);
  });
  EXPECT_EQ(profile_.undoMax, 37);  // saved truncated
  EXPECT_EQ(profile_.ToolShiftStartTime, 99u);
  EXPECT_EQ(profile_.gridSize.x, 500);
  EXPECT_EQ(profile_.gridSize.y, 480);
  EXPECT_EQ(profile_.mouseMBtnFunc, 10);
  EXPECT_EQ(profile_.PresetSaveAsQuit, 0);
  EXPECT_EQ(profile_.DrawToolCursor, 0);
  EXPECT_EQ(profile_.OtherToolCursor, 0);

  // Out of range values show held to their ranges.
  profile_.undoMax = 5000;
  // Loaded values outside the ranges are held to them when shown. 5000 undo steps show as 200; a
  // grid of 0 shows as 2, and 9999 as 500.
  profile_.gridSize = sSize{0, 9999};
  EditAndOK([](TFormPreference& f) {
    EXPECT_EQ(f.NumUndo.GetValue(), 200);
    EXPECT_EQ(f.NumGridX.GetValue(), 2);
    EXPECT_EQ(f.NumGridY.GetValue(), 500);
  });
  // OK writes back the held value, so the stored 5000 becomes 200.
  EXPECT_EQ(profile_.undoMax, 200);
}

TEST_F(PreferenceForm, GridColourAndOpacity) {
  // Alpha 0 is read as opacity 50. OK then stores alpha 0x80 and leaves the colour bytes
  // unchanged.
  profile_.GridColor = 0x00123456u;  // alpha 0: opacity 50
  EditAndOK([](TFormPreference& f) {
    EXPECT_EQ(f.NumGridOpaque.GetValue(), 50);
    // The picker colour is turned back into bytes so each channel can be compared with the stored
    // 0x12, 0x34 and 0x56.
    const TColor32 c = PickerColorToColor32(f.CelGrid->GetSelectColor(), 0);
    EXPECT_EQ(c.r, 0x12);
    EXPECT_EQ(c.g, 0x34);
    EXPECT_EQ(c.b, 0x56);
  });
  EXPECT_EQ(profile_.GridColor, 0x80123456u);

  // Alpha 0xC0 is 192, shown as 192 × 100 / 255 ≈ 75.29. Left untouched, that opacity maps back to
  // 192, so only the colour bytes change.
  profile_.GridColor = 0xC0000000u;
  EditAndOK([](TFormPreference& f) {
    EXPECT_NEAR(f.NumGridOpaque.GetValue(), 75.29f, 0.01f);
    // Red 1.0 becomes 0xFF, green 0 becomes 0x00, and blue 0.5 becomes 0x80.
    f.CelGrid->SetSelectColor(RGBToPickerColor(1.0f, 0.0f, 0.5f));
  });
  EXPECT_EQ(profile_.GridColor, 0xC0FF0080u);  // the alpha kept, red 255, blue 128

  // profile_ still holds 0xC0FF0080 from the previous OK. Opacity 1 becomes alpha 3, giving
  // 0x03FF0080.
  EditAndOK([](TFormPreference& f) { f.NumGridOpaque.SetValue(1); });
  EXPECT_EQ(profile_.GridColor, 0x03FF0080u);
}

TEST_F(PreferenceForm, TypedPathsAreStoredWithTheirKindsExtensionWhenTheFileIsThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/";
  // Only these five files exist. The gradient edit is given a name with no file behind it.
  for (const char* name : {"b.pmt", "n.psh", "p.qpt", "t.QTN", "c.cur"})
    std::ofstream(base + name) << "x";
  EditAndOK([&](TFormPreference& f) {
    // EdtPreset runs brush, nib, palette, gradient, tone, in the order of the fields checked after
    // OK. The bare nib name gets .psh and the brush's .txt becomes .pmt; both files exist, so both
    // are stored.
    const std::array<const char*, 5> typed = {"b.txt", "n", "p.qpt", "missing.qgd", "t.QTN"};
    for (size_t i = 0; i < typed.size(); ++i)
      f.EdtPreset[i]->setText(QString::fromStdString(base + typed[i]));
    f.EdtCursorPath->setText(QString::fromStdString(base + "c.txt"));
  });
  EXPECT_EQ(profile_.brushFile, base + "b.pmt");
  EXPECT_EQ(profile_.nibFile, base + "n.psh");
  EXPECT_EQ(profile_.palFile, base + "p.qpt");
  EXPECT_EQ(profile_.gradFile, "");  // no such file: empty
  // The upper-case extension already matches the tone kind, so the typed name is stored unchanged.
  EXPECT_EQ(profile_.toneFile, base + "t.QTN");
  EXPECT_EQ(profile_.CursorFile, base + "c.cur");
  // A stored path shows in its edit.
  EditAndOK([&](TFormPreference& f) {
    EXPECT_EQ(f.EdtPreset[0]->text().toStdString(), base + "b.pmt");
    EXPECT_EQ(f.EdtCursorPath->text().toStdString(), base + "c.cur");
  });
}

TEST_F(PreferenceForm, FactoryValuesThenCancelStoreNothing) {
  const ProfileScope scope;
  // This test works on the global profile, which the scope above restores at the end.
  CAppProfile& p = AppProfile();
  // Everything away from its factory value.
  for (const BoolBinding& b : BoolBindings())
    p.*b.field = !(CAppProfile{}.*b.field);
  p.undoMax = 7;
  p.gridSize = sSize{3, 4};
  p.GridColor = 0x40102030u;
  p.EnbAutoSize = 7;
  p.FileIODir = 2;
  p.mouseMBtnFunc = 4;
  p.PresetSaveAsQuit = 2;
  p.DrawToolCursor = 1;
  p.brushFile = "/nowhere/b.pmt";
  p.penPath = "/pens/";
  // A copy is taken before the dialog opens, to show that Cancel leaves every field as it was.
  const CAppProfile before = p;
  auto form = std::make_unique<TFormPreference>(p);
  // The factory button resets the controls only. The profile keeps its values until OK, and here
  // Cancel follows instead.
  form->BtnInitializeClick();
  // The factory values show ...
  EXPECT_FALSE(form->ChkToolFindNext->isChecked());
  EXPECT_TRUE(form->ChkRightButton->isChecked());
  EXPECT_TRUE(form->ChkUseLastFile->isChecked());
  EXPECT_TRUE(form->ChkPriorityFilePath->isChecked());
  EXPECT_FALSE(form->ChkAutoSize->isChecked());
  EXPECT_TRUE(form->RadDrawCursorS->isChecked());
  EXPECT_EQ(form->NumUndo.GetValue(), 100);
  EXPECT_EQ(form->NumGridX.GetValue(), 32);
  EXPECT_EQ(form->CmbMButtonProc->currentIndex(), 0);
  EXPECT_EQ(form->CmbSaveAsQuit->currentIndex(), 1);
  EXPECT_TRUE(form->EdtPreset[0]->text().isEmpty());
  EXPECT_EQ(PickerColorToColor32(form->CelGrid->GetSelectColor(), 0).bgra(), 0u);
  // ... the opacity stays.
  EXPECT_NEAR(form->NumGridOpaque.GetValue(), 0x40 * 100.0f / 255.0f, 0.01f);
  // Cancel closes the dialog with mrCancel and writes none of the factory values it showed.
  form->ButtonCancel->click();
  EXPECT_EQ(form->result(), mrCancel);
  for (const BoolBinding& b : BoolBindings())
    EXPECT_EQ(p.*b.field, before.*b.field) << b.name;
  EXPECT_EQ(p.undoMax, 7);
  EXPECT_EQ(p.gridSize.x, 3);
  EXPECT_EQ(p.GridColor, 0x40102030u);
  EXPECT_EQ(p.EnbAutoSize, 7u);
  EXPECT_EQ(p.FileIODir, 2u);
  EXPECT_EQ(p.mouseMBtnFunc, 4);
  EXPECT_EQ(p.PresetSaveAsQuit, 2);
  EXPECT_EQ(p.DrawToolCursor, 1);
  EXPECT_EQ(p.brushFile, "/nowhere/b.pmt");
  EXPECT_EQ(p.penPath, "/pens/");
}

TEST_F(PreferenceForm, DependentControlsFollowTheirBoxes) {
  profile_.UseLastFile = true;
  profile_.DrawToolCursor = 1;
  profile_.BrushGhost = false;
  profile_.EnbAutoSize = 0;
  auto f = Make();
  // From the start: the loaded states rule.
  // Enabled as far as its page allows (a hidden page is disabled whole).
  auto on = [&f](QWidget* w) {
    // The lambda climbs from the control to the dialog's direct child, its page, and asks whether
    // the control is enabled up to that page. A page disabled because it is hidden then does not
    // count against the control.
    QWidget* page = w;
    while (page->parentWidget() != f.get())
      page = page->parentWidget();
    return w->isEnabledTo(page);
  };
  // With UseLastFile set, the preset groups and their browse buttons start disabled. The cursor
  // path starts disabled with a cursor field of 1, the ghost-centre box with BrushGhost false, and
  // the two auto-size refinements with EnbAutoSize 0.
  for (QGroupBox* g : f->GrpPreset)
    EXPECT_FALSE(on(g));
  for (QPushButton* b : f->BtnPreset)
    EXPECT_FALSE(on(b));
  EXPECT_FALSE(on(f->EdtCursorPath));
  EXPECT_FALSE(on(f->BtnCursorPath));
  EXPECT_FALSE(on(f->ChkGhostCenter));
  EXPECT_FALSE(on(f->ChkAutoSizeOnlyZoomOut));
  EXPECT_FALSE(on(f->ChkAutoSizeOnlyEvent));
  // Changing each controlling box enables its dependants at once, without OK.
  f->ChkUseLastFile->setChecked(false);
  f->RadDrawCursorS->setChecked(true);
  f->ChkBrushGhost->setChecked(true);
  f->ChkAutoSize->setChecked(true);
  for (QGroupBox* g : f->GrpPreset)
    EXPECT_TRUE(on(g));
  for (QPushButton* b : f->BtnPreset)
    EXPECT_TRUE(on(b));
  EXPECT_TRUE(on(f->EdtCursorPath));
  EXPECT_TRUE(on(f->BtnCursorPath));
  EXPECT_TRUE(on(f->ChkGhostCenter));
  EXPECT_TRUE(on(f->ChkAutoSizeOnlyZoomOut));
  EXPECT_TRUE(on(f->ChkAutoSizeOnlyEvent));
  // The link works both ways: checking UseLastFile again disables the preset groups.
  f->ChkUseLastFile->setChecked(true);
  for (QGroupBox* g : f->GrpPreset)
    EXPECT_FALSE(on(g));
}

TEST_F(PreferenceForm, ThePageListShowsOnePageAtATime) {
  auto f = Make();
  ASSERT_EQ(f->LstPage->count(), 6);
  EXPECT_EQ(f->LstPage->item(2)->text(), "カーソル・グリッド");
  EXPECT_EQ(f->windowTitle(), "環境設定");
  // For each chosen row, exactly that page is visible and enabled. Every page has page 0's
  // geometry, so all pages share one place in the dialog.
  for (int shown = 0; shown < f->PageCount(); ++shown) {
    f->LstPage->setCurrentRow(shown);
    for (int i = 0; i < f->PageCount(); ++i) {
      EXPECT_EQ(f->Page(i)->isVisibleTo(f.get()), i == shown) << shown << " " << i;
      EXPECT_EQ(f->Page(i)->isEnabled(), i == shown);
      EXPECT_EQ(f->Page(i)->geometry(), f->Page(0)->geometry());
    }
  }
}

// The file dialog answered from a script: records what it was asked and
// answers the prepared path (or cancels when none).
struct ScriptedFileDialog {
  // These are static because Run, a static function, is what gets installed, and Run reads them.
  static inline std::vector<SFileDialogRequest> asked;
  static inline std::string answer;
  // Every request is recorded. An empty answer stands for Cancel and returns false; any other
  // answer fills the path and returns true.
  static bool Run(const SFileDialogRequest& ARequest, SFileDialogAnswer& AAnswer) {
    asked.push_back(ARequest);
    if (answer.empty()) return false;
    AAnswer.path = answer;
    return true;
  }
  // This member is initialised before the constructor body runs, so Run is installed first and the
  // lists are cleared afterwards. The runner it replaces is kept for the destructor.
  TFileDialogRunner previous = InstallFileDialog(&Run);
  ScriptedFileDialog() {
    asked.clear();
    answer.clear();
  }
  // The destructor puts back the runner that was in place before, so later tests see the same file
  // dialog as before.
  ~ScriptedFileDialog() { (void)InstallFileDialog(previous); }
};

TEST_F(PreferenceForm, TheCursorBrowseKeepsItsFolderApartFromTheTemporaryFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/";
  std::ofstream(base + "now.cur") << "x";
  std::ofstream(base + "chosen.ani") << "x";
  const ScriptedFileDialog files;
  // The temporary folder is set so the test can show that the cursor browse neither reads nor
  // writes it.
  profile_.tmpPath = "/tmp/quillorama-temp/";
  profile_.CursorFile = base + "now.cur";
  auto f = Make();
  // Row 2 is the cursor and grid page, where the cursor browse button is.
  f->LstPage->setCurrentRow(2);
  ScriptedFileDialog::answer = base + "chosen.ani";
  // The dialog opens in the folder of the current cursor file and offers its bare name, not the
  // full path.
  f->BtnCursorPath->click();
  ASSERT_EQ(ScriptedFileDialog::asked.size(), 1u);
  EXPECT_EQ(ScriptedFileDialog::asked[0].kind, ofCursorR);
  EXPECT_EQ(ScriptedFileDialog::asked[0].initialFolder, base);
  EXPECT_EQ(ScriptedFileDialog::asked[0].fileName, "now.cur");
  EXPECT_EQ(f->EdtCursorPath->text().toStdString(), base + "chosen.ani");
  // The chosen file's folder is kept in the dialog as the cursor folder. Nothing reaches tmpPath
  // or CursorFile before OK.
  EXPECT_EQ(f->CursorFolder(), base);
  EXPECT_EQ(profile_.tmpPath, "/tmp/quillorama-temp/");
  EXPECT_EQ(profile_.CursorFile, base + "now.cur");  // nothing stored before OK
  // A typed name of no file is not offered; a bare name keeps the folder.
  f->EdtCursorPath->setText("typed.cur");
  ScriptedFileDialog::answer.clear();
  f->BtnCursorPath->click();
  ASSERT_EQ(ScriptedFileDialog::asked.size(), 2u);
  EXPECT_EQ(ScriptedFileDialog::asked[1].fileName, "");
  EXPECT_EQ(ScriptedFileDialog::asked[1].initialFolder, base);
  EXPECT_EQ(f->EdtCursorPath->text(), "typed.cur");  // cancelled: unchanged
  // OK stores an empty cursor path because typed.cur names no existing file. tmpPath is still
  // untouched.
  f->ButtonOK->click();
  EXPECT_EQ(profile_.tmpPath, "/tmp/quillorama-temp/");
  EXPECT_EQ(profile_.CursorFile, "");  // typed.cur is not there
}

TEST_F(PreferenceForm, PresetBrowseStartsAtItsFieldAndFolderAndStoresTheFolderOnOK) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/";
  std::ofstream(base + "t.qtn") << "x";
  const ScriptedFileDialog files;
  // UseLastFile false keeps the preset controls enabled, as the dependent-enabling test shows.
  profile_.UseLastFile = false;
  profile_.toneFile = "/old/t.qtn";
  profile_.tonePath = "/old/";
  profile_.nibFile = "/pens/n.psh";
  profile_.penPath = "/pens/";
  {
    auto f = Make();
    // Row 5 is the page holding the preset edits and their browse buttons.
    f->LstPage->setCurrentRow(5);
    ScriptedFileDialog::answer = base + "t.qtn";
    // Button 4 is the tone browse. It offers the stored full path rather than only the name, and
    // it starts in tonePath.
    f->BtnPreset[4]->click();
    ASSERT_EQ(ScriptedFileDialog::asked.size(), 1u);
    EXPECT_EQ(ScriptedFileDialog::asked[0].kind, ofScreenTonesR);
    EXPECT_EQ(ScriptedFileDialog::asked[0].fileName, "/old/t.qtn");
    EXPECT_EQ(ScriptedFileDialog::asked[0].initialFolder, "/old/");
    EXPECT_EQ(f->EdtPreset[4]->text().toStdString(), base + "t.qtn");
    // With no answer, the nib browse cancels. It still shows that it starts in penPath.
    ScriptedFileDialog::answer.clear();
    f->BtnPreset[1]->click();
    EXPECT_EQ(ScriptedFileDialog::asked[1].kind, ofPenShapesR);
    EXPECT_EQ(ScriptedFileDialog::asked[1].initialFolder, "/pens/");
    // Cancel drops the chosen tone file, so tonePath and toneFile keep their old values.
    f->ButtonCancel->click();
  }
  EXPECT_EQ(profile_.tonePath, "/old/");
  EXPECT_EQ(profile_.toneFile, "/old/t.qtn");
  ScriptedFileDialog::answer = base + "t.qtn";
  // This time OK stores both the chosen file and its folder as tonePath. penPath, whose browse was
  // not used, stays as it was.
  EditAndOK([](TFormPreference& f) {
    f.LstPage->setCurrentRow(5);
    f.BtnPreset[4]->click();
  });
  EXPECT_EQ(profile_.tonePath, base);
  EXPECT_EQ(profile_.toneFile, base + "t.qtn");
  EXPECT_EQ(profile_.penPath, "/pens/");
}

// ---- The command

TEST(PreferencesCommand, WithoutAMainWindowItAnswersCancelledAndShowsNothing) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner runner;
  // With no window given, the command returns mrCancel without running any modal dialog, as the
  // zero run count shows.
  EXPECT_EQ(ExecutePreferencesDialog(nullptr), mrCancel);
  EXPECT_EQ(runner.Runs(), 0);
}

TEST(PreferencesCommand, TheToolAndDocumentWindowsTakeTheNewValues) {
  testsupport::EnsureQtApp();
  const ProfileScope scope;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppProfile().presetPath = dir.path().toStdString() + "/";
  AppProfile().UseOldOptionView = false;
  AppProfile().showScrollBar = true;
  AppProfile().childWinMax = false;
  TMainForm form(SMainFormStart{});
  form.resize(800, 600);
  form.show();
  form.activateWindow();
  // The tool window is waited for, up to five seconds, before its mode state is read below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Tool() != nullptr; }, 5000));
  ASSERT_TRUE(form.FileDispatch().newDocument(300, 200, "p", false, false, 350));
  QCoreApplication::processEvents();
  ASSERT_FALSE(form.DocumentWindows().empty());
  TDrawWindow& window = form.DocumentWindows().back()->Window();
  // The document window is made smaller than its 300 × 200 paper, with showScrollBar set.
  // dispatchProfile hands the window the current profile before its scroll bars are checked.
  form.DocumentWindows().back()->resize(100, 80);
  QCoreApplication::processEvents();
  window.dispatchProfile();
  const bool barsBefore = window.View().ScrollBarsVisible();
  ASSERT_TRUE(barsBefore);

  ScriptedModalRunner runner;
  // Cancelled: nothing stored, the windows still read the preferences.
  runner.Then([](QDialog& d) {
    auto& f = dynamic_cast<TFormPreference&>(d);
    f.ChkUseOldOptionView->setChecked(true);
    f.ButtonCancel->click();
    return d.result();
  });
  // After Cancel, the option stays off in the global profile and in the tool window's mode state.
  EXPECT_EQ(ExecutePreferencesDialog(&window), mrCancel);
  EXPECT_FALSE(AppProfile().UseOldOptionView);
  EXPECT_FALSE(form.Tool()->ModeState().FUseOldOptionView());

  runner.Then([](QDialog& d) {
    auto& f = dynamic_cast<TFormPreference&>(d);
    f.ChkUseOldOptionView->setChecked(true);
    f.ChkDispScrollBar->setChecked(false);
    f.ButtonOK->click();
    return d.result();
  });
  // After OK, the new values reach the global profile, the tool window's mode state and the
  // document view, whose scroll bars are now hidden. The run count shows both dialogs were played.
  EXPECT_EQ(ExecutePreferencesDialog(&window), mrOk);
  EXPECT_EQ(runner.Runs(), 2);
  EXPECT_TRUE(AppProfile().UseOldOptionView);
  EXPECT_FALSE(AppProfile().showScrollBar);
  EXPECT_TRUE(form.Tool()->ModeState().FUseOldOptionView());
  EXPECT_FALSE(window.View().ScrollBarsVisible());

  // The document windows' input preferences follow at once, not at the next
  // start; the other tools' cursor style reaches them too.
  struct SInputCase {
    // Each case names one change made in the dialog and gives a check of whether the main window's
    // input preferences hold it.
    const char* name;
    std::function<void(TFormPreference&)> set;
    std::function<bool(const SInputPreferences&)> taken;
  };
  const std::vector<SInputCase> cases = {
      {"grid width", [](TFormPreference& f) { f.NumGridX.SetValue(24); },
       [](const SInputPreferences& p) { return p.gridSize.x == 24; }},
      {"grid height", [](TFormPreference& f) { f.NumGridY.SetValue(40); },
       [](const SInputPreferences& p) { return p.gridSize.y == 40; }},
      {"middle button", [](TFormPreference& f) { f.CmbMButtonProc->setCurrentIndex(3); },
       [](const SInputPreferences& p) { return p.mouseMBtnFunc == 3; }},
      {"other tools' cursor", [](TFormPreference& f) { f.RadOtherCursorE->setChecked(true); },
       [](const SInputPreferences& p) { return p.OtherToolCursor == 1; }},
  };
  // None of the four values holds before the dialog, so a pass afterwards can only come from this
  // OK.
  for (const SInputCase& c : cases) EXPECT_FALSE(c.taken(form.preferences())) << c.name;
  // One dialog makes all four changes and then presses OK.
  runner.Then([&cases](QDialog& d) {
    auto& f = dynamic_cast<TFormPreference&>(d);
    for (const SInputCase& c : cases) c.set(f);
    f.ButtonOK->click();
    return d.result();
  });
  EXPECT_EQ(ExecutePreferencesDialog(&window), mrOk);
  // After that single OK, the main window's input preferences hold each new value at once.
  for (const SInputCase& c : cases) EXPECT_TRUE(c.taken(form.preferences())) << c.name;
}

}  // namespace preferenceForm_test
