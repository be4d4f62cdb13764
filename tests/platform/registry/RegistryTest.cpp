// Tests of the registry calls on a temporary device: each type's round trip, missing keys and values,
// case-insensitive paths, the shell's one-call forms, deletion, enumeration and bad arguments.
#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/platform/registry/TempDevice.h"

namespace plat {
namespace {

// Values are written through one form of the registry calls and often read back through another,
// so the handle-based calls, the one-call forms and the store must agree on the same data. The
// fixture creates kKey on a fresh device and keeps it open as m_key; tests reach that key by
// handle or by its path under HKLM. The parameterised fixtures add a table of cases to the same
// setup. Failures are checked as closely as successes: the error code, and also what is left in
// the caller's variables.
const std::wstring kKey = L"\\SOFTWARE\\Korvane\\Tavrenolix";

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
    return bytes;
}

class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceDb::SetWatcherEnabled(false);
        // The key must exist before the tests write, since the one-call setters refuse a missing
        // key.
        ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, kKey, m_key), kErrorSuccess);
    }
    // m_key has to be an open handle at the end of a test, so a test that closes it opens it
    // again. The result is not checked.
    void TearDown() override { RegCloseKey(m_key); }

    test::TempDevice m_device;
    RegKey m_key;
};

struct RoundTripCase {
    const char* name;
    RegType type;
    std::vector<uint8_t> data;
};

class RegistryRoundTripTest : public RegistryTest, public testing::WithParamInterface<RoundTripCase> {};

// type starts as None, which no case uses, so a query that left it untouched would be noticed. The
// EmptyBytes case makes sure a value of zero length exists and is not taken for a missing one.
TEST_P(RegistryRoundTripTest, ValueReadsBackAsWritten) {
    const RoundTripCase& c = GetParam();
    ASSERT_EQ(RegSetValueEx(m_key, L"value", c.type, c.data), kErrorSuccess);
    RegType type = RegType::None;
    std::vector<uint8_t> data;
    ASSERT_EQ(RegQueryValueEx(m_key, L"value", &type, &data), kErrorSuccess);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    EachType, RegistryRoundTripTest,
    testing::Values(RoundTripCase{"Number", RegType::Dword, Bytes({0x78, 0x56, 0x34, 0x12})},
                    RoundTripCase{"Text", RegType::Sz, RegistryValue::Text(L"qvga \u00e9\u4e2d").data},
                    RoundTripCase{"Bytes", RegType::Binary, Bytes({0, 1, 0xFF, 0, 7})},
                    RoundTripCase{"EmptyBytes", RegType::Binary, {}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, ShellNumberAndTextCallsRoundTrip) {
    // The number has its top bit set, so a detour through a signed or narrower type would show.
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"tray_icon", 0xDEADBEEF), kErrorSuccess);
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, L"language", L"en"), kErrorSuccess);
    uint32_t number = 0;
    std::wstring text;
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey, L"tray_icon", number), kErrorSuccess);
    EXPECT_EQ(number, 0xDEADBEEF);
    EXPECT_EQ(RegistryGetString(RegRoot::HKLM, kKey, L"language", text), kErrorSuccess);
    EXPECT_EQ(text, L"en");
}

TEST_F(RegistryTest, OpenFailsOnAMissingKeyAndCreateMakesItWithItsParents) {
    RegKey key;
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKCU, L"ControlPanel\\Backlight", key), kErrorFileNotFound);
    // A failed open must not leave something in key that looks usable.
    EXPECT_FALSE(key.IsValid());
    bool created = false;
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKCU, L"ControlPanel\\Backlight", key, &created), kErrorSuccess);
    EXPECT_TRUE(created);
    RegCloseKey(key);
    // Creating an existing key succeeds and simply opens it; created is the only way to tell the
    // two apart.
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKCU, L"ControlPanel\\Backlight", key, &created), kErrorSuccess);
    EXPECT_FALSE(created);
    RegCloseKey(key);
    // ControlPanel was never created by name. It exists because the call above made the missing
    // parent too.
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKCU, L"\\ControlPanel", key), kErrorSuccess);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKLM, L"ControlPanel", key), kErrorFileNotFound); // roots are apart
}

TEST_F(RegistryTest, PathsCompareWithoutCaseAndIgnoreExtraBackslashes) {
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"Debug_Info", 1), kErrorSuccess);
    // The first spelling differs only in case. The second has doubled backslashes at the start and
    // inside and one at the end, which must not count as empty key names. The value name is given
    // in capitals as well.
    for (const wchar_t* spelling :
         {L"software\\korvane\\TAVRENOLIX", L"\\\\SOFTWARE\\\\Korvane\\Tavrenolix\\"}) {
        uint32_t number = 0;
        EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, spelling, L"DEBUG_INFO", number), kErrorSuccess)
            << WideToUtf8(spelling);
        EXPECT_EQ(number, 1u);
    }
    std::wstring name;
    // Index 0 is the only value in the key, so this also shows what spelling was stored.
    ASSERT_EQ(RegEnumValue(m_key, 0, name), kErrorSuccess);
    EXPECT_EQ(name, L"Debug_Info"); // the first spelling stays
}

TEST_F(RegistryTest, OpenKeyRelativeToAnOpenKey) {
    RegKey child;
    ASSERT_EQ(RegCreateKeyEx(m_key, L"Sub\\Deeper", child), kErrorSuccess);
    // The path is taken relative to m_key, and the absolute path below must lead to the same key.
    ASSERT_EQ(RegistrySetDWORD(m_key, L"Sub\\Deeper", L"n", 5), kErrorSuccess);
    uint32_t number = 0;
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey + L"\\Sub\\Deeper", L"n", number), kErrorSuccess);
    EXPECT_EQ(number, 5u);
    RegCloseKey(child);
}

// asNumber picks the call under test: RegistryGetDWORD when true, RegistryGetString when false.
struct MissingCase {
    const char* name;
    const wchar_t* key;
    const wchar_t* value;
    bool asNumber;
};

class RegistryMissingTest : public RegistryTest, public testing::WithParamInterface<MissingCase> {
protected:
    void SetUp() override {
        // The base SetUp comes first because it creates the key these two values go into. One
        // value of each type is needed for the cases that read a value as the wrong type.
        RegistryTest::SetUp();
        ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"number", 7), kErrorSuccess);
        ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, L"text", L"seven"), kErrorSuccess);
    }
};

// A missing key, a missing value and a value of the other type all give the same error. The
// outputs start as 99 and "stale", so the test sees that a failed read resets them instead of
// leaving old contents behind.
TEST_P(RegistryMissingTest, ReadsAsMissingWithZeroOrEmpty) {
    const MissingCase& c = GetParam();
    if (c.asNumber) {
        uint32_t number = 99;
        EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, c.key, c.value, number), kErrorFileNotFound);
        EXPECT_EQ(number, 0u);
    } else {
        std::wstring text = L"stale";
        EXPECT_EQ(RegistryGetString(RegRoot::HKLM, c.key, c.value, text), kErrorFileNotFound);
        EXPECT_TRUE(text.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryMissingTest,
    testing::Values(MissingCase{"MissingKeyNumber", L"\\SOFTWARE\\Nobody", L"number", true},
                    MissingCase{"MissingKeyText", L"\\SOFTWARE\\Nobody", L"text", false},
                    MissingCase{"MissingValueNumber", kKey.c_str(), L"refresh_location", true},
                    MissingCase{"MissingValueText", kKey.c_str(), L"theme", false},
                    MissingCase{"TextReadAsNumber", kKey.c_str(), L"text", true},
                    MissingCase{"NumberReadAsText", kKey.c_str(), L"number", false}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, ShellWritesDoNotCreateAMissingKey) {
    EXPECT_EQ(RegistrySetDWORD(RegRoot::HKLM, L"\\SOFTWARE\\Nobody", L"n", 1), kErrorFileNotFound);
    EXPECT_EQ(RegistrySetString(RegRoot::HKLM, L"\\SOFTWARE\\Nobody", L"t", L"x"), kErrorFileNotFound);
    RegKey key;
    // The refused writes must not have created the key on the way either.
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKLM, L"\\SOFTWARE\\Nobody", key), kErrorFileNotFound);
}

TEST_F(RegistryTest, TextLongerThanTheCallersBufferIsNotRead) {
    // The limit counts the terminating zero. 200 characters need 201 places and are refused with a
    // limit of 200; after substr(1) the 199 characters and the zero fit exactly.
    const std::wstring longText(200, L'x');
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, L"theme", longText), kErrorSuccess);
    std::wstring text = L"stale";
    EXPECT_EQ(RegistryGetString(RegRoot::HKLM, kKey, L"theme", text, 200), kErrorInsufficientBuffer);
    // A text that is too long is not cut short: the caller gets an empty string and the error.
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, L"theme", longText.substr(1)), kErrorSuccess);
    EXPECT_EQ(RegistryGetString(RegRoot::HKLM, kKey, L"theme", text, 200), kErrorSuccess);
    EXPECT_EQ(text.size(), 199u);
}

TEST_F(RegistryTest, BufferQueryReportsTheSizeAndRefusesASmallBuffer) {
    ASSERT_EQ(RegSetValueEx(m_key, L"pin", RegType::Binary, Bytes({1, 2, 3, 4, 5, 6})), kErrorSuccess);
    uint32_t size = 0;
    // Without a buffer the call only reports the size, and that counts as success.
    EXPECT_EQ(RegQueryValueEx(m_key, L"pin", nullptr, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(size, 6u);
    uint8_t buffer[6] = {};
    // size goes in as the room in the buffer and comes out as the length of the data. With 5 the
    // six bytes do not fit, so the call fails and sets size to 6.
    size = 5;
    EXPECT_EQ(RegQueryValueEx(m_key, L"pin", nullptr, buffer, &size), kErrorMoreData);
    EXPECT_EQ(size, 6u);
    // The first data byte is 1, so a 0 here proves that nothing was copied, not even the part that
    // would have fitted.
    EXPECT_EQ(buffer[0], 0);
    RegType type = RegType::None;
    // size still holds the 6 reported by the failed call, which is now the right capacity for this
    // one.
    EXPECT_EQ(RegQueryValueEx(m_key, L"pin", &type, buffer, &size), kErrorSuccess);
    EXPECT_EQ(type, RegType::Binary);
    EXPECT_EQ(buffer[5], 6);
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyThatValue) {
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"a", 1), kErrorSuccess);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"b", 2), kErrorSuccess);
    // Deleting ignores case too: "A" removes "a", so the second delete finds nothing.
    EXPECT_EQ(RegDeleteValue(m_key, L"A"), kErrorSuccess);
    EXPECT_EQ(RegDeleteValue(m_key, L"a"), kErrorFileNotFound);
    uint32_t number = 0;
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey, L"a", number), kErrorFileNotFound);
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey, L"b", number), kErrorSuccess);
}

TEST_F(RegistryTest, DeleteKeyRemovesItsSubtreeButNotItsNeighbours) {
    RegKey key;
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, L"Comm\\ConnMgr\\Providers\\A\\Deep", key), kErrorSuccess);
    RegCloseKey(key);
    // This neighbour's name begins with the name of the key to be deleted. Matching the subtree by
    // bare text prefix would remove it as well; the match has to end at a whole key name.
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, L"Comm\\ConnMgr\\ProvidersOther", key), kErrorSuccess);
    RegCloseKey(key);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, L"Comm\\ConnMgr\\Providers\\A\\Deep", L"enabled", 1),
              kErrorSuccess);
    EXPECT_EQ(RegDeleteKey(RegRoot::HKLM, L"Comm\\ConnMgr\\Providers"), kErrorSuccess);
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKLM, L"Comm\\ConnMgr\\Providers\\A\\Deep", key), kErrorFileNotFound);
    EXPECT_EQ(RegOpenKeyEx(RegRoot::HKLM, L"Comm\\ConnMgr\\ProvidersOther", key), kErrorSuccess);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKey(RegRoot::HKLM, L"Comm\\ConnMgr\\Providers"), kErrorFileNotFound);
    // An empty path means the root key itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKey(RegRoot::HKLM, L""), kErrorAccessDenied);
}

TEST_F(RegistryTest, OpenHandleOfADeletedKeyReportsItDeleted) {
    // m_key stays open while its key goes away. Later calls report kErrorKeyDeleted, which differs
    // from the kErrorInvalidHandle of a handle that is not open.
    ASSERT_EQ(RegDeleteKey(RegRoot::HKLM, kKey), kErrorSuccess);
    std::vector<uint8_t> data;
    EXPECT_EQ(RegQueryValueEx(m_key, L"x", nullptr, &data), kErrorKeyDeleted);
    EXPECT_EQ(RegSetValueEx(m_key, L"x", RegType::Binary, Bytes({1})), kErrorKeyDeleted);
}

TEST_F(RegistryTest, EnumerationListsSubkeysAndValuesByName) {
    // Created as b, A, c but expected as A, b, c below, so the order comes from the names and not
    // from creation.
    for (const wchar_t* name : {L"b", L"A", L"c"}) {
        RegKey key;
        ASSERT_EQ(RegCreateKeyEx(m_key, name, key), kErrorSuccess);
        RegCloseKey(key);
        // The empty path stands for m_key itself, so the values lie beside the subkeys of the same
        // names without clashing.
        ASSERT_EQ(RegistrySetDWORD(m_key, L"", name, 1), kErrorSuccess);
    }
    RegKey grandchild;
    // A key two levels down, which must not turn up in the list of direct subkeys.
    ASSERT_EQ(RegCreateKeyEx(m_key, L"b\\inner", grandchild), kErrorSuccess);
    RegCloseKey(grandchild);
    std::vector<std::wstring> keys;
    std::vector<std::wstring> values;
    std::wstring name;
    // Enumeration has no count to ask for: the index rises from 0 until a call fails.
    for (uint32_t i = 0; RegEnumKeyEx(m_key, i, name) == kErrorSuccess; ++i)
        keys.push_back(name);
    std::vector<RegType> types;
    RegType type = RegType::None;
    for (uint32_t i = 0; RegEnumValue(m_key, i, name, &type) == kErrorSuccess; ++i) {
        values.push_back(name);
        types.push_back(type);
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"A", L"b", L"c"}));
    EXPECT_EQ(values, (std::vector<std::wstring>{L"A", L"b", L"c"}));
    EXPECT_EQ(types, std::vector<RegType>(3, RegType::Dword));
    // Three entries have the indexes 0 to 2, so 3 is the first one past the end. This also
    // confirms that the loops stopped for that reason and not for another error.
    EXPECT_EQ(RegEnumKeyEx(m_key, 3, name), kErrorNoMoreItems);
    EXPECT_EQ(RegEnumValue(m_key, 3, name), kErrorNoMoreItems);
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
    RegKey key;
    EXPECT_EQ(RegOpenKeyEx(RegKey(12345), L"", key), kErrorInvalidHandle);
    EXPECT_EQ(RegCloseKey(RegKey(12345)), kErrorInvalidHandle);
    // A Dword must have exactly four bytes, so three are refused.
    EXPECT_EQ(RegSetValueEx(m_key, L"n", RegType::Dword, Bytes({1, 2, 3})), kErrorInvalidParameter);
    EXPECT_EQ(RegSetValueEx(m_key, L"n", static_cast<RegType>(7), Bytes({0, 0})), kErrorInvalidParameter);
    EXPECT_EQ(RegSetValueEx(m_key, std::wstring(256, L'n'), RegType::Binary, Bytes({1})),
              kErrorInvalidParameter);
    // Here the length of a single key name in the path is refused, as the value name was above.
    EXPECT_EQ(RegCreateKeyEx(RegRoot::HKLM, std::wstring(256, L'k'), key), kErrorInvalidParameter);
    // The copy keeps the handle's number, so it can be tried again after closing.
    const RegKey closed = m_key;
    ASSERT_EQ(RegCloseKey(m_key), kErrorSuccess);
    // The data can go to a vector or to a raw buffer, so the cast says which kind of pointer the
    // null is. Even without an output, the closed handle has to be reported.
    EXPECT_EQ(RegQueryValueEx(closed, L"n", nullptr, static_cast<std::vector<uint8_t>*>(nullptr)),
              kErrorInvalidHandle);
    ASSERT_EQ(RegOpenKeyEx(RegRoot::HKLM, kKey, m_key), kErrorSuccess); // for TearDown
}

TEST_F(RegistryTest, ValuesOnTheRootKeyAreKept) {
    // Written with an empty path and read back with a single backslash: both must name the root
    // key.
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKCR, L"", L"root_value", 3), kErrorSuccess);
    uint32_t number = 0;
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKCR, L"\\", L"root_value", number), kErrorSuccess);
    EXPECT_EQ(number, 3u);
}

TEST_F(RegistryTest, CommittedValuesAreSeenByAnotherConnection) {
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, L"theme", L"blue"), kErrorSuccess);
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_device.Folder() / "device.db");
    ASSERT_TRUE(other);
    RegistryValue value;
    // The store reads through the second connection alone, so the text can only come from the
    // database file. It must therefore be committed when RegistrySetString returns.
    ASSERT_EQ(RegistryStore(*other).GetValue(RegRoot::HKLM, *RegistryPath::Parse(kKey), L"theme", value),
              kErrorSuccess);
    EXPECT_EQ(value.AsText(), L"blue");
}

} // namespace
} // namespace plat
