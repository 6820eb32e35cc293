#include "main/raster/exUtils.h"
