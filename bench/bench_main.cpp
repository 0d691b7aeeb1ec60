// The main of every benchmark that needs nothing before its run.
#include "bench_run.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(&argc, argv); }
