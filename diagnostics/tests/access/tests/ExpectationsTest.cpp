// What kxaccexpect works out from a data set's files: it reads every form's
// design text back whatever its values hold, and counts a control's
// properties where the host gives them.

#include <Expectations.h>

#include "DesignObject.h"
#include "JetFile.h"
#include "Statement.h"

#include <Build.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int major()
{
    return kxacd::k80 ? 8 : 9;
}

// A front end of one form: a label captioned `caption`, an option group
// holding a check box, and a check box of its own.
void writeFrontEnd(const QString& folder, const QString& caption)
{
    acc::DesignObject form(acc::DesignObject::Form, u"frmChoice"_s, major());
    form.values[u"Caption"_s] = com::Variant(caption);
    const size_t label = form.addControl(100, 0, {});
    form.controls[label].values[u"Caption"_s] = com::Variant(caption);
    const size_t group = form.addControl(107, 0, {});
    const QString groupName = form.controls[group].name;
    form.addControl(106, 0, groupName);
    form.addControl(106, 0, {});
    const QString path = folder + u"/Frontend.mdb"_s;
    QFile::remove(path);
    auto file = jet::JetFile::create(path, jet::Format::Jet4, {});
    jet::Statement::run(file->handle(), u"INSERT INTO MSysKxDesign (Kind, Name, Seq, Data) VALUES (?, ?, 0, ?)"_s,
                        {u"Form"_s, form.name(), form.text().toUtf8()});
}

kxacd::expect::Collection formsOf(const QString& folder)
{
    const auto e = kxacd::expect::expect(folder, kxacd::expect::defaultRowsPath(major()), {}, major());
    const auto it = e.collections.find(u"FrontEnd.Forms"_s);
    return it == e.collections.end() ? kxacd::expect::Collection{} : it->second;
}

TEST(Expectations, AFormGivesTheSameValuesWhateverItsTextsHold)
{
    QTemporaryDir dir;
    writeFrontEnd(dir.path(), u"x"_s);
    const int plain = formsOf(dir.path()).values;
    ASSERT_GT(plain, 0);
    for (const QString& caption : {u"Yes | No"_s, u"a \" | \" b"_s, u"bell \x07 escape \x1b"_s, u"back\\slash \\x41"_s,
                                   u"tab\there"_s, u"Caf\u00e9 | \u20ac"_s}) {
        SCOPED_TRACE(caption.toStdString());
        writeFrontEnd(dir.path(), caption);
        EXPECT_EQ(formsOf(dir.path()).values, plain);
    }
}

TEST(Expectations, AControlInAnOptionGroupCountsItsOptionValueAndNoSourceOrTabStop)
{
    QTemporaryDir dir;
    writeFrontEnd(dir.path(), u"x"_s);
    const auto forms = formsOf(dir.path());
    // The group and the check box of its own have a source and a tab stop,
    // the check box in the group an option value; all three a tab index.
    const std::pair<const char*, int> cases[] = {
        {"Control.OptionValue", 1}, {"Control.ControlSource", 2}, {"Control.TabStop", 2}, {"Control.TabIndex", 3}};
    for (const auto& [property, n] : cases) {
        SCOPED_TRACE(property);
        const auto it = forms.byClass.find(QString::fromLatin1(property));
        EXPECT_EQ(it == forms.byClass.end() ? 0 : it->second, n);
    }
}

}  // namespace
