// The gradation collection: the ordered list of gradations the gradation list
// shows, the current entry, a working copy of it that the editors change and
// that fills and strokes paint with, the attributes shared by entries without
// attributes of their own, and optionally a special first entry that runs
// from the foreground colour to white.
//
// Invariants: gradIdx is -1 exactly when curGrad is nullptr; otherwise
// curGrad is the entry at gradIdx. specialIdx is -1 or the index of the
// special entry. The working copy, once made, follows the current entry.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradation.h"

class CGradMngr {
 public:
  // The caption of the special entry.
  static constexpr char16_t kSpecialName[] = u"** 2色固定 **";

  // An empty collection; with sp, the special entry. The common attributes
  // come from prefs (the preferences' gradType .. gradRepCnt), which
  // saveProfile writes back; without prefs they start as InitGradAttr.
  explicit CGradMngr(bool sp, SGradAttr* prefs = nullptr);
  CGradMngr(const CGradMngr&) = delete;
  CGradMngr& operator=(const CGradMngr&) = delete;
  ~CGradMngr();

  // ---- Queries
  [[nodiscard]] int32_t count() const { return int32_t(FItems.size()); }
  [[nodiscard]] bool isValidIndex(int32_t idx) const { return idx >= 0 && idx < count(); }
  [[nodiscard]] bool hasCurGrad() const { return curGrad != nullptr; }
  // nullptr outside the list.
  [[nodiscard]] CGradObj* getGrad(int32_t idx) const;
  // The current entry; nullptr when none.
  [[nodiscard]] CGradObj* getActiveGrad() const { return curGrad; }
  [[nodiscard]] int32_t getCurIndex() const { return gradIdx; }

  // ---- The special entry
  // sw false: deletes the special entry. sw true, when there is none: inserts
  // it at index 0, its first stop following the foreground colour (source 0),
  // its second fixed opaque white, with the preference attributes and
  // enbAttr false. False when it cannot be made.
  bool useSpecialIndex(bool sw);
  [[nodiscard]] bool isSpecialIdx(int32_t idx) const { return idx >= 0 && idx == specialIdx; }
  [[nodiscard]] bool hasSpecialGrad() const { return specialIdx >= 0; }
  [[nodiscard]] int32_t getSpecialIndex() const { return specialIdx; }
  [[nodiscard]] CGradObj* getSpecialGrad() const { return getGrad(specialIdx); }
  [[nodiscard]] bool isUsingSpecialGrad() const { return hasSpecialGrad() && gradIdx == specialIdx; }

  // ---- Common attributes
  // The special entry's attributes when it exists, else comAttr.
  void GetCommonAttr(SGradAttr& out) const;
  // Without a special entry comAttr becomes value; every entry without
  // attributes of its own takes value (enbAttr false); then saveProfile.
  void SetCommonAttr(const SGradAttr& value);
  // Type, map, repeat mode and count (of the special entry when present,
  // else of comAttr) into the preferences, when there are any.
  void saveProfile() const;

  // setColors of every entry's stops, then a new working copy; false when
  // the list is empty.
  bool setColors(sRGBA fore, sRGBA back);

  // ---- The current entry
  // n clamped into the list becomes current, with a fresh working copy;
  // notifies. On an empty list none is current. Returns the index (-1 none).
  int32_t setCurGrad(int32_t n);

  // ---- Editing the list. Appends return the new index, -1 when the entry
  // cannot be made or taken (the list unchanged); every edit sets modified.
  int32_t appendGrad(std::unique_ptr<CGradObj> grad);
  // Takes the entry at idx, in front of the entry there; an index outside
  // 0 .. count appends. The current and the special entry keep their
  // places in the order, their indexes following them.
  int32_t insertGrad(int32_t idx, std::unique_ptr<CGradObj> grad);
  // A two-stop entry without a name.
  int32_t appendGrad(sRGBA c0, sRGBA c1);
  // Deleting the current entry selects the entry now at its index (the one
  // before it when it was the last); deleting another entry keeps the
  // current entry current, its index following it.
  bool deleteGrad(int32_t idx);
  // Appends a copy with a new identity.
  int32_t duplicateGrad(int32_t idx);

  // The working copy, made on first use and refilled from the current entry;
  // nullptr without a current entry.
  CGradObj* makeModifiedGrad();
  // The working copy as it stands; nullptr before one was made.
  [[nodiscard]] CGradObj* getModifiedGrad() const { return modGrad.get(); }

  // Attributes (or stops) into an entry or the working copy, with a new
  // identity when newid. An entry's attributes make the collection modified
  // only when the entry has attributes of its own. False for an invalid
  // index, and for stops that are not packed.
  bool changeGradAttr(int32_t idx, const SGradAttr& attr, bool newid);
  bool changeModGradAttr(const SGradAttr& attr, bool newid);
  bool changeGradCrsg(int32_t idx, const CColorSlotGroup& crsg, bool newid);

  // Removes every entry (the special one included) and the working copy.
  void reset();
  // The built-in set: four entries named "untitled1" .. "untitled4".
  void createTestGrad();
  // createTestGrad, entry 0 current when none is, the modified flag cleared.
  // Returns whether the list holds entries.
  bool makeDefault();

  [[nodiscard]] bool isModified() const { return FModified; }
  void SetModified(bool value);
  [[nodiscard]] const std::string& getLastPath() const { return FLastPath; }
  void SetLastPath(const std::string& value);

  // Told of changes (SetModified, a new last path, a new current entry).
  std::function<void(CGradMngr&)> FOnChange;

 private:
  void notify();
  [[nodiscard]] SGradAttr prefAttr() const;

  int32_t specialIdx = -1;
  int32_t gradIdx = -1;
  CGradObj* curGrad = nullptr;
  std::unique_ptr<CGradObj> modGrad;
  SGradAttr comAttr{};
  bool FModified = false;
  std::string FLastPath;
  SGradAttr* FPrefs = nullptr;
  std::vector<std::unique_ptr<CGradObj>> FItems;
};
