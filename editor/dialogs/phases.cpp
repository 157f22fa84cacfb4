// The Phases dialog (101): one phase at a time, walking, adding and deleting phases, its name,
// kind and weight-percentage coefficient, and the per-phase dialogs of contribution and
// symmetry.
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/dialogs/phase_kinds.hpp"

#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_operations.hpp"

#include <array>
#include <cmath>
#include <string>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;

// Edits the phases of the job one at a time, with current as the number of the phase shown, or 0
// when there is none. Show fills the controls from the model and Snapshot reads them back, so that
// Store can tell edited fields from untouched ones. The walking buttons store a changed name, move
// current and then call Show and Buttons. Adding and deleting act on the job at once, while the
// kind and coefficient of the current phase are written only by Store.
constexpr int Dialog = 101;
enum : int {
    Name_Field = 1239, Kind_List = 1270, Coefficient_Field = 1268, Coefficient_Radio = 1205,
    First_Button = 1136, Previous_Button = 1137, Next_Button = 1140, Last_Button = 1141,
    Add_Button = 1138, Delete_Button = 1139, Contribution_Button = 1283, Symmetry_Button = 1232,
};
// Options of the coefficient's radio group.
constexpr int Automatic = 1;
// These two values are positions in the radio group's items and must keep their order.
constexpr int By_User = 2;

void Register() {
    if (Gui::Dialog_Registered(Dialog)) return;
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Phases Information";
    auto add = [&](Gui::Control c) { t.controls.push_back(std::move(c)); };
    add(Gui::Make_Control(Name_Field, Control_Kind::Text, "Name of Phase :", 1, 1, 4));
    Gui::Control kind = Gui::Make_Control(Kind_List, Control_Kind::Combo, "Calculation:", 2, 1, 4);
    for (const Phase_Kind& k : Phase_Kinds) kind.items.emplace_back(k.text);
    add(kind);
    Gui::Control radio = Gui::Make_Control(Coefficient_Radio, Control_Kind::Radio, "", 3, 1, 2);
    radio.items = {"Calculated automatically", "Provided by user"};
    // The second choice, By_User, is the default, which leaves the coefficient field open for
    // typing.
    radio.default_value = "2";
    add(radio);
    Gui::Control atz = Gui::Make_Control(Coefficient_Field, Control_Kind::Real,
                                         "Coefficient to calculate the weight percentage of the Phase:", 3, 3, 2);
    atz.minimum = 0.0;
    atz.maximum = 1.0e15;
    atz.format = "(F8.2)";
    add(atz);
    add(Gui::Make_Control(First_Button, Control_Kind::Push_Button, "First Phase", 4, 1));
    add(Gui::Make_Control(Previous_Button, Control_Kind::Push_Button, "Previous Phase", 4, 2));
    add(Gui::Make_Control(Next_Button, Control_Kind::Push_Button, "Next Phase", 4, 3));
    add(Gui::Make_Control(Last_Button, Control_Kind::Push_Button, "Last Phase", 4, 4));
    add(Gui::Make_Control(Add_Button, Control_Kind::Push_Button, "Add Phase", 5, 1));
    add(Gui::Make_Control(Delete_Button, Control_Kind::Push_Button, "Delete Phase", 5, 2));
    add(Gui::Make_Control(Contribution_Button, Control_Kind::Push_Button, "Contribution to Patterns", 5, 3));
    add(Gui::Make_Control(Symmetry_Button, Control_Kind::Push_Button, "Symmetry", 5, 4));
    add(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 6, 2));
    add(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 6, 3));
    add(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", 6, 4));
    Gui::Register_Dialog(t);
}

// What the dialog showed of the current phase, so that OK stores only what the person
// changed: the coefficient's two-decimal display, a kind without a list entry and a name
// longer than the field stay as the model holds them.
struct Shown {
    // While false, Store writes name and kind without comparing them. This is the case for an
    // added phase, whose displayed kind does not come from the model.
    bool valid = false;
    std::string name;
    int kind_option = 0;
    int radio = 0;
    // Kept as displayed text rather than as a number: a coefficient of 123.456 appears as 123.46,
    // and only a comparison of texts shows that it was not edited.
    std::string coefficient;
};

struct Phases_Dialog {
    explicit Phases_Dialog(Refinement_Job& edited) : job(edited) {}

    Refinement_Job& job;
    // Counted from 1; 0 means that no phase exists. Code that indexes Phase with current - 1 must
    // rule out 0 first.
    int current = 0;
    Shown shown;

    // The automatic choice displays 0 and locks the field without changing the model, so switching
    // back to the user's value before OK brings the stored coefficient up again.
    void Show_Coefficient() {
        const auto radio = Gui::Get_Option(Dialog, Coefficient_Radio);
        const bool automatic = radio.ok() && radio.value == Automatic;
        if (automatic || current < 1) {
            Gui::Put_Real(Dialog, Coefficient_Field, 0.0);
        } else {
            Gui::Put_Real(Dialog, Coefficient_Field, job.Phase[std::size_t(current - 1)].ATZ);
        }
        Gui::Set_Enabled(Dialog, Coefficient_Field, !automatic);
    }

    void Snapshot(bool valid) {
        shown.valid = valid && current >= 1;
        // The values are read back from the controls instead of taken from the model, so a name
        // cut to the field's length or a rounded number compares equal as long as nobody edits it.
        shown.name = Gui::Get_Text(Dialog, Name_Field).value;
        shown.kind_option = Gui::Get_Option(Dialog, Kind_List).value;
        shown.radio = Gui::Get_Option(Dialog, Coefficient_Radio).value;
        shown.coefficient = Gui::Get_Text(Dialog, Coefficient_Field).value;
    }

    // kind_first: the list shows position 1 whatever the model's kind (an added phase).
    void Show(bool kind_first = false) {
        Gui::Set_Dialog_Title(Dialog, "Phase Information: Phase " + std::to_string(current));
        if (current < 1) return;
        const Phase_Record& ph = job.Phase[std::size_t(current - 1)];
        Gui::Put_Text(Dialog, Name_Field, ph.Phase_Name.substr(0, 164));
        if (kind_first) {
            Gui::Put_Option(Dialog, Kind_List, 1);
        } else if (const int option = Phase_Kind_Option(ph.Jbt); option > 0) {
            Gui::Put_Option(Dialog, Kind_List, option);
        }
        // The coefficient must be shown before the snapshot, which records its text.
        Show_Coefficient();
        Snapshot(!kind_first);
    }

    void Buttons() {
        const int nph = job.Job.Nph;
        Gui::Set_Enabled(Dialog, First_Button, current > 1);
        Gui::Set_Enabled(Dialog, Previous_Button, current > 1);
        Gui::Set_Enabled(Dialog, Next_Button, current >= 1 && current < nph);
        Gui::Set_Enabled(Dialog, Last_Button, current >= 1 && current < nph);
        Gui::Set_Enabled(Dialog, Delete_Button, current >= 1);
        const bool any = nph > 0;
        // Contributions link phases to patterns, so at least one of each is needed; symmetry needs
        // only a phase.
        Gui::Set_Enabled(Dialog, Contribution_Button, any && job.Job.NPATT > 0);
        Gui::Set_Enabled(Dialog, Symmetry_Button, any);
        Gui::Set_Enabled(Dialog, Name_Field, any);
        Gui::Set_Enabled(Dialog, Kind_List, any);
    }

    void Open() {
        Register();
        Gui::Load_Dialog(Dialog);
        current = job.Job.Nph >= 1 ? 1 : 0;
        if (current >= 1) {
            // A coefficient of practically zero in the first phase selects the automatic choice.
            // Show does not set the radio again for other phases, so it keeps its position while
            // the person walks through them.
            const bool automatic = std::fabs(job.Phase[0].ATZ) <= 0.001f;
            Gui::Put_Option(Dialog, Coefficient_Radio, automatic ? Automatic : By_User);
        } else {
            Gui::Put_Option(Dialog, Coefficient_Radio, By_User);
            Gui::Put_Real(Dialog, Coefficient_Field, 0.0);
        }
        One_Phase_Contributes();
        Show();
        Buttons();
    }

    void One_Phase_Contributes() {
        if (job.Job.Nph == 1 && job.Job.NPATT == 1) job.Per_Pattern_Block[0].Phase[0].Contribution = 1;
    }

    // The kind the list shows, or the model's kind when the list has no entry chosen.
    int Listed_Kind() const {
        const auto option = Gui::Get_Option(Dialog, Kind_List);
        const int fallback = current >= 1 ? job.Phase[std::size_t(current - 1)].Jbt : 0;
        // An option that cannot be read, or that stands for no kind, falls back to the kind stored
        // for the phase, or to 0 when there is no phase.
        return option.ok() ? Phase_Kind_Of_Option(option.value, fallback) : fallback;
    }

    // Moving to another phase, or adding one, keeps the name typed for the phase shown (as
    // the Patterns dialog keeps a typed weight), so that the text typed does not vanish.
    void Keep_Typed_Name() {
        if (current < 1) return;
        const std::string name = Gui::Get_Text(Dialog, Name_Field).value;
        // Comparing with the displayed name means that a stored name longer than the field is not
        // shortened merely by walking past it.
        if (name == shown.name) return;
        job.Phase[std::size_t(current - 1)].Phase_Name = std::string(LTMD_Text_Utilities::Trim_Right(name));
        Shell_Part().File_State.Modified = true;
    }

    void Add() {
        // At the most phases there is no phase to add: showing the last one as an added phase
        // (its kind list on position 1) would let OK store that kind over the phase's own.
        if (job.Job.Nph >= Editor_Max_Phases) {
            Editor_Error("=> Error increasing the number of Phases. You have the maximum possible! ");
            return;
        }
        Shell_Part().File_State.Modified = true;
        ++job.Job.Nph;
        current = job.Job.Nph;
        // Passing true puts the kind list on its first entry and leaves the snapshot invalid, so
        // that OK stores this kind for the new phase even if nobody touches the list.
        Show(true);
        Buttons();
    }

    void Delete() {
        if (current < 1 || job.Job.Nph < 1) return;
        Shell_Part().File_State.Modified = true;
        // Deleting the last phase only lowers the count: with 3 phases and the third shown, the
        // second is shown next, and deleting the sole phase leaves current at 0. Otherwise the
        // model removes the phase while the count still includes it, and current keeps its number.
        if (current == job.Job.Nph) {
            --job.Job.Nph;
            current = job.Job.Nph;
        } else {
            Delete_Phase_From_Model(job, current);
            --job.Job.Nph;
        }
        Show();
        Buttons();
    }

    // OK: 1 stored and closed, 0 refused (the dialog stays open).
    int Store() {
        if (current >= 1) {
            Phase_Record& ph = job.Phase[std::size_t(current - 1)];
            const auto radio = Gui::Get_Option(Dialog, Coefficient_Radio);
            const bool automatic = radio.ok() && radio.value == Automatic;
            // Starts from the stored value, which is kept unless the radio or the displayed text
            // has changed. For example, a phase with 350.5 that is visited while the radio stands
            // on automatic shows 0, yet an OK without edits keeps 350.5.
            float atz = ph.ATZ;
            const std::string text = Gui::Get_Text(Dialog, Coefficient_Field).value;
            const bool coefficient_as_shown = shown.valid && radio.value == shown.radio && text == shown.coefficient;
            if (!automatic && !coefficient_as_shown) {
                const auto value = Gui::Get_Real(Dialog, Coefficient_Field);
                // A number outside the range gets its own message before the general one, because
                // the ok test below would refuse it as merely undefined.
                if (value.state == Gui::Field_State::Out_Of_Range) {
                    Editor_Error("The coefficient must lie between 0 and 1.0E15");
                    return 0;
                }
                if (!value.ok()) {
                    Editor_Error("Some fields are undefined");
                    return 0;
                }
                atz = float(value.value);
            } else if (automatic && !coefficient_as_shown) {
                atz = 0.0f;
            }
            const std::string name = Gui::Get_Text(Dialog, Name_Field).value;
            if (!shown.valid || name != shown.name) ph.Phase_Name = std::string(LTMD_Text_Utilities::Trim_Right(name));
            const int option = Gui::Get_Option(Dialog, Kind_List).value;
            // An unedited list position leaves the kind alone, which protects kinds that the list
            // cannot show.
            if (!shown.valid || option != shown.kind_option) ph.Jbt = Listed_Kind();
            // The phase is written only after the coefficient has passed its checks, so a refused
            // OK leaves name, kind and coefficient as they were.
            ph.ATZ = atz;
        }
        One_Phase_Contributes();
        return 1;
    }

    int Handle(const Gui::Message& m) {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Gui::Message_Kind::Field_Changed) {
            if (m.value == Coefficient_Radio) Show_Coefficient();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        switch (m.value) {
            case 1: return Store();
            case 2: return 2;
            // The typed name has to be stored before current changes, otherwise it would go to the
            // phase moved to. The same order holds for the other three walking buttons.
            case First_Button: Keep_Typed_Name(); if (current >= 1) current = 1; Show(); Buttons(); return 0;
            case Previous_Button: Keep_Typed_Name(); if (current > 1) --current; Show(); Buttons(); return 0;
            case Next_Button: Keep_Typed_Name(); if (current < job.Job.Nph) ++current; Show(); Buttons(); return 0;
            case Last_Button: Keep_Typed_Name(); current = job.Job.Nph; Show(); Buttons(); return 0;
            case Add_Button:
                // At the maximum number of phases Add refuses and the same phase stays on display,
                // so its typed name is left in the field for OK or Cancel to decide.
                if (job.Job.Nph < Editor_Max_Phases) Keep_Typed_Name();
                Add();
                return 0;
            case Delete_Button: Delete(); return 0;
            case Symmetry_Button:
                // Passes the kind now chosen in the list, even if it is not stored yet, so that
                // the symmetry dialog offers the pages that fit this choice.
                if (current >= 1) Edit_Phase_Symmetry(job, current, Listed_Kind());
                return 0;
            case Contribution_Button:
                if (current >= 1) Edit_Pattern_Contribution(job, current);
                return 0;
            default: return 0;
        }
    }
};

}  // namespace

void Edit_Phases_Information() {
    // The dialog works directly on the editor's job through a reference, so phases added or
    // deleted are in the job before OK is pressed.
    Phases_Dialog d(Editor_Job());
    d.Open();
    const int exit = Run_Section_Dialog(Dialog, "dialog_phases.htm", [&](const Gui::Message& m) { return d.Handle(m); });
    // With one phase and one pattern the phase contributes, whichever way the dialog closed.
    if (exit != 1) d.One_Phase_Contributes();
}

}  // namespace Editor
