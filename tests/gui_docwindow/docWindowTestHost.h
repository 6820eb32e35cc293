// A small host for the document window's own widget tests: a work area of
// document windows with a black pencil as the application shell, the tool
// window and the main window as test doubles that write down what the
// windows tell them (the pointer mode, the figure positions of the
// information view, the free transform's parameters). Activating a
// sub-window activates its document window, as the main window does.
#pragma once

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdint>
#include <optional>

#include "gui/docwindow/drawWindowWidget.h"
#include "main/brush/toolModel.h"
#include "main/paper/Paper.h"
#include "support/strokeShell.h"
#include "support/windowDoubles.h"

namespace docWindowTestHost {

// The tool window as the document window sees it: the pointer mode is the
// input's tool double's, and the transform's side is written down.
class CWindowTools final : public IDrawWindowTools {
 public:
  explicit CWindowTools(testsupport::CToolWindow& AInputTools) : FInput(AInputTools) {}

  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FInput.FToolSubMode(); }
  [[nodiscard]] TToolDetail ToolMode() const override { return FInput.detail; }
  [[nodiscard]] TDrawWindow* ShownWindow() const override { return shown; }
  void SetWindow(TDrawWindow* AWindow) override { shown = AWindow; }
  void SetToolSubMode(TToolSubKind ASubKind) override { FInput.mode = ASubKind; }
  void InitTransformParam(const sFPos& AAnchor) override {
    anchor = AAnchor;
    rotation = 0;
  }
  void setTransDat(const sFPos& AAnchor) override { anchor = AAnchor; }
  [[nodiscard]] Single FreeTransformRotation() const override { return rotation; }
  void SetFreeTransformRotation(Single ADegrees) override { rotation = ADegrees; }

  TDrawWindow* shown = nullptr;
  sFPos anchor{0, 0};
  Single rotation = 0;

 private:
  testsupport::CToolWindow& FInput;
};

class CHost {
 public:
  CHost() : shell_(4.0f), tools_(toolWindow_) {
    // A black pencil, as the tool window starts.
    shell_.stroke.SetDrawColor(0xFF000000u);
    shell_.stroke.setOpaque(1.0f);
    shell_.stroke.m_bUseTone = false;
    shell_.stroke.m_bDrawShape = false;
    toolWindow_.detail = tdPencil5;
    activation_ = QObject::connect(&area_, &QMdiArea::subWindowActivated, &area_, [this](QMdiSubWindow* sub) {
      auto* w = sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr;
      if (w == activated_) return;
      if (activated_ != nullptr) activated_->Window().FormDeactivate();
      activated_ = w;
      if (w != nullptr) {
        toolWindow_.input = &w->Window().Input();
        w->Window().FormActivate();
      }
    });
  }
  ~CHost() {
    // The windows go before the shell and the doubles they read.
    QObject::disconnect(activation_);
    activated_ = nullptr;
    for (QMdiSubWindow* sub : area_.findChildren<QMdiSubWindow*>()) delete sub;
  }
  CHost(const CHost&) = delete;
  CHost& operator=(const CHost&) = delete;

  [[nodiscard]] QMdiArea& Area() { return area_; }
  [[nodiscard]] testsupport::CToolWindow& ToolWindow() { return toolWindow_; }
  [[nodiscard]] CWindowTools& Tools() { return tools_; }
  [[nodiscard]] testsupport::CMainWindow& MainWindow() { return mainWindow_; }

  // A window with a new white paper of AWidth x AHeight; nullptr when it
  // cannot be made.
  TDrawWindowWidget* NewPaper(int32_t AWidth, int32_t AHeight) {
    auto* widget = new TDrawWindowWidget(settings_, tools_);
    widget->Window().SetInputServices(toolWindow_, mainWindow_);
    QMdiSubWindow* sub = TDrawWindowWidget::AddToArea(area_, *widget);
    sub->show();
    TDrawWindow& window = widget->Window();
    TPaper* paper = window.paper();
    if (paper == nullptr || !paper->eventEditCreate("doc", paper->getActiveFlow(), AWidth, AHeight,
                                                    350, false, false)) {
      delete sub;
      return nullptr;
    }
    (void)window.setModified(false);
    window.afterLoadFile();
    widget->formSizeCorrect(true, false);
    return widget;
  }

  // The pointer mode of a painting variant's stroke method (freehand or a
  // figure), as the tool window's method buttons choose it, taken up by the
  // active window.
  bool SelectDrawMode(TSubPaintMode AMode) {
    const TToolSubKind sk = SubPaintModeToSubKind(AMode);
    if (uint8_t(sk) == kNoValue || ToolDetailToFixedSubKind(toolWindow_.detail) != tskDrawLocus)
      return false;
    toolWindow_.mode = sk;
    if (activated_ != nullptr) {
      activated_->Window().Input().updateEventProcs(true);
      const TPoint p = activated_->CursorPos();
      activated_->Window().UpdateControls(p.x, p.y);
    }
    return true;
  }

  // The last figure position the information view was told of that kind.
  [[nodiscard]] std::optional<sFPos> InformationView(TInfomationViewOption AOption) const {
    for (auto it = toolWindow_.info.rbegin(); it != toolWindow_.info.rend(); ++it)
      if (it->option == AOption) return sFPos{it->x, it->y};
    return std::nullopt;
  }

 private:
  testsupport::CStrokeShell shell_;
  testsupport::CToolWindow toolWindow_;
  CWindowTools tools_;
  testsupport::CMainWindow mainWindow_;
  SRenderSettings settings_;
  TDrawWindowWidget* activated_ = nullptr;
  QMdiArea area_;
  QMetaObject::Connection activation_;
};

}  // namespace docWindowTestHost
