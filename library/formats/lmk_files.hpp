// LMK keyword files: the job block, the structure keywords, atom lines, phases, molecules
// and the writers of the format.
//
// Every reader works on lines held in memory: line i (1-based) is lines[i - 1], held without
// trailing blanks (132 characters at most when they come through the structure entry; longer
// lines are read safely, as far as each reader's own buffers go). Ranges first..last are
// 1-based and inclusive, limited to the lines there are. Failures go through the module's
// error pair (structure_files_state.hpp); no reader ends the program or writes past a table.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/molecules/molecule_records.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// ---------------------------------------------------------------------------------------
// Job block: title, phases, patterns with their ranges, command lines.

inline constexpr std::size_t Job_Title_Length = 120;
inline constexpr std::size_t Job_Pattern_Kind_Length = 16;
inline constexpr std::size_t Job_Phase_Name_Length = 128;
inline constexpr std::size_t Job_Command_Length = 128;
// Only the first 120 characters of a job line count.
inline constexpr std::size_t Job_Line_Length = 120;
inline constexpr std::string_view Default_Job_Title = " General Job: Latimod";

// Pairs are (smallest, largest). Pattern p, phase k and command k (1-based) are entries
// p - 1, k - 1. The counts equal the array sizes; a new or reset record has no arrays.
struct Lmk_Job_Record {
    std::string Title;  // 120 characters
    int Num_Phases = 0;
    int Num_Patterns = 0;
    int Num_Commands = 0;
    std::vector<std::string> Pattern_Kind;  // 16 characters
    std::vector<std::string> Phase_Name;    // 128 characters
    std::vector<std::string> Command_Text;  // 128 characters
    std::vector<std::array<float, 2>> Stl_Range;        // sin(theta)/lambda, 1/angstrom
    std::vector<std::array<float, 2>> Q_Range;          // 4 pi sin(theta)/lambda
    std::vector<std::array<float, 2>> D_Range;          // d-spacing, angstrom
    std::vector<std::array<float, 2>> Two_Theta_Range;  // degrees
    std::vector<std::array<float, 2>> Energy_Range;
    std::vector<std::array<float, 2>> Tof_Range;
    std::vector<std::array<float, 2>> Wavelengths;      // lambda1, lambda2 (angstrom)
    std::vector<float> Wavelength_Ratio;
    std::vector<float> Dtt1;
    std::vector<float> Dtt2;

    bool operator==(const Lmk_Job_Record&) const = default;
};

// Frees the arrays and restores the defaults (counts 0, title blank).
void Reset_Lmk_Job_Record(Lmk_Job_Record& job);

// Reads the TITLE, PHASE_, CMDL and PATT_ lines of lines first..last (each left-adjusted,
// cut to 120 characters, keyword compared in capitals) into the record, which is reset first,
// and derives every pattern's ranges of 2theta, sin(theta)/lambda, Q and d. Kinds:
// XRAY_2THE, NEUT_2THE, XRAY_SXTA, NEUT_SXTA (lambda1 lambda2 ratio 2theta-min 2theta-max),
// NEUT_TOF (Dtt1 Dtt2 TOF-min TOF-max, TOF = Dtt1 d + Dtt2 d^2), XRAY_ENER (constant, unused,
// E-min E-max, d = constant / E). A range bound of sin(theta)/lambda 0 gives the largest d as
// +infinity (and a d of 0 the largest sin(theta)/lambda), never by a division by zero.
// A pattern line that FindFMT cannot match ends the reading there (its error stays in
// FindFMT's state). A 2theta range outside 0 to 180 degrees also ends it there, with the
// module's error pair set naming the pattern; nothing else touches the pair.
void Read_Lmk_Job_Block(std::span<const std::string> lines, int first, int last, Lmk_Job_Record& job);

// ---------------------------------------------------------------------------------------
// Structure keywords: CELL, WAVE, RNGSL, SPGR / SPACEG / SUBG, TRANS. Each reader clears the
// error pair on entry, searches lines first..last for the first line that holds its keyword
// anywhere (case ignored; blank lines and lines opening with "!" skipped) and leaves its
// outputs as they were when it fails.

// a, b, c (angstrom), alpha, beta, gamma (degrees).
using Cell_Values = std::array<float, 6>;

// One line "CELL a b c alpha beta gamma": the first word (cut to 4 characters) must be CELL
// (" Error reading the CELL keyword"), then exactly six numbers (" Error reading the Cell
// Parameters"). The line loses its first word.
void Read_LMK_Cell_Line(std::string& line, Cell_Values& cell);

// The six numbers of the CELL line of the range; " Bad Cell Parameters..." otherwise.
void Read_LMK_Cell_Keyword(std::span<const std::string> lines, int first, int last, Cell_Values& cell);

// The CELL line with optional uncertainties ("5.4321(3)"): the cell is built in the frame given
// ("A" when absent) and receives the six uncertainties. " Bad Cell Parameters..." for a missing
// line or not exactly six values; a cell the constructor refuses gets that message followed by
// " -> " and the constructor's reason.
void Read_LMK_Cell_With_Sigmas(std::span<const std::string> lines, int first, int last, Cell_Type& cell,
                               std::optional<std::string_view> frame = std::nullopt);

// WAVE [l1 [l2 [ratio]]]: none or no line 1.54056, 1.54056, 0; one number l, l, 0; two l1, l2,
// 0.5; three as given. More than three numbers, a wavelength not above 0 or a value that is not
// finite refuse the line (error pair set, the outputs as the caller had them).
void Read_LMK_Wave_Keyword(std::span<const std::string> lines, int first, int last, float& lambda1, float& lambda2,
                           float& ratio);

// RNGSL [lower] upper: none or no line 0, 1; one number 0, it; two as given. More than two
// numbers, or a value that is not finite, leave both as given. Never fails.
void Read_LMK_Range_Keyword(std::span<const std::string> lines, int first, int last, float& lower, float& upper);

// The text after SPGR (SUBG when subgroup is given, whatever its value), else after SPACEG,
// left-adjusted, case kept; blank and " Problems reading the Space Group symbol/number" when
// both are blank.
void Read_LMK_Space_Group_Keyword(std::span<const std::string> lines, int first, int last, std::string& symbol,
                                  std::optional<bool> subgroup = std::nullopt);

// TRANS m11 m12 m13 m21 m22 m23 m31 m32 m33 o1 o2 o3 (matrix row by row, origin shift), or
// TRANS followed by a setting text "a-b,a+b,c;1/2,0,0". Lines opening with "#" are skipped too.
// " Bad matrix/origin setting..." without any text; " Bad matrix/origin setting: singular
// matrix (determinant 0) in the TRANS keyword" for twelve numbers whose matrix is singular
// (matrix and origin unchanged); " Bad matrix/origin setting in string: "
// text " -> " reason when the setting text is refused (matrix and origin then as the parser
// left them).
void Read_LMK_Transformation_Keyword(std::span<const std::string> lines, int first, int last, Mat3<float>& matrix,
                                     Vec3<float>& origin);

// ---------------------------------------------------------------------------------------
// Atom lines: "ATOM label species x y z [Biso [occ [moment [charge]]]] [# info]", values with
// optional uncertainties, then optionally "U_IJ", "B_IJ" or "BETA" and six values (11 22 33
// 12 13 23) on the next line.

// Reads one ATOM line into the atom (set to its defaults first). The line loses the words
// read (keyword, label, species). The label is kept whole up to 20 characters; the chemical
// symbol comes from the species ("Fe3+" -> "Fe", "O2-" -> "O"), the scattering symbol is the species' first
// four characters as typed, the charge is taken from the species when not given. Messages:
// " Error reading the ATOM keyword"; "Error reading parameters of atom:" + label (no value);
// "Error reading Coordinates of atom:" + label (one or two values); "Value not finite in the
// parameters of atom:" + label (a value or uncertainty that overflows).
void Read_LMK_Atom_Line(std::string& line, Site_Atom_Type& atom);

// Reads the six values after the first word of the line into the atom's U and U_Std, stores
// u_type ("u_ij", "b_ij" or "beta") as its U-type and makes it anisotropic. Not exactly six
// finite values: "  Error reading the anisotropic thermal parameters of atom:" + label, with
// the U-type already stored and the thermal type unchanged.
void Read_LMK_Aniso_Line(std::string_view line, Site_Atom_Type& atom, std::string_view u_type);

// Reads every ATOM line of first..last (keyword in column 1) with its anisotropic line (the
// line after it, which may lie just past last) into the list, whose array the caller sized.
// On success N_Atoms is the number of atoms read. A bad line, or more ATOM lines than the
// array holds, fails the whole list: the error pair tells why, N_Atoms is 0 and the caller's
// records are left as they were.
void Read_LMK_Atoms(std::span<const std::string> lines, int first, int last, Site_Atom_List_Type& atom_list);

// Labels (first 12 characters), one integer (set to 0) and the coordinates of the atoms of an
// ATOM-line range; atom n (1-based) is entry n - 1 of each array, which the caller sizes.
struct Atom_Coordinate_Table {
    int N_Atoms = 0;
    std::vector<std::string> Label;  // 12 characters
    std::vector<int> Code;
    std::vector<Vec3<float>> X;      // fractional coordinates
};

// As Read_LMK_Atoms, without anisotropic lines, into the table; its capacity is that of its
// smallest array.
void Read_LMK_Atom_Table(std::span<const std::string> lines, int first, int last, Atom_Coordinate_Table& table);

// ---------------------------------------------------------------------------------------
// Phases. A line opening with "phase_" (any case, leading blanks ignored) opens a phase;
// the k-th such line starts phase k, which runs to the line of the next one (both included)
// or to the last line. Without such lines phase 1 is the whole text.

inline constexpr int Max_LMK_Phases = 20;
inline constexpr int Max_LMK_Operators = 192;
inline constexpr std::size_t LMK_Operator_Length = 40;

// Reads phase `phase` (default 1) of lines 1..n_lines: the cell (CELL, frame as given, "A"
// when absent), the group (SPGR, else SPACEG; without a symbol the GEN lines as generators,
// else the SYMM lines as the complete operator list) and the atoms (ATOM lines in column 1,
// each with its anisotropic line), and the job block of the whole file (all its lines, whatever
// the phase) when job is given (a job block refused for its 2theta range refuses the phase,
// before its cell is read). The
// atom list and group are reset first (and the job record when given); the cell keeps its
// values until it is read. Each atom then receives its multiplicity, an occupancy below 1e-5
// becomes multiplicity / general multiplicity, and U_IJ or B_IJ values become beta (U-type
// "beta"), their uncertainties converted by the same factors. Messages: " Bad Cell Parameters..."; " Problems reading the Space Group
// symbol/number" (no group line, or the group that cannot be built, followed by " -> " and the
// group module's reason); the message of a bad atom line, which fails the whole list (empty);
// more than 21 phase lines, a phase number outside 1 to 20, more than 192 GEN or SYMM lines.
void Read_LMK_Phase(std::span<const std::string> lines, int n_lines, Cell_Type& cell, Symmetry_Group_Type& group,
                    Site_Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                    std::optional<int> phase = std::nullopt, Lmk_Job_Record* job = nullptr);

// ---------------------------------------------------------------------------------------
// Molecules of a phase.

// Reads the molecule blocks of phase `phase` (default 1) of lines 1..n_lines into the crystal's
// molecules, with Read_Molecule: one block per line of the phase that begins (left-adjusted, any
// case) with MOLE. A block followed by "XYZ_FRAME x1 y1 z1 x2 y2 z2 x3 y3 z3" (three fractional
// points, before the next MOLE line) is centred at point 3 and oriented by the frame with z
// along p1 - p3 and y normal to the three points (angles in degrees, through the crystal's
// Cr_Orth_cel, which must be set); its matrix follows from the angles in the molecule's own
// convention and In_Crystal and Orientation_Matrix_Set become true. An XYZ_FRAME line without
// nine numbers, or with points that span no frame, changes nothing. A phase without MOLE lines
// leaves the crystal as it was. Does not clear the error pair; a block that Read_Molecule
// refuses sets it with that reader's message and the crystal keeps the molecules read before
// (N_Molecules and the array). Phase-table limits as for Read_LMK_Phase.
void Read_LMK_Molecules(std::span<const std::string> lines, int n_lines,
                        LTMD_Molecules::Molecular_Crystal_Record& crystal, std::optional<int> phase = std::nullopt);

// ---------------------------------------------------------------------------------------
// Writers. They write on a unit the caller has opened (6 is standard output) and neither open
// nor close it. They do not clear the error pair; a write that fails sets it with "Error
// writing the LMK lines on unit " and the run time's message, and the writer stops.

// TITLE line (only with a title), a banner, the cell with its uncertainties, the group, and
// the atom block (anisotropic comment lines converted with the cell).
// Layout of the lines read back by Read_LMK_Phase: "Cell" and six value(su) fields of 16
// columns; "Spgr" and the Hermann-Mauguin symbol, or, for a group that is no tabulated setting
// (IT number 0), that symbol as a comment and one "SYMM" line per operator; per atom "Atom",
// the label right-aligned, the Type (the scattering symbol when it is an ion of the chemical
// symbol, such as Fe3+, else the chemical symbol), x y z Biso occupancy as value(su) fields of
// 14 columns, moment and charge (F8.2), "# " and the info text; then "Beta" or "U_ij" lines for
// anisotropic atoms of U-type "beta" or "u_ij" (none for "b_ij"); a Beta or U_ij value without
// an uncertainty is written with six significant digits (at least five decimals), so that the
// small betas of a large cell keep their digits. Labels come back whole, values to the digits
// written (five decimals for the other values without an uncertainty).
void Write_LMK(int unit, const Cell_Type& cell, const Symmetry_Group_Type& group, const Site_Atom_List_Type& atoms,
               std::optional<std::string_view> title = std::nullopt);

// The same header from the crystal's cell and group, then Write_LMK_Molecular_Content.
void Write_LMK_Molecular_Crystal(int unit, const LTMD_Molecules::Molecular_Crystal_Record& crystal,
                                 std::optional<std::string_view> title = std::nullopt);

// The atom block of the free atoms (nothing when there are none), then one MOLEX block per
// molecule.
void Write_LMK_Molecular_Content(const LTMD_Molecules::Molecular_Crystal_Record& crystal,
                                 std::optional<int> unit = std::nullopt);

// The atom block of the list; the converted anisotropic comment lines only with a cell.
void Write_LMK_Atom_List(const Site_Atom_List_Type& atoms, std::optional<int> unit = std::nullopt,
                         const Cell_Type* cell = nullptr);

// The atom block of the crystal's free atoms, converted with the crystal's cell.
void Write_LMK_Free_Atoms(const LTMD_Molecules::Molecular_Crystal_Record& crystal,
                          std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Structure_Files
