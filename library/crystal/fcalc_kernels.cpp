// Kernels that fill the structure-factor work tables of a reflection list, the update of a
// subset of atoms, and the sums over atoms into modulus, phase, A and B.
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/fcalc_internal.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Fcalc {

using LTMD_Text_Utilities::Trim_Right;

namespace detail {

namespace {

// Parameters TH was filled with, per atom, and the S values of the reflections it was filled
// for; an atom is refreshed when its entry is not valid or its occupancy or Biso differ.
struct Temperature_State {
    // Compared exactly with the atom's present values, so the smallest change in either number
    // makes refresh_temperature_factors list the atom again.
    std::vector<float> occ, biso;
    std::vector<char> valid;
    // Serves as the key of the whole state: if one value differs from the reflection list in use,
    // no atom's row can be kept, because TH depends on s at every reflection.
    std::vector<float> stl;
};
// Describes the current contents of TH, so code that writes TH must either record the atoms it
// wrote here or call forget_temperature_factors.
Temperature_State TH_State;

// Scratch of the temperature-factor fills.
std::vector<float> TH_Occ, TH_Biso;
// Numbers (0-based, ascending) of the atoms found out of date; rebuilt by each refresh and then
// handed on as a span, so it must not be resized while a fill is reading it.
std::vector<int> TH_Changed;

// Atoms that a subset fill or update handles at once (their sums sit on the stack).
constexpr int Subset_Group = 256;

// Marks row j of TH as current. The state vectors must already hold n_at entries, so
// size_temperature_state has to run first.
void record_temperature_factor(const Site_Atom_Type& a, int j) {
    const auto uj = static_cast<std::size_t>(j);
    TH_State.occ[uj] = a.Occ;
    TH_State.biso[uj] = a.Biso;
    TH_State.valid[uj] = 1;
}

// Keeps the recorded state when the atom count and every S value match, and otherwise rebuilds it
// with all atoms invalid. One changed S among 1000 reflections therefore forces all atoms to be
// refilled.
void size_temperature_state(const Hkl_Set_Type& reflections, int n_at, int n_ref) {
    // The sizes are compared first, and the loop below stops as soon as `same` is false, so
    // TH_State.stl is not indexed past its end when the lists differ in length.
    bool same = static_cast<int>(TH_State.stl.size()) == n_ref && static_cast<int>(TH_State.valid.size()) == n_at;
    for (int i = 0; same && i < n_ref; ++i)
        same = TH_State.stl[static_cast<std::size_t>(i)] == stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
    if (same) return;
    TH_State.stl.resize(static_cast<std::size_t>(n_ref));
    for (int i = 0; i < n_ref; ++i) TH_State.stl[static_cast<std::size_t>(i)] = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
    // assign overwrites the old entries as well as changing the length; a plain resize would leave
    // earlier atoms marked valid for the former reflections.
    TH_State.occ.assign(static_cast<std::size_t>(n_at), 0.0f);
    TH_State.biso.assign(static_cast<std::size_t>(n_at), 0.0f);
    TH_State.valid.assign(static_cast<std::size_t>(n_at), 0);
}

// Occupancies and Biso of every atom, padded, for whole rows of TH.
void load_temperature_parameters(const Site_Atom_List_Type& atoms, int n_at) {
    const auto padded = static_cast<std::size_t>(padded_count(n_at));
    // The arrays only grow, so a shorter list reuses the storage; the loop below rewrites every
    // entry up to the padded count, which removes values left by a longer list.
    if (TH_Occ.size() < padded) TH_Occ.resize(padded);
    if (TH_Biso.size() < padded) TH_Biso.resize(padded);
    for (std::size_t j = 0; j < padded; ++j) {
        // Padding entries get occupancy 0, for which Occ exp(-Biso s^2) is 0 at any s. The test
        // also keeps atoms.Atom from being read beyond the last atom.
        const bool real = j < static_cast<std::size_t>(n_at);
        TH_Occ[j] = real ? atoms.Atom[j].Occ : 0.0f;
        TH_Biso[j] = real ? atoms.Atom[j].Biso : 0.0f;
    }
}

// TH(j, i) = Occ_j exp(-Biso_j s_i^2) for the atoms j of `which` (0-based), or all atoms.
void fill_temperature_factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int n_at, int n_ref,
                              std::span<const int> which, bool all) {
    // Has to come before any recording, since it sizes the vectors that are written to. If the
    // reflections changed, a subset fill leaves the unlisted atoms invalid, and the next refresh
    // picks them up.
    size_temperature_state(reflections, n_at, n_ref);
    if (all) {
        load_temperature_parameters(atoms, n_at);
        // Each range of reflections writes only its own columns of TH, so the workers share
        // nothing but the parameters they read.
        Parallel_For(n_ref, n_at, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const float s = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
                Temperature_Row(TH_Occ.data(), TH_Biso.data(), n_at, s * s, TH.column(i));
            }
        });
        for (int j = 0; j < n_at; ++j) record_temperature_factor(atoms.Atom[static_cast<std::size_t>(j)], j);
        return;
    }
    // Takes the list in blocks of Atom_Padding atoms; a list of 2 * Atom_Padding + 3 atoms gives
    // two full blocks and a last one with count 3. An empty list writes no rows.
    for (std::size_t first = 0; first < which.size(); first += Atom_Padding) {
        const int count = static_cast<int>(std::min<std::size_t>(Atom_Padding, which.size() - first));
        // Zero-initialised so that the unused places of a short last block hold occupancy 0
        // instead of indeterminate values.
        alignas(64) float occ[Atom_Padding] = {}, biso[Atom_Padding] = {};
        for (int k = 0; k < count; ++k) {
            const auto& a = atoms.Atom[static_cast<std::size_t>(which[first + static_cast<std::size_t>(k)])];
            occ[k] = a.Occ;
            biso[k] = a.Biso;
        }
        Parallel_For(n_ref, count, [&](int begin, int end) {
            // The listed atoms need not be neighbours in a column of TH, so the row is computed
            // into this local buffer and then scattered to the atoms' own places.
            float row[Atom_Padding];
            for (int i = begin; i < end; ++i) {
                const float s = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
                Temperature_Row(occ, biso, count, s * s, row);
                for (int k = 0; k < count; ++k) TH(which[first + static_cast<std::size_t>(k)], i) = row[k];
            }
        });
        for (int k = 0; k < count; ++k) {
            const int j = which[first + static_cast<std::size_t>(k)];
            record_temperature_factor(atoms.Atom[static_cast<std::size_t>(j)], j);
        }
    }
}

}  // namespace

// Emptying both vectors makes the size comparison in size_temperature_state fail for the next
// non-empty lists, which rebuilds the state and has every atom refilled. occ and biso may stay, as
// the rebuild overwrites them.
void forget_temperature_factors() {
    TH_State.valid.clear();
    TH_State.stl.clear();
}

// HR and HTR must already be filled for reflection i, and `terms` must have room for n_op *
// Operator_Stride floats; operator q starts at q * Operator_Stride.
void list_operator_terms(int i, int n_op, float* terms) {
    for (int q = 0; q < n_op; ++q) {
        const Vec3<int>& hr = HR(q, i);
        Set_Operator_Terms(static_cast<float>(hr[0]), static_cast<float>(hr[1]), static_cast<float>(hr[2]), HTR(q, i),
                           terms + q * Operator_Stride);
    }
}

// An empty index means "no list", so atoms 0..n-1 are checked; a caller whose selection may be
// empty has to test for that itself. With a list, n is unused and the result is the atom number,
// not the position: for {4, 7} with a bad atom 7 it is 7.
int first_unfinite_atom(const Site_Atom_List_Type& atoms, int n, std::span<const int> index) {
    const int count = index.empty() ? n : static_cast<int>(index.size());
    for (int k = 0; k < count; ++k) {
        const int j = index.empty() ? k : index[static_cast<std::size_t>(k)];
        const auto& a = atoms.Atom[static_cast<std::size_t>(j)];
        bool finite = std::isfinite(a.X[0]) && std::isfinite(a.X[1]) && std::isfinite(a.X[2]) &&
                      std::isfinite(a.Occ) && std::isfinite(a.Biso);
        // The six U values count only for an anisotropic atom; an isotropic one passes whatever
        // they hold.
        if (finite && is_aniso(a))
            for (float b : a.U) finite = finite && std::isfinite(b);
        if (!finite) return j;
    }
    return -1;
}

void refuse_unfinite_atom(const Site_Atom_List_Type& atoms, int j, std::string_view routine) {
    Set_Fcalc_Error("Atom " + std::string(Trim_Right(atoms.Atom[static_cast<std::size_t>(j)].Label)) +
                    " has a coordinate, occupancy or displacement parameter that is not a number in " +
                    std::string(routine));
}

void sum_for_radiation(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code,
                       std::optional<std::string_view> radiation, std::string_view routine) {
    // Only a missing text stands for X-rays. Leading blanks and lower case are kept, so " NUC" and
    // "nuc" both end in the error branch.
    const std::string code = radiation ? std::string(Trim_Right(*radiation)) : std::string("XRA");
    if (code == "XRA" || code == "ELE") {
        // Both codes run the same sum, so any difference between them has to be in the tables
        // already, in AF0 and AFPP.
        Sum_Fcalc_Xray(reflections, atoms, centric_code);
    } else if (code == "NUC") {
        Sum_Fcalc_Neutron(reflections, atoms, centric_code);
    } else {
        // No sum has run at this point, so the reflections keep their previous structure factors.
        Set_Fcalc_Error("The radiation code " + code + " selects no structure-factor sum in " + std::string(routine));
    }
}

// Compares every atom with the recorded state and refills only what differs. A true result is an
// obligation: the atoms are already recorded as current, so the caller must fill all rows of TH
// before anything reads them.
bool refresh_temperature_factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, bool defer_rows) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    size_temperature_state(reflections, n_at, n_ref);
    TH_Changed.clear();
    for (int j = 0; j < n_at; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const auto& a = atoms.Atom[uj];
        if (!TH_State.valid[uj] || TH_State.occ[uj] != a.Occ || TH_State.biso[uj] != a.Biso) TH_Changed.push_back(j);
    }
    if (TH_Changed.empty()) return false;
    // A few changed atoms are refreshed one group at a time; many, row by row, by the caller
    // while it passes over the reflections when it asks for that.
    const bool all = 4 * static_cast<int>(TH_Changed.size()) > n_at;
    // "Many" means more than a quarter of the atoms: of 100 atoms, 25 changed ones give 100 > 100,
    // false, and go in blocks, while 26 give 104 > 100 and cause a full refill.
    if (all && defer_rows) {
        load_temperature_parameters(atoms, n_at);
        for (int j = 0; j < n_at; ++j) record_temperature_factor(atoms.Atom[static_cast<std::size_t>(j)], j);
        return true;
    }
    // With `all` true the list is ignored and every row is rewritten, including those that were
    // still current.
    fill_temperature_factors(reflections, atoms, n_at, n_ref, TH_Changed, all);
    return false;
}

}  // namespace detail

namespace {

using namespace detail;

// Larger tables are accepted, so a table may have more rows than there are atoms; code that
// depends on exact extents has to compare them itself.
template <class T>
bool reaches(const Work_Table<T>& table, int e1, int e2) {
    return table.Allocated && table.Extent1 >= e1 && table.Extent2 >= e2;
}
template <class T>
bool reaches(const Work_Vector<T>& table, int n) {
    return table.Allocated && table.size() >= n;
}

// Refuses a call whose lists are larger than the work tables, so that no table is read or
// written past its extent.
bool refuse_unless(bool fits, std::string_view routine) {
    // The result is inverted with respect to `fits`: true means refused, so callers return at
    // once, before touching a table.
    if (!fits) Set_Fcalc_Error(std::string("The work tables are smaller than the lists given to ") + std::string(routine));
    return !fits;
}

// Modulus and phase (0 to 360 degrees) of A + iB into the reflection.
void store(Reflection_Entry_Type& r, float a, float b) {
    // A negative angle is moved up by a full turn: a = 0, b = -2 gives -90, stored as 270 with
    // modulus 2. A tiny negative angle can round to exactly 360.
    float phase = LTMD_Numerics::Arctan2_Deg_Single(b, a);
    if (phase < 0.0f) phase += 360.0f;
    store_fcalc(r, std::sqrt(a * a + b * b), phase, a, b);
}

// Neutrons with a centre at the origin: phase 0 or 180 from the sign of A, B = 0.
void store_centric_neutron(Reflection_Entry_Type& r, float a) {
    // a = -3 gives sigma -1, modulus 3 and phase 90 + 90 = 180; a = 3 gives phase 0. Zero counts
    // as positive and gets phase 0.
    const float sigma = a < 0.0f ? -1.0f : 1.0f;
    store_fcalc(r, std::fabs(a), 90.0f - 90.0f * sigma, a, 0.0f);
}

// The loops keep the operator terms in stack arrays of Max_Summed_Operators entries, so this test
// must pass before they are entered; a larger count would write past the array.
bool operators_fit(int n_op, std::string_view routine) {
    if (n_op <= Max_Summed_Operators) return true;
    Set_Fcalc_Error("The group has more operators than the structure-factor sums take in " + std::string(routine));
    return false;
}

// Bj is zero where a centre at the origin leaves it so; it is cleared once when a table that
// an acentric group wrote is used for a centric one.
void prepare_bj(bool centric) {
    // The flag is read here before the next line replaces it. After an acentric calculation the
    // first centric one clears the table and the following centric ones skip that work.
    if (centric && Bj_Written) std::fill(Bj.Values.begin(), Bj.Values.end(), 0.0f);
    Bj_Written = !centric;
}

// Aj and Bj of every atom at reflections 0..n_ref-1 and, when `sum` gives the radiation, the
// structure factor of each reflection into the list. Every atom row of the columns is written.
enum class List_Sum { None, Xray, Neutron };

// With th_rows, TH of every atom is filled row by row just before its use (the parameters
// loaded by load_temperature_parameters), so that each row is read from the cache.
void list_sums(Hkl_Set_Type* reflections, int n_ref, int n_at, int n_op, bool centric, List_Sum sum,
               bool th_rows = false) {
    // Runs before the parallel loop because it may clear the whole of Bj, which the workers then
    // use column by column.
    prepare_bj(centric);
    const Atom_View view = View_Of(List_Atoms, 0, n_at);
    // The product is formed in 64 bits, as atoms times operators could exceed an int; max(n_op, 1)
    // keeps it from becoming zero for an empty operator set.
    Parallel_For(n_ref, static_cast<long long>(n_at) * std::max(n_op, 1), [&](int begin, int end) {
        float terms[Max_Summed_Operators * Operator_Stride];
        for (int i = begin; i < end; ++i) {
            // Done whatever `sum` is, since the deferring refresh has already recorded these rows
            // as filled.
            if (th_rows) {
                const float s = stl_of(reflections->Ref[static_cast<std::size_t>(i)]);
                Temperature_Row(TH_Occ.data(), TH_Biso.data(), n_at, s * s, TH.column(i));
            }
            list_operator_terms(i, n_op, terms);
            // Pointers left null mean that the factor takes no part: with List_Sum::None only Aj
            // and Bj are formed, and neutrons have no f'' term.
            const float* th = nullptr;
            const float* amp = nullptr;
            const float* fpp = nullptr;
            if (sum == List_Sum::Xray) {
                th = TH.column(i);
                amp = AF0.column(i);
                fpp = AFPP.Values.data();
            } else if (sum == List_Sum::Neutron) {
                th = TH.column(i);
                amp = AFP.Values.data();
            }
            // One pass over the atoms both writes the Aj and Bj columns and returns the sums, so
            // Sum_Fcalc_Xray or Sum_Fcalc_Neutron need not read the tables again.
            const Row_Sums s = Operator_Sums_Row(view, terms, n_op, centric, Aj.column(i), Bj.column(i), th, amp, fpp);
            // Must stay ahead of the next line: Fill_AB_Tables passes a null reflection list,
            // which is valid only with List_Sum::None and th_rows false.
            if (sum == List_Sum::None) continue;
            auto& r = reflections->Ref[static_cast<std::size_t>(i)];
            // Centric X-ray sums still go through store, because f'' gives them a B part and hence
            // a general phase.
            if (sum == List_Sum::Neutron && centric) store_centric_neutron(r, s.a);
            else store(r, s.a, s.b);
        }
    });
}

}  // namespace

namespace detail {

void Fcalc_List_Kernel(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, Hkl_Set_Type& reflections,
                       std::optional<std::string_view> mode) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    // Checked before the refresh, because a return after a deferred refresh would leave atoms
    // recorded as current whose rows were never filled.
    if (!operators_fit(n_op, "Fcalc_Reflection_List")) return;
    const bool th_rows = refresh_temperature_factors(reflections, atoms, true);
    Load_Atom_Arrays(atoms, n_at, {}, List_Atoms);

    const std::string code = mode ? std::string(Trim_Right(*mode)) : std::string("XRA");
    const bool centric = group.Centric_Code == 2;
    if (code == "XRA" || code == "ELE") {
        list_sums(&reflections, n_ref, n_at, n_op, centric, List_Sum::Xray, th_rows);
    } else if (code == "NUC") {
        list_sums(&reflections, n_ref, n_at, n_op, centric, List_Sum::Neutron, th_rows);
    } else {
        // An unknown code still fills Aj, Bj and any deferred rows of TH, so the tables agree with
        // their recorded state; only the reflections stay unchanged.
        list_sums(&reflections, n_ref, n_at, n_op, centric, List_Sum::None, th_rows);
        Set_Fcalc_Error("The radiation code " + code + " selects no structure-factor sum in Fcalc_Reflection_List");
    }
}

}  // namespace detail

// Refills every atom without consulting the recorded state, then records them all, so a refresh
// with unchanged lists finds nothing to do.
void Fill_TH_Table(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref), "Fill_TH_Table")) return;
    fill_temperature_factors(reflections, atoms, n_at, n_ref, {}, true);
}

// Uses h.(Rx + t) = (hR).x + h.t: HR holds hR and HTR holds h.t, so the atom loops need only the
// unrotated coordinates. For h = (1, 0, 2) and t = (0, 0, 0.5), HTR is 1; whole turns are not
// removed.
void Fill_HR_HTR_Tables(const Hkl_Set_Type& reflections, const Symmetry_Group_Type& group) {
    const int n_ref = reflection_count(reflections);
    const int n_op = operator_count(group);
    if (refuse_unless(reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref), "Fill_HR_HTR_Tables")) return;
    for (int q = 0; q < n_op; ++q) {
        // Formed once per operator, outside the reflection loop. For Centric_Code 0, q also runs
        // over the inverted copies, up to twice the reduced count.
        const auto op = summed_operator(group, q);
        for (int i = 0; i < n_ref; ++i) {
            const Vec3<int>& h = hkl_of(reflections.Ref[static_cast<std::size_t>(i)]);
            HR(q, i) = LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Integer_Matrix(h, op.Rotation);
            HTR(q, i) = static_cast<float>(h[0]) * op.Translation[0] + static_cast<float>(h[1]) * op.Translation[1] +
                        static_cast<float>(h[2]) * op.Translation[2];
        }
    }
}

// Takes a reflection count instead of a list, since the indices enter only through HR and HTR,
// which must be filled for the first n reflections beforehand.
void Fill_AB_Tables(int n, const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group) {
    const int n_ref = std::max(n, 0);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    if (refuse_unless(reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                          (n_op == 0 || (reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref))),
                      "Fill_AB_Tables"))
        return;
    // Tested before the tables are cleared, so a refused call leaves Aj and Bj as they were.
    if (!operators_fit(n_op, "Fill_AB_Tables")) return;
    std::fill(Aj.Values.begin(), Aj.Values.end(), 0.0f);
    std::fill(Bj.Values.begin(), Bj.Values.end(), 0.0f);
    // Bj has just been zeroed, so prepare_bj need not clear it a second time; for an acentric
    // group it sets the flag again.
    Bj_Written = false;
    if (n_at <= 0 || n_op <= 0) return;
    // Rows past n_at of larger tables stay zero: the kernel writes the first n_at of each column.
    Load_Atom_Arrays(atoms, n_at, {}, List_Atoms);
    list_sums(nullptr, n_ref, n_at, n_op, group.Centric_Code == 2, List_Sum::None);
}

void Update_Fcalc_For_Atoms(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                            const Symmetry_Group_Type& group, std::span<const int> list, int n,
                            std::optional<std::string_view> mode, std::optional<std::string_view> radiation) {
    Update_Mode = "CO";
    // Only the first two characters after leading blanks count: " coord" becomes "CO". A mode that
    // is neither "CO" nor "TH" changes no table and leads straight to the sums.
    if (mode) Update_Mode = LTMD_Text_Utilities::Upper_Case_Copy(padded(LTMD_Text_Utilities::Trim_Left(*mode), 2));

    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const int n_listed = std::clamp(n, 0, static_cast<int>(list.size()));
    // The caller's numbers are 1-based. All of them are checked before anything is written, so one
    // bad number leaves the tables and reflections untouched.
    for (int m = 0; m < n_listed; ++m) {
        if (list[static_cast<std::size_t>(m)] < 1 || list[static_cast<std::size_t>(m)] > n_at) {
            Set_Fcalc_Error("Atom number " + std::to_string(list[static_cast<std::size_t>(m)]) +
                            " outside the atom list in Update_Fcalc_For_Atoms");
            return;
        }
    }
    // 0-based atom numbers, kept between calls by each calling thread; the pool's workers read
    // them through this reference.
    thread_local std::vector<int> listed_buffer;
    std::vector<int>& listed = listed_buffer;
    listed.resize(static_cast<std::size_t>(n_listed));
    for (int m = 0; m < n_listed; ++m) listed[static_cast<std::size_t>(m)] = list[static_cast<std::size_t>(m)] - 1;
    const int bad = first_unfinite_atom(atoms, n_at, listed);
    // With nothing listed, the empty index made the search above cover all atoms; the n_listed
    // test discards that result.
    if (n_listed > 0 && bad >= 0) return refuse_unfinite_atom(atoms, bad, "Update_Fcalc_For_Atoms");

    const bool centric = group.Centric_Code == 2;
    if (Update_Mode == "CO") {
        if (refuse_unless(reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                              (n_op == 0 || (reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref))),
                          "Update_Fcalc_For_Atoms"))
            return;
        if (!operators_fit(n_op, "Update_Fcalc_For_Atoms")) return;
        // The anisotropic factor is applied as in Fill_AB_Tables, so that an update gives the
        // same sums as a full calculation.
        thread_local Atom_Arrays update_atoms;
        if (n_listed > 0) Load_Atom_Arrays(atoms, 0, listed, update_atoms);
        // Set by hand instead of through prepare_bj, since only some rows change. A later centric
        // calculation then knows that it has to clear Bj; a centric update writes no Bj and leaves
        // the flag alone.
        if (!centric && n_listed > 0) Bj_Written = true;
        // With 600 listed atoms the groups are 256, 256 and 88, which keeps aj and bj within their
        // stack arrays.
        for (int first = 0; first < n_listed; first += Subset_Group) {
            const int count = std::min(Subset_Group, n_listed - first);
            const Atom_View view = View_Of(update_atoms, first, count);
            Parallel_For(n_ref, static_cast<long long>(count) * std::max(n_op, 1), [&](int begin, int end) {
                float terms[Max_Summed_Operators * Operator_Stride];
                float aj[Subset_Group], bj[Subset_Group];
                for (int i = begin; i < end; ++i) {
                    list_operator_terms(i, n_op, terms);
                    // The null factors ask for the atoms' own terms only. The returned sums are
                    // dropped, as they would cover just this group and not the whole structure.
                    Operator_Sums_Row(view, terms, n_op, centric, aj, bj, nullptr, nullptr, nullptr);
                    for (int k = 0; k < count; ++k) {
                        // The view counts positions in the list, so position first + k has to be
                        // turned back into the atom's row number.
                        const int j = listed[static_cast<std::size_t>(first + k)];
                        Aj(j, i) = aj[k];
                        if (!centric) Bj(j, i) = bj[k];
                    }
                }
            });
        }
    } else if (Update_Mode == "TH") {
        if (refuse_unless(reaches(TH, n_at, n_ref), "Update_Fcalc_For_Atoms")) return;
        // The recorded state is sized for exactly n_at atoms and n_ref reflections. A larger table
        // is written directly, and the state is then forgotten so that the next refresh refills
        // every atom.
        if (TH.Extent1 == n_at && TH.Extent2 == n_ref) {
            fill_temperature_factors(reflections, atoms, n_at, n_ref, listed, false);
        } else {
            for (int i = 0; i < n_ref; ++i) {
                const float s = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
                for (int j : listed) TH(j, i) = temperature_weight(atoms.Atom[static_cast<std::size_t>(j)], s);
            }
            forget_temperature_factors();
        }
    }

    // Sums over all atoms, listed or not; unlisted ones contribute the rows they already have, so
    // those must be current from an earlier full calculation.
    sum_for_radiation(reflections, atoms, group.Centric_Code, radiation, "Update_Fcalc_For_Atoms");
}

// Only reads the tables, so TH, AF0, AFPP, Aj and Bj must have been filled for these lists, with
// the same centric_code as used here.
void Sum_Fcalc_Xray(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref) && reaches(AF0, n_at, n_ref) && reaches(Aj, n_at, n_ref) &&
                          reaches(Bj, n_at, n_ref) && reaches(AFPP, n_at),
                      "Sum_Fcalc_Xray"))
        return;
    Parallel_For(n_ref, n_at, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const float* th = TH.column(i);
            const float* af0 = AF0.column(i);
            const float* aj = Aj.column(i);
            const float* bj = Bj.column(i);
            const float* fpp = AFPP.Values.data();
            float a = 0.0f, b = 0.0f;
            // With B_j zero, the product reduces to A_j (f0 + i f''). For th = 1, f0 = 6, f'' =
            // 0.5 and A_j = 2, the atom adds 12 to a and 1 to b.
            if (centric_code == 2) {
                for (int j = 0; j < n_at; ++j) {
                    a += th[j] * af0[j] * aj[j];
                    b += th[j] * fpp[j] * aj[j];
                }
            } else {
                for (int j = 0; j < n_at; ++j) {
                    // Real and imaginary parts of th (f0 + i f'')(A_j + i B_j). With th = 1, f0 =
                    // 6, f'' = 0.5, A_j = 2 and B_j = 1, the atom adds 12 - 0.5 = 11.5 to a and 6
                    // + 1 = 7 to b.
                    a += th[j] * (af0[j] * aj[j] - fpp[j] * bj[j]);
                    b += th[j] * (af0[j] * bj[j] + fpp[j] * aj[j]);
                }
            }
            store(reflections.Ref[static_cast<std::size_t>(i)], a, b);
        }
    });
}

// The scattering lengths in AFP are real and the same for every reflection, so neither AF0 nor
// AFPP has to exist for this sum.
void Sum_Fcalc_Neutron(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref) && reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                          reaches(AFP, n_at),
                      "Sum_Fcalc_Neutron"))
        return;
    Parallel_For(n_ref, n_at, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            auto& r = reflections.Ref[static_cast<std::size_t>(i)];
            const float* th = TH.column(i);
            const float* aj = Aj.column(i);
            const float* bj = Bj.column(i);
            const float* b_len = AFP.Values.data();
            float a = 0.0f, b = 0.0f;
            if (centric_code == 2) {
                // Bj is not read here, as the B part vanishes for a centre at the origin; the sign
                // of a alone decides the phase.
                for (int j = 0; j < n_at; ++j) a += b_len[j] * th[j] * aj[j];
                store_centric_neutron(r, a);
            } else {
                for (int j = 0; j < n_at; ++j) {
                    a += b_len[j] * th[j] * aj[j];
                    b += b_len[j] * th[j] * bj[j];
                }
                store(r, a, b);
            }
        }
    });
}

}  // namespace LTMD_Fcalc
