#include "DialogSupport.h"

#include "Build.h"
#include "ModuleState.h"

#include <projects/ODBCConnection.h>

#include <UserGuide.h>
#include <com/ClassFactory.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kxsq70::DialogSupport {

namespace {

// What a fixed dialog's frame and caption take of its outer size, in twips
// (three pixels of frame on each side and a caption of nineteen, at fifteen
// twips to the pixel).
constexpr int kFrameWidthTwips = 90;
constexpr int kFrameHeightTwips = 375;

int pixelsX(int twips) { return ui::roundHalfEven(twips / ui::TwipsPerPixelX()); }
int pixelsY(int twips) { return ui::roundHalfEven(twips / ui::TwipsPerPixelY()); }

}  // namespace

QString project() { return QString::fromUtf16(kBuild.project); }

void handle(const QString& formName, const QString& handlerName, const std::function<void()>& body,
            std::source_location where)
{
    const auto context = zkhandler::CreateContext(project(), formName, handlerName, true, true);
    zkhandler::guard(formName, handlerName, body, where);
}

void place(QWidget* widget, const QString& name, const QRect& twips)
{
    widget->setObjectName(name);
    widget->setGeometry(pixelsX(twips.x()), pixelsY(twips.y()), pixelsX(twips.width()), pixelsY(twips.height()));
}

void fixOuterSize(QDialog* dialog, int widthTwips, int heightTwips)
{
    const QSize inside(pixelsX(widthTwips - kFrameWidthTwips), pixelsY(heightTwips - kFrameHeightTwips));
    dialog->setFixedSize(inside);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    dialog->move(screen.left() + (screen.width() - inside.width()) / 2,
                 screen.top() + (screen.height() - inside.height()) / 2);
}

void enableField(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    const QColor colour = ui::sysColor(enabled ? ui::COLOR_WINDOW : ui::COLOR_BTNFACE);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

bool formKeyDown(QKeyEvent* event, const QString& formName)
{
    if (event->key() != Qt::Key_F1) return false;
    const auto shifts = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    handle(formName, u"Form_KeyDown"_s, [&] {
        if (shifts == Qt::NoModifier) {
            UserGuide::Interact(kTopicMain);
        } else if (shifts == Qt::ShiftModifier) {
            const auto log = ModuleState::current().problemLog();
            if (log && log->Count() > 0) log->Interact();
        }
    });
    return true;
}

void showFailure(const QString& description, const QString& title)
{
    ui::MsgBox(zkhandler::StripProgramContext(description), ui::vbOKOnly | ui::vbExclamation, title);
}

com::ComPtr<kxlib::IODBCConnection> newConnection()
{
    com::ComPtr<kxlib::IODBCConnection> connection;
    com::check(com::CoCreateInstance(kxlib::ODBCConnection::classId(), nullptr, com::CLSCTX_INPROC_SERVER,
                                     kxlib::IODBCConnection::iid(), connection.putVoid()));
    return connection;
}

}  // namespace kxsq70::DialogSupport
