/*
 * Checks tool cursor numbers: the standard tables that map each paint mode and tool sub-kind to a
 * cursor, and how TToolCursorTables rebuilds them from the profile's cursor preferences. The
 * second test writes a small temporary file so the user-file cases have an existing path. It
 * passes a loader callback that counts calls and returns a chosen result, then deletes the file.
 */
#include "main/toolwindow/toolCursors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/docwindow/cursorNumbers.h"
#include "main/shell/appProfile.h"

namespace toolCursors_test {

TEST(ToolCursors, StandardRowsAsATable) {
  // One entry per paint mode, in TPaintMode order.
  const int32_t paint[kPaintModeCount] = {
      CR_BLUR,   CR_PENCIL,    CR_ERASER, CR_BRUSH,  CR_AIRBRUSH, CR_BLUR,   CR_FINGERTIP, CR_BURN,
      CR_DODGE,  CR_PENCIL,    CR_ERASER, CR_BRUSH,  CR_AIRBRUSH, CR_BLUR,   CR_FINGERTIP, CR_SPREAD,
      CR_BURN,   CR_DODGE,     CR_PENCIL, CR_ERASER, CR_BRUSH,    CR_AIRBRUSH,
  };
  for (int32_t pm = 0; pm < kPaintModeCount; ++pm)
    EXPECT_EQ(StandardPaintModeCursor(TPaintMode(pm)), paint[pm]) << pm;
  // Pins the numbers of two constants so the raw integers in the rows below can be read against
  // the named ones.
  EXPECT_EQ(CR_PENCIL, 12);
  EXPECT_EQ(CR_ZOOMOUT, 33);

  struct Row {
    TToolSubKind sk;
    int32_t standard, detail;
  } rows[] = {
      {tskDrawLocus, 5, 34},       {tskDrawPolygon, 5, 34},     {tskChangePenSize, 5, 5},
      {tskGradient, 5, 34},        {tskFillLasso, 5, 34},       {tskSeedFill, 21, 34},
      {tskSeedErase, 13, 34},      {tskSelectRectangle, 5, 34}, {tskTransformSelectionWithLayer, 5, 34},
      {tskMagicWand, 22, 34},      {tskLayerDragMove, 26, 26},  {tskLayerDragMoveWithSelection, 26, 26},
      {tskFillText, 27, 27},       {tskSelectText, 27, 27},     {tskRuler, 54, 54},
      {tskTrim, 5, 34},            {tskSpuitForeground, 28, 34}, {tskGrabberPosition, 31, 31},
      {tskGrabberRotation, 31, 31}, {tskZoomIn, 32, 32},        {tskZoomOut, 33, 33},
  };
  // The detail flag turns most drawing and selecting kinds to 34. Move, text, ruler, grabber and
  // zoom keep their own cursor, and pen-size stays 5.
  for (const Row& r : rows) {
    EXPECT_EQ(StandardSubModeCursor(r.sk, false), r.standard) << int(r.sk);
    EXPECT_EQ(StandardSubModeCursor(r.sk, true), r.detail) << int(r.sk);
  }
  // One past the last mode or kind falls back to the arrow.
  EXPECT_EQ(StandardPaintModeCursor(TPaintMode(kPaintModeCount)), CR_ARROW);
  EXPECT_EQ(StandardSubModeCursor(TToolSubKind(kToolSubKindCount), false), CR_ARROW);
}

TEST(ToolCursors, SetCursorTableByThePreferences) {
  const std::string existing =
      (std::filesystem::temp_directory_path() / "toolCursors_test.cur").string();
  { std::ofstream(existing) << "cursor"; }
  struct Case {
    const char* what;
    int32_t drawToolCursor, otherToolCursor;
    std::string file;
    bool loads;
    int32_t pencil;  // the paint-mode table's value for every brush, 0: the standard row
    int calls;       // registrations asked for
    int32_t seedFill;
  } cases[] = {
      {"standard", 0, 0, "", true, 0, 0, CR_BUCKET},
      {"detail for every brush", 1, 0, existing, true, CR_DETAIL, 0, CR_BUCKET},
      {"the user's file", 0, 1, existing, true, CR_USERFILE, 1, CR_DETAIL},
      {"a missing file", 0, 0, existing + ".none", true, 0, 0, CR_BUCKET},
      {"a file that does not load", 0, 0, existing, false, 0, 1, CR_BUCKET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppProfile profile;
    profile.DrawToolCursor = c.drawToolCursor;
    profile.OtherToolCursor = c.otherToolCursor;
    profile.CursorFile = c.file;
    int calls = 0;
    TToolCursorTables tables;
    // The callback checks that it receives the profile's path, and its return value decides
    // whether the file counts as loaded.
    tables.SetCursorTable(profile, [&](const std::string& path) {
      ++calls;
      EXPECT_EQ(path, c.file);
      return c.loads;
    });
    EXPECT_EQ(calls, c.calls);
    for (int32_t pm = 0; pm < kPaintModeCount; ++pm) {
      const int32_t want = c.pencil != 0 ? c.pencil : StandardPaintModeCursor(TPaintMode(pm));
      EXPECT_EQ(tables.PaintModeCursor(TPaintMode(pm)), want) << pm;
    }
    EXPECT_EQ(tables.SubModeCursor(tskSeedFill), c.seedFill);
    // Zoom-out keeps its own cursor in every case.
    EXPECT_EQ(tables.SubModeCursor(tskZoomOut), CR_ZOOMOUT);
  }
  std::remove(existing.c_str());
}

}  // namespace toolCursors_test
