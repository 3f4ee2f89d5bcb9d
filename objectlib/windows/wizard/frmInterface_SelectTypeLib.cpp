/*
 * Fills a TypeLibraryList, lets the user pick one row and hands back the GUID of the library
 * behind it. Interact resets the state of an earlier call, queries the list and then blocks in the
 * modal loop. Meanwhile the list's signals call UpdateForm, which sets the OK button and the
 * details from the selection. Only accept_ sets m_result and m_guid, and Interact reads both once
 * the loop ends.
 */
#include "frmInterface_SelectTypeLib.h"

#include "TypeLibraryList.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../documents/GlobalObjectInterface.h"

#include <support/TypeLib.h>
#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ListView.h>
#include <zkhandler.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {
constexpr int32_t kTopicKestrix = 1;
}

frmInterface_SelectTypeLib::frmInterface_SelectTypeLib()
    : WorkspaceDialog(u"frmInterface_SelectTypeLib"_s, u"Select Type Library"_s, kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(480, 372);
    auto* prompt = new QLabel(u"Select the type library upon which the interface is based:"_s, frame);
    prompt->setObjectName(u"lblTypeLib"_s);
    prompt->setGeometry(8, 8, 464, 20);
    m_libraries = std::make_unique<TypeLibraryList>(frame);
    m_libraries->list()->setGeometry(8, 30, 464, 200);
    m_libraries->showAll()->setGeometry(8, 236, 464, 20);
    m_libraries->details()->setGeometry(8, 262, 464, 102);
    ui::ListView* list = m_libraries->list();
    connect(list, &ui::ListView::ItemClick, this,
            [this] { handle(u"lstTypeLibs_ItemClick"_s, [this] { UpdateForm(); }); });
    // A selection moved with the keyboard raises no click, so the change of current row is
    // followed as well; otherwise OK and the details would lag behind it.
    connect(list, &QTreeWidget::currentItemChanged, this,
            [this] { handle(u"lstTypeLibs_ItemClick"_s, [this] { UpdateForm(); }); });
    connect(list, &ui::ListView::DblClick, this, [this] {
        handle(u"lstTypeLibs_DblClick"_s, [this] {
            // A double click does not pass through the OK button, so its enabled flag is tested
            // here. That flag also carries the lock: a locked dialog ignores the double click.
            if (m_ok->Enabled()) accept_();
        });
    });
    connect(list, &ui::ListView::ColumnClick, this, [this](int column) {
        handle(u"lstTypeLibs_ColumnClick"_s, [this, column] {
            m_libraries->SortByColumn(column);
            ui::ListView* l = m_libraries->list();
            // After sorting, the selection goes to the new top row; an empty list has no row 0 to
            // select.
            if (l->ItemCount() > 0) {
                l->SetSelectedItem(l->topLevelItem(0));
                l->scrollToItem(l->topLevelItem(0));
                UpdateForm();
            }
        });
    });
    connect(m_libraries->showAll(), &QCheckBox::clicked, this, [this] {
        handle(u"chkShowAllLibraries_Click"_s, [this] {
            // The flag is flipped, not read from the box. The two stay in step because Interact
            // clears both and Qt emits clicked for user clicks, not for setChecked.
            m_showAllLibraries = !m_showAllLibraries;
            m_libraries->Requery(QString());
            UpdateForm();
        });
    });
    m_ok = addButton(u"cmdOK"_s, u"OK"_s, u"Continue"_s, [this] { accept_(); });
    setDefaultButton(m_ok);
    setCancelButton(addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { reject(); }));
}

frmInterface_SelectTypeLib::~frmInterface_SelectTypeLib() = default;

bool frmInterface_SelectTypeLib::Interact(bool Locked, QString& GUID)
{
    return zkhandler::guard(u"frmInterface_SelectTypeLib", u"Interact", [&] {
        m_locked = Locked;
        m_result = false;
        m_guid.clear();
        m_showAllLibraries = false;
        {
            // The inner block ends the hourglass object's life before showModally, so it covers
            // the query and not the user's choosing.
            kxshared::MousePtr busy(ui::vbHourglass);
            m_libraries->showAll()->setChecked(false);
            m_libraries->Requery(QString());
            // More to show only when some registered library falls outside
            // the default rule.
            m_libraries->showAll()->setEnabled(m_libraries->MoreThanDefault());
            UpdateForm();
        }
        showModally();
        // A cancelled dialog overwrites whatever GUID the caller passed in with an empty string.
        GUID = m_result ? m_guid : QString();
        return m_result;
    });
}

void frmInterface_SelectTypeLib::UpdateForm()
{
    zkhandler::guard(u"frmInterface_SelectTypeLib", u"UpdateForm", [&] {
        m_ok->setEnabledFlag(m_libraries->list()->SelectedItem() != nullptr && !m_locked);
        m_libraries->UpdateDetails();
    });
}

void frmInterface_SelectTypeLib::accept_()
{
    const QString key = m_libraries->SelectedGuid();
    // Each early return leaves the dialog open with m_result still false, for instance when the
    // selected library can no longer be obtained.
    if (key.isEmpty()) return;
    com::ComPtr<_GlobalObject> global = Utility::GlobalObject();
    com::ComPtr<zkcom::IKXTypeLib> lib = global ? global->GetTypeLib(com::Variant(key)) : nullptr;
    if (!lib) return;
    m_result = true;
    m_guid = lib->GUID();
    accept();
}

}  // namespace kxlib
