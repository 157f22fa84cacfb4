#include "calculator/cif/cif_structure_reader.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/site_multiplicity.hpp"
#include "calculator/symmetry/symm_parse.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/cif_read_symmetry.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

// The number of words of the quoted _chemical_formula_sum value on its own line (0 without one).
int Formula_Words(std::span<const std::string> lines) {
    for (const std::string& line : lines) {
        const std::string_view text = LTMD_Text_Utilities::Trim_Left(line);
        if (!text.starts_with("_chemical_formula_sum")) continue;
        const std::size_t open = text.find('\''), close = text.rfind('\'');
        if (open == std::string_view::npos || close <= open) return 0;
        int words = 0;
        bool in_word = false;
        for (const char c : text.substr(open + 1, close - open - 1)) {
            const bool blank = c == ' ' || c == '\t';
            if (!blank && !in_word) ++words;
            in_word = !blank;
        }
        return words;
    }
    return 0;
}

namespace Files = LTMD_Structure_Files;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Max_Cif_Operators = Max_Car_Symop;  // 48 operator texts
constexpr int Max_Formula_Elements = 15;
constexpr float Eight_Pi_Squared = 78.95684f;

// Restores the screen switch on every way out of the reader.
class Screen_Guard {
  public:
    Screen_Guard() : saved_(Shared_State().KEYWORD_FLAGS.ON_SCREEN) {}
    ~Screen_Guard() { Shared_State().KEYWORD_FLAGS.ON_SCREEN = saved_; }
    Screen_Guard(const Screen_Guard&) = delete;
    Screen_Guard& operator=(const Screen_Guard&) = delete;

  private:
    bool saved_;
};

// The operator texts as the operator list of the calculator: three row texts each, with their
// rotations and translations.
void Store_Operators(const std::vector<std::string>& texts, int count) {
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    S.SYMM_OP_count = count;
    for (int i = 0; i < count; ++i) {
        Text_Row<3>& row = S.SYMM_OP_STRING[static_cast<std::size_t>(i)];
        const std::string& text = texts[static_cast<std::size_t>(i)];
        std::size_t start = 0;
        for (std::size_t part = 0; part < 3; ++part) {
            const std::size_t comma = part < 2 ? text.find(',', start) : std::string::npos;
            row[part] = std::string(Trim_Blanks(text.substr(std::min(start, text.size()),
                                                            comma == std::string::npos ? std::string::npos
                                                                                       : comma - start)));
            start = comma == std::string::npos ? text.size() : comma + 1;
        }
        LTMD::Mat3<float> rot{};
        LTMD::Vec3<float> trans{};
        GET_OP_ROT_TRANS(row, rot, trans);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) S.SYMM_OP_ROT[static_cast<std::size_t>(i)][r][c] = rot[r][c];
            S.SYMM_OP_TRANS[static_cast<std::size_t>(i)][r] = trans[r];
        }
        Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM[static_cast<std::size_t>(i)] = false;
    }
}

}  // namespace

namespace {

// The reading of the group of lines 1..last into the current group, from the memo when it holds
// these lines. The build depends on the lines alone (it starts from an empty group and a cleared
// error pair), so the memo's group and error pair are what building it again would leave.
Files::Cif_Group_Reading Read_Group(std::span<const std::string> lines, int last, Cif_Group_Memo* memo) {
    namespace SG = LTMD_Space_Group_Operations;
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    const std::span<const std::string> read = lines.first(static_cast<std::size_t>(std::clamp<int>(last, 0, static_cast<int>(lines.size()))));
    if (memo) {
        for (const Cif_Group_Memo::Entry& entry : memo->entries) {
            if (!std::ranges::equal(read, entry.lines)) continue;
            S.SPG = entry.group;
            SG::Space_Group_Error = entry.error;
            SG::Space_Group_Error_Message = entry.error_message;
            return entry.reading;
        }
    }
    // The group is built from every operator of the file; the calculator's list keeps 48.
    Files::Cif_Group_Reading reading = Files::Read_Cif_Space_Group(lines, 1, last, S.SPG, SG::Max_Operators);
    if (memo) {
        memo->entries.push_back({std::vector<std::string>(read.begin(), read.end()), reading, S.SPG,
                                 SG::Space_Group_Error, SG::Space_Group_Error_Message});
    }
    return reading;
}

}  // namespace

bool Read_Cif_Space_Group_Into_State(std::span<const std::string> lines, int last, bool source_messages,
                                     Cif_Group_Memo* memo) {
    const bool screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN && source_messages;
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    const Files::Cif_Group_Reading reading = Read_Group(lines, last, memo);
    if (!reading.refused.empty()) {
        WRITE_INFO("");
        WRITE_INFO("     >> Not understood in the CIF file: " + reading.refused);
    }
    if (!reading.disagreement.empty()) {
        WRITE_INFO("");
        WRITE_INFO("     >> Warning: " + reading.disagreement + ".");
    }
    switch (reading.source) {
        case Files::Cif_Group_Source::Hermann_Mauguin:
            if (screen) {
                WRITE_INFO("");
                WRITE_INFO("     >> SPACE GROUP extracted from _symmetry_space_group_name_H-M CIF field");
            }
            return true;
        case Files::Cif_Group_Source::Hall:
            if (screen) {
                WRITE_INFO("");
                WRITE_INFO("     >> SPACE GROUP extracted from _symmetry_space_group_name_Hall CIF field");
            }
            return true;
        case Files::Cif_Group_Source::Operators: {
            std::vector<std::string> operators = reading.operators;
            int count = static_cast<int>(operators.size());
            if (count > Max_Cif_Operators) {
                WRITE_INFO("");
                WRITE_INFO("     >> More than 48 symmetry operators in the CIF file: the first 48 are kept.");
                count = Max_Cif_Operators;
                operators.resize(static_cast<std::size_t>(count));
            }
            Store_Operators(operators, count);
            if (S.SPG.IT_Number == 0 && Shared_State().KEYWORD_FLAGS.ON_SCREEN) {
                WRITE_INFO("");
                WRITE_INFO("     >> Space group can not be deduced from symmetry operators list !!");
            }
            return true;
        }
        case Files::Cif_Group_Source::None:
            // No group is made up: the file's atoms keep no symmetry the file did not give.
            S.SYMM_OP_count = 0;
            WRITE_INFO("");
            WRITE_INFO("     >> No space group read from the CIF file:" + reading.failure);
            return false;
    }
    return false;
}

namespace {

void Read_Atoms(std::span<const std::string> lines, int last, const std::string& file_name) {
    const bool screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    LTMD_Atom_Lists::Site_Atom_List_Type list;
    int n_atoms = 0;
    int first = 1;
    Files::Clear_Structure_File_Error();
    Files::Extract_Cif_Atoms(lines, first, last, n_atoms, list);
    n_atoms = std::min(n_atoms, static_cast<int>(list.Atom.size()));
    if (n_atoms <= 0) {
        if (screen) {
            WRITE_INFO("");
            WRITE_INFO("  > No atoms founded in the CIF file !");
        }
        // The cause the reader recorded, else the table that was not there.
        const std::string cause(Trim_Blanks(Files::Structure_File_Error_Message));
        NOTE_FAILED_INPUT_FILE(file_name, cause.empty() ? "no atom in the _atom_site_ table" : cause);
        Files::Clear_Structure_File_Error();
        Shared_State().ATOM_LIST_DATA.atom_count = 0;
        return;
    }
    if (n_atoms > Max_Atoms) {
        WRITE_INFO("");
        WRITE_INFO("  > More than 1000 atoms in the CIF file: the first 1000 are kept.");
        n_atoms = Max_Atoms;
    }
    if (screen) {
        WRITE_INFO("");
        WRITE_INFO("  . ATOM LIST: ");
        WRITE_INFO("");
    }
    Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    for (int i = 0; i < n_atoms; ++i) {
        auto& atom = list.Atom[static_cast<std::size_t>(i)];
        const std::size_t k = static_cast<std::size_t>(i);
        // An occupancy of "?" or "." (which the table reads as 0) is a full site, as in the
        // library's structure reading: no atom of the file counts for nothing.
        if (atom.Occ < 1.0e-5f) atom.Occ = 1.0f;
        A.ATOM_LABEL[k] = atom.Label;
        A.ATOM_TYP[k] = atom.Chem_Symbol;
        A.ATOM_COORD[k] = {atom.X[0], atom.X[1], atom.X[2]};
        GET_SITE_MULTIPLICITY(A.ATOM_COORD[k], A.ATOM_MULT[k]);
        A.ATOM_OCC_PERC[k] = atom.Occ;
        const int site = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
        // Without a group the general multiplicity means nothing: the occupancy stays as read.
        A.ATOM_OCC[k] = group.Multiplicity > 0 ? atom.Occ * static_cast<float>(site) /
                                                     static_cast<float>(group.Multiplicity)
                                               : atom.Occ;
        const bool aniso = atom.Thermal_Type == "aniso";
        // Anisotropic atoms: the equivalent isotropic U of the tensor, whatever the file wrote.
        A.ATOM_UEQ[k] = aniso ? LTMD_Unit_Cell::Equivalent_Isotropic_U(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, atom.U)
                              : atom.Uequiv;
        if (aniso) A.ATOM_ADP_ANISO[k] = atom.U;
        else A.ATOM_ADP_ANISO[k].fill(0.0f);
        A.ATOM_ADP_EQUIV[k] = Eight_Pi_Squared * A.ATOM_UEQ[k];
        A.ATOM_BISO[k] = A.ATOM_ADP_EQUIV[k];
        if (screen) {
            std::string label = A.ATOM_LABEL[k];
            if (label.size() < 6) label.resize(6, ' ');
            std::string line = "   " + label + "   " + LTMD_Text_Utilities::Fixed_Length(A.ATOM_TYP[k], 4) + "  " +
                               runtime::Format("(4F10.5,I4)", atom.X[0], atom.X[1], atom.X[2], atom.Occ,
                                               A.ATOM_MULT[k]);
            if (aniso)
                line += runtime::Format("(6F10.5)", atom.U[0], atom.U[1], atom.U[2], atom.U[3], atom.U[4], atom.U[5]);
            else
                line += runtime::Format("(F10.5)", atom.Uequiv);
            WRITE_INFO(line);
        }
    }
    A.atom_count = n_atoms;
}

void Forget_Earlier_Content() {
    Content_Data& content = Shared_State().CONTENT_DATA;
    content.nb_types = 0;
    content.MOLECULE = Molecule_Features{};
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_CHEM = K.KEYWORD_CONT = K.KEYWORD_SFAC = false;
    K.KEYWORD_ZUNIT = K.Z_ASSUMED = false;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1.0f;
    Shared_State().CIF_PARAMETER.cell_formula_units_Z = Cif_Parameter{}.cell_formula_units_Z;
}

}  // namespace

void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING) {
    READ_CIF_INPUT_FILE(file_name, INPUT_STRING, nullptr);
}

void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING, Cif_Group_Memo* memo) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mod_level_2)
        WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_INPUT_FILE (" + std::string(Trim_Blanks(INPUT_STRING)) + ")");
    Screen_Guard screen_guard;
    if (Shared_State().SETTINGS_DATA.create_PAT_PRF && !Shared_State().SETTINGS_DATA.create_PAT_PRF_out) K.ON_SCREEN = false;
    const bool input_out = Trim_Right(INPUT_STRING) != "NO_OUT";

    (void)runtime::Close(CIF_KEYWORD_INPUT_UNIT);
    const std::string name(Trim_Blanks(file_name));
    int nb_lines = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, nb_lines);
    // A file with no line is refused like a file without a cell: the session at the prompt goes
    // on, a job ends with status 1.
    if (nb_lines <= 0) {
        NOTE_FAILED_INPUT_FILE(name, "No lines could be read");
        return;
    }
    std::vector<std::string> file_cif(static_cast<std::size_t>(nb_lines));
    LTMD_Text_Utilities::Load_Lines_From_File(name, nb_lines, file_cif);  // whole lines
    // Dotted names ("_cell.length_a") read as their underscore forms, as in every CIF reader.
    file_cif = LTMD_Structure_Files::Cif_Underscore_Names(file_cif);
    const std::span<const std::string> lines(file_cif);
    // The first structure of the file is read; the others are told, not passed over in silence.
    if (const std::vector<std::string> blocks = LTMD_Structure_Files::Cif_Structure_Block_Names(lines);
        blocks.size() > 1)
        WRITE_INFO_FRAMED("  > " + name + " holds " + std::to_string(blocks.size()) + " structures: the first (data_" +
                          blocks[0] + ") is read, the others are not.");

    // Title
    std::string title;
    int first = 1;
    LTMD_Structure_Files::Extract_Cif_Title(lines, first, nb_lines, title);
    K.MAIN_TITLE = title;
    if (input_out && K.ON_SCREEN) {
        WRITE_INFO("");
        WRITE_INFO("  . TITL: " + std::string(Trim_Blanks(title)));
    }

    // Cell and its uncertainties
    Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    std::array<float, 6> cell{}, cell_std{};
    // A cell length missing or an item that is no number refuses the file: no made-up cell.
    const std::string bad_cell = LTMD_Structure_Files::Read_Cif_Cell_Values(lines, 1, nb_lines, cell, cell_std);
    if (!bad_cell.empty()) {
        NOTE_FAILED_INPUT_FILE(name, "Bad cell parameter in this file: " + bad_cell);
        return;
    }
    // Parameters that make no cell are refused as the CELL keyword refuses them.
    if (const std::string refusal = Cell_Refusal(cell); !refusal.empty()) {
        NOTE_FAILED_INPUT_FILE(name, "Bad cell parameters in this file: " + refusal);
        return;
    }
    C.PARAM = cell;
    C.PARAM_ESD = cell_std;
    // The cell blocks carry uncertainties only when the file gave some.
    K.CELL_ESD_KNOWN = std::any_of(cell_std.begin(), cell_std.end(), [](float s) { return s > 0.0f; });
    CREATE_CELL_OBJECT();
    if (!input_out) return;

    // The content and Z of an earlier structure are not this one's: the file's formula and Z,
    // else its atoms, give them. A keyword file read whole keeps the content it typed
    // ("KEEP_CONTENT"), and a cell taken from a CIF ("out") keeps the content as it is.
    if (Trim_Right(INPUT_STRING) == "?") Forget_Earlier_Content();

    // The volume of this cell: one held from an earlier cell is not this structure's.
    VOLUME_CALCULATION("no_out");
    K.KEYWORD_CELL = true;
    // The loaded reflections follow the new cell, as after a CELL line.
    if (K.KEYWORD_FILE) Derive_Loaded_Reflections_From_New_Cell();
    if (K.ON_SCREEN) {
        WRITE_INFO("");
        WRITE_INFO("  . CELL: " + runtime::Format("(6F10.4)", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]));
        WRITE_INFO(runtime::Format("(10X,6F10.4)", cell_std[0], cell_std[1], cell_std[2], cell_std[3], cell_std[4],
                                   cell_std[5]));
    }

    // Space group
    // A file that gives no symmetry is a structure that cannot be used (no multiplicity, no
    // bond, a CIF without symmetry): a job that reads it ends with status 1.
    const bool symmetry_read = Read_Cif_Space_Group_Into_State(lines, nb_lines, true, memo);
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    S.SPG_symbol = S.SPG.HM_Symbol;
    if (S.SPG.IT_Number != 0) {
        K.KEYWORD_SG = true;
        K.KEYWORD_SG_INFO = true;
        if (K.ON_SCREEN) {
            WRITE_INFO("");
            WRITE_INFO("  . SPACE GROUP: " + std::string(Trim_Blanks(S.SPG_symbol)));
        }
    } else {
        K.KEYWORD_SG = false;
        K.KEYWORD_SG_INFO = false;
        if (K.ON_SCREEN) {
            WRITE_INFO("");
            WRITE_INFO("     >> Unknown space group !!");
        }
        if (!symmetry_read) NOTE_FAILED_INPUT_FILE(name, "No space group or symmetry operator could be read from this file");
    }

    // Element symbols of the formula
    std::vector<std::string> elements(Max_Formula_Elements);
    int n_elements = 0;
    first = 1;
    LTMD_Structure_Files::Extract_Cif_Formula_Sum(lines, first, nb_lines, n_elements, elements);
    if (Formula_Words(lines) > Max_Formula_Elements) {
        WRITE_INFO("");
        WRITE_INFO("     >> More than 15 elements in the CIF formula: the first 15 are kept.");
    }
    n_elements = std::clamp(n_elements, 0, Max_Formula_Elements);

    // Atoms
    Read_Atoms(lines, nb_lines, name);

    Shared_State().CONTENT_DATA.nb_types = n_elements;
    for (int k = 0; k < n_elements; ++k)
        Shared_State().CONTENT_DATA.TYPE[static_cast<std::size_t>(k)] = elements[static_cast<std::size_t>(k)];

    Write_Structure_To_Cif_Output(name);
}

}  // namespace Calculator
