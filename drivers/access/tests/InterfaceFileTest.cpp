// The platform interface MSAC90 that the build made loads as a
// system-defined interface of the object library, over the driver's type
// library, and holds what its rows file keeps.

#include "AcTestSupport.h"

#include <data/DaoWrappers.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace actest;

namespace {

using InterfaceFile = AcTest;

TEST_F(InterfaceFile, LoadsSystemDefinedAndEqualsItsRows)
{
    // The rows file: the properties it keeps, per class.
    std::map<QString, QStringList> kept;
    QFile f(QStringLiteral(KXAC_SOURCE_DIR) + u"/interface/MSAC90.txt"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields.value(1) != u"*"_s && fields.value(2) == u"1"_s) kept[fields[0]].append(fields[1]);
    }

    const auto ws = com::createObject(u"kxlib.Workspace"_s);
    const auto interfaces = obj(com::getProperty(ws.get(), u"Interfaces"_s));
    ASSERT_TRUE(interfaces);
    const auto doc = obj(com::getProperty(interfaces.get(), u"Item"_s, u"MSAC90"_s));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(com::getProperty(doc.get(), u"IsSystemDefined"_s).boolVal());
    EXPECT_EQ(com::getProperty(doc.get(), u"GUID"_s).bstrVal().toUpper(),
              QString::fromUtf16(kxac90::kBuild.libraryId).toUpper());
    const auto classes = obj(com::getProperty(doc.get(), u"Classes"_s));
    std::map<QString, QStringList> found;
    const int n = com::getProperty(classes.get(), u"Count"_s).i4Val();
    for (int i = 0; i < n; ++i) {
        const auto c = obj(com::getProperty(classes.get(), u"Item"_s, Variant::i4(i)));
        const auto props = obj(com::getProperty(c.get(), u"Properties"_s));
        const int m = com::getProperty(props.get(), u"Count"_s).i4Val();
        for (int j = 0; j < m; ++j) {
            const auto p = obj(com::getProperty(props.get(), u"Item"_s, Variant::i4(j)));
            found[com::getProperty(c.get(), u"Name"_s).bstrVal()].append(com::getProperty(p.get(), u"Name"_s).bstrVal());
        }
    }
    // The interface lists a class's properties in its own order.
    for (auto& [cls, properties] : kept) {
        properties.sort();
        found[cls].sort();
        EXPECT_EQ(found[cls], properties) << qPrintable(cls);
    }
    for (const auto& [cls, properties] : found) EXPECT_TRUE(kept.count(cls)) << qPrintable(cls);
    // The interface's driver is this plug-in's.
    const auto driver = obj(com::getProperty(doc.get(), u"Driver"_s));
    ASSERT_TRUE(driver);
    // The New Project dialog and the project list name it by its description.
    EXPECT_EQ(com::getProperty(doc.get(), u"Description"_s).bstrVal(), u"Access 2000 databases and projects"_s);
}

// The driver file that the interface's type library names holds the
// platform's picture and every picture its lists name.
TEST_F(InterfaceFile, TheDriverFileHoldsEveryPictureTheWindowsLoad)
{
    const auto ws = com::createObject(u"kxlib.Workspace"_s);
    const auto doc =
        obj(com::getProperty(obj(com::getProperty(ws.get(), u"Interfaces"_s)).get(), u"Item"_s, u"MSAC90"_s));
    ASSERT_TRUE(doc);
    const QString file = com::getProperty(obj(com::getProperty(doc.get(), u"TypeLib"_s)).get(), u"Path"_s).bstrVal();
    EXPECT_EQ(QFileInfo(file).fileName(), u"libkxac9040.so"_s);
    EXPECT_EQ(missingPictures(file), QList<int>());
}

}  // namespace


namespace {

// The DAO-side block of the rows file is what the wrappers' interfaces
// give: one row per property, updatable where there is a let.
TEST(InterfaceRows, TheDaoSideRowsFollowTheWrappersInterfaces)
{
    const QStringList expected = kxac90::daoRows();
    QSet<QString> classes;
    for (const QString& row : expected) classes.insert(row.section(u'\t', 0, 0));
    QStringList rows;
    QFile f(QStringLiteral(KXAC_SOURCE_DIR) + u"/interface/MSAC90.txt"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (classes.contains(line.section(u'\t', 0, 0))) rows << line;
    }
    EXPECT_EQ(rows, expected) << qPrintable(rows.join(u'\n'));
}

}  // namespace
