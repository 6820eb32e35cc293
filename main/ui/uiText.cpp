#include "main/ui/uiText.h"

#include <atomic>

namespace {

std::atomic<TUITextLayer*> g_textLayer{nullptr};

struct UIFace {
  std::u16string_view Name;
  int32_t Height;
};

// In the order they are tried; the last is the face the set-up installs, so
// that a Linux system without any of the others still gets a Japanese face.
constexpr UIFace kUIFaces[] = {
    {u"Tahoma", 11},       {u"Microsoft Sans Serif", 11},
    {u"MS UI Gothic", 12}, {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", 12},
    {u"Arial", 11},        {u"IPAPGothic", 12},
};

}  // namespace

TUITextLayer* UITextLayer() {
  return g_textLayer.load();
}

TUITextLayer* SetUITextLayer(TUITextLayer* Layer) {
  return g_textLayer.exchange(Layer);
}

bool FontFamilyExists(std::u16string_view FaceName, uint8_t Charset) {
  const TUITextLayer* layer = UITextLayer();
  return layer != nullptr && layer->FontFamilyExists(FaceName, Charset);
}

bool SelectUIFont(TUIFont& Font, uint8_t Charset) {
  Font.Charset = Charset;
  for (const UIFace& face : kUIFaces) {
    if (FontFamilyExists(face.Name, Charset)) {
      Font.Name = std::u16string(face.Name);
      Font.Height = face.Height;
      return true;
    }
  }
  return false;
}
