#include "calculator/export/outside_program_inputs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculator/export/export_files.hpp"
#include "calculator/readers/shelx_rewrite.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/molecular_reports.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_tests.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/shelx_cards.hpp"
#include "calculator/symmetry/transf_indices.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// The wavelength the SHELX CELL lines carry: Mo K-alpha when none is known.
float Shelx_Wavelength() {
    const float w = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    return w < 0.01f ? 0.71073f : w;
}

// The name without the extension after the last "." of its file name (the folder stays, and a
// "." in a folder name counts for nothing); none when the file name holds no ".".
std::optional<std::string> Stem(std::string_view name) {
    const std::size_t folder_end = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (folder_end != std::string_view::npos && dot < folder_end)) return std::nullopt;
    return std::string(name.substr(0, dot));
}

void Report_Created(const std::string& line) {
    WRITE_INFO("");
    WRITE_INFO(line);
    WRITE_INFO("");
}

int Species_Count() { return std::clamp(Shared_State().CONTENT_DATA.nb_types, 0, Max_Atoms); }

// The SYMM lines of the operators SHELX does not add by itself, each operator in its
// 50-character field.
void Symm_Lines(std::vector<std::string>& lines) {
    for (const std::string& op : SHELX_SYMM_OPERATORS(Shared_State().SYMMETRY_DATA.SPG))
        lines.push_back(runtime::Format("(2A)", "SYMM ", runtime::Fixed(op, 50)));
}

struct Shelx_Species {
    std::vector<std::string> symbol;
    std::vector<float> count;        // atoms in the cell
    std::vector<int> order;          // the SFAC number of each atom (0: none)
    std::vector<std::string> added;  // the species taken from the atoms
};

// The SFAC and UNIT lines of the species ("SFAC ?" and "UNIT ?" without any).
void Sfac_Unit_Lines(const Shelx_Species& species, std::vector<std::string>& lines) {
    if (species.symbol.empty()) {
        lines.push_back("SFAC ?");
        lines.push_back("UNIT ?");
        return;
    }
    std::string sfac = "SFAC ", unit = "UNIT ";
    for (std::size_t k = 0; k < species.symbol.size(); ++k) {
        sfac += " " + runtime::Format("(A)", runtime::Fixed(species.symbol[k], 6));
        unit += " " + runtime::Format("(F6.1)", species.count[k]);
    }
    lines.push_back(sfac);
    lines.push_back(unit);
}

// The element of an atom type ("Fe3+" gives Fe): its leading letters, at most two.
std::string Element_Of(std::string_view type) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Blanks(type);
    std::string symbol;
    for (char c : t) {
        if (!std::isalpha(static_cast<unsigned char>(c)) || symbol.size() == 2) break;
        symbol += symbol.empty() ? char(std::toupper(static_cast<unsigned char>(c)))
                                 : char(std::tolower(static_cast<unsigned char>(c)));
    }
    return symbol;
}

// The number of atoms in the cell that an atom line stands for: its SHELX occupancy (site
// symmetry included) times the number of general positions.
float Atoms_In_Cell(std::size_t k) {
    const int general = Shared_State().SYMMETRY_DATA.SPG.Multiplicity;
    return Shared_State().ATOM_LIST_DATA.ATOM_OCC[k] * float(general > 0 ? general : 1);
}

// The species of the cell content, in its order.
Shelx_Species Content_Species() {
    Shelx_Species species;
    for (int i = 0; i < Species_Count(); ++i) {
        species.symbol.push_back(Shared_State().CONTENT_DATA.TYPE[std::size_t(i)]);
        species.count.push_back(Shared_State().CONTENT_DATA.NUMBER[std::size_t(i)]);
    }
    return species;
}

// The SFAC species of the structure and the SFAC number of each atom: the cell content's
// species, then each atom type that the content does not hold (all of them when no content was
// given), counted from its atoms, so that SHELXL has a species for every atom line.
Shelx_Species Shelx_Species_Of_Structure() {
    Shelx_Species species = Content_Species();
    const std::size_t from_content = species.symbol.size();
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    species.order.assign(std::size_t(std::clamp(A.atom_count, 0, Max_Atoms)), 0);
    for (std::size_t k = 0; k < species.order.size(); ++k) {
        int order = 0;
        if (from_content > 0) GET_ATOM_ORDER(Trim_Right(A.ATOM_TYP[k]), order);
        if (order == 0) {
            // A type the cell content does not hold (or no content at all): a species of its
            // own, counted from its atoms.
            // An ion of a content species ("O2-" of "O") is that species.
            const std::string element = Element_Of(A.ATOM_TYP[k]);
            if (element.empty()) continue;
            const auto known = std::find_if(species.symbol.begin(), species.symbol.end(),
                                            [&](const std::string& s) { return Element_Of(s) == element; });
            order = int(known - species.symbol.begin()) + 1;
            if (known == species.symbol.end()) {
                species.symbol.push_back(element);
                species.count.push_back(0.0f);
                species.added.push_back(element);
            }
            if (std::size_t(order) > from_content) species.count[std::size_t(order - 1)] += Atoms_In_Cell(k);
        }
        species.order[k] = order;
    }
    return species;
}

std::string Cell_Line() {
    const auto& p = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    return runtime::Format("(A,F8.5,3(1X,F8.4),3(1X,F8.3))", "CELL ", Shelx_Wavelength(), p[0], p[1], p[2], p[3], p[4],
                           p[5]);
}

std::string Zerr_Line(float z) {
    const auto& e = Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD;
    return runtime::Format("(A,F8.2,3(1X,F8.4),3(1X,F8.3))", "ZERR ", z, e[0], e[1], e[2], e[3], e[4], e[5]);
}

std::string Latt_Line() {
    GET_SHELX_NLATT();
    return runtime::Format("(A,I6)", "LATT ", Shared_State().SHELX_MODULE.SHELX_LATT);
}

// The group of another cell is refused by name, so that the user gives the new cell's own: after
// a change of axes to a new lattice (a matrix whose determinant is not +1 or -1) the old group
// stays in force until SPGR or SYMM gives another.
bool Refuse_Group_Of_Another_Cell(std::string_view program) {
    if (!GROUP_OF_ANOTHER_CELL()) return false;
    WRITE_INFO("");
    WRITE_INFO("  >>> The space group " + std::string(Trim_Blanks(Shared_State().SYMMETRY_DATA.SPG.HM_Symbol)) +
               " does not fit the current cell (changed by MATR): give the group of this cell with SPGR");
    WRITE_INFO("      (or SYMM) to create an input file for " + std::string(Trim_Right(program)) + " <<<");
    WRITE_INFO("");
    NOTE_REFUSED_CALCULATION();
    return true;
}

// The four checks every structure-solution writer makes, stopping at the first that fails.
bool Solve_Inputs_Known(std::string_view program) {
    bool ok = false;
    for (const char* name : {"CELL", "SPGR", "FILE", "CHEM"}) {
        MANDATORY_KEYWORD(name, program, ok);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void GET_SHELX_NLATT() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_SHELX_nlatt");
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const int number = SHELX_LATTICE_NUMBER(group.Lattice_Type, group.Centric_Code);
    // A lattice letter SHELX does not know is taken as primitive.
    Shared_State().SHELX_MODULE.SHELX_LATT = number != 0 ? number : (group.Centric_Code == 2 ? 1 : -1);
}

std::string Shelxl_Ins_File_Name(std::string_view INPUT_FILE, std::string_view INPUT_KIND) {
    if (INPUT_FILE.substr(0, 12) == "vernadin.ins") return "vernadin.ins";
    return Stem(INPUT_FILE).value_or("") + "_" + std::string(Trim_Right(INPUT_KIND)) + ".INS";
}

std::string Tidy_File_Name(std::string_view INPUT_FILE, std::string_view INPUT_KIND) {
    const std::optional<std::string> stem = Stem(INPUT_FILE);
    if (!stem) return "vernadin_tidy.dat";
    return *stem + "_" + std::string(Trim_Right(INPUT_KIND)) + "_tidy.dat";
}

namespace {

// SHELXL and cctbx read an atom name of at most 4 characters and compare names without regard
// to case. The name each atom gets in the file: its own label where that fits and no other atom
// keeps it; else the first 4 characters of the label, or its element (the label's first letter
// without one, then any letter) with the lowest number that gives a name no other atom has
// ("Si101" becomes "Si10", a second "Si10x" "Si1" or "Si2"...). The renamed atoms come back in
// `renamed` as (label, name) pairs.
std::vector<std::string> Shelx_Atom_Names(std::vector<std::pair<std::string, std::string>>& renamed) {
    constexpr std::size_t longest = 4;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const std::size_t count = std::size_t(std::clamp(A.atom_count, 0, Max_Atoms));
    std::vector<std::string> names(count);
    std::set<std::string> taken;
    const auto key = [](std::string_view name) { return std::string(U_CASE(name)); };
    for (std::size_t k = 0; k < count; ++k) {
        const std::string label(Trim_Blanks(A.ATOM_LABEL[k]));
        if (!label.empty() && label.size() <= longest && taken.insert(key(label)).second) names[k] = label;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!names[k].empty()) continue;
        const std::string label(Trim_Blanks(A.ATOM_LABEL[k]));
        std::vector<std::string> stems;
        const std::string element = Element_Of(A.ATOM_TYP[k]);
        if (!element.empty()) stems.push_back(element);
        if (!label.empty() && std::isalpha(static_cast<unsigned char>(label[0])))
            stems.emplace_back(1, char(std::toupper(static_cast<unsigned char>(label[0]))));
        for (char c = 'A'; c <= 'Z'; ++c) stems.emplace_back(1, c);
        std::string name = label.substr(0, longest);
        for (std::size_t s = 0; (name.empty() || taken.count(key(name)) > 0) && s < stems.size(); ++s)
            for (int n = 1; std::to_string(n).size() + stems[s].size() <= longest; ++n) {
                name = stems[s] + std::to_string(n);
                if (taken.count(key(name)) == 0) break;
            }
        taken.insert(key(name));
        names[k] = name;
        renamed.emplace_back(label, name);
    }
    return names;
}

}  // namespace

void CREATE_INS_FILE(std::string_view INPUT_FILE, std::string_view INPUT_KIND) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_INS_file");
    const std::string name = Shelxl_Ins_File_Name(INPUT_FILE, INPUT_KIND);
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    if (Refuse_Group_Of_Another_Cell("SHELXL")) return;
    std::vector<std::string> lines;
    lines.push_back("TITL " + std::string(Trim_Right(K.MAIN_TITLE)));
    lines.push_back(Cell_Line());
    if (K.KEYWORD_ZUNIT) lines.push_back(Zerr_Line(Shared_State().CELL_AND_BEAM_DATA.Z_unit));
    // LATT goes with the SYMM cards: a group that holds operators always gets both, so that
    // the file describes the whole group.
    if (K.KEYWORD_SG || (group.Num_Ops > 0 && !group.SYMOPSYMB.empty())) lines.push_back(Latt_Line());
    Symm_Lines(lines);
    const Shelx_Species species = Shelx_Species_Of_Structure();
    Sfac_Unit_Lines(species, lines);
    for (const char* fixed : {"ACTA", "BOND $H", "WPDB -2", "L.S. 4", "WGHT 0.2", "FVAR 0.1"}) lines.emplace_back(fixed);
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    std::vector<std::pair<std::string, std::string>> renamed;
    const std::vector<std::string> names = Shelx_Atom_Names(renamed);
    for (int i = 0; i < std::clamp(A.atom_count, 0, Max_Atoms); ++i) {
        const auto k = std::size_t(i);
        const int order = species.order[k];
        // The equivalent B of a CIF structure, else the B the other readers and the ATOM
        // keyword keep; an atom without either is written with U = 0.03 and its stored B is
        // left as it is (an export does not change the model).
        float b = A.ATOM_ADP_EQUIV[k] < 0.00001f ? A.ATOM_BISO[k] : A.ATOM_ADP_EQUIV[k];
        if (b < 0.00001f) b = 2.3687053f;
        const std::string sfac = order == 0 ? std::string("   ?") : runtime::Format("(I4)", order);
        lines.push_back(runtime::Format("(A8,1X,A,5F10.5)", runtime::Fixed(names[k], 8), sfac, A.ATOM_COORD[k][0],
                                        A.ATOM_COORD[k][1], A.ATOM_COORD[k][2], 10.0f + A.ATOM_OCC[k], b / 78.95684f));
    }
    lines.emplace_back("HKLF  4");
    lines.emplace_back("END");
    if (!Write_Export_File(name, lines)) return;
    if (!species.added.empty()) {
        std::string added;
        for (const std::string& s : species.added) added += " " + s;
        WRITE_INFO("");
        WRITE_INFO(std::string(Species_Count() == 0 ? "   >> No cell content given: SFAC and UNIT from the atoms:"
                                                    : "   >> Not in the cell content, SFAC and UNIT from the atoms:") +
                   added);
    }
    if (!renamed.empty()) {
        WRITE_INFO("");
        WRITE_INFO("   >> Atom labels SHELX cannot read as they stand (longer than 4 characters, or taken by another "
                   "atom), written as:");
        for (const auto& [label, written] : renamed) WRITE_INFO("      " + label + " -> " + written);
    }
    Report_Created("   >> " + name + " file has been created.");
}

void CREATE_TIDY_FILE(std::string_view INPUT_FILE, std::string_view INPUT_KIND) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_TIDY_file");
    const std::string name = Tidy_File_Name(INPUT_FILE, INPUT_KIND);
    std::vector<std::string> lines;
    lines.push_back(" " + std::string(Trim_Right(U_CASE(Shared_State().SYMMETRY_DATA.SPG.HM_Symbol))));
    lines.push_back(runtime::Format("(6F10.4)", Shared_State().CELL_AND_BEAM_DATA.PARAM));
    lines.emplace_back("");
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    for (int i = 0; i < std::clamp(A.atom_count, 0, Max_Atoms); ++i) {
        const auto k = std::size_t(i);
        std::array<float, 3> x = A.ATOM_COORD[k];
        INSIDE_COORD(x);
        lines.push_back(
            runtime::Format("(A4,4F10.5)", runtime::Fixed(A.ATOM_LABEL[k], 4), x[0], x[1], x[2], A.ATOM_OCC[k]));
    }
    lines.emplace_back("END");
    if (Write_Export_File(name, lines)) Report_Created("   >> " + name + " file has been created.");
}

void MANDATORY_KEYWORD(std::string_view KEYWORD_NAME, std::string_view PROGRAM_NAME, bool& OK) {
    OK = false;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string_view key = Trim_Right(KEYWORD_NAME);
    std::string message;
    if (key == "CELL") {
        OK = K.KEYWORD_CELL;
        message = "  >>> CELL keyword is mandatory to create an input file for ";
    } else if (key == "SPGR") {
        OK = Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0;
        message = "  >>> SPGR keyword is mandatory to create an input file for ";
        if (OK && Refuse_Group_Of_Another_Cell(PROGRAM_NAME)) {
            OK = false;
            return;
        }
    } else if (key == "FILE") {
        OK = K.KEYWORD_FILE;
        message = "  >>> FILE keyword is mandatory to create an input file for ";
    } else if (key == "CHEM") {
        OK = K.KEYWORD_CONT || K.KEYWORD_SFAC || (K.KEYWORD_CHEM && K.KEYWORD_ZUNIT);
        message = "  >>> Atom content (keywords: CONT, SFAC/UNIT, CHEM/ZUNIT) is mandatory to create an input file ";
    } else {
        return;
    }
    if (!OK) Report_Created(message + std::string(Trim_Right(PROGRAM_NAME)) + " <<<");
}

void CREATE_SIR_FILE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_SIR_file");
    if (!Solve_Inputs_Known("SIR97")) return;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string root = Stem(Trim_Right(K.HKL_FILE)).value_or("");
    const std::string symbol(Trim_Right(Shared_State().SYMMETRY_DATA.SPG.HM_Symbol));
    std::vector<std::string> lines = {
        "%window",
        "%structure " + root,
        "%init",
        "%job " + root + "   in " + symbol,
        "%data",
        "      Cell         " + runtime::Format("(6F12.5)", Shared_State().CELL_AND_BEAM_DATA.PARAM),
        "      Space        " + symbol,
        "      Content      " + runtime::Format("(A)", runtime::Fixed(Cell_Content_Text(), 256)),
        "      Reflections  " + std::string(Trim_Right(K.HKL_FILE_SHELX)),
        "      Format (3i4,2F8.2)",
        "      Fosquare",
        "%normal",
        "%invariants",
        "%phase",
        "%fourier",
        "%menu",
        "      shelx  " + root + ".res",
        "%end",
    };
    if (Write_Export_File("vernadin_SIR97.in", lines))
        Report_Created("   >> vernadin_SIR97.in input file for SIR97 has been created");
}

void CREATE_SHELXS_FILE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_SHELXS_file");
    if (!Solve_Inputs_Known("SHELXS")) return;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    std::vector<std::string> lines;
    lines.push_back("TITL " + std::string(Trim_Right(K.MAIN_TITLE)));
    lines.push_back(Cell_Line());
    lines.push_back(Zerr_Line(K.KEYWORD_ZUNIT ? Shared_State().CELL_AND_BEAM_DATA.Z_unit : std::trunc(Shared_State().CELL_AND_BEAM_DATA.Z_unit)));
    lines.push_back(Latt_Line());
    Symm_Lines(lines);
    Sfac_Unit_Lines(Content_Species(), lines);
    // No temperature in the settings: no TEMP line rather than a made-up value.
    if (Shared_State().SETTINGS_DATA.INS_temperature != -999.0f)
        lines.push_back(runtime::Format("(A,F8.0)", "TEMP ", Shared_State().SETTINGS_DATA.INS_temperature));
    if (K.KEYWORD_SIZE) {
        const auto& s = Shared_State().CELL_AND_BEAM_DATA.SIZE;
        lines.push_back(runtime::Format("(A,3(1X,F6.3))", "SIZE  ", s[0], s[1], s[2]));
    }
    for (const char* fixed : {"PATT", "HKLF  4", "END"}) lines.emplace_back(fixed);
    if (Write_Export_File("vernadin_SHELXS.ins", lines))
        Report_Created("   >> vernadin_SHELXS.ins input file for SHELXS/T has been created");
}

void CREATE_SUPERFLIP_FILE() {
    if (!Solve_Inputs_Known("SUPERFLIP")) return;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    std::vector<std::string> lines = {
        "# Superflip input file from VERNADIN",
        "",
        "title " + std::string(Trim_Right(K.MAIN_TITLE)),
        "perform CF",
        "terminal yes",
        "",
        "# keywords describing the file output",
        "",
        "outputfile superflip.xplor",
        "outputformat xplor",
        "",
        "# keywords describing crystallographic data",
        "",
        "dimension 3",
        "realdimension 3",
        "voxel  AUTO",
        "cell " + runtime::Format("(6F10.4)", Shared_State().CELL_AND_BEAM_DATA.PARAM),
    };
    // The wavelength only when one is known.
    if (Shared_State().CELL_AND_BEAM_DATA.wavelength >= 0.01f)
        lines.push_back("lambda " + runtime::Format("(F10.5)", Shared_State().CELL_AND_BEAM_DATA.wavelength));
    lines.insert(lines.end(), {"", "# Space group  " + std::string(Trim_Right(group.HM_Symbol)), "", "symmetry"});
    const int all = std::min<int>(group.Multiplicity, int(group.SYMOPSYMB.size()));
    for (int i = 0; i < all; ++i) {
        std::string op = runtime::Format("(A)", runtime::Fixed(Trim_Right(group.SYMOPSYMB[std::size_t(i)]), 48));
        op = REPLACE_CAR(op, ",", "  ", 48);
        op = REPLACE_CAR1(op, "x", "x1", 48);
        op = REPLACE_CAR1(op, "y", "x2", 48);
        op = REPLACE_CAR1(op, "z", "x3", 48);
        lines.push_back(runtime::Format("(A)", runtime::Fixed(op, 48)));
    }
    // A formula still at its start-up "?" is no formula.
    const std::string formula(LTMD_Text_Utilities::Trim_Blanks(Shared_State().CONTENT_DATA.MOLECULE.formula));
    const std::string composition = formula.empty() || formula == "?" ? std::string("#composition C62 H46 N14 (cell content !)")
                                                                      : "composition " + formula;
    lines.insert(lines.end(), {"endsymmetry",
                               "centers",
                               " 0.00000 0.00000 0.00000",
                               "endcenters",
                               "",
                               "# keywords influencing the algorithm",
                               "",
                               "derivesymmetry yes",
                               "searchsymmetry average",
                               "delta AUTO",
                               "weakratio   0.00",
                               "biso        2.500",
                               "randomseed  AUTO",
                               "maxcycles 10000",
                               "normalize no",
                               composition,
                               "polish yes",
                               "coverage yes",
                               "convergencemode normal       0.80",
                               "expandedlog no",
                               "bestdensities 1",
                               "repeatmode  1",
                               "",
                               "# Reflection list, as intensities (F**2)",
                               "",
                               "dataformat shelx",
                               "fbegin  " + std::string(Trim_Right(K.HKL_FILE_SHELX)),
                               "endf"});
    if (Write_Export_File("vernadin_SUPERFLIP.in", lines))
        Report_Created("   >> vernadin_SUPERFLIP.in input file for SUPERFLIP has been created");
}

void CREATE_SOLVE_INPUT_FILES() {
    // The three writers make the same checks: a missing input is reported here once.
    if (!Solve_Inputs_Known("SIR97, SHELXS and SUPERFLIP")) return;
    CREATE_SIR_FILE();
    CREATE_SHELXS_FILE();
    CREATE_SUPERFLIP_FILE();
}

}  // namespace Calculator
