/*
 * Owns the one running stack and the lock that guards it. Init loads settings and scenario, then
 * creates a Running with the pump, the phone and the control socket; Shutdown takes it apart.
 * Control lines are answered here for the log and scenario verbs, and others go on to PhoneControl
 * under the lock. Drain lets a caller wait until the events posted so far have been delivered.
 */
#include "Stack.h"

#include <windows.h>
#include "EventPump.h"
#include "LogText.h"
#include "PhoneControl.h"
#include "Settings.h"
#include "sim/bt/common/AddressText.h"
#include "sim/bt/common/ControlSocket.h"
#include "sim/bt/common/TextWords.h"
#include "sim/bt/include/btsim_control.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>

namespace btsim {

namespace {

// Member order matters: phone keeps references to settings and pump, so it is built after them and
// destroyed before them.
struct Running {
  Running(Settings s, Scenario phone, BT_EVENT_CALLBACK confirm, BT_EVENT_CALLBACK indicate, std::mutex& lock)
      : settings(std::move(s)), pump(lock, confirm, indicate), phone(settings, std::move(phone), pump) {}

  Settings settings;
  EventPump pump;
  PhoneSim phone;
  ControlSocket socket;
};

// Read and changed with Stack::Lock() held; null means that no stack runs.
Running* g_running = nullptr;

// The radio's address, where the system keeps it for every program to read.
void PublishAddress(uint64_t address) {
  HKEY key = nullptr;
  // If the key cannot be opened, the address is not published and the stack starts all the same.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\Transports\\BDADDR", 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  static const char16_t* const kNames[] = {u"BD_ADDR_5", u"BD_ADDR_4", u"BD_ADDR_3",
                                           u"BD_ADDR_2", u"BD_ADDR_1", u"BD_ADDR_0"};
  for (int i = 0; i < 6; ++i) {
    // The highest of the six bytes goes first: 0x112233445566 puts 0x11 in BD_ADDR_5 and 0x66 in
    // BD_ADDR_0.
    const DWORD value = static_cast<DWORD>(address >> (8 * (5 - i)) & 0xFF);
    RegSetValueExW(key, kNames[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  RegCloseKey(key);
}

// The common way out for each failure in Init, which holds the lock, so g_running can be read
// here.
uint32_t Refuse(const std::string& args, const std::string& error) {
  std::fprintf(stderr, "btsim: the phone's stack did not start: %s\n", error.c_str());
  // A stack that runs already answers `btsim ctl` itself.
  if (!g_running) ControlSocket::NoteRefusal(ControlSocket::PathFromEnvironment(), error);
  Log().Write("error " + error);
  Log().Write("call BM_Init " + args + " -> FAILED");
  return BT_STATUS_FAILED;
}

std::string LogReply(const std::vector<std::string>& words) {
  if (words.size() > 2) return "error: usage: log [COUNT|all]";
  std::optional<uint32_t> count = 100;
  if (words.size() == 2) count = words[1] == "all" ? UINT32_MAX : ParseCount(words[1]);
  if (!count) return "error: bad count '" + words[1] + "'";
  std::string text = "ok\n" + Log().Tail(*count);
  // With no log lines this removes the line end after "ok", which leaves a plain "ok".
  text.pop_back();  // the reply's own line end follows
  return text;
}

}  // namespace

std::mutex& Stack::Lock() {
  // Allocated once and never freed, so the lock remains usable while static objects are destroyed
  // at exit.
  static auto* lock = new std::mutex;
  return *lock;
}

// The pointer is good only while the caller holds the lock, since Shutdown may delete the phone
// afterwards.
PhoneSim* Stack::Phone() { return g_running ? &g_running->phone : nullptr; }

// A count is always written, even 0, while a status is written only when it is not OK.
std::string Stack::CallLine(const char* name, const std::string& args, uint32_t result, Result kind) {
  std::string line = std::string("call ") + name;
  if (!args.empty()) line += " " + args;
  if (kind == Result::Count)
    line += " -> " + std::to_string(result);
  else if (result != BT_STATUS_OK)
    line += " -> " + Value(result);
  return line;
}

uint32_t Stack::Init(BT_EVENT_CALLBACK confirm, BT_EVENT_CALLBACK indicate, const std::string& args) {
  std::lock_guard<std::mutex> guard(Lock());
  if (g_running) return Refuse(args, "the stack runs already");
  SettingsResult settings = LoadSettings();
  if (!settings.settings) return Refuse(args, settings.error);
  // Opened before the scenario loads, so that a scenario error comes after the log file is set up.
  Log().OpenFile(settings.settings->logPath);
  ScenarioResult phone = LoadScenario(settings.settings->scenarioPath);
  if (!phone.scenario) return Refuse(args, phone.error);

  // Written before the next statement moves the settings and the scenario away.
  Log().Write("start " + phone.scenario->file + " phone " + Quoted(phone.scenario->name) + " " +
              FormatAddress(phone.scenario->address) + " unit " + Quoted(settings.settings->name) + " " +
              FormatAddress(settings.settings->address));
  g_running = new Running(std::move(*settings.settings), std::move(*phone.scenario), confirm, indicate, Lock());
  PublishAddress(g_running->settings.address);
  Log().Write("call BM_Init " + args);
  if (const std::string path = ControlSocket::PathFromEnvironment(); !path.empty()) {
    // A socket that fails to start is logged but does not fail Init. The callback takes the lock
    // that Init still holds, so a line served on another thread waits until Init returns.
    const std::string error = g_running->socket.Start(path, [](std::string_view line) { return Control(line); });
    if (!error.empty()) Log().Write("error no control socket: " + error);
  }
  return BT_STATUS_OK;
}

// Detaches the stack under the lock but stops it with the lock released: a control line in
// progress may need the lock to finish. The socket stops before the pump, so no new verb posts
// events, and the log closes last to take the "stop" line. A second call finds nothing and
// returns.
void Stack::Shutdown() {
  std::unique_ptr<Running> running;
  {
    std::lock_guard<std::mutex> guard(Lock());
    running.reset(g_running);
    g_running = nullptr;
  }
  if (!running) return;
  running->socket.Stop();
  running->pump.Stop();
  Log().Write("stop");
  Log().CloseFile();
}

std::string Stack::Control(std::string_view line) {
  const std::vector<std::string> words = Words(line);
  // Answered without the lock or a running stack, so the log can be read after a refused start or
  // a shutdown.
  if (!words.empty() && words[0] == "log") return LogReply(words);
  std::lock_guard<std::mutex> guard(Lock());
  if (!g_running) return "error: the stack is not running";
  std::string reply;
  if (!words.empty() && words[0] == "scenario") {
    ScenarioResult phone;
    if (words.size() != 2)
      reply = "error: usage: scenario FILE";
    else
      phone = LoadScenario(ResolveScenario(words[1], g_running->settings.file));
    // The phone is replaced only after the new scenario has loaded, so a bad file leaves the
    // current one in place. A usage error has already filled reply and skips both branches.
    if (phone.scenario) {
      g_running->phone.Replace(std::move(*phone.scenario));
      reply = "ok";
    } else if (reply.empty()) {
      reply = "error: " + phone.error;
    }
  } else {
    reply = PhoneControl(g_running->phone, words);
    // A state query changes nothing and is left out of the log.
    if (!words.empty() && words[0] == "state") return reply;
  }
  // Under the lock: the line comes before the events the verb caused.
  std::string text = "ctl";
  for (const std::string& word : words) text += " " + word;
  // A reply that starts with "ok" logs just the words; any other reply is appended after the
  // arrow.
  Log().Write(reply.rfind("ok", 0) == 0 ? text : text + " -> " + reply);
  return reply;
}

// The caller must not hold the lock, which is taken here and released during each wait.
void Stack::Drain() {
  std::unique_lock<std::mutex> lock(Lock());
  Running* const running = g_running;
  if (!running) return;
  // The pump runs its timers only once no event waits, and with the lock, after the last callback
  // returned: a timer due now marks the end of every event posted before it.
  auto drained = std::make_shared<bool>(false);
  // Shared with the timer's function, which may still exist after this call has returned. Shutdown
  // does not signal this condition, so the wait below wakes every 50 ms to see whether the stack
  // has gone.
  auto done = std::make_shared<std::condition_variable>();
  running->pump.After(0, [drained, done] {
    *drained = true;
    done->notify_all();
  });
  // A stack stopped meanwhile drops the timer: its events are gone too.
  while (!*drained && g_running == running) done->wait_for(lock, std::chrono::milliseconds(50));
}

// --- btsim_control.h ----------------------------------------------------------------------------

std::string Control(std::string_view line) { return Stack::Control(line); }
std::vector<std::string> LogLines() { return Log().Lines(); }
void ClearLog() { Log().Clear(); }
void Shutdown() { Stack::Shutdown(); }
void Drain() { Stack::Drain(); }

}  // namespace btsim
