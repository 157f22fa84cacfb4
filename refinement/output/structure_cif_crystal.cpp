// Sections 5 and 6 of a phase block of the structure CIF: the atom types with the scattering
// factors the refinement used, the space group with its operators, the cell, the specimen or
// crystal items and the absorption items.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/output/outside_inputs.hpp"
#include "refinement/output/structure_cif.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using namespace Structure_CIF_Lines;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Writes the chemical, symmetry, cell and specimen part of a phase block, filling what the
// refinement knows and leaving "?" elsewhere. The pattern, phase and atom offset come from the
// shared state, which the caller sets before each block. Phase 0 stands for a job without phases,
// so the writers test for it before they index a phase or call Pair, which subtracts 1 from both
// numbers unchecked. The list of species already written is the one thing changed in that state,
// and it carries over from phase to phase.
const Phase_Pattern_Record& Pair(const Refinement_Job& job, const Structure_CIF_State& s) {
    return job.Per_Pattern_Block[std::size_t(s.Pattern - 1)].Phase[std::size_t(s.Phase - 1)];
}

// Jtyp 0 or 2 (X-rays) and 4 (electrons) take Cromer-Mann coefficients; any other value is a
// neutron pattern with scattering lengths.
bool Form_Factor_Kind(int jtyp) { return jtyp == 0 || jtyp == 2 || jtyp == 4; }

std::string Fixed_Four(const std::string& text) { return runtime::Format("(A)", runtime::Fixed(text, 4)); }

// Takes no value from the job: each item is a blank for the user. The atom type loop that follows
// belongs to this section too.
void Write_Chemical_Data(Refinement_Job& job) {
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 5. CHEMICAL DATA");
    Blank(job);
    Unfilled_Text(job, "_chemical_name_systematic");
    for (const char* item : {"_chemical_name_common", "_chemical_formula_moiety", "_chemical_formula_structural",
                             "_chemical_formula_analytical", "_chemical_formula_iupac", "_chemical_formula_sum",
                             "_chemical_formula_weight", "_chemical_melting_point"})
        Unfilled_Short(job, item);
    Line(job, "_chemical_compound_source         ?       # for minerals and ");
    Line(job, "                                          # natural products");
    Blank(job);
}

// The atom types of the phase, each species of the pattern listed once per file, at the first
// atom that carries it with a positive species number. A loop that would have no row is left
// out: CIF has no empty loop.
void Write_Atom_Types(Refinement_Job& job) {
    Structure_CIF_State& s = Structure_CIF(job);
    const Pattern_Record& pr = job.Per_Pattern_Block[std::size_t(s.Pattern - 1)];
    // Phase 0 is tested first because Pair would otherwise index the phase array at -1. With no
    // phase there are no atoms and so no rows, and the kind chosen here has no effect.
    const bool x_ray = s.Phase == 0 || Form_Factor_Kind(Pair(job, s).Jtyp);
    std::vector<std::string> rows;
    const int nat = s.Phase == 0 ? 0 : std::max(job.Phase[std::size_t(s.Phase - 1)].Nat, 0);
    // Atom k of the phase is entry Atom_Offset + k counted from 1: with offset 5 the first atom is
    // index 5 of the array. The second condition stops at the end of the atom array when the
    // counts of the phases add up to more than it holds.
    for (int k = 1; k <= nat && s.Atom_Offset + k <= Max_Atoms; ++k) {
        const Atom_Record& a = job.Atom[std::size_t(s.Atom_Offset + k - 1)];
        const int species = a.Pattern_Species[std::size_t(s.Pattern - 1)][0];
        // A species number that is not positive names no entry of the scattering table, and one
        // beyond the list of marks could not be recorded, so such atoms add no row.
        if (species <= 0 || species > int(s.Species_Listed.size())) continue;
        // A reference into the shared state, so the mark outlasts this phase. If phase 1 lists
        // species 1 and 2 and phase 2 uses only species 2, phase 2 collects no rows and gets no
        // loop.
        bool& listed = s.Species_Listed[std::size_t(species - 1)];
        if (listed) continue;
        listed = true;
        const Scattering_Factor_Entry& e = pr.Scattering_Factor[std::size_t(species - 1)];
        if (x_ray) {
            // One X-ray entry spreads over three records: the symbol and 6 coefficients, then 3
            // coefficients and the 2 dispersion terms, then the source. That makes 7 + 5 + 1 = 13
            // values, equal to the 13 names of the loop header. CIF counts values and ignores line
            // ends, so a value added here needs a name there.
            const auto& c = e.Coefficients;
            rows.push_back(Fixed_Four(Usual_Case_Symbol(e.Name)) + runtime::Format("(6F10.5)", c[0], c[1], c[2], c[3], c[4], c[5]));
            rows.push_back("    " + runtime::Format("(5F10.5)", c[6], c[7], c[8], e.Dfp, e.Dfpp));
            rows.push_back(" International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5");
        } else {
            // For neutrons Dfp holds the scattering length, where the X-ray rows use it as the
            // real dispersion term. The source is written with underscores instead of blanks, so
            // it counts as one value without quotes, and the row has 3 values for 3 names.
            rows.push_back(Fixed_Four(Usual_Case_Symbol(e.Name)) + runtime::Format("(F10.5)", e.Dfp) +
                           " V.F._Sears_Neutron_News_3_26_(1992)");
        }
    }
    // The rows are collected before any header is written, because only now is it known whether
    // the loop has one.
    if (rows.empty()) return;
    Line(job, "loop_");
    Line(job, "    _atom_type_symbol               ");
    // The choice must be the same one that built the rows, or names and values would no longer
    // pair up.
    if (x_ray) {
        Line(job, "    _atom_type_scat_Cromer_Mann_a1 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_b1 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_a2 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_b2 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_a3 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_b3 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_a4 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_b4 ");
        Line(job, "    _atom_type_scat_Cromer_Mann_c ");
        Line(job, "    _atom_type_scat_dispersion_real ");
        Line(job, "    _atom_type_scat_dispersion_imag ");
        Line(job, "    _atom_type_scat_source          ");
    } else {
        Line(job, "    _atom_type_scat_length_neutron      ");
        Line(job, "    _atom_type_scat_source          ");
    }
    for (const std::string& row : rows) Line(job, row);
}

// A quoted symbol; an empty one is the unknown value "?".
std::string Quoted(std::string_view text) {
    // Symbols such as "P n m a" contain blanks, and without quotes a CIF reader would take each
    // part as a separate value.
    const std::string_view t = Trim_Right(text);
    return t.empty() ? std::string("?") : "'" + std::string(t) + "'";
}

// The Hermann-Mauguin symbol under which every reader finds the group. A group of two origins
// is named with its origin, " :1" or " :2" after the symbol of its table row ("F d -3 m :2"):
// the bare symbol is origin 2 to this suite and origin 1 to other readers (gemmi), which then
// build another structure from the same atoms. Any other group keeps its symbol as given.
std::string Reader_HM_Symbol(const LTMD_Space_Group_Operations::Symmetry_Group_Type& g) {
    const std::string given(Trim_Right(g.HM_Symbol));
    const std::string_view choice = Trim_Right(g.Setting_Choice);
    // Only a setting choice that begins with the digit 1 or 2 counts as an origin. An empty
    // choice, one that begins with a letter, or a group without a positive table number returns
    // the symbol as given.
    if (choice.empty() || (choice[0] != '1' && choice[0] != '2') || g.IT_Number < 1) return given;
    namespace data = LTMD_Group_Symbols_Data;
    // Must come before the loop, which searches the table this call fills.
    data::Fill_Group_Settings_Table_When_Needed();
    for (const data::Space_Group_Symbol_Data_Type& row : data::SPGR_INFO) {
        // Both the group number and the whole setting code must agree, and the first such row is
        // used.
        if (row.IT_Number != g.IT_Number || Trim_Right(row.Setting_Code) != choice) continue;
        std::string symbol(Trim_Right(row.HM_Symbol));
        // A symbol in the table may carry its own ending after a colon. It is cut so that the
        // origin is not written twice, and the trim after it removes a blank left in front of the
        // colon.
        if (const std::size_t colon = symbol.find(':'); colon != std::string::npos) symbol.erase(colon);
        symbol = std::string(Trim_Right(symbol));
        // The table writes upper case; the glide and mirror letters after the lattice are small.
        for (std::size_t i = 1; i < symbol.size(); ++i)
            symbol[i] = char(std::tolower(static_cast<unsigned char>(symbol[i])));
        // The first character, the lattice letter, was left in upper case: "F D -3 M" with choice
        // "2" returns "F d -3 m :2".
        return symbol + " :" + choice[0];
    }
    // Reached when no row has this number and origin. The group then keeps its own symbol, without
    // an origin mark.
    return given;
}

// The branch for phase 0 writes the same items with "?" and returns early, since there is no phase
// record to read. An item added to one branch belongs in the other as well, so that both kinds of
// block have the same layout.
void Write_Symmetry(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    if (s.Phase == 0) {
        Line(job, "_symmetry_cell_setting                ?");
        Line(job, "_symmetry_space_group_name_H-M       ?");
        Line(job, "_space_group_name_H-M_alt            ?");
        Line(job, "_symmetry_space_group_name_Hall      ?");
        Blank(job);
        Line(job, "loop_");
        Line(job, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
        Line(job, " ?");
        Blank(job);
        return;
    }
    const auto& g = job.Phase[std::size_t(s.Phase - 1)].Phase_Space_Group;
    const std::string_view system = Trim_Right(g.Crystal_System);
    Line(job, "_symmetry_cell_setting                " + (system.empty() ? std::string("?") : std::string(system)));
    const std::string symbol = Quoted(Reader_HM_Symbol(g));
    Line(job, "_symmetry_space_group_name_H-M       " + symbol);
    Line(job, "_space_group_name_H-M_alt            " + symbol);
    Line(job, "_symmetry_space_group_name_Hall      " + Quoted(g.Hall_Symbol));
    Blank(job);
    Line(job, "loop_");
    Line(job, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    // The number of operators is limited to the texts actually stored, so a larger Multiplicity
    // cannot read past them.
    const int n = std::min(g.Multiplicity, int(g.SYMOPSYMB.size()));
    for (int k = 0; k < n; ++k) Line(job, "'" + std::string(Trim_Right(g.SYMOPSYMB[std::size_t(k)].substr(0, 50))) + "'");
    // A CIF loop needs at least one row, so a group without operators still gets the unknown
    // value.
    if (n <= 0) Line(job, " ?");
    Blank(job);
}

// The cell texts: a refined parameter with its uncertainty, a fixed one alone. In the trigonal
// and hexagonal Laue classes b repeats a and the angles are fixed by symmetry.
void Write_Cell(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    std::array<std::string, 6> text;
    // Serves only the marks at the end, not the value texts. Branches that do not fill it leave
    // zeros, and as zero is a number no mark is written.
    std::array<float, 6> su{};  // of the refined values, for the mark of those not determined
    float volume_su = 0.0f;
    std::string volume = Value_Text(0.0f, 0.0f);
    // The phase number is tested first because Pair cannot be called for phase 0.
    if (s.Phase >= 1 && Pair(job, s).Contribution == 0) {
        // A phase that takes no part in the file's pattern has no cell there: its own cell
        // record stands for it.
        const auto& cell = job.Phase[std::size_t(s.Phase - 1)].Cell;
        for (std::size_t i = 0; i < 3; ++i) {
            text[i] = Value_Text(cell.Lengths[i], cell.Lengths_Std[i]);
            text[3 + i] = Value_Text(cell.Angles[i], cell.Angles_Std[i]);
        }
        volume = Value_Text(cell.Volume, 0.0f);
    } else if (s.Phase >= 1) {
        const Phase_Pattern_Record& pp = Pair(job, s);
        const auto& a = job.Parameter_Arrays;
        // Cell parameter i, from 0 to 5, has its number in element 5 + i of Profile_Param_Number:
        // length a in element 5, angle gamma in element 10. A number from 1 up that lies inside
        // both arrays selects the refined value and its deviation, used as an index without
        // subtracting 1. Otherwise the cell value is written as fixed, with deviation 0.
        const auto refined = [&](int i) {
            const int k = pp.Profile_Param_Number[std::size_t(6 + i - 1)];
            if (k >= 1 && std::size_t(k) < a.VALX.size() && std::size_t(k) < a.SVALX.size())
                return Value_Text(a.VALX[std::size_t(k)], a.SVALX[std::size_t(k)]);
            return Value_Text(pp.Direct_Cell[std::size_t(i)], 0.0f);
        };
        const int laue = job.Phase[std::size_t(s.Phase - 1)].Laue;
        su = Refined_Cell_Deviations(job, laue, pp);
        for (int i = 0; i < 6; ++i) text[std::size_t(i)] = refined(i);
        // Has to follow the general loop, whose texts it replaces. The text of a is copied whole,
        // so b shows the same uncertainty, and the angles are written with deviation 0 and
        // therefore without one.
        if (laue >= 8 && laue <= 12) {
            text[1] = text[0];
            for (int i = 3; i < 6; ++i) text[std::size_t(i)] = Value_Text(pp.Direct_Cell[std::size_t(i)], 0.0f);
        }
        // A variance that is NaN stays NaN, so that the volume gets the mark for an undetermined
        // uncertainty. A negative one counts as 0, which keeps the square root defined; a variance
        // of 0.04 gives 0.2.
        volume_su = std::isnan(pp.Volume_Variance) ? pp.Volume_Variance : std::sqrt(std::max(pp.Volume_Variance, 0.0f));
        volume = Value_Text(pp.Cell_Volume, volume_su);
    } else {
        for (auto& t : text) t = "?";
        volume = "?";
    }
    static const char* const Items[6] = {"_cell_length_a                       ", "_cell_length_b                       ",
                                         "_cell_length_c                       ", "_cell_angle_alpha                    ",
                                         "_cell_angle_beta                     ", "_cell_angle_gamma                    "};
    // Adjusted removes the blank that Value_Text puts before a non-negative number, so the value
    // follows directly on the padded item name. The mark is a comment and must come last, as it
    // hides the rest of its line.
    for (int i = 0; i < 6; ++i)
        Line(job, std::string(Items[i]) + Adjusted(text[std::size_t(i)]) + Undetermined_Mark(su[std::size_t(i)]));
    Line(job, "_cell_volume                         " + Adjusted(volume) + Undetermined_Mark(volume_su));
    Unfilled_Long(job, "_cell_formula_units_Z");
    Unfilled_Long(job, "_cell_measurement_temperature");
    Unfilled_Text(job, "_cell_special_details");
}

// The counterpart of Write_Specimen_Items for data that are not powder data. One block gets one of
// the two sets, never both.
void Write_Crystal_Items(Refinement_Job& job) {
    for (const char* item : {"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"})
        Unfilled_Long(job, item);
    Blank(job);
    for (const char* item : {"_exptl_crystal_description", "_exptl_crystal_colour", "_exptl_crystal_size_max",
                             "_exptl_crystal_size_mid", "_exptl_crystal_size_min", "_exptl_crystal_size_rad",
                             "_exptl_crystal_density_diffrn", "_exptl_crystal_density_meas",
                             "_exptl_crystal_density_method", "_exptl_crystal_F_000"})
        Unfilled_Long(job, item);
}

// The hints stand behind the "?" as comments, so a user can replace the mark and leave them in
// place.
void Write_Specimen_Items(Refinement_Job& job) {
    Line(job, "# The next three fields give the specimen dimensions in mm.  The equatorial");
    Line(job, "# plane contains the incident and diffracted beam.");
    Blank(job);
    Line(job, "_pd_spec_size_axial               ?       # perpendicular to ");
    Line(job, "                                          # equatorial plane");
    Line(job, "_pd_spec_size_equat               ?       # parallel to ");
    Line(job, "                                          # scattering vector");
    Line(job, "                                          # in transmission");
    Line(job, "_pd_spec_size_thick               ?       # parallel to ");
    Line(job, "                                          # scattering vector");
    Line(job, "                                          # in reflection");
    Blank(job);
    Line(job, "# The next five fields are character fields that describe the specimen.");
    Blank(job);
    // The value of this item is the text field after the hints. Comment lines may stand between a
    // CIF name and its value, but another item may not.
    Line(job, "_pd_spec_mounting                         # This field should be");
    Line(job, "                                          # used to give details of the ");
    Line(job, "                                          # container.");
    Line(job, "; ?");
    Line(job, ";");
    Line(job, "_pd_spec_mount_mode               ?       # options are 'reflection'");
    Line(job, "                                          # or 'transmission'");
    Line(job, "_pd_spec_shape                    ?       # options are 'cylinder' ");
    Line(job, "                                          # 'flat_sheet' or 'irregular'");
    Unfilled_Short(job, "_pd_char_particle_morphology");
    Line(job, "_pd_char_colour                   ?       # use ICDD colour descriptions");
    Blank(job);
    Line(job, "# The following three fields describe the preparation of the specimen.");
    Line(job, "# The cooling rate is in K/min.  The pressure at which the sample was ");
    Line(job, "# prepared is in kPa.  The temperature of preparation is in K.        ");
    Blank(job);
    Unfilled_Short(job, "_pd_prep_cool_rate");
    Unfilled_Short(job, "_pd_prep_pressure");
    Unfilled_Short(job, "_pd_prep_temperature");
}

// The Powder flag, set once for the whole file, decides both the heading and the set of items
// after the cell, so every phase block takes the same form.
void Write_Crystal_Data(Refinement_Job& job) {
    const Structure_CIF_State& s = Structure_CIF(job);
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, s.Powder ? "# 6. POWDER SPECIMEN AND CRYSTAL DATA" : "# 6. CRYSTAL DATA");
    Blank(job);
    Write_Symmetry(job);
    Write_Cell(job);
    if (s.Powder) Write_Specimen_Items(job);
    else Write_Crystal_Items(job);
    Blank(job);
    Line(job, "# The next four fields are normally only needed for transmission experiments.");
    Blank(job);
    for (const char* item : {"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type",
                             "_exptl_absorpt_process_details", "_exptl_absorpt_correction_T_min",
                             "_exptl_absorpt_correction_T_max"})
        Unfilled_Long(job, item);
}

}  // namespace

// The order is the order in the file: the atom types close section 5 and must be written before
// Write_Crystal_Data puts down the heading of section 6.
void Write_Structure_CIF_Crystal_Data(Refinement_Job& job) {
    Write_Chemical_Data(job);
    Write_Atom_Types(job);
    Write_Crystal_Data(job);
}

}  // namespace Refinement_Output
