// A small program of the device for the layer's tests, told what to do by its command line:
//   identity FILE          writes its command line and module path (UTF-8 lines) to FILE in the device root
//   exit N                 ends with exit code N
//   sleep                  waits until it is killed
//   single NAME            holds the named mutex NAME (writing holding-NAME) and waits (exit 3 when
//                          another copy holds it)
//   signal-event NAME DATA sets the named event NAME with DATA as its event data
//   take KIND NAME TAG     waits on the named semaphore (count 0) or auto-reset event NAME
//                          (KIND semaphore or event), writing waiting-TAG before and won-TAG after
//   release NAME           releases one unit of the named semaphore NAME
//   watch-event NAME FILE  holds the manual-reset named event NAME (writing watching-NAME), and
//                          appends each event data it sees to FILE, one line each
#include <windows.h>
#include "hu/device_path.h"
#include "hu/text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

void WaitForever() {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WaitForSingleObject(never, INFINITE);
}

}  // namespace

int main() {
  std::istringstream words(hu::ToUtf8(GetCommandLineW()));
  std::string verb;
  words >> verb;
  if (verb == "identity") {
    std::string file;
    words >> file;
    WCHAR module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::ofstream(hu::HostPath(file.c_str())) << hu::ToUtf8(GetCommandLineW()) << "\n" << hu::ToUtf8(module) << "\n";
    return 0;
  }
  if (verb == "exit") {
    int code = 0;
    words >> code;
    return code;
  }
  if (verb == "sleep") {
    WaitForever();
    return 0;
  }
  if (verb == "single") {
    std::string name;
    words >> name;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, hu::FromUtf8(name).c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mutex);
      return 3;
    }
    std::ofstream(hu::HostPath(("holding-" + name).c_str())) << "1";
    WaitForever();
    return 0;
  }
  if (verb == "signal-event") {
    std::string name;
    DWORD data = 0;
    words >> name >> data;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, hu::FromUtf8(name).c_str());
    SetEventData(event, data);
    SetEvent(event);
    CloseHandle(event);
    return 0;
  }
  if (verb == "take") {
    std::string kind, name, tag;
    words >> kind >> name >> tag;
    std::u16string wide = hu::FromUtf8(name);
    HANDLE object = kind == "semaphore" ? CreateSemaphoreW(nullptr, 0, 100, wide.c_str())
                                        : CreateEventW(nullptr, FALSE, FALSE, wide.c_str());
    std::ofstream(hu::HostPath(("waiting-" + tag).c_str())) << "1";
    if (WaitForSingleObject(object, INFINITE) != WAIT_OBJECT_0) return 1;
    std::ofstream(hu::HostPath(("won-" + tag).c_str())) << "1";
    return 0;
  }
  if (verb == "release") {
    std::string name;
    words >> name;
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 100, hu::FromUtf8(name).c_str());
    return ReleaseSemaphore(semaphore, 1, nullptr) ? 0 : 1;
  }
  if (verb == "watch-event") {
    std::string name, file;
    words >> name >> file;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, hu::FromUtf8(name).c_str());
    std::ofstream(hu::HostPath(("watching-" + name).c_str())) << "1";
    while (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) {
      const DWORD data = GetEventData(event);
      ResetEvent(event);
      std::ofstream(hu::HostPath(file.c_str()), std::ios::app) << data << "\n";
    }
    return 0;
  }
  return 100;
}
