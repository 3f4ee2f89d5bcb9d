// A component's code as procedures: the split, the text of an entry and
// the writes that keep, rename or refuse.

#include "WrapperFixture.h"

using namespace kxvbtest;
using kxvb::WrapperKind;

namespace {

class Procedures : public WrapperTest {
protected:
    com::ComPtr<com::IDispatch> proceduresOf(WrapperKind kind, const QString& name)
    {
        m_wrapper = wrapper(kind, name);
        m_wrapper->SetMode(kxdrv::kxModeUpdate);
        return com::ComPtr<com::IDispatch>(get(m_wrapper.get(), u"Procedures"_s).dispatchVal());
    }
    static com::ComPtr<com::IDispatch> item(const com::ComPtr<com::IDispatch>& procedures, const com::Variant& index)
    {
        const com::Variant v = com::getProperty(procedures.get(), u"Item"_s, index);
        return com::ComPtr<com::IDispatch>(v.isObject() ? v.dispatchVal() : nullptr);
    }
    static QStringList names(const com::ComPtr<com::IDispatch>& procedures)
    {
        QStringList out;
        const int32_t n = com::vb::CLng(com::getProperty(procedures.get(), u"Count"_s));
        for (int32_t i = 0; i < n; ++i) out << com::vb::CStr(com::getProperty(item(procedures, com::Variant::i4(i)).get(), u"Name"_s));
        return out;
    }
    static QString text(const com::ComPtr<com::IDispatch>& entry) { return com::vb::CStr(com::getProperty(entry.get(), u"Text"_s)); }
    static void setText(const com::ComPtr<com::IDispatch>& entry, const QString& t)
    {
        com::putProperty(entry.get(), u"Text"_s, com::Variant(t));
    }
    void saveAndClose() { m_wrapper->SetMode(kxdrv::kxModeIdle); }

    com::ComPtr<kxdrv::IObject> m_wrapper;
};

TEST_F(Procedures, AModuleWithoutProceduresHasItsDeclarationsOnly)
{
    auto procedures = proceduresOf(WrapperKind::Module, vb6() ? u"modEmpty"_s : u"modMain"_s);
    if (!vb6()) GTEST_SKIP() << "the VB5 fixture has no empty module";
    EXPECT_EQ(names(procedures), QStringList{u"<declarations>"_s});
    EXPECT_EQ(text(item(procedures, com::Variant::i4(0))), QString());
    EXPECT_EQ(com::getProperty(procedures.get(), com::DISPID_NEWENUM).dispatchVal(), nullptr);
}

TEST_F(Procedures, EntriesAreOrderedByNameAndTheirTextStartsAtTheFirstLineThatIsNotBlank)
{
    auto procedures = proceduresOf(WrapperKind::Module, u"modMain"_s);
    EXPECT_EQ(names(procedures), (QStringList{u"<declarations>"_s, u"Caption.Get"_s, u"Caption.Let"_s, u"Main"_s}));
    const auto get = item(procedures, com::Variant(u"CAPTION.get"_s));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(com::vb::CStr(com::getProperty(get.get(), u"Name"_s)), u"Caption.Get"_s);
    EXPECT_TRUE(text(get).startsWith(u"' The caption shown on every form.\r\nProperty Get Caption()"_s)) << qPrintable(text(get));
    EXPECT_TRUE(text(item(procedures, com::Variant(u"Main"_s))).startsWith(u"Sub Main()"_s));
    EXPECT_EQ(text(item(procedures, com::Variant(u"<declarations>"_s))), u"Option Explicit\r\n\r\nPrivate mCaption As String"_s);
    EXPECT_EQ(item(procedures, com::Variant(u"Nothing"_s)), nullptr);
    EXPECT_EQ(item(procedures, com::Variant::i4(4)), nullptr);
}

TEST_F(Procedures, WritingBackEveryUnchangedTextLeavesTheModulesBytes)
{
    for (const auto& [kind, name, file] :
         {std::tuple{WrapperKind::Module, u"modMain"_s, u"modMain.bas"_s}, std::tuple{WrapperKind::Form, u"frmAll"_s, u"frmAll.frm"_s},
          std::tuple{WrapperKind::ClassModule, u"clsThing"_s, u"clsThing.cls"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray before = bytes(file);
        auto procedures = proceduresOf(kind, name);
        for (const QString& entry : names(procedures)) setText(item(procedures, com::Variant(entry)), text(item(procedures, com::Variant(entry))));
        saveAndClose();
        EXPECT_EQ(bytes(file), before);
    }
}

TEST_F(Procedures, ANewNameInTheHeadingRenamesTheEntry)
{
    auto procedures = proceduresOf(WrapperKind::Module, u"modMain"_s);
    const auto main = item(procedures, com::Variant(u"Main"_s));
    setText(main, text(main).replace(u"Sub Main()"_s, u"Sub Start()"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(main.get(), u"Name"_s)), u"Start"_s);
    EXPECT_EQ(item(procedures, com::Variant(u"Main"_s)), nullptr);
    EXPECT_EQ(item(procedures, com::Variant(u"start"_s)).get(), main.get());
    // Only the letter case of the name: no rename.
    setText(main, text(main).replace(u"Sub Start()"_s, u"Sub START()"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(main.get(), u"Name"_s)), u"Start"_s);
}

TEST_F(Procedures, ANewKindInTheHeadingChangesTheEntrysSuffix)
{
    auto procedures = proceduresOf(WrapperKind::ClassModule, u"clsThing"_s);
    const auto describe = item(procedures, com::Variant(u"Describe"_s));
    setText(describe, u"Public Property Get Describe() As String\r\n    Describe = \"Ding\"\r\nEnd Property"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(describe.get(), u"Name"_s)), u"Describe.Get"_s);
    EXPECT_EQ(item(procedures, com::Variant(u"Describe.Get"_s)).get(), describe.get());
}

TEST_F(Procedures, AWriteThatChangesTheNumberOfProceduresIsRefusedAndTheOldLinesComeBackExactly)
{
    const QByteArray before = bytes(u"modMain.bas"_s);
    auto procedures = proceduresOf(WrapperKind::Module, u"modMain"_s);
    const auto main = item(procedures, com::Variant(u"Main"_s));
    const QString old = text(main);
    const QString texts[] = {old + u"\r\n\r\nSub Extra()\r\nEnd Sub"_s,  // one more heading
                             u"    frmAll.Show"_s};                        // no heading
    for (const QString& t : texts) {
        const com::Error e = errorOf([&] { setText(main, t); });
        EXPECT_EQ(numberOf(e), 5000);
        EXPECT_TRUE(e.description().startsWith(
            u"This replacement would have changed the total number of procedures in the module. Perhaps you deleted the"
            u" procedure heading, created an additional procedure heading, or used incorrect syntax in the procedure heading."_s))
            << qPrintable(e.description());
        EXPECT_TRUE(e.description().contains(libraryName() + u".Procedure.Text."_s));
        EXPECT_EQ(text(main), old);
    }
    EXPECT_EQ(names(procedures), (QStringList{u"<declarations>"_s, u"Caption.Get"_s, u"Caption.Let"_s, u"Main"_s}));
    saveAndClose();
    EXPECT_EQ(bytes(u"modMain.bas"_s), before);
}

// A procedure defined in both branches of "#If ... #Else ... #End If" is two
// entries, each read and written in its own place; a rename of one numbers
// the other anew.
TEST_F(Procedures, AProcedureDefinedInBothBranchesOfAnIfIsTwoEntries)
{
    const QString block = u"#If DEBUG_BUILD Then\r\nFunction Where() As String\r\n    Where = \"debug\"\r\nEnd Function\r\n"
                          u"#Else\r\nFunction Where() As String\r\n    Where = \"release\"\r\nEnd Function\r\n#End If"_s;
    const auto module = vbComponent(u"modMain"_s)->GetCodeModule();
    module->InsertLines(module->CountOfLines() + 1, block);
    vbComponent(u"modMain"_s)->SaveAs(vbComponent(u"modMain"_s)->FileNames(1));
    const QByteArray before = bytes(u"modMain.bas"_s);
    auto procedures = proceduresOf(WrapperKind::Module, u"modMain"_s);
    EXPECT_EQ(names(procedures), (QStringList{u"<declarations>"_s, u"Caption.Get"_s, u"Caption.Let"_s, u"Main"_s,
                                              u"Where"_s, u"Where (2)"_s}));
    const auto first = item(procedures, com::Variant(u"Where"_s));
    const auto second = item(procedures, com::Variant(u"where (2)"_s));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(text(first).contains(u"\"debug\""_s) && !text(first).contains(u"release"_s)) << qPrintable(text(first));
    EXPECT_TRUE(text(second).startsWith(u"#Else\r\nFunction Where() As String\r\n    Where = \"release\"\r\nEnd Function"_s))
        << qPrintable(text(second));
    // Unchanged writes keep every byte; a change lands in its own branch.
    for (const auto& entry : {first, second}) setText(entry, text(entry));
    setText(second, text(second).replace(u"release"_s, u"shipped"_s));
    EXPECT_TRUE(text(first).contains(u"\"debug\""_s));
    EXPECT_TRUE(text(second).contains(u"\"shipped\""_s));
    // The first renamed: the second is now the only Where.
    setText(first, text(first).replace(u"Where"_s, u"Here"_s));
    EXPECT_EQ(names(procedures), (QStringList{u"<declarations>"_s, u"Caption.Get"_s, u"Caption.Let"_s, u"Here"_s,
                                              u"Main"_s, u"Where"_s}));
    EXPECT_EQ(item(procedures, com::Variant(u"Where"_s)).get(), second.get());
    // Both back as they were: the module's bytes again.
    setText(first, text(first).replace(u"Here"_s, u"Where"_s));
    EXPECT_EQ(item(procedures, com::Variant(u"Where (2)"_s)).get(), second.get());
    setText(second, text(second).replace(u"shipped"_s, u"release"_s));
    saveAndClose();
    EXPECT_EQ(bytes(u"modMain.bas"_s), before);
}

TEST_F(Procedures, AnEntryTornDownFailsItsText)
{
    auto procedures = proceduresOf(WrapperKind::Module, u"modMain"_s);
    const auto main = item(procedures, com::Variant(u"Main"_s));
    saveAndClose();
    const com::Error e = errorOf([&] { text(main); });
    EXPECT_EQ(numberOf(e), 91);
    EXPECT_TRUE(e.description().contains(libraryName() + u".Procedure.Text."_s));
}

}  // namespace
