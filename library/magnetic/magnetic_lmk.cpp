// Reader of the magnetic block of keyword files.
#include "library/magnetic/magnetic_lmk.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/maths/finite_reads.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_magnetic.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

using LTMD_Atom_Lists::Magnetic_Atom_Type;
using LTMD_Atom_Lists::Magnetic_Site_List_Type;
using LTMD_Structure_Files::File_Lines_List;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
namespace SG = LTMD_Space_Group_Operations;

// The limit covers what work() hands to keyword tests and value reads, so values past character
// 132 of a line are not seen. Texts taken through raw(), such as the model name, the Shubnikov
// symbol and the matom line, are not cut here.
constexpr std::size_t Working_Length = 132;

// The text compared with keywords: leading blanks removed, lower case, cut to 132 characters.
std::string working_text(std::string_view line) {
    // Leading blanks go first, so that indentation uses none of the 132 characters and the keyword
    // starts at column 1, where the fixed column numbers of the handlers expect it.
    std::string w = LTMD_Text_Utilities::Lower_Case_Copy(Trim_Left(line));
    if (w.size() > Working_Length) w.resize(Working_Length);
    return std::string(Trim_Right(w));
}

// The line as written, leading blanks removed.
std::string raw_text(std::string_view line) { return std::string(Trim_Right(Trim_Left(line))); }

// A prefix test: longer words with the same beginning match too, and a text shorter than the key
// does not match. The order of the tests in keyword_line therefore matters when one key begins
// another.
bool starts(std::string_view text, std::string_view key) { return text.substr(0, key.size()) == key; }

// Expects a text that is already trimmed. A blank line counts as a comment, and the empty test has
// to come before front().
bool is_comment(std::string_view w) { return w.empty() || w.front() == '!' || w.front() == '#'; }

// Characters from 1-based column `column` on (empty past the end).
std::string from_column(std::string_view text, std::size_t column) {
    // The column must be at least 1, as 0 would wrap the unsigned subtraction. For "symm x,y,z"
    // and column 5 the result is " x,y,z", with the blank kept for the caller to trim or read
    // over.
    return column - 1 < text.size() ? std::string(text.substr(column - 1)) : std::string();
}

// The trim follows the cut, so a cut that falls just after a blank leaves no trailing blank in the
// stored text.
std::string cut(std::string_view text, std::size_t length) { return std::string(Trim_Right(text.substr(0, length))); }

std::string number_text(const char* format, int n) { return runtime::Format(format, n); }

// The real after the last comma of an operator text; 0 when there is none or it cannot be read.
float value_after_last_comma(std::string_view text) {
    // "u,v,w, 0.5" gives 0.5. In "u,v,w" the text after the last comma is "w", which is no number,
    // so the result is 0 and a phase may be left out of the operator text.
    const std::size_t k = text.rfind(',');
    if (k == std::string_view::npos) return 0.0f;
    float v = 0.0f;
    if (!LTMD::Read_Finite(text.substr(k + 1), v)) return 0.0f;
    return v;
}

// How many list items a read target takes.
template <class T>
int item_count(const T&) {
    // Targets that are neither std::array nor std::vector land here, among them the fixed-length
    // text targets of the matom line, each worth one list item.
    return 1;
}
template <class T, std::size_t N>
int item_count(const std::array<T, N>&) {
    return int(N);
}
// The size at the time of the call is what counts, so a vector has to be given its final length
// before it is passed to read_numbers. An empty one adds no item.
template <class T>
int item_count(const std::vector<T>& v) {
    return int(v.size());
}

// Whether a list-directed read of `items` values from the text meets a '/'. The list read
// ends at a slash: a fraction such as "1/2" gives its numerator as the value, and a slash
// before the last item leaves the remaining items as they were. Either way the values read
// are not those written, so the line is refused instead.
bool slash_in_values(std::string_view t, int items) {
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '/'; };
    std::size_t p = 0;
    int taken = 0;
    bool after_value = false;
    // The scan ends once enough items are taken, so a slash further on does no harm: with 3 items
    // "0.5 0.5 0 a/b" is accepted, while "1/2" with 1 item is refused at the slash that touches
    // the value.
    while (p < t.size() && taken < items) {
        const char c = t[p];
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        if (c == '/') return true;
        if (c == ',' || c == ';') {
            // A comma straight after a value just closes it; one with no value before it stands
            // for an empty item. "1,,2" therefore counts three items: 1, the empty one and 2.
            if (!after_value) ++taken;  // a null value
            after_value = false;
            ++p;
            continue;
        }
        // A quoted value runs to its closing quote, so blanks, commas and slashes inside it
        // neither end it nor cause a refusal. Without a closing quote it takes the rest of the
        // text.
        std::size_t e = p;
        if (c == '\'' || c == '"') {
            const std::size_t close = t.find(c, p + 1);
            e = close == std::string_view::npos ? t.size() : close + 1;
        }
        while (e < t.size() && !separator(t[e])) ++e;
        const std::string_view value = t.substr(p, e - p);
        // "r*value" or "r*" stands for r items.
        const std::size_t star = value.find('*');
        int count = 1;
        // "3*0.5" counts as three items. At most nine digits are accepted before the star, which
        // keeps std::stoi within the range of int, and a count of 0 is raised to 1.
        if (star != std::string_view::npos && star > 0 && star <= 9 &&
            value.find_first_not_of("0123456789") == star)
            count = std::max(1, std::stoi(std::string(value.substr(0, star))));
        // Capping the count at items keeps a large repeat factor from overflowing the running
        // total; reaching items is all the loop needs to know.
        taken += std::min(count, items);
        if (e < t.size() && t[e] == '/') return true;
        after_value = true;
        p = e;
    }
    return false;
}

// LTMD::Read_Finite of numbers, refusing a line whose values the read would cut at a slash.
template <class... Values>
bool read_numbers(std::string_view text, Values&&... values) {
    // The items of all targets are summed before anything is read, so a line refused for its slash
    // leaves every target as it was.
    if (slash_in_values(text, (item_count(values) + ...))) return false;
    return LTMD::Read_Finite(text, std::forward<Values>(values)...);
}

// One call's state: the records and the place in the block.
struct Block_Reader {
    // The reader works directly on the caller's objects through references, so these must outlive
    // it, and a failure part way leaves in them what was stored so far. domains may be null, in
    // which case keyword_line passes over the magdom lines.
    const File_Lines_List& lines;
    Magnetic_Structure_Record& s;
    Magnetic_Site_List_Type& atoms;
    Magnetic_Domain_Set* domains;
    const std::optional<LTMD_Unit_Cell::Cell_Type>& cell;
    // Filled by read_shubnikov and copied to the caller's group after complete() has succeeded, so
    // a block that fails later does not hand out a group.
    Shubnikov_Group_Record own_group{};

    // 1-based line numbers of the "mag_structure" and "end_mag" lines; keywords are handled
    // strictly between them.
    int start = 0, end = 0;
    int room_ops = 0;      // operators allocated per half (the "symm" lines counted)
    int room_msym = 0;     // magnetic operators allocated per operator
    // Besides being totals, n_ops and n_atoms give the 1-based number of the current operator and
    // atom. The lines that follow a symm or matom line attach to index n_ops - 1 or n_atoms - 1.
    int n_kvec = 0, n_ops = 0, n_msym = 0, n_atoms = 0;
    // kvect_read, magdom_read and icomp_read let one run of their keyword through; once set, later
    // separate runs are skipped by keyword_line.
    bool kvect_read = false, magdom_read = false, icomp_read = false, irreps_seen = false;
    bool shubnikov_read = false;
    // The open flags tie a run to its owner: symm opens basr, and matom opens skp and bfcoef. The
    // first run closes its flag, so a second separate run for the same owner is skipped.
    bool basr_open = false;
    bool skp_open = false, bfcoef_open = false;
    // Shared by skp and bfcoef lines, so the limit applies to both kinds together; read_matom sets
    // it back to 0.
    int sets = 0;          // coefficient sets of the current atom
    int label_counter = 0;
    // run() returns a line number even when its handler fails, so callers of run() look at this
    // flag to tell success from failure.
    bool failed = false;

    // i is 1-based and must lie within the lines held; 0, which next_line returns for "none", must
    // be tested for before the call.
    std::string work(int i) const { return working_text(lines.Line[std::size_t(i - 1)]); }
    std::string raw(int i) const { return raw_text(lines.Line[std::size_t(i - 1)]); }

    // The result is always false, so a handler can set the error and leave with a single return
    // statement.
    bool fail(std::string_view message) {
        Set_Magnetic_Error(message);
        failed = true;
        return false;
    }

    // The next line after i, strictly before the end line, that is not a comment; 0 when none.
    int next_line(int i) const {
        // Stopping before end keeps a run from taking in the "end_mag" line. As lines are numbered
        // from 1, 0 is free to mean that nothing was found.
        for (int j = i + 1; j < end; ++j)
            if (!is_comment(work(j))) return j;
        return 0;
    }

    // Runs of lines of one keyword: the handler reads line i; the run goes on over the
    // following non-comment lines that begin with the keyword. Returns the last line taken.
    template <class F>
    int run(int i, std::string_view key, F&& handle) {
        // The first line is handled without testing its keyword, which the caller has already
        // done. On failure the line reached is returned, and the caller must check failed before
        // it trusts the position.
        if (!handle(i)) return i;
        int last_taken = i;
        for (int j = next_line(i); j != 0 && starts(work(j), key); j = next_line(j)) {
            if (!handle(j)) return j;
            last_taken = j;
        }
        return last_taken;
    }

    void count_block();
    bool keyword_line(int& i);
    bool read_model_name(int i);
    bool read_field(const std::string& w);
    bool read_lattice(const std::string& w);
    bool read_kvectors(int& i);
    bool read_irreps(const std::string& w);
    bool read_icomp(int& i);
    bool read_shubnikov(int i);
    bool read_symm(int& i);
    bool read_matom(int i);
    bool read_chi(const std::string& w);
    bool read_bfcoef_run(int& i);
    bool read_basr_run(int& i);
    bool read_domain(int i);
    bool read_fourier(int i);
    bool read_bfcoef(int i);
    bool read_basr(int& i, int r);
    bool complete();
    bool induced_operators();
};

// Sizes the operator arrays before any keyword is read, because read_symm writes by index and does
// not grow them. The room for magnetic operators comes from the msym lines directly after the
// first symm line. For symm, msym, msym, symm, msym the results are room_ops 2 and room_msym 2.
void Block_Reader::count_block() {
    int n_symm = 0;
    int msym_count = 0;
    bool counting = false, counted = false;
    for (int i = start; i <= end; ++i) {
        const std::string w = work(i);
        if (starts(w, "symm")) {
            ++n_symm;
            // A later symm line restarts the count when the previous one had reached the maximum;
            // otherwise the first count stands.
            counting = !counted || msym_count == Max_Lmk_Magnetic_Ops;
            if (counting) {
                counted = true;
                msym_count = 0;
            }
            continue;
        }
        if (counting && starts(w, "msym") && msym_count < Max_Lmk_Magnetic_Ops) {
            ++msym_count;
            continue;
        }
        // Any other line ends the count, blank and comment lines included.
        counting = false;
    }
    room_ops = n_symm;
    room_msym = msym_count;
    // Twice the number of symm lines: the first half takes the operators as read, the second half
    // their products with the centre, which complete() writes at n_ops + l.
    s.Operator_Texts.assign(std::size_t(2 * n_symm), std::string());
    s.Operators.assign(std::size_t(2 * n_symm), Symmetry_Operator_Type{});
    // With no msym lines counted the magnetic arrays are not sized here, and read_symm refuses an
    // msym line before it would index them.
    if (room_msym > 0) {
        s.Magnetic_Operator_Texts.assign(std::size_t(2 * n_symm), std::vector<std::string>(std::size_t(room_msym)));
        s.Magnetic_Operators.assign(std::size_t(2 * n_symm),
                                    std::vector<Magnetic_Operator_Type>(std::size_t(room_msym)));
    }
}

bool Block_Reader::read_domain(int i) {
    Magnetic_Domain_Set& d = *domains;
    // The caller has already set domain 1 to the identity. The first magdom line replaces that
    // default, and each later one is appended, so three lines give domains 1, 2 and 3.
    const int k = magdom_read ? d.Num_Domains + 1 : 1;
    if (k > Max_Magnetic_Domains) return fail(" Too many magnetic S-domains, the maximum allowed is 24! ");
    const std::size_t kk = std::size_t(k - 1);
    const std::string w = work(i);
    if (w.find("twin") != std::string::npos) d.Twin_Domains = true;
    // The colon parts the operator from the populations, so a line without one is refused.
    const std::size_t colon = w.find(':');
    if (colon == std::string::npos) return fail(" Error reading magnetic S-domains");
    float c = 0.0f;
    if (w.find("magdomt") != std::string::npos) {
        // The operator starts after "magdomt" and one blank, at index 8; for plain "magdom" it
        // starts at index 7. The test on colon keeps the unsigned length from wrapping when the
        // colon comes earlier.
        std::string op = colon > 8 ? cut(w.substr(8, colon - 8), 30) : std::string();
        std::vector<int> commas;
        int n = 0;
        LTMD_Text_Utilities::Find_Char_Positions_Unquoted(op, ",", commas, n);
        // Three commas mean that a fourth field, the chirality value, follows the operator; it is
        // read and cut off before the operator is parsed. For "-x,y,z,1" the third comma is at
        // index 6, so c becomes 1 and op becomes "-x,y,z".
        if (n == 3) {
            const std::size_t third = std::size_t(commas[2] - 1);
            float v = 0.0f;
            if (LTMD::Read_Finite(std::string_view(op).substr(third + 1), v)) c = v;
            op.resize(third);
        }
        Vec3<float> t{};
        LTMD_Space_Group_Operations::Read_Operator_Text(op, 1, d.Domain_Matrices[kk], &t, false);
        if (LTMD_Space_Group_Operations::Space_Group_Error)
            return fail(" Error reading magnetic S-domains");
        // The domain keeps the translation its operator gives.
        d.Domain_Translations[kk] = t;
        d.Translation_Domains = true;
    } else {
        const std::string op = colon > 7 ? cut(w.substr(7, colon - 7), 30) : std::string();
        int theta = 0;
        LTMD_Space_Group_Operations::Read_Magnetic_Operator_Text(op, d.Domain_Matrices[kk], theta);
        if (LTMD_Space_Group_Operations::Space_Group_Error)
            return fail(" Error reading magnetic S-domains");
        // In this form the operator text is parsed whole, and the value behind its last comma is
        // picked up separately.
        c = value_after_last_comma(op);
        d.Domain_Translations[kk] = {};
        d.Translation_Domains = false;
    }
    const std::string after = w.substr(colon + 1);
    auto label = [&] {
        ++label_counter;
        return "magdom" + runtime::Format("(i2.2)", label_counter);
    };
    // A positive chirality value asks for two populations, one per chirality; otherwise one is
    // read. "magdom x,y,z,1: 0.5 0.5" stores both values, "magdom x,y,z: 1.0" a single one.
    if (c > 0.001f) {
        d.Chirality_Domains = true;
        if (!read_numbers(after, d.Populations[kk][0], d.Populations[kk][1]))
            return fail(" Error reading magnetic S-domains");
        // The label counter runs on over populations and domains: two chiral domains get magdom01
        // and magdom02, then magdom03 and magdom04.
        d.Population_Labels[kk][0] = label();
        d.Population_Labels[kk][1] = label();
    } else {
        d.Chirality_Domains = false;
        if (!read_numbers(after, d.Populations[kk][0])) return fail(" Error reading magnetic S-domains");
        d.Population_Labels[kk][0] = label();
    }
    // The domain is counted after all its values have been read, so a line that fails does not
    // raise the total.
    d.Num_Domains = k;
    magdom_read = true;
    return true;
}

bool Block_Reader::read_fourier(int i) {
    ++sets;
    if (sets > LTMD_Atom_Lists::Max_Moment_Coefficients) return fail(" Too many Fourier Coefficients, the maximum allowed is 12! ");
    Magnetic_Atom_Type& a = atoms.Atom[std::size_t(n_atoms - 1)];
    int k = 0, j = 0;
    Vec3<float> r{}, im{};
    float phase = 0.0f;
    const std::string rest = from_column(work(i), 4);
    // The order on the line is the propagation vector number, the matrix number, the real
    // components, the imaginary components and the phase. The values start at column 4, right
    // after "skp".
    if (!read_numbers(rest, k, j, r, im, phase))
        return fail(" Error reading Fourier Coefficient #" + number_text("(i3)", sets));
    // The number becomes an index below, so it has to be checked first. Coefficients are stored by
    // propagation vector and not by line order: a second line with the same k replaces the first
    // one's values.
    if (k < 1 || k > Max_Structure_Kvectors)
        return fail(" Propagation vector number out of range (1 to 12) in Fourier Coefficient #" +
                    number_text("(i3)", sets));
    const std::size_t kk = std::size_t(k - 1);
    a.N_Coef = sets;
    a.Imat[kk] = j;
    a.Mphask[kk] = phase;
    // The frame is looked at when the coefficient line is read, so a "spherical" line has to stand
    // before the skp lines it applies to.
    if (s.Coefficient_Frame == "Spherical_Frame") {
        a.Rk_Spher[kk] = r;
        a.Ik_Spher[kk] = im;
        // Without a cell there is nothing to convert with: the crystal components stay 0.
        if (cell) {
            auto crystal = [&](const Vec3<float>& sph, Vec3<float>& out) {
                Vec3<float> v{};
                // The third component is passed ahead of the second, and "D" means that the angles
                // are in degrees. The Cartesian vector is then multiplied by the cell matrix, and
                // each resulting component is scaled by the length of its axis.
                LTMD_Vector_Geometry::Cartesian_From_Spherical(sph[0], sph[2], sph[1], v, "D");
                for (std::size_t p = 0; p < 3; ++p) {
                    float sum = 0.0f;
                    for (std::size_t q = 0; q < 3; ++q) sum += cell->Orth_Cr_cel[p][q] * v[q];
                    out[p] = cell->Lengths[p] * sum;
                }
            };
            crystal(r, a.Rk[kk]);
            crystal(im, a.Ik[kk]);
        }
    } else {
        a.Rk[kk] = r;
        a.Ik[kk] = im;
    }
    return true;
}

bool Block_Reader::read_bfcoef(int i) {
    ++sets;
    if (sets > LTMD_Atom_Lists::Max_Moment_Coefficients) return fail(" Too many sets of Coefficients, the maximum allowed is 12! ");
    Magnetic_Atom_Type& a = atoms.Atom[std::size_t(n_atoms - 1)];
    const std::string message = " Error reading Coefficient of Basis Functions #" + number_text("(i3)", sets);
    const std::string rest = from_column(work(i), 7);
    int k = 0, r = 0;
    // The line is read twice. This first read gives k and the representation number r, which
    // decides how many coefficients to expect; the second starts again from the same text with a
    // vector of that length.
    if (!read_numbers(rest, k, r)) return fail(message);
    if (k < 1 || k > Max_Structure_Kvectors)
        return fail(" Propagation vector number out of range (1 to 12) in Coefficient of Basis Functions #" +
                    number_text("(i3)", sets));
    // r is checked against the representations declared so far, so the "irreps" line must come
    // before any bfcoef line.
    if (r < 1 || r > std::min(s.Num_Irreps, Max_Structure_Irreps))
        return fail(" Irreducible representation number out of range in Coefficient of Basis Functions #" +
                    number_text("(i3)", sets));
    // The sign of the stored number is dropped here. With -3 basis functions n is 3, and the line
    // holds k, r, three coefficients and the phase, six values in all.
    const int n = std::abs(s.Num_Basis_Functions[std::size_t(r - 1)]);
    std::vector<float> c(std::size_t(n), 0.0f);
    float phase = 0.0f;
    if (!read_numbers(rest, k, r, c, phase)) return fail(message);
    const std::size_t kk = std::size_t(k - 1);
    a.N_Coef = sets;
    a.Imat[kk] = r;
    for (int f = 0; f < n; ++f) a.Coef_BasF[kk][std::size_t(f)] = c[std::size_t(f)];
    a.Mphask[kk] = phase;
    return true;
}

bool Block_Reader::read_basr(int& i, int r) {
    // Basis functions belong to the latest symm line, whose 1-based number is n_ops.
    const int l = n_ops;
    const std::string where = number_text("(i3)", r) + " for symmetry operator # " + number_text("(i3)", l);
    if (r > std::min(s.Num_Irreps, Max_Structure_Irreps))
        return fail(" Too many BASR lines: no irreducible representation" + where);
    if (l > Max_Basis_Operators)
        return fail(" Too many symmetry operators with basis functions, the maximum allowed is 48! ");
    const int n = s.Num_Basis_Functions[std::size_t(r - 1)];
    const int m = std::abs(n);
    // Three components for each basis function, one function after the other. The imaginary parts
    // start at 0 and stay so when no basi line is called for.
    std::vector<float> re(std::size_t(3 * m), 0.0f), im(std::size_t(3 * m), 0.0f);
    if (!read_numbers(from_column(work(i), 5), re))
        return fail(" Error reading basis fuctions (BASR) of irrep " + where);
    // A negative number of basis functions marks complex ones, whose imaginary parts stand on a
    // basi line. That line must be the very next one: unlike elsewhere, comment and blank lines
    // are not passed over.
    if (n < 0) {
        const int j = i + 1;
        const std::string w = j < end ? work(j) : std::string();
        if (!starts(w, "basi")) return fail(" Lacking BASI keyword of irrep " + where);
        if (!read_numbers(from_column(w, 5), im))
            return fail(" Error reading basis fuctions (BASI) of irrep " + where);
        // Moves the caller on to the basi line, so that its search for the next basr line starts
        // after it.
        i = j;
    }
    auto& bf = s.Basis_Functions[std::size_t(r - 1)][std::size_t(l - 1)];
    // The flat list is split by function, then by component: the second component of the second
    // function (f = 1, c = 1) is entry 4.
    for (int f = 0; f < m; ++f)
        for (int c = 0; c < 3; ++c)
            bf[std::size_t(f)][std::size_t(c)] = {re[std::size_t(3 * f + c)], im[std::size_t(3 * f + c)]};
    return true;
}

// "magmod": the model name, as written (case and every word kept); a quoted name loses its
// quotes.
bool Block_Reader::read_model_name(int i) {
    std::string name(Trim_Left(from_column(raw(i), 8)));
    if (!name.empty() && (name.front() == '\'' || name.front() == '"')) {
        // The read writes into name, so the source text has to be a separate copy.
        const std::string quoted = name;
        if (!LTMD::Read_Finite(quoted, runtime::Fixed(name, int(Model_Name_Length))))
            return fail(" Error reading magnetic model name in magnetic phase");
    }
    name = cut(Trim_Left(name), Model_Name_Length);
    if (name.empty()) return fail(" Error reading magnetic model name in magnetic phase");
    s.Model_Name = name;
    return true;
}

// "mag_field": the strength and direction of the applied field.
bool Block_Reader::read_field(const std::string& w) {
    float strength = 0.0f;
    Vec3<float> direction{};
    if (!read_numbers(from_column(w, 10), strength, direction))
        return fail(" Error reading magnetic field in magnetic phase");
    Lmk_Field_Strength = strength;
    atoms.Direction = direction;
    // A field above this threshold makes complete() replace the operators of the block with those
    // of the space group named in the file.
    if (strength > 1.0e-4f) atoms.Option_Set = true;
    return true;
}

// "lattice": the lattice letter, a leading '-' for a centric crystal.
bool Block_Reader::read_lattice(const std::string& w) {
    std::string letter;
    // At most two characters are taken: "-p" gives a centric crystal with letter "P", and "c"
    // gives an acentric one with "C". The emptiness test has to precede the look at the first
    // character.
    if (!LTMD::Read_Finite(from_column(w, 9), runtime::Fixed(letter, 2)) || letter.empty())
        return fail(" Error reading lattice type in magnetic phase");
    letter = std::string(Trim_Left(letter));
    if (letter.front() == '-') {
        // The code 2 makes complete() build the second half of the operators. A lone "-" leaves
        // the letter empty, which complete() treats as a blank.
        s.Crystal_Centric = 2;
        s.Lattice_Letter = LTMD_Text_Utilities::Upper_Case_Copy(letter.substr(1, 1));
    } else {
        s.Crystal_Centric = 1;
        s.Lattice_Letter = LTMD_Text_Utilities::Upper_Case_Copy(letter.substr(0, 1));
    }
    return true;
}

// The run of "kvect" lines from line i.
bool Block_Reader::read_kvectors(int& i) {
    kvect_read = true;
    i = run(i, "kvect", [&](int j) {
        // The limit is tested before the store, since n_kvec is the index of the next free entry.
        if (n_kvec >= Max_Structure_Kvectors) return fail(" Too many propagation vectors, the maximum allowed is 12! ");
        Vec3<float> k{};
        if (!read_numbers(from_column(work(j), 6), k)) return fail(" Error reading propagation vectors");
        s.Kvectors[std::size_t(n_kvec++)] = k;
        return true;
    });
    return !failed;
}

// "irreps": the number of irreducible representations and their numbers of basis functions.
bool Block_Reader::read_irreps(const std::string& w) {
    const std::string rest = from_column(w, 7);
    int n = 0;
    // The count is read first and checked against the limits, since it sets the length of the
    // vector for the second read of the same text.
    if (!read_numbers(rest, n)) return fail(" Error reading number of irreducible representations");
    if (n < 0 || n > Max_Structure_Irreps)
        return fail(" Number of irreducible representations out of range, the maximum allowed is 4! ");
    std::vector<int> nbf(std::size_t(n), 0);
    if (!read_numbers(rest, n, nbf))
        return fail(" Error reading number of basis functions of irreducible representations");
    s.Num_Irreps = n;
    for (int r = 0; r < n; ++r) {
        // The numbers may be negative, the sign marking complex basis functions, so the limit
        // applies to the absolute value while the signed number is stored.
        if (std::abs(nbf[std::size_t(r)]) > Max_Basis_Functions)
            return fail(" Number of basis functions out of range, the maximum allowed is 12! ");
        s.Num_Basis_Functions[std::size_t(r)] = nbf[std::size_t(r)];
    }
    irreps_seen = true;
    return true;
}

// The run of "icomp" lines from line i, one per irreducible representation.
bool Block_Reader::read_icomp(int& i) {
    icomp_read = true;
    int r = 0;
    i = run(i, "icomp", [&](int j) {
        // r counts the lines of the run, so the first icomp line belongs to the first
        // representation and the second to the next; a line beyond the declared number is refused.
        if (r >= s.Num_Irreps) return fail(" Too many ICOMP lines for the number of irreducible representations");
        const int n = std::abs(s.Num_Basis_Functions[std::size_t(r)]);
        std::vector<int> flags(std::size_t(n), 0);
        if (!read_numbers(from_column(work(j), 6), flags))
            return fail(" Error reading real/imaginary indicators of BF coeff. of irreducible representations");
        for (int f = 0; f < n; ++f) s.Imaginary_Flags[std::size_t(r)][std::size_t(f)] = flags[std::size_t(f)];
        ++r;
        return true;
    });
    return !failed;
}

// "shubnikov": the magnetic group from its symbol.
bool Block_Reader::read_shubnikov(int i) {
    // Clearing first makes sure that an error seen after the call comes from this symbol and not
    // from earlier work.
    SG::Clear_Space_Group_Error();
    Shubnikov_Group_From_Symbol(cut(from_column(raw(i), 10), 30), own_group, s);
    // From here on symm and basr lines are skipped.
    shubnikov_read = true;
    if (Magnetic_Error) {
        failed = true;
        return false;
    }
    // A symbol that names no space group, or whose primes give no magnetic group, leaves every
    // sign +1: the block is refused with the symbol's own message rather than read as the
    // non-magnetic group.
    if (SG::Space_Group_Error) return fail(SG::Space_Group_Error_Message);
    if (own_group.Space_Group.Multiplicity < 1) return fail(" Error reading the Shubnikov symbol");
    return true;
}

// "symm": one operator and the "msym" lines that follow it directly (its magnetic operators).
bool Block_Reader::read_symm(int& i) {
    // room_ops is the number of symm lines counted in the block, and the arrays are sized from it.
    if (n_ops >= room_ops) return fail(" Too many symmetry operators in magnetic phase");
    s.Operator_Texts[std::size_t(n_ops++)] = cut(from_column(work(i), 5), Operator_Text_Length);
    // Each operator may be followed by one run of basr lines.
    basr_open = true;
    int m = 0;
    for (int j = next_line(i); j != 0 && starts(work(j), "msym"); j = next_line(j)) {
        if (m >= room_msym)
            return fail(" Too many magnetic operators (MSYM) for symmetry operator #" + number_text("(i3)", n_ops));
        s.Magnetic_Operator_Texts[std::size_t(n_ops - 1)][std::size_t(m++)] =
            cut(from_column(work(j), 5), Operator_Text_Length);
        // Moves the main loop past the msym line just stored, so that keyword_line does not meet
        // it again.
        i = j;
    }
    // Holds the count of the latest symm line, and complete() parses that many magnetic operators
    // for every operator. The symm lines of a block therefore need the same number of msym lines.
    n_msym = m;
    return true;
}

// "matom": a new magnetic atom.
bool Block_Reader::read_matom(int i) {
    if (n_atoms >= int(atoms.Atom.size())) return fail(" Too many magnetic atoms in magnetic phase");
    // The atom is counted before its values are read, so the error text below gives its 1-based
    // number.
    Magnetic_Atom_Type& a = atoms.Atom[std::size_t(n_atoms++)];
    std::string label, symbol;
    // Read from the raw line, which keeps the letter case of the label and the scattering symbol.
    if (!read_numbers(from_column(raw(i), 6), runtime::Fixed(label, int(LTMD_Atom_Lists::Label_Length)), runtime::Fixed(symbol, 4), a.X, a.Biso,
                           a.Occ))
        return fail(" Error reading magnetic atom #" + number_text("(i4)", n_atoms));
    a.Label = label;
    a.Scatt_Symbol = symbol;
    // The coefficient count starts afresh, and the new atom may take one skp run and one bfcoef
    // run.
    sets = 0;
    skp_open = bfcoef_open = true;
    return true;
}

// "chi": the local susceptibility of the last atom.
bool Block_Reader::read_chi(const std::string& w) {
    if (n_atoms == 0) return fail(" Local Susceptibility given before any magnetic atom");
    Magnetic_Atom_Type& a = atoms.Atom[std::size_t(n_atoms - 1)];
    if (!read_numbers(from_column(w, 4), a.Chi))
        return fail(" Error reading Local Susceptibility Coefficient for atom #" + number_text("(i3)", n_atoms));
    const auto& c = a.Chi;
    // Isotropic means that the first three values agree within 1e-5 and the last three vanish: 0.2
    // 0.2 0.2 0 0 0 gives "isotr", 0.2 0.2 0.3 0 0 0 gives "aniso".
    const bool equal = std::abs(c[0] - c[1]) < 1.0e-5f && std::abs(c[0] - c[2]) < 1.0e-5f;
    const bool diagonal = std::abs(c[3]) + std::abs(c[4]) + std::abs(c[5]) < 1.0e-5f;
    a.Chi_Type = equal && diagonal ? "isotr" : "aniso";
    return true;
}

// The run of "bfcoef" lines from line i.
bool Block_Reader::read_bfcoef_run(int& i) {
    bfcoef_open = false;
    if (!read_bfcoef(i)) return false;
    // The continuation lines, and the line that ends the run, are echoed with their number.
    for (int j = next_line(i); j != 0; j = next_line(j)) {
        const std::string wj = work(j);
        runtime::Write(6, "(i6,a,a)", j, "  -> ", wj);
        // i stays on the last bfcoef line taken, so the line that ends the run is still handled by
        // the main loop.
        if (!starts(wj, "bfcoef")) break;
        if (!read_bfcoef(j)) return false;
        i = j;
    }
    return true;
}

// The run of "basr" lines (each with its "basi" line when needed) from line i.
bool Block_Reader::read_basr_run(int& i) {
    basr_open = false;
    int r = 0;
    int j = i;
    while (true) {
        // The position in the run gives the representation: the first basr line after a symm line
        // belongs to representation 1, the next to 2. read_basr may move j on to a basi line, so
        // the search for the next line goes on from there.
        ++r;
        if (!read_basr(j, r)) return false;
        i = j;
        const int next = next_line(j);
        if (next == 0 || !starts(work(next), "basr")) break;
        j = next;
    }
    return true;
}

// Handles the keyword line i; i may move on to the last line of a run. False on failure.
bool Block_Reader::keyword_line(int& i) {
    const std::string w = work(i);
    if (starts(w, "magmod")) return read_model_name(i);
    if (starts(w, "mag_field")) return read_field(w);
    if (starts(w, "lattice")) return read_lattice(w);
    if (starts(w, "spherical")) {
        s.Coefficient_Frame = "Spherical_Frame";
        // Without a cell the error is set but reading goes on, so the rest of the block is still
        // filled in and the caller has to look at the error pair.
        if (!cell)
            Set_Magnetic_Error(
                " Cell argument is needed when Spherical components are used for Fourier Coefficients!");
        return true;
    }
    if (starts(w, "magcent")) {
        s.Magnetic_Centric = 2;
        return true;
    }
    if (starts(w, "kvect") && !kvect_read) return read_kvectors(i);
    if (starts(w, "magdom") && domains && !magdom_read) {
        i = run(i, "magdom", [&](int j) { return read_domain(j); });
        return !failed;
    }
    if (starts(w, "irreps")) return read_irreps(w);
    if (starts(w, "icomp") && irreps_seen && !icomp_read) return read_icomp(i);
    if (starts(w, "shubnikov")) return read_shubnikov(i);
    if (starts(w, "symm") && !shubnikov_read) return read_symm(i);
    if (starts(w, "matom")) return read_matom(i);
    if (starts(w, "skp") && n_atoms > 0 && skp_open) {
        skp_open = false;
        i = run(i, "skp", [&](int j) { return read_fourier(j); });
        return !failed;
    }
    if (starts(w, "chi")) return read_chi(w);
    if (starts(w, "bfcoef") && n_atoms > 0 && bfcoef_open) return read_bfcoef_run(i);
    if (starts(w, "basr") && basr_open && !shubnikov_read) return read_basr_run(i);
    // Unknown keywords, and known ones whose condition above does not hold, are passed over
    // without an error.
    return true;
}

// Takes the operators from the space group named anywhere in the file, not just in the magnetic
// block, and puts them in place of those read. The first matching line is used; without one the
// operators of the block stay and the result is still true.
bool Block_Reader::induced_operators() {
    int found = 0;
    const int n_lines = std::min<int>(lines.N_Lines, int(lines.Line.size()));
    for (int i = 1; i <= n_lines && found == 0; ++i) {
        const std::string w = work(i);
        if (starts(w, "spgr") || starts(w, "spg") || starts(w, "spaceg")) found = i;
    }
    if (found == 0) return true;
    std::string rest = raw(found);
    // The keyword ends at the first blank, and what follows it is the space group symbol.
    const std::size_t blank = rest.find(' ');
    rest = blank == std::string::npos ? std::string() : std::string(LTMD_Text_Utilities::Trim_Blanks(std::string_view(rest).substr(blank)));
    LTMD_Space_Group_Operations::Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(rest, g);
    if (LTMD_Space_Group_Operations::Space_Group_Error)
        return fail(" Error in the space group of the field-induced structure: " +
                    LTMD_Space_Group_Operations::Space_Group_Error_Message);
    s.Crystal_Centric = g.Centric_Code;
    s.Magnetic_Centric = 1;
    s.Lattice_Letter = g.HM_Symbol.substr(0, 1);
    const int n = g.Num_Ops;
    // A centric group needs room for a second half, which complete() fills.
    const std::size_t room = std::size_t(g.Centric_Code == 2 ? 2 * n : n);
    s.Operator_Texts.assign(room, std::string());
    s.Operators.assign(room, Symmetry_Operator_Type{});
    s.Magnetic_Operator_Texts.assign(room, std::vector<std::string>(1));
    s.Magnetic_Operators.assign(room, std::vector<Magnetic_Operator_Type>(1));
    for (int l = 0; l < n; ++l) {
        s.Operator_Texts[std::size_t(l)] = cut(g.SYMOPSYMB[std::size_t(l)], Operator_Text_Length);
        std::string t;
        // A zero translation is passed so that the text holds the rotation part alone. Its letters
        // are then shifted from x, y, z to u, v, w, and a zero phase is added: "-x,y,-z" becomes
        // "-u,v,-w, 0.0".
        LTMD_Space_Group_Operations::Operator_Text_From_Matrix(g.SYMOP[std::size_t(l)].Rotation, Vec3<float>{}, t);
        for (char& c : t)
            if (c == 'x' || c == 'y' || c == 'z') c = char(c - 'x' + 'u');
        s.Magnetic_Operator_Texts[std::size_t(l)][0] = t + ", 0.0";
    }
    // These counters replace the ones from the block, so the steps that follow in complete() see
    // one magnetic operator for each operator and one propagation vector.
    n_ops = n;
    n_msym = 1;
    n_kvec = 1;
    return true;
}

bool Block_Reader::complete() {
    // Must come first, because the texts parsed further down are the ones this step may replace.
    if (atoms.Option_Set && !induced_operators()) return false;

    LTMD_Element_Scattering_Data::Fill_Magnetic_Scattering_Tables();
    const auto& table = LTMD_Element_Scattering_Data::FORMFAC_J0;
    for (int a = 0; a < n_atoms; ++a) {
        Magnetic_Atom_Type& atom = atoms.Atom[std::size_t(a)];
        const std::string code = LTMD_Text_Utilities::Upper_Case_Copy(cut(atom.Scatt_Symbol, 4));
        // Ind[0] is the 1-based place of the first table entry with the atom's symbol, among at
        // most the first 119; it stays 0 when the symbol is not found.
        atom.Ind[0] = 0;
        for (std::size_t e = 0; e < std::min<std::size_t>(table.size(), 119); ++e)
            if (cut(table[e].Symbol, 4) == code) {
                atom.Ind[0] = int(e) + 1;
                break;
            }
    }

    s.Num_Magnetic_Ops = n_msym;
    s.Num_Reduced_Ops = n_ops;
    s.Num_Kvectors = n_kvec;

    // The loop parses all operators, but the message of the first failure is kept, and fail() is
    // called once at the end.
    bool bad = false;
    std::string message;
    for (int l = 0; l < n_ops; ++l) {
        Symmetry_Operator_Type& op = s.Operators[std::size_t(l)];
        SG::Read_Operator_Text(s.Operator_Texts[std::size_t(l)], 1, op.Rotation, &op.Translation);
        if (SG::Space_Group_Error && !bad) {
            bad = true;
            message = SG::Space_Group_Error_Message;
        }
        for (int m = 0; m < n_msym; ++m) {
            const std::string& text = s.Magnetic_Operator_Texts[std::size_t(l)][std::size_t(m)];
            Magnetic_Operator_Type& mop = s.Magnetic_Operators[std::size_t(l)][std::size_t(m)];
            int theta = 0;
            SG::Read_Magnetic_Operator_Text(text, mop.Moment_Matrix, theta);
            if (SG::Space_Group_Error && !bad) {
                bad = true;
                message = SG::Space_Group_Error_Message;
            }
            // The phase is a fraction of a turn, read as a real.
            mop.Inversion_Or_Phase = value_after_last_comma(text);
        }
    }
    if (bad) return fail(" Error reading symmetry: " + std::string(Trim_Right(message)));

    // Appends the product of each operator with the centre at n_ops + l, for which the arrays were
    // given double room. The source operators must have been parsed by now.
    if (s.Crystal_Centric == 2) {
        for (int l = 0; l < n_ops; ++l) {
            const Symmetry_Operator_Type& op = s.Operators[std::size_t(l)];
            Symmetry_Operator_Type& inv = s.Operators[std::size_t(n_ops + l)];
            for (std::size_t p = 0; p < 3; ++p) {
                for (std::size_t q = 0; q < 3; ++q) inv.Rotation[p][q] = -op.Rotation[p][q];
                float t = -op.Translation[p];
                // Brings the negated translation into [0,1): 0.25 becomes -0.25, then 0.75. For a
                // tiny negative value, adding 1 can round to exactly 1, which the next line turns
                // into 0.
                t -= std::floor(t);
                if (t >= 1.0f) t -= 1.0f;
                inv.Translation[p] = t;
            }
            SG::Operator_Text_From_Matrix(inv.Rotation, inv.Translation, s.Operator_Texts[std::size_t(n_ops + l)],
                                          Operator_Text_Length);
            for (int m = 0; m < n_msym; ++m) {
                const Magnetic_Operator_Type& mop = s.Magnetic_Operators[std::size_t(l)][std::size_t(m)];
                Magnetic_Operator_Type& out = s.Magnetic_Operators[std::size_t(n_ops + l)][std::size_t(m)];
                out = mop;
                // With Magnetic_Centric 1 the centre reverses the moment matrix and the sign of
                // the phase; otherwise the copy stays equal to its source. The texts of these
                // magnetic operators are not written.
                if (s.Magnetic_Centric == 1) {
                    for (auto& row : out.Moment_Matrix)
                        for (int& v : row) v = -v;
                    out.Inversion_Or_Phase = -mop.Inversion_Or_Phase;
                }
            }
        }
    }

    // The zero vector is the first lattice point, so the count starts at 1 and add() appends the
    // centring vectors after it.
    s.Num_Lattice_Points = 1;
    s.Lattice_Points = {};
    auto add = [&](const Vec3<float>& v) { s.Lattice_Points[std::size_t(s.Num_Lattice_Points++)] = v; };
    const char letter = s.Lattice_Letter.empty() ? ' ' : s.Lattice_Letter.front();
    // The library's centring vectors; the reports of this block list those of F from the
    // A-face centring on (0,1/2,1/2; 1/2,0,1/2; 1/2,1/2,0), the table's order reversed.
    const auto vectors = LTMD_Space_Group_Operations::Centring_Vectors_Of(letter);
    if (letter == 'F')
        std::for_each(vectors.rbegin(), vectors.rend(), add);
    else
        std::for_each(vectors.begin(), vectors.end(), add);
    // Operators, doubled for a centric crystal, times lattice points: 4 operators, a centre and
    // the 4 points of F give 4 x 2 x 4 = 32.
    if (s.Crystal_Centric == 1) s.Multiplicity = n_ops * s.Num_Lattice_Points;
    else if (s.Crystal_Centric == 2) s.Multiplicity = n_ops * 2 * s.Num_Lattice_Points;
    return true;
}

}  // namespace

// Finds the block, sizes the records, reads the keywords line by line and then derives the
// operators. first and last are changed to the lines of the block, or to 0 for an end that is not
// found. After an error the structure and atoms may be partly filled, so the error pair has to be
// checked before they are used.
void Read_Lmk_Magnetic_Block(const File_Lines_List& lines, int& first, int& last, Magnetic_Structure_Record& structure,
                             Magnetic_Site_List_Type& atoms, Shubnikov_Group_Record* group,
                             Magnetic_Domain_Set* domains, const std::optional<LTMD_Unit_Cell::Cell_Type>& cell) {
    // The outputs, the field strength and the error pair are reset first, so nothing from an
    // earlier call survives, even when no block is found.
    structure = Magnetic_Structure_Record{};
    atoms = Magnetic_Site_List_Type{};
    if (domains) *domains = Magnetic_Domain_Set{};
    if (group) *group = Shubnikov_Group_Record{};
    Lmk_Field_Strength = 0.0f;
    Clear_Magnetic_Error();

    const int n_lines = std::min<int>(lines.N_Lines, int(lines.Line.size()));
    // 0 for first or last means from the beginning or to the end of the file. With no lines held,
    // last becomes 0, below first, and the search ends with the error that follows.
    if (first == 0) first = 1;
    if (last == 0) last = n_lines;
    if (last < first) {
        first = last = 0;
        Set_Magnetic_Error(" No magnetic phase found in file!");
        return;
    }
    // A range past the lines held is cut to them.
    first = std::max(first, 1);
    last = std::min(last, n_lines);

    Block_Reader b{lines, structure, atoms, domains, cell};
    for (int i = first; i <= last; ++i) {
        const std::string& line = lines.Line[std::size_t(i - 1)];
        if (!line.empty() && (line.front() == '!' || line.front() == '#')) continue;
        const std::string w = working_text(line);
        // When several "mag_structure" lines come before the first "end_mag", the last of them
        // counts, because the search goes on after each and stops at the first "end_mag".
        if (starts(w, "mag_structure")) b.start = i;
        if (starts(w, "end_mag")) {
            b.end = i;
            break;
        }
    }
    first = b.start;
    last = b.end;
    if (b.start == 0 || b.end == 0 || b.end < b.start) {
        Set_Magnetic_Error(" No magnetic phase found in file!");
        return;
    }

    // The order matters: the record gets its initial state first, then count_block() sizes its
    // operator arrays, and the keyword loop fills them last.
    Init_Magnetic_Structure_Record(structure);
    b.count_block();
    int n_matom = 0;
    // Counting the matom lines beforehand fixes the length of the atom list, against which
    // read_matom checks each new atom.
    for (int i = b.start; i <= b.end; ++i)
        if (starts(b.work(i), "matom")) ++n_matom;
    LTMD_Atom_Lists::Create_Magnetic_Site_List(n_matom, atoms);
    if (domains) {
        // Without any magdom line there is one domain, the identity with population 1.
        domains->Num_Domains = 1;
        domains->Domain_Matrices[0] = Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        domains->Populations[0] = {1.0f, 0.0f};
    }

    for (int i = b.start + 1; i < b.end; ++i) {
        if (is_comment(b.work(i))) continue;
        // keyword_line may move i to the last line of a run, so the loop goes on after the run and
        // does not handle its lines twice.
        if (!b.keyword_line(i)) return;
    }
    if (!b.complete()) return;

    // A caller that asks for the group gets an error when the block has no shubnikov line,
    // although the structure itself has been completed. Passing null avoids this.
    if (group) {
        if (b.shubnikov_read) *group = b.own_group;
        else Set_Magnetic_Error(" Shubnikov Group has not been provided ");
    }
}

}  // namespace LTMD_Magnetic_Symmetry
