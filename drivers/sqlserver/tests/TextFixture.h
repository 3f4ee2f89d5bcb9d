#pragma once
// A Shop database on the test's stand-in server with the driver started and
// a project on it, for the tests of the objects' Text and of the wrap:
// objects looked up through the project's collections, and writes whose
// script is kept as it goes to the project's ExecuteTransaction.
#include "ServerFixture.h"

#include <Driver.h>
#include <CatalogValues.h>
#include <ObjectText.h>
#include <Project.h>

#include <errors/ProblemLog.h>

#include <com/Variant.h>
#include <support/DataString.h>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << s.join(u" | "_s).toStdString(); }

namespace kxsq70test {

inline QString parametersFor(const QString& database, const QString& login = QString(),
                             const QString& password = QString())
{
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"Server"_s, u"Alpha"_s, false);
    data->SetValue(u"TrustedConnection"_s, login.isEmpty() ? u"Yes"_s : u"No"_s, false);
    data->SetValue(u"Login"_s, login, false);
    data->SetValue(u"Password"_s, password, true);
    data->SetValue(u"LoginTimeout"_s, u"15"_s, false);
    data->SetValue(u"Database"_s, database, false);
    return data->Text();
}

class TextTest : public ServerTest {
protected:
    // `script` runs after CREATE DATABASE Shop, as the administrator; in the
    // 6.5 build with quoted identifiers on, so that it delimits names with
    // double quotes (sqlName).
    void start(const QByteArray& script)
    {
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
        run("CREATE DATABASE Shop\r\nGO\r\n" + quotedNamesOn() + script);
        shop = projectFor(parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        if (driver) driver->ShutDown();
        ServerTest::TearDown();
    }
    com::ComPtr<kxsq70::Project> projectFor(const QString& text)
    {
        const auto p = driver->GetProject(u"Shop"_s, text);
        return com::ComPtr<kxsq70::Project>(static_cast<kxsq70::Project*>(p.get()));
    }
    template <class T>
    com::ComPtr<T> object(const QString& collection, const QString& name, kxsq70::Project* project = nullptr)
    {
        const auto o = (project ? project : shop.get())->GetCollection(collection)->GetObject(name);
        return com::ComPtr<T>(static_cast<T*>(o.get()));
    }
    // Writes the text as the object's Text member does, keeping the script
    // without its first batch after the USE line, the guard against a text
    // another user changed meanwhile, which is checked here.
    template <class T>
    QString scriptOf(T& o, kxsq70::ObjectText::Kind kind, const QString& text)
    {
        auto target = kxsq70::ObjectText::targetOf(o);
        QString sent;
        const auto send = target.executeTransaction;
        target.executeTransaction = [&](const QString& s) {
            sent = s;
            send(s);
        };
        const QString guard = u"IF NOT EXISTS (SELECT id FROM sysobjects (HOLDLOCK) WHERE id="_s + QString::number(o.ID()) +
                              u" AND name='"_s + kxsq70::literalText(o.CachedName()) + u"') RAISERROR('The text of "_s;
        kxsq70::ObjectText::Put(kind, target, text);
        QStringList lines = sent.split(u"\r\n"_s);
        EXPECT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.value(1).startsWith(guard)) << lines.value(1).toStdString();
        EXPECT_TRUE(lines.value(1).endsWith(u" was changed by another user since it was read. It was not saved.', 16, 1)"_s))
            << lines.value(1).toStdString();
        EXPECT_EQ(lines.value(2), u"GO"_s);
        if (lines.size() >= 3) lines.remove(1, 2);
        return lines.join(u"\r\n"_s);
    }
    // One query's rows, each row's columns joined by "|", in server order.
    QStringList rows(const QString& sql)
    {
        const auto r = shop->Connection()->Execute(u"USE Shop\r\n"_s + sql);
        QStringList out;
        for (int32_t i = 1; i <= r->RowCount(); ++i) {
            QStringList row;
            for (int32_t c = 1; c <= r->ColumnCount(); ++c) {
                const com::Variant v = r->Value(i, c);
                row << (v.isNull() ? u"NULL"_s : com::vb::CStr(v));
            }
            out << row.join(u'|');
        }
        return out;
    }
    QStringList sortedRows(const QString& sql)
    {
        QStringList r = rows(sql);
        r.sort();
        return r;
    }
    // Who holds what on the object of that name: user|protecttype|action|columns.
    QStringList permissions(const QString& name)
    {
        return sortedRows(u"SELECT u.name, p.protecttype, p.action, p.columns FROM sysprotects p INNER JOIN sysusers u "
                          "ON p.uid=u.uid INNER JOIN sysobjects o ON p.id=o.id WHERE o.name='"_s +
                          name + u"'"_s);
    }

    com::ComPtr<kxlib::ProblemLog> log = com::make<kxlib::ProblemLog>();
    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
    com::ComPtr<kxsq70::Project> shop;
};

// A com::Error's number and the message before its context lines.
struct Raised {
    int32_t number = 0;
    QString message;
    QString description;
};

template <class F>
Raised raised(F&& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return {e.number(), zkhandler::StripProgramContext(e.description()), e.description()};
    }
    return {};
}

}  // namespace kxsq70test
