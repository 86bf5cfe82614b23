#pragma once
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Variant.h"

namespace orv {

class cErrors;

// The configuration store: key = value pairs in insertion order, loaded from a text
// file in the program folder and written back to it. Keys compare without regard to
// case; the letter case last given is the one written.
class cIni {
  public:
    cIni();
    ~cIni();

    void SalvaFile();
    // An existing key is removed first: it moves to the end with the case given now.
    void AddInfo(const std::string& Nome, const Variant& Valore);
    void RemoveInfo(const std::string& Nome);
    // Loads program folder + "\" + Name; a missing or unreadable file loads what it can,
    // silently. A file that exists but could not be read is not saved over: SalvaFile
    // then fails with 75.
    void CaricaFile(const std::string& Name);
    Variant RetrInfo(const std::string& Key, const Variant& Default = Variant(0)) const;
    // The last CaricaFile found the file but could not read it.
    bool Unread() const { return unread_; }

  private:
    struct Entry {
        std::string Name;
        Variant Value;
    };
    void AggiungiRiga(const std::string& line);
    void Store(const std::string& name, const Variant& value);

    std::shared_ptr<cErrors> errObj_;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::string path_;
    bool unread_ = false;
};

} // namespace orv
