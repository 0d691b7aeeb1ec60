// The window server: one thread, one epoll loop over the listening socket, the programs'
// sockets, the display and its refresh. It holds the device's shared truth (the window registry,
// named objects, registered messages, the clock offset, the screen) and introduces programs to
// each other, which then exchange their messages directly.
#pragma once

#include "boot_screen.h"
#include "connection_share.h"
#include "hu/window_registry.h"
#include "mcu_panel.h"
#include "named_object_table.h"
#include "reply.h"
#include "server_screen.h"
#include "session.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace winserver {

class Display;

class Server {
public:
  // listenFd: a bound, listening Unix socket.
  Server(int listenFd, Display& display);
  ~Server();
  // Runs until SIGTERM or SIGINT, which the caller holds back (sigprocmask). Its limits are
  // those of hu/desktop_protocol.h: a program that asks for more windows than it may is refused
  // them, a connection past the most is closed at once, one that says no Hello in time goes, and
  // so does one that stops reading.
  void Run();

private:
  int WaitMs() const;
  void LookAtTheClock();
  void Accept();
  void Refuse(const char* why);
  void RefuseConnection(int fd, hu::desk::Refusal why);
  void Read(Session& session);
  void HandleBuffered(Session& session);
  static bool Held(const Session& session);
  void Flush(Session& session);
  void CutOffTheMostBehind();
  void Rearm(Session& session);
  void Drop(Session& session);
  void Handle(Session& session, const hu::desk::FrameHeader& header, const uint8_t* body);
  template <class... Requests>
  bool Dispatch(Session& session, const hu::desk::FrameHeader& header, const uint8_t* body,
                const hu::desk::Protocol<Requests...>&);
  template <class R>
  bool Serve(Session& session, const hu::desk::FrameHeader& header, const uint8_t* body);
  void Queue(Session& session, std::vector<uint8_t> frame, int passFd = -1, bool touchMove = false);
  // A frame joins or leaves what waits for the program, at its cost.
  void Keep(Session& session, const OutFrame& frame);
  void Forget(Session& session, const OutFrame& frame);
  // The answer to call R with that id.
  template <hu::desk::ServerCall R>
  void Answer(Session& session, uint32_t id, const hu::desk::AnswerOf<R>& answer, int passFd = -1) {
    Queue(session, hu::desk::Frame(answer, id), passFd);
  }

  // The handlers, one a request of hu/desktop_protocol.h's ServerProtocol: a call's returns its
  // answer, a notice's false when the notice was malformed; a notice with a file gets the file,
  // which stays the caller's to close. In server.cpp:
  Reply<hu::desk::Hello> On(Session& session, uint32_t id, const hu::desk::Hello& request);
  Reply<hu::desk::OpenObject> On(Session& session, uint32_t id, const hu::desk::OpenObject& request);
  bool On(Session& session, const hu::desk::CloseObject& request);
  Reply<hu::desk::ObjectCall> On(Session& session, uint32_t id, const hu::desk::ObjectCall& request);
  bool On(Session& session, const hu::desk::ObjectReport& request);
  Reply<hu::desk::GetClockOffset> On(Session& session, uint32_t id, const hu::desk::GetClockOffset& request);
  Reply<hu::desk::SetClockOffset> On(Session& session, uint32_t id, const hu::desk::SetClockOffset& request);
  Reply<hu::desk::Introduce> On(Session& session, uint32_t id, const hu::desk::Introduce& request);
  Reply<hu::desk::Input> On(Session& session, uint32_t id, const hu::desk::Input& request);
  bool On(Session& session, const hu::desk::PostInput& request);
  Reply<hu::desk::Shot> On(Session& session, uint32_t id, const hu::desk::Shot& request);
  Reply<hu::desk::WatchScreen> On(Session& session, uint32_t id, const hu::desk::WatchScreen& request);
  bool On(Session& session, const hu::desk::ReportHung& request);
  // In window_requests.cpp:
  Reply<hu::desk::NewHandle> On(Session& session, uint32_t id, const hu::desk::NewHandle& request);
  bool On(Session& session, const hu::desk::AddWindow& request);
  bool On(Session& session, const hu::desk::UpdateWindow& request);
  bool On(Session& session, const hu::desk::RemoveWindow& request);
  Reply<hu::desk::GetWindow> On(Session& session, uint32_t id, const hu::desk::GetWindow& request);
  Reply<hu::desk::PlaceWindow> On(Session& session, uint32_t id, const hu::desk::PlaceWindow& request);
  Reply<hu::desk::ListWindows> On(Session& session, uint32_t id, const hu::desk::ListWindows& request);
  Reply<hu::desk::ListOrder> On(Session& session, uint32_t id, const hu::desk::ListOrder& request);
  Reply<hu::desk::WindowAt> On(Session& session, uint32_t id, const hu::desk::WindowAt& request);
  Reply<hu::desk::GetActive> On(Session& session, uint32_t id, const hu::desk::GetActive& request);
  Reply<hu::desk::SetActive> On(Session& session, uint32_t id, const hu::desk::SetActive& request);
  Reply<hu::desk::RegisterMessage> On(Session& session, uint32_t id, const hu::desk::RegisterMessage& request);
  bool On(Session& session, const hu::desk::AttachSurface& request, int file);
  bool On(Session& session, const hu::desk::SurfaceChanged& request);
  bool On(Session& session, const hu::desk::AttachOverlay& request, int file);
  bool On(Session& session, const hu::desk::SetOverlay& request);
  Reply<hu::desk::FlipOverlay> On(Session& session, uint32_t id, const hu::desk::FlipOverlay& request);

  // A window of the program added or changed, as it says; only under a handle it was given.
  void Record(Session& session, const hu::desk::WindowRecord& window, bool adding);
  uint64_t NewTopLevelHandle(Session& session);
  Session* SessionOfWindow(uint64_t hwnd);
  Session* SessionOfProcess(uint32_t pid);
  hu::desk::WindowOrder OrderOf(const Session& session);
  // Every program that hears of the order is told its new state (but the program that is going).
  void TellOrder(const Session* gone = nullptr);
  void TellOwnedWindowsMoved(uint64_t hwnd, const Session& placer);
  // The finding that the program is hung, by `by` (null: the finder went), stands or goes: every
  // other program linked to it is told.
  void TellHung(Session& about, const Session* by, bool hung);
  // Tells the owners of m_uncovered's windows (but the program that is going) and clears it.
  void TellUncovered(const Session* gone = nullptr);
  void RouteInput(const hu::desk::Input& input);
  void WindowsGoneWith(Session& session);
  // The screen differs from the last composed frame. Only what shows changes it: a program that
  // ends without windows (every winctl command) costs no composition.
  void Changed();
  // The unit powers on: the loader's boot picture on the panel until a program draws.
  void PowerOn();
  void Refresh();
  void SendShot(Session& session, uint32_t id, hu::desk::Op op = hu::desk::ShotAnswer::kOp);
  void ShowWatchers();

  int m_listenFd;
  int m_epollFd;
  int m_signalFd;
  int m_refreshFd;                    // a timer at the display's next refresh, set while something waits for one
  int m_spareFd;                      // see SpareDescriptor
  int64_t m_acceptPausedUntilMs = 0;  // taking connections rests until then (0: it does not)
  bool m_refusing = false;            // the last connection was refused
  size_t m_ungreeted = 0;             // connections that have not said Hello yet
  size_t m_windowsHeld = 0;           // top-level handles given to all programs and not removed
  size_t m_outBytes = 0;              // what waits for all programs to read it, at its cost
  Display& m_display;
  Screen m_screen;
  McuPanel m_panel;
  BootScreen m_boot;
  std::unordered_map<int, std::unique_ptr<Session>> m_sessions;
  ConnectionShare m_share;
  ObjectTable m_objects;
  int64_t m_clockOffsetMs = 0;
  uint16_t m_news = 0;  // numbers each change told with ClockNotice or OrderNotice (wraps)

  // Two programs' pair as m_introduced holds it.
  static std::pair<Session*, Session*> PairOf(Session& a, Session& b) {
    return &a < &b ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
  }
  std::set<std::pair<Session*, Session*>> m_introduced;  // each pair once, lower first
  Session* m_overlayOwner = nullptr;                     // the program whose overlay plane is on the screen
  Session* m_touchTarget = nullptr;  // the program that got the press keeps the finger until release
  struct AtRefresh {                 // a request answered at the next refresh
    Session* session;
    uint32_t id;
  };
  std::vector<AtRefresh> m_flips;     // overlay flips, answered once the refresh shows them
  std::vector<AtRefresh> m_shots;     // screenshots asked while a change waits for the refresh
  hu::Surface m_watchedFrame;         // the frame the screen's watchers were shown last
  bool m_changed = true;              // the screen differs from what the display shows
  uint64_t m_drawingDueMs = 0;        // the refresh that the last notice of drawing asks for
  bool m_refreshDue = false;          // the timer is set
  std::vector<uint8_t> m_spareFrame;  // a large answer's buffer, kept for the next screenshot
  hu::UncoveredParts m_uncovered;     // what the change in hand uncovered, its room kept
};

}  // namespace winserver
