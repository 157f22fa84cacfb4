// The message queue: scripted messages in order, then the root's close request; posted
// messages; timers; scripted answers taken in order.
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"

#include "gui_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Feeds the message queue by posting, by an installed script and by timers, and checks what
// Gui::Get_Message hands out and in which order. Posted messages come ahead of the script's next
// one, and a used-up script answers further calls with a close request for window 0, which lets a
// program's message loop end. Gui::Peek_Message shows the next message without taking it. Answers
// and the record go with the script, while a message kind switched off stays off when a new script
// is installed.
class Kit_Messages : public ::testing::Test {
protected:
    void SetUp() override { Gui_Test::Start_Headless(); }
    void TearDown() override { Gui::Remove_Script(); }
};

Gui::Message Command(int number)
{
    Gui::Message message;
    message.kind = Gui::Message_Kind::Command;
    message.value = number;
    return message;
}

TEST_F(Kit_Messages, ScriptedMessagesComeInOrderThenTheRootCloseRequest)
{
    Gui::Message mouse;
    mouse.kind = Gui::Message_Kind::Mouse_Down;
    mouse.window = 3;
    mouse.value = 1;
    mouse.x = 12.5;
    mouse.y = -4.0;
    Gui::Install_Script({Command(101), mouse, Command(102)});
    EXPECT_TRUE(Gui::Script_Installed());

    Gui::Message first = Gui::Get_Message();
    EXPECT_EQ(first.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(first.value, 101);
    Gui::Message second = Gui::Get_Message();
    EXPECT_EQ(second.kind, Gui::Message_Kind::Mouse_Down);
    EXPECT_EQ(second.window, 3);
    EXPECT_DOUBLE_EQ(second.x, 12.5);
    EXPECT_DOUBLE_EQ(second.y, -4.0);
    EXPECT_EQ(Gui::Get_Message().value, 102);
    // The script is used up: every further wait ends the program.
    for (int i = 0; i < 2; ++i) {
        Gui::Message close = Gui::Get_Message();
        EXPECT_EQ(close.kind, Gui::Message_Kind::Close_Request);
        EXPECT_EQ(close.window, 0);
    }
    // Peeking never invents a close request.
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
}

TEST_F(Kit_Messages, PostedMessagesComeBeforeTheScriptsNextAndPeekLeavesThemWaiting)
{
    Gui::Install_Script({Command(1)});
    // Command 7 is posted after the script holding Command 1 was installed, and is still delivered
    // first.
    Gui::Post_Message(Command(7));
    EXPECT_EQ(Gui::Peek_Message().value, 7);
    EXPECT_EQ(Gui::Peek_Message().value, 7);
    EXPECT_EQ(Gui::Get_Message().value, 7);
    EXPECT_EQ(Gui::Peek_Message().value, 1);
    EXPECT_EQ(Gui::Get_Message().value, 1);
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);

    // Mouse moves of one window melt into the last; other messages stay.
    Gui::Message move;
    move.kind = Gui::Message_Kind::Mouse_Move;
    move.window = 2;
    for (double x : {1.0, 2.0, 3.0}) {
        // Each move replaces the one waiting at the end of the queue, so of 1.0, 2.0 and 3.0 only
        // 3.0 is left. Command 5 then stands last, so the move to 4.0 is queued behind it and
        // leaves the 3.0 alone. Three messages remain, and no move has passed the command.
        move.x = x;
        Gui::Post_Message(move);
    }
    Gui::Post_Message(Command(5));
    move.x = 4.0;
    Gui::Post_Message(move);
    // The three initialisers run from left to right, so a holds the oldest message and c the
    // newest.
    Gui::Message a = Gui::Get_Message(), b = Gui::Get_Message(), c = Gui::Get_Message();
    EXPECT_EQ(a.kind, Gui::Message_Kind::Mouse_Move);
    EXPECT_DOUBLE_EQ(a.x, 3.0);
    EXPECT_EQ(b.value, 5);
    EXPECT_DOUBLE_EQ(c.x, 4.0);
}

TEST_F(Kit_Messages, AnswersAreTakenInOrderAndInstallingAnewClearsTheRecord)
{
    Gui::Scripted_Answer yes, file;
    yes.exit_button = 1;
    file.file = "/tmp/x.rcf";
    Gui::Install_Script({}, {yes, file});
    // An entry written by hand, so that the next Install_Script has something to clear.
    Gui::Record().dialogs_shown.push_back(4);
    ASSERT_EQ(Gui::Recorded().dialogs_shown.size(), 1u);
    EXPECT_EQ(Gui::Take_Scripted_Answer()->exit_button, 1);
    EXPECT_EQ(Gui::Take_Scripted_Answer()->file, "/tmp/x.rcf");
    // A used-up list gives an empty optional, the same result as having no script at all, which is
    // checked at the end.
    EXPECT_FALSE(Gui::Take_Scripted_Answer().has_value());

    Gui::Install_Script({});
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    Gui::Remove_Script();
    EXPECT_FALSE(Gui::Script_Installed());
    EXPECT_FALSE(Gui::Take_Scripted_Answer().has_value());
}

TEST_F(Kit_Messages, TimersDeliverTheirNumbersUntilStopped)
{
    Gui::Start_Timer(11, 5);
    Gui::Start_Timer(12, 7);
    EXPECT_TRUE(Gui::Timer_Running(11));
    bool seen_11 = false, seen_12 = false;
    const auto start = std::chrono::steady_clock::now();
    // No script is installed, so Get_Message waits for a tick and does not answer with a close
    // request. The loop ends when both timers have been seen; the 10 second limit is looked at
    // between messages and covers the case that only one of them ticks.
    while (!(seen_11 && seen_12) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        const Gui::Message message = Gui::Get_Message();
        ASSERT_EQ(message.kind, Gui::Message_Kind::Timer);
        seen_11 = seen_11 || message.value == 11;
        seen_12 = seen_12 || message.value == 12;
    }
    EXPECT_TRUE(seen_11);
    EXPECT_TRUE(seen_12);
    Gui::Stop_Timer(11);
    Gui::Stop_Timer(12);
    EXPECT_FALSE(Gui::Timer_Running(11));
    // Ticks queued before the stop may still be waiting and would be taken for new ones below.
    Gui_Test::Drain_Messages();
    // Nothing ticks after the stop.
    Gui::Start_Timer(13, 30);
    const Gui::Message next = Gui::Get_Message();
    EXPECT_EQ(next.value, 13);
    Gui::Stop_Timer(13);
}

TEST_F(Kit_Messages, MouseKindsSwitchedOffAreDroppedFromTheWindowsAndTheScriptAlike)
{
    const Gui::Message_Kind mouse[] = {Gui::Message_Kind::Mouse_Move, Gui::Message_Kind::Mouse_Down,
                                       Gui::Message_Kind::Mouse_Up};
    for (const Gui::Message_Kind off : mouse) {
        SCOPED_TRACE(static_cast<int>(off));
        Gui::Set_Message_Kind_Enabled(off, false);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(off));
        Gui::Message scripted_off, scripted_key;
        scripted_off.kind = off;
        scripted_key.kind = Gui::Message_Kind::Key;
        scripted_key.value = 'a';
        // The switched-off kind stands before and after the key, so it has to be dropped at the
        // head of the script and further in. The posted copy would come ahead of the whole script,
        // so a first peek that finds the key shows that it was dropped too.
        Gui::Install_Script({scripted_off, scripted_key, scripted_off, Command(7)});
        Gui::Message posted = scripted_off;
        posted.window = 3;
        Gui::Post_Message(posted);
        // What stays on comes through in order, and peeking sees only that too.
        EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::Key);
        EXPECT_EQ(Gui::Get_Message().kind, Gui::Message_Kind::Key);
        EXPECT_EQ(Gui::Get_Message().value, 7);
        EXPECT_EQ(Gui::Get_Message().kind, Gui::Message_Kind::Close_Request);
        // Just the kind of this round is off, because each round switches its own on again before
        // the next begins.
        for (const Gui::Message_Kind other : mouse)
            EXPECT_EQ(Gui::Message_Kind_Enabled(other), other != off);

        // Switched on again, the kind is delivered once more.
        Gui::Set_Message_Kind_Enabled(off, true);
        Gui::Install_Script({scripted_off});
        Gui::Post_Message(posted);
        // Window 3 marks the posted message, which comes ahead of the scripted one read next, so
        // both ways in are seen to work again.
        EXPECT_EQ(Gui::Get_Message().window, 3);
        EXPECT_EQ(Gui::Get_Message().kind, off);
    }
    // Kinds that a program must always see cannot be switched off.
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Close_Request, false);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Command, false);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Close_Request));
    // Command 5 still arrives, so the request to switch its kind off was ignored, as it was for
    // Close_Request.
    Gui::Install_Script({Command(5)});
    EXPECT_EQ(Gui::Get_Message().value, 5);
}

}  // namespace
