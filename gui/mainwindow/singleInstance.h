// One interactive instance per user. The first interactive start claims the
// instance mutex (a lock file) and serves a local socket beside it, both in
// the user's runtime folder; a later interactive start finds the running
// instance through that socket, hands it its files in command-line order and
// ends. Render and viewer runs claim nothing.
//
// No Qt in this header: the second start settles the question before any
// window exists and ends without one; the first hands its claim to the
// server once the main window is made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/mainwindow/singleInstanceProtocol.h"

// ---------------------------------------------------------------------------
// Where the socket lives
// ---------------------------------------------------------------------------

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is a folder of this
// user that no one else may enter; else the folder "quillorama-<uid>" in
// $TMPDIR (or /tmp), made with mode 0700 when missing and refused when it is
// a link, another user's, or open to others. Empty with error set when none
// serves.
[[nodiscard]] std::string SingleInstanceFolder(std::string& error);

[[nodiscard]] std::string InstanceSocketPath(const std::string& folder);
[[nodiscard]] std::string InstanceLockPath(const std::string& folder);

// ---------------------------------------------------------------------------
// The mutex
// ---------------------------------------------------------------------------

// The claim of the first interactive instance: an exclusive lock on the lock
// file, which the system drops when the process ends in any way, so a crashed
// instance leaves no claim behind (its stale socket file is taken over by the
// next one). Release is ReleaseInstanceMutex; an empty mutex releases nothing.
class TInstanceMutex {
 public:
  TInstanceMutex() = default;
  ~TInstanceMutex();
  TInstanceMutex(TInstanceMutex&& other) noexcept;
  TInstanceMutex& operator=(TInstanceMutex&& other) noexcept;
  TInstanceMutex(const TInstanceMutex&) = delete;
  TInstanceMutex& operator=(const TInstanceMutex&) = delete;

  // Takes the claim in folder: 0 when this process holds it now, -1 when the
  // lock file cannot be made or locked, -2 when another process holds it.
  [[nodiscard]] int Claim(const std::string& folder, std::string& error);
  [[nodiscard]] bool Held() const { return m_lockFd >= 0; }
  // The socket of the folder of the last claim (held or not).
  [[nodiscard]] const std::string& SocketPath() const { return m_socketPath; }
  void Release();

 private:
  int m_lockFd = -1;
  std::string m_socketPath;
};

// ---------------------------------------------------------------------------
// The second start
// ---------------------------------------------------------------------------

// A blocking connection to a running instance (a plain local socket, so that
// it works before any Qt object exists). Every wait takes a limit in
// milliseconds; a negative limit waits as long as the connection lives.
class TInstanceConnection {
 public:
  TInstanceConnection() = default;
  ~TInstanceConnection();
  TInstanceConnection(const TInstanceConnection&) = delete;
  TInstanceConnection& operator=(const TInstanceConnection&) = delete;

  // False when no one listens on the socket (none there, a stale file, a full
  // queue of a frozen instance).
  [[nodiscard]] bool Connect(const std::string& socketPath);
  [[nodiscard]] bool Send(std::string_view bytes, int waitMs);
  // One 32-bit answer; false when the connection ended or the limit passed.
  [[nodiscard]] bool ReadReply(uint32_t& value, int waitMs);
  // Sends a frame and reads its answer.
  [[nodiscard]] bool Ask(std::string_view frame, uint32_t& value, int waitMs);
  // True once the other side has closed the connection (waits up to waitMs).
  [[nodiscard]] bool ClosedByPeer(int waitMs);
  void Close();

 private:
  int m_fd = -1;
};

struct SHandOverOptions {
  // The folder of the lock and socket; empty: SingleInstanceFolder.
  std::string folder;
  // How long the running instance may take to answer the query; a live
  // instance answers from its event loop at once, so only a frozen one
  // reaches the limit.
  int queryWaitMs = 10000;
  // Where the second start says what went wrong (it has no window): the
  // error stream when empty.
  std::function<void(const std::string&)> report;
};

// FindRunningInstance: connects to the socket and asks the query. True, with
// the connection left open for the hand-over, when an interactive instance
// answered "QR40".
[[nodiscard]] bool FindRunningInstance(const std::string& socketPath, int queryWaitMs,
                                       TInstanceConnection& connection);

// Settles the single-instance question of an interactive start (render and
// viewer runs do not call it), the result of the command line:
//    1  the files went to the running instance, one message each in order,
//       each opened there before the next is sent, and it came to the front:
//       end the program (no preferences, no window);
//    0  this is the first instance: mutex holds the claim; hand it to a
//       TSingleInstanceServer once the application object exists;
//   -1  the folder or the lock file could not be made: start normally;
//   -2  another instance holds the claim but no interactive instance answered
//       (frozen, closing, or it broke off the hand-over): start normally.
// Relative paths are made absolute against this process's working folder
// first, since the running instance has another one; a path too long for any
// file is reported and not sent.
// notAcknowledged, when given, receives the files (as given) that this start
// must still open itself: none on 1; on -2 after a broken-off hand-over only
// those from the file the running instance did not acknowledge on, so that
// no file opens twice; all of them otherwise.
[[nodiscard]] int HandOverToRunningInstance(std::span<const std::string> files,
                                            TInstanceMutex& mutex,
                                            const SHandOverOptions& options = {},
                                            std::vector<std::string>* notAcknowledged = nullptr);

// ---------------------------------------------------------------------------
// The first instance
// ---------------------------------------------------------------------------

// What the running instance does with a hand-over; the main window implements
// it. The calls come from the Qt event loop, one at a time: while a call shows
// a modal box, queries are still answered but the next file waits for it.
class ISingleInstanceHost {
 public:
  virtual ~ISingleInstanceHost() = default;
  // TMainForm.openFile with a handed-over path; true when a document window
  // came of it (the main window is then brought to the front). A file that
  // cannot be opened is reported by the main window as any other.
  virtual bool OpenHandedOverFile(const std::string& path) = 0;
  // Brings the main window to the foreground, restoring it when minimised.
  virtual void BringToFront() = 0;
  // A message refused as rubbish or oversized; text says what. The error
  // stream when not overridden: a stranger's bytes deserve no message box.
  virtual void ReportRefusedMessage(const std::string& text);
};

// The running instance's end of the socket. The main window owns it from its
// creation to its destruction.
class TSingleInstanceServer {
 public:
  TSingleInstanceServer(TInstanceMode mode, ISingleInstanceHost& host);
  ~TSingleInstanceServer();
  TSingleInstanceServer(const TSingleInstanceServer&) = delete;
  TSingleInstanceServer& operator=(const TSingleInstanceServer&) = delete;

  // Listens on the mutex's socket, only readable and writable by this user,
  // taking over a file a crashed instance left there. Takes the mutex, which
  // must be held: the socket is removed before the claim is released, so the
  // next instance never loses its own socket to this one's end. Needs the Qt
  // application object. False with error set when it cannot listen (the
  // mutex stays released then).
  [[nodiscard]] bool Listen(TInstanceMutex mutex, std::string& error);
  [[nodiscard]] bool Listening() const;
  // ReleaseInstanceMutex: stops listening, drops open connections, removes
  // the socket, then releases the claim. Safe to call twice.
  void Close();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> m_impl;
};
