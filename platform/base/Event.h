#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace orv {

// A typed event: the owner raises it synchronously; receivers connect handlers and
// keep the Connection, which disconnects when it goes. Handlers may connect,
// disconnect or destroy the event's owner while it is being raised.
template <class... Args>
class Event {
    struct Slot {
        std::function<void(Args...)> fn;
        bool alive = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

public:
    class Connection {
    public:
        Connection() = default;
        explicit Connection(std::weak_ptr<Slot> s) : slot_(std::move(s)) {}
        Connection(Connection&& o) noexcept = default;
        Connection& operator=(Connection&& o) noexcept {
            if (this != &o) {
                Disconnect();
                slot_ = std::move(o.slot_);
            }
            return *this;
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection() { Disconnect(); }
        void Disconnect() {
            if (auto s = slot_.lock()) s->alive = false;
            slot_.reset();
        }
        bool Connected() const {
            auto s = slot_.lock();
            return s && s->alive;
        }

    private:
        std::weak_ptr<Slot> slot_;
    };

    Event() : slots_(std::make_shared<Slots>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        auto s = std::make_shared<Slot>();
        s->fn = std::move(fn);
        Prune();
        slots_->push_back(s);
        return Connection(s);
    }

    // Raises to the handlers connected when the call began, in connection order.
    // The slot list is held for the call, so the owner may be destroyed meanwhile.
    void operator()(Args... args) const {
        auto keep = slots_;
        Slots snapshot = *keep;
        for (auto& s : snapshot)
            if (s->alive) s->fn(args...);
    }

    bool HasHandlers() const {
        for (auto& s : *slots_)
            if (s->alive) return true;
        return false;
    }

private:
    void Prune() {
        std::erase_if(*slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
    }
    std::shared_ptr<Slots> slots_;
};

} // namespace orv
