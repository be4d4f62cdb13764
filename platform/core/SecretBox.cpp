// SecretBox: libsodium's secretbox with the device key. The key file is made complete in a private
// temporary file and then linked into place, so a racing process either wins or reads a whole key.
#include "platform/core/SecretBox.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr const char* kKeyFileName = "secret.key";
using Key = std::array<uint8_t, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool SodiumReady() {
    static const bool kReady = sodium_init() >= 0;
    return kReady;
}

void Trace(const char* what, const fs::path& path, int code) {
    std::fprintf(stderr, "secret box: %s %s: %s\n", what, path.c_str(), std::strerror(code));
}

// Reads a key file that must hold exactly one key, and narrows its mode to the owner.
bool ReadKey(const fs::path& path, Key& key, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        missing = errno == ENOENT;
        if (!missing)
            Trace("cannot open", path, errno);
        return false;
    }
    struct stat info {};
    bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == static_cast<off_t>(key.size());
    if (ok && (info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        Trace("cannot restrict", path, errno);
    size_t done = 0;
    while (ok && done < key.size()) {
        const ssize_t got = ::read(fd, key.data() + done, key.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        ok = got > 0;
        done += ok ? static_cast<size_t>(got) : 0;
    }
    ::close(fd);
    if (!ok)
        std::fprintf(stderr, "secret box: %s is not a key file\n", path.c_str());
    return ok;
}

// Writes a fresh key to a temporary file and links it to path; false if another process won.
bool CreateKey(const fs::path& path) {
    KeyHolder fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    const fs::path temporary = path.parent_path() / (".secret.key." + std::to_string(::getpid()) + "." +
                                                     std::to_string(randombytes_random()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Trace("cannot create", temporary, errno);
        return false;
    }
    bool ok = ::write(fd, fresh.key.data(), fresh.key.size()) == static_cast<ssize_t>(fresh.key.size());
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::link(temporary.c_str(), path.c_str()) != 0) {
        if (errno != EEXIST)
            Trace("cannot install", path, errno);
        ok = false;
    }
    ::unlink(temporary.c_str());
    return ok;
}

bool LoadKey(Key& key, bool create) {
    if (!SodiumReady())
        return false;
    const fs::path path = SecretBox::KeyFile();
    bool missing = false;
    if (ReadKey(path, key, missing))
        return true;
    if (!missing || !create)
        return false;
    if (!MakeDirectories(path.parent_path()))
        return false;
    // Whether this process or a racing one created it, the key on disk is the one to use.
    CreateKey(path);
    return ReadKey(path, key, missing);
}

} // namespace

fs::path SecretBox::KeyFile() {
    return DeviceFolder() / kKeyFileName;
}

std::optional<std::vector<uint8_t>> SecretBox::Seal(std::span<const uint8_t> plain) {
    KeyHolder holder;
    if (!LoadKey(holder.key, true))
        return std::nullopt;
    std::vector<uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                              sealed.data(), holder.key.data()) != 0)
        return std::nullopt;
    return sealed;
}

std::optional<std::vector<uint8_t>> SecretBox::Open(std::span<const uint8_t> sealed) {
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    KeyHolder holder;
    // Without a key nothing sealed on this device can be opened; do not make one for that.
    if (!LoadKey(holder.key, false))
        return std::nullopt;
    const size_t cipherSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::vector<uint8_t> plain(cipherSize - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES, cipherSize,
                                   sealed.data(), holder.key.data()) != 0)
        return std::nullopt;
    return plain;
}

} // namespace plat
