// Drawing a text of 1,000 characters into a 4000 x 3000 image: in colour
// (DrawTextLayerImage) and as coverage (DrawTextLayerMask), and measuring its
// rectangle (CalcTextLayerRect). The characters carry coverage images of the
// size a glyph of 12, 72 and 300 points has at 96 pixels per inch (16, 96 and
// 400 pixels to the em), filled with a ramp so that every level of coverage
// is mixed; lines break at the image's width, so the larger sizes run past
// its bottom and are clipped. Rates are characters per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>

#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/text/textRender.h"

namespace {

constexpr int32_t kChars = 1000;
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

std::unique_ptr<TEditTextData> Character(char16_t c, int32_t em) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  e->FFontData = std::make_unique<TFontData>(TFont{});
  TEXTMETRICW& tm = e->FFontData->FTextInfo;
  tm.tmAscent = em * 7 / 8;
  tm.tmDescent = em / 8;
  GLYPHMETRICS& gm = e->FFontData->FGlyphInfo;
  gm.gmCellIncX = int16_t(em);
  gm.gmCellIncY = int16_t(em);
  if (c == 13 || c == 10) return e;
  const int32_t box = em * 7 / 8;
  gm.gmBlackBoxX = uint32_t(box);
  gm.gmBlackBoxY = uint32_t(box);
  gm.gmptGlyphOrigin = POINT{em / 16, box};
  e->FStyleData.color.all = 0xFF000000u | uint32_t(c) * 0x010203u;
  const int32_t side = (box + 3) & ~1;
  e->FMask = std::make_unique<TChannel>(side, side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) *e->FMask->seek(x, y) = uint8_t((x + y) * 255 / (2 * side));
  return e;
}

// 1,000 characters with a line break wherever the next one would pass the
// image's right edge.
const TFontList& Text(int32_t em) {
  static std::map<int32_t, std::unique_ptr<TFontList>> lists;
  auto& list = lists[em];
  if (list == nullptr) {
    list = std::make_unique<TFontList>();
    const int32_t perLine = kWidth / em;
    for (int32_t i = 0; i < kChars; ++i) {
      if (i > 0 && i % perLine == 0) {
        list->Add(Character(13, em));
        list->Add(Character(10, em));
      }
      list->Add(Character(char16_t(u'A' + i % 26), em));
    }
  }
  return *list;
}

int32_t EmOf(int64_t points) {
  return int32_t(points * 96 / 72);
}

void BM_DrawTextLayerImage(benchmark::State& state) {
  const TFontList& text = Text(EmOf(state.range(0)));
  TMTC image;
  if (!image.Resize(kWidth, kHeight)) {
    state.SkipWithError("no image memory");
    return;
  }
  image.PixelFill(0x00FFFFFFu);
  for (auto _ : state) {
    sRect r{0, EmOf(state.range(0)), 0, 0};
    benchmark::DoNotOptimize(DrawTextLayerImage(text, TPoint{r.x0, r.y0}, r, &image));
  }
  state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_DrawTextLayerImage)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DrawTextLayerMask(benchmark::State& state) {
  const TFontList& text = Text(EmOf(state.range(0)));
  TChannel channel(kWidth, kHeight);
  channel.PixelFill(0);
  for (auto _ : state) {
    sRect r{0, EmOf(state.range(0)), 0, 0};
    benchmark::DoNotOptimize(DrawTextLayerMask(text, TPoint{r.x0, r.y0}, r, &channel));
  }
  state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_DrawTextLayerMask)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_CalcTextLayerRect(benchmark::State& state) {
  const TFontList& text = Text(EmOf(state.range(0)));
  for (auto _ : state) {
    sRect r{};
    benchmark::DoNotOptimize(CalcTextLayerRect(text, TPoint{0, 0}, r));
  }
  state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_CalcTextLayerRect)->Arg(12)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
