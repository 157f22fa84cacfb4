// Steps shared by the numor readers.
#include "library/instrument/numor_read_common.hpp"

#include <algorithm>
#include <array>

#include "library/instrument/numor_records.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Instrument_Data::Numor_Read_Detail {

// Counts the lines first so that the vector has its full size before loading. An empty count and a
// failed load both end as n = 0, so the caller sees one kind of failure.
bool Load_Text_Lines(std::string_view file_name, std::size_t line_length, std::vector<std::string>& lines) {
    // The text utilities report through their own pair; the readers report through their own.
    LTMD_Error_Pairs::Saved_Error_Pair saved(LTMD_Text_Utilities::Text_Utilities_Error,
                                             LTMD_Text_Utilities::Text_Utilities_Error_Message);
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(file_name, n);
    if (n >= 1) {
        lines.assign(std::size_t(n), std::string());
        LTMD_Text_Utilities::Load_Lines_From_File(file_name, n, lines);
        // This must be tested while the saved pair is still in scope, since the flag gets its
        // earlier value back on return. Setting n to 0 sends a failed load to the clearing step
        // below, so no partly filled lines reach the caller.
        if (LTMD_Text_Utilities::Text_Utilities_Error) n = 0;
        // The records have fixed columns: what stands past line_length is no part of them.
        LTMD_Text_Utilities::Cut_Lines(lines, line_length);
    }
    if (n < 1) {
        lines.clear();
        return false;
    }
    return true;
}

bool Load_Numor_Lines(std::string_view file_name, std::string_view file_message, std::vector<std::string>& lines) {
    lines.clear();
    if (Load_Text_Lines(file_name, Numor_Line_Length, lines)) return true;
    // Load_Text_Lines fails without a message of its own, so the reader's wording is joined to the
    // file name here.
    Set_Instrument_Data_Error(std::string(file_message) + std::string(LTMD_Text_Utilities::Trim_Blanks(file_name)));
    return false;
}

bool Open_P14_Numor(std::string_view file_name, std::vector<std::string>& lines) {
    if (!Load_Numor_Lines(file_name, " Problems trying to read the numor for P14 Instrument in file ", lines))
        return false;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    // The comparison is exact in every position: a file with five blocks of the type counted
    // fourth is refused, because six are required.
    constexpr std::array<int, Numor_Block_Types> layout = {1, 2, 1, 6, 0, 1, 0};
    if (!LTMD_Numerics::Integer_Vectors_Equal(Block_Count, layout, Numor_Block_Types)) {
        Set_Instrument_Data_Error("This numor: " + std::string(LTMD_Text_Utilities::Trim_Blanks(file_name)) +
                                  " does not correspond with P14 Format");
        return false;
    }
    // Positions are set only once the counts match; Numor_Block is then used to find each
    // occurrence by type and number.
    Locate_Numor_Blocks(lines, n);
    return true;
}

std::string Text_Columns(std::string_view text, std::size_t first, std::size_t last) {
    // The result always has last - first + 1 characters, and first must be at least 1 because of
    // the i - 1 index. Columns 5 to 8 of "ABCDEF" give "EF" and two blanks: the loop stops after i
    // = 6.
    std::string out(last - first + 1, ' ');
    for (std::size_t i = first; i <= last && i <= text.size(); ++i) out[i - first] = text[i - 1];
    return out;
}

std::string Cut_Text(std::string_view text, std::size_t length) {
    // The cut comes before the trim, so a blank exposed by the cut goes too: "AB CD" with length 3
    // gives "AB". Leading blanks stay.
    std::string out(LTMD_Text_Utilities::Trim_Right(text.substr(0, std::min(length, text.size()))));
    return out;
}

bool Names_Compressed_Numor(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("\\/");
    const std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    // The match is case-sensitive and may stand anywhere in the name, not just at its end.
    return base.find(".Z") != std::string_view::npos;
}

bool Block_Holds(std::string_view block_name, int count, int needed) {
    // F_Value and I_Value index without a check, so needed must be the highest position the caller
    // will take.
    if (count >= needed) return true;
    Set_Instrument_Data_Error(" Block " + std::string(block_name) + " of the numor holds " + std::to_string(count) +
                              " values, " + std::to_string(needed) + " needed");
    return false;
}

bool Read_Block(std::span<const std::string> lines, Numor_Block_Type type, int k) {
    const Block_Extent b = Numor_Block(type, k);
    switch (type) {
        case Block_F: Read_F_Block(lines, b.First, b.Last); break;
        case Block_I: Read_I_Block(lines, b.First, b.Last); break;
        case Block_J: Read_J_Block(lines, b.First, b.Last); break;
        case Block_V: Read_V_Block(lines, b.First, b.Last); break;
        default: {
            // These results are dropped; Read_Text_Block and Read_Numor_Number are the routes that
            // hand back the text of an A block and the number of an R block.
            int a = 0, c = 0, d = 0, e = 0, f = 0;
            if (type == Block_S) Read_S_Block(lines, b.First, b.Last, a, c, d, e, f);
            else if (type == Block_R) Read_R_Block(lines, b.First, b.Last, a, c);
            else {
                std::string text;
                Read_A_Block(lines, b.First, b.Last, a, text);
            }
        }
    }
    // Success is read from the shared error flag, which this function does not clear itself.
    return !Instrument_Data_Error;
}

bool Read_Text_Block(std::span<const std::string> lines, int k, int& characters, std::string& text,
                     std::size_t text_length) {
    const Block_Extent b = Numor_Block(Block_A, k);
    Read_A_Block(lines, b.First, b.Last, characters, text, text_length);
    return !Instrument_Data_Error;
}

bool Read_Numor_Number(std::span<const std::string> lines, int& numor) {
    const Block_Extent b = Numor_Block(Block_R, 1);
    int third = 0;
    Read_R_Block(lines, b.First, b.Last, numor, third);
    return !Instrument_Data_Error;
}

std::string Numor_I6(int numor) { return runtime::Format("(I6)", numor); }

std::string Number_Trimmed(int value, int width) {
    return std::string(LTMD_Text_Utilities::Trim_Blanks(runtime::Format("(I" + std::to_string(width) + ")", value)));
}

bool Sizes_Fit(std::string_view instrument, long long rows, long long pixels, long long frames, int line_count) {
    // Ten integers per data line at most: a numor of n lines cannot hold more values.
    const long long capacity = 10LL * std::max(line_count, 1) + 10;
    // With 100 lines the capacity is 1010, so 10 frames of 101 pixels fit and 10 of 102 do not.
    // Signs are tested because two negative sizes would give a positive product. The separate
    // limits on rows and pixels still hold when frames is 0 and both products vanish.
    const bool fit = rows >= 0 && pixels >= 0 && frames >= 0 && rows * frames <= capacity &&
                     pixels * frames <= capacity && rows <= Max_Block_Values && pixels <= Max_Block_Values;
    if (!fit)
        Set_Instrument_Data_Error(" Numbers of frames, pixels or angles out of range in Numor for " +
                                  std::string(instrument) + " Instrument");
    return fit;
}

}  // namespace LTMD_Instrument_Data::Numor_Read_Detail
