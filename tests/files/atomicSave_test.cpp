#include "main/files/atomicSave.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <stdexcept>
#include <vector>

#include "main/raster/vclStream.h"
#include "support/fileTestDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadFile;
using testsupport::WriteFile;

class AtomicSave : public testsupport::CFileTestDir {};

// Files larger than limit bytes cannot be written while one exists: writes
// past it come back short, as on a device that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    l.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(AtomicSave, ReplacesTheTargetOnlyWhenEveryByteIsWritten) {
  const std::string path = Path("picture.qri");
  const Bytes old(5000, 0x11);
  WriteFile(path, old);
  chmod(path.c_str(), 0600);
  const Bytes fresh(70000, 0x22);

  struct Case {
    const char* what;
    std::function<TFileResult(TStream&)> writer;
    TFileResult code;
  };
  const Case failing[] = {
      {"fails midway",
       [&](TStream& s) {
         EXPECT_TRUE(s.WriteBuffer(fresh.data(), 3000));
         return FileFail(frWriteShort);
       },
       frWriteShort},
      {"throws",
       [&](TStream& s) -> TFileResult {
         EXPECT_TRUE(s.WriteBuffer(fresh.data(), 3000));
         throw std::runtime_error("injected");
       },
       frException},
  };
  for (const Case& c : failing) {
    EXPECT_EQ(SaveFileAtomically(path, c.writer), c.code) << c.what;
    EXPECT_EQ(ReadFile(path), old) << c.what;
    EXPECT_EQ(FileCount(), 1u) << c.what << ": no temporary file is left";
  }

  {
    // The device is full after 16 KiB.
    FileSizeLimit limit(16384);
    EXPECT_EQ(SaveFileAtomically(path,
                                 [&](TStream& s) {
                                   return s.WriteBuffer(fresh.data(), int64_t(fresh.size()))
                                              ? TFileResult(frSuccess)
                                              : FileFail(frWriteShort);
                                 }),
              frWriteShort);
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(FileCount(), 1u);

  ASSERT_EQ(SaveFileAtomically(path,
                               [&](TStream& s) {
                                 EXPECT_EQ(s.GetPosition(), 0);
                                 EXPECT_EQ(s.GetSize(), 0);
                                 return s.WriteBuffer(fresh.data(), int64_t(fresh.size()))
                                            ? TFileResult(frSuccess)
                                            : FileFail(frWriteShort);
                               }),
            frSuccess);
  EXPECT_EQ(ReadFile(path), fresh);
  EXPECT_EQ(FileCount(), 1u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the target's permissions are kept";
}

TEST_F(AtomicSave, AMissingFolderCreatesNothing) {
  EXPECT_EQ(SaveFileAtomically(Path("no/such/folder/file.qvs"),
                               [](TStream&) { return frSuccess; }),
            frFileCreate);
  EXPECT_EQ(FileCount(), 0u);
}

}  // namespace

namespace {

// Writers that take a path (the image encoders) go through the same rule.
TEST_F(AtomicSave, APathWriterReplacesTheTargetOnlyOnSuccess) {
  const std::string path = Path("out.bin");
  testsupport::WriteFile(path, {1, 2, 3});
  EXPECT_FALSE(SaveFileAtomicallyByPath(path, [](const std::string& tmp) {
    testsupport::WriteFile(tmp, {9, 9});
    return false;
  }));
  EXPECT_EQ(testsupport::ReadFile(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_TRUE(SaveFileAtomicallyByPath(path, [](const std::string& tmp) {
    testsupport::WriteFile(tmp, {7});
    return true;
  }));
  EXPECT_EQ(testsupport::ReadFile(path), std::vector<uint8_t>{7});
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_FALSE(SaveFileAtomicallyByPath(Path("none/out.bin"), [](const std::string&) { return true; }));
  EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
