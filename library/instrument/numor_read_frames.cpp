// Powder numor readers for a scan of frames (P03), nine detectors (P05) and one detector of
// many cells (P14).
#include <algorithm>
#include <array>

#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_read_common.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Instrument_Data {

using namespace Numor_Read_Detail;

namespace {

// Fills a powder record from the text lines of a numor, with one reader for each of three layouts.
// The P03 and P05 readers load the lines, count and then locate the blocks, and test the name in
// A1 before they take values; the P14 reader leaves those first steps to Open_P14_Numor. F_Value,
// I_Value and the Block_ variables refer to the block read last, so values are copied out before
// the next read. A reader that meets a failed step returns at once, with the record filled up to
// that point.
bool A1_Names(std::span<const std::string> lines, std::string_view code) {
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return false;
    // The code is searched for in upper case within the first four columns, so both "P03 " and "
    // p03" match "P03".
    return LTMD_Text_Utilities::Upper_Case_Copy(Text_Columns(text, 1, 4)).find(code) != std::string::npos;
}

// Position of a text in another, 1-based; 0 when absent.
std::size_t Position(std::string_view text, std::string_view what) {
    const std::size_t p = text.find(what);
    // The shift by one leaves 0 free to mean absent, since a match at the very start gives 1.
    return p == std::string_view::npos ? 0 : p + 1;
}

// Characters first to last (1-based) of a text; none when last < first.
std::string_view Span(std::string_view text, std::size_t first, std::size_t last) {
    // first must be at least 1, because first - 1 is unsigned and would wrap. Callers pass last =
    // 0 when the closing label is missing, which gives an empty span, and a first beyond the text
    // is caught before substr could throw.
    if (last < first || first > text.size()) return {};
    // An end beyond the text is clipped, so a caller may give a generous last: characters 3 to 80
    // of a 10-character text are characters 3 to 10.
    return text.substr(first - 1, std::min(last, text.size()) - first + 1);
}

}  // namespace

void Read_Numor_P03(std::string_view file_name, Powder_Numor_Record& record) {
    Init_Powder_Numor(record);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Load_Numor_Lines(file_name, " Problems trying to read the Numor for P03 Instrument in file ", lines)) return;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    Locate_Numor_Blocks(lines, n);
    if (!A1_Names(lines, "P03")) {
        Set_Instrument_Data_Error("This numor does not correspond to P03 Format");
        return;
    }
    if (!Read_Numor_Number(lines, record.Numor)) return;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return;
    if (c >= 1) Header_From_A1(text, record);
    if (!Read_Text_Block(lines, 2, c, text)) return;
    if (c >= 1) {
        record.Title = Cut_Text(LTMD_Text_Utilities::Trim_Blanks(Text_Columns(text, 1, 60)), 32);
        record.Scan_Type = Cut_Text(LTMD_Text_Utilities::Trim_Blanks(Text_Columns(text, 73, 80)), 8);
    }
    if (!Read_Block(lines, Block_I, 1)) return;
    if (Has_Integers()) {
        // The highest position taken below is 25 + 6 = 31, so a shorter I1 is refused before any
        // value is fetched.
        if (!Block_Holds("I1", Block_Int_Count, 31)) return;
        record.Principal_Angle = I_Value(4);
        record.Num_Angles = I_Value(5);
        record.Num_Frames = I_Value(7);
        record.Calc_Angle_Type = I_Value(9);
        record.Num_Pixels = I_Value(24);
        for (int i = 0; i < 7; ++i) record.Integer_Params[std::size_t(i)] = I_Value(25 + i);
    }
    if (!Read_Block(lines, Block_F, 1)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F1", Block_Real_Count, 50)) return;
        record.Wavelength = F_Value(18);
        for (int i = 0; i < 3; ++i) record.Scan_Values[std::size_t(i)] = F_Value(36 + i);
        for (int i = 0; i < 3; ++i) record.Temperatures[std::size_t(i)] = F_Value(46 + i);
        record.Voltmeter = F_Value(49);
        record.Magnetic_Field = F_Value(50);
    }
    // A frame's column holds time, monitor, total counts and the angles, so 2 angles make 5 rows.
    // The sum is made in long long because Num_Angles comes from the file, and adding 3 to a value
    // near the int limit would overflow. The sizes are tested before the allocations that depend
    // on them.
    const long long rows = (long long)record.Num_Angles + 3;
    if (record.Num_Angles < 0 || !Sizes_Fit("P03", rows, record.Num_Pixels, record.Num_Frames, n)) return;
    record.Counts.Allocate(record.Num_Pixels, record.Num_Frames);
    record.Per_Frame_Values.Allocate(int(rows), record.Num_Frames);
    record.Count_Time = 0.0f;
    record.Monitor = 0.0f;
    for (int f = 1; f <= record.Num_Frames; ++f) {
        const std::string frame = Number_Trimmed(f, 5);
        // A frame without its F block (the file holds fewer frames than it declares) is refused
        // with the frame message, as one with the wrong number of values.
        Read_Block(lines, Block_F, f + 1);
        if (Instrument_Data_Error || Block_Real_Count < 1 || Block_Real_Count != rows) {
            Set_Instrument_Data_Error("Problem reading Time, Monitor, Counts, Angles parameters in Frame: " + frame +
                                      " Numor:" + Numor_I6(record.Numor));
            return;
        }
        const int k = f - 1;
        // Time and angles are scaled from thousandths, while monitor and total counts are taken as
        // they are: a first value of 60000 becomes 60.
        record.Per_Frame_Values(0, k) = 0.001f * F_Value(1);
        record.Per_Frame_Values(1, k) = F_Value(2);
        record.Per_Frame_Values(2, k) = F_Value(3);
        for (int i = 1; i <= record.Num_Angles; ++i) record.Per_Frame_Values(2 + i, k) = 0.001f * F_Value(3 + i);
        record.Count_Time += record.Per_Frame_Values(0, k);
        record.Monitor += record.Per_Frame_Values(1, k);
        // A header-only read ends inside the first frame, so Count_Time and Monitor then hold the
        // values of frame 1, not the total and the mean.
        if (Numor_Header_Only) return;
        Read_Block(lines, Block_I, f + 1);
        // The block must hold exactly one count per cell, because the copy below runs to
        // Num_Pixels without looking at the block's own length.
        if (Instrument_Data_Error || Block_Int_Count != record.Num_Pixels) {
            Set_Instrument_Data_Error("Problem reading Counts in Frame: " + frame);
            return;
        }
        for (int j = 0; j < record.Num_Pixels; ++j) record.Counts(j, k) = float(Block_Int_Values[std::size_t(j)]);
    }
    // The time stays a total over the frames, but the monitor becomes a mean: 100, 200 and 300
    // give 200. The test keeps a scan of no frames from dividing by zero.
    if (record.Num_Frames >= 1) record.Monitor /= float(record.Num_Frames);
}

void Read_Numor_P05(std::string_view file_name, Powder_Numor_Record& record) {
    constexpr int detectors = 9, cells = 64;
    // Column 1 of the frame values: time, monitor, F1(11) and F1(31) to F1(39); the column is
    // widened to the twelve values so that none is lost.
    constexpr int frame_rows = 12;
    Init_Powder_Numor(record);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Load_Numor_Lines(file_name, " Problems trying to read the Numor for P05 Instrument in file ", lines)) return;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    Locate_Numor_Blocks(lines, n);
    if (!A1_Names(lines, "P05")) {
        Set_Instrument_Data_Error("This numor does not correspond with P05 Format");
        return;
    }
    // The detectors are stored as if they were frames, so column k - 1 of Counts is detector k
    // with its 64 cells.
    record.Num_Frames = detectors;
    record.Num_Pixels = cells;
    record.Counts.Allocate(cells, detectors);
    record.Per_Frame_Values.Allocate(frame_rows, detectors);
    if (!Read_Numor_Number(lines, record.Numor)) return;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return;
    if (c >= 1) {
        Header_From_A1(text, record);
        record.Instrument = LTMD_Text_Utilities::Upper_Case_Copy(record.Instrument);
    }
    if (!Read_Text_Block(lines, 2, c, text)) return;
    if (c >= 1) {
        // The search tells upper from lower case, so "Title" is not found inside "Subtitle".
        const std::size_t i = Position(text, "Title");
        const std::size_t j = Position(text, "Subtitle");
        if (i > 0) {
            // The part between the two labels is taken, and the title starts after its colon. For
            // "Title: ABC Subtitle", i is 1 and j is 12, so characters 6 to 11 are kept. Without
            // "Subtitle" the part is empty and the title is left as it was.
            const std::string_view part =
                LTMD_Text_Utilities::Trim_Left(Span(text, i + 5, j > 0 ? j - 1 : 0));
            const std::size_t k = Position(part, ":");
            if (k > 0) record.Title = Cut_Text(Span(part, k + 1, 80), 32);
        }
        record.Scan_Type = "2Theta";
    }
    if (!Read_Block(lines, Block_F, 1)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F1", Block_Real_Count, 39)) return;
        record.Monitor = F_Value(1);
        record.Count_Time = F_Value(2);
        record.Wavelength = F_Value(5);
        record.Scan_Values[0] = F_Value(12);
        // F1 holds the monitor first and the time second, while the column wants the time first,
        // hence the crossed positions. The time is not scaled by 0.001 in this layout, and column
        // 0 alone is filled.
        record.Per_Frame_Values(0, 0) = F_Value(2);
        record.Per_Frame_Values(1, 0) = F_Value(1);
        record.Per_Frame_Values(2, 0) = F_Value(11);
        for (int i = 0; i < 9; ++i) record.Per_Frame_Values(3 + i, 0) = F_Value(31 + i);
    }
    if (!Read_Block(lines, Block_F, 2)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F2", Block_Real_Count, 3)) return;
        // F2 lists the three temperatures in the reverse of the record's order.
        record.Temperatures[2] = F_Value(1);
        record.Temperatures[1] = F_Value(2);
        record.Temperatures[0] = F_Value(3);
    }
    if (Numor_Header_Only) return;
    for (int k = 1; k <= detectors; ++k) {
        Read_Block(lines, Block_I, k);
        if (Instrument_Data_Error || Block_Int_Count != cells) {
            Set_Instrument_Data_Error("Problem reading Counts for Detector " + Number_Trimmed(k, 3) +
                                      " for P05 Instrument");
            return;
        }
        for (int j = 0; j < cells; ++j) record.Counts(j, k - 1) = float(Block_Int_Values[std::size_t(j)]);
    }
}

void Read_Numor_P14(std::string_view file_name, Powder_Numor_Record& record) {
    Init_Powder_Numor(record);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Open_P14_Numor(file_name, lines)) return;
    Init_Powder_Numor(record);
    record.Scan_Type = "2theta";
    record.Num_Frames = 1;
    if (!Read_Numor_Number(lines, record.Numor)) return;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text, 1024)) return;
    if (c >= 1) Header_From_A1(text, record);
    if (!Read_Text_Block(lines, 2, c, text, 1024)) return;
    if (c >= 1) {
        const std::size_t i = Position(text, "Title :");
        const std::size_t j = Position(text, "Local");
        // For "Title : ABC Local", i is 1 and j is 13, so characters 8 to 11 are trimmed to "ABC".
        // The test on j keeps the unsigned j - 2 from wrapping. The title is not cut yet, because
        // a sample name may still go in front of it.
        if (i > 0) record.Title = LTMD_Text_Utilities::Trim_Blanks(Span(text, i + 7, j >= 2 ? j - 2 : 0));
        const std::size_t k = Position(text, "SAMPLE             :");
        const std::size_t l = Position(text, "Experimentalist");
        if (k > 0) {
            const std::string sample(LTMD_Text_Utilities::Trim_Blanks(Span(text, k + 20, l >= 2 ? l - 2 : 0)));
            // The sample comes first, so it is the title that loses characters at the limit of 32:
            // "Ni" and "Run 1" give "Ni--Run 1".
            record.Title = Cut_Text(sample + "--" + std::string(LTMD_Text_Utilities::Trim_Blanks(record.Title)), 32);
        } else {
            record.Title = Cut_Text(record.Title, 32);
        }
    }
    if (!Read_Block(lines, Block_F, 1)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F1", Block_Real_Count, 4)) return;
        record.Wavelength = F_Value(4);
    }
    if (!Read_Block(lines, Block_F, 5)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F5", Block_Real_Count, 52)) return;
        record.Monitor = F_Value(51);
        record.Count_Time = F_Value(52);
    }
    if (!Read_Block(lines, Block_F, 6)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F6", Block_Real_Count, 5)) return;
        for (int i = 0; i < 3; ++i) record.Temperatures[std::size_t(i)] = F_Value(2 + i);
        record.Scan_Values[0] = F_Value(5);
    }
    if (Numor_Header_Only) return;
    if (!Read_Block(lines, Block_J, 1)) return;
    // The number of cells is the length of J1 itself, so a header-only read has returned before it
    // is known.
    record.Num_Pixels = Block_Int_Count;
    if (!Has_Integers()) return;
    // A span of 160 is shared evenly among the cells: 3200 cells give 0.05. The return above, for
    // a block without integers, comes before this division.
    record.Scan_Values[1] = 160.0f / float(record.Num_Pixels);
    record.Counts.Allocate(record.Num_Pixels, 1);
    for (int j = 0; j < record.Num_Pixels; ++j) record.Counts(j, 0) = float(Block_Int_Values[std::size_t(j)]);
}

}  // namespace LTMD_Instrument_Data
