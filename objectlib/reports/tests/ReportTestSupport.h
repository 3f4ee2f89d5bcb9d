#pragma once
// What the report engine's tests share: the test program's QApplication, a
// data source over a table of rows that logs every call, a progress sink
// that records and cancels where told, and a picture that records what is
// drawn on it.

#include <reports/Pages.h>
#include <reports/Report.h>
#include <reports/TextColumn.h>

#include <errors/tests/ErrorsFixture.h>

#include <ui/Printer.h>
#include <ui/Surface.h>

#include <QApplication>
#include <QStringList>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace kxtest {

inline QApplication* reportApp()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kxtest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

// rows[section][row][column index] = cell text.
class TableData : public com::DispatchObject<TableData, kxlib::_IReportData> {
public:
    static const com::InterfaceDescription& dispatchTable() { return kxlib::IReportData::dispatchTable(); }

    std::vector<std::vector<QStringList>> rows;
    QStringList log;
    bool logging = true;

    void BeforeSection(int32_t s, bool selectedOnly) override
    {
        if (logging) log << QStringLiteral("Before %1 %2").arg(s).arg(selectedOnly ? 1 : 0);
        lastSelectedOnly = selectedOnly;
    }
    void GetRowCount(int32_t s, int32_t& count) override
    {
        if (logging) log << QStringLiteral("Count %1").arg(s);
        count = s < int32_t(rows.size()) ? int32_t(rows[size_t(s)].size()) : 0;
    }
    void GetRowData(int32_t s, int32_t r, com::Variant& text) override
    {
        if (logging) log << QStringLiteral("Data %1 %2").arg(s).arg(r);
        const QStringList& row = rows[size_t(s)][size_t(r)];
        for (int i = 0; i < row.size(); ++i) kxlib::SetRowText(text, i, row[i]);
    }
    void AfterSection(int32_t s) override
    {
        if (logging) log << QStringLiteral("After %1").arg(s);
    }
    bool lastSelectedOnly = false;
};

class Progress : public com::DispatchObject<Progress, kxlib::_IPrintProgress> {
public:
    static const com::InterfaceDescription& dispatchTable() { return kxlib::IPrintProgress::dispatchTable(); }

    QStringList events;
    // Cancels at the event of this text ("BeforePrinted 1", ...).
    QString cancelAt;

    void BeforePageFormatted(int32_t n, bool& c) override { note(QStringLiteral("BeforeFormatted %1").arg(n), c); }
    void AfterPageFormatted(int32_t n, bool& c) override { note(QStringLiteral("AfterFormatted %1").arg(n), c); }
    void BeforePagePrinted(int32_t n, bool& c) override { note(QStringLiteral("BeforePrinted %1").arg(n), c); }
    void AfterPagePrinted(int32_t n, bool& c) override { note(QStringLiteral("AfterPrinted %1").arg(n), c); }

private:
    void note(const QString& e, bool& c)
    {
        events << e;
        if (e == cancelAt) c = true;
    }
};

// A picture that records the texts printed on it (with position and
// underline) and the lines drawn (with colour).
class RecordingPicture : public ui::PictureSurface {
public:
    using ui::PictureSurface::PictureSurface;

    struct Text {
        QString text;
        double x, y;
        bool underline;
        double size;
        bool bold;
    };
    struct Line {
        double x1, y1, x2, y2;
        QColor color;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;

    void print(const QString& text, bool endLine) override
    {
        texts.push_back({text, currentX(), currentY(), fontUnderline(), fontSize(), fontBold()});
        ui::PictureSurface::print(text, endLine);
    }
    void line(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt) override
    {
        lines.push_back({x1, y1, x2, y2, color.value_or(foreColor())});
        ui::PictureSurface::line(x1, y1, x2, y2, color);
    }
    bool hasRedLine() const
    {
        for (const Line& l : lines)
            if (l.color == QColor(255, 0, 0)) return true;
        return false;
    }
    QStringList printed() const
    {
        QStringList out;
        for (const Text& t : texts) out << t.text;
        return out;
    }
};

// A report over a table: sections named "S<n>" with columns "C<i>" headed
// as given, every column selected.
inline com::ComPtr<kxlib::Report> makeReport(TableData* data, const std::vector<QStringList>& headings,
                                             const QString& name = QStringLiteral("Test Report"))
{
    com::ComPtr<kxlib::Report> report = kxlib::make<kxlib::Report>();
    report->Initialize(name, data);
    report->putHeading(name);
    for (size_t s = 0; s < headings.size(); ++s) {
        com::ComPtr<kxlib::_Section> section = report->Sections()->Add(QStringLiteral("S%1").arg(s));
        section->putHeading(QStringLiteral("Section %1").arg(s));
        for (int c = 0; c < headings[s].size(); ++c)
            section->Columns()->Add(QStringLiteral("C%1").arg(c))->putHeading(headings[s][c]);
    }
    report->LoadSetup();
    return report;
}

// The fixture: error handling bound, the application made, and no printer
// unless a test installs one.
class ReportTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        reportApp();
        ErrorsTest::SetUp();
        noPrinter = std::make_unique<ui::Printer::Scoped>([] { return std::optional<ui::PrinterDevice>(); });
    }
    void TearDown() override
    {
        noPrinter.reset();
        ErrorsTest::TearDown();
    }
    std::unique_ptr<ui::Printer::Scoped> noPrinter;
};

}  // namespace kxtest
