// The names the inputs for outside programs are written under, and the names they refer to,
// in jobs of one and of several patterns; failures to open or to put a file in place.
#include "refinement/output/outside_inputs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"

namespace {

using namespace outside_inputs_test;
namespace RO = Refinement_Output;

// Runs the writers on a small job built by hand in the global model, then reads the files back
// from the scratch directory to compare their names and one telling line of each. Set_Job fills
// the model and has to run before a writer does; the base fixture resets that model around each
// test. The failure tests use the same job with a path or name that cannot be written, and check
// the exception and the last screen message.
struct Outside_Inputs : Outside_Inputs_Job {
    void Set_Job(int npatt) {
        Job.NPATT = npatt;
        // Set on each call, so a one-pattern case that follows a two-pattern one goes back to
        // names without a suffix: abc.inp, not abc_1.inp.
        Job_File_State.Pattern_File_Numbering = npatt > 1;  // as the job driver switches it on
        for (int n = 1; n <= npatt; ++n) {
            // Entry 1 of each pattern's species table is the one the atom below points to with its
            // last value.
            Set_Species(n, 1, "Fe");
            Per_Pattern_Block[std::size_t(n - 1)].Fou = 4;
        }
        // As phase 1 its atoms start at offset 0, so a repeated call overwrites the same atom
        // instead of adding another.
        Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1}});
        Phase[0].Jvi = 1;
    }
    static std::string Line_Starting(const std::vector<std::string>& lines, const std::string& key) {
        // The match is tied to the start of the line and the first hit wins; without one, the
        // returned text makes the comparison fail with a readable value.
        for (const std::string& l : lines)
            if (l.rfind(key, 0) == 0) return l;
        return "<none>";
    }
    static std::string Line_After(const std::vector<std::string>& lines, const std::string& key) {
        // The bound i + 1 keeps a key on the last line from reading past the end, and holds for an
        // empty file too.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == key) return lines[i + 1];
        return "<none>";
    }
};

// Two patterns of one job never share a file, and every file names the files really written
// for its pattern.
TEST_F(Outside_Inputs, NamesWrittenAndReferred) {
    // The lambdas that ignore their int fit writers with other arguments into one signature.
    // Numbering differs by writer: pattern 2 gives abc_2.inp, but the VESTA file stays abc.vesta
    // in a two-pattern job and only the structure it imports becomes abc_1.cif.
    struct Case {
        int npatt, pattern;
        std::function<void(Refinement_Model::Refinement_Job&, int)> write;
        const char* written;
        std::function<std::string(const std::vector<std::string>&)> reference;
        const char* referred;
    } cases[] = {
        {1, 1, RO::Write_Map_Synthesis_Template, "abc.inp",
         [](auto& l) { return Line_Starting(l, "File  fou"); }, "File  fou abc.fou"},
        {2, 2, RO::Write_Map_Synthesis_Template, "abc_2.inp",
         [](auto& l) { return Line_Starting(l, "File  fou"); }, "File  fou abc_2.fou"},
        {1, 1, RO::Write_Shelx_Ins_File, "abc.ins", [](auto& l) { return l.at(0); }, "TITL  Iron oxide test"},
        {2, 2, RO::Write_Shelx_Ins_File, "abc_2.ins", [](auto& l) { return l.at(0); }, "TITL  Iron oxide test"},
        {1, 1, RO::Write_Superflip_Input_File, "abc.spf",
         [](auto& l) { return Line_Starting(l, "fbegin"); }, "fbegin  abc.fou"},
        {2, 1, RO::Write_Superflip_Input_File, "abc_1.spf",
         [](auto& l) { return Line_Starting(l, "fbegin"); }, "fbegin  abc_1.fou"},
        {1, 1, RO::Write_Edma_Input_File, "edma.input",
         [](auto& l) { return Line_Starting(l, "inputfile"); }, "inputfile superflip.xplor"},
        {2, 2, RO::Write_Edma_Input_File, "edma_2.input",
         [](auto& l) { return Line_Starting(l, "inputfile"); }, "inputfile superflip.xplor"},
        {2, 1, [](Refinement_Model::Refinement_Job& job, int) { RO::Write_Drawing_Input_File(job, 1); }, "abc1.sch", [](auto& l) { return l.at(0).substr(0, 4); },
         "TITL"},
        {1, 1, [](Refinement_Model::Refinement_Job& job, int) { RO::Write_VESTA_File(job); }, "abc.vesta",
         [](auto& l) { return Line_After(l, "IMPORT_STRUCTURE"); }, "abc.cif"},
        {2, 1, [](Refinement_Model::Refinement_Job& job, int) { RO::Write_VESTA_File(job); }, "abc.vesta",
         [](auto& l) { return Line_After(l, "IMPORT_STRUCTURE"); }, "abc_1.cif"},
    };
    for (const Case& c : cases) {
        Set_Job(c.npatt);
        // Two cases expect abc.vesta, so a file left by the earlier one would satisfy the
        // existence check. The listing stays because SetUp opened it on its unit.
        for (const auto& e : fs::directory_iterator(fs::current_path()))
            if (e.path().filename() != "listing.out") fs::remove(e.path());
        c.write(Refinement_Model::Process_Job, c.pattern);
        ASSERT_TRUE(fs::exists(c.written)) << c.written;
        EXPECT_EQ(c.reference(File(c.written)), c.referred) << c.written;
        EXPECT_TRUE(No_Temporary_Files()) << c.written;
    }
}

TEST_F(Outside_Inputs, OpenFailureStopsWithTheFileAndUnit) {
    struct Case {
        std::function<void()> write;
        const char* message;
    } cases[] = {
        {[] { RO::Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1); }, " => Error opening file: missing/abc.inp Unit:21"},
        {[] { RO::Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1); }, " => Error opening file: missing/abc.ins Unit:21"},
        {[] { RO::Write_Superflip_Input_File(Refinement_Model::Process_Job, 1); }, " => Error opening file: missing/abc.spf Unit:31"},
        {[] { RO::Write_Drawing_Input_File(Refinement_Model::Process_Job, 1); }, " => Error opening file: missing/abc1.sch Unit:18"},
    };
    for (const Case& c : cases) {
        Set_Job(1);
        // The scratch directory has no subdirectory of this name, so the open fails. Set_Job
        // leaves the code name alone.
        Job.Control_File_Code = "missing/abc";
        // The error state and the captured lines outlast a pass; cleared here, they can only come
        // from this case's writer.
        Job_Error = false;
        Job_Error_Message.clear();
        screen.clear();
        EXPECT_THROW(c.write(), Refinement_Model::Refinement_Stop);
        EXPECT_TRUE(Job_Error);
        EXPECT_EQ(Job_Error_Message, c.message);
        // back() on an empty vector is undefined, so the test ends here if nothing was shown.
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen.back(), c.message);
    }
}

// A file that cannot be put in place (here a directory stands under its name) stops the job
// and leaves neither a half file nor a temporary one.
TEST_F(Outside_Inputs, FileThatCannotBePutInPlace) {
    Set_Job(1);
    fs::create_directory("edma.input");
    EXPECT_THROW(RO::Write_Edma_Input_File(Refinement_Model::Process_Job, 1), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(screen.empty());
    // Unlike a failed open, this message names no unit.
    EXPECT_EQ(screen.back(), " => Error writing file: edma.input");
    // The obstructing directory must survive: the writer may not remove it to make room.
    EXPECT_TRUE(fs::is_directory("edma.input"));
    EXPECT_TRUE(No_Temporary_Files());
}

}  // namespace
