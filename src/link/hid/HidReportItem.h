#pragma once
#include <cstdint>

// One field of a HID report as CHidDevice's item tables list it: a button item
// (a list of usages) or a value item, never both.
struct HidReportItem {
    uint8_t isButton;
    uint16_t usagePage;
    uint32_t status;   // last HidP_* status for the item; HIDP_STATUS_SUCCESS when built
    uint32_t reportId; // only the low byte is compared with a report's first byte
    uint8_t isDataSet; // 1 once a report with this id has been decoded into the item
    union {
        struct {
            uint32_t usageMin;
            uint32_t usageMax;
            uint32_t maxUsageCount; // length of usageList
            uint16_t* usageList;    // usages of the last decoded report, 0 after the last one
        } button;
        struct {
            uint16_t usage;
            uint32_t rawValue;
            int32_t scaledValue;
        } value;
    };
};
