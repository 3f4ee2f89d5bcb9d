// The DAO and document property utilities on objects of a database made
// through the stand-in.

#include "AcTestSupport.h"

using namespace actest;
using namespace kxac90;

namespace {

class PropertyUtilities : public AcTest {
protected:
    void SetUp() override
    {
        file = database(u"Props.mdb"_s, [](com::IDispatch* db) {
            addTable(db, u"Orders"_s);
            addTable(db, u"Copy"_s);
        });
        db = obj(com::call(workspace().get(), u"OpenDatabase"_s, file, false, false));
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        if (db) com::call(db.get(), u"Close"_s);
    }
    com::ComPtr<com::IDispatch> field(const QString& table)
    {
        const auto defs = obj(com::getProperty(db.get(), u"TableDefs"_s));
        const auto def = obj(com::getProperty(defs.get(), u"Item"_s, table));
        return obj(com::getProperty(obj(com::getProperty(def.get(), u"Fields"_s)).get(), u"Item"_s, u"ID"_s));
    }
    static com::ComPtr<com::IDispatch> properties(com::IDispatch* o) { return obj(com::getProperty(o, u"Properties"_s)); }
    static bool has(com::IDispatch* o, const QString& name)
    {
        return numberOf([&] { com::getProperty(properties(o).get(), u"Item"_s, name); }) == 0;
    }
    static Variant valueOf(com::IDispatch* o, const QString& name)
    {
        return com::getProperty(obj(com::getProperty(properties(o).get(), u"Item"_s, name)).get(), u"Value"_s).deref();
    }

    QString file;
    com::ComPtr<com::IDispatch> db;
};

TEST_F(PropertyUtilities, ApplicationDefinedPropertiesComeAndGoWithTheirDefault)
{
    const auto f = field(u"Orders"_s);
    const auto props = properties(f.get());
    const Variant none(QString{});
    EXPECT_EQ(vb::CStr(Utility::GetAppDefinedProperty(props.get(), u"Caption"_s, Variant(u"-"_s))), u"-"_s);
    // The default on a field without the property changes nothing.
    Utility::SetAppDefinedFieldProperty(f.get(), props.get(), u"Caption"_s, 10, none, none);
    EXPECT_FALSE(has(f.get(), u"Caption"_s));
    // A value makes it, with the caller's type.
    Utility::SetAppDefinedFieldProperty(f.get(), props.get(), u"Caption"_s, 10, Variant(u"Order No."_s), none);
    ASSERT_TRUE(has(f.get(), u"Caption"_s));
    EXPECT_EQ(vb::CStr(valueOf(f.get(), u"Caption"_s)), u"Order No."_s);
    EXPECT_EQ(vb::CStr(Utility::GetAppDefinedProperty(props.get(), u"Caption"_s, none)), u"Order No."_s);
    Utility::SetAppDefinedFieldProperty(f.get(), props.get(), u"Caption"_s, 10, Variant(u"Order"_s), none);
    EXPECT_EQ(vb::CStr(valueOf(f.get(), u"Caption"_s)), u"Order"_s);
    // The default again deletes it.
    Utility::SetAppDefinedFieldProperty(f.get(), props.get(), u"Caption"_s, 10, none, none);
    EXPECT_FALSE(has(f.get(), u"Caption"_s));

    // A table definition's description, named in lower case, is made too.
    const auto def = obj(com::getProperty(obj(com::getProperty(db.get(), u"TableDefs"_s)).get(), u"Item"_s, u"Orders"_s));
    Utility::SetAppDefinedTableDefProperty(def.get(), properties(def.get()).get(), u"description"_s, 10,
                                           Variant(u"All orders"_s), none);
    EXPECT_EQ(vb::CStr(valueOf(def.get(), u"Description"_s)), u"All orders"_s);
}

TEST_F(PropertyUtilities, DocumentDescriptionsAreReadWrittenAndRemoved)
{
    const auto containers = obj(com::getProperty(db.get(), u"Containers"_s));
    const auto tables = obj(com::getProperty(containers.get(), u"Item"_s, u"Tables"_s));
    const auto document =
        obj(com::getProperty(obj(com::getProperty(tables.get(), u"Documents"_s)).get(), u"Item"_s, u"Orders"_s));
    EXPECT_EQ(Utility::GetDocDescription(document.get()), QString());
    // Removing a description that is not there is DAO's error.
    EXPECT_NE(numberOf([&] { Utility::SetDocDescription(document.get(), QString()); }), 0);
    Utility::SetDocDescription(document.get(), u"The orders"_s);
    EXPECT_EQ(Utility::GetDocDescription(document.get()), u"The orders"_s);
    Utility::SetDocDescription(document.get(), u"Orders taken"_s);
    EXPECT_EQ(Utility::GetDocDescription(document.get()), u"Orders taken"_s);
    Utility::SetDocDescription(document.get(), QString());
    EXPECT_EQ(Utility::GetDocDescription(document.get()), QString());
}

TEST_F(PropertyUtilities, ObjectPropertiesAreCopiedButTheExcludedOnes)
{
    const auto source = field(u"Orders"_s);
    const auto target = field(u"Copy"_s);
    const Variant none(QString{});
    Utility::SetAppDefinedFieldProperty(source.get(), properties(source.get()).get(), u"Caption"_s, 10,
                                        Variant(u"Number"_s), none);
    Utility::SetAppDefinedFieldProperty(source.get(), properties(source.get()).get(), u"Description"_s, 10,
                                        Variant(u"The order's number"_s), none);
    Utility::CopyDaoObjectProperties(source.get(), target.get(), u"NAME;description"_s);
    EXPECT_EQ(vb::CStr(valueOf(target.get(), u"Caption"_s)), u"Number"_s);
    EXPECT_FALSE(has(target.get(), u"Description"_s));
    EXPECT_EQ(vb::CStr(com::getProperty(target.get(), u"Name"_s)), u"ID"_s);
}

}  // namespace
