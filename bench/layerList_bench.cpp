// The layer list of a 500-layer document repainted as the user scrolls it,
// and repainted in place as it is after every stroke: the rows recomposed
// (eyes, links, thumbnails over the checkerboard, names and the opacity and
// blend-mode line) and the widget painted. A frame should take well under
// 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "gui/lists/layerListIcons.h"
#include "gui/lists/layerListView.h"
#include "gui/widgets/uiTextQt.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "tests/support/listWindows.h"

namespace {

constexpr int32_t kLayers = 500;

// The application object, before any widget; on Qt's offscreen platform
// unless another is named. It lives until the program ends.
struct AppFirst {
  AppFirst() {
    static int argc = 1;
    static char name[] = "layerList_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
  }
};

// The document, the window and a panel of the tool window's size showing
// the medium rows, made once.
struct Panel {
  Panel() {
    InstallQtUITextLayer();
    (void)StartLayerListIcons();
    paper = papersupport::MakePaper(256, 192);
    if (paper == nullptr) return;
    for (int32_t i = 1; i < kLayers; ++i) {
      if (!paper->eventLayerAdd(&paper->FlowImage(), LM_STD, false)) return;
    }
    for (int32_t i = 0; i < kLayers; ++i) {
      CLayerData& layer = *paper->getLayerData(i);
      layer.SetCaption("レイヤー " + std::to_string(i));
      layer.SetOpacity(uint8_t(i % 256));
      layer.SetVisible(i % 3 != 0);
      layer.updatePreview();
    }
    window = std::make_unique<testsupport::TBareLayerListWindow>(*paper);
    view = new TLayerListView(&top);
    view->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcMove) |
                                                  QrSetBit(lvcDrag) | QrSetBit(lvcDrop) |
                                                  QrSetBit(lvcEditDialog)));
    top.resize(240, 600);
    view->SetBounds(0, 0, 240, 600);
    view->Attach(window.get());
    frame = QImage(view->size(), QImage::Format_ARGB32);
  }
  [[nodiscard]] bool ok() const { return view != nullptr && view->ItemCount() == kLayers; }

  AppFirst app;
  std::unique_ptr<TPaper> paper;
  std::unique_ptr<testsupport::TBareLayerListWindow> window;
  QWidget top;
  TLayerListView* view = nullptr;
  QImage frame;
};

Panel& ThePanel() {
  static Panel panel;
  return panel;
}

// One frame a row further down (then back up from the end): the scroll bar
// moves, the list recomposes its rows and the widget is painted.
void BM_LayerListScrollFrame(benchmark::State& state) {
  Panel& p = ThePanel();
  if (!p.ok()) {
    state.SkipWithError("the panel could not be made");
    return;
  }
  QScrollBar* bar = p.view->VertScroll();
  int32_t step = 1;
  for (auto _ : state) {
    int32_t next = bar->value() + step;
    if (next > bar->maximum() || next < bar->minimum()) {
      step = -step;
      next = bar->value() + step;
    }
    bar->setValue(next);
    p.view->render(&p.frame);
    benchmark::DoNotOptimize(p.frame.constBits());
  }
  state.counters["rows"] = double(p.view->GetGridSize().y);
}
BENCHMARK(BM_LayerListScrollFrame)->Unit(benchmark::kMillisecond);

// The repaint after a stroke: the same rows recomposed and painted.
void BM_LayerListRepaintInPlace(benchmark::State& state) {
  Panel& p = ThePanel();
  if (!p.ok()) {
    state.SkipWithError("the panel could not be made");
    return;
  }
  for (auto _ : state) {
    p.view->DrawItems();
    p.view->render(&p.frame);
    benchmark::DoNotOptimize(p.frame.constBits());
  }
}
BENCHMARK(BM_LayerListRepaintInPlace)->Unit(benchmark::kMillisecond);

}  // namespace
