#pragma once
// Trigger: one trigger of a table (default interface _Trigger), made by
// Triggers with its object id, name and owner's user id. Name, Owner and
// Text ask the server at each read (Text: Utility::GetText).
//
// Name let renames it with sp_rename '<trigger owner>.<name>' (type OBJECT)
// and, once that succeeded, re-keys it in the table's Triggers.
//
// Text let replaces the trigger by one made from the new text, in one
// transaction: a check that holds the trigger's sysobjects row and raises
// "The text of <owner>.<name> was changed by another user since it was
// read. It was not saved." (50000) when the trigger read (by its id: every
// re-creation gives a new one) is gone, then "SETUSER", DROP TRIGGER of the
// old one, "SETUSER '<owner>'", the text unchanged, "SETUSER", batches cut
// by "GO" lines. Before anything is sent the text's head must read CREATE
// TRIGGER [owner.]name ON [owner.]table FOR after any comments and white
// space (keywords in any case, names bare or bracketed): refused with
// -32767 are a head that does not ("Invalid syntax. Expecting 'CREATE
// TRIGGER trigger-name ON <table> FOR ..."; WITH ENCRYPTION between the
// table and FOR fails it too), a table owner or
// trigger owner other than the current one (compared case-blind), a table
// name or trigger name other than the current / stored one (compared
// exactly; renames go through Name), and a text holding a "GO" line (that
// would be more than the trigger: further batches under the owner's
// identity). Names left out take the current owners. Afterwards the new
// trigger's id is read by its name and owner; when that read fails the
// change still stands (it is committed) and the id is looked up again at
// the next read.
//
// Failures: errors carry "Trigger.<member>"; a query without a row (a
// trigger dropped on the server) raises the result set's 9; after TearDown
// every member that reads the server raises 91. A failed rename or text
// change leaves the stored name, id and key. Concurrency: the object
// library's thread.

#include <com/DispatchObject.h>

#include <QStringList>

namespace kxsq70 {

class Table;

struct _Trigger : com::IDispatch {
    static const com::IID& iid();
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Owner() = 0;
    virtual QString getText() = 0;
    virtual void putText(const QString& Text) = 0;
};

class Trigger : public com::DispatchObject<Trigger, _Trigger> {
public:
    Trigger();
    ~Trigger() override;
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Trigger>& dispatchTable();

    QString getName() override;
    void putName(const QString& Name) override;
    QString Owner() override;
    QString getText() override;
    void putText(const QString& Text) override;

    // Inside the driver, by Triggers.
    void Initialize(Table* table, int32_t id, const QString& name, int32_t uid);
    void TearDown();

    int32_t ID() const { return m_id; }
    const QString& StoredName() const { return m_name; }

    // The replacing script, for tests and traces (after the USE line).
    static QStringList replaceScript(const QString& currentOwner, const QString& storedName, const QString& newOwner,
                                     const QString& newText);

    // The names a trigger text's head gives, owners defaulted.
    struct Head {
        bool valid = false;
        QString triggerOwner, triggerName, tableOwner, tableName;
    };
    static Head readHead(const QString& text, bool quotedIdentifiers, const QString& tableOwner,
                         const QString& triggerOwner);

private:
    Table* table() const;  // 91 once torn down
    int32_t currentId();   // the stored id, looked up again when a text change could not read it

    com::ComPtr<Table> m_table;
    int32_t m_id = 0;
    bool m_idKnown = true;
    QString m_name;
    int32_t m_uid = 0;
};

}  // namespace kxsq70
