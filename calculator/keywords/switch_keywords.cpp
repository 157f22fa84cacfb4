// Expert and debug switches: the first keywords of the chain. They act while the line is read,
// in both modes: the mode switches change at once and the debug keywords open or close the
// debug file themselves. Arguments on their lines are ignored; they raise no keyword flag.
#include <array>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

void Expert_On() { Shared_State().SETTINGS_DATA.Expert_mode = true; }
void Expert_Off() { Shared_State().SETTINGS_DATA.Expert_mode = false; }

// The levels are set before the file is opened, so that its header names the level just asked
// for; a file already open (switching from one level to another) is kept with its header.
template <void (*Set_Level)()>
void Debug_Switch() {
    const bool was_open = Shared_State().DEBUG.Debug_mode;
    Shared_State().DEBUG.Debug_mode = true;
    Set_Level();
    if (!was_open) OPEN_DEBUG_FILE();
}

void Level_1() {
    Shared_State().DEBUG.Debug_level_1 = true;
    Shared_State().DEBUG.Debug_mod_level_3 = false;
}
void Level_2() {
    Shared_State().DEBUG.Debug_mod_level_2 = true;
    Shared_State().DEBUG.Debug_mod_level_3 = false;
}
void Level_3() {
    Shared_State().DEBUG.Debug_mod_level_2 = true;
    Shared_State().DEBUG.Debug_mod_level_3 = true;
}

void Debug_Off_Switch() {
    Shared_State().DEBUG.Debug_mode = false;
    Shared_State().DEBUG.Debug_level_1 = false;
    Shared_State().DEBUG.Debug_mod_level_2 = false;
    Shared_State().DEBUG.Debug_mod_level_3 = false;
    if (runtime::Is_Connected(Shared_State().DEBUG.debug_unit)) (void)runtime::Close(Shared_State().DEBUG.debug_unit);
}

// The forms without "&" act only in expert mode; otherwise the line is read and nothing
// happens (it is not an unknown keyword either).
template <void (*Switch)()>
void Expert_Only() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Switch();
}

constexpr auto Debug_1 = Debug_Switch<Level_1>;
constexpr auto Debug_2 = Debug_Switch<Level_2>;
constexpr auto Debug_3 = Debug_Switch<Level_3>;

constexpr std::array Forms = {
    Keyword_Form{"EXPERT_MODE", Expert_On},
    Keyword_Form{"EXPERT", Expert_On},
    Keyword_Form{"EXPERT_ON", Expert_On},
    Keyword_Form{"USER_MODE", Expert_Off},
    Keyword_Form{"USER", Expert_Off},
    Keyword_Form{"EXPERT_OFF", Expert_Off},
    Keyword_Form{"DEBUG", Expert_Only<Debug_1>},
    Keyword_Form{"DEBUG_ON", Expert_Only<Debug_1>},
    Keyword_Form{"DEBUG ON", Expert_Only<Debug_1>},
    Keyword_Form{"&DEBUG", Debug_1},
    Keyword_Form{"&DEBUG_ON", Debug_1},
    Keyword_Form{"&DEBUG ON", Debug_1},
    Keyword_Form{"DEBUG_2", Expert_Only<Debug_2>},
    Keyword_Form{"DEBUG_2_ON", Expert_Only<Debug_2>},
    Keyword_Form{"DEBUG_2 ON", Expert_Only<Debug_2>},
    Keyword_Form{"DEBUG 2 ON", Expert_Only<Debug_2>},
    Keyword_Form{"&DEBUG_2", Debug_2},
    Keyword_Form{"&DEBUG_2_ON", Debug_2},
    Keyword_Form{"&DEBUG_2 ON", Debug_2},
    Keyword_Form{"&DEBUG 2 ON", Debug_2},
    Keyword_Form{"DEBUG_3", Expert_Only<Debug_3>},
    Keyword_Form{"DEBUG_3_ON", Expert_Only<Debug_3>},
    Keyword_Form{"DEBUG_3 ON", Expert_Only<Debug_3>},
    Keyword_Form{"DEBUG 3 ON", Expert_Only<Debug_3>},
    Keyword_Form{"&DEBUG_3", Debug_3},
    Keyword_Form{"&DEBUG_3_ON", Debug_3},
    Keyword_Form{"&DEBUG_3 ON", Debug_3},
    Keyword_Form{"&DEBUG 3 ON", Debug_3},
    Keyword_Form{"DEBUG_OFF", Expert_Only<Debug_Off_Switch>},
    Keyword_Form{"DEBUG OFF", Expert_Only<Debug_Off_Switch>},
    Keyword_Form{"&DEBUG_OFF", Debug_Off_Switch},
    Keyword_Form{"&DEBUG OFF", Debug_Off_Switch},
};

}  // namespace

void Register_Expert_Debug_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator
