#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The command protocol as the emulated firmware reads it, written from the protocol's own
// description and sharing nothing with the program's codec, so that a fault in the program's
// checksum, offset byte order or command ids shows as a wrong answer in the device tests.
//
// A 64-byte report, request and reply alike: byte 0 report id 0x04; bytes 1-2 the checksum, low
// byte first (requests only: the sum of bytes 3 to 63); byte 3 the command id (a receiver whose
// device does not answer replies 0xAA); byte 4 the data length; bytes 5-6 the byte offset, low
// byte first; byte 7 the reply status (0xFF and 0xFE are errors); bytes 8-63 the data.
namespace EmuCmd {
constexpr uint8_t Begin = 0x01;
constexpr uint8_t End = 0x02;
constexpr uint8_t ReadInfo = 0x03;
constexpr uint8_t ReadConfig = 0x05;
constexpr uint8_t WriteConfig = 0x06;
constexpr uint8_t ReadKeymap = 0x07;
constexpr uint8_t WriteKeymap = 0x09;
constexpr uint8_t ReadKeyColors = 0x0A;
constexpr uint8_t WriteKeyColors = 0x0B;
constexpr uint8_t StreamKeyColors = 0x12;
constexpr uint8_t WriteMacros = 0x15;
constexpr uint8_t WriteRecoil = 0x17;
constexpr uint8_t ReadStatus = 0x1A;
constexpr uint8_t ReadLedMap = 0x1B;
constexpr uint8_t LightControl = 0x1C;
constexpr uint8_t WriteKeymapB = 0x27;
constexpr uint8_t WriteKeymapFn = 0x28;
constexpr uint8_t LinkQuery = 0xAA;
} // namespace EmuCmd

struct EmuPacket {
    static constexpr size_t kSize = 64;
    static constexpr size_t kDataStart = 8;
    static constexpr size_t kMaxData = kSize - kDataStart;
    static constexpr uint8_t kReportId = 0x04;
    static constexpr uint8_t kStatusFF = 0xFF;
    static constexpr uint8_t kStatusFE = 0xFE;
    static constexpr uint8_t kLinkLost = 0xAA;

    uint8_t reportId = kReportId;
    uint16_t checksum = 0; // as carried in bytes 1-2
    uint8_t command = 0;
    uint8_t length = 0;
    uint16_t offset = 0;
    uint8_t status = 0;
    std::array<uint8_t, kMaxData> data{};

    // False (and `out` untouched) unless the report has all 64 bytes.
    static bool Parse(const uint8_t* report, size_t size, EmuPacket& out);
    // The sum of bytes 3 to 63, low 16 bits.
    static uint16_t Checksum(const uint8_t* report64);
    bool ChecksumMatches(const uint8_t* report64) const { return Checksum(report64) == checksum; }
    // The 64 bytes of a reply, checksummed as a request is (the program does not check it).
    std::vector<uint8_t> EncodeReply() const;
};
