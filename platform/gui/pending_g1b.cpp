// STAND-IN of the message queue of kit_messages.hpp, only so that the dialogs and their tests
// link before the queue's own implementation is merged. Delete this file at that merge.
#include "platform/gui/kit_messages.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace Gui {
namespace {
std::deque<Message> queue;
std::deque<Scripted_Answer> answers;
bool scripted = false;
Script_Record record;
}  // namespace

Message Get_Message() {
    for (;;) {
        if (!queue.empty()) {
            Message m = queue.front();
            queue.pop_front();
            return m;
        }
        if (scripted || !QCoreApplication::instance()) return Message{Message_Kind::Close_Request};
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

Message Peek_Message() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return queue.empty() ? Message{} : queue.front();
}

void Post_Message(const Message& message) { queue.push_back(message); }

void Install_Script(std::deque<Message> messages, std::deque<Scripted_Answer> scripted_answers) {
    queue = std::move(messages);
    answers = std::move(scripted_answers);
    record = {};
    scripted = true;
}

void Remove_Script() {
    scripted = false;
    queue.clear();
    answers.clear();
}

bool Script_Installed() { return scripted; }
const Script_Record& Recorded() { return record; }
void Set_Scripted_Launch_Exit_Code(int) {}

std::optional<Scripted_Answer> Take_Scripted_Answer() {
    if (answers.empty()) return std::nullopt;
    Scripted_Answer a = std::move(answers.front());
    answers.pop_front();
    return a;
}

Script_Record& Record() { return record; }

}  // namespace Gui
