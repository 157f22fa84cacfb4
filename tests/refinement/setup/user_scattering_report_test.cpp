/*
 * Runs the report on user-supplied scattering factors and checks two results: the text written to
 * unit 7 and the entry as the report leaves it, since the report also completes entries in place.
 * Depending on the radiation and the kind of entry it lower-cases names, clears values or fetches
 * coefficients from a table. The entries live in a global pattern block, so the model is reset to
 * its defaults before each run.
 */
#include "refinement/setup/user_scattering_report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;

// Nine different values, so that a swapped or dropped coefficient shows in both the listing and
// the stored entry.
constexpr std::array<float, 9> Given = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
const std::string Given_Line =
    "    Coefficients:   1.000000  2.000000  3.000000  4.000000  5.000000  6.000000  7.000000  8.000000  9.000000";

TEST(UserScatteringReport, CompletionAndListingByRadiation) {
    // One run: job and nsc choose the branch, the listing must match in full, and the last three
    // fields are the state expected in the entry afterwards. An nsc of -1 selects the
    // interpolation tables; 0 must leave the entry as it was.
    struct Case {
        const char* name;
        int job, nsc;
        Scattering_Factor_Entry entry;
        std::string listing;
        const char* stored_name;
        float dfp;
        std::array<float, 9> coefficients;
    };
    Scattering_Factor_Entry plain;
    plain.Name = "FE+3";
    plain.Dfp = -1.0f;
    plain.Dfpp = 2.0f;
    plain.Coefficients = Given;
    Scattering_Factor_Entry neutron = plain;
    neutron.Name = "Fe";
    neutron.Dfp = 0.945f;
    neutron.Dfpp = 0.001f;
    Scattering_Factor_Entry from_table = neutron;
    from_table.Name = "FE";
    // Kind 2 asks for a lookup by name. The entry still carries the coefficients of Given, so the
    // test shows that the lookup replaces them.
    from_table.Kind = 2;
    Scattering_Factor_Entry table;
    table.Name = "cu";
    table.Dfp = 0.1f;
    table.Dfpp = 0.2f;
    table.N_Points = 2;
    table.Point_X[0] = 100.0f;
    table.Point_Y[0] = 29.0f;
    table.Point_X[1] = 200.0f;
    table.Point_Y[1] = 20.5f;
    // The values expected for fe. The listing shows 76.880501 for 76.8805 because the nearest
    // float is printed with six decimals.
    const std::array<float, 9> iron = {11.7695f, 4.7611f, 7.3573f, 0.3072f, 3.5222f, 15.3535f, 2.3045f, 76.8805f, 1.0369f};

    const Case cases[] = {
        {"x-ray, name lower-cased", 0, 1, plain,
         " => Scattering factors ==>\n -> For fe+3 Dfp= -1.000000 Dfpp=  2.000000\n" + Given_Line + "\n", "fe+3", -1.0f,
         Given},
        {"electrons lose their anomalous terms", -4, 1, plain,
         " => Scattering factors ==>\n"
         " => Electron diffraction, scattering factors calculated using the Mott formula fe=(Z-fx(s))/s^2\n"
         "    The coefficients below correspond to the calculation of fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  \n"
         " -> For fe+3 Dfp=  0.000000 Dfpp=  0.000000\n" + Given_Line + "\n",
         "fe+3", 0.0f, Given},
        {"neutron lengths, coefficients cleared", 1, 1, neutron,
         " => Scattering lengths (real & imaginary parts) ==>\n    For Fe     0.945000  0.001000\n", "Fe", 0.945f, {}},
        {"neutron entry from the table gets the factor section", 3, 1, from_table,
         " => Scattering factors ==>\n -> For fe   Dfp=  0.945000 Dfpp=  0.001000\n"
         "    Coefficients:  11.769500  4.761100  7.357300  0.307200  3.522200 15.353500  2.304500 76.880501  1.036900\n",
         "fe", 0.945f, iron},
        {"tables", 2, -1, table,
         " => Scattering factors ==>\n\n     *(Tables for Linear Interpolation)*\n\n"
         " => For cu   Dfp=  0.100000 Dfpp=  0.200000\n =>  R*=1000/d       F(R*)   \n\n"
         "     100.00000      29.00000\n     200.00000      20.50000\n\n",
         "cu", 0.1f, {}},
        {"no entries", 0, 0, plain, "", "FE+3", -1.0f, Given},
    };
    for (const Case& c : cases) {
        Reset_Model_Defaults(Process_Job);
        // Index 2 is pattern 3 in the call below, which counts from 1. Using a pattern other than
        // the first exposes a wrong index.
        Pattern_Record& pat = Per_Pattern_Block[2];
        pat.Job = c.job;
        pat.Nsc = c.nsc;
        // A copy, so the changes made by the report do not reach later cases built from the same
        // entry.
        pat.Scattering_Factor[0] = c.entry;
        test_support::Report_File listing(7, "user_scattering_" + std::to_string(::getpid()));
        Refinement_Setup::Write_User_Scattering_Report(Process_Job, 3);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listing.Output(), c.listing);
        EXPECT_EQ(pat.Scattering_Factor[0].Name, c.stored_name);
        // Exact comparison is intended: the value is either passed through unchanged or set to
        // zero.
        EXPECT_EQ(pat.Scattering_Factor[0].Dfp, c.dfp);
        EXPECT_EQ(pat.Scattering_Factor[0].Coefficients, c.coefficients);
    }
}

TEST(UserScatteringReport, UnknownTableNameStopsTheRun) {
    Reset_Model_Defaults(Process_Job);
    Per_Pattern_Block[0].Nsc = 1;
    Per_Pattern_Block[0].Scattering_Factor[0].Name = "Zz";
    Per_Pattern_Block[0].Scattering_Factor[0].Kind = 2;
    // Must exist before the call, since the messages are written before the exception leaves it.
    Screen_Message_Capture screen;
    EXPECT_THROW(Refinement_Setup::Write_User_Scattering_Report(Process_Job, 1), Refinement_Model::Refinement_Stop);
    // The name appears as zz, so it is lower-cased before the lookup fails.
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{" => Scattering coefficients NOT FOUND for * zz   *",
                                                        " =>  Some scattering coefficients NOT FOUND"}));
}

}  // namespace
