#include "Publication.h"

#include "Article.h"
#include "Articles.h"
#include "Build.h"
#include "Library.h"
#include "Project.h"
#include "CatalogValues.h"
#include "TablePartList.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Publication::iid()
{
    static const com::IID id = guidOf(kBuild.publication.iid);
    return id;
}

const com::CLSID& Publication::classId()
{
    static const com::CLSID id = guidOf(kBuild.publication.clsid);
    return id;
}

const com::InterfaceTable<_Publication>& Publication::dispatchTable()
{
    static const auto table = [] {
        using P = _Publication;
        com::InterfaceTable<P> t(u"_Publication"_s);
        t.library(&typeLibrary);
        t.method(u"TearDown"_s, 0x60030000, &P::TearDown);
        t.propget(u"Active"_s, 0x68030000, &P::getActive);
        t.propput(u"Active"_s, 0x68030000, &P::putActive);
        // The 6.5 build has six of the properties.
        if constexpr (!k65) {
            t.propget(u"AllowAnonymous"_s, 0x68030001, &P::getAllowAnonymous);
            t.propput(u"AllowAnonymous"_s, 0x68030001, &P::putAllowAnonymous);
            t.propget(u"AllowPull"_s, 0x68030002, &P::getAllowPull);
            t.propput(u"AllowPull"_s, 0x68030002, &P::putAllowPull);
            t.propget(u"AllowPush"_s, 0x68030003, &P::getAllowPush);
            t.propput(u"AllowPush"_s, 0x68030003, &P::putAllowPush);
        }
        t.propget(u"Articles"_s, 0x68030004, &P::Articles);
        t.propget(u"Description"_s, 0x68030005, &P::getDescription);
        t.propput(u"Description"_s, 0x68030005, &P::putDescription);
        if constexpr (!k65) {
            t.propget(u"EnabledForInternet"_s, 0x68030006, &P::getEnabledForInternet);
            t.propput(u"EnabledForInternet"_s, 0x68030006, &P::putEnabledForInternet);
            t.propget(u"ImmediateSync"_s, 0x68030007, &P::getImmediateSync);
            t.propput(u"ImmediateSync"_s, 0x68030007, &P::putImmediateSync);
            t.propget(u"IndependentAgent"_s, 0x68030008, &P::getIndependentAgent);
            t.propput(u"IndependentAgent"_s, 0x68030008, &P::putIndependentAgent);
        }
        t.propget(u"Name"_s, 0x68030009, &P::getName);
        t.propget(u"PublicationType"_s, 0x6803000a, &P::PublicationType);
        if constexpr (!k65) {
            t.propget(u"Retention"_s, 0x6803000b, &P::getRetention);
            t.propput(u"Retention"_s, 0x6803000b, &P::putRetention);
        }
        t.propget(u"SnapshotFormat"_s, 0x6803000c, &P::getSnapshotFormat);
        t.propput(u"SnapshotFormat"_s, 0x6803000c, &P::putSnapshotFormat);
        return t;
    }();
    return table;
}

void Publication::Initialize(Project* project, int32_t pubId, const QString& name, PublicationTypeConstants type)
{
    zkhandler::guard(u"Publication", u"Initialize", [&] {
        m_project = com::ComPtr<Project>(project);
        m_id = pubId;
        m_name = name;
        m_type = type;
        const auto articles = com::make<kxsq70::Articles>();
        m_articles = com::ComPtr<_Articles>(static_cast<_Articles*>(articles.get()));
        try {
            KX_CALL(articles->Initialize(this));
        } catch (const com::Error&) {
            // The caller drops a publication that failed here without
            // Dispose: the ring is broken now or it would never die.
            TearDown();
            throw;
        }
    });
}

com::ComPtr<Project> Publication::Parent()
{
    if (!m_project) throw com::vbError(91);
    return m_project;
}

void Publication::TearDown()
{
    zkhandler::guard(u"Publication", u"TearDown", [&] {
        m_project = nullptr;
        if (const auto articles = std::exchange(m_articles, nullptr))
            KX_CALL(static_cast<kxsq70::Articles*>(articles.get())->TearDown());
    });
}

QString Publication::readText(const QString& column)
{
    return textValue(select(column).get(), 1, 1);
}

int32_t Publication::readNumber(const QString& column)
{
    return numberValue(select(column).get(), 1, 1);
}

com::ComPtr<kxlib::IODBCResultSet> Publication::select(const QString& column)
{
    return TablePartSql::query(Parent().get(), {u"SELECT "_s + column, u"FROM syspublications"_s,
                                                u"WHERE pubid="_s + QString::number(m_id)});
}

void Publication::change(const QString& property, const QString& valueText)
{
    TablePartSql::execute(Parent().get(), {u"EXEC sp_changepublication '"_s + TablePartSql::quoted(m_name) +
                                           u"', '"_s + property + u"', "_s + valueText});
}

namespace {

QString digit(bool value) { return value ? u"1"_s : u"0"_s; }

}  // namespace

bool Publication::readFlag(const char16_t* member, const char16_t* column)
{
    return zkhandler::guard(u"Publication", QStringView(member),
                            [&] { return readNumber(QString::fromUtf16(column)) != 0; });
}

void Publication::changeFlag(const char16_t* member, const char16_t* column, bool value)
{
    zkhandler::guard(u"Publication", QStringView(member), [&] { change(QString::fromUtf16(column), digit(value)); });
}

bool Publication::getActive() { return readFlag(u"Active", u"status"); }
void Publication::putActive(bool value) { changeFlag(u"Active", u"status", value); }
bool Publication::getAllowAnonymous() { return readFlag(u"AllowAnonymous", u"allow_anonymous"); }
void Publication::putAllowAnonymous(bool value) { changeFlag(u"AllowAnonymous", u"allow_anonymous", value); }
bool Publication::getAllowPull() { return readFlag(u"AllowPull", u"allow_pull"); }
void Publication::putAllowPull(bool value) { changeFlag(u"AllowPull", u"allow_pull", value); }
bool Publication::getAllowPush() { return readFlag(u"AllowPush", u"allow_push"); }
void Publication::putAllowPush(bool value) { changeFlag(u"AllowPush", u"allow_push", value); }
bool Publication::getEnabledForInternet() { return readFlag(u"EnabledForInternet", u"enabled_for_internet"); }
void Publication::putEnabledForInternet(bool value) { changeFlag(u"EnabledForInternet", u"enabled_for_internet", value); }
bool Publication::getImmediateSync() { return readFlag(u"ImmediateSync", u"immediate_sync"); }
void Publication::putImmediateSync(bool value) { changeFlag(u"ImmediateSync", u"immediate_sync", value); }
bool Publication::getIndependentAgent() { return readFlag(u"IndependentAgent", u"independent_agent"); }
void Publication::putIndependentAgent(bool value) { changeFlag(u"IndependentAgent", u"independent_agent", value); }

com::ComPtr<_Articles> Publication::Articles() { return m_articles; }

QString Publication::getDescription()
{
    return zkhandler::guard(u"Publication", u"Description", [&] { return readText(u"description"_s); });
}

void Publication::putDescription(const QString& value)
{
    zkhandler::guard(u"Publication", u"Description",
                     [&] { change(u"description"_s, u'\'' + TablePartSql::quoted(value) + u'\''); });
}

QString Publication::getName()
{
    return zkhandler::guard(u"Publication", u"Name", [&] { return readText(u"name"_s); });
}

PublicationTypeConstants Publication::PublicationType() { return m_type; }

int32_t Publication::getRetention()
{
    return zkhandler::guard(u"Publication", u"Retention", [&] { return readNumber(u"retention"_s); });
}

void Publication::putRetention(int32_t value)
{
    zkhandler::guard(u"Publication", u"Retention", [&] { change(u"retention"_s, QString::number(value)); });
}

SnapshotFormatConstants Publication::getSnapshotFormat()
{
    return zkhandler::guard(u"Publication", u"SnapshotFormat", [&] {
        // Returned as stored: a number other than 0 or 1 stays what it is.
        return SnapshotFormatConstants(readNumber(u"sync_method"_s));
    });
}

void Publication::putSnapshotFormat(SnapshotFormatConstants value)
{
    zkhandler::guard(u"Publication", u"SnapshotFormat", [&] {
        const QString word = snapshotFormatWord(value);
        change(u"sync_method"_s, u'\'' + word + u'\'');
    });
}

QString Publication::Name()
{
    // The 6.5 build names a publication by the name it was found under, as
    // stored; the 7 build reads it again and delimits it.
    return zkhandler::guard(u"Publication", u"IObject_Name", [&] {
        if constexpr (k65) return m_name;
        return Utility::QuoteName(readText(u"name"_s));
    });
}

void Publication::Dispose()
{
    zkhandler::guard(u"Publication", u"IObject_Dispose", [&] { KX_CALL(TearDown()); });
}

void addPublicationTypes(driverkit::LibraryBuilder& b)
{
    addArticleTypes(b);
    addArticlesTypes(b);
    b.dualClass(Publication::dispatchTable(), u"Publication"_s, Publication::classId(), true, {u"IObject"_s});
}

}  // namespace kxsq70
