// Sections 9 and 10 of a phase block of the structure CIF: the atom sites with their
// uncertainties from the last least-squares cycle, the anisotropic displacements as U, the
// (unfilled) geometry loops and the end of the block.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/outside_inputs.hpp"
#include "refinement/output/structure_cif.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using namespace Structure_CIF_Lines;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// 8 pi^2: B = 8 pi^2 U.
constexpr double Eight_Pi_Squared = 78.95683520871486;
// Atom slots (0-based) of the refinable values.
constexpr std::size_t Slot_X = 0, Slot_Biso = 3, Slot_Occ = 4, Slot_Beta11 = 12;

float Sigma_Of(const Refinement_Job& job, int k) {
    const auto& s = job.Parameter_Arrays.SVALX;
    return k >= 1 && std::size_t(k) < s.size() ? s[std::size_t(k)] : 0.0f;
}

bool Value_Of(const Refinement_Job& job, int k, float& v) {
    const auto& a = job.Parameter_Arrays.VALX;
    if (k < 1 || std::size_t(k) >= a.size()) return false;
    v = a[std::size_t(k)];
    return true;
}

std::string Six(std::string_view text) {
    std::string t(text.substr(0, std::min<std::size_t>(text.size(), 6)));
    t.resize(6, ' ');
    return t;
}

// The type symbol: the atom's scattering type, or for the keywords of form-factor models the
// element from the first two characters of the label (a digit in second place dropped).
std::string Type_Symbol(const Atom_Record& a) {
    static constexpr std::array<std::string_view, 7> Models = {"DIPO", "DISP", "HXAP", "MPOL", "MULT", "OCTU", "QUAD"};
    const std::string_view typ = Trim_Right(a.Typ);
    if (std::find(Models.begin(), Models.end(), typ) != Models.end()) {
        std::string s = a.Atom.substr(0, 2);
        s.resize(2, ' ');
        if (s[1] >= '0' && s[1] <= '9') s[1] = ' ';
        return Six(Usual_Case_Symbol(s));
    }
    return Six(Usual_Case_Symbol(a.Typ));
}

// Coordinate uncertainty of a structure refined by symmetry-mode amplitudes: the amplitudes'
// uncertainties carried through the polarisation vectors that move the atom.
float Mode_Sigma(Refinement_Job& job, int phase, const Atom_Record& a, int axis) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& table = job.Mode_Vector_Table;
    if (!table.Allocated() || phase > table.Columns) return 0.0f;
    const int vectors = std::min(ph.N_vector_modes, table.Rows);
    const auto& pp = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    const std::string label = Six(a.Atom);
    double sum = 0.0;
    for (int j = 1; j <= vectors; ++j) {
        const Mode_Vector_Record& v = job.Mode_Vector_Table.At(j, phase);
        if (Six(v.Atm) != label) continue;
        if (v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
        const int q = pp.Profile_Param_Number[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
        if (q == 0) continue;
        const float component = axis == 0 ? v.Vx : axis == 1 ? v.Vy : v.Vz;
        const double term = double(component) * double(v.Coeff) * double(Sigma_Of(job, q));
        sum += term * term;
    }
    return float(std::sqrt(sum));
}

struct Displacement {
    std::string Type;  // "Uiso", "Uani" or "."
    bool Has_U = false;
    float U = 0.0f, Sigma = 0.0f;
    LTMD_Unit_Cell::Tensor6 Uij{}, Uij_Sigma{};
};

Displacement Displacement_Of(const Refinement_Job& job, int phase, const Atom_Record& a) {
    Displacement d;
    switch (a.N_t) {
    case 0:
    case 1:
    case 4: {
        d.Type = "Uiso";
        d.Has_U = true;
        const int k = a.Param_Number[Slot_Biso];
        float v = a.Param[Slot_Biso];
        if (k != 0 && Value_Of(job, k, v)) d.Sigma = float(double(Sigma_Of(job, k)) / Eight_Pi_Squared);
        d.U = float(double(v) / Eight_Pi_Squared);
        break;
    }
    case 2:
    case 3:
    case 5: {
        d.Type = "Uani";
        d.Has_U = true;
        LTMD_Unit_Cell::Tensor6 beta{}, sigma{};
        for (std::size_t i = 0; i < 6; ++i) {
            beta[i] = a.Param[Slot_Beta11 + i];
            const int k = a.Param_Number[Slot_Beta11 + i];
            sigma[i] = k != 0 ? Sigma_Of(job, k) : 0.0f;
        }
        const auto& cell = job.Phase[std::size_t(phase - 1)].Cell;
        // The calculation applies the atom's Biso together with its betas: U is the tensor of
        // both, the betas' plus the isotropic one of Biso / 8 pi^2, and the deviation of Biso
        // adds in quadrature.
        const LTMD_Unit_Cell::Tensor6 iso = LTMD_Unit_Cell::Beta_From_Biso(a.Param[Slot_Biso], cell);
        const int kb = a.Param_Number[Slot_Biso];
        const LTMD_Unit_Cell::Tensor6 iso_sigma =
            LTMD_Unit_Cell::U_From_Beta(LTMD_Unit_Cell::Beta_From_Biso(kb != 0 ? Sigma_Of(job, kb) : 0.0f, cell), cell);
        for (std::size_t i = 0; i < 6; ++i) beta[i] += iso[i];
        d.Uij = LTMD_Unit_Cell::U_From_Beta(beta, cell);
        d.Uij_Sigma = LTMD_Unit_Cell::U_From_Beta(sigma, cell);
        for (std::size_t i = 0; i < 6; ++i) d.Uij_Sigma[i] = std::hypot(d.Uij_Sigma[i], iso_sigma[i]);
        // U_iso_or_equiv is a third of the trace of U in Cartesian axes; the mean of U11, U22
        // and U33 equals it only in a cell with right angles. The uncertainty stays the mean of
        // the diagonal ones.
        d.U = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, d.Uij);
        d.Sigma = (d.Uij_Sigma[0] + d.Uij_Sigma[1] + d.Uij_Sigma[2]) / 3.0f;
        break;
    }
    default:
        d.Type = ".";
        break;
    }
    return d;
}

// Appends one blank and the value text to the row, trailing blanks of both cut.
void Append_Value(std::string& row, std::string_view value) {
    row = std::string(Trim_Right(row)) + " " + std::string(Trim_Right(value));
}

void Write_Atom_Sites(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS");
    Blank(job);
    const int phase = s.Phase;
    const int nat = phase >= 1 ? std::clamp(job.Phase[std::size_t(phase - 1)].Nat, 0, Max_Atoms - s.Atom_Offset) : 0;
    if (nat == 0) return;  // no loop without rows

    Line(job, "# The occupancies are chemical occupancies: 1 for a fully occupied site.");
    Blank(job);
    Line(job, "loop_");
    Line(job, "    _atom_site_label");
    Line(job, "    _atom_site_fract_x");
    Line(job, "    _atom_site_fract_y");
    Line(job, "    _atom_site_fract_z");
    Line(job, "    _atom_site_U_iso_or_equiv");
    Line(job, "    _atom_site_occupancy");
    Line(job, "    _atom_site_adp_type              # Not in version 2.0.1");
    Line(job, "    _atom_site_type_symbol");
    const bool modes = Phase_Kind_Of(job.Phase[std::size_t(phase - 1)]) == Phase_Kind::Symmetry_Modes;
    for (int k = 1; k <= nat; ++k) {
        const int atom = s.Atom_Offset + k;
        const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
        std::string row = " " + Six(a.Atom);
        std::array<float, 3> xyz_sigma{};
        for (int axis = 0; axis < 3; ++axis) {
            const std::size_t slot = Slot_X + std::size_t(axis);
            xyz_sigma[std::size_t(axis)] = modes ? Mode_Sigma(job, phase, a, axis) : Sigma_Of(job, a.Param_Number[slot]);
            Append_Value(row, Value_Text(a.Param[slot], xyz_sigma[std::size_t(axis)]));
        }
        const Displacement d = Displacement_Of(job, phase, a);
        // An atom without a displacement kind keeps its column as the unknown value.
        Append_Value(row, d.Has_U ? Value_Text(d.U, d.Sigma) : std::string(" ?"));
        const Exported_Occupancy occ = Structure_CIF_Occupancy(job, phase, atom);
        Append_Value(row, Value_Text(occ.Value, occ.Sigma));
        if (row.size() > 132) row.resize(132);
        row = std::string(Trim_Right(row)) + " " + d.Type + " " + Type_Symbol(a);
        const std::string mark = Undetermined_Mark(
            {{"x", xyz_sigma[0]}, {"y", xyz_sigma[1]}, {"z", xyz_sigma[2]}, {"U", d.Has_U ? d.Sigma : 0.0f}, {"occupancy", occ.Sigma}});
        Line(job, mark.empty() ? row : std::string(Trim_Right(row)) + mark);
    }
}

void Write_Anisotropic_Sites(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    const int phase = s.Phase;
    if (phase < 1) return;
    const int nat = std::clamp(job.Phase[std::size_t(phase - 1)].Nat, 0, Max_Atoms - s.Atom_Offset);
    std::vector<std::string> rows;
    for (int k = 1; k <= nat; ++k) {
        const Atom_Record& a = job.Atom[std::size_t(s.Atom_Offset + k - 1)];
        if (a.N_t != 2 && a.N_t != 3) continue;
        const Displacement d = Displacement_Of(job, phase, a);
        std::string row = " " + Six(a.Atom);
        for (std::size_t i = 0; i < 6; ++i) Append_Value(row, Value_Text(d.Uij[i], d.Uij_Sigma[i]));
        const std::string mark = Undetermined_Mark({{"U11", d.Uij_Sigma[0]}, {"U22", d.Uij_Sigma[1]}, {"U33", d.Uij_Sigma[2]},
                                                    {"U12", d.Uij_Sigma[3]}, {"U13", d.Uij_Sigma[4]}, {"U23", d.Uij_Sigma[5]}});
        row = std::string(Trim_Right(row)) + "  " + Type_Symbol(a);
        rows.push_back(mark.empty() ? row : std::string(Trim_Right(row)) + mark);
    }
    // CIF has no empty loop: a phase whose anisotropic atoms are all of kind 5 writes none.
    if (rows.empty()) return;
    Blank(job);
    Line(job, "loop_");
    for (const char* item : {"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                             "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                             "_atom_site_aniso_U_23"}) {
        std::string header = std::string("    ") + item;
        header.resize(std::max<std::size_t>(header.size(), 27), ' ');
        Line(job, header);
    }
    Line(job, "    _atom_site_aniso_type_symbol");
    for (const std::string& row : rows) Line(job, row);
}

void Geometry_Loop(Refinement_Job& job, std::initializer_list<const char*> items, std::string_view indent, std::size_t width) {
    Line(job, "loop_");
    std::string row;
    for (const char* item : items) {
        std::string header = std::string(indent) + item;
        header.resize(std::max(header.size(), width), ' ');
        Line(job, header);
        row += row.empty() ? "?" : "   ?";
    }
    Line(job, std::string(indent) + row);
    Blank(job);
}

void Write_Geometry_And_End(Refinement_Job& job) {
    Blank(job);
    Line(job, "# Note: if the displacement parameters were refined anisotropically");
    Line(job, "# the U matrices should be given as for single-crystal studies.");
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 10. DISTANCES AND ANGLES / MOLECULAR GEOMETRY ");
    Blank(job);
    Unfilled_Long(job, "_geom_special_details");
    Blank(job);
    Geometry_Loop(job, {"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_site_symmetry_1",
                   "_geom_bond_site_symmetry_2", "_geom_bond_distance", "_geom_bond_publ_flag"},
                  "    ", 34);
    Geometry_Loop(job, {"_geom_contact_atom_site_label_1", "_geom_contact_atom_site_label_2", "_geom_contact_distance",
                   "_geom_contact_site_symmetry_1", "_geom_contact_site_symmetry_2", "_geom_contact_publ_flag"},
                  "    ", 36);
    Geometry_Loop(job, {"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
                   "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_2", "_geom_angle_site_symmetry_3",
                   "_geom_angle", "_geom_angle_publ_flag"},
                  "", 30);
    Geometry_Loop(job, {"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2",
                   "_geom_torsion_atom_site_label_3", "_geom_torsion_atom_site_label_4",
                   "_geom_torsion_site_symmetry_1", "_geom_torsion_site_symmetry_2", "_geom_torsion_site_symmetry_3",
                   "_geom_torsion_site_symmetry_4", "_geom_torsion", "_geom_torsion_publ_flag"},
                  "", 32);
    Geometry_Loop(job, {"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
                   "_geom_hbond_site_symmetry_D", "_geom_hbond_site_symmetry_H", "_geom_hbond_site_symmetry_A",
                   "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA",
                   "_geom_hbond_angle_DHA", "_geom_hbond_publ_flag"},
                  "", 30);
    Separator(job);
    Blank(job);
    Separator(job);
    Line(job, "# Additional structures (last six sections and associated data_? identifiers) ");
    Line(job, "# may be added at this point.                                                 ");
    Separator(job);
}

}  // namespace

Exported_Occupancy Structure_CIF_Occupancy(const Refinement_Job& job, int phase, int atom) {
    Exported_Occupancy o;
    if (phase < 1 || phase > Max_Phases || atom < 1 || atom > Max_Atoms) return o;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const auto& group = job.Phase[std::size_t(phase - 1)].Phase_Space_Group;
    const LTMD::Vec3<float> x{a.Param[0], a.Param[1], a.Param[2]};
    const int m = LTMD_Space_Group_Operations::Site_Multiplicity(x, group);
    // A group not built gives no site: the occupancy is then written as stored.
    o.Value = Chemical_Occupancy(a.Param[Slot_Occ], m, group.Multiplicity);
    const int k = a.Param_Number[Slot_Occ];
    o.Sigma = k != 0 ? Chemical_Occupancy(Sigma_Of(job, k), m, group.Multiplicity) : 0.0f;
    // A value without uncertainty is written to the precision of its source (with one, its
    // uncertainty sets the digits).
    if (!(o.Sigma > 0.0f)) o.Value = Rounded_To_Source(o.Value, a.Param[Slot_Occ]);
    return o;
}

void Write_Structure_CIF_Sites(Refinement_Job& job) {
    Write_Atom_Sites(job);
    Write_Anisotropic_Sites(job);
    Write_Geometry_And_End(job);
}

}  // namespace Refinement_Output
