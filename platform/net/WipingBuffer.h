#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/sys/Sys.h"

namespace orv::net {

// Bytes waiting to be sent, taken from the front. They may hold a password, so every
// byte the buffer lets go is overwritten first: bytes taken or cleared, the tail left
// behind when the rest moves to the front, and the whole storage before it is freed.
template <class Alloc = std::allocator<char>>
class BasicWipingBuffer {
public:
    BasicWipingBuffer() = default;
    explicit BasicWipingBuffer(const Alloc& alloc) : alloc_(alloc) {}
    ~BasicWipingBuffer() { Release(); }
    BasicWipingBuffer(const BasicWipingBuffer&) = delete;
    BasicWipingBuffer& operator=(const BasicWipingBuffer&) = delete;

    const char* Data() const { return data_ + begin_; }
    size_t Size() const { return end_ - begin_; }
    bool Empty() const { return begin_ == end_; }

    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        if (cap_ - end_ < bytes.size()) MakeRoom(bytes.size());
        std::memcpy(data_ + end_, bytes.data(), bytes.size());
        end_ += bytes.size();
    }

    // Lets the first `n` bytes go (all of them when there are fewer).
    void Consume(size_t n) {
        n = std::min(n, Size());
        if (n == 0) return;
        sys::Wipe(data_ + begin_, n);
        begin_ += n;
        if (begin_ == end_) begin_ = end_ = 0;
    }

    void Clear() { Consume(Size()); }

    // Clears and gives the storage back.
    void Release() {
        if (!data_) return;
        sys::Wipe(data_, cap_);
        std::allocator_traits<Alloc>::deallocate(alloc_, data_, cap_);
        data_ = nullptr;
        cap_ = begin_ = end_ = 0;
    }

private:
    void MakeRoom(size_t more) {
        const size_t size = Size();
        if (size + more <= cap_) {
            // The waiting bytes move to the front; where they stood is wiped.
            std::memmove(data_, data_ + begin_, size);
            sys::Wipe(data_ + size, end_ - size);
            begin_ = 0;
            end_ = size;
            return;
        }
        const size_t cap = std::max({cap_ * 2, size + more, size_t{256}});
        char* data = std::allocator_traits<Alloc>::allocate(alloc_, cap);
        if (size) std::memcpy(data, data_ + begin_, size);
        Release();
        data_ = data;
        cap_ = cap;
        end_ = size;
    }

    [[no_unique_address]] Alloc alloc_{};
    char* data_ = nullptr;
    size_t cap_ = 0, begin_ = 0, end_ = 0;
};

using WipingBuffer = BasicWipingBuffer<>;

} // namespace orv::net
