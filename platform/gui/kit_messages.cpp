// The window kit's message queue and its scripted source.
#include "platform/gui/kit_messages.hpp"

#include "platform/gui/kit_internal.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace Gui {
namespace {

struct Queue_State {
    std::deque<Message> posted;           // what the kit's own sources produced
    bool scripted = false;
    std::deque<Message> script_messages;  // what the scripted person does, in order
    std::deque<Scripted_Answer> answers;
    Script_Record record;
    int launch_exit_code = 0;
    bool mouse_move = true, mouse_down = true, mouse_up = true;
};

Queue_State& State()
{
    static Queue_State state;
    return state;
}

// Lets Qt deliver what is pending (timers, paints, posted events) without waiting.
void Pump_Pending()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool* Switch_Of(Message_Kind kind)
{
    Queue_State& state = State();
    switch (kind) {
    case Message_Kind::Mouse_Move: return &state.mouse_move;
    case Message_Kind::Mouse_Down: return &state.mouse_down;
    case Message_Kind::Mouse_Up: return &state.mouse_up;
    default: return nullptr;
    }
}

bool Delivered(const Message& message)
{
    const bool* on = Switch_Of(message.kind);
    return on == nullptr || *on;
}

// Scripted messages of a kind switched off are dropped as a window's would be.
void Drop_Disabled_Scripted()
{
    std::deque<Message>& script = State().script_messages;
    while (!script.empty() && !Delivered(script.front()))
        script.pop_front();
}

Message Pop_Posted()
{
    Message message = State().posted.front();
    State().posted.pop_front();
    return message;
}

}  // namespace

Message Get_Message()
{
    Queue_State& state = State();
    Pump_Pending();
    if (!state.posted.empty())
        return Pop_Posted();
    if (state.scripted) {
        Drop_Disabled_Scripted();
        if (state.script_messages.empty()) {
            Message close;
            close.kind = Message_Kind::Close_Request;
            return close;
        }
        Message message = state.script_messages.front();
        state.script_messages.pop_front();
        return message;
    }
    // Without an application nothing could ever arrive: say so by a close request rather
    // than wait for ever.
    if (QCoreApplication::instance() == nullptr) {
        Message close;
        close.kind = Message_Kind::Close_Request;
        return close;
    }
    while (state.posted.empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return Pop_Posted();
}

// Looks without taking: the message stays first in line for Get_Message.
Message Peek_Message()
{
    Queue_State& state = State();
    Pump_Pending();
    if (!state.posted.empty())
        return state.posted.front();
    if (state.scripted)
        Drop_Disabled_Scripted();
    if (state.scripted && !state.script_messages.empty())
        return state.script_messages.front();
    return Message{};
}

void Post_Message(const Message& message)
{
    if (!Delivered(message))
        return;
    std::deque<Message>& posted = State().posted;
    // A burst of mouse moves is one move to a program that reads the queue late.
    if (message.kind == Message_Kind::Mouse_Move && !posted.empty()
        && posted.back().kind == Message_Kind::Mouse_Move && posted.back().window == message.window) {
        posted.back() = message;
        return;
    }
    posted.push_back(message);
}

void Set_Message_Kind_Enabled(Message_Kind kind, bool on)
{
    if (bool* flag = Switch_Of(kind))
        *flag = on;
}

bool Message_Kind_Enabled(Message_Kind kind)
{
    const bool* on = Switch_Of(kind);
    return on == nullptr || *on;
}

void Install_Script(std::deque<Message> messages, std::deque<Scripted_Answer> answers)
{
    Queue_State& state = State();
    state.scripted = true;
    state.script_messages = std::move(messages);
    state.answers = std::move(answers);
    state.record = Script_Record{};
    state.launch_exit_code = 0;
    state.posted.clear();
}

void Remove_Script()
{
    Queue_State& state = State();
    state.scripted = false;
    state.script_messages.clear();
    state.answers.clear();
}

bool Script_Installed() { return State().scripted; }

const Script_Record& Recorded() { return State().record; }

Script_Record& Record() { return State().record; }

void Set_Scripted_Launch_Exit_Code(int code) { State().launch_exit_code = code; }

std::optional<Scripted_Answer> Take_Scripted_Answer()
{
    Queue_State& state = State();
    if (!state.scripted || state.answers.empty())
        return std::nullopt;
    Scripted_Answer answer = std::move(state.answers.front());
    state.answers.pop_front();
    return answer;
}

}  // namespace Gui

namespace Gui::Internal {
int Scripted_Launch_Exit_Code() { return State().launch_exit_code; }
}  // namespace Gui::Internal
