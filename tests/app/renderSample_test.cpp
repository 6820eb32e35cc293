// The built program against the picture kept in the repository: the bundled
// sample record, rendered by `quillorama -render -png` as a user runs it,
// must give resources/samples/sample.png pixel for pixel. A change that moves
// recording and replay alike changes the rendered picture and fails here.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/files/imageFile.h"
#include "main/raster/tmtc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with args and answers its exit status, -1 when it could
// not be started or did not exit.
int RunBuiltProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = QR_PROGRAM_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(RenderSample, TheProgramRendersTheBundledSampleToTheKeptPicture) {
  const fs::path samples = fs::path(QR_SOURCE_DIR) / "resources" / "samples";
  const fs::path out = fs::path(::testing::TempDir()) / ("render_sample_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  ASSERT_EQ(RunBuiltProgram({"-render", "-png", "-o" + out.string(), (samples / "sample.qv5").string()}),
            8);

  const std::unique_ptr<TMTC> kept = LoadImageFile((samples / "sample.png").string());
  const std::unique_ptr<TMTC> rendered = LoadImageFile((out / "sample.png").string());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(rendered, nullptr);
  ASSERT_EQ(rendered->Width(), kept->Width());
  ASSERT_EQ(rendered->Height(), kept->Height());
  int64_t differing = 0;
  std::string first;
  for (int32_t y = 0; y < kept->Height(); ++y) {
    for (int32_t x = 0; x < kept->Width(); ++x) {
      if (rendered->getColor(x, y) == kept->getColor(x, y)) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %08X, kept %08X", x, y,
                      rendered->getColor(x, y), kept->getColor(x, y));
        first = text;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << first;
  fs::remove_all(out);
}

}  // namespace
