#pragma once
// SchemaObject: what the seven schema-object classes (Table,
// StoredProcedure, View, Rule, Default, UserDefinedDatatype,
// ExtendedProcedure) share: the identity the collection gives them
// (project, ID, CachedName, UID; never read again from the server), the
// live Owner and Name, the rename through sp_rename, and IObject.
//
// Owner reads sysusers by UID, Name the object's system table by ID, each
// at the moment of the call; IObject.Name joins the two through QuoteName
// (the 6.5 build joins the owner and CachedName, reading no name).
// putName sends "EXEC sp_rename '<owner>.<CachedName>', '<new>', '<type>'"
// (the 6.5 build sends QuoteName(<new>))
// (every quote doubled; a table's and a procedure's framed by Project::Wrap)
// through Project::ExecuteTransaction, and only when that succeeds takes
// the new name as CachedName.
//
// Failures: after TearDown (IObject.Dispose) every member that reads or
// writes the server raises 91; an object gone from the server raises the
// result set's 9; errors carry the context line "<Class>.<member>".
// SetMode, Scan and Reconstitute do nothing, also after Dispose; a second
// Dispose does no harm. Concurrency: the object library's thread.

#include "Project.h"

#include <driverapi/DriverInterfaces.h>

namespace kxsq70 {

// A value written between single quotes in T-SQL: every quote doubled.
inline QString doubledQuotes(QString text) { return text.replace(u'\'', QStringLiteral("''")); }

// How one class of the family differs.
struct ObjectFacts {
    const char16_t* className;   // "Table": the context lines
    const char16_t* table;       // where Name is read: "sysobjects" or "systypes"
    const char16_t* keyColumn;   // "id" or "usertype"
    const char16_t* renameType;  // sp_rename's third argument: "OBJECT" or "USERDATATYPE"
    bool wrapped;                // the rename is framed by Project::Wrap
};

// The identity and the shared members, for any class whose default
// interface I declares Owner(), getName() and putName().
class SchemaIdentity {
public:
    int32_t ID() const { return m_id; }
    int32_t UID() const { return m_uid; }
    const QString& CachedName() const { return m_cachedName; }
    // The project; 91 once torn down.
    Project* project() const;
    bool tornDown() const { return !m_project; }
    // Takes the id of the object as the server now has it (after another
    // user re-created it), so that its name still reads.
    void RenewID(int32_t id) { m_id = id; }

    // The statements of the family, for tests and traces.
    static QString ownerStatement(const QString& database, int32_t uid);
    static QString nameStatement(const ObjectFacts& facts, const QString& database, int32_t id);
    static QString renameStatement(const ObjectFacts& facts, const QString& owner, const QString& cachedName,
                                   const QString& newName);

protected:
    void store(Project* project, int32_t id, const QString& name, int32_t uid);
    void release() { m_project = nullptr; }
    QString readOwner(const ObjectFacts& facts);
    QString readName(const ObjectFacts& facts);
    QString qualifiedName(const ObjectFacts& facts);
    void rename(const ObjectFacts& facts, const QString& newName);

private:
    com::ComPtr<Project> m_project;
    int32_t m_id = 0;
    QString m_cachedName;
    int32_t m_uid = 0;
};

template <class Derived, class I>
class SchemaObject : public com::DispatchObject<Derived, I, kxdrv::IObject>, public SchemaIdentity {
public:
    // Stores the identity; the Table then makes its parts.
    virtual void Initialize(Project* project, int32_t id, const QString& name, int32_t uid)
    {
        store(project, id, name, uid);
    }
    virtual void TearDown() { release(); }

    QString Owner() override { return readOwner(Derived::facts()); }
    QString getName() override { return readName(Derived::facts()); }
    void putName(const QString& name) override { rename(Derived::facts(), name); }

    // IObject
    QString Name() override { return qualifiedName(Derived::facts()); }
    void SetMode(kxdrv::ModeConstants) override {}
    void Scan(const QString&, const QString&, bool, const QString&) override {}
    void Reconstitute() override {}
    void Dispose() override;
};

// Runs TearDown under the context line "<Class>.IObject_Dispose".
void disposeObject(const ObjectFacts& facts, const std::function<void()>& tearDown);

template <class Derived, class I>
void SchemaObject<Derived, I>::Dispose()
{
    disposeObject(Derived::facts(), [this] { static_cast<Derived*>(this)->TearDown(); });
}

}  // namespace kxsq70
