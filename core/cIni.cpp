/*
 * Holds named values read from a settings file in the program folder, looks them up without regard
 * to case, and writes them back in order. CaricaFile records the path and takes in each line
 * holding '='. SalvaFile writes every entry back as "name = value". It refuses when no file was
 * loaded or the file could not be read. Failures in AggiungiRiga and SalvaFile go to the shared
 * reporter under "cIni".
 */
#include "core/cIni.h"

#include "core/Files.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"

namespace orv {

cIni::cIni() : errObj_(InitErrObj()) {}
cIni::~cIni() = default;

void cIni::Store(const std::string& name, const Variant& value) {
    std::string folded = UCase(name);
    if (auto it = index_.find(folded); it != index_.end()) {
        // A name stored again loses its old place: the new entry goes at the end, so the saved
        // file lists it last.
        entries_.erase(it->second);
        index_.erase(it);
    }
    entries_.push_back({name, value});
    index_.emplace(std::move(folded), std::prev(entries_.end()));
}

void cIni::AddInfo(const std::string& Nome, const Variant& Valore) {
    try {
        Store(Nome, Valore);
    } catch (...) {
        // Ignored, as the store's callers expect.
    }
}

void cIni::RemoveInfo(const std::string& Nome) {
    if (auto it = index_.find(UCase(Nome)); it != index_.end()) {
        entries_.erase(it->second);
        index_.erase(it);
    }
}

void cIni::AggiungiRiga(const std::string& line) {
    Guard(errObj_, "cIni", [&] {
        std::string key;
        std::string value = ScindiRiga(line, key);
        if (!key.empty()) Store(key, Variant(value));
    });
}

void cIni::CaricaFile(const std::string& Name) {
    path_ = ProgramPath(Name).string();
    // Cleared first, so a table reloaded from a readable file can be saved again.
    unread_ = false;
    std::string bytes;
    try {
        bytes = ReadWholeFile(path_);
    } catch (const RuntimeError& e) {
        // A file that is there but could not be read is not saved over with what this
        // table holds of it.
        unread_ = e.Number() != err::kFileNotFound;
        return;
    } catch (...) {
        unread_ = true;
        return;
    }
    for (const std::string& raw : SplitLines(bytes)) {
        std::string line = Trim(raw);
        // Lines with no '=' are skipped, and a line whose key comes back empty stores nothing.
        if (line.find('=') != std::string::npos) AggiungiRiga(line);
    }
}

void cIni::SalvaFile() {
    Guard(errObj_, "cIni", [&] {
        // Raise stops the guarded body, so the file on disk stays untouched and the failure is
        // reported.
        if (path_.empty()) Raise(err::kBadFileName);
        if (unread_) Raise(err::kPathFileAccess);
        std::string out;
        for (const Entry& e : entries_)
            out += e.Name + " = " + e.Value.ToText() + "\r\n";
        WriteFileReplacing(path_, out);
    });
}

Variant cIni::RetrInfo(const std::string& Key, const Variant& Default) const {
    auto it = index_.find(UCase(Key));
    return it == index_.end() ? Default : it->second->Value;
}

} // namespace orv
