// The result list's records: how hits become records and shared site
// segments, what Add refuses, and the references section of the search file.

#include "ReferencesFixture.h"
#include "PlainDictionary.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <support/File.h>
#include <support/FileFormat.h>
#include <support/RecordReader.h>
#include <support/tests/MemberFile.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>

using namespace kxlib;
using namespace Qt::StringLiterals;
using kxtest::ReferencesTest;

namespace {

// The result file's writing and reading, over the library's own value
// dictionary and over a plain one (PlainDictionary.h), whose many-text
// members are the interface's own forms: both give the same bytes,
// records, reference counts and failures.
class ResultFileTest : public ReferencesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            plain.emplace(Utility::Singleton::ValueDictionary, &kxtest::PlainDictionary::MakeValueDictionary);
        ReferencesTest::SetUp();
        ASSERT_EQ(dynamic_cast<zkcom::Dictionary*>(dict.get()) == nullptr, GetParam());
    }
    void TearDown() override
    {
        ReferencesTest::TearDown();
        plain.reset();
    }
    std::optional<Utility::OverrideSingleton> plain;
};

INSTANTIATE_TEST_SUITE_P(Dictionaries, ResultFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Plain" : "Own"; });

}  // namespace


TEST_F(ReferencesTest, AddRefusesValuesThatDoNotFitAndLeavesNothingBehind)
{
    const auto levels = site("Shop", "Forms", "Orders", {}, "Caption");
    const int32_t texts = dict->ItemCount();
    struct Case {
        const char* what;
        com::Variant value, newValue;
        bool updatable;
        com::HRESULT error;
    } cases[] = {
        {"read-only with a new value", com::Variant("a"), com::Variant("b"), false, -32751},
        {"new value of another type", com::Variant("a"), com::Variant(2), true, -32751},
        {"currency", com::Variant::currency(10000), com::Variant::null(), true, -32753},
        {"empty", com::Variant(), com::Variant::null(), true, -32753},
        {"null", com::Variant::null(), com::Variant::null(), true, -32753},
        {"unsigned beyond 32 bits", com::Variant::integer(com::VT_UI4, 3000000000LL), com::Variant::null(), true,
         com::vbErrorHResult(6)},
        {"double with a new value of another type", com::Variant(1.5), com::Variant(1.5f), true, -32751},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { add(levels, 0, c.value, c.newValue, c.updatable); }), c.error) << c.what;
        EXPECT_TRUE(refs->segments().empty()) << c.what;
        EXPECT_TRUE(refs->records().empty()) << c.what;
        EXPECT_EQ(dict->ItemCount(), texts) << c.what;
    }
    EXPECT_EQ(refs->Count(), 0);
}

TEST_F(ReferencesTest, HitsShareTheSegmentsOfTheirSite)
{
    // Two hits in one component: one chain, two records on one segment.
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Tag"), 3, com::Variant("Order no"));
    ASSERT_EQ(refs->segments().size(), 3u);  // project, object, component
    ASSERT_EQ(refs->records().size(), 2u);
    EXPECT_EQ(refs->records()[0].ParentSegment, 2);
    EXPECT_EQ(refs->records()[1].ParentSegment, 2);

    // The next object of the same project hangs under the same root.
    add(site("Shop", "Forms", "Customers", {}, "Caption"), 1, com::Variant("Orders"));
    ASSERT_EQ(refs->segments().size(), 4u);
    EXPECT_EQ(refs->segments()[3].ParentSegment, 0);
    EXPECT_EQ(refs->records()[2].ParentSegment, 3);

    // A first hit of an object (MinDepth 0) in the same project finds the
    // root by the project's name; another project makes a new root.
    add(site("Shop", "Reports", "Sales", {}, "Caption"), 0, com::Variant("Orders"));
    EXPECT_EQ(refs->segments().size(), 5u);
    EXPECT_EQ(refs->segments()[4].ParentSegment, 0);
    add(site("Stock", "Forms", "Items", {}, "Caption"), 0, com::Variant("Orders"));
    ASSERT_EQ(refs->segments().size(), 7u);
    EXPECT_EQ(refs->segments()[5].ParentSegment, -1);
    EXPECT_EQ(refs->segments()[5].depth(), 0);
    EXPECT_EQ(text(refs->segments()[5].ObjectName), "Stock");
    EXPECT_EQ(refs->segments()[6].ParentSegment, 5);

    // Segments record depth and kind; the object's segment its collection.
    const SiteSegment& object = refs->segments()[1];
    EXPECT_EQ(object.depth(), 1);
    EXPECT_EQ(object.segType(), kxSegTypeNamed);
    EXPECT_EQ(text(object.PropertyName), "Forms");
    EXPECT_EQ(text(object.ObjectName), "Orders");
    EXPECT_EQ(refs->Count(), 5);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusUnmodified), 5);
}

TEST_F(ReferencesTest, ValuesAreHeldByTypeAndStatusFollowsTheArguments)
{
    const auto levels = site("Shop", "Forms", "Orders", {}, "Value");
    add(levels, 0, com::Variant(true), com::Variant(false));
    add(levels, 2, com::Variant(static_cast<unsigned char>(200)), com::Variant::null(), false);
    add(levels, 2, com::Variant::integer(com::VT_UI2, 40000));
    add(levels, 2, com::Variant(0.1), com::Variant(2.5));
    add(levels, 2, com::Variant("text"), com::Variant("new"));
    const auto& r = refs->records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].Value, -1);
    EXPECT_EQ(r[0].NewValue, 0);
    EXPECT_EQ(r[0].status(), kxReferenceStatusPending);
    EXPECT_EQ(r[0].type(), com::VT_BOOL);
    EXPECT_EQ(r[1].Value, 200);
    EXPECT_EQ(r[1].status(), kxReferenceStatusReadonly);
    EXPECT_EQ(r[2].Value, 40000);
    EXPECT_EQ(r[2].status(), kxReferenceStatusUnmodified);
    EXPECT_EQ(text(r[3].Value), "0.1");
    EXPECT_EQ(text(r[3].NewValue), "2.5");
    EXPECT_EQ(text(r[4].Value), "text");
    EXPECT_EQ(r[4].ElementIndex, -1);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 3);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusReadonly), 1);
    EXPECT_EQ(errorOf([&] { refs->StatusCount(static_cast<ReferenceStatusConstants>(4)); }), com::vbErrorHResult(9));
}

TEST_F(ReferencesTest, NumbersAndDatesAreHeldAsTextsThatReadBackExactly)
{
    const double tricky = 0.1 + 0.2;  // 0.30000000000000004
    const double withMilliseconds = 36526.5 + 0.123 / 86400;
    struct Case {
        com::Variant value;
        QString expected;  // empty: only the exact read-back is checked
    } cases[] = {
        {com::Variant(1.5), "1.5"},
        {com::Variant(tricky), ""},
        {com::Variant(1e16), "1E+16"},
        {com::Variant(0.1f), "0.1"},
        {com::Variant(3.4028235e38f), ""},
        {com::Variant::date(36526.75), "1/1/2000 6:00:00 PM"},
        {com::Variant::date(withMilliseconds), ""},
    };
    for (const Case& c : cases) {
        const QString held = References::ExactText(c.value);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(held, c.expected);
        }
        EXPECT_EQ(References::FromExactText(held, c.value.vt()), c.value) << held.toStdString();
    }
}

TEST_F(ReferencesTest, SaveAndLoadGiveBackEveryRecordButTheSelection)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order\tmask"),
        com::Variant("Purchase\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Items", 0), 3, com::Variant(7), com::Variant(8));
    add(site("Shop", "Forms", "Orders", {}, "Visible"), 2, com::Variant(true), com::Variant::null(), false);
    add(site("Shop", "Tables", "Lines", {}, "Width"), 1, com::Variant(static_cast<short>(-3)));
    add(site("Shop", "Tables", "Lines", {}, "Price"), 2, com::Variant(0.1 + 0.2), com::Variant(1.25));
    add(site("Shop", "Tables", "Lines", {}, "Size"), 2, com::Variant(1.5f));
    add(site("Shop", "Tables", "Lines", {}, "Created"), 2, com::Variant::date(36526.5 + 0.25 / 86400));
    add(site("Stock", "Tables", "Items", {}, "Kind"), 0, com::Variant(static_cast<unsigned char>(9)));
    const auto segmentsBefore = refs->segments();
    const auto recordsBefore = refs->records();
    std::vector<std::pair<QString, QString>> valuesBefore;
    for (const auto& r : recordsBefore) valuesBefore.push_back({valueText(r, r.Value), valueText(r, r.NewValue)});

    const QStringList strings = save("refs.bin");
    refs->Clear();
    EXPECT_EQ(dict->ItemCount(), ownTexts()) << "Clear gives back every text";
    load("refs.bin", strings);

    ASSERT_EQ(refs->segments().size(), segmentsBefore.size());
    ASSERT_EQ(refs->records().size(), recordsBefore.size());
    for (size_t i = 0; i < segmentsBefore.size(); ++i) {
        const SiteSegment& a = segmentsBefore[i];
        const SiteSegment& b = refs->segments()[i];
        EXPECT_EQ(a.ParentSegment, b.ParentSegment) << i;
        EXPECT_EQ(a.Flags & 0x303F, b.Flags & 0x303F) << i;
        EXPECT_EQ(text(a.PropertyName), text(b.PropertyName)) << i;
        EXPECT_EQ(a.InterfaceName, b.InterfaceName) << "same text, same id";
        if (a.segType() == kxSegTypeNamed)
            EXPECT_EQ(text(a.ObjectName), text(b.ObjectName)) << i;
        else
            EXPECT_EQ(a.ObjectName, b.ObjectName) << i;
    }
    for (size_t i = 0; i < recordsBefore.size(); ++i) {
        const ReferenceRecord& a = recordsBefore[i];
        const ReferenceRecord& b = refs->records()[i];
        EXPECT_EQ(a.Flags & 0x027F, b.Flags & 0x027F) << i;
        EXPECT_EQ(a.ParentSegment, b.ParentSegment) << i;
        EXPECT_EQ(a.ElementIndex, b.ElementIndex) << i;
        EXPECT_EQ(valueText(b, b.Value), valuesBefore[i].first) << i;
        EXPECT_EQ(valueText(b, b.NewValue), valuesBefore[i].second) << i;
    }
    EXPECT_EQ(refs->records()[1].ElementIndex, 0) << "element 0 survives";
    EXPECT_FALSE(refs->workingSetValid());
    EXPECT_EQ(refs->Count(), 8);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 3);
}

TEST_F(ReferencesTest, TheSectionUsesTheFileEncodingsOfEachType)
{
    add(site("P", "C", "O", {}, "Flag"), 0, com::Variant(true));
    add(site("P", "C", "O", {}, "Byte", 4), 2, com::Variant(static_cast<unsigned char>(7)));
    add(site("P", "C", "O", {}, "Word"), 2, com::Variant::integer(com::VT_UI2, 300));
    const QStringList strings = save("enc.bin");
    auto f = reader("enc.bin");
    EXPECT_EQ(f->GetLong(), 0);         // reserved
    EXPECT_EQ(f->GetPackedLong(), 2);   // segments
    EXPECT_EQ(f->GetPackedLong(), 3);   // records
    EXPECT_EQ(f->GetPackedLong(), 0);   // errors
    EXPECT_EQ(f->GetPackedLong(), kxReferenceViewAll);
    EXPECT_FALSE(f->GetBoolean());
    EXPECT_EQ(f->GetPackedLong(), 0);
    EXPECT_EQ(f->GetPackedLong(), 3);   // unmodified
    EXPECT_EQ(f->GetPackedLong(), 0);
    EXPECT_EQ(f->GetPackedLong(), 0);
    EXPECT_EQ(f->GetPackedInteger(), 0);
    EXPECT_FALSE(f->GetBoolean());
    // The root: depth 0, Named, its name only.
    EXPECT_EQ(f->GetInteger(), 0x0020 | 0x0080);
    EXPECT_EQ(strings.at(f->GetPackedLong()), "P");
    // The object: depth 1 with every name.
    EXPECT_EQ(f->GetInteger(), 0x0001 | 0x0020 | 0x0080 | 0x0200 | 0x0400 | 0x0800);
    EXPECT_EQ(f->GetPackedLong(), 0);
    EXPECT_EQ(strings.at(f->GetPackedLong()), "kxtest");
    EXPECT_EQ(strings.at(f->GetPackedLong()), "TestObject");
    EXPECT_EQ(strings.at(f->GetPackedLong()), "C");
    EXPECT_EQ(strings.at(f->GetPackedLong()), "O");
    // Boolean true as a Boolean.
    EXPECT_EQ(f->GetInteger(), 1 + 4 * com::VT_BOOL);
    EXPECT_EQ(f->GetPackedLong(), 1);
    EXPECT_EQ(strings.at(f->GetPackedLong()), "Flag");
    EXPECT_TRUE(f->GetBoolean());
    // A Byte as one byte, after its element index.
    EXPECT_EQ(f->GetInteger(), 1 + 4 * com::VT_UI1 + 0x0080);
    EXPECT_EQ(f->GetPackedLong(), 1);
    EXPECT_EQ(strings.at(f->GetPackedLong()), "Byte");
    EXPECT_EQ(f->GetPackedInteger(), 4);
    EXPECT_EQ(f->GetByte(), 7);
    // An unsigned 16-bit value as an Integer.
    EXPECT_EQ(f->GetInteger(), 1 + 4 * com::VT_UI2);
    EXPECT_EQ(f->GetPackedLong(), 1);
    EXPECT_EQ(strings.at(f->GetPackedLong()), "Word");
    EXPECT_EQ(f->GetInteger(), 300);
    EXPECT_EQ(f->Position(), f->Size());
}

// The string table and section written in one pass are, byte for byte,
// what a case-sensitive table filled by AddToNameSpace, written in text
// order, and Save give: capitals sort before small letters, a name shared
// by many sites is written once, the empty text (held by an ItemID, and
// standing for a missing property name) once, numbers stay out of it.
TEST_P(ResultFileTest, TheOnePassStringTableWritesTheSameBytes)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("banana\tmask"),
        com::Variant("Cherry\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Tag"), 3, com::Variant("Apple\tmask"));
    add(site("Shop", "Forms", "Orders", {}, "Note"), 2, com::Variant(QString()));
    auto nameless = site("Shop", "Forms", "Orders", {}, "x");
    nameless.back().PropertyName = 0;
    add(nameless, 2, com::Variant("apple pie\tmask"));
    add(site("Shop", "Forms", "Orders", {}, "Items", 3), 2, com::Variant(7), com::Variant(8));
    add(site("Stock", "Tables", "Lines", {}, "Price"), 0, com::Variant(0.25), com::Variant(1.5));
    add(site("Stock", "Tables", "Lines", {}, "Caption"), 2, com::Variant("Zebra\tmask"), com::Variant::null(),
        false);

    const auto bytes = [&](const QString& name, const std::function<void(zkcom::File*)>& write) {
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath(name));
        file->putMode(zkcom::zkFileModeWrite);
        write(file.get());
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        QFile raw(dir.filePath(name));
        EXPECT_TRUE(raw.open(QIODevice::ReadOnly));
        return raw.readAll();
    };
    const QByteArray byTable = bytes("table.bin", [&](zkcom::File* file) {
        auto table = com::make<zkcom::Dictionary>();
        table->putIgnoreCase(false);
        refs->AddToNameSpace(table.get());
        int32_t count = table->ItemCount();
        file->PutPackedLong(count);
        for (int32_t i = 0; i < count; ++i) {
            QString text = table->Item(table->Find(com::Variant(i)));
            file->PutString(text);
        }
        refs->Save(file, table.get());
    });
    const QByteArray onePass = bytes("one.bin", [&](zkcom::File* file) { refs->SaveWithStringTable(file); });
    EXPECT_EQ(onePass, byTable);

    auto f = reader("one.bin");
    QStringList strings;
    for (int32_t n = f->GetPackedLong(); n > 0; --n) strings << f->GetString();
    EXPECT_EQ(strings.mid(0, 3), (QStringList{QString(), u"Apple\tmask"_s, u"Caption"_s}));
    EXPECT_EQ(strings.count(QString()), 1);
    EXPECT_LT(strings.indexOf(u"Zebra\tmask"_s), strings.indexOf(u"apple pie\tmask"_s));
    refs->Load(f.get(), strings);
    EXPECT_EQ(refs->Count(), 7);
}

TEST_F(ReferencesTest, AnUnsigned16BitValueBeyondAnIntegerCannotBeSaved)
{
    add(site("P", "C", "O", {}, "Word"), 0, com::Variant::integer(com::VT_UI2, 40000));
    EXPECT_EQ(errorOf([&] { save("big.bin"); }), com::vbErrorHResult(6));
}

TEST_F(ReferencesTest, ABrokenSectionFailsWithoutReadingPastItOrKeepingTexts)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order"), com::Variant("Buy"));
    add(site("Shop", "Forms", "Orders", {}, "Price"), 2, com::Variant(2.5));
    const QStringList strings = save("good.bin");
    refs->Clear();

    // Every shortened section fails. The file layer guards its whole file
    // with a checksum, so each cut is written as a whole file of its own.
    int failures = 0;
    auto file = com::make<zkcom::File>();
    auto full = reader("good.bin");
    QByteArray section;
    while (full->Position() < full->Size()) section.append(static_cast<char>(full->GetByte()));
    for (int cut = 0; cut < section.size(); ++cut) {
        file->putPath(dir.filePath("cut.bin"));
        file->putMode(zkcom::zkFileModeWrite);
        for (int i = 0; i < cut; ++i) {
            uint8_t b = static_cast<uint8_t>(section[i]);
            file->PutByte(b);
        }
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        if (errorOf([&] { load("cut.bin", strings); }) != 0) ++failures;
        EXPECT_TRUE(refs->records().empty()) << cut;
        EXPECT_TRUE(refs->segments().empty()) << cut;
        EXPECT_EQ(dict->ItemCount(), ownTexts()) << cut;
    }
    EXPECT_EQ(failures, section.size()) << "every cut fails";

    // A string table that lacks an entry, and a huge record count.
    EXPECT_EQ(errorOf([&] { load("good.bin", strings.mid(0, 1)); }), com::vbErrorHResult(9));
    EXPECT_EQ(dict->ItemCount(), ownTexts());
    file->putPath(dir.filePath("huge.bin"));
    file->putMode(zkcom::zkFileModeWrite);
    int32_t zero = 0, huge = 100000000;
    file->PutLong(zero);
    file->PutPackedLong(zero);
    file->PutPackedLong(huge);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    EXPECT_EQ(errorOf([&] { load("huge.bin", strings); }), com::vbErrorHResult(9));
}

// The counts a section stores (errors, and references per status) are
// checked against its records: a section saved from a list and then given
// another count, one at a time, is refused as damaged and leaves the list
// empty, counting nothing; the section as saved loads with its counts.
TEST_F(ReferencesTest, ASectionWhoseStoredCountsDisagreeWithItsRecordsIsRefused)
{
    add(site("Shop", "Forms", "Orders", {}, "Caption"), 0, com::Variant("Order"), com::Variant("Buy"));
    add(site("Shop", "Forms", "Orders", {}, "Tag"), 2, com::Variant("Order"));
    add(site("Shop", "Forms", "Lines", {}, "Width"), 0, com::Variant::i4(5), com::Variant::i4(6));
    refs->putView(kxReferenceViewPending);
    const QStringList strings = save("good.bin");
    // The section after its reserved Long: segments, records, errors, view,
    // the exclusion flag, then the four status counts (each count small
    // enough for one packed byte).
    QByteArray section;
    for (auto full = reader("good.bin"); full->Position() < full->Size();) section.append(char(full->GetByte()));
    ASSERT_EQ(section.mid(4, 4), QByteArray("\x03\x03\x00\x02", 4)) << "segments, records, errors, view";
    ASSERT_EQ(section.mid(9, 4), QByteArray("\x00\x01\x02\x00", 4)) << "read-only, unmodified, pending, completed";
    const auto write = [&](const QByteArray& bytes) {
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath("changed.bin"));
        file->putMode(zkcom::zkFileModeWrite);
        for (char c : bytes) {
            uint8_t b = uint8_t(c);
            file->PutByte(b);
        }
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
    };
    refs->Clear();
    write(section);
    load("changed.bin", strings);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 2);
    EXPECT_EQ(refs->Count(), 2);
    refs->Clear();

    const struct {
        int at;
        char value;
    } changes[] = {{6, 1}, {9, 1}, {10, 0}, {10, 2}, {11, 1}, {11, 3}, {12, 1}};
    for (const auto& change : changes) {
        QByteArray bytes = section;
        bytes[change.at] = change.value;
        write(bytes);
        EXPECT_EQ(errorOf([&] { load("changed.bin", strings); }), com::vbErrorHResult(9)) << change.at;
        EXPECT_TRUE(refs->records().empty()) << change.at;
        EXPECT_EQ(dict->ItemCount(), ownTexts()) << change.at;
        for (auto status : {kxReferenceStatusReadonly, kxReferenceStatusUnmodified, kxReferenceStatusPending,
                            kxReferenceStatusCompleted})
            EXPECT_EQ(refs->StatusCount(status), 0) << change.at;
        EXPECT_EQ(refs->ErrorCount(), 0) << change.at;
        EXPECT_EQ(refs->Count(), 0) << change.at;
    }
}

TEST_F(ReferencesTest, ArraysGrowByAQuarterAndSixtyFour)
{
    const auto levels = site("P", "C", "O", {}, "V");
    std::vector<int32_t> capacities;
    for (int i = 0; i < 150; ++i) {
        add(levels, i == 0 ? 0 : 2, com::Variant(i));
        if (capacities.empty() || capacities.back() != refs->recordCapacity())
            capacities.push_back(refs->recordCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{64, 144, 244}));
    EXPECT_EQ(refs->segmentCapacity(), 64);
}

TEST_F(ReferencesTest, AddWorksLateBoundWithArraysByReference)
{
    auto array = [](std::initializer_list<int32_t> values) {
        auto a = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (int32_t v : values) a->element(i++) = com::Variant(static_cast<int>(v));
        return com::Variant::array(a);
    };
    const int32_t project = id("Shop"), ifc = id("kxtest"), cls = id("TestObject"), coll = id("Forms"),
                  obj = id("Orders"), prop = id("Caption");
    com::Variant interfaces = array({0, ifc, 0}), classes = array({0, cls, 0}), properties = array({0, coll, prop}),
                 objects = array({project, obj, 0}), kinds = array({2, 2, 0});
    com::ComPtr<com::IDispatch> disp(static_cast<_References*>(refs.get()));
    com::call(disp.get(), "Add", com::Variant::byRef(&interfaces), com::Variant::byRef(&classes),
              com::Variant::byRef(&properties), com::Variant::byRef(&objects), com::Variant::byRef(&kinds), 2, 0,
              com::Variant("Order"), com::Variant::null(), true);
    EXPECT_EQ(com::getProperty(disp.get(), "Count").i4Val(), 1);
    EXPECT_EQ(com::getProperty(disp.get(), "StatusCount", 1).i4Val(), 1);
    ASSERT_EQ(refs->segments().size(), 2u);
    EXPECT_EQ(text(refs->records()[0].PropertyName), "Caption");
}

// A load with the string table already held in the value dictionary takes
// exactly the references a load from the table's texts takes, and gives the
// same records; a name the list does not keep (an object name on a segment
// that is not Named) costs nothing; a section cut short at any byte leaves
// nothing in the list and every held text with the caller's reference alone.
TEST_P(ResultFileTest, ALoadWithHeldTextsTakesWhatALoadFromTheTextsTakes)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order\tmask"),
        com::Variant("Purchase\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Tag"), 2, com::Variant("order\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Items", 0), 3, com::Variant(7), com::Variant(8));
    add(site("Shop", "Tables", "Lines", {}, "Price"), 2, com::Variant(0.1 + 0.2), com::Variant(1.25));
    add(site("Stock", "Tables", "Items", {}, "Caption"), 0, com::Variant("Order\tmask"), com::Variant::null(), false);
    const QStringList strings = save("refs.bin");
    refs->Clear();

    // Two segments: a root that is not Named but carries an object name and
    // a new name, and a Named one below it.
    const QStringList craftedStrings{u"Skipped"_s, u"Dropped"_s, u"Prop"_s};
    {
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath("skip.bin"));
        file->putMode(zkcom::zkFileModeWrite);
        int32_t zero = 0, two = 2, one = 1;
        bool no = false;
        int16_t none = 0, root = 0x0180, named = 0x0001 | 0x0020 | 0x0080 | 0x0200;
        file->PutLong(zero);
        file->PutPackedLong(two);
        for (int i = 0; i < 7; ++i) {
            if (i == 3) file->PutBoolean(no); else file->PutPackedLong(zero);
        }
        file->PutPackedLong(zero);  // the last status count
        file->PutPackedInteger(none);
        file->PutBoolean(no);
        file->PutInteger(root);
        file->PutPackedLong(zero);
        file->PutPackedLong(one);
        file->PutInteger(named);
        file->PutPackedLong(zero);
        file->PutPackedLong(two);
        file->PutPackedLong(zero);
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
    }

    struct Loaded {
        std::vector<int32_t> counts;  // per table position: references beyond the caller's
        std::vector<QString> values;
        size_t segments = 0;
    };
    const auto snapshot = [&](const QStringList& table, int32_t callers) {
        Loaded l;
        for (const QString& s : table) {
            const int32_t id = dict->Find(com::Variant(s));
            l.counts.push_back(id ? dict->ReferenceCount(id) - callers : 0);
        }
        for (const auto& r : refs->records()) l.values.push_back(valueText(r, r.Value) + u'|' + valueText(r, r.NewValue));
        l.segments = refs->segments().size();
        return l;
    };
    for (const auto& [name, table] : {std::pair{u"refs.bin"_s, strings}, std::pair{u"skip.bin"_s, craftedStrings}}) {
        load(name, table);
        const Loaded byTexts = snapshot(table, 0);
        refs->Clear();
        std::vector<int32_t> mine;
        for (const QString& s : table) mine.push_back(dict->AddReference(s));
        refs->LoadHeld(reader(name).get(), mine);
        // Each position's own reference: texts equal in the dictionary share an entry.
        std::vector<int32_t> callers;
        for (int32_t id : mine) callers.push_back(int32_t(std::count(mine.begin(), mine.end(), id)));
        Loaded byHeld;
        for (size_t i = 0; i < mine.size(); ++i) byHeld.counts.push_back(dict->ReferenceCount(mine[i]) - callers[i]);
        for (const auto& r : refs->records())
            byHeld.values.push_back(valueText(r, r.Value) + u'|' + valueText(r, r.NewValue));
        byHeld.segments = refs->segments().size();
        EXPECT_EQ(byHeld.counts, byTexts.counts) << name.toStdString();
        EXPECT_EQ(byHeld.values, byTexts.values) << name.toStdString();
        EXPECT_EQ(byHeld.segments, byTexts.segments) << name.toStdString();
        refs->Clear();
        for (int32_t id : mine) dict->RemoveReference(id);
        EXPECT_EQ(dict->ItemCount(), ownTexts()) << name.toStdString();
    }

    auto full = reader("refs.bin");
    QByteArray section;
    while (full->Position() < full->Size()) section.append(static_cast<char>(full->GetByte()));
    std::vector<int32_t> mine;
    for (const QString& s : strings) mine.push_back(dict->AddReference(s));
    std::vector<int32_t> before;
    for (int32_t id : mine) before.push_back(dict->ReferenceCount(id));
    for (int cut = 0; cut < section.size(); ++cut) {
        // Each cut is a whole file of its own, written through the file layer.
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath("cut.bin"));
        file->putMode(zkcom::zkFileModeWrite);
        QByteArray head = section.left(cut);
        for (char& c : head) file->PutByte(reinterpret_cast<uint8_t&>(c));
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        EXPECT_NE(errorOf([&] { refs->LoadHeld(reader("cut.bin").get(), mine); }), 0) << cut;
        EXPECT_TRUE(refs->records().empty()) << cut;
        EXPECT_TRUE(refs->segments().empty()) << cut;
        std::vector<int32_t> after;
        for (int32_t id : mine) after.push_back(dict->ReferenceCount(id));
        EXPECT_EQ(after, before) << cut;
    }
    // A position outside the table fails the same way.
    EXPECT_EQ(errorOf([&] { refs->LoadHeld(reader("refs.bin").get(), {mine.begin(), mine.begin() + 1}); }),
              com::vbErrorHResult(9));
    for (int32_t id : mine) dict->RemoveReference(id);
    EXPECT_EQ(dict->ItemCount(), ownTexts());
}

// The section is read from a buffer of the file's bytes; a file of another
// kind is read through its members, one value at a time. Both give the same
// records, references, file position and error (number and text), for a
// whole section, for every cut of it, for a count beyond the file and for a
// position outside the string table, whether the texts are taken from the
// table or already held.
TEST_P(ResultFileTest, ABufferedLoadGivesWhatALoadThroughTheFilesMembersGives)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order\tmask"),
        com::Variant("Purchase\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Items", 0), 3, com::Variant(7), com::Variant(8));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Small"), 3, com::Variant(int16_t(-3)), com::Variant(int16_t(4)));
    add(site("Shop", "Tables", "Lines", {}, "Price"), 2, com::Variant(0.1 + 0.2), com::Variant(1.25));
    add(site("Shop", "Tables", "Lines", {}, "Ratio"), 2, com::Variant(1.5f));
    add(site("Shop", "Tables", "Lines", {}, "Due"), 2, com::Variant::date(45000.5));
    add(site("Shop", "Tables", "Lines", {}, "Flag"), 2, com::Variant(true), com::Variant(false));
    add(site("Stock", "Tables", "Items", {}, "Caption"), 0, com::Variant(u"\u4E2D\0x"_s), com::Variant::null(),
        false);
    const QStringList strings = save("refs.bin");
    refs->Clear();

    QByteArray section;
    {
        auto full = reader("refs.bin");
        while (full->Position() < full->Size()) section.append(static_cast<char>(full->GetByte()));
    }
    const auto writeRaw = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    struct Outcome {
        QString error;
        QStringList records;
        size_t segments = 0;
        std::vector<int32_t> counts;  // per table position
        int32_t position = 0;
        bool operator==(const Outcome&) const = default;
    };
    const auto loadBy = [&](bool members, const QString& name, const QStringList& table, bool heldTexts) {
        auto file = reader(name);
        auto wrapped = com::make<zktest::MemberFile>(file);
        zkcom::IFile* via = members ? static_cast<zkcom::IFile*>(wrapped.get()) : file.get();
        std::vector<int32_t> mine;
        if (heldTexts)
            for (const QString& s : table) mine.push_back(dict->AddReference(s));
        Outcome o;
        try {
            if (heldTexts) refs->LoadHeld(via, mine);
            else refs->Load(via, table);
        } catch (const com::Error& e) {
            kxtest::errorOf([&] { throw e; });  // leaves no error information behind
            o.error = u"%1 %2"_s.arg(e.number()).arg(e.description());
        }
        o.position = file->Position();
        for (const auto& r : refs->records())
            o.records << u"%1 %2 %3 %4|%5"_s.arg(r.Flags).arg(r.ParentSegment).arg(text(r.PropertyName),
                                                                               valueText(r, r.Value),
                                                                               valueText(r, r.NewValue));
        o.segments = refs->segments().size();
        for (const QString& s : table) {
            const int32_t id = dict->Find(com::Variant(s));
            o.counts.push_back(id ? dict->ReferenceCount(id) : 0);
        }
        refs->Clear();
        for (int32_t id : mine) dict->RemoveReference(id);
        return o;
    };
    const auto compare = [&](const QString& name, const QStringList& table, bool fails, const std::string& what) {
        for (bool heldTexts : {false, true}) {
            const Outcome buffered = loadBy(false, name, table, heldTexts);
            EXPECT_TRUE(buffered == loadBy(true, name, table, heldTexts)) << what << " held " << heldTexts;
            EXPECT_EQ(!buffered.error.isEmpty(), fails) << what << " held " << heldTexts;
            EXPECT_EQ(dict->ItemCount(), ownTexts()) << what;
        }
    };

    compare(u"refs.bin"_s, strings, false, "whole");
    EXPECT_EQ(loadBy(false, u"refs.bin"_s, strings, false).records.size(), 8);
    for (qsizetype cut = 0; cut < section.size(); ++cut) {
        writeRaw(u"cut.bin"_s, section.left(cut));
        compare(u"cut.bin"_s, strings, true, "cut at " + std::to_string(cut));
    }
    compare(u"refs.bin"_s, strings.mid(0, 1), true, "a position outside the table");
    QByteArray huge;
    zkcom::fileformat::putLong(huge, 0);
    zkcom::fileformat::putPackedLong(huge, 0);
    zkcom::fileformat::putPackedLong(huge, 100000000);
    writeRaw(u"huge.bin"_s, huge + section.mid(huge.size()));
    compare(u"huge.bin"_s, strings, true, "a count beyond the file");
}

// An adopting load ends where a load with held texts followed by giving the
// caller's references back ends: the same records, the same reference
// counts, and the texts only the table held retired in the same order (so
// the dictionary hands out the same ItemIDs next). After a failure the
// caller still holds every reference.
TEST_P(ResultFileTest, AnAdoptingLoadEndsAsALoadWithHeldTextsAndTheirGivingBack)
{
    add(site("Shop", "Forms", "Orders", {"Header"}, "Caption"), 0, com::Variant("Order\tmask"),
        com::Variant("Order\tmask"));
    add(site("Shop", "Forms", "Orders", {"Header"}, "Tag"), 2, com::Variant("Order\tmask"));
    add(site("Shop", "Tables", "Lines", {}, "Price"), 2, com::Variant(0.5), com::Variant(1.25));
    add(site("Stock", "Tables", "Items", {}, "Caption"), 0, com::Variant("Other\tmask"));
    QStringList table = save("refs.bin");
    refs->Clear();
    // Positions the section does not use: two texts of their own, and one
    // that is also at a used position.
    const QString spareOne = u"Spare one\tmask"_s, spareTwo = u"Spare two\tmask"_s;
    table << spareOne << table.at(1) << spareTwo;

    QByteArray section;
    {
        auto full = reader("refs.bin");
        while (full->Position() < full->Size()) section.append(static_cast<char>(full->GetByte()));
    }
    struct State {
        com::HRESULT error = 0;
        QStringList records;
        std::vector<int32_t> counts;  // per table position
        std::vector<int32_t> nextIds;  // the ItemIDs handed out next, against the spare texts' own
        bool operator==(const State&) const = default;
    };
    const auto end = [&](com::HRESULT error, const std::vector<int32_t>& mine) {
        State s;
        s.error = error;
        for (const auto& r : refs->records())
            s.records << u"%1 %2|%3"_s.arg(text(r.PropertyName), valueText(r, r.Value), valueText(r, r.NewValue));
        for (const QString& t : table) {
            const int32_t id = dict->Find(com::Variant(t));
            s.counts.push_back(id ? dict->ReferenceCount(id) : 0);
        }
        const int32_t one = dict->AddReference(u"Probe one"_s), two = dict->AddReference(u"Probe two"_s);
        const int32_t spares[] = {mine[size_t(table.indexOf(spareOne))], mine[size_t(table.indexOf(spareTwo))]};
        s.nextIds = {one == spares[1], two == spares[0]};
        dict->RemoveReference(two);
        dict->RemoveReference(one);
        refs->Clear();
        return s;
    };
    const auto byHeld = [&](const QString& name) {
        std::vector<int32_t> mine;
        for (const QString& t : table) mine.push_back(dict->AddReference(t));
        const com::HRESULT error = errorOf([&] { refs->LoadHeld(reader(name).get(), mine); });
        for (int32_t id : mine) dict->RemoveReference(id);
        return end(error, mine);
    };
    const auto adopting = [&](const QString& name) {
        std::vector<int32_t> mine;
        for (const QString& t : table) mine.push_back(dict->AddReference(t));
        std::vector<int32_t> left = mine;
        auto file = reader(name);
        zkcom::RecordReader in(file.get());
        const com::HRESULT error = errorOf([&] { refs->LoadAdopting(in, left); });
        if (error) {
            EXPECT_EQ(left, mine) << "a failed load leaves the caller's references";
        }
        for (int32_t id : left) dict->RemoveReference(id);
        return end(error, mine);
    };

    const State whole = byHeld(u"refs.bin"_s);
    EXPECT_TRUE(whole == adopting(u"refs.bin"_s));
    EXPECT_EQ(whole.error, 0);
    EXPECT_EQ(whole.nextIds, (std::vector<int32_t>{1, 1})) << "the spare texts are retired, the second last";
    EXPECT_EQ(whole.records.size(), 4);
    for (qsizetype cut = 0; cut < section.size(); ++cut) {
        QFile f(dir.filePath("cut.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(section.left(cut));
        f.close();
        const State failed = byHeld(u"cut.bin"_s);
        EXPECT_TRUE(failed == adopting(u"cut.bin"_s)) << cut;
        EXPECT_NE(failed.error, 0) << cut;
    }
    EXPECT_EQ(dict->ItemCount(), ownTexts());
}

// Clear gives its references back a batch at a time. Over 400 hits (many
// batches), whose values and new values are held by the list alone or
// shared with the test: every shared text keeps the test's own count, and
// the texts held by the list alone go in the order of its records (value,
// then new value), as releasing one after another retires them, so that
// the ItemIDs handed out next are theirs, the last retired first.
TEST_F(ReferencesTest, ClearRetiresTheTextsItHeldAloneInTheOrderOfItsRecords)
{
    const QString shared = u"shared value"_s;
    id(shared);
    std::vector<int32_t> retired;
    for (int i = 0; i < 400; ++i) {
        const auto levels = site(u"P"_s, u"Forms"_s, u"frm"_s + QString::number(i % 7), {}, u"Caption"_s);
        const bool alone = i % 3 != 0;
        const com::Variant value(alone ? u"value "_s + QString::number(i) : shared);
        const com::Variant newValue = i % 4 == 0 ? com::Variant(u"new "_s + QString::number(i)) : com::Variant::null();
        add(levels, 0, value, newValue);
        const ReferenceRecord& r = refs->records().back();
        if (alone) retired.push_back(r.Value);
        if (r.NewValue) retired.push_back(r.NewValue);
    }
    std::map<int32_t, int32_t> own;
    for (int32_t i : held) ++own[i];
    refs->Clear();
    for (const auto& [i, count] : own) EXPECT_EQ(dict->ReferenceCount(i), count) << text(i).toStdString();
    EXPECT_EQ(dict->ItemCount(), ownTexts());
    for (auto it = retired.rbegin(); it != retired.rend(); ++it)
        ASSERT_EQ(id(u"again "_s + QString::number(*it)), *it) << "retired " << (retired.rend() - it);
}

// The bulk release fails where releasing one after another fails, with the
// same error, having given back what came before the ItemID that names no
// text and nothing after it.
TEST_F(ReferencesTest, ABulkReleaseStopsAtTheFirstItemIdOfNoText)
{
    auto* own = dynamic_cast<zkcom::Dictionary*>(dict.get());
    ASSERT_TRUE(own);
    const int32_t a = id(u"a"_s), b = id(u"b"_s), c = id(u"c"_s);
    for (int32_t i : {a, b, c}) dict->AddSecondaryReference(i);
    const int32_t ids[] = {a, b, 9999, c};
    const com::HRESULT expected = errorOf([&] { dict->RemoveReference(9999); });
    ASSERT_NE(expected, 0);
    EXPECT_EQ(errorOf([&] { own->RemoveReferences(ids, 4); }), expected);
    EXPECT_EQ(dict->ReferenceCount(a), 1);
    EXPECT_EQ(dict->ReferenceCount(b), 1);
    EXPECT_EQ(dict->ReferenceCount(c), 2);
    dict->RemoveReference(c);
}
