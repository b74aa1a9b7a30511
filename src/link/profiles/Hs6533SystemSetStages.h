#pragma once
#include <cstdint>

// The headset's audio settings ("SystemSetStages"), in member order.
struct Hs6533SystemSetStages {
    int32_t MagicEnable = 0;
    int32_t MagicType = 0;          // voice changer preset 1 to 4, 0 none
    int32_t EqType = 0;             // equaliser preset 1 to 12, 13 the custom equaliser
    int32_t CustomEqSeletIndex = 0; // position in the custom equaliser list
    int32_t MicInSelect = 0;
    int32_t MicInValue = 0;         // percent
    int32_t MicMoniterSelect = 0;
    int32_t MicMoniterValue = 0;    // percent

    bool operator==(const Hs6533SystemSetStages& o) const {
        return MagicEnable == o.MagicEnable && MagicType == o.MagicType && EqType == o.EqType &&
               CustomEqSeletIndex == o.CustomEqSeletIndex && MicInSelect == o.MicInSelect &&
               MicInValue == o.MicInValue && MicMoniterSelect == o.MicMoniterSelect &&
               MicMoniterValue == o.MicMoniterValue;
    }
};
