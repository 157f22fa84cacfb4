// The calculator's program-wide state: the reflection and plot-data work arrays, the atom list,
// the cell content, the cell and beam, the current space group and the reference tables.
// Every keyword handler reads and writes these groups directly by name. Storage is 0-based;
// the numbers a user or a file sees (atom 1, reflection 1, operator 1) are 1-based and are
// converted at the boundary.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_row.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

inline constexpr int Max_Atoms = 1000;
inline constexpr int Max_Symm_Op = 200;
inline constexpr int Max_Car_Symop = 48;
inline constexpr int Element_Count = 201;

// Plot-data arrays handed to the plot-file writers; all six have the same extent.
struct Cgf_Data_Arrays {
    bool allocated = false;
    std::vector<float> CGF_data_X;
    std::vector<float> CGF_data_Y;
    std::vector<int> CGF_data_h;
    std::vector<int> CGF_data_k;
    std::vector<int> CGF_data_l;
    std::vector<std::string> CGF_data_string;  // 64 characters
};

// The loaded reflections: one entry per reflection, extent Max_ref once allocated.
struct Hkl_Arrays {
    bool allocated = false;
    int hkl_count = 0;
    std::vector<int> h, k, l, code;
    std::vector<float> F2, sig_F2, E, E2, E3, E4, E5, E6;
    std::vector<float> sinTheta_lambda, d_hkl, Theta_hkl;
    std::vector<std::string> HKL_string;          // 42 characters
    std::vector<std::string> HKL_line;            // 256 characters
    std::vector<std::array<int, 3>> HKL_flag;     // (Max_ref, 3)
    std::vector<int> HKL_good;
    std::vector<std::array<float, 6>> cos_dir;    // (Max_ref, 6)
    std::vector<float> I_sigma, I_;
    std::vector<char> HKL_search_ok;              // logical per reflection
};

// The atom list; atom_count never exceeds Max_Atoms.
struct Atom_List_Data {
    int atom_count = 0;
    std::array<std::string, Max_Atoms> ATOM_LABEL{};  // 8 characters
    std::array<std::string, Max_Atoms> ATOM_TYP{};    // 4 characters
    std::array<std::array<float, 3>, Max_Atoms> ATOM_COORD{};
    std::array<float, Max_Atoms> ATOM_BISO{};
    std::array<float, Max_Atoms> ATOM_OCC{};
    std::array<float, Max_Atoms> ATOM_OCC_PERC{};
    std::array<int, Max_Atoms> ATOM_MULT{};
    std::array<float, Max_Atoms> ATOM_UEQ{};
    std::array<float, Max_Atoms> ATOM_ADP_EQUIV{};
    std::array<std::array<float, 6>, Max_Atoms> ATOM_ADP_ANISO{};
    std::array<std::array<float, 3>, Max_Atoms> NEW_ATOM_COORD{};

    // Atom i on a site of multiplicity site in a group of general multiplicity general: its
    // occupancy as SHELX writes it, the site occupancy times site / general (an atom of site
    // occupancy 0.5 on an inversion centre of P-1 gets 0.25).
    void Set_Site_Occupancy(std::size_t i, int site, int general) {
        ATOM_MULT[i] = site;
        ATOM_OCC[i] = ATOM_OCC_PERC[i] * float(site) / float(general);
    }

    // Atom i made isotropic with its Biso as it stands: Uiso = Biso / 8 pi^2 and no tensor left
    // from an earlier structure (the CIF written lists it with that Uiso).
    void Set_Isotropic(std::size_t i) {
        ATOM_UEQ[i] = ATOM_BISO[i] / 78.95683f;
        ATOM_ADP_EQUIV[i] = ATOM_BISO[i];
        ATOM_ADP_ANISO[i].fill(0.0f);
    }
};

// The molecular features of the cell content.
struct Molecule_Features {
    std::string formula = "?";         // 256 characters
    std::string content = "?";         // 64 characters
    std::string common_name = "?";     // 64 characters
    float weight = 0.0f;
    float density = 0.0f;
    float F000 = 0.0f;
    int atom_types = 0;
    int total_electrons = 0;
};

// The unit-cell content and the molecular formula.
struct Content_Data {
    int nb_types = 0;                                 // species in use in TYPE/NUMBER
    std::array<std::string, Max_Atoms> TYPE{};        // 6 characters
    std::array<float, Max_Atoms> NUMBER{};
    std::array<int, Element_Count> NUM_ATOM{};        // index 0 = element 1
    bool types_identified = true;                     // every TYPE names an element
    Molecule_Features MOLECULE;
};

// The cell, the beam and the crystal.
struct Cell_And_Beam_Data {
    std::array<float, 6> PARAM{};
    std::array<float, 6> PARAM_ESD{};
    LTMD_Unit_Cell::Cell_Type CRYSTAL_CELL{};
    float wavelength = 0.0f;
    std::string BEAM_TYPE = "x-rays";                 // 16 characters
    std::array<float, 3> SIZE{};
    std::array<float, 3> QVEC{};
    float Z_unit = 1.0f;                              // number of formula units
    float ZERR_Z = 1.0f;                              // Z of the last SHELX instruction file read
    // Derived cells: the reciprocal cell, the cell after the last transformation with its
    // standard uncertainties, and the reduced cell.
    std::array<float, 6> REC_PARAM{};
    std::array<float, 6> NEW_PARAM{};
    std::array<float, 6> NEW_PARAM_ESD{};
    std::array<float, 6> NIGGLI_PARAM{};
    float CELL_VOLUME = 0.0f;                         // cubic angstrom; below 0.1 means not known
    float CELL_VOLUME_ESD = 0.0f;
    float REC_CELL_VOLUME = 0.0f;
    // Crystal dimensions sorted (mm), the crystal volume (mm3) and the radius of the sphere of
    // the same volume (mm).
    float CRYSTAL_SIZE_MIN = 0.0f, CRYSTAL_SIZE_MID = 0.0f, CRYSTAL_SIZE_MAX = 0.0f;
    float CRYSTAL_VOLUME = 0.0f, CRYSTAL_REQ = 0.0f;
    std::array<std::array<float, 3>, 3> UB_MATRIX{};
    bool UB_MATRIX_GIVEN = false;                     // a UB matrix was read (its keyword flag: KEYWORD_UB_MATRIX)
    std::string P4P_CELL_STRING = "?";                // 64 characters: the cell line of a P4P file
    std::string P4P_LATTICE = "?";                    // 1 character: the lattice letter of a P4P file
    std::string NIGGLI_CELL_TYPE = "?";               // 32 characters: result text of the cell reduction
    std::string CELL_CRYSTAL_SYSTEM = "?";            // 32 characters: "cubic", "tetragonal", ...
    std::string CRYSTAL_SYSTEM = "?";                 // 16 characters: restriction of the space-group search
};

// The current space group and the operators given or read.
struct Symmetry_Data {
    LTMD_Space_Group_Operations::Symmetry_Group_Type SPG{};
    std::string SPG_symbol = "ZZZ";                   // 20 characters, "ZZZ" before any group
    int SYMM_OP_count = 0;                            // operators stored in SYMM_OP_*
    std::array<Text_Row<3>, Max_Symm_Op> SYMM_OP_STRING{};  // 12 characters
    std::array<std::array<std::array<float, 3>, 3>, Max_Symm_Op> SYMM_OP_ROT{};
    std::array<std::array<float, 3>, Max_Symm_Op> SYMM_OP_TRANS{};
    std::vector<std::string> SYMOPSYMB;               // 50 characters, one per operator of SPG
    int CAR_SYMOP_count = 0;
    std::array<std::string, Max_Car_Symop> CAR_SYMOP{};  // 40 characters
    int current_transformation = 0;                   // entry of the transformation table in force
};

// -- further program-wide data, one block per group of routines --
// (start-up values)

// (tables and metric utilities)
// Fixed reference tables, each filled whole by its own routine (laue_rules, transformation_table,
// fractions_accents); empty until the first call. Texts are kept without trailing blanks.
inline constexpr int Laue_Class_Count = 14;
inline constexpr int Hkl_Rule_Count = 33;          // rules; entry n + 33 holds the complement of rule n
inline constexpr int Transf_Mat_Count = 38;        // 33 built in, then the user slots
inline constexpr int Transf_Mat_Builtin = 33;
inline constexpr int User_Mat_Max = 5;
inline constexpr int Ratio_Count = 35;
inline constexpr int Accent_Rows = 14;

// (state reports)

// (atom-list, space-group and molecular reports)

// (geometry: atom lookup, distances and angles, vector angles, centroids)
// The matrices of the last cell VOLUME_CALCULATION computed, for the vector-angle report:
// fractional-to-Cartesian matrices and metric tensors of the direct and of the reciprocal cell.
struct Cell_Matrices {
    LTMD::Mat3<float> ORTH_MATRIX{}, METRIC_TENSOR{};
    LTMD::Mat3<float> REC_ORTH_MATRIX{}, REC_METRIC_TENSOR{};
};

// (readers: SHELX files)
// What the last SHELX instruction or result file gave, kept for the .INS writers: its LATT
// number and texts, its own operator texts (the SYMM lines and those LATT adds; the symmetry
// routines' CAR_SYMOP is another datum), the SFAC species with their UNIT numbers, the free
// variables, the run-time formats of the SFAC, UNIT and FVAR lines, and the instruction lines
// kept before FVAR. The Z of ZERR is CELL_AND_BEAM_DATA.ZERR_Z.
inline constexpr int Shelx_Species_Max = 15;
inline constexpr int Shelx_Fvar_Max = 99;  // the scale factor and free variables 2 to 99
inline constexpr int Shelx_Kept_Lines_Max = 50;
struct Shelx_Module {
    int SHELX_LATT = 1;
    std::string CENTRIC_TEXT;                                  // 12 characters
    std::string LATT_TEXT;                                     // 12 characters
    int NB_CAR_SYMOP = 0;
    std::array<std::string, Max_Car_Symop> CAR_SYMOP{};        // 40 characters
    int NB_ELEM_ATM = 0;
    std::array<std::string, Shelx_Species_Max> ELEM_ATM{};     // 2 characters
    std::array<float, Shelx_Species_Max> N_ELEM{};
    int NB_FVAR = 0;
    std::array<float, Shelx_Fvar_Max> FVAR_VALUE{};
    std::string SFAC_FORMAT, UNIT_FORMAT, FVAR_FORMAT;         // 24 characters each
    int NB_SHELX_LINE = 0;
    std::array<std::string, Shelx_Kept_Lines_Max> SHELX_LINE{};  // 80 characters
};

// (analysis: Q4, extinction-rule search)
// The statistics of the last reflection-condition rule examined: the obeying reflections of its
// zone (n_even, sum_I_even) and the violating ones (n_odd, sum_I_odd), the means and their
// ratio. The counts and sums are zeroed by each rule pass; a mean or the ratio keeps its last
// value when its count is 0.
struct Exti_Search_Data {
    int n_even = 0, n_odd = 0;
    float sum_I_even = 0.0f, sum_I_odd = 0.0f;
    float mean_I_even = 0.0f, mean_I_odd = 0.0f, ratio_odd_even = 0.0f;
};

// (analysis: structure factors and powder pattern)
// The pattern simulation's current records (a copy of the chosen beam's profile and pattern
// records, replaced by every simulation) and the total width and Lorentzian fraction of the
// grid point last computed.
struct Pattern_Profile_Module {
    Profile_Record PROFILE{};
    Pattern_Record PATTERN{};
    float FWHM = 0.0f, ETA = 0.0f;
};

// (report: h1)
// The values of an archive CIF that the structural report prints, as the file gives them
// (uncertainties in parentheses, "?" for an item the archive lacks); the radiation and
// temperature items are CIF_PARAMETER.REPORT_*, the settings' device type
// CIF_PARAMETER.MEASUREMENT_device_type. Every report starts from these values: the report
// puts them back once it is written.
struct Report_Cif_Values {
    bool operator==(const Report_Cif_Values&) const = default;
    std::string formula_moiety = "?", formula_sum = "?", formula_weight = "?", formula_units_Z = "?";
    std::string diffrn_measurement_device_type = "?", crystal_system = "?", space_group_H_M = "?";
    std::string space_group_IT_number = "?";
    std::string cell_length_a = "?", cell_length_b = "?", cell_length_c = "?";
    std::string cell_angle_alpha = "?", cell_angle_beta = "?", cell_angle_gamma = "?", cell_volume = "?";
    std::string cell_measurement_reflns_used = "?", cell_measurement_theta_min = "?";
    std::string cell_measurement_theta_max = "?", exptl_density_diffrn = "?";
    std::string exptl_absorpt_coefficient_mu = "?", exptl_crystal_F_000 = "?";
    std::string exptl_crystal_size_max = "?", exptl_crystal_size_mid = "?", exptl_crystal_size_min = "?";
    std::string exptl_crystal_colour = "?", exptl_absorpt_correction_type = "?";
    std::string exptl_absorpt_correction_T_min = "?", exptl_absorpt_correction_T_max = "?";
    std::string diffrn_reflns_number = "?", diffrn_reflns_av_R_equivalents = "?";
    std::string diffrn_reflns_av_sigmaI_netI = "?", diffrn_reflns_theta_min = "?";
    std::string diffrn_reflns_theta_max = "?";
    std::string diffrn_reflns_limit_h_min = "?", diffrn_reflns_limit_h_max = "?";
    std::string diffrn_reflns_limit_k_min = "?", diffrn_reflns_limit_k_max = "?";
    std::string diffrn_reflns_limit_l_min = "?", diffrn_reflns_limit_l_max = "?";
    std::string diffrn_measured_fraction_theta_max = "?", reflns_number_total = "?";
    std::string reflns_number_gt = "?", refine_ls_number_parameters = "?";
    std::string refine_ls_number_restraints = "?", refine_ls_abs_structure_Flack = "?";
    std::string refine_ls_goodness_of_fit_ref = "?", refine_ls_R_factor_gt = "?";
    std::string refine_ls_R_factor_all = "?", refine_ls_wR_factor_gt = "?";
    std::string refine_ls_wR_factor_ref = "?", refine_ls_hydrogen_treatment = "constr";
    std::string refine_diff_density_max = "?", refine_diff_density_min = "?";
    std::string refine_diff_density_rms = "?";
};

struct Report_Archive_Text;  // the archive read whole (report_tables.hpp)

// The structural report's state besides the switches (COMMAND_LINE_FLAGS.REPORT_*, with
// KEYWORD_FLAGS.KEYWORD_CREATE_REPORT and COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME): what the
// archive gave, the names of the report files and the work text of the sections.
struct Structural_Report_State {
    bool operator==(const Structural_Report_State&) const = default;
    Report_Cif_Values CIF{};
    std::string data_block_name;           // the text after "data_" (32 characters)
    std::vector<std::string> OP_STRING;    // the archive's operators in file order, at most 192
    bool SQUEEZE_applied = false;          // the archive holds SQUEEZE results
    bool WinGX_CIF = false;                // the archive carries the WinGX producer line
    std::string HTML_REPORT_FILE, TXT_REPORT_FILE, LATEX_REPORT_FILE, PDF_REPORT_FILE;
    std::array<std::string, 2> LOGO_FILE{};  // the logo images named in the LaTeX file
    // Which logos this report copied into the current folder; a file of that name already
    // there is the user's own: it is neither overwritten nor removed.
    std::array<bool, 2> LOGO_COPIED{};
    std::string HTML_STRING;                 // a section's typeset text (512 characters)
    // The archive as the report's tables read it: once per report, for all its tables.
    std::shared_ptr<const Report_Archive_Text> archive_text;
};

// Allocate and free the work arrays; a failed allocation reports the array and stops.
void ALLOCATE_CGF_DATA_ARRAYS(int n);
void DEALLOCATE_CGF_DATA_ARRAYS();
void ALLOCATE_HKL_ARRAYS();
void DEALLOCATE_HKL_ARRAYS();
[[noreturn]] void WRITE_ALLOC_ERROR(std::string_view name);

}  // namespace Calculator
