#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/base/Loop.h"
#include "platform/base/RuntimeError.h"
#include "platform/net/ServerSettings.h"
#include "platform/net/TcpClient.h"
#include "platform/sys/Sys.h"
#include "tests/fixtures/FakeServer.h"

namespace {
// The sends made on the thread that counts them (the fake server sends from its own).
std::atomic<std::thread::id> gCountingThread{};
std::atomic<int> gSends{0};

// Counts the sends of this thread while it lives.
class SendCount {
public:
    SendCount() {
        gSends = 0;
        gCountingThread = std::this_thread::get_id();
    }
    ~SendCount() { gCountingThread = std::thread::id{}; }
    int Taken() const { return gSends; }
};
} // namespace

// Every send(2) of this program passes here on its way to the C library's.
extern "C" ssize_t send(int fd, const void* buf, size_t n, int flags) {
    using Send = ssize_t (*)(int, const void*, size_t, int);
    static const auto real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "send"));
    if (std::this_thread::get_id() == gCountingThread.load()) ++gSends;
    return real(fd, buf, n, flags);
}

using orv::net::TcpClient;
using orv::test::FakeServer;
using orv::test::PumpUntil;
namespace state = orv::net::state;
namespace sockerr = orv::net::sockerr;

namespace {

// A client wired to record what its events deliver.
struct Recorder {
    explicit Recorder(TcpClient& c) : client(c) {
        cData = c.DataArrival.Connect([this](int32_t total) {
            ++arrivals;
            lastTotal = total;
            std::string chunk;
            client.GetData(chunk);
            data += chunk;
        });
        cConnected = c.Connected.Connect([this] { ++connects; });
        cClosed = c.Closed.Connect([this] {
            ++closes;
            stateAtClose = client.State();
        });
        cError = c.Error.Connect([this](int32_t n, const std::string& d) {
            errors.emplace_back(n, d);
            stateAtError = client.State();
        });
    }
    TcpClient& client;
    std::string data;
    int arrivals = 0, connects = 0, closes = 0;
    int32_t lastTotal = 0;
    int16_t stateAtClose = -1, stateAtError = -1;
    std::vector<std::pair<int32_t, std::string>> errors;
    orv::Event<int32_t>::Connection cData;
    orv::Event<>::Connection cConnected, cClosed;
    orv::Event<int32_t, std::string>::Connection cError;
};

void Aim(TcpClient& c, int port, const std::string& host = "127.0.0.1") {
    c.SetRemoteHost(host);
    c.SetRemotePort(port);
}

// A scripted server and a client aimed at it, recording its events: add the steps to
// `server`, then Start().
struct Session {
    FakeServer server;
    TcpClient client;
    Recorder rec{client};
    void Start() {
        server.Start();
        Aim(client, server.Port());
        client.Connect();
    }
};

// Runs the loop a while longer, to see that nothing more is raised.
void PumpTurns(int turns) {
    for (int i = 0; i < turns; ++i) orv::PumpEvents();
}

std::string AllHighBytes() {
    std::string s;
    for (int b = 128; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// Holds every lookup on its own thread until `released` holds (five seconds at most),
// and lets lookups run freely again when it goes, even when a test fails half way.
struct HeldLookups {
    explicit HeldLookups(std::function<bool()> released) {
        TcpClient::SetResolveHook([released = std::move(released)](const std::string&) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!released() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~HeldLookups() { TcpClient::SetResolveHook({}); }
};

TEST(TcpClient, ConnectReceiveSendAndPeerCloseOnce) {
    const std::string greeting = "Benvenuto su Orvelant\r\n" + orv::test::Telnet(orv::test::telnet::kWill, 1) +
                                 "\x1B[0;1;37mNome\xA7 ";
    FakeServer server;
    server.Send(greeting).WaitLine().Send("Ciao Gandalf\r\n").Pause(30).Close();
    server.Start();

    TcpClient client;
    Recorder rec(client);
    Aim(client, server.Port());
    EXPECT_EQ(client.State(), state::kClosed);
    client.Connect();
    EXPECT_EQ(client.State(), state::kResolvingHost); // the lookup runs off the loop's thread
    ASSERT_TRUE(PumpUntil([&] { return client.State() == state::kConnected; }));
    EXPECT_EQ(rec.connects, 1);
    ASSERT_TRUE(PumpUntil([&] { return rec.data.size() >= greeting.size(); }));
    EXPECT_EQ(rec.data, greeting);

    client.SendData("Gandalf\r\n");
    ASSERT_TRUE(PumpUntil([&] { return rec.closes > 0; }));
    EXPECT_EQ(rec.data, greeting + "Ciao Gandalf\r\n"); // what came before the close is delivered first
    EXPECT_EQ(rec.stateAtClose, state::kClosing);
    PumpTurns(50);
    EXPECT_EQ(rec.closes, 1);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(client.State(), state::kClosing);
    client.Close();
    EXPECT_EQ(client.State(), state::kClosed);

    ASSERT_TRUE(PumpUntil([&] { return server.Finished(); }));
    EXPECT_EQ(server.Failure(), "");
    ASSERT_EQ(server.Lines().size(), 1u);
    EXPECT_EQ(server.Lines()[0], "Gandalf");
    EXPECT_EQ(server.Received(), "Gandalf\r\n");
}

TEST(TcpClient, RefusedConnectionRaisesErrorAndEndsClosed) {
    TcpClient client;
    Recorder rec(client);
    Aim(client, orv::test::UnusedPort());
    for (int attempt = 0; attempt < 2; ++attempt) { // and the client can try again
        client.Connect();
        ASSERT_TRUE(PumpUntil([&] { return rec.errors.size() > static_cast<size_t>(attempt); }));
        EXPECT_EQ(rec.errors.back().first, sockerr::kConnectionRefused);
        EXPECT_EQ(rec.errors.back().second, "Connection refused");
        EXPECT_EQ(rec.stateAtError, state::kError);
        EXPECT_EQ(client.State(), state::kClosed);
    }
    PumpTurns(20);
    EXPECT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.connects + rec.closes + rec.arrivals, 0);
}

// A name that stands for the given numeric addresses, for as long as it lives.
struct NameFor {
    NameFor(std::string name, std::vector<std::string> addresses) {
        TcpClient::SetAddressHook([name = std::move(name), addresses = std::move(addresses)](const std::string& host) {
            return host == name ? addresses : std::vector<std::string>{};
        });
    }
    ~NameFor() { TcpClient::SetAddressHook({}); }
};

TEST(TcpClient, AnAddressThatNeverAnswersGivesWayToTheNext) {
    // The name's first address has a listener whose one-place queue is held full: the
    // connection requests to it go unanswered, as to a host that is switched off.
    Session t;
    t.server.Send("ciao\r\n").Pause(500);
    t.server.Start();
    sockaddr_in dead{};
    dead.sin_family = AF_INET;
    dead.sin_port = htons(static_cast<uint16_t>(t.server.Port()));
    inet_pton(AF_INET, "127.0.0.2", &dead.sin_addr);
    const int listener = socket(AF_INET, SOCK_STREAM, 0), filler = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&dead), sizeof dead), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&dead), sizeof dead), 0);
    NameFor name("doppio.test", {"127.0.0.2", "127.0.0.1"});
    Aim(t.client, t.server.Port(), "doppio.test");
    t.client.Connect();
    EXPECT_TRUE(PumpUntil([&] { return t.rec.data == "ciao\r\n"; }, 20000)) << t.client.State();
    EXPECT_EQ(t.rec.connects, 1);
    EXPECT_TRUE(t.rec.errors.empty());
    close(filler);
    close(listener);
}

TEST(TcpClient, ResetWhileConnectedRaisesErrorAndEndsClosed) {
    Session t;
    t.server.Send("ciao").Pause(30).Reset();
    t.Start();
    TcpClient& client = t.client;
    Recorder& rec = t.rec;
    ASSERT_TRUE(PumpUntil([&] { return !rec.errors.empty(); }));
    EXPECT_EQ(rec.errors.back().first, sockerr::kConnectionReset);
    EXPECT_EQ(rec.errors.back().second, "Connection reset by peer");
    EXPECT_EQ(client.State(), state::kClosed);
    EXPECT_EQ(rec.closes, 0);
    PumpTurns(20);
    EXPECT_EQ(rec.errors.size(), 1u);
    EXPECT_THROW(client.SendData("x"), orv::RuntimeError);
}

// A server that says why it turns the player away and aborts the connection: its text
// is shown before the reset is told, whether the reset is already there when the
// connect is seen to finish, is read in one turn with the text, or an answer sent into
// the dead connection fails first.
TEST(TcpClient, WhatAServerSentBeforeItsResetArrivesFirst) {
    const struct {
        bool nameFirst, answerFirst;
        const char* trace;
    } cases[] = {{false, false, "the reset seen with the connect"},
                 {true, false, "the reset read with the text, after the name"},
                 {false, true, "an answer sent after the reset"}};
    for (const auto& [nameFirst, answerFirst, trace] : cases) {
        SCOPED_TRACE(trace);
        Session t;
        // Sent once the name came, the text and the reset wait together for the next read.
        if (nameFirst) t.server.WaitLine();
        t.server.Send("Il gioco e' pieno\r\n").Reset();
        t.Start();
        TcpClient& client = t.client;
        Recorder& rec = t.rec;
        // The lookup's answer alone, no poller: the connect is under way.
        const auto lookup = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (client.State() == state::kResolvingHost && std::chrono::steady_clock::now() < lookup)
            if (!orv::RunPosted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(client.State(), state::kConnecting);
        if (nameFirst || answerFirst) {
            ASSERT_TRUE(PumpUntil([&] { return client.State() == state::kConnected; }));
        }
        if (nameFirst) client.SendData("Gandalf\r\n");
        // No more turns until the server has sent and reset.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!t.server.ConnectionEnded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(t.server.ConnectionEnded());
        // On the loopback the reset is in by the time the server's close returns.
        if (answerFirst) client.SendData("Gandalf\r\n");
        ASSERT_TRUE(PumpUntil([&] { return !rec.errors.empty() || rec.closes > 0; }));
        PumpTurns(20);
        EXPECT_EQ(rec.data, "Il gioco e' pieno\r\n");
        EXPECT_EQ(rec.connects, 1);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].first, sockerr::kConnectionReset);
        EXPECT_EQ(rec.closes, 0);
        EXPECT_EQ(client.State(), state::kClosed);
    }
}

TEST(TcpClient, UnknownHostFailsWhileTheLoopKeepsTicking) {
    std::atomic<int> ticks{0};
    orv::PollerId timer = orv::AddPoller([&] {
        ++ticks;
        return false;
    });
    // The lookup answers only once the loop has gone round meanwhile.
    HeldLookups held([&] { return ticks >= 20; });
    TcpClient client;
    Recorder rec(client);
    for (const char* host : {"nessun-server.invalid", "ALTRO.INVALID.", ""}) {
        Aim(client, 4000, host);
        int before = ticks;
        client.Connect();
        ASSERT_TRUE(PumpUntil([&] { return !rec.errors.empty(); })) << host;
        EXPECT_GE(ticks - before, 1) << host;
        EXPECT_EQ(rec.errors.back().first, sockerr::kHostNotFound) << host;
        EXPECT_EQ(rec.errors.back().second, "Host not found");
        EXPECT_EQ(client.State(), state::kClosed);
        rec.errors.clear();
        ticks = 0;
    }
    orv::RemovePoller(timer);
}

TEST(TcpClient, TextSplitIntoManyPacketsArrivesWholeAndInOrder) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "\x1B[0;32m" + std::to_string(i) + "\x1B[0m Riga \xE8 \xA7 " + orv::test::Telnet(253, 1) + "\r\n";
    Session t;
    t.server.SendInPieces(text, 1, 1).Close();
    t.Start();
    ASSERT_TRUE(PumpUntil([&] { return t.rec.closes > 0; }, 20000));
    EXPECT_EQ(t.rec.data, text);
    EXPECT_GT(t.rec.arrivals, 1); // the pieces really came apart
}

TEST(TcpClient, MegabyteBurstArrivesByteExact) {
    std::string burst(1 << 20, '\0');
    uint32_t x = 12345;
    for (char& c : burst) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    Session t;
    t.server.Send(burst).Close();
    t.Start();
    ASSERT_TRUE(PumpUntil([&] { return t.rec.closes > 0; }, 20000));
    ASSERT_EQ(t.rec.data.size(), burst.size());
    EXPECT_TRUE(t.rec.data == burst);
    EXPECT_TRUE(t.rec.errors.empty());
}

TEST(TcpClient, ABurstArrivesWholeWhenTheClientAnswersItAsTheServerCloses) {
    // A trigger answering the text as it comes in: the server's close must not throw
    // away the end of the text that the client has not read yet.
    std::string burst;
    while (burst.size() < (8u << 20)) burst += "\x1b[0;32mmercante\x1b[0m " + std::to_string(burst.size()) + "\r\n";
    Session t;
    int answers = 0;
    auto answer = t.client.DataArrival.Connect([&](int32_t) {
        ++answers;
        t.client.SendData("ridi\r\n");
    });
    t.server.Send(burst).Close();
    t.Start();
    ASSERT_TRUE(PumpUntil([&] { return t.rec.closes > 0 || !t.rec.errors.empty(); }, 20000));
    EXPECT_TRUE(t.rec.errors.empty()) << t.rec.errors[0].second;
    ASSERT_EQ(t.rec.data.size(), burst.size());
    EXPECT_TRUE(t.rec.data == burst);
    ASSERT_TRUE(PumpUntil([&] { return t.server.Received().size() == 6u * answers; }));
}

TEST(TcpClient, HighBytesSurviveBothWays) {
    const std::string high = AllHighBytes();
    Session t;
    t.server.Send(high).WaitLine().Close();
    t.Start();
    FakeServer& server = t.server;
    TcpClient& client = t.client;
    Recorder& rec = t.rec;
    ASSERT_TRUE(PumpUntil([&] { return rec.data.size() >= high.size(); }));
    EXPECT_EQ(rec.data, high);
    client.SendData(high + "\r");
    ASSERT_TRUE(PumpUntil([&] { return server.Finished(); }));
    EXPECT_EQ(server.Failure(), "");
    ASSERT_EQ(server.Lines().size(), 1u);
    EXPECT_EQ(server.Lines()[0], high);
    EXPECT_EQ(server.Received(), high + "\r");
}

// A server that sends a line over and over and reads nothing, counting what the
// client took off it.
struct FloodingDeafServer {
    FloodingDeafServer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 1);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            pollfd p{listener, POLLIN, 0};
            while (!stop && poll(&p, 1, 10) == 0) {
            }
            if (stop) return;
            const int c = accept(listener, nullptr, nullptr);
            std::string lines;
            for (int i = 0; i < 4096; ++i) lines += "Un orco ti attacca!\r\n";
            pollfd q{c, POLLOUT, 0};
            while (!stop) {
                if (poll(&q, 1, 10) <= 0) continue;
                const ssize_t n = send(c, lines.data(), lines.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0) sent += static_cast<size_t>(n);
                if (n < 0 && errno != EAGAIN) break;
            }
            close(c);
        });
    }
    ~FloodingDeafServer() {
        stop = true;
        thread.join();
        close(listener);
    }
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<size_t> sent{0};
    std::thread thread;
};

TEST(TcpClient, AnswersThatBackUpStopTheReading) {
    // Each received line is answered (a trigger), the server never reads the answers:
    // they wait in the client, and it takes no more until they leave, so neither its
    // memory nor what the server pushes grows without end.
    FloodingDeafServer server;
    TcpClient client;
    Aim(client, server.port);
    auto c = client.DataArrival.Connect([&](int32_t) {
        std::string chunk;
        client.GetData(chunk);
        client.SendData(std::string(chunk.size(), 'x'));
    });
    client.Connect();
    constexpr size_t kFar = 64u << 20;
    EXPECT_FALSE(PumpUntil([&] { return server.sent > kFar; }, 1500)) << server.sent;
    EXPECT_EQ(client.State(), state::kConnected);
}

// Waits in real time for `done` without running the loop: what should have left in the
// turns already run must reach the server by itself.
bool WithoutTurns(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// The answers of a received text (the triggers' commands) leave in the turn that read
// it, in the order they were given, together in one send, also when the handler then
// destroys the client.
TEST(TcpClient, AnswersToAReceivedTextLeaveInOrderWithinItsTurn) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed by the handler" : "kept");
        FakeServer server;
        server.Send("uno\r\ndue\r\ntre\r\n");
        server.Start();
        auto client = std::make_unique<TcpClient>();
        Aim(*client, server.Port());
        std::string taken, sent;
        int answered = 0; // received texts that were answered
        auto c = client->DataArrival.Connect([&](int32_t) {
            std::string chunk;
            client->GetData(chunk);
            taken += chunk;
            bool any = false;
            for (size_t e; (e = taken.find("\r\n")) != std::string::npos; taken.erase(0, e + 2)) {
                // Each answer in two parts: even a text of one line has more than one.
                client->SendData("visto " + taken.substr(0, e));
                client->SendData("\r\n");
                sent += "visto " + taken.substr(0, e) + "\r\n";
                any = true;
            }
            answered += any;
            if (destroy && sent.size() == std::string("visto uno\r\nvisto due\r\nvisto tre\r\n").size())
                client.reset();
        });
        const SendCount sends;
        client->Connect();
        ASSERT_TRUE(PumpUntil([&] { return !client || (taken.empty() && sent.find("tre") != std::string::npos); }));
        EXPECT_EQ(sent, "visto uno\r\nvisto due\r\nvisto tre\r\n");
        EXPECT_TRUE(WithoutTurns([&] { return server.Received() == sent; })) << server.Received();
        EXPECT_EQ(sends.Taken(), answered) << "one send for all the answers of each received text";
    }
}

TEST(TcpClient, OperationsOutOfStateRaiseTheRunTimeError) {
    auto expectWrongState = [](auto&& op, const char* what) {
        try {
            op();
            ADD_FAILURE() << what << " did not raise";
        } catch (const orv::RuntimeError& e) {
            EXPECT_EQ(e.Number(), orv::err::kWrongSocketState) << what;
            EXPECT_FALSE(e.Description().empty());
        }
    };
    FakeServer server;
    server.Pause(100).Close();
    server.Start();
    std::atomic<bool> release{false};
    HeldLookups held([&] { return release.load(); });
    TcpClient client;
    Recorder rec(client);
    Aim(client, server.Port());
    expectWrongState([&] { client.SendData("x"); }, "send while closed");

    client.Connect();
    ASSERT_EQ(client.State(), state::kResolvingHost);
    expectWrongState([&] { client.SendData("x"); }, "send while resolving");
    expectWrongState([&] { client.Connect(); }, "connect while an attempt is under way");
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return client.State() == state::kConnected; }));
    expectWrongState([&] { client.Connect(); }, "connect while connected");

    ASSERT_TRUE(PumpUntil([&] { return rec.closes > 0; }));
    expectWrongState([&] { client.SendData("x"); }, "send after the peer closed");
    client.Close();
    client.Close(); // closing twice is harmless

    client.SetRemotePort(0);
    try {
        client.Connect();
        ADD_FAILURE() << "port 0 accepted";
    } catch (const orv::RuntimeError& e) {
        EXPECT_EQ(e.Number(), orv::err::kInvalidProperty);
    }
    EXPECT_EQ(client.State(), state::kClosed);
}

TEST(TcpClient, ClientMayGoAwayAtAnyMoment) {
    {
        // Destroyed before its lookup result arrives: the late result is dropped. (The
        // lookup thread outlives this block, so the flag is shared, not borrowed.)
        auto release = std::make_shared<std::atomic<bool>>(false);
        HeldLookups held([release] { return release->load(); });
        {
            TcpClient early;
            Aim(early, 4000, "127.0.0.1");
            early.Connect();
        }
        *release = true;
        // The late result is the only work posted to the loop: run posted work until it
        // came, so what is tested is its arrival after the client went.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool arrived = false;
        while (!(arrived = orv::RunPosted()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(arrived);
    }

    // Closed and connected again before the first lookup answered: only the second counts.
    Session t;
    t.server.Send("uno").Pause(50).Close();
    t.Start();
    t.client.Close();
    t.client.Connect();
    ASSERT_TRUE(PumpUntil([&] { return t.rec.closes > 0; }));
    EXPECT_EQ(t.rec.connects, 1);
    EXPECT_EQ(t.rec.data, "uno");

    // Destroyed from inside its own DataArrival.
    FakeServer second;
    second.Send("due").Close();
    second.Start();
    auto owned = std::make_unique<TcpClient>();
    Aim(*owned, second.Port());
    bool arrived = false;
    auto c = owned->DataArrival.Connect([&](int32_t) {
        arrived = true;
        owned.reset();
    });
    owned->Connect();
    ASSERT_TRUE(PumpUntil([&] { return arrived; }));
    PumpTurns(20);
    EXPECT_EQ(owned, nullptr);
}

TEST(TcpClient, ErrorNumbersHaveDescriptions) {
    struct Case {
        int errnoValue;
        int32_t number;
    };
    const Case cases[] = {{ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {ECONNRESET, 10054},
                          {EPIPE, 10054},        {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051},
                          {EADDRINUSE, 10048},   {EACCES, 10013},       {ENOBUFS, 10055}};
    for (const Case& c : cases) {
        EXPECT_EQ(orv::net::SocketErrorFromErrno(c.errnoValue), c.number) << c.errnoValue;
        EXPECT_FALSE(orv::net::SocketErrorDescription(c.number).empty()) << c.number;
    }
    for (int32_t n : {sockerr::kHostNotFound, sockerr::kTryAgain, sockerr::kNoRecovery, sockerr::kNoData,
                      sockerr::kConnectionAborted})
        EXPECT_FALSE(orv::net::SocketErrorDescription(n).empty()) << n;
    // Anything unforeseen still maps to a described socket error.
    EXPECT_FALSE(orv::net::SocketErrorDescription(orv::net::SocketErrorFromErrno(EXDEV)).empty());
}

TEST(ServerSettings, HostAndPortComeFromThePerUserStore) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv-net-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
    EXPECT_EQ(orv::net::ServerHostSetting(), "localhost");
    EXPECT_EQ(orv::net::ServerPortSetting(), 4000);
    orv::sys::SaveSetting("Orvelant", "Server", "Host", "gioco.example");
    orv::sys::SaveSetting("Orvelant", "Server", "Port", "4001");
    EXPECT_EQ(orv::net::ServerHostSetting(), "gioco.example");
    EXPECT_EQ(orv::net::ServerPortSetting(), 4001);
    for (const char* bad : {"", "0", "65536", "40x", "-1", "abc"}) {
        orv::sys::SaveSetting("Orvelant", "Server", "Port", bad);
        EXPECT_EQ(orv::net::ServerPortSetting(), 4000) << bad;
    }
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(tmpl);
}

TEST(FakeServer, ScriptTextAndFailures) {
    FakeServer server;
    std::string error;
    EXPECT_FALSE(server.LoadScript("send ok\nbogus step\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos);

    Session t;
    ASSERT_TRUE(t.server.LoadScript("# login\nsend \\e[0;31mA\\xA7\\\\\\r\\n\npieces 2 abcde\nwaitline 200\nclose\n",
                                    error))
        << error;
    t.Start();
    // The client never sends a line: the wait gives up and the script reports it.
    ASSERT_TRUE(PumpUntil([&] { return t.server.Finished() && t.rec.closes > 0; }));
    EXPECT_EQ(t.rec.data, "\x1B[0;31mA\xA7\\\r\nabcde");
    EXPECT_EQ(t.server.Failure(), "timed out waiting for a line");
}

} // namespace

TEST(ReceiveBuffer, GrowingKeepsTheBytesAndMovingLeavesNothingBehind) {
    using orv::net::ReceiveBuffer;
    ReceiveBuffer b;
    std::string expected;
    // Reads of every size around the growth, each taking part of the room it asked for.
    for (size_t n : {1, 7, 16, 100, 4096, 65536, 3}) {
        const size_t k = n > 1 ? n - 1 : 1;
        char* room = b.Room(n);
        for (size_t i = 0; i < k; ++i) {
            room[i] = static_cast<char>('a' + expected.size() % 26);
            expected += room[i];
        }
        b.Taken(k);
        ASSERT_EQ(std::string(b.data(), b.size()), expected) << "after a read of " << n;
    }
    ReceiveBuffer moved = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.capacity(), 0u);
    EXPECT_EQ(std::string(moved.data(), moved.size()), expected);
    const size_t room = moved.capacity();
    moved.clear();
    moved.Room(16);
    EXPECT_EQ(moved.capacity(), room) << "a cleared buffer keeps its storage";
}
