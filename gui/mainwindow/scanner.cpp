/*
 * Drives a scan from device choice to a finished image: AcquireFromTwain asks CurrentScanner for
 * its devices, lets the user pick one in TFormScanSource, runs Acquire under a progress dialog,
 * and converts the first transferred frame with KeepFirstScan. NewDocumentFromTwain wraps that and
 * hands the image on. The installed scanner and the progress hook are file-level globals that
 * tests swap through SetScanner and SetScanProgressStep; each returns the previous value so it can
 * be put back. Every failure except a cancel ends in one error box whose text comes from
 * ScanStatusMessage.
 */
#include "gui/mainwindow/scanner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <cfenv>
#include <exception>
#include <utility>

#include "gui/base/messageBoxes.h"
#include "gui/base/modalRunner.h"
#include "gui/forms/messageDlgs.h"
#include "gui/mainwindow/saneScanner.h"
#include "main/raster/tmtc.h"

namespace {

// Not owned; nullptr means the SANE manager that CurrentScanner creates on demand.
IScanner* gInstalledScanner = nullptr;
TScanProgressStep gScanProgressStep;

void ShowScanError(const char* AText, QWidget* AOwner) {
  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Error;
  request.Caption = QString::fromUtf8(kScanErrorCaption);
  request.Text = QString::fromUtf8(AText);
  request.Owner = AOwner;
  (void)MessageBoxes().Show(request);
}

// Vendor and model are joined by a space, then the device name follows in brackets: Vendor "V",
// Model "M", Name "test:0" gives "V M (test:0)". With vendor and model both empty, only the name
// is shown.
QString DeviceCaption(const TScanDevice& ADevice) {
  QString text = QString::fromStdString(ADevice.Vendor);
  if (!ADevice.Model.empty()) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += QString::fromStdString(ADevice.Model);
  }
  if (text.isEmpty()) return QString::fromStdString(ADevice.Name);
  return text + QStringLiteral(" (") + QString::fromStdString(ADevice.Name) + QLatin1Char(')');
}

// Saves the floating-point environment when built and restores it when destroyed, so the restore
// also happens when the scan throws; if fegetenv fails, nothing is restored.
class TFloatEnvironmentKept {
 public:
  TFloatEnvironmentKept() { FSaved = std::fegetenv(&FEnv) == 0; }
  ~TFloatEnvironmentKept() {
    if (FSaved) (void)std::fesetenv(&FEnv);
  }
  TFloatEnvironmentKept(const TFloatEnvironmentKept&) = delete;
  TFloatEnvironmentKept& operator=(const TFloatEnvironmentKept&) = delete;

 private:
  std::fenv_t FEnv{};
  bool FSaved = false;
};

}  // namespace

IScanner* SetScanner(IScanner* AScanner) { return std::exchange(gInstalledScanner, AScanner); }

IScanner& CurrentScanner() {
  if (gInstalledScanner != nullptr) return *gInstalledScanner;
  // Made on the first call that finds nothing installed and kept until exit, so a later
  // SetScanner(nullptr) returns to this same instance.
  static const std::unique_ptr<IScanner> sane = MakeSaneScanner();
  return *sane;
}

const char* ScanStatusMessage(TScanStatus AStatus) {
  switch (AStatus) {
    case TScanStatus::NoSourceManager: return kScanNoSourceManager;
    case TScanStatus::SourceManagerFailed: return kScanOpenFailed;
    case TScanStatus::Failed: return kScanStepFailed;
    case TScanStatus::Ok:
    case TScanStatus::Cancelled: break;
  }
  // Ok and Cancelled show no box, so this empty text is never displayed.
  return "";
}

std::unique_ptr<TMTC> KeepFirstScan(std::vector<TScanBitmap>& AFrames) {
  std::vector<TScanBitmap> frames = std::move(AFrames);
  // A moved-from vector is only valid, not guaranteed empty; clearing it means the caller always
  // gets back an empty AFrames.
  AFrames.clear();
  if (frames.empty()) return nullptr;
  const TScanBitmap& first = frames.front();
  // Rejects a frame whose buffer cannot hold three bytes per pixel. A 2 by 3 frame needs 18 bytes,
  // so a 17-byte buffer returns nullptr instead of being read past its end.
  if (first.Width <= 0 || first.Height <= 0 ||
      first.RGB.size() < size_t(first.Width) * size_t(first.Height) * 3)
    return nullptr;
  auto image = std::make_unique<TMTC>(first.Width, first.Height);
  if (!image->isEnable()) return nullptr;
  const uint8_t* src = first.RGB.data();
  // The source is read in strict row order, so one pointer advancing three bytes per pixel stays
  // in step with (x, y).
  for (int32_t y = 0; y < first.Height; ++y) {
    for (int32_t x = 0; x < first.Width; ++x, src += 3) {
      sBGRA& p = *image->pixelAt(x, y);
      p.R = src[0];
      p.G = src[1];
      p.B = src[2];
    }
  }
  // Only R, G and B were written above; alpha is set for the whole image afterwards.
  image->setAlphaAll(255);
  return image;
}

TFormScanSource::TFormScanSource(const std::vector<TScanDevice>& ADevices, QWidget* AOwner)
    : TDialogBaseForm(AOwner), ListSources(new QListWidget(this)), FDevices(ADevices) {
  namespace L = scanSourceLayout;
  setWindowTitle(QStringLiteral("Select Source"));
  setFixedSize(L::kClientWidth, L::kClientHeight);
  ListSources->setGeometry(L::kListSources);
  for (const TScanDevice& d : FDevices) ListSources->addItem(DeviceCaption(d));
  // OK starts enabled only when there is a row, and the currentRowChanged handler keeps it that
  // way: a row of -1 disables it.
  if (!FDevices.empty()) ListSources->setCurrentRow(0);
  ButtonOK->setEnabled(!FDevices.empty());
  setTabOrder(ListSources, ButtonOK);
  connect(ListSources, &QListWidget::currentRowChanged, this,
          [this](int ARow) { ButtonOK->setEnabled(ARow >= 0); });
  connect(ListSources, &QListWidget::itemDoubleClicked, this, [this] { ButtonOK->click(); });
  ListSources->setFocus();
}

std::string TFormScanSource::SelectedDevice() const {
  const int row = ListSources->currentRow();
  // A row outside the list gives the empty name, which AcquireFromTwain treats as no choice.
  if (row < 0 || size_t(row) >= FDevices.size()) return {};
  return FDevices[size_t(row)].Name;
}

TScanProgressStep SetScanProgressStep(TScanProgressStep AStep) {
  return std::exchange(gScanProgressStep, std::move(AStep));
}

std::unique_ptr<TMTC> AcquireFromTwain(QWidget* AOwner) {
  IScanner& scanner = CurrentScanner();
  // The source choice.
  std::vector<TScanDevice> devices;
  TScanStatus status = scanner.Devices(devices);
  // An Ok result with no devices is shown as a step failure, since there is nothing to choose.
  if (status == TScanStatus::Ok && devices.empty()) status = TScanStatus::Failed;
  if (status != TScanStatus::Ok) {
    ShowScanError(ScanStatusMessage(status), AOwner);
    return nullptr;
  }
  std::string device;
  {
    // Scoped so that the selection dialog is destroyed before the progress window opens.
    TFormScanSource form(devices, AOwner);
    if (form.ShowModal() != mrOk) return nullptr;
    device = form.SelectedDevice();
  }
  if (device.empty()) return nullptr;

  // The scan with the device's defaults; the progress window's Cancel stops
  // it. The owner takes no input meanwhile. A scanner's driver may change
  // the floating-point environment: it is put back whatever happens.
  std::vector<TScanBitmap> frames;
  {
    const TFloatEnvironmentKept keepFloatEnvironment;
    QProgressDialog progress(AOwner);
    progress.setWindowTitle(QString::fromStdString(device));
    progress.setLabelText(QString::fromUtf8("スキャンしています..."));
    progress.setCancelButtonText(QString::fromUtf8("キャンセル"));
    progress.setRange(0, 100);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setValue(0);
    progress.show();
    const TScanProgressEvent onProgress = [&progress](int32_t APercent) {
      // Cancel is checked both before and after processEvents and the test hook, because a click
      // can arrive during either; returning false makes Acquire stop.
      if (progress.wasCanceled()) return false;
      progress.setValue(APercent);
      QCoreApplication::processEvents();
      if (gScanProgressStep) gScanProgressStep(progress, APercent);
      return !progress.wasCanceled();
    };
    status = scanner.Acquire(device, onProgress, frames);
    progress.hide();
  }
  if (status != TScanStatus::Ok) {
    // Frames transferred before a cancel or a failure are dropped, not kept.
    frames.clear();
    if (status != TScanStatus::Cancelled) ShowScanError(ScanStatusMessage(status), AOwner);
    return nullptr;
  }
  return KeepFirstScan(frames);
}

bool NewDocumentFromTwain(const TScanOpenDocument& AOpenDocument) {
  try {
    std::unique_ptr<TMTC> image = AcquireFromTwain(QApplication::activeWindow());
    // The unique_ptr frees the image on every return, and also when AOpenDocument throws.
    if (image == nullptr || !AOpenDocument) return false;
    return AOpenDocument(*image);
  } catch (const std::exception& e) {
    ShowWarningBox(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowWarningBox(QStringLiteral("Unknown exception"));
  }
  return false;
}
