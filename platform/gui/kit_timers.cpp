// The window kit's timers over QTimer.
#include "platform/gui/kit_timers.hpp"

#include "platform/gui/kit_messages.hpp"

#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace Gui {
namespace {

std::map<int, std::unique_ptr<QTimer>>& Timers()
{
    static std::map<int, std::unique_ptr<QTimer>> timers;
    return timers;
}

}  // namespace

void Start_Timer(int number, int milliseconds)
{
    std::unique_ptr<QTimer>& timer = Timers()[number];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [number] {
            Message message;
            message.kind = Message_Kind::Timer;
            message.value = number;
            Post_Message(message);
        });
    }
    timer->start(std::max(1, milliseconds));
}

void Stop_Timer(int number)
{
    const auto found = Timers().find(number);
    if (found != Timers().end())
        found->second->stop();
}

bool Timer_Running(int number)
{
    const auto found = Timers().find(number);
    return found != Timers().end() && found->second->isActive();
}

}  // namespace Gui
