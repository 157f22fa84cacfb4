// The powder-pattern CIF of one refined pattern: the block that names the pattern, a template
// of the instrument and specimen items for the user to complete, the agreement factors, the
// measured range, the observed, calculated and background intensities point by point and the
// reflections of every phase in the pattern.
#include "refinement/output/powder_cif.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "library/formats/cif_write.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/cycle/pv_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr float Degrees_Per_Radian = 57.29578f;

// The instrument and specimen template; every line is written padded to 92 columns.
constexpr std::array<std::string_view, 90> Instrument_Template = {
    "#==============================================================================",
    "# 9. INSTRUMENT CHARACTERIZATION",
    "",
    "_exptl_special_details",
    "; ?",
    ";",
    "",
    "# if regions of the data are excluded, the reason(s) are supplied here:",
    "_pd_proc_info_excluded_regions",
    "; ?",
    ";",
    "",
    "# The following item is used to identify the equipment used to record",
    "# the powder pattern when the diffractogram was measured at a laboratory",
    "# other than the authors' home institution, e.g. when neutron or synchrotron",
    "# radiation is used.",
    "",
    "_pd_instr_location",
    "; ?",
    ";",
    "_pd_calibration_special_details           # description of the method used",
    "                                          # to calibrate the instrument",
    "; ?",
    ";",
    "",
    "_diffrn_ambient_temperature    ?",
    "_diffrn_source                 ?",
    "_diffrn_source_target          ?",
    "_diffrn_source_type            ?",
    // The value stands apart from the item name, as every other item of the block.
    "_diffrn_measurement_device_type ?",
    "_diffrn_detector               ?",
    "_diffrn_detector_type          ?  # make or model of detector",
    "",
    "_pd_meas_scan_method           ?  # options are 'step', 'cont',",
    "                                  # 'tof', 'fixed' or",
    "                                  # 'disp' (= dispersive)",
    "_pd_meas_special_details",
    ";  ?",
    ";",
    "",
    "# The following two items identify the program(s) used (if appropriate).",
    "_computing_data_collection        ?",
    "_computing_data_reduction         ?",
    "",
    "# Describe any processing performed on the data, prior to refinement.",
    "# For example: a manual Lp correction or a precomputed absorption correction",
    "_pd_proc_info_data_reduction      ?",
    "",
    "# The following item is used for angular dispersive measurements only.",
    "",
    "_diffrn_radiation_monochromator   ?",
    "",
    "# The following items are used to define the size of the instrument.",
    "# Not all distances are appropriate for all instrument types.",
    "",
    "_pd_instr_dist_src/mono           ?",
    "_pd_instr_dist_mono/spec          ?",
    "_pd_instr_dist_src/spec           ?",
    "_pd_instr_dist_spec/anal          ?",
    "_pd_instr_dist_anal/detc          ?",
    "_pd_instr_dist_spec/detc          ?",
    "",
    "# 10. Specimen size and mounting information",
    "",
    "# The next three fields give the specimen dimensions in mm.  The equatorial",
    "# plane contains the incident and diffracted beam.",
    "",
    "_pd_spec_size_axial               ?       # perpendicular to",
    "                                          # equatorial plane",
    "",
    "_pd_spec_size_equat               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in transmission",
    "",
    "_pd_spec_size_thick               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in reflection",
    "",
    "_pd_spec_mounting                         # This field should be",
    "                                          # used to give details of the",
    "                                          # container.",
    "; ?",
    ";",
    "",
    "_pd_spec_mount_mode               ?       # options are 'reflection'",
    "                                          # or 'transmission'",
    "",
    "_pd_spec_shape                    ?       # options are 'cylinder'",
    "                                          # 'flat_sheet' or 'irregular'",
    "",
};

std::string Padded(std::string_view text, std::size_t width) {
    std::string line(text);
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

// Appends a formatted field to a row. A field that fills its width (a value written as
// asterisks, an index of three digits with its sign) is kept apart from the field before it by
// one blank, so that every value of a loop row stays one CIF value.
void Append_Field(std::string& row, const std::string& field) {
    if (!row.empty() && row.back() != ' ' && !field.empty() && field.front() != ' ') row.push_back(' ');
    row += field;
}

// Writes one line through the whole-file holder.
struct Cif_Lines {
    runtime::Whole_File& file;
    void operator()(std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), text)); }
};

// A reflection's position in an excluded region (both limits included).
bool In_Excluded_Region(const Pattern_Record& pat, float x) {
    const int regions = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    for (int j = 0; j < regions; ++j)
        if (pat.LowT[std::size_t(j)] <= x && x <= pat.HighT[std::size_t(j)]) return true;
    return false;
}

void Write_Header(Cif_Lines& out, int pattern, std::string_view data_name) {
    const std::string rule = "#" + std::string(46, '=');
    out(" ");
    out(rule);
    out(runtime::Format("(A,I3)", "# Powder diffraction pattern number ", pattern));
    out(rule);
    out(" ");
    const bool named = pattern != 0 && !data_name.empty();
    // A block code is one CIF word: the data file's own name, without its folder, blanks and
    // characters beyond ASCII written "_" ("my data/pb" gives "pb", "run 7" "run_7").
    const std::size_t slash = data_name.find_last_of('/');
    const std::string code = LTMD_Structure_Files::Cif_Block_Code(
        slash == std::string_view::npos ? data_name : data_name.substr(slash + 1), "profile");
    out(named ? "data_" + code : std::string("data_profile"));
    out(" ");
    out(named ? "_pd_block_id    " + code : std::string("_pd_block_id      ?"));
    for (std::string_view line : Instrument_Template) out(Padded(line, 92));
}

// A number in full: the shortest text that reads back as the same single-precision value
// (1.54056, 1.5418001), with its uncertainty in parentheses when it has one.
std::string Full_Value(float value, float su) {
    if (su > 0.0f && std::isfinite(su)) {
        std::string text;
        LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, text, 30);
        return std::string(LTMD_Text_Utilities::Trim_Blanks(text));
    }
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    std::string text(buffer.data(), end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The uncertainty of global parameter slot k (1-based) of the pattern, 0 when it is not refined.
float Slot_Sigma(const Refinement_Job& job, const Pattern_Record& pat, int slot) {
    const int k = pat.Pattern_Param_Number[std::size_t(slot - 1)];
    const auto& sigma = job.Parameter_Arrays.SVALX;
    return k >= 1 && std::size_t(k) < sigma.size() ? sigma[std::size_t(k)] : 0.0f;
}

// The wavelengths the job used, each with its weight: Lambda1 (weight 1) and, for a doublet,
// Lambda2 with the intensity ratio. A refined wavelength moves both lines at their fixed ratio
// and carries its uncertainty (Lambda2's scaled by the ratio of the two).
void Write_Wavelengths(const Refinement_Job& job, Cif_Lines& out, const Pattern_Record& pat) {
    constexpr int Lambda_Slot = 9, Ratio_Slot = 13;
    const float sigma1 = Slot_Sigma(job, pat, Lambda_Slot);
    const bool doublet = pat.Lambda2 > 0.0f && pat.Lambda2 != pat.Lambda1 && pat.Ratio > 0.0f;
    out("loop_");
    out("_diffrn_radiation_wavelength_id");
    out("_diffrn_radiation_wavelength");
    out("_diffrn_radiation_wavelength_wt");
    out("  1  " + Full_Value(pat.Lambda1, sigma1) + "  1.0");
    if (doublet) {
        const float sigma2 = pat.Lambda1 > 0.0f ? sigma1 * pat.Lambda2 / pat.Lambda1 : 0.0f;
        out("  2  " + Full_Value(pat.Lambda2, sigma2) + "  " + Full_Value(pat.Ratio, Slot_Sigma(job, pat, Ratio_Slot)));
    }
}

void Write_Radiation(const Refinement_Job& job, Cif_Lines& out, const Pattern_Record& pat) {
    out("     ");
    switch (pat.Job) {
        case 0:
        case 2: out("_diffrn_radiation_probe                x-rays "); break;
        case 1:
        case 3: out("_diffrn_radiation_probe                neutrons "); break;
        case 4:
        case -4: out("_diffrn_radiation_probe                electrons "); break;
        default: break;
    }
    if (pat.Uni == 0) Write_Wavelengths(job, out, pat);
    out("     ");
}

void Write_Agreement_Factors(const Refinement_Job& job, Cif_Lines& out, int pattern) {
    const Refinement_Setup::Agreement_Set& all = job.Pattern_Agreement[std::size_t(pattern - 1)].All;
    const Refinement_Setup::Agreement_Set& bragg = job.Pattern_Agreement[std::size_t(pattern - 1)].Bragg;
    auto item = [&](std::string_view name, std::size_t width, float value) {
        out(Padded(name, width) + runtime::Format("(F12.4)", value));
    };
    out("#  The following profile R-factors are NOT CORRECTED for background");
    out("#  The sum is extended to all non-excluded points.");
    out("#  These are the current CIF standard");
    out(" ");
    item("_pd_proc_ls_prof_R_factor", 35, all.Rp);
    item("_pd_proc_ls_prof_wR_factor", 35, all.Rwp);
    item("_pd_proc_ls_prof_wR_expected", 35, all.Rexp);
    out(" ");
    out("#  The following profile R-factors are CORRECTED for background");
    out("#  The sum is extended to all non-excluded points.");
    out("#  These items are not in the current CIF standard, but are defined above");
    out(" ");
    item("_pd_proc_ls_prof_cR_factor", 36, all.Conventional_Rp);
    item("_pd_proc_ls_prof_cwR_factor", 36, all.Conventional_Rwp);
    item("_pd_proc_ls_prof_cwR_expected", 36, all.Conventional_Rexp);
    out(" ");
    out("#  The following items are not in the CIF standard, but are defined above");
    out(" ");
    item("_pd_proc_ls_prof_chi2", 32, all.Chi2);
    item("_pd_proc_ls_prof_echi2", 32, bragg.Chi2);
    out("  ");
}

void Write_Refinement_Description(Cif_Lines& out) {
    const auto line = [&](std::string_view text) { out(Padded(text, 79)); };
    out("_pd_proc_ls_background_function   ");
    out(";   Refinora Background function number  ");
    line(";");
    line("");
    line("_exptl_absorpt_process_details");
    out(";   Refinora Absorption/surface roughness correction    ");
    line(" No correction is applied ?.");
    line(";");
    line("");
    line("_pd_proc_ls_profile_function");
    line(";");
    line(";");
    line("_pd_proc_ls_peak_cutoff 0.00500");
    out("_pd_calc_method  \"   Rietveld Refinement\" ");
    line("");
    out("#---- raw/calc data loop -----   ");
}

void Write_Measured_Range(Cif_Lines& out, const Pattern_Record& pat) {
    if (pat.Uni != 0) return;
    const float zero = pat.Pattern_Value[0];
    const auto item = [&](std::string_view name, float value) { out(Padded(name, 26) + runtime::Format("(F14.6)", value)); };
    item("_pd_meas_2theta_range_min", pat.Thmin);
    item("_pd_meas_2theta_range_max", pat.Thmax);
    item("_pd_meas_2theta_range_inc", pat.Step);
    item("_pd_proc_2theta_range_min", pat.Thmin - zero);
    item("_pd_proc_2theta_range_max", pat.Thmax - zero);
    item("_pd_proc_2theta_range_inc", pat.Step);
}

// Points of pattern n the arrays hold (at most the allocated rows).
int Stored_Points(const Refinement_Job& job, int pattern) {
    const auto& ppa = job.Pattern_Point_Arrays;
    const std::int64_t rows = std::min({ppa.TXV.Rows, ppa.Y.Rows, ppa.VAR.Rows, ppa.YC.Rows, ppa.BK.Rows});
    if (pattern > ppa.TXV.Columns || pattern > ppa.Y.Columns || pattern > ppa.VAR.Columns ||
        pattern > ppa.YC.Columns || pattern > ppa.BK.Columns)
        return 0;
    return int(std::clamp<std::int64_t>(job.Per_Pattern_Block[std::size_t(pattern - 1)].NPTS, 0, rows));
}

// The d-spacing of a time of flight t by the pattern's own conversion, the one that places its
// reflections: t = Zero + Dtt1 d + Dtt2 d^2, or for Npr 10 the epithermal law Zero + Dtt1 d
// and the thermal law Zerot + Dtt1t d - Dtt2t / d joined by the error-function crossover at
// 1/d = Xcross of width Wcross. Zero, Dtt1 ... are the refined values plus those of the
// resolution file. NaN when no positive d gives t.
double D_Spacing_Of_Time(const Pattern_Record& pat, double t) {
    const auto& v = pat.Pattern_Value;
    const double zero = double(v[0]) + pat.Resolution.Zero_i;
    const double dtt1 = double(v[1]) + pat.Dtt1_i;
    const double dtt2 = double(v[2]) + pat.Dtt2_i;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (pat.Npr != 10) {
        const double x = t - zero;
        if (dtt2 == 0.0) return dtt1 != 0.0 && x / dtt1 > 0.0 ? x / dtt1 : nan;
        // the positive root of Dtt2 d^2 + Dtt1 d - x, in the form that keeps its digits
        const double discriminant = dtt1 * dtt1 + 4.0 * dtt2 * x;
        if (discriminant < 0.0) return nan;
        const double denominator = dtt1 + std::sqrt(discriminant);
        const double d = denominator != 0.0 ? 2.0 * x / denominator : nan;
        return d > 0.0 ? d : nan;
    }
    const double zerot = double(v[3]) + pat.Resolution.Zerot_i;
    const double dtt1t = double(v[4]) + pat.Dtt1t_i;
    const double dtt2t = double(v[5]) + pat.Dtt2t_i;
    const double xcross = double(v[6]) + pat.Resolution.xcross_i;
    const double width = double(v[7]) + pat.Resolution.wcross_i;
    const auto time_of = [&](double d) {
        const double ne = 0.5 * std::erfc(width * (xcross - 1.0 / d));
        return ne * (zero + dtt1 * d) + (1.0 - ne) * (zerot + dtt1t * d - dtt2t / d) - t;
    };
    // a bracket of the root on a geometric scan of d from 0.01 to 100 A, then bisection
    double low = 0.01, f_low = time_of(low);
    for (double high = low * 1.1; high <= 100.0; low = high, high *= 1.1) {
        const double f_high = time_of(high);
        if (!std::isfinite(f_low) || !std::isfinite(f_high) || (f_low < 0.0) == (f_high < 0.0)) {
            f_low = f_high;
            continue;
        }
        for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
            const double middle = 0.5 * (low + high), f_middle = time_of(middle);
            if ((f_middle < 0.0) == (f_low < 0.0)) {
                low = middle;
                f_low = f_middle;
            } else {
                high = middle;
            }
        }
        return 0.5 * (low + high);
    }
    return nan;
}

// The row of point i (1-based): the point number, the abscissa and the three intensities.
void Point_Row(const Refinement_Job& job, const Pattern_Record& pat, int pattern, int i, std::string& row, std::string& sigma_text) {
    const auto& ppa = job.Pattern_Point_Arrays;
    const std::int64_t r = i - 1, c = pattern - 1;
    const float x = ppa.TXV(r, c);
    const float zero = pat.Pattern_Value[0];
    row.assign(132, ' ');
    const std::string number = runtime::Format("(I6)", i);
    row.replace(0, number.size(), number);
    std::size_t intensity_column = 20;
    if (pat.Uni == 0) {
        row.replace(9, 8, runtime::Format("(F8.4)", x - zero));
    } else if (pat.Uni == 1) {
        // The time of flight as measured, and its d-spacing by the pattern's conversion (unknown
        // when the conversion gives none).
        row.replace(9, 12, runtime::Format("(F12.3)", x));
        const double d = D_Spacing_Of_Time(pat, double(x));
        row.replace(22, 10, std::isfinite(d) ? runtime::Format("(F10.6)", float(d)) : std::string("         ?"));
        intensity_column = 35;
    } else if (pat.Uni == 2) {
        row.replace(9, 15, runtime::Format("(F15.4)", (x - zero) * 1000.0f));
        intensity_column = 27;
    }
    const float variance = ppa.VAR(r, c);
    LTMD_Text_Utilities::Format_Value_With_Sigma(ppa.Y(r, c), std::sqrt(std::max(variance, 0.0f)), sigma_text, 30);
    std::string part(Trim_Right(sigma_text));
    part += ' ';
    part += runtime::Format("(F18.4)", ppa.YC(r, c));
    Append_Field(part, runtime::Format("(F18.4)", ppa.BK(r, c)));
    if (intensity_column + part.size() <= row.size()) {
        row.replace(intensity_column, part.size(), part);
    } else {
        row.resize(intensity_column);
        row += part;
    }
}

void Write_Point_Loop(const Refinement_Job& job, Cif_Lines& out, const Pattern_Record& pat, int pattern) {
    const int points = Stored_Points(job, pattern);
    int listed = 0;
    for (int i = 1; i <= points; ++i)
        if (!Refinement_Setup::Point_In_Excluded_Region(job, pattern, i)) ++listed;
    out(" ");
    // A loop must hold at least one row to be CIF: with every point excluded only the count
    // is written.
    if (listed > 0) {
        out("loop_");
        out("_pd_proc_point_id");
        switch (pat.Uni) {
            case 0: out("_pd_proc_2theta_corrected   "); break;
            case 1:
                out("_pd_meas_time_of_flight");
                out("_pd_proc_d_spacing ");
                break;
            case 2: out("_pd_proc_energy_incident  "); break;
            default: break;
        }
        out("_pd_proc_intensity_total");
        out("_pd_calc_intensity_total");
        out("_pd_proc_intensity_bkg_calc");
        out(" ");
        std::string row, sigma_text;
        row.reserve(160);
        for (int i = 1; i <= points; ++i) {
            if (Refinement_Setup::Point_In_Excluded_Region(job, pattern, i)) continue;
            Point_Row(job, pat, pattern, i, row, sigma_text);
            out(row);
        }
    }
    out(runtime::Format("(A,I7)", "_pd_proc_number_of_points", listed));
    out(" ");
}

int Stored_Reflections(const Refinement_Job& job, int pattern) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    int total = 0;
    for (const Phase_Pattern_Record& ph : pat.Phase) total += std::max(ph.Reflection_Count, 0);
    const auto& ra = job.Reflection_Arrays;
    if (pattern > ra.IREFS.Columns || pattern > ra.REFS.Columns) return 0;
    return int(std::min<std::int64_t>(total, std::min(ra.IREFS.Rows, ra.REFS.Rows)));
}

bool Reflection_Listed(const Pattern_Record& pat, float position) {
    if (pat.Nex <= 0) return true;
    const float zero = pat.Pattern_Value[0];
    return !(In_Excluded_Region(pat, position) || position < pat.Thmin - zero || position > pat.Thmax - zero);
}

void Reflection_Row(const Refinement_Job& job, int pattern, int r, std::string& row) {
    const auto& ra = job.Reflection_Arrays;
    const std::int64_t u = r - 1, c = pattern - 1;
    const Refinement_Cycle::Packed_Reflection code = Refinement_Cycle::Decode_Reflection_Code(ra.IREFS(u, c));
    const int p = code.Phase;
    const int m = ra.IHKL.empty() ? 0 : ra.IHKL(u, c);
    row.clear();
    const Phase_Record* phase = p >= 1 && p <= Max_Phases ? &job.Phase[std::size_t(p - 1)] : nullptr;
    if (phase != nullptr && phase->Nvk != 0 && m >= 1 && m <= Max_Operators) {
        const Real3& k = phase->Propagation_Vectors[std::size_t(m - 1)];
        Append_Field(row, runtime::Format("(F7.2)", float(code.h) + k[0]));
        Append_Field(row, runtime::Format("(F7.2)", float(code.k) + k[1]));
        Append_Field(row, runtime::Format("(F7.2)", float(code.l) + k[2]));
    } else {
        Append_Field(row, runtime::Format("(I4)", code.h));
        Append_Field(row, runtime::Format("(I4)", code.k));
        Append_Field(row, runtime::Format("(I4)", code.l));
    }
    Append_Field(row, runtime::Format("(I3)", ra.MLT(u, c)));
    Append_Field(row, runtime::Format("(I3)", p));
    row += "  o  ";
    Append_Field(row, runtime::Format("(F14.4)", ra.FOBS(u, c)));
    Append_Field(row, runtime::Format("(F14.4)", ra.FF(u, c)));
    Append_Field(row, runtime::Format("(F8.2)", ra.FHASEN(u, c) * Degrees_Per_Radian));
    Append_Field(row, runtime::Format("(F10.5)", ra.REFS(u, 3, c)));
}

void Write_Reflection_Loop(const Refinement_Job& job, Cif_Lines& out, const Pattern_Record& pat, int pattern) {
    const auto& ra = job.Reflection_Arrays;
    const int reflections = Stored_Reflections(job, pattern);
    int listed = 0;
    for (int r = 1; r <= reflections; ++r)
        if (Reflection_Listed(pat, ra.REFS(r - 1, 1, pattern - 1))) ++listed;
    // As for the points, a loop without rows is not written.
    if (listed > 0) {
        constexpr std::array<std::string_view, 10> items = {
            "_refln_index_h",        "_refln_index_k",        "_refln_index_l",        "_refln_mult",
            "_pd_refln_phase_id",    "_refln_observed_status", "_refln_F_squared_meas", "_refln_F_squared_calc",
            "_refln_phase_calc",     "_refln_d_spacing"};
        out(Padded("loop_", 31));
        for (std::string_view item : items) out(Padded("      " + std::string(item), 31));
        std::string row;
        row.reserve(120);
        for (int r = 1; r <= reflections; ++r) {
            if (!Reflection_Listed(pat, ra.REFS(r - 1, 1, pattern - 1))) continue;
            Reflection_Row(job, pattern, r, row);
            out(row);
        }
    }
    out(" ");
}

void Write_Trailer(Cif_Lines& out) {
    out(Padded("# The following lines are used to test the character set of files sent by", 78));
    out(Padded("# network email or other means. They are not part of the CIF data set.", 78));
    out(Padded("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 78));
    out("# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
}

}  // namespace

std::string Powder_Pattern_CIF_Name(const Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns) return "_prof.cif";
    const std::string data_name(Trim_Right(job.Per_Pattern_Block[std::size_t(pattern - 1)].Data_File_Name));
    const int patterns = std::clamp(job.Job.NPATT, 1, Max_Patterns);
    bool shared = false;
    for (int n = 1; n <= patterns && !shared; ++n)
        shared = n != pattern && job.Per_Pattern_Block[std::size_t(n - 1)].Pattern_Flag != 0 &&
                 Trim_Right(job.Per_Pattern_Block[std::size_t(n - 1)].Data_File_Name) == data_name;
    if (!shared) return data_name + "_prof.cif";
    return std::string(Trim_Right(job.Job.Control_File_Code)) + "_" + std::to_string(pattern) + "_prof.cif";
}

// The file is written whole (a temporary file renamed over the name once complete) and closed
// before the routine returns.
void Write_Powder_Pattern_CIF(const Refinement_Job& job, const std::string& file_name, int pattern) {
    const std::string name(Trim_Right(file_name));
    if (pattern < 1 || pattern > Max_Patterns) {
        Write_Screen_Message("Powder-pattern CIF " + name + " not written: pattern " + std::to_string(pattern) +
                             " does not exist");
        return;
    }
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    runtime::Whole_File file;
    if (!file.Open(name)) {
        Write_Screen_Message("Error opening the file: " + name + " for writing!");
        return;
    }
    Cif_Lines out{file};
    Write_Header(out, pattern, Trim_Right(pat.Data_File_Name));
    Write_Radiation(job, out, pat);
    Write_Agreement_Factors(job, out, pattern);
    Write_Refinement_Description(out);
    Write_Measured_Range(out, pat);
    Write_Point_Loop(job, out, pat, pattern);
    Write_Reflection_Loop(job, out, pat, pattern);
    Write_Trailer(out);
    if (!file.Commit()) Write_Screen_Message("Error writing the file: " + name);
}

}  // namespace Refinement_Output
