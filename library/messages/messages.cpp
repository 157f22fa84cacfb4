// Message boxes, questions and the information window: the headless flavour.
#include "library/messages/messages.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Messages {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A title as the kit receives it: cut at 80 characters, without trailing blanks.
std::string Kit_Title(std::string_view title) {
    // Cutting comes before trimming, so blanks left at the end by the cut go as well: 75 letters,
    // 10 blanks and another word come out as the 75 letters.
    return std::string(Trim_Right(title.substr(0, std::min(title.size(), Title_Length))));
}

// The pair of a fatal error box: its text, for the caller that ends the program.
void Set_Stop_Error(std::string_view text) {
    LTMD_Error_Pairs::Set_Error_Pair(Messages_Error, Messages_Error_Message, text, Error_Message_Length);
}

// One listing record: a blank, then the item.
void Listing_Line(int unit, std::string_view item) {
    std::string line(" ");
    line.append(item);
    runtime::Write(unit, "(A)", line);
}

void Show_On_Screen(const Message_Box_Record& box) {
    // Only the text lines are silenced here; Message_Box still records the box and keeps its exit
    // button.
    if (Headless_Screen_Unit < 1) return;
    std::string line = " [" + box.title + "] " + box.text;
    // The suffix shows the answer already chosen, so exit_button has to be settled before this
    // call.
    if (box.button_set == Buttons_Yes_No) line += box.exit_button == Exit_Yes ? " (Yes/No): Yes" : " (Yes/No): No";
    runtime::Write(Headless_Screen_Unit, "(A)", line);
}

// The one call of the kit's message box: shows it, records it and keeps its exit button.
void Message_Box(Box_Kind kind, int buttons, int icon, int default_button, std::string_view text,
                 std::string title) {
    Message_Box_Record box;
    box.kind = kind;
    box.button_set = buttons;
    box.icon = icon;
    box.default_button = default_button;
    box.title = std::move(title);
    box.text = std::string(text);
    box.exit_button = Exit_Yes;
    // OK boxes take nothing from Scripted_Answers, so a script lists answers for yes/no boxes
    // only.
    if (buttons == Buttons_Yes_No) {
        box.exit_button = default_button;
        if (!Scripted_Answers.empty()) {
            // Only 2 (Exit_No) counts as No; a scripted 0 or 7 is read as Yes.
            box.exit_button = Scripted_Answers.front() == Exit_No ? Exit_No : Exit_Yes;
            Scripted_Answers.pop_front();
        }
    }
    // The answer is stored and the box shown before the record is moved into Recorded_Boxes, since
    // its strings can't be relied on after the move.
    Last_Exit_Button = box.exit_button;
    Show_On_Screen(box);
    Recorded_Boxes.push_back(std::move(box));
}

}  // namespace

void Show_Info_Box(std::string_view text, std::optional<int> unit) {
    // The window routine has precedence and still falls through to the listing lines below. The
    // console routine receives the unit itself, so its branch returns at once and leaves
    // Last_Exit_Button as it was.
    if (Window_Flavour.Info) {
        Window_Flavour.Info(text);
        Last_Exit_Button = Exit_Yes;
    } else if (Console_Flavour.Info) {
        return Console_Flavour.Info(text, unit);
    } else {
        Message_Box(Box_Kind::Information, Buttons_OK, Icon_Information, 1, text, "Information Message");
    }
    if (!unit) return;
    Listing_Line(*unit, " ");
    // Listing_Line adds a blank of its own, so the text starts in the third column.
    Listing_Line(*unit, " " + std::string(Trim_Right(text)));
    Listing_Line(*unit, " ");
}

void Show_Warning_Box(std::string_view text, std::optional<int> unit) {
    // The console flavour is not consulted for warnings: with only that one installed, the box is
    // still recorded and the listing lines are still written.
    if (Window_Flavour.Warning) {
        Window_Flavour.Warning(text);
        Last_Exit_Button = Exit_Yes;
    } else {
        Message_Box(Box_Kind::Warning, Buttons_OK, Icon_Exclamation, 1, text, "Warning Message");
    }
    if (!unit) return;
    Listing_Line(*unit, "****");
    Listing_Line(*unit, "**** WARNING: " + std::string(Trim_Right(text)));
    Listing_Line(*unit, "****");
}

void Show_Error_Box(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                    std::optional<bool> fatal) {
    if (Window_Flavour.Error) {
        Window_Flavour.Error(text);
        Last_Exit_Button = Exit_Yes;
    } else if (Console_Flavour.Error) {
        Console_Flavour.Error(text, unit, routine, fatal);
        // The fatal flag counts here even when no unit was given; the window and headless branches
        // reach their fatal part only with a unit.
        if (fatal && *fatal) Set_Stop_Error(text);
        return;
    } else {
        // The error box carries the exclamation icon, as the warning box does.
        Message_Box(Box_Kind::Error, Buttons_OK, Icon_Exclamation, 1, text, "Error Message");
    }
    if (!unit) return;
    Listing_Line(*unit, "****");
    Listing_Line(*unit, "**** ERROR: " + std::string(Trim_Right(text)));
    Listing_Line(*unit, "****");
    Listing_Line(*unit, " ");
    if (routine) Listing_Line(*unit, "**** Subroutine: " + std::string(Trim_Right(*routine)));
    if (fatal && *fatal) {
        // Written directly because Listing_Line would put a blank in front of the empty item.
        runtime::Write(*unit, "(A)", "");
        Listing_Line(*unit, "**** The Program Will Stop Here.");
        Set_Stop_Error(text);
    }
}

void Show_Question_Box(std::string_view text, std::optional<std::string_view> title) {
    if (!Window_Flavour.Question && Console_Flavour.Question) return Console_Flavour.Question(text);
    // An absent title empties Question_Title, so the title of an earlier question does not linger.
    // The console path above returns before this and leaves it unchanged.
    Question_Title = Kit_Title(title.value_or(std::string_view()));
    if (Window_Flavour.Question) {
        // Any return value other than 2 is stored as Yes, so readers of the exit button meet only
        // 1 or 2 from this path.
        Last_Exit_Button = Window_Flavour.Question(text, Question_Title) == Exit_No ? Exit_No : Exit_Yes;
        return;
    }
    // Question_Title is passed by value, so the move inside Message_Box leaves the module's title
    // intact.
    Message_Box(Box_Kind::Question, Buttons_Yes_No, Icon_Question, 1, text, Question_Title);
}

void Show_Alert_Box(std::string_view text, std::optional<std::string_view> title) {
    if (!Window_Flavour.Alert && Console_Flavour.Alert) return Console_Flavour.Alert(text);
    Alert_Title = Kit_Title(title.value_or(std::string_view()));
    if (Window_Flavour.Alert) {
        // As for questions, the kit's answer is reduced to 1 or 2 before it is kept.
        Last_Exit_Button = Window_Flavour.Alert(text, Alert_Title) == Exit_No ? Exit_No : Exit_Yes;
        return;
    }
    Message_Box(Box_Kind::Alert, Buttons_Yes_No, Icon_Stop, 1, text, Alert_Title);
}

void Append_Info_Window_Line(std::string_view text, std::optional<int> mode) {
    if (!Window_Flavour.Append_Line && Console_Flavour.Append_Line) return Console_Flavour.Append_Line(text);
    // Taken before the block below sets Info_Window_Open, otherwise the window routine would never
    // be told to open its window.
    const bool opening = !Info_Window_Open;
    if (!Info_Window_Open) {
        const int opening_mode = mode.value_or(0);
        // The text of the previous window is dropped only now, on reopening; until then it stays
        // readable after a close.
        Info_Window = Info_Window_Record{};
        // Halves are rounded away from zero: a height of 1080 gives 540, and 1081 gives 541.
        Info_Window.height = static_cast<int>(std::lround(Headless_Screen_Height / 2.0));
        Info_Window.mode = opening_mode;
        Info_Window.editor = opening_mode == 0 || opening_mode == 1;
        Info_Window.entry_field = opening_mode == 0;
        static int next_handle = 0;
        // Handles count up from 1 and the counter is not reset, so a reopened window gets a new
        // number that differs from the closed mark -1.
        Info_Window_Handle = ++next_handle;
        Info_Window_Open = true;
    }
    if (Window_Flavour.Append_Line) {
        // The mode stored at opening is passed, not the one of this call. The line goes to the kit
        // only; Info_Window.text stays empty on this path.
        Window_Flavour.Append_Line(Trim_Right(text), opening, Info_Window.mode);
        return;
    }
    // Without an editor the window has nowhere to put the line.
    if (!Info_Window.editor) return;
    // A blank text still adds its CR LF, so it shows as an empty line.
    Info_Window.text.append(Trim_Right(text));
    Info_Window.text.append("\r\n");
    if (Headless_Screen_Unit >= 1) runtime::Write(Headless_Screen_Unit, "(A)", Trim_Right(text));
}

void Close_Info_Window() {
    // The open mark is tested before it is cleared, so a second close does not reach the kit
    // again.
    if (Info_Window_Open && Window_Flavour.Close_Info_Window) Window_Flavour.Close_Info_Window();
    Info_Window_Handle = -1;
    Info_Window_Open = false;
}

int Last_Dialog_Exit_Button() { return Last_Exit_Button; }

// The installed flavours, the screen unit, the screen height and Message_Answer keep their values;
// only records, answers, titles, window state and the error pair are reset.
void Reset_Headless_Messages() {
    LTMD_Error_Pairs::Clear_Error_Pair(Messages_Error, Messages_Error_Message);
    Recorded_Boxes.clear();
    Scripted_Answers.clear();
    Info_Window = Info_Window_Record{};
    Info_Window_Handle = -1;
    Info_Window_Open = false;
    Question_Title.clear();
    Alert_Title.clear();
    Last_Exit_Button = 0;
}

}  // namespace LTMD_Messages
