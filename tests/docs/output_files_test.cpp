// docs/output-files.md followed on the corundum example: its commands and its Python scripts
// (gemmi, matplotlib) run in a scratch folder with the built programs on PATH and "python3"
// being Debian's interpreter, and every output the page quotes must be what they print.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/docs/doc_blocks.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Source = REFINORA_SOURCE_DIR;
const char* const Debian_Python = "/usr/bin/python3";

bool Python_Has_Gemmi_And_Matplotlib() {
    if (!fs::exists(Debian_Python)) return false;
    const int status = std::system("/usr/bin/python3 -c 'import gemmi, matplotlib' > /dev/null 2>&1");
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(OutputFiles, ThePagesCommandsAndScriptsPrintWhatItQuotes) {
    if (!Python_Has_Gemmi_And_Matplotlib())
        GTEST_SKIP() << "the page's scripts need /usr/bin/python3 with gemmi and matplotlib "
                        "(Debian: python3-gemmi, python3-matplotlib)";
    const std::string page = test_support::Read_File(Source / "docs" / "output-files.md");
    ASSERT_FALSE(page.empty());
    test_support::Scratch_Directory folder("output_files", true);
    // "python3" on PATH is Debian's, whatever else the environment puts first.
    const fs::path bin = folder.path().string() + "_bin";
    fs::create_directories(bin);
    std::error_code ec;
    fs::remove(bin / "python3", ec);
    fs::create_symlink(Debian_Python, bin / "python3");
    ::setenv("SRC", Source.c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + REFINORA_APPS_DIR + ":" + (path ? path : "")).c_str(), 1);

    const doc_test::Followed f = doc_test::Follow_Document(page, "output-files.md", folder.path());
    fs::remove_all(bin, ec);
    for (const std::string& failure : f.Failures) ADD_FAILURE() << failure;
    EXPECT_GT(f.Commands, 0);
    EXPECT_GT(f.Quotes, 0);
}

}  // namespace
