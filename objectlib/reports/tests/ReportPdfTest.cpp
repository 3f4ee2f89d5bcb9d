// Printing to the built-in "PDF File": the file asked through the broker,
// the document's pages and text (read back with poppler's pdfinfo and
// pdftotext), and jobs cancelled or declined, which leave an older file as
// it was.

#include "ReportTestSupport.h"

#include <testsupport/Raised.h>

#include <ui/FileDialog.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/PrinterSurface.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kxlib;

namespace {

class PdfTest : public kxtest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pdf = std::make_unique<ui::Printer::Scoped>(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
        target = dir.filePath(u"report.pdf"_s);
    }
    void TearDown() override
    {
        ui::Printer::job().killDoc();
        pdf.reset();
        ReportTest::TearDown();
    }
    // A report of two sections, the second of long rows over several pages.
    com::ComPtr<Report> sample(kxtest::TableData* data, int longRows)
    {
        data->rows.resize(2);
        data->rows[0] = {{u"Find What"_s, u"alpha"_s}, {u"Replace With"_s, u"beta"_s}};
        for (int r = 0; r < longRows; ++r) {
            QStringList cell;
            for (int l = 0; l < 30; ++l) cell << u"row%1 line%2"_s.arg(r).arg(l);
            data->rows[1].push_back({u"Object%1"_s.arg(r), cell.join(u"\r\n"_s)});
        }
        com::ComPtr<Report> report =
            kxtest::makeReport(data, {{u"Property"_s, u"Value"_s}, {u"Object"_s, u"Text"_s}}, u"Search / Report\x01"_s);
        report->Sections()->Item(com::Variant(0))->putHeading(u"Criteria"_s);
        report->Sections()->Item(com::Variant(1))->putHeading(u"Results"_s);
        return report;
    }
    // Answers the save-file question with `answer` (empty: Cancel).
    std::unique_ptr<ui::ModalBroker::Scoped> answer(const QString& path)
    {
        return std::make_unique<ui::ModalBroker::Scoped>([this, path](const ui::ModalQuestion& q) {
            questions.push_back(q.kind == ui::ModalKind::SaveFile && q.fileRequest
                                    ? q.fileRequest->fileName + u"|"_s + q.fileRequest->filters.value(0).description
                                    : u"?"_s);
            ui::ModalAnswer a;
            a.result = path.isEmpty() ? ui::vbCancel : ui::vbOK;
            a.text = path;
            return a;
        });
    }
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static bool havePoppler()
    {
        return !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty() &&
               !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty();
    }
    QStringList leftovers() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(u"report.pdf"_s);
        return names;
    }
    void writeOld()
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older file");
    }
    QByteArray contents() const
    {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString target;
    std::unique_ptr<ui::Printer::Scoped> pdf;
    QStringList questions;
};

TEST_F(PdfTest, PagesAndTextOfTheDocument)
{
    if (!havePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = sample(data.get(), 6);
    report->Format(nullptr);
    const int32_t pages = report->Pages()->Count();
    ASSERT_GE(pages, 3);
    auto progress = make<kxtest::Progress>();
    auto broker = answer(target);
    report->Render(1, pages, progress.get());
    // Asked once, at the first page, named after the document: what a file
    // name cannot hold as "_", the extension added.
    EXPECT_EQ(questions, QStringList{u"Search _ Report_.pdf|PDF Files (*.pdf)"_s});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();

    const QString info = run(u"pdfinfo"_s, {target});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages)))) << info.toStdString();
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, target, u"-"_s});
    for (const QString& want : {u"Criteria"_s, u"Results"_s, u"Results (cont'd)"_s, u"Find What"_s, u"alpha"_s,
                                u"row5 line29"_s, u"Page 1 of %1"_s.arg(pages), u"Page %1 of %1"_s.arg(pages),
                                u"Search / Report"_s})
        EXPECT_TRUE(text.contains(want)) << want.toStdString();
    EXPECT_EQ(text.count(u"row3 line7"_s), 1) << "each line once";
    // For looking at: the document and its first page drawn on a picture
    // at real size, when KX_SHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("KX_SHOTS"); !shots.isEmpty()) {
        QFile::copy(target, shots + u"/report.pdf"_s);
        kxtest::RecordingPicture picture(QSize(int(ui::Printer::width() / 15), int(ui::Printer::height() / 15)));
        report->Pages()->Item(com::Variant(1))->Render(&picture, com::Variant::date(45000.5));
        picture.image().save(shots + u"/report-page2-preview.png"_s);
    }
    report->TearDown();
}

TEST_F(PdfTest, RenderOfPagesTwoToFourReportsThirds)
{
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = sample(data.get(), 14);
    report->Format(nullptr);
    ASSERT_GE(report->Pages()->Count(), 4);
    auto progress = make<kxtest::Progress>();
    auto broker = answer(target);
    report->Render(2, 4, progress.get());
    EXPECT_EQ(progress->events, (QStringList{u"BeforePrinted 2"_s, u"AfterPrinted 33"_s, u"BeforePrinted 3"_s,
                                             u"AfterPrinted 67"_s, u"BeforePrinted 4"_s, u"AfterPrinted 100"_s}));
    if (havePoppler()) {
        EXPECT_TRUE(run(u"pdfinfo"_s, {target}).contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
    }
    report->TearDown();
}

TEST_F(PdfTest, CancelledOrDeclinedJobsLeaveTheOlderFile)
{
    struct Case {
        const char* name;
        QString cancelAt;
        bool declineFile;
        int questions;
    };
    const Case cases[] = {
        {"cancelled at its first page", u"BeforePrinted 1"_s, false, 0},
        {"cancelled after its first page", u"AfterPrinted 33"_s, false, 1},
        {"the file declined", QString(), true, 1},
    };
    for (const Case& c : cases) {
        writeOld();
        questions.clear();
        auto data = make<kxtest::TableData>();
        com::ComPtr<Report> report = sample(data.get(), 6);
        report->Format(nullptr);
        auto progress = make<kxtest::Progress>();
        progress->cancelAt = c.cancelAt;
        auto broker = answer(c.declineFile ? QString() : target);
        EXPECT_EQ(kxtest::errorOf([&] { report->Render(1, 3, progress.get()); }), 0) << c.name;
        EXPECT_EQ(questions.size(), c.questions) << c.name;
        EXPECT_EQ(contents(), QByteArray("older file")) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name;
        EXPECT_FALSE(ui::Printer::job().inJob()) << c.name;
        report->TearDown();
    }
}

TEST_F(PdfTest, AnEmptyRangeWritesNoFileAndAsksNothing)
{
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = sample(data.get(), 1);
    report->Format(nullptr);
    auto broker = answer(target);
    report->Render(2, 1, nullptr);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(leftovers().isEmpty());
    report->TearDown();
}

TEST_F(PdfTest, PrintingWithoutAPrinterFails)
{
    pdf.reset();
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = sample(data.get(), 1);
    report->Format(nullptr);
    EXPECT_NE(kxtest::errorOf([&] { report->Render(1, 1, nullptr); }), 0);
    report->TearDown();
}

}  // namespace
