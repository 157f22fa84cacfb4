// The space-group constructor: chooses the interpreter for a symbol, number or generator list,
// and finishes the record from the reduced operators it delivers.
#include "library/symmetry/space_group_constructor.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "library/maths/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_hall.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

namespace Data = LTMD_Group_Symbols_Data;

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

// Blank-padded comparison of the first `width` characters.
bool equal_padded(std::string_view a, std::string_view b, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        const char x = i < a.size() ? a[i] : ' ';
        const char y = i < b.size() ? b[i] : ' ';
        if (x != y) return false;
    }
    return true;
}

const Data::Space_Group_Symbol_Data_Type& entry_at(int index) { return Data::SPGR_INFO[std::size_t(index - 1)]; }

// Index 1-612 of the first setting whose symbol is the text exactly, or -1.
int find_exact_hm(std::string_view working) {
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k)
        if (equal_padded(Data::SPGR_INFO[k].HM_Symbol, working, Data::Setting_HM_Length)) return int(k) + 1;
    return -1;
}

// Index 1-612 of the setting a Hermann-Mauguin symbol names, or -1. The table writes origin
// choice 2 and the hexagonal axes of the rhombohedral groups without a suffix ("F D D D" beside
// "F D D D:1", "R -3 C" beside "R -3 C:R"), so a user's ":2" or ":H" names the unsuffixed row
// of a symbol that has those choices: the row has the other choice beside it, or its setting
// code names the choice.
int find_by_hm(std::string_view working) {
    const int exact = find_exact_hm(working);
    if (exact > 0) return exact;
    const std::string key = trimmed(working.substr(0, std::min(working.size(), Data::Setting_HM_Length)));
    const std::size_t colon = key.find(':');
    if (colon == std::string::npos) return -1;
    std::string choice = key.substr(colon + 1);
    choice.erase(0, std::min(choice.find_first_not_of(' '), choice.size()));
    if (choice != "2" && choice != "H") return -1;
    const std::string base = trimmed(key.substr(0, colon));
    const int row = find_exact_hm(base);
    if (row < 1) return -1;
    const bool named_by_code = entry_at(row).Setting_Code.starts_with(choice);
    const bool other_choice_beside = find_exact_hm(base + (choice == "2" ? ":1" : ":R")) > 0;
    return named_by_code || other_choice_beside ? row : -1;
}

int find_by_hall(std::string_view working) {
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k)
        if (equal_padded(upper(Data::SPGR_INFO[k].Hall_Symbol), working, Data::Setting_Hall_Length)) return int(k) + 1;
    return -1;
}

int find_by_number(int number) {
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k)
        if (Data::SPGR_INFO[k].IT_Number == number) return int(k) + 1;
    return -1;
}

// The integer a list-directed read takes from the text, if any.
bool read_integer(std::string_view text, int& value) {
    int read = 0;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(text, nulls, read).ok() || nulls.empty() || nulls[0]) return false;
    value = read;
    return true;
}

// Settings built from their Hall symbol when the mode is absent (their Hermann-Mauguin
// symbol names another origin than the interpreter's rules give).
bool special_setting(int index) {
    static constexpr std::array<int, 7> Special = {211, 213, 215, 375, 429, 457, 463};
    return std::find(Special.begin(), Special.end(), index) != Special.end();
}

// Generators of the Hermann-Mauguin interpreter by IT number, not counting -1 and centring.
int hm_generator_count(int it) {
    if (it <= 2) return 0;
    if (it <= 15) return 1;
    if (it <= 74) return 2;
    if (it <= 88) return 1;
    if (it <= 142) return 2;
    if (it <= 148) return 1;
    if (it <= 167) return 2;
    if (it <= 176) return 1;
    if (it <= 194) return 2;
    return 3;
}

void cut(std::string& s, std::size_t length) {
    if (s.size() > length) s.resize(length);
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

Vec3<float> wrapped(const Vec3<float>& v) {
    Vec3<float> r;
    for (int i = 0; i < 3; ++i) {
        const float y = v[i] + 10.0f;
        r[i] = y - std::trunc(y);
    }
    return r;
}

// Fill from a settings-table entry; keeps an error already in the pair.
void fill_from_entry(Symmetry_Group_Type& g, int index) {
    const bool failed = Space_Group_Error;
    const std::string message = Space_Group_Error_Message;
    const auto& e = entry_at(index);
    g.IT_Number = e.IT_Number;
    g.HM_Symbol = trimmed(e.HM_Symbol);
    g.Hall_Symbol = trimmed(e.Hall_Symbol);
    Laue_Class_Symbol(e.Laue_Class, g.Laue_Class);
    Point_Group_Symbol(e.Point_Group, g.Point_Group);
    g.Setting_Choice = trimmed(e.Setting_Code);
    for (int i = 0; i < 3; ++i) {
        g.Asym_Unit[i][0] = float(e.Asym_Unit_Limits[i]) / 24.0f;
        g.Asym_Unit[i][1] = float(e.Asym_Unit_Limits[i + 3]) / 24.0f;
    }
    if (failed) {
        Set_Space_Group_Error(message);
    } else {
        Clear_Space_Group_Error();
    }
}

struct Interpreter_Result {
    int crystal_system = 0;
    int centric_code = 0;
    int lattice_index = 0;
    int num_ops = 0;
    int num_gen = 0;
    std::string lattice_symbol;
};

void finish_lattice(Symmetry_Group_Type& g, const Interpreter_Result& r, bool with_crystal_system = true) {
    if (with_crystal_system && r.crystal_system >= 1 && r.crystal_system <= 7)
        g.Crystal_System = std::string(Crystal_System_Names[std::size_t(r.crystal_system - 1)]);
    g.Lattice_Type = Working_Lattice.Letter == ' ' ? std::string() : std::string(1, Working_Lattice.Letter);
    g.Lattice_Symbol = trimmed(r.lattice_symbol);
    // A trigonal group whose threefold axis permutes the cell axes (no hexagonal-type axes) is
    // on rhombohedral axes: its cell is primitive, lattice type P with one lattice point, but
    // its Bravais lattice is the rhombohedral one of the hexagonal family, hR (International
    // Tables A, Table 2.1.1.1), as for the same group on hexagonal axes.
    const int num_ops = std::clamp(r.num_ops, 0, Max_Working_Operators);
    if (r.crystal_system == 5 && g.Lattice_Symbol == "hP" &&
        !Hexagonal_Axes_Test(num_ops, std::span<const Mat3<int>>(Working_Operators.Rotations)))
        g.Lattice_Symbol = "hR";
    g.Num_Lattice_Points = std::clamp(Working_Lattice.Num_Points, 0, Max_Centring_Vectors);
    g.Centring_Vectors.assign(Working_Lattice.Vectors.begin(), Working_Lattice.Vectors.begin() + g.Num_Lattice_Points);
    if (r.lattice_index >= 0 && r.lattice_index < int(Centring_Texts.size()))
        g.Centring_Text = std::string(Centring_Texts[std::size_t(r.lattice_index)]);
    g.Centric_Code = r.centric_code;
    if (r.centric_code >= 0 && r.centric_code <= 2)
        g.Centrosymmetry_Text = std::string(Centrosymmetry_Texts[std::size_t(r.centric_code)]);
    g.Centre = Working_Centre;
    g.Num_Ops = r.num_ops;
}

// Reads the texts into the working operators; stops at the first text the reader refuses, so
// that its message is the one left in the error pair.
bool read_working_operators(std::span<const std::string> texts, int n) {
    for (int k = 0; k < n; ++k) {
        Read_Operator_Text(texts[std::size_t(k)], 1, Working_Operators.Rotations[std::size_t(k)],
                           &Working_Operators.Translations[std::size_t(k)]);
        if (Space_Group_Error) return false;
    }
    return true;
}

// Working operators, centre and lattice start empty, so that a build that fails before its
// interpreter sets them leaves nothing of the previous build in the record.
void clear_working_operators() {
    Working_Operators.Num_Operators = 0;
    Working_Operators.Rotations.fill(Mat3<int>{});
    Working_Operators.Translations.fill(Vec3<float>{});
    Working_Centre = {0.0f, 0.0f, 0.0f};
    Working_Lattice = Working_Lattice_Type{};
}

// The special Wyckoff orbits of the table entry of the group's symbol.
void fill_wyckoff(Symmetry_Group_Type& g) {
    const Data::Wyckoff_Orbits_Entry_Type* entry = nullptr;
    for (const auto& w : Data::Wyckoff_Orbits_Table)
        if (equal_padded(w.HM_Symbol, g.HM_Symbol, Data::Wyckoff_Key_Length)) {
            entry = &w;
            break;
        }
    if (!entry) return;

    const bool failed = Space_Group_Error;
    const std::string message = Space_Group_Error_Message;
    bool overflow = false;
    const int points = std::max(g.Num_Lattice_Points, 1);
    const int last_op = std::min(g.Multiplicity / points, static_cast<int>(g.SYMOP.size()));
    g.Wyckoff.Num_Orbits = std::clamp(entry->Num_Orbits, 0, Max_Orbits);
    for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
        Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        orbit = Wyckoff_Orbit_Type{};
        const std::string rep = trimmed(entry->Orbit_Representatives[std::size_t(k)]);
        if (rep.empty()) continue;
        orbit.Num_Positions = 1;
        orbit.Positions[0] = rep;
        Mat3<int> mi{};
        Vec3<float> t{};
        Read_Operator_Text(rep, 1, mi, &t, false);
        Mat3<float> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = float(mi[i][j]);

        for (int j = 1; j < last_op; ++j) {
            const Symmetry_Operator_Type& op = g.SYMOP[std::size_t(j)];
            Mat3<float> im{};
            Vec3<float> it{};
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    float s = 0.0f;
                    for (int c = 0; c < 3; ++c) s += float(op.Rotation[a][c]) * m[c][b];
                    im[a][b] = s;
                }
                float s = op.Translation[a];
                for (int c = 0; c < 3; ++c) s += float(op.Rotation[a][c]) * t[c];
                it[a] = s;
            }
            it = wrapped(it);
            std::string text;
            Operator_Text_From_Real_Matrix(im, it, text, 40);
            auto stored = [&](const std::string& s) {
                for (int p = 0; p < orbit.Num_Positions; ++p)
                    if (orbit.Positions[std::size_t(p)] == s) return true;
                return false;
            };
            bool known = stored(text);
            for (int c = 1; c < g.Num_Lattice_Points && !known; ++c) {
                const Vec3<float>& v = g.Centring_Vectors[std::size_t(c)];
                std::string ct;
                Operator_Text_From_Real_Matrix(im, wrapped({it[0] + v[0], it[1] + v[1], it[2] + v[2]}), ct, 40);
                known = stored(ct);
            }
            if (known) continue;
            if (orbit.Num_Positions >= Max_Orbit_Positions) {
                overflow = true;
                break;
            }
            orbit.Positions[std::size_t(orbit.Num_Positions++)] = text;
        }
        orbit.Multiplicity = g.Num_Lattice_Points * orbit.Num_Positions;
    }
    if (overflow)
        Set_Space_Group_Error(" A Wyckoff orbit has more than 48 positions");
    else if (failed)
        Set_Space_Group_Error(message);
    else
        Clear_Space_Group_Error();
}

}  // namespace

void Set_SpaceGroup(std::string_view symbol, Symmetry_Group_Type& group,
                    std::optional<std::span<const std::string>> generators, std::optional<int> generator_count,
                    std::optional<std::string_view> mode, std::optional<bool> force_hall) {
    // A. Reset.
    group = Symmetry_Group_Type{};
    Clear_Space_Group_Error();
    if (Data::SPGR_INFO.empty()) Data::Fill_Group_Settings_Table();
    if (Data::Wyckoff_Orbits_Table.empty()) Data::Fill_Wyckoff_Orbits_Table();
    Working_Mode = "   ";
    Working_Symbol = upper(symbol.substr(0, 20));
    Working_Generator.clear();
    clear_working_operators();

    // B. Mode and settings-table entry.
    int index = -1;
    std::string working_mode;
    if (!mode) {
        std::array<float, 4> values{};
        std::array<int, 4> integers{};
        int count = 0;
        LTMD_Text_Utilities::GETNUM(Working_Symbol, values, integers, count);
        if (!LTMD_Text_Utilities::Text_Utilities_Error && count == 1) {
            const int number = integers[0];
            if (number < 1 || number > 230) {
                Set_Space_Group_Error(" Number of Space Group out of limits");
                return;
            }
            index = find_by_number(number);
            if (index > 0) Working_Symbol = trimmed(entry_at(index).Hall_Symbol);
            working_mode = "HAL";
        } else {
            index = find_by_hm(Working_Symbol);
            if (index > 0) {
                working_mode = "HMS";
                if (force_hall) {
                    working_mode = "HAL";
                    Working_Symbol = trimmed(entry_at(index).Hall_Symbol);
                }
                if (working_mode == "HMS" && special_setting(index)) {
                    working_mode = "HAL";
                    Working_Symbol = trimmed(entry_at(index).Hall_Symbol);
                }
            } else {
                index = find_by_hall(Working_Symbol);
                if (index > 0)
                    working_mode = "HAL";
                else
                    working_mode = generators ? "GEN" : "HAL";
            }
        }
    } else {
        working_mode = upper(mode->substr(0, 3));
        if (working_mode == "HMS") {
            index = find_by_hm(Working_Symbol);
        } else if (working_mode == "ITC") {
            int number = 0;
            if (read_integer(std::string_view(Working_Symbol).substr(0, 12), number))
                index = find_by_number(number);
            else
                index = find_by_hm(Working_Symbol);
        } else if (working_mode == "HAL") {
            index = find_by_hall(Working_Symbol);
        }
    }
    Working_Mode = working_mode;

    // C. Building by mode.
    Interpreter_Result r;
    auto rotations = std::span<Mat3<int>>(Working_Operators.Rotations);
    auto translations = std::span<Vec3<float>>(Working_Operators.Translations);
    const std::string passed = std::string(symbol.substr(0, 20));

    auto given_count = [&](int& n) {
        n = std::max(*generator_count, 0);
        if (n > static_cast<int>(generators->size())) {
            Set_Space_Group_Error(" The number of generators exceeds the texts given");
            return false;
        }
        return true;
    };

    if (working_mode == "FIX") {
        if (!generators || !generator_count) {
            Set_Space_Group_Error(" Generators should be provided if FIX option is Used");
            return;
        }
        int n = 0;
        if (!given_count(n)) return;
        if (n > Max_Operators) {
            Set_Space_Group_Error(" A fixed operator list holds at most 192 operators");
            return;
        }
        if (!read_working_operators(*generators, n)) return;
        char letter = ' ';
        Vec3<float> centre{};
        Lattice_From_Operators(r.crystal_system, r.centric_code, r.lattice_index, n, rotations, translations,
                               r.lattice_symbol, centre, letter, symbol.empty() ? ' ' : symbol[0]);
        Working_Centre = centre;
        r.num_ops = n;
        group.HM_Symbol = "unknown";
        group.Hall_Symbol = "unknown";
        group.Setting_Choice = "Fixed";  // "Fixed symmetry operators (no info)" cut to five characters
        group.Setting_Text = "Non-Conventional (user-given operators)";
        group.Num_Gen = std::max(0, n - 1);
        finish_lattice(group, r, false);
    } else if (working_mode == "GEN") {
        if (!generators || !generator_count) {
            Set_Space_Group_Error(" Generators should be provided in GEN calling Set_SpaceGroup");
            return;
        }
        int n = 0;
        if (!given_count(n)) return;
        if (n > Max_Working_Operators) {
            Set_Space_Group_Error(" At most 384 generators are read");
            return;
        }
        for (int k = 0; k < n; ++k) {
            bool valid = false;
            Operator_Element_Symbol((*generators)[std::size_t(k)], valid);
            if (!valid) return;
        }
        group.Num_Ops = n;
        group.Num_Gen = n;
        Generalised_Hall_From_Generators(*generators, n, group.Generalised_Hall);
        if (!read_working_operators(*generators, n)) return;
        r.num_ops = n;
        Complete_Group_From_Generators(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, rotations,
                                       translations, r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
        finish_lattice(group, r);
        group.Setting_Text = "Non-Conventional (user-given operators)";
        group.Num_Gen = std::max(0, r.num_gen);
    } else if (working_mode == "HAL") {
        Group_From_Hall_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, rotations, translations,
                               r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
        if (index >= 1)
            fill_from_entry(group, index);
        else
            group.Hall_Symbol = trimmed(Working_Symbol.substr(0, std::min<std::size_t>(Working_Symbol.size(), 20)));
        finish_lattice(group, r);
        group.Setting_Text = "Generated from Hall symbol";
        group.Num_Gen = std::max(0, r.num_gen);
    } else if (working_mode == "HMS") {
        const bool suffix = passed.find(':') != std::string::npos;
        Working_Centre = {0.0f, 0.0f, 0.0f};
        if (suffix && index >= 1) {
            Working_Symbol = trimmed(entry_at(index).Hall_Symbol);
            Group_From_Hall_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, rotations,
                                   translations, r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
            fill_from_entry(group, index);
            group.Setting_Text = "Generated from Hall symbol";
            group.Num_Gen = std::max(0, r.num_gen);
        } else {
            Working_Symbol = suffix ? passed.substr(0, passed.find(':')) : passed;
            Group_From_HM_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, rotations,
                                 translations, r.lattice_symbol, Working_Symbol);
            if (index >= 1) {
                fill_from_entry(group, index);
                group.Num_Gen = hm_generator_count(group.IT_Number);
            } else {
                group.HM_Symbol = trimmed(passed);
                group.Num_Gen = 0;
            }
            group.Setting_Text = "IT (Generated from Hermann-Mauguin symbol)";
        }
        finish_lattice(group, r);
    } else if (working_mode == "ITC") {
        std::string list;
        LTMD_Group_Symbols_Data::IT_Generator_String(Working_Symbol, list, 130);
        if (LTMD_Group_Symbols_Data::Group_Symbols_Data_Error) {
            Set_Space_Group_Error(" Problems in SpaceGroup: " + trimmed(Working_Symbol) +
                                  " => the HM symbol or the number is incorrect ");
            return;
        }
        Working_Generator = trimmed(Working_Symbol);
        std::vector<std::string> texts;
        std::size_t from = 0;
        while (true) {
            const std::size_t semicolon = list.find(';', from);
            texts.push_back(list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
        const int k = std::min<int>(static_cast<int>(texts.size()), Max_Working_Operators);
        if (!read_working_operators(texts, k)) return;
        group.Num_Ops = k;
        group.Num_Gen = k;
        r.num_ops = k;
        Complete_Group_From_Generators(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, rotations,
                                       translations, r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
        if (index >= 1) {
            fill_from_entry(group, index);
            group.Setting_Text = "Generated from explicit IT generators";
        } else {
            group.HM_Symbol = trimmed(passed);
        }
        finish_lattice(group, r);
        group.Num_Gen = std::max(0, r.num_gen);
    } else {
        Set_Space_Group_Error(" Problems in SpaceGroup");
        return;
    }

    // D. Completion.
    if (Space_Group_Error) return;
    const bool fix = working_mode == "FIX";
    const int num_ops = std::clamp(group.Num_Ops, 0, Max_Working_Operators);
    Working_Operators.Num_Operators = num_ops;

    group.Hexagonal_Axes = Hexagonal_Axes_Test(num_ops, std::span<const Mat3<int>>(Working_Operators.Rotations));
    Current_Hexagonal_Axes = group.Hexagonal_Axes;

    const int points = std::max(group.Num_Lattice_Points, 1);
    long multiplicity = num_ops;
    if (!fix) multiplicity = long(num_ops) * points * (group.Centric_Code == 1 ? 1 : 2);
    if (multiplicity > Max_Operators) {
        Set_Space_Group_Error(" The space group would need more than 192 operators");
        return;
    }
    group.Multiplicity = static_cast<int>(multiplicity);

    group.SYMOP.assign(std::size_t(group.Multiplicity), Symmetry_Operator_Type{});
    group.SYMOPSYMB.assign(std::size_t(group.Multiplicity), std::string());
    for (int i = 0; i < num_ops; ++i) {
        group.SYMOP[std::size_t(i)].Rotation = Working_Operators.Rotations[std::size_t(i)];
        group.SYMOP[std::size_t(i)].Translation = Working_Operators.Translations[std::size_t(i)];
    }
    if (!fix) {
        int m = num_ops;
        if (group.Centric_Code == 0 || group.Centric_Code == 2) {
            for (int i = 0; i < num_ops; ++i) {
                const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(i)];
                Symmetry_Operator_Type& inv = group.SYMOP[std::size_t(num_ops + i)];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) inv.Rotation[a][b] = -op.Rotation[a][b];
                Vec3<float> t;
                for (int a = 0; a < 3; ++a)
                    t[a] = group.Centric_Code == 0 ? 2.0f * group.Centre[a] - op.Translation[a] : -op.Translation[a];
                inv.Translation = wrapped(t);
            }
            m = 2 * num_ops;
        }
        int next = m;
        for (int c = 1; c < group.Num_Lattice_Points; ++c) {
            const Vec3<float>& v = group.Centring_Vectors[std::size_t(c)];
            for (int j = 0; j < m; ++j) {
                const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(j)];
                Symmetry_Operator_Type& out = group.SYMOP[std::size_t(next++)];
                out.Rotation = op.Rotation;
                out.Translation =
                    wrapped({op.Translation[0] + v[0], op.Translation[1] + v[1], op.Translation[2] + v[2]});
            }
        }
    }
    for (int i = 0; i < group.Multiplicity; ++i)
        Operator_Text_From_Matrix(group.SYMOP[std::size_t(i)].Rotation, group.SYMOP[std::size_t(i)].Translation,
                                  group.SYMOPSYMB[std::size_t(i)], Operator_Text_Length);

    if (index < 1) Laue_And_Point_Group(group, group.Laue_Class, group.Point_Group);

    if (group.Centric_Code == 0 && !fix && num_ops < group.Multiplicity) {
        std::string text = trimmed(group.Centrosymmetry_Text) + "  Gen(-1):" + group.SYMOPSYMB[std::size_t(num_ops)];
        cut(text, 80);
        group.Centrosymmetry_Text = text;
    }

    if (working_mode == "GEN") Hall_Symbol_From_Operators(group);
    if (working_mode == "ITC" && index >= 1) {
        // The tabulated generators give the standard setting (inversion at the origin), which
        // for the groups with two origin choices is not the first entry of their number: take
        // the table fields from the setting the operators name.
        Symmetry_Group_Type probe = group;
        Hall_Symbol_From_Operators(probe);
        if (!Space_Group_Error && probe.IT_Number == group.IT_Number && probe.HM_Symbol != "Unknown") {
            group.HM_Symbol = probe.HM_Symbol;
            group.Hall_Symbol = probe.Hall_Symbol;
            group.Laue_Class = probe.Laue_Class;
            group.Point_Group = probe.Point_Group;
            group.Setting_Choice = probe.Setting_Choice;
            group.Asym_Unit = probe.Asym_Unit;
        }
        Clear_Space_Group_Error();
    }

    if (!trimmed(group.HM_Symbol).empty()) {
        fill_wyckoff(group);
        for (std::size_t i = 1; i < group.HM_Symbol.size() && i < HM_Symbol_Length; ++i) {
            char& c = group.HM_Symbol[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
    }
}

}  // namespace LTMD_Space_Group_Operations
