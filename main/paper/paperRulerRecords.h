// A ruler of the document as the recorder's ruler events take it: its base
// values and the type record its kind's builder makes.
#pragma once

#include "main/events/eventRulerRecords.h"

class TRulerData;

// Index, kind, density, visibility and title (UTF-16) of the ruler, and its
// kind's type record in typeRecord; the type record stays empty when the
// kind's builder refuses the ruler, so that a ruler paste records nothing.
// For a perspective ruler, the options of its guide lines from its working
// copies.
[[nodiscard]] SEvRuler EvRulerOf(const TRulerData& ruler);
