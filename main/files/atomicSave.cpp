#include "main/files/atomicSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "main/raster/vclStream.h"

namespace {

thread_local int gLastSaveErrno = 0;

constexpr std::string_view kTempMark = ".tmp-";
// mkstemp's part of the name: six of [A-Za-z0-9].
constexpr size_t kTempRandomLength = 6;
// A name taken by a clean-up between our creating and locking it is taken
// again; more failures than this in a row mean something else is wrong.
constexpr int kCreateAttempts = 8;

// A stream over the temporary file that reports close and flush failures,
// which TFileStream's destructor cannot.
class CTempFileStream : public TFileStream {
 public:
  explicit CTempFileStream(int fd) : TFileStream(fd) {}
  bool Flush() { return ::fsync(Handle()) == 0; }
};

// mkstemp needs a writable template ending in six X's.
std::vector<char> TemplateFor(const std::string& path) {
  const std::string name = path + std::string(kTempMark) + std::string(kTempRandomLength, 'X');
  return std::vector<char>(name.c_str(), name.c_str() + name.size() + 1);
}

bool IsTempRandomChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Exactly "<base>.tmp-" and six letters or digits.
bool IsTempNameOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kTempMark.size() + kTempRandomLength) return false;
  if (name.substr(0, base.size()) != base) return false;
  if (name.substr(base.size(), kTempMark.size()) != kTempMark) return false;
  for (char c : name.substr(base.size() + kTempMark.size())) {
    if (!IsTempRandomChar(c)) return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The leftover temporary files of earlier saves of path that were killed
// before they could rename or remove them: regular files of ours, named by
// our exact pattern, that no save holds locked. Best effort: a file that
// cannot be opened, locked or removed stays.
void RemoveLeftoverTemps(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTempNameOf(entry->d_name, base)) continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dirFd, entry->d_name, O_RDONLY | flags);
    // The temporary file takes the target's permission bits, which may deny
    // reading.
    if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, entry->d_name, O_WRONLY | flags);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Locked: a save is writing it now.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named)) {
      (void)::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// A new temporary file beside path, open in fd and locked against the
// clean-up of other saves. A clean-up may take the file between its
// creation and the lock: the name must still be ours once the lock is held.
// False with errno set when it cannot be made.
bool CreateLockedTemp(const std::string& path, std::vector<char>& name, int& fd) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    name = TemplateFor(path);
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    struct stat named {};
    // Where the file system has no locks the save goes on without one: the
    // clean-up cannot lock such files either, and leaves them.
    (void)::flock(fd, LOCK_EX);
    if (::fstat(fd, &opened) == 0 && ::lstat(name.data(), &named) == 0 && SameFile(opened, named)) {
      return true;
    }
    ::close(fd);
    fd = -1;
  }
  errno = EAGAIN;
  return false;
}

void KeepTargetMode(const std::string& path, int fd) {
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
}

// Removes the temporary file of a failed save; the reason of the failure
// stays in errno.
void DropTemp(const std::vector<char>& name) {
  const int saved = errno;
  ::unlink(name.data());
  errno = saved;
}

}  // namespace

int AtomicSaveErrno() { return gLastSaveErrno; }

void ClearAtomicSaveErrno() { gLastSaveErrno = 0; }

TFileResult SaveFileAtomically(const std::string& path,
                               const std::function<TFileResult(TStream&)>& writer) {
  gLastSaveErrno = 0;
  std::vector<char> temp;
  int lockFd = -1;
  try {
    RemoveLeftoverTemps(path);
    if (!CreateLockedTemp(path, temp, lockFd)) {
      gLastSaveErrno = errno;
      return FileFail(frFileCreate);
    }
  } catch (...) {
    if (lockFd >= 0) {
      DropTemp(temp);
      ::close(lockFd);
    }
    return FileFail(frNoMemory);
  }
  KeepTargetMode(path, lockFd);

  // The stream closes its own descriptor; the lock stays with lockFd until
  // the file is renamed or removed.
  const int streamFd = ::dup(lockFd);
  TFileResult result = frSuccess;
  if (streamFd < 0) {
    gLastSaveErrno = errno;
    result = FileFail(frFileCreate);
  } else {
    CTempFileStream stream(streamFd);
    errno = 0;
    try {
      result = writer(stream);
    } catch (...) {
      result = FileFail(frException);
    }
    if (result != frSuccess) {
      gLastSaveErrno = errno;
    } else if (!stream.Flush()) {
      gLastSaveErrno = errno;
      result = FileFail(frWriteShort);
    }
  }
  if (result == frSuccess && ::rename(temp.data(), path.c_str()) != 0) {
    gLastSaveErrno = errno;
    result = FileFail(frFileCreate);
  }
  if (result != frSuccess) DropTemp(temp);
  ::close(lockFd);
  return result;
}

bool SaveFileAtomicallyByPath(const std::string& path,
                              const std::function<bool(const std::string&)>& writer) {
  gLastSaveErrno = 0;
  std::vector<char> temp;
  int lockFd = -1;
  try {
    RemoveLeftoverTemps(path);
    if (!CreateLockedTemp(path, temp, lockFd)) {
      gLastSaveErrno = errno;
      return false;
    }
  } catch (...) {
    if (lockFd >= 0) {
      DropTemp(temp);
      ::close(lockFd);
    }
    return false;
  }
  KeepTargetMode(path, lockFd);

  // The writer opens the file by its name; lockFd keeps it locked meanwhile.
  bool ok;
  errno = 0;
  try {
    ok = writer(std::string(temp.data()));
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    gLastSaveErrno = errno;
  } else if (::fsync(lockFd) != 0) {
    // Any descriptor of the file flushes what the writer's own wrote.
    gLastSaveErrno = errno;
    ok = false;
  } else if (::rename(temp.data(), path.c_str()) != 0) {
    gLastSaveErrno = errno;
    ok = false;
  }
  if (!ok) DropTemp(temp);
  ::close(lockFd);
  return ok;
}
