#include "Options.h"

#include "Build.h"
#include "InstanceState.h"
#include "TypeLibrary.h"

#include <os/HostInstance.h>
#include <os/Shell.h>
#include <registry/Registry.h>
#include <support/RegistryKey.h>
#include <zkhandler.h>

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

const QString kProbeName = u"kxtest29837.vbp"_s;

// Creates the probe with its one line "*", unless an entry of that name
// exists (then it is left alone, whatever it is). Never follows a link.
void createProbe(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;
        throw com::Error(com::vbErrorHResult(75), com::vbErrorText(75));
    }
    const char line[] = "*\r\n";
    const bool written = ::write(fd, line, sizeof line - 1) == ssize_t(sizeof line - 1);
    ::close(fd);
    if (!written) throw com::Error(com::vbErrorHResult(75), com::vbErrorText(75));
}

void deleteProbe(const QString& path)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(native.constData());
}

}  // namespace

const com::IID& _Options::iid()
{
    static const com::IID id = com::GUID::fromString(QString::fromUtf16(kBuild.options.iid));
    return id;
}

const com::CLSID& Options::classId()
{
    static const com::CLSID id = com::GUID::fromString(QString::fromUtf16(kBuild.options.clsid));
    return id;
}

const com::InterfaceDescription& Options::dispatchTable()
{
    static const auto table = [] {
        const QString property = QString::fromUtf16(kBuild.exePathProperty);
        com::InterfaceTable<_Options> t(u"_Options"_s);
        t.library(&typeLibrary);
        t.propput(property, 0x68030000, &_Options::putExePath, {u"Path"_s})
            .propget(property, 0x68030000, &_Options::ExePath)
            .method(u"Load"_s, 0x60030001, &_Options::Load)
            .method(u"Save"_s, 0x60030002, &_Options::Save);
        return t;
    }();
    return table;
}

com::ComPtr<Options> Options::current()
{
    auto& slot = ModuleState::current().extension<OptionsSlot>().object;
    if (!slot) {
        const auto made = com::make<Options>();
        slot = com::ComPtr<com::IDispatch>(static_cast<_Options*>(made.get()));
        made->Load();
        return made;
    }
    return com::ComPtr<Options>(static_cast<Options*>(static_cast<_Options*>(slot.get())));
}

QString Options::probePath() { return QDir(QDir::tempPath()).filePath(kProbeName); }

QString Options::fixedProgram()
{
    // The program of this build's version as installed here: its registration
    // ("VB5", "VB6") names where it is; without one, the name in the home folder.
    const QString fixedName = QString::fromUtf16(kBuild.fixedExeName);
    QString installed;
    if (reg::readString(os::standInProgramsKey() + u'\\' + fixedName.section(u'.', 0, 0), u"Path"_s, &installed)
        && installed.contains(u'/'))
        return installed;
    return QDir::home().filePath(fixedName);
}

void Options::putExePath(const QString& path)
{
    zkhandler::guard(u"Options", u"ExePath", [&] { m_path = path; });
}

QString Options::ExePath()
{
    return zkhandler::guard(u"Options", u"ExePath", [&] { return m_path; });
}

void Options::Load()
{
    zkhandler::guard(u"Options", u"Load", [&] {
        const QString probe = probePath();
        KX_CALL(createProbe(probe));
        QString found;
        os::FindExecutable(probe, QString(), &found);
        const QString expected = QString::fromUtf16(kBuild.exeName);
        const QString fallback = found.right(expected.size()).compare(expected, Qt::CaseInsensitive) == 0
                                     && found.size() >= expected.size()
                                     ? found
                                     : fixedProgram();
        const auto key = com::make<zkcom::RegistryKey>();
        KX_CALL(key->putName(QString::fromUtf16(kBuild.optionsKey)));
        KX_CALL(key->putMode(zkcom::zkKeyModeRead));
        const QString path = KX_CALL(key->ReadString(QString::fromUtf16(kBuild.exePathProperty), fallback));
        key->putMode(zkcom::zkKeyModeIdle);
        m_path = path;
        if (kBuild.deleteProbe) deleteProbe(probe);
    });
}

void Options::Save()
{
    zkhandler::guard(u"Options", u"Save", [&] {
        const auto key = com::make<zkcom::RegistryKey>();
        KX_CALL(key->putName(QString::fromUtf16(kBuild.optionsKey)));
        KX_CALL(key->putMode(zkcom::zkKeyModeWrite));
        KX_CALL(key->WriteString(QString::fromUtf16(kBuild.exePathProperty), m_path, fixedProgram()));
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

}  // namespace kxvb
