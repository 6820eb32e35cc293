// Nibs and the nib collection. A nib is the tip of a brush: a standard tip
// described by its records (radius, flat rate, angle, minimum radius, density
// profile, hard edge) or an image tip carrying an 8-bit picture scaled by a
// zoom percentage (dark pixels are ink).
//
// The renderers borrow a nib to draw with it; each brush owns its own copy; the
// tool window owns the user's collection. Identities (Fid) come from one
// counter for the process and are unique within a run only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/raster/geomRecords.h"

class TChannel;
class TMTC;

enum ePenShapeType : uint8_t { pstStd, pstImage };

class CPenShapeObj {
 public:
  // Not enabled, pstStd, a new identity, the profile reset, penParam reset
  // with radius 10 pixels, penAttr cleared, no image, zoom range 100..100,
  // zoom 100.
  CPenShapeObj();
  CPenShapeObj(const SGradeMapParam& map, const SPenAttr& attr, const SPenParam& param);
  explicit CPenShapeObj(const SPenShapeData& data);
  ~CPenShapeObj();
  CPenShapeObj(const CPenShapeObj&) = delete;
  CPenShapeObj& operator=(const CPenShapeObj&) = delete;

  // A new identity; returns the old one.
  int32_t setNewID();
  // Restores a recorded or stored identity; returns the old one.
  int32_t __setID(int32_t n);
  [[nodiscard]] int32_t getID() const { return Fid; }

  // enable on, pstStd, then setDataOnly. A record not given (nullptr) is left
  // unchanged.
  void setData(const SGradeMapParam* map, const SPenParam* param, const SPenAttr* attr);
  void setDataOnly(const SGradeMapParam* map, const SPenParam* param, const SPenAttr* attr);
  void setData(const SPenShapeData& data);
  // With the version-2 attribute: enable on, pstStd, the three copied.
  void setData(const TQr2PenAttr& qr2, const SPenParam& param, const SPenAttr& attr);
  // False when not enabled.
  bool getData(SPenShapeData& data) const;
  void setFormerData(const TQr2PenAttr& qr2) { Qr2PenAttr = qr2; }
  // True only for an enabled standard tip.
  bool getFormerData(TQr2PenAttr& qr2) const;

  [[nodiscard]] bool hasImage() const { return shapeType == pstImage && shapeCH != nullptr; }
  [[nodiscard]] bool hasZoom() const { return hasImage(); }

  // The setters return whether the value changed.
  bool setGradeMapType(eGradeMap type);
  bool setRadiusSingle(Single r);
  [[nodiscard]] Single getRadiusSingle() const { return penParam.getRadiusSingle(); }
  [[nodiscard]] int32_t getRadiusIntX100() const { return penParam.getRadiusIntX100(); }
  [[nodiscard]] Single getRadiusMinSingle() const { return penParam.getRadiusMinSingle(); }
  [[nodiscard]] bool isAntiOff() const { return penAttr.isAntiOff(); }
  bool setAntiOff(bool off);

  // An image tip: zoom / 100 * (larger image side) / 2; else the radius in
  // pixels.
  [[nodiscard]] Single GetRealRadius() const;
  [[nodiscard]] Single getImageScale() const { return Single(zoomRate) / 100.0f; }

  // Attaches a copy of ch; false when the copy cannot be made.
  bool setImage(const TChannel& ch, bool ini);
  // The luminance of a 32-bit image as a new channel, attached with ini.
  bool setImage(const TMTC& tc);
  // Takes ownership of ch (see the .cpp for the zoom range). A channel
  // without pixels is refused (false, the nib unchanged).
  bool attachImage(std::unique_ptr<TChannel> ch, bool ini);
  // Frees the image: a standard tip with penParam reset (radius 10).
  void clearImage();
  [[nodiscard]] const TChannel* getImage() const { return shapeCH.get(); }

  // An image tip only: v differs from the zoom and lies in zoomRng.
  bool changeZoom(int32_t v);
  // Copies another nib's data and image (not its name or identity); false
  // when the source is not enabled.
  bool copy(const CPenShapeObj& src);

  void ConvertToFormerAirMapType();
  void ConvertToNewAirMapType();

  [[nodiscard]] const std::u16string& getName() const { return Fname; }
  void setName(const std::u16string& name) { Fname = name; }

  bool enable = false;
  ePenShapeType shapeType = pstStd;
  int32_t Fid = 0;
  // gradMap, penParam and penAttr travel together as one SPenShapeData.
  SGradeMapParam gradMap{};
  SPenParam penParam{};
  SPenAttr penAttr{};
  TQr2PenAttr Qr2PenAttr{};
  std::u16string Fname;
  sRange zoomRng{100, 100};
  int32_t zoomRate = 100;
  std::unique_ptr<TChannel> shapeCH;
  int32_t imageRadius = 0;
};

class CPenShapeMngr {
 public:
  using TChangeEvent = std::function<void(CPenShapeMngr&)>;

  CPenShapeMngr() = default;
  ~CPenShapeMngr();
  CPenShapeMngr(const CPenShapeMngr&) = delete;
  CPenShapeMngr& operator=(const CPenShapeMngr&) = delete;

  // Deletes every nib; returns the old count.
  int32_t reset();
  [[nodiscard]] int32_t count() const { return int32_t(FItems.size()); }
  [[nodiscard]] bool isValid(int32_t idx) const { return idx >= 0 && idx < count(); }
  [[nodiscard]] bool isValidEx(int32_t idx) const { return idx == -1 || isValid(idx); }
  // Stores a valid index (setCurIndexEx: -1 too); the notification fires in
  // every case.
  void setCurIndex(int32_t idx);
  void setCurIndexEx(int32_t idx);
  [[nodiscard]] int32_t getCurIndex() const { return curIndex; }
  [[nodiscard]] CPenShapeObj* getObj(int32_t idx) const;
  [[nodiscard]] CPenShapeObj* getCurObj() const { return getObj(curIndex); }
  bool getData(int32_t idx, SPenShapeData& data) const;
  bool getCurData(SPenShapeData& data) const { return getData(curIndex, data); }

  // Each returns the new index or -1 and sets the modified flag on success.
  int32_t appendShape(const SPenShapeData& data);
  int32_t appendShape(std::unique_ptr<CPenShapeObj> obj);
  int32_t appendShapeDup(const CPenShapeObj& obj);
  // 0 <= idx <= count, else -1 and obj is handed back untouched through the
  // caller's pointer (it stays with the caller).
  int32_t insertShape(int32_t idx, std::unique_ptr<CPenShapeObj>& obj);
  // Frees the nib; a current index past the end moves to the new last nib.
  bool deleteShape(int32_t idx);

  // The seven default nibs, then index 0 current.
  void appendDefaultShapes();
  // appendDefaultShapes; index 0 current when the current index is invalid;
  // the modified flag cleared. Returns whether any nib was appended.
  bool makeDefault();

  [[nodiscard]] bool isModified() const { return FModified; }
  // Stores and notifies (also when unchanged).
  void SetModified(bool Value);
  [[nodiscard]] const std::u16string& getLastPath() const { return FLastPath; }
  // Stores and notifies when different.
  void SetLastPath(const std::u16string& Value);
  void setOnChange(TChangeEvent ev) { FOnChange = std::move(ev); }

 private:
  void notify();

  std::vector<std::unique_ptr<CPenShapeObj>> FItems;
  int32_t curIndex = -1;
  bool FModified = false;
  std::u16string FLastPath;
  TChangeEvent FOnChange;
};
