#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class cErrors;

// One list of one login profile: its aliases (name, commands, key combination) or its
// triggers (text to look for, commands), read from and written to alias.txt or
// trigger.txt, which hold one section per profile.
class cAlias {
  public:
    cAlias();
    ~cAlias();
    cAlias(const cAlias&) = delete;
    cAlias& operator=(const cAlias&) = delete;

    // -1 loads the profile selected at run time.
    void LoadAliases(int16_t Profile);
    void LoadTriggers(int16_t Profile);
    // Rewrites the list file: this list as the section of the stored selected profile,
    // every other profile's section copied from the file.
    void Save();
    void Add(const std::string& Azione, const std::string& Comando);
    void Remove(int16_t Index);

    int16_t Count() const { return static_cast<int16_t>(mTable.size()); }
    // "aliases", "triggers", or "" before the first load.
    std::string Mode() const;
    std::string Azione(int16_t Index) const;
    // Azione without a copy or a guard, for the trigger loop; empty outside 1 to Count.
    // Valid until the list changes.
    std::string_view AzioneText(int16_t Index) const {
        return Index >= 1 && Index <= Count() ? std::string_view(mTable[static_cast<size_t>(Index - 1)].Azione)
                                              : std::string_view();
    }
    void SetAzione(int16_t Index, const std::string& Value);
    // Changes whenever an Azione text may have changed (a load, an addition, a removal).
    uint64_t Version() const { return mVersion; }
    std::string Comando(int16_t Index) const;
    // On an alias list a value holding the separator also sets the combination.
    void SetComando(int16_t Index, const std::string& Value);
    std::string Combo(int16_t Index) const;

    // The stored-string separator (cp1252 section sign).
    static constexpr char kSeparator = '\xA7';

  private:
    struct Entry {
        std::string Azione, Comando, Combo;
    };
    std::string ListFileName() const;
    // From `content` when given, else from the list file.
    void LoadSection(int16_t Profile, const std::string* content = nullptr);
    std::string SplitKeyValue(const std::string& Line, std::string& Key) const;
    template <class Lines> void ReadEntries(Lines& file, int32_t EntryCount);
    // Raises 9 outside 1 to Count.
    const Entry& At(int16_t Index) const;
    Entry& At(int16_t Index) { return const_cast<Entry&>(static_cast<const cAlias&>(*this).At(Index)); }

    std::vector<Entry> mTable;
    int16_t mKind = 0;
    uint64_t mVersion = 0;
    std::shared_ptr<cErrors> mErr;
};

} // namespace orv
