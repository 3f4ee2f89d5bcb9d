#include "Collections.h"

#include "base/Library.h"
#include "Project.h"
#include "base/Utility.h"
#include "base/Wrappers.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>
#include <com/VbText.h>
#include <ui/Window.h>
#include <zkhandler.h>
#include <zkwin32.h>

using namespace Qt::StringLiterals;
using namespace kxac90::Utility;
namespace vb = com::vb;

namespace kxac90 {

namespace {

struct ObjectCommand {
    const char16_t* text;
    int bitmap;
    const char16_t* tooltip;
};

// What tells the ten apart.
struct KindFacts {
    const char16_t* name;
    const ClassIds* ids;
    const char16_t* container;   // DAO container of a database's documents
    const char16_t* accessList;  // CurrentProject's list of an Access project's items
    int bitmap;
    int32_t readMask;
    int32_t writeMask;
    std::vector<ObjectCommand> commands;
};

const KindFacts& factsOf(CollectionKind k)
{
    static const KindFacts table[kCollectionKinds] = {
        {u"Tables", &kBuild.tables, u"Tables", nullptr, 20, 4, 65548,
         {{u"&Design", 26, u"Open the table in design view."}}},
        {u"Queries", &kBuild.queries, u"Tables", nullptr, 14, 4, 65548,
         {{u"&Design", 26, u"Open the query in design view."}, {u"&SQL", 0, u"Open the query in SQL view."}}},
        {u"Relationships", &kBuild.relationships, u"Relationships", nullptr, 17, 4, 65548, {}},
        {u"ImportSpecs", &kBuild.importSpecs, u"Tables", nullptr, 3, 20, 64, {}},
        {u"Forms", &kBuild.forms, u"Forms", u"AllForms", 2, 4, 65548,
         {{u"&Design", 26, u"Open the form in design view."}}},
        {u"Reports", &kBuild.reports, u"Reports", u"AllReports", 18, 4, 65548,
         {{u"&Design", 26, u"Open the report in design view."}}},
        {u"DataAccessPages", &kBuild.dataAccessPages, u"DataAccessPages", u"AllDataAccessPages", 2, 4, 65548,
         {{u"&Design", 26, u"Open the data access page in design view."}}},
        {u"Macros", &kBuild.macros, u"Scripts", u"AllMacros", 4, 10, 65542, {}},
        {u"Modules", &kBuild.modules, u"Modules", u"AllModules", 6, 2, 65542,
         {{u"&Design", 26, u"Open the module in design view."}}},
        {u"CommandBars", &kBuild.commandBars, nullptr, nullptr, 0, 0, 0, {}},
    };
    return table[static_cast<int>(k)];
}

QString flag(bool b) { return b ? u"1"_s : u"0"_s; }

void appendLine(QString& text, const QString& name, int bitmap, const QString& stamp, bool readable, bool updatable,
                bool selfScanning, bool reconstitutable)
{
    if (!text.isEmpty()) text += u"\r\n"_s;
    text += name + u'\t' + QString::number(bitmap) + u'\t' + stamp + u'\t' + flag(readable) + u'\t' +
            flag(updatable) + u'\t' + flag(selfScanning) + u'\t' + flag(reconstitutable);
}

int32_t sccStatus(com::IDispatch* source)
{
    try {
        const auto properties = member(source, u"Properties"_s);
        return vb::CLng(value(item(properties.get(), u"SccStatus"_s).get(), u"Value"_s));
    } catch (const com::Error&) {
        return 0;
    }
}

// Readable and updatable of the object a document stands for.
std::pair<bool, bool> rightsOf(Project& project, const KindFacts& facts, com::IDispatch* document,
                               com::IDispatch* statusSource)
{
    com::putProperty(document, u"UserName"_s, project.DatabaseUser());
    const int32_t permissions = vb::CLng(value(document, u"AllPermissions"_s));
    const bool readable = (permissions & facts.readMask) == facts.readMask;
    bool updatable = (permissions & facts.writeMask) == facts.writeMask;
    if (updatable && !project.IsUpdatable()) updatable = false;
    if (updatable) {
        const int32_t status = sccStatus(statusSource);
        if (status != 0 && !(status & 2)) updatable = false;
    }
    return {readable, updatable};
}

com::ComPtr<com::IDispatch> documentsOf(com::IDispatch* database, const QString& container, bool refresh)
{
    const auto containers = member(database, u"Containers"_s);
    const auto documents = member(item(containers.get(), container).get(), u"Documents"_s);
    if (refresh) com::call(documents.get(), u"Refresh"_s);
    return documents;
}

int tableBitmap(const QString& connect, bool& reconstitutable)
{
    reconstitutable = false;
    const qsizetype semi = connect.indexOf(u';');
    if (connect.isEmpty() || semi < 0) return 20;
    const QString prefix = connect.left(semi).trimmed().toUpper();
    if (prefix.isEmpty()) {
        reconstitutable = true;
        return 22;
    }
    if (prefix == u"HTML EXPORT"_s || prefix == u"HTML IMPORT"_s) return 21;
    if (prefix == u"ODBC"_s) return 23;
    if (prefix == u"TEXT"_s) return 24;
    return 22;
}

int queryBitmap(int32_t type)
{
    switch (type & ~0xF) {
    case 0: return 14;
    case 16: return 9;
    case 32: return 11;
    case 48: return 16;
    case 64: return 8;
    case 80: return 12;
    case 96: return 10;
    case 112: return 13;
    case 144: return 13;
    case 128: return 15;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(type));
    }
}

template <CollectionKind K>
struct _CollectionOf : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = driverkit::guidOf(factsOf(K).ids->iid);
        return id;
    }
    virtual void Initialize(com::IDispatch* Parent) = 0;
    virtual void TearDown() = 0;
};

template <CollectionKind K>
class CollectionOf : public com::DispatchObject<CollectionOf<K>, _CollectionOf<K>, kxdrv::ICollection> {
    using I = _CollectionOf<K>;

public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = driverkit::guidOf(factsOf(K).ids->clsid);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<I> t(u'_' + QString::fromUtf16(factsOf(K).name));
            t.library(&typeLibrary);
            // DataAccessPages keeps Initialize inside the driver.
            if constexpr (K != CollectionKind::DataAccessPages)
                t.method(u"Initialize"_s, 0x60030000, &I::Initialize, {u"Parent"_s});
            t.method(u"TearDown"_s, 0x60030001, &I::TearDown);
            return t;
        }();
        return table;
    }

    QString name() const { return QString::fromUtf16(factsOf(K).name); }

    void Initialize(com::IDispatch* Parent) override
    {
        zkhandler::guard(name(), u"Initialize", [&] {
            m_project = nullptr;
            if (Parent) Parent->QueryInterface(_Project::iid(), reinterpret_cast<void**>(m_projectI.put()));
            m_project = m_projectI ? static_cast<Project*>(m_projectI.get()) : nullptr;
            if (!m_project) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant(Parent));
        });
    }
    void initialize(Project* parent)
    {
        m_projectI = com::ComPtr<_Project>(static_cast<_Project*>(parent));
        m_project = parent;
    }
    void TearDown() override
    {
        zkhandler::guard(name(), u"TearDown", [&] {
            m_projectI = nullptr;
            m_project = nullptr;
        });
    }

    QString EnumObjects() override
    {
        return zkhandler::guard(name(), u"ICollection_EnumObjects", [&] { return enumerate(); });
    }
    com::ComPtr<kxdrv::IObject> GetObject(const QString& ObjectName) override
    {
        return zkhandler::guard(name(), u"ICollection_GetObject", [&] {
            const auto made = KX_CALL(makeObject(ObjectName));
            return made ? made.template as<kxdrv::IObject>() : com::ComPtr<kxdrv::IObject>();
        });
    }
    QString EnumCommands() override { return QString(); }
    void ExecuteCommand(int32_t) override {}
    QString EnumObjectCommands(const QString&) override
    {
        const auto& commands = factsOf(K).commands;
        if (commands.empty()) return QString();
        return zkhandler::guard(name(), u"ICollection_EnumObjectCommands", [&] {
            QStringList lines;
            for (const ObjectCommand& c : commands)
                lines.append(QString::fromUtf16(c.text) + u'\t' + QString::number(c.bitmap) + u"\tFalse\t"_s +
                             QString::fromUtf16(c.tooltip));
            return lines.join(u"\r\n"_s);
        });
    }
    void ExecuteObjectCommand(const QString& ObjectName, int32_t Index) override
    {
        const auto& commands = factsOf(K).commands;
        if (commands.empty()) return;
        zkhandler::guard(name(), u"ICollection_ExecuteObjectCommand", [&] {
            if (Index < 0 || size_t(Index) >= commands.size())
                zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(Index));
            Project& p = project();
            // Access 97 leaves the project's database open.
            const bool closes = !k97 && K != CollectionKind::Tables && K != CollectionKind::Queries;
            if (closes) KX_CALL(p.CloseDatabase());
            auto app = KX_CALL(p.AccessApp());
            if (!app) return;
            const ui::HWND hwnd = ui::HWND(vb::CLng(KX_CALL(value(app.get(), u"hWndAccessApp"_s))));
            ui::ShowWindow(hwnd, ui::SW_RESTORE);
            const auto doCmd = KX_CALL(member(app.get(), u"DoCmd"_s));
            switch (K) {
            case CollectionKind::Tables: KX_CALL(com::call(doCmd.get(), u"OpenTable"_s, ObjectName, 1)); break;
            case CollectionKind::Queries:
                KX_CALL(com::call(doCmd.get(), u"OpenQuery"_s, ObjectName, 1));
                KX_CALL(com::call(app.get(), u"RunCommand"_s, Index == 0 ? 183 : 184));
                break;
            case CollectionKind::Forms: KX_CALL(com::call(doCmd.get(), u"OpenForm"_s, ObjectName, 1)); break;
            case CollectionKind::Reports: KX_CALL(com::call(doCmd.get(), u"OpenReport"_s, ObjectName, 1)); break;
            case CollectionKind::Modules: KX_CALL(com::call(doCmd.get(), u"OpenModule"_s, ObjectName)); break;
            case CollectionKind::DataAccessPages:
                try {
                    com::call(doCmd.get(), u"OpenDataAccessPage"_s, ObjectName, 1);
                } catch (const com::Error& e) {
                    if (errorNumber(e) == 2501)
                        driverkit::raiseRefusal(u"Couldn't open data access page. The corresponding HTML file may "
                                                "have been moved, renamed, or deleted."_s);
                    driverkit::raiseRefusal(zkhandler::StripProgramContext(e.description()));
                }
                break;
            default: break;
            }
            app = nullptr;
        });
    }

private:
    Project& project()
    {
        if (!m_project) zkhandler::RaiseInvalidState();
        return *m_project;
    }

    QString enumerate();
    com::ComPtr<com::IDispatch> makeObject(const QString& objectName);

    com::ComPtr<_Project> m_projectI;
    Project* m_project = nullptr;
};

template <CollectionKind K>
QString CollectionOf<K>::enumerate()
{
    Project& p = project();
    const KindFacts& facts = factsOf(K);
    QString text;
    const bool database = p.ProjectType() == kProjectTypeDatabase;

    if constexpr (K == CollectionKind::Tables || K == CollectionKind::Queries || K == CollectionKind::Relationships ||
                  K == CollectionKind::ImportSpecs) {
        if (!database) return text;
        const auto db = KX_CALL(p.Database());
        if (!db) return text;
        if constexpr (K == CollectionKind::Tables) {
            const auto defs = KX_CALL(member(db.get(), u"TableDefs"_s));
            KX_CALL(com::call(defs.get(), u"Refresh"_s));
            // Access 97 reads the documents without refreshing them.
            const auto documents = KX_CALL(documentsOf(db.get(), u"Tables"_s, !k97));
            const int32_t n = KX_CALL(count(defs.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto def = KX_CALL(item(defs.get(), com::Variant::i4(i)));
                const QString name = vb::CStr(KX_CALL(value(def.get(), u"Name"_s)));
                if (name.left(4).compare(u"MSys"_s, Qt::CaseInsensitive) == 0 ||
                    name.left(7).compare(u"~TMPCLP"_s, Qt::CaseInsensitive) == 0)
                    continue;
                const QString connect = vb::CStr(KX_CALL(value(def.get(), u"Connect"_s)));
                bool reconstitutable = false;
                const int bitmap = tableBitmap(connect, reconstitutable);
                const auto document = KX_CALL(item(documents.get(), name));
                QString stamp = dateStamp(document.get());
                if (!connect.isEmpty()) stamp += p.ExcludeLinkedTableFields() ? u"0"_s : u"1"_s;
                const auto [readable, updatable] = KX_CALL(rightsOf(p, facts, document.get(), db.get()));
                appendLine(text, name, bitmap, stamp, readable, updatable, false, reconstitutable);
            }
        } else if constexpr (K == CollectionKind::Queries) {
            const auto defs = KX_CALL(member(db.get(), u"QueryDefs"_s));
            KX_CALL(com::call(defs.get(), u"Refresh"_s));
            const auto documents = KX_CALL(documentsOf(db.get(), u"Tables"_s, !k97));
            const int32_t n = KX_CALL(count(defs.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto def = KX_CALL(item(defs.get(), com::Variant::i4(i)));
                const QString name = vb::CStr(KX_CALL(value(def.get(), u"Name"_s)));
                if (name.left(4).compare(u"~sq_"_s, Qt::CaseInsensitive) == 0 ||
                    name.left(7).compare(u"~TMPCLP"_s, Qt::CaseInsensitive) == 0)
                    continue;
                const int bitmap = queryBitmap(vb::CLng(KX_CALL(value(def.get(), u"Type"_s))));
                const auto document = KX_CALL(item(documents.get(), name));
                const QString stamp = dateStamp(document.get()) + (p.ExcludeQueryFields() ? u"0"_s : u"1"_s);
                const auto [readable, updatable] = KX_CALL(rightsOf(p, facts, document.get(), def.get()));
                appendLine(text, name, bitmap, stamp, readable, updatable, false, false);
            }
        } else if constexpr (K == CollectionKind::Relationships) {
            const auto relations = KX_CALL(member(db.get(), u"Relations"_s));
            KX_CALL(com::call(relations.get(), u"Refresh"_s));
            const auto tables = KX_CALL(documentsOf(db.get(), u"Tables"_s, true));
            const auto documents = KX_CALL(documentsOf(db.get(), u"Relationships"_s, !k97));
            const int32_t n = KX_CALL(count(relations.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto relation = KX_CALL(item(relations.get(), com::Variant::i4(i)));
                const QString name = vb::CStr(KX_CALL(value(relation.get(), u"Name"_s)));
                if (name.left(7).compare(u"~TMPCLP"_s, Qt::CaseInsensitive) == 0) continue;
                if (vb::CLng(KX_CALL(value(relation.get(), u"Attributes"_s))) & 4) continue;
                if (zkwin32::IsGuidString(name)) continue;
                const auto document = KX_CALL(item(documents.get(), name));
                const QString table = vb::CStr(KX_CALL(value(relation.get(), u"Table"_s)));
                const QString foreign = vb::CStr(KX_CALL(value(relation.get(), u"ForeignTable"_s)));
                const QString stamp = dateStamp(document.get()) + u'.' +
                                      dateStamp(KX_CALL(item(tables.get(), table)).get()) + u'.' +
                                      dateStamp(KX_CALL(item(tables.get(), foreign)).get());
                const auto [readable, updatable] = KX_CALL(rightsOf(p, facts, document.get(), db.get()));
                appendLine(text, name, 17, stamp, readable, updatable, false, false);
            }
        } else {
            const auto documents = KX_CALL(documentsOf(db.get(), u"Tables"_s, false));
            com::ComPtr<com::IDispatch> specs, columns;
            try {
                specs = item(documents.get(), u"MSysIMEXSpecs"_s);
                columns = item(documents.get(), u"MSysIMEXColumns"_s);
            } catch (const com::Error&) {
                return QString();
            }
            if (!specs || !columns) return QString();
            KX_CALL(com::putProperty(specs.get(), u"UserName"_s, p.DatabaseUser()));
            KX_CALL(com::putProperty(columns.get(), u"UserName"_s, p.DatabaseUser()));
            const int32_t permissions = vb::CLng(KX_CALL(value(specs.get(), u"AllPermissions"_s))) &
                                        vb::CLng(KX_CALL(value(columns.get(), u"AllPermissions"_s)));
            const bool readable = (permissions & 20) == 20;
            const bool updatable = (permissions & 64) && KX_CALL(p.IsUpdatable());
            com::ComPtr<com::IDispatch> rs;
            try {
                rs = object(com::call(db.get(), u"OpenRecordset"_s,
                                      u"SELECT SpecName FROM MSysIMEXSpecs ORDER BY SpecName"_s, 2));
            } catch (const com::Error&) {
                return QString();
            }
            while (!vb::CBool(KX_CALL(value(rs.get(), u"EOF"_s)))) {
                const auto fields = KX_CALL(member(rs.get(), u"Fields"_s));
                const QString name = vb::CStr(KX_CALL(value(item(fields.get(), u"SpecName"_s).get(), u"Value"_s)));
                appendLine(text, name, 3, QString(), readable, updatable, false, false);
                KX_CALL(com::call(rs.get(), u"MoveNext"_s));
            }
            KX_CALL(com::call(rs.get(), u"Close"_s));
        }
        return text;
    } else if constexpr (K == CollectionKind::CommandBars) {
        bool list = false;
        const int32_t type = p.ProjectType();
        if (type == kProjectTypeProject) {
            list = true;
        } else if (type == kProjectTypeDatabase) {
            if (const auto db = KX_CALL(p.Database()))
                list = KX_CALL(count(documentsOf(db.get(), u"Forms"_s, false).get())) >= 1;
        } else {
            zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(type));
        }
        if (!list) return text;
        const auto app = KX_CALL(p.AccessApp());
        if (!app) return text;
        const auto bars = KX_CALL(member(app.get(), u"CommandBars"_s));
        bool updatable = KX_CALL(p.IsUpdatable());
        if (updatable && type == kProjectTypeDatabase) {
            const int32_t status = sccStatus(KX_CALL(p.Database()).get());
            if (status != 0 && !(status & 2)) updatable = false;
        }
        const int32_t n = KX_CALL(count(bars.get()));
        for (int32_t i = 1; i <= n; ++i) {
            const auto bar = KX_CALL(item(bars.get(), com::Variant::i4(i)));
            if (vb::CBool(KX_CALL(value(bar.get(), u"BuiltIn"_s)))) continue;
            const int32_t barType = vb::CLng(KX_CALL(value(bar.get(), u"Type"_s)));
            const int bitmap = barType == 0 ? 25 : barType == 1 ? 5 : barType == 2 ? 19 : 0;
            appendLine(text, vb::CStr(KX_CALL(value(bar.get(), u"Name"_s))), bitmap, QString(), true, updatable, true,
                       false);
        }
        return text;
    } else {
        if (database) {
            com::ComPtr<com::IDispatch> db, documents;
            for (bool retried = false;;) {
                // Access 97: listing reports lets Access go first.
                if (k97 && K == CollectionKind::Reports) KX_CALL(p.CloseAccessApp());
                db = KX_CALL(p.Database());
                if (!db) return text;
                documents = KX_CALL(documentsOf(db.get(), QString::fromUtf16(facts.container), false));
                if constexpr (!k97) {
                    KX_CALL(com::call(documents.get(), u"Refresh"_s));
                    break;
                }
                try {
                    com::call(documents.get(), u"Refresh"_s);
                    break;
                } catch (const com::Error&) {
                    // Access 97: once more on a fresh database and Access; a
                    // second failure lists the documents as they stand.
                    if (retried) break;
                }
                documents = nullptr;
                db = nullptr;
                KX_CALL(p.CloseDatabase());
                KX_CALL(p.CloseAccessApp());
                retried = true;
            }
            const int32_t n = KX_CALL(count(documents.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto document = KX_CALL(item(documents.get(), com::Variant::i4(i)));
                const QString name = vb::CStr(KX_CALL(value(document.get(), u"Name"_s)));
                // A page's source-control status is the database's.
                com::IDispatch* status = K == CollectionKind::DataAccessPages ? db.get() : document.get();
                const auto [readable, updatable] = KX_CALL(rightsOf(p, facts, document.get(), status));
                // Access 97 stamps each document with its LastUpdated.
                appendLine(text, name, facts.bitmap, k97 ? dateStamp(document.get()) : QString(), readable, updatable,
                           true, false);
            }
        } else {
            const auto app = KX_CALL(p.AccessApp());
            if (!app) return text;
            const auto current = KX_CALL(member(app.get(), u"CurrentProject"_s));
            const auto items = KX_CALL(member(current.get(), QString::fromUtf16(facts.accessList)));
            const int32_t n = KX_CALL(count(items.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto entry = KX_CALL(item(items.get(), com::Variant::i4(i)));
                appendLine(text, vb::CStr(KX_CALL(value(entry.get(), u"Name"_s))), facts.bitmap, QString(), true,
                           true, true, false);
            }
        }
        return text;
    }
}

template <CollectionKind K>
com::ComPtr<com::IDispatch> CollectionOf<K>::makeObject(const QString& objectName)
{
    Project& p = project();
    com::IDispatch* self = static_cast<_Project*>(&p);
    switch (K) {
    case CollectionKind::Tables:
        return createDaoWrapper(DaoKind::Table, self, p.Workspace().get(), p.Database().get(), objectName,
                                p.ExcludeLinkedTableFields());
    case CollectionKind::Queries:
        return createDaoWrapper(DaoKind::Query, self, nullptr, p.Database().get(), objectName, p.ExcludeQueryFields());
    case CollectionKind::Relationships:
        return createDaoWrapper(DaoKind::Relationship, self, nullptr, p.Database().get(), objectName, false);
    case CollectionKind::ImportSpecs:
        return createDaoWrapper(DaoKind::ImportSpec, self, p.Workspace().get(), p.Database().get(), objectName, false);
    case CollectionKind::Forms: return p.GetForm(objectName);
    case CollectionKind::Reports: return p.GetReport(objectName);
    case CollectionKind::DataAccessPages: return p.GetDataAccessPage(objectName);
    case CollectionKind::Macros: return p.GetMacro(objectName);
    case CollectionKind::Modules: return p.GetModule(objectName);
    case CollectionKind::CommandBars: return p.GetCommandBar(objectName);
    }
    return nullptr;
}

template <CollectionKind K>
com::ComPtr<com::IDispatch> make(Project* parent)
{
    const auto c = com::make<CollectionOf<K>>();
    c->initialize(parent);
    return com::ComPtr<com::IDispatch>(static_cast<_CollectionOf<K>*>(c.get()));
}

template <CollectionKind K>
void addType(driverkit::LibraryBuilder& b)
{
    b.dualClass(CollectionOf<K>::dispatchTable(), QString::fromUtf16(factsOf(K).name), CollectionOf<K>::classId(),
                false, {u"ICollection"_s});
}

}  // namespace

QString dateStamp(com::IDispatch* document)
{
    const com::Variant v = value(document, u"LastUpdated"_s);
    QString out;
    com::text::formatDateTime(v.deref().converted(com::VT_DATE).dateVal(), u"yyyymmddhhnnss"_s, out);
    return out;
}

com::ComPtr<com::IDispatch> makeCollection(const QString& name, Project* parent)
{
    using K = CollectionKind;
    if (name == u"Tables"_s) return make<K::Tables>(parent);
    if (name == u"Queries"_s) return make<K::Queries>(parent);
    if (name == u"Relationships"_s) return make<K::Relationships>(parent);
    if (name == u"ImportSpecs"_s) return make<K::ImportSpecs>(parent);
    if (name == u"Forms"_s) return make<K::Forms>(parent);
    if (name == u"Reports"_s) return make<K::Reports>(parent);
    if (name == u"DataAccessPages"_s && !k97) return make<K::DataAccessPages>(parent);
    if (name == u"Macros"_s) return make<K::Macros>(parent);
    if (name == u"Modules"_s) return make<K::Modules>(parent);
    if (name == u"CommandBars"_s) return make<K::CommandBars>(parent);
    zkhandler::RaiseInvalidCaseSelector(com::Variant(name));
}

void addCollectionTypes(driverkit::LibraryBuilder& b)
{
    using K = CollectionKind;
    addType<K::Tables>(b);
    addType<K::Queries>(b);
    addType<K::Relationships>(b);
    addType<K::ImportSpecs>(b);
    addType<K::Forms>(b);
    addType<K::Reports>(b);
    if constexpr (!k97) addType<K::DataAccessPages>(b);
    addType<K::Macros>(b);
    addType<K::Modules>(b);
    addType<K::CommandBars>(b);
}

}  // namespace kxac90
