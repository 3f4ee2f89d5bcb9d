#include "DriverEventLog.h"

#include "../Object.h"
#include "Utility.h"

#include <com/Format.h>
#include <com/VbErrors.h>
#include <support/DataString.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <array>

namespace kxlib::Utility {

namespace {

struct Row {
    QString name;
    QString value;
    bool highlight = false;
};

struct EventLog {
    QString eventText;
    int32_t eventNumber = 0;
    std::array<Row, 11> rows;
    int32_t rowCount = 0;
    QElapsedTimer stopwatch;
    qint64 elapsedNs = 0;
    bool timing = false;
    bool begun = false;
};

EventLog& log()
{
    static EventLog l;
    return l;
}

void stopTiming(EventLog& l)
{
    if (!l.timing) return;
    l.elapsedNs = l.stopwatch.nsecsElapsed();
    l.timing = false;
}

// Latin-1 bytes; a character above 255 as a numeric reference.
QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() <= 255)
            bytes += static_cast<char>(c.unicode());
        else
            bytes += "&#" + QByteArray::number(c.unicode()) + ';';
    }
    return bytes;
}

void writeLines(bool append, const QStringList& lines)
{
    QFile file(DriverEventLogPath());
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file.open(mode)) throw com::vbError(75);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes;
    for (const QString& line : lines) bytes += encode(line) + "\r\n";
    if (file.write(bytes) != bytes.size()) throw com::vbError(75);
}

// The enciphered items of a parameter text stay out of the file.
QString safeValue(const QString& name, const QString& value)
{
    if (name.compare(QStringLiteral("Parameters"), Qt::CaseInsensitive) != 0) return value;
    auto parameters = make<zkcom::DataString>();
    parameters->putText(value);
    return parameters->DisplayText();
}

QString cell(const QString& colour, const QString& attributes, const QString& text)
{
    return QStringLiteral("<TD VALIGN=TOP BGCOLOR=") + colour + attributes + QStringLiteral("><FONT SIZE=1>") + text +
           QStringLiteral("</FONT></TD>");
}

}  // namespace

QString DriverEventLogPath()
{
    return QDir::homePath() + QStringLiteral("/KXDriverEvents.htm");
}

void ResetDriverEventLog()
{
    log() = EventLog{};
}

void BeginDriverEvent(const QString& platformName, const QString& callText)
{
    EventLog& l = log();
    l.eventText = platformName + QLatin1Char('.') + callText;
    ++l.eventNumber;
    l.rowCount = 0;
    l.timing = true;
    l.elapsedNs = 0;
    l.stopwatch.start();
}

void AddDriverEventParam(const QString& name, const QString& value, bool highlight)
{
    EventLog& l = log();
    if (l.rowCount >= static_cast<int32_t>(l.rows.size())) throw com::vbError(9);
    l.rows[static_cast<size_t>(l.rowCount++)] = Row{name, safeValue(name, value), highlight};
    stopTiming(l);
}

void EndDriverEvent()
{
    EventLog& l = log();
    stopTiming(l);
    QStringList lines;
    const bool append = l.begun;
    if (!append)
        lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD><TITLE>Kestrix Driver Event Log</TITLE></HEAD>")
              << QStringLiteral("<BODY><FONT FACE=\"Arial\" SIZE=1>")
              << QStringLiteral("<H1>Kestrix Driver Event Log</H1>")
              << QStringLiteral("<TABLE BORDER=1 CELLPADDING=2 WIDTH=100%>");
    const QString span = QStringLiteral(" ROWSPAN=") + QString::number(l.rowCount + 1);
    const QString header = QStringLiteral("#FFFF80");
    lines << QStringLiteral("<TR>") << cell(header, span, QString::number(l.eventNumber))
          << cell(header, span, com::format(static_cast<double>(l.elapsedNs) / 1e9, QStringLiteral("0.000000")))
          << cell(header, QStringLiteral(" COLSPAN=2"), QuoteHTML(l.eventText)) << QStringLiteral("</TR>");
    for (int32_t i = 0; i < l.rowCount; ++i) {
        const Row& row = l.rows[static_cast<size_t>(i)];
        const QString colour = row.highlight ? QStringLiteral("#80FFFF") : QStringLiteral("#FFFFC0");
        lines << QStringLiteral("<TR>") << cell(colour, {}, QuoteHTML(row.name))
              << cell(colour, {}, QuoteHTML(row.value) + QStringLiteral("&nbsp;")) << QStringLiteral("</TR>");
    }
    writeLines(append, lines);
    l.begun = true;
}

void CloseDriverEventLog()
{
    if (!log().begun) return;
    writeLines(true, {QStringLiteral("</TABLE>"), QStringLiteral("</FONT></BODY></HTML>")});
}

}  // namespace kxlib::Utility
