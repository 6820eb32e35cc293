/*
 * Tests OpenInShell and OpenUrlInBrowser by registering a QObject as the QDesktopServices handler
 * for the file, https and mailto schemes, so each URL they hand over is recorded rather than
 * opened. Each test builds its own DesktopStandIn. It installs the handlers when constructed and
 * removes them when destroyed. The test then checks both the return value and the recorded URLs:
 * existing local paths go out as file URLs, while missing or empty paths and non-absolute or
 * malformed addresses never reach the handler.
 */
#include "gui/forms/shellOpen.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "support/qtApp.h"

namespace {

// Stands in for the desktop: the addresses handed to it are kept, nothing
// is opened for real.
class DesktopStandIn : public QObject {
  Q_OBJECT

 public:
  // The Qt application must exist before handlers are registered. setUrlHandler then routes every
  // URL of these schemes to the member named "open", which is why open is declared as a slot.
  DesktopStandIn() {
    testsupport::EnsureQtApp();
    for (const char* scheme : kSchemes) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
  }
  // Unregisters each scheme so no handler stays pointing at this object once it is gone.
  ~DesktopStandIn() override {
    for (const char* scheme : kSchemes) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }
  // Copies are forbidden because each destructor unregisters the schemes, so destroying a copy
  // would remove the handlers the original still relies on.
  DesktopStandIn(const DesktopStandIn&) = delete;
  DesktopStandIn& operator=(const DesktopStandIn&) = delete;

  // The addresses handed over, in order.
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }

 private:
  static constexpr const char* kSchemes[] = {"file", "https", "mailto"};
};

TEST(ShellOpen, ExistingFileOrFolderIsHandedOverAsALocalAddress) {
  DesktopStandIn desktop;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The name holds non-ASCII characters and a space, so the file URL compared below must carry
  // them through its encoding unchanged.
  const QString file = dir.filePath(QStringLiteral("読み取り 1.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
  }
  EXPECT_TRUE(OpenInShell(file));
  EXPECT_TRUE(OpenInShell(dir.path()));
  ASSERT_EQ(desktop.opened.size(), 2u);
  EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(file));
  // The folder is compared through toLocalFile, so only the path has to match, not the exact
  // spelling of the URL.
  EXPECT_EQ(desktop.opened[1].toLocalFile(), dir.path());
}

TEST(ShellOpen, MissingOrEmptyPathIsRefusedWithoutTheDesktop) {
  DesktopStandIn desktop;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both a path inside a valid folder that was never created and an empty QString must return
  // false.
  for (const QString& path : {dir.filePath(QStringLiteral("missing.qri")), QString()}) {
    EXPECT_FALSE(OpenInShell(path)) << path.toStdString();
  }
  EXPECT_TRUE(desktop.opened.empty());
}

TEST(ShellOpen, AddressesOpenOnlyWhenAbsolute) {
  DesktopStandIn desktop;
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/help/index.html?page=2#top", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"help/index.html", false},        // relative: no scheme
      {"https://exa mple.org/", false},  // malformed
  };
  for (const auto& c : cases) {
    // Clearing before each case keeps one case's recorded URL from satisfying the next.
    desktop.opened.clear();
    EXPECT_EQ(OpenUrlInBrowser(QString::fromUtf8(c.url)), c.opened) << c.url;
    if (c.opened) {
      // An accepted address must reach the handler exactly once and unchanged, with query and
      // fragment included.
      EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl(QString::fromUtf8(c.url))}) << c.url;
    } else {
      EXPECT_TRUE(desktop.opened.empty()) << c.url;
    }
  }
}

}  // namespace

#include "shellOpen_test.moc"
