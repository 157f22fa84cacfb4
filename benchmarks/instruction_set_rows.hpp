// Benchmark rows held to each instruction set the processor has and the build compiled, so
// that a vector kernel's figures show what a machine without the widest vectors gets.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "hwy/targets.h"

namespace benchmark_support {

// Registers run(state) once per instruction set as "<name>_<set>", each row given its
// arguments by arguments(row); returns true (for a registering constant).
template <class Run, class Arguments>
bool Register_Per_Instruction_Set(const std::string& name, Run run, Arguments arguments) {
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        const std::string row = name + "_" + hwy::TargetName(target);
        arguments(benchmark::RegisterBenchmark(row.c_str(), [target, run](benchmark::State& state) {
            hwy::SetSupportedTargetsForTest(target);
            run(state);
            hwy::SetSupportedTargetsForTest(0);
        }));
    }
    return true;
}

}  // namespace benchmark_support
