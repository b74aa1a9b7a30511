/*
 * Keeps the keyboard's tables, lighting records and colours at fixed offsets in the firmware
 * memory and decodes them again for checks. Setters write through the inherited helpers, and
 * getters read the same regions back, so they also see what a host wrote. The key count in
 * information byte 5 ties the parts together: it limits the colours read back and sets the length
 * of a stream frame. Each request goes through CommandFirmware first, and its reply then decides
 * whether a frame is counted.
 */
#include "emu/KeyboardFirmware.h"

#include <utility>

KeyboardFirmware::KeyboardFirmware(EmuHidDescriptor descriptor, Link link,
                                   std::shared_ptr<FirmwareMemory> memory)
    : CommandFirmware(std::move(descriptor), link, std::move(memory)) {}

std::shared_ptr<KeyboardFirmware> KeyboardFirmware::MakeWired(USHORT vendorId, USHORT productId,
                                                              std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<KeyboardFirmware>(Link::Wired, vendorId, productId, std::move(memory));
}

std::shared_ptr<KeyboardFirmware> KeyboardFirmware::MakeReceiver(USHORT vendorId, USHORT productId,
                                                                 std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<KeyboardFirmware>(Link::Receiver, vendorId, productId, std::move(memory));
}

// The count returned by SetKeyTable, not codes.size(), bounds the LED map and becomes K. With
// three codes and leds {7}, the map starts 7, 1, 2 and the rest of its 512 bytes stay 0.
void KeyboardFirmware::SetKeys(const std::vector<KeyCode>& codes, const std::vector<uint8_t>& leds) {
    const size_t count = SetKeyTable(codes);
    std::vector<uint8_t> ledMap(512, 0);
    for (size_t p = 0; p < count; ++p) {
        ledMap[p] = p < leds.size() ? leds[p] : static_cast<uint8_t>(p);
    }
    Memory().Set(FirmwareRegion::LedMap, std::move(ledMap));
    SetKeyCountByte(static_cast<uint8_t>(count));
}

void KeyboardFirmware::SetKeyCountByte(uint8_t keyCount) {
    SetInfoByte(5, keyCount);
}

uint8_t KeyboardFirmware::GetKeyCount() const {
    return GetInfoByte(5);
}

void KeyboardFirmware::SetRecord(unsigned slot, const std::array<uint8_t, kRecordSize>& bytes) {
    SetConfigBytes(slot * kRecordSize, bytes);
}

std::array<uint8_t, KeyboardFirmware::kRecordSize> KeyboardFirmware::GetRecord(unsigned slot) const {
    return GetConfigBytes<kRecordSize>(slot * kRecordSize);
}

// Bytes without a field of their own, such as 9 to 17 and 28 to 39, can still be checked through
// r.bytes.
KeyboardFirmware::ParsedRecord KeyboardFirmware::ParseRecord(unsigned slot) const {
    ParsedRecord r;
    r.bytes = GetRecord(slot);
    const auto& b = r.bytes;
    r.activeSlot = b[0];
    r.effectCode = b[1];
    r.brightness = b[2];
    r.speedCode = b[3];
    r.direction = b[4];
    r.multiColor = b[5];
    r.red = b[6];
    r.green = b[7];
    r.blue = b[8];
    r.wkpxLedMode = b[18];
    r.wFlag = b[19];
    r.key6Flag = b[20];
    r.winFlag = b[21];
    r.pollingRate = b[22];
    r.customGroup = b[26];
    r.switchValue = b[27];
    return r;
}

void KeyboardFirmware::SetActiveSlot(uint8_t slot) {
    SetActiveConfigByte(slot);
}

void KeyboardFirmware::SetColorGroup(unsigned group, const std::vector<Rgb>& colors) {
    // 170 colours take 510 of a group's 512 bytes; one more would run into the next group. LED 2
    // of group 1 lands at 512 + 6 = 518. LEDs beyond the given colours keep their old bytes.
    for (size_t led = 0; led < colors.size() && led < 170; ++led) {
        Memory().Write(FirmwareRegion::KeyColors, group * kColorGroupSize + 3 * led, colors[led].data(), 3);
    }
}

std::vector<KeyboardFirmware::Rgb> KeyboardFirmware::ColorsAt(FirmwareRegion region, size_t offset) const {
    // Uses the same limit of 170 as SetColorGroup, so a larger K does not read into the next
    // group. K = 0 gives an empty list.
    const size_t keys = GetKeyCount() < 170 ? GetKeyCount() : 170;
    std::vector<Rgb> colors(keys);
    for (size_t led = 0; led < keys; ++led) {
        SharedMemory()->Read(region, offset + 3 * led, colors[led].data(), 3);
    }
    return colors;
}

std::vector<KeyboardFirmware::Rgb> KeyboardFirmware::GetColorGroup(unsigned group) const {
    return ColorsAt(FirmwareRegion::KeyColors, group * kColorGroupSize);
}

std::vector<KeyboardFirmware::Rgb> KeyboardFirmware::GetLiveColors() const {
    return ColorsAt(FirmwareRegion::LiveColors, 0);
}

unsigned KeyboardFirmware::GetStreamFrameCount() const {
    std::lock_guard<std::mutex> lock(m_StreamLock);
    return m_StreamFrames;
}

KeyboardFirmware::ParsedMacroImage KeyboardFirmware::ParseMacroImage() const {
    return ParsedMemoryImage::Parse(SharedMemory()->Get(FirmwareRegion::Macros));
}

bool KeyboardFirmware::HandleRequest(const EmuPacket& request, EmuPacket& reply) {
    const bool answered = CommandFirmware::HandleRequest(request, reply);
    // The base class has to run first, because the status it puts in the reply tells whether the
    // chunk was refused.
    if (request.command == EmuCmd::StreamKeyColors && reply.status != EmuPacket::kStatusFF) {
        const unsigned frameLength = 3u * (GetKeyCount() < 170 ? GetKeyCount() : 170);
        // True just for the chunk that reaches the frame's end. With K = 100 the frame is 300
        // bytes: offset 280 with length 20 counts, offset 240 with length 56 stops at 296 and does
        // not. K = 0 never counts.
        if (frameLength && request.offset < frameLength && request.offset + request.length >= frameLength) {
            std::lock_guard<std::mutex> lock(m_StreamLock);
            ++m_StreamFrames;
        }
    }
    return answered;
}
