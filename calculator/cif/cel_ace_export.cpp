/*
 * Exports the structure held in the shared state as two text files and sets up the powder-pattern
 * request. Both exporters take one path: Export_File_Name derives the name from the structure
 * file, the lines are built in memory, and a Whole_File receives them, its Commit deciding which
 * message appears. They read cell, atoms and space group without changing them and leave the file
 * name in KEYWORD_FLAGS. CREATE_PAT_PRF instead overwrites the reflection flags, wavelength and
 * beam, does not restore them, and runs the reflection-list command.
 */
#include "calculator/cif/cel_ace_export.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

void No_Structure_File() {
    WRITE_INFO("");
    WRITE_INFO(" ! A CIF file has to be read first !");
    WRITE_INFO("");
}

void File_Created(const std::string& name) {
    WRITE_INFO("");
    WRITE_INFO("   >> " + name + " file has been created.");
    WRITE_INFO("");
}

void File_Not_Created(const std::string& name) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + name + " cannot be created.");
    WRITE_INFO("");
}

// Tests the table as well as the flag, so a table emptied in the meantime is filled again. It has
// to run before Atomic_Number, which would return 0 for every type with an empty table.
void Load_Element_Table() {
    if (Shared_State().ELEMENT_TABLE_LOADED && !LTMD_Element_Scattering_Data::CHEM_INFO.empty()) return;
    LTMD_Element_Scattering_Data::Fill_Element_Table();
    Shared_State().ELEMENT_TABLE_LOADED = true;
}

// The atomic number of an atom type: the first element whose symbol equals the type, both
// upper-cased and compared as blank-padded texts ("C" is "C ", "Cl" is "CL"). A type that is
// no symbol (an ion such as "Fe3+" or "O2-") is looked up by its leading letters, then by its
// first letter; 0 when none of them names an element ("Q1", a blank type).
int Atomic_Number(std::string_view type) {
    using LTMD_Element_Scattering_Data::CHEM_INFO;
    const std::string key(Trim_Blanks(U_CASE(type)));
    // For letters alone the search gives npos, and the min makes it 2. "CVAL" is tried as CVAL, CV
    // and C, giving 6; "O2-" has one leading letter and is tried as O2- and O, giving 8. The
    // longest text goes first, or chlorine would be taken for carbon.
    const std::size_t letters = std::min<std::size_t>(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2);
    for (const std::string& candidate : {key, key.substr(0, letters), key.substr(0, std::min<std::size_t>(letters, 1))}) {
        // A type that begins with a digit has no leading letters, and an empty text would match a
        // blank symbol.
        if (candidate.empty()) continue;
        for (const auto& element : CHEM_INFO)
            if (Trim_Right(element.Symbol) == candidate) return element.Atomic_Number;
    }
    return 0;
}

// A CEL line: no leading blanks, no trailing blanks.
std::string Cel_Line(std::string_view line) { return std::string(Trim_Blanks(line)); }

// A number of the ACE file: the formatted field without its blanks.
std::string Ace_Number(std::string_view format, float value) {
    return REMOVE_CAR(runtime::Format(format, value), " ");
}

}  // namespace

// The flags alone decide, CIF before INS before RCF. With quartz.cif read, the ending ".CEL" gives
// quartz_cif.CEL. On false, name keeps its former value.
bool Export_File_Name(std::string_view ending, std::string& name) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    std::string_view file, kind;
    if (K.KEYWORD_READ_CIF)
        file = K.CIF_FILE_NAME, kind = "_cif";
    else if (K.KEYWORD_READ_INS)
        file = K.INS_FILE_NAME, kind = "_ins";
    else if (K.KEYWORD_READ_RCF)
        file = K.RCF_FILE_NAME, kind = "_rcf";
    else
        return false;
    name = std::string(File_Stem(Trim_Blanks(file))) + std::string(kind) + std::string(ending);
    return true;
}

void CREATE_CEL_FROM_CIF() {
    if (Shared_State().DEBUG.Debug_mod_level_2 && runtime::Is_Connected(Shared_State().DEBUG.debug_unit))
        (void)runtime::Write_Line(Shared_State().DEBUG.debug_unit, " . routine : CREATE_CEL_FROM_CIF");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!Export_File_Name(".CEL", K.CEL_FILE_NAME)) {
        No_Structure_File();
        return;
    }
    Load_Element_Table();

    const auto& P = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    const auto& A = Shared_State().ATOM_LIST_DATA;
    // Held between 0 and Max_Atoms, so the loop cannot index outside that range whatever
    // atom_count holds.
    const int count = std::clamp(A.atom_count, 0, Max_Atoms);
    std::vector<std::string> lines;
    lines.push_back(Cel_Line(runtime::Format("('CELL ',6F10.4)", P)));
    // A structure with a single atom gets no natom line.
    if (count >= 2) lines.push_back(Cel_Line(runtime::Format("('natom ',I4)", count)));
    for (int i = 0; i < count; ++i) {
        const std::size_t n = std::size_t(i);
        const std::string type(Trim_Blanks(A.ATOM_TYP[n]));
        // Looked up from the whole type, although the line keeps just two characters of it: "Fe3+"
        // is written as Fe with 26. An unknown type is reported and still written, so the natom
        // count stays right.
        const int z = Atomic_Number(type);
        if (z == 0)
            WRITE_INFO_FRAMED(" ! Atom " + std::string(Trim_Blanks(A.ATOM_LABEL[n])) + ": \"" + type +
                              "\" names no element; atomic number 0 written.");
        lines.push_back(Cel_Line(runtime::Format("(A2,2X,I3,4F10.5)", runtime::Fixed(std::string_view(type), 2), z, A.ATOM_COORD[n],
                                                 A.ATOM_OCC_PERC[n])));
    }
    lines.push_back(Cel_Line(runtime::Format("('rgnr ',I3)", Shared_State().SYMMETRY_DATA.SPG.IT_Number)));

    runtime::Whole_File file;
    if (file.Open(K.CEL_FILE_NAME))
        for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), line));
    // The one place where failure is reported, whether the file did not open or a line was not
    // written.
    if (!file.Commit()) {
        File_Not_Created(K.CEL_FILE_NAME);
        return;
    }
    File_Created(K.CEL_FILE_NAME);
}

// Needs no element table, unlike the CEL export, since the type is written as text and not as an
// atomic number.
void CREATE_ACE_FROM_CIF() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "CREATE_ACE_FROM_CIF");
    const std::string TAB = "\t";
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!Export_File_Name(".ACE", K.ACE_FILE_NAME)) {
        No_Structure_File();
        return;
    }

    const auto& P = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    std::array<std::string, 6> CELL_STRING;
    for (std::size_t i = 0; i < 6; ++i) CELL_STRING[i] = Ace_Number("(F15.5)", P[i]);
    const int it_number = Shared_State().SYMMETRY_DATA.SPG.IT_Number;
    const auto& A = Shared_State().ATOM_LIST_DATA;
    const int count = std::clamp(A.atom_count, 0, Max_Atoms);

    // The file is ISO 8859-1: 0xEF is i diaeresis, 0xC5 A ring, 0xB0 the degree sign.
    std::vector<std::string> lines = {
        "CaRIne Crystallography 3.0",
        "Cell Standard ASCII File=" + K.ACE_FILE_NAME,
        "File Version Number=1",
        "",
        "Colors Refered to: Mendel\xEF" "ev Table",
        "",
        std::string(22, '-'),
        "Cell Definition",
        std::string(22, '-'),
        "",
        "Cell Parameters(\xC5 and \xB0)",
        "a=" + CELL_STRING[0] + TAB + "b=" + CELL_STRING[1] + TAB + "c=" + CELL_STRING[2],
        "alpha=" + CELL_STRING[3] + TAB + "beta=" + CELL_STRING[4] + TAB + "gamma=" + CELL_STRING[5],
        "",
        "System=CEL",
        "Space Group Number=" + std::to_string(it_number),
    };
    // The rhombohedral groups: CaRIne needs to know which axes the cell is given on.
    constexpr std::array<int, 7> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
    if (std::find(rhombohedral.begin(), rhombohedral.end(), it_number) != rhombohedral.end()) {
        // The tolerance is about one step of single precision at these sizes (7.6e-6). Angles 90,
        // 90, 120 give the hexagonal text; a cell with three angles of 57.2 gives the trigonal
        // one.
        const bool hexagonal = std::fabs(P[3] - 90.0f) < 1.0e-5f && std::fabs(P[5] - 120.0f) < 1.0e-5f;
        lines.push_back(hexagonal ? "Hexagonal description" : "Trigonal description");
    }
    lines.push_back("Only Non Equivalent Positions are listed");
    // Counts the atoms as listed, without symmetry copies, and must equal the number of rows
    // written below.
    lines.push_back("Number of positions in Cell=" + std::to_string(count));
    lines.push_back("");
    lines.push_back("Atom" + TAB + "Oxi." + TAB + "X" + TAB + "Y" + TAB + "Z" + TAB + "R(\xC5)" + TAB + "Occ.");
    for (int i = 0; i < count; ++i) {
        const std::size_t n = std::size_t(i);
        const auto& xyz = A.ATOM_COORD[n];
        // Each atom gets the same oxidation state 0+ and radius 1; a charge in the type, as in
        // "Fe3+", stays in the first column.
        lines.push_back(std::string(Trim_Blanks(A.ATOM_TYP[n])) + TAB + "0+" + TAB + Ace_Number("(F8.5)", xyz[0]) +
                        TAB + Ace_Number("(F8.5)", xyz[1]) + TAB + Ace_Number("(F8.5)", xyz[2]) + TAB + "1" + TAB +
                        Ace_Number("(F5.2)", A.ATOM_OCC_PERC[n]));
    }

    runtime::Whole_File file;
    if (file.Open(K.ACE_FILE_NAME))
        for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), Trim_Right(line)));
    if (!file.Commit()) {
        File_Not_Created(K.ACE_FILE_NAME);
        return;
    }
    File_Created(K.ACE_FILE_NAME);
}

void CREATE_PAT_PRF() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    // The state GEN_HKL leaves for "2THETA=min MAX=max OUT PATTERN": one range kind, 2theta.
    K.KEYWORD_GEN_HKL = true;
    K.GEN_HKL_2THETA = true;
    K.GEN_HKL_THETA = K.GEN_HKL_STL = K.GEN_HKL_D = K.GEN_HKL_Q = false;
    K.GEN_HKL_OUT = true;
    K.GEN_HKL_PAT = true;
    // The pattern's wavelength becomes the current one, so the 2theta range can be generated
    // after a structure file that gives no wavelength.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = s.pdp_wave;
    // Marks the wavelength as given, as the WAVE keyword would.
    K.KEYWORD_WAVE = true;
    Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = s.pdp_beam;
    // Must follow the assignment of BEAM_TYPE. Comparing eight characters ignores anything after
    // the word, such as padding; a beam other than neutrons, electrons included, takes the X-ray
    // range.
    const Pattern_Record& range = Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE.substr(0, 8) == "neutrons" ? s.N_Pattern : s.X_Pattern;
    K.GEN_HKL_MIN = range.xmin;
    K.GEN_HKL_MAX = range.xmax;
    // Comes last, because the command takes its range, beam and wavelength from the state set
    // above.
    Run_Action(Shared_State().ACTIONS.GENERATE_HKL, "GENERATE_HKL");
}

}  // namespace Calculator
