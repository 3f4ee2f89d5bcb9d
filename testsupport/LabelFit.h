#pragma once
// The texts of a window that do not fit their controls: a label, check box,
// option button or group box whose text (as its font draws it) is wider or
// taller than the control shows it, and a control with a Caption property
// (the library's owner-drawn buttons and frames) whose caption is wider than
// the control, unless a label of the control's own shows it. Word-wrapped and rich-text labels, pictures and hidden
// controls are passed over. Also noted: a tab whose text the tab bar cuts;
// a list or grid column whose heading its width cuts, and a short text of
// one of its cells (a dozen characters or fewer: a status, a version, a
// number) that the column cuts (longer texts may end in "..."); and a
// button with a Caption property that shows neither caption nor picture (an
// empty box). Each entry names the control, its text and the two widths (or
// heights), for a test's failure message.
//
// Use from the user-interface thread, on a window that has been laid out
// (shown, or resized to its size).

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractItemView>
#include <algorithm>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QRadioButton>
#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

namespace kxtest {

inline QString withoutAccessKeys(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline QStringList clippedTexts(QWidget* window)
{
    QStringList out;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    const auto note = [&](QWidget* w, const QString& text, const char* what, int needs, int has) {
        out << QStringLiteral("%1 (%2) \"%3\": %4 needs %5 px, has %6")
                   .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                        QString::fromLatin1(w->metaObject()->className()), text, QString::fromLatin1(what))
                   .arg(needs)
                   .arg(has);
    };
    for (QWidget* w : all) {
        if (w != window && !w->isVisibleTo(window)) continue;
        if (w->width() <= 0 || w->height() <= 0) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || label->wordWrap() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            const QSize hint = label->sizeHint();
            if (hint.width() > label->width()) note(w, text, "width", hint.width(), label->width());
            const int lines = int(text.count(QLatin1Char('\n'))) + 1;
            const int tall = label->fontMetrics().height() * lines;
            if (tall > label->contentsRect().height()) note(w, text, "height", tall, label->contentsRect().height());
            continue;
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->text().isEmpty()) continue;
            const QSize hint = button->sizeHint();
            if (hint.width() > button->width()) note(w, button->text(), "width", hint.width(), button->width());
            const int tall = button->fontMetrics().height();
            if (tall > button->height()) note(w, button->text(), "height", tall, button->height());
            continue;
        }
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const QString title = withoutAccessKeys(group->title());
            if (title.isEmpty()) continue;
            const int needs = group->fontMetrics().horizontalAdvance(title) + 2 * group->fontMetrics().averageCharWidth();
            if (needs > group->width()) note(w, title, "width", needs, group->width());
            continue;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Tabs past the bar's end (behind its scroll buttons) are cut too.
            int visibleRight = bar->width();
            for (QToolButton* scroll : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (scroll->isVisibleTo(bar)) visibleRight = std::min(visibleRight, scroll->x());
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i)) continue;
                const QString text = withoutAccessKeys(bar->tabText(i));
                if (text.isEmpty()) continue;
                if (bar->tabRect(i).left() < 0 || bar->tabRect(i).right() >= visibleRight) {
                    note(w, text, "tab place", bar->tabRect(i).right() + 1, visibleRight);
                    continue;
                }
                QStyleOptionTab option;
                option.initFrom(bar);
                option.text = bar->tabText(i);
                option.icon = bar->tabIcon(i);
                option.iconSize = bar->iconSize();
                option.rect = bar->tabRect(i);
                const QRect shown = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
                const int needs = bar->fontMetrics().horizontalAdvance(text);
                if (needs > shown.width()) note(w, text, "tab width", needs, shown.width());
            }
            continue;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QHeaderView* header = nullptr;
            if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->isHeaderHidden() ? nullptr : tree->header();
            if (!header) header = view->findChild<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly);
            QAbstractItemModel* model = view->model();
            if (!header || !model || header->orientation() != Qt::Horizontal || !header->isVisibleTo(window)) continue;
            const int padding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
            for (int c = 0; c < model->columnCount(); ++c) {
                const int width = header->sectionSize(c);
                if (header->isSectionHidden(c) || width <= 0) continue;
                const QString heading = model->headerData(c, Qt::Horizontal).toString();
                const int needs = header->fontMetrics().horizontalAdvance(heading) + padding;
                if (!heading.isEmpty() && needs > width) note(w, heading, "heading width", needs, width);
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QModelIndex index = model->index(r, c);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty() || text.size() > 12) continue;
                    const QRect cell = view->visualRect(index);
                    if (cell.isEmpty()) continue;
                    QFont font = view->font();
                    if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>()) font = f.value<QFont>();
                    int room = cell.width() - 6;
                    if (!index.data(Qt::DecorationRole).isNull()) room -= view->iconSize().width() + 4;
                    const int cellNeeds = QFontMetrics(font).horizontalAdvance(text);
                    if (cellNeeds > room) note(w, heading + QStringLiteral(": ") + text, "cell width", cellNeeds, room);
                }
            }
            continue;
        }
        const QVariant caption = w->property("Caption");
        if (caption.isValid() && caption.typeId() == QMetaType::QString) {
            const QString text = withoutAccessKeys(caption.toString());
            if (text.isEmpty()) {
                // A button that shows nothing is an empty box.
                const QVariant picture = w->property("Picture");
                if (picture.isValid() && picture.value<QImage>().isNull() && w->findChildren<QLabel*>().isEmpty())
                    note(w, QString(), "caption or picture", 1, 0);
                continue;
            }
            // A caption a label of the control's own shows is that label's
            // (checked above as a label, word-wrapped or not).
            bool shownByLabel = false;
            for (QLabel* own : w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (withoutAccessKeys(own->text()) == text) shownByLabel = true;
            if (shownByLabel) continue;
            const int needs = w->fontMetrics().horizontalAdvance(text);
            if (needs > w->width()) note(w, text, "width", needs, w->width());
        }
    }
    return out;
}

// clippedTexts of every page of the window's tab controls in turn (each
// text once), the pages chosen as they were before.
inline QStringList clippedTextsOfEveryPage(QWidget* window)
{
    QStringList out = clippedTexts(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& c : clippedTexts(window))
                if (!out.contains(c)) out << QStringLiteral("[%1] ").arg(tabs->tabText(i)) + c;
        }
        tabs->setCurrentIndex(was);
    }
    out.removeDuplicates();
    return out;
}

}  // namespace kxtest
