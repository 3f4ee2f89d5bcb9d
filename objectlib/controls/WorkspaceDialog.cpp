#include "WorkspaceDialog.h"

#include "../Object.h"
#include "CommandButton.h"
#include "Frame.h"
#include "ProblemIndicator.h"
#include "StatusBar.h"
#include "../resources/LibraryPicture.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"

#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

namespace kxlib {

namespace {

// Twips to pixels on the screen.
int pixelsX(double twips)
{
    return int(std::lround(twips / ui::TwipsPerPixelX()));
}

int pixelsY(double twips)
{
    return int(std::lround(twips / ui::TwipsPerPixelY()));
}

constexpr double kSquare = 288;        // the help button and the indicator
constexpr double kButtonWidth = 1008;  // a captioned button

}  // namespace

WorkspaceDialog::WorkspaceDialog(const QString& formName, const QString& caption, int32_t topic)
    : QDialog(ui::requireWindows()), m_formName(formName), m_topic(topic)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    ui::Forms::join(this);
    try {
        setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
    } catch (const com::Error&) {
    }

    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setCaption(QString());
    m_frame->setBorderStyle(2);

    m_bar = new StatusBar(this);
    m_bar->setObjectName(QStringLiteral("StatusBar"));
    m_bar->setTextAreaOnlyWhenUsed(true);
    m_help = new CommandButton(m_bar);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setRaisedBorder(false);
    m_help->setMaskColor(0xFF00FF);
    m_help->setUseMaskColor(true);
    m_help->setGeometry(3, 3, pixelsX(kSquare), pixelsY(kSquare));
    try {
        m_help->setPicture(LoadLibraryPicture(kBitmapHelp));
    } catch (const com::Error&) {
        m_help->setCaption(QStringLiteral("?"));
    }
    connect(m_help, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdHelp_Click"), [this] { make<UserGuide>()->Interact(m_topic); }); });
    m_indicator = new ProblemIndicator(m_bar);
    m_indicator->setObjectName(QStringLiteral("ProblemIndicator"));
    m_indicator->setToolTip(QStringLiteral("Problem Log"));
    m_indicator->setGeometry(6 + pixelsX(kSquare), 3, pixelsX(kSquare), pixelsY(kSquare));
}

WorkspaceDialog::~WorkspaceDialog() = default;

CommandButton* WorkspaceDialog::button(const QString& name) const
{
    return findChild<CommandButton*>(name);
}

CommandButton* WorkspaceDialog::addButton(const QString& name, const QString& caption, const QString& toolTip,
                                          std::function<void()> onClick)
{
    auto* b = new CommandButton(m_bar);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setToolTip(toolTip);
    b->setRaisedBorder(false);
    m_buttons << b;
    connect(b, &CommandButton::Click, this,
            [this, name, onClick = std::move(onClick)] { handle(name + QStringLiteral("_Click"), onClick); });
    return b;
}

CommandButton* WorkspaceDialog::addLeftButton(const QString& name, const QString& caption, const QString& toolTip,
                                              std::function<void()> onClick)
{
    CommandButton* b = addButton(name, caption, toolTip, std::move(onClick));
    m_buttons.removeOne(b);
    // After the help button, the indicator and the left buttons before it.
    const int left = 9 + 2 * pixelsX(kSquare) + int(m_leftButtons.size()) * pixelsX(kButtonWidth);
    b->setGeometry(left, 3, pixelsX(kButtonWidth), pixelsY(kSquare));
    m_leftButtons << b;
    return b;
}

CommandButton* WorkspaceDialog::addPictureButton(const QString& name, int bitmapId, const QString& fallbackCaption,
                                                 const QString& toolTip, std::function<void()> onClick)
{
    CommandButton* b = addButton(name, QString(), toolTip, std::move(onClick));
    b->setProperty("kxSquare", true);
    b->setMaskColor(0xFF00FF);
    b->setUseMaskColor(true);
    try {
        b->setPicture(LoadLibraryPicture(bitmapId));
    } catch (const com::Error&) {
        b->setCaption(fallbackCaption);
    }
    return b;
}

void WorkspaceDialog::placeButtons(int width)
{
    int right = width;
    for (qsizetype i = m_buttons.size() - 1; i >= 0; --i) {
        const int w = m_buttons[i]->property("kxSquare").toBool() ? pixelsX(kSquare) : pixelsX(kButtonWidth);
        right -= w;
        m_buttons[i]->setGeometry(right, 3, w, pixelsY(kSquare));
    }
}

void WorkspaceDialog::setDefaultButton(CommandButton* button)
{
    if (m_default) m_default->setAmbientDisplayAsDefault(false);
    m_default = button;
    if (m_default) m_default->setAmbientDisplayAsDefault(true);
}

void WorkspaceDialog::setCancelButton(CommandButton* button)
{
    m_cancel = button;
}

void WorkspaceDialog::showModally()
{
    // The status bar places its children by their design positions: the
    // buttons right of the middle, in the order they were added.
    const int width = m_frame->width();
    placeButtons(width);
    // The bar takes its height from its font when it is laid out.
    m_bar->setGeometry(0, 0, width, m_bar->height());
    m_bar->Refresh();
    const QSize inside(width, m_frame->height() + m_bar->BarHeight());
    setFixedSize(inside);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    move(screen.left() + (screen.width() - inside.width()) / 2, screen.top() + (screen.height() - inside.height()) / 2);
    m_frame->move(0, 0);
    m_bar->setGeometry(0, m_frame->height(), width, m_bar->BarHeight());
    m_bar->Refresh();
    execModally();
}

void WorkspaceDialog::makeResizable()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(false);
}

void WorkspaceDialog::layOut(QSize inside)
{
    const int width = inside.width();
    // The bar takes its height from its font when it is laid out.
    m_bar->setGeometry(0, 0, width, m_bar->height());
    m_bar->Refresh();
    placeButtons(width);
    const int barHeight = m_bar->BarHeight();
    m_frame->setGeometry(0, 0, width, std::max(0, inside.height() - barHeight));
    m_bar->setGeometry(0, std::max(0, inside.height() - barHeight), width, barHeight);
    m_bar->Refresh();
}

void WorkspaceDialog::execModally(QWidget* focus)
{
    // A dialog that chose its first focus keeps it (Save As: the name box).
    if (!focus && !focusWidget() && m_default && m_default->isEnabled()) focus = m_default;
    if (focus) focus->setFocus();
    kxshared::MousePtr pointer(ui::vbDefault);
    ui::execModal(this);
}

void WorkspaceDialog::handle(const QString& handlerName, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), m_formName, handlerName, true, true);
    zkhandler::guard(m_formName, handlerName, body);
}

void WorkspaceDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const Qt::KeyboardModifiers shift = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        handle(QStringLiteral("Form_KeyDown"), [&] {
            if (shift == Qt::NoModifier) make<UserGuide>()->Interact(m_topic);
            else if (shift == Qt::ShiftModifier) Utility::ProblemLog()->Interact();
        });
        return;
    }
    if (m_inertKeys && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                        event->key() == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    if (DialogKey(event, m_default, m_cancel)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kxlib
