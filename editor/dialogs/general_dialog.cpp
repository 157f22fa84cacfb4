// The General dialog (103: title, kind of calculation, optimisation flag) and its
// simulated-annealing options (146).
#include "editor/dialogs/dialog_buttons.hpp"
#include "editor/model/editor_job.hpp"
#include "library/maths/text_trim.hpp"
#include "editor/dialogs/patterns_field_values.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <string>

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using namespace Gui;

constexpr int General = 103;
constexpr int SimAnn = 146;
constexpr int Title_Field = 1023;
constexpr int Cry_Group = 1001;  // the group of the buttons 1001, 1002, 1003
constexpr int SimAnn_Button = 1040;
constexpr int Opt_Check = 1038;

// The title field takes the model's whole title (150 characters); in the single-pattern
// layout, whose line begins with "COMM ", OK takes 145 of them and refuses more.
constexpr std::size_t Title_Length = 150;

// The order of the radio items is part of the stored format: Edit_General_Information turns
// buttons 1, 2 and 3 into Cry 0, 1 and 3, so reordering or inserting an item means changing both
// conversions there.
void Register_General() {
    Dialog_Table t;
    t.number = General;
    t.title = "General Information";
    Control title = Make_Control(Title_Field, Control_Kind::Text, "Title:", 1, 1, 3);
    Control cry = Make_Control(Cry_Group, Control_Kind::Radio, "Kind of calculation", 2, 1, 3);
    cry.items = {"Refinement/Calculation of a Powder Diffraction Profile",
                 "Refinement on Single Crystal Data / Integrated Intensity Data",
                 "Simulated Annealing Optimization (Integrated Intensities)"};
    cry.default_value = "1";
    t.controls = {title, cry,
                  Make_Control(SimAnn_Button, Control_Kind::Push_Button, "S.A. Options", 3, 1),
                  Make_Control(Opt_Check, Control_Kind::Check,
                               "Optimize calculations according to the particular options used in this Job", 4, 1, 3)};
    Add_Ok_Cancel_Help(t, 5);
    Register_Dialog(t);
}

// The title as the field shows it: without the single-pattern layout's "COMM ".
std::string Shown_Title(const std::string& title) { return Title_Without_Comm(title); }

// ---- simulated-annealing options ----
constexpr int Algorithm_List = 1220, Initial_List = 1223, T_Ini = 1221, Cooling = 1285;
constexpr int Temperatures = 1224, Accept_Field = 1225, Accept_Label = 1009, Cycles = 1226;
constexpr int Excluded_Cycles = 1227, Solutions = 1217, Reflections = 1218, Seed = 1029;
constexpr int Scale_Check = 1219, Swap_Check = 1228, Swap_Spin = 1229, Switch_Count = 1230;
constexpr int Switch_Grid = 1231;

// Both texts belong to the one label beside Accept_Field. The stored number, Accept, is the same
// for all algorithms; only the wording tells the user whether it is a percentage or a step.
const char* const Percentage_Label = "Percentage of accepted configurations for convergence:";
const char* const Step_Label = "Lowest admissible average step for convergence:";

// The positions of the algorithm and initial-configuration items are converted by Algorithm_Item,
// Algorithm_Of_Item and the InitConf lines, so the lists must keep this order. The swap tick box
// and its spin field share row 13 and read as one sentence across the two columns.
void Register_SimAnn() {
    Dialog_Table t;
    t.number = SimAnn;
    t.title = "Simulated Annealing Options";
    Control algorithm = Make_Control(Algorithm_List, Control_Kind::Combo, "Algorithm:", 1, 1, 2);
    algorithm.items = {"Conventional Algorithm with Fixed Steps",
                       "Corana Algorithm using the whole interval as initial step (Adaptative Steps)",
                       "Corana Algorithm using the interval given by the user as initial step (Adaptative Steps)"};
    algorithm.default_value = "1";
    Control initial = Make_Control(Initial_List, Control_Kind::Combo, "Initial Configuration:", 2, 1, 2);
    initial.items = {"Initial configuration is given by user", "Random configuration"};
    initial.default_value = "1";
    auto real = [](int number, const char* label, int row) {
        Control c = Make_Control(number, Control_Kind::Real, label, row, 2);
        c.format = "(F8.3)";
        return c;
    };
    auto spin = [](int number, const char* label, int row, int column = 2) {
        return Make_Control(number, Control_Kind::Spin, label, row, column);
    };
    Control grid = Make_Control(Switch_Grid, Control_Kind::Grid, "", 16, 1, 3);
    // The single column holds the tick of one coefficient. The rows are not set here because their
    // number depends on the model; Fill_Switch_Grid makes them after the dialog is loaded.
    grid.columns = {Grid_Column{"Switch", Cell_Kind::Check, "", {}, 0}};
    t.controls = {algorithm, initial,
                  real(T_Ini, "Starting Temperature:", 3),
                  real(Cooling, "Cooling rate:", 4),
                  spin(Temperatures, "Max. number of tested Temperatures:", 5),
                  Make_Control(Accept_Label, Control_Kind::Label, Percentage_Label, 6, 1),
                  real(Accept_Field, "", 6),
                  spin(Cycles, "Number of Montecarlo cycles per Temperature: (>10-20 times the number of free parameters)", 7),
                  spin(Excluded_Cycles, "Number of Montecarlo cycles excluded from average calculations:", 8),
                  spin(Solutions, "Number of select best solutions (lower R-factor):", 9),
                  spin(Reflections, "Number of reflections to be used in the current run:", 10),
                  spin(Seed, "Seed for Random number Generator (Optional):", 11),
                  Make_Control(Scale_Check, Control_Kind::Check, "Scale factor calculated automatically", 12, 1),
                  Make_Control(Swap_Check, Control_Kind::Check, "Allow interchange of atoms in S.A. Algorithm each", 13, 1),
                  spin(Swap_Spin, "Montecarlo cycles", 13),
                  spin(Switch_Count, "Number of coefficients to be switched between real or pure imaginary:", 15),
                  grid};
    Add_Ok_Cancel_Help(t, 17);
    Register_Dialog(t);
}

// Rows 1 to count of the switch grid, labelled and ticked from the model.
void Fill_Switch_Grid(const Refinement_Job& job, int count) {
    // Zero coefficients, a negative count or a count that could not be read (passed as 0) disables
    // the grid and leaves its rows as they are.
    if (count <= 0) {
        Set_Enabled(SimAnn, Switch_Grid, false);
        return;
    }
    Set_Grid_Rows(SimAnn, Switch_Grid, count);
    for (int n = 1; n <= count; ++n) {
        Set_Grid_Row_Label(SimAnn, Switch_Grid, n, "Coefficient #" + std::to_string(n));
        // The limit is tested before the array is indexed, because the count typed in the field
        // may be larger than the model's array. Rows past the limit appear unticked, and
        // Store_SimAnn refuses such a count on OK.
        const bool on = n <= Refinement_Model::Max_Real_Imag_Switches && job.Job.Real_Imag_Switch[std::size_t(n - 1)] != 0;
        Put_Cell_Check(SimAnn, Switch_Grid, n, 1, on);
    }
    Set_Enabled(SimAnn, Switch_Grid, true);
}

// Item 1 is the algorithm with fixed steps, which converges on a percentage; any other item shows
// the step text. A caller that has no item (0) must choose a substitute itself, as
// Edit_SimAnn_Options does with 1.
void Show_Accept_Label(int item) { Put_Text(SimAnn, Accept_Label, item == 1 ? Percentage_Label : Step_Label); }

// NAlgor by list item and back: item 1 = 2, 2 = 0, 3 = 1.
int Algorithm_Item(int nalgor) { return nalgor == 2 ? 1 : nalgor == 0 ? 2 : nalgor == 1 ? 3 : 0; }
// Any item other than 1 or 2 gives 1, including 0 for no choice, so this does not undo
// Algorithm_Item for an unknown NAlgor. Store_SimAnn therefore calls it only after the list was
// read successfully.
int Algorithm_Of_Item(int item) { return item == 1 ? 2 : item == 2 ? 0 : 1; }

// Reads the options into the model; false (with its message shown) keeps the dialog open.
bool Store_SimAnn(Refinement_Job& job, const Shown_Fields& f) {
    // Everything is read into locals first, and the job is written only after both checks below
    // have passed. A refused OK therefore leaves the model as it was, with no half-stored set of
    // options.
    float t_ini = job.Job.T_ini, anneal = job.Job.Anneal, accept = job.Job.Accept;
    int temps = 0, cycles = 0, excluded = 0, solutions = 0, reflections = 0, seed = 0, count = 0, swap = 0;
    // This is read before the fields because it decides whether the swap count has to be readable
    // at all.
    const bool swapping = Get_Check(SimAnn, Swap_Check).value;
    // The chain stops at the first field that fails. The swap count is asked for only when its box
    // is ticked, so an unusable number in the disabled field does not block OK; swap then stays 0.
    const bool read = f.Get_Real(T_Ini, t_ini) && f.Get_Real(Cooling, anneal) && f.Get_Real(Accept_Field, accept) &&
                      f.Get_Spin(Temperatures, temps) && f.Get_Spin(Cycles, cycles) &&
                      f.Get_Spin(Excluded_Cycles, excluded) && f.Get_Spin(Solutions, solutions) &&
                      f.Get_Spin(Reflections, reflections) && f.Get_Spin(Seed, seed) &&
                      f.Get_Spin(Switch_Count, count) && (!swapping || f.Get_Spin(Swap_Spin, swap));
    if (!read) {
        Editor_Error("There are some fields undefined");
        return false;
    }
    // The spin field accepts up to 50, so the model's own limit has to be enforced here. The loop
    // at the end writes one array element per coefficient and relies on this check for its bounds.
    if (count < 0 || count > Refinement_Model::Max_Real_Imag_Switches) {
        Editor_Error("At most " + std::to_string(Refinement_Model::Max_Real_Imag_Switches) +
                     " coefficients can be switched between real and pure imaginary");
        return false;
    }
    const Field_Read<int> algorithm = Get_Option(SimAnn, Algorithm_List);
    // A list that gives no valid choice leaves NAlgor as it was, and InitConf below is treated the
    // same way.
    if (algorithm.ok()) job.Job.NAlgor = Algorithm_Of_Item(algorithm.value);
    const Field_Read<int> initial = Get_Option(SimAnn, Initial_List);
    if (initial.ok()) job.Job.InitConf = initial.value == 1 ? 1 : 0;
    // There is no separate flag for swapping: 0 means off. A ticked box with a count of 0 is
    // therefore stored as off and comes back unticked the next time the dialog opens.
    job.Job.ISwap = swapping ? swap : 0;
    job.Job.Num_Ref = reflections;
    job.Job.Nscalef = Get_Check(SimAnn, Scale_Check).value ? 1 : 0;
    job.Job.Nsolu = solutions;
    job.Job.T_ini = t_ini;
    job.Job.Anneal = anneal;
    job.Job.NumTemps = temps;
    job.Job.Nconfg = cycles;  // NCyclM
    job.Job.Accept = accept;
    job.Job.NumThCyc = excluded;
    // The field shows a negative seed as 0, so the comparison uses the same clipped value. With a
    // first seed of -1 the field shows 0, and an untouched 0 equals max(-1, 0), so the seeds stay
    // as they are. A different number, say 25, is written to every element.
    if (seed != std::max(job.Job.Random_Seeds[0], 0)) job.Job.Random_Seeds.fill(seed);
    // Only the first count switches are taken from the grid; elements beyond them keep their
    // earlier values.
    job.Job.Var_Real_Imag = count;
    for (int n = 1; n <= count; ++n)
        job.Job.Real_Imag_Switch[std::size_t(n - 1)] = Get_Cell_Check(SimAnn, Switch_Grid, n, 1).value ? 1 : 0;
    return true;
}

}  // namespace

// Fills the controls from the job, then handles messages until the handler returns something other
// than 0: 1 for an accepted OK, 2 for Cancel. The fields of this dialog reach the job only in the
// OK branch, after the title has been accepted.
void Edit_General_Information() {
    auto& job = Editor_Job();
    Register_General();
    if (!Load_Dialog(General)) return;
    Set_Enabled(General, SimAnn_Button, false);
    // This is the text after "COMM " is removed and the length is cut, exactly as put in the
    // field. The OK branch compares against it, not against the model's title, so that removing
    // the prefix for display does not count as an edit.
    const std::string shown_title = Shown_Title(job.Job.Title).substr(0, Title_Length);
    Put_Text(General, Title_Field, shown_title);
    // Cry 0, 1 and 3 select buttons 1, 2 and 3; any other value gives 0, no button. Cry 2 also
    // gets a message on the next line.
    const int cry_option = job.Job.Cry == 0 ? 1 : job.Job.Cry == 1 ? 2 : job.Job.Cry == 3 ? 3 : 0;
    if (job.Job.Cry == 2) Editor_Info("Option not available in Tabex");
    // A kind this editor does not offer is shown with no button chosen and kept on OK.
    Put_Option(General, Cry_Group, cry_option);
    Set_Enabled(General, SimAnn_Button, cry_option == 3);
    Put_Check(General, Opt_Check, job.Job.Opt);

    Run_Section_Dialog(General, "dialog_general.htm", [&](const Message& m) -> int {
        if (m.kind == Message_Kind::Field_Changed && m.dialog == General && m.value == Cry_Group) {
            // The button follows the choice on screen, not the stored Cry, so the annealing
            // options can be opened as soon as the third kind is picked and before OK has stored
            // it.
            Set_Enabled(General, SimAnn_Button, Get_Option(General, Cry_Group).value == 3);
            return 0;
        }
        if (m.kind != Message_Kind::Button || m.dialog != General) return 0;
        // The options dialog runs nested inside this handler and works on the same job, so its own
        // OK writes there at once. Returning 0 afterwards keeps the General dialog open.
        if (m.value == SimAnn_Button) {
            // Only a simulated-annealing job has the options.
            if (Is_Enabled(General, SimAnn_Button)) Edit_SimAnn_Options(job);
            return 0;
        }
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        // An unedited title stays as the model holds it (with or without "COMM "). An edited
        // one is kept whole: in the single-pattern layout it is refused when "COMM " would push
        // its end past the line the refinement reads.
        const std::string text = Get_Text(General, Title_Field).value;
        // Trailing blanks do not count towards the limit, since they are trimmed again before
        // storing. A text of 145 characters passes: with the 5 characters of "COMM " it fills the
        // 150 exactly, and the cut below removes nothing.
        if (text != shown_title && job.Job.Single_Pattern_Layout &&
            LTMD_Text_Utilities::Trim_Right(text).size() > Comm_Title_Text_Length) {
            Editor_Error(Comm_Title_Too_Long_Message());
            return 0;
        }
        if (text != shown_title)
            job.Job.Title = std::string(job.Job.Single_Pattern_Layout ? "COMM " + std::string(LTMD_Text_Utilities::Trim_Right(text)) : text)
                                .substr(0, Title_Length);
        const Field_Read<int> cry = Get_Option(General, Cry_Group);
        // The range test matters because the conversion sends everything except 1 and 2 to Cry 3.
        // Without it, a dialog with no button chosen would turn an unsupported kind into simulated
        // annealing.
        if (cry.ok() && cry.value >= 1 && cry.value <= 3) job.Job.Cry = cry.value == 1 ? 0 : cry.value == 2 ? 1 : 3;
        job.Job.Opt = Get_Check(General, Opt_Check).value;
        return 1;
    });
}

// Called from the General dialog's button. It shows the job's options, keeps the dependent
// controls in step while the user edits, and leaves all storing to Store_SimAnn on OK.
void Edit_SimAnn_Options(Refinement_Job& job) {
    Register_SimAnn();
    if (!Load_Dialog(SimAnn)) return;
    // The same object puts the numbers into the fields and later reads them back in Store_SimAnn,
    // so it is made once after loading and must live as long as the message loop.
    Shown_Fields f(SimAnn);
    // Both dependent controls start disabled. The swap field is enabled below only for a nonzero
    // ISwap, and the grid only by Fill_Switch_Grid when there are coefficients to show.
    Set_Enabled(SimAnn, Swap_Spin, false);
    Set_Enabled(SimAnn, Switch_Grid, false);
    const int item = Algorithm_Item(job.Job.NAlgor);
    Put_Option(SimAnn, Algorithm_List, item);
    // An NAlgor outside 0 to 2 selects no list item, but the label still needs a text, so it falls
    // back to the percentage wording of item 1.
    Show_Accept_Label(item == 0 ? 1 : item);
    Put_Option(SimAnn, Initial_List, job.Job.InitConf == 0 ? 2 : job.Job.InitConf == 1 ? 1 : 0);
    f.Put_Spin(Swap_Spin, job.Job.ISwap, 0, 10000);
    if (job.Job.ISwap != 0) {
        Put_Check(SimAnn, Swap_Check, true);
        Set_Enabled(SimAnn, Swap_Spin, true);
    }
    f.Put_Spin(Solutions, job.Job.Nsolu, 1, 1000);
    f.Put_Spin(Reflections, job.Job.Num_Ref, 0, 10000);
    Put_Check(SimAnn, Scale_Check, job.Job.Nscalef != 0);
    f.Put_Real(T_Ini, job.Job.T_ini, "(F8.3)");
    f.Put_Real(Cooling, job.Job.Anneal, "(F8.3)");
    f.Put_Spin(Temperatures, job.Job.NumTemps, 0, 10000);
    f.Put_Spin(Cycles, job.Job.Nconfg, 0, 10000);
    f.Put_Real(Accept_Field, job.Job.Accept, "(F8.3)");
    f.Put_Spin(Excluded_Cycles, job.Job.NumThCyc, 0, 1000);
    f.Put_Spin(Seed, std::max(job.Job.Random_Seeds[0], 0), 0, 1000000);
    f.Put_Spin(Switch_Count, job.Job.Var_Real_Imag, 0, 50);
    // The count is limited to the model's array for the first filling. The spin field itself still
    // shows the stored number.
    Fill_Switch_Grid(job, std::min(job.Job.Var_Real_Imag, Refinement_Model::Max_Real_Imag_Switches));

    Run_Section_Dialog(SimAnn, "dialog_simann.htm", [&](const Message& m) -> int {
        if (m.kind == Message_Kind::Field_Changed && m.dialog == SimAnn) {
            if (m.value == Algorithm_List) Show_Accept_Label(Get_Option(SimAnn, Algorithm_List).value);
            if (m.value == Swap_Check) Set_Enabled(SimAnn, Swap_Spin, Get_Check(SimAnn, Swap_Check).value);
            if (m.value == Switch_Count) {
                const Field_Read<long long> count = Get_Integer(SimAnn, Switch_Count);
                // The count is cut to 50 while it is still a long long, so a huge typed number
                // cannot overflow the conversion to int. A field that cannot be read counts as 0
                // and disables the grid.
                Fill_Switch_Grid(job, count.ok() ? static_cast<int>(std::min<long long>(count.value, 50)) : 0);
            }
            return 0;
        }
        if (m.kind != Message_Kind::Button || m.dialog != SimAnn) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        // A refused store has already shown its message; returning 0 leaves the dialog open with
        // the user's entries in place.
        return Store_SimAnn(job, f) ? 1 : 0;
    });
}

}  // namespace Editor
