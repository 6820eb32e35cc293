#include "main/app/renderRun.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "main/app/commandLine.h"
#include "main/app/modedef.h"
#include "gui/mainwindow/mainWindowRun.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/runMode.h"
#include "main/files/fileFormat.h"
#include "main/raster/warning.h"

namespace {

// A warning in a render run shows no box: while a record plays it ends the
// run with 10; outside playback it changes nothing.
class TRenderWarningSink final : public IWarningSink {
 public:
  explicit TRenderWarningSink(TDrawWindow*& window) : window_(window) {
    previous_ = SetWarningSink(this);
  }
  ~TRenderWarningSink() override { SetWarningSink(previous_); }
  TRenderWarningSink(const TRenderWarningSink&) = delete;
  TRenderWarningSink& operator=(const TRenderWarningSink&) = delete;

  void showWarning(std::string_view text) override {
    // No box: the text goes to the error stream, so a failed run says why.
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    if (window_ != nullptr && window_->isEventPlaying()) {
      window_->renderQuit(window_->eventPath, kRenderError);
    }
  }

 private:
  TDrawWindow*& window_;
  IWarningSink* previous_ = nullptr;
};

// The exit status says only that something was not written; the error
// stream says what, and why: a missing folder, or the system's reason.
void ReportFailedWrites(const TDrawWindow& window) {
  for (const TDrawWindow::SFailedWrite& failed : window.FailedWrites()) {
    const std::string& path = failed.path;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "could not write %s: the output folder %s %s\n", path.c_str(),
                   folder.string().c_str(),
                   std::filesystem::exists(folder, ec) ? "is not a folder" : "does not exist");
    } else if (failed.error != 0) {
      std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), std::strerror(failed.error));
    } else {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
    }
  }
}

// What a file the run cannot play is, by its extension, for the error
// stream.
std::string_view KindOfFile(frmtType kind) {
  switch (kind) {
    case frmtBMP:
      return "a BMP image";
    case frmtJPEG:
      return "a JPEG image";
    case frmtPNG:
      return "a PNG image";
    case frmtPSD:
      return "a PSD image";
    case frmtQRI:
      return "a document (.qri)";
    case frmtTBI:
      return "a version 1.1 document (.tbi)";
    default:
      return "a file of unknown kind";
  }
}

// The run's window is never activated: it holds the pixel writers' role for
// its playback, so that the record's strokes read the document's tones and
// mask as they did when painted, and gives it up before the window goes.
class TWriterRoleScope {
 public:
  explicit TWriterRoleScope(TDrawWindow& window) : window_(window) { window_.TakeWriterRole(); }
  ~TWriterRoleScope() { window_.ReleaseWriterRole(); }
  TWriterRoleScope(const TWriterRoleScope&) = delete;
  TWriterRoleScope& operator=(const TWriterRoleScope&) = delete;

 private:
  TDrawWindow& window_;
};

bool IsEventRecordKind(frmtType kind) {
  return kind == frmtQVS || kind == frmtQV3 || kind == frmtQV4 || kind == frmtQV5;
}

SRenderSettings RenderSettingsFromSwitches() {
  SRenderSettings settings;
  settings.RenderMode = RenderMode;
  settings.ViewerMode = ViewerMode;
  settings.RenderOutBmp = RenderOutBmp;
  settings.RenderOutJpeg = RenderOutJpeg;
  settings.RenderJpegQuality = RenderJpegQuality;
  settings.RenderOutPng = RenderOutPng;
  settings.RenderOutText = RenderOutText;
  settings.RenderOutputDir = RenderOutputDir;
  return settings;
}

}  // namespace

int32_t RunProgram(std::span<const std::string> args) {
  ResetCommandLineSwitches();
  const SCommandLine cl = ParseCommandLine(args);
  if (cl.startupError) {
    std::fprintf(stderr, "%s\n", cl.errorText.c_str());
    return kRenderError;
  }
  if (!RenderMode || ViewerMode) {
    // The windows: without a window system the run says so and ends, before
    // the toolkit would abort.
    if (!HasDisplay()) {
      std::fprintf(stderr,
                   "quillorama: no display ($DISPLAY and $WAYLAND_DISPLAY are unset); "
                   "-render plays a record without one\n");
      return ViewerMode ? kRenderError : 1;
    }
    SMainWindowArgs run;
    run.argv.emplace_back("quillorama");
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.files = cl.files;
    if (ViewerMode) {
      run.settings = RenderSettingsFromSwitches();
      run.viewerWaitSeconds = ViewerWaitSeconds;
    }
    return RunMainWindow(run);
  }
  if (cl.files.empty()) {
    // Nothing could ever end a run without a record: it ends at once.
    std::fprintf(stderr, "no event record given\n");
    return kRenderError;
  }

  // The recorder refuses protected records and shows no dialog in a render
  // run.
  const ScopedRunMode runMode(RunMode::kRender);
  SRenderSettings settings = RenderSettingsFromSwitches();

  TDrawWindow* playing = nullptr;
  TRenderWarningSink sink(playing);
  TDrawWindow window(settings);
  // Only the first file argument is opened: a run plays one record.
  const std::string& path = cl.files.front();
  const frmtType kind = FormatFromExtension(path);
  // ---- Version 1.1 records play as the window's own stream.
  if (kind == frmtTBV && window.paper() != nullptr) {
    playing = &window;
    const TWriterRoleScope role(window);
    if (window.openTBV(path)) {
      while (!window.closeRequested() && window.isEventPlaying()) {
        const int32_t before = window.eventPacket.Stream().m_position;
        window.playEventTBV();
        // A step that reads nothing waits for bytes that will never come.
        if (window.isEventPlaying() && window.eventPacket.Stream().m_position == before) {
          window.renderQuit(window.eventPath, kRenderError);
        }
      }
    }
    playing = nullptr;
    if (!window.closeRequested()) window.renderQuit(path, kRenderError);
    ReportFailedWrites(window);
    return window.resultCode();
  }
  // ---- end of version 1.1 records
  if (!IsEventRecordKind(kind) || window.paper() == nullptr) {
    // An image or a document: nothing to play here.
    if (window.paper() == nullptr) {
      std::fprintf(stderr, "%s: no memory for the document to play it on\n", path.c_str());
    } else {
      std::fprintf(stderr,
                   "%s is %.*s, not an event record: -render plays event records "
                   "(.qvs, .qv3, .qv4, .qv5, .jm3, .jm4, .jmv, .tbv)\n",
                   path.c_str(), int(KindOfFile(kind).size()), KindOfFile(kind).data());
    }
    window.renderQuit(path, kRenderError);
    ReportFailedWrites(window);
    return window.resultCode();
  }
  playing = &window;
  {
    const TWriterRoleScope role(window);
    if (window.openQVS(path)) {
      while (!window.closeRequested()) {
        const eEvPlayStat st = window.playEventQVS();
        if (st == epsWait) {
          // Nothing pauses an unattended run; a step that plays nothing
          // would otherwise repeat for ever.
          window.renderQuit(window.eventPath, kRenderError);
        }
      }
    }
  }
  playing = nullptr;
  if (!window.closeRequested()) window.renderQuit(path, kRenderError);
  ReportFailedWrites(window);
  return window.resultCode();
}
