#pragma once
#include <string>

#include <json/json.h>

#include "dui/UIlib.h"

// Reads and writes the program's JSON files and makes the time-stamp ids used as
// profile ids and macro "Guid" values. Stateless; objects may be embedded freely. A path without
// a drive or a leading separator (a name under a data folder that was unknown) is never read,
// written or copied: it would name a file of the process's current folder.
class JsonFileHelper {
public:
    // Far above any file of the program (a full profile is a few kilobytes): a larger file is
    // not read, so a tampered one cannot exhaust a 32-bit process.
    static const long kMaxJsonFileBytes = 16L << 20;

    // Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d". Never the same text twice in one
    // process: when the clock has not moved on, the id moves on by one millisecond.
    static std::string MakeTimeStampId();

    // The whole file content up to its first zero byte, or empty when the file cannot
    // be opened or fully read or is larger than kMaxJsonFileBytes.
    static std::string readjsonFile(const DuiLib::CDuiString& path);
    // The same; *heldOpen tells whether the file could not be read because another program
    // holds it open without sharing it (or has locked it).
    static std::string readjsonFile(const DuiLib::CDuiString& path, bool* heldOpen);

    // The parsed document (comments allowed and kept, a leading UTF-8 byte-order mark
    // skipped), or a null value for a missing, empty or unparsable file; a file with anything
    // but white space or comments after its value counts as unparsable.
    static Json::Value ReadJsonFile(const DuiLib::CDuiString& path);
    static Json::Value ReadJsonFile(const DuiLib::CDuiString& path, bool* heldOpen);
    // The rule of ReadJsonFile for text already in memory (an import checked before it is
    // copied): false, with root left null, for empty or unparsable text, text after the
    // value, nesting deeper than the reader takes, or more than kMaxJsonFileBytes.
    static bool ParseJsonText(const std::string& text, Json::Value& root);

    // The value as jsoncpp's styled writer formats it: three-space indent, members sorted by
    // name, LF line ends, one final line end. Throws only when the value cannot be formatted.
    static std::string StyledText(const Json::Value& value);

    // Writes the value as styled text with CRLF line ends into a temporary file beside
    // the target and then replaces the target in one step, so that a failed write
    // leaves the old file whole. False on any failure.
    static bool WriteJsonFile(const DuiLib::CDuiString& path, const Json::Value& value);

    // Writes bytes into a temporary file beside the target, flushes it and replaces the
    // target in one step. False on any failure, with the old file left whole.
    static bool WriteFileReplacing(const DuiLib::CDuiString& path, const std::string& bytes);

    // The whole file; false (bytes untouched) when it cannot be opened or fully read.
    static bool ReadWholeFile(const DuiLib::CDuiString& path, std::string& bytes);

    // True when both paths name one file (same full path, or the same file on disk).
    static bool IsSameFile(const DuiLib::CDuiString& a, const DuiLib::CDuiString& b);

    // Reads the source whole, then replaces the destination through WriteFileReplacing.
    // Refuses a copy onto itself; any failure leaves the destination as it was.
    static bool CopyFileReplacing(const DuiLib::CDuiString& source, const DuiLib::CDuiString& destination);

    // The file name without folder and extension.
    static DuiLib::CDuiString FileTitle(const DuiLib::CDuiString& path);

    // Copies an existing file to "<path>.bad" (or "<path>.bad.2" and so on when that is
    // taken) before something replaces it. True when there was nothing to keep or the
    // copy was made.
    static bool KeepBadCopy(const DuiLib::CDuiString& path);

    static bool FileExists(const DuiLib::CDuiString& path);
    // True when path names an existing file that a write could replace now: not read-only and
    // not held open by another program against writing or replacing.
    static bool CanReplace(const DuiLib::CDuiString& path);
    // The folder part of a path including its last separator; empty when there is none.
    static DuiLib::CDuiString FolderOf(const DuiLib::CDuiString& path);
    // The folder name inside base, ending with a separator; empty when base is null or empty (a
    // user's folder that is unknown: the name would land at the root of the current drive).
    static DuiLib::CDuiString FolderUnder(const wchar_t* base, const DuiLib::CDuiString& name);
};
