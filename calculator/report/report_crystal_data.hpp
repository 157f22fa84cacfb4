// Table 1 of the structural report: crystal data and structure refinement, one row per
// quantity, in the HTML, LaTeX or text form. Values are printed as the archive gives them
// (escaped for the form); only the formulas and the space-group symbol are typeset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

struct Report_Crystal_Data_Texts {
    std::string formula_sum, formula_moiety, formula_weight, temperature, wavelength, crystal_system;
    std::string space_group, a, b, c, alpha, beta, gamma, volume, Z, density, mu, F000;
    std::string size_max, size_mid, size_min, colour, theta_min, theta_max;
    std::string h_min, h_max, k_min, k_max, l_min, l_max, reflns_number, reflns_total, R_int, reflns_gt;
    std::string completeness, absorption_type, T_min, T_max, restraints, parameters, Flack, goodness_of_fit;
    std::string R1_gt, wR2_gt, R1_all, wR2_ref, peak, hole;
    std::string data_block_name;
};

// The texts from a record with the fields named after their CIF items (formula_sum,
// cell_length_a ...), with the temperature and wavelength kept apart from it.
template <class Values>
Report_Crystal_Data_Texts Report_Crystal_Data_Texts_Of(const Values& v, std::string_view temperature,
                                                       std::string_view wavelength, std::string_view data_block_name) {
    return {v.formula_sum, v.formula_moiety, v.formula_weight, std::string(temperature), std::string(wavelength),
            v.crystal_system, v.space_group_H_M, v.cell_length_a, v.cell_length_b, v.cell_length_c,
            v.cell_angle_alpha, v.cell_angle_beta, v.cell_angle_gamma, v.cell_volume, v.formula_units_Z,
            v.exptl_density_diffrn, v.exptl_absorpt_coefficient_mu, v.exptl_crystal_F_000, v.exptl_crystal_size_max,
            v.exptl_crystal_size_mid, v.exptl_crystal_size_min, v.exptl_crystal_colour, v.diffrn_reflns_theta_min,
            v.diffrn_reflns_theta_max, v.diffrn_reflns_limit_h_min, v.diffrn_reflns_limit_h_max,
            v.diffrn_reflns_limit_k_min, v.diffrn_reflns_limit_k_max, v.diffrn_reflns_limit_l_min,
            v.diffrn_reflns_limit_l_max, v.diffrn_reflns_number, v.reflns_number_total,
            v.diffrn_reflns_av_R_equivalents, v.reflns_number_gt, v.diffrn_measured_fraction_theta_max,
            v.exptl_absorpt_correction_type, v.exptl_absorpt_correction_T_min, v.exptl_absorpt_correction_T_max,
            v.refine_ls_number_restraints, v.refine_ls_number_parameters, v.refine_ls_abs_structure_Flack,
            v.refine_ls_goodness_of_fit_ref, v.refine_ls_R_factor_gt, v.refine_ls_wR_factor_gt,
            v.refine_ls_R_factor_all, v.refine_ls_wR_factor_ref, v.refine_diff_density_max,
            v.refine_diff_density_min, std::string(data_block_name)};
}

// The lines of Table 1 in the form "HTML", "LATEX" or "TXT"; long_report counts in HTML only
// (the short HTML table gives the unique reflections and refined parameters instead of the
// rows from F(000) to the goodness of fit).
std::vector<std::string> Crystal_Data_Lines(std::string_view form, const Report_Crystal_Data_Texts& t,
                                            bool long_report);

}  // namespace Calculator
