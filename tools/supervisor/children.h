// The supervisor's children. Each program leads a process group of its own, which the programs it
// starts join, and ends with the supervisor however that ends: the kernel kills it the moment the
// supervisor is gone (PR_SET_PDEATHSIG), kill -9 included, so no second process has to outlive
// the supervisor to end them. Whatever the programs start and leave behind comes to the supervisor
// as their subreaper, so that the unit's end waits for all of it. One wait serves the children's
// ends, the signals that stop the unit and a pipe a program answers on.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace supervisor {

// A program to start: its arguments (the first names it; without a folder it is looked up on PATH)
// and what its descriptors are. Standard input is /dev/null, standard output the supervisor's.
struct Launch {
  std::vector<std::string> argv;
  int errors = -1;                               // standard error; -1: the supervisor's own
  std::vector<std::pair<int, int>> descriptors;  // the supervisor's descriptor, and its number there
  // The stamper of the programs' standard error outlives the supervisor by the programs' last
  // words: it ends at its input's end, once they have all ended.
  bool endsWithSupervisor = true;
};

// What the wait saw: a child that ended (its wait status), a signal that stops the unit, the
// watched descriptor readable (or closed), or the deadline.
struct Event {
  enum class Kind { Ended, Stop, Readable, Deadline };
  Kind kind;
  pid_t pid = 0;
  int status = 0;
  int signal = 0;
};

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

class Children {
public:
  // From here on the supervisor is its programs' subreaper, and SIGINT, SIGTERM, SIGHUP and the
  // children's ends come only through Next.
  Children();
  ~Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;

  // The program's pid; -1 with errno when it could not be run (it then never ran).
  pid_t Start(const Launch& launch);
  // The next event, waiting at most until the deadline; `watched` is watched too when given.
  Event Next(Deadline deadline = {}, int watched = -1);
  // Every group asked to end (SIGTERM), in the order given, and what still runs of them made to
  // after a grace of 5 s; returns once every child has ended and been collected, `last` (the
  // stamper) included, which is left to end on its own for as long as the others take.
  void EndAll(const std::vector<pid_t>& groups, pid_t last);

private:
  // Collects every child that has ended; false when no child is left at all.
  bool Collect();
  // Waits, at most until the deadline, until no child is left; false when the deadline came first.
  bool WaitForNone(Deadline deadline);

  int m_signals = -1;  // signalfd of SIGCHLD and the stop signals
  std::deque<Event> m_ended;
};

// "SIGSEGV".
std::string SignalName(int signal);
// How a program ended, for the terminal: "Orvane was ended by signal SIGSEGV", "mcusim ended with
// status 1".
std::string EndedHow(const std::string& name, int status);
// The exit status a shell gives for that end: the program's own, or 128 and the signal.
int ExitCodeOf(int status);

}  // namespace supervisor
