// The reflection reader: the five layouts, the name's completion, the list's size, the powder
// angle limit and count, and malformed files of every kind.
#include "tests/tools/extincto/extincto_test_support.hpp"

#include "tools/extincto/reflection_input.hpp"

namespace {

using namespace Extincto_Test;
using Extincto::Conditions;

class ExtinctoReflectionInput : public Extincto_Folder {
protected:
    // Reads the file under its kind; report_made tells whether the report hook ran.
    bool Read(const std::string& name, int kind, bool powder = false, bool cif = false) {
        Conditions().hkl_file = name;
        Conditions().hkl_kind = kind;
        Conditions().powder = powder;
        Conditions().cif_file = cif;
        report_made = false;
        return Extincto::Read_Observed_Reflections(list, imax, [&] {
            report_made = true;
            return true;
        });
    }
    Extincto::Observed_Reflection_List list;
    float imax = -1.0f;
    bool report_made = false;
};

const std::string Cif_Loop =
    "data_test\n_cell_length_a 5.0\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
    "_refln_F_squared_meas\n_refln_F_squared_sigma\n";

TEST_F(ExtinctoReflectionInput, EachLayoutReadsItsReflections) {
    struct Case {
        const char* what;
        std::string text;
        int kind;
        bool powder;
        bool cif;
        int n;
        float last_intensity, imax;
    };
    const std::string powder_head = " Pattern#  1 Lambda:  1.540600 CELL: 5 5 5 90 90 90\n   6  0  0.00  SPGr: P m -3 m  <--\n";
    const Case cases[] = {
        // Fixed columns: a 0 0 0 line is a reflection; digits without a point have two implied
        // decimals; a short line reads its missing fields as zero.
        {"shelx", "   1   0   0   12.50    1.00\n   2   0   0    1234     100\n   0   0   0    0.00    0.00\n   3   1\n",
         0, false, false, 4, 0.0f, 12.5f},
        {"free", "1 0 0 12.5 1.0\n2, 0, 0\n 30.0 2.0\n-1 2 3 7 0.5  extra words\n", 1, false, false, 3, 7.0f, 30.0f},
        {"cif", Cif_Loop + "   1    0    0     12.50     1.00\n   2    0    0     40.00     2.00\n   0    0    0      0.00     0.00\n   3    0    0     99.00     1.00\n",
         2, false, true, 2, 40.0f, 40.0f},
        {"cif cosines",
         Cif_Loop + "_refln_nonius_diffracted_cos_cstar\n   1    0    0  12.50000  1.00000\n  0.1 0.2 0.3\n   2    0    0  40.00000  2.00000\n",
         2, false, true, 2, 40.0f, 40.0f},
        // A CIF as other programs write it: values separated by blanks, in the loop's item order,
        // with standard uncertainties in brackets; the suite's own fixed layout stays readable where
        // an intensity fills its field and touches the index before it.
        {"cif free columns", Cif_Loop + "-4 -3 1 1920.86 2.00\n4 3 -1 1906.09 2.00\n-10 0 12 0.00 2.00\n", 2, false, true, 3,
         0.0f, 1920.86f},
        {"cif in another item order",
         "data_x\nloop_\n_refln_F_squared_sigma\n_refln_index_l\n_refln_F_squared_meas\n_refln_index_h\n"
         "_refln_index_k\n_refln_scale_group_code\n2.5 1 77.5 3 2 1\n1(1) 2 12.25(30) 0 0 1\n",
         2, false, true, 2, 12.25f, 77.5f},
        {"cif fixed layout, fields touching",
         Cif_Loop + "_refln_scale_group_code\n   1    2    3123456.78     1.00    1\n   1    0    0    12.50     1.00    1\n", 2,
         false, true, 2, 12.5f, 123456.78f},
        // A quoted text value ends at its quote before a tab as before a blank.
        {"cif with a quoted value and tabs",
         "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_refinement_status\n"
         "_refln_F_squared_meas\n_refln_F_squared_sigma\n1\t0\t0\t'o'\t12.5\t1.0\n2\t0\t0\t'o'\t40.0\t2.0\n",
         2, false, true, 2, 40.0f, 40.0f},
        {"cif cosines on the reflection's line",
         Cif_Loop + "_refln_nonius_diffracted_cos_cstar\n1 0 0 12.5 1.0 0.3\n2 0 0 40.0 2.0 0.4\n3 0 0 9.0 2.0 0.5\n", 2,
         false, true, 3, 9.0f, 40.0f},
        // Powder: the first reflection past the angle limit ends the list and counts in Imax.
        {"powder", powder_head + "1 0 0 6 100 1 10 0.1\n1 1 0 12 200 1 20 0.1\n1 1 1 8 300 1 40.15 0.1\n"
                                 "2 0 0 6 400 1 40.16 0.1\n2 1 0 24 900 1 50 0.1\n2 1 1 24 50 1 60 0.1\n",
         0, true, false, 3, 300.0f, 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("data.txt", c.text);
        Conditions().max_angle = 40.0f;
        Conditions().fwhm_distance = 1.5f;
        ASSERT_TRUE(Read("data.txt", c.kind, c.powder, c.cif));
        EXPECT_TRUE(report_made);
        EXPECT_EQ(list.n, c.n);
        ASSERT_GE(list.n, 1);
        EXPECT_FLOAT_EQ(list.reflections[std::size_t(list.n - 1)].intensity, c.last_intensity);
        EXPECT_FLOAT_EQ(imax, c.imax);
        EXPECT_EQ(list.reflections.size(), 100u);
        EXPECT_TRUE(Errors().empty());
    }
    // The values of a blank-separated CIF line land in their places.
    Write("data.txt", Cif_Loop + "-4 -3 1 1920.86 2.00\n");
    ASSERT_TRUE(Read("data.txt", 2, false, true));
    ASSERT_EQ(list.n, 1);
    const Extincto::Observed_Reflection& r = list.reflections[0];
    EXPECT_EQ(r.h, -4);
    EXPECT_EQ(r.k, -3);
    EXPECT_EQ(r.l, 1);
    EXPECT_FLOAT_EQ(r.sigma, 2.0f);
    // The fixed-column values as read.
    Write("data.txt", "   2   0   0    1234     100\n");
    ASSERT_TRUE(Read("data.txt", 0));
    EXPECT_FLOAT_EQ(list.reflections[0].intensity, 12.34f);
    EXPECT_FLOAT_EQ(list.reflections[0].sigma, 1.0f);
}

TEST_F(ExtinctoReflectionInput, TheNameIsCompletedAndTheListSizedFromTheFile) {
    std::string many;
    for (int i = 0; i < 150; ++i) many += "   1   2   3   10.00    1.00\n";
    Write("sample.hkl", many);
    ASSERT_TRUE(Read("sample", 0));
    EXPECT_EQ(Conditions().hkl_file, "sample.hkl");
    EXPECT_EQ(list.n, 150);
    EXPECT_EQ(list.reflections.size(), 151u);
    Write("sample.dat", many);
    ASSERT_TRUE(Read("sample.dat", 0));
    EXPECT_EQ(Conditions().hkl_file, "sample.dat");
    // Found whatever the case of its name.
    Write("UPPER.HKL", many);
    ASSERT_TRUE(Read("upper.hkl", 0));
    EXPECT_EQ(list.n, 150);
}

TEST_F(ExtinctoReflectionInput, PowderCountsAndTheirMessages) {
    const std::string head = " Pattern#  1 Lambda:  1.540600 CELL: 5 5 5 90 90 90\n";
    std::string body;
    for (int i = 1; i <= 150; ++i) body += "1 0 0 6 " + std::to_string(i) + " 1 " + std::to_string(i * 0.2) + " 0.1\n";
    // A count of 200 over 150 reflections reads 150.
    Write("p.hkl", head + " 200  0  0.00  SPGr: P 1  <--\n" + body);
    Conditions().max_angle = 180.0f;
    ASSERT_TRUE(Read("p.hkl", 0, true));
    EXPECT_EQ(list.n, 150);
    EXPECT_EQ(Conditions().title, " Pattern#  1 Lambda:  1.540600 CELL: 5 5 5 90 90 90");
    // A count far beyond the file's lines stays within the list.
    Write("p.hkl", head + " 2000000000\n" + body);
    ASSERT_TRUE(Read("p.hkl", 0, true));
    EXPECT_EQ(list.n, 150);
    EXPECT_LE(list.n, int(list.reflections.size()));
}

TEST_F(ExtinctoReflectionInput, MalformedFilesOfEveryKind) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        int kind;
        bool powder, cif;
        bool ok;
        int n;
        const char* message;  // error box, or empty
        bool report_made;
    };
    const std::string cif_header = Cif_Loop;
    const Case cases[] = {
        {"missing", nullptr, 0, false, false, false, 0, "Sorry, not found the reflection file gone.hkl", false},
        {"empty shelx", "", 0, false, false, true, 0, "", true},
        {"junk shelx", "this is not a list\n   1   0   0   12.50    1.00\n", 0, false, false, true, 0, "", true},
        {"truncated shelx", "   1   0   0   12.50    1.00\n   2   0   0   1x.50\n   3   0   0   12.50    1.00\n", 0,
         false, false, true, 1, "", true},
        {"oversized shelx line", "   1   0   0   12.50    1.00 and a great deal of trailing text in the line\n", 0,
         false, false, true, 1, "", true},
        {"junk free", "1 0 0 twelve 1\n", 1, false, false, true, 0, "", true},
        {"truncated free", "1 0 0 12.5\n", 1, false, false, true, 0, "", true},
        {"cif without a loop", "data_x\n_cell_length_a 5\n   1    0    0     12.50     1.00\n", 2, false, true, true, 0, "",
         true},
        {"cif loop without data", "data_x\nloop_\n_refln_F_squared_sigma\n", 2, false, true, true, 0, "", true},
        {"empty powder", "", 0, true, false, false, 0, "Error reading the number of reflections in file gone.hkl", true},
        {"powder without count", " Pattern# 1\n", 0, true, false, false, 0,
         "Error reading the number of reflections in file gone.hkl", true},
        {"powder junk count", " Pattern# 1\n many reflections\n", 0, true, false, false, 0,
         "Error reading the number of reflections in file gone.hkl", true},
        {"powder count 4", " Pattern# 1\n 4\n1 0 0 6 100 1 10 0.1\n", 0, true, false, false, 0,
         "The number of reflections read  4 is too low!", true},
        {"powder truncated", " Pattern# 1\n 6\n1 0 0 6 100 1 10 0.1\n1 1 0 12 200\n", 0, true, false, true, 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Messages::Reset_Headless_Messages();
        fs::remove("gone.hkl");
        if (c.text) Write("gone.hkl", c.text);
        Conditions().max_angle = 90.0f;
        EXPECT_EQ(Read("gone.hkl", c.kind, c.powder, c.cif), c.ok);
        EXPECT_EQ(report_made, c.report_made);
        if (c.ok) {
            EXPECT_EQ(list.n, c.n);
        }
        if (*c.message) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(Errors().empty());
        }
    }
}

}  // namespace
