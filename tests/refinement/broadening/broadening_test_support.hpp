// A small model for the broadening terms: one pattern, one phase, small limits, a stop hook
// that throws, and the phase's cell with its quadratic form computed from the cell's metric.
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace broadening_test {

using namespace Refinement_Model;
using Refinement_Broadening::Derivative_Row;
using Refinement_Broadening::Quadratic_Form;

struct Broadening_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {60, 20, 30, 10};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }
    static Phase_Record& Phase1() { return Phase[0]; }
    static Phase_Pattern_Record& Slots() { return Per_Pattern_Block[0].Phase[0]; }
    static float& Slot(int s) { return Slots().Profile_Value[std::size_t(s - 1)]; }

    // Sets the cell of phase 1 in pattern 1 (direct cell, metric slots 6 .. 11, cell record) and
    // returns its quadratic form, the reciprocal metric taken from the inverse of the direct
    // metric computed here in double precision.
    static Quadratic_Form Set_Cell(float a, float b, float c, float alpha, float beta, float gamma) {
        const double d2r = M_PI / 180.0;
        const double ca = std::cos(alpha * d2r), cb = std::cos(beta * d2r), cg = std::cos(gamma * d2r);
        const double g[3][3] = {{double(a) * a, double(a) * b * cg, double(a) * c * cb},
                                {double(a) * b * cg, double(b) * b, double(b) * c * ca},
                                {double(a) * c * cb, double(b) * c * ca, double(c) * c}};
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                           g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                r[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
            }
        Slots().Direct_Cell = {a, b, c, alpha, beta, gamma};
        const float metric[6] = {float(r[0][0]), float(r[1][1]), float(r[2][2]),
                                 float(2 * r[1][2]), float(2 * r[0][2]), float(2 * r[0][1])};
        for (int s = 0; s < 6; ++s) Slot(6 + s) = metric[s];
        // The model builds the phase's cell record with x along a (frame "A").
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, Phase1().Cell, "A");
        Quadratic_Form form{};
        form[0] = {metric[0], metric[5], metric[4]};
        form[1] = {0.0f, metric[1], metric[3]};
        form[2] = {0.0f, 0.0f, metric[2]};
        return form;
    }
};

// 1/d^2 of (h, k, l) through the quadratic form, in double precision.
inline double Q_Of(const Quadratic_Form& f, double h, double k, double l) {
    return f[0][0] * h * h + f[1][1] * k * k + f[2][2] * l * l + f[1][2] * k * l + f[0][2] * h * l +
           f[0][1] * h * k;
}

inline std::vector<std::string> Data_Lines(const std::string& name) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/" + name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

}  // namespace broadening_test
