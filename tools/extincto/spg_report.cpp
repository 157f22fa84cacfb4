// extincto: the .spg report's lines, column by column.
#include "tools/extincto/spg_report.hpp"

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

namespace {

// The rule of Heading_Lines is 3 blanks, 71 dashes and 1 blank, 75 characters in all. The text
// lines are padded to the same number, so a change of the rule's length has to be made here as
// well.
constexpr int Heading_Width = 75;

// Pads on the right and never cuts: the larger of the two sizes is taken, because resize alone
// would shorten a text longer than width.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

using LTMD_Text_Utilities::Trim_Right;

}  // namespace

std::string Report_File_Name(std::string_view code) { return std::string(Trim_Right(code)) + ".spg"; }

std::array<std::string, 7> Heading_Lines() {
    const std::string rule = "   " + std::string(71, '-') + " ";
    return {rule,
            Padded("     PROGRAM EXTINCTO: attempt to select the possible space groups from", Heading_Width),
            Padded("                          an experimental Powder Diffraction Pattern", Heading_Width),
            Padded("                          or a single crystal list of structure factors", Heading_Width),
            rule,
            Padded("     Author: " + Report_Author + " (version 0.01, based on Latimod)", Heading_Width),
            rule};
}

std::vector<std::string> Condition_Lines(std::string_view system_name) {
    const Extincto_Conditions& c = Conditions();
    std::vector<std::string> lines;
    lines.push_back("                Input hkl-file      : " + std::string(Trim_Right(c.hkl_file)));
    lines.push_back(runtime::Format("(2A)", "                Crystal System      : ", runtime::Fixed(system_name, 12)));
    lines.push_back(std::string("                Check centred cells?: ") + c.centred_answer);
    // Both values belong to the powder cut-off of Read_Powder, which ends its list at the first
    // two-theta above max_angle + fwhm_distance * FWHM. With 40 and 2, a reflection of FWHM 0.1 is
    // kept up to 40.2.
    if (c.powder) {
        lines.push_back(runtime::Format("(A,F8.4)", "                Maximum angle       : ", c.max_angle));
        lines.push_back(runtime::Format("(A,F8.4)", "                Number of FWHMs     : ", c.fwhm_distance));
    }
    lines.push_back(runtime::Format("(A,F8.2)", "                Threshold in %      : ", c.threshold));
    return lines;
}

std::string Title_Line() { return " => Title of the hkl file: " + std::string(Trim_Right(Conditions().title)); }

// The headings follow the field widths of Reflection_Line: h, k and l end at columns 8, 12 and 16,
// the intensity at 28 and sigma at 40. A width changed there moves the columns away from these
// texts.
std::string Reflection_Header(bool powder) {
    return powder ? "       h   k   l   Intensity       Sigma      2theta       FWHM  Good?"
                  : "       h   k   l   Intensity       Sigma    Goodness(1: good) ";
}

void Reflection_Line(const Observed_Reflection& r, bool powder, std::string& line) {
    // Drops the line of the previous reflection and leaves the 4 blanks of the margin. The calls
    // below only append, so this has to come first.
    line.assign(4, ' ');
    runtime::Append_Integer(line, r.h, 4);
    runtime::Append_Integer(line, r.k, 4);
    runtime::Append_Integer(line, r.l, 4);
    runtime::Append_Fixed(line, r.intensity, 12, 4);
    runtime::Append_Fixed(line, r.sigma, 12, 4);
    if (powder) {
        runtime::Append_Fixed(line, r.two_theta, 12, 4);
        runtime::Append_Fixed(line, r.fwhm, 12, 4);
    }
    runtime::Append_Integer(line, r.good, 4);
}

std::array<std::string, 4> Summary_Lines(int good_count, float imax, float tobs, int settings_tested) {
    return {runtime::Format("(A,I5)", " => Number of good reflections  : ", good_count),
            runtime::Format("(A,F12.4)", "    Maximum intensity           : ", imax),
            runtime::Format("(A,F12.4)", "    Minimum (for observed)      : ", tobs),
            runtime::Format("(A,I3)", "    Number of Space Group tested: ", settings_tested)};
}

std::string Total_Line(int candidates) {
    return runtime::Format("(A,I3,A)", " => LIST OF POSSIBLE SPACE GROUPS, a total of ", candidates, " groups are possible");
}

// Only the last column depends on powder. Candidate_Line needs the same flag, or an absence count
// would stand under "Merit".
std::array<std::string, 3> Table_Header(bool powder) {
    const std::string rule = "     " + std::string(69, '-');
    return {rule,
            powder ? "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol         Merit "
                   : "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences",
            rule};
}

std::string Candidate_Line(int it_number, std::string_view hm_symbol, std::string_view hall_symbol, bool powder,
                           int absences, float merit) {
    // Bringing the symbol to 12 characters first keeps substr(1) in range for an empty symbol too,
    // where it would otherwise throw. "P 21/C" comes out as "P 21/c".
    std::string symbol = LTMD_Text_Utilities::Fixed_Length(hm_symbol, 12);
    symbol = symbol.substr(0, 1) + LTMD_Text_Utilities::Lower_Case_Copy(std::string_view(symbol).substr(1));
    const std::string hall = LTMD_Text_Utilities::Fixed_Length(hall_symbol, 15);
    // The fields add up to 10 + 19 + 12 + 10 + 15 + 8 = 74 columns, the length of the table's rule
    // (5 blanks and 69 dashes). Powder data print merit and ignore absences; single-crystal data
    // do the opposite.
    if (powder) return runtime::Format("(I10,19X,A12,10X,A15,F8.2)", it_number, symbol, hall, merit);
    return runtime::Format("(I10,19X,A12,10X,A15,I8)", it_number, symbol, hall, absences);
}

}  // namespace Extincto
