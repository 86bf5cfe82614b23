#pragma once
// The main window's road to the game, without the main window: a socket to the
// scripted fake server, a terminal view that gets every received text and hands its
// lines to a recogniser, and the recogniser's commands written back to the socket.
#include <string>

#include "platform/net/TcpClient.h"
#include "platform/ui/Form.h"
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
        parser.SetSocketStateSource([this] { return socket.State(); });
        sendLink = parser.SendEvent.Connect([this](const std::string& s) { socket.SendData(s); });
        dataLink = socket.DataArrival.Connect([this](int32_t) {
            std::string data;
            socket.GetData(data);
            view.AppendText(data);
        });
    }
    // Connects to the server and waits until the connection stands.
    bool ConnectTo(FakeServer& server) {
        server.Start();
        socket.SetRemoteHost("127.0.0.1");
        socket.SetRemotePort(server.Port());
        socket.Connect();
        return PumpUntil([&] { return socket.State() == 7; });
    }

    Form window;
    uTextBox view;
    cParser parser;
    net::TcpClient socket;

private:
    Event<const std::string&>::Connection sendLink;
    Event<int32_t>::Connection dataLink;
};

} // namespace orv::test
