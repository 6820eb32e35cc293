#include "main/files/atomicSave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "main/raster/vclStream.h"
#include "support/fileSizeLimit.h"
#include "support/fileTestDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadFile;
using testsupport::WriteFile;

class AtomicSave : public testsupport::CFileTestDir {};

using testsupport::FileSizeLimit;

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

namespace {

std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A save killed inside its writer leaves its partly written temporary file;
// the next save of the same target removes it, and only such files.
TEST_F(AtomicSave, TheNextSaveRemovesTheLeftoverOfAKilledSave) {
  const std::string path = Path("pic.png");
  WriteFile(path, {1});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)SaveFileAtomicallyByPath(path, [](const std::string& tmp) {
      WriteFile(tmp, {5, 5, 5});
      ::_exit(0);
      return true;
    });
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(Names(dir_).size(), 2u) << "the killed save left its temporary file";

  // Files that are not a leftover of this target's saves stay.
  const std::vector<std::string> kept = {
      "pic.png.tmp-Ab12C",    // too short
      "pic.png.tmp-Ab12Cde",  // too long
      "pic.png.tmp-Ab_2Cd",   // not mkstemp's letters
      "pic.png.tmp-Ab12C.",
      "xpic.png.tmp-Ab12Cd",  // another target
      "pic.pn.tmp-Ab12Cd",
      "other.png.tmp-Ab12Cd",
      "pic.png.tmpXAb12Cd",
  };
  for (const std::string& name : kept) WriteFile(dir_ / name, {7});
  // Named like a leftover but no regular file: a folder, and a link whose
  // file stays too.
  std::filesystem::create_directory(dir_ / "pic.png.tmp-Dir001");
  WriteFile(dir_ / "linked", {8});
  std::filesystem::create_symlink(dir_ / "linked", dir_ / "pic.png.tmp-Link01");
  // Held by a save in progress (its lock).
  WriteFile(dir_ / "pic.png.tmp-Busy01", {9});
  const int busy = ::open((dir_ / "pic.png.tmp-Busy01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  // An unlocked one of ours, as an older save would leave it.
  WriteFile(dir_ / "pic.png.tmp-Old9Zz", {6});

  ASSERT_TRUE(SaveFileAtomicallyByPath(path, [](const std::string& tmp) {
    WriteFile(tmp, {2});
    return true;
  }));
  std::vector<std::string> expected = kept;
  for (const char* name : {"linked", "pic.png", "pic.png.tmp-Busy01", "pic.png.tmp-Dir001",
                           "pic.png.tmp-Link01"}) {
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir_), expected);
  EXPECT_EQ(ReadFile(path), Bytes{2});
  EXPECT_EQ(ReadFile(dir_ / "linked"), Bytes{8});

  // The stream form clears them as well.
  WriteFile(dir_ / "pic.png.tmp-Old9Zz", {6});
  ASSERT_EQ(SaveFileAtomically(path, [](TStream& s) {
              const uint8_t b = 3;
              return s.WriteBuffer(&b, 1) ? TFileResult(frSuccess) : FileFail(frWriteShort);
            }),
            frSuccess);
  EXPECT_EQ(Names(dir_), expected);
  EXPECT_EQ(ReadFile(path), Bytes{3});

  // Once its save has let go of it, the busy one is a leftover too.
  ::close(busy);
  ASSERT_TRUE(SaveFileAtomicallyByPath(path, [](const std::string& tmp) {
    WriteFile(tmp, {4});
    return true;
  }));
  expected.erase(std::find(expected.begin(), expected.end(), "pic.png.tmp-Busy01"));
  EXPECT_EQ(Names(dir_), expected);
}

// A save that starts while another save of the same target is writing (here
// from inside its writer) leaves the other's temporary file alone, and both
// complete.
TEST_F(AtomicSave, ASaveInProgressKeepsItsTemporaryFile) {
  const std::string path = Path("doc.qri");
  std::string outerTemp;
  ASSERT_TRUE(SaveFileAtomicallyByPath(path, [&](const std::string& tmp) {
    outerTemp = tmp;
    WriteFile(tmp, {4, 4});
    EXPECT_EQ(SaveFileAtomically(path,
                                 [&](TStream& s) {
                                   EXPECT_TRUE(std::filesystem::exists(outerTemp));
                                   const uint8_t b = 1;
                                   return s.WriteBuffer(&b, 1) ? TFileResult(frSuccess)
                                                               : FileFail(frWriteShort);
                                 }),
              frSuccess);
    EXPECT_TRUE(std::filesystem::exists(outerTemp));
    return true;
  }));
  EXPECT_EQ(ReadFile(path), (Bytes{4, 4}));
  EXPECT_EQ(FileCount(), 1u);
}

// A failed save says the system's reason; a good one clears it.
TEST_F(AtomicSave, AFailureKeepsTheSystemsReason) {
  EXPECT_FALSE(SaveFileAtomicallyByPath(Path("none/out.png"), [](const std::string&) { return true; }));
  EXPECT_EQ(AtomicSaveErrno(), ENOENT);
  WriteFile(Path("plain"), {1});
  EXPECT_EQ(SaveFileAtomically(Path("plain/out.qri"), [](TStream&) { return frSuccess; }),
            frFileCreate);
  EXPECT_EQ(AtomicSaveErrno(), ENOTDIR);
  {
    FileSizeLimit limit(100);
    const Bytes big(4096, 1);
    EXPECT_EQ(SaveFileAtomically(Path("big.bin"),
                                 [&](TStream& s) {
                                   return s.WriteBuffer(big.data(), int64_t(big.size()))
                                              ? TFileResult(frSuccess)
                                              : FileFail(frWriteShort);
                                 }),
              frWriteShort);
    EXPECT_EQ(AtomicSaveErrno(), EFBIG);
    EXPECT_FALSE(SaveFileAtomicallyByPath(Path("big.png"), [&](const std::string& tmp) {
      std::ofstream out(tmp, std::ios::binary);
      out.write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
      out.flush();
      return bool(out);
    }));
    EXPECT_EQ(AtomicSaveErrno(), EFBIG);
  }
  EXPECT_TRUE(SaveFileAtomicallyByPath(Path("fine.png"), [](const std::string& tmp) {
    WriteFile(tmp, {1});
    return true;
  }));
  EXPECT_EQ(AtomicSaveErrno(), 0);
  // A writer that refuses its data for its own reasons gives none.
  EXPECT_FALSE(SaveFileAtomicallyByPath(Path("refused.png"), [](const std::string&) { return false; }));
  EXPECT_EQ(AtomicSaveErrno(), 0);
}

}  // namespace
