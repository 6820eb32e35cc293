// From the start of the program to the first paint of its main window. Each
// iteration starts a fresh process (this program again, in its child role),
// which runs the program's window run as main/app starts it: the
// application object (the window system's connection), the units'
// initialisations, the preferences loaded, the main window made and shown,
// until its first paint has reached the window system. The child takes the
// time there, tells it through a pipe, closes the window and shuts down
// untimed. The preferences and the runtime folder are in a fresh temporary
// folder. Run it on a display, as a user starts the program, e.g. under
// xvfb-run; on Qt's offscreen platform without one.
//
// Goal: under 300 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainWindowRun.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Set in the child's environment: the file descriptor it writes its time to.
constexpr const char* kChildVariable = "QR_MAINWINDOW_START_CHILD";

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int gReportFd = -1;
bool gPainted = false;

// On the application: the main window's first paint event; once the event
// loop comes back from painting (the backing store flushed to the window
// system), the time is told and the window closed.
class TFirstPaintFilter final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint && !gPainted) {
      if (auto* form = dynamic_cast<TMainForm*>(AWatched)) {
        gPainted = true;
        QTimer::singleShot(0, form, [form] {
          const int64_t at = NowNs();
          (void)!::write(gReportFd, &at, sizeof at);
          form->close();
        });
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }
};

// Runs in the application object's constructor: the filter, and a guard
// that ends a run whose window never paints.
void InstallFirstPaintFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new TFirstPaintFilter(app));
  QTimer::singleShot(20000, app, [] {
    if (!gPainted) QCoreApplication::exit(1);
  });
}

// The child role, taken before the benchmarks' main when the variable is set.
const bool gChild = [] {
  const char* fd = std::getenv(kChildVariable);
  if (fd == nullptr) return false;
  gReportFd = std::atoi(fd);
  qAddPreRoutine(&InstallFirstPaintFilter);
  SMainWindowArgs args;
  args.argv = {"quillorama"};
  const int32_t code = RunMainWindow(args);
  ::_exit(gPainted ? code : 1);
  return true;
}();

// The environment of the children: preferences and runtime folder in ADir,
// the offscreen platform when there is no display.
std::vector<std::string> ChildEnvironment(const fs::path& ADir, int AFd) {
  std::vector<std::string> env;
  bool platform = false, display = false;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 && entry.size() > 16) platform = true;
    if (entry.rfind("DISPLAY=", 0) == 0 && entry.size() > 8) display = true;
    env.push_back(entry);
  }
  if (!platform && !display) env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("XDG_CONFIG_HOME=" + (ADir / "config").string());
  env.push_back("XDG_RUNTIME_DIR=" + (ADir / "runtime").string());
  env.push_back(std::string(kChildVariable) + "=" + std::to_string(AFd));
  return env;
}

void BM_MainWindowStartToFirstPaint(benchmark::State& state) {
  (void)gChild;
  const fs::path dir =
      fs::temp_directory_path() / ("qr_mainWindowStart_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  for (auto _ : state) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    std::vector<std::string> env = ChildEnvironment(dir, pipeFds[1]);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{self.data(), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int64_t start = NowNs();
    const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    int64_t painted = 0;
    const bool told = spawned == 0 && ::read(pipeFds[0], &painted, sizeof painted) == sizeof painted;
    ::close(pipeFds[0]);
    int status = 0;
    if (spawned == 0) (void)::waitpid(pid, &status, 0);
    if (!told) {
      state.SkipWithError("the main window never painted");
      break;
    }
    state.SetIterationTime(double(painted - start) * 1e-9);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_MainWindowStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
