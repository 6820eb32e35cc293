#include "main/filters/gradientMap.h"

void InitFltObjGradientMap(sFltObjGradientMap& obj) {
  obj.crsg = nullptr;
  InitGradAttr(obj.attr);
  obj.reverse = false;
  obj.protect = true;
}

// NOT BUILT YET: the gradient map answers false and leaves the layer as it is
// until its table is built.
bool FilterGradientMap4(sFlt4Params*, const void*, int32_t) { return false; }
