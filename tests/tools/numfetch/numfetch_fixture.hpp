// Shared by numfetch's tests: a scratch directory entered for each test, the program's state of
// a new run, the console lines captured, and synthetic numors of the layouts the library's
// readers take (P02, P03 and a single-crystal area detector).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/patterns/pattern_record.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/instrument/numor_blocks_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace numfetch_test {

namespace fs = std::filesystem;
using numor_fixture::Numor_Writer;

// Every test in a scratch directory of its own, entered; the program state of a new run; the
// console messages in the program's own lines; no answer waiting on the console.
class Numfetch_Test : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::make_unique<test_support::Scratch_Directory>(
            std::string("numfetch_") + info->test_suite_name() + "_" + info->name(), true);
        Numfetch::Reset_Numfetch_Options();
        Numfetch::Reset_P03_Tables();
        Numfetch::Install_Numfetch_Messages();
        Numfetch::State().Log_Unit = -1;
        Numfetch::State().Buffer_List_Unit = -1;
        Numfetch::State().Numors_Read = 0;
        Numfetch::State().Powder_Numors.clear();
        Numfetch::State().Sxtal_Numors.clear();
        console_.str("");
        console_.clear();
        Numfetch::State().Console_Input = &console_;
        LTMD_Instrument_Data::Clear_Instrument_Data_Error();
        LTMD_Instrument_Data::Current_Orientation = {};
        LTMD_Diffractometer_Angles::Area_Detector_Values = {};
        LTMD_Diffractometer_Angles::Area_Detector_Values_Set = false;
        LTMD_Diffraction_Patterns::Clear_Pattern_Error();
    }
    void TearDown() override {
        Numfetch::State().Console_Input = nullptr;
        LTMD_Messages::Console_Flavour = {};
        dir_.reset();
    }
    const fs::path& Dir() const { return dir_->path(); }
    // The answers the console will give, one per line.
    void Answer(const std::string& text) {
        console_.str(text);
        console_.clear();
    }

    // Standard output of the call.
    template <class F>
    std::string Screen(F&& call) {
        testing::internal::CaptureStdout();
        call();
        runtime::Flush(runtime::Output_Unit);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

private:
    std::unique_ptr<test_support::Scratch_Directory> dir_;
    std::istringstream console_;
};

inline std::string A1_Text(const std::string& code) {
    std::string text = code;
    text.resize(4, ' ');
    text += "QXFCYCLE  17-Mar-26 10:22:33";
    text.resize(80, ' ');
    return text;
}

inline std::vector<int> Integers(int n, std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> values(std::size_t(n), 0);
    for (auto [p, v] : set) values[std::size_t(p) - 1] = v;
    return values;
}

// A P02 numor of the first layout: wavelength F1(18), scan start F1(7), temperatures F1(46..48);
// frame values time (ms), monitor, total counts; counts of `cells` cells from a seed.
inline Numor_Writer Make_P02(int numor, int cells, double monitor, double temperature, unsigned seed,
                             double wavelength = 1.594, double start = 5.0) {
    Numor_Writer w;
    w.R(numor);
    w.A(A1_Text("P02"));
    w.A("Synthetic Y2O3 pattern");
    w.S(0);
    w.I(Integers(31, {{4, 1}, {5, 0}, {9, 4}, {24, cells}}));
    std::vector<double> f1(50, 0.0);
    f1[6] = start;
    f1[17] = wavelength;
    f1[45] = temperature + 0.5;
    f1[46] = temperature + 0.25;
    f1[47] = temperature;
    w.F(f1);
    w.F({60000.0, monitor, 1.0e5});
    std::vector<int> counts;
    unsigned x = seed;
    for (int j = 0; j < cells; ++j) {
        x = x * 1103515245u + 12345u;
        counts.push_back(int(100 + (x >> 16) % 900));
    }
    w.I(counts);
    return w;
}

// A P03 numor: frames of 16384 counts (64 tube pairs in readout order), with per-frame time,
// monitor, total and the 2theta of tube 128 (millidegrees in the file).
inline Numor_Writer Make_P03_Frames(int numor, const std::vector<double>& tube_128_angles, const std::vector<double>& monitors,
                                    int (*count)(int value, int frame), double temperature = 300.0) {
    Numor_Writer w;
    w.R(numor);
    w.A(A1_Text("P03"));
    std::string a2 = "P03 silicon";
    a2.resize(72, ' ');
    a2 += "2theta";
    w.A(a2);
    const int frames = int(tube_128_angles.size());
    w.I(Integers(31, {{4, 1}, {5, 1}, {7, frames}, {24, Numfetch::P03_Frame_Pixels}}));
    std::vector<double> f1(50, 0.0);
    f1[17] = 1.5;
    f1[45] = temperature;
    f1[47] = temperature;
    w.F(f1);
    for (int f = 0; f < frames; ++f) {
        w.F({1000.0, monitors[std::size_t(f)], 0.0, 1000.0 * tube_128_angles[std::size_t(f)]});
        std::vector<int> counts(Numfetch::P03_Frame_Pixels);
        for (int v = 0; v < Numfetch::P03_Frame_Pixels; ++v) counts[std::size_t(v)] = count(v, f);
        w.I(counts);
    }
    return w;
}

// The program built for the tests, run in the current directory with the arguments and the
// console input; standard output in stdout.txt.
inline int Run_Numfetch(const std::vector<std::string>& args, const std::string& input = "\n") {
    return test_support::Run_Program(NUMFETCH_PROGRAM, args, input);
}

}  // namespace numfetch_test
