// The join tests' fixture: a tool window over the dock tests' main window,
// and a document window of its own that it shows and paints for, with the
// tool window's stroke and renderers as the application shell, as the main
// window has them. The preferences come back as they were after each test.
#pragma once

#include <QCoreApplication>
#include <QRect>
#include <memory>

#include "dockTestSupport.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/docwindow/windowView.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/shell/appProfile.h"
#include "tests/support/scopedAppProfile.h"
#include "tests/support/windowDoubles.h"

namespace toolwindowjoin {

using AppProfileScope = testsupport::ScopedAppProfile;

// The documents paint with the tool window's stroke and renderers.
class ToolShell final : public IAppShell {
 public:
  explicit ToolShell(TToolForm& ATool) : T(ATool) {}
  [[nodiscard]] TStroke* GetStroke() const override { return &T.Stroke(); }
  [[nodiscard]] CPenRender* GetPenRender() const override { return &T.PenRender(); }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return &T.PenRender5(); }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return T.SelectedNib(); }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return &T.ToneMngr(); }
  [[nodiscard]] CGradMngr* GetGradMngr() const override { return &T.GradMngr(); }
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override { return 100; }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return 0; }

 private:
  TToolForm& T;
};

// A fixture sets its own preferences, then calls this SetUp.
class ToolWindowJoinTest : public docktest::DockTest {
 protected:
  AppProfileScope profile;
  std::unique_ptr<TToolForm> tool;

  void SetUp() override {
    AppProfile().DrawToolAutoSave = false;
    tool = CreateToolForm(mainWindow, TToolFormLinks{});
    ASSERT_NE(tool, nullptr);
    tool->ResetPosition(QRect(20, 10, 760, 580));
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    if (tool != nullptr) tool->SetWindow(nullptr);
    window.reset();
    if (shell != nullptr) (void)SetAppShell(previousShell);
    FreeToolForm(tool);
    docktest::FreeRemoved();
  }

  TToolViews& V() const { return tool->Views(); }

  // A document window of 120 x 90 white pixels at 100 %, shown by the tool
  // window; APaintParam also hands it the tool window's paint parameters.
  void OpenWindow(bool APaintParam) {
    shell = std::make_unique<ToolShell>(*tool);
    previousShell = SetAppShell(shell.get());
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(viewHost);
    window->SetSurface(surface);
    window->SetTools(*tool);
    window->SetInputServices(*tool, mainServices);
    TPaper& p = *window->paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 120, 90, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    viewHost.size = sSize{200, 160};
    window->View().FormResize();
    window->View().ZoomReset(false);
    ASSERT_EQ(window->zoom(), 1.0);
    tool->SetWindow(window.get());
    if (APaintParam) tool->DispatchPaintParam();
    window->Input().updateEventProcs(false);
  }

  SRenderSettings settings;
  testsupport::CViewHost viewHost;
  testsupport::CSurface surface;
  testsupport::CMainWindow mainServices;
  std::unique_ptr<ToolShell> shell;
  IAppShell* previousShell = nullptr;
  std::unique_ptr<TDrawWindow> window;
};

}  // namespace toolwindowjoin
