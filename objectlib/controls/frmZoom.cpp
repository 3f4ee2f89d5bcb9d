#include "frmZoom.h"

#include "../resources/LibraryPicture.h"
#include "../errors/Utility.h"
#include "CommandButton.h"
#include "Frame.h"
#include "ProblemIndicator.h"
#include "MinimumSizeSink.h"
#include "zkhook.h"

#include <support/GlobalUtility.h>
#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QIcon>
#include <QPlainTextEdit>

namespace kxlib {

namespace {

constexpr int kMinWidth = 300, kMinHeight = 150;
constexpr int32_t kTopicKestrix = 1;

}  // namespace

frmZoom::frmZoom() : WorkspaceDialog(QStringLiteral("frmZoom"), QStringLiteral("Zoom"), kTopicKestrix)
{
    makeResizable();
    m_text = new QPlainTextEdit(mainFrame());
    m_text->setObjectName(QStringLiteral("txtMain"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text for the buttons instead of typing a tab.
    m_text->setTabChangesFocus(true);
    m_ok = addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("OK"), [this] {
        m_stored = m_text->toPlainText();
        m_accepted = true;
        close();
        done(QDialog::Accepted);
    });
    m_cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] {
        close();
        done(QDialog::Rejected);
    });
    setDefaultButton(m_ok);
    setCancelButton(m_cancel);
    // The kit's problem indicator is this window's error monitor.
    if (auto* indicator = findChild<ProblemIndicator*>(QStringLiteral("ProblemIndicator")))
        indicator->setObjectName(QStringLiteral("ErrorMonitor"));
    handle(QStringLiteral("Form_Load"),
           [&] { Utility::RestoreAppWindow(QStringLiteral("Zoom Box"), 400, 250, ui::handleOf(this)); });
}

frmZoom::~frmZoom() = default;

QRect frmZoom::TextBoxRect(QSize client, int statusHeight)
{
    const int frameHeight = std::max(0, client.height() - statusHeight);
    return {3, 3, std::max(0, client.width() - 6), std::max(0, frameHeight - 6)};
}

void frmZoom::placeControls()
{
    // The kit's status bar sizes and places its buttons itself.
    layOut(size());
    m_text->setGeometry(TextBoxRect(mainFrame()->size(), 0));
}

void frmZoom::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void frmZoom::closeEvent(QCloseEvent* event)
{
    if (!m_saved) {
        m_saved = true;
        handle(QStringLiteral("Form_Unload"),
               [&] { Utility::SaveAppWindow(QStringLiteral("Zoom Box"), ui::handleOf(this)); });
    }
    QDialog::closeEvent(event);
}

bool frmZoom::Interact(const QString& Caption, bool Locked, QString& Text)
{
    return zkhandler::guard(u"frmZoom", u"Interact", [&] {
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        setWindowTitle(Caption);
        m_stored = Text;
        m_text->setPlainText(Text);
        m_text->setReadOnly(Locked);
        m_ok->setEnabledFlag(!Locked);
        m_accepted = false;
        const ui::HWND self = ui::handleOf(this);
        auto sink = com::make<MinimumSizeSink>();
        sink->setMinimum(kMinWidth, kMinHeight);
        zkhook::EnableWindowProc(self, com::ComPtr<_IWindowProc>(sink.get()));
        placeControls();
        m_text->setFocus();
        execModally(m_text);
        if (!m_saved) {
            QCloseEvent close;
            closeEvent(&close);
        }
        zkhook::DisableWindowProc(self);
        Text = m_stored;
        return m_accepted;
    });
}

}  // namespace kxlib
