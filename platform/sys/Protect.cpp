// Per-user data protection. The stored secret alone is not the key: the key is a hash
// of the secret keyed with the machine id and the user id, so a copy of the secret
// file and the protected bytes taken to another machine or account opens nothing.
// Protected form: one version byte, the nonce, then the secretbox (tag + cipher text).
#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>

#include "platform/base/RuntimeError.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sys.h"

namespace orv::sys {

namespace {

constexpr unsigned char kVersion = 1;
constexpr size_t kSecretSize = 32;
static_assert(crypto_secretbox_KEYBYTES == 32);

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

struct Binding {
    bool overridden = false;
    std::string machineId;
    uint32_t uid = 0;
};

std::mutex& protectMutex() {
    static std::mutex m;
    return m;
}
Binding& bindingOverride() {
    static Binding b;
    return b;
}

std::string SecretPath() { return ConfigFolder() + "/protect.key"; }

void EnsureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) Raise(err::kInvalidCall, "The cryptography library could not start");
}

std::string MachineId() {
    for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto id = detail::ReadWholeFile(p)) {
            while (!id->empty() && (id->back() == '\n' || id->back() == ' ')) id->pop_back();
            if (!id->empty()) return *id;
        }
    }
    return {};
}

// The stored secret; created when missing and `create` is set. nullopt when absent or
// unusable. A secret that exists but cannot be read is never replaced: it may still open
// what was protected with it once the fault is mended.
std::optional<std::string> LoadSecret(bool create) {
    const std::string path = SecretPath();
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        auto s = detail::ReadWholeFile(path);
        if (!s) return std::nullopt;
        if (s->size() == kSecretSize) {
            if ((st.st_mode & 077) != 0) chmod(path.c_str(), 0600); // a copy restored with looser rights
            return s;
        }
        sodium_memzero(s->data(), s->size());
        // Damaged beyond use: whatever it protected cannot be opened anyway.
    } else if (errno != ENOENT) {
        return std::nullopt;
    }
    if (!create) return std::nullopt;
    std::string secret(kSecretSize, '\0');
    randombytes_buf(secret.data(), secret.size());
    const bool fresh = !exists;
    bool stored = detail::EnsurePrivateFolder(ConfigFolder()) &&
                  (fresh ? detail::CreateFileAtomically(path, secret) : detail::WriteFileAtomically(path, secret));
    if (!stored && fresh && errno == EEXIST) {
        // Another instance created it a moment ago: use that one.
        sodium_memzero(secret.data(), secret.size());
        auto s = detail::ReadWholeFile(path);
        if (s && s->size() == kSecretSize) return s;
        return std::nullopt;
    }
    if (!stored) {
        sodium_memzero(secret.data(), secret.size());
        return std::nullopt;
    }
    return secret;
}

std::optional<Key> DerivedKey(bool create) {
    EnsureSodium();
    auto secret = LoadSecret(create);
    if (!secret) return std::nullopt;
    std::string machine;
    uint32_t uid;
    {
        const Binding& b = bindingOverride();
        machine = b.overridden ? b.machineId : MachineId();
        uid = b.overridden ? b.uid : static_cast<uint32_t>(getuid());
    }
    std::string binding = "orvelant data protection";
    binding += '\0';
    binding += machine;
    binding += '\0';
    binding += std::to_string(uid);
    Key key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(binding.data()),
                       binding.size(), reinterpret_cast<const unsigned char*>(secret->data()), secret->size());
    sodium_memzero(secret->data(), secret->size());
    return key;
}

} // namespace

std::string Protect(const std::string& clear) {
    std::lock_guard<std::mutex> lock(protectMutex());
    auto key = DerivedKey(true);
    if (!key) Raise(err::kPathFileAccess, "The data protection key could not be read or created");
    std::string out(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    p[0] = kVersion;
    unsigned char* nonce = p + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.data()),
                          clear.size(), nonce, key->data());
    sodium_memzero(key->data(), key->size());
    return out;
}

std::optional<std::string> Unprotect(const std::string& protectedBytes) {
    constexpr size_t kOverhead = 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (protectedBytes.size() < kOverhead) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(protectedBytes.data());
    if (p[0] != kVersion) return std::nullopt;
    std::lock_guard<std::mutex> lock(protectMutex());
    auto key = DerivedKey(false);
    if (!key) return std::nullopt;
    const unsigned char* nonce = p + 1;
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    size_t boxSize = protectedBytes.size() - 1 - crypto_secretbox_NONCEBYTES;
    std::string clear(boxSize - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), box, boxSize, nonce,
                                        key->data());
    sodium_memzero(key->data(), key->size());
    if (rc != 0) return std::nullopt;
    return clear;
}

void Wipe(std::string& secret) {
    Wipe(secret.data(), secret.size());
    secret.clear();
}

void Wipe(void* data, size_t size) {
    if (size) sodium_memzero(data, size);
}

void KeepMemoryPrivate() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void OverrideProtectionBinding(const std::string& machineId, uint32_t uid) {
    std::lock_guard<std::mutex> lock(protectMutex());
    bindingOverride() = Binding{true, machineId, uid};
}

void ResetProtectionBinding() {
    std::lock_guard<std::mutex> lock(protectMutex());
    bindingOverride() = Binding{};
}

} // namespace orv::sys
