/*
 * Stores the mouse's settings at fixed offsets in the firmware memory and decodes what is there
 * into plain fields. The information block holds the position count and DPI scale, the
 * configuration memory one record per profile, and the macro and recoil regions each hold an image
 * read by the same parser. The class adds no state of its own, so a getter shows the current
 * memory, whether a setter or the host wrote it last.
 */
#include "emu/MouseFirmware.h"

#include <utility>

namespace {

// Low byte first: the bytes 0x20, 0x03 give 0x0320, which is 800.
unsigned U16(const uint8_t* b) {
    return static_cast<unsigned>(b[0] | b[1] << 8);
}

} // namespace

MouseFirmware::MouseFirmware(EmuHidDescriptor descriptor, Link link, std::shared_ptr<FirmwareMemory> memory)
    : CommandFirmware(std::move(descriptor), link, std::move(memory)) {}

std::shared_ptr<MouseFirmware> MouseFirmware::MakeWired(USHORT vendorId, USHORT productId,
                                                        std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<MouseFirmware>(Link::Wired, vendorId, productId, std::move(memory));
}

std::shared_ptr<MouseFirmware> MouseFirmware::MakeReceiver(USHORT vendorId, USHORT productId,
                                                           std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<MouseFirmware>(Link::Receiver, vendorId, productId, std::move(memory));
}

void MouseFirmware::SetKeys(const std::vector<KeyCode>& codes) {
    SetPositionCountByte(static_cast<uint8_t>(SetKeyTable(codes)));
}

void MouseFirmware::SetPositionCountByte(uint8_t positions) {
    SetInfoByte(5, positions);
}

uint8_t MouseFirmware::GetPositionCount() const {
    return GetInfoByte(5);
}

// The new region is all zeros, so ParseRecoilImage reports a fault until an image has been
// written.
void MouseFirmware::SetRecoilCapacity(size_t bytes) {
    Memory().Set(FirmwareRegion::Recoil, std::vector<uint8_t>(bytes, 0));
}

void MouseFirmware::SetDpiScale(uint16_t sensorId, uint8_t step, uint16_t maxPosition, uint16_t baseDpi) {
    // Split by hand to fix the byte order: sensorId lands in information bytes 9 and 10, step in
    // 11, maxPosition in 12 and 13, baseDpi in 14 and 15.
    const uint8_t b[7] = {static_cast<uint8_t>(sensorId & 0xFF),
                          static_cast<uint8_t>(sensorId >> 8),
                          step,
                          static_cast<uint8_t>(maxPosition & 0xFF),
                          static_cast<uint8_t>(maxPosition >> 8),
                          static_cast<uint8_t>(baseDpi & 0xFF),
                          static_cast<uint8_t>(baseDpi >> 8)};
    Memory().Write(FirmwareRegion::Info, 9, b, sizeof(b));
}

void MouseFirmware::SetRecord(unsigned profile, const std::array<uint8_t, kRecordSize>& bytes) {
    // Records are 71 bytes but start 128 apart, so profile 2 covers bytes 256 to 326 and the gap
    // after it is left alone.
    SetConfigBytes(profile * kSlotStride, bytes);
}

std::array<uint8_t, MouseFirmware::kRecordSize> MouseFirmware::GetRecord(unsigned profile) const {
    return GetConfigBytes<kRecordSize>(profile * kSlotStride);
}

MouseFirmware::ParsedRecord MouseFirmware::ParseRecord(unsigned profile) const {
    ParsedRecord r;
    r.bytes = GetRecord(profile);
    const uint8_t* b = r.bytes.data();
    r.activeProfile = b[0];
    r.effectCode = b[1];
    r.brightness = b[2];
    r.speedCode = b[3];
    r.direction = b[4];
    r.multiColor = b[5];
    r.red = b[6];
    r.green = b[7];
    r.blue = b[8];
    r.pollingRate = b[11];
    r.activeStage = b[12];
    for (size_t i = 0; i < kStageCount; ++i) {
        // Stages are 9 bytes each from byte 14: stage 4 starts at 50 and ends at 58, directly
        // before the flag at 59.
        const uint8_t* s = b + 14 + 9 * i;
        // The values follow the member order of ParsedStage, so reordering that struct would
        // silently mix up the fields.
        r.stages[i] = {s[0], s[1], U16(s + 2), U16(s + 4), s[6], s[7], s[8]};
    }
    r.flag = b[59];
    r.screenWidth = U16(b + 60);
    r.screenHeight = U16(b + 62);
    r.correctMinSq = b[64];
    r.correctPixThresh = b[65];
    return r;
}

void MouseFirmware::SetActiveProfile(uint8_t profile) {
    SetActiveConfigByte(profile);
}

ParsedMemoryImage MouseFirmware::ParseMacroImage() const {
    return ParsedMemoryImage::Parse(SharedMemory()->Get(FirmwareRegion::Macros));
}

ParsedMemoryImage MouseFirmware::ParseRecoilImage() const {
    return ParsedMemoryImage::Parse(SharedMemory()->Get(FirmwareRegion::Recoil));
}
