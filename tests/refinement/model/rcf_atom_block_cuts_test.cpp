// Every entry form cut short at each of its lines, and with a bad number in each line:
// the reading must stop with an error (never read on, never crash).
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Snippet;

// Held as a string so that it can be joined with + to the literals in Forms, where atoms needing
// several such pairs repeat it.
const std::string Pair = " 1 2 3 4 5 6 7\n 0 0 0 0 0 0 0\n";

struct Form {
    const char* name;
    // Prepare writes jbt and jdi into the first phase before each reading, while nat goes to the
    // reader as the number of atoms. All three must agree with the text.
    int jbt;
    int jdi;
    int nat;
    std::string text;  // every line of numbers is needed
};

std::vector<Form> Forms() {
    return {
        {"nuclear", 0, 2, 2,
         "O1 O 0 0 0 1 1 0 0 2 1\n 0 0 0 0 0\n 0.01 0 0 0 0 0\n 0 0 0 0 0 0\n"
         "S1 SASH 0 0 0 1 1 0 0 5 0\n 0 0 0 0 0\n" + Pair + Pair + "ylmp 1 0 0 0 0 0 0 0 0 0\n 2 0 1\n"
         " 0.01 0 0 0 0 0\n 0 0 0 0 0 0\n 1 0 0 0\n 0 1 0 0\n 0 0 1 0\n"},
        {"general magnetic", 1, 0, 1, "Mn1 MN3 1 1 0 0 0 0 1 1 0 0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n"},
        {"combined", 10, 0, 2,
         "Co1 MN3 1 1 0 0 0 0 1 3 0\n 0 0 0 0 0\n 1 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
         "A1 MULT 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Pair + Pair + Pair + Pair + Pair + " 1 2 3 4 5 6\n 30 0 0 1\n"},
        {"modulated", 15, 0, 1,
         "Fe1 FE3 1 1 0 0 0 0 1 1 1\n 0 0 0 0 0\n 1 0 0 0 0 0 0\n 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 1 1\n 0 0 0 0 0 0 0\n"},
        {"rigid body", 4, 0, 3,
         "O O 0 0 0 1 1 2 0 0 0\n 0 0 0 0 0 0\n 0.01 0 0 0 0 0\n 0 0 0 0 0 0\n"
         "C1 C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 1 2 3 0 0 0 0 0 1 0\n 0 0 0 0 0 0 0\n"
         "C2 C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 1 2 3 0 0 0 0 0\n 0 0 0 0 0 0 0\n"},
        {"symmetry modes", 6, 0, 1,
         "Ti1 TI 0 0 0 1 1 0 0 0 1\n 0 0 0 0 0\nV_MODES 2\n 1 Ti1 GM4- 0 0 1 1\n 2 Ti1 GM4- 0 1 0 1\n"
         "A_MODES 2 2\nA1 0.1 0\nA2 0.2 0\n"},
    };
}

// The line ends are dropped, so callers add them again. A final line end produces no empty extra
// line, so each entry is a real line of the form.
std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Needed before every reading, so that no result of the previous one remains. The phase settings
// come after the clearing, which could otherwise undo them.
void Prepare(const Form& f) {
    rcf_test::Clear_Model();
    Phase[0].Jbt = f.jbt;
    Phase[0].Jdi = f.jdi;
    Phase[0].Nvk = 1;
}

// The base for the other two tests: a form that failed when whole would make their errors
// meaningless.
TEST(AtomBlockCuts, WholeFormsRead) {
    for (const Form& f : Forms()) {
        Prepare(f);
        // The reader is not passed the text, so the snippet must be set up before the call and
        // live until it returns.
        Snippet s("cuts_whole", f.text);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, f.nat);
        EXPECT_EQ(Error_Code(), 0) << f.name << "\n" << Error_Text();
    }
}

TEST(AtomBlockCuts, CutAtEveryLineEndsWithEndOfFile) {
    for (const Form& f : Forms()) {
        const std::vector<std::string> lines = Lines_Of(f.text);
        // Starts with an empty text and stops one line short of the whole form. A form of four
        // lines is read with 0, 1, 2 and 3 of them.
        for (std::size_t keep = 0; keep < lines.size(); ++keep) {
            std::string text;
            for (std::size_t i = 0; i < keep; ++i) text += lines[i] + "\n";
            Prepare(f);
            Snippet s("cuts_short", text);
            RCF_Reader::Read_Atom_Block(Process_Job, 1, f.nat);
            EXPECT_EQ(Error_Code(), -1) << f.name << " cut after line " << keep << "\n" << Error_Text();
        }
    }
}

TEST(AtomBlockCuts, BadNumberInEveryLineIsAnError) {
    for (const Form& f : Forms()) {
        const std::vector<std::string> lines = Lines_Of(f.text);
        for (std::size_t bad = 0; bad < lines.size(); ++bad) {
            // Text after the last item is ignored, so the bad number goes into the last item.
            std::string broken = lines[bad];
            const std::size_t last_blank = broken.find_last_of(' ');
            // Turns " 0 0 0" into " 0 0 9q0". Each line of the forms contains a blank; without one
            // the insertion would land at the start of the line.
            broken.insert(last_blank + 1, "9q");
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) text += (i == bad ? broken : lines[i]) + "\n";
            Prepare(f);
            Snippet s("cuts_bad", text);
            RCF_Reader::Read_Atom_Block(Process_Job, 1, f.nat);
            if (bad + 1 == lines.size() && f.jbt == 10) {
                // The local-frame line that is not an angle and an axis is read again as
                // the frame given by two integers and four atom labels.
                EXPECT_EQ(Error_Code(), 0) << Error_Text();
                EXPECT_TRUE(Job.Orbital_Frame[0].Local_Frame_By_Atoms);
                continue;
            }
            // Any error code will do here, unlike the cut forms, which must give exactly -1.
            EXPECT_NE(Error_Code(), 0) << f.name << " line " << bad + 1 << ": " << broken;
            // The code alone is not enough: the reader must also have left a message.
            EXPECT_GT(LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count, 0) << f.name << " line " << bad + 1;
        }
    }
}

}  // namespace
