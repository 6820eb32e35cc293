// The main window's own opener of command-line files, until the file
// dispatch installs its opener: an event record (its playback started), a
// native or PSD document, or a picture, each in a new document window.
#include <QMdiSubWindow>
#include <memory>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/messageDlgs.h"
#include "gui/mainwindow/mainForm.h"
#include "main/docfiles/psdFile.h"
#include "main/docfiles/qriFile.h"
#include "main/files/fileFormat.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"

namespace {

// The warning combines the path with the numeric error code from the document or PSD loader.
void WarnOpenFailed(const std::string& APath, int32_t ACode) {
  ::ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました  (err=") +
                QString::number(ACode) + QStringLiteral(")"));
}

}  // namespace

TDrawWindowWidget* TMainForm::OpenFileDirect(const std::string& APath) {
  // The format is judged by the extension alone. A record is any of the QVS, QV3, QV4, QV5 and TBV
  // kinds; anything outside the three groups is refused before a window is made.
  const frmtType kind = FormatFromExtension(APath);
  const bool record = kind == frmtQVS || kind == frmtQV3 || kind == frmtQV4 || kind == frmtQV5 ||
                      kind == frmtTBV;
  const bool document = kind == frmtQRI || kind == frmtPSD;
  const bool picture = kind == frmtBMP || kind == frmtJPEG || kind == frmtPNG;
  if (!record && !document && !picture) {
    ::ShowWarning(QString::fromStdString(APath) + QStringLiteral(" は未対応の形式です"));
    return nullptr;
  }
  // The window is created before loading. Every failure below closes it again, so a failed open
  // leaves no window behind.
  TDrawWindowWidget* widget = CreateMDIChild(std::string());
  TDrawWindow& window = widget->Window();
  TPaper* paper = window.paper();
  bool ok = paper != nullptr;
  std::unique_ptr<TMTC> image;
  int32_t dpi = 0;
  // The flag is raised during loading for all kinds except records, and it is cleared again
  // whatever the outcome.
  window.FLoadingFromFile = !record;
  if (ok && kind == frmtQRI) {
    const TFileResult code = LoadDocFile(APath, *paper);
    ok = code == 0;
    if (!ok) WarnOpenFailed(APath, int32_t(code));
  } else if (ok && kind == frmtPSD) {
    const int32_t code = LoadPsdFile(APath, *paper);
    ok = code == 0;
    if (!ok) WarnOpenFailed(APath, code);
  } else if (ok && picture) {
    image = LoadImageFile(APath, &dpi);
    ok = image != nullptr;
    if (!ok) ::ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました"));
  } else if (ok && kind == frmtTBV) {
    ok = window.openTBV(APath);
  } else if (ok) {
    ok = window.openQVS(APath);
  }
  window.FLoadingFromFile = false;
  if (ok && image != nullptr) {
    window.attachFile(APath, *image, dpi, false, false);
    // A picture counts as opened only when attaching it left the paper with at least one layer.
    ok = paper->getLayerCount() > 0;
  }
  if (!ok) {
    widget->SubWindow()->close();
    return nullptr;
  }
  // Only native and PSD documents take the path as their file name; pictures and records do not.
  if (document) {
    window.filePath = APath;
    paper->SetFilename(APath);
  }
  // A record keeps its own modified state, while loaded documents and pictures start unmodified.
  // afterLoadFile runs for everything except pictures.
  if (!record) (void)window.setModified(false);
  if (image == nullptr) window.afterLoadFile();
  widget->formSizeCorrect(true, false);
  UpdateEnable(true);
  return widget;
}
