#include "MergeArticle.h"

#include "Build.h"
#include "Library.h"
#include "MergePublication.h"
#include "Project.h"
#include "TablePartList.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _MergeArticle::iid()
{
    static const com::IID id = guidOf(kBuild.mergeArticle.iid);
    return id;
}

const com::CLSID& MergeArticle::classId()
{
    static const com::CLSID id = guidOf(kBuild.mergeArticle.clsid);
    return id;
}

const com::InterfaceDescription& MergeArticle::dispatchTable()
{
    using I = _MergeArticle;
    static const auto table = [] {
        com::InterfaceTable<I> t(u"_MergeArticle"_s);
        t.library(&typeLibrary);
        t.propget(u"CreationScriptPath"_s, 0x68030000, &I::CreationScriptPath);
        t.propput(u"CreationScriptPath"_s, 0x68030000, &I::putCreationScriptPath);
        t.propget(u"Description"_s, 0x68030001, &I::Description);
        t.propput(u"Description"_s, 0x68030001, &I::putDescription);
        t.propget(u"Name"_s, 0x68030002, &I::Name);
        t.propget(u"PreCreationCommand"_s, 0x68030003, &I::PreCreationCommand);
        t.propput(u"PreCreationCommand"_s, 0x68030003, &I::putPreCreationCommand);
        t.propget(u"SourceObjectName"_s, 0x68030004, &I::SourceObjectName);
        t.propget(u"SourceObjectOwner"_s, 0x68030005, &I::SourceObjectOwner);
        t.propget(u"SubsetFilters"_s, 0x68030006, &I::SubsetFilters);
        return t;
    }();
    return table;
}

MergeArticle::~MergeArticle() = default;

void MergeArticle::Initialize(MergePublication* publication, const QString& name)
{
    zkhandler::guard(u"MergeArticle", u"Initialize", [&] {
        m_publication = com::ComPtr<MergePublication>(publication);
        m_name = name;
        try {
            m_filters = com::make<MergeSubsetFilters>();
            KX_CALL(m_filters->Initialize(this));
        } catch (const com::Error&) {
            // Dropped without TearDown by the list: let go of what holds
            // this article now.
            TearDown();
            throw;
        }
    });
}

void MergeArticle::TearDown()
{
    zkhandler::guard(u"MergeArticle", u"TearDown", [&] {
        m_publication = nullptr;
        if (const auto filters = std::move(m_filters)) KX_CALL(filters->TearDown());
    });
}

com::ComPtr<MergePublication> MergeArticle::Parent() const { return m_publication; }

MergePublication& MergeArticle::publication() const
{
    if (!m_publication) throw com::vbError(91);
    return *m_publication;
}

com::Variant MergeArticle::read(const QStringList& selectAndFrom, const QString& qualifier)
{
    MergePublication& pub = publication();
    const auto rows = TablePartSql::query(pub.Parent().get(),
                                          selectAndFrom + QStringList{u"WHERE "_s + qualifier + u"pubid="_s
                                                                          + mergeLiteral(pub.ID()),
                                                                      u"AND "_s + qualifier + u"name="_s
                                                                          + mergeLiteral(m_name)});
    return KX_CALL(rows->Value(1, 1));
}

QString MergeArticle::readText(QStringView member, const QString& column)
{
    return zkhandler::guard(u"MergeArticle", member, [&] {
        return mergeText(read({u"SELECT "_s + column, u"FROM sysmergearticles"_s}, QString()));
    });
}

void MergeArticle::send(const QString& property, const QString& value)
{
    MergePublication& pub = publication();
    const QString publicationName = KX_CALL(pub.getName());
    TablePartSql::execute(pub.Parent().get(), {u"EXEC sp_changemergearticle "_s + mergeLiteral(publicationName)
                                                   + u", "_s + mergeLiteral(m_name) + u", "_s
                                                   + mergeLiteral(property) + u", "_s + value});
}

void MergeArticle::change(QStringView member, const QString& property, const QString& value)
{
    zkhandler::guard(u"MergeArticle", member, [&] { send(property, value); });
}

QString MergeArticle::CreationScriptPath() { return readText(u"CreationScriptPath", u"creation_script"_s); }
void MergeArticle::putCreationScriptPath(const QString& value)
{
    change(u"CreationScriptPath", u"creation_script"_s, mergeLiteral(value));
}

QString MergeArticle::Description() { return readText(u"Description", u"description"_s); }
void MergeArticle::putDescription(const QString& value)
{
    change(u"Description", u"description"_s, mergeLiteral(value));
}

QString MergeArticle::Name()
{
    return zkhandler::guard(u"MergeArticle", u"Name", [&] { return m_name; });
}

PreCreationCommandConstants MergeArticle::PreCreationCommand()
{
    return zkhandler::guard(u"MergeArticle", u"PreCreationCommand", [&] {
        return static_cast<PreCreationCommandConstants>(
            com::vb::CLng(read({u"SELECT pre_creation_command"_s, u"FROM sysmergearticles"_s}, QString())));
    });
}

void MergeArticle::putPreCreationCommand(PreCreationCommandConstants value)
{
    zkhandler::guard(u"MergeArticle", u"PreCreationCommand", [&] {
        // The word first: a value outside the enumeration sends nothing.
        const QString word = preCreationCommandWord(value);
        send(u"pre_creation_command"_s, mergeLiteral(word));
    });
}

QString MergeArticle::SourceObjectName()
{
    return zkhandler::guard(u"MergeArticle", u"SourceObjectName", [&] {
        return mergeText(read({u"SELECT sysobjects.name"_s,
                               u"FROM sysmergearticles INNER JOIN sysobjects ON sysmergearticles.objid=sysobjects.id"_s},
                              u"sysmergearticles."_s));
    });
}

QString MergeArticle::SourceObjectOwner()
{
    return zkhandler::guard(u"MergeArticle", u"SourceObjectOwner", [&] {
        return mergeText(
            read({u"SELECT sysusers.name"_s,
                  u"FROM (sysmergearticles INNER JOIN sysobjects ON sysmergearticles.objid=sysobjects.id)"_s,
                  u"INNER JOIN sysusers ON sysobjects.uid=sysusers.uid"_s},
                 u"sysmergearticles."_s));
    });
}

com::ComPtr<_MergeSubsetFilters> MergeArticle::SubsetFilters()
{
    return zkhandler::guard(u"MergeArticle", u"SubsetFilters",
                            [&] { return com::ComPtr<_MergeSubsetFilters>(m_filters.get()); });
}

}  // namespace kxsq70
