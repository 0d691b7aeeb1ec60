// The GPS library through a real pty on COM16: what reaches the window, how many reader threads
// run, and the library's exports.
#include "libs/ubrel/include/Ubrel.h"

#include "platform/testing/pty_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <sched.h>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

size_t ThreadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// A joined reader has returned, but its host thread leaves the process a moment later: wait for
// that, not for a time. A reader that never ends keeps this waiting, and the test runner's
// time-out reports it.
size_t ThreadCountAfterExits(size_t expected) {
  size_t count = ThreadCount();
  while (count > expected) {
    sched_yield();
    count = ThreadCount();
  }
  return count;
}

const UINT kChunkSeen = WM_APP + 1;
std::vector<Bytes>* g_pChunks = nullptr;

LRESULT CALLBACK GpsSpyProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == ON_GPS_RS_RECEIVE) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(w);
    g_pChunks->emplace_back(bytes, bytes + l);
    PostMessageW(hWnd, kChunkSeen, 0, 0);  // the sent message alone never ends a GetMessage
    return 0;
  }
  return DefWindowProcW(hWnd, msg, w, l);
}

class UbrelTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_pChunks = &m_chunks;
    WNDCLASSW wc{};
    wc.lpfnWndProc = GpsSpyProc;
    wc.lpszClassName = u"GpsSpy";
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, u"GpsSpy", u"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    m_nThreadsBefore = ThreadCount();
    SetGpsWnd(m_hWnd);
  }
  void TearDown() override {
    CloseUbrelm();
    ThreadCountAfterExits(m_nThreadsBefore);  // the next test counts from a settled process
    SetGpsWnd(NULL);
    DestroyWindow(m_hWnd);
    g_pChunks = nullptr;
  }

  // Handles what the reader sends until `count` bytes have arrived in all.
  Bytes ReceiveBytes(size_t count) {
    Bytes all;
    MSG m;
    for (;;) {
      all.clear();
      for (const Bytes& chunk : m_chunks) all.insert(all.end(), chunk.begin(), chunk.end());
      if (all.size() >= count || !GetMessageW(&m, NULL, 0, 0)) return all;
      DispatchMessageW(&m);
    }
  }

  hu::testing::PtyPair m_line{16};
  HWND m_hWnd = NULL;
  size_t m_nThreadsBefore = 0;
  std::vector<Bytes> m_chunks;
};

TEST_F(UbrelTest, ABurstArrivesInChunksOfAtMost512Bytes) {
  ASSERT_TRUE(OpenUbrelm());
  Bytes burst(700);
  for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<unsigned char>(i * 7);
  m_line.Send(burst);
  EXPECT_EQ(ReceiveBytes(burst.size()), burst);
  ASSERT_GE(m_chunks.size(), 2u);
  for (const Bytes& chunk : m_chunks) EXPECT_LE(chunk.size(), 512u);
}

TEST_F(UbrelTest, OneReaderWhateverStartsItAndCloseLeavesNone) {
  ASSERT_TRUE(OpenUbrelm());
  const size_t oneReader = m_nThreadsBefore + 1;
  EXPECT_EQ(ThreadCount(), oneReader);
  EXPECT_TRUE(OpenUbrelm());  // already open: nothing more starts
  ActivateGps();              // the reader that opening started is the one reader
  EXPECT_EQ(ThreadCount(), oneReader);

  DeactivateGps();
  EXPECT_EQ(ThreadCountAfterExits(m_nThreadsBefore), m_nThreadsBefore);
  ActivateGps();
  EXPECT_EQ(ThreadCount(), oneReader);
  m_line.Send({'$', 'G'});
  EXPECT_EQ(ReceiveBytes(2), (Bytes{'$', 'G'}));

  CloseUbrelm();
  EXPECT_EQ(ThreadCountAfterExits(m_nThreadsBefore), m_nThreadsBefore);
  ActivateGps();  // the port is closed: nothing starts
  EXPECT_EQ(ThreadCount(), m_nThreadsBefore);
}

TEST_F(UbrelTest, ClosingWhileTheReaderSendsToThisThread) {
  ASSERT_TRUE(OpenUbrelm());
  m_line.Send({'$'});
  CloseUbrelm();  // the reader may be waiting for this thread inside its send: no deadlock
  EXPECT_EQ(ThreadCountAfterExits(m_nThreadsBefore), m_nThreadsBefore);
}

TEST(UbrelOpen, MissingPortFailsAndStartsNothing) {
  hu::testing::PtyPair line(3);
  const size_t before = ThreadCount();
  EXPECT_FALSE(OpenUbrelm());
  EXPECT_EQ(ThreadCount(), before);
}

// The library this test runs on, by the name it links it with; its file is the one the loader found.
TEST(UbrelExports, ExactlyTheFiveFunctions) {
  void* lib = dlopen("libubrel.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"OpenUbrelm", "CloseUbrelm", "SetGpsWnd", "ActivateGps", "DeactivateGps"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  link_map* loaded = nullptr;
  ASSERT_EQ(dlinfo(lib, RTLD_DI_LINKMAP, &loaded), 0);
  const std::string file = loaded->l_name;
  ASSERT_TRUE(std::filesystem::path(file).is_absolute()) << file;

  dlclose(lib);

  // Every other defined dynamic symbol would be an export too.
  std::set<std::string> exported;
  FILE* nm = popen(("nm -D --defined-only --format=just-symbols '" + file + "'").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  char line[256];
  while (fgets(line, sizeof line, nm)) exported.insert(std::string(line, strcspn(line, "\n")));
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_EQ(exported,
            (std::set<std::string>{"ActivateGps", "CloseUbrelm", "DeactivateGps", "OpenUbrelm", "SetGpsWnd"}));
}

}  // namespace
