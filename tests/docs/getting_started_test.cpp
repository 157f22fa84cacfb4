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
    test_support::Scratch_Directory folder("getting_started", true);
    ::setenv("SRC", Source.c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (std::string(REFINORA_APPS_DIR) + ":" + (path ? path : "")).c_str(), 1);

    const doc_test::Followed f = doc_test::Follow_Document(page, "getting-started.md", folder.path());
    for (const std::string& failure : f.Failures) ADD_FAILURE() << failure;
    EXPECT_GT(f.Commands, 0);
    EXPECT_GT(f.Quotes, 0);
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
