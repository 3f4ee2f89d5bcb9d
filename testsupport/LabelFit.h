#pragma once
// The texts of a window that do not fit their controls: a label, check box,
// option button or group box whose text (as its font draws it) is wider or
// taller than the control shows it, and a control with a Caption property
// (the library's owner-drawn buttons and frames) whose caption is wider than
// the control, unless a label of the control's own shows it. Word-wrapped and rich-text labels, pictures and hidden
// controls are passed over. Each entry names the control, its text and the
// two widths (or heights), for a test's failure message.
//
// Use from the user-interface thread, on a window that has been laid out
// (shown, or resized to its size).

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>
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
        const QVariant caption = w->property("Caption");
        if (caption.isValid() && caption.typeId() == QMetaType::QString) {
            const QString text = withoutAccessKeys(caption.toString());
            if (text.isEmpty()) continue;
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
