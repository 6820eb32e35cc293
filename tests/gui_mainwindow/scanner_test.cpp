// Scanner input over SANE's test device, configured from tests/sane: the
// source choice lists it, a scan opens an opaque document of the scanned
// size, a Cancel of the choice or of the progress gives none, no device and
// no SANE give their messages, and a sheet feeder's several images keep the
// first.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QProgressDialog>
#include <dlfcn.h>
#include <cfenv>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/saneScanner.h"
#include "gui/mainwindow/scanner.h"
#include "gui/toolwindow/toolForm.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/support/scopedAppProfile.h"

namespace scanner_test {

// The test device scans 40 x 30 mm at 25 dpi.
constexpr int32_t kScanW = 39;
constexpr int32_t kScanH = 29;
const char* const kFeeder = "Automatic Document Feeder";

// SANE unloads its backends at every exit; the test backend stays loaded so
// that the leak checker can name what it keeps (see lsanSuppressions.cpp).
void KeepTheTestBackendLoaded() {
  void* sane = ::dlopen("libsane.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (sane == nullptr) return;
  char origin[4096] = {};
  if (::dlinfo(sane, RTLD_DI_ORIGIN, origin) == 0) {
    const std::string backend = std::string(origin) + "/sane/libsane-test.so.1";
    (void)::dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
  ::dlclose(sane);
}

// SANE reads where its configuration is once a process. The tests point it
// at a copy of tests/sane/test, whose dll.conf a case swaps for another
// folder's (tests/sane/none: no device) and back.
const std::string& SaneConfigDir() {
  static const std::string dir = [] {
    std::string path = ::testing::TempDir() + "qr_sane_XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) return std::string();
    const std::filesystem::path from = std::string(QR_SOURCE_DIR) + "/tests/sane/test";
    for (const char* name : {"dll.conf", "test.conf"})
      std::filesystem::copy_file(from / name, std::filesystem::path(path) / name);
    ::setenv("SANE_CONFIG_DIR", path.c_str(), 1);
    KeepTheTestBackendLoaded();
    return path;
  }();
  return dir;
}

void UseSaneConfig(const char* AName) {
  const std::filesystem::path from =
      std::string(QR_SOURCE_DIR) + "/tests/sane/" + AName + "/dll.conf";
  std::filesystem::copy_file(from, std::filesystem::path(SaneConfigDir()) / "dll.conf",
                             std::filesystem::copy_options::overwrite_existing);
}

class Scanner : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SaneBuiltIn()) GTEST_SKIP() << "built without SANE";
    ASSERT_FALSE(SaneConfigDir().empty());
    UseSaneConfig("test");
  }
  // The source choice's step: checks the list and answers OK on test:0.
  void ChooseTheTestDevice() {
    runner_.Then([](QDialog& ADialog) {
      auto& f = dynamic_cast<TFormScanSource&>(ADialog);
      EXPECT_EQ(f.windowTitle(), "Select Source");
      EXPECT_EQ(f.ListSources->count(), 1);
      EXPECT_EQ(f.SelectedDevice(), "test:0");
      EXPECT_TRUE(f.ButtonOK->isEnabled());
      return int(mrOk);
    });
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const TMessageBoxRequest& r : boxes_.Asked())
      out.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
    return out;
  }

  testsupport::QtAppFirst app_;
  testsupport::ScriptedModalRunner runner_;
  testsupport::ScriptedMessageBoxes boxes_;
};

bool AllOpaque(const TMTC& AImage) {
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x)
      if ((AImage.PixelGet(x, y) >> 24) != 0xFF) return false;
  return true;
}

TEST_F(Scanner, AScanOpensAnOpaqueDocumentOfTheScannedSize) {
  const testsupport::ScopedAppProfile profile;
  TMainForm form(SMainFormStart{});
  ChooseTheTestDevice();
  ASSERT_TRUE(NewDocumentFromTwain(
      [&form](const TMTC& AImage) { return form.FileDispatch().newFromImage(AImage); }));
  EXPECT_EQ(runner_.Runs(), 1);
  EXPECT_TRUE(Boxes().empty());
  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  TDrawWindow& w = windows[0]->Window();
  EXPECT_EQ(w.paper()->PaperSize().x, kScanW);
  EXPECT_EQ(w.paper()->PaperSize().y, kScanH);
  EXPECT_TRUE(w.filePath.empty());
  EXPECT_EQ(w.paper()->getLayerCount(), 1);
  TMTC pixels(kScanW, kScanH);
  pixels.PixelFill(0);
  w.paper()->getLayerData(0)->copyTo(pixels);
  EXPECT_TRUE(AllOpaque(pixels));
  EXPECT_EQ(form.Tool()->ShownWindow(), &w);
  form.close();
}

// The colour pattern arrives as scanned: not one colour, every pixel opaque.
TEST_F(Scanner, TheScannedPixelsArriveOpaque) {
  ChooseTheTestDevice();
  const std::unique_ptr<TMTC> image = AcquireFromTwain(nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), kScanW);
  EXPECT_EQ(image->Height(), kScanH);
  EXPECT_TRUE(AllOpaque(*image));
  bool varied = false;
  for (int32_t x = 1; x < image->Width() && !varied; ++x)
    varied = image->PixelGet(x, kScanH / 2) != image->PixelGet(0, kScanH / 2);
  EXPECT_TRUE(varied);
}

// A Cancel of the source choice or of the scan's progress: no image, no
// window, no message.
TEST_F(Scanner, ACancelGivesNoDocumentAndNoMessage) {
  int opened = 0;
  const TScanOpenDocument open = [&opened](const TMTC&) {
    ++opened;
    return true;
  };
  runner_.Then([](QDialog&) { return int(mrCancel); });
  EXPECT_FALSE(NewDocumentFromTwain(open));

  ChooseTheTestDevice();
  int steps = 0;
  const TScanProgressStep old = SetScanProgressStep([&steps](QProgressDialog& AProgress, int32_t) {
    ++steps;
    EXPECT_TRUE(AProgress.isVisible());
    AProgress.cancel();
  });
  EXPECT_FALSE(NewDocumentFromTwain(open));
  SetScanProgressStep(old);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(runner_.Runs(), 2);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(Boxes().empty());
}

// No device, no SANE and a device that fails each show their box over the
// owner and give no document; the source choice is not shown.
TEST_F(Scanner, FailuresShowTheirMessage) {
  struct Case {
    const char* dir;
    std::unique_ptr<IScanner> scanner;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"none", nullptr, kScanStepFailed});
  cases.push_back({"test", MakeMissingScanner(), kScanNoSourceManager});
  for (Case& c : cases) {
    UseSaneConfig(c.dir);
    IScanner* old = SetScanner(c.scanner.get());
    testsupport::ScriptedMessageBoxes boxes;
    EXPECT_EQ(AcquireFromTwain(nullptr), nullptr) << c.dir;
    ASSERT_EQ(boxes.Asked().size(), 1u) << c.dir;
    EXPECT_EQ(boxes.Asked()[0].Kind, TMessageBoxKind::Error);
    EXPECT_EQ(boxes.Asked()[0].Caption, QString(kScanErrorCaption));
    EXPECT_EQ(boxes.Asked()[0].Text, QString(c.message));
    SetScanner(old);
  }
  UseSaneConfig("test");
  EXPECT_EQ(runner_.Runs(), 0);
  EXPECT_EQ(ScanStatusMessage(TScanStatus::SourceManagerFailed), std::string(kScanOpenFailed));
  EXPECT_EQ(ScanStatusMessage(TScanStatus::Cancelled), std::string());
  // A device that cannot be opened fails at the acquisition's first step.
  std::vector<TScanBitmap> frames;
  EXPECT_EQ(MakeSaneScanner()->Acquire("test:7", nullptr, frames), TScanStatus::Failed);
  EXPECT_TRUE(frames.empty());
}

// The test device's feeder gives ten sheets in one acquisition; the first
// is kept.
TEST_F(Scanner, AFeedersSeveralImagesKeepTheFirst) {
  const std::unique_ptr<IScanner> feeder = MakeSaneScanner({{"source", kFeeder}});
  std::vector<TScanBitmap> frames;
  ASSERT_EQ(feeder->Acquire("test:0", nullptr, frames), TScanStatus::Ok);
  EXPECT_EQ(frames.size(), 10u);
  // A flatbed gives one.
  std::vector<TScanBitmap> one;
  ASSERT_EQ(MakeSaneScanner()->Acquire("test:0", nullptr, one), TScanStatus::Ok);
  EXPECT_EQ(one.size(), 1u);

  IScanner* old = SetScanner(feeder.get());
  ChooseTheTestDevice();
  const std::unique_ptr<TMTC> image = AcquireFromTwain(nullptr);
  SetScanner(old);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), kScanW);
  EXPECT_EQ(image->Height(), kScanH);
}

// Several images of different sizes: the first with its own size and
// pixels, every one released; none, or an empty first, gives none.
TEST(KeepFirstScan, KeepsTheFirstWithItsOwnSizeAndReleasesAll) {
  const auto Solid = [](int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    TScanBitmap s{w, h, {}};
    for (int32_t i = 0; i < w * h; ++i) s.RGB.insert(s.RGB.end(), {r, g, b});
    return s;
  };
  std::vector<TScanBitmap> frames{Solid(3, 2, 10, 20, 30), Solid(5, 4, 200, 0, 0)};
  const std::unique_ptr<TMTC> image = KeepFirstScan(frames);
  EXPECT_TRUE(frames.empty());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(image->PixelGet(x, y), 0xFF0A141Eu);

  std::vector<TScanBitmap> none;
  EXPECT_EQ(KeepFirstScan(none), nullptr);
  std::vector<TScanBitmap> emptyFirst{TScanBitmap{}, Solid(2, 2, 1, 2, 3)};
  EXPECT_EQ(KeepFirstScan(emptyFirst), nullptr);
  EXPECT_TRUE(emptyFirst.empty());
  std::vector<TScanBitmap> shortRows{TScanBitmap{4, 4, std::vector<uint8_t>(12)}};
  EXPECT_EQ(KeepFirstScan(shortRows), nullptr);
}

// A source manager that answers as told, changing the rounding mode as a
// driver may.
class FakeScanner : public IScanner {
 public:
  TScanStatus devices = TScanStatus::Ok;
  TScanStatus acquired = TScanStatus::Ok;
  TScanStatus Devices(std::vector<TScanDevice>& ADevices) override {
    ADevices = {{"fake:0", "Fake", "Scanner", "flatbed"}};
    return devices;
  }
  TScanStatus Acquire(const std::string& ADevice, const TScanProgressEvent&,
                      std::vector<TScanBitmap>& AFrames) override {
    EXPECT_EQ(ADevice, "fake:0");
    std::fesetround(FE_UPWARD);
    AFrames = {TScanBitmap{2, 1, std::vector<uint8_t>(6, 9)}};
    return acquired;
  }
};

// Each failure shows its box once; the floating-point environment is put
// back after the scan; an exception while the document opens is reported,
// not passed on.
TEST(ScannerFailures, ShowTheirBoxAndKeepTheFloatEnvironment) {
  testsupport::QtAppFirst app;
  FakeScanner fake;
  IScanner* old = SetScanner(&fake);
  testsupport::ScriptedModalRunner runner;
  const auto ok = [](QDialog&) { return int(mrOk); };
  struct Case {
    TScanStatus devices, acquired;
    int choices;
    const char* box;  // nullptr: none
  };
  for (const Case& c : {Case{TScanStatus::SourceManagerFailed, TScanStatus::Ok, 0, kScanOpenFailed},
                        Case{TScanStatus::Ok, TScanStatus::Failed, 1, kScanStepFailed},
                        Case{TScanStatus::Ok, TScanStatus::Cancelled, 1, nullptr},
                        Case{TScanStatus::Ok, TScanStatus::Ok, 1, nullptr}}) {
    fake.devices = c.devices;
    fake.acquired = c.acquired;
    testsupport::ScriptedMessageBoxes boxes;
    const int before = runner.Runs();
    if (c.choices > 0) runner.Then(ok);
    const std::unique_ptr<TMTC> image = AcquireFromTwain(nullptr);
    EXPECT_EQ(image != nullptr, c.acquired == TScanStatus::Ok && c.devices == TScanStatus::Ok);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(runner.Runs() - before, c.choices);
    ASSERT_EQ(boxes.Asked().size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) EXPECT_EQ(boxes.Asked()[0].Text, QString(c.box));
  }
  runner.Then(ok);
  EXPECT_FALSE(NewDocumentFromTwain(
      [](const TMTC&) -> bool { throw std::runtime_error("no window"); }));
  SetScanner(old);
}

// A build without SANE's library answers every call with the source manager
// missing.
TEST(MissingScanner, ReportsTheSourceManagerMissing) {
  const std::unique_ptr<IScanner> scanner = SaneBuiltIn() ? MakeMissingScanner() : MakeSaneScanner();
  std::vector<TScanDevice> devices{{"x", "", "", ""}};
  EXPECT_EQ(scanner->Devices(devices), TScanStatus::NoSourceManager);
  EXPECT_TRUE(devices.empty());
  std::vector<TScanBitmap> frames(1);
  EXPECT_EQ(scanner->Acquire("test:0", nullptr, frames), TScanStatus::NoSourceManager);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(ScanStatusMessage(TScanStatus::NoSourceManager),
            std::string("Unable to load Source Manager (libsane.so.1)"));
}

}  // namespace scanner_test
