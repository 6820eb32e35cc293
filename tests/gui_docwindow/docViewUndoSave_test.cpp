#include "gui/docwindow/docViewUndoSave.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "gui/docwindow/docViewHost.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"

namespace docViewUndoSave_test {

// The development host keeps the recent files its windows' saves enter:
// newest first, a path entered again moves to the top, at most ten.
TEST(DocViewUndoSave, SavesEnterTheHostsRecentFiles) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TDocViewHost host;
  TDrawWindowWidget* w = host.NewPaper(32, 24);
  ASSERT_NE(w, nullptr);
  auto* recent = dynamic_cast<TDocViewUndoSave*>(&w->Window().UndoSaveHost());
  ASSERT_NE(recent, nullptr);
  const std::string a = dir.filePath("a.png").toStdString();
  const std::string b = dir.filePath("b.bmp").toStdString();
  ASSERT_TRUE(w->Window().savePaper(a, false));
  ASSERT_TRUE(w->Window().savePaper(b, false));
  EXPECT_FALSE(w->Window().savePaper(dir.filePath("c.txt").toStdString(), false));
  EXPECT_EQ(recent->RecentFiles(), (std::vector<std::string>{b, a}));
  ASSERT_TRUE(w->Window().savePaper(a, false));
  EXPECT_EQ(recent->RecentFiles(), (std::vector<std::string>{a, b}));
  for (int i = 0; i < 12; ++i) recent->AddRecentFile("/x/" + std::to_string(i) + ".qri");
  EXPECT_EQ(recent->RecentFiles().size(), TDocViewUndoSave::kRecentCount);
  EXPECT_EQ(recent->RecentFiles().front(), "/x/11.qri");
}

}  // namespace docViewUndoSave_test
