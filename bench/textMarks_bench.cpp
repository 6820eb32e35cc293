// The text editor's marks in a 1920 x 1080 viewport: the bounding box
// (argument 0) and the selected characters (argument 1) of a text spanning
// most of the view, which every repaint draws while the text is edited.
// The caret has its own benchmark (textCaret_bench).
//
// A repaint's marks belong within a fraction of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/text/textEditor.h"

namespace textMarks_bench {

class TMarksBenchHost : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1920, 1080}; }
};

// A text over most of the paper with all of its 80 columns of characters
// selected.
class TWideTextEditor final : public TFontTextEditor {
 public:
  TWideTextEditor() { FDisplayRect = sRect{{{40, 40, 1800, 1000}}}; }
  [[nodiscard]] std::vector<std::array<sFPos, 4>> getSelectRect() const override {
    std::vector<std::array<sFPos, 4>> rects;
    for (int32_t i = 0; i < 80; ++i) {
      const Single x0 = Single(40 + i * 22);
      rects.push_back({sFPos{x0, 40}, sFPos{x0 + 22, 40}, sFPos{x0 + 22, 1000}, sFPos{x0, 1000}});
    }
    return rects;
  }
};

std::unique_ptr<TFontTextEditor> MakeWideTextEditor(IDocumentWindow*, const TPoint&, const sBox&,
                                                    const TFontList*, bool, bool) {
  return std::make_unique<TWideTextEditor>();
}

struct SMarksFixture {
  SMarksFixture() {
    if (!papersupport::MakePaper(paper, 1920, 1080)) return;
    view.SetPaper(&paper);
    view.FormResize();
    ok = view.ViewportSize().x == 1920;
  }
  TPaper paper;
  TMarksBenchHost host;
  TPaperView view{host};
  bool ok = false;
};

void BM_TextMarksOverTheView(benchmark::State& state) {
  SMarksFixture f;
  const TTextEditorFactory old = TextEditorFactory();
  SetTextEditorFactory(&MakeWideTextEditor);
  const bool open = f.ok && f.paper.createCustomTextEditor(nullptr, TPoint{40, 40},
                                                           sBox{{{0, 0, 0, 0}}}, nullptr, false,
                                                           false);
  SetTextEditorFactory(old);
  if (!open) {
    state.SkipWithError("no document or editor");
    return;
  }
  TMTC image(1920, 1080);
  image.fillAll(0xFF808080u);
  const sBox box{{{0, 0, 1920, 1080}}};
  for (auto _ : state) {
    const bool drawn = state.range(0) == 0 ? drawTextBoundingBox(f.view, image, box)
                                           : drawFontSelectRgn(f.view, image, box);
    benchmark::DoNotOptimize(drawn);
  }
  f.paper.destroyCustomTextEditor(false);
}
BENCHMARK(BM_TextMarksOverTheView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace textMarks_bench
