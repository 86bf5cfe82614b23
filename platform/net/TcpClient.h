#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Loop.h"
#include "platform/net/WipingBuffer.h"

namespace orv::net {

// The socket's states, in the familiar numbering.
namespace state {
constexpr int16_t kClosed = 0;
constexpr int16_t kPending = 3;
constexpr int16_t kResolvingHost = 4;
constexpr int16_t kHostResolved = 5;
constexpr int16_t kConnecting = 6;
constexpr int16_t kConnected = 7;
constexpr int16_t kClosing = 8; // the peer closed; Close() finishes it
constexpr int16_t kError = 9;   // only while the Error event is being raised
} // namespace state

// Received bytes, one character per byte. It grows without filling the new places:
// each read writes those it takes.
class ReceiveBuffer {
  public:
    ReceiveBuffer() = default;
    ReceiveBuffer(ReceiveBuffer&& o) noexcept { swap(o); }
    ReceiveBuffer& operator=(ReceiveBuffer&& o) noexcept {
        ReceiveBuffer(std::move(o)).swap(*this);
        return *this;
    }

    const char* data() const { return mData.get(); }
    size_t size() const { return mSize; }
    size_t capacity() const { return mCapacity; }
    bool empty() const { return mSize == 0; }
    void clear() { mSize = 0; }
    // Room for n more bytes after the last; Taken(k) adds the first k of them.
    char* Room(size_t n);
    void Taken(size_t k) { mSize += k; }
    void swap(ReceiveBuffer& o) noexcept {
        std::swap(mData, o.mData);
        std::swap(mSize, o.mSize);
        std::swap(mCapacity, o.mCapacity);
    }

  private:
    std::unique_ptr<char[]> mData;
    size_t mSize = 0, mCapacity = 0;
};

// The classic socket error numbers the Error event carries.
namespace sockerr {
constexpr int32_t kPermissionDenied = 10013;
constexpr int32_t kInvalidArgument = 10022;
constexpr int32_t kTooManySockets = 10024;
constexpr int32_t kFamilyNotSupported = 10047;
constexpr int32_t kAddressInUse = 10048;
constexpr int32_t kAddressNotAvailable = 10049;
constexpr int32_t kNetworkDown = 10050;
constexpr int32_t kNetworkUnreachable = 10051;
constexpr int32_t kConnectionAborted = 10053;
constexpr int32_t kConnectionReset = 10054;
constexpr int32_t kNoBufferSpace = 10055;
constexpr int32_t kNotConnected = 10057;
constexpr int32_t kShutDown = 10058;
constexpr int32_t kTimedOut = 10060;
constexpr int32_t kConnectionRefused = 10061;
constexpr int32_t kHostDown = 10064;
constexpr int32_t kHostUnreachable = 10065;
constexpr int32_t kHostNotFound = 11001;
constexpr int32_t kTryAgain = 11002;
constexpr int32_t kNoRecovery = 11003;
constexpr int32_t kNoData = 11004;
} // namespace sockerr

// A readable English description of a socket error number ("" when unknown).
std::string SocketErrorDescription(int32_t number);
// The socket error number for a system errno value.
int32_t SocketErrorFromErrno(int e);

// A non-blocking TCP client driven by the event loop (a poller of Loop.h). Names are
// resolved on a thread of their own and the result is delivered on the loop's thread,
// so a slow lookup never freezes the windows. Every event is raised on the loop's
// thread from inside PumpEvents/DoEvents; a handler may destroy the client.
//
// Life: Connect() from closed goes 4 (resolving) -> 5 -> 6 (connecting) -> 7, raising
// Connected. The peer closing raises DataArrival for what was still in flight, then
// Closed once, leaving state 8 until Close(). Any failure raises Error(number,
// description) and leaves the client closed (0). Close() from any state returns to 0.
// Operations that do not fit the state raise RuntimeError 40006.
class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    const std::string& RemoteHost() const { return host_; }
    void SetRemoteHost(const std::string& host) { host_ = host; }
    int32_t RemotePort() const { return port_; }
    void SetRemotePort(int32_t port) { port_ = port; }

    // From closed only (a port outside 1-65535 raises run-time error 380).
    void Connect();
    void Close();
    // Connected only; each character goes out as one byte. Sent at once, except from
    // inside DataArrival: what its handlers send (the answers of triggers) goes out
    // together as soon as they return.
    void SendData(const std::string& data);
    // All received bytes not yet taken, one character per byte.
    void GetData(std::string& data);
    // The same without a copy: `data` is swapped in, its storage kept for the next reads.
    void GetData(ReceiveBuffer& data);
    int32_t BytesReceived() const { return static_cast<int32_t>(in_.size()); }
    int16_t State() const { return state_; }

    Event<int32_t> DataArrival; // bytes waiting in total
    Event<> Connected;          // the connection is made
    Event<> Closed;             // the peer closed the connection
    Event<int32_t, std::string> Error;

    // For tests: runs on the resolving thread before each lookup (to hold it up).
    static void SetResolveHook(std::function<void(const std::string& host)> hook);
    // For tests: the numeric addresses a name stands for, in order, instead of the
    // resolver's answer (none: the resolver is asked).
    static void SetAddressHook(std::function<std::vector<std::string>(const std::string& host)> hook);

private:
    struct Address;
    struct Lookup;
    static void AddAddresses(const std::string& host, int32_t port, int flags, Lookup& result);
    void StartLookup(uint64_t attempt);
    bool Poll();
    short WantedEvents() const;
    void Resolved(const Lookup& lookup);
    void TryNextAddress(int32_t lastError);
    void FinishConnect();
    bool ReadAvailable();
    bool Deliver();
    int32_t Flush();
    void FlushOrHoldError();
    void Fail(int32_t number);
    void ReleaseSocket();

    std::string host_;
    int32_t port_ = 0;
    int16_t state_ = state::kClosed;
    int fd_ = -1;
    uint64_t attempt_ = 0; // a lookup result for an older attempt is dropped
    std::vector<Address> addresses_;
    size_t nextAddress_ = 0;
    ReceiveBuffer in_;
    WipingBuffer out_;
    int delivering_ = 0; // DataArrival handlers running (a nested loop may raise it again)
    int32_t pendingError_ = 0;
    bool peerClosed_ = false;
    std::shared_ptr<bool> alive_;
    PollerId poller_ = 0;
};

} // namespace orv::net
