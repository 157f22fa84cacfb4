// The atoms dialog as a picture under the offscreen platform: the dialog filled from a control
// file is drawn whole, its atoms grid shows the values, and refined values show in the
// colour of their status; the same dialog without atoms draws no grid text.
#include "atoms_test_support.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"

#include <QImage>
#include <set>

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

constexpr int Dialog = 174;

struct Picture_Counts {
    int width = 0, height = 0;
    int dark = 0;     // text and lines
    int blue = 0;     // refined values
    std::size_t colours = 0;
};

Picture_Counts Count(const Graphics::Image& image) {
    Picture_Counts c;
    c.width = image.width;
    c.height = image.height;
    std::set<std::uint32_t> colours;
    for (std::uint32_t p : image.pixels) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        colours.insert(p & 0xffffffu);
        if (r + g + b < 200) ++c.dark;
        if (b > 150 && r < 100 && g < 100) ++c.blue;
    }
    c.colours = colours.size();
    return c;
}

class AtomsDialogPicture : public Atoms_Fixture {};

TEST_F(AtomsDialogPicture, TheFilledDialogShowsItsGridWithStatusColours) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    Graphics::Image filled, empty;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int dialog) { filled = Gui::Dialog_Picture(dialog); };
    Gui::Install_Script({}, {Answer(2)});
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    // The same phase without atoms: the grids are disabled and empty.
    Phase[1].Nat = 0;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int dialog) { empty = Gui::Dialog_Picture(dialog); };
    Gui::Install_Script({}, {Answer(2)});
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(Gui::Dialog_Picture(Dialog).pixels.empty());  // unloaded

    const Picture_Counts f = Count(filled), e = Count(empty);
    ASSERT_GT(f.width, 300);
    ASSERT_GT(f.height, 200);
    ASSERT_EQ(filled.pixels.size(), std::size_t(f.width) * std::size_t(f.height));
    EXPECT_GT(f.colours, 8u);                  // not blank
    EXPECT_GT(f.dark, f.width * f.height / 500);
    EXPECT_GT(f.dark, e.dark);                 // the grid's texts
    EXPECT_GT(f.blue, 10);                     // Biso of both atoms is refined: blue values
    EXPECT_LT(e.blue, f.blue);

    // Kept beside the test's other outputs for a person to look at.
    QImage view(reinterpret_cast<const uchar*>(filled.pixels.data()), f.width, f.height, f.width * 4,
                QImage::Format_ARGB32);
    EXPECT_TRUE(view.save(QString::fromStdString((folder / "atoms_dialog.png").string())));
}

}  // namespace
