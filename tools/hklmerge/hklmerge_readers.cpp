// hklmerge: the readers of the ten reflection-file formats.
//
// Every reader takes the file line by line into Line_Buffer (so the last line read is at hand
// for the count check) and reads its items from that line. A record that cannot be read ends
// the reading; one that meets the format's end test too. A record that passes goes through the
// index, two-theta and intensity rules and is counted unless the index rule removes it.
#include <array>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace Hklmerge {

using LTMD_Text_Utilities::Trim_Right;

namespace {

// The next line of the reflection file into Line_Buffer. A line longer than any record (the
// unit's limit, Max_Reflection_Line_Length) is read no further: the run stops with its number,
// rather than losing it or the record it runs into.
bool Next_Line() {
    Reader_Work& work = State().Work;
    const runtime::Io_Result read = runtime::Read_Line(Input_Unit, work.Line_Buffer);
    if (read.iostat == runtime::Io_Result::Line_Too_Long) Stop_With_Message(" => " + read.message);
    if (!read.ok()) return false;
    ++work.Line_Number;
    // Kept apart: the read that meets the end of the file clears Line_Buffer.
    work.Last_Line = work.Line_Buffer;
    return true;
}

// Line_Buffer as a 132-character line (longer lines cut).
std::string_view Buffer_Line() { return std::string_view(State().Work.Line_Buffer).substr(0, Line_Length); }

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The slot of the next reflection; the table holds Max_Reflections.
int Next_Slot() {
    const int n = State().Reflections.Number_Of_Reflections;
    if (n >= Max_Reflections)
        Stop_With_Message(" => More than " + std::to_string(Max_Reflections) +
                          " reflections in the input file: the program stops");
    return n;
}

// The values of a record beside integer indices (those go to Work.Ihkl_Read, the indices of
// format 1 to Work.Hkl_Read). A format without a field leaves it zero, as its array stays for
// the whole run; the two-theta rules overwrite Two_Theta and the index rules Hkl where they apply.
struct Record_Values {
    int Numor = 0;
    Vec3<float> Hkl{};
    float Intensity = 0.0f;
    float Sigma = 0.0f;
    float Two_Theta = 0.0f;
    float Angle_2 = 0.0f;
    float Angle_3 = 0.0f;
    float Angle_4 = 0.0f;
};

// Stores the record in slot i, then the rules; it is counted unless the index rule removes it.
void Keep_At(int i, const Record_Values& v, Index_Rule index, Two_Theta_Rule two_theta, Intensity_Rule intensity) {
    Hklmerge_State& state = State();
    Reflection_Table& t = state.Reflections;
    const std::size_t n = std::size_t(i);
    t.Numor[n] = v.Numor;
    t.Hkl[n] = v.Hkl;
    t.Intensity[n] = v.Intensity;
    t.Sigma[n] = v.Sigma;
    t.Two_Theta[n] = v.Two_Theta;
    t.Angle_2[n] = v.Angle_2;
    t.Angle_3[n] = v.Angle_3;
    t.Angle_4[n] = v.Angle_4;
    if (!Apply_Index_Rule(index, i)) return;
    Apply_Two_Theta_Rule(two_theta, i);
    Apply_Intensity_Rule(intensity, i);
    state.Reflections.Number_Of_Reflections = i + 1;
}

// The record in the next slot, then the rules.
void Keep(const Record_Values& v, Index_Rule index, Two_Theta_Rule two_theta, Intensity_Rule intensity) {
    Keep_At(Next_Slot(), v, index, two_theta, intensity);
}

// Formats 3, 4, 5, 6 and 9 recompute two-theta only with both a cell and a wavelength.
Two_Theta_Rule Two_Theta_If_Known() {
    Hklmerge_State& state = State();
    return state.Settings.Cell_Given && state.Settings.Wave_Given ? Two_Theta_Rule::Computed : Two_Theta_Rule::As_Read;
}

// The messages are written list-directed: one blank before the text.
void Require_Cell() {
    if (!State().Settings.Cell_Given) {
        runtime::Write_List(Console_Unit, " => UNIT CELL not GIVEN! Modify your input file.");
        if (!State().Settings.Control_File_Given)
            runtime::Write_List(Console_Unit, " => The dialogue asks for no cell: reflections given by their indices need"
                                              " a .hkm file with CELL (hklmerge code) or the window front end hklmergew");
        Stop_Run();
    }
}

void Require_Cell_And_Wavelength() {
    Require_Cell();
    if (!State().Settings.Wave_Given) {
        runtime::Write_List(Console_Unit, " => WAVELENGTH not GIVEN! Modify your input file.");
        Stop_Run();
    }
}

// Format 0: (3i4,2f8.2), ended by 0 0 0.
void Read_Format_0() {
    Hklmerge_State& state = State();
    Require_Cell_And_Wavelength();
    Vec3<int>& h = state.Work.Ihkl_Read;
    Record_Values v;
    while (Next_Line()) {
        if (!runtime::Read(state.Work.Line_Buffer, "(3i4,2f8.2)", h[0], h[1], h[2], v.Intensity, v.Sigma).ok()) break;
        if (h[0] == 0 && h[1] == 0 && h[2] == 0) break;
        Keep(v, Index_Rule::Integer_Read, Two_Theta_Rule::Computed, Intensity_Rule::Floor);
    }
}

// The five values of a line that starts with five plain numbers separated by blanks, converted
// as the list-directed read converts them; false for any other line (commas, slashes, repeats,
// quotes, fewer values, a value that is not a number), which the list-directed read then takes.
bool Read_Plain_Line(std::string_view line, Vec3<float>& h, float& intensity, float& sigma) {
    std::array<std::string_view, 5> values;
    std::size_t at = 0;
    for (std::string_view& value : values) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        value = line.substr(start, at - start);
    }
    return runtime::Read_List_Value(values[0], h[0]) && runtime::Read_List_Value(values[1], h[1]) &&
           runtime::Read_List_Value(values[2], h[2]) && runtime::Read_List_Value(values[3], intensity) &&
           runtime::Read_List_Value(values[4], sigma);
}

// Format 1: h k l I sigma in free format; a record may run over several lines (blank lines
// between its values hold none and are not kept in the record text).
void Read_Format_1() {
    Hklmerge_State& state = State();
    Require_Cell_And_Wavelength();
    Vec3<float>& h = state.Work.Hkl_Read;
    Record_Values v;
    std::string record;
    for (;;) {
        record.clear();
        bool read = false;
        while (Next_Line()) {
            if (Blank(state.Work.Line_Buffer)) continue;
            if (record.empty() && Read_Plain_Line(state.Work.Line_Buffer, h, v.Intensity, v.Sigma)) {
                read = true;
                break;
            }
            if (!record.empty()) record.push_back('\n');
            record += state.Work.Line_Buffer;
            const runtime::Io_Result r = runtime::Read_List(record, h[0], h[1], h[2], v.Intensity, v.Sigma);
            if (r.ok()) {
                read = true;
                break;
            }
            if (!r.end_of_file()) break;
        }
        if (!read) return;
        Keep(v, Index_Rule::Real_Read_Recheck, Two_Theta_Rule::Computed, Intensity_Rule::Floor);
    }
}

// Format 2: two lines per reflection, the second not interpreted.
void Read_Format_2() {
    Require_Cell_And_Wavelength();
    Record_Values v;  // the angles gamma, nu, phi in Angle_2 to Angle_4
    while (Next_Line()) {
        if (!runtime::Read(State().Work.Line_Buffer, "(i6,3f7.3,2f10.2,3f8.2)", v.Numor, v.Hkl[0], v.Hkl[1], v.Hkl[2],
                           v.Intensity, v.Sigma, v.Angle_2, v.Angle_3, v.Angle_4)
                 .ok())
            break;
        Keep(v, Index_Rule::Real_Read, Two_Theta_Rule::Computed, Intensity_Rule::Replace);
        if (!Next_Line()) break;
    }
}

[[noreturn]] void Stop_Header_Error(std::string_view what) {
    Stop_With_Message(" => Error reading the header of the reflection file " + State().Settings.Input_File_Name + ": " +
                      std::string(what));
}

// Format 3: title, record format, wavelength, then the records in that format.
void Read_Format_3() {
    Hklmerge_State& state = State();
    if (!Next_Line()) Stop_Header_Error("no title line");
    if (!Next_Line()) Stop_Header_Error("no format line");
    const std::string format(Trim_Right(Buffer_Line()));
    if (!Next_Line()) Stop_Header_Error("no wavelength line");
    if (!runtime::Read_List(state.Work.Line_Buffer, state.Settings.Wavelength).ok()) Stop_Header_Error("no wavelength");
    const Two_Theta_Rule two_theta = Two_Theta_If_Known();
    if (two_theta == Two_Theta_Rule::Computed && !(state.Settings.Wavelength > 0.0f))
        Stop_Header_Error("the wavelength must be positive");
    Vec3<int>& h = state.Work.Ihkl_Read;
    int code = 0;
    Record_Values v;
    while (Next_Line()) {
        if (!runtime::Read(state.Work.Line_Buffer, format, h[0], h[1], h[2], v.Intensity, v.Sigma, code, v.Two_Theta,
                           v.Angle_2, v.Angle_3, v.Angle_4)
                 .ok())
            break;
        Keep(v, Index_Rule::Integer_Read, two_theta, Intensity_Rule::Replace);
    }
}

// Format 4: (i6,3i4,2f10.2,4f8.2), ended by a numor of 0.
void Read_Format_4() {
    Hklmerge_State& state = State();
    const Two_Theta_Rule two_theta = Two_Theta_If_Known();
    Vec3<int>& h = state.Work.Ihkl_Read;
    Record_Values v;  // theta, omega, chi, phi in Two_Theta and Angle_2 to Angle_4
    while (Next_Line()) {
        if (!runtime::Read(state.Work.Line_Buffer, "(i6,3i4,2f10.2,4f8.2)", v.Numor, h[0], h[1], h[2], v.Intensity, v.Sigma,
                           v.Two_Theta, v.Angle_2, v.Angle_3, v.Angle_4)
                 .ok())
            break;
        if (v.Numor == 0) break;
        Keep(v, Index_Rule::Integer_Read, two_theta, Intensity_Rule::Replace);
    }
}

// Formats 5, 6 and 9: numor, real indices, I, sigma, theta, omega, chi, phi in a fixed layout.
void Read_Angles_Format(std::string_view format) {
    const Two_Theta_Rule two_theta = Two_Theta_If_Known();
    Record_Values v;  // theta, omega, chi, phi in Two_Theta and Angle_2 to Angle_4
    while (Next_Line()) {
        if (!runtime::Read(State().Work.Line_Buffer, format, v.Numor, v.Hkl[0], v.Hkl[1], v.Hkl[2], v.Intensity, v.Sigma,
                           v.Two_Theta, v.Angle_2, v.Angle_3, v.Angle_4)
                 .ok())
            break;
        Keep(v, Index_Rule::Real_Read, two_theta, Intensity_Rule::Replace);
    }
}

// Format 5: the layout is chosen by column 25 of the first line, which is then read again.
void Read_Format_5() {
    Hklmerge_State& state = State();
    if (!Next_Line()) return;
    const std::string_view first = Buffer_Line();
    const bool blank_25 = first.size() < 25 || first[24] == ' ';
    state.Work.Reader_Format = blank_25 ? "(i6,3f6.2,f8.0,f4.0,4f8.2)" : "(i6,3f7.3,2f10.2,4f8.2)";
    runtime::Rewind(Input_Unit);
    state.Work.Line_Number = 0;
    Read_Angles_Format(state.Work.Reader_Format);
}

// Format 8: flipping ratios, (i8,6f8.3,2f10.2).
void Read_Format_8() {
    Require_Cell_And_Wavelength();
    Record_Values v;  // omega in Angle_2, gamma in Angle_4, nu in Angle_3, the ratio as the intensity
    while (Next_Line()) {
        if (!runtime::Read(State().Work.Line_Buffer, "(i8,6f8.3,2f10.2)", v.Numor, v.Hkl[0], v.Hkl[1], v.Hkl[2], v.Angle_2,
                           v.Angle_4, v.Angle_3, v.Intensity, v.Sigma)
                 .ok())
            break;
        Keep(v, Index_Rule::Real_Read_No_Kvec, Two_Theta_Rule::Computed, Intensity_Rule::Replace);
    }
}

void Copy_To_Int(std::string_view line) { runtime::Write(Int_Unit, "(a)", runtime::Fixed(line, int(Line_Length))); }

// The header of an SXD file up to its records, copied to the .int file; false when the file
// ends before its record format.
bool Read_Sxd_Header() {
    Hklmerge_State& state = State();
    for (;;) {
        if (!Next_Line()) return false;
        const std::string_view line = Buffer_Line();
        Copy_To_Int(line);
        if (!line.empty() && line[0] == '(') {
            state.Work.Reader_Format = std::string(Trim_Right(line).substr(0, Reader_Format_Length));
            break;
        }
    }
    if (!Next_Line()) return false;
    Copy_To_Int(Buffer_Line());
    if (!state.Settings.Kvec_Given) return true;
    if (!Next_Line()) Stop_Header_Error("no number of propagation vectors");
    Copy_To_Int(Buffer_Line());
    int nk = 0;
    if (!runtime::Read_List(Buffer_Line(), nk).ok()) Stop_Header_Error("the number of propagation vectors");
    if (nk < 0 || nk > Max_Kvectors)
        Stop_Header_Error("the number of propagation vectors must lie between 0 and " + std::to_string(Max_Kvectors));
    state.Work.Kvec_Count = nk;
    for (int j = 1; j <= nk; ++j) {
        if (!Next_Line()) Stop_Header_Error("propagation vector " + std::to_string(j) + " missing");
        Copy_To_Int(Buffer_Line());
        int number = 0;
        Vec3<float> k{};
        if (runtime::Read_List(Buffer_Line(), number, k).ok()) state.Work.Kvec_List[std::size_t(j)] = k;
    }
    return true;
}

// Format 7: SXD data in the format of its own header, with or without a propagation vector.
void Read_Format_7() {
    Hklmerge_State& state = State();
    Require_Cell();
    if (!Read_Sxd_Header()) return;
    const bool kvec = state.Settings.Kvec_Given;
    if (kvec) state.Settings.Real_Indices = true;
    Reflection_Table& t = state.Reflections;
    Vec3<int>& h = state.Work.Ihkl_Read;
    int ivk = 0, code = 0;
    Record_Values v;
    float lambda = 0.0f, tt = 0.0f, absorption = 0.0f, tbar = 0.0f;
    while (Next_Line()) {
        const std::string_view line = Buffer_Line();
        if (!line.empty() && (line[0] == '#' || line[0] == '!')) {
            Copy_To_Int(line);
            continue;
        }
        const runtime::Io_Result r =
            kvec ? runtime::Read(line, state.Work.Reader_Format, h[0], h[1], h[2], ivk, v.Intensity, v.Sigma, code, lambda,
                                 tt, absorption, tbar)
                 : runtime::Read(line, state.Work.Reader_Format, h[0], h[1], h[2], v.Intensity, v.Sigma, code, lambda, tt,
                                 absorption, tbar);
        if (!r.ok()) break;
        if (h[0] == 0 && h[1] == 0 && h[2] == 0 && (!kvec || ivk == 0)) break;
        if (kvec && (ivk < 0 || ivk > Max_Kvectors))
            Stop_With_Message(" => Propagation vector number outside 0 to " + std::to_string(Max_Kvectors) +
                              " in the line: " + std::string(Trim_Right(line)));
        const int i = Next_Slot();
        t.Kvec_Index[i] = kvec ? ivk : 0;
        t.Sxd_Code[i] = code;
        t.Sxd_Lambda[i] = lambda;
        t.Sxd_Two_Theta[i] = tt;
        t.Sxd_Absorption[i] = absorption;
        t.Sxd_Tbar[i] = tbar;
        Keep_At(i, v, Index_Rule::Satellite_Sum, Two_Theta_Rule::Sin_Theta_Over_Lambda, Intensity_Rule::Floor);
    }
}

}  // namespace

void Require_Cell_Before_Reading() {
    switch (State().Settings.Hkl_Type) {
        case 0: case 1: case 2: case 7: case 8: Require_Cell(); break;
        default: break;
    }
}

void Read_Reflection_File() {
    State().Work.Line_Number = 0;
    State().Work.Last_Line.clear();
    // No record of any format is longer: a longer line stops the run as soon as it passes the
    // limit, before more of it is read.
    runtime::Set_Line_Limit(Input_Unit, Max_Reflection_Line_Length);
    switch (State().Settings.Hkl_Type) {
        case 0: Read_Format_0(); break;
        case 1: Read_Format_1(); break;
        case 2: Read_Format_2(); break;
        case 3: Read_Format_3(); break;
        case 4: Read_Format_4(); break;
        case 5: Read_Format_5(); break;
        case 6: Read_Angles_Format("(i4,3f6.2,2f10.2,4f8.2)"); break;
        case 7: Read_Format_7(); break;
        case 8: Read_Format_8(); break;
        case 9: Read_Angles_Format("(i6,3f10.4,2f10.2,4f8.2)"); break;
        default: break;
    }
}

}  // namespace Hklmerge
