/*
 * Opens files as streams, using advisory locks for sharing modes; splits and joins '/' paths;
 * copies UTF-16 text into TryGetMem memory; writes and scans 8-bit text; and reads the held
 * modifier keys and mouse buttons. OpenFileStream turns the mode into open flags and a lock
 * through lockForSharing. It then opens the file, rejects a directory, locks without waiting, and
 * only after that empties a created file.
 */
#include "main/raster/vclUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "main/raster/dynArray.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"

namespace {

constexpr char kPathDelim = '/';

// The advisory lock a sharing value asks for: LOCK_EX, LOCK_SH, 0 for none,
// or -1 for a value that is not a sharing value.
int lockForSharing(uint16_t share, bool writes) {
  // Only the sharing bits are passed in (mode & 0xF0). Any value outside the five listed gives -1,
  // which OpenFileStream refuses.
  switch (share) {
    case fmShareCompat:
    case fmShareDenyNone:
      return 0;
    case fmShareExclusive:
    case fmShareDenyRead:
      return LOCK_EX;
    case fmShareDenyWrite:
      return writes ? LOCK_EX : LOCK_SH;
    default:
      return -1;
  }
}

bool keyHeld(int32_t virtualKey) {
  return (platform::KeyState(virtualKey) & 0x80) != 0;
}

}  // namespace

std::unique_ptr<TFileStream> OpenFileStream(const std::string& path, uint16_t mode) {
  const bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  bool writes = true;
  if (create) {
    // Not O_TRUNC: the file is emptied only once the lock shows no other
    // opener objects.
    flags |= O_RDWR | O_CREAT;
  } else {
    if ((mode & 0xFF00) != 0) return nullptr;
    switch (mode & 0x0F) {
      case fmOpenRead:
        flags |= O_RDONLY;
        writes = false;
        break;
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        return nullptr;
    }
  }
  // fmCreate still carries an access value in the low nibble, and only the three known ones are
  // accepted, although a created file is always opened read-write.
  if (create && (mode & 0x0F) > fmOpenReadWrite) return nullptr;
  const int lock = lockForSharing(uint16_t(mode & 0xF0), writes);
  if (lock < 0) return nullptr;

  int fd;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  auto stream = std::make_unique<TFileStream>(fd);  // closes fd on every way out

  struct stat st;
  // A directory can be opened read-only, so its mode is checked here rather than relying on open
  // to fail.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
  if (lock != 0) {
    int r;
    do {
      // LOCK_NB makes a lock held by another opener fail at once instead of blocking; as with open
      // above, only EINTR is retried.
      r = flock(fd, lock | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) return nullptr;
  }
  if (create && ftruncate(fd, 0) != 0) return nullptr;
  return stream;
}

std::string ExtractBaseName(std::string_view path) {
  const size_t slash = path.rfind(kPathDelim);
  // Only the part after the last '/' is searched for a dot, so "dir.x/file" gives "file" and
  // "a/b.tar.gz" gives "b.tar".
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string PathCombine(std::string_view folder, std::string_view name) {
  std::string result(folder);
  // An empty folder also gets the '/', so ("", "a") gives "/a", while "x/" is not given a second
  // delimiter.
  if (result.empty() || result.back() != kPathDelim) result += kPathDelim;
  result += name;
  return result;
}

char16_t* StrNewWide(std::u16string_view source) {
  // The byte count is computed in 64 bits so it cannot wrap, and the extra char16_t holds the
  // terminator.
  const uint64_t bytes = uint64_t(source.size()) * sizeof(char16_t);
  char16_t* copy;
  if (!TryGetMem(copy, bytes + sizeof(char16_t))) return nullptr;
  // The copy is skipped for an empty text, whose data() may be null, and memcpy must not receive
  // null.
  if (bytes > 0) std::memcpy(copy, source.data(), size_t(bytes));
  copy[source.size()] = u'\0';
  return copy;
}

bool WriteStrToStream(TStream& stream, const char* text) {
  if (text == nullptr) return true;
  const int64_t len = int64_t(std::strlen(text));
  // A short write gives false, and how many bytes were written is not reported.
  return stream.Write(text, len) == len;
}

int32_t SkipSpaces(const char*& p) {
  int32_t n = 0;
  if (p == nullptr) return 0;
  while (*p == ' ') {
    ++p;
    ++n;
  }
  return n;
}

bool ParseUInt(const char* text, Cardinal& value, int32_t& count) {
  value = 0;
  count = 0;
  if (text == nullptr) return false;
  const char* p = text;
  count = SkipSpaces(p);
  if (*p < '0' || *p > '9') return false;
  uint64_t v = 0;
  bool overflow = false;
  // count grows with every digit, also after overflow, so a caller can step over the whole run.
  // Example: "  42x" gives count 4 and value 42.
  for (; *p >= '0' && *p <= '9'; ++p, ++count) {
    v = v * 10 + uint64_t(*p - '0');
    if (v > UINT32_MAX) {
      overflow = true;
      v = UINT32_MAX;  // keeps v * 10 + 9 far from wrapping for the rest of the run
    }
  }
  if (overflow) return false;
  value = Cardinal(v);
  return true;
}

int32_t StrIndexOfChar(const char* text, char c) {
  // A null text gives 0; with c = '\0' the loop stops at the terminator and returns the length.
  if (text == nullptr) return 0;
  int32_t i = 0;
  while (text[i] != '\0' && text[i] != c)
    ++i;
  return i;
}

uint32_t GetInputShiftState() {
  uint32_t s = 0;
  if (keyHeld(kVkShift)) s |= ssShift;
  if (keyHeld(kVkMenu)) s |= ssAlt;
  if (keyHeld(kVkControl)) s |= ssCtrl;
  if (keyHeld(kVkLButton)) s |= ssLeft;
  if (keyHeld(kVkRButton)) s |= ssRight;
  if (keyHeld(kVkMButton)) s |= ssMiddle;
  return s;
}
