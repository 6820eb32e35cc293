// The recently used paths, most recent first, as the recent-files menus show
// them; stored in a settings file as one string value per path, "path0" the
// most recent. Paths compare exactly: on this system "A.qri" and "a.qri" are
// two files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMRUPathList {
 public:
  [[nodiscard]] const std::vector<std::string>& Items() const { return items_; }
  [[nodiscard]] int32_t IndexOf(std::string_view aFile) const;

  // A path in the list moves to the front; a new one is appended and the
  // list cut to Maximum, so on a full list it is dropped at once.
  void AddItem(std::string_view aFile);
  // A path in the list moves to the front (Index unused); a new one goes in
  // at Index and the list is cut to Maximum, so Index 0 drops the oldest of
  // a full list. False, nothing changed, for an Index outside 0..Count.
  bool InsertItem(int32_t Index, std::string_view aFile);
  // OldItem, when in the list, becomes NewItem in its place; whether it was.
  bool ReplaceItem(std::string_view OldItem, std::string_view NewItem);
  // Whether the path was there.
  bool RemoveItem(std::string_view aFile);
  // AddItem for each path in order.
  void AddStrings(const std::vector<std::string>& Files);
  void Clear() { items_.clear(); }

  [[nodiscard]] uint8_t Maximum() const { return maximum_; }
  // A smaller maximum cuts the list from its end (the oldest paths); whether
  // any path went.
  bool SetMaximum(uint8_t Value);

  // ---- Storing

  // The settings file (empty: the list is not stored) and the section the
  // paths are kept in.
  std::string AutoSaveName;
  std::string AutoSaveKey = "MRU Items";

  // Appends the section's string values in the file's order, without their
  // names and without cutting to Maximum; empty strings and values of other
  // types are skipped, and a missing file or section adds nothing. False
  // only when either name is empty.
  bool Load();
  // Rewrites the section with the paths as "path0", "path1", ..., the other
  // sections of the file kept. False when either name is empty, the file
  // cannot be read or cannot be written; the file is then as it was.
  [[nodiscard]] bool Save() const;

 private:
  void CutToMaximum();

  std::vector<std::string> items_;
  uint8_t maximum_ = 5;
};
