#include "Cursor.h"

#include <com/VbErrors.h>

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {

int g_pointer = vbDefault;

Qt::CursorShape shapeOf(int code)
{
    switch (code) {
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbIconPointer: return Qt::ArrowCursor;
    case vbSizePointer:
    case vbSizeAll: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

int MousePointer()
{
    return g_pointer;
}

void SetMousePointer(int code)
{
    if (code < vbDefault || code > vbSizeAll) throw com::vbError(380);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Exactly one override of ours stays on the stack.
        if (g_pointer != vbDefault) QGuiApplication::restoreOverrideCursor();
        if (code != vbDefault) QGuiApplication::setOverrideCursor(QCursor(shapeOf(code)));
    }
    g_pointer = code;
}

}  // namespace ui
