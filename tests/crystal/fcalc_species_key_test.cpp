// Keys of the X-ray form-factor table for scattering symbols as files write them.
#include <gtest/gtest.h>

#include <string>

#include "data/fcalc_test_support.hpp"
#include "library/crystal/fcalc_species_key.hpp"

namespace {

using namespace fcalc_test;
namespace F = LTMD_Fcalc;

TEST(Scattering_Table_Key, ion_symbols_of_files_and_of_the_table) {
    struct Row {
        const char* symbol;
        const char* key;
    };
    for (const Row& row : {Row{"Fe3+", "fe+3"}, Row{"FE3+", "fe+3"}, Row{"Fe+3", "fe+3"}, Row{" fe+3 ", "fe+3"},
                           Row{"O2-", "o-2"}, Row{"Cl-", "cl-1"}, Row{"Cl1-", "cl-1"}, Row{"Na+", "na+1"},
                           Row{"Fe", "fe"}, Row{"O", "o"}, Row{"", ""}, Row{"Fe3", "fe3"}, Row{"Fe2.5+", "fe2.5+"},
                           Row{"3+", "3+"}, Row{"Fe+", "fe+1"}, Row{"Fe++", "fe++"}}) {
        EXPECT_EQ(F::Scattering_Table_Key(row.symbol), row.key) << row.symbol;
    }
    // Every ion row of the table is reached from the form that files use.
    Tables::Fill_Xray_Scattering_Table();
    int ions = 0;
    for (const auto& r : Tables::XRAY_FORM) {
        const std::string key = r.Symbol;
        const auto sign = key.find_first_of("+-");
        if (sign == std::string::npos) continue;
        ++ions;
        const std::string file_form = key.substr(0, sign) + key.substr(sign + 1) + key[sign];
        EXPECT_EQ(F::Scattering_Table_Key(file_form), key);
    }
    EXPECT_GT(ions, 100);
}

using Fcalc_Species_Key = Fcalc_Fixture;

// Atoms written "Fe3+" and "Fe+3" are one species, the table's fe+3, for X-rays and electrons.
TEST_F(Fcalc_Species_Key, ions_written_either_way_are_one_species) {
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe3+", {0.0f, 0.0f, 0.0f}),
                                                 atom("Fe2", "Fe", "Fe+3", {0.5f, 0.0f, 0.0f}),
                                                 atom("O1", "O", "O2-", {0.0f, 0.0f, 0.5f})});
    for (const char* mode : {"XRA", "ELE"}) {
        F::Prepare_Fcalc_Work(atoms, mode);
        ASSERT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
        EXPECT_EQ(F::Species_Count, 2);
        EXPECT_EQ(F::Atom_Species, (std::vector<int>{1, 1, 2}));
        EXPECT_EQ(F::Species_Z, (std::vector<float>{26.0f, 8.0f}));
    }
}

}  // namespace
