// Tests of the system's exceptions: formatted messages through the platform formatter and their cut at
// 200 characters, the error box of Show, and the debug vibration that only "debug_info" 1 causes.
#include "foundation/BaseException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDeviceFolder.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/FindNotFoundDB.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/registry/Registry.h"

namespace {

// Counts the vibrations the exceptions ask for, instead of driving the phone's vibrator.
class VibrationRecorder {
public:
    // The hook keeps a pointer to this recorder, so the recorder must stay where it is until the
    // destructor removes the hook.
    VibrationRecorder() {
        AppHooks hooks;
        hooks.vibrate = [this](int milliseconds) { m_calls.push_back(milliseconds); };
        AppHooks::Install(std::move(hooks));
    }
    ~VibrationRecorder() { AppHooks::Reset(); }
    const std::vector<int>& Calls() const { return m_calls; }

private:
    std::vector<int> m_calls;
};

// Returns void because ASSERT_EQ needs that. Callers create a TempDeviceFolder first.
void SetDebugInfo(std::uint32_t value) {
    ASSERT_EQ(plat::RegistrySetDWORD(plat::RegRoot::HKLM, Settings::kKeyPath, Settings::kDebugInfo, value),
              plat::kErrorSuccess);
}

TEST(BaseExceptionTest, FormattedMessageIsCutAt200Characters) {
    TempDeviceFolder device;
    const std::wstring longText(300, L'x');
    EXPECT_EQ(CBaseException(L"%s", longText).GetMessage(), std::wstring(200, L'x'));
    // The fixed text counts towards the limit: its 21 characters leave room for 179 of the
    // argument. The next check shows that exactly 200 characters pass uncut.
    EXPECT_EQ(CExceptionDB(L"Error filling record.%s", longText).GetMessage().size(), 200u);
    EXPECT_EQ(CBaseException(L"%s", std::wstring(200, L'y')).GetMessage(), std::wstring(200, L'y'));
}

TEST(BaseExceptionTest, FormatsTypedArguments) {
    TempDeviceFolder device;
    EXPECT_EQ(CExceptionDB(L"Error filling record.%s,%d", L"ERROR_NO_DATA", 232).GetMessage(),
              L"Error filling record.ERROR_NO_DATA,232");
    // Translated texts are formats held in strings.
    const std::wstring translated = L"The image %s could not be loaded.";
    EXPECT_EQ(CBaseException(translated, L"a.png").GetMessage(), L"The image a.png could not be loaded.");
    // A wrong format prints harmless text instead of reading a missing or mistyped argument.
    EXPECT_EQ(CBaseException(L"%d %s", L"text").GetMessage(), L"<?> <?>");
}

// A single string is a finished message, not a format. Its percent sign stays, and the cut at 200
// does not apply, so 300 characters remain 300.
TEST(BaseExceptionTest, PlainMessageIsKeptAsItIs) {
    TempDeviceFolder device;
    EXPECT_EQ(CBaseException(std::wstring(L"100% done")).GetMessage(), L"100% done");
    EXPECT_EQ(CExceptionDB(L"Error creating DB. Ya existe").GetMessage(), L"Error creating DB. Ya existe");
    EXPECT_EQ(CBaseException().GetMessage(), L"");
    EXPECT_EQ(CBaseException(std::wstring(300, L'z')).GetMessage().size(), 300u);
}

TEST(BaseExceptionTest, NotFoundIsCaughtAsADatabaseException) {
    TempDeviceFolder device;
    try {
        // Caught below by its base type. If the two types were unrelated, the exception would
        // leave the test body and fail it.
        throw CFindNotFoundDB(L"place %d", 4);
    } catch (const CExceptionDB& e) {
        EXPECT_EQ(e.GetMessage(), L"place 4");
    }
}

TEST(BaseExceptionTest, ShowPutsTheMessageInAnErrorBox) {
    TempDeviceFolder device;
    std::wstring shown;
    // The hook writes into a local variable and must be removed before that goes out of scope. Its
    // return value stands for the user's answer to the box.
    VornUtils::SetBoxHook([&](const std::wstring& text, const std::wstring&, unsigned) {
        shown = text;
        return VornUtils::kAnswerOk;
    });
    CExceptionDB(L"Error opening %s", L"places").Show();
    VornUtils::SetBoxHook(nullptr);
    EXPECT_EQ(shown, L"Error:Error opening places");
}

// The cases run in this order for a reason: the first needs the setting absent, and every later
// one leaves a value behind. The value 2 shows that only 1 turns the vibration on, not just any
// value above 0.
TEST(BaseExceptionTest, VibratesThreeSecondsOnlyWhenDebugInfoIsOne) {
    TempDeviceFolder device;
    struct Case {
        bool write;
        std::uint32_t debugInfo;
        bool vibrates;
    };
    for (const Case& c :
         {Case{false, 0, false}, Case{true, 0, false}, Case{true, 2, false}, Case{true, 1, true}}) {
        if (c.write) {
            SetDebugInfo(c.debugInfo);
        }
        // A new recorder for each case starts with an empty list. Merely constructing an exception
        // vibrates, also without a message, so three objects give three calls of 3000 ms.
        VibrationRecorder recorder;
        CBaseException plain(L"a");
        CExceptionDB formatted(L"b %d", 1);
        CBaseException empty;
        const std::vector<int> expected =
            c.vibrates ? std::vector<int>{3000, 3000, 3000} : std::vector<int>{};
        EXPECT_EQ(recorder.Calls(), expected) << c.debugInfo;
    }
}

TEST(BaseExceptionTest, ACopyDoesNotVibrateAgain) {
    TempDeviceFolder device;
    SetDebugInfo(1);
    VibrationRecorder recorder;
    // Exceptions may be copied when they are thrown, and a single error must not be felt twice.
    CExceptionDB original(L"once");
    CExceptionDB copy(original);
    EXPECT_EQ(copy.GetMessage(), L"once");
    EXPECT_EQ(recorder.Calls().size(), 1u);
}

TEST(TraceLogTest, ReturnsTheLevel) {
    EXPECT_EQ(TraceLog(0, L"detail %d", 1), 0);
    EXPECT_EQ(TraceLog(4, L"CApp::CApp"), 4);
}

} // namespace
