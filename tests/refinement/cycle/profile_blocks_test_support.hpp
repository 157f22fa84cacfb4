// A one-phase, one-pattern job for the closing blocks of the profile step: the parameter arrays
// for a few refined slots, the listing, summary and parameter files on scratch units, and the
// lines of a block cut out of what a call wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/refined_parameter_arrays.hpp"

namespace profile_blocks_test {

using namespace Refinement_Model;

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Fixture(const std::string& name) {
    return Lines(test_support::Read_File(std::filesystem::path(REFINORA_TEST_DATA) / "profile_blocks" / name));
}

// `count` lines of `lines` from two lines before the first line equal to `title` (the two empty
// lines of the block's opening); empty when the title is absent.
inline std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& title, std::size_t count) {
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (lines[i] == title) return {lines.begin() + long(i - 2), lines.begin() + long(std::min(lines.size(), i - 2 + count))};
    return {};
}

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Profile_Block_Job : public ::testing::Test {
protected:
    static constexpr int Parameters = 20;
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 2;
        Job.R_pr = 1.0f;
        Job.Nre = 0;
        Job.Rpa = 1;
        test_support::Size_Parameter_Arrays(Parameters);
        stored.assign(std::size_t(Parameters), 0);
        Pattern_Record& pat = Per_Pattern_Block[0];
        pat.Pattern_Flag = 1;
        pat.Uni = 0;
        pat.Npr = 5;
        for (int q = 1; q <= 2; ++q) {
            Pair(q).Contribution = 1;
            Pair(q).Irf = 0;
            Pair(q).Npr = 0;
            Phase[std::size_t(q - 1)].Laue = 3;
            Phase[std::size_t(q - 1)].Str = 0;
            Pair(q).Profile_Value[0] = 0.01f;
            // An orthorhombic 5 x 6 x 7 cell as metric coefficients.
            Pair(q).Profile_Value[5] = 1.0f / 25.0f;
            Pair(q).Profile_Value[6] = 1.0f / 36.0f;
            Pair(q).Profile_Value[7] = 1.0f / 49.0f;
            Pair(q).Direct_Cell = {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f};
        }
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    static Phase_Pattern_Record& Pair(int q = 1) { return Per_Pattern_Block[0].Phase[std::size_t(q - 1)]; }
    static float& Value(int s, int q = 1) { return Pair(q).Profile_Value[std::size_t(s - 1)]; }
    static float& Mult(int s, int q = 1) { return Pair(q).Profile_Code[std::size_t(s - 1)]; }

    // Slot s of phase q refined as parameter `number` with multiplier 1, shift vx, variance var.
    static void Refine(int s, int number, float vx, float var, int q = 1) {
        Pair(q).Profile_Param_Number[std::size_t(s - 1)] = number;
        Pair(q).Profile_Code[std::size_t(s - 1)] = 1.0f;
        Parameter_Arrays.VX[std::size_t(number - 1)] = vx;
        Parameter_Arrays.RJAC(number - 1, number - 1) = var;
    }

    struct Written {
        std::string listing, summary;
    };
    // One profile step of phase q in pattern 1; what it wrote to the listing and summary.
    Written Run(bool listing, bool final, int q = 1) {
        test_support::Report_File out(Listing_Unit, "profile_block_out");
        test_support::Report_File sum(Summary_Unit, "profile_block_sum");
        test_support::Report_File rpa(Parameter_File_Unit, "profile_block_rpa");
        int out_of_limits = 0;
        Refinement_Cycle::Write_Profile_Results(Refinement_Model::Process_Job, 1, q, out_of_limits, listing, final,
                                                stored);
        return {out.Output(), sum.Output()};
    }

    std::vector<unsigned char> stored;
};

}  // namespace profile_blocks_test
