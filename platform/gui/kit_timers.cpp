// The window kit's timers over QTimer.
#include "platform/gui/kit_timers.hpp"

#include "platform/gui/kit_messages.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>

namespace Gui {
namespace {

// The timers are children of the application: they go with it, never after it.
std::map<int, QPointer<QTimer>>& Timers()
{
    static auto* timers = new std::map<int, QPointer<QTimer>>;
    return *timers;
}

}  // namespace

void Start_Timer(int number, int milliseconds)
{
    QPointer<QTimer>& timer = Timers()[number];
    if (timer.isNull()) {
        timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer.data(), &QTimer::timeout, [number] {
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
    if (found != Timers().end() && !found->second.isNull())
        found->second->stop();
}

bool Timer_Running(int number)
{
    const auto found = Timers().find(number);
    return found != Timers().end() && !found->second.isNull() && found->second->isActive();
}

}  // namespace Gui
