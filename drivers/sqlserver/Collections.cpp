#include "Collections.h"

#include "Build.h"
#include "Default.h"
#include "ExtendedProcedure.h"
#include "Library.h"
#include "Project.h"
#include "Rule.h"
#include "StoredProcedure.h"
#include "Table.h"
#include "UserDefinedDatatype.h"
#include "Utility.h"
#include "View.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;

// The test of status bit 0x80000000 that keeps the 7 build's lists of
// tables, procedures and views to the user's objects; SQL Server 6.5
// lists every object of the type.
const char16_t* const kUserObjects = k65 ? nullptr : u"AND ((sysobjects.status & 0x80000000) = 0)";

struct CollectionFacts {
    const char16_t* name;
    ClassIds BuildFacts::*ids;
    bool types;  // systypes in place of sysobjects
    std::initializer_list<const char16_t*> listFilter;
    std::initializer_list<const char16_t*> lookupFilter;
    int bitmap;
};

const CollectionFacts& factsOf(CollectionKind kind)
{
    static const CollectionFacts facts[] = {
        {u"Tables", &BuildFacts::tables, false,
         {u"WHERE sysobjects.type='U'", kUserObjects},
         {u"WHERE sysobjects.type='U'"}, kBitmapTable},
        {u"StoredProcedures", &BuildFacts::storedProcedures, false,
         {u"WHERE ((sysobjects.type='P') OR (sysobjects.type='RF'))", kUserObjects},
         {u"WHERE ((sysobjects.type='P') OR (sysobjects.type='RF'))"}, kBitmapProcedure},
        {u"Views", &BuildFacts::views, false,
         {u"WHERE sysobjects.type='V'", kUserObjects},
         {u"WHERE sysobjects.type='V'"}, kBitmapView},
        {u"Rules", &BuildFacts::rules, false, {u"WHERE sysobjects.type='R'"}, {u"WHERE sysobjects.type='R'"},
         kBitmapRule},
        {u"Defaults", &BuildFacts::defaults, false, {u"WHERE sysobjects.type='D'", u"AND sysobjects.category=0"},
         {u"WHERE sysobjects.type='D'", u"AND sysobjects.category=0"}, kBitmapDefault},
        {u"UserDefinedDatatypes", &BuildFacts::userDefinedDatatypes, true, {u"WHERE systypes.usertype>100"},
         {u"WHERE systypes.usertype>100"}, kBitmapUserDefinedDatatype},
        {u"ExtendedProcedures", &BuildFacts::extendedProcedures, false, {u"WHERE sysobjects.type='X'"},
         {u"WHERE sysobjects.type='X'"}, kBitmapProcedure},
    };
    return facts[static_cast<int>(kind)];
}

QString fromLine(const CollectionFacts& f)
{
    return f.types ? u"FROM systypes INNER JOIN sysusers ON systypes.uid=sysusers.uid"_s
                   : u"FROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid"_s;
}

// What Project::InitCollections and TearDown reach of every collection.
struct CollectionControl {
    virtual void initialize(Project* project) = 0;
    virtual void tearDown() = 0;

protected:
    ~CollectionControl() = default;
};

template <CollectionKind K>
struct ObjectOf;
template <>
struct ObjectOf<CollectionKind::Tables> {
    using type = Table;
};
template <>
struct ObjectOf<CollectionKind::StoredProcedures> {
    using type = StoredProcedure;
};
template <>
struct ObjectOf<CollectionKind::Views> {
    using type = View;
};
template <>
struct ObjectOf<CollectionKind::Rules> {
    using type = Rule;
};
template <>
struct ObjectOf<CollectionKind::Defaults> {
    using type = Default;
};
template <>
struct ObjectOf<CollectionKind::UserDefinedDatatypes> {
    using type = UserDefinedDatatype;
};
template <>
struct ObjectOf<CollectionKind::ExtendedProcedures> {
    using type = ExtendedProcedure;
};

template <CollectionKind K>
class SchemaCollection : public com::DispatchObject<SchemaCollection<K>, _SchemaCollection<K>, kxdrv::ICollection>,
                         public CollectionControl {
public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = guidOf((kBuild.*factsOf(K).ids).clsid);
        return id;
    }
    static const com::InterfaceTable<_SchemaCollection<K>>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<_SchemaCollection<K>> t(u"_"_s + name());
            t.library(&typeLibrary);
            return t;
        }();
        return table;
    }
    static QString name() { return QString::fromUtf16(factsOf(K).name); }

    void initialize(Project* project) override
    {
        zkhandler::guard(name(), u"Initialize", [&] { m_project = com::ComPtr<Project>(project); });
    }
    void tearDown() override
    {
        zkhandler::guard(name(), u"TearDown", [&] { m_project = nullptr; });
    }

    QString EnumObjects() override
    {
        return zkhandler::guard(name(), u"ICollection_EnumObjects", [&]() -> QString {
            const auto project = this->project();
            const auto connection = KX_CALL(project->Connection());
            if (!connection) return {};
            const QString database = project->DatabaseName();
            const int32_t user = KX_CALL(connection->UserID(Utility::QuoteName(database)));
            const auto rows = KX_CALL(connection->Execute(listStatement(K, database)));
            const QString bitmap = QString::number(factsOf(K).bitmap);
            QStringList lines;
            for (int32_t row = 1; row <= rows->RowCount(); ++row) {
                const QString objectName = com::vb::CStr(KX_CALL(rows->Value(row, 1)));
                const int32_t uid = com::vb::CLng(KX_CALL(rows->Value(row, 2)));
                const QString owner = com::vb::CStr(KX_CALL(rows->Value(row, 3)));
                const bool updatable = user == uid || user == 1;
                lines << Utility::QuoteName(owner) + u'.' + Utility::QuoteName(objectName) + u'\t' + bitmap
                             + u"\t\t1\t"_s + (updatable ? u'1' : u'0') + u"\t0\t0"_s;
            }
            return lines.join(kLineBreak);
        });
    }

    com::ComPtr<kxdrv::IObject> GetObject(const QString& ObjectName) override
    {
        return zkhandler::guard(name(), u"ICollection_GetObject", [&]() -> com::ComPtr<kxdrv::IObject> {
            const auto project = this->project();
            const auto connection = KX_CALL(project->Connection());
            if (!connection) return nullptr;
            const QStringList parts = Utility::ParseName(ObjectName);
            if (parts.size() < 2) throw com::vbError(9);
            const auto rows =
                KX_CALL(connection->Execute(lookupStatement(K, project->DatabaseName(), parts[0], parts[1])));
            if (rows->RowCount() < 1) return nullptr;
            const int32_t id = com::vb::CLng(KX_CALL(rows->Value(1, 1)));
            const int32_t uid = com::vb::CLng(KX_CALL(rows->Value(1, 2)));
            using Object = typename ObjectOf<K>::type;
            const auto object = com::make<Object>();
            KX_CALL(object->Initialize(project.get(), id, parts[1], uid));
            return com::ComPtr<kxdrv::IObject>(static_cast<kxdrv::IObject*>(object.get()));
        });
    }

    QString EnumCommands() override { return {}; }
    void ExecuteCommand(int32_t) override {}
    QString EnumObjectCommands(const QString&) override { return {}; }
    void ExecuteObjectCommand(const QString&, int32_t) override {}

private:
    com::ComPtr<Project> project() const
    {
        if (!m_project) throw com::vbError(91);
        return m_project;
    }

    com::ComPtr<Project> m_project;
};

template <class F>
void forEachKind(F&& f)
{
    f.template operator()<CollectionKind::Tables>();
    f.template operator()<CollectionKind::StoredProcedures>();
    f.template operator()<CollectionKind::Views>();
    f.template operator()<CollectionKind::Rules>();
    f.template operator()<CollectionKind::Defaults>();
    f.template operator()<CollectionKind::UserDefinedDatatypes>();
    f.template operator()<CollectionKind::ExtendedProcedures>();
}

}  // namespace

template <CollectionKind K>
const com::IID& _SchemaCollection<K>::iid()
{
    static const com::IID id = guidOf((kBuild.*factsOf(K).ids).iid);
    return id;
}

template struct _SchemaCollection<CollectionKind::Tables>;
template struct _SchemaCollection<CollectionKind::StoredProcedures>;
template struct _SchemaCollection<CollectionKind::Views>;
template struct _SchemaCollection<CollectionKind::Rules>;
template struct _SchemaCollection<CollectionKind::Defaults>;
template struct _SchemaCollection<CollectionKind::UserDefinedDatatypes>;
template struct _SchemaCollection<CollectionKind::ExtendedProcedures>;

QString collectionName(CollectionKind kind) { return QString::fromUtf16(factsOf(kind).name); }

QString listStatement(CollectionKind kind, const QString& database)
{
    const auto& f = factsOf(kind);
    QStringList lines{u"USE "_s + Utility::QuoteName(database),
                      f.types ? u"SELECT systypes.name, systypes.uid, sysusers.name"_s
                              : u"SELECT sysobjects.name, sysobjects.uid, sysusers.name"_s,
                      fromLine(f)};
    for (const char16_t* line : f.listFilter)
        if (line) lines << QString::fromUtf16(line);
    return lines.join(kLineBreak);
}

QString lookupStatement(CollectionKind kind, const QString& database, const QString& owner, const QString& name)
{
    const auto& f = factsOf(kind);
    QStringList lines{u"USE "_s + Utility::QuoteName(database),
                      f.types ? u"SELECT systypes.usertype, systypes.uid"_s : u"SELECT sysobjects.id, sysobjects.uid"_s,
                      fromLine(f)};
    for (const char16_t* line : f.lookupFilter) lines << QString::fromUtf16(line);
    lines << (f.types ? u"AND systypes.name='"_s : u"AND sysobjects.name='"_s) + doubledQuotes(name) + u'\'';
    lines << u"AND sysusers.name='"_s + doubledQuotes(owner) + u'\'';
    return lines.join(kLineBreak);
}

com::ComPtr<com::IDispatch> makeCollection(CollectionKind kind, Project* project)
{
    com::ComPtr<com::IDispatch> made;
    forEachKind([&]<CollectionKind K>() {
        if (K != kind) return;
        const auto c = com::make<SchemaCollection<K>>();
        c->initialize(project);
        made = com::ComPtr<com::IDispatch>(static_cast<_SchemaCollection<K>*>(c.get()));
    });
    if (!made) throw com::vbError(5);
    return made;
}

void tearDownCollection(com::IDispatch* collection)
{
    forEachKind([&]<CollectionKind K>() {
        com::ComPtr<_SchemaCollection<K>> typed;
        if (collection) collection->QueryInterface(_SchemaCollection<K>::iid(), typed.putVoid());
        if (typed) static_cast<SchemaCollection<K>*>(typed.get())->tearDown();
    });
}

void addCollectionTypes(driverkit::LibraryBuilder& b)
{
    forEachKind([&]<CollectionKind K>() {
        b.dualClass(SchemaCollection<K>::dispatchTable(), SchemaCollection<K>::name(), SchemaCollection<K>::classId(),
                    true, {u"ICollection"_s});
    });
}

}  // namespace kxsq70
