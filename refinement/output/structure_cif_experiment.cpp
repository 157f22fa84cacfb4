// Sections 7 and 8 of a phase block of the structure CIF: the radiation and the measured range,
// the agreement factors and counts of the refinement, and the programs used.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/structure_cif.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using namespace Structure_CIF_Lines;

namespace {

// Pattern counts from 1, so pattern 1 reads element 0. Nothing checks the range here: the state
// must already name an existing pattern. The result refers into the job and copies nothing.
const Pattern_Record& Pattern_Of(const Refinement_Job& job, const Structure_CIF_State& s) { return job.Per_Pattern_Block[std::size_t(s.Pattern - 1)]; }

// The phase's values in the file's pattern; a block without a phase reads an empty record.
const Phase_Pattern_Record& Pair_Of(const Refinement_Job& job, const Structure_CIF_State& s) {
    // Static because the function returns a reference: an ordinary local would be gone by the time
    // the caller reads it. All calls without a phase share this one constant record.
    static const Phase_Pattern_Record none{};
    if (s.Phase < 1) return none;
    // Phase counts from 1 too. The test above keeps 0 away from this line, where the subtraction
    // would give -1 and the cast would turn that into a huge index.
    return Pattern_Of(job, s).Phase[std::size_t(s.Phase - 1)];
}

// The wavelength of the file's data: a powder pattern's Lambda1; single-crystal intensities
// give theirs in the intensity file (none for time of flight, whose wavelengths are a range).
std::string Wavelength_Line(Refinement_Job& job, const Pattern_Record& pr) {
    const Structure_CIF_State& s = Structure_CIF(job);
    const std::string item = "_diffrn_radiation_wavelength      ";
    if (s.Powder) return item + runtime::Format("(F12.5)", pr.Lambda1);
    const Phase_Pattern_Record& pp = Pair_Of(job, s);
    // Written as a negated "greater than", so that zero, a negative number and a NaN all give the
    // unknown value. The name takes 28 characters, then come six blanks and three more, which puts
    // the "?" in column 38 like the unfilled items.
    if (pp.Jtyp == -1 || !(pp.Lambda > 0.0f)) return item + "   ?";
    return item + runtime::Format("(F12.5)", pp.Lambda);
}

// The radiation source and type, by the phase's radiation and the pattern's geometry. Every
// value is one CIF word or quoted string, with a blank before it.
void Write_Radiation(Refinement_Job& job, const Pattern_Record& pr, int jtyp) {
    // The phase's code is tested before the pattern's Uni, so X-ray (0 and 2) and electron (4)
    // codes win whatever Uni holds. Every other code, -1 included, falls through to the two
    // neutron cases, which Uni tells apart.
    if (jtyp == 0 || jtyp == 2) {
        if (pr.Ilo == 3) {
            Line(job, "_diffrn_source          'Synchrotron' ");
            Line(job, "_diffrn_radiation_type  ?  # Put here the name of the beam-line and site ");
            Line(job, Wavelength_Line(job, pr));
        } else {
            // A powder pattern gets no wavelength line in this branch. With Uni equal to 0 its
            // Lambda1 still reaches the file as _pd_proc_wavelength in section 8.
            Line(job, "_diffrn_source              ? # Put here: 'rotating-anode X-ray tube' or similar ");
            Line(job, "_diffrn_radiation_type     'X-ray' ");
            Line(job, "_diffrn_source_target       ? # Put here the chemical symbol of the anode");
            // A single crystal's intensities carry their wavelength.
            if (!Structure_CIF(job).Powder) Line(job, Wavelength_Line(job, pr));
        }
    } else if (jtyp == 4) {
        Line(job, "_diffrn_source                   'Electron Microscope' ");
        Line(job, "_diffrn_radiation_type           'Electrons' ");
        Line(job, Wavelength_Line(job, pr));
        Line(job, "_diffrn_source_type  ?  # Put here the type of electron microscope and site");
    } else if (pr.Uni == 1) {
        Line(job, "_diffrn_source           'spallation source'");
        Line(job, "_diffrn_source_target     ?  # Put here the type of target ");
        Line(job, "_diffrn_radiation_type   'TOF Neutron Diffraction' ");
        Line(job, "_diffrn_source_type       ?  # Put here the diffractometer and site ");
    } else {
        Line(job, "_diffrn_source           'nuclear reactor' ");
        Line(job, "_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' ");
        // A single crystal with code -1 can also arrive here, when Uni is not 1; Wavelength_Line
        // then writes "?" in place of a number.
        Line(job, Wavelength_Line(job, pr));
        Line(job, "_diffrn_source_type      ?  # Put here the diffractometer and site");
    }
}

void Write_Powder_Measurement(Refinement_Job& job, const Pattern_Record& pr) {
    Line(job, "_pd_meas_scan_method      ?   # options are 'step', 'cont',");
    Line(job, "                              # 'tof', 'fixed' or");
    Line(job, "                              # 'disp' (= dispersive)");
    Line(job, "_pd_meas_special_details");
    // A semicolon opens and closes a CIF text field only as the first character of a line, so
    // neither this string nor the next may be indented.
    Line(job, ";  ?");
    Line(job, ";");
    Blank(job);
    Line(job, "#  The following four items give details of the measured (not processed)");
    Line(job, "#  powder pattern.  Angles are in degrees.");
    Blank(job);
    Line(job, "_pd_meas_number_of_points         " + Adjusted(runtime::Format("(I6)", pr.NPTS)));
    // The limits are written as the pattern holds them. Section 8 takes the same two values and
    // subtracts the zero shift, so the two ranges differ whenever that shift is not 0.
    Line(job, "_pd_meas_2theta_range_min         " + Adjusted(runtime::Format("(F12.5)", pr.Thmin)));
    Line(job, "_pd_meas_2theta_range_max         " + Adjusted(runtime::Format("(F12.5)", pr.Thmax)));
    // The step has one decimal more than the limits: 0.016711 keeps all its digits here, while
    // five decimals would round it to 0.01671.
    Line(job, "_pd_meas_2theta_range_inc         " + Adjusted(runtime::Format("(F12.6)", pr.Step)));
    if (pr.Uni == 1) {
        Blank(job);
        Line(job, "# The following three items are used for time-of-flight measurements only.");
        Blank(job);
        Line(job, "_pd_instr_dist_src/spec           ?");
        Line(job, "_pd_instr_dist_spec/detc          ?");
        // The one time-of-flight item filled from the job: the bank's fixed angle. The two flight
        // distances above it are left for the user.
        Line(job, "_pd_meas_2theta_fixed             " + Adjusted(runtime::Format("(F10.4)", pr.Bank_Two_Theta())));
    }
}

// Nothing here is read from the job's data: every item goes out as a placeholder for the user to
// fill in by hand.
void Write_Crystal_Measurement(Refinement_Job& job) {
    Blank(job);
    for (const char* item : {"_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
                             "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max"})
        Unfilled_Long(job, item);
    // This line and the two after it are spelled out because they carry a note. Their blanks are
    // counted by hand to keep the "?" in column 38, level with the lines of Unfilled_Long.
    Line(job, "_diffrn_reflns_theta_full            ?   # Not in version 2.0.1");
    Line(job, "_diffrn_measured_fraction_theta_max  ?   # Not in version 2.0.1");
    Line(job, "_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1");
    for (const char* item : {"_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
                             "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
                             "_diffrn_reflns_reduction_process"})
        Unfilled_Long(job, item);
    Blank(job);
    for (const char* item : {"_diffrn_standards_number", "_diffrn_standards_interval_count",
                             "_diffrn_standards_interval_time", "_diffrn_standards_decay_%"})
        Unfilled_Long(job, item);
    Line(job, "loop_");
    Line(job, "    _diffrn_standard_refln_index_h");
    Line(job, "    _diffrn_standard_refln_index_k");
    Line(job, "    _diffrn_standard_refln_index_l");
    // One row of unknown values for the three names above. The values of a CIF loop must come in
    // whole rows and a loop may not be empty, so a name added to the header needs another "?"
    // here.
    Line(job, "?   ?   ?");
}

void Write_Experimental_Data(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    // Looked up before the powder test because the radiation needs it in both cases, so a
    // single-crystal block must also have a valid pattern number in the state.
    const Pattern_Record& pr = Pattern_Of(job, s);
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 7. EXPERIMENTAL DATA");
    Blank(job);
    Unfilled_Text(job, "_exptl_special_details");
    if (s.Powder) {
        Blank(job);
        Line(job, "# The following item is used to identify the equipment used to record ");
        Line(job, "# the powder pattern when the diffractogram was measured at a laboratory ");
        Line(job, "# other than the authors' home institution, e.g. when neutron or synchrotron");
        Line(job, "# radiation is used.");
        Blank(job);
        Unfilled_Text(job, "_pd_instr_location");
        // The remarks on this line and the next stand between the item and its value. CIF allows
        // comments there; the value itself is the text field that starts at the semicolon below.
        Line(job, "_pd_calibration_special_details           # description of the method used");
        Line(job, "                                          # to calibrate the instrument");
        Line(job, "; ?");
        Line(job, ";");
    }
    Blank(job);
    Unfilled_Long(job, "_diffrn_ambient_temperature");
    // The radiation code belongs to the phase, not to the pattern. A block without a phase
    // therefore uses the default code of the empty record, whatever the pattern's geometry.
    Write_Radiation(job, pr, Pair_Of(job, s).Jtyp);
    Blank(job);
    for (const char* item : {"_diffrn_radiation_monochromator", "_diffrn_measurement_device_type",
                             "_diffrn_measurement_method"})
        Unfilled_Long(job, item);
    Line(job, "_diffrn_detector_area_resol_mean     ? # Not in version 2.0.1");
    Unfilled_Long(job, "_diffrn_detector");
    Line(job, "_diffrn_detector_type                ? # make or model of detector");
    if (s.Powder) Write_Powder_Measurement(job, pr);
    else Write_Crystal_Measurement(job);
}

// Fixed width keeps the numbers of the powder section right-aligned: 5.1234 becomes six blanks and
// the number. The blanks also separate the value from the item name.
std::string F12_4(float v) { return runtime::Format("(F12.4)", v); }
std::string I12(int v) { return runtime::Format("(I12)", v); }

void Write_Powder_Refinement(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    const Pattern_Record& pr = Pattern_Of(job, s);
    const Phase_Pattern_Record& pp = Pair_Of(job, s);
    // The agreement factors are stored per pattern, with the same 1-based number as the pattern
    // records. R_Bragg and the reflection count further down come from the phase's record in that
    // pattern instead.
    const auto& r = job.Pattern_Agreement[std::size_t(s.Pattern - 1)];
    Blank(job);
    Line(job, "# Use the next field to give any special details about the fitting of the");
    Line(job, "# powder pattern.");
    Blank(job);
    Unfilled_Text(job, "_pd_proc_ls_special_details");
    Blank(job);
    Line(job, "# The next three items are given as text.");
    Blank(job);
    Unfilled_Short(job, "_pd_proc_ls_profile_function");
    Unfilled_Short(job, "_pd_proc_ls_background_function");
    Unfilled_Text(job, "_pd_proc_ls_pref_orient_corr");
    Blank(job);
    Line(job, "#  The following profile R-factors are NOT CORRECTED for background");
    Line(job, "#  The sum is extended to all non-excluded points.");
    Line(job, "#  These are the current CIF standard");
    Blank(job);
    Line(job, "_pd_proc_ls_prof_R_factor          " + F12_4(r.All.Rp));
    Line(job, "_pd_proc_ls_prof_wR_factor         " + F12_4(r.All.Rwp));
    Line(job, "_pd_proc_ls_prof_wR_expected       " + F12_4(r.All.Rexp));
    Blank(job);
    Line(job, "#  The following profile R-factors are CORRECTED for background");
    Line(job, "#  The sum is extended to all non-excluded points.");
    Line(job, "#  These items are not in the current CIF standard, but are defined above");
    Blank(job);
    Line(job, "_pd_proc_ls_prof_cR_factor          " + F12_4(r.All.Conventional_Rp));
    Line(job, "_pd_proc_ls_prof_cwR_factor         " + F12_4(r.All.Conventional_Rwp));
    Line(job, "_pd_proc_ls_prof_cwR_expected       " + F12_4(r.All.Conventional_Rexp));
    Blank(job);
    Line(job, "#  The following items are not in the CIF standard, but are defined above");
    Blank(job);
    Line(job, "_pd_proc_ls_prof_chi2           " + F12_4(r.All.Chi2));
    // The only figure here taken from the Bragg set of sums; the chi2 above it and the profile R
    // factors use the sums in All.
    Line(job, "_pd_proc_ls_prof_echi2          " + F12_4(r.Bragg.Chi2));
    Blank(job);
    Line(job, "#  Items related to LS refinement");
    Blank(job);
    Line(job, "_refine_ls_R_I_factor           " + F12_4(pp.R_Bragg));
    Line(job, "_refine_ls_number_reflns          " + I12(pp.Reflection_Count));
    // This count is for the whole job, so the blocks of different phases or patterns repeat the
    // same number.
    Line(job, "_refine_ls_number_parameters      " + I12(job.Job.N_Refined_Parameters));
    // Stays 0 for a block without a phase, which has no phase record to index. Otherwise the
    // phase's two counts are added: 12 and 3 are written as 15.
    int restraints = 0;
    if (s.Phase >= 1) {
        const auto& count = job.Phase[std::size_t(s.Phase - 1)].Restraint_Count;
        restraints = count[0] + count[1];
    }
    Line(job, "_refine_ls_number_restraints      " + I12(restraints));
    // Only patterns with Uni equal to 0 get these four items, since they are angles and a single
    // wavelength; for the others even the heading comments are left out.
    if (pr.Uni == 0) {
        const float zero = pr.Pattern_Value[0];
        Blank(job);
        Line(job, "# The following four items apply to angular dispersive measurements.");
        Line(job, "# 2theta minimum, maximum and increment (in degrees) are for the ");
        Line(job, "# intensities used in the refinement.");
        Blank(job);
        // The zero shift is taken off both limits: a Thmin of 10.0 with a shift of 0.05 is written
        // as 9.9500. The increment below needs no correction, because a constant shift cancels in
        // a difference.
        Line(job, "_pd_proc_2theta_range_min          " + F12_4(pr.Thmin - zero));
        Line(job, "_pd_proc_2theta_range_max          " + F12_4(pr.Thmax - zero));
        Line(job, "_pd_proc_2theta_range_inc          " + runtime::Format("(F12.6)", pr.Step));
        Line(job, "_pd_proc_wavelength                " + runtime::Format("(F12.6)", pr.Lambda1));
    }
    Blank(job);
    Line(job, "_pd_block_diffractogram_id        ?  # The id used for the block containing");
    Line(job, "                                     # the powder pattern profile (section 11)");
    Blank(job);
    Line(job, "# Give appropriate details in the next two text fields.");
    Blank(job);
    Unfilled_Short(job, "_pd_proc_info_excluded_regions");
    Unfilled_Short(job, "_pd_proc_info_data_reduction");
}

// An item with its value from column 38, where an unfilled one has its "?".
void Filled_Long(Refinement_Job& job, std::string_view item, const std::string& value, std::string_view note = {}) {
    // The larger of the two lengths wins, so the name is never cut and at least one blank follows
    // it. A name of 28 characters is padded to 37 and its value starts in column 38; one of 40
    // gets a single blank and its value starts in column 42.
    std::string line(item);
    line.resize(std::max<std::size_t>(line.size() + 1, 37), ' ');
    // The note is joined on without a separator, so it must bring its own leading blanks: a "#"
    // that touches the value would be read as part of it, not as a comment.
    Line(job, line + value + std::string(note));
}

// The refinement of single-crystal intensities (a job with Cry set, or a pattern of integrated
// intensities): the phase's observed reflections (those the agreement sums take, F2 of at least
// Rmub times its sigma with a code not 0), its R factors as fractions (R on F and on F2, the
// weighted R on F2 that the fit minimises), the goodness of fit, the job's refined parameters and
// the extinction coefficient of the SHELX-like isotropic model. Flipping ratios have other
// agreement factors: their items stay "?".
void Write_Crystal_Refinement(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    const Phase_Pattern_Record& pp = Pair_Of(job, s);
    // All three conditions must hold before the phase's agreement factors are written: a phase
    // exists, its data are not of type 2 (flipping ratios), and at least one reflection was
    // observed. With none observed there is no sum behind the factors.
    const bool intensities = s.Phase >= 1 && pp.Itypdata != 2 && pp.Nobserv > 0;
    // The record holds percentages while the items take fractions: 4.37 becomes 0.04370.
    const auto fraction = [](float percent) { return Adjusted(runtime::Format("(F10.5)", percent / 100.0f)); };
    // Chooses between the value and "?" in one place, so that the items depending on the
    // intensities cannot disagree. The note is written in both cases. The value is formatted
    // before the choice is made, even if it is then dropped.
    const auto filled_or_not = [&](std::string_view item, const std::string& value, std::string_view note = {}) {
        if (intensities) Filled_Long(job, item, value, note);
        else Filled_Long(job, item, "?", note);
    };
    // Used twice, for _reflns_number_gt and _refine_ls_number_reflns: the fit's reflection count
    // is given as the number of observed reflections.
    const std::string observed = Adjusted(runtime::Format("(I12)", pp.Nobserv));
    Blank(job);
    Unfilled_Long(job, "_reflns_number_total");
    filled_or_not("_reflns_number_gt", observed, "  # Not in version 2.0.1");
    Line(job, "_reflns_threshold_expression         ?  # Not in version 2.0.1");
    Blank(job);
    filled_or_not("_refine_ls_structure_factor_coef", "Fsqd");
    Unfilled_Long(job, "_refine_ls_matrix_type");
    Unfilled_Long(job, "_refine_ls_R_I_factor");
    filled_or_not("_refine_ls_R_Fsqd_factor", fraction(pp.RF2));
    Unfilled_Long(job, "_refine_ls_R_factor_all");
    filled_or_not("_refine_ls_R_factor_gt", fraction(pp.RF_Int), "   # Not in version 2.0.1");
    Unfilled_Long(job, "_refine_ls_wR_factor_all");
    filled_or_not("_refine_ls_wR_factor_ref", fraction(pp.RF2w_Int), "   # Not in version 2.0.1");
    Unfilled_Long(job, "_refine_ls_goodness_of_fit_all");
    // The goodness of fit is the square root of chi2: 2.25 gives 1.500. A negative chi2 is raised
    // to 0 first, since its root would be a NaN in the file.
    filled_or_not("_refine_ls_goodness_of_fit_ref",
                  Adjusted(runtime::Format("(F10.3)", std::sqrt(std::max(pp.Chi2_Int, 0.0f)))), "   # Not in version 2.0.1");
    Unfilled_Long(job, "_refine_ls_restrained_S_all");
    Unfilled_Long(job, "_refine_ls_restrained_S_obs");
    filled_or_not("_refine_ls_number_reflns", observed);
    // Goes straight to Filled_Long, past the intensities test: the parameter count belongs to the
    // job and is known even when the phase's agreement factors are not.
    Filled_Long(job, "_refine_ls_number_parameters", Adjusted(runtime::Format("(I12)", job.Job.N_Refined_Parameters)));
    for (const char* item : {"_refine_ls_number_restraints", "_refine_ls_number_constraints",
                             "_refine_ls_hydrogen_treatment", "_refine_ls_weighting_scheme", "_refine_ls_weighting_details"})
        Unfilled_Long(job, item);
    Line(job, "_refine_ls_shift/su_max              ?   # Not in version 2.0.1");
    Line(job, "_refine_ls_shift/su_mean             ?   # Not in version 2.0.1");
    Unfilled_Long(job, "_refine_diff_density_max");
    Unfilled_Long(job, "_refine_diff_density_min");
    // Without a phase the model is 0, which leaves both extinction items below unfilled.
    const int model = s.Phase >= 1 ? job.Phase[std::size_t(s.Phase - 1)].Ext_Model : 0;
    const std::string_view method = Refinement_Setup::Extinction_Model_Name(model);
    // A model without a name is treated like no model, so an empty quoted string never reaches the
    // file. The quotes keep a name with blanks together as one CIF value.
    if (model != 0 && !method.empty()) Filled_Long(job, "_refine_ls_extinction_method", "'" + std::string(method) + "'");
    else Unfilled_Long(job, "_refine_ls_extinction_method");
    // Ext1, profile slot 13, is the coefficient of the one-parameter model.
    constexpr std::size_t Ext1_Slot = 12;
    // Other extinction models can still have their name written above, but their coefficient stays
    // "?", because the item holds a single number and only this model is taken to supply it.
    if (model == Refinement_Setup::Extinction_Shelx_Isotropic) {
        const int k = pp.Profile_Param_Number[Ext1_Slot];
        const auto& a = job.Parameter_Arrays;
        // The parameter number indexes both arrays directly, without subtracting 1. Testing k >= 1
        // first keeps 0 and negative numbers from being cast to an index, and both sizes are
        // checked because value and uncertainty are read separately.
        const bool refined = k >= 1 && std::size_t(k) < a.VALX.size() && std::size_t(k) < a.SVALX.size();
        const float su = refined ? a.SVALX[std::size_t(k)] : 0.0f;
        // A refined coefficient comes from the parameter arrays with its uncertainty. Otherwise
        // the value stored in the profile slot is written with an uncertainty of 0. The mark is
        // built from the same uncertainty and follows the value on its line.
        Filled_Long(job, "_refine_ls_extinction_coef",
                    Adjusted(Value_Text(refined ? a.VALX[std::size_t(k)] : pp.Profile_Value[Ext1_Slot], su)) +
                        Undetermined_Mark(su));
    } else {
        Unfilled_Long(job, "_refine_ls_extinction_coef");
    }
    for (const char* item : {"_refine_ls_abs_structure_details", "_refine_ls_abs_structure_Flack",
                             "_refine_ls_abs_structure_Rogers"})
        Unfilled_Long(job, item);
}

void Write_Refinement_Data(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 8. REFINEMENT DATA");
    Blank(job);
    Unfilled_Text(job, "_refine_special_details");
    // Exactly one of the two runs. They share no items through a common helper, so a change to,
    // say, the parameter count has to be made in both.
    if (s.Powder) Write_Powder_Refinement(job);
    else Write_Crystal_Refinement(job);
}

void Write_Programs(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    Blank(job);
    Line(job, "# The following items are used to identify the programs used.");
    Blank(job);
    Unfilled_Long(job, "_computing_data_collection");
    if (!s.Powder) {
        Unfilled_Long(job, "_computing_cell_refinement");
        // A fixed text, not something read from the job. It needs its quotes because it contains a
        // blank; the one-word program name below does without.
        Line(job, "_computing_data_reduction            'HKLMERGE (LTMD-v.1)'");
    }
    Unfilled_Long(job, "_computing_structure_solution");
    Line(job, "_computing_structure_refinement      REFINORA");
    Unfilled_Long(job, "_computing_molecular_graphics");
    Unfilled_Long(job, "_computing_publication_material");
}

}  // namespace

// The three parts are written straight to the output in this order, so the order of the calls is
// the order in the file. Each part reads the pattern, phase or powder flag from the shared CIF
// state and takes it as constant, so the state must be set for the current block before this call.
void Write_Structure_CIF_Experiment_Data(Refinement_Job& job) {
    Write_Experimental_Data(job);
    Write_Refinement_Data(job);
    Write_Programs(job);
}

}  // namespace Refinement_Output
