#include "frmProject_New.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../problems/SolutionHost.h"
#include "../../resources/LibraryPicture.h"

#include <zkhandler.h>

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace kxlib {

namespace {

constexpr int32_t kTopicAddingProjects = 11;

}  // namespace

frmProject_New::frmProject_New()
    : WorkspaceDialog(QStringLiteral("frmProject_New"), QStringLiteral("New Project"), kTopicAddingProjects)
{
    try {
        setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconProject, ui::vbResIcon))));
    } catch (const com::Error&) {
    }
    Frame* frame = mainFrame();
    m_label = new QLabel(QStringLiteral("What type of project do you wish to create?"), frame);
    m_label->setObjectName(QStringLiteral("lblPlatform"));
    // The caption keeps its whole text in the window's font.
    const int width = std::max(255, m_label->sizeHint().width());
    m_label->setGeometry(10, 10, width, std::max(14, m_label->sizeHint().height()));
    m_platforms = new QComboBox(frame);
    m_platforms->setObjectName(QStringLiteral("cboPlatform"));
    m_platforms->setEditable(false);
    m_platforms->setGeometry(10, m_label->geometry().bottom() + 6, width + 3, 24);
    frame->resize(width + 22, m_platforms->geometry().bottom() + 14);
    setDefaultButton(addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"),
                               [this] { cmdOK_Click(); }));
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));
}

frmProject_New::~frmProject_New() = default;

com::ComPtr<_Interface> frmProject_New::Interact()
{
    return zkhandler::guard(u"frmProject_New", u"Interact", [&] {
        m_platforms->clear();
        com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
        const int32_t count = all ? all->Count() : 0;
        for (int32_t i = 0; i < count; ++i) {
            com::ComPtr<_Interface> item = all->Item(com::Variant(i));
            com::ComPtr<_InterfaceDocument> document = item ? item.as<_InterfaceDocument>() : nullptr;
            if (!document || document->InterfaceType() != kxInterfaceTypePlatform) continue;
            m_platforms->addItem(document->Description(), i);
        }
        if (m_platforms->count() > 0) m_platforms->setCurrentIndex(0);
        button(QStringLiteral("cmdOK"))->setEnabled(m_platforms->count() > 0);
        m_result = nullptr;
        // The choice is the dialog's one question: the list has the keys
        // (arrows, Home, End, typing) and Enter takes the entry chosen.
        m_platforms->setFocus();
        showModally();
        com::ComPtr<_Interface> result = m_result;
        m_result = nullptr;
        m_platforms->clear();
        return result;
    });
}

void frmProject_New::cmdOK_Click()
{
    const int entry = m_platforms->currentIndex();
    if (entry < 0) return;
    com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
    if (!all) zkhandler::RaiseInvalidState();
    m_result = all->Item(com::Variant(m_platforms->itemData(entry).toInt()));
    accept();
}

}  // namespace kxlib
