#include "calculator/analysis/powder_pattern.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "calculator/geometry/peak_width_roots.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr float Pi = 3.1415927f;
// A grid finer than this many points is refused rather than computed for hours.
constexpr long long Max_Pattern_Points = 10'000'000;

void Framed(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

// The decimals of the PRF intensity columns for the largest scaled value so far (none for a
// value that is not a number).
int Prf_Decimals(float scaled_max) {
    if (scaled_max < 100.0f) return 4;
    if (scaled_max < 1000.0f) return 3;
    if (scaled_max < 10000.0f) return 2;
    if (scaled_max < 100000.0f) return 1;
    return 0;
}

// Caglioti's total width at 2theta x; not a number when U tan^2 + V tan + W is negative.
float Instrument_Width(const Profile_Record& profile, float x) {
    const float t = std::tan(x / 2.0f * Pi / 180.0f);
    return std::sqrt(profile.U * t * t + profile.V * t + profile.W);
}

// The structure file's name without its extension, its folder kept: a "." in a folder name
// does not cut the name, so the pattern files stand beside the structure file.
std::string Base_Name(std::string_view name) { return std::string(File_Stem(Trim_Blanks(name))); }

}  // namespace

float CALCUL_LP(std::string_view INPUT_STRING, float two_theta) {
    const float theta = two_theta / 2.0f;
    const bool xrays = !INPUT_STRING.empty() && INPUT_STRING[0] == 'X';
    const float K = xrays ? 1.0f : 0.0f, CTHM = xrays ? 0.79f : 1.0f;
    const float c2 = Cosine_Deg_Single(two_theta), s = Sine_Deg_Single(theta);
    return (1.0f + K * CTHM * c2 * c2) / (2.0f * s * s * Cosine_Deg_Single(theta));
}

void CALCUL_H_ETA(float HG, float HL, float& H, float& ETA) {
    const float sum = std::pow(HG, 5.0f) + 2.69269f * std::pow(HG, 4.0f) * HL + 2.42843f * std::pow(HG, 3.0f) * HL * HL +
                      4.47163f * HG * HG * std::pow(HL, 3.0f) + 0.07842f * HG * std::pow(HL, 4.0f) + std::pow(HL, 5.0f);
    H = std::pow(sum, 0.2f);
    const float q = H > 0.0f ? HL / H : 0.0f;
    ETA = 1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q;
}

void CALCUL_HGHL(float H, float ETA, float& HG, float& HL) {
    const float q = ZBRENT([ETA](float x) { return FETA(x, ETA); }, 0.0f, 1.0f, 1.0e-6f);
    HL = H * q;
    const float hl = HL;
    HG = ZBRENT([H, hl](float x) { return FGAU(x, H, hl); }, 0.0f, H, 1.0e-6f);
}

void CALCUL_NEW_PROFILE(float fwhm_inst, float eta_inst, float& new_fwhm, float& new_eta, float two_theta) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_new_profile");
    float HG = 0.0f, HL = 0.0f;
    CALCUL_HGHL(fwhm_inst, eta_inst, HG, HL);
    const float theta = two_theta / 2.0f;
    const float D = Shared_State().KEYWORD_FLAGS.PARTICLE_SIZE;
    const float HL_SIZE = 2.0f * Shared_State().CELL_AND_BEAM_DATA.wavelength / (Pi * D * Cosine_Deg_Single(theta)) * 180.0f / Pi;
    CALCUL_H_ETA(HG, HL + HL_SIZE, new_fwhm, new_eta);
}

namespace {

void Put_Line(runtime::Whole_File& file, std::string_view text) {
    file.Check(runtime::Write_Line(file.Unit(), Trim_Right(text)));
}

// The points of the pattern: from xmin by step, NPTS of them; R is the range factor of a peak
// (in widths), S the scale and B the constant background.
struct Pattern_Grid {
    const Profile_Record& profile;
    float xmin = 0.0f, step = 0.0f, R = 0.0f, S = 0.0f, B = 0.0f;
    int NPTS = 0;
    bool size_on = false;  // the particle size broadens the peaks
};

// A width that is not a real number would leave the points without their peaks: the
// resolution parameters are refused instead (false, reported).
bool Widths_Are_Real(const Pattern_Grid& g) {
    for (int i = 1; i <= g.NPTS; ++i) {
        const float x = g.xmin + g.step * float(i - 1);
        if (!std::isfinite(Instrument_Width(g.profile, x))) {
            Framed(runtime::Format("('  !! The resolution parameters U, V, W give a negative width at 2theta = ',F8.3)", x));
            WRITE_INFO("  !! No diffraction pattern has been created.");
            WRITE_INFO("");
            return false;
        }
    }
    return true;
}

// The structure file the pattern is simulated from (kind "CIF" or "INS", or none) and the
// names of the two pattern files.
struct Pattern_Files {
    std::string input_kind, input_name, prf_name, xy_name;
};

Pattern_Files Pattern_File_Names(const Keyword_Flags& K) {
    Pattern_Files files;
    if (K.KEYWORD_READ_CIF && !Trim_Blanks(K.CIF_FILE_NAME).empty())
        files.input_kind = "CIF", files.input_name = std::string(Trim_Blanks(K.CIF_FILE_NAME));
    else if (K.KEYWORD_READ_INS && !Trim_Blanks(K.INS_FILE_NAME).empty())
        files.input_kind = "INS", files.input_name = std::string(Trim_Blanks(K.INS_FILE_NAME));
    const std::string base = files.input_kind.empty() ? std::string() : Base_Name(files.input_name);
    files.prf_name = files.input_kind.empty() ? "vernadin_pat.prf" : base + "_vernadin.PRF";
    files.xy_name = files.input_kind.empty() ? "vernadin_pat.xy" : base + "_pat.XY";
    return files;
}

// The comment lines of the XY file and the title and count lines of the PRF file.
void Write_Pattern_Headers(runtime::Whole_File& xy, runtime::Whole_File& prf, const Pattern_Grid& g,
                           const Pattern_Files& files, bool xrays, float wavelength, float xmax, int n) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Profile_Record& profile = g.profile;
    const std::string beam_text = xrays ? "X-ray" : "neutrons";
    Put_Line(xy, "! Simulation of " + beam_text + " diffraction pattern. XY file created by VERNADIN");
    if (!files.input_kind.empty()) Put_Line(xy, "! Input " + files.input_kind + " file : " + files.input_name);
    Put_Line(xy, runtime::Format("('! Wavelength  = ',F12.5,' A')", wavelength));
    Put_Line(xy, runtime::Format("('! 2theta_min  = ',F8.3)", g.xmin));
    Put_Line(xy, runtime::Format("('! 2theta_max  = ',F8.3)", xmax));
    Put_Line(xy, runtime::Format("('! 2theta_step = ',F8.3)", g.step));
    Put_Line(xy, "! Profile function : pseudo-Voigt (PV =  eta*L + (1-eta)*G");
    Put_Line(xy, "!                                  eta = eta0 + 2Theta*eta1");
    Put_Line(xy, runtime::Format("('! Pseudo-Voigt profile : eta = ',2F8.3)", profile.eta0, profile.eta1));
    Put_Line(xy, runtime::Format("('! Resolution UVW parameters = ',3F8.4)", profile.U, profile.V, profile.W));
    if (g.size_on) Put_Line(xy, runtime::Format("('! Particle size = ',F8.2,' A')", K.PARTICLE_SIZE));
    Put_Line(xy, runtime::Format("('! Constant background value = ',F6.0)", g.B));
    Put_Line(xy, "!" + std::string(80, '-'));

    std::string title = "Simulation of " + beam_text + " diffraction pattern. PRF file created by VERNADIN";
    if (g.size_on)
        title += runtime::Format(xrays ? "(' (particle size=',F8.2,' A)')" : "(' (particle size=',F6.2,' A)')",
                                 K.PARTICLE_SIZE);
    else if (xrays && !files.input_kind.empty())
        title += " (input " + files.input_kind + " file :" + files.input_name + ")";
    Put_Line(prf, title);
    Put_Line(prf, runtime::Format("('  1',I7,5F12.5,I5)", g.NPTS, wavelength, wavelength, 0.0f, 0.0f, 0.0f, 0));
    Put_Line(prf, runtime::Format("(3I5)", n, 0, 0));
    Put_Line(prf, " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK");
}

// One line per point in each file: the pseudo-Voigt sum of the n reflections at their Bragg
// angles with intensities ii, scaled, on the background. The two lines of a point are built in
// the kept buffers: the fields take the direct conversion.
void Write_Pattern_Points(runtime::Whole_File& xy, runtime::Whole_File& prf, const Pattern_Grid& g,
                          std::span<const float> bragg, std::span<const float> ii, int n, std::string& xy_row,
                          std::string& prf_row) {
    Pattern_Profile_Module& M = Shared_State().PATTERN_PROFILE_MODULE;
    const Profile_Record& profile = g.profile;
    const float R = g.R, S = g.S, B = g.B;
    // Unit-area Gaussian and Lorentzian of FWHM H: 2 sqrt(ln2/pi)/H exp(-4 ln2 d^2/H^2) and
    // 2/(pi H) / (1 + 4 d^2/H^2).
    float Y_MAX = 0.0f;
    // With the Bragg angles in ascending order (as the generated lists give them) the peaks
    // within reach of a point form one run, found by bisection; the width test below still decides
    // for each of them, so the sum is the same as over the whole list.
    const std::span<const float> angles = bragg.first(std::size_t(n));
    const bool ordered = std::all_of(angles.begin(), angles.end(), [](float b) { return std::isfinite(b); }) &&
                         std::is_sorted(angles.begin(), angles.end());
    for (int i = 1; i <= g.NPTS; ++i) {
        const float x = g.xmin + g.step * float(i - 1);
        const float fwhm_inst = Instrument_Width(profile, x);
        const float eta_inst = profile.eta0 + profile.eta1 * x;
        if (g.size_on)
            CALCUL_NEW_PROFILE(fwhm_inst, eta_inst, M.FWHM, M.ETA, x);
        else
            M.FWHM = fwhm_inst, M.ETA = eta_inst;
        const float fwhm = M.FWHM, eta = M.ETA;
        const float AG = 2.0f * 0.46971864f / fwhm, BG = 2.7725887f / (fwhm * fwhm);
        const float AL = 2.0f / (Pi * fwhm), BL = 4.0f / (fwhm * fwhm);
        float y = 0.0f;
        int first = 0, last = n;
        if (ordered) {
            const float reach = 2.0f * R * fwhm * 1.001f + 1.0e-4f;
            first = int(std::lower_bound(angles.begin(), angles.end(), x - reach) - angles.begin());
            last = int(std::upper_bound(angles.begin(), angles.end(), x + reach) - angles.begin());
        }
        for (int j = first; j < last; ++j) {
            const float d = x - bragg[std::size_t(j)];
            if (!(std::fabs(d) < 2.0f * R * fwhm)) continue;
            y += ((1.0f - eta) * AG * std::exp(-BG * d * d) + eta * AL / (1.0f + BL * d * d)) * ii[std::size_t(j)];
            if (y > Y_MAX) Y_MAX = y;
        }
        const float yc = S * y + B;
        // (2X,F15.5,2X,F15.5) and (F12.4,4(A,F8.d)) with tabs, d from the largest value so far.
        xy_row.assign("  ");
        runtime::Append_Fixed(xy_row, x, 15, 5);
        xy_row.append("  ");
        runtime::Append_Fixed(xy_row, yc, 15, 5);
        Put_Line(xy, xy_row);
        const int decimals = Prf_Decimals(S * Y_MAX);
        prf_row.clear();
        runtime::Append_Fixed(prf_row, x, 12, 4);
        for (const float value : {yc, yc, 0.0f, B}) {
            prf_row.push_back('\t');
            runtime::Append_Fixed(prf_row, value, 8, decimals);
        }
        Put_Line(prf, prf_row);
    }
}

// One line per reflection, (F12.4,4(A,8X),A,7X,'0',A,'(',3I3,')',A,2I3) with tabs.
void Write_Reflection_Lines(runtime::Whole_File& prf, const LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type& list,
                            std::span<const float> bragg, int n, std::string& prf_row) {
    for (int j = 0; j < n; ++j) {
        const auto& hkl = list.Ref[std::size_t(j)].Hkl;
        prf_row.clear();
        runtime::Append_Fixed(prf_row, bragg[std::size_t(j)], 12, 4);
        for (int t = 0; t < 4; ++t) prf_row.append("\t        ");
        prf_row.append("\t       0\t(");
        for (const int index : hkl) runtime::Append_Integer(prf_row, index, 3);
        prf_row.append(")\t");
        runtime::Append_Integer(prf_row, 0, 3);
        runtime::Append_Integer(prf_row, 1, 3);
        Put_Line(prf, prf_row);
    }
}

}  // namespace

void CREATE_DIFFRACTION_PATTERN(std::string_view INPUT_STRING, float wavelength, float xmin, float xmax,
                                const LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type& list, std::span<const float> bragg,
                                std::span<const float> ii) {
    if (Shared_State().DEBUG.Debug_mode)
        WRITE_DEBUG_PROC_LEVEL(2, "create_diffraction_pattern (" + std::string(Trim_Blanks(INPUT_STRING)) + ")");
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Pattern_Profile_Module& M = Shared_State().PATTERN_PROFILE_MODULE;
    const bool xrays = !INPUT_STRING.empty() && INPUT_STRING[0] == 'x';
    M.PROFILE = xrays ? s.X_profile : s.N_profile;
    M.PATTERN = xrays ? s.X_Pattern : s.N_Pattern;
    const float step = M.PATTERN.step;
    // A particle size that is not positive has no broadening to add.
    const bool size_on = K.PARTICLE_SIZE_GIVEN && K.PARTICLE_SIZE > 0.0f;
    const int n = std::clamp(list.NRef, 0, int(std::min({list.Ref.size(), bragg.size(), ii.size()})));

    // Single precision, as the grid itself: 1/0.025 makes 40 points.
    const float span = step > 0.0f ? (xmax - xmin) / step : 0.0f;
    if (!(span <= float(Max_Pattern_Points))) {
        Framed("  !! A 2theta step of " + runtime::Format("(F10.6)", step) + " makes too many pattern points.");
        return;
    }
    const Pattern_Grid g{M.PROFILE, xmin, step, M.PATTERN.range_factor, M.PATTERN.scale, M.PATTERN.background,
                         span > 0.0f ? int(span) : 0, size_on};
    if (!Widths_Are_Real(g)) return;

    const Pattern_Files files = Pattern_File_Names(K);
    const std::string& prf_name = files.prf_name;
    const std::string& xy_name = files.xy_name;
    runtime::Whole_File xy, prf;
    if (!xy.Open(xy_name)) return Framed("  !! " + xy_name + " cannot be created.");
    if (!prf.Open(prf_name)) return Framed("  !! " + prf_name + " cannot be created.");
    Write_Pattern_Headers(xy, prf, g, files, xrays, wavelength, xmax, n);

    std::string xy_row, prf_row;
    xy_row.reserve(64);
    prf_row.reserve(64);
    Write_Pattern_Points(xy, prf, g, bragg, ii, n, xy_row, prf_row);
    const bool xy_written = xy.Commit();
    Write_Reflection_Lines(prf, list, bragg, n, prf_row);
    const bool prf_written = prf.Commit();
    if (!xy_written) return Framed("  !! " + xy_name + " cannot be created.");
    if (!prf_written) return Framed("  !! " + prf_name + " cannot be created.");
    WRITE_INFO("");
    WRITE_INFO("   " + std::string(xrays ? "X-ray" : "Neutrons") + " diffraction pattern has been created (" + xy_name +
               " and " + prf_name + " files).");
    // The suite's plotter reads profile files: when it is configured ($CURVELLO/curvello), it is
    // started with the file as its one argument, never through a shell, and waited for.
    const std::string plotter(Trim_Blanks(s.Curvello_exe));
    if (plotter.empty()) return;
    const std::string failure = runtime::Run_Program({plotter, prf_name});
    if (!failure.empty()) Framed("  !! " + failure + " !!");
}

}  // namespace Calculator
