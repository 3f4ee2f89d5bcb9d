// The catalogue of document types and the paths it forms under the data
// store.

#include <Object.h>
#include <documents/DataStore.h>
#include <documents/Lifecycle.h>
#include <documents/ObjectTypes.h>
#include <documents/Options.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>

#include <com/VbErrors.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

namespace {

class ObjectTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        // A data store of the options without touching the user's documents.
        kxlib::Utility::CreateSingleton(Singleton::Options);
        options = kxlib::Utility::SingletonInstance(Singleton::Options).as<kxlib::_Options>();
        options->putNewDataStore(store.path() + u"/data"_s);
        options->Save();
        options->Reload();
    }
    void TearDown() override
    {
        kxlib::Utility::SetAlternateDataStore(QString());
        kxlib::Utility::ReleaseSingleton(Singleton::Options);
    }

    QTemporaryDir store;
    com::ComPtr<kxlib::_Options> options;
    com::ComPtr<kxlib::_ObjectTypes> types = kxlib::make<kxlib::ObjectTypes>();
};


}  // namespace

TEST_F(ObjectTypesTest, HoldsTheSixTypesInIndexOrder)
{
    const struct {
        QString name, collection, singular, plural, extension;
    } rows[] = {
        {u"Project"_s, u"Projects"_s, u"Project"_s, u"Projects"_s, u"kxp"_s},
        {u"Search"_s, u"Searches"_s, u"Search"_s, u"Searches"_s, u"kxs"_s},
        {u"ObjectFilter"_s, u"ObjectFilters"_s, u"Object Filter"_s, u"Object Filters"_s, u"kxof"_s},
        {u"PropertyFilter"_s, u"PropertyFilters"_s, u"Property Filter"_s, u"Property Filters"_s, u"kxpf"_s},
        {u"SubstitutionList"_s, u"SubstitutionLists"_s, u"Substitution List"_s, u"Substitution Lists"_s,
         u"kxsl"_s},
        {u"Interface"_s, u"Interfaces"_s, u"Interface"_s, u"Interfaces"_s, u"kxi"_s},
    };
    ASSERT_EQ(types->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        auto type = types->Item(i);
        EXPECT_EQ(type->Index(), i);
        EXPECT_EQ(type->Name(), rows[i].name);
        EXPECT_EQ(type->CollectionName(), rows[i].collection);
        EXPECT_EQ(type->SingularName(), rows[i].singular);
        EXPECT_EQ(type->PluralName(), rows[i].plural);
        EXPECT_EQ(type->FileExtension(), rows[i].extension);
        EXPECT_EQ(type->FileFormat(), u"4.0"_s);
        EXPECT_EQ(type->LegacyFileFormats(), u"4.0"_s);
    }
}

TEST_F(ObjectTypesTest, ItemTakesANameInAnyCaseOrAPosition)
{
    auto byName = types->Item(u"Search"_s);
    EXPECT_EQ(types->Item(u"sEARCH"_s).get(), byName.get());
    EXPECT_EQ(types->Item(1).get(), byName.get());
    EXPECT_EQ(types->Item(short(1)).get(), byName.get());

    for (const com::Variant& bad : {com::Variant(6), com::Variant(-1), com::Variant(u"Searches"_s)}) {
        SCOPED_TRACE(bad.debugString().toStdString());
        try {
            types->Item(bad);
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(9));
        }
    }
}

TEST_F(ObjectTypesTest, PathsFollowTheAlternateStoreElseTheOptionsStore)
{
    const QString data = store.path() + u"/data"_s;
    auto searches = types->Item(kxlib::kxObjectTypeSearch);
    EXPECT_EQ(searches->GetPath(u"Orders"_s), data + u"/Searches/Orders.kxs"_s);
    EXPECT_EQ(searches->GetPath(u"*"_s), data + u"/Searches/*.kxs"_s);
    EXPECT_EQ(types->Item(kxlib::kxObjectTypeObjectFilter)->FileFolder(), data + u"/Object Filters"_s);

    kxlib::Utility::SetAlternateDataStore(u"/test"_s);
    EXPECT_EQ(searches->GetPath(u"Orders"_s), u"/test/Searches/Orders.kxs"_s);
    EXPECT_EQ(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeInterface)->FileFolder(), u"/test/Interfaces"_s);
}

TEST_F(ObjectTypesTest, OnlyFormatFourPointZeroIsSupported)
{
    const struct {
        QString format;
        bool supported;
    } rows[] = {{u"4.0"_s, true}, {u"4.0"_s.toUpper(), true}, {u"4.00"_s, false}, {u"3.0"_s, false},
                {u""_s, false},   {u";"_s, false},            {u"4.0;"_s, false}};
    for (int i = kxlib::kxObjectType_Min; i <= kxlib::kxObjectType_Max; ++i)
        for (const auto& row : rows)
            EXPECT_EQ(types->Item(i)->SupportsFileFormat(row.format), row.supported)
                << i << " " << row.format.toStdString();
}

TEST_F(ObjectTypesTest, LegacyFormatsAreWholeEntriesOfTheList)
{
    auto type = kxlib::make<kxlib::ObjectType>();
    type->Initialize(0, u"X"_s, u"Xs"_s, u"X"_s, u"Xs"_s, u"x"_s, u"4.0"_s, u"3.0;3.5"_s);
    EXPECT_TRUE(type->SupportsFileFormat(u"3.5"_s));
    EXPECT_TRUE(type->SupportsFileFormat(u"3.0"_s));
    EXPECT_FALSE(type->SupportsFileFormat(u"3"_s));
    EXPECT_FALSE(type->SupportsFileFormat(u"3.0;3"_s));
    EXPECT_TRUE(type->SupportsFileFormat(u"4.0"_s));
}

TEST_F(ObjectTypesTest, InitializeDataStoreMakesTheSameSevenFoldersWithOrWithoutTheEndingSlash)
{
    for (const QString& ending : {QString(), u"/"_s}) {
        QTemporaryDir place;
        const QString root = place.path() + u"/Data"_s;
        kxlib::Utility::InitializeDataStore(root + ending);
        QStringList made = QDir(place.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& sub : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            made << u"Data/"_s + sub;
        EXPECT_EQ(made, (QStringList{u"Data"_s, u"Data/Interfaces"_s, u"Data/Object Filters"_s, u"Data/Projects"_s,
                                     u"Data/Property Filters"_s, u"Data/Searches"_s, u"Data/Substitution Lists"_s}))
            << ending.toStdString();

        // Again over the existing tree: nothing changes, nothing is raised.
        QFile kept(root + u"/Searches/Orders.kxs"_s);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.close();
        EXPECT_NO_THROW(kxlib::Utility::InitializeDataStore(root + ending));
        EXPECT_TRUE(QFile::exists(root + u"/Searches/Orders.kxs"_s));
    }
}

