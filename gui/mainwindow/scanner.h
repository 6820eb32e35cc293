// Scanner input: a picture taken from a scanner opens as a new document.
// The scanner is reached through SANE behind one interface that tests
// replace. SANE has no device dialog of its own: the user chooses the source
// from SANE's device list, the device scans with its own defaults, and the
// Cancel of the scan's progress window stops it.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/baseForms.h"

class QListWidget;
class QProgressDialog;
class QWidget;
class TMTC;

// One transferred image: 8-bit RGB rows, three bytes a pixel, top row first.
struct TScanBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> RGB;
};

// A device SANE lists.
struct TScanDevice {
  std::string Name;  // what opens it, "test:0"
  std::string Vendor;
  std::string Model;
  std::string Type;
};

enum class TScanStatus : uint8_t {
  Ok,
  NoSourceManager,    // the SANE library is not there
  SourceManagerFailed,  // SANE did not start
  Failed,             // a step of the acquisition failed (also: no device)
  Cancelled,          // the user stopped the scan
};

// Called as the scan goes on with its percent (0 to 100; 0 while unknown);
// false stops the scan.
using TScanProgressEvent = std::function<bool(int32_t APercent)>;

// The source manager. Each call is a whole session: the manager started,
// used and shut down.
class IScanner {
 public:
  virtual ~IScanner() = default;
  // The devices; Ok with an empty list when there is none.
  virtual TScanStatus Devices(std::vector<TScanDevice>& ADevices) = 0;
  // One acquisition from ADevice with its default settings: every image it
  // transferred, in order, in AFrames (a sheet feeder gives several). Ok when
  // the acquisition ended normally, also with nothing transferred.
  virtual TScanStatus Acquire(const std::string& ADevice, const TScanProgressEvent& AProgress,
                              std::vector<TScanBitmap>& AFrames) = 0;
};

// Installs AScanner (nullptr goes back to SANE's) and returns the one it
// replaces, nullptr for SANE's. It must outlive its installation.
IScanner* SetScanner(IScanner* AScanner);
[[nodiscard]] IScanner& CurrentScanner();

// The boxes the source manager's failures show, captioned kScanErrorCaption.
inline constexpr const char* kScanErrorCaption = "SANE Error";
inline constexpr const char* kScanNoSourceManager = "Unable to load Source Manager (libsane.so.1)";
inline constexpr const char* kScanOpenFailed = "Unable to open Source Manager (libsane.so.1)";
inline constexpr const char* kScanStepFailed = "SANE_ReportLastError: an error occurred";
// The text of a status's box; empty for Ok and Cancelled, which show none.
[[nodiscard]] const char* ScanStatusMessage(TScanStatus AStatus);

// The image kept from an acquisition: the first transfer with its own width
// and height, every pixel opaque; nullptr when nothing was transferred or
// the first is empty. Every transfer is released (AFrames is emptied).
[[nodiscard]] std::unique_ptr<TMTC> KeepFirstScan(std::vector<TScanBitmap>& AFrames);

// The places of the source choice's controls in its client area.
namespace scanSourceLayout {
inline constexpr int32_t kClientWidth = 320;
inline constexpr int32_t kClientHeight = 160;
inline constexpr QRect kListSources{8, 8, 200, 144};
inline constexpr QRect kButtonOK{216, 8, 88, 20};
inline constexpr QRect kButtonCancel{216, 40, 88, 20};
}  // namespace scanSourceLayout

// The source choice: SANE's devices, the first selected. OK takes the
// selected one (none selected: OK stays disabled).
class TFormScanSource : public TDialogBaseForm {
 public:
  TFormScanSource(const std::vector<TScanDevice>& ADevices, QWidget* AOwner);
  QListWidget* const ListSources;
  // The chosen device's name; empty when none is selected.
  [[nodiscard]] std::string SelectedDevice() const;

 private:
  std::vector<TScanDevice> FDevices;
};

// Runs while the scan's progress window is up, after each step with the
// percent: a test clicks its Cancel there. nullptr removes it; returns the
// one it replaces.
using TScanProgressStep = std::function<void(QProgressDialog&, int32_t APercent)>;
TScanProgressStep SetScanProgressStep(TScanProgressStep AStep);

// Lets the user choose a source and scans from it with a progress window
// whose Cancel stops it: the kept image (KeepFirstScan), or nullptr when the
// user cancelled, nothing was transferred or a failure occurred (the
// failure's box shown over AOwner, captioned "SANE Error").
[[nodiscard]] std::unique_ptr<TMTC> AcquireFromTwain(QWidget* AOwner);

// Opens the scanned image in a new document window without a file name
// (TFileDispatch::newFromImage); true when a window was made.
using TScanOpenDocument = std::function<bool(const TMTC& AImage)>;

// Scans and hands the image to AOpenDocument; true when a window was made.
// An exception on the way is shown in a warning box; the image is freed in
// every case.
bool NewDocumentFromTwain(const TScanOpenDocument& AOpenDocument);
