// The diffraction geometry and resolution-file dialog of one pattern (302): geometry,
// resolution function with its file, and the intensity corrections.
#include "editor/dialogs/dialog_buttons.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/dialogs/patterns_field_values.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/resolution_file.hpp"
#include "refinement/model/setup_services.hpp"

#include <array>
#include <filesystem>
#include <string>

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using namespace Gui;
using Refinement_Model::Pattern_Record;

// Options are set and read here as positions counted from 1, or 0 for none. Browse carries the
// same number as in the profile data dialog, which is why the handler first checks that a message
// belongs to this dialog.
constexpr int Dialog = 302;
constexpr int Geometry_List = 1114;
constexpr int Res_Group = 1108;  // the buttons 1108, 1295, 20001, 1296, 20002, 1297, 1298, 1299
constexpr int Irf_Field = 1185, Browse = 1105;
constexpr int Cor_Group = 1291, Nor_Group = 1110;
constexpr int Sent0 = 1183, Cthm = 1096, Rpolarz = 1095, Rpolarz_Label = 1184, MuR = 1036, AsyLim = 1037;
constexpr int Absorption_List = 1109;

// Ilo by the item of the geometry list; Res by the position of its button.
constexpr std::array<int, 5> Ilo_Of_Item = {0, 1, -1, 2, 3};
// Position 6 stands for Res -1, so the later ones are shifted: 7 is Res 5 and 8 is Res 6. The
// order must match the labels given to the group in Register.
constexpr std::array<int, 8> Res_Of_Position = {0, 1, 2, 3, 4, -1, 5, 6};

const char* const Mosaic_Label = "Fraction of mosaic-crystal (transmission):";
const char* const Mosaic_Label_Changed = "Fraction of mosaic-crystal(transmission):";
const char* const Synchrotron_Label = "Polarisation factor (Synchroton):";

// Profile slots of every phase that a resolution file replaces, by their constant-wavelength
// names: U, V, W; Asy1, X, Y; LorStr, GauSiz, Asy2, Asy3, Asy4; U, V, W of Lambda2; Ur, Vr,
// Wr, Etar0; alph0t, beta0t, alph1t, beta1t.
constexpr std::array<int, 22> Instrumental_Slots = {3,  4,  5,  14, 15, 16, 33, 34, 35, 36, 37,
                                                    43, 44, 45, 46, 47, 48, 49, 60, 61, 62, 63};

// Gives the position from 1 of the first entry equal to the value, or 0 if there is none. Res -1
// gives 6. Callers take 0 as a value the dialog cannot show.
template <std::size_t N>
int Position_Of(const std::array<int, N>& table, int value) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value) return int(i) + 1;
    return 0;
}

// Describes the dialog to the kit and has to run before Load_Dialog. The item order of the
// geometry list and of the resolution group is fixed by Ilo_Of_Item and Res_Of_Position.
void Register() {
    Dialog_Table t;
    t.number = Dialog;
    t.title = "Pattern Diffraction Geometry";
    t.tabs = {"IRF", "Corrections"};
    Control geometry = Make_Control(Geometry_List, Control_Kind::Combo, "Geometry:", 1, 1, 3);
    geometry.items = {"Bragg-Brentano or Debye-Scherrer  Geometry", "Flat Plate PSD Geometry",
                      "Lorent Polarization NOT perfomed", "Transmission Geometry (Stoe Geometry)",
                      "Special Polarization Correction (Synchrotron)"};
    geometry.default_value = "1";
    Control res = Make_Control(Res_Group, Control_Kind::Radio, "Instrumental Resolution Function", 1, 1, 3);
    res.tab = 1;
    res.items = {"None", "Ireso1", "Ireso2", "Ireso3", "Ireso4", "Ireso5",
                 "T.O.F. p-Voigt * B-to-b exponentials (or * Ikeda-Carpenter)",
                 "As above, but TOF versus d-Spacing (Varnholt)"};
    Control irf = Make_Control(Irf_Field, Control_Kind::Text, "Name of IRF file:", 2, 1, 2);
    irf.tab = 1;
    Control browse = Make_Control(Browse, Control_Kind::Push_Button, "Browse...", 2, 3);
    browse.tab = 1;
    Control cor = Make_Control(Cor_Group, Control_Kind::Radio, "External Correction of Integrated/Profile Intensities", 1, 1, 3);
    cor.tab = 2;
    cor.items = {"None", "Linear Interpolation", "Empirical Function"};
    Control nor = Make_Control(Nor_Group, Control_Kind::Radio, "Preferred Orientation", 2, 1, 3);
    nor.tab = 2;
    nor.items = {"Rietveld-Toraya (Exponential Function)", "Modified March's Function",
                 "March-Dollase Multiaxial Function", "March-Dollase Numeric Multiaxial Function"};
    // Only fields marked as angles get the limits 0 to 360; the others keep the limits that
    // Make_Control gave them.
    auto real = [](int number, const char* label, int row, const char* fmt, bool angle) {
        Control c = Make_Control(number, Control_Kind::Real, label, row, 2, 2);
        c.tab = 2;
        c.format = fmt;
        if (angle) {
            c.minimum = 0.0;
            c.maximum = 360.0;
        }
        return c;
    };
    // The caption of Rpolarz is a separate control because its wording depends on the geometry;
    // the field itself has a blank label.
    Control label = Make_Control(Rpolarz_Label, Control_Kind::Label, Mosaic_Label, 5, 1);
    label.tab = 2;
    Control absorption = Make_Control(Absorption_List, Control_Kind::Combo, "Absorption correction (T.O.F.)", 8, 1, 3);
    absorption.tab = 2;
    absorption.items = {"None", "Flat plate perpendicular to the incident beam", "Cylindrical sample (Hewat)",
                        "Exponential correction", "Cylindrical  sample (Lobanov)"};
    Control rpolarz = real(Rpolarz, "", 5, "(F9.4)", false);
    rpolarz.format.clear();  // the format is given when the value is shown
    t.controls = {geometry, res, irf, browse, cor, nor,
                  real(Sent0, "Correction for iluminated area exceeding the Sample surface:", 3, "(F8.3)", true),
                  real(Cthm, "Monochromator Polarization Correction (cos^2ThetaMon):", 4, "(F8.4)", false),
                  label, rpolarz,
                  real(MuR, "Absorption Correction Coefficient (muR):", 6, "(F8.4)", false),
                  real(AsyLim, "Peaks below this 2Theta limit are corrected for asymmetry:", 7, "(F8.2)", true),
                  absorption};
    Add_Ok_Cancel_Help(t, 1);
    Register_Dialog(t);
}

// The file name and its Browse button are of use only with a resolution function, so they are
// switched together.
void Set_File_Enabled(bool on) {
    Set_Enabled(Dialog, Irf_Field, on);
    Set_Enabled(Dialog, Browse, on);
}

// The resolution file of pattern n read into the model, then the instrumental profile values
// of every phase in the pattern cleared (their codes stay). A failing reading is shown and
// leaves the pattern as it was; false then.
bool Read_Irf_And_Clear_Profiles(Refinement_Job& job, int n) {
    Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)];
    // A copy of the whole record, since the reading writes into the pattern and may fail after it
    // has changed some of it.
    const Pattern_Record kept = r;
    Refinement_Model::Close_Resolution_File(job);
    // The error state is cleared first, so that the test after the reading sees an error of this
    // reading and not one left from earlier.
    job.Job_Error = false;
    job.Job_Error_Message.clear();
    try {
        Refinement_Model::Read_Resolution_File(job, n);
    } catch (const Refinement_Model::Refinement_Stop&) {
        // A table that does not read stops a refinement; here it is a reading error like the
        // others (the job error is set), and the editor goes on with the pattern as it was.
    }
    // Placed after the catch so that the file is closed whether the reading ended normally or was
    // stopped.
    Refinement_Model::Close_Resolution_File(job);
    if (job.Job_Error) {
        // Puts back everything the reading may have changed. The profile values have not been
        // touched yet, because they are cleared only after a successful reading.
        r = kept;
        Editor_Error(job.Job_Error_Message.empty() ? "Error reading the IRF file"
                                                                  : job.Job_Error_Message);
        // The error has been shown, so the flag is taken back and the job does not go on as a
        // failed one.
        job.Job_Error = false;
        return false;
    }
    for (auto& phase : r.Phase)
        for (const int slot : Instrumental_Slots) phase.Profile_Value[std::size_t(slot - 1)] = 0.0f;
    return true;
}

}  // namespace

void Edit_Pattern_Geometry(Refinement_Job& job, int n) {
    if (n < 1 || n > Editor_Max_Patterns) return;
    Register();
    if (!Load_Dialog(Dialog)) return;
    Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)];
    Set_Dialog_Title(Dialog, "Pattern Diffraction Geometry Information: " + Pattern_Label(n));
    Shown_Fields f(Dialog);

    // The item that goes with Ilo wins. Ins 10 suggests item 5 only when Ilo is not in the table;
    // without either, no item is chosen. The result is kept for OK, which compares the list with
    // it.
    int geometry_item = r.Ins == 10 ? 5 : 0;
    if (const int item = Position_Of(Ilo_Of_Item, r.Ilo)) geometry_item = item;
    Put_Option(Dialog, Geometry_List, geometry_item);

    // Page "IRF".
    const int res_position = Position_Of(Res_Of_Position, r.Res);
    Put_Option(Dialog, Res_Group, res_position);
    // Res 0 needs no file, so the field is disabled and left blank. For a Res outside the table no
    // button is chosen and the name is not shown either.
    if (r.Res == 0) Set_File_Enabled(false);
    else if (res_position != 0) Put_Text(Dialog, Irf_Field, r.Resolution_File_Name);
    // Positions 7 and 8 are the two T.O.F. functions. A 2theta pattern can use neither. Otherwise
    // peak shape 9 rules out the d-spacing one and shape 10 the plain one, while other shapes
    // leave both open.
    if (r.Uni == 0) {
        Set_Option_Enabled(Dialog, Res_Group, 7, false);
        Set_Option_Enabled(Dialog, Res_Group, 8, false);
    } else if (r.Npr == 9) {
        Set_Option_Enabled(Dialog, Res_Group, 8, false);
    } else if (r.Npr == 10) {
        Set_Option_Enabled(Dialog, Res_Group, 7, false);
    }

    // Page "Corrections".
    Put_Option(Dialog, Cor_Group, r.Cor >= 0 && r.Cor <= 2 ? r.Cor + 1 : 0);
    Put_Option(Dialog, Nor_Group, r.Nor >= 0 && r.Nor <= 3 ? r.Nor + 1 : 0);
    if (r.Uni == 0) f.Put_Real(Sent0, r.Sent0, "(F8.3)");
    else Set_Enabled(Dialog, Sent0, false);
    // Remembers whether the field was filled on opening. OK must not ask for a value from a field
    // that was left blank and disabled.
    bool rpolarz_shown = false;
    if (job.Job.Cry == 0) {
        if (r.Ilo == 2) {
            f.Put_Real(Rpolarz, r.Rpolarz, "(F9.4)");
            rpolarz_shown = true;
        } else if (r.Ilo == 3) {
            // Ilo 3 is the synchrotron geometry, in which the same field holds a polarisation
            // factor instead of the mosaic-crystal fraction; hence the other caption.
            Put_Text(Dialog, Rpolarz_Label, Synchrotron_Label);
            f.Put_Real(Rpolarz, r.Rpolarz, "");
            rpolarz_shown = true;
        } else {
            Set_Enabled(Dialog, Rpolarz, false);
        }
        f.Put_Real(Cthm, r.Cthm, "(F8.4)");
        f.Put_Real(MuR, r.muR, "(F8.4)");
        f.Put_Real(AsyLim, r.AsyLim, "(F8.2)");
    } else {
        // None of these four is used when Cry is not 0. They remain blank, and OK skips them under
        // the same condition.
        for (const int c : {Rpolarz, Cthm, MuR, AsyLim}) Set_Enabled(Dialog, c, false);
    }
    if (r.Uni != 0) Put_Option(Dialog, Absorption_List, r.Iabscor >= 0 && r.Iabscor <= 3 ? r.Iabscor + 1 : 0);
    else Set_Enabled(Dialog, Absorption_List, false);

    Run_Section_Dialog(Dialog, "dialog_patgeometry.htm", [&](const Message& m) -> int {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Message_Kind::Field_Changed) {
            // Position 1 is "None"; the later ones name a resolution function that needs a file.
            // With no button chosen the file controls are disabled as well.
            if (m.value == Res_Group) Set_File_Enabled(Get_Option(Dialog, Res_Group).value > 1);
            // The label follows the geometry at once; the geometry itself is stored by OK.
            if (m.value == Geometry_List && job.Job.Cry == 0)
                Put_Text(Dialog, Rpolarz_Label,
                         Get_Option(Dialog, Geometry_List).value == 5 ? Synchrotron_Label : Mosaic_Label_Changed);
            return 0;
        }
        if (m.kind != Message_Kind::Button) return 0;
        if (m.value == Browse) {
            std::string file = Open_File_Dialog("Refinora Input Files", "Instrumental Resolution File|*.irf|");
            if (!file.empty()) {
                // The name gets ".irf" only if its last part has no dot; dots in folder names do
                // not count.
                if (std::filesystem::path(file).filename().string().find('.') == std::string::npos) file += ".irf";
                Put_Text(Dialog, Irf_Field, file);
            }
            return 0;
        }
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;

        // Read and check everything first, so that a refusal stores nothing.
        const int position = Get_Option(Dialog, Res_Group).value;
        const std::string irf(LTMD_Text_Utilities::Trim_Blanks(Get_Text(Dialog, Irf_Field).value));
        // Positions 2 to 8 all need a file name. With "None", or with no button chosen, an empty
        // field is accepted.
        if (position >= 2 && position <= 8 && irf.empty()) {
            Editor_Error("Filename for IRF is neccessary");
            return 0;
        }
        // Working copies that start from the model, so a field that is not read below writes back
        // the value it already had.
        float sent0 = r.Sent0, rpolarz = r.Rpolarz, cthm = r.Cthm, mur = r.muR, asylim = r.AsyLim;
        // Follows the conditions under which the fields were filled on opening: Sent0 for 2theta,
        // the others for Cry 0, and Rpolarz only if it was shown.
        const bool ok = (r.Uni != 0 || f.Get_Real(Sent0, sent0)) &&
                        (job.Job.Cry != 0 || ((!rpolarz_shown || f.Get_Real(Rpolarz, rpolarz)) &&
                                          f.Get_Real(Cthm, cthm) && f.Get_Real(MuR, mur) &&
                                          f.Get_Real(AsyLim, asylim)));
        if (!ok) {
            Editor_Error("There are some fields undefined");
            return 0;
        }
        // Taken before Ilo, Res and the file name are stored. Read_Irf_And_Clear_Profiles restores
        // only the state it was called with, which already has these three changes, so this
        // earlier copy is needed to undo them.
        const Pattern_Record before = r;
        // A geometry item left as shown keeps an Ilo the list has no item for.
        const int item = Get_Option(Dialog, Geometry_List).value;
        if (item >= 1 && item <= 5 && item != geometry_item) r.Ilo = Ilo_Of_Item[std::size_t(item - 1)];
        // Position 6 stores Res -1 through index 5. With no button chosen, a Res that the group
        // cannot show is kept.
        if (position >= 1 && position <= 8) r.Res = Res_Of_Position[std::size_t(position - 1)];
        if (position >= 2 && position <= 8) {
            r.Resolution_File_Name = irf;
            // The file is read at once only for a job created in the editor; for other jobs just
            // its name is stored. The reading needs Res and the name in the record, so both are
            // set before it. If it fails, the dialog stays open and the pattern is as before.
            if (Shell_Part().File_State.Created_In_Editor && !Read_Irf_And_Clear_Profiles(job, n)) {
                r = before;
                return 0;
            }
        }
        // From here on nothing can refuse, so the remaining values are stored directly. A group
        // without a valid choice leaves its field in the model unchanged.
        const Field_Read<int> cor = Get_Option(Dialog, Cor_Group);
        if (cor.ok() && cor.value >= 1 && cor.value <= 3) r.Cor = cor.value - 1;
        const Field_Read<int> nor = Get_Option(Dialog, Nor_Group);
        if (nor.ok() && nor.value >= 1 && nor.value <= 4) r.Nor = nor.value - 1;
        // Stored under the same condition as it was read; for the other variables the field was
        // disabled and Sent0 stays as it is.
        if (r.Uni == 0) r.Sent0 = sent0;
        if (job.Job.Cry == 0) {
            r.Rpolarz = rpolarz;
            r.Cthm = cthm;
            r.muR = mur;
            r.AsyLim = asylim;
        }
        if (r.Uni != 0) {
            const Field_Read<int> absorption = Get_Option(Dialog, Absorption_List);
            if (absorption.ok() && absorption.value >= 1 && absorption.value <= 4) r.Iabscor = absorption.value - 1;
        }
        return 1;
    });
}

}  // namespace Editor
