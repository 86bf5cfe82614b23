#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/PackageFormat.h"

namespace orv {

inline constexpr const char* kSettingsPackage = "orvelant.ini";

// Reads and writes the settings package and skin packages. Short-lived: create, call
// one operation (or a series of title reads), release. Reports its own failures in
// its own boxes, never through the shared reporter.
class cBinary {
  public:
    cBinary();
    ~cBinary();
    cBinary(const cBinary&) = delete;
    cBinary& operator=(const cBinary&) = delete;

    void EstraiSettings();
    void SalvaSettings(bool Delete = true);
    std::string EstraiTitolo(const std::string& SknPath);
    // Extracts into the player's own temporary skin folder and returns it, ending in the
    // separator; "" when no private folder can be had (said once in a box).
    std::string EstraiSkin(const std::string& SknPath);

  private:
    // Result of listing the settings package.
    enum class Listing { Read, WrongMarker, Failed };
    Listing LeggiSettings(std::vector<std::string>& Names, bool Extract);
    bool ScriviSettings(const std::vector<std::string>& Names, bool Delete);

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

    std::ifstream file_;
    std::string path_;
    uint64_t remaining_ = 0; // bytes left in the open file
};

} // namespace orv
