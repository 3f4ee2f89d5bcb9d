#include "MainForms.h"

#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../controls/CommandButton.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"


#include <ui/Toolkit.h>
#include <zkhandler.h>

#include <QKeyEvent>

namespace kxlib::MainForms {

void RunHandler(const QString& form, const QString& handler, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), form, handler, true, true);
    zkhandler::guard(form, handler, body);
}

bool HelpKey(const QString& form, QKeyEvent* event, int32_t topic)
{
    if (event->key() != Qt::Key_F1) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    RunHandler(form, QStringLiteral("Form_KeyDown"), [&] {
        if (mods == Qt::NoModifier)
            make<UserGuide>()->Interact(topic);
        else if (mods == Qt::ShiftModifier)
            Utility::ProblemLog()->Interact();
    });
    return true;
}

void FillToolEntries(ui::ToolEntries* entries, const std::vector<const char*>& row)
{
    std::vector<QString> after;
    QString last;
    for (const char* id : row) {
        if (QLatin1StringView(id) == QLatin1StringView("|")) {
            after.push_back(last);
            continue;
        }
        last = QString::fromLatin1(id);
        entries->add(last);
    }
    for (const QString& id : after) entries->add(QStringLiteral("separator"), entries->Item(id)->Position() + 1);
}

void AddHelpAndIndicator(StatusBar* bar, CommandButton*& help, ProblemIndicator*& indicator)
{
    help = new CommandButton(bar);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setRaisedBorder(false);
    help->setPicture(Picture(kBitmapHelp));
    help->setMaskColor(0xFF00FF);
    help->setUseMaskColor(true);
    help->setToolTip(QStringLiteral("Help"));
    help->setGeometry(2, 2, 19, 19);
    indicator = new ProblemIndicator(bar);
    indicator->setObjectName(QStringLiteral("ProblemIndicator"));
    indicator->setToolTip(QStringLiteral("Problem Log"));
    indicator->setGeometry(22, 2, 18, 19);
}

bool KeyPreview::filter(QWidget* window, QObject* watched, QEvent* event, const std::function<bool(QKeyEvent*)>& onKey)
{
    // A release ends the key: the next press is a new one, even when it
    // comes at the same address with the same time stamp.
    if (event->type() == QEvent::KeyRelease) m_last = nullptr;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window)
        return false;
    // A key a control leaves goes on to its parents: it counts once.
    auto* key = static_cast<QKeyEvent*>(event);
    // (A new key can reuse the address and the time stamp of the one before,
    // as a modifier's press followed by its key's: the key code tells them
    // apart.)
    if (event == m_last && key->timestamp() == m_time && key->key() == m_key) return false;
    m_last = event;
    m_time = key->timestamp();
    m_key = key->key();
    return onKey(key);
}

QImage Picture(int id, int type)
{
    try {
        return LoadLibraryPicture(id, type);
    } catch (const com::Error&) {
        return {};
    }
}

void AddButtonTools(ui::Toolkit* toolkit, std::span<const ToolRow> rows,
                    const std::function<QString(const char* id)>& caption)
{
    for (const ToolRow& row : rows) {
        ui::Tool* tool = toolkit->add(QString::fromLatin1(row.id), ui::ToolType::Button);
        tool->setCaption(row.caption ? QString::fromLatin1(row.caption) : caption(row.id));
        if (*row.shortcut) tool->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.bitmap) tool->setPicture(Picture(row.bitmap));
    }
}

void AddMenuBar(ui::Toolkit* toolkit, const QString& name, std::span<const MenuRow> menus)
{
    ui::ToolBar* menuBar = toolkit->addBar(name, ui::BarType::MenuBar);
    for (const MenuRow& menu : menus) {
        ui::Tool* tool = toolkit->add(QString::fromLatin1(menu.id), ui::ToolType::Menu);
        tool->setCaption(QString::fromLatin1(menu.caption));
        menuBar->entries()->add(QString::fromLatin1(menu.id));
        FillToolEntries(tool->menu(), menu.entries);
    }
}

}  // namespace kxlib::MainForms
