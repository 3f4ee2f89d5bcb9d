#include "frmPrintProgress.h"

#include "PrintTwips.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkform.h"
#include "../../resources/LibraryPicture.h"

#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr double kFrameWidth = 3828;
constexpr double kFrameHeight = 1776;
constexpr int kTimerInterval = 100;

}  // namespace

frmPrintProgress::frmPrintProgress() : WorkspaceDialog(u"frmPrintProgress"_s, QString(), kTopicKestrix)
{
    // No control box: the run closes the window, Cancel stops it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    Frame* frame = mainFrame();
    frame->resize(printtwips::toPixelsX(kFrameWidth), printtwips::toPixelsY(kFrameHeight));
    m_text = new QLabel(frame);
    m_text->setObjectName(u"lblText"_s);
    m_gauge = new QLabel(frame);
    m_gauge->setObjectName(u"pbxGuage"_s);
    m_gauge->setAutoFillBackground(true);
    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer"_s);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &frmPrintProgress::RunStep);
    m_cancel = addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { m_canceled = true; });

    // The label and the bar, a sixth of the frame's height in from its
    // edges (in pixels of the frame).
    const int m = frame->height() / 6;
    const int w = frame->width() - 2 * m;
    const int h = std::max(1, printtwips::toPixelsY(zkform::GetTextBoxHeight(this)) - 3);
    m_text->setGeometry(m, m, w, h);
    m_gauge->setGeometry(m, m + h, w, m);
}

frmPrintProgress::~frmPrintProgress() = default;

bool frmPrintProgress::Interact(PrintedReport& report, bool FormatReport, bool Preview, int32_t StartingPage,
                                int32_t EndingPage)
{
    return zkhandler::guard(u"frmPrintProgress", u"Interact", [&] {
        m_report = &report;
        setWindowTitle(report.Heading());
        m_format = FormatReport;
        m_previewOnly = Preview;
        m_start = StartingPage;
        m_end = EndingPage;
        m_canceled = false;
        m_ran = false;
        m_text->clear();
        m_gauge->setPixmap(QPixmap());
        m_filled = 0;
        m_timer->start(kTimerInterval);
        showModally();
        m_timer->stop();
        m_report = nullptr;
        return !m_canceled;
    });
}

void frmPrintProgress::RunStep()
{
    if (m_ran || !m_report) return;
    m_ran = true;
    m_timer->stop();
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), u"frmPrintProgress"_s,
                                            u"Timer_Timer"_s, true, true);
    zkhandler::CapturedError captured;
    m_running = true;
    try {
        if (m_format) m_report->Format(*this);
        if (m_end == 0) m_end = m_report->PageCount();
        if (!m_previewOnly) m_report->Render(m_start, m_end, *this);
        m_running = false;
        accept();
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"frmPrintProgress", u"Timer_Timer", zkhandler::LineOf(e, 1));
    }
    // Roll back: the window closes as cancelled, then the error is logged.
    m_running = false;
    m_canceled = true;
    reject();
    zkhandler::PromoteCaptured(captured);
}

void frmPrintProgress::pump(bool& Canceled)
{
    QCoreApplication::processEvents();
    Canceled = m_canceled;
}

void frmPrintProgress::BeforePageFormatted(int32_t PageNo, bool& Canceled)
{
    setText(u"Formatting Page "_s + QString::number(PageNo));
    pump(Canceled);
}

void frmPrintProgress::AfterPageFormatted(int32_t PercentComplete, bool& Canceled)
{
    setPercentComplete(PercentComplete);
    pump(Canceled);
}

void frmPrintProgress::BeforePagePrinted(int32_t PageNo, bool& Canceled)
{
    setText(u"Printing Page "_s + QString::number(PageNo));
    pump(Canceled);
}

void frmPrintProgress::AfterPagePrinted(int32_t PercentComplete, bool& Canceled)
{
    setPercentComplete(PercentComplete);
    pump(Canceled);
}

void frmPrintProgress::setText(const QString& text)
{
    m_text->setText(text);
}

void frmPrintProgress::setPercentComplete(int32_t percent)
{
    const QSize size = m_gauge->size().expandedTo(QSize(1, 1));
    // Halves to the even neighbour (the default rounding mode).
    m_filled = int(std::nearbyint(double(size.width()) * double(percent) / 100.0));
    QPixmap bar(size);
    QPainter p(&bar);
    p.fillRect(QRect(0, 0, m_filled, size.height()), ui::sysColor(ui::COLOR_ACTIVECAPTION));
    p.fillRect(QRect(m_filled, 0, size.width() - m_filled, size.height()), ui::sysColor(ui::COLOR_BTNFACE));
    p.end();
    m_gauge->setPixmap(bar);
}

void frmPrintProgress::keyPressEvent(QKeyEvent* event)
{
    // No key cancels or closes the window; F1 and Shift+F1 still help.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    WorkspaceDialog::keyPressEvent(event);
}

void frmPrintProgress::closeEvent(QCloseEvent* event)
{
    // Only the run closes the window.
    if (m_running || !m_ran) {
        event->ignore();
        return;
    }
    WorkspaceDialog::closeEvent(event);
}

}  // namespace kxlib
