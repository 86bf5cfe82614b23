// Received lines as the chat recognition and the notes manager cut them: speakers,
// messages and channels of chat lines, note headers and the first line of a note body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "community/ChatRecognition.h"
#include "community/frmNote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    (void)orv::SplitChatLine(line);
    (void)orv::ClassifyChatVerb(line);
    (void)orv::SplitNoteHeader(line);
    (void)orv::NoteHeaderOf(line);
    (void)orv::NoteBodyKey(line);
    return 0;
}
