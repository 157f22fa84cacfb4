// hklmergew: the .hkm control file read into the record and written back line by line.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace Hklmergew {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

// A text field of the record: cut to its width, kept without trailing blanks.
std::string Field(std::string_view text, std::size_t length) { return std::string(Trim_Right(text.substr(0, length))); }

// The line from its column `column` (1-based) on; empty when the line is shorter.
std::string_view From_Column(std::string_view line, std::size_t column) {
    return line.size() >= column ? line.substr(column - 1) : std::string_view();
}

void Fail(std::string_view message) {
    LTMD_Messages::Show_Error_Box(message);
    Reduction_Part().Command_Status = -1;
}

// INPFIL and OUTFIL: the text after the first blank of the line, inner blanks kept.
std::string After_First_Blank(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    return Field(Trim_Blanks(line.substr(blank + 1)), File_Length);
}

// Values read in free format; a failed read leaves the values read before it stored.
template <class... T>
bool Read_Values(std::string_view text, T&... targets) {
    return runtime::Read_List(text, targets...).ok();
}

// EPSIL and WARN never pass through the form, so they are written back as they were read: in
// F12.4 where that text reads back as the value, else with nine significant digits in exponent
// form (WARN 1e9 would otherwise become asterisks, EPSIL 0.00005 would become 0.0001).
std::string Kept_Value_Text(float value) {
    const std::string fixed = runtime::Format("(f12.4)", value);
    return Reads_Back(fixed, value) ? fixed : runtime::Format("(es16.8)", value);
}

// One line of the top level (`whole` is the same line left-adjusted and not cut at the line
// length); false when reading must stop.
bool Apply_Line(int unit, std::string_view line, std::string_view whole) {
    Reduction_Setup& s = Reduction_Part().Job_Setup;
    std::string key = LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, 5));
    key.resize(5, ' ');
    const std::string_view column_6 = From_Column(line, 6);
    const std::string_view column_7 = From_Column(line, 7);
    if (key == "TITLE") {
        s.Title = Field(Trim_Left(column_6), Title_Length);
    } else if (key == "INPFI") {
        // A file name takes 256 characters, as hklmerge reads it, beyond the 132 of other lines.
        s.Input_File = After_First_Blank(whole);
    } else if (key == "OUTFI") {
        s.Output_Code = After_First_Blank(whole);
    } else if (key == "KVEC ") {
        if (!Read_Values(column_6, s.Propagation_Vector)) {
            Fail("Error reading the propagation vector!");
            return false;
        }
        s.Propagation_Vector_Given = true;
    } else if (key == "TRANS") {
        const std::size_t blank = line.find(' ');
        Read_Values(blank == std::string_view::npos ? std::string_view() : line.substr(blank), s.Transformation);
        s.Transformation_Given = true;
    } else if (key == "SCALE") {
        Read_Values(column_7, s.Scale);
        s.Scale_Given = true;
    } else if (key == "SPGR ") {
        s.Space_Group = Field(Trim_Left(column_6), Space_Group_Length);
    } else if (key == "EPSIL") {
        Read_Values(column_7, s.Epsilon);
        s.Epsilon_Given = true;
    } else if (key == "NFRDL") {
        s.Friedel = false;
    } else if (key == "CELL ") {
        Read_Values(column_6, s.Cell_Lengths, s.Cell_Angles);
        s.Cell_Given = true;
    } else if (key == "WAVE ") {
        Read_Values(column_6, s.Wavelength);
        s.Wavelength_Given = true;
    } else if (key == "HKL_T") {
        Read_Values(column_6, s.Data_Format);
    } else if (key == "WARN ") {
        // Read from column 6, where hklmerge reads it, so that the line is written back as it
        // was; a value that cannot be read is not written back.
        s.Warning_Threshold_Given = Read_Values(column_6, s.Warning_Threshold);
    } else if (key == "STATI") {
        // hklmerge's error-propagation sigmas: not on the form, but kept so that a rewrite does
        // not change how the data are reduced.
        s.Statistics_Mode = true;
    } else if (key == "POWDE") {
        s.Powder = true;
    } else if (key == "TWIN ") {
        s.Number_Of_Domains = 0;
        if (!Read_Twin_Law_Block(unit)) return false;
        s.Twin = true;
    } else if (key == "DOMAI") {
        s.Average_K_Domains = true;
    }
    return true;
}

bool Twin_Item_Values(std::string_view item, std::string_view values, Mat3<float>& target) {
    if (Read_Values(values, target)) return true;
    Fail("Error reading the TWIN law file, item: " + std::string(item));
    return false;
}

}  // namespace

void Clear_Reduction_Setup() {
    Reduction_Part().Code.clear();
    Reduction_Part().File_Name.clear();
    Reduction_Part().Job_Setup = Reduction_Setup{};
    Reduction_Part().Job_Setup.Friedel = true;
}

bool Read_Twin_Law_Block(int unit) {
    Reduction_Setup& s = Reduction_Part().Job_Setup;
    std::string raw;
    while (runtime::Read_Line(unit, raw).ok()) {
        const std::string cut = Cut(raw, Line_Length);
        const std::string_view line = Trim_Left(cut);
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        // The item's content ends before the first "!" of the line, else at its last non-blank.
        const std::size_t bang = line.find('!');
        const std::string_view content = bang == std::string_view::npos ? Trim_Right(line) : line.substr(0, bang);
        const std::string_view item = line.substr(0, 8);
        const std::string_view values = From_Column(content, 9);
        if (item == "TWIN_nam") {
            // Columns 9 on as they stand, "!" comment included; the blank that the writer puts
            // after the item word is not taken into the name, so a rewrite adds none.
            s.Twin_Name = Field(Trim_Left(From_Column(line, 9)), Twin_Name_Length);
        } else if (item == "TWIN_typ") {
            if (!Read_Values(values, s.Twin_Type)) {
                Fail("Error reading the TWIN law file, item: TWIN_typ");
                return false;
            }
            if (s.Twin_Type < 1 || s.Twin_Type > 3) {
                Fail("Illegal TWIN_typ: It should be 1,2 or 3!");
                return false;
            }
        } else if (item == "TWIN_trf") {
            s.UB_Transformation_Given = true;
            if (!Twin_Item_Values("TWIN_trf", values, s.UB_Transformation)) return false;
        } else if (item == "TWIN_mat") {
            // The record holds 24 domains, as hklmerge does; a 25th matrix is refused rather
            // than dropped from the file at the next save.
            if (s.Number_Of_Domains >= Max_Domains) {
                Fail("Too many TWIN_mat items: a twin law holds at most 24 domains!");
                return false;
            }
            ++s.Number_Of_Domains;
            if (!Twin_Item_Values("TWIN_mat", values, s.Twin_Matrices[std::size_t(s.Number_Of_Domains - 1)]))
                return false;
        } else if (item == "TWIN_ubm") {
            s.UB_Matrix_Given = true;
            if (!Twin_Item_Values("TWIN_ubm", values, s.UB_Matrix)) return false;
        } else if (item == "TWIN_mac") {
            s.Diffractometer = Field(Trim_Left(values), Diffractometer_Length);
        } else if (item == "TWIN_spg") {
            s.Twin_Space_Group_Given = true;
            s.Twin_Space_Group = Field(Trim_Left(values), Twin_Space_Group_Length);
        } else if (item == "TWIN_end") {
            break;
        }
    }
    return true;
}

void Read_Reduction_File() {
    if (!runtime::File_Exists(Reduction_Part().File_Name)) {
        Fail("Cannot Found the Input Hklmerge File!");
        return;
    }
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, Reduction_Part().File_Name).ok()) {
        Fail("Open procedure was impossible for the Input Hklmerge File!");
        return;
    }
    std::string raw;
    while (runtime::Read_Line(unit, raw).ok()) {
        const std::string cut = Cut(raw, Line_Length);
        const std::string_view line = Trim_Left(cut);
        if (Trim_Right(line).empty()) continue;
        if (line[0] == '!') {
            Reduction_Part().Job_Setup.Comment_Lines.emplace_back(Trim_Right(Trim_Left(raw)));
            continue;
        }
        if (!Apply_Line(unit, line, Trim_Left(raw))) break;
    }
    runtime::Close(unit);
}

std::vector<std::string> Reduction_File_Lines(const Reduction_Setup& s, std::string_view code) {
    std::vector<std::string> lines;
    const auto trimmed = [](std::string_view text) { return std::string(Trim_Right(text)); };
    lines.push_back("TITLE " + trimmed(s.Title));
    lines.push_back("INPFIL " + trimmed(s.Input_File));
    lines.push_back("OUTFIL " + trimmed(code));
    // Numbers in their fixed fields, or with the digits that keep them as read (Fixed_Values_Text).
    if (s.Cell_Given) lines.push_back("CELL " + Fixed_Values_Text(s.Cell_Lengths, 12, 6) + Fixed_Values_Text(s.Cell_Angles, 12, 4));
    if (!Trim_Right(s.Space_Group).empty()) lines.push_back("SPGR " + trimmed(s.Space_Group));
    if (s.Wavelength_Given) lines.push_back("WAVE " + Fixed_Values_Text(std::span(&s.Wavelength, 1), 12, 5));
    lines.push_back("HKL_T " + runtime::Format("(i4)", s.Data_Format));
    if (s.Transformation_Given) lines.push_back("TRANSF " + Matrix_Text(s.Transformation, 12, 4));
    if (!s.Friedel) lines.push_back("NFRDL ");
    if (s.Scale_Given) lines.push_back("SCALE " + Kept_Text(s.Scale, "(g12.4)"));
    if (s.Powder) lines.push_back("POWDER ");
    if (s.Epsilon_Given) lines.push_back("EPSIL " + Kept_Value_Text(s.Epsilon));
    if (s.Warning_Threshold_Given) lines.push_back("WARN " + Kept_Value_Text(s.Warning_Threshold));
    if (s.Statistics_Mode) lines.push_back("STATI ");
    if (s.Propagation_Vector_Given) lines.push_back("KVEC " + Fixed_Values_Text(s.Propagation_Vector, 12, 4));
    if (s.Average_K_Domains) lines.push_back("DOMAIN ");
    if (s.Twin) {
        lines.push_back("TWIN ");
        lines.push_back("TWIN_nam " + trimmed(s.Twin_Name));
        lines.push_back("TWIN_typ " + runtime::Format("(i4)", s.Twin_Type));
        if (s.UB_Transformation_Given) lines.push_back("TWIN_trf " + Matrix_Text(s.UB_Transformation, 12, 4));
        const int domains = std::clamp(s.Number_Of_Domains, 0, Max_Domains);
        for (int n = 0; n < domains; ++n)
            lines.push_back("TWIN_mat " + Matrix_Text(s.Twin_Matrices[std::size_t(n)], 12, 4));
        if (s.UB_Matrix_Given) lines.push_back("TWIN_ubm " + Matrix_Text(s.UB_Matrix, 12, 4));
        lines.push_back("TWIN_mac " + trimmed(s.Diffractometer));
        if (s.Twin_Space_Group_Given && !Trim_Right(s.Twin_Space_Group).empty())
            lines.push_back("TWIN_spg " + trimmed(s.Twin_Space_Group));
        lines.push_back("TWIN_end ");
    }
    // The comment lines follow the three lines hklmerge takes by their position.
    std::vector<std::string> comments;
    for (const std::string& comment : s.Comment_Lines) comments.push_back(trimmed(comment));
    lines.insert(lines.begin() + 3, comments.begin(), comments.end());
    return lines;
}

void Write_Reduction_File() {
    runtime::Whole_File out;
    bool written = out.Open(Reduction_Part().File_Name);
    // The output code the file gave stays on its OUTFIL line (the form has no field for it); a
    // form without one writes its own code.
    const Reduction_Setup& s = Reduction_Part().Job_Setup;
    const std::string code(Trim_Right(s.Output_Code).empty() ? Reduction_Part().Code : s.Output_Code);
    if (written) {
        for (const std::string& line : Reduction_File_Lines(s, code))
            if (!out.Check(runtime::Write_Line(out.Unit(), line))) break;
        written = out.Commit();
    }
    if (written) return;
    // The file on disk is as it was; the form keeps what was typed, so the person can save
    // elsewhere (status 1: the program goes on).
    LTMD_Messages::Show_Error_Box("Save procedure was impossible for the Input Hklmerge File!");
    Reduction_Part().Command_Status = 1;
}

std::string Output_Code_For(std::string_view code) {
    const std::string control = std::string(Trim_Right(code)) + ".hkm";
    const int unit = runtime::Free_Unit();
    if (unit > 0 && runtime::File_Exists(control) && runtime::Open(unit, control).ok()) {
        std::string line;
        int number = 0;
        while (number < 3 && runtime::Read_Line(unit, line).ok()) ++number;
        runtime::Close(unit);
        if (number == 3) return Field(Trim_Left(From_Column(Cut(line, 6 + File_Length), 7)), File_Length);
    }
    if (!Trim_Right(Reduction_Part().Job_Setup.Output_Code).empty()) return std::string(Trim_Right(Reduction_Part().Job_Setup.Output_Code));
    return std::string(Trim_Right(code));
}

}  // namespace Hklmergew
