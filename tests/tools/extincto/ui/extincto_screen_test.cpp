// extincto as a person uses it: the built program started on a keyword file of an orthorhombic
// cell whose reflections (written here) keep the absences of P n m a, on a private X display of
// 1280 x 1024 pixels, and its Run button pressed. The dialog shows the keyword file's
// conditions with its buttons whole; after the run the info window below it writes its account
// and the report proposes P n m a.
#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using test_support::Count_Pixels;
using test_support::Text_Pixel;

// The reflection conditions of P n m a (International Tables A, No. 62): 0kl k+l = 2n, hk0 h = 2n,
// and the axial ones they imply.
bool Pnma_Allows(int h, int k, int l) {
    if (h == 0 && (k + l) % 2 != 0) return false;
    if (l == 0 && h % 2 != 0) return false;
    if (h == 0 && l == 0 && k % 2 != 0) return false;
    return true;
}

TEST(Extincto_Screen, ARunOnReflectionsWithTheAbsencesOfPnmaShowsItsAccount) {
    test_support::Example_Folder dir("pnma");
    std::string list;
    for (int h = 0; h <= 6; ++h)
        for (int k = 0; k <= 4; ++k)
            for (int l = 0; l <= 5; ++l) {
                if (h + k + l == 0) continue;
                const bool on = Pnma_Allows(h, k, l);
                list += runtime::Format("(3I4,2F8.2)", h, k, l, on ? 500.0f + 10.0f * float(h + k + l) : 0.3f,
                                        on ? 5.0f : 1.0f) +
                        "\n";
            }
    test_support::Write_File("pnma.hkl", list);
    test_support::Write_File("pnma.lmk",
                             "TITL Orthorhombic data with the absences of P n m a\n"
                             "CELL 8.48 5.40 6.96 90 90 90\n"
                             "SYST O\n"
                             "FILE pnma.hkl\n");
    test_support::Screen_Program run(REFINORA_PROGRAM, {"pnma.lmk"}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    // The dialog's four buttons and the keyword file's values in its fields, the window painted
    // all over (its text is what the run's account is compared with).
    const auto lowest_button = [](const std::vector<QRect>& buttons) {
        return std::max_element(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) {
                   return a.bottom() < b.bottom();
               })->bottom();
    };
    const auto dialog_filled = [&](const test_support::Screen_Program::Look& seen) {
        const std::vector<QRect> buttons = test_support::Find_Push_Buttons(seen.picture);
        return buttons.size() == 4u && test_support::Painted_All_Over(seen.picture) &&
               std::all_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return test_support::Label_Fits(seen.picture, b); }) &&
               Count_Pixels(seen.picture, QRect(0, 0, seen.picture.width(), lowest_button(buttons)), Text_Pixel) > 1500;
    };
    const std::optional<test_support::Screen_Program::Look> before = run.Look_At("Extincto Program", dialog_filled);
    ASSERT_TRUE(before) << test_support::Read_File("stderr.txt");
    EXPECT_TRUE(run.Screen().Area().contains(before->window.place));
    ASSERT_TRUE(test_support::Painted_All_Over(before->picture)) << "the window is not painted";

    // Run, Exit and Help at the right, Browse beside the file: whole, labels inside.
    const std::vector<QRect> buttons = test_support::Find_Push_Buttons(before->picture);
    ASSERT_EQ(buttons.size(), 4u);
    for (const QRect& b : buttons) EXPECT_TRUE(test_support::Label_Fits(before->picture, b));
    const QRect dialog_foot(0, 0, before->picture.width(), lowest_button(buttons));
    // The keyword file's code, title, cell and file are in the fields.
    EXPECT_GT(Count_Pixels(before->picture, dialog_foot, Text_Pixel), 1500);

    const QRect run_button = *std::max_element(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(a.right(), -a.top()) < std::make_pair(b.right(), -b.top());
    });
    run.Screen().Click(before->window, run_button.center().x(), run_button.center().y());
    ASSERT_TRUE(run.Program().Wait_For_File("pnma.spg", test_support::Screen_Wait));
    // The info window, in the lower part of the main window, writes the run's account.
    const auto below = [](const QImage& picture) {
        return QRect(0, picture.height() / 2, picture.width(), picture.height() / 2);
    };
    const int before_text = Count_Pixels(before->picture, below(before->picture), Text_Pixel);
    const std::optional<test_support::Screen_Program::Look> after =
        run.Look_At("Extincto Program", [&](const test_support::Screen_Program::Look& seen) {
            return Count_Pixels(seen.picture, below(seen.picture), Text_Pixel) > before_text + 2000;
        });
    ASSERT_TRUE(after);
    EXPECT_GT(Count_Pixels(after->picture, below(after->picture), Text_Pixel), before_text + 2000);
    // P n m a heads the candidates, before P n 21 a, which keeps the same absences.
    const std::string report = test_support::Read_File("pnma.spg");
    ASSERT_NE(report.find("P n m a", report.find("Hermann-Mauguin")), std::string::npos) << report;
    EXPECT_LT(report.find("P n m a", report.find("Hermann-Mauguin")), report.find("P n 21 a")) << report;
    test_support::Keep_Picture(after->picture, "extincto_main_window.png");
}

// The built program started on a keyword file whose path is longer than 256 characters shows
// that file's title: cut to 256 characters, the path named the folder's other abc.lmk, whose
// title the dialog then showed.
TEST(Extincto_Screen, ALongPathToTheKeywordFileShowsThatFile) {
    test_support::Scratch_Directory dir("extincto_long_path", true);
    const std::string here = dir.path().string();
    const std::string deep = here + "/" + std::string(252 - here.size() - 1, 'd');
    std::filesystem::create_directories(deep + "/abc/sub");
    test_support::Write_File(deep + "/abc.lmk", "TITL ANOTHER FILE\nSYST O\n");
    const std::string argument = deep + "/abc/sub/abc.lmk";
    test_support::Write_File(argument, "TITL THE RIGHT FILE\nSYST O\n");
    ASSERT_EQ(argument.size(), 268u);
    test_support::Screen_Program run(REFINORA_PROGRAM, {argument}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    const auto shows = [](const QImage& picture, const char* text) {
        return bool(test_support::Find_Text(picture, text, picture.rect()));
    };
    const std::optional<test_support::Screen_Program::Look> dialog = run.Look_At(
        "Extincto Program", [&](const test_support::Screen_Program::Look& seen) {
            return shows(seen.picture, "THE RIGHT FILE") || shows(seen.picture, "ANOTHER FILE");
        });
    ASSERT_TRUE(dialog) << test_support::Read_File("stderr.txt");
    EXPECT_TRUE(shows(dialog->picture, "THE RIGHT FILE"));
    EXPECT_FALSE(shows(dialog->picture, "ANOTHER FILE"));
}

}  // namespace
