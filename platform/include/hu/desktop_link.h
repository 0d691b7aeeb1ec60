// The link of a program to the window server: one socket per process, read by one thread at a
// time, which matches answers to requests and hands notices to the areas that subscribe to them.
// The receiver thread reads whenever no waiting thread (a sender waiting for its answer, a UI
// thread idle in its message loop) reads for itself; see TryReadTurn.
//
// A program is linked when HU_DESKTOP names the desktop folder (the server listens on its
// "socket"); without it every area runs embedded in the process. The link is made on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hu/desktop_protocol.h"

namespace hu::desk {

// The socket of the desktop named by HU_DESKTOP; empty when it is not set.
std::string SocketPathFromEnvironment();

// True when this process works through the window server (connecting on the first call).
bool Linked();

// An answer frame: its op and body. An empty op means the server went away before answering.
struct Answer {
  Op op{};
  std::vector<uint8_t> body;
};
using AnswerCallback = std::function<void(Answer&&)>;

// Sends a request; callback runs on the receiver thread with the answer. passFd travels along.
void Start(std::vector<uint8_t> frame, AnswerCallback callback, int passFd = -1);
// A new request id, for building frames.
uint32_t NextId();

// Sends a request and waits for its answer of type A. Empty when the server is gone or the
// answer does not decode.
template <class A, class M>
std::optional<A> Request(const M& message, Op op = M::kOp, int passFd = -1);

// Sends a frame that has no answer.
void Notify(std::vector<uint8_t> frame, int passFd = -1);

// Subscriptions to the server's notices (id 0, or the id of a SendNotice). Called on the receiver
// thread, in the order the notices came; set once at start-up by the area that serves them.
using NoticeHandler = std::function<void(uint32_t id, const uint8_t* body, size_t size)>;
void OnNotice(Op op, NoticeHandler handler);

// A thread waiting for the answer to its send, or idle in its message loop, may read the server's
// frames itself when no other thread does, so that what it waits for needs no hand-over from the
// receiver thread. TryReadTurn gives the right to read (never waiting for it, so that it may be
// taken under other locks); it is empty when another thread reads or the server is gone.
// ReadWithTurn then waits up to timeoutMs (-1: no limit) for frames or InterruptReader and
// handles every frame read as the receiver thread would (answers to their requests, notices to
// their subscribers); release the turn afterwards.
std::unique_lock<std::mutex> TryReadTurn();
void ReadWithTurn(std::unique_lock<std::mutex>& turn, int timeoutMs);
// Ends the ReadWithTurn in progress, if any: something else woke its thread.
void InterruptReader();

// For the layer's tests: forget the link so that the next use connects again (to HU_DESKTOP).
void ResetForTest();

// --- implementation of the template ---
Answer RequestRaw(std::vector<uint8_t> frame, int passFd);

template <class A, class M>
std::optional<A> Request(const M& message, Op op, int passFd) {
  Answer answer = RequestRaw(Frame(message, NextId(), op), passFd);
  A out{};
  if (answer.op != A::kOp || !Decode(answer.body.data(), answer.body.size(), out)) return std::nullopt;
  return out;
}

}  // namespace hu::desk
