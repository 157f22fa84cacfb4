/*
 * Checks how the magnetic description is stored, freed and edited. The functions called here all
 * work on the one object behind Objects_Part(), which outlives a single test, so the fixture frees
 * the description before and after each test. Two tests pass tables together with separate counts
 * and look at what was kept; the third edits the k-vector table by column number. A part that is
 * absent and a part that is present but empty are different states, and the checks keep them
 * apart.
 */
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Scenexa::Objects_Part;
using Scenexa::Vec3f;

class Structure3dMagneticDescription : public ::testing::Test {
protected:
    void SetUp() override {
        Scenexa::Free_Magnetic_Description();
        // A store test expects an empty message, so text left by an earlier test must not survive.
        Scenexa::Objects_Part().Magnetic_Message.clear();
    }
    void TearDown() override { Scenexa::Free_Magnetic_Description(); }
    // Returns a copy of the table. It dereferences k_vectors without a check, so the table must be
    // present when this is called.
    static std::vector<Vec3f> Table() { return *Objects_Part().Magnetic_Description.k_vectors; }
};

TEST_F(Structure3dMagneticDescription, StoreCopiesTheCountedPartsAndCutsTexts) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const std::vector<Vec3f> k{{0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    // 5 characters, 100 blanks and "tail". The first 80 characters hold "x,y,z" and 75 blanks, so
    // cutting comes before dropping the blanks; the other way round the result would be
    // "x,y,ztail".
    const std::string long_text = "x,y,z" + std::string(100, ' ') + "tail";
    const std::vector<std::string> symm{"x,y,z", long_text, "-x,-y,-z"};
    const std::vector<std::vector<std::string>> msym{{"u,v,w,0", "-u,v,w,0.5"}, {"u,v,w,0", std::string(90, 'u')},
                                                      {"x", "y"}};
    // The counts are those of k vectors, symmetry operators and sets per operator. The three
    // tables hold a third entry that must be left out.
    Scenexa::Store_Magnetic_Description("IC", k, symm, msym, 2, 2, 2);
    EXPECT_EQ(objects.Magnetic_Description.lattice_letter, 'I');
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k[0], k[1]}));
    ASSERT_EQ(objects.Magnetic_Description.symmetry_texts->size(), 2u);
    EXPECT_EQ((*objects.Magnetic_Description.symmetry_texts)[1], "x,y,z");  // cut to 80, blanks dropped
    const auto& table = *objects.Magnetic_Description.magnetic_operator_texts;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"u,v,w,0", "-u,v,w,0.5"}));
    EXPECT_EQ(table[1][1], std::string(80, 'u'));
    EXPECT_TRUE(objects.Magnetic_Message.empty());

    // Negative counts give present, empty parts; a second store replaces the first.
    Scenexa::Store_Magnetic_Description("P", k, symm, msym, -1, -3, 0);
    EXPECT_EQ(objects.Magnetic_Description.lattice_letter, 'P');
    ASSERT_TRUE(objects.Magnetic_Description.k_vectors && objects.Magnetic_Description.symmetry_texts &&
                objects.Magnetic_Description.magnetic_operator_texts);
    EXPECT_TRUE(objects.Magnetic_Description.k_vectors->empty());
    EXPECT_TRUE(objects.Magnetic_Description.symmetry_texts->empty());
    EXPECT_TRUE(objects.Magnetic_Description.magnetic_operator_texts->empty());

    Scenexa::Free_Magnetic_Description();
    // After freeing, the letter is the null character and the tables are absent, not merely empty
    // as after the store with negative counts.
    EXPECT_FALSE(objects.Magnetic_Description.lattice_letter || objects.Magnetic_Description.k_vectors ||
                 objects.Magnetic_Description.symmetry_texts || objects.Magnetic_Description.magnetic_operator_texts);
}

TEST_F(Structure3dMagneticDescription, StoreKeepsWithinTheDataAndTheOperatorSetBound) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    // Counts larger than the data passed are cut to it, never read beyond it.
    const std::vector<Vec3f> k{{0.0f, 0.0f, 0.5f}};
    const std::vector<std::string> symm{"x,y,z"};
    // Thirty sets are really present, so it is the bound that shortens this row, while the counts
    // 5 and 4 passed below are shortened by the data.
    std::vector<std::vector<std::string>> msym{std::vector<std::string>(30, "u,v,w,0")};
    Scenexa::Store_Magnetic_Description("P", k, symm, msym, 5, 4, 30);
    EXPECT_EQ(objects.Magnetic_Description.k_vectors->size(), 1u);
    EXPECT_EQ(objects.Magnetic_Description.symmetry_texts->size(), 1u);
    ASSERT_EQ(objects.Magnetic_Description.magnetic_operator_texts->size(), 1u);
    EXPECT_EQ((*objects.Magnetic_Description.magnetic_operator_texts)[0].size(),
              static_cast<std::size_t>(Scenexa::Max_Magnetic_Operator_Sets));
    EXPECT_NE(objects.Magnetic_Message.find("24"), std::string::npos) << objects.Magnetic_Message;

    // An operator given fewer sets than nset has blank entries for the missing ones.
    msym[0].resize(1);
    Scenexa::Store_Magnetic_Description("P", k, symm, msym, 1, 1, 2);
    EXPECT_EQ((*objects.Magnetic_Description.magnetic_operator_texts)[0], (std::vector<std::string>{"u,v,w,0", ""}));
}

TEST_F(Structure3dMagneticDescription, KVectorTableEdits) {
    const Vec3f k1{0.1f, 0.0f, 0.0f}, k2{0.0f, 0.2f, 0.0f}, k3{0.0f, 0.0f, 0.3f}, k9{0.9f, 0.9f, 0.9f};
    // Without a table: remove and replace do nothing, append makes a one-column table.
    Scenexa::Remove_K_Vector(1);
    Scenexa::Replace_K_Vector(1, k9);
    EXPECT_FALSE(Objects_Part().Magnetic_Description.k_vectors);
    Scenexa::Append_K_Vector(k1);
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k1}));
    // Removing the only column leaves a present, empty table.
    Scenexa::Remove_K_Vector(1);
    ASSERT_TRUE(Objects_Part().Magnetic_Description.k_vectors);
    EXPECT_TRUE(Table().empty());

    for (const Vec3f& k : {k1, k2, k3}) Scenexa::Append_K_Vector(k);
    // Columns count from 1, so in a table of three these numbers all lie outside.
    for (int c : {0, 4, -1}) {
        Scenexa::Replace_K_Vector(c, k9);
        Scenexa::Remove_K_Vector(c);
    }
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k1, k2, k3}));
    Scenexa::Replace_K_Vector(2, k9);
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k1, k9, k3}));
    // Removal closes the gap: k9 moves from column 2 to 1 and k3 from 3 to 2, so the next call for
    // column 2 takes k3.
    Scenexa::Remove_K_Vector(1);
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k9, k3}));
    Scenexa::Remove_K_Vector(2);
    EXPECT_EQ(Table(), (std::vector<Vec3f>{k9}));
}

}  // namespace
