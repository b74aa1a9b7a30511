#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "emu/EmuBus.h"
#include "link/hid/HidChannel.h"

// The set-up of a device with a receiver under test through one CHidChannel: both links plugged
// on an emulated bus and opened by the channel, which is attached in a chosen mode and closed
// again after the test. The family fixture fills the wired firmware before PlugAndOpen.
template <class Device> class ReceiverChannelTest : public ::testing::Test {
protected:
    ReceiverChannelTest(uint16_t vendorId, uint16_t productId) : m_Device(vendorId, productId) {}

    void PlugAndOpen() {
        m_WiredPath = m_Device.PlugWired(m_Bus);
        m_ReceiverPath = m_Device.PlugReceiver(m_Bus);
        ASSERT_TRUE(m_Channel.m_WiredDevice.Open(m_WiredPath.c_str(), 1, 1, 1, 0));
        ASSERT_TRUE(m_Channel.m_ReceiverDevice.Open(m_ReceiverPath.c_str(), 1, 1, 1, 0));
    }
    void TearDown() override {
        m_Channel.m_Open = 0;
        m_Channel.m_WiredDevice.Close();
        m_Channel.m_ReceiverDevice.Close();
    }
    // Connection mode 1 is the cable, 2 the receiver; what the firmware received so far is cleared.
    void Attach(int mode) {
        m_Channel.SetConnectionMode(mode);
        m_Channel.m_Open = 1;
        m_Device.Wired().ClearReceived();
        m_Device.Receiver().ClearReceived();
    }
    // The firmware behind the link the channel uses.
    auto& Active() { return m_Channel.m_Receiver ? m_Device.Receiver() : m_Device.Wired(); }

    EmuBus m_Bus;
    Device m_Device;
    std::wstring m_WiredPath;
    std::wstring m_ReceiverPath;
    CHidChannel m_Channel;
};
