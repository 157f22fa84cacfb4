// The user-given scattering sets of a pattern driven by the scripted person.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"

namespace {

using namespace Pattern_Dialog_Test;

// Runs the scattering-set dialog on a pattern, mostly one built in memory, and compares its sets
// before and after. Set_Pattern places the records made by Entry and Table in pattern 1, a script
// answers the dialog, and Sets_Of copies the result into comparable values, with Nsc checked
// beside them. The sign of Nsc matters: it is positive for analytic sets and negative for
// tabulated ones, and its size is the number of sets. Some tests open the dialog repeatedly
// without rebuilding the pattern, so a later run starts from what the earlier one left.
class Scattering_Sets : public Dialog_Fixture {};

// The defaulted comparison is exact for the floats too, so a value such as -1.123456 that came
// back rounded would count as changed.
struct Set_Values {
    std::string name;
    int kind, points;
    std::vector<float> values;
    bool operator==(const Set_Values&) const = default;
};
std::vector<Set_Values> Sets_Of(int p) {
    std::vector<Set_Values> sets;
    const Pattern_Record& r = Pattern(p);
    // Nsc is negative for tables, so its absolute value is the number of sets: -2 means two.
    for (int s = 0; s < std::abs(r.Nsc); ++s) {
        const Scattering_Factor_Entry& e = r.Scattering_Factor[std::size_t(s)];
        Set_Values v{e.Name, e.Kind, e.N_Points, {e.Dfp, e.Dfpp}};
        // The coefficient array is copied in full whatever the kind, so a value left behind an
        // analytic set's last coefficient is noticed. Points are copied only up to N_Points.
        v.values.insert(v.values.end(), e.Coefficients.begin(), e.Coefficients.end());
        for (int j = 0; j < e.N_Points; ++j) v.values.insert(v.values.end(), {e.Point_X[std::size_t(j)], e.Point_Y[std::size_t(j)]});
        sets.push_back(v);
    }
    return sets;
}

Scattering_Factor_Entry Entry(const std::string& name, int kind, float dfp, float dfpp, std::vector<float> c = {}) {
    Scattering_Factor_Entry e;
    e.Name = name;
    e.Kind = kind;
    e.Dfp = dfp;
    e.Dfpp = dfpp;
    // Fills the coefficients from the front and leaves the rest at their defaults. The copy does
    // not check lengths, so c must not be longer than the array.
    std::copy(c.begin(), c.end(), e.Coefficients.begin());
    return e;
}

Scattering_Factor_Entry Table(const std::string& name, std::vector<std::pair<float, float>> points) {
    Scattering_Factor_Entry e = Entry(name, 0, 0.1f, 0.2f);
    // Counts just the points given, without a closing point, as the model holds them.
    e.N_Points = int(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        e.Point_X[j] = points[j].first;
        e.Point_Y[j] = points[j].second;
    }
    return e;
}

void Set_Pattern(int job, int nsc, std::vector<Scattering_Factor_Entry> sets) {
    Job.NPATT = 1;
    // Starts from an empty record so that no set of an earlier case remains. The caller must keep
    // nsc in step with sets: its size is their number, and it is negative for tables.
    Pattern(1) = Pattern_Record{};
    Pattern(1).Job = job;
    Pattern(1).Nsc = nsc;
    for (std::size_t s = 0; s < sets.size(); ++s) Pattern(1).Scattering_Factor[s] = sets[s];
}

TEST_F(Scattering_Sets, OkWithoutEditsKeepsEverySet) {
    struct Case {
        const char* what;
        int job, nsc;
        std::vector<Scattering_Factor_Entry> sets;
    };
    // For X-rays, kind 0 goes with nine coefficients, kind 1 with seven and kind 2 with the
    // anomalous terms alone. For neutrons (job 1), kind 0 carries a scattering length in Dfp. The
    // tabulated case has tables of three points and one point, so the boundary between two tables
    // is covered.
    const std::vector<Case> cases = {
        {"X-ray, nine coefficients", 0, 1,
         {Entry("fe3", 0, -1.123456f, 3.2f, {11.1764f, 4.6147f, 7.3863f, 0.3005f, 3.3948f, 11.6729f, 0.0724f, 38.5566f, 0.9707f})}},
        {"X-ray, seven coefficients and anomalous only", 0, 2,
         {Entry("o2-", 1, 0.01f, 0.02f, {1, 2, 3, 4, 5, 6, 7}), Entry("pb", 2, -4.0775f, 8.5060f)}},
        {"neutron scattering length", 1, 1, {Entry("Vac", 0, 0.4123456f, 0.0f)}},
        {"tabulated", 0, -2, {Table("Xx", {{0.0f, 10.5f}, {0.1f, 9.25f}, {0.2f, 8.0f}}), Table("Yy", {{0.0f, 2.0f}})}},
        {"none", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Pattern(c.job, c.nsc, c.sets);
        const std::vector<Set_Values> before = Sets_Of(1);
        Gui::Install_Script({}, {Answer(1)});
        Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Pattern(1).Nsc, c.nsc);
        EXPECT_EQ(Sets_Of(1), before);
        EXPECT_TRUE(Box_Texts().empty());
    }
}

TEST_F(Scattering_Sets, TheFixturesNeutronSetIsKept) {
    Read("xray_neutron_two_phases.rcf");
    const int nsc = Pattern(2).Nsc;
    // Without a set, both lists would be empty and the comparison below would pass without testing
    // anything.
    ASSERT_NE(nsc, 0);
    const std::vector<Set_Values> before = Sets_Of(2);
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 2);
    EXPECT_EQ(Pattern(2).Nsc, nsc);
    EXPECT_EQ(Sets_Of(2), before);
}

TEST_F(Scattering_Sets, RowsAreReadByTheirFilledCells) {
    // In grid 1193, column 2 is Dfp, column 3 is Dfpp and columns 4 to 12 are the nine
    // coefficients, so coefficient n stands in column n + 3. The three runs below build on each
    // other and cannot be reordered.
    Set_Pattern(0, 1, {Entry("fe3", 0, -1.0f, 3.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
    // Columns 11 and 12 emptied: seven coefficients, kind 1.
    Gui::Install_Script({}, {Answer(1, {Cell(1193, 1, 11, ""), Cell(1193, 1, 12, "")})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Scattering_Factor[0].Kind, 1);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Coefficients[6], 7.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Coefficients[7], 0.0f);

    // Df'' and after emptied: a scattering length, kind 0; then Df'' alone: kind 2.
    Gui::Install_Script({}, {Answer(1, {Cell(1193, 1, 3, "")})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Scattering_Factor[0].Kind, 0);
    // The pattern becomes a neutron one here, so that the next run reads a filled column 3 on a
    // row that held only a scattering length.
    Pattern(1).Job = 1;
    Gui::Install_Script({}, {Answer(1, {Cell(1193, 1, 3, "0.5")})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Scattering_Factor[0].Kind, 2);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Dfpp, 0.5f);
}

TEST_F(Scattering_Sets, RefusalsKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* what;
        Fields typed;
        std::vector<std::string> boxes;
    };
    // Clearing column 8 removes the fifth coefficient and leaves four before the gap, which fits
    // neither the seven nor the nine of an analytic set. Column 5 is the second coefficient. The
    // count 17 is one above the limit of 16.
    const std::vector<Case> cases = {
        {"four coefficients", {Cell(1193, 1, 8, "")}, {"Format is incompatible"}},
        {"a coefficient that is no number", {Cell(1193, 1, 5, "abc")}, {"Input values are incorrect"}},
        {"more sets than a pattern holds", {{1186, "17"}}, {"A pattern holds at most 16 scattering sets"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Pattern(0, 1, {Entry("fe3", 0, -1.0f, 3.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
        const std::vector<Set_Values> before = Sets_Of(1);
        // The first answer is the refused OK and the second closes its message box. The script
        // then ends, which cancels the dialog that stayed open.
        Gui::Install_Script({}, {Answer(1, c.typed), Answer(1)});
        Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Box_Texts(), c.boxes);
        EXPECT_EQ(Pattern(1).Nsc, 1);
        EXPECT_EQ(Sets_Of(1), before);
    }
}

TEST_F(Scattering_Sets, TablesGetNoTerminatingPointInTheModel) {
    Set_Pattern(0, -1, {Table("Xx", {{0.0f, 10.5f}, {0.1f, 9.25f}})});
    // The table's two points fill rows 1 and 2 of grid 1194, so row 3 is the next free one. Its
    // columns 4 and 5 become Point_X[2] and Point_Y[2].
    Gui::Install_Script({}, {Answer(1, {Cell(1194, 3, 4, "0.2"), Cell(1194, 3, 5, "8")})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nsc, -1);
    // The writer ends the table with its -100 point itself.
    ASSERT_EQ(Pattern(1).Scattering_Factor[0].N_Points, 3);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Point_X[2], 0.2f);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Point_Y[2], 8.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Point_X[3], 0.0f);

    // A second table with a symbol but no points is refused.
    Gui::Install_Script({}, {Answer(1, {{1297, "2"}, Cell(1194, 4, 1, "Zz")}), Answer(1)});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Input values are incorrect"});
    EXPECT_EQ(Pattern(1).Nsc, -1);
}

TEST_F(Scattering_Sets, AnalyticAndTabulatedSetsAreNotMixed) {
    // The sign of Nsc makes a pattern's list analytic or tabulated in the control file: a list
    // that would hold both is refused, and the table is kept.
    Set_Pattern(0, -2, {Table("Xx", {{0.0f, 10.5f}}), Entry("pb", 2, -4.0775f, 8.5060f)});
    const std::vector<Set_Values> before = Sets_Of(1);
    // Nothing is typed: the mixture already in the model is enough for OK to refuse it.
    Gui::Install_Script({}, {Answer(1), Answer(1)});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Box_Texts(),
              std::vector<std::string>{"Analytic and tabulated scattering sets cannot be given together for one pattern"});
    EXPECT_EQ(Pattern(1).Nsc, -2);
    EXPECT_EQ(Sets_Of(1), before);
    // Clearing the anomalous-only set leaves the table alone.
    Gui::Install_Script({}, {Answer(1, {{1186, "0"}})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nsc, -1);
    EXPECT_EQ(Sets_Of(1), std::vector<Set_Values>{before[0]});
}

TEST_F(Scattering_Sets, CancelAndClearing) {
    Set_Pattern(0, 1, {Entry("fe3", 0, -1.0f, 3.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
    // The same edit is made twice and only the button differs: with Cancel the count stays 1, with
    // OK it becomes 0.
    Gui::Install_Script({}, {Answer(2, {{1186, "0"}})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nsc, 1);
    Gui::Install_Script({}, {Answer(1, {{1186, "0"}})});
    Editor::Edit_Scattering_Sets(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nsc, 0);
}

}  // namespace
