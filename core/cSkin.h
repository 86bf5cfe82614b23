#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Variant.h"

namespace orv {

class cErrors;
class cConnector;

// The file name of the default skin package, always read first.
inline constexpr const char* kDefaultSkin = "(default).skn";

// The skin store: the chosen skin, the folder its packages were extracted to, and the
// key table of their skin.ini files. Reached only through cConnector; one lives in gSkin.
class cSkin {
  public:
    cSkin();
    ~cSkin();
    cSkin(const cSkin&) = delete;
    cSkin& operator=(const cSkin&) = delete;

    std::string SkinPath;   // the extraction folder, ending in the separator
    std::string SkinName;   // the chosen package's file name
    int16_t ProfSel = 0;    // the login profile selected at run time
    int16_t NReferenze = 0; // living handles

    const std::shared_ptr<cErrors>& ErrObj() const { return errObj_; }
    // Raises 75, once the keys are read, when a member of a package could not be written.
    // While the setting could not be read, Save applies Nome alone: the setting keeps the
    // player's choice until SalvaSkin.
    void CambiaSkin(const std::string& Nome, bool Save);
    // Stores SkinName in the setting when a failed read left it unstored.
    void SalvaSkin();
    // The key's value, "" when missing; keys compare without regard to case.
    std::string RetrInfo(const std::string& Key) const;

    // A strict reading of Key failed. When the keys are a chosen skin's laid over the
    // default one, they are replaced by the default skin's alone and the player is told,
    // once; false when they are the default skin's already.
    bool FallBackToDefault(const std::string& Key);
    // Run by a fall-back once the default skin's keys are in, so that what was made from
    // the chosen skin outside the store (the window picture) follows; failures ignored.
    std::function<void()> FallBackFollower;

  private:
    friend class cConnector;
    void CaricaSkin();
    void CaricaScelto(); // the default package, then SkinName's over it
    void LeggiSkin(const std::string& fullPath);
    void AggiungiRiga(const std::string& line);

    std::shared_ptr<cErrors> errObj_;
    std::unordered_map<std::string, std::string> keys_; // folded key -> value
    std::string laidOver_; // the package whose keys lie over the default's; "" for none
    bool extracted_ = true; // every member of the packages read since it was set was written
    bool unread_ = false;   // the setting could not be read: SkinName only stands in for it
};

// Splits a key line at its first "=": returns the value (after it, trimmed) and hands
// back the key (before the character in front of the "=", trimmed). The key comes out
// empty when "=" is the second character; when it is the first, raises 5.
std::string ScindiRiga(const std::string& line, std::string& key);

// How a skin value becomes a number: lenient (a leading number, else 0) or strict (the
// whole text must be a number; a failure for the caller's guard).
enum class SkinRead { Lenient, Strict };
int32_t SkinNumber(const std::string& value, SkinRead how);

// The handle on the skin store. Creating the first one creates the store; releasing
// the last one ends it.
class cConnector {
  public:
    cConnector();
    ~cConnector();
    cConnector(const cConnector&) = delete;
    cConnector& operator=(const cConnector&) = delete;

    int16_t ProfileSel() const;
    // Also stored as "ProfileSelected" in config.ini.
    void SetProfileSel(int16_t Profile);
    std::shared_ptr<cErrors> GetErrObj() const;
    void CambiaSkin(const std::string& Nome, bool Salva = true);
    void SalvaSkin();
    void SetFallBackFollower(std::function<void()> Follower);
    std::string SkinPath() const;
    std::string SkinName() const;
    std::string RetrInfo(const std::string& Key) const;

    // RetrInfo read as a number: the lenient or the strict way. A chosen skin whose value
    // fails the strict reading gives way to the default skin (cSkin::FallBackToDefault).
    int32_t RetrLenient(const std::string& Key) const { return SkinNumber(RetrInfo(Key), SkinRead::Lenient); }
    int32_t RetrStrict(const std::string& Key) const;
};

} // namespace orv
