// Bond-valence sums around every atom of the coordination table, polyhedral distortions and
// global instability indices; the listing and the summary file.
#include <algorithm>
#include <cmath>
#include <limits>

#include "library/geometry/bond_valence.hpp"
#include "library/geometry/bond_valence_internal.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Bond_Valence {

namespace BV_Data = LTMD_Bond_Valence_Data;
using detail::Field;
using detail::Nearest_Int;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

// First-order error propagation from the distance alone: d0 and b count as exact, so sigma_s = s *
// sigma_d / b. With d0 = 1.759, b = 0.37, d = 2.0 and sigma_d = 0.002, s = exp(-0.651) = 0.521 and
// sigma_s = 0.0028.
void Calc_Bond_Valence_Sigma(float d0, float b, float d, float sigma_d, float& s, float& sigma_s) {
    // Written as a negated comparison so that a NaN b is refused along with zero and negative
    // ones; both results are then 0 instead of a division by b.
    if (!(b > 0.0f)) {
        s = sigma_s = 0.0f;
        return;
    }
    s = std::exp((d0 - d) / b);
    sigma_s = s * sigma_d / b;
}

namespace {

using LTMD_Distance_Geometry::Coordination_Table;

// Brown & Altermatt (1985), Acta Cryst. B41, 244: s = exp((d0 - d) / b).
float Valence(float d0, float b, float d) { return std::exp((d0 - d) / b); }

// The text of a 0-based reference number; a number outside the table falls back to entry 0, so the
// listing still gets a text.
std::string Reference_Text(int index) {
    if (index < 0 || index >= BV_Data::Bond_Valence_Reference_Count) index = 0;
    return std::string(BV_Data::Bond_Valence_References[std::size_t(index)]);
}

std::string Label4(const Site_Atom_Type& atom) { return Field(atom.Label, 4); }

// The width of the labels of the summary lines: the longest label of the list, at least 4, so
// that every line names its own atom (O1011 and O1012 are not both O101) and the columns align.
std::size_t Summary_Label_Width(const Bond_Valence_Atom_List_Type& list) {
    std::size_t width = 4;
    for (int i = 0; i < list.Atom_Count; ++i) width = std::max(width, Trim_Right(list.Atoms[std::size_t(i)].Label).size());
    return width;
}

// Everything the sums read must belong to the list: its atoms, species numbers, pair tables
// and the coordination table (sized for at least its atoms, with neighbours among them). The
// message of the first mismatch, or empty.
std::string Mismatch(const Bond_Valence_Atom_List_Type& list) {
    // The checks run from the list outwards, each relying on the ones before it: the species count
    // must be valid before the pair tables are measured against it, and the atom count before the
    // coordination rows are. The sums index without further tests, so anything they read needs its
    // check here.
    const int n = detail::Held_Atoms(list);
    if (n < 0) return " The atom list holds fewer atoms than its count";
    if (!detail::Species_Consistent(list) || list.Species_Count == 0)
        return " The species of the atom list are not set: run the species set-up first";
    if (!detail::Tables_Sized(list.Species_Count, Pair_BV_d0, Pair_BV_B0, Pair_Reference))
        return " The bond-valence pair tables are not set for the species of the atom list";
    // The sums use Ind[0] - 1 directly as an index into radii and pair tables, so an atom with
    // species 0 would read before their start.
    for (int i = 0; i < n; ++i)
        if (detail::Species_Of(list, list.Atoms[std::size_t(i)]) == 0)
            return " The atom " + std::string(Trim_Right(list.Atoms[std::size_t(i)].Label)) + " has no species of the atom list";
    const auto& t = Coordination_Table;
    const std::string table = " The coordination table does not belong to the atom list";
    // The table may be larger than the list; its first n rows are the ones used.
    if (t.NAT_TABLE < n || t.COORD_NUM.size() < std::size_t(n) || t.N_COOATM.rows < n || t.DIST.rows < n ||
        t.DIST_SIG.rows < n)
        return table;
    for (int i = 0; i < n; ++i) {
        // The neighbour count has to fit the columns of all three arrays, because one slot number
        // addresses them together. Neighbours are numbered from 1: in a list of 4 atoms a
        // neighbour 5 is refused, as it would read past the last atom.
        const int m = t.COORD_NUM[std::size_t(i)];
        if (m < 0 || m > t.N_COOATM.cols || m > t.DIST.cols || m > t.DIST_SIG.cols) return table;
        for (int k = 0; k < m; ++k)
            if (t.N_COOATM(i, k) < 1 || t.N_COOATM(i, k) > n) return table;
    }
    return {};
}

// Cation-anion pairs that the sums may bond must carry parameters (d0 and b positive).
std::string Pair_Without_Parameters(const Bond_Valence_Atom_List_Type& list) {
    // Species are numbered from 1 with the cations first, so the anions start at Cation_Count + 1.
    // Every such pair is tested, even one whose atoms are nowhere near each other, and a NaN
    // parameter fails the negated comparisons too.
    for (int c = 1; c <= list.Cation_Count; ++c)
        for (int a = list.Cation_Count + 1; a <= list.Species_Count; ++a)
            if (!(Pair_BV_d0(c - 1, a - 1) > 0.0f) || !(Pair_BV_B0(c - 1, a - 1) > 0.0f))
                return " No bond-valence parameters for the pair " + std::string(Trim_Right(list.Species_Symbols[std::size_t(c - 1)])) +
                       "-" + std::string(Trim_Right(list.Species_Symbols[std::size_t(a - 1)]));
    return {};
}

// The tolerance is a percentage added to the sum of the radii: 20 gives 1.2. A value of zero,
// below zero or barely above it counts as 20 percent, so a tolerance of 0 does not mean bare
// radii.
float Bonding_Factor(float tolerance) {
    float t = tolerance * 0.01f;
    if (t <= 0.001f) t = 0.2f;
    return 1.0f + t;
}

// The sums of one atom over its bonded neighbours.
struct Atom_Sums {
    // Bonds are counted whole in n, whatever the occupancy of the neighbour; n divides the
    // averages.
    int n = 0;
    // neff adds occupancies; sd and sd2 add distances and their squares, ss and ss2 do the same
    // for valences; ssd2 and sss2 add squared standard deviations, whose roots are taken in the
    // report.
    float neff = 0, sd = 0, sd2 = 0, ssd2 = 0, ss = 0, ss2 = 0, sss2 = 0;
    // Species number of the bond added last, 0 while there is none. The predicted distance takes
    // its parameters from it.
    int last_species = 0;
};

const char* const Closing_Lines[] = {
    "",
    " => Lines concerning predicted average distances and single",
    "    bond-valence values, as well as the deviations from the",
    "    Equal Valence Rule,  apply only to those central atoms",
    "    having N coordination-atoms of the same chemical species. ",
    "    (The term 'single bond-valence' refers to the valence value",
    "    of a single bond for a regular polyhedron, so S=Valence/N)",
    "",
    "",
    " => The Old Global Instability Index (GII) is calculated with the atoms of the asymetric unit (Num_Atoms).",
    "    The normalized GII(a,b,c) below are calculated using the sum over asymmetric unit but multiplying ",
    "    differences by the multiplicity of the site. N_Atoms_UCell is the total number of atoms in the ",
    "    conventional unit cell. In all cases the result of the different expressions is multiplied by 100.0",
    "",
};

// These texts, their suffixes and the array built by Instability_Indices share one order;
// Index_Lines pairs them by position, so a change to one must be made in all three.
const char* const Index_Texts[] = {
    " =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =",
    " =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =",
    " =>  Normalized   GII(b)=       SUM {|BVS-abs(q)|  *mult/abs(q)}/N_Atoms_UCell =",
    " =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}=",
};
// The third index averages deviations that are already percentages, hence its different suffix.
const char* const Index_Suffixes[] = {" /100", " /100", " %", " /100"};

constexpr std::string_view Summary_Banner = "  Calc_BVS: bond-valence sums, version of March-2005";
constexpr std::string_view Summary_Columns =
    "   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)";

// The writer is a parameter so that the listing and the summary file receive identical lines.
template <class Writer>
void Index_Lines(Writer write, const std::array<float, 4>& gii) {
    for (std::size_t k = 0; k < 4; ++k) write(runtime::Format("(A,F7.2,A)", Index_Texts[k], gii[k], Index_Suffixes[k]));
}

// The d0 and B0 of every cation-anion pair, with the reference and the radii.
void Pair_Parameter_Lines(int unit, const Bond_Valence_Atom_List_Type& list) {
    auto line = [unit](std::string_view text = {}) { runtime::Write_Line(unit, text); };
    for (int c = 1; c <= list.Cation_Count; ++c)
        for (int a = list.Cation_Count + 1; a <= list.Species_Count; ++a) {
            const std::string cs = Field(list.Species_Symbols[std::size_t(c - 1)], 4);
            const std::string as = Field(list.Species_Symbols[std::size_t(a - 1)], 4);
            runtime::Write(unit, "('   Type',I3,': ',A,' with type',I3,': ',A,' d0=',F6.3,'    B0=',F6.3,A)", c, cs, a,
                           as, Pair_BV_d0(c - 1, a - 1), Pair_BV_B0(c - 1, a - 1),
                           "   => Reference: " + Reference_Text(Pair_Reference(c - 1, a - 1)));
            runtime::Write(unit, "('   Cation (Eff. radius): ',A,'(',F6.3,')   ','   Anion  (Eff. radius): ',A,'(',F6.3,')')",
                           cs, list.Species_Radii[std::size_t(c - 1)], as, list.Species_Radii[std::size_t(a - 1)]);
            line();
        }
}

// The sums over the counter-ions bonded to atom i (within the radii sum times the bonding
// factor), each bond written on its own line.
Atom_Sums Bond_Sums(int unit, const Bond_Valence_Atom_List_Type& list, int i, float factor) {
    const auto& t = Coordination_Table;
    const Site_Atom_Type& atom = list.Atoms[std::size_t(i)];
    const int p = atom.Ind[0];
    const int sign = detail::Charge_Sign(atom.Charge);
    Atom_Sums s;
    for (int slot = 0; slot < t.COORD_NUM[std::size_t(i)]; ++slot) {
        // Rows and slots count from 0, but the stored neighbour number counts from 1.
        const int k = t.N_COOATM(i, slot);
        const Site_Atom_Type& other = list.Atoms[std::size_t(k - 1)];
        if (detail::Charge_Sign(other.Charge) == sign) continue;
        const int q = other.Ind[0];
        const float d = t.DIST(i, slot);
        // The coordination table can hold neighbours beyond bonding range, so the limit is applied
        // again here. Radii of 0.8 and 1.4 with a factor of 1.2 give 2.64: a neighbour at 2.60 is
        // summed, one at 2.70 is passed over.
        if (d > (list.Species_Radii[std::size_t(p - 1)] + list.Species_Radii[std::size_t(q - 1)]) * factor) continue;
        const float sigma_d = t.DIST_SIG(i, slot);
        const float b = Pair_BV_B0(p - 1, q - 1);
        const float occ = other.Free_Var[0];
        // A half-occupied neighbour gives half its valence and 0.5 to neff, yet one full bond to n
        // and its whole distance to sd.
        const float bv = occ * Valence(Pair_BV_d0(p - 1, q - 1), b, d);
        // Same propagation as Calc_Bond_Valence_Sigma; the occupancy enters through bv, its own
        // deviation does not.
        const float sigma_bv = bv * sigma_d / b;
        ++s.n;
        s.neff += occ;
        s.sd += d;
        s.sd2 += d * d;
        s.ssd2 += sigma_d * sigma_d;
        s.ss += bv;
        s.ss2 += bv * bv;
        s.sss2 += sigma_bv * sigma_bv;
        s.last_species = q;
        // Deviations are printed as integers in units of the last decimal shown, hence 1.0e4 for
        // the four decimals of the distance and 1.0e3 for the three of the valence: a sigma_d of
        // 0.0025 appears as 25.
        runtime::Write(unit, "(' (',A,')-(',A,') :',F8.4,'(',I4,')  ',F6.3,'(',I3,')')", Label4(atom), Label4(other), d,
                       Nearest_Int(double(sigma_d) * 1.0e4), bv, Nearest_Int(double(sigma_bv) * 1.0e3));
    }
    return s;
}

// The sums of the global instability indices over the atoms.
struct Instability_Sums {
    // r1_2 is unweighted and serves the classic index; the three others carry the weight w of the
    // atom.
    float r1_2 = 0.0f, abs_w = 0.0f, dev_w = 0.0f, r1_2_w = 0.0f;
};

// The coordination, distortion and valence report of one coordinated atom, on the unit and
// as its summary line; its deviations are added to the instability sums.
void Atom_Report(int unit, detail::Whole_Text_File& summary, std::size_t label_width, const Site_Atom_Type& atom,
                 const Atom_Sums& s, Instability_Sums& g) {
    auto line = [unit](std::string_view text = {}) { runtime::Write_Line(unit, text); };
    const int p = atom.Ind[0];
    // The caller must leave out atoms without bonds, since nr divides nearly everything below.
    const float nr = float(s.n);
    const float dav = s.sd / nr;
    // Deviation of a mean of independent distances: four bonds of 0.002 each give sqrt(4 *
    // 0.000004) / 4 = 0.001.
    const float sigma_dav = std::sqrt(s.ssd2) / nr;
    // Relative variance of the distances, as mean square over squared mean, less 1. Bonds of 1.9
    // and 2.1 give 4.01 / 4.00 - 1 = 0.0025, printed as 25 in units of 1.0e-4.
    const float distortion = ((s.sd2 / nr) / (dav * dav) - 1.0f) * 1.0e4f;
    const float mean = s.ss / nr;
    const float sigma_sum = std::sqrt(s.sss2);
    const float v = atom.Charge;
    // The sign is kept: positive when the bonds exceed the charge. An anion of charge -2 with a
    // sum of 1.9 has r1 = -0.1 and dev = 5 percent.
    const float r1 = s.ss - std::abs(v);
    const float dev = v != 0.0f ? std::abs(r1 / v) * 100.0f : 0.0f;
    // No single bond valence (nor a predicted distance) when every neighbour is empty.
    const float single = s.neff > 0.0f ? std::abs(v) / s.neff : 0.0f;
    const int q = s.last_species;
    // Inverts the valence formula: d = d0 - B0 * ln(S). A charge of 4 over six full neighbours
    // gives S = 0.667, and with d0 = 1.815 and B0 = 0.37 a distance of 1.965.
    const float predicted = single > 0.0f ? Pair_BV_d0(p - 1, q - 1) - Pair_BV_B0(p - 1, q - 1) * std::log(single) : 0.0f;
    // Variance as mean square less squared mean. For nearly equal valences rounding can push it
    // just below 0, and without the absolute value the root would be NaN.
    const float r2 = std::sqrt(std::abs(s.ss2 / nr - mean * mean));
    // The same product that Set_Species_From_Atoms adds up into Cell_Atom_Total, which makes the
    // weighted sums divided by that total averages over the atoms of the cell.
    const float w = float(atom.Multiplicity) * atom.Free_Var[0];
    g.r1_2 += r1 * r1;
    g.abs_w += std::abs(r1) * w;
    g.dev_w += dev * w;
    g.r1_2_w += r1 * r1 * w;

    line();
    runtime::Write(unit, "(' Coordination number: ',I5,'      Eff.Coor. number: ',F5.2,'  for atom: ',A)", s.n, s.neff,
                   Label4(atom));
    runtime::Write(unit, "(' Average distance  :',F8.4,'(',I4,')  Distortion:  ',F8.3,' xE-04')", dav,
                   Nearest_Int(double(sigma_dav) * 1.0e4), distortion);
    runtime::Write(unit, "(' Predicted distance:',F8.4,'        Single bond-valence S=',F6.3)", predicted, single);
    runtime::Write(unit, "('                                      Valence: ',F8.3)", v);
    runtime::Write(unit, "('                                         Sums: ',F8.3,'(',I3,')')", s.ss,
                   Nearest_Int(double(sigma_sum) * 1.0e3));
    runtime::Write(unit, "(' Deviation from the Valence Sum Rule (r1,%dev):',2F8.3)", r1, dev);
    line(" {r1=Sumj(sij)-Vi, %dev=100abs(r1)/Vi} ");
    runtime::Write(unit, "(' Deviation from the Equal Valence Rule    (r2):',F8.3)", r2);
    line(" {r2=<sij-<sij>>rms}");

    // The Coord column receives the occupancy-weighted number neff, not the count of bonds.
    summary.Write("(4X,A,4X,F6.2,F8.4,'(',I4,')',F14.3,F12.3,F12.3,'(',I3,')')", Field(Trim_Right(atom.Label), label_width), s.neff, dav,
                  Nearest_Int(double(sigma_dav) * 1.0e4), distortion, v, s.ss, Nearest_Int(double(sigma_sum) * 1.0e3));
}

// Global instability index (I. D. Brown, The Chemical Bond in Inorganic Chemistry, 2002,
// ch. 7): the classic index over the listed atoms; the normalised ones weight each atom by
// its multiplicity and divide by the atoms of the cell. A cell without atoms (every occupancy 0)
// leaves the normalised ones undefined: NaN, written as such.
std::array<float, 4> Instability_Indices(const Bond_Valence_Atom_List_Type& list, const Instability_Sums& g) {
    const float total = list.Cell_Atom_Total;
    std::array<float, 4> gii{};
    gii.fill(std::numeric_limits<float>::quiet_NaN());
    // The divisor is the full atom count, so atoms skipped as non-coordinated lower this index.
    // Two atoms with deviations of 0.1 and -0.1 give sqrt(0.02 / 2) * 100 = 10.
    gii[0] = std::sqrt(g.r1_2 / float(list.Atom_Count)) * 100.0f;
    if (total > 0.0f) {
        gii[1] = g.abs_w * 100.0f / total;
        // No factor of 100 here: dev_w was summed from percentages.
        gii[2] = g.dev_w / total;
        gii[3] = std::sqrt(g.r1_2_w / total) * 100.0f;
    }
    return gii;
}

}  // namespace

void Calc_BVS(const Bond_Valence_Atom_List_Type& list, int unit, std::optional<int> line_count,
              std::optional<std::span<const std::string>> lines, std::optional<std::string_view> file_code) {
    // Must come first: the flag is read again below to learn whether the user lines failed.
    Clear_Bond_Valence_Error();
    if (const std::string m = Mismatch(list); !m.empty()) {
        Set_Bond_Valence_Error(m);
        return;
    }
    auto line = [unit](std::string_view text = {}) { runtime::Write_Line(unit, text); };
    const float factor = Bonding_Factor(list.Tolerance);

    line();
    line("  " + std::string(48, '-'));
    line("  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}");
    line("  " + std::string(48, '-'));
    line();
    line(" Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
    if (line_count) {
        line("   (read from external conditions)");
        // A failure of the lines leaves the tables as they were; it is reported at the end.
        if (lines) Set_User_Bond_Valence_Parameters(list, *line_count, *lines);
    } else {
        line("   (data read from internal table)");
    }
    line();
    // Kept aside because the outcome is decided at the end, where a failed summary file takes
    // precedence over it.
    const bool lines_failed = Bond_Valence_Error;
    const std::string lines_message = Bond_Valence_Error_Message;
    // Tested after the user lines, since those may supply a pair that the tables lacked. A refusal
    // leaves the headings already written on the unit and creates no summary.
    if (const std::string m = Pair_Without_Parameters(list); !m.empty()) {
        Set_Bond_Valence_Error(m);
        return;
    }
    Pair_Parameter_Lines(unit, list);

    const std::string summary_name = file_code ? std::string(Trim_Right(*file_code)) + "_sum.bvs" : std::string("summary.bvs");
    detail::Whole_Text_File summary;
    // A failed opening does not stop the work: the listing is still completed and the failure
    // reported afterwards.
    const bool summary_open = summary.Open(summary_name);
    summary.Line(Summary_Banner);
    if (file_code)
        summary.Line("  Title: Summary of Bond-Valence calculations for file: " + std::string(Trim_Right(*file_code)) + ".lmk");
    else
        summary.Line("  Title: Summary of Bond-Valence calculations ");
    summary.Line(Summary_Columns);

    Instability_Sums g;
    const std::size_t label_width = Summary_Label_Width(list);
    for (int i = 0; i < list.Atom_Count; ++i) {
        const Site_Atom_Type& atom = list.Atoms[std::size_t(i)];
        line();
        line();
        line("    " + std::string(67, '-'));
        runtime::Write(unit, "(' => Bond-valence and coordination of atom: ',A,' occupancy: ',F6.3,'(',I3,')')",
                       Label4(atom), atom.Free_Var[0], Nearest_Int(double(atom.Free_Var[1]) * 1000.0));
        line("    " + std::string(67, '-'));
        line();
        const Atom_Sums s = Bond_Sums(unit, list, i, factor);
        // Without bonds the averages would divide by 0. The atom gets no summary line and adds
        // nothing to the instability sums, though its share stays in Cell_Atom_Total.
        if (s.n == 0) {
            runtime::Write_List(unit, " => Warning!! atom: ", Fixed(atom.Label, 20), " is non-coordinated");
            runtime::Write_List(unit, "    Increase the tolerance factor for ionic radii");
            continue;
        }
        Atom_Report(unit, summary, label_width, atom, s, g);
    }

    const std::array<float, 4> gii = Instability_Indices(list, g);
    for (const char* text : Closing_Lines) line(text);
    Index_Lines([&](const std::string& s) { line(s); }, gii);
    Index_Lines([&](const std::string& s) { summary.Line(s); }, gii);

    // One error can be held, so the order sets the priority: summary file, user lines, empty cell.
    // Commit is attempted only after a successful opening.
    if (!summary_open || !summary.Commit())
        Set_Bond_Valence_Error(" The summary file cannot be written: " + summary_name);
    else if (lines_failed)
        Set_Bond_Valence_Error(lines_message);
    else if (!(list.Cell_Atom_Total > 0.0f))
        Set_Bond_Valence_Error(" The normalized GII(a,b,c) are undefined: the unit cell holds no atoms (all occupancies 0)");
}

namespace {

// The instability sums of the two functions; `coulomb` chooses the repulsion and the atoms.
void Instability(Bond_Valence_Atom_List_Type& list, bool coulomb, float& a_sum, float& b_sum, float& repulsion,
                 bool& ok) {
    // Results are cleared before the checks, so a refused list returns zeros with ok false.
    ok = false;
    a_sum = b_sum = repulsion = 0.0f;
    if (const std::string m = Mismatch(list); !m.empty()) {
        Set_Bond_Valence_Error(m);
        return;
    }
    if (const std::string m = Pair_Without_Parameters(list); !m.empty()) {
        Set_Bond_Valence_Error(m);
        return;
    }
    // Same percentage rule as Bonding_Factor, but worked in double and rounded once at the end.
    double t = double(list.Tolerance) * 0.01;
    if (t <= 0.001) t = 0.2;
    const float factor = float(1.0 + t);
    const auto& table = Coordination_Table;
    for (int i = 0; i < list.Atom_Count; ++i) {
        Site_Atom_Type& atom = list.Atoms[std::size_t(i)];
        // Without the Coulomb form, an atom marked this way is skipped as a centre: its
        // Free_Var[2] keeps its old value. It still acts as a neighbour of the others.
        if (!coulomb && atom.Free_Var[4] > 0.01f) continue;
        const int p = atom.Ind[0];
        const int sign = detail::Charge_Sign(atom.Charge);
        const float ri = list.Species_Radii[std::size_t(p - 1)];
        float neff = 0.0f, ss = 0.0f;
        for (int slot = 0; slot < table.COORD_NUM[std::size_t(i)]; ++slot) {
            const Site_Atom_Type& other = list.Atoms[std::size_t(table.N_COOATM(i, slot) - 1)];
            const int q = other.Ind[0];
            const float rk = list.Species_Radii[std::size_t(q - 1)];
            const float d = table.DIST(i, slot);
            // Like charges repel at whatever distance the table lists, with no bonding limit. At d
            // equal to the radii sum the power term is 1 in the Coulomb form, and 0.8^18 = 0.018
            // in the other.
            if (detail::Charge_Sign(other.Charge) == sign) {
                if (coulomb)
                    repulsion += atom.Charge * other.Charge / d + std::pow((ri + rk) / d, 18.0f);
                else
                    repulsion += std::pow(0.8f * (ri + rk) / d, 18.0f);
            } else if (d <= (ri + rk) * factor) {
                neff += other.Free_Var[0];
                ss += other.Free_Var[0] * Valence(Pair_BV_d0(p - 1, q - 1), Pair_BV_B0(p - 1, q - 1), d);
            }
        }
        // The effective coordination number is handed back in the atom, which is why the list is
        // not const here.
        atom.Free_Var[2] = neff;
        // A centre without bonds is kept, unlike in Calc_BVS: its sum is 0, so a charge of 2 with
        // weight 1 adds 2 to a_sum and 4 to b_sum.
        const float r1 = ss - std::abs(atom.Charge);
        const float w = float(atom.Multiplicity) * atom.Free_Var[0];
        a_sum += std::abs(r1) * w;
        b_sum += r1 * r1 * w;
    }
    ok = true;
}

}  // namespace

// The presence of rms selects the root-mean-square form, whatever its value. On a refusal gii is
// 0, *repulsion is left untouched and the reason is in the error pair, which is not cleared on
// entry.
void Bond_Valence_Instability(Bond_Valence_Atom_List_Type& list, float& gii, float* repulsion,
                              std::optional<bool> rms) {
    float a = 0, b = 0, r = 0;
    bool ok = false;
    Instability(list, false, a, b, r, ok);
    gii = 0.0f;
    if (!ok) return;
    // Delivered before the test of the total, so a cell without atoms still reports its repulsion.
    if (repulsion) *repulsion = r;
    const float total = list.Cell_Atom_Total;
    // An empty cell gives an index of 0 here, where Calc_BVS writes NaN and sets an error.
    if (total == 0.0f) return;
    gii = rms ? std::sqrt(b / total) * 100.0f : a * 100.0f / total;
}

// Takes every atom as a centre and offers just the mean absolute index; the squared sum b is
// discarded. A refusal leaves both results at 0.
void Bond_Valence_Instability_Coulomb(Bond_Valence_Atom_List_Type& list, float& gii, float& repulsion) {
    float a = 0, b = 0;
    bool ok = false;
    repulsion = 0.0f;
    Instability(list, true, a, b, repulsion, ok);
    gii = 0.0f;
    if (!ok || list.Cell_Atom_Total == 0.0f) return;
    gii = a * 100.0f / list.Cell_Atom_Total;
}

}  // namespace LTMD_Bond_Valence
