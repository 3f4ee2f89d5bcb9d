#pragma once
// The design objects of a database (forms, reports, macros, modules, pages)
// as the file keeps them: one canonical text per object in MSysKxDesign
// (Kind, Name, Seq 0, Data as UTF-8) and the object's document in its
// container ("Forms", "Reports", "Scripts", "Modules", "DataAccessPages").
// Every change is one transaction of the file: all or nothing. Names
// compare without regard to case. Used by the instance's thread.
//
// Two users of one file: a save or replace given `asRead` (the text the
// caller read of the object when it opened it, or last stored) reads the
// stored text again from the file in its own transaction - whose reserved
// lock every other connection honours, in this process and in others, so
// the compare and the write are one step - and, when the file holds
// anything else (another user stored the object since), stores nothing
// and raises 3197. The compare is against the file, never against a text
// held in memory.

#include "JetFile.h"

#include <optional>

namespace acc {

class DesignStore {
public:
    explicit DesignStore(jet::JetFile& file) : m_file(file) {}

    // Kinds: "Form", "Report", "Macro", "Module", "Page".
    static QString containerOf(const QString& kind);

    QStringList names(const QString& kind) const;
    // The stored name as spelled, or nothing.
    std::optional<QString> find(const QString& kind, const QString& name) const;
    std::optional<QString> load(const QString& kind, const QString& name) const;
    // Stores the text (a new object gets its document first); 3197 as above.
    void save(const QString& kind, const QString& name, const QString& text,
              const std::optional<QString>& asRead = std::nullopt);
    // Stores the text as a new object over one of the same name, as an
    // import from text does: the document stays (its id, owner and rights)
    // but loses the properties set on it (a description, a source-control
    // status), which the importer has to set again. 3197 as above.
    void replace(const QString& kind, const QString& name, const QString& text,
                 const std::optional<QString>& asRead = std::nullopt);
    // Renames the object and its document (7874 unknown; the caller checks the new name).
    void rename(const QString& kind, const QString& name, const QString& newName);
    void remove(const QString& kind, const QString& name);

private:
    // 3197 when `asRead` is given and the file holds another text (read in
    // the caller's transaction).
    void requireAsRead(const QString& kind, const QString& name, const std::optional<QString>& asRead) const;
    qint64 documentId(const QString& kind, const QString& name) const;
    jet::JetFile& m_file;
};

}  // namespace acc
