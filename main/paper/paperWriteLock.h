// The document's change lock as an object that releases it when it goes.
#pragma once

class TPaper;

// The change lock of a document (TPaper::lockForChange), released when it
// goes. A lock taken again on the thread that already holds it holds
// nothing itself.
class TPaperWriteLock {
 public:
  TPaperWriteLock(TPaperWriteLock&& AOther) noexcept : paper_(AOther.paper_) {
    AOther.paper_ = nullptr;
  }
  TPaperWriteLock(const TPaperWriteLock&) = delete;
  TPaperWriteLock& operator=(const TPaperWriteLock&) = delete;
  TPaperWriteLock& operator=(TPaperWriteLock&&) = delete;
  ~TPaperWriteLock();

  // Whether this object took the lock (false when nested or moved from).
  [[nodiscard]] bool ownsLock() const { return paper_ != nullptr; }

 private:
  friend class TPaper;
  explicit TPaperWriteLock(TPaper& APaper);

  TPaper* paper_ = nullptr;
};
