#include "LibraryInterface.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/ObjectTypes.h"
#include "../problems/SolutionHost.h"
#include "Interface.h"
#include "Interfaces.h"
#include "InternetConnection.h"
#include "ProtocolConstants.h"
#include "SchemaServices.h"

#include <os/Ansi.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

const QString kOldSuffix = u".kxold"_s;
const QString kStagingPrefix = u".kxstage-"_s;

std::function<void(const char*)>& installFault()
{
    static std::function<void(const char*)> fault;
    return fault;
}

void step(const char* name)
{
    if (installFault()) installFault()(name);
}

Interface* documentOf(const com::ComPtr<_Interface>& item)
{
    if (!item) return nullptr;
    return static_cast<Interface*>(item.as<_InterfaceDocument>().get());
}

// The workspace's interfaces, as the collection class that adds files.
Interfaces* installedInterfaces()
{
    com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
    auto* collection = dynamic_cast<Interfaces*>(all.get());
    if (!collection) zkhandler::RaiseInvalidState();
    return collection;
}

QString prefixOf(const QString& name)
{
    return u"The file received for interface '"_s + name + u"' "_s;
}

// An advisory lock on a staging folder, held by the download that uses it:
// the restore after a crash removes only staging folders nobody holds, so a
// download's staging survives a load of the interfaces in any process.
class StagingLock {
public:
    // Locked (exclusively; `wait` false: only when free at once) or not.
    StagingLock(const QString& folder, bool wait)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~StagingLock()
    {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace

const com::IID& _LibraryInterface::iid()
{
    static const com::IID id = com::GUID::fromString(u"{5C8E2B74-0D9A-4F63-A1B5-93E7F2046C1D}"_s);
    return id;
}

const com::CLSID& LibraryInterface::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{1B6D4F82-A37E-4C05-B9D1-7E2A8C5F3E60}"_s);
    return id;
}

const com::InterfaceDescription& LibraryInterface::dispatchTable()
{
    static const auto table = com::InterfaceTable<_LibraryInterface>(u"_LibraryInterface"_s)
                                  .library(&typeLibrary)
                                  .propget(u"Name"_s, 0, &_LibraryInterface::Name)
                                  .propget(u"Version"_s, 1, &_LibraryInterface::Version)
                                  .propget(u"Description"_s, 2, &_LibraryInterface::Description)
                                  .propget(u"Publisher"_s, 3, &_LibraryInterface::Publisher)
                                  .propget(u"GUID"_s, 4, &_LibraryInterface::GUID)
                                  .propget(u"Size"_s, 5, &_LibraryInterface::Size)
                                  .propget(u"TypeLib"_s, 6, &_LibraryInterface::TypeLib)
                                  .method(u"Download"_s, 7, &_LibraryInterface::Download, {"ErrMsg"});
    return table;
}

void LibraryInterface::Initialize(const QString& name, int32_t version, const QString& description,
                                  const QString& publisher, const QString& guid, int32_t size)
{
    m_name = name;
    m_version = version;
    m_description = description;
    m_publisher = publisher;
    m_guid = guid;
    m_size = size;
}

com::ComPtr<zkcom::IKXTypeLib> LibraryInterface::TypeLib()
{
    return zkhandler::guard(u"LibraryInterface", u"TypeLib", [&] { return SchemaServices::GetTypeLib(m_guid); });
}

QString LibraryInterface::ObjectName() const
{
    return u"kestrix/interfaces/"_s + Utility::ObjectTypeOf(kxObjectTypeInterface)->FileFormat() + u"/"_s + m_name +
           u".kxi"_s;
}

void LibraryInterface::SetInstallFaultForTests(std::function<void(const char* step)> fault)
{
    installFault() = std::move(fault);
}

void LibraryInterface::Download(QString& ErrMsg)
{
    zkhandler::guard(u"LibraryInterface", u"Download", [&] {
        ErrMsg.clear();
        if (m_size < 0 || m_size > kMaximumFileSize) {
            ErrMsg = u"The catalogue lists "_s + QString::number(m_size) + u" bytes for interface '"_s + m_name +
                     u"'; at most "_s + QString::number(kMaximumFileSize) + u" are accepted."_s;
            return;
        }
        auto connection = make<InternetConnection>();
        connection->SetMaximumSize(m_size);
        QString text;
        KX_CALL(connection->Connect(kxProtocolHTTP, QString::fromLatin1(kInterfaceLibraryHost), QString(), QString(),
                                    ErrMsg));
        if (ErrMsg.isEmpty()) KX_CALL(connection->Download(ObjectName(), text, ErrMsg));
        KX_CALL(connection->Disconnect());
        if (!ErrMsg.isEmpty()) return;

        // The file is data from outside until it has passed every check.
        const QByteArray bytes = os::unicodeToAnsi(text);
        if (bytes.size() != m_size) {
            ErrMsg = prefixOf(m_name) + u"has "_s + QString::number(bytes.size()) + u" bytes; the catalogue lists "_s +
                     QString::number(m_size) + u"."_s;
            return;
        }
        const QString folder = KX_CALL(installedInterfaces()->InterfaceFolder());
        QDir().mkpath(folder);
        QTemporaryDir staging(folder + u'/' + kStagingPrefix + u"XXXXXX"_s);
        const StagingLock held(staging.path(), true);
        if (!staging.isValid() || !held.held())
            throw com::Error(-32767, u"Couldn't create a staging folder in '"_s + folder + u"'."_s);
        const QString staged = staging.path() + u'/' + m_name + u".kxi"_s;
        {
            QFile out(staged);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
                throw com::Error(-32767, u"Couldn't write '"_s + staged + u"'."_s);
        }
        QString described;
        bool valid = false;
        {
            auto candidate = make<Interface>();
            try {
                valid = candidate->InitializeExisting(m_name, false, staging.path()) && candidate->Load(false);
                described = candidate->GUID();
            } catch (const com::Error&) {
                valid = false;
            }
            candidate->TearDown();
        }
        if (!valid || described.isEmpty()) {
            ErrMsg = prefixOf(m_name) + u"is not a valid interface document."_s;
            return;
        }
        if (described.compare(m_guid, Qt::CaseInsensitive) != 0) {
            ErrMsg = prefixOf(m_name) + u"describes the type library "_s + described + u", not "_s + m_guid + u"."_s;
            return;
        }
        KX_CALL(install(staged, folder));
    });
}

void LibraryInterface::install(const QString& stagedFile, const QString& folder)
{
    Interfaces* interfaces = installedInterfaces();
    // What the new file replaces: the interface of its name and every other
    // of its type library, which the next load would refuse beside it.
    struct Replaced {
        QString name;
        QString path;
        bool movedAside = false;
        bool removed = false;
    };
    std::vector<Replaced> replaced;
    const int32_t count = interfaces->Count();
    for (int32_t i = 0; i < count; ++i) {
        Interface* doc = documentOf(interfaces->Item(com::Variant(i)));
        if (!doc) continue;
        if (doc->Name().compare(m_name, Qt::CaseInsensitive) == 0 ||
            doc->GUID().compare(m_guid, Qt::CaseInsensitive) == 0)
            replaced.push_back({doc->Name(), doc->IsUpdatable() ? doc->Path() : QString()});
    }
    const QString target = folder + u'/' + m_name + u".kxi"_s;
    bool movedIn = false;
    zkhandler::CapturedError captured;
    try {
        for (Replaced& r : replaced) {
            if (!r.path.isEmpty() && QFile::exists(r.path)) {
                QFile::remove(r.path + kOldSuffix);
                if (!QFile::rename(r.path, r.path + kOldSuffix))
                    throw com::Error(-32767, u"Couldn't move '"_s + r.path + u"' aside."_s);
                r.movedAside = true;
            }
            KX_CALL(interfaces->Remove(com::Variant(r.name), false));
            r.removed = true;
        }
        step("removed");
        if (QFile::exists(target) || !QFile::rename(stagedFile, target))
            throw com::Error(-32767, u"Couldn't move the new file to '"_s + target + u"'."_s);
        movedIn = true;
        step("moved");
        KX_CALL(interfaces->AddExisting(m_name, folder));
        step("added");
        if (!interfaces->Item(com::Variant(m_name)))
            throw com::Error(-32767, u"The interface '"_s + m_name + u"' could not be added."_s);
        for (const Replaced& r : replaced)
            if (r.movedAside) QFile::remove(r.path + kOldSuffix);
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"LibraryInterface", u"Download", zkhandler::LineOf(e, __LINE__));
    }
    // Put back what was there: the new interface and file go, the replaced
    // files and interfaces return.
    try {
        auto quiet = zkhandler::SuppressAlerts();
        if (movedIn) {
            if (interfaces->Item(com::Variant(m_name))) interfaces->Remove(com::Variant(m_name), false);
            QFile::remove(target);
        }
        for (const Replaced& r : replaced) {
            if (r.movedAside && !QFile::rename(r.path + kOldSuffix, r.path)) captured.RollbackFailed = true;
            if (r.removed && !r.path.isEmpty()) {
                const QFileInfo info(r.path);
                interfaces->AddExisting(info.completeBaseName(), info.path());
                if (!interfaces->Item(com::Variant(r.name))) captured.RollbackFailed = true;
            }
        }
    } catch (const com::Error&) {
        captured.RollbackFailed = true;
    }
    zkhandler::PromoteCaptured(captured);
}

void LibraryInterface::RestoreInterruptedInstalls(const QString& folder)
{
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({u"*.kxi"_s + kOldSuffix}, QDir::Files | QDir::Hidden)) {
        const QString old = dir.filePath(name);
        const QString document = old.chopped(kOldSuffix.size());
        // The aside copy is the only whole one when the document is gone;
        // beside a document it is what a finished install left.
        if (!QFile::exists(document))
            QFile::rename(old, document);
        else
            QFile::remove(old);
    }
    // A staging folder whose download still runs (in this process or
    // another) is locked by it; the others were left by a crash.
    for (const QString& name :
         dir.entryList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        const StagingLock unused(path, false);
        if (unused.held()) QDir(path).removeRecursively();
    }
}

KXLIB_CLASS(LibraryInterface, kNotCreatable)

}  // namespace kxlib
