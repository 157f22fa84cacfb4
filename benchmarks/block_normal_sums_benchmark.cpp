// The normal-equation sums of one block of points (Block_Normal_Sums), on its own: a block of
// 256 points, as the threaded profile pass forms it, over 20 to 100 active parameters.
//
// The rows are filled as a constant-wavelength block's are: every point moves the scale, the
// background and the pattern's zero (the first columns), and each point a run of the
// remaining parameters (the reflections in its window), so that about a third of the entries
// of a row are zero, as the kernel sees them. Reported: the time of one block, and
// multiply_adds, the updates of the upper triangle and the vector the block makes (points x
// count (count + 3) / 2), per second. The rows held to each instruction set the processor has
// show what a machine without the widest vectors gets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchmarks/instruction_set_rows.hpp"
#include "refinement/cycle/block_normal_sums.hpp"

namespace {

constexpr int Points = 256;

struct Block {
    std::vector<float> rows, weight, residual, matrix, vector;
};

Block make_block(int count) {
    Block b;
    b.rows.assign(std::size_t(Points) * std::size_t(count), 0.0f);
    b.weight.resize(Points);
    b.residual.resize(Points);
    b.matrix.assign(std::size_t(count) * std::size_t(count), 0.0f);
    b.vector.assign(std::size_t(count), 0.0f);
    std::uint32_t s = 2463534242u;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) / float(1u << 24) - 0.5f;
    };
    const int common = count < 8 ? count : 8;
    const int run = (count - common) * 2 / 3;
    for (int p = 0; p < Points; ++p) {
        float* row = b.rows.data() + std::size_t(p) * std::size_t(count);
        for (int v = 0; v < common; ++v) row[v] = next();
        // the window's run of parameters slides across the block
        const int start = common + (count - common - run) * p / Points;
        for (int v = start; v < start + run; ++v) row[v] = next();
        b.weight[std::size_t(p)] = 1.0f / (400.0f + 100.0f * next());
        b.residual[std::size_t(p)] = 20.0f * next();
    }
    return b;
}

void BM_Block_Normal_Sums(benchmark::State& state) {
    const int count = int(state.range(0));
    Block b = make_block(count);
    for (auto _ : state) {
        Refinement_Cycle::Block_Normal_Sums(b.rows.data(), Points, count, b.weight.data(), b.residual.data(),
                                            b.matrix.data(), b.vector.data());
        benchmark::DoNotOptimize(b.matrix.data());
        benchmark::ClobberMemory();
    }
    const double updates = double(Points) * double(count) * double(count + 3) / 2.0;
    state.counters["multiply_adds"] =
        benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["points"] = Points;
}
BENCHMARK(BM_Block_Normal_Sums)->Arg(20)->Arg(50)->Arg(100);

const bool block_targets_registered = benchmark_support::Register_Per_Instruction_Set(
    "BM_Block_Normal_Sums", BM_Block_Normal_Sums, [](benchmark::internal::Benchmark* row) { row->Arg(100); });

}  // namespace
