// What the window draws over the resampled view before it goes to the
// screen, in this order after the marching ants: the text-editing marks, the
// grid, the ruler overlay, the free-transform frame, the tool window's
// grabber control and the tool's glyph (the figure outline, the ruler's drag
// line). Each draws into the window's screen buffer (AVRAM) within ABox,
// view pixels; the glyph goes into the composed image rather than onto the
// screen after it, so that every repaint shows it where it is now.
#pragma once

#include "main/raster/geomRecords.h"

class TMTC;
class TPaperView;

// The text editor's marks (textMarks.cpp), each inverted (XOR) so that
// drawing it twice erases it: the selected characters filled with 0xC8C8C8,
// the input method's clause underlines (at least 2 pixels high) each in its
// colour, the frame 8 paper pixels outside the text's display rectangle in
// 0xC8C8C8. False, nothing drawn, without an editor or anything to mark.
[[nodiscard]] bool drawFontSelectRgn(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);
[[nodiscard]] bool drawImeClauseLine(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);
[[nodiscard]] bool drawTextBoundingBox(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);

// The document grid of the whole viewport, drawn within ABox (view pixels)
// only, while the document shows it: its lines from 1 to the size less 1
// (never at 0), thinned by zoom (the skipped counts, from the viewport, kept
// in the view for the stroke grid snap), anti-aliased in the grid colour at
// the colour's top byte as opacity, the pixels' alpha kept. Each pixel in
// ABox is the one a drawing over the whole viewport gives; none outside is
// touched. False, nothing drawn, without a document, grid or visible lines,
// or when ABox misses the viewport.
bool drawGrid(TPaperView& AView, TMTC& AVRAM, const sBox& ABox);
// The active ruler's overlay image made anew for the view's zoom, turn and
// mirror: the ruler's editing copy while a ruler edit runs, its stored data
// otherwise; its handles while the ruler tool variant is selected. Without
// a usable ruler the overlay is cleared to transparent and the answer is
// false.
bool makeRulerImage(TPaperView& AView);
// The overlay's ABox blended over the same box of AVRAM by the overlay's
// alpha at the ruler's opacity (its editing opacity while a ruler edit
// runs), AVRAM's alpha kept. False, nothing blended, without a usable ruler.
bool mixRulerImage(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);

// The free transform's frame and handles, inverted (each pixel's colour
// XORed with 0xAAAAAA, each figure by itself) where they fall in ABox: the
// anchor as a circle of radius 4 with a cross of +-4 pixels, the frame
// through the corners, 8 x 8 squares at the corners and the edge midpoints.
// False, nothing drawn, while no transform runs.
bool drawTransformFrame(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);

// The tool window's grabber control composited onto the view image at its
// place when it is visible, lies on this view's window and that window is
// the one the tool window shows (the caller skips it while a record plays);
// false, nothing drawn, otherwise or without a tool window (windowView.h).
bool paintGrabberControl(const TPaperView& AView, TMTC& AVRAM);

// The figure tools' dotted outline (the view's FigureOutline) drawn into
// AVRAM within ABox; false when the view has none or it drew nothing.
[[nodiscard]] bool drawGlyphOutline(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox);
