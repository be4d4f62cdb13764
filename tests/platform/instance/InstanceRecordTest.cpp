// Tests of the single-instance record's encoding: every field survives, unknown kinds are refused.
#include "platform/instance/InstanceRecord.h"

#include <gtest/gtest.h>

namespace {

using plat::InstanceRecord;

TEST(InstanceRecordTest, EncodingKeepsEveryField) {
    const InstanceRecord records[] = {
        InstanceRecord::Post(1224, 5, 1),
        InstanceRecord::Post(1225, 0, 0),
        InstanceRecord::Post(0xFFFFFFFFu, INT64_MIN, INT64_MAX),
        InstanceRecord::Post(1224, -1, -1),
        InstanceRecord::BringToFrontRecord(),
        InstanceRecord::ScreenshotRecord(),
        InstanceRecord::ScreenshotRecord(true),
        InstanceRecord::InputRecord(plat::InstanceInput::Tap, 120, 300),
        InstanceRecord::InputRecord(plat::InstanceInput::Character, 0x1F600, 0),
        InstanceRecord::InputAnswer(true),
        InstanceRecord::BoxesRecord(true),
    };
    for (const auto& record : records) {
        auto decoded = InstanceRecord::decode(record.encode());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, record);
    }
}

TEST(InstanceRecordTest, UnknownKindIsRefused) {
    for (std::uint8_t kind : {0, 6, 255}) {
        InstanceRecord::Bytes bytes = InstanceRecord::Post(1224, 1, 2).encode();
        bytes[0] = kind;
        EXPECT_FALSE(InstanceRecord::decode(bytes).has_value()) << int(kind);
    }
}

} // namespace
