/*
 * Builds the main window's cursors from one static table. Each row pairs a cursor number and
 * resource name with either drawing data from the included art file or nullptr for a cursor the
 * toolkit loads by name, plus a hot spot. MainCursorList exposes just the number and name pairs,
 * copied out once during static initialisation. loadCursors walks the same table, turns each row
 * into a QCursor and registers it under its number. A row that cannot be built is skipped and the
 * pass goes on.
 */
#include "gui/mainwindow/mainCursors.h"

#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <array>

#include "gui/base/cursorTable.h"
#include "gui/widgets/programCursors.h"

namespace {

#include "mainCursorArt.inc"

// One row of the table. Its position sets the order in which MainCursorList reports the cursors
// and loadCursors registers them.
struct SCursorArt {
  SMainCursor cursor;
  // nullptr: the toolkit's own cursor of that resource name (shared with
  // the dialogs, such as the colour-range selection's eyedroppers).
  const char* art;
  // The pixel of the drawing that marks the click point. Rows without art ignore it and leave it
  // empty, since their cursor brings its own.
  QPoint hotSpot;
};

// Hot spots: the tip of a pointer or tool, the centre of a cross or of a
// symmetric figure.
const SCursorArt kCursors[] = {
    {{5, "CR_SELECT"}, kMainCursorArt_select, {7, 7}},
    {{6, "CR_SELECTPLUS"}, kMainCursorArt_selectPlus, {6, 6}},
    {{7, "CR_SELECTMINUS"}, kMainCursorArt_selectMinus, {6, 6}},
    {{8, "CR_SELECTAND"}, kMainCursorArt_selectAnd, {6, 6}},
    {{9, "CR_DRAG"}, kMainCursorArt_drag, {0, 0}},
    {{10, "CR_COPY"}, kMainCursorArt_copy, {0, 0}},
    {{11, "CR_DELETE"}, kMainCursorArt_delete, {0, 0}},
    {{12, "CR_PENCIL"}, kMainCursorArt_pencil, {0, 15}},
    {{13, "CR_ERASER"}, kMainCursorArt_eraser, {1, 11}},
    {{14, "CR_BRUSH"}, kMainCursorArt_brush, {0, 15}},
    {{15, "CR_AIRBRUSH"}, kMainCursorArt_airbrush, {1, 13}},
    {{16, "CR_BLUR"}, kMainCursorArt_blur, {7, 14}},
    {{17, "CR_FINGERTIP"}, nullptr, {}},
    {{18, "CR_SPREAD"}, kMainCursorArt_spread, {7, 7}},
    {{19, "CR_BURN"}, kMainCursorArt_burn, {7, 5}},
    {{20, "CR_DODGE"}, kMainCursorArt_dodge, {7, 5}},
    {{21, "CR_BUCKET"}, kMainCursorArt_bucket, {1, 14}},
    {{22, "CR_MAGICWAND"}, kMainCursorArt_magicWand, {3, 3}},
    {{23, "CR_MAGICWANDPLUS"}, kMainCursorArt_magicWandPlus, {3, 3}},
    {{24, "CR_MAGICWANDMINUS"}, kMainCursorArt_magicWandMinus, {3, 3}},
    {{25, "CR_MAGICWANDAND"}, kMainCursorArt_magicWandAnd, {3, 3}},
    {{26, "CR_MOVE"}, kMainCursorArt_move, {7, 7}},
    {{27, "CR_TEXT"}, kMainCursorArt_text, {7, 8}},
    {{28, "CR_SPUIT"}, nullptr, {}},
    {{29, "CR_SPUITPLUS"}, nullptr, {}},
    {{30, "CR_SPUITMINUS"}, nullptr, {}},
    {{31, "CR_GRABBER"}, nullptr, {}},
    {{32, "CR_ZOOMIN"}, kMainCursorArt_zoomIn, {6, 6}},
    {{33, "CR_ZOOMOUT"}, kMainCursorArt_zoomOut, {6, 6}},
    {{34, "CR_DETAIL"}, kMainCursorArt_detail, {0, 13}},
    {{35, "CR_DETAILPLUS"}, kMainCursorArt_detailPlus, {0, 13}},
    {{36, "CR_DETAILMINUS"}, kMainCursorArt_detailMinus, {0, 13}},
    {{37, "CR_DETAILAND"}, kMainCursorArt_detailAnd, {0, 13}},
    {{39, "CR_TRANSFORMRECT"}, kMainCursorArt_transformRect, {7, 7}},
    {{40, "CR_TRANSFORMSCALE0"}, kMainCursorArt_transformScale0, {7, 7}},
    {{41, "CR_TRANSFORMSCALE45"}, kMainCursorArt_transformScale45, {7, 7}},
    {{42, "CR_TRANSFORMSCALE90"}, kMainCursorArt_transformScale90, {7, 7}},
    {{43, "CR_TRANSFORMSCALE135"}, kMainCursorArt_transformScale135, {7, 7}},
    {{44, "CR_TRANSFORMROT0"}, kMainCursorArt_transformRot0, {7, 7}},
    {{45, "CR_TRANSFORMROT45"}, kMainCursorArt_transformRot45, {7, 7}},
    {{46, "CR_TRANSFORMROT90"}, kMainCursorArt_transformRot90, {7, 7}},
    {{47, "CR_TRANSFORMROT135"}, kMainCursorArt_transformRot135, {7, 7}},
    {{48, "CR_TRANSFORMROT180"}, kMainCursorArt_transformRot180, {7, 7}},
    {{49, "CR_TRANSFORMROT225"}, kMainCursorArt_transformRot225, {7, 7}},
    {{50, "CR_TRANSFORMROT270"}, kMainCursorArt_transformRot270, {7, 7}},
    {{51, "CR_TRANSFORMROT315"}, kMainCursorArt_transformRot315, {7, 7}},
    {{52, "CR_TRANSFORMANCHOR"}, kMainCursorArt_transformAnchor, {7, 7}},
    {{53, "CR_TRANSFORMCTRL"}, kMainCursorArt_transformCtrl, {7, 7}},
    {{55, "CR_MOVESELECTAREA"}, kMainCursorArt_moveSelectArea, {7, 7}},
    {{56, "CR_NO"}, kMainCursorArt_no, {7, 7}},
};

// Built once by an immediately invoked lambda, so the span handed out by MainCursorList points at
// storage with static lifetime. Its size follows kCursors, so adding a row needs no other change.
const std::array<SMainCursor, std::size(kCursors)> kList = [] {
  std::array<SMainCursor, std::size(kCursors)> list{};
  for (size_t i = 0; i < std::size(kCursors); ++i) list[i] = kCursors[i].cursor;
  return list;
}();

}  // namespace

// The span stays valid for the whole run because kList is a namespace-scope constant.
std::span<const SMainCursor> MainCursorList() { return kList; }

// Returns how many rows were registered. With every row readable this is the table's full length
// of 50; each row that fails lowers it by one.
int32_t loadCursors() {
  int32_t count = 0;
  for (const SCursorArt& c : kCursors) {
    QCursor cursor;
    // With no art, LoadProgramCursor fetches the cursor by resource name. A failed load skips the
    // row, and nothing is registered under its number.
    if (c.art == nullptr) {
      if (!LoadProgramCursor(c.cursor.resource, cursor)) continue;
    } else {
      // A drawn row is decoded into an image first. A null image means the data could not be read,
      // and the row is skipped the same way.
      const QImage image = CursorArtToImage(c.art);
      if (image.isNull()) continue;
      // The hot spot is passed as separate x and y, so Qt puts the click point on that pixel. For
      // example, {0, 15} places it at column 0, row 15 of the drawing.
      cursor = QCursor(QPixmap::fromImage(image), c.hotSpot.x(), c.hotSpot.y());
    }
    // Registration comes only after the cursor was built, so the returned count matches the
    // registrations actually made.
    RegisterCursor(c.cursor.number, cursor);
    ++count;
  }
  return count;
}
