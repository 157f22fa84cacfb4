// The one entry that reads a structure, or a molecular crystal, from a file by mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/formats/structure_file_entry.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Reads fixtures and small files written on the spot through Read_Crystal_Structure_File and
// Read_Molecular_Crystal_File, and compares the cell, group and atoms they give. Most tests go
// through the read helper, which collects the outputs in a fresh Structure. The outcome stands in
// the shared Structure_File_Error flag and message, which the next read sets anew, so they must be
// checked before reading again. An optional File_Lines_List works both ways: an empty one is
// filled from the file, a filled one is read in its place.
const std::string Data = REFINORA_TEST_DATA;

struct Structure {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
};

// Returns the structure whether or not the read succeeded, so callers must look at
// Structure_File_Error themselves. The optional arguments are passed on as they are: no phase, no
// line list and no job record unless the test gives them.
Structure read(const std::string& file, std::optional<std::string_view> mode, std::optional<int> phase = {},
               File_Lines_List* lines = nullptr, Lmk_Job_Record* job = nullptr) {
    Structure s;
    Read_Crystal_Structure_File(file, s.cell, s.group, s.atoms, mode, phase, job, lines);
    return s;
}

// Binary mode keeps each newline as one character on every platform, which matters to the tests
// that count characters in a line. The stream closes on return, so the file is complete before it
// is read.
void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One fixture per format: the cell, the group and the first atom each reader should give.
TEST(Structure_File_Entry, every_mode_reads_its_format) {
    struct Row {
        std::string file, mode;
        int phase;
        // A value of 0 leaves the length unchecked for that row.
        float a;
        // With n_atoms at 0 the exact count and the first label are not compared, but the
        // structure must still hold at least one atom.
        int it_number, n_atoms;
        std::string first_label;
    };
    // phases.lmk appears twice to show two things: phase 2 selects group 136 and phase 1 group
    // 227, and the unknown mode xyz is read as LMK. The small letters in the second CIF row show
    // that case does not count.
    const Row rows[] = {
        {"cif/cctbx_p21c_aniso.cif", "CIF", 1, 7.354f, 14, 5, "C1"},
        {"cif/gemmi_hexagonal_hall.cif", "cif", 1, 0.0f, 194, 0, ""},
        {"lmk/phases.lmk", "LMK", 2, 4.5937f, 136, 2, "Ti1"},
        {"lmk/phases.lmk", "xyz", 1, 5.43094f, 227, 1, "Si"},
        {"shelx/p21c.res", "SHX", 1, 0.0f, 14, 0, ""},
        {"rcf/two_phases.rcf", "RCF", 2, 0.0f, 225, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file + " " + row.mode);
        const Structure s = read(Data + "/" + row.file, row.mode, row.phase);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        if (row.a > 0.0f) {
            EXPECT_NEAR(s.cell.Lengths[0], row.a, 1e-4f);
        }
        EXPECT_EQ(s.group.IT_Number, row.it_number);
        EXPECT_GT(s.atoms.N_Atoms, 0);
        // The vector must hold exactly N_Atoms entries, since code that loops over Atom directly,
        // as the check below does, would otherwise meet spare ones.
        EXPECT_EQ(s.atoms.Atom.size(), static_cast<std::size_t>(s.atoms.N_Atoms));
        if (row.n_atoms > 0) {
            EXPECT_EQ(s.atoms.N_Atoms, row.n_atoms);
            EXPECT_EQ(s.atoms.Atom[0].Label, row.first_label);
        }
        // Multiplicities have to be set in every format, not left at zero.
        for (const auto& atom : s.atoms.Atom) EXPECT_GT(atom.Multiplicity, 0) << atom.Label;
    }
}

TEST(Structure_File_Entry, mode_counts_by_its_first_three_letters_in_any_case) {
    const std::string cif = Data + "/cif/cctbx_p21c_aniso.cif";
    const Structure reference = read(cif, "cif");
    ASSERT_FALSE(Structure_File_Error);
    // "cifx" and "CIF_FILE" agree with CIF in their first three letters, and the rest is ignored.
    for (const char* mode : {"CIF", "Cif", "cifx", "CIF_FILE"}) {
        const Structure s = read(cif, mode);
        EXPECT_FALSE(Structure_File_Error) << mode;
        EXPECT_EQ(s.atoms.Atom, reference.atoms.Atom) << mode;
    }
    // Any other mode, and none, reads the file as LMK: a CIF has no CELL keyword line.
    const std::string lmk = Data + "/lmk/phases.lmk";
    const Structure by_lmk = read(lmk, "LMK");
    // "ci" shows that a shortened mode is not completed to CIF. No phase is given here or for
    // by_lmk, so both read the same phase of the file.
    for (const std::optional<std::string_view> mode : {std::optional<std::string_view>{}, std::optional<std::string_view>{"ci"},
                                                       std::optional<std::string_view>{"abc"}}) {
        const Structure s = read(lmk, mode);
        EXPECT_FALSE(Structure_File_Error);
        EXPECT_EQ(s.atoms.Atom, by_lmk.atoms.Atom);
    }
}

// Tabs between the words of a CIF (CIF white space) or a SHELX file: the structure read is the
// one of the same file with blanks, from the file and from lines the caller holds.
TEST(Structure_File_Entry, tabs_separate_words_as_blanks_do) {
    test_support::Scratch_Directory dir("structure_entry_tabs");
    const std::string cif =
        "data_t\n_cell_length_a 7.1000(3)\n_cell_length_b 8.2\n_cell_length_c 9.3\n_cell_angle_alpha 90\n"
        "_cell_angle_beta 101.5(2)\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1 21/n 1'\nloop_\n"
        "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\nFe1 Fe 0.1234(5) 0.2345 0.3456 0.0123(4)\nCl3 Cl 0 0 0 0.02\n";
    // The C1 atom runs over two lines, joined by the = sign. The second line begins with a blank,
    // so in the tabbed copy it begins with a tab and must still be taken as a continuation.
    const std::string ins =
        "TITL t\nCELL 0.71073 7.1 8.2 9.3 90 101.5 90\nLATT 1\nSYMM -X, 1/2+Y, 1/2-Z\nSFAC C FE\nFVAR 1.0\n"
        "FE1 2 0.1 0.2 0.3 11.0 0.02\nC1 1 0.25 0.35 0.45 11.0 0.012 0.015 =\n 0.018 0.001 0.002 -0.0015\nHKLF 4\n";
    // Replaces every blank, also those inside the quoted symbol 'P 1 21/n 1' and within the SYMM
    // operators, so the group too has to be recognised with tabs in its text.
    const auto tabbed = [](std::string text) {
        std::string out;
        for (char c : text) out += c == ' ' ? std::string("\t") : std::string(1, c);
        return out;
    };
    for (const auto& [text, mode] : {std::pair{cif, "CIF"}, std::pair{ins, "SHX"}}) {
        SCOPED_TRACE(mode);
        write(dir.path() / "blank.txt", text);
        write(dir.path() / "tab.txt", tabbed(text));
        const Structure blanks = read((dir.path() / "blank.txt").string(), mode);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        const Structure tabs = read((dir.path() / "tab.txt").string(), mode);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(tabs.cell.Lengths, blanks.cell.Lengths);
        // In the CIF text the angle 101.5(2) carries a deviation, so this also covers numbers with
        // a bracketed part next to a tab.
        EXPECT_EQ(tabs.cell.Angles_Std, blanks.cell.Angles_Std);
        EXPECT_EQ(tabs.group.SYMOP, blanks.group.SYMOP);
        EXPECT_EQ(tabs.atoms.Atom, blanks.atoms.Atom);
        // Both texts hold two atoms; without this check two empty lists would compare equal and
        // pass.
        EXPECT_EQ(tabs.atoms.N_Atoms, 2);
        File_Lines_List held;
        Read_File_Lines((dir.path() / "tab.txt").string(), held);
        // With an empty file name the held lines are the only source the read can use.
        const Structure from_lines = read("", mode, {}, &held);
        EXPECT_EQ(from_lines.atoms.Atom, blanks.atoms.Atom);
    }
}

TEST(Structure_File_Entry, lines_are_handed_back_or_read_instead_of_the_file) {
    test_support::Scratch_Directory dir("structure_entry_lines");
    const auto path = dir.path() / "long.lmk";
    // A line of 200 characters is read whole: the occupancy after column 132 reaches the atom,
    // and the list handed back holds the whole line.
    const std::string long_atom = "ATOM Si Si 0 0 0 0.47" + std::string(111, ' ') + "0.99 JUNK" + std::string(60, 'x');
    // The text up to 0.47 has 21 characters and 111 blanks bring it to 132, so 0.99 starts in
    // column 133. A reader that cut the line at 132 would miss the occupancy.
    write(path, "CELL 5.43 5.43 5.43 90 90 90\nSPGR F d -3 m\n" + long_atom + "\n");
    File_Lines_List lines;
    // The list is empty at this point, so the file is read and its lines are handed back in it.
    const Structure first = read(path.string(), "lmk", {}, &lines);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(lines.N_Lines, 3);
    EXPECT_EQ(lines.Line[2], long_atom);
    ASSERT_EQ(first.atoms.N_Atoms, 1);
    const auto short_line = dir.path() / "short.lmk";
    // The same atom with single blanks and nothing after the occupancy: what the long line should
    // give once its padding and trailing words are passed over.
    write(short_line, "CELL 5.43 5.43 5.43 90 90 90\nSPGR F d -3 m\nATOM Si Si 0 0 0 0.47 0.99\n");
    const Structure same = read(short_line.string(), "lmk");
    ASSERT_EQ(same.atoms.N_Atoms, 1);
    EXPECT_EQ(first.atoms.Atom[0].Occ, same.atoms.Atom[0].Occ);
    // Rules out that the two occupancies agree only because both were left at zero.
    EXPECT_NE(first.atoms.Atom[0].Occ, 0.0f);
    // The list read again, the file gone: the same structure and no complaint about the file.
    std::filesystem::remove(path);
    // The path is still given although the file is removed; the filled list takes precedence, so
    // the name is never opened.
    const Structure again = read(path.string(), "LMK", {}, &lines);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(again.atoms.Atom, first.atoms.Atom);
    EXPECT_EQ(lines.N_Lines, 3);
}

// A line longer than the 2048 characters of a CIF line is refused with its number, in every
// mode and from a file or a given list, instead of being read cut; one of 2048 is read.
TEST(Structure_File_Entry, a_line_longer_than_a_structure_file_holds_is_refused) {
    test_support::Scratch_Directory dir("structure_entry_longest");
    const std::string head = "data_x\n_cell_length_a 5.431\n_cell_length_b 5.431\n_cell_length_c 5.431\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                             "_symmetry_space_group_name_H-M 'F d -3 m'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                             "_atom_site_fract_y\n_atom_site_fract_z\n";
    // Pads between y and z to reach the exact length asked for: 15 characters, 2027 blanks and the
    // 6 of " 0.125" make 2048. With z in the last columns, a line that was cut would lose it. The
    // length must be at least 21, or the unsigned subtraction wraps round.
    const auto row = [](std::size_t length) {
        std::string r = "Si1 0.125 0.125";
        return r + std::string(length - r.size() - 6, ' ') + " 0.125";
    };
    const auto fits = dir.path() / "fits.cif";
    write(fits, head + row(2048) + "\n");
    const Structure s = read(fits.string(), "CIF");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(s.atoms.N_Atoms, 1);
    // A z of 0.125 proves that the end of the 2048 characters was reached.
    EXPECT_NEAR(s.atoms.Atom[0].X[2], 0.125f, 1e-6f);

    const auto too_long = dir.path() / "long.cif";
    write(too_long, head + row(2049) + "\n");
    // The text is a CIF, but the length check does not depend on the format, so the same complaint
    // is expected in the modes that could not interpret it.
    for (const char* mode : {"CIF", "LMK", "SHX", "RCF"}) {
        SCOPED_TRACE(mode);
        File_Lines_List lines;
        const Structure refused = read(too_long.string(), mode, {}, &lines);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_NE(Structure_File_Error_Message.find("Line 14 of"), std::string::npos) << Structure_File_Error_Message;
        EXPECT_NE(Structure_File_Error_Message.find("is longer than 2048 characters"), std::string::npos)
            << Structure_File_Error_Message;
        EXPECT_EQ(refused.atoms.N_Atoms, 0);
        EXPECT_EQ(lines.N_Lines, 0);  // the list is not filled with a file that is refused
    }
    File_Lines_List given;
    given.Line = {"data_x", row(3000)};
    // The count is kept apart from the vector, so a list filled by hand must set both.
    given.N_Lines = 2;
    read("", "CIF", {}, &given);
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_NE(Structure_File_Error_Message.find("Line 2 of"), std::string::npos) << Structure_File_Error_Message;
}

TEST(Structure_File_Entry, nothing_to_read_resets_the_outputs_and_names_the_file) {
    test_support::Scratch_Directory dir("structure_entry_empty");
    const auto empty = dir.path() / "empty.lmk";
    write(empty, "");
    // An empty file and a missing one are meant to give the same message, so the caller cannot
    // tell them apart by it.
    for (const std::string& name : {empty.string(), (dir.path() / "missing.cif").string()}) {
        // Fills the outputs with a real structure first. Starting from empty ones, the checks
        // below would pass even if nothing were reset.
        Structure s = read(Data + "/lmk/phases.lmk", "LMK", 2);
        ASSERT_GT(s.atoms.N_Atoms, 0);
        Lmk_Job_Record job;
        job.Title = "old";
        job.Num_Phases = 3;
        File_Lines_List lines;
        // Calls the entry directly because the read helper would start from a fresh Structure. The
        // name is passed with trailing blanks, while the message must show it without them.
        Read_Crystal_Structure_File(name + "  ", s.cell, s.group, s.atoms, "CIF", std::nullopt, &job, &lines);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, "The file " + name + " contains nothing");
        EXPECT_EQ(s.atoms.N_Atoms, 0);
        EXPECT_TRUE(s.atoms.Atom.empty());
        EXPECT_EQ(s.group, Symmetry_Group_Type{});
        // The old title and the phase count of 3 must both be gone, not merely overwritten in
        // part.
        EXPECT_EQ(job, Lmk_Job_Record{});
        EXPECT_EQ(lines.N_Lines, 0);
    }
}

TEST(Structure_File_Entry, a_new_read_clears_an_old_error) {
    Structure bad = read("/nonexistent/none.lmk", "LMK");
    ASSERT_TRUE(Structure_File_Error);
    // The error is not cleared by hand between the two reads, so the flag can only have been
    // lowered by the second read itself.
    const Structure good = read(Data + "/shelx/p21c.res", "SHX");
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_GT(good.atoms.N_Atoms, 0);
}

TEST(Structure_File_Entry, molecular_crystal_takes_free_atoms_and_molecules) {
    LTMD_Molecules::Molecular_Crystal_Record crystal;
    Read_Molecular_Crystal_File(Data + "/lmk/molecules.lmk", crystal, "LMK");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(crystal.N_Free_Atoms, 1);
    // The count and the vector are checked separately, and this one stops the test before
    // Free_Atoms[0] is used on an empty vector.
    ASSERT_EQ(crystal.Free_Atoms.size(), 1u);
    EXPECT_EQ(crystal.Free_Atoms[0].Label, "Cl1");
    ASSERT_GE(crystal.N_Molecules, 2);
    // Every molecule must be marked as placed in the crystal, whichever order they were read in.
    for (const auto& molecule : crystal.Molecules) EXPECT_TRUE(molecule.In_Crystal) << molecule.Name;
    EXPECT_NEAR(crystal.Cell.Lengths[1], 11.0f, 1e-5f);

    // CIF mode reads no molecules: the free atoms are the atoms of the data block.
    Read_Molecular_Crystal_File(Data + "/cif/cctbx_p21c_aniso.cif", crystal, "cif");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The same record is used again without being reset, so the two or more molecules of the first
    // read must have been removed by the second. The 5 free atoms and group 14 match what the
    // structure entry gives for this file.
    EXPECT_EQ(crystal.N_Molecules, 0);
    EXPECT_TRUE(crystal.Molecules.empty());
    EXPECT_EQ(crystal.N_Free_Atoms, 5);
    EXPECT_EQ(crystal.Space_Group.IT_Number, 14);
}

}  // namespace
