/*
 * Turns the single-instance messages into framed bytes and back. Senders build frames with the
 * Encode functions, and the receiver passes its whole unread buffer to TakeInstanceMessage, which
 * reports Incomplete, Ready with the count of bytes to drop, or Refused with a reason. Each answer
 * is a bare 4-byte little-endian value, made by EncodeReply and read by DecodeReply. queryReply
 * picks the query's answer from the instance mode.
 */
#include "gui/mainwindow/singleInstanceProtocol.h"

namespace {

constexpr std::string_view kQueryTag = "QRqy";
constexpr std::string_view kOpenFileTag = "QRop";
constexpr std::string_view kFrontTag = "QRfr";

// Needs at least four bytes, with the first byte the lowest: 01 02 00 00 reads as 513.
uint32_t ReadLe32(std::string_view bytes) {
  return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
         uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
}

void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(value >> (8 * i))));
}

// The tag, then the payload size as 4 little-endian bytes, then the payload: a 3-byte payload
// under "QRop" gives 11 bytes in all.
std::string Frame(std::string_view tag, std::string_view payload) {
  std::string out(tag);
  AppendLe32(out, uint32_t(payload.size()));
  out.append(payload);
  return out;
}

// used stays 0 and message stays default, so only status and reason tell the caller anything.
SFrameTake Refuse(std::string reason) {
  SFrameTake take;
  take.status = TFrameStatus::Refused;
  take.reason = std::move(reason);
  return take;
}

}  // namespace

// viewerMode counts only in render mode; without render mode the instance is Interactive whatever
// viewerMode says.
TInstanceMode InstanceModeOf(bool renderMode, bool viewerMode) {
  if (!renderMode) return TInstanceMode::Interactive;
  return viewerMode ? TInstanceMode::Viewer : TInstanceMode::Render;
}

uint32_t queryReply(TInstanceMode mode, uint32_t firstParameter) {
  // Any nonzero first parameter gets 0, which none of the three mode replies equals.
  if (firstParameter != 0) return 0;
  switch (mode) {
    case TInstanceMode::Interactive: return kInteractiveReply;
    case TInstanceMode::Viewer: return kViewerReply;
    case TInstanceMode::Render: return kRenderReply;
  }
  return 0;
}

SFrameTake TakeInstanceMessage(std::string_view buffer) {
  // An empty buffer matches every tag prefix and stays Incomplete, while "QRx" is refused at once
  // because no tag starts with it.
  if (buffer.size() < kInstanceFrameHeader) {
    // A wrong tag is known from its first differing byte; waiting for the
    // rest of it would leave a stranger's rubbish unanswered.
    const std::string_view have = buffer.substr(0, 4);
    const bool mayBeTag = kQueryTag.starts_with(have) || kOpenFileTag.starts_with(have) ||
                          kFrontTag.starts_with(have);
    if (!mayBeTag) return Refuse("unknown message");
    return {};
  }
  const std::string_view tag = buffer.substr(0, 4);
  const uint32_t length = ReadLe32(buffer.substr(4, 4));
  TInstanceMessageKind kind;
  if (tag == kQueryTag) {
    kind = TInstanceMessageKind::Query;
    // Lengths are checked from the header alone, so a query announcing 5 bytes is refused with
    // only its 8 header bytes read.
    if (length != 4) return Refuse("query of " + std::to_string(length) + " bytes");
  } else if (tag == kOpenFileTag) {
    kind = TInstanceMessageKind::OpenFile;
    if (length == 0) return Refuse("empty path");
    if (length > kMaxInstancePayload)
      return Refuse("oversized message of " + std::to_string(length) + " bytes");
  } else if (tag == kFrontTag) {
    kind = TInstanceMessageKind::Front;
    if (length != 0) return Refuse("front message with " + std::to_string(length) + " bytes");
  } else {
    return Refuse("unknown message");
  }
  // The subtraction cannot wrap because the header is whole here; with 11 bytes and an announced
  // length of 4, more bytes are awaited.
  if (buffer.size() - kInstanceFrameHeader < length) return {};
  const std::string_view payload = buffer.substr(kInstanceFrameHeader, length);
  SFrameTake take;
  take.message.kind = kind;
  switch (kind) {
    case TInstanceMessageKind::Query: take.message.parameter = ReadLe32(payload); break;
    case TInstanceMessageKind::OpenFile:
      // The payload is not empty here, since length 0 was refused, so the slash check below may
      // read its first byte.
      if (payload.find('\0') != std::string_view::npos) return Refuse("path with a NUL byte");
      // The sender's working folder is not ours: a relative path would name
      // another file here.
      if (payload.front() != '/') return Refuse("relative path");
      take.message.path = std::string(payload);
      break;
    case TInstanceMessageKind::Front: break;
  }
  take.status = TFrameStatus::Ready;
  // Header plus payload, 8 + 4 = 12 for a query; the caller erases that many bytes, and whatever
  // follows is the start of the next frame.
  take.used = kInstanceFrameHeader + length;
  return take;
}

std::string EncodeQuery(uint32_t firstParameter) {
  std::string payload;
  AppendLe32(payload, firstParameter);
  return Frame(kQueryTag, payload);
}

// The path goes out unchecked; the receiver refuses it unless it starts with '/' and has no NUL.
std::string EncodeOpenFile(std::string_view absolutePath) { return Frame(kOpenFileTag, absolutePath); }

std::string EncodeFront() { return Frame(kFrontTag, {}); }

std::string EncodeReply(uint32_t value) {
  std::string out;
  AppendLe32(out, value);
  return out;
}

uint32_t DecodeReply(std::string_view fourBytes) { return ReadLe32(fourBytes); }
