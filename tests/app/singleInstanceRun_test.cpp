// Two real starts of the built program: the first interactive one becomes
// the running instance, a second one hands its files over and ends with 1,
// without a window and without touching its preferences. Each runs on the
// offscreen platform with its own runtime folder and configuration folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gui/mainwindow/singleInstance.h"
#include "main/files/imageFile.h"
#include "main/raster/tmtc.h"
#include "support/programRun.h"

extern char** environ;

namespace singleInstanceRun_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the program starts under the sanitizers on a shared machine.
constexpr auto kWait = 120s;

// The environment without the window system's and the folders' variables,
// plus AExtra.
std::vector<std::string> Environment(const std::vector<std::string>& AExtra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
        entry.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), AExtra.begin(), AExtra.end());
  return env;
}

bool Running(pid_t APid) {
  int status = 0;
  return ::waitpid(APid, &status, WNOHANG) == 0;
}

// A white 24-bit BMP of 8 x 6 pixels.
void WriteBmp(const fs::path& APath) {
  constexpr uint32_t kWidth = 8, kHeight = 6, kRow = kWidth * 3;
  constexpr uint32_t kData = kRow * kHeight, kHeader = 54;
  std::vector<uint8_t> b(kHeader + kData, 0xFF);
  const auto put32 = [&b](size_t AAt, uint32_t AValue) {
    for (int i = 0; i < 4; ++i) b[AAt + i] = uint8_t(AValue >> (8 * i));
  };
  std::fill(b.begin(), b.begin() + kHeader, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(2, kHeader + kData);
  put32(10, kHeader);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  b[26] = 1;
  b[28] = 24;
  put32(34, kData);
  std::ofstream(APath, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               std::streamsize(b.size()));
}

std::string ReadText(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files a start run with QR_TEST_REPORT_OPENS=1 told it opened, in order.
std::vector<std::string> Opened(const std::string& AErrors) {
  std::vector<std::string> files;
  size_t at = 0;
  while (at < AErrors.size()) {
    size_t end = AErrors.find('\n', at);
    if (end == std::string::npos) end = AErrors.size();
    const std::string line = AErrors.substr(at, end - at);
    if (line.rfind("opened ", 0) == 0) files.push_back(line.substr(7));
    at = end + 1;
  }
  return files;
}

class SingleInstanceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("single_instance_run_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(dir_ / "first");
    fs::create_directories(dir_ / "second");
  }
  void TearDown() override {
    if (first_ > 0) {
      ::kill(first_, SIGKILL);
      int status = 0;
      (void)::waitpid(first_, &status, 0);
    }
    fs::remove_all(dir_);
  }

  std::vector<std::string> Env(const char* AConfig) const {
    return Environment({"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                        "XDG_CONFIG_HOME=" + (dir_ / AConfig).string()});
  }

  // Whether the first start answers the query as an interactive instance,
  // waited for up to kWait.
  bool WaitForInstance() const {
    const std::string socket = InstanceSocketPath((dir_ / "run").string());
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < deadline && Running(first_)) {
      TInstanceConnection connection;
      if (fs::exists(socket) && FindRunningInstance(socket, 5000, connection)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  fs::path dir_;
  pid_t first_ = -1;
};

TEST_F(SingleInstanceRun, ASecondStartHandsItsFilesToTheFirstAndEnds) {
  // Two pictures the first instance opens as they come.
  for (const char* name : {"one.bmp", "two.bmp"}) {
    WriteBmp(dir_ / name);
    ASSERT_NE(LoadImageFile((dir_ / name).string()), nullptr);
  }
  // The first tells each file it opens on its error stream.
  std::vector<std::string> firstEnv = Env("first");
  firstEnv.push_back("QR_TEST_REPORT_OPENS=1");
  first_ = testsupport::StartProgram({}, firstEnv, dir_ / "first.txt");
  ASSERT_GT(first_, 0);
  ASSERT_TRUE(WaitForInstance()) << ReadText(dir_ / "first.txt");

  // Each file is answered once the first has opened it; the second start
  // ends with 1 and writes no preferences.
  const pid_t second =
      testsupport::StartProgram({(dir_ / "one.bmp").string(), (dir_ / "two.bmp").string()}, Env("second"),
            dir_ / "second.txt");
  ASSERT_GT(second, 0);
  EXPECT_EQ(testsupport::FinishProgram(second, kWait), 1) << ReadText(dir_ / "second.txt");
  EXPECT_TRUE(fs::is_empty(dir_ / "second"));
  // Both files opened in the first, in order, before their answers came.
  EXPECT_EQ(Opened(ReadText(dir_ / "first.txt")),
            (std::vector<std::string>{(dir_ / "one.bmp").string(), (dir_ / "two.bmp").string()}));
  // No file: the running instance comes to the front.
  const pid_t third = testsupport::StartProgram({}, Env("second"), dir_ / "third.txt");
  ASSERT_GT(third, 0);
  EXPECT_EQ(testsupport::FinishProgram(third, kWait), 1) << ReadText(dir_ / "third.txt");
  EXPECT_TRUE(fs::is_empty(dir_ / "second"));

  // The first goes on and still answers.
  EXPECT_TRUE(Running(first_)) << ReadText(dir_ / "first.txt");
  EXPECT_TRUE(WaitForInstance());
}

// A listener on APath that answers the query and the first file as an
// interactive instance would, then hangs up: a hand-over broken off after
// one file. The descriptor, or -1.
int ListeningSocket(const std::string& APath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, APath.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void AnswerQueryAndFirstFile(int AListener) {
  const int peer = ::accept(AListener, nullptr, nullptr);
  if (peer < 0) return;
  for (uint32_t reply : {kInteractiveReply, kDoneReply}) {
    std::string header(kInstanceFrameHeader, '\0');
    if (::recv(peer, header.data(), header.size(), MSG_WAITALL) != ssize_t(header.size())) break;
    std::string payload(DecodeReply(std::string_view(header).substr(4, 4)), '\0');
    if (!payload.empty() &&
        ::recv(peer, payload.data(), payload.size(), MSG_WAITALL) != ssize_t(payload.size()))
      break;
    const std::string answer = EncodeReply(reply);
    if (::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size())) break;
  }
  ::close(peer);
}

TEST_F(SingleInstanceRun, AStartWhoseHandOverBrokeOffOpensOnlyTheFilesNotYetOpened) {
  for (const char* name : {"one.bmp", "two.bmp"}) WriteBmp(dir_ / name);
  TInstanceMutex holder;
  std::string error;
  ASSERT_EQ(holder.Claim((dir_ / "run").string(), error), 0) << error;
  const int listener = ListeningSocket(InstanceSocketPath((dir_ / "run").string()));
  ASSERT_GE(listener, 0);
  std::thread answering(AnswerQueryAndFirstFile, listener);

  std::vector<std::string> env = Env("first");
  env.push_back("QR_TEST_REPORT_OPENS=1");
  first_ = testsupport::StartProgram({(dir_ / "one.bmp").string(), (dir_ / "two.bmp").string()}, env,
                 dir_ / "first.txt");
  ASSERT_GT(first_, 0);
  answering.join();
  ::close(listener);
  // The start goes on as a window of its own and opens the file the other
  // instance did not acknowledge, and only that one.
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (std::chrono::steady_clock::now() < deadline && Running(first_) &&
         Opened(ReadText(dir_ / "first.txt")).empty())
    std::this_thread::sleep_for(50ms);
  const std::string errors = ReadText(dir_ / "first.txt");
  EXPECT_TRUE(Running(first_)) << errors;
  EXPECT_EQ(Opened(errors), std::vector<std::string>{(dir_ / "two.bmp").string()}) << errors;
}

}  // namespace singleInstanceRun_test
