// The single instance inside one test process: the frames as a table, the
// folder, the mutex, and a server on the Qt event loop answering a second
// start that runs on a thread of its own (its waits block).
#include "gui/mainwindow/singleInstance.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/qtApp.h"
#include "tests/support/scopedEnv.h"

namespace singleInstance_test {

using testsupport::ScopedEnv;

// Writes v as the four bytes of a 32-bit value, lowest byte first (kInteractiveReply comes out as
// "QR40"), which is also how a frame's length field is laid out.
std::string Le32(uint32_t v) { return EncodeReply(v); }

// Builds a frame by hand from a 4-byte tag, a 4-byte length and a payload, with the length not
// checked against the payload, so a table row can announce 0xFFFFFFFF bytes while carrying only
// "/x".
std::string RawFrame(std::string_view tag, uint32_t length, std::string_view payload) {
  return std::string(tag) + Le32(length) + std::string(payload);
}

// Runs client on a thread of its own while this thread runs the event loop
// that the server answers from; returns once client has returned.
void BesideEventLoop(const std::function<void()>& client) {
  QEventLoop loop;
  std::atomic<bool> finished{false};
  // The thread captures the loop, the flag and the caller's locals by reference, so it has to be
  // joined before this function returns.
  std::thread thread([&] {
    client();
    finished = true;
    // The quit is queued so that it runs on the thread that runs the loop and not on the client's
    // thread.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // A generous bound, so that a server that never answers fails the test
  // instead of holding it; the client's own waits end it then.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
    ADD_FAILURE() << "the client did not finish";
    loop.quit();
  });
  guard.start(60000);
  // The flag is checked first so that a client that has already finished does not leave exec()
  // waiting for a quit that was posted before the loop started.
  if (!finished) loop.exec();
  while (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  thread.join();
}

// Processes events until done() holds (bounded, like BesideEventLoop).
void RunEventsUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  // Polls every millisecond, because done() usually reads state that another thread sets and no
  // signal announces.
  poll.start(1);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
    ADD_FAILURE() << "the awaited event did not come";
    loop.quit();
  });
  guard.start(60000);
  // Enters no loop when the condition already holds.
  if (!done()) loop.exec();
}

// A socket file bound at path; listening when listens, else left as a
// crashed instance leaves it. The descriptor, or -1.
int BoundSocket(const std::string& path, bool listens) {
  // SOCK_CLOEXEC keeps the descriptor from being inherited by processes started meanwhile.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // bind alone creates the socket file; without listen, a connect is refused, which is the state a
  // crashed instance leaves behind.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      (listens && ::listen(fd, 4) != 0)) {
    ::close(fd);
    return -1;
  }
  // The caller owns the descriptor and closes it; the socket file stays until it is unlinked.
  return fd;
}
int ListeningSocket(const std::string& path) { return BoundSocket(path, true); }

// Records each host call as one line, in call order, so a test can compare the whole sequence;
// opens sets what OpenHandedOverFile returns, so a test can make a file fail to open.
class TRecordingHost final : public ISingleInstanceHost {
 public:
  bool OpenHandedOverFile(const std::string& path) override {
    events.push_back("open " + path);
    return opens;
  }
  void BringToFront() override { events.push_back("front"); }
  void ReportRefusedMessage(const std::string& text) override { events.push_back("refused " + text); }

  bool opens = true;
  std::vector<std::string> events;
};

class SingleInstanceServerTest : public ::testing::Test {
 protected:
  // Declared first so that the application object exists before any other member and is destroyed
  // last.
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  // Initialised from dir, which works only because dir is declared above it.
  std::string folder = dir.path().toStdString();
  TRecordingHost host;

  SHandOverOptions Options() {
    SHandOverOptions options;
    options.folder = folder;
    // Reports go to reports, which the client thread writes while the main thread runs the event
    // loop; the test body reads them only after the join.
    options.report = [this](const std::string& text) { reports.push_back(text); };
    return options;
  }

  // The first instance in the test folder, listening in mode.
  std::unique_ptr<TSingleInstanceServer> Serve(TInstanceMode mode) {
    TInstanceMutex mutex;
    // Run with no files and no instance around, the hand-over returns 0 and leaves mutex holding
    // the claim; that claim has to come first because Listen refuses a mutex that is not held.
    EXPECT_EQ(HandOverToRunningInstance({}, mutex, Options()), 0);
    auto server = std::make_unique<TSingleInstanceServer>(mode, host);
    std::string error;
    EXPECT_TRUE(server->Listen(std::move(mutex), error)) << error;
    return server;
  }

  std::string SocketPath() const { return InstanceSocketPath(folder); }

  std::vector<std::string> reports;  // written by the client thread only
};

// ---------------------------------------------------------------------------

TEST(SingleInstanceProtocol, FramesAsTable) {
  const std::string longPath = "/" + std::string(999, 'p');
  const std::string japanese = "/home/u/絵/ねこ.qri";
  struct Case {
    const char* name;
    std::string bytes;
    TFrameStatus status;
    TInstanceMessageKind kind;
    std::string path;
    uint32_t parameter;
    size_t used;
    const char* reason;  // part of the refusal's reason
  };
  using K = TInstanceMessageKind;
  using S = TFrameStatus;
  // used is the byte count a Ready frame consumes: the 8-byte header plus its payload, so a query
  // takes 8 + 4 = 12, "/a/b.qri" takes 8 + 8 = 16 and the 1000-character path 1008. Incomplete
  // rows ask for more bytes ("QRop\x05" is 5 of the 8 header bytes; the cut open is 12 of 16). An
  // oversized length is refused on the header alone, a query needs exactly a 4-byte payload, and a
  // front needs an empty one.
  const std::vector<Case> cases = {
      {"query", EncodeQuery(0), S::Ready, K::Query, "", 0, 12, ""},
      {"query with a parameter", EncodeQuery(0x12345678), S::Ready, K::Query, "", 0x12345678, 12, ""},
      {"query and the next frame", EncodeQuery(0) + EncodeFront(), S::Ready, K::Query, "", 0, 12, ""},
      {"open", EncodeOpenFile("/a/b.qri"), S::Ready, K::OpenFile, "/a/b.qri", 0, 16, ""},
      {"open of 1000 characters", EncodeOpenFile(longPath), S::Ready, K::OpenFile, longPath, 0, 1008, ""},
      {"open of UTF-8", EncodeOpenFile(japanese), S::Ready, K::OpenFile, japanese, 0, 8 + japanese.size(), ""},
      {"open of the largest payload", EncodeOpenFile("/" + std::string(kMaxInstancePayload - 1, 'x')),
       S::Ready, K::OpenFile, "/" + std::string(kMaxInstancePayload - 1, 'x'), 0,
       8 + kMaxInstancePayload, ""},
      {"front", EncodeFront(), S::Ready, K::Front, "", 0, 8, ""},
      {"nothing", "", S::Incomplete, K::Query, "", 0, 0, ""},
      {"half a tag", "QR", S::Incomplete, K::Query, "", 0, 0, ""},
      {"header without its length", "QRop\x05", S::Incomplete, K::Query, "", 0, 0, ""},
      {"payload cut short", EncodeOpenFile("/a/b.qri").substr(0, 12), S::Incomplete, K::Query, "", 0, 0, ""},
      {"unknown tag", RawFrame("QRzz", 0, ""), S::Refused, K::Query, "", 0, 0, "unknown"},
      {"rubbish text", "hello there\n", S::Refused, K::Query, "", 0, 0, "unknown"},
      {"rubbish from its first byte", "x", S::Refused, K::Query, "", 0, 0, "unknown"},
      {"oversized, refused on its header", RawFrame("QRop", kMaxInstancePayload + 1, ""), S::Refused,
       K::Query, "", 0, 0, "oversized"},
      {"4 GB announced", RawFrame("QRop", 0xFFFFFFFFu, "/x"), S::Refused, K::Query, "", 0, 0, "oversized"},
      {"query of 3 bytes", RawFrame("QRqy", 3, "abc"), S::Refused, K::Query, "", 0, 0, "query"},
      {"query of 8 bytes", RawFrame("QRqy", 8, "abcdefgh"), S::Refused, K::Query, "", 0, 0, "query"},
      {"front with a payload", RawFrame("QRfr", 1, "x"), S::Refused, K::Query, "", 0, 0, "front"},
      {"empty path", RawFrame("QRop", 0, ""), S::Refused, K::Query, "", 0, 0, "empty"},
      {"relative path", EncodeOpenFile("a/b.qri"), S::Refused, K::Query, "", 0, 0, "relative"},
      {"path with a NUL", EncodeOpenFile(std::string("/a\0b", 4)), S::Refused, K::Query, "", 0, 0, "NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SFrameTake take = TakeInstanceMessage(c.bytes);
    // Asserted, because the field checks below only mean something for the expected status; the
    // reason is printed to explain a mismatch.
    ASSERT_EQ(take.status, c.status) << take.reason;
    // Only Ready rows compare the message fields, so the kind and path columns of the other rows
    // are placeholders.
    if (c.status == S::Ready) {
      EXPECT_EQ(take.message.kind, c.kind);
      EXPECT_EQ(take.message.path, c.path);
      EXPECT_EQ(take.message.parameter, c.parameter);
      // In "query and the next frame" this is 12 and not 20: only the first frame is taken, and
      // the front frame is left for the next call.
      EXPECT_EQ(take.used, c.used);
    }
    if (c.status == S::Refused) {
      EXPECT_NE(take.reason.find(c.reason), std::string::npos) << take.reason;
    }
  }
}

TEST(SingleInstanceProtocol, QueryRepliesByMode) {
  // Four characters, the first in the lowest byte.
  EXPECT_EQ(EncodeReply(kInteractiveReply), "QR40");
  EXPECT_EQ(EncodeReply(kViewerReply), "QRVw");
  EXPECT_EQ(EncodeReply(kRenderReply), "QRRe");
  EXPECT_EQ(DecodeReply("QR40"), kInteractiveReply);
  struct Case {
    bool render, viewer;
    uint32_t parameter, reply;
  };
  // The mode comes from the two flags: viewer without render is still interactive, render with
  // viewer is viewer, render alone is render. Any non-zero parameter gets the reply 0 whatever the
  // mode.
  const Case cases[] = {
      {false, false, 0, kInteractiveReply}, {false, true, 0, kInteractiveReply},
      {true, true, 0, kViewerReply},        {true, false, 0, kRenderReply},
      {false, false, 1, 0},                 {true, true, 8, 0},
      {true, false, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.render << c.viewer << " " << c.parameter);
    EXPECT_EQ(queryReply(InstanceModeOf(c.render, c.viewer), c.parameter), c.reply);
  }
}

// ---------------------------------------------------------------------------

TEST(SingleInstanceFolder, RuntimeFolderElsePrivateFolderOfOurOwn) {
  QTemporaryDir runtime, tmp;
  const std::string tmpDir = tmp.path().toStdString();
  // The private fallback folder: TMPDIR, then a fixed prefix and the effective user id.
  const std::string own = tmpDir + "/quillorama-" + std::to_string(::geteuid());
  // TMPDIR points at a temporary folder so that the fallback is made, and later removed, there.
  ScopedEnv tmpEnv("TMPDIR", tmpDir.c_str());
  std::string error;
  {
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData());
    EXPECT_EQ(SingleInstanceFolder(error), runtime.path().toStdString());
  }
  {
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(SingleInstanceFolder(error), own) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    // The fallback is made readable, writable and searchable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(SingleInstanceFolder(error), own) << "made once, taken again";
  }
  {
    // A runtime folder open to others is not taken; our own is.
    ASSERT_EQ(::chmod(runtime.path().toUtf8().constData(), 0755), 0);
    // A runtime folder with permissions 0755 is passed over in favour of the private fallback.
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData());
    EXPECT_EQ(SingleInstanceFolder(error), own);
  }
  {
    // A relative runtime folder is not taken either.
    ScopedEnv env("XDG_RUNTIME_DIR", "relative/folder");
    EXPECT_EQ(SingleInstanceFolder(error), own);
  }
  ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
  // Our folder opened to others, or replaced by a link: refused, not used.
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  // Cleared so that the search below sees only the message of this call.
  error.clear();
  EXPECT_EQ(SingleInstanceFolder(error), "");
  EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
  ASSERT_EQ(::rmdir(own.c_str()), 0);
  // Replaces the private folder with a symbolic link to another folder; lstat-style checks see a
  // link, not a folder, so it is refused.
  ASSERT_EQ(::symlink(runtime.path().toUtf8().constData(), own.c_str()), 0);
  error.clear();
  EXPECT_EQ(SingleInstanceFolder(error), "");
  EXPECT_NE(error.find("no folder"), std::string::npos) << error;
}

TEST(SingleInstanceMutex, OneHolderAtATimeAndNoneAfterRelease) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  std::string error;
  TInstanceMutex first, second;
  // Claim returns 0 when it takes the claim and -2 when another holder has it.
  EXPECT_EQ(first.Claim(folder, error), 0);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.Claim(folder, error), -2);
  EXPECT_FALSE(second.Held());
  // Moving transfers the claim: the source no longer holds it, and the claim stays taken.
  TInstanceMutex moved = std::move(first);
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.Claim(folder, error), -2) << "the claim moves with the object";
  moved.Release();
  // A second Release is harmless: it leaves the claim free.
  moved.Release();
  EXPECT_EQ(second.Claim(folder, error), 0);
  // The socket lives in the claimed folder under a fixed name.
  EXPECT_EQ(second.SocketPath(), folder + "/qr5.5-application.socket");
}

TEST(SingleInstanceMutex, NoFolderOrNoLockStartsNormallyWithMinusOne) {
  QTemporaryDir dir;
  std::vector<std::string> reports;
  SHandOverOptions options;
  options.report = [&](const std::string& text) { reports.push_back(text); };
  options.folder = dir.path().toStdString() + "/missing";
  TInstanceMutex mutex;
  // A folder that does not exist gives -1 and a report, and the start goes on without a claim.
  EXPECT_EQ(HandOverToRunningInstance({}, mutex, options), -1);
  EXPECT_FALSE(mutex.Held());
  // A folder whose socket path would not fit a local socket's address.
  options.folder = dir.path().toStdString() + "/" + std::string(120, 'f');
  ASSERT_TRUE(std::filesystem::create_directory(options.folder));
  EXPECT_EQ(HandOverToRunningInstance({}, mutex, options), -1);
  // One report for each of the two failed starts.
  EXPECT_EQ(reports.size(), 2u);
}

// ---------------------------------------------------------------------------

TEST_F(SingleInstanceServerTest, HandsFilesOverInOrderAndComesToFront) {
  auto server = Serve(TInstanceMode::Interactive);
  // The folder length is subtracted so that the whole path is exactly 1000 characters, whatever
  // the temporary folder is called.
  const std::string longPath = folder + "/" + std::string(1000 - folder.size() - 1, 'L');
  ASSERT_EQ(longPath.size(), 1000u);
  const std::string cwd = std::filesystem::current_path().string();
  host.opens = true;
  int result = 0;
  BesideEventLoop([&] {
    TInstanceMutex mutex;
    // The empty entry is skipped (no open appears for it), and the relative one is resolved
    // against the current folder of the start that sends it.
    const std::vector<std::string> files = {"/x/one.qri", "", "rel/two.png", longPath};
    result = HandOverToRunningInstance(files, mutex, Options());
  });
  EXPECT_EQ(result, 1);
  // A relative path is made absolute where the second start runs.
  const std::vector<std::string> want = {"open /x/one.qri",          "front",
                                         "open " + cwd + "/rel/two.png", "front",
                                         "open " + longPath,         "front",
                                         "front"};
  EXPECT_EQ(host.events, want);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SingleInstanceServerTest, AFileThatDoesNotOpenBringsNothingToTheFront) {
  auto server = Serve(TInstanceMode::Interactive);
  host.opens = false;
  int result = 0;
  BesideEventLoop([&] {
    TInstanceMutex mutex;
    const std::vector<std::string> files = {"/missing.qri"};
    result = HandOverToRunningInstance(files, mutex, Options());
  });
  EXPECT_EQ(result, 1);
  // A file that fails to open is not followed by its own front; only the closing front of the
  // hand-over comes.
  EXPECT_EQ(host.events, (std::vector<std::string>{"open /missing.qri", "front"}));
}

// The host call of a file that shows a modal box runs the event loop: a
// second start's query is answered meanwhile, its file waits for the box.
class TModalHost final : public ISingleInstanceHost {
 public:
  // For "/modal", a thread plays another second start while the event loop runs nested in here, as
  // a modal box would run it; the method returns false, so no per-file front follows.
  bool OpenHandedOverFile(const std::string& path) override {
    events.push_back("open " + path);
    if (path == "/modal") {
      other = std::thread([this] {
        TInstanceConnection connection;
        const bool found = FindRunningInstance(socketPath, 30000, connection);
        // Set only after the search has ended: 1 when an instance was found, 0 when not.
        otherFound = found ? 1 : 0;
        otherSent = found && connection.Send(EncodeOpenFile("/other"), 30000);
        uint32_t reply = 0;
        // Counts as answered only when the reply to the file is kDoneReply.
        otherAnswered = otherSent && connection.ReadReply(reply, 30000) && reply == kDoneReply;
      });
      // The box stays up until the other start has had its answer and sent
      // its file, and a while longer for that file to reach us.
      RunEventsUntil([this] { return otherSent || otherFound == 0; });
      QEventLoop moment;
      QTimer::singleShot(100, &moment, &QEventLoop::quit);
      // Another 100 ms of events after the send, giving the other file the time to arrive while
      // the box is still up.
      moment.exec();
      events.push_back("box closed");
    }
    return false;
  }
  void BringToFront() override { events.push_back("front"); }

  std::string socketPath;
  std::vector<std::string> events;
  std::thread other;
  std::atomic<bool> otherSent{false}, otherAnswered{false};
  std::atomic<int> otherFound{-1};  // -1 until the query has its answer
};

TEST_F(SingleInstanceServerTest, AModalBoxDelaysTheNextFileButNotTheQuery) {
  TModalHost modal;
  modal.socketPath = SocketPath();
  // The claim and Listen are done by hand because this server has to use the modal host and not
  // the recording one.
  TInstanceMutex mutex;
  ASSERT_EQ(HandOverToRunningInstance({}, mutex, Options()), 0);
  TSingleInstanceServer server(TInstanceMode::Interactive, modal);
  std::string error;
  ASSERT_TRUE(server.Listen(std::move(mutex), error)) << error;
  int result = 0;
  BesideEventLoop([&] {
    TInstanceMutex second;
    const std::vector<std::string> files = {"/modal"};
    result = HandOverToRunningInstance(files, second, Options());
  });
  // The other start's file is answered only after the box has closed, which can be later than the
  // end of the first client.
  RunEventsUntil([&] { return modal.otherAnswered.load(); });
  modal.other.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(modal.otherFound, 1);
  // The first start's front message and the other's file may come in either
  // order once the box has closed; the other file never comes before.
  ASSERT_EQ(modal.events.size(), 4u);
  EXPECT_EQ(modal.events[0], "open /modal");
  EXPECT_EQ(modal.events[1], "box closed");
  std::vector<std::string> rest(modal.events.begin() + 2, modal.events.end());
  // Sorted because those last two may come in either order.
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"front", "open /other"}));
}

TEST_F(SingleInstanceServerTest, RepliesOfEachModeAndOnlyAnInteractiveOneTakesFiles) {
  struct Case {
    TInstanceMode mode;
    uint32_t reply;
    int handOver;
  };
  const Case cases[] = {{TInstanceMode::Interactive, kInteractiveReply, 1},
                        {TInstanceMode::Viewer, kViewerReply, -2},
                        {TInstanceMode::Render, kRenderReply, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // The host is shared by every iteration, so its events from the previous mode are cleared
    // first.
    host.events.clear();
    auto server = Serve(c.mode);
    // Starting at 1, so that a reply of 0 is seen as written and not as left over.
    uint32_t reply = 1, otherReply = 1;
    bool found = false;
    int result = 0;
    BesideEventLoop([&] {
      TInstanceConnection connection;
      // A failed ASSERT inside the lambda returns only from the lambda; the checks after
      // BesideEventLoop then report what was not filled in.
      ASSERT_TRUE(connection.Connect(SocketPath()));
      ASSERT_TRUE(connection.Ask(EncodeQuery(0), reply, 30000));
      ASSERT_TRUE(connection.Ask(EncodeQuery(3), otherReply, 30000));
      TInstanceConnection finder;
      found = FindRunningInstance(SocketPath(), 30000, finder);
      TInstanceMutex mutex;
      const std::vector<std::string> files = {"/a.qri"};
      // Only an interactive instance takes files; for the other modes the hand-over gives -2.
      result = HandOverToRunningInstance(files, mutex, Options());
    });
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(otherReply, 0u);
    EXPECT_EQ(found, c.mode == TInstanceMode::Interactive);
    EXPECT_EQ(result, c.handOver);
    const std::vector<std::string> opened = {"open /a.qri", "front", "front"};
    EXPECT_EQ(host.events, c.handOver == 1 ? opened : std::vector<std::string>{});
  }
}

TEST_F(SingleInstanceServerTest, RubbishIsRefusedReportedAndTheServerServesOn) {
  auto server = Serve(TInstanceMode::Interactive);
  const std::pair<const char*, std::string> rubbish[] = {
      {"unknown", "GET / HTTP/1.0\r\n\r\n"},
      {"oversized", RawFrame("QRop", kMaxInstancePayload + 1, "/aaaa")},
      {"4 GB", RawFrame("QRop", 0xFFFFFFFFu, "")},
      {"relative", EncodeOpenFile("rel.qri")},
      {"NUL", EncodeOpenFile(std::string("/a\0b", 4))},
      {"query length", RawFrame("QRqy", 2, "ab")},
      // A good query first: answered, then the rubbish after it refused.
      {"after a good frame", EncodeQuery(0) + RawFrame("QRfr", 2, "xx")},
  };
  for (const auto& [name, bytes] : rubbish) {
    SCOPED_TRACE(name);
    host.events.clear();
    std::vector<uint32_t> replies;
    bool closed = false;
    BesideEventLoop([&] {
      TInstanceConnection connection;
      ASSERT_TRUE(connection.Connect(SocketPath()));
      ASSERT_TRUE(connection.Send(bytes, 30000));
      uint32_t reply = 0;
      while (connection.ReadReply(reply, 30000)) replies.push_back(reply);
      closed = connection.ClosedByPeer(30000);
    });
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back(), kRefusedReply);
    EXPECT_TRUE(closed);
    // Exactly one event, the refusal report; nothing in the rubbish reaches the open or front
    // calls.
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_TRUE(host.events[0].starts_with("refused A message from another start was refused"))
        << host.events[0];
  }
  // A frame cut short by the sender going away is reported too.
  host.events.clear();
  BesideEventLoop([&] {
    TInstanceConnection connection;
    ASSERT_TRUE(connection.Connect(SocketPath()));
    // 11 bytes are the 8-byte header and 3 of the 8 path bytes, so the server holds an incomplete
    // frame when the client is gone.
    ASSERT_TRUE(connection.Send(EncodeOpenFile("/a/b.qri").substr(0, 11), 30000));
  });
  // The report comes from the event loop after the client has returned, so it is waited for.
  RunEventsUntil([&] { return !host.events.empty(); });
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_NE(host.events[0].find("cut short after 11 bytes"), std::string::npos) << host.events[0];
  // And the instance still takes a hand-over.
  host.events.clear();
  int result = 0;
  BesideEventLoop([&] {
    TInstanceMutex mutex;
    // No files: result 1 and only the closing front, which shows the server still serves after the
    // rubbish.
    result = HandOverToRunningInstance({}, mutex, Options());
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(host.events, std::vector<std::string>{"front"});
}

TEST_F(SingleInstanceServerTest, SocketIsPrivateAndGoesWithTheClaim) {
  auto server = Serve(TInstanceMode::Interactive);
  ASSERT_TRUE(server->Listening());
  struct stat st {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  // No permission bits for the group or for others.
  EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
  // A second instance's claim is refused while the server runs.
  TInstanceMutex other;
  std::string error;
  EXPECT_EQ(other.Claim(folder, error), -2);
  // Close removes the socket file and gives the claim up, so the claim below succeeds.
  server->Close();
  EXPECT_FALSE(server->Listening());
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  EXPECT_EQ(other.Claim(folder, error), 0);
  // A second Close on a server that is already closed is accepted.
  server->Close();
}

TEST_F(SingleInstanceServerTest, ListeningNeedsTheHeldMutex) {
  TSingleInstanceServer server(TInstanceMode::Interactive, host);
  std::string error;
  // A default-constructed mutex has never claimed anything.
  EXPECT_FALSE(server.Listen(TInstanceMutex{}, error));
  EXPECT_FALSE(server.Listening());
  EXPECT_NE(error.find("not held"), std::string::npos);
}

TEST_F(SingleInstanceServerTest, AStaleSocketFileIsTakenOver) {
  // What a crashed instance leaves: a socket file that no one listens on.
  const int fd = BoundSocket(SocketPath(), false);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(SocketPath()));
  TInstanceConnection refused;
  EXPECT_FALSE(refused.Connect(SocketPath()));

  // Serve has to replace the stale file; a bind on an existing path fails.
  auto server = Serve(TInstanceMode::Interactive);
  ASSERT_TRUE(server->Listening());
  bool found = false;
  BesideEventLoop([&] {
    TInstanceConnection connection;
    found = FindRunningInstance(SocketPath(), 30000, connection);
  });
  EXPECT_TRUE(found);
}

TEST_F(SingleInstanceServerTest, NoAnswerStartsNormallyWithMinusTwo) {
  TInstanceMutex holder;
  std::string error;
  // The claim is held, but nothing is bound yet at the socket path.
  ASSERT_EQ(holder.Claim(folder, error), 0);
  TInstanceMutex mutex;
  // The claim is held but no socket is there (the instance has not listened
  // yet, or it is closing).
  EXPECT_EQ(HandOverToRunningInstance({}, mutex, Options()), -2);
  EXPECT_FALSE(mutex.Held());

  // A socket whose owner takes the connection and never answers (frozen).
  {
    // The listen backlog lets the connect succeed although no accept follows, so the query is
    // never answered.
    const int fd = ListeningSocket(SocketPath());
    ASSERT_GE(fd, 0);
    SHandOverOptions options = Options();
    // Shortens the wait for the answer to 50 ms so that the test does not sit out the default
    // wait.
    options.queryWaitMs = 50;
    EXPECT_EQ(HandOverToRunningInstance({}, mutex, options), -2);
    ::close(fd);
    ::unlink(SocketPath().c_str());
  }
  // One that ends the connection at once.
  const int fd = ListeningSocket(SocketPath());
  ASSERT_GE(fd, 0);
  // Accepts the one connection and closes it at once, before any reply is written.
  std::thread closer([fd] {
    const int peer = ::accept(fd, nullptr, nullptr);
    if (peer >= 0) ::close(peer);
  });
  EXPECT_EQ(HandOverToRunningInstance({}, mutex, Options()), -2);
  closer.join();
  ::close(fd);
}

// Reads one frame (header and payload) from a raw socket; false at its end.
bool ReadFrame(int fd, std::string& frame) {
  frame.clear();
  const auto readBytes = [&](size_t count) {
    while (count > 0) {
      char buffer[256];
      // Reads at most 256 bytes at a time and never past the frame, so the bytes of a following
      // frame stay in the socket.
      const ssize_t n = ::recv(fd, buffer, std::min(count, sizeof buffer), 0);
      if (n <= 0) return false;
      frame.append(buffer, size_t(n));
      count -= size_t(n);
    }
    return true;
  };
  if (!readBytes(kInstanceFrameHeader)) return false;
  // Bytes 4 to 8 of the header are the payload length, in the same byte order as a reply.
  return readBytes(DecodeReply(std::string_view(frame).substr(4, 4)));
}

TEST_F(SingleInstanceServerTest, ABrokenOffHandOverLeavesOnlyTheUnacknowledgedFiles) {
  TInstanceMutex holder;
  std::string error;
  ASSERT_EQ(holder.Claim(folder, error), 0);
  // An instance that answers the query and the first file, then hangs up.
  const int fd = ListeningSocket(SocketPath());
  ASSERT_GE(fd, 0);
  std::vector<std::string> received;
  std::thread listener([fd, &received] {
    const int peer = ::accept(fd, nullptr, nullptr);
    if (peer < 0) return;
    std::string frame;
    // Answers the query and the first file, then hangs up, so the second file's send or reply
    // fails.
    for (uint32_t reply : {kInteractiveReply, kDoneReply}) {
      if (!ReadFrame(peer, frame)) break;
      received.push_back(frame);
      const std::string answer = EncodeReply(reply);
      if (::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size())) break;
    }
    ::close(peer);
  });
  TInstanceMutex mutex;
  const std::vector<std::string> files = {"/x/one.qri", "/x/two.qri", "/x/three.qri"};
  // Filled with something beforehand to show that the call replaces the list and does not append
  // to it.
  std::vector<std::string> left = {"stale"};
  EXPECT_EQ(HandOverToRunningInstance(files, mutex, Options(), &left), -2);
  listener.join();
  ::close(fd);
  EXPECT_EQ(received, (std::vector<std::string>{EncodeQuery(0), EncodeOpenFile("/x/one.qri")}));
  // Only the files without a done reply are left over; the first one counts as handed over.
  EXPECT_EQ(left, (std::vector<std::string>{"/x/two.qri", "/x/three.qri"}));
  ASSERT_EQ(reports.size(), 1u);
  // The single report names the first file that was not handed over.
  EXPECT_NE(reports[0].find("/x/two.qri"), std::string::npos) << reports[0];

  // No one answering at all leaves every file, and so does a first instance.
  EXPECT_EQ(HandOverToRunningInstance(files, mutex, Options(), &left), -2);
  EXPECT_EQ(left, files);
  holder.Release();
  // With the holder gone this start takes the claim itself (0), and every file is left to open
  // here.
  EXPECT_EQ(HandOverToRunningInstance(files, mutex, Options(), &left), 0);
  EXPECT_EQ(left, files);
}

}  // namespace singleInstance_test
