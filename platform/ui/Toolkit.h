#pragma once
// Toolkit: the toolbar and menu control of a window, over ui::ToolBars.
//
//  - Tools are commands with a distinct id (separators all share the id
//    "separator"): buttons (type 0), state buttons (1, checked or not, with
//    an optional group in which checking one unchecks the others), drop-down
//    buttons (2: a click raises ToolClick, the arrow ToolDropDown), menus
//    (7: a tool that opens a menu of entries) and separators (8). A tool
//    carries a caption ("&" marks the access key), a tool tip, a shortcut,
//    a picture (drawn with magenta transparent), an enabled flag and a
//    visible flag (a hidden tool's entries are not shown anywhere).
//  - Bars are the menu bar (type 1; one per window, the window's QMenuBar)
//    and toolbars (type 0; QToolBars through ui::ToolBars).
//  - An entry is one placement of a tool on a bar or in a menu tool's menu.
//    It shows its tool's picture, tool tip, shortcut and enabled state; its
//    caption is copied from the tool when the entry is added and may then
//    be changed on that entry alone; a toolbar entry has a display style
//    (picture alone, picture and caption). Entry positions count from 1:
//    inserting at position p + 1 puts the entry right after position p.
//  - A click on an entry, or the tool's shortcut, raises ToolClick(tool)
//    while the tool is enabled.
//  - popup() shows a menu tool's menu modally through the modal broker (a
//    ModalKind::Menu question over the visible entries, answered with the
//    tool id chosen) and raises ToolClick for the choice.
//  - The tool-tip switch is ui::ToolBars'. The inactive flag records that
//    the window's frame is drawn inactive (the bars draw as Qt draws an
//    inactive window's).
//
// Failure: Item() and Entries::Item() raise com::Error 35601 ("Element not
// found") for an id without a tool or entry; add() raises 35602 for an id
// already used (separators excepted) and 5 for an unknown type; find()
// answers null.
// Concurrency: user-interface thread only.
// Lifetime: a child of its window; tools, bars and entries live as long as
// the control (or until removed).

#include "UiGlobal.h"

#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>


class QMenuBar;
class QToolBar;
class QWidget;

namespace ui {

class ToolBars;
class Toolkit;
class ToolEntries;

enum class ToolType { Button = 0, StateButton = 1, DropDown = 2, TextBox = 3, Menu = 7, Separator = 8 };
enum class BarType { ToolBar = 0, MenuBar = 1 };
enum class EntryStyle { PictureOnly = 0, PictureAndCaption = 1, CaptionOnly = 2 };

// One placement of a tool.
class KXUI_API ToolEntry {
public:
    ToolEntries* owner() const { return m_owner; }
    class Tool* tool() const { return m_tool; }
    QString id() const;
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    EntryStyle style() const { return m_style; }
    void setStyle(EntryStyle style);
    // 1-based place in its bar or menu.
    int Position() const;
    // The Qt action that shows the entry (tests trigger it).
    QAction* action() const { return m_action; }
    // A text box's editor on a toolbar (null for other tools and in menus).
    QLineEdit* lineEdit() const { return m_edit; }

private:
    friend class ToolEntries;
    friend class Tool;
    ToolEntry(class Tool* tool, ToolEntries* owner);
    void refresh();

    class Tool* m_tool;
    ToolEntries* m_owner;
    QPointer<QLineEdit> m_edit;
    QString m_caption;
    EntryStyle m_style = EntryStyle::PictureOnly;
    QPointer<QAction> m_action;
};

// The entries of a bar or of a menu tool's menu.
class KXUI_API ToolEntries {
public:
    ~ToolEntries();
    // Adds the tool `id` at the end, or at `position` (1-based; past the end
    // adds at the end). Raises 35601 for an id without a tool.
    ToolEntry* add(const QString& id, int position = 0);
    // The first entry of that tool (exact id), or null / raising 35601.
    ToolEntry* find(const QString& id) const;
    ToolEntry* Item(const QString& id) const;
    ToolEntry* at(int position) const;  // 1-based; null outside
    int Count() const { return int(m_entries.size()); }
    // The ids in order ("separator" for each bar).
    QStringList ids() const;
    void remove(ToolEntry* entry);
    void clear();

private:
    friend class Toolkit;
    friend class ToolEntry;
    friend class Tool;
    friend class ToolBar;
    ToolEntries(Toolkit* kit, QWidget* host, bool toolbar);
    int positionOf(const ToolEntry* entry) const;

    Toolkit* m_kit;
    QPointer<QWidget> m_host;  // the QMenu, QMenuBar or QToolBar
    bool m_toolbar;
    std::vector<std::unique_ptr<ToolEntry>> m_entries;
};

class KXUI_API Tool {
public:
    ~Tool();
    QString ID() const { return m_id; }
    ToolType type() const { return m_type; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& tip);
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence& keys);
    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);  // magenta becomes transparent
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // State buttons.
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    QString group() const { return m_group; }
    void setGroup(const QString& group) { m_group = group; }
    // Text boxes: the width in pixels and the text (shown by every entry;
    // typing in an entry changes it).
    int width() const { return m_width; }
    void setWidth(int pixels);
    QString text() const { return m_text; }
    void setText(const QString& text);
    // A menu tool's menu (null for other tools).
    ToolEntries* menu() const { return m_menu.get(); }
    QMenu* qmenu() const { return m_qmenu; }
    // Every entry of this tool, on any bar or menu.
    std::vector<ToolEntry*> entries() const;

private:
    friend class Toolkit;
    friend class ToolEntries;
    friend class ToolEntry;
    Tool(Toolkit* kit, const QString& id, ToolType type);
    void refreshEntries();

    Toolkit* m_kit;
    QString m_id;
    ToolType m_type;
    QString m_caption;
    QString m_toolTip;
    QKeySequence m_shortcut;
    QImage m_picture;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    int m_width = 32;
    QString m_text;
    QString m_group;
    QPointer<QMenu> m_qmenu;
    std::unique_ptr<ToolEntries> m_menu;
    QPointer<QAction> m_shortcutAction;  // the window-wide shortcut
};

class KXUI_API ToolBar {
public:
    QString name() const { return m_name; }
    BarType type() const { return m_type; }
    // Follows the bar's widget, also when code hides it directly (the
    // toolbar switch of ui::ToolBars' callers).
    bool visible() const { return m_widget ? !m_widget->isHidden() : m_visible; }
    void setVisible(bool visible);
    ToolEntries* entries() const { return m_entries.get(); }
    QWidget* widget() const { return m_widget; }

private:
    friend class Toolkit;
    ToolBar(Toolkit* kit, const QString& name, BarType type, QWidget* widget);
    QString m_name;
    BarType m_type;
    bool m_visible = true;
    QPointer<QWidget> m_widget;
    std::unique_ptr<ToolEntries> m_entries;
};

class KXUI_API Toolkit : public QObject {
    Q_OBJECT
public:
    explicit Toolkit(QWidget* window);
    ~Toolkit() override;

    // Tools. add() appends (position 0) or inserts at a 1-based position
    // among the tools.
    Tool* add(const QString& id, ToolType type, int position = 0);
    Tool* add(const QString& id, int typeCode, int position = 0);
    Tool* find(const QString& id) const;
    Tool* Item(const QString& id) const;
    void remove(const QString& id);
    int ToolCount() const { return int(m_tools.size()); }
    QStringList toolIds() const;

    // Bars.
    ToolBar* addBar(const QString& name, BarType type);
    ToolBar* bar(const QString& name) const;  // exact name; null when absent
    ToolBars* toolBars() const { return m_toolBars; }

    bool showTips() const;
    void setShowTips(bool show);
    bool inactive() const { return m_inactive; }
    void setInactive(bool inactive);

    // Shows the menu of the menu tool `menuId` at `globalPos` (the mouse
    // pointer when null), modally, through the modal broker. Raises
    // ToolClick for the entry chosen while its tool is enabled, and answers
    // that tool's id (empty when nothing was chosen). Raises 35601 for an id
    // without a tool and 5 for a tool that is no menu.
    QString popup(const QString& menuId, QPoint globalPos = QPoint());

    // Raises ToolClick as a click on the tool does (nothing while disabled);
    // for entries and shortcuts, and for tests.
    void click(const QString& id);

signals:
    void ToolClick(ui::Tool* tool);
    void ToolDropDown(ui::Tool* tool);
    // A character typed into a text box (its code: 8 Backspace, 13 Enter);
    // setting keyAscii to 0 discards it.
    void ToolKeyPress(ui::Tool* tool, int& keyAscii);
    // The focus left a text box.
    void ToolLostFocus(ui::Tool* tool);

private:
    friend class Tool;
    friend class ToolEntries;
    friend class ToolEntry;
    void clicked(Tool* tool);
    std::vector<ToolEntry*> entriesOf(const Tool* tool) const;
    void registerEntries(ToolEntries* entries);
    void unregisterEntries(ToolEntries* entries);

    QPointer<QWidget> m_window;
    ToolBars* m_toolBars;
    std::vector<std::unique_ptr<Tool>> m_tools;
    std::vector<std::unique_ptr<ToolBar>> m_bars;
    std::vector<ToolEntries*> m_allEntries;
    bool m_inactive = false;
};

}  // namespace ui
