// Composing, splitting and classifying refinement codes, and the value/code grid cells.
#include "editor/refinement/refinement_codes.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/refinement/refinement_dialogs_state.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

namespace Editor {

using namespace Refinement_Model;

namespace {

// The parameter number of a code: its magnitude over ten, truncated, as the refinement program
// reads it (39.99 is factor 9.99 on parameter 3, not parameter 4).
long Truncated_Number(float c) { return static_cast<long>(std::fabs(c) / 10.0f); }

// Clamping keeps the loops below within the fixed phase records: a negative count gives 0 and so
// no iterations, and one above Max_Phases stops at the last record.
int Phase_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
int Pattern_Count(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

// Every code of the model in the scan order: atoms and propagation vectors of each phase, then
// of each pattern the profile codes of each phase and the pattern's own codes.
void For_Each_Model_Code(const Refinement_Job& job, const std::function<void(float)>& visit) {
    for (int n = 1; n <= Phase_Count(job); ++n) {
        // The span is looked up in Editor_Job() while the codes are read from job, so both must
        // have the same atom layout. First is used as a zero-based index here.
        const Phase_Atom_Span span = Phase_Atoms(Editor_Job(), n);
        for (int i = span.First; i < span.First + span.Count; ++i)
            for (float c : job.Atom[static_cast<std::size_t>(i)].Code) visit(c);
        const Phase_Record& ph = job.Phase[static_cast<std::size_t>(n - 1)];
        const int nvk = std::clamp(ph.Nvk, 0, Max_Operators);
        for (int v = 0; v < nvk; ++v)
            for (float c : ph.Propagation_Vector_Codes[static_cast<std::size_t>(v)]) visit(c);
    }
    for (int p = 1; p <= Pattern_Count(job); ++p) {
        const Pattern_Record& pat = job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)];
        for (int n = 1; n <= Phase_Count(job); ++n)
            for (float c : pat.Phase[static_cast<std::size_t>(n - 1)].Profile_Code) visit(c);
        for (float c : pat.Pattern_Code) visit(c);
    }
}

// The sign and factor of a code play no part: for d = 2 the codes 21.0, -20.5 and 29.9 all count,
// giving 3. Codes below 10 in magnitude have number 0 and are left out even for d = 0, so fixed
// quantities and plain 1 codes do not look like sharers of a parameter.
int Count_With_Number(const Refinement_Job& job, long d) {
    int count = 0;
    For_Each_Model_Code(job, [&](float c) {
        const long t = Truncated_Number(c);
        if (t != 0 && t == d) ++count;
    });
    return count;
}

// An unknown status gives -2, which lies below the -1 that Put_Status_Coloured_Cell still accepts
// as a colour, so the cell's colour is then left alone.
int Status_Colour(const std::string& status) {
    if (status == "refco") return Refco_Colour;
    if (status == "refin") return Refin_Colour;
    if (status == "fixed") return Fixed_Colour;
    return -2;
}

}  // namespace

// The sign of f moves to the whole code: p = 3 and f = -0.5 give -30.5. Splitting gets p and f
// back as long as |f| is below 10; p = 2 with f = 12 gives 32, which splits into number 3 and
// factor 2.
float Compose_Refinement_Code(int p, float f) {
    const float magnitude = 10.0f * static_cast<float>(p) + std::fabs(f);
    return f < 0.0f ? -magnitude : magnitude;
}

// Both results truncate towards zero, so they agree on where the number ends: -21.5 gives p = 2
// and factor -1.5, and 39.99 gives p = 3 and a factor of about 9.99. Rounding either one would
// push such a code to the next parameter.
void Split_Refinement_Code(float c, int& p, float& factor) {
    p = static_cast<int>(Truncated_Number(c));
    factor = c - 10.0f * std::trunc(c / 10.0f);
}

// The subtraction takes out the code itself, so c is expected to be stored in the job already; a
// result of 0 then means that no other quantity shares its number.
int Count_Code_Uses(float c) {
    const long d = Truncated_Number(c);
    if (d == 0) return -1;
    return Count_With_Number(Editor_Job(), d) - 1;
}

std::string Refinement_Code_Status(float c) {
    if (std::fabs(c) <= 0.001f) return "fixed";
    if (std::fabs(1.0f - std::fabs(c)) <= 0.001f) return "refin";
    const long d = Truncated_Number(c);
    if (d == 0) return "refin";
    return Count_With_Number(Editor_Job(), d) >= 2 ? "refco" : "refin";
}

// These helpers take column before row, whereas the Gui calls take row before column; keep the
// swap when adding calls.
void Put_Status_Coloured_Cell(int dialog, int grid, int column, int row, float value, const std::string& status,
                              const std::string& format) {
    const int colour = Status_Colour(status);
    if (colour >= -1) Gui::Set_Cell_Colour(dialog, grid, row, column, colour, -1);
    Gui::Put_Cell_Real(dialog, grid, row, column, value, format);
}

void Put_Value_And_Code_Cells(int dialog, int grid, int column, int row, float value, const std::string& status,
                              const std::string& format) {
    Put_Status_Coloured_Cell(dialog, grid, column, row, value, status, format);
    // A "refco" quantity is refined too, so every status but "fixed" ticks the box.
    Gui::Put_Cell_Check(dialog, grid, row, column + 1, status != "fixed");
}

// Judges the code by itself, without scanning the model, so a shared parameter number is shown as
// "refin" here and not as "refco".
void Put_Value_And_Code_Cells_Plain(int dialog, int grid, int column, int row, float value, float code,
                                    const std::string& format) {
    const std::string status = std::fabs(code) < 0.001f ? "fixed" : "refin";
    Put_Value_And_Code_Cells(dialog, grid, column, row, value, status, format);
}

// A box that cannot be read leaves code untouched. Ticking keeps an existing number and factor,
// but clearing drops them: 21 becomes 0, and ticking again gives 1.
void Get_Code_Check_Box(int dialog, int grid, int column, int row, float& code) {
    const Gui::Field_Read<bool> ticked = Gui::Get_Cell_Check(dialog, grid, row, column);
    if (!ticked.ok()) return;
    if (!ticked.value) code = 0.0f;
    else if (std::fabs(code) < 0.001f) code = 1.0f;
}

void Code_Check_Box_Changed(const Gui::Message& message, int n, const std::string& format) {
    if (message.kind != Gui::Message_Kind::Field_Changed || n < 1) return;
    const int column = static_cast<int>(message.x);
    const int row = static_cast<int>(message.y);
    // With n = 2 the boxes sit in columns 2, 4, 6 and so on, each one right of its value.
    // Requiring column 2 or higher keeps column - 1 a valid cell.
    if (column < 2 || row < 1 || column % n != 0) return;
    // Only a check box toggles a code: another cell of that column (an integer beside the
    // value/code pairs) leaves the row as typed.
    if (!Gui::Get_Cell_Check(message.dialog, message.value, row, column).ok()) return;
    Get_Code_Check_Box(message.dialog, message.value, column, row, Refinement_Part().Current_Code);
    // Clearing first makes the error test below speak for this read and not for an earlier one.
    Gui::Clear_Grid_Error();
    const Gui::Field_Read<double> value = Gui::Get_Cell_Real(message.dialog, message.value, row, column - 1);
    if (!value.ok() || Gui::Grid_Last_Error()) return;
    Refinement_Part().Current_Value = static_cast<float>(value.value);
    Refinement_Part().Current_Status = Refinement_Code_Status(Refinement_Part().Current_Code);
    Put_Value_And_Code_Cells(message.dialog, message.value, column - 1, row, Refinement_Part().Current_Value, Refinement_Part().Current_Status, format);
}

int Build_Refined_Parameter_List(const Refinement_Job& job, const std::string& key) {
    std::string k;
    // The cast to unsigned char is needed because tolower is undefined for negative character
    // values.
    for (char c : key.substr(0, 2)) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int group = -1;
    if (k == "gl") group = Group_Global;
    else if (k == "xl") group = Group_Atoms;
    else if (k == "pa") group = Group_Profile;
    else if (k == "nv") group = Group_Kvectors;
    // An unknown or empty key leaves before any list is touched; past this point group is a valid
    // index into the lists.
    if (group < 0) return 0;

    // Walks the group's codes in its visiting order, naming each refined one when names is set.
    auto walk = [&](std::vector<std::string>* names) {
        int count = 0;
        auto take = [&](float c, const std::function<void(std::string&)>& name_of) {
            // Codes without a parameter number are skipped, so a quantity with code 1 is refined
            // but not listed. Two quantities sharing number 2 give two entries.
            if (Truncated_Number(c) == 0) return;
            ++count;
            if (names) {
                std::string name;
                name_of(name);
                names->push_back(name);
            }
        };
        switch (group) {
        case Group_Global:
            for (int p = 1; p <= Pattern_Count(job); ++p)
                for (int i = 1; i <= Pattern_Parameter_Slots; ++i)
                    take(job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)].Pattern_Code[static_cast<std::size_t>(i - 1)],
                         [&](std::string& s) { Pattern_Parameter_Name(Editor_Job(), i, p, s); });
            break;
        case Group_Atoms:
            for (int n = 1; n <= Phase_Count(job); ++n) {
                const Phase_Atom_Span span = Phase_Atoms(Editor_Job(), n);
                // Here a counts from 1, as Atom_Parameter_Name is given it: First = 4 and Count =
                // 3 give a = 5 to 7, which read atoms 4 to 6.
                for (int a = span.First + 1; a <= span.First + span.Count; ++a)
                    for (int m = 1; m <= Atom_Parameter_Slots; ++m)
                        take(job.Atom[static_cast<std::size_t>(a - 1)].Code[static_cast<std::size_t>(m - 1)],
                             [&](std::string& s) { Atom_Parameter_Name(Editor_Job(), a, m, n, s); });
            }
            break;
        case Group_Profile:
            for (int p = 1; p <= Pattern_Count(job); ++p)
                for (int n = 1; n <= Phase_Count(job); ++n)
                    for (int i = 1; i <= Profile_Slots; ++i)
                        take(job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)]
                                 .Phase[static_cast<std::size_t>(n - 1)]
                                 .Profile_Code[static_cast<std::size_t>(i - 1)],
                             [&](std::string& s) { Phase_Profile_Parameter_Name(Editor_Job(), n, i, p, s); });
            break;
        // Stands for Group_Kvectors, the one group left after the cases above.
        default:
            for (int n = 1; n <= Phase_Count(job); ++n) {
                const Phase_Record& ph = job.Phase[static_cast<std::size_t>(n - 1)];
                for (int v = 1; v <= std::clamp(ph.Nvk, 0, Max_Operators); ++v)
                    for (int c = 1; c <= 3; ++c)
                        take(ph.Propagation_Vector_Codes[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(c - 1)],
                             [&](std::string& s) { Propagation_Vector_Parameter_Name(n, v, c, s); });
            }
            break;
        }
        return count;
    };

    Refined_Parameter_List& list = Refinement_Part().Refined_Parameter_Lists[static_cast<std::size_t>(group)];
    // The first walk just counts, so the names can be reserved in one go; the second uses the same
    // loops and therefore yields exactly count names in the same order.
    const int count = walk(nullptr);
    list.Count = count;
    // With nothing refined, Names and Allocated stay as they were, so Count is the field to test.
    if (count == 0) return 0;
    list.Names.clear();
    list.Names.reserve(static_cast<std::size_t>(count));
    walk(&list.Names);
    list.Allocated = true;
    return count;
}

void Free_Refined_Parameter_Lists() {
    for (Refined_Parameter_List& list : Refinement_Part().Refined_Parameter_Lists) {
        list.Names.clear();
        // Clearing alone keeps the vector's capacity; this asks for the memory back. Count is not
        // reset here.
        list.Names.shrink_to_fit();
        list.Allocated = false;
    }
}

}  // namespace Editor
