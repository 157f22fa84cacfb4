// The present x-space with its menu states and axis titles, and the matching of a newly read
// profile against it.
#include "plotter/xspace/xspace.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Plotter {
namespace {

// Keeps the present x-space of the plotter and decides whether a newly read profile fits it.
// Setting the space stores its name and derives the menu states and axis titles from it, so these
// should change together through that one routine. Matching a profile compares its scattering
// variable with the present space: the first profile sets the space, an equal variable is
// accepted, a 2theta or TOF profile is converted into d, Q or s, and other pairs are refused with
// a two-line text. Conversion needs a positive first constant, which is asked for in a dialog when
// it is missing. Results come back as a status, 0 or -1, and a message.
constexpr char Carriage_Return = '\r';
const std::string Intensity_Title = "Intensity (arb. units)";

using LTMD_Text_Utilities::Trim_Right_Blanks_And_Nul;

// Cuts the text to the caller's width; a shorter text is not padded.
void Put_Message(std::string& message, const std::string& text, std::size_t width) {
    message = text.substr(0, width);
}

std::string Two_Lines(std::string_view first, std::string_view second) {
    return std::string(first) + Carriage_Return + std::string(second);
}

// General covers the names listed in General_Xspace_Names, which are never converted and match
// only themselves.
enum class Profile_Kind { Two_Theta, Tof, Mono, General, Unrecognised };

// The comparison is exact, case and blanks included, so names have to be trimmed first. It serves
// for a profile's variable and for the present x-space alike.
Profile_Kind Kind_Of(const std::string& variable) {
    if (variable == "2theta") return Profile_Kind::Two_Theta;
    if (variable == "TOF") return Profile_Kind::Tof;
    if (variable == "mono") return Profile_Kind::Mono;
    if (std::find(General_Xspace_Names.begin(), General_Xspace_Names.end(), variable) != General_Xspace_Names.end())
        return Profile_Kind::General;
    return Profile_Kind::Unrecognised;
}

// The menu items this routine sets: checked item and enabled items per x-space.
struct Menu_Row {
    // Compared with the stored present x-space, so it must be spelled exactly as the names given
    // to Set_Present_Xspace.
    std::string_view name;
    int checked;
    // Up to four items; 0 fills an unused place and is skipped when the items are enabled.
    std::array<int, 4> enabled;
};
// A space without a row here, such as mono, ends with all the conversion items disabled and
// unchecked. The wavelength item is enabled only in 2theta and the dtt item only in TOF.
constexpr std::array<Menu_Row, 5> Scattering_Menu_Rows{{
    {"2theta", Menu_Xspace_2theta, {Menu_Change_Wavelength, Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S}},
    {"TOF", Menu_Xspace_Tof, {Menu_Change_Dtt, Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S}},
    {"d-space", Menu_Xspace_D, {Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S, 0}},
    {"q-space", Menu_Xspace_Q, {Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S, 0}},
    {"s-space", Menu_Xspace_S, {Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S, 0}},
}};

// Asks for one profile's missing conversion constants in dialog 124 (wavelength) or 134
// (dtt1, dtt2). The values typed are stored also on Cancel; a field that cannot be read, or
// holds a value beyond single precision (1e39 would be stored as infinity), leaves its
// constant as it was. Returns false on Cancel.
bool Ask_Constants(Diffraction_Pattern& pattern, const Profile_File_Record& file, bool time_of_flight) {
    Register_Xspace_Dialogs();
    const int dialog = time_of_flight ? Dialog_Set_Dtt : Dialog_Set_Lambda;
    Gui::Load_Dialog(dialog);
    // Shown so that the user knows which profile is meant; it is not read back.
    Gui::Put_Text(dialog, Field_Profile_File_Name, std::string(Trim_Right_Blanks_And_Nul(file.File_Name)));
    if (time_of_flight) {
        // The fields start from the present constants, so confirming without typing keeps them.
        Gui::Put_Real(dialog, Field_Profile_Dtt1, pattern.Wavelengths[0]);
        Gui::Put_Real(dialog, Field_Profile_Dtt2, pattern.Wavelengths[1]);
    } else {
        Gui::Put_Real(dialog, Field_Profile_Lambda, pattern.Wavelengths[0]);
    }
    const int button = Gui::Show_Modal(dialog);
    // Reads one field into one constant. The range test comes before the narrowing to float, so
    // the constant is either replaced by a usable value or not touched.
    const auto take = [dialog](int control, float& constant) {
        const Gui::Field_Read<double> read = Gui::Get_Real(dialog, control);
        if (Gui::Single_Precision(read).ok()) constant = static_cast<float>(read.value);
    };
    if (time_of_flight) {
        take(Field_Profile_Dtt1, pattern.Wavelengths[0]);
        take(Field_Profile_Dtt2, pattern.Wavelengths[1]);
    } else {
        take(Field_Profile_Lambda, pattern.Wavelengths[0]);
    }
    // The fields must have been read by now, since they belong to the loaded dialog.
    Gui::Unload_Dialog(dialog);
    // Any answer other than Cancel counts as consent; whether the constants are now valid is left
    // to the caller's second check.
    return button != Button_Cancel;
}

// Conversion of a 2theta (W) or TOF (T) profile into the present d, Q or s space.
void Convert_Into_Present(Diffraction_Pattern& pattern, Profile_File_Record& file, bool time_of_flight,
                          const std::string& present, int& status, std::string& message, std::size_t width) {
    // The first check only decides whether to ask: an accepted profile leaves the caller's
    // message as it was passed.
    const auto check = [&](std::string& text) {
        if (time_of_flight)
            Check_Profile_Dtt1(pattern, file, status, text, width);
        else
            Check_Profile_Wavelength(pattern, file, status, text, width);
    };
    // Takes the reason of the first check, which is not shown: the dialog follows instead.
    std::string first_reason;
    check(first_reason);
    if (status != 0) {
        if (!Ask_Constants(pattern, file, time_of_flight)) {
            status = -1;
            Put_Message(message, "Load profile cancelled", width);
            return;
        }
        // The second check writes to the caller's message. If the constant is still not above 0,
        // its reason stands and the profile is left unconverted.
        check(message);
        if (status != 0) return;
    }
    // Everything goes through d. With lambda 1.54, a point at 2theta = 60 has sin 30 = 0.5 and so
    // d = 1.54 / (2 x 0.5) = 1.54.
    if (time_of_flight)
        Convert_Profile_Tof_To_D(pattern, file);
    else
        Convert_Profile_2theta_To_D(pattern, file);
    // The second step starts from the d values just made, so it must follow the first. The d =
    // 1.54 above becomes Q = 6.2832 / 1.54 = 4.08 or s = 1 / 1.54 = 0.649. With d-space present
    // neither line applies and the profile stays in d.
    if (present == "q-space") Convert_Profile_D_Q(pattern, file);
    if (present == "s-space") Convert_Profile_D_S(pattern, file);
}

// The two lines of a refusal. They are views and own nothing, so they must refer to text that
// outlives them, as string literals do.
struct Refusal {
    std::string_view first, second;
};

// Refusals of the scattering spaces, by present x-space (2theta, TOF, mono, d, q, s) and by
// the profile's kind (TOF or 2theta, mono, general); empty where the profile is accepted or
// converted.
struct Refusal_Row {
    std::string_view present;
    Refusal other_variable, mono, general;
};
constexpr std::string_view Merge_Variables = "It is not possible to merge different scattering variables";
constexpr std::string_view Merge_Spaces = "It is not possible to merge different x-spaces";
constexpr std::string_view Not_Permitted = "conversion of xspace is not permitted";
// Rows are found by name, so their order is free. The table also defines which present x-spaces
// count as scattering spaces in Match_Profile_Xspace: a name without a row, unless general, is
// reported as unknown there.
const std::array<Refusal_Row, 6> Refusal_Rows{{
    {"2theta",
     {"Present space: 2theta, file in TOF,", "It is not possible to merge different scattering variables "},
     {"Present Space: 2theta, file type Integrated Intensity,", Not_Permitted},
     {"Present Space: 2theta, file type: General Abcisa,", Merge_Spaces}},
    {"TOF",
     {"Present space: TOF, file in 2theta,", Merge_Variables},
     {"Present space: TOF, file type Integrated Intensity,", Not_Permitted},
     {"Present Space: TOF, file type: General Abcisa,", Merge_Spaces}},
    {"mono",
     {},  // both 2theta and TOF are refused, with their own texts (below)
     {"Present space: Integrated Intensity, file type Integrated Intensity,",
      "only one profile of type Integrated Intensity can be plotted at same time"},
     {"Present Space: Integrated Intensity, file type: General Abcisa,", Merge_Spaces}},
    {"d-space",
     {},
     {"Present space: d-spacing, file type Integrated Intensity,",
      "only a single Integrated Intensity type is allowed at the same time"},
     {"Present Space: d-spacing, file type: General Abcisa,", Merge_Spaces}},
    {"q-space",
     {},
     {"Present Space: q-space, file type Integrated Intensity ,",
      "only one profile of type Integrated Intensity is allowed at same time"},
     {"Present Space: q-space, file type: General Abcisa,", Merge_Spaces}},
    {"s-space",
     {},
     {"Present Space: s-space, file type Integrated Intensity,",
      "only one Integrated Intensity pattern is allowed at the same time"},
     {"Present Space: s-space, file type: General Abcisa,", Merge_Spaces}},
}};

// Leaves the status alone: Match_Profile_Xspace has set it to -1 before any refusal.
void Refuse(const Refusal& refusal, std::string& message, std::size_t width) {
    Put_Message(message, Two_Lines(refusal.first, refusal.second), width);
}

void Accept(int& status, std::string& message, std::size_t width) {
    status = 0;
    Put_Message(message, "noerror", width);
}

}  // namespace

// Works in two passes: first the items are cleared, then the row of the new space switches its own
// on. This way nothing of the former space is left over, whatever it was.
void Set_Present_Xspace(std::string_view name, std::optional<std::string_view> kind) {
    // The new string is complete before it is assigned, so the name may even be a view of
    // Present_Xspace itself.
    Shared_State().Present_Xspace = std::string(Trim_Right_Blanks_And_Nul(name)).substr(0, Xspace_Width);
    // The enabled state of 2theta and TOF follows the loaded profiles' scattering variables
    // and is the plot remake's to set.
    for (const int item : {Menu_Xspace_2theta, Menu_Xspace_Tof}) Gui::Set_Menu_Checked(item, false);
    for (const int item : {Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S}) {
        Gui::Set_Menu_Enabled(item, false);
        Gui::Set_Menu_Checked(item, false);
    }
    Gui::Set_Menu_Enabled(Menu_Change_Wavelength, false);
    Gui::Set_Menu_Enabled(Menu_Change_Dtt, false);

    // Read back from the shared state, so the comparisons below see the trimmed and cut name, not
    // the argument.
    const std::string& present = Shared_State().Present_Xspace;
    for (const Menu_Row& row : Scattering_Menu_Rows) {
        // The names in the table differ, so at most one row applies.
        if (present != row.name) continue;
        Gui::Set_Menu_Checked(row.checked, true);
        for (const int item : row.enabled)
            if (item != 0) Gui::Set_Menu_Enabled(item, true);
        // The five scattering spaces share this title; the other spaces set their own further
        // down.
        Shared_State().Plot_Y_Title = Intensity_Title;
    }
    // \xB5 and \xC5 are single Latin-1 bytes, the micro sign and the A with ring, not UTF-8. A hex
    // escape takes in all hex digits that follow, so a letter from a to f or a digit must not come
    // directly after one. A name that matches no branch keeps the titles of the former space.
    if (present == "2theta") Shared_State().Plot_X_Title = "2theta (deg)";
    else if (present == "TOF") Shared_State().Plot_X_Title = "TOF (\xB5sec)";
    else if (present == "d-space") Shared_State().Plot_X_Title = "d-spacing (\xC5)";
    else if (present == "q-space") Shared_State().Plot_X_Title = "Q (\xC5-1)";
    else if (present == "s-space") Shared_State().Plot_X_Title = "s (\xC5-1)";
    else if (present == "mono") {
        // Has no row in the menu table, so both titles are set here, as in the branches that
        // follow.
        Shared_State().Plot_X_Title = "sin(theta)/lambda";
        Shared_State().Plot_Y_Title = "Fcalc. - Fobs.";
    } else if (present == "Lambda" || present == "Frequency" || present == "Temperature") {
        // The name serves as its own title: Temperature gives the axes "Temperature" and
        // "F(Temperature)".
        Shared_State().Plot_X_Title = present;
        Shared_State().Plot_Y_Title = "F(" + present + ")";
    } else if (present == "Energy") {
        Shared_State().Plot_X_Title = "Energy";
        Shared_State().Plot_Y_Title = "F(Energy).";
    } else if (present == "Time") {
        Shared_State().Plot_X_Title = "Time";
        Shared_State().Plot_Y_Title = "F(time)";
    } else if (present == "Distance") {
        Shared_State().Plot_X_Title = "Distance(R) (Angstroms)";
        // The only use of kind: what counts is whether it was given, not its text.
        Shared_State().Plot_Y_Title = kind ? "G(R) x 1000" : "G(R)";
    }
}

namespace {

// The first wavelength slot (lambda, or Dtt1 of a time-of-flight profile) must be positive;
// otherwise status -1 and the message that names the quantity and the profile.
void Check_First_Wavelength_Slot(const Diffraction_Pattern& pattern, const Profile_File_Record& file, int& status,
                                 std::string& message, std::size_t message_width, std::string_view what) {
    // Written as "above 0" so that a NaN, for which the comparison is false, is refused as well.
    // On success the message is not touched.
    if (pattern.Wavelengths[0] > 0.0f) {
        status = 0;
        return;
    }
    status = -1;
    // For a file scan1.dat and the wavelength check this gives "lambda<=0 - Value incorrect for
    // scan1.dat" and, on the next line, "Operation cancelled."
    Put_Message(message,
                std::string(what) + " - Value incorrect for " + std::string(Trim_Right_Blanks_And_Nul(file.File_Name)) +
                    Carriage_Return + "Operation cancelled.",
                message_width);
}

}  // namespace

void Check_Profile_Wavelength(const Diffraction_Pattern& pattern, const Profile_File_Record& file, int& status,
                              std::string& message, std::size_t message_width) {
    Check_First_Wavelength_Slot(pattern, file, status, message, message_width, "lambda<=0");
}

// Tests the same slot as the wavelength check, because a time-of-flight profile keeps dtt1 there;
// only the wording differs. Dtt2 is not tested and may be 0 or negative.
void Check_Profile_Dtt1(const Diffraction_Pattern& pattern, const Profile_File_Record& file, int& status,
                        std::string& message, std::size_t message_width) {
    Check_First_Wavelength_Slot(pattern, file, status, message, message_width, "vtt1 <= 0");
}

// The tests run from the general to the particular: unknown names first, then an empty plotter,
// the general spaces, and last the table of scattering spaces. Later branches rely on the earlier
// ones having returned. The profile is altered only in the final conversion and its dialog.
void Match_Profile_Xspace(Diffraction_Pattern& pattern, Profile_File_Record& file, int& status, std::string& message,
                          std::size_t message_width) {
    // Failure is the starting value, so a refusal needs only to write its message; Accept or a
    // passed check sets 0.
    status = -1;
    const std::string variable = std::string(Trim_Right_Blanks_And_Nul(pattern.Scattering_Variable));
    // A copy, so the name compared below does not change when the present x-space is set.
    const std::string present = std::string(Trim_Right_Blanks_And_Nul(Shared_State().Present_Xspace));
    const Profile_Kind kind = Kind_Of(variable);
    const std::size_t width = message_width;

    const bool scattering_space = std::any_of(Refusal_Rows.begin(), Refusal_Rows.end(),
                                              [&](const Refusal_Row& row) { return row.present == present; });
    const bool general_space = Kind_Of(present) == Profile_Kind::General;
    // The state of the plotter is tested before the profile: if both names are unknown, the
    // message speaks of the x-space.
    if (present != Xspace_None && !scattering_space && !general_space) {
        Put_Message(message, "Curvello in unknown X-space ", width);
        return;
    }
    if (kind == Profile_Kind::Unrecognised) {
        Put_Message(message, "Unknown scattering variable: " + variable, width);
        return;
    }
    // With no x-space yet, the profile decides it: its own variable becomes the present space and
    // no point is converted. This holds for each recognised kind, mono and general included.
    if (present == Xspace_None) {
        Set_Present_Xspace(variable);
        Accept(status, message, width);
        return;
    }
    if (general_space) {
        // Two general names must be equal, since nothing converts one into another.
        if (kind == Profile_Kind::General && variable == present) return Accept(status, message, width);
        std::string first;
        switch (kind) {
            case Profile_Kind::Two_Theta: first = "Present space: " + present + ", file in 2Theta,"; break;
            case Profile_Kind::Tof: first = "Present space: " + present + ", file in TOF,"; break;
            case Profile_Kind::Mono: first = "Present Space: " + present + ", file type Integrated Intensity "; break;
            // Reached only by a general profile of another name, as unrecognised ones have
            // returned above. The second line of the text is the same for all four cases.
            default: first = "Present Space: " + present + ", file type General Abcisa "; break;
        }
        Put_Message(message, Two_Lines(first, Merge_Spaces), width);
        return;
    }

    // The search finds a row for certain: the names without one, which are unknown, empty or
    // general, have all returned by now. A new early exit or name must keep this true, or the end
    // iterator would be dereferenced.
    const Refusal_Row& row =
        *std::find_if(Refusal_Rows.begin(), Refusal_Rows.end(), [&](const Refusal_Row& r) { return r.present == present; });
    // Mono is refused in every scattering space, mono itself included, so a second such profile
    // cannot join the first.
    if (kind == Profile_Kind::Mono) return Refuse(row.mono, message, width);
    if (kind == Profile_Kind::General) return Refuse(row.general, message, width);
    // From here on the profile is either 2theta or TOF, so one flag tells them apart.
    const bool time_of_flight = kind == Profile_Kind::Tof;
    // These two spaces take only profiles of their own variable; a 2theta file is not turned into
    // TOF, nor the reverse.
    if (present == "2theta" || present == "TOF") {
        if (present == variable) return Accept(status, message, width);
        return Refuse(row.other_variable, message, width);
    }
    if (present == "mono") {
        return Refuse(time_of_flight ? Refusal{"Present space: Integrated Intensity, file in TOF,", Not_Permitted}
                                     : Refusal{"Present space: Integrated Intensity, file in 2theta,", Not_Permitted},
                      message, width);
    }
    // Only d, q and s remain as the present space. Status and message are now those of the
    // conversion, which does not write "noerror" as Accept does.
    Convert_Into_Present(pattern, file, time_of_flight, present, status, message, width);
}

}  // namespace Plotter
