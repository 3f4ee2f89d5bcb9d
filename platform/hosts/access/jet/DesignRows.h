#pragma once
// The design rows of one kind kept in a Jet file's MSysKxDesign table:
// one row per object, its data an opaque text owned by the caller, in the
// order the objects were first stored. Every change is one transaction of
// the file (3027 on a read-only file). The store keeps no state of its own
// beyond the file it was given, which must outlive it.
#include "JetFile.h"

#include <QByteArray>

#include <optional>

namespace jet {

struct DesignRow {
    QString name;
    QByteArray data;
};

class DesignRows {
public:
    DesignRows(JetFile& file, QString kind) : m_file(file), m_kind(std::move(kind)) {}

    // The rows of this kind in the order they were first stored.
    QList<DesignRow> rows() const;
    // Stores `data` under `name` (names compare without case): a new name
    // goes after every other row, a known one keeps its place. With
    // `asRead` (the data the caller read of the row, empty for none), the
    // row is read again from the file in the write's own transaction, whose
    // reserved lock every other connection to the file honours, in this
    // process and in others: when it holds anything else, another user
    // stored it since, and the put fails with 3197, writing nothing.
    void put(const QString& name, const QByteArray& data, const std::optional<QByteArray>& asRead = std::nullopt);
    // 3265 when there is no such row, 3012 when `newName` is taken.
    void rename(const QString& name, const QString& newName);
    void remove(const QString& name);

private:
    JetFile& m_file;
    QString m_kind;
};

}  // namespace jet
