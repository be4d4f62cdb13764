#include <gtest/gtest.h>

#include <string>

#include "platform/device/RemoteAccess.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {

class RemoteAccessTest : public TempDeviceFolderFixture {};

// The phonebook and its provider keys are made on first use: the first call of a fresh device, whichever
// it is, must already find them.
TEST_F(RemoteAccessTest, AFreshDevicesFirstMappingFindsItsEntrysNetwork) {
    std::wstring network;
    EXPECT_EQ(ConnMgrMapURL(L"http://127.0.0.1:9", network), 0u);
    EXPECT_FALSE(network.empty());
}

} // namespace plat::test
