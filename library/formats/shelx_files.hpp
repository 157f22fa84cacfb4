// SHELX instruction and result files (.ins, .res): instruction readers, atom lines, the
// structure reader and the instruction template writer.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// Work lists of the instruction readers: the most numbers one instruction line may carry.
inline constexpr int Shelx_Cell_Numbers = 10;  // CELL and ZERR
inline constexpr int Shelx_Unit_Numbers = 15;  // UNIT
inline constexpr int Shelx_Fvar_Numbers = 15;  // FVAR
inline constexpr int Shelx_Latt_Numbers = 2;   // LATT
// Tables of the structure reader.
inline constexpr int Shelx_Max_Generators = 192;
inline constexpr std::size_t Shelx_Generator_Length = 60;
inline constexpr int Shelx_Max_Species = 15;
// The overall scale factor and free variables 2 to 99: codes 10m + p up to 995 (SHELXL refers
// to free variables by two digits).
inline constexpr int Shelx_Max_Free_Variables = 99;
// 8 pi^2: Biso = 78.95683 Uiso.
inline constexpr float Shelx_Eight_Pi_Squared = 78.95683f;

// ---------------------------------------------------------------------------------------
// Instruction readers. Each takes the lines (line i is lines[i - 1]), the running line index
// n_ini (1-based, in and out) and the end index n_end (clipped to the array). A keyword is
// found on the first line at or after n_ini that is not blank, does not begin with "!" and
// holds the keyword anywhere, in any case; n_ini then moves to that line (for a numeric
// instruction only when its numbers were read without error). A keyword not found leaves
// n_ini as it was and the results at their starting values. Only the first line holding a
// keyword is read (SYMM, SFAC and FVAR excepted); continuation lines ending in "=" are followed
// by the SFAC and FVAR readers only.
//
// They report nothing of a malformed line (the results keep their starting values; number
// conversion failures stay in the text utilities' error pair), except a line that carries
// more numbers or words than the reader's work list or the caller's list holds, and a value
// that is not finite, which are refused: an overflow sets the structure-file error pair and
// leaves the results as they stood, clamped to the caller's list where it says so.
// ---------------------------------------------------------------------------------------

// CELL (taken with exactly 7 numbers: wavelength, a, b, c, alpha, beta, gamma) and ZERR,
// searched from where the CELL search left n_ini (exactly 7 numbers: Z and the six standard
// uncertainties). Everything is 0 first; the optional results are filled when given.
void Extract_Shelx_Cell(std::span<const std::string> lines, int& n_ini, int n_end, std::array<float, 6>& cell,
                        std::array<float, 6>* std_cell = nullptr, float* wavelength = nullptr, int* z = nullptr);

// SFAC: every line whose first word is SFAC (in any case), with its continuation lines, in file
// order, as SHELXL reads them: the short form (a list of symbols) and the long form (one symbol
// followed by its scattering-factor numbers, which are not species) in any mix. Each symbol is
// stored in order and cut to species_length; n_species is their number and n_ini moves to the
// first SFAC line. More symbols than the list holds fill the list (n_species = its size) and set
// both the text utilities' pair ("Dimension of DIRE exceeded") and the structure-file pair.
// UNIT, searched from the first SFAC line on and only when unit_contents is given: the numbers
// in order (at most 15), 0 beyond them.
void Extract_Shelx_Sfac_Unit(std::span<const std::string> lines, int& n_ini, int n_end, int& n_species,
                             std::span<std::string> species,
                             std::optional<std::span<float>> unit_contents = std::nullopt,
                             std::size_t species_length = std::string::npos);

// FVAR: every line whose first word is FVAR (in any case), with its continuation lines, in file
// order: SHELXL writes several FVAR lines when its free variables do not fill one. Without one
// holding numbers n_fvar is 1 and every value 1.0; else n_fvar is the number of values, the list
// holds them followed by zeros and n_ini moves to the first FVAR line. Value 1 is the overall
// scale factor; values 2 onwards are the free variables. More values than the list holds: the
// list keeps the first ones, n_fvar its size, and the structure-file pair is set. An FVAR line
// with a word that is no number is passed over.
void Extract_Shelx_Fvar(std::span<const std::string> lines, int& n_ini, int n_end, int& n_fvar,
                        std::span<float> fvar);

// LATT: the integer part of its single number; 1 when there is none (or more than one).
void Extract_Shelx_Latt(std::span<const std::string> lines, int& n_ini, int n_end, int& latt);

// SYMM, every line: one operator text per SYMM line with a text after the keyword, in file
// order and case, each cut to 80 and then to symm_length characters. n_ini ends on the line
// after the last SYMM line (unchanged when there is none). More lines than the list holds: the
// list keeps the first ones and the structure-file pair is set.
void Extract_Shelx_Symm(std::span<const std::string> lines, int& n_ini, int n_end, int& n_symm,
                        std::span<std::string> symm, std::size_t symm_length = std::string::npos);

// TITL: the text after the keyword on its first line, left-adjusted, cut to title_length
// (empty when there is none).
void Extract_Shelx_Title(std::span<const std::string> lines, int& n_ini, int n_end, std::string& title,
                         std::size_t title_length = std::string::npos);

// ---------------------------------------------------------------------------------------
// Atom lines n_ini..n_end (1-based, clipped to the array) into the list, which is replaced.
// Continuation lines are joined first (a line ending in "=" goes on with the next line when
// that one starts with a blank or holds numbers only; "!" starts a comment), so that SHELXL's
// anisotropic atoms read whatever their break: "label sfac x y z sof U11 U22 =" with
// "U33 U23 U13 U12", "... U11 U22 U33 =" with "U23 U13 U12", all six U on one line, or a
// continuation continued again. Each joined line is then read by its words (whole lines: an atom
// with its six U on one line runs past SHELXL's 80 columns):
// - a first word that names a SHELX instruction (FVAR, UNIT, SFAC, WGHT, AFIX, PART, HKLF, ...,
//   in any case, a "_" residue suffix aside) is never an atom; PART n sof gives the atoms of
//   part n (n other than 0) that follow, up to the next PART, the sof of the PART line in
//   place of their own; every other instruction (EXYZ, EADP, AFIX, RESI, ...) leaves the atoms
//   as their lines give them;
// - an atom: a label that begins with a letter, an integer species number, then x y z, x y z
//   sof, x y z sof Uiso, x y z sof Uiso peak (a Q peak's height, not read) or x y z sof U11
//   U22 U33 U23 U13 U12 (thermal type "aniso");
// - a line with that look (label, integer species number, a number) that fits none of these
//   is passed over and noted with its line number (Shelx_Atom_Notes), as is an atom whose
//   species number lies outside the species list (0, negative, or beyond its last entry: the
//   atom is left out; species 0 with an empty list, the instruction template's form, gives an
//   atom without a chemical symbol);
// Each atom: label (word 1, 20 characters), chemical symbol from entry (word 2) of the
// species list (first letter upper, second lower; 1 is the first entry), x, y, z,
// occupancy, Uiso or U11..U23 (stored 11 22 33 12 13 23), U-type "u_ij". Completed: every
// parameter (coordinates, occupancy, Uiso, U_ij) decoded from SHELXL's code 10m + p (|p| <= 5):
// m = 0 free as written, m = 1 fixed at p, m > 1 p fv(m), a negative code -(10m + p) giving
// -p (fv(m) - 1); an anisotropic atom's Uiso is its equivalent isotropic U and Biso = 78.95683
// Uiso; a rider (Uiso = -s, s in [0.5, 5]) gets s times the Uiso of the nearest earlier atom that
// is not hydrogen or deuterium (its equivalent U when anisotropic).
// An atom with a parameter that refers to a free variable the list does not define (m > n_fvar)
// is left out and noted; the other atoms are read.
void Extract_Shelx_Atoms(std::span<const std::string> lines, int n_ini, int n_end, int n_fvar,
                         std::span<const float> fvar, std::span<const std::string> species,
                         const LTMD_Unit_Cell::Cell_Type& cell, LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

// An atom-like line that the last Extract_Shelx_Atoms could not read, or read with a fault.
struct Shelx_Line_Note {
    int line = 0;        // 1-based index in the caller's lines (the first of a joined line)
    std::string text;    // the joined line, as its words stand
    std::string reason;
    int undefined_free_variable = 0;  // the free variable an atom left out refers to, else 0
    bool species_outside = false;     // an atom left out: its species number names no SFAC entry
};
const std::vector<Shelx_Line_Note>& Shelx_Atom_Notes();
// The last line (1-based) before the first END instruction of lines 1..n_end, else n_end: the
// lines after END (a result file's difference peaks Q1, Q2, ... in the shape of atom lines)
// hold no structure.
int Shelx_Lines_Before_End(std::span<const std::string> lines, int n_end);
// "line N: reason: text".
std::string Shelx_Note_Text(const Shelx_Line_Note& note);

// ---------------------------------------------------------------------------------------
// The structure of a SHELX instruction or result file: the cell (CELL, ZERR; Cartesian frame
// "A" unless frame is given), the space group (SYMM texts, "-X,-Y,-Z" for a positive LATT and
// the centring translations of |LATT|, built as generators) and the atoms (SFAC, FVAR and the
// atom lines from the FVAR line on, up to END: the Q peaks after it are no atoms), each completed with its multiplicity, Biso = 78.95683
// Uiso and, for anisotropic atoms, beta coefficients (U-type "beta"). The three outputs are
// replaced. Does not clear the structure-file pair; sets it when the cell cannot be built from
// the file (no valid CELL line), when the generators give no group, on an overflow of a table,
// when the atom lines are refused, when an atom refers to a free variable that the FVAR
// lines do not define (the message names the atom, its line and the free variable: the file is
// refused rather than read without that atom) and when an atom's species number names no entry
// of the SFAC list (the message names the atom, its line and the number). Atoms are completed only when the pair is clear.
void Read_Shelx_Structure(std::span<const std::string> lines, int n_lines, LTMD_Unit_Cell::Cell_Type& cell,
                          LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                          LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                          std::optional<std::string_view> frame = std::nullopt);

// ---------------------------------------------------------------------------------------
// Job block of the SHELX instruction template.
enum Shelx_Job_Kind : int { Shelx_Patterson = 0, Shelx_Direct_Methods = 1, Shelx_Refinement = 2 };

// Writes a SHELX instruction file (replacing one of the same name): TITL, CELL, ZERR, LATT,
// SYMM (the reduced operators but the identity), empty SFAC and UNIT, the job block of
// job_kind (PATT, TREF, or L.S./FVAR/WGHT/FMAP and one atom line per atom on species 0 with
// the occupancy written fixed, plus 10), HKLF 4 and END. Labels are SHELX's 4 characters and
// stay distinct: a cut label that another atom has (C1011 beside C101) ends in the lowest free
// number instead (C102), and each label written otherwise than the atom's own is told in a
// "REM <label> is written <label>" line before the atom lines. A group that is centrosymmetric with
// its inversion centre off the origin cannot be written with LATT: the file then ends with the
// line " ERROR: Origin not at -1 " after ZERR and the structure-file pair is set. Open and write
// failures set the pair and leave any earlier file of that name as it was.
void Write_Shelx_Template(std::string_view file_name, int job_kind, std::string_view title, float wavelength, int z,
                          const LTMD_Unit_Cell::Cell_Type& cell,
                          const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                          const LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

}  // namespace LTMD_Structure_Files
