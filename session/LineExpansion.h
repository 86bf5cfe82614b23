#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

class cAlias;

// A typed line's expansion: ";" separates commands, a line that starts with an alias
// name sends the alias's commands with the rest of the line as their parameter.
// Everything produced leaves through `esegui` as commands ending in CR LF.
using EseguiFn = std::function<void(const std::string&)>;

// True when nothing was sent and the caller must send the line itself.
bool ExpandTypedLine(const std::string& Stringa, const cAlias& aliases, const EseguiFn& esegui);
// Each command of alias Index followed by Param and CR LF, in one text.
void SendAliasCommands(const cAlias& aliases, int16_t Index, const std::string& Param,
                       const EseguiFn& esegui);

} // namespace orv
