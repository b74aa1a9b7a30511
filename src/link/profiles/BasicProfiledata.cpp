/*
 * Keeps one device entry of a JSON profile file in memory, as a main and a secondary document, and
 * converts its sections to and from typed records. Loading picks the element of the "Device" array
 * at the profile index, or the same element of the default file when there is none. Setters change
 * memory only; a save reads the file again and replaces just that element. m_FileLock serialises
 * profile file work and is taken before m_Lock, which guards the members and is released while
 * profile files are read or written.
 */
#include "link/profiles/BasicProfiledata.h"

#include <windows.h>

#include <utility>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/TextConvert.h"
#include "link/profiles/ProfileLimits.h"

using DuiLib::CDuiString;
using namespace JsonAccess;

namespace {

// A file held open by another program is tried this many times more, this long apart.
constexpr int kHeldFileRetries = 4;
// With four retries, the waits add up to 4 x 50 = 200 ms at most.
constexpr DWORD kHeldFileRetryWaitMs = 50;

// Keeps the low eight bits of the number: 300 becomes 44 and -1 becomes 255.
uint8_t Byte(const Json::Value* v) { return static_cast<uint8_t>(ToInt(v)); }
uint8_t Flag(const Json::Value* v) { return ToBool(v) ? 1 : 0; }
Json::Value Int(int v) { return Json::Value(v); }

// An element's position in the array is its key index. A document without a "KeyList" array gives
// an empty list.
std::vector<KeyAssignmentRecord> ReadKeyList(Json::Value& document) {
    std::vector<KeyAssignmentRecord> list;
    if (!document.isObject()) {
        return list;
    }
    Json::Value* keys = Child(document, "KeyList");
    if (!keys || !keys->isArray()) {
        return list;
    }
    for (Json::ArrayIndex i = 0; i < keys->size(); ++i) {
        Json::Value& v = (*keys)[i];
        uint16_t index = static_cast<uint16_t>(i);
        KeyAssignmentRecord r;
        // The position is handed over with the value, so reordering the array changes the records
        // that are built.
        r.FnAssignment = KeyRecord::FromAssignmentValue(static_cast<uint32_t>(ToInt(Child(v, "FnAssignment"))), index);
        r.Assignment = KeyRecord::FromAssignmentValue(static_cast<uint32_t>(ToInt(Child(v, "Assignment"))), index);
        r.DefaultAssignment =
            KeyRecord::FromAssignmentValue(static_cast<uint32_t>(ToInt(Child(v, "DefaultAssignment"))), index);
        list.push_back(r);
    }
    return list;
}

// DefaultAssignment is read by ReadKeyList but not written here. The loop stops at records.size()
// and does not touch array elements past it.
void WriteKeyList(Json::Value& document, const std::vector<KeyAssignmentRecord>& records) {
    Json::Value& keys = Slot(document, "KeyList");
    for (size_t i = 0; i < records.size(); ++i) {
        Json::Value& e = SlotAt(keys, static_cast<Json::ArrayIndex>(i));
        Slot(e, "Assignment") = Int(static_cast<int>(records[i].Assignment.ToAssignmentValue()));
        Slot(e, "FnAssignment") = Int(static_cast<int>(records[i].FnAssignment.ToAssignmentValue()));
    }
}

// Tells whether an entry can be put into the file without replacing something else. A null
// "Device" passes because an array can still be made in its place; a string or number there does
// not.
bool DeviceArrayUsable(const Json::Value& file) {
    if (!file.isObject()) {
        return false;
    }
    const Json::Value& device = Peek(file, "Device");
    return device.isNull() || device.isArray();
}

} // namespace

CBasicProfiledata::CBasicProfiledata() : m_ProfileIndex(0) {}

CBasicProfiledata::~CBasicProfiledata() = default;

void CBasicProfiledata::SetProfilePath(const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // An empty path is ignored and the earlier one stays, unlike in SetConfigPath, which accepts
    // an empty path.
    if (!path.IsEmpty()) {
        m_ProfilePath = path;
    }
}

CDuiString CBasicProfiledata::GetProfilePath() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ProfilePath;
}

void CBasicProfiledata::SetDefaultProfilePath(const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!path.IsEmpty()) {
        m_DefaultProfilePath = path;
    }
}

CDuiString CBasicProfiledata::GetDefaultProfilePath() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_DefaultProfilePath;
}

void CBasicProfiledata::SetConfigPath(const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ConfigPath = path;
}

CDuiString CBasicProfiledata::GetConfigPath() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ConfigPath;
}

void CBasicProfiledata::SetProfileIndex(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The index is later cast to the unsigned Json::ArrayIndex, where -1 would turn into
    // 4294967295.
    if (index < 0) {
        DebugLogF(L"SetProfileIndex: %d refused\n", index);
        return;
    }
    m_ProfileIndex = index;
}

int CBasicProfiledata::GetProfileIndex() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ProfileIndex;
}

// Shared by both load calls; document is the member to fill, and the caller gets a copy of it. A
// file without a usable entry is given the default entry, unless another program holds it or its
// old content could not be kept.
Json::Value CBasicProfiledata::LoadInto(Json::Value& document, const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    Json::ArrayIndex index;
    CDuiString defaultPath;
    RetryWait wait;
    {
        // Taken as a snapshot so that the waits and disk reads below run without m_Lock. An index
        // set during the load takes effect at the next one.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        index = static_cast<Json::ArrayIndex>(m_ProfileIndex);
        defaultPath = m_DefaultProfilePath;
        wait = m_RetryWait;
    }
    // Editors and sync tools hold a file open for a moment while they write it.
    bool held = false;
    Json::Value file = m_JsonHelper.ReadJsonFile(path, &held);
    // Ends at the first read that is not held, so a file released during the second wait costs
    // about 100 ms.
    for (int retry = 0; held && retry < kHeldFileRetries; ++retry) {
        if (wait) {
            wait(kHeldFileRetryWaitMs);
        } else {
            Sleep(kHeldFileRetryWaitMs);
        }
        file = m_JsonHelper.ReadJsonFile(path, &held);
    }
    const Json::Value& element = PeekAt(Peek(file, "Device"), index);
    if (element.isObject()) {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        // The entry has now been read, so SaveDeviceEntry may write this path again.
        m_HeldFiles.erase(path.Str());
        document = element;
        return document;
    }

    // Copied by value because the document returned by ReadJsonFile is destroyed at the end of
    // this statement.
    Json::Value seed = PeekAt(Peek(m_JsonHelper.ReadJsonFile(defaultPath), "Device"), index);
    if (!seed.isObject()) {
        // With no default entry either, the document becomes null, and the getters then return
        // empty lists or default records.
        seed = Json::Value();
    }
    bool unread = false;
    if (held) {
        DebugLogF(L"LoadProfile: %s is held by another program; the defaults are used and it is not saved\n",
                  path.GetData());
    } else {
        // Anything in the file besides a missing or null element would be lost by the rewrite.
        bool keepCopy = !DeviceArrayUsable(file) || !element.isNull();
        // For index 2 and a "Device" array of two objects, the element is missing, keepCopy is
        // false and the seed becomes the third element. If "Device" were a string, a copy has to
        // succeed before the rewrite. keepCopy is worked out before file is changed, since element
        // may refer into it.
        if (keepCopy && !m_JsonHelper.KeepBadCopy(path)) {
            DebugLogF(L"LoadProfile: %s left unchanged\n", path.GetData());
            unread = true;
        } else {
            SlotAt(Slot(file, "Device"), index) = seed;
            m_JsonHelper.WriteJsonFile(path, file);
        }
    }
    // The marks and the document change under one lock, so other threads do not see one without
    // the other.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (held) {
        m_HeldFiles.insert(path.Str());
    } else {
        m_HeldFiles.erase(path.Str());
    }
    // Only set here. SaveDeviceEntry tries the copy again and clears the mark once that works.
    if (unread) {
        m_UnreadFiles.insert(path.Str());
    }
    document = seed;
    return document;
}

// Does not remember path: SaveProfile writes to the path given to SetProfilePath, so the two must
// be kept in step.
Json::Value CBasicProfiledata::LoadProfile(const CDuiString& path) {
    return LoadInto(m_Profile, path);
}

Json::Value CBasicProfiledata::LoadSecondaryProfile(const CDuiString& path) {
    return LoadInto(m_Secondary, path);
}

// Resets the main document in memory to the default entry. The profile file keeps its old content
// until SaveProfile runs. On false the current settings remain.
bool CBasicProfiledata::LoadDefaultProfile() {
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    Json::ArrayIndex index;
    CDuiString defaultPath;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        index = static_cast<Json::ArrayIndex>(m_ProfileIndex);
        defaultPath = m_DefaultProfilePath;
    }
    // Has to be a copy, not a reference, because the parsed file is a temporary that ends with
    // this statement.
    const Json::Value element = PeekAt(Peek(m_JsonHelper.ReadJsonFile(defaultPath), "Device"), index);
    if (!element.isObject()) {
        DebugLogF(L"LoadDefaultProfile: %s holds no settings for entry %u; the profile is left as it is\n",
                  defaultPath.GetData(), index);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Profile = element;
    return true;
}

// A read without side effects on disk: unlike LoadSecondaryProfile it does not retry, use the
// defaults, write the file or change the held and unread marks.
bool CBasicProfiledata::ReadSecondaryProfile(const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    Json::ArrayIndex index;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        index = static_cast<Json::ArrayIndex>(m_ProfileIndex);
    }
    bool held = false;
    const Json::Value file = m_JsonHelper.ReadJsonFile(path, &held);
    const Json::Value& element = PeekAt(Peek(file, "Device"), index);
    // Any doubt about the file leaves m_Secondary as it was. A missing or null entry is no error.
    if (held || !DeviceArrayUsable(file) || !(element.isObject() || element.isNull())) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A null entry becomes an empty object, so a key list set later has an object to go into.
    m_Secondary = element.isObject() ? element : Json::Value(Json::objectValue);
    return true;
}

bool CBasicProfiledata::SaveProfile() {
    // Held from the snapshot to the end of the write, so an older snapshot cannot overwrite a
    // newer one. SaveDeviceEntry takes it again, which works because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    Json::Value entry;
    CDuiString path;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        entry = m_Profile;
        path = m_ProfilePath;
    }
    return SaveDeviceEntry(std::move(entry), path);
}

// Puts entry into the file's "Device" array at the current index. False means the file was
// refused, could not be copied aside or was not written.
bool CBasicProfiledata::SaveDeviceEntry(Json::Value entry, const CDuiString& path) {
    // The disk is reached outside the document's lock: the light thread reads the document
    // while a save is on its way out.
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    bool held;
    bool unread;
    Json::ArrayIndex index;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        held = m_HeldFiles.count(path.Str()) != 0;
        unread = m_UnreadFiles.count(path.Str()) != 0;
        index = static_cast<Json::ArrayIndex>(m_ProfileIndex);
    }
    // The document in memory came from the defaults, not from this file, so writing it would
    // replace settings that were not read. The mark stays until a later load finds the file free.
    if (held) {
        DebugLogF(L"SaveDeviceEntry: %s was held by another program at load; not written\n", path.GetData());
        return false;
    }
    // Read afresh so that the other devices' entries go back as they are on disk now, not as they
    // were at load.
    Json::Value file = m_JsonHelper.ReadJsonFile(path);
    // The copy is attempted only when the file has content that was not understood. If it fails,
    // nothing is written.
    if ((unread || !DeviceArrayUsable(file)) && !m_JsonHelper.KeepBadCopy(path)) {
        DebugLogF(L"SaveDeviceEntry: %s left unchanged\n", path.GetData());
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        // The old content is now kept or was usable, so later saves need no further copy on
        // account of this mark.
        m_UnreadFiles.erase(path.Str());
    }
    SlotAt(Slot(file, "Device"), index) = std::move(entry);
    return WriteDocument(std::move(file), path);
}

// The secondary path is not stored, so the caller passes the one it loaded from. The held and
// unread marks are looked up by that same text.
bool CBasicProfiledata::SaveSecondary(const CDuiString& path) {
    std::lock_guard<std::recursive_mutex> files(m_FileLock);
    Json::Value entry;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        entry = m_Secondary;
    }
    return SaveDeviceEntry(std::move(entry), path);
}

bool CBasicProfiledata::WriteDocument(Json::Value value, const CDuiString& path) {
    return m_JsonHelper.WriteJsonFile(path, value);
}

Json::Value CBasicProfiledata::LoadLightConfig(const CDuiString& path) {
    // Held during the read too, so the configuration and the path it came from change together.
    // GetCustomLightEffect uses both.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_LightConfig = m_JsonHelper.ReadJsonFile(path);
    m_LightConfigFile = path;
    return m_LightConfig;
}

// Also refreshes m_LightInfo, whose SelectItem chooses the sequence in GetCustomLightEffect. After
// a load, call this before asking for that sequence. Without a "LightInfo" object the record's
// defaults are used.
LightInfoRecord CBasicProfiledata::GetLightInfo() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    LightInfoRecord r;
    Json::Value* info = m_Profile.isObject() ? Child(m_Profile, "LightInfo") : nullptr;
    if (info && info->isObject()) {
        r.SelectItem = Byte(Child(*info, "SelectItem"));
        r.Light = Byte(Child(*info, "Light"));
        r.Speed = Byte(Child(*info, "Speed"));
        r.MultiColor = Flag(Child(*info, "MultiColor"));
        r.Red = Byte(Child(*info, "Red"));
        r.Green = Byte(Child(*info, "Green"));
        r.Blue = Byte(Child(*info, "Blue"));
        r.Fx = Byte(Child(*info, "Fx"));
        r.WKPXLedMode = Byte(Child(*info, "WKPXLedMode"));
        r.CustomGroup = Byte(Child(*info, "CustomGroup"));
        r.OldLedmode = Byte(Child(*info, "OldLedmode"));
        r.byVoiceLedmodeSwith = Byte(Child(*info, "byVoiceLedmodeSwith"));
        r.byVoiceLedmode = Byte(Child(*info, "byVoiceLedmode"));
        r.byVoiceSensitivity = Byte(Child(*info, "byVoiceSensitivity"));
    }
    // A profile from a file or an import may hold any number; the page and the devices take
    // only the levels and groups that exist.
    r = ProfileLimits::Bounded(r);
    m_LightInfo = r;
    return r;
}

// Stores the values as given; limits are applied when GetLightInfo reads them back.
void CBasicProfiledata::SetLightInfo(const LightInfoRecord& r) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_LightInfo = r;
    Json::Value info(Json::objectValue);
    info["SelectItem"] = Int(r.SelectItem);
    info["Light"] = Int(r.Light);
    info["Speed"] = Int(r.Speed);
    info["Fx"] = Int(r.Fx);
    info["MultiColor"] = Int(r.MultiColor);
    info["Red"] = Int(r.Red);
    info["Green"] = Int(r.Green);
    info["Blue"] = Int(r.Blue);
    info["WKPXLedMode"] = Int(r.WKPXLedMode);
    info["CustomGroup"] = Int(r.CustomGroup);
    info["OldLedmode"] = Int(r.OldLedmode);
    info["byVoiceLedmodeSwith"] = Int(r.byVoiceLedmodeSwith);
    info["byVoiceLedmode"] = Int(r.byVoiceLedmode);
    info["byVoiceSensitivity"] = Int(r.byVoiceSensitivity);
    // The whole section is replaced, so members of the old "LightInfo" that are not listed above
    // are dropped.
    Slot(m_Profile, "LightInfo") = info;
}

// Without an "AudioLightInfo" object all nine fields are 0. Colours go through Byte, so 256 reads
// as 0, and no ProfileLimits are applied.
AudioLightColors CBasicProfiledata::GetAudioLightInfo() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    AudioLightColors c;
    Json::Value* info = m_Profile.isObject() ? Child(m_Profile, "AudioLightInfo") : nullptr;
    if (info && info->isObject()) {
        c.AudioMode = Byte(Child(*info, "AudioMode"));
        c.BkColorR = Byte(Child(*info, "BkColorR"));
        c.BkColorG = Byte(Child(*info, "BkColorG"));
        c.BkColorB = Byte(Child(*info, "BkColorB"));
        c.FgColorR = Byte(Child(*info, "FgColorR"));
        c.FgColorG = Byte(Child(*info, "FgColorG"));
        c.FgColorB = Byte(Child(*info, "FgColorB"));
        c.SevenColorFlags = Flag(Child(*info, "7ColorFlags"));
        c.ColorTypeFlags = Flag(Child(*info, "ColorTypeFlags"));
    }
    return c;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightColors& c) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    Json::Value info(Json::objectValue);
    info["AudioMode"] = Int(c.AudioMode);
    info["BkColorR"] = Int(c.BkColorR);
    info["BkColorG"] = Int(c.BkColorG);
    info["BkColorB"] = Int(c.BkColorB);
    info["FgColorR"] = Int(c.FgColorR);
    info["FgColorG"] = Int(c.FgColorG);
    info["FgColorB"] = Int(c.FgColorB);
    // The JSON name starts with a digit, which a C++ identifier cannot, hence the different field
    // name.
    info["7ColorFlags"] = Int(c.SevenColorFlags);
    info["ColorTypeFlags"] = Int(c.ColorTypeFlags);
    Slot(m_Profile, "AudioLightInfo") = info;
}

// Fills entries that the caller has already sized and stops at the smaller of count and
// entries.size(): a count of 5 with three entries fills three. An element that is not an object
// gives a default entry, so later positions do not shift.
bool ParseLightList(Json::Value list, int count, std::vector<LightListEntry>& entries) {
    for (int i = 0; i < count && static_cast<size_t>(i) < entries.size(); ++i) {
        const Json::Value& e = PeekAt(list, static_cast<Json::ArrayIndex>(i));
        LightListEntry entry;
        if (e.isObject()) {
            entry.Present = 1;
            entry.LEDREGMode = Byte(&Peek(e, "LEDREGMode"));
            entry.LEDBrightness = Byte(&Peek(e, "LEDBrightness"));
            entry.LEDSpeed = Byte(&Peek(e, "LEDSpeed"));
            entry.LEDMultiColor = Flag(&Peek(e, "LEDMultiColor"));
            entry.LEDDirection = Flag(&Peek(e, "LEDDirection"));
            entry.blue = Byte(&Peek(e, "blue"));
            entry.green = Byte(&Peek(e, "green"));
            entry.red = Byte(&Peek(e, "red"));
        }
        entries[static_cast<size_t>(i)] = entry;
    }
    return true;
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<LightListEntry> list;
    Json::Value* lights = m_Profile.isObject() ? Child(m_Profile, "LightList") : nullptr;
    if (lights && lights->isArray()) {
        // Must come before the call, because ParseLightList does not grow the vector.
        list.resize(lights->size());
        ParseLightList(*lights, static_cast<int>(lights->size()), list);
    }
    return list;
}

// Follows a chain: profile index, then SelectItem, give an entry in the light configuration; its
// "Guid" names a .light file, and that file's "LEDEffectList" holds the steps. A break anywhere in
// the chain gives an empty list. LoadLightConfig has to run first.
std::vector<LightEffectStep> CBasicProfiledata::GetCustomLightEffect() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<LightEffectStep> steps;
    if (m_LightConfig.isNull()) {
        return steps;
    }
    const Json::Value& group =
        PeekAt(Peek(m_LightConfig, "LightInfo"), static_cast<Json::ArrayIndex>(m_ProfileIndex));
    const Json::Value& entry = PeekAt(group, m_LightInfo.SelectItem);
    CDuiString guid = Utf8ToDuiString(ToText(Peek(entry, "Guid")));
    // The name comes from a file and becomes part of a path, so only a plain file name is
    // accepted. An empty one just means no sequence and is not logged.
    if (!IsPlainFileName(guid)) {
        if (!guid.IsEmpty()) {
            DebugLogF(L"GetCustomLightEffect: light sequence name refused: %s\n", guid.GetData());
        }
        return steps;
    }
    // Sequence files sit beside the light-configuration file.
    CDuiString folder = JsonFileHelper::FolderOf(m_LightConfigFile.IsEmpty() ? m_ConfigPath : m_LightConfigFile);
    // No separator is added here, so the name is joined directly to what FolderOf returned.
    Json::Value effect = m_JsonHelper.ReadJsonFile(folder + guid + L".light");
    if (effect.isNull()) {
        return steps;
    }
    const Json::Value& list = Peek(effect, "LEDEffectList");
    if (!list.isArray()) {
        return steps;
    }
    steps.resize(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& s = list[i];
        LightEffectStep& step = steps[i];
        // The JSON names differ from the record's: "LEDREGMode" goes to SelectItem and
        // "LEDDirection" to Fx. "LEDMultiColor" is kept as a byte here, while ParseLightList
        // reduces it to 0 or 1.
        step.Light.SelectItem = Byte(&Peek(s, "LEDREGMode"));
        step.Light.Fx = Byte(&Peek(s, "LEDDirection"));
        step.Light.Light = Byte(&Peek(s, "LEDBrightness"));
        step.Light.Speed = Byte(&Peek(s, "LEDSpeed"));
        step.Light.MultiColor = Byte(&Peek(s, "LEDMultiColor"));
        step.Light.Red = Byte(&Peek(s, "red"));
        step.Light.Green = Byte(&Peek(s, "green"));
        step.Light.Blue = Byte(&Peek(s, "blue"));
        // Time and Cyle stay whole integers and are not cut to a byte like the fields above.
        step.Time = ToInt(Peek(s, "Time"));
        step.Cyle = ToInt(Peek(s, "Cyle"));
    }
    return steps;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetKeyList() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return ReadKeyList(m_Profile);
}

void CBasicProfiledata::SetKeyList(std::vector<KeyAssignmentRecord> records) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    WriteKeyList(m_Profile, records);
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetSecondaryKeyList() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return ReadKeyList(m_Secondary);
}

// Changes m_Secondary only; SaveSecondary writes it out.
void CBasicProfiledata::SetSecondaryKeyList(std::vector<KeyAssignmentRecord> records) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    WriteKeyList(m_Secondary, records);
}

// Returns a copy, so the caller can read it without the lock, and changes to it do not reach the
// profile.
Json::Value CBasicProfiledata::GetDocument() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Profile;
}

// Replaces Sleep between the retries in LoadInto; an empty function brings Sleep back. It is
// called with m_FileLock held but not m_Lock, and a load already under way keeps the function it
// copied.
void CBasicProfiledata::SetRetryWait(RetryWait wait) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_RetryWait = std::move(wait);
}

Json::Value CBasicProfiledata::GetSecondaryDocument() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Secondary;
}
