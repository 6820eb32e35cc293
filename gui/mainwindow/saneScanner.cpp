// The source manager over SANE's library, and the one of a build without it.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/mainwindow/saneScanner.h"
#include "gui/mainwindow/scanner.h"

#if QR_HAVE_SANE
#include <sane/sane.h>
#include <sane/saneopts.h>
#endif

namespace {

class TMissingScanner : public IScanner {
 public:
  TScanStatus Devices(std::vector<TScanDevice>& ADevices) override {
    ADevices.clear();
    return TScanStatus::NoSourceManager;
  }
  TScanStatus Acquire(const std::string&, const TScanProgressEvent&,
                      std::vector<TScanBitmap>& AFrames) override {
    AFrames.clear();
    return TScanStatus::NoSourceManager;
  }
};

#if QR_HAVE_SANE

// Larger scans than this are refused rather than risk running out of memory.
constexpr int64_t kMaxScanSide = 1 << 15;
// Both caps come from these shifts: a side may be at most 32768 pixels, and one line, one frame's
// expected size and the bytes actually read may each be at most 2^30.
constexpr int64_t kMaxScanBytes = int64_t(1) << 30;

// SANE started for one session and shut down when it ends.
class TSaneSession {
 public:
  // Both arguments are null, so SANE gets no version pointer and no authorization callback.
  // Devices and Acquire each open their own session, so SANE is started and shut down on every
  // call. sane_exit runs only if sane_init succeeded.
  TSaneSession() { FOk = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
  ~TSaneSession() {
    if (FOk) sane_exit();
  }
  TSaneSession(const TSaneSession&) = delete;
  TSaneSession& operator=(const TSaneSession&) = delete;
  [[nodiscard]] bool Ok() const { return FOk; }

 private:
  bool FOk = false;
};

// An open device, closed when it goes.
class TSaneDevice {
 public:
  // If sane_open fails, the handle stays null; Acquire checks Handle() and reports Failed. In
  // Acquire the device is declared after the session, so it is closed before sane_exit runs.
  explicit TSaneDevice(const std::string& AName) {
    if (sane_open(AName.c_str(), &FHandle) != SANE_STATUS_GOOD) FHandle = nullptr;
  }
  // sane_cancel comes before sane_close, so returning from Acquire in the middle of a frame still
  // stops the scan before the handle goes.
  ~TSaneDevice() {
    if (FHandle != nullptr) {
      sane_cancel(FHandle);
      sane_close(FHandle);
    }
  }
  TSaneDevice(const TSaneDevice&) = delete;
  TSaneDevice& operator=(const TSaneDevice&) = delete;
  [[nodiscard]] SANE_Handle Handle() const { return FHandle; }

 private:
  SANE_Handle FHandle = nullptr;
};

// The search starts at 1 because SANE's option 0 holds the option count. It returns the first
// descriptor whose name matches, or -1 once the backend gives a null descriptor.
int32_t FindOption(SANE_Handle AHandle, const char* AName) {
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(AHandle, i);
    if (d == nullptr) return -1;
    if (d->name != nullptr && std::strcmp(d->name, AName) == 0) return i;
  }
}

// Gives an empty string when the option is missing, is not a string, has no size or is inactive.
// The extra zero byte keeps the result terminated even when the backend fills all d->size bytes.
std::string ReadStringOption(SANE_Handle AHandle, const char* AName) {
  const int32_t i = FindOption(AHandle, AName);
  if (i < 0) return {};
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(AHandle, i);
  if (d->type != SANE_TYPE_STRING || d->size <= 0 || !SANE_OPTION_IS_ACTIVE(d->cap)) return {};
  std::vector<char> value(size_t(d->size) + 1, '\0');
  if (sane_control_option(AHandle, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
      SANE_STATUS_GOOD)
    return {};
  return std::string(value.data());
}

// The zero-filled buffer is at least the declared size, so the backend can read all of it, and at
// least one byte longer than the value, so the copied text is always terminated.
bool WriteStringOption(SANE_Handle AHandle, const std::string& AName, const std::string& AValue) {
  const int32_t i = FindOption(AHandle, AName.c_str());
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(AHandle, i);
  if (d->type != SANE_TYPE_STRING || d->size <= 0) return false;
  std::vector<char> value(std::max(size_t(d->size), AValue.size() + 1), '\0');
  std::memcpy(value.data(), AValue.c_str(), AValue.size());
  return sane_control_option(AHandle, i, SANE_ACTION_SET_VALUE, value.data(), nullptr) ==
         SANE_STATUS_GOOD;
}

// A sheet feeder transfers one image after the other until it is empty; any
// other source one image an acquisition.
bool IsFeeder(const std::string& ASource) {
  // The match ignores case: "ADF Duplex" contains "adf" and counts as a feeder, "Flatbed" does
  // not. A missing source option reads as an empty string and gives one image.
  std::string s = ASource;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s.find("adf") != std::string::npos || s.find("feeder") != std::string::npos ||
         s.find("duplex") != std::string::npos;
}

// One frame's bytes put into the image's RGB samples.
bool PutFrame(const SANE_Parameters& AParams, const std::vector<uint8_t>& ABytes, int32_t AHeight,
              TScanBitmap& AImage) {
  // The first frame fixes the size and zero-fills the RGB buffer. Later frames of the same image,
  // such as red, green and blue passes, must match that size or the image is refused.
  const int32_t w = AParams.pixels_per_line;
  const int32_t bpl = AParams.bytes_per_line;
  if (AImage.RGB.empty()) {
    AImage.Width = w;
    AImage.Height = AHeight;
    AImage.RGB.assign(size_t(w) * size_t(AHeight) * 3, 0);
  } else if (AImage.Width != w || AImage.Height != AHeight) {
    return false;
  }
  // Grey (channel -1, one sample) is copied into all three channels. A RED, GREEN or BLUE frame
  // fills only its own channel.
  int32_t channel = -1;  // -1: all three
  int32_t samples = 1;
  switch (AParams.format) {
    case SANE_FRAME_GRAY: break;
    case SANE_FRAME_RGB: samples = 3; break;
    case SANE_FRAME_RED: channel = 0; break;
    case SANE_FRAME_GREEN: channel = 1; break;
    case SANE_FRAME_BLUE: channel = 2; break;
    default: return false;
  }
  const int32_t depth = AParams.depth;
  if (depth != 1 && depth != 8 && depth != 16) return false;
  if (depth == 1 && samples != 1) return false;
  // The smallest row that holds w pixels. At depth 1, eight pixels share a byte, so w=10 needs 2
  // bytes; 16-bit RGB with w=10 needs 60. Rows still advance by bpl, so any padding is skipped.
  const int64_t need = depth == 1 ? (int64_t(w) + 7) / 8 : int64_t(w) * samples * (depth / 8);
  if (bpl < need) return false;
  for (int32_t y = 0; y < AHeight; ++y) {
    const uint8_t* row = ABytes.data() + size_t(y) * size_t(bpl);
    uint8_t* out = AImage.RGB.data() + size_t(y) * size_t(w) * 3;
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t s = 0; s < samples; ++s) {
        uint8_t v;
        if (depth == 1) {
          // A set bit is black.
          v = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255;
        } else if (depth == 8) {
          v = row[x * samples + s];
        } else {
          uint16_t v16;
          std::memcpy(&v16, row + (size_t(x) * samples + s) * 2, 2);
          // The 16-bit sample is read in host byte order and only its high byte is kept.
          v = uint8_t(v16 >> 8);
        }
        if (samples == 3) {
          out[x * 3 + s] = v;
        } else if (channel >= 0) {
          out[x * 3 + channel] = v;
        } else {
          out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = v;
        }
      }
    }
  }
  return true;
}

// FOptions are name and value pairs written in order after each device is opened. If any write
// fails, the whole acquisition fails.
class TSaneScanner : public IScanner {
 public:
  explicit TSaneScanner(std::vector<std::pair<std::string, std::string>> AOptions)
      : FOptions(std::move(AOptions)) {}

  TScanStatus Devices(std::vector<TScanDevice>& ADevices) override {
    ADevices.clear();
    TSaneSession session;
    if (!session.Ok()) return TScanStatus::SourceManagerFailed;
    const SANE_Device** list = nullptr;
    // SANE_TRUE asks for local devices only. Null name, vendor, model or type fields become empty
    // strings.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD)
      return TScanStatus::SourceManagerFailed;
    for (; list != nullptr && *list != nullptr; ++list) {
      const SANE_Device& d = **list;
      const auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
      ADevices.push_back({text(d.name), text(d.vendor), text(d.model), text(d.type)});
    }
    return TScanStatus::Ok;
  }

  TScanStatus Acquire(const std::string& ADevice, const TScanProgressEvent& AProgress,
                      std::vector<TScanBitmap>& AFrames) override {
    AFrames.clear();
    TSaneSession session;
    if (!session.Ok()) return TScanStatus::SourceManagerFailed;
    TSaneDevice device(ADevice);
    SANE_Handle h = device.Handle();
    if (h == nullptr) return TScanStatus::Failed;
    for (const auto& [name, value] : FOptions)
      if (!WriteStringOption(h, name, value)) return TScanStatus::Failed;
    // The source is read after FOptions are written, so an option that picks the feeder is taken
    // into account.
    const bool feeder = IsFeeder(ReadStringOption(h, SANE_NAME_SCAN_SOURCE));
    // Each outer pass makes one image. The inner loop keeps reading frames into it until the
    // device marks one as the last, so three-pass colour ends up in a single image.
    for (;;) {
      TScanBitmap image;
      SANE_Parameters params{};
      do {
        const SANE_Status started = sane_start(h);
        // An empty feeder ends the acquisition after its last sheet.
        if (started == SANE_STATUS_NO_DOCS && !AFrames.empty()) return TScanStatus::Ok;
        if (started == SANE_STATUS_CANCELLED) return TScanStatus::Cancelled;
        if (started != SANE_STATUS_GOOD) return TScanStatus::Failed;
        const TScanStatus read = ReadFrame(h, AProgress, params, image);
        if (read != TScanStatus::Ok) {
          // A failed or cancelled frame throws away the images already read.
          AFrames.clear();
          return read;
        }
      } while (params.last_frame == SANE_FALSE);
      AFrames.push_back(std::move(image));
      if (!feeder) break;
    }
    return TScanStatus::Ok;
  }

 private:
  // Called after sane_start, so the parameters describe the frame about to be read. lines is not
  // positive when the height is not known in advance.
  static TScanStatus ReadFrame(SANE_Handle h, const TScanProgressEvent& AProgress,
                               SANE_Parameters& AParams, TScanBitmap& AImage) {
    if (sane_get_parameters(h, &AParams) != SANE_STATUS_GOOD) return TScanStatus::Failed;
    const int64_t bpl = AParams.bytes_per_line;
    // The device's own figures are held to the sizes the program takes
    // before anything is reserved for them.
    if (AParams.pixels_per_line <= 0 || AParams.pixels_per_line > kMaxScanSide || bpl <= 0 ||
        bpl > kMaxScanBytes || AParams.lines > kMaxScanSide)
      return TScanStatus::Failed;
    // For example, 1000 lines of 3000 bytes expect 3,000,000 bytes, which are reserved in advance.
    // With an unknown height nothing is reserved and progress stays at 0.
    const int64_t expected = AParams.lines > 0 ? bpl * AParams.lines : 0;
    if (expected > kMaxScanBytes) return TScanStatus::Failed;
    std::vector<uint8_t> bytes;
    if (expected > 0) bytes.reserve(size_t(expected));
    std::vector<uint8_t> buffer(size_t(64) * 1024);
    // The callback is asked once before any data; if it returns false, the scan is cancelled.
    if (AProgress && !AProgress(0)) {
      sane_cancel(h);
      return TScanStatus::Cancelled;
    }
    for (;;) {
      SANE_Int got = 0;
      const SANE_Status st = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &got);
      if (st == SANE_STATUS_EOF) break;
      if (st == SANE_STATUS_CANCELLED) return TScanStatus::Cancelled;
      if (st != SANE_STATUS_GOOD) return TScanStatus::Failed;
      // The cap applies to the bytes gathered so far, so a device that sends more than its stated
      // size is still stopped at 2^30.
      if (got < 0 || int64_t(bytes.size()) + got > kMaxScanBytes) return TScanStatus::Failed;
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
      // For example, 1,500,000 of 3,000,000 bytes gives 50. Extra data is held at 100.
      const int32_t percent =
          expected > 0 ? int32_t(std::min<int64_t>(100, int64_t(bytes.size()) * 100 / expected))
                       : 0;
      if (AProgress && !AProgress(percent)) {
        sane_cancel(h);
        return TScanStatus::Cancelled;
      }
    }
    // A hand scanner tells its height only by its end.
    int64_t height = AParams.lines > 0 ? AParams.lines : int64_t(bytes.size()) / bpl;
    // Only whole lines received count: 2,999,000 bytes at 3000 a line give 999 lines, and the
    // partial line is dropped. This also keeps PutFrame within the bytes it gets.
    height = std::min<int64_t>(height, int64_t(bytes.size()) / bpl);
    if (height <= 0 || height > kMaxScanSide) return TScanStatus::Failed;
    return PutFrame(AParams, bytes, int32_t(height), AImage) ? TScanStatus::Ok
                                                              : TScanStatus::Failed;
  }

  std::vector<std::pair<std::string, std::string>> FOptions;
};

#endif

}  // namespace

std::unique_ptr<IScanner> MakeMissingScanner() { return std::make_unique<TMissingScanner>(); }

// A build without SANE returns the missing scanner and ignores the options.
std::unique_ptr<IScanner> MakeSaneScanner(
    std::vector<std::pair<std::string, std::string>> AStringOptions) {
#if QR_HAVE_SANE
  return std::make_unique<TSaneScanner>(std::move(AStringOptions));
#else
  (void)AStringOptions;
  return MakeMissingScanner();
#endif
}

bool SaneBuiltIn() { return QR_HAVE_SANE != 0; }
