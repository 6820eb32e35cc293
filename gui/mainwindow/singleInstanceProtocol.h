// The messages between a second start of the program and the running
// instance, over the instance's local socket. No Qt and no sockets here: the
// frames, their reading and the query's reply, so that every message, good or
// rubbish, can be tried as plain bytes.
//
// A message is a frame: four ASCII tag bytes, the payload's byte count as a
// 32-bit little-endian number, then the payload. Every message is answered
// with one 32-bit little-endian value before the sender sends the next:
//   "QRqy"  the query; payload: its first parameter (32 bits). Answer: the
//           reply of queryReply.
//   "QRop"  open a file; payload: the absolute path, bytes as the file system
//           takes them, no NUL. Answer: 1 once the file has been opened or
//           has failed (the receiver reports a failure itself).
//   "QRfr"  bring the running instance to the front; no payload. Answer: 1.
// A frame that is none of these is refused: the answer is kRefusedReply and
// the receiver closes the connection, since after a bad frame it cannot tell
// where the next one would begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The state of an instance, which its query reply tells.
enum class TInstanceMode { Interactive, Viewer, Render };

[[nodiscard]] TInstanceMode InstanceModeOf(bool renderMode, bool viewerMode);

// Query replies: four characters, the first in the lowest byte.
inline constexpr uint32_t ReplyChars(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}
inline constexpr uint32_t kInteractiveReply = ReplyChars('Q', 'R', '4', '0');
inline constexpr uint32_t kViewerReply = ReplyChars('Q', 'R', 'V', 'w');
inline constexpr uint32_t kRenderReply = ReplyChars('Q', 'R', 'R', 'e');
// The answer to a refused frame; no query reply and no file answer has it.
inline constexpr uint32_t kRefusedReply = 0xFFFFFFFFu;
// The answer to a file or front message that was carried out.
inline constexpr uint32_t kDoneReply = 1;

// The reply to a query: the mode's four characters when the first parameter
// is 0, else 0.
[[nodiscard]] uint32_t queryReply(TInstanceMode mode, uint32_t firstParameter);

// The longest payload a frame may announce. The system opens no path longer
// than 4096 bytes, so every path that names a file fits many times over; the
// bound keeps a stranger's frame from making the receiver hold gigabytes.
inline constexpr uint32_t kMaxInstancePayload = 64 * 1024;
inline constexpr size_t kInstanceFrameHeader = 8;

enum class TInstanceMessageKind { Query, OpenFile, Front };

struct SInstanceMessage {
  TInstanceMessageKind kind = TInstanceMessageKind::Query;
  uint32_t parameter = 0;  // the query's first parameter
  std::string path;        // the file to open
};

enum class TFrameStatus {
  Incomplete,  // more bytes are needed
  Ready,       // message holds a whole frame of used bytes
  Refused,     // the bytes are no frame of ours; reason says why
};

struct SFrameTake {
  TFrameStatus status = TFrameStatus::Incomplete;
  SInstanceMessage message;
  size_t used = 0;
  std::string reason;
};

// Reads the first frame of buffer. An oversized or unknown frame is refused
// as soon as its header is there, without waiting for its payload.
[[nodiscard]] SFrameTake TakeInstanceMessage(std::string_view buffer);

// The frames a sender writes.
[[nodiscard]] std::string EncodeQuery(uint32_t firstParameter);
[[nodiscard]] std::string EncodeOpenFile(std::string_view absolutePath);
[[nodiscard]] std::string EncodeFront();
// An answer: four bytes, little-endian.
[[nodiscard]] std::string EncodeReply(uint32_t value);
[[nodiscard]] uint32_t DecodeReply(std::string_view fourBytes);
