#include "Collections.h"

#include "../Object.h"
#include "../problems/DriverProblems.h"
#include "Collection.h"
#include "DriverTrace.h"
#include "Objects.h"
#include "Project.h"

#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QSet>

namespace kxlib {

Collections::Collections() = default;
Collections::~Collections() = default;

namespace {

// A collection name the driver may give: 1 to 32 characters, an identifier.
bool validCollectionName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 32 && zkwin32::IsValidIdentifier(name);
}

}  // namespace

void Collections::Initialize(Project* parent)
{
    m_project.reset(parent);
    m_items = make<zkcom::Collection>();
    m_isFresh = false;
}

void Collections::TearDown()
{
    zkhandler::guard(u"Collections", u"TearDown", [&] {
        if (m_items) {
            for (int32_t i = 0; i < m_items->Count(); ++i)
                if (auto wrapper = LoadedItem(i)) wrapper->TearDown();
        }
        m_items = nullptr;
        m_project.reset();
    });
}

void Collections::Forget(const void* gone)
{
    if (m_project.points(gone)) m_project.reset();
    if (!m_items) return;
    for (int32_t i = 0; i < m_items->Count(); ++i)
        if (auto wrapper = LoadedItem(i)) wrapper->Forget(gone);
}

void Collections::ensureList()
{
    if (!m_items) m_items = make<zkcom::Collection>();
}

int32_t Collections::Count()
{
    return zkhandler::guard(u"Collections", u"Count", [&] {
        KX_CALL(doRefresh());
        return m_items->Count();
    });
}

com::ComPtr<Collection> Collections::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Collections", u"Item", [&] {
        KX_CALL(doRefresh());
        const int32_t id = m_items->Find(index.deref());
        return com::ComPtr<Collection>(dynamic_cast<Collection*>(m_items->Item(id).get()));
    });
}

int32_t Collections::LoadedCount() { return m_items ? m_items->Count() : 0; }

com::ComPtr<Collection> Collections::LoadedItem(int32_t position)
{
    if (!m_items) return nullptr;
    const int32_t id = m_items->Find(com::Variant(position));
    return com::ComPtr<Collection>(dynamic_cast<Collection*>(m_items->Item(id).get()));
}

void Collections::Refresh() { m_isFresh = false; }

void Collections::Deactivate()
{
    for (int32_t i = 0; i < LoadedCount(); ++i) LoadedItem(i)->Deactivate();
}

void Collections::doRefresh()
{
    if (m_isFresh) return;
    ensureList();
    if (!m_project) zkhandler::RaiseInvalidState();
    const com::ComPtr<Project> project(m_project.get());  // held across the driver's calls
    const QString projectName = project->Name();
    QStringList names;
    if (const auto inner = project->InnerProject()) {
        const QString platform = project->PlatformName();
        try {
            const QString text = DriverTrace::run(platform, QStringLiteral("IProject.EnumCollections"), {},
                                                  [&] { return inner->EnumCollections(); });
            if (!text.isEmpty()) names = text.split(u'\t');
        } catch (const com::Error& e) {
            auto problem = make<prbEnumCollections>();
            problem->Initialize(projectName, platform, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Collections"),
                                  QStringLiteral("Refresh"), false, retry);
            names.clear();
        }
    }
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!validCollectionName(name)) {
            auto problem = make<prbVerifyCollectionName>();
            problem->Initialize(projectName, name, project->PlatformName());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Collections"),
                                  QStringLiteral("Refresh"), false, retry);
            continue;
        }
        seen.insert(name.toLower());
        com::ComPtr<Collection> wrapper;
        if (const int32_t id = m_items->Find(com::Variant(name)))
            wrapper = com::ComPtr<Collection>(dynamic_cast<Collection*>(m_items->Item(id).get()));
        if (!wrapper) {
            wrapper = make<Collection>();
            wrapper->Initialize(project.get(), name);
            m_items->Add(static_cast<_Collection*>(wrapper.get()), name);
        }
        wrapper->GetObjects()->Refresh();
    }
    // A wrapper the driver no longer lists is torn down, which gives back
    // its objects' references.
    for (int32_t i = m_items->Count() - 1; i >= 0; --i) {
        const int32_t id = m_items->Find(com::Variant(i));
        if (seen.contains(m_items->Key(id).toLower())) continue;
        const auto wrapper = com::ComPtr<Collection>(dynamic_cast<Collection*>(m_items->Item(id).get()));
        m_items->Remove(id);
        if (wrapper) wrapper->TearDown();
    }
    m_isFresh = true;
}

void Collections::AddToNameSpace(ObjectCacheStrings& table)
{
    for (int32_t i = 0; i < LoadedCount(); ++i) LoadedItem(i)->AddToNameSpace(table);
}

void Collections::Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table)
{
    zkhandler::guard(u"Collections", u"Save", [&] {
        const int32_t count = LoadedCount();
        out.PutPackedLong(count);
        for (int32_t i = 0; i < count; ++i) KX_CALL(LoadedItem(i)->Save(out, table));
    });
}

void Collections::Load(Project* project, zkcom::IFile* file, const QStringList& strings)
{
    zkhandler::guard(u"Collections", u"Load", [&] {
        if (!project) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_project.reset(project);
        for (int32_t i = 0; i < LoadedCount(); ++i) LoadedItem(i)->TearDown();
        m_items = make<zkcom::Collection>();
        if (file->Exists()) {
            const int32_t count = file->GetPackedLong();
            // Each record needs at least two bytes (a name and a count).
            if (count < 0 || int64_t(count) * 2 > int64_t(file->Size()) - file->Position()) throw com::vbError(9);
            for (int32_t i = 0; i < count; ++i) {
                auto wrapper = make<Collection>();
                KX_CALL(wrapper->Load(project, file, strings));
                if (m_items->Find(com::Variant(wrapper->Name()))) {
                    wrapper->TearDown();
                    continue;
                }
                m_items->Add(static_cast<_Collection*>(wrapper.get()), wrapper->Name());
            }
        }
        m_isFresh = false;
    });
}

}  // namespace kxlib
