// Structure-factor work tables: allocation, fixed tables with their multiplicity factors, and
// the preparation of single-reflection calculations.
#include <bit>
#include <cstdint>
#include <exception>
#include <new>

#include "library/crystal/fcalc_internal.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Fcalc {

using LTMD_Text_Utilities::Trim_Right;

namespace detail {

// Takes the flag and its text as one pair, so the two do not drift apart. It returns void, which
// lets the void functions below leave with "return Set_Fcalc_Error(...)" at the first failure.
void Set_Fcalc_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Fcalc_Error, Fcalc_Error_Message, message, Error_Message_Length);
}

void Clear_Fcalc_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Fcalc_Error, Fcalc_Error_Message); }

// Gives exactly length characters: longer text is cut and shorter text is filled with blanks, so
// "XR" at length 3 becomes "XR ".
std::string padded(std::string_view text, std::size_t length) {
    std::string s(text.substr(0, std::min(text.size(), length)));
    s.resize(length, ' ');
    return s;
}

// An absent mode means X-rays. Otherwise leading blanks go first, so that the three characters
// kept are the first three of the word, and the blanks added to a short word are removed at the
// end: " electrons" gives "ELE". A code other than XRA, ELE or NUC comes back as it is and matches
// no radiation branch below.
std::string radiation_code(std::optional<std::string_view> mode) {
    if (!mode) return "XRA";
    return std::string(Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(padded(LTMD_Text_Utilities::Trim_Left(*mode), 3))));
}

// Numbers the operators with their centrosymmetric mates: q below the reduced count gives a stored
// operator, and the next reduced count of values gives the same operators followed by inversion
// through Centre. The caller keeps q from 0 to below twice that count. The clamp stops Num_Ops
// from reaching past the operators actually stored.
LTMD_Space_Group_Operations::Symmetry_Operator_Type summed_operator(const Symmetry_Group_Type& group, int q) {
    const int reduced = std::clamp(group.Num_Ops, 0, static_cast<int>(group.SYMOP.size()));
    if (q < reduced) return group.SYMOP[static_cast<std::size_t>(q)];
    LTMD_Space_Group_Operations::Symmetry_Operator_Type op = group.SYMOP[static_cast<std::size_t>(q - reduced)];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) op.Rotation[i][j] = -op.Rotation[i][j];
        // Inversion through c takes y to 2c - y; with y = Rx + t the rotation becomes -R and the
        // translation 2c - t. For c = 1/4 and t = 1/2 the new translation is 0.
        op.Translation[i] = 2.0f * group.Centre[i] - op.Translation[i];
    }
    return op;
}

// Tests shape only; tables_hold tests whether the contents still apply. Both extents must agree,
// not just their product, since 10 atoms by 20 reflections and 20 by 10 need equally many values
// but are laid out differently.
bool tables_fit(int n_at, int n_ref, int n_op) {
    auto fits = [](const auto& t, int e1, int e2) { return t.Allocated && t.Extent1 == e1 && t.Extent2 == e2; };
    return fits(AF0, n_at, n_ref) && fits(TH, n_at, n_ref) && fits(Aj, n_at, n_ref) && fits(Bj, n_at, n_ref) &&
           fits(HR, n_op, n_ref) && fits(HTR, n_op, n_ref) && AFP.Allocated && AFP.size() == n_at &&
           AFPP.Allocated && AFPP.size() == n_at;
}

}  // namespace detail

namespace {

using namespace detail;

template <class T>
bool allocate(Work_Table<T>& table, int e1, int e2) {
    // The old contents are released before the new size is requested, and a failed request leaves
    // a default table instead of stale values under old extents.
    table = Work_Table<T>{};
    try {
        // The extents are widened before they are multiplied: 50000 atoms by 50000 reflections are
        // 2.5e9 entries, more than a 32-bit int holds. The entries start at zero.
        table.Values.assign(static_cast<std::size_t>(e1) * static_cast<std::size_t>(e2), T{});
    } catch (const std::exception&) {
        // Besides bad_alloc this covers the length_error a vector throws for a size beyond its
        // limit, so both reach the caller as an ordinary failure.
        return false;
    }
    table.Allocated = true;
    table.Extent1 = e1;
    table.Extent2 = e2;
    return true;
}

template <class T>
bool allocate(Work_Vector<T>& table, int n) {
    table = Work_Vector<T>{};
    try {
        table.Values.assign(static_cast<std::size_t>(n), T{});
    } catch (const std::exception&) {
        return false;
    }
    table.Allocated = true;
    return true;
}

template <class T>
void scale(Work_Table<T>& table, float factor) {
    for (auto& v : table.Values) v *= factor;
}
template <class T>
void scale(Work_Vector<T>& table, float factor) {
    for (auto& v : table.Values) v *= factor;
}

// Multiplies the scattering tables of the radiation by 2 for a centre of symmetry at the
// origin and by the number of lattice points, so that the sums over the reduced operators
// give the structure factor of the whole group.
void apply_multiplicity_factors(const std::string& code, const Symmetry_Group_Type& group) {
    // Scales in place, so it has to run once for each fill: a second pass would multiply the
    // factors in again.
    auto step = [&](float factor) {
        if (code == "XRA") {
            scale(AF0, factor);
            scale(AFPP, factor);
        } else if (code == "ELE") {
            scale(AF0, factor);
            for (auto& v : AFPP.Values) v = 0.0f;
        } else if (code == "NUC") {
            scale(AFP, factor);
        }
    };
    // The two factors combine: Centric_Code 2 with 4 lattice points scales by 2 and then by 4, 8
    // in all. A lattice count below 2 adds no factor, so a count of 0 cannot wipe out the tables.
    if (group.Centric_Code == 2) step(2.0f);
    if (group.Num_Lattice_Points >= 2) step(static_cast<float>(group.Num_Lattice_Points));
}

// The operator tables HR and HTR do not depend on the radiation and are filled first. The
// multiplicity factors come last because they multiply what the tabulation has just written.
void Fill_Fcalc_Fixed_Tables(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                             const Symmetry_Group_Type& group, std::optional<std::string_view> mode,
                             std::optional<float> wavelength, std::optional<int> unit) {
    Fcalc_Table_Radiation = radiation_code(mode);
    Fill_HR_HTR_Tables(reflections, group);
    const std::string& code = Fcalc_Table_Radiation;
    if (code == "XRA") {
        Tabulate_Xray_Form_Factors(reflections, atoms, wavelength, unit);
    } else if (code == "ELE") {
        Tabulate_Electron_Form_Factors(reflections, atoms, unit);
    } else if (code == "NUC") {
        Set_Neutron_Scattering_Lengths(atoms, unit);
    } else {
        return;
    }
    apply_multiplicity_factors(code, group);
}

}  // namespace

// Replaces the whole set of list tables, fills the ones that stay fixed while atoms move, and
// records what they were made from. The first failed allocation ends the work with its own
// message. TH, Aj and Bj are only sized and zeroed here; Init_Fcalc_Work_Tables goes on to fill
// TH.
void Allocate_Fcalc_Work_Tables(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                const Symmetry_Group_Type& group, std::optional<std::string_view> mode,
                                std::optional<float> wavelength, std::optional<int> unit) {
    Clear_Fcalc_Error();
    forget_temperature_factors();
    const int n_at = atom_count(atoms);
    const int n_ref = reflection_count(reflections);
    const int n_op = operator_count(group);

    if (!allocate(AF0, n_at, n_ref)) return Set_Fcalc_Error("Error on memory for AF0");
    if (!allocate(AFP, n_at)) return Set_Fcalc_Error("Error on memory for AFP");
    if (!allocate(AFPP, n_at)) return Set_Fcalc_Error("Error on memory for AFPP");
    if (!allocate(HR, n_op, n_ref)) return Set_Fcalc_Error("Error on memory for HR");
    if (!allocate(HTR, n_op, n_ref)) return Set_Fcalc_Error("Error on memory for HTR");
    if (!allocate(TH, n_at, n_ref)) return Set_Fcalc_Error("Error on memory for TH");
    if (!allocate(Aj, n_at, n_ref)) return Set_Fcalc_Error("Error in Memory for Aj(h)");
    if (!allocate(Bj, n_at, n_ref)) return Set_Fcalc_Error("Error in Memory for Bj(h)");
    // Bj has just been zeroed and holds no computed sums yet.
    Bj_Written = false;

    Fill_Fcalc_Fixed_Tables(reflections, atoms, group, mode, wavelength, unit);
    if (!Fcalc_Error) {
        Fcalc_Tables_Ready = true;
        // The key is built from the same arguments as the fill, so a later tables_hold call
        // compares its input with what the tables really contain.
        Fcalc_Table_Key = table_key(reflections, atoms, group, mode, wavelength);
    }
}

namespace detail {

// Collects the input that the fixed tables are checked against. Coordinates, occupancies and
// displacement parameters are left out, so moving an atom does not call for a new tabulation.
// Species join both symbols, as in "Fe/Fe3+", because a change in either one counts.
Fcalc_Table_Key_Type table_key(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                               const Symmetry_Group_Type& group, std::optional<std::string_view> mode,
                               std::optional<float> wavelength) {
    Fcalc_Table_Key_Type k;
    k.Radiation = radiation_code(mode);
    k.Wavelength = wavelength;
    for (int i = 0; i < atom_count(atoms); ++i)
        k.Species.push_back(atoms.Atom[std::size_t(i)].Chem_Symbol + "/" + atoms.Atom[std::size_t(i)].Scatt_Symbol);
    for (int r = 0; r < reflection_count(reflections); ++r) {
        k.Hkl.push_back(hkl_of(reflections.Ref[std::size_t(r)]));
        k.Stl.push_back(stl_of(reflections.Ref[std::size_t(r)]));
    }
    k.Operators = group.SYMOPSYMB;
    k.Centric_Code = group.Centric_Code;
    k.Lattice_Points = group.Num_Lattice_Points;
    return k;
}

// Compares field by field with the stored key instead of building a second one. The counts are
// settled first, which keeps the indexing in the loops below within the stored vectors.
bool tables_hold(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group,
                 std::optional<std::string_view> mode, std::optional<float> wavelength) {
    const Fcalc_Table_Key_Type& k = Fcalc_Table_Key;
    const int n_at = atom_count(atoms), n_ref = reflection_count(reflections);
    if (k.Radiation != radiation_code(mode) || k.Wavelength != wavelength || k.Operators != group.SYMOPSYMB ||
        k.Centric_Code != group.Centric_Code || k.Lattice_Points != group.Num_Lattice_Points ||
        k.Species.size() != std::size_t(n_at) || k.Hkl.size() != std::size_t(n_ref))
        return false;
    for (int i = 0; i < n_at; ++i) {
        const Site_Atom_Type& a = atoms.Atom[std::size_t(i)];
        const std::string& s = k.Species[std::size_t(i)];
        // Matches the joined string without building it: "Fe/Fe3+" has 2 + 1 + 4 = 7 characters.
        // The length test has to come first, because compare throws when its start position lies
        // past the end of the string.
        if (s.size() != a.Chem_Symbol.size() + 1 + a.Scatt_Symbol.size() || s.compare(0, a.Chem_Symbol.size(), a.Chem_Symbol) != 0 ||
            s.compare(a.Chem_Symbol.size() + 1, std::string::npos, a.Scatt_Symbol) != 0)
            return false;
    }
    // The form factors were tabulated at the reflections' sin(theta)/lambda: the same indices
    // with other values (another cell) need them again. The values are compared bit for bit.
    if (k.Stl.size() != std::size_t(n_ref)) return false;
    for (int r = 0; r < n_ref; ++r) {
        const Reflection_Entry_Type& e = reflections.Ref[std::size_t(r)];
        // Comparing bits makes a NaN equal to the same NaN, so it does not force a new tabulation
        // at each call, while 0.0 and -0.0 count as different.
        if (!(k.Hkl[std::size_t(r)] == hkl_of(e)) ||
            std::bit_cast<std::uint32_t>(k.Stl[std::size_t(r)]) != std::bit_cast<std::uint32_t>(stl_of(e)))
            return false;
    }
    return true;
}

}  // namespace detail

// TH is filled only after a successful allocation, since the fill needs the table at its new size.
void Init_Fcalc_Work_Tables(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                            const Symmetry_Group_Type& group, std::optional<std::string_view> mode,
                            std::optional<float> wavelength, std::optional<int> unit) {
    Allocate_Fcalc_Work_Tables(reflections, atoms, group, mode, wavelength, unit);
    if (Fcalc_Error) return;
    Fill_TH_Table(reflections, atoms);
}

// Works like the list path but writes only Single_AFP and Single_AFPP, with one entry per atom.
// X-rays and electrons share one routine, told apart by its flag; electrons pass no wavelength on.
// The ready flag is shared with the list tables.
void Prepare_Fcalc_Work(const Site_Atom_List_Type& atoms, std::optional<std::string_view> mode,
                        std::optional<float> wavelength, std::optional<int> unit) {
    Fcalc_Prepare_Radiation = radiation_code(mode);
    Clear_Fcalc_Error();
    const int n_at = atom_count(atoms);
    // The single-reflection tables, apart from the list tables, which stay as they were.
    if (!allocate(Single_AFP, n_at)) return Set_Fcalc_Error("Error on memory for AFP");
    if (!allocate(Single_AFPP, n_at)) return Set_Fcalc_Error("Error on memory for AFPP");

    const std::string& code = Fcalc_Prepare_Radiation;
    if (code == "XRA") {
        Set_Fcalc_Species_Tables(atoms, wavelength, false, unit);
    } else if (code == "ELE") {
        Set_Fcalc_Species_Tables(atoms, std::nullopt, true, unit);
    } else if (code == "NUC") {
        set_neutron_lengths(atoms, unit, Single_AFP);
    }
    if (!Fcalc_Error) Fcalc_Tables_Ready = true;
}

}  // namespace LTMD_Fcalc
