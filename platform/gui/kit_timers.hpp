// The window kit's timers: each number ticks as Timer messages.
#pragma once

namespace Gui {

// Starts (or restarts) timer number: a Timer message with value = number every interval
// milliseconds (at least 1) until it is stopped. Needs a started application.
void Start_Timer(int number, int milliseconds);
void Stop_Timer(int number);
bool Timer_Running(int number);

}  // namespace Gui
