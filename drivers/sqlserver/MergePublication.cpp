/*
 * Maps the properties of a merge publication onto T-SQL statements and owns its list of articles.
 * Gets pass through read, which finds the row by pubid; lets pass through send, which addresses
 * the publication by the name stored at Initialize. Both reach the server through project(), so
 * clearing m_project in TearDown is what shuts them off with error 91. The text helpers and the
 * type registration at the end serve the other merge classes as well.
 */
#include "MergePublication.h"

#include "Build.h"
#include "Library.h"
#include "Project.h"
#include "TablePartList.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

// The reference is resolved first so that a Null behind it is noticed before CStr, which in VB
// refuses Null. Callers cannot tell a NULL column from an empty one.
QString mergeText(const com::Variant& value)
{
    const com::Variant v = value.deref();
    if (v.isNull() || v.isEmpty()) return {};
    return com::vb::CStr(v);
}

// The outer quotes are added here and quoted() doubles the inner ones: O'Neil becomes 'O''Neil'.
// Text that already went through quoted() must not be passed in, or its quotes double again.
QString mergeLiteral(const QString& text) { return u'\'' + TablePartSql::quoted(text) + u'\''; }

const com::IID& _MergePublication::iid()
{
    static const com::IID id = guidOf(kBuild.mergePublication.iid);
    return id;
}

const com::CLSID& MergePublication::classId()
{
    static const com::CLSID id = guidOf(kBuild.mergePublication.clsid);
    return id;
}

const com::InterfaceDescription& MergePublication::dispatchTable()
{
    using I = _MergePublication;
    static const auto table = [] {
        com::InterfaceTable<I> t(u"_MergePublication"_s);
        t.library(&typeLibrary);
        t.method(u"TearDown"_s, 0x60030000, &I::TearDown);
        t.propget(u"Active"_s, 0x68030000, &I::Active);
        t.propput(u"Active"_s, 0x68030000, &I::putActive);
        t.propget(u"AllowAnonymous"_s, 0x68030001, &I::AllowAnonymous);
        t.propput(u"AllowAnonymous"_s, 0x68030001, &I::putAllowAnonymous);
        t.propget(u"AllowPull"_s, 0x68030002, &I::AllowPull);
        t.propput(u"AllowPull"_s, 0x68030002, &I::putAllowPull);
        t.propget(u"AllowPush"_s, 0x68030003, &I::AllowPush);
        t.propput(u"AllowPush"_s, 0x68030003, &I::putAllowPush);
        t.propget(u"Articles"_s, 0x68030004, &I::Articles);
        t.propget(u"CentralizedConflicts"_s, 0x68030005, &I::CentralizedConflicts);
        t.propput(u"CentralizedConflicts"_s, 0x68030005, &I::putCentralizedConflicts);
        t.propget(u"Description"_s, 0x68030006, &I::Description);
        t.propput(u"Description"_s, 0x68030006, &I::putDescription);
        t.propget(u"DynamicFilters"_s, 0x68030007, &I::DynamicFilters);
        t.propget(u"EnabledForInternet"_s, 0x68030008, &I::EnabledForInternet);
        t.propput(u"EnabledForInternet"_s, 0x68030008, &I::putEnabledForInternet);
        // Bound to getName, not Name: automation callers get the plain server name, while Name
        // belongs to IObject and answers the quoted form.
        t.propget(u"Name"_s, 0x68030009, &I::getName);
        t.propget(u"PublicationType"_s, 0x6803000a, &I::PublicationType);
        t.propget(u"Retention"_s, 0x6803000b, &I::Retention);
        t.propput(u"Retention"_s, 0x6803000b, &I::putRetention);
        t.propget(u"SnapshotFormat"_s, 0x6803000c, &I::SnapshotFormat);
        t.propput(u"SnapshotFormat"_s, 0x6803000c, &I::putSnapshotFormat);
        return t;
    }();
    return table;
}

MergePublication::~MergePublication() = default;

com::ComPtr<MergePublication> makeMergePublication() { return com::make<MergePublication>(); }

void MergePublication::Initialize(Project* project, const QString& id, const QString& name)
{
    zkhandler::guard(u"MergePublication", u"Initialize", [&] {
        // All three values must be in place before the articles load, because
        // MergeArticles::Initialize queries through Parent() and ID() of this object.
        m_project = com::ComPtr<Project>(project);
        m_id = id;
        m_name = name;
        try {
            m_articles = com::make<MergeArticles>();
            KX_CALL(m_articles->Initialize(this));
        } catch (const com::Error&) {
            // The caller drops a publication that failed here without
            // Dispose: the articles made so far let it go now, or they and
            // the publication would keep each other alive.
            TearDown();
            throw;
        }
    });
}

com::ComPtr<Project> MergePublication::Parent() const { return m_project; }

// Guards every statement of this class: with no project, before Initialize or after TearDown, it
// raises 91 and nothing is sent.
Project& MergePublication::project() const
{
    if (!m_project) throw com::vbError(91);
    return *m_project;
}

// The column goes into the select as it stands, so callers pass fixed column names, never outside
// text. Finding the row by pubid keeps gets working when the publication's name changes on the
// server.
com::Variant MergePublication::read(const QString& column)
{
    const auto rows = TablePartSql::query(&project(), {u"SELECT "_s + column, u"FROM sysmergepublications"_s,
                                                       u"WHERE pubid="_s + mergeLiteral(m_id)});
    return KX_CALL(rows->Value(1, 1));
}

// The value is spliced in unquoted, so text has to come through mergeLiteral first while numbers
// go bare. For a publication stored as Sales, putRetention(14) sends EXEC
// sp_changemergepublication 'Sales', 'retention', 14.
void MergePublication::send(const QString& property, const QString& value)
{
    TablePartSql::execute(&project(), {u"EXEC sp_changemergepublication "_s + mergeLiteral(m_name) + u", "_s
                                       + mergeLiteral(property) + u", "_s + value});
}

// Any nonzero number counts as true, not just 1. The member text is what a promoted error names,
// so the get and the let of a property pass the same one.
bool MergePublication::readFlag(QStringView member, const QString& column)
{
    return zkhandler::guard(u"MergePublication", member, [&] { return com::vb::CLng(read(column)) != 0; });
}

void MergePublication::putFlag(QStringView member, const QString& property, bool value)
{
    zkhandler::guard(u"MergePublication", member, [&] { send(property, value ? u"1"_s : u"0"_s); });
}

void MergePublication::TearDown()
{
    zkhandler::guard(u"MergePublication", u"TearDown", [&] {
        // The project goes first, so server access is already refused while the articles are torn
        // down. The list is moved to a local, which keeps it alive during its own TearDown and
        // makes a repeated call, such as Dispose after TearDown, do nothing.
        m_project = nullptr;
        if (m_articles) {
            const auto articles = std::move(m_articles);
            KX_CALL(articles->TearDown());
        }
    });
}

bool MergePublication::Active() { return readFlag(u"Active", u"status"_s); }
void MergePublication::putActive(bool value) { putFlag(u"Active", u"status"_s, value); }
bool MergePublication::AllowAnonymous() { return readFlag(u"AllowAnonymous", u"allow_anonymous"_s); }
void MergePublication::putAllowAnonymous(bool value)
{
    putFlag(u"AllowAnonymous", u"allow_anonymous"_s, value);
}
bool MergePublication::AllowPull() { return readFlag(u"AllowPull", u"allow_pull"_s); }
void MergePublication::putAllowPull(bool value) { putFlag(u"AllowPull", u"allow_pull"_s, value); }
bool MergePublication::AllowPush() { return readFlag(u"AllowPush", u"allow_push"_s); }
void MergePublication::putAllowPush(bool value) { putFlag(u"AllowPush", u"allow_push"_s, value); }

com::ComPtr<_MergeArticles> MergePublication::Articles()
{
    return zkhandler::guard(u"MergePublication", u"Articles",
                            [&] { return com::ComPtr<_MergeArticles>(m_articles.get()); });
}

bool MergePublication::CentralizedConflicts()
{
    return readFlag(u"CentralizedConflicts", u"centralized_conflicts"_s);
}
void MergePublication::putCentralizedConflicts(bool value)
{
    putFlag(u"CentralizedConflicts", u"centralized_conflicts"_s, value);
}

QString MergePublication::Description()
{
    return zkhandler::guard(u"MergePublication", u"Description",
                            [&] { return mergeText(read(u"description"_s)); });
}
void MergePublication::putDescription(const QString& value)
{
    zkhandler::guard(u"MergePublication", u"Description", [&] { send(u"description"_s, mergeLiteral(value)); });
}

bool MergePublication::DynamicFilters() { return readFlag(u"DynamicFilters", u"dynamic_filters"_s); }
bool MergePublication::EnabledForInternet() { return readFlag(u"EnabledForInternet", u"enabled_for_internet"_s); }
void MergePublication::putEnabledForInternet(bool value)
{
    putFlag(u"EnabledForInternet", u"enabled_for_internet"_s, value);
}

// Asks the server each time and leaves m_name alone, so after a rename elsewhere this answer and
// the name used by the lets differ.
QString MergePublication::getName()
{
    return zkhandler::guard(u"MergePublication", u"Name",
                            [&] { return mergeText(read(u"name"_s)); });
}

// Needs no project, so it still answers after TearDown.
PublicationTypeConstants MergePublication::PublicationType()
{
    return zkhandler::guard(u"MergePublication", u"PublicationType", [&] { return PublicationType_Merge; });
}

int32_t MergePublication::Retention()
{
    return zkhandler::guard(u"MergePublication", u"Retention",
                            [&] { return com::vb::CLng(read(u"retention"_s)); });
}
void MergePublication::putRetention(int32_t value)
{
    zkhandler::guard(u"MergePublication", u"Retention", [&] { send(u"retention"_s, QString::number(value)); });
}

SnapshotFormatConstants MergePublication::SnapshotFormat()
{
    return zkhandler::guard(u"MergePublication", u"SnapshotFormat", [&] {
        return static_cast<SnapshotFormatConstants>(com::vb::CLng(read(u"sync_mode"_s)));
    });
}
// Reading yields a number but writing takes a word. snapshotFormatWord runs before send is
// entered, so a value it refuses raises before any statement is built.
void MergePublication::putSnapshotFormat(SnapshotFormatConstants value)
{
    zkhandler::guard(u"MergePublication", u"SnapshotFormat",
                     [&] { send(u"sync_mode"_s, mergeLiteral(snapshotFormatWord(value))); });
}

// Reports errors as IObject_Name, which tells a failure here from a direct call of the Name
// property.
QString MergePublication::Name()
{
    return zkhandler::guard(u"MergePublication", u"IObject_Name",
                            [&] { return Utility::QuoteName(KX_CALL(getName())); });
}

void MergePublication::Dispose()
{
    zkhandler::guard(u"MergePublication", u"IObject_Dispose", [&] { KX_CALL(TearDown()); });
}

// Registers the enumerations first, then the classes from the innermost outwards, so that each
// interface precedes the one whose members return it. A new merge class needs an entry here to
// appear in the type library.
void addMergeTypes(driverkit::LibraryBuilder& b)
{
    addReplicationConstantTypes(b.builder());
    b.dualClass(MergeSubsetFilter::dispatchTable(), u"MergeSubsetFilter"_s, MergeSubsetFilter::classId(), true);
    b.dualClass(MergeSubsetFilters::dispatchTable(), u"MergeSubsetFilters"_s, MergeSubsetFilters::classId(), true);
    b.dualClass(MergeArticle::dispatchTable(), u"MergeArticle"_s, MergeArticle::classId(), true);
    b.dualClass(MergeArticles::dispatchTable(), u"MergeArticles"_s, MergeArticles::classId(), true);
    b.dualClass(MergePublication::dispatchTable(), u"MergePublication"_s, MergePublication::classId(), true,
                {u"IObject"_s});
}

}  // namespace kxsq70
