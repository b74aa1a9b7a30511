/*
 * Sets up the mouse pad on a wired link; command handling is inherited from the base class, and
 * MakeWired supplies the command collection.
 */
#include "emu/MousePadFirmware.h"

#include <utility>

MousePadFirmware::MousePadFirmware(EmuHidDescriptor descriptor, std::shared_ptr<FirmwareMemory> memory)
    : AccessoryFirmware(std::move(descriptor), Link::Wired, std::move(memory)) {}

std::shared_ptr<MousePadFirmware> MousePadFirmware::MakeWired(USHORT vendorId, USHORT productId) {
    return std::make_shared<MousePadFirmware>(EmuInterface::CommandCollection(vendorId, productId));
}
