#pragma once
// A private program folder for the start-up and main windows: a default skin package
// built from keys and pictures, its own temporary and per-user config folders.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/gfx/Surface.h"
#include "tests/fixtures/TestFolders.h"

namespace orv::test {

class ClientWorld {
public:
    using Keys = std::map<std::string, std::string>;
    using Pictures = std::map<std::string, Surface>;

    ClientWorld(const Keys& keys, const Pictures& pictures = {});
    // With the skin packages the build ships.
    static std::unique_ptr<ClientWorld> Shipped();
    ~ClientWorld();
    ClientWorld(const ClientWorld&) = delete;
    ClientWorld& operator=(const ClientWorld&) = delete;

    const std::filesystem::path& Program() const { return program_; }
    // The keys a drawn window needs.
    static Keys BaseKeys();
    // Writes a loose file in the program folder.
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    IsolatedFolders folders_;
    std::filesystem::path program_;
};

} // namespace orv::test
