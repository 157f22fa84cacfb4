// Automatic background and peak search of profile 1, its settings and error pair, and the small
// helpers of the picked-point lists (sorting by position, the simple peak search of a zone).
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Plotter {

namespace Peak_Search {

// The settings' start values (and Peak_Search_Type 1).
void Reset_Search_Settings();

// Error pair of the search: cleared when a search starts, set when it fails; the message is
// held without trailing blanks and cut at 120 characters.
inline constexpr std::size_t Search_Message_Width = 120;

inline constexpr std::string_view Too_Few_Background_Message =
    " The number of determined background points is too low, peak search impossible!";
inline constexpr std::string_view No_Peak_Message = " ! No peak detected ! ";

// What a search found, in increasing x. The caller creates it empty; the search replaces its
// arrays on success and leaves it as it was on failure or when every peak was filtered away.
struct Auto_Search_Result {
    int Count = 0;
    std::vector<float> Position;
    std::vector<float> Intensity;   // background mode: the background value at Position
    std::vector<float> Background;  // peak modes only
};

// Working tables of one search (0-based: index k of the method is element k - 1). They are
// resized at each call and keep their capacity, so repeated searches do not reallocate.
struct Search_Work {
    std::vector<float> xw, yw, Y2w;           // the m points of the range
    std::vector<float> X, Y, Y2, D;           // the grid of N = 2m - 1 values; D holds nD = N - 1
    std::vector<float> Bkg_X, Bkg_Y, Bkg_Y2;  // background points
    std::vector<float> Peak_Position, Peak_Intensity, Peak_Background;  // peak table
};

// Searches profile (in practice Profile_Data(1)) between x_low and x_high. mode "background"
// (exact, trailing blanks aside) finds background points and writes background.xy;
// "satellites" searches observed - calculated + background; any other text the observed
// profile; both peak modes write peak.aps. Files go to the current directory, written whole;
// an existing file that no search wrote is replaced only when the overwrite question is
// answered Yes.
void Search_Background_And_Peaks(const Diffraction_Pattern& profile, float x_low, float x_high,
                                 std::string_view mode, Auto_Search_Result& result);

// The steps of the search, on Work. Determine_Background_Points fills Bkg_X/Bkg_Y from the m
// window points and the derivative (nD values) over the given number of windows.
void Determine_Background_Points(Search_Work& w, int m, int nD, int windows, int& background_count);
// Main peaks at the sign changes of the derivative, then the shoulders, sorted by position.
void Find_Peak_Candidates(Search_Work& w, int nD, int& peak_count, int background_count);
// The background spline under each peak (-1 at or before the first background point).
void Background_Under_Peaks(Search_Work& w, int peak_count, int background_count);
// Keeps the peaks whose five grid values around them rise over the background.
void Filter_Peaks_Over_Background(Search_Work& w, int nD, int& peak_count);
// Drops the K-alpha2 companion of each K-alpha1 peak for the doublet peak types 2, 3, 4.
void Remove_Kalpha2_Companions(Search_Work& w, int& peak_count);

}  // namespace Peak_Search

// Sorts the first n rows of a table so that the key column increases, exchanging the second
// and (when given) the third column with it (an exchange sort: two rows with equal keys are
// never exchanged with each other).
// The table is any array of rows (Peak_List, Background_Points); n is bounded by its size.
template <class Table, class Row>
void Sort_By_Position(Table& table, float Row::*keys, float Row::*second, int n, float Row::*third = nullptr) {
    const int rows = std::min(n, static_cast<int>(std::size(table)));
    for (int a = 0; a < rows - 1; ++a)
        for (int b = a + 1; b < rows; ++b) {
            Row& ra = table[static_cast<std::size_t>(a)];
            Row& rb = table[static_cast<std::size_t>(b)];
            if (!(ra.*keys > rb.*keys)) continue;
            std::swap(ra.*keys, rb.*keys);
            std::swap(ra.*second, rb.*second);
            if (third) std::swap(ra.*third, rb.*third);
        }
}

// A simple peak search over the zone x1..x2 of a pattern (smoothed intensities, derivative sign
// change, a significance test), appending to the picked-peak list. Status -1 on failure with
// the message, 0 when done.
void Search_Peaks_In_Zone(const Diffraction_Pattern& pattern, float x1, float x2, int& status, std::string& message);

}  // namespace Plotter
