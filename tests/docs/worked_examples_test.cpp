// docs/single-crystal.md and docs/magnetic.md done as a reader would do them, as the
// getting-started page is: in a scratch folder, with the built programs on PATH and SRC naming
// the source tree, each "sh run" block runs in bash, each "text file=name" block is saved as
// that file, and each "text output" block must be what the "sh run" block before it printed.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/docs/doc_blocks.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Source = REFINORA_SOURCE_DIR;

void Follow(const std::string& page_name) {
    const std::string page = test_support::Read_File(Source / "docs" / page_name);
    ASSERT_FALSE(page.empty()) << page_name;
    test_support::Scratch_Directory folder("worked_" + fs::path(page_name).stem().string(), true);
    ::setenv("SRC", Source.c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (std::string(REFINORA_APPS_DIR) + ":" + (path ? path : "")).c_str(), 1);
    const doc_test::Followed f = doc_test::Follow_Document(page, page_name, folder.path());
    for (const std::string& failure : f.Failures) ADD_FAILURE() << failure;
    EXPECT_GT(f.Commands, 0);
    EXPECT_GT(f.Quotes, 0);
}

// The HKLF 4 file merged by hklmerge, refined by refx, its CIF.
TEST(WorkedExamples, SingleCrystalPageReachesTheRefinedCif) { Follow("single-crystal.md"); }

// The magnetic CIF turned into its control file, and what the file holds.
TEST(WorkedExamples, MagneticPageConvertsTheMnF2File) { Follow("magnetic.md"); }

}  // namespace
