// The phone's registry calls: keys under HKLM, HKCU and HKCR with number, text and byte values, the
// shell's one-call reads and writes, and change notifications written into a named message queue.
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/registry/DeviceDb.h"
#include "platform/registry/RegistryHandles.h"
#include "platform/registry/RegistryNotifier.h"
#include "platform/registry/RegistryStore.h"

namespace plat {
namespace {

// What every call resolves first: the key a handle (and a sub-path) names, and the database.
struct Target {
    RegRoot root = RegRoot::HKLM;
    RegistryPath path;
    // Shared ownership keeps the connection, and the mutex inside it, alive until the call ends.
    std::shared_ptr<DeviceDb> db;
};

// Checks the handle, then the sub-path, then the database, and the first failure decides the
// result. Whether the resulting key exists is left to the caller, since creating a key or watching
// one must get past this point without it.
uint32_t Resolve(RegKey key, std::wstring_view subKey, Target& target) {
    std::optional<RegistryHandles::OpenKey> open = RegistryHandles::Instance().Find(key);
    if (!open)
        return kErrorInvalidHandle;
    std::optional<RegistryPath> below = RegistryPath::Parse(subKey);
    if (!below)
        return kErrorInvalidParameter;
    target.db = DeviceDb::Shared();
    if (!target.db)
        return kErrorRegistryIoFailed;
    target.root = open->root;
    target.path = open->path.Child(*below);
    return kErrorSuccess;
}

// An open key must still exist; a root always does.
uint32_t ResolveExisting(RegKey key, Target& target) {
    if (uint32_t result = Resolve(key, L"", target); result != kErrorSuccess)
        return result;
    if (target.path.IsRoot())
        return kErrorSuccess;
    const uint32_t found = RegistryStore(*target.db).FindKey(target.root, target.path);
    // A handle stores only a root and a path, so the key can be deleted while the handle is open.
    // The lookup's "not found" then becomes kErrorKeyDeleted, which tells the caller that the key
    // behind the handle is gone; other results pass unchanged.
    return found == kErrorFileNotFound ? kErrorKeyDeleted : found;
}

uint32_t ReadValue(RegKey key, std::wstring_view valueName, RegistryValue& value) {
    Target target;
    if (uint32_t result = ResolveExisting(key, target); result != kErrorSuccess)
        return result;
    return RegistryStore(*target.db).GetValue(target.root, target.path, valueName, value);
}

uint32_t WriteValue(RegKey key, std::wstring_view valueName, const RegistryValue& value) {
    Target target;
    if (uint32_t result = ResolveExisting(key, target); result != kErrorSuccess)
        return result;
    // Held across the write and its notice, so each write is compared with the value just before it.
    auto lock = target.db->Lock();
    const uint32_t result = RegistryStore(*target.db).SetValue(target.root, target.path, valueName, value);
    // Only a successful write gives notice. The lock is recursive, so statements prepared on this
    // thread while it is held can take it again. It is declared after target and so released
    // before target lets go of the database.
    if (result == kErrorSuccess)
        RegistryNotifier::Instance().AfterWrite(*target.db, target.root, target.path, valueName);
    return result;
}

// Opens root\subKey for one call of the shell's helpers and closes it again.
class ScopedKey {
public:
    // m_key must stay declared before m_result's use here: RegOpenKeyEx fills it, and on failure
    // leaves it a default RegKey that the destructor must not close.
    ScopedKey(RegKey root, std::wstring_view subKey) { m_result = RegOpenKeyEx(root, subKey, m_key); }
    ~ScopedKey() {
        if (m_result == kErrorSuccess)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    uint32_t Result() const { return m_result; }
    RegKey Key() const { return m_key; }

private:
    RegKey m_key;
    uint32_t m_result;
};

// A value of subKey below root, the key opened for this read alone.
uint32_t ReadValueBelow(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                        RegistryValue& value) {
    ScopedKey key(root, subKey);
    if (key.Result() != kErrorSuccess)
        return key.Result();
    return ReadValue(key.Key(), valueName, value);
}

// The same for a write; the key must exist.
uint32_t WriteValueBelow(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                         const RegistryValue& value) {
    ScopedKey key(root, subKey);
    if (key.Result() != kErrorSuccess)
        return key.Result();
    return WriteValue(key.Key(), valueName, value);
}

} // namespace

uint32_t RegOpenKeyEx(RegKey parent, std::wstring_view subKey, RegKey& key) {
    // Cleared first so that a failed call never leaves an old handle in key. parent is passed by
    // value, so one variable may serve as both arguments.
    key = RegKey();
    Target target;
    if (uint32_t result = Resolve(parent, subKey, target); result != kErrorSuccess)
        return result;
    if (uint32_t result = RegistryStore(*target.db).FindKey(target.root, target.path);
        result != kErrorSuccess)
        return result;
    // The handle is added last, after the key was found, so the failure paths above have nothing
    // to undo.
    key = RegistryHandles::Instance().Add({target.root, target.path});
    return kErrorSuccess;
}

uint32_t RegCreateKeyEx(RegKey parent, std::wstring_view subKey, RegKey& key, bool* created) {
    key = RegKey();
    // Set before anything can fail, so the flag is defined on every return. The caller gets a
    // handle whether the key was new or already there.
    if (created)
        *created = false;
    Target target;
    if (uint32_t result = Resolve(parent, subKey, target); result != kErrorSuccess)
        return result;
    if (uint32_t result = RegistryStore(*target.db).CreateKey(target.root, target.path, created);
        result != kErrorSuccess)
        return result;
    key = RegistryHandles::Instance().Add({target.root, target.path});
    return kErrorSuccess;
}

uint32_t RegCloseKey(RegKey key) {
    // Values from kRootBase up are the predefined roots. They are only checked, not removed, so
    // closing a root succeeds and leaves it usable.
    if (key.value >= RegKey::kRootBase)
        return RegistryHandles::Instance().Find(key) ? kErrorSuccess : kErrorInvalidHandle;
    return RegistryHandles::Instance().Remove(key) ? kErrorSuccess : kErrorInvalidHandle;
}

uint32_t RegDeleteKey(RegKey parent, std::wstring_view subKey) {
    Target target;
    if (uint32_t result = Resolve(parent, subKey, target); result != kErrorSuccess)
        return result;
    auto lock = target.db->Lock();
    const uint32_t result = RegistryStore(*target.db).DeleteKey(target.root, target.path);
    // A deleted key has no single value name to report, hence AfterAnyWrite, where setting or
    // deleting one value uses AfterWrite. The lock spans the deletion and its notice.
    if (result == kErrorSuccess)
        RegistryNotifier::Instance().AfterAnyWrite(*target.db);
    return result;
}

uint32_t RegQueryValueEx(RegKey key, std::wstring_view valueName, RegType* type, std::vector<uint8_t>* data) {
    RegistryValue value;
    const uint32_t result = ReadValue(key, valueName, value);
    // Both outputs are written on failure too, from the value as ReadValue left it, so callers
    // must look at the result before using them.
    if (type)
        *type = value.type;
    if (data)
        *data = std::move(value.data);
    return result;
}

uint32_t RegQueryValueEx(RegKey key, std::wstring_view valueName, RegType* type, uint8_t* data,
                         uint32_t* size) {
    // A buffer without its length could not be bounded. The other way round is allowed: size
    // without data asks for the length alone.
    if (data && !size)
        return kErrorInvalidParameter;
    RegistryValue value;
    const uint32_t result = ReadValue(key, valueName, value);
    if (type)
        *type = value.type;
    if (result != kErrorSuccess)
        return result;
    const auto needed = static_cast<uint32_t>(value.data.size());
    // The capacity must be read before *size is overwritten with the length needed. For a 10-byte
    // value and *size of 4, the caller gets 10 in *size, kErrorMoreData and an untouched buffer,
    // and can retry with 10 bytes.
    const uint32_t room = size ? *size : 0;
    if (size)
        *size = needed;
    if (!data)
        return kErrorSuccess;
    if (room < needed)
        return kErrorMoreData;
    std::copy(value.data.begin(), value.data.end(), data);
    return kErrorSuccess;
}

uint32_t RegSetValueEx(RegKey key, std::wstring_view valueName, RegType type, std::span<const uint8_t> data) {
    // A number is exactly four bytes; a two-byte Dword is refused before the handle or the
    // database is looked at. Lengths of other types are not checked here.
    if (type == RegType::Dword && data.size() != 4)
        return kErrorInvalidParameter;
    return WriteValue(key, valueName, RegistryValue{type, std::vector<uint8_t>(data.begin(), data.end())});
}

uint32_t RegDeleteValue(RegKey key, std::wstring_view valueName) {
    Target target;
    if (uint32_t result = ResolveExisting(key, target); result != kErrorSuccess)
        return result;
    auto lock = target.db->Lock();
    const uint32_t result = RegistryStore(*target.db).DeleteValue(target.root, target.path, valueName);
    // A deletion counts as a change of that value, so it is announced under the same lock as a
    // write.
    if (result == kErrorSuccess)
        RegistryNotifier::Instance().AfterWrite(*target.db, target.root, target.path, valueName);
    return result;
}

uint32_t RegEnumKeyEx(RegKey key, uint32_t index, std::wstring& name) {
    name.clear();
    Target target;
    if (uint32_t result = ResolveExisting(key, target); result != kErrorSuccess)
        return result;
    // No cursor is kept between calls: each one resolves the key and asks for the index afresh, so
    // changes made during an enumeration may shift what an index names.
    return RegistryStore(*target.db).EnumKey(target.root, target.path, index, name);
}

uint32_t RegEnumValue(RegKey key, uint32_t index, std::wstring& name, RegType* type,
                      std::vector<uint8_t>* data) {
    name.clear();
    Target target;
    if (uint32_t result = ResolveExisting(key, target); result != kErrorSuccess)
        return result;
    RegistryValue value;
    // The value is fetched even when the caller wants only the name. As in RegQueryValueEx, type
    // and data are written whatever the result.
    const uint32_t result =
        RegistryStore(*target.db).EnumValue(target.root, target.path, index, name, &value);
    if (type)
        *type = value.type;
    if (data)
        *data = std::move(value.data);
    return result;
}

uint32_t RegistryGetDWORD(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                          uint32_t& value) {
    value = 0;
    RegistryValue stored;
    if (uint32_t result = ReadValueBelow(root, subKey, valueName, stored); result != kErrorSuccess)
        return result;
    std::optional<uint32_t> number = stored.AsNumber();
    // A value that does not read as a number gives the same result as kErrorFileNotFound, so
    // callers with a default need to handle one case; value stays 0.
    if (!number)
        return kErrorFileNotFound;
    value = *number;
    return kErrorSuccess;
}

uint32_t RegistrySetDWORD(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                          uint32_t value) {
    // The key is opened, not created, so a missing key is an error and must first be made with
    // RegCreateKeyEx.
    return WriteValueBelow(root, subKey, valueName, RegistryValue::Number(value));
}

uint32_t RegistryGetString(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                           std::wstring& text, size_t maxChars) {
    text.clear();
    RegistryValue stored;
    if (uint32_t result = ReadValueBelow(root, subKey, valueName, stored); result != kErrorSuccess)
        return result;
    std::optional<std::wstring> read = stored.AsText();
    if (!read)
        return kErrorFileNotFound;
    // maxChars counts the terminating zero, and 0 means no limit. "abcd" needs 5: with maxChars 4
    // the call fails and text stays empty rather than cut short.
    if (maxChars != 0 && read->size() + 1 > maxChars)
        return kErrorInsufficientBuffer;
    text = std::move(*read);
    return kErrorSuccess;
}

uint32_t RegistrySetString(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                           std::wstring_view text) {
    return WriteValueBelow(root, subKey, valueName, RegistryValue::Text(text));
}

uint32_t RegistryNotifyMsgQueue(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                                std::wstring_view queueName, uint32_t userData, uint32_t mask,
                                RegNotifyHandle& handle) {
    handle = 0;
    Target target;
    // Resolve rather than ResolveExisting: a key that does not exist is not refused here.
    if (uint32_t result = Resolve(root, subKey, target); result != kErrorSuccess)
        return result;
    // mask comes before userData here, the reverse of the parameter list; keep the order, as the
    // compiler may not notice two swapped numbers. The value name is copied because the view need
    // not outlive the call.
    RegistryNotifier::Watch watch{target.root, target.path, std::wstring(valueName), mask, userData};
    return RegistryNotifier::Instance().Add(target.db, std::move(watch), queueName, handle);
}

uint32_t RegistryCloseNotification(RegNotifyHandle handle) {
    // These handles belong to RegistryNotifier, apart from RegKey handles, so RegCloseKey does not
    // end a watch.
    return RegistryNotifier::Instance().Remove(handle);
}

} // namespace plat
