/*
 * Finds the user's preset folder from the environment, creates folders, and copies a shipped set
 * into place when it is absent, using POSIX calls. The copy reads the whole source into memory
 * first. It then writes the bytes to a unique temporary file and links that file to the target
 * name.
 */
#include "main/presets/presetFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A slash is added only to a non-empty folder that lacks one, so an empty string stays empty.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// An unset (null) or relative variable does not count.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool ReadWhole(const std::string& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    // If the allocation fails or the file is too long, the function returns false instead of
    // throwing.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  // Only bad() marks a read error here: reading to the end with the iterator is expected to set
  // eof.
  return !in.bad();
}

bool WriteAll(int fd, const std::vector<char>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked. The loop resumes from done and retries on EINTR.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  // fsync makes the data durable before the file is linked into place.
  return ::fsync(fd) == 0;
}

}  // namespace

std::string DefaultPresetPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (IsAbsolute(data)) return WithSlash(data) + "quillorama/preset/";
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return WithSlash(home) + ".local/share/quillorama/preset/";
  return {};
}

std::string ShippedPresetPath() { return WithSlash(QR_SHIPPED_PRESET_DIR); }

bool ForcePresetFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  size_t pos = 0;
  // Each '/' after the first character ends a prefix to create. For "/a/b/" the prefixes are "/a",
  // then "/a/b", then "/a/b/". EEXIST is accepted, so the final stat decides whether a directory
  // is really there.
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    path = folder.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CopyPresetIfMissing(const std::string& from, const std::string& to,
                         const std::string& name) {
  const std::string target = to + name;
  struct stat st {};
  // Any existing entry at the target, not only a regular file, stops the copy.
  if (::stat(target.c_str(), &st) == 0) return false;
  std::vector<char> bytes;
  if (!ReadWhole(from + name, bytes)) return false;
  if (!ForcePresetFolder(to)) return false;
  // Written under a temporary name and linked into place: link() refuses an
  // existing target, so a file that appeared meanwhile is never replaced, and
  // the target never shows a partial copy.
  std::string temp = to + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  const bool linked = written && closed && ::link(temp.c_str(), target.c_str()) == 0;
  ::unlink(temp.c_str());
  return linked;
}
