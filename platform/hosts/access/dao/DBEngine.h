#pragma once
// DAO's DBEngine of one version (DBEngine35, DBEngine36 below): the default
// workspace Workspaces(0), CreateWorkspace and SystemDB. SystemDB starts as
// the default workgroup registration wrote for the engine; CreateWorkspace
// checks the account against it (3028 missing file, 3029 wrong name or
// password), or, with no workgroup named, admits only Admin without a password. Every DBEngine is
// new per creation and holds its own workspaces. Every object the DAO
// classes hand out counts among the library's live objects.
#include "DaoError.h"
#include "DaoInterfaces.h"
#include "JetFile.h"

#include <vector>

namespace dao {

class DBEngine : public com::DispatchObject<DBEngine, _DBEngine>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_DBEngine>& dispatchTable();
    explicit DBEngine(jet::Engine engine);

    QString Version() override;
    QString SystemDB() override { return m_systemDb; }
    void SetSystemDB(const QString& path) override { m_systemDb = path; }
    com::ComPtr<Workspace> CreateWorkspace(const QString& name, const QString& userName, const QString& password,
                                           const com::Variant& type) override;
    com::ComPtr<Workspace> Workspaces(const com::Variant& index) override;
    DAO_UNBUILT("DBEngine", BeginTrans)
    DAO_UNBUILT("DBEngine", CommitTrans)
    DAO_UNBUILT("DBEngine", Rollback)
    DAO_UNBUILT("DBEngine", CompactDatabase)
    DAO_UNBUILT("DBEngine", RepairDatabase)
    DAO_UNBUILT("DBEngine", RegisterDatabase)
    DAO_UNBUILT("DBEngine", Idle)
    DAO_UNBUILT("DBEngine", SetOption)
    com::ComPtr<Database> OpenDatabase(const QString& name, const com::Variant& options, const com::Variant& readOnly,
                                       const com::Variant& connect) override;

    // The registry key whose value SystemDB names an engine's default workgroup.
    static QString enginesKey(jet::Engine engine);

private:
    jet::Engine m_engine;
    QString m_systemDb;
    std::vector<com::ComPtr<Workspace>> m_workspaces;
    QStringList m_names;
};

class DBEngine35 : public DBEngine {
public:
    DBEngine35() : DBEngine(jet::Engine::Dao35) {}
};

class DBEngine36 : public DBEngine {
public:
    DBEngine36() : DBEngine(jet::Engine::Dao36) {}
};

}  // namespace dao
