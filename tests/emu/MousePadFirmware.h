#pragma once
#include <cstdint>
#include <memory>

#include "emu/AccessoryFirmware.h"

// The lit mouse pad's firmware on its vendor command collection: the information block, lighting
// records and status of AccessoryFirmware. The pad runs its effects itself and takes no light
// frames from the host.
class MousePadFirmware : public AccessoryFirmware {
public:
    MousePadFirmware(EmuHidDescriptor descriptor, std::shared_ptr<FirmwareMemory> memory = nullptr);

    static std::shared_ptr<MousePadFirmware> MakeWired(USHORT vendorId, USHORT productId);
};
