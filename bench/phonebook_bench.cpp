// The phone book through its local files: 5,000 contacts of two numbers written, read back, and
// the last of them looked up by number (the walk a caller's name takes when the phone rings).
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/GVCardParser.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "hu/device_path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each benchmark fills a contacts manager through FillContacts before its timed loop, so building
// the records is not in the figures. The write and read runs use a manager of their own and a
// temporary device root, while the lookup works in memory on the manager that GPBMgrContext hands
// out.
constexpr int kContacts = 5000;

// Fills from the right and pads with zeros: Digits(42, 4) gives "0042". Digits of the value beyond
// the width are dropped from the left.
std::u16string Digits(int value, size_t width) {
  std::u16string text(width, u'0');
  for (size_t i = width; i-- > 0; value /= 10) text[i] = static_cast<char16_t>(u'0' + value % 10);
  return text;
}

// Must be constructed before any list is written or read, since it points the device root at a
// fresh folder. The destructor deletes that folder but leaves the device root set to it.
class DeviceRoot {
public:
  DeviceRoot() {
    char szTemplate[] = "/tmp/bt_bench_XXXXXX";
    m_root = mkdtemp(szTemplate);
    hu::SetDeviceRoot(m_root.string());
  }
  ~DeviceRoot() { std::filesystem::remove_all(m_root); }

private:
  std::filesystem::path m_root;
};

// Clears the manager first, so it ends with exactly kContacts records whatever it held. Names,
// numbers and display keys all derive from the index, so no two records share one.
void FillContacts(GPBMgrCommon& mgr) {
  mgr.RemoveAll();
  for (int i = 0; i < kContacts; ++i) {
    GPBRecord* pRecord = mgr.NewRecord(0);
    std::u16string name = u"Contact \u5F20" + Digits(i, 4);
    std::u16string cell = u"13800" + Digits(i, 6);
    std::u16string work = u"010-" + Digits(i, 8);
    pRecord->AddField(PB_FIELD_NAME, name.c_str());
    pRecord->AddField(PB_FIELD_CELL, cell.c_str());
    pRecord->AddField(PB_FIELD_WORK, work.c_str());
    pRecord->SetDisplayKey(work.c_str());
  }
}

void BM_WriteContacts(benchmark::State& state) {
  DeviceRoot root;
  GPBMgrContact mgr;
  FillContacts(mgr);
  GVCardWriter writer;
  for (auto _ : state) {
    if (PBWriteLocalList(writer, E_PB_CONTACT, mgr) != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteContacts)->Unit(benchmark::kMillisecond);

void BM_ReadContacts(benchmark::State& state) {
  DeviceRoot root;
  GPBMgrContact mgr;
  FillContacts(mgr);
  GVCardWriter writer;
  PBWriteLocalList(writer, E_PB_CONTACT, mgr);
  GVCardParser parser;
  GVCardIndex index;
  for (auto _ : state) {
    // The clearing is timed together with the read.
    mgr.RemoveAll();
    PBReadLocalList(parser, index, E_PB_CONTACT, mgr);
  }
  // Checks what the last iteration left in the list, as the result of each read is not looked at.
  if (mgr.GetCount() != kContacts) state.SkipWithError("read back the wrong number of contacts");
}
BENCHMARK(BM_ReadContacts)->Unit(benchmark::kMillisecond);

void BM_FindContactByNumber(benchmark::State& state) {
  GPBMgrCommon& mgr = *GPBMgrContext::GetContactMgr();
  FillContacts(mgr);
  // Must match the cell number built in FillContacts: index 4999 gives "13800004999".
  std::u16string last = u"13800" + Digits(kContacts - 1, 6);
  for (auto _ : state) {
    GPBRecord* pRecord = FindContactByNumber(last.c_str());
    benchmark::DoNotOptimize(pRecord);
    if (!pRecord) state.SkipWithError("not found");
  }
  // This manager outlives the benchmark, so its contacts are removed here.
  mgr.RemoveAll();
}
BENCHMARK(BM_FindContactByNumber)->Unit(benchmark::kMillisecond);

}  // namespace
