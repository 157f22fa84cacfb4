/*
 * Lists the magnetic domains of a phase and keeps, per phase, a text block for the file of domain
 * contributions. Write_Magnetic_Domain_Report creates a block with its header,
 * Write_Domain_Contribution_Row appends reflections to it in memory, and
 * Write_Domain_Contribution_File puts the blocks on disk. The shared state is
 * job.Domain_Contributions, whose Pattern tells which pattern owns the blocks. Rows added after
 * the last write reach the disk only when the file is written again.
 */
#include "refinement/setup/domain_report.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

constexpr int File_Unit = Domain_Contribution_Unit;

constexpr std::string_view Title_Chirality =
    "  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain =";
constexpr std::string_view Title_Plain =
    "  = h      k      l      F2mag                  F2-for each domain                    =";

// The matrix lines and the column heads both take their count from here, so they agree even when
// N_Domains is out of range.
std::size_t domain_count(const Magnetic_Domain_Set_Record& set) {
    return std::size_t(std::clamp(set.N_Domains, 0, Max_Domains));
}

// The domain line and the three matrix rows of each domain, each passed to line(text); with
// translations, each row carries the translation component of that row.
template <class Line>
void domain_lines(const Magnetic_Domain_Set_Record& set, bool translations, Line line) {
    for (std::size_t k = 0; k < domain_count(set); ++k) {
        const Magnetic_Domain_Record& d = set.Domain[k];
        const int number = int(k) + 1;
        // With chirality, both populations and both codes are printed, one for each partner;
        // otherwise only the first of each is.
        if (set.Chirality)
            line(runtime::Format("(A,I2,2(A,2F12.4))", "      Matrix of Magnetic Domain #:", number, " -> Populations: ",
                                 d.Population, "  Codes:", d.Population_Code));
        else
            line(runtime::Format("(A,I2,2(A,F12.4))", "      Matrix of Magnetic Domain #:", number, " -> Population: ",
                                 d.Population[0], "  Code:", d.Population_Code[0]));
        for (std::size_t i = 0; i < 3; ++i) {
            if (translations)
                line(runtime::Format("(A,3I4,F8.4)", std::string(20, ' '), d.Matrix[i], d.Translation[i]));
            else
                line(runtime::Format("(A,3I4)", std::string(20, ' '), d.Matrix[i]));
        }
    }
}

// The header of phase p's block in the contribution file, one line after the other.
std::string file_header(int p, const Magnetic_Domain_Set_Record& set) {
    std::string text;
    // Each line is closed with a newline. Write_Domain_Contribution_File depends on this when it
    // cuts the block into lines again.
    const auto line = [&text](std::string_view l) {
        text += l;
        text += '\n';
    };
    line(runtime::Format("(A,I2)", " => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:", p));
    line(" => Calculations displayed only for the first cycle");
    if (set.Chirality) line("  => Chirality domains are included for this phase");
    const std::string_view title = set.Chirality ? Title_Chirality : Title_Plain;
    domain_lines(set, set.Translations, line);

    const std::string rule = "  " + std::string(85, '=');
    line("   ");
    line(rule);
    line(LTMD_Text_Utilities::Trim_Right(title));
    line(rule);

    // Column heads over the rows: 31 blanks, then "D:k" per domain and "Ch:k" per chirality
    // partner. The text is as long as the rows are wide, whatever the number of domains.
    std::string heading(31, ' ');
    // The heads line up with the row format: 31 is three fields of 7 plus one of 10, and each head
    // is 8 characters plus I2, as wide as F10.4. Two domains with chirality partners give 31 + 4 *
    // 10 = 71 columns.
    const std::size_t nd = domain_count(set);
    for (std::size_t k = 1; k <= nd; ++k) heading += runtime::Format("(A,I2)", "      D:", int(k));
    if (set.Chirality)
        for (std::size_t k = 1; k <= nd; ++k) heading += runtime::Format("(A,I2)", "     Ch:", int(k));
    line(LTMD_Text_Utilities::Trim_Right(heading));
    return text;
}

}  // namespace

std::string Domain_Contribution_File_Name(const Refinement_Job& job) {
    return std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + "_mdom.hkl";
}

std::string Write_Domain_Contribution_File(Refinement_Job& job) {
    const Domain_Contribution_Record& d = job.Domain_Contributions;
    // Pattern 0 means that no pattern owns any blocks, which counts as success with nothing to
    // write.
    if (d.Pattern == 0) return {};
    const std::string name = Domain_Contribution_File_Name(job);
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Formatted, File_Unit))
        return runtime::Format("(A,A,A,I2)", " => Error opening file: ", name, " Unit:", File_Unit);
    for (const std::string& block : d.Block) {
        std::size_t at = 0;
        // Blocks must be empty or end in a newline: the search then finds an end for each line,
        // and at finally equals the block size. Text after the last newline would break the loop,
        // since the end would be npos and at would wrap to 0.
        while (at < block.size()) {
            const std::size_t end = block.find('\n', at);
            file.Check(runtime::Write_Line(File_Unit, std::string_view(block).substr(at, end - at)));
            at = end + 1;
        }
    }
    if (file.Commit()) return {};
    return " => Error writing file: " + name + " (" + file.Failure().message + "), file not written";
}

void Write_Magnetic_Domain_Report(Refinement_Job& job, int p, int n) {
    if (p < 1 || p > Max_Phases || n < 1 || n > Max_Patterns) return;
    // A slot outside the table is how a phase without a domain set is recognised, so this is a
    // normal return and not an error.
    const int slot = job.Phase[std::size_t(p - 1)].Domain_Slot;
    if (slot < 1 || slot > Max_Domain_Sets) return;
    const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)];

    for (int unit : {Listing_Unit, Summary_Unit}) runtime::Write(unit, "(A,I2)", " => Magnetic Domains read for phase:", p);
    if (set.Chirality) runtime::Write_Line(Listing_Unit, "    Chirality domains are included for this phase");
    // The translations of a set read with them go to the file only.
    domain_lines(set, false, [](std::string_view l) { runtime::Write_Line(Listing_Unit, l); });

    if (job.Per_Pattern_Block[std::size_t(n - 1)].Hkl != 10) return;
    // A later pattern with Hkl 10 replaces the blocks of the earlier one; the phases of one
    // pattern each keep their own.
    Domain_Contribution_Record& d = job.Domain_Contributions;
    // The blocks are cleared only when the pattern changes. Phases 1 and 2 of pattern 1 share the
    // file; the first phase of pattern 2 that gets here then starts from empty blocks.
    if (d.Pattern != n) {
        d = {};
        d.Pattern = n;
    }
    // Assigning the block drops any rows it had gathered for this phase, not just its old header.
    d.Block[std::size_t(p - 1)] = file_header(p, set);
    const std::string error = Write_Domain_Contribution_File(job);
    if (!error.empty()) {
        job.Job_Error = true;
        job.Job_Error_Message = error;
        d = {};
    }
}

bool Domain_Contribution_Rows_Wanted(const Refinement_Job& job, int n) {
    // The test of n comes before the indexing with n - 1. The upper bound holds through the
    // equality, because Pattern is set from a pattern number already checked against Max_Patterns.
    return job.Job.Current_Cycle == 1 && n >= 1 && n == job.Domain_Contributions.Pattern &&
           job.Per_Pattern_Block[std::size_t(n - 1)].Hkl == 10;
}

void Write_Domain_Contribution_Row(Refinement_Job& job, int p, float h, float k, float l, float f2mag,
                                   std::span<const float> shares) {
    if (p < 1 || p > Max_Phases) return;
    std::string& block = job.Domain_Contributions.Block[std::size_t(p - 1)];
    // An empty block means that no header was made for this phase, so a row here would stand
    // without its column heads.
    if (block.empty()) return;
    block += runtime::Format("(3F7.2,F10.4)", h, k, l, f2mag);
    // The shares are written in the order given and their number is not checked; they must follow
    // the heads, the domains first and then the chirality partners.
    for (float v : shares) block += runtime::Format("(F10.4)", v);
    block += '\n';
}

}  // namespace Refinement_Setup
