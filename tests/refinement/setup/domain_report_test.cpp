/*
 * Checks the magnetic domain report of a phase: its listing on unit 7, its summary line on unit 8,
 * and the file of domain contributions per reflection. Write_Magnetic_Domain_Report prints the
 * domains and, when the pattern's Hkl is 10, writes a header to the file at once.
 * Write_Domain_Contribution_Row then supplies rows, and after Write_Domain_Contribution_File each
 * row stands under the header of its own phase. The blocks live in
 * Process_Job.Domain_Contributions between these calls, so a row needs an earlier report for its
 * phase. Most expected texts are read from the content_report test data.
 */
#include "refinement/setup/domain_report.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

std::string Expected(const std::string& name) {
    return test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/content_report/" + name);
}
std::string Scratch(const std::string& name) { return "domains_" + name + "_" + std::to_string(::getpid()); }

// Phase 2, domain set 2: two domains with chirality partners and translations.
void Make_Chiral_Set() {
    // Domain_Slot counts from 1, so slot 2 is Magnetic_Domain_Set[1]. The slot differs from that
    // of Make_Plain_Set, which lets a test use both sets together.
    Phase[1].Domain_Slot = 2;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[1];
    set.N_Domains = 2;
    set.Chirality = true;
    set.Translations = true;
    set.Domain[0].Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // One population for each of the two chirality partners; two domains therefore need four
    // shares in a contribution row.
    set.Domain[0].Population = {0.6f, 0.4f};
    set.Domain[0].Population_Code = {21.0f, -21.0f};
    set.Domain[1].Matrix = {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    set.Domain[1].Translation = {0.5f, 0.0f, 0.25f};
    set.Domain[1].Population = {0.3f, 0.7f};
    set.Domain[1].Population_Code = {0.0f, 31.0f};
}

// Phase 1, domain set 1: three domains (the cyclic permutations of the axes), no chirality.
void Make_Plain_Set() {
    Phase[0].Domain_Slot = 1;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    set.N_Domains = 3;
    for (int k = 1; k <= 3; ++k) {
        Magnetic_Domain_Record& d = set.Domain[std::size_t(k - 1)];
        // Puts a single 1 in each row, shifted by k - 1 columns. For k = 1 this is the identity;
        // for k = 2 the ones fall in columns 1, 2 and 0 of rows 0, 1 and 2.
        for (int i = 1; i <= 3; ++i) d.Matrix[std::size_t(i - 1)][std::size_t((i + k - 2) % 3)] = 1;
        d.Population[0] = 1.0f / float(k);
        d.Population_Code[0] = 10.0f * float(k) + 1.0f;
        d.Population[1] = 9.0f;  // a second population that is not listed without chirality
    }
}

// The control file code "job" yields the relative name job_mdom.hkl, which File reads back. Domain
// blocks are cleared before and after each test, because blocks left from one test could take rows
// or add headers in another.
class DomainReport : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{Scratch("dir"), true};
    void SetUp() override {
        for (auto& ph : Phase) ph = Phase_Record{};
        for (auto& pat : Per_Pattern_Block) pat = Pattern_Record{};
        Job = Job_Control_Record{};
        Job.Control_File_Code = "job";
        Job_Error = false;
        Job_Error_Message.clear();
        Process_Job.Domain_Contributions = {};
    }
    void TearDown() override { Process_Job.Domain_Contributions = {}; }
    static std::string File() { return test_support::Read_File("job_mdom.hkl"); }
};

TEST_F(DomainReport, ChiralDomainsWithTranslationsInListingAndFile) {
    Make_Chiral_Set();
    Per_Pattern_Block[0].Hkl = 10;
    test_support::Report_File listing(7, Scratch("out"));
    test_support::Report_File summary(8, Scratch("sum"));
    Write_Magnetic_Domain_Report(Process_Job, 2, 1);
    EXPECT_EQ(File(), Expected("domains_chiral_header_mdom.hkl"));  // the header at once
    // The unit is released after the header, not held open until the rows arrive.
    EXPECT_FALSE(runtime::Is_Connected(Domain_Contribution_Unit));
    // Two domains times two partners, in all 12.5, the total passed with the row for reflection 1
    // 0 -1.
    const std::array<float, 4> shares{3.25f, 4.0f, 2.5f, 2.75f};
    Write_Domain_Contribution_Row(Process_Job, 2, 1, 0, -1, 12.5f, shares);
    // An empty return means that the file was written without an error message.
    EXPECT_EQ(Write_Domain_Contribution_File(Process_Job), "");
    EXPECT_EQ(listing.Output(), Expected("domains_chiral.out"));
    EXPECT_EQ(summary.Output(), " => Magnetic Domains read for phase: 2\n");
    EXPECT_EQ(File(), Expected("domains_chiral_mdom.hkl"));
    EXPECT_FALSE(Job_Error);
}

TEST_F(DomainReport, PlainDomainsAndALaterPatternReplacingTheFile) {
    Make_Chiral_Set();
    Make_Plain_Set();
    Per_Pattern_Block[0].Hkl = 10;
    Per_Pattern_Block[1].Hkl = 10;
    {
        // The inner scope ends this report file before unit 7 is opened again, so the listing
        // compared below holds the second report only.
        test_support::Report_File listing(7, Scratch("first"));
        Write_Magnetic_Domain_Report(Process_Job, 2, 1);
    }
    test_support::Report_File listing(7, Scratch("out"));
    test_support::Report_File summary(8, Scratch("sum"));
    // Phase 1 is reported on pattern 2, while the file so far belongs to pattern 1; a change of
    // pattern starts the file anew.
    Write_Magnetic_Domain_Report(Process_Job, 1, 2);
    // a row of the earlier pattern's phase has no block to go to
    Write_Domain_Contribution_Row(Process_Job, 2, 1, 0, -1, 12.5f, std::array<float, 4>{});
    EXPECT_FALSE(Domain_Contribution_Rows_Wanted(Process_Job, 1));
    EXPECT_EQ(Write_Domain_Contribution_File(Process_Job), "");
    EXPECT_EQ(listing.Output(), Expected("domains_plain.out"));
    EXPECT_EQ(summary.Output(), Expected("domains_summary.sum"));
    EXPECT_EQ(File(), Expected("domains_plain_mdom.hkl"));  // the second header only
}

// Two phases with domains on one pattern: the file holds the block of each, its header and
// then its own rows, whatever the order in which the rows come (the second phase's header
// once replaced the file, leaving the first phase's rows under the second's columns).
TEST_F(DomainReport, TwoPhasesOfOnePatternEachKeepTheirBlock) {
    Make_Plain_Set();
    Make_Chiral_Set();
    Per_Pattern_Block[0].Hkl = 10;
    // Rows are wanted in cycle 1 and, as checked at the end, no longer in cycle 2.
    Job.Current_Cycle = 1;
    test_support::Report_File listing(7, Scratch("out"));
    test_support::Report_File summary(8, Scratch("sum"));
    Write_Magnetic_Domain_Report(Process_Job, 1, 1);
    Write_Magnetic_Domain_Report(Process_Job, 2, 1);
    // For the same pattern the second header is appended and the first is kept.
    EXPECT_EQ(File(), Expected("domains_plain_mdom.hkl") + Expected("domains_chiral_header_mdom.hkl"));
    EXPECT_TRUE(Domain_Contribution_Rows_Wanted(Process_Job, 1));
    // The rows arrive for phases 1, 2 and 1, so the last has to be placed ahead of phase 2's whole
    // block. Phase 1 passes three shares, one per domain, and phase 2 four.
    Write_Domain_Contribution_Row(Process_Job, 1, 0, 0, 2, 1.0f, std::array<float, 3>{0.5f, 0.25f, 0.25f});
    Write_Domain_Contribution_Row(Process_Job, 2, 1, 0, -1, 12.5f, std::array<float, 4>{3.25f, 4.0f, 2.5f, 2.75f});
    Write_Domain_Contribution_Row(Process_Job, 1, 1, 1, 0, 2.0f, std::array<float, 3>{1.0f, 0.5f, 0.5f});
    EXPECT_EQ(Write_Domain_Contribution_File(Process_Job), "");
    EXPECT_EQ(File(), Expected("domains_plain_mdom.hkl") +
                          "   0.00   0.00   2.00    1.0000    0.5000    0.2500    0.2500\n"
                          "   1.00   1.00   0.00    2.0000    1.0000    0.5000    0.5000\n" +
                          Expected("domains_chiral_mdom.hkl"));
    Job.Current_Cycle = 2;
    EXPECT_FALSE(Domain_Contribution_Rows_Wanted(Process_Job, 1));
    Job.Current_Cycle = 0;
}

// The listing depends on the phase having a domain set, the file on Hkl being 10 as well. Slot 0
// means no set, and slot 4 is not the one Make_Plain_Set filled.
TEST_F(DomainReport, NothingWithoutDomainsAndNoFileUnlessAsked) {
    Make_Plain_Set();
    struct Case {
        int phase, slot, hkl;
        bool listed, file;
    } cases[] = {
        {1, 1, 0, true, false},  {1, 1, 8, true, false}, {1, 1, 10, true, true},
        {1, 0, 10, false, false}, {1, 4, 10, false, false}, {3, 0, 10, false, false},
    };
    for (const Case& c : cases) {
        // Otherwise the file made by the third case would still be there for the cases after it.
        std::filesystem::remove("job_mdom.hkl");
        Phase[std::size_t(c.phase - 1)].Domain_Slot = c.slot;
        Per_Pattern_Block[0].Hkl = c.hkl;
        test_support::Report_File listing(7, Scratch("out"));
        Write_Magnetic_Domain_Report(Process_Job, c.phase, 1);
        EXPECT_EQ(!listing.Output().empty(), c.listed) << c.phase << " " << c.slot << " " << c.hkl;
        EXPECT_EQ(std::filesystem::exists("job_mdom.hkl"), c.file) << c.phase << " " << c.slot << " " << c.hkl;
    }
}

TEST_F(DomainReport, AFileThatCannotBeMadeSetsTheJobError) {
    Make_Plain_Set();
    Per_Pattern_Block[0].Hkl = 10;
    // The directory does not exist, so opening the file fails; the failure is reported through
    // Job_Error and its message, and the unit must stay unconnected.
    Job.Control_File_Code = "no_such_directory/job";
    test_support::Report_File listing(7, Scratch("out"));
    Write_Magnetic_Domain_Report(Process_Job, 1, 1);
    EXPECT_TRUE(Job_Error);
    EXPECT_EQ(Job_Error_Message, " => Error opening file: no_such_directory/job_mdom.hkl Unit:30");
    EXPECT_FALSE(runtime::Is_Connected(Domain_Contribution_Unit));
    EXPECT_EQ(listing.Output(), Expected("domains_plain.out"));  // the listing is written all the same
}

// Twenty-four domains with chirality: the column heads run past 132 characters, as the rows do.
TEST_F(DomainReport, ColumnHeadsOfAFullSetAreWhole) {
    Phase[0].Domain_Slot = 1;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    set.N_Domains = 24;
    set.Chirality = true;
    Per_Pattern_Block[0].Hkl = 10;
    test_support::Report_File listing(7, Scratch("out"));
    Write_Magnetic_Domain_Report(Process_Job, 1, 1);
    // Forty-eight shares, 24 domains times two. Zeros serve, since the columns have a fixed width:
    // three indices of 7 characters and 49 numbers of 10 make a row of 511.
    std::array<float, 48> shares{};
    Write_Domain_Contribution_Row(Process_Job, 1, 0, 0, 2, 1.0f, shares);
    EXPECT_EQ(Write_Domain_Contribution_File(Process_Job), "");
    const std::string text = File();
    // The text ends in a newline, so the search starts one character before it and finds the
    // newline in front of the last row. The next line steps back once more in the same way to the
    // column heads.
    const std::size_t row = text.rfind('\n', text.size() - 2) + 1;
    const std::size_t heads = text.rfind('\n', row - 2) + 1;
    const std::string head_line = text.substr(heads, row - 1 - heads);
    const std::string row_line = text.substr(row, text.size() - 1 - row);
    // Equal lengths show that the heads were not cut short, and the last ten characters that the
    // final column is domain 24's chirality partner.
    EXPECT_EQ(head_line.size(), row_line.size());
    EXPECT_EQ(head_line.substr(head_line.size() - 10), "     Ch:24");
}

}  // namespace
