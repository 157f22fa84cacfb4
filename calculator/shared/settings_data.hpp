// The calculator's settings (start-up values, then what the settings file and keywords set),
// the X-ray anticathode table and the CIF item texts with their device reference copies.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Calculator {

// An outside application named by the settings file.
struct Application {
    bool operator==(const Application&) const = default;
    std::string command;   // 256 characters, stored as written
    bool defined = false;
};

// One X-ray anticathode: its Ka1, Ka2 and Kb1 wavelengths (angstrom).
struct X_Target {
    bool operator==(const X_Target&) const = default;
    bool selected = false;
    bool write = true;
    std::array<float, 3> wave{};
    std::string label;       // 2 characters
    std::string tics_file;   // 256 characters
    std::string mac_file;    // 256 characters
};

struct Cartesian_Frame {
    bool operator==(const Cartesian_Frame&) const = default;
    std::string type = "A";            // 1 character: "A" (x along a) or "C" (z along c)
    std::string axis_text = "x // a";  // 12 characters
};

// The frame of a letter with its description, as the library's cell record builds it: "A" has
// x along a; "C" has z along c, y in the bc-plane and x = y ^ z. Any other letter is "A".
inline Cartesian_Frame Cartesian_Frame_Of(char letter) {
    if (letter == 'C' || letter == 'c') return {"C", "z // c"};
    return {"A", "x // a"};
}

// Profile and pattern records of the pattern simulation, one pair per radiation.
struct Profile_Record {
    bool operator==(const Profile_Record&) const = default;
    float U = 0.0f, V = 0.0f, W = 0.0f;
    float X = 0.0f, Y = 0.0f, Z = 0.0f;  // the three values between W and eta0
    float eta0 = 0.0f, eta1 = 0.0f;
};
struct Pattern_Record {
    bool operator==(const Pattern_Record&) const = default;
    float step = 0.0f;
    float range_factor = 20.0f;   // peak range factor (not changed by the settings file)
    float background = 0.0f;
    float scale = 0.0f;
    float xmin = 0.0f;
    float xmax = 0.0f;
};

// Settings group. Start-up values are given by VERNADIN_INIT; the members below are the
// named fields of the settings, grouped as in the settings file.
struct Settings_Data {
    bool operator==(const Settings_Data&) const = default;
    // Program identity and file locations
    std::string VERNADIN_version, VERNADIN_author, VERNADIN_mail, VERNADIN_url;
    std::string VERNADIN_ini, VERNADIN_css, VERNADIN_report_css, VERNADIN_path;
    std::string Curvello_exe, Curvello_path;
    // [EXTERNAL APPLICATIONS]
    Application MY_BROWSER, MY_EDITOR, MY_WORD, MY_PDFLATEX;
    // [WEB ADDRESS]
    int WEB_count = 0;
    std::array<std::string, 10> WEB_name{};     // 16 characters
    std::array<std::string, 10> WEB_address{};  // 256 characters
    // [USER]
    std::string USER_string, USER_name, USER_first_name, USER_address, USER_email, USER_web, USER_team;
    // [DEVICE]
    std::string DEVICE_string, DEVICE_diffractometer, DEVICE_lab, DEVICE_radiation, DEVICE_wave;
    // [PARAMETERS], [ARRAYS DIMENSIONS], [CREATE INS]
    float SEARCH_I_sig = 3.0f;
    float SEARCH_threshold = 0.03f;
    float CONNECTIVITY_dmin = 0.5f, CONNECTIVITY_dmax = 3.0f;
    float CONN_dmin = 0.5f, CONN_dmax = 3.0f;  // limits in force
    int Max_ref = 500000;
    bool sample_ID_from_folder = false;
    float INS_temperature = -999.0f;
    float U_threshold = -999.0f;
    std::string SAMPLE_JOB = "job";
    // [COMMAND LINE ARGUMENTS]: settings-file copies and switches in force
    bool create_ACE_ini = false, create_CEL_ini = false, create_LMK_ini = false, create_SCN_ini = false;
    bool create_CIF_PYMOL_ini = false, create_INS_ini = false, create_PAT_PRF_ini = false;
    bool create_ACE = false, create_CEL = false, create_LMK = false, create_SCN = false;
    bool create_CIF_PYMOL = false, create_INS = false, create_PAT_PRF = false;
    bool create_PAT_PRF_out = false;
    // [OPTIONS]
    float LOCK_wave_value = 0.02f;
    bool CIF_format80 = true;
    float CIF_torsion_limit = 170.0f;
    bool Include_RES_file = false, Include_HKL_file = false;
    bool Update_parameters = true, Report_header = true, Expert_mode = false, Skip_start_menu = true;
    bool hkl_statistics = true;
    std::string hkl_format = "(3I4,2F8.2,I4,6F8.5)";        // 32 characters
    std::string hkl_format_SHELX = "(3I4,2F8.2,I4,6F8.5)";  // 32 characters
    bool hkl_SHELX_format = true, hkl_free_format = false;
    Cartesian_Frame cartesian_frame;
    bool pdp_cu = true;
    std::string pdp_beam = "x-rays";  // 16 characters
    float pdp_wave = 1.5406f;
    bool Keep_nexalo_out = false;
    // Pattern simulation
    Profile_Record X_profile, N_profile;
    Pattern_Record X_Pattern, N_Pattern;
    // [USER TRANSFORMATION MATRICES], [USER SHORTCUTS], [PROGRAMS]
    int USER_MAT_count = 0;
    std::string Structure_solution_name, Structure_solution_reference, Structure_solution_cif_ref;
    std::string Structure_refinement_name, Structure_refinement_reference, Structure_refinement_cif_ref;
    std::string Absorption_correction_name, Absorption_correction_reference, Absorption_correction_cif_ref;
    // -- further fields, one block per group of routines --
    // (start-up values)
    bool include_SQUEEZE = true;  // SQUEEZE results looked for and reported; the command line "NO_SQZ" clears it

    // (settings file: location, applications, web, user, device, user tables, programs)
    // User shortcuts: the word typed at the prompt and the command line it stands for (32
    // characters each, the word as the file writes it); none until a [USER SHORTCUTS] section is read.
    int SHORTCUT_count = 0;
    std::array<std::string, 10> SHORTCUT_KW{};
    std::array<std::string, 10> SHORTCUT_DETAILS{};

    // (settings file: parameters, arrays, create ins, command line, options, pattern simulation)

    // (file utilities and outside applications)

    // (state reports)

    // (atom-list, space-group and molecular reports)

};

// The debug state.
struct Debug_State {
    bool operator==(const Debug_State&) const = default;
    int debug_unit = 10;
    bool Debug_mode = false;
    bool Debug_level_1 = false;
    bool Debug_mod_level_2 = false;
    bool Debug_mod_level_3 = false;
};

// The CIF item texts (256 characters each; "?" for an item without a value).
struct Cif_Parameter {
    bool operator==(const Cif_Parameter&) const = default;
    std::string DIFFRACTION_source, RADIATION_wavelength, RADIATION_type, RADIATION_source;
    std::string RADIATION_monochromator, RADIATION_probe;
    std::string MEASUREMENT_device, MEASUREMENT_device_type, MEASUREMENT_method;
    std::string DIFFRACTION_detector, DIFFRACTION_detector_area;
    std::string COMPUTING_data_collection, COMPUTING_cell_refinement, COMPUTING_data_reduction;
    std::string COMPUTING_structure_solution, COMPUTING_structure_refinement;
    std::string COMPUTING_molecular_graphics, COMPUTING_publication_material_1, COMPUTING_publication_material_2;
    // -- further CIF items --
    // (start-up values)
    std::string refine_ls_hydrogen_treatment;  // "constr" at start-up
    // The radiation and temperature items that the structural report reads from an archive CIF
    // (beside the settings' RADIATION_* texts above).
    std::string REPORT_radiation_probe, REPORT_radiation_monochromator;
    std::string REPORT_radiation_type, REPORT_radiation_source, REPORT_radiation_wavelength;
    std::string REPORT_ambient_temperature;
    // (readers: cell files, SAINT and SADABS)
    // The sample identifier: the FILEID of a SAINT .P4P file, or the name of the first data block
    // of a CIF read (GET_SAMPLE_ID); "?" at start-up.
    std::string sample_ID;

    // (cif: CIF experimental-items reader)
    // Items of an input CIF, as the file writes them (uncertainties and quotes
    // included); "?" at start-up, as every item of CIF_PARAMETER_TEXTS.
    std::string cell_formula_units_Z, chemical_formula_weight, cell_length_a;
    std::string cell_length_b, cell_length_c, cell_angle_alpha, cell_angle_beta;
    std::string cell_angle_gamma, cell_volume, exptl_absorpt_coefficient_mu;
    std::string diffrn_reflns_av_R_equivalents, diffrn_reflns_av_uneti_neti;
    std::string diffrn_reflns_number, diffrn_reflns_limit_h_min, diffrn_reflns_limit_h_max;
    std::string diffrn_reflns_limit_k_min, diffrn_reflns_limit_k_max;
    std::string diffrn_reflns_limit_l_min, diffrn_reflns_limit_l_max, diffrn_reflns_theta_min;
    std::string diffrn_reflns_theta_max, diffrn_reflns_theta_full;
    std::string diffrn_measured_fraction_theta_full, diffrn_measured_fraction_theta_max;
    std::string reflns_number_total, reflns_number_gt, refine_ls_weighting_details;
    std::string atom_sites_solution_primary, atom_sites_solution_secondary;
    std::string atom_sites_solution_hydrogens, refine_ls_extinction_method;
    std::string refine_ls_extinction_coef, refine_ls_number_reflns;
    std::string refine_ls_number_parameters, refine_ls_number_restraints;
    std::string refine_ls_R_factor_all, refine_ls_R_factor_gt, refine_ls_wR_factor_ref;
    std::string refine_ls_wR_factor_gt, refine_ls_goodness_of_fit_ref;
    std::string refine_ls_restrained_S_all, refine_ls_shift_su_max, refine_ls_shift_su_mean;
    std::string refine_diff_density_max, refine_diff_density_min, refine_diff_density_rms;
    std::string refine_ls_hydrogen_treatment_input;

    // (cif: formulas of the archive and of the text section)
    // The moiety and sum formulas (_chemical_formula_moiety, _chemical_formula_sum) as the file
    // writes them, without their quotes; the abstract of the CIF text section typesets the moiety.
    std::string chemical_formula_moiety, chemical_formula_sum;

    // (settings file)

    // (reports)

};

// A new cell (a structure file read, a CELL keyword) replaces the cell an earlier CIF gave as
// item texts, and the name of that CIF's data block: the cell blocks then write the new values.
inline void Forget_Cif_Cell_Texts(Cif_Parameter& p) {
    for (std::string Cif_Parameter::*item : {&Cif_Parameter::cell_length_a, &Cif_Parameter::cell_length_b,
                                              &Cif_Parameter::cell_length_c, &Cif_Parameter::cell_angle_alpha,
                                              &Cif_Parameter::cell_angle_beta, &Cif_Parameter::cell_angle_gamma,
                                              &Cif_Parameter::cell_volume})
        p.*item = "?";
}

// Every text item of Cif_Parameter, for the routines that treat them all alike (VERNADIN_INIT
// sets them all to "?"). An item added to the record is added here too; a test compares the
// count with the record's size.
inline constexpr std::string Cif_Parameter::*CIF_PARAMETER_TEXTS[] = {
    &Cif_Parameter::DIFFRACTION_source, &Cif_Parameter::RADIATION_wavelength, &Cif_Parameter::RADIATION_type,
    &Cif_Parameter::RADIATION_source, &Cif_Parameter::RADIATION_monochromator, &Cif_Parameter::RADIATION_probe,
    &Cif_Parameter::MEASUREMENT_device, &Cif_Parameter::MEASUREMENT_device_type,
    &Cif_Parameter::MEASUREMENT_method, &Cif_Parameter::DIFFRACTION_detector,
    &Cif_Parameter::DIFFRACTION_detector_area, &Cif_Parameter::COMPUTING_data_collection,
    &Cif_Parameter::COMPUTING_cell_refinement, &Cif_Parameter::COMPUTING_data_reduction,
    &Cif_Parameter::COMPUTING_structure_solution, &Cif_Parameter::COMPUTING_structure_refinement,
    &Cif_Parameter::COMPUTING_molecular_graphics, &Cif_Parameter::COMPUTING_publication_material_1,
    &Cif_Parameter::COMPUTING_publication_material_2,
    // (start-up values)
    &Cif_Parameter::refine_ls_hydrogen_treatment, &Cif_Parameter::REPORT_radiation_probe,
    &Cif_Parameter::REPORT_radiation_monochromator, &Cif_Parameter::REPORT_radiation_type,
    &Cif_Parameter::REPORT_radiation_source, &Cif_Parameter::REPORT_radiation_wavelength,
    &Cif_Parameter::REPORT_ambient_temperature,
    // (readers: cell files, SAINT and SADABS)
    &Cif_Parameter::sample_ID,
    // (cif: CIF experimental-items reader)
    &Cif_Parameter::cell_formula_units_Z, &Cif_Parameter::chemical_formula_weight,
    &Cif_Parameter::cell_length_a, &Cif_Parameter::cell_length_b, &Cif_Parameter::cell_length_c,
    &Cif_Parameter::cell_angle_alpha, &Cif_Parameter::cell_angle_beta, &Cif_Parameter::cell_angle_gamma,
    &Cif_Parameter::cell_volume, &Cif_Parameter::exptl_absorpt_coefficient_mu,
    &Cif_Parameter::diffrn_reflns_av_R_equivalents, &Cif_Parameter::diffrn_reflns_av_uneti_neti,
    &Cif_Parameter::diffrn_reflns_number, &Cif_Parameter::diffrn_reflns_limit_h_min,
    &Cif_Parameter::diffrn_reflns_limit_h_max, &Cif_Parameter::diffrn_reflns_limit_k_min,
    &Cif_Parameter::diffrn_reflns_limit_k_max, &Cif_Parameter::diffrn_reflns_limit_l_min,
    &Cif_Parameter::diffrn_reflns_limit_l_max, &Cif_Parameter::diffrn_reflns_theta_min,
    &Cif_Parameter::diffrn_reflns_theta_max, &Cif_Parameter::diffrn_reflns_theta_full,
    &Cif_Parameter::diffrn_measured_fraction_theta_full,
    &Cif_Parameter::diffrn_measured_fraction_theta_max, &Cif_Parameter::reflns_number_total,
    &Cif_Parameter::reflns_number_gt, &Cif_Parameter::refine_ls_weighting_details,
    &Cif_Parameter::atom_sites_solution_primary, &Cif_Parameter::atom_sites_solution_secondary,
    &Cif_Parameter::atom_sites_solution_hydrogens, &Cif_Parameter::refine_ls_extinction_method,
    &Cif_Parameter::refine_ls_extinction_coef, &Cif_Parameter::refine_ls_number_reflns,
    &Cif_Parameter::refine_ls_number_parameters, &Cif_Parameter::refine_ls_number_restraints,
    &Cif_Parameter::refine_ls_R_factor_all, &Cif_Parameter::refine_ls_R_factor_gt,
    &Cif_Parameter::refine_ls_wR_factor_ref, &Cif_Parameter::refine_ls_wR_factor_gt,
    &Cif_Parameter::refine_ls_goodness_of_fit_ref, &Cif_Parameter::refine_ls_restrained_S_all,
    &Cif_Parameter::refine_ls_shift_su_max, &Cif_Parameter::refine_ls_shift_su_mean,
    &Cif_Parameter::refine_diff_density_max, &Cif_Parameter::refine_diff_density_min,
    &Cif_Parameter::refine_diff_density_rms, &Cif_Parameter::refine_ls_hydrogen_treatment_input,
    // (cif: formulas of the archive and of the text section)
    &Cif_Parameter::chemical_formula_moiety, &Cif_Parameter::chemical_formula_sum,
    // (settings file)

    // (reports)

};

// The crystal texts of the CIF (32 characters each): the values of _exptl_crystal_description,
// _exptl_crystal_colour, _exptl_crystal_density_meas, _exptl_crystal_density_diffrn,
// _exptl_crystal_density_method and _exptl_crystal_F_000.
struct Crystal_Texts {
    bool operator==(const Crystal_Texts&) const = default;
    std::string description = "?", colour = "?", density_meas = "?", density_diffrn = "?";
    std::string density_method = "?", F000 = "?";
};

// The cell measurement: theta range (degrees), reflections used, temperature text and
// wavelength; -1 (or "?") for a value not given.
struct Cif_Cell_Measurement {
    bool operator==(const Cif_Cell_Measurement&) const = default;
    float theta_min = -1.0f, theta_max = -1.0f;
    int reflns_used = -1;
    std::string temperature = "?";  // 64 characters
    float wavelength = -1.0f;
};

// Bond-distance lines (132 characters) that the connectivity calculation collects for the CIF
// writer: the capacity of the table, the lines in use and the lines.
struct Cif_Dist {
    bool operator==(const Cif_Dist&) const = default;
    int capacity = 2000;
    int line_count = 0;
    std::vector<std::string> TEXT;
};

// Further CIF-related results read from files: the theta range of the collected reflections,
// the SADABS listing, the computed absorption, the SQUEEZE results.
struct Cif_Data {
    bool operator==(const Cif_Data&) const = default;
    float DIFFRN_THETA_MIN = -1.0f, DIFFRN_THETA_MAX = -1.0f;  // _diffrn_reflns_theta_min/max
    // SADABS: ratio of minimum to maximum apparent transmission, estimated transmissions
    float SADABS_ratio = -999.0f, SADABS_Tmin = -999.0f, SADABS_Tmax = -999.0f;
    std::string SADABS_LINE_RATIO = "?", SADABS_LINE_TMIN_TMAX = "?", SADABS_ABSORPTION_COEFF = "?";
    // The computed absorption coefficient (cm-1) and minimum and maximum transmissions.
    float MU = 0.0f, T_MIN = 0.0f, T_MAX = 0.0f;
    // Without a chosen anticathode the coefficient is computed for each: while MU_BY_ANODE is
    // on, each one's line (label, K-alpha1 wavelength, MU) is kept for one loop of the CIF
    // output instead of an absorption item per anticathode.
    struct Anode_Mu {
        bool operator==(const Anode_Mu&) const = default;
        std::string label;
        float wavelength = 0.0f, mu = 0.0f;
    };
    bool MU_BY_ANODE = false;
    std::vector<Anode_Mu> MU_ANODES;
    // SQUEEZE results of a PLATON file.
    bool SQUEEZE_found = false;
    int SQUEEZE_unit = 61;
    std::array<std::string, 500> SQUEEZE_LINES = [] {
        std::array<std::string, 500> lines;
        lines.fill("?");
        return lines;
    }();
    std::string SQUEEZE_file = "platon.sqf";
    int SQUEEZE_line_count = 0;
    bool ARCHIVE_CIF_WINGX = false;  // the archive CIF was produced by the WinGX routines
};

// Data collection, cell refinement and data reduction programs of one device (80 characters).
struct Program_List {
    bool operator==(const Program_List&) const = default;
    std::string data_collection, cell_refinement, data_reduction;
};
struct Program_Lists {
    bool operator==(const Program_Lists&) const = default;
    Program_List EVAL, DENZO, APEX, X2S, SUPERNOVA, XCALIBUR, D8_VENTURE_CU, D8_VENTURE_MO;
};

// An absorption-correction text block: the correction line and up to six detail lines.
struct Absorption_Text {
    bool operator==(const Absorption_Text&) const = default;
    std::string CORRECTION_line;
    std::array<std::string, 6> DETAILS{};
};
struct Absorption_Texts {
    bool operator==(const Absorption_Texts&) const = default;
    Absorption_Text SADABS, ABS_CRYSALIS;
};

}  // namespace Calculator
