// The scene files' part of scenexa's state: what the reader keeps between reads and what the
// last read and write reported.
// One record, part of the program's record (Scenexa_State); reached through Io_Part().
#pragma once

#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "viewers/structure3d/scene/element_table.hpp"
#include "platform/runtime/program_record.hpp"

namespace Scenexa {

struct Io_State {
    // The colour of the last COLOR item read; kept from one read to the next.
    Colour4 Reader_Current_Colour{0.0f, 0.0f, 0.0f, 0.0f};

    // What the last read dropped: a table filled to its bound (384 generators or operators, 24
    // k-vectors, 24 magnetic operators per operator, 24 moment terms per atom), an MSYM line with no
    // SYMM line before it, a moment term that cannot be read. Emptied when a file has been read and
    // replaces the scene.
    std::vector<std::string> Scene_Read_Messages;

    // The comment lines ("!" or "#") and TITLE lines of the file last read, in their order: the
    // writer puts them at the head of the scene it writes, so that a saved scene keeps them.
    std::vector<std::string> Scene_Kept_Lines;

    // Set when the writer gives up (cleared at the start of every call), with its message.
    bool Scene_Write_Failed = false;
    std::string Scene_Write_Message;  // 80 characters

    // The program sits above this group: it sets this hook at start-up to tell whether it holds the
    // named file open itself (the scene file in the editor child window); the writer then refuses
    // with " The file is being edited! Please close the file before saving!". Unset: never open.
    std::function<bool(std::string_view)> File_Open_In_Program_Hook;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Io_State& Io_Part() { return runtime::Current_Record<Io_State>(); }

}  // namespace Scenexa
