#pragma once
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "dui/UIlib.h"
#include "link/profiles/AudioLightColors.h"
#include "link/files/JsonFileHelper.h"
#include "link/profiles/KeyRecord.h"
#include "link/profiles/LightEffectStep.h"
#include "link/profiles/LightInfoRecord.h"
#include "link/profiles/LightListEntry.h"

// The in-memory profile document of one device: its element of the profile file's
// "Device" array, converted to and from the records the device classes use. Setters
// change the memory only; SaveProfile writes the element back into its file and keeps
// every other member of the file as it was.
//
// Every operation holds the document's own lock, so the UI thread and a device's light
// or listener thread may call it at the same time; loads and saves reach the disk outside
// that lock (under a lock of their own), so no getter ever waits on the disk.
class CBasicProfiledata {
public:
    CBasicProfiledata();
    CBasicProfiledata(const CBasicProfiledata&) = delete;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

    void SetProfilePath(const DuiLib::CDuiString& path);
    DuiLib::CDuiString GetProfilePath() const;
    void SetDefaultProfilePath(const DuiLib::CDuiString& path);
    DuiLib::CDuiString GetDefaultProfilePath() const;
    void SetConfigPath(const DuiLib::CDuiString& path);
    DuiLib::CDuiString GetConfigPath() const;
    void SetProfileIndex(int index);
    int GetProfileIndex() const;

    // Loads the device's element of the file; when the file has none, the element is
    // seeded from the default profile and the file rewritten (a file that was there but
    // unreadable is first kept as "<name>.bad"). A file that another program holds open is
    // tried again a few times over about 200 ms; if it stays held, the document takes the
    // default element and nothing is saved over that file until a load of it succeeds.
    // Returns a copy of the document.
    Json::Value LoadProfile(const DuiLib::CDuiString& path);
    Json::Value LoadSecondaryProfile(const DuiLib::CDuiString& path);
    // The document takes the device's element of the default profile file, which is only read
    // (it ships with the program). False, with the document unchanged, when the default holds
    // no such element.
    bool LoadDefaultProfile();
    // The device's element of the file as the secondary document, without seeding or rewriting
    // anything (an empty document when the file has no element for the device yet); false, the
    // secondary document unchanged, when the file is held or does not read as a profile.
    bool ReadSecondaryProfile(const DuiLib::CDuiString& path);

    // False when the file could not be written (or was held open at its last load); the file
    // then holds what it held before.
    virtual bool SaveProfile();
    virtual bool SaveDeviceEntry(Json::Value entry, const DuiLib::CDuiString& path);
    virtual bool SaveSecondary(const DuiLib::CDuiString& path);
    virtual bool WriteDocument(Json::Value value, const DuiLib::CDuiString& path);
    // Declared after the four saves so that they keep the first four table slots.
    virtual ~CBasicProfiledata();

    Json::Value LoadLightConfig(const DuiLib::CDuiString& path);

    LightInfoRecord GetLightInfo();
    void SetLightInfo(const LightInfoRecord& record);
    AudioLightColors GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightColors& colors);
    std::vector<LightListEntry> GetLightList();
    // The steps of the custom light sequence named by the current light record's
    // SelectItem; call GetLightInfo and LoadLightConfig first.
    std::vector<LightEffectStep> GetCustomLightEffect();

    std::vector<KeyAssignmentRecord> GetKeyList();
    void SetKeyList(std::vector<KeyAssignmentRecord> records);
    std::vector<KeyAssignmentRecord> GetSecondaryKeyList();
    void SetSecondaryKeyList(std::vector<KeyAssignmentRecord> records);

    Json::Value GetDocument() const;
    Json::Value GetSecondaryDocument() const;

    // How a load waits between two tries of a held file; Sleep unless a test sets another.
    using RetryWait = std::function<void(DWORD milliseconds)>;
    void SetRetryWait(RetryWait wait);

protected:
    Json::Value LoadInto(Json::Value& document, const DuiLib::CDuiString& path);

    mutable std::recursive_mutex m_Lock;
    // Taken before m_Lock, never while holding it: one load or save at a time reaches the file.
    std::recursive_mutex m_FileLock;
    DuiLib::CDuiString m_ProfilePath;
    DuiLib::CDuiString m_DefaultProfilePath;
    LightInfoRecord m_LightInfo;
    Json::Value m_Profile;
    JsonFileHelper m_JsonHelper;
    Json::Value m_Secondary;
    DuiLib::CDuiString m_ConfigPath;
    Json::Value m_LightConfig;
    DuiLib::CDuiString m_LightConfigFile; // the file m_LightConfig came from
    int m_ProfileIndex;
    // Files whose content could be neither read nor copied aside at load: the document holds
    // the default entry, so the first save over such a file keeps a copy of it first.
    std::set<std::wstring> m_UnreadFiles;
    // Files another program held open at their last load: the document holds the default
    // entry, so nothing is saved over them until a load succeeds.
    std::set<std::wstring> m_HeldFiles;
    RetryWait m_RetryWait;
};

// Fills entries[0 .. count-1] from the "LightList" array; always true.
bool ParseLightList(Json::Value list, int count, std::vector<LightListEntry>& entries);
