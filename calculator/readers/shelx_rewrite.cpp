#include "calculator/readers/shelx_rewrite.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "calculator/readers/shelx_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/shelx_cards.hpp"
#include "calculator/symmetry/symm_parse.hpp"
#include "calculator/symmetry/symm_write.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr int SHELX_UNIT = 57;
constexpr int INS_OUTPUT_UNIT = 45;

bool Same_Text(std::string_view a, std::string_view b) { return Trim_Right(a) == Trim_Right(b); }

// The operators LATT adds after the file's own SYMM operators: the inversion for a positive
// LATT and the centring translations of |LATT|.
int Operators_Implied_By_Latt(int latt) {
    static constexpr int centring[] = {0, 0, 1, 2, 3, 1, 1, 1};
    const int a = std::abs(latt);
    return (latt >= 1 ? 1 : 0) + (a < 8 ? centring[a] : 0);
}

// The lines every rewritten file shares, written to the file in order.
class Ins_Writer {
public:
    explicit Ins_Writer(runtime::Whole_File& file) : file_(file) {}

    void Line(std::string_view text) { file_.Check(runtime::Write_Line(file_.Unit(), text)); }

    void Cell() {
        const Cell_And_Beam_Data& c = Shared_State().CELL_AND_BEAM_DATA;
        Line(runtime::Format("(A,F8.5,6F9.4)", "CELL ", c.wavelength, c.NEW_PARAM));
        Line(runtime::Format("(A,F8.2,6F9.4)", "ZERR ", c.Z_unit, c.NEW_PARAM_ESD));
    }

    void Latt(int latt) { Line(runtime::Format("(A,I4)", "LATT ", latt)); }

    void Species_And_Content() {
        Shelx_Module& shx = Shared_State().SHELX_MODULE;
        const int n = std::clamp(shx.NB_ELEM_ATM, 0, Shelx_Species_Max);
        shx.SFAC_FORMAT = "(a," + std::to_string(n) + "(2x,a))";
        shx.UNIT_FORMAT = "(a," + std::to_string(n) + "F6.1)";
        std::string sfac = "SFAC ", unit = "UNIT ";
        for (int i = 0; i < n; ++i) {
            sfac += "  " + runtime::Format("(A)", runtime::Fixed(shx.ELEM_ATM[static_cast<std::size_t>(i)], 2));
            unit += runtime::Format("(F6.1)", shx.N_ELEM[static_cast<std::size_t>(i)]);
        }
        Line(sfac);
        Line(unit);
    }

    void Free_Variables() {
        Shelx_Module& shx = Shared_State().SHELX_MODULE;
        const int n = std::clamp(shx.NB_FVAR, 0, Shelx_Fvar_Max);
        shx.FVAR_FORMAT = "(a," + std::to_string(n) + "F8.4)";
        // Eight values to a line, within SHELXL's 80 columns.
        constexpr int Per_Line = 8;
        for (int first = 0; first < std::max(n, 1); first += Per_Line) {
            std::string fvar = "FVAR ";
            for (int i = first; i < std::min(n, first + Per_Line); ++i)
                fvar += runtime::Format("(F8.4)", shx.FVAR_VALUE[static_cast<std::size_t>(i)]);
            Line(fvar);
        }
    }

    // One line per atom at its new coordinates; the occupancy is written fixed (plus 10).
    void Atoms_And_End() {
        const Atom_List_Data& at = Shared_State().ATOM_LIST_DATA;
        const int n = std::clamp(at.atom_count, 0, Max_Atoms);
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            int order = 0;  // no SFAC species of that type
            GET_ATOM_ORDER(at.ATOM_TYP[k], order);
            Line(runtime::Format("(A,1X,I4,5F10.5)", runtime::Fixed(at.ATOM_LABEL[k], 8), order,
                                 at.NEW_ATOM_COORD[k][0], at.NEW_ATOM_COORD[k][1], at.NEW_ATOM_COORD[k][2],
                                 at.ATOM_OCC[k] + 10.0f, at.ATOM_UEQ[k]));
        }
        Line("HKLF  4");
        Line("END");
    }

private:
    runtime::Whole_File& file_;
};

void Report_Not_Written(std::string_view name) {
    WRITE_INFO("");
    WRITE_INFO("   >>> " + std::string(name) + " could not be written !");
    WRITE_INFO("");
}

// The free variables, the atoms and END, then the whole file in place and the line that says so
// (or that it could not be written).
void Finish_Ins(Ins_Writer& w, runtime::Whole_File& file, std::string_view name, std::string_view created) {
    w.Free_Variables();
    w.Atoms_And_End();
    if (!file.Commit()) {
        Report_Not_Written(name);
        return;
    }
    WRITE_INFO("");
    WRITE_INFO(created);
    WRITE_INFO("");
}

// The operator (R, t) as a SYMM text without blanks ("x,-y+1/2,-z").
std::string Operator_Text(const Mat3<float>& r, const Vec3<float>& t) {
    Text_Row<3> c{};
    GET_OP_STRING(r, t, c);
    for (std::string& component : c) component = std::string(Trim_Blanks(component));
    return REMOVE_CAR(c[0] + "," + c[1] + "," + c[2], " ");
}

// A translation brought into [0, 1) on each axis, so that translations equal modulo the
// lattice compare equal.
Vec3<float> Reduced_Translation(const Vec3<float>& t) {
    Vec3<float> r{};
    for (std::size_t i = 0; i < 3; ++i) {
        r[i] = t[i] - std::floor(t[i]);
        if (r[i] > 1.0f - 1.0e-4f) r[i] = 0.0f;
    }
    return r;
}

// The |LATT| (1 to 7) whose centring translations are exactly those given (modulo the lattice),
// 0 when none is: after a change of axes the centring may have moved (C to B, C to I) or be of
// a kind LATT cannot name (reverse rhombohedral axes).
int Latt_Of_Centring(const std::vector<Vec3<float>>& translations) {
    const auto same = [](const Vec3<float>& a, const Vec3<float>& b) {
        for (std::size_t i = 0; i < 3; ++i) {
            const float d = std::abs(a[i] - b[i]);
            if (std::min(d, 1.0f - d) > 1.0e-3f) return false;
        }
        return true;
    };
    for (int latt = 1; latt <= 7; ++latt) {
        const std::vector<std::string> ops = Shelx_Latt_Centring(latt).operators;
        if (ops.size() != translations.size()) continue;
        bool all = true;
        for (const std::string& op : ops) {
            Text_Row<3> c = Shelx_Operator_Components(op);
            Mat3<float> r{};
            Vec3<float> t{};
            GET_OP_ROT_TRANS(c, r, t);
            const Vec3<float> reduced = Reduced_Translation(t);
            all = all && std::any_of(translations.begin(), translations.end(),
                                     [&](const Vec3<float>& u) { return same(Reduced_Translation(u), reduced); });
        }
        if (all) return latt;
    }
    return 0;
}

std::string Lattice_Message() {
    const Shelx_Module& shx = Shared_State().SHELX_MODULE;
    const std::string head =
        runtime::Format("(A,I2,2A)", "  LATT: ", shx.SHELX_LATT, " (", std::string(Trim_Right(shx.CENTRIC_TEXT)));
    if (std::abs(shx.SHELX_LATT) == 1) return head + " )";
    return head + " / " + std::string(Trim_Right(shx.LATT_TEXT));
}

}  // namespace

void READ_INS_SHELX_LINES() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "read_INS_SHELX_lines");
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    shx.SHELX_LINE.fill(std::string());
    shx.NB_SHELX_LINE = 0;
    if (!runtime::Rewind(SHELX_UNIT).ok()) return;
    std::string line;
    bool full = false;
    // An instruction ends with "=" when it goes on on the next line: the continuation of one the
    // writers write themselves (an SFAC line with its scattering factors) is left out with it.
    const auto continued = [](std::string_view text) {
        text = Trim_Right(text.substr(0, text.find('!')));
        return !text.empty() && text.back() == '=';
    };
    bool skipping = false;
    while (runtime::Read_Line(SHELX_UNIT, line).ok()) {
        const std::string text = U_CASE(Trim_Left(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 256))));
        if (skipping) {
            skipping = continued(text);
            continue;
        }
        const std::string key = text.substr(0, 4);
        if (key == "TITL" || key == "CELL" || key == "LATT" || key == "SYMM" || key == "SFAC" || key == "UNIT") {
            skipping = continued(text);
            continue;
        }
        if (key == "FVAR") return;
        if (shx.NB_SHELX_LINE == Shelx_Kept_Lines_Max) {
            if (!full) {
                WRITE_INFO("");
                WRITE_INFO("   >>> More than " + std::to_string(Shelx_Kept_Lines_Max) +
                           " instruction lines before FVAR: the first ones are kept.");
                full = true;
            }
            continue;
        }
        shx.SHELX_LINE[static_cast<std::size_t>(shx.NB_SHELX_LINE++)] = std::string(Trim_Right(text.substr(0, 80)));
    }
}

void GET_ATOM_ORDER(std::string_view ATOM_STRING, int& ORDER) {
    const Shelx_Module& shx = Shared_State().SHELX_MODULE;
    const int n = std::clamp(Shared_State().CONTENT_DATA.nb_types, 0, Max_Atoms);
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        // The SFAC species table holds 15 entries; beyond it only the content's types count.
        const bool sfac = j < Shelx_Species_Max && Same_Text(ATOM_STRING, shx.ELEM_ATM[k]);
        if (sfac || Same_Text(ATOM_STRING, Shared_State().CONTENT_DATA.TYPE[k])) {
            ORDER = j + 1;
            return;
        }
    }
}

void CREATE_TRANSF_INS() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_TRANSF_INS");
    const std::string name = "VERNADIN_transf.ins";
    const Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Formatted, INS_OUTPUT_UNIT)) {
        Report_Not_Written(name);
        return;
    }
    Ins_Writer w(file);
    w.Line("TITL new space group: " + std::string(Trim_Right(sym.SPG.HM_Symbol)));
    w.Cell();
    shx.SHELX_LATT = SHELX_LATTICE_NUMBER(sym.SPG.Lattice_Type, sym.SPG.Centric_Code);
    w.Latt(shx.SHELX_LATT);
    for (const std::string& op : SHELX_SYMM_OPERATORS(sym.SPG))
        w.Line(runtime::Format("(2A)", "SYMM ", runtime::Fixed(U_CASE(op), 50)));
    w.Species_And_Content();
    // Every kept instruction but the ZERR line, which the cell lines above replace.
    for (int i = 0; i < std::clamp(shx.NB_SHELX_LINE, 0, Shelx_Kept_Lines_Max); ++i) {
        const std::string& kept = shx.SHELX_LINE[static_cast<std::size_t>(i)];
        if (kept.compare(0, 4, "ZERR") == 0) continue;
        w.Line(Trim_Right(kept));
    }
    Finish_Ins(w, file, name, "   >> The VERNADIN_transf.ins file has been created.");
}

void CREATE_NEW_INS() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_NEW_ins");
    const std::string name = "VERNADIN_new.ins";
    Shelx_Module& shx = Shared_State().SHELX_MODULE;
    Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    const Mat3<float> m = Shared_State().KEYWORD_FLAGS.MAT;
    // Coordinates go to the new cell as x' = Q x with Q = (M^-1)^T, so an operator (R, t)
    // becomes (Q R Q^-1, Q t), and Q^-1 = M^T.
    if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return;
    const Mat3<float> q = Shared_State().KEYWORD_FLAGS.MAT_INV_T;
    Mat3<float> m_t{};
    GET_MATRIX_TRANSPOSEE_33(m, m_t);

    // The operators LATT implies stand after the file's own ones: they are carried over for the
    // new group but not written, since LATT gives them to SHELXL.
    const int count = std::clamp(shx.NB_CAR_SYMOP, 0, Max_Car_Symop);
    const int own = std::max(0, count - Operators_Implied_By_Latt(shx.SHELX_LATT));
    const int first_centring = std::min(count, own + (shx.SHELX_LATT >= 1 ? 1 : 0));
    std::vector<std::string> cards;  // the SYMM cards: the file's own operators, transformed
    std::vector<Mat3<float>> own_rotations;
    std::vector<Vec3<float>> own_translations, centrings;
    for (int n = 0; n < count; ++n) {
        std::string& entry = shx.CAR_SYMOP[static_cast<std::size_t>(n)];
        Text_Row<3> c = Shelx_Operator_Components(entry);
        Mat3<float> r{};
        Vec3<float> t{};
        GET_OP_ROT_TRANS(c, r, t);
        const Mat3<float> r_new = MATMUL_33(MATMUL_33(q, r), m_t);
        Vec3<float> t_new{};
        MATVEC(q, t, t_new);
        GET_OP_STRING(r_new, t_new, c);
        for (std::string& component : c) component = std::string(Trim_Blanks(component));
        if (n == 0) WRITE_INFO(Lattice_Message());
        entry = REMOVE_CAR(c[0] + "," + c[1] + "," + c[2], " ");
        WRITE_INFO(runtime::Format("(A,I2,2A)", "  SYMM# ", n + 1, " : ", c[0] + ",  " + c[1] + ",  " + c[2]));
        if (n < own) {
            cards.push_back(entry);
            own_rotations.push_back(r_new);
            own_translations.push_back(t_new);
        } else if (n >= first_centring) {
            centrings.push_back(t_new);
        }
    }
    for (int n = 0; n < count; ++n)
        WRITE_INFO(Trim_Right(runtime::Format("(I4,2X,A)", n + 1, shx.CAR_SYMOP[static_cast<std::size_t>(n)])));

    std::vector<std::string> generators(shx.CAR_SYMOP.begin(), shx.CAR_SYMOP.begin() + count);
    if (generators.empty()) generators.push_back("x,y,z");
    SG::Set_SpaceGroup(" ", sym.SPG, std::span<const std::string>(generators), static_cast<int>(generators.size()),
                       "GEN");
    WRITE_INFO("");
    WRITE_INFO("  > New Space group: " + std::string(Trim_Blanks(sym.SPG.HM_Symbol)));

    // LATT follows the centring of the new axes (C2/c on b, c, a is B centred); the inversion at
    // the origin stays there, so its sign is kept. A centring LATT cannot name is written out:
    // LATT 1 (or -1) and every own operator, the identity included, once per centring
    // translation.
    const int sign = shx.SHELX_LATT >= 1 ? 1 : -1;
    const int centring = Latt_Of_Centring(centrings);
    if (centring != 0) {
        shx.SHELX_LATT = sign * centring;
        const Shelx_Centring named = Shelx_Latt_Centring(centring);
        if (!named.text.empty()) shx.LATT_TEXT = named.text;
    } else {
        const Mat3<float> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        for (const Vec3<float>& shift : centrings) {
            cards.push_back(Operator_Text(identity, Reduced_Translation(shift)));
            for (std::size_t k = 0; k < own_rotations.size(); ++k) {
                const Vec3<float> t = {own_translations[k][0] + shift[0], own_translations[k][1] + shift[1],
                                       own_translations[k][2] + shift[2]};
                cards.push_back(Operator_Text(own_rotations[k], Reduced_Translation(t)));
            }
        }
    }

    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Formatted, INS_OUTPUT_UNIT)) {
        Report_Not_Written(name);
        return;
    }
    Ins_Writer w(file);
    w.Line(runtime::Format("(3(A,3(1X,F7.4)))", "TITL  after transformation with matrix: ", m[0][0], m[0][1], m[0][2],
                           "  ", m[1][0], m[1][1], m[1][2], "  ", m[2][0], m[2][1], m[2][2]));
    w.Cell();
    w.Latt(centring != 0 ? shx.SHELX_LATT : sign);
    for (const std::string& card : cards) w.Line("SYMM " + card);

    w.Species_And_Content();
    Finish_Ins(w, file, name, "  VERNADIN_new.INS file has been created");
}

}  // namespace Calculator
