// docs/getting-started.md done as a reader would do it: in a scratch folder, with the built
// programs on PATH and SRC naming the source tree, each "sh run" block runs in bash, each
// "text file=name" block is saved as that file, and each "text output" block must be what
// the "sh run" block before it printed. So the page and the programs cannot drift apart.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/docs/doc_blocks.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using doc_test::Fenced_Block;

const fs::path Source = REFINORA_SOURCE_DIR;

TEST(GettingStarted, TheDocumentsCommandsReachTheResultsItQuotes) {
    const std::string page = test_support::Read_File(Source / "docs" / "getting-started.md");
    ASSERT_FALSE(page.empty());
    const std::vector<Fenced_Block> blocks = doc_test::Fenced_Blocks(page);

    test_support::Scratch_Directory folder("getting_started", true);
    ::setenv("SRC", Source.c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (std::string(REFINORA_APPS_DIR) + ":" + (path ? path : "")).c_str(), 1);

    std::string last_output;
    bool output_pending = false;  // an "sh run" block whose output no "text output" block has checked yet
    int commands = 0, quotes = 0;
    for (const Fenced_Block& block : blocks) {
        const std::string where = "block at line " + std::to_string(block.line) + " of getting-started.md";
        if (doc_test::Info_Has(block.info, "sh") && doc_test::Info_Has(block.info, "run")) {
            // The commands' own output goes to a file outside the folder, which "ls" lists.
            const fs::path out = folder.path().string() + "_output_" + std::to_string(block.line);
            const int status = doc_test::Run_Shell(block.body, out.string());
            last_output = test_support::Read_File(out);
            fs::remove(out);
            ASSERT_EQ(status, 0) << where << " failed:\n" << block.body << "\nprinted:\n" << last_output;
            output_pending = true;
            ++commands;
        } else if (doc_test::Info_Has(block.info, "output")) {
            ASSERT_TRUE(output_pending) << where << " quotes an output that no command before it printed";
            EXPECT_EQ(doc_test::Output_Difference(block.body, last_output), "")
                << where << ": the commands printed\n" << last_output;
            output_pending = false;
            ++quotes;
        } else if (const std::string name = doc_test::Info_Value(block.info, "file"); !name.empty()) {
            test_support::Write_File(folder.path() / name, block.body);
        }
    }
    EXPECT_GT(commands, 0);
    EXPECT_GT(quotes, 0);
}

// The control file the page writes is the one the example ships.
TEST(GettingStarted, TheControlFileOnThePageIsTheShippedOne) {
    const std::string page = test_support::Read_File(Source / "docs" / "getting-started.md");
    std::string on_page;
    for (const Fenced_Block& block : doc_test::Fenced_Blocks(page))
        if (doc_test::Info_Value(block.info, "file") == "al2o3.rcf") on_page = block.body;
    ASSERT_FALSE(on_page.empty());
    EXPECT_EQ(on_page, test_support::Read_File(Source / "examples" / "corundum" / "al2o3.rcf"));
}

}  // namespace
