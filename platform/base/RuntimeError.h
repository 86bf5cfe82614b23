#pragma once
#include <cstdint>
#include <exception>
#include <string>

namespace orv {

// The classic run-time error numbers the system reports and expects.
namespace err {
constexpr int32_t kReturnWithoutGosub = 3;
constexpr int32_t kInvalidCall = 5;     // invalid procedure call or argument
constexpr int32_t kOverflow = 6;
constexpr int32_t kOutOfMemory = 7;
constexpr int32_t kSubscript = 9;       // subscript out of range
constexpr int32_t kDivisionByZero = 11;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kBadFileName = 52;
constexpr int32_t kFileNotFound = 53;
constexpr int32_t kBadFileMode = 54;
constexpr int32_t kFileAlreadyOpen = 55;
constexpr int32_t kDeviceIo = 57;
constexpr int32_t kFileExists = 58;
constexpr int32_t kInputPastEnd = 62;
constexpr int32_t kDiskFull = 61;
constexpr int32_t kPermissionDenied = 70;
constexpr int32_t kPathFileAccess = 75;
constexpr int32_t kPathNotFound = 76;
constexpr int32_t kObjectRequired = 424;
constexpr int32_t kInvalidProperty = 380;
// The socket's "wrong protocol or connection state for the requested transaction".
constexpr int32_t kWrongSocketState = 40006;
} // namespace err

// The readable description of a run-time error number ("" when unknown).
std::string ErrorDescription(int32_t number);

// A run-time failure: the number and description a guarded routine reports.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int32_t number, std::string description = {});
    int32_t Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    int32_t number_;
    std::string description_;
};

[[noreturn]] void Raise(int32_t number, const std::string& description = {});

// The number a caught exception stands for: its own for a RuntimeError, 7 for
// memory exhaustion, 6 for range and overflow errors, 5 for anything else.
int32_t ErrorNumberOf(const std::exception& e);

// Runs `body`; on any failure calls `report(number)` and returns false.
// The one shape of every guarded routine: stop, report, let the caller go on.
template <class Body, class Report>
bool Guarded(Body&& body, Report&& report) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        report(ErrorNumberOf(e));
    } catch (...) {
        report(err::kInvalidCall);
    }
    return false;
}

} // namespace orv
