// The magnetic block of a scene file: its two forms of boundaries, the lattice and the doubling
// of a centrosymmetric structure, k-vector groups, SYMM and MSYM lines, the operator table, the
// magnetic atoms with their moment terms (colours, spherical form, hand-over), and the bounds of
// its tables.
#include <cmath>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/io/reader_test_support.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using Structure3d_Test::Reader_Test;
using Texts = std::vector<std::string>;

using SceneReaderMagneticBlock = Reader_Test;

Texts Symmetry() { return Objects_Part().Magnetic_Description.symmetry_texts.value_or(Texts{}); }
std::vector<Texts> Magnetic_Operators() {
    return Objects_Part().Magnetic_Description.magnetic_operator_texts.value_or(std::vector<Texts>{});
}
std::size_t K_Count() { return Objects_Part().Magnetic_Description.k_vectors ? Objects_Part().Magnetic_Description.k_vectors->size() : 0; }

const std::string Atom_Lines = "MATOM Fe1 Fe 0.1 0.2 0.3\nSKP 1 1 1 0 0 0 0 0 0\n";

TEST_F(SceneReaderMagneticBlock, BracesAndKeywordBoundariesReadAlike) {
    Objects_State& objects = Objects_Part();
    const std::string block = "LATTICE C\nK 0.5 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y,-z\nMSYM -u,v,-w,0.0\n"
                              "MATOM Fe1 Fe 0.1 0.2 0.3 SCALE 2.5 GROUP\nSKP 1 1 1 0 0 0 0 0 0\n"
                              "SKP 1 1 0 1 0 0 0 0 0.25\n";
    const std::string cell = "CELL 5 5 5 90 90 90\n";
    Read(cell + "{\n" + block + "}\nATOM O1 O 0 0 0\n");
    const Texts symm = Symmetry();
    const auto msym = Magnetic_Operators();
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);
    const Magnetic_Atom first = objects.Magnetic_Atom_List[0];
    EXPECT_EQ(objects.Atom_List.size(), 2u);  // the magnetic atom (no ATOM line before it) and O1 after the block

    Read(cell + "MAG_STRUCTURE\n" + block + "END_MAG_STRUCTURE\nATOM O1 O 0 0 0\n");
    EXPECT_EQ(Symmetry(), symm);
    EXPECT_EQ(Magnetic_Operators(), msym);
    EXPECT_EQ(objects.Magnetic_Description.lattice_letter, std::optional<char>('C'));
    EXPECT_EQ(symm, (Texts{"x,y,z", "-x,y,-z"}));
    EXPECT_EQ(msym, (std::vector<Texts>{{"u,v,w,0.0"}, {"-u,v,-w,0.0"}}));
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);
    const Magnetic_Atom& a = objects.Magnetic_Atom_List[0];
    EXPECT_EQ(a.label, first.label);
    EXPECT_EQ(a.moment_terms.size(), 2u);
    EXPECT_FLOAT_EQ(a.moment_scale, 2.5f);
    EXPECT_TRUE(a.total_moment);
    EXPECT_EQ(objects.Atom_List.size(), 2u);
}

// LATTICE -P: the structure is centrosymmetric and the operators are doubled with their
// inversions at the first magnetic atom, each inversion with its source's magnetic texts.
TEST_F(SceneReaderMagneticBlock, CentrosymmetricLatticeDoublesTheOperators) {
    for (const char* marker : {"LATTICE -P\n", "LATTICE P\nMAGCENT\n"}) {
        SCOPED_TRACE(marker);
        Read(std::string("{\n") + marker + "K 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y,-z\nMSYM -u,v,-w,0.0\n" +
             Atom_Lines + "}\n");
        EXPECT_EQ(Objects_Part().Magnetic_Description.lattice_letter, std::optional<char>('P'));
        EXPECT_EQ(Symmetry(), (Texts{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"}));
        EXPECT_EQ(Magnetic_Operators(),
                  (std::vector<Texts>{{"u,v,w,0.0"}, {"-u,v,-w,0.0"}, {"u,v,w,0.0"}, {"-u,v,-w,0.0"}}));
    }
}

// K and KVECT groups; a K group ends at the next line, which is read as usual. A label or
// symbol K on a MATOM line is no propagation vector.
TEST_F(SceneReaderMagneticBlock, PropagationVectors) {
    Objects_State& objects = Objects_Part();
    Read("{\nK 0.5 0 0\nK 0 0.5 0\nk 0 0 0.5\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM K1 K 0 0 0\nSKP 3 1 1 0 0 0 0 0 0\n}\n");
    ASSERT_TRUE(objects.Magnetic_Description.k_vectors);
    EXPECT_EQ(*objects.Magnetic_Description.k_vectors, (std::vector<Vec3f>{{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}));
    EXPECT_EQ(Symmetry(), Texts{"x,y,z"});
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);
    EXPECT_EQ(objects.Magnetic_Atom_List[0].symbol, "K");
    ASSERT_EQ(objects.Magnetic_Atom_List[0].moment_terms.size(), 1u);
    EXPECT_EQ(objects.Magnetic_Atom_List[0].moment_terms[0].k_index, 3);

    Read("{\nKVECT 0.5 0 0\nKVECT 0 0.5 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n" + Atom_Lines + "}\n");
    EXPECT_EQ(K_Count(), 2u);

    // A component with no finite single-precision value is refused with a message: no
    // infinite vector is stored.
    for (const char* component : {"Infinity", "NaN", "1e39"}) {
        SCOPED_TRACE(component);
        Read(std::string("{\nK 0.5 0 0\nK ") + component + " 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n" + Atom_Lines + "}\n");
        ASSERT_TRUE(objects.Magnetic_Description.k_vectors);
        EXPECT_EQ(*objects.Magnetic_Description.k_vectors, (std::vector<Vec3f>{{0.5f, 0, 0}}));
        ASSERT_EQ(Io_Part().Scene_Read_Messages.size(), 1u);
        EXPECT_NE(Io_Part().Scene_Read_Messages[0].find("propagation vector that cannot be read"), std::string::npos);
    }
}

// Each SYMM opens an operator whose MSYM lines follow it; an MSYM line before any SYMM line,
// or after another line, belongs to no operator and is refused with a message.
TEST_F(SceneReaderMagneticBlock, SymmAndMsymLines) {
    Read("{\nK 0 0 0\nMSYM u,v,w,0.0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMSYM -u,-v,-w,0.0\nSYMM -x,-y,z\n"
         "MSYM -u,-v,w,0.0\nMSYM u,v,-w,0.0\nK 0.5 0.5 0\nMSYM u,u,u,0.0\n" + Atom_Lines + "}\n");
    EXPECT_EQ(Symmetry(), (Texts{"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(Magnetic_Operators(),
              (std::vector<Texts>{{"u,v,w,0.0", "-u,-v,-w,0.0"}, {"-u,-v,w,0.0", "u,v,-w,0.0"}}));
    EXPECT_EQ(K_Count(), 2u);
    ASSERT_EQ(Io_Part().Scene_Read_Messages.size(), 2u);
    EXPECT_NE(Io_Part().Scene_Read_Messages[0].find("MSYM"), std::string::npos);
}

// The operator table: rows of number, operator and magnetic operator in u,v,w, in mx,my,mz or
// as a time-reversal number; it ends at the MATOM line and, with no ATOM line, gives the group.
TEST_F(SceneReaderMagneticBlock, OperatorTable) {
    const struct {
        const char* rows;
        Texts magnetic;
    } cases[] = {
        {"1 x,y,z u,v,w\n2 -x,-y,z -u,-v,w\n", {"u,v,w,0.0", "-u,-v,w,0.0"}},
        {"1 x,y,z mx,my,mz\n2 -x,-y,z -mx,-my,mz  ! a comment\n", {"u,v,w,0.0", "-u,-v,w,0.0"}},
        {"SHUB\n1 x,y,z +1\n\n! a comment\n2 -x,-y,z -1\n", {"u,v,w,0.0", "u,v,-w,0.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        Read(std::string("{\nLATTICE P\nK 0 0 0\n") + c.rows + Atom_Lines + "}\n");
        EXPECT_EQ(Symmetry(), (Texts{"x,y,z", "-x,-y,z"}));
        std::vector<Texts> expected;
        for (const std::string& m : c.magnetic) expected.push_back({m});
        EXPECT_EQ(Magnetic_Operators(), expected);
        ASSERT_TRUE(Scene_Part().Scene_Group);
        EXPECT_EQ(Scene_Part().Scene_Group->Multiplicity, 2);
        EXPECT_EQ(Objects_Part().Magnetic_Atom_List.size(), 1u);
    }
}

// A table ends at the first keyword line, which is read as usual; the table words outside the
// block, or on a keyword line, start no table.
TEST_F(SceneReaderMagneticBlock, OperatorTableBoundaries) {
    Read("{\nLATTICE P\nK 0 0 0\nSHUB\n1 x,y,z +1\n2 -x,-y,z -1\nK 0.5 0 0\n" + Atom_Lines + "}\n");
    EXPECT_EQ(Symmetry(), (Texts{"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(K_Count(), 2u);
    EXPECT_EQ(Objects_Part().Magnetic_Atom_List.size(), 1u);

    Read("TITLE Shubnikov group, table SHUB\n{\nLATTICE P\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n"
         "SYMM -x,-y,z\nMSYM u,v,w,0.0\n" + Atom_Lines + "}\n");
    EXPECT_EQ(Symmetry(), (Texts{"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(Magnetic_Operators(), (std::vector<Texts>{{"u,v,w,0.0"}, {"u,v,w,0.0"}}));
    EXPECT_EQ(K_Count(), 1u);
}

// Moment terms: three SKP lines give one atom of three terms; an SKP line before any MATOM line
// is ignored; a COLOR on an SKP line colours that term and the following ones; a MATOM line
// right after another hands the first over (without terms); NODISPLAY hides the atom.
TEST_F(SceneReaderMagneticBlock, MagneticAtomsAndTheirTerms) {
    Objects_State& objects = Objects_Part();
    Read("CELL 5 5 5 90 90 90\nATOM Fe1 Fe 0.1 0.2 0.3\n{\nLATTICE P\nK 0 0 0\nK 0.5 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n"
         "SKP 1 1 9 9 9 0 0 0 0\n"
         "MATOM Fe1 Fe 0.1 0.2 0.3 COLOR 1 0 0 1\nSKP 1 1 1 0 0 0 0 0 0\nSKP 2 1 0 1 0 0 0.5 0 0.25 COLOR 0 1 0 1\n"
         "SKP 1 1 0 0 1 0 0 0 0\n"
         "MATOM Fe2 Fe 0.5 0.5 0.5\nMATOM Fe3 Fe 0.7 0.7 0.7 NODISPLAY ENVELOP ENVELOPCOL 1 0 1 0.5 EDGECOL 0 0 1\n"
         "SKP 1 1 0 0 2 0 0 0 0\n}\n");
    EXPECT_EQ(objects.Atom_List.size(), 1u);  // the ATOM line came first: magnetic atoms add no atoms
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 3u);
    const Magnetic_Atom& a = objects.Magnetic_Atom_List[0];
    ASSERT_EQ(a.moment_terms.size(), 3u);
    EXPECT_EQ(a.moment_terms[0].arrow_colour, (Colour4{1, 0, 0, 1}));
    EXPECT_EQ(a.moment_terms[1].arrow_colour, (Colour4{0, 1, 0, 1}));
    EXPECT_EQ(a.moment_terms[2].arrow_colour, (Colour4{0, 1, 0, 1}));
    EXPECT_EQ(a.moment_terms[1].k_index, 2);
    EXPECT_EQ(a.moment_terms[1].coefficient[1], std::complex<float>(1.0f, 0.5f));
    EXPECT_FALSE(a.hidden);
    EXPECT_FALSE(a.envelope_shown);

    EXPECT_EQ(objects.Magnetic_Atom_List[1].label, "Fe2");
    EXPECT_TRUE(objects.Magnetic_Atom_List[1].moment_terms.empty());

    const Magnetic_Atom& c = objects.Magnetic_Atom_List[2];
    EXPECT_TRUE(c.hidden);
    EXPECT_TRUE(c.envelope_shown);
    EXPECT_EQ(c.envelope_colour, (Colour4{1, 0, 1, 0.5f}));
    EXPECT_TRUE(c.edge_shown);
    EXPECT_EQ(c.edge_colour, (Colour4{0, 0, 1, 1}));
    EXPECT_EQ(c.moment_terms.size(), 1u);
}

// Without ATOM lines every placed magnetic atom is also an atom (aux size 0.5); with SPHERICAL
// the moment is modulus, phi, theta: 2 0 90 in a cubic cell lies along a.
TEST_F(SceneReaderMagneticBlock, AtomsFromMagneticAtomsAndSphericalMoments) {
    Objects_State& objects = Objects_Part();
    Read("CELL 4 4 4 90 90 90\nSPHERICAL\n{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n"
         "MATOM Mn1 Mn 0 0 0\nSKP 1 1 2.0 0 90 0 0 0 0\nSKP 1 1 3.0 90 90 1.0 0 0 0\n"
         "MATOM Mn2 Mn 0.5 0.5\n}\n");
    ASSERT_EQ(objects.Atom_List.size(), 1u);
    EXPECT_EQ(objects.Atom_List[0].label, "Mn1");
    EXPECT_FLOAT_EQ(objects.Atom_List[0].aux_size, 0.5f);
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);  // Mn2 has no z
    const auto& terms = objects.Magnetic_Atom_List[0].moment_terms;
    ASSERT_EQ(terms.size(), 2u);
    const float expected[2][3] = {{2, 0, 0}, {0, 3, 0}};
    for (std::size_t t = 0; t < 2; ++t)
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(terms[t].coefficient[i].real(), expected[t][i], 1e-5f);
    EXPECT_NEAR(terms[1].coefficient[2].imag(), 1.0f, 1e-5f);
}

// The tables are bounded: what does not fit is dropped with a message.
TEST_F(SceneReaderMagneticBlock, TableBounds) {
    std::string text = "{\n";
    for (int i = 0; i < 30; ++i) text += "K 0 0 " + std::to_string(i) + "\n";
    for (int i = 0; i < 390; ++i) text += "SYMM x,y,z\nMSYM u,v,w,0.0\n";
    for (int i = 0; i < 30; ++i) text += "MSYM u,v,w,0.0\n";
    text += "MATOM Fe1 Fe 0 0 0\n";
    for (int i = 0; i < 30; ++i) text += "SKP 1 1 1 0 0 0 0 0 0\n";
    Read(text + "}\n");
    EXPECT_EQ(K_Count(), 24u);
    EXPECT_EQ(Symmetry().size(), 384u);
    ASSERT_EQ(Objects_Part().Magnetic_Atom_List.size(), 1u);
    EXPECT_EQ(Objects_Part().Magnetic_Atom_List[0].moment_terms.size(), 24u);
    std::string all;
    for (const std::string& m : Io_Part().Scene_Read_Messages) all += m + "\n";
    for (const char* what : {"24 propagation", "384 operators", "24 moment terms"})
        EXPECT_NE(all.find(what), std::string::npos) << what << " in\n" << all;

    // 24 MSYM lines for one operator at most.
    text = "{\nK 0 0 0\nSYMM x,y,z\n";
    for (int i = 0; i < 30; ++i) text += "MSYM u,v,w,0.0\n";
    Read(text + "MATOM Fe1 Fe 0 0 0\n}\n");
    ASSERT_EQ(Magnetic_Operators().size(), 1u);
    EXPECT_EQ(Magnetic_Operators()[0].size(), 24u);
}

// Unreadable block lines add nothing and stop nothing.
TEST_F(SceneReaderMagneticBlock, UnreadableBlockLines) {
    Read("{\nLATTICE\nK a b c\nK 0 0 0\nSYMM\nMSYM\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM Fe1 Fe 0 0 0\n"
         "SKP one 1 1 0 0 0 0 0 0\nSKP 1 1 1 0 0\nSKP 1 1 1 0 0 0 0 0 0 COLOR red\n}\n");
    EXPECT_EQ(K_Count(), 1u);
    ASSERT_EQ(Objects_Part().Magnetic_Atom_List.size(), 1u);
    EXPECT_EQ(Objects_Part().Magnetic_Atom_List[0].moment_terms.size(), 1u);
}

}  // namespace
