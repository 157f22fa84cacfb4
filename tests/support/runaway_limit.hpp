// How long a test lets a piece of work take before it counts as work that does not end (a loop
// without bound, a read of an endless file). It is a guard, never a measure of speed (speed
// belongs in benchmarks/): far above what the slowest build, the sanitizers', takes on a machine
// whose every core is busy. What a test asserts about the size of the work is a count or a
// memory limit.
#pragma once

#include <chrono>

namespace test_support {

inline constexpr std::chrono::seconds Runaway_Limit{300};
inline constexpr double Runaway_Seconds = 300.0;

}  // namespace test_support
