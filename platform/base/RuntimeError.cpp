/*
 * Maps run-time error numbers to their standard descriptions and builds the RuntimeError that
 * Raise throws; ErrorNumberOf turns a caught exception back into a number, which Guarded hands to
 * its report callback.
 */
#include "platform/base/RuntimeError.h"

#include <new>
#include <stdexcept>

namespace orv {

// An unknown number yields an empty string, so an error built from it without its own text has an
// empty what().
std::string ErrorDescription(int32_t number) {
    switch (number) {
    case err::kReturnWithoutGosub: return "Return without GoSub";
    case err::kInvalidCall: return "Invalid procedure call or argument";
    case err::kOverflow: return "Overflow";
    case err::kOutOfMemory: return "Out of memory";
    case err::kSubscript: return "Subscript out of range";
    case err::kDivisionByZero: return "Division by zero";
    case err::kTypeMismatch: return "Type mismatch";
    case err::kBadFileName: return "Bad file name or number";
    case err::kFileNotFound: return "File not found";
    case err::kBadFileMode: return "Bad file mode";
    case err::kFileAlreadyOpen: return "File already open";
    case err::kDeviceIo: return "Device I/O error";
    case err::kFileExists: return "File already exists";
    case err::kDiskFull: return "Disk full";
    case err::kInputPastEnd: return "Input past end of file";
    case err::kPermissionDenied: return "Permission denied";
    case err::kPathFileAccess: return "Path/File access error";
    case err::kPathNotFound: return "Path not found";
    case err::kInvalidProperty: return "Invalid property value";
    case err::kObjectRequired: return "Object required";
    case err::kWrongSocketState: return "Wrong protocol or connection state for the requested transaction or request";
    default: return {};
    }
}

// An empty description takes the number's standard text, so Raise(err::kOverflow) reports
// "Overflow".
RuntimeError::RuntimeError(int32_t number, std::string description)
    : number_(number), description_(description.empty() ? ErrorDescription(number) : std::move(description)) {}

void Raise(int32_t number, const std::string& description) { throw RuntimeError(number, description); }

// Checks run from most specific: a RuntimeError keeps its number, std::out_of_range gives 9, and
// any exception matched by none of them gives 5.
int32_t ErrorNumberOf(const std::exception& e) {
    if (auto* r = dynamic_cast<const RuntimeError*>(&e)) return r->Number();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return err::kOutOfMemory;
    if (dynamic_cast<const std::out_of_range*>(&e)) return err::kSubscript;
    if (dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::range_error*>(&e))
        return err::kOverflow;
    return err::kInvalidCall;
}

} // namespace orv
