#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv {

class cErrors;
class cIni;

// The stored form of a password: protected for this user on this machine, marked so
// that it is told apart from a clear value of an older file.
std::string ProteggiPass(const std::string& Pass);
// The clear password for a stored value: a clear value of an older file as it is, a
// protected one opened for this user on this machine. nullopt for a protected value that
// does not open here (another user's or machine's, or its key is gone): it is never
// to be used as a password.
std::optional<std::string> PassInChiaro(const std::string& Value);
bool IsProtectedPass(const std::string& Value);

// The login profiles, numbered from 1, loaded from and saved to config.ini.
class cProfili {
  public:
    cProfili();
    ~cProfili();

    int16_t ProfileSel() const { return profileSel_; }
    int16_t Count() const { return static_cast<int16_t>(table_.size()); }
    void Carica();
    // config.ini is there but the last Carica could not read it: the table holds none
    // of its profiles, and Save fails (75) instead of writing over them.
    bool Unread() const { return unread_; }
    void Save();
    void Add(const std::string& Nick, const std::string& Pass);
    void Remove(int16_t Index);
    void SetNick(int16_t Index, const std::string& Nick);
    void SetPass(int16_t Index, const std::string& Pass);
    // "(nessuno)" for 0.
    std::string Nick(int16_t Index) const;
    // Empty for a stored password that does not open here.
    std::string Pass(int16_t Index) const;

  private:
    struct Profile {
        std::string Nick;
        std::string Pass;
        // A stored password that does not open here, written back as it was until a new
        // password is set: it opens again once its key is back.
        std::string Unopened;
    };
    const Profile& At(int16_t Index) const;
    void ProtectClearPasswords(cIni& ini) const;
    Profile& At(int16_t Index) { return const_cast<Profile&>(std::as_const(*this).At(Index)); }

    std::shared_ptr<cErrors> errObj_;
    std::vector<Profile> table_;
    int16_t profileSel_ = 0;
    int16_t savedCount_ = 0;
    bool unread_ = false;
};

} // namespace orv
