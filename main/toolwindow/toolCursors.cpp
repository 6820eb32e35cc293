/*
 * Picks the cursor numbers shown for each paint mode and each tool sub-kind. Two constant tables
 * hold the standard choices; TToolCursorTables keeps a working copy, filled with the standard
 * cursors on construction and rebuilt from the profile by SetCursorTable. Every lookup past the
 * end of its table gives CR_ARROW.
 */
#include "main/toolwindow/toolCursors.h"

#include <filesystem>
#include <system_error>

#include "main/docwindow/cursorNumbers.h"
#include "main/shell/appProfile.h"

namespace {

// Indexed by TPaintMode, so entries must stay in the enum's order, one per mode.
constexpr std::array<int32_t, kPaintModeCount> kPaintModeRow = {
    CR_BLUR,                                                    // pmBlur1
    CR_PENCIL, CR_ERASER, CR_BRUSH, CR_AIRBRUSH,                // 3-series
    CR_BLUR,   CR_FINGERTIP, CR_BURN, CR_DODGE,                 //
    CR_PENCIL, CR_ERASER, CR_BRUSH, CR_AIRBRUSH,                // 4-series
    CR_BLUR,   CR_FINGERTIP, CR_SPREAD, CR_BURN, CR_DODGE,      //
    CR_PENCIL, CR_ERASER, CR_BRUSH, CR_AIRBRUSH,                // 5-series
};

// A sub-kind's cursor for the standard setting and for the detailed one.
struct SSubModeRow {
  int32_t standard;
  int32_t detail;
};

// Indexed by TToolSubKind in enum order; sub-kinds with the same cursor in both columns look the
// same under either setting.
constexpr std::array<SSubModeRow, kToolSubKindCount> kSubModeRows = {{
    {CR_SELECT, CR_DETAIL},                // tskDrawLocus
    {CR_SELECT, CR_DETAIL},                // tskDrawLine
    {CR_SELECT, CR_DETAIL},                // tskDrawCurve
    {CR_SELECT, CR_DETAIL},                // tskDrawMultiLine
    {CR_SELECT, CR_DETAIL},                // tskDrawRectangle
    {CR_SELECT, CR_DETAIL},                // tskDrawEllipse
    {CR_SELECT, CR_DETAIL},                // tskDrawPolygon
    {CR_SELECT, CR_SELECT},                // tskChangePenSize
    {CR_SELECT, CR_DETAIL},                // tskGradient
    {CR_SELECT, CR_DETAIL},                // tskFillRectangle
    {CR_SELECT, CR_DETAIL},                // tskFillEllipse
    {CR_SELECT, CR_DETAIL},                // tskFillPolygon
    {CR_SELECT, CR_DETAIL},                // tskFillLasso
    {CR_BUCKET, CR_DETAIL},                // tskSeedFill
    {CR_ERASER, CR_DETAIL},                // tskSeedErase
    {CR_SELECT, CR_DETAIL},                // tskSelectRectangle
    {CR_SELECT, CR_DETAIL},                // tskSelectEllipse
    {CR_SELECT, CR_DETAIL},                // tskSelectPolygon
    {CR_SELECT, CR_DETAIL},                // tskSelectLasso
    {CR_SELECT, CR_DETAIL},                // tskSelectDragMove
    {CR_SELECT, CR_DETAIL},                // tskTransformSelection
    {CR_SELECT, CR_DETAIL},                // tskTransformLayer
    {CR_SELECT, CR_DETAIL},                // tskTransformSelectionWithLayer
    {CR_MAGICWAND, CR_DETAIL},             // tskMagicWand
    {CR_MOVE, CR_MOVE},                    // tskLayerDragMove
    {CR_MOVE, CR_MOVE},                    // tskLayerDragMoveWithSelection
    {CR_TEXT, CR_TEXT},                    // tskFillText
    {CR_TEXT, CR_TEXT},                    // tskSelectText
    {CR_UNREGISTERED, CR_UNREGISTERED},    // tskRuler
    {CR_SELECT, CR_DETAIL},                // tskTrim
    {CR_SPUIT, CR_DETAIL},                 // tskSpuitForeground
    {CR_GRABBER, CR_GRABBER},              // tskGrabberPosition
    {CR_GRABBER, CR_GRABBER},              // tskGrabberRotation
    {CR_ZOOMIN, CR_ZOOMIN},                // tskZoomIn
    {CR_ZOOMOUT, CR_ZOOMOUT},              // tskZoomOut
}};

bool FileExists(const std::string& APath) {
  std::error_code ec;
  // An empty path is refused before any filesystem call, and filesystem errors land in ec and read
  // as false rather than throwing.
  return !APath.empty() && std::filesystem::is_regular_file(APath, ec);
}

}  // namespace

int32_t StandardPaintModeCursor(TPaintMode AMode) {
  // Modes at or past kPaintModeCount get the arrow.
  return AMode < kPaintModeCount ? kPaintModeRow[AMode] : CR_ARROW;
}

int32_t StandardSubModeCursor(TToolSubKind ASubKind, bool ADetail) {
  if (ASubKind >= kToolSubKindCount) return CR_ARROW;
  // Sub-kinds at or past kToolSubKindCount get the arrow; otherwise ADetail picks the column.
  return ADetail ? kSubModeRows[ASubKind].detail : kSubModeRows[ASubKind].standard;
}

TToolCursorTables::TToolCursorTables() {
  // Starts with standard paint cursors and the standard sub-kind column, the same as a profile
  // with both settings off and no cursor file.
  FPaintModeCursors_ = kPaintModeRow;
  for (int32_t sk = 0; sk < kToolSubKindCount; ++sk)
    FSubModeCursors_[sk] = kSubModeRows[sk].standard;
}

void TToolCursorTables::SetCursorTable(const CAppProfile& AProfile,
                                       const TRegisterCursorFile& ARegister) {
  // DrawToolCursor 1 puts the detail cursor on every paint mode and wins over a cursor file. A
  // file gives CR_USERFILE for every mode only when it exists, a register callback is set and it
  // succeeds; the short-circuit calls the callback only for an existing file. Anything else
  // restores the standard row.
  if (AProfile.DrawToolCursor == 1)
    FPaintModeCursors_.fill(CR_DETAIL);
  else if (FileExists(AProfile.CursorFile) && ARegister && ARegister(AProfile.CursorFile))
    FPaintModeCursors_.fill(CR_USERFILE);
  else
    FPaintModeCursors_ = kPaintModeRow;
  // The sub-kind table is always rebuilt, with the detail column only when OtherToolCursor is 1.
  const bool detail = AProfile.OtherToolCursor == 1;
  for (int32_t sk = 0; sk < kToolSubKindCount; ++sk)
    FSubModeCursors_[sk] = StandardSubModeCursor(TToolSubKind(sk), detail);
}

int32_t TToolCursorTables::PaintModeCursor(TPaintMode AMode) const {
  // Reads the working table, which may hold the detail or user-file cursor instead of the standard
  // one.
  return AMode < kPaintModeCount ? FPaintModeCursors_[AMode] : CR_ARROW;
}

int32_t TToolCursorTables::SubModeCursor(TToolSubKind ASubKind) const {
  // Reads the working sub-kind table set by the constructor or SetCursorTable.
  return ASubKind < kToolSubKindCount ? FSubModeCursors_[ASubKind] : CR_ARROW;
}
