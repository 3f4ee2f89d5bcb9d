#include <com/VbErrors.h>
#include <com/Variant.h>

#include <gtest/gtest.h>

namespace {

TEST(VbErrors, TextsUseVBScriptWording)
{
    struct Row { int number; const char* text; };
    const Row rows[] = {
        {5, "Invalid procedure call or argument"},
        {13, "Type mismatch"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {429, "ActiveX component can't create object"},
        {430, "Class doesn't support Automation"},
        {432, "File name or class name not found during Automation operation"},
        {438, "Object doesn't support this property or method"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(com::vbErrorText(r.number), QString::fromLatin1(r.text)) << r.number;
}

TEST(VbErrors, UnknownNumberHasGenericText)
{
    EXPECT_EQ(com::vbErrorText(999), QStringLiteral("Unknown runtime error"));
    // Compile errors are the script engine's own; the runtime does not know them.
    EXPECT_EQ(com::vbErrorText(1002), QStringLiteral("Unknown runtime error"));
}

TEST(VbErrors, ErrorCarriesControlFacilityNumberAndText)
{
    com::Error e = com::vbError(429);
    EXPECT_EQ(static_cast<uint32_t>(e.number()), 0x800A01ADu);
    EXPECT_EQ(e.description(), QStringLiteral("ActiveX component can't create object"));
}

TEST(VbErrors, ConversionsRaiseTableErrors)
{
    try {
        com::vb::CLng(com::Variant(QStringLiteral("abc")));
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(13));
        EXPECT_EQ(e.description(), com::vbErrorText(13));
    }
}

}  // namespace
