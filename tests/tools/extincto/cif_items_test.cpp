// The CIF readers: items with quotes, "?" and longer names, the wavelength in its loop form,
// the cell setting, and the position after the reflection loop's item lines.
#include "tests/tools/extincto/extincto_test_support.hpp"

#include "platform/runtime/units.hpp"
#include "tools/extincto/cif_items.hpp"

namespace {

using namespace Extincto_Test;

// Keeps the number of the last unit opened, so a test that stops early still has its file closed
// in TearDown. Value closes the unit itself and leaves the number in place, so Close then runs a
// second time on it and has to accept a unit already closed.
class ExtinctoCifItems : public Extincto_Folder {
protected:
    // Returns a value, so a failed open can only be noted with EXPECT: gtest's ASSERT macros need
    // a void function.
    int Open(const std::string& text) {
        Write("x.cif", text);
        unit_ = runtime::Free_Unit();
        EXPECT_TRUE(runtime::Open(unit_, "x.cif").ok());
        return unit_;
    }
    void TearDown() override {
        // The file goes first, while the scratch directory that holds it still exists; the base
        // class lets go of that directory.
        runtime::Close(unit_);
        Extincto_Folder::TearDown();
    }
    std::string Value(const std::string& text, const std::string& key) {
        // A marker that tells two outcomes apart: a key the reader does not know leaves it
        // standing, while a known key whose item is absent or "?" turns it into an empty string.
        std::string value = "unchanged";
        Extincto::Read_Cif_Item_Value(Open(text), "x.cif", key, value);
        runtime::Close(unit_);
        return value;
    }
    int unit_ = -1;
};

TEST_F(ExtinctoCifItems, ItemValues) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    // In the loop form the wavelength counts only when the "_wavelength_id" item comes straight
    // after it: with "_diffrn_radiation_type" there the same data line gives an empty value, as
    // does a loop that ends before its data.
    const Case cases[] = {
        {"_diffrn_radiation_wavelength 0.71073\n", "wave", "0.71073"},
        {"   _diffrn_radiation_wavelength    0.71073\n", "WAVE", "0.71073"},  // left-justified
        {"_diffrn_radiation_wavelength ?\n", "wave", ""},
        {"_cell_length_a 5\n", "wave", ""},
        // The loop form: item names, then the data line.
        {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n0.71073 1\n", "wave", "0.71073"},
        {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_type\n0.71073 1\n", "wave", ""},
        {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n'1.5406' a\n", "wave", "1.5406"},
        {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n", "wave", ""},
        {"_symmetry_cell_setting 'tetragonal'\n", "symmetry", "tetragonal"},
        {"_symmetry_cell_setting Tetragonal\n", "Symmetry", "Tetragonal"},
        {"_symmetry_space_group_name_H-M 'P 1'\n", "symmetry", ""},
        {"_symmetry_cell_setting 'tetragonal'\n", "other", "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Value(c.text, c.key), c.value);
    }
}

TEST_F(ExtinctoCifItems, AnItemIsFoundByItsBeginning) {
    // The longer name stands first on purpose. The search matches the 14 characters of
    // "_cell_length_a" at the start of that line and returns what follows them, "_extra 7", never
    // reaching 5.1.
    const int unit = Open("_cell_length_a_extra 7\n_cell_length_a 5.1\n");
    std::string value = "old";
    bool found = false;
    Extincto::Read_Cif_Item(unit, "_cell_length_a", value, found, 64);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, "_extra 7");
    // A miss clears the flag but leaves the value of the previous search. The search after it
    // finds the first line again, so each one has to begin at the top of the file, wherever the
    // last one stopped.
    Extincto::Read_Cif_Item(unit, "_no_such_item", value, found, 64);
    EXPECT_FALSE(found);
    EXPECT_EQ(value, "_extra 7");
    Extincto::Read_Cif_Item(unit, "_cell_length_a_extra", value, found, 3);
    EXPECT_EQ(value, "7");
}

TEST_F(ExtinctoCifItems, TheReflectionLoopIsLocated) {
    const std::string items =
        "_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n_refln_F_squared_sigma\n";
    struct Case {
        std::string text;
        bool cosines;
        const char* next;  // the next line read; nullptr: end of file
    };
    // Both spellings of the cosine item set the flag, trailing blanks included, and further item
    // lines are passed over. The data line itself must still be unread afterwards, or the first
    // reflection would be lost.
    const Case cases[] = {
        {"data_a\nloop_\n" + items + "_refln_nonius_diffracted_cos_cstar\n  1  2  3\n", true, "  1  2  3"},
        {"data_a\nloop_\n" + items + "_nonius_refln_diffracted_cos_cstar   \n_refln_x\n  4\n", true, "  4"},
        {"data_a\nloop_\n" + items + "  5\n", false, "  5"},
        {"data_a\nloop_\n_refln_index_h\n", false, nullptr},
        {"data_a\nloop_\n" + items, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int unit = Open(c.text);
        // Starts as the opposite of the expected answer, so a locator that never sets the flag
        // fails in every row.
        bool cosines = !c.cosines;
        Extincto::Locate_Cif_Reflection_Loop(unit, cosines);
        EXPECT_EQ(cosines, c.cosines);
        std::string line;
        const bool read = runtime::Read_Line(unit, line).ok();
        EXPECT_EQ(read, c.next != nullptr);
        if (c.next) {
            EXPECT_EQ(line, c.next);
        }
        runtime::Close(unit);
    }
}

}  // namespace
