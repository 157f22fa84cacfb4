// The contribution of one phase to each pattern (dialog 168): one tab per pattern, at most
// seven, with the contribution, the kind of pattern, the peak shape, the reflection list and
// the special coefficients of the phase in that pattern.
//
// The tabs share one set of controls: changing the tab stores the page left and shows the
// pattern entered, as separate pages would.
#include "editor/dialogs/section_dialogs.hpp"

#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;

constexpr int Dialog = 168;
enum : int {
    Contributes = 1300, Pattern_Kind = 1301, Peak_Shape = 1307, Shape_File = 1286, Reflection_List = 1308,
    Special = 1568, Brindley = 1309, Rmua_Field = 1313, Rmub_Field = 1314, Rmuc_Field = 1315,
    Rmub_Label = 1317, Rmuc_Label = 1318,
};

// Kind-of-pattern options 1 to 6 and their Jtyp.
constexpr std::array<int, 6> Jtyp_Of_Option = {0, 1, -1, 2, 3, -3};
// Peak-shape positions 1 to 13 and their Npr; position 14 has none.
constexpr std::array<int, 13> Npr_Of_Option = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10};
// Position 5 stands for Npr 8 in the table above. It is the one shape that needs the choice of
// shape file, see Follow_Shape.
constexpr int Numerical_Profile_Option = 5;
// A phase that becomes one of integrated intensities (Irf 4) reads its profile slots as the
// scale factors Sc2 to Sc24, the extinction Ext1 to Ext7 and the lambda/2 fraction: the powder
// values left there (U V W, X, Pref ...) would be taken for them. Those slots start at 0 and
// unrefined; the scale (slot 1) and the cell (slots 6 to 11) keep their values.
void Set_Single_Crystal_Defaults(Phase_Pattern_Record& s) {
    // Slots are counted from 1 and the arrays from 0. The loop clears the value and the code of
    // slots 2 to 5 and 12 to 38; a value cleared without its code would still be marked as
    // refined.
    for (int slot = 2; slot <= 38; ++slot) {
        if (slot >= 6 && slot <= 11) continue;
        s.Profile_Value[std::size_t(slot - 1)] = 0.0f;
        s.Profile_Code[std::size_t(slot - 1)] = 0.0f;
    }
}

// Reflection-list positions 1 to 6 and the Irf they store.
constexpr std::array<int, 6> Irf_Of_Option = {0, -1, 1, 2, 3, 4};
// This is the list position, not the Irf: position 6 stores Irf 4. The screen logic compares
// positions, while Read_Page compares the stored Irf.
constexpr int Integrated_Option = 6;

const char* const Rmub_Text = "Factor for excluding reflections [  I < Factor * Sigma(I) ]:";
const char* const Rmuc_Text = "Weights are divided by reduced Chi**2 of precedent cycle:";

// Finds the 1-based position of a stored code in one of the tables above, or 0 when it has none.
// Npr 8 is the fifth entry of its table and gives 5; Npr 13 is not there and gives 0, which
// Show_Page takes as "select nothing new".
int Option_Of(const int* table, int size, int value) {
    for (int i = 0; i < size; ++i)
        if (table[i] == value) return i + 1;
    return 0;
}

void Register() {
    // The table does not depend on the job or the phase, so one registration serves later
    // openings. What varies, such as the title and the label texts, is set after loading.
    if (Gui::Dialog_Registered(Dialog)) return;
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Pattern Contribution Information";
    // Tabs are made for the editor's maximum, not for the job's NPATT, because the table is
    // registered once. Handle turns away the tabs beyond NPATT.
    for (int q = 1; q <= Editor_Max_Patterns; ++q) t.tabs.push_back("Pattern " + std::to_string(q));
    auto add = [&](Gui::Control c) { t.controls.push_back(std::move(c)); };
    add(Gui::Make_Control(Contributes, Control_Kind::Check, "Current Phase contributes to the pattern", 1, 1, 2));
    Gui::Control kind = Gui::Make_Control(Pattern_Kind, Control_Kind::Radio, "Type of Pattern", 2, 1, 2);
    // The items must stay in the order of Jtyp_Of_Option, and those of the peak-shape and
    // reflection lists in the order of their own tables; the position is all that links a text to
    // its code.
    kind.items = {"X-Ray", "Neutron (Constant Wavelength)", "Neutron (T.O.F)", "Pattern Calculation (X-Ray)",
                  "Pattern Calculation (Neutron - Constant Wavelength)", "Pattern Calculation (Neutron - T.O.F.)"};
    add(kind);
    Gui::Control shape = Gui::Make_Control(Peak_Shape, Control_Kind::Combo, "Peak Shape", 3, 1, 2);
    // There are 14 texts but 13 codes. Position 14 can be picked on screen, and Read_Page then
    // leaves Npr unchanged.
    shape.items = {"Cauchy (Lorentzian)", "Gaussian", "Modified 1 Lorentzian", "Modified 2 Lorentzian",
                   "Numerical profile", "Pearson VII", "Pseudo-Voigt", "Pseudo-Voigt * Axial divergence asymmetry",
                   "Split pseudo-Voigt", "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
                   "Tripled pseudo-Voigt", "T.O.F. p-Voigt * B-t-B exponentials",
                   "T.O.F. p-Voigt * B-t-B exponentials (tof vs d, Varnholt)", "T.O.F. Ikeda-Carpenter * p-Voigt"};
    add(shape);
    Gui::Control file = Gui::Make_Control(Shape_File, Control_Kind::Radio, "", 4, 1, 2);
    file.items = {"Codefil.shp", "Global.shp"};
    add(file);
    Gui::Control list = Gui::Make_Control(Reflection_List, Control_Kind::Combo, "Reflection list:", 5, 1, 2);
    list.items = {"Automatically generated from the Space Group symbol",
                  "Satellite reflections are generated automatically from Space group symbol",
                  "H,K,L,Mult (read from CODFILn.HKL)", "H,K,L,Mult,Intensity (read from CODFILn.HKL)",
                  "H,K,L,Mult, Freal, Fimag (read from CODFILn.HKL)", "Integrated Intensities"};
    add(list);
    add(Gui::Make_Control(Special, Control_Kind::Check,
                          "Use special control of parameters for peak overlap, rejected reflections for current phase",
                          6, 1, 2));
    struct Field {
        int number, label_number;
        const char* label;
    } fields[] = {{Brindley, 1013, "Brindley coefficient:"},
                  {Rmua_Field, 1316, "Global weight of the integrated intensity data vs profile data:"},
                  {Rmub_Field, Rmub_Label, Rmub_Text},
                  {Rmuc_Field, Rmuc_Label, Rmuc_Text}};
    // The four real fields take rows 7 to 10, which leaves row 11 for the buttons. Adding an entry
    // to the array moves the buttons down by itself.
    int row = 7;
    for (const Field& f : fields) {
        add(Gui::Make_Control(f.label_number, Control_Kind::Label, f.label, row, 1));
        Gui::Control c = Gui::Make_Control(f.number, Control_Kind::Real, "", row, 2);
        c.format = "(F7.3)";
        add(c);
        ++row;
    }
    add(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", row, 1));
    add(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", row, 2));
    add(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", row, 3));
    Gui::Register_Dialog(t);
}

// What a page showed, so that a store keeps the model's values where the person changed
// nothing: a three-decimal display, an Npr or Irf without its own list position (13, -4) and
// a Jtyp outside the six buttons stay as they are.
struct Shown {
    int kind = 0, shape = 0, list = 0;
    // The order is Brindley, Rmua, Rmub, Rmuc. Show_Page fills it in this order and Read_Page
    // passes the matching index to Read, so the two must change together.
    std::array<std::string, 4> texts;
};

// State of one open dialog: the phase is fixed, and pattern is the page now on screen. Show_Page
// copies a slot to the controls and records what they show; Store_Page compares the controls with
// that record and writes the differences. A page must therefore be shown before it is stored, and
// phase must be set before either.
struct Contribution_Dialog {
    explicit Contribution_Dialog(Refinement_Job& edited) : job(edited) {}

    Refinement_Job& job;
    int phase = 0;
    int pattern = 1;
    Shown shown;

    // Patterns and phases count from 1. The initial phase of 0 would turn into a huge index here,
    // which is why Edit_Pattern_Contribution checks and sets the phase first.
    Phase_Pattern_Record& Slot(int q) { return job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(phase - 1)]; }

    // The Contributes box is left out of the list on purpose: it has to stay usable so that a
    // phase switched off for this pattern can be switched on again.
    static void Enable_Page(bool on) {
        for (int c : {int(Pattern_Kind), int(Peak_Shape), int(Shape_File), int(Reflection_List), int(Special),
                      int(Brindley), int(Rmua_Field), int(Rmub_Field), int(Rmuc_Field)})
            Gui::Set_Enabled(Dialog, c, on);
    }

    bool Cluster_Labels() const {
        const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
        return ph.Jvi == 11 && std::abs(ph.Jbt) == 2;
    }

    // Rmua can be edited only for integrated intensities with the special coefficients ticked. For
    // a list that is neither integrated nor a cluster case the two labels are not touched, so
    // Show_Page puts the plain texts back before it gets here.
    void Follow_List(int option) {
        const bool integrated = option == Integrated_Option;
        const bool special = Gui::Get_Check(Dialog, Special).value;
        Gui::Set_Enabled(Dialog, Rmua_Field, integrated && special);
        if (integrated) {
            Gui::Put_Text(Dialog, Rmub_Label, "Factor for excluding reflections [ < Factor * Sigma(I)]: ");
            Gui::Put_Text(Dialog, Rmuc_Label, "Weights are divide by reduced Chi**2 of precedent cycle: ");
        } else if (Cluster_Labels()) {
            Gui::Put_Text(Dialog, Rmub_Label, " Reflections on same cluster: Condition I");
            Gui::Put_Text(Dialog, Rmuc_Label, " Reflections on same cluster: Condition II");
        }
    }

    void Follow_Shape(int option) {
        Gui::Set_Enabled(Dialog, Shape_File, option == Numerical_Profile_Option);
    }

    // Loads the slot into the shared controls, then records the result in shown, then sets the
    // enabled states. The last two steps read the controls back, so they must follow all the Put
    // calls.
    void Show_Page(int q) {
        const Phase_Pattern_Record& s = Slot(q);
        Gui::Put_Text(Dialog, Rmub_Label, Rmub_Text);
        Gui::Put_Text(Dialog, Rmuc_Label, Rmuc_Text);
        Gui::Put_Check(Dialog, Contributes, s.Contribution != 0);
        // A Jtyp without a button selects nothing, and the control keeps the choice it had. That
        // is harmless to the model because the choice is read back into shown.kind below, and an
        // unchanged choice is not stored.
        if (const int o = Option_Of(Jtyp_Of_Option.data(), 6, s.Jtyp); o > 0) Gui::Put_Option(Dialog, Pattern_Kind, o);
        if (const int o = Option_Of(Npr_Of_Option.data(), 13, s.Npr); o > 0) Gui::Put_Option(Dialog, Peak_Shape, o);
        // Irf -4 has no position of its own and is displayed as 4, position 6. As long as the user
        // leaves the list there, Read_Page sees no change and the model keeps -4.
        const int irf = s.Irf == -4 ? 4 : s.Irf;
        if (const int o = Option_Of(Irf_Of_Option.data(), 6, irf); o > 0) Gui::Put_Option(Dialog, Reflection_List, o);
        const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
        // This flag belongs to the phase and not to the pattern slot, so ticking or clearing it on
        // one tab applies to all tabs of the phase.
        Gui::Put_Check(Dialog, Special, ph.More != 0);
        Gui::Put_Real(Dialog, Brindley, s.Brind);
        Gui::Put_Real(Dialog, Rmua_Field, s.Rmua);
        Gui::Put_Real(Dialog, Rmub_Field, s.Rmub);
        Gui::Put_Real(Dialog, Rmuc_Field, s.Rmuc);
        // These are taken from the controls rather than from the model, so they also cover codes
        // that have no position. With Npr 13 and the control standing at 7, shown.shape becomes 7;
        // on storing, 7 equals 7 and Npr stays 13.
        shown.kind = Gui::Get_Option(Dialog, Pattern_Kind).value;
        shown.shape = Gui::Get_Option(Dialog, Peak_Shape).value;
        shown.list = Gui::Get_Option(Dialog, Reflection_List).value;
        const int fields[] = {Brindley, Rmua_Field, Rmub_Field, Rmuc_Field};
        // The texts are recorded after formatting. A model value of 0.12345 appears as 0.123, and
        // as long as the text is still 0.123 the full 0.12345 is kept.
        for (int i = 0; i < 4; ++i) shown.texts[std::size_t(i)] = Gui::Get_Text(Dialog, fields[i]).value;
        Follow_States();
    }

    // Enable_Page first switches the whole page on, then the calls below switch off what the
    // shape, the special box and the list do not allow. The order matters: enabling the page last
    // would undo those restrictions.
    void Follow_States() {
        const bool on = Gui::Get_Check(Dialog, Contributes).value;
        Enable_Page(on);
        if (!on) return;
        Follow_Shape(Gui::Get_Option(Dialog, Peak_Shape).value);
        const bool special = Gui::Get_Check(Dialog, Special).value;
        for (int c : {int(Brindley), int(Rmub_Field), int(Rmuc_Field)}) Gui::Set_Enabled(Dialog, c, special);
        Follow_List(Gui::Get_Option(Dialog, Reflection_List).value);
    }

    // A real field read into `target` unless its text is what was shown; false on a field
    // that cannot be read.
    bool Read(int control, int index, float& target) {
        const std::string text = Gui::Get_Text(Dialog, control).value;
        // Unchanged text counts as a success without being parsed, and target keeps the value its
        // caller gave it.
        if (text == shown.texts[std::size_t(index)]) return true;
        const auto v = Single_Precision(Gui::Get_Real(Dialog, control));
        if (!v.ok()) return false;
        target = float(v.value);
        return true;
    }

    // False (after the message) when a field cannot be read; the page's slot and the phase
    // then keep what they held.
    bool Store_Page(int q) {
        // Read_Page changes the slot and the phase as it goes, before it knows whether the real
        // fields can be read. Both records are handed over here so that a failure puts them back,
        // including profile slots that were already cleared.
        return Store_All_Or_Nothing([&] { return Read_Page(q); }, Slot(q), job.Phase[std::size_t(phase - 1)]);
    }

    bool Read_Page(int q) {
        Phase_Pattern_Record& s = Slot(q);
        const bool on = Gui::Get_Check(Dialog, Contributes).value;
        s.Contribution = on ? 1 : 0;
        // For a phase that does not contribute, only the flag is stored. Its other controls are
        // disabled and the slot keeps its settings for the day it is switched on again.
        if (!on) return true;
        const int kind = Gui::Get_Option(Dialog, Pattern_Kind).value;
        if (kind != shown.kind && kind >= 1 && kind <= 6) s.Jtyp = Jtyp_Of_Option[std::size_t(kind - 1)];
        const int shape = Gui::Get_Option(Dialog, Peak_Shape).value;
        if (shape != shown.shape && shape >= 1 && shape <= 13) s.Npr = Npr_Of_Option[std::size_t(shape - 1)];
        const int list = Gui::Get_Option(Dialog, Reflection_List).value;
        if (list != shown.list && list >= 1 && list <= 6) {
            // The old Irf must be saved before it is overwritten, because the clearing below
            // depends on the change. Going from 0 to 4 clears the powder values; a slot already at
            // 4 or -4 holds single-crystal values and is not cleared.
            const int before = s.Irf;
            s.Irf = Irf_Of_Option[std::size_t(list - 1)];
            if (std::abs(s.Irf) == 4 && std::abs(before) != 4) Set_Single_Crystal_Defaults(s);
        }
        Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
        const bool special = Gui::Get_Check(Dialog, Special).value;
        ph.More = special ? 1 : 0;
        // With the box cleared, the four coefficients are neither read nor reset, so ticking it
        // later brings back the earlier values.
        if (!special) return true;
        // The locals start from the slot's values because Read leaves its target alone for an
        // unedited field; the assignments at the end then write the same number back.
        float brind = s.Brind, rmua = s.Rmua, rmub = s.Rmub, rmuc = s.Rmuc;
        bool ok = Read(Brindley, 0, brind);
        // The Irf tested here is the one just stored, so Rmua is read when the new list is
        // integrated intensities. In other cases its field is disabled. Read stands before ok in
        // these lines so that a failed field does not skip the ones after it.
        if (std::abs(s.Irf) == 4) ok = Read(Rmua_Field, 1, rmua) && ok;
        ok = Read(Rmub_Field, 2, rmub) && ok;
        ok = Read(Rmuc_Field, 3, rmuc) && ok;
        if (!ok) {
            Editor_Error("Some fields are undefined");
            return false;
        }
        s.Brind = brind;
        s.Rmua = rmua;
        s.Rmub = rmub;
        s.Rmuc = rmuc;
        return true;
    }

    // Returns 0 to go on, 1 to finish with OK and 2 for Cancel. Messages of another dialog are
    // ignored.
    int Handle(const Gui::Message& m) {
        if (m.dialog != Dialog) return 0;
        switch (m.kind) {
            case Gui::Message_Kind::Tab_Changed: {
                const int q = m.value;
                // Without this, a message for the tab already shown would store the page and load
                // it again.
                if (q == pattern) return 0;
                // The range is tested first, so a click on an unused tab stores nothing: with
                // NPATT 3, tab 5 just jumps back. A page that cannot be stored also keeps the user
                // on it, with the entries still there to correct.
                if (q < 1 || q > job.Job.NPATT || !Store_Page(pattern)) {
                    Gui::Set_Current_Tab(Dialog, pattern);  // pages beyond NPATT are not used
                    return 0;
                }
                // The number changes only after the old page has been stored, since Store_Page and
                // the jump back both need the page being left.
                pattern = q;
                Gui::Set_Current_Tab(Dialog, q);
                Show_Page(q);
                return 0;
            }
            case Gui::Message_Kind::Field_Changed:
                if (m.value == Reflection_List) Follow_List(Gui::Get_Option(Dialog, Reflection_List).value);
                if (m.value == Peak_Shape) Follow_Shape(Gui::Get_Option(Dialog, Peak_Shape).value);
                if (m.value == Special) {
                    if (!Gui::Get_Check(Dialog, Special).value)
                        Editor_Info("Disabling this option could be affect other options. See the manual");
                    // The box governs several fields at once, Rmua among them, so the whole set of
                    // states is worked out again.
                    Follow_States();
                }
                if (m.value == Contributes) Follow_States();
                return 0;
            case Gui::Message_Kind::Button:
                // Storing the current page is enough here, because each page left earlier was
                // stored when its tab was changed.
                if (m.value == 1) return Store_Page(pattern) ? 1 : 0;
                if (m.value == 2) return 2;
                return 0;
            default: return 0;
        }
    }
};

}  // namespace

// Does nothing for a phase outside the editor's range or a job without patterns; the checks
// protect the 1-based indexing in Slot and make sure that page 1 exists.
void Edit_Pattern_Contribution(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Editor_Max_Phases || job.Job.NPATT < 1) return;
    Register();
    Gui::Load_Dialog(Dialog);
    char title[64];
    // The width of 3 pads the number with blanks, so phase 4 gives "Phase   4".
    std::snprintf(title, sizeof title, "Pattern Contribution Information for Phase %3d", phase);
    Gui::Set_Dialog_Title(Dialog, title);
    Contribution_Dialog d(job);
    // This has to come before Show_Page, which looks up the slot by phase.
    d.phase = phase;
    Gui::Set_Current_Tab(Dialog, 1);
    d.Show_Page(1);
    Run_Section_Dialog(Dialog, "dialog_phapatcontrib.htm", [&](const Gui::Message& m) { return d.Handle(m); });
}

}  // namespace Editor
