// The brush list with 1,000 brushes in each presentation: laying it out for
// a new size (which recomposes the list) and painting it again. The list
// recomposes after every change of the brush collection and every resize of
// the tool window's panel.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "gui/lists/penMethodListView.h"
#include "gui/widgets/uiTextQt.h"
#include "main/brush/penMethod.h"

namespace {

constexpr int32_t kBrushCount = 1000;

// One Qt application for the program, on the offscreen platform unless one
// is named.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "brushList_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);  // lives until the program ends
  InstallQtUITextLayer();
}

// The default brushes copied round until there are 1,000.
CPenMethodMngr& Brushes() {
  static CPenMethodMngr* mngr = [] {
    auto* m = new CPenMethodMngr();
    if (!m->makeDefault()) return m;
    const int32_t defaults = m->count();
    for (int32_t i = 0; m->count() < kBrushCount; ++i)
      (void)m->appendMethodDup(*m->getObj(i % defaults));
    m->setCurIndex(kBrushCount / 2);
    return m;
  }();
  return *mngr;
}

std::unique_ptr<TPenMethodListView> MakeView(TListViewType t, bool filtered) {
  EnsureApp();
  auto view = std::make_unique<TPenMethodListView>();
  view->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDelete) |
                                                QrSetBit(lvcDrag) | QrSetBit(lvcDrop) |
                                                QrSetBit(lvcEditDialog)));
  view->SetBounds(0, 0, 220, 300);
  view->Attach(&Brushes(), nullptr);
  if (filtered) {
    view->ShowAllMethods(false);
    view->ChangePaintMode(pmPencil5);
  }
  view->SetListType(t);
  return view;
}

void BM_BrushListLayout(benchmark::State& state) {
  const auto t = TListViewType(state.range(0));
  auto view = MakeView(t, state.range(1) != 0);
  if (view->ItemCount() <= 0) state.SkipWithError("no brushes");
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    view->SetBounds(0, 0, wide ? 260 : 220, wide ? 340 : 300);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(1) != 0 ? "filtered" : "all");
}

void BM_BrushListPaint(benchmark::State& state) {
  const auto t = TListViewType(state.range(0));
  auto view = MakeView(t, state.range(1) != 0);
  if (view->ItemCount() <= 0) state.SkipWithError("no brushes");
  for (auto _ : state) {
    view->DrawItems();
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(1) != 0 ? "filtered" : "all");
}

void Presentations(benchmark::internal::Benchmark* b) {
  for (TListViewType t :
       {lvIconS, lvIconM, lvIconL, lvListS, lvListM, lvListL, lvText, lvDrop, lvDropMulti}) {
    b->Args({t, 0});
  }
  // The tool window's strip shows the brushes of one type.
  b->Args({lvListS, 1});
  b->Args({lvDropMulti, 1});
}

BENCHMARK(BM_BrushListLayout)->Apply(Presentations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushListPaint)->Apply(Presentations)->Unit(benchmark::kMicrosecond);

}  // namespace
