#include "gui/mainwindow/mainWindowRun.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/fileDialogs.h"
#include "gui/forms/messageDlgs.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainStartup.h"
#include "gui/mainwindow/singleInstance.h"
#include "gui/widgets/qrUIUnit.h"
#include "gui/widgets/toolkitQt.h"
#include "main/events/runMode.h"
#include "main/shell/appProfile.h"
#include "main/ui/settingsStore.h"

namespace {

bool EnvSet(const char* AName) {
  const char* value = std::getenv(AName);
  return value != nullptr && *value != '\0';
}

// A warning in a viewer run shows no box: while the active window plays it
// ends the run with 10; outside playback it is dropped.
class TViewerWarningSink final : public IWarningSink {
 public:
  explicit TViewerWarningSink(TMainForm*& AForm) : FForm(AForm) {}
  void showWarning(std::string_view AText) override {
    std::fprintf(stderr, "%.*s\n", int(AText.size()), AText.data());
    TDrawWindowWidget* w = FForm != nullptr ? FForm->AC() : nullptr;
    if (w != nullptr && w->Window().isEventPlaying())
      w->Window().renderQuit(w->Window().eventPath, kRenderError);
  }

 private:
  TMainForm*& FForm;
};

class TQtStartup final : public IStartupSteps {
 public:
  explicit TQtStartup(const SMainWindowArgs& AArgs) : FArgs(AArgs), FFiles(AArgs.files) {
    for (const std::string& a : FArgs.argv) FArgv.push_back(const_cast<char*>(a.c_str()));
    if (FArgv.empty()) FArgv.push_back(const_cast<char*>("quillorama"));
    FArgc = int(FArgv.size());
    FArgv.push_back(nullptr);
  }

  void InitialiseUnits() override {
    FApp = std::make_unique<QApplication>(FArgc, FArgv.data());
    // The toolkit's window-system parts (the appearance's place in the
    // application's hooks, the hidden capture edits) before anything that
    // hooks the application after them.
    InstallToolkitQt();
    for (const SUnitInitialisation& u : UnitInitialisations()) {
      if (u.init != nullptr) (void)u.init();
    }
  }
  // An interactive run hands its files to a running instance and ends, or
  // becomes the first instance; render and viewer runs never claim it.
  int32_t ParseCommandLine() override {
    if (FArgs.settings.RenderMode) return 0;
    // A hand-over broken off part-way leaves this start only the files the
    // running instance has not opened.
    return HandOverToRunningInstance(FArgs.files, FMutex, {}, &FFiles);
  }
  bool StartApplication() override { return LoadAppProfile(); }
  void CreateMainForm() override {
    const bool viewer = FArgs.settings.RenderMode;
    if (viewer) {
      FRunMode = std::make_unique<ScopedRunMode>(RunMode::kViewer);
      FPreviousSink = SetWarningSink(&FViewerSink);
      FViewerSinkSet = true;
    } else {
      (void)InstallWarningBoxes(false);
    }
    InstallFileDialogs();
    SMainFormStart start;
    start.files = FFiles;
    start.settings = FArgs.settings;
    start.viewerWaitSeconds = FArgs.viewerWaitSeconds;
    start.recentFilesStore = ShellSettingsPath();
    FForm = std::make_unique<TMainForm>(std::move(start));
    FFormPtr = FForm.get();
    if (FMutex.Held()) (void)FForm->ListenForOtherStarts(std::move(FMutex));
    FForm->show();
  }
  int32_t RunMessageLoop() override {
    (void)QApplication::exec();
    return FForm->ExitCode();
  }
  bool FinishApplication() override { return SaveAppProfile(); }
  void ReleaseInstanceMutex() override {
    if (FForm != nullptr) FForm->ReleaseInstanceMutex();
    FMutex.Release();
  }
  void DestroyMainForm() override {
    FFormPtr = nullptr;
    FForm.reset();
  }
  void FinaliseUnits() override {
    if (FViewerSinkSet) SetWarningSink(FPreviousSink);
    RemoveWarningBoxes();
    FRunMode.reset();
    EndQrUIUnit();
    FApp.reset();
  }

 private:
  const SMainWindowArgs& FArgs;
  // The files this start opens itself.
  std::vector<std::string> FFiles;
  // The first instance's claim until the main window's server takes it.
  TInstanceMutex FMutex;
  std::vector<char*> FArgv;
  int FArgc = 0;
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<TMainForm> FForm;
  TMainForm* FFormPtr = nullptr;
  std::unique_ptr<ScopedRunMode> FRunMode;
  TViewerWarningSink FViewerSink{FFormPtr};
  IWarningSink* FPreviousSink = nullptr;
  bool FViewerSinkSet = false;
};

}  // namespace

bool HasDisplay() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("QT_QPA_PLATFORM");
}

int32_t RunMainWindow(const SMainWindowArgs& AArgs) {
  TQtStartup steps(AArgs);
  return RunStartup(steps);
}
