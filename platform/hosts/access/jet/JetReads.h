#pragma once
// What a JetFile keeps of its catalogue reads (see JetFile.h): private to
// the Jet files' own sources.
#include "JetFile.h"

#include <QHash>
#include <optional>

namespace jet {

// A name as SQLite's NOCASE compares it: ASCII letters folded, others kept.
inline QString foldedName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// A kept list with the position of each name in it (the first of a name,
// folded): a name is looked up without a walk through the list.
template <class T>
struct NamedList {
    QList<T> items;
    QHash<QString, qsizetype> positions;

    NamedList() = default;
    explicit NamedList(QList<T> list) : items(std::move(list))
    {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString key = foldedName(items[i].name);
            if (!positions.contains(key)) positions.insert(key, i);
        }
    }
    // The item of that name, or null: the name folded as the catalogue
    // folds it, else the first whose name differs in case only (letters
    // beyond ASCII).
    const T* find(const QString& name) const
    {
        if (const auto at = positions.constFind(foldedName(name)); at != positions.constEnd()) return &items[*at];
        for (const T& item : items)
            if (item.name.compare(name, Qt::CaseInsensitive) == 0) return &item;
        return nullptr;
    }
};

struct JetFile::Reads {
    // Raised at every emptying: a read that began before is not kept.
    qint64 generation = 0;
    // What the file was when these were read (JetFile::changeMark).
    QByteArray changeMark;
    qint64 changedRows = -1;
    qint64 changingCalls = -1;
    // By the name as asked, folded as the catalogue compares names.
    QHash<QString, TableDef> tables;
    QHash<QString, QueryDef> queries;
    QHash<QString, qint64> objectIds;
    std::optional<QStringList> tableNames;
    std::optional<QStringList> queryNames;
    std::optional<QStringList> containerNames;
    QHash<QString, NamedList<DocumentInfo>> documents;  // by container as stored
    // By object id, then by folded item ("" the object itself): every
    // item of an object read together, so an item not held has none.
    QHash<qint64, QHash<QString, QList<Property>>> properties;
    QHash<qint64, QPair<QString, QString>> stamps;  // (created, updated) by object id
    // The highest mask of every (object id, folded account), read together.
    std::optional<QHash<QPair<qint64, QString>, int>> permissions;
    std::optional<NamedList<RelationDef>> relations;
};

}  // namespace jet
