// Magnetic CIF reader: a line scan for header items and loops, then the interpretation of the
// kept loop lines in a fixed order.
#include "library/magnetic/mcif_read.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "library/formats/cif_read_support.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/magnetic/magnetic_group.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Remove_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;
namespace SG = LTMD_Space_Group_Operations;

// 8 pi^2: B = 8 pi^2 U.
constexpr float Eight_Pi_Squared = 78.95683f;

std::string Cut(std::string_view s, std::size_t n) { return std::string(Trim_Right(s.substr(0, n))); }

std::string_view First_Word(std::string_view s) { return s.substr(0, s.find(' ')); }

// The rest of the line after its first word, leading blanks removed.
std::string_view After_First_Word(std::string_view s) {
    const std::size_t k = s.find(' ');
    return k == std::string_view::npos ? std::string_view() : Trim_Left(s.substr(k));
}

// The value of a header item as CIF reads it: its first word, without the quotes that delimit
// it when it has them ('a,b,c;0,0,0' and a,b,c;0,0,0 both give a,b,c;0,0,0; "P4_2'/mnm'" keeps
// its primes).
std::string Cif_Value(std::string_view value) {
    const auto words = LTMD_Structure_Files::cif_detail::split_row_words(value, 1, std::string::npos);
    return words.empty() ? std::string() : words.front().text;
}

bool Read_Integer(std::string_view text, int& value) {
    if (Trim_Right(text).empty()) return false;
    int v = 0;
    if (!runtime::Read_List(text, v).ok()) return false;
    value = v;
    return true;
}

// Value and uncertainty of the first number of a word; false when either is beyond single
// precision (read as an infinity) or not a number.
bool Value_With_Sigma(std::string_view word, float& value, float& sigma) {
    std::array<float, 6> v{}, s{};
    int n = 0;
    LTMD_Text_Utilities::Parse_Values_With_Sigmas(word, v, s, n);
    value = v[0];
    sigma = s[0];
    return std::isfinite(value) && std::isfinite(sigma);
}

// " Error reading <what> #   k -> a value single precision cannot hold: <line>"; false.
bool Refuse_Unheld_Value(std::string_view what, std::size_t k, std::string_view line) {
    Set_Magnetic_Error(std::string(Trim_Right(" Error reading " + std::string(what) + " #" +
                                              runtime::Format("(i4)", int(k + 1)))) +
                       " -> a value single precision cannot hold: " + std::string(Trim_Right(line)));
    return false;
}

// The words of a loop's data line as CIF reads them: whole, a quoted word without its quotes.
struct Words {
    std::vector<LTMD_Structure_Files::cif_detail::Row_Word> w;
    int count = 0;
    // Word of a 1-based column, empty when the line has none.
    std::string_view at(int column) const {
        return column >= 1 && column <= count ? std::string_view(w[std::size_t(column - 1)].text) : std::string_view();
    }
};

Words Split(std::string_view line) {
    Words words;
    words.w = LTMD_Structure_Files::cif_detail::split_row_words(line, std::string::npos, std::string::npos);
    words.count = int(words.w.size());
    return words;
}

// One loop kind: its data lines, bounded.
struct Line_Store {
    const char* name;  // for the overflow message
    int capacity;
    std::vector<std::string> lines;
    bool moment_column = true;  // operator loops: the lines hold a moment part after the operator
};

// Everything one reading gathers in the scan.
struct Scan_State {
    Line_Store irreps{"irrep", Max_Mcif_Small_Loop_Lines, {}};
    Line_Store kvectors{"propagation vector", Max_Mcif_Small_Loop_Lines, {}};
    Line_Store atom_types{"atom type", Max_Mcif_Small_Loop_Lines, {}};
    Line_Store constraints{"moment constraint", Max_Mcif_Small_Loop_Lines, {}};
    Line_Store old_operators{"symmetry operator", Max_Mcif_Loop_Lines, {}};
    Line_Store operators{"symmetry operator", Max_Mcif_Loop_Lines, {}};
    Line_Store centrings{"centring", Max_Mcif_Loop_Lines, {}};
    Line_Store atoms{"atom site", Max_Mcif_Loop_Lines, {}};
    Line_Store moments{"magnetic moment", Max_Mcif_Loop_Lines, {}};
    // Columns (1-based, 0 when absent).
    int irrep_id = 1, irrep_dim = 0, irrep_small = 0, irrep_direction = 0, irrep_action = 0, irrep_modes = 0,
        irrep_presence = 0;
    int at_label = 0, at_type = 0, at_x = 0, at_y = 0, at_z = 0, at_u = 0, at_occ = 0, at_mult = 0, at_wyck = 0;
    int at_items = 0;  // item lines of the atom-site loop
    int moment_label = 0, moment_items = 0;
    std::array<int, 3> moment_axis{};  // columns of the components along a, b, c
    std::array<float, 6> cell{}, cell_std{};
    bool quoted_triplet = false;
    bool superspace = false;  // a superspace item was met: the file is not read
};

bool Contains(std::string_view line, std::string_view name) { return line.find(name) != std::string_view::npos; }

// An item of a superspace (modulated) description: a superspace operator or centring, a
// modulation wave vector or dimension, a Fourier term of a modulated site.
bool Superspace_Item(std::string_view lower_word) {
    return Contains(lower_word, "_ssg_") || lower_word.starts_with("_cell_wave_vector") ||
           lower_word.starts_with("_cell_modulation_dimension") || lower_word.starts_with("_atom_site_fourier_wave_vector") ||
           lower_word.starts_with("_atom_site_moment_fourier");
}

// The working form of a file line: leading blanks and trailing blanks removed, the line kept
// whole (cutting it would drop the values at its end without a word).
std::string Working_Line(std::string_view line) { return std::string(Trim_Right(Trim_Left(line))); }

// A data line ends the loop when it is blank or plainly begins the next item or loop.
bool Ends_Loop(const std::string& line) {
    const std::string_view s = Trim_Left(line);
    return s.empty() || s.front() == '_' || Lower_Case_Copy(s.substr(0, 5)) == "loop_" ||
           Lower_Case_Copy(s.substr(0, 5)) == "data_";
}

// Copies the data lines from line `first` (0-based) up to the end of the loop into the store;
// returns the index of the first line after them, or -1 after an overflow error.
int Copy_Data(const std::vector<std::string>& lines, int first, Line_Store& store) {
    int i = first;
    for (; i < int(lines.size()) && !Ends_Loop(lines[std::size_t(i)]); ++i) {
        // A comment line among the data is no data line.
        if (Trim_Left(lines[std::size_t(i)]).front() == '#') continue;
        if (int(store.lines.size()) >= store.capacity) {
            Set_Magnetic_Error(std::string(" Too many lines in the ") + store.name + " loop of the MCIF file (at most " +
                               std::to_string(store.capacity) + ")");
            return -1;
        }
        store.lines.push_back(Working_Line(lines[std::size_t(i)]));
    }
    return i;
}

// An item name in the form the loops are matched in: lower case, the "_magnetic" before an
// older "_magnetic_atom_site..." name dropped, and a full stop between category and attribute
// read as "_" (so "_atom_site_moment.label", "_atom_site_moment_label" and
// "_magnetic_atom_site_moment_label" are one name).
std::string Matched_Item_Name(std::string_view item) {
    std::string name = Lower_Case_Copy(First_Word(item));
    if (name.starts_with("_magnetic_atom_site")) name.erase(0, std::string_view("_magnetic").size());
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// The column (1-based) of the item among the loop's item lines, 0 when it has none.
int Column_Of(const std::vector<std::string>& items, std::string_view name) {
    for (std::size_t k = 0; k < items.size(); ++k)
        if (Matched_Item_Name(items[k]) == name) return int(k + 1);
    return 0;
}

// The loop starting after "loop_" at line `at`: returns the line at which the scan goes on,
// or -1 after an error. The loop's item lines are every line from the first on that begins with
// "_" (comment lines among them passed over); its data begin after the last of them, whatever
// items the loop holds beyond those it reads.
int Scan_Loop(const std::vector<std::string>& lines, int at, Scan_State& st, Magnetic_Space_Group_Type& group) {
    const int n = int(lines.size());
    const int first = at + 1;
    if (first >= n) return first;
    const std::string first_item = std::string(First_Word(Lower_Case_Copy(Working_Line(lines[std::size_t(first)]))));
    if (Superspace_Item(first_item)) st.superspace = true;
    std::vector<std::string> items;  // the item lines, the first one included
    int data = first;
    for (; data < n; ++data) {
        const std::string line = Working_Line(lines[std::size_t(data)]);
        if (!line.empty() && line.front() == '#') continue;
        if (line.empty() || line.front() != '_') break;
        items.push_back(line);
    }
    auto item = [&](int k) { return k < int(items.size()) ? items[std::size_t(k)] : std::string(); };

    // Loops whose item lines after the first must hold `name`, `count` of them.
    auto fixed_items = [&](int count, std::string_view name, std::string_view message, Line_Store& store) -> int {
        for (int k = 1; k <= count; ++k) {
            if (!Contains(item(k), name)) {
                Set_Magnetic_Error(message);
                return -1;
            }
        }
        return Copy_Data(lines, data, store);
    };

    if (first_item == "_irrep_id") {
        // Each loop numbers its own columns.
        st.irrep_dim = st.irrep_small = st.irrep_direction = st.irrep_action = st.irrep_modes = st.irrep_presence = 0;
        // Every item line takes a column, those the reader does not know too.
        for (int column = 2; column <= int(items.size()); ++column) {
            const std::string& s = items[std::size_t(column - 1)];
            if (Contains(s, "_small_irrep_dimension") || Contains(s, "_irrep_small_dimension")) st.irrep_small = column;
            else if (Contains(s, "_irrep_dimension")) st.irrep_dim = column;
            else if (Contains(s, "_irrep_direction_type")) st.irrep_direction = column;
            else if (Contains(s, "_irrep_action")) st.irrep_action = column;
            else if (Contains(s, "_irrep_modes_number")) st.irrep_modes = column;
            else if (Contains(s, "_irrep_presence")) st.irrep_presence = column;
        }
        return Copy_Data(lines, data, st.irreps);
    }
    if (first_item == "_magnetic_propagation_vector_seq_id") {
        for (int k = 1; k <= 3; ++k) {
            const std::string s = item(k);
            if (!Contains(s, "_magnetic_propagation_vector")) {
                Set_Magnetic_Error(" Error reading the propagation vector loop");
                return -1;
            }
            if (Contains(s, "_magnetic_propagation_vector_kxkykz")) {
                st.quoted_triplet = true;
                break;
            }
        }
        return Copy_Data(lines, data, st.kvectors);
    }
    if (first_item == "_atom_type_symbol")
        return fixed_items(3, "_atom_type_symbol", " Error reading the _atom_type_symbol in loop", st.atom_types);
    if (first_item == "_magnetic_atom_site_moment_symmetry_constraints_label") {
        const int next = fixed_items(1, "_atom_site_magnetic_moment_symmetry_constraints_mxmymz",
                                     " Error reading the magnetic_atom_site_moment_symmetry_constraints loop",
                                     st.constraints);
        if (next >= 0) group.Moment_Constraints_Given = true;
        return next;
    }
    if (first_item == "_magnetic_space_group_symop_id")
        return fixed_items(3, "_magnetic_space_group_symop_operation",
                           " Error reading the _magnetic_space_group_symop_operation loop", st.old_operators);
    if (first_item == "_space_group_symop.magn_id")
        return fixed_items(2, "_space_group_symop.magn_operation",
                           " Error reading the _space_group_symop.magn_operation loop", st.operators);
    // The operator loop of the library's own writer.
    if (first_item == "_space_group.magn_symop_id")
        return fixed_items(2, "_space_group.magn_symop_operation",
                           " Error reading the _space_group.magn_symop_operation loop", st.operators);
    if (first_item == "_space_group_symop.magn_centering_id")
        return fixed_items(2, "_space_group_symop.magn_centering",
                           " Error reading the _space_group_symop.magn_centering loop", st.centrings);
    // The same loops under the dictionary's current names, of which the names above are
    // aliases: the id, then the operator ("..._operation.xyz" with the time inversion after its
    // last comma) and, when given, the moment part ("....mxmymz"); without it the moment part
    // is derived from the operator.
    auto current_items = [&](std::string_view name, Line_Store& store) -> int {
        int k = 1;
        bool moments = false;
        for (; k <= 2 && Contains(item(k), name); ++k) moments = moments || Contains(item(k), "mxmymz");
        if (k == 1) {
            Set_Magnetic_Error(" Error reading the " + std::string(name) + "xyz loop");
            return -1;
        }
        store.moment_column = moments;
        return Copy_Data(lines, data, store);
    };
    if (first_item == "_space_group_symop_magn_operation.id")
        return current_items("_space_group_symop_magn_operation.", st.operators);
    if (first_item == "_space_group_symop_magn_centering.id")
        return current_items("_space_group_symop_magn_centering.", st.centrings);
    // The atom sites: the columns found by their item names, whatever other items the loop holds
    // and in whatever order.
    if (const int label = Column_Of(items, "_atom_site_label"); label != 0) {
        st.at_label = label;
        st.at_type = Column_Of(items, "_atom_site_type_symbol");
        st.at_x = Column_Of(items, "_atom_site_fract_x");
        st.at_y = Column_Of(items, "_atom_site_fract_y");
        st.at_z = Column_Of(items, "_atom_site_fract_z");
        st.at_u = Column_Of(items, "_atom_site_u_iso_or_equiv");
        st.at_occ = Column_Of(items, "_atom_site_occupancy");
        st.at_mult = Column_Of(items, "_atom_site_symmetry_multiplicity");
        st.at_wyck = Column_Of(items, "_atom_site_wyckoff_label");
        st.at_items = int(items.size());
        if (st.at_x == 0 || st.at_y == 0 || st.at_z == 0) {
            Set_Magnetic_Error(" Error reading the asymmetric unit of magnetic atoms");
            return -1;
        }
        return Copy_Data(lines, data, st.atoms);
    }
    // The moments along the crystal axes, under the older, the current and the library writer's
    // names ("_magnetic_atom_site_moment_crystalaxis_mx", "_atom_site_moment.crystalaxis_x",
    // "_atom_site_moment_crystalaxis_x"), found by name as the atom sites are.
    if (const int label = Column_Of(items, "_atom_site_moment_label"); label != 0) {
        st.moment_label = label;
        st.moment_items = int(items.size());
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string axis(1, "xyz"[i]);
            st.moment_axis[i] = Column_Of(items, "_atom_site_moment_crystalaxis_" + axis);
            if (st.moment_axis[i] == 0) st.moment_axis[i] = Column_Of(items, "_atom_site_moment_crystalaxis_m" + axis);
            if (st.moment_axis[i] == 0) {
                Set_Magnetic_Error(" Error reading the magnetic_atom_site_moment loop");
                return -1;
            }
        }
        return Copy_Data(lines, data, st.moments);
    }
    return first;
}

// Reads one header item; false after an error.
bool Header_Item(const std::string& line, Scan_State& st, Magnetic_Space_Group_Type& group) {
    const std::string lower = Lower_Case_Copy(line);
    const std::string_view word = First_Word(lower);
    const std::string value(After_First_Word(line));
    if (Superspace_Item(word)) st.superspace = true;

    static constexpr std::array<std::array<std::string_view, 3>, 6> Cell_Items{{
        {"_magnetic_cell_length_a", "_cell_length_a", "a"},
        {"_magnetic_cell_length_b", "_cell_length_b", "b"},
        {"_magnetic_cell_length_c", "_cell_length_c", "c"},
        {"_magnetic_cell_angle_alpha", "_cell_angle_alpha", "alpha"},
        {"_magnetic_cell_angle_beta", "_cell_angle_beta", "beta"},
        {"_magnetic_cell_angle_gamma", "_cell_angle_gamma", "gamma"},
    }};

    if (word == "_magnetic_space_group_standard_setting") {
        const std::string yes = Cif_Value(value);
        if (!yes.empty() && (yes[0] == 'y' || yes[0] == 'Y')) group.Standard_Setting = true;
    } else if (word == "_parent_space_group.name_h-m") {
        group.Parent_Symbol = Cut(Cif_Value(value), Parent_Symbol_Length);
    } else if (word == "_parent_space_group.it_number") {
        if (!Read_Integer(value, group.Parent_Number)) {
            Set_Magnetic_Error(" Error reading the number of the parent space group");
            return false;
        }
    } else if (word == "_magnetic_space_group_bns_number" || word == "_space_group.magn_number_bns") {
        group.BNS_Number = Cut(Cif_Value(value), Group_Number_Length);
    } else if (word == "_magnetic_space_group_bns_name" || word == "_space_group.magn_name_bns") {
        group.BNS_Symbol = Cut(Cif_Value(value), Group_Symbol_Length);
    } else if (word == "_magnetic_space_group_og_number" || word == "_space_group.magn_number_og") {
        group.OG_Number = Cut(Cif_Value(value), Group_Number_Length);
    } else if (word == "_magnetic_space_group_og_name" || word == "_space_group.magn_name_og") {
        group.OG_Symbol = Cut(Cif_Value(value), Group_Symbol_Length);
    } else if (word == "_magnetic_space_group.transform_from_parent_pp_abc") {
        group.Transform_From_Parent = Cut(Cif_Value(value), Transform_Text_Length);
    } else if (word == "_magnetic_space_group.transform_to_standard_pp_abc") {
        group.Transform_To_Standard = Cut(Cif_Value(value), Transform_Text_Length);
    } else {
        for (std::size_t k = 0; k < Cell_Items.size(); ++k) {
            if (word != Cell_Items[k][0] && word != Cell_Items[k][1]) continue;
            std::array<float, 6> v{}, s{};
            int count = 0;
            LTMD_Text_Utilities::Parse_Values_With_Sigmas(value, v, s, count);
            if (LTMD_Text_Utilities::Text_Utilities_Error) {
                Set_Magnetic_Error(std::string(" Error reading the magnetic unit cell parameter '") +
                                   std::string(Cell_Items[k][2]) + "' -> " +
                                   LTMD_Text_Utilities::Text_Utilities_Error_Message);
                return false;
            }
            st.cell[k] = v[0];
            st.cell_std[k] = s[0];
            group.Magnetic_Cell_Items_Given[k] = count >= 1;
            if (k == 0) group.Magnetic_Cell_Given = true;
            break;
        }
    }
    return true;
}

// The spatial part of an operator text into an operator; false when it cannot be read.
bool Spatial_Part(std::string_view text, Symmetry_Operator_Type& op) {
    SG::Read_Operator_Text(text, 1, op.Rotation, &op.Translation);
    return !SG::Space_Group_Error;
}

// The moment part written with mx, my, mz: every m goes, then it reads as x, y, z.
bool Moment_Part(std::string_view text, Mat3<int>& moment) {
    std::string t(text);
    std::replace(t.begin(), t.end(), 'm', ' ');
    Vec3<float> ignored{};
    SG::Read_Operator_Text(Remove_Blanks(t), 1, moment, &ignored);
    return !SG::Space_Group_Error;
}

// Text of a moment matrix in mx,my,mz notation.
std::string Moment_Text(const Mat3<int>& moment) {
    std::string t;
    SG::Operator_Text_From_Matrix(moment, Vec3<float>{}, t);
    std::string out;
    for (const char c : Remove_Blanks(t)) {
        if (c == 'x' || c == 'y' || c == 'z') out += 'm';
        out += c;
    }
    return Cut(out, Operator_Text_Length);
}

void Operator_Error(std::string_view what, std::string_view line) {
    Set_Magnetic_Error(std::string(what) + std::string(Trim_Right(line)));
}

void Allocate_Operators(Magnetic_Space_Group_Type& group, int n) {
    group.Multiplicity = n;
    group.Operator_Texts.assign(std::size_t(n), std::string());
    group.Operators.assign(std::size_t(n), Symmetry_Operator_Type{});
    group.Moment_Operator_Texts.assign(std::size_t(n), std::string());
    group.Magnetic_Operators.assign(std::size_t(n), Magnetic_Operator_Type{});
}

// Operator k of either form: spatial text, moment text, time inversion. False after an error.
bool Set_Operator(Magnetic_Space_Group_Type& group, std::size_t k, std::string_view spatial, std::string_view moment,
                  int theta, std::string_view line, bool moment_column = true) {
    group.Operator_Texts[k] = Cut(spatial, Operator_Text_Length);
    group.Moment_Operator_Texts[k] = Cut(moment, Operator_Text_Length);
    group.Magnetic_Operators[k].Inversion_Or_Phase = float(theta);
    if (!Spatial_Part(spatial, group.Operators[k])) {
        Operator_Error(" Error reading the symmetry operator in line: ", line);
        return false;
    }
    if (!moment_column) {
        // No moment column: a moment is an axial vector, turned by det(R) R and reversed by
        // the time inversion.
        const Mat3<int>& r = group.Operators[k].Rotation;
        const int sign = LTMD_Vector_Geometry::Determinant_3x3_Integer(r) * (theta < 0 ? -1 : 1);
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) group.Magnetic_Operators[k].Moment_Matrix[i][j] = sign * r[i][j];
        group.Moment_Operator_Texts[k] = Moment_Text(group.Magnetic_Operators[k].Moment_Matrix);
        return true;
    }
    if (!Moment_Part(moment, group.Magnetic_Operators[k].Moment_Matrix)) {
        Operator_Error(" Error reading the moment part of the symmetry operator in line: ", line);
        return false;
    }
    return true;
}

// The integer after the last comma of a word, and the text before it.
bool Split_Time_Inversion(std::string_view word, std::string& before, int& theta) {
    const std::size_t c = word.rfind(',');
    if (c == std::string_view::npos) return false;
    before = std::string(word.substr(0, c));
    return Read_Integer(word.substr(c + 1), theta);
}

bool Read_Operators(const Scan_State& st, Magnetic_Space_Group_Type& group, std::string_view file_name) {
    if (st.superspace) {
        Set_Magnetic_Error(" The MCIF file " + runtime::Quoted_Input(Trim_Right(file_name)) +
                           " describes a modulated structure in superspace: superspace files are not read");
        return false;
    }
    if (!st.old_operators.lines.empty()) {
        Allocate_Operators(group, int(st.old_operators.lines.size()));
        for (std::size_t k = 0; k < st.old_operators.lines.size(); ++k) {
            const std::string& line = st.old_operators.lines[k];
            std::string_view rest = After_First_Word(line);
            const std::string spatial(First_Word(rest));
            rest = After_First_Word(rest);
            const std::string moment(First_Word(rest));
            rest = After_First_Word(rest);
            int theta = 0;
            if (!Read_Integer(rest, theta)) {
                Operator_Error(" Error reading the time inversion in line: ", line);
                return false;
            }
            if (!Set_Operator(group, k, spatial, moment, theta, line)) return false;
        }
        return true;
    }
    if (st.operators.lines.empty()) {
        Set_Magnetic_Error(" No symmetry operators have been provided in the MCIF file " +
                           std::string(Trim_Right(file_name)));
        return false;
    }
    const int p = int(st.operators.lines.size());
    const int q = int(st.centrings.lines.size());
    Allocate_Operators(group, q >= 1 ? p * q : p);
    for (int k = 0; k < p; ++k) {
        const std::string& line = st.operators.lines[std::size_t(k)];
        std::string_view rest = After_First_Word(line);
        const std::string word(First_Word(rest));
        const std::string moment(First_Word(After_First_Word(rest)));
        std::string spatial;
        int theta = 0;
        if (!Split_Time_Inversion(word, spatial, theta)) {
            Operator_Error(" Error reading the time inversion in line: ", line);
            return false;
        }
        if (!Set_Operator(group, std::size_t(k), spatial, moment, theta, line, st.operators.moment_column)) return false;
    }
    // The first centring line is the identity and is not read.
    int m = p;
    for (int c = 1; c < q; ++c) {
        const std::string& line = st.centrings.lines[std::size_t(c)];
        const std::string word(First_Word(After_First_Word(line)));
        std::string spatial;
        int theta_c = 0;
        if (!Split_Time_Inversion(word, spatial, theta_c)) {
            Operator_Error(" Error reading the time inversion in line: ", line);
            return false;
        }
        Symmetry_Operator_Type centring;
        if (!Spatial_Part(spatial, centring)) {
            Operator_Error(" Error reading the centring translation in line: ", line);
            return false;
        }
        for (int k = 0; k < p; ++k, ++m) {
            const auto& op = group.Operators[std::size_t(k)];
            auto& target = group.Operators[std::size_t(m)];
            target.Rotation = op.Rotation;
            for (std::size_t i = 0; i < 3; ++i) target.Translation[i] = op.Translation[i] + centring.Translation[i];
            target.Translation = Reduced_Translation(target.Translation);
            auto& mop = group.Magnetic_Operators[std::size_t(m)];
            const auto& source = group.Magnetic_Operators[std::size_t(k)];
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) mop.Moment_Matrix[i][j] = source.Moment_Matrix[i][j] * theta_c;
            mop.Inversion_Or_Phase = source.Inversion_Or_Phase * float(theta_c);
            SG::Operator_Text_From_Matrix(target.Rotation, target.Translation, group.Operator_Texts[std::size_t(m)],
                                          Operator_Text_Length);
            group.Moment_Operator_Texts[std::size_t(m)] = Moment_Text(mop.Moment_Matrix);
        }
    }
    return true;
}

void Read_Irreps(const Scan_State& st, Magnetic_Space_Group_Type& group) {
    const int n = int(st.irreps.lines.size());
    group.Num_Irreps = n;
    if (n < 1) return;
    group.Irrep_Dimension.assign(std::size_t(n), 0);
    group.Small_Irrep_Dimension.assign(std::size_t(n), 0);
    group.Irrep_Modes_Number.assign(std::size_t(n), 0);
    group.Irrep_Id.assign(std::size_t(n), std::string());
    group.Irrep_Direction_Type.assign(std::size_t(n), std::string());
    group.Irrep_Action.assign(std::size_t(n), std::string());
    auto integer = [](std::string_view word) {
        int v = 0;
        return Read_Integer(word, v) ? v : 0;
    };
    for (int k = 0; k < n; ++k) {
        const Words w = Split(st.irreps.lines[std::size_t(k)]);
        const std::size_t i = std::size_t(k);
        group.Irrep_Id[i] = Cut(w.at(st.irrep_id), Irrep_Id_Length);
        if (group.Irrep_Id[i] == "?") {
            // No representations given: the arrays go with the count.
            group.Num_Irreps = 0;
            group.Irrep_Dimension.clear();
            group.Small_Irrep_Dimension.clear();
            group.Irrep_Modes_Number.clear();
            group.Irrep_Id.clear();
            group.Irrep_Direction_Type.clear();
            group.Irrep_Action.clear();
            return;
        }
        if (st.irrep_dim) group.Irrep_Dimension[i] = integer(w.at(st.irrep_dim));
        if (st.irrep_small) group.Small_Irrep_Dimension[i] = integer(w.at(st.irrep_small));
        if (st.irrep_modes) group.Irrep_Modes_Number[i] = integer(w.at(st.irrep_modes));
        if (st.irrep_direction) group.Irrep_Direction_Type[i] = Cut(w.at(st.irrep_direction), Irrep_Text_Length);
        if (st.irrep_action) group.Irrep_Action[i] = Cut(w.at(st.irrep_action), Irrep_Text_Length);
    }
}

void Read_Kvectors(const Scan_State& st, Magnetic_Space_Group_Type& group) {
    const int n = int(st.kvectors.lines.size());
    group.Num_Kvectors = n;
    group.Kvectors.assign(std::size_t(n), Vec3<float>{});
    group.Kvector_Label.assign(std::size_t(n), std::string());
    for (int k = 0; k < n; ++k) {
        const std::string& line = st.kvectors.lines[std::size_t(k)];
        group.Kvector_Label[std::size_t(k)] = Cut(First_Word(line), Kvector_Label_Length);
        std::string triplet(Trim_Right(After_First_Word(line)));
        char separator = ' ';
        if (st.quoted_triplet) {
            triplet = triplet.size() >= 2 ? triplet.substr(1, triplet.size() - 2) : std::string();
            separator = ',';
        }
        std::array<std::string, 3> c{};
        std::string_view rest = triplet;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::size_t s = rest.find(separator);
            c[i] = std::string(rest.substr(0, s));
            rest = s == std::string_view::npos ? std::string_view() : Trim_Left(rest.substr(s + 1));
        }
        c[2] = std::string(rest);
        LTMD::Mat3<float> m{};
        LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Text_Utilities::Text_Utilities_Error,
                                                LTMD_Text_Utilities::Text_Utilities_Error_Message);
        LTMD_Text_Utilities::Parse_Expression_Triplet(Remove_Blanks(c[0] + "a," + c[1] + "b," + c[2] + "c"), m, "abc");
        for (std::size_t i = 0; i < 3; ++i) group.Kvectors[std::size_t(k)][i] = m[i][i];
    }
}

// Chemical symbol of a type symbol or label: first letter in upper case, the second in lower
// case unless it is a digit or a sign.
std::string Chemical_Symbol_Of(std::string_view s) {
    std::string out;
    if (s.empty()) return out;
    out += Upper_Case_Copy(s.substr(0, 1));
    if (s.size() > 1 && std::string_view("1234567890+-").find(s[1]) == std::string_view::npos)
        out += Lower_Case_Copy(s.substr(1, 1));
    return out;
}

// The atoms of the atom-site lines; `labels` receives each atom's whole label (the atom record
// keeps its first 10 characters), by which the moment and constraint lines find their atom.
bool Read_Atoms(const Scan_State& st, const Magnetic_Space_Group_Type& group,
                LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms, std::vector<std::string>& labels) {
    const int n = int(st.atoms.lines.size());
    atoms.N_Atoms = 0;
    labels.clear();
    if (n == 0) return true;
    LTMD_Atom_Lists::Create_Magnetic_Site_List(n, atoms);
    labels.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const Words w = Split(st.atoms.lines[std::size_t(k)]);
        // Each atom is read from a line of its own: a line holding more values than the loop
        // has items (a further atom after the first) is refused, not read as one atom.
        if (w.count > st.at_items) {
            Set_Magnetic_Error(std::string(Trim_Right(" Error reading atom site #" +
                                                      runtime::Format("(i4)", k + 1))) +
                               " -> " + std::to_string(st.at_items) + " items expected in this line, read " +
                               std::to_string(w.count) + ": " + std::string(Trim_Right(st.atoms.lines[std::size_t(k)])));
            return false;
        }
        auto& a = atoms.Atom[std::size_t(k)];
        labels[std::size_t(k)] = std::string(w.at(st.at_label));
        a.Label = Cut(w.at(st.at_label), LTMD_Atom_Lists::Magnetic_Label_Length);
        if (st.at_type) {
            a.Scatt_Symbol = Cut(w.at(st.at_type), LTMD_Atom_Lists::Scatt_Symbol_Length);
            a.Chem_Symbol = Chemical_Symbol_Of(w.at(st.at_type));
        } else {
            a.Chem_Symbol = Chemical_Symbol_Of(a.Label);
            a.Scatt_Symbol = a.Chem_Symbol;
        }
        bool held = Value_With_Sigma(w.at(st.at_x), a.X[0], a.X_Std[0]);
        held = Value_With_Sigma(w.at(st.at_y), a.X[1], a.X_Std[1]) && held;
        held = Value_With_Sigma(w.at(st.at_z), a.X[2], a.X_Std[2]) && held;
        float u = 0.0f, u_std = 0.0f;
        if (st.at_u) held = Value_With_Sigma(w.at(st.at_u), u, u_std) && held;
        a.Uequiv = u;
        a.Biso = Eight_Pi_Squared * u;
        a.Biso_Std = Eight_Pi_Squared * u_std;
        a.U_Type = "u_ij";
        a.Occ = 1.0f;
        a.Occ_Std = 0.0f;
        if (st.at_occ) held = Value_With_Sigma(w.at(st.at_occ), a.Occ, a.Occ_Std) && held;
        if (!held) return Refuse_Unheld_Value("atom site", std::size_t(k), st.atoms.lines[std::size_t(k)]);
        int mult = 0;
        if (!(st.at_mult && Read_Integer(w.at(st.at_mult), mult) && mult >= 1)) {
            // No readable multiplicity: the size of the orbit of the position.
            std::vector<Vec3<float>> orbit;
            Magnetic_Group_Point_Orbit(a.X, group, mult, orbit);
        }
        a.Multiplicity = mult;
        if (group.Multiplicity > 0) a.Occ = float(mult) * a.Occ / float(group.Multiplicity);
        if (st.at_wyck && !w.at(st.at_wyck).empty()) a.Wyckoff_Letter = std::string(w.at(st.at_wyck).substr(0, 1));
    }
    return true;
}

// Each moment line gives its atom (by whole label) the moment along the crystal axes. A line
// must hold one word per item of the loop. Where atoms repeat a label (a file written from
// labels cut to 10 characters), the moment lines of that label go to them in order; a label's
// further line goes to all of them.
bool Read_Moments(const Scan_State& st, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                  const std::vector<std::string>& labels) {
    std::vector<bool> given(labels.size(), false);
    for (std::size_t k = 0; k < st.moments.lines.size(); ++k) {
        const std::string& line = st.moments.lines[k];
        const Words w = Split(line);
        if (w.count != st.moment_items) {
            const int more = st.moment_items - 4;
            Set_Magnetic_Error(std::string(Trim_Right(" Error reading magnetic moment #" +
                                                      runtime::Format("(i4)", int(k + 1)))) +
                               " -> " + std::to_string(st.moment_items) + " items expected in this line: 'Label mx my mz'" +
                               (more > 0 ? " and " + std::to_string(more) + " more" : std::string()) + ", read: " +
                               std::string(Trim_Right(line)));
            return false;
        }
        const std::string_view label = w.at(st.moment_label);
        const std::size_t n = std::min(atoms.Atom.size(), labels.size());
        std::size_t next = 0;
        while (next < n && (labels[next] != label || given[next])) ++next;
        for (std::size_t j = next < n ? next : 0; j < (next < n ? next + 1 : n); ++j) {
            auto& a = atoms.Atom[j];
            if (labels[j] != label) continue;
            given[j] = true;
            for (std::size_t i = 0; i < 3; ++i)
                if (!Value_With_Sigma(w.at(st.moment_axis[i]), a.Rk[0][i], a.Rk_Std[0][i]))
                    return Refuse_Unheld_Value("magnetic moment", k, line);
            a.Ik[0] = Vec3<float>{};
            a.Ik_Std[0] = Vec3<float>{};
            // An atom given a moment is a magnetic atom.
            a.Vaviru = 99.0f;
        }
    }
    return true;
}

void Read_Constraints(const Scan_State& st, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                      const std::vector<std::string>& labels) {
    for (const std::string& line : st.constraints.lines) {
        const std::string_view label = First_Word(line);
        std::string constraint(Trim_Right(After_First_Word(line)));
        std::vector<int> commas;
        int n_commas = 0;
        LTMD_Text_Utilities::Find_Char_Positions_Unquoted(constraint, ",", commas, n_commas);
        if (n_commas == 0) {
            // "mx my 0" becomes "mx,my,0".
            std::string_view rest = constraint;
            std::string joined;
            for (int i = 0; i < 2; ++i) {
                joined += std::string(First_Word(rest)) + ",";
                rest = After_First_Word(rest);
            }
            constraint = joined + std::string(Trim_Right(rest));
        }
        std::replace(constraint.begin(), constraint.end(), 'm', ' ');
        LTMD::Mat3<float> m{};
        {
            LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Text_Utilities::Text_Utilities_Error,
                                                    LTMD_Text_Utilities::Text_Utilities_Error_Message);
            LTMD_Text_Utilities::Parse_Expression_Triplet(Remove_Blanks(constraint), m, "xyz");
        }
        for (std::size_t j = 0; j < atoms.Atom.size() && j < labels.size(); ++j) {
            auto& a = atoms.Atom[j];
            if (labels[j] != label) continue;
            for (auto& v : a.Rk) {
                const Vec3<float> old = v;
                for (std::size_t i = 0; i < 3; ++i) v[i] = m[i][0] * old[0] + m[i][1] * old[1] + m[i][2] * old[2];
            }
            a.Info = Cut(line, LTMD_Atom_Lists::Info_Length);
            a.Vaviru = 99.0f;
            break;
        }
    }
}

void Read_Atom_Types(const Scan_State& st, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    for (const std::string& line : st.atom_types.lines) {
        const Words w = Split(line);
        if (w.count < 2) continue;
        for (auto& a : atoms.Atom) {
            if (a.Chem_Symbol != w.at(1)) continue;
            a.Scatt_Symbol = Cut(w.at(2), LTMD_Atom_Lists::Scatt_Symbol_Length);
            if (w.at(2) != ".") a.Vaviru = 99.0f;
        }
    }
}

// The 1-based entry of FORMFAC_J0 whose code is the first 4 characters of the text, compared
// in upper case; 0 when no entry has it.
int Magnetic_Form_Factor_Entry(std::string_view code) {
    LTMD_Element_Scattering_Data::Fill_Magnetic_Scattering_Tables();
    const auto& table = LTMD_Element_Scattering_Data::FORMFAC_J0;
    const int n = std::min<int>(LTMD_Element_Scattering_Data::Num_Formfac_J0, int(table.size()));
    const std::string key = Cut(Upper_Case_Copy(code), 4);
    for (int j = 0; j < n; ++j)
        if (Cut(Upper_Case_Copy(table[std::size_t(j)].Symbol), 4) == key) return j + 1;
    return 0;
}

}  // namespace

bool Is_Magnetic_Form_Factor_Code(std::string_view species) {
    const std::string code = Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(species));
    return code.size() >= 3 && code.size() <= 4 && (code.front() == 'M' || code.front() == 'J') &&
           std::isdigit(static_cast<unsigned char>(code.back())) && Magnetic_Form_Factor_Entry(code) != 0;
}

std::string Magnetic_Form_Factor_Key(std::string_view scattering_symbol) {
    if (Is_Magnetic_Form_Factor_Code(scattering_symbol))
        return Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(scattering_symbol));
    std::string s = Lower_Case_Copy(Trim_Right(scattering_symbol));
    static constexpr std::array<std::string_view, 12> Rare_Earths = {"ce", "pr", "nd", "sm", "eu", "gd",
                                                                      "tb", "dy", "ho", "er", "tm", "yb"};
    const bool rare_earth =
        std::any_of(Rare_Earths.begin(), Rare_Earths.end(), [&](std::string_view r) { return Contains(s, r); });
    std::string code;
    if (rare_earth) {
        int charge = 3;
        if (s.size() > 2 && Contains(s.substr(2), "+")) {
            std::string rest = s.substr(2);
            std::replace(rest.begin(), rest.end(), '+', ' ');
            if (!Read_Integer(rest, charge)) charge = 3;
        }
        code = "J" + s.substr(0, std::min<std::size_t>(2, s.size())) + runtime::Format("(i1)", charge);
    } else {
        int charge = 2;
        const std::size_t plus = s.find('+');
        if (plus != std::string::npos) {
            charge = 3;
            if (plus >= 1) {
                const char c = s[plus - 1];
                if (c >= '0' && c <= '9') charge = c - '0';
                s[plus - 1] = ' ';
            }
            s[plus] = ' ';
        }
        code = "M" + std::string(Trim_Right(s)) + runtime::Format("(i1)", charge);
    }
    return Upper_Case_Copy(code).substr(0, 6);
}

namespace {

void Set_Form_Factors(LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    for (auto& a : atoms.Atom) {
        const int entry = Magnetic_Form_Factor_Entry(Cut(Magnetic_Form_Factor_Key(a.Scatt_Symbol), 4));
        if (entry != 0) a.Ind[0] = entry;
    }
}

// The line without its trailing comment: a "#" outside quotes, at the start of the line or after
// a blank, begins a comment that runs to the end of the line. A quote opens a quoted value after a
// blank and closes it before a blank or at the end.
std::string_view Without_Comment(std::string_view line) {
    char quote = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        const bool after_blank = k == 0 || line[k - 1] == ' ';
        if (quote != 0) {
            if (c == quote && (k + 1 == line.size() || line[k + 1] == ' ')) quote = 0;
        } else if ((c == '\'' || c == '"') && after_blank) {
            quote = c;
        } else if (c == '#' && after_blank) {
            return line.substr(0, k);
        }
    }
    return line;
}

}  // namespace

void Read_Magnetic_CIF_File(std::string_view file_name, LTMD_Unit_Cell::Cell_Type& cell,
                            Magnetic_Space_Group_Type& group, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    // 1. Preparation.
    atoms = LTMD_Atom_Lists::Magnetic_Site_List_Type{};
    atoms.Direction = Vec3<float>{};
    group = Magnetic_Space_Group_Type{};
    group.Mxmymz_Notation = false;
    Clear_Magnetic_Error();
    LTMD_Structure_Files::File_Lines_List file;
    LTMD_Structure_Files::Read_File_Lines(file_name, file);
    if (file.N_Lines <= 0) {
        // a file that is not there or cannot be read is said so, not taken for one without
        // operators
        const std::string problem = runtime::Input_File_Problem(Trim_Right(file_name));
        Set_Magnetic_Error(" The MCIF file " + runtime::Quoted_Input(Trim_Right(file_name)) + " cannot be read: " +
                           (problem.empty() ? std::string("empty") : problem));
        return;
    }
    std::vector<std::string> lines = std::move(file.Line);
    for (auto& line : lines) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        // a value followed by a comment keeps its value; a line that is all comment stays as it is
        const std::string_view kept = Without_Comment(line);
        if (kept.size() < line.size() && !Trim_Right(kept).empty()) line = std::string(Trim_Right(kept));
    }
    Scan_State st;
    Reset_Magnetic_Space_Group(group);

    // 2-3. Line scan.
    for (int i = 0; i < int(lines.size());) {
        const std::string& raw = lines[std::size_t(i)];
        if (Contains(raw, "!") || Trim_Right(Without_Comment(raw)).empty()) {
            ++i;
            continue;
        }
        const std::string line = Working_Line(raw);
        if (Lower_Case_Copy(First_Word(line)) == "loop_") {
            i = Scan_Loop(lines, i, st, group);
            if (i < 0) return;
            continue;
        }
        if (!Header_Item(line, st, group)) return;
        ++i;
    }

    // 4. Cell. Six parameters given that the cell check refuses are an error, not a cell (with
    // some missing, the caller learns which from the items given).
    if (group.Magnetic_Cell_Given) {
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({st.cell[0], st.cell[1], st.cell[2]}, {st.cell[3], st.cell[4], st.cell[5]},
                                         cell);
        const auto& given = group.Magnetic_Cell_Items_Given;
        if (LTMD_Unit_Cell::Cell_Error_Flag && std::all_of(given.begin(), given.end(), [](bool g) { return g; })) {
            Set_Magnetic_Error(" The unit cell of the MCIF file " + runtime::Quoted_Input(Trim_Right(file_name)) +
                               " is refused:" + LTMD_Unit_Cell::Cell_Error_Message);
            return;
        }
        cell.Lengths_Std = {st.cell_std[0], st.cell_std[1], st.cell_std[2]};
        cell.Angles_Std = {st.cell_std[3], st.cell_std[4], st.cell_std[5]};
    }

    // 5-6. Operators and the completion of the group.
    if (!Read_Operators(st, group, file_name)) return;
    Set_Magnetic_Group_From_Operators(group);
    if (Magnetic_Error) return;

    // 7-8. Representations and propagation vectors.
    Read_Irreps(st, group);
    Read_Kvectors(st, group);

    // 9-13. Atoms, moments, constraints, atom types, form factors.
    std::vector<std::string> labels;
    if (!Read_Atoms(st, group, atoms, labels)) return;
    if (atoms.N_Atoms == 0) return;
    if (!Read_Moments(st, atoms, labels)) return;
    Read_Constraints(st, atoms, labels);
    Read_Atom_Types(st, atoms);
    Set_Form_Factors(atoms);
}

}  // namespace LTMD_Magnetic_Symmetry
