#include "main/files/atomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "main/raster/vclStream.h"

namespace {

// A stream over the temporary file that reports close and flush failures,
// which TFileStream's destructor cannot.
class CTempFileStream : public TFileStream {
 public:
  explicit CTempFileStream(int fd) : TFileStream(fd) {}
  bool Flush() { return ::fsync(Handle()) == 0; }
};

// mkstemp needs a writable template ending in six X's.
std::vector<char> TemplateFor(const std::string& path) {
  const std::string name = path + ".tmp-XXXXXX";
  return std::vector<char>(name.c_str(), name.c_str() + name.size() + 1);
}

}  // namespace

TFileResult SaveFileAtomically(const std::string& path,
                               const std::function<TFileResult(TStream&)>& writer) {
  std::vector<char> temp;
  try {
    temp = TemplateFor(path);
  } catch (...) {
    return FileFail(frNoMemory);
  }
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return FileFail(frFileCreate);
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);

  TFileResult result;
  {
    CTempFileStream stream(fd);
    try {
      result = writer(stream);
    } catch (...) {
      result = FileFail(frException);
    }
    if (result == frSuccess && !stream.Flush()) result = FileFail(frWriteShort);
  }
  if (result == frSuccess && ::rename(temp.data(), path.c_str()) != 0) {
    result = FileFail(frFileCreate);
  }
  if (result != frSuccess) ::unlink(temp.data());
  return result;
}

bool SaveFileAtomicallyByPath(const std::string& path,
                              const std::function<bool(const std::string&)>& writer) {
  std::vector<char> temp;
  try {
    temp = TemplateFor(path);
  } catch (...) {
    return false;
  }
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
  ::close(fd);

  bool ok;
  try {
    ok = writer(std::string(temp.data()));
  } catch (...) {
    ok = false;
  }
  if (ok) {
    // The writer closed its file; flushing needs it open again.
    const int sync = ::open(temp.data(), O_RDONLY | O_CLOEXEC);
    ok = sync >= 0 && ::fsync(sync) == 0;
    if (sync >= 0) ::close(sync);
  }
  if (ok) ok = ::rename(temp.data(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.data());
  return ok;
}
