// The platform interface MSAC80 that the build made loads as a
// system-defined interface of the object library, over the Access 97
// driver's type library, binds kxac80.Driver, and holds what its rows
// (MSAC90's rows as interface/MSAC80.txt changes them) keep.

#include "Ac80Support.h"

using namespace ac80test;

namespace {

using InterfaceFile = Ac80Test;

}  // namespace

TEST_F(InterfaceFile, LoadsSystemDefinedBindsTheDriverAndEqualsItsRows)
{
    std::map<QString, QStringList> kept;
    QStringList classesRemoved;
    QFile f(QStringLiteral(KXAC_ROWS80));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields.value(0) == u"*"_s) continue;
        if (fields.value(1) == u"*"_s) classesRemoved.append(fields[0]);
        else if (fields.value(2) == u"1"_s) kept[fields[0]].append(fields[1]);
    }
    // What only the 97 build has is among the rows, what it lacks is not.
    EXPECT_TRUE(classesRemoved.contains(u"Driver"_s));
    EXPECT_FALSE(classesRemoved.contains(u"Dispatcher"_s));
    // A control's format conditions came with Access 2000.
    EXPECT_TRUE(kept[u"Control"_s].contains(u"ControlSource"_s));
    EXPECT_FALSE(kept[u"Control"_s].contains(u"FormatConditions"_s));

    const auto ws = com::createObject(u"kxlib.Workspace"_s);
    const auto interfaces = obj(com::getProperty(ws.get(), u"Interfaces"_s));
    ASSERT_TRUE(interfaces);
    const auto doc = obj(com::getProperty(interfaces.get(), u"Item"_s, u"MSAC80"_s));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(com::getProperty(doc.get(), u"IsSystemDefined"_s).boolVal());
    EXPECT_EQ(com::getProperty(doc.get(), u"GUID"_s).bstrVal().toUpper(),
              QString::fromUtf16(kxac80::kBuild.libraryId).toUpper());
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
    // The interface lists a class's properties by name, the rows file in
    // the order of the wrapper's table.
    for (auto& [cls, names] : kept) names.sort(Qt::CaseInsensitive);
    for (auto& [cls, names] : found) names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(found, kept);
    const auto driver = obj(com::getProperty(doc.get(), u"Driver"_s));
    ASSERT_TRUE(driver);
    // Both Access interfaces stand side by side, each named by its own description.
    EXPECT_EQ(com::getProperty(doc.get(), u"Description"_s).bstrVal(), u"Access 97 databases"_s);
    const auto other = obj(com::getProperty(interfaces.get(), u"Item"_s, u"MSAC90"_s));
    ASSERT_TRUE(other);
    EXPECT_EQ(com::getProperty(other.get(), u"Description"_s).bstrVal(), u"Access 2000 databases and projects"_s);
}

// The driver file that the interface's type library names holds the
// platform's picture and every picture its lists name.
TEST_F(InterfaceFile, TheDriverFileHoldsEveryPictureTheWindowsLoad)
{
    const auto ws = com::createObject(u"kxlib.Workspace"_s);
    const auto doc =
        obj(com::getProperty(obj(com::getProperty(ws.get(), u"Interfaces"_s)).get(), u"Item"_s, u"MSAC80"_s));
    ASSERT_TRUE(doc);
    const QString file = com::getProperty(obj(com::getProperty(doc.get(), u"TypeLib"_s)).get(), u"Path"_s).bstrVal();
    EXPECT_EQ(QFileInfo(file).fileName(), u"libkxac8040.so"_s);
    EXPECT_EQ(actest::missingPictures(file), QList<int>());
}
