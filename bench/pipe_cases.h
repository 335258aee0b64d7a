#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// The worked example from its seven field texts to the result line, and the same
// arithmetic on ready doubles; keystroke_bench.cpp runs them again after a repaint.
void workedExample(benchmark::State& state);
void bareLoop(benchmark::State& state);

} // namespace bench
