// LMK files: the cell, wavelength, range, space-group and setting keywords.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/lmk_files.hpp"
#include "library/formats/lmk_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/maths/vector_products.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Bad_Cell serves both as a whole message and as a prefix: the reader with uncertainties appends "
// -> " and a reason to it.
constexpr std::string_view Bad_Cell = " Bad Cell Parameters...";
constexpr std::string_view Bad_Wave = " Bad wavelength values (not finite) in the WAVE keyword";
constexpr std::string_view Bad_Group_Line = " Problems reading the Space Group symbol/number";
// The determinant at or below which a TRANS matrix is singular (the setting-string parser's).
constexpr float Singular_Setting = 1.0e-6f;

// The numbers of a keyword line go into arrays one longer than the keyword takes, so that a
// line with more numbers than that is seen as such (the splitter stops at the array's end).
template <std::size_t N>
struct Numbers {
    // With N = 6 there are seven slots, so a cell line of seven numbers gives count 7 and fails
    // the test for exactly 6 instead of passing as its first six.
    std::array<float, N + 1> value{};
    std::array<int, N + 1> integer{};
    int count = 0;
};

// An empty span counts as finite; the range reader relies on this when its line holds no numbers.
bool all_finite(std::span<const float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// How many leading words of the keyword line's text are well-formed numbers (the line the
// finders take: the same search).
int well_formed_after(std::span<const std::string> lines, int first, int last, std::string_view keyword,
                      bool with_sigma, std::optional<char> comment = std::nullopt) {
    // The search runs on its own copy of the start line, so the caller's value stays usable for
    // another search.
    int position = first;
    std::string text;
    LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last, keyword, text, comment);
    return lmk_detail::Well_Formed_Numbers(text, with_sigma);
}

}  // namespace

void Read_LMK_Cell_Line(std::string& line, Cell_Values& cell) {
    // The readers here return nothing and report through the shared error pair, so each clears it
    // first; a caller such as Read_LMK_Phase tests Structure_File_Error right after the call.
    Clear_Structure_File_Error();
    std::string word;
    // The caller's line is changed: its keyword is cut off, so that the number reading below sees
    // only what follows it.
    LTMD_Text_Utilities::Cut_First_Word(line, nullptr, &word);
    // Only the first four letters count, in any case, so "cell" and "CELLS" are both accepted.
    word = LTMD_Text_Utilities::Upper_Case_Copy(std::string_view(word).substr(0, std::min<std::size_t>(word.size(), 4)));
    if (word != "CELL") {
        Set_Structure_File_Error(" Error reading the CELL keyword");
        return;
    }
    Numbers<6> n;
    LTMD_Text_Utilities::GETNUM(line, n.value, n.integer, n.count);
    // Taking the smaller count refuses a damaged number. In "5.4 5.4 5.4 90 9x0 90" only four
    // leading words are well formed, so the count is at most 4 and the cell is refused.
    n.count = std::min(n.count, lmk_detail::Well_Formed_Numbers(line, false));
    // A value beyond single precision (1e39) reads as infinite: no cell.
    if (n.count != 6 || !all_finite(std::span<const float>(n.value.data(), 6))) {
        Set_Structure_File_Error(" Error reading the Cell Parameters");
        return;
    }
    // Reached only when all six numbers passed, so a refused line leaves the caller's cell
    // untouched.
    std::copy_n(n.value.begin(), 6, cell.begin());
}

void Read_LMK_Cell_Keyword(std::span<const std::string> given, int first, int last, Cell_Values& cell) {
    Clear_Structure_File_Error();
    const std::vector<std::string> keyword_lines = lmk_detail::Keyword_Lines(given);
    // The span only views keyword_lines, which must therefore live until the reader returns. The
    // limits first and last are applied to this copy unchanged, so it has to keep the line
    // numbering of the given lines.
    const std::span<const std::string> lines = keyword_lines;
    int position = first;
    Numbers<6> n;
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines, position, last, "cell", n.value, n.integer, n.count);
    n.count = std::min(n.count, well_formed_after(lines, first, last, "cell", false));
    if (n.count != 6 || !all_finite(std::span<const float>(n.value.data(), 6))) {
        Set_Structure_File_Error(Bad_Cell);
        return;
    }
    std::copy_n(n.value.begin(), 6, cell.begin());
}

void Read_LMK_Cell_With_Sigmas(std::span<const std::string> given, int first, int last, Cell_Type& cell,
                               std::optional<std::string_view> frame) {
    Clear_Structure_File_Error();
    const std::vector<std::string> keyword_lines = lmk_detail::Keyword_Lines(given);
    const std::span<const std::string> lines = keyword_lines;
    int position = first;
    // Six parameters and one spare slot each, so that a seventh number is counted and refused.
    std::array<float, 7> value{}, sigma{};
    int count = 0;
    LTMD_Text_Utilities::Find_Keyword_Values_With_Sigmas(lines, position, last, "cell", value, sigma, count);
    count = std::min(count, well_formed_after(lines, first, last, "cell", true));
    if (count != 6) {
        Set_Structure_File_Error(Bad_Cell);
        return;
    }
    // Built apart, so that a refused cell leaves the caller's as it was.
    Cell_Type built;
    // The first three numbers are the lengths and the next three the angles; without a given
    // frame, "A" is passed.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({value[0], value[1], value[2]}, {value[3], value[4], value[5]}, built,
                                     frame.value_or("A"));
    if (LTMD_Unit_Cell::Cell_Error_Flag || !all_finite(std::span<const float>(sigma.data(), 6))) {
        // When the cell module has refused the cell, its message is reported; otherwise the
        // refusal can only come from an uncertainty that is not finite.
        const std::string reason = LTMD_Unit_Cell::Cell_Error_Flag ? std::string(Trim_Blanks(LTMD_Unit_Cell::Cell_Error_Message))
                                                                   : std::string("uncertainty not finite");
        Set_Structure_File_Error(std::string(Bad_Cell) + " -> " + reason);
        return;
    }
    built.Lengths_Std = {sigma[0], sigma[1], sigma[2]};
    built.Angles_Std = {sigma[3], sigma[4], sigma[5]};
    cell = built;
}

void Read_LMK_Wave_Keyword(std::span<const std::string> given, int first, int last, float& lambda1, float& lambda2,
                           float& ratio) {
    Clear_Structure_File_Error();
    const std::vector<std::string> keyword_lines = lmk_detail::Keyword_Lines(given);
    const std::span<const std::string> lines = keyword_lines;
    int position = first;
    Numbers<3> n;
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines, position, last, "wave", n.value, n.integer, n.count);
    // Every number found must be among the leading well-formed words. A line without numbers
    // passes, since its count is 0, and ends in the default wavelength.
    const bool well_formed = well_formed_after(lines, first, last, "wave", false) >= n.count;
    // A value beyond single precision (1e39) reads as infinite: the line is refused and the
    // outputs stay as the caller had them.
    if (n.count >= 1 && n.count <= 3 && well_formed &&
        !all_finite(std::span<const float>(n.value.data(), std::size_t(n.count)))) {
        Set_Structure_File_Error(Bad_Wave);
        return;
    }
    // More numbers than lambda1, lambda2 and the ratio, or a wavelength that is not positive: the
    // line is refused rather than replaced by the default wavelength or taken as it stands.
    if (n.count > 3) {
        Set_Structure_File_Error(" Bad wavelength values in the WAVE keyword: more than three numbers (lambda1 lambda2 ratio)");
        return;
    }
    // The second wavelength is tested only if the line gave one; otherwise a valid line with a
    // single number would be judged by an array slot it never filled.
    if (n.count >= 1 && well_formed &&
        (n.value[0] <= 0.0f || (n.count >= 2 && n.value[1] <= 0.0f))) {
        Set_Structure_File_Error(" Bad wavelength values in the WAVE keyword: a wavelength must be above 0");
        return;
    }
    // The defaults are set only after the refusals above, which must leave the caller's values
    // alone.
    lambda1 = 1.54056f;
    ratio = 0.0f;
    if (!well_formed) return;
    // One number such as 1.54 sets both wavelengths to 1.54 with ratio 0; two numbers set them
    // separately with ratio 0.5; three supply the ratio as well.
    switch (n.count) {
        case 0:
            lambda2 = lambda1;
            break;
        case 1:
            lambda1 = lambda2 = n.value[0];
            break;
        case 2:
            lambda1 = n.value[0];
            lambda2 = n.value[1];
            ratio = 0.5f;
            break;
        default:
            lambda1 = n.value[0];
            lambda2 = n.value[1];
            ratio = n.value[2];
    }
}

void Read_LMK_Range_Keyword(std::span<const std::string> lines, int first, int last, float& lower, float& upper) {
    Clear_Structure_File_Error();
    int position = first;
    Numbers<2> n;
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines, position, last, "rngsl", n.value, n.integer, n.count);
    // A malformed line, like one refused by the next test, sets no error: lower and upper keep the
    // values the caller put there.
    if (well_formed_after(lines, first, last, "rngsl", false) < n.count) return;
    if (n.count > 2 || !all_finite(std::span<const float>(n.value.data(), std::size_t(n.count)))) return;
    // No numbers give 0 to 1, the single number 0.6 gives 0 to 0.6, and "0.1 0.6" gives 0.1 to
    // 0.6. The index count - 1 picks the last number given as the upper limit.
    lower = n.count == 2 ? n.value[0] : 0.0f;
    upper = n.count == 0 ? 1.0f : n.value[std::size_t(n.count - 1)];
}

void Read_LMK_Space_Group_Keyword(std::span<const std::string> given, int first, int last, std::string& symbol,
                                  std::optional<bool> subgroup) {
    Clear_Structure_File_Error();
    const std::vector<std::string> keyword_lines = lmk_detail::Keyword_Lines(given);
    const std::span<const std::string> lines = keyword_lines;
    int position = first;
    std::string text;
    // Only the presence of subgroup matters, not its value: one that holds false also selects
    // "subg".
    LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, position, last, subgroup ? "subg" : "spgr", text);
    if (Trim_Blanks(text).empty()) {
        // The finder takes position by reference, so the second search is set back to the start of
        // the range.
        position = first;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, position, last, "spaceg", text);
    }
    // The symbol is overwritten even when nothing was found, so after an error it is empty.
    symbol = std::string(Trim_Blanks(text));
    if (symbol.empty()) Set_Structure_File_Error(Bad_Group_Line);
}

void Read_LMK_Transformation_Keyword(std::span<const std::string> lines, int first, int last, Mat3<float>& matrix,
                                     Vec3<float>& origin) {
    Clear_Structure_File_Error();
    // The text module's error flag is tested twice below; a flag left from earlier work would
    // divert twelve good numbers to the setting parser or report a failure that did not happen.
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    int position = first;
    std::string text;
    Numbers<12> n;
    LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, position, last, "trans", text, std::span<float>(n.value),
                                                       std::span<int>(n.integer), &n.count, '#');
    if (Trim_Blanks(text).empty()) {
        Set_Structure_File_Error(" Bad matrix/origin setting...");
        return;
    }
    // Exactly twelve well-formed finite numbers are taken as matrix and origin. Any other text,
    // thirteen numbers included, goes to the setting-string parser below.
    if (n.count == 12 && !LTMD_Text_Utilities::Text_Utilities_Error && lmk_detail::Well_Formed_Numbers(text, false) == 12 &&
        all_finite(std::span<const float>(n.value.data(), 12))) {
        // Filled apart from the caller's matrix until the determinant test has passed. That test
        // uses the absolute value, so a determinant of -1 is accepted.
        Mat3<float> m{};
        // The numbers run row by row: the sixth, value[5], goes to m[1][2].
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = n.value[std::size_t(3 * i + j)];
        // A change of setting must be invertible, as a setting string must be.
        if (std::fabs(LTMD_Vector_Geometry::Determinant_3x3_Real(m)) <= Singular_Setting) {
            Set_Structure_File_Error(" Bad matrix/origin setting: singular matrix (determinant 0) in the TRANS keyword");
            return;
        }
        matrix = m;
        // The last three numbers are the origin: "1 0 0 0 1 0 0 0 1 0 0 0.5" gives the identity
        // matrix and the origin 0, 0, 0.5.
        origin = {n.value[9], n.value[10], n.value[11]};
        return;
    }
    std::string setting = LTMD_Text_Utilities::Lower_Case_Copy(Trim_Blanks(text));
    // The setting is limited to 80 characters; trimming after the cut removes blanks that the cut
    // may leave at the end.
    setting = std::string(Trim_Right(std::string_view(setting).substr(0, std::min<std::size_t>(setting.size(), 80))));
    // The parser receives the caller's matrix and origin directly, unlike the numeric branch, so
    // what they hold after a refusal is up to the parser.
    LTMD_Text_Utilities::Parse_Setting_Transformation(setting, matrix, origin);
    if (LTMD_Text_Utilities::Text_Utilities_Error)
        Set_Structure_File_Error(" Bad matrix/origin setting in string: " + setting + " -> " +
                                 std::string(Trim_Blanks(LTMD_Text_Utilities::Text_Utilities_Error_Message)));
}

}  // namespace LTMD_Structure_Files
