#include "Publications.h"

#include "Build.h"
#include "Library.h"
#include "MergePublication.h"
#include "Project.h"
#include "Publication.h"
#include "TablePartList.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;

const QStringList kTransactional{u"SELECT name, repl_freq"_s, u"FROM syspublications"_s};
const QStringList kMerge{u"SELECT name"_s, u"FROM sysmergepublications"_s};

QStringList lookup(bool merge, const QString& name)
{
    return {merge ? u"SELECT pubid"_s : u"SELECT pubid, repl_freq"_s,
            merge ? u"FROM sysmergepublications"_s : u"FROM syspublications"_s,
            u"WHERE name='"_s + TablePartSql::quoted(name) + u'\''};
}

PublicationTypeConstants typeOf(const com::Variant& replFreq)
{
    switch (com::vb::CLng(replFreq)) {
    case 0: return PublicationType_Transactional;
    case 1: return PublicationType_Snapshot;
    default: zkhandler::RaiseInvalidCaseSelector(replFreq);
    }
}

class Publications : public com::DispatchObject<Publications, _Publications, kxdrv::ICollection> {
public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = guidOf(kBuild.publications.clsid);
        return id;
    }
    static const com::InterfaceTable<_Publications>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<_Publications> t(u"_Publications"_s);
            t.library(&typeLibrary);
            return t;
        }();
        return table;
    }

    void initialize(Project* project)
    {
        zkhandler::guard(u"Publications", u"Initialize", [&] { m_project = com::ComPtr<Project>(project); });
    }
    void tearDown()
    {
        zkhandler::guard(u"Publications", u"TearDown", [&] { m_project = nullptr; });
    }

    QString EnumObjects() override
    {
        return zkhandler::guard(u"Publications", u"ICollection_EnumObjects", [&]() -> QString {
            const auto project = this->project();
            const auto connection = KX_CALL(project->Connection());
            if (!connection) return {};
            const QString database = project->DatabaseName();
            const bool owner = KX_CALL(connection->UserID(Utility::QuoteName(database))) == 1;
            const QString flags = u"\t\t1\t"_s + (owner ? u'1' : u'0') + u"\t0\t0"_s;
            QStringList lines;
            const auto trans = TablePartSql::query(project.get(), kTransactional);
            for (int32_t row = 1; row <= trans->RowCount(); ++row) {
                const QString name = com::vb::CStr(KX_CALL(trans->Value(row, 1)));
                const int bitmap = typeOf(KX_CALL(trans->Value(row, 2))) == PublicationType_Transactional
                                       ? kBitmapTransactionalPublication
                                       : kBitmapSnapshotPublication;
                lines << name + u'\t' + QString::number(bitmap) + flags;
            }
            if constexpr (!k65) {
                const auto merge = TablePartSql::query(project.get(), kMerge);
                for (int32_t row = 1; row <= merge->RowCount(); ++row)
                    lines << com::vb::CStr(KX_CALL(merge->Value(row, 1))) + u'\t' +
                                 QString::number(kBitmapMergePublication) + flags;
            }
            return lines.join(kLineBreak);
        });
    }

    com::ComPtr<kxdrv::IObject> GetObject(const QString& ObjectName) override
    {
        return zkhandler::guard(u"Publications", u"ICollection_GetObject", [&]() -> com::ComPtr<kxdrv::IObject> {
            const auto project = this->project();
            const auto connection = KX_CALL(project->Connection());
            if (!connection) return nullptr;
            // The listed name as it stands first: a name of its own may hold
            // "." or "["; then the plain name of a bracketed one.
            QStringList candidates{ObjectName};
            const QString plain = Utility::ParseName(ObjectName).value(0);
            if (plain != ObjectName) candidates << plain;
            for (const QString& name : candidates) {
                const auto trans = TablePartSql::query(project.get(), lookup(false, name));
                if (trans->RowCount() > 0) {
                    const int32_t id = com::vb::CLng(KX_CALL(trans->Value(1, 1)));
                    const PublicationTypeConstants type = typeOf(KX_CALL(trans->Value(1, 2)));
                    const auto publication = com::make<Publication>();
                    KX_CALL(publication->Initialize(project.get(), id, name, type));
                    return com::ComPtr<kxdrv::IObject>(static_cast<kxdrv::IObject*>(publication.get()));
                }
                // The 6.5 build has no merge publications.
                if constexpr (!k65) {
                    const auto merge = TablePartSql::query(project.get(), lookup(true, name));
                    if (merge->RowCount() > 0) {
                        const auto publication = makeMergePublication();
                        KX_CALL(publication->Initialize(project.get(), com::vb::CStr(KX_CALL(merge->Value(1, 1))),
                                                        name));
                        return com::ComPtr<kxdrv::IObject>(static_cast<kxdrv::IObject*>(publication.get()));
                    }
                }
            }
            return nullptr;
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

}  // namespace

const com::IID& _Publications::iid()
{
    static const com::IID id = guidOf(kBuild.publications.iid);
    return id;
}

com::ComPtr<com::IDispatch> makePublications(Project* project)
{
    const auto p = com::make<Publications>();
    p->initialize(project);
    return com::ComPtr<com::IDispatch>(static_cast<_Publications*>(p.get()));
}

void tearDownPublications(com::IDispatch* publications)
{
    com::ComPtr<_Publications> typed;
    if (publications) publications->QueryInterface(_Publications::iid(), typed.putVoid());
    if (typed) static_cast<Publications*>(typed.get())->tearDown();
}

void addPublicationsTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Publications::dispatchTable(), u"Publications"_s, Publications::classId(), true, {u"ICollection"_s});
}

}  // namespace kxsq70
