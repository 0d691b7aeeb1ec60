// The protocol between the programs of the device and the window server, on its Unix socket.
//
// Every frame is a FrameHeader followed by the body of one message struct below. A body is the
// struct's fields in declaration order, little-endian as the host, strings as a 32-bit count and
// UTF-16 units, byte blocks as a 32-bit count and bytes. Decoding checks every length against
// the frame and the limits here; a frame that does not decode exactly is a protocol fault and the
// peer that sent it is dropped.
//
// Every request is a call or a notice, by its type (the table at the end, one line a request):
// a call carries an id and its answer comes back as a frame of the answer's type with the same
// id; a notice carries id 0 and has no answer. Frames from the server with id 0 are its notices
// (touches, object states, introductions).
//
// The clock offset and the z-order of every window live in each program as the server last told
// them: a program that asked for one hears of every change of it (ClockNotice, OrderNotice), so
// that reading the time or the order asks nobody. Each such change is a piece of news, numbered
// by the server; a program stamps every frame to another program with the newest number it has
// taken in (FrameHeader::news), and a program given a frame stamped with news it has not taken in
// yet reads what the server wrote it first. A program that set the clock, or whose window changes
// the server has confirmed, so never lets another one act on its word before the change.
//
// Messages between two programs do not pass through the server: on the first message from one
// to the other, the server introduces the two processes (Introduce) with the two ends of a
// socket pair, passed along with an Introduction frame to each; the programs then speak the Peer
// frames below on it, and the server stays the authority on windows, z-order and lifetime. Each
// side knows the other's process from the server, never from what the other says.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace hu::desk {

constexpr uint32_t kProtocolVersion = 13;
constexpr uint32_t kMaxText = 1024;  // class names, titles, object and message names
constexpr uint32_t kMaxCopyData = 1u << 20;
constexpr uint32_t kMaxListItems = 4096;  // windows of a list, of a broadcast run

// The window server's limits: the top-level windows one program may hold and all programs
// together; the connections one program (an executable, however many processes run it) may hold,
// all programs together, and the part of them kept for the unit's own programs (those in the
// server's folder, winctl among them), which the others never take; and the longest request it
// reads.
constexpr uint32_t kMaxWindowsPerProgram = 256;
constexpr uint32_t kMaxWindowsTotal = 1024;
constexpr uint32_t kMaxConnectionsPerProgram = 8;
constexpr uint32_t kMaxConnections = 64;
constexpr uint32_t kConnectionsKeptForUnit = 16;
constexpr uint32_t kMaxRequestBody = 64u << 10;

// The largest body from the server or another program: a list of every window with the longest
// texts, a screenshot (800 x 480 x 4 bytes), a send with its bytes.
constexpr uint32_t kLongestRecord = 43 + 2 * (4 + 2 * kMaxText);  // with both texts at their longest
constexpr uint32_t kMaxBody = 8u << 20;
// The largest body between two programs: a send with its bytes (or text) and a broadcast run.
constexpr uint32_t kMaxPeerBody = kMaxCopyData + (64u << 10);
static_assert(kMaxWindowsTotal <= kMaxListItems && 4 + kMaxWindowsTotal * kLongestRecord <= kMaxBody,
              "every window list the server may send decodes in its programs");

enum class Op : uint16_t {
  // --- requests from a program ---
  Hello = 1,
  NewHandle,
  AddWindow,
  RemoveWindow,
  UpdateWindow,
  GetWindow,
  PlaceWindow,
  ListWindows,
  ListOrder,
  WindowAt,
  GetActive,
  SetActive,
  RegisterMessage,
  OpenObject,
  CloseObject,
  ObjectCall,
  GetClockOffset,
  SetClockOffset,
  Introduce,
  AttachSurface,
  SurfaceChanged,
  AttachOverlay,
  SetOverlay,
  Input,
  Shot,
  ObjectReport,
  FlipOverlay,
  PostInput,
  ReportHung,
  WatchScreen,
  // --- answers and notices from the server ---
  Ack = 100,
  HandleAnswer,
  WindowAnswer,
  WindowList,
  NumberAnswer,
  ObjectAnswer,
  ClockAnswer,
  ShotAnswer,
  ObjectNotice,
  ObjectCallAnswer,
  GrantNotice,
  Introduction,
  TouchNotice,
  WindowOrder,
  UncoveredNotice,
  ClockNotice,
  OrderNotice,
  Refused,
  HungNotice,
  ScreenNotice,
  // --- between two programs, on the socket the server gave them ---
  PeerSend = 200,
  PeerPost,
  PeerReply,
};

struct FrameHeader {
  uint32_t length;  // of the body
  uint16_t op;
  uint16_t news;  // between programs: the newest server news the sender had taken in; else 0
  uint32_t id;
};

// --- encoding ---

class Encoder {
public:
  explicit Encoder(std::vector<uint8_t>& out) : m_out(out) {}
  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      // resize + memcpy rather than a range insert: GCC 12 misreads the latter as out of bounds.
      size_t at = m_out.size();
      m_out.resize(at + sizeof(T));
      std::memcpy(m_out.data() + at, &value, sizeof(T));
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      (*this)(static_cast<uint32_t>(value.size()));
      const auto* p = reinterpret_cast<const uint8_t*>(value.data());
      m_out.insert(m_out.end(), p, p + value.size() * 2);
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      (*this)(static_cast<uint32_t>(value.size()));
      m_out.insert(m_out.end(), value.begin(), value.end());
    } else if constexpr (requires { value.begin(); }) {
      (*this)(static_cast<uint32_t>(value.size()));
      for (const auto& item : value) (*this)(item);
    } else {
      const_cast<T&>(value).Fields(*this);
    }
  }

private:
  std::vector<uint8_t>& m_out;
};

class Decoder {
public:
  Decoder(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
  bool ok() const { return m_ok; }
  bool finished() const { return m_ok && m_p == m_end; }

  template <class T>
  void operator()(T& value) {
    if (!m_ok) return;
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      if (!Have(sizeof(T))) return;
      std::memcpy(&value, m_p, sizeof(T));
      m_p += sizeof(T);
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      uint32_t count = Count(kMaxText, 2);
      value.resize(count);
      if (count) std::memcpy(value.data(), Take(count * 2), count * 2);
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      uint32_t count = Count(kMaxBody, 1);
      value.assign(m_p, m_p + count);
      m_p += count;
    } else if constexpr (requires { value.begin(); }) {
      uint32_t count = Count(kMaxListItems, 1);
      value.clear();
      for (uint32_t i = 0; i < count && m_ok; ++i) (*this)(value.emplace_back());
    } else {
      value.Fields(*this);
    }
  }

private:
  bool Have(size_t n) {
    if (static_cast<size_t>(m_end - m_p) < n) m_ok = false;
    return m_ok;
  }
  // A count that fits the limit and, at minUnit bytes per item, the rest of the frame.
  uint32_t Count(uint32_t limit, uint32_t minUnit) {
    uint32_t count = 0;
    (*this)(count);
    if (!m_ok || count > limit || !Have(static_cast<size_t>(count) * minUnit)) {
      m_ok = false;
      return 0;
    }
    return count;
  }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = m_p;
    m_p += n;
    return p;
  }

  const uint8_t* m_p;
  const uint8_t* m_end;
  bool m_ok = true;
};

// --- records ---

struct WindowRecord {
  uint64_t hwnd = 0;
  uint32_t processId = 0;
  uint32_t threadId = 0;
  uint64_t owner = 0;
  std::u16string className;
  std::u16string title;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t visible = 0, enabled = 1, topmost = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd), a(processId), a(threadId), a(owner), a(className), a(title);
    a(left), a(top), a(right), a(bottom), a(visible), a(enabled), a(topmost);
  }
};

// --- requests ---

struct Ack;
struct HandleAnswer;
struct WindowAnswer;
struct WindowList;
struct NumberAnswer;
struct ObjectAnswer;
struct ObjectCallAnswer;
struct ClockAnswer;
struct Introduction;
struct WindowOrder;
struct ShotAnswer;

struct Hello {
  static constexpr Op kOp = Op::Hello;
  uint32_t version = kProtocolVersion;
  uint32_t processId = 0;
  template <class A>
  void Fields(A& a) {
    a(version), a(processId);
  }
};

// Answered with hwnd 0 when a top-level window would take the program past its windows or the
// device past all of them.
struct NewHandle {
  static constexpr Op kOp = Op::NewHandle;
  uint8_t topLevel = 0;
  template <class A>
  void Fields(A& a) {
    a(topLevel);
  }
};

struct AddWindow {
  static constexpr Op kOp = Op::AddWindow;
  WindowRecord window;
  template <class A>
  void Fields(A& a) {
    a(window);
  }
};

struct UpdateWindow {
  static constexpr Op kOp = Op::UpdateWindow;
  WindowRecord window;
  template <class A>
  void Fields(A& a) {
    a(window);
  }
};

struct RemoveWindow {
  static constexpr Op kOp = Op::RemoveWindow;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

struct GetWindow {
  static constexpr Op kOp = Op::GetWindow;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

struct GetActive {
  static constexpr Op kOp = Op::GetActive;
  template <class A>
  void Fields(A&) {}
};

// Answered with the window that was active before.
struct SetActive {
  static constexpr Op kOp = Op::SetActive;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

struct PlaceWindow {
  static constexpr Op kOp = Op::PlaceWindow;
  uint64_t hwnd = 0;
  uint64_t insertAfter = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd), a(insertAfter);
  }
};

struct ListWindows {
  static constexpr Op kOp = Op::ListWindows;
  template <class A>
  void Fields(A&) {}
};

// Every window's handle and process, top first, without the rest of its record.
struct ListOrder {
  static constexpr Op kOp = Op::ListOrder;
  template <class A>
  void Fields(A&) {}
};

struct WindowAt {
  static constexpr Op kOp = Op::WindowAt;
  int32_t x = 0, y = 0;
  template <class A>
  void Fields(A& a) {
    a(x), a(y);
  }
};

struct RegisterMessage {
  static constexpr Op kOp = Op::RegisterMessage;
  std::u16string name;
  template <class A>
  void Fields(A& a) {
    a(name);
  }
};

enum class ObjectKind : uint8_t { Event = 1, Mutex, Semaphore };

// The state of a named object as every process holding it mirrors it. A semaphore's count and an
// auto-reset event's signal are the units the server has not granted (see ObjectFunction).
struct ObjectState {
  uint8_t signalled = 0;      // events
  uint32_t data = 0;          // event data
  int32_t count = 0;          // semaphores
  uint32_t ownerProcess = 0;  // mutexes: the process whose thread owns it, 0 free
  uint8_t abandoned = 0;      // mutexes: freed by the end of its owner process
  template <class A>
  void Fields(A& a) {
    a(signalled), a(data), a(count), a(ownerProcess), a(abandoned);
  }
};

// Opens the object of that name, creating it with the given parameters when create is set
// and the name is free.
struct OpenObject {
  static constexpr Op kOp = Op::OpenObject;
  std::u16string name;
  ObjectKind kind = ObjectKind::Event;
  uint8_t create = 0;
  uint8_t manualReset = 0;   // events
  uint8_t initialState = 0;  // events: signalled; mutexes: owned by the caller
  int32_t count = 0;         // semaphores
  int32_t maximum = 0;
  template <class A>
  void Fields(A& a) {
    a(name), a(kind), a(create), a(manualReset), a(initialState), a(count), a(maximum);
  }
};

struct CloseObject {
  static constexpr Op kOp = Op::CloseObject;
  uint32_t object = 0;
  template <class A>
  void Fields(A& a) {
    a(object);
  }
};

// Semaphore counts and auto-reset events' signals are units that the server grants to one
// process at a time, so that two processes never both take the last one: a process tells the
// server how many of its threads wait (Want +1 as a call when a wait begins, Want -1 when it
// ends), takes a granted unit locally (Take) and gives back units that no wait of it took
// (Return, value units). Set, Reset, Pulse, SetData, ReleaseSemaphore and Want +1 are calls
// (ObjectCall); Take, Free, Return and Want -1 are reports without an answer (ObjectReport).
enum class ObjectFunction : uint8_t { Set = 1, Reset, Pulse, SetData, ReleaseSemaphore, Take, Free, Want, Return };

struct ObjectCall {
  static constexpr Op kOp = Op::ObjectCall;
  uint32_t object = 0;
  ObjectFunction function = ObjectFunction::Set;
  int32_t value = 0;
  template <class A>
  void Fields(A& a) {
    a(object), a(function), a(value);
  }
};

struct ObjectReport : ObjectCall {
  static constexpr Op kOp = Op::ObjectReport;
};

struct GetClockOffset {
  static constexpr Op kOp = Op::GetClockOffset;
  template <class A>
  void Fields(A&) {}
};

struct SetClockOffset {
  static constexpr Op kOp = Op::SetClockOffset;
  int64_t offsetMs = 0;
  template <class A>
  void Fields(A& a) {
    a(offsetMs);
  }
};

// Asks for the link to the process that owns the window. The answer is an Introduction (with the
// requester's end of a new socket pair when the two processes had none); the owner gets the
// other end in an Introduction notice first.
struct Introduce {
  static constexpr Op kOp = Op::Introduce;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

// The window's surface: a shared memory file (passed along with the frame) of width x height
// 32-bit pixels. SurfaceChanged tells the server that the process drew into it.
struct AttachSurface {
  static constexpr Op kOp = Op::AttachSurface;
  uint64_t hwnd = 0;
  int32_t width = 0, height = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd), a(width), a(height);
  }
};

struct SurfaceChanged {
  static constexpr Op kOp = Op::SurfaceChanged;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

// The overlay plane of a program: two buffers (0 and 1), each a shared memory file of
// width x height RGB 565 pixels (passed along with the frame); the plane is 800 x 480 and no
// other size is taken. The last program to attach owns the screen's overlay until it ends.
struct AttachOverlay {
  static constexpr Op kOp = Op::AttachOverlay;
  uint8_t buffer = 0;
  int32_t width = 0, height = 0;
  template <class A>
  void Fields(A& a) {
    a(buffer), a(width), a(height);
  }
};

// What the overlay shows: the buffer on the screen and the colour that lets the windows below
// show through. Sent on every show, hide and key change, and as a FlipOverlay on a flip; it takes
// effect at the display's next refresh. A flip's Ack comes once that refresh has composed the new
// front buffer, so that the old one, the program's next back buffer, is off the screen.
struct SetOverlay {
  static constexpr Op kOp = Op::SetOverlay;
  uint8_t shown = 0;
  uint8_t front = 0;  // 0 or 1
  uint16_t key = 0;   // RGB 565
  template <class A>
  void Fields(A& a) {
    a(shown), a(front), a(key);
  }
};

struct FlipOverlay : SetOverlay {
  static constexpr Op kOp = Op::FlipOverlay;
};

enum class Touch : uint8_t { Press = 1, Move, Release };

// A touch from winctl or the display, answered once the server has routed it; PostInput is the
// same touch with nobody waiting.
struct Input {
  static constexpr Op kOp = Op::Input;
  Touch touch = Touch::Press;
  int32_t x = 0, y = 0;
  template <class A>
  void Fields(A& a) {
    a(touch), a(x), a(y);
  }
};

struct PostInput : Input {
  static constexpr Op kOp = Op::PostInput;
};

struct Shot {
  static constexpr Op kOp = Op::Shot;
  template <class A>
  void Fields(A&) {}
};

// The screen from now on, for a test that must see what shows only for a moment: answered with
// the frame shown now, then told of every other frame a refresh shows (ScreenNotice).
struct WatchScreen {
  static constexpr Op kOp = Op::WatchScreen;
  template <class A>
  void Fields(A&) {}
};

// A program tells what it found of another one it is linked to: hung (an answer it owed waited the
// hung time, or what it wrote lay unread that long), or keeping up again (it answered all it owed
// and then a probe in time). The server passes the news on to every other program linked to that
// one (HungNotice), so that an event whose path crosses several programs waits for a hung one
// once. A program outside the unit is not heard about the unit's own, and keeping up again is
// taken only from the program whose word made it hung: each other one sees it for itself.
struct ReportHung {
  static constexpr Op kOp = Op::ReportHung;
  uint32_t processId = 0;
  uint8_t hung = 0;
  template <class A>
  void Fields(A& a) {
    a(processId), a(hung);
  }
};

// --- answers and notices ---

struct Ack {
  static constexpr Op kOp = Op::Ack;
  uint8_t ok = 1;
  template <class A>
  void Fields(A& a) {
    a(ok);
  }
};

struct HandleAnswer {
  static constexpr Op kOp = Op::HandleAnswer;
  uint64_t hwnd = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd);
  }
};

struct WindowAnswer {
  static constexpr Op kOp = Op::WindowAnswer;
  uint8_t found = 0;
  WindowRecord window;
  template <class A>
  void Fields(A& a) {
    a(found), a(window);
  }
};

struct WindowList {
  static constexpr Op kOp = Op::WindowList;
  std::vector<WindowRecord> windows;  // top first
  template <class A>
  void Fields(A& a) {
    a(windows);
  }
};

struct NumberAnswer {
  static constexpr Op kOp = Op::NumberAnswer;
  uint32_t number = 0;
  template <class A>
  void Fields(A& a) {
    a(number);
  }
};

struct ObjectAnswer {
  static constexpr Op kOp = Op::ObjectAnswer;
  uint8_t status = 0;  // 0 opened, 1 created, 2 not found, 3 the name holds another kind
  uint32_t object = 0;
  OpenObject made;    // kind and parameters of the object as it was created
  ObjectState state;  // its state now
  template <class A>
  void Fields(A& a) {
    a(status), a(object), a(made), a(state);
  }
};

struct ClockAnswer {
  static constexpr Op kOp = Op::ClockAnswer;
  int64_t offsetMs = 0;
  template <class A>
  void Fields(A& a) {
    a(offsetMs);
  }
};

struct ShotAnswer {
  static constexpr Op kOp = Op::ShotAnswer;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 0x00RRGGBB words, rows from the top
  template <class A>
  void Fields(A& a) {
    a(width), a(height), a(pixels);
  }
};

// A frame a refresh showed, to a program that watches the screen.
struct ScreenNotice : ShotAnswer {
  static constexpr Op kOp = Op::ScreenNotice;
};

struct ObjectCallAnswer {
  static constexpr Op kOp = Op::ObjectCallAnswer;
  uint8_t ok = 0;        // 0 when refused (a semaphore count past its maximum, an unknown object)
  int32_t previous = 0;  // ReleaseSemaphore: the count before
  template <class A>
  void Fields(A& a) {
    a(ok), a(previous);
  }
};

// Units of a semaphore or auto-reset event granted to this process for its waiting threads.
struct GrantNotice {
  static constexpr Op kOp = Op::GrantNotice;
  uint32_t object = 0;
  int32_t units = 0;
  template <class A>
  void Fields(A& a) {
    a(object), a(units);
  }
};

// A named object's new state, sent to every process holding it.
struct ObjectNotice {
  static constexpr Op kOp = Op::ObjectNotice;
  uint32_t object = 0;
  ObjectState state;
  uint8_t pulse = 0;  // release the waits blocked now, then reset
  template <class A>
  void Fields(A& a) {
    a(object), a(state), a(pulse);
  }
};

// The answer to Introduce (found 0: no such window), and the notice to the owner of the window
// that another process was introduced to it (with the socket passed along). processId is the
// other side's process as the server knows it from the socket's credentials; withLink tells
// that a socket travels with the frame; hung, that the other side is hung as far as the server
// has heard (see ReportHung).
struct Introduction {
  static constexpr Op kOp = Op::Introduction;
  uint8_t found = 0;
  uint32_t processId = 0;
  uint8_t withLink = 0;
  uint8_t hung = 0;
  template <class A>
  void Fields(A& a) {
    a(found), a(processId), a(withLink), a(hung);
  }
};

// A touch for a window of this process: the top-level window under the point (0 when the finger
// moved off this process's windows while it held them) and the device's active window, both as
// the server saw them when it routed the touch.
struct TouchNotice {
  static constexpr Op kOp = Op::TouchNotice;
  Touch touch = Touch::Press;
  int32_t x = 0, y = 0;
  uint64_t hwnd = 0;
  uint64_t active = 0;
  template <class A>
  void Fields(A& a) {
    a(touch), a(x), a(y), a(hwnd), a(active);
  }
};

// Top-level windows in z-order, top first: all of them in the answer to ListOrder and in
// OrderNotice; one process's own in the answer to its PlaceWindow, and in a notice when another
// process's placement moved them (windows owned across processes). changes counts the AddWindow,
// RemoveWindow and PlaceWindow frames of the process told that the server had handled when it
// wrote this: the process takes the order of its windows as it stands only when it sent no more
// of them since. news is the server's newest news then.
struct OrderEntry {
  uint64_t hwnd = 0;
  uint32_t processId = 0;
  uint8_t topmost = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd), a(processId), a(topmost);
  }
};

struct WindowOrder {
  static constexpr Op kOp = Op::WindowOrder;
  uint64_t changes = 0;
  uint16_t news = 0;
  std::vector<OrderEntry> windows;
  template <class A>
  void Fields(A& a) {
    a(changes), a(news), a(windows);
  }
};

// Every window's new order, to each program that asked for it with ListOrder, after each
// AddWindow, RemoveWindow and PlaceWindow and when a program ends with its windows.
struct OrderNotice : WindowOrder {
  static constexpr Op kOp = Op::OrderNotice;
};

// The clock offset a program set, to every program that asked for it or set it (the setter too,
// ahead of its answer).
struct ClockNotice {
  static constexpr Op kOp = Op::ClockNotice;
  int64_t offsetMs = 0;
  uint16_t news = 0;
  template <class A>
  void Fields(A& a) {
    a(offsetMs), a(news);
  }
};

// A part of a window of the program told that a change of the stacking uncovered (a window of
// any program hidden, removed, moved, resized or sent lower; this one raised), in the window's
// own coordinates: the program paints it, with erase, as the device has uncovered windows paint.
struct UncoveredNotice {
  static constexpr Op kOp = Op::UncoveredNotice;
  uint64_t hwnd = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  template <class A>
  void Fields(A& a) {
    a(hwnd), a(left), a(top), a(right), a(bottom);
  }
};

// What another program found of a program this one is linked to (see ReportHung).
struct HungNotice {
  static constexpr Op kOp = Op::HungNotice;
  uint32_t processId = 0;
  uint8_t hung = 0;
  template <class A>
  void Fields(A& a) {
    a(processId), a(hung);
  }
};

// Sent (id 0) to a connection the server does not take, before it closes it: the program reads
// why instead of finding its server gone.
enum class Refusal : uint8_t {
  ProgramShare = 1,  // its program holds kMaxConnectionsPerProgram
  OthersShare = 2,   // programs from outside the unit hold all but the part kept for the unit's
  Full = 3,          // kMaxConnections are held
};
struct Refused {
  static constexpr Op kOp = Op::Refused;
  Refusal reason = Refusal::Full;
  template <class A>
  void Fields(A& a) {
    a(reason);
  }
};

// --- between two programs ---

// A message to windows of the receiving process, in the order given. Sent (PeerSend): handled
// one window after the other, each before the next starts (a single send, or a run of consecutive
// windows of a broadcast); with an id the sender waits for the PeerReply, with id 0 nobody waits.
// Posted (PeerPost): posted to each. Only the low 32 bits of the parameters travel; with a
// send, WM_COPYDATA's bytes and WM_SETTEXT's text travel in copyData (lParam 0: no text), and
// WM_GETTEXT's buffer comes back in the answer (hu/message_crossing.h).
struct PeerMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  uint32_t copyDataTag = 0;       // WM_COPYDATA's dwData
  std::vector<uint8_t> copyData;  // WM_COPYDATA's bytes, WM_SETTEXT's text
  std::vector<uint64_t> hwnds;
  template <class A>
  void Fields(A& a) {
    a(message), a(wParam), a(lParam), a(copyDataTag), a(copyData), a(hwnds);
  }
};

struct PeerSend : PeerMessage {
  static constexpr Op kOp = Op::PeerSend;
};

struct PeerPost : PeerMessage {
  static constexpr Op kOp = Op::PeerPost;
};

// delivered: some window of the send was there to take it; result: the last one's answer;
// copyBack: the text that window left in WM_GETTEXT's buffer (UTF-16 units, without the end).
struct PeerReply {
  static constexpr Op kOp = Op::PeerReply;
  uint8_t delivered = 0;
  int64_t result = 0;
  std::vector<uint8_t> copyBack;
  template <class A>
  void Fields(A& a) {
    a(delivered), a(result), a(copyBack);
  }
};

// --- the protocol ---

// What a request is answered with: a struct above, or nothing (Notice). A NoticeWithFile has no
// answer either, and a file (a descriptor) travels along with its frame.
struct Notice {};
struct NoticeWithFile {};

// One line of the table: request R is answered with A.
template <class R, class A>
struct Request {
  using Type = R;
  using Answer = A;
  static constexpr bool kCall = !std::is_same_v<A, Notice> && !std::is_same_v<A, NoticeWithFile>;
  static constexpr bool kWithFile = std::is_same_v<A, NoticeWithFile>;
  static Request Of(std::type_identity<R>);  // the table's look-up; never called
};

template <class... Entries>
struct Protocol : Entries... {
  using Entries::Of...;
};

// What a program asks of its window server, one line a request: its arguments and its answer.
// clang-format off
using ServerProtocol = Protocol<
    //      request          answer             arguments
    Request<Hello,           Ack>,              // version, processId; refused (ok 0) for another version
    Request<NewHandle,       HandleAnswer>,     // topLevel
    Request<AddWindow,       Notice>,           // window
    Request<RemoveWindow,    Notice>,           // hwnd
    Request<UpdateWindow,    Notice>,           // window
    Request<GetWindow,       WindowAnswer>,     // hwnd
    Request<PlaceWindow,     WindowOrder>,      // hwnd, insertAfter; answered with the program's own windows
    Request<ListWindows,     WindowList>,       // none
    Request<ListOrder,       WindowOrder>,      // none; the program hears of every change after (OrderNotice)
    Request<WindowAt,        HandleAnswer>,     // x, y
    Request<GetActive,       HandleAnswer>,     // none
    Request<SetActive,       HandleAnswer>,     // hwnd
    Request<RegisterMessage, NumberAnswer>,     // name
    Request<OpenObject,      ObjectAnswer>,     // name, kind, create, manualReset, initialState, count, maximum
    Request<CloseObject,     Notice>,           // object
    Request<ObjectCall,      ObjectCallAnswer>, // object, function, value
    Request<ObjectReport,    Notice>,           // object, function, value
    Request<GetClockOffset,  ClockAnswer>,      // none; the program hears of every change after (ClockNotice)
    Request<SetClockOffset,  Ack>,              // offsetMs; every program that hears of it is told first
    Request<Introduce,       Introduction>,     // hwnd; a socket travels with the answer when it is a new link
    Request<AttachSurface,   NoticeWithFile>,   // hwnd, width, height; the pixels' file
    Request<SurfaceChanged,  Notice>,           // hwnd
    Request<AttachOverlay,   NoticeWithFile>,   // buffer, width, height; the buffer's file
    Request<SetOverlay,      Notice>,           // shown, front, key
    Request<FlipOverlay,     Ack>,              // shown, front, key; answered at the refresh that shows it
    Request<Input,           Ack>,              // touch, x, y; answered once routed
    Request<PostInput,       Notice>,           // touch, x, y
    Request<Shot,            ShotAnswer>,       // none
    Request<ReportHung,      Notice>,           // processId, hung
    Request<WatchScreen,     ShotAnswer>>;      // none; the program sees every new frame after (ScreenNotice)
// clang-format on

// What a program asks of another one, on the link the server gave them.
// clang-format off
using PeerProtocol = Protocol<
    //      request          answer             arguments
    Request<PeerSend,        PeerReply>,        // message, wParam, lParam, copyDataTag, copyData, hwnds
    Request<PeerPost,        Notice>>;          // message, wParam, lParam, copyDataTag, copyData, hwnds
// clang-format on

// Both tables, for AnswerOf.
struct AnyProtocol : ServerProtocol, PeerProtocol {
  using PeerProtocol::Of;
  using ServerProtocol::Of;
};

// The line of table P for request R; no type when R is not in P.
template <class P, class R>
using EntryIn = decltype(P::Of(std::type_identity<R>{}));

// The answer to request R (Notice or NoticeWithFile when it has none); no type for a struct that
// is not a request.
template <class R>
using AnswerOf = typename EntryIn<AnyProtocol, R>::Answer;

// The requests to the server, by kind: what hu/desktop_link.h's Call and Notify take, and what
// the server's handlers answer.
// clang-format off
template <class R>
concept ServerCall           = requires { typename EntryIn<ServerProtocol, R>; } &&
                                EntryIn<ServerProtocol, R>::kCall;
template <class R>
concept ServerNotice         = requires { typename EntryIn<ServerProtocol, R>; } &&
                               !EntryIn<ServerProtocol, R>::kCall && !EntryIn<ServerProtocol, R>::kWithFile;
template <class R>
concept ServerNoticeWithFile = requires { typename EntryIn<ServerProtocol, R>; } &&
                                EntryIn<ServerProtocol, R>::kWithFile;
// clang-format on

// --- frames ---

// The frame for one message, into a buffer that may be reused from frame to frame.
template <class M>
void FrameInto(std::vector<uint8_t>& out, const M& message, uint32_t id) {
  out.resize(sizeof(FrameHeader));
  Encoder enc(out);
  enc(message);
  FrameHeader header{static_cast<uint32_t>(out.size() - sizeof(FrameHeader)), static_cast<uint16_t>(M::kOp), 0, id};
  std::memcpy(out.data(), &header, sizeof header);
}

template <class M>
std::vector<uint8_t> Frame(const M& message, uint32_t id) {
  std::vector<uint8_t> out;
  out.reserve(sizeof(FrameHeader) + 64);
  FrameInto(out, message, id);
  return out;
}

template <class M>
bool Decode(const uint8_t* body, size_t size, M& message) {
  Decoder dec(body, size);
  dec(message);
  return dec.finished();
}

}  // namespace hu::desk
