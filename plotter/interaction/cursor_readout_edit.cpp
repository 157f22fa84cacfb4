// The clicks of the calculation mode: the peaks to fit with their range, the peak list and the
// background points.
#include "plotter/interaction/cursor_readout.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/patterns/pattern_operations.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace Plotter {
namespace {

// The status bar's field of prompts (the kit counts its parts from 0).
constexpr int Prompt_Part = 0;

// Without a started application the text is dropped, so the selection below runs the same way
// whether or not there is a status bar to write to.
void Prompt(const std::string& text) {
    if (Gui::Application_Started()) Gui::Set_Status_Text(Prompt_Part, text);
}

}  // namespace

// The two Set flags decide what a click means: with the lower one clear it stores the lower end,
// with the upper one clear it stores the upper end, and with both set it adds or deletes a peak
// inside the range. Clearing both flags elsewhere starts a new range, but nothing here empties the
// peak table.
void Pick_Peak_To_Fit(float x, float y, bool is_time_of_flight) {
    if (!Shared_State().Fit_Range_Low.Set) {
        Shared_State().Fit_Range_Low.X = x;
        Shared_State().Fit_Range_Low.Y = y;
        Shared_State().Fit_Range_Low.Set = true;
        Prompt("Select now the upper limit on background points");
        return;
    }
    if (!Shared_State().Fit_Range_High.Set) {
        Shared_State().Fit_Range_High.X = x;
        Shared_State().Fit_Range_High.Y = y;
        Shared_State().Fit_Range_High.Set = true;
        // Equal ends are refused as well as reversed ones. Clearing just the upper flag keeps the
        // lower end, so the next click is taken as the upper end again.
        if (Shared_State().Fit_Range_Low.X >= x) {
            LTMD_Messages::Show_Error_Box(std::string("ERROR: The maximal X-value CANNOT") + '\r' +
                                          "       be lower than the minimal X-value");
            Shared_State().Fit_Range_High.Set = false;
        }
        Prompt("From now, you only need add/delete peaks into the range define previously");
        return;
    }
    if (Shared_State().Fit_Peak_Count >= Max_Fit_Peaks) {
        LTMD_Messages::Show_Info_Box("The maximum number of peaks to fit was reached!");
        return;
    }
    const float x_low = Shared_State().Fit_Range_Low.X, x_high = Shared_State().Fit_Range_High.X;
    if (x < x_low || x > x_high) return;
    // A range of no width cannot be reached here (the upper end is refused then), but the
    // fraction below must not divide by zero for a table filled elsewhere.
    const float run = x_high - x_low;
    // The background under the click lies on the straight line between the two range points: with
    // ends (10, 100) and (20, 200), a click at x = 15 gives b = 100 + 0.5 * 100 = 150.
    const float b = run != 0.0f ? Shared_State().Fit_Range_Low.Y + (x - x_low) / run * (Shared_State().Fit_Range_High.Y - Shared_State().Fit_Range_Low.Y)
                                : Shared_State().Fit_Range_Low.Y;
    float w = 0.0f;
    if (!is_time_of_flight) {
        // The width is measured on the first loaded profile, above the background b. A negative
        // result ends the click before the table is touched.
        w = LTMD_Diffraction_Patterns::Peak_FWHM_In_Pattern(Shared_State().Profile_Data[0], x, y, b);
        if (w < 0.0f) return;
    }
    // A click within a thousandth of the range width from a stored peak deletes that peak instead
    // of adding a second one: a range from 10 to 20 gives a tolerance of 0.01.
    const float t = 0.001f * run;
    const int rows = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    for (int r = 0; r < rows; ++r) {
        if (std::abs(Shared_State().Fit_Peaks[r].Position - x) <= t) {
            // The rows behind the deleted one move down by one place, which leaves a copy of the
            // last row at rows - 1; that slot is reset so that a later peak does not inherit its
            // values.
            std::move(Shared_State().Fit_Peaks.begin() + r + 1, Shared_State().Fit_Peaks.begin() + rows, Shared_State().Fit_Peaks.begin() + r);
            Shared_State().Fit_Peaks[rows - 1] = Fit_Peak_Row{};
            Shared_State().Fit_Peak_Count = rows - 1;
            Prompt("A peak was deleted");
            return;
        }
    }
    // The table was found not full above, so rows is at most Max_Fit_Peaks - 1 and the index stays
    // inside it. Peaks are appended in the order of the clicks, not sorted by position.
    Fit_Peak_Row& row = Shared_State().Fit_Peaks[rows];
    row.Position = x;
    row.Intensity = y;
    row.Refine = true;
    if (!is_time_of_flight) {
        // With x = 15, y = 350, b = 150 and w = 0.2 the left half-width point is 14.9 and the half
        // maximum 250. A time-of-flight peak has no measured width, so these four fields are left
        // as the row holds them.
        row.Left_Half_Width_X = x - w / 2.0f;
        row.Half_Maximum = b + (y - b) / 2.0f;
        row.Full_Width = w;
        row.Half_Width_Flag = true;
    }
    Shared_State().Fit_Peak_Count = rows + 1;
    Prompt("A peak was added");
}

void Edit_Peak_Point(float x, float y, bool insert, bool remove) {
    // Both flags set or both clear name no single action, so the list stays as it is.
    if (insert == remove) return;
    const int count = std::clamp(Shared_State().Peak_Count, 0, Max_Peaks);
    if (insert) {
        if (count >= Max_Peaks) {
            LTMD_Messages::Show_Error_Box("The limit number of peaks has been attained!");
            return;
        }
        float positions[Max_Peaks];
        // The interval search wants the positions as one run of floats, while the list stores them
        // inside its entries.
        for (int k = 0; k < count; ++k) positions[k] = Shared_State().Peak_List[k].Position;
        const int j = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(positions, count), count, x);
        // The background under the new peak: that of its neighbours; a first peak has none to
        // take it from and stands on the zero level.
        float background = 0.0f;
        // The index j counts from 1, so the neighbours are entries j - 1 and j: for j = 2 of 3
        // peaks with backgrounds 10 and 20 around the click, the new peak gets 15. An index that
        // names no pair of neighbours takes the background of the last peak.
        if (count >= 1)
            background = j >= 1 && j < count ? 0.5f * (Shared_State().Peak_List[j - 1].Background + Shared_State().Peak_List[j].Background)
                                             : Shared_State().Peak_List[count - 1].Background;
        Shared_State().Peak_List[count] = Peak_Entry{x, y, background};
        Shared_State().Peak_Count = count + 1;
        // The new entry was appended, so the list is sorted again here; the interval search of the
        // next insertion needs ascending positions. Being stable, the sort puts a new peak behind
        // an older one at the same position.
        std::stable_sort(Shared_State().Peak_List.begin(), Shared_State().Peak_List.begin() + Shared_State().Peak_Count,
                         [](const Peak_Entry& a, const Peak_Entry& b) { return a.Position < b.Position; });
        return;
    }
    // The tolerance follows the visible x range, so zooming in makes the picking finer: a plot
    // from 20 to 120 gives 1 unit on either side. The first peak inside it, counted from the left,
    // is deleted, even if a later one is nearer.
    const float t = 0.01f * (Shared_State().Plot_Xmax - Shared_State().Plot_Xmin);
    for (int k = 0; k < count; ++k) {
        const float p = Shared_State().Peak_List[k].Position;
        if (x - t < p && p < x + t) {
            std::move(Shared_State().Peak_List.begin() + k + 1, Shared_State().Peak_List.begin() + count, Shared_State().Peak_List.begin() + k);
            Shared_State().Peak_List[count - 1] = Peak_Entry{};
            Shared_State().Peak_Count = count - 1;
            return;
        }
    }
    LTMD_Messages::Show_Error_Box("No peaks found in this position for removing");
}

void Edit_Background_Point(float x, float y, bool insert, bool remove) {
    if (insert == remove) return;
    const int count = std::clamp(Shared_State().Background_Point_Count, 0, Max_Background_Points);
    if (insert) {
        if (count >= Max_Background_Points) {
            LTMD_Messages::Show_Error_Box("The limit number of background points has been attained!");
            return;
        }
        Shared_State().Background_Points[count] = Background_Point{x, y};
        Shared_State().Background_Point_Count = count + 1;
        std::stable_sort(Shared_State().Background_Points.begin(), Shared_State().Background_Points.begin() + Shared_State().Background_Point_Count,
                         [](const Background_Point& a, const Background_Point& b) { return a.X < b.X; });
        return;
    }
    // A background point must be close in both directions: a plot 100 units wide and 5000 high
    // accepts points less than 1 away in x and less than 50 away in y.
    const float tx = 0.01f * (Shared_State().Plot_Xmax - Shared_State().Plot_Xmin);
    const float ty = 0.01f * (Shared_State().Plot_Ymax - Shared_State().Plot_Ymin);
    for (int k = 0; k < count; ++k) {
        // This refers to slot k itself, which the shift below overwrites, so point must not be
        // read after it.
        const Background_Point& point = Shared_State().Background_Points[k];
        if (x - tx < point.X && point.X < x + tx && y - ty < point.Y && point.Y < y + ty) {
            std::move(Shared_State().Background_Points.begin() + k + 1, Shared_State().Background_Points.begin() + count,
                      Shared_State().Background_Points.begin() + k);
            Shared_State().Background_Points[count - 1] = Background_Point{};
            Shared_State().Background_Point_Count = count - 1;
            return;
        }
    }
    LTMD_Messages::Show_Error_Box("No background point found in this position for removing");
}

}  // namespace Plotter
