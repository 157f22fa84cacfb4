// kvescan: the propagation-vector search (special commensurate vectors, then the k grid).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/kvescan/kvescan.hpp"

namespace Kvescan {

namespace {

// Looks for the propagation vector k whose satellites H - k reproduce the observed d* values
// within their errors. The cell gives a reciprocal metric and index bounds, the bounds give a
// parent list, and every trial k refills Calc_Dstar, is matched against the observations, gets an
// R factor and may enter the sorted best list. Special vectors come first and the k grid after
// them, both feeding the same list. The steps pass data through the shared State() record, so
// order matters: parents before the d* stores, a fill before matching, and a successful match
// before the R factor.
constexpr float Degree = 0.0174532924f;

// d*(H_j - k) for every parent j into Calc_Dstar[offset + j].
void Fill_Satellite_Dstar(const Reciprocal_Metric& g, float kx, float ky, float kz, int offset) {
    Kvescan_State& state = State();
    const int n = state.Parent_List.Num_Parents;
    const float* h = state.Parent_H.data();
    const float* k = state.Parent_K.data();
    const float* l = state.Parent_L.data();
    // Writes Num_Parents values from offset on, so Calc_Dstar must already have the size
    // Start_Best_List gives it. Offset 0 holds the first-order satellites, offset Num_Parents the
    // harmonic ones.
    float* out = state.Calc_Dstar.data() + offset;
    for (int j = 0; j < n; ++j) out[j] = Metric_Dstar(g, h[j] - kx, k[j] - ky, l[j] - kz);
}

// The largest |component| of the vectors of the special table that the lattice tests.
std::array<float, 3> Special_Extent(int lattice_code) {
    std::array<float, 3> extent{};
    for (const auto& k : Special_K_Table) {
        // The same filter as in Test_Special_Vectors. The two must change together, or a tested
        // vector could need parents outside the index bounds.
        if (lattice_code == 1 && (k[0] > 0.51f || k[1] > 0.51f || k[2] > 0.51f)) continue;
        for (std::size_t a = 0; a < 3; ++a) extent[a] = std::max(extent[a], std::fabs(k[a]));
    }
    return extent;
}

}  // namespace

// Takes a, b, c and the three angles in degrees. The G values are the plain products of reciprocal
// axes, with no factor 2 in the cross terms. For gamma = 120 and the other angles 90, d is 0.75,
// G11 is 4/(3 a a) and G12 is 2/(3 a b). After a false return the metric may be partly filled and
// must not be used.
bool Compute_Reciprocal_Metric(const std::array<float, 6>& cell, Reciprocal_Metric& metric) {
    const float a = cell[0], b = cell[1], c = cell[2];
    const float ca = std::cos(cell[3] * Degree), cb = std::cos(cell[4] * Degree), cg = std::cos(cell[5] * Degree);
    const float d = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    // The comparisons are negated so that a NaN length or angle fails too. Angles that cannot
    // close a cell give d <= 0, which would break the square root and the divisions below.
    if (!(a > 0.0f) || !(b > 0.0f) || !(c > 0.0f) || !(d > 0.0f) || !std::isfinite(d)) return false;
    metric.Volume = a * b * c * std::sqrt(d);
    metric.G11 = (1.0f - ca * ca) / (a * a * d);
    metric.G22 = (1.0f - cb * cb) / (b * b * d);
    metric.G33 = (1.0f - cg * cg) / (c * c * d);
    metric.G12 = (ca * cb - cg) / (a * b * d);
    metric.G13 = (ca * cg - cb) / (a * c * d);
    metric.G23 = (cb * cg - ca) / (b * c * d);
    return std::isfinite(metric.Volume) && std::isfinite(metric.G11) && std::isfinite(metric.G22) &&
           std::isfinite(metric.G33) && std::isfinite(metric.G12) && std::isfinite(metric.G13) &&
           std::isfinite(metric.G23);
}

// A candidate S = H - k' (k' = k or n k) that falls within the error of an observation has
// |S| <= d*obs + error. Its parent H = S + k' has the index h = H . a = S . a + k'x, so
// |h| <= |S| |a| + |k'x|: the length of the direct axis bounds the index whatever the cell
// angles (in an oblique cell 1/a* is shorter than a, and the projection onto a* alone misses
// parents), and the k component adds to it.
std::array<int, 3> Parent_Index_Bounds(const std::array<float, 6>& cell, float dstar_limit,
                                       const std::array<float, 3>& k_extent) {
    // Far above any usable bound (the list holds 50000 parents); keeps the conversion defined.
    constexpr float cap = 1.0e6f;
    std::array<int, 3> bounds{};
    for (std::size_t a = 0; a < 3; ++a) {
        // Truncation loses no parent, because an index is whole: a limit of 0.5 on an axis of 8
        // with a k extent of 0.5 gives 4.5, so h runs from -4 to 4.
        float x = dstar_limit * cell[a] + k_extent[a];
        // Written as a negation so that NaN also becomes the cap; converting NaN or a huge float
        // to int is undefined.
        if (!(x < cap)) x = cap;
        bounds[a] = x > 0.0f ? int(x) : 0;
    }
    return bounds;
}

std::array<float, 3> Searched_K_Extent(const Search_Settings_Record& settings) {
    std::array<float, 3> extent = Special_Extent(settings.Lattice_Code);
    // A commensurate-only search never reaches the grid, so its k range must not widen the parent
    // list.
    if (!settings.K_Commensurate) {
        // At least 1, since first-order satellites are tested even with harmonic 0. With harmonic
        // 3 and a range from -0.5 to 0.25 the extent on that axis is 3 * 0.5 = 1.5.
        const float order = std::max(1.0f, std::fabs(float(settings.Harmonic_Index)));
        for (std::size_t a = 0; a < 3; ++a)
            extent[a] =
                std::max(extent[a], order * std::max(std::fabs(settings.K_Min[a]), std::fabs(settings.K_Max[a])));
    }
    return extent;
}

// Negative sums need no special care: a C++ remainder may be negative, but it is zero exactly for
// multiples. For code 2, (1,0,1) gives 0 and is kept, while (1,0,0) gives -1 and is dropped. Code
// 3 keeps indices that are all even or all odd. Codes without a case, 1 among them, keep
// everything.
bool Lattice_Allows(int lattice_code, int h, int k, int l) {
    switch (lattice_code) {
        case 2: return (-h + k + l) % 3 == 0;
        case 3: return (h + k) % 2 == 0 && (k + l) % 2 == 0;
        case 4: return (h + k + l) % 2 == 0;
        case 5: return (h + k) % 2 == 0;
        case 6: return (k + l) % 2 == 0;
        case 7: return (h + l) % 2 == 0;
        default: return true;
    }
}

// Lists H and -H as well as (0,0,0), whose satellite is -k itself. Bounds {1,0,0} give three
// parents without a lattice condition, but only (0,0,0) for code 4.
bool Generate_Parent_Reflections(const std::array<int, 3>& bounds, int lattice_code) {
    Kvescan_State& state = State();
    state.Parent_List.Num_Parents = 0;
    state.Parent_List.Parent_Hkl.clear();
    state.Parent_List.Parent_Hkl.reserve(std::size_t(Max_Parents));
    bool complete = true;
    for (int h = -bounds[0]; h <= bounds[0] && complete; ++h)
        for (int k = -bounds[1]; k <= bounds[1] && complete; ++k)
            for (int l = -bounds[2]; l <= bounds[2]; ++l) {
                if (!Lattice_Allows(lattice_code, h, k, l)) continue;
                // Tested only when one more allowed reflection turns up, so a list of exactly
                // Max_Parents still counts as complete. The break leaves the l loop and the flag
                // ends the outer two.
                if (state.Parent_List.Num_Parents == Max_Parents) {
                    complete = false;
                    break;
                }
                state.Parent_List.Parent_Hkl.push_back({h, k, l});
                ++state.Parent_List.Num_Parents;
            }
    const std::size_t n = std::size_t(state.Parent_List.Num_Parents);
    // Float copies, one array per index, let Fill_Satellite_Dstar run over contiguous values
    // without converting them for every k. They must stay in step with Parent_Hkl.
    state.Parent_H.resize(n);
    state.Parent_K.resize(n);
    state.Parent_L.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        state.Parent_H[j] = float(state.Parent_List.Parent_Hkl[j][0]);
        state.Parent_K[j] = float(state.Parent_List.Parent_Hkl[j][1]);
        state.Parent_L[j] = float(state.Parent_List.Parent_Hkl[j][2]);
    }
    return complete;
}

// True when each observation has at least one calculated d* within its error. It returns at the
// first observation without a match, leaving the match records of later ones from an earlier k, so
// these are meaningful only after true.
bool Index_Observed_Satellites(int n_calc, int n_obs) {
    Kvescan_State& state = State();
    if (n_obs <= 0) return true;
    if (n_calc <= 0) return false;
    const float* calc = state.Calc_Dstar.data();
    for (int i = 0; i < n_obs; ++i) {
        const float obs = state.Satellite_List.Dstar_Obs[std::size_t(i)];
        const float error = state.Satellite_List.Dstar_Error[std::size_t(i)];
        auto& index = state.Match_Index[std::size_t(i)];
        // Most grid points fail here: a counting pass (vectorised) finds that before the
        // recording scan.
        int hits = 0;
        // The test has the same form as in the recording loop below, so both passes agree on what
        // a match is.
        for (int j = 0; j < n_calc; ++j) hits += error >= std::fabs(calc[j] - obs) ? 1 : 0;
        if (hits == 0) {
            state.Match_Count[std::size_t(i)] = 0;
            return false;
        }
        int count = 0;
        for (int j = 0; j < n_calc; ++j) {
            if (error >= std::fabs(calc[j] - obs)) {
                if (count == Max_Candidates) break;
                // The stored index is a position in Calc_Dstar: below Num_Parents it is a
                // first-order satellite of that parent, from there on the harmonic satellite of
                // parent j - Num_Parents.
                index[std::size_t(count++)] = j;
            }
        }
        state.Match_Count[std::size_t(i)] = count;
        if (count == 0) return false;
    }
    return true;
}

// Needs the records of a successful Index_Observed_Satellites for the same k. The result is a sum
// of relative misfits in percent, not a mean: 0.200 matched by 0.202 and 0.500 by 0.495 add 1 each
// and give 2. It therefore tends to grow with the number of observations.
float Satellite_R_Factor(int n_obs) {
    Kvescan_State& state = State();
    if (n_obs <= 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n_obs; ++i) {
        const float obs = state.Satellite_List.Dstar_Obs[std::size_t(i)];
        float closest = 1.0e30f;
        for (int m = 0; m < state.Match_Count[std::size_t(i)]; ++m)
            closest = std::min(closest, std::fabs(obs - state.Calc_Dstar[std::size_t(state.Match_Index[std::size_t(i)][std::size_t(m)])]));
        sum += closest / obs;
    }
    return 100.0f * sum;
}

// Keeps a list of fixed length in ascending R, dropping the last entry at each insertion. With R
// values 2, 5, 30 a new 3 gives 2, 3, 5. R_Best always repeats the first entry. An equal R goes
// after the existing ones, except that ties_first lets it replace the leader.
void Insert_Best_Solution(float r, const std::array<float, 3>& k, bool ties_first) {
    Kvescan_State& state = State();
    Best_List_Record& best = state.Best_List;
    const std::size_t n = best.Best_R.size();
    if (n == 0) return;
    if (r < best.R_Best || (ties_first && r <= best.R_Best)) {
        best.R_Best = r;
        // Runs from the end so that no entry is overwritten before it has been moved. With a
        // single slot the loop does nothing and the leader is simply replaced.
        for (std::size_t m = n - 1; m >= 1; --m) {
            best.Best_K[m] = best.Best_K[m - 1];
            best.Best_R[m] = best.Best_R[m - 1];
        }
        best.Best_K[0] = k;
        best.Best_R[0] = r;
        // Only the leader keeps its matches and d* values. They are copied now because the next
        // trial k overwrites the working arrays.
        best.Best_Match_Count = state.Match_Count;
        best.Best_Match_Index = state.Match_Index;
        std::copy(state.Calc_Dstar.begin(), state.Calc_Dstar.end(), best.Best_Calc_Dstar.begin());
        best.Best_Match_Saved = true;
        return;
    }
    for (std::size_t m = 1; m < n; ++m) {
        if (best.Best_R[m] > r) {
            for (std::size_t q = n - 1; q > m; --q) {
                best.Best_K[q] = best.Best_K[q - 1];
                best.Best_R[q] = best.Best_R[q - 1];
            }
            best.Best_K[m] = k;
            best.Best_R[m] = r;
            return;
        }
    }
}

namespace {

// Steps 1-3: index bounds from the largest d* an observation can match, and the parents.
// Returns the number of parents, or -1 (with the reason written) when too many are needed.
int Prepare_Parents(const Search_Settings_Record& s, const Satellite_List_Record& obs, int n_obs) {
    float dstar_limit = 0.0f;
    // The largest observed d* plus its error sets the reach of the parent list; a negative error
    // counts as 0.
    for (int i = 0; i < n_obs; ++i)
        dstar_limit = std::max(dstar_limit, obs.Dstar_Obs[std::size_t(i)] + std::max(0.0f, obs.Dstar_Error[std::size_t(i)]));
    const std::array<int, 3> bounds = Parent_Index_Bounds(s.Cell_Parameters, dstar_limit, Searched_K_Extent(s));
    Write_Index_Bounds_Line(bounds);
    if (!Generate_Parent_Reflections(bounds, s.Lattice_Code)) {
        Write_Both(" => More than " + std::to_string(Max_Parents) +
                   " parent reflections would be needed: the search stops here (give fewer or lower d* observations)");
        return -1;
    }
    const int n_parents = State().Parent_List.Num_Parents;
    Write_Parent_Count_Line(n_parents);
    return n_parents;
}

// Step 4: the best list; the d* stores hold the first-order and the harmonic satellites.
void Start_Best_List(const Search_Settings_Record& s, int n_parents) {
    Kvescan_State& state = State();
    const int n_solutions = std::clamp(s.Num_Solutions, 1, Max_Best_Solutions);
    state.Best_List.Best_K.assign(std::size_t(n_solutions), {0.0f, 0.0f, 0.0f});
    // The starting value 30 marks empty slots and also acts as a ceiling: a solution with a larger
    // R never enters the list, whatever R_Threshold allows.
    state.Best_List.Best_R.assign(std::size_t(n_solutions), 30.0f);
    state.Best_List.R_Best = 30.0f;
    state.Best_List.Best_Match_Saved = false;
    // Sized for both satellite orders even when no harmonic is used, and the best-solution copy
    // gets the same size so that Insert_Best_Solution can copy the whole store.
    state.Calc_Dstar.assign(2 * std::size_t(n_parents), 0.0f);
    state.Best_List.Best_Calc_Dstar.assign(state.Calc_Dstar.size(), 0.0f);
}

// Step 6: the special vectors, first-order satellites only.
void Test_Special_Vectors(const Search_Settings_Record& s, const Satellite_List_Record& obs, const Reciprocal_Metric& g,
                          int n_parents, int n_obs) {
    Kvescan_State& state = State();
    for (int x = 0; x < Num_Special_Vectors; ++x) {
        const std::array<float, 3>& k = Special_K_Table[std::size_t(x)];
        if (s.Lattice_Code == 1 && (k[0] > 0.51f || k[1] > 0.51f || k[2] > 0.51f)) continue;
        Fill_Satellite_Dstar(g, k[0], k[1], k[2], 0);
        if (!Index_Observed_Satellites(n_parents, n_obs)) continue;
        const float r = Satellite_R_Factor(n_obs);
        // Counts vectors that index all observations, including those the threshold then rejects;
        // Num_Accepted counts the rest.
        ++state.Solution_Number;
        Write_Special_Candidate_Line(state.Solution_Number, k, r);
        if (r > obs.R_Threshold) continue;
        Write_Special_Solution_Line(state.Solution_Number, k, r);
        ++state.Num_Accepted;
        // Must come before the insertion, which lowers R_Best. The index is stored from 1, since 0
        // means that no special vector was taken.
        if (state.Best_List.R_Best >= r) {
            state.Special_Best_Index = x + 1;
            state.Special_Best_R = r;
        }
        Insert_Best_Solution(r, k, false);
    }
}

// Step 7: the report after the special test; false when the search ends there (only
// commensurate vectors asked for).
bool Report_Special_Test(const Search_Settings_Record& s) {
    if (State().Solution_Number > 0) {
        Write_Both(" => Special k-vector solutions found! ");
        if (s.K_Commensurate) {
            Write_Result_Block();
            return false;
        }
        const std::string_view advice = "    Try these solutions before others with better R-factors!";
        Write_Listing_Line(advice);
        Write_Screen_Line(advice);
    } else if (s.K_Commensurate) {
        const std::string_view none = " => No solutions found! for commensurate special k-vectors";
        const std::string_view advice =
            "    Remove the keyword K_COMMENSURATE in the input file and give k_range & k_ndiv!";
        Write_Screen_Line(none);
        Write_Screen_Line(advice);
        Write_Listing_Line(none);
        Write_Listing_Line(advice);
        return false;
    }
    return true;
}

// Step 8: the grid of `effective` divisions (grid_points points), kz fastest; both ends of
// every range included.
void Search_Grid(const Search_Settings_Record& s, const Satellite_List_Record& obs, const Reciprocal_Metric& g,
                 int n_parents, int n_obs, const std::array<int, 3>& effective, long long grid_points) {
    Kvescan_State& state = State();
    const int harmonic = s.Harmonic_Index;
    const float order = float(harmonic);
    // Without a harmonic, the second half of the store is not filled and must stay out of the
    // matching.
    const int n_calc = harmonic != 0 ? 2 * n_parents : n_parents;
    long long point = 0;
    int hundreds = 0;
    std::array<float, 3> k{};
    for (long long i = 0; i <= effective[0]; ++i) {
        // Each coordinate is computed from its index, not by adding steps, so rounding does not
        // build up. From 0 to 0.5 with 50 divisions, i runs from 0 to 50 in steps of 0.01.
        k[0] = s.K_Min[0] + float(i) * (s.K_Max[0] - s.K_Min[0]) / float(s.K_Divisions[0]);
        for (long long j = 0; j <= effective[1]; ++j) {
            k[1] = s.K_Min[1] + float(j) * (s.K_Max[1] - s.K_Min[1]) / float(s.K_Divisions[1]);
            for (long long m = 0; m <= effective[2]; ++m) {
                k[2] = s.K_Min[2] + float(m) * (s.K_Max[2] - s.K_Min[2]) / float(s.K_Divisions[2]);
                ++point;
                Fill_Satellite_Dstar(g, k[0], k[1], k[2], 0);
                if (harmonic != 0) Fill_Satellite_Dstar(g, order * k[0], order * k[1], order * k[2], n_parents);
                if (!Index_Observed_Satellites(n_calc, n_obs)) continue;
                const float r = Satellite_R_Factor(n_obs);
                const float percent = 100.0f * float(point) / float(grid_points);
                ++state.Solution_Number;
                ++hundreds;
                // Each output mode tests the threshold itself, because progress lines also report
                // candidates that are then rejected. The R_Best they show does not yet include the
                // current point.
                if (s.Long_Output) {
                    Write_Progress_Line(percent, state.Solution_Number, k, r, state.Best_List.R_Best);
                    if (r > obs.R_Threshold) continue;
                    Write_Grid_Solution_Line(state.Solution_Number, k, r);
                } else if (s.Short_Output) {
                    if (hundreds == 100) {
                        Write_Progress_Line(percent, state.Solution_Number, k, r, state.Best_List.R_Best);
                        // The reset has to precede the threshold test: a rejected hundredth
                        // candidate would otherwise leave the counter past 100, and the equality
                        // would not be met again.
                        hundreds = 0;
                        if (r > obs.R_Threshold) continue;
                    } else {
                        if (r > obs.R_Threshold) continue;
                        if (hundreds == 99) Write_Grid_Solution_Line(state.Solution_Number, k, r);
                    }
                } else if (r > obs.R_Threshold) {
                    continue;
                }
                ++state.Num_Accepted;
                // Unlike the special vectors, a grid point that equals the best R takes first
                // place.
                Insert_Best_Solution(r, k, true);
            }
        }
    }
}

}  // namespace

// False means the search could not run: no observations, an impossible cell or too many parents.
// True means it ran, even if nothing was found.
bool Search_Propagation_Vector() {
    Kvescan_State& state = State();
    const Search_Settings_Record& s = state.Search_Settings;
    const Satellite_List_Record& obs = state.Satellite_List;
    const int n_obs = obs.Num_Observations;
    state.Num_Accepted = 0;
    state.Solution_Number = 0;
    state.Special_Best_Index = 0;
    state.Special_Best_R = 0.0f;

    // Without observations every k would index them with R = 0.
    if (n_obs <= 0) {
        Write_Both(" => No satellite positions to index: the search needs at least one observation");
        return false;
    }
    Reciprocal_Metric g;
    if (!Compute_Reciprocal_Metric(s.Cell_Parameters, g)) {
        Write_Both(" => The cell parameters give no unit cell: no search");
        return false;
    }
    const int n_parents = Prepare_Parents(s, obs, n_obs);
    if (n_parents < 0) return false;
    Start_Best_List(s, n_parents);

    // 5. Grid size with the effective divisions (0 on an axis of negligible range).
    std::array<int, 3> effective{};
    // An axis whose range is negligible or reversed is held at K_Min. With x fixed and 50
    // divisions on y and z the grid has 1 * 51 * 51 = 2601 points.
    for (std::size_t a = 0; a < 3; ++a) effective[a] = s.K_Max[a] - s.K_Min[a] < 1.0e-6f ? 0 : s.K_Divisions[a];
    // Widened before multiplying: 2000 divisions on each axis already give 2001 cubed, about 8.0e9
    // points, beyond a 32-bit int.
    const long long grid_points = ((long long)effective[0] + 1) * ((long long)effective[1] + 1) *
                                  ((long long)effective[2] + 1);
    Write_Screen_Line(" => Testing 90 internal k-vectors");

    Test_Special_Vectors(s, obs, g, n_parents, n_obs);
    // Report_Special_Test has already written the closing output when it returns false, so the
    // grid and a second result block are skipped.
    if (!Report_Special_Test(s)) return true;
    Write_Grid_Header(grid_points, effective);
    Search_Grid(s, obs, g, n_parents, n_obs, effective, grid_points);
    Write_Result_Block();
    return true;
}

}  // namespace Kvescan
