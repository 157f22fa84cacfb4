// The Refinement Information dialog (104): the global refinement controls, one page per
// pattern and one per phase, and the buttons that open every refinement dialog of a pattern,
// a phase or a phase in a pattern.
//
// The pattern pages share one set of controls, and so do the phase pages: the selectors 1051
// ("Pattern 1" .. "Pattern 7") and 1093 ("Phase 1" .. "Phase 8") choose the page shown. What a
// pattern page holds (reduction factor, weighting) is kept per pattern while the dialog is
// open and stored on OK. Phases 9 to 16 have no page: they are kept unchanged.
#include "editor/model/editor_limits.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;
using Gui::Make_Control;

// Buttons 1 and 2 are OK and Cancel. Handle takes a button number above 2 as one that opens a
// sub-dialog, so a new button of that kind needs a number above 2.
constexpr int Dialog = 104;
constexpr int Pattern_Selector = 1051, Phase_Selector = 1093;
constexpr int Cycles = 1045, Eps_Field = 1049, R_at_Field = 1052, R_an_Field = 1054, R_pr_Field = 1053,
              R_gl_Field = 1055, Others_Combo = 1041, Bragg_R_Check = 1059, Ordering = 1212;
constexpr int Weighting = 1209, Reduction = 1094, Background_Button = 1125, Instrumental_Button = 1127,
              Micro_Absorption_Button = 1126;
constexpr int Atoms_Button = 1034, Vectors_Button = 1273, Profile_Button = 1271, Micro_Structure_Button = 1346,
              Shifts_Button = 1383, Further_Button = 1396, Phase_Patterns = 1190;
constexpr int Phases_Note = 1097;
const char* const Undefined = "Some fields are undefined";

// The counts are clamped because loops and indices rest on them: Hub_State has Editor_Max_Patterns
// places, so a larger NPATT would run past its arrays. A negative count becomes 0 and reads as no
// patterns.
int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Editor_Max_Patterns); }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
// p counts from 1 and is not checked here. With p = 0 the cast would turn -1 into a huge index, so
// callers test the range first.
Pattern_Record& Pattern_Of(Refinement_Job& job, int p) { return job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)]; }
// The arguments come as phase, then pattern, while the record is stored the other way round, as a
// phase inside its pattern.
Phase_Pattern_Record& Pair(Refinement_Job& job, int f, int p) { return Pattern_Of(job, p).Phase[static_cast<std::size_t>(f - 1)]; }

// What the open dialog keeps: the pages shown and the pattern pages' values not stored yet.
using Hub_State = Refinement_Hub_State;
// The state lives in the editor's record, so the message handler and the two public Show functions
// work on the same pages.
Hub_State& Hub() { return Refinement_Part().Hub; }

void Register_Hub() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Refinement Information";
    auto add = [&](Gui::Control c) { t.controls.push_back(std::move(c)); };
    add(Make_Control(9001, Control_Kind::Label, "Stop Criterium of Covergence", 1, 1, 2));
    {
        auto c = Make_Control(Cycles, Control_Kind::Spin, "Cycles of Refinement:", 2, 1);
        // Read_Back passes the same limits, 0 and 100000, to Read_Spin. The two places must agree,
        // or an untouched value that was shown clamped would no longer be recognised.
        c.minimum = 0, c.maximum = 100000;
        add(c);
    }
    {
        auto c = Make_Control(Eps_Field, Control_Kind::Real, "Forced Termination when  shifts <", 3, 1);
        c.format = "(f5.2)";
        add(c);
        add(Make_Control(9002, Control_Kind::Label, " x  E.S.D.", 3, 2));
    }
    {
        auto c = Make_Control(Others_Combo, Control_Kind::Combo, "Others:", 4, 1, 2);
        // The order of the items is the coding of Dum: items 1 to 3 stand for Dum 0 to 2. Dum 3
        // has no item here, since the check box below stands for it.
        c.items = {"None", "Criterion of Convergence is NOT applied (Profile Matching Mode)",
                   "Local Divergence (Increase Chi**2)"};
        c.default_value = "1";
        add(c);
    }
    add(Make_Control(Bragg_R_Check, Control_Kind::Check, "Bragg R-Factor excluding  reflections limiting excluded regions",
                     5, 1, 2));
    add(Make_Control(9003, Control_Kind::Label, "Relaxation Factors for Shifts", 6, 1, 2));
    const std::pair<int, const char*> factors[] = {
        {R_at_Field, "Atomic"}, {R_an_Field, "Anisotropic"}, {R_pr_Field, "Profile"}, {R_gl_Field, "Global"}};
    // From here row is a running counter. Controls that share a row use it unchanged and the last
    // of them advances it, so a control added in between shifts everything below.
    int row = 7;
    for (const auto& [number, label] : factors) {
        auto c = Make_Control(number, Control_Kind::Real, label, row++, 1);
        c.format = "(f5.2)";
        add(c);
    }
    {
        auto c = Make_Control(Ordering, Control_Kind::Radio, "Reflections ordering", row++, 1, 2);
        // Items 1 and 2 stand for Ias 0 and 1.
        c.items = {"Only at the first cycle", "Each cycle"};
        c.default_value = "0";
        add(c);
    }
    {
        auto c = Make_Control(Pattern_Selector, Control_Kind::Radio, "Patterns", row++, 1, 2);
        for (int k = 1; k <= Editor_Max_Patterns; ++k) c.items.push_back("Pattern " + std::to_string(k));
        c.default_value = "1";
        add(c);
    }
    {
        auto c = Make_Control(Weighting, Control_Kind::Radio, "Refinement weighting model", row++, 1, 2);
        // Items 1 to 3 stand for Iwg 0 to 2, so their order must not change alone.
        c.items = {"Least Squares", "Maximum Likelihood", "Unit Weights"};
        c.default_value = "1";
        add(c);
    }
    {
        auto c = Make_Control(Reduction, Control_Kind::Spin, "Reduction factor of number of data points:", row++, 1);
        // Keep_Pattern_Page reads this spin with the same limits.
        c.minimum = 0, c.maximum = 1000;
        add(c);
    }
    add(Make_Control(Background_Button, Control_Kind::Push_Button, "Background", row, 1));
    add(Make_Control(Instrumental_Button, Control_Kind::Push_Button, "Instrumental", row, 2));
    add(Make_Control(Micro_Absorption_Button, Control_Kind::Push_Button, "Micro-Absorption", row++, 3));
    {
        auto c = Make_Control(Phase_Selector, Control_Kind::Radio, "Phases", row++, 1, 3);
        for (int k = 1; k <= Editor_Phase_Pages; ++k) c.items.push_back("Phase " + std::to_string(k));
        c.default_value = "1";
        add(c);
    }
    add(Make_Control(Atoms_Button, Control_Kind::Push_Button, "Atoms", row, 1));
    add(Make_Control(Vectors_Button, Control_Kind::Push_Button, "Prop. Vectors", row, 2));
    add(Make_Control(Profile_Button, Control_Kind::Push_Button, "Profile", row++, 3));
    add(Make_Control(Micro_Structure_Button, Control_Kind::Push_Button, "Micro-Structure", row, 1));
    add(Make_Control(Shifts_Button, Control_Kind::Push_Button, "HKL Shifts", row, 2));
    add(Make_Control(Further_Button, Control_Kind::Push_Button, "Further Parameters", row++, 3));
    {
        auto c = Make_Control(Phase_Patterns, Control_Kind::Radio, "Patterns", row++, 1, 3);
        for (int k = 1; k <= Editor_Max_Patterns; ++k) c.items.push_back(std::to_string(k));
        // Show_Phase_Page chooses the option once it knows which patterns the phase contributes
        // to.
        c.default_value = "0";
        add(c);
    }
    // The note stays empty unless the job has more phases than there are pages.
    add(Make_Control(Phases_Note, Control_Kind::Label, "", row++, 1, 3));
    add(Make_Control(1, Control_Kind::Push_Button, "OK", row, 1));
    add(Make_Control(2, Control_Kind::Push_Button, "Cancel", row, 2));
    Gui::Register_Dialog(t);
}

// A real field read back: the model's value stays when the text is the one it was shown with.
bool Read_Real_Field(int control, float& model) {
    // The field shows a rounded text, so storing it blindly would lose digits. A model value of
    // 0.123 shown as 0.12 reads back 0.003 away. While that lies within the resolution of the
    // text, the model keeps 0.123. An edit smaller than the resolution therefore counts as no
    // edit.
    const Gui::Field_Read<double> typed = Gui::Get_Real(Dialog, control);
    // Tested before the cast to float below. On failure the model value is left as it was.
    if (!Single_Precision(typed).ok()) return false;
    const Gui::Field_Read<std::string> text = Gui::Get_Text(Dialog, control);
    if (text.ok() && std::fabs(typed.value - model) <= Shown_Text_Resolution(text.value)) return true;
    model = static_cast<float>(typed.value);
    return true;
}

// A spin read back; a model value outside the spin's range, shown clamped and not edited,
// stays as it was.
bool Read_Spin(int control, int minimum, int maximum, int& model) {
    const Gui::Field_Read<long long> typed = Gui::Get_Integer(Dialog, control);
    // An out-of-range reading is let through to the comparison first and refused only after it.
    if (typed.state == Gui::Field_State::Out_Of_Range || typed.ok()) {
        // The comparison is with the clamped model value, because that is what the spin showed.
        // With limits 0 and 1000 a model value of -3 is shown as 0; reading 0 back leaves -3,
        // while a typed 5 replaces it.
        if (typed.value == std::clamp(model, minimum, maximum)) return true;
        if (!typed.ok()) return false;
        model = static_cast<int>(typed.value);
        return true;
    }
    return false;
}

// Takes the values of the pattern page shown into the dialog's keeping; false when the
// reduction factor does not read.
bool Keep_Pattern_Page(Refinement_Job& job) {
    // Pattern 0 means that no page has been shown yet. There is nothing to take then, which counts
    // as success.
    const int p = Hub().pattern;
    if (p < 1 || p > Patterns(job)) return true;
    int& kept = Hub().ste[static_cast<std::size_t>(p - 1)];
    // The kept value is passed in by reference: it is both what the reading is compared with and
    // where an edit goes. When the reading fails it stays as it was, and the weighting is not
    // taken either.
    if (!Read_Spin(Reduction, 0, 1000, kept)) return false;
    const Gui::Field_Read<int> iwg = Gui::Get_Option(Dialog, Weighting);
    if (iwg.ok()) Hub().iwg[static_cast<std::size_t>(p - 1)] = iwg.value - 1;  // none chosen: as it was
    return true;
}

// Gives 0 when no pattern is chosen, which Handle treats as nothing to open.
int Chosen_Pattern() {
    const Gui::Field_Read<int> chosen = Gui::Get_Option(Dialog, Phase_Patterns);
    return chosen.ok() ? chosen.value : 0;
}

// The fields are read into local copies and written to the job once they have all been read, so
// one bad field leaves the job's global controls untouched. The pattern page comes first, because
// the values of the page on screen are not yet in the hub's state.
bool Read_Back(Refinement_Job& job) {
    if (!Keep_Pattern_Page(job)) return false;
    int ncy = job.Job.NCY;
    // The copies start from the model's values because the read functions compare against them to
    // tell an edit from a rounded or clamped display.
    float eps = job.Job.Eps, r_at = job.Job.R_at, r_an = job.Job.R_an, r_pr = job.Job.R_pr, r_gl = job.Job.R_gl;
    if (!Read_Spin(Cycles, 0, 100000, ncy) || !Read_Real_Field(Eps_Field, eps) || !Read_Real_Field(R_at_Field, r_at) ||
        !Read_Real_Field(R_an_Field, r_an) || !Read_Real_Field(R_pr_Field, r_pr) || !Read_Real_Field(R_gl_Field, r_gl))
        return false;
    job.Job.NCY = ncy;
    job.Job.Eps = eps, job.Job.R_at = r_at, job.Job.R_an = r_an, job.Job.R_pr = r_pr, job.Job.R_gl = r_gl;
    // With no ordering chosen Ias keeps its value, even one outside 0 and 1.
    if (const auto ias = Gui::Get_Option(Dialog, Ordering); ias.ok()) job.Job.Ias = ias.value - 1;
    const Gui::Field_Read<bool> bragg = Gui::Get_Check(Dialog, Bragg_R_Check);
    // The tick wins over the combo. Without it the chosen item gives Dum, the third item giving 2
    // for instance, and with no item chosen Dum stays as it was.
    if (bragg.ok() && bragg.value) job.Job.Dum = 3;
    else if (const auto dum = Gui::Get_Option(Dialog, Others_Combo); dum.ok()) job.Job.Dum = dum.value - 1;
    // Patterns whose page was not shown get back the values copied at opening. While the dialog is
    // open the hub's copy is the one that counts: OK writes it over whatever Ste and Iwg the job
    // holds by then.
    for (int p = 1; p <= Patterns(job); ++p) {
        Pattern_Of(job, p).Ste = Hub().ste[static_cast<std::size_t>(p - 1)];
        Pattern_Of(job, p).Iwg = Hub().iwg[static_cast<std::size_t>(p - 1)];
    }
    return true;
}

// The result is 1 for an accepted OK, 2 for Cancel, and 0 for everything else, including an OK
// refused because a field does not read.
int Handle(Refinement_Job& job, const Gui::Message& m) {
    if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Dialog) {
        if (m.value == Bragg_R_Check) {
            // The combo is disabled while the box is ticked, since Read_Back would ignore it.
            const auto ticked = Gui::Get_Check(Dialog, Bragg_R_Check);
            Gui::Set_Enabled(Dialog, Others_Combo, !(ticked.ok() && ticked.value));
        } else if (m.value == Pattern_Selector) {
            const auto chosen = Gui::Get_Option(Dialog, Pattern_Selector);
            // A message for the page already shown must stop here. Going on would keep and redraw
            // that page for nothing.
            if (!chosen.ok() || chosen.value == Hub().pattern) return 0;
            // The pages share their controls, so the old page has to be kept before the new one
            // overwrites them. If it does not read, the selector goes back to the old page, whose
            // number is still in the hub.
            if (!Keep_Pattern_Page(job)) {
                Editor_Error(Undefined);
                Gui::Put_Option(Dialog, Pattern_Selector, Hub().pattern);
                return 0;
            }
            Show_Pattern_Page(job, chosen.value);
        } else if (m.value == Phase_Selector) {
            const auto chosen = Gui::Get_Option(Dialog, Phase_Selector);
            // A phase page holds no typed values, so nothing has to be kept before the change.
            if (chosen.ok() && chosen.value != Hub().phase) Show_Phase_Page(job, chosen.value);
        }
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Button || m.dialog != Dialog) return 0;
    // Either number is 0 when the job has no pattern or no phase; the tests in the cases below
    // rely on that.
    const int p = Hub().pattern, f = Hub().phase;
    // A page button that does not apply is disabled; a press that still arrives does nothing.
    if (m.value > 2 && !Gui::Is_Enabled(Dialog, m.value)) return 0;
    // What the pattern page holds is kept before a sub-dialog runs, so that the page shown
    // again after it keeps what was typed.
    const bool page_kept = m.value <= 2 || Keep_Pattern_Page(job);
    switch (m.value) {
    case 1:
        if (!Read_Back(job)) {
            Editor_Error(Undefined);
            return 0;
        }
        return 1;
    // Nothing is read back. This handler also restores nothing, so what a sub-dialog has already
    // stored in the job stays.
    case 2: return 2;
    case Background_Button: if (p >= 1) Open_Background_Dialog(job, p); break;
    case Instrumental_Button: if (p >= 1) Instrumental_Parameters_Dialog(job, p); break;
    case Micro_Absorption_Button: if (p >= 1) Micro_Absorption_Dialog(job, p); break;
    case Atoms_Button: if (f >= 1) Open_Atoms_Dialog(job, f); break;
    case Vectors_Button: if (f >= 1) Propagation_Vectors_Dialog(job, f); break;
    case Profile_Button:
    case Micro_Structure_Button:
    case Shifts_Button:
    case Further_Button: {
        int k = Chosen_Pattern();
        // These four dialogs need both a phase and one of the job's patterns. Leaving the switch
        // here still redraws the pages.
        if (f < 1 || k < 1 || k > Patterns(job)) break;
        if (m.value == Profile_Button) {
            // The sign of Irf does not matter: 4 and -4 both lead to the integrated intensities.
            if (std::abs(Pair(job, f, k).Irf) == 4) Integrated_Intensities_Dialog(job, f, k);
            else Profile_Parameters_Dialog(job, f, k);
        } else if (m.value == Micro_Structure_Button) {
            // The size-strain dialog takes phase and pattern by reference and may change them. It
            // gets local variables, so the hub stays on its own page.
            int phase = f;
            Size_Strain_Dialog(job, phase, k);
        } else if (m.value == Shifts_Button) {
            Hkl_Shifts_Dialog(job, f, k);
        } else {
            Further_Parameters_Dialog(job, f, k);
        }
        break;
    }
    // An unknown button returns at once and skips the redraw below.
    default: return 0;
    }
    // A sub-dialog may have changed what the pages show (Nba, Irf, Jbt).
    if (Hub().pattern >= 1 && page_kept) Show_Pattern_Page(job, Hub().pattern);
    if (Hub().phase >= 1) Show_Phase_Page(job, Hub().phase);
    return 0;
}

}  // namespace

// Fills the shared controls from the hub's kept values, not from the job, so anything typed must
// go through Keep_Pattern_Page first. The call does nothing while the hub is closed.
void Show_Pattern_Page(Refinement_Job& job, int p) {
    if (!Hub().open) return;
    const int npatt = Patterns(job);
    const int pattern_buttons[] = {Background_Button, Instrumental_Button, Micro_Absorption_Button};
    // The hub's page number is left alone here. At opening it is 0, so no pattern dialog can be
    // opened for a job without patterns.
    if (npatt == 0 || p < 1 || p > npatt) {
        for (int c : pattern_buttons) Gui::Set_Enabled(Dialog, c, false);
        Gui::Set_Enabled(Dialog, Reduction, false);
        Gui::Set_Enabled(Dialog, Weighting, false);
        return;
    }
    Hub().pattern = p;
    Gui::Put_Option(Dialog, Pattern_Selector, p);
    Gui::Set_Enabled(Dialog, Reduction, true);
    Gui::Set_Enabled(Dialog, Weighting, true);
    Gui::Put_Integer(Dialog, Reduction, Hub().ste[static_cast<std::size_t>(p - 1)]);
    const int iwg = Hub().iwg[static_cast<std::size_t>(p - 1)];
    // A weighting outside 0 to 2 is shown as no choice, which Keep_Pattern_Page leaves unchanged:
    // a 5 is still 5 after OK.
    Gui::Put_Option(Dialog, Weighting, iwg >= 0 && iwg <= 2 ? iwg + 1 : 0);
    const Pattern_Record& r = Pattern_Of(job, p);
    const bool crystal = job.Job.Cry != 0;
    // -2 is the one value for which Open_Background_Dialog opens nothing. The two must be changed
    // together.
    Gui::Set_Enabled(Dialog, Background_Button, !crystal && Signed_Nba(job, p) != -2);
    Gui::Set_Enabled(Dialog, Instrumental_Button, !crystal);
    Gui::Set_Enabled(Dialog, Micro_Absorption_Button, !crystal && (r.Job == 0 || r.Job == 2) && r.Ilo == 0);
}

// Sets the buttons to what the phase and its patterns allow. It first enables everything and then
// takes away what does not apply, so the order of the steps matters.
void Show_Phase_Page(Refinement_Job& job, int f) {
    if (!Hub().open) return;
    // Phases beyond the last page are cut off here, so a call for one of them takes the branch
    // that disables the controls.
    const int nph = std::min(Phases(job), Editor_Phase_Pages), npatt = Patterns(job);
    const int phase_buttons[] = {Atoms_Button, Vectors_Button, Profile_Button, Micro_Structure_Button, Shifts_Button,
                                 Further_Button};
    if (nph == 0 || f < 1 || f > nph) {
        for (int c : phase_buttons) Gui::Set_Enabled(Dialog, c, false);
        Gui::Set_Enabled(Dialog, Phase_Patterns, false);
        return;
    }
    Hub().phase = f;
    Gui::Put_Option(Dialog, Phase_Selector, f);
    // The page shown before may have disabled some of these buttons and renamed the profile
    // button, so both are reset before the tests for this phase.
    for (int c : phase_buttons) Gui::Set_Enabled(Dialog, c, true);
    Gui::Set_Enabled(Dialog, Phase_Patterns, true);
    Gui::Put_Text(Dialog, Profile_Button, "Profile");
    int first = 0;
    for (int k = 1; k <= Editor_Max_Patterns; ++k) {
        // The test of k must come first: it keeps Pair away from patterns the job does not have.
        // With two patterns of which only the second contributes, option 2 alone is enabled and
        // first becomes 2.
        const bool contributes = k <= npatt && Pair(job, f, k).Contribution != 0;
        Gui::Set_Option_Enabled(Dialog, Phase_Patterns, k, contributes);
        if (contributes && first == 0) first = k;
    }
    // Without a contributing pattern the four phase-in-pattern dialogs have nothing to work on.
    // Atoms and propagation vectors belong to the phase alone, so their buttons are not touched.
    if (first == 0) {
        Gui::Put_Option(Dialog, Phase_Patterns, 0);
        for (int c : {Profile_Button, Micro_Structure_Button, Shifts_Button, Further_Button})
            Gui::Set_Enabled(Dialog, c, false);
    } else {
        Gui::Put_Option(Dialog, Phase_Patterns, first);
        // This is the test by which Handle opens the intensities dialog in place of the profile
        // one, hence the other caption.
        if (std::abs(Pair(job, f, first).Irf) == 4) {
            Gui::Put_Text(Dialog, Profile_Button, "Intensities");
            Gui::Set_Enabled(Dialog, Micro_Structure_Button, false);
        }
    }
    // This comes after the general enabling above, which would otherwise undo it. The sign of Jbt
    // is ignored.
    const int jbt = std::abs(job.Phase[static_cast<std::size_t>(f - 1)].Jbt);
    if (jbt == 2 || jbt == 3) Gui::Set_Enabled(Dialog, Atoms_Button, false);
}

// Each value of Nba except -2 leads to one of the two dialogs: 2 and above or -6 and below to the
// points, and -5 to -3 and -1 to 1 to the coefficients.
void Open_Background_Dialog(Refinement_Job& job, int p) {
    const int nba = Signed_Nba(job, p);
    // Points are Nba >= 2 (linear) or Nba <= -6 (cubic splines); -5 is the Chebyshev series,
    // whose coefficients the coefficients dialog edits.
    if (nba >= 2 || nba <= -6) Background_Points_Dialog(job, p);
    else if (nba == -5 || nba == -4 || nba == -3 || nba == -1 || nba == 0 || nba == 1) Background_Coefficients_Dialog(job, p);
}

void Open_Atoms_Dialog(Refinement_Job& job, int f) {
    // This guards the array index only. It compares with the capacity Max_Phases, not with the
    // number of phases in the job.
    if (f < 1 || f > Max_Phases) return;
    // The sign of Jbt is dropped, so -4 opens the rigid-body dialog just as 4 does. A value
    // without a case, such as 3, opens nothing.
    switch (std::abs(job.Phase[static_cast<std::size_t>(f - 1)].Jbt)) {
    case 0:
    case 2: Standard_Atoms_Dialog(job, f); break;
    case 1: Magnetic_Atoms_Dialog(job, f); break;
    case 4: Rigid_Body_Atoms_Dialog(job, f); break;
    case 5: Conical_Atoms_Dialog(job, f); break;
    case 6: Symmetry_Mode_Atoms_Dialog(job, f); break;
    case 10: Nuclear_Magnetic_Atoms_Dialog(job, f); break;
    case 15: Modulated_Atoms_Dialog(job, f); break;
    default: break;
    }
}

void Refinement_Information_Dialog() {
    auto& job = Editor_Job();
    Register_Hub();
    // The hub's state is touched only after the dialog has loaded, so a failed load does not mark
    // it as open.
    if (!Gui::Load_Dialog(Dialog)) return;
    const int npatt = Patterns(job), nph = Phases(job);
    // The reset clears the page numbers and values of an earlier opening. The open flag must be
    // set before the Show calls below, which return at once without it.
    Hub() = Hub_State{};
    Hub().open = true;
    for (int p = 1; p <= npatt; ++p) {
        // These copies are what the pattern pages show and edit until OK.
        Hub().ste[static_cast<std::size_t>(p - 1)] = Pattern_Of(job, p).Ste;
        Hub().iwg[static_cast<std::size_t>(p - 1)] = Pattern_Of(job, p).Iwg;
    }
    // With a single pattern and a single phase the pair is made to contribute. With a Contribution
    // of 0 the phase page would find no pattern and disable its four phase-in-pattern buttons.
    if (npatt == 1 && nph == 1) Pair(job, 1, 1).Contribution = 1;
    for (int k = 1; k <= Editor_Max_Patterns; ++k) Gui::Set_Option_Enabled(Dialog, Pattern_Selector, k, k <= npatt);
    // With 3 phases, options 1 to 3 can be chosen and the rest are disabled; with more phases than
    // pages, all options can be chosen.
    for (int k = 1; k <= Editor_Phase_Pages; ++k) Gui::Set_Option_Enabled(Dialog, Phase_Selector, k, k <= nph);
    if (nph > Editor_Phase_Pages)
        Gui::Put_Text(Dialog, Phases_Note,
                      "Phases " + std::to_string(Editor_Phase_Pages + 1) + " to " + std::to_string(nph) +
                          " cannot be edited here: they are kept unchanged.");

    Gui::Put_Integer(Dialog, Cycles, job.Job.NCY);
    // The format is fitted to each value because f5.2 has room for five characters: 12.34 fits,
    // while 123.46 needs six.
    for (const auto& [control, value] : {std::pair{Eps_Field, job.Job.Eps}, std::pair{R_at_Field, job.Job.R_at},
                                         std::pair{R_an_Field, job.Job.R_an}, std::pair{R_pr_Field, job.Job.R_pr},
                                         std::pair{R_gl_Field, job.Job.R_gl}})
        Gui::Put_Real(Dialog, control, value, Fitting_Format("(f5.2)", value));
    if (job.Job.Dum >= 0 && job.Job.Dum <= 2) {
        Gui::Put_Option(Dialog, Others_Combo, job.Job.Dum + 1);
    } else if (job.Job.Dum == 3) {
        Gui::Put_Check(Dialog, Bragg_R_Check, true);
        // Set here directly to match the tick, as Handle does when the user changes the box.
        Gui::Set_Enabled(Dialog, Others_Combo, false);
    } else {
        Gui::Put_Option(Dialog, Others_Combo, 0);  // none chosen: OK keeps the value
    }
    // An Ias other than 0 or 1 is shown as no choice, so that Read_Back keeps it.
    Gui::Put_Option(Dialog, Ordering, job.Job.Ias == 0 || job.Job.Ias == 1 ? job.Job.Ias + 1 : 0);

    // Page 0 is passed on purpose when there is no pattern or phase: it takes the branch that
    // disables the page's controls.
    Show_Pattern_Page(job, npatt >= 1 ? 1 : 0);
    Show_Phase_Page(job, nph >= 1 ? 1 : 0);
    if (nph > Editor_Phase_Pages)
        Editor_Info("Phases " + std::to_string(Editor_Phase_Pages + 1) + " to " + std::to_string(nph) +
                    " cannot be edited in this dialog: they are kept unchanged.");
    // The handler captures job by reference, so sub-dialogs and the final read-back work on the
    // editor's own job, not on a copy.
    Run_Section_Dialog(Dialog, "dialog_refinement.htm", [&](const Gui::Message& m) { return Handle(job, m); });
    // From here on the Show functions do nothing again, so they cannot write to a dialog that has
    // ended.
    Hub().open = false;
}

}  // namespace Editor
