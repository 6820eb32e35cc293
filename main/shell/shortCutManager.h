// Keyboard shortcuts: a binding of a key with its Shift, Ctrl and Alt states
// to a command, the ordered list of bindings with its queries and checks,
// and the built-in default bindings. Keys are the window system's
// virtual-key codes (main/system/virtualKeys.h); 0 is "no key".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/shell/shortCutType.h"

// The checks' results.
enum TShortCutErrorType : uint8_t {
  seNone,
  seNotUseKey,
  seNotMenuCombination,  // no check gives it
  seNotToolCombination,
  seDuplication,
  seFixed,
  seSameGroup,
  seToolChange,
};

// One binding. A new binding has no groups (smOther / sbOther) and no key.
struct CShortCutObj {
  TShortCutMainType FMainType = smOther;
  TShortCutSubType FSubType = sbOther;
  uint16_t FCommand = 0;
  uint16_t FKey = 0;  // 0: the command has no key (an unbound row)
  bool FShift = false;
  bool FCtrl = false;
  bool FAlt = false;
  // Set only by setDeleteFlag; copyAll can drop such bindings.
  bool FDeleteFlag = false;
};

// The ordered list of bindings; the order decides which command a shared key
// gives. Indexes are valid when 0 <= index < count; invalid ones give null,
// false, -1 or 0 and change nothing.
class CShortCutMngr {
 public:
  // presetPath: the preferences' preset folder, ending in '/'.
  explicit CShortCutMngr(std::string_view presetPath = {});

  // The shortcut file: the preset folder joined with "keyConfig.qsk".
  std::string shortCutPath;
  // True while the shortcut setup dialog runs.
  bool active = false;
  // The version read from the last shortcut file.
  float FVersion = 0.0f;

  // --- the list
  [[nodiscard]] int32_t getCount() const { return static_cast<int32_t>(FList.size()); }
  int32_t clear();  // -> the former count
  [[nodiscard]] CShortCutObj* getObj(int32_t idx) const;
  [[nodiscard]] CShortCutObj* getObjByCommand(uint16_t srcCommand) const;
  int32_t appendObj(std::unique_ptr<CShortCutObj> obj);
  // idx in 0..count (count appends); -1, and obj freed, when out of range.
  int32_t insertObj(int32_t idx, std::unique_ptr<CShortCutObj> obj);
  bool deleteObj(int32_t idx);
  // The last binding matching command, key and modifiers: unbound (ANotDel)
  // or deleted.
  void deleteKey(uint16_t ACommand, uint16_t Akey, bool AShift, bool ACtrl, bool AAlt,
                 bool ANotDel);
  // The same for every binding with this key and modifiers.
  void deleteSameKeys(uint16_t Akey, bool AShift, bool ACtrl, bool AAlt, bool ANotDel);
  bool copyObj(int32_t idx, CShortCutObj& dest) const;
  // Replaces this list by copies of srcMngr's bindings (delete flags clear),
  // leaving out flagged ones when deleteFlagged.
  void copyAll(const CShortCutMngr& srcMngr, bool deleteFlagged);
  void setDeleteFlag(int32_t idx, bool flag);
  // The first index >= ADelIdx whose binding is not flagged; -1 when none.
  [[nodiscard]] int32_t getDeleteIndex(int32_t ADelIdx) const;
  // -1 for iKey 16-18 (nothing created).
  int32_t setData(int32_t idx, TShortCutMainType mtype, TShortCutSubType stype, uint16_t iCommand,
                  uint16_t iKey, bool iShift, bool iCtrl, bool iAlt, bool delFlag);
  // Clears the list and appends a copy of every default binding.
  void initShortCutAll();

  // --- queries
  [[nodiscard]] int32_t getIndex(uint16_t ACommand, uint16_t AKey, bool AShift, bool ACtrl,
                                 bool AAlt) const;
  [[nodiscard]] int32_t getIndexOfSameKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) const;
  bool setCommand(int32_t idx, uint16_t command);
  [[nodiscard]] uint16_t getCommand(int32_t idx) const;
  // The first binding with this key and exactly these modifiers; the delete
  // flag is not looked at. False and dCommand 0 when none.
  bool getCommandFromKey(uint32_t sKey, bool shift, bool ctrl, bool alt, uint16_t& dCommand) const;
  // The first command of the table (of the main type's entries) with this
  // exact name; 0 when none.
  [[nodiscard]] static uint16_t getCommandFromName(std::string_view name);
  [[nodiscard]] static uint16_t getCommandFromName(std::string_view AName,
                                                   TShortCutMainType AMainType);
  [[nodiscard]] int32_t getIndexFromCommand(std::string_view ACommandStr) const;
  [[nodiscard]] int32_t getIndexFromCommand(std::string_view ACommandStr,
                                            TShortCutMainType AMainType) const;
  [[nodiscard]] std::string getCommandString(TShortCutMainType mainType, TShortCutSubType subType,
                                             int32_t idx) const;
  // The name of command inside the group's command-table range; empty when
  // not there.
  [[nodiscard]] static std::string getKey(TShortCutMainType mainType, TShortCutSubType subType,
                                          uint16_t command);
  // Key and shift state (ss bits) of the command's first binding.
  bool getKey(uint16_t command, uint16_t& key, uint32_t& shift) const;
  [[nodiscard]] uint16_t getKey(int32_t idx) const;
  // Sets key and modifiers and clears the delete flag; refuses keys 16-18.
  bool setKey(int32_t AIdx, uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);
  // "Shift+Ctrl+Alt+" before the key name; empty for an unbound binding.
  [[nodiscard]] std::string getKeyString(int32_t idx) const;
  [[nodiscard]] uint32_t getshiftState(int32_t idx) const;
  [[nodiscard]] static std::string getDuplicateString(const CShortCutObj& obj);
  // Gives untyped bindings the groups of their command's table position.
  void setType();
  // For every command of the table in order: its bindings, or one unbound
  // row. Commands outside the table are left out.
  void makeViewList(CShortCutMngr& dstMngr) const;
  // Bindings with this key, modifiers ignored.
  [[nodiscard]] int32_t getCount(uint16_t key) const;
  [[nodiscard]] bool checkSameObj(int32_t idx, const CShortCutObj& obj) const;
  [[nodiscard]] bool existMultipleKeys(uint16_t ACommand) const;
  [[nodiscard]] static TShortCutMainType getMainType(int32_t tableIndex) {
    return ShortCutMainTypeOf(tableIndex);
  }
  [[nodiscard]] static TShortCutSubType getSubType(int32_t tableIndex) {
    return ShortCutSubTypeOf(tableIndex);
  }

  // --- tools
  // The variant the tool's key selects next: the group's variants sharing
  // the current one's key, in list order, wrapping round.
  [[nodiscard]] TToolDetail getNextTool(TToolKind AKind, TToolDetail AToolDetail) const;
  [[nodiscard]] static TToolDetail getToolDetail(uint16_t group);
  [[nodiscard]] uint16_t getKeyByToolDetail(TToolDetail AToolDetail) const;

  // --- checks of a candidate binding; the first failing check wins
  TShortCutErrorType checkError(const CShortCutObj& ACheckObj, int32_t ASelIdx, int32_t& ADupIdx,
                                bool AChkExp) const;
  [[nodiscard]] static TShortCutErrorType checkExceptionError(uint16_t key);
  [[nodiscard]] static TShortCutErrorType checkVirtualKey(uint16_t key);
  [[nodiscard]] static TShortCutErrorType checkCombination(const CShortCutObj& obj);
  TShortCutErrorType checkDuplication(const CShortCutObj& obj, int32_t& ADupIdx) const;
  // True when the texts differ (the setup dialog relies on this sense).
  [[nodiscard]] static bool checkSameShortCut(std::string_view str1, std::string_view str2);
  // Some binding has vkey and exactly the modifiers of shift (ss bits).
  [[nodiscard]] bool checkSameShortCut(uint16_t vkey, uint32_t shift) const;
  // The modifiers then the key name; the name is left off for Enter, Shift,
  // Ctrl, Alt and Esc.
  [[nodiscard]] static std::string getShortCutText(uint16_t key, bool shift, bool ctrl, bool alt);
  // The check's message; empty for seNone or a key without a name. idx
  // names the conflicting binding of seDuplication.
  [[nodiscard]] std::string getErrorString(uint16_t key, bool shift, bool ctrl, bool alt,
                                           TShortCutErrorType errType, int32_t idx) const;
  [[nodiscard]] static std::string getShiftStateStirng(bool shift, bool ctrl, bool alt);

  // --- the shortcut file (main/shell/shortCutStore.h); main thread only
  // shortCutPath into this list, which it replaces, then normalize; a
  // missing file gives the defaults without a message. The read's code.
  uint8_t load();
  // Reads path into mngr (appending) and reports: 9 shows the read-failure
  // message and resets mngr to the defaults, 72 the partial-read message and
  // keeps what was read. The read's code.
  static uint8_t load(const std::string& path, CShortCutMngr& mngr);
  // Makes the preset folder (and its missing parents), then
  // save(shortCutPath, this list).
  uint8_t save();
  // Writes mngr to path, replacing the file whole or leaving it as it was;
  // a failure shows the save-failure message. mngr is never changed.
  static uint8_t save(const std::string& path, const CShortCutMngr& mngr);
  // Clears mngr, asks for a shortcut file, loads the chosen one into mngr and
  // normalizes it. Whether a file was chosen.
  bool doImport(CShortCutMngr& mngr);
  // Asks for a file name and saves this list there. Whether one was chosen.
  bool doExport();
  // Repairs the list against the command table: a version-1.0 list is
  // upgraded first; bindings of commands the table lacks go; every command
  // of the table that no binding names gets its first default binding when
  // that key and modifier state is still free, else an unbound one.
  void normalize();
  // Every command of the version-1.0 table that no binding names gets an
  // unbound binding, and "消去" (55) gets Backspace besides.
  void upgradeVersion100();

 private:
  [[nodiscard]] bool validIndex(int32_t idx) const { return idx >= 0 && idx < getCount(); }
  std::vector<std::unique_ptr<CShortCutObj>> FList;
};

inline constexpr std::string_view kShortCutFileName = "keyConfig.qsk";

// The built-in bindings, in their order (built once, on first use).
[[nodiscard]] const CShortCutMngr& DefaultShortCuts();
