// Each thread counts its own starts, as COM does; nothing is shared between threads.
#include "win/com.h"

namespace {

struct ComThreadState {
  unsigned starts = 0;
  DWORD model = COINIT_MULTITHREADED;
};

thread_local ComThreadState t_com;

}  // namespace

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved || (dwCoInit != COINIT_MULTITHREADED && dwCoInit != COINIT_APARTMENTTHREADED)) return E_INVALIDARG;
  if (t_com.starts > 0 && t_com.model != dwCoInit) return RPC_E_CHANGED_MODE;
  t_com.model = dwCoInit;
  return t_com.starts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_com.starts > 0) --t_com.starts;
}
