// The strain, size and peak-shift blocks of the profile listing, against lines written by
// gfortran from the same formats and values (data/anisotropic_listing/blocks.f90), the
// conditions that select each block, and the coefficient names of each Laue class against the
// monomials the broadening and shift terms multiply them with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/broadening/broadening_internal.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Cycle;

constexpr int Parameters = 60;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "anisotropic_listing" / name);
}

Phase_Pattern_Record& Pair(int p = 1) { return Per_Pattern_Block[std::size_t(p - 1)].Phase[0]; }
Phase_Record& Phase1() { return Phase[0]; }

// The slots as blocks.f90 sets them: the value before the cycle, the shift and the deviation.
float Value_Before(int s) {
    float v = 0.1234567f * float(s);
    if (s % 5 == 2) v = -v;
    return s == 25 ? -12345.6f : v;
}
float Shift_Of(int s) { return (s % 2 == 1 ? -0.00123f : 0.00123f) * float(s); }
float Deviation_Of(int s) { return 0.000457f * float(s); }
bool Refined(int s) { return s != 20 && s != 39 && s != 55 && s != 66 && s != 96; }

void Size_Parameter_Arrays() {
    auto& a = Parameter_Arrays;
    const auto P = std::size_t(Parameters);
    a.VX.assign(P, 0.0f);
    a.DVX.assign(P, 0.0f);
    a.VALX.assign(P + 1, 0.0f);
    a.SVALX.assign(P + 1, 0.0f);
    a.RJAC.assign(P * P, 0.0f);
    a.RJAC.Rows = Parameters;
    a.RJAC.Columns = Parameters;
    Job.N_Refined_Parameters = Parameters;
}

struct Outputs {
    std::vector<std::string> listing, summary, rpa;
};

class Anisotropic_Listing : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 2;
        Job.Nph = 1;
        Job.R_pr = 1.0f;
        Job.Nre = 0;
        Job.Rpa = 1;
        Size_Parameter_Arrays();
        for (int p = 1; p <= 2; ++p) {
            Pattern_Record& pat = Per_Pattern_Block[std::size_t(p - 1)];
            pat.Pattern_Flag = 1;
            pat.Uni = 0;
            pat.Npr = 5;
            Pair(p).Contribution = 1;
            for (int k = 0; k < 3; ++k) {
                Pair(p).Profile_Value[std::size_t(5 + k)] = 0.04f;  // a cubic cell of 5 angstrom
                Pair(p).Direct_Cell[std::size_t(k)] = 5.0f;
                Pair(p).Direct_Cell[std::size_t(3 + k)] = 90.0f;
            }
            Pair(p).Profile_Value[0] = 0.01f;
        }
        Phase1().Laue = 13;
        int n = 0;
        const auto set = [&](int first, int last) {
            for (int s = first; s <= last; ++s) {
                Pair().Profile_Value[std::size_t(s - 1)] = Value_Before(s);
                if (!Refined(s)) continue;
                ++n;
                Pair().Profile_Param_Number[std::size_t(s - 1)] = n;
                Pair().Profile_Code[std::size_t(s - 1)] = 1.0f;
                Parameter_Arrays.VX[std::size_t(n - 1)] = Shift_Of(s);
                Parameter_Arrays.RJAC(n - 1, n - 1) = Deviation_Of(s) * Deviation_Of(s);
            }
        };
        set(18, 33);
        set(38, 40);
        set(51, 59);
        set(64, 84);
        set(95, 97);
        for (int j = 1; j <= 10; ++j) {
            Phase1().Size_Conditions[std::size_t(j - 1)].n = {float(j - 3), 1.0f, -0.5f * float(j), 2.0f, 0.25f * float(j)};
            Phase1().Shift_Conditions[std::size_t(j - 1)] = {j, -j, 0, 2, 1};
        }
        Phase1().Size_Conditions[8].n[0] = 1000.0f;
        Phase1().Shift_Conditions[9][0] = 1000;
        // The cycle's shifts and deviations, with nothing written.
        std::vector<Logical_Flag> stored(std::size_t(Parameters), 0);
        int out_of_limits = 0;
        Write_Profile_Results(Refinement_Model::Process_Job, 1, 1, out_of_limits, false, false, stored);
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    static Outputs Written(const std::function<void()>& write) {
        test_support::Report_File listing(7, "anisotropic_listing_out");
        test_support::Report_File summary(8, "anisotropic_listing_sum");
        test_support::Report_File rpa(2, "anisotropic_listing_rpa");
        write();
        return {test_support::Split_Lines(listing.Output()), test_support::Split_Lines(summary.Output()),
                test_support::Split_Lines(rpa.Output())};
    }
    // A phase set-up of the blocks: every switch of the blocks at once.
    static void Set_Up(int str, int strain_model, int npr, int size_model, int sol = 0, int mods = 0, int ph_shift = 0) {
        Phase1().Str = str;
        Phase1().Strain_Model = strain_model;
        Pair().Npr = npr;
        Phase1().Size_Model = size_model;
        Phase1().Sol = sol;
        Phase1().ModS = mods;
        Pair().Ph_Shift = ph_shift;
    }
};

TEST_F(Anisotropic_Listing, CycleWorkAsTheFixtureAssumes) {
    const Profile_Results_Work& w = Last_Profile_Results(Refinement_Model::Process_Job);
    for (const int s : {21, 25, 33, 66, 84}) {
        EXPECT_EQ(Pair().Profile_Value[std::size_t(s - 1)], Refined(s) ? Value_Before(s) + Shift_Of(s) : Value_Before(s));
        EXPECT_EQ(w.Profile_Slot_Shifts[std::size_t(s - 1)], Refined(s) ? Shift_Of(s) : 0.0f);
        EXPECT_EQ(w.Profile_Slot_Sigmas[std::size_t(s - 1)], Refined(s) ? Deviation_Of(s) : 0.0f);
    }
}

// Str 1 with every Strain-Model of the table, one outside it on each side, and peak shape 7:
// the S_hkl rows, the two F12.5 exceptions of the triclinic summary, the GSTR/SIGM records
// and the mixing parameter.
TEST_F(Anisotropic_Listing, StrainRowsOfEveryLaueClass) {
    const Outputs o = Written([] {
        for (const int model : {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1, 15}) {
            Set_Up(1, model, 7, 0);
            Write_Strain_Block(Refinement_Model::Process_Job, 1, 1, true, true);
        }
    });
    EXPECT_EQ(o.listing, Fixture("strain_laue_out.txt"));
    EXPECT_EQ(o.summary, Fixture("strain_laue_sum.txt"));
    EXPECT_EQ(o.rpa, Fixture("strain_laue_rpa.txt"));
}

TEST_F(Anisotropic_Listing, ShiftModels) {
    const Outputs o = Written([] {
        for (const int mods : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, -102, -3, -10, 1, 0, 3,
                               100, -1, 2}) {
            Set_Up(0, 0, 5, 0, 1, mods);
            Write_Additional_Shift_Block(Refinement_Model::Process_Job, 1, 1, true, true);
        }
    });
    EXPECT_EQ(o.listing, Fixture("shift_out.txt"));
    EXPECT_EQ(o.summary, Fixture("shift_sum.txt"));
    EXPECT_TRUE(o.rpa.empty());
}

TEST_F(Anisotropic_Listing, SizeModels) {
    const Outputs o = Written([] {
        for (const int model : {-2, -9, 30, 15, 29, -10, -1, 0, 14, -15}) {
            Set_Up(0, 0, 5, model);
            Write_Size_Blocks(Refinement_Model::Process_Job, 1, 1, true, true);
        }
    });
    EXPECT_EQ(o.listing, Fixture("size_out.txt"));
    EXPECT_EQ(o.summary, Fixture("size_sum.txt"));
    EXPECT_TRUE(o.rpa.empty());
}

// Five phases through the blocks in their order, under each combination of the listing flag,
// the final flag and Rpa that selects different files.
TEST_F(Anisotropic_Listing, BlocksInTheirOrderUnderTheFlags) {
    const auto all_blocks = [](bool listing, bool final) {
        Set_Up(1, 0, 7, 0);  // generalised strain; no mixing with Strain-Model 0
        Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, 1, 1, listing, final);
        Set_Up(3, 0, 7, 0);  // generalised strain directly followed by generalised size
        Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, 1, 1, listing, final);
        Set_Up(0, 9, 7, 30);  // additional strain, quadratic-form size, mixing
        Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, 1, 1, listing, final);
        Set_Up(4, 13, 5, 15);  // harmonics size, harmonics strain; no mixing below peak shape 7
        Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, 1, 1, listing, final);
        Set_Up(2, 5, 7, -3, 1, 2, 1);  // phase shift, Shift1-3, size conditions, mixing, generalised size
        Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, 1, 1, listing, final);
    };
    struct Case {
        bool listing, final;
        int rpa;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "listing " << c.listing << " final " << c.final << " Rpa " << c.rpa);
        Job.Rpa = c.rpa;
        const Outputs o = Written([&] { all_blocks(c.listing, c.final); });
        const std::vector<std::string> none;
        EXPECT_EQ(o.listing, c.listing ? Fixture("blocks_out.txt") : none);
        EXPECT_EQ(o.summary, c.final ? Fixture("blocks_sum.txt") : none);
        EXPECT_EQ(o.rpa, c.final && c.rpa > 0 ? Fixture("blocks_rpa.txt") : none);
    }
}

// Switch settings just outside each block's condition write nothing at all.
TEST_F(Anisotropic_Listing, SettingsThatSelectNoBlock) {
    struct Case {
        const char* what;
        int str, strain_model, npr, size_model, sol, mods, ph_shift, pattern;
    };
    const Case cases[] = {
        {"Strain-Model 8 is no additional-strain model", 0, 8, 5, 0, 0, 0, 0, 1},
        {"additional strain needs Str 0", 5, 9, 5, 0, 0, 0, 0, 1},
        {"mixing needs peak shape 7 or more", 0, 3, 6, 0, 0, 0, 0, 1},
        {"Str -1 and 5 have no strain block", -1, 3, 6, 0, 0, 0, 0, 1},
        {"", 5, 3, 6, 0, 0, 0, 0, 1},
        {"Sol 0 lists no shift model", 0, 0, 5, 0, 0, 101, 0, 1},
        {"Size-Model -10 and -1 have no size block", 0, 0, 5, -10, 0, 0, 0, 1},
        {"", 0, 0, 5, -1, 0, 0, 0, 1},
        {"the phase shift is listed only in its own pattern", 0, 0, 5, 0, 0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Up(c.str, c.strain_model, c.npr, c.size_model, c.sol, c.mods, c.ph_shift);
        Pair(2).Ph_Shift = 0;
        const Outputs o =
            Written([&] { Write_Profile_Extra_Blocks(Refinement_Model::Process_Job, c.pattern, 1, true, true); });
        EXPECT_TRUE(o.listing.empty() && o.summary.empty() && o.rpa.empty())
            << (o.listing.empty() ? "" : o.listing.front());
    }
}

// The coefficient names a header line gives, in order.
std::vector<std::string> Names_In(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> names;
    const std::regex name(prefix + "[0-9]{3}");
    for (const std::string& line : lines)
        for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator(); ++it)
            names.push_back(it->str());
    return names;
}

// h^a k^b l^c of the name "..._abc" at (2, 3, 5): distinct primes, so equal values mean the
// same exponents.
float Monomial_Of(const std::string& name) {
    const std::size_t at = name.size() - 3;
    return float(std::pow(2.0, name[at] - '0') * std::pow(3.0, name[at + 1] - '0') * std::pow(5.0, name[at + 2] - '0'));
}

// The classes whose coefficients multiply single monomials (the others combine symmetry-
// equivalent ones, so only their number is compared).
bool Single_Monomials(int index) { return index == 1 || index == 2 || index == -2 || index == 3; }

void Expect_Names_Match(const std::vector<std::string>& names, int count, std::span<const float> monomials, int index) {
    ASSERT_EQ(int(names.size()), count);
    if (!Single_Monomials(index)) return;
    for (int j = 0; j < count; ++j) EXPECT_EQ(Monomial_Of(names[std::size_t(j)]), monomials[std::size_t(j)]) << names[std::size_t(j)];
}

// The S_hkl names of the listing and summary headers and the D2/D4 names of the shift headers
// label the slots the strain and shift terms read for each Laue class.
TEST_F(Anisotropic_Listing, CoefficientNamesFollowTheMonomialsOfEachLaueClass) {
    for (const int index : {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        SCOPED_TRACE(index);
        std::array<float, 15> m4{};
        std::array<float, 6> m2{};
        const int n4 = Refinement_Broadening::Detail::Quartic_Monomials(index, 2.0f, 3.0f, 5.0f, m4);
        const int n2 = Refinement_Broadening::Detail::Quadratic_Monomials(index, 2.0f, 3.0f, 5.0f, m2);

        Set_Up(1, index, 5, 0);
        const Outputs strain = Written([] { Write_Strain_Block(Refinement_Model::Process_Job, 1, 1, true, true); });
        Expect_Names_Match(Names_In(strain.listing, "S_"), n4, m4, index);
        EXPECT_EQ(Names_In(strain.summary, "S_"), Names_In(strain.listing, "S_"));

        Set_Up(0, 0, 5, 0, 1, index == -2 ? -102 : 100 + index);
        const Outputs shift =
            Written([] { Write_Additional_Shift_Block(Refinement_Model::Process_Job, 1, 1, true, false); });
        Expect_Names_Match(Names_In(shift.listing, "D2_"), n2, m2, index);
        Expect_Names_Match(Names_In(shift.listing, "D4_"), n4, m4, index);
    }
}

}  // namespace
