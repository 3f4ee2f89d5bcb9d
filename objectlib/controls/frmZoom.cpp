#include "frmZoom.h"

#include "../resources/LibraryPicture.h"
#include "../errors/Utility.h"
#include "IWindowProc.h"
#include "zkhook.h"

#include <support/GlobalUtility.h>
#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kxlib {

namespace {

constexpr int kMinWidth = 300, kMinHeight = 150;
constexpr int kBarHeight = 24;

// Keeps the dragged frame at the minimum size; removes itself when the
// window is destroyed.
class ZoomSink : public com::DispatchObject<ZoomSink, _IWindowProc> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) override
    {
        if (iMsg == int32_t(ui::WM_SIZING)) {
            QRect* r = ui::SizingRect(ui::LPARAM(lParam));
            if (!r) return 0;
            int32_t rect[4] = {r->left(), r->top(), r->right() + 1, r->bottom() + 1};
            if (zkcom::GlobalUtility::constrainRect(wParam, rect, kMinWidth, kMinHeight, 0, 0)) {
                r->setCoords(rect[0], rect[1], rect[2] - 1, rect[3] - 1);
                Processed = true;
                return 1;
            }
        } else if (iMsg == int32_t(ui::WM_NCDESTROY)) {
            zkhook::DisableWindowProc(ui::HWND(uint32_t(hWnd)));
        }
        return 0;
    }
};

}  // namespace

frmZoom::frmZoom()
{
    setObjectName(QStringLiteral("frmZoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtMain"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("StatusBar"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), m_bar);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_bar);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_stored = m_text->toPlainText();
        m_accepted = true;
        close();
        done(QDialog::Accepted);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        close();
        done(QDialog::Rejected);
    });
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmZoom"),
                                            QStringLiteral("Form_Load"), true, true);
    zkhandler::guard(u"frmZoom", u"Form_Load", [&] {
        Utility::RestoreAppWindow(QStringLiteral("Zoom Box"), 400, 250, ui::handleOf(this));
    });
}

frmZoom::~frmZoom() = default;

QRect frmZoom::TextBoxRect(QSize client, int statusHeight)
{
    const int frameHeight = std::max(0, client.height() - statusHeight);
    return {3, 3, std::max(0, client.width() - 6), std::max(0, frameHeight - 6)};
}

void frmZoom::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_bar->setGeometry(0, std::max(0, height() - kBarHeight), width(), kBarHeight);
    m_text->setGeometry(TextBoxRect(size(), kBarHeight));
}

void frmZoom::closeEvent(QCloseEvent* event)
{
    if (!m_saved) {
        m_saved = true;
        auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmZoom"),
                                                QStringLiteral("Form_Unload"), true, true);
        zkhandler::guard(u"frmZoom", u"Form_Unload",
                         [&] { Utility::SaveAppWindow(QStringLiteral("Zoom Box"), ui::handleOf(this)); });
    }
    QDialog::closeEvent(event);
}

void frmZoom::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::ShiftModifier) {
        auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmZoom"),
                                                QStringLiteral("Form_KeyDown"), true, true);
        zkhandler::guard(u"frmZoom", u"Form_KeyDown", [&] { Utility::ProblemLog()->Interact(); });
    }
    QDialog::keyPressEvent(event);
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
        m_ok->setEnabled(!Locked);
        m_accepted = false;
        const ui::HWND self = ui::handleOf(this);
        zkhook::EnableWindowProc(self, com::ComPtr<_IWindowProc>(com::make<ZoomSink>().get()));
        {
            kxshared::MousePtr pointer(ui::vbDefault);
            ui::execModal(this);
        }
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
