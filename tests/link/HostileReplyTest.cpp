#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "emu/EmuBus.h"
#include "emu/EmuInterface.h"
#include "emu/EmuWire.h"
#include "link/hid/DeviceInfoBlock.h"
#include "link/hid/HidChannel.h"

namespace {

// A device that answers every request twice: first with a mangled reply (cut, lengthened,
// garbled, another command's id, the receiver's link-lost id, an error status, a lying length
// byte), then with the sound one, so that a transaction never waits for its time-out whichever of
// the two it takes. Seeded, so a failing case comes back the same.
class HostileFirmware : public EmuInterface {
public:
    explicit HostileFirmware(uint32_t seed)
        : EmuInterface(CommandCollection(0x320F, 0x50EF)), m_Random(seed) {}

    void OnOutputReport(const uint8_t* data, size_t length) override {
        EmuPacket request;
        if (!EmuPacket::Parse(data, length, request))
            return;
        EmuPacket sound;
        sound.command = request.command;
        sound.length = request.length;
        sound.offset = request.offset;
        for (uint8_t& b : sound.data)
            b = Byte();
        std::vector<uint8_t> good = sound.EncodeReply();
        QueueInput(Mangle(good));
        QueueInput(good);
    }

private:
    uint8_t Byte() {
        std::lock_guard<std::mutex> lock(m_Lock);
        return uint8_t(m_Random() & 0xFF);
    }
    unsigned Pick(unsigned n) {
        std::lock_guard<std::mutex> lock(m_Lock);
        return unsigned(m_Random() % n);
    }

    std::vector<uint8_t> Mangle(std::vector<uint8_t> r) {
        switch (Pick(8)) {
        case 0: // cut anywhere, down to nothing
            r.resize(Pick(64));
            break;
        case 1: // longer than the report; the driver cuts it to the report length
            r.resize(64 + 1 + Pick(64), Byte());
            break;
        case 2: // garbled throughout
            for (uint8_t& b : r)
                b = Byte();
            break;
        case 3: // another command's reply
            r[3] = uint8_t(r[3] + 1 + Pick(254));
            break;
        case 4: // the receiver's "device away"
            r[3] = EmuPacket::kLinkLost;
            break;
        case 5: { // an error or any other status
            const uint8_t statuses[] = {EmuPacket::kStatusFF, EmuPacket::kStatusFE, Byte()};
            r[7] = statuses[Pick(3)];
            break;
        }
        case 6: // a length byte that promises more than the report holds
            r[4] = uint8_t(57 + Pick(199));
            break;
        default: // a few bytes flipped
            for (unsigned n = 1 + Pick(4); n > 0; --n)
                r[Pick(64)] ^= uint8_t(1u << Pick(8));
            break;
        }
        return r;
    }

    std::mutex m_Lock;
    std::mt19937 m_Random;
};

const std::set<int> kResults = {HID_RESULT_OK,        HID_RESULT_TIMEOUT,   HID_RESULT_WRITE_FAILED,
                                HID_RESULT_LINK_LOST, HID_RESULT_STATUS_FF, HID_RESULT_STATUS_FE,
                                HID_RESULT_BAD_BLOCK};

// A destination with guard bytes on both sides: a read must fill only what it was asked for.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size) : m_Bytes(size + 2 * kGuard, kFill), m_Size(size) {}
    uint8_t* Data() { return m_Bytes.data() + kGuard; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (m_Bytes[i] != kFill || m_Bytes[kGuard + m_Size + i] != kFill)
                return false;
        return true;
    }

private:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kFill = 0xC5;
    std::vector<uint8_t> m_Bytes;
    size_t m_Size;
};

TEST(HostileReply, EverySenderSurvivesMangledRepliesOnBothLinks) {
    constexpr int kCases = 700;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "receiver" : "wired");
        EmuBus bus;
        auto firmware = std::make_shared<HostileFirmware>(0x5EED0000u + unsigned(mode));
        const std::wstring path = bus.Plug(firmware);
        CHidChannel channel;
        CHidDevice& device = mode == 2 ? channel.m_ReceiverDevice : channel.m_WiredDevice;
        ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
        channel.SetConnectionMode(mode);
        channel.m_Open = 1;
        std::mt19937 pick(0xC0FFEEu + unsigned(mode));
        std::vector<uint8_t> source(600);
        for (uint8_t& b : source)
            b = uint8_t(pick());

        for (int i = 0; i < kCases; ++i) {
            SCOPED_TRACE(i);
            const unsigned count = 1 + pick() % 80;
            const unsigned offset = pick() % 70000;
            const unsigned keys = pick() % 171;
            std::unique_ptr<GuardedBuffer> dest;
            int result = HID_RESULT_OK;
            switch (i % 10) {
            case 0: {
                DeviceInfoBlock info;
                result = channel.ReadDeviceInfo(info);
                break;
            }
            case 1:
                dest = std::make_unique<GuardedBuffer>(count);
                result = channel.ReadConfig(dest->Data(), count, offset);
                break;
            case 2:
                result = channel.WriteConfig(source.data(), count, offset);
                break;
            case 3:
                ASSERT_TRUE(channel.SetBlockLength(uint16_t(3 * keys)));
                dest = std::make_unique<GuardedBuffer>(3 * keys);
                result = channel.ReadKeyTable(dest->Data());
                break;
            case 4:
                ASSERT_TRUE(channel.SetBlockLength(uint16_t(3 * keys)));
                dest = std::make_unique<GuardedBuffer>(keys);
                result = channel.ReadLedIndexTable(dest->Data());
                break;
            case 5:
                dest = std::make_unique<GuardedBuffer>(1 + count % 6);
                result = channel.ReadStatus(dest->Data(), 1 + count % 6, 0);
                break;
            case 6:
                dest = std::make_unique<GuardedBuffer>(3 * keys);
                result = channel.ReadKeyColorTable(dest->Data(), 3 * keys, pick() % 4, 512);
                break;
            case 7:
                result = channel.StreamKeyColors(source.data(), 3 * keys);
                break;
            case 8:
                result = channel.SendBegin();
                break;
            default:
                channel.CheckDongleLink();
                break;
            }
            ASSERT_EQ(1u, kResults.count(result)) << result;
            if (dest) {
                ASSERT_TRUE(dest->GuardsIntact()) << "case " << i % 10;
            }
            ASSERT_FALSE(channel.IsBusy());
        }
        channel.m_Open = 0;
        device.Close();
    }
}

} // namespace
