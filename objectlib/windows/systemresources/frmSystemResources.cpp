#include "frmSystemResources.h"

#include "../../controls/zklistview.h"

#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTreeWidgetItem>
#include <QWindow>

#include <cmath>

namespace kxlib {

namespace {

std::function<MemoryStatus()>& memorySource()
{
    return WorkspaceServices::Current().get<frmSystemResources::MemorySourceSlot>();
}

MemoryStatus readProcMeminfo()
{
    MemoryStatus m;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return m;
    uint64_t swapTotal = 0, swapFree = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        const uint64_t bytes = parts[1].toULongLong() * 1024;
        if (parts[0] == "MemTotal:") m.totalPhysical = bytes;
        if (parts[0] == "MemAvailable:") m.availablePhysical = bytes;
        if (parts[0] == "SwapTotal:") swapTotal = bytes;
        if (parts[0] == "SwapFree:") swapFree = bytes;
    }
    m.totalCommit = m.totalPhysical + swapTotal;
    m.availableCommit = m.availablePhysical + swapFree;
    return m;
}

int twips(double t)
{
    return int(std::lround(t / ui::TwipsPerPixelX()));
}

}  // namespace

frmSystemResources* frmSystemResources::instance()
{
    static QPointer<frmSystemResources> window;
    if (!window) window = new frmSystemResources();
    return window;
}

frmSystemResources::frmSystemResources()
    : QWidget(ui::requireWindows(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmSystemResources"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new ui::ListView(this);
    m_list->setObjectName(QStringLiteral("lstResources"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(twips(5856), int(std::lround(1164 / ui::TwipsPerPixelY())));
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmSystemResources::Interact(ui::HWND hWndParent)
{
    zkhandler::guard(u"frmSystemResources", u"Interact", [&] {
        QWidget* owner = ui::widgetOf(hWndParent);
        if (isVisible()) {
            // Open already: to the front, with the new owner.
            show();
            raise();
            activateWindow();
        } else {
            setWindowTitle(QStringLiteral("System Resources"));
            QRect screen(0, 0, 1024, 768);
            if (QGuiApplication::primaryScreen()) screen = QGuiApplication::primaryScreen()->geometry();
            const int64_t sw = std::llround(screen.width() * ui::TwipsPerPixelX());
            const int64_t sh = std::llround(screen.height() * ui::TwipsPerPixelY());
            const int64_t ww = std::llround(width() * ui::TwipsPerPixelX());
            const int64_t wh = std::llround(height() * ui::TwipsPerPixelY());
            move(screen.left() + twips(double((sw - ww) / 2)), screen.top() + twips(double((sh - wh) / 2)));
            if (!m_prepared) {
                const struct {
                    const char* heading;
                    Qt::Alignment align;
                    double width;
                } columns[] = {{"System Resource", Qt::AlignLeft, 500},
                               {"Amount Used", Qt::AlignRight, 300},
                               {"Amount Free", Qt::AlignRight, 300},
                               {"Total", Qt::AlignRight, 300}};
                for (const auto& c : columns) m_list->AddColumn(QString::fromLatin1(c.heading), c.width);
                for (int i = 1; i < 4; ++i) m_list->headerItem()->setTextAlignment(i, Qt::AlignRight);
                m_list->AddItem(QStringLiteral("PhysicalMemory"), {QStringLiteral("Physical Memory")});
                m_list->AddItem(QStringLiteral("PagingFile"), {QStringLiteral("Paging File")});
                m_list->AddItem(QStringLiteral("VirtualMemory"), {QStringLiteral("Virtual Memory (total)")});
                for (int r = 0; r < m_list->ItemCount(); ++r)
                    for (int c = 1; c < 4; ++c) m_list->topLevelItem(r)->setTextAlignment(c, Qt::AlignRight);
                fitToContents();
                m_prepared = true;
            }
            zklistview::lvwFitColumns(m_list, 0);
            m_timer.start(500);
            show();
        }
        if (owner) ui::SetWindowOwner(ui::handleOf(this), hWndParent);
    });
}

void frmSystemResources::fitToContents()
{
    // A cell needs its text plus the view's margins on both sides; a
    // heading its text plus the header's.
    const QFontMetrics cells = m_list->fontMetrics();
    const QFontMetrics headings = m_list->header()->fontMetrics();
    const int cellMargin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 8;
    const int headingMargin = 2 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_list) + 8;
    // The widest figure: the largest total with a digit more, every digit
    // as wide as the widest digit.
    const MemoryStatus m = ReadMemoryStatus();
    QString figure = FormatKilobytes(std::max(m.totalCommit, m.totalPhysical) * 10 + 1024 * 9);
    for (QChar& ch : figure)
        if (ch.isDigit()) ch = u'8';
    int first = 0, other = 0;
    for (int c = 0; c < 4; ++c) {
        const int heading = headings.horizontalAdvance(m_list->headerItem()->text(c)) + headingMargin;
        (c == 0 ? first : other) = std::max(c == 0 ? first : other, heading);
    }
    for (int r = 0; r < m_list->ItemCount(); ++r)
        first = std::max(first, cells.horizontalAdvance(m_list->topLevelItem(r)->text(0)) + cellMargin);
    other = std::max(other, cells.horizontalAdvance(figure) + cellMargin);
    // One unit of the 5 : 3 : 3 : 3 proportions.
    const int unit = std::max((first + 4) / 5, (other + 2) / 3);
    // The columns share the list's width less 6 pixels (lvwFitColumns).
    const int width = 14 * unit + 6;
    int rows = 0;
    for (int r = 0; r < m_list->ItemCount(); ++r) rows += std::max(m_list->sizeHintForRow(r), cells.height() + 2);
    const int height = m_list->header()->sizeHint().height() + rows + 2 * m_list->frameWidth() + 2;
    setFixedSize(width, height);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void frmSystemResources::resizeEvent(QResizeEvent*)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSystemResources"),
                                            QStringLiteral("Form_Resize"), true, true);
    zkhandler::guard(u"frmSystemResources", u"Form_Resize", [&] {
        m_list->setGeometry(rect());
        zklistview::lvwFitColumns(m_list, 0);
    });
}

void frmSystemResources::keyPressEvent(QKeyEvent* event)
{
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) || altF4) {
        m_timer.stop();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSystemResources::setCell(const QString& key, int column, const QString& text)
{
    QTreeWidgetItem* item = m_list->Item(key);
    if (item && item->text(column) != text) item->setText(column, text);
}

void frmSystemResources::Timer1_Timer()
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSystemResources"),
                                            QStringLiteral("Timer1_Timer"), true, true);
    zkhandler::guard(u"frmSystemResources", u"Timer1_Timer", [&] {
        const MemoryStatus m = ReadMemoryStatus();
        const uint64_t PT = m.totalPhysical, PA = std::min(m.availablePhysical, m.totalPhysical);
        const uint64_t VT = m.totalCommit;
        uint64_t VA = std::min(m.availableCommit, m.totalCommit);
        const uint64_t PU = PT - PA;
        uint64_t VU = VT - VA;
        if (VU < PU) {
            VU = PU;
            VA = VT >= PU ? VT - PU : 0;
        }
        const uint64_t GT = VT >= PT ? VT - PT : 0;
        const uint64_t GA = VA >= PA ? VA - PA : 0;
        const uint64_t GU = GT >= GA ? GT - GA : 0;
        const struct {
            const char* key;
            uint64_t used, free, total;
        } rows[] = {{"VirtualMemory", VU, VA, VT}, {"PhysicalMemory", PU, PA, PT}, {"PagingFile", GU, GA, GT}};
        for (const auto& r : rows) {
            const QString key = QString::fromLatin1(r.key);
            setCell(key, 1, FormatKilobytes(r.used));
            setCell(key, 2, FormatKilobytes(r.free));
            setCell(key, 3, FormatKilobytes(r.total));
        }
    });
}

MemoryStatus frmSystemResources::ReadMemoryStatus()
{
    return memorySource() ? memorySource()() : readProcMeminfo();
}

QString frmSystemResources::FormatKilobytes(uint64_t bytes)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qulonglong(std::llround(double(bytes) / 1024.0))) + u'K';
}

}  // namespace kxlib
