#include "gui/widgets/baseForms.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <set>
#include <string>
#include <vector>

#include "support/qtApp.h"

namespace {

// A text layer that knows only the faces it is given, for the Japanese
// character set only.
class FaceListLayer : public TUITextLayer {
 public:
  explicit FaceListLayer(std::set<std::u16string> faces) : FFaces(std::move(faces)) {}
  bool FontFamilyExists(std::u16string_view FaceName, uint8_t Charset) const override {
    return Charset == SHIFTJIS_CHARSET && FFaces.count(std::u16string(FaceName)) != 0;
  }
  bool MeasureText(const TUIFont&, std::u16string_view, uint32_t, sRect&) const override {
    return false;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t, int32_t, int32_t,
                  std::vector<uint8_t>&) const override {
    return false;
  }

 private:
  std::set<std::u16string> FFaces;
};

class ScopedTextLayer {
 public:
  explicit ScopedTextLayer(TUITextLayer* layer) : FOld(SetUITextLayer(layer)) {}
  ~ScopedTextLayer() { SetUITextLayer(FOld); }
  ScopedTextLayer(const ScopedTextLayer&) = delete;
  ScopedTextLayer& operator=(const ScopedTextLayer&) = delete;

 private:
  TUITextLayer* FOld;
};

TEST(BaseForm, TakesTheFirstInterfaceFaceForTheJapaneseSet) {
  testsupport::EnsureQtApp();
  struct Case {
    std::set<std::u16string> faces;
    std::u16string name;
    int32_t height;
  };
  const Case cases[] = {
      {{u"Arial", u"MS UI Gothic"}, u"MS UI Gothic", 12},
      {{u"Arial", u"IPAPGothic"}, u"Arial", 11},
      {{u"IPAPGothic"}, u"IPAPGothic", 12},
      // None of them: the design's face and height stay.
      {{}, u"MS UI Gothic", 12},
  };
  for (const Case& c : cases) {
    FaceListLayer layer(c.faces);
    ScopedTextLayer installed(&layer);
    TBaseForm form;
    const std::string label(c.name.begin(), c.name.end());
    EXPECT_EQ(form.UIFont().Name, c.name) << label;
    EXPECT_EQ(form.UIFont().Height, c.height) << label;
    EXPECT_EQ(form.UIFont().Charset, SHIFTJIS_CHARSET) << label;
    EXPECT_EQ(form.font().family(), QString::fromStdU16String(c.name)) << label;
    EXPECT_EQ(form.font().pixelSize(), c.height) << label;
  }
}

TEST(BaseForm, HeadlessTextKeepsTheDesignFontAndClientSize) {
  testsupport::EnsureQtApp();
  ScopedTextLayer none(nullptr);
  TBaseForm form;
  EXPECT_EQ(form.UIFont().Name, u"MS UI Gothic");
  EXPECT_EQ(form.size(), QSize(192, 77));
}

}  // namespace
