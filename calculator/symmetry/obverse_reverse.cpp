/*
 * Splits the loaded reflections by the two rhombohedral centring conditions, sums intensities per
 * class and writes an HKLF 5 file for refinement as a twin. TWIN_OBVERSE_REVERSE checks that a
 * file was named and read before it opens the output, then takes one reflection at a time:
 * classify it, add it to the Class_Sums, write two lines, one or none. The report comes from the
 * finished sums, and Reverse_Fraction turns the obverse and reverse means into the estimated share
 * of the reverse domain. A failed write does not stop the statistics; it changes the closing
 * message.
 */
#include "calculator/symmetry/obverse_reverse.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr int HKLF5_Unit = 13;
// Fixed columns for h, k, l, then F2 and sigma, the batch number and six direction cosines. The
// arguments of the Write calls must follow this order.
constexpr std::string_view HKLF5_Format = "(3I4,2F8.2,I4,6F8.5)";

// Count and sums of one class of reflections.
struct Class_Sums {
    int count = 0;
    // Summed in double, so that small intensities are not lost when added to a large total.
    double intensity = 0.0, intensity_over_sigma = 0.0;
    void Add(float F2, float sigma) {
        ++count;
        intensity += F2;
        // A sigma of zero gives no intensity/sigma term rather than an infinite mean.
        if (sigma > 0.0f) intensity_over_sigma += F2 / sigma;
    }
    float Mean_Intensity() const { return count > 0 ? static_cast<float>(intensity / count) : 0.0f; }
    // Divides by the full count, including reflections whose sigma gave no term: F2 = 10 with
    // sigma 2 and F2 = 6 with sigma 0 give 5 / 2 = 2.5. An empty class gives 0.
    float Mean_Intensity_Over_Sigma() const {
        return count > 0 ? static_cast<float>(intensity_over_sigma / count) : 0.0f;
    }
};

void Write_Class(std::string_view title, const Class_Sums& sums) {
    WRITE_INFO(title);
    WRITE_INFO(Trim_Right(runtime::Format("(A,I8)", "       . number of reflections : ", sums.count)));
    WRITE_INFO(Trim_Right(runtime::Format("(A,F8.2)", "       . mean intensity       : ", sums.Mean_Intensity())));
    WRITE_INFO(Trim_Right(
        runtime::Format("(A,F8.2)", "       . mean intensity/sigma : ", sums.Mean_Intensity_Over_Sigma())));
    WRITE_INFO("");
    WRITE_INFO("");
}

// rev / (obv + rev); 0 when both means are 0 (no reflection of either class).
float Reverse_Fraction(float obverse, float reverse) {
    // Means of 30 (obverse) and 10 (reverse) give 10 / 40 = 0.25.
    const float total = obverse + reverse;
    return total != 0.0f ? reverse / total : 0.0f;
}

}  // namespace

std::string Obverse_Reverse_File_Name(std::string_view HKL_FILE) {
    return std::string(Trim_Right(File_Stem(Trim_Right(HKL_FILE)))) + "_hklf5.hkl";
}

void TWIN_OBVERSE_REVERSE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "TWIN_OBVERSE_REVERSE");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    if (!flags.KEYWORD_FILE) {
        WRITE_INFO("");
        WRITE_INFO(" Please input hkl file !");
        WRITE_INFO("");
        return;
    }
    // The classes are counted on the reflections read from the file: with none read there is
    // nothing to classify, and no twinned file is written from empty arrays.
    if (!flags.HKL_DATA_LOADED) {
        WRITE_INFO("");
        WRITE_INFO("   >>> The reflection file " + std::string(Trim_Right(flags.HKL_FILE)) +
                   " has not been read: no HKLF5 file is written <<<");
        WRITE_INFO("");
        return;
    }
    const std::string name = Obverse_Reverse_File_Name(flags.HKL_FILE);
    (void)runtime::Close(HKLF5_Unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(HKLF5_Unit, name, options).ok()) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + name + " cannot be created !!");
        WRITE_INFO("");
        return;
    }

    const Hkl_Arrays& hkl = Shared_State().HKL_ARRAYS;
    // Law 2 maps (h, k, l) to (-k, -h, -l); any other value of OBV_REV_LAW selects (-h, -k, l).
    const bool law_2 = flags.OBV_REV_LAW == 2;
    Class_Sums obverse, reverse, both, neither;
    int N = 0;
    bool written = true;
    for (int i = 0; i < hkl.hkl_count; ++i) {
        const int h = hkl.h[i], k = hkl.k[i], l = hkl.l[i];
        const float F2 = hkl.F2[i], sigma = hkl.sig_F2[i];
        const std::array<float, 6>& cos_dir = hkl.cos_dir[i];
        // (1,0,1) gives -1+0+1 = 0 and is obverse; (1,0,-1) gives 1-0-1 = 0 in the second test and
        // is reverse; (1,1,0) gives 0 in both and belongs to both classes.
        const bool is_obverse = MULTIPLE(-h + k + l, 3);
        const bool is_reverse = MULTIPLE(h - k + l, 3);
        int CODE = 0;
        if (is_obverse) {
            obverse.Add(F2, sigma);
            CODE = 1;
        }
        if (is_reverse) {
            reverse.Add(F2, sigma);
            CODE = 2;
        }
        // Tested after the two single classes, because -2 must override the 1 and 2 set above.
        // Such a reflection ends up counted in three classes, so N equals obverse + reverse - both
        // + neither.
        if (is_obverse && is_reverse) {
            both.Add(F2, sigma);
            CODE = -2;
        }
        if (!is_obverse && !is_reverse) neither.Add(F2, sigma);
        ++N;
        // Each line carries the indices of its own component, as HKLF 5 reads them: the reverse
        // domain's are the twin law's image of (h, k, l), which meet the obverse condition, so a
        // reflection of the reverse domain alone is written with those and not with (h, k, l).
        const int h2 = law_2 ? -k : -h, k2 = law_2 ? -h : -k, l2 = law_2 ? -l : l;
        // In HKLF 5 a negative batch number says that the next line belongs to the same overlap,
        // so the -2 line must come before the line with 1. For the reverse reflection (1,0,-1) the
        // first law writes (-1,0,-1) and law 2 writes (0,-1,1), both with -h+k+l = 0. A reflection
        // of neither class keeps CODE 0 and gets no line.
        if (CODE == -2) {
            // The write stands left of && so that it still runs after an earlier failure, while
            // written stays false.
            written = runtime::Write(HKLF5_Unit, HKLF5_Format, h2, k2, l2, F2, sigma, -2, cos_dir).ok() && written;
            written = runtime::Write(HKLF5_Unit, HKLF5_Format, h, k, l, F2, sigma, 1, cos_dir).ok() && written;
        } else if (CODE == 2) {
            written = runtime::Write(HKLF5_Unit, HKLF5_Format, h2, k2, l2, F2, sigma, 2, cos_dir).ok() && written;
        } else if (CODE == 1) {
            written = runtime::Write(HKLF5_Unit, HKLF5_Format, h, k, l, F2, sigma, 1, cos_dir).ok() && written;
        }
    }
    // A file that fails to close is reported as incomplete too.
    written = runtime::Close(HKLF5_Unit).ok() && written;

    const float FRACTION_REV = Reverse_Fraction(obverse.Mean_Intensity(), reverse.Mean_Intensity());
    const float FRACTION_REV2 =
        Reverse_Fraction(obverse.Mean_Intensity_Over_Sigma(), reverse.Mean_Intensity_Over_Sigma());

    WRITE_INFO("");
    WRITE_INFO(Trim_Right(runtime::Format("(A,I8,A)", "   ANALYSIS OF THE ", N, " reflections:")));
    WRITE_INFO("");
    WRITE_INFO("");
    Write_Class("  >> Obverse reflections (-h +k +l = 3n) :", obverse);
    Write_Class("  >> Reverse reflections (+h -k +l = 3n) :", reverse);
    Write_Class("  >> Obverse and reverse reflections :", both);
    Write_Class("  >> Neither obverse nor reverse reflections :", neither);
    WRITE_INFO("  >> Estimated fractionnal contribution of reverse component:");
    WRITE_INFO(Trim_Right(runtime::Format("(A,F6.3)", "       . from mean intensities:            ", FRACTION_REV)));
    WRITE_INFO(
        Trim_Right(runtime::Format("(A,F6.3)", "       . from mean intensity/sigma values: ", FRACTION_REV2)));
    WRITE_INFO("");
    WRITE_INFO("");
    if (!written) {
        WRITE_INFO("  !! " + name + " could not be written whole !!");
        return;
    }
    WRITE_INFO("   >>>>> " + name + " file has been created (HKLF5 format)");
}

}  // namespace Calculator
