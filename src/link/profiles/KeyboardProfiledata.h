#pragma once
#include <cstdint>
#include <vector>

#include "link/profiles/BasicProfiledata.h"
#include "link/profiles/KeyboardSystemStages.h"
#include "link/profiles/LightColorInfoEntry.h"

// The keyboard's profile document: option words, Fn-layer flag and the colour groups of
// the custom lighting mode.
class CKeyboardProfiledata : public CBasicProfiledata {
public:
    // Custom colour groups are numbered by a byte of the lighting record.
    static constexpr int kMaxCustomGroups = 256;

    CKeyboardProfiledata();

    void SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);
    KeyboardSystemStages GetSystemStages();

    void SetFnKeysetFlag(uint8_t flag);
    uint8_t GetFnKeysetFlag();

    // Group indexes outside 0 .. kMaxCustomGroups-1 are refused with a trace: the setter
    // changes nothing, the getter returns count zero entries and changes nothing.
    void SetLightColorInfo(std::vector<LightColorInfoEntry> entries, int group);
    std::vector<LightColorInfoEntry> GetLightColorInfo(int group, int count);

    void SetCustomLightModeGroupIndex(int group);
    // The stored group, or 0 when it is missing or not below groupLimit.
    int GetCustomLightModeGroupIndex(int groupLimit = kMaxCustomGroups);

private:
    KeyboardSystemStages m_SystemStages;
    std::vector<LightColorInfoEntry> m_LightColors;
    int m_CustomGroup;
};
