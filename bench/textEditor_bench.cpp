// The text editor at the end of a 2,000-character text (lines of 40 Latin
// letters in DejaVu Sans at 72 points, from the installed fonts):
// - a keystroke: the key, its character inserted, measured and its glyph
//   built, the caret and display rectangle recomputed, then the text laid
//   out and drawn again as the document draws a text layer; a back space
//   (untimed) keeps the length; the editor's part alone as well;
// - a press on the last line: the hit test placing the caret;
// - 1,000 typing steps, each its own undo step (a character, then the caret
//   moved): counter "bytes" is the heap the steps hold, "bytesPerStep" per
//   step.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>

#include "main/raster/tmtc.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/text/textRender.h"

namespace {

constexpr int32_t kCharacters = 2000;
constexpr int32_t kLine = 40;

// The editor typing in DejaVu Sans at 72 points.
class CBenchEditor : public TFontTextEditor {
 public:
  CBenchEditor() : TFontTextEditor(nullptr, true, false, nullptr, sBox{}, TPoint{100, 100}) {
    FFaceName = u"DejaVu Sans";
    FFontSize = 72;
  }
};

std::unique_ptr<CBenchEditor> MakeEditor() {
  auto ed = std::make_unique<CBenchEditor>();
  std::u16string text;
  for (int32_t i = 0; text.size() < size_t(kCharacters); ++i) {
    if (i > 0 && i % kLine == 0) {
      text += u"\r\n";
      continue;
    }
    text += char16_t(u'a' + i % 26);
  }
  text.resize(size_t(kCharacters));
  (void)ed->pasteText(text);
  return ed;
}

void Press(TFontTextEditor& AEd, uint16_t AKey, char16_t AChar) {
  AEd.keyboardAccelarator(AKey, false, false, false);
  if (AChar != 0) AEd.keyPress(AChar);
  AEd.keyUp(AKey, 0);
}

size_t HeapInUse() {
  return mallinfo2().uordblks;
}

void BM_TextEditorKeystrokeAtEnd(benchmark::State& state) {
  std::unique_ptr<CBenchEditor> ed = MakeEditor();
  sRect whole{};
  (void)CalcTextLayerRect(*ed->FTextList, ed->FDstPos, whole);
  TMTC image;
  (void)image.Resize(whole.x1 - whole.x0 + 400, whole.y1 - whole.y0 + 400);
  const TPoint origin{ed->FDstPos.x - whole.x0 + 200, ed->FDstPos.y - whole.y0 + 200};
  for (auto _ : state) {
    Press(*ed, kVkA, u'x');
    sRect r{{{origin.x, origin.y, 0, 0}}};
    benchmark::DoNotOptimize(DrawTextLayerImage(*ed->FTextList, origin, r, &image));
    state.PauseTiming();
    Press(*ed, kVkBack, 8);
    state.ResumeTiming();
  }
  state.counters["characters"] = double(ed->FTextList->Count());
}
BENCHMARK(BM_TextEditorKeystrokeAtEnd)->Unit(benchmark::kMicrosecond);

// The editor's part of the same keystroke, without the redraw.
void BM_TextEditorKeystrokeAtEndEditorOnly(benchmark::State& state) {
  std::unique_ptr<CBenchEditor> ed = MakeEditor();
  for (auto _ : state) {
    Press(*ed, kVkA, u'x');
    state.PauseTiming();
    Press(*ed, kVkBack, 8);
    state.ResumeTiming();
  }
  state.counters["characters"] = double(ed->FTextList->Count());
}
BENCHMARK(BM_TextEditorKeystrokeAtEndEditorOnly)->Unit(benchmark::kMicrosecond);

void BM_TextEditorHitTestAtEnd(benchmark::State& state) {
  std::unique_ptr<CBenchEditor> ed = MakeEditor();
  sFPos start{}, end{};
  ed->getCaretPos(start, end);
  // Inside the last line, left of its end.
  const sFPos at{start.x - 30.0f, (start.y + end.y) / 2.0f};
  for (auto _ : state) {
    ed->mouseDown(0, at);
    benchmark::DoNotOptimize(ed->FCurIdx);
  }
  state.counters["caret"] = double(ed->FCurIdx);
}
BENCHMARK(BM_TextEditorHitTestAtEnd)->Unit(benchmark::kMicrosecond);

void BM_TextEditorTypingStepsMemory(benchmark::State& state) {
  constexpr int32_t kSteps = 1000;
  size_t bytes = 0;
  for (auto _ : state) {
    auto ed = std::make_unique<CBenchEditor>();
    const size_t before = HeapInUse();
    for (int32_t i = 0; i < kSteps; ++i) {
      Press(*ed, kVkA, char16_t(u'a' + i % 26));
      Press(*ed, kVkLeft, 0);
      Press(*ed, kVkRight, 0);
    }
    bytes = HeapInUse() - before;
    benchmark::DoNotOptimize(ed->getUndoCount());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["bytesPerStep"] = double(bytes) / kSteps;
}
BENCHMARK(BM_TextEditorTypingStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
