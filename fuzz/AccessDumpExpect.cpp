// kxaccdump's lines of an Access file as kxaccexpect reads them: any lines
// give an expectation whose figures agree with each other (a collection's
// values are its parts' values, its classes' and its properties'; every
// object counted has parts; every property counted is of a counted
// object).
//
// Input: one byte choosing the file's name (and so its project: the back
// end, the front end, an Access project), then the dump's lines (UTF-8, LF
// between lines). The first run's seeds are dumps of files the stand-in
// writes.

#include "FuzzSupport.h"

#include <AccessDump.h>
#include <DesignRows.h>
#include <Expectations.h>
#include <JetError.h>
#include <JetFile.h>

#include <QFile>

#include <numeric>
#include <stdexcept>

namespace {

const char* const kFiles[] = {"Backend.mdb", "Frontend.mdb", "Orders.adp"};

template <class Map>
int sum(const Map& map)
{
    return std::accumulate(map.begin(), map.end(), 0, [](int n, const auto& entry) { return n + entry.second; });
}

void check(const kxacd::expect::Expectation& e)
{
    for (const auto& [name, c] : e.collections) {
        int parts = 0;
        for (const auto& [object, byPart] : c.parts) parts += sum(byPart);
        kxfuzz::expect(parts == c.values && sum(c.byClass) == c.values && sum(c.byProperty) == c.values,
                       "a collection's figures disagree", name);
        QSet<QString> objects;
        for (const auto& [object, byPart] : c.parts) objects.insert(object.toCaseFolded());
        kxfuzz::expect(objects == c.objects, "the counted objects are not those with parts", name);
        for (const QString& property : c.properties)
            kxfuzz::expect(c.objects.contains(property.section(u'.', 0, 0)) || property.count(u'.') > 1,
                           "a property is counted of no counted object", property);
    }
    const QList<int> counts = e.counts();
    kxfuzz::expect(counts.size() == 5 && counts[0] >= counts[4] && counts[4] >= counts[3] && counts[3] >= counts[2] &&
                       counts[2] >= counts[1],
                   "the search counts disagree");
}

void writeSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const QString path = kxfuzz::scratchFolder() + QStringLiteral("/Frontend.mdb");
    try {
        {
            auto file = jet::JetFile::create(path, jet::Format::Jet4, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
            jet::DesignRows(*file, QStringLiteral("Form"))
                .put(QStringLiteral("frmOrders"),
                     "Begin Form\r\n    HasModule = True\r\n    Begin Section 0\r\n    End\r\n"
                     "    Begin Control 109 \"txtTotal\"\r\n        Section = 0\r\n    End\r\n"
                     "    Begin Module\r\n        Line = \"Private Sub Form_Load()\"\r\n        Line = \"End Sub\"\r\n    End\r\nEnd");
            jet::DesignRows(*file, QStringLiteral("Report"))
                .put(QStringLiteral("rptSales"), "Begin Report\r\n    Begin GroupLevel 0\r\n    End\r\n    Begin Condition\r\n    End\r\nEnd");
            jet::DesignRows(*file, QStringLiteral("Macro")).put(QStringLiteral("Start"), "Version =196611\r\n");
        }
        kxfuzz::writeSeed(QStringLiteral("frontend"), QByteArray(1, 1) + acc::dump::dumpPath(path).join(u'\n').toUtf8());
    } catch (const jet::JetError& e) {
        kxfuzz::broken("a seed cannot be written", e.text());
    } catch (const std::exception& e) {
        kxfuzz::broken("a seed cannot be dumped", QString::fromUtf8(e.what()));
    }
    QFile::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split(u'\n');
    kxacd::expect::Expectation e;
    kxacd::expect::addDump(e, lines, QString::fromLatin1(kFiles[data[0] % 3]), kxacd::expect::defaultRowsPath(9));
    check(e);
    return 0;
}
