// Laying a report out and drawing its pages: without a printer (a Letter
// page of 12240 by 15840 twips, margins 720: W 10800, H 14400; headings 720,
// footer 360, body lines 240; 144 twips a character) and, in the seeded
// walk, also on the "PDF File" printer's real font metrics.

#include "ReportTestSupport.h"

#include <reports/ReportLayout.h>

#include <testsupport/Raised.h>

#include <com/VbErrors.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>

using namespace kxlib;
using kxtest::errorOf;

namespace {

class LayoutTest : public kxtest::ReportTest {
protected:
    // A cell of n lines "<tag>1" ... "<tag>n".
    static QString lines(int n, const QString& tag = u"x"_s)
    {
        QStringList l;
        for (int i = 1; i <= n; ++i) l << tag + QString::number(i);
        return l.join(u"\r\n"_s);
    }
    struct Ending {
        int32_t s, r, l, y;
        bool operator==(const Ending&) const = default;
    };
    static Ending endingOf(_Page* page)
    {
        return {page->EndingSection(), page->EndingRow(), page->EndingLine(), page->yFinal()};
    }
    // The page drawn on a picture at the paper's size (12240 by 15840 twips).
    static std::unique_ptr<kxtest::RecordingPicture> draw(Report& report, int32_t index)
    {
        auto picture = std::make_unique<kxtest::RecordingPicture>(QSize(816, 1056));
        report.Pages()->Item(com::Variant(index))->Render(picture.get(), com::Variant::date(45000.5));
        return picture;
    }
};

TEST_F(LayoutTest, ShareWidthsTable)
{
    struct Case {
        float A;
        std::vector<float> hw, lw, tw;
        std::vector<int32_t> widths;
    };
    const Case cases[] = {
        // The proportional share and its ten passes.
        {6000, {500, 1000}, {1000, 8000}, {10000, 30000}, {1001, 4999}},
        // Every widest line fits: each gets it plus the same extra.
        {10000, {500, 1000}, {1000, 8000}, {10000, 30000}, {1500, 8500}},
        // ... and the widths add up to A less the remainder.
        {1001, {10, 20}, {100, 200}, {100, 200}, {450, 550}},
        // Nothing measured (no printer): all equal.
        {10560, {0, 0}, {0, 0}, {0, 0}, {5280, 5280}},
        // Cells all empty and the headings too wide: the headings' words
        // weigh nothing, every column starts at its hw.
        {1000, {500, 700}, {500, 700}, {0, 0}, {400, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportLayout::ShareWidths(c.A, c.hw, c.lw, c.tw), c.widths);
}

TEST_F(LayoutTest, ReportsWithoutRowsMakeOneEmptyPage)
{
    struct Case {
        const char* name;
        std::vector<QStringList> headings;
        bool deselect;
    };
    const Case cases[] = {
        {"no sections", {}, false},
        {"sections without rows", {{u"A"_s}, {u"B"_s, u"C"_s}}, false},
        {"no selected columns", {{u"A"_s}}, true},
    };
    for (const Case& c : cases) {
        auto data = make<kxtest::TableData>();
        data->rows.resize(c.headings.size());
        if (c.deselect) data->rows[0] = {{u"a"_s}};
        com::ComPtr<Report> report = kxtest::makeReport(data.get(), c.headings);
        if (c.deselect) report->Sections()->Item(com::Variant(0))->SelectedColumns()->Clear();
        auto progress = make<kxtest::Progress>();
        report->Format(progress.get());
        ASSERT_EQ(report->Pages()->Count(), 1) << c.name;
        EXPECT_EQ(endingOf(report->Pages()->Item(com::Variant(0)).get()), (Ending{0, 0, 0, 0})) << c.name;
        EXPECT_EQ(progress->events, (QStringList{u"BeforeFormatted 1"_s, u"AfterFormatted 0"_s})) << c.name;
        if (c.deselect) {
            EXPECT_TRUE(data->log.isEmpty()) << "a section without selected columns is never asked";
        }
        auto picture = draw(*report, 0);
        EXPECT_FALSE(picture->hasRedLine());
        for (const auto& t : picture->texts) EXPECT_TRUE(t.bold) << "only the footer: " << t.text.toStdString();
        EXPECT_EQ(picture->texts.size(), 3u) << c.name;
        report->TearDown();
    }
}

TEST_F(LayoutTest, TheSourceIsAskedInTheDocumentedOrder)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}, {}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"A"_s, u"B"_s}, {u"C"_s}});
    data->log.clear();
    report->Format(nullptr);
    EXPECT_EQ(data->log, (QStringList{
                             u"Before 0 0"_s, u"Count 0"_s, u"Before 1 0"_s, u"Count 1"_s,  // counting
                             u"Before 0 0"_s, u"Count 0"_s, u"Data 0 0"_s, u"Data 0 1"_s,   // measuring
                             u"Data 0 0"_s, u"Data 0 1"_s, u"After 0"_s,                    // placing
                             u"Before 1 0"_s, u"Count 1"_s,                                // no rows: no After
                         }));
    EXPECT_EQ(report->Sections()->Item(com::Variant(0))->SelectedColumns()->Item(0)->Width(), 5280)
        << "without a printer every column of a section gets the same width";
    data->log.clear();
    draw(*report, 0);
    EXPECT_EQ(data->log, (QStringList{u"Before 0 0"_s, u"Count 0"_s, u"Data 0 0"_s, u"Data 0 1"_s, u"After 0"_s,
                                      u"Before 1 0"_s, u"Count 1"_s, u"After 1"_s}));
    report->TearDown();
}

TEST_F(LayoutTest, ProgressAndLongRowsAcrossPages)
{
    // Three rows of 45 lines: each page breaks inside the next row.
    auto data = make<kxtest::TableData>();
    data->rows = {{{lines(45, u"a"_s)}, {lines(45, u"b"_s)}, {lines(45, u"c"_s)}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"Text"_s}});
    auto progress = make<kxtest::Progress>();
    report->Format(progress.get());
    EXPECT_EQ(progress->events, (QStringList{u"BeforeFormatted 1"_s, u"AfterFormatted 33"_s, u"BeforeFormatted 2"_s,
                                             u"AfterFormatted 67"_s, u"BeforeFormatted 3"_s, u"AfterFormatted 100"_s}));
    com::ComPtr<_Pages> pages = report->Pages();
    ASSERT_EQ(pages->Count(), 3);
    // Band 1140 (720 + 60 + 60 + one heading line 240 + 60); text columns
    // end at 14400 - 360 - 180 - 60 = 13800.
    EXPECT_EQ(endingOf(pages->Item(com::Variant(0)).get()), (Ending{0, 1, 7, 13620}));
    EXPECT_EQ(pages->Item(com::Variant(1))->RowIndex(), 1);
    EXPECT_EQ(pages->Item(com::Variant(1))->LineIndex(), 7);
    EXPECT_EQ(pages->Item(com::Variant(2))->RowIndex(), 2);
    EXPECT_EQ(pages->Item(com::Variant(2))->LineIndex(), 13);

    QStringList cells;
    for (int32_t i = 0; i < 3; ++i) {
        auto picture = draw(*report, i);
        EXPECT_FALSE(picture->hasRedLine()) << "page " << i + 1;
        const QStringList printed = picture->printed();
        EXPECT_TRUE(printed.contains(u"Page %1 of 3"_s.arg(i + 1)));
        EXPECT_EQ(printed.contains(u"Section 0 (cont'd)"_s), i > 0) << "page " << i + 1;
        for (const auto& t : picture->texts)
            if (!t.bold) cells << t.text;
    }
    QStringList all;
    for (const QString& tag : {u"a"_s, u"b"_s, u"c"_s}) all << lines(45, tag).split(u"\r\n"_s);
    EXPECT_EQ(cells, all) << "each line of each row drawn once, in order";
    report->TearDown();
}

TEST_F(LayoutTest, ContinuedFirstRowHasNoContdAndASelectionShowsInTheHeading)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{lines(70)}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"Text"_s}});
    report->Sections()->Item(com::Variant(0))->putSupportsRecordSelection(true);
    report->Format(nullptr);
    ASSERT_EQ(report->Pages()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        auto picture = draw(*report, i);
        EXPECT_TRUE(picture->printed().contains(u"Section 0 (selected records only)"_s)) << "page " << i + 1;
        EXPECT_FALSE(picture->hasRedLine());
    }
    report->TearDown();
}

// The heading says "selected records only" exactly when the source was
// asked for them: the flag alone, on a section without record selection,
// prints every record and says nothing.
TEST_F(LayoutTest, TheHeadingTellsASelectionOnlyWhereTheSectionSupportsIt)
{
    struct Case {
        bool supports;
        bool selectedOnly;
        const char16_t* heading;
    };
    const Case cases[] = {
        {true, true, u"Section 0 (selected records only)"},
        {true, false, u"Section 0"},
        {false, true, u"Section 0"},
        {false, false, u"Section 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.supports) + " " + std::to_string(c.selectedOnly));
        auto data = make<kxtest::TableData>();
        data->rows = {{{u"a"_s}}};
        com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"Text"_s}});
        auto section = report->Sections()->Item(com::Variant(0));
        section->putSupportsRecordSelection(c.supports);
        section->putSelectedRecordsOnly(c.selectedOnly);
        report->Format(nullptr);
        const QStringList printed = draw(*report, 0)->printed();
        EXPECT_TRUE(printed.contains(QString::fromUtf16(c.heading))) << printed.join(u" | "_s).toStdString();
        report->TearDown();
    }
}

// A long text in a narrow column breaks between its words: no drawn line
// ends or starts inside a word, and every word is drawn whole once.
TEST_F(LayoutTest, ALongTextBreaksAtItsSpaces)
{
    QStringList words;
    for (int i = 0; i < 60; ++i) words << u"word%1"_s.arg(i);
    auto data = make<kxtest::TableData>();
    data->rows = {{{u"short"_s, words.join(u' ')}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"Name"_s, u"Text"_s}});
    report->Format(nullptr);
    QStringList lines, drawn;
    for (int32_t p = 0; p < report->Pages()->Count(); ++p) {
        const auto picture = draw(*report, p);
        for (const auto& t : picture->texts)
            if (!t.bold && t.text.startsWith(u"word"_s)) {
                lines << t.text;
                drawn << t.text.split(u' ', Qt::SkipEmptyParts);
            }
    }
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(drawn.join(u' '), words.join(u' ')) << lines.join(u" | "_s).toStdString();
    report->TearDown();
}

TEST_F(LayoutTest, ASectionWhoseHeadingsDoNotFitStartsTheNextPageAtTheTop)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{lines(45)}}, {{u"next"_s}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"A"_s}, {u"B"_s}});
    report->Format(nullptr);
    com::ComPtr<_Pages> pages = report->Pages();
    ASSERT_EQ(pages->Count(), 2);
    EXPECT_EQ(endingOf(pages->Item(com::Variant(0)).get()), (Ending{0, 0, 46, 12060}));
    com::ComPtr<_Page> second = pages->Item(com::Variant(1));
    EXPECT_EQ(second->SectionIndex(), 1);
    EXPECT_EQ(second->RowIndex(), 0);
    EXPECT_EQ(second->LineIndex(), 1);
    EXPECT_EQ(endingOf(second.get()), (Ending{1, 0, 2, 1140 + 60 + 240 + 60}));
    auto picture = draw(*report, 1);
    EXPECT_FALSE(picture->hasRedLine());
    ASSERT_FALSE(picture->texts.empty());
    EXPECT_EQ(picture->texts[0].text, u"Section 1"_s);
    EXPECT_DOUBLE_EQ(picture->texts[0].y, 0) << "no gap at the top of a page";
    report->TearDown();
}

TEST_F(LayoutTest, FooterWithoutAPrinter)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{u"a"_s}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"A"_s}}, u"Heading"_s);
    report->Format(nullptr);
    auto picture = draw(*report, 0);
    const auto& texts = picture->texts;
    ASSERT_GE(texts.size(), 3u);
    const auto& number = texts[texts.size() - 3];
    EXPECT_EQ(number.text, u"Page 1 of 1"_s);
    EXPECT_DOUBLE_EQ(number.x, 10800 - 144 * 11);
    EXPECT_DOUBLE_EQ(number.y, 14400 - 144);
    EXPECT_TRUE(texts[texts.size() - 2].text.startsWith(u"Printed "_s));
    EXPECT_EQ(texts.back().text, u"Heading"_s);
    EXPECT_DOUBLE_EQ(texts.back().x, 0);
    report->TearDown();
}

TEST_F(LayoutTest, CancelsLeaveWhatTheyShould)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{lines(45)}, {lines(45)}, {lines(45)}}};
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"Text"_s}});
    report->Format(nullptr);
    com::ComPtr<_Page> first = report->Pages()->Item(com::Variant(0));
    auto atStart = make<kxtest::Progress>();
    atStart->cancelAt = u"BeforeFormatted 1"_s;
    report->Format(atStart.get());
    EXPECT_EQ(report->Pages()->Item(com::Variant(0)).get(), first.get()) << "the previous pages stay";
    auto later = make<kxtest::Progress>();
    later->cancelAt = u"BeforeFormatted 2"_s;
    report->Format(later.get());
    EXPECT_EQ(report->Pages()->Count(), 2) << "the pages made so far";
    report->TearDown();
}

TEST_F(LayoutTest, TheColumnLimit)
{
    auto data = make<kxtest::TableData>();
    data->rows = {{{u"a"_s}}};
    QStringList headings;
    for (int i = 0; i < 66; ++i) headings << u"h"_s;
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {headings});
    EXPECT_EQ(errorOf([&] { report->Format(nullptr); }), com::vbErrorHResult(9)) << "66 selected columns";
    com::ComPtr<_SelectedColumns> sel = report->Sections()->Item(com::Variant(0))->SelectedColumns();
    sel->Remove(com::Variant(0));
    EXPECT_EQ(errorOf([&] { report->Format(nullptr); }), com::vbErrorHResult(9)) << "a column of Index 65";
    sel->Remove(com::Variant(64));
    EXPECT_EQ(errorOf([&] { report->Format(nullptr); }), 0);
    report->TearDown();
}

// Random reports: every page drawn on a picture ends where the layout
// recorded it (no red line), and every line of every cell is drawn once.
class SeededWalk : public LayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeededWalk, EveryPageEndsWhereFormatRecordedIt)
{
    std::unique_ptr<ui::Printer::Scoped> pdf;
    if (GetParam()) pdf = std::make_unique<ui::Printer::Scoped>(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
    QRandomGenerator rng(20261219);
    const QString letters = u"abcdefghijklmnopqrstuvwxyz"_s;
    int32_t allPages = 0;
    for (int walk = 0; walk < 24; ++walk) {
        auto data = make<kxtest::TableData>();
        data->logging = false;
        const int sectionCount = 1 + int(rng.bounded(3));
        std::vector<QStringList> headings;
        for (int s = 0; s < sectionCount; ++s) {
            const int columns = 1 + int(rng.bounded(5));
            QStringList h;
            for (int c = 0; c < columns; ++c) h << u"Head %1 word"_s.arg(c);
            headings.push_back(h);
            std::vector<QStringList> rows;
            const int rowCount = int(rng.bounded(25));
            const int oversized = rng.bounded(4) == 0 ? int(rng.bounded(rowCount + 1)) : -1;
            for (int r = 0; r < rowCount; ++r) {
                QStringList row;
                for (int c = 0; c < columns; ++c) {
                    const int lineCount = r == oversized && c == 0 ? 90 : (rng.bounded(20) == 0 ? 2 + int(rng.bounded(4)) : 1);
                    QStringList cell;
                    for (int l = 0; l < lineCount; ++l) {
                        QString text;
                        const int len = int(rng.bounded(60));
                        for (int k = 0; k < len; ++k)
                            text += rng.bounded(6) == 0 ? QChar(u' ') : letters[int(rng.bounded(26))];
                        cell << text;
                    }
                    row << cell.join(u"\r\n"_s);
                }
                rows.push_back(row);
            }
            data->rows.push_back(rows);
        }
        com::ComPtr<Report> report = kxtest::makeReport(data.get(), headings, u"Walk"_s);
        report->putLeftMargin(int32_t(rng.bounded(2000)));
        report->putRightMargin(int32_t(rng.bounded(2000)));
        report->putTopMargin(int32_t(rng.bounded(2000)));
        report->putBottomMargin(int32_t(rng.bounded(2000)));
        report->putFontSize(6 + int32_t(rng.bounded(9)));
        report->putCellPadding(int32_t(rng.bounded(6)));
        report->putSectionHeadingFontSize(10 + int32_t(rng.bounded(10)));
        if (rng.bounded(2)) report->putFontName(u"Courier New"_s);
        for (int s = 0; s < sectionCount; ++s)
            if (rng.bounded(2))
                for (int32_t c = 0; c < report->Sections()->Item(com::Variant(s))->Columns()->Count(); ++c)
                    report->Sections()->Item(com::Variant(s))->Columns()->Item(c)->putWordDelimiters(u" "_s);
        report->Format(nullptr);

        // The lines every cell breaks into at its column's final width.
        std::map<QString, int> expected, drawn;
        for (int s = 0; s < sectionCount; ++s) {
            com::ComPtr<_Section> section = report->Sections()->Item(com::Variant(s));
            for (const QStringList& row : data->rows[size_t(s)]) {
                for (int c = 0; c < row.size(); ++c) {
                    com::ComPtr<_Column> column = section->Columns()->Item(c);
                    TextColumn t;
                    t.putFontName(report->FontName());
                    t.putFontSize(report->FontSize());
                    t.putWordDelimiters(column->WordDelimiters());
                    t.CastOff(column->Width(), row[c], QString());
                    for (int32_t l = 1; l <= t.LineCount(); ++l) ++expected[t.Text(l)];
                }
            }
        }
        const int32_t pages = report->Pages()->Count();
        allPages += pages;
        for (int32_t i = 0; i < pages; ++i) {
            kxtest::RecordingPicture picture(QSize(204, 264));
            report->Pages()->Item(com::Variant(i))->Render(&picture, com::Variant::date(45000.5));
            EXPECT_FALSE(picture.hasRedLine()) << "walk " << walk << " page " << i + 1 << " of " << pages;
            for (const auto& t : picture.texts)
                if (!t.bold) ++drawn[t.text];
        }
        EXPECT_EQ(drawn, expected) << "walk " << walk;
        report->TearDown();
    }
    EXPECT_GT(allPages, 48) << "the walk's reports run over several pages";
}

INSTANTIATE_TEST_SUITE_P(NoPrinterAndPdf, SeededWalk, ::testing::Values(false, true));

}  // namespace
