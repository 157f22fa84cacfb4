// Numors to pattern and image on a synthetic numor of a 64 x 1024 detector (65,536 cells) with
// up to 1,000 frames: the single-setting sum (P14), the scanning multidetector merge (P01, every
// cell a detector 0.005 degrees from the next, frames 0.005 degrees apart) and the detector
// image of every frame. The counter working_bytes is the peak of the memory allocated during one
// call beyond what was held before it (the numor itself is outside), result pattern included;
// it should not grow with the number of frames.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_pattern.hpp"

namespace {

// Bytes now held through the operators below, and the highest that figure has reached since a
// benchmark last reset it. Both are atomic because the operators serve every thread of the
// process.
std::atomic<long long> current_bytes{0};
std::atomic<long long> peak_bytes{0};

// Sizes come from malloc_usable_size, the block's real size, so that Count_Release can take off
// the same amount without being told what was asked for.
void Count_Allocation(void* p) {
    if (!p) return;
    const long long now = current_bytes += (long long)malloc_usable_size(p);
    long long peak = peak_bytes.load();
    // A failed exchange reloads peak with the current value, so the loop ends either when now is
    // stored or when another thread has stored something at least as high.
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
}

void Count_Release(void* p) {
    if (p) current_bytes -= (long long)malloc_usable_size(p);
}

}  // namespace

// The replaced operators below pair malloc with free themselves; g++ 12 takes the free inside
// operator delete for a mismatch with operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // malloc(0) may return null, which the next line would turn into bad_alloc, so an empty
    // request takes one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Count_Allocation(p);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    // The size is read from the block itself, so the count must come before the free.
    Count_Release(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

using namespace LTMD_Instrument_Data;
using LTMD_Diffraction_Patterns::Diffraction_Pattern;

namespace {

constexpr int Horizontal = 1024;
constexpr int Vertical = 64;
constexpr int Cells = Horizontal * Vertical;
constexpr float Angle_Step = 0.005f;

// One synthetic numor per instrument and number of frames, built once.
const Powder_Numor_Record& Synthetic_Numor(const char* instrument, int frames) {
    static std::map<std::pair<std::string, int>, Powder_Numor_Record> made;
    // try_emplace leaves an existing record alone and reports fresh as false, so only the first
    // request for a pair fills it. References handed out earlier stay valid because a map does not
    // move its entries.
    auto [it, fresh] = made.try_emplace({instrument, frames});
    Powder_Numor_Record& r = it->second;
    if (!fresh) return r;
    Init_Powder_Numor(r, 3, Cells, frames);
    r.Numor = 100001;
    r.Instrument = instrument;
    r.Title = "synthetic";
    r.Wavelength = 2.41f;
    r.Scan_Values = {2.0f, 0.1f, 0.0f};
    r.Monitor = 1.0e5f;
    r.Count_Time = 60.0f;
    for (int p = 0; p < frames; ++p) {
        r.Per_Frame_Values(0, p) = 1.0f;
        r.Per_Frame_Values(1, p) = 1.0e4f + float(p % 13);
        r.Per_Frame_Values(2, p) = 340.0f + float(p) * Angle_Step;
        std::span<float> c = r.Counts.Column(p);
        // Whole counts from 100 to 599 that vary with cell and frame: cell 10 of frame 5 gets (70
        // + 15) % 500 + 100 = 185.
        for (int i = 0; i < Cells; ++i) c[std::size_t(i)] = float((i * 7 + p * 3) % 500 + 100);
    }
    return r;
}

const Detector_Calibration_Record& Multidetector_Calibration() {
    static Detector_Calibration_Record cal = [] {
        Detector_Calibration_Record c;
        c.Instrument = "P01";
        c.Num_Detectors = Cells;
        c.Num_Cells = 1;
        c.Positions.resize(Cells);
        // Cell 200 lies at -1.0 and the last one at -327.675. One step down the cells cancels one
        // frame's advance (340.005 - 0.005 = 340.000), so frames overlap on a common grid. The
        // test for cell 0 avoids a negative zero.
        for (int d = 0; d < Cells; ++d) c.Positions[std::size_t(d)] = d == 0 ? 0.0f : -Angle_Step * float(d);
        c.Efficiencies.Allocate(1, Cells, 1.0f);
        c.Active.Allocate(1, Cells, 1);
        return c;
    }();
    return cal;
}

void Report(benchmark::State& state, long long working) {
    state.counters["frames"] = double(state.range(0));
    state.counters["working_bytes"] = double(working);
    state.counters["input_bytes"] = double(std::size_t(Cells) * std::size_t(state.range(0)) * sizeof(float));
}

void BM_Summed_Numor_To_Pattern(benchmark::State& state) {
    const std::vector<Powder_Numor_Record> list = {Synthetic_Numor("P14", int(state.range(0)))};
    const std::vector<bool> active = {true};
    long long working = 0;
    for (auto _ : state) {
        const long long before = current_bytes.load();
        // Count_Allocation only raises the peak, so it is brought down to the present level before
        // each call; otherwise an earlier high, such as the building of the numor, would be
        // counted.
        peak_bytes = before;
        // Made inside the loop so that its storage counts, and freed at the end of the iteration,
        // after the peak has been read.
        Diffraction_Pattern pattern;
        Numors_To_Powder_Pattern(list, 1, active, pattern);
        benchmark::DoNotOptimize(pattern.Y.data());
        working = std::max(working, peak_bytes.load() - before);
        if (Instrument_Data_Error) state.SkipWithError(Instrument_Data_Error_Message.c_str());
    }
    Report(state, working);
}

void BM_Multidetector_Merge(benchmark::State& state) {
    const std::vector<Powder_Numor_Record> list = {Synthetic_Numor("P01", int(state.range(0)))};
    const std::vector<bool> active = {true};
    const Detector_Calibration_Record& cal = Multidetector_Calibration();
    long long working = 0;
    int points = 0;
    for (auto _ : state) {
        const long long before = current_bytes.load();
        peak_bytes = before;
        Diffraction_Pattern pattern;
        Numors_To_Powder_Pattern(list, 1, active, pattern, std::nullopt, std::nullopt, &cal);
        benchmark::DoNotOptimize(pattern.Y.data());
        points = pattern.Point_Count;
        working = std::max(working, peak_bytes.load() - before);
        if (Instrument_Data_Error) state.SkipWithError(Instrument_Data_Error_Message.c_str());
    }
    Report(state, working);
    state.counters["points"] = points;
}

void BM_Detector_Images_Of_All_Frames(benchmark::State& state) {
    const int frames = int(state.range(0));
    const Powder_Numor_Record& source = Synthetic_Numor("P14", frames);
    static Sxtal_Numor_Record numor;
    // The copy of the counts is kept between calls and made again only when the number of frames
    // changes.
    if (numor.Num_Frames != frames) {
        Init_Sxtal_Numor(numor);
        numor.Num_Pixels = Cells;
        numor.Num_Frames = frames;
        numor.Counts = source.Counts;
    }
    Current_Instrm.horiz_pixels = Horizontal;
    Current_Instrm.vert_pixels = Vertical;
    Current_Instrm.alphas.Allocate(Horizontal, Vertical, 0.9f);
    long long working = 0;
    for (auto _ : state) {
        const long long before = current_bytes.load();
        peak_bytes = before;
        // One image of 65,536 floats, 262,144 bytes, serves all frames, so its share of the peak
        // is the same for 250 frames as for 1,000.
        LTMD::Matrix<float> image(Horizontal, Vertical);
        double total = 0.0;
        for (int f = 1; f <= frames; ++f) {
            Detector_Image_From_Frame(f, 1, numor, image, true);
            // Reading one pixel per frame makes the result used; the remainders keep the indices
            // inside the image, frame 1000 reading (1000, 40).
            total += image(f % Horizontal, f % Vertical);
        }
        benchmark::DoNotOptimize(total);
        working = std::max(working, peak_bytes.load() - before);
        if (Instrument_Data_Error) state.SkipWithError(Instrument_Data_Error_Message.c_str());
    }
    Report(state, working);
    // Frames are the items, so the rate reported is frames per second.
    state.SetItemsProcessed(state.iterations() * frames);
}

}  // namespace

BENCHMARK(BM_Summed_Numor_To_Pattern)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multidetector_Merge)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Detector_Images_Of_All_Frames)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
