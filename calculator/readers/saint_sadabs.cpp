#include "calculator/readers/saint_sadabs.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/crystal_size.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Max_P4P_Files = 100;
constexpr std::size_t Max_Faces = 100;

// The bare names of the current folder's .P4P files (extension in any case), sorted as a
// folder listing shows them.
std::vector<std::string> Folder_P4P_Files() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (entry.is_directory(error)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && U_CASE(name.substr(name.size() - 4)) == ".P4P") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The number picked from the list, 1 to count; 0 at the end of input.
int Choose_P4P_File(const std::vector<std::string>& names) {
    WRITE_INFO("");
    for (std::size_t i = 0; i < names.size(); ++i)
        WRITE_INFO(runtime::Format("(2X,I3,2A)", int(i + 1), ": ", names[i]));
    WRITE_INFO("");
    const int count = int(names.size());
    for (;;) {
        std::cout << " >> Select .P4P file: " << std::flush;  // a question: screen only
        std::string answer;
        if (!READ_INPUT_LINE(answer)) return 0;
        int choice = 0;
        if (runtime::Read_List(answer, choice).ok() && choice >= 1 && choice <= count) return choice;
    }
}

// Reads up to three reals of a record into `values`; false (nothing changed) when they are not
// all there or do not convert.
template <std::size_t n>
bool Read_Reals(std::string_view text, std::array<float, n>& values) {
    std::array<float, n> read{};
    if (!runtime::Read_List(text, read).ok()) return false;
    values = read;
    return true;
}

// The space-group text of a BRAVAIS record: the lattice letter and the symbol of the
// crystal system's simplest group.
void Bravais_Record(std::string_view line, const std::vector<std::string>& fields) {
    std::string_view system_text = Text_From(line, 7);
    const std::size_t bracket = line.find('(');
    if (bracket != std::string_view::npos) {
        if (bracket <= 7) return;  // nothing between the name and the bracket
        system_text = line.substr(7, bracket - 7);
    }
    const std::string system = L_CASE(First_Word(system_text, 64));
    const std::size_t last = line.find_last_not_of(' ');
    if (system.empty() || last == std::string_view::npos) return;
    const std::string lattice = U_CASE(line.substr(last, 1));
    Shared_State().CELL_AND_BEAM_DATA.CELL_CRYSTAL_SYSTEM = system;
    Shared_State().CELL_AND_BEAM_DATA.P4P_LATTICE = lattice;
    std::string& spg = Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT;
    if (system == "cubic")
        spg = lattice + "23";
    else if (system == "tetragonal")
        spg = lattice + "4";
    else if (system == "trigonal" || system == "rhomboedral")
        spg = lattice + "3";
    else if (system == "hexagonal")
        spg = fields.size() > 2 && fields[2] == "RO" ? "R3" : lattice + "6";
    else if (system == "orthorhombic")
        spg = lattice + "222";
    else if (system == "monoclinic")
        spg = lattice + "2";
    else if (system == "triclinic")
        spg = lattice + "1";
}

// The name of a record line (its first word), empty for a blank line.
std::string Record_Name(const std::string& line) {
    const std::vector<std::string> fields = Line_Words(line, 1, 16);
    return fields.empty() ? std::string() : fields[0];
}

bool Ends_Records(std::string_view name) {
    return name == "REF05" || name == "DATA" || name == "REF1K" || name == "SAINMC";
}

// Why the file's cell cannot be taken, empty when it can: a CELL record before the reflection
// data must give the six parameters and the volume, and every such record must make a cell as
// the CELL keyword takes one. A file without one holds no cell, and nothing of it is taken.
std::string Cell_Record_Problem(const std::vector<std::string>& lines) {
    bool found = false;
    for (const std::string& line : lines) {
        if (line.starts_with("REF05") || line.starts_with("REF1K") || line.starts_with("SAINMC")) break;
        const std::string name = Record_Name(line);
        if (Ends_Records(name)) break;
        std::array<float, 7> cell{};
        if (name != "CELL" || !Read_Reals(Text_From(line, line.find(name) + name.size()), cell)) continue;
        const std::string refusal = Cell_Refusal({cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]});
        if (!refusal.empty()) return "the CELL record makes no cell (" + refusal + ")";
        found = true;
    }
    return found ? std::string() : "no CELL record with the six cell parameters and the volume";
}

// One record of the file; false when the record ends the reading.
bool P4P_Record(const std::string& line, std::array<bool, 3>& ub_rows, bool& faces_full, std::string& chem) {
    int words = 0;
    NOMBRE_DE_COLONNES(line, words);
    if (words == 0) return true;
    const std::vector<std::string> fields = Line_Words(line, 12, 16);
    if (fields.empty()) return true;
    const std::string& name = fields[0];
    if (Ends_Records(name)) return false;
    // The values stand in the columns after the name as the line writes it.
    const std::string_view values = Text_From(line, line.find(name) + name.size());
    auto& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (name == "FILEID") {
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) return true;
        // The identifier begins three columns after the colon.
        const std::string id = First_Word(Text_From(line, colon + 3));
        if (!id.empty()) Shared_State().CIF_PARAMETER.sample_ID = id;
    } else if (name == "CELL") {
        std::array<float, 7> read{};
        if (Read_Reals(values, read)) {
            // The volume is computed from the parameters once the file is read; the record's own
            // is kept to be compared with it.
            std::copy_n(read.begin(), 6, cell.PARAM.begin());
            cell.CELL_VOLUME = read[6];
        }
    } else if (name == "CELLSD") {
        std::array<float, 7> read{};
        if (Read_Reals(values, read)) {
            std::copy_n(read.begin(), 6, cell.PARAM_ESD.begin());
            cell.CELL_VOLUME_ESD = read[6];
            Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
        }
    } else if (name == "CSIZE") {
        if (fields.size() > 1 && fields[1] != "?" && Read_Reals(values, cell.SIZE)) {
            Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
            GET_CRYSTAL_SIZE_MIN_MAX();
        }
    } else if (name == "FACE") {
        if (Shared_State().KEYWORD_FLAGS.NB_FACES < int(Max_Faces)) {
            Shared_State().KEYWORD_FLAGS.FACE_LINE[std::size_t(Shared_State().KEYWORD_FLAGS.NB_FACES)] = std::string(Text_From(line, 5));
            ++Shared_State().KEYWORD_FLAGS.NB_FACES;
        } else if (!faces_full) {
            faces_full = true;
            WRITE_INFO_FRAMED("  >> At most 100 crystal faces are kept: further FACE lines are ignored.");
        }
    } else if (name == "SAINGL") {
        int reflections = 0;
        float theta_min = 0.0f, theta_max = 0.0f;
        if (runtime::Read_List(values, reflections, theta_min, theta_max).ok()) {
            Shared_State().CIF_CELL_MEASUREMENT.reflns_used = reflections;
            Shared_State().CIF_CELL_MEASUREMENT.theta_min = theta_min;
            Shared_State().CIF_CELL_MEASUREMENT.theta_max = theta_max;
        }
    } else if (name == "SOURCE") {
        std::string anode;
        float wavelength = 0.0f;
        if (runtime::Read_List(values, runtime::Fixed(anode, 16), wavelength).ok()) {
            cell.wavelength = wavelength;
            Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
            Select_Anticathode_Of_Wavelength();
        }
    } else if (name == "ORT1" || name == "ORT2" || name == "ORT3") {
        const std::size_t row = std::size_t(name[3] - '1');
        ub_rows[row] = Read_Reals(values, cell.UB_MATRIX[row]);
        if (row == 2) cell.UB_MATRIX_GIVEN = ub_rows[0] && ub_rows[1] && ub_rows[2];
    } else if (name == "MORPH") {
        const std::string word = First_Word(values, 32);
        if (!word.empty()) Shared_State().CRYSTAL.description = word;
    } else if (name == "CCOLOR") {
        const std::string word = First_Word(values, 32);
        if (!word.empty()) Shared_State().CRYSTAL.colour = word;
    } else if (name == "CHEM") {
        const std::string formula = std::string(LTMD_Text_Utilities::Trim_Blanks(Text_From(line, 4).substr(0, 64)));
        if (!formula.empty()) chem = formula;
    } else if (name == "BRAVAIS") {
        Bravais_Record(line, fields);
    } else if (name == "TITLE") {
        const std::string title = std::string(LTMD_Text_Utilities::Trim_Blanks(Text_From(line, 5)));
        if (title.starts_with("Integration of")) {
            const std::string compound = First_Word(Text_From(title, 14), 64);
            if (!compound.empty()) Shared_State().CONTENT_DATA.MOLECULE.common_name = compound;
        }
    }
    return true;
}

// Species and counts per formula unit of the content in force, in a fixed order.
std::vector<std::pair<std::string, float>> Formula_Units() {
    const Content_Data& content = Shared_State().CONTENT_DATA;
    std::vector<std::pair<std::string, float>> units;
    for (int i = 0; i < std::clamp(content.nb_types, 0, Max_Atoms); ++i)
        units.emplace_back(U_CASE(LTMD_Text_Utilities::Trim_Blanks(content.TYPE[std::size_t(i)])), Shared_State().STO[std::size_t(i)]);
    std::sort(units.begin(), units.end());
    return units;
}

// The CHEM record is the crystal's formula: it is the cell content, as the CHEM keyword's is.
// The file gives no Z, so the Z of an earlier structure (typed, or read with its CIF text) is
// not taken for this crystal: Z = 1 is assumed and the screen says so. A formula other than the
// one in force is another compound: the space group of the earlier structure is not its group.
void Take_Chem_Record(const std::string& file, const std::string& chem) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const bool had_content = Content_Given(K);
    const std::vector<std::pair<std::string, float>> before = Formula_Units();
    const bool had_z = K.KEYWORD_ZUNIT && !K.Z_ASSUMED;
    float& Z_unit = Shared_State().CELL_AND_BEAM_DATA.Z_unit;
    std::string& cif_z = Shared_State().CIF_PARAMETER.cell_formula_units_Z;
    // A formula refused (its message told) leaves the Z and the content in force, and the job
    // has not run as written.
    const bool old_zunit = K.KEYWORD_ZUNIT, old_z_assumed = K.Z_ASSUMED;
    const float old_z_unit = Z_unit;
    const std::string old_cif_z = cif_z;
    K.KEYWORD_ZUNIT = K.Z_ASSUMED = false;
    Z_unit = 1.0f;
    cif_z = "?";
    std::string formula = chem;
    int words = 0;
    NOMBRE_DE_COLONNES(formula, words);
    if (!DECODE_CHEM_STRING(formula, words)) {
        K.KEYWORD_ZUNIT = old_zunit, K.Z_ASSUMED = old_z_assumed;
        Z_unit = old_z_unit;
        cif_z = old_cif_z;
        NOTE_FAILED_KEYWORD_LINE();
        return;
    }
    Shared_State().CONTENT_DATA.MOLECULE.formula = chem;
    const bool other_compound = had_content && Formula_Units() != before;
    WRITE_INFO("");
    WRITE_INFO("  >> " + file + ": the formula of its CHEM record, " + chem + ", is the cell content.");
    WRITE_INFO("     The file gives no Z: Z = 1 is assumed (give ZUNIT)" +
               std::string(had_z ? ", the Z of the earlier structure is not taken." : "."));
    if (other_compound && K.KEYWORD_SG) {
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        K.KEYWORD_SG = K.KEYWORD_SG_INFO = K.KEYWORD_SYMM = false;
        WRITE_INFO("     The space group of the earlier structure is not taken for this compound (give SPGR).");
    }
    WRITE_INFO("");
}

}  // namespace

void READ_P4P(std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_P4P");
    auto& K = Shared_State().KEYWORD_FLAGS;
    if (!LTMD_Text_Utilities::Trim_Blanks(file_name).empty()) {
        K.P4P_FILE_NAME = std::string(LTMD_Text_Utilities::Trim_Blanks(file_name));
    } else {
        const std::vector<std::string> names = Folder_P4P_Files();
        if (names.empty()) {
            WRITE_INFO_FRAMED("  !! No .P4P file in the current folder !!");
            return;
        }
        if (names.size() > Max_P4P_Files) {
            WRITE_INFO_FRAMED("  !! Number of .P4P file in the current folder is too large !!");
            return;
        }
        int choice = 1;
        if (names.size() == 1) {
            WRITE_INFO("");
            WRITE_INFO("  . P4P file: " + names.front());
        } else {
            choice = Choose_P4P_File(names);
            if (choice == 0) return;
        }
        K.P4P_FILE_NAME = names[std::size_t(choice - 1)];
    }
    K.FILE_READ_OK = false;
    READ_P4P_FILE(K.P4P_FILE_NAME);
    if (!K.FILE_READ_OK) {
        WRITE_INFO_FRAMED(" !! Problem reading .P4P file !!");
        return;
    }
    K.KEYWORD_CELL = true;
}

void READ_P4P_FILE(std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_P4P_FILE");
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.FILE_READ_OK = false;
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = false;
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    const auto lines = Read_Existing_Reader_Lines(name);
    if (!lines) return;
    if (const std::string problem = Cell_Record_Problem(*lines); !problem.empty()) {
        WRITE_INFO_FRAMED(" >>> " + name + ": " + problem + " !");
        return;
    }
    // The faces are those of this crystal: none of an earlier file (or faces file) is kept. The
    // file's cell is a new one: the uncertainties and CIF texts of an earlier cell go with it (a
    // CELLSD record gives this cell's).
    K.NB_FACES = 0;
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {};
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME_ESD = 0.0f;
    K.CELL_ESD_KNOWN = false;
    Forget_Cif_Cell_Texts(Shared_State().CIF_PARAMETER);
    std::array<bool, 3> ub_rows{};
    bool faces_full = false;
    std::string chem;
    for (const std::string& line : *lines) {
        if (line.starts_with("REF05") || line.starts_with("REF1K") || line.starts_with("SAINMC")) break;
        if (!P4P_Record(line, ub_rows, faces_full, chem)) break;
    }
    K.FILE_READ_OK = true;
    if (!chem.empty()) Take_Chem_Record(name, chem);

    // The cell is computed as the CELL keyword's is: volume, reciprocal cell and matrices from the
    // parameters, and the loaded reflections' d and sin(theta)/lambda from them.
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    const float record_volume = cell.CELL_VOLUME;
    VOLUME_CALCULATION("no_out");
    K.KEYWORD_CELL = true;
    if (!(std::abs(record_volume - cell.CELL_VOLUME) <= 1.0e-3f * cell.CELL_VOLUME))
        WRITE_INFO_FRAMED("  ! " + name + ": the volume of the CELL record, " +
                          runtime::Format("(F0.2)", record_volume) + " A3, is not that of its parameters, " +
                          runtime::Format("(F0.2)", cell.CELL_VOLUME) + " A3: the computed volume is used !");
    if (K.KEYWORD_FILE) Derive_Loaded_Reflections_From_New_Cell();
}

void READ_SADABS_FILE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_SADABS_FILE");
    auto& D = Shared_State().CIF_DATA;
    auto& K = Shared_State().KEYWORD_FLAGS;
    D.SADABS_LINE_RATIO = D.SADABS_LINE_TMIN_TMAX = D.SADABS_ABSORPTION_COEFF = "?";
    const std::size_t suffix = K.P4P_FILE_NAME.find("_0M.P4P");
    if (suffix == std::string::npos) return;
    const std::string base = K.P4P_FILE_NAME.substr(0, suffix);
    bool exists = false;
    K.SADABS_FILE_NAME = base + "m.abs";
    TEST_FILE_EXIST(K.SADABS_FILE_NAME, exists, "no_out");
    if (exists) {
        static constexpr std::string_view ratio = "Ratio of minimum to maximum apparent transmission:";
        if (const auto lines = Read_Reader_Lines(K.SADABS_FILE_NAME))
            for (const std::string& raw : *lines) {
                const std::string line = std::string(LTMD_Text_Utilities::Trim_Blanks(raw));
                if (line.starts_with(ratio)) {
                    D.SADABS_LINE_RATIO = line;
                    return;
                }
            }
        return;
    }
    K.SADABS_FILE_NAME = base + ".abs";
    TEST_FILE_EXIST(K.SADABS_FILE_NAME, exists, "out");
    if (!exists) return;
    static constexpr std::string_view coefficient = "Linear absorption coefficient set to";
    static constexpr std::string_view transmission = "Estimated minimum and maximum transmission:";
    if (const auto lines = Read_Reader_Lines(K.SADABS_FILE_NAME))
        for (const std::string& raw : *lines) {
            const std::string line = std::string(LTMD_Text_Utilities::Trim_Blanks(raw));
            if (line.starts_with(coefficient)) {
                const std::size_t unit = line.find("mm-1");
                if (unit != std::string::npos && unit >= coefficient.size())
                    D.SADABS_ABSORPTION_COEFF = line.substr(coefficient.size(), unit - coefficient.size());
            } else if (line.starts_with(transmission)) {
                D.SADABS_LINE_TMIN_TMAX = line;
                break;
            }
        }
    WRITE_INFO("");
    WRITE_INFO("  . SADABS output file: " + K.SADABS_FILE_NAME);
}

}  // namespace Calculator
