// A simulated phone in memory for each test, and helpers to wait for what it delivers.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/device/SimulatedPhone.h"

namespace plat::test {

class PhoneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto storage = std::make_unique<MemoryPhoneStorage>();
        m_storage = storage.get();
        SimulatedPhone::Install(std::make_unique<SimulatedPhone>(std::move(storage)));
    }
    void TearDown() override { SimulatedPhone::Install(nullptr); }

    SimulatedPhone& Phone() { return SimulatedPhone::Get(); }
    void Change(const std::function<void(PhoneState&)>& change) { ASSERT_TRUE(Phone().Update(change)); }
    void Settle() { ASSERT_TRUE(Phone().WaitIdle()); }

    MemoryPhoneStorage* m_storage = nullptr;
};

} // namespace plat::test
