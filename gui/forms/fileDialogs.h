// The shell's open and save dialogs on Qt's own (non-native) file dialog:
// the plain ones for sets and shortcut files, and those with a preview pane
// for pictures, documents and event records. InstallFileDialogs, called when
// the windows start, puts them behind ExecuteFileDialog; every dialog runs
// through the modal runner.
#pragma once

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <string>

#include "main/files/fileFormat.h"
#include "main/presets/fileDialog.h"
#include "main/raster/geomRecords.h"

class TMTC;

// The preview check box's state when a preview dialog closes goes to
// AppProfile().useFilePreview; every new dialog starts with the box checked.

// The side of the preview picture.
inline constexpr int32_t kPreviewSide = 126;

// The preview of a file: a document's or an event record's stored thumbnail
// with the document's or the record's canvas size, a picture with its own;
// false (image null) for anything else (version 1.1 files among them), a
// file without a thumbnail or one that cannot be read.
[[nodiscard]] bool ReadFilePreview(const std::string& path, std::unique_ptr<TMTC>& image,
                                   sSize& size);

// The pane beside the dialog's own controls: the picture, its size and the
// file's modification time, and the preview check box.
class TOpenFrame : public QWidget {
 public:
  // picture: what the picture box shows (a kPreviewSide square).
  TOpenFrame(QWidget* parent, const QImage* picture);
  QWidget* PaintBox1;
  QLabel* LabelSize;
  QLabel* LabelUpdateTime;
  QCheckBox* CheckBoxPreview;
};

class CPrevOpenDialog : public QFileDialog {
 public:
  explicit CPrevOpenDialog(QWidget* parent = nullptr);
  // What the pane shows for the selected path: the picture, its size and the
  // time only for a previewable file, else a black picture and bare labels.
  void selectionChange(const QString& path);
  [[nodiscard]] bool previewEnabled() const { return FenbPrev; }
  [[nodiscard]] const QImage& previewImage() const { return prevTC; }
  [[nodiscard]] TOpenFrame& frame() { return *prevFrame; }

 protected:
  TOpenFrame* prevFrame;
  QImage prevTC;
  QDateTime timePrev;
  bool FenbPrev = false;
  frmtType frmtPrev = frmtUnknown;
  QString pathPrev;
  sSize imgSize{0, 0};

 private:
  void setPreviewEnabled(bool value);
  bool loadPreview(const QString& path);
  void updateLabels();
};

class CPrevSaveDialog : public CPrevOpenDialog {
 public:
  explicit CPrevSaveDialog(QWidget* parent = nullptr);
};

// The Qt dialog for a request of ExecuteFileDialog or the event dialogs.
bool RunQtFileDialog(const SFileDialogRequest& request, SFileDialogAnswer& answer);
// Installs RunQtFileDialog behind ExecuteFileDialog.
void InstallFileDialogs();
