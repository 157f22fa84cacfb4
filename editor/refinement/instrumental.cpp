// The instrumental parameters of a pattern (dialog 131): zero shift and the two terms of the
// conversion of the scattering variable, the wavelength or the bank angle, and for time of
// flight with the epithermal/thermal conversion (Npr 10) five more constants.
#include "editor/refinement/refinement_codes.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;
using Gui::Make_Control;

constexpr int D = 131, Upper_Box = 1345, Upper = 1415, Lower_Box = 1050, Lower = 1416, Refine_All = 1342,
              Fix_All = 1343;
const std::string Thermal_Format = "(f14.6)";

// The two grids of value and code columns, the upper in `format`, and the buttons.
void Register(const std::string& format) {
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Instrumental Parameters";
    t.controls.push_back(Make_Control(Upper_Box, Control_Kind::Label, "2Theta/T.O.F. / Energy", 1, 1, 3));
    auto grid = [&](int number, int row, std::vector<std::string> titles, const std::string& f) {
        auto g = Make_Control(number, Control_Kind::Grid, "", row, 1, 3);
        for (const std::string& title : titles) {
            g.columns.push_back(Grid_Cell_Column(title, Gui::Cell_Kind::Real, f));
            g.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
        }
        g.rows = 1;
        t.controls.push_back(g);
    };
    grid(Upper, 2, {"Zero", "Displacement", "Transparency", "Wavelength"}, format);
    t.controls.push_back(Make_Control(Lower_Box, Control_Kind::Label, "T.O.F. (TOF vs D_Spacing -> Varnholt)", 3, 1, 3));
    grid(Lower, 4, {"Zero-thermal", "Dtt1-thermal", "Dtt2-thermal", "Centre Crossover", "Width Crossover"},
         Thermal_Format);
    Add_Grid_Buttons(t, 5);
    Gui::Register_Dialog(t);
}

// The box text and column titles of the upper grid for the scattering variable uni.
void Show_Upper_Titles(int uni, bool thermal) {
    const std::string degrees = "2Theta(\xC2\xBA)";
    auto titles = [&](const char* a, const char* b, const char* c) {
        if (a) Gui::Set_Grid_Column_Title(D, Upper, 1, a);
        Gui::Set_Grid_Column_Title(D, Upper, 3, b);
        Gui::Set_Grid_Column_Title(D, Upper, 5, c);
        Gui::Set_Grid_Column_Title(D, Upper, 7, degrees);
    };
    if (uni == 0) Gui::Put_Text(D, Upper_Box, "2_Theta");
    else if (thermal) {
        Gui::Put_Text(D, Upper_Box, "T.O.F. (TOF vs D_Spacing -> Varnholt)");
        titles("Zero-epithermal", "Dtt1-epithermal", "Dtt2 (not used)");
    } else if (uni == 1) {
        Gui::Put_Text(D, Upper_Box, "T.O.F. (TOF vs D_Spacing -> quadratic)");
        titles("Zero", "Dtt1", "Dtt2");
    } else if (uni == 2) {
        Gui::Put_Text(D, Upper_Box, "Energy");
        titles(nullptr, "Energy Pos.1", "Energy Pos.2");
    }
}

// The model's cells of both grids: 2theta zero, displacement, transparency and wavelength, or
// the three conversion terms and the bank angle (and the five thermal constants).
void Model_Cells(Pattern_Record& r, bool thermal, const std::string& format, Value_Code_Cells& upper,
                 Value_Code_Cells& lower) {
    const int uni = r.Uni;
    auto place = [&](int element) -> std::pair<float*, float*> {
        return {&r.Pattern_Value[static_cast<std::size_t>(element - 1)], &r.Pattern_Code[static_cast<std::size_t>(element - 1)]};
    };
    if (uni == 0) {
        const int elements[] = {1, 2, 3, 9};
        for (int k = 0; k < 4; ++k) upper.push_back({2 * k + 1, 1, place(elements[k]).first, place(elements[k]).second, format});
    } else if (uni == 1 || uni == 2) {
        for (int k = 0; k < 3; ++k) upper.push_back({2 * k + 1, 1, place(k + 1).first, place(k + 1).second, format});
        // The bank angle as the control file has it: the resolution file's with Res 1, 5 or 6,
        // else the pattern's own detector angle, which the writer puts in the file.
        const bool from_resolution = r.Res == 1 || r.Res == 5 || r.Res == 6;
        upper.push_back({7, 1, from_resolution ? &r.TwoThetaBank : &r.Detector_2Theta, nullptr, format});
        if (thermal)
            for (int i = 1; i <= 5; ++i) lower.push_back({2 * i - 1, 1, place(3 + i).first, place(3 + i).second, Thermal_Format});
    }
}

// Copies of the model's cells that the dialog works on, so that a refused OK stores nothing.
struct Working_Cells {
    std::vector<float> values, codes;
    Value_Code_Cells upper, lower;

    Working_Cells(const Value_Code_Cells& model_upper, const Value_Code_Cells& model_lower)
        : upper(model_upper), lower(model_lower) {
        for (const Value_Code_Cells* set : {&model_upper, &model_lower})
            for (const Value_Code_Cell& c : *set) {
                values.push_back(*c.value);
                codes.push_back(c.code ? *c.code : 0.0f);
            }
        std::size_t i = 0;
        for (Value_Code_Cells* set : {&upper, &lower})
            for (Value_Code_Cell& c : *set) {
                const bool coded = c.code != nullptr;
                c.value = &values[i];
                c.code = coded ? &codes[i] : nullptr;
                ++i;
            }
    }
    Working_Cells(const Working_Cells&) = delete;
    Working_Cells& operator=(const Working_Cells&) = delete;

    // The copies back into the model's cells.
    void Store(const Value_Code_Cells& model_upper, const Value_Code_Cells& model_lower) const {
        std::size_t k = 0;
        for (const Value_Code_Cells* set : {&model_upper, &model_lower})
            for (const Value_Code_Cell& c : *set) {
                *c.value = values[k];
                if (c.code) *c.code = codes[k];
                ++k;
            }
    }
};

void Refine_Or_Fix_All(const Working_Cells& work, bool refine, const std::string& format) {
    std::vector<std::pair<int, int>> places;
    for (const Value_Code_Cell& c : work.upper)
        if (c.code) places.emplace_back(c.column, 1);
    Refine_Or_Fix_Cells(D, Upper, places, refine, format);
    places.clear();
    for (const Value_Code_Cell& c : work.lower) places.emplace_back(c.column, 1);
    Refine_Or_Fix_Cells(D, Lower, places, refine, Thermal_Format);
}

}  // namespace

void Instrumental_Parameters_Dialog(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) return;
    Pattern_Record& r = job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)];
    const int uni = r.Uni;
    const bool thermal = uni == 1 && r.Npr == 10;
    const std::string format = uni == 0 ? "(f11.6)" : "(f10.4)";

    Register(format);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Instrumental Parameters Refinement: " + Pattern_Title_Label(p));
    Gui::Set_Grid_Row_Label(D, Upper, 1, "Coefficients");
    Gui::Set_Grid_Row_Label(D, Lower, 1, "Coefficients");
    // The lower group shows only for the epithermal/thermal conversion.
    Gui::Set_Visible(D, Lower_Box, thermal);
    Gui::Set_Visible(D, Lower, thermal);
    Show_Upper_Titles(uni, thermal);
    // The bank angle has no refinement code.
    if (uni == 1 || uni == 2) Gui::Set_Cell_State(D, Upper, 1, 8, Gui::Cell_State::Read_Only);

    Value_Code_Cells upper, lower;
    Model_Cells(r, thermal, format, upper, lower);
    Working_Cells work(upper, lower);
    Put_Value_Code_Cells(D, Upper, work.upper);
    if (uni == 1 || uni == 2) Gui::Put_Cell_Check(D, Upper, 1, 8, false);
    Put_Value_Code_Cells(D, Lower, work.lower);

    Run_Section_Dialog(D, uni != 0 ? "dialog_refpatinstrum2.htm" : "dialog_refpatinstrum.htm",
                       [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
            Code_Check_Box_Changed(m, 2, m.value == Lower ? Thermal_Format : format);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        if (m.value == 2) return 2;
        if (m.value == Refine_All || m.value == Fix_All) {
            Refine_Or_Fix_All(work, m.value == Refine_All, format);
            return 0;
        }
        if (m.value != 1) return 0;
        if (!Read_Value_Code_Cells(D, Upper, work.upper) || !Read_Value_Code_Cells(D, Lower, work.lower)) {
            Editor_Error("Some fields are undefined");
            return 0;
        }
        work.Store(upper, lower);
        return 1;
    });
}

}  // namespace Editor
