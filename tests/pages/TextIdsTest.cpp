/*
 * Compares ids found by plain text searches with the ids the language files define. ReadBytes
 * supplies the raw files; LanguageIds and LanguageTexts read the language side, CodeTextIds the
 * sources, and SkinFiles lists the layouts. The skin test goes further and builds each layout,
 * then walks its controls to see the texts they really hold. The searches use no XML or C++
 * parser, so they depend on exact spelling, such as double quotes right after the equals sign.
 */
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/files/TextConvert.h"
#include "pages/PanelHost.h"

// Every text id the code and the skins use has a text in every shipped language, and no control
// that shows its text as it stands holds an id (the user would read the raw id).

namespace {

using namespace DuiLib;

// The names are relative to the skin folder. A language added here is checked by the two tests
// that loop over this list.
const wchar_t* const kLanguages[] = {L"lan_en.xml", L"lan_cn.xml"};

std::string Narrow(const std::wstring& s) {
    return WideToUtf8(s);
}

// Binary mode keeps the bytes as they are, since the scans work on offsets and UTF-8. A file that
// can't be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The ampersand entity comes last in the table. Were it first, "&amp;lt;" would become "&lt;" and
// then "<", one unescape too many.
std::string XmlUnescaped(std::string text) {
    const std::pair<const char*, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    for (const auto& [entity, c] : entities) {
        const std::string e(entity);
        // The search resumes behind the character just written, so "&amp;amp;" ends as "&amp;" and
        // is not unescaped twice.
        for (size_t at = text.find(e); at != std::string::npos; at = text.find(e, at + 1))
            text.replace(at, e.size(), 1, c);
    }
    return text;
}

// The ids a language file defines.
std::set<std::wstring> LanguageIds(const wchar_t* file) {
    const std::string bytes = ReadBytes(std::filesystem::path(PanelHost::SkinFolder()) / file);
    std::set<std::wstring> ids;
    // The searched text is 4 characters long, so the id starts at at + 4 and runs to the next
    // quote. For id="ok" at offset 0 the quote is at 6 and the id is the 2 characters from 4.
    for (size_t at = bytes.find("id=\""); at != std::string::npos; at = bytes.find("id=\"", at + 4)) {
        const size_t end = bytes.find('"', at + 4);
        if (end == std::string::npos)
            break;
        // Ids are unescaped and widened so that they compare equal to the strings that controls
        // return. A repeated id counts once.
        ids.insert(Utf8ToDuiString(XmlUnescaped(bytes.substr(at + 4, end - at - 4))).Str());
    }
    return ids;
}

// id -> text of a language file.
std::map<std::wstring, std::wstring> LanguageTexts(const wchar_t* file) {
    const std::string bytes = ReadBytes(std::filesystem::path(PanelHost::SkinFolder()) / file);
    std::map<std::wstring, std::wstring> texts;
    for (size_t at = bytes.find("id=\""); at != std::string::npos; at = bytes.find("id=\"", at + 4)) {
        const size_t end = bytes.find('"', at + 4);
        // The value is searched forward from the closing quote of the id, so an entry must name
        // its id before its value. A failed search passes npos down the chain, and the one test
        // below ends the scan.
        const size_t value = end == std::string::npos ? end : bytes.find("value=\"", end);
        const size_t valueEnd = value == std::string::npos ? value : bytes.find('"', value + 7);
        if (valueEnd == std::string::npos)
            break;
        // When an id occurs twice, the later text replaces the earlier one.
        texts[Utf8ToDuiString(XmlUnescaped(bytes.substr(at + 4, end - at - 4))).Str()] =
            Utf8ToDuiString(XmlUnescaped(bytes.substr(value + 7, valueEnd - value - 7))).Str();
    }
    return texts;
}

// Accepts a leading letter, then letters, digits, dots and underscores, with at least one
// underscore: "kbcap_home" passes, "okbtn" and "keyboard_key_Num Enter" do not.
bool IsIdLike(const std::string& s) {
    if (s.empty() || !isalpha(static_cast<unsigned char>(s[0])) || s.find('_') == std::string::npos)
        return false;
    // The cast matters because UTF-8 bytes above 0x7F can be negative as char, which isalnum does
    // not accept.
    for (char c : s)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            return false;
    return true;
}

// The string must be longer than the suffix, so "_text" alone does not end with "_text".
bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    return s.size() > x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Declared early because the next function calls it before its definition.
std::vector<std::wstring> SkinFiles();

// Every control name of the skins: a name is not a text, whatever it ends in.
std::set<std::string> SkinControlNames() {
    std::set<std::string> names;
    for (const std::wstring& file : SkinFiles()) {
        const std::string bytes = ReadBytes(std::filesystem::path(PanelHost::SkinFolder()) / file);
        // The leading space keeps out attributes whose names merely end in "name".
        for (size_t at = bytes.find(" name=\""); at != std::string::npos; at = bytes.find(" name=\"", at + 7)) {
            const size_t end = bytes.find('"', at + 7);
            if (end != std::string::npos)
                names.insert(bytes.substr(at + 7, end - at - 7));
        }
    }
    return names;
}

// The literal ids the code hands to the text lookups, with the file that names each.
std::map<std::wstring, std::string> CodeTextIds() {
    const std::set<std::string> controls = SkinControlNames();
    const std::filesystem::path src = std::filesystem::path(RESOURCES_DIR) / L".." / L"src";
    // Each pattern includes the opening quote, so lookups with a variable or a computed id do not
    // match.
    const char* const calls[] = {"Translate(L\"", "GetText(L\"", "SetTipValue(L\"", "SetToolTip(L\""};
    // An id used in several files keeps the first file the scan met, because emplace does not
    // overwrite.
    std::map<std::wstring, std::string> ids;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
        const std::wstring ext = e.path().extension().wstring();
        if (!e.is_regular_file() || (ext != L".cpp" && ext != L".h"))
            continue;
        const std::string text = ReadBytes(e.path());
        // Texts set on resource-text controls: literals named as texts, and ids given to SetText.
        for (size_t at = text.find("L\""); at != std::string::npos; at = text.find("L\"", at + 2)) {
            const size_t end = text.find('"', at + 2);
            if (end == std::string::npos)
                break;
            // For SetText(L"dpi_text") the match is at the L, the literal starts 2 characters
            // later, and the 8 characters before the L are "SetText(".
            const std::string literal = text.substr(at + 2, end - at - 2);
            const bool setText = at >= 8 && text.compare(at - 8, 8, "SetText(") == 0;
            // A literal must look like an id and not be a control name, and then either be passed
            // to SetText or carry a text or tip suffix. L"software_ver_label" given to FindControl
            // is therefore not collected.
            if (IsIdLike(literal) && !controls.count(literal) &&
                (setText || EndsWith(literal, "_text") || EndsWith(literal, "_Text") || EndsWith(literal, "_tip")))
                ids.emplace(Utf8ToDuiString(literal).Str(), e.path().filename().string());
        }
        // What is passed straight to a lookup is taken without the id or control name filter,
        // since its use already makes it an id.
        for (const char* call : calls) {
            const size_t length = std::char_traits<char>::length(call);
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + length)) {
                const size_t end = text.find('"', at + length);
                if (end != std::string::npos)
                    ids.emplace(Utf8ToDuiString(text.substr(at + length, end - at - length)).Str(),
                                e.path().filename().string());
            }
        }
    }
    return ids;
}

std::vector<std::wstring> SkinFiles() {
    std::vector<std::wstring> files;
    const std::filesystem::path root = PanelHost::SkinFolder();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::wstring name = e.path().filename().wstring();
        // Language files, res.xml and Theme.xml are left out by file name, in whatever subfolder
        // they lie. The rest are returned relative to the skin folder, which is how the callers
        // open or build them.
        if (e.is_regular_file() && e.path().extension() == L".xml" && name.rfind(L"lan_", 0) != 0 &&
            name != L"res.xml" && name != L"Theme.xml")
            files.push_back(std::filesystem::relative(e.path(), root).wstring());
    }
    return files;
}

// Visits a control before its children, depth first. A control without the container interface
// yields null, which ends the loop before its first step.
void Walk(CControlUI* c, const std::function<void(CControlUI*)>& visit) {
    if (!c)
        return;
    visit(c);
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount(); ++i)
        Walk(container->GetItemAt(i), visit);
}

} // namespace

TEST(TextIds, EveryIdTheCodeLooksUpHasATextInEveryLanguage) {
    const std::map<std::wstring, std::string> ids = CodeTextIds();
    // Without a lower bound, a wrong source path or a changed pattern would leave little to check
    // and let the test pass.
    ASSERT_GT(ids.size(), 15u) << "the scan of the sources found too few lookups";
    for (const wchar_t* language : kLanguages) {
        SCOPED_TRACE(Narrow(language));
        const std::set<std::wstring> defined = LanguageIds(language);
        for (const auto& [id, file] : ids)
            EXPECT_TRUE(defined.count(id)) << Narrow(id) << " (" << file << ") has no text";
    }
}

TEST(TextIds, EverySkinTextIsAnIdOfEveryLanguageOrShownAsItStands) {
    std::map<std::wstring, std::set<std::wstring>> defined;
    for (const wchar_t* language : kLanguages)
        defined[language] = LanguageIds(language);
    const std::set<std::wstring>& english = defined[L"lan_en.xml"];
    for (const std::wstring& file : SkinFiles()) {
        SCOPED_TRACE(Narrow(file));
        DevicePageHost host;
        CControlUI* root = host.Build(file.c_str());
        Walk(root, [&](CControlUI* c) {
            // A resource text control returns the translated text, so the flag is switched off to
            // read the raw id and put back right after.
            const bool resource = c->IsResourceText();
            c->SetResourceText(false);
            const std::wstring texts[] = {c->GetText().Str(), c->GetToolTip().Str()};
            c->SetResourceText(resource);
            for (const std::wstring& text : texts) {
                if (text.empty())
                    continue;
                // A control that shows its text as it stands must not hold a known id. The English
                // set alone serves for this.
                if (!resource) {
                    EXPECT_FALSE(english.count(text))
                        << Narrow(c->GetName().Str()) << " shows the id " << Narrow(text) << " as it stands";
                    continue;
                }
                // A text that is no id, such as a Chinese literal, is shown as it stands.
                const bool looksLikeId =
                    std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch > L' ' && ch < 0x7F; });
                // Printable ASCII without a space counts as an id and must be defined everywhere,
                // even a plain word like "OK". "Num Enter" is skipped for its space.
                if (!looksLikeId)
                    continue;
                for (const auto& [language, ids] : defined)
                    EXPECT_TRUE(ids.count(text)) << Narrow(language) << " has no text for " << Narrow(text)
                                                 << " of " << Narrow(c->GetName().Str());
            }
        });
    }
}

// Key names whose siblings are translated; an English word among them reads as a forgotten one.
TEST(TextIds, ChineseKeyNamesAreTranslatedLikeTheirSiblings) {
    const std::map<std::wstring, std::wstring> en = LanguageTexts(L"lan_en.xml");
    const std::map<std::wstring, std::wstring> cn = LanguageTexts(L"lan_cn.xml");
    for (const wchar_t* id :
         {L"kbcap_backspace", L"kbcap_caps", L"kbcap_numenter", L"kbcap_pause", L"kbcap_home", L"kbcap_end",
          L"kbcap_calc", L"kbcap_menu", L"keyboard_key_Home", L"keyboard_key_End", L"keyboard_key_Insert",
          L"keyboard_key_BackSpace", L"keyboard_key_Pause", L"keyboard_key_Num Enter"}) {
        SCOPED_TRACE(Narrow(id));
        // The at() calls below throw on a missing id, so this stops the test first.
        ASSERT_TRUE(en.count(id) && cn.count(id));
        EXPECT_NE(en.at(id), cn.at(id));
        // 0x4E00 is where the common Chinese characters begin in Unicode. One of them is enough;
        // being different from the English text alone would let another English word pass.
        EXPECT_TRUE(std::any_of(cn.at(id).begin(), cn.at(id).end(), [](wchar_t c) { return c >= 0x4E00; }))
            << Narrow(cn.at(id));
    }
}
