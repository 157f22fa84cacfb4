// The keyword files of a charge-flipping run from the refined data: the Superflip input, which
// reads the pattern's structure factors and writes a density map, and the EDMA input, which
// analyses that map into atoms. Both describe phase 1 with the same title, composition, cell
// and symmetry blocks.
#include "refinement/output/superflip_edma_files.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

void Replace_All_Occurrences(std::string& text, std::string_view old_text, std::string_view new_text,
                             std::size_t length) {
    text = Fixed_Length(text, length);
    if (old_text.empty()) return;
    const std::size_t skip = Trim_Right(old_text).size();
    const bool found_again = new_text.find(Trim_Right(old_text)) != std::string_view::npos;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(old_text, from);
        const std::size_t last = Trim_Right(text).size();
        if (at == std::string::npos || last == 0 || at > last - 1) return;
        text = Fixed_Length(text.substr(0, at) + std::string(new_text) + text.substr(std::min(text.size(), at + skip)), length);
        from = found_again ? at + new_text.size() : 0;
    }
}

namespace {

constexpr int Superflip_Unit = 31;
constexpr int Edma_Unit = 32;
constexpr std::size_t Operator_Line_Length = 48;
constexpr std::size_t Count_Length = 8;

// The species name: the first character upper-cased and the next three lower-cased when the
// symbol has two characters or more ("FE+3" gives "Fe+3"), the whole symbol upper-cased
// otherwise ("o" gives "O").
std::string Species_Name(const std::string& symbol) {
    const std::string s = Fixed_Length(symbol, 4);
    if (Trim_Right(s).size() >= 2)
        return LTMD_Text_Utilities::Upper_Case_Copy(s.substr(0, 1)) + LTMD_Text_Utilities::Lower_Case_Copy(s.substr(1));
    return LTMD_Text_Utilities::Upper_Case_Copy(s);
}

// "composition  Fe4  O6": the species of phase 1 in pattern n with their numbers in the cell,
// rounded; the comment line when phase 1 has no atoms.
std::string Composition_Line(const Refinement_Job& job, int pattern) {
    const Phase_Record& ph = job.Phase[0];
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms);
    LTMD_Space_Group_Operations::Lattice_From_Symbol(ph.Space_Group_Symbol);
    const int nlat = LTMD_Space_Group_Operations::Working_Lattice.Num_Points;
    std::vector<float> amount(static_cast<std::size_t>(nat));
    for (int i = 0; i < nat; ++i)
        amount[std::size_t(i)] = float(ph.Cen * nlat * ph.Nsym) * job.Atom[std::size_t(i)].Param[4];
    std::string text;
    for (const Species_Total& t : Species_Totals(job, pattern, 1, amount)) {
        const std::string count = Fixed_Length(LTMD_Text_Utilities::Trim_Left(runtime::Format("(I4)", Rounded_Count(t.Total))),
                                         Count_Length);
        text = std::string(Trim_Right(text)) + "  " + std::string(Trim_Right(Species_Name(t.Symbol))) + count;
    }
    if (Trim_Right(text).empty()) return "#composition C62 H46 N14 (cell content !)";
    return "composition " + std::string(Trim_Right(text));
}

void Write_Title(const Refinement_Job& job, Job_Text_File& f) { f.Line("title " + Quoted_Job_Title(job)); }

void Write_Cell(const Refinement_Job& job, Job_Text_File& f) { f.Write("(A,6F10.4)", "cell ", job.Phase[0].Cell.Lengths, job.Phase[0].Cell.Angles); }

void Write_Space_Group(const Refinement_Job& job, Job_Text_File& f) {
    f.Line("# Space group  " + std::string(Trim_Right(job.Phase[0].Phase_Space_Group.HM_Symbol)));
}

// Every operator of phase 1's group, centring and inversion copies included, with its commas
// turned into two blanks, in a line of 48 characters (longer when the operator needs it).
void Write_Symmetry(const Refinement_Job& job, Job_Text_File& f) {
    const auto& group = job.Phase[0].Phase_Space_Group;
    const int n = std::min<int>(group.Multiplicity, int(group.SYMOPSYMB.size()));
    f.Line("symmetry");
    for (int k = 0; k < n; ++k) {
        std::string line(Trim_Right(group.SYMOPSYMB[std::size_t(k)]));
        const std::size_t commas = std::size_t(std::count(line.begin(), line.end(), ','));
        const std::size_t length = std::max(Operator_Line_Length, line.size() + commas);
        Replace_All_Occurrences(line, ",", "  ", length);
        f.Line(line);
    }
    f.Line("endsymmetry");
}

// The cell, the space group and its operators, an empty line between them.
void Write_Crystal_Data(const Refinement_Job& job, Job_Text_File& f) {
    Write_Cell(job, f);
    f.Line("");
    Write_Space_Group(job, f);
    f.Line("");
    Write_Symmetry(job, f);
}

constexpr std::string_view Edma_Heading = "# EDMA input file from Refinora";

// The EDMA input's name holds no job code: a hand-written edma.input beside the job is the
// user's unless it begins with the program's heading.
bool Own_Edma_Input(std::span<const std::string> head) { return head[0] == Edma_Heading; }

}  // namespace

void Write_Superflip_Input_File(Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns) return;
    // In a job of several patterns each pattern's file has its own name.
    Job_Text_File f(job, Job_Code(job) + Pattern_File_Suffix(job, pattern) + ".spf", Superflip_Unit);
    f.Line("# Superflip input file from Refinora");
    f.Line("");
    Write_Title(job, f);
    for (const char* line : {"perform CF", "terminal yes", "# keywords describing the file output", "",
                             "outputfile superflip.xplor", "outputformat xplor", "",
                             "# keywords describing crystallographic data", "", "dimension 3", "realdimension 3",
                             "voxel  AUTO"})
        f.Line(line);
    Write_Crystal_Data(job, f);
    for (const char* line : {"", "# keywords influencing the algorithm", "", "derivesymmetry yes",
                             "searchsymmetry average", "delta AUTO", "weakratio   0.00", "biso        2.500",
                             "randomseed  AUTO", "maxcycles 10000", "normalize no"})
        f.Line(line);
    f.Line(Composition_Line(job, pattern));
    for (const char* line : {"polish yes", "coverage yes", "convergencemode normal       0.80", "expandedlog no",
                             "bestdensities 1", "repeatmode  1", "", "# Reflection list, as intensities (F**2)", "",
                             "dataformat shelx"})
        f.Line(line);
    // The structure-factor file the job wrote for this pattern.
    f.Line("fbegin  " + Fourier_File_Name(job, pattern));
    f.Line("endf");
    f.Close();
}

void Write_Edma_Input_File(Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns) return;
    const std::string name = "edma" + Pattern_File_Suffix(job, pattern) + ".input";
    if (!Keep_Users_File(name, "the EDMA input file", 1, Own_Edma_Input)) return;
    Job_Text_File f(job, name, Edma_Unit);
    f.Line(Edma_Heading);
    f.Line("");
    Write_Title(job, f);
    for (const char* line : {"# keywords describing the file output", "", "inputfile superflip.xplor",
                             "outputbase superflip", "export edma.ins", "centerofcharge yes"})
        f.Line(line);
    f.Line(Composition_Line(job, pattern));
    for (const char* line : {"numberofatoms composition", "plimit 1.5 sigma", "",
                             "# keywords describing crystallographic data"})
        f.Line(line);
    Write_Crystal_Data(job, f);
    f.Close();
}

}  // namespace Refinement_Output
