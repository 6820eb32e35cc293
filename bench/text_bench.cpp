// The font-free half of the text glyphs on 1,000 characters of four typical
// shapes (a ring as in "o", a stem as in "l", a boxed cross of straight
// strokes as in many kanji, a crescent of cubic arcs) at 12, 72 and 300
// points, their box growing with em = round(pt * 96 / 72): building each
// character from its outline (placing, flattening, rasterising) and drawing
// every coverage image again from the stored outlines (RebuildTextMasks, as
// after reading a document). Counters: characters per second and the bytes a
// character keeps (stored outline at 16 bytes a segment plus its image).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/text/textData.h"
#include "main/text/textGlyphs.h"
#include "main/text/textOutline.h"
#include "tests/support/outlineShapes.h"

namespace {

constexpr int32_t kCharacters = 1000;

using testsupport::PolygonContour;
using testsupport::RingContour;

// Shapes in em units, y up from the baseline.
TOutLine Shape(int kind, Single em) {
  TOutLine o;
  const auto s = [em](Single x, Single y) { return sFPos{x * em, y * em}; };
  switch (kind) {
    case 0:
      o.contours.push_back(RingContour(0.3f * em, 0.27f * em, 0.27f * em, false));
      o.contours.push_back(RingContour(0.3f * em, 0.27f * em, 0.19f * em, true));
      break;
    case 1:
      o.contours.push_back(
          PolygonContour({s(0.08f, 0), s(0.2f, 0), s(0.2f, 0.76f), s(0.08f, 0.76f)}));
      break;
    case 2:
      o.contours.push_back(
          PolygonContour({s(0.08f, -0.05f), s(0.92f, -0.05f), s(0.92f, 0.8f), s(0.08f, 0.8f)}));
      o.contours.push_back(
          PolygonContour({s(0.16f, 0.03f), s(0.16f, 0.72f), s(0.84f, 0.72f), s(0.84f, 0.03f)}));
      o.contours.push_back(
          PolygonContour({s(0.2f, 0.35f), s(0.8f, 0.35f), s(0.8f, 0.42f), s(0.2f, 0.42f)}));
      o.contours.push_back(
          PolygonContour({s(0.46f, 0.06f), s(0.54f, 0.06f), s(0.54f, 0.7f), s(0.46f, 0.7f)}));
      break;
    default: {
      TBezierHeader h;
      const sFPos a = s(0.1f, 0.1f), b = s(0.5f, 0.75f), c = s(0.42f, 0.62f), d = s(0.16f, 0.14f);
      h.curves.push_back(TCubicBezierCurve{a, s(0.6f, 0.0f), s(0.7f, 0.5f), b});
      h.curves.push_back(TCubicBezierCurve{b, b, c, c});
      h.curves.push_back(TCubicBezierCurve{c, s(0.58f, 0.45f), s(0.5f, 0.08f), d});
      h.curves.push_back(TCubicBezierCurve{d, d, a, a});
      o.contours.push_back(std::move(h));
      break;
    }
  }
  return o;
}

// The control box as the glyph metrics.
GLYPHMETRICS MetricsOf(const TOutLine& o) {
  Single x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const TBezierHeader& h : o.contours) {
    for (const TCubicBezierCurve& c : h.curves) {
      for (const sFPos& p : {c.startPoint, c.controlPointS, c.controlPointE, c.endPoint}) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
  }
  GLYPHMETRICS m{};
  m.gmptGlyphOrigin = POINT{int32_t(std::floor(x0)), int32_t(std::ceil(y1))};
  m.gmBlackBoxX = uint32_t(std::ceil(x1) - std::floor(x0));
  m.gmBlackBoxY = uint32_t(std::ceil(y1) - std::floor(y0));
  return m;
}

struct SGlyphs {
  TOutLine outlines[4];
  GLYPHMETRICS metrics[4];
};

SGlyphs MakeGlyphs(int32_t pointSize) {
  const Single em = Single(std::lround(pointSize * 96.0 / 72.0));
  SGlyphs g;
  for (int k = 0; k < 4; ++k) {
    g.outlines[k] = Shape(k, em);
    g.metrics[k] = MetricsOf(g.outlines[k]);
  }
  return g;
}

// 1,000 characters built from their outlines; false when one fails.
bool MakeList(TFontList& list, int32_t pointSize, const SGlyphs& g) {
  for (int32_t i = 0; i < kCharacters; ++i) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = char16_t(0x4E00 + i);
    TFont font;
    font.Size = pointSize;
    e->FFontData = std::make_unique<TFontData>(font);
    e->FFontData->FGlyphInfo = g.metrics[i % 4];
    if (!BuildEntryFromOutline(*e, g.outlines[i % 4], g.metrics[i % 4], pointSize)) return false;
    list.Add(std::move(e));
  }
  return true;
}

double BytesPerCharacter(const TFontList& list) {
  double bytes = 0;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TEditTextData& e = *list.GetItem(i);
    bytes += double(e.outLine.size()) * sizeof(SApproximateCurve);
    if (e.FMask) bytes += double(e.FMask->Width()) * e.FMask->Height();
  }
  return bytes / list.Count();
}

void BM_RebuildTextMasks(benchmark::State& state) {
  const int32_t pointSize = int32_t(state.range(0));
  const SGlyphs g = MakeGlyphs(pointSize);
  TFontList list;
  if (!MakeList(list, pointSize, g)) {
    state.SkipWithError("building failed");
    return;
  }
  for (auto _ : state) {
    if (!RebuildTextMasks(list, false)) state.SkipWithError("rebuilding failed");
    benchmark::ClobberMemory();
  }
  state.counters["chars/s"] = benchmark::Counter(double(kCharacters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["bytes/char"] = BytesPerCharacter(list);
}
BENCHMARK(BM_RebuildTextMasks)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_BuildFromOutlines(benchmark::State& state) {
  const int32_t pointSize = int32_t(state.range(0));
  const SGlyphs g = MakeGlyphs(pointSize);
  TFontList list;
  if (!MakeList(list, pointSize, g)) {
    state.SkipWithError("building failed");
    return;
  }
  for (auto _ : state) {
    for (int32_t i = 0; i < kCharacters; ++i) {
      if (!BuildEntryFromOutline(*list.GetItem(i), g.outlines[i % 4], g.metrics[i % 4],
                                 pointSize)) {
        state.SkipWithError("building failed");
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["chars/s"] = benchmark::Counter(double(kCharacters) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["bytes/char"] = BytesPerCharacter(list);
}
BENCHMARK(BM_BuildFromOutlines)->Arg(12)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
