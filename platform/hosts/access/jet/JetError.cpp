#include "JetError.h"

#include <QHash>

namespace jet {

namespace {

const QHash<int, QString>& table()
{
    static const QHash<int, QString> texts = {
        {5, QStringLiteral("Invalid procedure call or argument")},
        {438, QStringLiteral("Object doesn't support this property or method: '%1'")},
        {3001, QStringLiteral("Invalid argument.")},
        {3010, QStringLiteral("Table '%1' already exists.")},
        {3011, QStringLiteral("The database engine could not find the object '%1'. Make sure the object "
                              "exists and that you spell its name and the path name correctly.")},
        {3012, QStringLiteral("Object '%1' already exists.")},
        {3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit.")},
        {3021, QStringLiteral("No current record.")},
        {3022, QStringLiteral("The changes you requested to the table '%1' were not successful because they "
                              "would create duplicate values in the index, primary key, or relationship.")},
        {3024, QStringLiteral("Could not find file '%1'.")},
        {3027, QStringLiteral("Cannot update. Database or object is read-only.")},
        {3028, QStringLiteral("Cannot start your application. The workgroup information file '%1' is "
                              "missing or opened exclusively by another user.")},
        {3029, QStringLiteral("Not a valid account name or password.")},
        {3031, QStringLiteral("Not a valid password.")},
        {3026, QStringLiteral("Not enough space on disk.")},
        {3035, QStringLiteral("System resource exceeded.")},
        {3043, QStringLiteral("Disk or network error.")},
        {3044, QStringLiteral("'%1' isn't a valid path.")},
        {3045, QStringLiteral("Could not use '%1'; file already in use.")},
        {3051, QStringLiteral("The database engine cannot open the file '%1'. It is already opened "
                              "exclusively by another user, or you need permission to view its data.")},
        {3049, QStringLiteral("Cannot open database '%1'. It may not be a database that your application "
                              "recognizes, or the file may be corrupt.")},
        {3078, QStringLiteral("The database engine cannot find the input table or query '%1'. Make sure it "
                              "exists and that its name is spelled correctly.")},
        {3125, QStringLiteral("'%1' isn't a valid name.")},
        {3129, QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.")},
        {3163, QStringLiteral("The field '%1' is too small to accept the amount of data you attempted to add.")},
        {3197, QStringLiteral("The database engine stopped the process because you and another user are "
                              "attempting to change the same data at the same time.")},
        {3204, QStringLiteral("Database '%1' already exists.")},
        {3218, QStringLiteral("Could not update; currently locked.")},
        {3219, QStringLiteral("Invalid operation.")},
        {3251, QStringLiteral("Operation is not supported for this type of object.")},
        {3259, QStringLiteral("Invalid field data type.")},
        {3265, QStringLiteral("Item not found in this collection: '%1'.")},
        {3270, QStringLiteral("Property not found: '%1'.")},
        {3314, QStringLiteral("The field '%1' cannot contain a Null value because the Required property for "
                              "this field is set to True.")},
        {3343, QStringLiteral("Unrecognized database format '%1'.")},
        {3349, QStringLiteral("Numeric field overflow in field '%1'.")},
        {3356, QStringLiteral("You attempted to open a database that is already opened exclusively: '%1'.")},
        {3367, QStringLiteral("Cannot append. An object with that name already exists in the collection: '%1'.")},
        {3420, QStringLiteral("Object invalid or no longer set.")},
        {3421, QStringLiteral("Data type conversion error in field '%1'.")},
        {3621, QStringLiteral("Cannot change password on a shared open database.")},
        {3734, QStringLiteral("The database '%1' has been placed in a state that prevents it from being "
                              "opened or locked.")},
    };
    return texts;
}

QString compose(int number, const QString& subject)
{
    QString t = table().value(number);
    if (t.isEmpty()) return QStringLiteral("Database engine error %1").arg(number);
    return t.contains(QLatin1String("%1")) ? t.arg(subject) : t;
}

}  // namespace

JetError::JetError(int number, const QString& subject)
    : std::runtime_error(compose(number, subject).toStdString()), m_number(number), m_text(compose(number, subject))
{
}

int JetError::numberOfStorageFailure(int sqliteCode)
{
    // SQLite's primary result codes (the low byte of an extended one).
    switch (sqliteCode & 0xff) {
    case 3:   // SQLITE_PERM
    case 14:  // SQLITE_CANTOPEN
    case 23:  // SQLITE_AUTH
        return 3051;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return 3218;
    case 7:  // SQLITE_NOMEM
        return 3035;
    case 8:  // SQLITE_READONLY
        return 3027;
    case 10:  // SQLITE_IOERR
        return 3043;
    case 13:  // SQLITE_FULL
        return 3026;
    case 19:  // SQLITE_CONSTRAINT
        return 3022;
    default:  // SQLITE_CORRUPT, SQLITE_NOTADB, a statement the store cannot run, ...
        return 3049;
    }
}

QString JetError::textOf(int number)
{
    return table().value(number);
}

}  // namespace jet
