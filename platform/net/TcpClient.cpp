#include "platform/net/TcpClient.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"

namespace orv::net {

namespace {

// Per loop turn, so a flood cannot starve the windows; and held unread at most.
constexpr size_t kReadPerTurn = 256 * 1024;
constexpr size_t kReadChunk = 65536; // asked of each recv
constexpr size_t kReceiveLimit = 8 * 1024 * 1024;
// Answers waiting to leave, past which nothing more is read: a server that sends
// without reading holds its own text back instead of filling the client's memory.
constexpr size_t kSendBacklogLimit = 8 * 1024 * 1024;

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& resolveHook() {
    static std::function<void(const std::string&)> h;
    return h;
}
std::function<std::vector<std::string>(const std::string&)>& addressHook() {
    static std::function<std::vector<std::string>(const std::string&)> h;
    return h;
}

int32_t LookupError(int rc, int savedErrno) {
    switch (rc) {
    case EAI_NONAME: return sockerr::kHostNotFound;
#ifdef EAI_NODATA
    case EAI_NODATA: return sockerr::kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return sockerr::kNoData;
#endif
    case EAI_AGAIN: return sockerr::kTryAgain;
    case EAI_MEMORY: return sockerr::kNoBufferSpace;
    case EAI_SYSTEM: return SocketErrorFromErrno(savedErrno);
    default: return sockerr::kNoRecovery;
    }
}

// Names under the reserved "invalid" domain never exist: answer without asking anyone.
bool IsReservedInvalidName(std::string host) {
    if (!host.empty() && host.back() == '.') host.pop_back();
    host = LCase(host);
    return host == "invalid" || (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

} // namespace

struct TcpClient::Address {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = AF_UNSPEC;
};

struct TcpClient::Lookup {
    int32_t error = 0;
    std::vector<Address> addresses;
};

// Appends the addresses the resolver gives for `host`; a failure sets the error.
void TcpClient::AddAddresses(const std::string& host, int32_t port, int flags, Lookup& result) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    int saved = errno;
    if (rc != 0) {
        result.error = LookupError(rc, saved);
        return;
    }
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address ad;
        std::memcpy(&ad.addr, a->ai_addr, a->ai_addrlen);
        ad.len = a->ai_addrlen;
        ad.family = a->ai_family;
        result.addresses.push_back(ad);
    }
    freeaddrinfo(list);
}

std::string SocketErrorDescription(int32_t number) {
    switch (number) {
    case sockerr::kPermissionDenied: return "Permission denied";
    case sockerr::kInvalidArgument: return "Invalid argument";
    case sockerr::kTooManySockets: return "Too many open sockets";
    case sockerr::kFamilyNotSupported: return "Address family not supported";
    case sockerr::kAddressInUse: return "Address already in use";
    case sockerr::kAddressNotAvailable: return "Address not available";
    case sockerr::kNetworkDown: return "Network is down";
    case sockerr::kNetworkUnreachable: return "Network is unreachable";
    case sockerr::kConnectionAborted: return "Connection aborted";
    case sockerr::kConnectionReset: return "Connection reset by peer";
    case sockerr::kNoBufferSpace: return "No buffer space available";
    case sockerr::kNotConnected: return "Socket is not connected";
    case sockerr::kShutDown: return "Cannot send after the socket was shut down";
    case sockerr::kTimedOut: return "Connection timed out";
    case sockerr::kConnectionRefused: return "Connection refused";
    case sockerr::kHostDown: return "Host is down";
    case sockerr::kHostUnreachable: return "Host unreachable";
    case sockerr::kHostNotFound: return "Host not found";
    case sockerr::kTryAgain: return "Host not found or server failure; try again later";
    case sockerr::kNoRecovery: return "Name lookup failed";
    case sockerr::kNoData: return "The host name has no address";
    default: return {};
    }
}

int32_t SocketErrorFromErrno(int e) {
    switch (e) {
    case ECONNREFUSED: return sockerr::kConnectionRefused;
    case ETIMEDOUT: return sockerr::kTimedOut;
    case ECONNRESET:
    case EPIPE: return sockerr::kConnectionReset;
    case EHOSTUNREACH: return sockerr::kHostUnreachable;
    case ENETUNREACH: return sockerr::kNetworkUnreachable;
    case ENETDOWN: return sockerr::kNetworkDown;
    case EHOSTDOWN: return sockerr::kHostDown;
    case ECONNABORTED: return sockerr::kConnectionAborted;
    case EADDRINUSE: return sockerr::kAddressInUse;
    case EADDRNOTAVAIL: return sockerr::kAddressNotAvailable;
    case EACCES:
    case EPERM: return sockerr::kPermissionDenied;
    case ENOBUFS:
    case ENOMEM: return sockerr::kNoBufferSpace;
    case EMFILE:
    case ENFILE: return sockerr::kTooManySockets;
    case EAFNOSUPPORT: return sockerr::kFamilyNotSupported;
    case ENOTCONN: return sockerr::kNotConnected;
    case ESHUTDOWN: return sockerr::kShutDown;
    case EINVAL: return sockerr::kInvalidArgument;
    default: return sockerr::kConnectionAborted;
    }
}

TcpClient::TcpClient() : alive_(std::make_shared<bool>(true)) {
    poller_ = AddPoller([this, alive = alive_] { return *alive && Poll(); },
                        [this, alive = alive_] { return *alive ? PollerWait{fd_, WantedEvents()} : PollerWait{}; });
}

TcpClient::~TcpClient() {
    *alive_ = false;
    RemovePoller(poller_);
    // A handler may send its answers and then destroy the client: they still go.
    if (fd_ >= 0 && state_ == state::kConnected) Flush();
    ReleaseSocket();
}

void TcpClient::SetResolveHook(std::function<void(const std::string& host)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    resolveHook() = std::move(hook);
}

void TcpClient::SetAddressHook(std::function<std::vector<std::string>(const std::string& host)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    addressHook() = std::move(hook);
}

void TcpClient::Connect() {
    if (state_ != state::kClosed && state_ != state::kError) Raise(err::kWrongSocketState);
    if (port_ < 1 || port_ > 65535) Raise(err::kInvalidProperty);
    ReleaseSocket();
    in_.clear();
    out_.Clear();
    pendingError_ = 0;
    peerClosed_ = false;
    addresses_.clear();
    nextAddress_ = 0;
    state_ = state::kResolvingHost;
    const uint64_t attempt = ++attempt_;
    try {
        StartLookup(attempt);
    } catch (const std::system_error&) {
        state_ = state::kClosed;
        Raise(err::kOutOfMemory);
    }
}

void TcpClient::StartLookup(uint64_t attempt) {
    std::thread([host = host_, port = port_, attempt, this, alive = alive_] {
        std::function<void(const std::string&)> hook;
        std::function<std::vector<std::string>(const std::string&)> stands;
        {
            std::lock_guard<std::mutex> lock(hookMutex());
            hook = resolveHook();
            stands = addressHook();
        }
        if (hook) hook(host);
        Lookup result;
        const std::vector<std::string> numeric = stands ? stands(host) : std::vector<std::string>{};
        if (!numeric.empty()) {
            for (const std::string& n : numeric) AddAddresses(n, port, AI_NUMERICHOST, result);
        } else if (host.empty() || IsReservedInvalidName(host)) {
            result.error = sockerr::kHostNotFound;
        } else {
            AddAddresses(host, port, 0, result);
        }
        if (result.error == 0 && result.addresses.empty()) result.error = sockerr::kNoData;
        // `alive` is only read on the loop's thread; this thread merely carries it.
        PostToLoop([this, alive, attempt, result = std::move(result)] {
            if (*alive && attempt == attempt_ && state_ == state::kResolvingHost) Resolved(result);
        });
    }).detach();
}

void TcpClient::Resolved(const Lookup& lookup) {
    if (lookup.error != 0) {
        Fail(lookup.error);
        return;
    }
    state_ = state::kHostResolved;
    addresses_ = lookup.addresses;
    nextAddress_ = 0;
    TryNextAddress(sockerr::kHostNotFound);
}

// Tries the remaining addresses in the resolver's order; the last failure is reported.
void TcpClient::TryNextAddress(int32_t lastError) {
    while (nextAddress_ < addresses_.size()) {
        const Address& a = addresses_[nextAddress_++];
        fd_ = socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            lastError = SocketErrorFromErrno(errno);
            continue;
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); // typed lines go out at once
        // With addresses still to try, an address that never answers gives way after
        // one repeated request (a few seconds) instead of the system's two minutes;
        // the last one keeps the system's patience.
        if (nextAddress_ < addresses_.size()) setsockopt(fd_, IPPROTO_TCP, TCP_SYNCNT, &one, sizeof one);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0) {
            state_ = state::kConnecting;
            FinishConnect();
            return;
        }
        if (errno == EINPROGRESS || errno == EINTR) {
            state_ = state::kConnecting;
            return;
        }
        lastError = SocketErrorFromErrno(errno);
        ReleaseSocket();
    }
    Fail(lastError);
}

void TcpClient::FinishConnect() {
    state_ = state::kConnected;
    Connected();
}

bool TcpClient::Poll() {
    auto alive = alive_;
    if (pendingError_ != 0 && (state_ == state::kConnected || state_ == state::kClosing)) {
        // The server went away (a send failed, or it aborted as it connected): what it
        // sent before is still to be read, and shows before the failure is told.
        if (state_ == state::kConnected && fd_ >= 0) {
            const size_t before = in_.size();
            if (!ReadAvailable()) return true; // failed and reported
            if (in_.size() > before) {
                Deliver();
                return true; // the failure waits for a turn that finds nothing more
            }
        }
        if (*alive && pendingError_ != 0) Fail(pendingError_);
        return true;
    }
    if (fd_ < 0) return false;
    const short wanted = WantedEvents();
    if (wanted == 0) return false;
    const bool reading = wanted & POLLIN;
    pollfd p{fd_, wanted, 0};
    if (poll(&p, 1, 0) <= 0 || p.revents == 0) return false;

    if (state_ == state::kConnecting) {
        int e = 0;
        socklen_t len = sizeof e;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &e, &len) != 0) e = errno;
        if (e == 0) {
            FinishConnect();
        } else if (e == ECONNRESET) {
            // Taken and aborted at once (a server that says why it turns the player
            // away): connected, and its text is read before the reset is told.
            pendingError_ = sockerr::kConnectionReset;
            FinishConnect();
        } else {
            ReleaseSocket();
            TryNextAddress(SocketErrorFromErrno(e));
        }
        return true;
    }
    if (state_ != state::kConnected) return false;
    if (!out_.Empty()) {
        if (int32_t e = Flush()) {
            Fail(e);
            return true;
        }
    }
    if (!reading || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    size_t before = in_.size();
    if (!ReadAvailable()) return true; // failed and reported
    if (in_.size() > before && !Deliver()) return true;
    if (peerClosed_ && state_ == state::kConnected) {
        state_ = state::kClosing;
        ReleaseSocket();
        Closed();
    }
    return true;
}

// Raises DataArrival for what was read; false when a handler destroyed the client.
bool TcpClient::Deliver() {
    auto alive = alive_;
    // Its handlers' sends wait until they return: one send for all the answers.
    struct Delivering {
        TcpClient& c;
        const std::shared_ptr<bool>& alive;
        ~Delivering() {
            if (*alive) --c.delivering_;
        }
    } delivering{*this, alive};
    ++delivering_;
    DataArrival(static_cast<int32_t>(in_.size()));
    if (!*alive) return false;
    if (state_ == state::kConnected) FlushOrHoldError();
    return true;
}

// What the socket is watched for: a connect finishing, room for queued output, received
// bytes (past either limit, they wait in the kernel until the owner takes some or the
// answers leave). 0: nothing.
short TcpClient::WantedEvents() const {
    if (fd_ < 0) return 0;
    short events = state_ == state::kConnecting || !out_.Empty() ? POLLOUT : 0;
    if (state_ == state::kConnected && in_.size() < kReceiveLimit && out_.Size() < kSendBacklogLimit)
        events |= POLLIN;
    return events;
}

// Reads what the kernel holds, within this turn's share; false when a failure was reported.
bool TcpClient::ReadAvailable() {
    size_t taken = 0;
    while (taken < kReadPerTurn && in_.size() < kReceiveLimit) {
        // Straight into the received bytes, which the owner lends back once taken.
        ssize_t n = recv(fd_, in_.Room(kReadChunk), kReadChunk, MSG_DONTWAIT);
        if (n > 0) {
            in_.Taken(static_cast<size_t>(n));
            taken += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            peerClosed_ = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        int32_t e = SocketErrorFromErrno(errno);
        if (!in_.empty()) {
            pendingError_ = e; // deliver what came before the failure first
            break;
        }
        Fail(e);
        return false;
    }
    return true;
}

// Sends what the kernel takes now; the rest waits for the next turn. 0 or an error number.
int32_t TcpClient::Flush() {
    while (!out_.Empty()) {
        ssize_t n = send(fd_, out_.Data(), out_.Size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            out_.Consume(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return SocketErrorFromErrno(n < 0 ? errno : EPIPE);
    }
    return 0;
}

void TcpClient::SendData(const std::string& data) {
    if (state_ != state::kConnected) Raise(err::kWrongSocketState);
    out_.Append(data);
    if (delivering_ == 0) FlushOrHoldError();
}

// A failure is reported from the loop, not from inside the caller's send.
void TcpClient::FlushOrHoldError() {
    if (int32_t e = Flush(); e != 0 && pendingError_ == 0) pendingError_ = e;
}

void TcpClient::GetData(std::string& data) {
    if (in_.empty())
        data.clear();
    else
        data.assign(in_.data(), in_.size());
    in_.clear();
}

char* ReceiveBuffer::Room(size_t n) {
    if (n > mCapacity - mSize) {
        const size_t capacity = std::max(mCapacity * 2, mSize + n);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (mSize != 0) std::memcpy(grown.get(), mData.get(), mSize);
        mData = std::move(grown);
        mCapacity = capacity;
    }
    return mData.get() + mSize;
}

void TcpClient::GetData(ReceiveBuffer& data) {
    data.swap(in_);
    in_.clear();
}

void TcpClient::Close() {
    if (fd_ >= 0 && state_ == state::kConnected) Flush(); // best effort for what is queued
    ReleaseSocket();
    ++attempt_; // a lookup still under way is dropped
    state_ = state::kClosed;
    in_.clear();
    out_.Release();
    pendingError_ = 0;
    peerClosed_ = false;
    addresses_.clear();
}

void TcpClient::Fail(int32_t number) {
    ReleaseSocket();
    out_.Release();
    pendingError_ = 0;
    state_ = state::kError;
    ++attempt_;
    auto alive = alive_;
    Error(number, SocketErrorDescription(number));
    // The socket is gone: unless a handler already started again, it reads closed.
    if (*alive && state_ == state::kError) state_ = state::kClosed;
}

void TcpClient::ReleaseSocket() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

} // namespace orv::net
