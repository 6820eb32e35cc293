/*
 * Resets the filter parameter records to their starting values and compares them. Most records are
 * reset by assigning a value-initialised object. The block, kernel and texture records are set
 * field by field, and the floor record resets its three parts. The comparisons look at every
 * listed field, taking each LDATA through its whole .all word.
 */
#include "main/filters/filterRecords.h"

void InitFltObj2(sFltObj2& obj) {
  obj = sFltObj2{};
}

void InitFltObj4(sFltObj4& obj) {
  obj = sFltObj4{};
}

void InitFltObj6(sFltObj6& obj) {
  obj = sFltObj6{};
}

void InitFltLight(SFltLight& light) {
  light = SFltLight{};
}

void InitFltObjComplex(sFltObjComplex& obj, uint16_t count, uint16_t eachLen) {
  obj.count = count;
  obj.eachLen = eachLen;
  // The product is cut to 16 bits. For example, 300 items of 300 bytes give 90000, which is stored
  // as 90000 - 65536 = 24464.
  obj.allLen = uint16_t(uint32_t(count) * eachLen);
  obj.data0 = obj.data1 = obj.data2 = obj.data3 = LDATA{0};
  obj.data4 = obj.data5 = obj.data6 = obj.data7 = LDATA{0};
  obj.data = nullptr;
}

void InitFltCustom(SFltCustom& obj) {
  for (int32_t& w : obj.matrix)
    w = 0;
  obj.scale = 1;
  obj.offset = 0;
}

void InitFltFloorParam(SFltFloorParam& param) {
  param = SFltFloorParam{};
  // These are set after the assignment, which zeroes every field first.
  param.maxfar = 30;
  param.drawfar = 1;
}

void InitFltTexture(SFltTexture& tex) {
  tex.dpi = 0;
  // Only the pointer is set to null; nothing it pointed to is released here.
  tex.tc = nullptr;
  tex.path.clear();
}

void InitFltFloor(SFltFloor& floor) {
  InitFltFloorParam(floor.sfloor);
  InitFltTexture(floor.stex[0]);
  InitFltTexture(floor.stex[1]);
}

void ClearColorMaskParam(SColorMask& mask) {
  mask = SColorMask{};
}

bool SameFltObj2(const sFltObj2& a, const sFltObj2& b) {
  // Comparing .all means a difference in any byte of a word makes the records unequal.
  return a.data0.all == b.data0.all && a.data1.all == b.data1.all;
}

bool SameFltObj4(const sFltObj4& a, const sFltObj4& b) {
  return a.data0.all == b.data0.all && a.data1.all == b.data1.all &&
         a.data2.all == b.data2.all && a.data3.all == b.data3.all;
}

bool SameFltObj6(const sFltObj6& a, const sFltObj6& b) {
  return a.data0.all == b.data0.all && a.data1.all == b.data1.all &&
         a.data2.all == b.data2.all && a.data3.all == b.data3.all &&
         a.data4.all == b.data4.all && a.data5.all == b.data5.all;
}

bool SameFltLight(const SFltLight& a, const SFltLight& b) {
  return a.kind == b.kind && a.power == b.power && a.color.all == b.color.all &&
         a.range == b.range && a.posz == b.posz && a.wide == b.wide && a.posx == b.posx &&
         a.posy == b.posy && a.theta == b.theta && a.phi == b.phi;
}
