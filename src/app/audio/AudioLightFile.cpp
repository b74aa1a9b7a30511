/*
 * Moves the sound-light record between its struct and a JSON file. Load, Reset and ReadDevice
 * supply the "Device" value, ReadInfo and StoreInfo translate the "AudioLightInfo" inside it, and
 * WriteDevice puts the value back into the document. The caller keeps the whole "Device" value
 * between these steps, which is how members unknown to this code survive. Nothing is cached or
 * locked here, so the caller must keep accesses to the same file from overlapping.
 */
#include "app/audio/AudioLightFile.h"

#include <string>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

using DuiLib::CDuiString;

namespace AudioLightFile {

namespace {

const char* const kInfoKey = "AudioLightInfo";
const char* const kDeviceKey = "Device";
const char* const kNameKeys[4] = {"nStyleName1", "nStyleName2", "nStyleName3", "nStyleName4"};

// Clamps before narrowing to a byte; 256 would otherwise turn into 0 instead of 9.
uint8_t Level(const Json::Value& parent, const std::string& key) {
    const int v = JsonAccess::ToInt(JsonAccess::Peek(parent, key.c_str()));
    return uint8_t(v < 0 ? 0 : (v > 9 ? 9 : v));
}

// Lets loops address the four separate name members by index; i must be 0 to 3.
CDuiString* NameField(AudioLightInfo& info, int i) {
    CDuiString* names[4] = {&info.nStyleName1, &info.nStyleName2, &info.nStyleName3, &info.nStyleName4};
    return names[i];
}

const CDuiString& NameField(const AudioLightInfo& info, int i) {
    // The cast only reuses the lookup above; the result is const again, so nothing is written
    // through it.
    return *NameField(const_cast<AudioLightInfo&>(info), i);
}

// True when the path names a file that holds something other than a usable document.
bool ExistsUnusable(const CDuiString& path) {
    // An empty "Device" object still counts as usable, since ReadDevice returns null only when
    // there is no such object.
    return JsonFileHelper::FileExists(path) && ReadDevice(path).isNull();
}

bool ReplaceWithDefault(const CDuiString& userPath, const Json::Value& document) {
    // The copy is made only for an unusable file; a usable one is overwritten without a copy. When
    // the copy fails, the write is given up so that the user's only data is not lost.
    if (ExistsUnusable(userPath) && !JsonFileHelper::KeepBadCopy(userPath)) {
        DebugLogF(L"AudioFile: cannot keep a copy of %s; left as it is", userPath.GetData());
        return false;
    }
    if (!JsonFileHelper::WriteJsonFile(userPath, document)) {
        DebugLogF(L"AudioFile: cannot write %s", userPath.GetData());
        return false;
    }
    return true;
}

} // namespace

AudioLightInfo ReadInfo(const Json::Value& device) {
    AudioLightInfo info;
    if (!device.isObject())
        return info;
    const Json::Value& v = JsonAccess::Peek(device, kInfoKey);
    if (!v.isObject())
        return info;
    const int style = JsonAccess::ToInt(JsonAccess::Peek(v, "nAudioStyle"));
    // An unknown style falls back to 0 and is not clamped: 7 reads as 0, whereas a colour level of
    // 12 reads as 9.
    info.nAudioStyle = uint8_t(style >= 0 && style <= 3 ? style : 0);
    for (int i = 0; i < 4; ++i) {
        *NameField(info, i) = Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(v, kNameKeys[i])));
        // Colour keys count from 0 but name keys from 1: i = 2 pairs "nStyleName3" with
        // "nStyleR2".
        const std::string n = std::to_string(i);
        info.red[i] = Level(v, "nStyleR" + n);
        info.green[i] = Level(v, "nStyleG" + n);
        info.blue[i] = Level(v, "nStyleB" + n);
    }
    return info;
}

// Writes the same keys ReadInfo reads. Values go out unclamped; the limits are applied on reading.
Json::Value InfoToJson(const AudioLightInfo& info) {
    Json::Value v(Json::objectValue);
    v["nAudioStyle"] = int(info.nAudioStyle);
    for (int i = 0; i < 4; ++i) {
        v[kNameKeys[i]] = WideToUtf8(NameField(info, i).GetData());
        const std::string n = std::to_string(i);
        v["nStyleR" + n] = int(info.red[i]);
        v["nStyleG" + n] = int(info.green[i]);
        v["nStyleB" + n] = int(info.blue[i]);
    }
    return v;
}

void StoreInfo(Json::Value& device, const AudioLightInfo& info) {
    if (!device.isObject())
        device = Json::Value(Json::objectValue);
    // Replaces the whole member, so extra keys inside "AudioLightInfo" are dropped while its
    // siblings in device stay.
    device[kInfoKey] = InfoToJson(info);
}

Json::Value ReadDevice(const CDuiString& path) {
    const Json::Value document = JsonFileHelper::ReadJsonFile(path);
    if (!document.isObject())
        return Json::Value();
    const Json::Value& device = JsonAccess::Peek(document, kDeviceKey);
    // Returns a copy, so the result outlives the local document.
    return device.isObject() ? device : Json::Value();
}

Json::Value Load(const CDuiString& userPath, const CDuiString& defaultPath) {
    Json::Value device = ReadDevice(userPath);
    if (!device.isNull())
        return device;
    // The whole default document is read, not just its "Device", because all of it becomes the new
    // user file.
    const Json::Value document = JsonFileHelper::ReadJsonFile(defaultPath);
    device = document.isObject() ? JsonAccess::Peek(document, kDeviceKey) : Json::Value();
    if (!device.isObject()) {
        DebugLogF(L"AudioFile: no usable default in %s", defaultPath.GetData());
        return Json::Value();
    }
    // The result is ignored on purpose of use: the defaults apply in memory even when the file
    // cannot be written, and a later Load tries again.
    ReplaceWithDefault(userPath, document);
    return device;
}

bool Reset(const CDuiString& userPath, const CDuiString& defaultPath, Json::Value& device) {
    const Json::Value document = JsonFileHelper::ReadJsonFile(defaultPath);
    // Refers into document, which must therefore outlive it; a document that is not an object
    // fails the test below.
    const Json::Value& fresh = document.isObject() ? JsonAccess::Peek(document, kDeviceKey) : document;
    if (!fresh.isObject()) {
        DebugLogF(L"AudioFile: no usable default in %s; reset skipped", defaultPath.GetData());
        return false;
    }
    // The record goes back to the default even when the user file cannot be written.
    ReplaceWithDefault(userPath, document);
    // Assigned only after the default has proved usable, so a failed reset leaves the caller's
    // value alone.
    device = fresh;
    return true;
}

bool WriteDevice(const CDuiString& path, const Json::Value& device) {
    if (path.IsEmpty())
        return false;
    // The file is read again right before the write, so changes to its other members since the
    // load are kept.
    Json::Value document = JsonFileHelper::ReadJsonFile(path);
    if (!document.isObject()) {
        // Unlike ExistsUnusable, this looks at the document alone: an object without "Device"
        // needs no copy, because its members are carried over. A top-level array does get one.
        if (JsonFileHelper::FileExists(path) && !JsonFileHelper::KeepBadCopy(path)) {
            DebugLogF(L"AudioFile: cannot keep a copy of %s; not written", path.GetData());
            return false;
        }
        document = Json::Value(Json::objectValue);
    }
    document[kDeviceKey] = device;
    if (!JsonFileHelper::WriteJsonFile(path, document)) {
        DebugLogF(L"AudioFile: cannot write %s", path.GetData());
        return false;
    }
    return true;
}

} // namespace AudioLightFile
