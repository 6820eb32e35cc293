/*
 * Checks TPathLabel and ElidePath together. The label keeps the full path in text() and adds a
 * trailing "*" while SetModified(true) holds. ShownText() is the part of that text that fits the
 * label's width. ElidePath shortens a long path by dropping folders from its middle, so the
 * leading "/" and the file name stay. When even the name is too wide, it shortens the whole text
 * in its middle instead.
 */
#include "gui/widgets/pathLabel.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/qtApp.h"

namespace {

TEST(PathLabel, TheMarkFollowsModified) {
  testsupport::EnsureQtApp();
  TPathLabel label;
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_FALSE(label.GetModified());
  EXPECT_TRUE(label.GetPath().isEmpty());
  EXPECT_EQ(label.textFormat(), Qt::PlainText);

  // A path with "&" and a non-Latin character is stored and shown exactly as given, with nothing
  // escaped or dropped.
  label.SetPath(QStringLiteral("/home/絵/a&b.qri"));
  EXPECT_EQ(label.text(), QStringLiteral("/home/絵/a&b.qri"));
  label.SetModified(true);
  EXPECT_EQ(label.text(), QStringLiteral("/home/絵/a&b.qri*"));
  // Setting the same flag a second time adds no second "*".
  label.SetModified(true);
  EXPECT_EQ(label.text(), QStringLiteral("/home/絵/a&b.qri*"));
  // A new path keeps the mark while modified.
  label.SetPath(QStringLiteral("/tmp/b.qri"));
  EXPECT_EQ(label.text(), QStringLiteral("/tmp/b.qri*"));
  label.SetModified(false);
  EXPECT_EQ(label.text(), QStringLiteral("/tmp/b.qri"));
  EXPECT_EQ(label.GetPath(), QStringLiteral("/tmp/b.qri"));
}

TEST(PathLabel, ALongPathLosesTheMiddleOfItsFoldersAndKeepsTheName) {
  testsupport::EnsureQtApp();
  const QFontMetrics m(QApplication::font());
  const QString path =
      QStringLiteral("/home/user/Pictures/2026/December/sketches/portrait-final.qri*");
  const QString name = QStringLiteral("portrait-final.qri*");
  const QChar ellipsis(0x2026);
  // Room enough: unchanged.
  EXPECT_EQ(ElidePath(m, path, m.horizontalAdvance(path)), path);
  for (const int extra : {m.horizontalAdvance(QStringLiteral("/home/")),
                          m.horizontalAdvance(QStringLiteral("/home/user/Pic"))}) {
    // Each width holds the name and one ellipsis, plus the width of "/home/" or of
    // "/home/user/Pic". In both cases the result must keep the leading "/" and the "/name" end,
    // and still fit within the width.
    const int width = m.horizontalAdvance(name) + extra + m.horizontalAdvance(ellipsis);
    const QString shown = ElidePath(m, path, width);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/") + name)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(ellipsis)) << shown.toStdString();
    EXPECT_LE(m.horizontalAdvance(shown), width) << shown.toStdString();
  }
  // Not even the name fits: the whole text is shortened in its middle.
  const int narrow = m.horizontalAdvance(name) / 2;
  const QString shown = ElidePath(m, path, narrow);
  EXPECT_TRUE(shown.contains(ellipsis));
  EXPECT_LE(m.horizontalAdvance(shown), narrow);
  // A name alone is shortened in its middle too.
  EXPECT_LE(m.horizontalAdvance(ElidePath(m, name, narrow)), narrow);

  // The label shows what fits its width.
  TPathLabel label;
  // The "*" is chopped off here because SetModified puts it back, so text() equals the full path
  // again.
  label.SetPath(path.chopped(1));
  label.SetModified(true);
  // This width is far narrower than the full text, so ShownText() is elided while text() stays
  // whole.
  label.resize(m.horizontalAdvance(name) + 60, 20);
  EXPECT_TRUE(label.ShownText().endsWith(name));
  EXPECT_TRUE(label.ShownText().contains(ellipsis));
  EXPECT_EQ(label.text(), path);
}

}  // namespace
