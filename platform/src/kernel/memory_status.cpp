/*
 * Fills a MEMORYSTATUS from Linux's sysinfo, with the virtual figures repeating the physical ones.
 */
#include "win/kernel.h"

#include <sys/sysinfo.h>

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  struct sysinfo info = {};
  sysinfo(&info);
  const SIZE_T unit = info.mem_unit ? info.mem_unit : 1;
  const SIZE_T total = static_cast<SIZE_T>(info.totalram) * unit;
  const SIZE_T free = static_cast<SIZE_T>(info.freeram + info.bufferram) * unit;
  *status = {};
  status->dwLength = sizeof *status;
  // Percentage in use: with 1000 of 4000 free, 100 - 25 = 75; a total of 0 gives 0.
  status->dwMemoryLoad = total ? static_cast<DWORD>(100 - free * 100 / total) : 0;
  status->dwTotalPhys = total;
  status->dwAvailPhys = free < total ? free : total;
  status->dwTotalVirtual = status->dwTotalPhys;
  status->dwAvailVirtual = status->dwAvailPhys;
}
