// Every report of the product printed through the print dialog to the
// built-in "PDF File", over real documents of the test driver's world: the
// file asked once through the broker under the report's heading, the
// document's pages as many as the report's Pages (pdfinfo), its text holding
// the headings, cells and page footers (pdftotext), and its first page drawn
// as a picture (pdftoppm) that is not blank; with KX_SHOTS naming a folder
// the pictures are kept there for looking at.

#include "PrintResponder.h"

#include <windows/print/PrintDialog.h>
#include <windows/search/tests/SearchWindowFixture.h>

#include <controls/PropertySheet.h>
#include <controls/PropertySheetReport.h>
#include <documents/ProblemReport.h>
#include <errors/prbRuntimeError.h>
#include <filters/ObjectFilter.h>
#include <filters/PropertyFilter.h>
#include <reports/Pages.h>
#include <reports/Report.h>
#include <substitution/SubstitutionList.h>

#include <ui/FileDialog.h>
#include <ui/Printer.h>
#include <ui/Window.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kLayoutFont = QStringLiteral("DejaVu Sans");

using namespace Qt::StringLiterals;
using kxtest::print::PrintAnswers;
namespace fx = kxtestdrv::fixture;

class ProductReportsPdfTest;

struct PrintedCase {
    const char* name;
    // Makes the report over the fixture's documents.
    std::function<com::ComPtr<com::IDispatch>(ProductReportsPdfTest&)> make;
    // Texts the document must hold (runs of spaces count as one).
    QStringList texts;
    // The report runs over more than one page, a section continued.
    bool continued = true;
    // Texts the document must not hold.
    QStringList absent = {};
};

void PrintTo(const PrintedCase& c, std::ostream* os) { *os << c.name; }

QString oneSpaced(QString text)
{
    static const QRegularExpression spaces(u"[ \\t]+"_s);
    return text.replace(spaces, u" "_s);
}

QString output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString lines(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) out << prefix.arg(i);
    return out.join(u"\r\n"_s);
}

class ProductReportsPdfTest : public kxtest::searchwin::SearchWindowTest,
                              public ::testing::WithParamInterface<PrintedCase> {
public:
    // The cases' steps reach the fixture's documents.
    using SearchWindowTest::kxtestInterface;
    using SearchWindowTest::project;
    using SearchWindowTest::search;

    void SetUp() override
    {
        SearchWindowTest::SetUp();
        ASSERT_TRUE(out.isValid());
        pdf.emplace(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
        // 150 forms and 30 tables, every fifth form's value of two lines:
        // the project's and the search's results sections run over pages.
        QJsonArray forms, tables;
        for (int i = 0; i < 150; ++i)
            forms.append(kxtest::searchwin::text(u"frmOrder%1"_s.arg(i, 3, 10, QChar(u'0')),
                                                 i % 5 == 0 ? u"an apple %1\r\nsecond line %1"_s.arg(i)
                                                            : u"an apple %1"_s.arg(i)));
        for (int i = 0; i < 30; ++i)
            tables.append(kxtest::searchwin::text(u"tblFruit%1"_s.arg(i, 2, 10, QChar(u'0')), u"apple pie %1"_s.arg(i)));
        start({fx::collection(u"Forms"_s, forms), fx::collection(u"Tables"_s, tables)});
    }
    void TearDown() override
    {
        if (sheet) sheet->Release(int32_t(ui::handleOf(client.get())));
        sheet = nullptr;
        client.reset();
        pdf.reset();
        SearchWindowTest::TearDown();
    }

    // The search "Fruit" run as a find of "apple" over the project.
    void runSearch()
    {
        auto criteria = search->GetCriteria();
        criteria->putOperation(kxlib::kxOperationFind);
        criteria->putFindWhat(u"apple"_s);
        search->Execute(com::Variant());
        ASSERT_EQ(search->ReferenceCount(), 180) << descriptions().join(u"\n"_s).toStdString();
    }
    // Problems of 40 steps logged as the library logs its run-time errors.
    void logProblems()
    {
        for (int i = 0; i < 40; ++i) {
            auto p = kxlib::make<kxlib::prbRuntimeError>();
            p->Initialize(5, u"Fault %1."_s.arg(i), QString(), 0, u"kxlib"_s, u"Report"_s,
                          u"Step%1"_s.arg(i, 2, 10, QChar(u'0')), 10 + i);
            bool retry = false;
            log->Add(com::ComPtr<kxlib::IProblem>(static_cast<kxlib::IProblem*>(p.get())).get(),
                     u"kxlib.Report.Render"_s, false, retry);
        }
        ASSERT_EQ(log->Count(), 40);
    }
    // The property sheet over the interface "kxtest" with notes of 60 lines,
    // for a client window.
    kxlib::PropertySheet* sheetOverInterface()
    {
        kxtestInterface->putNotes(lines(u"Note line %1"_s, 60));
        client = std::make_unique<QWidget>();
        client->show();
        sheet = kxlib::make<kxlib::PropertySheet>();
        auto source = kxtestInterface.as<kxlib::IPropertySheet>();
        EXPECT_TRUE(source);
        sheet->Capture(int32_t(ui::handleOf(client.get())), source);
        return sheet.get();
    }
    template <class Filter>
    static com::ComPtr<com::IDispatch> filterReport(const com::ComPtr<Filter>& filter, const QString& text)
    {
        filter->putText(text);
        filter->Save();
        return filter->CreateReport();
    }

    QTemporaryDir out;
    std::optional<ui::Printer::Scoped> pdf;
    std::unique_ptr<QWidget> client;
    com::ComPtr<kxlib::PropertySheet> sheet;
};

std::vector<PrintedCase> printedCases()
{
    using T = ProductReportsPdfTest;
    return {
        {"Interface",
         [](T& t) {
             t.kxtestInterface->putNotes(lines(u"Note line %1"_s, 60));
             t.kxtestInterface->Save();
             return t.kxtestInterface->CreateReport();
         },
         {u"Interface: kxtest"_s, u"Classes"_s, u"Properties"_s, u"TestObject"_s, u"StringValue"_s,
          u"Note line 59"_s, u"Interface: kxtest (cont'd)"_s}},
        {"InterfaceDiagnostics", [](T& t) { return t.kxtestInterface->CreateDiagnosticsReport(); },
         {u"TestObject"_s, u"StringValue"_s}, false},
        {"Project", [](T& t) { return t.project->CreateReport(); },
         {u"Project: Shop"_s, u"Forms"_s, u"Tables"_s, u"frmOrder000"_s, u"frmOrder149"_s, u"tblFruit29"_s,
          u"Forms (cont'd)"_s}},
        {"SearchAll",
         [](T& t) {
             t.runSearch();
             return t.search->CreateReport();
         },
         {u"Search: Fruit"_s, u"Results"_s, u"Find What"_s, u"apple"_s, u"Shop.Forms(\"frmOrder000\")"_s,
          u"an apple 149"_s, u"second line 145"_s, u"apple pie 29"_s, u"Results (cont'd)"_s}},
        {"SearchSelectedOnly",
         [](T& t) {
             t.runSearch();
             auto refs = t.search->GetReferences();
             for (int32_t i : {3, 17, 100}) refs->putIsSelected(i, true);
             return t.search->CreateReport();
         },
         {u"Search: Fruit"_s, u"Results (selected records only)"_s, u"an apple 3"_s, u"an apple 17"_s,
          u"an apple 100"_s},
         false,
         {u"an apple 2"_s, u"frmOrder004"_s, u"apple pie"_s}},
        {"ProblemLog",
         [](T& t) {
             t.logProblems();
             return kxlib::ProblemReport::Create().as<com::IDispatch>();
         },
         {u"Problem Log"_s, u"Problems"_s, u"Task"_s, u"Solutions"_s, u"Report.Step00.10)"_s,
          u"Report.Step39.49)"_s, u"Run-time error 5:"_s, u"Online Support"_s, u"Problems (cont'd)"_s}},
        {"ObjectFilter",
         [](T&) {
             return T::filterReport(kxlib::ObjectFilters::Global()->Add(u"Orders"_s),
                                    lines(u"{Shop.Forms.frmOrder%1} +"_s, 90) + u"\r\n{Shop.Tables.*}"_s);
         },
         {u"Object Filter: Orders"_s, u"Checksum"_s, u"{Shop.Forms.frmOrder0} +"_s, u"{Shop.Tables.*}"_s,
          u"Object Filter: Orders (cont'd)"_s}},
        {"PropertyFilter",
         [](T&) {
             return T::filterReport(kxlib::PropertyFilters::Global()->Add(u"Texts"_s),
                                    lines(u"{*.TestObject.Text%1} +"_s, 90) + u"\r\n{*.*.StringValue}"_s);
         },
         {u"Property Filter: Texts"_s, u"Checksum"_s, u"{*.TestObject.Text89} +"_s, u"{*.*.StringValue}"_s,
          u"Property Filter: Texts (cont'd)"_s}},
        {"SubstitutionList",
         [](T&) {
             auto list = kxlib::SubstitutionLists::Global()->Add(u"Fruits"_s);
             for (int i = 0; i < 150; ++i) {
                 QString find = u"apple%1"_s.arg(i), replace = u"cherry%1"_s.arg(i);
                 list->Add(find, replace);
             }
             list->Save();
             return list->CreateReport();
         },
         {u"Substitution List: Fruits"_s, u"Substitution Count"_s, u"Find What"_s, u"apple0"_s, u"cherry149"_s,
          u" (cont'd)"_s}},
        {"PropertySheet",
         [](T& t) {
             return kxlib::PropertySheetReport::Create(t.sheetOverInterface()).as<com::IDispatch>();
         },
         {u"Interface: kxtest"_s, u"Notes"_s, u"Note line 0"_s, u"Note line 59"_s,
          u"Interface: kxtest (cont'd)"_s}},
    };
}

TEST_P(ProductReportsPdfTest, PrintedToThePdfFileWithItsPagesAndTexts)
{
    const PrintedCase& c = GetParam();
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler-utils) are not installed";
    com::ComPtr<com::IDispatch> made = c.make(*this);
    ASSERT_FALSE(HasFatalFailure());
    auto report = made.as<kxlib::_Report>();
    ASSERT_TRUE(report) << descriptions().join(u"\n"_s).toStdString();
    // The layout is the fonts': the report is laid out with the font the
    // project installs, whatever else the machine has.
    ASSERT_TRUE(QFontDatabase::families().contains(kLayoutFont)) << "./kx installs fonts-dejavu-core";
    report->putFontName(kLayoutFont);
    report->putSectionHeadingFontName(kLayoutFont);
    const int32_t problems = log->Count();

    const QString target = out.filePath(u"%1.pdf"_s.arg(QString::fromLatin1(c.name)));
    PrintAnswers answers;
    answers.setup = PrintAnswers::Print;
    QStringList proposed;
    answer = kxtest::print::printResponder(answers, [&](const ui::ModalQuestion& q) {
        ui::ModalAnswer a;
        a.result = q.defaultResult;
        if (q.kind == ui::ModalKind::SaveFile && q.fileRequest) {
            proposed << q.fileRequest->fileName;
            a.result = ui::vbOK;
            a.text = target;
        }
        return a;
    });
    kxlib::make<kxlib::PrintDialog>()->Interact(made.get());
    answer = nullptr;
    EXPECT_EQ(answers.setups, 1);
    EXPECT_EQ(answers.progresses, 1);
    EXPECT_EQ(log->Count(), problems) << descriptions().join(u"\n"_s).toStdString();
    // The file is asked once, named after the document ("Search: Fruit"
    // proposes "Fruit.pdf"): no colon in a file name.
    const QString heading = report->Heading();
    static const QRegularExpression titleBreak(u":\\s+"_s);
    const qsizetype at = heading.lastIndexOf(titleBreak);
    const QString document = at >= 0 ? heading.mid(at).remove(titleBreak) : heading;
    EXPECT_EQ(proposed, QStringList{document + u".pdf"_s});
    for (const QString& name : proposed) EXPECT_FALSE(name.contains(u':')) << name.toStdString();

    const int32_t pages = report->Pages()->Count();
    ASSERT_GE(pages, 1);
    if (c.continued) {
        EXPECT_GT(pages, 1) << "the fixture fills more than a page";
    }
    const QString info = output(u"pdfinfo"_s, {target});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages)))) << info.toStdString();
    const QString text = oneSpaced(output(u"pdftotext"_s, {u"-layout"_s, target, u"-"_s}));
    QStringList wanted = c.texts;
    wanted << report->Heading() << u"Page 1 of %1"_s.arg(pages) << u"Page %1 of %1"_s.arg(pages);
    for (const QString& want : wanted) EXPECT_TRUE(text.contains(oneSpaced(want))) << want.toStdString();
    for (const QString& unwanted : c.absent) EXPECT_FALSE(text.contains(unwanted)) << unwanted.toStdString();
    // Continued headings exactly on the report's own later pages.
    EXPECT_EQ(text.contains(u"(cont'd)"_s), pages > 1);

    // The first page as a picture: something is drawn on it.
    const QString picture = out.filePath(u"page"_s);
    output(u"pdftoppm"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, u"60"_s, u"-png"_s, u"-singlefile"_s, target, picture});
    QImage page(picture + u".png"_s);
    ASSERT_FALSE(page.isNull());
    int64_t inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(inked, 500) << "a page of text and lines";
    if (const QString shots = qEnvironmentVariable("KX_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        page.save(shots + u"/pdf-%1.png"_s.arg(QString::fromLatin1(c.name)));
    }
    report->TearDown();
}

INSTANTIATE_TEST_SUITE_P(Reports, ProductReportsPdfTest, ::testing::ValuesIn(printedCases()),
                         [](const ::testing::TestParamInfo<PrintedCase>& info) { return std::string(info.param.name); });

}  // namespace
