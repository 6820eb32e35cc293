/*
 * Keeps to one interactive instance per user by means of a lock file and a local stream socket in
 * a private folder. SingleInstanceFolder picks the folder, and TInstanceMutex::Claim takes a
 * non-blocking exclusive flock on the lock file and records the socket path beside it. When
 * another process holds the lock, HandOverToRunningInstance connects through TInstanceConnection
 * and checks the query reply. It then sends each file, and finally a front request, waiting for
 * each acknowledgement before sending the next. Every socket wait in a call shares one deadline,
 * and EINTR is retried everywhere.
 */
#include "gui/mainwindow/singleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// The names carry the version: instances of other versions keep to their own.
constexpr const char* kSocketName = "qr5.5-application.socket";
constexpr const char* kLockName = "qr5.5-application.lock";

std::string ErrnoText(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

// A folder that only this user can enter: no link, ours, no rights for others.
bool IsPrivateFolder(const std::string& path, std::string& why) {
  // lstat rather than stat, so a symbolic link is judged as itself: it fails the folder test
  // instead of lending its target's rights.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    why = ErrnoText(path, errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = path + " is no folder";
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    why = path + " belongs to another user";
    return false;
  }
  // Any group or other bit refuses the folder: mode 0755 leaves 055 under the mask, while 0700
  // leaves 0.
  if ((st.st_mode & 077) != 0) {
    why = path + " is open to other users";
    return false;
  }
  return true;
}

// Strictly less than, because the path is copied into sun_path together with its terminating NUL.
bool FitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

using Clock = std::chrono::steady_clock;

// Milliseconds left before deadline for poll: -1 without a limit.
int PollWait(int waitMs, Clock::time_point deadline) {
  if (waitMs < 0) return -1;
  // With 250 ms left before the deadline this gives 250; once the deadline has passed, 0 makes
  // poll only check readiness.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

bool WaitFor(int fd, short events, int waitMs, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, PollWait(waitMs, deadline));
    // After a signal the wait restarts with only the time still left, since PollWait recomputes
    // it.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    return true;  // ready, or an error or hang-up the next call will see
  }
}

void DefaultReport(const std::string& text) { std::cerr << text << '\n'; }

}  // namespace

std::string SingleInstanceFolder(std::string& error) {
  std::string why;
  // Only absolute values are used; a runtime folder that fails the privacy test falls through to
  // the temporary folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (IsPrivateFolder(runtime, why)) return runtime;
  }
  std::string base = "/tmp";
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') base = tmp;
  // For uid 1000 with no TMPDIR, this is /tmp/quillorama-1000.
  const std::string folder = base + "/quillorama-" + std::to_string(::geteuid());
  // An existing entry is accepted here and then judged by IsPrivateFolder, so a link or another
  // user's folder at this name is refused.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = ErrnoText(folder, errno);
    return {};
  }
  if (!IsPrivateFolder(folder, why)) {
    error = why;
    return {};
  }
  return folder;
}

std::string InstanceSocketPath(const std::string& folder) { return folder + "/" + kSocketName; }
std::string InstanceLockPath(const std::string& folder) { return folder + "/" + kLockName; }

// ---------------------------------------------------------------------------

TInstanceMutex::~TInstanceMutex() { Release(); }

TInstanceMutex::TInstanceMutex(TInstanceMutex&& other) noexcept
    : m_lockFd(other.m_lockFd), m_socketPath(std::move(other.m_socketPath)) {
  // The source gives up the descriptor, so its destructor cannot drop the lock that is now held
  // here.
  other.m_lockFd = -1;
}

TInstanceMutex& TInstanceMutex::operator=(TInstanceMutex&& other) noexcept {
  // Without this check, self-assignment would release the very lock it then copies.
  if (this != &other) {
    Release();
    m_lockFd = other.m_lockFd;
    m_socketPath = std::move(other.m_socketPath);
    other.m_lockFd = -1;
  }
  return *this;
}

int TInstanceMutex::Claim(const std::string& folder, std::string& error) {
  // flock locks belong to the open file, so a second open by this process would conflict with a
  // lock it already holds; the old claim is dropped first.
  Release();
  // Set before any failure, so that SocketPath names the running instance's socket when -2 is
  // returned.
  m_socketPath = InstanceSocketPath(folder);
  if (!FitsSocketAddress(m_socketPath)) {
    error = m_socketPath + ": the path is too long for a local socket";
    return -1;
  }
  const std::string lockPath = InstanceLockPath(folder);
  // Close-on-exec: a program this instance starts must not keep its claim.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = ErrnoText(lockPath, errno);
    return -1;
  }
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    m_lockFd = fd;
    return 0;
  }
  // errno is saved because close may overwrite it.
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) return -2;
  error = ErrnoText(lockPath, err);
  return -1;
}

void TInstanceMutex::Release() {
  if (m_lockFd >= 0) {
    ::close(m_lockFd);  // drops the lock; a failing close is of no concern
    m_lockFd = -1;
  }
}

// ---------------------------------------------------------------------------

TInstanceConnection::~TInstanceConnection() { Close(); }

bool TInstanceConnection::Connect(const std::string& socketPath) {
  Close();
  if (!FitsSocketAddress(socketPath)) return false;
  // Non-blocking, so that a frozen instance's full queue refuses at once
  // instead of holding the second start.
  m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy includes the terminating NUL; FitsSocketAddress guaranteed there is room for it.
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int r;
  do r = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (r != 0 && errno == EINTR);
  // A non-blocking connect to a full queue fails here with EAGAIN and is counted the same as no
  // listener.
  if (r != 0) {
    Close();
    return false;
  }
  return true;
}

bool TInstanceConnection::Send(std::string_view bytes, int waitMs) {
  if (m_fd < 0) return false;
  // One deadline covers the whole message, so partial sends cannot each take the full limit; with
  // a negative limit, PollWait ignores the deadline.
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a closed connection is an answer, not a reason to die.
    const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(m_fd, POLLOUT, waitMs, deadline)) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool TInstanceConnection::ReadReply(uint32_t& value, int waitMs) {
  if (m_fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  char bytes[4];
  size_t have = 0;
  // A reply may arrive in pieces; all four bytes are gathered before decoding.
  while (have < sizeof bytes) {
    const ssize_t n = ::recv(m_fd, bytes + have, sizeof bytes - have, 0);
    if (n > 0) {
      have += size_t(n);
      continue;
    }
    if (n == 0) return false;  // closed before a whole answer: no answer
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(m_fd, POLLIN, waitMs, deadline)) return false;
      continue;
    }
    return false;
  }
  value = DecodeReply(std::string_view(bytes, sizeof bytes));
  return true;
}

bool TInstanceConnection::Ask(std::string_view frame, uint32_t& value, int waitMs) {
  // The reply is read only when the whole frame went out.
  return Send(frame, waitMs) && ReadReply(value, waitMs);
}

bool TInstanceConnection::ClosedByPeer(int waitMs) {
  if (m_fd < 0) return true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  for (;;) {
    char byte;
    const ssize_t n = ::recv(m_fd, &byte, 1, 0);
    if (n == 0) return true;
    if (n > 0) continue;  // bytes before the end are skipped
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(m_fd, POLLIN, waitMs, deadline)) return false;
      continue;
    }
    return true;  // reset by the peer
  }
}

void TInstanceConnection::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

// ---------------------------------------------------------------------------

bool FindRunningInstance(const std::string& socketPath, int queryWaitMs,
                         TInstanceConnection& connection) {
  if (!connection.Connect(socketPath)) return false;
  uint32_t reply = 0;
  // A connection whose query fails, or that gets any other reply, is closed, so a failed search
  // leaves nothing open.
  if (!connection.Ask(EncodeQuery(0), reply, queryWaitMs) || reply != kInteractiveReply) {
    connection.Close();
    return false;
  }
  return true;
}

int HandOverToRunningInstance(std::span<const std::string> files, TInstanceMutex& mutex,
                              const SHandOverOptions& options,
                              std::vector<std::string>* notAcknowledged) {
  // Until the running instance acknowledges a file, this start still owes it.
  size_t acknowledged = 0;
  // Records the files from the first unacknowledged one on. On the 0 and -1 returns nothing has
  // been sent, so every file is listed; on 1, none are.
  const auto leftOver = [&](int result) {
    if (notAcknowledged != nullptr)
      notAcknowledged->assign(files.begin() + std::ptrdiff_t(acknowledged), files.end());
    return result;
  };
  const auto report = options.report ? options.report : DefaultReport;
  std::string error;
  std::string folder = options.folder;
  if (folder.empty()) folder = SingleInstanceFolder(error);
  if (folder.empty()) {
    report("No single-instance folder: " + error);
    return leftOver(-1);
  }
  const int claim = mutex.Claim(folder, error);
  if (claim == -1) report("No single-instance lock: " + error);
  // Results 0 and -1 return at once; only -2 goes on to look for the running instance.
  if (claim != -2) return leftOver(claim);

  TInstanceConnection connection;
  if (!FindRunningInstance(mutex.SocketPath(), options.queryWaitMs, connection)) return leftOver(-2);
  for (; acknowledged < files.size(); ++acknowledged) {
    const std::string& file = files[acknowledged];
    // Skipped files still advance acknowledged, so an empty, unresolvable or overlong path never
    // comes back in notAcknowledged.
    if (file.empty()) continue;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) {
      report(file + ": " + ec.message());
      continue;
    }
    const std::string absolute = path.string();
    if (absolute.size() > kMaxInstancePayload) {
      report(file.substr(0, 64) + "...: the path is too long for any file");
      continue;
    }
    // The running instance answers once the file is open or has failed, which
    // may wait on a message box there: no limit while the connection lives.
    uint32_t reply = 0;
    // A failure at this file leaves acknowledged at its index, so this file and every later one
    // are listed for this start to open.
    if (!connection.Ask(EncodeOpenFile(absolute), reply, -1) || reply != kDoneReply) {
      report("The running instance broke off the hand-over at " + file);
      return leftOver(-2);
    }
  }
  uint32_t reply = 0;
  // By this point every file has been acknowledged, so a failed front request leaves the list
  // empty.
  if (!connection.Ask(EncodeFront(), reply, -1) || reply != kDoneReply) {
    report("The running instance broke off the hand-over");
    return leftOver(-2);
  }
  return leftOver(1);
}
