// CIF writers: the structure report and the powder-profile block file.
#include "library/formats/cif_write.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_write_template.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Unit_Cell::Cell_Type;
using LTMD_Unit_Cell::Tensor6;

constexpr double Eight_Pi_Squared = 78.95683520871486;
// Width of the text into which a value and its uncertainty are formatted.
constexpr std::size_t Value_Text_Length = 30;
// CIF's value for an item whose value is not known.
constexpr std::string_view Unknown = "?";

// The output file and the writes into it; a failed write keeps the file from replacing an
// earlier one.
class Cif_Output {
public:
    explicit Cif_Output(std::string_view file_name) : name_(Trim_Right(file_name)) {}
    bool Open() {
        if (file_.Open(name_, runtime::Form::Formatted)) return true;
        Set_Structure_File_Error("Error opening the file: " + name_);
        return false;
    }
    void Line(std::string_view text) { file_.Check(runtime::Write_Line(file_.Unit(), text)); }
    void Commit() {
        if (!file_.Commit()) Set_Structure_File_Error("Error writing the file: " + name_);
    }

private:
    std::string name_;
    runtime::Whole_File file_;
};

// A block number right-justified in three columns (I3), and whole when it is longer (1000,
// -100), where I3 would write asterisks that name no block.
std::string block_number_text(int number) {
    const std::string digits = std::to_string(number);
    return digits.size() >= 3 ? digits : std::string(3 - digits.size(), ' ') + digits;
}

std::string lower(std::string_view text) { return LTMD_Text_Utilities::Lower_Case_Copy(Trim_Blanks(text)); }

// The value with its uncertainty as value(su), with a leading blank when not negative.
std::string value_text(float value, float su) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, text, Value_Text_Length);
    return std::string(Trim_Right(text));
}

// "name", blanks up to width, then the value.
std::string item_line(std::string_view name, std::size_t width, std::string_view value) {
    std::string line(name);
    if (line.size() < width) line.resize(width, ' ');
    return line + std::string(value);
}

// A text value of a loop row; "?" stands for an empty one so that the row keeps its columns.
std::string_view row_text(std::string_view text) {
    const std::string_view t = Trim_Right(text);
    return t.empty() ? Unknown : t;
}

// The scattering symbol in its 4 columns, as stored (an empty one as "?").
std::string symbol_column(std::string_view symbol) {
    std::string s(row_text(symbol));
    if (s.size() < 4) s.resize(4, ' ');
    return s;
}

void write_fixed_lines(Cif_Output& out, std::span<const Cif_Report_Line> lines, auto&& computed) {
    for (const Cif_Report_Line& line : lines) {
        if (line.Mark == Cif_Report_Mark::None) out.Line(line.Text);
        else computed(line.Mark);
    }
}

void write_character_set(Cif_Output& out) {
    for (std::string_view line : Cif_Character_Set_Lines) out.Line(line);
}

// Displacement parameters of one atom as the report writes them.
struct Displacement {
    std::string_view Adp_Type;  // "Uiso", "Uani" or "."
    bool Known = false;         // false: the values are not defined and are written "?"
    float Value = 0.0f;         // Uiso or Ueq
    float Value_Std = 0.0f;
    Tensor6 U{};                // U_ij of an anisotropic atom, 11, 22, 33, 12, 13, 23
    Tensor6 U_Std{};
};

Displacement displacement_of(const Site_Atom_Type& atom, const Cell_Type& cell) {
    Displacement d;
    const std::string thermal = lower(atom.Thermal_Type);
    if (thermal == "isotr") {
        d.Adp_Type = "Uiso";
        d.Known = true;
        d.Value = static_cast<float>(static_cast<double>(atom.Biso) / Eight_Pi_Squared);
        d.Value_Std = static_cast<float>(static_cast<double>(atom.Biso_Std) / Eight_Pi_Squared);
        return d;
    }
    if (thermal != "aniso") {
        d.Adp_Type = ".";
        return d;
    }
    d.Adp_Type = "Uani";
    const std::string u_type = lower(atom.U_Type);
    if (u_type == "beta") {
        d.U = LTMD_Unit_Cell::U_From_Beta(atom.U, cell);
        d.U_Std = LTMD_Unit_Cell::U_From_Beta(atom.U_Std, cell);
    } else if (u_type == "u_ij") {
        d.U = atom.U;
        d.U_Std = atom.U_Std;
    } else if (u_type == "b_ij") {
        for (int k = 0; k < 6; ++k) {
            d.U[k] = static_cast<float>(atom.U[k] / Eight_Pi_Squared);
            d.U_Std[k] = static_cast<float>(atom.U_Std[k] / Eight_Pi_Squared);
        }
    } else {
        return d;
    }
    d.Known = true;
    // Ueq as the CIF dictionary defines it, one third of the trace of U in Cartesian axes; in an
    // oblique cell this differs from the mean of U11, U22 and U33.
    d.Value = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, d.U);
    d.Value_Std = (d.U_Std[0] + d.U_Std[1] + d.U_Std[2]) / 3.0f;
    return d;
}

// Occupancy per site, as CIF counts it: the stored occupancy times the general multiplicity over
// the site multiplicity. Without both multiplicities there is nothing to convert by.
void site_occupancy(const Site_Atom_Type& atom, int general_multiplicity, float& occ, float& occ_std) {
    if (atom.Multiplicity > 0 && general_multiplicity > 0) {
        const float g = static_cast<float>(general_multiplicity);
        const float m = static_cast<float>(atom.Multiplicity);
        occ = atom.Occ * g / m;
        occ_std = atom.Occ_Std * g / m;
    } else {
        occ = atom.Occ;
        occ_std = atom.Occ_Std;
    }
}

// The atoms the list holds, never beyond its array.
std::size_t atom_count(const Site_Atom_List_Type& atoms) {
    return std::min(static_cast<std::size_t>(std::max(atoms.N_Atoms, 0)), atoms.Atom.size());
}

class Report_Writer {
public:
    Report_Writer(Cif_Output& out, int kind, std::string_view code, const Cell_Type& cell,
                  const Symmetry_Group_Type& group, const Site_Atom_List_Type& atoms)
        : out_(out), kind_(kind), code_(code), cell_(cell), group_(group), atoms_(atoms) {
        const std::size_t n = atom_count(atoms);
        displacement_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            displacement_.push_back(displacement_of(atoms.Atom[i], cell));
            any_aniso_ = any_aniso_ || displacement_.back().Adp_Type == "Uani";
        }
    }

    void Write() {
        for (const Cif_Report_Block& block : Cif_Report_Blocks) {
            if (!block.Kinds[static_cast<std::size_t>(kind_)]) continue;
            write_fixed_lines(out_, block.Lines, [this](Cif_Report_Mark mark) { computed(mark); });
        }
    }

private:
    void computed(Cif_Report_Mark mark) {
        switch (mark) {
            case Cif_Report_Mark::Data_Line: data_line(); break;
            case Cif_Report_Mark::Section_6_Heading:
                out_.Line(kind_ == Cif_Report_Powder ? Cif_Section_6_Heading_Powder : Cif_Section_6_Heading_Crystal);
                break;
            case Cif_Report_Mark::Space_Group_Lines: space_group_lines(); break;
            case Cif_Report_Mark::Operator_Lines: operator_lines(); break;
            case Cif_Report_Mark::Cell_Lines: cell_lines(); break;
            case Cif_Report_Mark::Atom_Lines: atom_lines(); break;
            case Cif_Report_Mark::Aniso_Loop:
                if (any_aniso_)
                    write_fixed_lines(out_, Cif_Report_Aniso_Loop, [this](Cif_Report_Mark m) { computed(m); });
                break;
            case Cif_Report_Mark::Aniso_Atom_Lines: aniso_atom_lines(); break;
            case Cif_Report_Mark::Character_Set_Lines: write_character_set(out_); break;
            case Cif_Report_Mark::None:
            case Cif_Report_Mark::Block_Id_Line: break;
        }
    }

    // The block code as one legal word: a code with blanks ("Si diamond") would end the name at
    // its first blank and leave the rest as junk, a file no CIF reader takes.
    void data_line() { out_.Line("data_" + Cif_Block_Code(code_, Unknown)); }

    void space_group_lines() {
        out_.Line(item_line("_symmetry_space_group_name_H-M", 37, "'" + std::string(Trim_Right(group_.HM_Symbol)) + "'"));
        out_.Line(item_line("_symmetry_space_group_name_Hall", 37, "'" + std::string(Trim_Right(group_.Hall_Symbol)) + "'"));
    }

    void operator_lines() {
        const std::size_t n =
            std::min(static_cast<std::size_t>(std::max(group_.Multiplicity, 0)), group_.SYMOPSYMB.size());
        for (std::size_t k = 0; k < n; ++k) out_.Line("'" + std::string(Trim_Right(group_.SYMOPSYMB[k])) + "'");
    }

    void cell_lines() {
        static constexpr std::array<std::string_view, 3> lengths = {"_cell_length_a", "_cell_length_b", "_cell_length_c"};
        static constexpr std::array<std::string_view, 3> angles = {"_cell_angle_alpha", "_cell_angle_beta",
                                                                   "_cell_angle_gamma"};
        for (int i = 0; i < 3; ++i)
            out_.Line(item_line(lengths[i], 37, Trim_Blanks(value_text(cell_.Lengths[i], cell_.Lengths_Std[i]))));
        for (int i = 0; i < 3; ++i)
            out_.Line(item_line(angles[i], 37, Trim_Blanks(value_text(cell_.Angles[i], cell_.Angles_Std[i]))));
        out_.Line(item_line("_cell_volume", 31, runtime::Format("(F14.4)", cell_.Volume)));
    }

    // One column of a loop row: a blank, then the value text (which brings its own blank when
    // the value is not negative).
    static void add_value(std::string& line, float value, float su) { line += " " + value_text(value, su); }

    void atom_lines() {
        for (std::size_t i = 0; i < displacement_.size(); ++i) {
            const Site_Atom_Type& atom = atoms_.Atom[i];
            const Displacement& d = displacement_[i];
            float occ = 0.0f, occ_std = 0.0f;
            site_occupancy(atom, group_.Multiplicity, occ, occ_std);
            std::string line = " " + std::string(row_text(atom.Label));
            for (int k = 0; k < 3; ++k) add_value(line, atom.X[k], atom.X_Std[k]);
            if (d.Known) add_value(line, d.Value, d.Value_Std);
            else line += " " + std::string(Unknown);
            add_value(line, occ, occ_std);
            line += " " + std::string(d.Adp_Type) + " " + symbol_column(atom.Scatt_Symbol);
            out_.Line(line);
        }
    }

    void aniso_atom_lines() {
        for (std::size_t i = 0; i < displacement_.size(); ++i) {
            const Displacement& d = displacement_[i];
            if (d.Adp_Type != "Uani") continue;
            const Site_Atom_Type& atom = atoms_.Atom[i];
            std::string line = " " + std::string(row_text(atom.Label));
            for (int k = 0; k < 6; ++k) {
                if (d.Known) add_value(line, d.U[k], d.U_Std[k]);
                else line += " " + std::string(Unknown);
            }
            line += "  " + symbol_column(atom.Scatt_Symbol);
            out_.Line(line);
        }
    }

    Cif_Output& out_;
    int kind_;
    std::string_view code_;
    const Cell_Type& cell_;
    const Symmetry_Group_Type& group_;
    const Site_Atom_List_Type& atoms_;
    std::vector<Displacement> displacement_;
    bool any_aniso_ = false;
};

}  // namespace

void Write_Cif_Structure_Report(std::string_view file_name, int kind, std::string_view code, const Cell_Type& cell,
                                const Symmetry_Group_Type& space_group, const Site_Atom_List_Type& atoms) {
    if (kind < 0 || kind >= Cif_Report_Kind_Count) {
        Set_Structure_File_Error("Unknown CIF report kind: " + std::to_string(kind));
        return;
    }
    Cif_Output out(file_name);
    if (!out.Open()) return;
    Report_Writer(out, kind, code, cell, space_group, atoms).Write();
    out.Commit();
}

void Write_Cif_Profile_Block(std::string_view file_name, int block_number) {
    Cif_Output out(file_name);
    if (!out.Open()) return;
    write_fixed_lines(out, Cif_Profile_Block_Lines, [&](Cif_Report_Mark mark) {
        if (mark == Cif_Report_Mark::Block_Id_Line)
            out.Line(block_number == 0 ? std::string("_pd_block_id      ?")
                                       : "_pd_block_id       " + block_number_text(block_number));
        else if (mark == Cif_Report_Mark::Character_Set_Lines)
            write_character_set(out);
    });
    out.Commit();
}

std::string Cif_Block_Code(std::string_view name, std::string_view fallback) {
    // CIF names are printable ASCII without white space: white space and control characters
    // around the name go, those inside it and bytes beyond ASCII become "_".
    const auto space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(name.begin(), name.end(), space);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), space).base();
    std::string code = first < last ? std::string(first, last) : std::string();
    std::replace_if(code.begin(), code.end(), [&](char c) { return space(c) || static_cast<unsigned char>(c) >= 127; },
                    '_');
    return code.empty() ? std::string(fallback) : code;
}

}  // namespace LTMD_Structure_Files
