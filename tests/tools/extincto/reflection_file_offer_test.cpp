// What a chosen reflection file offers: the powder header of the refinement's integrated
// intensities, a single-crystal list, and a CIF file through the library's CIF reader with its
// cell-setting and wavelength items.
#include "tests/tools/extincto/extincto_test_support.hpp"

#include "tools/extincto/reflection_file_offer.hpp"

namespace {

using namespace Extincto_Test;
using Extincto::Conditions;

class ExtinctoFileOffer : public Extincto_Folder {
protected:
    // The inspector is given only the name; whether to read the file as CIF reaches it through the
    // shared conditions, so the flag must be set before the call. Results come back both in the
    // returned offer and in those conditions, which keep their values from one call to the next.
    Extincto::Reflection_File_Offer Offer(const std::string& name, const std::string& text, bool cif) {
        Write(name, text);
        Conditions().cif_file = cif;
        return Extincto::Inspect_Reflection_File(name);
    }
};

TEST_F(ExtinctoFileOffer, APowderHeader) {
    // An earlier wavelength that the header's 1.5406 has to replace.
    Conditions().wavelength = 9.0f;
    const auto offer =
        Offer("p.hkl",
              " Pattern#  1 Phase No:   1 PbSO4                Lambda:  1.540600 CELL:     5.4000    5.4000    5.4000"
              "   90.0000   90.0000   90.0000\n"
              "     120       0    0.00  SPGr: P n m a  <-- The number of effective reflections may be lower\n",
              false);
    EXPECT_TRUE(Conditions().powder);
    EXPECT_EQ(offer.format_item, 4);
    EXPECT_FLOAT_EQ(Conditions().wavelength, 1.5406f);
    EXPECT_TRUE(offer.show_wavelength);
    EXPECT_EQ(offer.wavelength_format, "(F12.4)");
    // Stops the test when there is no cell text, since the next line dereferences the optional.
    ASSERT_TRUE(offer.cell_text);
    EXPECT_EQ(*offer.cell_text, "5.4000    5.4000    5.4000   90.0000   90.0000   90.0000");
    // Follows from the symbol "P n m a", an orthorhombic group; the symbol is used because the
    // "<--" remark comes after it.
    EXPECT_EQ(offer.system_item, 2);
}

TEST_F(ExtinctoFileOffer, HeaderLinesByWhatTheyHold) {
    struct Case {
        const char* what;
        std::string text;
        bool powder;
        int format_item;
        int system_item;
        float wavelength;
        bool show_wavelength;
    };
    // Without the "<--" remark, or with a symbol not in the group table, no system is selected and
    // the item is 0. A header with no "Lambda:" leaves the wavelength at 9, but "Lambda: none"
    // sets it to 0; in neither case is it offered for display.
    const Case cases[] = {
        {"symbol without the remark", " Pattern# 1\n 120  SPGr: P n m a\n", true, 4, 0, 9.0f, false},
        {"trigonal symbol selects its item", " Pattern# 1\n 120  SPGr: R -3 c  <--\n", true, 4, 4, 9.0f, false},
        {"hexagonal", " Pattern# 1\n 120  SPGr: P 63/m m c <--\n", true, 4, 5, 9.0f, false},
        {"unknown symbol", " Pattern# 1\n 120  SPGr: Q 9 <--\n", true, 4, 0, 9.0f, false},
        {"lambda without a number", " Pattern# 1 Lambda: none\n", true, 4, 0, 0.0f, false},
        {"single crystal", "   1   0   0   12.50    1.00\n", false, 1, 0, 9.0f, false},
        {"empty", "", false, 0, 0, 9.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conditions().wavelength = 9.0f;
        // Set to the wrong answer first, so the inspector has to write the flag itself, for single
        // crystals as well as for powders.
        Conditions().powder = !c.powder;
        const auto offer = Offer("p.hkl", c.text, false);
        EXPECT_EQ(offer.format_item, c.format_item);
        // An empty file gives format item 0 and decides nothing about powder, so the flag is not
        // checked there.
        if (c.format_item != 0) {
            EXPECT_EQ(Conditions().powder, c.powder);
        }
        EXPECT_EQ(offer.system_item, c.system_item);
        EXPECT_FLOAT_EQ(Conditions().wavelength, c.wavelength);
        EXPECT_EQ(offer.show_wavelength, c.show_wavelength);
    }
}

TEST_F(ExtinctoFileOffer, ACifFile) {
    // Cell, space group and one atom loop make a structure for the library's reader. The
    // wavelength is appended after the loop, so it must be found although atom lines come before
    // it.
    const std::string structure =
        "data_quartz\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4052\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
        "_symmetry_space_group_name_H-M 'P 32 2 1'\n"
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "Si 0.4697 0 0\nO 0.4135 0.2669 0.1191\n";
    Conditions().wavelength = 0.0f;
    auto offer = Offer("quartz.cif", structure + "_diffrn_radiation_wavelength 0.71073\n", true);
    EXPECT_FALSE(Conditions().powder);
    EXPECT_EQ(offer.format_item, 3);
    ASSERT_TRUE(offer.cell_text);
    // Fixed columns: each length takes 15 characters with five decimals, each angle 8 with four.
    // 120.0000 fills its column completely and so touches the angle before it.
    EXPECT_EQ(*offer.cell_text, "        4.91340        4.91340        5.40520 90.0000 90.0000120.0000");
    // The library names the group's system "Trigonal": the trigonal item.
    EXPECT_EQ(offer.system_item, 4);
    EXPECT_FLOAT_EQ(Conditions().wavelength, 0.71073f);
    EXPECT_EQ(offer.wavelength_format, "(F12.5)");

    // A reflection file without a structure: the cell-setting item, compared case-sensitively,
    // and a wavelength with its uncertainty, which is no plain number and is left alone.
    struct Case {
        const char* setting;
        int item;
    };
    // Quotes are removed before the comparison, and the whole word must match: "trigonalH" selects
    // nothing although it begins with a known name. "rhombohedral" shares item 4 with the trigonal
    // group above.
    for (const Case c : {Case{"'tetragonal'", 3}, Case{"Tetragonal", 0}, Case{"rhombohedral", 4}, Case{"trigonalH", 0}}) {
        SCOPED_TRACE(c.setting);
        Conditions().wavelength = 1.0f;
        offer = Offer("refl.cif",
                      std::string("data_r\n_symmetry_cell_setting ") + c.setting +
                          "\n_diffrn_radiation_wavelength 0.71073(2)\n",
                      true);
        EXPECT_EQ(offer.system_item, c.item);
        EXPECT_FLOAT_EQ(Conditions().wavelength, 1.0f);
        // The wavelength is still offered for display although 0.71073(2) was not taken; what is
        // shown is then the 1.0 already held.
        EXPECT_TRUE(offer.show_wavelength);
    }
    // Nor is a wavelength beyond single precision taken as an infinite one.
    Conditions().wavelength = 1.0f;
    Offer("refl.cif", "data_r\n_diffrn_radiation_wavelength 1e39\n", true);
    EXPECT_FLOAT_EQ(Conditions().wavelength, 1.0f);
}

TEST_F(ExtinctoFileOffer, TheFirstNumberOfAText) {
    struct Case {
        const char* text;
        bool found;
        float value;
        const char* rest;
    };
    // The number found is overwritten with blanks, so the text keeps its length and what follows
    // stays in its column: "-0.5e1" becomes six blanks, making seven before the "y". A lone sign
    // or point is no number. On failure the text is left exactly as it was, even for 1e39, which
    // is too large for a float.
    const Case cases[] = {
        {"  1.540600 CELL: 5", true, 1.5406f, "           CELL: 5"},
        {"x=-0.5e1 y", true, -5.0f, "x=       y"},
        {"+.25", true, 0.25f, "    "},
        {"none - . here", false, 0.0f, "none - . here"},
        {"", false, 0.0f, ""},
        {" 1e39 CELL: 5", false, 0.0f, " 1e39 CELL: 5"},  // not 39 from its exponent
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, because the function changes the string it is given.
        std::string text = c.text;
        const std::optional<float> value = Extincto::Take_First_Real(text);
        EXPECT_EQ(value.has_value(), c.found) << c.text;
        if (value) {
            EXPECT_FLOAT_EQ(*value, c.value);
        }
        EXPECT_EQ(text, c.rest);
    }
}

}  // namespace
