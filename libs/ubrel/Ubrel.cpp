// The library's exports over its one GpsPort record, which lives as long as the library is loaded.
#include <memory>

#include "GpsPort.h"
#include "libs/ubrel/include/Ubrel.h"

namespace {

// Unloading the library destroys the record, which closes the port and ends the reader.
std::unique_ptr<GpsPort> g_pGpsPort = std::make_unique<GpsPort>();

const int kGpsPortNumber = 16;
const DWORD kGpsBaud = 9600;
const BYTE kOne5StopBits = 1;

}  // namespace

bool OpenUbrelm(void) {
  if (!g_pGpsPort) return false;
  Sleep(100);
  return g_pGpsPort->Open(kGpsPortNumber, kGpsBaud, 0, 8, kOne5StopBits);
}

void CloseUbrelm(void) {
  if (g_pGpsPort) g_pGpsPort->Close();
}

void SetGpsWnd(HWND hWnd) {
  if (g_pGpsPort) g_pGpsPort->hWnd = hWnd;
}

void ActivateGps(void) {
  if (g_pGpsPort) g_pGpsPort->StartReader();
}

void DeactivateGps(void) {
  if (g_pGpsPort) g_pGpsPort->StopReader();
}
