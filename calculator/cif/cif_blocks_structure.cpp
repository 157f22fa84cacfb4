// Blocks of the CIF block writer about the symmetry, the cell, the atoms, the headers of the
// SAINT import files, the orientation matrix and the geometry loops.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <array>
#include <chrono>
#include <ctime>
#include <string>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

using namespace Cif_Lines;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// The cell item names in the 36 columns of the cell lines.
const std::array<std::string, 7> CELL_PARAM_CIF_STRING = {
    Padded("_cell_length_a", 36),   Padded("_cell_length_b", 36),   Padded("_cell_length_c", 36),
    Padded("_cell_angle_alpha", 36), Padded("_cell_angle_beta", 36), Padded("_cell_angle_gamma", 36),
    Padded("_cell_volume", 36)};

// The laboratory named in the first header line of import.cif.
constexpr std::string_view Laboratory_Label = "Refinora";

std::string Operator_Text(std::size_t i) {
    const Text_Row<3>& op = Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[i];
    return std::string(Trim_Blanks(op[0])) + ", " + std::string(Trim_Blanks(op[1])) + ", " + std::string(Trim_Blanks(op[2]));
}

bool Operator_Blank(std::size_t i) {
    const Text_Row<3>& op = Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[i];
    return Trim_Blanks(op[0]).empty() && Trim_Blanks(op[1]).empty() && Trim_Blanks(op[2]).empty();
}

int Held_Operators() { return std::clamp(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 0, Max_Symm_Op); }

int Group_Operators() {
    const auto& g = Shared_State().SYMMETRY_DATA.SPG;
    return std::clamp(g.Multiplicity, 0, static_cast<int>(g.SYMOPSYMB.size()));
}

// The group's names and its operator loop: the operators of the group itself in an archive job
// and for a structure just read (group_operators), else the operator list of the session.
void Space_Group(bool group_operators) {
    const auto& g = Shared_State().SYMMETRY_DATA.SPG;
    Empty();
    if (g.IT_Number != 0) {
        Item("_space_group_crystal_system", 41, Trim_Blanks(g.Crystal_System));
        // The opening quote in column 41, the symbol from column 42.
        Put(Padded("_space_group_name_H-M_alt", 40) + Quoted(Trim_Blanks(g.HM_Symbol)));
        // A setting outside the tables may have no Hall symbol: unknown, not an empty text.
        if (Trim_Blanks(g.Hall_Symbol).empty())
            Unknown("_space_group_name_Hall", 42);
        else
            Put(Padded("_space_group_name_Hall", 40) + Quoted(Trim_Blanks(g.Hall_Symbol)));
        Number("_space_group_IT_number", 41, I(g.IT_Number, 3));
    } else {
        // An unknown value is the bare "?": between quotes it would be a text.
        for (std::string_view name : {"_space_group_crystal_system", "_space_group_name_H-M_alt",
                                      "_space_group_name_Hall", "_space_group_IT_number"})
            Unknown(name, 42);
    }
    std::vector<std::string> rows;
    if (group_operators || Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) {
        for (int i = 0; i < Group_Operators(); ++i)
            rows.push_back(Quoted(Trim_Blanks(g.SYMOPSYMB[static_cast<std::size_t>(i)])));
    } else {
        for (int i = 0; i < Held_Operators(); ++i) rows.push_back(Quoted(Operator_Text(static_cast<std::size_t>(i))));
    }
    // A loop needs at least one row: with no operators it is left out.
    if (!rows.empty()) {
        Put("loop_");
        Put("  _space_group_symop_operation_xyz");
        for (const std::string& row : rows) Put(row);
    }
    Empty();
}

void Space_Group_Pymol() {
    auto& s = Shared_State().SYMMETRY_DATA;
    const auto& g = s.SPG;
    if (g.IT_Number != 0) {
        Item("_symmetry_cell_setting", 41, Trim_Blanks(g.Crystal_System));
        Put(Padded("_symmetry_space_group_name_H-M", 40) + Quoted(Trim_Blanks(g.HM_Symbol)));
        Put(Padded("_symmetry_space_group_name_Hall", 40) + Quoted(Trim_Blanks(g.Hall_Symbol)));
        Number("_symmetry_Int_Tables_number", 41, I(g.IT_Number, 3));
    } else {
        for (std::string_view name : {"_symmetry_cell_setting", "_symmetry_space_group_name_H-M",
                                      "_symmetry_space_group_name_Hall", "_symmetry_Int_Tables_number"})
            Unknown(name, 42);
    }
    if (s.SYMM_OP_count == 0) s.SYMM_OP_count = std::clamp(g.Multiplicity, 0, Max_Symm_Op);
    std::vector<std::string> rows;
    for (int i = 0; i < Held_Operators(); ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Operators never given as texts are taken from the group's own list.
        std::string text = Operator_Text(n);
        if (Operator_Blank(n) && n < g.SYMOPSYMB.size()) text = std::string(Trim_Blanks(g.SYMOPSYMB[n]));
        // The operator holds blanks: quoted, it stays one value of the two-item loop.
        rows.push_back(std::to_string(i + 1) + " " + Quoted(text));
    }
    if (!rows.empty()) {
        Put("loop_");
        Put("_symmetry_equiv_pos_site_id");
        Put("_symmetry_equiv_pos_as_xyz");
        for (const std::string& row : rows) Put(row);
    }
}

void Crystal_System() {
    const std::string& system = Shared_State().CELL_AND_BEAM_DATA.CELL_CRYSTAL_SYSTEM;
    const std::string& symbol = Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT;
    if (!system.starts_with("?") && !Trim_Blanks(system).empty()) {
        Empty();
        Put(Padded("_symmetry_cell_setting", 40) + Quoted(Trim_Blanks(system)));
    }
    if (!symbol.starts_with("?") && !Trim_Blanks(symbol).empty())
        Put(Padded("_symmetry_space_group_name_H-M", 40) + Quoted(Trim_Blanks(symbol)));
    Empty();
}

// The temperature text, "?" when none is held.
std::string Temperature() {
    const std::string_view t = Trim_Blanks(Shared_State().CIF_CELL_MEASUREMENT.temperature);
    return t.empty() ? std::string("?") : std::string(t);
}

void Cell_Param() {
    const auto& c = Shared_State().CELL_AND_BEAM_DATA;
    Empty();
    for (std::size_t i = 0; i < 6; ++i) Put(CELL_PARAM_CIF_STRING[i] + Loop_F(c.PARAM[i], 10, 5));
    Put(CELL_PARAM_CIF_STRING[6] + Loop_F(c.CELL_VOLUME, 14, 5));
    Note_Cif_Output_Cell(c.PARAM);
    Item("_cell_measurement_temperature", 40, Temperature());
}

// The cell of a structure just read, from its values and esds alone (the item texts another CIF
// left are not this structure's).
void Cell_Of_Structure() {
    Empty();
    for (int n = 1; n <= 7; ++n) Put_Raw(Cif_Cell_Parameter_Line(n));
    Note_Cif_Output_Cell(Shared_State().CELL_AND_BEAM_DATA.PARAM);
}

void Cell_Param_Esd() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const std::array<const std::string*, 7> held = {&p.cell_length_a,    &p.cell_length_b,   &p.cell_length_c,
                                                     &p.cell_angle_alpha, &p.cell_angle_beta, &p.cell_angle_gamma,
                                                     &p.cell_volume};
    const auto& c = Shared_State().CELL_AND_BEAM_DATA;
    for (int n = 1; n <= 7; ++n) {
        const std::string& text = *held[static_cast<std::size_t>(n - 1)];
        // The text a CIF gave is written while it still says the cell's value: after MATR or a
        // CELL the cell is another one.
        const float value = n <= 6 ? c.PARAM[static_cast<std::size_t>(n - 1)] : c.CELL_VOLUME;
        const std::string number(Trim_Blanks(std::string_view(text).substr(0, text.find('('))));
        char* end = nullptr;
        const float read = number.empty() ? 0.0f : std::strtof(number.c_str(), &end);
        const bool same = !number.empty() && end == number.c_str() + number.size() &&
                          std::fabs(read - value) <= 1.0e-4f * std::max(1.0f, std::fabs(value));
        if (!same)
            Put_Raw(Cif_Cell_Parameter_Line(n));
        else
            Item(Trim_Blanks(CELL_PARAM_CIF_STRING[static_cast<std::size_t>(n - 1)]), 39, Trim_Blanks(text));
    }
    Note_Cif_Output_Cell(Shared_State().CELL_AND_BEAM_DATA.PARAM);
    const std::string_view z = Trim_Blanks(p.cell_formula_units_Z);
    // Without a Z from a CIF, the Z the job holds (ZUNIT): the block's last value is the job's.
    // The Z = 1 a formula without Z assumed is no Z of the crystal: it stays unknown.
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    if ((z.empty() || z == "?") && k.KEYWORD_ZUNIT && !k.Z_ASSUMED)
        Number("_cell_formula_units_Z", 41, F(c.Z_unit, 4, 1));
    else
        Item("_cell_formula_units_Z", 38, z.empty() ? std::string_view("?") : z);
    Item("_cell_measurement_temperature", 38, Temperature());
}

void Theta_Range() {
    const Cif_Cell_Measurement& m = Shared_State().CIF_CELL_MEASUREMENT;
    // Start-up values (-1) are unknowns.
    Number("_cell_measurement_reflns_used", 39, m.reflns_used >= 0 ? I(m.reflns_used, 6) : Unknown_Field(6));
    Number("_cell_measurement_theta_min", 39, m.theta_min >= 0.0f ? F(m.theta_min, 6, 2) : Unknown_Field(6));
    Number("_cell_measurement_theta_max", 39, m.theta_max >= 0.0f ? F(m.theta_max, 6, 2) : Unknown_Field(6));
}

// A label or a type symbol in its column, whole when it is longer.
std::string Column(std::string_view text, std::size_t width) { return Padded(Trim_Blanks(text), width); }

int Atom_Count() { return std::clamp(Shared_State().ATOM_LIST_DATA.atom_count, 0, Max_Atoms); }

void Lines(std::initializer_list<std::string_view> lines);

// An atom with a tensor (U11 U22 U33 U12 U13 U23): the readers leave the six values 0 for an
// isotropic one.
bool Anisotropic(std::size_t i) {
    const auto& u = Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[i];
    return std::any_of(u.begin(), u.end(), [](float v) { return v != 0.0f; });
}

void Atom_Loop_Names() {
    Lines({"loop_", "   _atom_site_label", "   _atom_site_type_symbol", "   _atom_site_fract_x",
           "   _atom_site_fract_y", "   _atom_site_fract_z", "   _atom_site_U_iso_or_equiv",
           "   _atom_site_adp_type", "   _atom_site_occupancy"});
}

// The atom-site rows (U_iso_or_equiv: Uiso, or Ueq of an anisotropic atom, "Uani"), then the
// tensors of the anisotropic atoms in their own loop, so that the file reads back as it was.
void Atom_Rows() {
    const auto& a = Shared_State().ATOM_LIST_DATA;
    const std::size_t n = static_cast<std::size_t>(Atom_Count());
    bool any_aniso = false;
    for (std::size_t i = 0; i < n; ++i) {
        const bool aniso = Anisotropic(i);
        any_aniso = any_aniso || aniso;
        Put(Column(a.ATOM_LABEL[i], 4) + " " + Column(a.ATOM_TYP[i], 4) + " " + Loop_F(a.ATOM_COORD[i][0], 9, 5) +
            Loop_F(a.ATOM_COORD[i][1], 9, 5) + Loop_F(a.ATOM_COORD[i][2], 9, 5) + Loop_F(a.ATOM_UEQ[i], 9, 5) +
            (aniso ? " Uani " : " Uiso ") + Loop_F(a.ATOM_OCC_PERC[i], 8, 5));
    }
    if (!any_aniso) return;
    Lines({"", "loop_", "   _atom_site_aniso_label", "   _atom_site_aniso_U_11", "   _atom_site_aniso_U_22",
           "   _atom_site_aniso_U_33", "   _atom_site_aniso_U_23", "   _atom_site_aniso_U_13",
           "   _atom_site_aniso_U_12"});
    for (std::size_t i = 0; i < n; ++i) {
        if (!Anisotropic(i)) continue;
        const auto& u = a.ATOM_ADP_ANISO[i];
        Put(Column(a.ATOM_LABEL[i], 4) + " " + Loop_F(u[0], 9, 5) + Loop_F(u[1], 9, 5) + Loop_F(u[2], 9, 5) +
            Loop_F(u[5], 9, 5) + Loop_F(u[4], 9, 5) + Loop_F(u[3], 9, 5));
    }
}

void Atoms_Pymol() {
    const auto& a = Shared_State().ATOM_LIST_DATA;
    // A loop needs rows: without atoms it is left out.
    if (Atom_Count() == 0) return;
    for (std::string_view line : {"loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                                  "_atom_site_fract_y", "_atom_site_fract_z"})
        Put(line);
    for (std::size_t i = 0; i < static_cast<std::size_t>(Atom_Count()); ++i)
        Put(Column(a.ATOM_LABEL[i], 4) + " " + Column(a.ATOM_TYP[i], 4) + " " + Loop_F(a.ATOM_COORD[i][0], 9, 5) +
            Loop_F(a.ATOM_COORD[i][1], 9, 5) + Loop_F(a.ATOM_COORD[i][2], 9, 5));
}

// Connects the CIF output unit to a new file of that name in the current folder.
bool Open_Cif_Output(std::string_view name) {
    if (runtime::Is_Connected(CIF_OUTPUT_UNIT)) (void)runtime::Close(CIF_OUTPUT_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    return runtime::Open(CIF_OUTPUT_UNIT, name, options).ok();
}

void P4P_Header() {
    if (!Open_Cif_Output("P4P.cif")) return;
    for (const std::string& line : Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE) Put(Trim_Blanks(line));
    Empty();
    Put("data_P4P");
    Empty();
}

std::string Two_Digits(int value) { return std::string(1, static_cast<char>('0' + value / 10 % 10)) + std::string(1, static_cast<char>('0' + value % 10)); }

void Import_Header() {
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    if (!Open_Cif_Output("import.cif")) return;
    Empty();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    Put("# CIF file created by VERNADIN (" + std::string(Trim_Blanks(Shared_State().SETTINGS_DATA.VERNADIN_version)) +
        ") from APEXII files (" + std::string(Laboratory_Label) + ")");
    Put("# Date             : " + Two_Digits(local.tm_mday) + "-" + Two_Digits(local.tm_mon + 1) + "-" +
        std::to_string(local.tm_year + 1900) + "  at " + Two_Digits(local.tm_hour) + ":" + Two_Digits(local.tm_min) +
        ":" + Two_Digits(local.tm_sec));
    Put("# Sample ID        : " + std::string(Trim_Blanks(Shared_State().CIF_PARAMETER.sample_ID)));
    Put("# P4P file (SAINT) : " + std::string(Trim_Blanks(k.P4P_FILE_NAME)));
    // The reflection file beside the P4P file: its name up to the first "." of its file name (a
    // folder's counts for nothing) and HKL.
    const std::string p4p(Trim_Blanks(k.P4P_FILE_NAME));
    const auto dot = p4p.find('.', LTMD_Text_Utilities::File_Name_Start(p4p));
    const std::string hkl_name = dot == std::string::npos ? std::string("HKL") : p4p.substr(0, dot + 1) + "HKL";
    if (!Trim_Blanks(k.RAW_FILE_NAME).empty())
        Put("# RAW file (SAINT) : " + std::string(Trim_Blanks(k.RAW_FILE_NAME)));
    else if (k.HKL_FROM_SAINT)
        Put("# HKL file (SAINT) : " + hkl_name);
    else
        Put("# HKL file (SADABS): " + hkl_name);
    if (!Trim_Blanks(k.SADABS_FILE_NAME).empty()) Put("# ABS file (SADABS): " + std::string(Trim_Blanks(k.SADABS_FILE_NAME)));
    Put(Dash_Line);
    Empty();
    Put("data_collect");
    Empty();
}

void Matrix_Saint() {
    const auto& ub = Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX;
    Empty();
    Banner("ORIENTATION MATRIX");
    Empty();
    Put("_diffrn_orient_matrix_type   'by SAINT Bruker-AXS'");
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i)
            Put("_diffrn_orient_matrix_UB_" + std::to_string(i + 1) + std::to_string(j + 1) + "  " + F(ub[i][j], 10, 7));
    Empty();
}

void Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) Put(line);
}

void Dist_Values() {
    const int count = std::clamp(Shared_State().CIF_DIST.line_count, 0, static_cast<int>(Shared_State().CIF_DIST.TEXT.size()));
    for (int i = 0; i < count; ++i) Put(Shared_State().CIF_DIST.TEXT[static_cast<std::size_t>(i)]);
}

void Refinement_Info() {
    Empty();
    Banner("REFINEMENT INFORMATION");
    Empty();
    Lines({"_refine_special_details", ";",
           "Refinement of F^2^ against ALL reflections.  The weighted R-factor wR and",
           "goodness of fit S are based on F^2^, conventional R-factors R are based",
           "on F, with F set to zero for negative F^2^. The threshold expression of",
           "F^2^ > 2sigma(F^2^) is used only for calculating R-factors(gt) etc. and is",
           "not relevant to the choice of reflections for refinement.  R-factors based",
           "on F^2^ are statistically about twice as large as those based on F, and R-",
           "factors based on ALL data will be even larger.", ";",
           "_refine_ls_structure_factor_coef        Fsqd", "_refine_ls_matrix_type                  full",
           "_refine_ls_weighting_scheme             calc"});
}

void Molecular_Geometry() {
    Empty();
    Banner("MOLECULAR GEOMETRY");
    Empty();
    Lines({"_geom_special_details", ";",
           " All esds (except the esd in the dihedral angle between two l.s. planes)",
           " are estimated using the full covariance matrix.  The cell esds are taken",
           " into account individually in the estimation of esds in distances, angles",
           " and torsion angles; correlations between esds in cell parameters are only",
           " used when they are defined by crystal symmetry.  An approximate (isotropic)",
           " treatment of cell esds is used for estimating esds involving l.s. planes.", ";"});
}

// The structure of the session when the current data block has no atom loop yet (atoms given by
// ATOM keywords and never listed): its cell, group and atoms, what the block names already left
// out by the output's rule.
void Structure_If_No_Atoms() {
    if (Atom_Count() == 0 || Cif_Output_Names("_atom_site_label")) return;
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) Cell_Of_Structure();
    if (Shared_State().SYMMETRY_DATA.SPG.Multiplicity > 0) Space_Group(true);
    Empty();
    Banner("ATOMIC TYPES, COORDINATES AND THERMAL PARAMETERS");
    Empty();
    Atom_Loop_Names();
    Atom_Rows();
}

}  // namespace

bool Write_Structure_Block(std::string_view key) {
    if (key == "SPACE_GROUP") Space_Group(false);
    else if (key == "SPACE_GROUP_OF_STRUCTURE") Space_Group(true);
    else if (key == "SPACE_GROUP_PYMOL") Space_Group_Pymol();
    else if (key == "CRYSTAL_SYSTEM") Crystal_System();
    else if (key == "CELL_PARAM") Cell_Param();
    else if (key == "CELL_PARAM_ESD") Cell_Param_Esd();
    else if (key == "CELL_OF_STRUCTURE") Cell_Of_Structure();
    else if (key == "CIF_THMIN,THMAX") Theta_Range();
    else if (key == "ATOMS_HEADER") {
        Empty();
        Banner("ATOMIC TYPES, COORDINATES AND THERMAL PARAMETERS");
        Empty();
    } else if (key == "ATOMS_HEADER_LOOP")
        Atom_Loop_Names();
    else if (key == "ATOM") Atom_Rows();
    else if (key == "STRUCTURE_IF_NO_ATOMS") Structure_If_No_Atoms();
    else if (key == "ATOMS_PYMOL") Atoms_Pymol();
    else if (key == "P4P") P4P_Header();
    else if (key == "IMPORT") Import_Header();
    else if (key == "MATRIX_SAINT") Matrix_Saint();
    else if (key == "DIST")
        Lines({"", "loop_", "_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
               "_geom_bond_site_symmetry_2", "_geom_bond_publ_flag"});
    else if (key == "DIST_values") Dist_Values();
    else if (key == "ANG")
        Lines({"", "loop_", "_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
               "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
               "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"});
    else if (key == "REFINEMENT_INFO") Refinement_Info();
    else if (key == "MOLECULAR_GEOMETRY") Molecular_Geometry();
    else return false;
    return true;
}

}  // namespace Calculator
