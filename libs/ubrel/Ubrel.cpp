// The library's exports over its one GpsPort record, which lives as long as the library is loaded.
#include "libs/ubrel/include/Ubrel.h"

#include "GpsPort.h"

#include <memory>

namespace {

// The record is made as the library loads. As it unloads, the port is closed, closed again if it
// still counts as open, and the record deleted; the exports then find no record and do nothing.
struct GpsPortRecord {
  std::unique_ptr<GpsPort> port = std::make_unique<GpsPort>();
  ~GpsPortRecord() {
    port->Close();
    port->CloseIfOpened();
    port.reset();
  }
};

GpsPortRecord g_record;

const int kGpsPortNumber = 16;
const DWORD kGpsBaud = 9600;
const BYTE kOne5StopBits = 1;

}  // namespace

bool OpenUbrelm(void) {
  if (!g_record.port) return false;
  Sleep(100);
  return g_record.port->Open(kGpsPortNumber, kGpsBaud, 0, 8, kOne5StopBits);
}

void CloseUbrelm(void) {
  if (g_record.port) g_record.port->Close();
}

void SetGpsWnd(HWND hWnd) {
  if (g_record.port) g_record.port->hWnd = hWnd;
}

void ActivateGps(void) {
  if (g_record.port) g_record.port->StartReader();
}

void DeactivateGps(void) {
  if (g_record.port) g_record.port->StopReader();
}
