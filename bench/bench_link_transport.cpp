// Cost of the command transport per 64-byte exchange against the emulated device, and
// the time to write a 4 KiB macro image in chunks. Run by scripts/bench.sh.
#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/CommandFirmware.h"
#include "emu/EmuBus.h"
#include "link/hid/HidChannel.h"
#include "link/hid/HidCommandPacket.h"

namespace {

// GetProcessTimes covers all threads of the process, so work done on helper threads is counted too
// and the CPU figure can exceed the wall time.
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        // A FILETIME counts 100 ns units split over two 32-bit halves; joining them and dividing
        // by 1e7 gives seconds, so 156250 units become 0.015625 s.
        ULARGE_INTEGER v;
        v.LowPart = t.dwLowDateTime;
        v.HighPart = t.dwHighDateTime;
        return static_cast<double>(v.QuadPart) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds() { return NowMs() / 1000.0; }

struct Measure {
    double wall;
    double cpu;
};

// Times up to count calls of step and stops at the first one that returns false. Both clocks are
// read outside the loop, so a step's cost includes the std::function call but no clock reads.
Measure Run(int count, const std::function<bool()>& step) {
    const double wall0 = WallSeconds();
    const double cpu0 = ProcessCpuSeconds();
    for (int i = 0; i < count; ++i) {
        if (!step()) {
            std::printf("  step %d failed\n", i);
            break;
        }
    }
    return {WallSeconds() - wall0, ProcessCpuSeconds() - cpu0};
}

// Times arrive in seconds for the whole run: 0.5 s for 20000 exchanges prints as 40000 /s and 25
// us each.
void PrintExchange(const char* name, int count, const Measure& m) {
    std::printf("%-44s %8d  %10.0f /s  wall %7.2f us  cpu %7.2f us\n", name, count, count / m.wall,
                m.wall / count * 1e6, m.cpu / count * 1e6);
}

void PrintImage(const char* name, int count, int chunks, const Measure& m) {
    std::printf("%-44s %8d  %4d chunks  wall %7.3f ms  cpu %7.3f ms per image\n", name, count, chunks,
                m.wall / count * 1e3, m.cpu / count * 1e3);
}

} // namespace

int main() {
    EmuBus bus;
    // The receiver is built on the wired device's SharedMemory(), which is why the check at the
    // end can look at the wired device alone after images went over both links.
    auto wired = CommandFirmware::MakeWired(0x320F, 0x50EF);
    auto dongle = CommandFirmware::MakeReceiver(0x320F, 0x50F0, wired->SharedMemory());
    const std::wstring wiredPath = bus.Plug(wired);
    const std::wstring donglePath = bus.Plug(dongle);

    auto channel = std::make_unique<CHidChannel>();
    if (!channel->m_WiredDevice.Open(wiredPath.c_str(), 1, 1, 1, 0) ||
        !channel->m_ReceiverDevice.Open(donglePath.c_str(), 1, 1, 1, 0)) {
        std::printf("cannot open the emulated interfaces\n");
        return 1;
    }
    // Set by hand because the two devices were opened directly on their emulated paths.
    channel->m_Open = 1;

    // The packet is encoded once and the same bytes are sent in each exchange, so encoding is not
    // part of the measured cost.
    HidCommandPacket packet;
    packet.command = CMD_READ_CONFIG;
    packet.length = 56;
    uint8_t request[HidCommandPacket::kSize];
    packet.Encode(request);
    uint8_t reply[HidCommandPacket::kSize];
    const int exchanges = 20000;

    std::printf("%-44s %8s\n", "64-byte exchange", "count");
    // The device alone: one write and one read on the wired interface, no transport.
    CHidDevice& device = channel->m_WiredDevice;
    // This baseline is subtracted from the CPU figures of both links below.
    Measure raw = Run(exchanges, [&] {
        DWORD n = 0;
        return device.WriteReport(request, 64, &n, 1000) == 1 && device.ReadReport(reply, 64, &n, 1000) == 1;
    });
    PrintExchange("CHidDevice write + read (no transport)", exchanges, raw);
    wired->ClearReceived();

    for (int mode : {1, 2}) {
        channel->SetConnectionMode(mode);
        const char* link = mode == 2 ? "receiver" : "wired";
        Measure quiet = Run(exchanges, [&] {
            return channel->TransactQuiet(request, sizeof(request), reply, sizeof(reply), nullptr) == 1;
        });
        PrintExchange((std::string("TransactQuiet, ") + link).c_str(), exchanges, quiet);
        // A quarter of the quiet run, 5000 exchanges; PrintExchange gets the same divisor, so the
        // per-exchange figures stay comparable.
        Measure traced = Run(exchanges / 4, [&] {
            return channel->Transact(request, sizeof(request), reply, sizeof(reply), nullptr) == 1;
        });
        PrintExchange((std::string("Transact with traces, ") + link).c_str(), exchanges / 4, traced);
        // With 0.30 s quiet and 0.20 s raw over 20000 exchanges this prints +5.00 us. The baseline
        // comes from the wired interface, so the receiver's line also contains any difference
        // between the two devices.
        std::printf("%-44s %8s  transport over the bare device: cpu %+7.2f us (quiet)\n", "", "",
                    (quiet.cpu / exchanges - raw.cpu / exchanges) * 1e6);
        wired->ClearReceived();
        dongle->ClearReceived();
    }

    // The pattern repeats only every 256 bytes, since 13 is odd. Neighbouring chunks of 56 or 24
    // bytes therefore differ, and a swapped or shifted chunk shows up in the final comparison.
    std::vector<uint8_t> image(4096);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 13);
    }
    std::printf("\n%-44s %8s\n", "4 KiB macro image (WriteMacroImage)", "count");
    for (int mode : {1, 2}) {
        channel->SetConnectionMode(mode);
        const int images = 50;
        Measure m = Run(images, [&] { return channel->WriteMacroImage(image.data(), 4096) == 1; });
        // Rounds up, and reads m_ChunkSize after SetConnectionMode has run for this link. With 56
        // bytes, 73 chunks cover 4088 and the last 8 bytes need a 74th; with 24 bytes the count is
        // 171.
        const int chunks = (4096 + channel->m_ChunkSize - 1) / channel->m_ChunkSize;
        PrintImage(mode == 2 ? "receiver, chunks of 24" : "wired, chunks of 56", images, chunks, m);
        wired->ClearReceived();
        dongle->ClearReceived();
    }
    // The size is tested first so that begin() + 4096 stays inside the vector; bytes beyond the
    // image are ignored.
    const std::vector<uint8_t> macros = wired->Memory().Get(FirmwareRegion::Macros);
    if (macros.size() < 4096 || std::vector<uint8_t>(macros.begin(), macros.begin() + 4096) != image) {
        std::printf("macro image did not arrive intact\n");
        return 1;
    }

    // Undoes the flag set by hand above, then destroys the channel while the bus and both firmware
    // objects still exist.
    channel->m_Open = 0;
    channel.reset();
    return 0;
}
