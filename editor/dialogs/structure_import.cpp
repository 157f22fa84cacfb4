// Import of a crystal structure from a SHELX, CIF or keyword (LMK) file into a new one-phase,
// one-pattern control-file model. The library's extractors read the files; everything the
// file does not give keeps the defaults of the editor's model reset.
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/dialogs/structure_import.hpp"

#include "editor/model/editor_limits.hpp"
#include "editor/model/editor_reset.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/cif_read_symmetry.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <functional>
#include <cctype>
#include <cmath>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
namespace SF = LTMD_Structure_Files;
namespace SG = LTMD_Space_Group_Operations;

// 8 pi^2, the factor between U and B.
constexpr float Eight_Pi_Squared = 78.956825f;
// Param slot of beta11 (then beta22, beta33, beta12, beta13, beta23) of an atom with N_t 2.
constexpr std::size_t First_Beta_Slot = 12;

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return std::string(LTMD_Text_Utilities::Trim_Right(text));
}

// The file's lines, each cut to `width`, up to the first that begins with `stop` when one is
// given; empty with the message shown when there are none.
std::vector<std::string> Load_Lines(const std::string& file, std::size_t width,
                                    std::optional<std::string_view> stop = std::nullopt) {
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(file, n, stop);
    if (n <= 0) {
        Editor_Error("No lines could be read");
        return {};
    }
    std::vector<std::string> lines(static_cast<std::size_t>(n));
    LTMD_Text_Utilities::Load_Lines_From_File(file, n, lines);
    LTMD_Text_Utilities::Cut_Lines(lines, width);
    return lines;
}

bool File_Exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

// The job code's file with the first extension that names an existing file, or blank after
// the message (the job code is then blanked).
std::string Job_File(Refinement_Job& job, std::initializer_list<const char*> extensions) {
    const std::string code(LTMD_Text_Utilities::Trim_Right(Shell_Part().File_State.Job_Code));
    if (code.empty()) return {};
    for (const char* extension : extensions)
        if (File_Exists(code + extension)) return code + extension;
    Editor_Error("The required input file wasn't found");
    Shell_Part().File_State.Job_Code.clear();
    job.Job.Control_File_Code.clear();
    return {};
}

// Steps 1 to 3 common to every import: arrays, reset, one phase in one pattern.
void Start_New_Model(Refinement_Job& job) {
    if (!job.Arrays_Allocated) {
        Read_Dimension_File(job);
        Allocate_Refinement_Arrays(job);
    }
    Reset_Editor_Model(job);
    Pattern_Record& pattern = job.Per_Pattern_Block[0];
    pattern.Data_File_Name.clear();
    job.Job.Single_Pattern_Layout = true;
    job.Job.Aut = true;
    job.Job.Nph = 1;
    job.Job.NPATT = 1;
    pattern.Phase[0].Contribution = 1;
    job.Job.Rcf = 1;
    job.Job.Control_File_Code = Shell_Part().File_State.Job_Code;
}

void Set_Titles(Refinement_Job& job, const std::string& title, bool phase_name) {
    if (phase_name) job.Phase[0].Phase_Name = Cut(title, 164);
    job.Job.Title = Cut("COMM " + title, 150);
}

void Set_Cell(Refinement_Job& job, const std::array<float, 6>& cell, LTMD_Unit_Cell::Cell_Type& record) {
    auto& direct = job.Per_Pattern_Block[0].Phase[0].Direct_Cell;
    for (int i = 0; i < 6; ++i) direct[std::size_t(i)] = cell[std::size_t(i)];
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, record);
}

void Set_Symbol(Refinement_Job& job, const SG::Symmetry_Group_Type& group) {
    job.Phase[0].Space_Group_Symbol = Cut(group.HM_Symbol, 20);
}

// Type symbol of 4 characters: the leading letters of the text, blank-padded (the model
// holds texts without trailing blanks).
std::string Chemical_Type(const std::string& symbol, std::size_t length) { return Cut(symbol, length); }

bool Starts_With_Keyword(const std::string& line, const char* keyword) {
    std::string word;
    for (char c : line) {
        if (c == ' ' && word.empty()) continue;
        if (c == ' ') break;
        word += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return word == keyword;
}

// The text after the keyword of an LMK line, left-adjusted, when the line's first word is the
// keyword (any case). A keyword opens its line: a title such as "Unit cell of corundum" or
// "Atomic positions" is no cell or atom line.
std::optional<std::string> Lmk_Keyword_Text(const std::string& line, const char* keyword) {
    if (!Starts_With_Keyword(line, keyword)) return std::nullopt;
    std::string rest(LTMD_Text_Utilities::Trim_Left(line));
    LTMD_Text_Utilities::Cut_First_Word(rest);
    return rest;
}

// The text after the keyword on the first line of the file that it opens (blank when none).
std::optional<std::string> Lmk_First_Keyword_Text(std::span<const std::string> lines, const char* keyword) {
    for (const std::string& line : lines)
        if (auto text = Lmk_Keyword_Text(line, keyword)) return text;
    return std::nullopt;
}

// The atoms a control file takes from a file that holds n; a file that holds more is told.
int Atoms_Taken(int n, const std::string& file) {
    if (n > Editor_Max_Atoms)
        Editor_Info("The file " + file + " holds " + std::to_string(n) + " atoms: the first " +
                    std::to_string(Editor_Max_Atoms) + " are kept, the most a control file holds.");
    return std::clamp(n, 0, Editor_Max_Atoms);
}

void Finish() { Set_File_Menu_State(true); }

}  // namespace

// The SHELX operator list: SYMM texts, the inversion for a positive LATT, the centring
// translations of |LATT|, at most 48 texts.
std::vector<std::string> Shelx_Operator_List(const std::vector<std::string>& symm, int latt) {
    constexpr std::size_t capacity = 48;
    std::vector<std::string> ops;
    for (const auto& s : symm)
        if (ops.size() < capacity) ops.push_back(Cut(s, 40));
    auto add = [&](const char* text) {
        if (ops.size() < capacity) ops.emplace_back(text);
    };
    if (latt > 0) add("-X,-Y,-Z");
    switch (latt < 0 ? -latt : latt) {
        case 2: add("X+1/2,Y+1/2,Z+1/2"); break;
        case 3: add("X+2/3,Y+1/3,Z+1/3"); add("X+1/3,Y+2/3,Z+2/3"); break;
        case 4: add("X,Y+1/2,Z+1/2"); add("X+1/2,Y,Z+1/2"); add("X+1/2,Y+1/2,Z"); break;
        case 5: add("X,Y+1/2,Z+1/2"); break;
        case 6: add("X+1/2,Y,Z+1/2"); break;
        case 7: add("X+1/2,Y+1/2,Z"); break;
        default: break;
    }
    return ops;
}

// A CIF type symbol without charge and digits: "Fe3+" gives "Fe", "O2-" gives "O".
std::string Cif_Type_Symbol(const std::string& symbol) {
    std::string t = symbol.substr(0, std::min<std::size_t>(symbol.size(), 4));
    for (char& c : t)
        if (std::string_view("0123456789+-").find(c) != std::string_view::npos) c = ' ';
    return std::string(LTMD_Text_Utilities::Trim_Right(t));
}

namespace {

// The lines of the job's structure file of one of the extensions, cut to width, up to a line
// beginning with `stop`; empty (with the message shown) when there is no such file or it holds
// nothing. The file's name goes to `file` when given.
std::vector<std::string> Job_File_Lines(Refinement_Job& job, std::initializer_list<const char*> extensions, std::size_t width,
                                        std::optional<std::string_view> stop = std::nullopt,
                                        std::string* file = nullptr) {
    const std::string name = Job_File(job, extensions);
    if (file) *file = name;
    if (name.empty()) return {};
    return Load_Lines(name, width, stop);
}

// A new model started and titled from the lines through the format's title reader.
using Title_Reader = std::function<void(std::span<const std::string>, int&, int, std::string&)>;
void Start_Import(Refinement_Job& job, std::span<const std::string> lines, const Title_Reader& read_title) {
    Start_New_Model(job);
    int first = 1;
    std::string title;
    read_title(lines, first, static_cast<int>(lines.size()), title);
    Set_Titles(job, title, true);
}

// What the SHELX reader could not take from the file, in one box: an atom-like line it could
// not read (the atom is left out) or read with a fault, each with its line number, and a
// reading error that left no atoms.
void Show_Shelx_Atom_Reading(const std::string& file) {
    if (SF::Structure_File_Error) {
        Editor_Error("The atoms of " + file + " could not be read: " + SF::Structure_File_Error_Message);
        return;
    }
    const auto& notes = SF::Shelx_Atom_Notes();
    if (notes.empty()) return;
    std::string text = "Atom lines of " + file + " that were not read as they stand:";
    for (const SF::Shelx_Line_Note& note : notes) text += "\n" + SF::Shelx_Note_Text(note);
    Editor_Info(text);
}

// The atom's anisotropic U_ij (U11, U22, U33, U12, U13, U23) as the six betas of the control
// file, beta_ij = 2 pi^2 a*_i a*_j U_ij, in the slots its reader and writer use; N_t 2 and Biso
// 0, since the structure factor applies exp(-Biso s^2) on top of the betas.
void Set_Anisotropic(Atom_Record& m, const LTMD_Unit_Cell::Tensor6& u, const LTMD_Unit_Cell::Cell_Type& cell) {
    m.N_t = 2;
    const auto beta = LTMD_Unit_Cell::Beta_From_U(u, cell);
    for (std::size_t k = 0; k < 6; ++k) m.Param[First_Beta_Slot + k] = beta[k];
    m.Param[3] = 0.0f;
}

}  // namespace

void Import_Shelx_Structure(Refinement_Job& job) {
    // Whole lines (SHELXL writes an atom with its six U on one line past column 80), up to END:
    // the Q peaks that a result file lists after it are no atoms.
    std::string file;
    const std::vector<std::string> lines = Job_File_Lines(job, {".ins", ".res"}, std::string::npos, "END", &file);
    if (lines.empty()) return;
    const int n = static_cast<int>(lines.size());
    std::span<const std::string> all(lines);
    int first = 1;

    // The cell first: CELL gives the wavelength and the six parameters. A file without a CELL
    // line that reads (seven numbers, each one single precision holds) would give a cell of
    // zeros; it is not imported, and the model is kept.
    std::array<float, 6> cell{};
    float wavelength = 0.0f;
    SF::Extract_Shelx_Cell(all, first, n, cell, nullptr, &wavelength);
    const bool lengths = cell[0] > 0.0f && cell[1] > 0.0f && cell[2] > 0.0f;
    const bool angles = std::all_of(cell.begin() + 3, cell.end(), [](float a) { return a > 0.0f && a < 180.0f; });
    if (!lengths || !angles || !std::all_of(cell.begin(), cell.end(), [](float x) { return std::isfinite(x); })) {
        Editor_Error("The SHELX file " + file + " is not imported: it has no CELL line with the wavelength and six cell parameters");
        return;
    }
    Start_Import(job, all, [](std::span<const std::string> lines_, int& first_, int n_, std::string& title) {
        SF::Extract_Shelx_Title(lines_, first_, n_, title);
    });

    Pattern_Record& pattern = job.Per_Pattern_Block[0];
    LTMD_Unit_Cell::Cell_Type cell_record{};
    Set_Cell(job, cell, cell_record);
    pattern.Lambda1 = wavelength;
    pattern.Lambda2 = wavelength;
    pattern.Ratio = 1.0f;
    pattern.Lambda1_Weight = 1.0f;

    int latt = 1;
    first = 1;
    SF::Extract_Shelx_Latt(all, first, n, latt);
    std::vector<std::string> symm(48);
    int n_symm = 0;
    first = 1;
    SF::Extract_Shelx_Symm(all, first, n, n_symm, symm, 40);
    symm.resize(static_cast<std::size_t>(std::clamp(n_symm, 0, 48)));
    const std::vector<std::string> ops = Shelx_Operator_List(symm, latt);

    SG::Symmetry_Group_Type group{};
    SG::Set_SpaceGroup("", group, std::span<const std::string>(ops), static_cast<int>(ops.size()), "GEN");
    Set_Symbol(job, group);

    std::vector<std::string> sfac(SF::Shelx_Max_Species);
    int n_sfac = 0;
    int sfac_line = 1;
    SF::Extract_Shelx_Sfac_Unit(all, sfac_line, n, n_sfac, sfac, std::nullopt, 2);
    sfac.resize(static_cast<std::size_t>(std::clamp(n_sfac, 0, SF::Shelx_Max_Species)));
    std::vector<float> fvar(SF::Shelx_Max_Free_Variables);
    int n_fvar = 0;
    int fvar_line = 1;
    SF::Extract_Shelx_Fvar(all, fvar_line, n, n_fvar, fvar);
    n_fvar = std::clamp(n_fvar, 0, SF::Shelx_Max_Free_Variables);
    // Atom lines are looked for after the instructions: CELL and ZERR lines have the shape of
    // atom lines (a word and six numbers) and would otherwise be taken as atoms. The first
    // atom follows FVAR, else SFAC (or line 1 when neither is there).
    const int atoms_from = fvar_line > 1 || (n > 0 && Starts_With_Keyword(lines[0], "FVAR")) ? fvar_line + 1
                           : sfac_line > 1 || (n > 0 && Starts_With_Keyword(lines[0], "SFAC")) ? sfac_line + 1
                                                                                                : 1;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    SF::Clear_Structure_File_Error();
    // The Q peaks of a result file, after END, are no atoms.
    SF::Extract_Shelx_Atoms(all, atoms_from, SF::Shelx_Lines_Before_End(all, n), n_fvar, fvar, sfac, cell_record,
                            atoms);
    Show_Shelx_Atom_Reading(file);

    const int nat = Atoms_Taken(std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atom.size())), file);
    job.Phase[0].Nat = nat;
    for (int j = 0; j < nat; ++j) {
        const auto& a = atoms.Atom[std::size_t(j)];
        Atom_Record& m = job.Atom[std::size_t(j)];
        m.Atom = Cut(a.Label, 6);
        m.Typ = Chemical_Type(a.Chem_Symbol, 2);
        m.Param[0] = a.X[0];
        m.Param[1] = a.X[1];
        m.Param[2] = a.X[2];
        m.Param[4] = a.Occ;
        if (a.Thermal_Type == "aniso") {
            Set_Anisotropic(m, a.U, cell_record);
        } else {
            m.N_t = 0;
            const float biso = Eight_Pi_Squared * a.Uequiv;
            m.Param[3] = biso < 0.0f ? 1.0f : biso;
        }
    }
    Finish();
}

void Import_Cif_Structure(Refinement_Job& job) {
    // Dotted names ("_cell.length_a") read as their underscore forms, as in every CIF reader.
    std::string file;
    const std::vector<std::string> lines =
        SF::Cif_Underscore_Names(Job_File_Lines(job, {".cif"}, 132, std::nullopt, &file));
    if (lines.empty()) return;
    const int n = static_cast<int>(lines.size());
    std::span<const std::string> all(lines);

    // The group, the cell and the atoms first: a file that gives no symmetry is not imported (it
    // would not be P 1), nor one without a readable cell or atom; the model is then kept.
    SG::Symmetry_Group_Type group{};
    const SF::Cif_Group_Reading reading = SF::Read_Cif_Space_Group(all, 1, n, group);
    if (reading.source == SF::Cif_Group_Source::None) {
        Editor_Error("No space group could be built from the CIF file:" + reading.failure);
        return;
    }
    if (!reading.disagreement.empty()) Editor_Info("The CIF file " + file + ": " + reading.disagreement + ".");
    std::array<float, 6> cell{}, cell_sigmas{};
    const std::string bad_cell = SF::Read_Cif_Cell_Values(all, 1, n, cell, cell_sigmas);
    if (!bad_cell.empty()) {
        Editor_Error("The CIF file " + file + " is not imported: bad cell parameter " + bad_cell);
        return;
    }
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    int n_atoms = 0;
    int first = 1;
    SF::Clear_Structure_File_Error();
    SF::Extract_Cif_Atoms(all, first, n, n_atoms, atoms);
    if (SF::Structure_File_Error || n_atoms <= 0) {
        const std::string cause(LTMD_Text_Utilities::Trim_Blanks(SF::Structure_File_Error_Message));
        Editor_Error("No atom could be read from the CIF file " + file + ": " +
                     (cause.empty() ? std::string("no atom in the _atom_site_ table") : cause));
        SF::Clear_Structure_File_Error();
        return;
    }
    // The first structure of the file is imported; the others are told, not passed over in silence.
    if (const std::vector<std::string> blocks = SF::Cif_Structure_Block_Names(all); blocks.size() > 1)
        Editor_Info("The CIF file " + file + " holds " + std::to_string(blocks.size()) + " structures: the first (data_" +
                    blocks[0] + ") is imported, the others are not.");
    Start_Import(job, all, [](std::span<const std::string> lines_, int& first_, int n_, std::string& title) {
        SF::Extract_Cif_Title(lines_, first_, n_, title);
    });

    LTMD_Unit_Cell::Cell_Type cell_record{};
    Set_Cell(job, cell, cell_record);
    Set_Symbol(job, group);

    const int nat = Atoms_Taken(std::min<int>(n_atoms, static_cast<int>(atoms.Atom.size())), file);
    job.Phase[0].Nat = nat;
    const int general = group.Multiplicity;
    for (int j = 0; j < nat; ++j) {
        const auto& a = atoms.Atom[std::size_t(j)];
        Atom_Record& m = job.Atom[std::size_t(j)];
        m.Atom = Cut(a.Label, 6);
        m.Typ = Cif_Type_Symbol(a.Scatt_Symbol.empty() ? a.Chem_Symbol : a.Scatt_Symbol);
        m.Param[0] = a.X[0];
        m.Param[1] = a.X[1];
        m.Param[2] = a.X[2];
        // Occupancy on the refinement's scale: times the site multiplicity over the general one.
        const int site = LTMD_Space_Group_Operations::Site_Multiplicity(a.X, group);
        m.Param[4] = site > 0 ? a.Occ * float(site) / float(general) : a.Occ;
        if (a.Thermal_Type == "aniso") {
            Set_Anisotropic(m, a.U, cell_record);
        } else {
            m.N_t = 0;
            m.Param[3] = a.Biso;
        }
    }
    Finish();
}

void Import_Lmk_Structure(Refinement_Job& job, const std::string& file_name) {
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    if (name.empty()) return;
    if (!File_Exists(name)) {
        Editor_Error("The required input file wasn't found");
        return;
    }
    const std::vector<std::string> lines = Load_Lines(name, 80);
    if (lines.empty()) return;
    std::span<const std::string> all(lines);

    Start_New_Model(job);
    const std::string title = Lmk_First_Keyword_Text(all, "TITLE").value_or("");
    job.Job.Title = Cut("COMM " + std::string(LTMD_Text_Utilities::Trim_Right(title)), 150);

    std::array<float, 20> values{};
    std::array<int, 20> integers{};
    int count = 0;
    if (const auto cell = Lmk_First_Keyword_Text(all, "CELL"))
        LTMD_Text_Utilities::GETNUM(LTMD_Text_Utilities::Lower_Case_Copy(*cell), values, integers, count);
    // A number beyond single precision (1e39) reads as infinite: no cell.
    if (count != 6 || !std::all_of(values.begin(), values.begin() + 6, [](float x) { return std::isfinite(x); })) {
        Editor_Error("Cannot read Cell parameters!");
        return;
    }
    LTMD_Unit_Cell::Cell_Type cell_record{};
    Set_Cell(job, {values[0], values[1], values[2], values[3], values[4], values[5]}, cell_record);

    const std::string symbol(LTMD_Text_Utilities::Trim_Right(Lmk_First_Keyword_Text(all, "SPGR").value_or("")));
    job.Phase[0].Space_Group_Symbol = Cut(symbol, 20);
    SG::Symmetry_Group_Type group{};
    SG::Set_SpaceGroup(job.Phase[0].Space_Group_Symbol, group);

    // Every line opened by the keyword "atom", in order: label, type and at least three numbers.
    // Lines beyond the most a control file holds are counted, so that the drop is told.
    int nat = 0;
    int atom_lines = 0;
    std::string not_read;  // labels of atom lines with a number single precision cannot hold
    for (const std::string& line : all) {
        const auto text = Lmk_Keyword_Text(line, "ATOM");
        if (!text || text->empty()) continue;
        std::string rest = *text;
        std::string label, type;
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &label);
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &type);
        std::array<float, 30> v{};
        std::array<int, 30> iv{};
        int k = 0;
        LTMD_Text_Utilities::GETNUM(rest, v, iv, k);
        if (k < 3) continue;
        if (!std::all_of(v.begin(), v.begin() + std::min(k, 5), [](float x) { return std::isfinite(x); })) {
            not_read += (not_read.empty() ? "" : ", ") + label;
            continue;
        }
        if (++atom_lines > Editor_Max_Atoms) continue;
        Atom_Record& m = job.Atom[std::size_t(nat)];
        m.Atom = Cut(label, 6);
        m.Typ = Cut(type, 2);
        m.Param[0] = v[0];
        m.Param[1] = v[1];
        m.Param[2] = v[2];
        m.N_t = 0;
        m.Param[3] = k >= 4 ? v[3] : 1.0f;
        // The keyword file gives the fraction of the site that is filled (1 when not given), as
        // the calculator reads and writes it; the control file takes it times the site
        // multiplicity over the general one, as for a CIF.
        const float filled = k >= 5 ? v[4] : 1.0f;
        const int site = group.Multiplicity > 0 ? SG::Site_Multiplicity({v[0], v[1], v[2]}, group) : 0;
        m.Param[4] = site > 0 ? filled * float(site) / float(group.Multiplicity) : filled;
        ++nat;
    }
    if (!not_read.empty())
        Editor_Info("Atom lines of " + name + " with a number single precision cannot hold were not read: " + not_read);
    job.Phase[0].Nat = Atoms_Taken(atom_lines, name);
    Finish();
}

}  // namespace Editor
