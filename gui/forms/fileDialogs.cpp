/*
 * Supplies the shell's file dialogs on Qt's non-native dialog. ReadFilePreview chooses a reader by
 * file extension and returns a thumbnail with a canvas size. CPrevOpenDialog adds a TOpenFrame
 * pane in a new column of the dialog's grid and refreshes it on currentChanged and on the preview
 * box's toggle. RunQtFileDialog builds the dialog a request names, applies the filters, folder,
 * file name and an optional extra check box, runs it modally and fills the answer. The pane paints
 * prevTC through a pointer, so every change to prevTC needs an update of PaintBox1 to appear.
 */
#include "gui/forms/fileDialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <new>

#include "gui/base/modalRunner.h"
#include "main/events/eventFile.h"
#include "main/files/imageFile.h"
#include "main/files/myFile.h"
#include "main/files/previewChunk.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/imaging/psdImage.h"
#include "main/system/leBytes.h"

namespace {

// The head of a native document: "QPIM", size 48, then width and height; the
// thumbnail chunk follows it.
constexpr uint32_t kTagDocHead = ChunkTag("QPIM");
// The head is an 8-byte chunk header followed by the 48-byte body checked by CheckChunkHeader;
// width, height and version are read at offsets 8, 12 and 16.
constexpr int32_t kDocHeadSize = 56;
constexpr int32_t kDocMaxSide = 10000;
// The newest document format this program reads; a newer one is refused here
// as the document reader refuses it.
constexpr uint32_t kDocNewestVersion = 2;

// Reads only the head and the preview chunk. It returns false for a short read, a wrong tag or
// size, a newer version, a side outside 1 to 10000, or no thumbnail, and it writes image and size
// only on success.
bool ReadDocumentThumbnail(const std::string& path, std::unique_ptr<TMTC>& image, sSize& size) {
  const auto file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return false;
  uint8_t head[kDocHeadSize];
  if (!file->ReadBuffer(head, sizeof head)) return false;
  if (CheckChunkHeader(head, kTagDocHead, kDocHeadSize - 8) != 0) return false;
  const auto w = int32_t(le::Load32(head + 8));
  const auto h = int32_t(le::Load32(head + 12));
  if (le::Load32(head + 16) > kDocNewestVersion) return false;
  if (w < 1 || h < 1 || w > kDocMaxSide || h > kDocMaxSide) return false;
  std::unique_ptr<TMTC> thumb;
  if (FindPreviewImage(*file, thumb) != 0 || !thumb) return false;
  image = std::move(thumb);
  size = sSize{w, h};
  return true;
}

// The kPreviewSide-square black picture shown when there is nothing to preview; loadPreview also
// starts each read from it.
QImage BlackPicture() {
  QImage img(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
  img.fill(Qt::black);
  return img;
}

// The picture and its frame, drawn unscaled inside a one-pixel frame.
class TPreviewBox : public QWidget {
 public:
  TPreviewBox(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setFixedSize(kPreviewSide + 2, kPreviewSide + 2);
  }

 protected:
  // Draws a frame in the palette's Dark colour, then the picture at (1,1) at its own size; image_
  // points at the dialog's prevTC, so it shows whatever that holds at paint time.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(0, 0, width() - 1, height() - 1);
    p.drawImage(1, 1, *image_);
  }

 private:
  const QImage* image_;
};

// The Qt form of a filter list: "description (pattern pattern)" entries,
// shown without the pattern group.
QStringList NameFilters(const std::string& filter) {
  // Parts alternate between description and patterns. For example, "Pictures|*.png;*.bmp" gives
  // "Pictures (*.png *.bmp)". A trailing description with no patterns is dropped, because the loop
  // needs i + 1 in range.
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << parts[i] + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}

// The 1-based index of the type shown. The type box is asked first: with the
// details hidden, some versions of Qt name the type by its shown text only.
int32_t CurrentFilterIndex(const QFileDialog& d, const QStringList& filters) {
  // Without a child named fileTypeCombo, the index comes from matching the selected filter's text,
  // which yields 0 when nothing matches (indexOf's -1 plus 1).
  if (const auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    return int32_t(combo->currentIndex()) + 1;
  }
  return int32_t(filters.indexOf(d.selectedNameFilter())) + 1;
}

}  // namespace

// image is cleared first, so every false return leaves it null; an allocation failure in any
// reader is caught and also ends in false with image null.
bool ReadFilePreview(const std::string& path, std::unique_ptr<TMTC>& image, sSize& size) {
  try {
    image.reset();
    switch (FormatFromExtension(path)) {
      case frmtQRI:
        return ReadDocumentThumbnail(path, image, size);
      case frmtQVS:
      case frmtQV3:
      case frmtQV4:
      case frmtQV5: {
        // A record shows its stored thumbnail with its canvas size; one saved
        // without a thumbnail shows nothing.
        std::unique_ptr<TMTC> thumb;
        sSize canvas{};
        if (ReadEventFileThumbnail(path, thumb, canvas) != 0 || !thumb) return false;
        image = std::move(thumb);
        size = canvas;
        return true;
      }
      case frmtPSD: {
        // The stored thumbnail spares decoding the whole picture each time
        // the selection moves.
        sSize full{};
        // When LoadPSDFileEx yields nothing, a PSD falls through and is decoded whole like the
        // BMP, JPEG and PNG pictures below.
        if (std::unique_ptr<TMTC> thumb = LoadPSDFileEx(path, full)) {
          size = full;
          image = std::move(thumb);
          return true;
        }
        [[fallthrough]];
      }
      case frmtBMP:
      case frmtJPEG:
      case frmtPNG: {
        std::unique_ptr<TMTC> picture = LoadImageFile(path);
        if (!picture) return false;
        // A plain picture is its own preview, so the size reported is the decoded picture's.
        size = sSize{picture->Width(), picture->Height()};
        image = std::move(picture);
        return true;
      }
      default:
        return false;
    }
  } catch (const std::bad_alloc&) {
    image.reset();
    return false;
  }
}

TOpenFrame::TOpenFrame(QWidget* parent, const QImage* picture) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 5, 0, 0);
  PaintBox1 = new TPreviewBox(this, picture);
  LabelSize = new QLabel(QStringLiteral("大きさ: 0 x 0"), this);
  LabelUpdateTime = new QLabel(QStringLiteral("更新日: 0000/00/00 00:00"), this);
  CheckBoxPreview = new QCheckBox(QStringLiteral("プレビュー(&P)"), this);
  CheckBoxPreview->setChecked(true);
  layout->addWidget(PaintBox1);
  layout->addWidget(LabelSize);
  layout->addWidget(LabelUpdateTime);
  layout->addWidget(CheckBoxPreview);
  layout->addStretch(1);
  // The picture and labels stay disabled until setPreviewEnabled turns them on, matching
  // FenbPrev's starting false.
  PaintBox1->setEnabled(false);
  LabelSize->setEnabled(false);
  LabelUpdateTime->setEnabled(false);
  setFixedWidth(140);
}

CPrevOpenDialog::CPrevOpenDialog(QWidget* parent)
    : QFileDialog(parent), prevFrame(nullptr), prevTC(BlackPicture()) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  prevFrame = new TOpenFrame(this, &prevTC);
  // The pane joins the layout only when Qt's dialog uses a grid, as a new last column spanning
  // every row; otherwise it is a child with no place in the layout.
  if (auto* grid = qobject_cast<QGridLayout*>(this->layout())) {
    grid->addWidget(prevFrame, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  connect(this, &QFileDialog::currentChanged, this,
          [this](const QString& path) { selectionChange(path); });
  // The current file is reread only while a preview is on; clearing the box turns the picture
  // black through loadPreview, while the size and time still show.
  connect(prevFrame->CheckBoxPreview, &QCheckBox::toggled, this, [this](bool) {
    if (FenbPrev) setPreviewEnabled(loadPreview(pathPrev));
    updateLabels();
    prevFrame->PaintBox1->update();
  });
}

// Only a real change touches the widgets, so their enabled state always follows FenbPrev.
void CPrevOpenDialog::setPreviewEnabled(bool value) {
  if (value == FenbPrev) return;
  FenbPrev = value;
  prevFrame->LabelSize->setEnabled(value);
  prevFrame->LabelUpdateTime->setEnabled(value);
  prevFrame->PaintBox1->setEnabled(value);
}

// prevTC is reset to black first, so any failure leaves the pane black; imgSize changes only after
// a successful read.
bool CPrevOpenDialog::loadPreview(const QString& path) {
  const std::string p = path.toStdString();
  frmtPrev = FormatFromExtension(p);
  prevTC = BlackPicture();
  std::unique_ptr<TMTC> image;
  sSize size{0, 0};
  {
    // A picture is decoded whole: the wait cursor shows meanwhile.
    const bool decodes = frmtPrev >= frmtBMP && frmtPrev <= frmtPSD;
    if (decodes) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadFilePreview(p, image, size);
    if (decodes) QGuiApplication::restoreOverrideCursor();
    if (!read) return false;
  }
  // The file is read even with the box cleared: the size still shows.
  if (prevFrame->CheckBoxPreview->isChecked()) {
    TMTC fitted(kPreviewSide, kPreviewSide);
    if (!StretchTMTC(fitted, *image, true, 0)) return false;
    for (int32_t y = 0; y < kPreviewSide; ++y) {
      auto* row = reinterpret_cast<QRgb*>(prevTC.scanLine(y));
      // Each pixel is 0xFF in the top byte ORed with getColor's value, the 0xffRRGGBB form that
      // Format_RGB32 stores.
      for (int32_t x = 0; x < kPreviewSide; ++x) row[x] = 0xFF000000u | fitted.getColor(x, y);
    }
  }
  imgSize = size;
  return true;
}

void CPrevOpenDialog::updateLabels() {
  if (!FenbPrev) {
    prevFrame->LabelSize->setText(QStringLiteral("大きさ:"));
    prevFrame->LabelUpdateTime->setText(QStringLiteral("更新日:"));
    return;
  }
  // With a preview on, the size label shows imgSize; month, day, hour and minute are zero-padded
  // to two digits and the year to four.
  prevFrame->LabelSize->setText(
      QStringLiteral("大きさ: %1 × %2").arg(imgSize.x).arg(imgSize.y));
  const QDate d = timePrev.date();
  const QTime t = timePrev.time();
  prevFrame->LabelUpdateTime->setText(QString::asprintf("更新日: %4.4d/%2.2d/%2.2d %2.2d:%2.2d",
                                                        d.year(), d.month(), d.day(), t.hour(),
                                                        t.minute()));
}

// The preview is switched on before the read and back off if the read fails, so FenbPrev ends
// equal to loadPreview's result; a directory or a missing path skips the read entirely.
void CPrevOpenDialog::selectionChange(const QString& path) {
  pathPrev = path;
  const QFileInfo info(path);
  bool enabled = info.exists() && info.isFile();
  if (enabled) {
    timePrev = info.lastModified().toLocalTime();
    setPreviewEnabled(true);
    enabled = loadPreview(path);
  }
  // For a path that is not a file, loadPreview never ran, so the picture is blackened here.
  if (!enabled) prevTC = BlackPicture();
  setPreviewEnabled(enabled);
  updateLabels();
  prevFrame->PaintBox1->update();
}

CPrevSaveDialog::CPrevSaveDialog(QWidget* parent) : CPrevOpenDialog(parent) {
  // RunQtFileDialog sets the accept mode again from request.save, overriding this.
  setAcceptMode(QFileDialog::AcceptSave);
}

// Returns false for the None form, a cancelled dialog, or an accepted one with no selected file;
// answer is written only on success.
bool RunQtFileDialog(const SFileDialogRequest& request, SFileDialogAnswer& answer) {
  std::unique_ptr<QFileDialog> dialog;
  CPrevOpenDialog* preview = nullptr;
  switch (request.form) {
    case EFileDialogForm::PreviewOpen:
      dialog = std::make_unique<CPrevOpenDialog>();
      break;
    case EFileDialogForm::PreviewSave:
      dialog = std::make_unique<CPrevSaveDialog>();
      break;
    case EFileDialogForm::Open:
    case EFileDialogForm::Save:
      dialog = std::make_unique<QFileDialog>();
      dialog->setOption(QFileDialog::DontUseNativeDialog, true);
      break;
    case EFileDialogForm::None:
      return false;
  }
  // preview is null for the plain Open and Save forms, so the extra check box and the profile
  // update below apply only to preview forms.
  preview = dynamic_cast<CPrevOpenDialog*>(dialog.get());
  QFileDialog& d = *dialog;
  d.setOption(QFileDialog::HideNameFilterDetails, true);
  d.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(request.filter);
  d.setNameFilters(filters);
  d.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  // filterIndex is 1-based; a value outside 1 to filters.size() leaves Qt's default type selected.
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
    d.selectNameFilter(filters[request.filterIndex - 1]);
  }
  if (!request.initialFolder.empty()) d.setDirectory(QString::fromStdString(request.initialFolder));
  d.selectFile(QString::fromStdString(request.fileName));

  QCheckBox* check = nullptr;
  // The extra box needs both a caption and a preview pane; it is added after the pane's stretch,
  // so it sits at the bottom.
  if (!request.checkCaption.empty() && preview != nullptr) {
    check = new QCheckBox(QString::fromStdString(request.checkCaption), &preview->frame());
    check->setChecked(request.checked);
    preview->frame().layout()->addWidget(check);
  }
  if (request.save && request.checkCaption.empty()) {
    // A change of type renames the typed file to the type's extension.
    QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d, &request, &filters](const QString&) {
      auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (edit == nullptr) return;
      const int32_t index = CurrentFilterIndex(d, filters);
      edit->setText(QString::fromStdString(
          RenameForSaveType(request.kind, index, edit->text().toStdString())));
    });
  }

  const bool confirmed = ModalRunner().runModal(d) == QDialog::Accepted;
  // The preview box's state is saved to the profile even when the dialog is cancelled.
  if (preview != nullptr) AppProfile().useFilePreview = preview->frame().CheckBoxPreview->isChecked();
  if (!confirmed) return false;
  const QStringList chosen = d.selectedFiles();
  if (chosen.isEmpty()) return false;
  answer.path = chosen.front().toStdString();
  answer.filterIndex = CurrentFilterIndex(d, filters);
  // checked is false whenever no extra box was created.
  answer.checked = check != nullptr && check->isChecked();
  return true;
}

// Registers RunQtFileDialog as the handler ExecuteFileDialog calls.
void InstallFileDialogs() { InstallFileDialog(&RunQtFileDialog); }
