#pragma once
#include <cstdint>
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/BasicProfiledata.h"
#include "link/profiles/Hs6533SystemSetStages.h"

// The headset's profile document: audio settings, the band values of the twelve
// equaliser presets and the user's custom equalisers.
class CHs6533Profiledata : public CBasicProfiledata {
public:
    static constexpr int kCustomEqType = 13;
    static constexpr int kBandCount = 10;
    // The voice panel holds at most 20 custom equalisers.
    static constexpr int kMaxCustomEqCount = 20;

    CHs6533Profiledata();

    void SetSystemSetStages(int32_t magicEnable, int32_t magicType, int32_t eqType, int32_t customEqSeletIndex,
                            int32_t micInSelect, int32_t micInValue, int32_t micMoniterSelect,
                            int32_t micMoniterValue);
    void SetSystemSetStages(const Hs6533SystemSetStages& stages);
    Hs6533SystemSetStages GetSystemSetStages();

    // Type 13 (the custom equaliser) has no preset slot: the setter does nothing and the
    // getter returns an empty list. Types outside 1 to 12 use slot 1.
    void SetEQHzValueInfo(int32_t eqType, std::vector<int> values);
    std::vector<int> GetEQHzValueInfo(int32_t eqType);

    void SetCustomEQNameInfo(std::vector<DuiLib::CDuiString> names);
    std::vector<DuiLib::CDuiString> GetCustomEQNameInfo();

    // Positions outside 0 .. kMaxCustomEqCount-1 are refused with a trace: the setter
    // changes nothing, the getter returns ten zeros and changes nothing.
    void SetCustomEQHzValueInfo(int32_t position, std::vector<int> values);
    std::vector<int> GetCustomEQHzValueInfo(int32_t position);

private:
    Hs6533SystemSetStages m_SystemSetStages;
};
