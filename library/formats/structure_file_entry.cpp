// Reading a crystal structure, or a molecular crystal, from a file through one entry by mode.
#include "library/formats/structure_file_entry.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "library/formats/cif_read_structure.hpp"
#include "library/formats/rcf_phase.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

enum class Reader { Cif, Rcf, Shelx, Lmk };

Reader reader_of(std::optional<std::string_view> mode) {
    std::string key(mode ? mode->substr(0, 3) : std::string_view{});
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (key == "cif") return Reader::Cif;
    if (key == "rcf") return Reader::Rcf;
    if (key == "shx") return Reader::Shelx;
    return Reader::Lmk;
}

// A tab separates words as a blank does (CIF and SHELX files may hold tabs between their values;
// the readers split at blanks).
void tabs_to_blanks(std::string& line) { std::replace(line.begin(), line.end(), '\t', ' '); }

std::string working_line(std::string_view line) {
    std::string l(LTMD_Text_Utilities::Trim_Right(line));
    tabs_to_blanks(l);
    return std::string(LTMD_Text_Utilities::Trim_Right(l));
}

// Lines are read whole: a value that runs past any column is read like the others. A line
// longer than a structure file may hold is refused with its number, never read cut.
bool lines_fit(std::string_view file_name, const std::vector<std::string>& work) {
    for (std::size_t i = 0; i < work.size(); ++i)
        if (work[i].size() > Longest_Structure_Line) {
            Set_Structure_File_Error(runtime::Long_Line_Text(LTMD_Text_Utilities::Trim_Right(file_name),
                                                             static_cast<long long>(i + 1), Longest_Structure_Line));
            return false;
        }
    return true;
}

// The lines the readers walk over: the caller's list when it holds lines, else the file's
// (handed back in the caller's empty list). False, with the error pair set, when there is none
// or a line is longer than a structure file line may be.
bool working_lines(std::string_view file_name, File_Lines_List* given, std::vector<std::string>& work) {
    if (given != nullptr && given->N_Lines > 0) {
        const std::size_t n = std::min(static_cast<std::size_t>(given->N_Lines), given->Line.size());
        work.reserve(n);
        for (std::size_t i = 0; i < n; ++i) work.push_back(working_line(given->Line[i]));
        return lines_fit(file_name, work);
    }
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, n);
    if (n <= 0) {
        Set_Structure_File_Error("The file " + name + " contains nothing");
        return false;
    }
    work.assign(static_cast<std::size_t>(n), std::string{});
    LTMD_Text_Utilities::Load_Lines_From_File(name, n, work, std::string::npos);
    if (!lines_fit(name, work)) return false;
    if (given != nullptr) {
        given->Line = work;
        given->N_Lines = n;
    }
    for (std::string& l : work) {
        tabs_to_blanks(l);
        l = std::string(LTMD_Text_Utilities::Trim_Right(l));
    }
    return true;
}

void read_by_mode(Reader reader, const std::vector<std::string>& work, Cell_Type& cell, Symmetry_Group_Type& group,
                  Site_Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase,
                  Lmk_Job_Record* job) {
    const int n = static_cast<int>(work.size());
    switch (reader) {
        case Reader::Cif: Read_Cif_Structure(work, n, cell, group, atoms, frame, phase); break;
        case Reader::Rcf: Read_Rcf_Phase_Structure(work, n, cell, group, atoms, frame, phase); break;
        case Reader::Shelx: Read_Shelx_Structure(work, n, cell, group, atoms, frame); break;
        case Reader::Lmk: Read_LMK_Phase(work, n, cell, group, atoms, frame, phase, job); break;
    }
}

}  // namespace

void Read_Crystal_Structure_File(std::string_view file_name, Cell_Type& cell, Symmetry_Group_Type& group,
                                 Site_Atom_List_Type& atoms, std::optional<std::string_view> mode,
                                 std::optional<int> phase, Lmk_Job_Record* job, File_Lines_List* lines,
                                 std::optional<std::string_view> frame) {
    if (job != nullptr) Reset_Lmk_Job_Record(*job);
    atoms = Site_Atom_List_Type{};
    group = Symmetry_Group_Type{};
    Clear_Structure_File_Error();
    std::vector<std::string> work;
    if (!working_lines(file_name, lines, work)) return;
    read_by_mode(reader_of(mode), work, cell, group, atoms, frame, phase, job);
}

void Read_Molecular_Crystal_File(std::string_view file_name, LTMD_Molecules::Molecular_Crystal_Record& crystal,
                                 std::optional<std::string_view> mode, std::optional<int> phase,
                                 Lmk_Job_Record* job, File_Lines_List* lines, std::optional<std::string_view> frame) {
    if (job != nullptr) Reset_Lmk_Job_Record(*job);
    LTMD_Molecules::Reset_Molecular_Crystal(crystal);
    Clear_Structure_File_Error();
    std::vector<std::string> work;
    if (!working_lines(file_name, lines, work)) return;
    const Reader reader = reader_of(mode);
    Site_Atom_List_Type atoms;
    read_by_mode(reader, work, crystal.Cell, crystal.Space_Group, atoms, frame, phase, job);
    if (reader == Reader::Lmk) Read_LMK_Molecules(work, static_cast<int>(work.size()), crystal, phase);
    if (Structure_File_Error) return;
    const int n_atoms = std::max(0, std::min(atoms.N_Atoms, static_cast<int>(atoms.Atom.size())));
    crystal.N_Free_Atoms = n_atoms;
    crystal.Free_Atoms.assign(atoms.Atom.begin(), atoms.Atom.begin() + n_atoms);
    const auto& lengths = crystal.Cell.Lengths;
    if (lengths[0] > 0.0f && lengths[1] > 0.0f && lengths[2] > 0.0f)
        for (auto& molecule : crystal.Molecules) molecule.In_Crystal = true;
}

}  // namespace LTMD_Structure_Files
