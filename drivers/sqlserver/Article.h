#pragma once
// Article: one article of a transactional or snapshot publication (a row
// of sysarticles, known by the publication's pubid and its name; default
// interface _Article). Made by Articles::Initialize.
//
// Most properties come from one cached copy of the row (Load: one query),
// read on first use and dropped after every change that succeeds; the
// published columns and object, and the manual filter and view, are read
// at every call. A change is one "EXEC sp_changearticle '<live publication
// name>', '<article>', '<property>', '<value>'" through
// Project::ExecuteTransaction (the 6.5 build writes the property of
// UpdateCommand and PreCreationCommand as a bare word: upd_cmd,
// pre_creation_cmd); the row filter instead rewrites the filter
// procedure and the synchronisation view (sp_articlefilter, a "GO" line,
// sp_articleview in one transaction), naming new ones "FLTR_<article>_<32
// hex>" and "syncobj_<32 hex>" when the article has none (an article that
// synchronises through its own table has no view). The schema-option
// properties are bits 0x10, 0x20, 0x40 and 0x80 of the option's last four
// hexadecimal digits; a let keeps the other digits and is sent even when
// the bit already has the value.
//
// Failures: errors carry "Article.<member>". -32749 "Undefined property."
// for FilterClause get with type bit 2, AlwaysReplicateExecution without
// type bit 8, ManualFilter without type bit 2, ManualView without type
// bit 4 and SourceColumns of a columns value "00000000"; -32767 for a
// columns value of another length than 64 bytes of digits; -32753 "Invalid
// case selector (<value>)." for PreCreationCommand let outside 0 to 3,
// nothing sent. An article gone from the server raises the result set's 9
// (Load then stays unloaded); a refused change leaves the cache as it was.
// After TearDown every member that reaches the server raises 91.
// Concurrency: the object library's thread.

#include "ReplicationConstants.h"

#include <com/DispatchObject.h>
#include <driverkit/Library.h>

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kxsq70 {

class Publication;

struct _Article : com::IDispatch {
    static const com::IID& iid();
    virtual bool AlwaysReplicateExecution() = 0;
    virtual QString ManualFilter() = 0;
    virtual QString ManualView() = 0;
    virtual bool getConvertUDTs() = 0;
    virtual void putConvertUDTs(bool value) = 0;
    virtual bool getCopyClusteredIndexes() = 0;
    virtual void putCopyClusteredIndexes(bool value) = 0;
    virtual bool getCopyNonclusteredIndexes() = 0;
    virtual void putCopyNonclusteredIndexes(bool value) = 0;
    virtual QString getCreationScriptPath() = 0;
    virtual void putCreationScriptPath(const QString& value) = 0;
    virtual QString getDeleteCommand() = 0;
    virtual void putDeleteCommand(const QString& value) = 0;
    virtual QString getDescription() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString getDestinationObjectName() = 0;
    virtual void putDestinationObjectName(const QString& value) = 0;
    virtual QString getDestinationObjectOwner() = 0;
    virtual void putDestinationObjectOwner(const QString& value) = 0;
    virtual QString getFilterClause() = 0;
    virtual void putFilterClause(const QString& value) = 0;
    virtual bool getIncludeDRI() = 0;
    virtual void putIncludeDRI(bool value) = 0;
    virtual QString getInsertCommand() = 0;
    virtual void putInsertCommand(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual PreCreationCommandConstants getPreCreationCommand() = 0;
    virtual void putPreCreationCommand(PreCreationCommandConstants value) = 0;
    virtual QString SourceColumns() = 0;
    virtual QString SourceObjectName() = 0;
    virtual QString SourceObjectOwner() = 0;
    virtual QString getUpdateCommand() = 0;
    virtual void putUpdateCommand(const QString& value) = 0;
    virtual bool UseColumnNames() = 0;
};

class Article : public com::DispatchObject<Article, _Article> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Article>& dispatchTable();

    void Initialize(Publication* publication, const QString& name);
    void TearDown();
    // The publication; 91 once torn down.
    com::ComPtr<Publication> Parent();
    bool Loaded() const { return m_loaded; }

    // _Article
    bool AlwaysReplicateExecution() override;
    QString ManualFilter() override;
    QString ManualView() override;
    bool getConvertUDTs() override;
    void putConvertUDTs(bool value) override;
    bool getCopyClusteredIndexes() override;
    void putCopyClusteredIndexes(bool value) override;
    bool getCopyNonclusteredIndexes() override;
    void putCopyNonclusteredIndexes(bool value) override;
    QString getCreationScriptPath() override;
    void putCreationScriptPath(const QString& value) override;
    QString getDeleteCommand() override;
    void putDeleteCommand(const QString& value) override;
    QString getDescription() override;
    void putDescription(const QString& value) override;
    QString getDestinationObjectName() override;
    void putDestinationObjectName(const QString& value) override;
    QString getDestinationObjectOwner() override;
    void putDestinationObjectOwner(const QString& value) override;
    QString getFilterClause() override;
    void putFilterClause(const QString& value) override;
    bool getIncludeDRI() override;
    void putIncludeDRI(bool value) override;
    QString getInsertCommand() override;
    void putInsertCommand(const QString& value) override;
    QString Name() override;
    PreCreationCommandConstants getPreCreationCommand() override;
    void putPreCreationCommand(PreCreationCommandConstants value) override;
    QString SourceColumns() override;
    QString SourceObjectName() override;
    QString SourceObjectOwner() override;
    QString getUpdateCommand() override;
    void putUpdateCommand(const QString& value) override;
    bool UseColumnNames() override;

private:
    struct Row {
        QString creationScript, deleteCommand, description, destinationOwner, destinationTable, filterClause,
            insertCommand, updateCommand, schemaOption;
        int32_t preCreationCommand = 0, status = 0, type = 0;
    };
    // The cached row, loaded first when it is not.
    const Row& row();
    void load();
    bool schemaBit(const char16_t* member, int bit);
    void putSchemaBit(const char16_t* member, int bit, bool value);
    // One sp_changearticle; the cache is dropped when it succeeds. A bare
    // property goes as the word it is in the 6.5 build, as a literal in
    // the 7 one.
    void change(const QString& property, const QString& value, bool bare = false);
    QString cachedText(const char16_t* member, QString Row::*field);
    void changeText(const char16_t* member, const char16_t* property, const QString& value);
    // Row 1, column 1 of a query on sysarticles (the article's condition
    // added), read now.
    QString liveText(const QStringList& lines);
    QString manualObject(bool view);
    Publication& publication();

    com::ComPtr<Publication> m_publication;
    QString m_name;
    bool m_loaded = false;
    Row m_row;
};

void addArticleTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
