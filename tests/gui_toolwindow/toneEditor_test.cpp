#include "gui/toolwindow/toneEditor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "gui/lists/toneListView.h"
#include "gui/widgets/presetPreview.h"
#include "lists/collectionListKit.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/raster/color.h"
#include "main/raster/warning.h"
#include "main/shell/appProfile.h"
#include "support/scriptedDialogs.h"

namespace tone_editor_test {

using testsupport::Commands;
using testsupport::ListWindow;
using testsupport::ScriptedModalRunner;

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// The file the fake open dialog chooses.
std::string gChosenPath;
bool ChooseFile(const SFileDialogRequest& /*request*/, SFileDialogAnswer& answer) {
  answer.path = gChosenPath;
  return true;
}

// The tool window's collection (two 64 x 64 dot patterns and a generated
// tone of 300 dpi at 55 lines, 10 %), its tone list with the edit dialog,
// and the editor installed as the tool window installs it.
class ToneEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tones.makeDefault());
    ASSERT_EQ(tones.appendTone(ToneEditorStartAttr(), true, nullptr), 2);
    view = new TToneListView(&window.Top());
    view->SetBounds(10, 10, 300, 60);
    view->SetListType(lvIconM);
    view->SetSupportCommand(Commands({lvcSelect, lvcDrag, lvcDrop, lvcEditDialog}));
    view->Attach(&tones);
    view->SetOnChange([this](TQrListView&) { ++changes; });
    InstallToneEditor(nullptr);
    tones.SetModified(false);
  }
  void TearDown() override { UninstallToneEditor(); }

  // Runs the editor from the list on its current tone, with Step inside
  // the modal run; the editor's answer.
  bool Edit(const std::function<void(TFormToneEditor&)>& Step) {
    runner.Then([&Step](QDialog& dialog) {
      auto* editor = dynamic_cast<TFormToneEditor*>(&dialog);
      EXPECT_NE(editor, nullptr);
      if (editor != nullptr) Step(*editor);
      return dialog.result();
    });
    return EditToneByEditor(*view);
  }
  static void Close(TFormToneEditor& AEditor) { AEditor.ButtonCancel->click(); }

  CToneMngr tones;
  ListWindow window;
  TToneListView* view = nullptr;
  ScriptedModalRunner runner;
  int changes = 0;
};

// A double-click on a tone row opens the editor on that tone, in the shape
// of the dialog the tool window shows; afterwards the list selects the row
// again, also when another tone was chosen in the editor.
TEST_F(ToneEditorTest, DoubleClickOpensTheEditorAndReselectsTheRow) {
  ASSERT_TRUE(window.Show());
  const QPoint row = testsupport::ListItemCentre(*view, 2);
  testsupport::ListClick(*view, row);
  ASSERT_EQ(view->GetSelectIndex(), 2);

  // The editor's list takes the stored presentation and stores its own.
  AppProfile().EdtToneListType = lvListM;
  bool opened = false;
  runner.Then([&](QDialog& dialog) {
    auto* editor = dynamic_cast<TFormToneEditor*>(&dialog);
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr) return 0;
    opened = true;
    EXPECT_EQ(editor->windowTitle(), Utf8("トーンエディタ"));
    EXPECT_EQ(editor->EditorType(), teEditTone);
    EXPECT_EQ(editor->ToneList()->Manager(), &tones);
    EXPECT_EQ(editor->ToneList()->GetSelectIndex(), 2);
    EXPECT_EQ(editor->ToneList()->ListType(), lvListM);
    editor->MenuDispClick(lvText);
    EXPECT_EQ(editor->ToneList()->geometry(), editor->BoxListView->geometry());
    EXPECT_EQ(editor->TonePreview()->GetTone(), editor->WorkingTone());
    EXPECT_TRUE(editor->IsPat8Tone());
    EXPECT_EQ(editor->EdtLineWidth->text(), "5.455");
    EXPECT_EQ(editor->NumDensity.GetValue(), 10.0f);
    EXPECT_EQ(editor->CmbType->count(), 10);
    EXPECT_EQ(editor->CmbType->itemText(0), Utf8("円(網点)"));
    EXPECT_EQ(editor->CmbType->itemText(9), Utf8("菱形"));
    EXPECT_FALSE(editor->ButtonOK->isEnabled());
    EXPECT_FALSE(editor->BtnShapeRemove->isEnabled());
    EXPECT_FALSE(editor->BtnShapeCreate->isEnabled()) << "no document window";
    EXPECT_EQ(editor->ButtonOK->text(), Utf8("適用(&A)"));
    // Another tone chosen in the editor is the collection's current one.
    (void)editor->ToneList()->SelectItem(0, true);
    Close(*editor);
    return editor->result();
  });
  changes = 0;
  testsupport::ListMouse(*view, QEvent::MouseButtonDblClick, row, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
  testsupport::ListRelease(*view, row);
  EXPECT_TRUE(opened);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(AppProfile().EdtToneListType, int32_t(lvText));
  AppProfile().EdtToneListType = -1;
  EXPECT_EQ(view->GetSelectIndex(), 2);
  EXPECT_EQ(tones.getCurIndex(), 2);
  EXPECT_GE(changes, 1) << "the row selected again with notification";
  EXPECT_EQ(tones.count(), 3);
}

// Apply puts the working tone at the selected index: the order, the count
// and the other tones stay, the path label is marked and Apply is disabled
// until the next edit. The tone's negative flag is shown and kept. Closing
// answers 1.
TEST_F(ToneEditorTest, ApplyKeepsTheIndex) {
  static_cast<CPat8*>(tones.getPattern(2))->Fnega = true;
  view->SetSelectIndex(2);
  const CPatObj* first = tones.getPattern(0);
  const CPatObj* second = tones.getPattern(1);
  const CPatObj* old = tones.getPattern(2);
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    EXPECT_TRUE(e.ChkInvert->isChecked());
    e.NumLineWidth.SetValue(5.5f);
    ASSERT_NE(e.WorkingTone(), nullptr);
    EXPECT_EQ(e.FTrkLineWidth->GetPosition(), e.NumLineWidth.GetPosition());
    EXPECT_EQ(e.EdtName->text(), Utf8("円(網) 5.5px 0° 10, 10%"));
    EXPECT_TRUE(e.ButtonOK->isEnabled());
    e.ButtonOK->click();
    EXPECT_TRUE(e.isVisible() || e.result() == 0) << "Apply does not close";
    EXPECT_FALSE(e.ButtonOK->isEnabled());
    EXPECT_TRUE(e.LblPath->GetModified());
    EXPECT_EQ(e.ToneList()->GetSelectIndex(), 2);
    Close(e);
  }));
  ASSERT_EQ(tones.count(), 3);
  EXPECT_EQ(tones.getPattern(0), first);
  EXPECT_EQ(tones.getPattern(1), second);
  const auto* applied = dynamic_cast<const CPat8Tone*>(tones.getPattern(2));
  ASSERT_NE(applied, nullptr);
  EXPECT_NE(applied, old);
  EXPECT_EQ(applied->toneAttr.dpi, 220.0f);
  EXPECT_EQ(applied->toneAttr.line, 40.0f);
  EXPECT_TRUE(applied->Fnega);
  EXPECT_EQ(tones.getCurIndex(), 2);
  EXPECT_TRUE(tones.isModified());
}

// A working tone not applied is dropped when another tone is selected and
// when the editor closes.
TEST_F(ToneEditorTest, EditsNotAppliedAreLost) {
  view->SetSelectIndex(2);
  const CPatObj* tone = tones.getPattern(2);
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    e.NumDensity.SetValue(50);
    EXPECT_TRUE(e.ButtonOK->isEnabled());
    (void)e.ToneList()->SelectItem(0, true);
    EXPECT_FALSE(e.ButtonOK->isEnabled());
    EXPECT_FALSE(e.IsPat8Tone());
    EXPECT_FALSE(e.CmbType->isEnabled());
    EXPECT_TRUE(e.BtnShapeRemove->isEnabled());
    (void)e.ToneList()->SelectItem(2, true);
    EXPECT_EQ(e.NumDensity.GetValue(), 10.0f);
    EXPECT_FALSE(e.ButtonOK->isEnabled());
    e.NumDegree.SetValue(45);
    e.EdtName->setText("typed");
    Close(e);
  }));
  EXPECT_EQ(tones.getPattern(2), tone);
  EXPECT_EQ(static_cast<const CPat8Tone*>(tone)->toneAttr.percent, 10.0f);
  EXPECT_EQ(static_cast<const CPat8Tone*>(tone)->toneAttr.degree, 0.0f);
  EXPECT_FALSE(tones.isModified());
}

// Typing a name clears the automatic name, ticking it again names the tone
// anew; the blur is stored rounded and named truncated.
TEST_F(ToneEditorTest, NameAndAutomaticName) {
  view->SetSelectIndex(2);
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    ASSERT_TRUE(e.ChkAutoName->isChecked());
    e.EdtName->setText("mine");
    EXPECT_FALSE(e.ChkAutoName->isChecked());
    e.NumBlur.SetValue(2.5f);
    EXPECT_EQ(e.EdtName->text(), "mine");
    e.ChkAutoName->setChecked(true);
    EXPECT_EQ(e.EdtName->text(), Utf8("円(網) 5.455px 0° 10, 2%"));
    e.ButtonOK->click();
    Close(e);
  }));
  const auto* applied = dynamic_cast<const CPat8Tone*>(tones.getPattern(2));
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->toneAttr.band, 3);
  EXPECT_TRUE(applied->toneAttr.genName);
}

// An image pattern is edited on its own picture, not on the working copy the
// collection scaled by its zoom, so applying keeps its picture; removing the
// picture makes a generated tone of the pattern controls with an automatic
// name, which Apply then puts in the pattern's place.
TEST_F(ToneEditorTest, ImagePatternAndRemovingItsPicture) {
  view->SetSelectIndex(0);
  auto* pattern = static_cast<CPat8*>(tones.getPattern(0));
  pattern->zoom = 200;
  ASSERT_TRUE(tones.makeModifiedPattern());
  ASSERT_EQ(tones.workingPattern()->size.x, 128);
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    EXPECT_FALSE(e.IsPat8Tone());
    EXPECT_EQ(e.ShapePicture().Width(), 64);
    EXPECT_EQ(e.NumScale.GetValue(), 200.0f);
    EXPECT_FALSE(e.ChkAutoName->isChecked());
    EXPECT_FALSE(e.EdtDensity->isEnabled());
    // The picture is drawn into the shape box: not all background.
    bool drawn = false;
    for (int32_t y = 0; y < e.ShapeSurface().Height() && !drawn; ++y)
      for (int32_t x = 0; x < e.ShapeSurface().Width() && !drawn; ++x)
        drawn = e.ShapeSurface().Seek(x, y)->bgra() != e.ShapeSurface().Color().bgra();
    EXPECT_TRUE(drawn);
    e.ChkInvert->setChecked(true);
    e.ButtonOK->click();
    const auto* applied = dynamic_cast<const CPat8*>(tones.getPattern(0));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(dynamic_cast<const CPat8Tone*>(applied), nullptr);
    EXPECT_EQ(applied->channel().Width(), 64);
    EXPECT_EQ(applied->zoom, 200);
    EXPECT_TRUE(applied->Fnega);

    e.BtnShapeRemove->click();
    EXPECT_TRUE(e.IsPat8Tone());
    EXPECT_TRUE(e.ChkAutoName->isChecked());
    EXPECT_TRUE(e.CmbType->isEnabled());
    EXPECT_EQ(e.EdtName->text(), Utf8("円(網) 8px 0° 10, 10%"));
    EXPECT_TRUE(e.ButtonOK->isEnabled());
    e.ButtonOK->click();
    Close(e);
  }));
  EXPECT_EQ(tones.count(), 3);
  const auto* tone = dynamic_cast<const CPat8Tone*>(tones.getPattern(0));
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->toneAttr.dpi, 320.0f);
  EXPECT_EQ(tones.getCurIndex(), 0);
}

// A picture loaded from a file becomes the working tone's image pattern,
// named after the file; a file that is no picture warns and changes nothing.
TEST_F(ToneEditorTest, LoadingAPicture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(1, 1, qRgb(0, 0, 0));
  const std::string picture = (dir.path() + "/dots.bmp").toStdString();
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
  const std::string broken = (dir.path() + "/broken.png").toStdString();
  {
    QFile file(QString::fromStdString(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
  }
  const TFileDialogRunner old = InstallFileDialog(&ChooseFile);
  view->SetSelectIndex(2);
  WarningCollector warnings;
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    gChosenPath = broken;
    e.BtnShapeLoad->click();
    ASSERT_EQ(warnings.messages().size(), 1u);
    EXPECT_EQ(warnings.messages()[0],
              "画像ファイルを開くことができませんでした\r    path = " + broken);
    EXPECT_TRUE(e.IsPat8Tone());
    EXPECT_FALSE(e.ButtonOK->isEnabled());

    gChosenPath = picture;
    e.BtnShapeLoad->click();
    EXPECT_FALSE(e.IsPat8Tone());
    EXPECT_EQ(e.EdtName->text(), "dots");
    ASSERT_EQ(e.ShapePicture().Width(), 6);
    EXPECT_EQ(e.ShapePicture().getColor(1, 1), 255);
    EXPECT_EQ(e.ShapePicture().getColor(0, 0), 0);
    EXPECT_TRUE(e.ButtonOK->isEnabled());
    e.ButtonOK->click();
    Close(e);
  }));
  (void)InstallFileDialog(old);
  const CPatObj* applied = tones.getPattern(2);
  EXPECT_EQ(dynamic_cast<const CPat8Tone*>(applied), nullptr);
  EXPECT_EQ(applied->name(), "dots");
  EXPECT_EQ(tones.count(), 3);
}

// The create button takes the active document's merged picture, named
// after the document's file.
TEST_F(ToneEditorTest, PictureOfTheActiveDocument) {
  SRenderSettings settings;
  TDrawWindow document(settings);
  TPaper& paper = *document.paper();
  ASSERT_TRUE(paper.eventEditCreate("doc", paper.FlowImage(), 8, 6, 72, false, false));
  document.filePath = "/somewhere/scan.qri";
  InstallToneEditor([&document] { return &document; });
  view->SetSelectIndex(1);
  const CPatObj* kept = tones.getPattern(1);
  EXPECT_TRUE(Edit([&](TFormToneEditor& e) {
    ASSERT_TRUE(e.BtnShapeCreate->isEnabled());
    e.BtnShapeCreate->click();
    EXPECT_FALSE(e.IsPat8Tone());
    EXPECT_EQ(e.EdtName->text(), "scan");
    ASSERT_EQ(e.ShapePicture().Width(), 8);
    ASSERT_EQ(e.ShapePicture().Height(), 6);
    const sBGRA* merged = paper.GetVRAM().pixelAt(3, 2);
    EXPECT_EQ(e.ShapePicture().getColor(3, 2),
              255 - GetLuminanceRGB(merged->R, merged->G, merged->B));
    ASSERT_NE(e.WorkingTone(), nullptr);
    EXPECT_EQ(e.WorkingTone()->name(), "scan");
    Close(e);
  }));
  EXPECT_EQ(tones.getPattern(1), kept) << "not applied";
  EXPECT_FALSE(tones.isModified());
}

// A new tone from the list is a copy of the current one after the last,
// edited and selected.
TEST_F(ToneEditorTest, NewToneIsTheEditedCopyAfterTheLast) {
  view->SetSelectIndex(2);
  runner.Then([](QDialog& dialog) {
    auto& e = dynamic_cast<TFormToneEditor&>(dialog);
    EXPECT_EQ(e.ToneList()->GetSelectIndex(), 3);
    e.NumDegree.SetValue(30);
    e.ButtonOK->click();
    Close(e);
    return e.result();
  });
  EXPECT_TRUE(view->CreateItem(true));
  ASSERT_EQ(tones.count(), 4);
  EXPECT_EQ(tones.getCurIndex(), 3);
  EXPECT_EQ(static_cast<const CPat8Tone*>(tones.getPattern(3))->toneAttr.degree, 30.0f);
  EXPECT_EQ(static_cast<const CPat8Tone*>(tones.getPattern(2))->toneAttr.degree, 0.0f);
}

}  // namespace tone_editor_test
