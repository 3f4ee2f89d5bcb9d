#pragma once
// The Text of the stored objects that the server keeps as source: stored
// procedures, views, rules and defaults. Reading gives the source from
// syscomments (a view's with its column-level permissions appended as GRANT,
// DENY statements); writing re-creates the object from the new text in one
// script run as one transaction: a procedure or view is dropped, created
// again under its owner's identity, and its permissions (whole-object ones;
// a view's column-level ones come with the text), denials and grant options
// included, and the article references that name it are restored; a
// procedure's script is framed by the project's Wrap. A rule or default is
// unbound from its data types and columns, dropped, created again and bound
// again, each bind under the same SETUSER as its unbind.
//
// Two users: the script's first batch checks, inside the transaction and
// holding the object's sysobjects row to its end, that the object is still
// the one whose text was read (the id it was read by: every re-creation
// gives the object a new one), and raises "stale" when another user has
// re-created it since; the write is then refused, the other user's text
// stays, and every later write of that object in the activation is refused
// as well (before anything is sent); the object takes the id of the
// object as the other user left it, so that its name still reads.
//
// The text is tested before anything is sent: CREATE of the right kind, the
// object's owner (case-blind) and name (exact); no encryption for procedures
// and views; AS after the name for rules and defaults. The head is read
// under the database's QUOTED_IDENTIFIER setting and, when it is no valid
// head there, under the other one (a name in double quotes); a text read
// under the other one is run under it, the script naming it with a SET
// QUOTED_IDENTIFIER line before the text's batch.
//
// Failures: a refused text raises -32767 with the class's message and an
// empty source; a stale text the server's error naming it (50000), or,
// refused again in the same activation, -32767 with the same message; a permission code outside the known ones raises the
// invalid-case-selector error (-32753); a failed query or script raises the
// connection's error (the script is rolled back whole); an id query that
// finds no row after a successful script raises error 9 (the change stands).
// Nothing here adds a context line: the classes' Text members do.
// Concurrency: the driver's thread; nothing is cached.

#include "Project.h"

#include <zkhandler.h>

#include <QString>

#include <cstdint>
#include <functional>

namespace kxsq70::ObjectText {

enum class Kind { StoredProcedure, View, Rule, Default };

// What a Text member knows of its object and project.
struct Target {
    kxlib::IODBCConnection* connection = nullptr;
    QString database;
    std::function<bool()> quotedIdentifiers;                 // the project's, asked when writing
    int32_t id = 0;
    QString cachedName;
    int32_t uid = 0;
    std::function<QString()> owner;                          // the owner's name, read live
    std::function<void(const QString&)> executeTransaction;  // the project's, with "USE" in front
    // The project's Wrap (procedures only): id, name, old column, new column, script.
    std::function<QString(int32_t, const QString&, const QString&, const QString&, const QString&)> wrap;
    // The project's memory of texts refused as stale (Project::MarkStale).
    std::function<bool()> isStale;
    std::function<void()> markStale;
    // The project's note of the write's outcome (Project::NoteTextWrite).
    std::function<void(bool)> noteWrite;
    // The object takes the id of the object as it now is (after a refusal
    // as stale).
    std::function<void(int32_t)> renewId;
};

QString Get(Kind kind, const Target& target);
// Re-creates the object from `text`; returns the new object id.
int32_t Put(Kind kind, const Target& target, const QString& text);

// The target of a schema object of the project.
template <class Object>
Target targetOf(Object& object)
{
    Project* p = object.project();
    Target t;
    t.connection = KX_CALL(p->Connection()).get();  // the project keeps it
    t.database = p->DatabaseName();
    t.quotedIdentifiers = [p] { return KX_CALL(p->QuotedIdentifiers()); };
    t.id = object.ID();
    t.cachedName = object.CachedName();
    t.uid = object.UID();
    t.owner = [&object] { return KX_CALL(object.Owner()); };
    t.executeTransaction = [p](const QString& script) { KX_CALL(p->ExecuteTransaction(script)); };
    t.isStale = [p, uid = t.uid, name = t.cachedName] { return p->IsStale(uid, name); };
    t.markStale = [p, uid = t.uid, name = t.cachedName] { p->MarkStale(uid, name); };
    t.noteWrite = [p, uid = t.uid, name = t.cachedName](bool saved) { p->NoteTextWrite(uid, name, saved); };
    t.renewId = [&object](int32_t id) { object.RenewID(id); };
    t.wrap = [p](int32_t id, const QString& name, const QString& oldColumn, const QString& newColumn,
                 const QString& script) { return KX_CALL(p->Wrap(id, name, oldColumn, newColumn, script)); };
    return t;
}

}  // namespace kxsq70::ObjectText
