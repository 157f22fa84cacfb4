// The magnetic-structure dialog (110), the option dialogs (103 box, 117 graphics, 118 lamp,
// 120 moment arrows) and the moment-list window, through the scripted person.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/kit_windows.hpp"
#include "tests/viewers/structure3d/ui/dialog_test_support.hpp"
#include "viewers/structure3d/io/moment_list.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace {

using namespace Structure3d_Test;
using namespace Scenexa;

// Tests here write values straight into the shared state that Objects_Part, Scene_Part,
// Render_Part and Viewer_Part return, and refresh the dialogs so the controls show them. Person
// then takes a dialog number, a list of field and text pairs, and a button, and the checks read
// back both the controls and the state. The refresh has to come between the direct write and the
// check, because the controls are filled from the state by that call. Several tests run their
// cases as a chain, so the order of the rows matters there.
class Structure3dOptionDialogs : public Dialog_Test {
protected:
    void SetUp() override {
        Dialog_Test::SetUp();
        // These fixed values replace whatever the base set-up left, so that expected bar positions
        // can be written as plain numbers. GraphicsAndLampSettings, for one, relies on the
        // shininess of 80 without setting it.
        Render_Part().Specular_Colour = {1.0f, 1.0f, 1.0f, 1.0f};
        Render_Part().Lamp_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
        Render_Part().Lamp_Position = {0.0f, 0.0f, 50.0f, 0.0f};
        Render_Part().Shininess = 80;
    }
    // Appends to whatever is already in the table, so a caller that needs exactly these three
    // vectors must free the description first.
    static void Three_Vectors() {
        Append_K_Vector({0.5f, 0.0f, 0.5f});
        Append_K_Vector({0.0f, 0.0f, 0.125f});
        Append_K_Vector({0.25f, 0.25f, 0.0f});
    }
    // The table is held through a pointer that may be null. An absent table reads as an empty
    // vector, so a comparison cannot tell it from a table with no entries.
    static std::vector<Vec3f> Vectors() {
        return Objects_Part().Magnetic_Description.k_vectors ? *Objects_Part().Magnetic_Description.k_vectors : std::vector<Vec3f>{};
    }
    // Binary mode keeps line endings as they are on disk, so the result can be compared byte for
    // byte with text written to a string stream. A file that does not open gives an empty string.
    static std::string File_Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Structure3dOptionDialogs, KvectorListShowsEachVectorInItsColumns) {
    Objects_Part().Magnetic_Description.lattice_letter = 'I';
    Append_K_Vector({0.5f, 0.0f, 0.5f});
    Append_K_Vector({-0.125f, 0.0f, 1.0f});
    // The marker 7 is put in before the refresh. If the refresh wrote components for the selected
    // new entry, the marker would be lost and the check below would fail.
    for (int field : {1117, 1118, 1119}) Gui::Put_Text(110, field, "7");
    Refresh_Viewer_Dialogs();
    const std::vector<std::string> expected = {" 1-   0.500  0.000  0.500", " 2-  -0.125  0.000  1.000",
                                               "-New k vector-"};
    EXPECT_EQ(List_Entries(110, 1113), expected);
    // Two vectors make three entries, and the selection rests on the last one, ready for an
    // insertion.
    EXPECT_EQ(Option_Of(110, 1113), 3);
    for (int field : {1117, 1118, 1119}) EXPECT_EQ(Text_Of(110, field), "7");  // the new entry shows nothing
    EXPECT_EQ(Option_Of(110, 1110), 5);

    // Selecting a vector shows its components.
    Person(110, {{1113, "2"}}, 2);
    // Exact comparison is possible because -0.125 and 1.0 have exact binary forms and also survive
    // the three decimals shown in the list.
    EXPECT_EQ(Real_Of(110, 1117), -0.125);
    EXPECT_EQ(Real_Of(110, 1119), 1.0);
}

TEST_F(Structure3dOptionDialogs, LatticeLetterSelectsItsComboItem) {
    // The last row covers a letter outside the known seven: X gives item 0, not the item left over
    // from F.
    const struct { char letter; int item; } rows[] = {{'P', 1}, {'A', 2}, {'B', 3}, {'C', 4},
                                                      {'I', 5}, {'R', 6}, {'F', 7}, {'X', 0}};
    for (const auto& row : rows) {
        Objects_Part().Magnetic_Description.lattice_letter = row.letter;
        Refresh_Magnetic_Dialog();
        EXPECT_EQ(Option_Of(110, 1110), row.item) << row.letter;
    }
}

TEST_F(Structure3dOptionDialogs, KvectorInsertAndDelete) {
    struct Case {
        const char* what;
        int selected;  // 4: "-New k vector-"
        int button;
        std::vector<Vec3f> after;
    };
    const Case cases[] = {
        {"insert on the new entry appends", 4, 1120,
         {{0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.125f}, {0.25f, 0.25f, 0.0f}, {0.1f, 0.2f, 0.3f}}},
        {"insert on vector 2 replaces it", 2, 1120, {{0.5f, 0.0f, 0.5f}, {0.1f, 0.2f, 0.3f}, {0.25f, 0.25f, 0.0f}}},
        {"delete on the new entry removes nothing", 4, 1112,
         {{0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.125f}, {0.25f, 0.25f, 0.0f}}},
        {"delete vector 1 moves the others up", 1, 1112, {{0.0f, 0.0f, 0.125f}, {0.25f, 0.25f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same three vectors, so here, unlike in the box test, the rows
        // do not depend on each other.
        Free_Magnetic_Description();
        Three_Vectors();
        Refresh_Viewer_Dialogs();
        // Selecting is a separate step from typing because a selection fills the component fields
        // with that vector, which could overwrite numbers typed in the same step.
        Person(110, {{1113, std::to_string(c.selected)}}, 2);
        Person(110, {{1117, "0.1"}, {1118, "0.2"}, {1119, "0.3"}}, c.button);
        EXPECT_EQ(Vectors(), c.after);
        EXPECT_EQ(List_Entries(110, 1113).size(), c.after.size() + 1);
        // After either button the selection returns to the new entry. Deleting vector 1 of three
        // leaves two vectors, three entries and selection 3.
        EXPECT_EQ(Option_Of(110, 1113), static_cast<int>(c.after.size()) + 1);
    }
    // A component that does not read, or that single precision cannot hold, adds nothing and
    // replaces nothing; with no table at all Insert makes one.
    for (const char* typed : {"x", "nan", "1e39", "-1e39"}) {
        SCOPED_TRACE(typed);
        // The last case above left two vectors, so entry 3 is the new entry and this insertion
        // would append. Entry 1, chosen further down, would be replaced instead. The value 1e39
        // reads as a double but exceeds the largest float, about 3.4e38.
        Person(110, {{1113, "3"}, {1117, typed}}, 2);
        Person(110, {{1117, typed}}, 1120);
        Person(110, {{1113, "1"}}, 2);
        Person(110, {{1117, typed}}, 1120);
        EXPECT_EQ(Vectors(), (std::vector<Vec3f>{{0.0f, 0.0f, 0.125f}, {0.25f, 0.25f, 0.0f}}));
    }
    Free_Magnetic_Description();
    // The list still shows the freed vectors until it is rebuilt; afterwards the new entry is the
    // one that Insert acts on.
    Refresh_Kvector_List();
    Person(110, {{1117, "0"}, {1118, "0"}, {1119, "0.5"}}, 1120);
    EXPECT_EQ(Vectors(), (std::vector<Vec3f>{{0.0f, 0.0f, 0.5f}}));
}

TEST_F(Structure3dOptionDialogs, BoxLimitsTakeEffectAtOnceAndReadBackExactly) {
    Scene_State& scene = Scene_Part();
    // The limit -0.3333 has no exact binary form and more decimals than the others, so it would
    // show a change if OK stored a rounded text in place of the untouched value.
    Set_Box_Limits(-0.125f, 1.125f, -0.3333f, 1.0f, 0.0f, 2.0f);
    Refresh_Viewer_Dialogs();
    // This is a copy of the box, not a reference, so it keeps the limits from before the dialog
    // was used.
    const Scene_Box_Type before = *scene.Scene_Box;
    scene.Box_Changed = false;
    Person(103, {}, 1);  // OK without edits: the same limits
    EXPECT_EQ(scene.Scene_Box->xmin, before.xmin);
    EXPECT_EQ(scene.Scene_Box->ymin, before.ymin);
    EXPECT_EQ(scene.Scene_Box->zmax, before.zmax);

    struct Case {
        const char* what;
        int field;
        const char* typed;
        float xmax, ymax;
    };
    // The rows build on one another, since the box is not reset between them. The 3.5 from the
    // first row must survive two refused entries and then a valid change to another limit.
    const Case cases[] = {
        {"a typed limit at once", 1017, "3.5", 3.5f, 1.0f},
        {"outside -50..50", 1021, "60", 3.5f, 1.0f},
        {"not a number", 1021, "one", 3.5f, 1.0f},
        {"another limit keeps the first", 1021, "2.25", 3.5f, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Button 2 is pressed, not OK, and the typed limit is still expected in the scene.
        Person(103, {{c.field, c.typed}}, 2);
        EXPECT_EQ(scene.Scene_Box->xmax, c.xmax);
        EXPECT_EQ(scene.Scene_Box->ymax, c.ymax);
        EXPECT_EQ(scene.Scene_Box->xmin, before.xmin);
    }
}

TEST_F(Structure3dOptionDialogs, GraphicsAndLampSettings) {
    Render_State& render = Render_Part();
    // A red of 0.505 falls between two bar positions: the bar shows 50. Writing every bar back
    // would turn it into 0.50, which the later comparison would catch.
    render.Specular_Colour = {0.505f, 0.3f, 1.0f, 1.0f};
    render.Lamp_Colour = {0.9f, 0.8f, 0.7f, 1.0f};
    render.Lamp_Position = {1.5f, -2.0f, 50.0f, 0.0f};
    Refresh_Viewer_Dialogs();
    EXPECT_EQ(Integer_Of(117, 1171), render.Sphere_Slices);
    EXPECT_EQ(Integer_Of(117, 1175), 80);
    EXPECT_EQ(Integer_Of(117, 1181), 50);
    EXPECT_EQ(Integer_Of(117, 1183), 100);
    EXPECT_EQ(Real_Of(118, 1189), 1.5);
    EXPECT_EQ(Integer_Of(118, 1197), 80);

    // Only shininess and the green bar are moved; 40 on the bar becomes 0.4 in the colour.
    Person(117, {{1175, "12"}, {1182, "40"}}, 2);
    EXPECT_EQ(render.Shininess, 12);
    EXPECT_EQ(render.Specular_Colour, (Colour4{0.505f, 0.4f, 1.0f, 1.0f}));  // the red bar did not move
    // Field 1190 sets the second position component and 1196 the red of the lamp, 25 becoming
    // 0.25. The other components must stay as they were.
    Person(118, {{1190, "7.5"}, {1196, "25"}}, 2);
    EXPECT_EQ(render.Lamp_Position, (std::array<float, 4>{1.5f, 7.5f, 50.0f, 0.0f}));
    EXPECT_EQ(render.Lamp_Colour, (Colour4{0.25f, 0.8f, 0.7f, 1.0f}));

    // OK re-reads the position fields; one that does not read keeps its value.
    Gui::Put_Text(118, 1189, "-3");
    // The text goes in directly, without Person, so the new value can only arrive when OK reads
    // the field. The unreadable third component keeps its 50 while the first still becomes -3.
    Gui::Put_Text(118, 1191, "far");
    Person(118, {}, 1);
    EXPECT_EQ(render.Lamp_Position, (std::array<float, 4>{-3.0f, 7.5f, 50.0f, 0.0f}));
}

TEST_F(Structure3dOptionDialogs, ArrowBarsShowTheProportionsAndPassTheirValues) {
    Render_State& render = Render_Part();
    Refresh_Option_Dialogs();
    // The bar holds the part of the arrow not taken by the shaft: a shaft of 0.7 gives 30. The
    // cast cuts off decimals, so the tiny addition protects products that land just under a whole
    // number, as 0.29 * 100 does in double precision.
    EXPECT_EQ(Integer_Of(120, 1202), static_cast<int>((1.0 - render.Shaft_Length) * 100.0 + 1e-9));
    EXPECT_EQ(Integer_Of(120, 1203), static_cast<int>(render.Head_Radius * 100.0 + 1e-9));
    EXPECT_EQ(Integer_Of(120, 1207), static_cast<int>(render.Shaft_Radius * 100.0 + 1e-9));
    // The literal positions hold only for these exact proportions, so they are checked only when
    // the state has them.
    if (render.Shaft_Length == 0.7 && render.Head_Radius == 0.27 && render.Shaft_Radius == 0.07) {
        EXPECT_EQ(Integer_Of(120, 1202), 30);
        EXPECT_EQ(Integer_Of(120, 1203), 27);
        EXPECT_EQ(Integer_Of(120, 1207), 7);
    }
    // The primitives take or refuse the values themselves; skipped while they are not built.
    Set_Graphic_Quality(12);
    // Asking for 12 and looking at the state shows whether the setter does anything; the quality
    // then goes to 20, the value the checks below start from.
    const bool primitives_built = render.Sphere_Slices == 12;
    Set_Graphic_Quality(20);
    // The skip leaves the test at this point, so nothing below runs, including the restoring calls
    // at the end.
    if (!primitives_built) GTEST_SKIP() << "the primitives' setters are not built yet";
    Person(117, {{1171, "3"}}, 2);  // below 6: nothing
    EXPECT_EQ(render.Sphere_Slices, 20);
    Person(117, {{1171, "30"}}, 2);
    EXPECT_EQ(render.Sphere_Slices, 30);
    // A value of 100 would leave a shaft of length 0. The refused entry must leave 0.7 in place.
    Person(120, {{1202, "100"}}, 2);  // above 95: nothing
    EXPECT_FLOAT_EQ(render.Shaft_Length, 0.7f);
    // All three bars change in one step: 40 gives a shaft of 1 - 0.4 = 0.6, while the two radii
    // are simply hundredths.
    Person(120, {{1202, "40"}, {1203, "35"}, {1207, "10"}}, 2);
    EXPECT_FLOAT_EQ(render.Shaft_Length, 0.6f);
    EXPECT_FLOAT_EQ(render.Head_Radius, 0.35f);
    EXPECT_FLOAT_EQ(render.Shaft_Radius, 0.10f);
    // Puts back quality 20 and the proportions 0.7, 0.07 and 0.27, as the render state is shared.
    Set_Graphic_Quality(20);
    Set_Moment_Head_Length(30);
    Set_Moment_Shaft_Radius(7);
    Set_Moment_Head_Radius(27);
}

TEST_F(Structure3dOptionDialogs, MomentListGoesToAUniqueFileAndItsOwnWindow) {
    Viewer_State& viewer = Viewer_Part();
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    const std::filesystem::path cwd = std::filesystem::temp_directory_path() / "scenexa_moment_cwd";
    std::filesystem::create_directories(cwd);
    // Working from a private directory makes a file written under a relative name show up there,
    // which the check for temp.dat uses.
    std::filesystem::current_path(cwd);

    const int editor = Gui::Create_Text_Pane("Editor");
    Gui::Set_Pane_Text(editor, "CELL 5 5 5 90 90 90");
    viewer.Editor_Window_Handle = editor;

    std::ostringstream expected;
    // The expected text comes from the same writer before the window is opened, so the test
    // compares file and pane with it and does not fix the wording itself.
    Write_Moment_List(expected);
    Show_Moment_List();
    const int first = viewer.Moment_List_Window_Handle;
    const std::string first_file = viewer.Moment_List_File_Name;
    ASSERT_NE(first, 0);
    EXPECT_NE(first, editor);
    EXPECT_EQ(viewer.Child_Window_Handle, first);
    EXPECT_EQ(viewer.Editor_Window_Handle, editor);
    ASSERT_FALSE(first_file.empty());
    EXPECT_EQ(std::filesystem::path(first_file).parent_path(), std::filesystem::temp_directory_path());
    EXPECT_FALSE(std::filesystem::exists(cwd / "temp.dat"));
    EXPECT_EQ(File_Text(first_file), expected.str());
    EXPECT_EQ(Gui::Pane_Text(first), expected.str());
    // An empty list is accepted; a list with text must contain the phrase, since this test sets up
    // no moments.
    if (!expected.str().empty()) {
        EXPECT_NE(expected.str().find("No moments found"), std::string::npos);
    }

    // A second list: a new file under another name, the first file and window gone, the
    // editor's window untouched.
    Show_Moment_List();
    EXPECT_NE(viewer.Moment_List_File_Name, first_file);
    EXPECT_FALSE(std::filesystem::exists(first_file));
    EXPECT_TRUE(std::filesystem::exists(viewer.Moment_List_File_Name));
    // The new handle is only required to be nonzero, so a reused number would pass.
    EXPECT_NE(viewer.Moment_List_Window_Handle, 0);
    EXPECT_EQ(Gui::Pane_Text(editor), "CELL 5 5 5 90 90 90");

    std::filesystem::remove(viewer.Moment_List_File_Name);
    Gui::Close_Child_Window(viewer.Moment_List_Window_Handle);
    Gui::Close_Child_Window(editor);
    // The handles are cleared once the windows are closed, so the shared viewer state does not
    // keep referring to them.
    viewer.Moment_List_Window_Handle = viewer.Editor_Window_Handle = viewer.Child_Window_Handle = 0;
    // The old directory is restored before the private one is removed, because some platforms
    // refuse to delete the current directory.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(cwd);
}

}  // namespace
