/*
 * Builds control trees from skin files, inline markup and resource ids, then checks the tree, the
 * settings left in the paint manager and the list of errors. The fixture points the resource path
 * at the test skins and registers a factory class before each test, and releases the resource
 * manager afterwards. Most tests attach the built root to a manager before they look controls up
 * by name. Errors are collected in the builder and seldom stop the build, so a test has to check
 * both the result and the list.
 */
#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/core/UIControlFactory.h"
#include "dui/core/UIDlgBuilder.h"
#include "dui/core/UIManager.h"
#include "dui/core/UIResourceManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace DuiLib;

namespace {

class CGadgetUI : public CControlUI {
public:
    LPCTSTR GetClass() const override { return L"GadgetUI"; }
};

// Known to the factory only, so a control of this class in the tree proves that the factory was
// asked.
class CWidgetUI : public CControlUI {
public:
    LPCTSTR GetClass() const override { return L"WidgetUI"; }
    static CControlUI* CreateControl() { return new CWidgetUI; }
};

// Writes down each class it is asked for, so a test can also see which ones it was not asked for.
// Null means the class is not known here.
class Callback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        asked += std::wstring(pstrClass) + L";";
        if (_wcsicmp(pstrClass, L"Gadget") == 0) return new CGadgetUI;
        return nullptr;
    }
    std::wstring asked;
};

class DlgBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(TEST_FIXTURES L"/dui/core/");
        CControlFactory::GetInstance()->RegistControl(L"CWidgetUI", &CWidgetUI::CreateControl);
    }
    // The resource manager is one shared object; without this the ids loaded by one test would
    // still be there in the next.
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    // Looks for a part of the message, so tests need not repeat the full text.
    bool HasError(const CDialogBuilder& b, const wchar_t* part) {
        for (const CDuiString& e : b.GetErrors())
            if (e.Find(part) >= 0) return true;
        return false;
    }
};

TEST_F(DlgBuilder, BuildsNestedTreeWithIncludesDefaultsFactoryAndCallback) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    Callback cb;
    CControlUI* root = builder.Create(L"page.xml", nullptr, &cb, &pm);
    ASSERT_NE(nullptr, root);
    // Fails once per message, so the output names every error in the skin.
    for (const CDuiString& e : builder.GetErrors()) ADD_FAILURE() << e.GetData();
    pm.AttachDialog(root);

    EXPECT_EQ(300, pm.GetInitSize().cx);
    EXPECT_EQ(30, pm.GetCaptionRect().bottom);
    EXPECT_EQ(100, pm.GetMinInfo().cx);
    EXPECT_NE(nullptr, pm.GetFontInfo(0));
    EXPECT_EQ(14, pm.GetFontInfo(0)->iSize);

    auto* row = static_cast<CContainerUI*>(pm.FindControl(L"row"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(root, row->GetParent());
    ASSERT_EQ(4, row->GetCount());
    EXPECT_EQ(CDuiString(L"a"), row->GetItemAt(0)->GetName());
    EXPECT_EQ(CDuiString(L"inc"), row->GetItemAt(2)->GetName());
    // Two children with the same name are allowed, and included controls become direct children of
    // the row, with no node for the include in between.
    EXPECT_EQ(CDuiString(L"inc"), row->GetItemAt(3)->GetName());
    EXPECT_EQ(row, row->GetItemAt(3)->GetParent());

    // Default list first, own attributes over it, styles by name.
    CControlUI* a = pm.FindControl(L"a");
    EXPECT_EQ(0xFF112233u, a->GetBkColor());
    EXPECT_EQ(20, a->GetFixedHeight());
    EXPECT_EQ(50, a->GetFixedWidth());
    EXPECT_EQ(120, pm.FindControl(L"b")->GetFixedWidth());

    // Built-in classes never reach the callback; unknown tags go to the factory, then the callback.
    EXPECT_STREQ(L"GadgetUI", pm.FindControl(L"custom")->GetClass());
    EXPECT_STREQ(L"WidgetUI", pm.FindControl(L"fromfactory")->GetClass());
    // The exact string matters: one request for one class, and none for built-in tags or the one
    // the factory knew.
    EXPECT_EQ(L"Gadget;", cb.asked);
    EXPECT_EQ(&pm, pm.FindControl(L"custom")->GetManager());
}

TEST_F(DlgBuilder, ReportsUnknownTagsAttributesBadValuesAndMissingIncludes) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"errors.xml", nullptr, nullptr, &pm);
    ASSERT_NE(nullptr, root);
    pm.AttachDialog(root);
    EXPECT_TRUE(HasError(builder, L"errors.xml(5): unknown element 'Blob'"));
    EXPECT_TRUE(HasError(builder, L"errors.xml(6): unknown attribute 'bogus'"));
    EXPECT_TRUE(HasError(builder, L"errors.xml(7): bad value 'wide' for attribute 'width'"));
    // One missing include gives two errors: this one for the unreadable file and the next for the
    // line that asked for it.
    EXPECT_TRUE(HasError(builder, L"nothere.xml' cannot be read"));
    EXPECT_TRUE(HasError(builder, L"errors.xml(8): missing include 'nothere.xml'"));
    // Everything sound is still built.
    EXPECT_NE(nullptr, pm.FindControl(L"ok"));
    EXPECT_EQ(nullptr, pm.FindControl(L"nobody"));
    EXPECT_EQ(3, static_cast<CContainerUI*>(root)->GetCount());
}

TEST_F(DlgBuilder, MissingOrBrokenSkinGivesNullAndAnError) {
    CDialogBuilder missing;
    // The first argument may be a file name, as here, or the markup itself, as below.
    EXPECT_EQ(nullptr, missing.Create(L"absent.xml"));
    EXPECT_EQ(1, missing.GetErrorCount());

    CDialogBuilder broken;
    EXPECT_EQ(nullptr, broken.Create(L"<Window><VerticalLayout></Window>"));
    ASSERT_EQ(1, broken.GetErrorCount());
    EXPECT_GE(broken.GetErrors()[0].Find(L"XML error"), 0);

    CDialogBuilder leaf;
    // The child is refused, but its parent is still built and returned. No manager or parent takes
    // it over, so the test deletes it.
    CControlUI* p = leaf.Create(L"<Control><Control/></Control>");
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(HasError(leaf, L"cannot hold children"));
    delete p;
}

TEST_F(DlgBuilder, SkinByResourceIdAndIntoAParent) {
    // Loads the table through which XML_ITEM is resolved to a skin; it has to be there before the
    // id is used.
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
    CPaintManagerUI pm;
    CDialogBuilder rootBuilder;
    CControlUI* root = rootBuilder.Create(L"<VerticalLayout name='host'/>", nullptr, nullptr, &pm);
    ASSERT_NE(nullptr, root);
    pm.AttachDialog(root);
    CDialogBuilder builder;
    // With a parent given, the new item is added to it during the build, so it needs no
    // AttachDialog of its own.
    CControlUI* item = builder.Create(L"XML_ITEM", nullptr, nullptr, &pm, root);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(root, item->GetParent());
    EXPECT_EQ(&pm, item->GetManager());
    EXPECT_EQ(item, pm.FindControl(L"inc"));
}

// A callback that builds a composite from its own skin on the same manager, as panels do.
class CompositeCallback : public IDialogBuilderCallback {
public:
    explicit CompositeCallback(CPaintManagerUI* pm) : m_pm(pm) {}
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (_wcsicmp(pstrClass, L"Composite") != 0) return nullptr;
        // This builder is gone when the call returns, so its errors would be lost if they did not
        // go to the outer one.
        CDialogBuilder inner;
        return inner.Create(L"composite.xml", nullptr, nullptr, m_pm);
    }

private:
    CPaintManagerUI* m_pm;
};

TEST_F(DlgBuilder, NestedBuildReportsToTheOuterAndLeavesTheWindowAlone) {
    CPaintManagerUI pm;
    CompositeCallback cb(&pm);
    CDialogBuilder outer;
    CControlUI* root = outer.Create(L"<Window size='300,200'><Font id='0' name='Arial' size='14'/>"
                                    L"<VerticalLayout name='outer'><Composite/></VerticalLayout></Window>",
                                    nullptr, &cb, &pm);
    ASSERT_NE(nullptr, root);
    pm.AttachDialog(root);
    // Just the bad width counts. The unknown attribute 'bogusflag', which the same skin reports
    // when built alone, is not reported from a nested build.
    ASSERT_EQ(1, outer.GetErrorCount());
    EXPECT_TRUE(HasError(outer, L"composite.xml(5): bad value 'wide' for attribute 'width'"));
    EXPECT_EQ(300, pm.GetInitSize().cx);
    // The nested skin asks for a caption of 77 and a size of 40 for font 0, but the outer window
    // keeps 0 and 14.
    EXPECT_EQ(0, pm.GetCaptionRect().bottom);
    EXPECT_EQ(14, pm.GetFontInfo(0)->iSize);
    ASSERT_NE(nullptr, pm.FindControl(L"inner"));
    // The root is the VerticalLayout: the Window element carries settings and is no control in the
    // tree.
    EXPECT_EQ(root, pm.FindControl(L"inner")->GetParent());

    // Built on its own, the same skin sets the window up.
    CPaintManagerUI alone;
    CDialogBuilder single;
    // The tree is deleted at once, since only the settings left in the manager and the errors are
    // checked.
    delete single.Create(L"composite.xml", nullptr, nullptr, &alone);
    EXPECT_EQ(77, alone.GetCaptionRect().bottom);
    EXPECT_EQ(40, alone.GetFontInfo(0)->iSize);
    EXPECT_TRUE(HasError(single, L"unknown attribute 'bogusflag'"));
}

TEST_F(DlgBuilder, IncludeOfAResourceOnlyFileIsNoMissingInclude) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // theme.xml adds no control, only a font and a style. It stands before the Label, which takes
    // its height of 33 from that style.
    CControlUI* root = builder.Create(L"<VerticalLayout><Include source='theme.xml'/><Label name='l' style='tall'/>"
                                      L"<Include source='nothere.xml'/><Include source='broken.xml'/></VerticalLayout>",
                                      nullptr, nullptr, &pm);
    ASSERT_NE(nullptr, root);
    pm.AttachDialog(root);
    EXPECT_FALSE(HasError(builder, L"missing include 'theme.xml'"));
    EXPECT_TRUE(HasError(builder, L"missing include 'nothere.xml'"));
    // A file that exists but cannot be parsed counts as missing too.
    EXPECT_TRUE(HasError(builder, L"missing include 'broken.xml'"));
    EXPECT_EQ(17, pm.GetFontInfo(3)->iSize);
    EXPECT_EQ(33, pm.FindControl(L"l")->GetFixedHeight());
}

} // namespace
