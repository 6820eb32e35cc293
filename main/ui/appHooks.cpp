/*
 * Keeps hook sets in a vector in push order, each tagged with a token from an increasing counter.
 * A dispatch scans down from the top for the first set whose handler of that kind is non-empty and
 * calls a copy of it. The Below forms first find the token's index, then search only the entries
 * under it. A handler may change the stack while it runs, because the scan is finished before the
 * copied handler is called.
 */
#include "main/ui/appHooks.h"

#include <utility>

TAppHooks::TToken TAppHooks::Push(TAppHookSet Set) {
  // Tokens are never reused, so a token from a removed set finds nothing in Remove or the Below
  // forms.
  const TToken token = FNext++;
  FSets.push_back(Entry{token, std::move(Set)});
  return token;
}

bool TAppHooks::Remove(TToken Token) {
  const std::ptrdiff_t i = IndexOf(Token);
  if (i < 0) return false;
  // erase shifts the later entries down, so sets pushed after this one keep their order.
  FSets.erase(FSets.begin() + i);
  return true;
}

std::ptrdiff_t TAppHooks::IndexOf(TToken Token) const {
  // Tokens are unique, so the direction of the scan does not change which index is returned.
  for (std::ptrdiff_t i = std::ptrdiff_t(FSets.size()) - 1; i >= 0; --i) {
    if (FSets[size_t(i)].Token == Token) return i;
  }
  return -1;
}

template <typename Member>
std::ptrdiff_t TAppHooks::TopWith(Member member, std::ptrdiff_t end) const {
  for (std::ptrdiff_t i = end - 1; i >= 0; --i) {
    // A std::function converts to true only when it holds a target, so empty handlers are skipped.
    if (FSets[size_t(i)].Set.*member) return i;
  }
  return -1;
}

namespace {

// The handler is copied before it runs: it may remove its own set (a pop-up
// closing on the event it hears), which destroys the stored one.
template <typename Fn, typename... Args>
void RunCopy(const Fn& fn, Args&... args) {
  Fn copy = fn;
  copy(args...);
}

}  // namespace

void TAppHooks::Message(TAppMessage& Msg, bool& Handled) {
  // The end is the stack's size, so every set is a candidate.
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnMessage, std::ptrdiff_t(FSets.size()));
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnMessage, Msg, Handled);
}

void TAppHooks::ShortCut(TAppMessage& Msg, bool& Handled) {
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnShortCut, std::ptrdiff_t(FSets.size()));
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnShortCut, Msg, Handled);
}

void TAppHooks::Deactivate() {
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnDeactivate, std::ptrdiff_t(FSets.size()));
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnDeactivate);
}

void TAppHooks::MessageBelow(TToken Token, TAppMessage& Msg, bool& Handled) {
  const std::ptrdiff_t at = IndexOf(Token);
  if (at < 0) return;
  // The search stops below at, so the set that owns Token is not called again.
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnMessage, at);
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnMessage, Msg, Handled);
}

void TAppHooks::ShortCutBelow(TToken Token, TAppMessage& Msg, bool& Handled) {
  const std::ptrdiff_t at = IndexOf(Token);
  if (at < 0) return;
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnShortCut, at);
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnShortCut, Msg, Handled);
}

void TAppHooks::DeactivateBelow(TToken Token) {
  const std::ptrdiff_t at = IndexOf(Token);
  if (at < 0) return;
  const std::ptrdiff_t i = TopWith(&TAppHookSet::OnDeactivate, at);
  if (i >= 0) RunCopy(FSets[size_t(i)].Set.OnDeactivate);
}

TAppHooks& ApplicationHooks() {
  // A function-local static, created on the first call.
  static TAppHooks hooks;
  return hooks;
}
