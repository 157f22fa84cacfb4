// The space-group constructor: chooses the interpreter for a symbol, number or generator list,
// and finishes the record from the reduced operators it delivers.
#include "library/symmetry/space_group_constructor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_hall.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

namespace Data = LTMD_Group_Symbols_Data;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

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

// The groups whose symbols the 2002 edition of the International Tables wrote with the
// double-glide letter e (Aem2, Aea2, Cmce, Cmme, Ccce): the only ones an e may name.
constexpr std::array<int, 5> Double_Glide_Groups = {39, 41, 64, 67, 68};

// Index 1-612 of the setting that a symbol with the double-glide letter "e" names, or -1. The
// table writes the older symbols, in which one of the two glides of such a plane stands ("C M C A"
// for "C M C E"): the letter e is replaced in turn by a, b and c, and the symbol names a setting
// when the replacements found in the table all belong to one of those groups; the first is taken.
int find_by_hm(std::string_view working);

int find_double_glide_symbol(std::string_view working) {
    const std::string key(Trim_Right(working.substr(0, std::min(working.size(), Data::Setting_HM_Length))));
    const std::size_t colon = key.find(':');
    const std::string base = key.substr(0, colon), suffix = colon == std::string::npos ? "" : key.substr(colon);
    const std::size_t e = base.find('E');
    if (e == std::string::npos || base.find('E', e + 1) != std::string::npos) return -1;
    int first = -1;
    for (const char glide : {'A', 'B', 'C'}) {
        std::string candidate = base;
        candidate[e] = glide;
        const int row = find_by_hm(candidate + suffix);
        if (row < 1) continue;
        if (first < 1) first = row;
        else if (entry_at(row).IT_Number != entry_at(first).IT_Number) return -1;
    }
    if (first < 1) return -1;
    const int it = entry_at(first).IT_Number;
    return std::find(Double_Glide_Groups.begin(), Double_Glide_Groups.end(), it) != Double_Glide_Groups.end() ? first : -1;
}

// Index 1-612 of the setting another spelling of the table's symbol names, or -1.
int find_by_other_spelling(std::string_view working) {
    const std::string_view key = Trim_Right(working.substr(0, std::min(working.size(), Data::Setting_HM_Length)));
    const std::string_view table = Data::Table_Symbol_Of_Other_Spelling(key);
    return table.empty() ? -1 : find_exact_hm(table);
}

// Index 1-612 of the setting a Hermann-Mauguin symbol names, or -1. The table writes origin
// choice 2 and the hexagonal axes of the rhombohedral groups without a suffix ("F D D D" beside
// "F D D D:1", "R -3 C" beside "R -3 C:R"), so a user's ":2" or ":H" names the unsuffixed row
// of a symbol that has those choices: the row has the other choice beside it, or its setting
// code names the choice.
int find_by_hm(std::string_view working) {
    const int exact = find_exact_hm(working);
    if (exact > 0) return exact;
    if (const int alias = find_by_other_spelling(working); alias > 0) return alias;
    if (const int renamed = find_double_glide_symbol(working); renamed > 0) return renamed;
    const std::string key = std::string(Trim_Right(working.substr(0, std::min(working.size(), Data::Setting_HM_Length))));
    const std::size_t colon = key.find(':');
    if (colon == std::string::npos) return -1;
    const std::string choice(Trim_Blanks(std::string_view(key).substr(colon + 1)));
    if (choice != "2" && choice != "H") return -1;
    const std::string base = std::string(Trim_Right(key.substr(0, colon)));
    const int row = find_exact_hm(base);
    if (row < 1) return -1;
    const bool named_by_code = entry_at(row).Setting_Code.starts_with(choice);
    const bool other_choice_beside = find_exact_hm(base + (choice == "2" ? ":1" : ":R")) > 0;
    return named_by_code || other_choice_beside ? row : -1;
}

// As equal_padded, with the letters of `table` taken in upper case (`working` is upper case
// already): the table's symbols are compared where they stand, without copies.
bool equal_padded_upper(std::string_view table, std::string_view working, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        char x = i < table.size() ? table[i] : ' ';
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        const char y = i < working.size() ? working[i] : ' ';
        if (x != y) return false;
    }
    return true;
}

// Index 1-612 of the first setting whose Hall symbol, in upper case, is the text, or -1. A
// text longer than the table's field is no symbol of the table, whatever its first characters.
int find_by_hall(std::string_view working) {
    if (!Trim_Right(working.substr(std::min(working.size(), Data::Setting_Hall_Length))).empty()) return -1;
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k)
        if (equal_padded_upper(Data::SPGR_INFO[k].Hall_Symbol, working, Data::Setting_Hall_Length)) return int(k) + 1;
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

// Settings built from their Hall symbol, with or without the mode "HMS": the interpreter's
// rules read their Hermann-Mauguin symbols as another origin (P n m 21) or as another group
// (B a m b as B m m b, C 4 2 21 as P 4 2 2 on a C cell, C -4 b 2, F -4 d 2).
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
    s.resize(Trim_Right(s).size());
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
    const LTMD_Error_Pairs::Saved_Error_Pair saved(Space_Group_Error, Space_Group_Error_Message);
    const auto& e = entry_at(index);
    g.IT_Number = e.IT_Number;
    g.HM_Symbol = std::string(Trim_Right(e.HM_Symbol));
    g.Hall_Symbol = std::string(Trim_Right(e.Hall_Symbol));
    Laue_Class_Symbol(e.Laue_Class, g.Laue_Class);
    Point_Group_Symbol(e.Point_Group, g.Point_Group);
    g.Setting_Choice = std::string(Trim_Right(e.Setting_Code));
    for (int i = 0; i < 3; ++i) {
        g.Asym_Unit[i][0] = float(e.Asym_Unit_Limits[i]) / 24.0f;
        g.Asym_Unit[i][1] = float(e.Asym_Unit_Limits[i + 3]) / 24.0f;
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
    g.Lattice_Symbol = std::string(Trim_Right(r.lattice_symbol));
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

// Positions of one orbit: the images of the representative under operators 2..last_op,
// each stored unless it or one of its centred copies is stored already. False when the
// orbit would need more positions than the record holds.
bool orbit_positions(const Symmetry_Group_Type& g, Wyckoff_Orbit_Type& orbit, const std::string& representative,
                     int last_op) {
    orbit.Num_Positions = 1;
    orbit.Positions[0] = representative;
    Mat3<int> mi{};
    Vec3<float> t{};
    Read_Operator_Text(representative, 1, mi, &t, false);
    auto stored = [&](const std::string& s) {
        for (int p = 0; p < orbit.Num_Positions; ++p)
            if (orbit.Positions[std::size_t(p)] == s) return true;
        return false;
    };
    // The images already written, bit for bit: an image met again (an operator of the site
    // symmetry gives the same one) has the same text, stored or known already.
    struct Image {
        Mat3<float> m;
        Vec3<float> t;
    };
    std::vector<Image> images;
    images.reserve(std::size_t(std::max(last_op, 1)));
    std::string text, ct;
    for (int j = 1; j < last_op; ++j) {
        const Symmetry_Operator_Type& op = g.SYMOP[std::size_t(j)];
        Mat3<float> im{};
        Vec3<float> it{};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                float s = 0.0f;
                for (int c = 0; c < 3; ++c) s += float(op.Rotation[a][c]) * float(mi[c][b]);
                im[a][b] = s;
            }
            float s = op.Translation[a];
            for (int c = 0; c < 3; ++c) s += float(op.Rotation[a][c]) * t[c];
            it[a] = s;
        }
        it = wrapped(it);
        const bool met = std::any_of(images.begin(), images.end(), [&](const Image& e) {
            return std::memcmp(&e.m, &im, sizeof im) == 0 && std::memcmp(&e.t, &it, sizeof it) == 0;
        });
        if (met) continue;
        images.push_back({im, it});
        Operator_Text_From_Real_Matrix(im, it, text, 40);
        bool known = stored(text);
        for (int c = 1; c < g.Num_Lattice_Points && !known; ++c) {
            const Vec3<float>& v = g.Centring_Vectors[std::size_t(c)];
            Operator_Text_From_Real_Matrix(im, wrapped({it[0] + v[0], it[1] + v[1], it[2] + v[2]}), ct, 40);
            known = stored(ct);
        }
        if (known) continue;
        if (orbit.Num_Positions >= Max_Orbit_Positions) return false;
        orbit.Positions[std::size_t(orbit.Num_Positions++)] = text;
    }
    return true;
}

// The orbits of the groups filled last, with all they were formed from: the table entry, the
// operators the images are taken under (2 to last_op), the lattice points and centring
// vectors. The same group is built again and again (each structure file read and each keyword
// that names a group builds it anew); as the orbits are a function of these inputs alone, a
// fill that finds its inputs here copies the orbits instead of forming and writing every image
// once more. Each thread keeps its own, as the working data of the builds.
struct Orbit_Fill {
    Data::Wyckoff_Orbits_Entry_Type entry;
    int last_op = 0;
    int lattice_points = 0;
    std::vector<Symmetry_Operator_Type> operators;
    std::vector<Vec3<float>> centring;
    struct Orbit {
        int multiplicity = 0;
        int num_positions = 0;
    };
    std::vector<Orbit> orbits;
    std::vector<std::string> positions;  // the orbits' position texts, one after the other
    bool overflow = false;
    bool used = false;
};

constexpr std::size_t Kept_Orbit_Fills = 8;

struct Orbit_Fills {
    std::array<Orbit_Fill, Kept_Orbit_Fills> fills;
    std::size_t next = 0;  // the one a new fill replaces
};

thread_local Orbit_Fills Recent_Orbit_Fills;

bool same_bits(const Vec3<float>& a, const Vec3<float>& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_inputs(const Orbit_Fill& f, const Data::Wyckoff_Orbits_Entry_Type& entry, const Symmetry_Group_Type& g,
                 int last_op) {
    if (!f.used || f.last_op != last_op || f.lattice_points != g.Num_Lattice_Points) return false;
    for (int j = 1; j < last_op; ++j) {
        const Symmetry_Operator_Type& a = f.operators[std::size_t(j - 1)];
        const Symmetry_Operator_Type& b = g.SYMOP[std::size_t(j)];
        if (a.Rotation != b.Rotation || !same_bits(a.Translation, b.Translation)) return false;
    }
    for (int c = 1; c < g.Num_Lattice_Points; ++c)
        if (!same_bits(f.centring[std::size_t(c - 1)], g.Centring_Vectors[std::size_t(c)])) return false;
    return f.entry == entry;
}

// The orbits as the fill that was remembered left them.
void replay(const Orbit_Fill& f, Symmetry_Group_Type& g) {
    g.Wyckoff.Num_Orbits = int(f.orbits.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < f.orbits.size(); ++k) {
        Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[k];
        orbit.Multiplicity = f.orbits[k].multiplicity;
        orbit.Num_Positions = f.orbits[k].num_positions;
        if (!orbit.Orbit_Text.empty()) orbit.Orbit_Text.clear();
        const std::size_t n = std::size_t(std::clamp(orbit.Num_Positions, 0, Max_Orbit_Positions));
        for (std::size_t p = 0; p < orbit.Positions.size(); ++p) {
            if (p < n)
                orbit.Positions[p] = f.positions[next++];
            else if (!orbit.Positions[p].empty())
                orbit.Positions[p].clear();
        }
    }
}

void remember(const Data::Wyckoff_Orbits_Entry_Type& entry, const Symmetry_Group_Type& g, int last_op, bool overflow) {
    Orbit_Fills& kept = Recent_Orbit_Fills;
    Orbit_Fill& f = kept.fills[kept.next];
    kept.next = (kept.next + 1) % Kept_Orbit_Fills;
    f.entry = entry;
    f.last_op = last_op;
    f.lattice_points = g.Num_Lattice_Points;
    f.operators.clear();
    for (int j = 1; j < last_op; ++j) f.operators.push_back(g.SYMOP[std::size_t(j)]);
    f.centring.clear();
    for (int c = 1; c < g.Num_Lattice_Points; ++c) f.centring.push_back(g.Centring_Vectors[std::size_t(c)]);
    f.orbits.clear();
    f.positions.clear();
    for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
        const Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        f.orbits.push_back({orbit.Multiplicity, orbit.Num_Positions});
        const int n = std::clamp(orbit.Num_Positions, 0, Max_Orbit_Positions);
        for (int p = 0; p < n; ++p) f.positions.push_back(orbit.Positions[std::size_t(p)]);
    }
    f.overflow = overflow;
    f.used = true;
}

std::string orbit_overflow_message() {
    return " A Wyckoff orbit has more than " + std::to_string(Max_Orbit_Positions) + " positions";
}

// The special Wyckoff orbits of the table entry of the group's symbol. The representatives
// are read without the determinant check; the pair of the caller is kept unless an orbit
// overflows.
// The Wyckoff table names a setting by one of its symbols (the short monoclinic "P 21/C" of
// the settings "P 1 21/C 1" and "P 21/C"); a group built by its number or by another symbol of
// the same setting, with the same Hall symbol in the settings table, takes that entry.
const Data::Wyckoff_Orbits_Entry_Type* wyckoff_entry(const Symmetry_Group_Type& g) {
    const auto by_symbol = [](std::string_view symbol) -> const Data::Wyckoff_Orbits_Entry_Type* {
        for (const auto& w : Data::Wyckoff_Orbits_Table)
            if (equal_padded(w.HM_Symbol, symbol, Data::Wyckoff_Key_Length)) return &w;
        return nullptr;
    };
    if (const auto* entry = by_symbol(g.HM_Symbol)) return entry;
    const std::string_view hall = Trim_Right(g.Hall_Symbol);
    if (hall.empty() || g.IT_Number < 1 || g.IT_Number > 230) return nullptr;
    bool same_setting = false;  // the record's symbols are those of a settings-table entry
    for (const auto& e : Data::SPGR_INFO)
        same_setting = same_setting || (e.IT_Number == g.IT_Number && Trim_Right(e.Hall_Symbol) == hall &&
                                        equal_padded(e.HM_Symbol, g.HM_Symbol, Data::Wyckoff_Key_Length));
    if (!same_setting) return nullptr;
    for (const auto& e : Data::SPGR_INFO)
        if (e.IT_Number == g.IT_Number && Trim_Right(e.Hall_Symbol) == hall)
            if (const auto* entry = by_symbol(e.HM_Symbol)) return entry;
    return nullptr;
}

void fill_wyckoff(Symmetry_Group_Type& g) {
    const Data::Wyckoff_Orbits_Entry_Type* entry = wyckoff_entry(g);
    if (!entry) return;

    const int points = std::max(g.Num_Lattice_Points, 1);
    const int last_op = std::min(g.Multiplicity / points, static_cast<int>(g.SYMOP.size()));
    for (const Orbit_Fill& f : Recent_Orbit_Fills.fills)
        if (same_inputs(f, *entry, g, last_op)) {
            replay(f, g);
            if (f.overflow) Set_Space_Group_Error(orbit_overflow_message());
            return;
        }

    LTMD_Error_Pairs::Saved_Error_Pair saved(Space_Group_Error, Space_Group_Error_Message);
    bool overflow = false;
    g.Wyckoff.Num_Orbits = std::clamp(entry->Num_Orbits, 0, Max_Orbits);
    for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
        Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        orbit = Wyckoff_Orbit_Type{};
        const std::string rep = std::string(Trim_Right(entry->Orbit_Representatives[std::size_t(k)]));
        if (rep.empty()) continue;
        if (!orbit_positions(g, orbit, rep, last_op)) overflow = true;
        orbit.Multiplicity = g.Num_Lattice_Points * orbit.Num_Positions;
    }
    remember(*entry, g, last_op, overflow);
    if (overflow) {
        saved.Release();
        Set_Space_Group_Error(orbit_overflow_message());
    }
}

// The five ways of building a group; the mode text itself is kept in Working_Mode.
enum class Build_Mode { HMS, HAL, ITC, GEN, FIX, Unknown };

Build_Mode build_mode_of(std::string_view text) {
    if (text == "HMS") return Build_Mode::HMS;
    if (text == "HAL") return Build_Mode::HAL;
    if (text == "ITC") return Build_Mode::ITC;
    if (text == "GEN") return Build_Mode::GEN;
    if (text == "FIX") return Build_Mode::FIX;
    return Build_Mode::Unknown;
}

// One build in progress: the arguments, the chosen mode and settings-table entry, and what
// the interpreter delivered.
struct Build {
    std::string_view symbol;  // as passed, left-adjusted
    std::string passed;       // its first 20 characters, case as passed
    Symmetry_Group_Type& group;
    std::optional<std::span<const std::string>> generators;
    std::optional<int> generator_count;
    Build_Mode mode = Build_Mode::Unknown;
    int index = -1;              // settings-table entry 1-612, -1 when none
    bool hall_fallback = false;  // no mode, found in no table: read as a Hall symbol
    Interpreter_Result result;

    std::span<Mat3<int>> rotations() { return std::span<Mat3<int>>(Working_Operators.Rotations); }
    std::span<Vec3<float>> translations() { return std::span<Vec3<float>>(Working_Operators.Translations); }
};

// The record as a new one, emptied in place: its texts keep their storage, and of the 1248
// texts of the Wyckoff part only those holding characters are touched, instead of a new record
// being built and freed on every call.
void reset_record(Symmetry_Group_Type& g) {
    static const Symmetry_Group_Type Blank{};
    g.IT_Number = Blank.IT_Number;
    for (std::string* text : {&g.HM_Symbol, &g.Hall_Symbol, &g.Generalised_Hall, &g.Crystal_System, &g.Laue_Class,
                              &g.Point_Group, &g.Setting_Choice, &g.Setting_Text, &g.Lattice_Type, &g.Lattice_Symbol,
                              &g.Centring_Text, &g.Centrosymmetry_Text})
        text->clear();
    g.Hexagonal_Axes = Blank.Hexagonal_Axes;
    g.Num_Lattice_Points = Blank.Num_Lattice_Points;
    g.Centring_Vectors.clear();
    g.Centric_Code = Blank.Centric_Code;
    g.Centre = Blank.Centre;
    g.Num_Ops = Blank.Num_Ops;
    g.Multiplicity = Blank.Multiplicity;
    g.Num_Gen = Blank.Num_Gen;
    g.SYMOP.clear();
    g.SYMOPSYMB.clear();
    g.Wyckoff.Num_Orbits = Blank.Wyckoff.Num_Orbits;
    for (Wyckoff_Orbit_Type& orbit : g.Wyckoff.Orbits) {
        orbit.Multiplicity = 0;
        orbit.Num_Positions = 0;
        if (!orbit.Orbit_Text.empty()) orbit.Orbit_Text.clear();
        for (std::string& position : orbit.Positions)
            if (!position.empty()) position.clear();
    }
    g.Asym_Unit = Blank.Asym_Unit;
}

// A. Reset: the record to its defaults, the tables loaded, the working data emptied.
void reset_build(Build& b) {
    reset_record(b.group);
    Clear_Space_Group_Error();
    Data::Fill_Group_Settings_Table_When_Needed();
    Data::Fill_Wyckoff_Orbits_Table_When_Needed();
    Working_Mode = "   ";
    Working_Symbol = Upper_Case_Copy(b.symbol.substr(0, 20));
    Working_Generator.clear();
    clear_working_operators();
}

// B1. No mode: a number names the first setting of its group, a Hermann-Mauguin or a Hall
// symbol of the table its setting; anything else is read as a Hall symbol (or, with
// generators, closed from them).
bool choose_without_mode(Build& b, bool force_hall) {
    std::array<float, 4> values{};
    std::array<int, 4> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(Working_Symbol, values, integers, count);
    if (!LTMD_Text_Utilities::Text_Utilities_Error && count == 1) {
        // The number is the value read, not the integer part of its mantissa: "1e2", "1e39",
        // "14.5" or "2.9999" is no whole number of a group and is refused, where its leading
        // digits would build group 1, 14 or 2 as if asked for.
        const int number = integers[0];
        if (values[0] != static_cast<float>(number) || number < 1 || number > 230) {
            Set_Space_Group_Error(" Number of Space Group out of limits");
            return false;
        }
        b.index = find_by_number(number);
        if (b.index > 0) Working_Symbol = std::string(Trim_Right(entry_at(b.index).Hall_Symbol));
        Working_Mode = "HAL";
        return true;
    }
    b.index = find_by_hm(Working_Symbol);
    if (b.index > 0) {
        Working_Mode = "HMS";
        if (force_hall || special_setting(b.index)) {
            Working_Mode = "HAL";
            Working_Symbol = std::string(Trim_Right(entry_at(b.index).Hall_Symbol));
        }
        return true;
    }
    b.index = find_by_hall(Working_Symbol);
    if (b.index > 0) {
        Working_Mode = "HAL";
    } else {
        Working_Mode = b.generators ? "GEN" : "HAL";
        b.hall_fallback = !b.generators;
    }
    return true;
}

// B2. Mode given: its first three characters, upper-cased, and the entry it names.
void choose_with_mode(Build& b, std::string_view mode) {
    Working_Mode = Upper_Case_Copy(mode.substr(0, 3));
    b.mode = build_mode_of(Working_Mode);
    if (b.mode == Build_Mode::HMS) {
        b.index = find_by_hm(Working_Symbol);
    } else if (b.mode == Build_Mode::ITC) {
        int number = 0;
        if (read_integer(std::string_view(Working_Symbol).substr(0, 12), number))
            b.index = find_by_number(number);
        else
            b.index = find_by_hm(Working_Symbol);
    } else if (b.mode == Build_Mode::HAL) {
        b.index = find_by_hall(Working_Symbol);
    }
}

// B. Mode and settings-table entry.
bool choose_setting(Build& b, std::optional<std::string_view> mode, std::optional<bool> force_hall) {
    if (mode) {
        choose_with_mode(b, *mode);
        return true;
    }
    if (!choose_without_mode(b, force_hall.has_value())) return false;
    b.mode = build_mode_of(Working_Mode);
    return true;
}

// The number of generator texts to read, refused when beyond the texts given or `limit`.
bool given_count(const Build& b, int limit, std::string_view limit_message, int& n) {
    n = std::max(*b.generator_count, 0);
    if (n > static_cast<int>(b.generators->size())) {
        Set_Space_Group_Error(" The number of generators exceeds the texts given");
        return false;
    }
    if (n > limit) {
        Set_Space_Group_Error(limit_message);
        return false;
    }
    return true;
}

// C1. "FIX": the texts are the whole operator list; the lattice comes from its translations.
bool build_fixed(Build& b) {
    if (!b.generators || !b.generator_count) {
        Set_Space_Group_Error(" Generators should be provided if FIX option is Used");
        return false;
    }
    int n = 0;
    if (!given_count(b, Max_Operators,
                     " A fixed operator list holds at most " + std::to_string(Max_Operators) + " operators", n))
        return false;
    if (!read_working_operators(*b.generators, n)) return false;
    Interpreter_Result& r = b.result;
    char letter = ' ';
    Vec3<float> centre{};
    Lattice_From_Operators(r.crystal_system, r.centric_code, r.lattice_index, n, b.rotations(), b.translations(),
                           r.lattice_symbol, centre, letter, b.symbol.empty() ? ' ' : b.symbol[0]);
    Working_Centre = centre;
    r.num_ops = n;
    Symmetry_Group_Type& group = b.group;
    group.HM_Symbol = "unknown";
    group.Hall_Symbol = "unknown";
    group.Setting_Choice = "Fixed";  // "Fixed symmetry operators (no info)" cut to five characters
    group.Setting_Text = "Non-Conventional (user-given operators)";
    group.Num_Gen = std::max(0, n - 1);
    finish_lattice(group, r, false);
    return true;
}

// C2. "GEN": user generators, checked one by one, closed into a group.
bool build_from_generators(Build& b) {
    if (!b.generators || !b.generator_count) {
        Set_Space_Group_Error(" Generators should be provided in GEN calling Set_SpaceGroup");
        return false;
    }
    int n = 0;
    if (!given_count(b, Max_Working_Operators,
                     " At most " + std::to_string(Max_Working_Operators) + " generators are read", n))
        return false;
    for (int k = 0; k < n; ++k) {
        bool valid = false;
        Operator_Element_Symbol((*b.generators)[std::size_t(k)], valid);
        if (!valid) return false;
    }
    Symmetry_Group_Type& group = b.group;
    group.Num_Ops = n;
    group.Num_Gen = n;
    Generalised_Hall_From_Generators(*b.generators, n, group.Generalised_Hall);
    if (!read_working_operators(*b.generators, n)) return false;
    Interpreter_Result& r = b.result;
    r.num_ops = n;
    Complete_Group_From_Generators(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, b.rotations(),
                                   b.translations(), r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
    finish_lattice(group, r);
    group.Setting_Text = "Non-Conventional (user-given operators)";
    group.Num_Gen = std::max(0, r.num_gen);
    return true;
}

// A text that was found in no table and fails as a Hall symbol fails both readings: the
// message says so, quoting the text, and keeps the Hall interpreter's reason (without the
// symbol it ends with, which the message quotes already).
void report_both_readings_failed(const Build& b) {
    if (!b.hall_fallback || !Space_Group_Error) return;
    std::string reason = Space_Group_Error_Message;
    const std::string quoted = ": " + std::string(Trim_Blanks(Working_Symbol));
    if (reason.ends_with(quoted)) reason.resize(reason.size() - quoted.size());
    for (std::string_view tail : {" in the Hall symbol", " in Hall symbol"})
        if (reason.ends_with(tail)) reason.resize(reason.size() - tail.size());
    Set_Space_Group_Error(" \"" + std::string(Trim_Blanks(b.symbol)) +
                          "\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol:" + reason);
}

// C3. "HAL": the working symbol read as a Hall symbol; one found in no table is read whole, as
// passed (the working symbol holds its first 20 characters only).
bool build_from_hall(Build& b) {
    Interpreter_Result& r = b.result;
    if (b.index < 1) Working_Symbol = Upper_Case_Copy(Trim_Right(b.symbol));
    Group_From_Hall_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, b.rotations(),
                           b.translations(), r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
    report_both_readings_failed(b);
    Symmetry_Group_Type& group = b.group;
    if (b.index >= 1)
        fill_from_entry(group, b.index);
    else
        group.Hall_Symbol = std::string(Trim_Right(Working_Symbol));
    finish_lattice(group, r);
    group.Setting_Text = "Generated from Hall symbol";
    group.Num_Gen = std::max(0, r.num_gen);
    return true;
}

// C4. "HMS": a tabulated setting with a ":" suffix, or one of the special settings, through
// its Hall symbol, otherwise the Hermann-Mauguin interpreter on the symbol as passed (suffix
// dropped).
bool build_from_hm(Build& b) {
    Interpreter_Result& r = b.result;
    Symmetry_Group_Type& group = b.group;
    const bool suffix = b.passed.find(':') != std::string::npos;
    Working_Centre = {0.0f, 0.0f, 0.0f};
    if ((suffix || special_setting(b.index)) && b.index >= 1) {
        Working_Symbol = std::string(Trim_Right(entry_at(b.index).Hall_Symbol));
        Group_From_Hall_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, b.rotations(),
                               b.translations(), r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
        fill_from_entry(group, b.index);
        group.Setting_Text = "Generated from Hall symbol";
        group.Num_Gen = std::max(0, r.num_gen);
    } else {
        // A symbol found in the table is read as the table writes it: the look-up compares the
        // table's field width only, and characters past it ("P 2         d") are no part of it.
        if (b.index >= 1 && !suffix)
            Working_Symbol = std::string(Trim_Right(entry_at(b.index).HM_Symbol));
        else
            Working_Symbol = suffix ? b.passed.substr(0, b.passed.find(':')) : b.passed;
        Group_From_HM_Symbol(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, b.rotations(),
                             b.translations(), r.lattice_symbol, Working_Symbol);
        if (b.index >= 1) {
            fill_from_entry(group, b.index);
            group.Num_Gen = hm_generator_count(group.IT_Number);
        } else if (!Space_Group_Error) {
            // A symbol outside the table can name operators that are no group ("F d -1 m").
            const std::string failure =
                Group_Closure_Failure(r.num_ops, b.rotations(), b.translations(), r.centric_code, Working_Centre,
                                      Lattice_Letter_Of_Index(r.lattice_index));
            if (!failure.empty()) {
                Set_Space_Group_Error(" The Hermann-Mauguin symbol " + std::string(Trim_Right(b.passed)) +
                                      " names no space group: " + failure);
                return false;
            }
            group.HM_Symbol = std::string(Trim_Right(b.passed));
            group.Num_Gen = 0;
        }
        group.Setting_Text = "IT (Generated from Hermann-Mauguin symbol)";
    }
    finish_lattice(group, r);
    return true;
}

// The generator texts of a tabulated string: the texts between its ";".
std::vector<std::string> split_generator_string(const std::string& list) {
    std::vector<std::string> texts;
    std::size_t from = 0;
    while (true) {
        const std::size_t semicolon = list.find(';', from);
        texts.push_back(list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
        if (semicolon == std::string::npos) break;
        from = semicolon + 1;
    }
    return texts;
}

// C5. "ITC": the tabulated generators of a number or symbol, closed into a group.
bool build_from_itc_generators(Build& b) {
    std::string list;
    LTMD_Group_Symbols_Data::IT_Generator_String(Working_Symbol, list, 130);
    if (LTMD_Group_Symbols_Data::Group_Symbols_Data_Error) {
        Set_Space_Group_Error(" Problems in SpaceGroup: " + std::string(Trim_Right(Working_Symbol)) +
                              " => the HM symbol or the number is incorrect ");
        return false;
    }
    Working_Generator = std::string(Trim_Right(Working_Symbol));
    const std::vector<std::string> texts = split_generator_string(list);
    const int k = std::min<int>(static_cast<int>(texts.size()), Max_Working_Operators);
    if (!read_working_operators(texts, k)) return false;
    Symmetry_Group_Type& group = b.group;
    Interpreter_Result& r = b.result;
    group.Num_Ops = k;
    group.Num_Gen = k;
    r.num_ops = k;
    Complete_Group_From_Generators(r.crystal_system, r.centric_code, r.lattice_index, r.num_ops, b.rotations(),
                                   b.translations(), r.lattice_symbol, Working_Centre, r.num_gen, Working_Symbol);
    if (b.index >= 1) {
        fill_from_entry(group, b.index);
        group.Setting_Text = "Generated from explicit IT generators";
    } else {
        group.HM_Symbol = std::string(Trim_Right(b.passed));
    }
    finish_lattice(group, r);
    group.Num_Gen = std::max(0, r.num_gen);
    return true;
}

// C. Building by mode; false when the build stops before its operators are complete.
bool interpret(Build& b) {
    bool built = false;
    switch (b.mode) {
        case Build_Mode::FIX: built = build_fixed(b); break;
        case Build_Mode::GEN: built = build_from_generators(b); break;
        case Build_Mode::HAL: built = build_from_hall(b); break;
        case Build_Mode::HMS: built = build_from_hm(b); break;
        case Build_Mode::ITC: built = build_from_itc_generators(b); break;
        case Build_Mode::Unknown: Set_Space_Group_Error(" Problems in SpaceGroup"); return false;
    }
    return built && !Space_Group_Error;
}

// D5. The inverted copies (about the centre for code 0, the origin for code 2), then every
// operator so far with each centring vector added, translations brought into the cell.
void expand_operators(Symmetry_Group_Type& group, int num_ops) {
    int m = num_ops;
    if (group.Centric_Code == 0 || group.Centric_Code == 2) {
        for (int i = 0; i < num_ops; ++i) {
            const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(i)];
            Symmetry_Operator_Type& inv = group.SYMOP[std::size_t(num_ops + i)];
            inv.Rotation = Negated_Rotation(op.Rotation);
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
            out.Translation = wrapped({op.Translation[0] + v[0], op.Translation[1] + v[1], op.Translation[2] + v[2]});
        }
    }
}

// A Hermann-Mauguin symbol in its written case: its first character (the lattice letter) as it
// stands, the letters after it within the first `length` characters in lower case.
void written_case(std::string& symbol, std::size_t length = std::string::npos) {
    for (std::size_t i = 1; i < symbol.size() && i < length; ++i)
        symbol[i] = LTMD_Text_Utilities::Lower_Case_Char(symbol[i]);
}

// The spellings a symbol outside the table may have in it: upper case, the lattice letter
// apart ("P21/C" is "P 21/C"), and each direction written full ("2/M") or by its plane ("M").
std::vector<std::string> table_spellings(std::string_view passed) {
    const std::string text = Upper_Case_Copy(Trim_Blanks(passed.substr(0, std::min(passed.size(), std::size_t(20)))));
    std::vector<std::string> tokens;
    std::istringstream words(text);
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty() || tokens.size() > 4) return {};
    if (tokens[0].size() > 1) tokens.insert(tokens.begin() + 1, tokens[0].substr(1)), tokens[0].resize(1);
    std::vector<std::string> spellings = {tokens[0]};
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::size_t slash = tokens[i].find('/');
        std::vector<std::string> next;
        for (const std::string& s : spellings) {
            next.push_back(s + " " + tokens[i]);
            if (slash != std::string::npos && slash + 1 < tokens[i].size())
                next.push_back(s + " " + tokens[i].substr(slash + 1));
        }
        spellings = std::move(next);
    }
    // Two directions name a third by a 1 or by the plane again ("P 3 m" is P 3 m 1, "P 6 m" P 6 m m).
    if (tokens.size() == 3) {
        const std::size_t n = spellings.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::string s = spellings[k];
            spellings.push_back(s + " 1");
            spellings.push_back(s + s.substr(s.rfind(' ')));
        }
    }
    return spellings;
}

// A Hermann-Mauguin symbol outside the table names the group its operators build only when one
// of its spellings is a tabulated symbol of that group's type: the rules read a symbol that
// names no group ("P 2 3 2", "P 6/m 2/m 2/c") as another group without a word. A refused
// symbol leaves the record empty, as any other failure does.
bool hm_symbol_names_built_group(Build& b) {
    if (b.mode != Build_Mode::HMS || b.index >= 1 || b.passed.find(':') != std::string::npos) return true;
    Symmetry_Group_Type probe = b.group;
    Hall_Symbol_From_Operators(probe);
    const bool identified = !Space_Group_Error && probe.IT_Number >= 1;
    Clear_Space_Group_Error();
    if (identified)
        for (const std::string& spelling : table_spellings(b.passed)) {
            const int row = find_by_hm(spelling);
            if (row >= 1 && entry_at(row).IT_Number == probe.IT_Number) return true;
        }
    std::string built = identified ? std::string(Trim_Right(probe.HM_Symbol)) : std::string();
    if (built.empty() || built == "Unknown") built = "a group outside the table";
    written_case(built);
    Set_Space_Group_Error(" The Hermann-Mauguin symbol " + std::string(Trim_Right(b.passed)) +
                          " names no space group: its rules build " + built);
    reset_record(b.group);
    return false;
}

// D1-D6. Completion: axes, multiplicity, the full operator list and its texts.
bool complete_operators(Build& b) {
    Symmetry_Group_Type& group = b.group;
    const bool fix = b.mode == Build_Mode::FIX;
    const int num_ops = std::clamp(group.Num_Ops, 0, Max_Working_Operators);
    Working_Operators.Num_Operators = num_ops;

    group.Hexagonal_Axes = Hexagonal_Axes_Test(num_ops, std::span<const Mat3<int>>(Working_Operators.Rotations));
    Current_Hexagonal_Axes = group.Hexagonal_Axes;

    const int points = std::max(group.Num_Lattice_Points, 1);
    long multiplicity = num_ops;
    if (!fix) multiplicity = long(num_ops) * points * (group.Centric_Code == 1 ? 1 : 2);
    if (multiplicity > Max_Operators) {
        Set_Space_Group_Error(" The space group would need more than " + std::to_string(Max_Operators) +
                              " operators");
        return false;
    }
    group.Multiplicity = static_cast<int>(multiplicity);

    group.SYMOP.assign(std::size_t(group.Multiplicity), Symmetry_Operator_Type{});
    group.SYMOPSYMB.assign(std::size_t(group.Multiplicity), std::string());
    for (int i = 0; i < num_ops; ++i) {
        group.SYMOP[std::size_t(i)].Rotation = Working_Operators.Rotations[std::size_t(i)];
        group.SYMOP[std::size_t(i)].Translation = Working_Operators.Translations[std::size_t(i)];
    }
    if (!fix) expand_operators(group, num_ops);
    for (int i = 0; i < group.Multiplicity; ++i)
        Operator_Text_From_Matrix(group.SYMOP[std::size_t(i)].Rotation, group.SYMOP[std::size_t(i)].Translation,
                                  group.SYMOPSYMB[std::size_t(i)], Operator_Text_Length);
    return true;
}

// D9 for "ITC". The tabulated generators give the standard setting (inversion at the
// origin), which for the groups with two origin choices is not the first entry of their
// number: take the table fields from the setting the operators name.
void identify_itc_setting(Symmetry_Group_Type& group) {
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

// D7-D9. Identification: Laue class and point group of groups outside the table, the
// centrosymmetry text of an inversion off the origin, the table setting of built groups.
void identify(Build& b) {
    Symmetry_Group_Type& group = b.group;
    const int num_ops = std::clamp(group.Num_Ops, 0, Max_Working_Operators);
    if (b.index < 1) Laue_And_Point_Group(group, group.Laue_Class, group.Point_Group);

    if (group.Centric_Code == 0 && b.mode != Build_Mode::FIX && num_ops < group.Multiplicity) {
        std::string text = std::string(Trim_Right(group.Centrosymmetry_Text)) + "  Gen(-1):" + group.SYMOPSYMB[std::size_t(num_ops)];
        cut(text, 80);
        group.Centrosymmetry_Text = text;
    }

    if (b.mode == Build_Mode::GEN) Hall_Symbol_From_Operators(group);
    if (b.mode == Build_Mode::ITC && b.index >= 1) identify_itc_setting(group);
}

// D10. Output: the Wyckoff orbits of the symbol, then the symbol in its written case.
void write_orbits_and_symbol(Symmetry_Group_Type& group) {
    if (Trim_Right(group.HM_Symbol).empty()) return;
    fill_wyckoff(group);
    written_case(group.HM_Symbol, HM_Symbol_Length);
}

}  // namespace

void Set_SpaceGroup(std::string_view symbol, Symmetry_Group_Type& group,
                    std::optional<std::span<const std::string>> generators, std::optional<int> generator_count,
                    std::optional<std::string_view> mode, std::optional<bool> force_hall) {
    // Left-adjusted first: " P 21/c" is the symbol P 21/c, not a Hall symbol that fails.
    const std::string_view adjusted = LTMD_Text_Utilities::Trim_Left(symbol);
    Build b{adjusted, std::string(adjusted.substr(0, 20)), group, generators, generator_count, Build_Mode::Unknown, -1,
            false, {}};
    reset_build(b);
    if (!choose_setting(b, mode, force_hall)) return;
    if (!interpret(b)) return;
    if (!complete_operators(b)) return;
    if (!hm_symbol_names_built_group(b)) return;
    identify(b);
    write_orbits_and_symbol(group);
}

}  // namespace LTMD_Space_Group_Operations
