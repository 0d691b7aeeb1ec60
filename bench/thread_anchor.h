// The anchor of the benchmarks whose path hands work from thread to thread, measured in the same
// run as they are: one round trip between two threads over a condition variable.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Nanoseconds of one round trip, over that many.
inline double AnchorRoundTripNs(int roundTrips = 20000) {
  std::mutex lock;
  std::condition_variable wake;
  int turn = 0;  // even: the pinger's, odd: the ponger's
  std::thread ponger([&] {
    std::unique_lock<std::mutex> guard(lock);
    for (int i = 0; i < roundTrips; ++i) {
      wake.wait(guard, [&] { return turn % 2 == 1; });
      ++turn;
      wake.notify_one();
    }
  });
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_lock<std::mutex> guard(lock);
    for (int i = 0; i < roundTrips; ++i) {
      ++turn;
      wake.notify_one();
      wake.wait(guard, [&] { return turn % 2 == 0; });
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ponger.join();
  return std::chrono::duration<double, std::nano>(elapsed).count() / roundTrips;
}
