// End to end: what a user relies on from a whole run. The order of the ATOM lines never
// changes a site's results; KVEC before any SPGR or GEN is reported on the console and ends
// the run with status 1; every fatal end of the built program prints its reason and exits
// non-zero, a normal end exits 0.
#include <algorithm>
#include <map>
#include <regex>

#include "acceptance_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

using namespace modalis_acceptance;

// The site-numbered parts of the output files, keyed by the site's first label, with every
// site number replaced, so that the same site compares equal whatever its number.
using Site_Texts = std::map<std::string, std::string>;

std::string Without_Site_Numbers(const std::string& line) {
    static const std::regex number(R"((SITE : |SITE number: +|for site: +|for Site: +)\d+)");
    return std::regex_replace(line, number, "$1#");
}

// Block file: from a "for site:" line to the next one.
Site_Texts Block_File_Sites(const std::vector<std::string>& lines) {
    Site_Texts sites;
    std::string key, text;
    auto flush = [&] {
        if (!key.empty()) sites[key] = text;
        key.clear();
        text.clear();
    };
    for (const std::string& line : lines) {
        if (Contains(line, "           for site: ")) flush();
        if (key.empty() && line.rfind(" -> ", 0) == 0) key = line.substr(4, 8);
        text += Without_Site_Numbers(line) + "\n";
    }
    flush();
    return sites;
}

// Result file: from "CALCULATIONS FOR SITE" to the next one (the last up to the end).
Site_Texts Result_File_Sites(const std::vector<std::string>& lines) {
    Site_Texts sites;
    std::string key, text;
    bool in_site = false;
    const std::string label_line = "labels the sublatices (j=1,2,...na) of the current site: ";
    for (const std::string& line : lines) {
        if (Contains(line, "CALCULATIONS FOR SITE : ")) {
            if (in_site) sites[key] = text;
            in_site = true;
            key.clear();
            text.clear();
        }
        if (!in_site) continue;
        if (const std::size_t at = line.find(label_line); at != std::string::npos && key.empty())
            key = line.substr(at + label_line.size(), line.find(' ', at + label_line.size()) - at - label_line.size());
        text += Without_Site_Numbers(line) + "\n";
    }
    if (in_site) sites[key] = text;
    // The last site runs to the end of the file: its closing blank lines are not the site's.
    for (auto& [label, site] : sites)
        while (site.size() >= 2 && site.compare(site.size() - 2, 2, "\n\n") == 0) site.pop_back();
    return sites;
}

struct Order_Case {
    const char* name;
    const char* head;                // group, k and BASIR
    std::vector<std::string> atoms;  // ATOM lines
};

// The Fe site lies 0.00075 off the mirror at y = 1/4: its images across the mirror are distinct
// atoms with the tolerance of the input, one atom with a coarser one.
const std::vector<Order_Case> Order_Cases = {
    {"Pnma X", "SPGR P n m a\nKVEC 0.5 0 0 X\nBASIR AXI\n",
     {"ATOM Fe Fe 0.1 0.25075 0.3", "ATOM Mn Mn 0 0 0", "ATOM Co Co 0.1 0.25 0.3", "ATOM Ni Ni 0.12 0.03 0.41"}},
    {"P21/c incommensurate, in the cell", "SPGR P 21/c\nKVEC 0 0.3123 0 LD\nBASIR AXI CEL\n",
     {"ATOM Mn Mn 0.1 0.2 0.3", "ATOM Ni Ni 0 0 0", "ATOM Cu Cu 0.5 0 0.5"}},
    {"I41/amd M, polar", "SPGR I 41/a m d\nKVEC 0 0 1 M\n", {"ATOM Fe Fe 0 0 0", "ATOM Co Co 0.1 0.2 0.3"}},
};

class Program_Decisions : public Job_Test {};

TEST_F(Program_Decisions, OrderOfAtomLinesNeverChangesResults) {
    for (const Order_Case& c : Order_Cases) {
        SCOPED_TRACE(c.name);
        std::array<Site_Texts, 2> blocks, results;
        for (int pass = 0; pass < 2; ++pass) {
            std::string text = std::string("TITLE order\n") + c.head;
            std::vector<std::string> atoms = c.atoms;
            if (pass == 1) std::reverse(atoms.begin(), atoms.end());
            for (const std::string& atom : atoms) text += atom + "\n";
            const Job_Result run = Run_Job(text);
            ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
            blocks[std::size_t(pass)] = Block_File_Sites(Read_Lines("job.rfb"));
            EXPECT_EQ(blocks[std::size_t(pass)].size(), std::size_t(Modalis::State().Num_Sites));
            results[std::size_t(pass)] = Result_File_Sites(Read_Lines("job.mdl"));
        }
        // An ATOM line whose orbit splits under G_k gives more than one site.
        ASSERT_GE(blocks[0].size(), c.atoms.size());
        ASSERT_EQ(blocks[1].size(), blocks[0].size());
        ASSERT_EQ(results[0].size(), blocks[0].size());
        for (const auto& [label, text] : blocks[0]) EXPECT_EQ(blocks[1][label], text) << label;
        for (const auto& [label, text] : results[0]) EXPECT_EQ(results[1][label], text) << label;
    }
}

TEST_F(Program_Decisions, KvecBeforeTheGroupIsFatal) {
    const std::string message = " => No information on space group is given, please provide SPGR/GEN before KVEC !";
    for (const std::string& text : {std::string("TITLE early\nKVEC 0 0 0 GM\nSPGR P -1\nATOM Fe Fe 0 0 0\n"),
                                    std::string("kvec 0.5 0 0 X\nGEN -x,-y,-z\n")}) {
        SCOPED_TRACE(text);
        const Job_Result run = Run_Job(text);
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        EXPECT_TRUE(Contains(run.console, "\n" + message + "\n")) << run.console;
        EXPECT_FALSE(Contains(run.console, "Normal End")) << run.console;
        EXPECT_FALSE(std::filesystem::exists("job.mdl"));
        EXPECT_FALSE(Modalis::State().Kvec_Given);
    }
}

TEST_F(Program_Decisions, EndsOfTheBuiltProgram) {
    struct End_Case {
        const char* name;
        std::string input;  // written as job.lmk; empty: no input file
        std::string code;
        int status;
        std::vector<std::string> console;  // whole lines expected on the console
    };
    const std::string group = "SPGR P -1\n";
    const std::string block = "LITTLE_GROUP 2 2 1 1\nOP1      x,y,z\nAg       1\nAu       1\nOP2      -x,-y,-z\nAg       1\n";
    const std::vector<End_Case> cases = {
        {"normal end", group + "KVEC 0 0 0 GM\nATOM Fe Fe 0.1 0.2 0.3\n", "job", 0,
         {" => Normal End ... Results in file: job.mdl"}},
        {"no sites", group + "KVEC 0 0 0 GM\n", "job", 0,
         {" => Calculation of basis functions omitted ... no ATOM keywords given! ",
          " => Normal End ... Results in file: job.mdl"}},
        {"KVEC before the group", "KVEC 0 0 0 GM\n" + group, "job", 1,
         {" => No information on space group is given, please provide SPGR/GEN before KVEC !"}},
        {"no KVEC", group + "ATOM Fe Fe 0 0 0\n", "job", 1,
         {" => The keyword ATOM must follow KVEC"}},
        {"no KVEC nor sites", group, "job", 1, {" => Calculation of IRreps omitted ... no KVEC keyword given! "}},
        {"no input file", "", "nothing", 1,
         {"  => Error opening the input file of code nothing: nothing.lmk: not found, nothing.smb: not found"}},
        {"k not finite", group + "KVEC 0 nan 0 GM\n", "job", 1,
         {" => The propagation vector must be finite numbers within +/-1.0E6: KVEC 0 nan 0 GM"}},
        {"k too large", group + "KVEC 0 2.0E6 0 GM\n", "job", 1,
         {" => The propagation vector must be finite numbers within +/-1.0E6: KVEC 0 2.0E6 0 GM"}},
        {"coordinate beyond single precision", group + "KVEC 0 0 0 GM\nATOM Fe Fe 0.1 1e40 0.3\n", "job", 1,
         {" => The position of the atom must be finite numbers within +/-1.0E6: ATOM Fe Fe 0.1 1e40 0.3"}},
        {"coordinate too large", group + "KVEC 0 0 0 GM\nATOM Fe Fe 0.1 -3e7 0.3\n", "job", 1,
         {" => The position of the atom must be finite numbers within +/-1.0E6: ATOM Fe Fe 0.1 -3e7 0.3"}},
        {"sublattice position too large", group + "KVEC 0 0 0 GM\nSUBL Fe 2\nP1  0 0 0\nP2  1e9 0 0\n", "job", 1,
         {" => The position of the atom must be finite numbers within +/-1.0E6: P2  1e9 0 0"}},
        {"unreadable k", group + "KVEC 0 zero 0 GM\n", "job", 1,
         {" => Error reading the propagation vector: KVEC 0 zero 0 GM"}},
        {"unreadable block element", group + block + "Au       one\nKVEC 0 0 0 GM\n", "job", 1,
         {" => Error reading Au       one"}},
        {"block cut short", group + block, "job", 1,
         {" => The input file ends inside the representation block: LITTLE_GROUP 2 2 1 1"}},
    };
    for (const End_Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        if (!c.input.empty()) Write_File("job.lmk", c.input);
        const int status = test_support::Run_Program(MODALIS_PROGRAM, {c.code});
        EXPECT_EQ(status, c.status);
        const std::vector<std::string> console = Read_Lines("stdout.txt");
        for (const std::string& line : c.console)
            EXPECT_NE(std::find(console.begin(), console.end(), line), console.end()) << "missing: " << line;
        const bool normal = std::any_of(console.begin(), console.end(),
                                        [](const std::string& l) { return Contains(l, "Normal End"); });
        EXPECT_EQ(normal, c.status == 0);
        // The result files are written at a normal end only; a refused input writes neither.
        EXPECT_EQ(fs::exists(c.code + ".mdl"), c.status == 0);
        EXPECT_EQ(fs::exists(c.code + ".rfb"), c.status == 0);
    }
}

}  // namespace
