#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/PackageFormat.h"

namespace orv {

inline constexpr const char* kSettingsPackage = "orvelant.ini";
// A settings package that could not be read whole is kept as orvelant.ini + this.
inline constexpr const char* kUnreadableSuffix = ".illeggibile";
// A settings file that could not be unpacked is marked by the empty ".<name>" + this.
inline constexpr const char* kHeldSuffix = ".trattenuto";
// What a session wrote in place of such a file is kept as <name> + this.
inline constexpr const char* kSessionSuffix = ".sessione";

// Reads and writes the settings package and skin packages. Short-lived: create, call
// one operation (or a series of title reads), release. Reports its own failures in
// its own boxes, never through the shared reporter.
class cBinary {
  public:
    cBinary();
    ~cBinary();
    cBinary(const cBinary&) = delete;
    cBinary& operator=(const cBinary&) = delete;

    // Unpacks the settings files (only alias.txt, trigger.txt and config.ini are ever
    // written; other members stay in the package). Loose settings files already there
    // were left by a session that did not end: they are packed first.
    void EstraiSettings();
    // Packs the loose settings files; false when the package could not be written.
    // `Quiet`: no box of its own (the caller tells whether the settings were saved).
    bool SalvaSettings(bool Delete = true, bool Quiet = false);
    // The loose settings files in the program folder that hold the player's settings
    // (present, and not standing for a member that could not be unpacked), in order.
    static std::vector<std::string> LooseSettingsFiles();
    std::string EstraiTitolo(const std::string& SknPath);
    // Extracts into the player's own temporary skin folder and returns it, ending in the
    // separator; "" when no private folder can be had (said once in a box). `written`,
    // when given, is cleared when a member could not be written.
    std::string EstraiSkin(const std::string& SknPath, bool* written = nullptr);
    // The text of the one box that refuses the start when skins cannot be extracted at
    // all: no private folder of the player's own, nor a stop-gap beside it or in the
    // cache, or one that takes not even the default package's skin.ini (extracted there
    // for the check). "" when they can.
    static std::string SkinFolderRefusal();

  private:
    // EstraiSkin into `Folder`, with no box; false when a member could not be written.
    bool EstraiSkinIn(const std::string& Folder, const std::string& SknPath);
    // How far the settings package could be read.
    enum class Listing { Read, Missing, WrongMarker, Failed };
    struct Member {
        std::string Name, Bytes;
    };
    struct Package {
        Listing State = Listing::Failed;
        std::vector<std::string> Names; // listed, in order (a cut member's name too)
        std::vector<Member> Members;    // the members read whole, in order
        bool AsideKept = false;         // an unreadable package was kept aside
        bool Extracted = false;         // some settings file was written out
        const Member* Stored(const std::string& Name) const;
    };
    Listing LeggiPacchetto(Package& Out);
    Listing LeggiSettings(Package& Out, bool Extract);
    bool ScriviSettings(const Package& Old, bool Delete);

    void ApriFile(const std::string& Path);
    void ChiudiFile();
    std::string LeggiMarcatore();
    std::string LeggiStringa();
    void SaltaStringa();
    int32_t LeggiLong();
    std::string LeggiBlocco();
    void SaltaBlocco();
    int32_t LeggiConteggio();
    void LeggiByte(char* into, size_t n);
    void Salta(uint64_t n);
    friend struct cBinaryProbe; // the tests' view of the record routines

    int fd_ = -1; // the open package
    std::string path_;
    uint64_t remaining_ = 0; // bytes left in the open file
    bool readFailed_ = false; // a read of the open file failed (the disk, not its end)
};

} // namespace orv
