// The pictures of the pop-up number buttons, drawn into a surface: the plain
// arrow button in the look of a scroll bar's right arrow, and the framed
// number with its small arrow part.
#pragma once

#include <string_view>

#include "main/raster/geomRecords.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/numPopupLayout.h"
#include "main/ui/uiText.h"

// A scroll bar's right-arrow button over Rect: raised, with a black arrow;
// pushed, flat in a shadow frame with the arrow a pixel down and right;
// inactive, raised with the arrow embossed in grey. False when nothing of
// Rect lies on the surface.
bool DrawNumPopupArrowButton(TMemoryGraphic& G, const sRect& Rect, eNUDStatus Status);

// The arrow part of the label-edit: the inside filled with the button face,
// a one-pixel edge on ButtonRect (window colour at rest, raised when hot,
// sunken when pushed) and a right-pointing arrow of 5, 3 and 1 pixels at its
// middle, grey when inactive or (at rest) disabled.
bool DrawNumLabelEditPopupButton(TMemoryGraphic& G, const sRect& ButtonRect, eNUDStatus Status,
                                 bool Enabled);

struct TNumLabelEditPopupLook {
  int32_t Width = 0;
  int32_t Height = 0;
  eNUDStatus Status = nudInactive;
  bool Enabled = true;
  bool Hover = false;
  std::u16string_view Text;
  TUIFont Font;
};

// The whole label-edit on a surface of its size: the arrow part, a sunken
// one-pixel edge on the client when hovered (else a button-face frame), a
// button-face frame inside that, the number's area in the window colour and
// the text right-aligned on one line there (grey when disabled). Without a
// text layer everything but the text is drawn.
bool DrawNumLabelEditPopup(TMemoryGraphic& G, const TNumLabelEditPopupLook& Look);
