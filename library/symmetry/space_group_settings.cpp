// Setting changes: arbitrary cells, groups rebuilt in a new cell, tabulated settings, real-rotation copies.
#include "library/symmetry/space_group_settings.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "library/maths/numerics.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_exact_operator.hpp"
#include "library/symmetry/space_group_hall.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// A change of basis: P has the new basis vectors as columns.
struct Transformation {
    Mat3<float> P{};
    Mat3<float> P_inverse{};
    bool singular = false;
};

using LTMD_Text_Utilities::Trim_Right;

std::string cut(std::string_view s, std::size_t length) {
    return std::string(Trim_Right(s.substr(0, std::min(s.size(), length))));
}

bool it_convention(std::optional<std::string_view> convention) {
    if (!convention || convention->size() < 2) return false;
    const std::string_view c = convention->substr(0, 2);
    return c == "it" || c == "IT";
}

Mat3<float> transpose(const Mat3<float>& a) {
    Mat3<float> t{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}

Mat3<float> product(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float s = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            c[i][j] = s;
        }
    return c;
}

Vec3<float> apply(const Mat3<float>& a, const Vec3<float>& v) {
    Vec3<float> w{};
    for (std::size_t i = 0; i < 3; ++i) w[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    return w;
}

Mat3<float> to_real(const Mat3<int>& r) {
    Mat3<float> m{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = float(r[i][j]);
    return m;
}

Vec3<float> in_cell(const Vec3<float>& v) {
    const std::vector<float> w = LTMD_Numerics::Wrap_To_Unit_Interval(v);
    return {w[0], w[1], w[2]};
}

float component_sum(const Vec3<float>& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

float difference_sum(const Vec3<float>& a, const Vec3<float>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

Transformation transformation(const Mat3<float>& matrix, std::optional<std::string_view> convention) {
    Transformation t;
    t.P = it_convention(convention) ? matrix : transpose(matrix);
    int fail = 0;
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(t.P, t.P_inverse, fail);
    t.singular = fail != 0;
    return t;
}

Vec3<float> transformed_translation(const Transformation& t, const Mat3<int>& r, const Vec3<float>& w,
                                    const Vec3<float>& origin) {
    const Vec3<float> rp = apply(to_real(r), origin);
    const Vec3<float> shifted = {w[0] + rp[0] - origin[0], w[1] + rp[1] - origin[1], w[2] + rp[2] - origin[2]};
    return in_cell(apply(t.P_inverse, shifted));
}

void collect_lattice_points(const Transformation& t, const Symmetry_Group_Type& group, int points,
                            std::array<Vec3<float>, Max_Centring_Vectors>& list, int& count) {
    constexpr float Zero_Sum = 0.0002f;
    auto append = [&](const Vec3<float>& v) {
        if (count < Max_Centring_Vectors) list[std::size_t(count++)] = v;
    };
    const int centrings = std::min(group.Num_Lattice_Points, int(group.Centring_Vectors.size()));
    for (int i = 2; i <= centrings; ++i) {
        const Vec3<float> v = in_cell(apply(t.P_inverse, group.Centring_Vectors[std::size_t(i - 1)]));
        if (component_sum(v) >= Zero_Sum) append(v);
    }
    for (std::size_t j = 0; j < 3; ++j) {
        const Vec3<float> v = in_cell({t.P_inverse[0][j], t.P_inverse[1][j], t.P_inverse[2][j]});
        if (component_sum(v) >= Zero_Sum) append(v);
    }
    if (points <= 1) return;
    const int limit = std::min(count + points - 1, Max_Centring_Vectors);
    for (int i = 0; i < points && count < limit; ++i)
        for (int j = 0; j < points && count < limit; ++j)
            for (int k = 0; k < points && count < limit; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                const Vec3<float> v = in_cell(apply(t.P_inverse, {float(i), float(j), float(k)}));
                if (component_sum(v) < Zero_Sum) continue;
                bool listed = false;
                for (int q = 0; q < count && !listed; ++q) listed = difference_sum(v, list[std::size_t(q)]) < Zero_Sum;
                if (!listed) append(v);
            }
}

std::string triplet_upto24(const Vec3<float>& v) {
    std::string t;
    LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24(v, t);
    return std::string(Trim_Right(t));
}

// Codes of the tabulated settings; IT is the standard setting of International Tables A.
enum class Setting_Code { IT, ML, KO, BC, ZA, Unknown };

Setting_Code setting_code(std::string_view code) {
    static constexpr std::pair<std::string_view, Setting_Code> Codes[] = {
        {"IT", Setting_Code::IT}, {"ML", Setting_Code::ML}, {"KO", Setting_Code::KO},
        {"BC", Setting_Code::BC}, {"ZA", Setting_Code::ZA}};
    for (const auto& [text, value] : Codes)
        if (code == text) return value;
    return Setting_Code::Unknown;
}

std::string table_transformation(int it_number, Setting_Code code) {
    const auto& row = LTMD_Group_Symbols_Data::Setting_Transformations_Table[std::size_t(it_number - 1)];
    switch (code) {
        case Setting_Code::ML: return row.ML_Transformation;
        case Setting_Code::KO: return row.KO_Transformation;
        case Setting_Code::BC: return row.BC_Transformation;
        case Setting_Code::ZA: return row.ZA_Transformation;
        default: return std::string();
    }
}

// Accepted translation components of the operators kept by similar_SG: 0 or lo <= c <= hi,
// compared in double precision on the single-precision value.
struct Translation_Window {
    double lo = 0.0;
    double hi = 1.0;
    bool accepts(float c) const {
        const double x = double(c);
        return x == 0.0 || (x >= lo && x <= hi);
    }
    bool accepts(const Vec3<float>& v) const { return accepts(v[0]) && accepts(v[1]) && accepts(v[2]); }
};

constexpr Translation_Window Half_Window{0.5, 0.5};
constexpr Translation_Window Quarter_Window{0.25, 0.75};
constexpr Translation_Window Sixth_Window{1.0 / 6.0, 5.0 / 6.0};
constexpr Translation_Window Open_Window{0.0, 1.0};

// Window by crystal-system code 1-7 (triclinic ... cubic); `otherwise` for any other code.
Translation_Window window_of(int code, char letter, Translation_Window otherwise) {
    switch (code) {
        case 1: return Open_Window;
        case 2: return Half_Window;
        case 3: return letter == 'F' ? Quarter_Window : Half_Window;
        case 4: return Quarter_Window;
        case 5:
        case 6: return Sixth_Window;
        case 7: return Quarter_Window;
        default: return otherwise;
    }
}

int crystal_system_code(std::string_view text) {
    static constexpr std::pair<std::string_view, int> Names[] = {
        {"Triclinic", 1}, {"Monoclinic", 2}, {"Orthorhombic", 3}, {"Tetragonal", 4},
        {"Rhombohedral", 5}, {"Trigonal", 5}, {"Hexagonal", 6}, {"Cubic", 7}};
    for (const auto& [name, code] : Names)
        if (Trim_Right(text) == name) return code;
    return 0;
}

// Whether a rotation maps the body diagonal [111] onto itself or its opposite: the
// rotations of a trigonal group on rhombohedral axes (z,x,y; -y,-x,-z; y,x,z ...).
bool keeps_body_diagonal(const Mat3<int>& r) {
    const int s = r[0][0] + r[0][1] + r[0][2];
    return (s == 1 || s == -1) && r[1][0] + r[1][1] + r[1][2] == s && r[2][0] + r[2][1] + r[2][2] == s;
}

// Whether a generator text keeps the axes its crystal system fixes: diagonal rotations for
// codes 1-3, c as the unique axis for codes 4-6. A trigonal group on rhombohedral axes has
// its three-fold axis along [111], so for code 5 a rotation that keeps that diagonal passes.
bool keeps_axes(const std::string& text, const Mat3<int>& rotation, int code) {
    if (code == 5 && keeps_body_diagonal(rotation)) return true;
    const std::size_t i1 = text.find(','), i2 = text.rfind(',');
    if (i1 == std::string::npos) return true;
    const std::string_view s(text);
    const std::string_view f1 = s.substr(0, i1 + 1), f2 = s.substr(i1, i2 - i1 + 1), f3 = s.substr(i2);
    auto has = [](std::string_view f, std::string_view letters) { return f.find_first_of(letters) != f.npos; };
    if (code >= 1 && code <= 3) return !(has(f1, "yz") || has(f2, "xz") || has(f3, "xy"));
    if (code >= 4 && code <= 6) return !(has(s.substr(0, i2 + 1), "z") || has(f3, "xy"));
    return true;
}

// The reduced operators in the new cell, each transformed rotation once.
std::vector<Real_Symmetry_Operator_Type> transformed_reduced_operators(const Transformation& t,
                                                                       const Symmetry_Group_Type& group,
                                                                       const Vec3<float>& origin) {
    const int ops = std::min(group.Num_Ops, int(group.SYMOP.size()));
    std::vector<Real_Symmetry_Operator_Type> reduced;
    if (ops >= 1) reduced.push_back({to_real(group.SYMOP[0].Rotation), group.SYMOP[0].Translation});
    for (int j = 2; j <= ops; ++j) {
        const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(j - 1)];
        const Mat3<float> w = product(product(t.P_inverse, to_real(op.Rotation)), t.P);
        const bool repeated = std::any_of(reduced.begin(), reduced.end(), [&](const Real_Symmetry_Operator_Type& r) {
            return LTMD_Numerics::Real_Matrices_Equal(r.Rotation, w, 3);
        });
        if (repeated) continue;
        reduced.push_back({w, transformed_translation(t, op.Rotation, op.Translation, origin)});
    }
    return reduced;
}

// The centre of symmetry in the new cell: code 0 with the centre when the first inverted
// operator has a translation there, code 2 at the origin otherwise.
void centre_in_new_cell(const Transformation& t, const Symmetry_Group_Type& group, const Vec3<float>& origin,
                        Real_Symmetry_Group_Type& result) {
    result.Centric_Code = group.Centric_Code;
    result.Centre = group.Centre;
    const bool centric = group.Centric_Code == 0 || group.Centric_Code == 2;
    if (!centric || std::size_t(group.Num_Ops) >= group.SYMOP.size()) return;
    const Symmetry_Operator_Type& inversion = group.SYMOP[std::size_t(group.Num_Ops)];
    const Vec3<float> c = transformed_translation(t, inversion.Rotation, inversion.Translation, origin);
    if (component_sum(c) > 0.0006f) {
        result.Centric_Code = 0;
        result.Centre = {0.5f * c[0], 0.5f * c[1], 0.5f * c[2]};
    } else {
        result.Centric_Code = 2;
        result.Centre = {0.0f, 0.0f, 0.0f};
    }
}

// The inverted copies about the centre, then the centred copies of all of them, and the texts.
void expand_real_operators(Real_Symmetry_Group_Type& result, bool centric) {
    if (centric) {
        for (int i = 0; i < result.Num_Ops; ++i) {
            Real_Symmetry_Operator_Type op = result.SYMOP[std::size_t(i)];
            for (auto& row : op.Rotation)
                for (float& e : row) e = -e;
            const Vec3<float> w = result.SYMOP[std::size_t(i)].Translation;
            op.Translation = in_cell({2.0f * result.Centre[0] - w[0], 2.0f * result.Centre[1] - w[1],
                                      2.0f * result.Centre[2] - w[2]});
            result.SYMOP.push_back(op);
        }
    }
    const std::size_t m = result.SYMOP.size();
    for (int c = 2; c <= result.Num_Lattice_Points; ++c) {
        const Vec3<float> v = result.Centring_Vectors[std::size_t(c - 1)];
        for (std::size_t k = 0; k < m; ++k) {
            Real_Symmetry_Operator_Type op = result.SYMOP[k];
            op.Translation = in_cell({op.Translation[0] + v[0], op.Translation[1] + v[1], op.Translation[2] + v[2]});
            result.SYMOP.push_back(op);
        }
    }
    result.SYMOPSYMB.resize(result.SYMOP.size());
    for (std::size_t i = 0; i < result.SYMOP.size(); ++i)
        Operator_Text_From_Real_Matrix(result.SYMOP[i].Rotation, result.SYMOP[i].Translation, result.SYMOPSYMB[i],
                                       Operator_Text_Length);
}

// Generators for the generalised Hall symbol: the lattice part, then two operators.
void real_group_generalised_hall(Real_Symmetry_Group_Type& result, char letter) {
    std::vector<std::string> generators;
    const std::string lattice_part(1, letter);
    switch (result.Centric_Code) {
        case 1: generators.push_back(lattice_part); break;
        case 2: generators.push_back("-" + lattice_part); break;
        default:
            generators.push_back(lattice_part);
            // The inverted copies exist for code 0 only; a record with another code has none.
            if (std::size_t(result.Num_Ops) < result.SYMOPSYMB.size())
                generators.push_back(result.SYMOPSYMB[std::size_t(result.Num_Ops)]);
            break;
    }
    if (result.Num_Ops >= 2) generators.push_back(result.SYMOPSYMB[1]);
    if (result.Num_Ops > 3) generators.push_back(result.SYMOPSYMB[2]);
    Generalised_Hall_From_Generators(generators, int(generators.size()), result.Generalised_Hall);
}

constexpr std::size_t Similar_Generator_Length = 40;
constexpr std::size_t Similar_Max_Generators = 60;

// Whether the new cell holds more lattice points than a record: it holds at least |det M|
// times the lattice points of the old cell (the old lattice in the new coordinates, plus the
// integers, has a cell at most 1 / (|det M| points) in volume), so such a cell is refused
// before its lattice points are listed, which takes time growing with det M cubed.
bool refuse_large_cell(float det, const Symmetry_Group_Type& group) {
    const double points = std::fabs(double(det)) * double(std::max(group.Num_Lattice_Points, 1));
    if (!(points > double(Max_Centring_Vectors) + 0.5)) return false;
    Set_Space_Group_Error(" The new cell would hold more than " + std::to_string(Max_Centring_Vectors) +
                          " lattice points");
    return true;
}

// The lattice letter of the new cell: the one given, or the one its lattice points make
// (an unconventional centring named by its conventional letter). The lattice points of an
// unconventional centring that the conventional letter does not hold, such as (1/2,0,0) of the
// cell (2a,b,c), go to `extra`: they are translations of the group in the new cell, and
// dropping them would leave half the group (or less) in a cell of twice the volume.
char new_cell_letter(const Transformation& t, const Symmetry_Group_Type& group, int idet,
                     std::optional<std::string_view> lattice_letter, std::vector<Vec3<float>>& extra) {
    extra.clear();
    if (lattice_letter) return lattice_letter->empty() ? ' ' : lattice_letter->front();
    std::array<Vec3<float>, Max_Centring_Vectors> list{};
    int count = 0;
    collect_lattice_points(t, group, idet > 1 ? idet : 0, list, count);
    char letter = ' ';
    Lattice_From_Centring_Vectors(count, list, letter);
    if (Space_Group_Error) return letter;
    if (letter == 'Z') {
        Conventional_Lattice_Letter(count, list, letter);
        const std::size_t n = std::min(std::size_t(std::max(count, 0)), list.size());
        for (std::size_t k = 0; k < n; ++k)
            if (!Is_Lattice_Translation(list[k], std::string(1, letter))) extra.push_back(list[k]);
    }
    return letter;
}

// The reduced operators 2.. whose transformed rotation is an integer matrix of entries -1..1
// and whose translation the window of the old crystal system accepts, as texts.
void append_transformed_generators(const Transformation& t, const Symmetry_Group_Type& group,
                                   const Vec3<float>& origin, char letter, std::vector<std::string>& generators) {
    const Translation_Window first = window_of(crystal_system_code(group.Crystal_System), letter, Half_Window);
    const int ops = std::min(group.Num_Ops, int(group.SYMOP.size()));
    for (int j = 2; j <= ops && generators.size() < Similar_Max_Generators; ++j) {
        const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(j - 1)];
        const Mat3<float> w = product(product(t.P_inverse, to_real(op.Rotation)), t.P);
        Mat3<int> rounded{};
        bool small = true;
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c) {
                rounded[r][c] = int(std::lround(w[r][c]));
                small = small && std::abs(rounded[r][c]) <= 1;
            }
        if (!small || !LTMD_Numerics::Is_Integer_Matrix(w)) continue;
        const Vec3<float> shift = transformed_translation(t, op.Rotation, op.Translation, origin);
        if (!first.accepts(shift)) continue;
        std::string text;
        Operator_Text_From_Matrix(rounded, shift, text, Similar_Generator_Length);
        generators.push_back(text);
    }
}

// The crystal system of the generators decides the second filter; returns its window.
Translation_Window filter_generators_by_system(std::vector<std::string>& generators, char letter) {
    int code = 0;
    char family = ' ';
    Crystal_System_From_Operator_Texts(int(generators.size()), generators, code, family);
    const Translation_Window second = window_of(code, letter, Open_Window);
    std::erase_if(generators, [&](const std::string& text) {
        Mat3<int> r{};
        Vec3<float> v{};
        Read_Operator_Text(text, 1, r, &v);
        return !second.accepts(v) || !keeps_axes(text, r, code);
    });
    return second;
}

// The first inverted operator of a centric group, its translation dropped when it is a
// lattice translation of the new cell.
void append_inversion_generator(const Transformation& t, const Symmetry_Group_Type& group, const Vec3<float>& origin,
                                char letter, const Translation_Window& window, std::vector<std::string>& generators) {
    if (!(group.Centric_Code == 0 || group.Centric_Code == 2) || std::size_t(group.Num_Ops) >= group.SYMOP.size() ||
        generators.size() >= Similar_Max_Generators)
        return;
    const Symmetry_Operator_Type& inversion = group.SYMOP[std::size_t(group.Num_Ops)];
    Vec3<float> shift = transformed_translation(t, inversion.Rotation, inversion.Translation, origin);
    if (Is_Lattice_Translation(shift, std::string(1, letter))) shift = Vec3<float>{};
    if (!window.accepts(shift)) return;
    std::string text;
    Operator_Text_From_Matrix(inversion.Rotation, shift, text, Similar_Generator_Length);
    generators.push_back(text);
}

// Builds the group, dropping the last generator while the group holds a translation that is
// not one of its lattice.
void build_without_stray_translations(std::vector<std::string>& generators, Symmetry_Group_Type& result) {
    for (;;) {
        Set_SpaceGroup("", result, std::span<const std::string>(generators), int(generators.size()), "GEN");
        bool stray = false;
        const int m = std::min(result.Multiplicity, int(result.SYMOP.size()));
        for (int i = 0; i < m && !stray; ++i) {
            const Symmetry_Operator_Type& op = result.SYMOP[std::size_t(i)];
            std::string symbol;
            Symmetry_Element_Symbol(op.Rotation, op.Translation, symbol);
            const std::size_t at = symbol.find_first_not_of(' ');
            stray = at != std::string::npos && symbol[at] == 't' &&
                    !Is_Lattice_Translation(op.Translation, result.Lattice_Type);
        }
        if (!stray || generators.empty()) break;
        generators.pop_back();
    }
}

// Translations of the tabulated setting changes are multiples of 1/24 (1/8 and 1/3 occur).
constexpr int Setting_Denominator = 24;

// Whole cells of the setting `to` along each of its axes that make a lattice translation of
// the group's standard setting: 1 when the unit step along the axis is one (every change of
// determinant 1, and the changes to primitive cells), more when the setting's cell is not a
// cell of the lattice. The change to a rhombohedral group's "ZA" setting (y,-x+y,3z) has a
// third of c as its third axis, so only three steps along it are a lattice translation;
// reducing such a translation into [0, 1) would give an operator that is not in the group.
std::array<int, 3> lattice_periods(const Symmetry_Group_Type& group, const Exact_Operator& to) {
    const Mat3<int>& m = to.Rotation;
    const int det = Rotation_Determinant(m);
    std::array<int, 3> periods{1, 1, 1};
    if (det == 1 || det == -1 || det == 0) return periods;
    // Column i of M^-1 is the standard-setting step of axis i: adj(M) column i over det.
    auto cofactor = [&](int r, int c) {
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        return m[std::size_t(r1)][std::size_t(c1)] * m[std::size_t(r2)][std::size_t(c2)] -
               m[std::size_t(r1)][std::size_t(c2)] * m[std::size_t(r2)][std::size_t(c1)];
    };
    std::vector<Exact_Translation> centring;  // in 24ths
    const int points = std::clamp(group.Num_Lattice_Points, 1, int(group.Centring_Vectors.size()));
    for (int c = 0; c < points && c < int(group.Centring_Vectors.size()); ++c) {
        Exact_Translation v{};
        for (std::size_t r = 0; r < 3; ++r)
            v[r] = int(Nearest_Numerator(group.Centring_Vectors[std::size_t(c)][r], Setting_Denominator));
        centring.push_back(v);
    }
    if (centring.empty()) centring.push_back(Exact_Translation{0, 0, 0});
    const int limit = det < 0 ? -det : det;
    for (int axis = 0; axis < 3; ++axis) {
        // Step n along the axis: n adj(M)[., axis] / det, in 24ths when it is a lattice vector.
        for (int n = 1; n <= limit; ++n) {
            bool lattice = false;
            for (const Exact_Translation& c : centring) {
                bool whole = true;
                for (int r = 0; r < 3 && whole; ++r) {
                    // adj(M)[r][axis] is the cofactor of element (axis, r).
                    const long num = long(n) * cofactor(axis, r) * Setting_Denominator - long(c[std::size_t(r)]) * det;
                    whole = num % (long(det) * Setting_Denominator) == 0;
                }
                if (whole) { lattice = true; break; }
            }
            if (lattice) { periods[std::size_t(axis)] = n; break; }
        }
    }
    return periods;
}

// A setting on a primitive cell of a centred group (the "BC" cells) makes the centring copies
// of an operator one operator: each is listed as many times as the lattice has points. Changed
// from there to a cell on which the centring is not whole, the copies are made again: copy k of
// each operator gets the centring vector k (the record's, on the standard axes) turned to the
// new axes, in the order the constructor lists them (centring vector by centring vector). A
// list of any other make is left as it is.
void restore_centring_copies(const Symmetry_Group_Type& group, const Exact_Operator& to,
                             const std::array<int, 3>& periods, std::vector<Symmetry_Operator_Type>& changed) {
    const std::size_t points = std::size_t(std::max(group.Num_Lattice_Points, 0));
    if (points < 2 || group.Centring_Vectors.size() < points || changed.size() % points != 0) return;
    const std::size_t block = changed.size() / points;
    const auto same = [](const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b) {
        return a.Rotation == b.Rotation && std::fabs(a.Translation[0] - b.Translation[0]) < 1e-4f &&
               std::fabs(a.Translation[1] - b.Translation[1]) < 1e-4f &&
               std::fabs(a.Translation[2] - b.Translation[2]) < 1e-4f;
    };
    // Collapsed: copy k of operator j equals operator j, and the first block holds no repeats.
    for (std::size_t k = 1; k < points; ++k)
        for (std::size_t j = 0; j < block; ++j)
            if (!same(changed[k * block + j], changed[j])) return;
    for (std::size_t j = 0; j < block; ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (same(changed[i], changed[j])) return;
    // The centring vectors on the new axes, in 24ths; a cell on which they are whole keeps the
    // operators as one.
    std::vector<std::array<long, 3>> shifts(points);
    bool whole = true;
    for (std::size_t k = 0; k < points; ++k)
        for (std::size_t r = 0; r < 3; ++r) {
            double v = 0.0;
            for (std::size_t c = 0; c < 3; ++c)
                v += double(to.Rotation[r][c]) * double(group.Centring_Vectors[k][c]);
            shifts[k][r] = std::lround(24.0 * v);
            whole = whole && shifts[k][r] % (24L * periods[r]) == 0;
        }
    if (whole) return;
    for (std::size_t k = 1; k < points; ++k)
        for (std::size_t j = 0; j < block; ++j) {
            Symmetry_Operator_Type& copy = changed[k * block + j];
            for (std::size_t r = 0; r < 3; ++r) {
                const long period = 24L * periods[r];
                const long t = std::lround(24.0 * double(changed[j].Translation[r])) + shifts[k][r];
                copy.Translation[r] = float(((t % period) + period) % period) / 24.0f;
            }
        }
}

// The group in the setting `to` (x' = T x from the standard setting) when `changed` holds its
// operators on the new axes with translations in [0, 1): the lattice translations of the
// standard cell (`standard`, 0,0,0 first) turned to the new axes and reduced into the new cell
// are the new centring vectors, one operator of each class modulo them is kept in the order
// listed, and the list is made again as the constructor makes it, centring vector by centring
// vector. A change to a primitive cell of a centred group thus lists each operator once on a P
// lattice, and the way back makes the centring copies again; the lattice fields follow.
void regroup_on_new_lattice(Symmetry_Group_Type& group, const std::vector<Vec3<float>>& standard,
                            const Exact_Operator& to, std::vector<Symmetry_Operator_Type>& changed) {
    using Twentyfourths = std::array<long, 3>;
    const auto reduce = [](long v) { return ((v % 24L) + 24L) % 24L; };
    std::vector<Twentyfourths> vectors;
    for (const Vec3<float>& c : standard) {
        Twentyfourths v{};
        for (std::size_t r = 0; r < 3; ++r) {
            long sum = 0;
            for (std::size_t k = 0; k < 3; ++k) sum += long(to.Rotation[r][k]) * std::lround(24.0 * double(c[k]));
            v[r] = reduce(sum);
        }
        if (std::find(vectors.begin(), vectors.end(), v) == vectors.end()) vectors.push_back(v);
    }
    if (vectors.empty() || vectors.size() > std::size_t(Max_Centring_Vectors)) return;
    const auto in_24ths = [&](const Symmetry_Operator_Type& op) {
        Twentyfourths t{};
        for (std::size_t r = 0; r < 3; ++r) t[r] = reduce(std::lround(24.0 * double(op.Translation[r])));
        return t;
    };
    std::vector<Symmetry_Operator_Type> kept;
    for (const Symmetry_Operator_Type& op : changed) {
        const Twentyfourths t = in_24ths(op);
        bool listed = false;
        for (const Symmetry_Operator_Type& k : kept) {
            if (k.Rotation != op.Rotation) continue;
            const Twentyfourths u = in_24ths(k);
            for (const Twentyfourths& v : vectors)
                if (reduce(t[0] - u[0] - v[0]) == 0 && reduce(t[1] - u[1] - v[1]) == 0 &&
                    reduce(t[2] - u[2] - v[2]) == 0) {
                    listed = true;
                    break;
                }
            if (listed) break;
        }
        if (!listed) kept.push_back(op);
    }
    changed.clear();
    for (const Twentyfourths& v : vectors)
        for (const Symmetry_Operator_Type& op : kept) {
            Symmetry_Operator_Type copy = op;
            const Twentyfourths t = in_24ths(op);
            for (std::size_t r = 0; r < 3; ++r) copy.Translation[r] = float(reduce(t[r] + v[r])) / 24.0f;
            changed.push_back(copy);
        }
    if (vectors.size() == std::size_t(std::max(group.Num_Lattice_Points, 1)) &&
        changed.size() == std::size_t(std::max(group.Multiplicity, 0)))
        return;  // the same lattice: the record's lattice fields stand

    std::array<Vec3<float>, Max_Centring_Vectors> list{};
    int count = 0;
    for (std::size_t k = 1; k < vectors.size(); ++k)
        list[std::size_t(count++)] = {float(vectors[k][0]) / 24.0f, float(vectors[k][1]) / 24.0f,
                                      float(vectors[k][2]) / 24.0f};
    char letter = 'P';
    Lattice_From_Centring_Vectors(count, list, letter);
    Clear_Space_Group_Error();
    Lattice_From_Symbol(std::string(1, letter), count, std::span<const Vec3<float>>(list.data(), std::size_t(count)));
    Clear_Space_Group_Error();
    group.Lattice_Type = std::string(1, letter);
    group.Lattice_Symbol = (group.Lattice_Symbol.empty() ? std::string(" ") : group.Lattice_Symbol.substr(0, 1)) + letter;
    group.Centring_Text = std::string(Centring_Texts[std::size_t(std::clamp(Working_Lattice.Index, 0, 8))]);
    group.Num_Lattice_Points = int(vectors.size());
    group.Centring_Vectors.assign(std::size_t(group.Num_Lattice_Points), Vec3<float>{});
    for (std::size_t k = 1; k < vectors.size(); ++k) group.Centring_Vectors[k] = list[k - 1];
    group.Multiplicity = int(changed.size());
    group.SYMOP.resize(changed.size());
    group.SYMOPSYMB.resize(changed.size());
}

// The lattice points (0,0,0 first) of the group's standard setting: the record's when it is in
// that setting (from_standard), else those of the lattice letter of its number's first row of
// the settings table. Empty, with the error pair set, when the number has no row.
std::vector<Vec3<float>> standard_lattice_points(const Symmetry_Group_Type& group, bool from_standard) {
    std::vector<Vec3<float>> points;
    if (from_standard) {
        const std::size_t n = std::min(std::size_t(std::max(group.Num_Lattice_Points, 1)), group.Centring_Vectors.size());
        points.assign(group.Centring_Vectors.begin(), group.Centring_Vectors.begin() + long(n));
    } else {
        LTMD_Group_Symbols_Data::Fill_Group_Settings_Table_When_Needed();
        const auto& table = LTMD_Group_Symbols_Data::SPGR_INFO;
        const auto row = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.IT_Number == group.IT_Number; });
        if (row == table.end()) {
            Set_Space_Group_Error(" Space Group Not Defined...");
            return points;
        }
        Lattice_From_Symbol(row->HM_Symbol);
        if (Space_Group_Error) return points;
        points.assign(Working_Lattice.Vectors.begin(), Working_Lattice.Vectors.begin() + Working_Lattice.Num_Points);
    }
    if (points.empty()) points.push_back(Vec3<float>{});
    return points;
}

// Each operator S of the group in the basis `to` when it is given in the basis `from` (both as
// changes from the standard setting), rotation integral and translation rounded to 1/24 and
// reduced by whole lattice translations of the new setting (into [0, 1) where a cell step is
// one); false (error pair set) when a rotation does not come out integral. Where every cell
// step of the new setting is a lattice translation, the list and the record's lattice are made
// again on the new lattice from the lattice points of the standard cell (regroup_on_new_lattice;
// from_standard: the record is in the standard setting); otherwise the centring copies that a
// primitive cell made one are restored.
bool changed_operators(Symmetry_Group_Type& group, const Exact_Operator& from, const Exact_Operator& to,
                       bool from_standard, std::vector<Symmetry_Operator_Type>& changed) {
    const std::array<int, 3> periods = lattice_periods(group, to);
    const int m = std::min(group.Multiplicity, int(group.SYMOP.size()));
    changed.assign(std::size_t(std::max(m, 0)), Symmetry_Operator_Type{});
    for (int i = 0; i < m; ++i) {
        Exact_Operator e;
        if (!Changed_Basis(To_Exact_Operator(group.SYMOP[std::size_t(i)], Setting_Denominator), from, to, e)) {
            Set_Space_Group_Error(" The setting change gives a non-integral rotation for operator " +
                                  std::to_string(i + 1));
            return false;
        }
        Symmetry_Operator_Type& out = changed[std::size_t(i)];
        out.Rotation = e.Rotation;
        for (std::size_t r = 0; r < 3; ++r) {
            const long twentyfourths = Nearest_Integer(long(Setting_Denominator) * e.Translation[r], e.Denominator);
            const long period = 24L * periods[r];
            out.Translation[r] = float(((twentyfourths % period) + period) % period) / 24.0f;
        }
    }
    if (periods != std::array<int, 3>{1, 1, 1}) {
        restore_centring_copies(group, to, periods, changed);
        return true;
    }
    const std::vector<Vec3<float>> standard = standard_lattice_points(group, from_standard);
    if (Space_Group_Error) return false;
    regroup_on_new_lattice(group, standard, to, changed);
    return true;
}

}  // namespace

void Setting_Change_Text(const Mat3<float>& matrix, const Vec3<float>& origin, std::string& text,
                         std::optional<std::string_view> convention, std::size_t length) {
    // Rows of T are the new basis vectors in terms of the old ones.
    const Mat3<float> t = it_convention(convention) ? transpose(matrix) : matrix;
    std::string s;
    Operator_Text_From_Real_Matrix(t, Vec3<float>{}, s);
    const std::size_t i1 = s.find(',');
    if (i1 != std::string::npos) s = "a'=" + s.substr(0, i1 + 1) + " b'=" + s.substr(i1 + 1);
    const std::size_t i2 = s.rfind(',');
    if (i2 != std::string::npos) s = s.substr(0, i2 + 1) + " c'=" + s.substr(i2 + 1);
    s = std::string(Trim_Right(s));
    for (char& c : s) {
        if (c == 'x') c = 'a';
        else if (c == 'y') c = 'b';
        else if (c == 'z') c = 'c';
    }
    std::string shift;
    LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24(origin, shift, 22);
    s += "  -> Origin: " + std::string(Trim_Right(shift));
    text = cut(s, length);
}

void Setting_Change_NonConv(const Mat3<float>& matrix, const Vec3<float>& origin, const Symmetry_Group_Type& group,
                            Real_Symmetry_Group_Type& result, std::optional<std::string_view> convention) {
    result = Real_Symmetry_Group_Type{};
    Clear_Space_Group_Error();
    // A record that was never built (or whose build failed) has nothing to transform; the
    // operator texts below assume at least the identity.
    if (std::min(group.Num_Ops, int(group.SYMOP.size())) < 1) {
        Set_Space_Group_Error(" The group has no symmetry operators: Setting_Change_NonConv");
        return;
    }

    std::string work;
    Setting_Change_Text(matrix, origin, work, convention, 180);
    const std::string compact = LTMD_Text_Utilities::Remove_Blanks(group.HM_Symbol);
    const float det = LTMD_Vector_Geometry::Determinant_3x3_Real(matrix);
    work = std::string(Trim_Right(work)) + " det: " + runtime::Format("(f6.2)", det);
    const Transformation t = transformation(matrix, convention);
    const Mat3<float> unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const bool identity = LTMD_Numerics::Real_Matrices_Equal(t.P, unit, 3);
    if (t.singular) {
        Set_Space_Group_Error("Inversion Matrix Failed on: Setting_Change_NonConv");
        return;
    }
    if (refuse_large_cell(det, group)) return;

    // Lattice translations of the new cell and its lattice.
    std::array<Vec3<float>, Max_Centring_Vectors> list{};
    int count = 0;
    collect_lattice_points(t, group, det > 1.0f ? int(std::lround(det)) : 0, list, count);
    char letter = 'P';
    Lattice_From_Centring_Vectors(count, list, letter);
    if (Space_Group_Error) return;  // a lattice of more points than a record holds
    Lattice_From_Symbol(std::string(1, letter), count, std::span<const Vec3<float>>(list.data(), std::size_t(count)));
    const Working_Lattice_Type lattice = Working_Lattice;
    result.Lattice_Type = std::string(1, letter);
    result.Lattice_Symbol = (group.Lattice_Symbol.empty() ? std::string(" ") : group.Lattice_Symbol.substr(0, 1)) + letter;

    const std::vector<Real_Symmetry_Operator_Type> reduced = transformed_reduced_operators(t, group, origin);
    result.Num_Ops = int(reduced.size());
    centre_in_new_cell(t, group, origin, result);
    const bool centric_result = result.Centric_Code == 0 || result.Centric_Code == 2;

    const int n = std::max(lattice.Num_Points, 1);
    result.Num_Lattice_Points = n;
    result.Centring_Vectors.assign(lattice.Vectors.begin(), lattice.Vectors.begin() + n);
    result.Multiplicity = result.Num_Ops * n * (centric_result ? 2 : 1);
    result.SYMOP = reduced;
    result.SYMOP.reserve(std::size_t(result.Multiplicity));

    result.Crystal_System = group.Crystal_System;
    result.IT_Number = group.IT_Number;
    result.Laue_Class = group.Laue_Class;
    result.Point_Group = group.Point_Group;
    result.Num_Gen = group.Num_Gen;
    result.Setting_Text = cut(work, Setting_Text_Length);
    result.Centring_Text = std::string(Centring_Texts[std::size_t(std::clamp(lattice.Index, 0, 8))]);
    result.Centrosymmetry_Text = centric_result ? "Centric, -1 at " + triplet_upto24(result.Centre) : "Acentric";
    expand_real_operators(result, centric_result);

    result.Hall_Symbol = cut("From:" + std::string(Trim_Right(group.Hall_Symbol)), Hall_Symbol_Length);
    if (identity)
        result.HM_Symbol = cut(compact, HM_Symbol_Length);
    else if (group.IT_Number == 0)
        result.HM_Symbol = cut("From:" + std::string(Trim_Right(compact)), HM_Symbol_Length);
    else
        result.HM_Symbol = cut("From:" + std::string(Trim_Right(group.HM_Symbol)), HM_Symbol_Length);
    real_group_generalised_hall(result, letter);
}

void similar_SG(const Mat3<float>& matrix, const Vec3<float>& origin, const Symmetry_Group_Type& group,
                Symmetry_Group_Type& result, std::optional<std::string_view> convention,
                std::optional<std::string_view> lattice_letter) {
    result = Symmetry_Group_Type{};
    Clear_Space_Group_Error();
    std::string change;
    Setting_Change_Text(matrix, origin, change, convention, 80);
    const std::string compact = LTMD_Text_Utilities::Remove_Blanks(group.HM_Symbol);

    // The determinant is rounded to the nearest integer: truncation would turn a determinant
    // computed as 1.9999 into 1 and miss the new lattice points.
    const float det = LTMD_Vector_Geometry::Determinant_3x3_Real(matrix);
    const int idet = int(std::lround(det));
    const Transformation t = transformation(matrix, convention);
    if (t.singular) {
        Set_Space_Group_Error("Inversion Matrix Failed on: similar_SG");
        return;
    }
    if (!lattice_letter && refuse_large_cell(det, group)) return;

    std::vector<Vec3<float>> extra;
    const char letter = new_cell_letter(t, group, idet, lattice_letter, extra);
    if (Space_Group_Error) return;  // a lattice of more points than a record holds
    std::vector<std::string> generators = Centring_Generator_Texts(letter);
    append_transformed_generators(t, group, origin, letter, generators);
    const Translation_Window second = filter_generators_by_system(generators, letter);
    append_inversion_generator(t, group, origin, letter, second, generators);
    // The lattice points the letter does not name, as pure translations (after the filters,
    // whose windows are for the operators' own translations: 1/3 of a tripled cell is none).
    for (const Vec3<float>& v : extra) {
        if (generators.size() >= Similar_Max_Generators) break;
        std::string text;
        Operator_Text_From_Matrix(Identity_Rotation, v, text, Similar_Generator_Length);
        generators.push_back(text);
    }
    build_without_stray_translations(generators, result);

    result.HM_Symbol = cut("From(" + compact + ")" + (lattice_letter ? " Lat:" + std::string(*lattice_letter) : ""),
                           HM_Symbol_Length);
    Hall_Symbol_From_Operators(result);
    result.Setting_Text = change;
}

void Invert_Symmetry_Operator(const Mat3<int>& rotation, const Vec3<float>& translation, Mat3<int>& inverse_rotation,
                              Vec3<float>& inverse_translation) {
    Clear_Space_Group_Error();
    inverse_rotation = Mat3<int>{};
    inverse_translation = Vec3<float>{};
    // Adjugate over the integer determinant, in double precision: the translation is any real.
    const int det = Rotation_Determinant(rotation);
    if (det == 0) {
        Set_Space_Group_Error("Inversion Matrix Failed");
        return;
    }
    const Mat3<int> adjugate = LTMD_Vector_Geometry::Adjugate_3x3_Integer(rotation);
    std::array<std::array<double, 3>, 3> inverse{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) inverse[i][j] = double(adjugate[i][j]) / double(det);
    for (std::size_t i = 0; i < 3; ++i) {
        double s = 0.0;
        for (std::size_t k = 0; k < 3; ++k) s += inverse[i][k] * double(translation[k]);
        for (std::size_t j = 0; j < 3; ++j) inverse_rotation[i][j] = int(std::lround(inverse[i][j]));
        inverse_translation[i] = float(-s);
    }
}

// Each operator S becomes L S L^-1, L being the change from the first setting to the second
// (x' = T_X x for IT to X, so L = T_Y T_X^-1 from X to Y). The tabulated changes to primitive
// cells of centred groups have determinants 2 to 4, whose inverses are not integer matrices:
// the change is computed exactly and only the final translation rounded to 1/24.
void Change_Setting_By_Code(std::string_view from, std::string_view to, Symmetry_Group_Type& group,
                            std::string& text1, std::string& text2) {
    Clear_Space_Group_Error();
    LTMD_Group_Symbols_Data::Fill_Setting_Transformations_Table_When_Needed();
    text1.clear();
    text2.clear();
    std::string f(Trim_Right(from)), t(Trim_Right(to));
    LTMD_Text_Utilities::Upper_Case_In_Place(f);
    LTMD_Text_Utilities::Upper_Case_In_Place(t);
    if (f.empty() || t.empty()) {
        Set_Space_Group_Error(" Blank Option");
        return;
    }
    if (group.IT_Number < 1 || group.IT_Number > 230 ||
        LTMD_Group_Symbols_Data::Setting_Transformations_Table.size() < std::size_t(group.IT_Number)) {
        Set_Space_Group_Error(" Space Group Not Defined...");
        return;
    }
    const Setting_Code cf = setting_code(f), ct = setting_code(t);
    if (cf == Setting_Code::Unknown || ct == Setting_Code::Unknown) {
        Set_Space_Group_Error(" Unknown setting code: " + (cf == Setting_Code::Unknown ? f : t) +
                              " (IT, ML, KO, BC or ZA)");
        return;
    }
    group.Setting_Text = "Changed from " + f + " to " + t;
    if (cf == ct) return;

    // T_X as an exact operator; the table text read last goes to text1.
    auto read_change = [&](Setting_Code code, Exact_Operator& change) {
        const std::string text = table_transformation(group.IT_Number, code);
        text1 = cut(text, 35);
        Symmetry_Operator_Type op;
        Read_Operator_Text(text, 1, op.Rotation, &op.Translation);
        Clear_Space_Group_Error();
        change = To_Exact_Operator(op, Setting_Denominator);
        if (Determinant(change) != 0) return true;
        Set_Space_Group_Error("Inversion Matrix Failed");
        return false;
    };
    Exact_Operator change_from = Exact_Identity(Setting_Denominator), change_to = Exact_Identity(Setting_Denominator);
    if (cf != Setting_Code::IT && !read_change(cf, change_from)) return;
    if (ct != Setting_Code::IT && !read_change(ct, change_to)) return;

    std::vector<Symmetry_Operator_Type> changed;
    if (!changed_operators(group, change_from, change_to, cf == Setting_Code::IT, changed)) return;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        group.SYMOP[i] = changed[i];
        if (i < group.SYMOPSYMB.size())
            Operator_Text_From_Matrix(changed[i].Rotation, changed[i].Translation, group.SYMOPSYMB[i],
                                      Operator_Text_Length);
    }
}

void Copy_Real_Group_To_Symmetry_Group(const Real_Symmetry_Group_Type& source, Symmetry_Group_Type& target) {
    target = Symmetry_Group_Type{};
    Clear_Space_Group_Error();
    for (const Real_Symmetry_Operator_Type& op : source.SYMOP) {
        for (const auto& row : op.Rotation)
            for (float e : row) {
                // Every element within 0.005 of an integer, whatever its size: 1.5 is as
                // fractional as 0.5 (and a NaN or infinity is no element at all).
                const float off = 100.0f * std::fabs(e - std::round(e));
                if (!(off <= 0.5f)) {
                    Set_Space_Group_Error("No copy was possible for SpgN to Spg ");
                    return;
                }
            }
    }
    target.IT_Number = source.IT_Number;
    target.HM_Symbol = source.HM_Symbol;
    target.Hall_Symbol = source.Hall_Symbol;
    target.Generalised_Hall = source.Generalised_Hall;
    target.Crystal_System = source.Crystal_System;
    target.Laue_Class = source.Laue_Class;
    target.Point_Group = source.Point_Group;
    target.Setting_Choice = source.Setting_Choice;
    target.Setting_Text = source.Setting_Text;
    target.Lattice_Type = source.Lattice_Type;
    target.Lattice_Symbol = source.Lattice_Symbol;
    target.Num_Lattice_Points = source.Num_Lattice_Points;
    target.Centring_Text = source.Centring_Text;
    target.Centrosymmetry_Text = source.Centrosymmetry_Text;
    target.Centric_Code = source.Centric_Code;
    target.Centre = source.Centre;
    target.Num_Ops = source.Num_Ops;
    target.Multiplicity = source.Multiplicity;
    target.Num_Gen = source.Num_Gen;

    if (!source.Centring_Vectors.empty()) {
        target.Centring_Vectors.assign(std::size_t(std::max(source.Num_Lattice_Points, 0)), Vec3<float>{});
        const std::size_t n = std::min(target.Centring_Vectors.size(), source.Centring_Vectors.size());
        std::copy_n(source.Centring_Vectors.begin(), n, target.Centring_Vectors.begin());
    }
    const std::size_t m = std::size_t(std::max(source.Multiplicity, 0));
    target.SYMOPSYMB.assign(m, std::string());
    std::copy_n(source.SYMOPSYMB.begin(), std::min(m, source.SYMOPSYMB.size()), target.SYMOPSYMB.begin());
    target.SYMOP.assign(m, Symmetry_Operator_Type{});
    for (std::size_t i = 0; i < std::min(m, source.SYMOP.size()); ++i) {
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c)
                target.SYMOP[i].Rotation[r][c] = int(std::lround(source.SYMOP[i].Rotation[r][c]));
        target.SYMOP[i].Translation = source.SYMOP[i].Translation;
    }
}

}  // namespace LTMD_Space_Group_Operations
