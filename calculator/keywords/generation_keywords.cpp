// Reflection generation and pattern simulation keywords: GEN_HKL stores a range of 2theta,
// theta, sinTheta/lambda, d or Q with its options, the pattern words PDP and PATTERN add a
// simulated 2theta pattern to the stored request, GEN_SAT is accepted and does nothing. The
// generation itself runs from the executors.
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {


// The values of a text, at most the reader's field count, separated by blanks and commas.
int Split_Values(std::string_view text, std::array<std::string, Max_Keyword_Arguments>& fields) {
    int count = 0;
    std::size_t i = 0;
    while (count < Max_Keyword_Arguments) {
        i = text.find_first_not_of(" ,", i);
        if (i == std::string_view::npos) break;
        const std::size_t end = text.find_first_of(" ,", i);
        fields[static_cast<std::size_t>(count++)] = std::string(text.substr(i, end == std::string_view::npos ? end : end - i));
        if (end == std::string_view::npos) break;
        i = end;
    }
    return count;
}

void Read_GEN_HKL() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string& line = Shared_State().KEYWORD_LINE.ARG_LINE;
    const std::size_t equal = line.find('=');
    if (equal == std::string::npos) {
        CHECK_ARG("", "GEN_HKL");
        return;
    }
    const std::string_view kind = Shared_State().KEYWORD_LINE.ARG_STRING[0];
    const bool two_theta = kind.starts_with("2TH");
    const bool theta = !two_theta && kind.starts_with("TH");
    const bool stl = !two_theta && !theta && kind.starts_with("STL");
    const bool d = !two_theta && !theta && !stl && kind.starts_with("D");
    const bool q = !two_theta && !theta && !stl && !d && kind.starts_with("Q");
    float low = 0.0f;
    if (!Read_Real_Field(First_Field(std::string_view(line).substr(equal + 1)), low)) {
        ERROR_MESSAGE("GEN_HKL");
        return;
    }
    const std::size_t max = line.rfind("MAX=");
    std::array<std::string, Max_Keyword_Arguments> fields{};
    const int count = max == std::string::npos ? 0 : Split_Values(std::string_view(line).substr(max + 4), fields);
    // With "MAX=" the upper limit and every SIZE= value must read before anything is stored.
    float high = 0.0f;
    if (max != std::string::npos) {
        bool readable = count >= 1 && Read_Real_Field(fields[0], high);
        float size = 0.0f;
        for (int i = 2; readable && i <= count; ++i) {
            const std::string_view f = fields[static_cast<std::size_t>(i - 1)];
            if (f.starts_with("SIZE=")) readable = Read_Real_Field(f.substr(5), size);
        }
        if (!readable) {
            ERROR_MESSAGE("GEN_HKL");
            return;
        }
    }
    K.GEN_HKL_2THETA = two_theta;
    K.GEN_HKL_THETA = theta;
    K.GEN_HKL_STL = stl;
    K.GEN_HKL_D = d;
    K.GEN_HKL_Q = q;
    K.GEN_HKL_MIN = low;
    if (max == std::string::npos) return;

    K.GEN_HKL_OUT = false;
    Shared_State().SETTINGS_DATA.create_PAT_PRF_out = false;
    K.GEN_HKL_PAT = false;
    K.PARTICLE_SIZE_GIVEN = false;
    K.GEN_HKL_PM2K = false;
    K.GEN_HKL_MAX = high;
    for (int i = 2; i <= count; ++i) {
        const std::string_view f = fields[static_cast<std::size_t>(i - 1)];
        if (f.starts_with("OUT")) K.GEN_HKL_OUT = true;
        if (f.starts_with("PATTERN") || f.starts_with("PAT") || f.starts_with("PROFILE") || f.starts_with("PROF") ||
            f.starts_with("PRF"))
            K.GEN_HKL_PAT = true;
        if (f.starts_with("SIZE=")) {
            (void)Read_Real_Field(f.substr(5), K.PARTICLE_SIZE);
            // The size applies to a pattern asked for before it on the line.
            if (K.GEN_HKL_PAT) K.PARTICLE_SIZE_GIVEN = true;
        }
        if (f.starts_with("PM2K")) K.GEN_HKL_PM2K = true;
    }
    K.KEYWORD_GEN_HKL = true;
    WRITE_INFO("");
    WRITE_INFO("  > GEN_HKL ");
    WRITE_INFO("");
}

void Raise_Pattern_Request() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.GEN_HKL_2THETA = true;
    K.GEN_HKL_PAT = true;
    K.GEN_HKL_OUT = true;
    K.KEYWORD_GEN_HKL = true;
}

// The plain pattern words work in expert mode only; in user mode they are silently ignored.
void Read_PDP() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Raise_Pattern_Request();
}
void Read_PDP_Any_Mode() { Raise_Pattern_Request(); }
void Read_GEN_SAT() {}

}  // namespace

void Register_Generation_Keywords() {
    static const Keyword_Form forms[] = {
        {"GEN_HKL", Read_GEN_HKL},
        {"GENERATE_HKL", Read_GEN_HKL},
        {"GENERATE_HKL_LIST", Read_GEN_HKL},
        {"PDP", Read_PDP},
        {"PATTERN", Read_PDP},
        {"PDP_CU", Read_PDP},
        {"PATTERN_CU", Read_PDP},
        {"&PDP", Read_PDP_Any_Mode},
        {"&PATTERN", Read_PDP_Any_Mode},
        {"&PDP_CU", Read_PDP_Any_Mode},
        {"&PATTERN_CU", Read_PDP_Any_Mode},
        {"GEN_SAT", Read_GEN_SAT},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
