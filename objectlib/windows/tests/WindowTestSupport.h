#pragma once
// What the window tests share beyond the logged problems: the texts of the
// message boxes among the questions a test recorded, and a picture of a
// window saved for looking at when KX_SHOTS names a folder, and a dragged
// window edge as the window's procedure leaves it (WM_SIZING).

#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kxtest {

inline QStringList messageBoxTexts(const std::vector<ui::ModalQuestion>& asked)
{
    QStringList out;
    for (const ui::ModalQuestion& q : asked)
        if (q.kind == ui::ModalKind::MessageBox) out << q.text;
    return out;
}

inline void windowShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("KX_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().toImage().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The rectangle `dragged` by the edge (WMSZ_*) after the window's own
// handling of WM_SIZING.
inline QRect sizedTo(QWidget* w, int edge, QRect dragged)
{
    const ui::LPARAM token = ui::makeSizingRect(&dragged);
    ui::SendMessage(ui::handleOf(w), ui::WM_SIZING, ui::WPARAM(edge), token);
    ui::releaseSizingRect(token);
    return dragged;
}

}  // namespace kxtest
