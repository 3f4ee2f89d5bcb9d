#pragma once
// Helpers of the VB driver's tests: a copy of a fixture folder in a
// temporary folder, an IDE model loaded from it without starting an IDE,
// and late-bound steps through the IDE's objects.

#include <vbide/IdeState.h>
#include <vbide/Project.h>
#include <vbide/ProjectEventsSource.h>

#include <com/ConnectionPoint.h>
#include <com/Error.h>
#include <com/LateBound.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vbtest {

using namespace Qt::StringLiterals;

// The one QApplication of the test program (offscreen).
inline QApplication* app()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vbtest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

inline int vbNumber(const com::Error& e) { return int(int16_t(uint32_t(e.number()) & 0xFFFF)); }

// Runs `fn` and gives the error number it raised (0 for none): a VB
// run-time error as its number, the driver's own (-32767...) as they are.
template <class F>
int errorOf(F&& fn, QString* description = nullptr)
{
    try {
        fn();
    } catch (const com::Error& e) {
        if (description) *description = e.description();
        const int32_t n = e.number();
        return (uint32_t(n) & 0xFFFF0000u) == 0x800A0000u ? vbNumber(e) : n;
    }
    return 0;
}

// A copy of drivers/vb/tests/fixtures/<folder> in a temporary folder.
class FixtureCopy {
public:
    explicit FixtureCopy(const QString& folder)
    {
        app();
        EXPECT_TRUE(m_dir.isValid());
        const QString from = folder.startsWith(u'/') ? folder : QStringLiteral(KXVB_FIXTURES) + u'/' + folder;
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString rel = QDir(from).relativeFilePath(file);
            if (rel.startsWith(u'.')) continue;
            QDir().mkpath(QFileInfo(path(rel)).absolutePath());
            EXPECT_TRUE(QFile::copy(file, path(rel))) << qPrintable(rel);
            QFile(path(rel)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
    }
    QString path(const QString& rel = {}) const { return rel.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + rel; }
    QByteArray bytes(const QString& rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& rel, const QByteArray& b) const
    {
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }

private:
    QTemporaryDir m_dir;
};

// An IDE model holding the projects of `vbpOrVbg`, no IDE instance.
inline std::shared_ptr<vbide::IdeState> loadIde(const QString& vbpOrVbg, int major = 6)
{
    auto state = std::make_shared<vbide::IdeState>();
    state->major = major;
    state->projectEvents = com::make<com::ConnectionPoint>(vbide::_dispVBProjectsEvents::iid());
    state->projectEventsSource = vbide::makeProjectEventsSource(state);
    for (const auto& [file, fileName] : vbide::Project::projectFiles(vbpOrVbg))
        state->projects.push_back(vbide::Project::load(file, fileName));
    return state;
}

inline com::IDispatch* disp(const com::Variant& v) { return v.dispatchVal(); }

// The control `name` with `index` (-1: none) on the designer of `component`
// of the first project.
inline com::ComPtr<vbide::VBControl> control(const com::ComPtr<vbide::VBE>& vbe, const QString& component,
                                             const QString& name, int index)
{
    using com::getProperty;
    const com::Variant project = getProperty(getProperty(vbe.get(), u"VBProjects"_s).dispatchVal(), u"Item"_s, 1);
    const com::Variant comp = getProperty(getProperty(disp(project), u"VBComponents"_s).dispatchVal(), u"Item"_s,
                                          component);
    const com::Variant controls = getProperty(getProperty(disp(comp), u"Designer"_s).dispatchVal(), u"VBControls"_s);
    const int n = getProperty(disp(controls), u"Count"_s).i4Val();
    for (int i = 1; i <= n; ++i) {
        const com::Variant c = getProperty(disp(controls), u"Item"_s, i);
        const com::Variant props = getProperty(disp(c), u"Properties"_s);
        const QString cn =
            getProperty(disp(getProperty(disp(props), u"Item"_s, u"Name"_s)), u"Value"_s).bstrVal();
        const int ci = getProperty(disp(getProperty(disp(props), u"Item"_s, u"Index"_s)), u"Value"_s).i2Val();
        if (cn == name && ci == index) {
            com::ComPtr<vbide::VBControl> out;
            disp(c)->QueryInterface(vbide::VBControl::iid(), out.putVoid());
            return out;
        }
    }
    return nullptr;
}

}  // namespace vbtest
