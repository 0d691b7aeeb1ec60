// Every benchmark's run: Google Benchmark's, with an exit code a script can trust. A figure that
// could not be measured is -1 (or its benchmark skipped with an error); the run then says which
// and ends with 1.
#pragma once

namespace bench {

// A figure that never came.
constexpr double kUnmeasured = -1;

int RunBenchmarks(int* argc, char** argv);

}  // namespace bench
