// Single-crystal numor readers: P07, P08 and P11 read whole, P13 frame by frame.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ios>

#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_read_common.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"

namespace LTMD_Instrument_Data {

using namespace Numor_Read_Detail;

namespace {

// Reads single-crystal numors into a record, either whole or a selection of frames at a time. P07,
// P08 and P11 share Read_Whole_Sxtal_Numor and differ by a Whole_File_Layout. P13 keeps its file
// open in a shared Frame_File, measures the header and the first frame, and then moves straight to
// the wanted frames. Both ways use Read_Sxtal_Header for the header and Store_Frame_Values for the
// frame columns. The block functions work on shared state that describes the block read last, so
// its values are stored before the next read.
constexpr std::string_view Frame_Values_Message = "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: ";
constexpr std::string_view Frame_Counts_Message = "Problem reading Counts in the Frame: ";

std::string Frame_Values_Error(int frame, int numor) {
    return std::string(Frame_Values_Message) + std::to_string(frame) + ", Numor:" + Numor_I6(numor);
}

bool A1_Names(std::span<const std::string> lines, std::string_view code) {
    int c = 0;
    std::string text;
    Read_Text_Block(lines, 1, c, text);
    return LTMD_Text_Utilities::Upper_Case_Copy(Text_Columns(text, 1, 4)).find(code) != std::string::npos;
}

// The header of every single-crystal layout: R1, A1, A2, I1 and F1. point_detector_code: the
// instrument whose numors must come from an area detector (I1(2) = 2), empty for none.
bool Read_Sxtal_Header(std::span<const std::string> lines, Sxtal_Numor_Record& r, bool q_scan_default,
                       std::string_view point_detector_code) {
    if (!Read_Numor_Number(lines, r.Numor)) return false;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text)) return false;
    if (c >= 1) Header_From_A1(text, r);
    if (!Read_Text_Block(lines, 2, c, text)) return false;
    if (c >= 1) {
        r.Title = Cut_Text(Text_Columns(text, 1, 32), 32);
        r.Scan_Type = Cut_Text(LTMD_Text_Utilities::Trim_Left(Text_Columns(text, 73, 80)), 8);
        // An empty scan type becomes "q-scan" for the readers of whole files, which pass true; P13
        // passes false and keeps it empty.
        if (r.Scan_Type.empty() && q_scan_default) r.Scan_Type = "q-scan";
    }
    if (!Read_Block(lines, Block_I, 1)) return false;
    if (Has_Integers()) {
        if (!Block_Holds("I1", Block_Int_Count, 31)) return false;
        // The test applies to P08 and P11, which pass their code. P07 and P13 pass an empty one
        // and take either kind of detector.
        if (!point_detector_code.empty() && I_Value(2) != 2) {
            Set_Instrument_Data_Error("This numor was made using Point detector in the " +
                                      std::string(point_detector_code) + " Instrument");
            return false;
        }
        // These sizes come straight from the file, so the callers test them before they allocate.
        // When I1 holds no integers they stay as they were in the record.
        r.Principal_Angle = I_Value(4);
        r.Num_Angles = I_Value(5);
        r.Num_Frames = I_Value(7);
        r.Calc_Angle_Type = I_Value(9);
        r.Num_Pixels = I_Value(24);
        for (int i = 0; i < 7; ++i) r.Integer_Params[std::size_t(i)] = I_Value(25 + i);
    }
    if (!Read_Block(lines, Block_F, 1)) return false;
    if (Has_Reals()) {
        if (!Block_Holds("F1", Block_Real_Count, 50)) return false;
        for (int i = 0; i < 3; ++i) r.Hkl_Min[std::size_t(i)] = F_Value(1 + i);
        for (int i = 0; i < 5; ++i) r.Angles[std::size_t(i)] = F_Value(4 + i);
        // The matrix is stored row after row from position 9: element (1, 2), counted from 0, is
        // at 9 + 3 + 2 = 14. Its nine values end at 17, just before the wavelength at 18.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.UB[std::size_t(i)][std::size_t(j)] = F_Value(9 + 3 * i + j);
        r.Wavelength = F_Value(18);
        for (int i = 0; i < 3; ++i) r.Hkl_Max[std::size_t(i)] = F_Value(22 + i);
        for (int i = 0; i < 3; ++i) r.Hkl_Step[std::size_t(i)] = F_Value(25 + i);
        r.Real_Param_30 = F_Value(30);
        for (int i = 0; i < 3; ++i) r.Scan_Values[std::size_t(i)] = F_Value(36 + i);
        r.Preset = F_Value(39);
        r.Coupling_Factor = F_Value(43);
        for (int i = 0; i < 3; ++i) r.Temperatures[std::size_t(i)] = F_Value(46 + i);
        r.Voltmeter = F_Value(49);
        r.Magnetic_Field = F_Value(50);
    }
    return true;
}

// Column j of the frame values from the F block read last: time and the angles scaled from
// thousandths, monitor and total counts as read.
void Store_Frame_Values(Sxtal_Numor_Record& r, int j) {
    // The column must have at least Block_Real_Count rows, which both callers check first. As an
    // example, 12000, 500, 340 and 15250 are stored as 12, 500, 340 and 15.25.
    for (int v = 1; v <= Block_Real_Count; ++v)
        r.Per_Frame_Values(v - 1, j) = (v == 2 || v == 3) ? F_Value(v) : 0.001f * F_Value(v);
}

// What sets the P07, P08 and P11 readers apart, so that one function can serve all three.
struct Whole_File_Layout {
    // Looked for in A1 and used in the messages.
    std::string_view code;
    // When true, a numor whose I1(2) is not 2 is refused.
    bool point_detector_test;
    bool exact_frame_values;  // the frame F block must hold exactly num_angles + 3 values
    // When true, a frame of six values or more makes the scan type "q-scan", whatever the header
    // said.
    bool q_scan_from_frames;
};

void Read_Whole_Sxtal_Numor(std::string_view file_name, Sxtal_Numor_Record& r, const Whole_File_Layout& layout) {
    const std::string code(layout.code);
    Init_Sxtal_Numor(r);
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Load_Numor_Lines(file_name, " Problems trying to read the Numor for " + code + " Instrument in file ", lines))
        return;
    const int n = int(lines.size());
    Count_Numor_Blocks(lines, n);
    Locate_Numor_Blocks(lines, n);
    if (!A1_Names(lines, code)) {
        Set_Instrument_Data_Error("This numor does not correspond with " + code + " Format");
        return;
    }
    if (!Read_Sxtal_Header(lines, r, true, layout.point_detector_test ? layout.code : std::string_view{})) return;
    if (Numor_Header_Only) return;
    // A negative number of angles below -3 is raised to 0 rows, and the sum is made in long long
    // so that a huge one cannot overflow.
    const long long rows = std::max(0LL, (long long)r.Num_Angles + 3);
    if (!Sizes_Fit(code, rows, std::max(r.Num_Pixels, 0), std::max(r.Num_Frames, 0), n)) return;
    r.Counts.Allocate(r.Num_Pixels, r.Num_Frames);
    r.Per_Frame_Values.Allocate(int(rows), r.Num_Frames);
    bool q_scan = false;
    for (int k = 1; k <= r.Num_Frames; ++k) {
        // A frame whose F block is missing, or holds more values than its column, is refused.
        Read_Block(lines, Block_F, k + 1);
        const int N = Block_Real_Count;
        // With 2 angles a column has 5 rows: the exact rule accepts 5 values, and the looser one
        // accepts 0, 4 or 5. An empty F block under the looser rule leaves the column as it was
        // allocated.
        const bool usable = layout.exact_frame_values ? (N > 0 && N == rows) : (N <= 0 || (N >= 4 && N <= rows));
        if (Instrument_Data_Error || !usable) {
            Set_Instrument_Data_Error(Frame_Values_Error(k, r.Numor));
            return;
        }
        if (N > 0) Store_Frame_Values(r, k - 1);
        // Six values are time, monitor, total counts and three angles. One such frame is enough to
        // mark the whole scan.
        if (N >= 6) q_scan = true;
        Read_Block(lines, Block_I, k + 1);
        if (Instrument_Data_Error || Block_Int_Count != r.Num_Pixels) {
            Set_Instrument_Data_Error(std::string(Frame_Counts_Message) + std::to_string(k));
            return;
        }
        for (int j = 0; j < r.Num_Pixels; ++j) r.Counts(j, k - 1) = float(Block_Int_Values[std::size_t(j)]);
    }
    if (layout.q_scan_from_frames && q_scan) r.Scan_Type = "q-scan";
}

// The numor file that the frame-by-frame reader keeps open between calls, with the byte
// offsets of the frames it has passed, so that it moves by whole frames either way.
struct Frame_File {
    // Compared with the requested name to decide whether the open stream can be used again; empty
    // while no file has been opened successfully.
    std::string name;
    std::ifstream in;
    std::vector<std::streamoff> frame_starts;  // frame_starts[f - 1]: offset of frame f's marker
    long long lines_read = 0;                  // the number of the line read last
    // Puts the file at the offset, the line after `line`.
    void Seek(std::streamoff offset, long long line) {
        // Reading to the end leaves the fail bit set, and seekg does nothing on a failed stream,
        // so the state is cleared first.
        in.clear();
        in.seekg(offset);
        lines_read = line;
    }
};

// A function-local static gives the program a single open file, made at the first call. Calls
// share its position and offsets and so must not overlap, and going back and forth between two
// files opens them anew each time.
Frame_File& Open_Frame_File() {
    static Frame_File file;
    return file;
}

bool Is_S_Marker(const std::string& line) { return Is_Block_Marker(line, Block_S); }

// The next line, cut to Numor_Line_Length; read in bounded pieces, so that a line over the
// run-time's limit is named (the program's long-line stop) and ends the reading.
bool Get_Line(Frame_File& file, std::string& line) {
    const runtime::Line_Read read = runtime::Read_Bounded_Line(file.in, line, runtime::Longest_Line);
    if (read == runtime::Line_Read::End) return false;
    // The line is counted before its length is judged, so that the message for a long line carries
    // that line's own number.
    ++file.lines_read;
    if (read == runtime::Line_Read::Too_Long) {
        runtime::Stop_On_Long_Line(runtime::Long_Line_Text(file.name, file.lines_read, runtime::Longest_Line));
        return false;
    }
    // The cut is made after the whole line has been read, so the file stands at the start of the
    // next line and not inside this one.
    if (line.size() > Numor_Line_Length) line.resize(Numor_Line_Length);
    return true;
}

// Header lines: those before the first frame marker; frame lines: those of the first frame,
// its marker included. Leaves the file at its start.
bool Measure_Frame_File(Frame_File& file, const std::string& name, int& header_lines, int& frame_lines) {
    header_lines = 0;
    // The count starts at 1 for the marker line itself. With 3 header lines, a marker and 20 more
    // lines before the next marker, the results are 3 and 21.
    frame_lines = 1;
    file.Seek(0, 0);
    std::string line;
    bool marker = false;
    while (Get_Line(file, line)) {
        if (Is_S_Marker(line)) {
            marker = true;
            break;
        }
        ++header_lines;
    }
    if (header_lines == 0) {
        Set_Instrument_Data_Error(" " + name + " has no header.");
        return false;
    }
    if (marker)
        while (Get_Line(file, line) && !Is_S_Marker(line)) ++frame_lines;
    // A count still at 1 covers both a file without a marker and a marker with nothing after it.
    if (frame_lines == 1) {
        Set_Instrument_Data_Error(" " + name + " has no frame.");
        return false;
    }
    // The caller reads the header lines next and relies on starting from the first line.
    file.Seek(0, 0);
    return true;
}

// Reads n lines from the file's current position (fewer at its end).
std::vector<std::string> Read_Lines(Frame_File& file, int n) {
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < n && Get_Line(file, line); ++i) lines.push_back(line);
    return lines;
}

// Puts the file at the marker line of frame t (1-based); false when the file ends first.
bool Seek_Frame(Frame_File& file, int t, int header_lines, int frame_lines) {
    auto& starts = file.frame_starts;
    // the line before frame f's marker
    const auto line_before = [&](std::size_t f) { return header_lines + (long long)(f - 1) * frame_lines; };
    // The first search in a file walks over the header to find where frame 1 starts; later ones
    // begin from the offsets kept here.
    if (starts.empty()) {
        file.Seek(0, 0);
        std::string line;
        for (int i = 0; i < header_lines; ++i)
            if (!Get_Line(file, line)) return false;
        starts.push_back(file.in.tellg());
    }
    // A frame already passed is reached by one seek, forwards or backwards. t must be at least 1,
    // which the selection in Read_Numor_P13 ensures.
    if (std::size_t(t) <= starts.size()) {
        file.Seek(starts[std::size_t(t) - 1], line_before(std::size_t(t)));
        return true;
    }
    // A frame further on is reached from the last known marker, not from the start. Each offset
    // found on the way is kept, even if the file ends before frame t.
    file.Seek(starts.back(), line_before(starts.size()));
    std::string line;
    while (starts.size() < std::size_t(t)) {
        for (int i = 0; i < frame_lines; ++i)
            if (!Get_Line(file, line)) return false;
        starts.push_back(file.in.tellg());
    }
    return true;
}

}  // namespace

void Read_Sxtal_Numor(std::string_view file_name, std::string_view instrument, Sxtal_Numor_Record& record,
                      std::optional<bool> header_only, std::optional<std::span<const int>> frames) {
    // The record is not reset here, unlike in Read_Powder_Numor: the P13 reader looks at the
    // File_Name in it to see whether the header is already there.
    Clear_Instrument_Data_Error();
    const std::string_view name = LTMD_Text_Utilities::Trim_Right(file_name);
    if (LTMD_Text_Utilities::Trim_Blanks(name).empty() || LTMD_Text_Utilities::Trim_Blanks(instrument).empty()) return;
    const std::string code =
        Cut_Text(LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Left(instrument)), 4);
    if (Names_Compressed_Numor(name)) {
        Set_Instrument_Data_Error(" Numor file is compressed. Please uncompress the numor before to use this routine");
        return;
    }
    const bool header = header_only.value_or(false);
    // The readers see this shared flag. It is raised only on request and lowered again after the
    // reader returns.
    if (header) Numor_Header_Only = true;
    if (code == "P07") Read_Numor_P07(name, record);
    else if (code == "P08") Read_Numor_P08(name, record);
    else if (code == "P11") Read_Numor_P11(name, record);
    else if (code == "P13") Read_Numor_P13(name, record, frames);
    else
        Set_Instrument_Data_Error(" Not Implemented for the SXTAL Instrument name: " +
                                  std::string(LTMD_Text_Utilities::Trim_Right(instrument)));
    if (header) Numor_Header_Only = false;
}

void Read_Numor_P07(std::string_view file_name, Sxtal_Numor_Record& record) {
    Read_Whole_Sxtal_Numor(file_name, record, {"P07", false, false, true});
}

void Read_Numor_P08(std::string_view file_name, Sxtal_Numor_Record& record) {
    Read_Whole_Sxtal_Numor(file_name, record, {"P08", true, false, true});
}

void Read_Numor_P11(std::string_view file_name, Sxtal_Numor_Record& record) {
    // P11 is the strict case: area detector required, exact number of frame values, and the scan
    // type left as the header gives it.
    Read_Whole_Sxtal_Numor(file_name, record, {"P11", true, true, false});
}

void Read_Numor_P13(std::string_view file_name, Sxtal_Numor_Record& record, std::optional<std::span<const int>> frames) {
    Clear_Instrument_Data_Error();
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) {
        Set_Instrument_Data_Error(" The file " + name + " does not exist.");
        return;
    }
    Frame_File& file = Open_Frame_File();
    // The stream and its offsets are kept when the same file is asked for again, which makes
    // reading a scan in several calls cheap.
    if (file.name != name || !file.in.is_open()) {
        file.in.close();
        // Closing a stream that was not open sets its fail bit, so the state is cleared after the
        // close.
        file.in.clear();
        file.frame_starts.clear();
        // The name is emptied before the attempt and set after it, so a failed open leaves no name
        // that a later call could match.
        file.name.clear();
        file.in.open(name, std::ios::binary);
        if (!file.in) {
            Set_Instrument_Data_Error(" The file " + name + " does not exist.");
            return;
        }
        file.name = name;
    }
    // A record that already names this file has its header, and the call goes on to the frames. A
    // fresh record is initialised and filled, even if the file itself was open.
    if (name != LTMD_Text_Utilities::Trim_Right(record.File_Name)) {
        Init_Sxtal_Numor(record);
        file.frame_starts.clear();
        int header_lines = 0, frame_lines = 0;
        if (!Measure_Frame_File(file, name, header_lines, frame_lines)) return;
        // Just the header lines are passed on, so the blocks counted and located here are those of
        // the header.
        const std::vector<std::string> lines = Read_Lines(file, header_lines);
        Count_Numor_Blocks(lines, int(lines.size()));
        Locate_Numor_Blocks(lines, int(lines.size()));
        if (!A1_Names(lines, "P13")) {
            Set_Instrument_Data_Error("This numor does not match with P13 Format");
            return;
        }
        if (!Read_Sxtal_Header(lines, record, false, {})) return;
        // The record names the file only once its header has been read in full, so that a
        // failed header is read again by the next call.
        record.File_Name = name;
        // The two line counts are kept in the record and not with the open file, so frames can
        // still be found after another file has been read in between.
        record.Header_Line_Count = header_lines;
        record.Block_Line_Count = frame_lines;
    }
    if (Numor_Header_Only) return;

    record.Selected_Frames.clear();
    if (frames) {
        // Numbers out of range are dropped without a message, while order and repeats are kept: of
        // 10 frames, the selection 3, 0, 3, 12 gives 3, 3. An error is set only when nothing is
        // left.
        for (int v : *frames)
            if (v >= 1 && v <= record.Num_Frames) record.Selected_Frames.push_back(v);
        if (record.Selected_Frames.empty()) {
            Set_Instrument_Data_Error(" Invalid frames selection.");
            return;
        }
    } else {
        for (int v = 1; v <= record.Num_Frames; ++v) record.Selected_Frames.push_back(v);
    }
    const int nsel = int(record.Selected_Frames.size());
    const int frame_lines = record.Block_Line_Count;
    // A frame of n lines holds at most 10 n counts and 5 n frame values.
    const long long rows = std::max(0LL, (long long)record.Num_Angles + 3);
    // The sizes from the header are held against the length of a frame before allocation: 21 lines
    // allow up to 210 cells and 105 rows. The long long constants keep the products from
    // overflowing.
    if (record.Num_Pixels < 0 || record.Num_Pixels > 10LL * frame_lines || rows > 5LL * frame_lines) {
        Set_Instrument_Data_Error(" Numbers of frames, pixels or angles out of range in Numor for P13 Instrument");
        return;
    }
    record.Counts.Allocate(record.Num_Pixels, nsel);
    record.Per_Frame_Values.Allocate(int(rows), nsel);
    // Column j belongs to the j-th selected frame, not to frame j + 1; Selected_Frames gives the
    // frame's number.
    for (int j = 0; j < nsel; ++j) {
        const int t = record.Selected_Frames[std::size_t(j)];
        std::vector<std::string> lines;
        // If the file ends before frame t, the set of lines stays empty and goes through the same
        // steps, to be judged by the tests that follow.
        if (Seek_Frame(file, t, record.Header_Line_Count, frame_lines)) lines = Read_Lines(file, frame_lines);
        Count_Numor_Blocks(lines, int(lines.size()));
        Locate_Numor_Blocks(lines, int(lines.size()));
        // The lines hold a single frame, so its blocks are F1 and I1, not k + 1 as when the whole
        // file is read at once.
        Read_Block(lines, Block_F, 1);
        if (Instrument_Data_Error || Block_Real_Count < 1 || Block_Real_Count != rows) {
            Set_Instrument_Data_Error(Frame_Values_Error(t, record.Numor));
            return;
        }
        // The values are stored here, while the F block is still the one read last.
        Store_Frame_Values(record, j);
        Read_Block(lines, Block_I, 1);
        if (Instrument_Data_Error || Block_Int_Count != record.Num_Pixels) {
            Set_Instrument_Data_Error(std::string(Frame_Counts_Message) + std::to_string(t));
            return;
        }
        for (int i = 0; i < record.Num_Pixels; ++i) record.Counts(i, j) = float(Block_Int_Values[std::size_t(i)]);
    }
}

}  // namespace LTMD_Instrument_Data
