// Writing the bond-valence input file: its lines in order, the lines of the file replaced that
// the form does not hold, and the file written whole.
#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace Nexalogui {

namespace {

using LTMD_Text_Utilities::Fixed_Length;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// The comment lines the form writes (Input_File_Lines), each its own: a file read back holds
// them again, and they are the form's, not lines to keep beside it.
constexpr std::string_view Cell_Comment = "!   Unit cell parameters:  a, b, c, Alpha, Beta, Gamma";
constexpr std::string_view Space_Group_Comment = "!     Space Group";
constexpr std::string_view Atom_Comment =
    "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]";
constexpr std::string_view Instructions_Comment = "!   Nexalo instructions ";
constexpr std::string_view Map_Comment =
    "!   Nx, Ny, Nz, Species, Dmax, Delta(v.u.): Nominal+/-Delta values are output in the map and used for "
    "fractional volume estimation";
constexpr std::string_view Landscape_Comment =
    "!   Nx, Ny, Nz, Species, Dmax, Delta(eV): Values within Emin+delta are counted for fractional volume "
    "estimation";
constexpr std::array<std::string_view, 6> Form_Comments = {Cell_Comment,         Space_Group_Comment, Atom_Comment,
                                                           Instructions_Comment, Map_Comment,         Landscape_Comment};
// The keywords the form reads (Apply_Input_Line): a line of one of them is the form's.
constexpr std::array<std::string_view, 14> Form_Keywords = {"TITL", "CELL", "SPGR", "ATOM", "BVPA", "SCN_", "DMAX",
                                                            "TOL ", "DIST", "REST", "SOFT", "MAP ", "OUTM", "BVEL"};

std::string Joined(std::string_view keyword, std::string_view field) {
    std::string line(keyword);
    line += Trim_Right(field);
    return line;
}

// Entries of a list up to its count (the count never names more entries than there are).
template <class F>
void For_Counted(const std::vector<std::string>& list, int count, F&& write) {
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) write(list[i]);
}

// The first blank-separated word of a line.
std::string_view First_Word(std::string_view line) {
    const std::string_view text = Trim_Left(line);
    return text.substr(0, std::min(text.find(' '), text.size()));
}

}  // namespace

std::vector<std::string> Input_File_Lines(const Nexalo_Input_Type& input) {
    std::vector<std::string> lines;
    lines.push_back(Joined("Title ", input.title));
    lines.emplace_back(Cell_Comment);
    lines.push_back(Joined("Cell  ", input.cell));
    lines.emplace_back(Space_Group_Comment);
    lines.push_back(Joined("Spgr  ", input.space_group));
    if (input.number_of_atoms >= 1 && !input.atom_strings.empty())
        lines.emplace_back(Atom_Comment);
    For_Counted(input.atom_strings, input.number_of_atoms, [&](const std::string& atom) { lines.push_back(Joined("Atom ", atom)); });
    lines.emplace_back(Instructions_Comment);

    const int kind = input.map_kind;
    if (kind == Map_None && input.distances_flag == 1) lines.emplace_back("DISTANCE ");
    if (kind == Map_None && input.restraints_flag == 1) lines.emplace_back("RESTRAINTS ");
    if (kind == Map_Bond_Valence) {
        // A bond-valence map is always computed with the soft parameters.
        lines.emplace_back("SOFTBVS");
        lines.emplace_back(Map_Comment);
        lines.push_back(Joined("MAP ", input.map_parameters));
    }
    if (kind == Map_Energy_Landscape) {
        if (input.soft_flag == 1) lines.emplace_back("SOFTBVS");
        lines.emplace_back(Landscape_Comment);
        lines.push_back(Joined("BVEL ", input.map_parameters));
    }
    if (input.map_output == Output_Xyz_Energy) lines.emplace_back("OUTMAP");
    if (input.map_output == Output_Densmap) lines.emplace_back("OUTMAP DENS");
    For_Counted(input.bond_valence_parameter_lines, input.number_of_bond_valence_parameters,
                [&](const std::string& parameters) { lines.push_back(Joined("BVPARM ", parameters)); });
    if (kind == Map_None) {
        // The two texts go out whole, with the blanks of their 130-character fields. A job read
        // from a file without the line gets none unless its text was changed from the default,
        // so that a job that names neither (a calculator job) gets no keyword it does not know.
        if (!input.dmax_absent_from_file || Trim_Right(Trim_Left(input.dmax_text)) != Trim_Left(Default_Dmax_Text))
            lines.push_back("DMAX " + Fixed_Length(input.dmax_text, Long_Text_Length));
        if (!input.tolerance_absent_from_file || Trim_Right(Trim_Left(input.tolerance_text)) != Trim_Left(Default_Tolerance_Text))
            lines.push_back("TOL  " + Fixed_Length(input.tolerance_text, Long_Text_Length));
    }
    For_Counted(input.viewer_command_lines, input.number_of_viewer_commands,
                [&](const std::string& command) { lines.push_back(Joined("SCN_CMD ", command)); });
    return lines;
}

bool Is_Form_Line(std::string_view line) {
    const std::string_view text = Trim_Left(line);
    if (!text.empty() && text.front() == '!')
        return std::any_of(Form_Comments.begin(), Form_Comments.end(),
                           [&](std::string_view comment) { return Trim_Right(line) == Trim_Right(comment); });
    const std::string keyword = Input_Keyword(line);
    return std::find(Form_Keywords.begin(), Form_Keywords.end(), keyword) != Form_Keywords.end();
}

namespace {

// Whether a line of the file replaced stays beside the job's lines.
bool Kept_Beside_The_Form(std::string_view line, const Nexalo_Input_Type& input) {
    if (!Is_Form_Line(line)) return true;
    // A switch line of another program's spelling (the calculator's "DIST Si1 O1") says no more
    // to the form than its own switch line while that switch is on: it stays then.
    const std::string word = LTMD_Text_Utilities::Upper_Case_Copy(First_Word(line));
    const std::string keyword = Input_Keyword(line);
    if (keyword == "DIST") return word != "DISTANCE" && input.distances_flag == 1;
    if (keyword == "REST") return word != "RESTRAINTS" && input.restraints_flag == 1;
    if (keyword == "SOFT") return word != "SOFTBVS" && input.soft_flag == 1;
    return false;
}

// The first four characters of a line in upper case, as the structure reader takes the line
// after an atom's (it reads them from the first column).
std::string Leading_Key(std::string_view line) {
    return LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, std::min<std::size_t>(line.size(), 4)));
}

// The label of an atom line ("Atom C1 C ...") or of an atom string ("C1 C ...").
std::string Atom_Label(std::string_view text) { return std::string(First_Word(text)); }

// The lines that belong to one atom of the old file: its anisotropic line (which the structure
// reader takes only from the line right after the atom's) and a comment that repeats it in the
// other form, as the library's writer puts it.
struct Atom_Followers {
    std::string label;
    std::vector<std::string> lines;
};

std::vector<Atom_Followers> Anisotropic_Lines(const std::vector<std::string>& old_lines, std::vector<bool>& travelling) {
    std::vector<Atom_Followers> found;
    travelling.assign(old_lines.size(), false);
    for (std::size_t i = 0; i + 1 < old_lines.size(); ++i) {
        if (Input_Keyword(old_lines[i]) != "ATOM") continue;
        const std::string key = Leading_Key(old_lines[i + 1]);
        if (key != "U_IJ" && key != "B_IJ" && key != "BETA") continue;
        Atom_Followers atom{Atom_Label(Trim_Left(old_lines[i]).substr(4)), {old_lines[i + 1]}};
        travelling[i + 1] = true;
        if (i + 2 < old_lines.size()) {
            const std::string_view text = Trim_Left(old_lines[i + 2]);
            const std::string comment = text.starts_with('!') ? Leading_Key(text.substr(1)) : std::string();
            if (comment == "U_IJ" || comment == "B_IJ" || comment == "BETA") {
                atom.lines.push_back(old_lines[i + 2]);
                travelling[i + 2] = true;
            }
        }
        found.push_back(std::move(atom));
    }
    return found;
}

// The job's lines with each atom's anisotropic lines of the old file right after its line, found
// by the label, each taken once; those of an atom the job no longer holds are left out, so that
// they cannot pass to another atom.
std::vector<std::string> Form_Lines_With_Atom_Followers(const Nexalo_Input_Type& input, std::vector<Atom_Followers> followers) {
    std::vector<std::string> lines;
    for (const std::string& line : Input_File_Lines(input)) {
        lines.push_back(line);
        if (followers.empty() || Input_Keyword(line) != "ATOM") continue;
        const std::string label = Atom_Label(Trim_Left(line).substr(4));
        const auto match = std::find_if(followers.begin(), followers.end(),
                                        [&](const Atom_Followers& atom) { return atom.label == label; });
        if (match == followers.end()) continue;
        lines.insert(lines.end(), match->lines.begin(), match->lines.end());
        followers.erase(match);
    }
    return lines;
}

}  // namespace

std::vector<std::string> Lines_Keeping_Others(const Nexalo_Input_Type& input, const std::vector<std::string>& old_lines) {
    std::vector<bool> travelling;
    const std::vector<std::string> form_lines =
        Form_Lines_With_Atom_Followers(input, Anisotropic_Lines(old_lines, travelling));
    const auto first_owned = std::find_if(old_lines.begin(), old_lines.end(), Is_Form_Line);
    if (first_owned == old_lines.end() && !old_lines.empty()) {
        // Nothing of the form's in the old file: its lines follow the form's, up to an END that
        // closes the keywords, so that the form's lines stay inside them.
        const auto end = std::find_if(old_lines.begin(), old_lines.end(), [](const std::string& line) {
            return LTMD_Text_Utilities::Upper_Case_Copy(Trim_Right(Trim_Left(line))) == "END";
        });
        std::vector<std::string> lines(old_lines.begin(), end);
        lines.insert(lines.end(), form_lines.begin(), form_lines.end());
        lines.insert(lines.end(), end, old_lines.end());
        return lines;
    }
    std::vector<std::string> kept;
    for (auto it = first_owned; it != old_lines.end(); ++it)
        if (!travelling[std::size_t(it - old_lines.begin())] && Kept_Beside_The_Form(*it, input)) kept.push_back(*it);
    // A switch the file already gives in another spelling ("DIST Si1 O1" stays) is not given a
    // second time in the form's ("DISTANCE"), which the file's other program does not read.
    const auto kept_keyword = [&](std::string_view keyword) {
        return std::any_of(kept.begin(), kept.end(), [&](const std::string& line) {
            return Is_Form_Line(line) && Input_Keyword(line) == keyword;
        });
    };
    std::vector<std::string> lines(old_lines.begin(), first_owned);
    for (const std::string& line : form_lines) {
        const std::string keyword = Input_Keyword(line);
        const bool switch_line = Trim_Right(line) == "DISTANCE" || Trim_Right(line) == "RESTRAINTS" || Trim_Right(line) == "SOFTBVS";
        if (switch_line && kept_keyword(keyword)) continue;
        lines.push_back(line);
    }
    lines.insert(lines.end(), kept.begin(), kept.end());
    return lines;
}

std::string Write_Text_File(const std::string& path, const std::vector<std::string>& lines) {
    runtime::Whole_File file;
    if (file.Open(path)) {
        for (const std::string& line : lines)
            if (!file.Check(runtime::Write_Line(file.Unit(), line))) break;
        if (file.Commit()) return {};
    }
    return "The file " + path + " could not be written: " + file.Failure().message;
}

std::string Write_Input_Lines(const std::string& path, const Nexalo_Input_Type& input, const std::string& kept_from) {
    std::vector<std::string> old_lines;
    std::error_code error;
    if (!kept_from.empty() && (std::filesystem::exists(kept_from, error) || error)) {
        const int unit = runtime::Free_Unit();
        runtime::Io_Result read = unit < 0 ? runtime::Io_Result{runtime::Io_Result::Open_Failed, "no free unit"}
                                           : runtime::Open(unit, kept_from, {runtime::Status::Old, runtime::Access::Read});
        if (read.ok()) {
            for (std::string line;;) {
                read = runtime::Read_Line(unit, line);
                if (!read.ok()) break;
                old_lines.push_back(line);
            }
            runtime::Close(unit);
            if (read.iostat == runtime::Io_Result::End_Of_File) read = {};
        }
        // Its lines the form does not hold would be lost: nothing is written.
        if (!read.ok()) {
            if (runtime::Same_File(kept_from, path)) return "The file " + path + " could not be read, so it is not rewritten: " + read.message;
            return "The file " + kept_from + " could not be read, so its lines are not carried to " + path +
                   " and nothing is written: " + read.message;
        }
    }
    return Write_Text_File(path, Lines_Keeping_Others(input, old_lines));
}

std::string Write_Input_Lines(const std::string& path, const Nexalo_Input_Type& input) {
    return Write_Input_Lines(path, input, path);
}

}  // namespace Nexalogui
