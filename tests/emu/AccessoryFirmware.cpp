/*
 * Places 40-byte lighting records in the configuration memory of a CommandFirmware and splits the
 * bytes found there into fields for tests to compare.
 */
#include "emu/AccessoryFirmware.h"

#include <utility>

AccessoryFirmware::AccessoryFirmware(EmuHidDescriptor descriptor, Link link,
                                     std::shared_ptr<FirmwareMemory> memory)
    : CommandFirmware(std::move(descriptor), link, std::move(memory)) {}

void AccessoryFirmware::SetRecord(unsigned slot, const std::array<uint8_t, kRecordSize>& bytes) {
    SetConfigBytes(slot * kRecordSize, bytes);
}

std::array<uint8_t, AccessoryFirmware::kRecordSize> AccessoryFirmware::GetRecord(unsigned slot) const {
    return GetConfigBytes<kRecordSize>(slot * kRecordSize);
}

// Bytes 9 to 20 have no named field and are available through r.bytes.
AccessoryFirmware::ParsedRecord AccessoryFirmware::ParseRecordAt(size_t offset) const {
    ParsedRecord r;
    SharedMemory()->Read(FirmwareRegion::Config, offset, r.bytes.data(), kUsedSize);
    const auto& b = r.bytes;
    r.activeSlot = b[0];
    r.modeCode = b[1];
    r.brightness = b[2];
    r.speedCode = b[3];
    r.direction = b[4];
    r.multiColor = b[5];
    r.red = b[6];
    r.green = b[7];
    r.blue = b[8];
    return r;
}

// Slot 0's record starts at this same byte, so a later SetRecord(0, ...) replaces the active slot.
void AccessoryFirmware::SetActiveSlot(uint8_t slot) {
    SetActiveConfigByte(slot);
}
