#include "DriverTestSupport.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace vbtest;

namespace {

// The rows file of this build: class -> kept properties (with their
// settings), and the classes removed whole.
struct Rows {
    std::map<QString, std::map<QString, QStringList>> kept;
    QStringList removedClasses;
};

Rows readRows()
{
    Rows r;
    QFile f(QStringLiteral(KXVB_SOURCE_DIR) + u"/interface/MSVB"_s + build() + u"0.txt"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields[1] == u"*"_s) {
            if (fields[2] == u"0"_s) r.removedClasses << fields[0];
        } else if (fields[2] == u"1"_s) {
            r.kept[fields[0]][fields[1]] = fields.mid(3);
        }
    }
    return r;
}

com::ComPtr<com::IDispatch> object(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.vt() == com::VT_DISPATCH ? v.dispatchVal() : nullptr);
}

using InterfaceFile = DriverTest;

// The interface that the build made loads as a system-defined interface of
// the object library, over this build's type library, and holds exactly
// what its rows file states.
TEST_F(InterfaceFile, LoadsSystemDefinedAndEqualsItsRows)
{
    const auto ws = com::createObject(u"kxlib.Workspace"_s);
    const auto interfaces = object(com::getProperty(ws.get(), u"Interfaces"_s));
    ASSERT_TRUE(interfaces);
    const auto doc = object(com::getProperty(interfaces.get(), u"Item"_s, u"MSVB"_s + build() + u"0"_s));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(com::getProperty(doc.get(), u"IsSystemDefined"_s).boolVal());
    EXPECT_EQ(com::getProperty(doc.get(), u"GUID"_s).bstrVal().toUpper(),
              QString::fromUtf16(kxvb::kBuild.libraryId).toUpper());

    const Rows rows = readRows();
    const auto classes = object(com::getProperty(doc.get(), u"Classes"_s));
    std::map<QString, std::map<QString, QStringList>> found;
    const int n = com::getProperty(classes.get(), u"Count"_s).i4Val();
    for (int i = 0; i < n; ++i) {
        const auto c = object(com::getProperty(classes.get(), u"Item"_s, com::Variant::i4(i)));
        const QString className = com::getProperty(c.get(), u"Name"_s).bstrVal();
        EXPECT_FALSE(rows.removedClasses.contains(className)) << qPrintable(className);
        const auto props = object(com::getProperty(c.get(), u"Properties"_s));
        const int m = com::getProperty(props.get(), u"Count"_s).i4Val();
        for (int j = 0; j < m; ++j) {
            const auto p = object(com::getProperty(props.get(), u"Item"_s, com::Variant::i4(j)));
            const QString name = com::getProperty(p.get(), u"Name"_s).bstrVal();
            QStringList settings{com::getProperty(p.get(), u"IsUpdatable"_s).boolVal() ? u"1"_s : u"0"_s,
                                 com::getProperty(p.get(), u"IsOneBased"_s).boolVal() ? u"1"_s : u"0"_s,
                                 QString::number(com::getProperty(p.get(), u"DataType"_s).i4Val())};
            const QString benign = com::getProperty(p.get(), u"BenignErrors"_s).bstrVal();
            if (!benign.isEmpty()) settings << benign;
            found[className][name] = settings;
        }
    }
    std::map<QString, std::map<QString, QStringList>> expected;
    for (const auto& [className, props] : rows.kept)
        for (const auto& [name, settings] : props) {
            QStringList s = settings.mid(0, 3);
            if (settings.size() > 3 && !settings[3].isEmpty()) s << settings[3];
            expected[className][name] = s;
        }
    EXPECT_EQ(found, expected);
}

}  // namespace
