#include "Toolkit.h"

#include "ImageList.h"
#include "ModalBroker.h"
#include "ToolBars.h"

#include <com/VbErrors.h>

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidgetAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

const QString kSeparatorId = QStringLiteral("separator");

// The text box of a toolbar entry: typed characters go to ToolKeyPress
// first, leaving the box raises ToolLostFocus.
class ToolTextBox : public QLineEdit {
public:
    ToolTextBox(Toolkit* kit, Tool* tool) : m_kit(kit), m_tool(tool)
    {
        setObjectName(tool->ID());
        setFixedWidth(tool->width());
        setText(tool->text());
        QObject::connect(this, &QLineEdit::textEdited, kit, [tool](const QString& text) { tool->setText(text); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        int ascii = 0;
        if (event->key() == Qt::Key_Backspace) ascii = 8;
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ascii = 13;
        else if (!event->text().isEmpty() && event->text().at(0).unicode() >= 32) ascii = event->text().at(0).unicode();
        if (ascii != 0) {
            emit m_kit->ToolKeyPress(m_tool, ascii);
            if (ascii == 0) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        emit m_kit->ToolLostFocus(m_tool);
    }

private:
    Toolkit* m_kit;
    Tool* m_tool;
};

[[noreturn]] void notFound()
{
    throw com::Error(com::vbErrorHResult(35601), QStringLiteral("Element not found"));
}

// Tools, menus and entries may go while one of their own events is being
// delivered (a menu's click that removes the tool, or closes the window):
// their Qt objects are cut off from every receiver at once and deleted
// later, once the delivery is over.
void retire(QObject* object)
{
    if (!object) return;
    object->disconnect();
    if (auto* widget = qobject_cast<QWidget*>(object)) widget->hide();
    object->deleteLater();
}

QIcon iconOf(const QImage& picture)
{
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(maskedImage(picture, 0xFF00FF)));
}

}  // namespace

// ---- ToolEntry --------------------------------------------------------

ToolEntry::ToolEntry(Tool* tool, ToolEntries* owner) : m_tool(tool), m_owner(owner), m_caption(tool->caption())
{
    if (tool->type() == ToolType::Separator) {
        m_action = new QAction(owner->m_host);
        m_action->setSeparator(true);
        return;
    }
    if (tool->type() == ToolType::TextBox && owner->m_toolbar) {
        auto* action = new QWidgetAction(owner->m_host);
        m_edit = new ToolTextBox(owner->m_kit, tool);
        action->setDefaultWidget(m_edit);
        m_action = action;
        refresh();
        return;
    }
    m_action = new QAction(owner->m_host);
    if (tool->type() == ToolType::Menu && tool->qmenu()) m_action->setMenu(tool->qmenu());
    if (tool->type() == ToolType::StateButton) m_action->setCheckable(true);
    // The shortcut is shown on the entry; the window-wide action carries it.
    m_action->setShortcutContext(Qt::WidgetShortcut);
    Toolkit* kit = owner->m_kit;
    QObject::connect(m_action, &QAction::triggered, kit, [kit, tool] { kit->clicked(tool); });
    refresh();
}

QString ToolEntry::id() const { return m_tool->ID(); }

void ToolEntry::setCaption(const QString& caption)
{
    if (caption == m_caption) return;
    m_caption = caption;
    refresh();
}

void ToolEntry::setStyle(EntryStyle style)
{
    if (style == m_style) return;
    m_style = style;
    refresh();
}

int ToolEntry::Position() const { return m_owner->positionOf(this) + 1; }

void ToolEntry::refresh()
{
    if (m_tool->type() == ToolType::Separator || !m_action) return;
    m_action->setText(m_caption);
    m_action->setToolTip(m_tool->toolTip().isEmpty() ? QString(m_caption).remove(QLatin1Char('&')) : m_tool->toolTip());
    m_action->setIcon(iconOf(m_tool->picture()));
    m_action->setShortcut(m_tool->shortcut());
    m_action->setEnabled(m_tool->enabled());
    m_action->setVisible(m_tool->visible());
    if (m_action->isCheckable()) m_action->setChecked(m_tool->checked());
    if (m_edit) {
        m_edit->setToolTip(m_action->toolTip());
        m_edit->setEnabled(m_tool->enabled());
        m_edit->setFixedWidth(m_tool->width());
        if (m_edit->text() != m_tool->text()) m_edit->setText(m_tool->text());
        return;
    }
    if (m_owner->m_toolbar) {
        if (auto* bar = qobject_cast<QToolBar*>(m_owner->m_host.data()))
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_action))) {
                const bool pictured = !m_tool->picture().isNull();
                Qt::ToolButtonStyle s = Qt::ToolButtonIconOnly;
                if (m_style == EntryStyle::PictureAndCaption) s = Qt::ToolButtonTextBesideIcon;
                if (m_style == EntryStyle::CaptionOnly || !pictured) s = Qt::ToolButtonTextOnly;
                button->setToolButtonStyle(s);
            }
    }
}

// ---- ToolEntries ------------------------------------------------------

ToolEntries::ToolEntries(Toolkit* kit, QWidget* host, bool toolbar) : m_kit(kit), m_host(host), m_toolbar(toolbar)
{
    kit->registerEntries(this);
}

ToolEntries::~ToolEntries()
{
    m_kit->unregisterEntries(this);
}

ToolEntry* ToolEntries::add(const QString& id, int position)
{
    Tool* tool = m_kit->Item(id);
    const int index = (position <= 0 || position > Count()) ? Count() : position - 1;
    auto entry = std::unique_ptr<ToolEntry>(new ToolEntry(tool, this));
    ToolEntry* raw = entry.get();
    QAction* before = size_t(index) < m_entries.size() ? m_entries[size_t(index)]->action() : nullptr;
    if (m_host) m_host->insertAction(before, raw->action());
    m_entries.insert(m_entries.begin() + index, std::move(entry));
    raw->refresh();  // a toolbar's button exists only now
    if (tool->type() == ToolType::DropDown && m_toolbar)
        if (auto* bar = qobject_cast<QToolBar*>(m_host.data()))
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(raw->action()))) {
                // The arrow opens an empty menu of its own: it raises ToolDropDown instead.
                auto* arrow = new QMenu(button);
                button->setMenu(arrow);
                button->setPopupMode(QToolButton::MenuButtonPopup);
                Toolkit* kit = m_kit;
                QObject::connect(arrow, &QMenu::aboutToShow, kit, [kit, tool, arrow] {
                    emit kit->ToolDropDown(tool);
                    QMetaObject::invokeMethod(arrow, &QMenu::close, Qt::QueuedConnection);
                });
            }
    return raw;
}

ToolEntry* ToolEntries::find(const QString& id) const
{
    for (const auto& e : m_entries)
        if (e->id() == id) return e.get();
    return nullptr;
}

ToolEntry* ToolEntries::Item(const QString& id) const
{
    if (ToolEntry* e = find(id)) return e;
    notFound();
}

ToolEntry* ToolEntries::at(int position) const
{
    if (position < 1 || position > Count()) return nullptr;
    return m_entries[size_t(position - 1)].get();
}

QStringList ToolEntries::ids() const
{
    QStringList out;
    for (const auto& e : m_entries) out << e->id();
    return out;
}

void ToolEntries::remove(ToolEntry* entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (it == m_entries.end()) return;
    if (m_host) m_host->removeAction(entry->action());
    retire(entry->action());
    m_entries.erase(it);
}

void ToolEntries::clear()
{
    while (!m_entries.empty()) remove(m_entries.back().get());
}

int ToolEntries::positionOf(const ToolEntry* entry) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry) return int(i);
    return -1;
}

// ---- Tool -------------------------------------------------------------

Tool::Tool(Toolkit* kit, const QString& id, ToolType type) : m_kit(kit), m_id(id), m_type(type)
{
    if (type == ToolType::Menu) {
        m_qmenu = new QMenu(kit->m_window);
        m_qmenu->setObjectName(id);
        m_menu.reset(new ToolEntries(kit, m_qmenu, false));
    }
}

Tool::~Tool()
{
    m_menu.reset();
    if (m_qmenu)
        for (QAction* action : m_qmenu->actions()) action->disconnect();
    retire(m_qmenu.data());
    if (m_shortcutAction && m_kit->m_window) m_kit->m_window->removeAction(m_shortcutAction);
    retire(m_shortcutAction.data());
}

void Tool::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_qmenu) m_qmenu->setTitle(caption);
}

void Tool::setToolTip(const QString& tip)
{
    if (tip == m_toolTip) return;
    m_toolTip = tip;
    refreshEntries();
}

void Tool::setShortcut(const QKeySequence& keys)
{
    m_shortcut = keys;
    if (keys.isEmpty()) {
        if (m_shortcutAction && m_kit->m_window) m_kit->m_window->removeAction(m_shortcutAction);
        retire(m_shortcutAction.data());
        m_shortcutAction = nullptr;
    } else if (m_kit->m_window) {
        if (!m_shortcutAction) {
            m_shortcutAction = new QAction(m_kit->m_window);
            m_shortcutAction->setShortcutContext(Qt::WindowShortcut);
            m_kit->m_window->addAction(m_shortcutAction);
            Toolkit* kit = m_kit;
            QObject::connect(m_shortcutAction, &QAction::triggered, kit, [kit, this] { kit->clicked(this); });
        }
        m_shortcutAction->setShortcut(keys);
    }
    refreshEntries();
}

void Tool::setWidth(int pixels)
{
    m_width = std::max(1, pixels);
    refreshEntries();
}

void Tool::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    refreshEntries();
}

void Tool::setPicture(const QImage& picture)
{
    m_picture = picture;
    refreshEntries();
}

void Tool::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (m_shortcutAction) m_shortcutAction->setEnabled(enabled);
    refreshEntries();
}

void Tool::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    refreshEntries();
}

void Tool::setChecked(bool checked)
{
    if (checked == m_checked) return;
    m_checked = checked;
    if (checked && !m_group.isEmpty())
        for (const auto& other : m_kit->m_tools)
            if (other.get() != this && other->m_group == m_group && other->m_checked) {
                other->m_checked = false;
                other->refreshEntries();
            }
    refreshEntries();
}

std::vector<ToolEntry*> Tool::entries() const { return m_kit->entriesOf(this); }

void Tool::refreshEntries()
{
    for (ToolEntry* e : entries()) e->refresh();
}

// ---- ToolBar ----------------------------------------------------------

ToolBar::ToolBar(Toolkit* kit, const QString& name, BarType type, QWidget* widget)
    : m_name(name), m_type(type), m_widget(widget),
      m_entries(new ToolEntries(kit, widget, type == BarType::ToolBar))
{
}

void ToolBar::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_widget) m_widget->setVisible(visible);
}

// ---- Toolkit ----------------------------------------------------------

Toolkit::Toolkit(QWidget* window) : QObject(window), m_window(window), m_toolBars(new ToolBars(window)) {}

Toolkit::~Toolkit()
{
    m_bars.clear();
    // Menus go before the tools they hold entries of.
    for (auto& t : m_tools) t->m_menu.reset();
    m_tools.clear();
}

Tool* Toolkit::add(const QString& id, ToolType type, int position)
{
    switch (type) {
    case ToolType::Button:
    case ToolType::StateButton:
    case ToolType::DropDown:
    case ToolType::TextBox:
    case ToolType::Menu:
    case ToolType::Separator: break;
    default: throw com::vbError(5);
    }
    if (type != ToolType::Separator && find(id))
        throw com::Error(com::vbErrorHResult(35602), QStringLiteral("Key is not unique in collection"));
    auto tool = std::unique_ptr<Tool>(new Tool(this, id, type));
    Tool* raw = tool.get();
    const int index = (position <= 0 || position > ToolCount()) ? ToolCount() : position - 1;
    m_tools.insert(m_tools.begin() + index, std::move(tool));
    return raw;
}

Tool* Toolkit::add(const QString& id, int typeCode, int position)
{
    return add(id, static_cast<ToolType>(typeCode), position);
}

Tool* Toolkit::find(const QString& id) const
{
    for (const auto& t : m_tools)
        if (t->ID() == id) return t.get();
    return nullptr;
}

Tool* Toolkit::Item(const QString& id) const
{
    if (id == kSeparatorId && !find(id)) {
        // Every separator shares its id: one is made on first use.
        return const_cast<Toolkit*>(this)->add(kSeparatorId, ToolType::Separator);
    }
    if (Tool* t = find(id)) return t;
    notFound();
}

void Toolkit::remove(const QString& id)
{
    Tool* tool = Item(id);
    for (ToolEntry* e : entriesOf(tool)) e->owner()->remove(e);
    auto it = std::find_if(m_tools.begin(), m_tools.end(), [tool](const auto& t) { return t.get() == tool; });
    m_tools.erase(it);
}

QStringList Toolkit::toolIds() const
{
    QStringList out;
    for (const auto& t : m_tools) out << t->ID();
    return out;
}

ToolBar* Toolkit::addBar(const QString& name, BarType type)
{
    QWidget* widget = nullptr;
    if (type == BarType::MenuBar) {
        auto* main = qobject_cast<QMainWindow*>(m_window.data());
        QMenuBar* menuBar = main ? main->menuBar() : new QMenuBar(m_window);
        menuBar->setObjectName(name);
        widget = menuBar;
    } else {
        widget = m_toolBars->add(name);
    }
    m_bars.push_back(std::unique_ptr<ToolBar>(new ToolBar(this, name, type, widget)));
    return m_bars.back().get();
}

ToolBar* Toolkit::bar(const QString& name) const
{
    for (const auto& b : m_bars)
        if (b->name() == name) return b.get();
    return nullptr;
}

bool Toolkit::showTips() const { return m_toolBars->showTips(); }

void Toolkit::setShowTips(bool show) { m_toolBars->setShowTips(show); }

void Toolkit::setInactive(bool inactive)
{
    m_inactive = inactive;
}

QString Toolkit::popup(const QString& menuId, QPoint globalPos)
{
    Tool* menuTool = Item(menuId);
    if (menuTool->type() != ToolType::Menu) throw com::vbError(5);
    ModalQuestion q;
    q.kind = ModalKind::Menu;
    q.title = QString(menuTool->caption()).remove(QLatin1Char('&'));
    for (int i = 1; i <= menuTool->menu()->Count(); ++i) {
        ToolEntry* e = menuTool->menu()->at(i);
        if (!e->tool()->visible()) continue;
        q.buttons << e->caption();
        q.ids << e->id();
    }
    QString chosen;
    ModalAnswer a;
    if (ModalBroker::tryAnswer(q, &a)) {
        chosen = a.text;
    } else {
        QAction* picked = menuTool->qmenu()->exec(globalPos.isNull() ? QCursor::pos() : globalPos);
        for (int i = 1; i <= menuTool->menu()->Count(); ++i)
            if (menuTool->menu()->at(i)->action() == picked) chosen = menuTool->menu()->at(i)->id();
        // The action's own trigger has raised ToolClick already.
        return chosen;
    }
    if (chosen.isEmpty() || chosen == kSeparatorId) return QString();
    ToolEntry* entry = menuTool->menu()->find(chosen);
    if (!entry || !entry->tool()->enabled() || !entry->tool()->visible()) return QString();
    clicked(entry->tool());
    return chosen;
}

void Toolkit::click(const QString& id)
{
    clicked(Item(id));
}

void Toolkit::clicked(Tool* tool)
{
    if (!tool || !tool->enabled() || tool->type() == ToolType::Separator || tool->type() == ToolType::TextBox) return;
    if (tool->type() == ToolType::StateButton) tool->setChecked(tool->group().isEmpty() ? !tool->checked() : true);
    emit ToolClick(tool);
}

std::vector<ToolEntry*> Toolkit::entriesOf(const Tool* tool) const
{
    std::vector<ToolEntry*> out;
    for (ToolEntries* list : m_allEntries)
        for (const auto& e : list->m_entries)
            if (e->tool() == tool) out.push_back(e.get());
    return out;
}

void Toolkit::registerEntries(ToolEntries* entries) { m_allEntries.push_back(entries); }

void Toolkit::unregisterEntries(ToolEntries* entries)
{
    m_allEntries.erase(std::remove(m_allEntries.begin(), m_allEntries.end(), entries), m_allEntries.end());
}

}  // namespace ui
