// The property value enumerations as the driver's type library declares
// them: every enumeration under its type id, its constants in order with
// their values, and nothing else declared as an enumeration but the help
// topics.

#include "base/Library.h"
#include "base/Enumerations.h"

#include <com/TypeInfo.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Members = std::vector<std::pair<QString, int32_t>>;

// Compares the enumerations in the driver's built type library with a list kept here as text. One
// helper parses that text and another walks the library, and both fill the same map from name to
// id and ordered constants, so the tests can compare them directly. Further tests look
// enumerations up by type id, pin values that do not run on from one another, and build a small
// library of their own to see how a property's type name is resolved. The library is walked anew
// for each test that needs it, so one may strike entries from its copy without affecting the
// others.
struct Declared {
    QString typeId;  // upper case, braced
    Members members;
    bool allLongs = true;  // every constant a VT_I4
};

// The published enumerations, one a line: "Name {type id}: constant value, ...".
const char* const kPublished = R"(
BackStyleConstants {C66DD4B1-93DF-4A13-A534-F84EF95A0CED}: acBackStyleTransparent 0, acBackStyleNormal 1
ButtonsConstants {7FFC4926-C927-494F-8A54-57437B596C54}: acButtonsNone 0, acButtonsMin 1, acButtonsMax 2, acButtonsBoth 3
ControlBorderStyleConstants {82AF8E97-F224-49B5-9656-AB0C653C8E1B}: acBorderStyleTransparent 0, acBorderStyleSolid 1, acBorderStyleDash 2, acBorderStyleShort 3, acBorderStyleDot 4, acBorderStyleSparse 5, acBorderStyleDashDot 6, acBorderStyleDashDotDot 7
ControlTypeConstants {537B9048-28F1-4DB2-A483-8BB6B15A605A}: acLabel 100, acRectangle 101, acLine 102, acImage 103, acCommandButton 104, acOptionButton 105, acCheckBox 106, acOptionGroup 107, acBoundObjectFrame 108, acTextBox 109, acListBox 110, acComboBox 111, acSubform 112, acChart 113, acObjectFrame 114, acPageBreak 118, acCustomControl 119, acToggleButton 122, acTabCtl 123, acPage 124
CycleConstants {D7294510-D95A-48DA-ABFE-D1122C6B06DF}: acCycleAllRecords 0, acCycleCurrentRecord 1, acCycleCurrentPage 2
DataTypeConstants {F773E5E8-DAFE-4D38-B36C-F7EAF208518F}: dbBoolean 1, dbByte 2, dbInteger 3, dbLong 4, dbCurrency 5, dbSingle 6, dbDouble 7, dbDate 8, dbBinary 9, dbText 10, dbLongBinary 11, dbMemo 12, dbGUID 15, dbBigInt 16, dbVarBinary 17, dbChar 18, dbNumeric 19, dbDecimal 20, dbFloat 21, dbTime 22, dbTimeStamp 23
DateGroupingConstants {D2376C7E-5DD6-495C-A2FE-69249F36B734}: acUSDefaults 0, acSystemSettings 1
DefaultViewConstants {5AC7F88E-9431-449C-897A-D751B69BDFA6}: acViewSingleForm 0, acViewContinuousForms 1, acViewDatasheet 2
DisplayConstants {7FC82232-5022-4252-B4A3-D50B7B869FD6}: acDisplayAlways 0, acDisplayPrintOnly 1, acDisplayScreenOnly 2
FieldTypeConstants {8FAB0A0A-2287-431B-8D94-28DF98DD2A52}: acText 0, acMemo 1, acByte 2, acInteger 3, acLongInteger 4, acSingle 5, acDouble 6, acReplicationID 7, acDateTime 8, acCurrency 9, acAutoNumber 10, acYesNo 11, acOLEObject 12, acHyperlink 13, acDecimal 14
ForceNewPageConstants {944174B0-B5CD-48E2-B20C-E151CBBCC69A}: acForceNewPageNone 0, acForceNewPageBeforeSection 1, acForceNewPageAfterSection 2, acForceNewPageBeforeAndAfter 3
FormBorderStyleConstants {9A5EAC6B-D4FD-43F4-BA68-4C80CFD99773}: acBorderStyleNone 0, acBorderStyleThin 1, acBorderStyleSizable 2, acBorderStyleDialog 3
GridlinesConstants {9CEDD8FD-9DAB-446F-9B13-58895F13DF11}: acGridlinesNone 0, acGridlinesHorizontal 1, acGridlinesVertical 2, acGridlinesBoth 3
GroupOnConstants {3E9E40E6-8C34-4C28-809C-D6C89517423B}: acGroupOnEachValue 0, acGroupOnPrefixCharacters 1, acGroupOnYear 2, acGroupOnQtr 3, acGroupOnMonth 4, acGroupOnWeek 5, acGroupOnDay 6, acGroupOnHour 7, acGroupOnMinute 8, acGroupOnInterval 9
GrpKeepTogetherConstants {59808BD9-574A-4D1A-9955-A5089BB3BAD5}: acGrpKeepTogetherPerPage 0, acGrpKeepTogetherPerColumn 1
IndexTypeConstants {3900D114-EC82-4E13-8CE9-63A033FD921A}: acIndexTypeNone 0, acIndexTypeDuplicatesOK 1, acIndexTypeNoDuplicates 2
KeepTogetherConstants {98FFB1BB-9FEF-4821-90D2-B18B03EAADAF}: acKeepTogetherNo 0, acKeepTogetherWholeGroup 1, acKeepTogetherWithFirstDetail 2
LookupConstants {105389F2-2B4D-4031-B358-FB22743039E7}: acLookupNever 0, acLookupDatabaseDefault 1, acLookupAlways 2
MultiSelectConstants {FE395E13-BCED-43C6-928F-220B21A155B8}: acMultiSelectNone 0, acMultiSelectSimple 1, acMultiSelectExtended 2
NewRowOrColConstants {DEED51F2-E612-4745-A2D6-EEFC9BC32D5B}: acNewRowOrColNone 0, acNewRowOrColBeforeSection 1, acNewRowOrColAfterSection 2, acNewRowOrColBeforeAndAfter 3
OLEDisplayType {02896F6F-CF74-40D3-B83A-42BC550D7F49}: acOLEDisplayContent 0, acOLEDisplayIcon 1
OLETypeConstants {40D3DE15-0B6A-4D97-9966-CC99FB34D018}: acOLETypeLinked 0, acOLETypeEmbedded 1, acOLETypeEither 2, acOLETypeNone 3
PageFooterConstants {9BFA1CE2-4D91-4BBA-8AC5-9B4D6AAE7271}: acPageFooterAllPages 0, acPageFooterNotWithRptHdr 1, acPageFooterNotWithRptFtr 2, acPageFooterNotWithRptHdrFtr 3
PageHeaderConstants {15602A90-4412-41E9-9F57-13E1F06601B9}: acPageHeaderAllPages 0, acPageHeaderNotWithRptHdr 1, acPageHeaderNotWithRptFtr 2, acPageHeaderNotWithRptHdrFtr 3
PictureAlignmentConstants {81CC9E11-1943-4772-9349-32B4103C37DD}: acAlignmentTopLeft 0, acAlignmentTopRight 1, acAlignmentCenter 2, acAlignmentBottomLeft 3, acAlignmentBottomRight 4, acAlignmentFormCenter 5
PicturePagesConstants {0DFEFE7F-B194-43D8-9A30-80124BBA4CFB}: acPicturePagesAllPages 0, acPicturePagesFirstPage 1, acPicturePagesNoPages 2
PictureSizeModeConstants {492A067E-7B96-499C-B7C0-E056CFC54B7D}: acClip 0, acStretch 1, acZoom 3
PictureTypeConstants {C72F8501-57AE-4A78-BAE0-70856155065D}: acPictureTypeEmbedded 0, acPictureTypeLinked 1
QueryTypeConstants {6E625C7F-BDCB-4B1F-B3A2-74E15E5C21F9}: dbQSelect 0, dbQCrosstab 16, dbQDelete 32, dbQUpdate 48, dbQAppend 64, dbQMakeTable 80, dbQDDL 96, dbQSQLPassThrough 112, dbQSetOperation 128
RecordLocksConstants {DAFB0993-23B0-4D89-BA0F-C83648B06F29}: acNoLocks 0, acLockAllRecords 1, acLockEditedRecord 2
RecordSetTypeConstants {60E416BB-92E2-4809-B486-AF55A7BABE7D}: acDynaset 0, acInconsistent 1, acSnapshot 2
RunningSumConstants {F7CED3AE-B72D-4449-8ECB-3313FDCD871F}: acRunningSumNo 0, acRunningSumOverGroup 1, acRunningSumOverAll 2
ScaleModeConstants {8C19D705-5419-4160-8B27-795D6399D75B}: acCustom 0, acTwips 1, acPoints 2, acPixels 3, acCharacters 4, acInches 5, acMillimeters 6, acCentimeters 7
ScrollBarsConstants {328F991E-3461-4E17-84A6-8998A4033AD9}: acScrollBarsNone 0, acScrollBarsHorizontal 1, acScrollBarsVertical 2, acScrollBarsBoth 3
SortOrderConstants {8ADFAE6D-C665-464C-B2EF-CC4D07AB9573}: acSortAscending 0, acSortDescending 1
SpecialEffectConstants {D28FB77E-F321-48C5-9605-298905305C30}: acFlat 0, acRaised 1, acSunken 2, acEtched 3, acShadowed 4, acChiseled 5
StyleConstants {84DD1618-5888-4D1D-B8D0-61767B4FC679}: acStyleTabs 0, acStyleButtons 1, acStyleNone 2
TableTypeConstants {A0DBE94B-8E6A-4113-9B4C-D24B687ED8ED}: acBaseTable 1, acLinkedTable 4, acODBCTable 6
TextAlignConstants {64926BBD-BC08-46BA-9E7B-4599F354BE79}: acAlignGeneral 0, acAlignLeft 1, acAlignCenter 2, acAlignRight 3
ViewsAllowedConstants {757021D5-9BFB-44DB-B43C-BD6222F32A46}: acViewsBoth 0, acViewsForm 1, acViewsDatasheet 2
)";

// Turns each line of the text into one entry. The line "PictureTypeConstants {id}:
// acPictureTypeEmbedded 0, acPictureTypeLinked 1" gives the name as key, the braced id, and two
// members in the written order.
std::map<QString, Declared> published()
{
    std::map<QString, Declared> out;
    // The raw string begins and ends with a line break, which would yield empty lines; without
    // SkipEmptyParts, head.at(1) below would be out of range for them.
    for (const QString& line : QString::fromLatin1(kPublished).split(u'\n', Qt::SkipEmptyParts)) {
        // The braced id contains no colon, so the first one on the line surely ends the name and
        // id.
        const qsizetype colon = line.indexOf(u':');
        const QStringList head = line.left(colon).split(u' ');
        // The allLongs flag keeps its default here, as the text says nothing of types; the tests
        // check it on the library's side only.
        Declared d{head.at(1), {}};
        for (const QString& part : line.mid(colon + 1).split(u',')) {
            // Every part but the first of its line may start with a space after the comma.
            // simplified() removes it, so that field 0 is the constant and field 1 its value.
            const QStringList fields = part.simplified().split(u' ');
            d.members.emplace_back(fields.at(0), fields.at(1).toInt());
        }
        // emplace keeps the first entry when a name occurs twice. A duplicated line would thus be
        // dropped silently here and show up only in the count the first test checks.
        out.emplace(head.at(0), std::move(d));
    }
    return out;
}

// Every enumeration of the library, by name.
std::map<QString, Declared> declared()
{
    std::map<QString, Declared> out;
    const auto lib = kxac90::typeLibrary();
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        com::ComPtr<com::ITypeInfo> info;
        EXPECT_EQ(lib->GetTypeInfo(i, info.put()), com::S_OK);
        // The attribute block belongs to the type info and is only lent out. It must be given back
        // through ReleaseTypeAttr, and not be read after that.
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        if (attr->typekind == com::TKIND_ENUM) {
            QString name;
            // MEMBERID_NIL asks for the name of the type itself; with a constant's memid, the same
            // call gives that constant's name further down.
            info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
            // The id is raised to upper case because the published text is written so and the
            // tests compare the two as plain strings.
            Declared d{attr->guid.toString().toUpper(), {}};
            for (uint16_t v = 0; v < attr->cVars; ++v) {
                const com::VARDESC* var = nullptr;
                // Constants are fetched by index, so the members keep the order of declaration,
                // which the comparison of whole vectors then also checks.
                info->GetVarDesc(v, &var);
                QString constant;
                info->GetDocumentation(var->memid, &constant, nullptr, nullptr, nullptr);
                // One constant of another type makes the flag false for good. It is tested apart
                // from the value, since i4Val() yields a number that by itself says nothing of the
                // variant's type.
                d.allLongs = d.allLongs && var->lpvarValue->vt() == com::VT_I4;
                d.members.emplace_back(constant, var->lpvarValue->i4Val());
                // The description is released only after its memid and value have been used; the
                // name and the number are held in own variables or in the member list by then.
                info->ReleaseVarDesc(var);
            }
            out.emplace(name, std::move(d));
        }
        // This stands outside the enumeration branch because the attributes were fetched for every
        // type, of whatever kind.
        info->ReleaseTypeAttr(attr);
    }
    return out;
}

TEST(Enumerations, TheLibraryDeclaresEachPublishedEnumerationWithItsIdAndConstantsInOrder)
{
    const auto expected = published();
    // Guards the parsing: a lost or doubled line would otherwise just shrink the list, and the
    // loop below would pass with fewer enumerations compared.
    ASSERT_EQ(expected.size(), 40u);
    // Not const, because entries accounted for elsewhere are struck out of it until only the
    // published ones should remain.
    auto found = declared();
    ASSERT_TRUE(found.contains(u"kxac90TopicConstants"_s));
    found.erase(u"kxac90TopicConstants"_s);

    for (const auto& [name, want] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto it = found.find(name);
        // ASSERT and not EXPECT: the lines below dereference the iterator, which would be
        // undefined at end().
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->second.typeId, want.typeId);
        EXPECT_EQ(it->second.members, want.members);
        EXPECT_TRUE(it->second.allLongs);
    }
    // The command bars' own enumerations, declared by their wrappers.
    for (const char16_t* name : {u"DockingConstants", u"CommandBarStateConstants"})
        EXPECT_EQ(found.erase(QString::fromUtf16(name)), 1u) << QString::fromUtf16(name).toStdString();
    // The import specifications' own (data/ImportSpec.h) are tested with them.
    for (const QString& own : {u"DateOrderConstants"_s, u"FileFormatConstants"_s, u"FileTypeConstants"_s})
        found.erase(own);
    // The reverse direction: the loop above finds published enumerations that are absent, this one
    // finds declared ones nobody listed. A new enumeration in the library therefore fails the test
    // until it is added to the text or struck out above.
    QStringList extra;
    for (const auto& [name, d] : found)
        if (!expected.contains(name)) extra << name;
    EXPECT_TRUE(extra.isEmpty()) << extra.join(u", "_s).toStdString();
}

TEST(Enumerations, TheImportSpecificationsDeclareTheirOwnThree)
{
    const auto found = declared();
    // The spelling is compared exactly, including the lower-case "o" of acDateorderMYD, which
    // differs from its five neighbours. Tidying it on one side only would fail the test.
    const std::map<QString, std::vector<std::pair<QString, int32_t>>> expected{
        {u"DateOrderConstants"_s,
         {{u"acDateOrderDMY"_s, 0}, {u"acDateOrderDYM"_s, 1}, {u"acDateOrderMDY"_s, 2}, {u"acDateorderMYD"_s, 3},
          {u"acDateOrderYDM"_s, 4}, {u"acDateOrderYMD"_s, 5}}},
        {u"FileFormatConstants"_s, {{u"acFileFormatDelimited"_s, 1}, {u"acFileFormatFixedWidth"_s, 2}}},
        {u"FileTypeConstants"_s, {{u"acFileTypeANSI"_s, 0}, {u"acFileTypePC8"_s, 1}}},
    };
    for (const auto& [name, members] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto it = found.find(name);
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->second.members, members);
        EXPECT_TRUE(it->second.allLongs);
    }
}

TEST(Enumerations, EachTypeIdLeadsToItsEnumeration)
{
    const auto lib = kxac90::typeLibrary();
    // This loop runs over the driver's own table and not over the published text, so it shows that
    // each id in the table finds the type with the table's name. The id's agreement with the
    // published one is checked in the first test.
    for (const kxac90::Enumeration& e : kxac90::enumerations()) {
        const QString name = QString::fromUtf16(e.name);
        com::ComPtr<com::ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(com::GUID::fromString(QString::fromUtf16(e.typeId)), info.put()), com::S_OK)
            << name.toStdString();
        QString found;
        info->GetDocumentation(com::MEMBERID_NIL, &found, nullptr, nullptr, nullptr);
        EXPECT_EQ(found, name);
    }
}

// The gaps in the values are the host's numbers, kept as they are.
TEST(Enumerations, TheValuesKeepTheirGaps)
{
    const auto found = declared();
    // The value 2 is skipped, so a value cannot be derived from a constant's position. Numbering
    // the constants in sequence would turn acZoom into 2.
    const Members sizeModes{{u"acClip"_s, 0}, {u"acStretch"_s, 1}, {u"acZoom"_s, 3}};
    EXPECT_EQ(found.at(u"PictureSizeModeConstants"_s).members, sizeModes);
    const Members& queries = found.at(u"QueryTypeConstants"_s).members;
    // The size has to be right before front() and back() are used, because calling them on an
    // empty vector is undefined.
    ASSERT_EQ(queries.size(), 9u);
    // The values are multiples of 16 without a hole: index 1 is 16 and index 8, the last, is 128.
    for (size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(queries[i].second, int32_t(16 * i)) << i;
    EXPECT_EQ(queries.front().first, u"dbQSelect"_s);
    EXPECT_EQ(queries.back().first, u"dbQSetOperation"_s);
    const Members tables{{u"acBaseTable"_s, 1}, {u"acLinkedTable"_s, 4}, {u"acODBCTable"_s, 6}};
    EXPECT_EQ(found.at(u"TableTypeConstants"_s).members, tables);
}

// A property typed by enumerationType names the declared enumeration; a
// name no enumeration has fails the library rather than passing as a Long.
TEST(Enumerations, APropertyTypeResolvesToTheEnumerationOrFailsTheBuild)
{
    // Builds a throwaway library with one interface and one property, whose type is given by name.
    // The enumerations go into the same builder, so the name has something to resolve to.
    auto build = [](const QString& typeName) {
        com::TypeLibBuilder b(u"probe"_s, com::GUID::fromString(u"{0F6B1A52-3C1E-4D55-9E0B-2C7B7E5A9D10}"_s), 1, 0);
        kxac90::addEnumerations(b);
        b.addDual(u"_Probe"_s, com::GUID::fromString(u"{5D2C8F0E-7A41-4B6A-8E1F-3B9D2C4A6E71}"_s))
            .propget(u"BackStyle"_s, 1, kxac90::enumerationType(typeName));
        return b.build();
    };
    EXPECT_NE(build(u"BackStyleConstants"_s).get(), nullptr);
    // The name lacks only its final "s". Such a near miss has to raise com::Error somewhere in the
    // lambda, be it on naming the type or on building, and may not give a library with a wrongly
    // typed property.
    EXPECT_THROW(build(u"BackStyleConstant"_s), com::Error);
}

}  // namespace
