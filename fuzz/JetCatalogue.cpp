// The Jet files of the Access stand-in as their catalogue readers meet
// them: a database's catalogue (tables, queries, relations, containers and
// their documents, properties, rights, design rows), a workgroup's
// accounts, an Access project's connect text, a library database's native
// libraries, and the roster of a lock file. A file either reads or is
// refused with Jet's error; a lock file's roster reads, and a connection
// taken on it is in the roster until it leaves.
//
// Input: one byte (bit 0: a lock file), then the file's bytes. The first
// run's seeds are files the stand-in writes: a database with design rows,
// a workgroup with a second account, a project and a library database.

#include "FuzzSupport.h"

#include <AccessProjectFile.h>
#include <DesignRows.h>
#include <JetError.h>
#include <JetFile.h>
#include <LibraryDatabase.h>
#include <LockFile.h>
#include <Workgroup.h>

#include <com/Error.h>

#include <QFile>

namespace {

const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

void readCatalogue(const jet::JetFile& file)
{
    for (const QString& name : file.tableNames()) {
        (void)file.table(name);
        const qint64 id = file.objectId(name);
        (void)file.properties(id, {});
        (void)file.permissions(id, QStringLiteral("Admin"));
    }
    for (const QString& name : file.queryNames()) (void)file.query(name);
    (void)file.relations();
    for (const QString& container : file.containerNames()) (void)file.documents(container);
    (void)file.hasPassword();
    (void)file.connectionControl();
}

void readDatabase(const QString& path)
{
    for (jet::Engine engine : {jet::Engine::Dao36, jet::Engine::Dao35}) {
        try {
            auto file = jet::JetFile::open(path, engine, true);
            readCatalogue(*file);
            for (const char* kind : {"Form", "Report", "Macro", "Module", "Page", "CommandBar", "NativeLibrary"})
                (void)jet::DesignRows(*file, QString::fromLatin1(kind)).rows();
        } catch (const jet::JetError&) {
        }
    }
    try {
        auto project = jet::JetFile::openAs(path, jet::Format::Project, true);
        (void)acc::project::storedConnect(*project);
        readCatalogue(*project);
    } catch (const jet::JetError&) {
    }
    (void)acc::nativeLibrariesOf(path);
    try {
        auto workgroup = jet::Workgroup::open(path);
        for (const QString& user : workgroup->users()) (void)workgroup->groupsOf(user);
        (void)workgroup->groups();
        try {
            (void)workgroup->login(QStringLiteral("Admin"), QString());
        } catch (const jet::JetError& e) {
            // A wrong account or password (3029), or damage the open's check
            // let through that the login's own reads meet (3049).
            kxfuzz::expect(e.number() == 3029 || e.number() == 3049, "a login failed with another error",
                           QString::number(e.number()));
        }
    } catch (const jet::JetError&) {
    }
}

void readLockFile(const QByteArray& bytes)
{
    const QString database = kxfuzz::scratchFolder() + QStringLiteral("/Lock.mdb");
    kxfuzz::writeScratch(QStringLiteral("Lock.ldb"), bytes);
    (void)jet::LockFile::roster(database);
    (void)jet::LockFile::heldExclusively(database);
    try {
        auto hold = jet::LockFile::acquire(database, false, false, QStringLiteral("Fuzz"));
        bool listed = false;
        for (const jet::RosterEntry& e : jet::LockFile::roster(database))
            listed = listed || (e.user == QStringLiteral("Fuzz") && e.computer == jet::LockFile::computerName());
        kxfuzz::expect(listed, "a connection is not in its lock file's roster");
    } catch (const jet::JetError& e) {
        kxfuzz::expect(e.number() == 3045 || e.number() == 3356 || e.number() == 3734,
                       "taking a lock failed with another error", QString::number(e.number()));
    }
    QFile::remove(kxfuzz::scratchFolder() + QStringLiteral("/Lock.ldb"));
}

void writeSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const QString folder = kxfuzz::scratchFolder();
    const auto seed = [&](const QString& name, const QString& path) {
        kxfuzz::writeSeed(name, QByteArray(1, '\0') + kxfuzz::readFile(path));
        QFile::remove(path);
    };
    try {
        {
            auto file = jet::JetFile::create(folder + QStringLiteral("/Seed.mdb"), jet::Format::Jet4, kLocale);
            jet::DesignRows(*file, QStringLiteral("Form")).put(QStringLiteral("Customers"), "Begin Form\r\nEnd\r\n");
            jet::DesignRows(*file, QStringLiteral("Macro")).put(QStringLiteral("Start"), "Version =196611\r\n");
        }
        seed(QStringLiteral("database"), folder + QStringLiteral("/Seed.mdb"));
        jet::Workgroup::create(folder + QStringLiteral("/Seed.mdw"));
        jet::Workgroup::open(folder + QStringLiteral("/Seed.mdw"))
            ->addUser(QStringLiteral("Clerk"), QStringLiteral("pass"), {QStringLiteral("Users")});
        seed(QStringLiteral("workgroup"), folder + QStringLiteral("/Seed.mdw"));
        (void)acc::project::create(folder + QStringLiteral("/Seed.adp"),
                                   QStringLiteral("PROVIDER=SQLOLEDB;DATA SOURCE=srv;PWD=x"), QStringLiteral("Admin"));
        seed(QStringLiteral("project"), folder + QStringLiteral("/Seed.adp"));
        acc::writeLibraryDatabase(folder + QStringLiteral("/Seed.mda"), jet::Format::Jet3, QStringLiteral("Lib"));
        seed(QStringLiteral("library"), folder + QStringLiteral("/Seed.mda"));
    } catch (const jet::JetError& e) {
        kxfuzz::broken("a seed file cannot be written", e.text());
    } catch (const com::Error& e) {
        kxfuzz::broken("a seed file cannot be written", e.description());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        readLockFile(bytes);
        return 0;
    }
    const QString path = kxfuzz::writeScratch(QStringLiteral("Input.mdb"), bytes);
    readDatabase(path);
    return 0;
}
