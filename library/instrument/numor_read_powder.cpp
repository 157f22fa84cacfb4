// Powder numor readers: the dispatch by instrument, and the P01 and P02 layouts.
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

// The counts of the seven block types, R A S F I J V, of a layout.
using Layout = std::array<int, Numor_Block_Types>;

// Chooses a powder reader by instrument code and reads the P01 and P02 layouts into a record.
// Read_Powder_Numor checks the names, sets the shared Numor_Header_Only flag if asked and hands
// over to one reader. The P01 and P02 readers first compare the number of blocks of each type with
// the layouts they know, then locate the blocks and copy values out of them one block at a time.
// F_Value and I_Value refer to the block read last, so the order of reading and copying matters.
// Problems are reported through the shared Instrument_Data_Error state, not a return value.
bool Matches(const Layout& layout) { return LTMD_Numerics::Integer_Vectors_Equal(Block_Count, layout, Numor_Block_Types); }

// Set point, regulation and sample temperatures, voltmeter, magnetic field from five
// consecutive values of F1 starting at position p.
void Conditions_From_F(Powder_Numor_Record& record, int p) {
    for (int i = 0; i < 3; ++i) record.Temperatures[std::size_t(i)] = F_Value(p + i);
    record.Voltmeter = F_Value(p + 3);
    record.Magnetic_Field = F_Value(p + 4);
}

}  // namespace

void Read_Powder_Numor(std::string_view file_name, std::string_view instrument, Powder_Numor_Record& record,
                       std::optional<bool> header_only) {
    Init_Powder_Numor(record);
    Clear_Instrument_Data_Error();
    const std::string_view name = LTMD_Text_Utilities::Trim_Blanks(file_name);
    // A blank file name or instrument is not reported as an error: the caller gets an initialised
    // record and a cleared error state.
    if (name.empty() || LTMD_Text_Utilities::Trim_Blanks(instrument).empty()) return;
    const std::string code =
        Cut_Text(LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Left(instrument)), 4);
    // Compressed files are refused by name, before any reader tries to load them as text.
    if (Names_Compressed_Numor(name)) {
        Set_Instrument_Data_Error(" Numor file is compressed. Please uncompress the numor before to use this routine");
        return;
    }
    const bool header = header_only.value_or(false);
    // The flag is shared with the readers and is touched only when header_only is true, so a value
    // set elsewhere still holds for a call without it. A call that sets it also puts it back to
    // false at the end.
    if (header) Numor_Header_Only = true;
    if (code == "P01") Read_Numor_P01(name, record);
    else if (code == "P02") Read_Numor_P02(name, record);
    else if (code == "P03") Read_Numor_P03(name, record);
    else if (code == "P05") Read_Numor_P05(name, record);
    else if (code == "P14") Read_Numor_P14(name, record);
    else
        Set_Instrument_Data_Error(" Not Implemented for the Powder Instrument name: " +
                                  std::string(LTMD_Text_Utilities::Trim_Blanks(instrument)));
    if (header) Numor_Header_Only = false;
}

void Read_Numor_P01(std::string_view file_name, Powder_Numor_Record& record) {
    constexpr std::string_view format_message = "This numor does not correspond with P01 Format";
    Init_Powder_Numor(record);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Load_Numor_Lines(file_name, " Problems trying to read the Numor for P01 Instrument in file ", lines)) return;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    if (!Matches({1, 2, 1, 1, 2, 0, 0})) {
        Set_Instrument_Data_Error(format_message);
        return;
    }
    Locate_Numor_Blocks(lines, n);
    if (!Read_Numor_Number(lines, record.Numor)) return;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return;
    if (c >= 1) Header_From_A1(text, record);
    // The block counts alone do not settle the instrument, because layout 2 of P02 has the same
    // ones; the name in A1 decides.
    if (LTMD_Text_Utilities::Upper_Case_Copy(record.Instrument).find("P01") == std::string::npos) {
        Set_Instrument_Data_Error(format_message);
        return;
    }
    if (!Read_Text_Block(lines, 2, c, text)) return;
    if (c >= 1) record.Title = Cut_Text(LTMD_Text_Utilities::Trim_Blanks(text), 32);
    if (!Read_Block(lines, Block_I, 1)) return;
    if (Has_Integers()) {
        if (!Block_Holds("I1", Block_Int_Count, 24)) return;
        record.Principal_Angle = I_Value(4);
        record.Num_Angles = I_Value(5);
        record.Num_Frames = I_Value(7);
        record.Num_Pixels = I_Value(24);
    }
    if (!Read_Block(lines, Block_F, 1)) return;
    if (Has_Reals()) {
        if (!Block_Holds("F1", Block_Real_Count, 50)) return;
        record.Scan_Type = "2theta";
        record.Wavelength = F_Value(18);
        Conditions_From_F(record, 46);
    }
    // The header is complete at this point, so a header-only read leaves without allocating the
    // counts.
    if (Numor_Header_Only) return;

    // One record per point: monitor, time, angle, one unused value, the cells, the further
    // angles: num_pixels + num_angles + 2 integers, which holds the first four values and the
    // cells only with two angles or more.
    const long long rows = (long long)record.Num_Angles + 2;
    if (record.Num_Angles < 2 ||
        !Sizes_Fit("P01", rows, record.Num_Pixels, record.Num_Frames, n)) {
        // Sizes_Fit may have reported its own problem already, and that message is kept; the
        // general one serves when none was set.
        if (!Instrument_Data_Error) Set_Instrument_Data_Error("Counts problems in Numor format for P01 Instrument");
        return;
    }
    record.Counts.Allocate(record.Num_Pixels, record.Num_Frames);
    record.Per_Frame_Values.Allocate(int(rows), record.Num_Frames);
    if (!Read_Block(lines, Block_I, 2)) return;
    if (!Has_Integers()) return;
    const long long point_length = (long long)record.Num_Pixels + record.Num_Angles + 2;
    // The whole of I2 must be made of full points: 25 frames of 400 cells with 2 angles need 25 *
    // 404 = 10100 integers. This test is what keeps the positions used in the loop inside the
    // block.
    if (Block_Int_Count != (long long)record.Num_Frames * point_length) {
        Set_Instrument_Data_Error("Counts problems in Numor format for P01 Instrument");
        return;
    }
    // The sums are kept in double and narrowed once at the end, so that adding many points does
    // not build up float rounding.
    double time = 0.0, monitor = 0.0;
    for (int k = 0; k < record.Num_Frames; ++k) {
        // b is the 1-based position of the point's first value. With 404 integers to a point, the
        // second point (k = 1) starts at 405: monitor at 405, time at 406, angle at 407, an unused
        // value at 408 and the first cell at 409.
        const long long b = point_length * k + 1;
        const auto at = [&](long long p) { return Block_Int_Values[std::size_t(p - 1)]; };
        // The file gives the monitor before the time, and the record's column wants the time
        // first. Time and angle are in thousandths.
        record.Per_Frame_Values(0, k) = 0.001f * float(at(b + 1));
        record.Per_Frame_Values(1, k) = float(at(b));
        record.Per_Frame_Values(2, k) = 0.001f * float(at(b + 2));
        for (int j = 1; j <= record.Num_Pixels; ++j) record.Counts(j - 1, k) = float(at(b + 3 + j));
        time += 0.001f * float(at(b + 1));
        monitor += float(at(b));
    }
    record.Count_Time = float(time);
    // The time is a total over the points, the monitor a mean, with 0 for a numor of no points.
    record.Monitor = record.Num_Frames > 0 ? float(monitor / record.Num_Frames) : 0.0f;
}

void Read_Numor_P02(std::string_view file_name, Powder_Numor_Record& record) {
    Init_Powder_Numor(record);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Load_Numor_Lines(file_name, " Problems trying to read the Numor for P02 Instrument in file ", lines)) return;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    int layout = 0;
    // The layouts differ in where the counts lie: in I2 for layouts 1 and 2, and in F2 for layout
    // 3. The rest of the reader branches on this number.
    if (Matches({1, 2, 1, 2, 2, 0, 0})) layout = 1;
    else if (Matches({1, 2, 1, 1, 2, 0, 0})) layout = 2;
    else if (Matches({1, 2, 1, 2, 1, 0, 0})) layout = 3;
    if (layout == 0) {
        Set_Instrument_Data_Error("This numor does not correspond with P02 Format");
        return;
    }
    Locate_Numor_Blocks(lines, n);
    // The fixed scan type and the single frame are set after this call, since it resets the
    // record.
    Init_Powder_Numor(record);
    record.Scan_Type = "2theta";
    record.Num_Frames = 1;
    if (!Read_Numor_Number(lines, record.Numor)) return;
    // The second scan value follows from the numor, so the number must have been read first:
    // 102576 gives 0.2 and 102577 gives 0.1. The layout branches below write Scan_Values[0] and
    // leave this one alone.
    record.Scan_Values[1] = record.Numor >= 102577 ? 0.1f : 0.2f;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return;
    if (c >= 1) Header_From_A1(text, record);
    if (!Read_Text_Block(lines, 2, c, text)) return;
    if (c >= 1) record.Title = Cut_Text(LTMD_Text_Utilities::Trim_Blanks(text), 32);

    if (!Read_Block(lines, Block_I, 1)) return;
    if (Has_Integers()) {
        if (layout == 1) {
            if (!Block_Holds("I1", Block_Int_Count, 31)) return;
            record.Principal_Angle = I_Value(4);
            record.Num_Angles = I_Value(5);
            record.Calc_Angle_Type = I_Value(9);
            record.Num_Pixels = I_Value(24);
            for (int i = 0; i < 7; ++i) record.Integer_Params[std::size_t(i)] = I_Value(25 + i);
        } else {
            if (!Block_Holds("I1", Block_Int_Count, 8)) return;
            record.Integer_Params[0] = I_Value(8);
        }
    }
    if (!Read_Block(lines, Block_F, 1)) return;
    if (Has_Reals()) {
        // The number needed is the highest position that the layout's branch reads: 46 + 4 = 50,
        // 46 + 2 = 48, or 18 for the wavelength.
        const int needed = layout == 1 ? 50 : layout == 2 ? 48 : 18;
        if (!Block_Holds("F1", Block_Real_Count, needed)) return;
        if (layout == 1) {
            record.Wavelength = F_Value(18);
            Conditions_From_F(record, 46);
            record.Scan_Values[0] = F_Value(7);
        } else if (layout == 2) {
            record.Wavelength = F_Value(18);
            for (int i = 0; i < 3; ++i) record.Temperatures[std::size_t(i)] = F_Value(46 + i);
        } else {
            // In this layout the monitor and time come from F1. Layout 1 takes them from F2 and
            // layout 2 from I2.
            record.Monitor = F_Value(1);
            record.Count_Time = F_Value(2);
            record.Scan_Values[0] = F_Value(3);
            for (int i = 0; i < 3; ++i) record.Temperatures[std::size_t(i)] = F_Value(15 + i);
            record.Wavelength = F_Value(18);
        }
    }

    if (layout == 1) {
        const std::string values_message =
            "Problem reading Time, Monitor, Counts, Angles parameters in Numor:" + Numor_I6(record.Numor);
        // The column has one row more than time, monitor, total counts and the angles fill: 2
        // angles give 6 rows, of which a block of 5 values uses the first 5.
        const long long rows = (long long)record.Num_Angles + 4;
        if (record.Num_Angles < 0 || !Sizes_Fit("P02", rows, record.Num_Pixels, 1, n)) return;
        record.Counts.Allocate(record.Num_Pixels, 1);
        record.Per_Frame_Values.Allocate(int(rows), 1);
        record.Monitor = 0.0f;
        record.Count_Time = 0.0f;
        if (!Read_Block(lines, Block_F, 2)) return;
        // Time, monitor, total counts and the angles: no more than the column holds.
        if (!Has_Reals() || Block_Real_Count > rows) {
            Set_Instrument_Data_Error(values_message);
            return;
        }
        record.Per_Frame_Values(0, 0) = 0.001f * F_Value(1);
        if (Block_Real_Count >= 2) record.Per_Frame_Values(1, 0) = F_Value(2);
        if (Block_Real_Count >= 3) record.Per_Frame_Values(2, 0) = F_Value(3);
        // The loop runs over the values present, not over Num_Angles, so a short block fills fewer
        // rows and one of 3 values or fewer fills no angle. The last row written is
        // Block_Real_Count - 1, which the test above keeps inside the column.
        for (int i = 1; i <= Block_Real_Count - 3; ++i) record.Per_Frame_Values(2 + i, 0) = 0.001f * F_Value(3 + i);
        record.Count_Time = 0.001f * F_Value(1);
        record.Monitor = Block_Real_Count >= 2 ? F_Value(2) : 0.0f;
        // F2 is read even for a header-only call, because time and monitor are in it.
        if (Numor_Header_Only) return;
        if (!Read_Block(lines, Block_I, 2)) return;
        if (Block_Int_Count != record.Num_Pixels) {
            Set_Instrument_Data_Error("Problem reading Counts in Numor:" + Numor_I6(record.Numor));
            return;
        }
        for (int j = 0; j < record.Num_Pixels; ++j) record.Counts(j, 0) = float(Block_Int_Values[std::size_t(j)]);
    } else if (layout == 2) {
        record.Counts.Release();
        if (!Read_Block(lines, Block_I, 2)) return;
        if (!Has_Integers()) return;
        if (!Block_Holds("I2", Block_Int_Count, 3)) return;
        // Monitor, time and angle come before the cells in I2, so 403 integers mean 400 cells.
        record.Num_Pixels = Block_Int_Count - 3;
        record.Monitor = float(I_Value(1));
        record.Count_Time = 0.001f * float(I_Value(2));
        record.Scan_Values[0] = 0.001f * float(I_Value(3));
        // A block with just the three leading values has no cells, and the reader ends without
        // allocating.
        if (Numor_Header_Only || record.Num_Pixels < 1) return;
        record.Counts.Allocate(record.Num_Pixels, 1);
        for (int j = 1; j <= record.Num_Pixels; ++j) record.Counts(j - 1, 0) = float(I_Value(3 + j));
    } else {
        record.Counts.Release();
        if (!Read_Block(lines, Block_F, 2)) return;
        if (!Has_Reals()) return;
        // Layout 3 keeps its counts as reals with nothing in front of them, so the length of F2 is
        // the number of cells and the values are copied without conversion.
        record.Num_Pixels = Block_Real_Count;
        if (Numor_Header_Only) return;
        record.Counts.Allocate(record.Num_Pixels, 1);
        std::copy(Block_Real_Values.begin(), Block_Real_Values.end(), record.Counts.Values.begin());
    }
}

}  // namespace LTMD_Instrument_Data
