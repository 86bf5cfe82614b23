#pragma once
#include <functional>
#include <memory>
#include <string>

namespace orv {

class cAlias;
class cErrors;
class cParser;

// The filter every logical line of a terminal view passes: the telnet echo sequences
// (password mode), the plain text without colour codes, the triggers, and the
// recogniser, fed once per logical line.
class TerminalFilter {
  public:
    // What the filter reaches; any of them may be missing.
    cAlias* Triggers = nullptr;
    cParser* Parser = nullptr;
    bool ParsComplete = false;
    // The server asked the client not to echo: the input box masks with "#".
    std::function<void()> PasswordMode;
    // One firing trigger's commands, each ending in CR LF.
    std::function<void(const std::string&)> Esegui;
    std::shared_ptr<cErrors> ErrObj;

    // `Line` may lose the three characters of an echo sequence. ToParser is true in
    // the one pass per logical line that runs the triggers and feeds the parser.
    std::string FilterLine(std::string& Line, bool ToParser);

    // The telnet step alone: drops the three characters of an echo sequence (see
    // FilterLine); true when the line asked for password mode.
    static bool DropEchoSequence(std::string& Line);
};

} // namespace orv
