// extincto: dialog 102, the conditions of the check, and the copying between record and dialog.
#include <array>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/ui/extincto_program.hpp"
#include "tools/extincto/ui/extincto_ui_internal.hpp"

namespace Extincto {

namespace {

using Gui::Control_Kind;

// Largest value the intensity limits accept (the largest single-precision real).
inline constexpr double Largest_Real = 3.4028e38;

Gui::Control Label(int number, const std::string& text, int row, int column, int span = 1) {
    return Gui::Make_Control(number, Control_Kind::Label, text, row, column, span);
}

Gui::Control Field_Of(int number, Control_Kind kind, int row, int column, int span = 1,
                      const std::string& format = {}, const std::string& initial = {}) {
    Gui::Control c = Gui::Make_Control(number, kind, {}, row, column, span);
    c.format = format;
    c.default_value = initial;
    return c;
}

// Read_Check_Dialog passes npos for the code and the reflection file, because it has to measure
// the text as typed before it accepts it. The other texts are asked for at their stored width.
std::string Field_Text(int control, std::size_t width) {
    return Stored_Text(Gui::Get_Text(Check_Dialog, control).value, width);
}

void Put_Real(int control, float value, const std::string& format = {}) {
    Gui::Put_Real(Check_Dialog, control, double(value), format);
}

}  // namespace

// Builds the table that Extincto_Dialog registers once. The Label and Field_Of calls give row,
// column and span in that order. Labels that are enabled and disabled with their field have a
// named number in Field; the rest carry plain numbers.
Gui::Dialog_Table Check_Dialog_Table() {
    Gui::Dialog_Table t;
    t.number = Check_Dialog;
    t.title = Program_Caption;
    t.default_button = Field::Run;
    auto& c = t.controls;
    // The frames of the three groups are headings spanning their rows.
    c.push_back(Label(1007, "General Information", 1, 1, 6));
    c.push_back(Label(1016, "CodeFile:", 2, 1));
    c.push_back(Field_Of(Field::Code, Control_Kind::Text, 2, 2, 2));
    c.push_back(Label(1017, "Title:", 3, 1));
    c.push_back(Field_Of(Field::Title, Control_Kind::Text, 3, 2, 5));
    c.push_back(Label(1019, "Cell Parameters:", 4, 1));
    c.push_back(Field_Of(Field::Cell, Control_Kind::Text, 4, 2, 5));
    c.push_back(Label(1021, "Lambda:", 5, 1));
    c.push_back(Field_Of(Field::Wavelength, Control_Kind::Real, 5, 2, 1, "(F12.4)", "0.0000"));
    c.push_back(Label(1004, "Crystallographic System:", 5, 3));
    Gui::Control system = Field_Of(Field::Crystal_System, Control_Kind::Combo, 5, 4, 1, {}, "1");
    // The position of an item is its meaning: Read_Check_Dialog turns items 1 to 6 into the
    // entries 0 to 5 of Crystal_System_Letters. The blank seventh item stands for no system and is
    // stored as ' '. Reordering this list means reordering the letters.
    system.items = {"Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal/Rombohedral", "Hexagonal", "Cubic", " "};
    c.push_back(system);
    Gui::Control centred = Gui::Make_Control(Field::Centred, Control_Kind::Check, "Check centred lattices", 5, 5, 2);
    centred.default_value = "1";
    c.push_back(centred);

    c.push_back(Label(1001, "Reflection File", 6, 1, 6));
    c.push_back(Label(1025, "File:", 7, 1));
    c.push_back(Field_Of(Field::Reflection_File, Control_Kind::Text, 7, 2, 4));
    c.push_back(Gui::Make_Control(Field::Browse, Control_Kind::Push_Button, "Browse...", 7, 6));
    c.push_back(Label(1023, "Format:", 8, 1));
    Gui::Control format = Field_Of(Field::Format, Control_Kind::Combo, 8, 2, 2, {}, "1");
    // Items 1 to 3 are hkl_kind 0 to 2 and item 4 is powder data. Fill_Check_Dialog,
    // Read_Check_Dialog and Format_Changed all rely on this order, and so does Read_Single_Crystal
    // through hkl_kind.
    format.items = {"Single Crystal (Shelx Format)", "Single Crystal (Free Format)", "Single Crystal (CIF format)",
                    "Integrated Intensities (Powder data)"};
    c.push_back(format);

    c.push_back(Label(1014, "Setting Parameters", 9, 1, 6));
    c.push_back(Label(1013, "Intensity observed Def. (% Max. Intensity):", 10, 1, 1));
    Gui::Control threshold = Field_Of(Field::Threshold, Control_Kind::Real, 10, 2, 1, "(F8.2)", "0.00");
    // The upper limit lies just below the largest float, so a value within the limits still fits
    // when Read_Check_Dialog narrows it from double to float.
    threshold.minimum = 0.0;
    threshold.maximum = Largest_Real;
    c.push_back(threshold);
    c.push_back(Label(Field::Sigma_Label, "Intensities > n * Sigma (Intensities) :", 10, 3, 2));
    Gui::Control sigma = Field_Of(Field::N_Sigma, Control_Kind::Real, 10, 5, 1, "(F8.2)", "3.00");
    sigma.minimum = 0.0;
    sigma.maximum = Largest_Real;
    c.push_back(sigma);
    c.push_back(Label(Field::Angle_Label, "Max. Scattering Variable:", 11, 1));
    c.push_back(Field_Of(Field::Max_Angle, Control_Kind::Real, 11, 2, 1, "(F10.4)", "0.0000"));
    c.push_back(Label(Field::Fwhm_Label, "Min. FWHM distance between 2 adjacent reflections:", 11, 3, 2));
    c.push_back(Field_Of(Field::Fwhm_Distance, Control_Kind::Real, 11, 5, 1, "(F10.4)", "0.0000"));

    c.push_back(Gui::Make_Control(Field::Run, Control_Kind::Push_Button, "Run", 2, 7));
    c.push_back(Gui::Make_Control(Field::Exit, Control_Kind::Push_Button, "Exit", 3, 7));
    c.push_back(Gui::Make_Control(Field::Help, Control_Kind::Push_Button, "Help", 4, 7));
    return t;
}

// The enabled fields of a format: the single-crystal sigma limit or the powder limits.
void Enable_Format_Fields(bool powder) {
    // Labels change state together with their fields, and the two groups are always opposite:
    // whatever the format, one is enabled and the other disabled.
    for (int control : {Field::Sigma_Label, Field::N_Sigma}) Gui::Set_Enabled(Check_Dialog, control, !powder);
    for (int control : {Field::Angle_Label, Field::Max_Angle, Field::Fwhm_Label, Field::Fwhm_Distance})
        Gui::Set_Enabled(Check_Dialog, control, powder);
}

// Copies Conditions into the loaded dialog, the reverse of Read_Check_Dialog. A condition that was
// not given is mostly skipped, so that its field keeps the default of the table. It also settles
// powder against hkl_kind, and so can change the record.
void Fill_Check_Dialog() {
    Extincto_Conditions& c = Conditions();
    const int d = Check_Dialog;
    Gui::Put_Text(d, Field::Code, c.code);
    Gui::Put_Text(d, Field::Title, c.title);
    // One length above 0.1 is enough to count as a cell. Without any, the field is left empty
    // rather than filled with six zeros, which would pass the count of six in Read_Check_Dialog.
    const bool cell_given = c.cell_lengths[0] > 0.1f || c.cell_lengths[1] > 0.1f || c.cell_lengths[2] > 0.1f;
    Gui::Put_Text(d, Field::Cell,
                  cell_given ? std::string(LTMD_Text_Utilities::Trim_Right(runtime::Format(
                                   "(3F8.4,3F8.3)", c.cell_lengths, c.cell_angles)))
                             : std::string());
    // A wavelength of 0.05 or less counts as not given, and the field stays at "0.0000".
    if (c.wavelength > 0.05f) Put_Real(Field::Wavelength, c.wavelength, "(F12.4)");
    // An item of 0 or less means that the letter has no place in the list; the selection then
    // stays at the default, item 1.
    if (const int item = Crystal_System_Item(c.crystal_system); item > 0) Gui::Put_Option(d, Field::Crystal_System, item);
    Gui::Put_Check(d, Field::Centred, c.centred_answer == 'Y' || c.centred_answer == 'y');
    Gui::Put_Text(d, Field::Reflection_File, c.hkl_file);
    // A single-crystal kind takes precedence over the powder flag of a keyword file.
    if (c.hkl_kind >= 0 && c.hkl_kind <= 2) {
        Gui::Put_Option(d, Field::Format, c.hkl_kind + 1);
        c.powder = false;
        Enable_Format_Fields(false);
        Put_Real(Field::N_Sigma, c.n_sigma);
    }
    // Reached with powder still set only when hkl_kind is outside 0 to 2, since the block above
    // clears the flag. With hkl_kind 2 and powder true, the dialog shows item 3, the CIF format.
    // If neither block applies, the format list keeps its default.
    if (c.powder) {
        Gui::Put_Option(d, Field::Format, 4);
        Enable_Format_Fields(true);
        Put_Real(Field::Max_Angle, c.max_angle);
        Put_Real(Field::Fwhm_Distance, c.fwhm_distance);
    }
    Put_Real(Field::Threshold, c.threshold);
}

// Copies the dialog into Conditions and reports a refusal through input_error, which the caller
// has to clear beforehand. The values are stored as they are read, so a refusal does not undo
// earlier ones: after "Bad Cell Parameters!" the new code and title are already in the record.
void Read_Check_Dialog() {
    Extincto_Conditions& c = Conditions();
    const int d = Check_Dialog;
    bool unreadable = false;
    // A field that cannot be read leaves its target at the previous value and only sets the flag.
    // The reading goes on, and one warning at the end covers all such fields.
    auto real = [&](int control, float& target) {
        const Gui::Field_Read<double> r = Gui::Get_Real(d, control);
        if (r.ok()) target = float(r.value);
        else unreadable = true;
    };
    // The code names the report and the file field the reflections: cut, either would name
    // another file, so a longer text is refused.
    const std::string code = Field_Text(Field::Code, std::string::npos);
    const std::string file = Field_Text(Field::Reflection_File, std::string::npos);
    // Tested before anything is stored, so a refusal here leaves Conditions untouched. A text of
    // exactly the permitted width passes.
    if (code.size() > Code_Width || file.size() > Hkl_File_Width) {
        LTMD_Messages::Show_Warning_Box("The code holds up to " + std::to_string(Code_Width) +
                                        " characters and the reflection file up to " + std::to_string(Hkl_File_Width) +
                                        ". Try again!");
        State().input_error = true;
        return;
    }
    c.code = code;
    c.title = Field_Text(Field::Title, Title_Width);
    const std::string cell = Field_Text(Field::Cell, Cell_Text_Width);
    // Room for a seventh number, so that a text of more than six is refused as well.
    std::array<float, 7> values{};
    std::array<int, 7> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(cell, values, integers, count);
    // Exactly six numbers are wanted, three lengths and then three angles. "5.4 5.4 12.1 90 90"
    // gives five and is refused, and the cell stored before stays in place.
    if (count != 6) {
        LTMD_Messages::Show_Error_Box("Bad Cell Parameters!");
        State().input_error = true;
        return;
    }
    c.cell_lengths = {values[0], values[1], values[2]};
    c.cell_angles = {values[3], values[4], values[5]};
    real(Field::Wavelength, c.wavelength);
    // The answer is kept in two forms, the letter that Condition_Lines prints and the flag
    // check_centred. They are set together so that the report agrees with the flag.
    const bool centred = Gui::Get_Check(d, Field::Centred).value;
    c.centred_answer = centred ? 'Y' : 'N';
    c.check_centred = centred;
    const int system = Gui::Get_Option(d, Field::Crystal_System).value;
    // Items count from 1 and the letters from 0: item 3, Tetragonal, takes entry 2. The range test
    // keeps the blank item, or no selection, from indexing past the six letters.
    c.crystal_system = system >= 1 && system <= 6 ? Crystal_System_Letters[std::size_t(system - 1)] : ' ';
    c.hkl_file = file;
    real(Field::Threshold, c.threshold);
    const int format = Gui::Get_Option(d, Field::Format).value;
    // Only the limits of the chosen format are read. Text left in a disabled field of the other
    // group therefore cannot stop the run.
    if (format >= 1 && format <= 3) {
        c.hkl_kind = format - 1;
        c.powder = false;
        real(Field::N_Sigma, c.n_sigma);
    } else if (format == 4) {
        c.powder = true;
        real(Field::Max_Angle, c.max_angle);
        real(Field::Fwhm_Distance, c.fwhm_distance);
    }
    // The file name is trimmed for this test, so a field holding only blanks is refused like an
    // empty one.
    if (unreadable || LTMD_Text_Utilities::Trim_Blanks(c.hkl_file).empty()) {
        LTMD_Messages::Show_Warning_Box("Please, Check your Input Information. Try again!");
        State().input_error = true;
    }
}

}  // namespace Extincto
