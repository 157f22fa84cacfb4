// The uniform generator, its seeds, the seed prompt and the module's error pair.
#include "library/random/random_generators.hpp"
#include "library/random/random_internal.hpp"

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Random_Generators {

namespace {

// The generator of each thread: every thread starts from the same seeds, so that a job draws
// the same numbers on any thread as alone in its process.
thread_local std::array<int, Random_Seed_Size> loaded_seeds{0, 5489};
thread_local std::mt19937_64 engine(5489u);

std::uint64_t Engine_Seed(const std::array<int, Random_Seed_Size>& seeds) {
    return (std::uint64_t(std::uint32_t(seeds[0])) << 32) | std::uint64_t(std::uint32_t(seeds[1]));
}

// A list read that left a seed without a value ("1,," or a "/") gives no seeds.
runtime::Io_Result Every_Seed_Given(runtime::Io_Result r, const std::vector<bool>& nulls) {
    for (bool null : nulls)
        if (null && r.ok()) r = runtime::Io_Result{runtime::Io_Result::Bad_Value, "a seed has no value"};
    return r;
}

// Reads n integers in free format from standard input, across as many lines as they take.
runtime::Io_Result Read_Standard_Input(std::array<int, Random_Seed_Size>& seeds) {
    std::string text, line;
    long long number = 0;
    // Each line in bounded pieces: a line over the run-time's limit is refused, not held.
    for (runtime::Line_Read read; (read = runtime::Read_Bounded_Line(std::cin, line, runtime::Longest_Line)) != runtime::Line_Read::End;) {
        ++number;
        if (read == runtime::Line_Read::Too_Long)
            return runtime::Io_Result{runtime::Io_Result::Line_Too_Long,
                                      runtime::Long_Line_Text("the standard input", number, runtime::Longest_Line)};
        text += line;
        text += '\n';
        std::vector<bool> nulls;
        std::array<int, Random_Seed_Size> trial = seeds;
        runtime::Io_Result r = runtime::Read_List_Nulls(text, nulls, trial);
        if (r.iostat > 0) return r;
        if (r.ok()) {
            seeds = trial;
            return Every_Seed_Given(r, nulls);
        }
    }
    return runtime::Io_Result{runtime::Io_Result::End_Of_File, "end of file on standard input"};
}

}  // namespace

namespace detail {

void Set_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Random_Error, Random_Error_Message, message, Error_Message_Length);
}

}  // namespace detail

void Clear_Random_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Random_Error, Random_Error_Message); }

void Set_Random_Seeds(std::span<const int> seeds) {
    for (std::size_t i = 0; i < loaded_seeds.size(); ++i) loaded_seeds[i] = i < seeds.size() ? seeds[i] : 0;
    engine.seed(Engine_Seed(loaded_seeds));
}

std::array<int, Random_Seed_Size> Random_Seeds() { return loaded_seeds; }

float Uniform_Random_Draw() {
    // 24 bits fill a float's significand, so every u is exact and strictly below 1.
    return static_cast<float>(engine() >> 40) * 0x1.0p-24f;
}

void Seed_Random_Generator(std::optional<int> input_unit, std::optional<int> output_unit) {
    const int in = input_unit.value_or(5);
    const int out = output_unit.value_or(runtime::Output_Unit);
    Clear_Random_Error();
    runtime::Write(runtime::Output_Unit, "(A,I2,A)", " Enter ", Random_Seed_Size, " integers for random no. seeds: ");
    std::array<int, Random_Seed_Size> seeds{};
    runtime::Io_Result r;
    if (in == 5 && !runtime::Is_Connected(5)) {
        r = Read_Standard_Input(seeds);
    } else {
        std::vector<bool> nulls;
        r = Every_Seed_Given(runtime::Read_List_Nulls(in, nulls, seeds), nulls);
    }
    if (!r.ok()) {
        detail::Set_Error(" Error reading the random no. seeds: " + r.message);
        return;
    }
    runtime::Write(out, "(A,(7I10))", " Random no. seeds: ", seeds);
    Set_Random_Seeds(seeds);
}

}  // namespace LTMD_Random_Generators
