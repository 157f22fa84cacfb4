// Removal of a pattern from the editor's model: every per-pattern datum of the later patterns
// moves down one place (the per-pattern block, the atoms' species pairs, the weighting schemes
// and the columns of the dynamic arrays), NPATT goes down, the last and the only pattern
// included, and a refusal says why and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/editor_patterns.hpp"
#include "editor/model/editor_reset.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

class editor_patterns : public ::testing::Test {
protected:
    void SetUp() override {
        Editor::Use_Editor_Build();
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {7, 5, 3, 2};
        Array_Storage_Ceiling = std::int64_t{1} << 30;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Array_Storage_Ceiling = 0;
    }

    // Patterns named A, B, C ...: each datum of pattern p carries p's letter or number.
    static void Start(int patterns) {
        Job.NPATT = patterns;
        Allocate_Refinement_Arrays(Process_Job);
        for (int p = 0; p < patterns; ++p) {
            Pattern_Record& r = Per_Pattern_Block[std::size_t(p)];
            r.Data_File_Name = std::string(1, char('A' + p)) + std::string(500, ' ') + "end";
            r.Job = p;
            r.Pattern_Value[13] = float(100 + p);
            r.Phase[3].Profile_Value[1799] = float(200 + p);
            for (Atom_Record& a : Atom) a.Pattern_Species[std::size_t(p)] = {p, 10 + p};
            Reflection_Arrays.WGHT[std::size_t(p)].Coefficient[0] = float(300 + p);
            Pattern_Point_Arrays.TXV.Column(p)[0] = float(400 + p);
        }
    }
    // What slot s holds: the number of the pattern it came from, or -1 when its data disagree.
    static int Origin(int s) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(s)];
        const int p = r.Data_File_Name.empty() ? -1 : r.Data_File_Name[0] - 'A';
        const bool whole = r.Data_File_Name.size() == 504 && r.Job == p && r.Pattern_Value[13] == float(100 + p) &&
                           r.Phase[3].Profile_Value[1799] == float(200 + p) &&
                           Atom[829].Pattern_Species[std::size_t(s)] == std::array<int, 2>{p, 10 + p} &&
                           Reflection_Arrays.WGHT[std::size_t(s)].Coefficient[0] == float(300 + p);
        return whole ? p : -1;
    }
};

TEST_F(editor_patterns, LaterPatternsMoveDownWithEveryDatum) {
    const struct {
        int patterns, removed;
        std::vector<int> left;  // pattern of each slot after the removal
    } cases[] = {
        {3, 1, {1, 2}},
        {3, 2, {0, 2}},
        {3, 3, {0, 1}},
        {7, 4, {0, 1, 2, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        Deallocate_Refinement_Arrays(Process_Job);
        Start(c.patterns);
        ASSERT_EQ(Editor::Remove_Pattern(Process_Job, c.removed), "") << c.patterns << "," << c.removed;
        EXPECT_EQ(Job.NPATT, c.patterns - 1);
        EXPECT_EQ(Pattern_Point_Arrays.TXV.Columns, c.patterns - 1);
        for (int s = 0; s < int(c.left.size()); ++s) {
            EXPECT_EQ(Origin(s), c.left[std::size_t(s)]) << c.patterns << "," << c.removed << " slot " << s + 1;
            EXPECT_EQ(Pattern_Point_Arrays.TXV.Column(s)[0], float(400 + c.left[std::size_t(s)]));
        }
    }
}

TEST_F(editor_patterns, TheOnlyPatternAndRefusals) {
    Start(1);
    EXPECT_EQ(Editor::Remove_Pattern(Process_Job, 1), "");
    EXPECT_EQ(Job.NPATT, 0);
    EXPECT_NE(Editor::Remove_Pattern(Process_Job, 1).find("no such pattern"), std::string::npos);

    Deallocate_Refinement_Arrays(Process_Job);
    Start(3);
    EXPECT_NE(Editor::Remove_Pattern(Process_Job, 4).find("=> Error deleting Pattern #4"), std::string::npos);
    EXPECT_NE(Editor::Remove_Pattern(Process_Job, 0).find("=> Error deleting Pattern #0"), std::string::npos);
    // No memory for the smaller arrays: said, and nothing moved.
    Array_Storage_Ceiling = Array_Storage_Bytes(Process_Job);
    EXPECT_NE(Editor::Remove_Pattern(Process_Job, 1).find("memory"), std::string::npos);
    Array_Storage_Ceiling = std::int64_t{1} << 30;
    EXPECT_EQ(Job.NPATT, 3);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Origin(s), s);
}

}  // namespace
