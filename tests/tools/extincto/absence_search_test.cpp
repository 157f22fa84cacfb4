// The space-group search: for reflections of a known group, whose absences come from the
// library's reflection conditions of that group (not from the absence test the search uses),
// the best-ranked candidates include the true group; the judgement of good reflections, the
// candidate rules (one setting per group, centred lattices skipped), the early ends and the
// report's layout.
#include "tests/tools/extincto/extincto_test_support.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_conditions.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "tools/extincto/absence_search.hpp"
#include "tools/extincto/spg_report.hpp"

namespace {

using namespace Extincto_Test;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

bool odd(int x) { return x % 2 != 0; }
bool off(int x, int n) { return x % n != 0; }

// The reflections each numbered condition of the library's report forbids (International
// Tables Vol. A, 2.2.13): the class the condition speaks of, and the rule it breaks there.
const std::map<int, std::function<bool(int, int, int)>>& Forbidden() {
    static const std::map<int, std::function<bool(int, int, int)>> table = {
        {1, [](int h, int k, int) { return odd(h + k); }},
        {2, [](int, int k, int l) { return odd(k + l); }},
        {3, [](int h, int, int l) { return odd(h + l); }},
        {4, [](int h, int k, int l) { return odd(h + k + l); }},
        {5, [](int h, int k, int l) { return !(odd(h) == odd(k) && odd(k) == odd(l)); }},
        {6, [](int h, int k, int l) { return off(-h + k + l, 3); }},
        {7, [](int h, int k, int) { return h == 0 && odd(k); }},
        {8, [](int h, int, int l) { return h == 0 && odd(l); }},
        {9, [](int h, int k, int l) { return h == 0 && odd(k + l); }},
        {10, [](int h, int k, int l) { return h == 0 && off(k + l, 4); }},
        {11, [](int h, int k, int) { return k == 0 && odd(h); }},
        {12, [](int, int k, int l) { return k == 0 && odd(l); }},
        {13, [](int h, int k, int l) { return k == 0 && odd(h + l); }},
        {14, [](int h, int k, int l) { return k == 0 && off(h + l, 4); }},
        {15, [](int h, int, int l) { return l == 0 && odd(h); }},
        {16, [](int, int k, int l) { return l == 0 && odd(k); }},
        {17, [](int h, int k, int l) { return l == 0 && odd(h + k); }},
        {18, [](int h, int k, int l) { return l == 0 && off(h + k, 4); }},
        {19, [](int h, int k, int l) { return k == -h && odd(l); }},
        {20, [](int h, int, int l) { return h == 0 && odd(l); }},
        {21, [](int, int k, int l) { return k == 0 && odd(l); }},
        {22, [](int h, int k, int l) { return h == k && odd(l); }},
        {23, [](int h, int k, int l) { return h == -2 * k && odd(l); }},
        {24, [](int h, int k, int l) { return k == -2 * h && odd(l); }},
        {25, [](int h, int k, int l) { return h == k && odd(l); }},
        {26, [](int h, int k, int l) { return k == l && odd(h); }},
        {27, [](int h, int k, int l) { return h == l && odd(k); }},
        {28, [](int h, int k, int l) { return h == k && odd(l); }},
        {29, [](int h, int k, int l) { return h == k && off(2 * h + l, 4); }},
        {30, [](int h, int k, int l) { return k == -h && odd(l); }},
        {31, [](int h, int k, int l) { return k == -h && off(2 * h + l, 4); }},
        {32, [](int h, int k, int l) { return k == l && odd(h); }},
        {33, [](int h, int k, int l) { return k == l && off(2 * k + h, 4); }},
        {34, [](int h, int k, int l) { return l == -k && odd(h); }},
        {35, [](int h, int k, int l) { return l == -k && off(2 * k + h, 4); }},
        {36, [](int h, int k, int l) { return h == l && odd(k); }},
        {37, [](int h, int k, int l) { return h == l && off(2 * h + k, 4); }},
        {38, [](int h, int k, int l) { return h == -l && odd(k); }},
        {39, [](int h, int k, int l) { return h == -l && off(2 * l + k, 4); }},
        {40, [](int h, int k, int l) { return k == 0 && l == 0 && odd(h); }},
        {41, [](int h, int k, int l) { return k == 0 && l == 0 && odd(h); }},
        {42, [](int h, int k, int l) { return k == 0 && l == 0 && off(h, 4); }},
        {43, [](int h, int k, int l) { return k == 0 && l == 0 && off(h, 4); }},
        {44, [](int h, int k, int l) { return h == 0 && l == 0 && odd(k); }},
        {45, [](int h, int k, int l) { return h == 0 && l == 0 && odd(k); }},
        {46, [](int h, int k, int l) { return h == 0 && l == 0 && off(k, 4); }},
        {47, [](int h, int k, int l) { return h == 0 && l == 0 && off(k, 4); }},
        {48, [](int h, int k, int l) { return h == 0 && k == 0 && odd(l); }},
        {49, [](int h, int k, int l) { return h == 0 && k == 0 && odd(l); }},
        {50, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 4); }},
        {51, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 4); }},
        {52, [](int h, int k, int l) { return h == 0 && k == 0 && odd(l); }},
        {53, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 3); }},
        {54, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 3); }},
        {55, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 3); }},
        {56, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 3); }},
        {57, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 6); }},
        {58, [](int h, int k, int l) { return h == 0 && k == 0 && off(l, 6); }},
    };
    return table;
}

// The condition numbers of the library's report of the group's reflection conditions.
std::vector<int> Condition_Numbers(const Symmetry_Group_Type& group) {
    std::vector<std::string> lines(200);
    int n = 0;
    LTMD_REFLECTIONS_UTILITIES::Reflection_Conditions_Text(group, n, lines);
    std::vector<int> numbers;
    const std::regex numbered(R"(^\s*#\s*(\d+):)");
    for (int i = 0; i < n; ++i) {
        std::smatch m;
        if (std::regex_search(lines[std::size_t(i)], m, numbered)) numbers.push_back(std::stoi(m[1]));
    }
    return numbers;
}

Symmetry_Group_Type Group(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

// A deterministic intensity of an allowed reflection, 100 to 1000.
float Allowed_Intensity(int h, int k, int l) {
    const unsigned key = unsigned(h + 7) * 2654435761u ^ unsigned(k + 7) * 40503u ^ unsigned(l + 7) * 977u;
    return 100.0f + float(key % 901u);
}

// A SHELX list of every reflection with indices from -6 to 6 (the range the conditions were
// found on): intensity 0 where one of the group's conditions forbids it. Also checks that the
// conditions account for every absence of the group, so that the data are those of the group.
std::string Synthetic_Shelx_List(const std::string& symbol) {
    const Symmetry_Group_Type group = Group(symbol);
    const std::vector<int> numbers = Condition_Numbers(group);
    std::string text;
    for (int h = -6; h <= 6; ++h)
        for (int k = -6; k <= 6; ++k)
            for (int l = -6; l <= 6; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                bool forbidden = false;
                for (int n : numbers) {
                    EXPECT_TRUE(Forbidden().count(n)) << "condition " << n << " of " << symbol;
                    if (Forbidden().count(n) && Forbidden().at(n)(h, k, l)) forbidden = true;
                }
                EXPECT_EQ(forbidden, LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({h, k, l}, group))
                    << symbol << " " << h << " " << k << " " << l;
                const float intensity = forbidden ? 0.0f : Allowed_Intensity(h, k, l);
                text += runtime::Format("(3I4,2F8.2)", h, k, l, intensity, forbidden ? 1.0f : 2.0f) + "\n";
            }
    return text;
}

struct Listed_Group {
    int it_number = 0;
    std::string hm, hall;
    double value = 0.0;  // absences or merit
};

// The candidate lines of a report: the lines after the table header's second rule.
std::vector<Listed_Group> Listed(const std::vector<std::string>& report) {
    std::vector<Listed_Group> groups;
    int rules = 0;
    for (const std::string& line : report) {
        if (line == "     " + std::string(69, '-')) {
            ++rules;
            continue;
        }
        if (rules < 2) continue;
        Listed_Group g;
        g.it_number = std::stoi(line.substr(0, 10));
        g.hm = line.substr(29, 12);
        g.hall = line.substr(51, 15);
        g.value = std::stod(line.substr(66, 8));
        groups.push_back(g);
    }
    return groups;
}

class ExtinctoAbsenceSearch : public Extincto_Folder {
protected:
    void Single_Crystal(const std::string& file, char system) {
        Extincto::Conditions().hkl_file = file;
        Extincto::Conditions().code = "run";
        Extincto::Conditions().crystal_system = system;
        Extincto::Conditions().hkl_kind = 0;
        Extincto::Conditions().powder = false;
    }
    static std::vector<std::string> Report() { return test_support::Read_Lines("run.spg"); }
};

struct Known_Group {
    const char* symbol;
    char system;
    int it_number;
};

TEST_F(ExtinctoAbsenceSearch, TheTrueGroupIsAmongTheBestRanked) {
    const Known_Group groups[] = {
        {"P 1 21/c 1", 'M', 14}, {"C 1 2/c 1", 'M', 15},  {"P n m a", 'O', 62},     {"P b c a", 'O', 61},
        {"F d d d", 'O', 70},    {"I 41/a m d", 'T', 141}, {"P 43 21 2", 'T', 96},  {"R -3 c", 'R', 167},
        {"P 63/m m c", 'H', 194}, {"P 61 2 2", 'H', 178}, {"F d -3 m", 'C', 227}, {"I a -3 d", 'C', 230},
        {"P a -3", 'C', 205},
    };
    for (const Known_Group& known : groups) {
        SCOPED_TRACE(known.symbol);
        Write("known.hkl", Synthetic_Shelx_List(known.symbol));
        Single_Crystal("known", known.system);
        LTMD_Messages::Reset_Headless_Messages();
        Extincto::Run_Absence_Search();
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        const std::vector<Listed_Group> listed = Listed(Report());
        ASSERT_FALSE(listed.empty());
        // Ranked by confirmed absences, most first; the true group confirms them all.
        for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i].value, listed[i - 1].value);
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const Listed_Group& g) { return g.it_number == known.it_number; });
        ASSERT_NE(found, listed.end());
        EXPECT_EQ(found->value, listed.front().value);
        // One line per space group.
        for (std::size_t i = 0; i < listed.size(); ++i)
            for (std::size_t j = i + 1; j < listed.size(); ++j) EXPECT_NE(listed[i].it_number, listed[j].it_number);
    }
}

TEST_F(ExtinctoAbsenceSearch, WithoutCentredLatticesOnlyPrimitiveSettingsAreTried) {
    Write("known.hkl", Synthetic_Shelx_List("P 1 21/c 1"));
    Single_Crystal("known.hkl", 'M');
    Extincto::Conditions().check_centred = false;
    Extincto::Conditions().centred_answer = 'N';
    Extincto::Run_Absence_Search();
    const std::vector<std::string> report = Report();
    const std::vector<Listed_Group> listed = Listed(report);
    ASSERT_FALSE(listed.empty());
    for (const Listed_Group& g : listed) EXPECT_EQ(g.hm[0], 'P') << g.hm;
    EXPECT_NE(std::find(report.begin(), report.end(), "    Number of Space Group tested: 148"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "                Check centred cells?: N"), report.end());
    // The standard setting of P 21/c, its symbol shown with a lower-case glide letter.
    EXPECT_EQ(listed.front().it_number, 14);
    EXPECT_EQ(listed.front().hm, "P 1 21/c 1  ");
}

// n reflections with indices that no group makes absent except 0 0 l (l odd) and the first,
// whose strength is given.
std::string Few_Reflections(int good, float first_intensity, float first_sigma) {
    std::string text = runtime::Format("(3I4,2F8.2)", 0, 0, 1, first_intensity, first_sigma) + "\n";
    for (int i = 0; i < good; ++i) text += runtime::Format("(3I4,2F8.2)", 1, 1, i + 1, 500.0f, 2.0f) + "\n";
    return text;
}

// Whether some listed group makes 0 0 1 absent (built from the Hall symbol the report shows).
bool Lists_A_Group_Without_001(const std::vector<Listed_Group>& listed) {
    return std::any_of(listed.begin(), listed.end(), [](const Listed_Group& g) {
        Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(g.hall, group, std::nullopt, std::nullopt, std::string_view("HAL"));
        return LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({0, 0, 1}, group);
    });
}

TEST_F(ExtinctoAbsenceSearch, EveryReflectionIsJudgedTheFirstIncluded) {
    // A weak 0 0 1 first: not good, so it does not reject the groups with a 2-fold screw axis
    // along c, and its line shows the flag 0.
    Write("weak.hkl", Few_Reflections(5, 20.0f, 10.0f));
    Single_Crystal("weak.hkl", 'O');
    Extincto::Run_Absence_Search();
    const std::vector<std::string> report = Report();
    EXPECT_NE(std::find(report.begin(), report.end(), "       0   0   1     20.0000     10.0000   0"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), " => Number of good reflections  :     5"), report.end());
    const std::vector<Listed_Group> weak = Listed(report);
    EXPECT_TRUE(Lists_A_Group_Without_001(weak));
    EXPECT_TRUE(std::any_of(weak.begin(), weak.end(), [](const Listed_Group& g) { return g.hm == "P 2 2 21    "; }));

    // The same reflection strong and good rejects them.
    Write("weak.hkl", Few_Reflections(5, 400.0f, 10.0f));
    Extincto::Run_Absence_Search();
    EXPECT_FALSE(Lists_A_Group_Without_001(Listed(Report())));
}

TEST_F(ExtinctoAbsenceSearch, TooFewGoodReflectionsAreToldAndTheProgramGoesOn) {
    struct Case {
        int good;
        bool runs;
    };
    for (const Case c : {Case{5, true}, Case{4, false}, Case{0, false}}) {
        SCOPED_TRACE(c.good);
        // The first reflection is weak, so exactly c.good reflections are good.
        Write("few.hkl", Few_Reflections(c.good, 1.0f, 10.0f));
        Single_Crystal("few.hkl", 'M');
        LTMD_Messages::Reset_Headless_Messages();
        Extincto::Run_Absence_Search();
        const std::vector<std::string> report = Report();
        const bool listed = std::find(report.begin(), report.end(), " => Number of good reflections  : " +
                                                                        runtime::Format("(I5)", c.good)) != report.end();
        EXPECT_EQ(listed, c.runs);
        if (c.runs) {
            EXPECT_TRUE(Errors().empty());
        } else {
            ASSERT_EQ(Errors().size(), 1u);
            EXPECT_EQ(Errors()[0], "Too few GOOD reflections! \r\nHumm..., re-measure your crystal!");
            // The report ends after the reflection list.
            ASSERT_FALSE(report.empty());
            // Heading, two lines, four conditions, six lines, then every reflection.
            EXPECT_EQ(report.size(), 7u + 2 + 4 + 6 + std::size_t(c.good) + 1);
        }
    }
}

TEST_F(ExtinctoAbsenceSearch, ReportLayoutToTheColumn) {
    // Free format, which holds the ten-million intensity that a SHELX field cannot.
    std::string free = "0 0 1 12345678.0 1.0\n";
    for (int l = 1; l <= 5; ++l) free += "1 1 " + std::to_string(l) + " 500.0 2.0\n";
    Write("zeo.hkl", free);
    Single_Crystal("zeo", 'M');
    Extincto::Conditions().hkl_kind = 1;
    Extincto::Conditions().title = "Zeolite test";
    Extincto::Conditions().code = "quartz";
    Write("quartz.spg", "an older report\n");
    Extincto::Run_Absence_Search();
    const std::vector<std::string> r = test_support::Read_Lines("quartz.spg");
    ASSERT_GT(r.size(), 30u);
    const std::string rule = "   " + std::string(71, '-') + " ";
    EXPECT_EQ(r[0], rule);
    EXPECT_EQ(r[4], rule);
    EXPECT_EQ(r[6], rule);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r[std::size_t(i)].size(), 75u) << i;
    EXPECT_EQ(r[1].substr(0, 71), "     PROGRAM EXTINCTO: attempt to select the possible space groups from");
    EXPECT_EQ(r[5].substr(0, 13), "     Author: ");
    const std::vector<std::string> expected = {
        "    ",
        "   Conditions: ",
        "                Input hkl-file      : zeo.hkl",
        "                Crystal System      : Monoclinic  ",
        "                Check centred cells?: y",
        "                Threshold in %      :     3.00",
        "    ",
        " => Title of the hkl file: Zeolite test",
        "",
        " => List of read reflections:",
        "",
        "       h   k   l   Intensity       Sigma    Goodness(1: good) ",
        // Too wide for F12.4: twelve asterisks.
        "       0   0   1************      1.0000   1",
        "       1   1   1    500.0000      2.0000   1",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r[7 + i], expected[i]) << i;
    const auto total = std::find_if(r.begin(), r.end(), [](const std::string& s) { return s.starts_with(" => LIST"); });
    ASSERT_NE(total, r.end());
    EXPECT_EQ(*(total - 1), "");
    EXPECT_EQ(*(total + 2), "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences");
    const std::vector<Listed_Group> listed = Listed(r);
    ASSERT_FALSE(listed.empty());
    const std::string& first = *(total + 4);
    EXPECT_EQ(first.size(), 74u);
    // IT number right-aligned in columns 1-10, the symbol from column 30, the Hall symbol from
    // column 52, the count in columns 67-74.
    EXPECT_NE(first[9], ' ');
    EXPECT_EQ(first.substr(10, 19), std::string(19, ' '));
    EXPECT_NE(first[29], ' ');
    EXPECT_EQ(first.substr(41, 10), std::string(10, ' '));
    EXPECT_NE(first[51], ' ');
    // No more absences confirmed than reflections absent in any group.
    for (const Listed_Group& g : listed) EXPECT_LE(g.value, 6.0);
}

// Integrated intensities of a powder pattern as the refinement writes them: the reflections of
// the lattice (Laue class mmm) up to 2theta = 60 degrees in order of angle, narrow peaks,
// intensity 0 where the true group's conditions forbid the reflection.
std::string Synthetic_Powder_File(const std::string& symbol, float& wavelength) {
    wavelength = 1.5406f;
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.397f, 6.959f, 8.482f}, {90.0f, 90.0f, 90.0f}, cell);
    const Symmetry_Group_Type lattice = Group("P m m m"), group = Group(symbol);
    const std::vector<int> numbers = Condition_Numbers(group);
    std::vector<LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> all(5000);
    int m = 0;
    const float smax = std::sin(30.0f * 3.14159265f / 180.0f) / wavelength;
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_Reflections_Sorted(cell, lattice, true, 0.01f, smax, 's', m, all);
    std::string text = runtime::Format("(A,F9.6,A)", " Pattern#  1 Phase No:   1 PbSO4                Lambda: ",
                                       wavelength, " CELL:     5.3970    6.9590    8.4820   90.0000   90.0000   90.0000") +
                       "\n";
    text += runtime::Format("(2I8,F8.2,3A)", m, 0, 0.0f, "  SPGr: ", symbol,
                            "  <-- The number of effective reflections may be lower") +
            "\n";
    for (int i = 0; i < m; ++i) {
        const auto& r = all[std::size_t(i)];
        const int h = r.Hkl[0], k = r.Hkl[1], l = r.Hkl[2];
        bool forbidden = false;
        for (int n : numbers)
            if (Forbidden().at(n)(h, k, l)) forbidden = true;
        const float two_theta = 2.0f * std::asin(r.Stl * wavelength) * 180.0f / 3.14159265f;
        text += runtime::Format("(3I4,I5,2F12.3,2F10.4)", h, k, l, r.Mult, forbidden ? 0.0f : Allowed_Intensity(h, k, l),
                                5.0f, two_theta, 0.01f) +
                "\n";
    }
    return text;
}

TEST_F(ExtinctoAbsenceSearch, PowderCandidatesAreRankedByTheirPositions) {
    float wavelength = 0.0f;
    Write("pbso4.hkl", Synthetic_Powder_File("P n m a", wavelength));
    Extincto::Extincto_Conditions& c = Extincto::Conditions();
    c.hkl_file = "pbso4.hkl";
    c.code = "run";
    c.powder = true;
    c.crystal_system = 'O';
    c.wavelength = wavelength;
    c.cell_lengths = {5.397f, 6.959f, 8.482f};
    c.cell_angles = {90.0f, 90.0f, 90.0f};
    c.max_angle = 60.0f;
    c.fwhm_distance = 1.5f;
    Extincto::Run_Absence_Search();
    EXPECT_TRUE(Errors().empty());
    const std::vector<std::string> report = Report();
    // The title is the file's first line, cut to 80 characters.
    EXPECT_EQ(c.title, test_support::Read_Lines("pbso4.hkl")[0].substr(0, 80));
    if (std::getenv("EXTINCTO_SHOW_REPORT"))
        for (const std::string& line : report) std::printf("%s\n", line.c_str());
    EXPECT_NE(std::find(report.begin(), report.end(), "                Maximum angle       :  60.0000"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "                Number of FWHMs     :   1.5000"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(),
                        "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol         Merit "),
              report.end());
    const std::vector<Listed_Group> listed = Listed(report);
    ASSERT_FALSE(listed.empty());
    // Highest merit first; the group with the most positions has merit 1.
    for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i].value, listed[i - 1].value);
    EXPECT_DOUBLE_EQ(listed.back().value, 1.0);
    const auto pnma = std::find_if(listed.begin(), listed.end(), [](const Listed_Group& g) { return g.it_number == 62; });
    ASSERT_NE(pnma, listed.end());
    EXPECT_EQ(pnma->value, listed.front().value);
    EXPECT_EQ(pnma->hm, "P n m a     ");
    EXPECT_GT(listed.front().value, 1.0);
}

TEST_F(ExtinctoAbsenceSearch, PowderLimitsThatCannotRankAreRefusedBeforeAnyReport) {
    float wavelength = 0.0f;
    Write("pbso4.hkl", Synthetic_Powder_File("P n m a", wavelength));
    struct Case {
        float wavelength, max_angle, a;
        const char* message;
    };
    const Case cases[] = {
        {0.0f, 60.0f, 5.4f, "Powder data need a positive wavelength and a maximum angle between 0 and 180 degrees!"},
        {1.54f, 0.0f, 5.4f, "Powder data need a positive wavelength and a maximum angle between 0 and 180 degrees!"},
        {1.54f, 60.0f, 0.0f, "Bad Cell Parameters!"},
    };
    for (const Case& k : cases) {
        Extincto::Extincto_Conditions& c = Extincto::Conditions();
        c.hkl_file = "pbso4.hkl";
        c.code = "run";
        c.powder = true;
        c.crystal_system = 'O';
        c.wavelength = k.wavelength;
        c.max_angle = k.max_angle;
        c.cell_lengths = {k.a, 6.9f, 8.4f};
        c.cell_angles = {90.0f, 90.0f, 90.0f};
        LTMD_Messages::Reset_Headless_Messages();
        Extincto::Run_Absence_Search();
        EXPECT_EQ(Errors(), std::vector<std::string>{k.message});
        EXPECT_FALSE(fs::exists("run.spg"));
    }
    // A blank crystal system (the list's empty item) names no settings.
    Extincto::Conditions().powder = false;
    Extincto::Conditions().crystal_system = ' ';
    LTMD_Messages::Reset_Headless_Messages();
    Extincto::Run_Absence_Search();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Crystallographic system was undefined!"});
    EXPECT_FALSE(fs::exists("run.spg"));
}

TEST_F(ExtinctoAbsenceSearch, AbsentReflectionsRejectOrConfirmAGroup) {
    // P 1 21 1 makes 0 k 0 with k odd absent; Tobs is 10.
    const Symmetry_Group_Type group = Group("P 1 21 1");
    struct Case {
        bool powder;
        int k;
        std::int16_t good;
        float intensity;
        bool possible;
        int absences;
    };
    const Case cases[] = {
        {false, 1, 1, 5.0f, true, 1},    // good and weak: a confirmed absence
        {false, 1, 1, 20.0f, false, 0},  // good and strong: the group is impossible
        {false, 1, 0, 20.0f, true, 1},   // not good: counts whatever its intensity
        {false, 1, 1, 10.0f, true, 0},   // exactly Tobs: neither
        {false, 2, 1, 20.0f, true, 0},   // allowed
        {true, 1, 0, 20.0f, true, 0},    // powder: reflections not good take no part
        {true, 1, 1, 20.0f, false, 0},
        {true, 1, 1, 10.0f, true, 0},
        {true, 1, 1, 5.0f, true, 1},
    };
    for (const Case& c : cases) {
        Extincto::Observed_Reflection_List list;
        list.n = 1;
        list.reflections.resize(100);
        list.reflections[0] = {0, c.k, 0, c.intensity, 1.0f, 0.0f, 0.0f, c.good};
        int absences = -1;
        EXPECT_EQ(Extincto::Group_Is_Possible(list, group, 10.0f, c.powder, absences), c.possible)
            << c.powder << " " << c.k << " " << c.good << " " << c.intensity;
        if (c.possible) {
            EXPECT_EQ(absences, c.absences);
        }
    }
}

}  // namespace
