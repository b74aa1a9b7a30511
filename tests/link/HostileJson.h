#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "link/ProfileTestFolder.h"
#include "link/files/JsonFileHelper.h"

// Seeded mutations of a JSON file as a tampered or damaged file would hold them: bytes flipped,
// the text cut or a stretch of it repeated, values of the wrong type or huge, deep nesting. The
// same seed gives the same cases, so a failure names the case that reproduces it.
class HostileJson {
public:
    explicit HostileJson(uint32_t seed) : m_Random(seed) {}

    std::string Mutate(const std::string& text, std::string& how) {
        switch (Below(8)) {
        case 0:
            return Flip(text, how);
        case 1:
            return Cut(text, how);
        case 2:
            return Repeat(text, how);
        case 3:
            return DeepNesting(text, how);
        default:
            return WrongValue(text, how);
        }
    }

    // A few mutations on top of each other.
    std::string MutateSeveral(const std::string& text, std::string& how) {
        std::string out = text;
        const int rounds = 1 + Below(3);
        for (int i = 0; i < rounds; ++i) {
            std::string step;
            out = Mutate(out, step);
            how += (i ? " + " : "") + step;
        }
        return out;
    }

    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(m_Random() % static_cast<uint32_t>(n)); }

private:
    std::string Flip(std::string text, std::string& how) {
        const int count = 1 + Below(8);
        how = "flip " + std::to_string(count);
        for (int i = 0; i < count && !text.empty(); ++i) {
            const size_t at = static_cast<size_t>(Below(static_cast<int>(text.size())));
            // Bytes the syntax cares about are more telling than random ones.
            static const char kTelling[] = {'{',  '}',  '[', ']', '"', ',',   ':',
                                            '\0', '\\', '-', '9', 'e', '\xFF'};
            text[at] = Below(2) ? kTelling[Below(sizeof(kTelling))] : static_cast<char>(Below(256));
        }
        return text;
    }

    std::string Cut(const std::string& text, std::string& how) {
        const size_t at = text.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(text.size())));
        how = "cut at " + std::to_string(at);
        return text.substr(0, at);
    }

    std::string Repeat(const std::string& text, std::string& how) {
        if (text.empty())
            return text;
        const size_t from = static_cast<size_t>(Below(static_cast<int>(text.size())));
        const size_t length = 1 + static_cast<size_t>(Below(static_cast<int>(text.size() - from)));
        const int times = 1 + Below(3);
        how = "repeat " + std::to_string(length) + " bytes at " + std::to_string(from);
        std::string out = text.substr(0, from + length);
        for (int i = 0; i < times; ++i)
            out += text.substr(from, length);
        return out + text.substr(from + length);
    }

    std::string DeepNesting(const std::string& text, std::string& how) {
        // Around the reader's stack limit of 1000: some parse, some are refused.
        const int depth = Below(2) ? 900 + Below(200) : 5000 + Below(50000);
        const bool arrays = Below(2) != 0;
        how = "nested " + std::to_string(depth) + (arrays ? " arrays" : " objects");
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += arrays ? "[" : "{\"n\":";
            close += arrays ? "]" : "}";
        }
        Json::Value root;
        if (!JsonFileHelper::ParseJsonText(text, root) || !root.isObject() || root.empty())
            return open + "1" + close;
        // Deep nesting in place of one member, the rest of the document kept.
        const std::string key =
            root.getMemberNames()[static_cast<size_t>(Below(static_cast<int>(root.size())))];
        root[key] = Json::Value();
        std::string styled = JsonFileHelper::StyledText(root);
        const std::string marker = "\"" + key + "\" : null";
        const size_t at = styled.find(marker);
        if (at == std::string::npos)
            return open + "1" + close;
        return styled.replace(at, marker.size(), "\"" + key + "\" : " + open + "1" + close);
    }

    Json::Value Odd() {
        switch (Below(12)) {
        case 0:
            return Json::Value();
        case 1:
            return Json::Value(Below(2) != 0);
        case 2:
            return Json::Value(1e300);
        case 3:
            return Json::Value(static_cast<Json::Int64>(INT64_MIN));
        case 4:
            return Json::Value(static_cast<Json::UInt64>(UINT64_MAX));
        case 5:
            return Json::Value(-1);
        case 6:
            return Json::Value(std::string(static_cast<size_t>(100000 + Below(100000)), 'x'));
        case 7:
            return Json::Value("..\\..\\evil");
        case 8: {
            Json::Value big(Json::arrayValue);
            const int n = 500 + Below(3000);
            for (int i = 0; i < n; ++i)
                big.append(i);
            return big;
        }
        case 9:
            return Json::Value(Json::objectValue);
        case 10:
            return Json::Value(Json::arrayValue);
        default:
            return Json::Value("\xE6\x88\x91\xFF\xFE");
        }
    }

    // Every value of the document, for picking one.
    static void Collect(Json::Value& v, std::vector<Json::Value*>& out) {
        out.push_back(&v);
        if (v.isObject()) {
            for (const std::string& key : v.getMemberNames())
                Collect(v[key], out);
        } else if (v.isArray()) {
            for (Json::ArrayIndex i = 0; i < v.size(); ++i)
                Collect(v[i], out);
        }
    }

    std::string WrongValue(const std::string& text, std::string& how) {
        Json::Value root;
        if (!JsonFileHelper::ParseJsonText(text, root))
            return Flip(text, how);
        std::vector<Json::Value*> values;
        Collect(root, values);
        const size_t pick = static_cast<size_t>(Below(static_cast<int>(values.size())));
        const int count = 1 + Below(3);
        how = "odd value at " + std::to_string(pick) + " of " + std::to_string(values.size());
        if (pick == 0 || Below(4) == 0) {
            // A member or element added beside the others.
            Json::Value* parent = values[pick];
            if (parent->isObject())
                (*parent)["added" + std::to_string(Below(100))] = Odd();
            else if (parent->isArray())
                parent->append(Odd());
            else
                *parent = Odd();
        } else {
            for (int i = 0; i < count; ++i)
                *values[pick] = Odd();
        }
        return JsonFileHelper::StyledText(root);
    }

    std::mt19937 m_Random;
};

// The file check of every hostile case: the file is as it was, or a "<name>.bad" copy holds what
// it held, or it still reads whole and keeps every member of the old document, at least as many
// elements of each of its lists and the members of each of its objects (a member whose type the
// program does not take may be replaced). So a user's file is never replaced by less than it held
// without a copy.
// With onlyKeys, only those members of the old document count (a file the program writes whole
// from its own state, such as a macro's action file, keeps only what it knows).
inline testing::AssertionResult KeptOrCopied(const std::filesystem::path& file, const std::string& before,
                                             const std::vector<std::string>& onlyKeys = {}) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    const std::string after = exists ? ProfileTestFolder::ReadPath(file) : std::string();
    if (exists && after == before)
        return testing::AssertionSuccess();
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::wstring name = e.path().filename().wstring();
        if (name.rfind(file.filename().wstring() + L".bad", 0) == 0 &&
            ProfileTestFolder::ReadPath(e.path()) == before)
            return testing::AssertionSuccess();
    }
    Json::Value old, now;
    if (!JsonFileHelper::ParseJsonText(before, old))
        return testing::AssertionFailure() << "an unreadable file was replaced without a copy";
    if (!exists)
        return testing::AssertionFailure() << "a readable file was removed";
    if (!JsonFileHelper::ParseJsonText(after, now))
        return testing::AssertionFailure() << "the file no longer reads whole";
    if (old.isNull() || (old.isObject() && old.empty()))
        return testing::AssertionSuccess();
    if (!old.isObject() || !now.isObject())
        return testing::AssertionFailure() << "a document that is no object was replaced without a copy";
    for (const std::string& key : old.getMemberNames()) {
        if (!onlyKeys.empty() && std::find(onlyKeys.begin(), onlyKeys.end(), key) == onlyKeys.end())
            continue;
        const Json::Value& o = old[key];
        if (!now.isMember(key))
            return testing::AssertionFailure() << "member " << key << " lost";
        // A member of another type than the program's is replaced by its writer, as JsonAccess does.
        const Json::Value& n = now[key];
        if (o.isArray() && n.isArray() && n.size() < o.size())
            return testing::AssertionFailure() << "list " << key << " shortened";
        if (o.isObject() && n.isObject()) {
            for (const std::string& inner : o.getMemberNames())
                if (!n.isMember(inner))
                    return testing::AssertionFailure() << "member " << key << "." << inner << " lost";
        }
    }
    return testing::AssertionSuccess();
}

// Removes the copies a case made, so that the next case's check sees only its own.
inline void RemoveBadCopies(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.path().filename().wstring().find(L".bad") != std::wstring::npos)
            copies.push_back(e.path());
    for (const auto& p : copies)
        std::filesystem::remove(p, ec);
}
