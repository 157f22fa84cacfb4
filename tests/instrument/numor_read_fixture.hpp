// Small numor files of every layout, written from the block layouts the readers take, and a
// scratch directory per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_records.hpp"
#include "tests/instrument/numor_blocks_fixture.hpp"

namespace numor_fixture {

// A directory of its own for each test (tests run in parallel processes).
inline std::filesystem::path Scratch_Directory() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("numor_read_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A reader test: a scratch directory of its own, the error pair cleared and the header-only
// switch put back after each test.
class Numor_Read_Test : public testing::Test {
protected:
    void SetUp() override {
        LTMD_Instrument_Data::Clear_Instrument_Data_Error();
        dir = Scratch_Directory();
    }
    void TearDown() override {
        LTMD_Instrument_Data::Clear_Instrument_Data_Error();
        LTMD_Instrument_Data::Numor_Header_Only = false;
        std::filesystem::remove_all(dir);
    }
    std::string Save(const Numor_Writer& w, const std::string& name) {
        const std::string path = (dir / name).string();
        w.Write(path);
        return path;
    }
    std::filesystem::path dir;
};

// The first A block: instrument code in columns 1-4, then the header texts.
inline std::string A1_Text(const std::string& code) {
    std::string text = code;
    text.resize(4, ' ');
    text += "D19CYCLE  ";            // columns 5-14
    text += "17-Mar-26 10:22:33";   // columns 15-32
    text.resize(80, ' ');
    return text;
}

// Value v at 1-based position p of a block of n values, the others 0.
inline std::vector<double> Reals(int n, std::initializer_list<std::pair<int, double>> set) {
    std::vector<double> values(std::size_t(n), 0.0);
    for (auto [p, v] : set) values[std::size_t(p) - 1] = v;
    return values;
}
inline std::vector<int> Integers(int n, std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> values(std::size_t(n), 0);
    for (auto [p, v] : set) values[std::size_t(p) - 1] = v;
    return values;
}

// Cell j of frame k of the fixtures: a count that tells frame and cell apart.
inline int Cell_Count(int j, int k) { return 100 * k + j; }

// Header F1 of 50 values shared by the powder layouts: wavelength F1(18), scan start, step and
// width F1(36..38), set point, regulation, sample temperatures, voltmeter, field F1(46..50).
inline std::vector<double> Powder_F1() {
    return Reals(50, {{7, 12.5}, {18, 2.52}, {36, 10.0}, {37, 0.05}, {38, 80.0}, {46, 300.0}, {47, 301.5},
                      {48, 299.25}, {49, 1.5}, {50, 0.75}});
}

// P01: n_points points of 25 cells and 2 angles, all in I2 as records of 29 integers.
inline Numor_Writer Make_P01(int numor, int points) {
    Numor_Writer w;
    w.R(numor);
    w.A(A1_Text("P01"));
    w.A("Iron oxide at room temperature");
    w.S(0);
    w.I(Integers(31, {{4, 3}, {5, 2}, {7, points}, {24, 25}}));
    w.F(Powder_F1());
    std::vector<int> data;
    for (int k = 1; k <= points; ++k) {
        data.push_back(1000 * k);        // monitor
        data.push_back(2500 + k);        // time in ms
        data.push_back(20000 + 100 * k); // angle in millidegrees
        data.push_back(0);               // unused
        for (int j = 1; j <= 25; ++j) data.push_back(Cell_Count(j, k));
    }
    w.I(data);
    return w;
}

// P03: frames of 128 cells with one angle (time, monitor, total, angle in each F block).
inline Numor_Writer Make_P03(int numor, int frames, const std::string& code = "P03") {
    Numor_Writer w;
    w.R(numor);
    w.A(A1_Text(code));
    std::string a2 = "Silicon standard";
    a2.resize(72, ' ');
    a2 += "2theta";
    w.A(a2);
    w.I(Integers(31, {{4, 1}, {5, 1}, {7, frames}, {9, 2}, {24, 128}, {25, 11}, {31, 17}}));
    w.F(Powder_F1());
    for (int k = 1; k <= frames; ++k) {
        w.F({1000.0 * k, 5000.0 + k, 123456.0, 10000.0 + 50.0 * k});
        std::vector<int> cells;
        for (int j = 1; j <= 128; ++j) cells.push_back(Cell_Count(j, k));
        w.I(cells);
    }
    return w;
}

}  // namespace numor_fixture

namespace numor_fixture {

// Header of the single-crystal layouts: I1 with the sizes and the detector kind in I1(2),
// F1 with hkl, angles, UB (row by row), wavelength, scan and conditions.
inline void Sxtal_Header(Numor_Writer& w, const std::string& code, int numor, int frames, int angles, int pixels,
                         const std::string& scan_type = "omega", int detector = 2) {
    w.R(numor);
    w.A(A1_Text(code));
    std::string a2 = "Ho2Ti2O7 at 1.5 K";
    a2.resize(72, ' ');
    a2 += scan_type;
    w.A(a2);
    w.I(Integers(31, {{2, detector}, {4, 3}, {5, angles}, {7, frames}, {9, 1}, {24, pixels}, {25, 5}}));
    std::vector<double> f1(50, 0.0);
    for (int i = 1; i <= 50; ++i) f1[std::size_t(i) - 1] = i * 0.25;
    w.F(f1);
}

// Frame k's values: time (ms), monitor, total counts, then the angles (millidegrees).
inline std::vector<double> Sxtal_Frame_Values(int k, int angles) {
    std::vector<double> v = {1000.0 * k, 20000.0 + k, 300.0 + k};
    for (int a = 1; a <= angles; ++a) v.push_back(1000.0 * a + 10.0 * k);
    return v;
}

inline std::vector<int> Sxtal_Frame_Counts(int k, int pixels) {
    std::vector<int> v;
    for (int j = 1; j <= pixels; ++j) v.push_back(Cell_Count(j, k));
    return v;
}

// A whole-file single-crystal numor (P07, P08, P11): frame k in F(k+1) and I(k+1).
inline Numor_Writer Make_Sxtal(const std::string& code, int frames, int angles, int pixels,
                               const std::string& scan_type = "omega", int detector = 2) {
    Numor_Writer w;
    Sxtal_Header(w, code, 12345, frames, angles, pixels, scan_type, detector);
    for (int k = 1; k <= frames; ++k) {
        w.F(Sxtal_Frame_Values(k, angles));
        w.I(Sxtal_Frame_Counts(k, pixels));
    }
    return w;
}

// A frame file (P13): the header, then per frame an S block numbering it, its F and I blocks.
inline Numor_Writer Make_P13(int frames, int angles, int pixels) {
    Numor_Writer w;
    Sxtal_Header(w, "P13", 777, frames, angles, pixels, "");
    for (int k = 1; k <= frames; ++k) {
        w.S(k);
        w.F(Sxtal_Frame_Values(k, angles));
        w.I(Sxtal_Frame_Counts(k, pixels));
    }
    return w;
}

}  // namespace numor_fixture
