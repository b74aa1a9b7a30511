#pragma once
#include <cstdint>

// The mouse's option words, two 16-bit values each, low half first.
struct MouseSystemStages {
    // 0: "MouseSpeed" << 16 | "DoubleClickTime"; 1: "ScorllPage" << 16 | "PointerPrecision";
    // 2: "ReportStages"."StageActive" << 16 | "WheelScorlllinse".
    uint32_t Word[3] = {0, 0, 0};

    uint16_t DoubleClickTime() const { return static_cast<uint16_t>(Word[0]); }
    uint16_t MouseSpeed() const { return static_cast<uint16_t>(Word[0] >> 16); }
    uint16_t PointerPrecision() const { return static_cast<uint16_t>(Word[1]); }
    uint16_t ScorllPage() const { return static_cast<uint16_t>(Word[1] >> 16); }
    uint16_t WheelScorlllinse() const { return static_cast<uint16_t>(Word[2]); }
    uint16_t ReportRate() const { return static_cast<uint16_t>(Word[2] >> 16); }

    bool operator==(const MouseSystemStages& o) const {
        return Word[0] == o.Word[0] && Word[1] == o.Word[1] && Word[2] == o.Word[2];
    }
};
