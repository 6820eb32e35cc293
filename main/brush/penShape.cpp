/*
 * Keeps nib records and the user's nib collection. A CPenShapeObj is either a standard tip,
 * described by gradMap, penParam and penAttr (plus the version-2 Qr2PenAttr), or an image tip that
 * owns a copy of an 8-bit channel scaled by zoomRate within zoomRng. Attaching an image also takes
 * a new identity from the shared atomic counter, so a renderer that keys its cached map on Fid
 * rebuilds. CPenShapeMngr owns its nibs through unique_ptr in a vector and tracks the current
 * index, a modified flag and the last path. It calls the change callback whenever the index or the
 * flag is set or the path changes.
 */
#include "main/brush/penShape.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "main/raster/channel.h"
#include "main/raster/numeric.h"
#include "main/raster/tmtc.h"

namespace {

// Identities of nibs, unique within a run.
std::atomic<int32_t> g_nextPenShapeId{0};

// Relaxed order is enough because only the uniqueness of each returned value matters and nothing
// else is published with it; fetch_add returns the value before the increment, so the first nib of
// a run gets 0.
int32_t TakePenShapeId() {
  return g_nextPenShapeId.fetch_add(1, std::memory_order_relaxed);
}

struct SDefaultNib {
  eGradeMap mapType;
  int32_t flatRate;
  int32_t addRate;
  int32_t radius;     // 1/100 pixel
  int32_t radiusMin;  // per mille
};

// Radii are in 1/100 pixel, so the entries run from 1 pixel (100) to 30 pixels (3000); the first
// three have flatRate 1000, which buildMap turns into full density out to the rim.
constexpr SDefaultNib kDefaultNibs[7] = {
    {GMAP_LINEAR, 1000, 0, 100, 750},   {GMAP_LINEAR, 1000, 0, 1600, 333},
    {GMAP_LINEAR, 1000, 0, 1200, 1000}, {GMAP_LINEAR, 0, 0, 1200, 1000},
    {GMAP_LINEAR, 0, 0, 3000, 600},     {GMAP_LINEAR, 0, 0, 1500, 600},
    {GMAP_CIRCLE, 0, 0, 2500, 600},
};

}  // namespace

// ---------------------------------------------------------------------------
// CPenShapeObj

CPenShapeObj::CPenShapeObj() : Fid(TakePenShapeId()) {
  // The records start reset while enable stays false, so getData and getFormerData refuse the nib
  // until a setData call enables it.
  gradMap.reset();
  penParam.reset(10.0f);
  penAttr.clear();
  Qr2PenAttr.clear();
}

// Delegating to the default constructor takes the identity exactly once before setData enables the
// nib.
CPenShapeObj::CPenShapeObj(const SGradeMapParam& map, const SPenAttr& attr, const SPenParam& param)
    : CPenShapeObj() {
  setData(&map, &param, &attr);
}

CPenShapeObj::CPenShapeObj(const SPenShapeData& data) : CPenShapeObj() {
  setData(data);
}

CPenShapeObj::~CPenShapeObj() = default;

// attachImage calls this, so a cache that compares a stored identity with Fid sees a new image as
// a different nib.
int32_t CPenShapeObj::setNewID() {
  const int32_t old = Fid;
  Fid = TakePenShapeId();
  return old;
}

// The counter is not touched, so the given value may equal an identity already handed out.
int32_t CPenShapeObj::__setID(int32_t n) {
  const int32_t old = Fid;
  Fid = n;
  return old;
}

void CPenShapeObj::setData(const SGradeMapParam* map, const SPenParam* param,
                           const SPenAttr* attr) {
  // shapeCH is left in place; hasImage also requires pstImage, so a kept image is ignored until
  // attachImage runs again.
  enable = true;
  shapeType = pstStd;
  setDataOnly(map, param, attr);
}

void CPenShapeObj::setDataOnly(const SGradeMapParam* map, const SPenParam* param,
                               const SPenAttr* attr) {
  if (map != nullptr) gradMap = *map;
  if (param != nullptr) penParam = *param;
  if (attr != nullptr) penAttr = *attr;
}

void CPenShapeObj::setData(const SPenShapeData& data) {
  setData(&data.map, &data.param, &data.attr);
}

// Unlike the pointer form, this overwrites Qr2PenAttr as well and takes all three records
// unconditionally.
void CPenShapeObj::setData(const TQr2PenAttr& qr2, const SPenParam& param, const SPenAttr& attr) {
  enable = true;
  shapeType = pstStd;
  Qr2PenAttr = qr2;
  penParam = param;
  penAttr = attr;
}

// An image tip also succeeds here; only the three records are returned, without the image or the
// zoom.
bool CPenShapeObj::getData(SPenShapeData& data) const {
  if (!enable) return false;
  data.map = gradMap;
  data.param = penParam;
  data.attr = penAttr;
  return true;
}

bool CPenShapeObj::getFormerData(TQr2PenAttr& qr2) const {
  if (!enable || shapeType != pstStd) return false;
  qr2 = Qr2PenAttr;
  return true;
}

bool CPenShapeObj::setGradeMapType(eGradeMap type) {
  if (gradMap.mapType == type) return false;
  gradMap.mapType = type;
  return true;
}

// The comparison is on the stored integer radius, so a new value that the setter stores as the
// same integer reports no change.
bool CPenShapeObj::setRadiusSingle(Single r) {
  const int32_t old = penParam.radius;
  penParam.setRadiusSingle(r);
  return penParam.radius != old;
}

bool CPenShapeObj::setAntiOff(bool off) {
  const int32_t old = penAttr.antiOff;
  penAttr.setAntiOff(off);
  return penAttr.antiOff != old;
}

// Example: a 200 x 100 image at zoom 150 gives 1.5 * 200 / 2 = 150 pixels; a standard tip falls
// back to penParam's radius.
Single CPenShapeObj::GetRealRadius() const {
  if (hasImage()) return Single(zoomRate) / 100.0f * Single(imageRadius) / 2.0f;
  return penParam.getRadiusSingle();
}

// The channel is copied and validated first; when the copy is invalid the nib keeps its current
// image and records.
bool CPenShapeObj::setImage(const TChannel& ch, bool ini) {
  auto copyCh = std::make_unique<TChannel>(ch);
  if (!CDibCore::IsValid(copyCh.get())) return false;
  return attachImage(std::move(copyCh), ini);
}

bool CPenShapeObj::setImage(const TMTC& tc) {
  if (!CDibCore::IsValid(&tc)) return false;
  auto ch = std::make_unique<TChannel>(tc.Width(), tc.Height());
  if (!CDibCore::IsValid(ch.get()) || !tc.CopyToChannel(*ch)) return false;
  return attachImage(std::move(ch), true);
}

// The zoom range keeps the smaller side at about 4 pixels or more (400 div w)
// and the larger at about 512 pixels or less (51200 div h, at most 500). For a
// very thin image the two bounds cross (1 x 1024 gives 400..50); the upper bound
// then wins, because it is the one that limits the work and memory of a dab.
bool CPenShapeObj::attachImage(std::unique_ptr<TChannel> ch, bool ini) {
  // The check runs before ownership moves into shapeCH, so a refused channel is freed with ch and
  // the nib keeps its old state.
  if (!CDibCore::IsValid(ch.get()) || ch->Width() <= 0 || ch->Height() <= 0) return false;
  const int32_t w = std::min(ch->Width(), ch->Height());
  const int32_t h = std::max(ch->Width(), ch->Height());
  shapeCH = std::move(ch);
  shapeType = pstImage;
  imageRadius = h;
  // Example: a 30 x 200 image gives min 400 / 30 = 13 and max min(51200 / 200, 500) = 256, so zoom
  // 100 lies inside; a smaller side over 200 pixels makes 400 / w 0 or 1, stored as 1.
  zoomRng.min = 400 / w;
  if (zoomRng.min < 2) zoomRng.min = 1;
  zoomRng.max = std::min(51200 / h, 500);
  if (zoomRng.max < 1) zoomRng.max = 1;
  if (zoomRng.min > zoomRng.max) zoomRng.min = zoomRng.max;
  zoomRate = ClampInt(100, zoomRng.min, zoomRng.max);
  // With ini every pen parameter is reset around the zoom; otherwise only the radius is rewritten,
  // as zoomRate * 100, the same relation that changeZoom keeps.
  if (ini) {
    penParam.reset(Single(zoomRate));
  } else {
    penParam.radius = zoomRate * 100;
  }
  setNewID();
  return true;
}

// enable, the name, gradMap, penAttr and Qr2PenAttr survive, and the identity is not renewed.
void CPenShapeObj::clearImage() {
  shapeCH.reset();
  shapeType = pstStd;
  penParam.reset(10.0f);
  zoomRng = {100, 100};
  zoomRate = 100;
  imageRadius = 0;
}

// A standard tip always gets false, and so does an unchanged or out-of-range value, leaving
// zoomRate and the radius as they were.
bool CPenShapeObj::changeZoom(int32_t v) {
  if (!hasImage() || v == zoomRate || v < zoomRng.min || v > zoomRng.max) return false;
  zoomRate = v;
  penParam.radius = v * 100;
  return true;
}

bool CPenShapeObj::copy(const CPenShapeObj& src) {
  if (!src.enable) return false;
  if (src.shapeType == pstImage) {
    if (src.shapeCH == nullptr) return false;
    auto img = std::make_unique<TChannel>(*src.shapeCH);
    if (!CDibCore::IsValid(img.get())) return false;
    // setData must run before attachImage because it resets shapeType to pstStd; attachImage then
    // sets pstImage and a new identity, and changeZoom moves from the image's starting zoom to the
    // source's, a no-op when they already match.
    setData(&src.gradMap, &src.penParam, &src.penAttr);
    if (!attachImage(std::move(img), false)) return false;
    changeZoom(src.zoomRate);
    return true;
  }
  if (src.shapeType == pstStd) {
    // Any previous image and zoom state of this nib is dropped, so it becomes a plain standard tip
    // like the source.
    shapeCH.reset();
    imageRadius = 0;
    zoomRng = {100, 100};
    zoomRate = 100;
    setData(&src.gradMap, &src.penParam, &src.penAttr);
    Qr2PenAttr = src.Qr2PenAttr;
    return true;
  }
  return false;
}

// Both rates are cleared first, so only ABMAP_FLAT90 ends with a flat profile (flatRate 1000);
// SmoothEdge overrides AirMapType and gives the round-top profile.
void CPenShapeObj::ConvertToNewAirMapType() {
  gradMap.flatRate = 0;
  gradMap.addRate = 0;
  if (Qr2PenAttr.SmoothEdge) {
    gradMap.mapType = GMAP_ROUNDTOP;
    return;
  }
  switch (Qr2PenAttr.AirMapType) {
    case ABMAP_FLAT90:
      gradMap.mapType = GMAP_ROUNDTOP;
      gradMap.flatRate = 1000;
      break;
    case ABMAP_CIRCLE:
      gradMap.mapType = GMAP_CIRCLE;
      break;
    case ABMAP_ROUNDTOP:
      gradMap.mapType = GMAP_ROUNDTOP;
      break;
    case ABMAP_LINEAR:
      gradMap.mapType = GMAP_LINEAR;
      break;
    case ABMAP_PINTOP:
      gradMap.mapType = GMAP_PINTOP;
      break;
    default:
      gradMap.mapType = GMAP_ROUNDTOP;
      break;
  }
}

void CPenShapeObj::ConvertToFormerAirMapType() {
  // AirMapType changes only when either rate is full; any other profile leaves the former value as
  // it was, while antiOff is always cleared.
  if (gradMap.flatRate >= 1000 || gradMap.addRate >= 1000) Qr2PenAttr.AirMapType = ABMAP_FLAT90;
  penAttr.antiOff = 0;
}

// ---------------------------------------------------------------------------
// CPenShapeMngr

CPenShapeMngr::~CPenShapeMngr() {
  FOnChange = nullptr;
  FItems.clear();
}

void CPenShapeMngr::notify() {
  if (FOnChange) FOnChange(*this);
}

// curIndex and the modified flag are kept and nothing is notified; getCurObj then returns nullptr
// until a valid index is set, because getObj checks the index.
int32_t CPenShapeMngr::reset() {
  const int32_t old = count();
  FItems.clear();
  return old;
}

// An out-of-range index leaves curIndex unchanged, yet listeners are still notified.
void CPenShapeMngr::setCurIndex(int32_t idx) {
  if (isValid(idx)) curIndex = idx;
  notify();
}

void CPenShapeMngr::setCurIndexEx(int32_t idx) {
  if (isValidEx(idx)) curIndex = idx;
  notify();
}

// The pointer is borrowed: the manager keeps ownership, and deleteShape or reset frees the nib
// behind it.
CPenShapeObj* CPenShapeMngr::getObj(int32_t idx) const {
  return isValid(idx) ? FItems[size_t(idx)].get() : nullptr;
}

bool CPenShapeMngr::getData(int32_t idx, SPenShapeData& data) const {
  const CPenShapeObj* obj = getObj(idx);
  return obj != nullptr && obj->getData(data);
}

int32_t CPenShapeMngr::appendShape(const SPenShapeData& data) {
  return appendShape(std::make_unique<CPenShapeObj>(data));
}

// A null object is refused without touching the modified flag; otherwise SetModified notifies
// listeners after the push.
int32_t CPenShapeMngr::appendShape(std::unique_ptr<CPenShapeObj> obj) {
  if (obj == nullptr) return -1;
  FItems.push_back(std::move(obj));
  SetModified(true);
  return count() - 1;
}

int32_t CPenShapeMngr::appendShapeDup(const CPenShapeObj& obj) {
  // The duplicate gets its own identity from the constructor, and a newer one if copy attaches an
  // image; copy leaves names alone, so the name is set here.
  auto dup = std::make_unique<CPenShapeObj>();
  if (!dup->copy(obj)) return -1;
  dup->setName(obj.getName());
  return appendShape(std::move(dup));
}

// obj is moved from only after every check passes, so on -1 the caller still owns it.
int32_t CPenShapeMngr::insertShape(int32_t idx, std::unique_ptr<CPenShapeObj>& obj) {
  if (obj == nullptr || idx < 0 || idx > count()) return -1;
  FItems.insert(FItems.begin() + idx, std::move(obj));
  SetModified(true);
  return idx;
}

bool CPenShapeMngr::deleteShape(int32_t idx) {
  if (!isValid(idx)) return false;
  FItems.erase(FItems.begin() + idx);
  // Example: with three nibs and curIndex 2, deleting index 1 leaves two nibs and curIndex 1;
  // deleting the only nib leaves curIndex -1.
  if (curIndex >= count()) curIndex = count() - 1;
  SetModified(true);
  return true;
}

void CPenShapeMngr::appendDefaultShapes() {
  // Each append goes through SetModified, so listeners hear once per nib; the zeroed SPenShapeData
  // leaves every field not set below at 0.
  for (const SDefaultNib& d : kDefaultNibs) {
    SPenShapeData data{};
    data.map.mapType = d.mapType;
    data.map.flatRate = d.flatRate;
    data.map.addRate = d.addRate;
    data.param.radius = d.radius;
    data.param.radiusMin = d.radiusMin;
    // buildImage reads penParam.flatRate / 10 as a percentage, so 1000 means an unflattened tip.
    data.param.flatRate = 1000;
    data.param.degree = 0;
    data.attr.antiOff = 0;
    appendShape(data);
  }
  setCurIndex(0);
}

bool CPenShapeMngr::makeDefault() {
  const int32_t before = count();
  appendDefaultShapes();
  if (!isValid(curIndex)) setCurIndex(0);
  // The appends left the flag set; clearing it marks the defaults as unmodified and notifies once
  // more.
  SetModified(false);
  return count() > before;
}

// Listeners are called even when the value does not change.
void CPenShapeMngr::SetModified(bool Value) {
  FModified = Value;
  notify();
}

void CPenShapeMngr::SetLastPath(const std::u16string& Value) {
  if (Value == FLastPath) return;
  FLastPath = Value;
  notify();
}
