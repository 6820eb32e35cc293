// Characters built from the installed fonts: BuildCharGlyphs over 1,000
// Japanese characters (a run of common kana and kanji in IPAGothic) at 12, 72
// and 300 points, horizontally and vertically. Each character asks the font
// engine for its face, its outline (unhinted, converted to cubic contours)
// and metrics, then is placed, flattened and rasterised. Counters:
// characters per second and the bytes a character keeps (its stored outline
// at 16 bytes a segment plus its coverage image). The same characters, once
// built, are rebuilt from their stored outlines (what a loaded document does)
// and drawn into a 4000 x 3000 image in lines of 40.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "main/text/textData.h"
#include "main/raster/tmtc.h"
#include "main/text/textGlyphs.h"
#include "main/text/textRender.h"

namespace {

constexpr int32_t kCharacters = 1000;

constexpr std::u16string_view kRun =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    u"日本語文字時間人生大学東京都市会社電話自動車新聞天気年月曜火水木金土上下左右中国外出入口"
    u"、。「」ー";

std::unique_ptr<TFontList> MakeList(int32_t points, bool vert) {
  auto list = std::make_unique<TFontList>();
  list->FVert = vert;
  TFont font;
  font.Name = u"IPAGothic";
  font.Charset = 128;
  font.Size = points;
  for (int32_t i = 0; i < kCharacters; ++i) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = kRun[size_t(i) % kRun.size()];
    e->FFontData = std::make_unique<TFontData>(font);
    list->Add(std::move(e));
  }
  return list;
}

void BM_BuildCharGlyphs(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  const bool vert = state.range(1) != 0;
  auto list = MakeList(points, vert);
  if (!BuildCharGlyphs(list.get(), 0, kCharacters - 1, false)) {
    state.SkipWithError("IPAGothic is not installed");
    return;
  }
  for (auto _ : state) {
    const bool ok = BuildCharGlyphs(list.get(), 0, kCharacters - 1, false);
    benchmark::DoNotOptimize(ok);
  }
  int64_t bytes = 0;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TEditTextData& e = *list->GetItem(i);
    bytes += int64_t(e.outLine.size()) * 16;
    if (e.FMask) bytes += int64_t(e.FMask->Width()) * e.FMask->Height();
  }
  state.counters["chars/s"] = benchmark::Counter(double(kCharacters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["bytes/char"] = double(bytes) / kCharacters;
}

BENCHMARK(BM_BuildCharGlyphs)
    ->ArgsProduct({{12, 72, 300}, {0, 1}})
    ->ArgNames({"pt", "vert"})
    ->Unit(benchmark::kMillisecond);

// The built list with a line break after every 40 characters, so that the
// text stays on a 4000 x 3000 page at the smaller sizes.
std::unique_ptr<TFontList> BuiltLines(int32_t points) {
  auto list = MakeList(points, false);
  if (!BuildCharGlyphs(list.get(), 0, kCharacters - 1, false)) return nullptr;
  auto lines = std::make_unique<TFontList>();
  for (int32_t i = 0; i < list->Count(); ++i) {
    if (i > 0 && i % 40 == 0) {
      for (char16_t c : {u'\r', u'\n'}) {
        auto br = std::make_unique<TEditTextData>();
        (void)br->copy(*list->GetItem(i));
        br->FCharacter = c;
        br->FMask.reset();
        br->outLine.clear();
        lines->Add(std::move(br));
      }
    }
    auto e = std::make_unique<TEditTextData>();
    (void)e->copy(*list->GetItem(i));
    lines->Add(std::move(e));
  }
  return lines;
}

void BM_RebuildTextMasksJapanese(benchmark::State& state) {
  auto list = BuiltLines(int32_t(state.range(0)));
  if (!list) {
    state.SkipWithError("IPAGothic is not installed");
    return;
  }
  if (!RebuildTextMasks(*list, false)) {
    state.SkipWithError("a character cannot be rebuilt from its outline");
    return;
  }
  for (auto _ : state) {
    const bool ok = RebuildTextMasks(*list, false);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["chars/s"] = benchmark::Counter(double(kCharacters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RebuildTextMasksJapanese)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DrawJapaneseInto4000x3000(benchmark::State& state) {
  auto list = BuiltLines(int32_t(state.range(0)));
  TMTC image(4000, 3000);
  if (!list || !image.isEnable()) {
    state.SkipWithError("IPAGothic is not installed or no memory");
    return;
  }
  for (auto _ : state) {
    sRect r{10, 10, 10, 10};
    const bool ok = DrawTextLayerImage(*list, TPoint{10, 10 + int32_t(state.range(0))}, r, &image);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["chars/s"] = benchmark::Counter(double(kCharacters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawJapaneseInto4000x3000)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
