// Feeds arbitrary bytes as the text chunks of a text layer ("QLTC" and its
// character chunks) to their reader, and to the skip the chunk loop uses
// when it meets them on their own. A refused record leaves the layer's text,
// origin and box as they were; a record read leaves the stream inside its
// bytes, exactly where the skip would have gone (else the chunk loop would
// go on inside an outline); and a text that was read writes back into
// chunks that read again to the same characters.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzzSupport.h"
#include "main/docfiles/textChunks.h"
#include "main/files/myFile.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/vclStream.h"
#include "main/text/textData.h"

using fuzzsupport::check;

namespace {

bool SameBox(const sBox& a, const sBox& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  // One document for the run; every input reads into its text layer 1.
  static const std::unique_ptr<TPaper> paper = [] {
    auto p = fuzzsupport::FreshPaper();
    check(p->eventEditCreate("fuzz.qri", p->FlowImage(), 64, 64, 72, false, true));
    check(p->CreateLayer(1, 64, 64, LM_STD, ltText, 255, true) == 1);
    return p;
  }();
  CLayerData& layer = *paper->getLayerData(1);
  layer.setTextList(std::make_unique<TFontList>());
  layer.setTextDstPos(TPoint{3, 4});
  layer.setTextBox(sBox{1, 2, 5, 6});
  const TFontList* before = layer.textList();

  CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
  const TFileResult r = ReadTextChunk(s, layer, *paper);
  const int64_t readEnd = s.GetPosition();
  if (r != frSuccess) {
    // A bad head leaves the layer as it was; past a good head the layer holds
    // a new list with the characters read before the failure.
    const bool untouched = layer.textList() == before && layer.textDstPos().x == 3 &&
                           layer.textDstPos().y == 4 && SameBox(layer.textBox(), sBox{1, 2, 5, 6});
    check(untouched || (layer.textList() != nullptr && layer.textList() != before));
    return 0;
  }
  check(layer.textList() != nullptr && readEnd > 0 && readEnd <= int64_t(size));

  // The chunk loop's skip over the same record.
  {
    CFixedMemStream skip(const_cast<uint8_t*>(data), int64_t(size));
    SChunkHead head{};
    check(ReadChunkHead(skip, head) == frSuccess);
    check(SkipTextChunk(skip, 0, head) == frSuccess && skip.GetPosition() == readEnd);
  }

  // What was read writes back, and reads again to the same characters.
  TMemoryStream out;
  if (WriteTextChunk(out, layer) != frSuccess) return 0;
  const int32_t count = layer.textList()->Count();
  std::vector<char16_t> chars;
  for (int32_t i = 0; i < count; ++i)
    chars.push_back(layer.textList()->GetItem(i)->FCharacter);
  check(out.SetPosition(0));
  check(ReadTextChunk(out, layer, *paper) == frSuccess);
  check(out.GetPosition() == out.GetSize());
  check(layer.textList()->Count() == count);
  for (int32_t i = 0; i < count; ++i)
    check(layer.textList()->GetItem(i)->FCharacter == chars[size_t(i)]);
  return 0;
}
