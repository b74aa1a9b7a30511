#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "devices/accessory/HeadsetAudioLib.h"

// An in-memory audio configuration library. While an EmuAudioLib lives it is the
// process-wide library (SetHeadsetAudioLib); the destructor puts back the one
// installed before. It starts with one headset: a playback endpoint of kind 1 and a
// recording endpoint of kind 2, both active, with no property values: a get
// succeeds only for a value given with SetValue and returns it as wide text; a set
// succeeds for any property not made to fail and is recorded with its first value
// word and extra words. Calls on a descriptor it did not hand out fail.
class EmuAudioLib : public IHeadsetAudioLib {
public:
    struct Call {
        ConfEndpointDescriptor endpoint;
        std::wstring property;
        int32_t operation = 0;
        uint32_t word = 0; // the value buffer's first 32 bits as passed
        bool hasExtra = false;
        std::vector<int32_t> extra; // the extra buffer's first three words
        int32_t result = 0;
    };

    EmuAudioLib();
    ~EmuAudioLib() override;
    EmuAudioLib(const EmuAudioLib&) = delete;
    EmuAudioLib& operator=(const EmuAudioLib&) = delete;

    ConfEndpointDescriptor Playback() const { return m_Playback; }
    ConfEndpointDescriptor Recording() const { return m_Recording; }
    void ClearEndpoints();
    ConfEndpointDescriptor AddEndpoint(int32_t dataFlow, uint32_t kind, uint32_t state);

    void SetLoadable(bool loadable) { m_Loadable = loadable; }
    void SetInitResult(int32_t result) { m_InitResult = result; }
    // Calls of the named entry point ("PropertyControl", ...) fail as a missing export does.
    void RemoveEntryPoint(const std::string& name) { m_Missing.insert(name); }
    void SetValue(const ConfEndpointDescriptor& endpoint, const std::wstring& property,
                  const std::wstring& text);
    // Every get or set of the property fails with this result (any endpoint).
    void FailGet(const std::wstring& property, int32_t result = 5) { m_GetFailures[property] = result; }
    void FailSet(const std::wstring& property, int32_t result = 5) { m_SetFailures[property] = result; }

    const std::vector<Call>& Calls() const { return m_Calls; }
    std::vector<Call> SetsOf(const std::wstring& property) const;
    int GetLoadCount() const { return m_LoadCount; }

    bool Load() override;
    bool IsLoaded() const override { return m_Loaded; }
    int32_t ConfLibInit() override;
    int32_t CreateDeviceList() override;
    int32_t GetDeviceCount(int32_t dataFlow, int32_t* count) override;
    int32_t GetDeviceById(int32_t dataFlow, int32_t index, ConfEndpointDescriptor* endpoint) override;
    int32_t PropertyControl(ConfEndpointDescriptor endpoint, const wchar_t* property, void** value,
                            void** extra, int32_t operation) override;

private:
    bool Has(const char* entryPoint) const { return m_Loaded && m_Missing.count(entryPoint) == 0; }
    bool Knows(const ConfEndpointDescriptor& endpoint) const;

    IHeadsetAudioLib* m_Previous = nullptr;
    bool m_Loadable = true;
    bool m_Loaded = false;
    int m_LoadCount = 0;
    int32_t m_InitResult = 0;
    uint32_t m_NextId = 0x100;
    std::set<std::string> m_Missing;
    std::vector<ConfEndpointDescriptor> m_Endpoints[2];
    ConfEndpointDescriptor m_Playback;
    ConfEndpointDescriptor m_Recording;
    std::map<std::pair<uint32_t, std::wstring>, std::wstring> m_Values;
    std::map<std::wstring, int32_t> m_GetFailures;
    std::map<std::wstring, int32_t> m_SetFailures;
    std::vector<Call> m_Calls;
};
