// The plotter's numbers against the kit's: message kinds, mouse buttons, box buttons and icons,
// and the packed colours against the graphics engine's colours.
#include "plotter/shared/kit_numbers.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Plotter;

TEST(PlotterKitNumbers, MessageTypesMapBothWays) {
    struct Case {
        int number;
        Gui::Message_Kind kind;
    };
    const std::vector<Case> cases = {
        {2, Gui::Message_Kind::Command},      {3, Gui::Message_Kind::Button},
        {4, Gui::Message_Kind::Mouse_Down},   {5, Gui::Message_Kind::Mouse_Up},
        {6, Gui::Message_Kind::Mouse_Move},   {7, Gui::Message_Kind::Expose},
        {8, Gui::Message_Kind::Resize},       {9, Gui::Message_Kind::Close_Request},
        {10, Gui::Message_Kind::Field_Changed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message_Kind_Number(c.kind), c.number) << c.number;
        EXPECT_EQ(Kit_Message_Kind(c.number), c.kind) << c.number;
    }
    // Kinds the plotter has no type for, and types the kit has no kind for.
    for (auto kind : {Gui::Message_Kind::None, Gui::Message_Kind::Key, Gui::Message_Kind::Tab_Changed,
                      Gui::Message_Kind::Timer})
        EXPECT_EQ(Message_Kind_Number(kind), 0);
    for (int number : {-1, 0, 1, 11, 99}) EXPECT_EQ(Kit_Message_Kind(number), Gui::Message_Kind::None) << number;
}

TEST(PlotterKitNumbers, MouseButtonsExchangeMiddleAndRight) {
    // plotter: 1 left, 2 middle, 3 right; kit: 1 left, 2 right, 3 middle.
    struct Case {
        int kit, plotter;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{0, 0}, Case{4, 4}}) {
        EXPECT_EQ(Plotter_Mouse_Button(c.kit), c.plotter) << c.kit;
        EXPECT_EQ(Kit_Mouse_Button(c.plotter), c.kit) << c.plotter;
    }
    EXPECT_EQ(Plotter_Mouse_Button(2), Mouse_Right);
    EXPECT_EQ(Plotter_Mouse_Button(3), Mouse_Middle);
}

TEST(PlotterKitNumbers, BoxButtonSetsAndIcons) {
    EXPECT_EQ(Kit_Box_Buttons(0), Gui::Box_Buttons::Ok);
    EXPECT_EQ(Kit_Box_Buttons(3), Gui::Box_Buttons::Yes_No);
    EXPECT_EQ(Kit_Box_Buttons(7), Gui::Box_Buttons::Ok);
    struct Case {
        int icon;
        Gui::Box_Icon kit;
    };
    for (const Case c : {Case{1, Gui::Box_Icon::Stop}, Case{3, Gui::Box_Icon::Exclamation},
                         Case{4, Gui::Box_Icon::Information}, Case{0, Gui::Box_Icon::None},
                         Case{9, Gui::Box_Icon::None}})
        EXPECT_EQ(Kit_Box_Icon(c.icon), c.kit) << c.icon;
    // The kit's answer for OK and Yes is the plotter's.
    EXPECT_EQ(Answer_Ok, 1);
    EXPECT_EQ(Answer_Yes, 1);
}

TEST(PlotterKitNumbers, PackedColoursRoundTripThroughTheEngine) {
    struct Case {
        int r, g, b;
    };
    const std::vector<Case> cases = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                     {0, 0, 255},   {130, 200, 130}, {1, 2, 3},     {128, 0, 64}};
    for (const auto& c : cases) {
        const Packed_Colour packed = Pack_Colour(c.r, c.g, c.b);
        EXPECT_EQ(packed, c.r + 256 * c.g + 65536 * c.b);
        const Graphics::Colour colour = To_Graphics_Colour(packed);
        EXPECT_EQ(colour.red, c.r);
        EXPECT_EQ(colour.green, c.g);
        EXPECT_EQ(colour.blue, c.b);
        EXPECT_EQ(colour.alpha, 255);
        EXPECT_EQ(From_Graphics_Colour(colour), packed);
    }
    // The alpha of an engine colour is not part of the packing.
    EXPECT_EQ(From_Graphics_Colour(Graphics::Colour{10, 20, 30, 7}), Pack_Colour(10, 20, 30));
    // Components outside 0..255 are brought into range; bits above blue are ignored when unpacked.
    EXPECT_EQ(Pack_Colour(-5, 300, 128), Pack_Colour(0, 255, 128));
    EXPECT_EQ(To_Graphics_Colour(0x7F000000 | Pack_Colour(9, 8, 7)), To_Graphics_Colour(Pack_Colour(9, 8, 7)));
}

}  // namespace
