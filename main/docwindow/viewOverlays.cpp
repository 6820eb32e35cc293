#include "main/docwindow/viewOverlays.h"

#include "main/docwindow/figureTools.h"
#include "main/docwindow/paperView.h"

bool drawFontSelectRgn(const TPaperView& /*AView*/, TMTC& /*AVRAM*/, const sBox& /*ABox*/) {
  return false;
}

bool drawImeClauseLine(const TPaperView& /*AView*/, TMTC& /*AVRAM*/, const sBox& /*ABox*/) {
  return false;
}

bool drawTextBoundingBox(const TPaperView& /*AView*/, TMTC& /*AVRAM*/, const sBox& /*ABox*/) {
  return false;
}

bool drawGrid(const TPaperView& /*AView*/, TMTC& /*AVRAM*/) {
  return false;
}

bool makeRulerImage(const TPaperView& /*AView*/) {
  return false;
}

bool mixRulerImage(const TPaperView& /*AView*/, TMTC& /*AVRAM*/, const sBox& /*ABox*/) {
  return false;
}

bool drawTransformFrame(const TPaperView& /*AView*/, TMTC& /*AVRAM*/) {
  return false;
}

bool paintGrabberControl(const TPaperView& /*AView*/, TMTC& /*AVRAM*/) {
  return false;
}

bool drawGlyphOutline(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  if (!AView.FigureOutline()) return false;
  TImageGlyphCanvas canvas(AVRAM, ABox);
  return AView.FigureOutline()(canvas);
}

bool showGlyph(const TPaperView& /*AView*/) {
  return false;
}
