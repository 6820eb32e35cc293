// A process for the single-instance tests, which need two real ones.
//   serve <interactive|viewer|render> <folder>
//       plays the running instance: claims the mutex in folder, listens, says
//       "ready" and then one line per host call ("open <path>", "front",
//       "refused <text>") until it is killed;
//   second <folder> <file>...
//       plays an interactive start: hands the files over; when that ends the
//       program (result 1) it exits 1 at once, else it starts as the program
//       does, loading and saving the preferences, and exits 0.
// Every line is written at once, so the test reads it while this runs.
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "gui/mainwindow/singleInstance.h"
#include "main/shell/appProfile.h"

namespace {

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class TPrintingHost final : public ISingleInstanceHost {
 public:
  bool OpenHandedOverFile(const std::string& path) override {
    Say("open " + path);
    return true;
  }
  void BringToFront() override { Say("front"); }
  void ReportRefusedMessage(const std::string& text) override { Say("refused " + text); }
};

int Serve(int argc, char** argv) {
  const std::string modeName = argv[2];
  const TInstanceMode mode = modeName == "viewer"   ? TInstanceMode::Viewer
                             : modeName == "render" ? TInstanceMode::Render
                                                    : TInstanceMode::Interactive;
  QCoreApplication app(argc, argv);
  SHandOverOptions options;
  options.folder = argv[3];
  TInstanceMutex mutex;
  const int claim = HandOverToRunningInstance({}, mutex, options);
  if (claim != 0) {
    Say("claim " + std::to_string(claim));
    return 2;
  }
  TPrintingHost host;
  TSingleInstanceServer server(mode, host);
  std::string error;
  if (!server.Listen(std::move(mutex), error)) {
    Say("listen " + error);
    return 2;
  }
  Say("ready");
  return app.exec();
}

int Second(int argc, char** argv) {
  SHandOverOptions options;
  options.folder = argv[2];
  const std::vector<std::string> files(argv + 3, argv + argc);
  TInstanceMutex mutex;
  const int result = HandOverToRunningInstance(files, mutex, options);
  Say("result " + std::to_string(result));
  if (result > 0) return 1;
  LoadAppProfile();
  return SaveAppProfile() ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "serve" && argc == 4) return Serve(argc, argv);
  if (what == "second" && argc >= 3) return Second(argc, argv);
  std::cerr << "usage: serve <interactive|viewer|render> <folder> | second <folder> <file>...\n";
  return 2;
}
