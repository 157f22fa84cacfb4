/*
 * Turns the text of a SHELX instruction or result file into the calculator's current structure,
 * held in Shared_State(). READ_INS_INPUT_FILE loads the lines once and hands them, with the
 * reading position npos, from one step to the next: title, cell, lattice and operators, species
 * and free variables, atoms. The helpers pass their results on through the shared modules rather
 * than through return values, so each one relies on what the earlier ones stored there. Content,
 * crystal size and the CIF output follow once the atoms are in place. A file whose cell is missing
 * or refused stops the read before the cell, symmetry or atoms in force are touched.
 */
#include "calculator/readers/shelx_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/geometry/densities.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/geometry/species_weight.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

namespace SF = LTMD_Structure_Files;
namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Fixed-width fields leave trailing blanks in the formatted lines; they are cut before the line is
// shown.
void Info(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

}  // namespace

// Only |LATT| counts here: the sign, which decides on the inversion, is left to the caller. Each
// text ends with a parenthesis that the caller opens, so LATT 7 is echoed as "(centric / C
// centred)". The identity is not among the operators, which is why 1 shares the empty default.
Shelx_Centring Shelx_Latt_Centring(int latt) {
    switch (std::abs(latt)) {
        case 2: return {{"x+1/2,y+1/2,z+1/2"}, "I centred)"};
        case 3: return {{"x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}, "Rhomb. Hex)"};
        case 4: return {{"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}, "F centred)"};
        case 5: return {{"x,y+1/2,z+1/2"}, "A centred)"};
        case 6: return {{"x+1/2,y,z+1/2"}, "B centred)"};
        case 7: return {{"x+1/2,y+1/2,z"}, "C centred)"};
        default: return {{}, ""};
    }
}

namespace {

// The number given is what remains in the tables, not what the file holds. The read goes on with
// the shortened list.
void Report_Overflow(std::string_view what, int kept) {
    WRITE_INFO("");
    WRITE_INFO("   >>> Too many " + std::string(what) + " in the SHELX file: the first " + std::to_string(kept) +
               " are kept.");
}

// Operators of the file with those LATT implies; at most Max_Car_Symop texts are kept.
void Read_Lattice_And_Operators(std::span<const std::string> lines, int& npos, int nb_lines, bool echo) {
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;

    // LATT has to be known before the SYMM lines are read, because the operators it implies take
    // up part of the same table.
    SF::Extract_Shelx_Latt(lines, npos, nb_lines, shx.SHELX_LATT);
    const Shelx_Centring centring = Shelx_Latt_Centring(shx.SHELX_LATT);
    // One place for the inversion when LATT is positive, plus the centring translations: LATT 4
    // needs 1 + 3 = 4 places, LATT -4 needs 3 and LATT -1 none.
    const int added = (shx.SHELX_LATT < 1 ? 0 : 1) + static_cast<int>(centring.operators.size());

    // Room for the file's own SYMM lines once the implied operators are counted.
    std::vector<std::string> symm(static_cast<std::size_t>(Max_Car_Symop - added));
    int nb_symm = 0;
    SF::Clear_Structure_File_Error();
    SF::Extract_Shelx_Symm(lines, npos, nb_lines, nb_symm, symm, 40);
    if (SF::Structure_File_Error) Report_Overflow("SYMM lines", nb_symm);
    // Together with the room set aside above, this bound keeps the total within Max_Car_Symop, so
    // the appends below need no test of their own.
    nb_symm = std::clamp(nb_symm, 0, static_cast<int>(symm.size()));

    // The order in CAR_SYMOP is a rule: the file's own operators, then the inversion, then the
    // centring translations. CREATE_NEW_INS finds the three groups by counting back from the end
    // with the value of LATT, so a change of order here would make it write implied operators as
    // SYMM lines. With LATT 7 and one SYMM line the table holds that operator, "-X,-Y,-Z" and
    // "x+1/2,y+1/2,z", and count is 3.
    int count = 0;
    for (int i = 0; i < nb_symm; ++i) shx.CAR_SYMOP[static_cast<std::size_t>(count++)] = symm[static_cast<std::size_t>(i)];
    if (shx.SHELX_LATT < 1) {
        shx.CENTRIC_TEXT = "acentric";
    } else {
        shx.CAR_SYMOP[static_cast<std::size_t>(count++)] = "-X,-Y,-Z";
        shx.CENTRIC_TEXT = "centric";
    }
    K.KEYWORD_SYMM = true;
    for (const std::string& op : centring.operators) shx.CAR_SYMOP[static_cast<std::size_t>(count++)] = op;
    if (!centring.text.empty()) shx.LATT_TEXT = centring.text;
    shx.NB_CAR_SYMOP = count;
    sym.SYMM_OP_count = count;

    if (echo) {
        WRITE_INFO("");
        const std::string head = runtime::Format("(A,I2,2A)", "  . LATT: ", shx.SHELX_LATT, " (",
                                                 std::string(Trim_Right(shx.CENTRIC_TEXT)));
        // For |LATT| = 1 there is no centring text and LATT_TEXT was not renewed above, so it is
        // left out and the parenthesis is closed here.
        if (std::abs(shx.SHELX_LATT) == 1) Info(head + " )");
        else Info(head + " / " + std::string(Trim_Right(shx.LATT_TEXT)));
    }

    for (int i = 0; i < count; ++i) {
        {
            // (each component kept to the 12 characters of the operator table)
            Text_Row<3> row = Shelx_Operator_Components(shx.CAR_SYMOP[static_cast<std::size_t>(i)]);
            for (std::string& component : row) component = component.substr(0, 12);
            sym.SYMM_OP_STRING[static_cast<std::size_t>(i)] = row;
        }
        K.SYMM_OP_MATRIX_FORM[static_cast<std::size_t>(i)] = false;
    }
    if (echo && count != 0) {
        WRITE_INFO("");
        WRITE_INFO(" . Number of symmetry operations: " + std::to_string(count));
        for (int i = 0; i < count; ++i) {
            const Text_Row<3>& c = sym.SYMM_OP_STRING[static_cast<std::size_t>(i)];
            Info(runtime::Format("(5X,A,I3,A,3A)", "#", i + 1, ": ", runtime::Fixed(c[0], 12),
                                 runtime::Fixed(c[1], 12), runtime::Fixed(c[2], 12)));
        }
    }
}

// The group the operators generate; its symbol is blank when they do not close into a group.
void Build_Space_Group(bool echo) {
    // Works from CAR_SYMOP and NB_CAR_SYMOP, so it must run after Read_Lattice_And_Operators. The
    // resulting SPG also serves Read_Atoms, which takes the site multiplicities from it.
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    std::vector<std::string> generators(shx.CAR_SYMOP.begin(), shx.CAR_SYMOP.begin() + shx.NB_CAR_SYMOP);
    // LATT -1 without SYMM lines leaves the table empty; the identity then stands as the single
    // generator.
    if (generators.empty()) generators.push_back("x,y,z");
    SG::Set_SpaceGroup(" ", sym.SPG, std::span<const std::string>(generators), static_cast<int>(generators.size()),
                       "GEN");
    sym.SPG_symbol = std::string(Trim_Right(sym.SPG.HM_Symbol)).substr(0, 20);
    // A silent read ends here: SPG and SPG_symbol are renewed, while KEYWORD_SG keeps the value it
    // had.
    if (!echo) return;
    WRITE_INFO("");
    if (!sym.SPG_symbol.empty()) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        WRITE_INFO("     >> SPACE GROUP : " + sym.SPG_symbol);
    } else {
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = false;
        WRITE_INFO("     >> Unknown space group !!");
    }
}

void Read_Species_And_Free_Variables(std::span<const std::string> lines, int& npos, int nb_lines, bool echo) {
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    // The library's error flag is cleared before each extraction, so that the test after it speaks
    // of that extraction alone.
    SF::Clear_Structure_File_Error();
    // The numbers are zeroed first so that those of an earlier structure cannot stay behind a
    // species for which this file gives none.
    shx.N_ELEM.fill(0.0f);
    SF::Extract_Shelx_Sfac_Unit(lines, npos, nb_lines, shx.NB_ELEM_ATM, shx.ELEM_ATM,
                                std::span<float>(shx.N_ELEM), 2);
    if (SF::Structure_File_Error) Report_Overflow("SFAC species or UNIT numbers", Shelx_Species_Max);
    shx.NB_ELEM_ATM = std::clamp(shx.NB_ELEM_ATM, 0, Shelx_Species_Max);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = true;

    SF::Clear_Structure_File_Error();
    shx.FVAR_VALUE.fill(0.0f);
    SF::Extract_Shelx_Fvar(lines, npos, nb_lines, shx.NB_FVAR, shx.FVAR_VALUE);
    if (SF::Structure_File_Error) Report_Overflow("free variables", Shelx_Fvar_Max);
    // The count is at least 1 even when the file has no FVAR line. The upper bound keeps the echo
    // loop and the span passed on by Read_Atoms inside the table.
    shx.NB_FVAR = std::clamp(shx.NB_FVAR, 1, Shelx_Fvar_Max);
    if (!echo) return;

    const int n = shx.NB_ELEM_ATM;
    // With four species the two texts are "(a,4(2x,a))" and "(a,4F6.1)". The echo below builds the
    // same layout field by field and does not use them.
    shx.SFAC_FORMAT = "(a," + std::to_string(n) + "(2x,a))";
    shx.UNIT_FORMAT = "(a," + std::to_string(n) + "F6.1)";
    WRITE_INFO("");
    std::string sfac = "  . SFAC: ", unit = "  . UNIT: ";
    for (int i = 0; i < n; ++i) {
        sfac += runtime::Format("(2X,A)", runtime::Fixed(shx.ELEM_ATM[static_cast<std::size_t>(i)], 2));
        unit += runtime::Format("(F6.1)", shx.N_ELEM[static_cast<std::size_t>(i)]);
    }
    Info(sfac);
    Info(unit);
    WRITE_INFO("");
    std::string fvar = " . FVAR: ";
    for (int i = 0; i < shx.NB_FVAR; ++i) fvar += runtime::Format("(F10.4)", shx.FVAR_VALUE[static_cast<std::size_t>(i)]);
    Info(fvar);
}

// Labels of the library atom list made unique: a label met again gets the count of its
// repeats appended, and its first occurrence "0" (C1, C1, C1 become C10, C11, C12).
void Make_Labels_Unique(LTMD_Atom_Lists::Site_Atom_List_Type& list, int n) {
    // The pass compares against the list as already renumbered, so a new label that meets an
    // existing one further down is settled in its turn. C1, C1, C11 first becomes C1, C11, C11;
    // the second atom then meets the third, and the result is C10, C110, C111. The final labels
    // are gathered in new_label and copied back at the end. The list must hold at least n atoms.
    std::vector<std::string> new_label(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& atom_i = list.Atom[static_cast<std::size_t>(i)];
        new_label[static_cast<std::size_t>(i)] = atom_i.Label;
        int repeats = 0;
        for (int j = i + 1; j < n; ++j) {
            auto& atom_j = list.Atom[static_cast<std::size_t>(j)];
            if (atom_j.Label != atom_i.Label) continue;
            ++repeats;
            // 18 characters are kept ahead of the count, and 19 ahead of the "0" of the first
            // occurrence, so with counts up to 99 a label stays within 20 characters.
            atom_j.Label = std::string(Trim_Right(atom_j.Label)).substr(0, 18) + std::to_string(repeats);
            new_label[static_cast<std::size_t>(j)] = atom_j.Label;
        }
        if (repeats > 0) new_label[static_cast<std::size_t>(i)] = std::string(Trim_Right(atom_i.Label)).substr(0, 19) + "0";
    }
    for (int i = 0; i < n; ++i) list.Atom[static_cast<std::size_t>(i)].Label = new_label[static_cast<std::size_t>(i)];
}

void Read_Atoms(std::span<const std::string> lines, int npos, int nb_lines, bool echo) {
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    Atom_List_Data& at = Shared_State().ATOM_LIST_DATA;
    const Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;

    if (shx.NB_FVAR > 1) ++npos;
    SF::Clear_Structure_File_Error();
    const std::span<const std::string> species(shx.ELEM_ATM.data(), static_cast<std::size_t>(shx.NB_ELEM_ATM));
    // The extraction is given the free variables, the species and CRYSTAL_CELL, so all three must
    // already be those of this file.
    SF::Extract_Shelx_Atoms(lines, npos, nb_lines, shx.NB_FVAR,
                            std::span<const float>(shx.FVAR_VALUE.data(), static_cast<std::size_t>(shx.NB_FVAR)),
                            species, Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, Shared_State().Atm_list);
    // An error here is reported but does not end the read: the atoms that reached the list are
    // still taken over below.
    if (SF::Structure_File_Error) {
        WRITE_INFO("");
        WRITE_INFO("   >>> Atom lines refused: " + SF::Structure_File_Error_Message);
    }
    // Lines with the look of an atom that could not be read: never passed over in silence.
    if (!SF::Shelx_Atom_Notes().empty()) WRITE_INFO("");
    for (const SF::Shelx_Line_Note& note : SF::Shelx_Atom_Notes()) WRITE_INFO("   >>> " + SF::Shelx_Note_Text(note));
    // The smaller of the stated count and the real length is used, so that the loop below cannot
    // index past the end of the list.
    int n = std::min(Shared_State().Atm_list.N_Atoms, static_cast<int>(Shared_State().Atm_list.Atom.size()));
    if (n > Max_Atoms) {
        Report_Overflow("atoms", Max_Atoms);
        n = Max_Atoms;
        // The library list is shortened too, so that it and the calculator's tables describe the
        // same atoms.
        Shared_State().Atm_list.Atom.resize(static_cast<std::size_t>(n));
        Shared_State().Atm_list.N_Atoms = n;
    }
    n = std::max(n, 0);
    at.atom_count = n;
    if (echo) WRITE_INFO("");

    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto& atom = Shared_State().Atm_list.Atom[k];
        // The calculator's own table gets the label as the list gives it, cut to 8 characters. The
        // renumbering at the end of this function changes the library list only.
        at.ATOM_LABEL[k] = atom.Label.substr(0, 8);
        at.ATOM_TYP[k] = atom.Chem_Symbol.substr(0, 4);
        at.ATOM_COORD[k] = atom.X;
        at.ATOM_OCC[k] = atom.Occ;
        at.ATOM_MULT[k] = atom.Multiplicity;
        // With a numbered group the multiplicity is worked out from the position, replacing the
        // one in the list. The occupancy is then scaled by the ratio of general to site
        // multiplicity: on a site of multiplicity 4 in a group of multiplicity 8, q is 2 and an
        // occupancy of 0.5 gives 1.0. A multiplicity of 0 gives q = 0 instead of a division by
        // zero.
        if (sym.SPG.IT_Number != 0) {
            at.ATOM_MULT[k] = SG::Site_Multiplicity(atom.X, sym.SPG);
            const int q = at.ATOM_MULT[k] > 0 ? sym.SPG.Multiplicity / at.ATOM_MULT[k] : 0;
            at.ATOM_OCC_PERC[k] = at.ATOM_OCC[k] * static_cast<float>(q);
        }
        at.ATOM_UEQ[k] = atom.Uequiv;
        // B = 8 pi^2 U, so a U of 0.05 gives a B of about 3.95.
        at.ATOM_BISO[k] = at.ATOM_UEQ[k] * 8.0f * 3.1415927f * 3.1415927f;
        // A negative U would give a negative B, so 1.0 takes its place; ATOM_UEQ keeps the
        // negative value.
        if (at.ATOM_BISO[k] < 0.0f) at.ATOM_BISO[k] = 1.0f;
        // The equivalent B the exports write is this file's, never that of an atom of an
        // earlier structure at the same place in the list.
        at.ATOM_ADP_EQUIV[k] = at.ATOM_BISO[k];
        // An atom that is not anisotropic gets six zeros, so that no tensor of an earlier
        // structure stays at the same index.
        if (atom.Thermal_Type == "aniso") at.ATOM_ADP_ANISO[k] = atom.U;
        else at.ATOM_ADP_ANISO[k].fill(0.0f);
        if (echo) {
            const auto& u = at.ATOM_ADP_ANISO[k];
            Info(runtime::Format("(2X,I3,1X,A,1X,A,5F10.5,I4,F10.5,6F10.5)", i + 1, runtime::Fixed(at.ATOM_LABEL[k], 4),
                                 runtime::Fixed(at.ATOM_TYP[k], 4), at.ATOM_COORD[k][0], at.ATOM_COORD[k][1],
                                 at.ATOM_COORD[k][2], at.ATOM_OCC[k], at.ATOM_UEQ[k], at.ATOM_MULT[k],
                                 at.ATOM_OCC_PERC[k], u[0], u[1], u[2], u[3], u[4], u[5]));
        }
    }
    // After an echoed read the atoms live on in ATOM_LIST_DATA alone. A caller that needs Atm_list
    // afterwards has to read in the silent mode.
    if (echo) LTMD_Atom_Lists::Free_Atom_List(Shared_State().Atm_list);
    else Make_Labels_Unique(Shared_State().Atm_list, n);
}

// Needs the species and numbers stored by Read_Species_And_Free_Variables and the ZERR_Z set with
// the cell. Types, numbers and Z are all in place before the identification, weight and density
// steps are called.
void Set_Content() {
    const Shelx_Module& shx = Shared_State().SHELX_MODULE;
    Content_Data& content = Shared_State().CONTENT_DATA;
    content.nb_types = shx.NB_ELEM_ATM;
    for (int i = 0; i < shx.NB_ELEM_ATM; ++i) {
        const auto k = static_cast<std::size_t>(i);
        content.TYPE[k] = shx.ELEM_ATM[k];
        content.NUMBER[k] = shx.N_ELEM[k];
    }
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = Shared_State().CELL_AND_BEAM_DATA.ZERR_Z;
    // The content is the file's UNIT from now on: a formula read before (CHEM, a CIF read
    // earlier) was for other species and no longer gives the stoichiometry.
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_CHEM = false;
    ATOMIC_IDENTIFICATION();
    Run_Action(Shared_State().ACTIONS.GET_CONTENT, "GET_CONTENT");
    MOLECULAR_WEIGHT();
    DENSITY_CALCULATION();
    K.KEYWORD_CONT = true;
}

// The SIZE instruction, anywhere in the file (after END too): the last one read wins.
void Scan_Crystal_Size(std::string_view file_name) {
    // The file is opened a second time because the lines already loaded may stop in front of END.
    // If no unit is free or the file does not open, the size in force simply stays.
    const int unit = runtime::Free_Unit();
    if (unit < 0) return;
    if (!runtime::Open(unit, file_name).ok()) {
        (void)runtime::Close(unit);
        return;
    }
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        const std::string text = U_CASE(Trim_Left(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 256))));
        // The test for a blank line comes first because it guards the access to text[0].
        if (Trim_Right(text).empty() || text[0] == '!' || text[0] == '#') continue;
        if (text.compare(0, 4, "SIZE") != 0) continue;
        std::array<float, 3> size{};
        std::vector<bool> nulls;
        // The three values are read as a list from the text behind the four letters. An omitted
        // value is marked in nulls, so "SIZE 0.1,,0.3" counts as incomplete although the read
        // itself may succeed.
        const runtime::Io_Result read = runtime::Read_List_Nulls(text.substr(4), nulls, size);
        const bool complete = read.ok() && std::none_of(nulls.begin(), nulls.end(), [](bool b) { return b; });
        if (!complete) {
            ERROR_MESSAGE("SIZE");
            // An incomplete line ends the scan: a complete SIZE line met before it stays in force,
            // and later ones are not looked at.
            break;
        }
        Shared_State().CELL_AND_BEAM_DATA.SIZE = size;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
    }
    (void)runtime::Close(unit);
}

}  // namespace

Text_Row<3> Shelx_Operator_Components(std::string_view text) {
    // Blanks go first, so "x, -y+1/2, -z" becomes "x,-y+1/2,-z". The commas then stand at 1 and 8,
    // and the middle component is the 6 characters from position 2, "-y+1/2".
    const std::string op = REMOVE_CAR(Trim_Right(text), " ");
    Text_Row<3> row;
    const std::size_t p1 = op.find(',');
    if (p1 == std::string::npos) {
        row[0] = op;
        return row;
    }
    const std::size_t p2 = op.rfind(',');
    row[0] = op.substr(0, p1);
    // First and last comma coincide when there is only one; the text behind it is the second
    // component and the third stays blank.
    if (p2 == p1) {
        row[1] = op.substr(p1 + 1);
    } else {
        row[1] = op.substr(p1 + 1, p2 - p1 - 1);
        row[2] = op.substr(p2 + 1);
    }
    return row;
}

void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING) {
    const std::string_view mode = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "read_INS_input_file (" + std::string(mode) + ")");
    // Echo depends on "NO_OUT" alone, so the "CELL" mode also shows the title and the cell.
    const bool echo = mode != "NO_OUT";
    const bool cell_only = mode == "CELL";
    const std::string name(Trim_Right(file_name));
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;

    // The lines in front of END, unless the Q peaks that follow it are wanted.
    int nb_lines = 0;
    // nb_lines limits every extraction that follows. Counting to the end of the file is what lets
    // the peaks after END reach the atom step.
    if (K.READ_Q_PEAKS) LTMD_Text_Utilities::Count_File_Lines(name, nb_lines);
    else LTMD_Text_Utilities::Count_File_Lines(name, nb_lines, "END");
    if (nb_lines <= 0) {
        NOTE_FAILED_INPUT_FILE(name, "No lines could be read");
        return;
    }
    std::vector<std::string> lines(static_cast<std::size_t>(nb_lines));
    // Whole lines: SHELXL keeps to 80 columns; other writers put all six U of an atom on one
    // longer line.
    LTMD_Text_Utilities::Load_Lines_From_File(name, nb_lines, lines);
    int npos = 1;

    SF::Extract_Shelx_Title(lines, npos, nb_lines, K.MAIN_TITLE, 80);
    if (echo) {
        WRITE_INFO("");
        WRITE_INFO("  . TITL: " + std::string(Trim_Right(K.MAIN_TITLE)));
    }

    // 0 stands for "no Z given" and is turned into 1 further down, once the cell has been
    // accepted.
    int z = 0;
    SF::Clear_Structure_File_Error();
    // The file's cell is read aside: one that is missing or makes no cell leaves the cell in
    // force as it was.
    std::array<float, 6> param{}, param_esd{};
    float wavelength = 0.0f;
    SF::Extract_Shelx_Cell(lines, npos, nb_lines, param, &param_esd, &wavelength, &z);
    // An error here is only reported. Whether the read goes on is decided by the values themselves
    // in the two tests below, so a cell that is usable despite a refused ZERR is still accepted.
    if (SF::Structure_File_Error) {
        WRITE_INFO("");
        WRITE_INFO("   >>> CELL or ZERR refused: " + SF::Structure_File_Error_Message);
    }
    // param starts at zero, so six zeros mean that no cell was read.
    if (std::all_of(param.begin(), param.end(), [](float v) { return v == 0.0f; })) {
        NOTE_FAILED_INPUT_FILE(name, "no CELL line with the wavelength and the six cell values");
        return;
    }
    // Cell_Refusal gives the reason as a text; an empty text means the cell is accepted.
    if (const std::string refusal = Cell_Refusal(param); !refusal.empty()) {
        NOTE_FAILED_INPUT_FILE(name, "Bad cell parameters in this file: " + refusal);
        return;
    }
    // From here on the shared state changes, and none of the tests below takes the new cell back.
    cell.PARAM = param;
    cell.PARAM_ESD = param_esd;
    cell.wavelength = wavelength;
    if (z == 0) z = 1;
    cell.ZERR_Z = static_cast<float>(z);
    // The uncertainties are known only when ZERR gave some.
    K.CELL_ESD_KNOWN = std::any_of(cell.PARAM_ESD.begin(), cell.PARAM_ESD.end(), [](float e) { return e != 0.0f; });
    // The cell object is made after PARAM is set and before the atoms are read, since Read_Atoms
    // passes CRYSTAL_CELL to the library.
    CREATE_CELL_OBJECT();
    K.KEYWORD_CELL = K.KEYWORD_WAVE = K.KEYWORD_ZUNIT = true;
    K.Z_ASSUMED = false;
    Select_Anticathode_Of_Wavelength();
    if (echo) {
        WRITE_INFO("");
        Info(runtime::Format("(A,6F10.4)", "  . CELL: ", cell.PARAM));
        Info(runtime::Format("(10X,6F10.4)", cell.PARAM_ESD));
        Info(runtime::Format("(A,F10.5)", "  . WAVE: ", cell.wavelength));
        Info(runtime::Format("(A,I3)", "  . Z:    ", z));
    }
    VOLUME_CALCULATION("");
    // The loaded reflections follow the new cell, as after a CELL line.
    if (K.KEYWORD_FILE) Derive_Loaded_Reflections_From_New_Cell();
    // In the "CELL" mode the symmetry, species, atoms and content of the structure in force remain
    // untouched.
    if (cell_only) return;

    // These four calls depend on their order: the group is generated from the operators, and the
    // atoms need the group for their multiplicities as well as the species and free variables.
    // They also share npos, which each leaves where the next one starts.
    Read_Lattice_And_Operators(lines, npos, nb_lines, echo);
    Build_Space_Group(echo);
    Read_Species_And_Free_Variables(lines, npos, nb_lines, echo);
    Read_Atoms(lines, npos, nb_lines, echo);
    // A file without atoms is a structure to solve when it names its species (SFAC); without
    // SFAC either, it was cut short.
    if (Shared_State().ATOM_LIST_DATA.atom_count == 0 && Shared_State().SHELX_MODULE.NB_ELEM_ATM == 0)
        NOTE_FAILED_INPUT_FILE(name, "no SFAC line and no atom line: the file ends before its atoms");
    // The structure's own data block holds its formula and crystal size too.
    (void)Begin_Structure_In_Cif_Output(name);
    Set_Content();
    Scan_Crystal_Size(name);
    // This comes last, when the symmetry, atoms, content and crystal size are all in the shared
    // state.
    Write_Structure_To_Cif_Output(name);
}

}  // namespace Calculator
