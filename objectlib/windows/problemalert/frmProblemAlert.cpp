#include "frmProblemAlert.h"

#include "../../Object.h"
#include "../../controls/Catalog.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/StatusBar.h"
#include "../../resources/LibraryPicture.h"
#include "../../basics/UserGuide.h"
#include "../../errors/Utility.h"

#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>

#include <cmath>

namespace kxlib {

namespace {

int px(double twips)
{
    return int(std::lround(twips / ui::TwipsPerPixelX()));
}

int py(double twips)
{
    return int(std::lround(twips / ui::TwipsPerPixelY()));
}

CommandButton* statusButton(StatusBar* bar, const QString& name, const QString& caption, int left)
{
    auto* b = new CommandButton(bar);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setRaisedBorder(false);
    b->setGeometry(left, 3, px(792), py(288));
    return b;
}

}  // namespace

frmProblemAlert::frmProblemAlert() : QDialog(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmProblemAlert"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Problem Alert"));
    resize(px(6084), py(4140));
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setGeometry(px(36), py(36), px(5844), py(3324));
    m_frame->setBorderStyle(2);
    m_frame->setCaption(QString());
    m_tabs = new QTabWidget(m_frame);
    m_tabs->setObjectName(QStringLiteral("TabCtrl"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("txtProblem"));
    m_text->setReadOnly(true);
    // A long description scrolls; the bar is always there, as on the log's pane.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_catalog = new Catalog;
    m_catalog->setObjectName(QStringLiteral("catSolutions"));
    m_catalog->setBackColor(int32_t(0x80000005u));
    m_tabs->addTab(m_text, QStringLiteral("&Problem"));
    m_tabs->addTab(m_catalog, QStringLiteral("&Solutions"));
    m_tabs->setGeometry(px(96), py(96), m_frame->width() - px(192), m_frame->height() - py(192));

    m_bar = new StatusBar(this);
    m_bar->setObjectName(QStringLiteral("StatusBar"));
    m_help = new CommandButton(m_bar);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_help->setCaption(QString());
    m_help->setRaisedBorder(false);
    m_help->setMaskColor(16711935);
    m_help->setUseMaskColor(true);
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setGeometry(3, 3, px(288), py(288));
    try {
        m_help->setPicture(LoadLibraryPicture(kBitmapHelp));
    } catch (const com::Error&) {
        m_help->setCaption(QStringLiteral("?"));
    }
    const int right = px(6084);
    m_abortButton = statusButton(m_bar, QStringLiteral("cmdAbort"), QStringLiteral("&Abort"), right - 3 * px(792));
    m_retryButton = statusButton(m_bar, QStringLiteral("cmdRetry"), QStringLiteral("&Retry"), right - 2 * px(792));
    m_ok = statusButton(m_bar, QStringLiteral("cmdOK"), QStringLiteral("OK"), right - px(792));
    m_ok->setAmbientDisplayAsDefault(true);

    connect(m_ok, &CommandButton::Click, this, [this] {
        handle(u"cmdOK_Click", [&] { done(QDialog::Accepted); });
    });
    connect(m_retryButton, &CommandButton::Click, this, [this] {
        handle(u"cmdRetry_Click", [&] {
            m_retry = true;
            done(QDialog::Accepted);
        });
    });
    connect(m_abortButton, &CommandButton::Click, this, [this] {
        handle(u"cmdAbort_Click", [&] {
            m_abort = true;
            done(QDialog::Accepted);
        });
    });
    connect(m_help, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click", [&] { make<UserGuide>()->Interact(1); });
    });
    connect(m_catalog, &Catalog::ItemSelected, this, [this](_CatalogItem* item) { catSolutions_ItemSelected(item); });
}

frmProblemAlert::~frmProblemAlert() = default;

CommandButton* frmProblemAlert::button(const QString& name) const
{
    return findChild<CommandButton*>(name);
}

void frmProblemAlert::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmProblem"),
                                            name.toString(), true, true);
    zkhandler::guard(u"frmProblem", name, body);
}

void frmProblemAlert::Interact(IProblem* problem, bool canRetry, bool& abort, bool& retry)
{
    zkhandler::guard(u"frmProblem", u"Interact", [&] {
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        m_problem = com::ComPtr<IProblem>(problem);
        m_canRetry = canRetry;

        // The inside holds the frame above the status bar, centred on the screen.
        m_bar->setGeometry(0, 0, m_frame->width(), m_bar->height());
        m_bar->Refresh();
        const QSize inside(m_frame->width(), m_frame->height() + m_bar->BarHeight());
        resize(inside);
        setFixedSize(inside);
        QRect screen(0, 0, 1024, 768);
        if (QGuiApplication::primaryScreen()) screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.left() + (screen.width() - inside.width()) / 2, screen.top() + (screen.height() - inside.height()) / 2);
        m_frame->move(0, 0);
        m_bar->setGeometry(0, m_frame->height(), inside.width(), m_bar->BarHeight());
        m_bar->Refresh();

        const QString description = problem->Description();
        m_text->setPlainText(Utility::DiagnosticMode() ? description : zkhandler::StripProgramContext(description));

        com::ComPtr<ISolutions> solutions = problem->Solutions();
        m_tabs->setTabEnabled(1, bool(solutions));
        m_catalog->Items()->Clear();
        if (solutions) {
            const int32_t n = solutions->Count();
            for (int32_t i = 0; i < n; ++i) {
                com::ComPtr<ISolution> s = solutions->Item(com::Variant(i));
                m_catalog->Items()->Add(QString::number(i), s->Name(), s->Description(), s->CanImplement());
            }
        }
        m_catalog->Refresh();
        m_abortButton->setVisible(Utility::DiagnosticMode());
        m_retryButton->setEnabledFlag(canRetry);
        m_abort = false;
        m_retry = false;
        m_tabs->setCurrentIndex(0);
        m_ok->setFocus();
        {
            kxshared::MousePtr pointer(ui::vbDefault);
            ui::execModal(this);
        }
        m_problem = nullptr;
        abort = m_abort;
        retry = m_retry;
    });
}

void frmProblemAlert::catSolutions_ItemSelected(_CatalogItem* item)
{
    handle(u"catSolutions_ItemSelected", [&] {
        if (!m_problem || !item) return;
        com::ComPtr<ISolutions> solutions = m_problem->Solutions();
        if (!solutions) return;
        com::ComPtr<ISolution> s = solutions->Item(com::Variant(item->Key().toInt()));
        bool done;
        {
            kxshared::MousePtr pointer(ui::vbArrowHourglass);
            done = s->Implement();
        }
        if (!done) return;
        m_tabs->setCurrentIndex(0);
        m_tabs->setTabEnabled(1, false);
        m_text->setPlainText(QStringLiteral("The solution '") + s->Name() +
                             QStringLiteral("' was successfully implemented.\r\n\r\nClick the Retry button to try the "
                                            "operation again."));
        if (m_retryButton->Enabled()) m_abortButton->setEnabledFlag(false);
    });
}

void frmProblemAlert::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const int shift = ui::UserControl::vbShift(event->modifiers());
        if (shift == 0) {
            handle(u"Form_KeyDown", [&] { make<UserGuide>()->Interact(1); });
            return;
        }
        if (shift == 1) {
            handle(u"Form_KeyDown", [&] { Utility::ProblemLog()->Interact(); });
            return;
        }
    }
    // Enter is OK, the default button; Escape closes the alert as OK does.
    if (DialogKey(event, m_ok, m_ok)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kxlib
