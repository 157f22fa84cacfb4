// The cursor's look-ups: the reflections near the cursor (of the refinement profile and of the
// reflection tool), their list in the reflections' dialog, and the profile nearest to a click.
#include "plotter/interaction/cursor_readout.hpp"

#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace Plotter {
namespace {

using Dialog_Support::Fixed;
using Dialog_Support::Right_Integer;

using LTMD_Text_Utilities::Trim_Right;

// The box state after a search that found count entries: the rule shared by both look-ups.
void Update_Box_State(int count, const Found_List& list, bool& shown, Found_List& previous, bool& changed,
                      bool& refresh) {
    // The previous list and the shown flag carry the state from one search to the next. Successive
    // searches finding nothing, {5}, {5}, {5, 6} and nothing report: neither flag, changed,
    // neither, changed, refresh.
    changed = false;
    refresh = false;
    if (count == 0) {
        // The flag must be read before it is cleared: the erasure is then reported once, and
        // further empty searches ask for nothing.
        refresh = shown;
        shown = false;
        previous.fill(0);
        return;
    }
    if (shown) {
        // Both lists are zero past their counts: a set that lost or gained an entry differs too,
        // so the box never keeps the label of a reflection no longer near the cursor.
        changed = list != previous;
    } else {
        changed = true;
        shown = true;
    }
    previous = list;
}

// The points of a profile that its arrays really hold.
std::span<const float> Points_X(const Diffraction_Pattern& pattern) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. Taking the shorter of the two arrays lets an index valid in this span be used on Y
    // too.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(pattern.Point_Count, 0)),
                                                std::min(pattern.X.size(), pattern.Y.size()));
    // The span is a view into the pattern's own array and holds good as long as that array is
    // neither resized nor destroyed.
    return std::span<const float>(pattern.X.data(), n);
}

}  // namespace

void Search_PRF_Refl(float x, float y, bool& changed, bool& refresh, int& count, Found_List& list) {
    count = 0;
    list.fill(0);
    changed = refresh = false;
    const int p = Shared_State().ProfilePRFactive;
    // The position counts from 1, so all the bounds are tested before p - 1 is used as an index.
    if (p < 1 || p > Shared_State().nperfiles || p > Max_Profiles) {
        // The redraw sets the position together with Prf_Loaded: a look-up without it finds
        // nothing and leaves the box as it is.
        Plotter_Fault("cursor_readout", "Search_PRF_Refl", p < 1 ? 1 : 2,
                      p < 1 ? "a refinement profile is shown but its position is 0"
                            : "the refinement profile's position lies beyond the loaded profiles");
        return;
    }
    const Profile_File_Record& file = Shared_State().Profile_Files[p - 1];
    const int reflections = std::min<int>(file.Reflection_Count, static_cast<int>(file.Reflection_Position.size()));
    // At least one row is assumed, which keeps the index rows - 1 valid when the marker row count
    // is 0.
    const int rows = std::clamp(Shared_State().Marker_Row_Count, 1, Max_Marker_Rows);
    // The sensitive band runs from the lower edge of the last marker row to the upper edge of the
    // first: with 3 rows it uses Marker_Row_Lower[2] and Marker_Row_Upper[0], both as offsets from
    // the top of the band.
    const float band_low = Shared_State().Marker_Band_Top + Shared_State().Marker_Row_Lower[rows - 1];
    const float band_high = Shared_State().Marker_Band_Top + Shared_State().Marker_Row_Upper[0];
    // Two per cent of the visible width on either side: a plot from 10 to 110 finds reflections
    // less than 2 units from the cursor.
    const float t = 0.02f * (Shared_State().Plot_Xmax - Shared_State().Plot_Xmin);
    if (reflections >= 1 && x >= Shared_State().Plot_Xmin && x <= Shared_State().Plot_Xmax && y >= band_low && y <= band_high) {
        // The numbers stored count from 1 because 0 marks an empty place in the list. With more
        // than Max_Found_Reflections in reach, the first ones in file order are kept, not the
        // nearest.
        for (int i = 1; i <= reflections && count < Max_Found_Reflections; ++i) {
            const float position = file.Reflection_Position[i - 1];
            if (x - t < position && position < x + t) list[count++] = i;
        }
    }
    // This is reached with count 0 as well when the cursor has left the band, and that is how a
    // box still on show gets erased.
    Update_Box_State(count, list, Interaction_Part().Prf_Found_Shown, Interaction_Part().Prf_Found_Previous, changed, refresh);
}

void Search_HKLGen_Refl(float x, float y, bool& changed, bool& refresh, int& count, Found_List& list) {
    count = 0;
    list.fill(0);
    changed = refresh = false;
    const int markers = std::min<int>(Shared_State().Reflection_Marker_Count, static_cast<int>(Shared_State().Reflection_Markers.size()));
    // Half the reach of the refinement profile's search: 1 unit on either side for a plot 100
    // units wide.
    const float t = 0.01f * (Shared_State().Plot_Xmax - Shared_State().Plot_Xmin);
    if (markers >= 1 && x >= Shared_State().Plot_Xmin && x <= Shared_State().Plot_Xmax && y >= Shared_State().Plot_Ymin && y <= Shared_State().Plot_Ymax) {
        for (int i = 1; i <= markers && count < Max_Found_Reflections; ++i) {
            const Reflection_Marker& marker = Shared_State().Reflection_Markers[i - 1];
            // The cursor must also be below the marker's top: with an intensity of 500, y = 300
            // finds the marker and y = 600 does not.
            if (x - t < marker.Position && marker.Position < x + t && y < marker.Intensity) list[count++] = i;
        }
    }
    Update_Box_State(count, list, Interaction_Part().Gen_Found_Shown, Interaction_Part().Gen_Found_Previous, changed, refresh);
}

// Bragg's law with the same d-spacing gives sin(theta_b) = (lambda_b / lambda_a) * sin(theta_a).
// For two_theta = 60 and lambda_b half of lambda_a, s = 0.5 * 0.5 = 0.25 and the result is about
// 28.96 degrees. lambda_a must not be 0.
float Two_Theta_At_Wavelength(float two_theta, float lambda_a, float lambda_b) {
    const float s = (lambda_b / lambda_a) * LTMD_Numerics::Sine_Deg_Single(two_theta / 2.0f);
    return 2.0f * LTMD_Numerics::Arcsin_Deg_Single(s);
}

// The list holds numbers counted from 1 into the active refinement profile, so it must come from a
// search made while that same profile was active. The new block is built first and then put in
// front of the text already in the dialog.
void Show_Found_Reflections(int count, const Found_List& list) {
    if (count < 1) return;
    count = std::min(count, Max_Found_Reflections);
    const int p = Shared_State().ProfilePRFactive;
    if (p < 1 || p > Shared_State().nperfiles || p > Max_Profiles) return;
    const Profile_File_Record& file = Shared_State().Profile_Files[p - 1];

    if (!Shared_State().Clipboard_Open) {
        // The dialog is made and shown on its first use; later uses show it again.
        if (!Gui::Dialog_Registered(Clipboard_Dialog)) {
            Show_Clipboard_Text("");
        } else if (Gui::Show_Modeless(Clipboard_Dialog)) {
            Shared_State().Clipboard_Open = true;
        }
        // If the dialog still does not count as open after the attempt, the list is dropped, since
        // there is no field to read or fill.
        if (!Shared_State().Clipboard_Open) return;
    }
    const Gui::Field_Read<std::string> shown = Gui::Get_Text(Clipboard_Dialog, Clipboard_Text_Field);
    // A failed read counts as an empty field, so the new block is still shown, but without the
    // older text.
    std::string old = shown.ok() ? shown.value : std::string();
    if (old.size() > Found_Text_Limit) old.resize(Found_Text_Limit);

    // Each line goes in front of the ones before it: the last reflection comes first.
    std::string block;
    for (int i = 1; i <= count; ++i) {
        const int k = list[i - 1];
        // An entry that points outside the positions is left out, while the others keep their
        // number i, so the shown numbering can have a gap.
        if (k < 1 || k > static_cast<int>(file.Reflection_Position.size())) continue;
        // The labels may be fewer than the positions; a reflection without one is listed by its
        // number and position alone.
        const std::string label = k <= static_cast<int>(file.Reflection_Label.size())
                                      ? std::string(Trim_Right(file.Reflection_Label[k - 1]))
                                      : std::string();
        const std::string line = std::string(Trim_Right(Right_Integer(i, 4))) + ") " +
                                 Fixed(file.Reflection_Position[k - 1], 10, 4) +
                                 std::string(std::string(LTMD_Text_Utilities::Trim_Blanks(label))) + Shared_State().Line_Break;
        block.insert(0, line);
    }
    // As lines are inserted at the front, the cut at the end drops those with the lowest numbers.
    if (block.size() > Found_Block_Limit) block.resize(Found_Block_Limit);
    std::string text = std::string(Trim_Right(block)) + "---------" + Shared_State().Line_Break +
                       std::string(Trim_Right(old));
    // The newest block stands first, so a full field loses the oldest text.
    if (text.size() > Found_Text_Limit) text.resize(Found_Text_Limit);
    Gui::Put_Text(Clipboard_Dialog, Clipboard_Text_Field, text);
}

int Find_Pointed_Pattern(float x, float y) {
    int chosen = 0;
    // Larger than any distance expected on a plot, so the first profile that covers x is taken.
    // The strict comparison below gives a tie to the lower number: distances 40, 12 and 12 choose
    // profile 2.
    float best = 1.0e30f;
    const int n = std::clamp(Shared_State().nperfiles, 0, Max_Profiles);
    for (int k = 1; k <= n; ++k) {
        const Diffraction_Pattern& pattern = Shared_State().Profile_Data[k - 1];
        // Written as a negated range test so that a profile whose limits are not numbers is
        // skipped too.
        if (!(pattern.X_Min <= x && x <= pattern.X_Max)) continue;
        const std::span<const float> xs = Points_X(pattern);
        const int i = LTMD_Numerics::Table_Interval_Index_N(xs, static_cast<int>(xs.size()), x);
        if (i < 1 || i > static_cast<int>(xs.size())) continue;
        // The index counts from 1, hence i - 1. The curve's height is that of the measured point
        // the search returns, without interpolation, and the distance is purely vertical.
        const float distance = std::abs(pattern.Y[i - 1] - y);
        if (distance < best) {
            best = distance;
            chosen = k;
        }
    }
    return chosen;
}

}  // namespace Plotter
