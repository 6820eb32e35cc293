// The built program's window runs as a user starts them: a viewer run plays
// the bundled sample in its window, writes what was asked, saves the
// preferences and exits with the result code; without a display the program
// says so in one line and ends.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "main/files/imageFile.h"
#include "main/raster/tmtc.h"
#include "support/programRun.h"

extern char** environ;

namespace viewerRun_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the program runs under the sanitizers on a shared machine.
constexpr auto kWait = 120s;

// The environment without the window system's variables, plus AExtra.
std::vector<std::string> Environment(const std::vector<std::string>& AExtra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), AExtra.begin(), AExtra.end());
  return env;
}

// The program's exit status (-1: not started, no exit, or still running
// after kWait, when it is killed); its error stream into AErrors.
int RunProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv,
               const fs::path& AErrors) {
  return testsupport::RunProgram(AArgs, AEnv, AErrors, kWait);
}

std::string ReadText(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("viewer_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    fs::copy_file(fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5",
                  dir_ / "sample.qv5");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ViewerRun, TheSamplePlaysInTheWindowAndTheRunEndsWithItsCode) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const std::vector<std::string> env =
      Environment({"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir_ / "config").string()});
  ASSERT_EQ(RunProgram({"-viewer", "-t0", "-png", "-w1234", "-o" + out.string(),
                 (dir_ / "sample.qv5").string()},
                env, dir_ / "errors.txt"),
            8)
      << ReadText(dir_ / "errors.txt");
  // The picture of the record, as the render run gives it.
  const std::unique_ptr<TMTC> kept =
      LoadImageFile((fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.png").string());
  const std::unique_ptr<TMTC> shown = LoadImageFile((out / "sample.png").string());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Width(), kept->Width());
  ASSERT_EQ(shown->Height(), kept->Height());
  // The preferences were saved at the end.
  EXPECT_TRUE(fs::exists(dir_ / "config" / "quillorama" / "quillorama.conf"));
}

TEST_F(ViewerRun, AViewerRunOfAMissingRecordEndsWith10AndItsMarker) {
  const std::vector<std::string> env =
      Environment({"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir_ / "config").string()});
  EXPECT_EQ(RunProgram({"-viewer", "-o" + dir_.string(), (dir_ / "missing.qv5").string()}, env,
                dir_ / "errors.txt"),
            10);
  EXPECT_TRUE(fs::exists(dir_ / "missing.bad"));
}

TEST_F(ViewerRun, WithoutADisplayTheProgramSaysSoInOneLine) {
  const std::vector<std::string> env =
      Environment({"XDG_CONFIG_HOME=" + (dir_ / "config").string()});
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, 1},
      {{(dir_ / "sample.qv5").string()}, 1},
      {{"-viewer", (dir_ / "sample.qv5").string()}, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunProgram(c.args, env, dir_ / "errors.txt"), c.code);
    const std::string errors = ReadText(dir_ / "errors.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
  }
  // Nothing was loaded or saved.
  EXPECT_FALSE(fs::exists(dir_ / "config" / "quillorama"));
}

}  // namespace viewerRun_test
