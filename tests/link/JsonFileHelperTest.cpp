/*
 * Checks the JSON file functions: reading, replacing writes, copies of unreadable files,
 * time-stamp ids, file titles and whole-file copies. The tests that touch the disk write their
 * input into a ProfileTestFolder, call the function and compare its result with the bytes on disk,
 * often with the number of files too, since a leftover temporary file shows only in that count. A
 * failed read is expected as a null value and a failed write as false. One test changes the
 * current folder of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "ProfileTestFolder.h"
#include "link/files/JsonFileHelper.h"

using DuiLib::CDuiString;

TEST(JsonFileHelper, ReadYieldsNullForMissingEmptyAndBrokenFiles) {
    ProfileTestFolder folder;
    folder.Write(L"empty.json", "");
    folder.Write(L"broken.json", "{ \"Device\" : [ 1, 2 ");
    // The explicit length of 3 keeps the leading zero byte. Without it the string would end there,
    // and this case would be the same as the empty file.
    folder.Write(L"zero.json", std::string("\0{}", 3));
    // The brackets are balanced, so it is the depth of 5000 that makes the reader refuse this
    // file, not broken syntax.
    folder.Write(L"deep.json", std::string(5000, '[') + std::string(5000, ']'));
    folder.Write(L"bom_only.json", "\xEF\xBB\xBF");
    for (const wchar_t* name :
         {L"missing.json", L"empty.json", L"broken.json", L"zero.json", L"deep.json", L"bom_only.json"}) {
        EXPECT_TRUE(JsonFileHelper::ReadJsonFile(folder.Path(name)).isNull()) << folder.PathOf(name).string();
    }
    EXPECT_EQ("", JsonFileHelper::readjsonFile(folder.Path(L"missing.json")));
}

// The reader stops after the first value; a file with more behind it would lose that on the
// next rewrite, so it counts as unparsable (and is then kept as "<name>.bad").
TEST(JsonFileHelper, TextAfterTheDocumentMakesItUnparsable) {
    // The zero-byte text needs its length spelled out: 8 characters, the zero byte and 8 more make
    // 17. The last text is valid JSON with white space behind it, but two bytes over
    // kMaxJsonFileBytes, so only its size can get it refused.
    const struct {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"two objects pasted together", "{\"a\": 1}\r\n{\"b\": 2}\r\n", false},
        {"two arrays", "[1] [2]", false},
        {"a stray word", "{\"a\": 1} x", false},
        {"a stray brace", "{\"a\": 1}}", false},
        {"a number behind a number", "1 2", false},
        {"an unterminated comment", "{\"a\": 1} /* note", false},
        {"white space", "{\"a\": 1}\r\n\t \n", true},
        {"line comments", "{\"a\": 1} // note\r\n// more\r\n", true},
        {"block comments", "{\"a\": 1}\n/* one */ /* two\n lines */\n", true},
        {"a plain number", "7\n", true},
        {"a zero byte and more behind the document", std::string("{\"a\": 1}\0{\"b\": 2}", 17), false},
        {"larger than any file of the program",
         "{}" + std::string(static_cast<size_t>(JsonFileHelper::kMaxJsonFileBytes), ' '), false},
    };
    ProfileTestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(L"t.json", c.text);
        Json::Value v = JsonFileHelper::ReadJsonFile(folder.Path(L"t.json"));
        // Null can stand for a failed parse here because none of the texts that parse holds a
        // plain null document.
        EXPECT_EQ(c.parses, !v.isNull());
        // Imports check text in memory by the same rule.
        Json::Value parsed;
        EXPECT_EQ(c.parses, JsonFileHelper::ParseJsonText(c.text, parsed));
        // For refused texts v is null, so this also demands that a failed parse leaves the output
        // value null and not half filled.
        EXPECT_EQ(v, parsed);
        // With a byte-order mark in front it reads the same.
        folder.Write(L"t.json", "\xEF\xBB\xBF" + c.text);
        EXPECT_EQ(v, JsonFileHelper::ReadJsonFile(folder.Path(L"t.json")));
    }
}

TEST(JsonFileHelper, ReadAcceptsCommentsAndNonAsciiText) {
    Json::Value v = JsonFileHelper::ReadJsonFile(CDuiString(TEST_FIXTURES L"/profiles/with_comments.json"));
    ASSERT_TRUE(v.isObject());
    EXPECT_TRUE(v["Device"][0]["FnKeysetFlag"].asBool());

    Json::Value k = JsonFileHelper::ReadJsonFile(CDuiString(TEST_FIXTURES L"/profiles/keyboard_profile.json"));
    // The expected name is given as UTF-8 bytes, so the comparison does not depend on the encoding
    // of this source file.
    EXPECT_EQ("\xE6\x88\x91\xE7\x9A\x84\xE9\x85\x8D\xE7\xBD\xAE", k["profilename"].asString());

    // A file saved by an editor that starts UTF-8 with a byte-order mark.
    ProfileTestFolder folder;
    folder.Write(L"bom.json", "\xEF\xBB\xBF" + ProfileTestFolder::Fixture("profiles/keyboard_profile.json"));
    // Comparing with the whole value read from the unmarked fixture shows that the mark changes
    // nothing in the document, not merely that the file parses.
    EXPECT_EQ(k, JsonFileHelper::ReadJsonFile(folder.Path(L"bom.json")));
}

TEST(JsonFileHelper, WriteThenReadGivesTheSameValueWithCrLfLines) {
    ProfileTestFolder folder;
    Json::Value v;
    v["profilename"] = "\xE6\x88\x91";
    v["Device"][0]["LightInfo"]["Red"] = 255;
    // A null element inside a list has to survive the round trip: the list must come back with two
    // elements, not one.
    v["Device"][1] = Json::Value();
    v["Flag"] = true;
    ASSERT_TRUE(JsonFileHelper::WriteJsonFile(folder.Path(L"out.json"), v));
    EXPECT_EQ(v, JsonFileHelper::ReadJsonFile(folder.Path(L"out.json")));

    std::string bytes = folder.Read(L"out.json");
    ASSERT_GE(bytes.size(), 4u);
    // One line end after the document, not two.
    EXPECT_EQ("}\r\n", bytes.substr(bytes.rfind('}')));
    // A line feed at index 0 fails as well, as no carriage return can stand before it.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
    // Nothing but the target is left in the folder.
    EXPECT_EQ(1u, folder.FileCount());
}

TEST(JsonFileHelper, WriteReplacesAnExistingFile) {
    ProfileTestFolder folder;
    // The old file is far longer than the new text. Were it overwritten in place without being
    // shortened, the old tail would follow the new document and the read would yield null.
    folder.Write(L"p.json", std::string(10000, ' ') + "{\"old\": 1}");
    Json::Value v;
    v["new"] = 2;
    ASSERT_TRUE(JsonFileHelper::WriteJsonFile(folder.Path(L"p.json"), v));
    EXPECT_EQ(v, JsonFileHelper::ReadJsonFile(folder.Path(L"p.json")));
    EXPECT_EQ(1u, folder.FileCount());
}

TEST(JsonFileHelper, FailedWriteLeavesTheOldFileWholeAndReportsFalse) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.json");
    const std::string before = folder.Read(L"p.json");
    Json::Value v;
    // This value differs from the fixture, so a write that got through in spite of the failure
    // would show in the byte comparison.
    v["Device"][0] = Json::Value();
    {
        // The inner scope limits the hold to the write attempt, so the file is free again when its
        // bytes are compared.
        FileHeldOpen reader(folder.PathOf(L"p.json").wstring());
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_FALSE(JsonFileHelper::WriteJsonFile(path, v));
    }
    EXPECT_EQ(before, folder.Read(L"p.json"));
    EXPECT_EQ(1u, folder.FileCount()) << "the temporary file was left behind";

    // No folder to create the temporary file in.
    EXPECT_FALSE(JsonFileHelper::WriteJsonFile(folder.Path(L"no_such_folder\\p.json"), v));
    // An empty path is refused with false as well.
    EXPECT_FALSE(JsonFileHelper::WriteJsonFile(CDuiString(), v));
}

// A name without a drive or a leading separator is what a data folder that was unknown leaves:
// it would resolve against the process's current folder, whose files are never read, written or
// kept a copy of.
TEST(JsonFileHelper, APathThatNamesNoFolderIsNeverUsed) {
    ProfileTestFolder folder;
    folder.Write(L"macro.config", "{\"MacroInfo\": []}");
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // With the test folder as the current one, the bare name really leads to an existing file.
    // Otherwise the checks below would pass simply because nothing was found.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path(L"").GetData()));
    EXPECT_TRUE(JsonFileHelper::ReadJsonFile(L"macro.config").isNull());
    EXPECT_EQ("", JsonFileHelper::readjsonFile(L"macro.config"));
    EXPECT_FALSE(JsonFileHelper::WriteJsonFile(L"macro.config", Json::Value(1)));
    EXPECT_FALSE(JsonFileHelper::WriteJsonFile(L"new.json", Json::Value(1)));
    EXPECT_FALSE(JsonFileHelper::KeepBadCopy(L"macro.config"));
    // Full paths, with or without their drive, are used.
    EXPECT_FALSE(JsonFileHelper::ReadJsonFile(folder.Path(L"macro.config")).isNull());
    const std::wstring full = folder.Path(L"").GetData();
    // Dropping the first two characters removes the drive letter and colon and leaves a path that
    // starts with a separator. Windows resolves it against the current drive, so this must run
    // before the old folder is set again.
    EXPECT_FALSE(JsonFileHelper::ReadJsonFile((full.substr(2) + L"\\macro.config").c_str()).isNull());
    // Restored before the test folder goes out of scope, since Windows does not remove a folder
    // that is a process's current one.
    SetCurrentDirectoryW(before);
    EXPECT_EQ("{\"MacroInfo\": []}", folder.Read(L"macro.config"));
    // A count of one proves that neither new.json nor a copy of macro.config was created.
    EXPECT_EQ(1u, folder.FileCount());
}

TEST(JsonFileHelper, TimeStampIdsHaveTheFormatAndNeverRepeat) {
    const std::regex format(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{3})");
    std::set<std::string> seen;
    std::string previous;
    // So many calls in a row can fall into the same millisecond, so the ids must stay distinct and
    // rising even when the clock has not moved on.
    for (int i = 0; i < 3000; ++i) {
        std::string id = JsonFileHelper::MakeTimeStampId();
        ASSERT_TRUE(std::regex_match(id, format)) << id;
        ASSERT_TRUE(seen.insert(id).second) << "repeated id " << id;
        // Same-width fields: text order is time order.
        ASSERT_LT(previous, id);
        // The first comparison is against an empty string, which sorts before any id.
        previous = id;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Holds a four-digit year, the underscore and the terminator, which is 6 of the 8 characters.
    char year[8];
    snprintf(year, sizeof(year), "%d_", now.wYear);
    EXPECT_EQ(0u, JsonFileHelper::MakeTimeStampId().find(year));
}

TEST(JsonFileHelper, FileTitle) {
    // Only the last dot of the last path part starts the extension: name.tar.gz gives name.tar,
    // and the dot in the folder a.b does not count. Both kinds of slash separate parts, and a path
    // that ends in one has an empty title.
    struct Case {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {{L"C:\\data\\DefaultData\\Keyboard.json", L"Keyboard"},
                 {L"Keyboard", L"Keyboard"},
                 {L"dir/sub/macro.config", L"macro"},
                 {L"C:\\a.b\\name.tar.gz", L"name.tar"},
                 {L"C:\\folder\\", L""},
                 {L"", L""}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.title), JsonFileHelper::FileTitle(CDuiString(c.path)).Str());
    }
    std::wstring longName(300, L'x');
    // The title is limited to 255 characters: of the 300 in this name, the rest is cut off.
    EXPECT_EQ(255, JsonFileHelper::FileTitle(CDuiString(L"C:\\" + longName + L".json")).GetLength());
}

TEST(JsonFileHelper, KeepBadCopyNeverOverwritesAnEarlierCopy) {
    ProfileTestFolder folder;
    folder.Write(L"p.json", "first");
    EXPECT_TRUE(JsonFileHelper::KeepBadCopy(folder.Path(L"p.json")));
    folder.Write(L"p.json", "second");
    EXPECT_TRUE(JsonFileHelper::KeepBadCopy(folder.Path(L"p.json")));
    // The first copy takes the plain .bad name and the next one gets a number, starting at 2.
    EXPECT_EQ("first", folder.Read(L"p.json.bad"));
    EXPECT_EQ("second", folder.Read(L"p.json.bad.2"));
    // A missing file counts as success, since there is nothing that could be lost.
    EXPECT_TRUE(JsonFileHelper::KeepBadCopy(folder.Path(L"missing.json")));
}

TEST(JsonFileHelper, CopyReplacesTheDestinationOnlyFromAWholeSource) {
    ProfileTestFolder folder;
    folder.Write(L"src.mac", "{\r\n   \"Version\" : 64\r\n}\r\n");
    folder.Write(L"dst.mac", "old");
    ASSERT_TRUE(JsonFileHelper::CopyFileReplacing(folder.Path(L"src.mac"), folder.Path(L"dst.mac")));
    EXPECT_EQ(folder.Read(L"src.mac"), folder.Read(L"dst.mac"));

    struct Case {
        const char* what;
        std::wstring source;
        std::wstring destination;
    };
    // The copy above succeeded, so the old text is put back. Each refused copy below must leave
    // exactly this text.
    folder.Write(L"dst.mac", "old");
    // The last spelling differs in letter case and has an extra dot part, yet names the same file.
    // Comparing the two path strings as they stand would not notice that.
    for (const Case& c : {Case{"missing source", L"none.mac", L"dst.mac"},
                          Case{"copy onto itself", L"dst.mac", L"dst.mac"},
                          Case{"itself through another spelling", L"dst.mac", L".\\DST.MAC"}}) {
        SCOPED_TRACE(c.what);
        CDuiString destination = folder.Path(c.destination);
        EXPECT_FALSE(JsonFileHelper::CopyFileReplacing(folder.Path(c.source), destination));
        EXPECT_EQ("old", folder.Read(L"dst.mac"));
    }
    {
        FileHeldOpen held(folder.PathOf(L"dst.mac").wstring());
        ASSERT_TRUE(held.IsOpen());
        EXPECT_FALSE(JsonFileHelper::CopyFileReplacing(folder.Path(L"src.mac"), folder.Path(L"dst.mac")));
    }
    EXPECT_EQ("old", folder.Read(L"dst.mac"));
    // The two files are the source and the destination.
    EXPECT_EQ(2u, folder.FileCount()) << "a temporary file was left behind";
}

// The check before a change of several files tells beforehand what the replacing write will find.
TEST(JsonFileHelper, CanReplaceForetellsTheReplacingWrite) {
    ProfileTestFolder folder;
    Json::Value v;
    v["new"] = 1;
    const struct {
        const char* name;
        bool readOnly;
        bool held;
        bool replaceable;
    } cases[] = {
        {"a plain file", false, false, true},
        {"read-only", true, false, false},
        {"held open by another program", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(L"p.json", "{}");
        const std::wstring path = folder.PathOf(L"p.json").wstring();
        if (c.readOnly)
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        {
            // The pointer stays null when the case needs no hold. Both calls below run while the
            // file is held, so the forecast and the write meet the same conditions.
            std::unique_ptr<FileHeldOpen> holder(c.held ? new FileHeldOpen(path) : nullptr);
            EXPECT_EQ(c.replaceable, JsonFileHelper::CanReplace(folder.Path(L"p.json")));
            EXPECT_EQ(c.replaceable, JsonFileHelper::WriteJsonFile(folder.Path(L"p.json"), v));
        }
        // Clears the read-only attribute, so that the next case can write the same file again and
        // the folder can be cleaned up.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // False for a missing file although WriteJsonFile can create one: the answer is about
    // replacing an existing file, so a caller has to treat new files separately. The next line
    // asks about the folder itself, which is no file to replace either.
    EXPECT_FALSE(JsonFileHelper::CanReplace(folder.Path(L"missing.json")));
    EXPECT_FALSE(JsonFileHelper::CanReplace(folder.Path(L"")));
}
