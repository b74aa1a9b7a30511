#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "devices/base/OlvaneUSBDevice.h"
#include "pages/widgets/DeviceKeyButtonUI.h"

// The synchronous lighting's hold on a device's frame: while the flag is set, the colour written
// through SetLightColor is the frame, painted on the picture however far the clock moves (the
// device's own effect idles); once it clears, the device's effect writes the frame again.
// `frame` runs the tab's frame timer, `advance` moves the device's clock on; `end` ends the hold
// (by default the flag is cleared as the main window clears it).
inline void CheckSyncLightHold(COlvaneUSBDevice& device, int lightIndex, const std::function<void()>& frame,
                               const std::function<void(uint32_t)>& advance,
                               const std::function<void()>& end = nullptr) {
    const uint32_t written = 0x12u | 0x34u << 8 | 0x56u << 16 | 200u << 24;
    DuiLib::CDeviceKeyButtonUI* light = device.GetLightButton(lightIndex);
    ASSERT_NE(nullptr, light);
    frame();
    ASSERT_NE(written, device.GetLightColor(lightIndex)) << "pick an effect that does not show the written colour";

    device.SetSyncLightFlag(1);
    for (int i = 0; i < device.GetLightCount(); ++i)
        device.SetLightColor(i, written);
    for (uint32_t step : {50u, 400u, 3000u}) {
        SCOPED_TRACE(step);
        advance(step);
        frame();
        EXPECT_EQ(written, device.GetLightColor(lightIndex));
        EXPECT_EQ(0x563412u, light->GetLightColour() & 0xFFFFFF);
        EXPECT_EQ(200, light->GetLightLevel());
    }

    if (end)
        end();
    else
        device.SetSyncLightFlag(0);
    EXPECT_EQ(0, device.GetSyncLightFlag());
    advance(50);
    frame();
    EXPECT_NE(written, device.GetLightColor(lightIndex));
    EXPECT_NE(0x563412u, light->GetLightColour() & 0xFFFFFF);
}
