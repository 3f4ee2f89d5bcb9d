#include "Projects.h"

#include "../Object.h"
#include "../documents/Singletons.h"
#include "../basics/DelimitedText.h"
#include "../errors/Utility.h"
#include "../documents/StoredDocuments.h"
#include "Project.h"
#include "ProjectHost.h"

#include <support/GlobalUtility.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QDir>
#include <QFileInfo>

namespace kxlib {

Projects::Projects() = default;
Projects::~Projects() = default;

namespace {

com::ComPtr<Project> projectAt(zkcom::IKXCollection* items, int32_t id)
{
    return com::ComPtr<Project>(dynamic_cast<Project*>(items->Item(id).get()));
}

}  // namespace

bool Projects::AreLoaded() { return m_items != nullptr; }

void Projects::load()
{
    if (m_items) return;
    auto suppressor = zkhandler::SuppressAlerts();
    m_items = make<zkcom::Collection>();
    Utility::RemoveStrayCompanions(ProjectHost::ProjectFolder(), QStringLiteral(".kxp"));
    const QDir folder(ProjectHost::ProjectFolder());
    // Ordinary files only: no hidden files, no folders.
    const QStringList files = folder.entryList({QStringLiteral("*.kxp")}, QDir::Files, QDir::Unsorted);
    for (const QString& fileName : files) {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString base = dot < 0 ? fileName : fileName.left(dot);
        if (!zkwin32::IsValidIdentifier(base)) {
            Utility::MessageBox(QStringLiteral("Project name '") + base + QStringLiteral("' is not a valid identifier."),
                                0);
            continue;
        }
        auto project = make<Project>();
        if (project->InitializeExisting(base)) m_items->Add(static_cast<_Project*>(project.get()), base);
    }
    suppressor = nullptr;
}

int32_t Projects::Count()
{
    return zkhandler::guard(u"Projects", u"Count", [&] {
        KX_CALL(load());
        return m_items->Count();
    });
}

com::ComPtr<Project> Projects::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Projects", u"Item", [&] {
        KX_CALL(load());
        return projectAt(m_items.get(), m_items->Find(index.deref()));
    });
}

IDocument* Projects::Item(int32_t index) { return Item(com::Variant(index)).get(); }

bool Projects::isFree(const QString& candidate)
{
    if (m_items->Find(com::Variant(candidate))) return false;
    return !zkcom::filepath::existsMatching(ProjectHost::ProjectFolder() + u'/' + candidate + QStringLiteral(".kxp"));
}

com::ComPtr<Project> Projects::Add(const QString& platformName, const QString& preferredName)
{
    return zkhandler::guard(u"Projects", u"Add", [&] {
        KX_CALL(load());
        // Names another process took while this add ran: the new project's
        // file is created only where none is, and the next free name is
        // tried when another writer came first.
        QStringList taken;
        const auto free = [&](const QString& name) { return !taken.contains(name, Qt::CaseInsensitive) && isFree(name); };
        for (int attempt = 1;; ++attempt) {
            QString candidate;
            if (!preferredName.isEmpty()) {
                const QString identifier = Utility::MakeIdentifier(preferredName);
                candidate = identifier;
                for (int32_t n = 1; !free(candidate); ++n) candidate = identifier + QString::number(n);
            } else {
                do {
                    ++m_nameCounter;
                    candidate = QStringLiteral("Project") + QString::number(m_nameCounter);
                } while (!free(candidate));
            }
            auto project = make<Project>();
            try {
                KX_CALL(project->InitializeNew(candidate, platformName));
            } catch (const com::Error& e) {
                if (attempt < Utility::kNameAttempts && Utility::NameTakenMeanwhile(e)) {
                    taken << candidate;
                    continue;
                }
                throw;
            }
            m_items->Add(static_cast<_Project*>(project.get()), candidate);
            ProjectHost::OnProjectChanged(QString(), candidate);
            return project;
        }
    });
}

void Projects::Remove(const com::Variant& index, bool sendToRecycleBin)
{
    zkhandler::guard(u"Projects", u"Remove", [&] {
        KX_CALL(load());
        const int32_t id = m_items->Find(index.deref());
        if (!id) {
            // A name no project has removes nothing; a position out of range
            // raises the collection's error, as its Remove does.
            if (index.deref().vt() == com::VT_BSTR) return;
            KX_CALL(m_items->Remove(id));
        }
        const auto project = projectAt(m_items.get(), id);
        project->Deactivate();
        const QString name = project->Name();
        m_items->Remove(id);
        const QString path = project->Path();
        if (zkcom::filepath::exists(path) && project->IsUpdatable()) {
            if (sendToRecycleBin) KX_CALL(ProjectHost::SendFileToRecycleBin(path));
            else if (!QFile::remove(path))
                throw com::Error(zkhandler::kErrProblemLog,
                                 QStringLiteral("The file '") + path + QStringLiteral("' could not be deleted."));
        }
        project->TearDown();
        ProjectHost::OnProjectChanged(name, QString());
    });
}

void Projects::Remove(int32_t index, bool recycle) { Remove(com::Variant(index), recycle); }

void Projects::Deactivate()
{
    zkhandler::guard(u"Projects", u"Deactivate", [&] {
        if (!m_items) return;
        for (int32_t i = 0; i < m_items->Count(); ++i)
            projectAt(m_items.get(), m_items->Find(com::Variant(i)))->Deactivate();
    });
}

void Projects::TearDown()
{
    zkhandler::guard(u"Projects", u"TearDown", [&] {
        if (!m_items) return;
        for (int32_t i = 0; i < m_items->Count(); ++i)
            projectAt(m_items.get(), m_items->Find(com::Variant(i)))->TearDown();
        m_items = nullptr;
    });
}

void Projects::UpdateKey(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Projects", u"UpdateKey", [&] {
        KX_CALL(load());
        m_items->putKey(m_items->Find(com::Variant(oldName)), newName);
    });
}

com::ComPtr<Projects> WorkspaceProjects()
{
    using Utility::Singleton;
    auto instance = Utility::SingletonInstance(Singleton::Projects);
    if (!instance) {
        Utility::CreateSingleton(Singleton::Projects);
        instance = Utility::SingletonInstance(Singleton::Projects);
    }
    return com::ComPtr<Projects>(dynamic_cast<Projects*>(instance.get()));
}

}  // namespace kxlib
