// The share of the window server's connections, counted by program: a flood of processes of one
// program, or of many programs from outside the unit, never keeps the unit's programs out.
#include "platform/winserver/connection_share.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hu::desk::Refusal;
using winserver::ConnectionShare;

constexpr uint32_t kPerProgram = hu::desk::kMaxConnectionsPerProgram;
// The most connections that programs outside the unit's folder can hold together; the rest of the
// total stays free for the unit's own.
constexpr uint32_t kForeign = hu::desk::kMaxConnections - hu::desk::kConnectionsKeptForUnit;

TEST(ConnectionShare, ProcessesOfOneProgramShareItsPartAndEndedOnesCountAsOneProgram) {
  ConnectionShare share("/unit/bin");
  // Both names go through one share object, and the first still holds its full part when the empty
  // name starts, so the two are counted apart.
  for (const std::string program : {"/home/x/flood", ""}) {
    SCOPED_TRACE(program);
    for (uint32_t i = 0; i < kPerProgram; ++i) ASSERT_EQ(share.Admit(program), std::nullopt) << i;
    EXPECT_EQ(share.Admit(program), Refusal::ProgramShare);
    share.Release(program);
    EXPECT_EQ(share.Admit(program), std::nullopt) << "a connection given back is taken again";
  }
}

TEST(ConnectionShare, ProgramsFromElsewhereLeaveRoomForTheUnitsOwn) {
  ConnectionShare share("/unit/bin");
  // The name changes after every kPerProgram connections, so no single program passes its own part
  // and the refusal below can only come from the joint limit.
  for (uint32_t i = 0; i < kForeign; ++i)
    ASSERT_EQ(share.Admit("/tmp/flood" + std::to_string(i / kPerProgram)), std::nullopt) << i;
  EXPECT_EQ(share.Admit("/tmp/another"), Refusal::OthersShare);
  EXPECT_EQ(share.Admit("/unit/bin/other/winctl"), Refusal::OthersShare) << "only the folder itself is the unit's";
  for (const char* own : {"/unit/bin/Orvane", "/unit/bin/Kestrom", "/unit/bin/winctl"})
    EXPECT_EQ(share.Admit(own), std::nullopt) << own;
  // Starts at 3 because the three programs above hold one each; together with kForeign this fills
  // kMaxConnections exactly, so the next is refused as Full.
  for (uint32_t i = 3; i < hu::desk::kConnectionsKeptForUnit; ++i)
    ASSERT_EQ(share.Admit("/unit/bin/program" + std::to_string(i)), std::nullopt);
  EXPECT_EQ(share.Admit("/unit/bin/Lumora"), Refusal::Full);
  share.Release("/tmp/flood0");
  EXPECT_EQ(share.Admit("/unit/bin/Lumora"), std::nullopt) << "once another leaves";
}

}  // namespace
