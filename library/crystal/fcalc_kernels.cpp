// Kernels that fill the structure-factor work tables of a reflection list, the update of a
// subset of atoms, and the sums over atoms into modulus, phase, A and B.
#include <cmath>
#include <string>

#include "library/crystal/fcalc_internal.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/text_utilities.hpp"

namespace LTMD_Fcalc {

namespace detail {

void operator_sums(const Site_Atom_Type& atom, int n_op, int i, bool centric_at_origin, float& a, float& b) {
    a = 0.0f;
    b = 0.0f;
    const bool aniso = is_aniso(atom);
    for (int q = 0; q < n_op; ++q) {
        const Vec3<int>& hr = HR(q, i);
        const float angle = phase_angle(hr, HTR(q, i), atom.X);
        const float t = aniso ? aniso_factor(hr, atom.U) : 1.0f;
        a += t * std::cos(angle);
        if (!centric_at_origin) b += t * std::sin(angle);
    }
}

void sum_for_radiation(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code,
                       std::optional<std::string_view> radiation, std::string_view routine) {
    const std::string code = radiation ? std::string(trimmed(*radiation)) : std::string("XRA");
    if (code == "XRA" || code == "ELE") {
        Sum_Fcalc_Xray(reflections, atoms, centric_code);
    } else if (code == "NUC") {
        Sum_Fcalc_Neutron(reflections, atoms, centric_code);
    } else {
        Set_Fcalc_Error("The radiation code " + code + " selects no structure-factor sum in " + std::string(routine));
    }
}

}  // namespace detail

namespace {

using namespace detail;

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
    if (!fits) Set_Fcalc_Error(std::string("The work tables are smaller than the lists given to ") + std::string(routine));
    return !fits;
}

// Modulus and phase (0 to 360 degrees) of A + iB into the reflection.
void store(Reflection_Entry_Type& r, float a, float b) {
    float phase = LTMD_Numerics::Arctan2_Deg_Single(b, a);
    if (phase < 0.0f) phase += 360.0f;
    store_fcalc(r, std::sqrt(a * a + b * b), phase, a, b);
}

}  // namespace

void Fill_TH_Table(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref), "Fill_TH_Table")) return;
    for (int i = 0; i < n_ref; ++i) {
        const float s = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
        for (int j = 0; j < n_at; ++j) TH(j, i) = temperature_weight(atoms.Atom[static_cast<std::size_t>(j)], s);
    }
}

void Fill_HR_HTR_Tables(const Hkl_Set_Type& reflections, const Symmetry_Group_Type& group) {
    const int n_ref = reflection_count(reflections);
    const int n_op = operator_count(group);
    if (refuse_unless(reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref), "Fill_HR_HTR_Tables")) return;
    for (int i = 0; i < n_ref; ++i) {
        const Vec3<int>& h = hkl_of(reflections.Ref[static_cast<std::size_t>(i)]);
        for (int q = 0; q < n_op; ++q) {
            const auto op = summed_operator(group, q);
            HR(q, i) = LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Integer_Matrix(h, op.Rotation);
            HTR(q, i) = static_cast<float>(h[0]) * op.Translation[0] + static_cast<float>(h[1]) * op.Translation[1] +
                        static_cast<float>(h[2]) * op.Translation[2];
        }
    }
}

void Fill_AB_Tables(int n, const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group) {
    const int n_ref = std::max(n, 0);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    if (refuse_unless(reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                          (n_op == 0 || (reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref))),
                      "Fill_AB_Tables"))
        return;
    std::fill(Aj.Values.begin(), Aj.Values.end(), 0.0f);
    std::fill(Bj.Values.begin(), Bj.Values.end(), 0.0f);
    if (n_at <= 0 || n_op <= 0) return;
    const bool centric = group.Centric_Code == 2;
    for (int i = 0; i < n_ref; ++i) {
        for (int j = 0; j < n_at; ++j) {
            float a = 0.0f, b = 0.0f;
            operator_sums(atoms.Atom[static_cast<std::size_t>(j)], n_op, i, centric, a, b);
            Aj(j, i) = a;
            Bj(j, i) = b;
        }
    }
}

void Update_Fcalc_For_Atoms(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                            const Symmetry_Group_Type& group, std::span<const int> list, int n,
                            std::optional<std::string_view> mode, std::optional<std::string_view> radiation) {
    Update_Mode = "CO";
    if (mode) {
        std::string_view t = *mode;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        Update_Mode = LTMD_Text_Utilities::Upper_Case_Copy(padded(t, 2));
    }

    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const int n_listed = std::clamp(n, 0, static_cast<int>(list.size()));
    for (int m = 0; m < n_listed; ++m) {
        if (list[static_cast<std::size_t>(m)] < 1 || list[static_cast<std::size_t>(m)] > n_at) {
            Set_Fcalc_Error("Atom number " + std::to_string(list[static_cast<std::size_t>(m)]) +
                            " outside the atom list in Update_Fcalc_For_Atoms");
            return;
        }
    }

    const bool centric = group.Centric_Code == 2;
    if (Update_Mode == "CO") {
        if (refuse_unless(reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                              (n_op == 0 || (reaches(HR, n_op, n_ref) && reaches(HTR, n_op, n_ref))),
                          "Update_Fcalc_For_Atoms"))
            return;
        // The anisotropic factor is applied as in Fill_AB_Tables, so that an update gives the
        // same sums as a full calculation.
        for (int i = 0; i < n_ref; ++i) {
            for (int m = 0; m < n_listed; ++m) {
                const int j = list[static_cast<std::size_t>(m)] - 1;
                float a = 0.0f, b = 0.0f;
                operator_sums(atoms.Atom[static_cast<std::size_t>(j)], n_op, i, centric, a, b);
                Aj(j, i) = a;
                if (!centric) Bj(j, i) = b;
            }
        }
    } else if (Update_Mode == "TH") {
        if (refuse_unless(reaches(TH, n_at, n_ref), "Update_Fcalc_For_Atoms")) return;
        for (int i = 0; i < n_ref; ++i) {
            const float s = stl_of(reflections.Ref[static_cast<std::size_t>(i)]);
            for (int m = 0; m < n_listed; ++m) {
                const int j = list[static_cast<std::size_t>(m)] - 1;
                TH(j, i) = temperature_weight(atoms.Atom[static_cast<std::size_t>(j)], s);
            }
        }
    }

    sum_for_radiation(reflections, atoms, group.Centric_Code, radiation, "Update_Fcalc_For_Atoms");
}

void Sum_Fcalc_Xray(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref) && reaches(AF0, n_at, n_ref) && reaches(Aj, n_at, n_ref) &&
                          reaches(Bj, n_at, n_ref) && reaches(AFPP, n_at),
                      "Sum_Fcalc_Xray"))
        return;
    for (int i = 0; i < n_ref; ++i) {
        float a = 0.0f, b = 0.0f;
        if (centric_code == 2) {
            for (int j = 0; j < n_at; ++j) {
                a += TH(j, i) * AF0(j, i) * Aj(j, i);
                b += TH(j, i) * AFPP[j] * Aj(j, i);
            }
        } else {
            for (int j = 0; j < n_at; ++j) {
                a += TH(j, i) * (AF0(j, i) * Aj(j, i) - AFPP[j] * Bj(j, i));
                b += TH(j, i) * (AF0(j, i) * Bj(j, i) + AFPP[j] * Aj(j, i));
            }
        }
        store(reflections.Ref[static_cast<std::size_t>(i)], a, b);
    }
}

void Sum_Fcalc_Neutron(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code) {
    const int n_ref = reflection_count(reflections);
    const int n_at = atom_count(atoms);
    if (refuse_unless(reaches(TH, n_at, n_ref) && reaches(Aj, n_at, n_ref) && reaches(Bj, n_at, n_ref) &&
                          reaches(AFP, n_at),
                      "Sum_Fcalc_Neutron"))
        return;
    for (int i = 0; i < n_ref; ++i) {
        auto& r = reflections.Ref[static_cast<std::size_t>(i)];
        float a = 0.0f, b = 0.0f;
        if (centric_code == 2) {
            for (int j = 0; j < n_at; ++j) a += AFP[j] * TH(j, i) * Aj(j, i);
            const float sigma = a < 0.0f ? -1.0f : 1.0f;
            store_fcalc(r, std::fabs(a), 90.0f - 90.0f * sigma, a, 0.0f);
        } else {
            for (int j = 0; j < n_at; ++j) {
                a += AFP[j] * TH(j, i) * Aj(j, i);
                b += AFP[j] * TH(j, i) * Bj(j, i);
            }
            store(r, a, b);
        }
    }
}

}  // namespace LTMD_Fcalc
