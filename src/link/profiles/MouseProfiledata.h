#pragma once
#include <cstdint>
#include <vector>

#include "link/profiles/BasicProfiledata.h"
#include "link/profiles/CorrectInfoEntry.h"
#include "link/profiles/DpiStage.h"
#include "link/profiles/MouseSystemStages.h"

// The mouse's profile document: DPI stages, option words and sensor correction entries.
class CMouseProfiledata : public CBasicProfiledata {
public:
    CMouseProfiledata();

    // The stages and the active stage of the profile just loaded; a profile without
    // "DPIStages" gives no stages and stage 0.
    std::vector<DpiStage> GetDPIStages();
    void SetDPIStages(std::vector<DpiStage> stages);
    int GetStageActive() const;
    void SetStageActive(int stage);

    void SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2);
    MouseSystemStages GetSystemStages();

    std::vector<CorrectInfoEntry> GetCorrectInfo();

private:
    std::vector<DpiStage> m_Stages;
    int m_StageActive;
    MouseSystemStages m_SystemStages;
    std::vector<CorrectInfoEntry> m_CorrectInfo;
};
