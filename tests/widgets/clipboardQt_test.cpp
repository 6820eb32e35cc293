/*
 * Checks the clipboard helpers over Qt's clipboard. They add several formats as the program's own
 * data and empty the clipboard only when forced while the program owns it. They can also announce
 * a format whose bytes a renderer makes on first request, hand bytes to a reader callback, and
 * copy an exact span of a memory stream. Each fixture test starts from a cleared clipboard, and
 * every read goes through ClipboardReadWith.
 */
#include "gui/widgets/clipboardQt.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <string>
#include <vector>

#include "main/raster/vclStream.h"
#include "support/qtApp.h"

namespace {

const QString kLayer = QStringLiteral("application/x-quillorama-layer");
const QString kPng = QStringLiteral("image/png");

// The bytes of the clipboard's data of a format, read through
// ClipboardReadWith; "-" when it gives none.
std::string Read(const QString& format) {
  // Stays "-" unless the callback runs, so a format with no data reads as "-".
  std::string out = "-";
  ClipboardReadWith(format, &out, [](void* data, const uint8_t* bytes, size_t count) {
    *static_cast<std::string*>(data) = std::string(reinterpret_cast<const char*>(bytes), count);
    return true;
  });
  return out;
}

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    // Clears the clipboard so no data from an earlier test remains, since the clipboard outlives
    // each test.
    QGuiApplication::clipboard()->clear();
  }
};

TEST_F(Clipboard, TheOffscreenClipboardHoldsDataInProcess) {
  QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
}

TEST_F(Clipboard, FormatsAreAddedToWhatTheProgramHasThere) {
  ASSERT_TRUE(ClipboardEmptyIfOwner(true));
  EXPECT_TRUE(ClipboardSetGlobalMem(kLayer, QByteArray("layer bytes")));
  EXPECT_TRUE(ClipboardSetGlobalMem(kPng, QByteArray("png bytes")));
  EXPECT_TRUE(ClipboardHasFormat(kLayer));
  EXPECT_TRUE(ClipboardHasFormat(kPng));
  // Only the formats the program set are reported.
  EXPECT_FALSE(ClipboardHasFormat(QStringLiteral("text/plain")));
  EXPECT_EQ(Read(kLayer), "layer bytes");
  EXPECT_EQ(Read(kPng), "png bytes");
  // A format set again takes the new data.
  EXPECT_TRUE(ClipboardSetGlobalMem(kPng, QByteArray("newer")));
  EXPECT_EQ(Read(kPng), "newer");
  EXPECT_EQ(Read(kLayer), "layer bytes");
  // No format, no data.
  EXPECT_FALSE(ClipboardSetGlobalMem(QString(), QByteArray("x")));
  EXPECT_FALSE(ClipboardSetGlobalMem(kPng, QByteArray()));
  EXPECT_FALSE(ClipboardHasFormat(QString()));
  EXPECT_EQ(Read(QString()), "-");
  // The rejected sets left the earlier data in place.
  EXPECT_EQ(Read(kPng), "newer");
}

TEST_F(Clipboard, EmptyingWhileOwningNeedsForce) {
  ASSERT_TRUE(ClipboardSetGlobalMem(kLayer, QByteArray("ours")));
  // Owning it, without force: the content stays.
  EXPECT_FALSE(ClipboardEmptyIfOwner(false));
  EXPECT_EQ(Read(kLayer), "ours");
  EXPECT_TRUE(ClipboardEmptyIfOwner(true));
  EXPECT_FALSE(ClipboardHasFormat(kLayer));

  // Someone else's data (a text field's copy) is emptied without force, and
  // a set then starts afresh.
  ASSERT_TRUE(ClipboardSetGlobalMem(kLayer, QByteArray("ours")));
  // Another writer replaces the program's data, so the program's formats are gone and it no longer
  // owns the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
  EXPECT_FALSE(ClipboardHasFormat(kLayer));
  // The program is not the owner, so emptying works without force.
  EXPECT_TRUE(ClipboardEmptyIfOwner(false));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
  // With foreign text present, a set starts a fresh clipboard instead of adding to it, and the
  // text goes away.
  ASSERT_TRUE(ClipboardSetGlobalMem(kPng, QByteArray("png")));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  EXPECT_EQ(Read(kPng), "png");
}

TEST_F(Clipboard, AnnouncedDataIsMadeOnRequestOnce) {
  int made = 0;
  ASSERT_TRUE(ClipboardEmptyIfOwner(true));
  // Announces the format without making its bytes. The renderer is asked for them later and
  // returns data only for the format it can make.
  ASSERT_TRUE(ClipboardSetHandle(kLayer, [&](const QString& format) -> std::optional<QByteArray> {
    ++made;
    return format == kLayer ? std::optional<QByteArray>("rendered") : std::nullopt;
  }));
  ASSERT_TRUE(ClipboardSetGlobalMem(kPng, QByteArray("given")));
  // Neither announcing a format nor adding another one calls the renderer.
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->formats().contains(kLayer));
  EXPECT_TRUE(ClipboardHasFormat(kLayer));
  EXPECT_EQ(Read(kLayer), "rendered");
  EXPECT_EQ(Read(kLayer), "rendered");
  // Both reads return the rendered bytes, yet the renderer ran once, so its result is kept.
  EXPECT_EQ(made, 1);

  // A renderer that cannot make its data leaves the format without data and
  // is asked again.
  int tries = 0;
  ASSERT_TRUE(ClipboardSetHandle(kPng, [&](const QString&) -> std::optional<QByteArray> {
    ++tries;
    return std::nullopt;
  }));
  EXPECT_FALSE(ClipboardHasFormat(kPng));
  EXPECT_EQ(Read(kPng), "-");
  // The renderer was asked once by ClipboardHasFormat and once by Read, since a failed render is
  // not kept.
  EXPECT_EQ(tries, 2);
  // The other announced format keeps its rendered data.
  EXPECT_EQ(Read(kLayer), "rendered");

  // An empty format or a null renderer is refused.
  EXPECT_FALSE(ClipboardSetHandle(QString(), [](const QString&) { return QByteArray("x"); }));
  EXPECT_FALSE(ClipboardSetHandle(kPng, nullptr));
}

TEST_F(Clipboard, ReadWithGivesTheProcsAnswer) {
  ASSERT_TRUE(ClipboardSetGlobalMem(kLayer, QByteArray("abc")));
  int marker = 0;
  size_t seen = 0;
  EXPECT_FALSE(ClipboardReadWith(kLayer, &marker, [&](void* data, const uint8_t*, size_t count) {
    seen = count;
    // The callback sees all three bytes but answers false, and ClipboardReadWith returns that
    // answer.
    return data == &marker && false;
  }));
  EXPECT_EQ(seen, 3u);
  EXPECT_TRUE(ClipboardReadWith(kLayer, &marker,
                                [&](void* data, const uint8_t* bytes, size_t count) {
                                  return data == &marker && count == 3 && bytes[0] == 'a';
                                }));
  // A format absent from the clipboard and a null callback both give false.
  EXPECT_FALSE(ClipboardReadWith(kPng, &marker, [](void*, const uint8_t*, size_t) { return true; }));
  EXPECT_FALSE(ClipboardReadWith(kLayer, &marker, nullptr));
}

TEST(StreamToGlobalMem, ReadsExactlyTheCountFromThePosition) {
  TMemoryStream stream;
  ASSERT_TRUE(stream.WriteBuffer("0123456789", 10));
  struct Case {
    int64_t position;
    int64_t bytes;
    const char* expected;  // nullptr: nothing
  };
  // From position p exactly count bytes must remain. (8, 3) fails with two bytes left, (10, 1)
  // fails at the end, zero and negative counts fail, and INT64_MAX lies far past the end.
  const Case cases[] = {
      {0, 10, "0123456789"}, {3, 4, "3456"}, {9, 1, "9"},    {0, 11, nullptr},
      {8, 3, nullptr},       {0, 0, nullptr}, {0, -1, nullptr}, {10, 1, nullptr},
      {0, INT64_MAX, nullptr},
  };
  for (const Case& c : cases) {
    // Each case sets the position itself, so the position an earlier read left behind does not
    // matter.
    ASSERT_TRUE(stream.SetPosition(c.position));
    const std::optional<QByteArray> mem = StreamToGlobalMem(stream, c.bytes);
    if (c.expected == nullptr) {
      EXPECT_FALSE(mem.has_value()) << c.position << " " << c.bytes;
    } else {
      ASSERT_TRUE(mem.has_value()) << c.position << " " << c.bytes;
      EXPECT_EQ(mem->toStdString(), c.expected);
    }
  }
}

}  // namespace
