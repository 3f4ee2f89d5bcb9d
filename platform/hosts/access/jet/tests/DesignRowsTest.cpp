#include "DesignRows.h"
#include "JetError.h"
#include "JetFixture.h"

using namespace jet;
using jet::test::expectJetError;
using namespace Qt::StringLiterals;

namespace {

class DesignRowsTest : public test::JetFixture {};

QStringList namesOf(const DesignRows& rows)
{
    QStringList out;
    for (const DesignRow& r : rows.rows()) out << r.name + u'=' + QString::fromUtf8(r.data);
    return out;
}

TEST_F(DesignRowsTest, RowsKeepTheirPlaceAndTheirKind)
{
    const QString path = pathOf(u"d.mdb"_s);
    auto file = JetFile::create(path, Format::Jet4, {});
    DesignRows bars(*file, u"CommandBar"_s);
    DesignRows forms(*file, u"Form"_s);
    bars.put(u"B"_s, "1");
    bars.put(u"A"_s, "2");
    forms.put(u"B"_s, "form");
    bars.put(u"b"_s, "3");  // the same row, any case: keeps its place
    EXPECT_EQ(namesOf(bars), (QStringList{u"b=3"_s, u"A=2"_s}));
    bars.rename(u"a"_s, u"C"_s);
    EXPECT_EQ(namesOf(bars), (QStringList{u"b=3"_s, u"C=2"_s}));
    expectJetError(3012, [&] { bars.rename(u"C"_s, u"B"_s); });
    expectJetError(3265, [&] { bars.rename(u"Nope"_s, u"D"_s); });
    bars.remove(u"B"_s);
    EXPECT_EQ(namesOf(bars), QStringList{u"C=2"_s});
    EXPECT_EQ(namesOf(forms), QStringList{u"B=form"_s});
    file.reset();

    auto readOnly = JetFile::open(path, Engine::Dao36, true);
    const QByteArray before = bytesOf(path);
    DesignRows stored(*readOnly, u"CommandBar"_s);
    EXPECT_EQ(namesOf(stored), QStringList{u"C=2"_s});
    expectJetError(3027, [&] { stored.put(u"D"_s, "4"); });
    expectJetError(3027, [&] { stored.rename(u"C"_s, u"E"_s); });
    readOnly.reset();
    EXPECT_EQ(bytesOf(path), before);
}

}  // namespace
