// A desktop's display server refuses a new connection for a moment when connections come and go
// fast (its queue of them is full, or it resets one it has not yet taken): a connection is asked
// for again a few times, a short while apart, before the desktop counts as not there.
#pragma once

#include <unistd.h>

namespace winserver {

inline constexpr int kDesktopConnectAttempts = 5;
inline constexpr useconds_t kDesktopConnectPauseUs = 50'000;

// What connect() gives, once it gives something that is not nothing, or after the last attempt.
template <class Connect>
auto ConnectDespiteRefusals(Connect connect) {
  for (int attempt = 1;; ++attempt) {
    auto connection = connect();
    if (connection || attempt == kDesktopConnectAttempts) return connection;
    usleep(kDesktopConnectPauseUs);
  }
}

}  // namespace winserver
