#include "gui/mainwindow/mainUndoSave.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"

namespace mainUndoSave_test {

// The main window keeps the recent files its windows' saves enter: newest
// first, a path entered again moves to the top, a failed save enters
// nothing, at most the list's nine.
TEST(MainUndoSave, SavesEnterTheMainWindowsRecentFiles) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(form.FileDispatch().newDocument(32, 24, "doc", false, false, 350));
  ASSERT_EQ(form.DocumentWindows().size(), 1u);
  TDrawWindowWidget* w = form.DocumentWindows().front();
  auto* recent = dynamic_cast<TMainUndoSave*>(&w->Window().UndoSaveHost());
  ASSERT_NE(recent, nullptr);
  const TMRUPathList& list = form.fileMRUList();
  ASSERT_TRUE(list.Items().empty());
  const std::string a = dir.filePath("a.png").toStdString();
  const std::string b = dir.filePath("b.bmp").toStdString();
  ASSERT_TRUE(w->Window().savePaper(a, false));
  ASSERT_TRUE(w->Window().savePaper(b, false));
  EXPECT_FALSE(w->Window().savePaper(dir.filePath("c.txt").toStdString(), false));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{b, a}));
  ASSERT_TRUE(w->Window().savePaper(a, false));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{a, b}));
  for (int i = 0; i < 12; ++i) recent->AddRecentFile("/x/" + std::to_string(i) + ".qri");
  EXPECT_EQ(list.Items().size(), 9u);
  EXPECT_EQ(list.Maximum(), 9);
  EXPECT_EQ(list.Items().front(), "/x/11.qri");
  EXPECT_EQ(list.Items().back(), "/x/3.qri");
}

}  // namespace mainUndoSave_test
