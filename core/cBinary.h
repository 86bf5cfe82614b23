#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Package markers and the settings package's own names.
inline constexpr const char* kSettingsMarker = "OrvelantSettings";
inline constexpr const char* kSkinMarker = "OrvelantSkin";
inline constexpr const char* kSettingsPackage = "orvelant.ini";
inline constexpr const char* kSkinTempFolder = "OrvelantSkin";

// True for a member name that may be written: not empty, not "." or "..", and holding
// no "\", "/", ":" or NUL.
bool IsBareFileName(std::string_view name);

// The record primitives of a package, for the writer outside the system (the skin
// packer) and for tests. A string longer than 255 bytes or a block over the long's
// range raises 5 rather than being cut.
void AppendString(std::string& out, std::string_view text);
void AppendLong(std::string& out, int64_t value);
void AppendBlock(std::string& out, std::string_view bytes);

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
    // Extracts into the temporary skin folder and returns it, ending in the separator.
    std::string EstraiSkin(const std::string& SknPath);

private:
    // Result of listing the settings package.
    enum class Listing { Read, WrongMarker, Failed };
    Listing LeggiSettings(std::vector<std::string>& Names, bool Extract);
    bool ScriviSettings(const std::vector<std::string>& Names, bool Delete);

    void ApriFile(const std::string& Path);
    void ChiudiFile();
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
