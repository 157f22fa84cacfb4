// Sections 5 and 6 of a phase block of the structure CIF: the atom types with the scattering
// factors the refinement used, the space group with its operators, the cell, the specimen or
// crystal items and the absorption items.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/output/structure_cif.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using namespace Structure_CIF_Lines;
using LTMD_Text_Utilities::Trim_Right;

namespace {

const Phase_Pattern_Record& Pair(const Structure_CIF_State& s) {
    return Per_Pattern_Block[std::size_t(s.Pattern - 1)].Phase[std::size_t(s.Phase - 1)];
}

// Jtyp 0 or 2 (X-rays) and 4 (electrons) take Cromer-Mann coefficients; any other value is a
// neutron pattern with scattering lengths.
bool Form_Factor_Kind(int jtyp) { return jtyp == 0 || jtyp == 2 || jtyp == 4; }

std::string Fixed_Four(const std::string& text) { return runtime::Format("(A)", runtime::Fixed(text, 4)); }

void Write_Chemical_Data() {
    Blank();
    Separator();
    Blank();
    Line("# 5. CHEMICAL DATA");
    Blank();
    Unfilled_Text("_chemical_name_systematic");
    for (const char* item : {"_chemical_name_common", "_chemical_formula_moiety", "_chemical_formula_structural",
                             "_chemical_formula_analytical", "_chemical_formula_iupac", "_chemical_formula_sum",
                             "_chemical_formula_weight", "_chemical_melting_point"})
        Unfilled_Short(item);
    Line("_chemical_compound_source         ?       # for minerals and ");
    Line("                                          # natural products");
    Blank();
}

// The atom types of the phase, each species of the pattern listed once per file, at the first
// atom that carries it with a positive species number. A loop that would have no row is left
// out: CIF has no empty loop.
void Write_Atom_Types() {
    Structure_CIF_State& s = Structure_CIF();
    const Pattern_Record& pr = Per_Pattern_Block[std::size_t(s.Pattern - 1)];
    const bool x_ray = s.Phase == 0 || Form_Factor_Kind(Pair(s).Jtyp);
    std::vector<std::string> rows;
    const int nat = s.Phase == 0 ? 0 : std::max(Phase[std::size_t(s.Phase - 1)].Nat, 0);
    for (int k = 1; k <= nat && s.Atom_Offset + k <= Max_Atoms; ++k) {
        const Atom_Record& a = Atom[std::size_t(s.Atom_Offset + k - 1)];
        const int species = a.Pattern_Species[std::size_t(s.Pattern - 1)][0];
        if (species <= 0 || species > int(s.Species_Listed.size())) continue;
        bool& listed = s.Species_Listed[std::size_t(species - 1)];
        if (listed) continue;
        listed = true;
        const Scattering_Factor_Entry& e = pr.Scattering_Factor[std::size_t(species - 1)];
        if (x_ray) {
            const auto& c = e.Coefficients;
            rows.push_back(Fixed_Four(e.Name) + runtime::Format("(6F10.5)", c[0], c[1], c[2], c[3], c[4], c[5]));
            rows.push_back("    " + runtime::Format("(5F10.5)", c[6], c[7], c[8], e.Dfp, e.Dfpp));
            rows.push_back(" International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5");
        } else {
            rows.push_back(Fixed_Four(e.Name) + runtime::Format("(F10.5)", e.Dfp) +
                           " V.F._Sears_Neutron_News_3_26_(1992)");
        }
    }
    if (rows.empty()) return;
    Line("loop_");
    Line("    _atom_type_symbol               ");
    if (x_ray) {
        Line("    _atom_type_scat_Cromer_Mann_a1 ");
        Line("    _atom_type_scat_Cromer_Mann_b1 ");
        Line("    _atom_type_scat_Cromer_Mann_a2 ");
        Line("    _atom_type_scat_Cromer_Mann_b2 ");
        Line("    _atom_type_scat_Cromer_Mann_a3 ");
        Line("    _atom_type_scat_Cromer_Mann_b3 ");
        Line("    _atom_type_scat_Cromer_Mann_a4 ");
        Line("    _atom_type_scat_Cromer_Mann_b4 ");
        Line("    _atom_type_scat_Cromer_Mann_c ");
        Line("    _atom_type_scat_dispersion_real ");
        Line("    _atom_type_scat_dispersion_imag ");
        Line("    _atom_type_scat_source          ");
    } else {
        Line("    _atom_type_scat_length_neutron      ");
        Line("    _atom_type_scat_source          ");
    }
    for (const std::string& row : rows) Line(row);
}

// A quoted symbol; an empty one is the unknown value "?".
std::string Quoted(std::string_view text) {
    const std::string_view t = Trim_Right(text);
    return t.empty() ? std::string("?") : "'" + std::string(t) + "'";
}

void Write_Symmetry() {
    const Structure_CIF_State& s = Structure_CIF();
    if (s.Phase == 0) {
        Line("_symmetry_cell_setting                ?");
        Line("_symmetry_space_group_name_H-M       ?");
        Line("_symmetry_space_group_name_Hall      ?");
        Blank();
        Line("loop_");
        Line("    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
        Line(" ?");
        Blank();
        return;
    }
    const auto& g = Phase[std::size_t(s.Phase - 1)].Phase_Space_Group;
    const std::string_view system = Trim_Right(g.Crystal_System);
    Line("_symmetry_cell_setting                " + (system.empty() ? std::string("?") : std::string(system)));
    Line("_symmetry_space_group_name_H-M       " + Quoted(g.HM_Symbol));
    Line("_symmetry_space_group_name_Hall      " + Quoted(g.Hall_Symbol));
    Blank();
    Line("loop_");
    Line("    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    const int n = std::min(g.Multiplicity, int(g.SYMOPSYMB.size()));
    for (int k = 0; k < n; ++k) Line("'" + std::string(Trim_Right(g.SYMOPSYMB[std::size_t(k)].substr(0, 50))) + "'");
    if (n <= 0) Line(" ?");
    Blank();
}

// The cell texts: a refined parameter with its uncertainty, a fixed one alone. In the trigonal
// and hexagonal Laue classes b repeats a and the angles are fixed by symmetry.
void Write_Cell() {
    const Structure_CIF_State& s = Structure_CIF();
    std::array<std::string, 6> text;
    std::string volume = Value_Text(0.0f, 0.0f);
    if (s.Phase >= 1 && Pair(s).Contribution == 0) {
        // A phase that takes no part in the file's pattern has no cell there: its own cell
        // record stands for it.
        const auto& cell = Phase[std::size_t(s.Phase - 1)].Cell;
        for (std::size_t i = 0; i < 3; ++i) {
            text[i] = Value_Text(cell.Lengths[i], cell.Lengths_Std[i]);
            text[3 + i] = Value_Text(cell.Angles[i], cell.Angles_Std[i]);
        }
        volume = Value_Text(cell.Volume, 0.0f);
    } else if (s.Phase >= 1) {
        const Phase_Pattern_Record& pp = Pair(s);
        const auto& a = Parameter_Arrays;
        const auto refined = [&](int i) {
            const int k = pp.Profile_Param_Number[std::size_t(6 + i - 1)];
            if (k >= 1 && std::size_t(k) < a.VALX.size() && std::size_t(k) < a.SVALX.size())
                return Value_Text(a.VALX[std::size_t(k)], a.SVALX[std::size_t(k)]);
            return Value_Text(pp.Direct_Cell[std::size_t(i)], 0.0f);
        };
        const int laue = Phase[std::size_t(s.Phase - 1)].Laue;
        const bool hexagonal = laue >= 8 && laue <= 12;
        for (int i = 0; i < 6; ++i) text[std::size_t(i)] = refined(i);
        if (hexagonal) {
            text[1] = text[0];
            for (int i = 3; i < 6; ++i) text[std::size_t(i)] = Value_Text(pp.Direct_Cell[std::size_t(i)], 0.0f);
        }
        volume = Value_Text(pp.Cell_Volume, std::sqrt(std::max(pp.Volume_Variance, 0.0f)));
    } else {
        for (auto& t : text) t = "?";
        volume = "?";
    }
    static const char* const Items[6] = {"_cell_length_a                       ", "_cell_length_b                       ",
                                         "_cell_length_c                       ", "_cell_angle_alpha                    ",
                                         "_cell_angle_beta                     ", "_cell_angle_gamma                    "};
    for (int i = 0; i < 6; ++i) Line(std::string(Items[i]) + Adjusted(text[std::size_t(i)]));
    Line("_cell_volume                         " + Adjusted(volume));
    Unfilled_Long("_cell_formula_units_Z");
    Unfilled_Long("_cell_measurement_temperature");
    Unfilled_Text("_cell_special_details");
}

void Write_Crystal_Items() {
    for (const char* item : {"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"})
        Unfilled_Long(item);
    Blank();
    for (const char* item : {"_exptl_crystal_description", "_exptl_crystal_colour", "_exptl_crystal_size_max",
                             "_exptl_crystal_size_mid", "_exptl_crystal_size_min", "_exptl_crystal_size_rad",
                             "_exptl_crystal_density_diffrn", "_exptl_crystal_density_meas",
                             "_exptl_crystal_density_method", "_exptl_crystal_F_000"})
        Unfilled_Long(item);
}

void Write_Specimen_Items() {
    Line("# The next three fields give the specimen dimensions in mm.  The equatorial");
    Line("# plane contains the incident and diffracted beam.");
    Blank();
    Line("_pd_spec_size_axial               ?       # perpendicular to ");
    Line("                                          # equatorial plane");
    Line("_pd_spec_size_equat               ?       # parallel to ");
    Line("                                          # scattering vector");
    Line("                                          # in transmission");
    Line("_pd_spec_size_thick               ?       # parallel to ");
    Line("                                          # scattering vector");
    Line("                                          # in reflection");
    Blank();
    Line("# The next five fields are character fields that describe the specimen.");
    Blank();
    Line("_pd_spec_mounting                         # This field should be");
    Line("                                          # used to give details of the ");
    Line("                                          # container.");
    Line("; ?");
    Line(";");
    Line("_pd_spec_mount_mode               ?       # options are 'reflection'");
    Line("                                          # or 'transmission'");
    Line("_pd_spec_shape                    ?       # options are 'cylinder' ");
    Line("                                          # 'flat_sheet' or 'irregular'");
    Unfilled_Short("_pd_char_particle_morphology");
    Line("_pd_char_colour                   ?       # use ICDD colour descriptions");
    Blank();
    Line("# The following three fields describe the preparation of the specimen.");
    Line("# The cooling rate is in K/min.  The pressure at which the sample was ");
    Line("# prepared is in kPa.  The temperature of preparation is in K.        ");
    Blank();
    Unfilled_Short("_pd_prep_cool_rate");
    Unfilled_Short("_pd_prep_pressure");
    Unfilled_Short("_pd_prep_temperature");
}

void Write_Crystal_Data() {
    const Structure_CIF_State& s = Structure_CIF();
    Blank();
    Separator();
    Blank();
    Line(s.Powder ? "# 6. POWDER SPECIMEN AND CRYSTAL DATA" : "# 6. CRYSTAL DATA");
    Blank();
    Write_Symmetry();
    Write_Cell();
    if (s.Powder) Write_Specimen_Items();
    else Write_Crystal_Items();
    Blank();
    Line("# The next four fields are normally only needed for transmission experiments.");
    Blank();
    for (const char* item : {"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type",
                             "_exptl_absorpt_process_details", "_exptl_absorpt_correction_T_min",
                             "_exptl_absorpt_correction_T_max"})
        Unfilled_Long(item);
}

}  // namespace

void Write_Structure_CIF_Crystal_Data() {
    Write_Chemical_Data();
    Write_Atom_Types();
    Write_Crystal_Data();
}

}  // namespace Refinement_Output
