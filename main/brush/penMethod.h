// Brushes and the brush collection. A brush is a named, iconed set of engine
// records (render attribute, render options, stroke parameters) together with
// a nib of its own, so that copying a brush between collections copies its
// nib and pictures. The tool window owns the user's collection; after every
// load it holds at least one brush of each paint mode of engine versions 3 to
// 5. Identities (Fid) come from one counter for the process and are unique
// within a run only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/penShape.h"
#include "main/brush/toolModel.h"

class TMTC;

// The stored icon fits in this square, the list icon is this square.
inline constexpr int32_t kBrushIconSide = 128;
inline constexpr int32_t kBrushListIconSide = 32;

class CPenMethodObj {
 public:
  // Not enabled, a new identity, the render attribute reset, both options
  // off, the stroke parameters reset, no nib, no icons, no name.
  CPenMethodObj();
  explicit CPenMethodObj(const SPenMethodData& data);
  ~CPenMethodObj();
  CPenMethodObj(const CPenMethodObj&) = delete;
  CPenMethodObj& operator=(const CPenMethodObj&) = delete;

  // A new identity; returns the old one.
  int32_t setNewID();
  [[nodiscard]] int32_t getID() const { return Fid; }

  // enable = a render attribute is given. Without one nothing else is copied
  // and the answer is false; otherwise the given records are copied (a
  // record not given is left as it is).
  bool setData(const SPenRenderAttr* attr, const SPenRenderOpt* opt, const SStrokeParam* param);
  bool setData(const SPenMethodData& data);
  // False when not enabled.
  bool getData(SPenMethodData& data) const;
  // The paint mode of the render attribute; false when it names none.
  bool getPaintMode(TPaintMode& pm) const;

  // A nib is present and enabled.
  [[nodiscard]] bool hasShape() const { return shapeObj != nullptr && shapeObj->enable; }
  // The nib's records; false without an enabled nib.
  bool getShape(SPenShapeData& data) const;
  [[nodiscard]] CPenShapeObj* getShapeObj() const { return shapeObj.get(); }
  // Frees the current nib and takes obj (which may be null).
  void attachShape(std::unique_ptr<CPenShapeObj> obj);
  // Copies src into the brush's nib, made empty first when there is none;
  // the nib's copy result.
  bool setShape(const CPenShapeObj& src);
  bool setShape(const SPenShapeData& data);

  // Both icons present.
  [[nodiscard]] bool hasIcon() const { return orgIconTC != nullptr && curIconTC != nullptr; }
  // Frees both icons; without an image with pixels that is all (true).
  // Otherwise the stored icon is the image, scaled down into 128 x 128 at
  // its proportions when larger (never enlarged), and the list icon a 32 x
  // 32 image of zeros with the stored icon centred, scaled down the same way.
  // Whether both icons exist.
  bool setIcon(const TMTC* image);
  [[nodiscard]] const TMTC* getIcon() const { return orgIconTC.get(); }
  [[nodiscard]] const TMTC* getListIcon() const { return curIconTC.get(); }

  // Copies name, icon, data and nib of an enabled source (false otherwise).
  // A source without a nib counts as one with a disabled nib: the copy gets
  // an empty, disabled nib and the answer is false.
  bool copy(const CPenMethodObj& src);

  [[nodiscard]] const std::u16string& getName() const { return methodName; }
  void setName(const std::u16string& name) { methodName = name; }

  bool enable = false;
  int32_t Fid = 0;
  std::u16string methodName;
  SPenMethodData methodData{};
  std::unique_ptr<CPenShapeObj> shapeObj;
  std::unique_ptr<TMTC> orgIconTC;
  std::unique_ptr<TMTC> curIconTC;
};

class CPenMethodMngr {
 public:
  using TChangeEvent = std::function<void(CPenMethodMngr&)>;

  CPenMethodMngr() = default;
  ~CPenMethodMngr();
  CPenMethodMngr(const CPenMethodMngr&) = delete;
  CPenMethodMngr& operator=(const CPenMethodMngr&) = delete;

  // Deletes every brush; returns the old count.
  int32_t reset();
  [[nodiscard]] int32_t count() const { return int32_t(FItems.size()); }
  [[nodiscard]] bool isValid(int32_t idx) const { return idx >= 0 && idx < count(); }
  // Stores a valid index; -1 is accepted too (nothing current). The
  // notification fires in every case.
  void setCurIndex(int32_t idx);
  [[nodiscard]] int32_t getCurIndex() const { return curIndex; }
  [[nodiscard]] CPenMethodObj* getObj(int32_t idx) const;
  [[nodiscard]] CPenMethodObj* getCurObj() const { return getObj(curIndex); }
  // The index of the brush with that identity, -1 when none.
  [[nodiscard]] int32_t findIndex(int32_t id) const;
  [[nodiscard]] CPenMethodObj* getObjFromID(int32_t id, int32_t& idx) const;
  // The number of brushes whose render attribute gives the paint mode.
  [[nodiscard]] int32_t getItemCount(TPaintMode AMode) const;

  // Each returns the new index or -1 (a brush not taken stays with the
  // caller) and sets the modified flag on success.
  int32_t appendMethod(const SPenMethodData& data, const SPenShapeData* shape,
                       const std::u16string* name);
  int32_t appendMethod(std::unique_ptr<CPenMethodObj>& obj);
  int32_t appendMethodDup(const CPenMethodObj& obj);
  // 0 <= idx <= count, else -1.
  int32_t insertMethod(int32_t idx, std::unique_ptr<CPenMethodObj>& obj);
  // Frees the brush; a current index past the end moves to the new last one.
  bool deleteMethod(int32_t idx);

  // Whether every paint mode from pmPencil3 to pmAirBrush5 has a brush
  // (brushes whose mode cannot be derived are ignored).
  [[nodiscard]] bool check() const;
  // Appends the default brush of each paint mode from pmPencil3 to
  // pmAirBrush5 that no brush has yet, in mode order; the first failure
  // stops with false. Then the first brush becomes current when all modes
  // are there and the current index is invalid, and the modified flag is
  // cleared. Whether every mode is now present.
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

  std::vector<std::unique_ptr<CPenMethodObj>> FItems;
  int32_t curIndex = -1;
  bool FModified = false;
  std::u16string FLastPath;
  TChangeEvent FOnChange;
};
