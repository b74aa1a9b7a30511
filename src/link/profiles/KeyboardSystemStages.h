#pragma once
#include <cstdint>

// The keyboard's option words, two 16-bit values each, low half first.
struct KeyboardSystemStages {
    // 0: "RepeatDelay" << 16 | "Repeat"; 1: "PollingRate" << 16 | "Key6Flag";
    // 2: "WinFlag" << 16 | "WFlag"; 3: kept by the setter, never stored in a profile.
    uint32_t Word[4] = {0, 0, 0, 0};

    uint16_t Repeat() const { return static_cast<uint16_t>(Word[0]); }
    uint16_t RepeatDelay() const { return static_cast<uint16_t>(Word[0] >> 16); }
    uint16_t Key6Flag() const { return static_cast<uint16_t>(Word[1]); }
    uint16_t PollingRate() const { return static_cast<uint16_t>(Word[1] >> 16); }
    uint16_t WFlag() const { return static_cast<uint16_t>(Word[2]); }
    uint16_t WinFlag() const { return static_cast<uint16_t>(Word[2] >> 16); }

    static uint32_t Pack(uint16_t high, uint16_t low) { return static_cast<uint32_t>(high) << 16 | low; }
    bool operator==(const KeyboardSystemStages& o) const {
        return Word[0] == o.Word[0] && Word[1] == o.Word[1] && Word[2] == o.Word[2] && Word[3] == o.Word[3];
    }
};
