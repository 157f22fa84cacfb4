// Pictures saved as PNG or BMP files by their extension, written whole; other names refused.
#include "platform/gui/kit_application.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves one small picture through Gui::Save_Image_File and reads the file back as raw bytes, so
// the checks rest on the file format and need no image reader. The fixture gives both tests an
// emptied folder and the same 3 x 2 image; Bytes loads a saved file and Le32 picks numbers out of
// it. An empty return string means the picture was saved, any other is the message. The last check
// counts files, so it relies on SetUp having cleared the folder.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cast to unsigned char comes before the widening: a plain char of 0x80 or more can be
// negative and would fill the upper bits with ones. The string must reach at least to at + 3, so
// the test checks its size first.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}

class KitImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kit_image_files_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // 3 x 2: top row red, green, blue; bottom row white, black, grey.
        image.width = 3;
        image.height = 2;
        image.pixels = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu, 0xff000000u, 0xff808080u};
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    Graphics::Image image;
};

TEST_F(KitImageFiles, BmpHoldsThePixelsBottomRowFirst) {
    const fs::path path = folder / "p.BMP";
    ASSERT_EQ(Gui::Save_Image_File(image, path.string()), "");
    const std::string b = Bytes(path);
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(Le32(b, 18), 3u);
    const auto height = static_cast<std::int32_t>(Le32(b, 22));
    ASSERT_TRUE(height == 2 || height == -2);
    // The bit count is two bytes wide and Le32 reads four, so the mask drops the field that
    // follows it.
    const std::uint32_t bits = Le32(b, 28) & 0xffff;
    // BMP rows are padded to a multiple of four bytes. With 24 bits a row of three pixels is 9
    // bytes, and (9 + 3) / 4 * 4 gives 12; with 32 bits it is 12 already and stays 12.
    const std::size_t bytes_per_pixel = bits / 8, stride = (3 * bytes_per_pixel + 3) / 4 * 4;
    const std::size_t data = Le32(b, 10);
    // The first stored row is the bottom one for a positive height.
    const std::size_t top = height > 0 ? data + stride : data;
    const auto at = [&](std::size_t row, std::size_t column, int channel) {
        return static_cast<unsigned char>(b[row + column * bytes_per_pixel + std::size_t(channel)]);
    };
    EXPECT_EQ(at(top, 0, 2), 255);  // red: stored blue, green, red
    EXPECT_EQ(at(top, 0, 0), 0);
    EXPECT_EQ(at(top, 1, 1), 255);  // green
    EXPECT_EQ(at(top, 2, 0), 255);  // blue
    const std::size_t bottom = height > 0 ? data : data + stride;
    EXPECT_EQ(at(bottom, 1, 0), 0);     // black
    EXPECT_EQ(at(bottom, 2, 1), 0x80);  // grey
}

TEST_F(KitImageFiles, PngAndRefusals) {
    const fs::path png = folder / "p.png";
    ASSERT_EQ(Gui::Save_Image_File(image, png.string()), "");
    const std::string b = Bytes(png);
    ASSERT_GT(b.size(), 24u);
    EXPECT_EQ(b.substr(1, 3), "PNG");
    // The extension counts only in the last part of the path: "png" has no dot, and "dir.png/p"
    // has one in the folder's name alone.
    const struct { std::string name; bool empty_image; const char* start; } rows[] = {
        {"p.jpg", false, "Pictures are saved as .png or .bmp files"},
        {"png", false, "Pictures are saved as .png or .bmp files"},
        {"dir.png/p", false, "Pictures are saved as .png or .bmp files"},
        {"e.png", true, "No picture to save"},
        {"missing/p.png", false, "Cannot write"},
    };
    for (const auto& row : rows) {
        const std::string message =
            Gui::Save_Image_File(row.empty_image ? Graphics::Image{} : image, (folder / row.name).string());
        // rfind from position 0 can match only at the very start, so this compares the beginning
        // of the message and leaves its ending free.
        EXPECT_EQ(message.rfind(row.start, 0), 0u) << row.name << ": " << message;
    }
    // Only the PNG stands in the folder: nothing half written is left.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "p.png");
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
