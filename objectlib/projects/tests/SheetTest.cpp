// What the project, collection and object wrappers show in the property
// sheet: their locked rows and the rows' values.
#include "BridgeFixture.h"

#include <sheet/SheetProperties.h>
#include <basics/ValueText.h>
#include <testsupport/ScopedLocale.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>

using namespace Qt::StringLiterals;

namespace {

class SheetTest : public kxtest::BridgeTest {
protected:
    struct Shown {
        QString title;
        QStringList names;
        QStringList captions;
        bool allLocked = true;
    };
    static Shown format(kxlib::IPropertySheet* source)
    {
        Shown shown;
        com::ComPtr<kxlib::_SheetProperties> rows = kxlib::make<kxlib::SheetProperties>();
        source->Format(shown.title, rows);
        for (int32_t i = 0; i < rows->Count(); ++i) {
            auto row = rows->Item(i);
            shown.names << row->Name();
            shown.captions << row->Caption();
            shown.allLocked = shown.allLocked && row->Locked();
        }
        return shown;
    }
    static QString value(kxlib::IPropertySheet* source, const QString& name)
    {
        com::Variant v(u"unchanged"_s);
        source->GetValue(name, v);
        return v.bstrVal();
    }
};

TEST_F(SheetTest, AProjectShowsTenLockedRows)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    project->putDescription(u"Orders database"_s);
    project->Save();
    const Shown shown = format(project.get());
    EXPECT_EQ(shown.title, u"Project: Project1"_s);
    EXPECT_EQ(shown.names, QStringList({u"Name"_s, u"Description"_s, u"Type"_s, u"Parameters"_s, u"Size"_s,
                                        u"Format"_s, u"Created"_s, u"Modified"_s, u"Updatable"_s, u"Checksum"_s}));
    EXPECT_EQ(shown.captions[6], u"Date Created"_s);
    EXPECT_TRUE(shown.allLocked);
    EXPECT_EQ(value(project.get(), u"Description"_s), u"Orders database"_s);
    EXPECT_EQ(value(project.get(), u"Type"_s), u"Test"_s);
    EXPECT_EQ(value(project.get(), u"Format"_s), u"4.0"_s);
    EXPECT_EQ(value(project.get(), u"Updatable"_s), u"Yes"_s);
    EXPECT_EQ(value(project.get(), u"Checksum"_s), QString::number(project->Checksum()));
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        const kxtest::ScopedLocale locale(l);
        EXPECT_EQ(value(project.get(), u"Size"_s), l.toString(project->Size())) << "grouped as the user's locale";
        EXPECT_EQ(value(project.get(), u"Created"_s), kxlib::Utility::FormatGeneralDate(project->CreationTime().value));
    }
    try {
        value(project.get(), u"Colour"_s);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::kErrInvalidCaseSelector);
    }
}

TEST_F(SheetTest, ACollectionAndAnObjectShowTheirListFields)
{
    script->nameString = u"Forms"_s;
    script->objectInfo[u"Forms"_s] = u"Orders\t3\tv1\t1\t0\t1\t0"_s;
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    auto forms = project->GetCollections()->Item(com::Variant(u"Forms"_s));
    const Shown collection = format(forms.get());
    EXPECT_EQ(collection.title, u"Collection: Forms"_s);
    EXPECT_EQ(collection.names, QStringList({u"Name"_s}));
    EXPECT_TRUE(collection.allLocked);
    EXPECT_EQ(value(forms.get(), u"Name"_s), u"Forms"_s);
    EXPECT_EQ(value(forms.get(), u"Other"_s), u"unchanged"_s);

    auto orders = forms->GetObjects()->Item(com::Variant(0));
    const Shown object = format(orders.get());
    EXPECT_EQ(object.title, u"Object: Orders"_s);
    EXPECT_EQ(object.captions, QStringList({u"Name"_s, u"Version Stamp"_s, u"Readable"_s, u"Updatable"_s,
                                            u"Self Scanning"_s, u"Reconstitutable"_s}));
    EXPECT_TRUE(object.allLocked);
    EXPECT_EQ(value(orders.get(), u"IsSelfScanning"_s), u"Yes"_s);
    EXPECT_EQ(value(orders.get(), u"IsUpdatable"_s), u"No"_s);
    EXPECT_EQ(value(orders.get(), u"Version"_s), u"v1"_s);
    QString refusal;
    orders->SetValue(u"Name"_s, com::Variant(u"Other"_s), refusal);
    EXPECT_EQ(orders->Name(), u"Orders"_s);
}

}  // namespace
