/*
 * Builds the program's cursors from text drawings. A name is looked up in a fixed table,
 * CursorArtToImage turns its drawing into an ARGB image, and that image with the entry's hot spot
 * becomes a QCursor. ProgramCursorHotSpot reads the same table without making a cursor.
 */
#include "gui/widgets/programCursors.h"

#include <QPixmap>
#include <vector>

namespace {

#include "cursorArt.inc"

struct CursorEntry {
  std::string_view name;
  const char* art;
  QPoint hotSpot;
};

// The grab hand holds at its palm, the pointing hand at its fingertip, the
// eyedroppers at the tip of their pipette.
constexpr CursorEntry kCursors[] = {
    {"CR_GRABBER", kCursorArt_grabber, QPoint(8, 9)},
    {"CR_FINGERTIP", kCursorArt_fingertip, QPoint(6, 0)},
    {"CR_SPUIT", kCursorArt_spuit, QPoint(0, 11)},
    {"CR_SPUITPLUS", kCursorArt_spuitPlus, QPoint(0, 11)},
    {"CR_SPUITMINUS", kCursorArt_spuitMinus, QPoint(0, 11)},
};

// A linear search with an exact, case-sensitive match; the first entry of that name wins.
const CursorEntry* FindCursor(std::string_view AName) {
  for (const CursorEntry& e : kCursors) {
    if (e.name == AName) return &e;
  }
  return nullptr;
}

}  // namespace

QImage CursorArtToImage(std::string_view AArt) {
  std::vector<std::string_view> rows;
  // Splits the text at '\n', and the last row needs no newline. Empty rows are dropped, so
  // ".#\n\n-.\n" gives two rows of width 2.
  while (!AArt.empty()) {
    const size_t end = AArt.find('\n');
    const std::string_view row = AArt.substr(0, end);
    if (!row.empty()) rows.push_back(row);
    if (end == std::string_view::npos) break;
    AArt.remove_prefix(end + 1);
  }
  if (rows.empty()) return {};
  // The first row sets the width; any later row of another length gives a null image.
  const size_t w = rows[0].size();
  QImage image(int(w), int(rows.size()), QImage::Format_ARGB32);
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != w) return {};
    for (size_t x = 0; x < w; ++x) {
      QRgb c = 0;
      switch (rows[y][x]) {
        case '.':
          c = qRgba(0, 0, 0, 0);
          break;
        case '#':
          c = qRgba(0, 0, 0, 255);
          break;
        case '-':
          c = qRgba(255, 255, 255, 255);
          break;
        default:
          // Any other character, a '\r' included, gives a null image.
          return {};
      }
      image.setPixel(int(x), int(y), c);
    }
  }
  return image;
}

QPoint ProgramCursorHotSpot(std::string_view AName) {
  const CursorEntry* e = FindCursor(AName);
  return e == nullptr ? QPoint(-1, -1) : e->hotSpot;
}

bool LoadProgramCursor(std::string_view AName, QCursor& ACursor) {
  const CursorEntry* e = FindCursor(AName);
  // On either failure, ACursor keeps its old value.
  if (e == nullptr) return false;
  const QImage image = CursorArtToImage(e->art);
  if (image.isNull()) return false;
  ACursor = QCursor(QPixmap::fromImage(image), e->hotSpot.x(), e->hotSpot.y());
  return true;
}
