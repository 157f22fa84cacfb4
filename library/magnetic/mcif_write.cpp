// Magnetic CIF writer: one pass over the group, the cell and the atoms, in the order the
// reader expects them.
#include "library/magnetic/mcif_write.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/runtime/directory_date_time.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr float Eight_Pi_Squared = 78.95683f;
// Values with uncertainties are formatted into texts of this declared length.
constexpr std::size_t Value_Text_Length = 40;

class Mcif_Lines {
public:
    explicit Mcif_Lines(int unit) : unit_(unit) {}
    // A record as given (trailing blanks included).
    void Exact(std::string_view text) { runtime::Write_Line(unit_, text); }
    // A record without its trailing blanks.
    void Put(std::string_view text) { runtime::Write_Line(unit_, Trim_Right(text)); }
    void Empty() { runtime::Write_Line(unit_, ""); }

private:
    int unit_;
};

std::string Value_Text(float value, float su) {
    std::string t;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, t, Value_Text_Length);
    return std::string(Trim_Right(t));
}

// Appends a field in a column of the given width: left-justified (right-justified with
// right), blank-padded. A text longer than its column is written whole rather than cut, and
// a field that would touch the text before it is set off by one blank, so that every field
// of the line stays a word of its own when the file is read back.
void Append_Field(std::string& line, std::string_view text, std::size_t width, bool right = false) {
    text = Trim_Right(text);
    std::string field(text);
    if (field.size() < width) {
        const std::string pad(width - field.size(), ' ');
        field = right ? pad + field : field + pad;
    }
    if (!line.empty() && line.back() != ' ' && !field.empty() && field.front() != ' ') line += ' ';
    line += field;
}

// An empty text would leave its column out of a data line; CIF writes it as "".
std::string Word_Or_Empty(std::string_view text) {
    text = Trim_Right(text);
    return text.empty() ? std::string("\"\"") : std::string(text);
}

void Write_Irreps(Mcif_Lines& out, const Magnetic_Space_Group_Type& g) {
    out.Put("loop_");
    out.Put("_irrep_id");
    out.Put("_irrep_dimension");
    if (g.Num_Irreps == 0) {
        out.Put("_small_irrep_dimension");
        out.Put("_irrep_direction_type");
        out.Put("_irrep_action");
        out.Put("_irrep_modes_number");
        out.Put(" ?  ?  ?  ?  ?  ?");
        out.Empty();
        return;
    }
    const int n = std::min<int>(g.Num_Irreps, int(g.Irrep_Id.size()));
    auto at = [](const std::vector<int>& v, int k) { return k < int(v.size()) ? v[std::size_t(k)] : 0; };
    bool small = false, modes = false;
    for (int k = 0; k < n; ++k) {
        small = small || at(g.Small_Irrep_Dimension, k) > 0;
        modes = modes || at(g.Irrep_Modes_Number, k) > 0;
    }
    if (small) out.Put("_small_irrep_dimension");
    out.Put("_irrep_direction_type");
    out.Put("_irrep_action");
    if (modes) out.Put("_irrep_modes_number");
    auto text_at = [](const std::vector<std::string>& v, int k) {
        return k < int(v.size()) ? v[std::size_t(k)] : std::string();
    };
    for (int k = 0; k < n; ++k) {
        // Once the loop has a small-dimension or modes column every line fills it, so that
        // the columns of all lines line up with the item names.
        const int sd = at(g.Small_Irrep_Dimension, k);
        const std::string dims = small ? runtime::Format("(2i4)", at(g.Irrep_Dimension, k), sd)
                                       : runtime::Format("(i4)", at(g.Irrep_Dimension, k));
        std::string line = std::string(Trim_Right(Word_Or_Empty(text_at(g.Irrep_Id, k)))) + "  " +
                           std::string(Trim_Right(dims)) + "   " + Word_Or_Empty(text_at(g.Irrep_Direction_Type, k)) +
                           "  " + Word_Or_Empty(text_at(g.Irrep_Action, k));
        if (modes) line += runtime::Format("(i4)", at(g.Irrep_Modes_Number, k));
        out.Put(line);
    }
    out.Empty();
}

void Write_Cell(Mcif_Lines& out, const LTMD_Unit_Cell::Cell_Type& c) {
    static constexpr std::string_view Names[6] = {"_cell_length_a    ", "_cell_length_b    ", "_cell_length_c    ",
                                                  "_cell_angle_alpha ", "_cell_angle_beta  ", "_cell_angle_gamma "};
    for (std::size_t i = 0; i < 3; ++i) out.Put(std::string(Names[i]) + Value_Text(c.Lengths[i], c.Lengths_Std[i]));
    for (std::size_t i = 0; i < 3; ++i)
        out.Put(std::string(Names[i + 3]) + Value_Text(c.Angles[i], c.Angles_Std[i]));
    out.Empty();
}

// Header: the generator, the repository, the date and the data block.
void Write_Header(Mcif_Lines& out) {
    out.Put("#  --------------------------------------");
    out.Put("#  Magnetic CIF file generated by Latimod");
    out.Put("#  --------------------------------------");
    out.Put(std::string("# ") + std::string(Latimod_Repository_Address));
    std::string date;
    LTMD_Directory_Date_Time::Write_Date_Time_Line(std::nullopt, &date);
    out.Put(date);
    out.Exact(" ");
    out.Put("data_magnetic_structure");
}

// Citation, source and properties, left open.
void Write_Open_Items(Mcif_Lines& out) {
    out.Put("_citation_journal_abbrev ?");
    out.Put("_citation_journal_volume ?");
    out.Put("_citation_page_first     ?");
    out.Put("_citation_page_last      ?");
    out.Put("_citation_article_id     ?");
    out.Put("_citation_year           ?");
    out.Put("loop_");
    out.Put("_citation_author_name");
    out.Put("?");
    out.Empty();
    out.Put("_atomic_positions_source_database_code_ICSD  ?");
    out.Exact("_atomic_positions_source_other    .  ");
    out.Empty();
    out.Put("_Neel_temperature  ?");
    out.Put("_magn_diffrn_temperature  ?");
    out.Put("_exptl_crystal_magnetic_properties_details");
    out.Put(";");
    out.Put(";");
    out.Put("_active_magnetic_irreps_details");
    out.Put(";");
    out.Put(";");
    out.Exact(" ");
}

// The setting, the parent group and the BNS and OG names of the group.
void Write_Group_Items(Mcif_Lines& out, const Magnetic_Space_Group_Type& g) {
    out.Put(g.Standard_Setting ? "_magnetic_space_group_standard_setting  'yes'"
                               : "_magnetic_space_group_standard_setting  'no'");
    out.Put("_parent_space_group.name_H-M  \"" + std::string(Trim_Right(g.Parent_Symbol)) + "\"");
    out.Put("_parent_space_group.IT_number  " + runtime::Format("(i3)", g.Parent_Number));
    out.Put("_magnetic_space_group.transform_from_parent_Pp_abc  '" + std::string(Trim_Right(g.Transform_From_Parent)) +
            "'");
    out.Put("_magnetic_space_group.transform_to_standard_Pp_abc  '" + std::string(Trim_Right(g.Transform_To_Standard)) +
            "'");
    out.Empty();
    if (!Trim_Right(g.BNS_Number).empty()) out.Put("_space_group.magn_number_BNS  " + g.BNS_Number);
    if (!Trim_Right(g.BNS_Symbol).empty()) out.Put("_space_group.magn_name_BNS  \"" + g.BNS_Symbol + "\"");
    if (!Trim_Right(g.OG_Number).empty()) out.Put("_space_group.magn_number_OG " + g.OG_Number);
    if (!Trim_Right(g.OG_Symbol).empty()) out.Put("_space_group.magn_name_OG  \"" + g.OG_Symbol + "\"");
    out.Empty();
}

// Propagation vectors.
void Write_Kvectors(Mcif_Lines& out, const Magnetic_Space_Group_Type& g) {
    const int nk = std::min<int>(g.Num_Kvectors, int(std::min(g.Kvectors.size(), g.Kvector_Label.size())));
    if (nk > 0) {
        out.Put("loop_");
        out.Put("_magnetic_propagation_vector_seq_id");
        out.Put("_magnetic_propagation_vector_kxkykz");
        for (int i = 0; i < nk; ++i) {
            std::string t;
            // An incommensurate component keeps all its digits (0.012345, not 0.0123).
            LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24_All_Digits(g.Kvectors[std::size_t(i)], t);
            t = std::string(Trim_Right(t));
            const std::string inner = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
            out.Put(std::string(Trim_Right(g.Kvector_Label[std::size_t(i)])) + "  '" + inner + "'");
        }
    }
}

// Moment constraints: the constraint lines as the reader kept them.
void Write_Moment_Constraints(Mcif_Lines& out, const Magnetic_Space_Group_Type& g,
                              const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    if (g.Moment_Constraints_Given) {
        out.Empty();
        out.Put("loop_");
        out.Put("_magnetic_atom_site_moment_symmetry_constraints_label");
        out.Put("_atom_site_magnetic_moment_symmetry_constraints_mxmymz");
        for (const auto& a : atoms.Atom)
            if (Trim_Right(a.Info).size() > 7) out.Put(a.Info);
    }
    out.Empty();
}

// Operators, the time inversion written +1 or -1.
void Write_Operators(Mcif_Lines& out, const Magnetic_Space_Group_Type& g) {
    out.Put("loop_");
    out.Put("_space_group.magn_symop_id");
    out.Put("_space_group.magn_symop_operation_xyz");
    out.Put("_space_group.magn_symop_operation_mxmymz");
    const int n = std::min<int>(g.Multiplicity, int(std::min({g.Operator_Texts.size(), g.Magnetic_Operators.size(),
                                                               g.Moment_Operator_Texts.size()})));
    for (int k = 0; k < n; ++k) {
        std::string theta = runtime::Format("(i2)", int(std::lround(g.Magnetic_Operators[std::size_t(k)].Inversion_Or_Phase)));
        if (!theta.empty() && theta[0] == ' ') theta[0] = '+';
        out.Put(runtime::Format("(i3,a)", k + 1,
                                " " + std::string(Trim_Right(g.Operator_Texts[std::size_t(k)])) + "," + theta + " " +
                                    g.Moment_Operator_Texts[std::size_t(k)]));
    }
    out.Empty();
}

// Atom sites, in the columns (a6,a6,3a13,2a11,i4,a).
void Write_Atom_Sites(Mcif_Lines& out, const Magnetic_Space_Group_Type& g,
                      const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    out.Put("loop_");
    out.Put("_atom_site_label");
    out.Put("_atom_site_type_symbol");
    out.Put("_atom_site_fract_x");
    out.Put("_atom_site_fract_y");
    out.Put("_atom_site_fract_z");
    out.Put("_atom_site_U_iso_or_equiv");
    out.Put("_atom_site_occupancy");
    out.Put("_atom_site_symmetry_multiplicity");
    out.Put("_atom_site_Wyckoff_label");
    const int na = std::min<int>(atoms.N_Atoms, int(atoms.Atom.size()));
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atom[std::size_t(i)];
        // A site multiplicity of 0 carries no information: the occupancy is written as held.
        const float f = a.Multiplicity >= 1 ? float(g.Multiplicity) / float(a.Multiplicity) : 1.0f;
        std::string line;
        Append_Field(line, a.Label, 6);
        const std::string symbol = Trim_Right(a.Scatt_Symbol).empty() ? std::string("\"\"") : a.Scatt_Symbol;
        Append_Field(line, runtime::Format("(a6)", runtime::Fixed(symbol, int(LTMD_Atom_Lists::Scatt_Symbol_Length))), 6);
        for (std::size_t j = 0; j < 3; ++j) Append_Field(line, Value_Text(a.X[j], a.X_Std[j]), 13);
        Append_Field(line, Value_Text(a.Biso / Eight_Pi_Squared, a.Biso_Std / Eight_Pi_Squared), 11);
        Append_Field(line, Value_Text(a.Occ * f, a.Occ_Std * f), 11);
        Append_Field(line, runtime::Format("(i4)", a.Multiplicity), 4);
        line += " " + std::string(Trim_Right(a.Wyckoff_Letter));
        out.Put(line);
    }
    out.Empty();
}

// Moments of the magnetic atoms, in the columns (a8,3a12).
void Write_Moments(Mcif_Lines& out, const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    const int na = std::min<int>(atoms.N_Atoms, int(atoms.Atom.size()));
    out.Put("loop_");
    out.Put("_atom_site_moment_label");
    out.Put("_atom_site_moment_crystalaxis_x");
    out.Put("_atom_site_moment_crystalaxis_y");
    out.Put("_atom_site_moment_crystalaxis_z");
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atom[std::size_t(i)];
        if (a.Vaviru < 0.01f) continue;
        std::string line;
        Append_Field(line, a.Label, 8);
        for (std::size_t j = 0; j < 3; ++j) Append_Field(line, Value_Text(a.Rk[0][j], a.Rk_Std[0][j]), 12);
        out.Put(line);
    }
    out.Empty();
}

}  // namespace

void Write_Magnetic_CIF_File(int unit, const LTMD_Unit_Cell::Cell_Type& cell, const Magnetic_Space_Group_Type& g,
                             const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                             const LTMD_Unit_Cell::Cell_Type* second_cell) {
    Mcif_Lines out(unit);
    Write_Header(out);
    Write_Open_Items(out);
    Write_Group_Items(out, g);
    Write_Irreps(out, g);
    // The magnetic cell when the group gives one, else the second cell when there is one.
    if (g.Magnetic_Cell_Given) Write_Cell(out, cell);
    else if (second_cell) Write_Cell(out, *second_cell);
    Write_Kvectors(out, g);
    Write_Moment_Constraints(out, g, atoms);
    Write_Operators(out, g);
    Write_Atom_Sites(out, g, atoms);
    Write_Moments(out, atoms);
}

}  // namespace LTMD_Magnetic_Symmetry
