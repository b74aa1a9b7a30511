/*
 * Loads small language and index files into the single CResourceManager and checks what lookups by
 * id return. Since all the tests share that one instance, the fixture sets the resource path
 * before each test and calls Release after it. Controls take part only in the language switch,
 * where ReloadText carries the new texts to them.
 */
#include "dui/core/UIControl.h"
#include "dui/core/UIManager.h"
#include "dui/core/UIResourceManager.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

// Answers for one id only. Null means no answer, after which the lookup goes on to the loaded
// texts, as the "hello" check shows.
struct Query : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR) override {
        return wcscmp(lpstrId, L"dynamic") == 0 ? L"from query" : nullptr;
    }
};

class ResourceManager : public ::testing::Test {
protected:
    void SetUp() override { CPaintManagerUI::SetResourcePath(TEST_FIXTURES L"/dui/core/"); }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }
};

TEST_F(ResourceManager, TextLookupFallsBackToTheId) {
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(L"lang_a.xml"));
    EXPECT_EQ(CDuiString(L"Hello"), rm->GetText(L"hello"));
    EXPECT_EQ(CDuiString(L"message_text_5"), rm->GetText(L"message_text_5"));
    Query q;
    rm->SetTextQueryInterface(&q);
    EXPECT_EQ(CDuiString(L"from query"), rm->GetText(L"dynamic"));
    EXPECT_EQ(CDuiString(L"Hello"), rm->GetText(L"hello"));
    // The query object is a local and the manager outlives it, so the pointer must be cleared
    // before the test returns.
    rm->SetTextQueryInterface(nullptr);
}

TEST_F(ResourceManager, LanguageSwitchChangesResourceTextControls) {
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(L"lang_a.xml"));
    CControlUI label;
    label.SetText(L"hello");
    label.SetResourceText(true);
    CControlUI plain;
    plain.SetText(L"hello");
    EXPECT_EQ(CDuiString(L"Hello"), label.GetText());
    rm->SetLanguage(L"Chinese");
    ASSERT_TRUE(rm->LoadLanguage(L"lang_b.xml"));
    // The label shows "Hello" by now, so it has to find its new text by the id it was given,
    // "hello". The plain control is not marked as resource text and keeps that word literally.
    rm->ReloadText();
    EXPECT_EQ(CDuiString(L"你好"), label.GetText());
    EXPECT_EQ(CDuiString(L"hello"), plain.GetText());
    EXPECT_EQ(CDuiString(L"bye"), rm->GetText(L"bye")) << "the old language's texts are gone";
    EXPECT_STREQ(L"Chinese", rm->GetLanguage());
    // A file that does not load keeps the current texts.
    EXPECT_FALSE(rm->LoadLanguage(L"absent.xml"));
    EXPECT_EQ(CDuiString(L"你好"), label.GetText());
}

TEST_F(ResourceManager, ResourceIndexMapsIds) {
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadResource(L"res.xml"));
    EXPECT_STREQ(L"item.xml", rm->GetXmlPath(L"XML_ITEM"));
    // An unknown path id gives null, unlike a text lookup, which hands the id back.
    EXPECT_EQ(nullptr, rm->GetXmlPath(L"XML_NONE"));
    EXPECT_FALSE(rm->LoadResource(L"absent.xml"));
}

} // namespace
