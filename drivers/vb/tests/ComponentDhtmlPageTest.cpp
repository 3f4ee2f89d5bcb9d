// The DHTML page: its page file read and written whole as text.

#include "WrapperFixture.h"

using namespace kxvbtest;
using kxvb::WrapperKind;

namespace {

class DhtmlPage : public WrapperTest {
protected:
    void SetUp() override
    {
        if (!vb6()) GTEST_SKIP() << "VB5 has no DHTML pages";
        WrapperTest::SetUp();
    }
    com::ComPtr<kxdrv::IObject> page(const QString& name = u"dhtStart"_s)
    {
        auto w = wrapper(WrapperKind::DHTMLPage, name);
        w->SetMode(kxdrv::kxModeUpdate);
        return w;
    }
    static QString html(kxdrv::IObject* w) { return com::vb::CStr(get(w, u"HTML"_s)); }
};

TEST_F(DhtmlPage, ThePageFileReadsAsItsLinesJoinedByCrLf)
{
    QByteArray many;
    QStringList manyLines;
    for (int i = 1; i <= 1000; ++i) {
        many += "<P>" + QByteArray::number(i) + "</P>\r\n";
        manyLines << u"<P>"_s + QString::number(i) + u"</P>"_s;
    }
    const std::pair<QByteArray, QString> cases[] = {
        {"", QString()},
        {"a\r\nb\r\n", u"a\r\nb"_s},
        {"a\r\nb", u"a\r\nb"_s},
        {"a\rb\r", u"a\r\nb"_s},
        {"a\nb\r\nc", u"a\nb\r\nc"_s},       // a lone LF stays in its line
        {"a\r\n\r\n", u"a\r\n"_s},
        {"Gr\xfc\xdf" "e\r\n", u"Gr\u00fc\u00dfe"_s},  // Windows-1252
        {many.left(many.indexOf("<P>66<")), QStringList(manyLines.mid(0, 65)).join(u"\r\n"_s)},
        {many, manyLines.join(u"\r\n"_s)},
    };
    auto w = page();
    for (const auto& [file, text] : cases) {
        write(u"dhtStart.htm"_s, file);
        EXPECT_EQ(html(w.get()), text) << file.left(40).toStdString();
    }
}

TEST_F(DhtmlPage, WritingTheTextWritesTheFileAndEndsInUpdateMode)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"old\r\n", "x\r\n"},  // a file that ended with a line end keeps one
        {"old", "x"},          // one that did not gets none
    };
    for (const auto& [before, after] : cases) {
        write(u"dhtStart.htm"_s, before);
        vbComponent(u"dhtStart"_s)->Activate();
        auto w = page();
        put(w.get(), u"HTML"_s, com::Variant(u"x"_s));
        EXPECT_EQ(bytes(u"dhtStart.htm"_s), after);
        EXPECT_EQ(dynamic_cast<kxvb::ComponentCore*>(w.get())->mode(), kxdrv::kxModeUpdate);
        EXPECT_TRUE(dynamic_cast<kxvb::ComponentCore*>(w.get())->bound());
        EXPECT_FALSE(component(u"dhtStart"_s)->openDesigner);
    }
}

TEST_F(DhtmlPage, AnUnchangedTextLeavesThePageFilesBytes)
{
    const QByteArray files[] = {bytes(u"dhtStart.htm"_s), "<HTML>\r\n<BODY>ohne Ende</BODY>\r\n</HTML>",
                                "a\nb\r\n", "\r\n\r\n", "Gr\xfc\xdf" "e"};
    for (const QByteArray& file : files) {
        write(u"dhtStart.htm"_s, file);
        auto w = page();
        put(w.get(), u"HTML"_s, get(w.get(), u"HTML"_s));
        EXPECT_EQ(bytes(u"dhtStart.htm"_s), file) << file.toStdString();
    }
}

TEST_F(DhtmlPage, APageWithoutAFileHasNoHtmlAndWritingItWritesNothing)
{
    auto none = page(u"dhtNone"_s);
    EXPECT_EQ(com::vb::CStr(get(none.get(), u"SourceFile"_s)), QString());
    const com::Error e = errorOf([&] { html(none.get()); });
    EXPECT_EQ(numberOf(e), -32749);
    EXPECT_TRUE(e.description().contains(libraryName() + u".DHTMLPage.HTML."_s)) << qPrintable(e.description());
    EXPECT_EQ(numberOf(errorOf([&] { put(none.get(), u"HTML"_s, com::Variant(u"x"_s)); })), 75);

    // A page file named but missing is not created.
    auto w = page();
    put(w.get(), u"SourceFile"_s, com::Variant(u"neu.htm"_s));
    EXPECT_EQ(com::vb::CStr(get(w.get(), u"SourceFile"_s)), u"neu.htm"_s);
    EXPECT_EQ(numberOf(errorOf([&] { html(w.get()); })), -32749);
    EXPECT_EQ(numberOf(errorOf([&] { put(w.get(), u"HTML"_s, com::Variant(u"x"_s)); })), 75);
    EXPECT_FALSE(QFileInfo::exists(path(u"neu.htm"_s)));
}

TEST_F(DhtmlPage, TheFileSettingsAreDesignerTexts)
{
    auto w = page();
    EXPECT_EQ(com::vb::CStr(get(w.get(), u"SourceFile"_s)), u"dhtStart.htm"_s);
    EXPECT_EQ(com::vb::CStr(get(w.get(), u"BuildFile"_s)), QString());
    put(w.get(), u"BuildFile"_s, com::Variant(u"build\\start.htm"_s));
    EXPECT_EQ(com::vb::CStr(get(w.get(), u"BuildFile"_s)), u"build\\start.htm"_s);
}

}  // namespace
