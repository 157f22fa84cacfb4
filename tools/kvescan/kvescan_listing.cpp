// kvescan: the lines the search writes to the screen and to the listing.
#include <cmath>
#include <string>

#include "platform/runtime/format.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace Kvescan {

namespace {

// Appends three numbers of width 7 with 4 decimals, the same layout as the 3F7.4 of the lines
// written through a format.
void Append_K(std::string& out, const std::array<float, 3>& k) {
    for (float c : k) runtime::Append_Fixed(out, c, 7, 4);
}

}  // namespace

// A failed write does not stop the search. Only the first failure is kept, since later ones must
// not replace the original cause; Kvescan_Main clears the record before the header and hands it to
// the listing's check before committing the file.
void Write_Listing_Line(std::string_view line) {
    Kvescan_State& state = State();
    const runtime::Io_Result result = runtime::Write_Line(Listing_Unit, line);
    if (!result.ok() && state.Listing_Failure.ok()) state.Listing_Failure = result;
}

// The result of a screen write is dropped, so a screen failure has no influence on the exit
// status.
void Write_Screen_Line(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

void Write_Both(std::string_view line) {
    Write_Screen_Line(line);
    Write_Listing_Line(line);
}

void Write_Index_Bounds_Line(const std::array<int, 3>& bounds) {
    Write_Listing("(/,A,3I3)", " => Calculated H,K,L(MAX) =", bounds);
}

void Write_Parent_Count_Line(int num_parents) {
    Write_Listing("(A,I8)", " => Total number of generated parent reflections: ", num_parents);
}

// Goes to the screen only; Write_Special_Solution_Line is the counterpart for the listing, with
// slightly different wording and spacing.
void Write_Special_Candidate_Line(long long solution, const std::array<float, 3>& k, float r) {
    Write_Screen("(A,I8,A,3F7.4,A,F8.4)", "     Solution:", solution, " k =(", k, ")  R-F: ", r);
}

void Write_Special_Solution_Line(long long solution, const std::array<float, 3>& k, float r) {
    Write_Listing("(A,I8,A,3F7.4,A,F8.4)", "     Solution: ", solution, "   k =(", k, ")    R-Factor: ", r);
}

// The k limits come from the settings, while the point count and divisions are passed in. The
// index ranges are printed from 0 to the number of divisions with both ends included, so 10
// divisions stand for 11 index values on that axis.
void Write_Grid_Header(long long grid_points, const std::array<int, 3>& divisions) {
    const Search_Settings_Record& s = State().Search_Settings;
    Write_Screen_Line(" => End special k-vectors test ... continuing with general k-vectors");
    Write_Screen("(A,I12)", " =>  Total number of points in the grid :", grid_points);
    Write_Listing("(/,A,I12)", " =>  Total number of points in the grid :", grid_points);
    Write_Listing("(/,5X,A,I5,A,I9,A,2F8.4,A)", "I from", 0, " to", divisions[0], "  for (Kxmin, Kxmax) = (", s.K_Min[0],
                  s.K_Max[0], ")");
    Write_Listing("(5X,A,I5,A,I9,A,2F8.4,A)", "J from", 0, " to", divisions[1], "  for (Kymin, Kymax) = (", s.K_Min[1],
                  s.K_Max[1], ")");
    Write_Listing("(5X,A,I5,A,I9,A,2F8.4,A,/)", "K from", 0, " to", divisions[2], "  for (Kzmin, Kzmax) = (",
                  s.K_Min[2], s.K_Max[2], ")");
}

// The line is assembled in the state's Grid_Line, whose storage can be reused from one call to the
// next. Write_Grid_Solution_Line uses the same string, so its contents hold only until the next of
// these calls.
void Write_Progress_Line(float percent, long long solution, const std::array<float, 3>& k, float r, float r_best) {
    std::string& line = State().Grid_Line;
    line.clear();
    runtime::Append_Fixed(line, percent, 7, 2);
    line += "%  S:";
    runtime::Append_Integer(line, solution, 8);
    line += " k =(";
    Append_K(line, k);
    line += ")  R-F: ";
    runtime::Append_Fixed(line, r, 8, 4);
    line += "   R-best:";
    runtime::Append_Fixed(line, r_best, 8, 4);
    Write_Screen_Line(line);
}

// Clears and refills the shared Grid_Line, so nothing may keep a view of it across calls. The
// number widths are those of Write_Special_Solution_Line.
void Write_Grid_Solution_Line(long long solution, const std::array<float, 3>& k, float r) {
    std::string& line = State().Grid_Line;
    line.clear();
    line += "  Solution: ";
    runtime::Append_Integer(line, solution, 8);
    line += "   k =(";
    Append_K(line, k);
    line += ")    R-Factor: ";
    runtime::Append_Fixed(line, r, 8, 4);
    Write_Listing_Line(line);
}

// Reports in order of what was found: nothing accepted ends after one line, otherwise come the
// best list and any special k-vector. The satellite table for the first entry follows only if its
// matches were saved, and goes to the listing alone.
void Write_Result_Block() {
    Kvescan_State& state = State();
    const Search_Settings_Record& s = state.Search_Settings;
    const Satellite_List_Record& obs = state.Satellite_List;
    const Best_List_Record& best = state.Best_List;
    // Screen first, then the listing, for every line up to the satellites.
    auto write_both = [](std::string_view format, const auto&... items) {
        Write_Screen(format, items...);
        Write_Listing(format, items...);
    };

    if (state.Num_Accepted <= 0) {
        write_both("(A,F12.4)", " => No solution found within the given tolerance: Error <", s.Tolerance);
        return;
    }
    // Up to 6000 solutions may be asked for: from 100 on the count takes the room it needs
    // rather than the asterisks of its two columns.
    write_both(s.Num_Solutions < 100 ? "(/,2(A,I2),A)" : "(/,A,I0,A,I2,A)", " => List of the best ", s.Num_Solutions,
               " solutions for ", obs.Num_Observations, " satellites");
    write_both("(/,A)", "       Kx          Ky          Kz         R-factor ");
    for (std::size_t m = 0; m < best.Best_R.size(); ++m) {
        // The table ends at the first entry above 29, which relies on Best_R rising from the
        // front; an entry of 29.5 and all after it are left out.
        if (best.Best_R[m] > 29.0f) break;
        write_both("(3F12.6,F14.6)", best.Best_K[m], best.Best_R[m]);
    }
    // The index counts from 1 and 0 means that there is no special solution, so index 1 reads row
    // 0 of the table.
    if (state.Special_Best_Index > 0) {
        write_both("(/,A,3F8.4,A)", " => A probable solution is the special kvector ks =(",
                   Special_K_Table[std::size_t(state.Special_Best_Index - 1)], ")");
        write_both("(A,F12.4,/)", " => The corresponding R-factor is: ", state.Special_Best_R);
    }
    // Every accepted R was above 30: no candidate ever took first place, so there is no
    // match to list.
    if (!best.Best_Match_Saved) {
        Write_Both(" => No solution has an R-factor below 30: no list of satellites for a best solution");
        return;
    }

    const std::array<float, 3>& k = best.Best_K[0];
    Write_Listing("(/,A,/)", " => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:");
    Write_Listing("(3(4X,A,F7.4),/)", "       Kx=", k[0], "Ky=", k[1], "Kz=", k[2]);
    if (s.Cw_Mode)
        Write_Listing("(A,/,A)", "     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) ",
                      "     ------------------------------------------------------------------------- ");
    else
        Write_Listing("(A,/,A)", "     H  K  L   n      D*(cal)     D*(obs)     TOF(cal)      TOF(obs)  TOF(obs-cal) ",
                      "     ----------------------------------------------------------------------------- ");
    // Match indices below this number are parent reflections shifted by k; those from it on are
    // the same parents in the same order, for the harmonic.
    const int n_parents = state.Parent_List.Num_Parents;
    for (int i = 0; i < obs.Num_Observations; ++i) {
        // The last candidate recorded for the observation (within its error, not always the
        // closest one).
        const std::size_t ii = std::size_t(i);
        // Needs at least one recorded match for the observation, because the last one is found at
        // count - 1.
        const int j = best.Best_Match_Index[ii][std::size_t(best.Best_Match_Count[ii] - 1)];
        const bool harmonic = j >= n_parents;
        // With 100 parents, j = 103 is the harmonic satellite of parent 3, and j = 3 the
        // first-order one of the same parent.
        const int p = harmonic ? j - n_parents : j;
        const int n = harmonic ? s.Harmonic_Index : 1;
        const std::array<int, 3>& hkl = state.Parent_List.Parent_Hkl[std::size_t(p)];
        // Indexed by j and not by p, because the calculated d* of a harmonic satellite differs
        // from that of the first-order one of the same parent.
        const float dcal = best.Best_Calc_Dstar[std::size_t(j)];
        if (s.Cw_Mode) {
            // Inverts Bragg's law: 114.59156 is 360/pi, which doubles theta and turns it into
            // degrees at once. A d* of 0.3361 with lambda = 1.54 gives back 30.
            const float tth = std::asin(s.Lambda * 0.5f * dcal) * 114.59156f;
            Write_Listing("(3X,3I3,I4,5(4X,F8.4))", hkl, n, dcal, obs.Dstar_Obs[ii], tth, obs.Position_Obs[ii],
                          obs.Position_Obs[ii] - tth);
        } else {
            // The inverse of d* = dtt1/TOF: 5000 / 0.5 = 10000.
            const float tof = s.Dtt1 / dcal;
            Write_Listing("(3X,3I3,I4,2(4X,F8.4),3(2X,F12.3))", hkl, n, dcal, obs.Dstar_Obs[ii], tof,
                          obs.Position_Obs[ii], obs.Position_Obs[ii] - tof);
        }
    }
    Write_Listing("(/,A,F8.4,A)", " =>  Best R-factor:", best.R_Best, " %  for propagation vector: ");
    Write_Listing("(A,3F8.4,A)", "                                   k  = (", k, ") ");
    if (s.Harmonic_Index != 0) {
        const float n = float(s.Harmonic_Index);
        // The harmonic vector is the plain multiple and is not brought back into the first cell: k
        // = (0.4, 0, 0) with order 3 prints as (1.2, 0, 0).
        const std::array<float, 3> kn{k[0] * n, k[1] * n, k[2] * n};
        Write_Listing("(A,I2,A,3F8.4,A)", "     and its harmonic of order ", s.Harmonic_Index, ", kn = (", kn, ") ");
    }
}

}  // namespace Kvescan
