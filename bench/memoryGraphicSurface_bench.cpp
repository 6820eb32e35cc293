// The toolkit surface's compositing and text, which every owner-drawn control
// runs on each repaint: a 512 x 512 image blended by coverage-weighted lerps,
// and a caption of 40 characters laid out, rasterised by Qt's fonts and mixed
// in.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <string_view>

#include "gui/widgets/uiTextQt.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/uiText.h"

namespace {

void BM_BlendImageLerp(benchmark::State& state) {
  const int32_t n = 512;
  TMemoryGraphic dst(n, n, MakeColor32(40, 80, 120, 200));
  TMemoryGraphic src(n, n, Color32Clear);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      *src.Seek(x, y) = MakeColor32(uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y));
  for (auto _ : state) {
    benchmark::DoNotOptimize(dst.BlendImage(0, 0, n, n, src, 0, 0, LerpByteSingle, LerpByteSingle));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}
BENCHMARK(BM_BlendImageLerp);

// Fonts exist only while there is an application object; the bench runs on
// Qt's offscreen platform unless another is named.
bool EnsureTextLayer() {
  static int argc = 1;
  static char name[] = "memoryGraphicSurface_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);  // lives until the program ends
  }
  InstallQtUITextLayer();
  return UITextLayer() != nullptr;
}

void BM_DrawText40(benchmark::State& state) {
  if (!EnsureTextLayer()) {
    state.SkipWithError("no text layer");
    return;
  }
  TUIFont font;
  SelectUIFont(font, SHIFTJIS_CHARSET);
  constexpr std::u16string_view text = u"ブラシの太さ / Brush size: 12.50 px (最大 500px)";
  static_assert(text.size() == 40);
  TMemoryGraphic g(320, 20, Color32White);
  for (auto _ : state) {
    sRect r{{{2, 1, 318, 19}}};
    if (!g.DrawText(text, r, font, Color32Black, DT_SINGLELINE | DT_VCENTER | DT_LEFT)) {
      state.SkipWithError("DrawText failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DrawText40);

}  // namespace
