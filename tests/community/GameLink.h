#pragma once
// The main window's road to the game, without the main window: a socket to the
// scripted fake server, a terminal view that gets every received text and hands its
// lines to a recogniser with the real chat side, and the recogniser's commands written
// back to the socket. The socket's close or failure ends the session as the main
// window does; CloseWindow lets go of the notes manager as its closing does.
#include <memory>
#include <string>

#include "community/ChatRecognition.h"
#include "platform/net/TcpClient.h"
#include "platform/ui/Form.h"
#include "session/CommunitySide.h"
#include "session/cParser.h"
#include "session/uTextBox.h"
#include "tests/fixtures/FakeServer.h"

namespace orv::test {

class GameLink {
public:
    GameLink() : view(window) {
        window.SetShowInTaskbar(false);
        window.MovePixels(0, 0, 400, 300);
        view.Move(0, 0, 400, 300);
        view.Init(nullptr);
        view.SetParser(&parser);
        auto side = std::make_unique<ChatRecognition>();
        chat = side.get();
        parser.SetChatSide(std::move(side));
        parser.SetSocketStateSource([this] { return socket.State(); });
        sendLink = parser.SendEvent.Connect([this](const std::string& s) { socket.SendData(s); });
        dataLink = socket.DataArrival.Connect([this](int32_t) {
            std::string data;
            socket.GetData(data);
            view.AppendText(data);
        });
        closeLink = socket.Closed.Connect([this] { EndSession(); });
        errorLink = socket.Error.Connect([this](int32_t, const std::string&) { EndSession(); });
    }
    // Connects to the server and waits until the connection stands.
    bool ConnectTo(FakeServer& server) {
        server.Start();
        socket.SetRemoteHost("127.0.0.1");
        socket.SetRemotePort(server.Port());
        socket.Connect();
        return PumpUntil([&] { return socket.State() == 7; });
    }
    // The end of a session: the socket closes, and so do the chat windows.
    void EndSession() {
        socket.Close();
        parser.ChiudiChat();
    }
    // The main window's closing: the waits end, the notes manager closes and is let go
    // unless one of its handlers is still on the stack, the chat windows close.
    void CloseWindow() {
        parser.CancelWaits();
        if (notes) notes->Close();
        if (notes && !notes->Busy()) notes.reset();
        parser.ChiudiChat();
    }

    Form window;
    uTextBox view;
    cParser parser;
    ChatRecognition* chat = nullptr;
    net::TcpClient socket;
    // Kept as the main window keeps it; it goes before the parser it holds.
    std::unique_ptr<NotesManager> notes;

private:
    Event<const std::string&>::Connection sendLink;
    Event<int32_t>::Connection dataLink;
    Event<>::Connection closeLink;
    Event<int32_t, std::string>::Connection errorLink;
};

} // namespace orv::test
