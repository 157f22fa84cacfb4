// Distances, angles and bond-valence sums of three oxides (rutile, corundum, baddeleyite)
// against pair tables computed with cctbx (data/cctbx_pair_tables.py): first the library's
// neighbour listing and bond-valence block, then the calculator's DIST/ANG with symmetry codes
// and its CONN listing with bond valences and CIF rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/geometry/cif_geometry_loops.hpp"
#include "calculator/geometry/connectivity.hpp"
#include "calculator/geometry/distances_angles.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;
using Point = std::array<double, 3>;

// Half a unit of the last printed decimal, and a margin for the single-precision work.
constexpr double Distance_Tolerance = 0.5e-5 + 3e-6;  // F10.5 and the listing's 5 decimals
// A printed 90.12 stands for anything from 90.115 to 90.125, which gives the 0.005; the extra
// 0.001 covers float arithmetic.
constexpr double Angle_Tolerance = 0.005 + 1e-3;      // F7.2 (and the listing's single precision)
// Applied to a single bond's valence as well as to an atom's sum.
constexpr double Sum_Tolerance = 0.0005 + 1e-4;       // F8.3
// Used where an image is compared with printed coordinates; images recomputed from an operator are
// held to 1e-5 or 1e-6 instead.
constexpr double Coordinate_Tolerance = 0.5e-4 + 1e-6;  // the listing's 4 decimals

// One neighbour of a site: image is the neighbour's own position after op and then shift, so the
// same label can occur many times with different images.
struct Pair {
    std::string neighbour, op;
    std::array<int, 3> shift{};
    Point image{};
    double distance = 0.0;
};

// p and q count the PAIR entries of the same site in file order, so a site's pairs must keep that
// order; code that needs to sort or consume them works on a copy.
struct Angle {
    int p = 0, q = 0;  // the centre's pairs, from 1
    double value = 0.0;
};

// A bond carries no image, so it can only be recognised by its distance and valence; equal bonds
// are interchangeable.
struct Bond {
    std::string other;
    double distance = 0.0, valence = 0.0;
};

// One atom of the asymmetric unit with everything expected around it. The lists start empty and
// are filled by later lines of the table.
struct Site {
    std::string label, type;
    Point x{};
    std::vector<Pair> pairs;
    std::vector<Angle> angles;
    std::vector<Bond> bonds;
    double bvs = 0.0;
    // The charge sign in the type decides: a type such as Ti+4 counts as a cation, O-2 does not.
    bool cation() const { return type.find('+') != std::string::npos; }
};

struct Structure {
    std::string name, symbol;
    std::array<float, 6> cell{};
    int operators = 0;
    float dmax = 0.0f;
    std::vector<Site> sites;
    // Looks a site up by its exact label. An unknown label records a test failure and yields the
    // first site so that the caller can go on; this needs at least one site in the list.
    Site& Named(const std::string& label) {
        for (Site& s : sites)
            if (s.label == label) return s;
        ADD_FAILURE() << "no atom " << label << " in " << name;
        return sites.front();
    }
    // Reuses the lookup above; the cast is acceptable because that overload changes nothing itself
    // and the result is handed back as const.
    const Site& Named(const std::string& label) const { return const_cast<Structure*>(this)->Named(label); }
};

// Reads a line-oriented table in which the first word says what follows. There is no look-ahead: a
// STRUCTURE line must precede its other lines, and an ATOM line must precede the PAIR, ANGLE, BOND
// and BVS lines that name it. Lines with another first word, blank ones included, are passed over.
std::vector<Structure> Read_Fixture() {
    std::vector<Structure> all;
    for (const std::string& line : Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / "cctbx_pair_tables.txt")) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "STRUCTURE") {
            // From here on all.back() is the structure being filled, until the next STRUCTURE
            // line.
            all.emplace_back();
            in >> all.back().name;
        } else if (key == "CELL") {
            for (float& v : all.back().cell) in >> v;
        } else if (key == "SPGR") {
            // A space group symbol may contain blanks, so the rest of the line is taken whole,
            // after skipping the blanks in front of it.
            std::getline(in >> std::ws, all.back().symbol);
        } else if (key == "OPERATORS") {
            in >> all.back().operators;
        } else if (key == "DMAX") {
            in >> all.back().dmax;
        } else if (key == "ATOM") {
            Site s;
            in >> s.label >> s.type >> s.x[0] >> s.x[1] >> s.x[2];
            all.back().sites.push_back(s);
        } else if (key == "PAIR") {
            std::string centre;
            Pair p;
            in >> centre >> p.neighbour >> p.op >> p.shift[0] >> p.shift[1] >> p.shift[2] >> p.image[0] >> p.image[1] >>
                p.image[2] >> p.distance;
            // Appending keeps the file order, which is what the pair numbers in the ANGLE lines
            // refer to.
            all.back().Named(centre).pairs.push_back(p);
        } else if (key == "ANGLE") {
            std::string centre;
            Angle a;
            in >> centre >> a.p >> a.q >> a.value;
            all.back().Named(centre).angles.push_back(a);
        } else if (key == "BOND") {
            std::string centre;
            Bond b;
            in >> centre >> b.other >> b.distance >> b.valence;
            all.back().Named(centre).bonds.push_back(b);
        } else if (key == "BVS") {
            // The label has to be read in a statement of its own, because it selects the site
            // whose sum the next read fills.
            std::string centre;
            in >> centre;
            in >> all.back().Named(centre).bvs;
        }
    }
    return all;
}

bool Same_Point(const Point& a, const Point& b, double tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > tolerance) return false;
    return true;
}

// The image of x under an operator text plus a lattice translation.
Point Image(const std::string& op, const std::array<int, 3>& shift, const Point& x) {
    // Computes y = R x + t + shift. For example, the operator -x,-y,-z with shift (1,1,0) takes
    // (0.3,0.3,0) to (0.7,0.7,0).
    LTMD::Mat3<int> r{};
    LTMD::Vec3<float> t{};
    LTMD_Space_Group_Operations::Read_Operator_Text(op, 1, r, &t, false);
    Point y{};
    for (int i = 0; i < 3; ++i)
        y[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2] + double(t[i]) + shift[i];
    return y;
}

// Strips blanks only, not tabs or other white space; an empty or all-blank text gives an empty
// one.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text between the n-th "(" and the ")" after it, trimmed.
std::string Parenthesised(const std::string& line, int n, std::size_t* end = nullptr) {
    // n counts from 0: in "( Ti1 )-( O1 ): 1.94857", n = 0 gives "Ti1" and n = 1 gives "O1".
    std::size_t at = 0;
    // Each further round starts one character after the previous "(", otherwise it would find the
    // same one again.
    for (int k = 0; k <= n; ++k) {
        at = line.find('(', k == 0 ? 0 : at + 1);
        // With fewer than n + 1 opening brackets the result is empty and *end is left as it was.
        if (at == std::string::npos) return {};
    }
    const auto close = line.find(')', at);
    if (end) *end = close;
    return Trim(line.substr(at + 1, close - at - 1));
}

// One distance line of the library's listing: "( Ti1 )-( O1 ): 1.94857   x y z  (tx,ty,tz)  op".
struct Listed_Distance {
    std::string centre, neighbour, op;
    std::array<int, 3> shift{};
    Point image{};
    double distance = 0.0;
};

// Returns false for a line of another kind. The labels and numbers are stored before the last
// checks, so d may be partly filled after a false result; callers pass a fresh object for each
// line.
bool Parse_Distance_Line(const std::string& line, Listed_Distance& d) {
    // "):" can only be the end of the second label here, since the first label's bracket is
    // followed by "-".
    const auto mark = line.find("):");
    if (mark == std::string::npos || line.find(")-(") == std::string::npos) return false;
    d.centre = Parenthesised(line, 0);
    d.neighbour = Parenthesised(line, 1);
    std::istringstream in(line.substr(mark + 2));
    in >> d.distance >> d.image[0] >> d.image[1] >> d.image[2];
    // If one of the four numbers could not be read, the stream is in error, getline reads nothing
    // and rest stays empty, which rejects the line below.
    std::string rest;
    std::getline(in, rest);
    // The coordinates are already consumed, so the first bracket pair in the remainder is the
    // translation and what follows it is the operator.
    const auto open = rest.find('('), close = rest.find(')');
    if (!in && rest.empty()) return false;
    if (open == std::string::npos || close == std::string::npos) return false;
    std::string shift = rest.substr(open + 1, close - open - 1);
    // Turns "0,-1,1" into "0 -1 1", which the stream can read as three integers.
    std::replace(shift.begin(), shift.end(), ',', ' ');
    std::istringstream s(shift);
    s >> d.shift[0] >> d.shift[1] >> d.shift[2];
    d.op = Trim(rest.substr(close + 1));
    return true;
}

// One angle at a centre: the angle and the two neighbour images of its group.
struct Listed_Angle {
    // a and b are in the order of the listing, which need not be the order of the expected pair,
    // so users compare them both ways round.
    std::string centre;
    Point a{}, b{};
    double value = 0.0;
};

// The angle groups of the listing's angle blocks: the first angle line of a group is the angle
// at the block's atom, the coordinate line closes the group.
std::vector<Listed_Angle> Parse_Angles(const std::vector<std::string>& lines) {
    // A small state machine: a "d12 =" line arms it, the next bond-like line supplies centre and
    // angle and disarms it, and the line with two ") :" marks supplies the two images and stores
    // the group.
    std::vector<Listed_Angle> angles;
    bool first = false;
    Listed_Angle current;
    for (const std::string& line : lines) {
        if (line.find("d12 =") != std::string::npos) {
            first = true;
            continue;
        }
        const std::string t = Trim(line);
        // Later angle lines of the same group look alike, but first is false by then, so they
        // cannot overwrite the centre or the value.
        if (first && t.rfind("(", 0) == 0 && line.find(")-(") != std::string::npos) {
            // The vertex is the second label on the line, the middle one of the three atoms.
            current.centre = Parenthesised(line, 1);
            current.value = std::stod(line.substr(line.find("):") + 2));
            first = false;
        } else if (t.rfind("(", 0) == 0 && line.find(") :") != std::string::npos &&
                   line.find(") :", line.find(") :") + 3) != std::string::npos) {
            // The line holds two labels, each followed by ") :" and three numbers. The first
            // triple ends at the bracket that opens the second label; the second runs on from the
            // second mark.
            const auto colon1 = line.find(") :");
            const auto colon2 = line.find(") :", colon1 + 3);
            std::istringstream a(line.substr(colon1 + 3, line.find('(', colon1) - colon1 - 3));
            a >> current.a[0] >> current.a[1] >> current.a[2];
            std::istringstream b(line.substr(colon2 + 3));
            b >> current.b[0] >> current.b[1] >> current.b[2];
            // current is not cleared after storing; the next group overwrites its centre, value
            // and both images in turn.
            angles.push_back(current);
        }
    }
    return angles;
}

// The number after a marker text on a line, or NaN.
double Number_After(const std::string& line, const std::string& marker) {
    // A NaN result makes every EXPECT_NEAR on it fail, so an absent marker shows up as a failed
    // check. Text after the number is ignored by stod, but a marker followed by no number makes
    // stod throw.
    const auto at = line.find(marker);
    if (at == std::string::npos) return std::nan("");
    return std::stod(line.substr(at + marker.size()));
}

// GoogleTest builds a new fixture object for each test, so the table is read afresh and changes
// made to structures_ in one test do not reach the next. The calculator's Shared_State, by
// contrast, is reached through a global function and has to be set up explicitly.
class Cctbx_Geometry : public ::testing::Test {
  protected:
    // Declared before structures_, so the folder is set up before the table is read and torn down
    // after everything else in the fixture.
    Calculator_Test::Scratch_Folder folder_;
    std::vector<Structure> structures_ = Read_Fixture();

    void SetUp() override {
        // The tests loop over the structures and would pass without checking anything if the table
        // were empty. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(structures_.size(), 3u);
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
    }

    // The structure as the calculator holds it after its cell, group and atom lines.
    static void Load(const Structure& s) {
        // Tests call Load once per cation, not once per structure, because they change the keyword
        // flags, and one of them the operator list too, for each atom.
        VERNADIN_INIT();
        // The cell parameters must be in place before CREATE_CELL_OBJECT, which takes no argument
        // and works from the shared state.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = s.cell;
        CREATE_CELL_OBJECT();
        Shared_State().SYMMETRY_DATA.SPG_symbol = s.symbol;
        // The cut-off comes from the table, so that the neighbours found can be matched one for
        // one with the listed pairs.
        Shared_State().SETTINGS_DATA.CONN_dmax = s.dmax;
        auto& atoms = Shared_State().ATOM_LIST_DATA;
        atoms.atom_count = int(s.sites.size());
        for (std::size_t i = 0; i < s.sites.size(); ++i) {
            atoms.ATOM_LABEL[i] = s.sites[i].label;
            atoms.ATOM_TYP[i] = s.sites[i].type;
            // The narrowing to float is one source of the small margins added to the printing
            // tolerances above.
            atoms.ATOM_COORD[i] = {float(s.sites[i].x[0]), float(s.sites[i].x[1]), float(s.sites[i].x[2])};
            atoms.ATOM_BISO[i] = 0.5f;
            atoms.ATOM_MULT[i] = 0;
        }
    }

    // ASSERT macros need a function returning void, and a failure here leaves only this helper,
    // not the calling test.
    static void Open(int unit, const std::string& name) {
        runtime::Open_Options options;
        // The same file names are opened again for each structure or cation, and rows of the
        // previous one must not be read back as results of the next.
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(unit, name, options).ok()) << name;
    }
};

// The library's search, its listing and its bond-valence block, called as the CONN keyword calls
// them, give cctbx's images, distances, angles and sums.
TEST_F(Cctbx_Geometry, LibraryListingAndBondValenceAgreeWithCctbx) {
    namespace BV = LTMD_Bond_Valence;
    for (Structure& s : structures_) {
        SCOPED_TRACE(s.name);
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(s.symbol, group);
        // Checked first because the group's order enters the occupancies and the test for general
        // positions below.
        ASSERT_EQ(group.Multiplicity, s.operators);
        // Builds the cell through the calculator's shared state and takes a copy of the result, so
        // that the library calls get the same cell object the calculator would use.
        LTMD_Unit_Cell::Cell_Type cell = [&] {
            Shared_State().CELL_AND_BEAM_DATA.PARAM = s.cell;
            CREATE_CELL_OBJECT();
            return Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
        }();

        LTMD_Atom_Lists::Site_Atom_List_Type list;
        LTMD_Atom_Lists::Allocate_Atom_List(int(s.sites.size()), list);
        // general[i] tells whether site i has as many images per cell as the group has operators,
        // in which case only the identity leaves it in place.
        std::vector<bool> general;
        for (std::size_t i = 0; i < s.sites.size(); ++i) {
            auto& atom = list.Atom[i];
            const Site& site = s.sites[i];
            atom.Label = site.label;
            // Cuts the type at its first digit or sign, so Ti+4 becomes Ti; a type without either
            // is kept whole.
            atom.Chem_Symbol = site.type.substr(0, site.type.find_first_of("0123456789+-"));
            atom.X = {float(site.x[0]), float(site.x[1]), float(site.x[2])};
            atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
            // Full occupation of a special position is the ratio of the multiplicities: a site of
            // multiplicity 2 in a group of order 16 gets 0.125.
            atom.Occ = float(atom.Multiplicity) / float(group.Multiplicity);
            int charge = 0;
            GET_CHARGE_FROM_SPECIE(site.type, charge);
            atom.Charge = float(charge);
            general.push_back(atom.Multiplicity == group.Multiplicity);
        }

        // The distance listing and the bond-valence block go to the same unit one after the other,
        // and the file is closed before it is read back so that all of the text is there.
        Open(45, "listing.txt");
        LTMD_Distance_Geometry::Write_Restraints_File(s.dmax, s.dmax, cell, group, list, 45);
        BV::Bond_Valence_Atom_List_Type bv;
        BV::Allocate_Bond_Valence_Atom_List(list.N_Atoms, bv);
        for (std::size_t i = 0; i < list.Atom.size(); ++i) bv.Atoms[i] = list.Atom[i];
        // The error flag belongs to the library, not to bv, so it is cleared to make the assertion
        // below speak for this structure alone.
        BV::Clear_Bond_Valence_Error();
        BV::Set_Species_From_Atoms(bv, group.Multiplicity, 20.0f);
        BV::Set_Bond_Valence_Tables(bv);
        ASSERT_FALSE(BV::Bond_Valence_Error) << BV::Bond_Valence_Error_Message;
        // This is a copy taken before the bond-valence step, so the checks below see the table as
        // the neighbour search left it.
        const auto table = LTMD_Distance_Geometry::Coordination_Table;  // Calc_BVS reads it
        BV::Calc_BVS(bv, 45);
        (void)runtime::Close(45);
        const std::vector<std::string> lines = Calculator_Test::Read_Lines("listing.txt");

        // The coordination table: cctbx's neighbour counts and distances.
        for (std::size_t i = 0; i < s.sites.size(); ++i) {
            const Site& site = s.sites[i];
            // Fatal on purpose: the comparison below indexes both lists by the length of found, so
            // they must have equal length.
            ASSERT_EQ(table.COORD_NUM[i], int(site.pairs.size())) << site.label;
            std::vector<double> found, wanted;
            for (int k = 0; k < table.COORD_NUM[i]; ++k) found.push_back(table.DIST(int(i), k));
            for (const Pair& p : site.pairs) wanted.push_back(p.distance);
            // The two programs may list neighbours in different orders. After sorting, the k-th
            // shortest distance is compared with the k-th shortest.
            std::sort(found.begin(), found.end());
            std::sort(wanted.begin(), wanted.end());
            for (std::size_t k = 0; k < found.size(); ++k) EXPECT_NEAR(found[k], wanted[k], 1e-4) << site.label;
        }

        // The listing: one line per image, at cctbx's image and distance; the operator and
        // translation it prints make that image, and on a general position they are cctbx's.
        std::vector<Listed_Distance> listed;
        for (const std::string& line : lines) {
            Listed_Distance d;
            if (line.find("Sym. op.") == std::string::npos && Parse_Distance_Line(line, d)) listed.push_back(d);
        }
        std::size_t expected_lines = 0;
        for (const Site& site : s.sites) {
            expected_lines += site.pairs.size();
            for (const Pair& p : site.pairs) {
                // A reference into s.sites, not a copy; its address is used below to work out the
                // site's index.
                const Site& other = s.Named(p.neighbour);
                // The image is needed for the match because symmetry-equivalent neighbours share
                // both label and distance.
                const auto match = std::find_if(listed.begin(), listed.end(), [&](const Listed_Distance& d) {
                    return d.centre == site.label && d.neighbour == p.neighbour &&
                           Same_Point(d.image, p.image, Coordinate_Tolerance);
                });
                // Must be fatal, since match is dereferenced and erased below.
                ASSERT_NE(match, listed.end()) << site.label << " - " << p.neighbour << " " << p.op;
                EXPECT_NEAR(match->distance, p.distance, Distance_Tolerance) << site.label << " - " << p.neighbour;
                // Several operators can carry an atom on a special position to the same image, so
                // only the resulting point is compared, not the operator itself.
                EXPECT_TRUE(Same_Point(Image(match->op, match->shift, other.x), p.image, Coordinate_Tolerance))
                    << match->op << " " << p.op;
                // The distance between the element addresses in the vector is the neighbour's
                // index, and so its place in general.
                const std::size_t j = std::size_t(&other - &s.sites.front());
                if (general[j]) {
                    // Comparing where the two operators take test points, rather than their texts,
                    // accepts different spellings of one operator, such as x+1/2 and 1/2+x.
                    for (const Point& probe : {Point{0.1, 0.2, 0.3}, Point{0.37, 0.05, 0.81}})
                        EXPECT_TRUE(Same_Point(Image(match->op, match->shift, probe), Image(p.op, p.shift, probe), 1e-6))
                            << match->op << " against " << p.op;
                }
                // Removing the matched line keeps it from serving a second pair; whatever is left
                // after the loops is an image that was not expected.
                listed.erase(match);
            }
        }
        EXPECT_TRUE(listed.empty()) << listed.size() << " listed images that cctbx does not find";

        // The angles at each cation: cctbx's angle between the same two images.
        std::vector<Listed_Angle> angles = Parse_Angles(lines);
        for (const Site& site : s.sites) {
            // Angles around anions may also be in the listing; they are neither looked up nor
            // counted, as the closing count looks at this centre only.
            if (!site.cation()) continue;
            for (const Angle& a : site.angles) {
                // Pair numbers start at 1, vector indices at 0.
                const Point& x = site.pairs[std::size_t(a.p - 1)].image;
                const Point& y = site.pairs[std::size_t(a.q - 1)].image;
                // An angle is the same whichever outer atom comes first, so both assignments of a
                // and b are accepted.
                const auto match = std::find_if(angles.begin(), angles.end(), [&](const Listed_Angle& l) {
                    return l.centre == site.label &&
                           ((Same_Point(l.a, x, 1e-5) && Same_Point(l.b, y, 1e-5)) ||
                            (Same_Point(l.a, y, 1e-5) && Same_Point(l.b, x, 1e-5)));
                });
                ASSERT_NE(match, angles.end()) << site.label << " angle " << a.p << " " << a.q;
                EXPECT_NEAR(match->value, a.value, Angle_Tolerance) << site.label << " " << a.p << " " << a.q;
                angles.erase(match);
            }
            // The expected angles have been removed by now, so any left at this centre is a
            // surplus or repeated one.
            EXPECT_EQ(std::count_if(angles.begin(), angles.end(),
                                    [&](const Listed_Angle& l) { return l.centre == site.label; }),
                      0)
                << site.label;
        }

        // The bond-valence block: every bond's distance and valence, and each atom's sum.
        for (const Site& site : s.sites) {
            const auto head = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                // The blank after the label keeps O1 from matching the heading of O10.
                return l.find("=> Bond-valence and coordination of atom: " + site.label + " ") != std::string::npos;
            });
            ASSERT_NE(head, lines.end()) << site.label;
            // A working copy, from which each listed row removes one bond.
            std::vector<Bond> bonds = site.bonds;
            auto line = head;
            // Stops on the "Sums:" line without stepping past it, because the sum is read from
            // that line after the loop. If there is none, line equals lines.end() and the
            // assertion below stops before it is used.
            for (++line; line != lines.end() && line->find("Sums:") == std::string::npos; ++line) {
                if (line->rfind(" (", 0) != 0 || line->find(") :") == std::string::npos) continue;
                double d = 0.0, v = 0.0;
                std::string rest = line->substr(line->find(") :") + 3);
                // A number printed with its uncertainty, such as 1.9486(12), becomes "1.9486 12",
                // so the bracketed integer needs a read of its own between distance and valence.
                std::replace(rest.begin(), rest.end(), '(', ' ');
                std::replace(rest.begin(), rest.end(), ')', ' ');
                std::istringstream in(rest);
                int sigma = 0;
                in >> d >> sigma >> v;
                // Symmetry-equivalent bonds agree in both numbers, and any one of them will do; as
                // one is removed per row, their count is still checked.
                const auto match = std::find_if(bonds.begin(), bonds.end(), [&](const Bond& b) {
                    return std::fabs(b.distance - d) <= 0.5e-4 + 3e-6 && std::fabs(b.valence - v) <= Sum_Tolerance;
                });
                ASSERT_NE(match, bonds.end()) << *line;
                bonds.erase(match);
            }
            EXPECT_TRUE(bonds.empty()) << site.label << ": " << bonds.size() << " bonds not listed";
            ASSERT_NE(line, lines.end()) << site.label;
            EXPECT_NEAR(Number_After(*line, "Sums:"), site.bvs, Sum_Tolerance) << site.label;
        }
        BV::Deallocate_Bond_Valence_Atom_List(bv);
    }
}

// DIST and ANG with symmetry codes: the operator list holds, as operator n, the operator and
// lattice translation of the n-th image around the atom, so that "O1_$n" names that image.
TEST_F(Cctbx_Geometry, DistAndAngWithSymmetryCodesAgreeWithCctbx) {
    for (const Structure& s : structures_) {
        SCOPED_TRACE(s.name);
        for (const Site& site : s.sites) {
            if (!site.cation()) continue;
            Load(s);
            auto& symmetry = Shared_State().SYMMETRY_DATA;
            auto& flags = Shared_State().KEYWORD_FLAGS;
            // The operators are written by index below, so there must be a slot for every pair.
            ASSERT_LE(site.pairs.size(), symmetry.SYMM_OP_ROT.size());
            // The list no longer holds the group's operators but one entry per neighbour of this
            // cation, hence the pair count.
            symmetry.SYMM_OP_count = int(site.pairs.size());
            for (std::size_t n = 0; n < site.pairs.size(); ++n) {
                const Pair& p = site.pairs[n];
                LTMD::Mat3<int> r{};
                LTMD::Vec3<float> t{};
                LTMD_Space_Group_Operations::Read_Operator_Text(p.op, 1, r, &t, false);
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) symmetry.SYMM_OP_ROT[n][std::size_t(i)][std::size_t(j)] = float(r[i][j]);
                    // The lattice translation is folded into the operator's own: t = 0.5 with
                    // shift -1 is stored as -0.5.
                    symmetry.SYMM_OP_TRANS[n][std::size_t(i)] = t[i] + float(p.shift[std::size_t(i)]);
                }
                flags.ATOM1_DIST[n] = site.label;
                // Codes count from 1 while the arrays count from 0, so the operator in slot 0 is
                // called up as "_$1".
                flags.ATOM2_DIST[n] = p.neighbour + "_$" + std::to_string(n + 1);
            }
            flags.NB_DIST = int(site.pairs.size());
            for (std::size_t k = 0; k < site.angles.size(); ++k) {
                const Angle& a = site.angles[k];
                // a.p already counts from 1: it goes into the code unchanged and is reduced by one
                // only to find the label.
                flags.ATOM1_ANG[k] = site.pairs[std::size_t(a.p - 1)].neighbour + "_$" + std::to_string(a.p);
                flags.ATOM2_ANG[k] = site.label;
                flags.ATOM3_ANG[k] = site.pairs[std::size_t(a.q - 1)].neighbour + "_$" + std::to_string(a.q);
                // Each angle has three atoms, so the fourth slot gets "ZZZ" instead of a label.
                flags.ATOM4_ANG[k] = "ZZZ";
            }
            flags.NB_ANG = int(site.angles.size());

            // Both calculations print to one capture. No fatal assertion may stand between here
            // and GetCapturedStdout, as it would leave the test with the output still redirected.
            testing::internal::CaptureStdout();
            CALCUL_DISTANCES();
            CALCUL_ANGLES();
            std::istringstream out(testing::internal::GetCapturedStdout());
            std::vector<double> distances, angles;
            for (std::string line; std::getline(out, line);) {
                // A result line is recognised by ". d(", and its value follows ") = ", after the
                // closing bracket of the atom pair.
                if (line.find(". d(") != std::string::npos) distances.push_back(Number_After(line, ") = "));
                if (line.find(" deg.") != std::string::npos) angles.push_back(Number_After(line, " = "));
            }
            // Results are matched to the requests by position, so the counts must agree before
            // either list is indexed.
            ASSERT_EQ(distances.size(), site.pairs.size()) << site.label;
            for (std::size_t n = 0; n < site.pairs.size(); ++n)
                EXPECT_NEAR(distances[n], site.pairs[n].distance, Distance_Tolerance) << site.label << " pair " << n + 1;
            ASSERT_EQ(angles.size(), site.angles.size()) << site.label;
            for (std::size_t k = 0; k < site.angles.size(); ++k)
                EXPECT_NEAR(angles[k], site.angles[k].value, Angle_Tolerance)
                    << site.label << " angle " << site.angles[k].p << " " << site.angles[k].q;
        }
    }
}

// CONN of each cation with angles, bond valences and CIF output: the listed distances and
// angles at the atom, its bond-valence sum, and CIF rows whose symmetry codes n_klm (operator n
// of the group, translation k-5, l-5, m-5) make cctbx's images.
TEST_F(Cctbx_Geometry, ConnWithBondValenceAndCifRowsAgreesWithCctbx) {
    for (const Structure& s : structures_) {
        SCOPED_TRACE(s.name);
        for (const Site& site : s.sites) {
            if (!site.cation()) continue;
            Load(s);
            auto& flags = Shared_State().KEYWORD_FLAGS;
            flags.CONN_ATOM = site.label;
            flags.CONN_BVS = true;
            flags.CONN_ANG = true;
            flags.KEYWORD_CREATE_CIF = true;
            // The CIF unit is opened before the calculation that writes to it, and closed again
            // before the file is read back.
            Open(CIF_OUTPUT_UNIT, "vernadin.cif");
            testing::internal::CaptureStdout();
            CALCUL_CONNECTIVITY_ATOM();
            const std::string screen = testing::internal::GetCapturedStdout();
            (void)runtime::Close(CIF_OUTPUT_UNIT);
            std::istringstream out(screen);
            std::vector<std::string> lines;
            for (std::string line; std::getline(out, line);) lines.push_back(line);

            // Distances at the atom, each image once.
            std::vector<Pair> pairs = site.pairs;
            int listed = 0;
            for (const std::string& line : lines) {
                Listed_Distance d;
                if (line.find("Sym. op.") != std::string::npos || !Parse_Distance_Line(line, d)) continue;
                // The keyword was given one atom, so every distance line must start from it.
                ASSERT_EQ(d.centre, site.label) << line;
                ++listed;
                const auto match = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
                    return p.neighbour == d.neighbour && Same_Point(p.image, d.image, Coordinate_Tolerance);
                });
                ASSERT_NE(match, pairs.end()) << line;
                EXPECT_NEAR(d.distance, match->distance, Distance_Tolerance) << line;
                pairs.erase(match);
            }
            // Every listed line has removed one expected pair by now, so equal counts mean that no
            // pair is left over.
            EXPECT_EQ(listed, int(site.pairs.size())) << site.label;

            // Angles at the atom.
            std::vector<Listed_Angle> angles = Parse_Angles(lines);
            // Together with the search below, in which each expected angle uses up one listed
            // angle, equal counts make the match one to one.
            EXPECT_EQ(angles.size(), site.angles.size()) << site.label;
            for (const Angle& a : site.angles) {
                const Point& x = site.pairs[std::size_t(a.p - 1)].image;
                const Point& y = site.pairs[std::size_t(a.q - 1)].image;
                const auto match = std::find_if(angles.begin(), angles.end(), [&](const Listed_Angle& l) {
                    return (Same_Point(l.a, x, 1e-5) && Same_Point(l.b, y, 1e-5)) ||
                           (Same_Point(l.a, y, 1e-5) && Same_Point(l.b, x, 1e-5));
                });
                ASSERT_NE(match, angles.end()) << site.label << " angle " << a.p << " " << a.q;
                EXPECT_NEAR(match->value, a.value, Angle_Tolerance);
                angles.erase(match);
            }

            // The bond distributions of the atom's species (one atom of it in each structure):
            // cctbx's distances grouped within 0.001 A of each group's first, and the effective
            // coordination the report computes from the rows as printed.
            const auto element = [](const std::string& type) {
                // The species heading is looked up in capitals: Ti+4 is cut to Ti and becomes TI.
                std::string e = type.substr(0, type.find_first_of("0123456789+-"));
                for (char& c : e) c = char(std::toupper(static_cast<unsigned char>(c)));
                return e;
            };
            std::map<std::string, std::vector<double>> by_species;
            for (const Pair& p : site.pairs) by_species[element(s.Named(p.neighbour).type)].push_back(p.distance);
            for (auto& [species, distances] : by_species) {
                std::sort(distances.begin(), distances.end());
                std::vector<std::pair<int, double>> rows;
                for (double d : distances) {
                    // The gap is measured from the first distance of the row, not from the
                    // previous one: 2.0000, 2.0008 and 2.0015 give a row of two and a new row at
                    // 2.0015, although the last two differ by only 0.0007. This relies on the
                    // sorting above. A new row starts with count 0 and is counted up by the next
                    // line.
                    if (rows.empty() || d - rows.back().second > 0.001) rows.push_back({0, d});
                    ++rows.back().first;
                }
                std::string pair_line = " Bond type: " + element(site.type) + " - " + species;
                const auto head = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                    // The added blank keeps a one-letter species from matching a longer symbol
                    // that begins with the same letter.
                    return l.find(pair_line + " ") != std::string::npos;
                });
                ASSERT_NE(head, lines.end()) << pair_line;
                // A tolerance of zero asks for the exact count.
                EXPECT_NEAR(Number_After(*head, "Num:"), double(distances.size()), 0.0) << *head;
                // The rows begin two lines below the heading.
                auto line = head + 2;
                double inverse_cubes = 0.0, sum = 0.0;
                for (const auto& [count, d] : rows) {
                    ASSERT_NE(line, lines.end());
                    std::istringstream in(*line++);
                    int listed_count = 0;
                    double listed = 0.0;
                    in >> listed_count >> listed;
                    EXPECT_EQ(listed_count, count) << pair_line;
                    EXPECT_NEAR(listed, d, 0.5e-4 + 3e-6) << pair_line;
                    // The summary is over the bonds: each listed length as often as its count.
                    inverse_cubes += listed_count / (listed * listed * listed);
                    sum += listed_count * listed;
                }
                const double n = double(distances.size());
                while (line != lines.end() && line->find(">> n_eff") == std::string::npos) ++line;
                // The three summary values stand on consecutive lines, and each check below steps
                // one line on, so three lines must remain.
                ASSERT_GE(std::distance(line, lines.end()), 3);
                EXPECT_NEAR(Number_After(*line++, ">> n_eff ="), n, 0.0) << pair_line;
                // The effective distance is the cube root of n over the sum of inverse cubes. Four
                // bonds of 1.95 and two of 1.98 give 1.9598, slightly below their mean of 1.9600,
                // because short bonds weigh more.
                EXPECT_NEAR(Number_After(*line++, ">> r_eff ="), std::cbrt(n / inverse_cubes), Distance_Tolerance);
                EXPECT_NEAR(Number_After(*line++, ">> <r>   ="), sum / n, Distance_Tolerance);
            }

            // The bond-valence sum of the atom's block.
            const auto sums = std::find_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.find("Sums:") != std::string::npos; });
            ASSERT_NE(sums, lines.end()) << screen;
            EXPECT_NEAR(Number_After(*sums, "Sums:"), site.bvs, Sum_Tolerance) << site.label;
            // Exactly one sum may be printed, that of the requested atom.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("Sums:") != std::string::npos; }),
                      1);

            // CIF bond rows: label, label, distance, code n_klm, flag; angle rows: three labels,
            // the angle, the codes of the two outer atoms, flag. A code applied to its atom must
            // give one of cctbx's images.
            const auto& group = Shared_State().SYMMETRY_DATA.SPG;
            // Rebuilds the position a CIF code stands for. For example, 3_556 means operator 3 and
            // translation (0,0,1), as 5 stands for no shift and 6 for one cell up.
            const auto image_of = [&](const std::string& label, const std::string& code, Point& image) {
                // Set first, so the image is defined even when a check below fails: an assertion
                // in this lambda leaves the lambda only, not the test.
                image = s.Named(label).x;
                // A dot means the atom exactly as it stands in the atom list.
                if (code == ".") return;
                const auto bar = code.find('_');
                ASSERT_NE(bar, std::string::npos) << code;
                const int n = std::stoi(code.substr(0, bar));
                ASSERT_GE(n, 1);
                ASSERT_LE(n, group.Multiplicity);
                const std::string klm = code.substr(bar + 1);
                ASSERT_EQ(klm.size(), 3u) << code;
                // Operator numbers in the codes start at 1, the stored operator texts at 0.
                image = Image(group.SYMOPSYMB[std::size_t(n - 1)], {klm[0] - '5', klm[1] - '5', klm[2] - '5'}, image);
            };
            pairs = site.pairs;
            std::vector<Angle> cif_angles = site.angles;
            int bond_rows = 0, angle_rows = 0;
            for (const std::string& row : Calculator_Test::Read_Lines("vernadin.cif")) {
                std::istringstream in(row);
                std::vector<std::string> items;
                for (std::string item; in >> item;) items.push_back(item);
                // Bond and angle rows are told apart by item count, position of the centre label
                // and closing "?"; CIF headings and other rows fall through both tests.
                if (items.size() == 5 && items[0] == site.label && items[4] == "?") {
                    ++bond_rows;
                    const double d = std::stod(items[2]);
                    Point image{};
                    image_of(items[1], items[3], image);
                    // The image comes from the table's coordinates through the operator, not from
                    // printed decimals, which allows the tight 1e-5.
                    const auto match = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
                        return p.neighbour == items[1] && Same_Point(p.image, image, 1e-5);
                    });
                    ASSERT_NE(match, pairs.end()) << row;
                    EXPECT_NEAR(d, match->distance, Distance_Tolerance) << row;
                    pairs.erase(match);
                } else if (items.size() == 7 && items[1] == site.label && items[6] == "?") {
                    // The vertex is the middle label and has no code of its own; items 4 and 5 are
                    // the codes of the first and third atoms.
                    ++angle_rows;
                    const double value = std::stod(items[3]);
                    Point first{}, third{};
                    image_of(items[0], items[4], first);
                    image_of(items[2], items[5], third);
                    const auto is = [&](const Pair& p, const std::string& label, const Point& image) {
                        return p.neighbour == label && Same_Point(p.image, image, 1e-5);
                    };
                    // The outer atoms may be written in either order, but each label has to stay
                    // with its own image.
                    const auto match = std::find_if(cif_angles.begin(), cif_angles.end(), [&](const Angle& a) {
                        const Pair& x = site.pairs[std::size_t(a.p - 1)];
                        const Pair& y = site.pairs[std::size_t(a.q - 1)];
                        return std::fabs(a.value - value) <= Angle_Tolerance &&
                               ((is(x, items[0], first) && is(y, items[2], third)) ||
                                (is(y, items[0], first) && is(x, items[2], third)));
                    });
                    ASSERT_NE(match, cif_angles.end()) << row;
                    cif_angles.erase(match);
                }
            }
            // Each row found has removed one expected entry, so matching counts show that neither
            // list has anything left over.
            EXPECT_EQ(bond_rows, int(site.pairs.size())) << site.label;
            EXPECT_EQ(angle_rows, int(site.angles.size())) << site.label;
        }
    }
}

}  // namespace
