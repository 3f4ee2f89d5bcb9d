#include "Profiler.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "Profile.h"

#include <support/Frame.h>
#include <support/RegistryKey.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <vector>

namespace kxlib {

namespace {

// The per-user key of the product, fixed here: the switch is read before
// the product information exists.
const QString kProfilerKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0");

// Times are written as "0.000000": invariant digits and a point, whatever
// the user's locale, so a file written under one locale reads under another.
QString timeText(double seconds)
{
    return QString::number(seconds, 'f', 6);
}

struct FileLine {
    QString site;
    int32_t count = 0;
    double sum = 0, max = 0, sumWithChildren = 0;
};

// One line of the profile file; false for a line that is not a complete
// record (it is skipped whole).
bool parseLine(const QString& line, FileLine& out)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 5 || f[0].isEmpty()) return false;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    out.site = f[0];
    out.count = f[1].trimmed().toInt(&ok1);
    out.sum = f[2].trimmed().toDouble(&ok2);
    out.max = f[3].trimmed().toDouble(&ok3);
    out.sumWithChildren = f[4].trimmed().toDouble(&ok4);
    return ok1 && ok2 && ok3 && ok4;
}

}  // namespace

const com::CLSID& Profiler::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{510E963D-1DAE-4828-A1CB-A0EA7131A31A}"));
    return id;
}

const com::InterfaceDescription& Profiler::dispatchTable()
{
    static const auto table = com::InterfaceTable<IProfiler>(QStringLiteral("_Profiler"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Save"), 1, &IProfiler::Save)
                                  .method(QStringLiteral("OnEnterProc"), 2, &IProfiler::OnEnterProc, {"SiteName"})
                                  .method(QStringLiteral("OnExitProc"), 3, &IProfiler::OnExitProc)
                                  .propget(QStringLiteral("IsEnabled"), 4, &IProfiler::IsEnabled)
                                  .propput(QStringLiteral("IsEnabled"), 4, &IProfiler::putIsEnabled)
                                  .propget(QStringLiteral("OutputPath"), 5, &IProfiler::OutputPath);
    return table;
}

Profiler::Profiler() : m_profiles(com::make<zkcom::Collection>()) {}

QString Profiler::siteKey(const QString& siteName)
{
    // The collection's comparison: only "A".."Z" fold.
    QString key = siteName;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return key;
}

com::ComPtr<IProfile> Profiler::ProfileOf(const QString& siteName)
{
    return m_bySite.value(siteKey(siteName));
}

com::ComPtr<IProfile> Profiler::profileFor(const QString& siteName)
{
    const QString key = siteKey(siteName);
    if (const auto it = m_bySite.constFind(key); it != m_bySite.cend()) return *it;
    com::ComPtr<IProfile> p = make<Profile>();
    p->Initialize(siteName);
    m_profiles->Add(p.get(), siteName);
    m_bySite.insert(key, p);
    return p;
}

void Profiler::OnEnterProc(const QString& siteName)
{
    if (m_depth == kMaxDepth) {
        ++m_unmeasured;
        return;
    }
    if (m_depth > 0) m_active[static_cast<size_t>(m_depth)]->OnSuspendProc();
    com::ComPtr<IProfile> p = profileFor(siteName);
    ++m_depth;
    m_active[static_cast<size_t>(m_depth)] = p;
    p->OnEnterProc();
}

void Profiler::OnExitProc()
{
    if (m_unmeasured > 0) {
        --m_unmeasured;
        return;
    }
    if (m_depth <= 0) return;  // an exit without an entry measures nothing
    com::ComPtr<IProfile> p = std::move(m_active[static_cast<size_t>(m_depth)]);
    --m_depth;
    p->OnExitProc();
    if (m_depth > 0) m_active[static_cast<size_t>(m_depth)]->OnResumeProc();
}

bool Profiler::IsEnabled()
{
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(kProfilerKey);
    key->putMode(zkcom::zkKeyModeRead);
    const bool enabled = key->ReadBoolean(QStringLiteral("ProfileMode"), false);
    key->putMode(zkcom::zkKeyModeIdle);
    return enabled;
}

void Profiler::putIsEnabled(bool value)
{
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(kProfilerKey);
    key->putMode(zkcom::zkKeyModeWrite);
    key->WriteBoolean(QStringLiteral("ProfileMode"), value, false);
    key->putMode(zkcom::zkKeyModeIdle);
}

QString Profiler::OutputPath()
{
    return QDir::homePath() + QStringLiteral("/KXProfile.txt");
}

Profiler::Figures Profiler::figuresOf(IProfile* p)
{
    return {p->InvocationCount(), p->TotalExecutionTime(), p->TotalActivationTime()};
}

bool Profiler::changedSinceLastSave()
{
    const int32_t n = m_profiles->Count();
    if (static_cast<size_t>(n) != m_saved.size()) return true;
    for (int32_t i = 0; i < n; ++i) {
        auto p = m_profiles->Item(m_profiles->Find(com::Variant::i4(i))).as<IProfile>();
        if (!p) continue;
        const auto saved = m_saved.find(p->Name().toLower());
        if (saved == m_saved.end() || saved->second.count != p->InvocationCount()) return true;
    }
    return false;
}

void Profiler::Save()
{
    try {
        if (m_profiles->Count() == 0) return;
        if (!changedSinceLastSave()) return;  // the file already holds every figure
        const QString path = OutputPath();
        if (QFileInfo::exists(path)) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                throw zkhandler::LinedError(
                    com::Error(com::E_FAIL, QStringLiteral("The profile file ") + path +
                                                QStringLiteral(" could not be read: ") + in.errorString()),
                    __LINE__);
            const QStringList lines = zkcom::fromAnsi(in.readAll()).split(QLatin1Char('\n'));
            for (QString line : lines) {
                if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
                FileLine f;
                if (!parseLine(line, f)) continue;
                const Figures inFile{f.count, f.sum, f.sumWithChildren};
                // What an earlier save of this profiler wrote (or an earlier
                // merge took in) is in memory already: only the file's
                // figures beyond it are added.
                const QString key = f.site.toLower();
                const auto saved = m_saved.find(key);
                if (saved != m_saved.end()) {
                    f.count -= saved->second.count;
                    f.sum -= saved->second.sum;
                    f.sumWithChildren -= saved->second.sumWithChildren;
                }
                KX_CALL(profileFor(f.site)->Merge(f.count, f.sum, f.max, f.sumWithChildren));
                // Memory now holds this line's figures, whether or not the
                // file gets written below: a later save must not add them
                // again.
                m_saved[key] = inFile;
            }
        }
        QByteArray text;
        std::map<QString, Figures> written;
        const int32_t n = m_profiles->Count();
        for (int32_t i = 0; i < n; ++i) {
            auto p = m_profiles->Item(m_profiles->Find(com::Variant::i4(i))).as<IProfile>();
            if (!p) continue;
            written[p->Name().toLower()] = figuresOf(p.get());
            text += zkcom::toAnsi(p->Name() + QLatin1Char('\t') + QString::number(p->InvocationCount()) +
                                  QLatin1Char('\t') + timeText(p->TotalExecutionTime()) + QLatin1Char('\t') +
                                  timeText(p->MaximumExecutionTime()) + QLatin1Char('\t') +
                                  timeText(p->TotalActivationTime()) + QStringLiteral("\r\n"));
        }
        QSaveFile out(path);
        // flush() before commit(): a buffered write that fails (a full disk)
        // is reported by flush, whereas commit would publish what got out.
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush() || !out.commit())
            throw zkhandler::LinedError(com::Error(com::E_FAIL, QStringLiteral("The profile file ") + path +
                                                                   QStringLiteral(" could not be written: ") +
                                                                   out.errorString()),
                                        __LINE__);
        m_saved = std::move(written);
    } catch (const com::Error& e) {
        zkhandler::Promote(e, u"Profiler", u"Save", zkhandler::LineOf(e, __LINE__));
    }
}

KXLIB_CLASS(Profiler, kCreatable)

}  // namespace kxlib
