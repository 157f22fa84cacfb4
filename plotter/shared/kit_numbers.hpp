// The plotter's numbers for messages, mouse buttons, box buttons, box icons and colours, and
// their counterparts in the window kit and the graphics engine.
//
// The plotter's routines speak their own numbers (message types 2 to 10, mouse
// buttons 1 left / 2 middle / 3 right, box button sets 0 and 3, icons 1, 3 and 4, colours packed
// as R + 256 G + 65536 B); the kit numbers some of them differently. Every translation between
// the two lives here, so no other file of the plotter spells a kit number.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_messages.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Plotter {

// Message types as the plotter's handlers number them.
inline constexpr int Message_Command = 2;
inline constexpr int Message_Push_Button = 3;
inline constexpr int Message_Mouse_Down = 4;
inline constexpr int Message_Mouse_Up = 5;
inline constexpr int Message_Mouse_Move = 6;
inline constexpr int Message_Expose = 7;
inline constexpr int Message_Resize = 8;
inline constexpr int Message_Close_Request = 9;
inline constexpr int Message_Field_Changed = 10;

struct Message_Kind_Pair {
    int number;
    Gui::Message_Kind kind;
};
inline constexpr std::array<Message_Kind_Pair, 9> Message_Kind_Table{{
    {Message_Command, Gui::Message_Kind::Command},
    {Message_Push_Button, Gui::Message_Kind::Button},
    {Message_Mouse_Down, Gui::Message_Kind::Mouse_Down},
    {Message_Mouse_Up, Gui::Message_Kind::Mouse_Up},
    {Message_Mouse_Move, Gui::Message_Kind::Mouse_Move},
    {Message_Expose, Gui::Message_Kind::Expose},
    {Message_Resize, Gui::Message_Kind::Resize},
    {Message_Close_Request, Gui::Message_Kind::Close_Request},
    {Message_Field_Changed, Gui::Message_Kind::Field_Changed},
}};

// The plotter's type of a kit message; 0 for the kinds the plotter has no number for (none,
// key, tab changed, timer).
constexpr int Message_Kind_Number(Gui::Message_Kind kind) {
    for (const auto& pair : Message_Kind_Table)
        if (pair.kind == kind) return pair.number;
    return 0;
}
// The kit's kind of a plotter message type; Message_Kind::None for an unknown number.
constexpr Gui::Message_Kind Kit_Message_Kind(int number) {
    for (const auto& pair : Message_Kind_Table)
        if (pair.number == number) return pair.kind;
    return Gui::Message_Kind::None;
}

// Mouse buttons: the plotter numbers 1 left, 2 middle, 3 right; the kit 1 left, 2 right,
// 3 middle. The exchange is its own inverse; other numbers pass unchanged.
inline constexpr int Mouse_Left = 1;
inline constexpr int Mouse_Middle = 2;
inline constexpr int Mouse_Right = 3;
constexpr int Swap_Middle_Right(int button) { return button == 2 ? 3 : button == 3 ? 2 : button; }
constexpr int Plotter_Mouse_Button(int kit_button) { return Swap_Middle_Right(kit_button); }
constexpr int Kit_Mouse_Button(int plotter_button) { return Swap_Middle_Right(plotter_button); }

// Message boxes: button sets 0 OK and 3 Yes/No; icons 1 stop, 2 question, 3 exclamation,
// 4 information.
// The kit answers 1 for OK and for Yes, as the plotter expects, so answers need no mapping.
inline constexpr int Box_Ok = 0;
inline constexpr int Box_Yes_No = 3;
inline constexpr int Icon_Stop = 1;
inline constexpr int Icon_Question = 2;
inline constexpr int Icon_Exclamation = 3;
inline constexpr int Icon_Information = 4;
inline constexpr int Answer_Ok = 1;
inline constexpr int Answer_Yes = 1;

constexpr Gui::Box_Buttons Kit_Box_Buttons(int buttons) {
    return buttons == Box_Yes_No ? Gui::Box_Buttons::Yes_No : Gui::Box_Buttons::Ok;
}
constexpr Gui::Box_Icon Kit_Box_Icon(int icon) {
    switch (icon) {
        case Icon_Stop: return Gui::Box_Icon::Stop;
        case Icon_Question: return Gui::Box_Icon::Question;
        case Icon_Exclamation: return Gui::Box_Icon::Exclamation;
        case Icon_Information: return Gui::Box_Icon::Information;
        default: return Gui::Box_Icon::None;
    }
}

// A colour as one 32-bit integer R + 256 G + 65536 B, components 0 to 255 (out-of-range
// components are brought into that range).
using Packed_Colour = std::int32_t;
constexpr Packed_Colour Pack_Colour(int red, int green, int blue) {
    return std::clamp(red, 0, 255) + 256 * std::clamp(green, 0, 255) + 65536 * std::clamp(blue, 0, 255);
}
constexpr int Colour_Red(Packed_Colour packed) { return packed & 0xFF; }
constexpr int Colour_Green(Packed_Colour packed) { return (packed >> 8) & 0xFF; }
constexpr int Colour_Blue(Packed_Colour packed) { return (packed >> 16) & 0xFF; }

// The engine's opaque colour of a packed colour (bits above the blue byte are ignored).
inline Graphics::Colour To_Graphics_Colour(Packed_Colour packed) {
    return Graphics::Colour{static_cast<std::uint8_t>(Colour_Red(packed)),
                            static_cast<std::uint8_t>(Colour_Green(packed)),
                            static_cast<std::uint8_t>(Colour_Blue(packed)), 255};
}
// The packed colour of an engine colour; its alpha is not kept.
inline Packed_Colour From_Graphics_Colour(Graphics::Colour colour) {
    return Pack_Colour(colour.red, colour.green, colour.blue);
}

}  // namespace Plotter
