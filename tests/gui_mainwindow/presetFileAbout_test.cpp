// The preset file manager and the About box: the memory sizes at each
// threshold and past 32 bits, the memory table read, the box with and
// without "License.txt" and how it closes; the preset dialog's pages, the
// display modes each side keeps across page switches, the menu's enabling
// and, for each of the five kinds, a set saved from one side and replaced,
// appended, pruned, reverted and duplicated on the other through the set
// files of the collections.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gui/lists/qrListView.h"
#include "gui/mainwindow/aboutForm.h"
#include "gui/mainwindow/presetFileForm.h"
#include "gui/widgets/presetPreview.h"
#include "main/presets/fileDialog.h"
#include "main/shell/aboutInfo.h"
#include "main/shell/appProfile.h"
#include "main/shell/presetFileRules.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/support/scopedAppProfile.h"

namespace presetFileAbout_test {

using testsupport::ScriptedModalRunner;

using AppProfileScope = testsupport::ScopedAppProfile;

// ---- Memory sizes

TEST(AboutInfo, FormatMemorySizeAtEachThresholdAndPast32Bits) {
  constexpr uint64_t KiB = 1024;
  constexpr uint64_t MiB = KiB * KiB;
  constexpr uint64_t GiB = MiB * KiB;
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "   0 B"},
      {5, "   5 B"},
      {1023, "1023 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {MiB - 1, "1024.00 KB"},  // rounded, still in kilobytes
      {MiB, "1.00 MB"},
      {GiB - 1, "1024.00 MB"},
      {GiB, "1.00 GB"},
      {4 * GiB - 1, "4.00 GB"},
      {4 * GiB, "4.00 GB"},           // 2^32 itself
      {5 * GiB + GiB / 2, "5.50 GB"},  // past 32 bits
      {64 * GiB, "64.00 GB"},
      {UINT64_MAX, "17179869184.00 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMemorySize(c.bytes), c.text) << c.bytes;
}

TEST(AboutInfo, MemoryTableFiguresAndUsageLines) {
  const std::string table =
      "MemTotal:       25165824 kB\n"
      "MemFree:         1048576 kB\n"
      "MemAvailable:   20971520 kB\n"
      "Buffers:          123456 kB\n"
      "SwapTotal:       8388608 kB\n"
      "SwapFree:        8388608 kB\n"
      "CommitLimit:    20971520 kB\n"
      "Committed_AS:    5242880 kB\n"
      "garbage line\n"
      "HugePages_Total:       0\n";
  const TMemoryStatus s = ParseMemInfo(table);
  EXPECT_EQ(s.TotalPhys, 24ull << 30);
  EXPECT_EQ(s.AvailPhys, 20ull << 30);
  EXPECT_EQ(s.TotalVirtual, 20ull << 30);
  EXPECT_EQ(s.AvailVirtual, 15ull << 30);
  EXPECT_EQ(s.TotalPageFile, 8ull << 30);
  EXPECT_EQ(s.AvailPageFile, 8ull << 30);
  EXPECT_EQ(FormatMemoryUsage(s.TotalPhys, s.AvailPhys), "4.00 GB / 24.00 GB");
  EXPECT_EQ(FormatMemoryUsage(s.TotalPageFile, s.AvailPageFile), "   0 B / 8.00 GB");
  // No MemAvailable: the free memory stands for it; more available than the
  // total counts as nothing used; an empty table gives zeros.
  EXPECT_EQ(ParseMemInfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n").AvailPhys, 1024u * 1024u);
  EXPECT_EQ(FormatMemoryUsage(10, 20), "   0 B /   10 B");
  EXPECT_EQ(ParseMemInfo("").TotalPhys, 0u);
  // This machine has a table and more memory than 32 bits count.
  const TMemoryStatus here = ReadMemoryStatus();
  EXPECT_GT(here.TotalPhys, 4ull << 30);
  EXPECT_LE(here.AvailPhys, here.TotalPhys);
}

// ---- The About box

class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    ASSERT_TRUE(dir_.isValid());
    AppProfile().appPath = dir_.path().toStdString();
  }
  void WriteLicense(const char* AText) {
    std::ofstream out(dir_.path().toStdString() + "/License.txt", std::ios::binary);
    out << AText;
  }
  static void Press(QWidget& AWidget, QPoint APos) {
    QMouseEvent press(QEvent::MouseButtonPress, APos, AWidget.mapToGlobal(APos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&AWidget, &press);
  }
  static void Key(QWidget& AWidget, int AKey) {
    QKeyEvent key(QEvent::KeyPress, AKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&AWidget, &key);
  }

  AppProfileScope profile_;
  QTemporaryDir dir_;
};

TEST_F(AboutBox, ShowsNameVersionLicenseAndMemoryInItsPlaces) {
  WriteLicense("First line\r\nSecond line\r\n");
  TMemoryStatus s;
  s.TotalPhys = 8ull << 30;
  s.AvailPhys = 6ull << 30;
  s.TotalVirtual = 2ull << 20;
  s.AvailVirtual = 1ull << 20;
  TFormAbout form(s);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("バージョン情報"));
  EXPECT_EQ(form.size(), QSize(382, 468));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.ButtonOK->isHidden());
  EXPECT_TRUE(form.ButtonCancel->isHidden());
  EXPECT_EQ(form.LblVersion->text(), QStringLiteral("Quillorama 5.5.21"));
  EXPECT_TRUE(form.LblVersion->font().bold());
  EXPECT_EQ(form.MemoLicense->toPlainText(), QStringLiteral("First line\nSecond line"));
  EXPECT_TRUE(form.MemoLicense->isReadOnly());
  EXPECT_EQ(form.LblPhys->text(), QStringLiteral("2.00 GB / 8.00 GB"));
  EXPECT_EQ(form.LblVirtual->text(), QStringLiteral("1.00 MB / 2.00 MB"));
  EXPECT_EQ(form.LblPageFile->text(), QStringLiteral("   0 B /    0 B"));
  EXPECT_EQ(form.StaticPhys->text(), QStringLiteral("物理メモリ(使用/総量)"));
  EXPECT_EQ(form.StaticVirtual->text(), QStringLiteral("仮想メモリ(使用/総量)"));
  EXPECT_EQ(form.StaticPageFile->text(), QStringLiteral("ページファイル(使用/総量)"));
  const struct {
    QWidget* control;
    QRect box;
  } boxes[] = {
      {form.BoxImage, {0, 0, 382, 320}},        {form.LblVersion, {16, 247, 350, 16}},
      {form.LblNotice, {16, 268, 350, 16}},     {form.MemoLicense, {8, 326, 358, 76}},
      {form.StaticPhys, {16, 408, 167, 16}},    {form.StaticVirtual, {16, 426, 167, 16}},
      {form.StaticPageFile, {16, 444, 167, 16}}, {form.LblPhys, {199, 408, 167, 16}},
      {form.LblVirtual, {199, 426, 167, 16}},   {form.LblPageFile, {199, 444, 167, 16}},
  };
  for (const auto& b : boxes) EXPECT_EQ(b.control->geometry(), b.box) << b.control->metaObject()->className();
  EXPECT_EQ(form.FImage.Width(), 382);
  EXPECT_EQ(form.FImage.Height(), 320);
}

TEST_F(AboutBox, AMissingLicenseLeavesTheTextEmptyAndTheBoxOpens) {
  ScriptedModalRunner runner;
  QString text = QStringLiteral("unset");
  runner.Then([&text](QDialog& ADialog) {
    auto* form = dynamic_cast<TFormAbout*>(&ADialog);
    if (form == nullptr) return 0;
    text = form->MemoLicense->toPlainText();
    Key(*form, Qt::Key_Escape);
    return form->result();
  });
  EXPECT_TRUE(ExecuteAboutBox());
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(text, QString());
  // A folder in place of the file reads as missing too.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("License.txt")));
  EXPECT_EQ(ReadLicenseText(AppProfile().appPath), "");
}

TEST_F(AboutBox, EnterEscAndPressesOutsideTheTextCloseWithOK) {
  const struct {
    const char* what;
    int key;        // 0: a press instead
    QPoint press;   // form coordinates
    bool closes;
  } cases[] = {
      {"Enter", Qt::Key_Return, {}, true},
      {"keypad Enter", Qt::Key_Enter, {}, true},
      {"Esc", Qt::Key_Escape, {}, true},
      {"another key", Qt::Key_A, {}, false},
      {"Space", Qt::Key_Space, {}, false},
      {"the picture", 0, {100, 100}, true},
      {"the memory lines", 0, {100, 430}, true},
      {"the text's frame", 0, {20, 340}, false},
      // The box holds the mouse while active, so presses elsewhere on the
      // screen come to it with points outside it.
      {"left of the box", 0, {-30, 100}, true},
      {"below the box", 0, {100, 520}, true},
  };
  for (const auto& c : cases) {
    ScriptedModalRunner runner;
    runner.Then([&c](QDialog& ADialog) {
      auto& form = static_cast<TFormAbout&>(ADialog);
      form.setResult(0);
      if (c.key != 0) {
        Key(form, c.key);
      } else {
        // A press lands on the child under the point and goes up to the form
        // unless that child takes it.
        QWidget* target = form.childAt(c.press);
        QWidget& at = target != nullptr ? *target : form;
        Press(at, at.mapFrom(&form, c.press));
      }
      return form.result();
    });
    EXPECT_EQ(ExecuteAboutBox(), c.closes) << c.what;
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.what;
  }
}

TEST_F(AboutBox, HoldsTheMouseWhileActiveAndGivesItBackOnClosing) {
  // Active, the box holds the mouse; a press outside it closes it with OK and
  // gives the mouse back.
  {
    TFormAbout form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.isActiveWindow(); }, 2000));
    EXPECT_EQ(QWidget::mouseGrabber(), &form);
    Press(form, {-10, -10});
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
  // A box destroyed while it holds the mouse gives it back too.
  {
    TFormAbout form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.isActiveWindow(); }, 2000));
    EXPECT_EQ(QWidget::mouseGrabber(), &form);
  }
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// ---- Preset file rules

TEST(PresetFileRules, PagesDisplayModesAndMenuEnabling) {
  EXPECT_EQ(PresetPageCaption(ptPenMtd), "ブラシ");
  EXPECT_EQ(PresetPageCaption(ptPenNib), "ペン先");
  EXPECT_EQ(PresetPageCaption(ptSwatch), "色見本");
  EXPECT_EQ(PresetPageCaption(ptGrad), "グラデーション");
  EXPECT_EQ(PresetPageCaption(ptTone), "トーン");
  const struct {
    TPresetType type;
    TListViewType remembered;
    TListViewType shown;
  } modes[] = {
      {ptPenMtd, lvIconS, lvIconS}, {ptPenNib, lvIconS, lvListM}, {ptPenNib, lvIconM, lvIconM},
      {ptSwatch, lvIconS, lvListL}, {ptSwatch, lvIconM, lvListL}, {ptSwatch, lvText, lvText},
      {ptTone, lvIconS, lvIconS},   {ptGrad, lvListS, lvListS},
  };
  for (const auto& m : modes)
    EXPECT_EQ(PresetFileListType(m.type, m.remembered), m.shown) << int(m.type) << int(m.remembered);
  const TListViewTypes all = TListViewTypes(0x7F);
  EXPECT_FALSE(PresetFileOffersListType(ptSwatch, all, lvIconS));
  EXPECT_FALSE(PresetFileOffersListType(ptSwatch, all, lvIconM));
  EXPECT_TRUE(PresetFileOffersListType(ptSwatch, all, lvIconL));
  EXPECT_TRUE(PresetFileOffersListType(ptPenNib, all, lvIconS));
  EXPECT_FALSE(PresetFileOffersListType(ptPenNib, TListViewTypes(QrSetBit(lvListM)), lvText));

  TPresetFileMenuQuery q;
  TPresetFileMenuState s = PresetFileMenuState(q);  // an empty side
  EXPECT_FALSE(s.Duplicate || s.Delete || s.Revert || s.Save);
  EXPECT_TRUE(s.Append && s.Open);
  q.ItemCount = 3;
  q.CanDuplicate = q.CanDelete = true;
  q.Modified = true;  // but no file
  s = PresetFileMenuState(q);
  EXPECT_TRUE(s.Duplicate && s.Delete && s.Save);
  EXPECT_FALSE(s.Revert);
  q.SetFileExists = true;
  EXPECT_TRUE(PresetFileMenuState(q).Revert);
  q.Modified = false;
  EXPECT_FALSE(PresetFileMenuState(q).Revert);
}

// ---- The preset file manager

// The file dialogs answer the next path of the list (with the kind's
// extension added), or cancel when it is empty.
std::vector<std::string> gAnswers;
std::vector<SFileDialogRequest> gAsked;
bool AnswerFileDialog(const SFileDialogRequest& ARequest, SFileDialogAnswer& AAnswer) {
  gAsked.push_back(ARequest);
  if (gAnswers.empty()) return false;
  AAnswer.path = gAnswers.front() + "." + ARequest.defaultExtension;
  gAnswers.erase(gAnswers.begin());
  return true;
}

class PresetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    ASSERT_TRUE(dir_.isValid());
    CAppProfile& p = AppProfile();
    p.presetPath = dir_.path().toStdString() + "/";
    p.nibFile.clear();
    p.brushFile.clear();
    p.toneFile.clear();
    p.gradFile.clear();
    p.palFile.clear();
    old_ = InstallFileDialog(&AnswerFileDialog);
    gAnswers.clear();
    gAsked.clear();
  }
  void TearDown() override { (void)InstallFileDialog(old_); }
  [[nodiscard]] std::string Path(const char* AName) const {
    return dir_.path().toStdString() + "/" + AName;
  }
  static void Choose(TFormPresetFile& AForm, TFormPresetFile::TSide ASide, QAction* AItem) {
    AForm.PrepareMenu(ASide);
    ASSERT_TRUE(AItem->isEnabled() && AItem->isVisible()) << AItem->text().toStdString();
    AForm.MenuClick(AItem);
  }

  AppProfileScope profile_;
  QTemporaryDir dir_;
  testsupport::ScriptedMessageBoxes boxes_;
  TFileDialogRunner old_ = nullptr;
};

using S = TFormPresetFile::TSide;

TEST_F(PresetFile, StartsWithTheUsersSetsLeftAndAnEmptyRight) {
  TFormPresetFile form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("プリセットファイルの編集"));
  EXPECT_EQ(form.size(), QSize(576, 448));
  EXPECT_EQ(form.DialogMode(), dmOK);
  EXPECT_EQ(form.ButtonOK->text(), QStringLiteral("閉じる"));
  EXPECT_FALSE(form.ButtonCancel->isVisible());
  ASSERT_EQ(form.LstPage->count(), 5);
  EXPECT_EQ(form.LstPage->item(3)->text(), QStringLiteral("グラデーション"));
  EXPECT_EQ(form.LstPage->currentRow(), 0);
  EXPECT_EQ(form.PresetType(), ptPenMtd);
  for (int32_t t = 0; t < kPresetTypeCount; ++t) {
    form.LstPage->setCurrentRow(t);
    ASSERT_EQ(form.PresetType(), TPresetType(t));
    TQrListView* left = form.ListView(S::sdLeft);
    TQrListView* right = form.ListView(S::sdRight);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_GT(left->ItemCount(), 0) << t;
    EXPECT_EQ(right->ItemCount(), 0) << t;
    EXPECT_EQ(left->geometry(), QRect(128, 30, 210, 291)) << t;
    EXPECT_EQ(right->geometry(), QRect(350, 30, 210, 291)) << t;
    EXPECT_EQ(form.Preview(S::sdLeft)->geometry(), QRect(128, 328, 210, 80)) << t;
    EXPECT_EQ(form.Preview(S::sdRight)->geometry(), QRect(350, 328, 210, 80)) << t;
    EXPECT_TRUE(form.LblPathR->GetPath().isEmpty()) << t;
    // The right side: nothing to save, duplicate, delete or revert.
    form.PrepareMenu(S::sdRight);
    EXPECT_EQ(form.LastMenu(), right);
    EXPECT_FALSE(form.MenuSetSave->isEnabled()) << t;
    EXPECT_FALSE(form.MenuSetRevert->isEnabled()) << t;
    EXPECT_FALSE(form.MenuItemDuplicate->isEnabled()) << t;
    EXPECT_FALSE(form.MenuItemDelete->isEnabled()) << t;
    EXPECT_TRUE(form.MenuSetAppend->isEnabled() && form.MenuSetOpen->isEnabled()) << t;
    // The left side: saving and duplicating; no revert while unchanged.
    form.PrepareMenu(S::sdLeft);
    EXPECT_EQ(form.LastMenu(), left);
    EXPECT_TRUE(form.MenuSetSave->isEnabled()) << t;
    EXPECT_FALSE(form.MenuSetRevert->isEnabled()) << t;
    // The swatch page never offers the small and middle icons.
    const bool swatch = t == ptSwatch;
    EXPECT_EQ(form.MenuDispIconS->isVisible(), !swatch && QrSetHas(left->SupportType(), lvIconS));
    EXPECT_EQ(form.MenuDispIconM->isVisible(), !swatch && QrSetHas(left->SupportType(), lvIconM));
  }
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(PresetFile, APageSwitchKeepsEachSidesDisplayMode) {
  TFormPresetFile form;
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvListS);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListS);
  Choose(form, S::sdLeft, form.MenuDispText);
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvText);
  EXPECT_TRUE(form.MenuDispText->isCheckable());
  form.LstPage->setCurrentRow(ptGrad);
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvText);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListS);
  // Nib lists have neither mode: they keep their middle list, and the
  // modes stay remembered.
  form.LstPage->setCurrentRow(ptPenNib);
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvListM);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListM);
  form.LstPage->setCurrentRow(ptPenMtd);
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvText);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListS);
  form.PrepareMenu(S::sdLeft);
  EXPECT_TRUE(form.MenuDispText->isChecked());
  EXPECT_FALSE(form.MenuDispListS->isChecked());

  // Small icons remembered on the right: the nib list shows the middle
  // list, the swatch list the large one, the tone list small icons.
  Choose(form, S::sdRight, form.MenuDispIconS);
  EXPECT_EQ(form.LastListType(S::sdRight), lvIconS);
  form.LstPage->setCurrentRow(ptPenNib);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListM);
  form.LstPage->setCurrentRow(ptSwatch);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvListL);
  form.LstPage->setCurrentRow(ptTone);
  EXPECT_EQ(form.ListView(S::sdRight)->ListType(), lvIconS);
  EXPECT_EQ(form.LastListType(S::sdRight), lvIconS);
  EXPECT_EQ(form.ListView(S::sdLeft)->ListType(), lvText);
}

TEST_F(PresetFile, SetsMoveBetweenTheSidesThroughTheirFiles) {
  const char* names[] = {"brushes", "nibs", "swatches", "grads", "tones"};
  TFormPresetFile form;
  for (int32_t t = 0; t < kPresetTypeCount; ++t) {
    SCOPED_TRACE(names[t]);
    form.LstPage->setCurrentRow(t);
    TQrListView& left = *form.ListView(S::sdLeft);
    TQrListView& right = *form.ListView(S::sdRight);
    const int32_t n = left.ItemCount();
    ASSERT_GT(n, 1);

    // Duplicate on the left: one more, marked modified.
    Choose(form, S::sdLeft, form.MenuItemDuplicate);
    EXPECT_EQ(left.ItemCount(), n + 1);
    EXPECT_TRUE(form.LblPathL->GetModified());
    // Save it through the dialog: the path label shows the file, unmarked.
    gAnswers = {Path(names[t])};
    Choose(form, S::sdLeft, form.MenuSetSave);
    ASSERT_FALSE(gAsked.empty());
    const std::string file = Path(names[t]) + "." + gAsked.back().defaultExtension;
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_EQ(form.SetPath(S::sdLeft), file);
    EXPECT_EQ(form.LblPathL->GetPath(), QString::fromStdString(file));
    EXPECT_FALSE(form.LblPathL->GetModified());

    // Replace the right side's set with it, then append it once more.
    gAnswers = {Path(names[t])};
    Choose(form, S::sdRight, form.MenuSetOpen);
    EXPECT_EQ(right.ItemCount(), n + 1);
    EXPECT_EQ(right.SelectIndex(), 0);
    EXPECT_EQ(form.LblPathR->GetPath(), QString::fromStdString(file));
    gAnswers = {Path(names[t])};
    Choose(form, S::sdRight, form.MenuSetAppend);
    EXPECT_EQ(right.ItemCount(), 2 * (n + 1));

    // Delete one on the right; revert brings the file's set back.
    form.PrepareMenu(S::sdRight);
    EXPECT_TRUE(form.MenuSetRevert->isEnabled());
    Choose(form, S::sdRight, form.MenuItemDelete);
    EXPECT_EQ(right.ItemCount(), 2 * (n + 1) - 1);
    EXPECT_TRUE(form.LblPathR->GetModified());
    Choose(form, S::sdRight, form.MenuSetRevert);
    EXPECT_EQ(right.ItemCount(), n + 1);
    EXPECT_FALSE(form.LblPathR->GetModified());
    form.PrepareMenu(S::sdRight);
    EXPECT_FALSE(form.MenuSetRevert->isEnabled());

    // A cancelled dialog changes nothing.
    gAnswers.clear();
    Choose(form, S::sdRight, form.MenuSetOpen);
    EXPECT_EQ(right.ItemCount(), n + 1);
    // The left side was left alone by all of it.
    EXPECT_EQ(left.ItemCount(), n + 1);
  }
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(PresetFile, RevertNeedsAnExistingFileAndUnsavedChangesAreDropped) {
  gAnswers = {Path("gone")};
  {
    TFormPresetFile form;
    form.LstPage->setCurrentRow(ptTone);
    Choose(form, S::sdLeft, form.MenuSetSave);
    const std::string file = form.SetPath(S::sdLeft);
    Choose(form, S::sdLeft, form.MenuItemDuplicate);
    form.PrepareMenu(S::sdLeft);
    EXPECT_TRUE(form.MenuSetRevert->isEnabled());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(file)));
    form.PrepareMenu(S::sdLeft);
    EXPECT_FALSE(form.MenuSetRevert->isEnabled());
  }
  // The modified set went with the dialog: nothing was written.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("gone.qtn"))));
}

TEST_F(PresetFile, TheCommandShowsTheDialogModally) {
  ScriptedModalRunner runner;
  QString title;
  runner.Then([&title](QDialog& ADialog) {
    title = ADialog.windowTitle();
    return dynamic_cast<TFormPresetFile*>(&ADialog) != nullptr ? int(mrOk) : 0;
  });
  EXPECT_TRUE(ExecutePresetFileDialog());
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(title, QStringLiteral("プリセットファイルの編集"));
}

}  // namespace presetFileAbout_test
