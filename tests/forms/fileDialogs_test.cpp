#include "gui/forms/fileDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/files/previewChunk.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/presetProfile.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/shell/appProfile.h"
#include "main/system/leBytes.h"
#include "support/fileTestDir.h"
#include "support/psdBytes.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

using testsupport::ScriptedModalRunner;

class QtFileDialogs : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    CFileTestDir::SetUp();
    old_ = InstallFileDialog(nullptr);
    InstallFileDialogs();
    AppProfile().useFilePreview = true;
  }
  void TearDown() override {
    InstallFileDialog(old_);
    CFileTestDir::TearDown();
  }
  std::string Dir() const { return dir_.string() + "/"; }
  // A step that types path into the dialog and confirms it.
  static ScriptedModalRunner::Step Pick(const std::string& path) {
    return [path](QDialog& d) {
      auto& fd = dynamic_cast<QFileDialog&>(d);
      fd.selectFile(QString::fromStdString(path));
      return int(QDialog::Accepted);
    };
  }
  // A document of docSize holding a thumbnail of one colour.
  void WriteDocument(const std::string& name, sSize docSize, Cardinal color,
                     uint32_t version = 2) {
    TMemoryStream s;
    uint8_t head[56] = {};
    std::memcpy(head, "QPIM", 4);
    le::Store32(head + 4, 48);
    le::Store32(head + 8, uint32_t(docSize.x));
    le::Store32(head + 12, uint32_t(docSize.y));
    le::Store32(head + 16, version);
    ASSERT_TRUE(s.WriteBuffer(head, sizeof head));
    TMTC level0(docSize.x, docSize.y);
    level0.fillAll(color);
    const TMTC* levels[] = {&level0};
    ASSERT_EQ(WriteThumbnailChunk(s, docSize, levels, true), 0);
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    testsupport::WriteFile(dir_ / name, std::vector<uint8_t>(p, p + s.GetSize()));
  }

 private:
  TFileDialogRunner old_ = nullptr;
};

// A document whose record is saved: its canvas size and a thumbnail of one
// colour, written as the document writes it.
class CRecordDocument : public IEventFileDocument {
 public:
  CRecordDocument(sSize canvas, Cardinal color) : canvas_(canvas), picture_(canvas.x, canvas.y) {
    picture_.fillAll(color);
  }
  sSize eventFilePaperSize() const override { return canvas_; }
  void eventFileDisposeRedo() override {}
  TFileResult eventFileWriteThumbnail(TStream& stream, bool scrambled) override {
    const TMTC* levels[] = {&picture_};
    return WriteThumbnailChunk(stream, canvas_, levels, scrambled);
  }

 private:
  sSize canvas_;
  TMTC picture_;
};

// Saves a short recording at path with the writers a document window uses.
void SaveRecord(const std::string& path, sSize canvas, Cardinal color, bool withThumbnail) {
  CEventMngr recorder(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(recorder.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(recorder.commitEvent());
  CRecordDocument doc(canvas, color);
  ASSERT_TRUE(SaveEventFile(path, recorder, doc, withThumbnail, true, -1, -1));
}

// The rows of the picture that are not black.
std::pair<int, int> PaintedRows(const QImage& img, int column) {
  int first = -1, last = -1;
  for (int y = 0; y < img.height(); ++y) {
    if ((img.pixel(column, y) & 0xFFFFFF) != 0) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

TEST_F(QtFileDialogs, ScriptedDialogPicksAFileAndTheCallReturnsIt) {
  testsupport::WriteFile(dir_ / "set.pmt", {1, 2, 3});
  ScriptedModalRunner runner;
  QStringList filters;
  bool nonNative = false, preview = true;
  QString suffix;
  runner.Then([&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    filters = fd.nameFilters();
    nonNative = fd.testOption(QFileDialog::DontUseNativeDialog);
    preview = dynamic_cast<CPrevOpenDialog*>(&d) != nullptr;
    suffix = fd.defaultSuffix();
    fd.selectFile(QString::fromStdString(Path("set.pmt")));
    return int(QDialog::Accepted);
  });
  std::string path, folder = Dir();
  ASSERT_TRUE(ExecuteFileDialog(path, ofPenMethodsR, "old.pmt", folder));
  EXPECT_EQ(path, Path("set.pmt"));
  EXPECT_EQ(folder, Dir());
  EXPECT_TRUE(nonNative);
  EXPECT_FALSE(preview);
  EXPECT_EQ(suffix, "pmt");
  EXPECT_EQ(filters, QStringList{"Quillorama ブラシ集 (*.pmt) (*.pmt)"});

  // A picture kind runs the preview dialog; cancelling returns nothing.
  runner.Then([&](QDialog& d) {
    preview = dynamic_cast<CPrevOpenDialog*>(&d) != nullptr;
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(ExecuteFileDialog(path, ofAllImagesR, "", folder));
  EXPECT_TRUE(preview);
  EXPECT_EQ(path, Path("set.pmt"));
  EXPECT_EQ(runner.Runs(), 2);
}

TEST_F(QtFileDialogs, ChangingTheSaveTypeRenamesTheTypedFile) {
  ScriptedModalRunner runner;
  QString shown, renamed;
  runner.Then([&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    auto* edit = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* combo = fd.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (edit == nullptr || combo == nullptr) return int(QDialog::Rejected);
    shown = edit->text();
    // The user picks the third type, as the combo box reports it.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    emit combo->textActivated(combo->itemText(2));
    renamed = edit->text();
    return int(QDialog::Accepted);
  });
  std::string path, folder = Dir();
  int32_t index = 0;
  ASSERT_TRUE(ExecuteFileDialog(path, ofAllImagesW, "pic.png", folder, &index));
  EXPECT_EQ(shown, "pic");  // no type given: no extension
  EXPECT_EQ(renamed, "pic.jpg");
  EXPECT_EQ(path, Path("pic.jpg"));
  EXPECT_EQ(index, 3);
}

TEST_F(QtFileDialogs, PreviewOfADocumentAPictureAndAFolder) {
  WriteDocument("doc.qri", sSize{600, 300}, 0xFF0000FF);
  WriteDocument("newer.qri", sSize{600, 300}, 0xFF0000FF, 3);
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(Path("pic.png"))));
  std::filesystem::create_directories(dir_ / "folder.png");
  testsupport::WriteFile(dir_ / "old.tbi", {1, 2, 3, 4});
  testsupport::WriteFile(dir_ / "bad.qri", {'Q', 'P', 'I', 'M', 48, 0, 0, 0, 1});

  CPrevOpenDialog dialog;
  TOpenFrame& frame = dialog.frame();
  // The pane stands in the dialog's own layout, beside its controls.
  ASSERT_NE(dialog.layout(), nullptr);
  EXPECT_GE(dialog.layout()->indexOf(&frame), 0);
  EXPECT_FALSE(dialog.previewEnabled());
  EXPECT_FALSE(frame.LabelSize->isEnabled());
  EXPECT_TRUE(frame.CheckBoxPreview->isChecked());

  // The document shows its thumbnail fitted into the pane, with the
  // document's size, not the thumbnail's.
  dialog.selectionChange(QString::fromStdString(Path("doc.qri")));
  ASSERT_TRUE(dialog.previewEnabled());
  EXPECT_TRUE(frame.LabelSize->isEnabled());
  EXPECT_EQ(frame.LabelSize->text(), "大きさ: 600 × 300");
  EXPECT_TRUE(frame.LabelUpdateTime->text().startsWith("更新日: 20"));
  EXPECT_EQ(frame.LabelUpdateTime->text().size(), QString("更新日: 0000/00/00 00:00").size());
  const QImage& img = dialog.previewImage();
  ASSERT_EQ(img.size(), QSize(kPreviewSide, kPreviewSide));
  EXPECT_EQ(img.pixel(63, 63) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(PaintedRows(img, 63), std::make_pair(31, 93));  // 126 x 63, centred
  EXPECT_EQ(PaintedRows(img, 0), std::make_pair(31, 93));

  // A picture shows itself scaled, with its own size.
  dialog.selectionChange(QString::fromStdString(Path("pic.png")));
  ASSERT_TRUE(dialog.previewEnabled());
  EXPECT_EQ(frame.LabelSize->text(), "大きさ: 300 × 150");
  EXPECT_EQ(img.pixel(63, 63) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PaintedRows(img, 125), std::make_pair(31, 93));

  // With the box cleared the picture is black, the size still shows.
  frame.CheckBoxPreview->setChecked(false);
  EXPECT_TRUE(dialog.previewEnabled());
  EXPECT_EQ(PaintedRows(img, 63), std::make_pair(-1, -1));
  EXPECT_EQ(frame.LabelSize->text(), "大きさ: 300 × 150");
  frame.CheckBoxPreview->setChecked(true);
  EXPECT_EQ(img.pixel(63, 63) & 0xFFFFFF, 0xFF0000u);

  // A folder (even one named as a picture), a file without a preview, a
  // missing file, a damaged document and one of a newer format than this
  // program reads show nothing: black and bare labels.
  for (const char* name : {"folder.png", "old.tbi", "missing.qri", "bad.qri", "newer.qri"}) {
    SCOPED_TRACE(name);
    dialog.selectionChange(QString::fromStdString(Path("pic.png")));
    dialog.selectionChange(QString::fromStdString(Path(name)));
    EXPECT_FALSE(dialog.previewEnabled());
    EXPECT_FALSE(frame.LabelSize->isEnabled());
    EXPECT_EQ(frame.LabelSize->text(), "大きさ:");
    EXPECT_EQ(frame.LabelUpdateTime->text(), "更新日:");
    EXPECT_EQ(PaintedRows(img, 63), std::make_pair(-1, -1));
  }

  // A file gone when the box is clicked leaves no old picture on show.
  std::filesystem::copy_file(dir_ / "pic.png", dir_ / "gone.png");
  dialog.selectionChange(QString::fromStdString(Path("gone.png")));
  ASSERT_TRUE(dialog.previewEnabled());
  std::filesystem::remove(dir_ / "gone.png");
  frame.CheckBoxPreview->setChecked(false);
  EXPECT_FALSE(dialog.previewEnabled());
  EXPECT_EQ(PaintedRows(img, 63), std::make_pair(-1, -1));
  EXPECT_EQ(frame.LabelSize->text(), "大きさ:");
}

// An event record shows its stored thumbnail with the record's canvas size,
// whichever of its extensions it bears; a version 1.1 record, one without a
// thumbnail, a damaged one and one newer than this program plays show
// nothing.
TEST_F(QtFileDialogs, PreviewOfAnEventRecord) {
  SaveRecord(Path("rec.qv5"), sSize{600, 300}, 0xFF00FF00, true);
  SaveRecord(Path("bare.qv5"), sSize{600, 300}, 0xFF00FF00, false);
  const std::vector<uint8_t> record = testsupport::ReadFile(dir_ / "rec.qv5");
  ASSERT_GT(record.size(), 64u);
  ASSERT_EQ(std::memcmp(record.data(), "QTNL", 4), 0);
  // The record's head follows the thumbnail chunk.
  const size_t head = 8 + le::Load32(record.data() + 4);
  ASSERT_EQ(std::memcmp(record.data() + head, "QEVP", 4), 0);
  auto variant = [&](const char* name, size_t at, uint32_t value, int bytes) {
    std::vector<uint8_t> b = record;
    if (bytes == 2)
      le::Store16(&b[at], uint16_t(value));
    else
      le::Store32(&b[at], value);
    testsupport::WriteFile(dir_ / name, b);
  };
  variant("newer.qv5", head + 16, kEventFileVersion + 1, 2);
  variant("badhead.qv5", head, ChunkTag("XXXX"), 4);
  variant("nocanvas.qv5", head + 8, 0, 4);
  // The thumbnail chunk claims more bytes than the file holds.
  variant("cut.qv5", 4, uint32_t(record.size()), 4);
  testsupport::WriteFile(dir_ / "junk.qv4", {1, 2, 3, 4, 5, 6, 7, 8});
  testsupport::WriteFile(dir_ / "old.tbv", record);

  CPrevOpenDialog dialog;
  TOpenFrame& frame = dialog.frame();
  const QImage& img = dialog.previewImage();
  for (const char* ext : {".qv5", ".jmv", ".qv4", ".jm4", ".qv3", ".jm3", ".qvs", ".QV4"}) {
    SCOPED_TRACE(ext);
    const std::string name = std::string("copy") + ext;
    std::filesystem::copy_file(dir_ / "rec.qv5", dir_ / name);
    dialog.selectionChange(QString::fromStdString(Path("junk.qv4")));
    dialog.selectionChange(QString::fromStdString(Path(name.c_str())));
    ASSERT_TRUE(dialog.previewEnabled());
    EXPECT_EQ(frame.LabelSize->text(), "大きさ: 600 × 300");  // not the thumbnail's 256 x 128
    EXPECT_TRUE(frame.LabelUpdateTime->text().startsWith("更新日: 20"));
    EXPECT_EQ(img.pixel(63, 63) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PaintedRows(img, 63), std::make_pair(31, 93));  // 126 x 63, centred
  }

  for (const char* name :
       {"bare.qv5", "newer.qv5", "badhead.qv5", "nocanvas.qv5", "cut.qv5", "junk.qv4", "old.tbv"}) {
    SCOPED_TRACE(name);
    dialog.selectionChange(QString::fromStdString(Path("rec.qv5")));
    ASSERT_TRUE(dialog.previewEnabled());
    dialog.selectionChange(QString::fromStdString(Path(name)));
    EXPECT_FALSE(dialog.previewEnabled());
    EXPECT_FALSE(frame.LabelSize->isEnabled());
    EXPECT_EQ(frame.LabelSize->text(), "大きさ:");
    EXPECT_EQ(frame.LabelUpdateTime->text(), "更新日:");
    EXPECT_EQ(PaintedRows(img, 63), std::make_pair(-1, -1));
  }
}

// The event open dialog is a preview dialog that shows the record chosen.
TEST_F(QtFileDialogs, EventOpenDialogPreviewsTheRecord) {
  SaveRecord(Path("rec.jm4"), sSize{300, 600}, 0xFF0000FF, true);
  ScriptedModalRunner runner;
  QString size;
  QRgb centre = 0;
  runner.Then([&](QDialog& d) {
    auto* dialog = dynamic_cast<CPrevOpenDialog*>(&d);
    if (dialog == nullptr) return int(QDialog::Rejected);
    dialog->selectFile(QString::fromStdString(Path("rec.jm4")));
    dialog->selectionChange(QString::fromStdString(Path("rec.jm4")));
    size = dialog->frame().LabelSize->text();
    centre = dialog->previewImage().pixel(63, 63) & 0xFFFFFF;
    return int(QDialog::Accepted);
  });
  std::string path, folder = Dir();
  bool paused = false;
  ASSERT_TRUE(ExecuteOpenEventDialog(path, paused, "", folder));
  EXPECT_EQ(path, Path("rec.jm4"));
  EXPECT_EQ(size, "大きさ: 300 × 600");
  EXPECT_EQ(centre, 0x0000FFu);
}

// A PSD shows the thumbnail it stores, with the whole picture's size; one
// without a thumbnail shows its merged picture.
TEST_F(QtFileDialogs, PsdPreviewIsItsStoredThumbnail) {
  testsupport::SPsdFilePlan plan;
  plan.width = 8;
  plan.height = 4;
  const testsupport::PsdBytes red(32, 255), none(32, 0);
  plan.merged = {red, none, none};  // the merged picture: red
  testsupport::WriteFile(dir_ / "plain.psd", testsupport::MakePsd(plan));
  // The thumbnail, raw RGB and blue, at the picture's own size.
  testsupport::PsdBytes thumb;
  for (uint32_t v : {0u, 8u, 4u, 24u, 96u, 96u}) testsupport::PsdPut32(thumb, v);
  testsupport::PsdPut16(thumb, 24);  // bits per pixel
  testsupport::PsdPut16(thumb, 1);   // planes
  for (int i = 0; i < 32; ++i) thumb.insert(thumb.end(), {0, 0, 255});
  plan.resources.emplace_back(uint16_t(1036), thumb);
  testsupport::WriteFile(dir_ / "thumb.psd", testsupport::MakePsd(plan));

  CPrevOpenDialog dialog;
  const QImage& img = dialog.previewImage();
  const struct {
    const char* name;
    QRgb centre;
  } rows[] = {{"thumb.psd", 0x0000FFu}, {"plain.psd", 0xFF0000u}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    dialog.selectionChange(QString::fromStdString(Path(r.name)));
    ASSERT_TRUE(dialog.previewEnabled());
    EXPECT_EQ(dialog.frame().LabelSize->text(), "大きさ: 8 × 4");
    EXPECT_EQ(img.pixel(63, 63) & 0xFFFFFF, r.centre);
  }
}

// The preview box's state is kept when a dialog closes; each new dialog
// starts with it checked.
TEST_F(QtFileDialogs, PreviewCheckBoxIsKept) {
  ScriptedModalRunner runner;
  bool startedChecked = false;
  auto clear = [&](QDialog& d) {
    auto& dlg = dynamic_cast<CPrevOpenDialog&>(d);
    startedChecked = dlg.frame().CheckBoxPreview->isChecked();
    dlg.frame().CheckBoxPreview->setChecked(false);
    return int(QDialog::Rejected);
  };
  runner.Then(clear);
  std::string path, folder;
  EXPECT_FALSE(ExecuteFileDialog(path, ofGeneralImagesW, "a.bmp", folder));
  EXPECT_TRUE(startedChecked);
  EXPECT_FALSE(AppProfile().useFilePreview);

  runner.Then([&](QDialog& d) {
    startedChecked = dynamic_cast<CPrevOpenDialog&>(d).frame().CheckBoxPreview->isChecked();
    dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(Path("a.bmp")));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(ExecuteFileDialog(path, ofLayerImagesW, "a.bmp", folder));
  EXPECT_TRUE(startedChecked);
  EXPECT_TRUE(AppProfile().useFilePreview);
}

TEST_F(QtFileDialogs, EventDialogCheckBoxIsHandedBack) {
  ScriptedModalRunner runner;
  QString caption;
  runner.Then([&](QDialog& d) {
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
      if (box->text() == "保護付きイベント(&V)") {
        caption = box->text();
        box->setChecked(true);
      }
    }
    dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(Path("rec.qv5")));
    return int(QDialog::Accepted);
  });
  std::string path, folder;
  bool protect = false;
  ASSERT_TRUE(ExecuteSaveEventDialog(path, protect, "rec.qv5", folder));
  EXPECT_EQ(caption, "保護付きイベント(&V)");
  EXPECT_TRUE(protect);
  EXPECT_EQ(path, Path("rec.qv5"));
}

// The four preset sets save to the file the dialog picks and load it back.
TEST_F(QtFileDialogs, TheFourSetsSaveAndLoadThroughTheDialog) {
  ScriptedModalRunner runner;
  TPresetProfile profile;

  CPenShapeMngr nibs, nibs2;
  ASSERT_TRUE(nibs.makeDefault());
  runner.Then(Pick(Path("n.psh")));
  runner.Then(Pick(Path("n.psh")));
  ASSERT_TRUE(SavePenShapeMngrByDialog(nibs));
  ASSERT_TRUE(LoadPenShapeMngrByDialog(nibs2, false));
  EXPECT_EQ(nibs2.count(), nibs.count());

  CPenMethodMngr brushes, brushes2;
  ASSERT_TRUE(brushes.makeDefault());
  runner.Then(Pick(Path("b.pmt")));
  runner.Then(Pick(Path("b.pmt")));
  ASSERT_TRUE(SavePenMethodMngrByDialog(brushes));
  ASSERT_TRUE(LoadPenMethodMngrByDialog(brushes2, false));
  EXPECT_EQ(brushes2.count(), brushes.count());

  CToneMngr tones, tones2;
  ASSERT_TRUE(tones.makeDefault());
  runner.Then(Pick(Path("t.qtn")));
  runner.Then(Pick(Path("t.qtn")));
  ASSERT_TRUE(SaveToneMngrByDialog(tones));
  ASSERT_TRUE(LoadToneMngrByDialog(tones2, false));
  EXPECT_EQ(tones2.count(), tones.count());

  CGradMngr grads(false, &profile.gradAttr), grads2(false, &profile.gradAttr);
  ASSERT_TRUE(grads.makeDefault());
  runner.Then(Pick(Path("g.qgd")));
  runner.Then(Pick(Path("g.qgd")));
  ASSERT_TRUE(SaveGradMngrByDialog(grads));
  ASSERT_TRUE(LoadGradMngrByDialog(grads2, false, profile));
  EXPECT_EQ(grads2.count(), grads.count());
  EXPECT_EQ(runner.Runs(), 8);
  for (const char* f : {"n.psh", "b.pmt", "t.qtn", "g.qgd"}) EXPECT_TRUE(std::filesystem::exists(dir_ / f)) << f;
}

}  // namespace
