#pragma once
// Helpers of the Access application tests: a Qt application, a folder per
// test, Jet files made for a test, and the VB number of a raised error.

#include "AppState.h"
#include "JetFile.h"
#include "com/Error.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace acctest {

using namespace Qt::StringLiterals;

inline QApplication* app()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "acctest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

inline const QString kLocale = u";LANGID=0x0409;CP=1252;COUNTRY=0"_s;

class Folder {
public:
    Folder() { app(); }
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    // A new database of the format, with the database properties given.
    QString database(const QString& name, jet::Format format = jet::Format::Jet4,
                     const QList<jet::Property>& properties = {}) const
    {
        const QString file = path(name);
        auto f = jet::JetFile::create(file, format, kLocale);
        for (const jet::Property& p : properties) f->appendProperty(f->objectId(u"MSysDb"_s), {}, p);
        return file;
    }

    // A file of the folder holding `bytes`.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path(name);
    }

private:
    QTemporaryDir m_dir;
};

inline int vbNumber(const com::Error& e) { return int(uint32_t(e.number()) & 0xFFFF); }

// The VB error number `fn` raised, 0 for none.
template <class F>
int errorOf(F&& fn)
{
    try {
        fn();
    } catch (const com::Error& e) {
        return vbNumber(e);
    }
    return 0;
}

}  // namespace acctest
