// What the stroke units of the document share: the recorded begin of a
// stroke.
#pragma once

#include "main/paper/Paper.h"

namespace detail::stroke {

// Records the begin with the states gathered from the stroke, the
// renderers and the stroke managers; without the stroke or a renderer,
// with the basic states and the others at their defaults.
bool RecordStrokeBegin(const TPaper& APaper, TStroke& AStroke, ePaintLevel ALevel, Single x,
                       Single y, Single p);

}  // namespace detail::stroke
