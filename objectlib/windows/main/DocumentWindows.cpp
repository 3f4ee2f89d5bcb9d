#include "DocumentWindows.h"

#include "MainForms.h"

#include "../../documents/ObjectTypes.h"
#include "../../resources/LibraryPicture.h"
#include "../filesaveas/frmFile_SaveAs.h"

#include <MousePtr.h>
#include <ui/Cursor.h>

#include <support/GlobalUtility.h>
#include <ui/Toolkit.h>
#include <ui/WindowProc.h>

namespace kxlib::DocumentWindows {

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
        MainForms::FillToolEntries(tool->menu(), menu.entries);
    }
}

bool SaveDocument(_ObjectType* type, bool isNew, const QString& name,
                  const std::function<void(const QString& chosen)>& rename, const std::function<void()>& save)
{
    if (isNew) {
        QString chosen = name;
        frmFile_SaveAs dialog;
        if (!dialog.Interact(type, chosen)) return false;
        kxshared::MousePtr pointer(ui::vbHourglass);
        rename(chosen);
        save();
    } else {
        kxshared::MousePtr pointer(ui::vbHourglass);
        save();
    }
    return true;
}

QString SavePrompt(_ObjectType* type, bool isNew, const QString& name)
{
    return (isNew ? QStringLiteral("Do you wish to save the new ") : QStringLiteral("Do you wish to save your changes to ")) +
           type->SingularName().toLower() + QStringLiteral(" '") + name + QStringLiteral("'?");
}

bool ConstrainSizing(int32_t wParam, int32_t lParam, int minWidth, int minHeight)
{
    QRect* r = ui::SizingRect(ui::LPARAM(lParam));
    if (!r) return false;
    int32_t rect[4] = {r->left(), r->top(), r->right() + 1, r->bottom() + 1};
    if (!zkcom::GlobalUtility::constrainRect(wParam, rect, minWidth, minHeight, 0, 0)) return false;
    r->setCoords(rect[0], rect[1], rect[2] - 1, rect[3] - 1);
    return true;
}

}  // namespace kxlib::DocumentWindows
