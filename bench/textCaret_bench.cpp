// The caret of an edited text layer repainted as the document window does
// it: drawCaret inverts a 24-pixel vertical caret into the view's screen
// buffer of a 1920 x 1080 viewport at 100 % and copies its box to the
// screen; the blink step is the status timer's tick while the text is
// edited. The editor is a stand-in that answers only the caret.
//
// A caret repaint runs on every blink and every typed key and belongs well
// within a fraction of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/windowBench.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/ttc.h"
#include "main/text/textEditor.h"

namespace textCaret_bench {

constexpr int32_t kWidth = 2400;
constexpr int32_t kHeight = 1600;
// The caret: 24 paper pixels down from the middle of the document.
const sFPos kCaretTop{1200, 788};
const sFPos kCaretBottom{1200, 812};

bool gKeyPressing = false;

class TCaretOnlyEditor final : public TFontTextEditor {
 public:
  [[nodiscard]] bool canDrawCaret() const override { return true; }
  void getCaretPos(sFPos& AStart, sFPos& AEnd) const override {
    AStart = kCaretTop;
    AEnd = kCaretBottom;
  }
  [[nodiscard]] bool isKeyPressing() const override { return gKeyPressing; }
};

std::unique_ptr<TFontTextEditor> MakeCaretOnlyEditor(IDocumentWindow*, const TPoint&, const sBox&,
                                                     const TFontList*, bool, bool) {
  return std::make_unique<TCaretOnlyEditor>();
}

// A window with a new document shown at 100 % and an edit open on it; the
// previous editor factory comes back when it goes.
struct SCaretFixture {
  SCaretFixture() : oldFactory(TextEditorFactory()) {
    SetTextEditorFactory(&MakeCaretOnlyEditor);
    window.SetViewHost(host);
    window.SetInputServices(tools, NoMainWindowServices());
    paper = windowbench::NewDocument(window, "/bench/caret.qvs", kWidth, kHeight);
    if (paper == nullptr || !paper->startPaintModeQR5()) return;
    windowbench::ShowAtScale(window, 36000);
    window.Input().updateEventProcs(false);
    ok = paper->createCustomTextEditor(&window, TPoint{1200, 800}, sBox{{{0, 0, 0, 0}}}, nullptr,
                                       false, false) &&
         window.isTextEditing() && CaretInverts();
  }
  // A drawn caret changes the screen buffer under it; a second draw puts it
  // back.
  bool CaretInverts() {
    const sFPos v = window.paperToView(sFPos{kCaretTop.x, kCaretTop.y + 12});
    TTC& screen = window.View().ScreenBuffer();
    const int32_t x = int32_t(v.x), y = int32_t(v.y);
    if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) return false;
    const Cardinal before = screen.pixelAt(x, y)->all;
    window.drawCaret();
    const Cardinal drawn = screen.pixelAt(x, y)->all;
    window.drawCaret();
    return drawn != before && screen.pixelAt(x, y)->all == before;
  }
  ~SCaretFixture() { SetTextEditorFactory(oldFactory); }
  TTextEditorFactory oldFactory;
  SRenderSettings settings;
  windowbench::TBenchHost host;
  windowbench::TBenchTools tools{tskFillText, tdPencil5, 1, 1, 0};
  TDrawWindow window{settings};
  TPaper* paper = nullptr;
  bool ok = false;
};

// One caret drawn (two iterations leave the screen as it was).
void BM_DrawCaret(benchmark::State& state) {
  SCaretFixture f;
  if (!f.ok) {
    state.SkipWithError("no document or edit");
    return;
  }
  for (auto _ : state) {
    f.window.drawCaret();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCaret)->Unit(benchmark::kMicrosecond);

// One tick of the blink. Args: 0 idle (the caret drawn on one tick in four,
// the others only count), 1 a key held (drawn on every tick).
void BM_CaretBlinkStep(benchmark::State& state) {
  SCaretFixture f;
  if (!f.ok) {
    state.SkipWithError("no document or edit");
    return;
  }
  gKeyPressing = state.range(0) != 0;
  for (auto _ : state) {
    f.window.textCaretStep();
    benchmark::ClobberMemory();
  }
  gKeyPressing = false;
  state.SetLabel(state.range(0) != 0 ? "key held" : "idle");
}
BENCHMARK(BM_CaretBlinkStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace textCaret_bench
