// LMK files: writers of structures, atom blocks and molecules as LMK keyword lines.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Unit_Cell::Tensor6;

constexpr std::size_t Value_Text_Length = 30;

// Writes lines on the caller's unit until one fails; the first failure goes to the error pair.
class Line_Writer {
public:
    explicit Line_Writer(int unit) : unit_(unit) {}
    void operator()(std::string_view line) {
        if (!ok_) return;
        const runtime::Io_Result r = runtime::Write_Line(unit_, line);
        if (r.ok()) return;
        ok_ = false;
        Set_Structure_File_Error("Error writing the LMK lines on unit " + std::to_string(unit_) + ": " + r.message);
    }
    bool ok() const { return ok_; }

private:
    int unit_;
    bool ok_ = true;
};

// A text cut or blank-padded to width columns, left-aligned.
std::string field(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// A text right-aligned in width columns (cut to width when longer).
std::string right(std::string_view text, std::size_t width) {
    text = Trim_Right(text);
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

// The value with its uncertainty as value(su), left-aligned in width columns. A text that fills
// them (a negative value with an uncertainty of several digits) is written whole with a blank
// after it: the readers take the values as words, so no two may touch.
std::string value_field(float value, float su, std::size_t width) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, text, Value_Text_Length);
    text.resize(Trim_Right(text).size());
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

// A spin or charge as F8.2, with a blank before it when it fills the eight columns; a value
// that F8.2 cannot hold is written whole in as many columns as it needs, not as asterisks.
std::string f8_2_field(float value) {
    std::string text = runtime::Format("(F8.2)", value);
    if (text.find('*') != std::string::npos) text = LTMD_Text_Utilities::Real_To_Text_Width(value, 16);
    if (text.empty() || text.front() != ' ') text.insert(0, 1, ' ');
    return text;
}

// A value without an uncertainty written with six significant digits (at least five decimals,
// trailing zeros after them dropped), left-aligned in width columns with a blank after it: the
// betas of a large cell (0.00003) keep their digits, which five decimals would lose.
std::string significant_field(float value, std::size_t width) {
    if (!std::isfinite(value) || value == 0.0f || std::fabs(value) >= 1.0f) return value_field(value, 0.0f, width);
    const int decimals = std::clamp(5 - int(std::floor(std::log10(std::fabs(double(value))))), 5, 12);
    std::string text(Trim_Blanks(runtime::Format("(F20." + std::to_string(decimals) + ")", value)));
    const std::size_t point = text.find('.');
    while (text.size() > point + 6 && text.back() == '0') text.pop_back();
    if (value > 0.0f) text.insert(0, 1, ' ');  // the sign's column, as value(su) fields have it
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

std::string six_fields(const Tensor6& v, const Tensor6& s) {
    std::string line;
    for (std::size_t k = 0; k < 6; ++k)
        line += s[k] == 0.0f ? significant_field(v[k], 14) : value_field(v[k], s[k], 14);
    return line;
}

// The uncertainties of a linear conversion, component by component: the same factors, taken
// by their magnitude.
Tensor6 converted_sigmas(const Tensor6& s, Tensor6 (*convert)(const Tensor6&, const LTMD_Unit_Cell::Cell_Type&),
                         const Cell_Type& cell) {
    Tensor6 out = convert(s, cell);
    for (float& x : out) x = std::fabs(x);
    return out;
}

void write_header(Line_Writer& out, const Cell_Type& cell, const Symmetry_Group_Type& group,
                  std::optional<std::string_view> title) {
    if (title) out("TITLE " + std::string(Trim_Right(*title)));
    out("!  Automatically generated LMK file (Write_LMK)");
    out("!         a               b               c            alpha           beta            gamma");
    std::string line = "Cell ";
    for (int k = 0; k < 3; ++k) line += value_field(cell.Lengths[k], cell.Lengths_Std[k], 16);
    for (int k = 0; k < 3; ++k) line += value_field(cell.Angles[k], cell.Angles_Std[k], 16);
    out(line);
    out("!     Space Group # " + runtime::Format("(I3)", group.IT_Number));
    // A group that is no tabulated setting has no symbol to read back: its operators are
    // written instead, as the complete list, after the symbol as a comment.
    const auto n_ops = std::size_t(std::clamp<long long>(group.Multiplicity, 0, static_cast<long long>(group.SYMOPSYMB.size())));
    if (group.IT_Number == 0 && n_ops > 0) {
        out("!Spgr  " + field(group.HM_Symbol, LTMD_Space_Group_Operations::HM_Symbol_Length));
        for (std::size_t k = 0; k < n_ops; ++k) out("SYMM  " + std::string(Trim_Right(group.SYMOPSYMB[k])));
        return;
    }
    out("Spgr  " + field(group.HM_Symbol, LTMD_Space_Group_Operations::HM_Symbol_Length));
}

// The species written in the Type column: the scattering symbol when it names the same element
// as the chemical symbol (an ion such as Fe3+ reads back with its charge and its form factor),
// otherwise the chemical symbol.
std::string type_text(const Site_Atom_Type& atom) {
    const std::string_view chem = Trim_Right(atom.Chem_Symbol);
    const std::string_view scatt = Trim_Right(atom.Scatt_Symbol);
    if (scatt.empty() || chem.empty()) return std::string(chem);
    std::string derived(1, char(std::toupper(static_cast<unsigned char>(scatt[0]))));
    if (scatt.size() > 1 && std::string_view("0123456789+-").find(scatt[1]) == std::string_view::npos)
        derived.push_back(char(std::tolower(static_cast<unsigned char>(scatt[1]))));
    return derived == chem ? std::string(scatt) : std::string(chem);
}

void write_atom_block(Line_Writer& out, std::span<const Site_Atom_Type> atoms, const Cell_Type* cell) {
    if (atoms.empty()) {
        out("!  No atoms ...");
        return;
    }
    std::size_t w = 4, type_width = 2;
    for (const auto& atom : atoms) {
        w = std::max(w, Trim_Right(atom.Label).size());
        type_width = std::max(type_width, type_text(atom).size());
    }
    out("!     " + std::string(w - 3, ' ') +
        "Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    Charge    Info");
    for (const auto& atom : atoms) {
        std::string line = "Atom   " + right(atom.Label, w + 1) + "  " + field(type_text(atom), type_width) + "   ";
        for (int k = 0; k < 3; ++k) line += value_field(atom.X[k], atom.X_Std[k], 14);
        line += value_field(atom.Biso, atom.Biso_Std, 14);
        line += value_field(atom.Occ, atom.Occ_Std, 14);
        line += f8_2_field(atom.Vaviru) + f8_2_field(atom.Charge);
        line += "   # " + field(atom.Info, LTMD_Atom_Lists::Info_Length);
        out(line);
        if (atom.Thermal_Type != "aniso") continue;
        if (atom.U_Type == "beta") {
            out("Beta   " + six_fields(atom.U, atom.U_Std));
            if (cell)
                out("!U_ij  " + six_fields(LTMD_Unit_Cell::U_From_Beta(atom.U, *cell),
                                           converted_sigmas(atom.U_Std, LTMD_Unit_Cell::U_From_Beta, *cell)));
        } else if (atom.U_Type == "u_ij") {
            out("U_ij  " + six_fields(atom.U, atom.U_Std));
            if (cell)
                out("!Beta  " + six_fields(LTMD_Unit_Cell::Beta_From_U(atom.U, *cell),
                                           converted_sigmas(atom.U_Std, LTMD_Unit_Cell::Beta_From_U, *cell)));
        }
    }
}

std::span<const Site_Atom_Type> listed_atoms(const Site_Atom_List_Type& atoms) {
    const auto n = std::size_t(std::clamp<long long>(atoms.N_Atoms, 0, static_cast<long long>(atoms.Atom.size())));
    return std::span<const Site_Atom_Type>(atoms.Atom.data(), n);
}

std::span<const Site_Atom_Type> free_atoms(const LTMD_Molecules::Molecular_Crystal_Record& crystal) {
    const auto n = std::size_t(
        std::clamp<long long>(crystal.N_Free_Atoms, 0, static_cast<long long>(crystal.Free_Atoms.size())));
    return std::span<const Site_Atom_Type>(crystal.Free_Atoms.data(), n);
}

std::string_view atom_header(std::string_view coordinate_type) {
    const char c = coordinate_type.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(coordinate_type[0])));
    switch (c) {
        case 'C':
            return "!Atom   Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ";
        case 'F':
            return "!Atom   Type        X           Y           Z     N1  N2  N3      Biso        Occ ";
        case 'S':
            return "!Atom   Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ";
        case 'Z':
            return "!Atom   Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ";
        default:
            return "!Atom   Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ";
    }
}

void write_molecule(Line_Writer& out, const LTMD_Molecules::Molecule_Record& m) {
    out("");
    out("MOLEX  " + runtime::Format("(I3)", m.N_Atoms) + "  " + std::string(Trim_Right(m.Name)) + "  " +
        field(m.Coordinate_Type, 1));
    out("!    Xc         Yc          Zc        Phi        Theta      Chi     TypeAngles TypeThermal");
    out(runtime::Format("(6F11.5)", m.Centre, m.Orientation) + std::string(6, ' ') + field(m.Angle_Type, 1) +
        std::string(10, ' ') + field(m.Thermal_Type, 3));
    out(runtime::Format("(6I10)", m.Centre_Code_Numbers, m.Orientation_Code_Numbers) + "  " + " ! Refinemencodes");
    out(atom_header(m.Coordinate_Type));
    const std::size_t n = std::min({std::size_t(std::max(m.N_Atoms, 0)), m.Atom_Label.size(), m.Atom_Species.size(),
                                    m.Atom_Coordinates.size(), m.Atom_Connectivity.size(), m.Atom_Biso.size(),
                                    m.Atom_Occupancy.size()});
    for (std::size_t j = 0; j < n; ++j)
        out(field(m.Atom_Label[j], LTMD_Molecules::Atom_Label_Length) + "  " +
            field(m.Atom_Species[j], LTMD_Molecules::Atom_Species_Length) +
            runtime::Format("(3F12.5,3I4,2F12.5)", m.Atom_Coordinates[j], m.Atom_Connectivity[j], m.Atom_Biso[j],
                            m.Atom_Occupancy[j]));
}

}  // namespace

void Write_LMK(int unit, const Cell_Type& cell, const Symmetry_Group_Type& group, const Site_Atom_List_Type& atoms,
               std::optional<std::string_view> title) {
    Line_Writer out(unit);
    write_header(out, cell, group, title);
    write_atom_block(out, listed_atoms(atoms), &cell);
}

void Write_LMK_Molecular_Crystal(int unit, const LTMD_Molecules::Molecular_Crystal_Record& crystal,
                                 std::optional<std::string_view> title) {
    Line_Writer out(unit);
    write_header(out, crystal.Cell, crystal.Space_Group, title);
    if (out.ok()) Write_LMK_Molecular_Content(crystal, unit);
}

void Write_LMK_Molecular_Content(const LTMD_Molecules::Molecular_Crystal_Record& crystal, std::optional<int> unit) {
    Line_Writer out(unit.value_or(runtime::Output_Unit));
    const auto atoms = free_atoms(crystal);
    if (!atoms.empty()) write_atom_block(out, atoms, &crystal.Cell);
    const auto n = std::size_t(
        std::clamp<long long>(crystal.N_Molecules, 0, static_cast<long long>(crystal.Molecules.size())));
    for (std::size_t k = 0; k < n && out.ok(); ++k) write_molecule(out, crystal.Molecules[k]);
}

void Write_LMK_Atom_List(const Site_Atom_List_Type& atoms, std::optional<int> unit, const Cell_Type* cell) {
    Line_Writer out(unit.value_or(runtime::Output_Unit));
    write_atom_block(out, listed_atoms(atoms), cell);
}

void Write_LMK_Free_Atoms(const LTMD_Molecules::Molecular_Crystal_Record& crystal, std::optional<int> unit) {
    Line_Writer out(unit.value_or(runtime::Output_Unit));
    write_atom_block(out, free_atoms(crystal), &crystal.Cell);
}

}  // namespace LTMD_Structure_Files
