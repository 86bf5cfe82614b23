#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orv {

class cErrors;

// The stored form of a password: protected for this user on this machine, marked so
// that it is told apart from a clear value of an older file.
std::string ProteggiPass(const std::string& Pass);
// The clear password for a stored value; a value that does not turn back (a clear one,
// or one protected for another user or machine) is returned as it is.
std::string PassInChiaro(const std::string& Value);

// The login profiles, numbered from 1, loaded from and saved to config.ini.
class cProfili {
  public:
    cProfili();
    ~cProfili();

    int16_t ProfileSel() const { return profileSel_; }
    int16_t Count() const { return static_cast<int16_t>(table_.size()); }
    void Carica();
    void Save();
    void Add(const std::string& Nick, const std::string& Pass);
    void Remove(int16_t Index);
    void SetNick(int16_t Index, const std::string& Nick);
    void SetPass(int16_t Index, const std::string& Pass);
    // "(nessuno)" for 0.
    std::string Nick(int16_t Index) const;
    std::string Pass(int16_t Index) const;

  private:
    struct Profile {
        std::string Nick;
        std::string Pass;
    };
    const Profile& At(int16_t Index) const;
    Profile& At(int16_t Index) { return const_cast<Profile&>(std::as_const(*this).At(Index)); }

    std::shared_ptr<cErrors> errObj_;
    std::vector<Profile> table_;
    int16_t profileSel_ = 0;
    int16_t savedCount_ = 0;
};

} // namespace orv
