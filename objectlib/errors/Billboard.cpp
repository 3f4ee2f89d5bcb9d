#include "Billboard.h"

#include "../TypeLibrary.h"

#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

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

}  // namespace

Billboard::Billboard() = default;

Billboard::~Billboard()
{
    delete m_window.data();
}

const com::CLSID& Billboard::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{2E2E5C5B-75D2-4CFA-914C-D8DDF4F8669B}"));
    return id;
}

const com::InterfaceDescription& Billboard::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Billboard>(QStringLiteral("_Billboard"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Caption"), 1, &_Billboard::Caption)
                                  .propput(QStringLiteral("Caption"), 1, &_Billboard::putCaption)
                                  .propget(QStringLiteral("Text"), 2, &_Billboard::Text)
                                  .propput(QStringLiteral("Text"), 2, &_Billboard::putText)
                                  .method(QStringLiteral("Show"), 3, &_Billboard::Show)
                                  .method(QStringLiteral("Hide"), 4, &_Billboard::Hide);
    return table;
}

QWidget* Billboard::window()
{
    if (!m_window) {
        auto* w = new QWidget(ui::requireWindows(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                           Qt::CustomizeWindowHint);
        w->setObjectName(QStringLiteral("frmBillboard"));
        w->setWindowTitle(QStringLiteral("Form1"));
        w->setFixedSize(px(7344), py(1476));
        m_status = new QLabel(w);
        m_status->setObjectName(QStringLiteral("lblStatus"));
        m_status->setTextFormat(Qt::PlainText);
        m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_status->setGeometry(px(396), py(576), px(6528), py(552));
        m_status->setText(QStringLiteral("Label1"));
        m_window = w;
    }
    return m_window;
}

QString Billboard::Caption()
{
    return zkhandler::guard(u"Billboard", u"Caption", [&] { return window()->windowTitle(); });
}

void Billboard::putCaption(const QString& caption)
{
    zkhandler::guard(u"Billboard", u"Caption", [&] { window()->setWindowTitle(caption); });
}

QString Billboard::Text()
{
    return zkhandler::guard(u"Billboard", u"Text", [&] {
        window();
        return m_status->text();
    });
}

void Billboard::putText(const QString& text)
{
    zkhandler::guard(u"Billboard", u"Text", [&] {
        window();
        m_status->setText(text);
    });
}

void Billboard::Show()
{
    zkhandler::guard(u"Billboard", u"Show", [&] {
        QWidget* w = window();
        QRect screen(0, 0, 1024, 768);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (app->primaryScreen()) screen = app->primaryScreen()->geometry();
        // In twips, each difference a whole number before halving.
        const int64_t sw = std::llround(screen.width() * ui::TwipsPerPixelX());
        const int64_t sh = std::llround(screen.height() * ui::TwipsPerPixelY());
        const int64_t ww = std::llround(w->width() * ui::TwipsPerPixelX());
        const int64_t wh = std::llround(w->height() * ui::TwipsPerPixelY());
        w->move(screen.left() + px(double((sw - ww) / 2)), screen.top() + py(double((sh - wh) / 2)));
        w->show();
        QCoreApplication::processEvents();
    });
}

void Billboard::Hide()
{
    zkhandler::guard(u"Billboard", u"Hide", [&] { window()->hide(); });
}

KXLIB_CLASS(Billboard, kCreatable)

}  // namespace kxlib
