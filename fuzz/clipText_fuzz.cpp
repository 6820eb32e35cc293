// Feeds arbitrary bytes as the clipboard's record of a text layer to its
// reader. A refused record leaves the placement and the list as they were;
// every character of a record read lies inside it, and the characters write
// back into a record that reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fuzzSupport.h"
#include "main/docfiles/textChunks.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/raster/layerMode.h"
#include "main/raster/vclStream.h"
#include "main/text/textData.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  SBlkTextData block;
  block.count = -5;
  auto list = std::make_unique<TFontList>();
  list->Add(std::make_unique<TEditTextData>());
  if (!ReadClipTextData(std::span<const uint8_t>(data, size), block, *list)) {
    check(block.count == -5 && list->Count() == 1);
    return 0;
  }
  const int32_t read = list->Count() - 1;
  check(read >= 0 && uint32_t(read) == uint32_t(block.count));
  // Each character takes at least its fixed part.
  check(48 + uint64_t(read) * 234 <= size);

  // Written back from a text layer, the characters read again the same.
  auto layer = std::make_unique<CLayerData>(0, false);
  check(layer->createLayer(8, 8, LM_STD, ltText));
  std::vector<char16_t> chars;
  auto text = std::make_unique<TFontList>();
  for (int32_t i = 1; i < list->Count(); ++i) {
    auto e = std::make_unique<TEditTextData>();
    check(e->copy(*list->GetItem(i)));
    chars.push_back(e->FCharacter);
    text->Add(std::move(e));
  }
  (void)layer->setTextList(std::move(text));
  TMemoryStream out;
  if (WriteClipTextData(out, *layer, nullptr) != frSuccess) return 0;
  std::vector<uint8_t> bytes(size_t(out.GetSize()));
  check(out.SetPosition(0) && (bytes.empty() || out.ReadBuffer(bytes.data(), int64_t(bytes.size()))));
  TFontList again;
  SBlkTextData head;
  // A text without characters is not offered as a record.
  if (chars.empty()) {
    check(!ReadClipTextData(bytes, head, again));
    return 0;
  }
  check(ReadClipTextData(bytes, head, again));
  check(again.Count() == int32_t(chars.size()));
  for (int32_t i = 0; i < again.Count(); ++i)
    check(again.GetItem(i)->FCharacter == chars[size_t(i)]);
  return 0;
}
