#pragma once
// Profiler: a component's per-procedure profiler. Keeps the stack of
// activations in progress and one Profile per site, and merges its figures
// into the shared profile file when the component ends.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

#include <support/Collection.h>

#include <QHash>

#include <array>
#include <map>

namespace kxlib {

class KXLIB_API Profiler : public com::DispatchObject<Profiler, IProfiler> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // At most this many activations are measured at once; deeper ones are
    // not profiled.
    static constexpr int32_t kMaxDepth = 1024;

    Profiler();

    void Save() override;
    void OnEnterProc(const QString& siteName) override;
    void OnExitProc() override;
    bool IsEnabled() override;
    void putIsEnabled(bool value) override;
    // "KXProfile.txt" in the user's home folder.
    QString OutputPath() override;

    // The profile of a site, or null (tests, reports).
    com::ComPtr<IProfile> ProfileOf(const QString& siteName);
    int32_t Depth() const { return m_depth; }

private:
    // The figures of a site that a save wrote, by lower-case site name.
    struct Figures {
        int32_t count = 0;
        double sum = 0;
        double sumWithChildren = 0;
    };
    static Figures figuresOf(IProfile* p);
    bool changedSinceLastSave();
    com::ComPtr<IProfile> profileFor(const QString& siteName);

    // The key of a site in m_bySite: its name as the collection compares it.
    static QString siteKey(const QString& siteName);

    com::ComPtr<zkcom::IKXCollection> m_profiles;
    // The same profiles by site key, for the look-up on every entry.
    QHash<QString, com::ComPtr<IProfile>> m_bySite;
    std::array<com::ComPtr<IProfile>, kMaxDepth + 1> m_active;  // position 0 unused
    int32_t m_depth = 0;
    int32_t m_unmeasured = 0;  // activations beyond kMaxDepth in progress
    // What the last save wrote: a later save of the same run (a process
    // that creates workspaces again) adds only what came since, instead of
    // counting the file's figures a second time.
    std::map<QString, Figures> m_saved;
};

}  // namespace kxlib
