#include "PrinterSurface.h"

#include "FileDialog.h"
#include "Printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <memory>

namespace ui {

struct PrinterSurface::Job {
    bool abandoned = false;
    bool pendingPage = false;
    int pages = 0;
    int resolution = 1440;
    QString target;     // "PDF File": the chosen file
    QString companion;  // written first, renamed at EndDoc
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> queue;
    std::unique_ptr<QPainter> painter;
};

namespace {

// The proposed file name: a document's title reads "<kind>: <name>" (a
// report's heading, with one space or more), and the file is named after the document alone; what a
// file name cannot hold, here or on the systems the file may travel to,
// becomes "_".
QString proposedName(const QString& documentName)
{
    static const QRegularExpression kTitleBreak(QStringLiteral(":\\s+"));
    QRegularExpressionMatch at;
    const qsizetype cut = documentName.lastIndexOf(kTitleBreak, -1, &at);
    QString name = (cut >= 0 ? documentName.mid(cut + at.capturedLength()) : documentName).trimmed();
    QString out;
    out.reserve(name.size() + 4);
    for (QChar c : name)
        out += (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32 || c.unicode() == 127) ? QLatin1Char('_') : c;
    if (out.isEmpty()) out = QStringLiteral("Report");
    return out + QStringLiteral(".pdf");
}

QPageLayout currentLayout()
{
    const QSizeF twips(Printer::paperTwips(Printer::paperSize()).isEmpty()
                           ? QSizeF(12240, 15840)
                           : Printer::paperTwips(Printer::paperSize()));
    const QPageSize size(QSizeF(twips.width() / 20.0, twips.height() / 20.0), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size,
                       Printer::orientation() == kOrientationLandscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

PrinterSurface::PrinterSurface() = default;

PrinterSurface::~PrinterSurface()
{
    // A job still open when the process ends is not written.
    if (m_job) finish(false);
}

double PrinterSurface::width() const { return Printer::width(); }
double PrinterSurface::height() const { return Printer::height(); }
double PrinterSurface::scaleWidth() const { return Printer::scaleWidth(); }
double PrinterSurface::scaleHeight() const { return Printer::scaleHeight(); }
double PrinterSurface::textWidth(const QString& text) const { return Printer::textWidth(m_font, text); }
double PrinterSurface::textHeight(const QString& text) const { return Printer::textHeight(m_font, text); }

double PrinterSurface::dotsPerTwip() const
{
    if (m_job) return m_job->resolution / 1440.0;
    const std::optional<PrinterDevice> d = Printer::current();
    return (d ? d->resolution : 1440) / 1440.0;
}

bool PrinterSurface::inJob() const { return m_job != nullptr; }
bool PrinterSurface::abandoned() const { return m_job && m_job->abandoned; }
int PrinterSurface::pagesDrawn() const { return m_job ? m_job->pages : 0; }

QPainter* PrinterSurface::painter()
{
    if (!m_job) {
        m_job = new Job;
        m_lastError.clear();
        const std::optional<PrinterDevice> device = Printer::current();
        if (!device) {
            m_lastError = QStringLiteral("No printer works.");
            m_job->abandoned = true;
            return nullptr;
        }
        m_job->resolution = device->resolution;
        if (device->pdfFile) {
            FileDialogRequest request;
            request.save = true;
            request.filters = {{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("*.pdf")}};
            request.fileName = proposedName(m_documentName);
            request.defaultExtension = QStringLiteral("pdf");
            request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
            if (!GetFileName(request)) {
                m_job->abandoned = true;
                return nullptr;
            }
            m_job->target = request.fileName;
            const QFileInfo info(m_job->target);
            m_job->companion = info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
            QFile::remove(m_job->companion);
            m_job->pdf = std::make_unique<QPdfWriter>(m_job->companion);
            m_job->pdf->setResolution(m_job->resolution);
            m_job->pdf->setPageLayout(currentLayout());
            m_job->pdf->setTitle(m_documentName);
            m_job->pdf->setCreator(QStringLiteral("Kestrix"));
            m_job->painter = std::make_unique<QPainter>();
            if (!m_job->painter->begin(m_job->pdf.get())) {
                m_lastError = QStringLiteral("The file could not be written: ") + m_job->companion;
                m_job->painter.reset();
                m_job->pdf.reset();
                QFile::remove(m_job->companion);
                m_job->abandoned = true;
                return nullptr;
            }
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(device->deviceName);
            m_job->queue = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            m_job->queue->setDocName(m_documentName);
            m_job->queue->setPageLayout(currentLayout());
            m_job->queue->setFullPage(false);
            m_job->resolution = m_job->queue->resolution();
            m_job->painter = std::make_unique<QPainter>();
            if (!m_job->painter->begin(m_job->queue.get())) {
                m_lastError = QStringLiteral("The printer refused the job: ") + device->deviceName;
                m_job->painter.reset();
                m_job->queue.reset();
                m_job->abandoned = true;
                return nullptr;
            }
        }
        m_job->pages = 1;
    }
    if (m_job->abandoned || !m_job->painter) return nullptr;
    if (m_job->pendingPage) {
        m_job->pendingPage = false;
        if (m_job->pdf) m_job->pdf->newPage();
        else if (m_job->queue) m_job->queue->newPage();
        ++m_job->pages;
    }
    return m_job->painter.get();
}

void PrinterSurface::newPage()
{
    if (m_job && !m_job->abandoned) m_job->pendingPage = true;
    setCurrentX(scaleLeft());
    setCurrentY(scaleTop());
}

bool PrinterSurface::endDoc() { return finish(true); }
void PrinterSurface::killDoc() { finish(false); }

bool PrinterSurface::finish(bool keep)
{
    if (!m_job) return true;
    std::unique_ptr<Job> job(m_job);
    m_job = nullptr;
    if (job->painter) {
        if (!keep && job->queue) job->queue->abort();
        job->painter->end();
    }
    job->painter.reset();
    job->pdf.reset();
    job->queue.reset();
    if (job->companion.isEmpty()) return !job->abandoned || m_lastError.isEmpty();
    if (!keep || job->abandoned) {
        QFile::remove(job->companion);
        return !job->abandoned || m_lastError.isEmpty();
    }
    // The chosen file is replaced whole, in one rename.
    if (std::rename(QFile::encodeName(job->companion).constData(), QFile::encodeName(job->target).constData()) != 0) {
        m_lastError = QStringLiteral("The file could not be written: ") + job->target;
        QFile::remove(job->companion);
        return false;
    }
    m_lastFile = job->target;
    return true;
}

}  // namespace ui
