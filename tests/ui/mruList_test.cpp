/*
 * Checks a bounded, case-sensitive list of recent paths and how it is stored in a settings file.
 * ListOf fills a list by inserting "/pn" down to "/p1" at index 0, so "/p1" ends up first. The
 * MRUPathFile fixture builds lists bound to one file and key, and reads that file back through
 * TSettingsStore. The list tests pin down the ordering rules of AddItem, InsertItem, ReplaceItem,
 * RemoveItem and SetMaximum. The file tests check that Save rewrites only the list's section,
 * keeps lines it could not parse, and leaves the old file alone when it fails.
 */
#include "main/ui/mruList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/ui/settingsStore.h"
#include "support/fileSizeLimit.h"
#include "support/fileTestDir.h"

namespace {

using Paths = std::vector<std::string>;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A list of n paths "/p1" (most recent) .. "/pn" with maximum max.
TMRUPathList ListOf(int n, uint8_t max) {
  TMRUPathList list;
  // The maximum is set first so that it already limits the inserts that follow.
  list.SetMaximum(max);
  for (int i = n; i >= 1; --i) EXPECT_TRUE(list.InsertItem(0, "/p" + std::to_string(i)));
  return list;
}

TEST(MRUPathList, AddMovesAKnownPathToTheFrontAndAppendsANewOne) {
  TMRUPathList list = ListOf(3, 5);
  // A known path moves to the front and the others keep their order: {/p1, /p2, /p3} becomes {/p3,
  // /p1, /p2}.
  list.AddItem("/p3");
  EXPECT_EQ(list.Items(), (Paths{"/p3", "/p1", "/p2"}));
  // While there is room (four of five), a new path goes to the end, not the front.
  list.AddItem("/new");
  EXPECT_EQ(list.Items(), (Paths{"/p3", "/p1", "/p2", "/new"}));
  list.AddItem("/p3");  // already at the front
  EXPECT_EQ(list.Items(), (Paths{"/p3", "/p1", "/p2", "/new"}));
}

TEST(MRUPathList, OnAFullListAddDropsTheNewPathAndInsertTheOldest) {
  TMRUPathList list = ListOf(9, 9);
  const Paths full = list.Items();
  // With nine of nine, AddItem of an unknown path changes nothing.
  list.AddItem("/new");
  EXPECT_EQ(list.Items(), full);
  // InsertItem at 0 still succeeds on a full list; the last entry, "/p9", is pushed out, which
  // leaves "/p8" at the back.
  ASSERT_TRUE(list.InsertItem(0, "/new"));
  ASSERT_EQ(list.Items().size(), 9u);
  EXPECT_EQ(list.Items().front(), "/new");
  EXPECT_EQ(list.Items().back(), "/p8");
  // A known path moves to the front whatever the index.
  ASSERT_TRUE(list.InsertItem(5, "/p8"));
  EXPECT_EQ(list.Items().front(), "/p8");
  EXPECT_EQ(list.Items()[1], "/new");
}

TEST(MRUPathList, InsertAtAnIndex) {
  TMRUPathList list = ListOf(3, 5);
  // After "/a" the list holds four paths, so index 4 is one past the end: it appends and fills the
  // list to its maximum of five.
  ASSERT_TRUE(list.InsertItem(1, "/a"));
  ASSERT_TRUE(list.InsertItem(4, "/end"));
  EXPECT_EQ(list.Items(), (Paths{"/p1", "/a", "/p2", "/p3", "/end"}));
  // Negative indices and indices past the size are refused, and the list stays as it was.
  for (int32_t bad : {-1, 6, INT32_MAX}) {
    EXPECT_FALSE(list.InsertItem(bad, "/b")) << bad;
    EXPECT_EQ(list.Items().size(), 5u);
  }
}

TEST(MRUPathList, ReplaceAndRemove) {
  TMRUPathList list = ListOf(3, 5);
  // The replacement takes the old path's place rather than moving to the front.
  EXPECT_TRUE(list.ReplaceItem("/p2", "/renamed"));
  EXPECT_FALSE(list.ReplaceItem("/absent", "/x"));
  EXPECT_EQ(list.Items(), (Paths{"/p1", "/renamed", "/p3"}));
  EXPECT_TRUE(list.RemoveItem("/p1"));
  EXPECT_FALSE(list.RemoveItem("/p1"));
  EXPECT_EQ(list.Items(), (Paths{"/renamed", "/p3"}));
}

TEST(MRUPathList, PathsDifferingInCaseAreTwoFiles) {
  TMRUPathList list;
  // Each spelling is its own entry: the two adds append, the insert puts "/D/A.QRI" first, and
  // "/d/A.QRI" then matches nothing.
  list.AddItem("/d/A.qri");
  list.AddItem("/d/a.qri");
  ASSERT_TRUE(list.InsertItem(0, "/D/A.QRI"));
  EXPECT_EQ(list.Items(), (Paths{"/D/A.QRI", "/d/A.qri", "/d/a.qri"}));
  EXPECT_FALSE(list.RemoveItem("/d/A.QRI"));
  EXPECT_TRUE(list.ReplaceItem("/d/a.qri", "/d/b.qri"));
  EXPECT_EQ(list.Items(), (Paths{"/D/A.QRI", "/d/A.qri", "/d/b.qri"}));
}

TEST(MRUPathList, AddStringsAddsEachInOrder) {
  TMRUPathList list;
  list.SetMaximum(3);
  // Traced: [/a], then [/a, /b], then "/a" is already first, then [/a, /b, /c], then "/d" meets a
  // full list of three.
  list.AddStrings({"/a", "/b", "/a", "/c", "/d"});
  // "/a" came back to the front; "/d" found the list full.
  EXPECT_EQ(list.Items(), (Paths{"/a", "/b", "/c"}));
}

TEST(MRUPathList, ASmallerMaximumKeepsTheMostRecent) {
  TMRUPathList list = ListOf(9, 9);
  // Cutting to five drops the oldest four and answers true; raising the maximum to nine drops
  // nothing and answers false; zero empties the list and answers true.
  EXPECT_TRUE(list.SetMaximum(5));
  EXPECT_EQ(list.Items(), (Paths{"/p1", "/p2", "/p3", "/p4", "/p5"}));
  EXPECT_FALSE(list.SetMaximum(9));
  EXPECT_EQ(list.Items().size(), 5u);
  EXPECT_TRUE(list.SetMaximum(0));
  EXPECT_TRUE(list.Items().empty());
}

class MRUPathFile : public testsupport::CFileTestDir {
 protected:
  // The paths go into an empty list through AddItem, which appends, so the stored order is the
  // given order.
  TMRUPathList Named(const Paths& items) {
    TMRUPathList list;
    list.SetMaximum(9);
    list.AutoSaveName = Path("quillorama.conf");
    list.AutoSaveKey = "fileMRU";
    for (const std::string& p : items) list.AddItem(p);
    return list;
  }
  TSettingsStore Stored() {
    TSettingsStore store;
    EXPECT_TRUE(store.LoadFromFile(Path("quillorama.conf")));
    return store;
  }
};

TEST_F(MRUPathFile, SavingFewerPathsLeavesNoneOfTheOldBehind) {
  // Another section is written first so that the test can show Save keeps the rest of the file.
  TSettingsStore other;
  other.WriteInteger("Prefs", "Width", 800);
  ASSERT_TRUE(other.SaveToFile(Path("quillorama.conf")));

  // Entries are stored as path0, path1, … in list order, and a shorter list removes the higher
  // names a longer one left.
  ASSERT_TRUE(Named({"/a", "/b", "/c"}).Save());
  EXPECT_EQ(Stored().ValueNames("fileMRU"), (Paths{"path0", "path1", "path2"}));
  ASSERT_TRUE(Named({"/x", "/y"}).Save());
  const TSettingsStore store = Stored();
  EXPECT_EQ(store.ValueNames("fileMRU"), (Paths{"path0", "path1"}));
  std::string path;
  EXPECT_TRUE(store.ReadString("fileMRU", "path0", path));
  EXPECT_EQ(path, "/x");
  int32_t width = 0;
  EXPECT_TRUE(store.ReadInteger("Prefs", "Width", width));  // the rest of the file stays
  EXPECT_EQ(width, 800);
  // An empty list leaves an empty section.
  ASSERT_TRUE(Named({}).Save());
  EXPECT_TRUE(Stored().SectionExists("fileMRU"));
  EXPECT_TRUE(Stored().ValueNames("fileMRU").empty());
}

// A save rewrites the whole file: lines it could not parse, in the list's
// section and elsewhere, go back as they were and still read as missing.
TEST_F(MRUPathFile, ASaveKeepsTheLinesItCouldNotParse) {
  // The "[Prefs" header has no closing bracket, and the test below shows that no Prefs section is
  // read. The fileMRU and Other sections each hold one line that also reads as missing.
  const std::string before =
      "[Prefs\n"
      "Size=int:3\n"
      "\n"
      "[fileMRU]\n"
      "broken=str:\\q\n"
      "path0=str:/old\n"
      "\n"
      "[Other]\n"
      "x=bin:00\n";
  WriteFile(Path("quillorama.conf"), std::vector<uint8_t>(before.begin(), before.end()));
  ASSERT_TRUE(Named({"/a", "/b"}).Save());
  const std::vector<uint8_t> bytes = ReadFile(Path("quillorama.conf"));
  // Only the parsed values of fileMRU change: the new path0 and path1 take the old path0's place
  // after the kept broken line, and every other byte stays as it was.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "[Prefs\n"
            "Size=int:3\n"
            "\n"
            "[fileMRU]\n"
            "broken=str:\\q\n"
            "path0=str:/a\n"
            "path1=str:/b\n"
            "\n"
            "[Other]\n"
            "x=bin:00\n");
  const TSettingsStore store = Stored();
  EXPECT_FALSE(store.SectionExists("Prefs"));
  EXPECT_FALSE(store.ValueExists("Other", "x"));
  EXPECT_EQ(store.ValueNames("fileMRU"), (Paths{"path0", "path1"}));
}

TEST_F(MRUPathFile, LoadTakesTheStringsInFileOrder) {
  WriteFile(Path("quillorama.conf"),
            [] {
              const std::string t =
                  "[fileMRU]\n"
                  "zeta=str:/first\n"
                  "path0=str:\n"
                  "count=int:3\n"
                  "path1=str:/second\n"
                  "broken=str:\\q\n"
                  "alpha=str:/third\n"
                  "[other]\n"
                  "path0=str:/elsewhere\n";
              return std::vector<uint8_t>(t.begin(), t.end());
            }());
  TMRUPathList list = Named({"/kept"});
  list.SetMaximum(2);
  // Load appends each non-empty string value of the section in file order, whatever its name. It
  // skips the empty path0, the integer, the unparsed line and other sections, and it ignores the
  // maximum of two set just before.
  ASSERT_TRUE(list.Load());
  // Names and types other than strings do not matter; the list is not cut.
  EXPECT_EQ(list.Items(), (Paths{"/kept", "/first", "/second", "/third"}));

  TMRUPathList none = Named({});
  none.AutoSaveName = Path("missing.conf");
  // A file that does not exist loads as success and adds nothing.
  EXPECT_TRUE(none.Load());
  EXPECT_TRUE(none.Items().empty());
}

TEST_F(MRUPathFile, WithoutANameNothingIsStored) {
  TMRUPathList list = Named({"/a"});
  list.AutoSaveKey = "";
  // An empty key, or an empty file name, makes both Save and Load answer false, and no file is
  // created.
  EXPECT_FALSE(list.Save());
  EXPECT_FALSE(list.Load());
  list.AutoSaveKey = "fileMRU";
  list.AutoSaveName = "";
  EXPECT_FALSE(list.Save());
  EXPECT_FALSE(list.Load());
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(MRUPathFile, AFailedSaveAnswersFalseAndKeepsTheOldFile) {
  ASSERT_TRUE(Named({"/a", "/b", "/c"}).Save());
  const std::vector<uint8_t> before = ReadFile(Path("quillorama.conf"));
  {
    // The limit allows only 16 bytes more than the current file, so writing the 4096-character
    // path fails. The file keeps its old bytes, and no second file is left in the directory.
    testsupport::FileSizeLimit limit(before.size() + 16);
    EXPECT_FALSE(Named({std::string(4096, 'x')}).Save());
  }
  EXPECT_EQ(ReadFile(Path("quillorama.conf")), before);
  EXPECT_EQ(FileCount(), 1u);

  // A folder that cannot be made.
  TMRUPathList list = Named({"/a"});
  // The path runs through an existing file, so its folder cannot be made.
  list.AutoSaveName = Path("quillorama.conf/sub/file.conf");
  EXPECT_FALSE(list.Save());
  EXPECT_EQ(ReadFile(Path("quillorama.conf")), before);

  // A file that cannot be read is not written over.
  std::filesystem::create_directories(Path("folder.conf"));
  list.AutoSaveName = Path("folder.conf");
  // A directory at the target path cannot be read as a settings file, so Save refuses and the
  // directory stays.
  EXPECT_FALSE(list.Save());
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.conf")));
}

}  // namespace
