/*
 * Checks magnetic atoms from the stored symmetry description through to the OpenGL lists that draw
 * them. A test normally writes k vectors and operator texts with Store, builds an atom with
 * One_Term, Make_Magnetic_Atom or Add_Magnetic_Atom, and compares its orbit, moments, settings or
 * lists with values worked out independently. The description, the message text, the atom list and
 * the scene cell are shared state reached through Objects_Part and Scene_Part, so the description
 * has to be stored before an atom is built. The base fixture resets the description and cell
 * around a test; the derived one adds an off-screen context and reads drawings back through OpenGL
 * feedback mode.
 */
#include "viewers/structure3d/objects/magnetic_atoms.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using Scenexa::Colour4;
using Scenexa::Complex3;
using Scenexa::Magnetic_Atom;
using Scenexa::Vec3f;
using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr double Pi = 3.14159265358979323846;

// One symmetry operator written twice: as the text a scene file holds and as the rotation,
// translation, moment matrix and phase that text stands for.
struct Operator {
    // Store hands on only text and msym. The numeric members are the expected side of the orbit
    // test, which is why other tests leave them empty; m and phi are indexed by operator set
    // counted from 0.
    std::string text;
    int r[3][3];
    double t[3];
    std::vector<std::string> msym;  // one per operator set
    std::vector<std::array<std::array<int, 3>, 3>> m;
    std::vector<double> phi;
};

// Subtracting the floor brings negative values up into the cell too: -0.2 - (-1) = 0.8, where
// std::fmod would keep the sign and give -0.2.
double Wrap(double x) { return x - std::floor(x); }

// Turns the operators into two parallel arrays, with msym nested operator first and set second.
// The k and operator counts come from the vectors, but nset is the caller's and has to match the
// number of msym strings per operator.
void Store(char lattice, const std::vector<Vec3f>& k, const std::vector<Operator>& ops, int nset) {
    std::vector<std::string> symm;
    std::vector<std::vector<std::string>> msym;
    for (const auto& op : ops) {
        symm.push_back(op.text);
        msym.push_back(op.msym);
    }
    Scenexa::Store_Magnetic_Description(std::string(1, lattice), k, symm, msym, static_cast<int>(k.size()),
                                        static_cast<int>(ops.size()), nset);
}

// One-term atom with defaults for everything but the term.
Magnetic_Atom One_Term(const Vec3f& position, int k_index, int set, const Complex3& s, float phase = 0.0f,
                       std::optional<bool> envelope = std::nullopt, std::optional<Colour4> envelope_colour = std::nullopt,
                       std::optional<bool> edge = std::nullopt, std::optional<Colour4> edge_colour = std::nullopt,
                       std::optional<float> edge_width = std::nullopt) {
    // The term arrays live only until this function returns, so they serve just the call below.
    // The fixed colour matters to a later test, which expects an envelope given no colour to come
    // out as (0.2, 0.4, 0.6) with alpha 0.5. Optional arguments left at nullopt mean "not given",
    // which differs from an explicit false.
    const int ki[] = {k_index};
    const int os[] = {set};
    const Complex3 c[] = {s};
    const float ph[] = {phase};
    const Colour4 col[] = {{0.2f, 0.4f, 0.6f, 1.0f}};
    return Scenexa::Make_Magnetic_Atom({.label = "Fe1", .symbol = "Fe", .position = position, .k_index = ki,
                                        .operator_set = os, .coefficient = c, .phase = ph, .colour = col,
                                        .moment_scale = 1.0f, .hidden = false, .total_moment = true, .n = 1,
                                        .envelope_shown = envelope, .envelope_colour = envelope_colour,
                                        .edge_shown = edge, .edge_colour = edge_colour, .edge_width = edge_width});
}

// The cell is reset as well as the description because envelope points and arrows are turned by
// its N matrix whenever a cell is present; one left behind by another test would change the
// expected coordinates.
class Structure3dMagneticAtoms : public ::testing::Test {
protected:
    void SetUp() override {
        Scenexa::Free_Magnetic_Description();
        // Several tests judge success by whether this text is empty, so a message from an earlier
        // test must not linger.
        Scenexa::Objects_Part().Magnetic_Message.clear();
        Scenexa::Scene_Part().Scene_Cell.reset();
    }
    void TearDown() override {
        Scenexa::Free_Magnetic_Description();
        Scenexa::Scene_Part().Scene_Cell.reset();
    }
};

// The matrices beside each text are written by hand and used in double precision, so a mistake in
// reading the text or in applying the phase shows up as a difference instead of being repeated on
// both sides.
TEST_F(Structure3dMagneticAtoms, OrbitAndMomentsFollowOperatorsLatticeAndK) {
    // A C-centred structure with four operators and two operator sets, two terms with different
    // k; moments computed here from the matrices: at orbit point p_j = R x + t + d (d the
    // centring plus wrapping shift) moved by the lattice translation t,
    //   m = Re(M S exp(-2 pi i (k.(t + d) + phi + phase + k.(x - x_given)))).
    const std::vector<Operator> ops = {
        {"x,y,z", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, {"u,v,w,0", "u,v,w,0"},
         {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}, {0.0, 0.0}},
        {"-x,-y,z+1/2", {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 0.5}, {"-u,-v,w,0.5", "u,v,-w,0"},
         {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}}, {0.5, 0.0}},
        {"-x+1/2,y,-z", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0.5, 0, 0}, {"-u,v,-w,0", "-u,-v,-w,0.25"},
         {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}}, {0.0, 0.25}},
        {"x,-y+1/2,-z+3/4", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0.5, 0.75}, {"u,-v,-w,0.25", "v,u,w,0"},
         {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}}, {0.25, 0.0}},
    };
    const std::vector<Vec3f> k{{0.0f, 0.0f, 0.5f}, {0.25f, 0.1f, 0.0f}};
    Store('C', k, ops, 2);
    const double centring[2][3] = {{0, 0, 0}, {0.5, 0.5, 0}};

    // Two axes lie outside the cell on opposite sides: 1.3 wraps to 0.3 (shift -1) and -0.2 to 0.8
    // (shift +1), while 0.15 stays. Both signs of the phase correction are thereby exercised.
    const Vec3f given{1.3f, -0.2f, 0.15f};
    const int ki[] = {1, 2};
    const int os[] = {1, 2};
    const Complex3 s[] = {{cf(2, 0), cf(0, 0), cf(1, 0)}, {cf(1, 0), cf(0, -1), cf(0.5f, 0.2f)}};
    const float phase[] = {0.0f, 0.1f};
    const Colour4 colour[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    const Magnetic_Atom atom = Scenexa::Make_Magnetic_Atom({.label = "Mn1", .symbol = "Mn", .position = given,
                                                            .k_index = ki, .operator_set = os, .coefficient = s,
                                                            .phase = phase, .colour = colour, .moment_scale = 1.5f,
                                                            .hidden = false, .total_moment = false, .n = 2});
    const double x[3] = {Wrap(given[0]), Wrap(given[1]), Wrap(given[2])};
    EXPECT_NEAR(atom.position[0], 0.3, 1e-6);
    EXPECT_NEAR(atom.position[1], 0.8, 1e-6);
    EXPECT_NEAR(atom.position[2], 0.15, 1e-6);
    // Two C lattice points times four operators give eight positions.
    ASSERT_EQ(atom.orbit_positions.size(), 8u);
    ASSERT_EQ(atom.moment_terms.size(), 2u);

    for (int r = 0; r < 2; ++r) {
        // The phase moves with the wrapping of the given position: k . (x - given).
        double moved = 0;
        // For the second k, (0.25, 0.1, 0), the shifts -1 and +1 give -0.25 + 0.1 = -0.15, so its
        // phase goes from 0.1 to -0.05. The first k has only a c component, and z did not move, so
        // its phase stays 0.
        for (int a = 0; a < 3; ++a) moved += k[r][a] * (x[a] - given[a]);
        EXPECT_NEAR(atom.moment_terms[r].phase, phase[r] + moved, 1e-6) << r;
    }
    for (int l = 0; l < 2; ++l)
        for (int o = 0; o < 4; ++o) {
            const Operator& op = ops[o];
            // This index starts at 0 while Term_Moment counts orbit positions from 1, hence the j
            // + 1 below. Lattice point 1 with operator 2 gives j = 6, passed as 7.
            const int j = 4 * l + o;  // lattice points outer, operators inner
            double q[3], p[3], d[3];
            for (int a = 0; a < 3; ++a) {
                // q is the image before centring and wrapping, so d collects both. For the second
                // operator at the centred point, q = (-0.3, -0.8, 0.65) becomes p = (0.2, 0.7,
                // 0.65), and d = (0.5, 1.5, 0). Measuring d from the centred point instead would
                // lose the centring's share of the phase.
                q[a] = op.r[a][0] * x[0] + op.r[a][1] * x[1] + op.r[a][2] * x[2] + op.t[a];
                p[a] = Wrap(q[a] + centring[l][a]);
                d[a] = p[a] - q[a];
                EXPECT_NEAR(atom.orbit_positions[j][a], p[a], 1e-5) << "orbit " << j << " axis " << a;
            }
            // The translations cover the home cell, single steps along a and c, and a mixed one
            // with a negative component. With k = (0, 0, 1/2) a step along c reverses the moment;
            // with the second k a step along a turns the phase by a quarter.
            for (const std::array<int, 3>& t : {std::array<int, 3>{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 2, 3}}) {
                for (int r = 0; r < 2; ++r) {
                    const int set = os[r] - 1;
                    // The stored phase already includes k.(x - given), checked above, so that part
                    // must not be added again here.
                    double arg = op.phi[set] + atom.moment_terms[r].phase;
                    for (int a = 0; a < 3; ++a) arg += k[r][a] * (t[a] + d[a]);
                    const cd factor = std::exp(cd(0, -2 * Pi * arg));
                    const Vec3f got = Scenexa::Term_Moment(atom.moment_terms[r], j + 1, t);
                    for (int a = 0; a < 3; ++a) {
                        cd ms = 0;
                        // The matrix acts on the complex coefficient, and the real part is taken
                        // only after the phase factor is applied. Taking it earlier would drop the
                        // imaginary parts of the second term, which a phase turns into real
                        // moment.
                        for (int b = 0; b < 3; ++b) ms += double(op.m[set][a][b]) * cd(s[r][b]);
                        EXPECT_NEAR(got[a], (ms * factor).real(), 2e-4)
                            << "orbit " << j << " term " << r << " t " << t[0] << t[1] << t[2] << " axis " << a;
                    }
                }
            }
        }
    EXPECT_TRUE(Scenexa::Objects_Part().Magnetic_Message.empty()) << Scenexa::Objects_Part().Magnetic_Message;
}

TEST_F(Structure3dMagneticAtoms, TermMomentAlongTheModulation) {
    const std::vector<Operator> identity = {
        {"x,y,z", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, {"u,v,w,0"}, {}, {}}};
    // k = (0, 0, 1/2), real S: the moment changes sign from one cell to the next along c.
    Store('P', {{0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.25f}}, identity, 1);
    const Magnetic_Atom collinear = One_Term({0.1f, 0.2f, 0.3f}, 1, 1, {cf(2, 0), cf(0, 0), cf(0, 0)});
    for (int tz = -2; tz <= 3; ++tz) {
        const Vec3f m = Scenexa::Term_Moment(collinear.moment_terms[0], 1, {1, -1, tz});
        // The factor exp(-2 pi i tz / 2) is +1 for even tz and -1 for odd. In C++ -1 % 2 is -1, so
        // the test compares the remainder with 0; comparing it with 1 would take negative odd
        // cells for even ones. The a and b steps add nothing, as k has no component there.
        EXPECT_NEAR(m[0], tz % 2 == 0 ? 2.0f : -2.0f, 1e-5) << tz;
        EXPECT_NEAR(m[1], 0.0f, 1e-5);
    }
    // k = (0, 0, 1/4), S = (1, -i, 0): a helix turning a quarter per cell.
    const Magnetic_Atom helix = One_Term({0.1f, 0.2f, 0.3f}, 2, 1, {cf(1, 0), cf(0, -1), cf(0, 0)});
    // For tz = 1 the factor is -i, and (1, -i, 0) times -i is (-i, -1, 0), whose real part is (0,
    // -1, 0). Each further cell multiplies by -i again.
    const Vec3f expected[4] = {{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}};
    for (int tz = 0; tz < 4; ++tz) {
        const Vec3f m = Scenexa::Term_Moment(helix.moment_terms[0], 1, {0, 0, tz});
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(m[a], expected[tz][a], 1e-5) << tz << " " << a;
    }
    // Envelope: before any cell the points run on the circle (cos theta, sin theta, 0) x scale / 2,
    // theta = -2 pi j / 200, and the curve closes.
    for (int j : {0, 25, 50, 133, 200}) {
        const double theta = -2 * Pi * j / 200.0;
        const Vec3f p = Scenexa::Envelope_Point(helix, 1, j);
        EXPECT_NEAR(p[0], 0.5 * std::cos(theta), 1e-5) << j;
        EXPECT_NEAR(p[1], 0.5 * std::sin(theta), 1e-5) << j;
        EXPECT_NEAR(p[2], 0.0, 1e-6) << j;
    }
    // With a cell the envelope is turned into Cartesian components by the unit columns N.
    Scenexa::Scene_Part().Scene_Cell.emplace();
    // The outer index of N is the Cartesian row, so the second column (-0.5, 0.866, 0) is the unit
    // b direction of a hexagonal cell. Multiplying it by -0.5 gives the expected (0.25, -0.433,
    // 0); a transposed N would give x = 0.
    Scenexa::Scene_Part().Scene_Cell->N = {{{1.0f, -0.5f, 0.0f}, {0.0f, 0.8660254f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    const Vec3f c = Scenexa::Envelope_Point(helix, 1, 50);  // (0, -0.5, 0) along the axes
    EXPECT_NEAR(c[0], 0.25, 1e-5);
    EXPECT_NEAR(c[1], -0.4330127, 1e-5);

    // A position outside the orbit, or a k vector removed since, gives no moment.
    EXPECT_EQ(Scenexa::Term_Moment(helix.moment_terms[0], 2, {0, 0, 0}), (Vec3f{0, 0, 0}));
    EXPECT_EQ(Scenexa::Term_Moment(helix.moment_terms[0], 0, {0, 0, 0}), (Vec3f{0, 0, 0}));
    // The term refers to its k vector by number, and that is looked up when the moment is asked
    // for. Cell (0, 0, 1) had the moment (0, -1, 0) earlier, so a zero now comes from the removal
    // and not from the phase.
    Scenexa::Remove_K_Vector(2);
    EXPECT_EQ(Scenexa::Term_Moment(helix.moment_terms[0], 1, {0, 0, 1}), (Vec3f{0, 0, 0}));
}

TEST_F(Structure3dMagneticAtoms, OperatorPhaseAndCellShiftFactors) {
    // Phase 1/2 after the last comma turns the image coefficient over; the wrap of x + 1/2 from
    // 1.4 to 0.4 (d = -1 along a) gives exp(-2 pi i k.d) = i for k = (1/4, 0, 0).
    const std::vector<Operator> ops = {
        {"x,y,z", {}, {}, {"u,v,w,0.5", "u,v,w,1/2"}, {}, {}},
        {"x+1/2,y,z", {}, {}, {"u,v,w,0", "u,v,w,0"}, {}, {}}};
    Store('P', {{0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f}}, ops, 2);
    const Complex3 s{cf(1, 0), cf(0, 2), cf(-3, 0)};
    for (int set : {1, 2}) {
        // Starting at 0.9 leaves the first image where it is and pushes only the second over the
        // cell edge. With k = 0 here that shift must leave the coefficient alone; the atom after
        // the loop repeats it with the second k.
        const Magnetic_Atom atom = One_Term({0.9f, 0.0f, 0.0f}, 1, set, s);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(std::abs(atom.moment_terms[0].image_coefficients[0][a] + s[a]), 0.0f, 1e-5) << set;
            // k = 0: no factor for the whole-cell shift.
            EXPECT_NEAR(std::abs(atom.moment_terms[0].image_coefficients[1][a] - s[a]), 0.0f, 1e-5) << set;
        }
    }
    const Magnetic_Atom shifted = One_Term({0.9f, 0.0f, 0.0f}, 2, 2, s);
    EXPECT_NEAR(shifted.orbit_positions[1][0], 0.4f, 1e-6);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(std::abs(shifted.moment_terms[0].image_coefficients[1][a] - cf(0, 1) * s[a]), 0.0f, 1e-5);
}

TEST_F(Structure3dMagneticAtoms, DrawingSettingsAndListCounts) {
    const std::vector<Operator> ops = {{"x,y,z", {}, {}, {"u,v,w,0"}, {}, {}},
                                       {"-x,-y,-z", {}, {}, {"u,v,w,0"}, {}, {}}};
    Store('I', {{0.0f, 0.0f, 0.0f}}, ops, 1);
    const Complex3 s{cf(1, 0), cf(0, 0), cf(0, 0)};
    const Colour4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};

    // Without an envelope the given edge settings are ignored and one list is needed.
    const Magnetic_Atom plain = One_Term({0.1f, 0.1f, 0.1f}, 1, 1, s, 0.0f, false, red, true, blue, 5.0f);
    EXPECT_FALSE(plain.envelope_shown);
    EXPECT_FALSE(plain.edge_shown);
    // The red passed in is dropped along with the edge settings: an atom without an envelope
    // reports fixed defaults, whatever the caller gave.
    EXPECT_EQ(plain.envelope_colour, (Colour4{0.4f, 0.4f, 0.0f, 0.5f}));
    EXPECT_EQ(plain.edge_colour, (Colour4{0.0f, 0.4f, 0.0f, 1.0f}));
    EXPECT_EQ(plain.edge_width, 1.0f);
    EXPECT_EQ(plain.orbit_positions.size(), 4u);  // 2 operators x 2 lattice points of I
    EXPECT_EQ(Scenexa::Magnetic_List_Count(plain), 1);

    // An envelope without a colour takes the first term's colour at half alpha.
    const Magnetic_Atom envelope = One_Term({0.1f, 0.1f, 0.1f}, 1, 1, s, 0.0f, true);
    EXPECT_EQ(envelope.envelope_colour, (Colour4{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_FALSE(envelope.edge_shown);
    EXPECT_EQ(envelope.edge_colour, (Colour4{0, 0, 0, 1}));
    EXPECT_EQ(envelope.edge_width, 2.0f);
    // One main list plus one fan for each of the four positions makes 5. Showing the edge adds an
    // outline per position, so the edged atom below needs 1 + 4 x 2 = 9.
    EXPECT_EQ(Scenexa::Magnetic_List_Count(envelope), 5);

    const Magnetic_Atom edged = One_Term({0.1f, 0.1f, 0.1f}, 1, 1, s, 0.0f, true, red, true, blue, 3.0f);
    EXPECT_EQ(edged.envelope_colour, red);
    EXPECT_EQ(edged.edge_colour, blue);
    EXPECT_EQ(edged.edge_width, 3.0f);
    EXPECT_EQ(Scenexa::Magnetic_List_Count(edged), 9);

    // No symmetry texts: an empty orbit, and one list even with an envelope.
    Scenexa::Store_Magnetic_Description("P", std::vector<Vec3f>{{0, 0, 0}}, {}, {}, 1, 0, 0);
    const Magnetic_Atom empty = One_Term({0.1f, 0.1f, 0.1f}, 1, 1, s, 0.0f, true, red, true);
    EXPECT_TRUE(empty.orbit_positions.empty());
    EXPECT_TRUE(empty.moment_terms[0].image_coefficients.empty());
    // The count follows from the orbit: 1 + 0 x 2 = 1.
    EXPECT_EQ(Scenexa::Magnetic_List_Count(empty), 1);
}

TEST_F(Structure3dMagneticAtoms, BadIndicesAndTermBoundDropTermsWithAMessage) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const std::vector<Operator> ops = {{"x,y,z", {}, {}, {"u,v,w,0", "-u,-v,-w,0"}, {}, {}}};
    Store('P', {{0.0f, 0.0f, 0.5f}}, ops, 2);
    const Complex3 s{cf(1, 0), cf(0, 0), cf(0, 0)};
    // With one k vector and two operator sets stored, indices count from 1: k accepts 1 alone and
    // the set 1 or 2. The rejected cases sit directly on either side of those ranges.
    struct Case { int k_index, set; bool kept; const char* word; } cases[] = {
        {1, 1, true, ""}, {1, 2, true, ""}, {0, 1, false, "k vector"}, {2, 1, false, "k vector"},
        {1, 0, false, "operator set"}, {1, 3, false, "operator set"},
    };
    for (const auto& c : cases) {
        // Without clearing, the word searched for could be found in the message left by the
        // previous case.
        objects.Magnetic_Message.clear();
        const Magnetic_Atom atom = One_Term({0.1f, 0.1f, 0.1f}, c.k_index, c.set, s);
        EXPECT_EQ(atom.moment_terms.size(), c.kept ? 1u : 0u) << c.k_index << " " << c.set;
        // For kept terms the word is empty, and finding an empty string succeeds at position 0, so
        // this check passes trivially there; the next one then requires the message to be empty.
        EXPECT_NE(objects.Magnetic_Message.find(c.word), std::string::npos) << objects.Magnetic_Message;
        EXPECT_EQ(objects.Magnetic_Message.empty(), c.kept);
    }

    // More than 24 terms: the first 24 are kept.
    const int n = 30;
    const std::vector<int> ki(n, 1), os(n, 1);
    std::vector<Complex3> coefficients(n, s);
    // The b component carries the term's own index, so the last kept term tells which ones
    // survived: 23 means terms 0 to 23, where keeping the last 24 would show 29.
    for (int r = 0; r < n; ++r) coefficients[r][1] = cf(float(r), 0);
    const std::vector<float> phase(n, 0.0f);
    const std::vector<Colour4> colour(n, Colour4{1, 1, 1, 1});
    objects.Magnetic_Message.clear();
    const Magnetic_Atom many =
        Scenexa::Make_Magnetic_Atom({.label = "Fe1", .symbol = "Fe", .position = {0, 0, 0}, .k_index = ki,
                                     .operator_set = os, .coefficient = coefficients, .phase = phase,
                                     .colour = colour, .moment_scale = 1, .hidden = false, .total_moment = false,
                                     .n = n});
    ASSERT_EQ(many.moment_terms.size(), static_cast<std::size_t>(Scenexa::Max_Moment_Terms));
    EXPECT_EQ(many.moment_terms.back().coefficient[1], cf(23, 0));
    EXPECT_NE(objects.Magnetic_Message.find("24"), std::string::npos);
    // A count beyond the arrays passed reads only what they hold.
    const Magnetic_Atom short_arrays = Scenexa::Make_Magnetic_Atom({.label = "Fe1", .symbol = "Fe",
                                                                    .position = {0, 0, 0},
                                                                    .k_index = std::span(ki).first(2),
                                                                    .operator_set = os, .coefficient = coefficients,
                                                                    .phase = phase, .colour = colour,
                                                                    .moment_scale = 1, .hidden = false,
                                                                    .total_moment = false, .n = n});
    EXPECT_EQ(short_arrays.moment_terms.size(), 2u);

    // Without a lattice letter the lattice is primitive, with a message.
    objects.Magnetic_Description.lattice_letter.reset();
    objects.Magnetic_Message.clear();
    const Magnetic_Atom no_lattice = One_Term({0.1f, 0.1f, 0.1f}, 1, 1, s);
    EXPECT_EQ(no_lattice.orbit_positions.size(), 1u);
    EXPECT_FALSE(objects.Magnetic_Message.empty());
}

// ---- Display lists, on an off-screen OpenGL context ----

class Structure3dMagneticLists : public Structure3dMagneticAtoms {
protected:
    // The context is made once and shared by the tests of this suite. Holding it by pointer delays
    // its creation until the suite starts, instead of at program start-up, and lets it be
    // destroyed as soon as the suite ends.
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so the base reset does not run and neither does
        // the test body. GoogleTest still calls TearDown, so the calls there also run when no
        // context is ready.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Structure3dMagneticAtoms::SetUp();
    }
    void TearDown() override {
        // Atoms go first, while the context that holds their display lists is still alive and the
        // description they were built from is still stored.
        Scenexa::Delete_All_Magnetic_Atoms();
        Structure3dMagneticAtoms::TearDown();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Structure3dMagneticLists, AtomsOwnTheirBlocksAndTheMasterList) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const std::vector<Operator> ops = {{"x,y,z", {}, {}, {"u,v,w,0"}, {}, {}},
                                       {"-x,-y,-z", {}, {}, {"u,v,w,0"}, {}, {}}};
    Store('P', {{0.0f, 0.0f, 0.5f}}, ops, 1);
    const int ki[] = {1}, os[] = {1};
    const Complex3 s[] = {{cf(1, 0), cf(0, 0), cf(0, 0)}};
    const float ph[] = {0};
    const Colour4 col[] = {{1, 0, 0, 1}};
    Scenexa::Add_Magnetic_Atom({.label = "A", .symbol = "Fe", .position = {0.1f, 0.2f, 0.3f}, .k_index = ki,
                                .operator_set = os, .coefficient = s, .phase = ph, .colour = col, .moment_scale = 1,
                                .hidden = false, .total_moment = true, .n = 1, .envelope_shown = true,
                                .envelope_colour = std::nullopt, .edge_shown = true});
    Scenexa::Add_Magnetic_Atom({.label = "B", .symbol = "Fe", .position = {0.3f, 0.2f, 0.1f}, .k_index = ki,
                                .operator_set = os, .coefficient = s, .phase = ph, .colour = col, .moment_scale = 1,
                                .hidden = false, .total_moment = true, .n = 1});
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 2u);
    // These are copies, not references: deleting atoms below removes or moves the list elements,
    // and the copies keep the list names needed to check what was freed.
    const auto a = objects.Magnetic_Atom_List[0], b = objects.Magnetic_Atom_List[1];
    EXPECT_EQ(Scenexa::Magnetic_List_Count(a), 5);  // main, then fan and outline of both positions
    for (int i = 0; i < 5; ++i) EXPECT_EQ(glIsList(a.display_list_base + i), GL_TRUE) << i;
    EXPECT_EQ(glIsList(b.display_list_base), GL_TRUE);
    EXPECT_NE(objects.Magnetic_Master_List, 0u);
    EXPECT_EQ(glIsList(objects.Magnetic_Master_List), GL_TRUE);

    // What the master list calls: a pass-through mark compiled under a name shows whether it is
    // called (the other atoms' lists draw their own primitives beside it).
    auto master_calls = [&objects](Scenexa::Display_List name) {
        constexpr GLfloat mark = 4242.0f;
        glNewList(name, GL_COMPILE);
        glPassThrough(mark);
        glEndList();
        // The feedback buffer must be set before entering GL_FEEDBACK. Returning to GL_RENDER
        // yields the number of values written, or a negative number if they did not fit; the scan
        // would then find nothing, so the buffer is made large.
        std::vector<GLfloat> buffer(1 << 18);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(objects.Magnetic_Master_List);
        const int used = glRenderMode(GL_RENDER);
        // The mark follows its token directly, so adjacent pairs are compared without parsing the
        // primitives in between. Stopping at used - 1 keeps the second read within the values
        // written.
        for (int k = 0; k + 1 < used; ++k)
            if (buffer[std::size_t(k)] == GLfloat(GL_PASS_THROUGH_TOKEN) && buffer[std::size_t(k) + 1] == mark) return true;
        return false;
    };
    EXPECT_TRUE(master_calls(b.display_list_base));
    Scenexa::Set_All_Magnetic_Atoms_Hidden(true);
    EXPECT_TRUE(objects.Magnetic_Atom_List[0].hidden && objects.Magnetic_Atom_List[1].hidden);
    EXPECT_FALSE(master_calls(b.display_list_base));
    Scenexa::Set_All_Magnetic_Atoms_Hidden(false);
    Scenexa::Delete_Magnetic_Atom(3);  // no third atom: nothing
    // Atoms are numbered from 1, so 0 is out of range as well, and the call for 1 below removes A.
    Scenexa::Delete_Magnetic_Atom(0);
    EXPECT_EQ(objects.Magnetic_Atom_List.size(), 2u);
    Scenexa::Delete_Magnetic_Atom(1);
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);
    EXPECT_EQ(objects.Magnetic_Atom_List[0].label, "B");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(glIsList(a.display_list_base + i), GL_FALSE) << i;
    // A list made later under the freed name of the deleted atom is not drawn as part of it
    // (B's main list, overwritten with a point above, emptied first).
    glNewList(b.display_list_base, GL_COMPILE);
    glEndList();
    // The name was free a moment ago and the probe compiles a new list under it. A hit would mean
    // the master list still calls the deleted atom's name.
    EXPECT_FALSE(master_calls(a.display_list_base));
    EXPECT_TRUE(master_calls(b.display_list_base));
    // No atom owns the list the probe left under this name, so the test deletes it itself.
    glDeleteLists(a.display_list_base, 1);

    // Deleting all atoms sets the stored name to 0, so it is kept here to ask OpenGL afterwards
    // whether the list is gone.
    const Scenexa::Display_List master = objects.Magnetic_Master_List;
    Scenexa::Delete_All_Magnetic_Atoms();
    EXPECT_TRUE(objects.Magnetic_Atom_List.empty());
    EXPECT_EQ(objects.Magnetic_Master_List, 0u);
    EXPECT_EQ(glIsList(b.display_list_base), GL_FALSE);
    EXPECT_EQ(glIsList(master), GL_FALSE);
    // OpenGL holds an error until it is read, so one query at the end also covers the earlier
    // calls.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Structure3dMagneticLists, MomentArrowPointsAlongTheCartesianMoment) {
    Scenexa::Render_State& render = Scenexa::Render_Part();
    Scenexa::Scene_State& scene = Scenexa::Scene_Part();
    // A stand-in arrow: one point at the tip (1, 0, 0). Fed back through an orthographic view of
    // [-10, 10]^3 in a 200 x 200 viewport, it lands at the scaled Cartesian moment.
    const Scenexa::Display_List saved_arrow = render.Moment_Arrow_List;
    const GLuint tip = glGenLists(1);
    glNewList(tip, GL_COMPILE);
    glBegin(GL_POINTS);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    render.Moment_Arrow_List = tip;
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    auto feedback = [](const Vec3f& m, float scale) {
        std::vector<GLfloat> buffer(64);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        Scenexa::Draw_Moment_Arrow(m, {1, 1, 1, 1}, scale);
        const GLint count = glRenderMode(GL_RENDER);
        std::vector<Vec3f> points;
        // A GL_3D point takes four values: the token and window x, y, z. The view maps x to 10 (x
        // + 10), so 120 reads back as 2. Depth runs from 0 at z = 10 to 1 at z = -10, which
        // explains the sign change: 0.7 gives -(1.4 - 1) x 10 = -4.
        for (GLint i = 0; i + 3 < count; i += 4) {
            // The ASSERT macros return without a value, which a lambda returning points does not
            // allow, so EXPECT is used.
            EXPECT_EQ(buffer[i], static_cast<GLfloat>(GL_POINT_TOKEN));
            points.push_back({buffer[i + 1] / 10.0f - 10.0f, buffer[i + 2] / 10.0f - 10.0f,
                              -(2.0f * buffer[i + 3] - 1.0f) * 10.0f});
        }
        return points;
    };
    GLint depth = 0, depth_after = 0;
    // The depth is read before any arrow is drawn and again after the zero moment, so a push
    // without its pop in any of the calls shows as a difference.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    const struct { Vec3f m; float scale; bool cell; Vec3f expected; } cases[] = {
        {{1.0f, 2.0f, -2.0f}, 2.0f, false, {2.0f, 4.0f, -4.0f}},
        {{0.0f, 0.0f, 3.0f}, 1.0f, false, {0.0f, 0.0f, 3.0f}},
        {{2.0f, 2.0f, 0.0f}, 1.0f, true, {1.0f, 1.7320508f, 0.0f}},  // U m with a hexagonal U
    };
    for (const auto& c : cases) {
        // Without a cell the components count as Cartesian, so each case starts from none and adds
        // one only if it asks for it.
        scene.Scene_Cell.reset();
        if (c.cell) {
            scene.Scene_Cell.emplace();
            scene.Scene_Cell->N = {{{1.0f, -0.5f, 0.0f}, {0.0f, 0.8660254f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
        }
        const auto points = feedback(c.m, c.scale);
        ASSERT_EQ(points.size(), 1u);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(points[0][a], c.expected[a], 2e-3) << a;
    }
    // A zero moment draws nothing and leaves the matrix stack as it was.
    EXPECT_TRUE(feedback({0.0f, 0.0f, 0.0f}, 1.0f).empty());
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
    EXPECT_EQ(depth_after, depth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    render.Moment_Arrow_List = saved_arrow;
    glDeleteLists(tip, 1);
}

TEST_F(Structure3dMagneticLists, EnvelopesRecompileOnBoxChangeOnly) {
    Scenexa::Scene_State& scene = Scenexa::Scene_Part();
    // The largest distance from the centre of the fan compiled for orbit position 1, read back
    // through feedback in an orthographic view of [-10, 10]^3 on a 200 x 200 viewport.
    auto fan_radius = [](Scenexa::Display_List fan) {
        glViewport(0, 0, 200, 200);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::vector<GLfloat> buffer(20000);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(fan);
        const GLint count = glRenderMode(GL_RENDER);
        float radius = 0.0f;
        // A polygon record is the token, its vertex count n and then n pairs in GL_2D, so the step
        // is 2 + 2n, or 8 for a triangle. Reading n from the buffer keeps the walk in step if
        // clipping changes the number of vertices.
        for (GLint i = 0; i < count;) {
            EXPECT_EQ(buffer[i], static_cast<GLfloat>(GL_POLYGON_TOKEN));
            const int n = static_cast<int>(buffer[i + 1]);
            for (int v = 0; v < n; ++v)
                radius = std::max(radius, std::hypot(buffer[i + 2 + 2 * v] / 10.0f - 10.0f,
                                                     buffer[i + 3 + 2 * v] / 10.0f - 10.0f));
            i += 2 + 2 * n;
        }
        return radius;
    };
    const std::vector<Operator> ops = {{"x,y,z", {}, {}, {"u,v,w,0"}, {}, {}}};
    Store('P', {{0.0f, 0.0f, 0.25f}}, ops, 1);
    const int ki[] = {1}, os[] = {1};
    const Complex3 s[] = {{cf(1, 0), cf(0, -1), cf(0, 0)}};
    const float ph[] = {0};
    const Colour4 col[] = {{1, 0, 0, 1}};
    Scenexa::Add_Magnetic_Atom({.label = "A", .symbol = "Fe", .position = {0.1f, 0.2f, 0.3f}, .k_index = ki,
                                .operator_set = os, .coefficient = s, .phase = ph, .colour = col,
                                .moment_scale = 1.0f, .hidden = false, .total_moment = true, .n = 1,
                                .envelope_shown = true});
    // A reference is needed so that the new scale below reaches the stored atom that gets drawn.
    // It stays valid because no atom is added or deleted after this.
    Scenexa::Magnetic_Atom& atom = Scenexa::Objects_Part().Magnetic_Atom_List.front();
    // Offset 0 is the main list and offset 1 the fan of the first orbit position. The envelope
    // radius is half the scale, here 0.5.
    EXPECT_NEAR(fan_radius(atom.display_list_base + 1), 0.5f, 0.02f);

    // Writing the scale directly leaves the compiled list untouched, which makes it a marker: the
    // radius stays 0.5 until the fan is compiled again and then becomes 4 / 2 = 2.
    atom.moment_scale = 4.0f;
    scene.Box_Changed = scene.Cell_Changed = false;
    scene.Group_Changed = true;
    Scenexa::Draw_Magnetic_Atoms();
    EXPECT_NEAR(fan_radius(atom.display_list_base + 1), 0.5f, 0.02f);  // a new group alone: kept
    // The cell flag is still false, so the box flag has to be enough to bring the new radius in.
    scene.Box_Changed = true;
    Scenexa::Draw_Magnetic_Atoms();
    EXPECT_NEAR(fan_radius(atom.display_list_base + 1), 2.0f, 0.02f);
    // The fixtures reset the scene's cell but not these flags, so the test lowers the ones it
    // raised.
    scene.Box_Changed = scene.Group_Changed = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
