// The project report over scripted drivers: its layout with one section per
// listed collection, the document properties of the first section and the
// object rows of the collection sections.

#include "BridgeFixture.h"

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Object.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/ProjectReport.h>
#include <projects/Projects.h>
#include <reports/Report.h>

#include <testsupport/ReportRows.h>
#include <testsupport/ScopedLocale.h>

#include <basics/ValueText.h>
#include <os/tests/TestSupport.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProjectReportTest : public kxtest::BridgeTest {
protected:
    // A report reads the current printer, which needs the application.
    void SetUp() override
    {
        kxtest::app();
        BridgeTest::SetUp();
    }
    com::ComPtr<kxlib::Project> project()
    {
        auto p = kxlib::WorkspaceProjects()->Add(u"Test"_s);
        p->Save();
        return p;
    }
    static std::vector<QStringList> rows(const com::ComPtr<kxlib::Report>& r, int32_t section, int columns)
    {
        return kxtest::sectionRows(*r->DataSource(), section, columns);
    }
};

TEST_F(ProjectReportTest, EachListedCollectionHasASectionOfItsOwn)
{
    script->nameString = u"Tables\tForms"_s;
    auto p = project();
    auto r = kxlib::ProjectReport::Create(p.get());
    EXPECT_EQ(r->Name(), u"Project Report"_s);
    EXPECT_EQ(r->Heading(), u"Project: "_s + p->Name());
    EXPECT_EQ(r->DefaultOrientation(), kxlib::kxOrientationPortrait);
    const QString objects = u"|Name(Name)|Type(Type)|Readable(Readable)|Updatable(Updatable)|Version(Version)"_s;
    QStringList expected{u"Project|"_s + r->Heading() + u"|Property(Property)|Value(Value)"_s};
    auto collections = p->GetCollections();
    for (int32_t i = 0; i < collections->Count(); ++i) {
        const QString name = collections->Item(com::Variant::i4(i))->Name();
        expected << name + u'|' + name + objects;
    }
    EXPECT_EQ(expected.size(), 3);
    EXPECT_EQ(kxtest::reportLayout(*r), expected);
    r->TearDown();
}

TEST_F(ProjectReportTest, AProjectWithoutCollectionsPrintsItsPropertiesAlone)
{
    script->nameString = QString();
    auto p = project();
    auto r = kxlib::ProjectReport::Create(p.get());
    EXPECT_EQ(r->Sections()->Count(), 1);
    r->TearDown();
}

TEST_F(ProjectReportTest, TheProjectSectionListsSixPairs)
{
    const kxtest::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    script->nameString = u"Tables"_s;
    auto p = project();
    auto r = kxlib::ProjectReport::Create(p.get());
    const auto summary = rows(r, 0, 2);
    EXPECT_EQ(kxtest::namesOf(summary),
              (QStringList{u"Name"_s, u"Size"_s, u"Format"_s, u"Created"_s, u"Modified"_s, u"Checksum"_s}));
    EXPECT_EQ(kxtest::valueOf(summary, u"Name"_s), p->Name());
    EXPECT_EQ(kxtest::valueOf(summary, u"Size"_s), QLocale().toString(p->Size()) + u" bytes"_s);
    EXPECT_EQ(kxtest::valueOf(summary, u"Format"_s), p->Format());
    EXPECT_EQ(kxtest::valueOf(summary, u"Modified"_s),
              kxlib::Utility::FormatGeneralDate(p->ModificationTime().value));
    EXPECT_EQ(kxtest::valueOf(summary, u"Checksum"_s), QString::number(p->Checksum()));
    r->TearDown();
}

TEST_F(ProjectReportTest, ObjectRowsFollowTheListAndLeaveOutUnnamedObjects)
{
    script->nameString = u"Tables\tForms"_s;
    script->objectInfo[u"Tables"_s] = u"Orders\t5\tv1\t1\t0\t0\t0\r\n\t5\tv9\t1\t1\t0\t0\r\nCustomers\t6\tv2\t0\t1\t0\t0"_s;
    auto p = project();
    auto r = kxlib::ProjectReport::Create(p.get());
    auto collections = p->GetCollections();
    int32_t section = 0;
    for (int32_t i = 0; i < collections->Count(); ++i)
        if (collections->Item(com::Variant::i4(i))->Name() == u"Tables") section = i + 1;
    const auto listed = rows(r, section, 5);
    ASSERT_EQ(listed.size(), 2u);
    auto objects = collections->Item(com::Variant(u"Tables"_s))->GetObjects();
    for (size_t i = 0; i < listed.size(); ++i) {
        auto object = objects->ItemAt(int32_t(i));
        EXPECT_EQ(listed[i][0], object->Name()) << "the order of Objects";
        EXPECT_FALSE(listed[i][1].isEmpty()) << "a type text";
        EXPECT_EQ(listed[i][2], object->IsReadable() ? u"Yes"_s : u"No"_s);
        EXPECT_EQ(listed[i][3], object->IsUpdatable() ? u"Yes"_s : u"No"_s);
        EXPECT_EQ(listed[i][4], object->Version());
    }
    EXPECT_EQ(listed[0], (QStringList{u"Customers"_s, listed[0][1], u"No"_s, u"Yes"_s, u"v2"_s}));
    EXPECT_EQ(listed[1], (QStringList{u"Orders"_s, listed[1][1], u"Yes"_s, u"No"_s, u"v1"_s}));
    // The other collection lists no object: a section without rows.
    EXPECT_TRUE(rows(r, 3 - section, 5).empty());
    r->TearDown();
}

TEST_F(ProjectReportTest, CreateReportWorksThroughTheProductsFactory)
{
    script->nameString = u"Tables"_s;
    auto p = project();
    auto made = p->CreateReport();
    ASSERT_TRUE(made);
    auto r = made.as<kxlib::_Report>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name(), u"Project Report"_s);
    r->TearDown();
}

}  // namespace
