#include "main/filters/colorAdjust.h"

// NOT BUILT YET: the colour adjustment filters answer false and leave the
// layer as it is until their tables and appliers are built.
bool FilterLevels4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterColorBalance4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterBrightnessContrast4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterHueSaturation4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterHueSaturation4_Old(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterThreshold4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterPosterize4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterInvert4(sFlt4Params*, const void*, int32_t) { return false; }
bool FilterGrayscale4(sFlt4Params*, const void*, int32_t) { return false; }
