// The cell-parameter sentence of the report's experimental text and the study paragraph of the
// benchtop X2S diffractometer, as lines of the HTML or LaTeX report. The values are those of
// the archive (any record with the fields named after their CIF items: cell_length_a,
// crystal_system ...), printed as the archive gives them, escaped for the form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The texts the two writers print, trailing blanks removed.
struct Report_Study_Texts {
    std::string colour, size_max, size_mid, size_min, reflns_number, theta_max, crystal_system;
    std::string a, b, c, alpha, beta, gamma, volume, cell_reflns, cell_theta_min, cell_theta_max;
    std::string T_min, T_max, R_int, R_sigma, space_group, Z, formula_moiety, parameters;
    std::string R1, wR2, goodness_of_fit, peak, hole, rms;
    std::string data_block_name;
};

template <class Values>
Report_Study_Texts Report_Study_Texts_Of(const Values& v, std::string_view data_block_name) {
    return {v.exptl_crystal_colour, v.exptl_crystal_size_max, v.exptl_crystal_size_mid, v.exptl_crystal_size_min,
            v.diffrn_reflns_number, v.diffrn_reflns_theta_max, v.crystal_system, v.cell_length_a,
            v.cell_length_b, v.cell_length_c, v.cell_angle_alpha, v.cell_angle_beta, v.cell_angle_gamma,
            v.cell_volume, v.cell_measurement_reflns_used, v.cell_measurement_theta_min,
            v.cell_measurement_theta_max, v.exptl_absorpt_correction_T_min, v.exptl_absorpt_correction_T_max,
            v.diffrn_reflns_av_R_equivalents, v.diffrn_reflns_av_sigmaI_netI, v.space_group_H_M,
            v.formula_units_Z, v.formula_moiety, v.refine_ls_number_parameters, v.refine_ls_R_factor_gt,
            v.refine_ls_wR_factor_ref, v.refine_ls_goodness_of_fit_ref, v.refine_diff_density_max,
            v.refine_diff_density_min, v.refine_diff_density_rms, std::string(data_block_name)};
}

// The cell sentence of the form "HTML" or "LATEX" (any other form gives nothing): the complete
// lines, and in open_piece the volume piece that ends the sentence, which the caller's next
// line continues. The crystal system is recognised without case, "rhombohedral" as well as
// "rhomboedral".
std::vector<std::string> Cell_Parameter_Lines(std::string_view DOC_TYPE, const Report_Study_Texts& t,
                                              std::string& open_piece);

// The study paragraph for the device key "X2S" (trailing blanks ignored; any other key gives
// nothing) in the form "HTML" or "LATEX". The surnames of the programs' author in the
// citations are those of the settings' program references.
std::vector<std::string> Crystal_Study_Lines(std::string_view DIFFRACTO, std::string_view DOC_TYPE,
                                             const Report_Study_Texts& t);

// The transmission ratio 100 T_min / T_max in five columns with one decimal; 100.0 when either
// text is "?" or does not read as a number.
std::string Transmission_Ratio(std::string_view T_min, std::string_view T_max);

}  // namespace Calculator
