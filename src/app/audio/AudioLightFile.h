#pragma once
#include <json/json.h>

#include "pages/common/AudioLightInfo.h"
#include "dui/UIlib.h"

// "AudioFile.json": a document whose member "Device" holds "AudioLightInfo" (and whatever else
// the user's file carries, kept on every rewrite). Functions of the caller's thread; file
// failures are traced and reported by the result, never thrown.
namespace AudioLightFile {

constexpr const wchar_t* kFileName = L"AudioFile.json";

// The record in "AudioLightInfo" of a "Device" value; the default record when either is not an
// object. Missing or non-numeric numbers read as 0, missing names as empty; "nAudioStyle" outside
// 0..3 reads as 0 and colour levels are clamped to 0..9.
AudioLightInfo ReadInfo(const Json::Value& device);
// The "AudioLightInfo" object of a record (names as UTF-8, bytes as integers).
Json::Value InfoToJson(const AudioLightInfo& info);
// Stores the record as "AudioLightInfo" of device; a device that is not an object becomes one.
void StoreInfo(Json::Value& device, const AudioLightInfo& info);

// The "Device" value of the document at path when it is an object, else null.
Json::Value ReadDevice(const DuiLib::CDuiString& path);

// The start-up load: the user file's "Device"; when the user file has none (missing, unparsable
// or without a "Device" object), the default document is written over it (an existing user file
// is kept as "<name>.bad" first) and its "Device" returned. Null when the default file has no
// "Device" either; the user file is then left as it is.
Json::Value Load(const DuiLib::CDuiString& userPath, const DuiLib::CDuiString& defaultPath);

// The reset: the default document over the user file and its "Device" into device. False, with
// the user file and device untouched, when the default file has no "Device" object.
bool Reset(const DuiLib::CDuiString& userPath, const DuiLib::CDuiString& defaultPath, Json::Value& device);

// Sets "Device" of the document at path to device and writes it back; other members stay. A file
// that exists but does not parse is kept as "<name>.bad" first. False when nothing was written.
bool WriteDevice(const DuiLib::CDuiString& path, const Json::Value& device);

} // namespace AudioLightFile
