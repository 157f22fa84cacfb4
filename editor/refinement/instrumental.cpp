// The instrumental parameters of a pattern (dialog 131): zero shift and the two terms of the
// conversion of the scattering variable, the wavelength or the bank angle, and for time of
// flight with the epithermal/thermal conversion (Npr 10) five more constants.
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

namespace Editor {

void Instrumental_Parameters_Dialog(int p) {
    using namespace Refinement_Model;
    using Gui::Control_Kind;
    using Gui::Make_Control;
    if (p < 1 || p > Max_Patterns) return;
    constexpr int D = 131, Upper_Box = 1345, Upper = 1415, Lower_Box = 1050, Lower = 1416, Refine_All = 1342,
                  Fix_All = 1343;
    Pattern_Record& r = Per_Pattern_Block[static_cast<std::size_t>(p - 1)];
    const int uni = r.Uni;
    const bool thermal = uni == 1 && r.Npr == 10;
    const std::string format = uni == 0 ? "(f11.6)" : "(f10.4)";
    const std::string thermal_format = "(f14.6)";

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
         thermal_format);
    Add_Grid_Buttons(t, 5);
    Gui::Register_Dialog(t);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Instrumental Parameters Refinement: " + Pattern_Title_Label(p));
    Gui::Set_Grid_Row_Label(D, Upper, 1, "Coefficients");
    Gui::Set_Grid_Row_Label(D, Lower, 1, "Coefficients");
    // The lower group shows only for the epithermal/thermal conversion.
    Gui::Set_Visible(D, Lower_Box, thermal);
    Gui::Set_Visible(D, Lower, thermal);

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
    // The bank angle has no refinement code.
    if (uni == 1 || uni == 2) Gui::Set_Cell_State(D, Upper, 1, 8, Gui::Cell_State::Read_Only);

    auto place = [&](int element) -> std::pair<float*, float*> {
        return {&r.Pattern_Value[static_cast<std::size_t>(element - 1)], &r.Pattern_Code[static_cast<std::size_t>(element - 1)]};
    };
    Value_Code_Cells upper, lower;
    if (uni == 0) {
        const int elements[] = {1, 2, 3, 9};
        for (int k = 0; k < 4; ++k) upper.push_back({2 * k + 1, 1, place(elements[k]).first, place(elements[k]).second, format});
    } else if (uni == 1 || uni == 2) {
        for (int k = 0; k < 3; ++k) upper.push_back({2 * k + 1, 1, place(k + 1).first, place(k + 1).second, format});
        upper.push_back({7, 1, &r.TwoThetaBank, nullptr, format});
        if (thermal)
            for (int i = 1; i <= 5; ++i) lower.push_back({2 * i - 1, 1, place(3 + i).first, place(3 + i).second, thermal_format});
    }
    // Work on copies so that a refused OK stores nothing.
    std::vector<float> values, codes;
    for (const Value_Code_Cells* set : {&upper, &lower})
        for (const Value_Code_Cell& c : *set) {
            values.push_back(*c.value);
            codes.push_back(c.code ? *c.code : 0.0f);
        }
    Value_Code_Cells upper_work = upper, lower_work = lower;
    std::size_t i = 0;
    for (Value_Code_Cells* set : {&upper_work, &lower_work})
        for (Value_Code_Cell& c : *set) {
            const bool coded = c.code != nullptr;
            c.value = &values[i];
            c.code = coded ? &codes[i] : nullptr;
            ++i;
        }
    Put_Value_Code_Cells(D, Upper, upper_work);
    if (uni == 1 || uni == 2) Gui::Put_Cell_Check(D, Upper, 1, 8, false);
    Put_Value_Code_Cells(D, Lower, lower_work);

    Run_Section_Dialog(D, uni != 0 ? "dialog_refpatinstrum2.htm" : "dialog_refpatinstrum.htm",
                       [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
            Code_Check_Box_Changed(m, 2, m.value == Lower ? thermal_format : format);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        if (m.value == 2) return 2;
        if (m.value == Refine_All || m.value == Fix_All) {
            std::vector<std::pair<int, int>> places;
            for (const Value_Code_Cell& c : upper_work)
                if (c.code) places.emplace_back(c.column, 1);
            Refine_Or_Fix_Cells(D, Upper, places, m.value == Refine_All, format);
            places.clear();
            for (const Value_Code_Cell& c : lower_work) places.emplace_back(c.column, 1);
            Refine_Or_Fix_Cells(D, Lower, places, m.value == Refine_All, thermal_format);
            return 0;
        }
        if (m.value != 1) return 0;
        if (!Read_Value_Code_Cells(D, Upper, upper_work) || !Read_Value_Code_Cells(D, Lower, lower_work)) {
            Editor_Error("Some fields are undefined");
            return 0;
        }
        std::size_t k = 0;
        for (const Value_Code_Cells* set : {&upper, &lower})
            for (const Value_Code_Cell& c : *set) {
                *c.value = values[k];
                if (c.code) *c.code = codes[k];
                ++k;
            }
        return 1;
    });
}

}  // namespace Editor
