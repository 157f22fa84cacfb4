// Sections 7 and 8 of a phase block of the structure CIF: the radiation and the measured range,
// the agreement factors and counts of the refinement, and the programs used.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/structure_cif.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using namespace Structure_CIF_Lines;

namespace {

const Pattern_Record& Pattern_Of(const Structure_CIF_State& s) { return Per_Pattern_Block[std::size_t(s.Pattern - 1)]; }

// The phase's values in the file's pattern; a block without a phase reads an empty record.
const Phase_Pattern_Record& Pair_Of(const Structure_CIF_State& s) {
    static const Phase_Pattern_Record none{};
    if (s.Phase < 1) return none;
    return Pattern_Of(s).Phase[std::size_t(s.Phase - 1)];
}

std::string Wavelength_Line(const Pattern_Record& pr) {
    return "_diffrn_radiation_wavelength      " + runtime::Format("(F12.5)", pr.Lambda1);
}

// The radiation source and type, by the phase's radiation and the pattern's geometry. Every
// value is one CIF word or quoted string, with a blank before it.
void Write_Radiation(const Pattern_Record& pr, int jtyp) {
    if (jtyp == 0 || jtyp == 2) {
        if (pr.Ilo == 3) {
            Line("_diffrn_source          'Synchrotron' ");
            Line("_diffrn_radiation_type  ?  # Put here the name of the beam-line and site ");
            Line(Wavelength_Line(pr));
        } else {
            Line("_diffrn_source              ? # Put here: 'rotating-anode X-ray tube' or similar ");
            Line("_diffrn_radiation_type     'X-ray' ");
            Line("_diffrn_source_target       ? # Put here the chemical symbol of the anode");
        }
    } else if (jtyp == 4) {
        Line("_diffrn_source                   'Electron Microscope' ");
        Line("_diffrn_radiation_type           'Electrons' ");
        Line(Wavelength_Line(pr));
        Line("_diffrn_source_type  ?  # Put here the type of electron microscope and site");
    } else if (pr.Uni == 1) {
        Line("_diffrn_source           'spallation source'");
        Line("_diffrn_source_target     ?  # Put here the type of target ");
        Line("_diffrn_radiation_type   'TOF Neutron Diffraction' ");
        Line("_diffrn_source_type       ?  # Put here the diffractometer and site ");
    } else {
        Line("_diffrn_source           'nuclear reactor' ");
        Line("_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' ");
        Line(Wavelength_Line(pr));
        Line("_diffrn_source_type      ?  # Put here the diffractometer and site");
    }
}

void Write_Powder_Measurement(const Pattern_Record& pr) {
    Line("_pd_meas_scan_method      ?   # options are 'step', 'cont',");
    Line("                              # 'tof', 'fixed' or");
    Line("                              # 'disp' (= dispersive)");
    Line("_pd_meas_special_details");
    Line(";  ?");
    Line(";");
    Blank();
    Line("#  The following four items give details of the measured (not processed)");
    Line("#  powder pattern.  Angles are in degrees.");
    Blank();
    Line("_pd_meas_number_of_points         " + Adjusted(runtime::Format("(I6)", pr.NPTS)));
    Line("_pd_meas_2theta_range_min         " + Adjusted(runtime::Format("(F12.5)", pr.Thmin)));
    Line("_pd_meas_2theta_range_max         " + Adjusted(runtime::Format("(F12.5)", pr.Thmax)));
    Line("_pd_meas_2theta_range_inc         " + Adjusted(runtime::Format("(F12.6)", pr.Step)));
    if (pr.Uni == 1) {
        Blank();
        Line("# The following three items are used for time-of-flight measurements only.");
        Blank();
        Line("_pd_instr_dist_src/spec           ?");
        Line("_pd_instr_dist_spec/detc          ?");
        Line("_pd_meas_2theta_fixed             " + Adjusted(runtime::Format("(F10.4)", pr.TwoThetaBank)));
    }
}

void Write_Crystal_Measurement() {
    Blank();
    for (const char* item : {"_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
                             "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max"})
        Unfilled_Long(item);
    Line("_diffrn_reflns_theta_full            ?   # Not in version 2.0.1");
    Line("_diffrn_measured_fraction_theta_max  ?   # Not in version 2.0.1");
    Line("_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1");
    for (const char* item : {"_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
                             "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
                             "_diffrn_reflns_reduction_process"})
        Unfilled_Long(item);
    Blank();
    for (const char* item : {"_diffrn_standards_number", "_diffrn_standards_interval_count",
                             "_diffrn_standards_interval_time", "_diffrn_standards_decay_%"})
        Unfilled_Long(item);
    Line("loop_");
    Line("    _diffrn_standard_refln_index_h");
    Line("    _diffrn_standard_refln_index_k");
    Line("    _diffrn_standard_refln_index_l");
    Line("?   ?   ?");
}

void Write_Experimental_Data() {
    const Structure_CIF_State& s = Structure_CIF();
    const Pattern_Record& pr = Pattern_Of(s);
    Blank();
    Separator();
    Blank();
    Line("# 7. EXPERIMENTAL DATA");
    Blank();
    Unfilled_Text("_exptl_special_details");
    if (s.Powder) {
        Blank();
        Line("# The following item is used to identify the equipment used to record ");
        Line("# the powder pattern when the diffractogram was measured at a laboratory ");
        Line("# other than the authors' home institution, e.g. when neutron or synchrotron");
        Line("# radiation is used.");
        Blank();
        Unfilled_Text("_pd_instr_location");
        Line("_pd_calibration_special_details           # description of the method used");
        Line("                                          # to calibrate the instrument");
        Line("; ?");
        Line(";");
    }
    Blank();
    Unfilled_Long("_diffrn_ambient_temperature");
    Write_Radiation(pr, Pair_Of(s).Jtyp);
    Blank();
    for (const char* item : {"_diffrn_radiation_monochromator", "_diffrn_measurement_device_type",
                             "_diffrn_measurement_method"})
        Unfilled_Long(item);
    Line("_diffrn_detector_area_resol_mean     ? # Not in version 2.0.1");
    Unfilled_Long("_diffrn_detector");
    Line("_diffrn_detector_type                ? # make or model of detector");
    if (s.Powder) Write_Powder_Measurement(pr);
    else Write_Crystal_Measurement();
}

std::string F12_4(float v) { return runtime::Format("(F12.4)", v); }
std::string I12(int v) { return runtime::Format("(I12)", v); }

void Write_Powder_Refinement() {
    const Structure_CIF_State& s = Structure_CIF();
    const Pattern_Record& pr = Pattern_Of(s);
    const Phase_Pattern_Record& pp = Pair_Of(s);
    const auto& r = Refinement_Setup::Pattern_Agreement[std::size_t(s.Pattern - 1)];
    Blank();
    Line("# Use the next field to give any special details about the fitting of the");
    Line("# powder pattern.");
    Blank();
    Unfilled_Text("_pd_proc_ls_special_details");
    Blank();
    Line("# The next three items are given as text.");
    Blank();
    Unfilled_Short("_pd_proc_ls_profile_function");
    Unfilled_Short("_pd_proc_ls_background_function");
    Unfilled_Text("_pd_proc_ls_pref_orient_corr");
    Blank();
    Line("#  The following profile R-factors are NOT CORRECTED for background");
    Line("#  The sum is extended to all non-excluded points.");
    Line("#  These are the current CIF standard");
    Blank();
    Line("_pd_proc_ls_prof_R_factor          " + F12_4(r.All.Rp));
    Line("_pd_proc_ls_prof_wR_factor         " + F12_4(r.All.Rwp));
    Line("_pd_proc_ls_prof_wR_expected       " + F12_4(r.All.Rexp));
    Blank();
    Line("#  The following profile R-factors are CORRECTED for background");
    Line("#  The sum is extended to all non-excluded points.");
    Line("#  These items are not in the current CIF standard, but are defined above");
    Blank();
    Line("_pd_proc_ls_prof_cR_factor          " + F12_4(r.All.Conventional_Rp));
    Line("_pd_proc_ls_prof_cwR_factor         " + F12_4(r.All.Conventional_Rwp));
    Line("_pd_proc_ls_prof_cwR_expected       " + F12_4(r.All.Conventional_Rexp));
    Blank();
    Line("#  The following items are not in the CIF standard, but are defined above");
    Blank();
    Line("_pd_proc_ls_prof_chi2           " + F12_4(r.All.Chi2));
    Line("_pd_proc_ls_prof_echi2          " + F12_4(r.Bragg.Chi2));
    Blank();
    Line("#  Items related to LS refinement");
    Blank();
    Line("_refine_ls_R_I_factor           " + F12_4(pp.R_Bragg));
    Line("_refine_ls_number_reflns          " + I12(pp.Reflection_Count));
    Line("_refine_ls_number_parameters      " + I12(Job.N_Refined_Parameters));
    int restraints = 0;
    if (s.Phase >= 1) {
        const auto& count = Phase[std::size_t(s.Phase - 1)].Restraint_Count;
        restraints = count[0] + count[1];
    }
    Line("_refine_ls_number_restraints      " + I12(restraints));
    if (pr.Uni == 0) {
        const float zero = pr.Pattern_Value[0];
        Blank();
        Line("# The following four items apply to angular dispersive measurements.");
        Line("# 2theta minimum, maximum and increment (in degrees) are for the ");
        Line("# intensities used in the refinement.");
        Blank();
        Line("_pd_proc_2theta_range_min          " + F12_4(pr.Thmin - zero));
        Line("_pd_proc_2theta_range_max          " + F12_4(pr.Thmax - zero));
        Line("_pd_proc_2theta_range_inc          " + runtime::Format("(F12.6)", pr.Step));
        Line("_pd_proc_wavelength                " + runtime::Format("(F12.6)", pr.Lambda1));
    }
    Blank();
    Line("_pd_block_diffractogram_id        ?  # The id used for the block containing");
    Line("                                     # the powder pattern profile (section 11)");
    Blank();
    Line("# Give appropriate details in the next two text fields.");
    Blank();
    Unfilled_Short("_pd_proc_info_excluded_regions");
    Unfilled_Short("_pd_proc_info_data_reduction");
}

void Write_Crystal_Refinement() {
    Blank();
    Unfilled_Long("_reflns_number_total");
    Line("_reflns_number_gt                    ?  # Not in version 2.0.1");
    Line("_reflns_threshold_expression         ?  # Not in version 2.0.1");
    Blank();
    for (const char* item : {"_refine_ls_structure_factor_coef", "_refine_ls_matrix_type", "_refine_ls_R_I_factor",
                             "_refine_ls_R_Fsqd_factor", "_refine_ls_R_factor_all"})
        Unfilled_Long(item);
    Line("_refine_ls_R_factor_gt               ?   # Not in version 2.0.1");
    Unfilled_Long("_refine_ls_wR_factor_all");
    Line("_refine_ls_wR_factor_ref             ?   # Not in version 2.0.1");
    Unfilled_Long("_refine_ls_goodness_of_fit_all");
    Line("_refine_ls_goodness_of_fit_ref       ?   # Not in version 2.0.1");
    for (const char* item : {"_refine_ls_restrained_S_all", "_refine_ls_restrained_S_obs", "_refine_ls_number_reflns",
                             "_refine_ls_number_parameters", "_refine_ls_number_restraints",
                             "_refine_ls_number_constraints", "_refine_ls_hydrogen_treatment",
                             "_refine_ls_weighting_scheme", "_refine_ls_weighting_details"})
        Unfilled_Long(item);
    Line("_refine_ls_shift/su_max              ?   # Not in version 2.0.1");
    Line("_refine_ls_shift/su_mean             ?   # Not in version 2.0.1");
    for (const char* item : {"_refine_diff_density_max", "_refine_diff_density_min", "_refine_ls_extinction_method",
                             "_refine_ls_extinction_coef", "_refine_ls_abs_structure_details",
                             "_refine_ls_abs_structure_Flack", "_refine_ls_abs_structure_Rogers"})
        Unfilled_Long(item);
}

void Write_Refinement_Data() {
    const Structure_CIF_State& s = Structure_CIF();
    Blank();
    Separator();
    Blank();
    Line("# 8. REFINEMENT DATA");
    Blank();
    Unfilled_Text("_refine_special_details");
    if (s.Powder) Write_Powder_Refinement();
    else Write_Crystal_Refinement();
}

void Write_Programs() {
    const Structure_CIF_State& s = Structure_CIF();
    Blank();
    Line("# The following items are used to identify the programs used.");
    Blank();
    Unfilled_Long("_computing_data_collection");
    if (!s.Powder) {
        Unfilled_Long("_computing_cell_refinement");
        Line("_computing_data_reduction            'HKLMERGE (LTMD-v.1)'");
    }
    Unfilled_Long("_computing_structure_solution");
    Line("_computing_structure_refinement      REFINORA");
    Unfilled_Long("_computing_molecular_graphics");
    Unfilled_Long("_computing_publication_material");
}

}  // namespace

void Write_Structure_CIF_Experiment_Data() {
    Write_Experimental_Data();
    Write_Refinement_Data();
    Write_Programs();
}

}  // namespace Refinement_Output
