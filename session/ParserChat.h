#pragma once
// The chat calls of the main window on its recogniser; each reaches the recogniser's
// chat side (a recogniser without that operation ignores the call).
#include "session/cParser.h"

namespace orv::chat {

template <class P>
void StartUseChat(P& p) {
    if constexpr (requires { p.StartUseChat(); }) p.StartUseChat();
}
template <class P>
void StopUseChat(P& p) {
    if constexpr (requires { p.StopUseChat(); }) p.StopUseChat();
}
template <class P>
void StartChatPause(P& p) {
    if constexpr (requires { p.StartChatPause(); }) p.StartChatPause();
}
template <class P>
void StopChatPause(P& p) {
    if constexpr (requires { p.StopChatPause(); }) p.StopChatPause();
}
template <class P>
void ApriChat(P& p) {
    if constexpr (requires { p.ApriChat(); }) p.ApriChat();
}
template <class P>
void ChiudiChat(P& p) {
    if constexpr (requires { p.ChiudiChat(); }) p.ChiudiChat();
}
template <class P>
void RedrawSkin(P& p) {
    if constexpr (requires { p.RedrawSkin(); }) p.RedrawSkin();
}

} // namespace orv::chat
