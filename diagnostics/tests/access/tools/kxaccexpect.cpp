// kxaccexpect <test folder> [--access97] [--rows <interface rows>] [--object <[project.collection.]name>]
//             [--parts]:
// what an enumerating search of the Access 2000 library's Search suite
// should find in the forms and reports of a data set's files (Expectations.h:
// from the files through the stand-in's dump, the host's design catalogue
// and the interface's rows, never a driver). --access97 reads an Access 97
// data set's files as Access 97 gives them, with MSAC80's rows.
//
// For every project and collection it prints the values (references of an
// enumeration with read-only values), the objects and the distinct property
// names, then per class and property the values (with --parts also per
// object and part: the object itself, each section, group level, control,
// format condition and procedure); then the collections it
// does not work out; last the totals beside the figures the suite's Search
// tests hold. Where a run and the tool agree and both differ from a figure,
// the difference lies in the data or the host's defaults; where the tool
// and a run differ, in the driver or the search.
//
// Exit status 0; 2 on bad arguments; 1 when a file or the rows cannot be read.
#include "Expectations.h"

#include <common/Library.h>
#include <framework/SearchTest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString joined(const QList<int>& counts)
{
    QStringList parts;
    for (int n : counts) parts << QString::number(n);
    return parts.join(u'/');
}

// The expected counts of the library's Search tests, by test name.
std::map<QString, QList<int>> suiteFigures()
{
    std::map<QString, QList<int>> out;
    auto library = com::make<diag::Library>();
    for (int32_t s = 0; s < library->SuiteCount(); ++s) {
        auto suite = library->GetSuite(s);
        if (suite->Name() != u"Search"_s) continue;
        for (int32_t i = 0; i < suite->TestCount(); ++i) {
            auto test = suite->GetTest(i);
            auto search = test.as<kxcomd::_SearchTest>();
            if (!search) continue;
            out[test->Name()] = {search->ReferenceCount(), search->ProjectCount(), search->CollectionCount(),
                                 search->ObjectCount(), search->PropertyCount()};
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    QString rowsPath, object, folder;
    bool usage = false, parts = false;
    int major = 9;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--access97"_s) major = 8;
        else if (args[i] == u"--rows"_s && i + 1 < args.size()) rowsPath = args[++i];
        else if (args[i] == u"--object"_s && i + 1 < args.size()) object = args[++i];
        else if (args[i] == u"--parts"_s) parts = true;
        else if (folder.isEmpty() && !args[i].startsWith(u"--"_s)) folder = args[i];
        else usage = true;
    }
    if (usage || folder.isEmpty() || !QDir(folder).exists()) {
        err << "usage: kxaccexpect <test folder> [--access97] [--rows <interface rows>]"
               " [--object <[project.collection.]name>] [--parts]\n";
        return 2;
    }
    if (rowsPath.isEmpty()) rowsPath = kxacd::expect::defaultRowsPath(major);
    try {
        const auto e = kxacd::expect::expect(folder, rowsPath, object, major);
        for (const auto& [collection, c] : e.collections) {
            out << collection << ": " << c.values << " values, " << c.objects.size() << " objects, "
                << c.properties.size() << " properties\n";
            for (const auto& [property, n] : c.byClass) out << "    " << property << ' ' << n << '\n';
            if (!parts) continue;
            for (const auto& [name, values] : c.parts) {
                out << "  " << name << '\n';
                for (const auto& [part, n] : values) out << "    " << part << ' ' << n << '\n';
            }
        }
        QStringList others(e.notWorkedOut.begin(), e.notWorkedOut.end());
        others.sort();
        for (const QString& c : others) out << c << ": not worked out\n";
        out << "\nforms and reports: " << joined(e.counts())
            << " (references/projects/collections/objects/properties)\n";
        for (const auto& [test, figures] : suiteFigures())
            out << "the suite's " << test << ": " << joined(figures) << '\n';
    } catch (const std::exception& error) {
        err << "kxaccexpect: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
