// The real tool window with its palettes and views laid out, a document
// window attached, as a user's clicks reach it: the cost a user waits for
// between the click and the next stroke.
//  - A tool change by a tool button (pencil and eraser in turn): the tool
//    change with its variant's brush written and pushed into the stroke
//    state, both renderers and the document window, the tool strip's
//    buttons, glyphs, the option caption and the lists refreshed.
//  - One brush parameter push by the opacity edit (1..100 %, never the value
//    there was): the value model changed, the working brush written, the
//    brush pushed into the stroke state, the renderers and the document
//    window's stroke parameters. The classic option layout is used, whose
//    edit pushes through the dispatch itself.
//  - An option-view switch between two pointer modes: the pencil and the
//    fill rectangle in turn, by their menu items; the brush frame and the
//    fill-figure frame shown, filled and hidden in turn.
//  - A tool switch by key (pencil and eraser in turn, each key pressed and
//    released before the hold time): the key's command looked up in the
//    default shortcut bindings, the tool change as by the button, the hold
//    timer started and stopped.
//  - One brush-frame value change: the frame's radius row set (1..100 px,
//    never the value there was), the value reported, the working brush
//    written, the frame refilled and the brush pushed.
// range(0) = 1 lets the event loop run after each change, so the views the
// change marked dirty repaint (on Qt's offscreen platform unless a display
// is set); 0 measures the change alone.
#include <benchmark/benchmark.h>

#include <QRect>
#include <QWidget>
#include <memory>

#include "bench/support/qtBench.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/numMngr.h"

namespace {

using qtbench::RunEvents;

class TBenchHost final : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1280, 800}; }
};

class TBenchSurface final : public IDrawWindowSurface {};

// The main window stand-in, the tool window in its default layout beside
// it, and a document window of 1024 x 768 at the newest paint level
// attached to the tool window.
struct TRig {
  // The application before any widget.
  testsupport::QtAppFirst app;
  QWidget mainWindow;
  // The default key bindings.
  CShortCutMngr shortCuts;
  std::unique_ptr<TToolForm> tool;
  SRenderSettings settings;
  TBenchHost host;
  TBenchSurface surface;
  std::unique_ptr<TDrawWindow> window;
  bool ready = false;

  TRig() {
    mainWindow.setGeometry(0, 0, 1280, 800);
    mainWindow.show();
    shortCuts.initShortCutAll();
    TToolFormLinks links;
    links.ShortCuts = [this]() -> const CShortCutMngr* { return &shortCuts; };
    tool = CreateToolForm(mainWindow, std::move(links));
    tool->ResetPosition(QRect(0, 0, 1280, 800));
    tool->setLastTools();
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(host);
    window->SetSurface(surface);
    window->SetTools(*tool);
    TPaper* paper = window->paper();
    ready = paper != nullptr &&
            paper->eventEditCreate("/bench/toolForm.qvs", paper->FlowImage(), 1024, 768, 350,
                                   false, false) &&
            paper->startPaintModeQR5();
    if (!ready) return;
    window->View().FormResize();
    tool->SetWindow(window.get());
    RunEvents();
  }
  ~TRig() {
    tool->SetWindow(nullptr);
    FreeToolForm(tool);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A press on the tool's button, as the strip reports it.
  void PressToolButton(TToolKind AKind) {
    TToolViews& v = tool->Views();
    v.Events().ToolButtonDown(AKind, *v.GetToolButton(AKind));
  }
};

void BM_ToolFormToolChange(benchmark::State& state) {
  TRig rig;
  if (!rig.ready) {
    state.SkipWithError("no document");
    return;
  }
  const bool paint = state.range(0) != 0;
  rig.PressToolButton(tkEraser);
  rig.PressToolButton(tkPencil);
  if (ToolDetailToToolKind(rig.tool->ToolMode()) != tkPencil) {
    state.SkipWithError("the pencil's button chose no pencil");
    return;
  }
  bool eraser = false;
  for (auto _ : state) {
    eraser = !eraser;
    rig.PressToolButton(eraser ? tkEraser : tkPencil);
    if (paint) RunEvents();
    benchmark::ClobberMemory();
  }
  if (ToolDetailToToolKind(rig.tool->ToolMode()) != (eraser ? tkEraser : tkPencil))
    state.SkipWithError("the buttons changed no tool");
}
BENCHMARK(BM_ToolFormToolChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToolFormKeySwitch(benchmark::State& state) {
  TRig rig;
  if (!rig.ready) {
    state.SkipWithError("no document");
    return;
  }
  const bool paint = state.range(0) != 0;
  // A and S: the pencil's and the eraser's keys.
  const auto tap = [&](uint16_t AKey) {
    rig.tool->HookKey();
    const bool consumed = rig.tool->ProcessKey(AKey, 0);
    rig.tool->UnhookKey();
    return consumed;
  };
  if (!tap('S') || ToolDetailToToolKind(rig.tool->ToolMode()) != tkEraser || !tap('A') ||
      ToolDetailToToolKind(rig.tool->ToolMode()) != tkPencil) {
    state.SkipWithError("the keys chose no tool");
    return;
  }
  bool eraser = false;
  for (auto _ : state) {
    eraser = !eraser;
    (void)tap(eraser ? 'S' : 'A');
    if (paint) RunEvents();
    benchmark::ClobberMemory();
  }
  if (ToolDetailToToolKind(rig.tool->ToolMode()) != (eraser ? tkEraser : tkPencil))
    state.SkipWithError("the keys changed no tool");
}
BENCHMARK(BM_ToolFormKeySwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToolFormOpacityPush(benchmark::State& state) {
  TRig rig;
  if (!rig.ready) {
    state.SkipWithError("no document");
    return;
  }
  const bool paint = state.range(0) != 0;
  rig.tool->ModeState().SetUseOldOptionView(true);
  TNumMngr& opacity = rig.tool->Dispatch().NumToolDens;
  // The push reaches the document window's stroke parameters.
  opacity.SetValue(37);
  const CStrokeMngr5* strokes = rig.window->paper()->StrokeMngr5();
  if (strokes == nullptr || strokes->param().opaque != 370) {
    state.SkipWithError("the opacity edit reached no document window");
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    opacity.SetValue(float(1 + (i++ % 100)));
    if (paint) RunEvents();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ToolFormOpacityPush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OptionViewSwitch(benchmark::State& state) {
  TRig rig;
  if (!rig.ready) {
    state.SkipWithError("no document");
    return;
  }
  const bool paint = state.range(0) != 0;
  TToolViews& v = rig.tool->Views();
  QWidget& brush = v.OptionFrame(0);
  QWidget& fill = v.OptionFrame(1);
  if (!rig.tool->SelectTool(tdFillRectangle) || brush.isVisible() || !fill.isVisible() ||
      !rig.tool->SelectTool(tdPencil5) || !brush.isVisible() || fill.isVisible()) {
    state.SkipWithError("the option view followed no tool");
    return;
  }
  bool filling = false;
  for (auto _ : state) {
    filling = !filling;
    v.Events().ToolMenuClick(filling ? tdFillRectangle : tdPencil5);
    if (paint) RunEvents();
    benchmark::ClobberMemory();
  }
  if (fill.isVisible() != filling) state.SkipWithError("the frames did not follow");
}
BENCHMARK(BM_OptionViewSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OptionFrameRadius(benchmark::State& state) {
  TRig rig;
  if (!rig.ready) {
    state.SkipWithError("no document");
    return;
  }
  const bool paint = state.range(0) != 0;
  if (!rig.tool->SelectTool(tdPencil5)) {
    state.SkipWithError("no pencil");
    return;
  }
  TNumMngr& radius = rig.tool->Views().FrameOptBrush().frameBrush().row(
      TOptionSender::BrushMaxRadius)->Mngr;
  const TPaintParam& brush = rig.tool->Views().LstPenMtd().AliasPaintParam();
  radius.SetValue(37);
  if (brush.FRadius != 37) {
    state.SkipWithError("the frame's radius reached no brush");
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    radius.SetValue(float(1 + (i++ % 100)));
    if (paint) RunEvents();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OptionFrameRadius)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
