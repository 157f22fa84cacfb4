// The binary space-group block: byte layout, round trip, short files and damaged counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>
#include <iterator>
#include <string>

#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/runtime/binary.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

// Builds space-group records, writes them as a binary block to a temporary file, and checks the
// bytes, the reloaded record and the error state. Most tests start from one hand-filled record.
// They save it, may change bytes in the file or fields before saving, then load it and compare.
// The save and load helpers share one unit number and one path, so each save replaces the file
// that the next load reads. The space-group error pair is global state and outlives a load, so it
// is cleared before each test and between damaged cases.
constexpr int Unit = 41;

// A C-centred monoclinic record (C 1 2/c 1) filled by hand with two special orbits.
sg::Symmetry_Group_Type c2c_record() {
    sg::Symmetry_Group_Type g;
    g.IT_Number = 15;
    g.HM_Symbol = "C 1 2/c 1";
    g.Hall_Symbol = "-C 2yc";
    // This non-empty text makes the later check meaningful: it comes back empty after a load,
    // which shows the field is not in the block.
    g.Generalised_Hall = "not stored";
    g.Crystal_System = "Monoclinic";
    g.Laue_Class = "2/m";
    g.Point_Group = "2/m";
    g.Setting_Choice = "b1";
    g.Setting_Text = "IT (Hermann-Mauguin symbol)";
    g.Hexagonal_Axes = false;
    g.Lattice_Type = "C";
    g.Lattice_Symbol = "mC";
    g.Num_Lattice_Points = 2;
    g.Centring_Vectors = {{0, 0, 0}, {0.5f, 0.5f, 0}};
    g.Centring_Text = "  C: { 000; 1/2 1/2  0  }+";
    g.Centrosymmetry_Text = "Centric (-1 at origin)";
    g.Centric_Code = 2;
    // The counts must agree: 2 operators times 2 lattice points times 2 for the centre gives the
    // Multiplicity of 8. Several damaged cases work by breaking this product.
    g.Num_Ops = 2;
    g.Multiplicity = 8;
    g.Num_Gen = 1;
    // The order is the two basic operators, their inverses through the origin, then the same four
    // shifted by 1/2,1/2,0.
    const char* texts[8] = {"x,y,z",         "-x,y,-z+1/2",         "-x,-y,-z",         "x,-y,z+1/2",
                            "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y+1/2,-z", "x+1/2,-y+1/2,z+1/2"};
    for (const char* t : texts) {
        sg::Symmetry_Operator_Type op;
        sg::Read_Operator_Text(t, 1, op.Rotation, &op.Translation);
        // SYMOP and SYMOPSYMB are parallel lists, so entry i of one must describe the same
        // operator as entry i of the other.
        g.SYMOP.push_back(op);
        g.SYMOPSYMB.push_back(t);
    }
    g.Asym_Unit = {{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}};
    g.Wyckoff.Num_Orbits = 2;
    g.Wyckoff.Orbits[0].Multiplicity = 4;
    // The two orbits have different position counts, so the block size depends on each orbit's own
    // count: 44 + 80 bytes for this one and 44 + 40 for the next.
    g.Wyckoff.Orbits[0].Num_Positions = 2;
    g.Wyckoff.Orbits[0].Positions[0] = "0,y,1/4";
    g.Wyckoff.Orbits[0].Positions[1] = "0,-y,3/4";
    g.Wyckoff.Orbits[1].Multiplicity = 4;
    g.Wyckoff.Orbits[1].Num_Positions = 1;
    g.Wyckoff.Orbits[1].Orbit_Text = "4d";
    g.Wyckoff.Orbits[1].Positions[0] = "1/4,1/4,1/2";
    return g;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators copy every byte, including blanks and newlines, which formatted
    // reading would skip. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::int32_t int_at(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // Assembles the integer with the lowest byte first, whatever the byte order of the host. The
    // cast to unsigned char stops bytes of 0x80 and above from being sign-extended into the higher
    // bits. The caller must make sure that four bytes exist at this offset.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(b[at + std::size_t(i)])) << (8 * i);
    return std::int32_t(v);
}

void put_int(std::string& b, std::size_t at, std::int32_t value) {
    // The inverse of int_at, overwriting four bytes in place so that later offsets do not move.
    // For example, 100000 is 0x000186A0 and is stored as A0 86 01 00.
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

class BinaryRecord : public ::testing::Test {
  protected:
    // One file per test and process: ctest runs the tests of this program in parallel
    // processes, and other builds of the tree may run them at the same moment.
    std::string path = (std::filesystem::path(::testing::TempDir()) /
                        ("space_group_block_" + std::to_string(::getpid()) + "_" +
                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                           .string();

    void SetUp() override { sg::Clear_Space_Group_Error(); }
    void TearDown() override { runtime::Close(Unit); std::filesystem::remove(path); }

    std::string save(const sg::Symmetry_Group_Type& g) {
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(runtime::Open(Unit, path, {runtime::Status::Replace, runtime::Access::Write, runtime::Form::Stream}).ok());
        sg::Save_Space_Group_Record(g, Unit);
        // The unit is closed before the file is read back, so that the bytes are complete and the
        // unit is free for the next open.
        runtime::Close(Unit);
        return read_bytes(path);
    }

    bool load(sg::Symmetry_Group_Type& g) {
        EXPECT_TRUE(runtime::Open(Unit, path, {runtime::Status::Old, runtime::Access::Read, runtime::Form::Stream}).ok());
        // Starts as true, so a false result can only come from the loader.
        bool ok = true;
        sg::Load_Space_Group_Record(g, Unit, ok);
        runtime::Close(Unit);
        return ok;
    }
};

TEST_F(BinaryRecord, LayoutAndByteExactRoundTrip) {
    const sg::Symmetry_Group_Type g = c2c_record();
    const std::string bytes = save(g);
    // 327 + 12 N + 98 M + 28 + sum of (44 + 40 P).
    ASSERT_EQ(bytes.size(), std::size_t(327 + 12 * 2 + 98 * 8 + 28 + (44 + 80) + (44 + 40)));
    EXPECT_EQ(int_at(bytes, 0), 15);
    EXPECT_EQ(bytes.substr(4, 20), std::string("C 1 2/c 1") + std::string(11, ' '));
    EXPECT_EQ(int_at(bytes, 157), 0);  // Hexagonal_Axes false
    EXPECT_EQ(bytes.substr(161, 3), "CmC");
    EXPECT_EQ(int_at(bytes, 164), 2);   // N
    // With two centring vectors of 12 bytes each, the operator count lies at 319 + 24 = 343, and
    // the operators begin 8 bytes later at 351.
    const std::size_t m_at = 319 + 12 * 2;
    EXPECT_EQ(int_at(bytes, m_at), 8);
    // Operator 2 (-x,y,-z+1/2) rotation in column order: -1,0,0, 0,1,0, 0,0,-1.
    const std::size_t op2 = 327 + 24 + 98;
    const int expected[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(int_at(bytes, op2 + 4 * std::size_t(k)), expected[k]);
    float tz = 0;
    // The translation follows nine 4-byte rotation entries, and its third component is two floats
    // further on, hence 36 + 8. Copying the bytes avoids reading a float at an address that may
    // not be aligned.
    std::memcpy(&tz, bytes.data() + op2 + 36 + 8, 4);
    EXPECT_EQ(tz, 0.5f);
    // The orbit count comes after the operators and 24 further bytes, here at offset 1159.
    EXPECT_EQ(int_at(bytes, 327 + 24 + 98 * 8 + 24), 2);  // K

    sg::Symmetry_Group_Type back;
    ASSERT_TRUE(load(back));
    EXPECT_FALSE(sg::Space_Group_Error);
    // Saving the loaded record again compares all stored fields at once, including those without a
    // check of their own below.
    EXPECT_EQ(save(back), bytes);
    EXPECT_EQ(back.HM_Symbol, g.HM_Symbol);
    EXPECT_EQ(back.Setting_Text, g.Setting_Text);
    EXPECT_EQ(back.SYMOPSYMB, g.SYMOPSYMB);
    for (std::size_t i = 0; i < g.SYMOP.size(); ++i) {
        EXPECT_EQ(back.SYMOP[i].Rotation, g.SYMOP[i].Rotation);
        EXPECT_EQ(back.SYMOP[i].Translation, g.SYMOP[i].Translation);
    }
    EXPECT_EQ(back.Centring_Vectors, g.Centring_Vectors);
    EXPECT_EQ(back.Asym_Unit, g.Asym_Unit);
    EXPECT_EQ(back.Wyckoff.Orbits[1].Orbit_Text, "4d");
    EXPECT_EQ(back.Wyckoff.Orbits[0].Positions[1], "0,-y,3/4");
    // Not in the block: they keep their reset values.
    EXPECT_EQ(back.Generalised_Hall, "");
    // The source record has 4 here, so the 0 shows that the orbit multiplicity is not carried by
    // the block.
    EXPECT_EQ(back.Wyckoff.Orbits[0].Multiplicity, 0);
}

TEST_F(BinaryRecord, PrimitiveGroupWithoutOrbitsOrOperators) {
    sg::Symmetry_Group_Type g;
    g.Num_Lattice_Points = 1;
    g.Centring_Vectors = {{0, 0, 0}};
    g.Hexagonal_Axes = true;
    const std::string bytes = save(g);
    ASSERT_EQ(bytes.size(), std::size_t(327 + 12 + 28));
    EXPECT_EQ(int_at(bytes, 157), -1);  // logical true
    sg::Symmetry_Group_Type back;
    // Puts stale operators in the target. The load must replace the list with the empty one from
    // the file, not leave or extend it.
    back.SYMOP.resize(3);
    ASSERT_TRUE(load(back));
    EXPECT_TRUE(back.Hexagonal_Axes);
    EXPECT_TRUE(back.SYMOP.empty());
    EXPECT_EQ(back.Wyckoff.Num_Orbits, 0);
}

TEST_F(BinaryRecord, FileEndingInsideTheOperatorList) {
    const std::string bytes = save(c2c_record());
    // The cut falls at byte 655, ten bytes into the fourth operator, which starts at 351 + 3 * 98
    // = 645. Three operators are therefore complete.
    write_bytes(path, bytes.substr(0, 327 + 24 + 98 * 3 + 10));
    sg::Symmetry_Group_Type back;
    EXPECT_FALSE(load(back));
    // A short file fails the load but keeps what was read before the end. This differs from
    // refused contents, where the target record stays unchanged.
    EXPECT_EQ(back.Multiplicity, 8);
    EXPECT_EQ(back.Num_Lattice_Points, 2);
    EXPECT_EQ(back.SYMOPSYMB[2], "-x,-y,-z");
    // The list already has its full length when the file ends, so the fourth entry exists and is
    // still blank.
    EXPECT_EQ(back.SYMOPSYMB[3], "");
}

// Counts that are negative or exceed the record are refused with the error pair; nothing
// is stored beyond the record.
TEST_F(BinaryRecord, DamagedCountsAreRefused) {
    const std::string bytes = save(c2c_record());
    const std::size_t k_at = 327 + 24 + 98 * 8 + 24;
    // Each count gets one negative and one oversized value: lattice points at 164, operators at
    // 343, orbits at 1159 and the first orbit's positions at 1163.
    const struct {
        std::size_t at;
        std::int32_t value;
    } damages[] = {{164, -1},       {164, 193},      {319 + 24, -2},  {319 + 24, 100000},
                   {k_at, 27},      {k_at, -5},      {k_at + 4, 49},  {k_at + 4, -1}};
    for (const auto& d : damages) {
        // Each case starts from a fresh copy of the good bytes, so exactly one count is wrong at a
        // time.
        std::string damaged = bytes;
        put_int(damaged, d.at, d.value);
        write_bytes(path, damaged);
        sg::Symmetry_Group_Type back;
        EXPECT_FALSE(load(back)) << d.at << " " << d.value;
        EXPECT_TRUE(sg::Space_Group_Error) << d.at << " " << d.value;
        EXPECT_NE(sg::Space_Group_Error_Message.find("refused"), std::string::npos);
        EXPECT_LE(back.SYMOP.size(), std::size_t(sg::Max_Operators));
        EXPECT_LE(back.Wyckoff.Num_Orbits, sg::Max_Orbits);
        // Without this reset, the error check of the next case would pass on the flag left by this
        // one.
        sg::Clear_Space_Group_Error();
    }
}


// A block whose contents cannot be a space group is refused, one damaged field per case: ok
// false, the error pair naming the fault, the record passed in left as it was. The damaged
// blocks are written from the valid record with the one field changed, so every other item
// stays where the layout puts it.
TEST_F(BinaryRecord, DamagedContentsAreRefusedAndTheRecordKept) {
    struct Case {
        const char* name;
        std::function<void(sg::Symmetry_Group_Type&)> damage;
        const char* message_part;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Messages count operators from 1, so damage to SYMOP[3] is reported as operator 4. The
    // determinant cases keep every entry within -1 to 1, so only the determinant can be at fault:
    // 1 * 1 - 1 * (-1) = 2. With Num_Ops 3 the product is 3 * 2 * 2 = 12 instead of 8, and with
    // centric code 1 it is 2 * 2 * 1 = 4.
    const std::vector<Case> cases = {
        {"rotation entry 0x40404040", [](auto& g) { g.SYMOP[3].Rotation[1][2] = 0x40404040; },
         "operator 4 has the rotation entry 1077952576"},
        {"rotation entry 2", [](auto& g) { g.SYMOP[0].Rotation[0][0] = 2; }, "operator 1 has the rotation entry 2"},
        {"rotation entry -2", [](auto& g) { g.SYMOP[7].Rotation[2][0] = -2; }, "operator 8 has the rotation entry -2"},
        {"determinant 0", [](auto& g) { g.SYMOP[1].Rotation[1][1] = 0; }, "operator 2 has a rotation of determinant 0"},
        {"determinant 2", [](auto& g) { g.SYMOP[0].Rotation = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}; },
         "operator 1 has a rotation of determinant 2"},
        {"Num_Ops 0x60000000", [](auto& g) { g.Num_Ops = 0x60000000; }, "Num_Ops 1610612736 beyond Multiplicity 8"},
        {"Num_Ops 9", [](auto& g) { g.Num_Ops = 9; }, "Num_Ops 9 beyond Multiplicity 8"},
        {"Num_Ops -1", [](auto& g) { g.Num_Ops = -1; }, "Num_Ops -1 beyond Multiplicity 8"},
        {"Num_Ops 3", [](auto& g) { g.Num_Ops = 3; }, "2 lattice points do not fit 3 operators and Multiplicity 8"},
        {"three lattice points", [](auto& g) { g.Num_Lattice_Points = 3; g.Centring_Vectors.push_back({0, 0.5f, 0.5f}); },
         "3 lattice points do not fit 2 operators and Multiplicity 8"},
        {"no lattice point", [](auto& g) { g.Num_Lattice_Points = 0; g.Centring_Vectors.clear(); },
         "0 lattice points do not fit 2 operators and Multiplicity 8"},
        {"acentric code", [](auto& g) { g.Centric_Code = 1; }, "2 lattice points do not fit 2 operators and Multiplicity 8"},
        {"centric code 5", [](auto& g) { g.Centric_Code = 5; }, "centric code 5"},
        {"translation NaN", [nan](auto& g) { g.SYMOP[5].Translation[1] = nan; },
         "operator 6 has a translation that is not finite"},
        {"centring vector infinite", [inf](auto& g) { g.Centring_Vectors[1][0] = inf; },
         "centring vector 2 is not finite"},
        {"centre NaN", [nan](auto& g) { g.Centre[2] = nan; }, "the centre is not finite"},
    };
    sg::Symmetry_Group_Type kept;
    sg::Set_SpaceGroup("P 21/c", kept);
    ASSERT_FALSE(sg::Space_Group_Error);
    // The reference bytes are taken now because every later save overwrites the same file.
    const std::string kept_bytes = save(kept);
    for (const Case& c : cases) {
        sg::Symmetry_Group_Type damaged = c2c_record();
        c.damage(damaged);
        save(damaged);
        // The target starts as a valid, different group, so even a partly stored block would show
        // up as changed bytes below.
        sg::Symmetry_Group_Type back = kept;
        EXPECT_FALSE(load(back)) << c.name;
        EXPECT_TRUE(sg::Space_Group_Error) << c.name;
        EXPECT_NE(sg::Space_Group_Error_Message.find(" Binary space-group block refused: "), std::string::npos) << c.name;
        EXPECT_NE(sg::Space_Group_Error_Message.find(c.message_part), std::string::npos)
            << c.name << ": " << sg::Space_Group_Error_Message;
        EXPECT_EQ(save(back), kept_bytes) << c.name;
        // This field is not part of the block, so the byte comparison cannot see a change to it
        // and it needs its own check.
        EXPECT_EQ(back.Generalised_Hall, kept.Generalised_Hall) << c.name;
        sg::Clear_Space_Group_Error();
    }
    // The undamaged record and a fixed operator list (Multiplicity = Num_Ops) still load.
    save(c2c_record());
    sg::Symmetry_Group_Type back;
    EXPECT_TRUE(load(back));
    EXPECT_FALSE(sg::Space_Group_Error);
    sg::Symmetry_Group_Type fixed = c2c_record();
    // Num_Ops equal to Multiplicity means the list is already complete. It is accepted although 8
    // * 2 * 2 is not 8.
    fixed.Num_Ops = 8;
    save(fixed);
    EXPECT_TRUE(load(back));
    EXPECT_EQ(back.Num_Ops, 8);
}

// A Hall symbol longer than the 16 bytes of its field goes out blank: its first 16 characters,
// "-P 2AC 2N (1 2 3", would read as another group.
TEST_F(BinaryRecord, HallSymbolLongerThanItsFieldIsLeftBlank) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("-P 2ac 2n (1 2 3)", g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    ASSERT_EQ(g.Hall_Symbol, "-P 2AC 2N (1 2 3)");
    // The Hall field starts at 24, after the 4-byte number and the 20-byte symbol. The symbol here
    // has 17 characters, one too many.
    EXPECT_EQ(save(g).substr(24, 16), std::string(16, ' '));
    sg::Symmetry_Group_Type back;
    ASSERT_TRUE(load(back));
    EXPECT_EQ(back.Hall_Symbol, "");
    // The operators are stored in full, so the group survives the load even though its Hall symbol
    // does not.
    EXPECT_EQ(back.SYMOPSYMB, g.SYMOPSYMB);
}

// Every setting of the table, built, saved and loaded: the checks refuse no real group.
TEST_F(BinaryRecord, EveryTabulatedSettingLoads) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("P 1", g);
    for (const auto& e : LTMD_Group_Symbols_Data::SPGR_INFO) {
        sg::Set_SpaceGroup(e.Hall_Symbol, g, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(sg::Space_Group_Error) << e.Hall_Symbol;
        const std::string bytes = save(g);
        // A new target for each setting keeps values from the previous one from hiding a field
        // that was not loaded.
        sg::Symmetry_Group_Type back;
        ASSERT_TRUE(load(back)) << e.Hall_Symbol << ": " << sg::Space_Group_Error_Message;
        EXPECT_EQ(save(back), bytes) << e.Hall_Symbol;
    }
}

}  // namespace
