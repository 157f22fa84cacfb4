// The sample files of docs/data-formats.md read by the refinement's pattern reader: each block
// "text ins=N file=name points=P first=X last=X y1=Y [temperature=T]" is written as that file,
// read as the data file of pattern 1 with Ins N, and must give P points from the first to the
// last abscissa, the first intensity Y and, when given, the sample temperature T.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "refinement/setup/observed_patterns.hpp"
#include "tests/docs/doc_blocks.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using doc_test::Fenced_Block;
using observed_test::Observed_Bench;

std::vector<Fenced_Block> Samples() {
    const std::string page =
        test_support::Read_File(std::filesystem::path(REFINORA_SOURCE_DIR) / "docs" / "data-formats.md");
    std::vector<Fenced_Block> samples;
    for (const Fenced_Block& b : doc_test::Fenced_Blocks(page))
        if (!doc_test::Info_Value(b.info, "ins").empty()) samples.push_back(b);
    return samples;
}

double Number(const Fenced_Block& b, const std::string& key) {
    return std::strtod(doc_test::Info_Value(b.info, key).c_str(), nullptr);
}

TEST(DataFormats, EverySampleOfThePageReadsAsItsBlockSays) {
    const std::vector<Fenced_Block> samples = Samples();
    ASSERT_FALSE(samples.empty());
    for (const Fenced_Block& b : samples) {
        const std::string where = "sample at line " + std::to_string(b.line) + " of data-formats.md (" + b.info + ")";
        const std::string file = doc_test::Info_Value(b.info, "file");
        const std::size_t dot = file.rfind('.');
        ASSERT_NE(dot, std::string::npos) << where;
        Observed_Bench bench(1, 100, "data_formats_" + std::to_string(b.line));
        bench.Write_File(file, b.body);
        bench.Name_Data(1, file.substr(0, dot), file.substr(dot));
        auto& pattern = Observed_Bench::Pattern(1);
        pattern.Ins = std::atoi(doc_test::Info_Value(b.info, "ins").c_str());
        pattern.Sample_Temperature = 0.0f;
        const auto stop = bench.Run([] { Refinement_Setup::Read_Observed_Patterns(Refinement_Model::Process_Job, 1); });
        ASSERT_FALSE(stop) << where << " stopped: " << *stop;
        const int points = int(Number(b, "points"));
        EXPECT_EQ(pattern.NPTS, points) << where;
        EXPECT_NEAR(Observed_Bench::TXV(1), Number(b, "first"), 1e-3) << where;
        EXPECT_NEAR(Observed_Bench::TXV(points), Number(b, "last"), 1e-3) << where;
        EXPECT_NEAR(Observed_Bench::Y(1), Number(b, "y1"), 1e-3) << where;
        if (!doc_test::Info_Value(b.info, "temperature").empty()) {
            EXPECT_NEAR(pattern.Sample_Temperature, Number(b, "temperature"), 1e-3) << where;
        }
    }
}

}  // namespace
