#pragma once
// The data of command bars and their controls: one tree per top-level bar,
// a pop-up control owning the bar it opens. The COM objects of this library
// are views on these nodes; BarSet stores a changed tree. Not thread-safe:
// used on the application's thread only.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace mso {

struct BarNode;

struct ControlNode {
    int type = 1;  // MsoControlType
    int id = 1;
    bool builtIn = false;
    QString caption;
    QString descriptionText;
    QString helpFile;
    QString onAction;
    QString parameter;
    QString tag;
    QString tooltipText;
    QString shortcutText;
    QString text;
    bool beginGroup = false;
    bool enabled = true;
    bool visible = true;
    bool builtInFace = false;
    int height = 22;
    int width = 24;
    int helpContextId = 0;
    int priority = 0;
    int oleUsage = 3;
    int faceId = 0;
    int state = 0;
    int style = 0;
    int dropDownLines = 0;
    int dropDownWidth = 0;
    int listHeaderCount = -1;
    int listIndex = 0;
    int oleMenuGroup = -1;
    QStringList list;
    std::shared_ptr<BarNode> subBar;  // a pop-up's own bar
    std::weak_ptr<BarNode> parent;    // the bar that holds the control

    bool isPopup() const { return type >= 10 && type <= 14; }
    bool isComboKind() const { return type >= 2 && type <= 4; }
    // The ScreenTip: the tip set, else (as Office shows it) the caption
    // without its access-key marks; a pop-up, which opens its menu
    // instead, has none of its own.
    QString screenTip() const;
};

struct BarNode {
    // A pop-up's own bar is named when the pop-up is made (a built-in menu
    // by its caption, a custom pop-up "Custom Popup <n>") and keeps that
    // name when the pop-up's caption changes later.
    QString name;
    int type = 0;  // MsoBarType
    bool builtIn = false;
    int protection = 0;
    int position = 4;
    int rowIndex = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool enabled = true;
    bool visible = false;
    std::vector<std::shared_ptr<ControlNode>> controls;
    std::weak_ptr<ControlNode> owner;  // the pop-up control that opens this bar
    // A top-level bar's text as the file held it when this set read it or
    // last stored it (none for a bar not stored yet): a change is stored
    // only while the file still holds it (3197 otherwise, see DesignRows).
    mutable std::optional<QByteArray> stored;

    // The top-level bar of the tree that holds this bar.
    const BarNode& root() const;
    // The name; a pop-up's bar stored without one (by an earlier version)
    // answers its pop-up's caption.
    QString displayName() const;
};

// A new control of `type` on `bar` (a pop-up gets its own empty bar).
std::shared_ptr<ControlNode> newControl(const std::shared_ptr<BarNode>& bar, int type);

// The canonical text of a bar tree (keys sorted, no blanks) and back; a
// text that does not read as a bar tree gives null.
QByteArray barText(const BarNode& bar);
std::shared_ptr<BarNode> barFromText(const QByteArray& text);

}  // namespace mso
