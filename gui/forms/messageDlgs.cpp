#include "gui/forms/messageDlgs.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "gui/base/messageBoxes.h"
#include "main/raster/warning.h"
#include "main/shell/modeDefs.h"
#include "main/system/appName.h"

namespace {

QApplication* WidgetApp() {
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// True on the thread the application object lives on; false without one.
bool OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Runs the call on the main thread: at once there, else queued to the
// application object, the caller not waiting (the main thread may be waiting
// for the caller). False when there is no application to run it.
bool RunOnMainThread(std::function<void()> call) {
  QApplication* app = WidgetApp();
  if (app == nullptr) return false;
  if (QThread::currentThread() == app->thread()) {
    call();
    return true;
  }
  return QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void WriteToErrorStream(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fprintf(stderr, "%.*s\n", int(utf8.size()), utf8.constData());
  std::fflush(stderr);
}

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
  }
  return nullptr;
}

QString ProgramName() {
  return QString::fromUtf8(ApplicationName.data(), qsizetype(ApplicationName.size()));
}

// On the main thread.
void ShowWarningHere(const QString& text, QWidget* owner, const QString& caption) {
  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Warning;
  request.Caption = caption.isEmpty() ? QString::fromStdString(WarningCaption()) : caption;
  request.Text = text;
  request.Buttons = mbOK;
  request.Default = mrOk;
  request.Owner = owner;
  if (request.Owner == nullptr) request.Owner = QApplication::activeWindow();
  if (request.Owner == nullptr) request.Owner = MainWindow();
  (void)MessageBoxes().Show(request);
}

std::atomic<bool> g_installed{false};

class TWarningBoxSink final : public IWarningSink {
 public:
  void showWarning(std::string_view utf8) override {
    if (!g_installed.load()) {
      // Put back by a collector made while the boxes were in and destroyed
      // after they went: handing the text to ::ShowWarning would come back
      // here for ever, so it goes to the sink the boxes replaced.
      if (Previous != nullptr) {
        Previous->showWarning(utf8);
      } else {
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fputc('\n', stderr);
      }
      return;
    }
    ShowWarningBox(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  }
  // The sink the boxes replaced; kept after removal for the case above.
  IWarningSink* Previous = nullptr;
};

TWarningBoxSink g_sink;

}  // namespace

bool InstallWarningBoxes(bool headlessRun) {
  if (headlessRun || WidgetApp() == nullptr || !OnMainThread()) return false;
  if (g_installed.load()) return true;
  g_sink.Previous = SetWarningSink(&g_sink);
  g_installed.store(true);
  return true;
}

void RemoveWarningBoxes() {
  if (!g_installed.load()) return;
  SetWarningSink(g_sink.Previous);
  g_installed.store(false);
}

bool WarningBoxesInstalled() {
  return g_installed.load();
}

void ShowWarning(const QString& text) {
  ShowWarningBox(text);
}

void ShowWarningBox(const QString& text, QWidget* owner, const QString& caption) {
  if (!g_installed.load()) {
    // A headless run: its own sink decides (the render run's ends a playing
    // run and shows nothing).
    const QByteArray utf8 = text.toUtf8();
    ::ShowWarning(std::string_view(utf8.constData(), size_t(utf8.size())));
    return;
  }
  if (OnMainThread()) {
    ShowWarningHere(text, owner, caption);
    return;
  }
  // Shown when the main thread gets to it, by the state of that moment: once
  // the boxes are gone (the program closing) the text goes to the sink then
  // installed.
  if (!RunOnMainThread([text, caption] { ShowWarningBox(text, nullptr, caption); })) {
    WriteToErrorStream(text);
  }
}

void ShowInformation(const QString& text) {
  const bool queued = RunOnMainThread([text] {
    TMessageBoxRequest request;
    request.Kind = TMessageBoxKind::Information;
    request.Caption = ProgramName();
    request.Text = text;
    request.Buttons = mbOK;
    request.Default = mrOk;
    (void)MessageBoxes().Show(request);
  });
  if (!queued) WriteToErrorStream(text);
}

TModalResult ConfirmWithButtons(const QString& text, uint32_t buttons) {
  // A question needs its answer at once: only the main thread can ask it.
  if (!OnMainThread() || WidgetApp() == nullptr) return mrCancel;
  static constexpr struct {
    uint32_t confirm;
    uint32_t box;
  } kButtons[] = {
      {cbYes, mbYes},     {cbNo, mbNo},       {cbOK, mbOK},         {cbCancel, mbCancel},
      {cbAbort, mbAbort}, {cbRetry, mbRetry}, {cbIgnore, mbIgnore},
  };
  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Confirmation;
  request.Caption = ProgramName();
  request.Text = text;
  request.Buttons = 0;
  for (const auto& b : kButtons) {
    if ((buttons & b.confirm) != 0) request.Buttons |= b.box;
  }
  if (request.Buttons == 0) request.Buttons = mbOK;
  return MessageBoxes().Show(request);
}

TModalResult ConfirmYesNoCancel(const QString& text) {
  return ConfirmWithButtons(text, cbYes | cbNo | cbCancel);
}

TModalResult AskWarningYesNoCancel(const QString& text, const QString& yesText,
                                   const QString& noText, QWidget* owner) {
  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Warning;
  request.Caption = QString::fromStdString(WarningCaption());
  request.Text = text;
  request.Buttons = mbYes | mbNo | mbCancel;
  request.Default = mrCancel;
  request.Owner = owner;
  request.YesText = yesText;
  request.NoText = noText;
  return MessageBoxes().Show(request);
}
