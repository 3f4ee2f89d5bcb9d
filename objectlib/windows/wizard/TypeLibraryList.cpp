#include "TypeLibraryList.h"

#include "../../controls/zklistview.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../problems/SolutionHost.h"

#include <support/GlobalUtility.h>
#include <support/TypeLib.h>
#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ListView.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr int32_t kLibFlagControl = 2;
constexpr double kTwipsPerPixel = 15.0;

QLineEdit* detailBox(QGroupBox* frame, const QString& name, const QString& label, int top)
{
    auto* caption = new QLabel(label, frame);
    caption->setGeometry(8, top, 64, 20);
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    // Read-only text on the button face, as a label that can be copied from.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
    box->setGeometry(76, top, 380, 20);
    return box;
}

}  // namespace

TypeLibraryList::TypeLibraryList(QWidget* parent)
{
    m_list = new ui::ListView(parent);
    m_list->setObjectName(u"lstTypeLibs"_s);
    m_list->setHideColumnHeaders(false);
    m_list->setHideSelection(false);
    m_list->AddColumn(u"Name"_s, 300 * kTwipsPerPixel);
    m_list->AddColumn(u"Description"_s, 500 * kTwipsPerPixel);
    m_emptyNote = new QLabel(m_list->viewport());
    m_emptyNote->setObjectName(u"lblNoLibraries"_s);
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->hide();
    m_showAll = new QCheckBox(u"&Show All Libraries"_s, parent);
    m_showAll->setObjectName(u"chkShowAllLibraries"_s);
    m_details = new QGroupBox(u"Type Library"_s, parent);
    m_details->setObjectName(u"fraDetails"_s);
    m_fileName = detailBox(m_details, u"txtFilename"_s, u"Filename:"_s, 20);
    m_location = detailBox(m_details, u"txtLocation"_s, u"Location:"_s, 44);
    m_language = detailBox(m_details, u"txtLanguage"_s, u"Language:"_s, 68);
}

QColor TypeLibraryList::GreyedColor()
{
    return QApplication::palette().color(QPalette::Dark);
}

QString TypeLibraryList::DescriptionOf(const QString& helpString, const QString& name)
{
    qsizetype from = 0, to = helpString.size();
    while (from < to && helpString.at(from).unicode() <= 32) ++from;
    while (to > from && helpString.at(to - 1).unicode() <= 32) --to;
    const QString trimmed = helpString.mid(from, to - from);
    return trimmed.isEmpty() ? name : trimmed;
}

void TypeLibraryList::FitColumns()
{
    zklistview::lvwFitColumns(m_list, 0);
    m_emptyNote->setGeometry(m_list->viewport()->rect().adjusted(8, 8, -8, -8));
}

QTreeWidgetItem* TypeLibraryList::Requery(const QString& preselectGuid)
{
    return zkhandler::guard(u"TypeLibraryList", u"Requery", [&]() -> QTreeWidgetItem* {
        kxshared::MousePtr busy(ui::vbHourglass);
        m_list->ClearItems();
        FitColumns();
        const bool showAll = m_showAll->isChecked();

        QSet<QString> inUse;
        if (com::ComPtr<_Interfaces> interfaces = SolutionHost::Interfaces()) {
            const int32_t count = interfaces->Count();
            for (int32_t i = 0; i < count; ++i)
                if (com::ComPtr<_Interface> item = interfaces->Item(com::Variant::i4(i)))
                    inUse.insert(item->GUID().toUpper());
        }

        struct Listed {
            QString guid, name, description;
            bool greyed;
        };
        std::vector<Listed> listed;
        QSet<QString> seen;
        m_moreThanDefault = false;
        com::ComPtr<_GlobalObject> global = Utility::GlobalObject();
        const int32_t count = global ? global->TypeLibCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            com::ComPtr<zkcom::IKXTypeLib> lib = global->GetTypeLib(com::Variant::i4(i));
            if (!lib) continue;
            const QString guid = lib->GUID();
            const bool used = inUse.contains(guid.toUpper());
            const bool control = (int32_t(lib->Flags()) & kLibFlagControl) != 0;
            const bool byDefault = control && !used;
            if (!byDefault) m_moreThanDefault = true;
            if (!showAll && !byDefault) continue;
            if (seen.contains(guid.toUpper())) continue;  // registered in two versions
            seen.insert(guid.toUpper());
            listed.push_back({guid, lib->Name(), DescriptionOf(lib->HelpString(), lib->Name()), !byDefault});
        }

        const Listed* chosen = nullptr;
        for (const Listed& l : listed) {
            if (!preselectGuid.isEmpty()) {
                if (l.guid.compare(preselectGuid, Qt::CaseInsensitive) == 0) {
                    chosen = &l;
                    break;
                }
            } else if (!chosen || l.name.compare(chosen->name, Qt::CaseInsensitive) < 0) {
                chosen = &l;
            }
        }
        QTreeWidgetItem* chosenItem = nullptr;
        for (const Listed& l : listed) {
            QTreeWidgetItem* item = m_list->AddItem(l.guid, {l.name, l.description});
            if (l.greyed) m_list->SetForeColor(item, GreyedColor());
            if (&l == chosen) chosenItem = item;
        }
        sortItems();
        m_list->SetSelectedItem(chosenItem);
        FitColumns();
        // An empty list says why.
        if (listed.empty()) {
            m_emptyNote->setText(m_moreThanDefault
                                     ? u"No registered control library is left without an interface. "
                                       u"Tick Show All Libraries to list every registered type library."_s
                                     : u"No type library is registered."_s);
            m_emptyNote->show();
        } else {
            m_emptyNote->hide();
        }
        if (chosenItem) m_list->scrollToItem(chosenItem);
        return chosenItem;
    });
}

QString TypeLibraryList::SelectedGuid() const
{
    return m_list->KeyOf(m_list->SelectedItem());
}

void TypeLibraryList::UpdateDetails()
{
    zkhandler::guard(u"TypeLibraryList", u"UpdateDetails", [&] {
        QTreeWidgetItem* item = m_list->SelectedItem();
        com::ComPtr<zkcom::IKXTypeLib> lib;
        if (item) {
            com::ComPtr<_GlobalObject> global = Utility::GlobalObject();
            if (global) lib = global->GetTypeLib(com::Variant(m_list->KeyOf(item)));
        }
        if (!item || !lib) {
            m_fileName->clear();
            m_location->clear();
            m_language->clear();
            m_details->setTitle(item ? m_list->Text(item, 1) : u"Type Library"_s);
            return;
        }
        auto utility = com::make<zkcom::GlobalUtility>();
        QString folder, name;
        utility->ParseFilePath2(lib->Path(), folder, name);
        m_fileName->setText(name.toLower());
        m_location->setText(folder);
        m_language->setText(utility->LanguageNameOfLocale(lib->LocaleID()));
        m_details->setTitle(m_list->Text(item, 1));
    });
}

void TypeLibraryList::SortByColumn(int column)
{
    if (column < 1 || column > m_list->ColumnCount()) return;
    m_sortKey = column - 1;
    sortItems();
}

void TypeLibraryList::sortItems()
{
    // Ascending, letter case ignored, equal texts in their present order.
    QTreeWidgetItem* selected = m_list->SelectedItem();
    QList<QTreeWidgetItem*> items;
    while (m_list->topLevelItemCount() > 0) items << m_list->takeTopLevelItem(0);
    const int column = m_sortKey;
    std::stable_sort(items.begin(), items.end(), [column](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
    });
    m_list->addTopLevelItems(items);
    if (selected) m_list->SetSelectedItem(selected);
}

}  // namespace kxlib
