// Binary record of an atom list: the byte layout, round trips, short files and damaged counts.
#include "library/crystal/atom_lists.hpp"
#include "platform/runtime/binary.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

using namespace LTMD_Atom_Lists;
namespace fs = std::filesystem;

// Writes and reads atom lists through one stream unit and compares the file with bytes assembled
// independently here, so an offset mistake shared by writer and reader can't hide behind a round
// trip. FilledAtom supplies the values, ExpectedBlock lays them out at fixed offsets, and Count
// makes the header in front of the blocks. The later tests cut or patch such bytes, put them on
// disk and load them into a list that often already holds an atom, which shows whether a refused
// record changed it. The library's error flag and message are global and are cleared between
// cases.
constexpr int Unit = 71;

class AtomListRecord : public ::testing::Test {
protected:
    fs::path file;
    void SetUp() override {
        // The error pair outlives a test, so a refusal provoked earlier would make the checks for
        // a clear flag fail.
        Clear_Atom_Lists_Error();
        // The process id and test name keep tests running in parallel from sharing a file.
        file = fs::temp_directory_path() /
               ("refinora_atoms_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bin");
        fs::remove(file);
    }
    void TearDown() override {
        // Closing comes first, so the unit is free for the next test and the file is no longer
        // open when it is removed.
        runtime::Close(Unit);
        fs::remove(file);
    }
    void Open(runtime::Access access) {
        runtime::Open_Options options;
        // Stream form adds no record markers, which is why file sizes can be compared as 4 + 599
        // per atom.
        options.form = runtime::Form::Stream;
        options.access = access;
        options.status = access == runtime::Access::Read ? runtime::Status::Old : runtime::Status::Replace;
        // A failed ASSERT returns from this helper only; the calling Save or Load carries on, with
        // the test already marked as failed.
        ASSERT_TRUE(runtime::Open(Unit, file.string(), options).ok());
    }
    std::string Bytes() {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // following Load opens the file.
    void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    void Save(const Site_Atom_List_Type& list) {
        Open(runtime::Access::Write);
        Save_Atom_List_Record(list, Unit);
        runtime::Close(Unit);
    }
    bool Load(Site_Atom_List_Type& list) {
        Open(runtime::Access::Read);
        // Starts as false, so a load that returned without setting it would count as failed.
        bool ok = false;
        Load_Atom_List_Record(list, Unit, ok);
        runtime::Close(Unit);
        return ok;
    }
};

// Little-endian bytes placed at the offsets of the layout table.
struct Block {
    std::string bytes;
    // Total length of the items written, compared with the block size at the end of ExpectedBlock.
    int covered = 0;
    explicit Block(std::size_t size) : bytes(size, '\0') {}
    void Int(std::size_t offset, std::int32_t v) {
        // Shifting an unsigned copy gives the same bytes on any host: -7 becomes F9 FF FF FF.
        std::uint32_t u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        covered += 4;
    }
    void Real(std::size_t offset, float f) {
        std::uint32_t u;
        // Copies the bit pattern instead of converting the value: 0.75f is 0x3F400000 and is
        // stored as 00 00 40 3F. Int then adds the 4 bytes to covered.
        std::memcpy(&u, &f, 4);
        Int(offset, static_cast<std::int32_t>(u));
    }
    void Text(std::size_t offset, std::string t, std::size_t length) {
        // Pads with blanks or cuts to the field's length, so the replacement can't change the size
        // of the block: "Fe" in a field of 4 becomes "Fe" and two blanks.
        t.resize(length, ' ');
        bytes.replace(offset, length, t);
        covered += int(length);
    }
};

// Gives nearly all fields values unlike their defaults, so that a skipped or exchanged field shows
// up in a comparison. Only Label, Info and Active depend on k; the rest is the same in each atom.
Site_Atom_Type FilledAtom(int k) {
    Site_Atom_Type a;
    a.Label = "Fe" + std::to_string(k);
    a.Chem_Symbol = "Fe";
    a.Scatt_Symbol = "Fe3+";
    a.Wyckoff_Letter = "c";
    // Odd atoms are active and even ones are not, so a list of two covers both forms of the flag.
    a.Active = (k % 2) == 1;
    a.Spare_Int = -7;
    a.Multiplicity = 4;
    a.X = {0.125f, 0.25f, -0.5f};
    a.X_Std = {0.001f, 0.002f, 0.003f};
    a.X_Mul = {1.0f, 0.5f, -1.0f};
    a.X_Code = {11, 12, 13};
    a.Occ = 0.75f;
    a.Occ_Std = 0.01f;
    a.Occ_Mul = 2.0f;
    a.Occ_Code = 14;
    a.Biso = 0.6f;
    a.Biso_Std = 0.02f;
    a.Biso_Mul = 3.0f;
    a.Biso_Code = 15;
    a.U_Type = "beta";
    a.Thermal_Type = "aniso";
    for (int i = 0; i < 6; ++i) {
        a.U[i] = 0.001f * float(i + 1);
        a.U_Std[i] = 0.0001f * float(i + 1);
        a.U_Mul[i] = float(i);
        a.U_Code[i] = 20 + i;
    }
    a.Uequiv = 0.0123f;
    a.Charge = 3.0f;
    a.Vaviru = 4.5f;
    a.Ind = {1, -2, 3, -4, 5};
    a.N_Free = 25;
    for (int i = 0; i < 25; ++i) {
        a.Free_Var[i] = float(i) + 0.5f;
        a.Free_Var_Mul[i] = -float(i);
        a.Free_Var_Code[i] = 100 + i;
    }
    a.Info = "octahedral site " + std::to_string(k);
    return a;
}

// The 599-byte block of the layout table, item by item at its offset.
std::string ExpectedBlock(const Site_Atom_Type& a) {
    Block b(599);
    b.Text(0, a.Label, 20);
    b.Text(20, a.Chem_Symbol, 2);
    b.Text(22, a.Scatt_Symbol, 4);
    // True is stored as -1, four FF bytes, and false as four zero bytes.
    b.Int(26, a.Active ? -1 : 0);
    b.Int(30, a.Spare_Int);
    b.Int(34, a.Multiplicity);
    for (int i = 0; i < 3; ++i) {
        b.Real(38 + 4 * i, a.X[i]);
        b.Real(50 + 4 * i, a.X_Std[i]);
        b.Real(62 + 4 * i, a.X_Mul[i]);
        b.Int(74 + 4 * i, a.X_Code[i]);
    }
    b.Real(86, a.Occ);
    b.Real(90, a.Occ_Std);
    b.Real(94, a.Occ_Mul);
    b.Int(98, a.Occ_Code);
    b.Real(102, a.Biso);
    b.Real(106, a.Biso_Std);
    b.Real(110, a.Biso_Mul);
    b.Int(114, a.Biso_Code);
    b.Text(118, a.U_Type, 4);
    b.Text(122, a.Thermal_Type, 5);
    for (int i = 0; i < 6; ++i) {
        b.Real(127 + 4 * i, a.U[i]);
        b.Real(151 + 4 * i, a.U_Std[i]);
        b.Real(179 + 4 * i, a.U_Mul[i]);
        b.Int(203 + 4 * i, a.U_Code[i]);
    }
    // Uequiv lies between the U arrays: U_Std ends at 151 + 24 = 175, and U_Mul starts 4 bytes
    // later at 179.
    b.Real(175, a.Uequiv);
    b.Real(227, a.Charge);
    b.Real(231, a.Vaviru);
    for (int i = 0; i < 5; ++i) b.Int(235 + 4 * i, a.Ind[i]);
    b.Int(255, a.N_Free);
    // All 25 places are stored whatever N_Free says, which keeps the block at a fixed length: 259,
    // 359 and 459 are 100 bytes apart, and Info follows at 559.
    for (int i = 0; i < 25; ++i) {
        b.Real(259 + 4 * i, a.Free_Var[i]);
        b.Real(359 + 4 * i, a.Free_Var_Mul[i]);
        b.Int(459 + 4 * i, a.Free_Var_Code[i]);
    }
    b.Text(559, a.Info, 40);
    EXPECT_EQ(b.covered, 599);  // the table leaves no gap
    return b.bytes;
}

// The 4-byte header in front of the atom blocks; Count(2) is 02 00 00 00.
std::string Count(int n) {
    Block b(4);
    b.Int(0, n);
    return b.bytes;
}

// Atoms are numbered from 1 in their labels, so Atom[0] is "Fe1".
Site_Atom_List_Type ListOf(int n) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(n, list);
    for (int i = 0; i < n; ++i) list.Atom[std::size_t(i)] = FilledAtom(i + 1);
    return list;
}

TEST_F(AtomListRecord, BytesFollowTheLayoutTable) {
    const Site_Atom_List_Type list = ListOf(2);
    Save(list);
    const std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 4u + 2u * 599u);
    EXPECT_EQ(bytes, Count(2) + ExpectedBlock(list.Atom[0]) + ExpectedBlock(list.Atom[1]));
    // A few items read straight off the file: the active flags of atoms 1 and 2 and the
    // blank-padded label of atom 2.
    EXPECT_EQ(bytes.substr(4 + 26, 4), std::string(4, '\xFF'));
    EXPECT_EQ(bytes.substr(4 + 599 + 26, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.substr(4 + 599, 20), "Fe2                 ");
}

TEST_F(AtomListRecord, RoundTripKeepsEveryFieldButTheWyckoffLetter) {
    const Site_Atom_List_Type list = ListOf(2);
    Save(list);
    Site_Atom_List_Type back;
    ASSERT_TRUE(Load(back));
    ASSERT_EQ(back.N_Atoms, 2);
    ASSERT_EQ(back.Atom.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Atom[i].Wyckoff_Letter, ".");
        Site_Atom_Type expected = list.Atom[i];
        // The 599 bytes have no place for the letter. Setting it here lets the whole-structure
        // comparison cover the other fields.
        expected.Wyckoff_Letter = ".";
        EXPECT_EQ(back.Atom[i], expected) << "atom " << i + 1;
    }
}

TEST_F(AtomListRecord, EmptyListIsTheCountAlone) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(0, list);
    Save(list);
    EXPECT_EQ(Bytes(), Count(0));
    // Starts with three atoms to show that an empty record resets N_Atoms but not the array, so
    // afterwards N_Atoms, and not Atom.size(), tells how many atoms are valid.
    Site_Atom_List_Type back = ListOf(3);
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(back.N_Atoms, 0);
    EXPECT_EQ(back.Atom.size(), 3u);  // the array is left as it was
}

TEST_F(AtomListRecord, FileEndingInsideTheThirdOfFiveAtoms) {
    const Site_Atom_List_Type list = ListOf(5);
    Save(list);
    // Cut inside X of atom 3, after its label, symbols, active flag, spare and multiplicity.
    Put(Bytes().substr(0, 4 + 2 * 599 + 42));
    Site_Atom_List_Type back;
    EXPECT_FALSE(Load(back));
    // The count comes from the header, so it stays 5 although only two atoms are complete.
    ASSERT_EQ(back.N_Atoms, 5);
    ASSERT_EQ(back.Atom.size(), 5u);
    Site_Atom_Type first = list.Atom[0], second = list.Atom[1];
    first.Wyckoff_Letter = second.Wyckoff_Letter = ".";
    EXPECT_EQ(back.Atom[0], first);
    EXPECT_EQ(back.Atom[1], second);
    EXPECT_EQ(back.Atom[2].Label, "Fe3");
    EXPECT_EQ(back.Atom[2].Multiplicity, 4);
    // The cut at 42 falls just after X(1), at bytes 38 to 41, yet X is still all zero: a vector
    // that can't be read whole leaves no part behind.
    EXPECT_EQ(back.Atom[2].X, (Vec3<float>{}));
    EXPECT_EQ(back.Atom[2].Info, "None");
    EXPECT_EQ(back.Atom[3], Site_Atom_Type{});
    EXPECT_EQ(back.Atom[4], Site_Atom_Type{});
    EXPECT_FALSE(Atom_Lists_Error);  // a short file is told through ok alone
}

TEST_F(AtomListRecord, FileEndingBeforeTheCountLeavesTheListAlone) {
    // The explicit length keeps the zero byte, at which a plain literal would end. The file then
    // holds two of the four count bytes.
    Put(std::string("\x02\x00", 2));
    Site_Atom_List_Type back = ListOf(1);
    EXPECT_FALSE(Load(back));
    EXPECT_EQ(back.N_Atoms, 1);
    EXPECT_EQ(back.Atom[0], FilledAtom(1));
    EXPECT_FALSE(Atom_Lists_Error);
}

TEST_F(AtomListRecord, DamagedCountsAreRefusedAndReported) {
    const std::string one_atom = ExpectedBlock(FilledAtom(1));
    // Negative counts are refused with or without blocks behind them, large ones when the file is
    // too short for them: 2147483647 atoms would need about 1.29e12 bytes, beyond 32-bit
    // arithmetic.
    const struct {
        int count;
        int blocks;
    } cases[] = {{-1, 0}, {-2147483647 - 1, 1}, {100001, 1}, {1000000000, 1}, {2147483647, 3}};
    for (const auto& c : cases) {
        std::string bytes = Count(c.count);
        for (int i = 0; i < c.blocks; ++i) bytes += one_atom;
        Put(bytes);
        Clear_Atom_Lists_Error();
        // Holds one known atom, so the checks below can tell an untouched list from one that was
        // cleared or resized.
        Site_Atom_List_Type back = ListOf(1);
        EXPECT_FALSE(Load(back)) << c.count;
        EXPECT_TRUE(Atom_Lists_Error) << c.count;
        EXPECT_NE(Atom_Lists_Error_Message.find("damaged atom count"), std::string::npos) << Atom_Lists_Error_Message;
        EXPECT_EQ(back.N_Atoms, 1);
        EXPECT_EQ(back.Atom[0], FilledAtom(1));
    }
    Clear_Atom_Lists_Error();
}

TEST_F(AtomListRecord, CountsTheFileCanHoldAreTrustedBeyondTheCut) {
    // A count the file holds the blocks of is never refused, however large; a modest count
    // beyond the blocks is a cut file, not a damaged count.
    std::string bytes = Count(2) + ExpectedBlock(FilledAtom(1));
    Put(bytes);
    Site_Atom_List_Type back;
    EXPECT_FALSE(Load(back));
    EXPECT_FALSE(Atom_Lists_Error);
    ASSERT_EQ(back.N_Atoms, 2);
    ASSERT_EQ(back.Atom.size(), 2u);
    EXPECT_EQ(back.Atom[0].Label, "Fe1");
    EXPECT_EQ(back.Atom[1], Site_Atom_Type{});

    // The largest count accepted here with no blocks behind it; 100001 with one block is refused
    // in the test above. It is handled as a cut file, so the list takes the count and the load
    // fails without an error.
    Put(Count(100000));
    EXPECT_FALSE(Load(back));
    EXPECT_FALSE(Atom_Lists_Error);
    EXPECT_EQ(back.N_Atoms, 100000);
}

// A valid record of two atoms with one field of the second out of range: refused, the list
// left as it was, the pair naming the atom and the field. Values at the edges of the ranges
// (and signs a refinement may leave, such as a negative occupancy) load.
TEST_F(AtomListRecord, DamagedFieldsAreRefusedAndNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::string valid = Count(2) + ExpectedBlock(FilledAtom(1)) + ExpectedBlock(FilledAtom(2));
    struct Case {
        // Counted from the start of the atom's block, as in ExpectedBlock.
        int offset;  // within the second block
        bool integer;
        float real;
        int whole;
        const char* says;  // empty: the record loads
    };
    // Indices in the messages count from 1, offsets from 0: 151 + 20 is the sixth U_Std, and 259 +
    // 96 the twenty-fifth Free_Var.
    const Case cases[] = {
        {34, true, 0, -1, "multiplicity -1 is negative"},
        {38 + 4, false, nan, 0, "X(2) = nan is not finite"},
        {50, false, -0.1f, 0, "X_Std(1) = -0.1 is negative"},
        {62 + 8, false, inf, 0, "X_Mul(3) = inf is not finite"},
        {86, false, nan, 0, "Occ = nan is not finite"},
        {90, false, -1.0f, 0, "Occ_Std = -1 is negative"},
        {94, false, -inf, 0, "Occ_Mul = -inf is not finite"},
        {102, false, inf, 0, "Biso = inf is not finite"},
        {106, false, nan, 0, "Biso_Std = nan is not finite"},
        {110, false, nan, 0, "Biso_Mul = nan"},
        {127 + 8, false, inf, 0, "U(3) = inf is not finite"},
        {151 + 20, false, -0.5f, 0, "U_Std(6) = -0.5 is negative"},
        {175, false, nan, 0, "Uequiv = nan"},
        {179, false, inf, 0, "U_Mul(1) = inf"},
        {227, false, nan, 0, "Charge = nan"},
        {231, false, inf, 0, "Vaviru = inf"},
        {255, true, 0, 26, "N_Free = 26 is outside 0 to 25"},
        {255, true, 0, -1, "N_Free = -1 is outside 0 to 25"},
        {259 + 96, false, nan, 0, "Free_Var(25) = nan"},
        {359, false, -inf, 0, "Free_Var_Mul(1) = -inf"},
        {34, true, 0, 0, ""},             // multiplicity 0
        {255, true, 0, 0, ""},            // no free values
        {86, false, -0.25f, 0, ""},       // negative occupancy
        {102, false, -1.5f, 0, ""},       // negative Biso
        {90, false, 0.0f, 0, ""},         // zero uncertainty
        {26, true, 0, 12345, ""},         // any non-zero flag reads as true
    };
    for (const Case& k : cases) {
        std::string bytes = valid;
        Block b(4);
        if (k.integer)
            b.Int(0, k.whole);
        else
            b.Real(0, k.real);
        // Swaps 4 bytes for 4, so the file keeps its length and only the field's value can cause a
        // refusal. For the multiplicity the patch starts at 4 + 599 + 34 = 637.
        bytes.replace(4 + 599 + std::size_t(k.offset), 4, b.bytes);
        Put(bytes);
        Clear_Atom_Lists_Error();
        Site_Atom_List_Type back = ListOf(1);
        const bool ok = Load(back);
        if (*k.says == '\0') {
            EXPECT_TRUE(ok) << k.offset;
            EXPECT_FALSE(Atom_Lists_Error) << Atom_Lists_Error_Message;
            EXPECT_EQ(back.N_Atoms, 2);
            continue;
        }
        EXPECT_FALSE(ok) << k.says;
        EXPECT_TRUE(Atom_Lists_Error) << k.says;
        // The label in the message is the one stored in the damaged block, which the patches leave
        // intact.
        EXPECT_NE(Atom_Lists_Error_Message.find(std::string("atom 2 (Fe2): ") + k.says), std::string::npos)
            << Atom_Lists_Error_Message;
        EXPECT_EQ(back.N_Atoms, 1) << k.says;
        ASSERT_EQ(back.Atom.size(), 1u);
        EXPECT_EQ(back.Atom[0], FilledAtom(1));
    }

    // A file cut inside the second block after a damaged first atom is refused as well.
    std::string bytes = valid;
    Block b(4);
    b.Real(0, nan);
    bytes.replace(4 + 86, 4, b.bytes);
    // Leaves 703 bytes: the header, the whole first block and 100 bytes of the second. The damaged
    // value takes precedence over the short file, so an error is set and the list is kept, unlike
    // a plain cut, which keeps the atoms read so far.
    Put(bytes.substr(0, 4 + 599 + 100));
    Clear_Atom_Lists_Error();
    Site_Atom_List_Type back = ListOf(1);
    EXPECT_FALSE(Load(back));
    EXPECT_NE(Atom_Lists_Error_Message.find("atom 1 (Fe1): Occ = nan"), std::string::npos) << Atom_Lists_Error_Message;
    EXPECT_EQ(back.Atom[0], FilledAtom(1));
    EXPECT_EQ(back.N_Atoms, 1);
    Clear_Atom_Lists_Error();
}

TEST_F(AtomListRecord, CountBeyondTheHeldAtomsWritesWhatIsHeld) {
    Site_Atom_List_Type list = ListOf(2);
    // Claims two atoms more than the array holds. The header must then say 2, matching the blocks
    // that follow, and the error flag reports the mismatch.
    list.N_Atoms = 4;
    Save(list);
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(Bytes(), Count(2) + ExpectedBlock(list.Atom[0]) + ExpectedBlock(list.Atom[1]));
    Clear_Atom_Lists_Error();
}

}  // namespace
