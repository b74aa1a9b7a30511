#pragma once
#include <cstdint>
#include <string>

#include <json/json.h>

// Reading and writing profile members without ever reaching jsoncpp's throwing paths.
// A value of the wrong type reads as missing (0, false, empty); a writer replaces it.
namespace JsonAccess {

// The member with creating access (a missing member is added as null), when parent can
// hold members (an object or null); null pointer for any other parent, which is left as is.
Json::Value* Child(Json::Value& parent, const char* key);
// The element with creating access when parent is an array or null; null pointer otherwise.
Json::Value* ChildAt(Json::Value& parent, Json::ArrayIndex index);

// The member for writing: a parent that cannot hold members becomes an empty object first.
Json::Value& Slot(Json::Value& parent, const char* key);
// The element for writing: a parent that is not an array becomes an empty array first.
Json::Value& SlotAt(Json::Value& parent, Json::ArrayIndex index);

// Read-only lookups that never change the document.
const Json::Value& Peek(const Json::Value& parent, const char* key);
const Json::Value& PeekAt(const Json::Value& parent, Json::ArrayIndex index);

// A JSON integer as int: booleans are 0 or 1, reals are truncated; a number outside int,
// text, arrays, objects, null and a null pointer give 0.
int ToInt(const Json::Value* value);
inline int ToInt(const Json::Value& value) { return ToInt(&value); }
// Non-zero numbers and true are true; everything else (text included) is false.
bool ToBool(const Json::Value* value);
inline bool ToBool(const Json::Value& value) { return ToBool(&value); }
// Text members; anything that is not text reads as empty.
std::string ToText(const Json::Value* value);
inline std::string ToText(const Json::Value& value) { return ToText(&value); }

inline bool IsMissing(const Json::Value* value) { return !value || value->isNull(); }

} // namespace JsonAccess
