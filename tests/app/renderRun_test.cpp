#include "main/app/renderRun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/files/imageFile.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"
#include "sampleRecord.h"
#include "support/fileSizeLimit.h"
#include "support/fileTestDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The bytes of a PNG file before its first pixel data chunk ("IDAT"): the
// signature and the chunks of size, format and resolution. Empty when there is
// no such chunk.
std::vector<uint8_t> BeforePixelData(const std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const size_t length = (size_t(png[at]) << 24) | (size_t(png[at + 1]) << 16) |
                          (size_t(png[at + 2]) << 8) | size_t(png[at + 3]);
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
      return std::vector<uint8_t>(png.begin(), png.begin() + ptrdiff_t(at));
    at += 12 + length;
  }
  return {};
}

// Both image files decode to the same size and every pixel equal.
void ExpectSamePixels(const fs::path& got, const fs::path& want) {
  const std::unique_ptr<TMTC> a = LoadImageFile(got.string());
  const std::unique_ptr<TMTC> b = LoadImageFile(want.string());
  ASSERT_NE(a, nullptr) << got;
  ASSERT_NE(b, nullptr) << want;
  ASSERT_EQ(a->Width(), b->Width());
  ASSERT_EQ(a->Height(), b->Height());
  for (int32_t y = 0; y < a->Height(); ++y)
    for (int32_t x = 0; x < a->Width(); ++x)
      ASSERT_EQ(a->getColor(x, y), b->getColor(x, y)) << x << ", " << y;
}

// No window system for the scope: the variables that name one unset, put
// back afterwards.
class NoDisplay {
 public:
  NoDisplay() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~NoDisplay() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
    }
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The sample, made once for every test of the file.
class RenderRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::path(::testing::TempDir()) / ("render_run_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    made_ = MakeSampleRecord((dir_ / "sample.qv5").string(), (dir_ / "expected.png").string());
  }
  static void TearDownTestSuite() { if (!std::getenv("QR_KEEP")) fs::remove_all(dir_); }

  void SetUp() override { ASSERT_TRUE(made_); }

  // A fresh folder for one run, holding a copy of the sample.
  fs::path Fresh(const std::string& name) {
    const fs::path d = dir_ / name;
    fs::remove_all(d);
    fs::create_directories(d);
    fs::copy_file(dir_ / "sample.qv5", d / "sample.qv5");
    return d;
  }
  static std::vector<std::string> Names(const fs::path& d) {
    std::vector<std::string> out;
    if (!fs::exists(d)) return out;
    for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static int32_t Run(std::vector<std::string> args) { return RunProgram(args); }

  // Whether the record file at path carries the protection mark.
  static bool FileIsProtected(const fs::path& path) {
    std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
    EXPECT_NE(paper, nullptr);
    if (paper == nullptr) return false;
    EXPECT_EQ(LoadEventFile(path.string(), *paper->__getEventMngr()), 0) << path;
    bool query = true;
    EXPECT_TRUE(paper->__getEventMngr()->setEventProtect(true, query));
    return query;
  }

  static inline fs::path dir_;
  static inline bool made_ = false;
};

TEST_F(RenderRun, ARecordRendersToThePictureOfTheMomentItWasSaved) {
  const fs::path d = Fresh("full");
  const fs::path out = d / "out";
  fs::create_directories(out);
  const std::vector<uint8_t> record = ReadFile(d / "sample.qv5");
  ASSERT_EQ(Run({"-render", "-png", "-bmp", "-txt", "-o" + out.string(), (d / "sample.qv5").string()}),
            8);
  EXPECT_EQ(Names(out),
            (std::vector<std::string>{"sample.bmp", "sample.png", "sample.qv5", "sample.txt"}));
  // The render run packs its PNG faster than the sample's own picture was
  // packed, so the files differ in their compressed data alone: the chunks
  // before it (head, resolution) are the same bytes and every pixel is equal.
  const std::vector<uint8_t> png = ReadFile(out / "sample.png");
  const std::vector<uint8_t> expectedPng = ReadFile(dir_ / "expected.png");
  EXPECT_EQ(BeforePixelData(png), BeforePixelData(expectedPng));
  ExpectSamePixels(out / "sample.png", dir_ / "expected.png");
  EXPECT_EQ(ReadFile(d / "sample.qv5"), record) << "the played record is left as it was";
  EXPECT_NE(ReadFile(out / "sample.qv5"), record) << "the copy carries the protection";

  // The text output: UTF-16 lines of a kind's name, a tab and its count.
  const std::vector<uint8_t> text = ReadFile(out / "sample.txt");
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.size() % 2, 0u);
  EXPECT_EQ(text[text.size() - 4], '\r');
  EXPECT_EQ(text[text.size() - 2], '\n');

  // A second run gives the same bytes.
  const fs::path again = d / "again";
  fs::create_directories(again);
  ASSERT_EQ(Run({"-render", "-png", "-bmp", "-txt", "-o" + again.string(), (d / "sample.qv5").string()}),
            8);
  for (const char* name : {"sample.bmp", "sample.png", "sample.qv5", "sample.txt"}) {
    EXPECT_EQ(ReadFile(again / name), ReadFile(out / name)) << name;
  }

  // The protected copy renders no more: 11 and its marker.
  const fs::path prt = d / "prt";
  fs::create_directories(prt);
  EXPECT_EQ(Run({"-render", "-png", "-o" + prt.string(), (out / "sample.qv5").string()}), 11);
  EXPECT_EQ(Names(prt), std::vector<std::string>{"sample.prt"});
}

TEST_F(RenderRun, WithoutAFolderTheOutputsLandBesideTheRecordAndTheRecordStays) {
  const fs::path d = Fresh("beside");
  const std::vector<uint8_t> record = ReadFile(d / "sample.qv5");
  EXPECT_EQ(Run({"-render", "-png", (d / "sample.qv5").string()}), 8);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"sample.png", "sample.qv5"}));
  EXPECT_EQ(ReadFile(d / "sample.qv5"), record);
}

TEST_F(RenderRun, FailuresEndTheRunWithTheirCodes) {
  // A damaged copy: 10 and the ".bad" marker only.
  const fs::path bad = Fresh("bad");
  std::vector<uint8_t> bytes = ReadFile(bad / "sample.qv5");
  ASSERT_GT(bytes.size(), 200u);
  bytes.resize(bytes.size() / 2);
  WriteFile(bad / "sample.qv5", bytes);
  const fs::path badOut = bad / "out";
  fs::create_directories(badOut);
  EXPECT_EQ(Run({"-render", "-png", "-o" + badOut.string(), (bad / "sample.qv5").string()}), 10);
  EXPECT_EQ(Names(badOut), std::vector<std::string>{"sample.bad"});

  // A record that loads and checks whole but holds a packet that cannot be
  // played (a filter code without a filter): 10 and the marker, no picture.
  const fs::path fill = Fresh("fill");
  {
    std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(paper->eventEditCreate("fill", paper->FlowImage(), 64, 48, 72, false, false));
    const uint8_t fixed[4] = {};
    ASSERT_TRUE(paper->__getEventMngr()->writeEvent(32, 90, fixed, sizeof fixed));
    ASSERT_TRUE(SaveEventFile((fill / "fill.qv5").string(), *paper, true, true, -1, -1));
  }
  const fs::path fillOut = fill / "out";
  fs::create_directories(fillOut);
  EXPECT_EQ(Run({"-render", "-png", "-o" + fillOut.string(), (fill / "fill.qv5").string()}), 10);
  EXPECT_EQ(Names(fillOut), std::vector<std::string>{"fill.bad"});

  // A record whose stroke the document refuses (a layer it does not have):
  // the replay ends with an error, 10 and the marker, no picture.
  const fs::path refused = Fresh("refused");
  {
    std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(paper->eventEditCreate("refused", paper->FlowImage(), 64, 48, 72, false, false));
    CEventMngr& m = *paper->__getEventMngr();
    const uint8_t start[4] = {7, 0, 0, 0};
    ASSERT_TRUE(m.writePacketHdr(80, 0, start, sizeof start));
    uint8_t point[12] = {};
    const float xyp[3] = {20.0f, 20.0f, 1.0f};
    std::memcpy(point, xyp, sizeof point);
    ASSERT_TRUE(m.writeEvent(18, 1, point, sizeof point));
    ASSERT_TRUE(SaveEventFile((refused / "refused.qv5").string(), *paper, true, true, -1, -1));
  }
  const fs::path refusedOut = refused / "out";
  fs::create_directories(refusedOut);
  EXPECT_EQ(
      Run({"-render", "-png", "-o" + refusedOut.string(), (refused / "refused.qv5").string()}),
      10);
  EXPECT_EQ(Names(refusedOut), std::vector<std::string>{"refused.bad"});
  EXPECT_EQ(fs::file_size(refusedOut / "refused.bad"), 0u);

  // A missing file, a damaged version 1.1 record, no file at all, the viewer
  // mode, a bad number.
  const fs::path none = Fresh("none");
  EXPECT_EQ(Run({"-render", "-o" + none.string(), (none / "missing.qv5").string()}), 10);
  WriteFile(none / "old.tbv", {0});
  EXPECT_EQ(Run({"-render", "-o" + none.string(), (none / "old.tbv").string()}), 10);
  EXPECT_EQ(Names(none),
            (std::vector<std::string>{"missing.bad", "old.bad", "old.tbv", "sample.qv5"}));
  EXPECT_EQ(Run({"-render"}), 10);
  {
    // Without a display the viewer mode cannot show its window.
    const NoDisplay noDisplay;
    EXPECT_EQ(Run({"-viewer", (none / "sample.qv5").string()}), 10);
  }
  EXPECT_EQ(Run({"-render", "-texture", (none / "sample.qv5").string()}), 10);

  // An output folder that cannot be written: 9.
  const fs::path ro = Fresh("readonly");
  const fs::path roOut = ro / "out";
  fs::create_directories(roOut);
  fs::permissions(roOut, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() == 0) {
    // Root writes anywhere: a path through a plain file cannot be a folder.
    WriteFile(ro / "file", {1});
    EXPECT_EQ(Run({"-render", "-png", "-o" + (ro / "file").string(), (ro / "sample.qv5").string()}),
              9);
  } else {
    EXPECT_EQ(Run({"-render", "-png", "-o" + roOut.string(), (ro / "sample.qv5").string()}), 9);
  }
  fs::permissions(roOut, fs::perms::owner_all);

  // A folder that does not exist: 9, and the error stream says why.
  const fs::path gone = Fresh("gone");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"-render", "-png", "-o" + (gone / "out").string(), (gone / "sample.qv5").string()}),
            9);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not write " + (gone / "out" / "sample.png").string() +
                      ": the output folder " + (gone / "out").string() + " does not exist"),
            std::string::npos)
      << said;
}

using testsupport::FileSizeLimit;

// A file that is no record is refused with what it is; an output that cannot
// be written is named with the system's reason.
TEST_F(RenderRun, RefusalsSayWhatAndWhy) {
  const fs::path d = Fresh("refused");
  struct Case {
    const char* file;
    const char* what;
  };
  const Case cases[] = {
      {"picture.png", "a PNG image"},   {"layers.psd", "a PSD image"},
      {"photo.JPG", "a JPEG image"},    {"scan.bmp", "a BMP image"},
      {"painting.qri", "a document (.qri)"}, {"notes.txt", "a file of unknown kind"},
      {"noextension", "a file of unknown kind"},
  };
  for (const Case& c : cases) {
    const fs::path file = d / c.file;
    WriteFile(file, {0x89, 'P', 'N', 'G'});
    const fs::path out = d / (std::string("out_") + c.file);
    fs::create_directories(out);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"-render", "-png", "-o" + out.string(), file.string()}), 10) << c.file;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file.string() + " is " + c.what + ", not an event record"),
              std::string::npos)
        << said;
    EXPECT_EQ(Names(out), std::vector<std::string>{fs::path(c.file).stem().string() + ".bad"});
  }

  // No room on the device: every output is named with the reason.
  const fs::path full = d / "full";
  fs::create_directories(full);
  ::testing::internal::CaptureStderr();
  int32_t code = 0;
  {
    // Below every output, above what the error stream takes (gtest keeps it
    // in a file).
    const FileSizeLimit limit(4096);
    code = Run({"-render", "-png", "-bmp", "-o" + full.string(), (d / "sample.qv5").string()});
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 9);
  for (const char* name : {"sample.png", "sample.bmp", "sample.qv5"}) {
    EXPECT_NE(said.find("could not write " + (full / name).string() + ": " + std::strerror(EFBIG)),
              std::string::npos)
        << name << ": " << said;
  }
  EXPECT_EQ(Names(full), std::vector<std::string>{}) << "no temporary file is left";
}

// The export of a recording: after a record has played, its recording goes
// on, and a protected export marks only the file.
TEST_F(RenderRun, AProtectedExportMarksTheFileAndNotTheRecording) {
  const fs::path d = Fresh("export");
  SRenderSettings settings;
  TDrawWindow window(settings);
  ASSERT_TRUE(window.openQVS((d / "sample.qv5").string()));
  while (window.playEventQVS() == epsContinue) {
  }
  ASSERT_FALSE(window.isEventPlaying());
  ASSERT_TRUE(window.canSaveEvent());
  CEventMngr& mngr = *window.paper()->__getEventMngr();
  const auto recordingIsProtected = [&] {
    bool query = true;
    EXPECT_TRUE(mngr.setEventProtect(true, query));
    return query;
  };

  WarningCollector warnings;
  EXPECT_TRUE(window.ExportEventFile((d / "plain.qv5").string(), false));
  EXPECT_FALSE(FileIsProtected(d / "plain.qv5"));
  EXPECT_TRUE(window.ExportEventFile((d / "locked.qv5").string(), true));
  EXPECT_TRUE(FileIsProtected(d / "locked.qv5"));
  EXPECT_FALSE(recordingIsProtected());
  EXPECT_TRUE(window.canSaveEvent());
  EXPECT_EQ(warnings.count(), 0);

  // A write that fails still takes the mark off the recording.
  EXPECT_FALSE(window.ExportEventFile((d / "missing" / "x.qv5").string(), true));
  EXPECT_FALSE(recordingIsProtected());

  // A recording that is protected already is not exported again.
  bool query = false;
  ASSERT_TRUE(mngr.setEventProtect(true, query));
  EXPECT_FALSE(window.ExportEventFile((d / "again.qv5").string(), true));
  ASSERT_GE(warnings.count(), 1);
  EXPECT_EQ(warnings.messages().back(),
            "このイベントファイルはすでに保護されているため保存できません");
  EXPECT_FALSE(fs::exists(d / "again.qv5"));

  // The exported protected record renders no more.
  const fs::path prt = d / "prt";
  fs::create_directories(prt);
  EXPECT_EQ(Run({"-render", "-png", "-o" + prt.string(), (d / "locked.qv5").string()}), 11);
}

TEST_F(RenderRun, WithoutADisplayTheWindowRunsEndAtOnce) {
  const NoDisplay noDisplay;
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(Run({(dir_ / "sample.qv5").string()}), 1);
  EXPECT_EQ(Run({"-viewer", "-t0", (dir_ / "sample.qv5").string()}), 10);
}

// The bundled sample and its picture are what the generator makes;
// QR_UPDATE_GOLDENS=1 writes them anew.
TEST_F(RenderRun, TheBundledSampleIsWhatTheGeneratorMakes) {
  const fs::path samples = fs::path(QR_SOURCE_DIR) / "resources" / "samples";
  const char* update = std::getenv("QR_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    fs::copy_file(dir_ / "sample.qv5", samples / "sample.qv5", fs::copy_options::overwrite_existing);
    fs::copy_file(dir_ / "expected.png", samples / "sample.png", fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(ReadFile(samples / "sample.qv5"), ReadFile(dir_ / "sample.qv5"));
  const std::unique_ptr<TMTC> kept = LoadImageFile((samples / "sample.png").string());
  const std::unique_ptr<TMTC> made = LoadImageFile((dir_ / "expected.png").string());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(kept->Width(), made->Width());
  ASSERT_EQ(kept->Height(), made->Height());
  for (int32_t y = 0; y < kept->Height(); ++y)
    for (int32_t x = 0; x < kept->Width(); ++x)
      ASSERT_EQ(kept->getColor(x, y), made->getColor(x, y)) << x << ", " << y;
}

}  // namespace

namespace {

// Writes the long timing record (MakeLongRecord) to the path QR_LONG_RECORD
// names; skipped without it, since making it takes a while.
TEST(LongRecord, IsWrittenWhereAsked) {
  const char* path = std::getenv("QR_LONG_RECORD");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "QR_LONG_RECORD names no file";
  ASSERT_TRUE(MakeLongRecord(path));
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
