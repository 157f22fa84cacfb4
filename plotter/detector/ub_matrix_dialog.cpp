// Dialog 181 "Reading UB-Matrix": the user's orientation matrix for the numors of the detector
// mode, typed or pasted from an editor.
#include "plotter/detector/ub_matrix_dialog.hpp"

#include "plotter/detector/detector_state.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using Gui::Control_Kind;
using Gui::Make_Control;
namespace C = Ub_Matrix_Control;

// The library refuses an orientation matrix whose determinant is smaller than this in size.
constexpr double Smallest_Determinant = 1.0e-5;

Gui::Dialog_Table Ub_Matrix_Table() {
    Gui::Dialog_Table t;
    t.number = Ub_Matrix_Dialog;
    t.title = "Reading UB-Matrix";
    t.default_button = C::Ok;
    auto& c = t.controls;
    c.push_back(Make_Control(C::Heading, Control_Kind::Label,
                             "Busing-Levy UB-matrix (you may paste the matrix from an editor)", 1, 1, 2));
    c.push_back(Make_Control(C::Matrix, Control_Kind::Text_Box, "", 2, 1, 2));
    c.push_back(Make_Control(C::Explanation, Control_Kind::Label,
                             "The components of a*, b* and c* with respect to Cartesian axes are the columns of "
                             "the matrix",
                             3, 1, 2));
    c.push_back(Make_Control(C::Ok, Control_Kind::Push_Button, "OK", 4, 1));
    c.push_back(Make_Control(C::Cancel, Control_Kind::Push_Button, "Cancel", 4, 2));
    return t;
}

bool Register_Ub_Matrix_Dialog() {
    if (Gui::Dialog_Registered(Ub_Matrix_Dialog)) return true;
    std::string error;
    if (Gui::Register_Dialog(Ub_Matrix_Table(), &error)) return true;
    Plotter_Fault("plotter_detector", "Edit_User_UB_Matrix", 1, "dialog 181 refused: " + error);
    return false;
}

// One row in free format: true when three finite numbers were read, none of them a null value.
bool Read_Row(std::string row, std::array<float, 3>& values) {
    std::replace(row.begin(), row.end(), '\r', ' ');
    float a = 0.0f, b = 0.0f, c = 0.0f;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(row, nulls, a, b, c).ok()) return false;
    if (std::find(nulls.begin(), nulls.end(), true) != nulls.end()) return false;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return false;
    values = {a, b, c};
    return true;
}

double Determinant(const LTMD::Mat3<float>& m) {
    const auto e = [&](int i, int j) { return static_cast<double>(m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// The matrix the field opens with: the user's once given, else the current numor's after a
// read; none leaves the field as the dialog's table has it.
const LTMD::Mat3<float>* Opening_Matrix() {
    const auto& set = Detector_Part().Detector_Data_Set;
    if (set.User_UB_Given) return &set.User_UB;
    if (!set.Data_Loaded) return nullptr;
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) return nullptr;
    return &set.Numors[static_cast<std::size_t>(index - 1)].UB;
}

// "OK": the typed matrix becomes the user UB when it is whole and usable; otherwise the user is
// told and the dialog stays for a correction, the user UB untouched.
bool Take_Typed_Matrix() {
    const Gui::Field_Read<std::string> typed = Gui::Get_Text(Ub_Matrix_Dialog, C::Matrix);
    auto& set = Detector_Part().Detector_Data_Set;
    LTMD::Mat3<float> ub = set.User_UB;
    std::array<bool, 3> rows{};
    if (typed.value.size() > Ub_Matrix_Text_Width || !Read_Ub_Matrix_Rows(typed.value, ub, rows)) {
        LTMD_Messages::Show_Info_Box(Ub_Matrix_Error_Text);
        return false;
    }
    if (std::fabs(Determinant(ub)) < Smallest_Determinant) {
        LTMD_Messages::Show_Info_Box(std::string(Ub_Matrix_Error_Text) + ": the matrix is singular");
        return false;
    }
    set.User_UB = ub;
    set.User_UB_Given = true;
    return true;
}

}  // namespace

std::string Ub_Matrix_Text(const LTMD::Mat3<float>& ub, std::string_view line_break) {
    std::string text;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) text += line_break;
        text += runtime::Format("(3F10.6)", ub[i]);
    }
    return text;
}

bool Read_Ub_Matrix_Rows(std::string_view text, LTMD::Mat3<float>& ub, std::array<bool, 3>& rows_read) {
    const std::size_t first = text.find('\n');
    const std::size_t last = text.rfind('\n');
    std::array<std::string_view, 3> rows{};
    if (first == std::string_view::npos) {
        rows[2] = text;
    } else {
        rows[0] = text.substr(0, first);
        rows[1] = first < last ? text.substr(first + 1, last - first - 1) : std::string_view{};
        rows[2] = text.substr(last + 1);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        std::array<float, 3> values{};
        rows_read[i] = Read_Row(std::string(rows[i]), values);
        if (rows_read[i]) ub[i] = values;
    }
    return rows_read[0] && rows_read[1] && rows_read[2];
}

void Edit_User_UB_Matrix() {
    if (!Register_Ub_Matrix_Dialog() || !Gui::Load_Dialog(Ub_Matrix_Dialog)) return;
    const std::string line_break = Shared_State().Os_Tag == "WIND" ? "\r\n" : "\n";
    if (const LTMD::Mat3<float>* ub = Opening_Matrix())
        Gui::Put_Text(Ub_Matrix_Dialog, C::Matrix, Ub_Matrix_Text(*ub, line_break));
    Gui::Run_Semi_Modeless(Ub_Matrix_Dialog, [](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Ub_Matrix_Dialog) return 0;
        if (m.value == C::Cancel) return C::Cancel;
        if (m.value != C::Ok) return 0;
        return Take_Typed_Matrix() ? C::Ok : 0;
    });
    Gui::Unload_Dialog(Ub_Matrix_Dialog);
}

}  // namespace Plotter
