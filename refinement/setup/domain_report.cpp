#include "refinement/setup/domain_report.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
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

std::size_t domain_count(const Magnetic_Domain_Set_Record& set) {
    return std::size_t(std::clamp(set.N_Domains, 0, Max_Domains));
}

// The domain line and the three matrix rows of each domain; with translations, each row
// carries the translation component of that row.
void write_domains(int unit, const Magnetic_Domain_Set_Record& set, bool translations) {
    for (std::size_t k = 0; k < domain_count(set); ++k) {
        const Magnetic_Domain_Record& d = set.Domain[k];
        const int number = int(k) + 1;
        if (set.Chirality)
            runtime::Write(unit, "(A,I2,2(A,2F12.4))", "      Matrix of Magnetic Domain #:", number,
                           " -> Populations: ", d.Population, "  Codes:", d.Population_Code);
        else
            runtime::Write(unit, "(A,I2,2(A,F12.4))", "      Matrix of Magnetic Domain #:", number,
                           " -> Population: ", d.Population[0], "  Code:", d.Population_Code[0]);
        for (std::size_t i = 0; i < 3; ++i) {
            if (translations)
                runtime::Write(unit, "(A,3I4,F8.4)", std::string(20, ' '), d.Matrix[i], d.Translation[i]);
            else
                runtime::Write(unit, "(A,3I4)", std::string(20, ' '), d.Matrix[i]);
        }
    }
}

// The contribution file's header for phase p.
void write_file_header(Refinement_Job& job, int p, const Magnetic_Domain_Set_Record& set) {
    const std::string name = std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + "_mdom.hkl";
    runtime::Close(File_Unit);  // a later pattern with Hkl = 10 replaces the file
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Read_Write;
    if (!runtime::Open(File_Unit, name, options).ok()) {
        job.Job_Error = true;
        job.Job_Error_Message = runtime::Format("(A,A,A,I2)", " => Error opening file: ", name, " Unit:", File_Unit);
        return;
    }
    runtime::Write(File_Unit, "(A,I2)",
                   " => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:", p);
    runtime::Write_Line(File_Unit, " => Calculations displayed only for the first cycle");
    if (set.Chirality) runtime::Write_Line(File_Unit, "  => Chirality domains are included for this phase");
    const std::string_view title = set.Chirality ? Title_Chirality : Title_Plain;
    write_domains(File_Unit, set, set.Translations);

    const std::string rule = "  " + std::string(85, '=');
    runtime::Write_Line(File_Unit, "   ");
    runtime::Write_Line(File_Unit, rule);
    runtime::Write_Line(File_Unit, LTMD_Text_Utilities::Trim_Right(title));
    runtime::Write_Line(File_Unit, rule);

    // Column heads over the rows: 31 blanks, then "D:k" per domain and "Ch:k" per chirality
    // partner. The text is as long as the rows are wide, whatever the number of domains.
    std::string heading(31, ' ');
    const std::size_t nd = domain_count(set);
    for (std::size_t k = 1; k <= nd; ++k) heading += runtime::Format("(A,I2)", "      D:", int(k));
    if (set.Chirality)
        for (std::size_t k = 1; k <= nd; ++k) heading += runtime::Format("(A,I2)", "     Ch:", int(k));
    runtime::Write_Line(File_Unit, LTMD_Text_Utilities::Trim_Right(heading));
}

}  // namespace

void Write_Magnetic_Domain_Report(Refinement_Job& job, int p, int n) {
    if (p < 1 || p > Max_Phases || n < 1 || n > Max_Patterns) return;
    const int slot = job.Phase[std::size_t(p - 1)].Domain_Slot;
    if (slot < 1 || slot > Max_Domain_Sets) return;
    const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)];

    for (int unit : {Listing_Unit, Summary_Unit}) runtime::Write(unit, "(A,I2)", " => Magnetic Domains read for phase:", p);
    if (set.Chirality) runtime::Write_Line(Listing_Unit, "    Chirality domains are included for this phase");
    // The translations of a set read with them go to the file only.
    write_domains(Listing_Unit, set, false);

    if (job.Per_Pattern_Block[std::size_t(n - 1)].Hkl == 10) write_file_header(job, p, set);
}

void Write_Domain_Contribution_Row(float h, float k, float l, float f2mag, std::span<const float> shares) {
    std::string row = runtime::Format("(3F7.2,F10.4)", h, k, l, f2mag);
    for (float v : shares) row += runtime::Format("(F10.4)", v);
    runtime::Write_Line(File_Unit, row);
}

}  // namespace Refinement_Setup
