// The program's own cursors, by their resource names: "CR_GRABBER", the
// open hand over something that can be dragged, and "CR_FINGERTIP", the
// pointing hand over a place that a click moves to, and the eyedroppers
// "CR_SPUIT", "CR_SPUITPLUS" and "CR_SPUITMINUS" that pick a colour anew, add
// one or remove one. Drawn as text in resources/ui/cursors.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <string_view>

// The cursor of that name with its hot spot; false, ACursor untouched, for
// a name the program has no cursor for.
bool LoadProgramCursor(std::string_view AName, QCursor& ACursor);

// A text drawing as a picture: rows of equal length, '.' clear, '#' opaque
// black, '-' opaque white. A null image when the rows differ in length, a
// character is none of these or there is no row.
[[nodiscard]] QImage CursorArtToImage(std::string_view AArt);
// The hot spot of the named cursor; (-1, -1) for an unknown name.
[[nodiscard]] QPoint ProgramCursorHotSpot(std::string_view AName);
