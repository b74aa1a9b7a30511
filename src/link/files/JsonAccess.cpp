/*
 * Checks a value's type before each jsoncpp access that would throw on the wrong one. Child and
 * ChildAt refuse an unsuitable parent, Slot and SlotAt overwrite it, and Peek and PeekAt fall back
 * to a shared null value. The To functions then turn whatever was found into a plain value.
 */
#include "link/files/JsonAccess.h"

#include <cmath>
#include <cstring>

namespace JsonAccess {

Json::Value* Child(Json::Value& parent, const char* key) {
    if (parent.isNull() || parent.isObject()) {
        // On a null parent this turns the parent itself into an object, so even a mere lookup
        // changes the document.
        return &parent[key];
    }
    return nullptr;
}

Json::Value* ChildAt(Json::Value& parent, Json::ArrayIndex index) {
    if (parent.isNull() || parent.isArray()) {
        return &parent[index];
    }
    return nullptr;
}

Json::Value& Slot(Json::Value& parent, const char* key) {
    if (!parent.isObject()) {
        // Whatever the parent held is lost: a number or an array becomes {}.
        parent = Json::Value(Json::objectValue);
    }
    return parent[key];
}

Json::Value& SlotAt(Json::Value& parent, Json::ArrayIndex index) {
    if (!parent.isArray()) {
        parent = Json::Value(Json::arrayValue);
    }
    // Index 3 of an empty array makes its size 4.
    return parent[index];
}

const Json::Value& Peek(const Json::Value& parent, const char* key) {
    if (parent.isObject()) {
        // find throws on a number, text or array, hence the object test above.
        const Json::Value* found = parent.find(key, key + strlen(key));
        if (found) {
            return *found;
        }
    }
    return Json::Value::nullSingleton();
}

const Json::Value& PeekAt(const Json::Value& parent, Json::ArrayIndex index) {
    if (parent.isArray() && index < parent.size()) {
        return parent[index];
    }
    return Json::Value::nullSingleton();
}

int ToInt(const Json::Value* value) {
    if (!value) {
        return 0;
    }
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
        // asInt would throw on 3000000000; isInt turns it into 0.
        return value->isInt() ? value->asInt() : 0;
    case Json::realValue: {
        double d = value->asDouble();
        // NaN passes both range comparisons, so it needs its own test. Within range the cast drops
        // the fraction: -3.9 gives -3.
        if (std::isnan(d) || d < -2147483648.0 || d >= 2147483648.0) {
            return 0;
        }
        return static_cast<int>(d);
    }
    case Json::booleanValue:
        return value->asBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool ToBool(const Json::Value* value) {
    if (!value) {
        return false;
    }
    switch (value->type()) {
    case Json::booleanValue:
        return value->asBool();
    case Json::intValue:
    case Json::uintValue:
        return ToInt(value) != 0;
    case Json::realValue: {
        double d = value->asDouble();
        // 0.5 is true here although ToInt gives 0; NaN fails the second comparison and is false.
        return d != 0.0 && std::fabs(d) < 2147483648.0;
    }
    default:
        return false;
    }
}

std::string ToText(const Json::Value* value) {
    // asString would also convert numbers and booleans, so only real text gets through.
    if (!value || !value->isString()) {
        return std::string();
    }
    return value->asString();
}

} // namespace JsonAccess
